// Console message routines: line layouts on captured streams, and the fatal path in a child process.
#include "math/messages.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <sstream>

#include "math/guarded_main.hpp"
#include "math/units.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Messages;

namespace {
// Redirects the console for the lifetime of the object. The destructor restores the defaults even
// when an assertion leaves the test early, so no later test writes to a destroyed stream.
struct Captured {
    std::ostringstream out;
    std::istringstream in;
    explicit Captured(std::string input = "") : in(std::move(input)) { Set_Console_Streams(&out, &in); }
    ~Captured() { Set_Console_Streams(nullptr, nullptr); }
};
// A file that cannot be opened yields an empty string, so a missing file shows up as a failed text
// comparison.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
} // namespace

TEST(ConsoleMessages, InformationAndPlainLines) {
    Captured c;
    Information_Message("Done");
    Information_Message("      ");
    Information_Message("=> Done   ");
    Information_Message(" => Done");
    Information_Message(" Refinement finished   ");
    Write_Plain_Text("  two words   ");
    Write_Plain_Text("");
    // The arrow " =>" is put directly before the text, so "Done" gets no blank while " Refinement
    // finished" brings its own. Text that already starts with an arrow is left alone, a blank
    // message becomes a line of two blanks, and trailing blanks are dropped.
    EXPECT_EQ(c.out.str(), " =>Done\n  \n=> Done\n => Done\n => Refinement finished\n  two words\n\n");
}

TEST(ConsoleMessages, ArrowLineKeepsTrailingBlanks) {
    Captured c;
    std::ostringstream unit;
    // Three letters and 17 blanks, like a padded 20-character field; unlike the information lines,
    // the arrow line must not trim it.
    const std::string text = "abc" + std::string(17, ' ');
    Write_Arrow_Line(text, &unit);
    Write_Arrow_Line("x");
    EXPECT_EQ(unit.str(), " => abc" + std::string(17, ' ') + "\n");
    EXPECT_EQ(c.out.str(), " => x\n");
}

TEST(ConsoleMessages, PromptAndWaitReadsOneLine) {
    Captured c("\nsecond line\n");
    Prompt_And_Wait();
    EXPECT_EQ(c.out.str(), " \n");
    Prompt_And_Wait(" Press <enter> ");
    // The prompt itself gets no line end, so the cursor stays behind it; the " \n" comes before it
    // as a separate line.
    EXPECT_EQ(c.out.str(), " \n \n Press <enter> ");
    std::string rest;
    EXPECT_FALSE(std::getline(c.in, rest)); // each call took exactly one line
    // At the end of input it returns without waiting.
    Prompt_And_Wait("again");
    EXPECT_EQ(c.out.str(), " \n \n Press <enter>  \nagain");
}

TEST(ConsoleMessages, ErrorMessageWithoutFatalReturns) {
    Captured c;
    std::ostringstream unit;
    Error_Message_Stop("Bad orbital parameters   ", &unit, "Read_File  ");
    EXPECT_EQ(unit.str(), " => Error in Subroutine: Read_File\n => Message Error: Bad orbital parameters\n");
    // Without a routine name the subroutine line is left out, and a null stream sends the message
    // to the console.
    Error_Message_Stop("No routine", nullptr, std::nullopt, false);
    EXPECT_EQ(c.out.str(), " => Message Error: No routine\n");
}

TEST(ConsoleMessagesDeathTest, FatalErrorStopsWithStatusOne) {
    // In this style the child process runs the test again from its start, so the lines before
    // EXPECT_EXIT are executed there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto dir = std::filesystem::temp_directory_path();
    // The child's memory is gone when it exits, so its output has to travel through files that the
    // parent reads afterwards.
    const auto unit_file = dir / "tessera_messages_unit.txt";
    const auto screen_file = dir / "tessera_messages_screen.txt";
    // Leftovers of an interrupted run could otherwise pass for the output of this one.
    std::filesystem::remove(unit_file);
    std::filesystem::remove(screen_file);
    EXPECT_EXIT(
        {
            std::ofstream unit(unit_file);
            std::ofstream screen(screen_file);
            std::istringstream keyboard("\n");
            Set_Console_Streams(&screen, &keyboard);
            Error_Message_Stop("Invalid orbital", &unit, "Form_Factor", true);
        },
        testing::ExitedWithCode(1), "");
    // Leaving through exit does not destroy the local streams of the child, so the full text is
    // here only if the routine flushed the unit before stopping.
    EXPECT_EQ(slurp(unit_file), " => Error in Subroutine: Form_Factor\n => Message Error: Invalid orbital\n"
                                " => Fatal error: the program stops here.\n");
    // With a separate unit, the screen gets only the closing prompt; the error lines stay in the
    // unit.
    EXPECT_EQ(slurp(screen_file), "\n => Press <enter> to finish \n");

    // No input at all (batch runs): it does not wait, and the unit defaults to standard output.
    EXPECT_EXIT(
        {
            std::ofstream screen(screen_file);
            std::istringstream keyboard("");
            Set_Console_Streams(&screen, &keyboard);
            Error_Message_Stop("Stop", nullptr, std::nullopt, true);
        },
        testing::ExitedWithCode(1), "");
    // Opening the file again truncated it, so only the second run is seen. Message and prompt now
    // share the screen because no unit was given.
    EXPECT_EQ(slurp(screen_file), " => Message Error: Stop\n => Fatal error: the program stops here.\n"
                                  "\n => Press <enter> to finish \n");
    std::filesystem::remove(unit_file);
    std::filesystem::remove(screen_file);
}

TEST(ConsoleMessages, IntegerUnits) {
    Captured c;
    const auto file = std::filesystem::path(Test_Support::Scratch_File("messages_unit31.txt"));
    // Zero means the unit was opened. The test stops otherwise, since the lines for unit 31 would
    // go to the console instead.
    ASSERT_EQ(Tessera::open_unit(31, file.string(), Tessera::Unit_Action::Stream), 0);
    Write_Arrow_Line("abc  ", 31);
    Error_Message_Stop("Bad orbital parameters   ", 31, "Read_File  ");
    Information_Message("Done", 31); // the console whatever the unit
    // Closing comes before reading, so that buffered lines are in the file.
    ASSERT_EQ(Tessera::close_unit(31), 0);
    // The arrow line keeps its two trailing blanks while the error lines lose theirs, and "Done"
    // is missing because it went to the console.
    EXPECT_EQ(slurp(file), " => abc  \n => Error in Subroutine: Read_File\n => Message Error: Bad orbital parameters\n");
    // unit 6 is the console stream; a unit with no file behind it writes there too
    Write_Arrow_Line("six", 6);
    Error_Message_Stop("lost?", 77, std::nullopt, false);
    EXPECT_EQ(c.out.str(), " =>Done\n => six\n => Message Error: lost?\n");
    std::filesystem::remove(file);
}

TEST(ConsoleMessagesDeathTest, FatalErrorOnAnIntegerUnit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The path is fixed, since the child repeats this line and must arrive at the same file as the
    // parent.
    const auto file = std::filesystem::temp_directory_path() / "tessera_messages_unit32.txt";
    std::filesystem::remove(file);
    // The unit is opened inside the child because open units belong to a process; the parent only
    // reads the finished file.
    EXPECT_EXIT(
        {
            std::ostringstream screen;
            std::istringstream keyboard("\n");
            Set_Console_Streams(&screen, &keyboard);
            Tessera::open_unit(32, file.string(), Tessera::Unit_Action::Stream);
            Error_Message_Stop("Invalid orbital", 32, std::nullopt, true);
        },
        testing::ExitedWithCode(1), "");
    // the unit's lines reach the file before the program ends
    EXPECT_EQ(slurp(file), " => Message Error: Invalid orbital\n => Fatal error: the program stops here.\n");
    std::filesystem::remove(file);
}

// The last guard of a program's main: an escaping exception becomes the stop message and status 1.
TEST(GuardedMain, EscapingExceptionsBecomeTheStopMessage) {
    // One row per outcome: the body to run, the status expected back and the exact terminal text,
    // empty when the body returns normally.
    struct Case {
        std::function<int()> body;
        int status;
        std::string said;
    } cases[] = {
        {[] { return 0; }, 0, ""},
        {[] { return 2; }, 2, ""},
        {[]() -> int { throw std::bad_alloc(); }, 1, " => ERROR: Not enough memory to go on\n"},
        {[]() -> int { throw std::runtime_error("basic_ios::clear: iostream error"); }, 1,
         " => ERROR: basic_ios::clear: iostream error\n"},
        {[]() -> int { throw 7; }, 1, " => ERROR: An unexpected error stopped the run\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream terminal;
        // A normal return passes its status through, 2 included. Exceptions give 1 and the prefix
        // followed by what() for a runtime error, a fixed memory text for bad_alloc, and a general
        // text for the thrown int, which has no what().
        EXPECT_EQ(Tessera::guarded_main(terminal, " => ERROR: ", c.body), c.status);
        EXPECT_EQ(terminal.str(), c.said);
    }
}
