// Jobs whose inputs or outputs crvk cannot take whole, run as a user runs them: a damaged Laue reflection
// file, a named pipe in a data file's or an output's place, a SinTheta/L limit with a slipped point. Each
// stops with exit 1 and the reason on the screen, before it waits or drops data; and an X, Y, sigma
// scan that lost its sigma column on part of its lines, or written as triplets, weighs as the whole
// X, Y, sigma file does.
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crvk_job.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::File_Text;
using Test_Support::Text_Lines;

const std::string Job_Data = std::string(TESSERA_TEST_DATA) + "/";

bool refused_screen_has(const crvk_job::Job& j, const std::string& text) {
    for (const auto& l : j.screen)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::string refused_screen(const crvk_job::Job& j) {
    std::string s;
    for (const auto& l : j.screen) s += l + "\n";
    return s;
}

// The Laue job's reflection file with line 740 damaged: every damage stops the run naming the file and
// the line, where it used to end the list at 738 of 1478 reflections with exit 0.
TEST(Refused_Inputs_Job, Damaged_Laue_Reflection_File_Stops_On_Its_Line) {
    const auto lines = Text_Lines(File_Text(Job_Data + "laue/laue_pbso4.hkl"));
    ASSERT_EQ(lines.size(), 1479u);
    struct Case {
        const char* what;
        std::string line; // in place of line 740
        std::string said;
    };
    const std::string l740 = lines[739];
    const Case cases[] = {
        {"a blank line before it", "\n" + l740, "Blank line among the reflections in laue_pbso4.hkl, line 740"},
        {"a text line", "frame 12 lost", "the line holds 3 of the 12 numbers h k l I sigma x3 d x5 phi lambda x8 x9 in laue_pbso4.hkl, line 740"},
        {"a cut line", l740.substr(0, 30), "the line holds 4 of the 12 numbers h k l I sigma x3 d x5 phi lambda x8 x9 in laue_pbso4.hkl, line 740"},
        {"a NaN intensity", "   0   3  -3            NaN      87.1271 0.0   1.421671 0.0   26.467   0.829989 0.0 0.0",
         "\"NaN\" is not a number (field 4 of h k l I sigma x3 d x5 phi lambda x8 x9) in laue_pbso4.hkl, line 740"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Test_Support::Scratch_Dir dir("refine_laue_damaged_source");
        std::ofstream out(dir.file("damaged.hkl"), std::ios::binary);
        for (std::size_t i = 0; i < lines.size(); ++i) out << (i == 739 ? c.line : lines[i]) << "\n";
        out.close();
        crvk_job::Job j("laue_refused", "laue",
                        {{Job_Data + "laue/laue.pcr", "laue.pcr"}, {dir.file("damaged.hkl"), "laue_pbso4.hkl"}, {"", "laue.int"}},
                        Job_Data);
        EXPECT_EQ(j.status, 1);
        EXPECT_TRUE(refused_screen_has(j, c.said)) << refused_screen(j);
    }
    {
        // Every sigma 0: no weights to fit by.
        Test_Support::Scratch_Dir dir("refine_laue_sigma0_source");
        std::ofstream out(dir.file("zero.hkl"), std::ios::binary);
        out << lines[0] << "\n";
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::istringstream w(lines[i]);
            std::vector<std::string> f;
            for (std::string x; w >> x;) f.push_back(x);
            f[4] = "0.0";
            for (const auto& x : f) out << ' ' << x;
            out << "\n";
        }
        out.close();
        crvk_job::Job j("laue_sigma0", "laue",
                        {{Job_Data + "laue/laue.pcr", "laue.pcr"}, {dir.file("zero.hkl"), "laue_pbso4.hkl"}, {"", "laue.int"}},
                        Job_Data);
        EXPECT_EQ(j.status, 1);
        EXPECT_TRUE(refused_screen_has(j, "No sigma above zero in laue_pbso4.hkl")) << refused_screen(j);
    }
    {
        // SinTheta/L(max) 60 for 0.60: refused on its line, not a generation without end.
        std::string pcr = File_Text(Job_Data + "laue/laue.pcr");
        const std::string from = "          0.05000          0.60000";
        pcr.replace(pcr.find(from), from.size(), "          0.05000          60.0000");
        Test_Support::Scratch_Dir dir("refine_laue_stl_source");
        std::ofstream(dir.file("laue.pcr"), std::ios::binary) << pcr;
        crvk_job::Job j("laue_stl", "laue",
                        {{dir.file("laue.pcr"), "laue.pcr"}, {"laue/laue_pbso4.hkl", "laue_pbso4.hkl"}, {"", "laue.int"}},
                        Job_Data);
        EXPECT_EQ(j.status, 1);
        EXPECT_TRUE(refused_screen_has(j, "SinTheta/L(max) 60.0000 of pattern")) << refused_screen(j);
        EXPECT_TRUE(refused_screen_has(j, "above 1.25000 (1/Lambda_min): no reflection lies there")) << refused_screen(j);
    }
}

// A named pipe in place of an input or an output: refused by name before the run waits on it.
TEST(Refused_Inputs_Job, Named_Pipes_Are_Refused_Before_The_Run_Waits) {
    struct Case {
        const char* pipe;
        std::string said;
    };
    const Case cases[] = {
        {"laue_pbso4.hkl", "The file laue_pbso4.hkl is a named pipe, not a regular file"},
        {"laue.out", "The file laue.out is a named pipe, not a regular file: the files of a job must be regular files"},
        {"laue.sum", "The file laue.sum is a named pipe, not a regular file: the files of a job must be regular files"},
        {"laue.prf", "The file laue.prf is a named pipe, not a regular file: the files of a job must be regular files"},
        // The viewer file of a phase and the fixed-name resolution file are outputs too.
        {"laue1.prx", "The file laue1.prx is a named pipe, not a regular file: the files of a job must be regular files"},
        {"TOF_irf_file.irf",
         "The file TOF_irf_file.irf is a named pipe, not a regular file: the files of a job must be regular files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe);
        Test_Support::Scratch_Dir dir("refine_pipe_source");
        ASSERT_EQ(::mkfifo(dir.file(std::string(c.pipe) + ".fifo").c_str(), 0600), 0);
        std::vector<std::pair<std::string, std::string>> files = {{Job_Data + "laue/laue.pcr", "laue.pcr"}, {"", "laue.int"}};
        if (std::string(c.pipe) != "laue_pbso4.hkl") files.push_back({Job_Data + "laue/laue_pbso4.hkl", "laue_pbso4.hkl"});
        // The job folder gets the pipe by a rename of the one made beside it.
        crvk_job::Job j("pipe", "laue", files, Job_Data, [&](const std::string& folder) {
            fs::rename(dir.file(std::string(c.pipe) + ".fifo"), fs::path(folder) / c.pipe);
        });
        EXPECT_EQ(j.status, 1);
        EXPECT_TRUE(refused_screen_has(j, c.said)) << refused_screen(j);
    }
}

// A background curve file (Nba 1) that holds no line stops the run naming it (it said "End of file *.BAC"
// alone).
TEST(Refused_Inputs_Job, Empty_Background_File_Is_Named) {
    Test_Support::Scratch_Dir dir("refine_empty_bac_source");
    std::string pcr = File_Text(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/pbso4.pcr");
    pcr.replace(pcr.find("   0   7  -5   2"), 16, "   0   7   1   2");
    const auto from = pcr.find("!   Background coefficients"), to = pcr.find("!----", from);
    pcr.replace(from, to - from, "!  background curve\n   1.0   0.0   0.0   0.0\n   0.0   0.0   0.0   0.0\n");
    std::ofstream(dir.file("pbso4.pcr"), std::ios::binary) << pcr;
    const crvk_job::Job j("empty_bac", "pbso4",
                          {{dir.file("pbso4.pcr"), "pbso4.pcr"},
                           {std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/PBSO4.XRA", "PBSO4.XRA"},
                           {"", "pbso4.bac"}},
                          Job_Data);
    EXPECT_EQ(j.status, 1);
    EXPECT_TRUE(refused_screen_has(j, "End of file *.BAC: the background file pbso4.bac holds no line"))
        << refused_screen(j);
}

// A value of the magnetic group block that does not read is refused on its own line, not on the "Atom"
// line where the block's reading ended (the centring vector below is on line 53; the stop said 56).
TEST(Refused_Inputs_Job, Magnetic_Group_Block_Refusal_Names_Its_Line) {
    Test_Support::Scratch_Dir dir("refine_magnetic_block_source");
    std::string pcr = File_Text(std::string(TESSERA_SOURCE_DIR) + "/examples/magnetic/nucmag.pcr");
    const auto counts = pcr.find("   1   1   0   0", pcr.find("N_Clat"));
    ASSERT_NE(counts, std::string::npos);
    pcr.replace(counts, 16, "   1   1   1   0");
    pcr.replace(pcr.find("! Operators"), 11, "! Centring vectors\n  0.5 0.5 0.5x\n! Operators");
    std::ofstream(dir.file("nucmag.pcr"), std::ios::binary) << pcr;
    int vector_line = 0;
    for (const auto& l : Text_Lines(pcr)) {
        ++vector_line;
        if (l == "  0.5 0.5 0.5x") break;
    }
    const crvk_job::Job j("magnetic_block", "nucmag", {{dir.file("nucmag.pcr"), "nucmag.pcr"}, {"", "nucmag.dat"}},
                          Job_Data);
    EXPECT_EQ(j.status, 1);
    EXPECT_TRUE(refused_screen_has(j, "Error reading a centring vector:   0.5 0.5 0.5x")) << refused_screen(j);
    EXPECT_TRUE(refused_screen_has(j, "Please check your input file at line: " + std::to_string(vector_line)))
        << vector_line << "\n" << refused_screen(j);
}

// The PbSO4 round-robin scan as X, Y, sigma lines whose sigma is sqrt(counts), and the same scan with
// the sigma column missing from 100 degrees on: the lines without sigma take their counts as variance,
// so the two refine to the same values (within a hundredth of an su; the file's sigmas carry 3 decimals),
// and the run says how many points took it. (It gave chi2 161 against 3.86 with variance 1 there.)
TEST(Refused_Inputs_Job, Scan_With_Sigmas_On_Part_Of_Its_Lines_Refines_As_The_Whole) {
    const std::string scan = File_Text(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/pbso4.dat");
    Test_Support::Scratch_Dir dir("refine_xy_partial_source");
    std::ofstream out(dir.file("partial.dat"), std::ios::binary);
    int line = 0, without = 0;
    for (const auto& l : Text_Lines(scan)) {
        std::istringstream w(l);
        double x = 0, y = 0, s = 0;
        if (++line > 6 && (w >> x >> y >> s) && x >= 100.0) {
            char b[64];
            std::snprintf(b, sizeof b, "%10.3f %10.1f", x, y);
            out << b << "\n";
            ++without;
        } else {
            out << l << "\n";
        }
    }
    out.close();
    ASSERT_GT(without, 2000);
    // Five cycles from the example's start are enough: both runs make the same ones.
    std::string pcr = File_Text(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4_series/pbso4.pcr");
    const std::string ncy = "\n 40  0.10";
    pcr.replace(pcr.find(ncy), ncy.size(), "\n  5  0.10");
    std::ofstream(dir.file("job.pcr"), std::ios::binary) << pcr;
    auto run = [&](const std::string& data, const char* tag) {
        return crvk_job::Job(tag, "job", {{dir.file("job.pcr"), "job.pcr"}, {data, "pbso4.dat"}}, Job_Data);
    };
    const crvk_job::Job whole = run(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/pbso4.dat", "xy_whole");
    const crvk_job::Job part = run(dir.file("partial.dat"), "xy_part");
    ASSERT_EQ(whole.status, 0) << refused_screen(whole);
    ASSERT_EQ(part.status, 0) << refused_screen(part);
    EXPECT_TRUE(refused_screen_has(part, " => " + std::to_string(without) + " of the ")) << refused_screen(part);
    EXPECT_TRUE(refused_screen_has(part, " have no sigma: their variance is their count")) << refused_screen(part);
    const auto a = crvk_job::Refined(whole.out), b = crvk_job::Refined(part.out);
    ASSERT_GT(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, v] : a) {
        const auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        EXPECT_LE(std::fabs(it->second.first - v.first), 0.01 * v.second + 1e-7) << name;
        EXPECT_NEAR(it->second.second, v.second, 0.01 * v.second + 1e-9) << name;
    }
}

// The job and its X, Y, sigma scan saved with lone CR line ends (an old Mac editor), or the control file
// with CR LF: the same lines, so the same refinement, value for value, as the LF files. (The CR control
// file stopped at "End of file reached reading job.pcr after line 1", the CR scan at its heading.)
TEST(Refused_Inputs_Job, Job_Saved_With_CR_Line_Ends_Refines_As_Its_LF_Form) {
    Test_Support::Scratch_Dir dir("refine_cr_source");
    std::string pcr = File_Text(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4_series/pbso4.pcr");
    const std::string ncy = "\n 40  0.10";
    pcr.replace(pcr.find(ncy), ncy.size(), "\n  3  0.10");
    const std::string scan = File_Text(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/pbso4.dat");
    auto ends = [](std::string text, const std::string& end) {
        std::string t;
        for (const auto& l : Text_Lines(text)) t += l + end;
        return t;
    };
    const struct {
        const char *tag, *pcr_end, *scan_end;
    } forms[] = {{"lf", "\n", "\n"}, {"cr", "\r", "\r"}, {"crlf_cr", "\r\n", "\r"}};
    std::map<std::string, std::pair<double, double>> lf;
    for (const auto& f : forms) {
        const std::string job = dir.file(std::string(f.tag) + ".pcr"), data = dir.file(std::string(f.tag) + ".dat");
        std::ofstream(job, std::ios::binary) << ends(pcr, f.pcr_end);
        std::ofstream(data, std::ios::binary) << ends(scan, f.scan_end);
        const crvk_job::Job run(std::string("cr_") + f.tag, "job", {{job, "job.pcr"}, {data, "pbso4.dat"}}, Job_Data);
        ASSERT_EQ(run.status, 0) << f.tag << "\n" << refused_screen(run);
        const auto values = crvk_job::Refined(run.out);
        ASSERT_GT(values.size(), 20u) << f.tag;
        if (lf.empty()) lf = values;
        else EXPECT_EQ(values, lf) << f.tag;
    }
}

// The same scan as triplets (Ins 7: 2theta, count and sigma in fixed columns): the sigma is squared as
// given, the variance a GSAS standard file and the X, Y, sigma reader take, so the expected R factor,
// sqrt((N - P) / sum y^2/sigma^2), is that of the X, Y, sigma file within the rounding of sigma to one
// decimal; half the variance would make it 0.71 of it.
TEST(Refused_Inputs_Job, Triplet_Sigmas_Weigh_As_In_The_Other_Formats) {
    const std::string scan = File_Text(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/pbso4.dat");
    Test_Support::Scratch_Dir dir("refine_triplets_source");
    std::vector<std::array<double, 3>> points;
    int line = 0;
    for (const auto& l : Text_Lines(scan)) {
        std::istringstream w(l);
        double x = 0, y = 0, s = 0;
        if (++line > 6 && (w >> x >> y >> s)) points.push_back({x, y, s});
    }
    ASSERT_EQ(points.size(), 6001u);
    {
        std::ofstream out(dir.file("triplets.dat"), std::ios::binary);
        char b[96];
        std::snprintf(b, sizeof b, "%5d %5.0f %s\n", int(points.size()), 295.0, "PbSO4 triplets");
        out << b;
        for (std::size_t i = 0; i < points.size(); ++i) {
            std::snprintf(b, sizeof b, "%7.2f %8.1f %5.1f", points[i][0], points[i][1], points[i][2]);
            out << b << (i % 5 == 4 || i + 1 == points.size() ? "\n" : "");
        }
    }
    std::string pcr = File_Text(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4_series/pbso4.pcr");
    const std::string ncy = "\n 40  0.10";
    pcr.replace(pcr.find(ncy), ncy.size(), "\n  5  0.10");
    std::ofstream(dir.file("xy.pcr"), std::ios::binary) << pcr;
    const std::string ins = "   1  10   0   0   0  !-> Patt#: 1";
    ASSERT_NE(pcr.find(ins), std::string::npos);
    pcr.replace(pcr.find(ins), ins.size(), "   1   7   0   0   0  !-> Patt#: 1");
    std::ofstream(dir.file("triplets.pcr"), std::ios::binary) << pcr;
    auto rexp = [](const crvk_job::Job& j) {
        double c = -1;
        for (const auto& l : j.screen)
            if (const auto at = l.find("Rexp:"); at != std::string::npos) c = std::atof(l.substr(at + 5).c_str());
        return c;
    };
    const crvk_job::Job xy("xy_scan", "job",
                           {{dir.file("xy.pcr"), "job.pcr"},
                            {std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/pbso4.dat", "pbso4.dat"}},
                           Job_Data);
    const crvk_job::Job tr("triplet_scan", "job", {{dir.file("triplets.pcr"), "job.pcr"}, {dir.file("triplets.dat"), "pbso4.dat"}},
                           Job_Data);
    ASSERT_EQ(xy.status, 0) << refused_screen(xy);
    ASSERT_EQ(tr.status, 0) << refused_screen(tr);
    const double a = rexp(xy), b = rexp(tr);
    ASSERT_GT(a, 1.0);
    EXPECT_NEAR(b / a, 1.0, 0.01) << a << " " << b;
}

} // namespace
