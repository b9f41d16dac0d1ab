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
#include "math/trigonometry.hpp"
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

float degrees_of(float x) { return float(double(x) * TSML_Maths::Rad_To_Deg); }

struct Neighbour_Entry {
    Vec3 z, sigma, tn;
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
    if (options.cif_unit) Cif_Geometry_Setup(cs, *options.cif_unit, group);
    const bool listing = options.listing_unit && *options.listing_unit > 0;
    const int lu = listing ? *options.listing_unit : 0;
    // the images binned once: each atom meets only those of the adjacent cells, so the listing grows
    // with the number of atoms, not with its square
    const Image_Search search(dmax, cell, group, atoms);

    std::vector<Neighbour_Entry> entries;
    for (int i = 0; i < natoms; ++i) {
        const auto& ai = atoms.Atoms[i];
        const Vec3 xo = ai.X, so = ai.X_Sigma;
        const std::string mi = Display_Name(ai.Label.str());
        if (listing)
            TSML_Geometry_Detail::Write_Distance_Header(
                lu, dmax, mi, xo, " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.");
        int count = 0;
        entries.clear();
        const bool stopped = !search.For_Atom(i, [&](int k, int j, const Vec3& z, const Vec3& tn) {
            const auto& ak = atoms.Atoms[k];
            float d = 0.0f, sd = 0.0f;
            Distance_Sigma(cell, deriv, xo, z, so, ak.X_Sigma, d, sd);
            if (d > dmax || d < 0.001f) return Image_Verdict::Rejected;
            if (++count > cap) return Image_Verdict::Stop;
            Coordination_Detail::Store_Slot(table, i, count - 1, k + 1, j + 1, d, tn);
            table.Neighbour_Dist_Sigma[i][count - 1] = sd;
            entries.push_back({z, ak.X_Sigma, tn});
            if (listing) {
                Fixed_Line line;
                line.add(" ").add(fmt_I(i + 1, 4)).add(fmt_I(k + 1, 4)).add(fmt_I(j + 1, 4));
                line.add("  (").add(mi).add(")-(").add(Display_Name(ak.Label.str())).add("):").add(fixed(value_sigma(d, sd), 12));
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
                float r3 = 0.0f, s3 = 0.0f;
                Distance_Sigma(cell, deriv, entries[q].z, entries[p].z, entries[q].sigma, entries[p].sigma, r3, s3);
                if (r3 < 0.0001f) continue;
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
                t.a1 = TSML_Maths::Acos_Deg(((r1 / r2 + r2 / r1) - (r3 * r3 / r1) / r2) * 0.5f);
                t.a2 = TSML_Maths::Acos_Deg(((r3 / r2 + r2 / r3) - (r1 * r1 / r3) / r2) * 0.5f);
                t.a3 = 180.0f - t.a1 - t.a2;
                auto sq = [](float x) { return x * x; };
                t.s1 = degrees_of(std::sqrt(sq(s3 * r3 / r1 / r2) + sq(s1 / r1) + sq(s2 / r2)));
                t.s2 = degrees_of(std::sqrt(sq(s1 * r1 / r2 / r3) + sq(s3 / r3) + sq(s2 / r2)));
                t.s3 = degrees_of(std::sqrt(sq(r2 * s2 / r1 / r3) + sq(s1 / r1) + sq(s3 / r3)));
                if (listing) {
                    put(lu, "");
                    put(lu, "     Atm-1   Atm-2   Atm-3           " + fixed(" d12 =" + value_sigma(r1, s1), 21) +
                                fixed("  d23 =" + value_sigma(r2, s2), 21) + fixed("   d13 =" + value_sigma(r3, s3), 21));
                    put(lu, "    (" + t.m_1 + ")-(" + mi + ")-(" + t.m_2 + "):" + fixed(value_sigma(t.a1, t.s1), 12));
                    put(lu, "    (" + mi + ")-(" + t.m_2 + ")-(" + t.m_1 + "):" + fixed(value_sigma(t.a2, t.s2), 12));
                    put(lu, "    (" + mi + ")-(" + t.m_1 + ")-(" + t.m_2 + "):" + fixed(value_sigma(t.a3, t.s3), 12));
                    put(lu, "         (" + t.m_1 + ") :" + coords(entries[p].z, 9, 5) + "  (" + t.m_2 + ") :" +
                                coords(entries[q].z, 9, 5));
                }
                Restraints_Angle(rs, atoms, group, t, ramin);
                Cif_Angle(cs, atoms, t);
            }
        }
    }
    Restraints_Close(rs);
    Cif_Geometry_Close(cs);
}

void Write_Distances_Restraints(float dmax, float dangl, const Cell_Type& cell,
                                const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                                const Restraints_Options& options) {
    Write_Distances_Restraints(Coord_Table, dmax, dangl, cell, group, atoms, options);
}

} // namespace TSML_Geometry
