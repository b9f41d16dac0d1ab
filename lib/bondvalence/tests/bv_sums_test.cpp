// Bond-valence sums: the worked Fe(3+)O6 case, rutile against a brute-force sum over its cctbx
// neighbour list, the bond rule, warning lines and the report file.
#include "bondvalence/bv_sums.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "atoms/atom_records.hpp"
#include "atoms/coordination.hpp"
#include "bondvalence/bv_parameters.hpp"
#include "bv_support.hpp"
#include "cell/crystal_cell.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"

using namespace TSML_Bond_Valence;
using bv_test::conf;

namespace {

// Runs Calc_BVS on small configurations and compares its listing and its report file, line by
// line, with figures worked out apart from it. Three cases fill the coordination table by hand;
// the rutile case has it built from the cell, the symmetry and the atom positions. The calls go in
// one order: reset Bv_State, build the configuration, set its species, set the pair table, provide
// the coordination, then sum. Reports are written under relative names, so a TmpDir has to exist
// before the first call that writes one.
std::string read_file(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the first line that contains the key, or an empty string when there is none. A key
// shared by several lines therefore tests only the first of them, and a size of 0 shows that no
// line has it.
std::string line_with(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        if (l.find(key) != std::string::npos) return l;
    return {};
}

// The working folder while a case lives: one of this test process alone, removed afterwards.
struct TmpDir {
    std::filesystem::path old = std::filesystem::current_path();
    Test_Support::Scratch_Dir dir{"bondval_sums"};
    TmpDir() { std::filesystem::current_path(dir.path()); }
    // The body runs before the members are destroyed, so the process has already left the folder
    // when dir goes away and removes it.
    ~TmpDir() { std::filesystem::current_path(old); }
};

} // namespace

TEST(CalcBVS, IronOctahedron) {
    TmpDir tmp;
    Bv_State.reset();
    auto c = conf({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f}});
    Set_Bv_Species(c);
    Set_Bv_Table(c);
    std::vector<bv_test::Slot> fe;
    // Slot numbers count from 1, so 2 is O1. The two rows need not mirror each other: Fe1 gets six
    // O1 neighbours while O1 gets a single Fe1, which gives O1 a sum of one bond only.
    for (int k = 0; k < 6; ++k) fe.push_back({2, 2.0f, 0.001f});
    bv_test::coord({fe, {{1, 2.0f, 0.001f}}});
    std::ostringstream out;
    Calc_BVS(c, out, std::nullopt, {}, std::string_view("fe_test"));
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    const std::string l = out.str();
    // s = exp((1.759 - 2)/0.37) = 0.521341, V = 3.12804, sigma(V) = sqrt(6) s 0.001/0.37 = 0.00345.
    EXPECT_EQ(line_with(l, " (Fe1 )-(O1  )"), " (Fe1 )-(O1  ) :  2.0000(  10)  0.5213( 14)");
    // The charge shared over six bonds is S = 3/6 = 0.5, and the distance that gives it is 1.759 -
    // 0.37 ln 0.5 = 2.0155.
    EXPECT_EQ(line_with(l, "Predicted"), " Predicted distance:  2.0155        Single bond-valence S= 0.500");
    EXPECT_EQ(line_with(l, "Sums:"), "                                         Sums:    3.128(  3)");
    EXPECT_EQ(line_with(l, "Coordination number:"), " Coordination number:     6      Eff.Coor. number:  6.00  for atom: Fe1 ");
    EXPECT_EQ(line_with(l, "Type  1"), "   Type  1: FE+3 with type  2: O-2  d0= 1.759    B0= 0.370   => Reference: "
                                       "Brown and Altermatt, (1985), Acta Cryst. B41, 244-247 (empirical)");
    const std::string rep = read_file("fe_test_sum.bvs");
    EXPECT_EQ(line_with(rep, "Title"), "  Title: Summary of Bond-Valence calculations for file: fe_test.tsl");
    // The average distance has sigma sqrt(6) x 0.001 / 6 = 0.00041, printed as 4 in units of the
    // fourth decimal. The sum has 0.00345, printed as 3 in units of the third.
    EXPECT_EQ(line_with(rep, "    Fe1 "), "    Fe1       6.00  2.0000(   4)         0.000       3.000       3.128(  3)");
    // O sees one Fe at 2.0: V = 0.521341; GII(a) = 100 (0.128036 + 1.478659) / 2.
    EXPECT_EQ(line_with(rep, "GII(a)"), " =>  Normalized   GII(a)=       SUM {|BVS-abs(q)|  *mult}       /N_Atoms_UCell =  80.34 /100");
}

// The form taking a table writes the same listing and report from it, whatever the thread's table holds.
TEST(CalcBVS, TableOfTheCallerIsTheOneRead) {
    TmpDir tmp;
    Bv_State.reset();
    auto c = conf({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f}});
    Set_Bv_Species(c);
    Set_Bv_Table(c);
    bv_test::coord({std::vector<bv_test::Slot>(6, {2, 2.0f, 0.001f}), {{1, 2.0f, 0.001f}}});
    std::ostringstream out;
    Calc_BVS(c, out, std::nullopt, {}, std::string_view("thread"));
    // This is a copy by value and has to be taken before the next line, which leaves the thread's
    // table with two atoms and no neighbours. Equal output can then come only from the table
    // passed in.
    const TSML_Geometry::Coordination_Type table = TSML_Geometry::Coord_Table;
    bv_test::coord({{}, {}});
    std::ostringstream out2;
    Calc_BVS(Bv_State, table, c, out2, std::nullopt, {}, std::string_view("caller"));
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    EXPECT_EQ(out2.str(), out.str());
    std::string rep = read_file("caller_sum.bvs"), rep_thread = read_file("thread_sum.bvs");
    ASSERT_NE(rep.find("caller.tsl"), std::string::npos);
    // The file code is the one difference expected between the reports. The assertion above must
    // stop the case first when the name is absent, because replace throws on npos.
    rep.replace(rep.find("caller.tsl"), 10, "thread.tsl");
    EXPECT_EQ(rep, rep_thread);
    // Two missing reports would both read as empty text and compare equal, so a real atom row is
    // required as well.
    EXPECT_NE(line_with(rep, "    Fe1 ").size(), 0u);
}

TEST(CalcBVS, BondRuleWarningsAndDefaultReport) {
    TmpDir tmp;
    Bv_State.reset();
    auto c = conf({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f, 0.5f}, {"LongLabel", "O", -2.0f}, {"Fe2", "Fe", 3.0f}});
    Set_Bv_Species(c, {std::nullopt, 0.0f});
    Set_Bv_Table(c);
    const float lim = (c.Radius[0] + c.Radius[1]) * 1.2f; // Tol 0 means 20 %
    // Fe1 keeps two of its four slots: O1, and LongLabel exactly at the limit. Atom 4 is Fe2, a
    // cation like Fe1, and is no bond even at 1.0; the next float above the limit is too long. The
    // occupancies 0.5 + 1 give the effective number 1.50.
    bv_test::coord({{{2, 2.0f}, {4, 1.0f}, {3, lim}, {3, std::nextafter(lim, 10.0f)}}, {{1, 2.0f}}, {}, {}});
    std::ostringstream out;
    Calc_BVS(c, out, 0);
    const std::string l = out.str();
    EXPECT_NE(l.find("   (read from external conditions)"), std::string::npos);
    // The full bond of 0.521341 is weighted by the occupancy 0.5, which gives 0.2607.
    EXPECT_NE(line_with(l, "(Fe1 )-(O1  ) :  2.0000(   0)   0.261(  0)").size(), 0u); // half occupied O
    EXPECT_NE(line_with(l, "(Fe1 )-(Long)").size(), 0u);
    EXPECT_EQ(line_with(l, "Coordination number:"), " Coordination number:     2      Eff.Coor. number:  1.50  for atom: Fe1 ");
    // The warning follows an atom's own row. LongLabel is listed as a neighbour of Fe1, yet its
    // own row is empty.
    EXPECT_EQ(line_with(l, "LongLabel"), "  => Warning!! atom: LongLabel            is non-coordinated");
    EXPECT_NE(l.find("     Increase the tolerance factor for ionic radii"), std::string::npos);
    const std::string rep = read_file("summary.bvs");
    EXPECT_EQ(line_with(rep, "Title"), "  Title: Summary of Bond-Valence calculations ");
    EXPECT_EQ(line_with(rep, "Fe2").size(), 0u);
    // Blank code; and a report that cannot be created is an error, the listing still complete.
    std::ostringstream o2;
    // A blank code differs from no code at all: the blanks are dropped and the name becomes
    // _sum.bvs, not summary.bvs.
    Calc_BVS(c, o2, std::nullopt, {}, std::string_view("  "));
    EXPECT_TRUE(std::filesystem::exists("_sum.bvs"));
    std::ostringstream o3;
    Calc_BVS(c, o3, std::nullopt, {}, std::string_view("no_such_dir/x"));
    EXPECT_EQ(Err_Bond_Valence.message(), "Error opening the file: no_such_dir/x_sum.bvs");
    EXPECT_NE(o3.str().find("GII(c)"), std::string::npos);
}

TEST(CalcBVS, RutileAgainstBruteForce) {
    // TiO2, P 42/m n m, a 4.5937, c 2.9587, O at (0.3048, 0.3048, 0). Brute-force sums over the cctbx
    // neighbour list (4 x 1.948482 and 2 x 1.980125 A, d0 1.815, B0 0.37): Ti 4.068583, O 2.034292.
    TmpDir tmp;
    Bv_State.reset();
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({4.5937f, 4.5937f, 2.9587f}, {90.0f, 90.0f, 90.0f}, cell);
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup("P 42/m n m", g);
    TSML_Atoms::Atom_List_Type list;
    TSML_Atoms::Allocate_Atom_List(2, list);
    list.Atoms[0].Label = "Ti1";
    list.Atoms[0].Chem_Symbol = "Ti";
    list.Atoms[0].Charge = 4.0f;
    list.Atoms[0].Mult = 2;
    list.Atoms[0].X = {0.0f, 0.0f, 0.0f};
    list.Atoms[1].Label = "O1";
    list.Atoms[1].Chem_Symbol = "O";
    list.Atoms[1].Charge = -2.0f;
    list.Atoms[1].Mult = 4;
    list.Atoms[1].X = {0.3048f, 0.3048f, 0.0f};
    for (auto& a : list.Atoms) a.Occ = 1.0f;
    int cap = 0;
    // cap is filled here and handed to the next call, so the two stay in this order and use the
    // same 3.0 limit.
    TSML_Geometry::Allocate_Coordination(2, g.Multiplicity, 3.0f, cap);
    TSML_Geometry::Set_Coordination_All(cap, 3.0f, cell, g, list);
    Bv_Conf_Type c;
    Allocate_Bv_Conf(2, c);
    c.Atom = list.Atoms;
    Set_Bv_Species(c);
    Set_Bv_Table(c);
    std::ostringstream out;
    Calc_BVS(c, out);
    const std::string l = out.str();
    // The digits in the key tell the Ti line from the O line, since the search stops at the first
    // match.
    EXPECT_EQ(line_with(l, "Sums:    4.0"), "                                         Sums:    4.069(  0)");
    EXPECT_EQ(line_with(l, "Sums:    2.0"), "                                         Sums:    2.034(  0)");
    // GII(a) = 100 (2 x 0.068583 + 4 x 0.034292) / 6 = 4.572; old GII = 100 sqrt((0.068583^2 + 0.034292^2)/2).
    EXPECT_NE(line_with(l, "GII(a)").find("=   4.57 /100"), std::string::npos);
    // GII(a) weights each site by its multiplicity, whereas this index is the root of the plain
    // mean over the two listed atoms: sqrt(0.002940) = 0.0542.
    EXPECT_NE(line_with(l, "GII=SQRT{SUM{").find("=   5.42 /100"), std::string::npos);
}
