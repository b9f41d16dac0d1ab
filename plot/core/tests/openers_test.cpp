// Opening pattern files and refinement profiles into the store, as the menu commands and the command
// line do, with the dialogs answered by the test back end.
#include <gtest/gtest.h>

#include <sstream>

#include "plot/profile_files.hpp"
#include "plot/profile_openers.hpp"
#include "plot/profile_tools.hpp"
#include "plot/recent_files.hpp"
#include "plot/scripted_dialogs.hpp"
#include "plot/window_calls.hpp"
#include "test_support.hpp"

using namespace quintaro;
using quintaro::testing::Make_Entry;
using quintaro::testing::Scratch;

namespace {

// An XY-sigma file (six comment lines) of twelve points from x0 by step (step 0: every x the same), with a calculated column
// when calc is not zero.
std::string xye(float x0, float step, float calc = 0.0f) {
    std::string t = "Pattern\n!\n!\n!\n!\n!\n";
    for (int i = 0; i < 12; ++i)
        t += std::to_string(x0 + step * i) + " " + std::to_string(100 + i) + " 10" +
             (calc != 0.0f ? " " + std::to_string(calc) : "") + "\n";
    return t;
}
std::string free_format() {
    std::string t = "10.0 0.1 11.0\n";
    for (int i = 0; i < 11; ++i) t += std::to_string(100 + i) + " ";
    return t + "\n";
}

struct Fixture {
    Scratch dir;
    Quintaro_State s;
    Scripted_Dialogs d;
    Fixture() { d.Install(s); }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto& e : s.store.entries) v.push_back(e.info.file_name);
        return v;
    }
};

const std::string Pbso4 = std::string(TESSERA_TEST_DATA) + "/pbso4.prf";

} // namespace

TEST(Open_Data_Files, Extension_Fixes_The_Format_Or_Dialog_104_Asks_Once) {
    Fixture f;
    const auto a = f.dir.write("a.xye", xye(10, 0.1f));
    Open_Data_Files(f.s, a);
    ASSERT_EQ(f.s.store.nperfiles(), 1) << (f.d.errors().empty() ? "" : f.d.errors()[0]);
    EXPECT_EQ(f.d.format_dialogs, 0);
    EXPECT_EQ(f.s.store[1].info.format, "XYSIGMA");
    EXPECT_EQ(f.s.store[1].info.kind, "DATA");
    EXPECT_EQ(f.s.store[1].info.directory, f.dir.dir.string());
    EXPECT_EQ(f.s.Xspace, "2theta");
    EXPECT_EQ(f.s.recent_files[0], a);
    EXPECT_FALSE(f.s.store.uniform_profiles);

    Fixture g;
    g.dir.write("a.dat", free_format());
    g.dir.write("b.dat", free_format());
    g.dir.write("c.dat", free_format());
    g.d.formats.push_back(1);
    Open_Data_Files(g.s, g.dir.dir.string() + std::string(1, '\0') + "a.dat" + '\0' + "b.dat" + '\0' + "c.dat" + '\0');
    EXPECT_EQ(g.d.format_dialogs, 1);
    EXPECT_EQ(g.names(), (std::vector<std::string>{"c.dat", "b.dat", "a.dat"})); // the last name first
    EXPECT_TRUE(g.s.store.uniform_profiles);
    EXPECT_EQ(g.s.store[1].info.format, "FreeFormat");
    EXPECT_EQ(g.s.recent_files[0], g.dir.path("a.dat"));
    // Into a store that holds profiles: not uniform.
    g.d.formats.push_back(1);
    Open_Data_Files(g.s, g.dir.path("a.dat"));
    EXPECT_FALSE(g.s.store.uniform_profiles);
    // A bare name is taken in the current folder.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(g.dir.dir);
    g.d.formats.push_back(1);
    Open_Data_Files(g.s, "b.dat");
    std::filesystem::current_path(cwd);
    ASSERT_EQ(g.s.store.nperfiles(), 5);
    EXPECT_EQ(g.s.store[5].info.directory, g.dir.dir.string());
    // Cancelled or no format chosen: nothing is loaded.
    g.d.formats = {0, 99};
    Open_Data_Files(g.s, g.dir.path("a.dat"));
    Open_Data_Files(g.s, g.dir.path("a.dat"));
    EXPECT_EQ(g.s.store.nperfiles(), 5);
    EXPECT_EQ(g.d.errors().back(), "No data format chosen");
}

TEST(Open_Data_Files, The_File_Dialog_Returns_Every_Name) {
    Fixture f;
    File_Selection sel{f.dir.dir.string(), {}};
    for (int i = 0; i < 40; ++i) { // a selection far longer than a fixed buffer
        const std::string n = "pattern_with_a_long_name_" + std::to_string(i) + ".xye";
        f.dir.write(n, xye(10, 0.1f));
        sel.names.push_back(n);
    }
    f.d.selections.push_back(sel);
    Open_Data_Files(f.s, "");
    EXPECT_EQ(f.s.store.nperfiles(), 40);
    f.d.selections.push_back(std::nullopt); // cancelled
    Open_Data_Files(f.s, " ");
    EXPECT_EQ(f.s.store.nperfiles(), 40);
}

TEST(Open_Data_Files, A_Bad_File_Ends_The_Call_And_An_Xspace_Refusal_Skips_One) {
    Fixture f;
    f.dir.write("a.xye", xye(10, 0.1f));
    f.dir.write("eq.xye", "Pattern\n!\n!\n!\n!\n!\n12.0 100 10\n"); // one point: refused by the reader
    f.dir.write("z.xye", xye(10, 0.1f));
    Open_Data_Files(f.s, f.dir.dir.string() + '\0' + "a.xye" + '\0' + "eq.xye" + '\0' + "z.xye");
    EXPECT_EQ(f.names(), (std::vector<std::string>{"z.xye"}));
    ASSERT_EQ(f.d.errors().size(), 1u);
    EXPECT_EQ(f.d.errors()[0], std::string("ERROR in file: eq.xye") + CR + "Fewer than two points read" + CR + "Line: 7");
    Open_Data_Files(f.s, f.dir.path("missing.xye"));
    EXPECT_EQ(f.d.errors().back().substr(0, 28), std::string("ERROR in file: missing.xye") + CR + " ");

    Fixture g;
    g.s.Xspace = "TOF";
    g.s.store.entries.push_back(Make_Entry({1000, 2000}, "TOF", "t.dat", 5000));
    g.dir.write("a.xye", xye(10, 0.1f));
    g.dir.write("b.xye", xye(10, 0.1f));
    Open_Data_Files(g.s, g.dir.dir.string() + '\0' + "a.xye" + '\0' + "b.xye");
    EXPECT_EQ(g.s.store.nperfiles(), 1);
    EXPECT_EQ(g.d.errors().size(), 2u); // both files tried
}

TEST(Open_Data_Files, Capacity_And_The_Kind_Of_Late_Profiles) {
    Fixture f;
    f.s.Xspace = "2theta";
    for (int i = 0; i < 20; ++i) f.s.store.entries.push_back(Make_Entry({10, 11}, "2theta", "p"));
    f.dir.write("calc.xye", xye(10, 0.1f, 50.0f));
    Open_Data_Files(f.s, f.dir.path("calc.xye"));
    ASSERT_EQ(f.s.store.nperfiles(), 21);
    EXPECT_EQ(f.s.store[21].info.kind, "DATA"); // the 21st profile, whatever its calculated curve

    Fixture r;
    r.dir.write("calc.xye", xye(10, 0.1f, 50.0f));
    Open_Data_Files(r.s, r.dir.path("calc.xye"));
    EXPECT_EQ(r.s.store[1].info.kind, "RIETV");
    EXPECT_TRUE(r.s.store[1].has_calc);

    f.s.store.entries.resize(1999);
    f.dir.write("a.xye", xye(10, 0.1f));
    f.dir.write("b.xye", xye(10, 0.1f));
    Open_Data_Files(f.s, f.dir.dir.string() + '\0' + "a.xye" + '\0' + "b.xye" + '\0' + "calc.xye");
    EXPECT_EQ(f.s.store.nperfiles(), 2000);
    EXPECT_EQ(f.s.store[2000].info.file_name, "calc.xye");
    EXPECT_EQ(f.d.errors().back(), "The maximum number of profiles has been attained!");
}

TEST(Open_Prf_File, A_Second_Profile_Asks_And_Both_Answers_Hold) {
    Fixture f;
    Open_Prf_File(f.s, Pbso4);
    ASSERT_EQ(f.s.store.nperfiles(), 1);
    EXPECT_TRUE(f.s.store.prf_loaded);
    EXPECT_EQ(f.s.store.prf_active, 1);
    EXPECT_EQ(f.s.Xspace, "2theta");
    EXPECT_EQ(f.s.XAxisTitle, "2theta (deg)");
    EXPECT_EQ(f.s.recent_files[0], Pbso4);

    // The same file again, answer No: the store as it was, the question names the loaded file.
    f.s.recent_files = {Pbso4, "b", "c", "d", "e"};
    Open_Prf_File(f.s, Pbso4);
    EXPECT_EQ(f.s.store.nperfiles(), 1);
    ASSERT_EQ(f.d.boxes.back().kind, "question");
    EXPECT_EQ(f.d.boxes.back().title, "Warning");
    EXPECT_EQ(f.d.boxes.back().text, std::string("The main window contain a PRF profile:") + CR + CR + "pbso4.prf" + CR +
                                         CR + "Do you want overwrite this profile?");
    EXPECT_EQ(f.s.recent_files[0], Pbso4);
    EXPECT_EQ(f.s.recent_files[1], "b");

    // A TOF profile refused with No changes no axis title; with Yes it replaces the loaded one.
    const std::string text = "TOF run\n  1      3     1.00000     0.00000     0.00000  5000.00000     0.00000    0\n"
                             "     0     0     0\n 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n"
                             "   1000.0000\t   100.0\t   100.0\t     0.0\t     5.0\n"
                             "   2000.0000\t   200.0\t   200.0\t     0.0\t     5.0\n"
                             "   3000.0000\t   300.0\t   300.0\t     0.0\t     5.0\n";
    const auto tof_file = f.dir.write("tof.prf", text);
    Open_Prf_File(f.s, tof_file);
    EXPECT_EQ(f.s.Xspace, "2theta");
    EXPECT_EQ(f.s.store[1].data.scattering_variable.trimmed(), "2theta");
    EXPECT_EQ(f.s.recent_files[0], tof_file); // the recent list follows the opened name
    f.d.yes_no.push_back(true);
    Open_Prf_File(f.s, tof_file);
    EXPECT_EQ(f.s.store.nperfiles(), 1);
    EXPECT_EQ(f.s.store[1].data.scattering_variable.trimmed(), "TOF");
    EXPECT_EQ(f.s.Xspace, "TOF");
    EXPECT_EQ(f.s.store.prf_active, 1);

    // A reader failure asks nothing and keeps the loaded profile.
    const auto questions = f.d.boxes.size();
    Open_Prf_File(f.s, f.dir.write("bad.prf", "t\n  1\n"));
    EXPECT_EQ(f.s.store.nperfiles(), 1);
    EXPECT_EQ(f.d.boxes.size(), questions + 1);
    EXPECT_EQ(f.d.boxes.back().kind, "error");
    EXPECT_EQ(f.d.boxes.back().text, std::string("Error in number of columns") + CR + "File: " + f.dir.path("bad.prf") + ", line 2");
}

TEST(Open_Prf_File, Derived_Space_Full_Store_And_A_Broken_Invariant) {
    Fixture empty; // an integrated-intensity list without lines reads, but opens no profile
    Open_Prf_File(empty.s, empty.dir.write("none.int", "Title\n Sin(theta)/lambda\n"));
    EXPECT_EQ(empty.s.store.nperfiles(), 0);
    EXPECT_EQ(empty.d.errors().back(), std::string("ERROR Opening file: none.int") + CR + "npts<1");

    Fixture f;
    f.s.Xspace = "d-space";
    f.s.store.entries.push_back(Make_Entry({1, 2}, "2theta", "x.dat"));
    Open_Prf_File(f.s, Pbso4);
    ASSERT_EQ(f.s.store.nperfiles(), 2);
    EXPECT_EQ(f.s.Xspace, "d-space"); // converted into the present space
    EXPECT_LT(f.s.store[2].data.x[0], 10.0f);
    EXPECT_EQ(f.s.store.prf_active, 2);

    Fixture full;
    full.s.store.entries.resize(Max_Profiles);
    Open_Prf_File(full.s, Pbso4);
    EXPECT_EQ(full.d.errors().back(), "The maximum number of profiles has been attained!");

    Fixture broken;
    broken.s.store.prf_loaded = true;
    broken.s.store.prf_active = 0;
    EXPECT_THROW(Open_Prf_File(broken.s, Pbso4), Quintaro_Fault);
    EXPECT_EQ(broken.s.store.nperfiles(), 1); // (the program ends here)
}

TEST(Recent_Files, Order_File_And_Reopening) {
    Fixture f;
    f.s.recent_files = {"/r/A", "/r/B", "/r/C", "/r/D", "/r/E"};
    const std::vector<std::pair<std::string, std::array<std::string, 5>>> steps = {
        {"/r/C", {"/r/C", "/r/B", "/r/A", "/r/D", "/r/E"}}, {"/r/A", {"/r/A", "/r/B", "/r/C", "/r/D", "/r/E"}},
        {"/r/F", {"/r/F", "/r/A", "/r/B", "/r/C", "/r/D"}}, {"/r/F", {"/r/F", "/r/A", "/r/B", "/r/C", "/r/D"}},
        // a name is kept whole and normalised, so the same file named another way takes its own entry's place
        {"/r/x/../B", {"/r/B", "/r/A", "/r/F", "/r/C", "/r/D"}}};
    for (const auto& [add, want] : steps) {
        Add_Recent_File(f.s, add);
        EXPECT_EQ(f.s.recent_files, want) << add;
    }
    // a name relative to the current folder is entered by its whole path
    const std::string here = (std::filesystem::current_path() / "g.dat").string();
    Add_Recent_File(f.s, "g.dat");
    Add_Recent_File(f.s, "./g.dat");
    EXPECT_EQ(f.s.recent_files, (std::array<std::string, 5>{here, "/r/B", "/r/A", "/r/F", "/r/C"}));
    // a long whole path is kept whole, so that it still opens
    const std::string deep = "/data/" + std::string(150, 'd') + "/" + std::string(120, 'n') + ".dat";
    Add_Recent_File(f.s, deep);
    EXPECT_EQ(f.s.recent_files[0], deep);
    Add_Recent_File(f.s, "g.dat");

    // The file lives in the settings folder (made when missing), never in the start folder.
    f.s.config.settings_directory = f.dir.path("settings");
    f.s.config.startup_directory = f.dir.path("start");
    std::filesystem::create_directories(f.s.config.startup_directory);
    f.s.recent_files = {"/x/a.dat", "/x/b.prf", "/x/c.xy", "-", "-"};
    ASSERT_TRUE(Write_Recent_Files(f.s));
    EXPECT_EQ(f.dir.read("settings/quintaro.mlf"), "/x/a.dat\n/x/b.prf\n/x/c.xy\n-\n-\n");
    EXPECT_TRUE(std::filesystem::is_empty(f.s.config.startup_directory));
    // An old list in the start folder is read only while the settings folder has none.
    f.dir.write("start/quintaro.mlf", "/old/one.dat\n");
    Quintaro_State restart;
    restart.config = f.s.config;
    Read_Recent_Files(restart);
    EXPECT_EQ(restart.recent_files, f.s.recent_files);
    f.dir.write("settings/quintaro.mlf", "/p/one\n/p/two\n");
    Quintaro_State two;
    two.config = f.s.config;
    Read_Recent_Files(two);
    EXPECT_EQ(two.recent_files, (std::array<std::string, 5>{"/p/one", "/p/two", "-", "-", "-"}));
    // Its relative names (written by a version that kept start-folder names) are taken from its folder.
    std::filesystem::remove(f.dir.path("settings/quintaro.mlf"));
    f.dir.write("start/quintaro.mlf", "a.dat\nsub/../b.prf\n/abs/c.xy\n-\n");
    Quintaro_State old;
    old.config = f.s.config;
    Read_Recent_Files(old);
    const std::string start = f.s.config.startup_directory;
    EXPECT_EQ(old.recent_files, (std::array<std::string, 5>{start + "/a.dat", start + "/b.prf", "/abs/c.xy", "-", "-"}));
    EXPECT_EQ(f.dir.read("start/quintaro.mlf"), "a.dat\nsub/../b.prf\n/abs/c.xy\n-\n");
    // Without a settings folder (no HOME) the list lasts the run: nothing is written anywhere.
    Quintaro_State homeless;
    homeless.config.startup_directory = f.dir.path("bare");
    std::filesystem::create_directories(homeless.config.startup_directory);
    EXPECT_EQ(Recent_Files_Path(homeless), "");
    EXPECT_FALSE(Write_Recent_Files(homeless));
    EXPECT_TRUE(std::filesystem::is_empty(homeless.config.startup_directory));

    for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
             {"  ", "Bad name: len_trim=0"}, {"/x/notes", "Bad name: without extension"},
             {"/x/a.Dat", "Unknown file extension "}, {"/x/a.cif", "Unknown file extension "}}) {
        Open_Recent_File(f.s, name);
        EXPECT_EQ(f.d.errors().back(), message) << name;
    }
    Open_Recent_File(f.s, "/x/a.BUF");
    EXPECT_EQ(f.s.calls_made.back(), "Load_Buffer_File");
    std::filesystem::copy_file(Pbso4, f.dir.path("p.PRF"));
    Open_Recent_File(f.s, f.dir.path("p.PRF"));
    EXPECT_EQ(f.s.store.nperfiles(), 1);
}

// Whole paths can be long: the menu keeps the start and the file's name with its folder.
TEST(Recent_Files, Long_Entries_Are_Shortened_In_The_Middle) {
    const std::string deep = "/home/user/projects/2024_lead_sulphates_beamtime_november/sample_series_PbSO4_annealed_650C/"
                             "reduced_patterns/pbso4_annealed_650C_run0042.dat";
    const std::string long_name = "/data/" + std::string(100, 'n') + ".dat";
    const auto e_acute = [](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += "\xc3\xa9";
        return t;
    };
    struct Case { std::string entry, shown; };
    for (const auto& c : std::vector<Case>{
             {"/data/a.dat", "/data/a.dat"},
             {std::string(100, 'x'), std::string(100, 'x')},
             {deep, "/home/user/projects/2024_lead_sulphates_beamtime.../reduced_patterns/pbso4_annealed_650C_run0042.dat"},
             // a name alone too long for the tail keeps its end
             {long_name, long_name.substr(0, 27) + "..." + long_name.substr(long_name.size() - 70)},
             // a cut never splits a character of UTF-8 text
             {"/d/" + e_acute(60) + "x.dat", "/d/" + e_acute(12) + "..." + e_acute(32) + "x.dat"}}) {
        const std::string shown = Shown_Recent_Entry(c.entry, '/');
        EXPECT_EQ(shown, c.shown) << c.entry;
        EXPECT_LE(shown.size(), 100u);
    }
    Quintaro_State s;
    s.recent_files = {"/data/a.dat", deep, "-", "-", "-"};
    const auto items = Recent_Menu_Items(s);
    EXPECT_EQ(items[0], std::make_pair(std::string("1. /data/a.dat"), true));
    EXPECT_EQ(items[1].first, "2. " + Shown_Recent_Entry(deep, '/'));
    EXPECT_EQ(items[2], std::make_pair(std::string("3. <Empty>"), false));
}

// A multi-bank file: one profile per bank, each tested for room in the store.
TEST(Open_Data_Files, Every_Bank_Of_A_Multi_Bank_File_Is_A_Profile) {
    std::string text = "ISIS run\nfac_y 1\n";
    for (int b = 1; b <= 3; ++b) {
        text += "BANK " + std::to_string(b) + "\n";
        for (int i = 0; i < 50; ++i) text += std::to_string(1000 + 10 * i) + " " + std::to_string(5 + i) + " 1\n";
    }
    Fixture f;
    f.dir.write("run.isis", text);
    f.d.formats.push_back(14);
    Open_Data_Files(f.s, f.dir.path("run.isis"));
    ASSERT_EQ(f.s.store.nperfiles(), 3) << (f.d.errors().empty() ? "" : f.d.errors()[0]);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(f.s.store[i].info.format, "ISIS");
        EXPECT_EQ(f.s.store[i].info.kind, "DATA");
        EXPECT_EQ(f.s.store[i].info.file_name, "run.isis");
    }
    EXPECT_EQ(f.s.Xspace, f.s.store[1].data.scattering_variable.trimmed());

    Fixture g;
    g.s.Xspace = f.s.Xspace;
    for (int i = 0; i < Max_Profiles - 2; ++i) g.s.store.entries.push_back(Make_Entry({1000, 1010}, g.s.Xspace, "p"));
    g.dir.write("run.isis", text);
    g.d.formats.push_back(14);
    Open_Data_Files(g.s, g.dir.path("run.isis"));
    EXPECT_EQ(g.s.store.nperfiles(), Max_Profiles);
    EXPECT_EQ(g.d.errors().back(), "The maximum number of profiles has been attained!");
}

namespace {

// The esd column of an .xys export, read back as numbers.
std::vector<double> export_esd(const Diffraction_Pattern& p) {
    std::vector<double> e;
    for (const std::string& l : Xys_File_Lines(p, {p.xmin, p.xmax, 0, 0}, "x.xys")) {
        std::istringstream in(l);
        double a = 0, b = 0, c = 0;
        if (l.rfind(" ", 0) == 0 && in >> a >> b >> c) e.push_back(c);
    }
    return e;
}

// The G(r) file and the integrated-intensity list hold standard deviations: the export writes them as
// they are (x1000 for G(r), as its intensity), not their square roots, and a scaling carries them with
// |f| (expected: the files' own columns).
TEST(Open_Prf_File, Standard_Deviation_Columns_Are_Exported_As_They_Are) {
    struct Case { const char* name; std::string text; std::vector<double> esd; };
    const Case cases[] = {
        {"g.pgr", "Title: test G(r) profile\n# R  G(R) sigma Gcalc\nNumber of points: 4\n# header a\n# header b\n"
                  "1.00  0.0123  0.0040  0.0120\n"
                  "1.50 -0.2500  0.0090  -0.2400\n2.00  1.5000  0.0160  1.4900\n2.50  0.7500  0.0250  0.7600\n",
         {4, 9, 16, 25}},
        {"m.int", "Integrated intensities test\n Sin(theta)/lambda  Iobs  Icalc  Sigma  x h k l\n"
                  "0.1000  1000.0  990.0  25.0  0.0  1 0 0\n0.1414  400.0  410.0  16.0  0.0  1 1 0\n"
                  "0.1732  900.0  880.0  36.0  0.0  1 1 1\n",
         {25, 16, 36}},
    };
    for (const auto& c : cases) {
        Fixture f;
        Open_Prf_File(f.s, f.dir.write(c.name, c.text));
        ASSERT_EQ(f.s.store.nperfiles(), 1) << c.name << (f.d.errors().empty() ? "" : ": " + f.d.errors().back());
        auto& d = f.s.store[1].data;
        const std::vector<double> e = export_esd(d);
        ASSERT_EQ(e.size(), c.esd.size()) << c.name;
        for (std::size_t i = 0; i < e.size(); ++i) EXPECT_NEAR(e[i], c.esd[i], 1e-3) << c.name << " " << i;
        Scale_Y(d, -0.5);
        const std::vector<double> half = export_esd(d);
        for (std::size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], 0.5 * c.esd[i], 1e-3) << c.name << " " << i;
    }
}

} // namespace
