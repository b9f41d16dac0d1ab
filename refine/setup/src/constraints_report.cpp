// The soft constraints of a phase as the set-up lists them: distances and angles with the symmetry
// operation applied to the second (and third) atom in the listing, without it in the summary; the
// moment constraints in both.
#include <string>

#include "refine/setup/constraints_report.hpp"
#include "refine/setup/setup_stages.hpp"
#include "phase_report_lines.hpp"
#include "symmetry/reference_tables.hpp"

namespace refine {

using namespace phase_report;

// The sign of the code selects the half of a table and its size selects the table. Codes 1 to 24
// use the cubic table, where 3 gives entry 3 and -3 gives 3 + 24 = 27. Codes 25 to 36 use the
// hexagonal one, where 25 gives entry 1 and -25 gives 25 - 12 = 13. Both tables are numbered from
// 1, so the returned number alone does not tell which was used; zero and sizes above 36 reach the
// last return.
Constraint_Operation Constraint_Operation_Of(int code) {
    const int a = iabs(code);
    if (a >= 1 && a <= 24) {
        const int it = code > 0 ? a : a + 24;
        return {it, TSML_Symmetry::Cubic_Reference_Table[static_cast<std::size_t>(it - 1)].Operator_Text};
    }
    if (a >= 25 && a <= 36) {
        const int it = code > 0 ? a - 24 : a - 12;
        return {it, TSML_Symmetry::Hexagonal_Reference_Table[static_cast<std::size_t>(it - 1)].Operator_Text};
    }
    // Neither table covers the code: the line says so rather than reading past a table.
    return {0, "(undefined)"};
}

std::string Constraint_Operation_Line(int code, const float (&t)[3]) {
    const Constraint_Operation op = Constraint_Operation_Of(code);
    std::string rot(op.Rotation);
    // Padding on the left right-aligns the rotation in 14 columns under Operation_Head; a longer
    // text is kept whole and pushes the translation to the right.
    if (rot.size() < 14) rot.insert(0, 14 - rot.size(), ' ');
    return "     (" + I(op.ITnum, 2) + ") " + rot + " + {" + F(t[0], 8, 4) + F(t[1], 8, 4) + F(t[2], 8, 4) + "}";
}

namespace {

std::string label(const Tessera::FixedText<6>& l) { return l.trimmed(); }

const char* Operation_Head = "    ITnum  Rotation part       Associated Translation";
const char* See_Output = "    (See output file *.OUT for symmetry details)";

// The listing (out7) gets blank records around the title, the summary (out8) the title alone.
void titles(const char* title, int p) {
    const std::string t = title + I(p, 3);
    out7(" ");
    out7(t);
    out7(" ");
    out8(t);
}

void distances(const Engine_State& st, int p, int n) {
    const auto& P = st.Ph;
    titles(" => Constraints on distances for phase", p);
    for (int c = 1; c <= n; ++c) {
        const std::string l = "    Distance between " + label(P.Dis_Labels(1, p, c)) + " and " + label(P.Dis_Labels(2, p, c)) +
                              " is " + F(P.Dis_Value(p, c), 9, 5) + " with standard error: " + F(P.Dis_Sigma(p, c), 9, 5);
        out7(l);
        out7(" -> The following operation will be applied to the second atom:");
        out7(Operation_Head);
        const float t[3] = {P.Dis_Trans(1, p, c), P.Dis_Trans(2, p, c), P.Dis_Trans(3, p, c)};
        out7(Constraint_Operation_Line(P.Dis_Symop(p, c), t));
        out8(l);
    }
    // The summary omits the operations, so it closes by pointing to the listing that has them.
    out8(See_Output);
}

void angles(const Engine_State& st, int p, int n) {
    const auto& P = st.Ph;
    titles(" => Constraints on angles for phase", p);
    for (int c = 1; c <= n; ++c) {
        const std::string l = "    Angle between atoms " + label(P.Ang_Labels(1, p, c)) + ", " + label(P.Ang_Labels(2, p, c)) +
                              " and " + label(P.Ang_Labels(3, p, c)) + " is " + F(P.Ang_Value(p, c), 9, 5) +
                              " with standard error: " + F(P.Ang_Sigma(p, c), 9, 5);
        out7(l);
        out7(" -> The following operation will be applied to the second and third atoms:");
        out7(Operation_Head);
        // The six translation rows of an angle hold two vectors: k = 0 takes rows 1 to 3 for the
        // second atom, k = 1 rows 4 to 6 for the third. The first atom is the fixed one and has no
        // operation.
        for (int k = 0; k < 2; ++k) {
            const float t[3] = {P.Ang_Trans(1 + 3 * k, p, c), P.Ang_Trans(2 + 3 * k, p, c), P.Ang_Trans(3 + 3 * k, p, c)};
            out7(Constraint_Operation_Line(P.Ang_Symop(k + 1, p, c), t));
        }
        out8(l);
    }
    out8(See_Output);
}

// A moment belongs to a single atom and carries no operation, so both outputs receive the same
// lines and no pointer to the listing is needed.
void moments(const Engine_State& st, int p, int n) {
    const auto& P = st.Ph;
    titles(" => Constraints on magnetic moments for phase", p);
    for (int c = 1; c <= n; ++c) {
        const std::string l = "    Moment of " + label(P.Mom_Labels(p, c)) + " is " + F(P.Mom_Value(p, c), 8, 3) +
                              " with standard error: " + F(P.Mom_Sigma(p, c), 8, 5);
        out7(l);
        out7(" ");
        out8(l);
        out8(" ");
    }
}

} // namespace

void Report_Phase_Constraints(Engine_State& st, Setup_Context&, int p) {
    const auto& P = st.Ph;
    // The tables hold NCONST rows per phase; the reader refuses larger counts.
    const auto rows = [&](int n, int cap) { return n < 0 ? 0 : (n > cap ? cap : n); };
    // The second extent is the constraint index, so the cap keeps each loop inside its table. A
    // negative count becomes 0, and a kind with 0 rows prints nothing, not even its title.
    const int nd = rows(P.Dis(p), P.Dis_Value.extent(2));
    const int na = rows(P.Ang(p), P.Ang_Value.extent(2));
    const int nm = rows(P.Mom(p), P.Mom_Value.extent(2));
    if (nd != 0) distances(st, p, nd);
    if (na != 0) angles(st, p, na);
    if (nm != 0) moments(st, p, nm);
}

} // namespace refine
