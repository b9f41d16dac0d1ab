// The player's script language: every step form accepted as written, and each malformed line refused
// before the program runs, naming the file and line.
#include <gtest/gtest.h>

#include <string>

#include "gk/testing.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

namespace {

// The script is passed as text, so its name serves for the folder and the messages, and the test
// creates no such file. Its six lines cover comments, escapes, several texts in a row and repeated
// options.
TEST(ScriptParser, ReadsStepsWordsAndTexts) {
    std::string error;
    const auto s = gk::testing::parse_script_text(
        "# a comment\n\n"
        "type 102 1002 \"Lead \\\"PbSO4\\\" sulphate\"   # trailing comment\n"
        "expect text 102 1036 containing \"a\\r\\nb\"\n"
        "answer file \"a.dat\" \"b.dat\"\n"
        "compare \"x.png\" \"golden/x.png\" threshold 20 mask 0 0 4 4 mask 10 10 2 2\n",
        "dir/t.gks", &error);
    // An ASSERT, since the lines below dereference the result; on failure the parser's message is
    // printed.
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->folder, "dir");
    // The comment line and the blank one give no step, so six lines make four. This too must stop
    // the test, or the indexing below could run past the end.
    ASSERT_EQ(s->steps.size(), 4u);
    // Lines count from 1 and include those without a step: comment 1, blank 2, type 3.
    EXPECT_EQ(s->steps[0].line, 3);
    EXPECT_EQ(s->steps[0].words, (std::vector<std::string>{"type", "102", "1002", "Lead \"PbSO4\" sulphate"}));
    // Runs parallel to words. The quotes are gone from words, so this is what tells a text "102"
    // from a bare 102.
    EXPECT_EQ(s->steps[0].quoted, (std::vector<bool>{false, false, false, true}));
    // The step keeps its source line as written, with escapes and trailing comment but no line
    // end.
    EXPECT_EQ(s->steps[0].text, "type 102 1002 \"Lead \\\"PbSO4\\\" sulphate\"   # trailing comment");
    // The script holds a backslash and a letter for each escape; the parser turns the two pairs
    // into a real CR and LF.
    EXPECT_EQ(s->steps[1].words.back(), "a\r\nb");
    EXPECT_EQ(s->steps[2].words.size(), 4u);
    // The step and two files make 3 words, threshold 20 makes 5, and each mask with its four
    // numbers adds 5: 15. A repeated option is kept, not merged.
    EXPECT_EQ(s->steps[3].words.size(), 15u);
}

// Only the grammar is tested: the dialogs, windows and files named here need not exist for a line
// to parse.
TEST(ScriptParser, AcceptsEveryStepForm) {
    const char* lines[] = {
        "command 40001", "command 40001 window 2", "press 102 1", "type 102 1002 \"\"",
        "set integer 102 1004 -3", "set real 102 1006 -1.5e-3", "set radio 102 1014", "set check 102 1012 0",
        "set list 102 1018 2", "set combo 102 1017 1", "set trackbar 102 1022 5", "set tab 102 1026 106",
        "cell text 102 1040 2 3 \"1.5\"", "cell check 102 1040 1 1 1", "cell option 102 1040 1 2 3",
        "mouse down 0 2.5 7.5", "mouse up 0 10 20 pixels button 3", "mouse move 1 0 0 pixels", "mouse move 0 5 5 pixels ctrl", "mouse move 0 5 5 shift", "wheel 0 up",
        "wheel 0 down 3", "close window 1", "timer 7", "wait window 1", "wait dialog 103", "answer box 2",
        "answer file cancel", "answer file \"a\" \"b\"", "answer directory \"/tmp\"", "answer colour FF8000",
        "answer colour cancel", "expect text 102 1002 \"x\"", "expect integer 102 1004 7",
        "expect real 102 1006 5.4321 tolerance 1e-4", "expect check 102 1012 1", "expect radio 102 1013 2",
        "expect selection 102 1018 3", "expect state 102 1010 readonly", "expect cell 102 1040 1 1 \"a\"",
        "expect cell-state 102 1040 1 1 0", "expect cell-colour 102 1040 1 1 00FF00", "expect cell-background 102 1040 1 1 FFFF00",
        "expect menu 40031 checked", "expect menu 40031 disabled window 1", "expect status 1 \"Ready\"",
        "expect status 2 \"x\" window 1", "expect box \"T\" \"text\"", "expect box \"T\" containing \"te\"",
        "expect info \"line\"", "expect info containing \"li\"", "expect file \"f\" exists",
        "expect file \"f\" missing", "expect file \"f\" same \"g\"", "snapshot window 0 \"w.png\"",
        "snapshot dialog 103 \"d.png\"", "compare \"a.png\" \"b.png\"", "compare \"a.png\" \"b.png\" share 0.01 mean 2",
        "probe \"a.png\" 1 2 EFEFEF", "probe \"a.png\" 1 2 efefef tolerance 4",
    };
    // Each form is a script of its own, so a refusal points to one line and the rest are still
    // tried. None ends in a newline, so a script's last line needs none.
    for (const char* l : lines) {
        std::string error;
        EXPECT_TRUE(gk::testing::parse_script_text(l, "t.gks", &error)) << l << ": " << error;
    }
}

// Messages are compared whole, so rewording one in the parser means changing it here. A number of
// digits alone that is too large gets the range message, while -1, where no sign is allowed, gets
// "a number expected".
TEST(ScriptParser, RefusesBadLinesNamingFileAndLine) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"push 102 1", "t.gks:2: unknown step 'push'"},
        {"type 102 1002 Lead sulphate", "t.gks:2: 'Lead': texts are written in double quotes"},
        {"type 102 1002 \"open", "t.gks:2: a text opened with \" is not closed"},
        {"press 102", "t.gks:2: missing a number"},
        {"press 102 1 2", "t.gks:2: '2': nothing more expected"},
        {"press 102 -1", "t.gks:2: '-1': a number expected"},
        {"press 102 99999999999", "t.gks:2: number 99999999999 out of range"},
        {"set real 102 1006 abc", "t.gks:2: 'abc': a real number expected"},
        {"set size 102 1006 1", "t.gks:2: 'size': 'integer' or 'list' or 'trackbar' or 'tab' or 'check' or 'combo' expected"},
        {"expect state 102 1010 grey", "t.gks:2: 'grey': 'disabled' or 'enabled' or 'readonly' or 'hidden' expected"},
        {"answer colour FF80", "t.gks:2: 'FF80': a colour RRGGBB expected"},
        {"answer file a.dat", "t.gks:2: 'a.dat': texts are written in double quotes"},
        {"mouse down 0 1 2 pixel", "t.gks:2: 'pixel': nothing more expected"},
        {"compare \"a.png\" \"b.png\" mask 0 0 4", "t.gks:2: missing a number"},
        {"\"press\" 102 1", "t.gks:2: a step begins with its name"},
        {"expect text 102 1002 7", "t.gks:2: '7': texts are written in double quotes"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A good step on either side puts the bad line second, hence "t.gks:2" throughout. It also
        // shows that one bad line refuses the whole script, and that an unclosed text is reported
        // on its own line instead of running on into the third.
        const std::string text = std::string("command 40001\n") + c.line + "\ncommand 40001\n";
        EXPECT_FALSE(gk::testing::parse_script_text(text, "t.gks", &error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ScriptParser, MissingScriptFileIsRefused) {
    std::string error;
    // No line was reached, so the message names the path without a line number.
    EXPECT_FALSE(gk::testing::parse_script("/nonexistent/folder/s.gks", &error));
    EXPECT_EQ(error, "cannot read the script file /nonexistent/folder/s.gks");
}

// A folder, a named pipe or /dev/zero in the script's place: refused at once with the reason.
TEST(ScriptParser, ScriptThatIsNoRegularFileIsRefusedUnread) {
    Test_Support::Scratch_Dir dir("gk_script_kinds");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.path(), "gks");
    // Without this check an empty list would let the loop pass having tested nothing.
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        std::string error;
        // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so a
        // parser that read before checking the kind of file would hang here rather than fail.
        EXPECT_FALSE(gk::testing::parse_script(f.path, &error)) << f.what;
        EXPECT_EQ(error, "cannot read the script file " + f.path + ": " + f.reason());
    }
}

} // namespace
