// crvk's sequential mode: the series request as the console reads it, the dialogue, the log and screen
// texts with a fake run, names with shell characters that stay names, the failures and their exit
// statuses; then the program itself over a three-file PbSO4 series with its standard input closed, and
// two series at once through GNU parallel against the same series run one after the other.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include "console_main.hpp"
#include "console_sequential.hpp"
#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"
#include "seq_reader.hpp"

namespace {

namespace fs = std::filesystem;

using Test_Support::File_Text;
using Test_Support::Text_Lines;

TEST(SeriesRequest, ReadAsTheConsoleReadsIt) {
    struct Case {
        const char* request;
        const char *code, *data, *ext;
        int first, last;
        const char* flags; // PRF HKL MIC DIS CALC, then pause
        int counter;
        const char* temp; // nullptr: no temperature file
    };
    const Case cases[] = {
        {"abc yy 1 3", "abc", "yy", ".dat", 1, 3, "NNNNNY", 0, nullptr},
        {"abc.pcr yy.xy 5 1", "abc", "yy", ".xy", 5, 1, "NNNNNY", 0, nullptr},
        {"abc yy 1 3 Y N Y N Y n 10 -temp t.dat", "abc", "yy", ".dat", 1, 3, "YNYNYN", 10, "t.dat"},
        {"abc yy 1 3 Y N N N N -temp t.dat", "abc", "yy", ".dat", 1, 3, "YNNNNY", 0, "t.dat"},
        // Without answers the five positions take "-temp": no temperature file is left.
        {"abc yy 1 3 -temp t.dat", "abc", "yy", ".dat", 1, 3, "NNNNNY", 0, nullptr},
        {"abc yy 1 3 N N N N N multi_pattern", "abc", "yy", ".dat", 1, 3, "NNNNNY", 0, nullptr},
        {"abc yy 1 3 y y y y y N", "abc", "yy", ".dat", 1, 3, "YYYYYN", 0, nullptr},
        {"abc yy.1.dat 1 3", "abc", "yy", ".1.dat", 1, 3, "NNNNNY", 0, nullptr},
        {"abc ../data.v2/yy 1 3", "abc", "../data.v2/yy", ".dat", 1, 3, "NNNNNY", 0, nullptr},
        {"  abc   yy   1   3   Y", "abc", "yy", ".dat", 1, 3, "YNNNNY", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        refine::Sequential_Series s;
        ASSERT_TRUE(refine::Parse_Series_Request(c.request, s));
        EXPECT_EQ(s.job_code, c.code);
        EXPECT_EQ(s.data_code, c.data);
        EXPECT_EQ(s.data_ext, c.ext);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.last, c.last);
        std::string flags;
        for (bool f : {s.save_prf, s.save_hkl, s.save_mic, s.save_dis, s.save_calc, s.pause_at_end})
            flags += f ? 'Y' : 'N';
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(s.counter_start, c.counter);
        EXPECT_EQ(s.temperature_flag, c.temp != nullptr);
        if (c.temp) {
            EXPECT_EQ(s.temperature_file, c.temp);
        }
    }
    const std::pair<const char*, const char*> errors[] = {
        {"abc yy", ""}, {"abc", ""}, {"abc yy 1", "1"}, {"abc yy a b", "a b"}, {"abc yy 1 x", "1 x"}};
    for (const auto& [request, rest] : errors) {
        refine::Sequential_Series s;
        std::string r = "?";
        EXPECT_FALSE(refine::Parse_Series_Request(request, s, &r)) << request;
        EXPECT_EQ(r, rest) << request;
    }
}

// crvk in-process in a scratch folder with typed input and a fake run that leaves the listings and a
// profile file as a run does, and records the data file of each run.
struct Seq_Run {
    static inline int count = 0;
    Test_Support::Scratch_Dir dir{"refine_seq_console" + std::to_string(count++)};
    fs::path old = fs::current_path();
    std::istringstream in;
    std::ostringstream out;
    refine::Console_Program p;
    std::vector<std::string> runs;
    int stop_at = 0;

    explicit Seq_Run(const std::string& typed = {}) : in(typed) {
        fs::current_path(dir.path());
        p.in = &in;
        p.out = &out;
        p.run = [this](refine::Engine_State& st, refine::Run_Host&) {
            runs.push_back(st.Pat.Dat_File(1).trimmed() + "|" + st.Pat.Dat_Ext(1).trimmed());
            refine::Write_Message_Line(st.Msg, "run " + std::to_string(runs.size()));
            if (int(runs.size()) == stop_at) refine::Stop_Warning_Message(st.Msg, " => Error in the run", 1);
            const std::string code = refine::Job_Code(st.Pat).trimmed();
            for (const char* e : {".out", ".sum", ".prf"}) std::ofstream(code + e) << "x\n";
            st.Ctl.Num_Patterns = 1;
            st.Ctl.NPHASE = 1;
            st.Pat.Chi2(1) = 2.5f;
            // The copies a run of the series makes at its end.
            if (const std::string why = refine::Stage_Series_Files(st); !why.empty())
                refine::Stop_Warning_Message(st.Msg, why, 1);
            return 0;
        };
    }
    ~Seq_Run() { fs::current_path(old); }
    void touch(const std::string& name) const { std::ofstream(name) << "x\n"; }
    int main(const std::vector<std::string>& args) { return refine::Console_Main(args, p); }
    std::vector<std::string> screen() const { return Text_Lines(out.str()); }
};

const std::string Hyphens = "    " + std::string(76, '-');

std::string summary(const std::string& file) {
    std::string l = "      ## Corvalin processing " + file;
    l.resize(69, ' ');
    return l + ": Chi2 =     2.50    ";
}

TEST(SequentialMode, ScreenLogCopiesAndListings) {
    Seq_Run r;
    for (const char* n : {"yy1.dat", "yy3.dat"}) r.touch(n);
    EXPECT_EQ(r.main({"seq", "abc", "yy", "1", "3", "Y", "N", "N", "N", "N"}), 0);
    EXPECT_EQ(r.runs, (std::vector<std::string>{"yy1|.dat", "yy3|.dat"}));
    const std::vector<std::string> screen = {
        " ",
        "",
        "",
        Hyphens,
        "    -- Running Corvalin (Version 1.0.0) in sequential mode ... ",
        Hyphens,
        "",
        summary("yy1.dat"),
        summary("yy3.dat"),
        "",
        "",
        "    ",
        " => Number of processed files:     2",
        " => Normal end...Details in abc.log file",
        " => Press <Enter> to close this session ...."};
    EXPECT_EQ(r.screen(), screen);
    const std::vector<std::string> log = {
        "",
        "",
        "        **********************************************************",
        "        ** PROGRAM Corvalin.2k (Version 1.0.0) **",
        "        **********************************************************",
        "                       M U L T I -- P A T T E R N                ",
        "            Rietveld, Profile Matching & Integrated Intensity",
        "                 Refinement of X-ray and/or Neutron Data",
        "                 (LinuxConsole-version - Sequential mode)",
        "",
        "                       L O G   F I L E",
        "",
        "",
        " => Analysis of data files of code: yy",
        "    between  numbers    1 and    3",
        " => The code of the starting *.pcr file is:abc",
        " => run 1",
        std::string(80, '-'),
        " => run 2",
        std::string(80, '-'),
        " => END"};
    EXPECT_EQ(Text_Lines(File_Text("abc.log")), log);
    EXPECT_TRUE(fs::exists("yy1.prf"));
    EXPECT_TRUE(fs::exists("yy3.prf"));
    EXPECT_FALSE(fs::exists("abc.out"));
    EXPECT_FALSE(fs::exists("abc.sum"));
}

TEST(SequentialMode, DialogueAndNamesWithShellCharactersStayNames) {
    Seq_Run r("abc\nyy;touch X\n1\n2\ny\nn\n\n");
    for (const char* n : {"yy;touch X1.dat", "yy;touch X2.dat"}) r.touch(n);
    EXPECT_EQ(r.main({"seq"}), 0);
    EXPECT_EQ(r.runs, (std::vector<std::string>{"yy;touch X1|.dat", "yy;touch X2|.dat"}));
    const std::string s = r.out.str();
    EXPECT_NE(s.find("  ==> Code of the starting *.pcr file (xx for xx.pcr): "), std::string::npos);
    EXPECT_NE(s.find("  ==> Give the code of data files (yy for yynnn.dat,uxd,acq)  \n"
                     "                               (<cr> =abc              ): "),
              std::string::npos);
    EXPECT_NE(s.find("  ==> Do you want to save DIS files of each phase (<cr>=n)?: "), std::string::npos);
    EXPECT_TRUE(fs::exists("yy;touch X1.prf"));
    EXPECT_FALSE(fs::exists("X"));
    // Command substitution on the command line is a name too.
    Seq_Run c;
    c.touch("yy$(touch Y)1.dat");
    EXPECT_EQ(c.main({"seq", "abc", "yy$(touch", "Y)", "1", "1"}), 1); // the blank ends the data word
    EXPECT_EQ(c.main({"seq", "abc", "yy$(touch_Y)", "1", "1", "N", "N", "N", "N", "N", "n"}),
              1); // no such file
    c.touch("yy$(touch_Y)1.dat");
    EXPECT_EQ(c.main({"seq", "abc", "yy$(touch_Y)", "1", "1", "Y", "N", "N", "N", "N", "n"}), 0);
    EXPECT_TRUE(fs::exists("yy$(touch_Y)1.prf"));
    EXPECT_FALSE(fs::exists("Y"));
    EXPECT_FALSE(fs::exists("touch_Y"));
}

TEST(SequentialMode, FailuresExitNonZero) {
    {
        Seq_Run r;
        EXPECT_EQ(r.main({"seq", "abc", "yy"}), 1);
        EXPECT_EQ(r.screen().back(), "  ==> Error in command line! cmd_line=");
    }
    {
        Seq_Run r("abc\nyy\none\n"); // a number that does not read in the dialogue
        EXPECT_EQ(r.main({"seq"}), 1);
        const std::string s = r.out.str();
        EXPECT_EQ(s.substr(s.size() - 42), "  ==> Error in command line! cmd_line=one\n");
        Seq_Run eof("abc\n"); // end of input where a number is asked
        EXPECT_EQ(eof.main({"seq"}), 1);
    }
    {
        Seq_Run r; // no data file: abnormal end, the Enter request answered by the end of input
        EXPECT_EQ(r.main({"seq", "abc", "zz", "1", "3"}), 1);
        const auto s = r.screen();
        EXPECT_EQ(s[s.size() - 2], " => Abnormal end... Illegal format of names of data files! ");
        EXPECT_EQ(s.back(), " => Press <Enter> to close this session ....");
        EXPECT_TRUE(r.runs.empty());
    }
    {
        Seq_Run r;
        r.touch("yy1.dat");
        EXPECT_EQ(r.main({"seq", "abc", "yy.abcdefg", "1", "3"}), 1);
        EXPECT_EQ(r.screen().back(), " => Data-file extension too long: yy.abcdefg");
    }
    {
        // A stop in the second run ends the series; the log and the first copies stay, and the screen
        // names the file, the run's last messages and the log.
        Seq_Run r;
        for (const char* n : {"yy1.dat", "yy2.dat", "yy3.dat"}) r.touch(n);
        r.stop_at = 2;
        EXPECT_EQ(r.main({"seq", "abc", "yy", "1", "3", "Y", "N", "N", "N", "N", "n"}), 1);
        EXPECT_EQ(r.runs.size(), 2u);
        EXPECT_TRUE(fs::exists("yy1.prf"));
        EXPECT_FALSE(fs::exists("yy2.prf"));
        const std::vector<std::string> report = {" => The series stopped at yy2.dat:", "     => run 2",
                                                 "     => Error in the run", " => Details in abc.log"};
        const auto screen = r.screen();
        ASSERT_GE(screen.size(), report.size());
        EXPECT_EQ(std::vector<std::string>(screen.end() - 4, screen.end()), report);
        EXPECT_EQ(screen[screen.size() - 5], summary("yy1.dat"));
        const auto log = Text_Lines(File_Text("abc.log"));
        EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()), report);
    }
}

// The PbSO4 job over the three noisy data files of examples/pbso4_series, as shipped: each run converges
// (the first in about a dozen cycles, the others from its values in one or two).
struct Series_Folder {
    fs::path path;
    explicit Series_Folder(const fs::path& p) : path(p) {
        fs::create_directories(p);
        const std::string ex = std::string(TESSERA_SOURCE_DIR) + "/examples/";
        for (const char* f : {"pbso4_1.dat", "pbso4_2.dat", "pbso4_3.dat", "temperatures.txt", "pbso4.pcr"})
            fs::copy_file(ex + "pbso4_series/" + f, p / f, fs::copy_options::overwrite_existing);
        fs::permissions(p / "pbso4.pcr", fs::perms::owner_write, fs::perm_options::add);
    }
    std::string text(const std::string& f) const { return File_Text((path / f).string()); }
};

const std::vector<std::string> Series_Args = {
    "seq", "pbso4", "pbso4_", "1", "3", "Y", "N", "N", "N", "Y", "n", "-temp", "temperatures.txt"};

int run_crvk(const fs::path& folder, const std::vector<std::string>& args) {
    const fs::path old = fs::current_path();
    fs::current_path(folder);
    std::vector<std::string> a = args;
    a.insert(a.begin(), CRVK_PROGRAM);
    const int status =
        Test_Support::Run_Program(a, (folder / "screen.txt").string(), Test_Support::Program_Input::Closed());
    fs::current_path(old);
    return status;
}

TEST(CrvkSequential, PbSO4SeriesWithStandardInputClosed) {
    Test_Support::Scratch_Dir dir{"refine_crvk_series"};
    const Series_Folder f(dir.path() / "s");
    ASSERT_EQ(run_crvk(f.path, Series_Args), 0);
    const auto screen = Text_Lines(f.text("screen.txt"));
    std::vector<std::string> lines;
    for (const auto& l : screen)
        if (l.rfind("      ## Corvalin processing ", 0) == 0) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const std::string& l = lines[std::size_t(n - 1)];
        EXPECT_EQ(l.substr(0, 41), "      ## Corvalin processing pbso4_" + std::to_string(n) + ".dat ");
        EXPECT_EQ(l.substr(69, 9), ": Chi2 = ");
        EXPECT_GT(std::atof(l.substr(78).c_str()), 0.5) << l;
        EXPECT_TRUE(fs::exists(f.path / ("pbso4_" + std::to_string(n) + ".prf")));
        EXPECT_TRUE(fs::exists(f.path / ("pbso4_" + std::to_string(n) + ".calc")));
    }
    EXPECT_EQ(screen.back(), " => Normal end...Details in pbso4.log file");
    EXPECT_FALSE(fs::exists(f.path / "pbso4.out"));
    EXPECT_FALSE(fs::exists(f.path / "pbso4.sum"));
    const auto log = Text_Lines(f.text("pbso4.log"));
    int separators = 0, temperatures = 0;
    for (const auto& l : log) {
        separators += l == std::string(80, '-');
        temperatures += l.rfind(" => The temperature of pattern   1 is ", 0) == 0;
    }
    EXPECT_EQ(separators, 3);
    EXPECT_EQ(temperatures, 3);
    EXPECT_EQ(log.back(), " => END");
    // The .seq file as the plotting program reads it: a block per run, the counter and temperature of
    // each, the chi-square, one phase and the 51 refined parameters.
    const auto seq = seq_tests::Read_Seq(f.text("pbso4.seq"));
    ASSERT_EQ(seq.error, "");
    ASSERT_EQ(seq.blocks.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        const auto& b = seq.blocks[std::size_t(n)];
        EXPECT_EQ(b.title, "pbso4_" + std::to_string(n + 1));
        EXPECT_EQ(b.order, n);
        EXPECT_EQ(b.temperature, 100.0 * (n + 1));
        EXPECT_EQ(b.nphase, 1);
        EXPECT_EQ(b.numpar, 51);
        EXPECT_EQ(b.params.size(), 51u);
        EXPECT_GT(b.chi2, 0.5);
        EXPECT_NEAR(b.phases[1].value, 318.6, 1.0); // the cell volume
    }
    // The calculated pattern of the last file holds every point of the refined range.
    const auto calc = Text_Lines(f.text("pbso4_3.calc"));
    ASSERT_GT(calc.size(), 5000u);
    EXPECT_EQ(calc[0], "XYDATA");
    EXPECT_EQ(calc[5], "TEMP     300.000");
}

// The copies a series keeps of each run are the files the run wrote, under the names it wrote them:
// the profile, the calculated pattern and the distances of each phase (job_1.dis) of every file.
TEST(CrvkSequential, NumberedCopiesAreTheRunsOwnFiles) {
    Test_Support::Scratch_Dir dir{"refine_crvk_series_copies"};
    const Series_Folder f(dir.path() / "s");
    fs::copy_file(std::string(TESSERA_SOURCE_DIR) + "/tests/examples/data/series_distances/pbso4.pcr",
                  f.path / "pbso4.pcr", fs::copy_options::overwrite_existing);
    ASSERT_EQ(run_crvk(f.path, {"seq", "pbso4", "pbso4_", "1", "2", "Y", "N", "N", "Y", "Y", "n", "-temp",
                                "temperatures.txt"}),
              0)
        << f.text("screen.txt");
    for (const char* n : {"pbso4_1.prf", "pbso4_1.calc", "pbso4_1_1.dis", "pbso4_2.prf", "pbso4_2.calc"})
        EXPECT_TRUE(fs::exists(f.path / n)) << n;
    // the last run's copies are the job's own files as that run left them
    EXPECT_EQ(f.text("pbso4_2_1.dis"), f.text("pbso4_1.dis"));
    EXPECT_EQ(f.text("pbso4_2.prf"), f.text("pbso4.prf"));
    EXPECT_NE(f.text("pbso4_1_1.dis"), f.text("pbso4_2_1.dis")); // each file's own refined cell and atoms
}

// The shipped template before it was mended (peak windows frozen at the first cycle's widths, full
// profile shifts, narrow start widths): every run takes all its cycles and walks to negative widths. The
// series names each run on the screen, in the log and at the end of the .seq, and ends with exit 2.
TEST(CrvkSequential, RunsAtTheCycleLimitAreNamedAndTheStatusSaysSo) {
    Test_Support::Scratch_Dir dir{"refine_crvk_series_flags"};
    const Series_Folder f(dir.path() / "s");
    std::string pcr = f.text("pbso4.pcr");
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0"},
        {"\n 40  0.10  1.00  1.00  0.50  1.00", "\n 15  0.10  1.00  1.00  1.00  1.00"},
        {"\n   0.007000  -0.004000   0.005000", "\n   0.001109  -0.001109   0.002773"}};
    for (const auto& [from, to] : edits) {
        ASSERT_NE(pcr.find(from), std::string::npos) << from;
        pcr.replace(pcr.find(from), from.size(), to);
    }
    std::ofstream(f.path / "pbso4.pcr", std::ios::binary) << pcr;
    ASSERT_EQ(run_crvk(f.path, Series_Args), 2);
    const std::string screen = f.text("screen.txt"), log = f.text("pbso4.log"), seq = f.text("pbso4.seq");
    for (int n = 1; n <= 3; ++n) {
        const std::string named =
            "run " + std::to_string(n) + " (pbso4_" + std::to_string(n) + ".dat) stopped at its cycle limit";
        EXPECT_NE(screen.find("\n => " + named), std::string::npos) << screen;
        EXPECT_NE(log.find("\n => " + named), std::string::npos);
        EXPECT_NE(seq.find("\nSERIES_WARNING " + named), std::string::npos);
    }
    EXPECT_NE(screen.find(" => End of the series with 3 warning(s) above"), std::string::npos);
    EXPECT_EQ(screen.find("Normal end"), std::string::npos);
    // The plotting program still reads every block.
    const auto blocks = seq_tests::Read_Seq(seq);
    EXPECT_EQ(blocks.error, "");
    EXPECT_EQ(blocks.blocks.size(), 3u);
}

// A series whose summary cannot be written (a link to /dev/full: every write of it fails) stops at the
// first run with exit 1, the log naming the file, and leaves the control file as it was.
TEST(CrvkSequential, SummaryThatCannotBeWrittenStopsTheSeries) {
    Test_Support::Scratch_Dir dir{"refine_crvk_series_full"};
    const Series_Folder f(dir.path() / "s");
    const std::string original = f.text("pbso4.pcr");
    fs::create_symlink("/dev/full", f.path / "pbso4.seq");
    EXPECT_EQ(run_crvk(f.path, Series_Args), 1);
    for (const std::string& text : {f.text("pbso4.log"), f.text("screen.txt")}) {
        EXPECT_NE(text.find("\n => The series stopped at pbso4_1.dat:\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n     => Error writing file: pbso4.seq (No space left on device)\n => Details in pbso4.log\n"), std::string::npos);
    }
    EXPECT_EQ(f.text("pbso4.pcr"), original);
    EXPECT_FALSE(fs::exists(f.path / "pbso4_2.calc")); // the series went no further
}

// A scan cut short (at a line end) at about 85 degrees leaves the high-angle background terms without points: the run
// of that file ends on a singular matrix, and the series stops there with exit 1, the reason on the
// terminal, no summary line, no block and no numbered profile of it (not the previous run's profile).
TEST(CrvkSequential, RunWhoseCyclesFailStopsTheSeries) {
    Test_Support::Scratch_Dir dir{"refine_crvk_series_singular"};
    const Series_Folder f(dir.path() / "s");
    const std::string scan = f.text("pbso4_2.dat");
    std::ofstream(f.path / "pbso4_2.dat", std::ios::binary) << scan.substr(0, scan.rfind('\n', 93000) + 1);
    EXPECT_EQ(run_crvk(f.path, Series_Args), 1);
    const std::string screen = f.text("screen.txt");
    EXPECT_NE(screen.find("\n => The series stopped at pbso4_2.dat:\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Singular matrix!!, problem with Bck_"), std::string::npos);
    EXPECT_NE(screen.find("\n     => The cycles ended abnormally: no result for this file\n => Details in pbso4.log\n"),
              std::string::npos);
    EXPECT_EQ(screen.find("processing pbso4_2.dat"), std::string::npos);
    EXPECT_EQ(screen.find("Normal end...Details"), std::string::npos);
    EXPECT_TRUE(fs::exists(f.path / "pbso4_1.prf"));
    EXPECT_FALSE(fs::exists(f.path / "pbso4_2.prf"));
    EXPECT_FALSE(fs::exists(f.path / "pbso4_3.calc"));
    const auto seq = seq_tests::Read_Seq(f.text("pbso4.seq"));
    ASSERT_EQ(seq.blocks.size(), 1u);
    EXPECT_EQ(seq.blocks[0].title, "pbso4_1");
}

// Each run starts from the complete reset: the second run of a series gives what a series of that file
// alone gives from the control file the first run left (all but the series counter).
TEST(CrvkSequential, EachRunStartsFromTheControlFileAlone) {
    Test_Support::Scratch_Dir dir{"refine_crvk_reset"};
    const Series_Folder one(dir.path() / "one"), two(dir.path() / "two"), alone(dir.path() / "alone");
    std::vector<std::string> args = Series_Args;
    args[4] = "1";
    ASSERT_EQ(run_crvk(one.path, args), 0);
    args[4] = "2";
    ASSERT_EQ(run_crvk(two.path, args), 0);
    std::ofstream(alone.path / "pbso4.pcr", std::ios::binary) << one.text("pbso4.pcr");
    args[3] = "2";
    ASSERT_EQ(run_crvk(alone.path, args), 0);
    auto block = [](const std::string& text, int b) {
        std::vector<std::string> out;
        int at = 0;
        for (const auto& l : Text_Lines(text)) {
            if (l.rfind("NEW_REFINEMENT", 0) == 0) ++at;
            if (at == b && l.rfind("PARVAL", 0) != 0) out.push_back(l);
        }
        return out;
    };
    const auto second = block(two.text("pbso4.seq"), 2);
    ASSERT_GT(second.size(), 50u);
    EXPECT_EQ(second, block(alone.text("pbso4.seq"), 1));
    EXPECT_EQ(two.text("pbso4_2.calc"), alone.text("pbso4_2.calc"));
    EXPECT_EQ(two.text("pbso4.pcr"), alone.text("pbso4.pcr"));
}

// Two series at once through GNU parallel give the files of the same two series run one after the
// other (the listings are removed by the mode; its files, the rewritten control file and the copies
// are compared).
TEST(CrvkSequential, TwoSeriesAtOnceThroughGnuParallel) {
    if (std::system("parallel --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU parallel is not installed";
    Test_Support::Scratch_Dir dir{"refine_crvk_parallel"};
    const fs::path root = dir.path();
    const Series_Folder a(root / "a"), b(root / "b"), sa(root / "sa"), sb(root / "sb");
    // The second series starts from another control file: a tighter convergence test.
    for (const auto* f : {&b, &sb}) {
        std::string pcr = f->text("pbso4.pcr");
        pcr.replace(pcr.find("\n 40  0.10"), 10, "\n 40  0.02");
        std::ofstream(f->path / "pbso4.pcr", std::ios::binary) << pcr;
    }
    const std::string script = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4_series/run_parallel.sh";
    const std::string cmd = "cd '" + root.string() + "' && CRVK='" + CRVK_PROGRAM + "' JOBS=2 bash '" +
                            script + "' a b > parallel.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << File_Text((root / "parallel.txt").string());
    for (const auto* f : {&sa, &sb}) ASSERT_EQ(run_crvk(f->path, Series_Args), 0);
    for (const auto& [par, one] : {std::pair{&a, &sa}, std::pair{&b, &sb}}) {
        for (const char* file : {"pbso4.seq", "pbso4.pcr", "pbso4_1.prf", "pbso4_3.prf", "pbso4_3.calc"})
            EXPECT_EQ(par->text(file), one->text(file)) << par->path << " " << file;
        EXPECT_FALSE(fs::exists(par->path / "pbso4.sum"));
    }
    EXPECT_NE(a.text("pbso4.seq"), b.text("pbso4.seq"));
}

// The shipped script over three series one at a time: one whose runs all stop at their cycle limit
// (crvk seq ends with 2: done, runs named to look at), one that stops at its second file, which does not read
// (exit 1), and a plain one. Neither stops another: the first and the last refine and copy all three files,
// the script names each folder's end and ends with 1 for the series that stopped.
TEST(CrvkSequential, ParallelScriptRunsEverySeriesToItsEnd) {
    if (std::system("parallel --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU parallel is not installed";
    Test_Support::Scratch_Dir dir{"refine_crvk_parallel_ends"};
    const fs::path root = dir.path();
    const Series_Folder warned(root / "warned"), stopped(root / "stopped"), plain(root / "plain");
    std::string pcr = warned.text("pbso4.pcr");
    pcr.replace(pcr.find("\n 40  0.10"), 10, "\n  2  0.10");
    std::ofstream(warned.path / "pbso4.pcr", std::ios::binary) << pcr;
    std::ofstream(stopped.path / "pbso4_2.dat", std::ios::binary) << "not a pattern\n";
    const std::string script = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4_series/run_parallel.sh";
    const std::string cmd = "cd '" + root.string() + "' && CRVK='" + CRVK_PROGRAM + "' JOBS=1 bash '" +
                            script + "' warned stopped plain > parallel.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string said = File_Text((root / "parallel.txt").string());
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    for (const auto* f : {&warned, &plain})
        for (const char* file : {"pbso4_1.prf", "pbso4_2.prf", "pbso4_3.prf"})
            EXPECT_TRUE(fs::exists(f->path / file)) << f->path << " " << file << "\n" << said;
    EXPECT_TRUE(fs::exists(stopped.path / "pbso4_1.prf"));
    EXPECT_FALSE(fs::exists(stopped.path / "pbso4_3.prf"));
    for (const char* line : {"warned: every run done; look at these runs before using their values:",
                             "    run 3 (pbso4_3.dat) stopped at its cycle limit without convergence",
                             "stopped: the series stopped (see stopped/screen.txt and stopped/pbso4.log)",
                             "plain: every run done"})
        EXPECT_NE(said.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << said;
    EXPECT_NE(warned.text("pbso4.seq").find("SERIES_WARNING run 3 (pbso4_3.dat)"), std::string::npos);
}

} // namespace

namespace {

// A multi-pattern series over the joint X-ray and neutron job: the patterns of one run share one number,
// each block of the summary names the files it refined, and a series that runs out of files, or whose
// patterns run out of step, stops with exit 1 naming the file.
TEST(CrvkSequential, MultiPatternSeriesKeepsThePatternsOfARunTogether) {
    const std::string data = std::string(TESSERA_TEST_DATA) + "/synthetic/";
    auto prepare = [&](const fs::path& p, const std::vector<int>& x, const std::vector<int>& n) {
        fs::create_directories(p);
        std::string pcr = File_Text(data + "joint_pbso4.pcr");
        const std::vector<std::pair<std::string, std::string>> edits = {
            {"\njoint_pbso4_xray\n", "\nx_001\n"}, {"\nneutron_pbso4\n", "\nn_001\n"}};
        for (const auto& [from, to] : edits) pcr.replace(pcr.find(from), from.size(), to);
        std::ofstream(p / "mp.pcr", std::ios::binary) << pcr;
        for (int k : x) fs::copy_file(data + "joint_pbso4_xray.dat", p / ("x_00" + std::to_string(k) + ".dat"));
        for (int k : n) fs::copy_file(data + "neutron_pbso4.dat", p / ("n_00" + std::to_string(k) + ".dat"));
    };
    auto titles = [](const std::string& seq) {
        std::vector<std::string> t;
        for (const auto& b : seq_tests::Read_Seq(seq).blocks) t.push_back(b.title);
        return t;
    };
    auto args = [](const char* last) {
        return std::vector<std::string>{"seq", "mp", "x_", "1", last, "N", "N", "N", "N", "N", "multi_pattern"};
    };
    Test_Support::Scratch_Dir dir{"refine_crvk_multi_series"};
    {
        const fs::path p = dir.path() / "two";
        prepare(p, {1, 2}, {1, 2});
        ASSERT_EQ(run_crvk(p, args("2")), 0) << File_Text((p / "screen.txt").string());
        EXPECT_EQ(titles(File_Text((p / "mp.seq").string())), (std::vector<std::string>{"x_001", "x_002"}));
    }
    {
        // One run more than there are files: the third would refine the second again.
        const fs::path p = dir.path() / "short";
        prepare(p, {1, 2}, {1, 2});
        EXPECT_EQ(run_crvk(p, args("3")), 1);
        const std::string screen = File_Text((p / "screen.txt").string());
        EXPECT_NE(screen.find("No further data files in the series after x_002.dat, n_002.dat"), std::string::npos)
            << screen;
        EXPECT_EQ(titles(File_Text((p / "mp.seq").string())), (std::vector<std::string>{"x_001", "x_002"}));
    }
    {
        // n_002 missing: the second run is not made of x_002 and n_003, two different measurements.
        const fs::path p = dir.path() / "gap";
        prepare(p, {1, 2, 3}, {1, 3});
        EXPECT_EQ(run_crvk(p, args("3")), 1);
        const std::string screen = File_Text((p / "screen.txt").string());
        EXPECT_NE(screen.find("The data file: n_002.dat does not exist!"), std::string::npos) << screen;
        EXPECT_EQ(titles(File_Text((p / "mp.seq").string())), (std::vector<std::string>{"x_001"}));
    }
}

} // namespace
