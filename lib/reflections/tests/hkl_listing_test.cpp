// Reflection and structure-factor listing: titles, rows, summary and ranges.
#include <gtest/gtest.h>

#include <sstream>

#include "reflections/hkl_listing.hpp"

using namespace TSML_Hkl_Tools;

namespace {
// The text opens with a newline and closes with a blank line, so it can be joined straight after a
// title or a neutron heading.
const std::string Header =
    "\n   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta\n\n";
const std::string Xray = "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)\n"
                         "    =================================================\n";
} // namespace

// With the radiation argument left out, the X-ray title is the very first output; the calls below
// that pass one expect two newlines before it. No reflection supplies an extreme, so the
// four-column range fields are expected to hold asterisks.
TEST(Write_Refl_Sf_List, EmptyList) {
    Hkl_Sf_List_Type list;
    std::ostringstream out;
    Write_Refl_Sf_List(list, &out);
    EXPECT_EQ(out.str(), Xray + Header + " \n \n => Number of Reflections:      0\n" +
                             " => H_max: ****    K_max: ****    L_max: ****\n" +
                             " => H_min: ****    K_min: ****    L_min: ****\n \n");
}

TEST(Write_Refl_Sf_List, RowsRangesAndTitles) {
    Hkl_Sf_List_Type list;
    Allocate_Refl_Sf_List(list, 3);
    // Braces fill Hkl, Mult, F_Obs, F_Calc, Sigma_F_Obs, S, but the row prints S first and the
    // sigma before F_Calc. Delta is F_Obs - F_Calc: 10.5 - 12.25 = -1.75.
    list.at(1) = Hkl_Sf_Type{{1, -2, 3}, 4, 10.5f, 12.25f, 0.5f, 0.1234f};
    list.at(2) = Hkl_Sf_Type{{0, 5, -1}, 2, 3.0f, 1.0f, 0.25f, 0.3f};
    list.at(3).Hkl = {-7, 9, 8}; // beyond the count: in the ranges, no row
    // Three elements stay allocated. Rows and the printed number follow Count, while H_min -7,
    // K_max 9 and L_max 8 come from the third element.
    list.Count = 2;
    std::ostringstream out;
    Write_Refl_Sf_List(list, &out, "NUClear");
    const std::string want = "\n\n    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)\n"
                             "    ===================================================\n" +
                             Header +
                             "   1  -2   3    4     0.12340    10.50000     0.50000    12.25000    -1.75000\n"
                             "   0   5  -1    2     0.30000     3.00000     0.25000     1.00000     2.00000\n"
                             " \n \n => Number of Reflections:      2\n"
                             " => H_max:    1    K_max:    9    L_max:    8\n"
                             " => H_min:   -7    K_min:   -2    L_min:   -1\n \n";
    EXPECT_EQ(out.str(), want);
    // Mixed-case "Nuc" falls back to X-rays, whereas "NUClear" and "nuc" select neutrons, so the
    // match does not simply ignore case.
    for (const char* rad : {"Nuc", "XRA", "x"}) {
        std::ostringstream o;
        Write_Refl_Sf_List(list, &o, rad);
        EXPECT_EQ(o.str().substr(0, 2 + Xray.size()), "\n\n" + Xray) << rad;
    }
    std::ostringstream nuc;
    Write_Refl_Sf_List(list, &nuc, "nuc");
    EXPECT_NE(nuc.str().find("(NEUTRONS)"), std::string::npos);
}
