// Cell ties from the rotations against cctbx, for the group's own operators and, in standard axes, for
// the Laue class and unique axis the group record gives (the engine's path).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "data_rows.hpp"
#include "symmetry/cell_ties.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/spacegroup_record.hpp"

using namespace TSML_Symmetry;

namespace {

std::vector<std::string> Words(const std::string& text, char sep = ' ') {
    std::vector<std::string> w;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, sep))
        if (!item.empty()) w.push_back(item);
    return w;
}

// The ties as the table writes them.
std::string Cell_Text(const Cell_Ties& t) {
    std::string s;
    char buf[32];
    for (int p = 0; p < 6; ++p) {
        if (t.Lead[p] < 0) std::snprintf(buf, sizeof buf, "f%.6f", t.Fixed[p]);
        else std::snprintf(buf, sizeof buf, "%d", t.Lead[p]);
        s += (p ? " " : "") + std::string(buf);
    }
    return s;
}

std::string Metric_Text(const Cell_Ties& t) {
    std::string s;
    char buf[32];
    for (int p = 0; p < 6; ++p) {
        if (t.Metric_Lead[p] < 0) std::snprintf(buf, sizeof buf, "0");
        else std::snprintf(buf, sizeof buf, "%d:%g", t.Metric_Lead[p], t.Metric_Factor[p]);
        s += (p ? " " : "") + std::string(buf);
    }
    return s;
}

char Unique_Axis(const SpaceGroup_Type& g) {
    std::string s = g.Setting_Choice.str();
    const auto p = s.find_first_not_of(" -");
    return p == std::string::npos ? ' ' : s[p];
}

} // namespace

TEST(CellTies, GroupsAndSettingsAgreeWithCctbx) {
    const auto rows = tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/cell_ties_cctbx.txt", '|');
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        SpaceGroup_Type g;
        if (row[1].empty()) {
            Set_SpaceGroup(row[0], g);
        } else {
            const std::vector<std::string> gens = Words(row[1], ';');
            Set_SpaceGroup("", g, std::span<const std::string>(gens), int(gens.size()), "GEN");
        }
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << row[0] << row[1] << ": " << Err_Symmetry.message();
        const bool whole = row[4] == "1";
        const Cell_Ties t = Cell_Ties_From_Operators(g.Ops);
        EXPECT_EQ(t.Equalities, whole) << row[0] << row[1];
        EXPECT_EQ(Cell_Text(t), whole ? row[2] : "0 1 2 3 4 5") << row[0] << row[1];
        EXPECT_EQ(Metric_Text(t), row[3]) << row[0] << row[1];
        if (row[1].empty()) {
            const int laue = Laue_Number_From_Symbol(g.Laue_Class.str());
            const Cell_Ties by_class = Cell_Ties_Of_Laue_Class(laue, Unique_Axis(g));
            EXPECT_EQ(Cell_Text(by_class), row[2]) << row[0] << " class " << laue;
            EXPECT_EQ(Metric_Text(by_class), row[3]) << row[0] << " class " << laue;
        }
    }
}

// Rotations that keep no metric, and a generator set that is not closed, give what they can: a shear
// is no rotation of a lattice, and one fourfold generator ties as its whole group does.
TEST(CellTies, RotationsThatKeepNoMetricTieNothing) {
    const Rot3 shear{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Rot3 shear_list[] = {shear};
    const Cell_Ties t = Cell_Ties_From_Rotations(shear_list);
    EXPECT_FALSE(t.Equalities);
    EXPECT_EQ(Cell_Text(t), "0 1 2 3 4 5");
    const Rot3 four_z{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const Rot3 four_list[] = {four_z};
    EXPECT_EQ(Cell_Text(Cell_Ties_From_Rotations(four_list)), "0 0 2 f90.000000 f90.000000 f90.000000");
    EXPECT_EQ(Cell_Text(Cell_Ties_Of_Laue_Class(2, ' ')), "0 1 2 3 4 5");
    EXPECT_EQ(Cell_Text(Cell_Ties_Of_Laue_Class(15, 'b')), "0 1 2 3 4 5");
}
