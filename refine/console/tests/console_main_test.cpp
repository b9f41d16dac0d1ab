// crvk's command line, dialogue, banner, log file and exit statuses: in-process with a fake run and
// with the PbSO4 job under a fixed clock, and as a program started with its standard input closed.
#include <algorithm>
#include <filesystem>
#include <new>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_main.hpp"
#include "math/units.hpp"
#include "run_program.hpp"
#include "file_text.hpp"
#include "fixed_clock.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

using Test_Support::File_Text;

// The job's X, Y, sigma scan, kept once with the data reader's fixtures.
const std::string PbSO4_Scan = std::string(TESSERA_SOURCE_DIR) + "/refine/data/tests/data/pbso4_xy.dat";

using Test_Support::Text_Lines;

TEST(ConsoleCommandLine, NamesAndExtensions) {
    struct Case {
        std::vector<std::string> args;
        const char *code, *data, *ext, *rest;
    };
    const std::string long_dir(600, 'd');
    const Case cases[] = {
        {{"abc"}, "abc", "abc", "", ""},
        {{"abc.pcr", "data.xy"}, "abc", "data", ".xy", ""},
        {{"../ex/abc"}, "../ex/abc", "../ex/abc", "", ""},
        {{"./abc"}, "./abc", "./abc", "", ""},
        {{"dir.v2/abc", "dir.v2/scan"}, "dir.v2/abc", "dir.v2/scan", "", ""},
        {{"/data/run/abc.pcr", "/data/run/a.b.dat"}, "/data/run/abc", "/data/run/a.b", ".dat", ""},
        {{"abc", "abc", "run1"}, "abc", "abc", "", "run1"},
        {{"abc", "abc", "lprompt", "x"}, "abc", "abc", "", "lprompt x"},
        {{"my dir/abc"}, "my dir/abc", "my dir/abc", "", ""},
        {{"abc", "my data.dat"}, "abc", "my data", ".dat", ""},
        // A double quote in a word with a blank, and one without: the words come back whole.
        {{"abc", "scan 2\"b"}, "abc", "scan 2\"b", "", ""},
        {{"cor \"u m"}, "cor \"u m", "cor \"u m", "", ""},
        {{"\"q", "a\"b\"\"c", "log"}, "\"q", "a\"b\"\"c", "", "log"},
    };
    for (const Case& c : cases) {
        const refine::Console_Names n = refine::Split_Command_Line(refine::Join_Arguments(c.args));
        SCOPED_TRACE(refine::Join_Arguments(c.args));
        EXPECT_EQ(n.job_code, c.code);
        EXPECT_EQ(n.data_file, c.data);
        EXPECT_EQ(n.data_ext, c.ext);
        EXPECT_EQ(n.rest, c.rest);
    }
    // Nothing is cut: a name of 600 characters comes back whole.
    EXPECT_EQ(refine::Split_Command_Line(refine::Join_Arguments({long_dir + "/abc.pcr"})).job_code, long_dir + "/abc");
    EXPECT_EQ(refine::Join_Arguments({"my dir/abc", "x"}), "\"my dir/abc\" x");
    // An unclosed quote gives an empty name; what follows it is the next name.
    EXPECT_EQ(refine::Split_Command_Line("\"abc data").job_code, "");
}

const std::vector<std::string> Banner = {
    " =>         **********************************************************",
    " =>         ** PROGRAM Corvalin.2k (Version 1.0.0) **",
    " =>         **********************************************************",
    " =>                        M U L T I -- P A T T E R N",
    " =>             Rietveld, Profile Matching & Integrated Intensity",
    " =>                  Refinement of X-ray and/or Neutron Data",
    " =>                      (Multi_Pattern: Linux-version)",
    "  ",
};

// The program in a scratch working folder with typed input and a fake run that records what it saw.
struct Console_Run {
    static inline int count = 0;
    Test_Support::Scratch_Dir dir{"refine_console" + std::to_string(count++)};
    fs::path old = fs::current_path();
    std::istringstream in;
    std::ostringstream out;
    refine::Console_Program p;
    std::vector<std::string> runs; // job code | data file | extension of each run
    bool fail = false, no_memory = false;

    explicit Console_Run(const std::string& typed = {}) : in(typed) {
        fs::current_path(dir.path());
        p.in = &in;
        p.out = &out;
        p.run = [this](refine::Engine_State& st, refine::Run_Host&) {
            runs.push_back(refine::Job_Code(st.Pat).trimmed() + "|" + st.Pat.Dat_File(1).trimmed() + "|" +
                           st.Pat.Dat_Ext(1).trimmed());
            refine::Write_Message_Line(st.Msg, "run");
            if (no_memory) throw std::bad_alloc();
            if (fail) refine::Stop_Warning_Message(st.Msg, " => Error opening file: x.pcr Unit: 1", 1);
            return 0;
        };
    }
    ~Console_Run() { fs::current_path(old); }
    int main(const std::vector<std::string>& args) { return refine::Console_Main(args, p); }
    std::vector<std::string> screen() const { return Text_Lines(out.str()); }
};

std::vector<std::string> with_banner(std::vector<std::string> after) {
    std::vector<std::string> all = Banner;
    all.insert(all.end(), after.begin(), after.end());
    return all;
}

const std::vector<std::string> Abc_Files = {" => run", "  ", " => Data Files :", " =>             - abc",
                                            " => PCR  File  : abc"};

TEST(ConsoleMain, CommandLineRunsOnceAndEnds) {
    Console_Run r;
    EXPECT_EQ(r.main({"abc"}), 0);
    EXPECT_EQ(r.runs, (std::vector<std::string>{"abc|abc|"}));
    std::vector<std::string> expect = with_banner(Abc_Files);
    expect.push_back(" => END");
    EXPECT_EQ(r.screen(), expect);
}

TEST(ConsoleMain, LogFileTakesEveryMessageAfterTheFileLines) {
    Console_Run r;
    std::ofstream("run1.log") << "older log\n";
    EXPECT_EQ(r.main({"abc", "data.xy", "run1"}), 0);
    EXPECT_EQ(r.screen(), with_banner({" =>                        PCR file: abc.pcr",
                                       " =>                        DAT file: data.xy",
                                       " =>     Corvalin log-output in file: run1.log"}));
    std::vector<std::string> log = with_banner({" => run", "  ", " => Data Files :", " =>             - data.xy",
                                                " => PCR  File  : abc", " => END"});
    EXPECT_EQ(Text_Lines(File_Text("run1.log")), log);
    EXPECT_FALSE(Tessera::unit_connected(34));
}

TEST(ConsoleMain, PromptAtTheEndTakesEndOfInputAsEnter) {
    Console_Run r;
    EXPECT_EQ(r.main({"abc", "abc", "lprompt"}), 0);
    const std::string s = r.out.str();
    EXPECT_NE(s.find(" => PCR  File  : abc\n  ==> Please press <Enter> to finish ...  \n => END\n"), std::string::npos) << s;
    Console_Run upper;
    EXPECT_EQ(upper.main({"abc", "abc", "LPROMPT"}), 0);
    EXPECT_TRUE(fs::exists("LPROMPT.log"));
}

TEST(ConsoleMain, DialogueRepeatsAsksAgainAndEndsOnEnter) {
    Console_Run same("abc\ns\n\n");
    EXPECT_EQ(same.main({}), 0);
    EXPECT_EQ(same.runs, (std::vector<std::string>{"abc||", "abc||"}));
    const std::string s = same.out.str();
    EXPECT_NE(s.find("  ==> Give the code of the files (xx for xx.pcr): "), std::string::npos);
    EXPECT_NE(s.find(" => Do you want to continue (<cr>=N)? \n         (s:same, a:another problem): "),
              std::string::npos);
    Console_Run another("abc\na\nxyz.pcr\n");
    EXPECT_EQ(another.main({}), 0); // end of input answers Enter: the loop ends
    EXPECT_EQ(another.runs, (std::vector<std::string>{"abc||", "xyz.pcr||"}));
}

TEST(ConsoleMain, EveryStopExitsNonZero) {
    {
        Console_Run r; // end of input at the code question: a blank code
        EXPECT_EQ(r.main({}), 1);
        EXPECT_EQ(r.screen().back(), " =>   No input file has been provided!");
        EXPECT_TRUE(r.runs.empty());
    }
    {
        Console_Run r;
        r.fail = true;
        EXPECT_EQ(r.main({"abc", "abc", "run1"}), 1);
        const auto log = Text_Lines(File_Text("run1.log")); // flushed and closed by the stop
        EXPECT_EQ(log.back(), " => Error opening file: x.pcr Unit: 1");
        EXPECT_FALSE(Tessera::unit_connected(34));
    }
    {
        Console_Run r;
        r.no_memory = true;
        EXPECT_EQ(r.main({"abc"}), 1);
        EXPECT_EQ(r.screen().back(), " =>  Run stopped: std::bad_alloc");
    }
    {
        Console_Run r;
        EXPECT_EQ(r.main({"abc", "abc", "no_such_dir/run1"}), 1);
        EXPECT_EQ(r.screen().back(), " => Error opening the log file: no_such_dir/run1.log");
        EXPECT_TRUE(r.runs.empty());
    }
    const std::string long_name(513, 'a');
    const std::vector<std::vector<std::string>> refused = {
        {long_name}, {"abc", long_name + ".dat"}, {"abc", "scan.xrdmlzz"}, {"seq", "abc", "data"}};
    for (const auto& args : refused) {
        Console_Run r;
        EXPECT_EQ(r.main(args), 1) << args.back();
        EXPECT_TRUE(r.runs.empty());
    }
}

// The PbSO4 job in-process with a clock that starts at 10:11:12.345 and runs 75 s: the head of the
// screen up to the cycles, the cycles of the job, and the tail after them.
TEST(ConsoleMain, JobRunsToTheEndWithAFixedClock) {
    Console_Run r;
    fs::copy_file(std::string(TESSERA_TEST_DATA) + "/pbso4_xy.pcr", r.dir.file("pbso4_xy.pcr"));
    fs::copy_file(PbSO4_Scan, r.dir.file("pbso4_xy.dat"));
    r.p.run = nullptr;
    run_tests::Use_Fixed_Clock(r.p.host.clock);
    EXPECT_EQ(r.main({"pbso4_xy"}), 0);
    const std::vector<std::string> head = with_banner({"  ",
                                                       " => START Date:19/12/2026  Time => 10:11:12.345",
                                                       " => Reading control file *.PCR ...",
                                                       " => Reading intensity file of pattern  1  pbso4_xy.dat",
                                                       " => Generating reflections for pattern:       1",
                                                       " =>                       Phase number:       1",
                                                       " => End of preliminary calculations !"});
    const std::vector<std::string> tail = {" => Normal end, final calculations and writing...",
                                           "  ",
                                           "  ",
                                           " =>               CPU Time:    75.000 seconds",
                                           " =>                             1.250 minutes",
                                           "  ",
                                           " => END   Date:19/12/2026  Time => 10:12:27.345",
                                           "  ",
                                           " => Data Files :",
                                           " =>             - pbso4_xy.dat",
                                           " => PCR  File  : pbso4_xy",
                                           " => END"};
    const auto screen = r.screen();
    ASSERT_GT(screen.size(), head.size() + tail.size());
    EXPECT_EQ(std::vector<std::string>(screen.begin(), screen.begin() + long(head.size())), head);
    EXPECT_EQ(std::vector<std::string>(screen.end() - long(tail.size()), screen.end()), tail);
    // Every cycle of the job (NCY 5) or convergence before it, each once.
    int cycles = 0;
    for (const auto& l : screen)
        if (l.rfind(" ===================>>> CYCLE:", 0) == 0) ++cycles;
    EXPECT_GE(cycles, 1);
    EXPECT_LE(cycles, 5);
}

// crvk itself, started with its standard input closed, in a folder holding the job.
struct Program_Run {
    static inline int count = 0;
    Test_Support::Scratch_Dir dir{"refine_crvk" + std::to_string(count++)};
    fs::path old = fs::current_path();
    Program_Run(const std::string& from = {}, const std::string& to = {}) {
        fs::copy_file(PbSO4_Scan, dir.file("pbso4_xy.dat"));
        std::string pcr = File_Text(std::string(TESSERA_TEST_DATA) + "/pbso4_xy.pcr");
        if (!from.empty()) pcr.replace(pcr.find(from), from.size(), to);
        std::ofstream(dir.file("pbso4_xy.pcr"), std::ios::binary) << pcr;
        fs::current_path(dir.path());
    }
    ~Program_Run() { fs::current_path(old); }
    int run(std::vector<std::string> args, const Test_Support::Program_Input& input = Test_Support::Program_Input::Closed()) {
        args.insert(args.begin(), CRVK_PROGRAM);
        return Test_Support::Run_Program(args, dir.file("screen.txt"), input);
    }
    std::vector<std::string> screen() const { return Text_Lines(File_Text(dir.file("screen.txt"))); }
};

TEST(Crvk, JobRunsWithStandardInputClosed) {
    Program_Run r;
    const std::string original = File_Text("pbso4_xy.pcr");
    ASSERT_EQ(r.run({"pbso4_xy"}), 0);
    EXPECT_EQ(r.screen().back(), " => END");
    // Head of the listing (the date line aside: the program reads the host's clock).
    const auto out = Text_Lines(File_Text("pbso4_xy.out"));
    ASSERT_GT(out.size(), 12u);
    EXPECT_EQ(out[3], "        ** PROGRAM Corvalin.2k (Version 1.0.0) **");
    EXPECT_EQ(out[12], " => PCR file code: pbso4_xy");
    EXPECT_EQ(Text_Lines(File_Text("pbso4_xy.sum")).back().substr(0, 30), " => Run finished at:     Date:");
    EXPECT_NE(File_Text("pbso4_xy.pcr"), original); // rewritten
    // An absolute job code: the listings go beside the control file.
    Program_Run abs_run;
    ASSERT_EQ(abs_run.run({abs_run.dir.file("pbso4_xy.pcr")}), 0);
    EXPECT_TRUE(fs::exists(abs_run.dir.file("pbso4_xy.out")));
    // The Enter prompt at the end takes the closed input as Enter.
    Program_Run prompted;
    ASSERT_EQ(prompted.run({"pbso4_xy", "pbso4_xy", "lprompt"}), 0);
    EXPECT_EQ(prompted.screen().back(), " => END");
    // The dialogue from a file: the code, then end of input at the continue question ends the program.
    Program_Run typed;
    std::ofstream(typed.dir.file("answers.txt")) << "pbso4_xy\n";
    ASSERT_EQ(typed.run({}, Test_Support::Program_Input::From_File(typed.dir.file("answers.txt"))), 0);
    EXPECT_EQ(typed.screen().back(), " => END");
}

// A stop's report goes to the error stream too, so that `crvk job > log` still shows it; a run that ends
// normally writes nothing there, and a terminal (one file for both) gets the report once.
TEST(Crvk, StopReportsGoToTheErrorStream) {
    struct Case {
        std::string from, to;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> error; // lines the error stream holds, in order
    };
    const std::vector<Case> cases = {
        {"", "", {"nojob"}, 1, {" => Error opening file: nojob.pcr Unit: 1 (No such file or directory)"}},
        {"", "", {"pbso4_xy", "nodata.dat"}, 1, {}},
        {"  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n    11.00000",
         "  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n    1x.00000",
         {"pbso4_xy"},
         1,
         {" => Control file: pbso4_xy.pcr", " =>  Program interrupted"}},
        {"", "", {"pbso4_xy"}, 0, {}},
    };
    for (const Case& c : cases) {
        Program_Run r(c.from, c.to);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), CRVK_PROGRAM);
        const std::string err = r.dir.file("error.txt");
        EXPECT_EQ(Test_Support::Run_Program(args, r.dir.file("screen.txt"), Test_Support::Program_Input::Closed(), "", err),
                  c.status)
            << c.args[0];
        const auto lines = Text_Lines(File_Text(err));
        if (c.status == 0) {
            EXPECT_TRUE(lines.empty()) << File_Text(err);
            continue;
        }
        ASSERT_FALSE(lines.empty()) << c.args.back();
        // What the error stream says, the screen says as well.
        const auto screen = Text_Lines(File_Text(r.dir.file("screen.txt")));
        for (const std::string& l : lines) EXPECT_NE(std::find(screen.begin(), screen.end(), l), screen.end()) << l;
        auto at = lines.begin();
        for (const std::string& want : c.error) {
            at = std::find(at, lines.end(), want);
            EXPECT_NE(at, lines.end()) << want << "\n" << File_Text(err);
        }
        // One file for both: the report once.
        EXPECT_EQ(r.run(c.args), c.status);
        const auto both = Text_Lines(File_Text(r.dir.file("screen.txt")));
        EXPECT_EQ(std::count(both.begin(), both.end(), lines.back()), std::count(screen.begin(), screen.end(), lines.back()));
    }
}

TEST(Crvk, FailuresExitNonZeroWithTheirTexts) {
    {
        Program_Run r;
        EXPECT_EQ(r.run({}), 1); // closed input: a blank code
        EXPECT_EQ(r.screen().back(), " =>   No input file has been provided!");
    }
    {
        Program_Run r;
        EXPECT_EQ(r.run({"nojob"}), 1);
        EXPECT_EQ(r.screen().back(), " => Error opening file: nojob.pcr Unit: 1 (No such file or directory)");
    }
    {
        Program_Run r("  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n    11.00000",
                      "  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n  5011.00000");
        const std::string original = File_Text("pbso4_xy.pcr");
        EXPECT_EQ(r.run({"pbso4_xy"}), 1);
        EXPECT_EQ(r.screen().back(), " =>  Program interrupted");
        EXPECT_EQ(Text_Lines(File_Text("pbso4_xy.out"))[12], " => PCR file code: pbso4_xy"); // flushed
        EXPECT_EQ(File_Text("pbso4_xy.pcr"), original);                                // not written back
    }
}

// A full disk, injected by making one result file a link to /dev/full (it opens, and every write of
// it fails): the run stops naming the file, exits 1, and the control file keeps its old text, whether
// the file was written during the cycles (.out, .sum) or after the control file's text was made (.prf).
TEST(Crvk, AFileThatCannotBeWrittenStopsTheRunAndKeepsTheControlFile) {
    for (const std::string ext : {".out", ".sum", ".prf"}) {
        Program_Run r;
        const std::string original = File_Text("pbso4_xy.pcr");
        fs::create_symlink("/dev/full", "pbso4_xy" + ext);
        EXPECT_EQ(r.run({"pbso4_xy"}), 1) << ext;
        const auto screen = r.screen();
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(screen.back(), " => Error writing file: pbso4_xy" + ext + " (No space left on device)");
        EXPECT_EQ(File_Text("pbso4_xy.pcr"), original) << ext;
        for (const auto& e : fs::directory_iterator(r.dir.path()))
            EXPECT_NE(e.path().filename().string().rfind(".pbso4_xy.pcr.", 0), 0u) << e.path(); // no temporary left
    }
}

// A result its owner made read-only is kept as it is, and the run's goes beside it as "<name>.new", said
// on the terminal; a failed run whose listing cannot be kept (job.failed.out a folder) says so, naming it.
TEST(Crvk, AReadOnlyResultIsKeptAndALostListingIsSaid) {
    {
        Program_Run r;
        ASSERT_EQ(r.run({"pbso4_xy"}), 0);
        const std::string sum = File_Text("pbso4_xy.sum"), prf = File_Text("pbso4_xy.prf");
        fs::permissions("pbso4_xy.sum", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        ASSERT_EQ(r.run({"pbso4_xy"}), 0);
        EXPECT_EQ(File_Text("pbso4_xy.sum"), sum);
        EXPECT_TRUE(fs::exists("pbso4_xy.sum.new"));
        EXPECT_NE(File_Text("pbso4_xy.sum.new").find(" => Run finished at:"), std::string::npos);
        EXPECT_NE(File_Text("pbso4_xy.prf"), prf); // the others replaced as always
        const auto screen = r.screen();
        EXPECT_NE(std::find(screen.begin(), screen.end(),
                            " => The file pbso4_xy.sum is read-only: it is left as it is, and this run's is written to"
                            " pbso4_xy.sum.new"),
                  screen.end());
    }
    {
        Program_Run r;
        ASSERT_EQ(r.run({"pbso4_xy"}), 0);
        fs::create_directory("pbso4_xy.failed.out");
        fs::rename("pbso4_xy.dat", "away.dat");
        EXPECT_EQ(r.run({"pbso4_xy"}), 1);
        const auto screen = r.screen();
        EXPECT_NE(std::find(screen.begin(), screen.end(),
                            " => The previous results are left as they were; this run's listing could not be kept as"
                            " pbso4_xy.failed.out (The file pbso4_xy.failed.out is a folder, not a regular file): its"
                            " messages are the ones above"),
                  screen.end())
            << File_Text("screen.txt");
    }
}

} // namespace
