// Change of setting of a structure given by all the equivalent positions of its atoms.
#include "atoms/change_setting.hpp"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "atoms/geometry_state.hpp"
#include "atoms/point_lists.hpp"
#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "group_operators.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Geometry {

namespace {

using Vec3 = std::array<float, 3>;
using Tessera::fmt_F;
using Tessera::fmt_I;

// A null stream makes this a no-op, so callers pass dbg without testing it whether or not
// debugging is on.
void debug_line(std::ostream* dbg, int index, const std::string& name, const Vec3& x, const Vec3& y) {
    if (!dbg) return;
    *dbg << fmt_I(index, 4) << "  Atom: " << name << " at (";
    for (float v : x) *dbg << fmt_F(v, 8, 4);
    *dbg << ") trasform to (";
    for (float v : y) *dbg << fmt_F(v, 8, 4);
    *dbg << ")\n";
}

// The debug listing, gathered and written whole through the checked writer on every way out; a failed
// write is the call's error unless it failed already.
struct Debug_Listing {
    std::ostringstream text;
    bool on = false;
    ~Debug_Listing() {
        if (!on) return;
        const std::string name = "similar_debug.lis";
        if (std::string why; !Tessera::write_whole_file(name, text.str(), why, false) && !Err_Geometry.Err_Flag)
            Err_Geometry.set(Tessera::output_error_message(name, why));
    }
};

Vec3 apply(const Mat3& s_inv, const Vec3& v) { return TSML_Math3D::Matrix_Times_Vector(s_inv, v); }

} // namespace

// The group must already describe the new setting, because its operators act on the transformed
// points. Points are moved and folded, filled up with shifted copies when the new cell is larger,
// then split into orbits; each orbit gives one atom of result.
void Change_Setting_SG(const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_Positions_List_Type& atoms,
                       const Mat3& m, const std::array<float, 3>& origin, TSML_Atoms::Atom_List_Type& result,
                       std::optional<std::string_view> code, bool debug) {
    using TSML_Atoms_Detail::Fold;
    // Emptied before anything can fail, so both error returns leave result without atoms.
    TSML_Atoms::Deallocate_Atom_List(result);
    result.N_Atoms = 0;
    const bool it = code && (*code == "it" || *code == "IT");
    // The inverse of s takes old coordinates to new ones. Only the exact codes "it" and "IT" use m
    // as given; with no code or another spelling it is transposed first.
    const Mat3 s = it ? m : TSML_Math3D::Transpose(m);
    Mat3 s_inv{};
    int ifail = 0;
    TSML_Math3D::Invert_Matrix3(s, s_inv, ifail);
    if (ifail != 0) {
        Err_Geometry.set("Inversion Matrix Failed on: Change_Setting_SG");
        return;
    }
    // Declared after the inversion test, so a singular matrix leaves no listing. It must outlive
    // dbg, which points into its text.
    Debug_Listing file;
    std::ostream* dbg = nullptr;
    if (debug) {
        file.on = true;
        dbg = &file.text;
        *dbg << "  Debugging SIMILAR calculations  \n  ============================== \n\n";
    }
    // Volume of the new cell in units of the old one: with one axis doubled it is 2, and the cell
    // holds twice as many positions.
    const float det = std::abs(TSML_Math3D::Determinant_R3(s));

    std::vector<Vec3> shifts;
    // A larger cell also holds copies of the old positions displaced by old lattice translations;
    // the small excess over 1 keeps rounding in the determinant from triggering this.
    if (det > 1.0001f) {
        std::array<int, 3> nmax{};
        for (int i = 0; i < 3; ++i) {
            float big = 0.0f;
            for (int r = 0; r < 3; ++r) big = std::max(big, std::abs(s[r][i]));
            // The bound follows the largest absolute entry in column i, but is at least 1: an
            // entry of 3 gives shifts 0 to 2, while entries of 1 and 2 both give 0 to 1.
            nmax[i] = std::max(1, Tessera::nint32(big) - 1);
        }
        // The zero shift is left out because the unshifted positions are stored before the shifted
        // ones are tried.
        for (int a = 0; a <= nmax[0]; ++a)
            for (int b = 0; b <= nmax[1]; ++b)
                for (int c = 0; c <= nmax[2]; ++c)
                    if (a != 0 || b != 0 || c != 0) shifts.push_back({float(a), float(b), float(c)});
    }

    const int n_atoms = std::max(0, std::min(atoms.N_Atoms, static_cast<int>(atoms.Atoms.size())));
    int maxpos = 0;
    for (int k = 0; k < n_atoms; ++k) maxpos = std::max(maxpos, atoms.Atoms[k].N_Pos);
    // Limit on points per atom while shifted copies are added, twice the expected number: 4
    // positions and a determinant of 2 give 16.
    const int cap = Tessera::trunc32(2.0f * static_cast<float>(maxpos) * det);
    const long long total = static_cast<long long>(n_atoms) * cap;
    Point_List_Type pl;
    // Starts as a failure, so a total of zero (no atoms, or none with positions) or one above 2^28
    // takes the error return without an allocation being tried.
    int status = 1;
    if (total >= 1 && total <= (1LL << 28)) Allocate_Point_List(static_cast<int>(total), pl, status);
    if (status != 0) {
        Err_Geometry.set(" Error allocating PL for " + fmt_I(cap, 8) + " values");
        return;
    }
    std::vector<TSML_Atoms::Atom_Type> local;
    local.reserve(static_cast<std::size_t>(n_atoms));
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const int mult = std::max(0, std::min(group.Multiplicity, static_cast<int>(group.Ops.size())));

    for (int k = 0; k < n_atoms; ++k) {
        const TSML_Atoms::Atom_Positions_Type& at = atoms.Atoms[k];
        const int npos = std::max(0, std::min(at.N_Pos, static_cast<int>(std::min(at.X.size(), at.Labels.size()))));
        std::string label = at.Labels.empty() ? std::string() : std::string(at.Labels[0].view());
        // The part from the first underscore on is dropped, so a first label "Fe1_2" gives the
        // atom name "Fe1".
        const std::size_t u = label.find('_');
        if (u != std::string::npos) label = label.substr(0, u);
        pl.Name[static_cast<std::size_t>(k)] = label;
        const std::string name(pl.Name[static_cast<std::size_t>(k)].view());
        // Points of this atom; the list grows when an atom has more positions than its share.
        const std::size_t need = static_cast<std::size_t>(std::max(npos, 1));
        if (pl.X.size() < need) {
            pl.X.resize(need);
            pl.Orbit.resize(need);
        }
        // The same list serves every atom in turn. Orbit 0 means not yet assigned, so numbers left
        // from the previous atom would hide points from the orbit search.
        std::fill(pl.X.begin(), pl.X.end(), Vec3{});
        std::fill(pl.Orbit.begin(), pl.Orbit.end(), 0);
        int count = 0;
        for (int j = 0; j < npos; ++j) {
            const Vec3& x = at.X[j];
            // The origin is subtracted in old coordinates, before the matrix is applied. The
            // listing shows the unfolded result, while the folded one is stored.
            const Vec3 p = apply(s_inv, {x[0] - origin[0], x[1] - origin[1], x[2] - origin[2]});
            debug_line(dbg, j + 1, name, x, p);
            pl.X[static_cast<std::size_t>(j)] = Fold(p);
            count = j + 1;
        }
        if (det > 1.0f && !shifts.empty() && count < cap) {
            bool full = false;
            for (int j = 0; j < npos && !full; ++j) {
                const Vec3& x = at.X[j];
                for (const Vec3& t : shifts) {
                    const Vec3 y = Fold(apply(s_inv, {(t[0] - origin[0]) + x[0], (t[1] - origin[1]) + x[1],
                                                      (t[2] - origin[2]) + x[2]}));
                    bool seen = false;
                    for (int q = 0; q < count; ++q) {
                        const Vec3& p = pl.X[static_cast<std::size_t>(q)];
                        // The three differences are summed, so 0.001 on each axis makes 0.003 and
                        // counts as a new point.
                        if (std::abs(p[0] - y[0]) + std::abs(p[1] - y[1]) + std::abs(p[2] - y[2]) < 0.002f) {
                            seen = true;
                            break;
                        }
                    }
                    if (seen) continue;
                    if (static_cast<std::size_t>(count) >= pl.X.size()) {
                        pl.X.resize(static_cast<std::size_t>(count) + 1);
                        pl.Orbit.resize(static_cast<std::size_t>(count) + 1);
                    }
                    pl.X[static_cast<std::size_t>(count)] = y;
                    ++count;
                    debug_line(dbg, count, name, x, y);
                    if (count >= cap) {
                        // The break leaves only the loop over shifts; this flag ends the loop over
                        // positions too.
                        full = true;
                        break;
                    }
                }
            }
        }
        pl.Count = count;
        TSML_Atoms::Atom_Type first;
        first.Label = name;
        // An atom without positions still gives one entry, at the zero vector filled in above; the
        // minimum size of 1 keeps this access valid.
        first.X = pl.X[0];
        local.push_back(first);

        int o = 0;
        // The first unassigned point opens a new orbit and its images under the operators claim
        // the other members, so orbit numbers rise in order of first appearance. With no operators
        // each point becomes its own orbit.
        for (int i = 0; i < count; ++i) {
            if (pl.Orbit[static_cast<std::size_t>(i)] != 0) continue;
            pl.Orbit[static_cast<std::size_t>(i)] = ++o;
            for (int op = 0; op < mult; ++op) {
                const Vec3 y = Fold(TSML_Symmetry::Transform_Point(group.Ops[op], pl.X[static_cast<std::size_t>(i)]));
                for (int i2 = 0; i2 < count; ++i2) {
                    if (pl.Orbit[static_cast<std::size_t>(i2)] != 0) continue;
                    const Vec3& p = pl.X[static_cast<std::size_t>(i2)];
                    if (TSML_Symmetry::Is_Lattice_Vector({p[0] - y[0], p[1] - y[1], p[2] - y[2]}, group))
                        pl.Orbit[static_cast<std::size_t>(i2)] = o;
                }
            }
        }
        int letter = 0, seen_orbits = 1;
        for (int i = 1; i < count; ++i) {
            // Since numbers rise by first appearance, one above seen_orbits marks the first point
            // of a new orbit. Orbits 1, 1, 2, 1, 3, 2 under the name Fe1 add Fe1a from the third
            // point and Fe1b from the fifth.
            if (pl.Orbit[static_cast<std::size_t>(i)] <= seen_orbits) continue;
            TSML_Atoms::Atom_Type extra;
            extra.X = pl.X[static_cast<std::size_t>(i)];
            extra.Label = Tessera::trim(name) + letters[static_cast<std::size_t>(letter)];
            // After z the letters start again at a, which keeps the index within the 26 available.
            letter = (letter + 1) % 26;
            ++seen_orbits;
            local.push_back(extra);
        }
    }

    const int c = static_cast<int>(local.size());
    TSML_Atoms::Allocate_Atom_List(c, result, &status);
    if (status != 0 && dbg) *dbg << "  Error on Allocate_Atom_List for " << fmt_I(result.N_Atoms, 4) << " atoms\n";
    std::vector<Vec3> orbit;
    for (int i = 0; i < TSML_Atoms::Atom_Count(result); ++i) {
        TSML_Atoms::Atom_Type& a = result.Atoms[i];
        a.X = local[static_cast<std::size_t>(i)].X;
        a.Label = local[static_cast<std::size_t>(i)].Label;
        int mo = 0;
        TSML_Symmetry::Orbit_Of_Point(a.X, group, mo, orbit);
        a.Mult = mo;
        // Occupancy is the orbit size over the group multiplicity: 1 for a general position, 0.5
        // for 4 points in a group of 8. The lower bound of 1 avoids division by zero.
        a.Occ = static_cast<float>(mo) / static_cast<float>(std::max(group.Multiplicity, 1));
    }
}

} // namespace TSML_Geometry
