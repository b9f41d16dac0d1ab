// The geometry module's coordination table: for every atom of a list, its neighbours within a
// distance limit under the full symmetry of the group and the lattice translations, with source atom,
// operator, translation and distance. Bond-valence sums and cost functions read it; the distance
// listings fill it as a side effect.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "atoms/atom_records.hpp"
#include "atoms/geometry_points.hpp"
#include "atoms/geometry_state.hpp"
#include "atoms/neighbours.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Geometry {

using TSML_Crystal_Metrics::Cell_Type;

// Arrays are indexed [atom][slot] from 0; the values they hold (atom and operator numbers) count from
// 1. Slot s of atom i lies at R x + t + Neighbour_Trans[i][s], x the position of atom
// Neighbour_Atom[i][s] and (R, t) operator Neighbour_Op[i][s] (the distance listing without
// uncertainties stores the full translation, centring included, and no operator). Each atom's slot
// vectors hold at least Neighbour_Count[i] entries; they grow when an atom has more neighbours than
// the capacity, and Max_Neighbours then follows the largest count.
struct Coordination_Type {
    int Atom_Count = 0;
    int Max_Neighbours = 0;
    std::vector<int> Neighbour_Count;
    std::vector<std::vector<int>> Neighbour_Atom;
    std::vector<std::vector<int>> Neighbour_Op;
    std::vector<std::vector<float>> Neighbour_Dist;
    std::vector<std::vector<float>> Neighbour_Dist_Sigma;
    std::vector<std::vector<std::array<float, 3>>> Neighbour_Trans;
    // Filled only by the distance listing with uncertainties when asked (and emptied by every other
    // filling): per atom, the gradient of each neighbour distance (Neighbour_Count[i] of them), and the
    // covariance of two such distances worked out from their gradients when asked. The products of every
    // pair are never held: at a long cut-off an atom has tens of thousands of neighbours.
    std::vector<std::vector<Gathered_Gradient>> Neighbour_Dist_Gradient;
    std::function<double(const Gathered_Gradient&, const Gathered_Gradient&)> Neighbour_Dist_Covariance;
};

// Every function below takes the table it fills; the forms without one work on the thread's own
// default table, which the bond-valence sums and costs read.
inline thread_local Coordination_Type Coord_Table;

// Discards the table and creates an empty one for n atoms; capacity = max(trunc((dmax / 0.4)^3), n m),
// also stored in Max_Neighbours. An unusable size (negative, non-finite, beyond 32 bits) gives the
// largest representable capacity; memory is only taken as slots are filled.
void Allocate_Coordination(Coordination_Type& table, int n, int m, float dmax, int& capacity);
void Allocate_Coordination(int n, int m, float dmax, int& capacity);
void Deallocate_Coordination(Coordination_Type& table);
void Deallocate_Coordination();

// Every atom's neighbours within dmax (d <= dmax, d >= 0.001), slots ordered by source atom, operator,
// then translation. The capacity argument is the value Allocate_Coordination gave; the table grows
// when an atom has more neighbours, and to the list's atom count when it was sized for fewer. The
// symmetry images are binned in cells of the search distance, so the work grows with the number of
// atoms, not with its square.
void Set_Coordination_All(Coordination_Type& table, int capacity, float dmax, const Cell_Type& cell,
                          const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms);
void Set_Coordination_All(int capacity, float dmax, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                          const TSML_Atoms::Atom_List_Type& atoms);

// After atom moved (numbered from 1) changed its position: refreshes it and every atom that was or is
// now its neighbour, translations included. A number outside the list does nothing.
void Set_Coordination_Atom(Coordination_Type& table, int moved, int capacity, float dmax, const Cell_Type& cell,
                           const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms);
void Set_Coordination_Atom(int moved, int capacity, float dmax, const Cell_Type& cell,
                           const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms);

// The binned image search of Set_Coordination_All for callers that judge each contact themselves:
// the images of every atom under the group's operators are binned once, and For_Atom hands the
// translates near one atom to the judge in the order of the plain scan over source atoms, operators
// and translations, with the repeat test of the plain scan (a translate within 0.001 of one already
// accepted for the same source atom, or of the centre itself, is passed over).
class Image_Search {
public:
    // judge(k, j, z, tn): source atom k and operator j (0-based), image position z = R x_k + t + tn.
    using Judge = std::function<Image_Verdict(int k, int j, const std::array<float, 3>& z,
                                              const std::array<float, 3>& tn)>;
    Image_Search(float dmax, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                 const TSML_Atoms::Atom_List_Type& atoms);
    ~Image_Search();
    Image_Search(const Image_Search&) = delete;
    Image_Search& operator=(const Image_Search&) = delete;
    // The contacts of atom i (0-based) within the box of dmax; false when the judge said Stop.
    // skip_centre false leaves out only the repeats, so that a translate at the centre reaches the judge.
    bool For_Atom(int i, const Judge& judge, bool skip_centre = true) const;

private:
    struct Tables;
    std::unique_ptr<Tables> t_;
};

// Pairs of distinct atoms (0-based, first < second) of which one lies on a symmetry image of the other
// closer than tol (in angstroms): the same atom given twice. Found with the binned search.
std::vector<std::pair<int, int>> Coinciding_Atoms(float tol, const Cell_Type& cell,
                                                  const TSML_Symmetry::SpaceGroup_Type& group,
                                                  const TSML_Atoms::Atom_List_Type& atoms);

namespace Coordination_Detail {
// Rows for at least n atoms.
void Ensure_Atoms(Coordination_Type& table, int n);
// Rows for atom i and room for its slot s.
void Grow_Slots(Coordination_Type& table, int i, int s);
// Slot s (0-based) of atom i, growing the atom's vectors and Max_Neighbours as needed; inline, since
// the neighbour searches store every contact through it.
inline void Store_Slot(Coordination_Type& t, int i, int s, int atom, int op, float dist,
                       const std::array<float, 3>& trans) {
    const std::size_t row = std::size_t(i), slot = std::size_t(s);
    if (row >= t.Neighbour_Atom.size() || slot >= t.Neighbour_Atom[row].size()) Grow_Slots(t, i, s);
    t.Neighbour_Atom[row][slot] = atom;
    t.Neighbour_Op[row][slot] = op;
    t.Neighbour_Dist[row][slot] = dist;
    t.Neighbour_Trans[row][slot] = trans;
    if (s >= t.Max_Neighbours) t.Max_Neighbours = s + 1;
}
} // namespace Coordination_Detail

} // namespace TSML_Geometry
