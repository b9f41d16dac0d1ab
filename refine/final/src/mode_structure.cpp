// The final structure of a symmetry-mode phase: the reference positions plus every mode's amplitude
// times its polarisation vectors, with deviations from the refined amplitudes, listed in the .out and
// .sum files and written as the phase's TSL file (whose lines the distance run of the phase then reads).
// The phase's atoms take the final positions, so every later output shows them.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/units.hpp"
#include "refine/codes/item_covariance.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

void out(int unit, const std::string& s) { Tessera::write_record(unit, s); }

// Strips trailing blanks only. Leading ones stay, so the Title text built below keeps the blank it
// starts with.
std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

} // namespace

// Each atom is handled in one pass: its old position is read, the new one and its sigma are
// computed and printed, and the new one is then stored in st.At. T gathers the TSL lines meanwhile
// and is kept in st.Run and written to the file at the end. Atoms are the rows offset + 1 to
// offset + nat. A second call for the same phase would start from the moved positions, so its
// deviations would be measured from those.
void Write_Mode_Structures(Engine_State& st, int ph, int nat) {
    const auto& Ph = st.Ph;
    const int L = Run_Unit::Listing, S = Run_Unit::Summary;
    const std::string rule = "   =======================================================================";
    const std::string head = "   === FINAL ATOMS POSITIONS CALCULATED FROM SYMMETRY MODES FOR PHASE: " + Tessera::fmt_I(ph, 3);
    out(L, "");
    out(L, rule);
    out(L, head);
    out(L, "   ===    Preceded by the structures corresponding to single modes     ===");
    out(L, rule);
    out(L, "");
    out(S, "");
    out(S, rule);
    out(S, head);
    out(S, rule);
    out(S, "");

    std::vector<std::string> T;
    T.push_back("!");
    T.push_back("Title " + trim(" TSL-file generated from Corvalin for phase: " + Ph.Phase_Name(ph).text));
    const auto& cell = Ph.Phase_Metrics(ph);
    std::string c = "CELL";
    for (int i = 0; i < 3; ++i) c += " " + Tsl_Value_Sigma(cell.Lengths[std::size_t(i)], cell.Lengths_Sigma[std::size_t(i)]);
    for (int i = 0; i < 3; ++i) c += " " + Tsl_Value_Sigma(cell.Angles[std::size_t(i)], cell.Angles_Sigma[std::size_t(i)]);
    T.push_back(c);
    T.push_back("!");
    // A phase with Jbt -6 lists its operators one by one instead of naming a space group. The loop
    // ends at the smaller of the multiplicity and the number of stored texts, so it cannot index
    // past op_texts.
    if (Ph.Jbt(ph) == -6) {
        const auto& m = Ph.Msg_Phase(ph);
        T.push_back("! Symmetry operators of the Shubnikov Group " + trim(m.bns_symbol.text));
        for (int k = 0; k < std::min<int>(m.multiplicity, int(m.op_texts.size())); ++k)
            T.push_back("SYMM  " + trim(m.op_texts[std::size_t(k)].text));
    } else {
        T.push_back("SpGR  " + trim(Ph.Phase_SpG(ph).text));
    }
    T.push_back("!");

    out(L, "");
    out(L, " => Final Complete Structure with contribution of all modes ");
    out(L, "                           X             Y             Z           Biso           Occ             dx        "
           "dy        dz       Dist(A)");
    out(S, "");
    out(S, "                           X             Y             Z           Biso           Occ     ");
    T.push_back("!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");

    const int offset = Atom_Offset(Ph, ph);
    const bool bvs = trim(Ph.BV_Calc(ph).text) == "BVS";
    const auto& G = cell.GD;
    for (int j = 1; j <= nat; ++j) {
        const int a = offset + j;
        // x = x0 + sum_m A_m d_m, its su through the amplitudes' full covariance (two modes that move
        // one atom are correlated by the data).
        double P[3], r[3], s2[3];
        // r has to be read here, before the end of this atom's pass overwrites Atom_Par with P.
        // Mode_Coordinate_Terms hands back the new coordinate through P[k] and, as its result, the
        // terms from which the sigma is propagated.
        for (int k = 0; k < 3; ++k) {
            r[k] = st.At.Atom_Par(a, Atom::X + k);
            const double s = Tessera::First_Order_Sigma(Mode_Coordinate_Terms(st, ph, a, k, &P[k]), Parameter_Covariances(st));
            s2[k] = s * s;
        }
        const std::string species = bvs ? Tsl_Ion_Name(st, ph, st.At.Atom_Typ(a).text) : trim(st.At.Atom_Typ(a).text);
        std::string line = "Atom ";
        Tsl_Place(line, 6, trim(st.At.Atom_Label(a).text));
        Tsl_Place(line, 13, species);
        const std::size_t cols[] = {19, 33, 47};
        for (int k = 0; k < 3; ++k) Tsl_Place(line, cols[k], Tsl_Value_Sigma(float(P[k]), float(std::sqrt(s2[k]))));
        Tsl_Place(line, 61, Tsl_Value_Sigma(st.At.Atom_Par(a, Atom::Biso), Tsl_Atom_Sigma(st, a, 4)));
        Tsl_Place(line, 75, Tsl_Value_Sigma(st.At.Atom_Par(a, Atom::Occ), Tsl_Atom_Sigma(st, a, 5)));
        line = trim(line);
        // The line is stored and sent to the summary in this form. The deviations are placed on it
        // afterwards, so they reach the listing but not the TSL file.
        T.push_back(line);
        out(S, "     " + line);
        const double d[3] = {P[0] - r[0], P[1] - r[1], P[2] - r[2]};
        // The squared shift is the quadratic form d.G.d, which includes the cross terms of oblique
        // axes. With orthogonal axes of 5 A and d = (0.01, 0, 0) it is 25 * 0.0001 = 0.0025,
        // printed as a distance of 0.05.
        double D2 = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) D2 += d[i] * G[std::size_t(i)][std::size_t(k)] * d[k];
        // Rounding can leave D2 slightly below zero for a tiny shift, and the square root would
        // then print as not-a-number, hence the floor at 0.
        Tsl_Place(line, 88, Tessera::fmt_F(float(d[0]), 10, 5) + Tessera::fmt_F(float(d[1]), 10, 5) +
                                Tessera::fmt_F(float(d[2]), 10, 5) + Tessera::fmt_F(float(std::sqrt(std::max(D2, 0.0))), 12, 5));
        out(L, "     " + trim(line));
        for (int k = 0; k < 3; ++k) st.At.Atom_Par(a, Atom::X + k) = float(P[k]);
    }
    T.push_back("!");
    out(S, "");
    out(L, "");
    T.push_back("!   Kovalent instructions ");
    if (Ph.Jdi(ph) != 4) {
        T.push_back("DISTANCE ");
        T.push_back("RESTRAINTS ");
    }
    T.push_back(Tessera::format("(A,2F8.4)", {"DMAX ", Ph.Max_dst_Dist(ph), Ph.Max_dst_Ang(ph)}));
    T.push_back(Tessera::format("(A,F8.4)", {"TOL  ", Ph.BV_Tolerance(ph)}));

    // The phase's distances read these lines: the file goes in place only at the end of the run.
    auto& kept = st.Run.Mode_Tsl_Lines;
    // Phases may arrive in any order: the list grows to reach entry ph - 1 and does not shrink, so
    // lines kept for other phases survive.
    if (kept.size() < std::size_t(ph)) kept.resize(std::size_t(ph));
    kept[std::size_t(ph - 1)] = T;
    const std::string name = Tsl_Base_Name(st, ph) + ".tsl";
    int u = -1;
    TSML_Text_Tools::Get_Free_Unit(u);
    // The open is tried only when a free unit was found, since the left side of the test is
    // evaluated first.
    if (u <= 0 || Tessera::open_unit(u, name, Tessera::Unit_Action::Write) != 0)
        Stop_Warning_Message(
            st.Msg, " => " + Tessera::write_error_message(name, Tessera::open_output_problem(name)), 1);
    for (const auto& l : T) Put_Line(u, l);
    Tessera::close_unit(u);
}

} // namespace refine
