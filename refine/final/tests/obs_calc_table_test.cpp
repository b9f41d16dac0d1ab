// The table of observed and calculated counts on the listing: blocks of 240 points in four columns of
// 60 lines, the points left over in columns of 60, the time-of-flight abscissae without decimals.
#include <gtest/gtest.h>

#include "final_fixture.hpp"
#include "refine/final/final_writers.hpp"

namespace {

using Final_Test::Listing_Units;

std::vector<std::string> Table(int n, int uni = 0) {
    Listing_Units u(1, 400);
    u.st->Pat.NPTS(1) = n;
    u.st->Pat.Uni(1) = uni;
    for (int i = 1; i <= n; ++i) {
        u.st->Dyn.TXV(i, 1) = uni == 1 ? 15000.0f + float(i) : 10.0f + 0.05f * float(i);
        u.st->Dyn.Y(i, 1) = 1234.4f;
        u.st->Dyn.YC(i, 1) = 1230.6f;
        u.st->Dyn.VAR(i, 1) = 1234.4f;
    }
    refine::Write_Obs_Calc_Table(*u.st, 1);
    return Listing_Units::lines(u.text(7));
}

const std::string Header = "1 "
                           "2THETA   YOBS    YCALC VARIANCE 2THETA   YOBS    YCALC VARIANCE "
                           "2THETA   YOBS    YCALC VARIANCE 2THETA   YOBS    YCALC VARIANCE ";

TEST(ObsCalcTable, BlocksAndRemainder) {
    struct Case {
        int n;
        std::size_t lines;
    };
    // 240: header, 60 lines, empty; 250: the same, then empty, header, 60 lines; 45: header, one blank,
    // empty, header, 60; 300: block and 62 more; 0: header and one blank.
    for (const Case c : {Case{240, 62}, Case{250, 124}, Case{45, 64}, Case{300, 124}, Case{0, 2}}) {
        const auto L = Table(c.n);
        ASSERT_EQ(L.size(), c.lines) << c.n;
        EXPECT_EQ(L[0], Header) << c.n;
    }
    auto L = Table(240);
    EXPECT_EQ(
        L[1],
        "  10.050   1234.   1231.   1234.  13.050   1234.   1231.   1234.  16.050   1234.   1231.   1234."
        "  19.050   1234.   1231.   1234.");
    L = Table(250);
    EXPECT_EQ(L[64], "  22.050   1234.   1231.   1234."); // point 241, alone on its line
    EXPECT_EQ(L[73], "  22.500   1234.   1231.   1234.");
    EXPECT_EQ(L[74], "");
    L = Table(45);
    EXPECT_EQ(L[1], " ");
    EXPECT_EQ(L[2], "");
    EXPECT_EQ(L[49], "");
}

TEST(ObsCalcTable, TimeOfFlightWithoutDecimals) {
    const auto L = Table(3, 1);
    EXPECT_EQ(L[3].substr(0, 36), "1 T.O.F.   YOBS    YCALC VARIANCE T.");
    EXPECT_EQ(L[4], "  15001.   1234.   1231.   1234.");
}

} // namespace
