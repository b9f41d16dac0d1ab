// Filling and refreshing the coordination table.
#include "atoms/coordination.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "atoms/neighbours.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Geometry {

void Allocate_Coordination(int n, int m, float dmax, int& capacity) {
    Deallocate_Coordination();
    Coord_Table.Atom_Count = n;
    const float ratio = dmax / 0.4f;
    const float cube = ratio * ratio * ratio;
    std::int64_t c = 0;
    constexpr std::int64_t big = std::numeric_limits<int>::max();
    if (std::isfinite(cube))
        c = cube >= float(big) ? big : std::int64_t(std::trunc(cube));
    else if (cube > 0.0f)
        c = big;
    const std::int64_t nm = std::int64_t(n) * std::int64_t(m);
    capacity = int(std::clamp<std::int64_t>(nm >= c ? nm : c, std::numeric_limits<int>::min(), big));
    Coord_Table.Max_Neighbours = capacity;
    const std::size_t rows = std::size_t(std::max(n, 0));
    Coord_Table.Neighbour_Count.assign(rows, 0);
    Coord_Table.Neighbour_Atom.assign(rows, {});
    Coord_Table.Neighbour_Op.assign(rows, {});
    Coord_Table.Neighbour_Dist.assign(rows, {});
    Coord_Table.Neighbour_Dist_Sigma.assign(rows, {});
    Coord_Table.Neighbour_Trans.assign(rows, {});
}

void Deallocate_Coordination() { Coord_Table = Coordination_Type{}; }

namespace Coordination_Detail {

void Ensure_Atoms(int n) {
    auto& t = Coord_Table;
    if (n <= static_cast<int>(t.Neighbour_Count.size())) return;
    const std::size_t rows = std::size_t(n);
    t.Neighbour_Count.resize(rows, 0);
    t.Neighbour_Atom.resize(rows);
    t.Neighbour_Op.resize(rows);
    t.Neighbour_Dist.resize(rows);
    t.Neighbour_Dist_Sigma.resize(rows);
    t.Neighbour_Trans.resize(rows);
    t.Atom_Count = std::max(t.Atom_Count, n);
}

void Store_Slot(int i, int s, int atom, int op, float dist, const std::array<float, 3>& trans) {
    auto& t = Coord_Table;
    Ensure_Atoms(i + 1);
    const std::size_t need = std::size_t(s) + 1;
    if (t.Neighbour_Atom[i].size() < need) {
        // Room grows geometrically; slots past Neighbour_Count hold zeros.
        const std::size_t room = std::max({need, 2 * t.Neighbour_Atom[i].size(), std::size_t(16)});
        t.Neighbour_Atom[i].resize(room, 0);
        t.Neighbour_Op[i].resize(room, 0);
        t.Neighbour_Dist[i].resize(room, 0.0f);
        t.Neighbour_Dist_Sigma[i].resize(room, 0.0f);
        t.Neighbour_Trans[i].resize(room, {0.0f, 0.0f, 0.0f});
    }
    t.Neighbour_Atom[i][s] = atom;
    t.Neighbour_Op[i][s] = op;
    t.Neighbour_Dist[i][s] = dist;
    t.Neighbour_Trans[i][s] = trans;
    t.Max_Neighbours = std::max(t.Max_Neighbours, s + 1);
}

} // namespace Coordination_Detail

namespace {

// The images, their folded positions, the reach of the periodic pre-test and a grid of the folded
// positions with cells at least the reach wide, formed once per fill. The grid only chooses which
// images to test: the search itself still runs in source-atom and operator order.
struct Image_Table {
    std::vector<Vec3> images; // [k * nops + j]: operator j applied to atom k
    std::vector<Vec3> folded;
    Vec3 reach{};
    std::array<int, 3> nb{1, 1, 1};
    std::vector<int> bin_start; // items of cell b: bin_items[bin_start[b] .. bin_start[b + 1])
    std::vector<int> bin_items;
    std::vector<int> bin_atoms; // source atom of each item
    std::vector<int> always; // images with unusual coordinates, tested from every atom
    int nops = 0;
    mutable std::vector<char> mark;      // per image
    mutable std::vector<char> mark_atom; // some image of the atom is marked
};

int Grid_Cell(float f, int nb) {
    const int b = int(f * float(nb));
    return b < 0 ? 0 : (b >= nb ? nb - 1 : b);
}
bool Usual(const Vec3& f) {
    for (float v : f)
        if (!(v >= 0.0f && v < 1.0f)) return false;
    return true;
}

// Marks the images in the grid cells next to the folded position xf.
void Mark_Candidates(const Image_Table& t, const Vec3& xf) {
    std::fill(t.mark.begin(), t.mark.end(), char(0));
    std::fill(t.mark_atom.begin(), t.mark_atom.end(), char(0));
    for (int n : t.always) t.mark[std::size_t(n)] = t.mark_atom[std::size_t(n / t.nops)] = 1;
    std::array<std::array<int, 3>, 3> cells{};
    std::array<int, 3> ncell{};
    for (int k = 0; k < 3; ++k) {
        const int nb = t.nb[k];
        if (nb < 3) {
            ncell[k] = nb;
            for (int c = 0; c < nb; ++c) cells[k][c] = c;
        } else {
            const int c0 = Usual(xf) ? Grid_Cell(xf[k], nb) : 0;
            ncell[k] = 3;
            cells[k] = {(c0 + nb - 1) % nb, c0, (c0 + 1) % nb};
        }
    }
    if (!Usual(xf)) {
        std::fill(t.mark.begin(), t.mark.end(), char(1));
        std::fill(t.mark_atom.begin(), t.mark_atom.end(), char(1));
        return;
    }
    for (int a = 0; a < ncell[0]; ++a)
        for (int b = 0; b < ncell[1]; ++b)
            for (int c = 0; c < ncell[2]; ++c) {
                const int cell = (cells[0][a] * t.nb[1] + cells[1][b]) * t.nb[2] + cells[2][c];
                for (int q = t.bin_start[cell]; q < t.bin_start[cell + 1]; ++q) {
                    t.mark[std::size_t(t.bin_items[q])] = 1;
                    t.mark_atom[std::size_t(t.bin_atoms[q])] = 1;
                }
            }
}

// Neighbours of atom i (0-based) into its slots; returns the count.

int Search_Atom(int i, const Neighbour_Box& box, const Cell_Type& cell, const Image_Table& table, int nops,
                const TSML_Atoms::Atom_List_Type& atoms, int natoms, std::vector<Vec3>& accepted) {
    static constexpr std::array<Vec3, 1> no_centring{Vec3{0.0f, 0.0f, 0.0f}};
    const Vec3 xo = atoms.Atoms[i].X;
    const Vec3 xf = Fold_Unit(xo);
    Mark_Candidates(table, xf);
    int count = 0;
    const char* mark = table.mark.data();
    for (int k = 0; k < natoms; ++k) {
        if (!table.mark_atom[std::size_t(k)]) continue;
        bool fresh = true; // the pair's list starts with xo alone
        for (int j = 0; j < nops; ++j) {
            const std::size_t n = std::size_t(k) * std::size_t(nops) + std::size_t(j);
            if (!mark[n] || !Periodic_Near(table.folded[n], xf, table.reach)) continue;
            if (fresh) {
                accepted.assign(1, xo);
                fresh = false;
            }
            const Vec3& y = table.images[n];
            Search_Images_Core(xo, y, box, no_centring, accepted, [&](const Vec3& z, const Vec3& tn) {
                const float d = Orth_Length(cell.Cr_Orth_cel, {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
                if (d > box.dmax || d < 0.001f) return Image_Verdict::Rejected;
                Coordination_Detail::Store_Slot(i, count, k + 1, j + 1, d, tn);
                ++count;
                return Image_Verdict::Accepted;
            });
        }
    }
    Coord_Table.Neighbour_Count[i] = count;
    return count;
}

int Operator_Count(const TSML_Symmetry::SpaceGroup_Type& group) {
    return std::max(0, std::min<int>(group.Multiplicity, static_cast<int>(group.Ops.size())));
}

Image_Table Images(const TSML_Symmetry::SpaceGroup_Type& group, int nops, const TSML_Atoms::Atom_List_Type& atoms,
                   int natoms, const Neighbour_Box& box) {
    Image_Table t;
    t.images.resize(std::size_t(natoms) * std::size_t(nops));
    t.folded.resize(t.images.size());
    float xmax = 0.0f;
    for (int k = 0; k < natoms; ++k) {
        for (float v : atoms.Atoms[k].X) xmax = std::max(xmax, std::fabs(v));
        for (int j = 0; j < nops; ++j) {
            const std::size_t n = std::size_t(k) * std::size_t(nops) + std::size_t(j);
            t.images[n] = TSML_Symmetry::Transform_Point(group.Ops[j], atoms.Atoms[k].X);
            t.folded[n] = Fold_Unit(t.images[n]);
            for (float v : t.images[n]) xmax = std::max(xmax, std::fabs(v));
        }
    }
    t.reach = Periodic_Reach(box, xmax);
    for (int k = 0; k < 3; ++k) {
        // Cells a little wider than the reach, so that rounding cannot skip one.
        const float w = t.reach[k] * 1.001f;
        t.nb[k] = w > 0.0f && w < 1.0f ? std::clamp(int(1.0f / w), 1, 64) : 1;
    }
    const int ncells = t.nb[0] * t.nb[1] * t.nb[2];
    std::vector<int> cell_of(t.images.size(), -1);
    t.bin_start.assign(std::size_t(ncells) + 1, 0);
    for (std::size_t n = 0; n < t.images.size(); ++n) {
        const Vec3& f = t.folded[n];
        if (!Usual(f)) {
            t.always.push_back(int(n));
            continue;
        }
        cell_of[n] = (Grid_Cell(f[0], t.nb[0]) * t.nb[1] + Grid_Cell(f[1], t.nb[1])) * t.nb[2] + Grid_Cell(f[2], t.nb[2]);
        ++t.bin_start[std::size_t(cell_of[n]) + 1];
    }
    for (int c = 0; c < ncells; ++c) t.bin_start[c + 1] += t.bin_start[c];
    t.bin_items.assign(t.bin_start.back(), 0);
    t.bin_atoms.assign(t.bin_start.back(), 0);
    std::vector<int> fill(t.bin_start.begin(), t.bin_start.end() - 1);
    for (std::size_t n = 0; n < t.images.size(); ++n)
        if (cell_of[n] >= 0) {
            const std::size_t q = std::size_t(fill[std::size_t(cell_of[n])]++);
            t.bin_items[q] = int(n);
            t.bin_atoms[q] = int(n / std::size_t(std::max(nops, 1)));
        }
    t.nops = std::max(nops, 1);
    t.mark.assign(t.images.size(), 0);
    t.mark_atom.assign(std::size_t(natoms), 0);
    return t;
}

} // namespace

void Set_Coordination_All(int /*capacity*/, float dmax, const Cell_Type& cell,
                          const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms) {
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    Coordination_Detail::Ensure_Atoms(natoms);
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const int nops = Operator_Count(group);
    const Image_Table images = Images(group, nops, atoms, natoms, box);
    std::vector<Vec3> accepted;
    for (int i = 0; i < natoms; ++i) Search_Atom(i, box, cell, images, nops, atoms, natoms, accepted);
}

void Set_Coordination_Atom(int moved, int /*capacity*/, float dmax, const Cell_Type& cell,
                           const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms) {
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    if (moved < 1 || moved > natoms) return;
    Coordination_Detail::Ensure_Atoms(natoms);
    const int p = moved - 1;
    auto& t = Coord_Table;
    std::vector<char> old_flag(std::size_t(natoms), 0), new_flag(std::size_t(natoms), 0);
    old_flag[p] = 1;
    for (int s = 0; s < t.Neighbour_Count[p] && s < static_cast<int>(t.Neighbour_Atom[p].size()); ++s) {
        const int a = t.Neighbour_Atom[p][s];
        if (a >= 1 && a <= natoms) old_flag[a - 1] = 1;
    }
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const int nops = Operator_Count(group);
    const Image_Table images = Images(group, nops, atoms, natoms, box);
    std::vector<Vec3> accepted;
    const int count = Search_Atom(p, box, cell, images, nops, atoms, natoms, accepted);
    old_flag[p] = new_flag[p] = 0;
    for (int s = 0; s < count; ++s) new_flag[t.Neighbour_Atom[p][s] - 1] = 1;
    for (int h = 0; h < natoms; ++h)
        if (old_flag[h] || new_flag[h]) Search_Atom(h, box, cell, images, nops, atoms, natoms, accepted);
}

} // namespace TSML_Geometry
