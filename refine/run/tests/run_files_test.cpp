// The run's file units: name, unit and search order of every option, and the error texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using refine::Open_Run_File;
using refine::Run_Files;

// The test works in its own folder, so that the fixed names (global.shp, edma.input...) land there.
struct In_Folder {
    // The old folder is read by this initializer before the constructor body changes the working
    // folder; the destructor needs it to go back.
    fs::path old = fs::current_path();
    explicit In_Folder(const fs::path& p) { fs::current_path(p); }
    ~In_Folder() { fs::current_path(old); }
};

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the next call looks for it.
void touch(const fs::path& p, const std::string& text = "x\n") { std::ofstream(p) << text; }

// Units are global to the process, so one left open by a case would still be connected in the
// next. The list covers the units the options below open; closing one that is not open does no
// harm, and the tests rely on that.
void close_run_units() {
    for (int u : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 29, 31, 32})
        Tessera::close_unit(u);
}

// One call of Open_Run_File and its expected outcome. A negative nopf is an option value of its
// own, and a unit of -1 marks an illegal option, for which there is no unit to look at. The name
// is compared only when error is empty.
struct Open_Case {
    int nopf, k, i;
    bool variant, multi;
    std::vector<std::string> present; // files made before the open
    int unit;                         // unit of the last open
    std::string name;                 // name of the last open
    std::string error;                // Run_Error_Text; empty: success
};

// Member order matters: the scratch folder must exist before the test moves into it, and since
// destruction runs backwards the old working folder is restored before the scratch folder object
// goes. TearDown runs earlier still, so the units are closed while the folder is current.
class Run_Files_Test : public ::testing::Test {
protected:
    Test_Support::Scratch_Dir dir{"run_files"};
    In_Folder here{dir.path()};
    std::unique_ptr<refine::Engine_State> st = refine::Make_Engine_State();
    Run_Files files;

    // The job code and the data file have different stems, so an opened name shows which of the
    // two it was built from. Data names are set for just the pattern numbers the tables use, 12
    // among them for the background case. The instrument file carries its extension already.
    void SetUp() override {
        refine::Job_Code(st->Pat) = "job";
        st->Pat.Dat_File(1) = "data";
        st->Pat.Dat_File(2) = "data";
        st->Pat.Dat_File(3) = "data";
        st->Pat.Dat_File(12) = "data";
        st->Pat.Irf_File(1) = "inst.irf";
    }
    void TearDown() override { close_run_units(); }
};

TEST_F(Run_Files_Test, EveryOptionOpensItsFileOnItsUnit) {
    const char* ill = " => Illegal option nopf:";
    // Names are built as stem, number i, pattern suffix, extension: option 10 with k 3 and i 12
    // gives job12_3.hkl. The suffix appears only with the several-patterns flag. Option 11 adds a
    // number for i = -3 (job3.prf) but none for -1, 0 or 2. Option 12 looks for an existing file,
    // first by job code and then by data name, while -12 creates one. Options 12 and 20 list files
    // in present to show which candidate wins.
    const std::vector<Open_Case> cases = {
        {1, 0, 0, false, false, {"job.pcr"}, 1, "job.pcr", ""},
        {-1, 0, 0, false, false, {"job.new"}, 1, "job.new", ""},
        {1, 0, 0, false, false, {}, 1, "job.pcr", " => Error opening file: job.pcr Unit: 1 (No such file or directory)"},
        {2, 0, 0, false, false, {}, 8, "job.sum", ""},
        {3, 0, 0, false, false, {}, 3, "job.sym", ""},
        {4, 0, 0, false, false, {}, 2, "job.rpa", ""},
        {7, 1, 0, false, false, {}, 9, "job.fou", ""},
        {7, 1, 0, true, false, {}, 9, "job.msf", ""},
        {7, 2, 0, false, true, {}, 9, "job_2.fou", ""},
        {8, 2, 0, false, true, {}, 10, "job_2.hkl", ""},
        {9, 0, 0, false, false, {}, 11, "job.sav", ""},
        {10, 1, 1, false, false, {}, 16, "job1.hkl", ""},
        {10, 3, 12, false, true, {}, 16, "job12_3.hkl", ""},
        {11, 1, -1, false, false, {}, 17, "job.prf", ""},
        {11, 1, 2, false, false, {}, 17, "job.prf", ""},
        {11, 1, -3, false, false, {}, 17, "job3.prf", ""},
        {11, 3, 0, false, true, {}, 17, "job_3.prf", ""},
        {12, 12, 0, false, true, {"job_12.bac", "data.bac"}, 12, "job_12.bac", ""},
        {12, 1, 0, false, false, {"data.bac"}, 12, "data.bac", ""},
        {12, 1, 0, false, false, {}, 12, "", " => Error opening a BAC-file: job.bac   - or - data.bac"},
        {-12, 1, 0, false, false, {}, 12, "job.bac", ""},
        {13, 1, 0, false, false, {"inst.irf"}, 13, "inst.irf", ""},
        {13, 1, 0, false, false, {}, 13, "inst.irf", "Error opening Instrumental Resolution File: inst.irf"},
        {14, 0, 0, false, false, {}, 14, "job.sim", ""},
        {14, 2, 0, false, true, {}, 14, "job_2.sim", ""}, // a second simulated pattern keeps its own file
        {15, 0, 2, false, false, {}, 18, "job2.sch", ""},
        {16, 0, 0, false, false, {}, 19, "job.new", ""},
        {17, 0, 0, false, false, {}, 21, "job.ins", ""},
        {17, 2, 0, false, true, {}, 21, "job_2.inp", ""},
        {18, 0, 2, false, false, {}, 22, "job2.atm", ""},
        {19, 3, 2, false, true, {}, 23, "job2_3.sub", ""},
        {20, 0, 0, false, false, {"job.shp"}, 24, "job.shp", ""},
        {20, 0, 0, false, false, {"global.shp"}, 24, "global.shp", ""},
        {20, 0, 0, false, false, {}, 24, "global.shp", " => Error opening file: global.shp Unit:24 (No such file or directory)"},
        {21, 2, 0, false, true, {"cor_2.cor"}, 25, "cor_2.cor", ""},
        {22, 1, 3, false, true, {}, 26, "job3_cltr.int", ""},
        {22, 2, 3, false, true, {}, 26, "job3_2_cltr.int", ""},
        {24, 1, 1, false, false, {}, 29, "job1.mic", ""},
        {25, 0, 0, false, false, {}, 31, "job.spf", ""},
        {26, 0, 0, false, false, {}, 32, "edma.input", ""},
        {0, 0, 0, false, false, {}, -1, "", std::string(ill) + "0"},
        {23, 0, 0, false, false, {}, -1, "", std::string(ill) + "23"},
        {-7, 0, 0, false, false, {}, -1, "", std::string(ill) + "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.nopf) + " k " + std::to_string(c.k) + " i " + std::to_string(c.i));
        // The folder is emptied for each case because several options search for existing files,
        // and a leftover job.shp or data.bac would turn an expected failure into a success.
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        for (const auto& f : c.present) touch(f);
        st->Run.Multi_Pattern_Flag = c.multi;
        st->Run.Run_Error_Flag = 0;
        st->Run.Run_Error_Text = "";
        // A fresh Run_Files drops the suffix, name and unit of the case before, so the checks
        // below cannot pass on old values.
        files = Run_Files{};
        Open_Run_File(*st, files, c.nopf, c.k, c.i, c.variant);
        if (c.error.empty()) {
            EXPECT_EQ(st->Run.Run_Error_Flag, 0) << st->Run.Run_Error_Text.trimmed();
            EXPECT_EQ(files.Open_Unit, c.unit);
            EXPECT_EQ(files.Full_File_Name, c.name);
            EXPECT_TRUE(Tessera::unit_connected(c.unit));
            Tessera::close_unit(c.unit); // a file written anew is in place once closed
            EXPECT_TRUE(fs::exists(c.name));
        } else {
            EXPECT_EQ(st->Run.Run_Error_Flag, -1);
            EXPECT_EQ(st->Run.Run_Error_Text.trimmed(), c.error);
            if (c.unit > 0) {
                EXPECT_FALSE(Tessera::unit_connected(c.unit));
            }
        }
        // Option 2 leaves a second unit open: the case names unit 8, the last one opened, while
        // the listing on unit 7 is still connected.
        close_run_units();
    }
}

TEST_F(Run_Files_Test, ListingsOpenBothUnitsAndStopAtTheFirstFailure) {
    Open_Run_File(*st, files, 2, 0, 0);
    EXPECT_TRUE(Tessera::unit_connected(7));
    EXPECT_TRUE(Tessera::unit_connected(8));
    close_run_units();
    // A job code inside a folder that does not exist makes the .out file fail first. The .sum file
    // on unit 8 is then not attempted, and the error text names unit 7.
    refine::Job_Code(st->Pat) = "no_such_folder/job";
    Open_Run_File(*st, files, 2, 0, 0);
    EXPECT_EQ(st->Run.Run_Error_Text.trimmed(), " => Error opening file: no_such_folder/job.out Unit: 7 (No such file or directory)");
    EXPECT_FALSE(Tessera::unit_connected(8));
}

// The named streams of the run are the files the options open: writing on the stream reaches the file
// Open_Run_File named, and closing it leaves the file whole.
TEST_F(Run_Files_Test, EachNamedStreamIsTheFileItsOptionOpens) {
    using refine::Run_Stream;
    using refine::Run_Streams;
    // The pointer to member lets one table go through different streams of the same Run_Streams
    // object. Option 2 has two rows because it opens both listings.
    struct Stream_Case {
        int nopf, k, i;
        Run_Stream Run_Streams::*stream;
        std::string name;
    };
    const std::vector<Stream_Case> cases = {
        {2, 0, 0, &Run_Streams::out, "job.out"},         {2, 0, 0, &Run_Streams::sum, "job.sum"},
        {4, 0, 0, &Run_Streams::rpa, "job.rpa"},         {7, 1, 0, &Run_Streams::fou, "job.fou"},
        {8, 1, 0, &Run_Streams::hkl, "job.hkl"},         {9, 0, 0, &Run_Streams::sav, "job.sav"},
        {10, 1, 1, &Run_Streams::phase_hkl, "job1.hkl"}, {11, 1, 0, &Run_Streams::prf, "job.prf"},
        {-12, 1, 0, &Run_Streams::bac, "job.bac"},       {14, 1, 0, &Run_Streams::sim, "job.sim"},
        {24, 1, 2, &Run_Streams::mic, "job2.mic"},
    };
    // This object is made on its own and never handed to Open_Run_File, yet its streams see the
    // files opened there. A stream is therefore tied to its unit, not to a handle kept by whoever
    // opened the file.
    const Run_Streams io;
    for (const Stream_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run_Stream& s = io.*c.stream;
        Open_Run_File(*st, files, c.nopf, c.k, c.i);
        ASSERT_EQ(st->Run.Run_Error_Flag, 0) << st->Run.Run_Error_Text.trimmed();
        ASSERT_TRUE(s.is_open());
        // A status of 0 means success. The record's leading blank is kept and the line end is
        // added by the write, which gives " a record" plus a newline in the file.
        EXPECT_EQ(s.write(" a record"), 0);
        EXPECT_EQ(s.close(), 0);
        EXPECT_FALSE(s.is_open());
        std::ifstream in(c.name);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, " a record\n");
        // Closing one stream leaves the other listing of option 2 open, so the remaining units are
        // closed before the next row opens them again.
        close_run_units();
    }
    // The control file is read through its stream.
    touch("job.pcr", "COMM first\n");
    Open_Run_File(*st, files, 1, 0, 0);
    std::string record;
    EXPECT_TRUE(io.pcr.is_open());
    EXPECT_EQ(Tessera::read_record(io.pcr.unit(), record), 0);
    EXPECT_EQ(record, "COMM first");
    EXPECT_EQ(io.pcr.close(), 0);
}

// A closed stream takes no record and closes again without error; an open one refuses a second open.
TEST_F(Run_Files_Test, ClosedStreamRefusesRecordsAndOpenStreamRefusesAnotherFile) {
    const refine::Run_Streams io;
    EXPECT_FALSE(io.log.is_open());
    // Writing without a connection is reported through the status and does not throw, so a caller
    // that ignores the result loses the record without notice.
    EXPECT_EQ(io.log.write("lost"), 1);
    EXPECT_EQ(io.log.close(), 0);
    ASSERT_EQ(io.log.open("job.log", Tessera::Unit_Action::Stream), 0);
    // The refused open must leave the first connection as it was: the record written next still
    // lands in job.log, and other.log is not created.
    EXPECT_GT(io.log.open("other.log", Tessera::Unit_Action::Stream), 0);
    EXPECT_EQ(io.log.write("kept"), 0);
    EXPECT_EQ(io.log.close(), 0);
    EXPECT_FALSE(fs::exists("other.log"));
    std::ifstream in("job.log");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "kept");
}

TEST_F(Run_Files_Test, OptionThousandMarksSeveralPatternsAndOpensNothing) {
    // Option 1000 only sets the flag. Its effect shows in the next open, where pattern 3 gives the
    // suffix "_3". Pattern 0 then gives a bare "_", so the underscore comes from the flag and the
    // digits from a nonzero pattern number.
    Open_Run_File(*st, files, 1000, 3, 0);
    EXPECT_TRUE(st->Run.Multi_Pattern_Flag);
    EXPECT_EQ(st->Run.Run_Error_Flag, 0);
    Open_Run_File(*st, files, 11, 3, 0);
    EXPECT_EQ(files.Full_File_Name, "job_3.prf");
    Open_Run_File(*st, files, 11, 0, 0);
    EXPECT_EQ(files.Pattern_Suffix, "_");
}

// The data file: a known extension first, then .uxd .acq .csv .udf .jcp .xrdml, keeping the one found.
TEST_F(Run_Files_Test, DataFileSearchOrder) {
    // Dat_Ext is input and output at once: ext is what the pattern holds before the call,
    // ext_after what the search leaves there.
    struct Data_Case {
        std::string ext;
        std::vector<std::string> present;
        std::string name, ext_after;
    };
    // With no extension given, .dat is tried first, so data.dat wins over data.uxd, and .csv comes
    // before .udf. A given extension is tried ahead of all others, which is why data.xrdml wins
    // although data.dat is there too.
    const std::vector<Data_Case> cases = {
        {"", {"data.csv", "data.udf"}, "data.csv", ".csv"},
        {"", {"data.dat", "data.uxd"}, "data.dat", ".dat"},
        {".xrdml", {"data.xrdml", "data.dat"}, "data.xrdml", ".xrdml"},
        // A given extension that fails goes on with the list after .dat, which is not tried.
        {".xy", {"data.dat", "data.jcp"}, "data.jcp", ".jcp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        for (const auto& f : c.present) touch(f);
        st->Pat.Dat_Ext(1) = c.ext;
        st->Run.Run_Error_Flag = 0;
        Open_Run_File(*st, files, 5, 1, 0);
        EXPECT_EQ(st->Run.Run_Error_Flag, 0);
        EXPECT_EQ(files.Open_Unit, 4);
        EXPECT_EQ(files.Full_File_Name, c.name);
        EXPECT_EQ(st->Pat.Dat_Ext(1).trimmed(), c.ext_after);
        close_run_units();
    }
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    fs::create_directory("data.dat"); // a folder is no data file
    st->Pat.Dat_Ext(1) = "";
    Open_Run_File(*st, files, 5, 1, 0);
    EXPECT_EQ(st->Run.Run_Error_Flag, -1);
    EXPECT_EQ(st->Run.Run_Error_Text.trimmed(),
              " ==> Error opening file CODEFIL.DAT(UXD,ACQ,CSV,UDF,JCP,XRDML) with CODEFIL=data Unit: 4");
    // After a failed search the extension is not put back to blank; it stays at the last one
    // tried. A later open of this pattern would start from .xrdml unless the caller resets it.
    EXPECT_EQ(st->Pat.Dat_Ext(1).trimmed(), ".xrdml");
}

// Reflection files: the first name, then data sfx .int, hkl ph sfx .hkl, code ph sfx .int; an
// alternative name makes the phase's output file hkl_out.
TEST_F(Run_Files_Test, ReflectionFileSearchAndTheAlternativeOutputName) {
    // Since job1.hkl is absent, the search falls to its second name, hkl1.hkl, and sets the
    // alternative flag. The flag lives in files and changes what option 10 does next, so the order
    // of these calls matters.
    touch("hkl1.hkl");
    Open_Run_File(*st, files, 6, 1, 1);
    EXPECT_EQ(files.Full_File_Name, "hkl1.hkl");
    EXPECT_TRUE(files.Hkl_Alternative_Flag);
    Open_Run_File(*st, files, 10, 1, 1);
    EXPECT_EQ(files.Full_File_Name, "hkl_out1.hkl");

    // Now both candidates exist and the job's own name wins. The search must also clear the flag
    // left by the previous open, or option 10 would go on writing to hkl_out1.hkl.
    touch("job1.hkl");
    Open_Run_File(*st, files, 6, 1, 1);
    EXPECT_EQ(files.Full_File_Name, "job1.hkl");
    EXPECT_FALSE(files.Hkl_Alternative_Flag);
    Open_Run_File(*st, files, 10, 1, 1);
    EXPECT_EQ(files.Full_File_Name, "job1.hkl");

    // Integrated data: the data file itself with its extension.
    st->Pat.INT_FLAG(1) = refine::L_True;
    // The integrated-data flag and the extension .int together put the data file ahead of the
    // reflection names. Finding it does not count as an alternative name, so the flag stays clear.
    st->Pat.Dat_Ext(1) = ".int";
    touch("data.int");
    Open_Run_File(*st, files, 6, 1, 1);
    EXPECT_EQ(files.Full_File_Name, "data.int");
    EXPECT_FALSE(files.Hkl_Alternative_Flag);

    st->Pat.INT_FLAG(1) = refine::L_False;
    st->Run.Multi_Pattern_Flag = true;
    // Phase 4 of pattern 2 has no file under any name. Full_File_Name keeps the last name tried,
    // job4_2.int, with the phase number before the pattern suffix.
    Open_Run_File(*st, files, 6, 2, 4);
    EXPECT_EQ(st->Run.Run_Error_Text.trimmed(),
              " => Error opening a (hkl)-file: job4.hkl,hkl4.hkl,data_2.int Unit:15");
    EXPECT_EQ(files.Full_File_Name, "job4_2.int");
}

// Append-or-create: a second run's lines follow the first's; replace empties the file.
TEST_F(Run_Files_Test, SaveFileGrowsAndListingIsReplaced) {
    // Both files are opened and closed twice under the same names. Option 9 goes to unit 11 and
    // adds to what is there; option 2 goes to unit 7 and starts over, so its file ends with the
    // single line "run 2".
    for (int run = 1; run <= 2; ++run) {
        Open_Run_File(*st, files, 9, 0, 0);
        Open_Run_File(*st, files, 2, 0, 0);
        Tessera::write_record(11, "run " + std::to_string(run));
        Tessera::write_record(7, "run " + std::to_string(run));
        close_run_units();
    }
    std::ifstream sav("job.sav"), out("job.out");
    std::string a, b, c;
    std::getline(sav, a);
    std::getline(sav, b);
    EXPECT_EQ(a, "run 1");
    EXPECT_EQ(b, "run 2");
    std::getline(out, c);
    EXPECT_EQ(c, "run 2");
    EXPECT_FALSE(std::getline(out, c));
}

// A unit still open on an earlier file is reconnected to the new one.
TEST_F(Run_Files_Test, ReopeningAUnitClosesTheEarlierFile) {
    touch("data.dat", "first\n");
    touch("other.dat", "second\n");
    // Unit 4 is left connected to data.dat on purpose. Both patterns read through that unit, so
    // the second open has to replace the connection; reading "second" shows that it did.
    Open_Run_File(*st, files, 5, 1, 0);
    st->Pat.Dat_File(2) = "other";
    st->Pat.Dat_Ext(2) = ".dat";
    Open_Run_File(*st, files, 5, 2, 0);
    EXPECT_EQ(st->Run.Run_Error_Flag, 0);
    std::string line;
    ASSERT_EQ(Tessera::read_record(4, line), 0);
    EXPECT_EQ(line, "second");
}

// Names are not cut: a job code that fills its 512 characters still gets its extensions.
TEST_F(Run_Files_Test, LongNamesAreNotCut) {
    std::string folder;
    // Each turn adds 61 characters, 60 letters and a slash, and stops at 488 after eight levels.
    // The code is then filled with 23 letters to 511, and the extension brings the full name to
    // 515. Splitting the length over folders keeps every single component short enough for the
    // file system, and creating one level per turn means the parent is already there.
    while (folder.size() + 61 < 500) {
        folder += std::string(60, 'd') + "/";
        fs::create_directory(folder);
    }
    const std::string code = folder + std::string(511 - folder.size(), 'j');
    ASSERT_EQ(code.size(), 511u);
    refine::Job_Code(st->Pat) = code;
    Open_Run_File(*st, files, 2, 0, 0);
    EXPECT_EQ(st->Run.Run_Error_Flag, 0);
    EXPECT_EQ(files.Full_File_Name, code + ".sum");
    close_run_units();
    EXPECT_TRUE(fs::exists(code + ".out"));
    EXPECT_TRUE(fs::exists(code + ".sum"));
}

// A pattern number outside the store names blank data files rather than reading past it.
TEST_F(Run_Files_Test, PatternOutsideTheStore) {
    // Five past the last pattern and, below, -2 cover both ends of the range. The name comes out
    // blank and the open fails in the usual way, with nothing after "CODEFIL=" in the text.
    Open_Run_File(*st, files, 5, st->Dims.NPATT + 5, 0);
    EXPECT_EQ(st->Run.Run_Error_Flag, -1);
    EXPECT_EQ(st->Run.Run_Error_Text.trimmed(),
              " ==> Error opening file CODEFIL.DAT(UXD,ACQ,CSV,UDF,JCP,XRDML) with CODEFIL=  Unit: 4");
    Open_Run_File(*st, files, 13, -2, 0);
    EXPECT_EQ(st->Run.Run_Error_Text.trimmed(), "Error opening Instrumental Resolution File:");
}

} // namespace
