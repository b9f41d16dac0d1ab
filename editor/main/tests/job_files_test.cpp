// The read and write sequences against the engine: open, save without edits and read back gives the
// same engine state for every control file of the engine's corpora the reader accepts; the signs of
// Nba and Nvk survive repeated saves; failed reads and writes leave the file and the job as they were;
// the change watch notices any rewrite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "not_regular_files.hpp"
#include "orvex/atoms_form.hpp"
#include "orvex/job_files.hpp"
#include "orvex/job_names.hpp"
#include "orvex/pattern_forms.hpp"
#include "orvex/phase_forms.hpp"
#include "orvex/refinement_form.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/state/engine_state.hpp"
#include "run_program.hpp"

namespace fs = std::filesystem;
using namespace orvex;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

struct Temp_Folder {
    fs::path path;
    Temp_Folder() {
        std::string t = (fs::temp_directory_path() / "orvex-test-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~Temp_Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Copies a control file and the files beside it that a read may need (resolution files, data files).
fs::path stage(const fs::path& pcr, const Temp_Folder& t) {
    for (const auto& e : fs::directory_iterator(pcr.parent_path()))
        if (e.is_regular_file() && e.file_size() < 4'000'000) fs::copy_file(e.path(), t.path / e.path().filename());
    return t.path / pcr.filename();
}

std::vector<fs::path> corpus() {
    const fs::path root = TESSERA_SOURCE_DIR;
    std::vector<fs::path> files;
    for (const char* folder : {"examples", "refine/controlfile/tests/data", "refine/setup/tests/data/golden",
                               "refine/console/tests/data"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / folder))
            if (e.path().extension() == ".pcr") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// The write sequence applies the site-symmetry constraints under automatic numbering, so the saved
// file is compared with the original as that sequence leaves it; a second save writes the same text.
TEST(Job_Files, OpenSaveReadBackGivesTheSameStateForTheCorpus) {
    int read_ok = 0;
    for (const auto& pcr : corpus()) {
        SCOPED_TRACE(pcr.string());
        Temp_Folder t;
        const fs::path copy = stage(pcr, t);
        Editor_Session a;
        a.job = Cut_Extension(copy.string());
        if (const auto r = Load_Control_File(a); !r.ok) { // fragments of the reader's own tests
            if (std::getenv("ORVEX_TEST_VERBOSE")) std::cerr << pcr << ": " << r.message << "\n";
            continue;
        }
        ++read_ok;
        EXPECT_FALSE(Model_Changed(a));
        ASSERT_TRUE(Save_Control_File(a).ok);
        const std::string first = slurp(copy);
        Editor_Session b;
        b.job = a.job;
        ASSERT_TRUE(Load_Control_File(b).ok) << first;
        std::string unused;
        ASSERT_TRUE(Write_Sequence_Text(a, unused).ok);
        const auto diff = refine::Differing_Stores(*a.st, *b.st);
        std::string names;
        // VALX is the run's copy of the parameter values by number, seeded by every code conversion:
        // numbers the symmetry constraints dropped keep their old values there. It is not file content.
        for (const auto& d : diff)
            if (d != "VALX") names += d + " ";
        EXPECT_TRUE(names.empty()) << names;
        ASSERT_TRUE(Save_Control_File(b).ok);
        EXPECT_EQ(slurp(copy), first);
        if (!names.empty() && std::getenv("ORVEX_TEST_VERBOSE"))
            fs::copy_file(copy, "/tmp/orvex_saved_" + pcr.filename().string(), fs::copy_options::overwrite_existing);
    }
    EXPECT_GE(read_ok, 20);
}

namespace {

fs::path stage_data(const char* name, const Temp_Folder& t) {
    const fs::path to = t.path / name;
    fs::copy_file(fs::path(TESSERA_TEST_DATA) / name, to);
    return to;
}

// A session on a copy of a fixture, loaded.
struct Loaded {
    Temp_Folder t;
    fs::path pcr;
    Editor_Session s;
    explicit Loaded(const char* name) : pcr(stage_data(name, t)) { load(); }
    // a job of the source tree, with the files beside it
    explicit Loaded(const fs::path& job) : pcr(stage(job, t)) { load(); }
    void load() {
        s.job = Cut_Extension(pcr.string());
        if (!Load_Control_File(s).ok) ADD_FAILURE() << "cannot read " << pcr.filename();
    }
};

std::string header_line_after(const std::string& text, const std::string& comment) {
    const auto at = text.find(comment);
    if (at == std::string::npos) return {};
    const auto start = text.find('\n', at) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

std::vector<int> ints_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<int> v;
    double x;
    while (in >> x) v.push_back(static_cast<int>(x));
    return v;
}

} // namespace

// Nba -8 (cubic splines) and Nvk -1 are held signed and halved around the engine's conversions: after
// ten saves the file still holds them and the editor still shows them.
TEST(Job_Files, NbaAndNvkSignsSurviveTenSaveCycles) {
    struct Case {
        const char* file;
        const char* comment;
        std::size_t column;
        int expected;
    };
    for (const Case c : {Case{"spline_background.pcr", "!Job Npr Nba", 2, -8},
                         Case{"minus_k.pcr", "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n   1   0   0   1", 8, -1}}) {
        SCOPED_TRACE(c.file);
        Temp_Folder t;
        const fs::path pcr = stage_data(c.file, t);
        Editor_Session s;
        s.job = Cut_Extension(pcr.string());
        ASSERT_TRUE(Load_Control_File(s).ok);
        const int nvk_loaded = s.st->Ph.Nvk(s.st->Ctl.NPHASE);
        for (int cycle = 1; cycle <= 10; ++cycle) {
            ASSERT_TRUE(Save_Control_File(s).ok);
            const std::string text = slurp(pcr);
            std::string comment = c.comment;
            const auto cut = comment.find('\n');
            std::string line;
            if (cut == std::string::npos) {
                line = header_line_after(text, comment);
            } else {
                // The magnetic phase's header line: the second one under that comment.
                const auto at = text.find(comment.substr(0, cut), text.find(comment.substr(0, cut)) + 1);
                const auto start = text.find('\n', at) + 1;
                line = text.substr(start, text.find('\n', start) - start);
            }
            const auto v = ints_of(line);
            ASSERT_GT(v.size(), c.column) << line;
            EXPECT_EQ(v[c.column], c.expected) << "cycle " << cycle << ": " << line;
            ASSERT_TRUE(Reload_Control_File(s).ok);
        }
        if (c.expected == -8) EXPECT_EQ(s.st->Pat.Nba(1), -8); // the editor's signed form
        else EXPECT_EQ(s.st->Ph.Nvk(s.st->Ctl.NPHASE), nvk_loaded);
    }
}

// A file that does not read: the engine's message naming the line, the model marked invalid, and
// neither Save nor the unsaved view writes it; the file on disk is untouched.
TEST(Job_Files, FailedReadMarksTheModelInvalidAndNothingSavesIt) {
    Temp_Folder t;
    const fs::path pcr = stage_data("spline_background.pcr", t);
    std::string text = slurp(pcr);
    text.replace(text.find(" 15  0.10"), 9, " xx  0.10");
    spit(pcr, text);
    Editor_Session s;
    s.job = Cut_Extension(pcr.string());
    const File_Result r = Load_Control_File(s);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("line"), std::string::npos) << r.message;
    EXPECT_FALSE(s.Model_Valid);
    EXPECT_EQ(s.job, Cut_Extension(pcr.string()));
    EXPECT_FALSE(Save_Control_File(s).ok);
    EXPECT_FALSE(Write_Unsaved_View(s).ok);
    EXPECT_FALSE(Save_Control_File_As(s, (t.path / "other.pcr").string()).ok);
    EXPECT_FALSE(fs::exists(t.path / "other.pcr"));
    EXPECT_EQ(slurp(pcr), text);
    // A later good read makes the model valid again.
    spit(pcr, slurp(fs::path(TESSERA_TEST_DATA) / "spline_background.pcr"));
    EXPECT_TRUE(Reload_Control_File(s).ok);
    EXPECT_TRUE(s.Model_Valid);
}

TEST(Job_Files, MissingFileClearsTheJob) {
    Temp_Folder t;
    Editor_Session s;
    s.job = (t.path / "absent").string();
    const File_Result r = Load_Control_File(s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "The required input file wasn't found (" + (t.path / "absent.pcr").string() + ")");
    EXPECT_TRUE(s.job.empty());
    // a folder, a named pipe or a device in the control file's place: not read, named as what it is
    for (const auto& c : Test_Support::No_Regular_Files) {
        const std::string pcr = (t.path / "odd.pcr").string();
        ASSERT_TRUE(Test_Support::Put_In_Place(pcr, c)) << c.kind;
        s.job = (t.path / "odd").string();
        const File_Result odd = Load_Control_File(s);
        EXPECT_FALSE(odd.ok);
        EXPECT_EQ(odd.message, "The required input file wasn't found (" + pcr + "): " + Test_Support::Reason_For(pcr, c));
        EXPECT_TRUE(s.job.empty());
    }
}

// A write that fails is reported; File_Saved, the snapshot and the file stay as they were.
TEST(Job_Files, FailedSaveLeavesTheJobAsItWas) {
    Loaded l("spline_background.pcr");
    auto& s = l.s;
    const auto& t = l.t;
    const fs::path& pcr = l.pcr;
    const File_Stamp before = s.File_Snapshot;
    s.job = (t.path / "no-such-folder" / "job").string();
    const File_Result r = Save_Control_File(s);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("no-such-folder"), std::string::npos) << r.message;
    EXPECT_FALSE(s.File_Saved);
    EXPECT_EQ(s.File_Snapshot, before);
    // Save As onto an unwritable place keeps the job's old name.
    s.job = Cut_Extension(pcr.string());
    EXPECT_FALSE(Save_Control_File_As(s, (t.path / "no-such-folder" / "x.pcr").string()).ok);
    EXPECT_EQ(s.job, Cut_Extension(pcr.string()));
}

// Save keeps the user's comment lines of the title block (the example's nine lines of provenance), and
// Save As carries them to the new file.
TEST(Job_Files, SaveKeepsTheUsersTitleComments) {
    Loaded l(fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4" / "pbso4.pcr");
    auto& s = l.s;
    const auto& t = l.t;
    const fs::path& pcr = l.pcr;
    const std::string original = slurp(pcr);
    std::string text;
    ASSERT_TRUE(Write_Sequence_Text(s, text).ok);
    ASSERT_TRUE(Save_Control_File(s).ok);
    const std::string saved = slurp(pcr);
    // nothing edited but the editor's own Aut 1 (the window asks about it): the file's lines byte for
    // byte, beside the writer's zero rows of the background it does not hold
    std::string want = original;
    const std::string aut0 = "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1   0   0   0   0\n";
    ASSERT_NE(want.find(aut0), std::string::npos);
    want.replace(want.find(aut0), aut0.size(), "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1   0   0   0   1\n");
    const auto without_zero_rows = [](const std::string& text) {
        std::istringstream lines(text);
        std::string kept, l;
        while (std::getline(lines, l))
            if (l.find_first_not_of(" 0.") != std::string::npos) kept += l + "\n";
        return kept;
    };
    EXPECT_EQ(without_zero_rows(saved), without_zero_rows(want));
    const auto head = [](const std::string& x) { return x.substr(0, x.find("\nNPATT")); };
    EXPECT_EQ(head(saved), head(original)); // title and the nine lines, in place
    EXPECT_FALSE(Model_Changed(s));
    ASSERT_TRUE(Save_Control_File(s).ok);
    EXPECT_EQ(slurp(pcr), saved); // nothing doubled
    ASSERT_TRUE(Save_Control_File_As(s, (t.path / "copy").string()).ok);
    EXPECT_EQ(slurp(t.path / "copy.pcr"), saved);
}

TEST(Job_Files, SaveAsNamesAndCancel) {
    Loaded l("spline_background.pcr");
    auto& s = l.s;
    const auto& t = l.t;
    const fs::path& pcr = l.pcr;
    const std::string original = slurp(fs::path(TESSERA_TEST_DATA) / "spline_background.pcr");
    // Cancelled: nothing is written, not even the job's own file.
    EXPECT_TRUE(Save_Control_File_As(s, "").ok);
    EXPECT_EQ(slurp(pcr), original);
    EXPECT_FALSE(s.File_Saved);
    // A name without extension gets ".pcr"; a name with dots keeps them up to the last.
    ASSERT_TRUE(Save_Control_File_As(s, (t.path / "plain").string()).ok);
    EXPECT_TRUE(fs::exists(t.path / "plain.pcr"));
    ASSERT_TRUE(Save_Control_File_As(s, (t.path / "a.b.pcr").string()).ok);
    EXPECT_EQ(s.job, (t.path / "a.b").string());
    EXPECT_TRUE(fs::exists(t.path / "a.b.pcr"));
    EXPECT_EQ(refine::Job_Code(s.st->Pat).trimmed(), "a.b");
}

// The changed mark follows the model: an edit sets it, a save clears it; New and Close leave an empty
// job that the writer refuses.
TEST(Job_Files, ChangedMarkNewAndClose) {
    Loaded l("spline_background.pcr");
    auto& s = l.s;
    const auto& t = l.t;
    const fs::path& pcr = l.pcr;
    EXPECT_FALSE(Model_Changed(s));
    s.st->Ctl.NCY = 33;
    EXPECT_TRUE(Model_Changed(s));
    ASSERT_TRUE(Save_Control_File(s).ok);
    EXPECT_FALSE(Model_Changed(s));
    EXPECT_NE(slurp(pcr).find(" 33  0.10"), std::string::npos);

    New_Control_File(s);
    EXPECT_TRUE(s.job.empty());
    EXPECT_TRUE(s.New_File_Flag);
    EXPECT_EQ(s.st->Ctl.Num_Patterns, 0);
    EXPECT_EQ(s.st->Ctl.TITLE.trimmed(), "COMM");
    EXPECT_FALSE(Model_Changed(s));
    s.job = (t.path / "empty").string();
    const File_Result r = Save_Control_File(s);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(fs::exists(t.path / "empty.pcr"));

    Close_Control_File(s);
    EXPECT_TRUE(s.job.empty());
    EXPECT_EQ(s.st->Ctl.NPHASE, 0);
}

// The watch compares the full size and the nanosecond time: a save of the editor is not noticed, a
// rewrite of the same size is, and so is a file whose time goes back (a backup restored).
TEST(Job_Files, ChangeWatchNoticesEveryOutsideRewrite) {
    Loaded l("spline_background.pcr");
    auto& s = l.s;
    const fs::path& pcr = l.pcr;
    EXPECT_FALSE(Check_External_Change(s));
    ASSERT_TRUE(Save_Control_File(s).ok);
    EXPECT_FALSE(Check_External_Change(s));

    const std::string text = slurp(pcr);
    const auto set_time = [&](long long sec, long nsec) {
        const struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, pcr.c_str(), times, 0), 0);
    };
    const long long now = Take_Stamp(pcr.string()).modified_ns / 1000000000LL;
    spit(pcr, text); // same size, same content
    set_time(now, 500);
    EXPECT_TRUE(Check_External_Change(s));
    EXPECT_FALSE(Check_External_Change(s)); // the watch asks once a change
    EXPECT_NE(s.File_Snapshot, Take_Stamp(pcr.string())); // the read stamp stays for the save check
    set_time(now, 501);                     // one nanosecond later
    EXPECT_TRUE(Check_External_Change(s));
    set_time(now - 3600, 0);                // back in time
    EXPECT_TRUE(Check_External_Change(s));
    std::string longer = text + "\n";
    spit(pcr, longer);
    set_time(now - 3600, 0);                // same time, other size
    EXPECT_TRUE(Check_External_Change(s));
}

// The unsaved view goes to a private temporary file, never into the job's folder, and shows what a
// save would write (the negative Nba included).
TEST(Job_Files, UnsavedViewIsAPrivateTemporaryFile) {
    Loaded l("spline_background.pcr");
    auto& s = l.s;
    const auto& t = l.t;
    const File_Result r = Write_Unsaved_View(s);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NE(fs::path(r.message).parent_path(), t.path);
    std::string text = slurp(r.message);
    EXPECT_EQ(ints_of(header_line_after(text, "!Job Npr Nba"))[2], -8);
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
    EXPECT_FALSE(s.File_Saved);
    fs::remove(r.message);
}

// Every shipped example job opened and saved with nothing edited is the same file byte for byte, Aut
// kept as the file has it (the window's No): the codes the reader ties by itself, a hexagonal gamma
// on the code of a, and values the writer would round (a TOF Sig-0 of 0.000123) stay as the user wrote
// them.
TEST(Job_Files, UneditedSaveOfEveryExampleIsTheSameFile) {
    std::vector<fs::path> jobs;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TESSERA_SOURCE_DIR) / "examples"))
        if (e.path().extension() == ".pcr") jobs.push_back(e.path());
    std::sort(jobs.begin(), jobs.end());
    ASSERT_GE(jobs.size(), 30u);
    for (const auto& pcr : jobs) {
        SCOPED_TRACE(pcr.string());
        Temp_Folder t;
        const fs::path copy = stage(pcr, t);
        const std::string original = slurp(copy);
        if (pcr.filename() == "anneal.pcr") { // it reads lb.spr, the points lb's run writes
            fs::copy_file(pcr.parent_path().parent_path() / "pbso4" / "PBSO4.XRA", t.path / "PBSO4.XRA");
            ASSERT_EQ(Test_Support::Run_Program({TESSERA_CRVK, "lb"}, (t.path / "lb.log").string(),
                                                Test_Support::Program_Input::Closed(), t.path.string()),
                      0);
        }
        Editor_Session s;
        s.job = Cut_Extension(copy.string());
        const File_Result read = Load_Control_File(s);
        ASSERT_TRUE(read.ok) << read.message;
        if (s.Aut_Switched_On) s.st->Ctl.AUT_FLAG = false;
        ASSERT_TRUE(Save_Control_File(s).ok);
        EXPECT_EQ(slurp(copy), original);
        // then a scale edited and Aut 1 taken: the file, mostly its own lines, reads back as the job
        // the editor holds (the edit in, nothing of the file's lines at odds with the writer's)
        s.st->Ctl.AUT_FLAG = true;
        s.st->PP.Prof_Par(1, 1, 1) = 2.5f;
        ASSERT_TRUE(Save_Control_File(s).ok);
        EXPECT_NE(slurp(copy), original);
        Editor_Session back;
        back.job = s.job;
        ASSERT_TRUE(Load_Control_File(back).ok);
        std::string unused;
        ASSERT_TRUE(Write_Sequence_Text(s, unused).ok);
        std::string names;
        for (const auto& d : refine::Differing_Stores(*s.st, *back.st))
            if (d != "VALX") names += d + " "; // the run's copy of the values by number (see above)
        EXPECT_TRUE(names.empty()) << names;
        EXPECT_EQ(back.st->PP.Prof_Par(1, 1, 1), 2.5f);
    }
}

// A save over a file someone rewrote since the read (the user agreed to write over it) writes the job
// as the editor holds it: the outside scale of 19.0 does not come back as an unedited line's own.
TEST(Job_Files, SaveOverAnOutsideRewriteWritesTheJobAsRead) {
    Loaded l(fs::path(TESSERA_SOURCE_DIR) / "examples" / "tof" / "corundum.pcr");
    auto& s = l.s;
    const fs::path& pcr = l.pcr;
    const std::string original = slurp(pcr);
    if (s.Aut_Switched_On) s.st->Ctl.AUT_FLAG = false;
    std::string outside = original;
    const std::string scale = "  18.370       0.0000";
    ASSERT_NE(outside.find(scale), std::string::npos);
    outside.replace(outside.find(scale), scale.size(), "  19.000       0.0000");
    spit(pcr, outside);
    ASSERT_TRUE(Save_Control_File(s).ok);
    EXPECT_EQ(slurp(pcr), original);
}

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::vector<std::string> words_in(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// The agreement lines of a run's summary (every one that gives a Chi2).
std::string chi2_lines(const fs::path& sum) {
    std::string r;
    for (const auto& l : lines_of(slurp(sum)))
        if (l.find("Chi2") != std::string::npos) r += l + "\n";
    return r;
}

// crvk run with args in the saved job's folder and in the one edited by hand: the same agreement lines.
void same_agreement(const std::vector<std::string>& run, const fs::path& saved, const fs::path& by_hand) {
    std::vector<std::string> args{TESSERA_CRVK};
    args.insert(args.end(), run.begin(), run.end());
    for (const fs::path& folder : {saved, by_hand})
        ASSERT_EQ(Test_Support::Run_Program(args, (folder / "run.log").string(), Test_Support::Program_Input::Closed(),
                                            folder.string()),
                  0);
    const std::string saved_run = chi2_lines(saved / (run[0] + ".sum"));
    EXPECT_FALSE(saved_run.empty());
    EXPECT_EQ(saved_run, chi2_lines(by_hand / (run[0] + ".sum")));
}

} // namespace

// One visible edit, the cycle count, saved: the file differs from the original in the cycles line alone.
// The reader numbered codes in most of these jobs (a multiplier 1.00 as 161.00, Aut 0 codes with gaps
// packed, background codes 301.. as 51..); the rest of the file keeps its comments, its numbering, the
// codes VARY commands made (written as the VARY lines), the values the reader sets itself (Dum, Ias,
// Ls2, Jtyp, the pattern weights, an asymmetry line's S_L D_L), an ion's "Pb2+" and a TOF range on the
// cycles line. Where the job has data, crvk gives the same agreement on the saved file as on the
// original with the same edit made by hand.
TEST(Job_Files, OneEditSavesOnlyItsLine) {
    const fs::path src = TESSERA_SOURCE_DIR;
    struct Case {
        fs::path job;
        std::vector<std::string> run;
    };
    const Case cases[] = {
        {src / "refine/controlfile/tests/data/pattern_full.pcr", {}},
        {src / "refine/controlfile/tests/data/two_patterns.pcr", {}},
        {src / "tests/examples/data/aniso_codes/aniso.pcr", {}},
        {src / "examples/tof/corundum.pcr", {"corundum", "corundum_tof.xys"}},
        {src / "tests/examples/data/convergence/hex.pcr", {"hex"}},
        {src / "examples/pbso4/pbso4.pcr", {"pbso4"}},
        {src / "tests/examples/data/fit_statistics/fit_iwg3.pcr", {}},
        {fs::path(TESSERA_TEST_DATA) / "rutile_notes.pcr", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job.string());
        Loaded l(c.job);
        const std::string original = slurp(l.pcr);
        Refinement_Form f = Open_Refinement_Params(*l.s.st);
        ++f.ncy;
        ASSERT_FALSE(Apply_Refinement(f, *l.s.st).stay_open);
        if (l.s.Aut_Switched_On) l.s.st->Ctl.AUT_FLAG = false; // Aut kept as the file has it
        ASSERT_TRUE(Save_Control_File(l.s).ok);
        const auto was = lines_of(original), now = lines_of(slurp(l.pcr));
        EXPECT_EQ(now.size(), was.size());
        if (now.size() != was.size()) continue;
        std::size_t edited = 0;
        for (std::size_t i = 0; i < was.size(); ++i) {
            if (now[i] == was[i]) continue;
            ++edited;
            auto w = words_in(was[i]);
            ASSERT_FALSE(w.empty());
            w[0] = std::to_string(f.ncy);
            EXPECT_EQ(words_in(now[i]), w) << was[i] << "\n" << now[i];
        }
        EXPECT_EQ(edited, 1u);
        if (c.run.empty()) continue;
        // the same edit by hand on a copy of the job
        Temp_Folder t;
        const fs::path by_hand = stage(c.job, t);
        std::string text;
        for (std::size_t i = 0; i < was.size(); ++i) {
            std::string line = was[i];
            if (now[i] != was[i]) {
                const std::size_t at = line.find_first_not_of(' '), end = line.find(' ', at);
                line.replace(at, end - at, std::to_string(f.ncy));
            }
            text += line + "\n";
        }
        spit(by_hand, text);
        same_agreement(c.run, l.t.path, t.path);
    }
}

// An edit of a later word of a line that holds two of the written lines (corundum's R_at, 1.00 made
// 0.98765, on the cycles line that holds the TOF range): only that word changes, the words before it
// and the range stay as the file wrote them.
TEST(Job_Files, LaterWordOfAJoinedLineSavesOnlyItself) {
    Loaded l(fs::path(TESSERA_SOURCE_DIR) / "examples" / "tof" / "corundum.pcr");
    const std::string original = slurp(l.pcr);
    Refinement_Form f = Open_Refinement_Params(*l.s.st);
    f.r_at = 0.98765f;
    ASSERT_FALSE(Apply_Refinement(f, *l.s.st).stay_open);
    if (l.s.Aut_Switched_On) l.s.st->Ctl.AUT_FLAG = false;
    ASSERT_TRUE(Save_Control_File(l.s).ok);
    const auto was = lines_of(original), now = lines_of(slurp(l.pcr));
    ASSERT_EQ(now.size(), was.size());
    std::size_t edited = 0;
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (now[i] == was[i]) continue;
        ++edited;
        auto w = words_in(was[i]);
        ASSERT_EQ(w.size(), 9u) << was[i];
        w[2] = "0.98765";
        EXPECT_EQ(words_in(now[i]), w) << was[i] << "\n" << now[i];
    }
    EXPECT_EQ(edited, 1u);
}

// A code edit (the scale of phase 1 refined or fixed) saved at the editor's Aut 1 in a job of the
// one-pattern form whose title does not begin with COMM: the saved file reads, in its own form, with
// every value and code of the edited model, and differs from the original in the edited lines alone
// (Aut, the refined count, the scale's code). Where crvk runs the job, it gives the same agreement on
// the saved file as on the original with the same edit made by hand.
TEST(Job_Files, CodeEditKeepsTheOnePatternForm) {
    const fs::path src = TESSERA_SOURCE_DIR, tof = src / "tests/examples/data/tof_shape";
    struct Case {
        fs::path job;
        std::vector<std::string> run;                           // crvk's arguments, none: crvk refuses it
        std::vector<std::pair<std::string, std::string>> hand; // the same edit made by hand
    };
    const Case cases[] = {
        {tof / "alpha0.pcr", {}, {}},
        {tof / "beta0.pcr", {}, {}},
        {tof / "npr10_alpha0.pcr", {}, {}},
        {tof / "npr13_alpha0.pcr", {}, {}},
        {fs::path(TESSERA_TEST_DATA) / "tof_one_pattern.pcr",
         {"tof_one_pattern", "sim_obs"},
         {{"       0    !Number", "       1    !Number"}, {"\n     0.00000     0.00", "\n    11.00000     0.00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job.string());
        Loaded l(c.job);
        if (!c.run.empty()) fs::copy_file(tof / "sim_obs.dat", l.t.path / "sim_obs.dat");
        const std::string original = slurp(l.pcr);
        auto& st = *l.s.st;
        float& scale_code = st.PP.Prof_Mult(1, 1, 1);
        scale_code = scale_code == 0 ? refine::Join_Codeword(refine::Max_Code_Number(st) + 1, 1.0f) : 0.0f;
        ASSERT_TRUE(Save_Control_File(l.s).ok);
        const std::string saved = slurp(l.pcr);
        EXPECT_TRUE(One_Pattern_Form_Text(saved)) << saved;
        Editor_Session back;
        back.job = l.s.job;
        const File_Result r = Load_Control_File(back);
        ASSERT_TRUE(r.ok) << r.message << "\n" << saved;
        std::string unused;
        ASSERT_TRUE(Write_Sequence_Text(l.s, unused).ok);
        std::string names;
        for (const auto& d : refine::Differing_Stores(*l.s.st, *back.st))
            if (d != "VALX") names += d + " ";
        EXPECT_TRUE(names.empty()) << names;
        const auto was = lines_of(original), now = lines_of(saved);
        ASSERT_EQ(now.size(), was.size());
        std::size_t edited = 0;
        for (std::size_t i = 0; i < was.size(); ++i) edited += now[i] != was[i];
        EXPECT_EQ(edited, 3u);
        if (c.run.empty()) continue;
        Temp_Folder t;
        const fs::path by_hand = stage(l.pcr, t); // the saved job's folder: its data beside it
        std::string text = original;
        for (const auto& [from, to] : c.hand) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        spit(by_hand, text);
        same_agreement(c.run, l.t.path, t.path);
    }
}

// PbSO4 (Aut 0, 32 parameters numbered by hand) saved with its Aut 0 kept after refine boxes of the
// atom page changed: the ticked occupancy of Pb takes the next number (33), or the gap a fixed Biso of
// O1 leaves (24); only the code lines and the count change, the file keeps Aut 0, and crvk gives the
// same agreement as on the original with the same codes typed by hand (a tick lost or a gap left, crvk
// would refine 32 parameters or stop at the hole).
TEST(Job_Files, RefineBoxesSavedAtAut0TakeTheEditorsNumbers) {
    const fs::path job = fs::path(TESSERA_SOURCE_DIR) / "examples/pbso4/pbso4.pcr";
    const std::string pb = "                111.00     0.00   121.00   221.00      0.00";
    const std::string o1 = "                151.00     0.00   161.00   241.00      0.00";
    struct Case {
        bool fix_o1_biso;
        std::vector<std::pair<std::string, std::string>> hand; // the codes typed by hand
    };
    const Case cases[] = {
        {false,
         {{pb, "                111.00     0.00   121.00   221.00    331.00"},
          {"      32    !Number", "      33    !Number"}}},
        {true,
         {{pb, "                111.00     0.00   121.00   221.00    241.00"},
          {o1, "                151.00     0.00   161.00     0.00      0.00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fix_o1_biso ? "Pb occupancy ticked, O1 Biso fixed" : "Pb occupancy ticked");
        Loaded l(job);
        ASSERT_TRUE(l.s.Aut_Switched_On);
        const std::string original = slurp(l.pcr);
        auto& st = *l.s.st;
        Crystal_Atoms_Form f = Fill_Crystal_Atoms(st, 1);
        ASSERT_EQ(f.atoms.size(), 5u);
        ASSERT_FALSE(f.atoms[0].pairs[4].ticked);
        f.atoms[0].pairs[4].ticked = true;
        if (c.fix_o1_biso) f.atoms[2].pairs[3].ticked = false;
        ASSERT_FALSE(Apply_Crystal_Atoms(f, st).stay_open);
        ASSERT_TRUE(Save_Keeping_Aut_0(l.s, [&] { return Save_Control_File(l.s); }).ok);
        EXPECT_TRUE(st.Ctl.AUT_FLAG); // the editor goes on numbering
        EXPECT_FALSE(Model_Changed(l.s));
        std::string by_hand_text = original;
        for (const auto& [from, to] : c.hand) {
            const std::size_t at = by_hand_text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            by_hand_text.replace(at, from.size(), to);
        }
        const auto want = lines_of(by_hand_text), now = lines_of(slurp(l.pcr));
        ASSERT_EQ(now.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(words_in(now[i]), words_in(want[i])) << "line " << i + 1 << ": " << now[i];
        Temp_Folder t;
        spit(stage(job, t), by_hand_text);
        same_agreement({"pbso4"}, l.t.path, t.path);
    }
}

// The Patterns page shows each pattern's weight as the file gives it (W_PAT 1.000 1.000: 1, not the
// 0.5 that crvk's relative contribution makes of it); a weight of 0.25 typed for pattern 2 is saved as
// the one word it changes, and crvk's relative contributions are the page's weights over their sum
// (1 / 1.25 and 0.25 / 1.25).
TEST(Job_Files, PatternWeightsShownAndSavedAsTheFileGivesThem) {
    Loaded l("two_tof_patterns.pcr");
    for (const char* name : {"corundum_tof.xys", "corundum_tof_copy.xys"})
        fs::copy_file(fs::path(TESSERA_SOURCE_DIR) / "examples/tof/corundum_tof.xys", l.t.path / name);
    const std::string original = slurp(l.pcr);
    auto& st = *l.s.st;
    Patterns_Form f = Open_Patterns(st);
    const float first = f.weight;
    EXPECT_FLOAT_EQ(first, 1.0f);
    Patterns_Button(f, st, Button_Nav_Next);
    ASSERT_EQ(f.current, 2);
    EXPECT_FLOAT_EQ(f.weight, 1.0f);
    f.weight = 0.25f;
    Apply_Patterns(f, st);
    if (l.s.Aut_Switched_On) st.Ctl.AUT_FLAG = false;
    ASSERT_TRUE(Save_Control_File(l.s).ok);
    const auto was = lines_of(original), now = lines_of(slurp(l.pcr));
    ASSERT_EQ(now.size(), was.size());
    for (std::size_t i = 0; i < was.size(); ++i)
        if (was[i].rfind("W_PAT", 0) == 0)
            EXPECT_EQ(words_in(now[i]), (std::vector<std::string>{"W_PAT", "1.000", "0.250"})) << now[i];
        else
            EXPECT_EQ(now[i], was[i]); // the NPATT line above it too, without the writer's comment
    ASSERT_EQ(Test_Support::Run_Program({TESSERA_CRVK, "two_tof_patterns"}, (l.t.path / "run.log").string(),
                                        Test_Support::Program_Input::Closed(), l.t.path.string()),
              0);
    std::vector<double> shares;
    for (const auto& line : lines_of(slurp(l.t.path / "two_tof_patterns.out")))
        if (const auto at = line.find("Relative contribution:"); at != std::string::npos)
            shares.push_back(std::stod(line.substr(at + 22)));
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_NEAR(shares[0], first / (first + 0.25), 5e-5);
    EXPECT_NEAR(shares[1], 0.25 / (first + 0.25), 5e-5);
}

// The phase renamed in a job of two patterns whose background lines stop at 12 coefficients (the
// writer's have 24, so that the phase's heading comments are no line the writer's text shares): the
// new name stands where the old one stood, after those comments, every other line of the file stays in
// its order, and crvk gives the same agreement as on the original with the name typed by hand (before,
// the name went before the heading and crvk refused the file: "Line 48 of two.pcr is a line too many").
TEST(Job_Files, PhaseNameSavedInItsPlace) {
    Loaded l("two_tof_patterns.pcr");
    const std::string original = slurp(l.pcr);
    Phases_Form f = Open_Phases(*l.s.st);
    ASSERT_EQ(f.name, "corundum");
    f.name = "alumina";
    Apply_Phases(f, *l.s.st);
    if (l.s.Aut_Switched_On) l.s.st->Ctl.AUT_FLAG = false;
    ASSERT_TRUE(Save_Control_File(l.s).ok);
    std::string by_hand = original;
    by_hand.replace(by_hand.find("\ncorundum\n"), 10, "\nalumina\n");
    const auto want = lines_of(by_hand), now = lines_of(slurp(l.pcr));
    std::size_t k = 0; // the lines of the hand-edit one after the other in the saved file
    for (const auto& line : now)
        if (k < want.size() && line == want[k]) ++k;
    EXPECT_EQ(k, want.size()) << "missing or moved: " << (k < want.size() ? want[k] : "");
    const auto name = std::find(now.begin(), now.end(), "alumina");
    ASSERT_NE(name, now.end());
    EXPECT_EQ(*(name - 1), "!  Data for PHASE number:   1");
    Temp_Folder t;
    spit(stage(l.pcr, t), by_hand);
    for (const fs::path& folder : {l.t.path, t.path})
        for (const char* data : {"corundum_tof.xys", "corundum_tof_copy.xys"})
            fs::copy_file(fs::path(TESSERA_SOURCE_DIR) / "examples/tof/corundum_tof.xys", folder / data,
                          fs::copy_options::overwrite_existing);
    same_agreement({"two_tof_patterns"}, l.t.path, t.path);
}

namespace {

// A save keeps the file's own lines where the writer's text did not change since the read: the file's
// digits and layout (several blanks, E or F forms, a value the writer rounds) stay, and so do the
// values the reader or writer set by itself (a code tied to another, a flag it derived) where the user
// did not edit; only edited lines take the writer's form, and in them the numbers the edit left alone
// keep the file's digits; an added line goes in its place.
TEST(KeepUneditedLines, OnlyEditedLinesTakeTheWritersForm) {
    const std::string old_text = "COMM job\n! Scale\n 0.12345E-05   0.0\n   0.000051  -0.000023 0.000009\nSig-0 0.000123\n";
    const std::string base = "COMM job\n! Scale\n  0.0000  0.00\n  0.0001 -0.0000  0.0000\nSig-0 0.000\n";
    // a hexagonal cell: the reader ties the code of gamma (here the fourth) to that of a
    const std::string cell = "COMM job\n! cell\n 4.755 4.755 12.985\n 101.0 101.0 111.0 0.0\n";
    const std::string cell_base =
        "COMM job\n! cell\n   4.755000   4.755000  12.985000\n  101.00000  101.00000  111.00000  101.00000\n";
    struct Case { const char* what; std::string old_text, base, now, expected; };
    const Case cases[] = {
        {"nothing edited", old_text, base, base, old_text},
        {"one line edited", old_text, base,
         "COMM job\n! Scale\n  2.5000  0.00\n  0.0001 -0.0000  0.0000\nSig-0 0.000\n",
         "COMM job\n! Scale\n  2.5000   0.0\n   0.000051  -0.000023 0.000009\nSig-0 0.000123\n"},
        {"a line added", old_text, base,
         "COMM job\n! Scale\n  0.0000  0.00\nNEW 1\n  0.0001 -0.0000  0.0000\nSig-0 0.000\n",
         "COMM job\n! Scale\n 0.12345E-05   0.0\nNEW 1\n   0.000051  -0.000023 0.000009\nSig-0 0.000123\n"},
        {"a line removed", old_text, base, "COMM job\n! Scale\n  0.0000  0.00\nSig-0 0.000\n",
         "COMM job\n! Scale\n 0.12345E-05   0.0\nSig-0 0.000123\n"},
        {"no final line end", "COMM job\nA  1\nB 2", "COMM job\nA 1\nB 2\n", "COMM job\nA 1\nB 2\n",
         "COMM job\nA  1\nB 2"},
        {"the writer's fillers", "COMM job\nA 1.5\n", "COMM job\n!\nA 1.50\n  0.00 0.000\n",
         "COMM job\n!\nA 1.50\n  0.00 0.000\n", "COMM job\nA 1.5\n"},
        {"the fillers beside an edit", "COMM job\nA 1.5\nB 2\n", "COMM job\n!\nA 1.50\n  0.00 0.000\nB 2\n",
         "COMM job\n!\nA 1.50\n  0.00 0.000\nB 3\n", "COMM job\nA 1.5\n  0.00 0.000\nB 3\n"},
        {"a comment the writer dropped", old_text + "! mine\n", base, base, old_text + "! mine\n"},
        {"a line the writer changed by itself",
         "COMM job\n! Scale\n 1 2 3\n   0.000051  -0.000023 0.000009\nSig-0 0.000124\n", base, base,
         "COMM job\n! Scale\n 1 2 3\n   0.000051  -0.000023 0.000009\nSig-0 0.000124\n"},
        {"a value beyond the writer's rounding",
         "COMM job\n! Scale\n 0.12345E-05   0.01\n   0.000051  -0.000023 0.000009\nSig-0 0.000123\n", base,
         base, "COMM job\n! Scale\n 0.12345E-05   0.01\n   0.000051  -0.000023 0.000009\nSig-0 0.000123\n"},
        {"a tied code beside an edited cell", cell, cell_base,
         "COMM job\n! cell\n   4.760000   4.760000  12.985000\n  101.00000  101.00000  111.00000  "
         "101.00000\n",
         "COMM job\n! cell\n   4.760000   4.760000     12.985\n 101.0 101.0 111.0 0.0\n"},
        {"another code of the tied line edited", cell, cell_base,
         "COMM job\n! cell\n   4.755000   4.755000  12.985000\n  101.00000  101.00000  121.00000  "
         "101.00000\n",
         "COMM job\n! cell\n 4.755 4.755 12.985\n      101.0      101.0  121.00000        0.0\n"},
        {"the tied code edited", cell, cell_base,
         "COMM job\n! cell\n   4.755000   4.755000  12.985000\n  201.00000  201.00000  111.00000  "
         "201.00000\n",
         "COMM job\n! cell\n 4.755 4.755 12.985\n  201.00000  201.00000      111.0  201.00000\n"},
        {"a comment the writer puts at the end of a line beside an edit",
         "COMM job\nNPATT   2   1   1\nW_PAT   1.000   1.000\n",
         "COMM job\nNPATT      2       1 1 <- Flags for patterns\nW_PAT   1.000   1.000\n",
         "COMM job\nNPATT      2       1 1 <- Flags for patterns\nW_PAT   1.000   0.250\n",
         "COMM job\nNPATT   2   1   1\nW_PAT   1.000   0.250\n"},
        {"a comment of the file beside an edit", "COMM job\nA 1\n! mine\nB 2\n", "COMM job\nA 1\nB 2\n",
         "COMM job\nA 1\nB 3\n", "COMM job\nA 1\n! mine\nB 3\n"},
        // the file's TOF range on its cycles line, which the writer puts on a line of its own
        {"one line of the file for two of the writer's",
         "COMM job\n 20  0.10    4000.8960      4.9982\nX 1\n",
         "COMM job\n  20  0.10\n!  TOF-min  Step\n  4000.896  4.998\nX 1\n",
         "COMM job\n  21  0.10\n!  TOF-min  Step\n  4000.896  4.998\nX 1\n",
         "COMM job\n 21  0.10    4000.8960      4.9982\nX 1\n"},
        {"an edit beside a value the writer rounds", "COMM job\nSig 0.000123 25.0 0.000\n",
         "COMM job\nSig      0.000     25.000      0.000\n",
         "COMM job\nSig      0.000     30.000      0.000\n",
         "COMM job\nSig   0.000123     30.000      0.000\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Keep_Unedited_Lines(c.old_text, c.base, c.now), c.expected) << c.what;
    // codes the editor numbered anew (51 and 61 as 21 and 11): an edit that changed a code writes them
    // as the writer numbers them, so that the file never holds both numberings; an edit that left the
    // codes alone keeps the file's numbering; unedited, the file stays; the user's comment stays in each
    const std::string numbered = "COMM job\n! codes\nS 51.0 61.0\n! mine\nA 1\n";
    const std::string renumbered = "COMM job\n! codes\nS   21.00   11.00\nA 1\n";
    const std::string edited = "COMM job\n! codes\nS   21.00   11.00\nA 2\n";
    EXPECT_EQ(Keep_Unedited_Lines(numbered, renumbered, renumbered, {.renumbered = true}), numbered);
    EXPECT_EQ(Keep_Unedited_Lines(numbered, renumbered, edited, {.renumbered = true, .edited = true}),
              "COMM job\n! codes\nS   21.00   11.00\n! mine\nA 2\n");
    EXPECT_EQ(Keep_Unedited_Lines(numbered, renumbered, edited, {.renumbered = true}),
              "COMM job\n! codes\nS 51.0 61.0\n! mine\nA 2\n");
    // and so for a multiplier the reader gave a number (1.00 as 161.00)
    const std::string bare = "COMM job\nS 1.5 1.00\nA 1\n", given = "COMM job\nS   1.50  161.00\nA 1\n";
    EXPECT_EQ(Keep_Unedited_Lines(bare, given, given), bare);
    EXPECT_EQ(Keep_Unedited_Lines(bare, given, "COMM job\nS   1.50  161.00\nA 2\n", {.edited = true}),
              "COMM job\nS   1.50  161.00\nA 2\n");
    EXPECT_EQ(Keep_Unedited_Lines(bare, given, "COMM job\nS   1.50  161.00\nA 2\n"),
              "COMM job\nS 1.5 1.00\nA 2\n");
}

} // namespace
