// The hkl-shift page on PbSO4: the general formulation's classes (names, order and slots as the page's
// table gives them) against the engine's lines, a class written and read back under the engine's
// header line, a class change that keeps each coefficient with its name, the rules and the refusals.
#include <gtest/gtest.h>

#include <sstream>

#include "orvex/hkl_shift_form.hpp"
#include "page_job.hpp"

using namespace orvex;
using page_test::Page_Job;

namespace {

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> v;
    for (std::string w; in >> w;) v.push_back(w);
    return v;
}

} // namespace

TEST(Hkl_Shift_Form, ClassesAreTheEngines) {
    const char* d2[15] = {"D2_200 D2_020 D2_002 D2_011 D2_101 D2_110", "D2_200 D2_020 D2_002 D2_101",
                          "D2_200 D2_020 D2_002 D2_110", "D2_200 D2_020 D2_002", "D2_200 D2_002", "D2_200 D2_002",
                          "D2_200 D2_002", "D2_200 D2_002", "D2_200 D2_002", "D2_200 D2_002", "D2_200 D2_002",
                          "D2_200 D2_002", "D2_200 D2_002", "D2_200", "D2_200"};
    const char* d4[15] = {
        "D4_400 D4_040 D4_004 D4_220 D4_202 D4_022 D4_211 D4_121 D4_112 D4_310 D4_301 D4_130 D4_103 D4_013 D4_031",
        "D4_400 D4_040 D4_004 D4_220 D4_202 D4_022 D4_121 D4_301 D4_103",
        "D4_400 D4_040 D4_004 D4_220 D4_202 D4_022 D4_112 D4_310 D4_130",
        "D4_400 D4_040 D4_004 D4_220 D4_202 D4_022",
        "D4_400 D4_004 D4_220 D4_202", "D4_400 D4_004 D4_220 D4_202", "D4_400 D4_004 D4_112 D4_211",
        "D4_400 D4_004 D4_112 D4_211", "D4_400 D4_004 D4_112", "D4_400 D4_004 D4_112", "D4_400 D4_004 D4_112",
        "D4_400 D4_004 D4_112", "D4_400 D4_004 D4_112", "D4_400 D4_220", "D4_400 D4_220"};
    const int columns[15] = {42, 26, 26, 18, 12, 12, 12, 12, 10, 10, 10, 10, 10, 8, 8};
    for (int k = 0; k < 15; ++k) {
        const auto cols = Shift_Laue_Columns(Shift_Laue_Models[std::size_t(k)]);
        const auto a = words(d2[k]), b = words(d4[k]);
        ASSERT_EQ(cols.size(), a.size() + b.size()) << Shift_Laue_Classes[std::size_t(k)];
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(cols[i].name, a[i]);
            EXPECT_EQ(cols[i].slot, 64 + int(i));
        }
        for (std::size_t i = 0; i < b.size(); ++i) {
            EXPECT_EQ(cols[a.size() + i].name, b[i]);
            EXPECT_EQ(cols[a.size() + i].slot, 70 + int(i));
        }
        // The grid's columns: a pair per coefficient, the cubic classes one blank pair more.
        EXPECT_EQ(2 * int(cols.size()) + (k >= 13 ? 2 : 0), columns[k]) << Shift_Laue_Classes[std::size_t(k)];
    }
    EXPECT_TRUE(Shift_Laue_Columns(0).empty());
}

TEST(Hkl_Shift_Form, GeneralFormulationRoundTrip) {
    Page_Job j("pbso4", "pbso4");
    auto& st = j.st();
    Hkl_Shift_Form f = Fill_Hkl_Shifts(st, 1, 1);
    EXPECT_EQ(f.title, "HKL Shifts: Phase  1   Pattern 1 ");
    EXPECT_FALSE(f.in_use);
    EXPECT_FALSE(f.tabs_enabled);
    // Unticked: only Sol is stored.
    const std::string before = j.text();
    ASSERT_FALSE(Apply_Hkl_Shifts(f, st).stay_open);
    EXPECT_EQ(j.text(), before);
    Hkl_Shift_In_Use(f, true);
    f.shifts[0].value = 0.01f;
    f.tab = 261;
    Hkl_Shift_Laue_Chosen(f, st, 4); // mmm
    f.general["D2_200"].value = 0.5f;
    f.general["D2_200"].ticked = true;
    f.general["D4_022"].value = -0.25f;
    // 4/m: D2_200 keeps its value, D2_020 leaves the grid.
    Hkl_Shift_Laue_Chosen(f, st, 5);
    const auto cols = Hkl_Shift_Columns(f);
    ASSERT_EQ(cols.size(), 6u);
    EXPECT_FLOAT_EQ(*f.general.at("D2_200").value, 0.5f);
    f.general["D4_202"].value = 0.75f;
    ASSERT_FALSE(Apply_Hkl_Shifts(f, st).stay_open);
    const std::string text = j.text();
    EXPECT_NE(text.find("!   Shift1    Shift2    Shift3    ModS"), std::string::npos);
    EXPECT_NE(text.find("D4_400"), std::string::npos);
    j.reload();
    EXPECT_EQ(st.Ph.Sol(1), 1);
    EXPECT_EQ(st.Ph.ModS(1), 104);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 38, 1), 0.01f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 64, 1), 0.5f);  // D2_200
    EXPECT_NE(st.PP.Prof_Mult(1, 64, 1), 0.0f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 73, 1), 0.75f); // D4_202, the fourth D4 of 4/m
    f = Fill_Hkl_Shifts(st, 1, 1);
    EXPECT_EQ(f.tab, 261);
    EXPECT_EQ(f.laue_option, 5);
    Hkl_Shift_All(f, false);
    EXPECT_FALSE(f.general.at("D2_200").ticked);
    // An empty coefficient refuses and keeps the page open.
    f.general["D4_220"].value.reset();
    EXPECT_TRUE(Apply_Hkl_Shifts(f, st).stay_open);
}

TEST(Hkl_Shift_Form, RulesAndAxis) {
    Page_Job j("pbso4", "pbso4");
    auto& st = j.st();
    Hkl_Shift_Form f = Fill_Hkl_Shifts(st, 1, 1);
    Hkl_Shift_In_Use(f, true);
    f.tab = 207;
    for (int r = 0; r < 3; ++r) {
        f.rules[std::size_t(r)].n = {1, 0, r, 2, 0};
        f.rules[std::size_t(r)].shift.value = 0.5f + float(r);
    }
    auto one = f;
    one.rules[1].shift.value.reset();
    EXPECT_EQ(Apply_Hkl_Shifts(one, st).messages.at(0), "Insufficient number of relations");
    EXPECT_EQ(st.Ph.Sol(1), 0);
    ASSERT_FALSE(Apply_Hkl_Shifts(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Ph.ModS(1), -3);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 66, 1), 2.5f); // rule 3 at 63 + 3
    EXPECT_EQ(st.Ph.Shift_Cond(3, 3, 1), 2);
    f = Fill_Hkl_Shifts(st, 1, 1);
    EXPECT_EQ(f.tab, 207);
    EXPECT_FALSE(f.rules[3].shift.value.has_value());
    // The axis: a zero vector would not read back.
    f.tab = 130;
    f.axis = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(Apply_Hkl_Shifts(f, st).stay_open);
    f.axis = {0.0f, 0.0f, 1.0f};
    ASSERT_FALSE(Apply_Hkl_Shifts(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Ph.ModS(1), -1);
    EXPECT_FLOAT_EQ(st.Ph.Shift_Axis(1, 3), 1.0f);
}
