// The run driver on the PbSO4 job: the head and tail of both listings with a fixed clock, the screen's
// start and end lines, the control file rewritten, the ".new" form, and every stop of a stage with its
// report, the listings flushed and closed.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/host/run_files.hpp"

#include "math/units.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/search/search.hpp"
#include "file_text.hpp"
#include "fixed_clock.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

using Test_Support::File_Text;

std::string pad70(std::string s) {
    s.resize(70, ' ');
    return s;
}

// The PbSO4 job in a scratch folder that is the working folder, with a clock that starts at 10:11:12.345
// and ends 75 s later.
struct Driver_Run {
    static inline int count = 0;
    Test_Support::Scratch_Dir dir{"refine_run_driver" + std::to_string(count++)};
    fs::path old = fs::current_path();
    refine::Capture_Messages cap;
    refine::Run_Host h;
    std::unique_ptr<refine::Engine_State> st = refine::Make_Engine_State();

    explicit Driver_Run(const std::string& from = {}, const std::string& to = {}, const std::string& ext = ".pcr") {
        const std::string data = std::string(TESSERA_SOURCE_DIR) + "/refine/console/tests/data/";
        fs::copy_file(std::string(TESSERA_SOURCE_DIR) + "/refine/data/tests/data/pbso4_xy.dat", dir.file("pbso4_xy.dat"));
        std::string pcr = File_Text(data + "pbso4_xy.pcr");
        if (!from.empty()) {
            const auto at = pcr.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) pcr.replace(at, from.size(), to);
        }
        std::ofstream(dir.file("pbso4_xy" + ext), std::ios::binary) << pcr;
        fs::current_path(dir.path());
        st->Msg = cap.iface();
        refine::Job_Code(st->Pat) = "pbso4_xy";
        run_tests::Use_Fixed_Clock(h.clock);
    }
    ~Driver_Run() {
        for (int u : {1, 4, 7, 8}) Tessera::close_unit(u);
        fs::current_path(old);
    }
    // The text of the stop the run ends with ("" when it ends normally).
    std::string stop(int read_new = 0) {
        try {
            status = refine::Run_Refinement(*st, h, read_new);
        } catch (const refine::Fatal_Stop& e) {
            refine::Close_Program_Units(); // as the program does at a stop: what was written goes in place
            return e.what();
        }
        return {};
    }
    bool said(const std::string& line) const {
        for (const auto& l : cap.lines)
            if (l == line) return true;
        return false;
    }
    int status = -1;
};

const std::string Head = std::string("\n\n") + "        " + std::string(58, '*') + "\n" +
                         "        ** PROGRAM Corvalin.2k (Version 1.0.0) **\n" + "        " +
                         std::string(58, '*') + "\n" +
                         "                       M U L T I -- P A T T E R N                 \n"
                         "            Rietveld, Profile Matching & Integrated Intensity     \n"
                         "                 Refinement of X-ray and/or Neutron Data\n\n\n" +
                         pad70("    Date: 19/12/2026  Time: 10:11:12.345") + "\n\n => PCR file code: pbso4_xy\n";
const std::string Tail = std::string("\n \n              CPU Time:    75.000 seconds\n") + std::string(23, ' ') +
                         "     1.250 minutes\n\n => Run finished at: " +
                         pad70("    Date: 19/12/2026  Time: 10:12:27.345") + "\n";

TEST(RunDriver, HeadAndTailOfBothListingsAndTheScreenLines) {
    Driver_Run r;
    ASSERT_EQ(r.stop(), "");
    EXPECT_EQ(r.status, 0);
    for (const char* name : {"pbso4_xy.out", "pbso4_xy.sum"}) {
        const std::string text = File_Text(name);
        ASSERT_GT(text.size(), Head.size() + Tail.size()) << name;
        EXPECT_EQ(text.substr(0, Head.size()), Head) << name;
        EXPECT_EQ(text.substr(text.size() - Tail.size()), Tail) << name;
    }
    const std::vector<std::string> first(r.cap.lines.begin(), r.cap.lines.begin() + 3);
    EXPECT_EQ(first, (std::vector<std::string>{"", " => START Date:19/12/2026  Time => 10:11:12.345",
                                                " => Reading control file *.PCR ..."}));
    const std::vector<std::string> last(r.cap.lines.end() - 2, r.cap.lines.end());
    EXPECT_EQ(last, (std::vector<std::string>{"", " => END   Date:19/12/2026  Time => 10:12:27.345"}));
    EXPECT_FALSE(Tessera::unit_connected(7));
    EXPECT_FALSE(Tessera::unit_connected(8));
    // Pcr 1: the final output rewrote the control file in place, and it reads back.
    EXPECT_FALSE(fs::exists("pbso4_xy.new"));
    EXPECT_NE(File_Text("pbso4_xy.pcr"), File_Text(std::string(TESSERA_SOURCE_DIR) + "/refine/console/tests/data/pbso4_xy.pcr"));
    Driver_Run again;
    fs::copy_file(r.dir.file("pbso4_xy.pcr"), again.dir.file("pbso4_xy.pcr"), fs::copy_options::overwrite_existing);
    EXPECT_EQ(again.stop(), "");
}

TEST(RunDriver, NewControlFileGivesTheSameListings) {
    Driver_Run r({}, {}, ".new");
    EXPECT_EQ(r.stop(0), " => Error opening file: pbso4_xy.pcr Unit: 1 (No such file or directory)");
    EXPECT_FALSE(fs::exists("pbso4_xy.out"));
    Driver_Run n({}, {}, ".new");
    ASSERT_EQ(n.stop(1), "");
    const std::string text = File_Text("pbso4_xy.out");
    EXPECT_EQ(text.substr(0, Head.size()), Head);
    EXPECT_EQ(text.substr(text.size() - Tail.size()), Tail);
}

TEST(RunDriver, SinglePatternRunClearsTheSuffixOfAnEarlierRun) {
    Driver_Run r;
    r.st->Run.Multi_Pattern_Flag = true;
    r.h.files.Pattern_Suffix = "_2";
    ASSERT_EQ(r.stop(), "");
    EXPECT_FALSE(r.st->Run.Multi_Pattern_Flag);
    refine::Open_Run_File(*r.st, r.h.files, 11, 2, 1);
    EXPECT_EQ(r.h.files.Full_File_Name, "pbso4_xy.prf");
    Tessera::close_unit(refine::Run_Unit::Profile);
}

// Each stop: its text, the report lines before it, and the listings' head already on file.
TEST(RunDriver, EveryStageStopsWithItsReport) {
    struct Case {
        const char* from;
        const char* to;
        const char* stop;
        const char* report; // a line written before the stop
        const char* named = "";
    };
    const Case cases[] = {
        {"!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n   0",
         "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n   x", " Program interrupted",
         " Error reading the PCR file:"},
        {"  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n    11.00000",
         "  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0\n  5011.00000",
         " Program interrupted", " Error during treating the content of the PCR file:"},
        {"data(patterns) files\npbso4_xy\n", "data(patterns) files\nmissing_scan\n", " Program interrupted",
         " Error reading the PCR file:", "missing_scan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Driver_Run r(c.from, c.to);
        const std::string s = r.stop();
        EXPECT_EQ(s, c.stop);
        bool named = *c.named == 0; // a line naming the offending file
        for (const auto& l : r.cap.lines) named = named || l.find(c.named) != std::string::npos;
        EXPECT_TRUE(named);
        EXPECT_TRUE(r.said(refine::Route_Message_Text(c.report)));
        EXPECT_EQ(r.status, -1); // never returned
        const std::string text = File_Text("pbso4_xy.out");
        EXPECT_EQ(text.substr(0, std::min(text.size(), Head.size())), Head);
        EXPECT_FALSE(r.said(" => END   Date:19/12/2026  Time => 10:12:27.345"));
    }
}

// The searches run now; a job without their items is refused before anything is searched.
TEST(RunDriver, GlobalSearchesRefuseAJobWithoutTheirItems) {
    refine::Capture_Messages cap;
    auto st = refine::Make_Engine_State();
    st->Msg = cap.iface();
    for (int mode : {2, 3}) {
        try {
            if (mode == 3)
                refine::Simulated_Annealing_Run(*st, 1, 0);
            else
                refine::MonteCarlo_Start_Search(*st, 1);
            ADD_FAILURE() << "no stop";
        } catch (const refine::Fatal_Stop& e) {
            EXPECT_EQ(std::string(e.what()).rfind(mode == 3 ? " => Simulated annealing: " : " => Monte Carlo search: ", 0), 0u)
                << e.what();
            EXPECT_EQ(e.status, 1);
        }
    }
}

} // namespace
