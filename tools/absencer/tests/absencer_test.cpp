// Absencer's runs and files: the selection on monoclinic single-crystal data (screw axis accepted, a strong
// reflection rejecting it, the centred option, the threshold edge), the powder judgement and ranking, the
// report's lines, and the readers of the four reflection layouts, the CIF items and the keyword file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "absencer/absencer.hpp"
#include <map>
#include <set>

#include "file_text.hpp"
#include "peer_skip.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"
#include "reflections/hkl_tests.hpp"
#include "symmetry/construction.hpp"
#include "symtab/settings_table.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Absencer;

struct Captured {
    std::vector<std::string> errors, warnings, stops, info;
    Message_Sink sink() {
        return {[this](const std::string& t) { errors.push_back(t); }, [this](const std::string& t) { warnings.push_back(t); },
                [this](const std::string& t) { stops.push_back(t); }, [this](const std::string& t) { info.push_back(t); }};
    }
};

using In_Folder = Test_Support::Scratch_Folder_Current;

std::vector<std::string> lines_of(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// Free-format monoclinic data (k from 0 to 3), every reflection strong except 0k0 with k odd (weak), after
// the given first lines.
std::string monoclinic(const std::string& first = "", float odd_0k0 = 0.5f) {
    std::ostringstream o;
    o << first;
    for (int h = -3; h <= 3; ++h)
        for (int k = 0; k <= 3; ++k)
            for (int l = -3; l <= 3; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const bool screw = h == 0 && l == 0 && k % 2 == 1;
                o << h << ' ' << k << ' ' << l << ' ' << (screw ? odd_0k0 : 100.0f) << ' ' << 1.0 << '\n';
            }
    return o.str();
}

Run_Settings free_format(const std::string& file) {
    Run_Settings s;
    s.Reflection_File = file;
    s.Job_Code = "job";
    s.Format = 1;
    s.System = 'M';
    return s;
}

int number_of(const Candidate_Group& c) { return TSML_Group_Tables::setting_row(c.Entry).number; }

TEST(Absencer_Selection, ScrewAxisAcceptedAndRanked) {
    In_Folder f("absencer_mono");
    std::ofstream("mono.hkl") << monoclinic();
    Captured cap;
    Run_Settings s = free_format("mono.hkl");
    ASSERT_EQ(Select_Space_Groups(s, cap.sink()), Run_End::Done) << (cap.errors.empty() ? "" : cap.errors[0]);
    const auto spg = lines_of("job.spg");
    // the listing: P 1 21 1 (4 absences) before P 1 2 1 (none)
    int row21 = -1, row2 = -1;
    for (int i = 0; i < int(spg.size()); ++i) {
        if (spg[std::size_t(i)].find("P 1 21 1") != std::string::npos && row21 < 0) row21 = i;
        if (spg[std::size_t(i)].find("P 1 2 1 ") != std::string::npos && row2 < 0) row2 = i;
    }
    ASSERT_GE(row21, 0);
    ASSERT_GE(row2, 0);
    EXPECT_LT(row21, row2);
    EXPECT_EQ(spg[std::size_t(row21)].substr(spg[std::size_t(row21)].size() - 8), "       2");  // 0 1 0 and 0 3 0
    EXPECT_NE(std::find(spg.begin(), spg.end(), "    Number of Space Group tested: 148"), spg.end());

    // a strong 0 1 0 rejects the screw axis
    std::ofstream("strong.hkl") << monoclinic("0 1 0 100 1\n");
    Run_Settings s2 = free_format("strong.hkl");
    Read_Reflections r;
    std::ifstream in("strong.hkl");
    ASSERT_TRUE(Read_Reflection_File(in, s2, r, cap.sink()));
    Decide_Good_Reflections(r, s2);
    const auto c = Test_Settings(s2, r, r.Max_Intensity * 0.03f);
    EXPECT_TRUE(std::none_of(c.begin(), c.end(), [](const Candidate_Group& g) { return number_of(g) == 4; }));
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const Candidate_Group& g) { return number_of(g) == 3; }));
    // one candidate per group number
    for (std::size_t i = 0; i < c.size(); ++i)
        for (std::size_t j = i + 1; j < c.size(); ++j) EXPECT_NE(number_of(c[i]), number_of(c[j]));
}

// Powder data: a reflection counts when it stands clear of its neighbours by DFW times their widths; the
// last one, which has no neighbour after it, is judged against the one before (never left out).
TEST(Absencer_Selection, PowderJudgesTheLastReflectionToo) {
    Run_Settings s = free_format("x");
    s.Powder = true;
    s.Dfw = 1.0f;
    s.Max_Angle = 60.0f;
    const struct {
        float last_two_theta;
        int good;
    } cases[] = {{40.0f, 5}, {30.05f, 3}}; // overlapping: the last two both left out
    for (const auto& c : cases) {
        Read_Reflections r;
        r.List = {{1, 0, 0, 10, 1, 10.0f, 0.1f, 0}, {1, 1, 0, 10, 1, 15.0f, 0.1f, 0}, {1, 1, 1, 10, 1, 20.0f, 0.1f, 0},
                  {2, 0, 0, 10, 1, 30.0f, 0.1f, 0}, {2, 1, 0, 10, 1, c.last_two_theta, 0.1f, 0}};
        EXPECT_EQ(Decide_Good_Reflections(r, s), c.good) << c.last_two_theta;
        EXPECT_EQ(r.List.back().Good, c.good == 5 ? 1 : 0) << c.last_two_theta;
    }
}

TEST(Absencer_Selection, CentredOptionThresholdAndFirstReflection) {
    std::istringstream text(monoclinic());
    Run_Settings s = free_format("x");
    Read_Reflections r;
    Captured cap;
    ASSERT_TRUE(Read_Reflection_File(text, s, r, cap.sink()));
    Decide_Good_Reflections(r, s);
    s.Centred = false;
    for (const auto& c : Test_Settings(s, r, 3.0f)) EXPECT_EQ(TSML_Group_Tables::setting_row(c.Entry).hm_symbol[0], 'P');

    // an absent good reflection exactly at the threshold neither rejects nor counts
    Read_Reflections edge;
    edge.List = {{0, 1, 0, 3.0f, 0.1f, 0, 0, 1}, {1, 1, 1, 100.0f, 1.0f, 0, 0, 1}};
    TSML_Symmetry::SpaceGroup_Type p21;
    TSML_Symmetry::Set_SpaceGroup("P 2yb", p21, "HAL");
    int absences = -1;
    EXPECT_TRUE(Test_Setting(p21, edge, false, 3.0f, absences));
    EXPECT_EQ(absences, 0);
    edge.List[0].Intensity = 3.5f;
    EXPECT_FALSE(Test_Setting(p21, edge, false, 3.0f, absences));

    // the first reflection is judged by its sigma like the others: strong but unreliable, it counts as
    // an absence and does not reject the screw axis
    std::istringstream first(monoclinic("0 1 0 50 100\n"));
    Read_Reflections r1;
    Run_Settings s1 = free_format("x");
    ASSERT_TRUE(Read_Reflection_File(first, s1, r1, cap.sink()));
    Decide_Good_Reflections(r1, s1);
    EXPECT_EQ(r1.List[0].Good, 0);
    EXPECT_TRUE(Test_Setting(p21, r1, false, 3.0f, absences));
    EXPECT_EQ(absences, 3);
}

std::string powder_file(const std::vector<std::array<float, 3>>& peaks, const std::string& title = "Pattern of test") {
    std::ostringstream o;
    o << title << "  Lambda: 1.5406  CELL: 5.0 5.0 5.0 90 90 90\n" << peaks.size() << "  SPGr: P m -3 m <- \n";
    int h = 1;
    for (const auto& p : peaks) o << h++ << " 0 0 1 " << p[0] << " 1.0 " << p[1] << ' ' << p[2] << '\n';
    return o.str();
}

TEST(Absencer_Powder, GoodPeaksAndTheirLimits) {
    Run_Settings s;
    s.Powder = true;
    s.Max_Angle = 60.0f;
    Captured cap;
    // peak 3 crowds peaks 2 and 4; the last, clear of the one before, is good
    std::istringstream in(powder_file({{100, 10, 0.1f}, {80, 20, 0.1f}, {70, 20.1f, 0.1f}, {60, 30, 0.1f}, {50, 40, 0.1f},
                                       {40, 50, 0.1f}}));
    Read_Reflections r;
    ASSERT_TRUE(Read_Reflection_File(in, s, r, cap.sink()));
    EXPECT_EQ(s.Title, "Pattern of test  Lambda: 1.5406  CELL: 5.0 5.0 5.0 90 90 90");
    ASSERT_EQ(r.List.size(), 6u);
    EXPECT_EQ(Decide_Good_Reflections(r, s), 4);
    EXPECT_EQ(r.List[1].Good, 0);
    EXPECT_EQ(r.List[2].Good, 0);
    EXPECT_EQ(r.List[5].Good, 1);

    // reading stops at the first peak beyond the angle limit, even when later ones lie inside again
    std::istringstream far(powder_file({{1, 10, 0.1f}, {2, 20, 0.1f}, {3, 70, 0.1f}, {4, 30, 0.1f}, {5, 40, 0.1f}}));
    ASSERT_TRUE(Read_Reflection_File(far, s, r, cap.sink()));
    EXPECT_EQ(r.List.size(), 2u);
    EXPECT_FLOAT_EQ(r.Max_Intensity, 3.0f);  // the record that ended the reading counts

    std::istringstream four(powder_file({{1, 10, 0.1f}, {2, 20, 0.1f}, {3, 30, 0.1f}, {4, 40, 0.1f}}));
    EXPECT_FALSE(Read_Reflection_File(four, s, r, cap.sink()));
    ASSERT_FALSE(cap.errors.empty());
    EXPECT_EQ(cap.errors.back(), "The number of reflections read  4 is too low!");
    std::istringstream nocount("title\nno count here\n");
    EXPECT_FALSE(Read_Reflection_File(nocount, s, r, cap.sink()));
}

// The file crvk writes for a profile-matching phase (examples/pbso4_anneal, "crvk lb"), read as the
// pages say: every reflection it lists, and P n m a, the published group of PbSO4, first.
TEST(Absencer_Powder, TheProfileMatchingFileOfCrvk) {
    const std::string crvk = ABSENCER_CRVK;
    if (crvk.empty()) GTEST_SKIP() << "a build without crvk";
    In_Folder f("absencer_crvk");
    const std::string examples = ABSENCER_EXAMPLES;
    fs::copy_file(examples + "/pbso4_anneal/lb.pcr", "lb.pcr");
    fs::copy_file(examples + "/pbso4/PBSO4.XRA", "PBSO4.XRA");
    ASSERT_EQ(Test_Support::Run_Program({crvk, "lb"}, "crvk.txt", Test_Support::Program_Input::Closed()), 0);
    const auto rows = lines_of("lb1.hkl");
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(std::stoi(rows[1]), int(rows.size()) - 2) << rows[1]; // the count declared is the count listed
    std::ofstream("pw.tsl") << "TITL PbSO4 powder, profile-matching intensities\nFILE lb1.hkl\nHKL_ 3\nPOWD\nSYST O\n"
                               "CENT Y\nLAMB 1.5405\nCELL 8.4795 5.3980 6.9593 90 90 90\nTHRE 0.5\nNSIG 3.0\n"
                               "ANGM 158.0\nDFWH 1.0\n";
    Captured cap;
    Run_Settings s;
    Read_Keyword_File("pw.tsl", s, cap.sink());
    ASSERT_EQ(s.Error, 0);
    s.Job_Code = "pw";
    ASSERT_EQ(Select_Space_Groups(s, cap.sink()), Run_End::Done) << (cap.errors.empty() ? "" : cap.errors[0]);
    EXPECT_TRUE(cap.errors.empty());
    std::string first;
    for (const auto& l : lines_of("pw.spg"))
        if (l.size() > 70 && l.substr(0, 10).find_first_not_of(' ') != std::string::npos &&
            std::isdigit(static_cast<unsigned char>(l[9]))) {
            first = l;
            break;
        }
    EXPECT_EQ(first.substr(0, 10), "        62") << first;
    EXPECT_NE(first.find("P n m a"), std::string::npos) << first;

    // The same file as an older crvk wrote it, its count the phase's reflections of both wavelengths:
    // the reflections it lists are read, and the run says so.
    std::vector<std::string> older = rows;
    older[1] = "     767" + older[1].substr(8);
    std::ostringstream text;
    for (const auto& l : older) text << l << "\n";
    std::istringstream in(text.str());
    Read_Reflections r;
    Captured said;
    ASSERT_TRUE(Read_Reflection_File(in, s, r, said.sink())) << (said.errors.empty() ? "" : said.errors[0]);
    ASSERT_EQ(said.warnings.size(), 1u);
    EXPECT_NE(said.warnings[0].find("lists " + std::to_string(rows.size() - 2) + " of the 767 reflections"), std::string::npos)
        << said.warnings[0];
    // without that remark a file that ends early is cut short
    older[1] = "     767       0    0.00";
    std::ostringstream cut;
    for (const auto& l : older) cut << l << "\n";
    std::istringstream cut_in(cut.str());
    EXPECT_FALSE(Read_Reflection_File(cut_in, s, r, said.sink()));
    // a magnetic phase's file, its propagation vectors after the count: refused, saying why
    std::istringstream magnetic(" Pattern#  1 Phase No:   1 mag\n      6       0    0.00  SPGr: P -1\n"
                                " Number of propagation vectors:  1\n  1     0.50000   0.00000   0.00000\n"
                                "   1   0   0   1    2        100.000          1.000      20.0000       0.1000\n");
    EXPECT_FALSE(Read_Reflection_File(magnetic, s, r, said.sink()));
    ASSERT_FALSE(said.errors.empty());
    EXPECT_NE(said.errors.back().find("propagation vectors"), std::string::npos) << said.errors.back();
}

TEST(Absencer_Powder, RunRankingAndRefusals) {
    In_Folder f("absencer_powder");
    // a cubic pattern with clear peaks
    std::vector<std::array<float, 3>> peaks;
    const int hkl[][3] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 2, 0}, {3, 0, 0}};
    std::ostringstream o;
    o << "Pattern cubic  Lambda: 1.5406\n8\n";
    for (const auto& h : hkl) {
        const double d = 5.0 / std::sqrt(double(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]));
        const double tt = 2.0 * std::asin(1.5406 / (2 * d)) * 180.0 / 3.14159265358979;
        o << h[0] << ' ' << h[1] << ' ' << h[2] << " 1 100 1 " << tt << " 0.1\n";
    }
    std::ofstream("cubic.hkl") << o.str();
    Run_Settings s;
    s.Reflection_File = "cubic.hkl";
    s.Job_Code = "cub";
    s.Powder = true;
    s.System = 'C';
    s.Max_Angle = 60.0f;
    Captured cap;
    EXPECT_EQ(Select_Space_Groups(s, cap.sink()), Run_End::Refused);  // no wavelength, no cell
    ASSERT_EQ(cap.warnings.size(), 1u);
    EXPECT_EQ(cap.warnings[0], "Wavelength and cell parameters are needed for powder data");
    EXPECT_FALSE(fs::exists("cub.spg"));
    s.Wavelength = 1.5406f;
    for (int i = 0; i < 3; ++i) s.Cell_Lengths[i] = 5.0f, s.Cell_Angles[i] = 90.0f;
    ASSERT_EQ(Select_Space_Groups(s, cap.sink()), Run_End::Done);
    const auto spg = lines_of("cub.spg");
    EXPECT_NE(std::find(spg.begin(), spg.end(), "                Maximum angle       :  60.0000"), spg.end());
    EXPECT_NE(std::find(spg.begin(), spg.end(), "                Number of FWHMs     :   1.5000"), spg.end());
    // P m -3 m allows every peak: it is in the list; the first row has the highest merit
    bool pm3m = false;
    double first_merit = -1;
    for (const auto& l : spg)
        if (l.size() > 70 && l.substr(0, 10).find_first_not_of(' ') != std::string::npos && std::isdigit(static_cast<unsigned char>(l[9]))) {
            const double merit = std::stod(l.substr(l.size() - 8));
            if (first_merit < 0) first_merit = merit;
            EXPECT_LE(merit, first_merit + 1e-6) << l;
            pm3m = pm3m || l.substr(0, 10) == "       221";
        }
    EXPECT_TRUE(pm3m);

    // five peaks of which only the first stands clear: the run stops with the DFW detail, and the
    // report of the earlier good run of the same job stays as it was
    std::ofstream("crowded.hkl") << powder_file({{1, 10, 1}, {2, 10.5f, 1}, {3, 11, 1}, {4, 11.5f, 1}, {5, 12, 1}});
    s.Reflection_File = "crowded.hkl";
    EXPECT_EQ(Select_Space_Groups(s, cap.sink()), Run_End::Too_Few_Good);
    ASSERT_FALSE(cap.stops.empty());
    EXPECT_EQ(cap.stops.back(), "Too few GOOD reflections! \r\n... diminish de value of DFW, now DFW=   1.5000");
    EXPECT_EQ(lines_of("cub.spg"), spg);

    // no reflection file: a missing one is not found; a folder or a device in its place is named as what it is
    fs::create_directory("folder.hkl");
    fs::create_symlink("/dev/zero", "zero.hkl");
    for (const auto& [file, said] : {std::pair{"none.hkl", "Sorry, not found the reflection file none.hkl"},
                                     std::pair{"folder.hkl", "The file folder.hkl is a folder, not a regular file"},
                                     std::pair{"zero.hkl", "The file zero.hkl is a device, not a regular file"}}) {
        s.Reflection_File = file;
        Captured refused;
        EXPECT_EQ(Select_Space_Groups(s, refused.sink()), Run_End::Refused) << file;
        ASSERT_EQ(refused.errors.size(), 1u) << file;
        EXPECT_EQ(refused.errors[0], said);
    }
    EXPECT_EQ(lines_of("cub.spg"), spg);
}

TEST(Absencer_Report, LinesAndSymbols) {
    In_Folder f("absencer_report");
    std::ofstream("mono.hkl") << monoclinic();
    Captured cap;
    Run_Settings s = free_format("mono");
    s.Title = "Test data";
    s.Threshold = 100.0f;  // nothing stronger than the strongest: nothing observed, every group passes
    ASSERT_EQ(Select_Space_Groups(s, cap.sink()), Run_End::Done);
    EXPECT_EQ(s.Reflection_File, "mono.hkl");
    const auto spg = lines_of("job.spg");
    EXPECT_EQ(spg[0], "   " + std::string(71, '-') + " ");
    EXPECT_NE(std::find(spg.begin(), spg.end(), "                Input hkl-file      : mono.hkl"), spg.end());
    EXPECT_NE(std::find(spg.begin(), spg.end(), "                Crystal System      : Monoclinic  "), spg.end());
    EXPECT_EQ(std::find(spg.begin(), spg.end(), "                Maximum angle       :  40.0000"), spg.end());
    EXPECT_NE(std::find(spg.begin(), spg.end(), " => Title of the hkl file: Test data"), spg.end());
    ASSERT_FALSE(cap.info.empty());
    EXPECT_EQ(cap.info[0], "");
    EXPECT_NE(std::find(cap.info.begin(), cap.info.end(), " => Title of the hkl file: Test data"), cap.info.end());
    EXPECT_EQ(Report_Symbol(363), "C m c a     ");
    const std::string total = " => LIST OF POSSIBLE SPACE GROUPS, a total of  " +
                              std::to_string(std::count_if(spg.begin(), spg.end(), [](const std::string& l) {
                                  return l.size() > 60 && l.rfind("       ", 0) == 0 && std::isdigit(static_cast<unsigned char>(l[9]));
                              })) +
                              " groups are possible";
    EXPECT_NE(std::find(spg.begin(), spg.end(), total), spg.end());
}

TEST(Absencer_Files, ReflectionLayoutsAndCifItems) {
    Captured cap;
    {
        // SHELX: the closing 0 0 0 line is an ordinary reflection, never good
        std::istringstream in("   1   0   0  100.00    1.00\n   0   0   0    0.00    0.00\n");
        Run_Settings s;
        Read_Reflections r;
        ASSERT_TRUE(Read_Reflection_File(in, s, r, cap.sink()));
        ASSERT_EQ(r.List.size(), 2u);
        Decide_Good_Reflections(r, s);
        EXPECT_EQ(r.List[1].Good, 0);
        EXPECT_FLOAT_EQ(r.List[0].Intensity, 100.0f);
    }
    {
        // A line that does not read, a number that is not finite or a last line cut short stop the reading
        // with the file, line and text; a byte-order mark, tabs and CR line ends read as the plain file.
        const std::string good = "  -7  -2   2  183.56   15.79\n   0   1   1 1028.49   33.69\n   6   4   1  812.76   31.02\n";
        struct Case { int format; std::string text; const char* error; std::size_t count; };
        const Case cases[] = {
            {0, good, nullptr, 3},
            {0, "\xEF\xBB\xBF" + good, nullptr, 3},
            {0, "  -7\t-2\t2\t183.56\t15.79\r   0\t1\t1\t1028.49\t33.69\r   6   4   1  812.76   31.02", nullptr, 3},
            {0, good + "   0   0   0    0.00    0.00\nEND of data\n", nullptr, 4},  // nothing read after 0 0 0
            {0, "  -7  -2   2  183.56   15.79\n   0   1   1 1028.4x   33.69\n   6   4   1  812.76   31.02\n",
             "Error in the reflection file x.hkl, line 2: columns 13-20: \"1028.4x\" is not a number: \"0   1   1 1028.4x   33.69\"", 0},
            {0, "  -7  -2   2  183.56   15.79\n   0   1   1     NaN   33.69\n",
             "Error in the reflection file x.hkl, line 2: a number is not finite", 0},
            // "1e39" in the F8.2 column reads as 1e37 (the implied point): no intensity, never the maximum
            {0, "  -7  -2   2  183.56   15.79\n   0   1   1    1e39   33.69\n",
             "Error in the reflection file x.hkl, line 2: a number is not finite or not below 1.0E7", 0},
            {0, "  -7  -2   2  183.56   15.79\n   0   1   1 1028.4", "Error in the reflection file x.hkl, line 2: the file ends inside this line", 0},
            // the reflection lists' one value rule, in fixed columns as in free lines
            {0, "  -7  -2   2  183.56   15.79\n   0   1   1 1028.49   -0.80\n",
             "Error in the reflection file x.hkl, line 2: Negative sigma", 0},
            {2, "loop_\n_refln_index_h\n_refln_F_squared_sigma\n   1    0    0   100.00     1.00\n   0    1    1    50.00    -2.00\n",
             "Error in the reflection file x.hkl: Negative sigma", 0},
            {1, "1 0 0 100 1\n0 1 0 50 -2\n", "Error in the reflection file x.hkl, line 2: Negative sigma", 0},
            // SHELX's batch number and direction cosines after the five fields read as the plain file
            {0, "  -7  -2   2  183.56   15.79   1 0.12345-0.54321\n   0   1   1 1028.49   33.69   2\n", nullptr, 2},
            // "1" typed as 1e39 moves the columns after it: "   1", "e39   28" and ".49   33" read as 1, 0 and 0.4933
            {0, "  -7  -2   2  183.56   15.79\n   0   1   1e39   28.49   33.69\n",
             "Error in the reflection file x.hkl, line 2: columns 13-20: \"e39   28\" is not a number: \"0   1   1e39", 0},
            {0, "  -7  -2   2  183.56   15.79\n   0   1   1 1028.49   33.69" + std::string(52, ' ') + "7\n",
             "Error in the reflection file x.hkl, line 2: text after column 80, where the layout ends: \"7\"", 0},
            {2, "loop_\n_refln_index_h\n_refln_F_squared_sigma\n   1    0    0   100.00     1.00\n   0    1    1e39     5.00     2.00\n",
             "Error in the reflection file x.hkl: columns 15-23: \"e39     5\" is not a number", 0},
            {1, "1 0 0 100 1\n0 1 0 50 2\n", nullptr, 2},
            {1, "1 0 0 100 1\n0 1 0 5x0 2\n", "Error in the reflection file x.hkl, line 2: \"5x0\" is not a number", 0},
            {1, "1 0 0 100 1\n0 1 0 inf 2\n", "Error in the reflection file x.hkl, line 2: \"inf\" is not a number", 0},
            {1, "1 0 0 100 1\n0 1 0", "Error in the reflection file x.hkl, line 2: the line holds 3 of the 5 numbers", 0},
        };
        for (const Case& c : cases) {
            std::istringstream in(c.text);
            Run_Settings s;
            s.Format = c.format;
            s.Reflection_File = "x.hkl";
            Read_Reflections r;
            Captured k;
            EXPECT_EQ(Read_Reflection_File(in, s, r, k.sink()), c.error == nullptr) << c.text;
            if (c.error) {
                ASSERT_EQ(k.errors.size(), 1u) << c.text;
                EXPECT_NE(k.errors[0].find(c.error), std::string::npos) << k.errors[0];
            } else {
                EXPECT_EQ(r.List.size(), c.count) << c.text;
                if (c.format == 0) EXPECT_FLOAT_EQ(r.List[1].Intensity, 1028.49f) << c.text;
            }
        }
    }
    {
        // SHELX reals without a point take two implied decimals
        std::istringstream in("   1   2   3   12345     150\n");
        Run_Settings s;
        Read_Reflections r;
        ASSERT_TRUE(Read_Reflection_File(in, s, r, cap.sink()));
        ASSERT_EQ(r.List.size(), 1u);
        EXPECT_FLOAT_EQ(r.List[0].Intensity, 123.45f);
        EXPECT_FLOAT_EQ(r.List[0].Sigma, 1.5f);
    }
    {
        // CIF without the loop: no reflection
        std::stringstream in("data_x\n_cell_length_a 4\n   1    0    0   100.00     1.00\n");
        Run_Settings s;
        s.Format = 2;
        Read_Reflections r;
        ASSERT_TRUE(Read_Reflection_File(in, s, r, cap.sink()));
        EXPECT_TRUE(r.List.empty());
    }
    {
        // Nonius: every second line skipped, five implied decimals
        std::stringstream in("data_x\nloop_\n_refln_index_h\n_refln_F_squared_sigma\n_refln_nonius_diffracted_cos_cstar\n"
                             "   1    0    0 10000000   100000\n  0.1 0.2 0.3\n   0    1    0   500000   100000\n  0.4\n"
                             "   0    0    0        0        0\n");
        Run_Settings s;
        s.Format = 2;
        Read_Reflections r;
        ASSERT_TRUE(Read_Reflection_File(in, s, r, cap.sink()));
        ASSERT_EQ(r.List.size(), 2u);
        EXPECT_FLOAT_EQ(r.List[0].Intensity, 100.0f);
        EXPECT_EQ(r.List[1].k, 1);
    }
    {
        std::stringstream q("data_x\n_diffrn_radiation_wavelength '0.71073'\n_symmetry_cell_setting monoclinic\n");
        EXPECT_EQ(Read_Cif_Item(q, "wave"), "0.71073");
        EXPECT_EQ(Read_Cif_Item(q, "Symmetry"), "monoclinic");
        std::stringstream unknown("_diffrn_radiation_wavelength ?\n");
        EXPECT_EQ(Read_Cif_Item(unknown, "wave"), "");
        // a looped wavelength: the item without a value, the id item, then the values
        std::stringstream looped("loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_wavelength_id\n1.5406 a\n");
        EXPECT_EQ(Read_Cif_Item(looped, "wave"), "1.5406");
    }
}

// The free layouts read one reflection a line: a line without its sigma no longer takes the next
// line's h for it, and every word reads whole or the line is refused with the file and line.
TEST(Absencer_Files, FreeFormatLinesReadWholeOrAreRefused) {
    {
        // numpy.loadtxt(free_lines.hkl, dtype=float32) of this text (blank line skipped), row by row
        const std::string text = "  1  0  0   1234.5     12.25\n -2  1  3   1.5e2      0.75\n\n"
                                 "  0  0  4   +3.125     1.0E-1\n  3 -1 -2  -0.25       0.5\n"
                                 " 10  2  1   98765.4321 321.0625\n";
        const Reflection numpy[] = {{1, 0, 0, 1234.5f, 12.25f},     {-2, 1, 3, 150.0f, 0.75f}, {0, 0, 4, 3.125f, 0.100000001f},
                                    {3, -1, -2, -0.25f, 0.5f}, {10, 2, 1, 98765.4297f, 321.0625f}};
        std::istringstream in(text);
        Run_Settings s = free_format("free_lines.hkl");
        Read_Reflections r;
        Captured cap;
        ASSERT_TRUE(Read_Reflection_File(in, s, r, cap.sink())) << (cap.errors.empty() ? "" : cap.errors[0]);
        ASSERT_EQ(r.List.size(), std::size(numpy));
        for (std::size_t i = 0; i < r.List.size(); ++i) {
            EXPECT_EQ(r.List[i].h, numpy[i].h) << i;
            EXPECT_EQ(r.List[i].k, numpy[i].k) << i;
            EXPECT_EQ(r.List[i].l, numpy[i].l) << i;
            EXPECT_EQ(r.List[i].Intensity, numpy[i].Intensity) << i;
            EXPECT_EQ(r.List[i].Sigma, numpy[i].Sigma) << i;
        }
        EXPECT_EQ(r.Max_Intensity, 98765.4297f);
    }
    const std::string head = "1 0 0 100 1\n";
    const std::string powder_head = "Pattern  Lambda: 1.5406\n6  SPGr: P 1\n1 0 0 1 100 1 10 0.1\n2 0 0 1 90 1 20 0.1\n"
                                    "3 0 0 1 80 1 30 0.1\n4 0 0 1 70 1 40 0.1\n";
    struct Case { bool powder; std::string text; const char* error; };
    const Case cases[] = {
        // the sigma missing: read across lines it was the next line's h (0), and 0 1 1 lost its h
        {false, head + "0 1 0 50\n0 1 1 20 2\n", "line 2: the line holds 4 of the 5 numbers h k l I sigma: \"0 1 0 50\""},
        {false, head + "0 1 0 50 O.3\n", "line 2: \"O.3\" is not a number (field 5 of h k l I sigma)"},
        {false, head + "0 1 0 5O 3\n", "line 2: \"5O\" is not a number (field 4 of h k l I sigma)"},
        {false, head + "0 1 0 1e39 3\n", "line 2: \"1e39\" is beyond single precision (field 4"},
        {false, head + "0 1 0 50 NaN\n", "line 2: \"NaN\" is not a number (field 5"},
        {false, head + "0 1 0 50 -Infinity\n", "line 2: \"-Infinity\" is not a number"},
        {false, head + "0 1.5 0 50 3\n", "line 2: \"1.5\" is not a whole number (field 2 of h k l I sigma)"},
        {false, head + "0 1 0 50 3 weak\n", "line 2: \"weak\" is not a number (after the reflection's numbers)"},
        {false, head + "0 1 0 50 -3\n", "line 2: Negative sigma"},
        {false, head + "\n0 1 0 2e7 3\n", "line 3: a number is not finite or not below 1.0E7"},
        {true, powder_head + "5 0 0 1 60 1 50\n6 0 0 1 50 1 55 0.1\n", "line 7: the line holds 7 of the 8 numbers"},
        {true, powder_head + "5 0 0 1 60 1 5O 0.1\n6 0 0 1 50 1 55 0.1\n", "line 7: \"5O\" is not a number (field 7"},
        {true, powder_head + "5 0 0 1 1e39 1 50 0.1\n6 0 0 1 50 1 55 0.1\n", "line 7: \"1e39\" is beyond single precision"},
        {true, powder_head + "5 0 0 1 60 NaN 50 0.1\n6 0 0 1 50 1 55 0.1\n", "line 7: \"NaN\" is not a number"},
        {true, powder_head + "5 0 0 1 60 1 50 0.1\n", "line 7: the file ends after 5 of its 6 reflections"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        Run_Settings s = free_format("x.hkl");
        s.Powder = c.powder;
        s.Max_Angle = 90.0f;
        Read_Reflections r;
        Captured k;
        EXPECT_FALSE(Read_Reflection_File(in, s, r, k.sink())) << c.text;
        ASSERT_EQ(k.errors.size(), 1u) << c.text;
        EXPECT_NE(k.errors[0].find(std::string("Error in the reflection file x.hkl, ") + c.error), std::string::npos)
            << k.errors[0];
    }
    // a run from its keywords: the monoclinic list with the sigma of line 10 lost is refused, naming the
    // line, and no report is written (read across lines, 0 1 1's h became that sigma and the run went on)
    {
        In_Folder f("absencer_lost_sigma");
        std::string text = monoclinic();
        std::size_t at = 0;
        for (int i = 0; i < 9; ++i) at = text.find('\n', at) + 1;
        const std::size_t end = text.find('\n', at);
        text.replace(text.rfind(' ', end), end - text.rfind(' ', end), "");
        std::ofstream("mono.hkl") << text;
        Run_Settings run = free_format("mono.hkl");
        Captured said;
        EXPECT_EQ(Select_Space_Groups(run, said.sink()), Run_End::Refused);
        ASSERT_EQ(said.errors.size(), 1u);
        EXPECT_NE(said.errors[0].find("Error in the reflection file mono.hkl, line 10: the line holds 4 of the 5 numbers"),
                  std::string::npos)
            << said.errors[0];
        EXPECT_FALSE(fs::exists("job.spg"));
    }
    // the same powder lines whole read all six
    std::istringstream whole(powder_head + "5 0 0 1 60 1 50 0.1\n6 0 0 1 50 1 55 0.1\n");
    Run_Settings s = free_format("x.hkl");
    s.Powder = true;
    s.Max_Angle = 90.0f;
    Read_Reflections r;
    Captured k;
    ASSERT_TRUE(Read_Reflection_File(whole, s, r, k.sink()));
    EXPECT_EQ(r.List.size(), 6u);
    EXPECT_EQ(r.List[5].Fwhm, 0.1f);
}

TEST(Absencer_Files, KeywordFile) {
    In_Folder f("absencer_keywords");
    Captured cap;
    std::ofstream("job.tsl") << "titl Quartz data\nsyst o\ncent n\nthre 5.5\nnsig 2\nhkl_ 1\nfile /data/x/q.hkl\n"
                                "CELL 4.9 4.9 5.4 90 90 120\nWAVE 0.71\n";
    Run_Settings s;
    Read_Keyword_File("job.tsl", s, cap.sink());
    EXPECT_EQ(s.Error, 0);
    EXPECT_EQ(s.Title, "Quartz data");
    EXPECT_EQ(s.System, 'O');
    EXPECT_EQ(s.Centred_Option, 'N');
    EXPECT_FALSE(s.Centred);
    EXPECT_FLOAT_EQ(s.Threshold, 5.5f);
    EXPECT_FLOAT_EQ(s.Nsig, 2.0f);
    EXPECT_EQ(s.Format, 1);
    EXPECT_EQ(s.Reflection_File, "q.hkl");
    EXPECT_FLOAT_EQ(s.Cell_Angles[2], 120.0f);
    EXPECT_FLOAT_EQ(s.Wavelength, 0.71f);
    EXPECT_FLOAT_EQ(s.Max_Angle, 40.0f);

    // A byte-order mark, tabs and CR line ends read as the plain file; a value that does not read or is not
    // finite stops with the file, line and text.
    struct Plain { const char* text; };
    for (const Plain& p : {Plain{"\xEF\xBB\xBFSYST\tO\nTHRE\t5.5\n"}, Plain{"SYST O\rTHRE 5.5\r"},
                           Plain{"\xEF\xBB\xBFSYST O\r\nTHRE 5.5\r\n"}}) {
        std::ofstream("plain.tsl", std::ios::binary) << p.text;
        Run_Settings b;
        Captured k;
        Read_Keyword_File("plain.tsl", b, k.sink());
        EXPECT_EQ(b.Error, 0) << p.text;
        EXPECT_EQ(b.System, 'O') << p.text;
        EXPECT_FLOAT_EQ(b.Threshold, 5.5f) << p.text;
    }
    struct Refused { const char* text; const char* error; };
    for (const Refused& c : {Refused{"SYST M\nANGM abc\n", "line 2: the value does not read as a number: \"ANGM abc\""},
                             Refused{"SYST M\nTHRE NaN\n", "line 2: the value is not a finite number: \"THRE NaN\""},
                             Refused{"THRE 1e39\nSYST M\n", "line 1: the value is not a finite number"},
                             Refused{"SYST M\nTHRE 150\n", "line 2: the threshold is a percentage of the maximum intensity"},
                             Refused{"SYST M\nTHRE -1\n", "line 2: the threshold is a percentage of the maximum intensity"},
                             Refused{"SYST M\nTHRE 5.2.0\n", "line 2: the value does not read as a number"},
                             Refused{"SYST M\nNSIG 3.0x\n", "line 2: the value does not read as a number"},
                             Refused{"SYST M\nCELL 5 5 5 90 90\n", "line 2: six numbers expected"},
                             Refused{"SYST M\nHKL_ one\n", "line 2: the format does not read as a whole number"}}) {
        std::ofstream("refused.tsl") << c.text;
        Run_Settings b;
        Captured k;
        Read_Keyword_File("refused.tsl", b, k.sink());
        EXPECT_EQ(b.Error, 1) << c.text;
        ASSERT_EQ(k.errors.size(), 1u) << c.text;
        EXPECT_NE(k.errors[0].find("Error in the keyword file refused.tsl, " + std::string(c.error)), std::string::npos)
            << k.errors[0];
    }

    // The keyword is the first four letters, whatever follows ("TITLE", "LAMBDA", "Wavelength"); another
    // program's line passes; one of absencer's own keywords mistyped in its four letters is refused by name.
    struct Word { const char* text; const char* refused; };
    for (const Word& w : {Word{"TITLE Quartz\nSYST O\nLAMBDA 0.71\n", nullptr}, Word{"Wavelength 0.71\nsystem o\n", nullptr}, Word{"SYST O\nLAMB0.71\n", nullptr},
                          Word{"SPGR P 31 2 1\nATOM Si1 Si 0.47 0 0\nDISTANCE\nPOWFILE x.dat\nSYST O\nLAMB 0.71\n", nullptr},
                          Word{"SYST O\nLAMD 0.71\n", "line 2: Unknown keyword \"LAMD\" (LAMB mistyped?): \"LAMD 0.71\""},
                          Word{"SYTS O\nLAMB 0.71\n", "line 1: Unknown keyword \"SYTS\" (SYST mistyped?)"},
                          Word{"SYST O\nTRHE 5\n", "line 2: Unknown keyword \"TRHE\" (THRE mistyped?)"},
                          Word{"SYST O\nCEL 5 5 5 90 90 90\n", "line 2: Unknown keyword \"CEL\" (CELL mistyped?)"},
                          Word{"SYST O\nNSGI 3\n", "line 2: Unknown keyword \"NSGI\" (NSIG mistyped?)"}}) {
        std::ofstream("words.tsl") << w.text;
        Run_Settings b;
        Captured k;
        Read_Keyword_File("words.tsl", b, k.sink());
        if (!w.refused) {
            EXPECT_EQ(b.Error, 0) << w.text;
            EXPECT_EQ(b.System, 'O') << w.text;
            EXPECT_FLOAT_EQ(b.Wavelength, 0.71f) << w.text;
            continue;
        }
        EXPECT_EQ(b.Error, 1) << w.text;
        ASSERT_EQ(k.errors.size(), 1u) << w.text;
        EXPECT_NE(k.errors[0].find("Error in the keyword file words.tsl, " + std::string(w.refused)), std::string::npos)
            << k.errors[0];
    }

    struct Case { const char* text; const char* stop; };
    for (const Case& c : {Case{"TITL x\n", nullptr}, Case{"SYST q\n", "Illegal crystal system: Q"},
                          Case{"CENT y\nSYST  \n", "Crystallographic system was undefined!"}}) {
        std::ofstream("bad.tsl") << c.text;
        Run_Settings b;
        b.System = ' ';
        Captured k;
        Read_Keyword_File("bad.tsl", b, k.sink());
        if (!c.stop) {
            EXPECT_EQ(b.Error, 1);
            continue;
        }
        EXPECT_EQ(b.Error, 1) << c.text;
        ASSERT_EQ(k.stops.size(), 1u) << c.text;
        EXPECT_EQ(k.stops[0], c.stop);
    }
    Run_Settings m;
    Read_Keyword_File("missing.tsl", m, cap.sink());
    EXPECT_EQ(m.Error, 1);
    EXPECT_EQ(cap.errors.back(), "Error opening the file: missing.tsl");
    // CENT with a blank value gives Y
    std::ofstream("c.tsl") << "SYST M\nCENT\n";
    Run_Settings c;
    c.Centred_Option = ' ';
    Read_Keyword_File("c.tsl", c, cap.sink());
    EXPECT_EQ(c.Centred_Option, 'Y');
    EXPECT_TRUE(c.Centred);
}

} // namespace

namespace {

// Single-crystal data of five groups generated by cctbx (absencer_cctbx_peer.py), in the three layouts:
// the candidates are the first setting of each group number that cctbx finds compatible with every
// strong good reflection, with cctbx's absence counts, ranked by absences with the true group on top.
TEST(Absencer_Peer, CandidatesEqualCctbx) {
    if (!fs::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    TSML_Group_Tables::Init_Settings_Table();
    struct Case { const char* hall; char system; int number; };
    for (const Case& c : {Case{"-P 2ybc", 'M', 14}, Case{"P 2ac 2ab", 'O', 19}, Case{"-P 2ac 2n", 'O', 62},
                          Case{"-I 4bd 2", 'T', 141}, Case{"-F 4vw 2vw 3", 'C', 227}}) {
        In_Folder f(std::string("absencer_peer_") + std::to_string(c.number));
        const Crystal_System* sys = Find_Crystal_System(c.system);
        {
            std::ofstream set("settings.txt");
            for (int e = sys->First; e <= sys->Last; ++e)
                set << e << ' ' << TSML_Group_Tables::setting_row(e).hall_symbol << '\n';
        }
        const int rc = Test_Support::Run_Program({"/usr/bin/python3", std::string(ABSENCER_TEST_DATA) + "/../absencer_cctbx_peer.py",
                                                  c.hall, "settings.txt", "."});
        if (rc != 0) {
            TESSERA_PEER_SKIP() << "python3-cctbx did not run";
        }
        // the expected candidates: first compatible setting per group number, in table order
        std::map<int, int> expected;  // entry -> absences
        std::set<int> numbers;
        {
            std::ifstream in("expected.txt");
            int entry, ok, count;
            while (in >> entry >> ok >> count) {
                const int n = TSML_Group_Tables::setting_row(entry).number;
                if (ok && numbers.insert(n).second) expected[entry] = count;
            }
        }
        for (int layout : {1, 0, 2}) {
            Run_Settings s;
            s.Reflection_File = layout == 1 ? "data.free" : layout == 0 ? "data.hkl" : "data.cif";
            s.Format = layout;
            s.Cif = layout == 2;
            s.System = c.system;
            Read_Reflections r;
            Captured cap;
            std::ifstream in(s.Reflection_File);
            ASSERT_TRUE(Read_Reflection_File(in, s, r, cap.sink()));
            ASSERT_GT(r.List.size(), 50u) << c.hall;
            Decide_Good_Reflections(r, s);
            auto cand = Test_Settings(s, r, r.Max_Intensity * 0.01f * s.Threshold);
            std::map<int, int> got;
            for (const auto& g : cand) got[g.Entry] = g.Absences;
            if (layout == 0) EXPECT_EQ(got, expected) << c.hall;  // the peer judged the SHELX values
            std::set<int> got_numbers;
            for (const auto& g : cand) got_numbers.insert(number_of(g));
            EXPECT_EQ(got_numbers, numbers) << c.hall << " layout " << layout;
            const auto order = Rank_Candidates(s, cand);
            ASSERT_FALSE(order.empty());
            const int top = cand[std::size_t(order[0])].Absences;
            for (std::size_t i = 1; i < order.size(); ++i)
                EXPECT_LE(cand[std::size_t(order[i])].Absences, cand[std::size_t(order[i - 1])].Absences);
            const auto truth = std::find_if(cand.begin(), cand.end(), [&](const Candidate_Group& g) { return number_of(g) == c.number; });
            ASSERT_NE(truth, cand.end()) << c.hall;
            EXPECT_EQ(truth->Absences, top) << c.hall << ": the true group explains the most absences";
        }
    }
}

} // namespace

namespace {

// Powder merit: the distinct positions of every candidate of a tetragonal pattern equal cctbx's count.
TEST(Absencer_Peer, PowderPositionsEqualCctbx) {
    if (!fs::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    TSML_Group_Tables::Init_Settings_Table();
    In_Folder f("absencer_positions");
    // peaks of a primitive tetragonal cell, well apart
    std::ostringstream o;
    o << "Pattern tetragonal  Lambda: 1.5406\n12\n";
    const int hkl[][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}, {2, 0, 0},
                          {0, 0, 2}, {2, 1, 0}, {2, 1, 1}, {1, 1, 2}, {2, 2, 0}, {3, 0, 0}};
    for (const auto& h : hkl) {
        const double q = (h[0] * h[0] + h[1] * h[1]) / (6.0 * 6.0) + h[2] * h[2] / (8.5 * 8.5);
        const double tt = 2.0 * std::asin(1.5406 * std::sqrt(q) / 2.0) * 180.0 / 3.14159265358979;
        o << h[0] << ' ' << h[1] << ' ' << h[2] << " 1 " << 100 + h[0] << " 1 " << tt << " 0.05\n";
    }
    std::ofstream("tet.hkl") << o.str();
    Run_Settings s;
    s.Reflection_File = "tet.hkl";
    s.Powder = true;
    s.System = 'T';
    s.Wavelength = 1.5406f;
    s.Max_Angle = 60.0f;
    s.Cell_Lengths[0] = s.Cell_Lengths[1] = 6.0f;
    s.Cell_Lengths[2] = 8.5f;
    s.Cell_Angles[0] = s.Cell_Angles[1] = s.Cell_Angles[2] = 90.0f;
    Read_Reflections r;
    Captured cap;
    std::ifstream in("tet.hkl");
    ASSERT_TRUE(Read_Reflection_File(in, s, r, cap.sink()));
    Decide_Good_Reflections(r, s);
    auto cand = Test_Settings(s, r, r.Max_Intensity * 0.03f);
    ASSERT_GT(cand.size(), 5u);
    const auto order = Rank_Candidates(s, cand);
    {
        std::ofstream list("halls.txt");
        for (const auto& c : cand) list << TSML_Group_Tables::setting_row(c.Entry).hall_symbol << '\n';
    }
    const float smax = std::sin(30.0 * 3.14159265358979 / 180.0) / 1.5406;
    ASSERT_EQ(Test_Support::Run_Program({"/usr/bin/python3", std::string(ABSENCER_TEST_DATA) + "/../absencer_positions_peer.py",
                                         "6 6 8.5 90 90 90", std::to_string(smax), "halls.txt", "counts.txt"}),
              0);
    std::ifstream counts("counts.txt");
    int best = 0;
    for (const auto& c : cand) {
        int n = 0;
        counts >> n;
        EXPECT_EQ(c.Positions, n) << TSML_Group_Tables::setting_row(c.Entry).hall_symbol;
        best = std::max(best, n);
    }
    // the merit: the largest count over the candidate's own; the list starts with the highest merit
    EXPECT_FLOAT_EQ(cand[std::size_t(order.back())].Merit, 1.0f);
    EXPECT_GE(cand[std::size_t(order.front())].Merit, cand[std::size_t(order.back())].Merit);
}

} // namespace

namespace {

// The whole report of one single-crystal and one powder run, as checked line by line against the
// report's layout (golden_mono.spg, golden_cubic.spg); the Info Window gets the same summary lines.
TEST(Absencer_Report, GoldenFiles) {
    const bool update = std::getenv("TESSERA_UPDATE_GOLDEN") != nullptr;
    struct Case { const char* golden; bool powder; };
    for (const Case& c : {Case{"golden_mono.spg", false}, Case{"golden_cubic.spg", true}}) {
        In_Folder f(std::string("absencer_golden_") + (c.powder ? "p" : "s"));
        Run_Settings s;
        s.Job_Code = "job";
        if (c.powder) {
            fs::copy_file(std::string(ABSENCER_TEST_DATA) + "/cubic.hkl", "cubic.hkl");
            s.Reflection_File = "cubic.hkl";
            s.Powder = true;
            s.System = 'C';
            s.Wavelength = 1.5406f;
            for (int i = 0; i < 3; ++i) s.Cell_Lengths[i] = 5.0f, s.Cell_Angles[i] = 90.0f;
            s.Max_Angle = 60.0f;
        } else {
            fs::copy_file(std::string(ABSENCER_TEST_DATA) + "/mono.hkl", "mono.hkl");
            s.Reflection_File = "mono.hkl";
            s.Format = 1;
            s.Title = "Monoclinic test data";
        }
        Captured cap;
        ASSERT_EQ(Select_Space_Groups(s, cap.sink()), Run_End::Done) << c.golden;
        const std::string golden = std::string(ABSENCER_TEST_DATA) + "/" + c.golden;
        if (update) fs::copy_file("job.spg", golden, fs::copy_options::overwrite_existing);
        EXPECT_EQ(Test_Support::File_Text("job.spg"), Test_Support::File_Text(golden)) << c.golden;
        // every summary and table line of the file is also an Info Window line
        const auto lines = lines_of("job.spg");
        const auto from = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind(" => Number of good reflections", 0) == 0;
        });
        ASSERT_NE(from, lines.end());
        for (auto it = from; it != lines.end(); ++it) {
            if (it->empty()) continue;
            std::string t = *it;
            t.erase(t.find_last_not_of(' ') + 1);
            EXPECT_NE(std::find(cap.info.begin(), cap.info.end(), t), cap.info.end()) << *it;
        }
    }
}

} // namespace

namespace {

// Every row of the settings table, built as a run builds it, declares the absences cctbx finds for its
// Hall symbol (absencer_hall_absences_peer.py: count and hash of the absent h k l, -6 to 6). The two
// 16-character symbols, P 32 2c (0 0 -1) and P 64 2c (0 0 -1), lost their absences to a cut symbol.
TEST(Absencer_Groups, AbsencesOfEverySettingEqualCctbx) {
    TSML_Group_Tables::Init_Settings_Table();
    std::ifstream in(std::string(ABSENCER_TEST_DATA) + "/hall_absences.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    std::getline(in, line);
    int rows = 0;
    std::set<int> numbers;
    for (int entry, number, count; in >> entry >> number >> count >> line;) {
        TSML_Symmetry::SpaceGroup_Type g;
        Build_Setting_Group(entry, g);
        ASSERT_EQ(g.Number, number) << entry;
        std::uint64_t hash = 1469598103934665603ull;
        int absent = 0, index = 0;
        for (int h = -6; h <= 6; ++h)
            for (int k = -6; k <= 6; ++k)
                for (int l = -6; l <= 6; ++l) {
                    if (h == 0 && k == 0 && l == 0) continue;
                    if (TSML_Hkl_Tools::Refl_Is_Absent({h, k, l}, g)) {
                        ++absent;
                        for (unsigned b : {unsigned(index) & 0xFFu, unsigned(index) >> 8})
                            hash = (hash ^ b) * 1099511628211ull;
                    }
                    ++index;
                }
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        EXPECT_EQ(absent, count) << "row " << entry << " " << TSML_Group_Tables::setting_row(entry).hall_symbol;
        EXPECT_EQ(std::string(hex), line) << "row " << entry << " " << TSML_Group_Tables::setting_row(entry).hall_symbol;
        numbers.insert(number);
        ++rows;
    }
    EXPECT_EQ(rows, TSML_Group_Tables::Num_Settings);
    EXPECT_EQ(numbers.size(), 230u);
}

// P 64 2 2 data (made with cctbx: absent reflections at zero plus noise) name 181 among the first, with the
// 8 absences cctbx counts; P 63/m m c data reject it, their 0 0 4 being strong.
TEST(Absencer_Groups, HexagonalScrewGroupsRankedFromTheirData) {
    TSML_Group_Tables::Init_Settings_Table();
    struct Case { const char* file; bool keeps_181; };
    for (const Case& c : {Case{"p6422.hkl", true}, Case{"p63mmc.hkl", false}}) {
        In_Folder f(std::string("absencer_hex_") + c.file);
        fs::copy_file(std::string(ABSENCER_TEST_DATA) + "/" + c.file, c.file);
        Run_Settings s;
        s.Reflection_File = c.file;
        s.Job_Code = "hex";
        s.System = 'H';
        s.Threshold = 1.0f;
        s.Format = 1;
        Captured cap;
        ASSERT_EQ(Select_Space_Groups(s, cap.sink()), Run_End::Done) << c.file;
        int top = -1, a181 = -1;
        for (const auto& l : lines_of("hex.spg")) {
            if (l.size() < 70 || l.find_first_not_of(' ') >= 10 || !std::isdigit(static_cast<unsigned char>(l[9]))) continue;
            const int absences = std::stoi(l.substr(l.size() - 7));
            if (top < 0) top = absences;
            if (std::stoi(l.substr(0, 10)) == 181) {
                a181 = absences;
                EXPECT_NE(l.find("P 64 2c (0 0 -1)"), std::string::npos) << l;
            }
        }
        if (c.keeps_181) {
            EXPECT_EQ(a181, 8) << c.file;
            EXPECT_EQ(a181, top) << c.file;
        } else {
            EXPECT_EQ(a181, -1) << c.file;
        }
    }
}

} // namespace
