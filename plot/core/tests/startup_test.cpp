// Start-up without the window: the command line, the preferences at start and the boxes that follow,
// and the file named on the command line.
#include <gtest/gtest.h>

#include "plot/preferences.hpp"
#include "plot/recent_files.hpp"
#include "plot/scripted_dialogs.hpp"
#include "plot/startup.hpp"
#include "plot/window_calls.hpp"
#include "not_regular_files.hpp"
#include "test_support.hpp"

using namespace quintaro;
using quintaro::testing::Scratch;

TEST(Start_Up, Command_Line) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
        std::optional<int> width, height;
    };
    const std::vector<Case> cases = {
        {{}, "", {}, {}},
        {{"\"/data/my run.dat\""}, "/data/my run.dat", {}, {}},
        {{"x.dat", "1024"}, "x.dat", {}, {}},
        {{"x.dat", "1024", "abc"}, "x.dat", 1024, {}},
        {{"x.dat", "1024", "768"}, "x.dat", 1024, 768},
    };
    for (const auto& c : cases) {
        const auto cmd = Parse_Command_Line(c.args);
        EXPECT_EQ(cmd.file, c.file);
        EXPECT_EQ(cmd.width, c.width);
        EXPECT_EQ(cmd.height, c.height);
    }
}

namespace {
struct Start {
    std::filesystem::path cwd = std::filesystem::current_path(); // the command-line file moves to the start folder
    Scratch dir;
    Quintaro_State s;
    Scripted_Dialogs d;
    Start() { fresh(); }
    ~Start() { std::filesystem::current_path(cwd); }
    // A start in the scratch folder, or in its sub-folder start_in (made and entered as a user would).
    void fresh(const std::string& start_in = "") {
        s = Quintaro_State{};
        d = Scripted_Dialogs{};
        d.Install(s);
        Init_Configure(s, "LINU");
        s.config.startup_directory = start_in.empty() ? dir.dir.string() : dir.path(start_in);
        if (!start_in.empty()) {
            std::filesystem::create_directories(s.config.startup_directory);
            std::filesystem::current_path(s.config.startup_directory);
        }
        const std::string home = dir.path("home");
        std::filesystem::create_directories(home);
        Init_Directories(s, [home](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "HOME") return home;
            return std::nullopt;
        });
    }
};
} // namespace

// A new user: no preferences file, the defaults without a box; a saved file is read back at the next start.
TEST(Start_Up, First_Start_Then_Saved_Preferences_Come_Back) {
    Start t;
    auto st = Load_Start_Preferences(t.s, {});
    EXPECT_FALSE(st.prefs_found);
    EXPECT_EQ(st.width, 800);
    EXPECT_EQ(st.title, "Quintaro-2006 Version: 1.0.0-2012");
    Finish_Start_Up(t.s, st, {});
    EXPECT_TRUE(t.d.boxes.empty()); // the defaults, quietly
    EXPECT_EQ(t.s.plot_mode, "none");
    EXPECT_EQ(t.s.Xspace, "----");

    t.s.prefs.main_width = 1111;
    t.s.prefs.refinement_exe = "refiner";
    t.s.prefs.qv_draw_color = 77;
    t.s.prefs.surf_title = "Surface of the run";
    const auto saved = Preferences_Lines(t.s);
    bool error = true;
    std::string message;
    Write_Preferences_File(t.s, error, message, "global");
    ASSERT_FALSE(error);
    t.s.recent_files[0] = "/runs/a.prf";
    ASSERT_TRUE(Write_Recent_Files(t.s));

    t.fresh();
    st = Load_Start_Preferences(t.s, Parse_Command_Line(std::vector<std::string>{"x", "640", "480"}));
    EXPECT_TRUE(st.prefs_found);
    EXPECT_FALSE(st.prefs_error) << st.prefs_message;
    EXPECT_EQ(t.s.prefs.main_width, 1111);
    EXPECT_EQ(t.s.prefs.refinement_exe, "refiner");
    EXPECT_EQ(t.s.prefs.qv_draw_color, 77);
    EXPECT_EQ(st.width, 640);
    EXPECT_EQ(Preferences_Lines(t.s), saved); // every value
    Finish_Start_Up(t.s, st, {});
    EXPECT_EQ(t.s.recent_files[0], "/runs/a.prf");
    EXPECT_TRUE(t.d.boxes.empty());

    // A broken file: the reader's message in the box, every default back.
    t.dir.write("home/.zevra/wquin050.set", "<<<<< header\n");
    t.fresh();
    st = Load_Start_Preferences(t.s, {});
    EXPECT_TRUE(st.prefs_error);
    EXPECT_EQ(t.s.prefs.main_width, 800);
    Finish_Start_Up(t.s, st, {});
    ASSERT_EQ(t.d.boxes.size(), 1u);
    EXPECT_EQ(t.d.boxes[0].text, std::string("ERROR: loading preferences file.") + CR + "Error reading line 2 of header" +
                                     CR + "File: " + st.prefs_path + ", line 2" + CR + "Default preferences will be used");
}

TEST(Start_Up, The_Command_Line_File_Opens_By_Its_Extension) {
    Start t;
    t.dir.write("x.DAT", "10.0 0.1 11.0\n1 2 3 4 5 6 7 8 9 10 11\n");
    t.d.formats.push_back(1);
    Open_Command_Line_File(t.s, t.dir.path("x.DAT"));
    EXPECT_EQ(t.d.format_dialogs, 1);
    EXPECT_EQ(t.s.store.nperfiles(), 1);
    EXPECT_EQ(t.s.calls_made.back(), "Plot_ReMake");
    std::filesystem::copy_file(std::string(TESSERA_TEST_DATA) + "/pbso4.prf", t.dir.path("x.y.prf"));
    Clear_Profiles(t.s);
    Set_Mode_None(t.s);
    Open_Command_Line_File(t.s, t.dir.path("x.y.prf"));
    EXPECT_TRUE(t.s.store.prf_loaded);
    Open_Command_Line_File(t.s, "notes");
    EXPECT_EQ(t.d.boxes.back().text, "ERROR: Unkown Data File format");
    EXPECT_EQ(t.d.boxes.back().title, "Quintaro-2006");
    // A file of a kind the command line does not open (a series, a picture) says so and where it opens.
    for (const char* other : {"tser.seq", "picture.png"}) {
        const auto boxes = t.d.boxes.size();
        Open_Command_Line_File(t.s, other);
        ASSERT_EQ(t.d.boxes.size(), boxes + 1) << other;
        EXPECT_EQ(t.d.boxes.back().text.rfind(std::string("ERROR: ") + other + ": quintaro opens a refinement profile", 0), 0u)
            << t.d.boxes.back().text;
        EXPECT_NE(t.d.boxes.back().text.find("File > \"Quintaro Generic Graphs\" > Open"), std::string::npos);
    }
}

// The list follows the user, not the start folder: a file opened by a relative name in folder A is
// offered by its whole path at a start in folder B and opens there; neither folder gets a file.
TEST(Start_Up, Recent_Files_Follow_The_User_From_Folder_To_Folder) {
    Start t;
    t.fresh("A");
    std::filesystem::copy_file(std::string(TESSERA_TEST_DATA) + "/pbso4.prf", t.dir.path("A/run.prf"));
    Finish_Start_Up(t.s, Load_Start_Preferences(t.s, {}), Parse_Command_Line(std::vector<std::string>{"run.prf"}));
    ASSERT_TRUE(t.s.store.prf_loaded);
    ASSERT_TRUE(Write_Recent_Files(t.s)); // as the exit does

    t.fresh("B");
    Finish_Start_Up(t.s, Load_Start_Preferences(t.s, {}), {});
    const std::string whole = t.dir.path("A/run.prf");
    EXPECT_EQ(t.s.recent_files, (std::array<std::string, 5>{whole, "-", "-", "-", "-"}));
    EXPECT_EQ(Recent_Menu_Items(t.s)[0], std::make_pair("1. " + Shown_Recent_Entry(whole, '/'), true));
    EXPECT_TRUE(Recent_Menu_Items(t.s)[0].first.ends_with("/A/run.prf"));
    Open_Recent_File(t.s, t.s.recent_files[0]);
    EXPECT_TRUE(t.s.store.prf_loaded);
    EXPECT_TRUE(t.d.errors().empty()) << t.d.errors().front();
    ASSERT_TRUE(Write_Recent_Files(t.s));
    EXPECT_EQ(t.dir.read("home/.zevra/quintaro.mlf"), whole + "\n-\n-\n-\n-\n");
    EXPECT_TRUE(std::filesystem::is_empty(t.dir.path("B")));
    std::vector<std::string> in_a;
    for (const auto& e : std::filesystem::directory_iterator(t.dir.path("A"))) in_a.push_back(e.path().filename().string());
    EXPECT_EQ(in_a, std::vector<std::string>{"run.prf"});
}

TEST(Start_Up, Install_And_Last_Directories) {
    Scratch dir;
    std::filesystem::create_directories(dir.path("suite"));
    std::filesystem::create_directories(dir.path("home/.zevra"));
    dir.write("home/.zevra/tolvane.set", "! settings\n LASTD=/not/this\nlastd = /runs/pbso4 \n");
    struct Case {
        std::optional<std::string> corvalin;
        std::string suite;
    };
    for (const auto& c : std::vector<Case>{{dir.path("suite"), dir.path("suite")}, {dir.path("none"), ""}, {{}, ""}}) {
        Quintaro_State s;
        Init_Directories(s, [&](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "CORVALIN") return c.corvalin;
            if (std::string(name) == "HOME") return dir.path("home");
            return std::nullopt;
        });
        EXPECT_EQ(s.prefs.suite_directory, c.suite);
        EXPECT_EQ(s.config.last_directory, "/runs/pbso4");
    }
}

TEST(Start_Up, Settings_Folder_Files) {
    // tolvane.set's last folder is the rule of every window program's settings (LastFolderOfASettingsText).
    // quintaro.dir: its first line.
    EXPECT_EQ(Quintaro_Dir_Value("/work/run  \n/other\n"), "/work/run");
    EXPECT_EQ(Quintaro_Dir_Value("   \n/other\n"), std::nullopt);
    EXPECT_EQ(Quintaro_Dir_Value(""), std::nullopt);
    // corvalin.dir: a directory and a bare name joined, a second line with a separator alone.
    struct Case { const char* text; const char* file; };
    for (const auto& c : std::vector<Case>{{"/work/\njob.pcr\n", "/work/job.pcr"},
                                           {"/work/  \njob.pcr  ", "/work/job.pcr"},
                                           {"/work/\n/other/job.pcr\n", "/other/job.pcr"},
                                           {"/work/\n", ""},
                                           {"/work/\n   \n", ""},
                                           {"", ""}})
        EXPECT_EQ(Last_Code_File(c.text, '/'), c.file) << c.text;
}

TEST(Start_Up, Returns_To_The_Last_Directory) {
    Scratch dir;
    const auto before = std::filesystem::current_path();
    std::filesystem::create_directories(dir.path("work"));
    auto env = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "HOME") return dir.path("home");
        return std::nullopt;
    };
    {
        // The settings folder is made; no file: the directory stays.
        Quintaro_State s;
        Init_Directories(s, env);
        EXPECT_TRUE(std::filesystem::is_directory(dir.path("home/.zevra")));
        EXPECT_EQ(std::filesystem::current_path(), before);
        EXPECT_EQ(s.config.last_code_file, "");
    }
    dir.write("home/.zevra/quintaro.dir", dir.path("work") + "\n");
    dir.write("home/.zevra/corvalin.dir", dir.path("work") + "/\njob.pcr\n");
    {
        Quintaro_State s;
        Init_Directories(s, env);
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path("work")));
        EXPECT_EQ(s.config.last_code_file, dir.path("work") + "/job.pcr");
        EXPECT_EQ(s.config.start_message, "");
        std::filesystem::current_path(before);
    }
    // A tolvane.set without LASTD: quintaro.dir is not read; a missing LASTD directory is reported.
    dir.write("home/.zevra/tolvane.set", "! nothing here\n");
    {
        Quintaro_State s;
        Init_Directories(s, env);
        EXPECT_EQ(std::filesystem::current_path(), before);
    }
    dir.write("home/.zevra/tolvane.set", "LASTD=" + dir.path("gone") + "\n");
    {
        Quintaro_State s;
        Init_Directories(s, env);
        EXPECT_EQ(std::filesystem::current_path(), before);
        EXPECT_EQ(s.config.start_message, "Directory not found: " + dir.path("gone"));
    }
}

// A folder, a named pipe or /dev/zero in the place of a settings file under $HOME: the start goes on at
// once as without the file (the pipe would have waited for a writer, /dev/zero never ended).
TEST(Start_Up, Settings_Files_That_Are_No_Regular_Files) {
    for (const char* name : {"tolvane.set", "quintaro.dir", "corvalin.dir"}) {
        Scratch dir;
        const auto before = std::filesystem::current_path();
        std::filesystem::create_directories(dir.path("home/.zevra"));
        auto env = [&](const char* v) -> std::optional<std::string> {
            if (std::string(v) == "HOME") return dir.path("home");
            return std::nullopt;
        };
        const auto places = Test_Support::Make_Not_Regular_Files(dir.dir, "x");
        ASSERT_EQ(places.size(), 3u);
        for (const auto& f : places) {
            const std::string at = dir.path(std::string("home/.zevra/") + name);
            std::filesystem::rename(f.path, at);
            Quintaro_State s;
            Init_Directories(s, env);
            EXPECT_EQ(std::filesystem::current_path(), before) << name << " " << f.what;
            EXPECT_EQ(s.config.last_directory, "") << name << " " << f.what;
            EXPECT_EQ(s.config.last_code_file, "") << name << " " << f.what;
            std::filesystem::remove(at);
        }
    }
}
