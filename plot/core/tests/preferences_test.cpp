// The preferences file: byte-identical round trips, the optional environment lines by position, the
// checks of the reader, and the writer's failures and places.
#include <gtest/gtest.h>

#include "plot/preferences.hpp"
#include "plot/window_calls.hpp"
#include "not_regular_files.hpp"
#include "test_support.hpp"

using namespace quintaro;

namespace {
Quintaro_State configured(const std::string& home) {
    Quintaro_State s;
    Init_Configure(s, "LINU");
    Set_Default_Preferences(s);
    s.config.home = home;
    return s;
}
} // namespace

TEST(Preferences, Names_And_Defaults) {
    EXPECT_EQ(Settings_Name("Version: 0.50"), "wquin050.set");
    EXPECT_EQ(Settings_Name("Version 1.2"), "wquin12 .set");
    EXPECT_FALSE(Settings_Name("Version 7"));
    // The preferences file keeps its name whatever version the suite shows.
    Quintaro_State s;
    s.config.version_text = "Version 7";
    Init_Configure(s);
    EXPECT_EQ(s.config.settings_name, "wquin050.set");
    const auto lines = Preferences_Lines(configured("/h"));
    ASSERT_EQ(lines.size(), 59u);
    EXPECT_EQ(lines[1], "Quintaro-2006 Version: 1.0.0 June 2013");
    EXPECT_EQ(lines[3], "  800  500   8571010  16711680  T"); // (130, 200, 130) and (0, 0, 255)
    EXPECT_EQ(lines[7].size(), 200u); // "A full" keeps its declared length
    EXPECT_EQ(lines[16], "       255         0         1       255         2         5  T");
    EXPECT_EQ(lines[47].substr(0, 20), "  12517376  16449536");
}

TEST(Preferences, Write_Read_Write_Is_Byte_Identical) {
    quintaro::testing::Scratch dir;
    for (const std::string exe : {"wcrvk", "myrefiner"}) {
        auto s = configured(dir.dir.string());
        s.prefs.refinement_exe = exe;
        s.prefs.main_width = 1024;
        s.prefs.console_prefix = "konsole -e";
        s.prefs.profile_style[11].match_color = false;
        s.prefs.cont_level_color[19] = 4242;
        s.prefs.qv_draw_flag = false;
        s.prefs.g2d_title_single = "  single";
        bool error = true;
        std::string message;
        Write_Preferences_File(s, dir.path("a.set"), error, message);
        ASSERT_FALSE(error);
        auto t = configured(dir.dir.string());
        Read_Preferences_File(dir.path("a.set"), t.prefs, error, message);
        ASSERT_FALSE(error) << exe << ": " << message;
        EXPECT_EQ(t.prefs.refinement_exe, exe);
        EXPECT_EQ(t.prefs.main_width, 1024);
        EXPECT_FALSE(t.prefs.profile_style[11].match_color);
        EXPECT_EQ(t.prefs.cont_level_color[19], 4242);
        Write_Preferences_File(t, dir.path("b.set"), error, message);
        EXPECT_EQ(dir.read("a.set"), dir.read("b.set")) << exe;
    }
}

TEST(Preferences, Optional_Environment_Lines_Are_Told_By_Position) {
    quintaro::testing::Scratch dir;
    auto s = configured(dir.dir.string());
    s.prefs.refinement_exe = "wcrvk";
    s.prefs.console_prefix = "konsole -e";
    auto lines = Preferences_Lines(s);
    struct Case {
        std::string name;
        std::vector<int> drop; // 0-based lines removed (13 the executable, 14 the prefix)
        std::string exe, prefix;
    };
    for (const auto& c : std::vector<Case>{{"both", {}, "wcrvk", "konsole -e"},
                                           {"no_exe", {13}, "default", "konsole -e"},
                                           {"no_prefix", {14}, "wcrvk", "default"},
                                           {"neither", {13, 14}, "default", "default"}}) {
        auto l = lines;
        for (auto it = c.drop.rbegin(); it != c.drop.rend(); ++it) l.erase(l.begin() + *it);
        Preferences p;
        p.refinement_exe = p.console_prefix = "default";
        bool error = true;
        std::string message;
        Read_Preferences_Lines(l, p, error, message);
        EXPECT_FALSE(error) << c.name << ": " << message;
        EXPECT_EQ(p.refinement_exe, c.exe) << c.name;
        EXPECT_EQ(p.console_prefix, c.prefix) << c.name;
    }
}

TEST(Preferences, Reader_Checks_Name_The_Failing_Block) {
    auto s = configured("/h");
    const auto lines = Preferences_Lines(s);
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        bool error;
        std::string message;
        int line = 0;
    };
    auto edit = [&](int k, std::string text) {
        auto l = lines;
        l[static_cast<std::size_t>(k)] = std::move(text);
        return l;
    };
    auto first = [&](int n) { return std::vector<std::string>(lines.begin(), lines.begin() + n); };
    std::vector<std::string> two_excl = lines;
    two_excl[31] = "  9830550  15461355       111  F";
    const std::vector<Case> cases = {
        {"empty", {}, true, "Error reading line 1 of header", 1},
        {"width", edit(3, "  8x0  500   8571010  16711680  T"), true, "Error reading main window preferences values", 4},
        {"logical", edit(3, "  800  500   8571010  16711680  X"), true, "Error reading main window preferences values"},
        {"dotted", edit(3, "  800  500   8571010  16711680 .t"), false, ""},
        {"style", edit(20, "        12         0         1        12         2         x  T"), true,
         "Error reading setting of profiles data", 21},
        {"block5_line4", edit(32, "   8388736         x         1         1        20"), false, ""},
        {"after_block4", first(28), true, "Error reading title section graphic 2D", 29},
        {"in_block7", first(46), true, "Error reading graphic 2D contour preferences values"},
        {"last", first(58), true, "Error reading QuickView preferences values"},
        {"excl_twice", two_excl, false, ""},
    };
    for (const auto& c : cases) {
        Preferences p;
        bool error = false;
        std::string message;
        int line = -1;
        Read_Preferences_Lines(c.lines, p, error, message, &line);
        EXPECT_EQ(error, c.error) << c.name;
        if (c.error) {
            EXPECT_EQ(message, c.message) << c.name;
        }
        if (c.line > 0) {
            EXPECT_EQ(line, c.line) << c.name;
        }
        if (c.name == "block5_line4") {
            EXPECT_EQ(p.g2d_title_text.color, 8388736);
            EXPECT_EQ(p.g2d_title_text.size, 12); // the fields after the bad one keep their values
        }
        if (c.name == "excl_twice") {
            EXPECT_EQ(p.excl_color, Rgb(192, 192, 192)); // block 6 wins
        }
    }
}

TEST(Preferences, Writer_Places_And_Failures) {
    quintaro::testing::Scratch dir;
    auto s = configured(dir.path("home"));
    std::filesystem::create_directories(dir.path("home"));
    bool error = true;
    std::string message;
    Write_Preferences_File(s, error, message, "global");
    ASSERT_FALSE(error);
    EXPECT_TRUE(std::filesystem::exists(dir.path("home/.zevra/wquin050.set")));
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.dir);
    Write_Preferences_File(s, error, message, "local");
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(error);
    EXPECT_TRUE(std::filesystem::exists(dir.path("wquin050.set"))); // where "Load local pref." reads it
    Write_Preferences_File(s, dir.path("no/such/folder/x.set"), error, message);
    EXPECT_TRUE(error);
    EXPECT_EQ(message, "Unable to write setting file");
    Preferences p;
    Read_Preferences_File(dir.path("absent.set"), p, error, message);
    EXPECT_TRUE(error);
    EXPECT_EQ(message, "Unable to read setting file");
}

// A folder, a named pipe or /dev/zero in the settings file's place: refused at once with the reason.
TEST(Preferences, Settings_File_That_Is_No_Regular_File) {
    quintaro::testing::Scratch dir;
    const auto places = Test_Support::Make_Not_Regular_Files(dir.dir, "set");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        Preferences p;
        bool error = false;
        std::string message;
        Read_Preferences_File(f.path, p, error, message);
        EXPECT_TRUE(error) << f.what;
        EXPECT_EQ(message, "Unable to read setting file" + std::string(1, CR) + f.reason());
    }
}
