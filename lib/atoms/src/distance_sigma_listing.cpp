// Distance and angle listing with uncertainties, and the steps of the restraints and CIF outputs.
#include "atoms/distance_sigma_listing.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "atoms/geometry_points.hpp"
#include "atoms/neighbours.hpp"
#include "atoms/restraints_cif.hpp"
#include "cell/orth_derivatives.hpp"
#include "distance_lines.hpp"
#include "fixed_line.hpp"
#include "group_operators.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/number_scanning.hpp"
#include "math/units.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Geometry {

namespace {

using Tessera::fixed;
using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Atoms_Detail::Fixed_Line;

using TSML_Geometry_Detail::coords;
using TSML_Geometry_Detail::put;
using TSML_Geometry_Detail::translation_text;
using TSML_Geometry_Detail::Write_Angle_Header;
using TSML_Geometry_Detail::value_sigma;

using TSML_Crystal_Metrics::Cell_Type;

struct Neighbour_Entry {
    Vec3 z, tn;
    int atom = 0, op = 0;
};

// A point of a distance or angle: atom's image z = R x + t under operator op.
struct Site {
    int atom;
    int op; // -1: the atom itself
};

// First-order variance of a distance or angle from its gradient: the coordinate gradients are taken
// back through each image's rotation and gathered by atom, so that an atom and its images, or two
// images of one atom, move together; then the covariance of the coordinates and of the cell.
class Propagation {
  public:
    // The covariances are copied, not referred to: the table keeps them for the sums read after the listing.
    Propagation(const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                const Restraints_Options& o)
        : group_(group) {
        if (o.coordinate_covariance) {
            coordinates_ = o.coordinate_covariance;
        } else {
            std::vector<Vec3> su;
            for (const auto& a : atoms.Atoms) su.push_back(a.X_Sigma);
            coordinates_ = [su = std::move(su)](int a, int i, int b, int j) {
                return a == b && i == j ? std::pow(double(su[std::size_t(a)][i]), 2) : 0.0;
            };
        }
        if (o.cell_covariance) cc_ = *o.cell_covariance;
        else
            for (int k = 0; k < 6; ++k)
                cc_[k][k] = std::pow(double(k < 3 ? cell.Lengths_Sigma[k] : cell.Angles_Sigma[k - 3]), 2);
    }

    using Gathered = TSML_Geometry::Gathered_Gradient;

    Gathered gather(const Geometry_Gradient& g, std::initializer_list<Site> sites) const {
        std::array<TSML_Geometry::Geometry_End, 3> ends{};
        std::size_t n = 0;
        for (const Site& site : sites)
            if (n < ends.size())
                ends[n++] = {site.atom, site.op < 0 ? nullptr : &group_.Ops[std::size_t(site.op)].Rotation};
        return TSML_Geometry::Gather_Gradient(g, std::span(ends.data(), n));
    }

    // The first-order covariance of two gathered gradients; size gets the sum of the terms' magnitudes.
    double covariance(const Gathered& p, const Gathered& q, double& size) const {
        return TSML_Geometry::Geometry_Covariance(p, q, coordinates_, cc_, size);
    }

    // A value the symmetry fixes leaves only the rounding of its cancelling terms, which is no uncertainty.
    float sigma(const Gathered& p) const {
        double size = 0.0;
        const double v = covariance(p, p, size);
        if (v <= 1.0e-9 * size) return 0.0f;
        return float(std::sqrt(v));
    }
    float sigma(const Geometry_Gradient& g, std::initializer_list<Site> sites) const { return sigma(gather(g, sites)); }

    // The covariance of two distances as the table gives it, held in single precision like the
    // distances; the rounding of cancelling terms is no covariance, as for the su.
    std::function<double(const Gathered&, const Gathered&)> distance_covariance() const {
        return [coordinates = coordinates_, cc = cc_](const Gathered& p, const Gathered& q) {
            double size = 0.0;
            const double v = TSML_Geometry::Geometry_Covariance(p, q, coordinates, cc, size);
            return double(std::fabs(v) <= 1.0e-9 * size ? 0.0f : float(v));
        };
    }

  private:
    const TSML_Symmetry::SpaceGroup_Type& group_;
    std::function<double(int, int, int, int)> coordinates_;
    std::array<std::array<double, 6>, 6> cc_{};
};

} // namespace

void Write_Distances_Restraints(Coordination_Type& table, float dmax, float dangl, const Cell_Type& cell,
                                const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                                const Restraints_Options& options) {
    Reset_Geometry_Error();
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    int cap = 0;
    Allocate_Coordination(table, atoms.N_Atoms, group.Multiplicity, dmax, cap);
    Coordination_Detail::Ensure_Atoms(table, natoms);
    // The table must follow the frame of Cr_Orth_cel, or every cell term is wrong in oblique cells.
    TSML_Crystal_Metrics::Deriv_Orth_Type deriv{};
    TSML_Crystal_Metrics::Orth_Matrix_Derivatives(cell, deriv, std::string(1, cell.Frame));
    const float rdmax = options.rdmax.value_or(dmax);
    const float ramin = options.ramin.value_or(45.0f);
    Restraints_File_State rs;
    if (options.restraints_unit) Restraints_Setup(rs, *options.restraints_unit, options.restraints_file, group);
    Cif_Geometry_State cs;
    if (options.cif_unit || options.cif_bond_rows)
        Cif_Geometry_Setup(cs, options.cif_unit.value_or(0), group, options.cif_block);
    const bool listing = options.listing_unit && *options.listing_unit > 0;
    const int lu = listing ? *options.listing_unit : 0;
    // the images binned once: each atom meets only those of the adjacent cells, so the listing grows
    // with the number of atoms, not with its square
    const Image_Search search(dmax, cell, group, atoms);
    const Propagation prop(cell, group, atoms, options);

    std::vector<Neighbour_Entry> entries;
    table.Neighbour_Dist_Gradient.assign(options.distance_covariance ? std::size_t(natoms) : 0, {});
    if (options.distance_covariance) table.Neighbour_Dist_Covariance = prop.distance_covariance();
    for (int i = 0; i < natoms; ++i) {
        const auto& ai = atoms.Atoms[i];
        const Vec3 xo = ai.X;
        const std::string mi = Display_Name(ai.Label.str());
        if (listing)
            TSML_Geometry_Detail::Write_Distance_Header(
                lu, dmax, mi, xo, " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.");
        int count = 0;
        entries.clear();
        const bool stopped = !search.For_Atom(i, [&](int k, int j, const Vec3& z, const Vec3& tn) {
            const auto& ak = atoms.Atoms[k];
            const Geometry_Gradient gd = Distance_Gradient(cell, deriv, xo, z);
            const float d = float(gd.value);
            if (d > dmax || d < 0.001f) return Image_Verdict::Rejected;
            const auto gathered = prop.gather(gd, {{i, -1}, {k, j}});
            const float sd = prop.sigma(gathered);
            if (++count > cap) return Image_Verdict::Stop;
            if (options.distance_covariance) table.Neighbour_Dist_Gradient[std::size_t(i)].push_back(gathered);
            Coordination_Detail::Store_Slot(table, i, count - 1, k + 1, j + 1, d, tn);
            table.Neighbour_Dist_Sigma[i][count - 1] = sd;
            entries.push_back({z, tn, k, j});
            if (listing) {
                Fixed_Line line;
                line.add(" ").add(fmt_I(i + 1, 4)).add(fmt_I(k + 1, 4)).add(fmt_I(j + 1, 4));
                line.add("  (").add(mi).add(")-(").add(Display_Name(ak.Label.str())).add("):").add(value_sigma(d, sd, 12));
                line.add(coords(z, 8, 4)).add("  ").add(translation_text(tn));
                line.at(85, group.Op_Texts[j].trimmed());
                put(lu, line.str());
            }
            if (d <= rdmax) Restraints_Distance(rs, atoms, group, i, k, j + 1, tn, d, sd);
            Cif_Bond(cs, atoms, i, k, j + 1, tn, d, sd);
            return Image_Verdict::Accepted;
        });
        if (stopped) {
            table.Neighbour_Count[i] = 0;
            Err_Geometry.set(" => Too many distances around atom: " + mi);
            // The file is closed without its closing sections; the CIF unit is the caller's.
            if (rs.open) Tessera::close_unit(rs.unit);
            return;
        }
        table.Neighbour_Count[i] = count;
        if (!(dangl > 0.001f)) continue;
        Restraints_Angle_Header(rs, atoms, i);
        if (listing) Write_Angle_Header(lu, mi, xo);
        const auto& dist = table.Neighbour_Dist[i];
        const auto& dsig = table.Neighbour_Dist_Sigma[i];
        const auto& src = table.Neighbour_Atom[i];
        const auto& opn = table.Neighbour_Op[i];
        for (int p = 0; p < count; ++p) {
            const float r1 = dist[p], s1 = dsig[p];
            if (r1 < 0.001f || r1 > dangl) continue;
            for (int q = p + 1; q < count; ++q) {
                const float r2 = dist[q], s2 = dsig[q];
                if (r2 < 0.001f || r2 > dangl) continue;
                const Neighbour_Entry &ep = entries[p], &eq = entries[q];
                const Site so_{i, -1}, sp{ep.atom, ep.op}, sq{eq.atom, eq.op};
                const Geometry_Gradient g3 = Distance_Gradient(cell, deriv, eq.z, ep.z);
                const float r3 = float(g3.value);
                if (r3 < 0.0001f) continue;
                const float s3 = prop.sigma(g3, {sq, sp});
                Angle_Triple t;
                t.i = i;
                t.atom_p = src[p] - 1;
                t.atom_q = src[q] - 1;
                t.op_p = opn[p];
                t.op_q = opn[q];
                t.tn_p = entries[p].tn;
                t.tn_q = entries[q].tn;
                t.m_i = mi;
                t.m_1 = Display_Name(atoms.Atoms[t.atom_p].Label.str());
                t.m_2 = Display_Name(atoms.Atoms[t.atom_q].Label.str());
                // The angles from the double-precision vectors: from the float distances a straight angle
                // came out 179.972.
                const Geometry_Gradient g_1 = Angle_Gradient(cell, deriv, ep.z, xo, eq.z);
                const Geometry_Gradient g_2 = Angle_Gradient(cell, deriv, xo, eq.z, ep.z);
                const Geometry_Gradient g_3 = Angle_Gradient(cell, deriv, xo, ep.z, eq.z);
                t.a1 = float(g_1.value);
                t.a2 = float(g_2.value);
                t.a3 = float(g_3.value);
                t.s1 = prop.sigma(g_1, {sp, so_, sq});
                t.s2 = prop.sigma(g_2, {so_, sq, sp});
                t.s3 = prop.sigma(g_3, {so_, sp, sq});
                if (listing) {
                    put(lu, "");
                    put(lu, "     Atm-1   Atm-2   Atm-3            d12 =" + value_sigma(r1, s1, 15) +
                                "  d23 =" + value_sigma(r2, s2, 14) + "   d13 =" + value_sigma(r3, s3, 13));
                    put(lu, "    (" + t.m_1 + ")-(" + mi + ")-(" + t.m_2 + "):" + value_sigma(t.a1, t.s1, 12));
                    put(lu, "    (" + mi + ")-(" + t.m_2 + ")-(" + t.m_1 + "):" + value_sigma(t.a2, t.s2, 12));
                    put(lu, "    (" + mi + ")-(" + t.m_1 + ")-(" + t.m_2 + "):" + value_sigma(t.a3, t.s3, 12));
                    put(lu, "         (" + t.m_1 + ") :" + coords(entries[p].z, 9, 5) + "  (" + t.m_2 + ") :" +
                                coords(entries[q].z, 9, 5));
                }
                Restraints_Angle(rs, atoms, group, t, ramin);
                Cif_Angle(cs, atoms, t);
            }
        }
    }
    Restraints_Close(rs);
    if (options.cif_bond_rows) *options.cif_bond_rows = cs.bonds;
    Cif_Geometry_Close(cs);
}

void Write_Distances_Restraints(float dmax, float dangl, const Cell_Type& cell,
                                const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                                const Restraints_Options& options) {
    Write_Distances_Restraints(Coord_Table, dmax, dangl, cell, group, atoms, options);
}

} // namespace TSML_Geometry
