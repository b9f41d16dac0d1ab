// Cell constraints by Laue class: the tied cell and its reciprocal metric against cctbx, and the codewords.
#include "refine/codes/cell_constraints.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "data_rows.hpp"
#include "engine_fixture.hpp"
#include "refine/codes/param_codes.hpp"
#include "symmetry/cell_ties.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace {

using refine::Engine_State;

std::array<float, 6> Six(const std::string& text) {
    std::array<float, 6> v{};
    std::istringstream in(text);
    for (float& x : v) in >> x;
    return v;
}

void Put_Cell(Engine_State& st, int i, int k, const std::array<float, 6>& cell, const std::array<float, 6>& codes) {
    for (int j = 0; j < 6; ++j) {
        st.PP.Prof_Par(i, 6 + j, k) = cell[j];
        st.PP.Prof_Mult(i, 6 + j, k) = codes[j];
    }
}

std::array<float, 6> Slots(refine::Array<float, 3>& a, int i, int k) {
    std::array<float, 6> v{};
    for (int j = 0; j < 6; ++j) v[j] = a(i, 6 + j, k);
    return v;
}

// Every row of the cctbx table: the given cell is tied, the tied cell kept in Phase_Cell and its
// reciprocal metric in slots 6 to 11, in phase 2 of pattern 2 so that no index is taken as 1.
TEST(CellConstraintsLaue, TiedCellAndMetricAgreeWithCctbx) {
    const auto rows = tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/laue_cells_cctbx.txt", '|');
    ASSERT_EQ(rows.size(), 102u);
    int seen[15] = {};
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        auto st = codes_test::Small_State();
        const int laue = std::stoi(row[0]);
        ++seen[laue];
        st->Ph.LAUE_CLASS(2) = laue;
        st->Ph.Phase_SpaceGroup(2).Setting_Choice = row[1];
        Put_Cell(*st, 2, 2, Six(row[2]), {});
        refine::Cell_Constraints_Laue(*st, 2, 2);

        const auto tied = Six(row[3]);
        const auto metric = Six(row[4]);
        float scale = 0.0f;
        for (float m : metric) scale = std::max(scale, std::fabs(m));
        for (int j = 0; j < 6; ++j) {
            EXPECT_NEAR(st->PP.Phase_Cell(2, j + 1, 2), tied[j], 1.0e-4) << row[2] << " class " << laue << " c" << j + 1;
            EXPECT_NEAR(st->PP.Prof_Par(2, 6 + j, 2), metric[j], 2.0e-5 * scale)
                << row[2] << " class " << laue << " slot " << 6 + j;
        }
        EXPECT_GT(st->Ph.Phase_Metrics(2).Volume, 0.0f);
    }
    for (int c = 1; c <= 14; ++c) EXPECT_GE(seen[c], 6) << "class " << c;
}

struct Code_Case {
    int laue;
    const char* setting;
    std::array<float, 6> codes;
    std::array<float, 6> tied;
};

// The codewords of tied parameters follow the free one; fixed angles lose their codes.
TEST(CellConstraintsLaue, CodewordsFollowTheClass) {
    const std::array<float, 6> given{11, 21, 31, 41, 51, 61};
    const Code_Case cases[] = {
        {1, "", given, given},
        {2, "b1", given, {11, 21, 31, 0, 51, 0}},
        {2, "-b1", given, {11, 21, 31, 0, 51, 0}},
        {2, "c1", given, {11, 21, 31, 0, 0, 61}},
        {2, "a1", given, {11, 21, 31, 41, 0, 0}},
        {2, "Gen.", given, given},
        {3, "", given, {11, 21, 31, 0, 0, 0}},
        {4, "", given, {11, 11, 31, 0, 0, 0}},
        {5, "", given, {11, 11, 31, 0, 0, 0}},
        {6, "", given, {11, 11, 11, 41, 41, 41}},
        {7, "", given, {11, 11, 11, 41, 41, 41}},
        {8, "", given, {11, 11, 31, 0, 0, 11}},
        {10, "", given, {11, 11, 31, 0, 0, 11}},
        {12, "", given, {11, 11, 31, 0, 0, 11}},
        {13, "", given, {11, 11, 11, 0, 0, 0}},
        {14, "", given, {11, 11, 11, 0, 0, 0}},
        {0, "", given, given},
        {15, "", given, given},
    };
    for (const auto& c : cases) {
        auto st = codes_test::Small_State();
        st->Ph.LAUE_CLASS(1) = c.laue;
        st->Ph.Phase_SpaceGroup(1).Setting_Choice = c.setting;
        Put_Cell(*st, 1, 1, {5.0f, 6.0f, 7.0f, 80.0f, 95.0f, 100.0f}, c.codes);
        refine::Cell_Constraints_Laue(*st, 1, 1);
        EXPECT_EQ(Slots(st->PP.Prof_Mult, 1, 1), c.tied) << "class " << c.laue << " " << c.setting;
    }
}

// The cases the reader meets: a cubic cell written loosely, a hexagonal one, a rhombohedral one on
// rhombohedral axes, and a monoclinic group built from its symbol in the "-b" setting.
TEST(CellConstraintsLaue, ReaderCases) {
    struct Case {
        int laue;
        const char* symbol;
        std::array<float, 6> given, tied;
    } cases[] = {
        {14, "F m -3 m", {5.43f, 5.40f, 5.41f, 89.9f, 89.9f, 89.9f}, {5.43f, 5.43f, 5.43f, 90, 90, 90}},
        {12, "P 63/m m c", {3.2f, 3.1f, 5.2f, 90.2f, 89.8f, 119.0f}, {3.2f, 3.2f, 5.2f, 90, 90, 120}},
        {7, "R -3 m :R", {5.1f, 5.0f, 5.2f, 55.5f, 56.0f, 57.0f}, {5.1f, 5.1f, 5.1f, 55.5f, 55.5f, 55.5f}},
        {2, "P 1 1 21/b", {5.1f, 6.2f, 7.3f, 91.0f, 92.0f, 104.0f}, {5.1f, 6.2f, 7.3f, 90, 90, 104.0f}},
        {2, "C 1 2/c 1", {9.1f, 8.2f, 7.3f, 91.0f, 104.0f, 93.0f}, {9.1f, 8.2f, 7.3f, 90, 104.0f, 90}},
    };
    for (const auto& c : cases) {
        auto st = codes_test::Small_State();
        TSML_Symmetry::Set_SpaceGroup(c.symbol, st->Ph.Phase_SpaceGroup(1));
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << c.symbol;
        st->Ph.LAUE_CLASS(1) = c.laue;
        Put_Cell(*st, 1, 1, c.given, {11, 21, 31, 41, 51, 61});
        refine::Cell_Constraints_Laue(*st, 1, 1);
        for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(st->PP.Phase_Cell(1, j + 1, 1), c.tied[j]) << c.symbol << " " << j;
    }
}

// A group the reader built from the user's operators (a fixed list, so no setting letter) ties the cell
// by its own rotations: a fourfold axis along a ties b = c, twofold axes along b or c fix the two other
// angles. Expected ties from cctbx (tools/cell_ties_cctbx.py's average_unit_cell on the same operators):
// tetragonal "0 1 1 f90 f90 f90", monoclinic b "0 1 2 f90 4 f90", monoclinic c "0 1 2 f90 f90 5". A phase
// whose class was set apart from its group's (the magnetic switch to class 10) keeps the class's ties.
TEST(CellConstraintsLaue, GroupFromOperatorsTiesByItsRotations) {
    struct Case {
        std::vector<std::string> ops;
        int laue; // 0: the group's own class
        std::array<float, 6> tied, codes;
    } cases[] = {
        {{"x,y,z", "x,-y,-z", "x+1/2,-z+1/2,y+1/2", "x+1/2,z+1/2,-y+1/2", "-x+1/2,-y+1/2,z+1/2", "-x+1/2,y+1/2,-z+1/2",
          "-x,z,y", "-x,-z,-y"},
         0, {5.1f, 6.2f, 6.2f, 90, 90, 90}, {11, 21, 21, 0, 0, 0}},
        {{"x,y,z", "-x,y+1/2,-z+1/2"}, 0, {5.1f, 6.2f, 7.3f, 90, 92.0f, 90}, {11, 21, 31, 0, 51, 0}},
        {{"x,y,z", "-x,-y+1/2,z+1/2"}, 0, {5.1f, 6.2f, 7.3f, 90, 90, 104.0f}, {11, 21, 31, 0, 0, 61}},
        {{"x,y,z", "-x,y+1/2,-z+1/2"}, 10, {5.1f, 5.1f, 7.3f, 90, 90, 120}, {11, 11, 31, 0, 0, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ops[1] + " class " + std::to_string(c.laue));
        auto st = codes_test::Small_State();
        auto& g = st->Ph.Phase_SpaceGroup(1);
        TSML_Symmetry::Set_SpaceGroup("", g, std::span<const std::string>(c.ops), static_cast<int>(c.ops.size()), "FIX");
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag);
        st->Ph.LAUE_CLASS(1) = c.laue != 0 ? c.laue : TSML_Symmetry::Laue_Number_From_Symbol(g.Laue_Class.str());
        Put_Cell(*st, 1, 1, {5.1f, 6.2f, 7.3f, 91.0f, 92.0f, 104.0f}, {11, 21, 31, 41, 51, 61});
        refine::Cell_Constraints_Laue(*st, 1, 1);
        for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(st->PP.Phase_Cell(1, j + 1, 1), c.tied[j]) << j;
        EXPECT_EQ(Slots(st->PP.Prof_Mult, 1, 1), c.codes);
    }
    // The counter form numbers the lead of each set: b for the fourfold axis along a.
    auto st = codes_test::Small_State();
    const std::vector<std::string> four_a{"x,y,z", "x,-z,y", "x,-y,-z", "x,z,-y"};
    auto& g = st->Ph.Phase_SpaceGroup(1);
    TSML_Symmetry::Set_SpaceGroup("", g, std::span<const std::string>(four_a), 4, "FIX");
    st->Ph.LAUE_CLASS(1) = TSML_Symmetry::Laue_Number_From_Symbol(g.Laue_Class.str());
    ASSERT_EQ(st->Ph.LAUE_CLASS(1), 4);
    for (int j = 0; j < 6; ++j) st->PP.Prof_Mult(1, 6 + j, 1) = 1.0f;
    int counter = 12;
    refine::Cell_Constraints_Laue(*st, 1, 1, counter);
    EXPECT_EQ(counter, 14);
    EXPECT_EQ(Slots(st->PP.Prof_Mult, 1, 1), (std::array<float, 6>{131, 141, 141, 0, 0, 0}));
}

// The cubic face-centred lattice on its primitive 60-degree cell (generators x+y+z,-z,-x and z,x,y): the
// rotations fix every angle at 60 and tie D = E = F = -2/3 A (numpy: 2 G*_12 / G*_11 of the cell's
// reciprocal metric). A factor other than -1 or 1 scales the lead's multiplier and keeps its parameter.
TEST(CellConstraintsLaue, MetricFactorScalesTheMultiplierOnly) {
    const std::vector<TSML_Symmetry::Rot3> gens{TSML_Symmetry::Rot3{{{1, 1, 1}, {0, 0, -1}, {-1, 0, 0}}},
                                                TSML_Symmetry::Rot3{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}};
    const auto t = TSML_Symmetry::Cell_Ties_From_Rotations(gens);
    ASSERT_TRUE(t.Equalities);
    std::array<float, 6> cell{5.1f, 5.2f, 5.3f, 61.0f, 59.0f, 62.0f}, codes{11, 21, 31, 41, 51, 61};
    refine::Tie_Cell(t, cell, codes);
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(cell[j], 5.1f) << j;
    for (int j = 3; j < 6; ++j) EXPECT_NEAR(cell[j], 60.0f, 1e-5f) << j;
    EXPECT_FLOAT_EQ(codes[1], 11.0f);
    EXPECT_FLOAT_EQ(codes[2], 11.0f);
    for (int j = 3; j < 6; ++j) {
        const auto c = refine::Split_Codeword(codes[j]);
        EXPECT_EQ(c.number, 1) << j;
        EXPECT_NEAR(c.mult, -2.0 / 3.0, 1e-6) << j;
    }
}

// A twofold axis along [110] (y,x,-z): the cell's freedom is no equalities (beta = 180 - alpha), so the
// values follow the ties of 1/d^2 (B = A, E = -D) and the metric the shifts start from is one the axis
// keeps. Expected from numpy: the reciprocal metric of the cell with G*22 = G*11 and G*13 = -G*23, inverted.
TEST(CellConstraintsLaue, ValuesFollowTheMetricWhereTheCellHasNoEqualities) {
    const std::vector<TSML_Symmetry::Rot3> gens{TSML_Symmetry::Rot3{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}};
    const auto t = TSML_Symmetry::Cell_Ties_From_Rotations(gens);
    ASSERT_FALSE(t.Equalities);
    std::array<float, 6> cell{5.1f, 5.3f, 7.3f, 91.0f, 92.0f, 104.0f}, codes{11, 21, 31, 41, 51, 61};
    refine::Tie_Cell(t, cell, codes);
    const double expected[6] = {5.08769021, 5.08769021, 7.2992359, 91.86771945, 88.13228055, 103.54825576};
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(cell[j], expected[j], 2e-5 * expected[j]) << j;
    EXPECT_EQ(codes, (std::array<float, 6>{11, 11, 31, 41, -41, 61}));
}

// The phase keeps the cell record of its first block: a later pattern's cell does not replace it.
TEST(CellConstraintsLaue, FirstBlockCellIsKept) {
    auto st = codes_test::Small_State();
    st->Ph.LAUE_CLASS(1) = 14;
    Put_Cell(*st, 1, 1, {4.0f, 4.0f, 4.0f, 90, 90, 90}, {});
    refine::Cell_Constraints_Laue(*st, 1, 1);
    Put_Cell(*st, 1, 2, {5.0f, 5.0f, 5.0f, 90, 90, 90}, {});
    refine::Cell_Constraints_Laue(*st, 1, 2);
    EXPECT_FLOAT_EQ(st->Ph.Phase_Metrics(1).Lengths[0], 4.0f);
    EXPECT_FLOAT_EQ(st->PP.Phase_Cell(1, 1, 2), 5.0f);
    EXPECT_NEAR(st->PP.Prof_Par(1, 6, 2), 1.0f / 25.0f, 1.0e-7);
}

// The counter form: a bare multiplier on a gets the next number and the tied lengths share it; the
// rhombohedral angle is numbered as well; a coded a keeps its number.
TEST(CellConstraintsLaue, CounterGivesNewNumbers) {
    struct Case {
        int laue;
        std::array<float, 6> codes, tied;
        int counter_after;
    } cases[] = {
        {4, {1.0f, 0, 0, 0, 0, 0}, {131, 131, 0, 0, 0, 0}, 13},
        {4, {-0.5f, 0, 0, 0, 0, 0}, {131, 131, 0, 0, 0, 0}, 13},
        {4, {0.005f, 0, 0, 0, 0, 0}, {0.005f, 0.005f, 0, 0, 0, 0}, 12},
        {4, {21.0f, 0, 0, 0, 0, 0}, {21, 21, 0, 0, 0, 0}, 12},
        {7, {1.0f, 0, 0, 1.0f, 0, 0}, {131, 131, 131, 141, 141, 141}, 14},
        {12, {1.0f, 0, 0, 1.0f, 0, 0}, {131, 131, 0, 0, 0, 131}, 13},
    };
    for (const auto& c : cases) {
        auto st = codes_test::Small_State();
        st->Ph.LAUE_CLASS(1) = c.laue;
        for (int j = 0; j < 6; ++j) st->PP.Prof_Mult(1, 6 + j, 1) = c.codes[j];
        st->PP.Prof_Par(1, 6, 1) = 0.25f; // a metric coefficient: the counter form leaves slots 6-11
        int counter = 12;
        refine::Cell_Constraints_Laue(*st, 1, 1, counter);
        EXPECT_EQ(counter, c.counter_after) << "class " << c.laue;
        EXPECT_EQ(Slots(st->PP.Prof_Mult, 1, 1), c.tied) << "class " << c.laue;
        EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 6, 1), 0.25f);
        EXPECT_EQ(st->Ph.Phase_Metrics(1).Volume, 0.0f);
    }
}

// A cell the cell module refuses stops the run with its message; the slots are left as they were.
TEST(CellConstraintsLaue, ImpossibleCellStops) {
    auto st = codes_test::Small_State();
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    st->Ph.LAUE_CLASS(1) = 6;
    Put_Cell(*st, 1, 1, {5.0f, 5.0f, 5.0f, 170.0f, 170.0f, 170.0f}, {});
    EXPECT_THROW(refine::Cell_Constraints_Laue(*st, 1, 1), refine::Fatal_Stop);
    ASSERT_EQ(cap.lines.size(), 2u);
    EXPECT_NE(cap.lines[0].find("Bad cell parameters"), std::string::npos) << cap.lines[0];
    EXPECT_EQ(cap.lines[1], " => Invalid cell parameters for phase 1 in pattern 1");
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 9, 1), 170.0f);
    EXPECT_EQ(st->Ph.Phase_Metrics(1).Volume, 0.0f);
}

// A phase or pattern outside the tables changes nothing and reads nothing.
TEST(CellConstraintsLaue, OutsideTheTablesIsIgnored) {
    auto st = codes_test::Small_State();
    int counter = 4;
    for (auto [i, k] : {std::pair{0, 1}, std::pair{4, 1}, std::pair{1, 0}, std::pair{1, 3}}) {
        refine::Cell_Constraints_Laue(*st, i, k);
        refine::Cell_Constraints_Laue(*st, i, k, counter);
    }
    EXPECT_EQ(counter, 4);
}

} // namespace
