// The peak file: both kinds written, read back and written again byte for byte; the reader's refusals
// (each leaving the set-up as it was) and what a complete read fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plot/fit/peak_fit_setup.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

using namespace quintaro;
using namespace quintaro::fit;

namespace {

// Binary mode keeps the line ends untranslated, so comparing two results compares the bytes of the
// files.
std::string slurp(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Line ends are dropped and element i holds file line i + 1; write_lines puts a '\n' back after
// each element.
std::vector<std::string> lines_of(const std::string& f) {
    std::ifstream in(f);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

void write_lines(const std::string& f, const std::vector<std::string>& lines) {
    std::ofstream out(f);
    for (const auto& s : lines) out << s << '\n';
}

// A constant-wavelength session with three peaks, of which the middle one has Use 0, so a written
// file holds two. The parameter vector is built last because it is derived from the finished
// set-up; a test that changes the set-up afterwards has to consider whether the vector must
// follow.
Peak_Fit_Session cw_session() {
    Peak_Fit_Session se;
    auto& s = se.setup;
    s.Ang_init = 10.0f;
    s.Ang_fin = 80.0f;
    s.Nbac = 3;
    s.Bac_Pos = {10.0f, 45.0f, 80.0f};
    s.Bac_Val = {100.0f, 120.5f, 90.25f};
    s.Bac_Flag = {1, 0, 1};
    s.Ncyc = 30;
    s.Weight = 0;
    s.Corr = 60;
    s.Constr = true;
    s.Percent = 12.5f; // written as 13
    s.Lambda1 = 1.540599f;
    s.Lambda2 = 1.544390f;
    s.Ratio = 0.5f;
    s.Ratio_Flag = 0;
    s.S_L = 0.021f;
    s.D_L = 0.012f;
    s.Asym_Flag = {1, 0};
    s.Glb = {0.01f, -0.005f, 0.003f, 0.0f, 0.4f, 0.001f};
    s.Glb_Flag = {0, 0, 1, 0, 1, 0};
    Peak_Rec a, b, c;
    a.Pos = 20.5f, a.Intens = 1234.567f, a.Width = 0.01f, a.Shift_Eta = 0.0f, a.Flags = {1, 1, 0, 0, 0, 0};
    b.Pos = 33.25f, b.Intens = 555.0f, b.Use = 0;
    c.Pos = 60.125f, c.Intens = 99999.5f, c.Width = -0.002f, c.Shift_Eta = 0.05f, c.Flags = {1, 1, 1, 1, 0, 0};
    s.Peak = {a, b, c};
    s.Npeak = 3;
    Build_CW_Parameters(s, se.vector);
    return se;
}

// The time-of-flight counterpart: d2tof takes the place of the wavelengths, and there is one peak
// and the minimum of two background points. Here too the vector is built once the set-up is
// complete.
Peak_Fit_Session tof_session() {
    Peak_Fit_Session se;
    auto& s = se.setup;
    s.Ang_init = 5000.0f;
    s.Ang_fin = 15000.0f;
    s.Nbac = 2;
    s.Bac_Pos = {5000.0f, 15000.0f};
    s.Bac_Val = {10.0f, 12.0f};
    s.Bac_Flag = {1, 1};
    s.Ncyc = 20;
    s.Corr = 70;
    s.d2tof = 6000.0f;
    s.Glb = {0.1f, 0.03f, 10.0f, 5.0f, 2.0f, 0.0f};
    s.Glb_Flag = {1, 1, 0, 1, 0, 0};
    Peak_Rec a;
    a.Pos = 7000.0f, a.Intens = 5000.0f, a.Width = 1.5f, a.Shift_Alpha = 0.01f, a.Shift_Beta = -0.002f, a.Shift_Eta = 0;
    a.Flags = {1, 1, 0, 0, 0, 1};
    s.Peak = {a};
    s.Npeak = 1;
    Build_TOF_Parameters(s, se.vector);
    return se;
}

} // namespace

TEST(PeakFile, BothKindsReadBackToTheSameFile) {
    Test_Support::Scratch_Dir dir("plot_fit_pik");
    std::string msg;
    {
        auto se = cw_session();
        std::string data = dir.file("sample.dat");
        std::string first = Write_PIK_File_CW(se, 1.25f, data, "PbSO4 test title   ", msg);
        // The range ends enter the name as ten times their value, padded to four digits: 10.0
        // gives 0100 and 80.0 gives 0800.
        ASSERT_EQ(first, dir.file("sample-0100-0800.pik")) << msg;
        Peak_Fit_Session back;
        Quintaro_State st;
        ASSERT_TRUE(Read_PIK_File(first, back, &st, msg)) << msg;
        EXPECT_TRUE(back.Pik_Loaded);
        EXPECT_EQ(back.setup.Npeak, 2); // the unused peak is not in the file
        EXPECT_TRUE(back.setup.Constr);
        // The half is rounded up, from 12.5 to 13. The value therefore changes in the first write,
        // but 13 stays 13 in the second, which the byte comparison below relies on.
        EXPECT_FLOAT_EQ(back.setup.Percent, 13.0f);
        EXPECT_EQ(back.setup.Title, "PbSO4 test title");
        // The markers are filled from the peaks, their background from the line.
        ASSERT_EQ(st.num_peaks, 2);
        EXPECT_FLOAT_EQ(st.peak_list[1].x, 60.125f);
        // Linear interpolation between the background points (10, 100) and (45, 120.5): 10.5 / 35
        // = 0.3 of the way, so 100 + 0.3 * 20.5 = 106.15.
        EXPECT_NEAR(st.peak_list[0].background, 100.0f + (20.5f - 10.0f) / 35.0f * 20.5f, 1e-3f);
        EXPECT_EQ(st.num_bkg_points, 3);
        std::string text1 = slurp(first);
        // The first file is moved aside so that its name is free for the second write; its text is
        // already held in text1.
        std::filesystem::rename(first, dir.file("first.pik"));
        // Brings the vector into line with the set-up just read before both are handed to the
        // writer.
        Build_CW_Parameters(back.setup, back.vector);
        std::string second = Write_PIK_File_CW(back, 1.25f, data, back.setup.Title, msg);
        EXPECT_EQ(slurp(second), text1);
        EXPECT_NE(text1.find("  <=  Lambda1 & Lambda2"), std::string::npos);
        // The conditions line: the range, 3 background points, 2 peaks (the unused one is not
        // counted), Ncyc 30, four zero columns, then Corr 60, Constr as 1 and the rounded Percent
        // 13.
        EXPECT_NE(text1.find("\n   10.0000   80.0000     3     2    30     0     0     0     0    60     1    13\n"),
                  std::string::npos);
    }
    {
        auto se = tof_session();
        std::string data = dir.file("run.dat");
        // Three writes of the same session must give three names: an existing file is kept and the
        // next free suffix _01, _02 is taken. Unlike the constant-wavelength name, this one
        // carries no range.
        std::string a = Write_PIK_File_TOF(se, 2.5f, data, "tof", msg);
        std::string b = Write_PIK_File_TOF(se, 2.5f, data, "tof", msg);
        std::string c = Write_PIK_File_TOF(se, 2.5f, data, "tof", msg);
        EXPECT_EQ(a, dir.file("run.pik"));
        EXPECT_EQ(b, dir.file("run_01.pik"));
        EXPECT_EQ(c, dir.file("run_02.pik"));
        Peak_Fit_Session back;
        ASSERT_TRUE(Read_PIK_File(a, back, nullptr, msg)) << msg;
        EXPECT_FLOAT_EQ(back.setup.d2tof, 6000.0f);
        Build_TOF_Parameters(back.setup, back.vector);
        std::string d = Write_PIK_File_TOF(back, 2.5f, data, "tof", msg);
        EXPECT_EQ(slurp(d), slurp(a));
    }
}

TEST(PeakFile, CwNameWithoutFactorAboveOneEighty) {
    Test_Support::Scratch_Dir dir("plot_fit_pik_name");
    auto se = cw_session();
    // Ends this large go into the name as they stand, without the factor of ten or padding. The
    // background positions are moved along with the range so that the two still agree. Of
    // "x.y.dat" only the last extension is dropped.
    se.setup.Ang_init = 1000.0f, se.setup.Ang_fin = 12345.0f;
    se.setup.Bac_Pos = {1000.0f, 5000.0f, 12345.0f};
    std::string msg;
    EXPECT_EQ(Write_PIK_File_CW(se, 0, dir.file("x.y.dat"), "t", msg), dir.file("x.y-1000-12345.pik"));
}

TEST(PeakFile, ReaderRefusalsLeaveTheSetUp) {
    Test_Support::Scratch_Dir dir("plot_fit_pik_bad");
    auto good = cw_session();
    std::string msg;
    std::string path = Write_PIK_File_CW(good, 1.0f, dir.file("g.dat"), "title", msg);
    std::vector<std::string> lines = lines_of(path);
    // Line numbers are 1-based file lines of the written file: 3 conditions, 4 wavelengths, 6 ratio,
    // 7 S_L, 9 U, 17 first background point, 22 first peak.
    struct Case { int line; std::string text; std::string expect; };
    // Every case replaces one line of a file that otherwise reads well, so the refusal comes from
    // that line. In the last three only a count is changed while the file still holds 3 background
    // points and 2 peaks; the expected text shows that the count itself is refused, not a later
    // line that fails to parse.
    const Case cases[] = {
        {3, "   10.0  80.0  3  2", " => Error at reading: tof/2theta_ini"},
        {4, "  1.54 abc", " => Error at reading: Lambda1,Lambda2 or d2tof"},
        {6, "  0.5", " => Error at reading Ka2/Ka1 ratio: 0.5"},
        {7, "", " => Error at reading asymmetry parameter: "},
        {9, "  x 1", " => Error at reading global parameter: x 1"},
        {17, "  10.0 100.0", " => Error at reading background parameter: 10.0 100.0"},
        {22, "  20.5 1234.5 0.01 0.0 1 1 0", " => Error at reading peak parameter: "},
        {3, "   10.0  80.0  301  2  30  0 0 0 0 60 1 13", " => Error: too many background parameters ! "},
        {3, "   10.0  80.0  1  2  30  0 0 0 0 60 1 13", " => Error: at least two background points are needed ! "},
        {3, "   10.0  80.0  3  301  30  0 0 0 0 60 1 13", " => Error: too many peaks ! "},
    };
    for (const Case& c : cases) {
        auto l = lines;
        l[c.line - 1] = c.text;
        std::string bad = dir.file("bad.pik");
        write_lines(bad, l);
        // A fresh copy for each case, so that nothing a failed read might alter carries over to
        // the next. The title serves as a marker: the file has "title", and finding "kept"
        // afterwards shows the reader did not store it.
        Peak_Fit_Session se = good;
        se.setup.Title = "kept";
        ASSERT_FALSE(Read_PIK_File(bad, se, nullptr, msg)) << c.line;
        // rfind with position 0 is a prefix test; the message goes on after the expected text, and
        // the next check looks for the file name in it.
        EXPECT_EQ(msg.rfind(c.expect, 0), 0u) << msg;
        EXPECT_NE(msg.find("bad.pik"), std::string::npos) << msg;
        EXPECT_EQ(se.setup.Title, "kept");
        EXPECT_FALSE(se.Pik_Loaded);
    }
    EXPECT_FALSE(Read_PIK_File(dir.file("none.pik"), good, nullptr, msg));
    EXPECT_EQ(msg, "ERROR opening the file: " + dir.file("none.pik"));
    // A truncated file: end after the title.
    {
        std::ofstream out(dir.file("t.pik"));
        out << "only a title\n";
    }
    EXPECT_FALSE(Read_PIK_File(dir.file("t.pik"), good, nullptr, msg));
    EXPECT_EQ(msg, " => End of pik-file at reading, title in file: " + dir.file("t.pik"));
}

TEST(PeakFile, ConditionsReadAsWritten) {
    Test_Support::Scratch_Dir dir("plot_fit_pik_cond");
    auto good = cw_session();
    std::string msg;
    std::string path = Write_PIK_File_CW(good, 1.0f, dir.file("g.dat"), "! title", msg);
    std::vector<std::string> lines = lines_of(path);
    lines[0] = "a title";
    // Constraint 0 turns it off; correlation 0 becomes 50; background wider than the range widens it.
    lines[2] = "   12.0, 70.0, 3, 2, 30, 0, 0, 0, 0, 0, 0, 5";
    write_lines(path, lines);
    Peak_Fit_Session se;
    // Set beforehand, so that finding it false shows the file's 0 was applied and is not just a
    // default.
    se.setup.Constr = true;
    ASSERT_TRUE(Read_PIK_File(path, se, nullptr, msg)) << msg;
    EXPECT_FALSE(se.setup.Constr);
    EXPECT_EQ(se.setup.Corr, 50);
    EXPECT_FLOAT_EQ(se.setup.Ang_init, 10.0f);
    EXPECT_FLOAT_EQ(se.setup.Ang_fin, 80.0f);
    // Peak[1] is the third peak of cw_session, since the unused second was not written; its fourth
    // flag was 1 there.
    EXPECT_EQ(se.setup.Peak[1].Use, 1);
    EXPECT_EQ(se.setup.Peak[1].Flags[3], 1);
}

// A folder, a named pipe or /dev/zero in the peak file's place: refused at once with the reason, the
// set-up as it was (the pipe would have waited for a writer, /dev/zero never ended).
TEST(PeakFile, NoRegularFileIsRefusedUnread) {
    Test_Support::Scratch_Dir dir("plot_fit_pik_kinds");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.path(), "pik");
    // Stops here if a kind could not be made; otherwise the loop would pass without having tested
    // it.
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        Peak_Fit_Session se;
        se.setup.Title = "kept";
        std::string msg;
        EXPECT_FALSE(Read_PIK_File(f.path, se, nullptr, msg)) << f.what;
        EXPECT_EQ(msg, "ERROR opening the file: " + f.path + "\r " + f.reason());
        EXPECT_EQ(se.setup.Title, "kept");
        EXPECT_FALSE(se.Pik_Loaded);
    }
}
