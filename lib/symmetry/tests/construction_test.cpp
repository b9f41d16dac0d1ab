// Set_SpaceGroup: every setting by number, key and Hall symbol against the cctbx groups, the generator
// routes (ITC, GEN with identification), fixed lists, the record relations and the failures.
#include "symmetry/construction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "build_fixture.hpp"
#include "symmetry/closure.hpp"
#include "symmetry/operator_sets.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/work_lattice.hpp"
#include "symtab/settings_table.hpp"
#include "symtab/wyckoff_table.hpp"

using namespace TSML_Symmetry;

namespace {

namespace GT = TSML_Group_Tables;

// The record relations of a built group, and its operator set against cctbx.
void expect_group(const SpaceGroup_Type& g, const symbuild_test::Expected_Group& e, const std::string& how) {
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << how << ": " << Err_Symmetry.message();
    EXPECT_EQ(g.Multiplicity, e.order) << how;
    EXPECT_EQ(g.Lattice_Count, e.lattice_points) << how;
    EXPECT_EQ(g.Centric_Code != 1, e.centric) << how;
    ASSERT_EQ(int(g.Ops.size()), g.Multiplicity) << how;
    ASSERT_EQ(int(g.Op_Texts.size()), g.Multiplicity) << how;
    EXPECT_EQ(g.Multiplicity, g.Reduced_Op_Count * g.Lattice_Count * (g.Centric_Code == 1 ? 1 : 2)) << how;
    EXPECT_EQ(symbuild_test::Sorted_Tokens(g.Ops), e.ops) << how;
    for (int k = 0; k < g.Multiplicity; ++k)
        EXPECT_EQ(g.Op_Texts[std::size_t(k)].trimmed(), Op_to_Xyz(g.Ops[std::size_t(k)].Rotation, g.Ops[std::size_t(k)].Translation))
            << how;
    EXPECT_EQ(g.Ops[0].Rotation, Identity_Rotation) << how;
    std::vector<std::string> centring;
    for (const Vec3f& v : g.Centring_Vectors) centring.push_back(symbuild_test::Op_Token(Rot3{}, v).substr(9));
    std::sort(centring.begin(), centring.end());
    std::vector<std::string> want = e.centring;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(centring, want) << how;
}

} // namespace

TEST(Set_SpaceGroup, EverySettingByKeyAndByHallSymbol) {
    GT::Init_Settings_Table();
    for (const auto& e : symbuild_test::Expected_Groups()) {
        const auto& rec = GT::setting_row(e.row);
        SpaceGroup_Type g;
        Set_SpaceGroup(rec.hm_symbol, g);
        expect_group(g, e, "key " + std::string(rec.hm_symbol));
        EXPECT_EQ(g.Number, e.number);
        // A Hall symbol that is also a key ("P 2") is found as the key without a mode.
        Set_SpaceGroup(rec.hall_symbol, g, "HAL");
        expect_group(g, e, "Hall " + std::string(rec.hall_symbol));
        EXPECT_EQ(g.Number, e.number);
        EXPECT_EQ(g.Setting_Type.trimmed(), "Generated from Hall symbol");
    }
}

// Hall symbols as cctbx's and gemmi's tables spell them (tests/data/hall_symbols_peers.txt, from
// tools/hall_symbols_peers.py): each names the setting of the group it generates, whatever the order and
// spelling of its generators ("-C 2ac 2" is the table's "-C 2bc 2"), and the symbol written for it builds
// that group again.
TEST(Set_SpaceGroup, EveryPeerHallSymbolNamesTheSettingOfItsGroup) {
    const std::set<std::string> Outside_The_Table{"C -4 2",   "C 2",         "C 2ab 2b", "C 2ac 2", "C 2c",
                                                  "C 2yb",    "C 4 2",       "F 2 2c",   "F 4 2",   "I 2ab 2bc",
                                                  "I 2ab 2bc 3", "I 2yb",    "P 2ab 2a", "P 4bc 2a"};
    int rows = 0;
    for (const std::vector<std::string>& f : symbuild_test::Data_Rows("hall_symbols_peers.txt", '|')) {
        ASSERT_EQ(f.size(), 5u);
        ++rows;
        const std::string& hall = f[0];
        std::stringstream o(f[4]);
        std::vector<std::string> want;
        for (std::string t; o >> t;) want.push_back(t);
        std::sort(want.begin(), want.end());
        SpaceGroup_Type g;
        Set_SpaceGroup(hall, g, "HAL");
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << hall << ": " << Err_Symmetry.message();
        EXPECT_EQ(symbuild_test::Sorted_Tokens(g.Ops), want) << hall;
        // Settings of gemmi's table that the settings table lacks (other centrings and origins of low
        // groups): the group is built, with no number or symbol of a setting.
        if (Outside_The_Table.count(hall)) {
            EXPECT_EQ(g.Number, 0) << hall;
            continue;
        }
        EXPECT_EQ(g.Number, std::stoi(f[1])) << hall;
        const std::string symbol = Tessera::trim(g.HM_Symbol.view());
        EXPECT_FALSE(symbol.empty()) << hall;
        if (symbol.empty()) continue;
        SpaceGroup_Type again;
        Set_SpaceGroup(symbol, again);
        EXPECT_EQ(symbuild_test::Sorted_Tokens(again.Ops), want) << hall << " as " << symbol;
        EXPECT_EQ(again.Number, g.Number) << hall << " as " << symbol;
    }
    EXPECT_EQ(rows, 555);
}

TEST(Set_SpaceGroup, EveryNumberAndItsGenerators) {
    const auto& groups = symbuild_test::Expected_Groups();
    const int two_origin[] = {48,  50,  59,  68,  70,  85,  86,  88,  125, 126, 129, 130,
                              133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};
    for (int n = 1; n <= 230; ++n) {
        const auto first = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.number == n; });
        ASSERT_NE(first, groups.end());
        SpaceGroup_Type g;
        Set_SpaceGroup(std::to_string(n), g);
        expect_group(g, *first, "number " + std::to_string(n));
        // The generators of the tables describe origin choice 2 where a group has two.
        const bool two = std::find(std::begin(two_origin), std::end(two_origin), n) != std::end(two_origin);
        const auto& itc = two ? *(first + 1) : *first;
        Set_SpaceGroup(std::to_string(n), g, "ITC");
        expect_group(g, itc, "ITC " + std::to_string(n));
        EXPECT_EQ(g.Setting_Type.trimmed(), "Generated from explicit IT generators");
        if (two) {
            EXPECT_EQ(g.Setting_Choice.trimmed(), "2") << n;
        }
    }
}

namespace {
std::vector<std::string> texts_of(const symbuild_test::Expected_Group& e) {
    std::vector<std::string> t;
    for (const auto& tok : e.ops) {
        Rot3 r{};
        Vec3f v{};
        for (int i = 0; i < 9; ++i) r[i / 3][i % 3] = tok[std::size_t(i)] == '-' ? -1 : tok[std::size_t(i)] == '+' ? 1 : 0;
        for (int i = 0; i < 3; ++i) {
            const char c = tok[std::size_t(9 + i)];
            v[std::size_t(i)] = float(c >= 'a' ? c - 'a' + 10 : c - '0') / 12.0f;
        }
        t.push_back(Op_to_Xyz(r, v));
    }
    return t;
}
} // namespace

TEST(Set_SpaceGroup, FullOperatorListsAsGeneratorsFindTheirSetting) {
    const auto& groups = symbuild_test::Expected_Groups();
    std::vector<int> unidentified;
    for (const auto& e : groups) {
        const std::vector<std::string> texts = texts_of(e);
        SpaceGroup_Type g;
        Set_SpaceGroup("", g, texts, int(texts.size()), "GEN");
        expect_group(g, e, "GEN of row " + std::to_string(e.row));
        if (g.Setting_Type.trimmed() == "Tabulated Setting") {
            // The setting found has the same group.
            const auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& x) {
                return Tessera::fixed_equal(GT::setting_row(x.row).hall_symbol, g.Hall_Symbol.view());
            });
            ASSERT_NE(found, groups.end());
            EXPECT_EQ(found->ops, e.ops) << "row " << e.row << " taken for " << g.Hall_Symbol.str();
            EXPECT_EQ(g.Number, e.number);
        } else {
            EXPECT_EQ(g.HM_Symbol.trimmed(), "Unknown");
            EXPECT_EQ(g.Setting_Choice.trimmed(), "Gen.");
            unidentified.push_back(e.row);
        }
    }
    // Every tabulated group is identified, the origin-shifted rows, the rhombohedral axes and the rows
    // whose table symbols write an origin-centric group in "-1ac"/"-1ab" form among them.
    EXPECT_EQ(unidentified, std::vector<int>{});
}

// A full list in another order than the table's builds the operators in another order: each text is
// still the one written for its own operator.
TEST(Set_SpaceGroup, TextsOfAListInAnotherOrderAreThoseOfItsOperators) {
    for (const auto& e : symbuild_test::Expected_Groups()) {
        std::vector<std::string> texts = texts_of(e);
        std::reverse(texts.begin(), texts.end());
        SpaceGroup_Type g;
        Set_SpaceGroup("", g, texts, int(texts.size()), "GEN");
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << "row " << e.row << ": " << Err_Symmetry.message();
        ASSERT_EQ(g.Op_Texts.size(), g.Ops.size()) << "row " << e.row;
        for (std::size_t k = 0; k < g.Ops.size(); ++k)
            ASSERT_EQ(g.Op_Texts[k].trimmed(), Tessera::trim(Op_to_Xyz(g.Ops[k].Rotation, g.Ops[k].Translation)))
                << "row " << e.row << " operator " << k + 1;
    }
}

// Subgroups of 6/mmm with two-folds and mirrors along the hexagonal axes a, b, a+2b, 2a+b: groups, orders
// and symbols from cctbx.sgtbx (the orthorhombic ones are its A m m 2, C 2 2 2, C m m m with a change of
// basis, not tabulated settings).
TEST(Set_SpaceGroup, GeneratorsOnHexagonalAxes) {
    struct Case {
        std::vector<std::string> generators;
        std::vector<std::string> ops; // sorted
        const char* point_group;
        int number; // 0: non-standard setting
        const char* hm;
    };
    const Case cases[] = {
        {{"x-y,-y,-z", "x,y,-z"}, {"x,y,-z", "x,y,z", "x-y,-y,-z", "x-y,-y,z"}, "mm2", 0, "Unknown"},
        {{"x,y,-z", "-x+y,y,z"}, {"-x+y,y,-z", "-x+y,y,z", "x,y,-z", "x,y,z"}, "mm2", 0, "Unknown"},
        {{"-x+y,y,-z", "-x,-y,z"}, {"-x+y,y,-z", "-x,-y,z", "x,y,z", "x-y,-y,-z"}, "222", 0, "Unknown"},
        {{"x,x-y,-z", "-x,-y,z"}, {"-x,-x+y,-z", "-x,-y,z", "x,x-y,-z", "x,y,z"}, "222", 0, "Unknown"},
        {{"-y,-x,-z", "-x,-y,z"}, {"-x,-y,z", "-y,-x,-z", "x,y,z", "y,x,-z"}, "222", 0, "Unknown"},
        {{"x-y,-y,-z", "x,y,-z", "-x,-y,-z"},
         {"-x+y,y,-z", "-x+y,y,z", "-x,-y,-z", "-x,-y,z", "x,y,-z", "x,y,z", "x-y,-y,-z", "x-y,-y,z"},
         "mmm", 0, "Unknown"},
        {{"-y,x-y,z", "y,x,-z"}, {"-x+y,-x,z", "-x,-x+y,-z", "-y,x-y,z", "x,y,z", "x-y,-y,-z", "y,x,-z"}, "32", 150,
         "P 3 2 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generators[0] + "; " + c.generators[1]);
        SpaceGroup_Type g;
        Set_SpaceGroup(" ", g, c.generators, int(c.generators.size()), "GEN");
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
        std::vector<std::string> ops;
        for (const auto& t : g.Op_Texts) ops.push_back(t.trimmed());
        std::sort(ops.begin(), ops.end());
        EXPECT_EQ(ops, c.ops);
        EXPECT_EQ(g.Multiplicity, int(c.ops.size()));
        EXPECT_EQ(g.Point_Group.trimmed(), c.point_group);
        EXPECT_EQ(g.Laue_Class.trimmed(), c.number ? "-3m1" : "mmm");
        EXPECT_EQ(g.Number, c.number);
        EXPECT_EQ(g.HM_Symbol.trimmed(), c.hm);
    }
}

TEST(Set_SpaceGroup, RoutesAndRecordFields) {
    SpaceGroup_Type g;
    Set_SpaceGroup("14", g);
    EXPECT_EQ(g.Setting_Type.trimmed(), "Generated from Hall symbol");
    EXPECT_EQ(g.Number, 14);
    EXPECT_EQ(g.Multiplicity, 4);
    EXPECT_EQ(g.Centric_Code, 2);

    Set_SpaceGroup("P 21/c", g);
    EXPECT_EQ(g.Setting_Type.trimmed(), "IT (Generated from Hermann-Mauguin symbol)");
    EXPECT_EQ(g.Generator_Count, 1);
    EXPECT_EQ(g.HM_Symbol.trimmed(), "P 21/c");
    // Left-justified before it is cut: leading blanks lose nothing.
    Set_SpaceGroup("      P 1 21/c 1", g, "HMS");
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(g.Number, 14);
    EXPECT_EQ(g.HM_Symbol.trimmed(), "P 1 21/c 1");

    // An exception key is built from its Hall symbol, in mode HMS too: the interpreter gives these
    // keys another operator set than the table's.
    Set_SpaceGroup("P n m 21", g);
    EXPECT_EQ(g.Setting_Type.trimmed(), "Generated from Hall symbol");
    Set_SpaceGroup("P n m 21", g, "hms");
    EXPECT_EQ(g.Setting_Type.trimmed(), "Generated from Hall symbol");
    Set_SpaceGroup("P 21/c", g, std::nullopt, std::nullopt, std::nullopt, true);
    EXPECT_EQ(g.Setting_Type.trimmed(), "Generated from Hall symbol");

    // A key with a suffix goes through the Hall symbol; ":R" stays as the table has it, lower-cased.
    Set_SpaceGroup("R -3 C:R", g);
    EXPECT_EQ(g.HM_Symbol.trimmed(), "R -3 c:r");
    EXPECT_EQ(g.Setting_Type.trimmed(), "Generated from Hall symbol");
    EXPECT_FALSE(g.Hexagonal);
    Set_SpaceGroup("R -3 C", g);
    EXPECT_TRUE(g.Hexagonal);
    EXPECT_TRUE(Work_State.Work_Hexagonal);

    // An untabulated Hermann-Mauguin symbol still builds in mode HMS.
    Set_SpaceGroup("P 2/m 2/m 2/m", g, "HMS");
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(g.Number, 0);
    EXPECT_EQ(g.Multiplicity, 8);
    EXPECT_EQ(g.HM_Symbol.trimmed(), "P 2/m 2/m 2/m");
    EXPECT_EQ(g.Point_Group.trimmed(), "mmm");

    // ITC by symbol: the generators of the symbol's type, closed.
    Set_SpaceGroup("P 21/c", g, "ITC");
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(g.Number, 14);
    EXPECT_EQ(g.Multiplicity, 4);
    EXPECT_EQ(g.Setting_Type.trimmed(), "Generated from explicit IT generators");
    // A suffix the table does not have names no group the interpreter could build.
    Set_SpaceGroup("P 4/n:5", g, "HMS");
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), " Wrong space-group symbol: P 4/n:5");
    EXPECT_EQ(g.Multiplicity, 0);

    // F m -3 m: reduced operators, their inversion images, then one block of 48 per centring vector.
    Set_SpaceGroup("F m -3 m", g);
    ASSERT_EQ(g.Multiplicity, 192);
    EXPECT_EQ(g.Reduced_Op_Count, 24);
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(g.Ops[std::size_t(24 + k)].Rotation, Negated(g.Ops[std::size_t(k)].Rotation));
        for (int j = 1; j < 4; ++j) {
            const Sym_Oper_Type& c = g.Ops[std::size_t(48 * j + k)];
            EXPECT_EQ(c.Rotation, g.Ops[std::size_t(k)].Rotation);
            EXPECT_EQ(symbuild_test::Op_Token(c.Rotation, c.Translation),
                      symbuild_test::Op_Token(c.Rotation, {g.Ops[std::size_t(k)].Translation[0] + g.Centring_Vectors[std::size_t(j)][0],
                                                           g.Ops[std::size_t(k)].Translation[1] + g.Centring_Vectors[std::size_t(j)][1],
                                                           g.Ops[std::size_t(k)].Translation[2] + g.Centring_Vectors[std::size_t(j)][2]}));
        }
    }
    EXPECT_EQ(g.Bravais_Text.trimmed(), "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+");
    EXPECT_GT(g.Wyckoff->Orbit_Count, 0);
    // Wyckoff a of F m -3 m: one position, four lattice points.
    EXPECT_EQ(g.Wyckoff->Orbits[0].Position_Count, 1);
    EXPECT_EQ(g.Wyckoff->Orbits[0].Multiplicity, 4);

    // A centre off the origin is written after the centre text.
    Set_SpaceGroup("P 4/n", g, "HMS");
    ASSERT_EQ(g.Centric_Code, 2);
    Set_SpaceGroup("P 4/N:1", g);
    ASSERT_EQ(g.Centric_Code, 0);
    EXPECT_EQ(g.Centre_Text.trimmed(), "Centric (-1 not at origin)  Gen(-1):" + g.Op_Texts[std::size_t(g.Reduced_Op_Count)].trimmed());
}

TEST(Set_SpaceGroup, FixedOperatorLists) {
    SpaceGroup_Type g;
    const std::vector<std::string> p1{"x,y,z", "-x,-y,-z"};
    Set_SpaceGroup("", g, p1, 2, "FIX");
    EXPECT_EQ(g.Multiplicity, 2);
    EXPECT_EQ(g.Reduced_Op_Count, 2);
    EXPECT_EQ(g.Generator_Count, 1);
    EXPECT_EQ(g.HM_Symbol.trimmed(), "unknown");
    EXPECT_EQ(g.Hall_Symbol.trimmed(), "unknown");
    EXPECT_EQ(g.Setting_Choice.trimmed(), "Fixed");
    EXPECT_EQ(g.Op_Texts[1].trimmed(), "-x,-y,-z");
    // A complete centrosymmetric list gets its point group from one operator per pair.
    const std::vector<std::string> p2m{"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"};
    Set_SpaceGroup("", g, p2m, 4, "FIX");
    EXPECT_EQ(g.Point_Group.trimmed(), "2/m");
    EXPECT_EQ(g.Laue_Class.trimmed(), "2/m");
    EXPECT_TRUE(g.Crystal_System.blank());
    // The inversion off the origin: its own text follows "Gen(-1):".
    const std::vector<std::string> off{"x,y,z", "-x+1/2,-y,-z"};
    Set_SpaceGroup("", g, off, 2, "FIX");
    EXPECT_EQ(g.Centric_Code, 0);
    EXPECT_EQ(g.Centre_Text.trimmed(), "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y,-z");
    // The operators stay as given, centred lists included.
    const std::vector<std::string> c{"x,y,z", "x+1/2,y+1/2,z", "-x,-y,-z", "-x+1/2,-y+1/2,-z"};
    Set_SpaceGroup("", g, c, 4, "FIX");
    EXPECT_EQ(g.Multiplicity, 4);
    EXPECT_EQ(g.Centric_Code, 2);
    EXPECT_EQ(g.Lattice_Letter.str(), "Z");
    EXPECT_EQ(g.Op_Texts[3].trimmed(), "-x+1/2,-y+1/2,-z");
}

TEST(Set_SpaceGroup, Failures) {
    struct Case {
        std::string text;
        std::optional<std::string> mode;
        std::vector<std::string> generators;
        bool give_generators;
        std::string message;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"231", std::nullopt, none, false, " Number of Space Group out of limits"},
        {"0", std::string("ITC"), none, false, " The number of the space group should be in the interval [1,230]"},
        {"P 1", std::string("xyz"), none, false, " Problems in SpaceGroup"},
        {"Q 21/q", std::string("ITC"), none, false, " Problems in SpaceGroup: Q 21/Q => the HM symbol or the number is incorrect"},
        {"", std::string("GEN"), none, false, " Generators should be provided in GEN calling Set_SpaceGroup"},
        {"", std::string("FIX"), none, false, " Generators should be provided if FIX option is Used"},
        // Texts that are neither a key nor a Hall symbol are not read half-way.
        {"P21/q", std::nullopt, none, false, " Unknown space-group symbol: P21/q"},
        {"P 4/n:3", std::nullopt, none, false, " Unknown space-group symbol: P 4/n:3"},
        {"Hello", std::nullopt, none, false, " Unknown space-group symbol: Hello"},
        // Every generator text is read; the first bad one stops the build with its message.
        {"", std::string("GEN"), {"-x,y,-z", "x,y", "-x,-y,-z"}, true,
         "The matrix corresponding to a generator has a determinant with absolute value different of 1.0"},
        {"", std::string("FIX"), {"x,y,z", "x,,z", "-x,-y,-z"}, true, " Blank operator field"},
        {"", std::string("GEN"), {"-y,x,z", "-y,x-y,z"}, true, " Generators do not form a crystallographic space group"},
        {"", std::string("FIX"), std::vector<std::string>(385, "x,y,z"), true, " Too many operator texts (more than 384)"},
    };
    for (const Case& c : cases) {
        SpaceGroup_Type g;
        std::optional<std::span<const std::string>> texts;
        std::optional<int> total;
        if (c.give_generators) {
            texts = std::span<const std::string>(c.generators);
            total = int(c.generators.size());
        }
        std::optional<std::string_view> mode;
        if (c.mode) mode = *c.mode;
        Set_SpaceGroup(c.text, g, texts, total, mode);
        EXPECT_TRUE(Err_Symmetry.Err_Flag) << c.text;
        EXPECT_EQ(Err_Symmetry.message(), Tessera::trim(c.message)) << c.text;
        EXPECT_TRUE(g.Ops.empty()) << c.text;
        EXPECT_EQ(g.Asym_Unit[0][1], 1.0f);
    }
}

TEST(Set_SpaceGroup, WyckoffMultiplicitiesOfEveryTabulatedKey) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/build_wyckoff_cctbx.txt");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t bar = line.find('|');
        const std::string key = line.substr(0, bar);
        std::vector<int> want;
        std::stringstream ss(line.substr(bar + 1));
        for (int m; ss >> m;) want.push_back(m);
        SpaceGroup_Type g;
        Set_SpaceGroup(key, g);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << key;
        std::vector<int> got;
        for (int i = 0; i < g.Wyckoff->Orbit_Count; ++i) got.push_back(g.Wyckoff->Orbits[std::size_t(i)].Multiplicity);
        EXPECT_EQ(got, want) << key;
        ++rows;
    }
    EXPECT_EQ(rows, 273);
}

// A build writes an orbit's listed positions at 40 characters and leaves the others empty, as a fresh
// record has them: a record reused after a group of more orbits and positions ends the same as a fresh one.
TEST(Set_SpaceGroup, WyckoffPositionsPastTheCountStayEmpty) {
    SpaceGroup_Type reused;
    for (const char* symbol : {"F d -3 m", "P 21/c", "I a -3 d", "P 6/m m m", "P 1"}) {
        SpaceGroup_Type fresh;
        Set_SpaceGroup(symbol, fresh);
        Set_SpaceGroup(symbol, reused);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << symbol;
        for (std::size_t i = 0; i < fresh.Wyckoff->Orbits.size(); ++i) {
            const auto& f = fresh.Wyckoff->Orbits[i];
            const auto& r = reused.Wyckoff->Orbits[i];
            EXPECT_EQ(f.Position_Count, r.Position_Count) << symbol << " orbit " << i;
            for (std::size_t k = 0; k < f.Positions.size(); ++k) {
                EXPECT_EQ(f.Positions[k], r.Positions[k]) << symbol << " orbit " << i << " position " << k;
                const bool listed = int(i) < fresh.Wyckoff->Orbit_Count && int(k) < f.Position_Count;
                EXPECT_EQ(f.Positions[k].size(), listed ? 40u : 0u) << symbol << " orbit " << i << " position " << k;
            }
        }
    }
}

// The positions of a group do not hang on the form its symbol is given in: by number, full symbol, Hall
// symbol or generators, it gets the table's positions of its short symbol, as a build of that symbol lists
// them.
TEST(Set_SpaceGroup, WyckoffPositionsOfEveryInputForm) {
    auto same_positions = [](const SpaceGroup_Type& a, const SpaceGroup_Type& b) {
        if (a.Wyckoff->Orbit_Count != b.Wyckoff->Orbit_Count) return false;
        for (int i = 0; i < a.Wyckoff->Orbit_Count; ++i) {
            const auto& x = a.Wyckoff->Orbits[std::size_t(i)];
            const auto& y = b.Wyckoff->Orbits[std::size_t(i)];
            if (x.Multiplicity != y.Multiplicity || x.Position_Count != y.Position_Count) return false;
            for (int k = 0; k < x.Position_Count; ++k)
                if (x.Positions[std::size_t(k)] != y.Positions[std::size_t(k)]) return false;
        }
        return true;
    };
    struct Case {
        const char* typed;
        const char* short_symbol;
    };
    const Case cases[] = {{"14", "P 21/c"},         {"15", "C 2/c"},        {"C 1 2/c 1", "C 2/c"},
                          {"P 1 21/n 1", "P 21/n"}, {"-C 2yc", "C 2/c"},    {"-P 2ybc", "P 21/c"},
                          {"227", "F d -3 m:1"},    {"R -3 m:H", "R -3 m"}, {"P 21/c", "P 21/c"}};
    for (const Case& c : cases) {
        SpaceGroup_Type typed, reference;
        Set_SpaceGroup(c.typed, typed);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << c.typed;
        Set_SpaceGroup(c.short_symbol, reference);
        ASSERT_GT(reference.Wyckoff->Orbit_Count, 0) << c.short_symbol;
        EXPECT_TRUE(same_positions(typed, reference)) << c.typed;
    }
    // Generators of a tabulated group.
    const std::vector<std::string> gen{"-x,y+1/2,-z+1/2", "-x,-y,-z"};
    SpaceGroup_Type g, p21c;
    Set_SpaceGroup("", g, std::span<const std::string>(gen), 2, "GEN");
    Set_SpaceGroup("P 21/c", p21c);
    EXPECT_EQ(g.Wyckoff->Orbit_Count, p21c.Wyckoff->Orbit_Count);
    // A group with no special positions, and one the table does not name, stay without them.
    SpaceGroup_Type p1, u;
    Set_SpaceGroup("1", p1);
    EXPECT_EQ(p1.Wyckoff->Orbit_Count, 0);
    Set_SpaceGroup("P 2yu", u);
    EXPECT_EQ(u.Wyckoff->Orbit_Count, 0);
    // Every setting by its Hall symbol and by its number: the positions of the table row of the same
    // Hall symbol's short symbol, listed as a build of that symbol lists them.
    namespace GT = TSML_Group_Tables;
    GT::Init_Settings_Table();
    std::map<std::string, std::string> short_of_hall;
    for (const auto& w : GT::Wyckoff_Table())
        for (const auto& r : GT::Settings_Table())
            if (Tessera::trim(std::string(r.hm_symbol)) == Tessera::trim(std::string(w.hm_symbol))) {
                short_of_hall.emplace(Tessera::trim(std::string(r.hall_symbol)),
                                      Tessera::trim(std::string(w.hm_symbol)));
                break;
            }
    int filled = 0;
    for (const auto& r : GT::Settings_Table()) {
        const std::string hall = Tessera::trim(std::string(r.hall_symbol));
        SpaceGroup_Type built;
        Set_SpaceGroup(hall, built, "HAL");
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << hall;
        const auto hit = short_of_hall.find(hall);
        if (hit == short_of_hall.end()) continue;
        SpaceGroup_Type reference;
        Set_SpaceGroup(hit->second, reference);
        EXPECT_EQ(built.Wyckoff->Orbit_Count, reference.Wyckoff->Orbit_Count) << hall;
        EXPECT_TRUE(Same_Operator_Set(built, reference)) << hall;
        filled += built.Wyckoff->Orbit_Count > 0;
    }
    EXPECT_GT(filled, 273) << filled;
}

TEST(Set_SpaceGroup, FixedFullListsGetTheirPointGroupAndLaueClass) {
    // Our symbols name the orientation; cctbx names the type.
    auto type = [](std::string s) {
        static const std::map<std::string, std::string> same{
            {"m2m", "mm2"}, {"2mm", "mm2"}, {"312", "32"},   {"31m", "3m"},   {"-31m", "-3m"}, {"-4m2", "-42m"},
            {"-6m2", "-62m"}, {"-3m1", "-3m"}, {"-3m R", "-3m"}, {"-3 R", "-3"}, {"m3", "m-3"}, {"m3m", "m-3m"}};
        const auto it = same.find(s);
        return it == same.end() ? s : it->second;
    };
    for (const auto& e : symbuild_test::Expected_Groups()) {
        const std::vector<std::string> texts = texts_of(e);
        SpaceGroup_Type g;
        Set_SpaceGroup("", g, texts, int(texts.size()), "FIX");
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << e.row << ": " << Err_Symmetry.message();
        EXPECT_EQ(g.Multiplicity, e.order);
        EXPECT_EQ(type(g.Point_Group.trimmed()), e.point_group) << "row " << e.row << " " << e.hall;
        EXPECT_EQ(type(g.Laue_Class.trimmed()), e.laue) << "row " << e.row << " " << e.hall;
        // The orientation as the settings table has it, except in the C and F cells of rows 457 and 463,
        // where the table keeps the symbol of the standard cell and the axes turn it into the other one.
        if (e.row == 457 || e.row == 463) continue;
        std::string pg(5, ' ');
        Point_Group_Symbol_From_Number(GT::setting_row(e.row).pg_number, pg);
        EXPECT_EQ(g.Point_Group.trimmed(), Tessera::trim(pg)) << "row " << e.row << " " << e.hall;
    }
}

// A build depends on its input alone: a group built again, after any other builds and into a record
// that held another group, is the same record to the last character.
TEST(Set_SpaceGroup, BuiltAgainAfterOtherBuildsTheRecordIsTheSame) {
    GT::Init_Settings_Table();
    const auto rows = GT::Settings_Table();
    constexpr std::size_t block = 80;
    for (std::size_t from = 0; from < rows.size(); from += block) {
        const std::size_t to = std::min(rows.size(), from + block);
        std::vector<SpaceGroup_Type> first(to - from);
        for (std::size_t i = from; i < to; ++i) Set_SpaceGroup(rows[i].hall_symbol, first[i - from], "HAL");
        for (const auto& row : rows) { // every other group in between
            SpaceGroup_Type other;
            Set_SpaceGroup(row.hm_symbol, other);
        }
        for (std::size_t i = from; i < to; ++i) {
            SpaceGroup_Type again;
            Set_SpaceGroup(rows[i].hall_symbol, again, "HAL");
            EXPECT_TRUE(again == first[i - from]) << rows[i].hall_symbol;
            SpaceGroup_Type reused = std::move(again); // into a record that held another group
            Set_SpaceGroup(rows[(i + 1) % rows.size()].hall_symbol, reused, "HAL");
            Set_SpaceGroup(rows[i].hall_symbol, reused, "HAL");
            EXPECT_TRUE(reused == first[i - from]) << rows[i].hall_symbol;
        }
    }
}

// The positions of each orbit are the images of its first position under the record's own operators,
// one per class modulo the lattice, in the order of the first operator that gives each: whatever group
// of the same row was built before, with the same operators or in another order.
TEST(Set_SpaceGroup, WyckoffPositionsAreTheImagesUnderTheRecordsOwnOperators) {
    auto check = [](const SpaceGroup_Type& g, const std::string& how) {
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << how;
        ASSERT_GT(g.Wyckoff->Orbit_Count, 0) << how;
        const int L = std::max(g.Lattice_Count, 1);
        const int M = g.Multiplicity / L;
        auto same_class = [&](const Rot3& A, const Vec3f& b, const Rot3& B, const Vec3f& c) {
            if (A != B) return false;
            for (int j = 0; j < L; ++j) {
                bool near = true;
                for (int a = 0; a < 3 && near; ++a) {
                    const float d = b[std::size_t(a)] + g.Centring_Vectors[std::size_t(j)][std::size_t(a)] - c[std::size_t(a)];
                    near = std::fabs(d - std::round(d)) < 1e-3f;
                }
                if (near) return true;
            }
            return false;
        };
        for (int i = 0; i < g.Wyckoff->Orbit_Count; ++i) {
            const Wyckoff_Orbit_Type& orbit = g.Wyckoff->Orbits[std::size_t(i)];
            if (orbit.Position_Count == 0) continue;
            EXPECT_EQ(orbit.Multiplicity, L * orbit.Position_Count) << how << " orbit " << i;
            std::vector<Rot3> A(std::size_t(orbit.Position_Count));
            std::vector<Vec3f> b(std::size_t(orbit.Position_Count));
            for (int q = 0; q < orbit.Position_Count; ++q)
                Xyz_to_Op(orbit.Positions[std::size_t(q)], 1, A[std::size_t(q)], b[std::size_t(q)]);
            int next = 1; // the next position to be met first
            for (int k = 0; k < M; ++k) {
                const Sym_Oper_Type& op = g.Ops[std::size_t(k)];
                Rot3 RA{};
                Vec3f p{};
                for (int a = 0; a < 3; ++a) {
                    for (int c = 0; c < 3; ++c)
                        for (int m = 0; m < 3; ++m) RA[a][c] += op.Rotation[a][m] * A[0][m][c];
                    p[std::size_t(a)] = op.Translation[std::size_t(a)];
                    for (int m = 0; m < 3; ++m) p[std::size_t(a)] += float(op.Rotation[a][m]) * b[0][std::size_t(m)];
                }
                int met = -1;
                for (int q = 0; q < orbit.Position_Count && met < 0; ++q)
                    if (same_class(RA, p, A[std::size_t(q)], b[std::size_t(q)])) met = q;
                ASSERT_GE(met, 0) << how << " orbit " << i << ": operator " << k << " " << g.Op_Texts[std::size_t(k)].str();
                ASSERT_LE(met, next) << how << " orbit " << i << ": position " << met << " met before " << next;
                if (met == next) ++next;
            }
            EXPECT_EQ(next, orbit.Position_Count) << how << " orbit " << i;
        }
    };
    for (const char* symbol : {"F m -3 m", "F d -3 m", "F d -3 m:1", "I a -3 d", "P 63/m m c", "R -3 m", "I 41/a m d:1"}) {
        SpaceGroup_Type named;
        Set_SpaceGroup(symbol, named);
        check(named, symbol);
        // The same group from its operators listed backwards, the identity first: another order.
        std::vector<std::string> listed{"x,y,z"};
        for (int k = named.Multiplicity - 1; k > 0; --k) listed.push_back(named.Op_Texts[std::size_t(k)].trimmed());
        SpaceGroup_Type from_list;
        Set_SpaceGroup("", from_list, listed, int(listed.size()), "GEN");
        check(from_list, std::string(symbol) + " from its list");
        SpaceGroup_Type again;
        Set_SpaceGroup(symbol, again);
        EXPECT_TRUE(again == named) << symbol;
    }
}

// Generators already read by the caller build the record of the texts, refusals included.
TEST(Set_SpaceGroup, ReadGeneratorsBuildTheRecordOfTheirTexts) {
    SpaceGroup_Type fd3m;
    Set_SpaceGroup("F d -3 m:1", fd3m);
    std::vector<std::string> whole;
    for (const auto& t : fd3m.Op_Texts) whole.push_back(t.trimmed());
    struct Case {
        std::vector<std::string> texts;
        bool refused;
    };
    const std::vector<Case> cases{
        {whole, false},
        {{"-x,y+1/2,-z+1/2", "-x,-y,-z"}, false},
        {{"x,y,z", "-y,x-y,z+1/3", "x+1/2,y+1/2,z"}, false},
        {{"x,y,z", "-x,-y,z", "x+0.3,y,z"}, true}, // off the grid of twelfths
        {{"x,y,z", "y,x,-z", "x+1/5,y,z"}, true},  // no space group
        {{"x,y,z", "-x+1/4,-y,z+1/2", "x, y ,z+1/2"}, false},
    };
    for (const auto& [texts, refused] : cases) {
        std::vector<Sym_Oper_Type> read(texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) Xyz_to_Op(texts[k], 1, read[k].Rotation, read[k].Translation);
        SpaceGroup_Type from_texts, from_read;
        Set_SpaceGroup("", from_texts, texts, int(texts.size()), "GEN");
        const bool failed = Err_Symmetry.Err_Flag;
        EXPECT_EQ(failed, refused) << texts.back() << ": " << Err_Symmetry.message();
        const std::string message = Err_Symmetry.message();
        Set_SpaceGroup_From_Read_Generators(from_read, texts, read);
        EXPECT_EQ(Err_Symmetry.Err_Flag, failed) << texts.back();
        EXPECT_EQ(Err_Symmetry.message(), message) << texts.back();
        EXPECT_TRUE(from_read == from_texts) << texts.back();
        // Texts read in the plain form are not checked again: the same record and refusal.
        std::vector<Sym_Oper_Type> plain(texts.size());
        bool all_plain = true;
        for (std::size_t k = 0; k < texts.size(); ++k)
            all_plain = Read_Plain_Generator(texts[k], plain[k].Rotation, plain[k].Translation) && all_plain;
        if (!all_plain) continue;
        SpaceGroup_Type from_plain;
        Set_SpaceGroup_From_Read_Generators(from_plain, texts, plain, true);
        EXPECT_EQ(Err_Symmetry.Err_Flag, failed) << texts.back();
        EXPECT_EQ(Err_Symmetry.message(), message) << texts.back();
        EXPECT_TRUE(from_plain == from_texts) << texts.back();
    }
}

// A build for listed operators: the group of a symbol that lacks one is left at its operators (the
// reader then tries other settings), one that holds them all is the record of Set_SpaceGroup.
TEST(Set_SpaceGroup_Holding, LackingGroupStopsAtItsOperatorsHoldingOneIsTheUsualRecord) {
    // The operators of F d -3 m in origin choice 1 against the symbol's default (origin choice 2).
    SpaceGroup_Type origin1;
    Set_SpaceGroup("F d -3 m:1", origin1, std::string_view("HMS"));
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    ASSERT_EQ(origin1.Multiplicity, 192);
    std::vector<Sym_Oper_Type> listed(origin1.Ops.rbegin(), origin1.Ops.rend()); // another order
    struct Case {
        const char* symbol;
        bool holds;
    };
    for (const Case& c : {Case{"F d -3 m", false}, Case{"F d -3 m:1", true}, Case{"P 1", false}}) {
        SpaceGroup_Type usual, held;
        Set_SpaceGroup(c.symbol, usual, std::string_view("HMS"));
        int missing = -2;
        Set_SpaceGroup_Holding(c.symbol, held, std::string_view("HMS"), listed, missing);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << c.symbol << ": " << Err_Symmetry.message();
        int expected_missing = -1;
        EXPECT_EQ(Holds_Operators(usual, listed, &expected_missing), c.holds) << c.symbol;
        EXPECT_EQ(missing, expected_missing) << c.symbol;
        if (c.holds) {
            EXPECT_TRUE(held == usual) << c.symbol;
        } else {
            EXPECT_EQ(held.Number, usual.Number) << c.symbol;
            EXPECT_EQ(held.Ops, usual.Ops) << c.symbol;
            EXPECT_TRUE(held.Op_Texts.empty()) << c.symbol;
            EXPECT_EQ(held.Wyckoff->Orbit_Count, 0) << c.symbol;
            EXPECT_EQ(held.Hall_Symbol, usual.Hall_Symbol) << c.symbol;
            EXPECT_EQ(held.Setting_Type, usual.Setting_Type) << c.symbol;
            EXPECT_EQ(held.Centring_Vectors, usual.Centring_Vectors) << c.symbol;
            EXPECT_EQ(held.Asym_Unit, usual.Asym_Unit) << c.symbol;
        }
        // A record that held another group, its texts and positions, ends the same, and so does a
        // second build of the same symbol.
        for (int round = 0; round < 2; ++round) {
            SpaceGroup_Type reused;
            Set_SpaceGroup("P 42/n", reused);
            int again = -2;
            Set_SpaceGroup_Holding(c.symbol, reused, std::string_view("HMS"), listed, again);
            EXPECT_FALSE(Err_Symmetry.Err_Flag) << c.symbol;
            EXPECT_EQ(again, missing) << c.symbol;
            EXPECT_TRUE(reused == held) << c.symbol;
        }
    }
}

// A tabulated symbol that holds the listed operators gives the record, error state and working lattice
// of the symbol's own build, however it is spelt and whether or not the table is named as the mode,
// into a record that held another group, after another group was built.
TEST(Set_SpaceGroup_Holding, HoldingRecordOfEveryKeyIsThatOfItsBuild) {
    if (!GT::Settings_Table_Present()) GT::Init_Settings_Table();
    const std::vector<Sym_Oper_Type> listed{Sym_Oper_Type{Identity_Rotation, {}}};
    for (int entry = 1; entry <= GT::Num_Settings; ++entry) {
        const std::string key = Tessera::trim(GT::setting_row(entry).hm_symbol);
        std::string spelt = " " + key;
        for (char& c : spelt) c = char(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& text : {key, spelt})
            for (const bool hms : {false, true}) {
                const std::optional<std::string_view> mode = hms ? std::optional<std::string_view>("HMS") : std::nullopt;
                const std::string how = "'" + text + "'" + (hms ? " HMS" : "");
                SpaceGroup_Type usual;
                Set_SpaceGroup(text, usual, std::nullopt, std::nullopt, mode);
                const Tessera::Error_State error = Err_Symmetry;
                const Symmetry_Work_State lattice = Work_State;
                SpaceGroup_Type held;
                Set_SpaceGroup("I a -3 d", held);
                int missing = -2;
                Set_SpaceGroup_Holding(text, held, mode, listed, missing);
                EXPECT_EQ(Err_Symmetry.Err_Flag, error.Err_Flag) << how;
                EXPECT_EQ(Err_Symmetry.message(), error.message()) << how;
                EXPECT_EQ(missing, -1) << how;
                EXPECT_TRUE(held == usual) << how;
                EXPECT_EQ(Work_State.Work_Lattice_Count, lattice.Work_Lattice_Count) << how;
                EXPECT_EQ(Work_State.Work_Lattice_Letter, lattice.Work_Lattice_Letter) << how;
                EXPECT_EQ(Work_State.Work_Hexagonal, lattice.Work_Hexagonal) << how;
                for (int k = 0; k < lattice.Work_Lattice_Count; ++k)
                    EXPECT_EQ(Work_State.Work_Centring_Vectors[std::size_t(k)], lattice.Work_Centring_Vectors[std::size_t(k)]) << how;
            }
    }
}

// The Wyckoff block a build leaves to its first reader: copies of the record share it, a change through
// edit() is the changed record's alone, a reset releases it; two builds of the same list read the same.
TEST(Set_SpaceGroup, WyckoffBlockIsSharedByCopiesAndChangedByOneAlone) {
    SpaceGroup_Type named;
    Set_SpaceGroup("P m -3 m", named);
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    std::vector<std::string> texts;
    for (const auto& t : named.Op_Texts) texts.push_back(Tessera::trim(t.view()));
    std::reverse(texts.begin(), texts.end()); // not the row's order: the block is worked out when read
    SpaceGroup_Type listed, twin;
    Set_SpaceGroup("", listed, texts, int(texts.size()), "GEN");
    Set_SpaceGroup("", twin, texts, int(texts.size()), "GEN");
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    SpaceGroup_Type copy = listed; // copied before its first reading
    ASSERT_EQ(listed.Wyckoff->Orbit_Count, named.Wyckoff->Orbit_Count);
    EXPECT_TRUE(copy == listed);
    EXPECT_TRUE(*twin.Wyckoff == *listed.Wyckoff);
    for (int i = 0; i < named.Wyckoff->Orbit_Count; ++i)
        EXPECT_EQ(listed.Wyckoff->Orbits[std::size_t(i)].Multiplicity, named.Wyckoff->Orbits[std::size_t(i)].Multiplicity);
    const Wyckoff_Type before = *listed.Wyckoff;
    copy.Wyckoff.edit().Orbits[0].Positions[0] = "x,y,z";
    copy.Wyckoff.edit().Orbit_Count = 1;
    EXPECT_TRUE(*listed.Wyckoff == before);
    EXPECT_EQ(copy.Wyckoff->Orbit_Count, 1);
    EXPECT_EQ(copy.Wyckoff->Orbits[0].Positions[0], "x,y,z");
    EXPECT_FALSE(copy == listed);
    SpaceGroup_Type other = named;
    Reset_SpaceGroup(other);
    EXPECT_EQ(other.Wyckoff->Orbit_Count, 0);
    EXPECT_GT(named.Wyckoff->Orbit_Count, 0);
}
