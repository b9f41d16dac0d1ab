// The structure-plot input of a phase (.sch, in the layout of either plotting program) and the
// contribution of a phase to a pattern point by point (.sub).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/checked.hpp"
#include "math/units.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/cycle/pattern_steps.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Cuts as well as pads: the result has exactly n characters, so name_parts may index it without a
// length check, and a label longer than n loses its tail.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Element and number parts of an atom name for the plotting program that reads them apart.
std::pair<std::string, std::string> name_parts(std::string name) {
    // Six characters keep name[1], name[2] and the substr calls below in range even for an empty
    // label.
    name = padded(name, 6);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The second character is tested first, so that "O12" splits into "O" and "12 "; with the
    // tests swapped it would give "O1" and "2 ". "FE2" fails here and is split by the next test
    // into "FE" and "2 ".
    if (digit(name[1])) return {name.substr(0, 1), name.substr(1, 3)};
    if (digit(name[2])) return {name.substr(0, 2), name.substr(2, 2)};
    // Without a digit in the second or third place the number is 1 and whatever follows the first
    // two characters is dropped: "CA" gives "CA" and " 1".
    return {name.substr(0, 2), " 1"};
}

} // namespace

// Jvi chooses the layout: 1 lists atoms, symmetry operators and duplication lines, 2 names the
// space group and gives fixed drawing settings before the atoms. With other values nothing is
// opened or written.
void Write_Sch_File(Engine_State& st, int ph) {
    const auto& Ph = st.Ph;
    const int jvi = Ph.Jvi(ph);
    if (jvi != 1 && jvi != 2) {
        Tessera::close_unit(Run_Unit::Schakal);
        return;
    }
    Open_Run_File_Or_Stop(st, 15, 1, ph);
    const int u = Run_Unit::Schakal;
    const auto& g = Ph.Phase_SpaceGroup(ph);
    const auto lattice = Lattice_Of(g);
    // The title character of the second layout is the phase's own lattice letter.
    const std::string letter(1, lattice ? lattice->Letter : 'P');
    const std::string name(Ph.Phase_Name(ph).view()), spg(Ph.Phase_SpG(ph).view());
    const int offset = Atom_Offset(st.Ph, ph), nat = Ph.Nat(ph);
    // The cell as refined (the first pattern's).
    const auto cell_line = [&] {
        const auto& c = st.PP.Phase_Cell;
        Put_Lines(u, "(A,6F10.4)", {"CELL ", c(ph, 1, 1), c(ph, 2, 1), c(ph, 3, 1), c(ph, 4, 1), c(ph, 5, 1), c(ph, 6, 1)});
    };
    // j counts the atoms of this phase from 1; offset + j is the row in the shared atom table, for
    // the labels as well as the coordinates.
    auto xyz = [&](int j, int c) { return st.At.Atom_Par(offset + j, c); };
    if (jvi == 1) {
        Put_Lines(u, "(A,A70)", {"TITL ", name});
        Put_Lines(u, "(A,A20)", {"Remark: ", spg});
        cell_line();
        for (int j = 1; j <= nat; ++j)
            Put_Lines(u, "(A,1X,A,1X,3F10.5)",
                      {"ATOM", padded(std::string(st.At.Atom_Label(offset + j).view()), 6), xyz(j, Atom::X),
                       xyz(j, Atom::Y), xyz(j, Atom::Z)});
        // Only the reduced operators are listed; inversion and lattice centring follow as DUPL
        // lines. The second bound keeps the loop inside Ops when the stored list is shorter than
        // the count.
        const int nop = std::min(g.Reduced_Op_Count, int(g.Ops.size()));
        for (int k = 0; k < nop; ++k) {
            const auto& op = g.Ops[std::size_t(k)];
            // The format takes one text and three groups of a translation and three rotation
            // integers, so v must hold 1 + 3 * 4 = 13 values, in row order.
            std::vector<Tessera::Format_Value> v{std::string("SYMM ")};
            for (int i = 0; i < 3; ++i) {
                v.emplace_back(op.Translation[std::size_t(i)]);
                for (int c = 0; c < 3; ++c) v.emplace_back(op.Rotation[std::size_t(i)][std::size_t(c)]);
            }
            Put_Lines(u, "(A,3(F12.6,3I4))", std::span<const Tessera::Format_Value>(v.data(), v.size()));
        }
        // 1-X,1-Y,1-Z is the inversion through the origin moved by one whole cell along each axis,
        // which keeps the duplicated atoms near the drawn cell.
        if (Ph.Cen(ph) == 2) Put_Line(u, "DUPL  1-X,1-Y,1-Z");
        const char L = lattice ? lattice->Letter : 'P';
        const char* A = "X, 1/2+Y, 1/2+Z    ";
        const char* B = "1/2+X, Y, 1/2+Z    ";
        const char* C = "1/2+X, 1/2+Y, Z    ";
        const char* I = "1/2+X, 1/2+Y, 1/2+Z";
        // One line for each centring vector besides the identity: F needs the three face vectors,
        // R the two of the obverse hexagonal setting. P, which also stands in when no lattice is
        // found, adds none.
        switch (L) {
        case 'A': Put_Line(u, std::string("DUPL ") + A); break;
        case 'B': Put_Line(u, std::string("DUPL ") + B); break;
        case 'C': Put_Line(u, std::string("DUPL ") + C); break;
        case 'I': Put_Line(u, std::string("DUPL ") + I); break;
        case 'R':
            Put_Line(u, "DUPL 1/3+X, 2/3+Y, 2/3+Z");
            Put_Line(u, "DUPL 2/3+X, 1/3+Y, 1/3+Z");
            break;
        case 'F':
            for (const char* t : {A, B, C}) Put_Line(u, std::string("DUPL ") + t);
            break;
        default: break;
        }
        Put_Line(u, "BOX    0.05  0.05  0.05");
        Put_Line(u, "ADD");
        Put_Line(u, "END");
    } else {
        // The 5 characters of the keyword, the 70 of the name field and 3 blanks put the lattice
        // letter in column 79, however long the phase name is.
        Put_Lines(u, "(A,A70,3X,A)", {"TITL ", name, letter});
        cell_line();
        Put_Lines(u, "(A,A20)", {"SPGR ", spg});
        // These settings are the same for each phase, and the text after BZRR asks the user to
        // complete that line. END comes before the atoms in this layout, whereas the first one
        // ends with it.
        for (const char* t : {"FORM 4", "VIEW 1 0 0", "XYZR  -0.2 1.2 -0.2 1.2 -0.20 1.20", "OCTA 90 10 2.1 0.1",
                              "TETR 109 10 1.7 0.36", "SHAD -1 ", "BZRR 3.25 !Put here the correct information",
                              "PARA 1 1 1 1 1 1 1 3.3", "END"})
            Put_Line(u, t);
        for (int j = 1; j <= nat; ++j) {
            const auto [element, number] = name_parts(std::string(st.At.Atom_Label(offset + j).view()));
            Put_Lines(u, "(A,1X,A,3F10.5)",
                      {element, number, xyz(j, Atom::X), xyz(j, Atom::Y), xyz(j, Atom::Z)});
        }
    }
    Tessera::close_unit(u);
}

// Sums scale * intensity * correction * F^2 * profile into c, one value per point, then writes c
// in a form that depends on the step and the kind of pattern. flag selects the magnetic part of
// F^2 instead of the whole.
void Write_Phase_Contributions(Engine_State& st, int p, int ph, bool flag) {
    const auto& P = st.Pat;
    auto& D = st.Dyn;
    Write_Message_Ints(st.Msg, " Contribution to Yi for phase: ", std::span<const int>(&ph, 1));
    Open_Run_File_Or_Stop(st, 19, p, ph);
    const int u = Run_Unit::Subcell;
    const std::string name = padded(std::string(st.Ph.Phase_Name(ph).view()), 30);
    const float zero = Pattern_Zero(P, p);
    const bool equal = P.Const_Step(p) == 1;
    // With a constant step the header carries start, step and end, corrected for the zero shift,
    // and the values follow without positions. Otherwise the header only names the phase.
    if (equal)
        Put_Lines(u, "(F10.4,F10.6,F10.4,A,I3,1X,A30)",
                  {P.THMIN(p) - zero, P.STEP(p), P.THMAX(p) - zero, "   ! Phase No: ", ph, name});
    else
        Put_Lines(u, "(A,I3,1X,A30)", {"! Phase No: ", ph, name});

    // The contribution at each point, from the reflections of the phase in the point's range.
    const int N = std::min(P.NPTS(p), D.TXV.extent(1));
    const int MR = st.Dims.MaxREFLX;
    // Points count from 1, so element 0 stays unused; the max keeps the size valid if N is
    // negative.
    std::vector<float> c(std::size_t(std::max(N, 0)) + 1, 0.0f);
    // KR packs the reflection range of a point as first + MR * last: with MR = 1000, 12005 means
    // reflections 5 to 12. The value MR itself marks a point without reflections and must be
    // caught first, as it would decode to 0 and 1.
    auto range = [&](int i, int& first, int& last) {
        const int kr = D.KR(i, p);
        first = last = 0;
        if (kr == MR) return;
        first = kr % MR;
        last = (kr / MR) % MR;
    };
    const float scale = st.PP.Prof_Par(ph, Prof::Scale, p);
    int nref = 0;
    // The reflections of the phases share one list per pattern, so the bound is the sum over
    // phases and the loops below pick out phase ph by its code.
    for (int q = 1; q <= st.Ctl.NPHASE; ++q) nref += st.PP.Phase_Nref(q, p);
    nref = std::min(nref, D.REFS.extent(1));
    // F^2 of reflection l: the whole, or the magnetic part the cycle keeps in the rows of BK above the
    // pattern's points (none when the points reach there).
    const int mag_row0 = st.Dims.MaxPOINT - MR;
    auto f2 = [&](int l) {
        if (!flag) return D.FF(l, p);
        const int row = mag_row0 + l;
        // With MaxPOINT = 10000 and MR = 1000, reflection 5 is kept in row 9005. If NPTS reaches
        // that row it holds background of a point, so the magnetic part is taken as 0.
        return row > P.NPTS(p) && row >= 1 && row <= D.BK.extent(1) ? D.BK(row, p) : 0.0f;
    };
    if (P.Uni(p) == 0 && N > 0) {
        Profile_Work w;
        w.size(st.Dims.NPHT, st.Dims.NPATT);
        w.Num_Profile.load(st.Rec);
        for (int l = 1; l <= nref; ++l) {
            if (Unpack_Reflection_Code(D.IREFS(l, p)).phase != ph) continue;
            const float K = scale * D.REFS(l, Refs::Intensity, p) * D.CORR(l, p) * f2(l);
            Reflection_Point_Profile(st, p, ph, l, w, [&](int i, float omega) {
                // The profile may be offered at points whose KR range leaves reflection l out;
                // those are skipped, so a point sums only over its own range, as in the branch
                // below.
                int first, last;
                range(i, first, last);
                if (first == 0 || last == 0 || last < first || l < first || l > last) return;
                c[std::size_t(i)] += K * omega;
            });
        }
    } else if (P.Uni(p) == 1 || P.Uni(p) == 2) {
        // Each point over the reflections of its range, with the peak the kind's point step forms.
        const bool tof = P.Uni(p) == 1;
        for (int i = 1; i <= N; ++i) {
            int first, last;
            range(i, first, last);
            if (first == 0 || last == 0 || last < first) continue;
            const float x = D.TXV(i, p);
            for (int l = first; l <= std::min(last, nref); ++l) {
                if (Unpack_Reflection_Code(D.IREFS(l, p)).phase != ph) continue;
                const float omega = tof ? Tof_Point_Profile(st, p, l, ph, x) : Ed_Point_Profile(st, p, l, ph, x);
                c[std::size_t(i)] += f2(l) * D.CORR(l, p) * (scale * D.REFS(l, Refs::Intensity, p) * omega);
            }
        }
    }
    // Above 2, Ipr puts the contribution on top of the background; otherwise the file holds the
    // phase alone.
    if (P.Ipr(p) > 2)
        for (int i = 1; i <= N; ++i) c[std::size_t(i)] += Background_Point(st, i, p);

    if (equal) {
        std::vector<Tessera::Format_Value> v;
        // The contributions as they are (seven significant digits), where whole counts lost a normalised pattern.
        for (int i = 1; i <= N; ++i) v.emplace_back(c[std::size_t(i)]);
        if (!v.empty()) Put_Lines(u, "(8ES15.6)", std::span<const Tessera::Format_Value>(v.data(), v.size()));
    } else if (P.Uni(p) == 0) {
        const float sycos = P.Glb_Par(Glb::SyCos, p), sysin = P.Glb_Par(Glb::SySin, p);
        for (int i = 1; i <= N; ++i) {
            const float x = D.TXV(i, p);
            const float r = x / 57.29578f;
            // x is in degrees of 2theta, so the cosine term uses theta unless GEOM_FLAG asks for
            // 2theta. At x = 60 with zero 0.02, SyCos 0.1 and SySin 0, the shift is 0.02 + 0.1 *
            // 0.8660 = 0.1066 and 59.8934 is written; with GEOM_FLAG it is 0.07.
            const float cs = P.GEOM_FLAG(p) ? std::cos(r) : std::cos(0.5f * r);
            Put_Lines(u, "(F14.6,ES14.6)", {x - (zero + sysin * std::sin(r) + sycos * cs), c[std::size_t(i)]});
        }
    } else if (P.Uni(p) == 1) {
        for (int i = 1; i <= N; ++i) Put_Lines(u, "(F14.6,ES14.6)", {D.TXV(i, p) - zero, c[std::size_t(i)]});
    }
    Tessera::close_unit(u);
}

} // namespace refine
