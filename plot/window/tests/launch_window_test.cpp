// Launch commands started against the recording stand-in: the argument vector each program receives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/test_hooks.hpp"
#include "plot/launch_window.hpp"
#include "plot/scripted_dialogs.hpp"

namespace quintaro::window {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

class Launches : public ::testing::Test {
protected:
    Quintaro_State s;
    Scripted_Dialogs sd;
    fs::path dir, record, old_cwd;
    std::string old_path;
    void SetUp() override {
        gk::init();
        dir = fs::temp_directory_path() / ("quintaro_launch_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "install dir");
        for (const char* n : {"orvex", "gKovalent", "dicvol06", "ito15", "Fetchel", "lattrek"})
            fs::create_symlink(LAUNCH_RECORDER, dir / "install dir" / n);
        record = dir / "record.txt";
        ::setenv("LAUNCH_RECORD", record.c_str(), 1);
        old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", ((dir / "install dir").string() + ":" + old_path).c_str(), 1);
        old_cwd = fs::current_path();
        fs::current_path(dir);
        sd.Install(s);
        s.prefs.suite_directory = (dir / "install dir").string();
        s.prefs.console_prefix = "env";
    }
    void TearDown() override {
        fs::current_path(old_cwd);
        ::setenv("PATH", old_path.c_str(), 1);
        fs::remove_all(dir);
        gk::shutdown();
    }
    // The argument vectors recorded so far, waiting for n of them (programs not waited for).
    std::vector<Argv> recorded(std::size_t n) {
        std::vector<Argv> runs;
        for (int tries = 0; tries < 200; ++tries) {
            runs.clear();
            std::ifstream in(record);
            Argv cur;
            for (std::string l; std::getline(in, l);) {
                if (l.empty()) {
                    runs.push_back(cur);
                    cur.clear();
                } else {
                    cur.push_back(l);
                }
            }
            if (runs.size() >= n) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (auto& r : runs)
            if (!r.empty()) r[0] = fs::path(r[0]).filename().string();
        return runs;
    }
};

TEST_F(Launches, CommandsReachTheProgramsWithTheirArguments) {
    const std::string code = (dir / "my job.pcr").string();
    std::ofstream(code) << "x";
    std::ofstream(dir / "my job.tsl") << "x";
    s.launch.LastCodeFile = code;
    EXPECT_TRUE(Launch_Commands(s, 40117));
    EXPECT_TRUE(Launch_Commands(s, 40129));
    sd.files.push_back("peaks; rm -rf x.dic");
    EXPECT_TRUE(Launch_Commands(s, 40188));
    std::ofstream(dir / "x.ito") << "ito input";
    sd.files.push_back((dir / "x.ito").string());
    EXPECT_TRUE(Launch_Commands(s, 40192));
    sd.files.push_back("fetch me.inp");
    EXPECT_TRUE(Launch_Commands(s, 40197));
    sd.files.push_back(std::nullopt); // Cancel starts nothing
    EXPECT_TRUE(Launch_Commands(s, 40178));
    EXPECT_FALSE(Launch_Commands(s, 40016));
    const auto runs = recorded(5);
    ASSERT_EQ(runs.size(), 5u);
    // Not waited for: the order of the records is the order the programs ran.
    std::vector<Argv> expect = {{"orvex", code},
                                {"gKovalent", (dir / "my job.tsl").string()},
                                {"dicvol06", "peaks; rm -rf x.dic"},
                                {"ito15", "ito_inp.dat"},
                                {"Fetchel", "-fil", "fetch me.inp"}};
    for (const auto& e : expect) EXPECT_NE(std::find(runs.begin(), runs.end(), e), runs.end()) << e[0];
    std::ifstream ito(dir / "ito_inp.dat");
    std::string line;
    std::getline(ito, line);
    EXPECT_EQ(line, "ito input");
    EXPECT_TRUE(sd.errors().empty());
}

TEST_F(Launches, IndexingAfterSavingWaitsAndAMissingProgramIsNamed) {
    Run_Indexing_Program(s, "DicvolFormat", "saved peaks.dic");
    // Waited for: the record is there at once.
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nsaved peaks.dic\n"), std::string::npos) << text.str();

    gk::hooks::enable(true);
    gk::hooks::answer_next_box(1);
    s.launch.ProgNames[4] = "not_installed_here";
    EXPECT_TRUE(Launch_Commands(s, 40142));
    gk::hooks::enable(false);
    EXPECT_NE(gk::last_box().text.find("not_installed_here"), std::string::npos) << gk::last_box().text;

    s.launch.ConsoleCmd = "";
    EXPECT_TRUE(Launch_Commands(s, 40128));
    EXPECT_EQ(sd.errors().back(), "No command is set for the console");
}

#ifdef CRVK_PROGRAM
TEST_F(Launches, RunCorvalinWithTheConsoleProgramShowsItsProfile) {
    // The console program asks for Enter at its end: its input is at end of file here.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    fs::create_directories(dir / "pbso4 run");
    for (const auto& e : fs::directory_iterator(fs::path(TESSERA_SOURCE_DIR) / "examples/pbso4"))
        fs::copy_file(e.path(), dir / "pbso4 run" / e.path().filename());
    s.prefs.suite_directory = fs::path(CRVK_PROGRAM).parent_path().string();
    s.prefs.refinement_exe = "crvk";
    s.prefs.console_prefix = "";
    const std::string pcr = (dir / "pbso4 run" / "pbso4.pcr").string();
    sd.files.push_back(pcr);
    EXPECT_TRUE(Application_Commands(s, 40135));
    EXPECT_TRUE(sd.errors().empty()) << sd.errors().front();
    ASSERT_EQ(s.store.nperfiles(), 1);
    EXPECT_EQ(s.plot_mode, "single");
    EXPECT_EQ(s.Xspace, "2theta");
    EXPECT_GT(s.store[1].info.nref, 0);
    EXPECT_TRUE(s.store.prf_loaded);
    EXPECT_EQ(s.launch.LastCodeFile, pcr);
    EXPECT_EQ(s.launch.LastDataFile, (dir / "pbso4 run" / "pbso4.dat").string());
}
#endif

} // namespace
} // namespace quintaro::window
