// Sequential-run texts and scripts, the control-file scan and "Run Corvalin" with a stand-in run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "plot/refinement_runs.hpp"
#include "plot/scripted_dialogs.hpp"
#include "not_regular_files.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

Sequential_Fields example() {
    Sequential_Fields f;
    f.control_file = "run";
    f.data_code = "data";
    f.first = 1;
    f.last = 10;
    f.flags = {true, false, false, false, true};
    return f;
}

TEST(Sequential, ArgumentTextVectorAndScript) {
    auto f = example();
    EXPECT_EQ(Sequential_Argument_Text(f), "seq run data      1     10 Y N N N Y");
    EXPECT_EQ(Sequential_Arguments(f), (Argv{"seq", "run", "data", "1", "10", "Y", "N", "N", "N", "Y"}));
    EXPECT_EQ(Sequential_Script_Line(f, false), "crvk seq run data      1     10 Y N N N Y");
    f.first = 1234567;
    EXPECT_EQ(Sequential_Argument_Text(f), "seq run data 1234567     10 Y N N N Y");
    f.first = 1;
    f.control_file = "my job";
    f.data_code = "d;rm";
    f.temperature_file = "temps.txt";
    EXPECT_EQ(Sequential_Argument_Text(f), "seq my job d;rm      1     10 Y N N N Y -temp temps.txt");
    EXPECT_EQ(Sequential_Arguments(f).at(1), "my job");
    EXPECT_EQ(Sequential_Script_Line(f, false), "crvk seq 'my job' 'd;rm'      1     10 Y N N N Y -temp temps.txt");
    EXPECT_EQ(Sequential_Script_Line(f, true), "crvk seq \"my job\" \"d;rm\"      1     10 Y N N N Y -temp temps.txt");
    f.control_file = "it's";
    EXPECT_EQ(Sequential_Script_Line(f, false).substr(0, 19), "crvk seq 'it'\\''s' ");
    EXPECT_EQ(Sequential_Script_Name("/w/my job.pcr", "LINU"), "/w/my job_CVseq.sh");
    EXPECT_EQ(Sequential_Script_Name("run", "WIND"), "run_CVseq.bat");
    // the job of a file name: its last component's extension only ("sample_1.5K.pcr" is "sample_1.5K")
    EXPECT_EQ(Sequential_Script_Name("/w/t.d/sample_1.5K.pcr", "LINU"), "/w/t.d/sample_1.5K_CVseq.sh");
    EXPECT_EQ(Sequential_Script_Name("/w/t.d/run", "LINU"), "/w/t.d/run_CVseq.sh");

    testing::Scratch dir;
    const auto name = dir.path("run_CVseq.sh");
    std::string error;
    ASSERT_TRUE(Write_Sequential_Script(name, example(), error)) << error;
    EXPECT_EQ(dir.read("run_CVseq.sh"), "crvk seq run data      1     10 Y N N N Y\n");
    EXPECT_NE(fs::status(name).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(Write_Sequential_Script(dir.path("no/such/folder/x.sh"), example(), error));
    EXPECT_NE(error.find("Cannot write"), std::string::npos);
}

TEST(ControlScan, DataFileNeededByTheFirstLines) {
    struct Case { std::vector<std::string> lines; bool needs; };
    const std::vector<Case> cases = {
        {{"title", "! c", "NPATT 1 1", "x"}, false},
        {{"a", "b", "c", "d", "NPATT 1"}, true}, // beyond the first four lines
        {{"title", "!Job Npr", " -3 5 0"}, false},
        {{"title", "!Job Npr", "  2"}, false},
        {{"title", "!Job Npr", "  1 5"}, true},
        {{"title", "!Job Npr", "  4"}, true},
        {{"title", "!Job Npr", "job"}, true}, // no integer: a data file is needed
        {{"title", "!Job"}, true},             // short file
        {{}, true},
        {{"1", "2", "3", "4", "5", "6", "!Job", "3"}, true}, // after the six lines
        // comments after the title do not count, as in the shipped example
        {{"title", "! a", "! b", "  ! c", "! d", "NPATT 1 1", "x"}, false},
        {{"title", "! a", "! b", "! c", "! d", "! e", "! f", "!Job Npr", " -3 5 0"}, false},
        {{"title", "! a", "1", "2", "3", "NPATT 1"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Scan_Control_Lines(c.lines).needs_data, c.needs) << c.lines.size();
    // The shipped example names its data file itself; so does a file whose comments run past 64 lines.
    EXPECT_FALSE(Scan_Control_File(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/pbso4.pcr").needs_data);
    {
        const fs::path long_head = fs::temp_directory_path() / ("quintaro_long_head_" + std::to_string(::getpid()) + ".pcr");
        std::string text = "title\r\n";
        for (int k = 0; k < 80; ++k) text += "! comment " + std::to_string(k) + "\r\n";
        std::ofstream(long_head, std::ios::binary) << text << "NPATT 1 1\r\n";
        EXPECT_FALSE(Scan_Control_File(long_head.string()).needs_data);
        fs::remove(long_head);
    }
    const auto missing = Scan_Control_File("/no/such/file.pcr");
    EXPECT_EQ(missing.error.substr(0, 40), "Cannot open control file /no/such/file.p");
}

TEST(RefinementCommand, WindowedAndConsoleForms) {
    Quintaro_State s;
    s.prefs.suite_directory = "/opt/cv";
    s.prefs.refinement_exe = "wcrvk";
    s.prefs.console_prefix = "xterm -e";
    auto c = Refinement_Command(s, "my job", "");
    EXPECT_EQ(c.argv, (Argv{"/opt/cv/wcrvk", "my job"}));
    EXPECT_EQ(c.display, "/opt/cv/wcrvk \"my job\"");
    EXPECT_TRUE(c.wait);
    s.prefs.refinement_exe = "crvk";
    c = Refinement_Command(s, "pbso4", "pbso4");
    EXPECT_EQ(c.argv, (Argv{"xterm", "-e", "/opt/cv/crvk", "pbso4", "pbso4", "lprompt"}));
    EXPECT_EQ(c.display, "xterm -e /opt/cv/crvk pbso4 pbso4 lprompt");
    s.prefs.console_prefix = "";
    s.prefs.suite_directory = "";
    // without a data file the console program gets the code twice: "crvk j lprompt" would read lprompt.dat
    EXPECT_EQ(Refinement_Command(s, "j", "").argv, (Argv{"crvk", "j", "j", "lprompt"}));
}

struct Run : ::testing::Test {
    testing::Scratch dir;
    Quintaro_State s;
    Scripted_Dialogs sd;
    std::vector<Launch_Line> runs;
    fs::path cwd = fs::current_path();
    std::string prf_name = "";   // the name the stand-in writes, "" the job's .prf
    void SetUp() override {
        sd.Install(s);
        s.prefs.refinement_exe = "crvk";
        s.prefs.console_prefix = "";
    }
    void TearDown() override { fs::current_path(cwd); }
    // The stand-in run: records the line and writes the profile the job would write.
    Run_And_Wait stand_in() {
        return [this](const Launch_Line& l) {
            runs.push_back(l);
            const std::string job = l.argv.at(1);
            fs::copy_file(std::string(TESSERA_TEST_DATA) + "/pbso4.prf", prf_name.empty() ? job + ".prf" : prf_name,
                          fs::copy_options::overwrite_existing);
            return true;
        };
    }
};

TEST_F(Run, ControlFileWithDataRunsLoadsAndRecordsTheControlFile) {
    // a single-pattern file without NPATT: its data file is the job's .dat
    const std::string pcr = dir.write("pbso4.pcr", "PbSO4\n! comment\n!Job Npr Nph Nba\n   0   7   1  -5\n");
    dir.write("pbso4.dat", "x");
    sd.files.push_back(pcr);
    ASSERT_EQ(Run_Refinement_Program(s, stand_in()), 0) << (sd.errors().empty() ? "" : sd.errors()[0]);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argv, (Argv{"crvk", "pbso4", "pbso4", "lprompt"}));
    EXPECT_EQ(s.store.nperfiles(), 1);
    EXPECT_EQ(s.launch.LastCodeFile, pcr);
    EXPECT_EQ(s.launch.LastDataFile, dir.path("pbso4") + ".dat");
    EXPECT_EQ(sd.file_requests[0].filter, "Input PCR File|*.pcr;*.new|");
    EXPECT_EQ(sd.file_requests[0].title, "Corvalin Program");
}

TEST_F(Run, NewFileIsCopiedOverThePcrAndABlankJobFindsItsFallback) {
    dir.write("my job.pcr", "old\n");
    const auto chosen = dir.write("my job.new", "title\n!Job Npr\n  -3\n");
    sd.files.push_back(chosen);
    prf_name = "my job_1.prf";
    ASSERT_EQ(Run_Refinement_Program(s, stand_in()), 0) << (sd.errors().empty() ? "" : sd.errors()[0]);
    EXPECT_EQ(dir.read("my job.pcr"), "title\n!Job Npr\n  -3\n");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argv, (Argv{"crvk", "my job", "my job", "lprompt"}));
    EXPECT_EQ(runs[0].display, "crvk \"my job\" \"my job\" lprompt");
    EXPECT_EQ(s.store.nperfiles(), 1);
}

TEST_F(Run, AFullStoreRefusesBeforeAnythingRuns) {
    s.store.entries.resize(Max_Profiles);
    sd.files.push_back(dir.write("job.pcr", "NPATT 1\n"));
    EXPECT_EQ(Run_Refinement_Program(s, stand_in()), -1);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(sd.errors().back(), "The maximum number of profiles has been attained!");
    EXPECT_EQ(s.store.nperfiles(), Max_Profiles);
}

TEST_F(Run, RefusalsRunNothingOrRestoreTheCount) {
    // Cancel of the control file, then of the data file.
    sd.files.push_back(std::nullopt);
    EXPECT_EQ(Run_Refinement_Program(s, stand_in()), -1);
    const auto pcr = dir.write("job.pcr", "title\n");
    sd.files.push_back(pcr);
    sd.files.push_back(std::nullopt);
    EXPECT_EQ(Run_Refinement_Program(s, stand_in()), -1);
    EXPECT_TRUE(runs.empty());
    // A control file that cannot be opened.
    sd.files.push_back(dir.path("none.pcr"));
    EXPECT_EQ(Run_Refinement_Program(s, stand_in()), -1);
    EXPECT_EQ(sd.errors().back().substr(0, 24), "Cannot open control file");
    // The run writes no profile.
    dir.write("job.int", "x");
    sd.files.push_back(pcr);
    EXPECT_EQ(Run_Refinement_Program(s, [&](const Launch_Line& l) { runs.push_back(l); return true; }), -1);
    EXPECT_EQ(sd.errors().back(), "PRF File not found");
    EXPECT_EQ(runs.back().argv, (Argv{"crvk", "job", "job", "lprompt"}));
    EXPECT_EQ(s.launch.LastDataFile, dir.path("job") + ".int");
    EXPECT_EQ(s.store.nperfiles(), 0);
    sd.files.push_back(pcr);
    EXPECT_EQ(Run_Refinement_Program(s, [&](const Launch_Line&) { dir.write("job.prf", "not a profile\n"); return true; }), -1);
    EXPECT_EQ(sd.errors().back(), "Unknown PRF Format");
    EXPECT_EQ(s.store.nperfiles(), 0);
}

// A run that failed (the runner says so after its own box) or wrote nothing leaves the profile of an
// earlier run unloaded: it is not shown as this run's result.
TEST_F(Run, AnEarlierRunsProfileIsNotThisRunsResult) {
    const auto pcr = dir.write("job.pcr", "title\n");
    dir.write("job.int", "x");
    fs::copy_file(std::string(TESSERA_TEST_DATA) + "/pbso4.prf", dir.path("job.prf"));
    sd.files.push_back(pcr);
    EXPECT_EQ(Run_Refinement_Program(s, [&](const Launch_Line&) { return false; }), -1);
    EXPECT_EQ(s.store.nperfiles(), 0);
    sd.files.push_back(pcr);
    EXPECT_EQ(Run_Refinement_Program(s, [&](const Launch_Line&) { return true; }), -1);
    EXPECT_EQ(sd.errors().back(), "The run wrote no new profile: job.prf is an earlier run's");
    EXPECT_EQ(s.store.nperfiles(), 0);
    sd.files.push_back(pcr);
    EXPECT_EQ(Run_Refinement_Program(s, stand_in()), 0); // rewritten by this run: loaded
    EXPECT_EQ(s.store.nperfiles(), 1);
}

// A folder, a named pipe or /dev/zero in the control file's place: named with the reason, never read.
TEST(ControlScan, NoRegularFileIsRefusedUnread) {
    testing::Scratch dir;
    const auto places = Test_Support::Make_Not_Regular_Files(dir.dir, "pcr");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places)
        EXPECT_EQ(Scan_Control_File(f.path).error, "Cannot open control file " + f.path + ": " + f.reason());
    EXPECT_EQ(Scan_Control_File(dir.path("none.pcr")).error,
              "Cannot open control file " + dir.path("none.pcr") + ": The file " + dir.path("none.pcr") + " does not exist");
}

} // namespace
} // namespace quintaro
