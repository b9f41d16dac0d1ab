// The launch commands' argument vectors and display texts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "plot/launch_commands.hpp"
#include "plot/quintaro_state.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

using Argv = std::vector<std::string>;

// Gives each test a fresh state and scratch folder. The navigator and console settings hold two
// words, so the expected vectors show that a setting is split into separate arguments.
struct Launch : ::testing::Test {
    testing::Scratch dir;
    Quintaro_State s;
    void SetUp() override {
        s.prefs.suite_directory = "/opt/cv";
        s.prefs.refinement_exe = "crvk";
        s.prefs.text_editor = "gedit";
        s.prefs.web_navigator = "firefox --new-window";
        s.prefs.pdf_reader = "evince";
        s.prefs.console_prefix = "xterm -e";
    }
};

// The three files are really written because a command passes a file derived from the code file
// only if it exists: 40129 finds "my job.tsl" and 40108 finds "my job1.prx", whereas 40134 starts
// without an argument.
TEST_F(Launch, EveryTableRowGivesItsArgumentVectorAndDisplay) {
    const std::string code = dir.write("my job.pcr", "x");
    dir.write("my job.tsl", "x");
    dir.write("my job1.prx", "x");
    s.launch.LastCodeFile = code;
    // Cuts the four characters of ".pcr", leaving the stem that the derived names are built on.
    const std::string base = code.substr(0, code.size() - 4);
    struct Case { int command; std::string chosen; Argv argv; std::string display; };
    // A name with a blank stays one element of argv and gets quotes only in the display text, as
    // "a b.dic" shows. Row 40192 ignores the chosen name and passes the fixed ito_inp.dat. Rows
    // 40178 and 40197 put the console prefix in front of the program.
    const std::vector<Case> cases = {
        {40128, "", {"xterm"}, "xterm"},
        {40132, "", {"gnome-open"}, "gnome-open"},
        {40107, "", {"gedit"}, "gedit"},
        {40117, "", {"/opt/cv/orvex", code}, "/opt/cv/orvex \"" + code + "\""},
        {40129, "", {"/opt/cv/gKovalent", base + ".tsl"}, "/opt/cv/gKovalent \"" + base + ".tsl\""},
        {40134, "", {"/opt/cv/mistrale"}, "/opt/cv/mistrale"}, // no "my job.inp"
        {40108, "", {"/opt/cv/prismel", base + "1.prx"}, "/opt/cv/prismel \"" + base + "1.prx\""},
        {40142, "", {"/opt/cv/gModalist"}, "/opt/cv/gModalist"},
        {40188, "a b.dic", {"/opt/cv/dicvol06", "a b.dic"}, "/opt/cv/dicvol06 \"a b.dic\""},
        {40192, "x.ito", {"/opt/cv/ito15", "ito_inp.dat"}, "/opt/cv/ito15 ito_inp.dat"},
        {40193, "t.inp", {"/opt/cv/treor90", "t.inp"}, "/opt/cv/treor90 t.inp"},
        {40178, "k;rm x.sat", {"xterm", "-e", "/opt/cv/lattrek", "k;rm x.sat"}, "xterm -e /opt/cv/lattrek \"k;rm x.sat\""},
        {40197, "f.inp", {"xterm", "-e", "/opt/cv/Fetchel", "-fil", "f.inp"}, "xterm -e /opt/cv/Fetchel -fil f.inp"},
        {40082, "", {"gedit", "/opt/cv/Docs/corvalin.ins"}, "gedit /opt/cv/Docs/corvalin.ins"},
        {40076, "", {"gedit", "/opt/cv/Docs/quintaro-2006_news.txt"}, "gedit /opt/cv/Docs/quintaro-2006_news.txt"},
        {40121, "", {"gedit", "/opt/cv/Docs/crvk.inf"}, "gedit /opt/cv/Docs/crvk.inf"},
        {40084, "", {"firefox", "--new-window", "/opt/cv/Docs/cv_frame.htm"}, "firefox --new-window /opt/cv/Docs/cv_frame.htm"},
        {40156, "", {"firefox", "--new-window", "/opt/cv/Docs/Corvalin_News.htm"}, "firefox --new-window /opt/cv/Docs/Corvalin_News.htm"},
        {40085, "", {"evince", "/opt/cv/Docs/Corvalin_Manual.pdf"}, "evince /opt/cv/Docs/Corvalin_Manual.pdf"},
        {40086, "", {"evince", "/opt/cv/Docs/Manual_Prismel.pdf"}, "evince /opt/cv/Docs/Manual_Prismel.pdf"},
        {40130, "", {"firefox", "--new-window", s.launch.HomePage}, "firefox --new-window " + s.launch.HomePage},
        {40080, "", {"firefox", "--new-window", s.launch.DownloadPage}, "firefox --new-window " + s.launch.DownloadPage},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Is_Launch_Command(c.command)) << c.command;
        const Launch_Line l = Launch_Command(s, c.command, c.chosen);
        EXPECT_TRUE(l.ok()) << c.command << ": " << l.error;
        EXPECT_EQ(l.argv, c.argv) << c.command;
        EXPECT_EQ(l.display, c.display) << c.command;
        // Menu commands are started without waiting, unlike the indexing runs after saved peaks.
        EXPECT_FALSE(l.wait) << c.command;
    }
    EXPECT_FALSE(Is_Launch_Command(40016));
}

TEST_F(Launch, CodeFileWithoutDotOrBlankGivesNoArgumentAndSettingsErrorsStartNothing) {
    // Without an extension there is no stem to derive a sibling from, so the program starts bare
    // instead of failing.
    s.launch.LastCodeFile = dir.path("nodot");
    EXPECT_EQ(Launch_Command(s, 40134).argv, (Argv{"/opt/cv/mistrale"}));
    s.launch.LastCodeFile = dir.path("a.b") + "/job"; // the dot of a folder is no extension
    EXPECT_EQ(Code_File_Sibling(s.launch.LastCodeFile, ".tsl"), "");
    s.launch.LastCodeFile = "";
    EXPECT_EQ(Launch_Command(s, 40117).argv, (Argv{"/opt/cv/orvex"}));
    // An empty install folder leaves the bare separator, which the runner then refuses.
    s.prefs.suite_directory = "";
    EXPECT_EQ(Launch_Command(s, 40142).argv, (Argv{"/gModalist"}));

    // A setting of blanks counts as not set: the line carries an error and ok() is false, so a
    // caller must look at ok() before using argv.
    s.launch.ConsoleCmd = "  ";
    EXPECT_FALSE(Launch_Command(s, 40128).ok());
    EXPECT_EQ(Launch_Command(s, 40128).error, "No command is set for the console");
    s.prefs.text_editor = "\"my editor";
    EXPECT_NE(Launch_Command(s, 40107).error.find("Unmatched quote"), std::string::npos);
    // The prefix is parsed as part of building the line, so its open quote fails the command even
    // though the program and file are fine.
    s.prefs.console_prefix = "xterm \"-e";
    EXPECT_FALSE(Launch_Command(s, 40197, "f.inp").ok());
    // A blank console prefix starts the console program directly.
    s.prefs.console_prefix = "";
    // The program path starts with the bare separator because the install folder was blanked
    // earlier in this test.
    EXPECT_EQ(Launch_Command(s, 40178, "k.sat").argv, (Argv{"/lattrek", "k.sat"}));
    // Quotes group words and are then dropped, so "Text Edit" arrives as one argument.
    EXPECT_EQ(Split_Command_Text("open -a \"Text Edit\" x"), (std::optional<Argv>{Argv{"open", "-a", "Text Edit", "x"}}));
}

TEST_F(Launch, IndexingAfterSavedPeaksUsesBareNamesAndWaits) {
    // These programs are named without the install folder, in contrast to 40188, which starts
    // /opt/cv/dicvol06.
    const auto d = Indexing_Command(s, "DicvolFormat", "peaks 1.dic");
    EXPECT_EQ(d.argv, (Argv{"dicvol06", "peaks 1.dic"}));
    EXPECT_TRUE(d.wait);
    const auto i = Indexing_Command(s, "ItoFormat", "p.ito");
    EXPECT_EQ(i.argv, (Argv{"ito15", "ito_inp.dat"}));
    EXPECT_TRUE(i.wait);
    EXPECT_EQ(Indexing_Command(s, "TreorFormat", "p.inp").argv, (Argv{"treor90", "p.inp"}));
    // lattrek is the exception among the formats: it keeps the console prefix and the full path,
    // and is not waited for.
    const auto l = Indexing_Command(s, "lattrekFormat", "p.sat");
    EXPECT_EQ(l.argv, (Argv{"xterm", "-e", "/opt/cv/lattrek", "p.sat"}));
    EXPECT_FALSE(l.wait);
    // A format with no indexing program gives a line that is not ok, rather than an empty command.
    EXPECT_FALSE(Indexing_Command(s, "FreeFormat", "p.txt").ok());
    EXPECT_EQ(Edit_File_Command(s, "a b.pcr").argv, (Argv{"gedit", "a b.pcr"}));
    EXPECT_EQ(Launch_File_Dialog(40197)->title, "Run Fetchel program");
    EXPECT_EQ(Launch_File_Dialog(40188)->filter, "Select DICVOL06 file (*.dic)|*.dic;*.dic04;*.dic06|");
    // Command 40117 takes the current code file, so it has no file dialog and the result is empty.
    EXPECT_FALSE(Launch_File_Dialog(40117));
}

} // namespace
} // namespace quintaro
