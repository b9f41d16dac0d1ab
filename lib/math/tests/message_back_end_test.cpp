// The run-time back end of the message routines: while one is installed the three routines library
// code calls go to it (stream and integer-unit forms alike); removing it restores the console lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "math/messages.hpp"

namespace {

// At namespace scope, so the lambdas of the back end can reach it without a capture; the test
// clears it before use.
std::vector<std::string> calls;

// The back end is installed by address, so it has to outlive its installation; a namespace-scope
// constant does.
const TSML_Messages::Message_Back_End recording{
    [](std::string_view text, std::ostream* stream, int unit) {
        // Only the presence of a stream is recorded. Calls made with a stream arrive with unit -1,
        // as the expected list shows.
        calls.push_back("information " + std::string(text) + (stream ? " stream" : "") + " " + std::to_string(unit));
    },
    [](std::string_view text, int mode) { calls.push_back("plain " + std::string(text) + " " + std::to_string(mode)); },
    [](std::string_view message, std::ostream*, int unit, std::optional<std::string_view> routine,
       std::optional<bool> fatal) {
        // A missing routine name is logged as "-", and so is a fatal flag that is absent or false.
        calls.push_back("error " + std::string(message) + " " + std::to_string(unit) + " " +
                        std::string(routine.value_or("-")) + " " + (fatal.value_or(false) ? "fatal" : "-"));
    },
};

TEST(MessageBackEnd, RoutesTheLibraryRoutinesAndRestoresTheConsole) {
    std::ostringstream out, listing;
    TSML_Messages::Set_Console_Streams(&out, nullptr);
    calls.clear();
    TSML_Messages::Set_Message_Back_End(&recording);
    EXPECT_EQ(TSML_Messages::Message_Back_End_Installed(), &recording);
    TSML_Messages::Information_Message("cell reduced", &listing);
    TSML_Messages::Information_Message("cell reduced", 7);
    TSML_Messages::Write_Plain_Text("line", 1);
    TSML_Messages::Error_Message_Stop("bad file", 9, "Read_File", true); // the back end decides: no exit here
    TSML_Messages::Error_Message_Stop("bad file", nullptr);
    const std::vector<std::string> expected{"information cell reduced stream -1", "information cell reduced 7",
                                            "plain line 1", "error bad file 9 Read_File fatal",
                                            "error bad file -1 - -"};
    EXPECT_EQ(calls, expected);
    // Nothing may reach the console as well while the back end is installed.
    EXPECT_EQ(out.str(), "");
    TSML_Messages::Set_Message_Back_End(nullptr);
    TSML_Messages::Write_Plain_Text("line   ");
    // The console must let go of out before the test returns and destroys it.
    TSML_Messages::Set_Console_Streams(nullptr, nullptr);
    EXPECT_EQ(out.str(), "line\n");
    // The unchanged count shows that the line written after removal bypassed the back end.
    EXPECT_EQ(calls.size(), expected.size());
}

} // namespace
