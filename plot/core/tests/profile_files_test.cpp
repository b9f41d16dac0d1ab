// The exports, the buffer file, the point-list files, the indexing-program files and the option file of
// the data-retrieval program.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "pattern/read_by_mode.hpp"
#include "plot/file_writing.hpp"
#include "plot/profile_files.hpp"
#include "plot/profile_store.hpp"
#include "plot/scripted_dialogs.hpp"
#include "not_regular_files.hpp"
#include "plot/window_calls.hpp"
#include "plot/xspace.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

namespace TDP = TSML_Diffraction_Patterns;
using testing::Make_Entry;

// Splits text at newlines. Blank lines inside the text are kept as empty strings, but the newline
// that ends the last line adds no extra element, so "a\n\nb\n" gives {"a", "", "b"} and empty text
// gives an empty vector. The line counts checked below rely on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t a = 0;
    while (a < text.size()) {
        const auto b = text.find('\n', a);
        // For a last line without a newline b is npos. b - a is then larger than what is left, and
        // substr stops at the end of the text.
        out.push_back(text.substr(a, b - a));
        // npos has to be caught before the + 1, because npos + 1 wraps to 0 and the loop would
        // start again from the beginning.
        a = b == std::string::npos ? text.size() : b + 1;
    }
    return out;
}

// Gives each test an empty store, a scripted replacement for the dialogs and a scratch directory
// of its own. Answers are queued in d before the call that asks for them. A question with no
// answer queued counts as Cancel or No, and several tests use this on purpose.
struct Files : ::testing::Test {
    Quintaro_State s;
    Scripted_Dialogs d;
    testing::Scratch dir;
    Files() {
        d.Install(s);
        // The exported headers carry a time stamp, so the clock is fixed to let whole files be
        // compared as text. tm_mon counts from 0 and tm_year from 1900, which is why month 2 is
        // printed as 3 in the expected headers.
        Header_Clock = [] {
            std::tm t{};
            t.tm_mday = 5, t.tm_mon = 2, t.tm_year = 124, t.tm_hour = 9, t.tm_min = 7, t.tm_sec = 3;
            return t;
        };
    }
    // Header_Clock is not a member of the fixture and outlives it. Without this reset, later tests
    // in the same program would still get the fixed time.
    ~Files() override { Header_Clock = nullptr; }
    // Appends a profile and replaces the whole new entry by one made from x. The intensities,
    // point count and sigma array are set afterwards, since the assignment would overwrite them.
    // The new profile is the last of the store, whose numbers start at 1.
    Profile_Entry& add(std::vector<float> x, std::vector<float> y, std::string name) {
        std::string m;
        Profile_Entry* e = Append_Profile(s.store, m);
        *e = Make_Entry(std::move(x), "2theta", std::move(name));
        e->data.y = std::move(y);
        e->data.npts = static_cast<int>(e->data.x.size());
        // Keeps sigma as long as x, so that there is a value for each of the npts points. Tests
        // that need particular variances assign them after the call.
        e->data.sigma.resize(e->data.x.size());
        Set_Axis_Labels(s, "2theta");
        return *e;
    }
    // A profile 1 and two peaks, as the indexing examples use them.
    void peaks() {
        // The directory and the file name are stored apart. The peak and background files join
        // them to "/data/pbso4.dat", while the DICVOL and TREOR headers show the file name alone.
        auto& e = add({10, 20, 30}, {1, 2, 3}, "pbso4.dat");
        e.info.directory = "/data";
        e.data.instrument = "D1A";
        e.data.title = "PbSO4";
        e.data.instrument_constants[0] = 1.5406f;
        s.peak_list[0] = {20.5f, 1000.0f, 50.0f};
        s.peak_list[1] = {30.25f, 250.5f, 40.0f};
        // The counters say how many leading slots of the two lists are in use, so they have to be
        // changed together with the entries above.
        s.num_peaks = 2;
        s.bkg_points[0] = {12.0f, 5.5f};
        s.num_bkg_points = 1;
    }
};

// Checks the .dat text first on bare patterns, without any dialog, and then the whole export on
// files. The second half depends on the order of the queued file names, as each export takes one.
TEST_F(Files, DatExportDecimalsSteppingAndReadBack) {
    // The decimals follow the largest re-sampled intensity, rounded to the nearest integer.
    struct Case { float top; std::string field; };
    // Each field is 8 characters wide and loses a decimal as the top value grows. 99.4 rounds to
    // 99 and keeps four decimals, while 99.6 rounds to 100 and gets three. 1000 gets two and 10000
    // one. A negative maximum also gets one.
    for (const auto& c : std::vector<Case>{{99.4f, " 99.4000"}, {99.6f, "  99.600"}, {1000.0f, " 1000.00"}, {10000.0f, " 10000.0"},
                                           {-5.0f, "    -5.0"}}) {
        Diffraction_Pattern p = testing::Make_Pattern({1, 2, 3}, "2theta");
        p.y = {c.top, c.top, c.top};
        std::string message;
        auto lines = Dat_File_Lines(p, message);
        ASSERT_TRUE(lines) << message;
        EXPECT_EQ((*lines)[1], c.field + c.field + c.field) << c.top;
    }
    // An uneven step is re-sampled at the constant one.
    Diffraction_Pattern p = testing::Make_Pattern({0, 1, 3}, "2theta");
    // Three points from 0 to 3 give the constant step 3 / 2 = 1.5. The middle point moves from 1
    // to 1.5, and as y equals x here its interpolated intensity is 1.5 too. The header line holds
    // the first abscissa, the step, the last abscissa and the title.
    p.y = {0, 1, 3};
    p.title = "uneven";
    std::string message;
    auto lines = Dat_File_Lines(p, message);
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[0], "       0.000000       1.500000       3.000000  uneven");
    EXPECT_EQ((*lines)[1], "  0.0000  1.5000  3.0000");
    // Two equal abscissae are enough for a refusal. The message counts points from 1, so the
    // second 2 is point 3.
    p.x = {0, 2, 2};
    EXPECT_FALSE(Dat_File_Lines(p, message));
    EXPECT_EQ(message, "Abscissae not strictly increasing at point 3");
    // A single point defines no step, so it is refused as a wrong number of points.
    p.npts = 1;
    EXPECT_FALSE(Dat_File_Lines(p, message));
    EXPECT_EQ(message, "Number of Points to Save was Wrong!");

    // Through the dialogs; read back by the free-format reader. Intensities too wide for F8.1 widen
    // every field instead of turning into asterisks.
    std::vector<float> x, y;
    for (int i = 0; i < 23; ++i) {
        x.push_back(10.0f + 0.25f * static_cast<float>(i));
        // Point 11 would be written as -2500000.0, which takes ten characters and cannot fit a
        // field of eight. The other intensities run from 0 to 2200.
        y.push_back(i == 11 ? -2.5e6f : 100.0f * static_cast<float>(i));
    }
    add(x, y, "a.dat");
    s.store[1].data.xmin = x.front();
    s.store[1].data.xmax = x.back();
    // The name is queued without an extension, and the export adds ".dat": the file is read back
    // below as out.dat.
    d.files.push_back(dir.path("out"));
    Export_Dat_File(s);
    ASSERT_TRUE(d.errors().empty());
    const std::string text = dir.read("out.dat");
    EXPECT_EQ(text.find('*'), std::string::npos);
    Diffraction_Pattern back;
    TDP::Read_Pattern_File(dir.path("out.dat"), back, "FreeFormat");
    ASSERT_FALSE(TDP::Err_Pattern.Err_Flag) << TDP::Err_Pattern.Err_Text.trimmed();
    ASSERT_EQ(back.npts, 23);
    for (int i = 0; i < 23; ++i) {
        EXPECT_NEAR(back.x[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)], 1e-4);
        // The fixed 0.006 covers the rounding of the printed decimals. The relative part matters
        // for the large point, where it allows 1e-6 * 2.5e6 = 2.5, and adds at most 0.0022 for the
        // others.
        EXPECT_NEAR(back.y[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], 0.006 + 1e-6 * std::fabs(y[static_cast<std::size_t>(i)]));
    }
    // No question answered: an existing file stays; a point in the directory part is no extension.
    d.files.push_back(dir.path("out.dat"));
    std::filesystem::create_directories(dir.path("v.1"));
    Export_Dat_File(s);
    EXPECT_EQ(d.boxes.back().title, "Overwrite DAT file?");
    EXPECT_EQ(dir.read("out.dat"), text);
    d.files.push_back(dir.path("v.1/noext"));
    Export_Dat_File(s);
    EXPECT_TRUE(std::filesystem::exists(dir.path("v.1/noext.dat")));
    // Hiding the only profile leaves nothing to export. The file name is queued all the same, so
    // the error cannot come from a cancelled file dialog.
    s.store[1].shown = false;
    d.files.push_back(dir.path("none"));
    Export_Dat_File(s);
    EXPECT_EQ(d.errors().back(), "No profile is shown: nothing to export");
}

TEST_F(Files, XysExportWindowBackgroundAndSigma) {
    auto& e = add({1, 2, 3, 4}, {10, 20, 0.25f, 40}, "a.dat");
    e.data.title = "four points";
    e.data.sigma = {4, 9, 16, 25};
    // The window holds xmin, xmax and then the slope and constant of a straight background. At x =
    // 2 the background is 1.0 * 2 + 0.5 = 2.5, so 20 becomes 17.5. At x = 3 it is 3.5, so 0.25
    // becomes -3.25. Intensities below zero are kept.
    d.xys_windows.push_back(Xys_Window{2, 3.5f, 1.0f, 0.5f});
    d.files.push_back(dir.path("w"));
    Export_Xys_File(s);
    // The dialog opens with the limits of the whole profile, 1 and 4, and the narrower window
    // comes from the answer. The variances 9 and 16 of the two points inside it are written as
    // their square roots, 3 and 4.
    EXPECT_EQ(d.xys_presets.back().xmin, 1.0f);
    EXPECT_EQ(d.xys_presets.back().xmax, 4.0f);
    EXPECT_EQ(lines_of(dir.read("w.xys")),
              (std::vector<std::string>{"XYDATA", "TITLE: four points", "! File saved from Quintaro-2006",
                                        "! File name: " + dir.path("w.xys"), "! Scattering variable: 2theta",
                                        "! 2theta     Intensity", "        2.0000           17.5000          3.0000",
                                        "        3.0000           -3.2500          4.0000"}));
    // Without variances: counting statistics, said in the file; read back with the same points.
    e.data.sigma_allocated = false;
    // The flag and the array are changed together, so that the profile consistently has no
    // variances.
    e.data.sigma.clear();
    d.xys_windows.push_back(Xys_Window{0, 10, 0, 0});
    d.files.push_back(dir.path("c.xys"));
    Export_Xys_File(s);
    const auto l = lines_of(dir.read("c.xys"));
    EXPECT_EQ(l[5], "! sigma: sqrt(counts)");
    // Seven header lines come first, one more than before because of the sigma line, so index 9 is
    // the third point. The square root of 0.25 would be 0.5, but 1.0000 is written: small counts
    // do not get a sigma below 1.
    EXPECT_EQ(l[9], "        3.0000            0.2500          1.0000");
    Diffraction_Pattern back;
    TDP::Read_Pattern_File(dir.path("c.xys"), back, "XYSIGMA");
    ASSERT_FALSE(TDP::Err_Pattern.Err_Flag) << TDP::Err_Pattern.Err_Text.trimmed();
    ASSERT_EQ(back.npts, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        // Exact equality is possible because these values are represented exactly both in four
        // decimals and in a float.
        EXPECT_EQ(back.x[i], e.data.x[i]);
        EXPECT_EQ(back.y[i], e.data.y[i]);
    }
    // The variable comes back as the load check knows it.
    EXPECT_EQ(back.scattering_variable.trimmed(), " 2theta");
    // Xmin above Xmax: the header and no point.
    d.xys_windows.push_back(Xys_Window{5, 1, 0, 0});
    d.files.push_back(dir.path("e.xys"));
    Export_Xys_File(s);
    EXPECT_EQ(lines_of(dir.read("e.xys")).size(), 7u);
}

TEST_F(Files, BufferRoundTripHeaderAndFailures) {
    // Three pattern files, written by the .xys export.
    std::filesystem::create_directories(dir.path("sub"));
    // The shift gives each file its own abscissae, so profiles that were mixed up or loaded in the
    // wrong order would show in the comparisons below.
    for (const auto& [name, shift] : std::vector<std::pair<std::string, float>>{{"sub/a.xys", 0}, {"b.xys", 1}, {"c.xys", 2}}) {
        Diffraction_Pattern p = testing::Make_Pattern({1 + shift, 2 + shift, 3 + shift}, "2theta");
        // The "COMM" and the blanks after it are gone once the file has been loaded: b.xys comes
        // back with the title "title of b.xys".
        p.title = "COMM  title of " + name;
        ASSERT_TRUE(Write_Text_File(dir.path(name), Xys_File_Lines(p, {0, 100, 0, 0}, name)));
    }
    // The first three lines are a header, of which only TITLE has an effect: it becomes the title
    // of the multi-profile plot. The blank line after b.xys ends the list, so c.xys is not loaded
    // and the store holds two profiles.
    dir.write("list.buf", "! made by hand\n  COMMENT Three patterns\nTITLE The two first\n" + dir.path("sub/a.xys") +
                              "\nb.xys\n\nc.xys\n");
    // One format is asked for per buffer file and used for every file listed in it, so one answer
    // is queued before each load.
    d.formats.push_back(9);
    Load_Buffer_File(s, dir.path("list.buf"));
    ASSERT_TRUE(d.errors().empty()) << d.errors().front();
    ASSERT_EQ(s.store.nperfiles(), 2);
    EXPECT_EQ(s.prefs.g2d_title_multi, "The two first");
    EXPECT_EQ(s.recent_files[0], dir.path("list.buf"));
    EXPECT_EQ(s.store[1].info.directory, dir.path("sub"));
    // A relative name is looked up from the directory of the buffer file, which is then stored
    // with the profile. That is why b.xys can be found whatever the current directory is.
    EXPECT_EQ(s.store[2].info.directory, dir.dir.string());
    EXPECT_EQ(s.store[2].info.file_name, "b.xys");
    EXPECT_EQ(s.store[2].data.title.trimmed(), "title of b.xys");
    EXPECT_TRUE(s.store.uniform_profiles);

    // Saved and reloaded in a new run: the same points.
    d.files.push_back(dir.path("again.buf"));
    Save_Buffer_File(s);
    // Saving writes full paths, also for the file that was listed by its bare name, and leaves out
    // the header lines.
    EXPECT_EQ(dir.read("again.buf"), dir.path("sub/a.xys") + "\n" + dir.path("b.xys") + "\n");
    // A second state with its own dialogs shares nothing with s, so the profiles found in it can
    // only have come from the files.
    Quintaro_State t;
    Scripted_Dialogs td;
    td.Install(t);
    td.formats.push_back(9);
    Load_Buffer_File(t, dir.path("again.buf"));
    ASSERT_EQ(t.store.nperfiles(), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(t.store[i].data.x, s.store[i].data.x);
        EXPECT_EQ(t.store[i].data.y, s.store[i].data.y);
    }
    // A listed file that fails keeps every profile held before and those read until then.
    dir.write("broken.buf", "c.xys\nmissing.xys\nb.xys\n");
    td.formats.push_back(9);
    Load_Buffer_File(t, dir.path("broken.buf"));
    EXPECT_EQ(t.store.nperfiles(), 3);
    EXPECT_FALSE(t.store.uniform_profiles);
    ASSERT_EQ(td.errors().size(), 1u);
    // rfind with position 0 can match only at the start, so this checks how the message begins and
    // leaves the rest open.
    EXPECT_EQ(td.errors()[0].rfind(std::string("ERROR Opening file: missing.xys") + CR, 0), 0u);
    // Only header lines: nothing; a missing buffer file with No: nothing, not even the recent entry.
    dir.write("header.buf", "# nothing\nCOMMENT x\n\nb.xys\n");
    td.formats.push_back(9);
    Load_Buffer_File(t, dir.path("header.buf"));
    EXPECT_EQ(t.store.nperfiles(), 3);
    Load_Buffer_File(t, dir.path("nowhere.buf"));
    EXPECT_EQ(td.boxes.back().text, "File doesn't exist...");
    EXPECT_NE(t.recent_files[0], dir.path("nowhere.buf"));
    // Profiles of other kinds are not listed; a store without data profiles saves an empty file.
    t.store[1].info.kind = "SUMM";
    t.store[2].info.kind = "PRF";
    t.store[3].info.kind = "DIFF";
    EXPECT_TRUE(Buffer_File_Lines(t).empty());
    // A numor of a range carries its full path and no directory: written as it is.
    t.store[3].info.kind = "DATA";
    t.store[3].info.file_name = "/data/rl3/000101";
    t.store[3].info.directory = "";
    EXPECT_EQ(Buffer_File_Lines(t), (std::vector<std::string>{"/data/rl3/000101"}));
}

// Format 14 in a buffer file: every bank of each listed file is a profile.
TEST_F(Files, BufferWithMultiBankFiles) {
    // Each file holds two banks of 20 points, so two files give four profiles. They are stored
    // file by file, which makes profile 3 the first bank of two.isis.
    std::string text = "ISIS run\nfac_y 1\n";
    for (int b = 1; b <= 2; ++b) {
        text += "BANK " + std::to_string(b) + "\n";
        for (int i = 0; i < 20; ++i) text += std::to_string(1000 + 10 * i) + " " + std::to_string(5 + i) + " 1\n";
    }
    dir.write("one.isis", text);
    dir.write("two.isis", text);
    dir.write("banks.buf", "one.isis\ntwo.isis\n");
    d.formats.push_back(14);
    Load_Buffer_File(s, dir.path("banks.buf"));
    ASSERT_EQ(s.store.nperfiles(), 4) << (d.errors().empty() ? "" : d.errors()[0]);
    EXPECT_EQ(s.store[3].info.file_name, "two.isis");
    EXPECT_EQ(s.store[3].info.format, "ISIS");
}

TEST_F(Files, PeakBackgroundAndSatelliteFiles) {
    int status = 0;
    // The name starts as "x" to show that the call clears it even when it fails.
    std::string message, name = "x";
    Save_Peaks_File(s, "FreeFormat", status, message, &name);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(message, "No peaks has been selected");
    EXPECT_EQ(name, "");
    Save_Background_File(s, status, message);
    EXPECT_EQ(message, "No background points has been selected");
    peaks();
    // Format names are compared with their case: "freeformat" is unknown although "FreeFormat" is
    // accepted. The error strings are compared letter by letter, so their spelling must stay as it
    // is.
    Save_Peaks_File(s, "freeformat", status, message);
    EXPECT_EQ(message, "File format unknow!");
    // No file name is queued, so the file dialog counts as cancelled. The request is recorded all
    // the same, which makes the proposed name peak.aps visible.
    Save_Peaks_File(s, "FreeFormat", status, message, &name);
    EXPECT_EQ(message, "Cancelled");
    EXPECT_EQ(d.file_requests.back().default_name, "peak.aps");

    d.files.push_back(dir.path("p.aps"));
    Save_Peaks_File(s, "FreeFormat", status, message, &name);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(message, dir.path("p.aps"));
    // On success the path is returned in the message, and for this format the name stays empty.
    // The LATTREK and indexing formats return the path in the name.
    EXPECT_EQ(name, "");
    EXPECT_EQ(lines_of(dir.read("p.aps")),
              (std::vector<std::string>{"! Data file : /data/pbso4.dat", "! Format    : D1A",
                                        "! peak_position   peak_intensity    peak_background",
                                        "       20.50000     1000.00000       50.00000", "       30.25000      250.50000       40.00000"}));
    d.files.push_back(dir.path("b.bgr"));
    Save_Background_File(s, status, message);
    EXPECT_EQ(lines_of(dir.read("b.bgr")), (std::vector<std::string>{"! Data file : /data/pbso4.dat", "! Format    : D1A",
                                                                      "! Position      Background_value",
                                                                      "       12.00000        5.50000"}));
    // Asked before replacing: No is "Cancelled" and the file stays.
    d.files.push_back(dir.path("b.bgr"));
    Save_Background_File(s, status, message);
    EXPECT_EQ(message, "Cancelled");

    // The dialog's presets from a title with cell and space group, each with its surrounding blanks.
    s.store[1].data.title = "PbSO4 at 300K CELL: 8.48 5.40 6.96 90 90 90 SPGR: P n m a";
    // The title is cut at its keywords: the text before CELL: is the title, the text between CELL:
    // and SPGR: is the cell, and what follows SPGR: is the lattice.
    const Lattrek_Inputs in = Lattrek_Preset(s);
    EXPECT_EQ(in.title, "PbSO4 at 300K ");
    EXPECT_EQ(in.cell, " 8.48 5.40 6.96 90 90 90 ");
    EXPECT_EQ(Tessera::trim(in.lattice), " P n m a");
    EXPECT_EQ(in.tolerance, "  0.300 ");
    EXPECT_EQ(in.wavelength, "       1.54060");
    // With SPGR: in front of CELL: no cell is taken, so the order of the keywords matters. A title
    // without keywords gives the lattice " P".
    s.store[1].data.title = "SPGR: I 4 CELL: 5 5 5 90 90 90";
    EXPECT_EQ(Lattrek_Preset(s).cell, "");
    s.store[1].data.title = "plain";
    EXPECT_EQ(Lattrek_Preset(s).lattice, " P");

    // The list keyword follows the x-space, the tolerance line the profile's own variable.
    struct Case { std::string xspace, var, keyword, tolerance; };
    // The two choices are independent. A TOF profile shown in d-space gets D_LIST together with
    // TOFTOL, and "----" is treated like 2theta. "mono" has no list keyword, and its line is left
    // out altogether.
    for (const auto& c : std::vector<Case>{{"2theta", "2theta", "2THETA_LIST      2", "CWTOL        1.54060    0.300"},
                                           {"----", "2theta", "2THETA_LIST      2", "CWTOL        1.54060    0.300"},
                                           {"TOF", "TOF", "TOF_LIST      2", "TOFTOL        1.54060   2000.00"},
                                           {"d-space", "TOF", "D_LIST      2", "TOFTOL        1.54060   2000.00"},
                                           {"q-space", "2theta", "Q_LIST      2", "CWTOL        1.54060    0.300"},
                                           {"s-space", "2theta", "D*_LIST      2", "CWTOL        1.54060    0.300"},
                                           {"mono", "2theta", "", "CWTOL        1.54060    0.300"}}) {
        s.Xspace = c.xspace;
        s.store[1].data.scattering_variable = c.var;
        auto lines = Lattrek_Lines(s, Lattrek_Preset(s), " 5/ 3/2024 at  9: 7: 3 ");
        EXPECT_EQ(lines[1], "! created by Quintaro-2006: 5/ 3/2024 at  9: 7: 3");
        EXPECT_EQ(lines[6], c.tolerance) << c.xspace;
        EXPECT_EQ(lines[7], "K_RANGE    0.0  0.5    0.0  0.5    0.0  0.5");
        EXPECT_EQ(lines[8], "K_DIV         100         100         100");
        EXPECT_EQ(lines[9], "! peak_position  peak_intensity  peak_background");
        // Ten lines come before the keyword and two peaks after it, which makes 13, or 12 without
        // the keyword.
        EXPECT_EQ(lines.size(), c.keyword.empty() ? 12u : 13u) << c.xspace;
        if (!c.keyword.empty()) EXPECT_EQ(lines[10], c.keyword);
        EXPECT_EQ(lines.back(), "       30.25000      250.50000       40.00000");
    }
    s.Xspace = "2theta";
    s.store[1].data.scattering_variable = "2theta";
    // The step plays the user: it changes the inputs in place and returns true to accept. Both
    // options add a line in front of the tolerance line, so indices 6 and 7 now hold the options
    // instead of the tolerance and K_RANGE.
    d.lattrek_steps.push_back([](Lattrek_Inputs& in) {
        in.output = 2;
        in.commensurate = true;
        return true;
    });
    d.files.push_back(dir.path("l.sat"));
    Save_Peaks_File(s, "lattrekFormat", status, message, &name);
    ASSERT_EQ(status, 0) << message;
    EXPECT_EQ(name, dir.path("l.sat"));
    const auto sat = lines_of(dir.read("l.sat"));
    EXPECT_EQ(sat[0], "! Input file for LATTREK");
    EXPECT_EQ(sat[1], "! created by Quintaro-2006: 5/ 3/2024 at  9: 7: 3");
    EXPECT_EQ(sat[6], "LONG-OUTPUT");
    EXPECT_EQ(sat[7], "K_COMMENSURATE");
}

TEST_F(Files, IndexingProgramFiles) {
    peaks();
    s.peak_type = 2;
    int status = 0;
    std::string message, name;
    // The presets are checked inside the step because they exist only while the dialog is open.
    // The wavelength is 1.540599 and not the 1.5406 stored with the profile, so it comes from the
    // peak type. Five decimals print both as 1.54060.
    d.dicvol_steps.push_back([](Dicvol_Inputs& in) {
        EXPECT_EQ(in.title, "PbSO4");
        EXPECT_EQ(in.itype, 2);
        EXPECT_EQ(in.wave, 1.540599f);
        in.lines = 9; // lowered to the peak count
        return true;
    });
    d.files.push_back(dir.path("p.dic"));
    Save_Peaks_File(s, "DicvolFormat", status, message, &name);
    ASSERT_EQ(status, 0) << message;
    EXPECT_EQ(d.file_requests.back().default_name, "pbso4.dic");
    EXPECT_EQ(name, dir.path("p.dic"));
    EXPECT_EQ(dir.read("p.dic"),
              "# Input file for WDICVOL06\n"
              "# created by Quintaro-2006: 5/ 3/2024 at  9: 7: 3\n"
              "! DATA FILE: pbso4.dat\n"
              "! INSTRM: D1A\n"
              "! WAVE:   1.54060  1.54439  0.50000\n"
              " PbSO4\n"
              "   2   2   1   1   1   1   0   0                      ! N,ITYPE,JC,JT,JH,JO,JM,JTR\n"
              "  25.0  25.0  25.0      0.0   2500.0  90.0 125.0      ! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX\n"
              "  1.54060    0.000    0.000    0.000                  ! WAVE,POIMOL,DENS,DELDEN\n"
              "    0.030   10.000   0   0   1   0   2                ! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, "
              "DICVOL06_OPTION, ISUP\n"
              "      20.50000        1000.000          50.000\n"
              "      30.25000         250.500          40.000\n");

    // The step accepts the presets as they are. This file lists only the peak positions, without
    // intensities or backgrounds, and closes the list with "0.0 " and END.
    d.ito_steps.push_back([](Ito_Inputs&) { return true; });
    d.files.push_back(dir.path("p.ito"));
    Save_Peaks_File(s, "ItoFormat", status, message, &name);
    ASSERT_EQ(status, 0) << message;
    EXPECT_EQ(dir.read("p.ito"), "PbSO4\n00 4 0 0 0 3.00 4.50   1.54060 000 3 6 6 6 0\n"
                                 "   0.00000   4.00000  14.00000   0.00000\n  20.50000\n  30.25000\n0.0 \nEND\n");
    // ITO15 takes the first line of the Mo doublet like the other two; a wavelength of 0 is "9".
    s.peak_type = 3;
    // The line functions can be called without dialogs or files, so the variants are checked on
    // the text alone. An empty title is replaced by a default, as the first line must not be
    // missing.
    EXPECT_EQ(Ito_Lines(s, Ito_Preset(s))[1], "00 4 0 0 0 3.00 4.50   0.70926 000 3 6 6 6 0");
    EXPECT_EQ(Ito_Lines(s, Ito_Inputs{"", 0.0f, 0.0f})[0], "ITO input parameters");
    EXPECT_EQ(Ito_Lines(s, Ito_Inputs{"", 0.0f, 0.0f})[1], "9");
    // The TREOR file below expects the first wavelength pair again.
    s.peak_type = 2;

    d.treor_steps.push_back([](Treor_Inputs& in) {
        EXPECT_EQ(in.spacing, 2);
        return true;
    });
    d.files.push_back(dir.path("p.inp"));
    Save_Peaks_File(s, "TreorFormat", status, message, &name);
    ASSERT_EQ(status, 0) << message;
    EXPECT_EQ(dir.read("p.inp"), "! DATA FILE: pbso4.dat\n! INSTRM: D1A\n! WAVE:   1.54060  1.54439  0.50000\nPbSO4\n"
                                 "      20.50000    1000.00000      50.00000\n      30.25000     250.50000      40.00000\n \n"
                                 "  CHOICE=3,\n  WAVE= 1.54060,\n  MONO=125.00,\n  VOL=  1500.,\n  CEM=  20.,\n  MERIT=  10.,\n  END*\n");
    Treor_Inputs zero = Treor_Preset(s);
    // Zeros are not all treated alike. Without a beta limit or a figure of merit the MONO and
    // MERIT lines are left out, but a cell edge of 0 is replaced by the default 20. A title of
    // blanks counts as empty.
    zero.beta_max = 0, zero.fom = 0, zero.cell_edge_max = 0, zero.title = " ";
    const auto t = Treor_Lines(s, zero);
    EXPECT_EQ(t[3], "Treor input parameters");
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& l) { return l.find("MONO=") != std::string::npos || l.find("MERIT=") != std::string::npos; }), 0);
    EXPECT_NE(std::find(t.begin(), t.end(), "  CEM=  20.,"), t.end());
    // A single wavelength writes lambda1 twice with ratio 1; d-spacing presets the spacing buttons.
    s.peak_type = 1;
    s.Xspace = "d-space";
    EXPECT_EQ(Treor_Lines(s, Treor_Preset(s))[2], "! WAVE:   1.54060  1.54060  1.00000");
    EXPECT_EQ(Treor_Preset(s).spacing, 3);
    EXPECT_EQ(Dicvol_Preset(s).itype, 3);
    // The three indexing programs take no time-of-flight positions. The refusal comes before any
    // dialog opens, so nothing is queued here.
    for (const std::string f : {"DicvolFormat", "ItoFormat", "TreorFormat"}) {
        s.Xspace = "TOF";
        Save_Peaks_File(s, f, status, message);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(message.rfind("Peak positions must be in 2theta or d-spacing for ", 0), 0u) << f;
    }
}

TEST_F(Files, FetchelOptionLineAndFile) {
    Numor_Range_Choice c;
    c.instrument = "RK2";
    c.directory = "D:\\x";
    c.first = 100;
    c.last = 105;
    // The defaults of the choice show here: a monitor of 10000 and data format 1. The directory is
    // put in quotes, and the backslash is doubled only in the C++ source.
    EXPECT_EQ(Fetchel_Option_Line(c), "-ins RK2 -dir \"D:\\x\" -num 100     105 -nor 10000.00 -fmt 1");
    struct Case { std::function<void(Numor_Range_Choice&)> change; std::string line; };
    for (const auto& k : std::vector<Case>{
             {[](Numor_Range_Choice& c) { c.monitor = 99; }, "-ins RK2 -dir \"D:\\x\" -num 100     105 -fmt 1"},
             {[](Numor_Range_Choice& c) { c.adding = 2, c.block = 3; }, "-ins RK2 -dir \"D:\\x\" -num 100     105 -nor 10000.00 -fmt 1 -add N 3"},
             {[](Numor_Range_Choice& c) { c.adding = 4; }, "-ins RK2 -dir \"D:\\x\" -num 100     105 -nor 10000.00 -fmt 1 -add T 0.500"},
             {[](Numor_Range_Choice& c) { c.adding = 3; }, "-ins RK2 -dir \"D:\\x\" -num 100     105 -nor 10000.00 -fmt 1 -add "},
             {[](Numor_Range_Choice& c) { c.code_file_on = true, c.temperature_label = true, c.data_format = 2; },
              "-ins RK2 -dir \"D:\\x\" -num 100     105 -nor 10000.00 -fmt 2 -cod \"\" -lab T"}}) {
        // Each case changes a fresh copy, so the options of one case do not carry over to the
        // next.
        Numor_Range_Choice v = c;
        k.change(v);
        EXPECT_EQ(Fetchel_Option_Line(v), k.line);
    }
    c.fetchel_directory = dir.dir.string();
    ASSERT_TRUE(Write_Fetchel_File(s, c));
    EXPECT_EQ(dir.read("fetchel.inp"), Fetchel_Option_Line(c) + "\n");
    // std::string(1, CR) is needed because adding a char to a string literal would move a pointer
    // instead of joining text. Further on the left side is already a string, and CR can be added
    // directly.
    EXPECT_EQ(d.boxes.back().text, "Input File for Fetchel: fetchel.inp has been created " + std::string(1, CR) +
                                       "The directory to store data files is: " + CR + dir.dir.string() + CR +
                                       "The written command line is: " + CR + Fetchel_Option_Line(c));
    // The writer does not create a missing directory. It returns false and names the full path in
    // the error.
    c.fetchel_directory = dir.path("no/such");
    EXPECT_FALSE(Write_Fetchel_File(s, c));
    EXPECT_EQ(d.errors().back(), "Unable to write the input file for Fetchel: " + dir.path("no/such") + "/fetchel.inp");
}

// A folder, a named pipe or /dev/zero in the buffer file's place: named with the reason, never read.
TEST_F(Files, BufferFileThatIsNoRegularFile) {
    const auto places = Test_Support::Make_Not_Regular_Files(dir.dir, "buf");
    // Makes sure that all three kinds were created, as the loop would pass unnoticed on an empty
    // list.
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        // The format is answered in advance, so the load cannot end merely because a dialog was
        // cancelled.
        d.formats.push_back(9);
        Load_Buffer_File(s, f.path);
        ASSERT_FALSE(d.errors().empty()) << f.what;
        EXPECT_EQ(d.errors().back(), "Unable to read buffer file " + f.path + CR + f.reason());
        EXPECT_EQ(s.store.nperfiles(), 0);
    }
}

} // namespace
} // namespace quintaro
