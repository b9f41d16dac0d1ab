// Numbers of the rewritten control file that read back as what they were: codeword multipliers and
// fixed values keep their digits, refined values one digit beyond their su.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "refine/controlfile/pcr_io.hpp"

namespace {

float read_back(const std::string& t) { return std::strtof(t.c_str(), nullptr); }

} // namespace

TEST(PcrFields, CodewordsReadBackAsWritten) {
    struct Case {
        float code;
        const char* edit;
        const char* text;
    };
    const Case cases[] = {
        {40.57735f, "F8.2", " 40.57735"}, // 10 p + 1/sqrt3: the 2 decimals of the layout would write 40.58
        {41.15470f, "F9.2", "  41.1547"},
        {110.5f, "F9.2", "   110.50"},
        {11.0f, "F8.2", "   11.00"},
        {0.0f, "F8.2", "    0.00"},
        {-20.33333f, "F9.2", " -20.33333"},
    };
    for (const Case& c : cases) {
        const std::string t = refine::Pcr_Field(c.code, c.edit, true);
        EXPECT_EQ(t, c.text) << c.code;
        EXPECT_EQ(read_back(t), c.code) << c.code;
    }
}

TEST(PcrFields, ValueEditsByWhatTheValueIs) {
    struct Case {
        float value, su; // su 0: fixed, > 0: refined, < 0: refined without su
        const char* edit;
    };
    const Case cases[] = {
        {0.083333f, 0.0f, "F10.6"},  // a fixed occupancy 1/12 keeps its six decimals
        {0.166667f, 0.0f, "F10.6"},
        {0.5f, 0.0f, "F10.5"},       // a short value keeps the layout
        {1.0f / 24.0f, 0.0f, "F11.9"}, // the share 1/24 reads back only with nine decimals (0.04167 is 1.00008 x 1/24)
        {0.000383f, 4.0e-6f, "F10.7"}, // a refined beta 0.000383(4): one digit beyond the su
        {0.18780f, 9.0e-5f, "F10.6"},
        {1.902f, 0.022f, "F10.5"},   // the layout's decimals are the least
        {0.000383f, -1.0f, "F10.5"}, // no su known: the layout
    };
    for (const Case& c : cases) EXPECT_EQ(refine::Pcr_Value_Edit(c.value, 10, 5, c.su), c.edit) << c.value << " " << c.su;
}
