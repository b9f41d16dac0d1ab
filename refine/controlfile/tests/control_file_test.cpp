// The first half of the control file and the two drivers: title, comments and the Chi2 of the last run,
// the single- and multi-pattern job headers, weighting lines, file names and output flags, the
// data-file prompt, the print_pcr listing, the checks of the counts, and the writer's file handling.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/output_file.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "scratch_dir.hpp"
#include "../src/control_file_internal.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;
namespace fs = std::filesystem;

namespace {

Refinement_Dims small_dims() {
    Refinement_Dims d;
    d.NPATT = 4;
    d.NPHT = 3;
    d.NATS = 12;
    d.MPAR = 120;
    d.NCONST = 10;
    d.N_EQ = 8;
    return d;
}

std::vector<std::string> messages() {
    std::vector<std::string> m;
    for (int k = 0; k < FindFMT_Status.Mess_Count; ++k) m.push_back(FindFMT_Status.Mess_Lines[k].trimmed());
    // Compared without the reader's leading blank, with the rest of each line as written.
    for (auto& l : m)
        if (!l.empty() && l[0] == ' ') l.erase(0, 1);
    return m;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every test runs in its own folder, where the data files it names exist.
class ControlFile : public ::testing::Test {
protected:
    Test_Support::Scratch_Dir dir{"cfcore"};
    fs::path old = fs::current_path();
    Capture_Messages cap;
    void SetUp() override { fs::current_path(dir.path()); }
    void TearDown() override { fs::current_path(old); }
    void touch(const std::string& name) { std::ofstream(dir.file(name)) << "data\n"; }

    std::unique_ptr<Engine_State> read(const std::string& text, const std::string& job = "job",
                                       const std::string& dat = {}) {
        auto st = Make_Engine_State(small_dims());
        st->Msg = cap.iface();
        Job_Code(st->Pat) = job;
        st->Pat.Dat_File(1) = dat;
        Line_Source src = Line_Source::From_Text(text, "job.pcr");
        status = Read_Control_File(*st, src);
        return st;
    }
    Control_File_Status status; // what the last read returned
};

std::string header_text(const Engine_State& st) {
    Pcr_Writer w(st);
    Write_Job_Header(w);
    return w.out;
}

const std::string Single_Header =
    "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n"
    "   0   5   1  -3   2   0   0   0   3   0   0   0   0   0   0   0   0   2   1\n";

} // namespace

TEST_F(ControlFile, SingleFormHeaderCommentsAndPrompt) {
    cap.answers.push_back("run5.xy");
    auto st = read("COMM single pattern\n"
                   "  ! Current global Chi2 (Bragg contrib.) =      12.3456\n"
                   "! another comment\n" +
                   Single_Header + "WGHT   0.1 0.2 0.3 0.4 0.5 0.6 refine\n");
    const auto& P = st->Pat;
    EXPECT_FLOAT_EQ(st->Ctl.CHI2_INI, 12.3456f);
    EXPECT_EQ(st->Ctl.TITLE.trimmed(), "COMM single pattern");
    EXPECT_TRUE(st->Ctl.SINGLE_FORM);
    EXPECT_EQ(P.Dat_File(1).trimmed(), "run5");
    EXPECT_EQ(P.Dat_Ext(1).trimmed(), ".xy");
    ASSERT_GE(cap.lines.size(), 3u);
    EXPECT_EQ(cap.lines[0], "==> Give the name of data file (yy for yy.dat)");
    EXPECT_EQ(cap.lines[2], " =>                  (<cr> =job):");
    EXPECT_EQ(P.Job(1), 0);
    EXPECT_EQ(P.Npr_Patt(1), 5);
    EXPECT_EQ(P.Nba(1), 3);
    EXPECT_EQ(P.Nba_Sign(1), -1);
    EXPECT_EQ(P.Nex(1), 2);
    EXPECT_FALSE(st->Ctl.OPT_FLAG); // Opt 2 reads as off
    EXPECT_TRUE(st->Ctl.AUT_FLAG);
    EXPECT_TRUE(st->Dyn.WGHT(1).refine);
    EXPECT_FLOAT_EQ(st->Dyn.WGHT(1).f, 0.6f);
    // Written back: Opt 0, the sign of Nba restored, the weighting line in its layout.
    EXPECT_EQ(header_text(*st),
              "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n"
              "   0   5   1  -3   2   0   0   0   3   0   0   0   0   0   0   0   0   0   1\n"
              "WGHT    0.1000   0.2000   0.3000   0.4000   0.5000   0.6000  refine\n");

    // Uni 10 with Cry 0 runs as Cry 1 (integrated intensities), which clears Npr, Nba, Nex, Res, Ste.
    auto sx = read("COMM sx\n   0   5   1   3   2   0   0   0   0   0   0   0   0   0   0  10   0   0   0\n", "job", "x");
    EXPECT_EQ(sx->Ctl.ICRYG, 1);
    EXPECT_TRUE(sx->Pat.INT_FLAG(1));
    EXPECT_EQ(sx->Pat.Nba(1), 0);
    const std::string written = header_text(*sx);
    EXPECT_EQ(written.substr(written.find('\n') + 1),
              "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   1  10   0   0   0\n");
}

TEST_F(ControlFile, WeightingLineFallbacks) {
    struct Case {
        std::string line;
        float a;
        bool refine;
    } cases[] = {
        {"WGHT 1 2 3 4 5 6", 1.0f, false},                // no word: fixed
        {"WGHT 1 2 3 4 5 6 REFINE", 1.0f, false},         // refine in upper case leaves the flag
        {"Wght 1 2 3 4 5 6 refine", 1.0f, true},
        {"WgHT 1 2 3 4 5 6 refine", 0.2f, false},         // not one of the three forms: no weighting line
    };
    for (const auto& c : cases) {
        auto st = read("COMM w\n" + Single_Header + c.line + "\n", "job", "x");
        EXPECT_FLOAT_EQ(st->Dyn.WGHT(1).a, c.a) << c.line;
        EXPECT_EQ(st->Dyn.WGHT(1).refine != 0, c.refine) << c.line;
    }
    // Fewer than six numbers would have the numbers given replaced by defaults: the line is refused.
    for (const std::string line : {"WGHT 0.1 0.2 0.3 0.4 0.5", "WGHT 0.1 0.2 0.3 0.4 0.5 refine", "WGHT 1 2 x 4 5 6"}) {
        read("COMM w\n" + Single_Header + line + "\n", "job", "x");
        EXPECT_FALSE(status.ok()) << line;
        std::string all;
        for (const auto& m : status.message) all += m + "\n";
        EXPECT_NE(all.find("The weighting line (WGHT) needs six numbers a, b, c, d, e, f, then refine or fixed"),
                  std::string::npos)
            << line << "\n" << all;
    }
}

TEST_F(ControlFile, MultiPatternHeaderNamesAndFlagsReadAndWriteBack) {
    touch("p1.xye");
    touch("p2.dat");
    touch("p3.int");
    const std::string text =
        "Three patterns\n"
        "NPATT      3       1 0 1 <- Flags for patterns (1:refined, 0: excluded)\n"
        "W_PAT   1.000 1.000 1.000\n"
        "!Nph Dum Ias Nre Cry Opt Aut\n"
        "   1   3   0   0   0   1   0\n"
        "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n"
        "   0   7   2   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1\n"
        "   1   7   5   1   0   0   3   0   0   0   0   0   0   0  !-> Patt#: 2\n"
        "  -1   9   0   0   0   0   0   3   0   0   1   0   0   0  !-> Patt#: 3\n"
        "!\n"
        "WGHT    0.1000   0.2000   0.3000   0.4000   0.5000   0.6000  fixed\n"
        "!File names of data(patterns) files\n"
        "p1.xye\n"
        "p2\n"
        "p3\n"
        "!\n"
        "!Mat Pcr NLI Rpa Sym Sho\n"
        "   0   1   0  -5   0   0\n"
        "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n"
        "   0   0   1   0   0   0   1  10   0   0   0  !-> Patt#: 1\n"
        "  -2   0   1   0   4   0   1  10   0   0   0  !-> Patt#: 2\n"
        "!  File name of the *.spr file containing profile points information\n"
        "  second.spr\n"
        "  -1   0   1   0   0   0   1  10   0   0   0  !-> Patt#: 3\n"
        "!\n";
    auto st = read(text);
    const auto& P = st->Pat;
    ASSERT_EQ(st->Ctl.Num_Patterns, 3);
    EXPECT_FALSE(st->Ctl.SINGLE_FORM);
    EXPECT_EQ(P.Patt_Flag(2), 0);
    for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(P.W_PAT(n), 0.5f) << n; // the excluded weight not summed
    for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(P.EXCL_OVERLAP(n), 1.0f) << n; // Dum 3, Cry 0
    EXPECT_TRUE(st->Ctl.OPT_FLAG);
    EXPECT_TRUE(P.GEOM_FLAG(2));
    EXPECT_TRUE(P.GEOM_FLAG(3));
    EXPECT_FALSE(P.GEOM_FLAG(1));
    EXPECT_EQ(P.Dat_Ext(1).trimmed(), ".xye");
    EXPECT_EQ(P.Dat_Ext(2).trimmed(), ".dat");
    EXPECT_EQ(P.Dat_Ext(3).trimmed(), ".int");
    EXPECT_EQ(P.Spr_File(2).trimmed(), "second.spr");
    EXPECT_EQ(P.Spr_File(3).trimmed(), "job");
    EXPECT_FLOAT_EQ(st->Dyn.WGHT(2).a, 0.1f);
    EXPECT_EQ(st->Ctl.JCIL, -5);

    // Written back as read, but for the normalised weights, Rpa -5 written -2 and the name left-adjusted.
    std::string expected = text.substr(text.find("NPATT"));
    auto swap = [&](const std::string& from, const std::string& to) { expected.replace(expected.find(from), from.size(), to); };
    swap("W_PAT   1.000 1.000 1.000", "W_PAT   0.500 0.500 0.500");
    swap("   0   1   0  -5   0   0", "   0   1   0  -2   0   0");
    swap("  second.spr", "second.spr");
    swap("p2\np3\n", "p2.dat\np3.int\n");
    Pcr_Writer w(*st);
    Write_Job_Header(w);
    Write_File_Names_And_Flags(w);
    EXPECT_EQ(w.out, expected);
}

TEST_F(ControlFile, CompactNpattLineAndSingleFormWrittenMulti) {
    touch("a.dat");
    touch("b.dat");
    auto st = read("Compact\nNPATT 2 0 1\nW_PAT 1 3\n   1   0   0   0   0   0   0\n"
                   "   0   7   0   0   0   0   0   0   0   0   0   0   0   0\n"
                   "   0   7   0   0   0   0   0   0   0   0   0   0   0   0\na\nb\n");
    EXPECT_EQ(st->Ctl.Num_Patterns, 2);
    EXPECT_EQ(st->Pat.Patt_Flag(1), 0); // flags before column 15 read from after the count, not passed over
    EXPECT_EQ(st->Pat.Patt_Flag(2), 1);
    EXPECT_FLOAT_EQ(st->Pat.W_PAT(2), 1.0f); // the weights shared among the refined patterns alone

    // A single-pattern file whose title is not "COMM" is written in the multi-pattern form.
    auto one = read("Plain title\n" + Single_Header, "job", "x");
    std::string text = Control_File_Text(*one);
    EXPECT_NE(text.find("NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)\nW_PAT   1.000\n"
                        "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   1\n"),
              std::string::npos)
        << text;
}

// The data file of the command line in a control file of the multi-pattern form: with one pattern it is
// read in place of the named one, with a message, and the rewrite keeps the control file's own line;
// with several the reading stops saying that the file names its own; a series and a run without one
// read the named files.
TEST_F(ControlFile, CommandLineDataFileInTheMultiPatternForm) {
    for (const char* f : {"own.dat", "other.xy", "second.dat", "b.dat"}) touch(f);
    const std::string job_line = "   0   7   0   0   0   0   0   0   0   0   0   0   0   0\n";
    auto text = [&](int npatt, const std::string& names) {
        return "t\nNPATT " + std::to_string(npatt) + "\nW_PAT" + (npatt > 1 ? " 1 1" : " 1") +
               "\n   1   0   0   0   0   0   0\n" + job_line + (npatt > 1 ? job_line : "") + names;
    };
    struct Case {
        const char* what;
        int npatt;
        const char* names; // the file-name lines
        const char *data, *ext; // of the command line ("": none named)
        bool seq;
        const char* read;    // the file the run reads ("": the reading stops)
        const char* message; // the message line or the stop's ("": none)
        const char* written; // the first file-name line written back
    };
    const Case cases[] = {
        {"one pattern", 1, "own\n", "other", ".xy", false, "other.xy",
         " => The data file of the command line, other.xy, is read in place of own named in the control file", "own"},
        {"one pattern, no extension given", 1, "own.dat\n", "second", "", false, "second.dat",
         " => The data file of the command line, second.dat, is read in place of own.dat named in the control file",
         "own.dat"},
        {"the file the control file names", 1, "own.dat\n", "own", ".dat", false, "own.dat", "", "own.dat"},
        {"none named", 1, "own\n", "", "", false, "own.dat", "", "own.dat"},
        {"two patterns", 2, "own\nb\n", "other", ".xy", false, "",
         "The data file other.xy of the command line cannot be used: this control file names the data files of its 2 patterns itself",
         ""},
        {"a series", 1, "own\n", "second", ".dat", true, "second.dat", "", "second.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = Make_Engine_State(small_dims());
        st->Msg = cap.iface();
        cap.lines.clear();
        Job_Code(st->Pat) = "job";
        st->Pat.Dat_File(1) = c.data;
        st->Pat.Dat_Ext(1) = c.ext;
        st->Rec.Data_File_Named = std::string(c.data).empty() ? 0 : 1;
        st->Run.Seq_Mode_Flag = c.seq;
        Line_Source src = Line_Source::From_Text(text(c.npatt, c.names), "job.pcr");
        status = Read_Control_File(*st, src);
        if (std::string(c.read).empty()) {
            EXPECT_EQ(FindFMT_Status.Err_Code, 100);
            ASSERT_FALSE(messages().empty());
            EXPECT_EQ(messages()[0], c.message);
            continue;
        }
        EXPECT_EQ(st->Pat.Dat_File(1).trimmed() + st->Pat.Dat_Ext(1).trimmed(), c.read);
        const bool said = std::find(cap.lines.begin(), cap.lines.end(), std::string(c.message)) != cap.lines.end();
        EXPECT_EQ(said, !std::string(c.message).empty());
        Pcr_Writer w(*st);
        Write_File_Names_And_Flags(w);
        EXPECT_EQ(w.out.substr(0, w.out.find('\n', 36)), std::string("!File names of data(patterns) files\n") + c.written);
    }
}

// Counts are checked at the line that carried them, before they index anything.
TEST_F(ControlFile, CountsRefusedWithTheirLine) {
    const std::string pat = "   0   7   0   0   0   0   0   0   0   0   0   0   0   0\n";
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"t\n!c\nNPATT    5  1 1 1 1 1\nW_PAT 1 1 1 1 1\n",
         {"Too many patterns (5), maximum 4", "=> Please check your input file at line: 3"}},
        {"t\nNPATT    0\nW_PAT 1\n", {"Invalid number of patterns (0), minimum 1", "=> Please check your input file at line: 2"}},
        {"t\nNPATT   xx\nW_PAT 1\n",
         {"Error reading the number of patterns on the NPATT line", "=> Please check your input file at line: 2"}},
        // Some of the flags only: the others are not guessed.
        {"t\nNPATT      3       1 0\nW_PAT 1 1 1\n",
         {"The NPATT line gives 2 of the 3 pattern flags", "=> Please check your input file at line: 2"}},
        // The count runs into column 15, where the flags begin.
        {"t\nNPATT        12 1 1\nW_PAT 1 1\n",
         {"The number of patterns on the NPATT line runs into column 15, where the pattern flags begin",
          "=> Please check your input file at line: 2"}},
        {"t\nNPATT    1  1\nW_PAT 1\n!\n   4   0   0   0   0   0   0\n" + pat,
         {"Too many phases (4), maximum 3", "=> Please check your input file at line: 5"}},
        {"t\nNPATT    1  1\nW_PAT 1\n   1   0   0 501   0   0   0\n" + pat,
         {"Too many limits of selected parameters (501), maximum 500", "=> Please check your input file at line: 4"}},
        {"t\nNPATT    1  1\nW_PAT 1\n   1   0   0   0   0   0   0\n   0   7   0   0  31   0   0   0   0   0   0   0   0   0\n",
         {"Too many additional scattering factors (31), maximum 30 of pattern 1",
          "=> Please check your input file at line: 5"}},
        {"t\nNPATT    1  1\nW_PAT 1\n   1   0   0   0   0   0   0\n   0   7 278   0   0   0   0   0   0   0   0   0   0   0\nx\n",
         {"        Number of backg. points/pattern: 278", "Maximum Number of backg. points/pattern: 277",
          "Too many background points", "=> Please check your input file at line: 5"}},
        {"t\nNPATT    1  1\nW_PAT 1\n   1   0   0   0   0   0   0\n   0   7   0  31   0   0   0   0   0   0   0   0   0   0\nx\n",
         {"         Number of excl. regions/pattern:   31", " Maximum number of excl. regions/pattern:   30",
          "Too many excluded regions", "=> Please check your input file at line: 5"}},
    };
    touch("x.dat");
    for (const auto& c : cases) {
        read(c.text);
        EXPECT_EQ(FindFMT_Status.Err_Code, 100) << c.text;
        EXPECT_EQ(messages(), c.lines) << c.text;
        // The reader's own result carries the same failure.
        EXPECT_FALSE(status.ok()) << c.text;
        EXPECT_EQ(status.code, 100) << c.text;
        std::vector<std::string> lines;
        for (const auto& l : status.message) lines.push_back(Tessera::trim(l).substr(l.starts_with(' ') ? 1 : 0));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// Weights of the refined patterns that add up to nothing are kept as read, with one warning line.
TEST_F(ControlFile, WeightsAddingUpToZeroAreKept) {
    touch("a.dat");
    touch("b.dat");
    auto st = read("t\nNPATT    2  1 1\nW_PAT  0.0 0.0\n   1   0   0   0   0   0   0\n"
                   "   0   7   0   0   0   0   0   0   0   0   0   0   0   0\n"
                   "   0   7   0   0   0   0   0   0   0   0   0   0   0   0\na\nb\n");
    EXPECT_EQ(st->Pat.W_PAT(1), 0.0f);
    EXPECT_EQ(st->Pat.W_PAT(2), 0.0f);
    EXPECT_NE(std::find_if(cap.lines.begin(), cap.lines.end(),
                           [](const std::string& l) { return l.find("add up to zero") != std::string::npos; }),
              cap.lines.end());
}

TEST_F(ControlFile, FirstLinesAndDataLineFailures) {
    read("");
    EXPECT_EQ(FindFMT_Status.Err_Code, -2);
    EXPECT_EQ(status.code, -2);
    EXPECT_EQ(messages(), std::vector<std::string>{" Error reading the *.PCR at the first line"});

    read("title\n! only comments\n");
    EXPECT_EQ(FindFMT_Status.Err_Code, -1);

    read("title\nNPATT    1  1\n"); // no W_PAT line
    EXPECT_EQ(FindFMT_Status.Err_Code, -1);

    // A letter in an integer field: FindFMT's message, the line counted from the top (comments too).
    read("COMM t\n! one\n\n! two\n   0   5   x\n", "job", "x");
    EXPECT_GT(FindFMT_Status.Err_Code, 0);
    EXPECT_EQ(FindFMT_Status.Line_Count, 5);
    EXPECT_EQ(status.code, FindFMT_Status.Err_Code);
    EXPECT_EQ(status.line, 5);
    EXPECT_FALSE(status.reason.empty());

    // Mixed case is not the NPATT keyword: the line is read as a single-pattern header and fails.
    read("t\nNpatt 1\nW_PAT 1\n", "job", "x");
    EXPECT_NE(FindFMT_Status.Err_Code, 0);
    EXPECT_EQ(FindFMT_Status.Line_Count, 2);
}

TEST_F(ControlFile, MissingFilesStopTheReading) {
    read("t\nNPATT    1  1\nW_PAT 1\n   1   0   0   0   0   0   0\n   0   7   0   0   0   0   0   0   0   0   0   0   0   0\n"
         "nothere\n");
    EXPECT_EQ(FindFMT_Status.Err_Code, 100);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "The data file: nothere (neither nothere.dat nor nothere.int) does not exist! -> Pattern#  1"});

    // A control file in another folder: the names in it are read from the folder the run starts in, and
    // the message says where the data file was looked for.
    fs::create_directory(dir.file("sub"));
    {
        auto st = Make_Engine_State(small_dims());
        st->Msg = cap.iface();
        Job_Code(st->Pat) = "sub/job";
        Line_Source src = Line_Source::From_Text(
            "t\nNPATT    1  1\nW_PAT 1\n   1   0   0   0   0   0   0\n   0   7   0   0   0   0   0   0   0   0   0   0   0   0\n"
            "nothere.dat\n",
            "sub/job.pcr");
        Read_Control_File(*st, src);
        EXPECT_EQ(messages(), (std::vector<std::string>{
                                  "The data file: nothere.dat does not exist! -> Pattern#  1",
                                  "It was looked for in " + fs::current_path().string() +
                                      ", where crvk runs; the job is in sub: run crvk there"}));
    }

    read("COMM t\n   0   5   1   0   0   0   0   0   0   0   0   1   0   0   0   0   0   0   0\nmissing.irf\n", "job", "x");
    EXPECT_EQ(FindFMT_Status.Err_Code, 100);
    EXPECT_EQ(messages(), std::vector<std::string>{"The IRF file: missing.irf does not exist! -> Pattern#  1"});

    read("COMM t\n   0   5   1   0   0   0   0   0   0   0   0   1   0   0   0   0   0   0   0\n! only a comment\n", "job", "x");
    EXPECT_EQ(messages(), std::vector<std::string>{"Error reading the name of resolution file of pattern   1"});
}

// The reader only reads: run alone, stage by stage, it leaves the resolution file and the run mode's
// flags to its caller, while the whole read runs those steps between the same stages.
TEST_F(ControlFile, ReaderStagesLeaveTheSetUpStepsToTheCaller) {
    std::ofstream(dir.file("res.irf")) << "t\nPROF 7 0.3 0.1 0.2\nCTHM 0.8\n0.01 -0.02 0.03 0.04 0.05 0.06\n";
    // Npr 5 and Res 1 on the header, Ls2 0 on the output flags; the file ends there.
    const std::string text = "COMM t\n   0   5   1   0   0   0   0   0   0   0   0   1   0   0   0   0   0   0   0\n"
                             "res.irf\n   0   0   1   0   1   0   0   0   0   0   0   0   0   0   0   0   0\n";
    auto st = Make_Engine_State(small_dims());
    st->Msg = cap.iface();
    Job_Code(st->Pat) = "job";
    st->Pat.Dat_File(1) = "x";
    Line_Source src = Line_Source::From_Text(text, "job.pcr");
    Control_File_Reader rd(*st, src);
    EXPECT_TRUE(rd.Read_First_Lines());
    EXPECT_TRUE(rd.Read_Header());
    EXPECT_TRUE(rd.Read_Resolution_Names());
    EXPECT_TRUE(rd.Check_Background_Counts(1));
    EXPECT_TRUE(rd.Read_Output_Flags());
    EXPECT_EQ(st->Pat.Npr_Patt(1), 5); // the resolution file not read
    EXPECT_EQ(st->Pat.Ls2(1), 0);      // the windowed run's plot flag not set
    EXPECT_FALSE(rd.Read_Patterns_And_Phases());
    const Control_File_Status alone = rd.Result(false);

    Line_Source again = Line_Source::From_Text(text, "job.pcr");
    const Control_File_Status whole = Read_Control_File(*st, again, 1);
    EXPECT_EQ(st->Pat.Npr_Patt(1), 7);
    EXPECT_EQ(st->Pat.Ls2(1), 4);
    // Both stop at the end of the file, with the same result.
    EXPECT_EQ(alone.code, -1);
    EXPECT_EQ(whole.code, alone.code);
    EXPECT_EQ(whole.line, alone.line);
    EXPECT_EQ(whole.message, alone.message);
    EXPECT_EQ(whole.reason, alone.reason);
}

TEST(ControlFileNames, SplitAtTheLastPointOfTheLastComponent) {
    struct Case {
        std::string text, name, ext;
    } cases[] = {
        {"../PBSO4.CWN", "../PBSO4", ".CWN"}, {"a.b.dat", "a.b", ".dat"},      {"dir.v2/run", "dir.v2/run", ""},
        {"x.xrdmlong", "x", ".xrdml"},        {"run5.xy", "run5", ".xy"},       {"plain", "plain", ""},
    };
    for (const auto& c : cases) {
        Split_Name s = Split_File_Name(c.text);
        EXPECT_EQ(s.name, c.name) << c.text;
        EXPECT_EQ(s.ext, c.ext) << c.text;
    }
}

TEST_F(ControlFile, NextFileOfANumberedSeries) {
    touch("run_0012.dat");
    touch("run_0014.dat");
    touch("run_014.dat");
    EXPECT_EQ(Next_Series_Name("run_0012", ".dat"), "run_0014");
    touch("run_0013.dat");
    EXPECT_EQ(Next_Series_Name("run_0012", ".dat"), "run_0013");
    EXPECT_EQ(Next_Series_Name("run_0014", ".dat"), "run_0014"); // nothing above: unchanged
    EXPECT_EQ(Next_Series_Name("plain", ".dat"), "plain");
    EXPECT_EQ(Next_Series_Name("run_x12", ".dat"), "run_x12");
}

TEST_F(ControlFile, PrintPcrListingHoldsEveryLineOnce) {
    const std::string text = "COMM Print_PCR\n! c1\n" + Single_Header + "  9 9\n";
    read(text, "job", "x");
    // Every line consumed, in file order, a given-back line once.
    const std::string listing = slurp(dir.file("debug_PCR.lst"));
    EXPECT_EQ(listing.substr(0, 200).find("COMM Print_PCR\n! c1\n!Job Npr"), 0u) << listing;
    EXPECT_EQ(listing.find("   0   5   1  -3"), listing.rfind("   0   5   1  -3"));
}

// The listing asked for that cannot be made (a folder in its place) or written (a file-size limit of 0,
// which holds for root too) fails the read with the file named and why.
TEST_F(ControlFile, PrintPcrListingThatCannotBeWrittenFailsTheRead) {
    const std::string text = "COMM Print_PCR\n! c1\n" + Single_Header + "  9 9\n";
    for (const bool folder : {true, false}) {
        fs::remove_all(dir.file("debug_PCR.lst"));
        if (folder) fs::create_directory(dir.file("debug_PCR.lst"));
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = before;
        none.rlim_cur = 0;
        if (!folder) ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        read(text, "job", "x");
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signal_before);
        EXPECT_FALSE(status.ok()) << folder;
        std::string all;
        for (const auto& m : status.message) all += m + "\n";
        EXPECT_NE(all.find("Error writing file: debug_PCR.lst ("), std::string::npos) << folder << all;
    }
}

TEST_F(ControlFile, TwoReadsGiveTheSameState) {
    const std::string text = "COMM same\n" + Single_Header + "WGHT 1 2 3 4 5 6 refine\n   0   0   1\n";
    auto a = read(text, "job", "x");
    auto b = read(text, "job", "x");
    EXPECT_TRUE(Differing_Stores(*a, *b).empty());
    // A second read into the same state starts from the reset: nothing of the first file survives.
    Line_Source src = Line_Source::From_Text("COMM other\n   0   5   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n");
    Read_Control_File(*a, src);
    EXPECT_EQ(a->Pat.Iwg(1), 0);
    EXPECT_FALSE(a->Dyn.WGHT(1).refine);
}

TEST_F(ControlFile, ForwardBlocksStopWithTheirNameFileAndLine) {
    auto st = Make_Engine_State(small_dims());
    Line_Source src = Line_Source::From_Text("! comment\nVARY xyz\n", "run.pcr");
    Pcr_Reader r(*st, src);
    EXPECT_TRUE(Read_Vary_Lines(r, 2));
    EXPECT_NE(st->Pat.VARY_FLAG(2), 0);
    EXPECT_FALSE(Read_Spr_File(r, 2));
    EXPECT_EQ(FindFMT_Status.Err_Code, 100);
    // The profile-intensity file is read now: pattern 2 names none, so the reader names the file it tried.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error reading the profile intensity file: .spr"}));
    // A folder in the file's place: its name and what it is, not a read of it.
    Test_Support::Scratch_Dir dir("spr_folder");
    const std::string folder = dir.file("lb.spr");
    std::filesystem::create_directory(folder);
    st->Pat.Spr_File(2) = folder;
    EXPECT_FALSE(Read_Spr_File(r, 2));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error reading the profile intensity file: " + folder,
                                                    "=> The file " + folder + " is a folder, not a regular file"}));
    // No instruction line: nothing read, the line given back.
    Line_Source plain = Line_Source::From_Text("! comment\n  1.54 1.54\n");
    Pcr_Reader r2(*st, plain);
    EXPECT_TRUE(Read_Vary_Lines(r2, 1));
    EXPECT_EQ(plain.line_count(), 1);
    Line_Source empty = Line_Source::From_Text("");
    Pcr_Reader r3(*st, empty);
    EXPECT_TRUE(Read_Vary_Lines(r3, 1)); // end of file: absent
}

TEST_F(ControlFile, WriterReplacesTheFileWholeOrNotAtAll) {
    auto st = read("COMM writer\n" + Single_Header, "job", "x");
    st->Ctl.NXT = 1;
    const std::string text = Control_File_Text(*st);
    const std::string path = dir.file("job.pcr");
    std::ofstream(path) << std::string(5000, 'x') << "\n";
    ::chmod(path.c_str(), 0640);
    st->Ctl.NXT = 1;
    ASSERT_TRUE(Write_Control_File(*st, path));
    EXPECT_EQ(slurp(path), text);
    struct stat sb {};
    ::stat(path.c_str(), &sb);
    EXPECT_EQ(sb.st_mode & 0777, 0640u);
    // A symbolic link to the control file survives; the file it names is rewritten.
    fs::rename(path, dir.file("real.pcr"));
    fs::create_symlink("real.pcr", path);
    ASSERT_TRUE(Write_Control_File(*st, path));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(slurp(dir.file("real.pcr")), text);

    // Any other Pcr: the job code's ".new" file beside it, truncated (a longer old one loses its tail).
    std::ofstream(dir.file("job.new")) << std::string(9000, 'y');
    st->Ctl.NXT = 2;
    const std::string text2 = Control_File_Text(*st);
    ASSERT_TRUE(Write_Control_File(*st, path));
    EXPECT_EQ(slurp(dir.file("job.new")), text2);
    EXPECT_EQ(slurp(dir.file("real.pcr")), text);

    // A target that cannot be replaced: the old one stays, no temporary is left, the message says so.
    fs::create_directory(dir.file("busy.pcr"));
    std::ofstream(dir.file("busy.pcr/keep")) << "keep";
    st->Ctl.NXT = 1;
    cap.lines.clear();
    EXPECT_FALSE(Write_Control_File(*st, dir.file("busy.pcr")));
    EXPECT_EQ(FindFMT_Status.Err_Code, 100);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error writing file: " + dir.file("busy.pcr")});
    EXPECT_EQ(slurp(dir.file("busy.pcr/keep")), "keep");
    int left = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(".busy.pcr.", 0) == 0) ++left;
    EXPECT_EQ(left, 0);
    ASSERT_FALSE(cap.lines.empty());
}

// The user's comment lines of the title block keep their places among the writer's own lines; the
// writer's lines (Chi2, file names, its block headings) are its own and never doubled, and a second
// rewrite gives the same text.
TEST(TitleComments, UserLinesKeptInPlaceWriterLinesNotDoubled) {
    const std::string written = "Title\n! Current global Chi2 (Bragg contrib.) =      2.000\n! Files => DAT-file: x.dat,  PCR-file: job\n"
                                "!Job Npr\n   0   7\nrest\n";
    struct Case {
        const char* name;
        std::string old_text, expected;
    };
    const std::vector<Case> cases = {
        {"none", "Old title\n!Job Npr\n   0   7\n", written},
        {"after the title", "Old title\n! made from a.cif\n! by hand\nNPATT 1\n",
         "Title\n! made from a.cif\n! by hand\n! Current global Chi2 (Bragg contrib.) =      2.000\n"
         "! Files => DAT-file: x.dat,  PCR-file: job\n!Job Npr\n   0   7\nrest\n"},
        {"between writer lines, old values",
         "Old\n! Current global Chi2 (Bragg contrib.) =      9.000\n! note on chi2\n! Files => DAT-file: y.dat,  PCR-file: job\n"
         "!Job Npr\n! after the heading\n   0   7\n! not in the title block\n",
         "Title\n! Current global Chi2 (Bragg contrib.) =      2.000\n! note on chi2\n"
         "! Files => DAT-file: x.dat,  PCR-file: job\n!Job Npr\n! after the heading\n   0   7\nrest\n"},
        {"CRLF old file", "Old\r\n! kept\r\n   1\r\n",
         "Title\n! kept\n! Current global Chi2 (Bragg contrib.) =      2.000\n"
         "! Files => DAT-file: x.dat,  PCR-file: job\n!Job Npr\n   0   7\nrest\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string once = Keep_Title_Comments(c.old_text, written);
        EXPECT_EQ(once, c.expected);
        EXPECT_EQ(Keep_Title_Comments(once, written), once); // stable over runs
    }
    // The writer's block without comment lines: the user's lines go after the title.
    EXPECT_EQ(Keep_Title_Comments("T\n! mine\n 1\n", "New\n 2\n"), "New\n! mine\n 2\n");
    // A single-form file written in the multi-pattern form: its old heading is the writer's, not kept.
    EXPECT_EQ(Keep_Title_Comments("T\n! mine\n!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut  \n 0\n",
                                  "T\n! Current global Chi2 (Bragg contrib.) =      2.000\nNPATT 1\n"),
              "T\n! mine\n! Current global Chi2 (Bragg contrib.) =      2.000\nNPATT 1\n");
}

// The user's lines after the title block: each after the writer's heading it followed and as many
// data lines after it, found by its text with the numbers aside (a heading whose values changed is the
// same heading, one another writer spells shorter or with another end is the writer's); with fewer data
// lines under the heading now, after its last one; without the heading, at the end. A second rewrite
// gives the same text.
TEST(BodyComments, UserLinesKeptAfterTheirHeading) {
    const std::string written = "Title\n! Current global Chi2 (Bragg contrib.) =      2.000\nNPATT 1\n"
                                "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     4.20\n"
                                "PbSO4\n!\n!Atom   Typ\nPb  PB  0.1877\nS   S   0.0628\n"
                                "!   Background coefficients/codes  for Pattern#  1  (Chebychev polynomials, up to 24 coefficients)\n"
                                "   153.709\n";
    struct Case {
        const char* name;
        std::string old_text, expected;
    };
    const std::vector<Case> cases = {
        {"none: the text as written",
         "Old\nNPATT 1\n!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     9.99\nPbSO4\n"
         "!Atom   Typ\nPb  PB  0.1882\nS   S   0.0630\n!   Background coefficients/codes  for Pattern# 1  (Chebychev polynomials)\n   161.7\n",
         written},
        {"between atoms, after a name, before the first data line",
         "Old\n! Current global Chi2 (Bragg contrib.) =      9.000\n! before NPATT\nNPATT 1\n"
         "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     9.99\nPbSO4\n# after the name\n"
         "!Atom   Typ\nPb  PB  0.1882\n! between atoms\nS   S   0.0630\n   161.7\n",
         "Title\n! Current global Chi2 (Bragg contrib.) =      2.000\nNPATT 1\n"
         "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     4.20\n"
         "PbSO4\n# after the name\n!\n!Atom   Typ\nPb  PB  0.1877\n! between atoms\nS   S   0.0628\n"
         "!   Background coefficients/codes  for Pattern#  1  (Chebychev polynomials, up to 24 coefficients)\n"
         "   153.709\n"},
        {"fewer data lines: after the last one of its heading",
         "Old\nNPATT 1\n!  Data for PHASE number:   1\nPbSO4\n!Atom   Typ\nPb\nS\nO1\nO2\n! after O2\n",
         "Title\n! Current global Chi2 (Bragg contrib.) =      2.000\nNPATT 1\n"
         "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     4.20\n"
         "PbSO4\n!\n!Atom   Typ\nPb  PB  0.1877\nS   S   0.0628\n! after O2\n"
         "!   Background coefficients/codes  for Pattern#  1  (Chebychev polynomials, up to 24 coefficients)\n"
         "   153.709\n"},
        {"a heading the new text has once less: at the end",
         "Old\nNPATT 1\n!Atom   Typ\nPb\n!Atom   Typ\nNa\n! of the second phase\n",
         written + "! of the second phase\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string once = Keep_Body_Comments(c.old_text, written);
        EXPECT_EQ(once, c.expected);
        EXPECT_EQ(Keep_Body_Comments(once, written), once); // stable over runs
    }
}

TEST_F(ControlFile, RewriteKeepsTheUsersTitleComments) {
    auto st = read("COMM writer\n" + Single_Header, "job", "x");
    st->Ctl.NXT = 1;
    const std::string text = Control_File_Text(*st);
    const std::string path = dir.file("job.pcr");
    std::ofstream(path) << "COMM writer\n! provenance: cell from a.cif\n! second note\n" << Single_Header;
    ASSERT_TRUE(Write_Control_File(*st, path));
    const std::string out = slurp(path);
    EXPECT_EQ(out, Keep_Title_Comments("T\n! provenance: cell from a.cif\n! second note\n", text));
    EXPECT_NE(out.find("COMM writer\n! provenance: cell from a.cif\n! second note\n"), std::string::npos) << out;
    // A second rewrite of the file as rewritten gives the same text: nothing doubled.
    ASSERT_TRUE(Write_Control_File(*st, path));
    EXPECT_EQ(slurp(path), out);
}

// A run's rewrite in place leaves the user's control file when it changed on disk since the run read it
// (an edit during the run), was removed, or was made read-only: the results go to the job's ".new" file
// (with the comments of the text read) and a message says so. Without a record of the read (a tool
// writing a control file) the file is replaced as asked.
TEST_F(ControlFile, RunRewriteLeavesAChangedOrReadOnlyFile) {
    const std::string read_text = "COMM writer\n! my note\n" + Single_Header;
    const std::string edited = "MY NEW TITLE\n! my note\n! typed during the run\n" + Single_Header;
    struct Case {
        const char* what;
        bool recorded;
        const char* on_disk; // "read", "edited", "none"
        bool read_only;
        const char* why; // empty: replaced in place
    };
    const Case cases[] = {
        {"unchanged", true, "read", false, ""},
        {"edited during the run", true, "edited", false, "was changed during the run"},
        {"removed during the run", true, "none", false, "was changed during the run"},
        {"made read-only", true, "read", true, "is read-only"},
        {"edited, no record of the read", false, "edited", false, ""},
    };
    const std::string path = dir.file("job.pcr"), fresh = dir.file("job.new");
    // Staged: written ahead while the file is still as read, the change coming between that and the commit.
    for (const bool staged : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (staged ? ", staged" : ""));
        auto st = read(read_text, "job", "x");
        st->Ctl.NXT = 1;
        if (c.recorded) st->Run.Control_File_Read = read_text;
        const std::string text = Control_File_Text(*st);
        const std::string disk = std::string(c.on_disk) == "read" ? read_text : edited;
        Control_File_Rewrite rewrite = Prepare_Control_File(*st, path);
        if (staged) {
            std::ofstream(path, std::ios::binary) << read_text;
            Stage_Control_File(*st, rewrite);
            ASSERT_TRUE(rewrite.staged);
            fs::remove(path);
        }
        if (std::string(c.on_disk) != "none") std::ofstream(path, std::ios::binary) << disk;
        if (c.read_only) ::chmod(path.c_str(), 0444);
        cap.lines.clear();
        std::string kept = "?";
        ASSERT_TRUE(Commit_Control_File(*st, rewrite, &kept));
        rewrite.staged.reset();
        // Nothing but the files the case names is left beside them.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_TRUE(e.path() == path || e.path() == fresh) << e.path();
        if (std::string(c.why).empty()) {
            EXPECT_EQ(kept, "");
            EXPECT_EQ(slurp(path), Keep_Title_Comments(disk, text));
            EXPECT_FALSE(fs::exists(fresh));
        } else {
            const std::string line = " => The control file " + path + " " + c.why +
                                     ": it is left as it is, and the refined values are written to " + fresh;
            EXPECT_EQ(kept, line);
            EXPECT_NE(std::find(cap.lines.begin(), cap.lines.end(), line), cap.lines.end());
            EXPECT_EQ(fs::exists(path), std::string(c.on_disk) != "none");
            if (fs::exists(path)) EXPECT_EQ(slurp(path), disk);
            EXPECT_EQ(slurp(fresh), Keep_Title_Comments(read_text, text));
            struct stat sb {};
            if (c.read_only && ::stat(path.c_str(), &sb) == 0) EXPECT_EQ(sb.st_mode & 0777, 0444u);
        }
        ::chmod(path.c_str(), 0644);
        fs::remove(path);
        fs::remove(fresh);
    }
}

// The rewrite's temporary file carries its writer's process id; at the next start a leftover is removed
// only when it is the job's previous lock holder's and that process provably no longer exists (this
// host, this pid namespace): a run of another job, or one of this job in another container or on
// another host, keeps its files whatever their names.
TEST_F(ControlFile, LeftoverRewritesOfGoneProcessesAreRemoved) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0); // now a process id of no process
    char id[16];
    std::snprintf(id, sizeof id, "%07ld", static_cast<long>(child));
    const std::string gone = id, alive = std::to_string(::getppid());
    const std::vector<std::string> names = {".job.pcr." + gone + ".a1B2c3",
                                            ".job.new." + gone + ".zzzzzz",
                                            ".TOF_irf_file.irf." + gone + ".q1w2e3",
                                            ".job.pcr." + alive + ".a1B2c3",
                                            ".job.pcr.a1B2c3",
                                            ".job.pcr." + gone + ".short",
                                            ".job_2.out.0000001.a1B2c3"};
    for (const auto& n : names) std::ofstream(dir.file(n)) << "partial";
    Tessera::Job_Holder holder = Tessera::this_job_holder();
    holder.pid = child;
    // Not provably gone: another pid namespace, another host, no record, a live process.
    std::vector<Tessera::Job_Holder> not_gone(4, holder);
    not_gone[0].pid_ns = "pid:[1]";
    not_gone[1].host = "elsewhere";
    not_gone[2].host.clear(), not_gone[2].pid_ns.clear(); // a record of an older build
    not_gone[3].pid = ::getppid();
    for (const auto& h : not_gone) EXPECT_TRUE(Remove_Stale_Rewrites(dir.file("job.pcr"), h).empty());
    for (const auto& n : names) EXPECT_TRUE(fs::exists(dir.file(n))) << n;
    auto removed = Remove_Stale_Rewrites(dir.file("job.pcr"), holder);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{dir.file(".TOF_irf_file.irf." + gone + ".q1w2e3"),
                                                 dir.file(".job.new." + gone + ".zzzzzz"),
                                                 dir.file(".job.pcr." + gone + ".a1B2c3")}));
    for (std::size_t i = 3; i < names.size(); ++i) EXPECT_TRUE(fs::exists(dir.file(names[i]))) << names[i];

    // The writer's own name: the job's prefix, its process id, six characters.
    auto st = read("COMM writer\n" + Single_Header, "job", "x");
    st->Ctl.NXT = 1;
    fs::create_directory(dir.file("busy.pcr"));
    std::ofstream(dir.file("busy.pcr/keep")) << "keep";
    EXPECT_FALSE(Write_Control_File(*st, dir.file("busy.pcr"))); // the rename fails: its temporary is removed
    ASSERT_TRUE(Write_Control_File(*st, dir.file("job.pcr")));
    std::string mine = fs::path(Tessera::temporary_template(dir.path().string(), "job.pcr")).filename().string();
    mine.resize(mine.size() - 6);
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string n = e.path().filename().string();
        EXPECT_NE(n.rfind(mine, 0), 0u) << n; // renamed, none left
    }
}

// A phase of structural and magnetic modes (Jbt -6) reads its magnetic group from the lines after the
// symbol; with Isy 0 there are none, and the run is refused at the symbol line instead of giving
// intensities of 0. The editor still reads the file.
TEST_F(ControlFile, ModePhaseWithoutItsMagneticGroupRefused) {
    const std::string example = slurp(std::string(TESSERA_SOURCE_DIR) + "/examples/magnetic/nucmag_modes.pcr");
    const std::string header = "   2   0   0  -6   2   0   2 ";
    const auto at = example.find(header);
    ASSERT_NE(at, std::string::npos);
    const auto symbol = example.find("P1  number: 1.1");
    ASSERT_NE(symbol, std::string::npos);
    const int symbol_line = int(std::count(example.begin(), example.begin() + std::ptrdiff_t(symbol), '\n')) + 1;
    touch("nucmag_modes.dat");

    read(example, "nucmag_modes");
    EXPECT_EQ(FindFMT_Status.Err_Code, 0) << testing::PrintToString(messages()); // Isy 2: the group is read

    std::string plain = example;
    plain.replace(at, header.size(), "   2   0   0  -6   0   0   2 ");
    // The symbol alone, as such a file would hold it, before the atoms.
    const auto atoms = plain.find("!Atom", symbol);
    ASSERT_NE(atoms, std::string::npos);
    plain.replace(symbol, atoms - symbol, "P 1\n");
    auto st = read(plain, "nucmag_modes");
    EXPECT_EQ(FindFMT_Status.Err_Code, 100);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Phase 1 (Jbt -6) has no magnetic space group: with Isy 0 only its symbol is read "
                              "(Isy 2 reads the group's lines)",
                              "=> Please check your input file at line: " + std::to_string(symbol_line)}));

    Refinement_Dims d = small_dims();
    d.Profile = Build_Profile::Editor;
    auto ed = Make_Engine_State(d);
    ed->Msg = cap.iface();
    Job_Code(ed->Pat) = "nucmag_modes";
    Line_Source src = Line_Source::From_Text(plain, "job.pcr");
    Read_Control_File(*ed, src);
    EXPECT_EQ(FindFMT_Status.Err_Code, 0) << testing::PrintToString(messages());
    EXPECT_EQ(ed->Ph.Jbt(1), -6);
    EXPECT_EQ(ed->Ph.Isy(1), 0);
}
