// The help: 71 lines, every option of the parse listed once with its colon in the common column.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "fetchel/usage_help.hpp"

namespace {

// Compares the help text and the opening lines with fixed strings, and exercises the finishing
// prompt through string streams, so no console is needed. The help test makes a single pass over
// the lines and gathers two results from it: the set of option names, and the column of the first
// colon met, which the later lines must share.
TEST(Usage_Help, LinesAndColonColumn) {
    const auto& lines = Fetchel::Usage_Help_Lines();
    EXPECT_EQ(lines.size(), 71u);
    EXPECT_EQ(lines[0], "  FETCHEL PROGRAM");
    std::set<std::string> options;
    std::size_t column = std::string::npos;
    for (const std::string& l : lines) {
        // The name runs from index 2 to the next blank, so a line beginning "  -ins " adds "-ins".
        if (l.rfind("  -", 0) == 0 && l.find(" : ") != std::string::npos) options.insert(l.substr(2, l.find(' ', 2) - 2));
        // Text indented by six blanks is held to the same column as the option lines; lines of 32
        // characters or fewer are left out.
        if (l.size() > 32 && l.find(": ") != std::string::npos && (l.rfind("  -", 0) == 0 || l.rfind("      ", 0) == 0)) {
            const auto c = l.find(": ");
            if (column == std::string::npos) column = c;
            EXPECT_EQ(c, column) << l;
        }
    }
    const std::set<std::string> expected = {"-ins", "-num", "-dir", "-add", "-cal", "-zer", "-xmin", "-xmax",
                                            "-ang", "-prm", "-cod", "-det", "-fil", "-fmt", "-inf", "-lab",
                                            "-nor", "-tor", "-dex", "-cex", "-per", "-yc",  "-mat"};
    EXPECT_EQ(options, expected);
}

TEST(Usage_Help, OpeningLines) {
    std::ostringstream screen, log;
    Fetchel::Write_Opening_Lines(screen, log, "-fil run_rl3");
    EXPECT_EQ(screen.str(), "\n => PROGRAM  Fetchel running ... \n\n");
    EXPECT_NE(log.str().find("     Data retrival for QNF diffractometers     \n"), std::string::npos);
    EXPECT_NE(log.str().find(" => Provided arguments in the command line: \n   -fil run_rl3\n"), std::string::npos);
}

} // namespace

#include "press_enter.hpp"

namespace {

// The finishing prompt: one line read when waiting, none otherwise (a script's input is left alone).
TEST(Press_Enter_Prompt, WaitsOnlyWhenAsked) {
    for (bool wait : {true, false}) {
        std::ostringstream out;
        std::istringstream in("first\nsecond\n");
        TSML_Console::Press_Enter_Prompt(out, in, wait);
        EXPECT_EQ(out.str(), "\n => Press <enter> to finish ");
        std::string next;
        std::getline(in, next);
        // The prompt text is the same in both cases, so only the stream position tells them apart:
        // after waiting, "first" has been consumed.
        EXPECT_EQ(next, wait ? "second" : "first");
    }
}

} // namespace
