// Calc_Bvs_Map: sums of a test ion at every grid point from the cell's images of the other atoms, the
// favourable positions (merged within 0.8 A) or the accessible volume, the text map and the grid file.
#include "bondvalence/bvs_map.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "atoms/atom_expansion.hpp"
#include "atoms/export_files.hpp"
#include "atoms/geometry_points.hpp"
#include "bv_grid_walk.hpp"
#include "bv_listing.hpp"
#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/sorting.hpp"
#include "math/text_basics.hpp"
#include "math/trigonometry.hpp"

namespace TSML_Bond_Valence {

namespace Bv_Detail {

// Compares trimmed, upper-case symbols, so "fe+3" finds "FE+3" and "O-2" finds the padded "O-2 ".
// On failure it returns false and leaves data as it came in, so a caller must test the result
// before using data.
bool Find_Test_Ion(const Bv_Conf_Type& conf, std::string_view test_ion, Test_Ion_Data& data, std::vector<bool>* matches) {
    const std::string key = Tessera::trim(TSML_Text_Tools::Upper_Case(Tessera::fixed(test_ion, 4)));
    const int na = Bv_Detail::Atom_Count(conf);
    // Sized and cleared before the search, so the flags match the atom numbers even if no atom is
    // found.
    if (matches) matches->assign(static_cast<std::size_t>(na), false);
    bool found = false;
    for (int i = 0; i < na; ++i) {
        const int s = Atom_Species(conf, conf.Atom[i]);
        // A negative species number means the atom has none; using it as an index below would read
        // outside Species.
        if (s < 0) continue;
        if (Tessera::trim(TSML_Text_Tools::Upper_Case(conf.Species[s])) != key) continue;
        found = true;
        if (matches) (*matches)[i] = true;
        // A later match overwrites an earlier one, so with several atoms of the species the last
        // one gives the sign. A charge of zero counts as positive.
        data.t = s;
        data.sign = conf.Atom[i].Charge < 0.0f ? -1.0f : 1.0f;
        data.radius = conf.Radius[s];
        data.species = conf.Species[s];
    }
    // the species symbols are the configuration's own ("FE+3"): their charge by the rule that made them
    if (found) data.valence = static_cast<float>(std::abs(Species_Charge(data.species)));
    return found;
}

} // namespace Bv_Detail

namespace {

using Bv_Detail::Emit;

// A candidate site: the grid point x, the valence sum there and dev, its absolute distance from
// the ion's valence. A smaller dev is a better site, and dev is also the sort key for the printed
// list.
struct Favourable {
    std::array<float, 3> x;
    float sum, dev;
};

// Lists the atoms of conf as given, those of the test ion included, and not the expanded cell list
// that the sums run over.
void write_atoms(std::ostream& f, const Bv_Conf_Type& conf) {
    Emit(f, "(A)", {"! List ot atoms  "});
    const int na = Bv_Detail::Atom_Count(conf);
    for (int i = 0; i < na; ++i) {
        const auto& at = conf.Atom[i];
        Emit(f, "(A,T20,5F12.5)",
             {"Atom " + at.Label.trimmed() + "  " + at.Sfac_Symbol.str(), at.X[0], at.X[1], at.X[2], at.Biso, at.Occ});
    }
}

} // namespace

// The pair tables D0 and B0 in st must be filled beforehand. With delta the map keeps the sums of
// accepted points and a volume is computed; without it the map keeps the sum at all points and
// favourable positions are collected. An early return leaves *volume untouched.
void Calc_Bvs_Map(Bond_Valence_State& st, const Bv_Conf_Type& conf, const TSML_Symmetry::SpaceGroup_Type& spg,
                  const TSML_Crystal_Metrics::Cell_Type& cell, std::string_view file_code, int nx, int ny, int nz,
                  std::string_view test_ion, float drmax, std::optional<float> delta, float* volume,
                  const Map_Progress& progress) {
    const int na = Bv_Detail::Atom_Count(conf);
    // Nothing to compute: returns without setting an error and without writing a file, so a caller
    // sees no message for a zero grid size.
    if (conf.N_Atoms < 1 || na < 1 || nx < 1 || ny < 1 || nz < 1) return;

    Bv_Detail::Test_Ion_Data ion;
    std::vector<bool> is_test;
    // is_test marks the test ion's own atoms, which the expansion below leaves out; otherwise the
    // ion would interact with its own sites.
    if (!Bv_Detail::Find_Test_Ion(conf, test_ion, ion, &is_test)) {
        st.Err.set("The point atom " + std::string(test_ion) + " is not in the Species Table");
        return;
    }
    TSML_Atoms::Atom_List_Type work, cell_list;
    Bv_Detail::Expand_Without_Test_Ion(conf, spg, is_test, work, cell_list);
    TSML_Atoms::Deallocate_Atom_List(work);
    const int nl = TSML_Atoms::Atom_Count(cell_list);
    for (int n = 0; n < nl; ++n) {
        // The visitor indexes conf.Radius with this number without checking it again, so an atom
        // with no species has to stop the run here.
        if (Bv_Detail::Atom_Species(conf, cell_list.Atoms[n]) < 0) {
            st.Err.set("The atom " + cell_list.Atoms[n].Label.trimmed() + " is not in the Species Table");
            return;
        }
    }

    // Each factor is widened before multiplying: a 2000 x 2000 x 2000 grid has 8e9 points, more
    // than an int holds.
    const std::size_t npts = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz);
    // Starts at zero because points refused under delta are not written later and must read as 0
    // in the map.
    std::vector<float> map(npts, 0.0f);
    std::vector<Favourable> fav;
    const float v = ion.valence;
    long long accepted = 0;

    // The valence sum of unlike ions and the like-sign repulsion at each point.
    struct Sum_Visitor {
        // The references point to locals of Calc_Bvs_Map, so the visitor is valid within this call
        // alone; the results reach the code after the walk through map, fav and accepted.
        const Bond_Valence_State& st;
        const Bv_Conf_Type& conf;
        const Bv_Detail::Test_Ion_Data& ion;
        const TSML_Crystal_Metrics::Cell_Type& cell;
        std::optional<float> delta;
        float v;
        std::vector<float>& map;
        std::vector<Favourable>& fav;
        long long& accepted;
        float sum = 0.0f, rep = 0.0f;

        // Both sums belong to one point. Without this reset before its first distance, the
        // previous point's contributions would be carried over.
        void begin_point(std::size_t) { sum = rep = 0.0f; }
        // Works out what depends on the atom alone once and returns a function that adds the
        // contribution for one distance d. That function holds this, so it must not outlive the
        // visitor.
        auto atom(const Atom_Type& at) {
            const int s = Bv_Detail::Atom_Species(conf, at);
            const float sign = at.Charge < 0.0f ? -1.0f : 1.0f;
            // Contact distance for like signs, 1 percent under the sum of the radii. The term
            // (r/d)^18 is 1 at d = r and falls to 0.01 at about 1.29 r, so one like ion nearer
            // than that is enough to refuse a point under delta.
            const float r = 0.99f * (ion.radius + conf.Radius[s]);
            const bool like = sign == ion.sign;
            const float d0 = st.Pair_D0.value_or_zero(ion.t, s);
            const float b0 = st.Pair_B0.value_or_zero(ion.t, s);
            const float occ = at.Var[0];
            return [this, r, like, d0, b0, occ](float d) {
                if (like) {
                    rep += Bv_Detail::Pow18(r / d);
                } else if (b0 > 0.0f) {
                    // With d0 = 1.759 and b0 = 0.37, a distance of 1.759 adds 1 and 2.015 adds
                    // about 0.5, both times the occupation. The test on b0 keeps a pair with a
                    // zero entry from dividing by zero.
                    sum += occ * std::exp((d0 - d) / b0);
                }
            };
        }
        void end_point(std::size_t idx, const TSML_Atoms::Vec3& p) {
            const float dev = std::fabs(sum - v);
            if (delta) {
                // A refused point stays 0 in the map and is not counted. The repulsion limit
                // matters in this mode; the search for positions below does not look at rep.
                if (dev > *delta || rep > 0.01f) return;
                ++accepted;
                map[idx] = sum;
                return;
            }
            if (dev < 0.15f) {
                int near = -1;
                for (std::size_t m = 0; m < fav.size(); ++m) {
                    // The search stops at the first kept position within 0.8, so the order in
                    // which grid points arrive decides which entry a point is merged with.
                    if (TSML_Geometry::Cell_Distance(fav[m].x, p, cell) < 0.8f) {
                        near = static_cast<int>(m);
                        break;
                    }
                }
                if (near < 0) {
                    fav.push_back({p, sum, dev});
                } else if (std::fabs(v - fav[near].sum) > dev) {
                    // Position, sum and deviation change together. For a valence of 1, a kept sum
                    // of 0.90 (deviation 0.10) gives way to 1.04 (0.04); on a tie the earlier
                    // point stays.
                    fav[near] = {p, sum, dev};
                }
            }
            map[idx] = sum;
        }
    } visit{st, conf, ion, cell, delta, v, map, fav, accepted};
    Bv_Detail::Walk_Grid_Images(cell, cell_list, nx, ny, nz, drmax, visit, progress);

    std::vector<int> order(fav.size());
    if (!fav.empty()) {
        std::vector<float> devs;
        for (const auto& f : fav) devs.push_back(f.dev);
        // SORT fills order with positions counted from 1, hence the - 1 where the list is printed.
        // The entries of fav themselves are not moved.
        TSML_Maths::SORT(devs, static_cast<int>(devs.size()), order);
    }
    float vol = 0.0f;
    if (delta) {
        using TSML_Maths::Cos_Deg;
        const float ca = Cos_Deg(cell.Angles[0]), cb = Cos_Deg(cell.Angles[1]), cg = Cos_Deg(cell.Angles[2]);
        // Accepted points times the volume of one grid box. A cubic cell of edge 10 on a 50 x 50 x
        // 50 grid has boxes of 0.008, so 1000 points give 8. The root is 1 for right angles, and
        // fabs keeps rounding from making its argument negative.
        vol = static_cast<float>(accepted) * (cell.Lengths[0] / static_cast<float>(nx)) *
              (cell.Lengths[1] / static_cast<float>(ny)) * (cell.Lengths[2] / static_cast<float>(nz)) *
              std::sqrt(std::fabs(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg));
    }

    const std::string code = Tessera::trim(file_code);
    const std::string name = code + ".map";
    std::ostringstream f;
    // The text is built in memory first and goes to the file in one step near the end.
    Bv_Detail::Emit_Map_Header(f, "BVS", ion.species, cell, spg, drmax);
    Emit(f, "(/,A,/,A,/)",
         {" Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}",
          "   (data read from internal table or provided by the user)"});
    Bv_Detail::Emit_Pair_Lines(f, st, conf);
    write_atoms(f, conf);
    if (delta && volume) Bv_Detail::Emit_Volume_Lines(f, *delta, " valence units", vol, cell);
    if (!delta) {
        Emit(f, "(A)", {"! List ot favourable positions for inserting the species " + Tessera::trim(ion.species)});
        for (std::size_t m = 0; m < order.size(); ++m) {
            const auto& e = fav[static_cast<std::size_t>(order[m] - 1)];
            Emit(f, "(A,I4,A,3F10.5,A,F8.3)",
                 {"#", static_cast<int>(m + 1), "  Position: (", e.x[0], e.x[1], e.x[2], ")  Valence: ", e.sum});
        }
    }
    Bv_Detail::Emit_Grid_Line(f, nx, ny, nz);
    Bv_Detail::Emit_Density_Map(f, map);
    // Set before the files are written, so the caller has the volume even if writing fails.
    if (delta && volume) *volume = vol;
    // If the text map cannot be written, the grid file is not attempted.
    if (!Bv_Detail::Write_Output_File(st, name, f.view())) return;
    TSML_Export::Write_Grid_File(map, nx, ny, nz, cell, "Bond Valence Map", code + "_bvs", "P");
    // Write_Grid_File is not given st, so an export error has to be fetched into it afterwards.
    Bv_Detail::Take_Export_Error(st);
}

void Calc_Bvs_Map(const Bv_Conf_Type& conf, const TSML_Symmetry::SpaceGroup_Type& spg,
                  const TSML_Crystal_Metrics::Cell_Type& cell, std::string_view file_code, int nx, int ny, int nz,
                  std::string_view test_ion, float drmax, std::optional<float> delta, float* volume,
                  const Map_Progress& progress) {
    // Uses the shared Bv_State, so the parameters set there by the forms without a state argument
    // apply.
    Calc_Bvs_Map(Bv_State, conf, spg, cell, file_code, nx, ny, nz, test_ion, drmax, delta, volume, progress);
}

} // namespace TSML_Bond_Valence
