// Launch commands started against the recording stand-in: the argument vector each program receives.
#include <gtest/gtest.h>

#include <array>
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
#include "gk/dialogs.hpp"
#include "gk/test_hooks.hpp"
#include "gk/resources.hpp"
#include "plot/generic_window.hpp"
#include "plot/launch_window.hpp"
#include "plot/scripted_dialogs.hpp"

namespace quintaro::window {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

// Fixture that runs launches without the real programs. SetUp builds a scratch folder of links to
// one recorder, puts it first on PATH and makes the scratch folder current; each test then issues
// a command, and recorded() reads back what was started. TearDown undoes the folder and PATH
// changes.
class Launches : public ::testing::Test {
protected:
    Quintaro_State s;
    Scripted_Dialogs sd;
    fs::path dir, record, old_cwd;
    std::string old_path;
    void SetUp() override {
        gk::init();
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the path, so the folder is emptied first and no old record.txt is counted.
        dir = fs::temp_directory_path() / ("quintaro_launch_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The blank in the folder name is deliberate: a launch that splits its program path at
        // blanks would not find the program.
        fs::create_directories(dir / "install dir");
        // Every name links to the same recorder, so only argv[0] tells which program was asked
        // for.
        for (const char* n : {"orvex", "gKovalent", "dicvol06", "ito15", "Fetchel", "lattrek"})
            fs::create_symlink(LAUNCH_RECORDER, dir / "install dir" / n);
        record = dir / "record.txt";
        ::setenv("LAUNCH_RECORD", record.c_str(), 1);
        // Copied into a string before setenv replaces the variable, because the pointer from
        // getenv need not survive that. An unset PATH becomes empty.
        old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", ((dir / "install dir").string() + ":" + old_path).c_str(), 1);
        old_cwd = fs::current_path();
        fs::current_path(dir);
        sd.Install(s);
        s.prefs.suite_directory = (dir / "install dir").string();
        // env runs the command given as its arguments, so console launches need no terminal.
        s.prefs.console_prefix = "env";
    }
    void TearDown() override {
        // Leave the scratch folder before it is deleted, so that the process is not left in a
        // folder that no longer exists.
        fs::current_path(old_cwd);
        ::setenv("PATH", old_path.c_str(), 1);
        fs::remove_all(dir);
        gk::shutdown();
    }
    // The argument vectors recorded so far, waiting for n of them (programs not waited for).
    std::vector<Argv> recorded(std::size_t n) {
        std::vector<Argv> runs;
        // At most 200 tries 20 ms apart, about 4 seconds. On timeout the shorter list is returned,
        // so callers check the size before they index.
        for (int tries = 0; tries < 200; ++tries) {
            // Each try reads the whole file again; without the clear, the runs of earlier tries
            // would be counted twice.
            runs.clear();
            std::ifstream in(record);
            Argv cur;
            for (std::string l; std::getline(in, l);) {
                // One argument per line, with an empty line closing a run. A record still being
                // written has no closing line yet and is not counted.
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
        // argv[0] may carry the install folder; only the file name is kept, so expectations can
        // start with the bare program name.
        for (auto& r : runs)
            if (!r.empty()) r[0] = fs::path(r[0]).filename().string();
        return runs;
    }
};

TEST_F(Launches, CommandsReachTheProgramsWithTheirArguments) {
    const std::string code = (dir / "my job.pcr").string();
    std::ofstream(code) << "x";
    // Same stem as the code file: 40129 is expected to pass this .tsl although only LastCodeFile
    // is set.
    std::ofstream(dir / "my job.tsl") << "x";
    s.launch.LastCodeFile = code;
    EXPECT_TRUE(Launch_Commands(s, 40117));
    EXPECT_TRUE(Launch_Commands(s, 40129));
    // A shell would end the command at the semicolon and run the rest; the name has to arrive as
    // one argument.
    sd.files.push_back("peaks; rm -rf x.dic");
    EXPECT_TRUE(Launch_Commands(s, 40188));
    // ito15 is expected to get the fixed name ito_inp.dat, not the chosen path, so the text is
    // checked below to show that the chosen file was copied there.
    std::ofstream(dir / "x.ito") << "ito input";
    sd.files.push_back((dir / "x.ito").string());
    EXPECT_TRUE(Launch_Commands(s, 40192));
    sd.files.push_back("fetch me.inp");
    EXPECT_TRUE(Launch_Commands(s, 40197));
    sd.files.push_back(std::nullopt); // Cancel starts nothing
    EXPECT_TRUE(Launch_Commands(s, 40178));
    // False means the command is not a launch. The cancelled one above still returns true, as it
    // was handled.
    EXPECT_FALSE(Launch_Commands(s, 40016));
    const auto runs = recorded(5);
    ASSERT_EQ(runs.size(), 5u);
    // Not waited for: the order of the records is the order the programs ran.
    std::vector<Argv> expect = {{"orvex", code},
                                {"gKovalent", (dir / "my job.tsl").string()},
                                {"dicvol06", "peaks; rm -rf x.dic"},
                                {"ito15", "ito_inp.dat"},
                                {"Fetchel", "-fil", "fetch me.inp"}};
    // Looked up anywhere in the list, since the programs run side by side. With exactly five runs
    // and five different vectors, finding each one also rules out extra launches.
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
    // The line breaks on both sides require the name to be a whole argument, blank included, and
    // not the first line of the record.
    EXPECT_NE(text.str().find("\nsaved peaks.dic\n"), std::string::npos) << text.str();

    gk::hooks::enable(true);
    // The answer is queued before the command, so the message box finds it waiting.
    gk::hooks::answer_next_box(1);
    s.launch.ProgNames[4] = "not_installed_here";
    EXPECT_TRUE(Launch_Commands(s, 40142));
    gk::hooks::enable(false);
    EXPECT_NE(gk::last_box().text.find("not_installed_here"), std::string::npos) << gk::last_box().text;

    // An empty console command is reported through the scripted dialogs, not the box, and the
    // command still counts as handled.
    s.launch.ConsoleCmd = "";
    EXPECT_TRUE(Launch_Commands(s, 40128));
    EXPECT_EQ(sd.errors().back(), "No command is set for the console");
}

// Commands that are not the launches' pass on to the main handler.
TEST_F(Launches, OtherCommandsPassOn) {
    for (int c : {40010, 40002, 40016, 40100}) EXPECT_FALSE(Application_Commands(s, c)) << c;
}

// "Prepare a TSL file for Nubrest": a CIF imported in dialog 184, then "Run Nubrest" with the stand-in.
TEST_F(Launches, PdfInputDialogImportsACifAndRunsTheStandIn) {
    fs::create_symlink(LAUNCH_RECORDER, dir / "install dir" / "Vantor");
    ::setenv("LAUNCH_PRF", (fs::path(TESSERA_SOURCE_DIR) / "plot/core/tests/data/pbso4.prf").c_str(), 1);
    gk::install_resources([] {
        gk::Resources r;
        Add_PDF_Dialog(r);
        return r;
    }());
    const std::string cif = (fs::path(TESSERA_SOURCE_DIR) / "examples/pbso4/PbSO4-Wyckoff.cif").string();
    sd.files.push_back(cif);
    std::string panel;
    gk::hooks::enable(true);
    // The second step is deferred with then() so that it runs after the import press. panel is
    // filled while the dialog is open and is captured by reference, so it has to outlive the
    // callbacks.
    gk::hooks::on_show(184, [&] {
        gk::hooks::press(184, 1452);
        gk::hooks::then([&] {
            gk::dialog_select(184);
            panel = gk::get_string(1373);
            gk::hooks::choose_radio(184, 1701);
            gk::hooks::press(184, 1708);
        });
    });
    EXPECT_TRUE(Application_Commands(s, 40213));
    gk::hooks::enable(false);
    ::unsetenv("LAUNCH_PRF");
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(sd.errors().empty()) << sd.errors().front();
    EXPECT_EQ(panel, "P n m a");
    std::ifstream in(dir / "PDF_TSL_File.tsl");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Guards the fixed indices below; an ASSERT ends the test here instead of reading past the
    // end.
    ASSERT_GT(lines.size(), 9u);
    EXPECT_EQ(lines[1], "Title   TSL-file imported from file:" + cif);
    EXPECT_EQ(lines[7], "JOBTYPE X-rays");
    const auto runs = recorded(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (Argv{"Vantor", "PDF_TSL_File.tsl", "calcp"}));
    EXPECT_EQ(s.store.nperfiles(), 1);
    EXPECT_TRUE(s.store.prf_loaded);
    // The second opening shows the first one's structure and choices.
    EXPECT_EQ(PDF_State().PdfRadiation, 2);
    EXPECT_FALSE(PDF_State().PdfStructAtoms.empty());
}

#ifdef CRVK_PROGRAM
TEST_F(Launches, RunCorvalinWithTheConsoleProgramShowsItsProfile) {
    // The console program asks for Enter at its end: its input is at end of file here.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    // The run works on a copy, which keeps its output out of the source examples.
    fs::create_directories(dir / "pbso4 run");
    for (const auto& e : fs::directory_iterator(fs::path(TESSERA_SOURCE_DIR) / "examples/pbso4"))
        fs::copy_file(e.path(), dir / "pbso4 run" / e.path().filename());
    s.prefs.suite_directory = fs::path(CRVK_PROGRAM).parent_path().string();
    s.prefs.refinement_exe = "crvk";
    s.prefs.console_prefix = "";
    const std::string pcr = (dir / "pbso4 run" / "pbso4.pcr").string();
    sd.files.push_back(pcr);
    // The results are checked straight after this call with no polling, so it has to return only
    // once the refinement has ended and its profile is loaded.
    EXPECT_TRUE(Application_Commands(s, 40135));
    EXPECT_TRUE(sd.errors().empty()) << sd.errors().front();
    // Profiles are numbered from 1, so store[1] below needs this check first.
    ASSERT_EQ(s.store.nperfiles(), 1);
    EXPECT_EQ(s.plot_mode, "single");
    EXPECT_EQ(s.Xspace, "2theta");
    EXPECT_GT(s.store[1].info.nref, 0);
    EXPECT_TRUE(s.store.prf_loaded);
    EXPECT_EQ(s.launch.LastCodeFile, pcr);
    // the control file names its data (after a block of comments): none is asked for or handed over
    EXPECT_EQ(s.launch.LastDataFile, "");
}

// Dialog 151 as a user fills it: the run goes with the arguments, the script it writes runs under sh to
// the same .seq, and the generic reader offers that file's quantities.
TEST_F(Launches, SequentialRunScriptAndResultGraph) {
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    const fs::path ex = fs::path(TESSERA_SOURCE_DIR) / "examples/pbso4_series";
    // Two identical folders: the dialog runs the series in one, its script repeats it in the
    // other, and the two results are compared.
    for (const char* sub : {"direct", "script"}) {
        fs::create_directories(dir / sub);
        for (const char* f : {"pbso4_1.dat", "pbso4_2.dat", "pbso4_3.dat", "temperatures.txt"})
            fs::copy_file(ex / f, dir / sub / f);
        std::ifstream in(ex / "pbso4.pcr");
        std::stringstream t;
        t << in.rdbuf();
        std::string pcr = t.str();
        // The shipped series converges run after run: a series cut at its cycle limit ends with status 2.
        std::ofstream(dir / sub / "pbso4.pcr") << pcr;
    }
    s.prefs.suite_directory = fs::path(CRVK_PROGRAM).parent_path().string();
    s.prefs.refinement_exe = "crvk";
    // The names typed into the dialog are relative, so they resolve against this folder.
    fs::current_path(dir / "direct");
    gk::install_resources([] {
        gk::Resources r;
        Add_Run_Dialogs(r);
        return r;
    }());
    gk::hooks::enable(true);
    gk::hooks::on_show(151, [] {
        gk::hooks::type_into(151, 1326, "pbso4");
        gk::hooks::type_into(151, 1407, "pbso4_");
        gk::hooks::set_value(151, 1402, 3);
        gk::hooks::set_value(151, 1403, 1);
        gk::hooks::set_value(151, 1710, 1);
        gk::hooks::type_into(151, 1674, "temperatures.txt");
        gk::hooks::set_value(151, 1736, 1);
        gk::hooks::press(151, 1);
    });
    EXPECT_TRUE(Application_Commands(s, 40161));
    gk::hooks::enable(false);
    EXPECT_TRUE(sd.errors().empty()) << sd.errors().front();
    std::ifstream script(dir / "direct" / "pbso4_CVseq.sh");
    std::string line;
    std::getline(script, line);
    // The two file numbers are right-aligned in seven characters each. This first line is already
    // the command, with no interpreter line before it, so the script is started through sh.
    EXPECT_EQ(line, "crvk seq pbso4 pbso4_      1      3 Y N N N Y -temp temperatures.txt");
    ASSERT_TRUE(fs::exists(dir / "direct" / "pbso4.seq"));
    fs::copy_file(dir / "direct" / "pbso4_CVseq.sh", dir / "script" / "run.sh");
    // Single quotes protect blanks in the paths, while "$PATH" is left for the shell to expand.
    // The suite folder goes first because the script names crvk without a path.
    const std::string sh = "cd '" + (dir / "script").string() + "' && PATH='" + s.prefs.suite_directory +
                           "':\"$PATH\" sh run.sh < /dev/null > screen.txt 2>&1";
    ASSERT_EQ(std::system(sh.c_str()), 0);
    auto text = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
    };
    const std::string direct = text(dir / "direct" / "pbso4.seq");
    // The whole text must match, so anything that differs between runs, such as a time or a folder
    // name, would fail here.
    EXPECT_EQ(text(dir / "script" / "pbso4.seq"), direct);

    // The result graph: the quantities by name, and the values of every block.
    s.generic.GenFileName = (dir / "direct" / "pbso4.seq").string();
    // Stands in for the user's choice. Selected quantities become plots in order: entry 1,
    // chi-square, is plot 1 and entry 3, the volume with its error, is plot 2.
    s.generic.plot_dialog = [](Generic_Graph& g, Seq_Dialog_Fields&) {
        g.seq.SeqYSel[1] = g.seq.SeqYSel[3] = g.seq.SeqYSel[5] = 1;
        g.seq.SeqErrSel[3] = 1;
        return true;
    };
    sd.files.push_back(s.generic.GenFileName);
    ASSERT_EQ(Open_Generic_File(s), 0) << sd.errors().front();
    const auto& g = s.generic;
    // Entry 0 names the x axis; selectable quantities start at 1, matching the indices set in
    // plot_dialog.
    EXPECT_EQ(g.seq.SeqNames[0], "Temperature/File Order");
    EXPECT_EQ(g.seq.SeqNames[1], "Global Chi**2");
    EXPECT_EQ(g.seq.SeqNames[2], "R_Bragg(%)");
    EXPECT_EQ(g.seq.SeqNames[3], "Unit_Cell_Volume");
    EXPECT_EQ(g.seq.SeqNames[4], "Weight_Fraction");
    EXPECT_EQ(g.seq.SeqNParam, 56);
    // An independent reading of the blocks: the PARVAL temperature, the chi-square and the volume.
    std::istringstream in(direct);
    // Per block: temperature, chi-square, volume and the volume's error.
    std::vector<std::array<double, 4>> blocks;
    for (std::string l; std::getline(in, l);) {
        std::istringstream w(l);
        std::string a, b, c, d;
        w >> a >> b >> c >> d;
        // Opens a block of zeros; the branches below write to the last block, so this line has to
        // come first in the file.
        if (a == "NEW_REFINEMENT") blocks.push_back({});
        else if (a == "PARVAL") blocks.back()[0] = std::stod(c);
        else if (a == "GLOBAL_CHI_2") blocks.back()[1] = std::stod(b);
        else if (b == "Unit_Cell_Volume:") blocks.back()[2] = std::stod(c), blocks.back()[3] = std::stod(d);
    }
    ASSERT_EQ(blocks.size(), 3u);
    ASSERT_EQ(g.GenNPlots, 3);
    for (int k = 1; k <= 3; ++k) {
        // The graph counts points from 1, the vector from 0: point 2 is blocks[1].
        const auto& b = blocks[static_cast<std::size_t>(k - 1)];
        // The graph holds floats, so the doubles are narrowed before comparing.
        EXPECT_FLOAT_EQ(g.x(k, 1), static_cast<float>(b[0]));
        EXPECT_FLOAT_EQ(g.y(k, 1), static_cast<float>(b[1]));
        EXPECT_FLOAT_EQ(g.y(k, 2), static_cast<float>(b[2]));
        EXPECT_FLOAT_EQ(g.e(k, 2), static_cast<float>(b[3]));
    }
    // A literal value, so a mistake shared by both readings would still show.
    EXPECT_FLOAT_EQ(g.x(2, 1), 200.0f);
}
#endif

} // namespace
} // namespace quintaro::window
