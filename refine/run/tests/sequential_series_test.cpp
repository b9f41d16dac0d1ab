// The series core of sequential mode with a fake run: the numbering probe, the names and summary
// lines, gaps and descending series, the listings removed and the copies made by file operations, a
// failed copy reported in the log, and a stop that ends the series with what it made kept.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.hpp"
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

// A fake run that leaves the listings and a profile file as a run would.
struct Fake_Series : Series_Dir {
    std::vector<std::string> runs, log, screen;
    int stop_at = 0;
    std::unique_ptr<refine::Engine_State> st = refine::Make_Engine_State();
    refine::Series_Front f;
    Fake_Series() {
        f.screen = [this](std::string_view l) { screen.emplace_back(l); };
        f.log = [this](std::string_view l) { log.emplace_back(l); };
        f.run = [this](refine::Engine_State& s) {
            runs.push_back(s.Pat.Dat_File(1).trimmed() + s.Pat.Dat_Ext(1).trimmed());
            EXPECT_TRUE(s.Run.Seq_Mode_Flag);
            EXPECT_EQ(s.Rec.Data_File_Named, 1);
            if (int(runs.size()) == stop_at) throw refine::Fatal_Stop(" => Error in the run", 1);
            for (const char* e : {".out", ".sum", ".prf"}) touch("abc" + std::string(e));
            s.Ctl.Num_Patterns = 1;
            s.Ctl.NPHASE = 1;
            s.Pat.Chi2(1) = 1.5f;
            return 0;
        };
        f.copies = [](const refine::Engine_State& s, const refine::Sequential_Series&) {
            const std::string dat = s.Pat.Dat_File(1).trimmed();
            return std::vector<refine::Series_Copy>{{"abc.prf", dat + ".prf"},
                                                    {"abc1.hkl", dat + "_1.hkl"},
                                                    {"abc.prf", "missing_dir/" + dat + ".prf"}};
        };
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
    // The copy into a folder that does not exist is reported in the log, and the series goes on.
    ASSERT_EQ(r.log.size(), 6u);
    EXPECT_EQ(r.log[0].rfind(" => Could not copy abc.prf to missing_dir/yy5.prf: ", 0), 0u) << r.log[0];
    EXPECT_EQ(r.log[1], std::string(80, '-'));
    EXPECT_EQ(r.screen[5].substr(0, 36), "      ## Corvalin processing yy5.xy ");
    refine::Series_End_Lines(*r.st, s, r.f);
    EXPECT_EQ(r.screen.back(), " => Normal end...Details in abc.log file");
    EXPECT_EQ(r.screen[r.screen.size() - 2], " => Number of processed files:    13");
}

TEST(SequentialSeries, StopEndsTheSeriesWithTheCopiesMadeKept) {
    Fake_Series r;
    for (const char* n : {"yy1.dat", "yy2.dat", "yy3.dat"}) r.touch(n);
    r.stop_at = 2;
    const auto s = Series("yy", 1, 3);
    EXPECT_THROW(refine::Run_Sequential_Series(*r.st, s, refine::Probe_Series_Numbering(s), r.f),
                 refine::Fatal_Stop);
    EXPECT_EQ(r.runs.size(), 2u);
    EXPECT_TRUE(fs::exists("yy1.prf"));
    EXPECT_EQ(r.st->Run.Parval_Count, 1);
    // No file found: the end lines say so.
    Fake_Series none;
    none.st->Run.Parval_Count = 0;
    refine::Series_End_Lines(*none.st, s, none.f);
    EXPECT_EQ(none.screen[3], " => No file processed! Check the input code for data files! ");
}

} // namespace
