// The global parameters of a pattern after a cycle: the instrument values the next cycle reads, the
// microabsorption and background repairs, the background blocks by kind, and the recording of slots
// tied to one parameter.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/global_results.hpp"
#include "refine/listing/listing_lines.hpp"

namespace {

using listing_tests::Listing_Run;

// A constant-wavelength pattern 1 that takes part, its final listing (cycle NCY = 1).
struct Pattern_Run : Listing_Run {
    refine::Cycle_Listing L;
    Pattern_Run() : L((init(), *st), 1) {
        L.Full_Listing = L.Out_Listing = true;
    }
    void init() {
        st->Pat.Patt_Flag(1) = 1;
        st->Ctl.NCY = 1;
        st->Ctl.MAXS = 30;
        st->Ctl.JCIL = 1;
        st->Ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
        st->Pat.Nba_Sign(1) = 1;
    }
    // Slot k tied to parameter code with multiplier m; the parameter's solution shift and variance.
    void refine_slot(int k, float value, int code, float m, float vx, float var = 1.0e-6f) {
        auto& P = st->Pat;
        P.Glb_Par(k, 1) = value;
        P.Glb_Code(k, 1) = code;
        P.Glb_Mult(k, 1) = m;
        st->Dyn.VX(code) = vx;
        st->Dyn.RJAC(code, code) = var;
    }
    long count_out(const std::string& line) {
        const auto o = out();
        return std::count(o.begin(), o.end(), line);
    }
};

TEST(GlobalResults, RefinedWavelengthScalesTheDoublet) {
    struct Case {
        float l1, l2, shift;
        float expect_l1, expect_l2;
    };
    const Case cases[] = {
        {1.5405f, 1.5443f, 0.0010f, 1.5415f, 1.5443f * (1.5415f / 1.5405f)},
        {1.9100f, 1.9100f, -0.0010f, 1.9090f, 1.9090f}, // one wavelength stays one
        {1.5405f, 0.0000f, 0.0010f, 1.5415f, 0.0000f},
    };
    for (const auto& c : cases) {
        Pattern_Run r;
        r.st->Pat.Lambda1_2(1, 1) = c.l1;
        r.st->Pat.Lambda1_2(2, 1) = c.l2;
        r.refine_slot(9, c.l1, 3, 1.0f, c.shift);
        r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
        refine::Write_Global_Results(*r.st, r.L, 1);
        EXPECT_FLOAT_EQ(r.st->Pat.Lambda1_2(1, 1), c.expect_l1);
        EXPECT_FLOAT_EQ(r.st->Pat.Lambda1_2(2, 1), c.expect_l2);
    }
}

TEST(GlobalResults, MicroabsorptionRepairs) {
    struct Case {
        const char* what;
        float p0, cp, tau;     // after the shift of 0.1 each
        float e_p0, e_cp, e_tau;
        float e_mult10, e_mult12;
        bool p0_warning, negative_warning;
    };
    const Case cases[] = {
        {"P0 above 1", 1.2f, 0.5f, 0.5f, 1.1f, 0.5f, 0.5f, 0.5f, 1.0f, true, false},
        {"P0 and Tau negative: only P0", -0.05f, 0.5f, -0.2f, -0.15f, 0.5f, -0.2f, 0.5f, 1.0f, false, true},
        {"Tau negative", 0.5f, 0.5f, -0.2f, 0.5f, 0.5f, -0.3f, 1.0f, 0.5f, false, true},
    };
    for (const auto& c : cases) {
        Pattern_Run r;
        auto& st = *r.st;
        st.Pat.Glb_More(1) = 1;
        r.refine_slot(10, c.p0 - 0.1f, 4, 1.0f, 0.1f);
        r.refine_slot(11, c.cp - 0.1f, 5, 1.0f, 0.1f);
        r.refine_slot(12, c.tau - 0.1f, 6, 1.0f, 0.1f);
        r.L.Out_Listing = r.L.Full_Listing = false; // the warnings come in every cycle
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        // The shift step repairs; its warnings wait for the pattern's listing.
        EXPECT_FLOAT_EQ(st.Pat.Glb_Par(10, 1), c.e_p0) << c.what;
        EXPECT_TRUE(r.out().empty()) << c.what;
        refine::Write_Global_Results(st, r.L, 1);
        EXPECT_FLOAT_EQ(st.Pat.Glb_Par(10, 1), c.e_p0) << c.what;
        EXPECT_FLOAT_EQ(st.Pat.Glb_Par(11, 1), c.e_cp) << c.what;
        EXPECT_FLOAT_EQ(st.Pat.Glb_Par(12, 1), c.e_tau) << c.what;
        EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(10, 1), c.e_mult10) << c.what;
        EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(12, 1), c.e_mult12) << c.what;
        EXPECT_EQ(r.count_out(" ----> Warning! Microabsorption parameter P0 >1 !"), c.p0_warning ? 1 : 0) << c.what;
        EXPECT_EQ(r.count_out(" ----> Warning! Some microabsorption parameter is negative!"), c.negative_warning ? 1 : 0)
            << c.what;
        // The recorded value is the one of the shift, before the repair.
        EXPECT_FLOAT_EQ(st.Dyn.VALX(4), c.p0) << c.what;
    }
}

TEST(GlobalResults, BackgroundBlocksByKind) {
    struct Case {
        int nba;
        long out_rows, sum_rows, rpa_lines;
        const char* out_title;
    };
    // Rows of 5 blanks and three G12.5 on .out, 29 blanks and two on .sum.
    const Case cases[] = {
        {0, 6, 6, 2, " => Background Polynomial Parameters ==>"},
        {-3, 12, 12, 4, " => Background Polynomial Parameters ==>"},
        {-4, 18, 18, 4, " =>  Cosine Fourier Background Parameters ==>"},
        {-5, 24, 24, 4, " =>  Chebychev Polynomials Background Parameters ==>"},
    };
    for (const auto& c : cases) {
        Pattern_Run r;
        auto& st = *r.st;
        st.Pat.Nba(1) = std::abs(c.nba);
        st.Pat.Nba_Sign(1) = c.nba < 0 ? -1 : 1;
        for (int k = 14; k <= 37; ++k) st.Pat.Glb_Par(k, 1) = 0.5f * float(k);
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Global_Results(st, r.L, 1);
        const auto o = r.out(), s = r.sum(), p = r.rpa();
        auto rows = [](const std::vector<std::string>& lines, std::size_t blanks, std::size_t width) {
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.size() == blanks + width && l.compare(0, blanks, std::string(blanks, ' ')) == 0;
            });
        };
        EXPECT_EQ(std::count(o.begin(), o.end(), c.out_title), 1) << c.nba;
        EXPECT_EQ(rows(o, 5, 36), c.out_rows) << c.nba;
        EXPECT_EQ(rows(s, 29, 24), c.sum_rows) << c.nba;
        EXPECT_EQ(std::count_if(p.begin(), p.end(), [](const std::string& l) {
                      return l.rfind("BACK ", 0) == 0 || l.rfind("SIGM ", 0) == 0;
                  }),
                  c.rpa_lines)
            << c.nba;
    }
}

TEST(GlobalResults, TransformedBackgroundResets) {
    Pattern_Run r;
    auto& st = *r.st;
    st.Pat.Nba(1) = 1;
    st.Pat.Nba_Sign(1) = 1;
    r.refine_slot(14, 1.0f, 7, 1.0f, 0.0f);
    r.refine_slot(16, 0.15f, 8, 1.0f, 0.05f); // c becomes 0.2: above 0.1
    r.refine_slot(17, 2.0f, 9, 1.0f, 0.5f);   // d becomes 2.5: kept
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Global_Results(st, r.L, 1);
    EXPECT_EQ(st.Pat.Glb_Par(16, 1), 0.0f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(17, 1), 2.5f);
    const auto s = r.sum();
    const auto at = std::find(s.begin(), s.end(), "         a/Sa          b/Sb          c/Sc          d/Sd ");
    ASSERT_NE(at, s.end());
    EXPECT_EQ(*(at + 2), "       1.00000       0.00000       0.00000       2.50000");
    EXPECT_EQ(*(at + 3), "       0.00100       0.00000       0.99990       0.00100");
}

TEST(GlobalResults, SlotsOfOneParameterRecordThePositiveMultiplier) {
    for (const bool negative_first : {true, false}) {
        Pattern_Run r;
        auto& st = *r.st;
        st.Pat.Nba(1) = 0;
        r.refine_slot(negative_first ? 14 : 15, 10.0f, 2, -1.0f, 0.5f);
        r.refine_slot(negative_first ? 15 : 14, 20.0f, 2, 1.0f, 0.5f);
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Global_Results(st, r.L, 1);
        EXPECT_FLOAT_EQ(st.Dyn.VALX(2), 20.5f) << negative_first;
        EXPECT_FLOAT_EQ(st.Dyn.DVX(2), 0.5f) << negative_first;
    }
    Pattern_Run r;
    r.refine_slot(14, 10.0f, 2, -1.0f, 0.5f);
    r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
    refine::Write_Global_Results(*r.st, r.L, 1);
    EXPECT_EQ(r.st->Dyn.VALX(2), 0.0f); // a negative multiplier only: nothing recorded
}

TEST(GlobalResults, ZeroPointAlwaysListedAndFixedSlotsListZeros) {
    Pattern_Run r;
    r.st->Pat.Glb_Par(1, 1) = -0.045f;
    r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
    refine::Write_Global_Results(*r.st, r.L, 1);
    EXPECT_EQ(r.count_out(" => Zero-point:    -0.0450    0.0000    0.0000"), 1);
}

} // namespace

namespace {

// The format of values with their su: unchanged while the smallest su shows at the column's decimals,
// otherwise every edit of the su's decimals takes the value(su) rule's, wider by the decimals added.
TEST(SuBlockFormat, WidensTheEditsOfTheSuDecimalsWhereASuWouldShowZero) {
    struct Case {
        const char* format;
        std::vector<float> su;
        const char* want;
    };
    const Case cases[] = {
        {"(a,3f10.6)", {2.0e-6f}, "(a,3f10.6)"},            // 0.000002 shows
        {"(4x,3f12.6)", {1.9e-7f}, "(4x,3f14.8)"},          // a cell length to 1.9e-7 A
        {"(a,2f10.4)", {3.0e-5f}, "(a,2f11.5)"},            // a .sum pair
        {"(1x,5(3f8.2,1x))", {0.02f, 0.0018f}, "(1x,5(3f10.4,1x))"}, // the smallest su of the block
        {"(3x,5(f6.2,a),3f12.5)", {4.0e-6f}, "(3x,5(f6.2,a),3f13.6)"}, // the leading f6.2 is not a su
        {"(a,3f12.5)", {0.0f}, "(a,3f12.5)"},               // a fixed value keeps its columns
        {"(5x,3g15.6)", {1.0e-9f}, "(5x,3g15.6)"},          // G edits show significant digits
    };
    for (const Case& c : cases) EXPECT_EQ(refine::Su_Block_Format(c.format, c.su), c.want) << c.format;
}

} // namespace
