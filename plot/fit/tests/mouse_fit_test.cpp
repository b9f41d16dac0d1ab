/*
 * Sends a series of clicks through Select_Fit_Peak on one synthetic Gaussian and checks the
 * session after them. The session, the range state and the log last for the whole test, so a
 * click's effect depends on the ones before it: two accepted clicks set the limits, and later ones
 * add or delete peaks. The callbacks write to one log with a prefix, which tells a status from an
 * error or an information text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pattern/pattern_operations.hpp"
#include "plot/fit/mouse_fit.hpp"

namespace quintaro::fit {
namespace {

// Profile 1: a Gaussian of FWHM 0.5 at 20 degrees, height 100 over a background of 5.
Quintaro_State gaussian() {
    Quintaro_State s;
    Profile_Entry e;
    auto& p = e.data;
    for (int i = 0; i <= 2000; ++i) {
        const float x = 10.0f + 0.01f * float(i);
        p.x.push_back(x);
        // FWHM divided by 2*sqrt(2 ln 2): 0.5 / 2.3548 is about 0.212, so y falls to 5 + 50 = 55
        // at 19.75 and 20.25.
        const double sig = 0.5 / 2.3548200450309493;
        p.y.push_back(float(5.0 + 100.0 * std::exp(-0.5 * std::pow((x - 20.0) / sig, 2))));
    }
    p.npts = int(p.x.size());
    p.scattering_variable = "2theta";
    s.store.entries.push_back(e);
    return s;
}

TEST(MouseFit, RangeThenPeaksWithTheirWidths) {
    auto s = gaussian();
    Peak_Fit_Session se;
    Fit_Range_Clicks r;
    std::vector<std::string> log;
    Fit_Click_Calls c;
    c.status = [&](std::string_view t) { log.push_back("status " + std::string(t)); };
    c.error_message = [&](std::string_view t) { log.push_back("error " + std::string(t)); };
    c.information = [&](std::string_view t) { log.push_back("info " + std::string(t)); };
    Select_Fit_Peak(s, se, r, 15, 5, false, c);
    EXPECT_EQ(log.back(), "status Select now the upper limit on background points");
    Select_Fit_Peak(s, se, r, 15, 5, false, c); // at the lower limit: refused, still waiting
    EXPECT_EQ(log[1], "error ERROR: The maximal X-value CANNOT\r       be lower than the minimal X-value");
    // 74 characters of message, counting the \r and the padding blanks, plus 6 for the "error "
    // prefix.
    EXPECT_EQ(log[1].size(), 74u + 6u);
    EXPECT_FALSE(r.upper_set);
    Select_Fit_Peak(s, se, r, 25, 5, false, c);
    EXPECT_TRUE(r.upper_set);
    EXPECT_TRUE(se.ends_defined);
    EXPECT_EQ(log.back(), "status From now, you only need add/delete peaks into the range defined previously");
    // Outside the range: ignored.
    EXPECT_FALSE(Select_Fit_Peak(s, se, r, 26, 50, false, c));
    ASSERT_TRUE(Select_Fit_Peak(s, se, r, 20, 105, false, c));
    ASSERT_EQ(se.setup.Peak.size(), 1u);
    const auto& pk = se.setup.Peak[0];
    const float w = TSML_Diffraction_Patterns::Peak_Fwhm_In_Pattern(s.store[1].data, 20, 105, 5);
    EXPECT_EQ(pk.Width, w);
    EXPECT_NEAR(pk.Width, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(pk.Shift_Alpha, 20.0f - 0.5f * w);
    // Half height above the background: 5 + (105 - 5) / 2 = 55.
    EXPECT_FLOAT_EQ(pk.Shift_Beta, 55.0f);
    EXPECT_TRUE(pk.Fwhm_Set);
    EXPECT_EQ(log.back(), "status A peak was added");
    // Within 0.001 of the range (0.01) a click deletes it; farther it adds another.
    ASSERT_TRUE(Select_Fit_Peak(s, se, r, 20.011f, 105, false, c));
    EXPECT_EQ(se.setup.Peak.size(), 2u);
    // This click is within 0.01 of both peaks, 0.003 from the first and 0.008 from the second;
    // only the first may go.
    ASSERT_TRUE(Select_Fit_Peak(s, se, r, 20.003f, 105, false, c));
    EXPECT_EQ(se.setup.Peak.size(), 1u);
    EXPECT_EQ(log.back(), "status A peak was deleted");
    EXPECT_FLOAT_EQ(se.setup.Peak[0].Pos, 20.011f);
    se.setup.Peak.clear();
    // Time of flight: no width fields.
    ASSERT_TRUE(Select_Fit_Peak(s, se, r, 21, 30, true, c));
    EXPECT_FALSE(se.setup.Peak.back().Fwhm_Set);
    EXPECT_EQ(se.setup.Peak.back().Width, 0.0f);
    // A full list: only the information text, no deletion.
    se.setup.Peak.resize(Max_Fit_Peaks);
    // Put exactly under the click, so a deletion would happen if the full list were not checked
    // first.
    se.setup.Peak[0].Pos = 21;
    EXPECT_FALSE(Select_Fit_Peak(s, se, r, 21, 30, true, c));
    EXPECT_EQ(log.back(), "info The maximum number of peaks to fit was reached!");
    EXPECT_EQ(se.setup.Peak.size(), std::size_t(Max_Fit_Peaks));
}

} // namespace
} // namespace quintaro::fit
