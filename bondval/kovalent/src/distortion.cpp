/*
 * Lists, from a table of neighbours, the bond lengths by pair of species and the shape of the
 * coordination polyhedra. Both functions need the table filled beforehand for the same atom list;
 * its atom and operator numbers start at 1 and are lowered by one before use. The polyhedra step
 * rebuilds each ligand's position from operator and translation and keeps ligands of opposite
 * charge sign within a radius limit. It then compares the polyhedron with an ideal one, by volume
 * and by the spread of the distances from its centroid.
 */
#include "kovalent/distortion.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "cell/crystal_vectors.hpp"
#include "cell/math3d_state.hpp"
#include "cell/point_sets.hpp"
#include "math/fortran_format.hpp"
#include "math/matrix_view.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/text_basics.hpp"
#include "symmetry/sym_oper.hpp"

namespace kovalent {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;
using V3 = std::array<float, 3>;

std::string f3(const V3& v, int w, int d) { return fmt_F(v[0], w, d) + fmt_F(v[1], w, d) + fmt_F(v[2], w, d); }

// Pads the line with blanks so that the next field starts at the (1-based) column.
void at(std::string& line, std::size_t column) {
    // A line already past the column is left as it is, so a long label pushes the next field to
    // the right instead of being cut.
    if (line.size() < column - 1) line.resize(column - 1, ' ');
}

float dist(const V3& a, const V3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

V3 to_fractional(const TSML_Crystal_Metrics::Cell_Type& cell, const V3& c) {
    V3 f{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) f[i] += cell.Orth_Cr_cel[i][j] * c[j];
    return f;
}

} // namespace

// Multiplied by the cube of the mean centroid distance, the factor gives the volume of the
// idealized polyhedron. The table starts at four vertices, so n = 6 reads k[2]; outside 4 to 12
// the 0 tells the caller that there is no ideal.
float Ideal_Volume_Factor(int n) {
    static constexpr float k[9] = {0.5132f, 0.8660254f, 1.3333333f, 1.58509f, 1.81571f,
                                   2.0437f, 2.24f,      2.4f,       2.5362f};
    return n >= 4 && n <= 12 ? k[n - 4] : 0.0f;
}

void Bond_Distributions(const TSML_Atoms::Atom_List_Type& atoms, float dmax, std::ostream& unit,
                        const TSML_Geometry::Coordination_Type& table) {
    // The smaller of the stated count and the stored atoms bounds every index below.
    const int na = std::min<int>(atoms.N_Atoms, static_cast<int>(atoms.Atoms.size()));
    if (na <= 0) return;
    unit << "\n  ---------------------------------------------\n"
         << "  {--- BONDS DISTRIBUTIONS (UP TO " << fmt_F(dmax, 6, 3) << " ) ---}\n"
         << "  ---------------------------------------------\n";
    // Species grow without a limit.
    std::vector<std::string> species;
    std::vector<int> sp(static_cast<std::size_t>(na));
    for (int i = 0; i < na; ++i) {
        std::string s = TSML_Text_Tools::Upper_Case(atoms.Atoms[i].Chem_Symbol.str());
        // Symbols are brought to two characters, which keeps the headings aligned and makes equal
        // symbols compare equal.
        s.resize(2, ' ');
        auto it = std::find(species.begin(), species.end(), s);
        if (it == species.end()) it = species.insert(species.end(), s);
        sp[i] = static_cast<int>(it - species.begin());
    }
    const int ns = static_cast<int>(species.size());
    const int nt = std::min(na, table.Atom_Count);
    // A flat ns by ns table, filled in both orders of a pair. It serves to skip pairs that have no
    // bond at all; the number printed is counted afresh from the distances of the ordered pair.
    std::vector<int> count(static_cast<std::size_t>(ns * ns), 0);
    auto nb_count = [&](int i) {
        return i < static_cast<int>(table.Neighbour_Count.size()) ? table.Neighbour_Count[i] : 0;
    };
    for (int i = 0; i < nt; ++i)
        for (int s = 0; s < nb_count(i); ++s) {
            const int k = table.Neighbour_Atom[i][s] - 1;
            if (k < 0 || k >= na) continue;
            ++count[sp[i] * ns + sp[k]];
            ++count[sp[k] * ns + sp[i]];
        }
    std::vector<float> d;
    for (int a = 0; a < ns; ++a)
        for (int b = 0; b < ns; ++b) {
            if (count[a * ns + b] == 0) continue;
            d.clear();
            for (int i = 0; i < nt; ++i) {
                if (sp[i] != a) continue;
                for (int s = 0; s < nb_count(i); ++s) {
                    const int k = table.Neighbour_Atom[i][s] - 1;
                    if (k >= 0 && k < na && sp[k] == b) d.push_back(table.Neighbour_Dist[i][s]);
                }
            }
            // The grouping below compares neighbours in the list, so it needs ascending order.
            std::stable_sort(d.begin(), d.end());
            unit << "\n Bond type: " << species[a] << " - " << species[b] << "      Num: "
                 << fmt_I(static_cast<long long>(d.size()), 4) << '\n'
                 << "  Num. Bonds         Distance\n";
            // A group is measured from its first distance, not from the one before, so a chain of
            // small steps cannot run on. With 2.0000, 2.0008 and 2.0016 the first two form a group
            // printed as 2.0000, and the third, 0.0016 away from its start, opens another.
            for (std::size_t g = 0; g < d.size();) {
                std::size_t e = g + 1;
                while (e < d.size() && d[e] - d[g] <= 0.001f) ++e;
                unit << "   " << fmt_I(static_cast<long long>(e - g), 3) << std::string(12, ' ') << fmt_F(d[g], 12, 4)
                     << '\n';
                g = e;
            }
        }
}

void Polyhedra_Distortion(const TSML_Bond_Valence::Bv_Conf_Type& bv, const TSML_Symmetry::SpaceGroup_Type& group,
                          const TSML_Crystal_Metrics::Cell_Type& cell, std::ostream& unit,
                          const TSML_Geometry::Coordination_Type& table, std::ostream* screen) {
    const int na = std::min<int>(bv.N_Atoms, static_cast<int>(bv.Atom.size()));
    if (na <= 0) return;
    unit << "\n  -----------------------------------------------\n"
         << "  ---- Distortion for Coordination Polyhedra ----\n"
         << "  -----------------------------------------------\n \n";
    // Tol is a percentage: 30 gives f = 1.3, so radii of 1.0 and 1.4 accept a bond up to 1.3 * 2.4
    // = 3.12.
    const float f = 1.0f + bv.Tol / 100.0f;
    // A species number outside the radius table gives radius 0, which tightens the bond limit
    // instead of reading past the table.
    auto radius = [&](int atom) {
        const int s = bv.Atom[atom].Ind[0] - 1;
        return s >= 0 && s < static_cast<int>(bv.Radius.size()) ? bv.Radius[s] : 0.0f;
    };
    const int nt = std::min(na, table.Atom_Count);
    for (int i = 0; i < nt; ++i) {
        const int nn = i < static_cast<int>(table.Neighbour_Count.size()) ? table.Neighbour_Count[i] : 0;
        // This tests the neighbours in the table, before the filters on charge and length; the
        // coordination number printed later can be smaller.
        if (nn < 3) continue;
        const auto& ai = bv.Atom[i];
        // A charge of 0 counts as positive, here and for the neighbours.
        const int sign = ai.Charge < 0.0f ? -1 : 1;
        const V3 xc = ai.X;
        const V3 centre = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian("d", xc, cell);
        unit << " Central Atom (Fract. & Cartesian Coord.): " << ai.Label.trimmed() << "     " << f3(xc, 10, 4)
             << "     " << f3(centre, 10, 4) << '\n';
        unit << " Atoms around for which distances are calculated: " << fmt_I(nn, 3) << '\n';
        unit << " Label         Fract. Coord.          Symm. Operator             Traslation                     "
                "Ext. Coord.               Cartesian Coord.           Distance\n";
        std::vector<V3> vertices;
        for (int s = 0; s < nn; ++s) {
            const int k = table.Neighbour_Atom[i][s] - 1;
            if (k < 0 || k >= na) continue;
            const auto& ak = bv.Atom[k];
            if ((ak.Charge < 0.0f ? -1 : 1) == sign) continue;
            const float d = table.Neighbour_Dist[i][s];
            if (d > f * (radius(i) + radius(k))) continue;
            const int op = table.Neighbour_Op[i][s] - 1;
            const V3 t = table.Neighbour_Trans[i][s];
            // With an operator number outside the group, the untransformed position stands in and
            // the operator column stays blank.
            V3 ext = ak.X;
            std::string op_text;
            if (op >= 0 && op < static_cast<int>(group.Ops.size())) {
                ext = TSML_Symmetry::Transform_Point(group.Ops[op], ak.X);
                if (op < static_cast<int>(group.Op_Texts.size())) op_text = group.Op_Texts[op].trimmed();
            }
            // The translation belongs to the transformed position, so it is added after the
            // operator has been applied.
            for (int a = 0; a < 3; ++a) ext[a] += t[a];
            const V3 v = TSML_Crystal_Metrics::Crystal_Vector_to_Cartesian("d", ext, cell);
            vertices.push_back(v);
            std::string line = "   " + ak.Label.trimmed();
            at(line, 10);
            line += f3(ak.X, 8, 4);
            at(line, 38);
            line += op_text;
            at(line, 57);
            line += f3(t, 9, 4);
            at(line, 90);
            line += f3(ext, 8, 4) + "     " + f3(v, 8, 4) + "     " + fmt_F(d, 10, 4);
            unit << line << '\n';
        }
        const int n = static_cast<int>(vertices.size());
        unit << " Coordination number: " << fmt_I(n, 3) << '\n';
        // With no ligand left the loop does not run, so the division by n is not reached.
        V3 bary{0, 0, 0};
        for (const auto& v : vertices)
            for (int a = 0; a < 3; ++a) bary[a] += v[a] / static_cast<float>(n);
        // The view reads the vertices in place, three coordinates to a column; the vector must not
        // grow while it is in use.
        const auto view = Tessera::col_major(vertices.empty() ? nullptr : vertices.front().data(), 3, n);
        // The barycentre of the ligands lies inside their convex hull.
        const float volume = n >= 4 ? TSML_Math3D::Volume_Of_Polyhedron(n, view, bary) : 0.0f;
        unit << " Polyhedron volume: " << fmt_F(volume, 8, 3) << '\n';
        // The error state outlives a call: without the reset, an error from an earlier atom would
        // drop this one too.
        TSML_Math3D::Reset_Math3D_Error();
        V3 c{}, b{};
        TSML_Math3D::Centroid_Of_Points(n, view, c, b);
        if (TSML_Math3D::Err_Math3D.Err_Flag) {
            const std::string line = "=>       " + TSML_Math3D::Err_Math3D.message();
            unit << line << '\n';
            if (screen) *screen << line << '\n';
            // The atom's block ends at the message, and the next central atom is still treated.
            continue;
        }
        // Mean and spread are taken from the centroid, not from the central atom, whose
        // displacement is reported apart as D.
        float r = 0.0f;
        for (const auto& v : vertices) r += dist(c, v);
        r /= static_cast<float>(n);
        float ss = 0.0f;
        for (const auto& v : vertices) ss += (dist(c, v) - r) * (dist(c, v) - r);
        // Sample deviation with n - 1, which a single ligand would turn into a division by zero.
        const float s = n > 1 ? std::sqrt(ss / static_cast<float>(n - 1)) : 0.0f;
        const float D = dist(c, centre);
        const float k = Ideal_Volume_Factor(n);
        // For six ligands at r = 2 the ideal volume is 1.3333 * 8 = 10.667. Without a tabulated
        // factor the measured volume stands in, and the discrepancy comes out as 0.
        const float vi = k > 0.0f ? k * r * r * r : volume;
        std::string rs(20, ' ');
        TSML_Text_Tools::Value_Sigma_Text(r, s, rs);
        const float ratio = r > 0.0f ? 1.0f / r : 0.0f;
        unit << " Centroid   coordinates: " << f3(to_fractional(cell, c), 10, 4) << '\n';
        unit << " Baricenter coordinates: " << f3(to_fractional(cell, b), 10, 4) << '\n';
        unit << " Average distance from Centroid: " << rs.substr(0, rs.find_last_not_of(' ') + 1) << '\n';
        unit << " Distance of the central atom to Centroid: " << fmt_F(D, 10, 3) << '\n';
        unit << " Linear eccentricity: " << fmt_F(D * ratio, 10, 3) << '\n';
        unit << " Linear  asphericity: " << fmt_F(s * ratio, 10, 3) << '\n';
        unit << " Linear   sphericity: " << fmt_F(1.0f - s * ratio, 10, 3) << '\n';
        unit << " Volume of  coordination Polyhedron: " << fmt_F(volume, 10, 3) << '\n';
        unit << " Volume of the idealized Polyhedron: " << fmt_F(vi, 10, 3) << '\n';
        // Both volumes 0 (three ligands): no discrepancy.
        unit << " Volume   discrepancy factor (v%)  : " << fmt_F(vi != 0.0f ? 100.0f * (vi - volume) / vi : 0.0f, 10, 3)
             << '\n';
        // One minus the cube of the relative distance left after the shift D: r = 2 and D = 0.1
        // give 1 - 0.95^3 = 0.143. A zero r yields 0.
        const float e = r > 0.0f ? (r - D) / r : 1.0f;
        unit << " Volume eccentricity: " << fmt_F(1.0f - e * e * e, 10, 3) << '\n';
        // A volume goes as the cube of a length, so a small relative spread counts three times: s
        // = 0.05 at r = 2 gives 0.025 linear and 0.075 here.
        unit << " Volume  asphericity: " << fmt_F(3.0f * s * ratio, 10, 3) << '\n';
        unit << " Volume   sphericity: " << fmt_F(1.0f - 3.0f * s * ratio, 10, 3) << '\n';
        unit << " \n";
    }
}

} // namespace kovalent
