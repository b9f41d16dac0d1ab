// The symmetry block of a phase: phases read from control-file lines (space-group symbols, user
// operators, magnetic phases) and listed on a scratch unit, compared line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "math/units.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/setup/symmetry_report.hpp"
#include "refine/state/messages.hpp"
#include "scratch_dir.hpp"
#include "symmetry/operator_texts.hpp"
#include "symtab/settings_table.hpp"

using namespace refine;

namespace {

constexpr int Unit = 3; // the .sym unit; the listing unit takes the same lines

// Carries one phase from control-file text to its listing: read parses the text into the state, a
// test may then change fields by hand, and listed writes the block to a scratch file and returns
// its lines. Changes made before read could be overwritten by it.
struct Symmetry_Run {
    Test_Support::Scratch_Dir dir{"refine_symrep"};
    // The state below is given the message interface taken from this object. Members are destroyed
    // in reverse order, so declaring it first keeps it alive until the state is gone.
    Capture_Messages cap;
    std::unique_ptr<Engine_State> st;

    Symmetry_Run() {
        // The comma expression makes the static's initialiser fill the settings table once per
        // process, at the first construction. It has to happen before read looks up a space-group
        // symbol.
        static bool table = (TSML_Group_Tables::Init_Settings_Table(), true);
        (void)table;
        Refinement_Dims d;
        d.NPATT = 1;
        d.NPHT = 2;
        d.NATS = 8;
        d.MPAR = 120;
        d.N_EQ = 48;
        st = Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        st->Ctl.SINGLE_FORM = true;
        st->Pat.Patt_Flag(1) = 1;
        st->Pat.Npr_Patt(1) = 7;
        st->Msg = cap.iface();
        // The unit number is the same for every run, so two runs should not be alive together. The
        // hexagonal and cubic test closes the first in its own block before opening the second.
        Tessera::open_unit(Unit, dir.file("job.sym"), Tessera::Unit_Action::Stream);
    }
    // The body of the destructor runs before the members are destroyed, so the unit is closed
    // before the scratch directory that holds its file goes away.
    ~Symmetry_Run() { Tessera::close_unit(Unit); }

    // Phase p from its header line (Nat .. More) and the lines after it.
    void read(const std::string& header, const std::string& rest, int p = 1) {
        // The title lines name the header's columns and stand before it as in a control file. The
        // header supplies the numbers under them, and rest begins with the space-group line.
        const std::string text =
            "Phase\n!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n" + header +
            "\n" + rest;
        auto src = Line_Source::From_Text(text, "job.pcr");
        Pcr_Reader r(*st, src);
        // The status is shared by all reads in the process. Clearing it keeps an error of an
        // earlier read out of the failure message below.
        TSML_Text_Tools::FindFMT_Status = {};
        int nat = -1;
        // A fatal assertion in a helper leaves only the helper. After a failed read the calling
        // test still goes on, so later mismatches can be mere consequences of this one.
        ASSERT_TRUE(Read_Phase_Header(r, p, nat)) << TSML_Text_Tools::FindFMT_Status.Mess_Lines[0].trimmed();
    }
    std::vector<std::string> listed(int p = 1) {
        Write_Phase_Symmetry(*st, p, Unit);
        // The unit stays open until the destructor, so its buffered lines must be flushed before
        // the file is read by name.
        Tessera::flush_unit(Unit);
        return Test_Support::Text_Lines(Test_Support::File_Text(dir.file("job.sym")));
    }
};

// Failure text for a listing. The bars on both sides make leading and trailing blanks visible,
// which matter in these fixed-column lines.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "|" + l + "|\n";
    return s;
}

const char* const Head_Line = "  No.  IT   Symmetry symbol    Rotation part     Associated Translation";
// A nuclear phase read from its symbol: one atom, Jbt 0, Isy 0 and Npr 5. The other headers in
// these tests differ from it mainly in Jbt (seventh value) and Isy (ninth).
const char* const Plain_Header = "   1   0   0 0.0 0.0 1.0   0   0   0   0   0          0.000   0   5   0";

// An operator as (rotation by rows, translation): the form the reference sets below are written in.
using Op = std::pair<std::array<int, 9>, std::array<float, 3>>;

// The operators a listing prints, read back from the rotation part and the translation columns.
std::vector<Op> listed_ops(const std::vector<std::string>& lines) {
    std::vector<Op> ops;
    for (const auto& l : lines) {
        // An operator line is exactly 73 characters long with the colon in column 4, counted from
        // 0. The length is tested first, so substr cannot start beyond the end of a shorter line.
        if (l.size() != 73 || l.substr(4, 3) != ": (") continue;
        std::string form;
        // Columns 30 to 43 hold the form in both layouts: the cubic one starts at 34 after blanks,
        // the hexagonal one at 30. Dropping blanks and brackets turns "( x-y, x  , z)" into
        // "x-y,x,z".
        for (char c : l.substr(30, 14))
            if (c != ' ' && c != '(' && c != ')') form.push_back(c);
        TSML_Symmetry::Rot3 r{};
        TSML_Symmetry::Xyz_to_Op(form, 1, r);
        Op op;
        // Rows go first, so the form "x-y,x,z" becomes 1 -1 0, 1 0 0, 0 0 1, the order used in the
        // reference sets.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) op.first[std::size_t(3 * i + j)] = r[i][j];
        // The three translations are eight columns wide and start at 48, 56 and 64. The groups
        // compared here have only 0 and 0.5, which a float holds exactly, so the sets can be
        // compared with plain equality.
        for (int a = 0; a < 3; ++a)
            op.second[std::size_t(a)] = std::stof(l.substr(std::size_t(48 + 8 * a), 8));
        ops.push_back(op);
    }
    // The report lists operators in its own order. Sorting makes the comparison independent of it,
    // and it requires the reference sets to be written in ascending order.
    std::sort(ops.begin(), ops.end());
    return ops;
}

// Operators with a proper rotation (translations in [0, 1), centring left to the lattice) from
// spglib 2.0.2, get_symmetry_from_database with Hall numbers 292 (Pnma), 488 (P6_3/mmc) and 523
// (Fm-3m): tools/symmetry_report_reference.py.
const std::vector<Op> Pnma_Ops = {
    {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.5000, 0.0000, 0.5000}},
    {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0.0000, 0.5000, 0.0000}},
    {{1, 0, 0, 0, -1, 0, 0, 0, -1}, {0.5000, 0.5000, 0.5000}},
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0000, 0.0000, 0.0000}},
};
// Twelve proper rotations; the centre at the origin doubles them to the listed multiplicity of 24.
// Keep the rows sorted, because listed_ops returns sorted operators.
const std::vector<Op> P63mmc_Ops = {
    {{-1, 0, 0, -1, 1, 0, 0, 0, -1}, {0.0000, 0.0000, 0.0000}},
    {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.0000, 0.0000, 0.5000}},
    {{-1, 1, 0, -1, 0, 0, 0, 0, 1}, {0.0000, 0.0000, 0.0000}},
    {{-1, 1, 0, 0, 1, 0, 0, 0, -1}, {0.0000, 0.0000, 0.5000}},
    {{0, -1, 0, -1, 0, 0, 0, 0, -1}, {0.0000, 0.0000, 0.5000}},
    {{0, -1, 0, 1, -1, 0, 0, 0, 1}, {0.0000, 0.0000, 0.0000}},
    {{0, 1, 0, -1, 1, 0, 0, 0, 1}, {0.0000, 0.0000, 0.5000}},
    {{0, 1, 0, 1, 0, 0, 0, 0, -1}, {0.0000, 0.0000, 0.0000}},
    {{1, -1, 0, 0, -1, 0, 0, 0, -1}, {0.0000, 0.0000, 0.0000}},
    {{1, -1, 0, 1, 0, 0, 0, 0, 1}, {0.0000, 0.0000, 0.5000}},
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0000, 0.0000, 0.0000}},
    {{1, 0, 0, 1, -1, 0, 0, 0, -1}, {0.0000, 0.0000, 0.5000}},
};
// All 24 proper rotations of the cube, in ascending order. With the centre and four lattice points
// they give 24 x 2 x 4 = 192, the multiplicity expected in the listing.
const std::vector<Op> Fm3m_Ops = {
    {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0}},  {{-1, 0, 0, 0, 0, -1, 0, -1, 0}, {0, 0, 0}},
    {{-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 0}},   {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 0}},
    {{0, -1, 0, -1, 0, 0, 0, 0, -1}, {0, 0, 0}}, {{0, -1, 0, 0, 0, -1, 1, 0, 0}, {0, 0, 0}},
    {{0, -1, 0, 0, 0, 1, -1, 0, 0}, {0, 0, 0}},  {{0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}},
    {{0, 0, -1, -1, 0, 0, 0, 1, 0}, {0, 0, 0}},  {{0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 0}},
    {{0, 0, -1, 0, 1, 0, 1, 0, 0}, {0, 0, 0}},   {{0, 0, -1, 1, 0, 0, 0, -1, 0}, {0, 0, 0}},
    {{0, 0, 1, -1, 0, 0, 0, -1, 0}, {0, 0, 0}},  {{0, 0, 1, 0, -1, 0, 1, 0, 0}, {0, 0, 0}},
    {{0, 0, 1, 0, 1, 0, -1, 0, 0}, {0, 0, 0}},   {{0, 0, 1, 1, 0, 0, 0, 1, 0}, {0, 0, 0}},
    {{0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 0}},   {{0, 1, 0, 0, 0, -1, -1, 0, 0}, {0, 0, 0}},
    {{0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0}},    {{0, 1, 0, 1, 0, 0, 0, 0, -1}, {0, 0, 0}},
    {{1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}},  {{1, 0, 0, 0, 0, -1, 0, 1, 0}, {0, 0, 0}},
    {{1, 0, 0, 0, 0, 1, 0, -1, 0}, {0, 0, 0}},   {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
};

// Builds the eight lines before the first operator, so operators start at index 8. The fixed
// widths pad the texts with blanks that are part of the comparison, and mult comes with its own
// leading blanks, as in "   8".
std::vector<std::string> group_head(const std::string& symbol, const std::string& mult,
                                    const std::string& centre, const std::string& lattice) {
    return {"",
            " => Symmetry information on space group: " + Tessera::fixed(symbol, 20),
            " -> The multiplicity of the general position is:" + mult,
            " -> The space group is " + Tessera::fixed(centre, 25),
            " -> Lattice type" + Tessera::fixed(lattice, 51),
            " -> Reduced set of symmetry operators:",
            "",
            Head_Line};
}

// Picks out the numbered operator lines. Matrix lines such as "      ( 1): ( Mx, My, Mz)" have
// their colon further right and are passed over. The size test keeps substr within the line.
std::vector<std::string> operator_lines(const std::vector<std::string>& l) {
    std::vector<std::string> out;
    for (const auto& s : l)
        if (s.size() > 7 && s.substr(4, 3) == ": (") out.push_back(s);
    return out;
}

} // namespace

TEST(PhaseSymmetryReport, SpaceGroupsFromTheirSymbols) {
    // A null reference means that ops is the complete list. Otherwise ops may stop early, as for F
    // m -3 m with two of its 24 lines, and the reference covers the rest.
    struct Case {
        const char* symbol;
        int laue, cen;
        std::vector<std::string> head;
        std::vector<std::string> ops; // the operator lines (all of them, or the first ones)
        const std::vector<Op>* reference;
    };
    // The number in brackets is the operation's row in the tables, not its place in the listing:
    // the second operator of P n m a is row 4.
    const std::vector<Case> cases = {
        {"P n m a",
         3,
         2,
         group_head("P n m a", "   8", "Centric (-1 at origin)", "  P: { 000 }"),
         {"   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}",
          "   2: ( 4)   2 ( x, 0, 0) -->     ( x,-y,-z) + {  0.5000  0.5000  0.5000}",
          "   3: ( 3)   2 ( 0, y, 0) -->     (-x, y,-z) + {  0.0000  0.5000  0.0000}",
          "   4: ( 2)   2 ( 0, 0, z) -->     (-x,-y, z) + {  0.5000  0.0000  0.5000}"},
         &Pnma_Ops},
        {"P 63/m m c",
         12,
         2,
         group_head("P 63/m m c", "  24", "Centric (-1 at origin)", "  P: { 000 }"),
         {"   1: ( 1)   1            --> ( x  ,   y, z) + {  0.0000  0.0000  0.0000}",
          "   2: ( 6)  6+ ( 0, 0, z) --> ( x-y, x  , z) + {  0.0000  0.0000  0.5000}",
          "   3: ( 2)  3+ ( 0, 0, z) --> (  -y, x-y, z) + {  0.0000  0.0000  0.0000}",
          "   4: ( 4)   2 ( 0, 0, z) --> (-x  ,  -y, z) + {  0.0000  0.0000  0.5000}",
          "   5: ( 3)  3- ( 0, 0, z) --> (-x+y,-x  , z) + {  0.0000  0.0000  0.0000}",
          "   6: ( 5)  6- ( 0, 0, z) --> (   y,-x+y, z) + {  0.0000  0.0000  0.5000}",
          "   7: ( 7)   2 ( x, x, 0) --> (   y, x  ,-z) + {  0.0000  0.0000  0.0000}",
          "   8: (12)   2 (2x, x, 0) --> ( x  , x-y,-z) + {  0.0000  0.0000  0.5000}",
          "   9: ( 8)   2 ( x, 0, 0) --> ( x-y,  -y,-z) + {  0.0000  0.0000  0.0000}",
          "  10: (10)   2 ( x,-x, 0) --> (  -y,-x  ,-z) + {  0.0000  0.0000  0.5000}",
          "  11: ( 9)   2 ( 0, y, 0) --> (-x  ,-x+y,-z) + {  0.0000  0.0000  0.0000}",
          "  12: (11)   2 ( x,2x, 0) --> (-x+y,   y,-z) + {  0.0000  0.0000  0.5000}"},
         &P63mmc_Ops},
        {"F m -3 m",
         14,
         2,
         group_head("F m -3 m", " 192", "Centric (-1 at origin)",
                    "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+"),
         {"   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}",
          "   2: ( 4)   2 ( x, 0, 0) -->     ( x,-y,-z) + {  0.0000  0.0000  0.0000}"},
         &Fm3m_Ops},
        // A single operator, the identity; an acentric group leaves Cen 1.
        {"P 1",
         1,
         1,
         group_head("P 1", "   1", "Acentric", "  P: { 000 }"),
         {"   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        Symmetry_Run run;
        // The remark after the symbol must not become part of it; the expected head shows the
        // symbol alone.
        run.read(Plain_Header, std::string(c.symbol) + "               <--Space group symbol\n");
        run.st->Ph.Laue(1) = 0; // the report sets both from the group
        run.st->Ph.Cen(1) = 0;
        const auto l = run.listed();
        ASSERT_GE(l.size(), c.head.size());
        EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + std::ptrdiff_t(c.head.size())), c.head)
            << joined(l);
        const auto ops = operator_lines(l);
        // Taking the smaller count keeps the iterator in range. If too few operators are listed,
        // the shorter vector simply differs from the expected one.
        EXPECT_EQ(std::vector<std::string>(ops.begin(),
                                           ops.begin() + std::ptrdiff_t(std::min(ops.size(), c.ops.size()))),
                  c.ops);
        // With the head and operators accounted for, any additional line would raise the total,
        // including one that operator_lines does not recognise.
        EXPECT_EQ(l.size(), c.head.size() + ops.size()) << joined(l); // no basis, matrix or centre lines
        if (c.reference) {
            EXPECT_EQ(listed_ops(l), *c.reference);
        } else {
            // Without a reference set the count has to show that nothing follows the listed
            // operators.
            EXPECT_EQ(ops.size(), c.ops.size());
        }
        EXPECT_EQ(run.st->Ph.Laue(1), c.laue);
        EXPECT_EQ(run.st->Ph.Cen(1), c.cen);
    }
}

TEST(PhaseSymmetryReport, IllegalSymbolStopsTheRun) {
    Symmetry_Run run;
    run.read(Plain_Header, "P n m a\n");
    // The symbol is valid when it is read. Setting the group number to 0 afterwards brings the
    // report itself, not the reader, to the stop.
    run.st->Ph.Phase_SpaceGroup(1).Number = 0;
    std::string stop;
    try {
        run.listed();
    } catch (const Fatal_Stop& e) {
        // If nothing is thrown, stop remains empty and the comparison below fails.
        stop = e.what();
    }
    EXPECT_EQ(stop, " Space Group Symbol P n m a is illegal: reflections cannot be generated!");
}

TEST(PhaseSymmetryReport, UserOperators) {
    const std::string matrices = "P 21/c\n   2   2   2   0\n"
                                 "   1   0   0    0.000000   0   1   0    0.000000   0   0   1    0.000000\n"
                                 "  -1   0   0    0.000000   0   1   0    0.500000   0   0  -1    0.500000\n";
    // The nine lines before the first operator. The multiplicity is 2 even with Cen 2, so in this
    // block it counts the operators read and not the ones added by the centre.
    auto head = [](const char* laue, const char* centre) {
        return std::vector<std::string>{"",
                                        " => Symmetry operators read from file",
                                        "",
                                        std::string("  => NUMSPG:") + laue + " NMAGR:  0",
                                        "",
                                        " -> The multiplicity of the general position is:   2",
                                        std::string(" -> The structure is treated as") + centre,
                                        "",
                                        Head_Line};
    };
    {
        Symmetry_Run run;
        run.read("   1   0   0 0.0 0.0 1.0   0   0   1   0   0          0.000   0   5   0", matrices);
        // The four trailing blanks bring "centrosymmetric" to the width of "non-centrosymmetric".
        auto want = head("  2", " centrosymmetric    ");
        want.push_back("   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}");
        want.push_back("   2: ( 3)   2 ( 0, y, 0) -->     (-x, y,-z) + {  0.0000  0.5000  0.5000}");
        EXPECT_EQ(run.listed(), want);
    }
    {
        Symmetry_Run run;
        run.read("   1   0   0 0.0 0.0 1.0   0   0   1   0   0          0.000   0   5   0", matrices);
        // Cen 1 alone changes the wording; the operators are the same as in the block above.
        run.st->Ph.Cen(1) = 1;
        const auto l = run.listed();
        ASSERT_GE(l.size(), 7u);
        EXPECT_EQ(l[6], " -> The structure is treated as non-centrosymmetric");
    }
}

// A hexagonal class lists with the 6/mmm tables and leaves out operators stored with a cubic index; an
// operator outside the tables (a rotation that is not one of 6/mmm, or an index no table holds) gives a
// warning naming the phase and the operator instead of a line read from outside the tables.
TEST(PhaseSymmetryReport, HexagonalListingAndUnfoundOperators) {
    {
        Symmetry_Run run;
        run.read("   1   0   0 0.0 0.0 1.0   0   0  -1   0   0          0.000   0   5   0",
                 "P -3 m 1\n   5   1   9   0\nSYMM x,y,z\nSYMM -y,x-y,z\nSYMM z,x,y\nSYMM -x,-y,z\nSYMM "
                 "-x,-y,-z\n");
        EXPECT_EQ(run.st->Ph.Op_Rot(1, 3), 0); // z,x,y is not an operation of 6/mmm
        run.st->Ph.Op_Rot(1, 4) = 2;           // a cubic index in a hexagonal listing
        run.st->Ph.Op_Rot(1, 5) = -13;         // and one with the inversion: not hexagonal row 1
        const auto l = run.listed();
        ASSERT_GE(l.size(), 9u) << joined(l);
        const std::vector<std::string> tail(l.begin() + 9, l.end());
        const std::string warning =
            " => WARNING: rotation of symmetry operator 3 of phase 1 (stored index 0) is not in "
            "the reference tables: not listed";
        // Three lines in all: operators 4 and 5, with cubic indices, are left out without a
        // warning, while operator 3, with index 0, gets one.
        EXPECT_EQ(tail,
                  (std::vector<std::string>{
                      "   1: ( 1)   1            --> ( x  ,   y, z) + {  0.0000  0.0000  0.0000}",
                      "   2: ( 2)  3+ ( 0, 0, z) --> (  -y, x-y, z) + {  0.0000  0.0000  0.0000}", warning}))
            << joined(l);
        // The warning also goes out as a message, so it is seen without opening the listing.
        EXPECT_TRUE(std::find(run.cap.lines.begin(), run.cap.lines.end(), warning) != run.cap.lines.end());
    }
    // Cubic listing: an index beyond the 48 cubic entries, and a hexagonal one, are not listed either.
    Symmetry_Run cubic;
    cubic.read("   1   0   0 0.0 0.0 1.0   0   0  -1   0   0          0.000   0   5   0",
               "P m m m\n   3   1   3   0\nSYMM x,y,z\nSYMM -x,-y,z\nSYMM x,y,-z\n");
    // An inverted entry n is listed in row 24 + n: the inversion itself, entry 1, appears as row
    // 25 in the basis-function test. Here -30 would lead to row 54, past the 48 rows.
    cubic.st->Ph.Op_Rot(1, 2) = -30;
    cubic.st->Ph.Op_Rot(1, 3) = 37;
    const auto c = cubic.listed();
    ASSERT_GE(c.size(), 9u) << joined(c);
    const std::vector<std::string> ctail(c.begin() + 9, c.end());
    // Both operators are reported, since in a cubic listing a hexagonal index counts as not found.
    // The numbering keeps the operators' own numbers, 2 and 3.
    EXPECT_EQ(ctail,
              (std::vector<std::string>{
                  "   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}",
                  " => WARNING: rotation of symmetry operator 2 of phase 1 (stored index -30) is not in the "
                  "reference tables: not listed",
                  " => WARNING: rotation of symmetry operator 3 of phase 1 (stored index 37) is not in the "
                  "reference tables: not listed"}))
        << joined(c);
}

TEST(PhaseSymmetryReport, MagneticGroupWithTimeReversal) {
    Symmetry_Run run;
    // Jbt 10 makes the phase magnetic. The five flags belong to the four operators in listing
    // order and then to the centre of inversion.
    run.read("   2   0   0 0.0 0.0 1.0  10   0   0   0   0          0.000   0   5   0",
             "P n m a              Magnetic symmetry below\n! Time Reversal\n  1 -1  1 -1 -1\n");
    const auto l = run.listed();
    ASSERT_GE(l.size(), 8u) << joined(l);
    const std::vector<std::string> tail(l.begin() + 8, l.end());
    // A moment turns with the rotation and changes sign with time reversal. Operator 2 takes (Mx,
    // My, Mz) to (Mx, -My, -Mz), and its flag -1 makes that (-Mx, My, Mz). The last flag, -1 for
    // the inversion, makes the structure non-centrosymmetric.
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}",
                        "      ( 1): ( Mx, My, Mz) MPhas:       0.0000",
                        "   2: ( 4)   2 ( x, 0, 0) -->     ( x,-y,-z) + {  0.5000  0.5000  0.5000}",
                        "      ( 1): (-Mx, My, Mz) MPhas:       0.0000",
                        "   3: ( 3)   2 ( 0, y, 0) -->     (-x, y,-z) + {  0.0000  0.5000  0.0000}",
                        "      ( 1): (-Mx, My,-Mz) MPhas:       0.0000",
                        "   4: ( 2)   2 ( 0, 0, z) -->     (-x,-y, z) + {  0.5000  0.0000  0.5000}",
                        "      ( 1): ( Mx, My,-Mz) MPhas:       0.0000", "",
                        " => The magnetic structure is non-centrosymmetric", ""}))
        << joined(l);
}

// A modulated phase lists its displacement matrices before the magnetic ones; a hexagonal listing
// keeps the 19 columns of the forms, and an index of a cubic operation there takes the cubic form.
TEST(PhaseSymmetryReport, DisplacementAndMomentMatrices) {
    Symmetry_Run run;
    run.read(Plain_Header, "P 6/m m m\n");
    auto& ph = run.st->Ph;
    ph.Jbt(1) = 15;
    // Keeps just the identity of the operators read, so the expected text holds one operator line
    // followed by its own matrices.
    ph.Nsym(1) = 1;
    ph.DepMat(1) = 2;
    ph.MagMat(1) = 2;
    ph.Mag_Rot(1, 2, 1) = 24; // the last cubic entry, not a hexagonal one
    // Hexagonal entries start at 25 for the identity, so 26 is the second row, the threefold
    // rotation -y,x-y,z. It appears here as (-Dy, Dx-Dy, Dz).
    ph.Dep_Rot(1, 1, 1) = 26;
    ph.Dep_Phase(1, 1, 1) = 0.25f;
    // Entry 2 is the twofold rotation about z, -x,-y,z. The inversion turns it into x,y,-z, hence
    // (Dx, Dy, -Dz).
    ph.Dep_Rot(1, 2, 1) = -2; // cubic entry 2 with the inversion
    ph.Mag_Rot(1, 1, 1) = -25;
    ph.Mag_Phase(1, 1, 1) = -0.5f;
    // With one operator the flag at index Nsym + 1 = 2 belongs to the inversion. The value 1
    // leaves the moments' centre in place, so the closing line says centrosymmetric.
    ph.Time_Rev(1, 2) = 1;
    const auto l = run.listed();
    ASSERT_GE(l.size(), 8u) << joined(l);
    const std::vector<std::string> tail(l.begin() + 8, l.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "   1: ( 1)   1            --> ( x  ,   y, z) + {  0.0000  0.0000  0.0000}",
                        "      ( 1): (   -Dy, Dx-Dy, Dz) DPhas:       0.2500",
                        "      ( 2): ( Dx, Dy,-Dz)       DPhas:       0.0000",
                        "      ( 1): (-Mx   ,   -My,-Mz) MPhas:      -0.5000",
                        "      ( 2): (-Mz,-My,-Mx)       MPhas:       0.0000", "",
                        " => The magnetic structure is centrosymmetric", ""}))
        << joined(l);
}

TEST(PhaseSymmetryReport, BasisFunctionsOfRepresentations) {
    Symmetry_Run run;
    // Isy -2 brings basis functions with the operators. The 7 at the end of the count line is
    // their number, the next line has one real or imaginary indicator for each, and every SYMM is
    // followed by seven real and seven imaginary vectors.
    run.read("   1   0   0 0.0 0.0 1.0   1   0  -2   0   0          0.000   1   5   0",
             "P -1\n     2     1     1    -1     7\n  0  1  0  0  0  0  1\nSYMM x,y,z\n"
             "BASR  1 0 0  0 1 0  0 0 1  1 1 0  1 0 1  0 1 1  1 1 1\n"
             "BASI  0 0 0  0 0 1  0 0 0  0 0 0  0 0 0  0 0 0  0.5 0 0\n"
             "SYMM -x,-y,-z\nBASR  1 0 0  0 -1 0  0 0 1  1 1 0  1 0 1  0 1 1  1 1 1\n"
             "BASI  0 0 0  0 0 -1  0 0 0  0 0 0  0 0 0  0 0 0  0 0 0.25\n");
    const auto l = run.listed();
    // Nine head lines, five for each of the two operators and three for the indicators: 9 + 10 + 3
    // = 22. The fixed indices below rely on this count.
    ASSERT_EQ(l.size(), 22u) << joined(l);
    const std::vector<std::string> head(l.begin(), l.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "", " => Symmetry operators read from file", "", "  => NUMSPG:  1 NMAGR: -1", "",
                        " -> The multiplicity of the general position is:   2",
                        " -> The structure is treated as non-centrosymmetric", "", Head_Line}));
    // Six vectors fit on a line. The seventh goes to a continuation line of its own, so each
    // operator has two real and two imaginary lines.
    const std::string v6 =
        " (  1.0000  0.0000  0.0000) (  0.0000  1.0000  0.0000) (  0.0000  0.0000  1.0000)"
        " (  1.0000  1.0000  0.0000) (  1.0000  0.0000  1.0000) (  0.0000  1.0000  1.0000) ";
    const std::vector<std::string> first(l.begin() + 9, l.begin() + 14);
    EXPECT_EQ(
        first,
        (std::vector<std::string>{
            "   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}",
            "   Basis Vectors (Real) :" + v6, "                          (  1.0000  1.0000  1.0000) ",
            "   Basis Vectors (Imag) : (  0.0000  0.0000  0.0000) (  0.0000  0.0000  1.0000) (  0.0000  "
            "0.0000  0.0000) (  0.0000  0.0000  0.0000) (  0.0000  0.0000  0.0000) (  0.0000  0.0000  "
            "0.0000) ",
            "                          (  0.5000  0.0000  0.0000) "}))
        << joined(l);
    EXPECT_EQ(l[14], "   2: (25)  -1            -->     (-x,-y,-z) + {  0.0000  0.0000  0.0000}");
    // The last of the second operator's five lines, 14 to 18. Its 0.25 comes from the end of the
    // second BASI line, which shows that the operators' vectors are not mixed up.
    EXPECT_EQ(l[18], "                          (  0.0000  0.0000  0.2500) ");
    const std::vector<std::string> tail(l.begin() + 19, l.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "", " => Real(0)-Imaginary(1) indicators of basis functions coefficients",
                        "      C1:0,  C2:1,  C3:0,  C4:0,  C5:0,  C6:0,  C7:1,"}))
        << joined(l);
}

// Operators read as a Shubnikov group: the lines as read, then the table with the class's tables.
TEST(PhaseSymmetryReport, ShubnikovOperatorLines) {
    Symmetry_Run run;
    // Reading an ordinary symbol leaves a valid phase with the identity as first operator. The
    // fields of a Shubnikov group are then set by hand.
    run.read(Plain_Header, "P 6/m m m\n");
    auto& ph = run.st->Ph;
    ph.Isy(1) = 2;
    ph.Jbt(1) = 1;
    ph.Laue(1) = 12;
    ph.Nsym(1) = 2;
    ph.MagMat(1) = 1;
    ph.N_Symm_Text(1) = 2;
    // The text is listed after six blanks with its own leading ones kept, which makes eight in
    // front of x,y,z; its trailing blanks are dropped.
    ph.Symm_Text(1, 1) = "  x,y,z,+1   ";
    ph.Symm_Text(1, 2) = "  -y,x-y,z,-1";
    ph.Op_Rot(1, 2) = 26;
    ph.Mag_Rot(1, 1, 1) = 25;
    // Entry 26 is -y,x-y,z. The minus sign reverses all three components, so the moment is listed
    // as (My, -Mx+My, -Mz).
    ph.Mag_Rot(1, 1, 2) = -26;
    const auto l = run.listed();
    // The operator texts are closed by a line of six blanks and the table follows without its
    // column heading. With Jbt 1 no line about the magnetic centre ends the block, unlike Jbt 10
    // in the next test.
    EXPECT_EQ(l, (std::vector<std::string>{
                     "", " => Symmetry operators read from file as a Shubnikov group", "", "        x,y,z,+1",
                     "        -y,x-y,z,-1", "      ",
                     "   1: ( 1)   1            --> ( x  ,   y, z) + {  0.0000  0.0000  0.0000}",
                     "      ( 1): ( Mx   ,    My, Mz) MPhas:       0.0000",
                     "   2: ( 2)  3+ ( 0, 0, z) --> (  -y, x-y, z) + {  0.0000  0.0000  0.0000}",
                     "      ( 1): (    My,-Mx+My,-Mz) MPhas:       0.0000"}))
        << joined(l);
}

// A magnetic group read as a Shubnikov group lists its operator lines, then the library's block of the
// magnetic group in place of the operator table, then the centre of the magnetic structure.
TEST(PhaseSymmetryReport, ShubnikovMagneticGroupBlock) {
    Symmetry_Run run;
    run.read(Plain_Header, "P -1\n");
    auto& ph = run.st->Ph;
    ph.Isy(1) = 2;
    ph.Jbt(1) = 10;
    ph.N_Symm_Text(1) = 1;
    ph.Symm_Text(1, 1) = "P-1'";
    // The flag after those of the operators belongs to the inversion. Set to -1, it gives the
    // non-centrosymmetric line at the end.
    ph.Time_Rev(1, ph.Nsym(1) + 1) = -1;
    const auto l = run.listed();
    ASSERT_GE(l.size(), 9u) << joined(l);
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 5),
              (std::vector<std::string>{"", " => Symmetry operators read from file as a Shubnikov group", "",
                                        "      P-1'", "      "}));
    // Only the title of the library's block is looked for, so its other lines may change without
    // failing this test.
    EXPECT_NE(std::find(l.begin(), l.end(), "        Information on Magnetic Space Group: "), l.end())
        << joined(l);
    EXPECT_TRUE(operator_lines(l).empty());
    // Counting back from the end avoids depending on the length of the library's block; the size
    // check above keeps these iterators valid.
    EXPECT_EQ(std::vector<std::string>(l.end() - 3, l.end()),
              (std::vector<std::string>{"", " => The magnetic structure is non-centrosymmetric", ""}));
}
