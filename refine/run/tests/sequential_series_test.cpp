// The series core of sequential mode with a fake run: the numbering probe, the names and summary
// lines, gaps and descending series, the listings removed and the copies made with the run's results,
// and the stops (a run that stops, a run whose cycles fail, a copy that fails) that end the series with
// their report and what was made before kept.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.hpp"
#include "math/output_file.hpp"
#include "refine/run/sequential_series.hpp"
#include "refine/state/messages.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Series_Dir {
    static inline int count = 0;
    Test_Support::Scratch_Dir dir{"refine_series" + std::to_string(count++)};
    fs::path old = fs::current_path();
    Series_Dir() { fs::current_path(dir.path()); }
    ~Series_Dir() { fs::current_path(old); }
    void touch(const std::string& name, const std::string& text = "x\n") const {
        std::ofstream(name) << text;
    }
};

refine::Sequential_Series Series(const std::string& code, int first, int last,
                                 const std::string& ext = ".dat") {
    refine::Sequential_Series s;
    s.job_code = "abc";
    s.data_code = code;
    s.data_ext = ext;
    s.first = first;
    s.last = last;
    s.save_prf = s.save_hkl = true;
    return s;
}

TEST(SequentialSeries, NumberingProbe) {
    Series_Dir d;
    struct Case {
        std::vector<std::string> files;
        int first, last;
        bool found;
        int width;
    };
    const Case cases[] = {
        {{"yy1.dat"}, 1, 3, true, 0},        {{"yy001.dat"}, 1, 3, true, 3},
        {{"yy00000001.dat"}, 1, 3, true, 8}, {{"yy3.dat"}, 5, 3, true, 0}, // the smaller number is probed
        {{"yy2.dat"}, 1, 3, false, 0},       {{"yy12.dat", "yy012.dat"}, 12, 14, true, 0},
        {{"yy012.dat"}, 12, 14, true, 3},    {{"yy12.dat"}, 1, 3, false, 0},
    };
    for (const Case& c : cases) {
        Series_Dir w;
        for (const auto& f : c.files) w.touch(f);
        const auto n = refine::Probe_Series_Numbering(Series("yy", c.first, c.last));
        SCOPED_TRACE(c.files.front());
        EXPECT_EQ(n.found, c.found);
        EXPECT_EQ(n.width, c.width);
    }
    auto multi = Series("none", 1, 3);
    multi.multi_pattern = true;
    EXPECT_TRUE(refine::Probe_Series_Numbering(multi).found);
    EXPECT_EQ(refine::Series_Data_Name(Series("yy", 1, 3), {true, 3}, 7), "yy007");
    EXPECT_EQ(refine::Series_Data_Name(Series("yy", 1, 3), {true, 3}, 1234),
              "yy***"); // never an existing file
    EXPECT_EQ(refine::Series_Data_Name(Series("yy", 1, 3), {true, 0}, 1234), "yy1234");
}

TEST(SequentialSeries, SummaryLines) {
    const auto s = Series("yy", 1, 3);
    EXPECT_EQ(refine::Series_Summary_Line(s, "yy1.dat", 1, 11.7f),
              "      ## Corvalin processing yy1.dat" + std::string(33, ' ') + ": Chi2 =     11.7    ");
    EXPECT_EQ(refine::Series_Summary_Line(s, "yy1.dat", 1, 1234.5f).substr(69), ": Chi2 =    0.123E+04");
    EXPECT_EQ(refine::Series_Summary_Line(s, "yy1.dat", 1, 0.05f).substr(69), ": Chi2 =    0.500E-01");
    // A name that reaches column 70 is overwritten from there.
    const std::string long_name(80, 'n');
    EXPECT_EQ(refine::Series_Summary_Line(s, long_name, 1, 2.0f),
              "      ## Corvalin processing " + std::string(40, 'n') + ": Chi2 =     2.00    ");
    auto multi = s;
    multi.multi_pattern = true;
    EXPECT_EQ(refine::Series_Summary_Line(multi, "", 13, 2.0f),
              "      ## Corvalin processing sequential multi_pattern file number:  13 : Chi2 =     2.00    ");
}

// A fake run that leaves the listings and a profile file as a run would; it stops (Fatal_Stop) or
// returns a failed status at the runs asked for, after its message lines.
struct Fake_Series : Series_Dir {
    std::vector<std::string> runs, log, screen, messages;
    int stop_at = 0, fail_at = 0;
    std::unique_ptr<refine::Engine_State> st = refine::Make_Engine_State();
    refine::Series_Front f;
    Fake_Series() {
        f.screen = [this](std::string_view l) { screen.emplace_back(l); };
        f.log = [this](std::string_view l) { log.emplace_back(l); };
        f.run = [this](refine::Engine_State& s) {
            runs.push_back(s.Pat.Dat_File(1).trimmed() + s.Pat.Dat_Ext(1).trimmed());
            EXPECT_TRUE(s.Run.Seq_Mode_Flag);
            EXPECT_EQ(s.Rec.Data_File_Named, 1);
            messages = {" => Reading intensity file of pattern  1  " + runs.back(), "  "};
            s.Run.Series_Calc_Files.emplace_back(s.Pat.Dat_File(1).trimmed() + ".calc", "calc of " + runs.back() + "\n");
            if (int(runs.size()) == stop_at) {
                messages.push_back(" => Data file: " + runs.back() + ", line 7");
                messages.push_back(" =>  Program interrupted");
                throw refine::Fatal_Stop(" Program interrupted", 1);
            }
            if (int(runs.size()) == fail_at) {
                for (const char* l : {" ==> Singular matrix!!, problem with Bck_1 no.:   4", " =>  Singular Matrix!!",
                                      "  ", " =>               CPU Time:     0.036 seconds",
                                      " =>                             0.001 minutes", " => END   Date:..."})
                    messages.emplace_back(l);
                return 1;
            }
            for (const char* e : {".out", ".sum", ".prf"}) touch("abc" + std::string(e));
            s.Ctl.Num_Patterns = 1;
            s.Ctl.NPHASE = 1;
            s.Pat.Chi2(1) = 1.5f;
            // The run's end as the driver makes it: its series files staged in its result set, which
            // goes in place only when they all were.
            Tessera::begin_results();
            const Tessera::Result_Set_Scope scope;
            if (const std::string why = refine::Stage_Series_Files(s); !why.empty()) {
                messages.push_back(why);
                throw refine::Fatal_Stop(why);
            }
            std::string failed, why;
            EXPECT_TRUE(Tessera::commit_results(failed, why)) << failed << ": " << why;
            return 0;
        };
        f.run_messages = [this] { return messages; };
    }
};

TEST(SequentialSeries, GapsDescendingOrderListingsAndCopies) {
    Fake_Series r;
    for (const char* n : {"yy1.xy", "yy2.xy", "yy5.xy"}) r.touch(n);
    const auto s = Series("yy", 5, 1, ".xy");
    const auto n = refine::Probe_Series_Numbering(s);
    ASSERT_TRUE(n.found);
    r.st->Run.Parval_Count = 10;
    EXPECT_EQ(refine::Run_Sequential_Series(*r.st, s, n, r.f), 3);
    EXPECT_EQ(r.runs, (std::vector<std::string>{"yy5.xy", "yy2.xy", "yy1.xy"}));
    EXPECT_EQ(r.st->Run.Parval_Count, 13);
    EXPECT_FALSE(fs::exists("abc.out"));
    EXPECT_FALSE(fs::exists("abc.sum"));
    for (const char* c : {"yy5.prf", "yy2.prf", "yy1.prf"}) EXPECT_TRUE(fs::exists(c)) << c;
    EXPECT_FALSE(fs::exists("yy1_1.hkl")); // no source, no copy
    EXPECT_EQ(r.log, std::vector<std::string>(3, std::string(80, '-')));
    EXPECT_EQ(r.screen[5].substr(0, 36), "      ## Corvalin processing yy5.xy ");
    refine::Series_End_Lines(*r.st, s, r.f);
    EXPECT_EQ(r.screen.back(), " => Normal end...Details in abc.log file");
    EXPECT_EQ(r.screen[r.screen.size() - 2], " => Number of processed files:    13");
}

// Every stop ends the series at the file it met, with the report on the screen and in the log; the run
// before keeps its copy, the failed one is not counted and gets no copy, and nothing else is left.
TEST(SequentialSeries, StopsEndTheSeriesWithTheirReport) {
    struct Case {
        const char* what;
        int stop_at, fail_at;
        const char* prf2; // what stands as yy2.prf before the series: "" nothing, "dir", "full" (a link to /dev/full)
        std::vector<std::string> why;
        int runs, counted;
    };
    const Case cases[] = {
        {"a run that stops", 2, 0, "", {" => Reading intensity file of pattern  1  yy2.dat", " => Data file: yy2.dat, line 7",
                                        " =>  Program interrupted"}, 2, 1},
        {"a run whose cycles fail", 0, 2, "",
         {" => Reading intensity file of pattern  1  yy2.dat", " ==> Singular matrix!!, problem with Bck_1 no.:   4",
          " =>  Singular Matrix!!", " => The cycles ended abnormally: no result for this file"}, 2, 1},
        {"a copy onto a folder", 0, 0, "dir",
         {" => Reading intensity file of pattern  1  yy2.dat", " => Could not copy abc.prf to yy2.prf: not a regular file"}, 2, 1},
        {"a copy through a link to a device", 0, 0, "full",
         {" => Reading intensity file of pattern  1  yy2.dat", " => Could not copy abc.prf to yy2.prf: not a regular file"}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fake_Series r;
        for (const char* n : {"yy1.dat", "yy2.dat", "yy3.dat"}) r.touch(n);
        if (std::string(c.prf2) == "dir") fs::create_directory("yy2.prf");
        if (std::string(c.prf2) == "full") fs::create_symlink("/dev/full", "yy2.prf");
        r.stop_at = c.stop_at;
        r.fail_at = c.fail_at;
        const auto s = Series("yy", 1, 3);
        EXPECT_THROW(refine::Run_Sequential_Series(*r.st, s, refine::Probe_Series_Numbering(s), r.f),
                     refine::Fatal_Stop);
        EXPECT_EQ(r.runs.size(), std::size_t(c.runs));
        EXPECT_EQ(r.st->Run.Parval_Count, c.counted);
        std::vector<std::string> report{" => The series stopped at yy2.dat:"};
        for (const auto& l : c.why) report.push_back("    " + l);
        report.push_back(" => Details in abc.log");
        ASSERT_GE(r.screen.size(), report.size());
        EXPECT_EQ(std::vector<std::string>(r.screen.end() - std::ptrdiff_t(report.size()), r.screen.end()), report);
        ASSERT_GE(r.log.size(), report.size());
        EXPECT_EQ(std::vector<std::string>(r.log.end() - std::ptrdiff_t(report.size()), r.log.end()), report);
        EXPECT_TRUE(fs::exists("yy1.prf"));
        EXPECT_FALSE(fs::exists("yy3.prf"));
        EXPECT_EQ(Test_Support::File_Text("yy1.calc"), "calc of yy1.dat\n");
        EXPECT_EQ(fs::exists("yy2.calc"), c.counted == 2); // a failed run leaves no calculated pattern
        EXPECT_FALSE(fs::exists("yy3.calc"));
        if (std::string(c.prf2).empty()) EXPECT_FALSE(fs::exists("yy2.prf"));
        if (std::string(c.prf2) == "dir") EXPECT_TRUE(fs::is_directory("yy2.prf"));
        if (std::string(c.prf2) == "full") EXPECT_EQ(fs::read_symlink("yy2.prf"), "/dev/full");
        for (const auto& e : fs::directory_iterator("."))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path(); // no part of a copy
    }
    // A calculated pattern that cannot be written ends the series at its run, which is not counted.
    {
        Fake_Series r;
        for (const char* n : {"yy1.dat", "yy2.dat"}) r.touch(n);
        fs::create_directory("yy2.calc");
        const auto s = Series("yy", 1, 2);
        EXPECT_THROW(refine::Run_Sequential_Series(*r.st, s, refine::Probe_Series_Numbering(s), r.f),
                     refine::Fatal_Stop);
        EXPECT_EQ(r.st->Run.Parval_Count, 1);
        ASSERT_GE(r.screen.size(), 4u);
        EXPECT_EQ(r.screen[r.screen.size() - 4], " => The series stopped at yy2.dat:");
        EXPECT_EQ(r.screen[r.screen.size() - 2].rfind("     => Error writing file: yy2.calc", 0), 0u) << r.screen[r.screen.size() - 2];
        EXPECT_FALSE(fs::exists("yy2.prf"));
    }
    // No file found: the end lines say so.
    Fake_Series none;
    none.st->Run.Parval_Count = 0;
    refine::Series_End_Lines(*none.st, Series("yy", 1, 3), none.f);
    EXPECT_EQ(none.screen[3], " => No file processed! Check the input code for data files! ");
}

} // namespace

namespace {

// Which runs of a series are named at its end: a table of series, by their final chi-squares and
// whether each run converged.
TEST(SequentialSeries, WarningsNameTheRunsToLookAt) {
    struct Case {
        const char* what;
        std::vector<float> chi2;
        std::vector<bool> converged;
        std::vector<int> named; // 1-based runs named, in order (a run named twice appears twice)
    };
    const Case cases[] = {
        {"a clean series", {1.0f, 1.1f, 0.9f, 1.2f, 1.0f, 1.05f}, {}, {}},
        {"a smooth rise with temperature", {1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f}, {}, {}},
        {"one run in a false minimum", {1.0f, 10.0f, 1.1f, 1.0f, 0.9f, 1.0f}, {}, {2}},
        {"two bad runs side by side", {1.08f, 11.2f, 7.88f, 1.10f, 1.07f, 1.11f}, {}, {2, 3}},
        {"the last run off", {1.0f, 1.1f, 1.0f, 1.05f, 3.0f}, {}, {5}},
        {"the cycle limit", {1.0f, 1.0f, 1.0f}, {true, false, true}, {2}},
        {"both at once", {1.0f, 4.0f, 1.0f}, {true, false, true}, {2, 2}},
        {"a single run", {50.0f}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<refine::Series_Run_Result> runs;
        for (std::size_t k = 0; k < c.chi2.size(); ++k)
            runs.push_back({"f" + std::to_string(k + 1) + ".dat", c.chi2[k], true,
                            c.converged.empty() ? true : bool(c.converged[k])});
        const auto lines = refine::Series_Warning_Lines(runs);
        std::vector<int> named;
        for (const auto& l : lines) {
            named.push_back(std::stoi(l.substr(4)));
            EXPECT_NE(l.find("(f" + std::to_string(named.back()) + ".dat)"), std::string::npos) << l;
        }
        EXPECT_EQ(named, c.named);
    }
    // A run that refines nothing (a simulation) has no convergence to reach.
    EXPECT_TRUE(refine::Series_Warning_Lines({{"s.dat", 1.0f, false, false}}).empty());
}

} // namespace
