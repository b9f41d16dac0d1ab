// The settings file: keys by their first five characters (case kept), tool lines with and without
// "Text=", tools beyond ten kept and written back, whole values, unreadable lines skipped, and the
// menu order of the user tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "not_regular_files.hpp"
#include "orvex/settings.hpp"
#include "scratch_dir.hpp"

using namespace orvex;
namespace fs = std::filesystem;

TEST(Settings, KeysAndToolLines) {
    Editor_Settings s;
    Read_Settings_Text("! comment\n"
                       "  Editor = /usr/bin/nano\n"
                       "editor = ignored because keys keep their case\n"
                       "  Corvalin = crvk-dev\n"
                       "  Browser\n"
                       "  LastDirectory = /data/a folder with blanks/and a very long path that runs well past "
                       "eighty characters of the old format\n"
                       "  Tools Defined = notepad readme.txt Text= Readme\n"
                       "  Tools Defined = calc\n"
                       "  Tools without equals sign\n"
                       "  Tools Defined = tool Text= a label longer than twenty characters\n",
                       s);
    EXPECT_EQ(s.external_editor, "/usr/bin/nano");
    EXPECT_EQ(s.refinement_program, "crvk-dev");
    EXPECT_EQ(s.browser, "Browser"); // a key line without "=" takes the whole line
    EXPECT_EQ(s.last_folder, "/data/a folder with blanks/and a very long path that runs well past eighty characters "
                             "of the old format");
    ASSERT_EQ(s.tools.size(), 3u);
    EXPECT_EQ(s.tools[0].command_line, "notepad readme.txt");
    EXPECT_EQ(s.tools[0].label, "Readme");
    EXPECT_EQ(s.tools[0].command, 40043);
    EXPECT_EQ(s.tools[1].command_line, "calc");
    EXPECT_EQ(s.tools[1].label, "calc");
    EXPECT_EQ(s.tools[1].command, 40145);
    EXPECT_EQ(s.tools[2].label, "a label longer than ");
    EXPECT_TRUE(s.warnings.empty());
}

// Eleven tool lines: the eleventh is not in the menu but is kept, and the keys after it are read.
TEST(Settings, ToolsBeyondTenAreKeptAndLaterKeysRead) {
    std::string text;
    for (int i = 1; i <= 11; ++i) text += "  Tools Defined = prog" + std::to_string(i) + " Text= T" + std::to_string(i) + "\n";
    text += "  Editor = vi\n";
    Editor_Settings s;
    Read_Settings_Text(text, s);
    ASSERT_EQ(s.tools.size(), 11u);
    EXPECT_EQ(s.tools[9].command, 40153);
    EXPECT_EQ(s.tools[10].command, 0);
    EXPECT_EQ(s.external_editor, "vi");
    EXPECT_EQ(s.warnings.size(), 1u);
    EXPECT_EQ(User_Tools_Menu_Order(s).size(), 10u);
    Editor_Settings back;
    Read_Settings_Text(Settings_Text(s), back);
    EXPECT_EQ(back.tools.size(), 11u);
    EXPECT_EQ(back.tools[10].command_line, "prog11");
}

TEST(Settings, UnreadableLinesAreSkipped) {
    Editor_Settings s;
    const std::string text = std::string("  Editor = ed\n  Corva") + '\0' + "lin = bad\n  Corvalin = good\n";
    Read_Settings_Text(text, s);
    EXPECT_EQ(s.external_editor, "ed");
    EXPECT_EQ(s.refinement_program, "good");
    EXPECT_EQ(s.warnings.size(), 1u);
}

// Three tools A, B, C are listed A, C, B (each inserted right after the first item); choosing C
// starts tool 3.
TEST(Settings, UserToolsMenuOrder) {
    Editor_Settings s;
    Read_Settings_Text("  Tools Defined = a Text= A\n  Tools Defined = b Text= B\n  Tools Defined = c Text= C\n", s);
    EXPECT_EQ(User_Tools_Menu_Order(s), (std::vector<std::string>{"A", "C", "B"}));
    const User_Tool* c = Tool_For_Command(s, 40146);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->command_line, "c");
    EXPECT_EQ(Tool_For_Command(s, 40043)->label, "A");
    EXPECT_EQ(Tool_For_Command(s, 40144), nullptr);
    EXPECT_TRUE(User_Tools_Menu_Order(Editor_Settings{}).empty());
}

// The file under $HOME/.zevra: defaults without a file, the folder made at exit, the refinement key
// written back with the default when blank, the browser lines only on UNIX, the last folder the
// working one.
TEST(Settings, FileRoundTrip) {
    std::string t = (fs::temp_directory_path() / "orvex-home-XXXXXX").string();
    const fs::path home = ::mkdtemp(t.data());
    Editor_Settings s = Read_Settings_File("", home.string(), "/opt/share/orvex");
    EXPECT_EQ(s.refinement_program, "crvk");
    EXPECT_EQ(s.help_folder, "/opt/share/orvex/orvex_htman/");
    s.refinement_program = "";
    s.browser = "firefox";
    EXPECT_EQ(Write_Settings_File(s, home.string(), "/work/jobs"), "");
    std::ifstream in(home / ".zevra" / "orvex.set");
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "! External ASCII Editor for Orvex\n  Editor = \n \n! Executable Corvalin program\n"
                          "  Corvalin = crvk\n \n! Browser for Linux version\n  Browser = firefox\n \n"
                          "! Last Directory Worked\n  LastDirectory = /work/jobs\n \n! External Programs\n \n");
    Editor_Settings back = Read_Settings_File("/inst", home.string(), "/opt/share/orvex");
    EXPECT_EQ(back.browser, "firefox");
    EXPECT_EQ(back.last_folder, "/work/jobs");
    EXPECT_EQ(back.help_folder, "/inst/orvex_htman/");
    // The pages where an install puts them (<prefix>/share/orvex, CORVALIN naming <prefix>) and where the
    // build does (the share folder beside the program), also with CORVALIN naming the build's corvalin/.
    const fs::path prefix = home / "prefix", build_share = home / "build" / "share" / "orvex";
    for (const fs::path& f : {prefix / "share/orvex/orvex_htman", build_share / "orvex_htman"}) {
        fs::create_directories(f);
        std::ofstream(f / "index.htm") << "<html></html>\n";
    }
    EXPECT_EQ(Read_Settings_File(prefix.string(), home.string(), "/nowhere").help_folder,
              (prefix / "share/orvex/orvex_htman/").string());
    EXPECT_EQ(Read_Settings_File((home / "build/corvalin").string(), home.string(), build_share.string()).help_folder,
              (build_share / "orvex_htman/").string());
    Editor_Settings wind = back;
    wind.os_family = "WIND";
    EXPECT_EQ(Settings_Text(wind).find("Browser"), std::string::npos);
    EXPECT_EQ(Default_Refinement_Program("WIND"), "wcrvk");
    // A home that cannot hold the folder: a message, nothing else.
    EXPECT_NE(Write_Settings_File(s, "/proc/no-such-home", "/w"), "");
    fs::remove_all(home);
}

// A folder, a named pipe or /dev/zero where $HOME/.zevra/orvex.set should be: the editor starts with
// the defaults and says what stood there, instead of waiting on the pipe or reading /dev/zero for ever.
TEST(Settings, NoRegularSettingsFileGivesTheDefaultsAndSaysSo) {
    Test_Support::Scratch_Dir home("orvex_home_odd");
    const std::string set = home.file(".zevra/orvex.set");
    fs::create_directories(home.path() / ".zevra");
    for (const auto& c : Test_Support::No_Regular_Files) {
        ASSERT_TRUE(Test_Support::Put_In_Place(set, c)) << c.kind;
        const Editor_Settings s = Read_Settings_File("", home.path().string(), "/opt/share/orvex");
        EXPECT_EQ(s.refinement_program, "crvk") << c.kind;
        EXPECT_EQ(s.warnings, std::vector<std::string>{"The settings file " + set + " was not read: " +
                                                       Test_Support::Reason_For(set, c)});
    }
    fs::remove_all(set);
    EXPECT_TRUE(Read_Settings_File("", home.path().string(), "/opt/share/orvex").warnings.empty());
}
