// The console back end: lines on the console stream or the log unit, answers from standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "math/messages.hpp"
#include "math/units.hpp"
#include "refine/run/console_messages.hpp"
#include "scratch_dir.hpp"

namespace {

// Runs the console back end against string streams, so that lines written through the message
// interface can be compared byte for byte and typed answers fed in as text. SetUp redirects the
// console streams to the fixture's own members before it takes the interface from the console, and
// the interface follows later changes of the console's message unit. TearDown must take the stream
// pointers back, because the streams die with the fixture while the redirection is global.
class Console_Test : public ::testing::Test {
protected:
    std::ostringstream out;
    std::istringstream in;
    refine::Console_Messages console;
    refine::Message_Interface m;
    void SetUp() override {
        TSML_Messages::Set_Console_Streams(&out, &in);
        m = console.iface();
    }
    void TearDown() override { TSML_Messages::Set_Console_Streams(nullptr, nullptr); }
};

// The expected lines show the rules: text with an equals sign in its first or second column goes
// out as it is, other text gets the arrow, and blank text becomes two blanks. In "  =x" the sign
// is in column three, so the arrow is added. Trailing blanks are cut and leading ones kept.
TEST_F(Console_Test, MessageLinesFollowThePrefixRules) {
    for (const char* t : {"", "     ", "==> Reading", " =x", "Cycle 1", "Cycle 1    ", "   word", "  =x"})
        refine::Write_Message_Line(m, t);
    EXPECT_EQ(out.str(), "  \n"
                         "  \n"
                         "==> Reading\n"
                         " =x\n"
                         " => Cycle 1\n"
                         " => Cycle 1\n"
                         " =>    word\n"
                         " =>   =x\n");
}

TEST_F(Console_Test, NumbersInTheConsoleLayout) {
    const auto h = console.host();
    refine::Write_Message_Ints(m, h, " Number of points", 1200, 2.5f, 3);
    // A blank text with code 0 leaves the bare arrow and none of the numbers, unlike a blank
    // message line, which has no arrow.
    refine::Write_Message_Ints(m, h, "   ", 0, 0.0f, 0);
    EXPECT_EQ(out.str(), " =>  Number of points    1200 and           2.5000\n => \n");
}

// The engine core writes its number lines through the interface alone: the console's layout too.
TEST_F(Console_Test, CoreNumberLinesInTheConsoleLayout) {
    const int one[] = {1};
    // The number fills eight columns after the trimmed text, as the 1200 does in the test above.
    refine::Write_Message_Ints(m, "Generating reflections for pattern: ", one);
    EXPECT_EQ(out.str(), " => Generating reflections for pattern:       1\n");
}

TEST_F(Console_Test, StopWritesItsLineThenStops) {
    const auto h = console.host();
    refine::Stop_Warning_Message(m, h, "Only a warning", 0);
    EXPECT_EQ(out.str(), " => Only a warning\n");
    try {
        refine::Stop_Warning_Message(m, h, " => Program interrupted", 1);
        // Reached only when nothing was thrown. The try block is used so that the status and text
        // of the exception can be checked too.
        FAIL() << "no stop";
    } catch (const refine::Fatal_Stop& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(std::string(e.what()), " => Program interrupted");
    }
    EXPECT_EQ(out.str(), " => Only a warning\n => Program interrupted\n");
}

TEST_F(Console_Test, AnswersAreTypedLinesAndEndOfInputIsBlank) {
    // The carriage return is dropped, the last line counts without a newline, and reading past the
    // end goes on giving blanks. A caller therefore can't tell an empty answer from the end of
    // input.
    in.str("data1.dat\r\n\nlast");
    EXPECT_EQ(refine::Read_Answer_Line(m), "data1.dat");
    EXPECT_EQ(refine::Read_Answer_Line(m), "");
    EXPECT_EQ(refine::Read_Answer_Line(m), "last");
    EXPECT_EQ(refine::Read_Answer_Line(m), "");
    EXPECT_EQ(refine::Read_Answer_Line(m), "");
}

TEST_F(Console_Test, NoStopRequestAndNoLivePlot) {
    Test_Support::Scratch_Dir dir("console_stop");
    std::ofstream(dir.path() / "corvalin.tmp") << "CORVALIN FINISH REQUIRED\n";
    auto h = console.host();
    h.places = {dir.path().string(), std::nullopt, std::nullopt, false};
    int cycle = 2;
    // The finish request is really there, yet the cycle stays at 2; a host that reads requests
    // would move it to 11, one past the last.
    refine::Check_Stop_Request(m, h, cycle, 10);
    EXPECT_EQ(cycle, 2);
    EXPECT_FALSE(refine::Check_Stop_Request(m));
    refine::Update_Live_Plot(m, 1);
    EXPECT_EQ(out.str(), "");
}

TEST_F(Console_Test, TimeReportOnTheConsole) {
    refine::Run_Clock clock;
    std::chrono::steady_clock::time_point now{};
    // The clock reads the variable by reference, so moving it forward is all it takes to let 75
    // seconds pass, which is 1.250 minutes.
    clock.ticks = [&now] { return now; };
    refine::Report_CPU_Time(m, clock, 1);
    now += std::chrono::seconds(75);
    refine::Report_CPU_Time(m, clock, 2);
    EXPECT_EQ(out.str(), "  \n  \n"
                         " =>               CPU Time:    75.000 seconds\n"
                         " => " + std::string(23, ' ') + "     1.250 minutes\n");
}

// The log unit gets the lines while it is the message unit; one that is not open loses nothing.
TEST_F(Console_Test, LogUnitAndBack) {
    Test_Support::Scratch_Dir dir("console_log");
    const auto log = dir.path() / "run1.log";
    ASSERT_EQ(Tessera::open_unit(34, log.string(), Tessera::Unit_Action::Stream), 0);
    console.Message_Unit = 34;
    refine::Write_Message_Line(m, "to the log");
    refine::Write_Message_Line(m, "");
    // Closing the unit while it is still the message unit makes the next line fall back to the
    // console. It also completes the file before it is read below.
    Tessera::close_unit(34);
    refine::Write_Message_Line(m, "log closed");
    console.Message_Unit = 6;
    refine::Write_Message_Line(m, "screen");
    std::ifstream in_log(log);
    std::stringstream text;
    text << in_log.rdbuf();
    EXPECT_EQ(text.str(), " => to the log\n  \n");
    EXPECT_EQ(out.str(), " => log closed\n => screen\n");
}

} // namespace
