// The numbers of a console answer: each token read whole by the checked field reader.
#include <gtest/gtest.h>

#include <string>

#include "console_dialogue.hpp"

namespace {

// Each row pairs a token with the expected verdict and value. The reader must take the whole token
// or refuse it, so "1.2.3" and "5O" fail although they begin with digits.
TEST(ConsoleDialogue, AnswerTokensReadWholeAndFinite) {
    // "1d3" uses the Fortran exponent letter and reads as 1000; "1e39" is refused because it
    // exceeds the float range of about 3.4e38.
    const struct { const char* token; bool ok; float value; } reals[] = {
        {"1.5", true, 1.5f},   {"-2", true, -2.0f},   {"+0.25", true, 0.25f}, {"1d3", true, 1000.0f}, {"2.5E-1", true, 0.25f},
        {"nan", false, 0},     {"NaN", false, 0},     {"inf", false, 0},      {"-Infinity", false, 0}, {"1e39", false, 0},
        {"0x10", false, 0},    {"1.2.3", false, 0},   {"5O", false, 0},       {"", false, 0},
    };
    for (const auto& c : reals) {
        // The sentinel -7 shows that a refused token leaves the caller's variable untouched.
        float v = -7.0f;
        EXPECT_EQ(TSML_Console::Parse_Real(c.token, v), c.ok) << c.token;
        EXPECT_EQ(v, c.ok ? c.value : -7.0f) << c.token;
    }
    const struct { const char* token; bool ok; int value; } ints[] = {
        {"12", true, 12}, {"-3", true, -3}, {"+4", true, 4}, {"1.0", false, 0}, {"1e2", false, 0}, {"99999999999", false, 0},
    };
    for (const auto& c : ints) {
        int v = -7;
        EXPECT_EQ(TSML_Console::Parse_Int(c.token, v), c.ok) << c.token;
        EXPECT_EQ(v, c.ok ? c.value : -7) << c.token;
    }
}

} // namespace
