// Distance and angle listing (filling the coordination table) and the plain listing with symmetry.
#include "atoms/distance_listing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "atoms/neighbours.hpp"
#include "distance_lines.hpp"
#include "fixed_line.hpp"
#include "group_operators.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/trigonometry.hpp"
#include "math/units.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Geometry {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Atoms_Detail::Fixed_Line;
using TSML_Geometry_Detail::coords;
using TSML_Geometry_Detail::put;
using TSML_Geometry_Detail::translation_text;
using TSML_Geometry_Detail::Write_Angle_Header;

// Gives the label a fixed width of 5, so that the columns after it stay in place.
std::string short_label(const TSML_Atoms::Atom_Type& a) { return Tessera::fixed(a.Label.str(), 5); }

// Operators N+1..2N two per line, odd numbers on the left (34 columns), even on the right (35); at
// most 12 lines of 80 characters. Longer operator texts are cut at their half.
void Write_Operator_Table(int unit, const TSML_Symmetry::SpaceGroup_Type& group) {
    std::vector<std::string> block(12, std::string(80, ' '));
    const int n = group.Reduced_Op_Count;
    int l = 1;
    // Operator numbers count from 1 and the texts from 0, hence j - 1 below. The second condition
    // ends the loop when there are fewer texts than 2n.
    for (int j = n + 1; j <= 2 * n && j <= static_cast<int>(group.Op_Texts.size()); ++j) {
        // Twelve lines hold 24 operators; further ones are not listed.
        if (l > 12) break;
        const std::string text = " => SYMM(" + fmt_I(j, 2) + "): " + group.Op_Texts[j - 1].trimmed();
        if (j % 2 == 1) {
            block[l - 1].replace(0, 34, Tessera::fixed(text, 34));
        } else {
            block[l - 1].replace(35, 35, Tessera::fixed(text, 35));
            // The line advances after an even number only, since that fills the right half. With n
            // = 4, operators 5 and 6 share the first line, 7 and 8 the second.
            ++l;
        }
    }
    // After an even last operator l already points at the next, still blank line, which is written
    // too: n = 4 gives two lines of operators and one blank. The minimum keeps the index inside
    // the block once all 12 are used.
    for (int i = 0; i < std::min(l, 12); ++i) put(unit, block[i]);
}

} // namespace

// For each atom i, tries the images of every atom k under each operator, stores the accepted ones
// in row i of the table, and then forms angles from pairs of those neighbours. The table is filled
// with or without a listing; the angles are only written, not stored. Running out of slots ends
// the whole call with an error, and the rows finished before that keep their counts.
void Write_Distances_Angles(Coordination_Type& table, float dmax, float dangl, const Cell_Type& cell,
                            const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                            std::optional<int> unit) {
    Reset_Geometry_Error();
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    int cap = 0;
    Allocate_Coordination(table, atoms.N_Atoms, group.Multiplicity, dmax, cap);
    // The allocation above goes by N_Atoms, while the loops below run to natoms, so the table is
    // also checked against that count.
    Coordination_Detail::Ensure_Atoms(table, natoms);
    const bool listing = unit.has_value() && *unit > 0;
    // The 0 is only a filler: each write to lu is reached only when listing is true.
    const int lu = listing ? *unit : 0;
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const int nop = TSML_Atoms_Detail::Operators_To_Use(group, false);
    const std::vector<Vec3> centring = TSML_Geometry_Detail::Centring_Or_Origin(group);
    if (group.Centric_Code == 2 && listing) {
        put(lu, "");
        put(lu, " => Symmetry operators combined with inversion centre:");
        Write_Operator_Table(lu, group);
    }
    // positions runs parallel to the table row of the current atom: entry p is the point stored in
    // slot p. Both must be extended together, or the angles would join wrong points and distances.
    std::vector<Vec3> accepted, positions;
    for (int i = 0; i < natoms; ++i) {
        const std::string li = short_label(atoms.Atoms[i]);
        const Vec3 xo = atoms.Atoms[i].X;
        if (listing)
            TSML_Geometry_Detail::Write_Distance_Header(lu, dmax, li, xo,
                              " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.");
        int count = 0;
        positions.clear();
        bool stopped = false;
        for (int k = 0; k < natoms && !stopped; ++k) {
            // The list starts again for every atom k with the central position, and is then handed
            // on through all operators j without being cleared, so the search for a later operator
            // still has the points of the earlier ones.
            accepted.assign(1, xo);
            const std::string lk = short_label(atoms.Atoms[k]);
            for (int j = 0; j < nop && !stopped; ++j) {
                const Vec3 y = TSML_Symmetry::Transform_Point(group.Ops[j], atoms.Atoms[k].X);
                stopped = !Search_Images(xo, y, box, centring, accepted, [&](const Vec3& z, const Vec3& tn) {
                    const float d = Orth_Length(cell.Cr_Orth_cel, {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
                    // The lower bound drops the atom itself and anything that coincides with it,
                    // which also keeps zero out of the divisions in the angle part.
                    if (d > dmax || d < 0.001f) return Image_Verdict::Rejected;
                    // The count is raised before the test, so an overflow stores nothing: with cap
                    // = 2 the third neighbour makes count 3 and stops, with slots 0 and 1 filled.
                    if (++count > cap) return Image_Verdict::Stop;
                    // The slot counts from 0 but the atom number from 1, which is why the angle
                    // part reads src[p] - 1. The operator is passed as 0 here, so the table does
                    // not tell which one made the image.
                    Coordination_Detail::Store_Slot(table, i, count - 1, k + 1, 0, d, tn);
                    positions.push_back(z);
                    if (listing) {
                        Fixed_Line line;
                        line.add(" ").add(fmt_I(i + 1, 4)).add(fmt_I(k + 1, 4)).add(fmt_I(j + 1, 4));
                        line.add("  (").add(li).add(")-(").add(lk).add("):").add(fmt_F(d, 9, 4)).add("   ");
                        line.add(coords(z, 8, 4)).add("  ").add(translation_text(tn));
                        line.at(85, group.Op_Texts[j].trimmed());
                        put(lu, line.str());
                    }
                    return Image_Verdict::Accepted;
                });
            }
        }
        if (stopped) {
            // The slots already filled for this atom are an incomplete set, so its count is put to
            // 0 to keep them from being read as a full one.
            table.Neighbour_Count[i] = 0;
            Err_Geometry.set(" => Too many distances around atom: " + li);
            return;
        }
        table.Neighbour_Count[i] = count;
        // The negated comparison also skips the angles when dangl is NaN.
        if (!(dangl > 0.001f) || !listing) continue;
        Write_Angle_Header(lu, li, xo);
        const auto& dist = table.Neighbour_Dist[i];
        const auto& src = table.Neighbour_Atom[i];
        for (int p = 0; p < count; ++p) {
            const float r1 = dist[p];
            // The slots are in the order of the search, not sorted by distance, so a neighbour
            // beyond dangl is passed over and the loop goes on.
            if (r1 < 0.001f || r1 > dangl) continue;
            const std::string l1 = short_label(atoms.Atoms[src[p] - 1]);
            // Starting at p + 1 takes each pair once: four neighbours within dangl give six
            // triples.
            for (int q = p + 1; q < count; ++q) {
                const float r2 = dist[q];
                if (r2 < 0.001f || r2 > dangl) continue;
                const std::string l2 = short_label(atoms.Atoms[src[q] - 1]);
                const Vec3& zp = positions[p];
                const Vec3& zq = positions[q];
                const Vec3 dv{zq[0] - zp[0], zq[1] - zp[1], zq[2] - zp[2]};
                const auto& m = cell.Cr_Orth_cel;
                Vec3 v{};
                // The difference of the fractional coordinates goes through the orthogonalising
                // matrix, so s is a squared Cartesian length.
                for (int r = 0; r < 3; ++r) v[r] = m[r][0] * dv[0] + m[r][1] * dv[1] + m[r][2] * dv[2];
                const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
                const float r3 = std::sqrt(s);
                if (r3 < 0.0001f) continue; // two neighbours at one point: no angle at either
                // Law of cosines divided through by r1 r2, for the angle at the central atom. With
                // r1 = r2 = 2 and s = 8 the bracket is 1 + 1 - 2 = 0, so a1 is 90 degrees.
                const float a1 = TSML_Maths::Acos_Deg(((r1 / r2 + r2 / r1) - (s / r1) / r2) * 0.5f);
                // The angle at the second neighbour, opposite r1; in the same example r3 is 2.828,
                // the cosine 0.7071 and a2 45 degrees, which leaves 45 for a3.
                const float a2 = TSML_Maths::Acos_Deg(((r3 / r2 + r2 / r3) - (r1 * r1 / r3) / r2) * 0.5f);
                const float a3 = 180.0f - a1 - a2;
                put(lu, "");
                put(lu, "     Atm-1   Atm-2   Atm-3            d12 =" + fmt_F(r1, 8, 4) + "  d23 =" + fmt_F(r2, 8, 4) +
                            "   d13 =" + fmt_F(r3, 8, 4));
                put(lu, "    (" + l1 + ")-(" + li + ")-(" + l2 + "):" + fmt_F(a1, 8, 3));
                put(lu, "    (" + li + ")-(" + l2 + ")-(" + l1 + "):" + fmt_F(a2, 8, 3));
                put(lu, "    (" + li + ")-(" + l1 + ")-(" + l2 + "):" + fmt_F(a3, 8, 3));
                put(lu, "         (" + l1 + ") :" + coords(zp, 8, 4) + "  (" + l2 + ") :" + coords(zq, 8, 4));
            }
        }
    }
}

// Works on the shared Coord_Table, so each call replaces the neighbours an earlier one left there.
void Write_Distances_Angles(float dmax, float dangl, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                            const TSML_Atoms::Atom_List_Type& atoms, std::optional<int> unit) {
    Write_Distances_Angles(Coord_Table, dmax, dangl, cell, group, atoms, unit);
}

// The same search as above, but it only prints: no table is filled, so there is no capacity to
// exceed. The unit is used as given, without the test for a positive number.
void Write_Distances_Symmetry(int unit, float dmax, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                              const TSML_Atoms::Atom_List_Type& atoms) {
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const int nop = TSML_Atoms_Detail::Operators_To_Use(group, false);
    const std::vector<Vec3> centring = TSML_Geometry_Detail::Centring_Or_Origin(group);
    if (group.Centric_Code == 2) {
        put(unit, " => Symmetry operators combined with inversion centre:");
        Write_Operator_Table(unit, group);
    }
    std::vector<Vec3> accepted;
    for (int i = 0; i < natoms; ++i) {
        const std::string li = short_label(atoms.Atoms[i]);
        const Vec3 xo = atoms.Atoms[i].X;
        TSML_Geometry_Detail::Write_Distance_Header(unit, dmax, li, xo,
                          " Orig. extr. p.equiv.           Distance     tx   ty   tz       x_ext   y_ext   z_ext");
        for (int k = 0; k < natoms; ++k) {
            accepted.assign(1, xo);
            const std::string lk = short_label(atoms.Atoms[k]);
            for (int j = 0; j < nop; ++j) {
                const Vec3 y = TSML_Symmetry::Transform_Point(group.Ops[j], atoms.Atoms[k].X);
                // The result is not looked at, because this visitor never answers Stop.
                Search_Images(xo, y, box, centring, accepted, [&](const Vec3& z, const Vec3& tn) {
                    const float d = Orth_Length(cell.Cr_Orth_cel, {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
                    if (d > dmax || d < 0.001f) return Image_Verdict::Rejected;
                    Fixed_Line line;
                    line.add(" ").add(fmt_I(i + 1, 4)).add(fmt_I(k + 1, 4)).add(fmt_I(j + 1, 4));
                    line.add("   (").add(li).add(")-(").add(lk).add("):").add(fmt_F(d, 10, 4));
                    line.add("  ").add(translation_text(tn));
                    // The fields so far take 44 columns and the translation text 40 more, so
                    // column 66 falls inside the translation field; the coordinates are placed by
                    // position and not appended.
                    line.at(66, coords(z, 8, 4));
                    put(unit, line.str());
                    return Image_Verdict::Accepted;
                });
            }
        }
    }
}

} // namespace TSML_Geometry
