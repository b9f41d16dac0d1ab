// Halvex: the command line and its messages, the fixed values, the phase conversion and the control
// file read back through the engine's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "halvex/halvex.hpp"
#include "structfiles/structure_files.hpp"
#include "symmetry/operator_sets.hpp"
#include "math/findfmt.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "file_text.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
// HALVEX_TEST_DATA has to be defined by the build. The tests use this path after the scratch
// folder is set up, and one of them climbs four levels from it to reach the examples folder, so
// moving the data folder breaks that test as well as the copies.
const std::string Data = HALVEX_TEST_DATA;

// Binary mode writes line ends exactly as given, which the "\r\n" and line-number cases rely on.
// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call opens the file.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The copy keeps its bare name in the current folder, so call this after the scratch folder object
// exists. An existing copy of the same name is replaced.
void copy_data(const std::string& name) { fs::copy_file(Data + "/" + name, name, fs::copy_options::overwrite_existing); }

// Pairs the status and prompt flag of one run with the text it printed, so that a test can check
// both after the stream is gone.
struct Outcome {
    Halvex::Run_Outcome r;
    std::string out;
};
// Runs the converter in this process, with a string stream standing where the console would be.
// The arguments start at the first word after the program name, so an empty list means a call with
// no words at all.
Outcome run(std::vector<std::string> args) {
    std::ostringstream o;
    Outcome x;
    x.r = Halvex::Run_Halvex(args, o);
    x.out = o.str();
    return x;
}

// The control file read back through the engine's reader (the editor's build).
std::unique_ptr<refine::Engine_State> read_back(const std::string& path) {
    // The arrays are sized for the Editor profile. The largest file read back here has 16 phases
    // and 32 atoms, so a profile with smaller dimensions would not do.
    auto st = refine::Make_Engine_State(refine::Refinement_Dims::For_Profile(refine::Build_Profile::Editor));
    refine::Line_Source src;
    // EXPECT is used here because gtest's ASSERT macros return without a value, which a function
    // returning a pointer does not allow.
    EXPECT_TRUE(refine::Line_Source::From_File(path, src));
    refine::Read_Control_File(*st, src);
    // The reader's result is taken from this shared status and not from a return value. Check it
    // straight after the read, before another read can change it.
    const auto& f = TSML_Text_Tools::FindFMT_Status;
    std::string m;
    // The reader's own message lines are joined so that a failing test shows why the control file
    // was refused and not just a nonzero code.
    for (int k = 0; k < f.Mess_Count; ++k) m += f.Mess_Lines[k].trimmed() + "\n";
    EXPECT_EQ(f.Err_Code, 0) << path << "\n" << m;
    return st;
}

// Usage errors are told apart from failed structures by the prompt flag: here status 1 comes with
// prompt true, while a structure file that cannot be read gives status 1 with prompt false. The
// texts are compared whole, so any extra line printed fails the case.
TEST(HalvexCommandLine, StopsBeforeAnyFileWithTheirMessages) {
    Test_Support::Scratch_Folder_Current here("halvex_cmd");
    // The file exists so that the cases with a bad second word are refused for that word and not
    // for a missing CIF.
    put("x.cif", "data_x\n");
    const char* invocation = " => The program should be invoked with the name of a CIF file or a buffer file!\n";
    const std::string bad_irf = " => Bad number for the IRF file !\n => The second word is the resolution-function number"
                                " Res (for example: halvex x.cif 1 file.irf)\n";
    // Upper-case A.CIF and list.BUF get the same answer as an unknown extension, so the kind is
    // matched by case on the command line. The second word must be a whole number: "1.5", "1,2"
    // and an empty word are all refused.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{}, invocation},
        {{"A.CIF"}, invocation},
        {{"list.BUF"}, invocation},
        {{"quartz.txt"}, invocation},
        {{"x.cif", "x"}, bad_irf},
        {{"x.cif", "1.5"}, bad_irf},
        {{"x.cif", "1,2"}, bad_irf},
        {{"x.cif", ""}, bad_irf},
        {{"job.pcr"}, std::string(invocation) + " => A control file's phase comes through a buffer file (a .buf list"
                                                " naming it): the control file written would replace job.pcr\n"},
        {{"missing.buf"}, " => The buffer file missing.buf cannot be opened: The file missing.buf does not exist\n"},
    };
    for (const auto& c : cases) {
        const Outcome x = run(c.args);
        EXPECT_EQ(x.out, c.out) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_TRUE(x.r.prompt);
        EXPECT_EQ(x.r.status, 1);
    }
    // A refused command must leave nothing behind, neither for the CIF that exists nor for the
    // buffer file that does not.
    EXPECT_FALSE(fs::exists("x.pcr"));
    EXPECT_FALSE(fs::exists("missing.pcr"));
}

// Follows one CIF all the way: run, look at the text of the control file, then read it back and
// compare the numbers. The text checks cover comment lines, which the read-back state is not asked
// about.
TEST(HalvexQuartz, ControlFileHoldsTheCifValuesAndReadsBack) {
    Test_Support::Scratch_Folder_Current here("halvex_quartz");
    copy_data("quartz.cif");
    const Outcome x = run({"quartz.cif"});
    // A single structure file that converts without remark prints nothing. The phase listing
    // appears in the buffer tests.
    EXPECT_EQ(x.out, "");
    EXPECT_FALSE(x.r.prompt);
    EXPECT_EQ(x.r.status, 0);
    const std::string text = Test_Support::File_Text("quartz.pcr");
    // For a single structure file the title carries the job name without extension, "quartz". A
    // buffer run puts the full list name there, as in "phases.buf".
    EXPECT_EQ(text.substr(0, text.find('\n')), "COMM  Phases extracted from file: quartz");
    EXPECT_NE(text.find("! Files => DAT-file: quartz.dat,  PCR-file: quartz"), std::string::npos);
    EXPECT_NE(text.find("  (Chebychev polynomials, up to 24 coefficients)"), std::string::npos);

    auto st = read_back("quartz.pcr");
    const auto& P = st->Pat;
    EXPECT_EQ(st->Ctl.NPHASE, 1);
    EXPECT_EQ(P.Npr_Patt(1), 7);
    // The file holds one signed number, -5. The reader splits it into a size of 5 and a sign of
    // -1, so both have to be checked.
    EXPECT_EQ(P.Nba(1), 5);
    EXPECT_EQ(P.Nba_Sign(1), -1);
    EXPECT_EQ(P.Nex(1), 2);
    EXPECT_EQ(P.Prf(1), 3);
    EXPECT_EQ(P.Ins(1), 10);
    EXPECT_EQ(st->Ctl.NXT, 1);
    EXPECT_FLOAT_EQ(P.THMIN(1), 4.0f);
    EXPECT_FLOAT_EQ(P.STEP(1), 0.02f);
    EXPECT_FLOAT_EQ(P.THMAX(1), 120.0f);
    EXPECT_FLOAT_EQ(P.Wdt(1), 15.0f);
    EXPECT_FLOAT_EQ(P.AsyLim(1), 180.0f);
    EXPECT_FLOAT_EQ(P.Lambda1_2(1, 1), 1.54056f);
    EXPECT_EQ(P.Job(1), 0);
    EXPECT_FLOAT_EQ(P.Cthm(1), 1.0f);  // X-rays of an unpolarised tube: 1 + cos^2 2theta
    EXPECT_FLOAT_EQ(P.Glb_Par(14, 1), 100.0f);
    EXPECT_EQ(P.Res(1), 0);

    const auto& Ph = st->Ph;
    EXPECT_EQ(Ph.Nat(1), 2);
    EXPECT_EQ(Ph.Phase_Name(1).trimmed(), "quartz.cif");
    EXPECT_EQ(Ph.Phase_SpG(1).trimmed(), "P 32 2 1");
    const float cell[6] = {4.9137f, 4.9137f, 5.4047f, 90.0f, 90.0f, 120.0f};
    // The engine's arrays count from 1, so c = 0 to 5 reads cell entries 2nd index 1 to 6. The
    // last index is the pattern.
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(st->PP.Phase_Cell(1, c + 1, 1), cell[c], 1e-6) << c;
    // Each row is a parameter index and its expected value. The index is kept as a float to share
    // the array and is cast back below. The same four indices, 3, 4, 5 and 15, must be zero when a
    // resolution file is named, as the buffer test with inst.irf checks.
    const float widths[4][2] = {{3, 0.004133f}, {4, -0.007618f}, {5, 0.006255f}, {15, 0.018961f}};
    for (const auto& w : widths) EXPECT_NEAR(st->PP.Prof_Par(1, static_cast<int>(w[0]), 1), w[1], 1e-7);
    EXPECT_NEAR(st->PP.Prof_Par(1, 1, 1), 0.001f, 1e-7);
    EXPECT_NEAR(st->PP.Prof_Par(1, 12, 1), 1.0f, 1e-7);

    // Betas from cctbx: 2 pi^2 adptbx.u_cif_as_u_star(uc, U_cif).
    struct Atom {
        const char* label;
        const char* species;
        float x, y, z, occ;
        double beta[6];
    } atoms[] = {
        {"Si1", "Si", 0.4697f, 0.0f, 0.0f, 0.5f, {0.0071944, 0.0058863, 0.0042572, 0.0029432, -0.0000858, -0.0001717}},
        {"O1", "O", 0.4135f, 0.2669f, 0.1191f, 1.0f, {0.0173320, 0.0120997, 0.0095957, 0.0095925, -0.0026606, -0.0041196}},
    };
    const auto& A = st->At;
    // Atom slots count from 1, the table from 0. N_t of 2 marks an anisotropic atom: its six betas
    // sit in parameters 13 to 18 and its isotropic value in parameter 4 is 0. Isotropic atoms have
    // N_t 0, as the label test shows.
    for (int u = 1; u <= 2; ++u) {
        const Atom& a = atoms[u - 1];
        EXPECT_EQ(A.Atom_Label(u).trimmed(), a.label);
        EXPECT_EQ(A.Atom_Typ(u).trimmed(), a.species);
        EXPECT_EQ(A.N_t(u), 2);
        EXPECT_NEAR(A.Atom_Par(u, 1), a.x, 1e-5);
        EXPECT_NEAR(A.Atom_Par(u, 2), a.y, 1e-5);
        EXPECT_NEAR(A.Atom_Par(u, 3), a.z, 1e-5);
        EXPECT_NEAR(A.Atom_Par(u, 4), 0.0, 1e-6);
        EXPECT_NEAR(A.Atom_Par(u, 5), a.occ, 1e-5);
        // Written as f9.5 (five, the last f10.5): within half a unit of the fifth decimal.
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(A.Atom_Par(u, 13 + c), a.beta[c], 0.51e-5) << a.label << c;
    }
}

// One bad entry in a list does not stop the run. The control file is still written with all three
// phases, but the status is 1 so that a calling script can see the failure.
TEST(HalvexBuffer, AMissingSecondFileGivesOneErrorLineAndTheOtherPhases) {
    Test_Support::Scratch_Folder_Current here("halvex_missing");
    for (const char* f : {"quartz.cif", "rutile.tsl"}) copy_data(f);
    put("phases.buf", "quartz.cif\nnowhere.cif\nrutile.tsl\n");
    const Outcome x = run({"phases.buf"});
    EXPECT_EQ(x.r.status, 1);
    EXPECT_FALSE(x.r.prompt);
    // The whole output is compared, which fixes the order too: every listed name and the total
    // come first, and the error for the second file follows them.
    EXPECT_EQ(x.out, " => Phase #  1  file: quartz.cif\n"
                     " => Phase #  2  file: nowhere.cif\n"
                     " => Phase #  3  file: rutile.tsl\n"
                     " => TOTAL number of phases:   3\n"
                     " => ERROR: The file nowhere.cif does not exist\n");
    const std::string text = Test_Support::File_Text("phases.pcr");
    EXPECT_EQ(text.substr(0, text.find('\n')), "COMM  Phases extracted from file: phases.buf");
    // Nph 3; the failed phase is written with its reset values and no atoms.
    EXPECT_NE(text.find("\n   0   7   3  -5   2   0   1   0   0   0   0   0   0   0   0   0   0   0   1\n"),
              std::string::npos);
    // Rutile stays phase 3 although phase 2 failed. Closing the gap would shift the numbers away
    // from the order of the list.
    EXPECT_NE(text.find("!  Data for PHASE number:   3"), std::string::npos);
    EXPECT_NE(text.find("\nTi1    Ti      0.00000  0.00000  0.00000  0.40000"), std::string::npos);
}

// A CIF that is missing, has no atom that reads or holds an infinite or NaN value is an error named with
// its file, and a run whose every structure failed writes no control file at all.
TEST(HalvexPhases, MissingEmptyOrNonFiniteStructuresWriteNothing) {
    Test_Support::Scratch_Folder_Current here("halvex_nonfinite");
    copy_data("quartz.cif");
    const std::string quartz = Test_Support::File_Text("quartz.cif");
    // Gives a copy of the quartz CIF with the first match of one piece changed. The auto return
    // type makes the result a new string, not a reference to the local t. If the piece is not
    // found, replace throws, so an edited quartz.cif cannot slip through as an unchanged case.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = quartz;
        return t.replace(t.find(from), from.size(), to);
    };
    // An empty text means the file is not created, which is how the missing-file case is made. The
    // unknown.cif case swaps both atom rows for one row of eight question marks, one for each
    // column of the loop, so the loop stays well formed but yields no atom.
    struct Case {
        const char* file;
        std::string text, said;
    } cases[] = {
        {"nothere.cif", "", " => ERROR: The file nothere.cif does not exist\n"},
        {"inf.cif", with("0.4697 0.0000", "1.0E+300 0.0000"),
         " => ERROR: Error reading atoms: \"1.0E+300\" is beyond single precision (x of Si1) (inf.cif, line 18)\n"},
        // a value that does not read is refused with its text, not written as 0 or Biso 1
        {"abc.cif", with("0.4697 0.0000", "0.4697 abc"),
         " => ERROR: Error reading atoms: \"abc\" is not a number (y of Si1) (abc.cif, line 18)\n"},
        {"uiso.cif", with("0.5 0.0061 Uani", "0.5 abc Uani"),
         " => ERROR: Error reading atoms: \"abc\" is not a number (U_iso of Si1) (uiso.cif, line 18)\n"},
        // a cell the group's rotations do not keep (a hexagonal group with gamma 90)
        {"gamma.cif", with("_cell_angle_gamma 120", "_cell_angle_gamma 90"),
         " => ERROR: The cell of gamma.cif contradicts its space group P 32 2 1: the operator -y,x-y,z+2/3 does not "
         "keep its metric\n"},
        {"points.cif", with("0.4697 0.0000", "1.2.3 0.0000"),
         " => ERROR: Error reading atoms: \"1.2.3\" is not a number (x of Si1) (points.cif, line 18)\n"},
        {"unknown.cif", with("Si1 Si 0.4697 0.0000 0.0000 0.5 0.0061 Uani\nO1  O  0.4135 0.2669 0.1191 1.0 0.0137 Uani",
                             "? ? ? ? ? ? ? ?"),
         " => ERROR: No atom read from unknown.cif\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.text.empty()) put(c.file, c.text);
        const Outcome x = run({c.file});
        EXPECT_EQ(x.r.status, 1);
        // The job is the name up to its first dot, which works since each name here has one dot:
        // "inf.cif" gives "inf" and the file looked for is inf.pcr.
        const std::string job = std::string(c.file).substr(0, std::string(c.file).find('.'));
        // Two messages are expected each time: the reason for the file, then the line saying that
        // nothing was written because no structure was read.
        EXPECT_EQ(x.out, c.said + " => ERROR: no structure file was read: " + job + ".pcr is not written\n");
        EXPECT_FALSE(fs::exists(job + ".pcr"));
    }
}

// Three file formats go through one list, with a resolution file given by the second and third
// words. This checks that atoms of later phases land in the right slots and that the instrument's
// widths are left to the resolution file.
TEST(HalvexBuffer, CifTslAndShelxFilesReadBackThroughTheEngine) {
    Test_Support::Scratch_Folder_Current here("halvex_buffer");
    for (const char* f : {"quartz.cif", "rutile.tsl", "anglesite.res"}) copy_data(f);
    put("phases.buf", "quartz.cif\nrutile.tsl\nanglesite.res\n");
    put("inst.irf", "! resolution file named by the control file\n"); // the reader wants it to exist
    const Outcome x = run({"phases.buf", "1", "inst.irf"});
    EXPECT_EQ(x.r.status, 0) << x.out;
    const std::string text = Test_Support::File_Text("phases.pcr");
    // The name must stand alone on the line right after its comment line, which the matched text
    // spans.
    EXPECT_NE(text.find("!  Resolution file for Pattern#   1\ninst.irf\n"), std::string::npos);

    auto st = read_back("phases.pcr");
    EXPECT_EQ(st->Ctl.NPHASE, 3);
    EXPECT_EQ(st->Pat.Res(1), 1);
    const auto& Ph = st->Ph;
    EXPECT_EQ(Ph.Nat(1), 2);
    EXPECT_EQ(Ph.Nat(2), 2);
    EXPECT_EQ(Ph.Nat(3), 5);
    EXPECT_EQ(Ph.Phase_SpG(2).trimmed(), "P 42/m n m");
    EXPECT_EQ(Ph.Phase_SpG(3).trimmed(), "P n m a");
    const float anglesite[6] = {8.48f, 5.398f, 6.958f, 90.0f, 90.0f, 90.0f};
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(st->PP.Phase_Cell(3, c + 1, 1), anglesite[c], 1e-5);
    // Exact equality is meant here. Quartz alone gets nonzero values in these parameters, but with
    // a resolution file named they are zero for all three phases.
    for (int p = 1; p <= 3; ++p)
        for (int k : {3, 4, 5, 15}) EXPECT_EQ(st->PP.Prof_Par(p, k, 1), 0.0f) << p << " " << k;
    // Atom slots run on from phase to phase. With 2, 2 and 5 atoms, quartz holds slots 1 and 2,
    // and the next phases start at 3 and 5.
    const auto& A = st->At;
    // Rutile in slots 3 and 4: Biso 0.40 kept, -0.30 written as 1.0.
    EXPECT_EQ(A.Atom_Label(3).trimmed(), "Ti1");
    EXPECT_NEAR(A.Atom_Par(3, 4), 0.40, 1e-5);
    EXPECT_NEAR(A.Atom_Par(4, 4), 1.0, 1e-5);
    EXPECT_NEAR(A.Atom_Par(4, 1), 0.30478, 1e-5);
    // Anglesite in slots 5 to 9, with the SHELX occupancies (10.5 -> 0.5).
    EXPECT_EQ(A.Atom_Label(5).trimmed(), "Pb");
    EXPECT_EQ(A.Atom_Label(9).trimmed(), "O3");
    EXPECT_NEAR(A.Atom_Par(5, 5), 0.5, 1e-5);
    EXPECT_NEAR(A.Atom_Par(9, 5), 1.0, 1e-5);
    // Slot 7 is the third atom of the third phase, 4 earlier slots plus 3. The single-file test
    // finds the same coordinate in slot 3.
    EXPECT_NEAR(A.Atom_Par(7, 1), -0.095, 1e-5);
    const char* names[3] = {"quartz.cif", "rutile.tsl", "anglesite.res"};
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(Ph.Phase_Name(p).trimmed(), names[p - 1]);
}

// The same two files as in the buffer test are now named directly on the command line, so the atom
// counts and groups must agree with the ones there.
TEST(HalvexSingleFile, TslAndShelxNamedAloneGiveThePhaseTheBufferGives) {
    Test_Support::Scratch_Folder_Current here("halvex_single");
    for (const char* f : {"rutile.tsl", "anglesite.res"}) copy_data(f);
    // Each tuple holds the file, its job name, the number of atoms and the group symbol expected
    // after the read-back.
    for (const auto& [file, job, nat, group] : {std::tuple{"rutile.tsl", "rutile", 2, "P 42/m n m"},
                                                std::tuple{"anglesite.res", "anglesite", 5, "P n m a"}}) {
        const Outcome x = run({file});
        EXPECT_EQ(x.r.status, 0) << x.out;
        EXPECT_FALSE(x.r.prompt);
        const std::string text = Test_Support::File_Text(std::string(job) + ".pcr");
        EXPECT_EQ(text.substr(0, text.find('\n')), std::string("COMM  Phases extracted from file: ") + job);
        auto st = read_back(std::string(job) + ".pcr");
        EXPECT_EQ(st->Ctl.NPHASE, 1);
        EXPECT_EQ(st->Ph.Nat(1), nat);
        EXPECT_EQ(st->Ph.Phase_SpG(1).trimmed(), group);
        EXPECT_EQ(st->Ph.Phase_Name(1).trimmed(), file);
    }
    EXPECT_NEAR(read_back("anglesite.pcr")->At.Atom_Par(3, 1), -0.095, 1e-5); // as through the buffer
}

TEST(HalvexValues, WhatNoSiteHasIsRefusedWithItsLine) {
    Test_Support::Scratch_Folder_Current here("halvex_values");
    copy_data("quartz.cif");
    copy_data("rutile.tsl");
    const std::string cif = Test_Support::File_Text("quartz.cif"), tsl = Test_Support::File_Text("rutile.tsl");
    const auto line_of = [](const std::string& text, const std::string& start) {
        return 1 + std::count(text.begin(), text.begin() + static_cast<long>(text.find("\n" + start) + 1), '\n');
    };
    // These values read as valid numbers and are refused for their size or sign. 1e9 fits single
    // precision, unlike the 1.0E+300 of the test above, so the range check has to catch it.
    struct Case {
        std::string file, old, now, said;
    } cases[] = {
        {"x.cif", "0.4135", "1e9", "the atom O1 in x.cif, line 19: the coordinate x = 0.100000E+10 is no fractional"},
        {"o.cif", "0.4135 0.2669 0.1191 1.0", "0.4135 0.2669 0.1191 -1.0",
         "Error reading atoms: the occupancy of O1 is negative (o.cif, line 19)"},
        {"b.tsl", "0.30478  0.30478  0.00000 -0.30", "0.30478  0.30478  0.00000 2000", "the atom O1 in b.tsl, line 5"},
    };
    for (const auto& c : cases) {
        // The last letter picks the base text: 'f' for a .cif name, 'l' for a .tsl name.
        const std::string& base = c.file.back() == 'f' ? cif : tsl;
        // ASSERT stops the test here, because replacing at a position that was not found would
        // throw below.
        ASSERT_NE(base.find(c.old), std::string::npos) << c.old;
        std::string text = base;
        text.replace(text.find(c.old), c.old.size(), c.now);
        put(c.file, text);
        const Outcome x = run({c.file});
        EXPECT_EQ(x.r.status, 1) << c.file;
        // Only the start of the message is compared, so its wording after the quoted part is free
        // to change.
        EXPECT_NE(x.out.find(" => ERROR: " + c.said), std::string::npos) << x.out;
        // Each job name is a single letter, so the first character gives x.pcr, o.pcr or b.pcr.
        EXPECT_FALSE(fs::exists(c.file.substr(0, 1) + ".pcr"));
    }
    EXPECT_EQ(line_of(cif, "O1  O  0.4135"), 19); // the row of O1 is the line named above
}

// The two counts differ on purpose: entries holds what will be converted, at most 16, while listed
// counts every record, so that the warning can name both numbers.
TEST(HalvexPhaseList, RecordsWholeBlankOnesIncludedUpToSixteen) {
    std::string twenty;
    for (int k = 1; k <= 20; ++k) twenty += "p" + std::to_string(k) + ".cif\n";
    // A blank line between names counts as a record, so "a.cif", blank, "b.cif" gives 3, even with
    // no line break after the last name. A line break at the very end does not start another
    // record, so the third case gives 2.
    struct Case {
        std::string text;
        std::size_t entries;
        int listed;
    } cases[] = {
        {"", 0, 0},
        {"a.cif\n\nb.cif", 3, 3},
        {"a.cif\r\n  b c.tsl  \n", 2, 2},
        {twenty, 16, 20},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        const auto l = Halvex::Read_Phase_List(in);
        EXPECT_EQ(l.entries.size(), c.entries);
        EXPECT_EQ(l.listed, c.listed);
    }
    std::istringstream in("a.cif\r\n  b c.tsl  \n\n");
    const auto l = Halvex::Read_Phase_List(in);
    // The carriage return of a "\r\n" line end is dropped, but spaces belong to the name and stay,
    // both at the ends and inside it.
    EXPECT_EQ(l.entries[0], "a.cif");
    EXPECT_EQ(l.entries[1], "  b c.tsl  ");
}

TEST(HalvexBuffer, TwentyRecordsGiveSixteenPhasesAndAWarning) {
    Test_Support::Scratch_Folder_Current here("halvex_twenty");
    copy_data("rutile.tsl");
    std::string buf;
    for (int k = 1; k <= 20; ++k) buf += "rutile.tsl\n";
    // The name ends in .buf and so is a list, although it also contains ".cif". Only the last
    // extension is cut, which gives the job "many.cif" and the output many.cif.pcr.
    put("many.cif.buf", buf);
    const Outcome x = run({"many.cif.buf", "0"});
    EXPECT_EQ(x.r.status, 0);
    EXPECT_NE(x.out.find(" => Phase # 16  file: rutile.tsl\n"), std::string::npos);
    EXPECT_EQ(x.out.find(" => Phase # 17"), std::string::npos);
    // The total printed is the number converted, 16. The 20 listed records show up in the warning
    // alone.
    EXPECT_NE(x.out.find(" => TOTAL number of phases:  16\n"), std::string::npos);
    EXPECT_NE(x.out.find(" => Warning: only the first 16 files of many.cif.buf are converted (20 listed)"),
              std::string::npos);
    auto st = read_back("many.cif.pcr");
    EXPECT_EQ(st->Ctl.NPHASE, 16);
    EXPECT_EQ(st->Ph.Nat(16), 2);
    // Sixteen phases of 2 atoms fill slots 1 to 32, so slot 32 is the second atom of the last
    // phase. The same file listed again is converted again, with slots of its own.
    EXPECT_EQ(st->At.Atom_Label(32).trimmed(), "O1");
}

// Calls the phase filler directly, without the command line, to watch the slot counter that passes
// from one phase to the next.
TEST(HalvexPhases, FailuresLeaveThePhaseEmptyAndTheSlotsInPlace) {
    Test_Support::Scratch_Folder_Current here("halvex_fail");
    copy_data("rutile.tsl");
    put("empty.cif", "");
    put("noext", "x");
    put("model.xyz", "x");
    // An upper-case extension is accepted at this level, whereas the command line refuses A.CIF.
    put("RUT.TSL", Test_Support::File_Text("rutile.tsl"));
    auto st = Halvex::Make_Halvex_State();
    // Five phases are set up: four for the table and a fifth for the attempt with too few slots.
    Halvex::Set_Fixed_Values(*st, 5, 0);
    // A null message means that the exact text is not fixed and that any error line will do. An
    // empty string means that nothing may be printed.
    struct Case {
        const char* file;
        bool ok;
        const char* message;
    } cases[] = {
        {"noext", false, " => ERROR: Impossible to detect the type of atoms data\n"},
        {"model.xyz", false, " => ERROR: Unknown type of structure file: model.xyz\n"},
        {"empty.cif", false, nullptr},
        {"RUT.TSL", true, ""},
    };
    // slot is the number of atom slots already used and is both read and advanced by the call. k
    // is the phase number, counted from 1, and goes up for failed files too.
    int slot = 0, k = 0;
    for (const auto& c : cases) {
        std::ostringstream o;
        ++k;
        EXPECT_EQ(Halvex::Fill_Phase_From_File(*st, k, c.file, slot, o), c.ok) << c.file;
        // The unbraced if and else around these macros work because gtest's macros are built to
        // stand as a single statement.
        if (c.message) EXPECT_EQ(o.str(), c.message);
        else EXPECT_NE(o.str().find(" => ERROR: "), std::string::npos);
        if (!c.ok) EXPECT_EQ(st->Ph.Nat(k), 0);
    }
    // The one good phase took slots 1 and 2.
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(st->At.Atom_Label(1).trimmed(), "Ti1");

    // More atoms than the slots left: refused, the phase empty.
    slot = 829;
    std::ostringstream o;
    EXPECT_FALSE(Halvex::Fill_Phase_From_File(*st, 5, "rutile.tsl", slot, o));
    EXPECT_EQ(o.str(), " => ERROR: phase 5 needs 2 atom slots, only 1 are left (830 in all)\n");
    EXPECT_EQ(st->Ph.Nat(5), 0);
    EXPECT_EQ(slot, 829);
}

TEST(HalvexPhases, LabelsCutToSixAndIsotropicBisoRule) {
    Test_Support::Scratch_Folder_Current here("halvex_labels");
    // The three isotropic values lie on both sides of the limit: 0.005 is kept, while 0.0 and
    // 0.0049 are replaced by 1.0. The occupancy 0.25 of the last atom must pass through untouched.
    put("l.tsl", "Cell 5 5 5 90 90 90\nSpgr P 1\n"
                 "Atom LongLabel1 Fe 0.1 0.2 0.3 0.005 1.0\n"
                 "Atom B2 O 0.2 0.2 0.2 0.0 1.0\n"
                 "Atom B3 O 0.3 0.2 0.2 0.0049 0.25\n");
    auto st = Halvex::Make_Halvex_State();
    Halvex::Set_Fixed_Values(*st, 1, 0);
    int slot = 0;
    std::ostringstream o;
    ASSERT_TRUE(Halvex::Fill_Phase_From_File(*st, 1, "l.tsl", slot, o)) << o.str();
    const auto& A = st->At;
    // The texts are compared without trimming, which shows the fixed widths: the label is cut to
    // six characters and the species is padded with blanks to four.
    EXPECT_EQ(A.Atom_Label(1).str(), "LongLa");
    EXPECT_EQ(A.Atom_Typ(1).str(), "Fe  ");
    const float biso[3] = {0.005f, 1.0f, 1.0f};
    for (int u = 1; u <= 3; ++u) {
        EXPECT_FLOAT_EQ(A.Atom_Par(u, 4), biso[u - 1]) << u;
        EXPECT_EQ(A.N_t(u), 0);
    }
    EXPECT_FLOAT_EQ(A.Atom_Par(3, 5), 0.25f);
    // Two labels that the cut makes one are refused, naming both; no control file is written.
    put("same.tsl", "Cell 5 5 5 90 90 90\nSpgr P 1\n"
                    "Atom Fe_oct1 Fe 0.1 0.2 0.3 0.5 1.0\n"
                    "Atom Fe_oct2 Fe 0.2 0.2 0.2 0.5 1.0\n");
    const Outcome x = run({"same.tsl"});
    EXPECT_EQ(x.r.status, 1);
    EXPECT_NE(x.out.find(" => ERROR: The atom labels Fe_oct1 and Fe_oct2 of same.tsl are one label, Fe_oct, in the six "
                         "characters of the control file"),
              std::string::npos)
        << x.out;
    EXPECT_FALSE(fs::exists("same.pcr"));
}

} // namespace

// A CIF naming its group only by a Hall symbol: the control file names that group (cctbx: "-C 2ac 2" is
// C m c a, "P 4 2" is P 4 2 2, not P 42), and a setting the settings table lacks ("I 2yb", I 1 21 1 of
// gemmi's table) goes on a HALL line; read back, every line builds the group read. The same setting given
// by its operators alone has no symbol at all: refused, not written as a line the engine cannot read.
TEST(HalvexSpaceGroupLine, HallSymbolsAndOperatorListsGiveALineOfTheirOwnGroup) {
    Test_Support::Scratch_Folder_Current here("halvex_hall");
    // b and gamma as the group's metric needs: a cell that breaks its group is refused.
    auto cif = [](const std::string& symmetry, const char* b, const char* gamma) {
        // The symmetry text is put in front of the atom loop and must end with its own line break.
        // The a and c edges and the first two angles are the same in every case.
        return "data_t\n_cell_length_a 7.1\n_cell_length_b " + std::string(b) + "\n_cell_length_c 9.6\n_cell_angle_alpha 90\n"
               "_cell_angle_beta 90\n_cell_angle_gamma " + gamma + "\n" + symmetry +
               "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
               "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nO1 O 0.1234 0.2345 0.3456 0.01\n";
    };
    // line is the symbol expected after the read-back, and kind tells how it was carried: 0 for an
    // ordinary symbol, 1 for a HALL line. b and gamma follow the group, so P 4 2 2 has b equal to
    // a, and P 3 1 2 also has gamma 120.
    struct Case {
        const char* job;
        std::string symmetry, line;
        int kind;
        const char *b, *gamma;
    };
    const std::vector<Case> cases{
        {"cmca", "_space_group_name_Hall '-C 2ac 2'\n", "C m c a", 0, "8.3", "90"},
        {"p422", "_space_group_name_Hall 'P 4 2'\n", "P 4 2 2", 0, "7.1", "90"},
        {"p312", "_space_group_name_Hall 'P 3 2'\n", "P 3 1 2", 0, "7.1", "120"},
        {"i2yb", "_space_group_name_Hall 'I 2yb'\n", "I 2YB", 1, "8.3", "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        put(std::string(c.job) + ".cif", cif(c.symmetry, c.b, c.gamma));
        const Outcome x = run({std::string(c.job) + ".cif"});
        ASSERT_EQ(x.r.status, 0) << x.out;
        // The expected group comes from reading the CIF directly with the structure reader. The
        // cell and atoms are needed only for that call and go out of scope with the block.
        TSML_Symmetry::SpaceGroup_Type want;
        {
            TSML_Structure_Files::Cell_Type cell;
            TSML_Atoms::Atom_List_Type atoms;
            TSML_Structure_Files::Read_Structure_File(std::string(c.job) + ".cif", cell, want, atoms, "cif");
        }
        auto st = read_back(std::string(c.job) + ".pcr");
        if (!c.line.empty()) EXPECT_EQ(st->Ph.Phase_SpG(1).trimmed(), c.line);
        EXPECT_EQ(st->Ph.SpG_Kind(1), c.kind);
        // The operators are compared as well as the symbol, since a symbol that looks right could
        // still build another group or setting.
        EXPECT_TRUE(TSML_Symmetry::Same_Operator_Set(st->Ph.Phase_SpaceGroup(1), want));
        EXPECT_EQ(want.Multiplicity, st->Ph.Phase_SpaceGroup(1).Multiplicity);
    }
    // The half translation along y with the two-fold axis, plus the body centring, gives the
    // setting of the i2yb case, this time without any symbol in the file.
    put("i2ybops.cif", cif("loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x,y+1/2,-z\nx+1/2,y+1/2,z+1/2\n", "8.3", "90"));
    const Outcome x = run({"i2ybops.cif"});
    EXPECT_EQ(x.r.status, 1);
    EXPECT_EQ(x.out, " => ERROR: the space group of i2ybops.cif is a setting with no symbol the control file can carry\n"
                     " => ERROR: no structure file was read: i2ybops.pcr is not written\n");
    EXPECT_FALSE(fs::exists("i2ybops.pcr"));
}

// The Q peaks of a SHELX file are no atoms of the phase: halvex says it leaves them out.
TEST(HalvexSingleFile, QPeaksOfAShelxFileAreLeftOutAndNamed) {
    Test_Support::Scratch_Folder_Current here("halvex_q");
    // The scattering number indexes the SFAC line, so 3 means O. The site factor 11.0 is SHELX's
    // way to write an occupancy fixed at 1. The two Q rows carry a peak height as an extra last
    // number.
    put("q.res", "TITL q\nCELL 0.71073 7.0 8.0 9.0 90.0 100.0 90.0\nLATT 1\nSYMM -X, 0.5+Y, 0.5-Z\nSFAC C H O\n"
                 "UNIT 8 8 4\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.03\nO1 3 0.3 0.1 0.4 11.0 0.02\n"
                 "Q1 1 0.5 0.5 0.5 11.0 0.05 1.23\nQ2 1 0.6 0.1 0.7 11.0 0.05 0.98\nHKLF 4\nEND\n");
    const Outcome x = run({"q.res"});
    EXPECT_EQ(x.r.status, 0) << x.out;
    EXPECT_NE(x.out.find(" => 2 Q peaks (difference-map maxima, not atoms) left out: Q1, Q2 (q.res)\n"),
              std::string::npos)
        << x.out;
    auto st = read_back("q.pcr");
    // Four rows stand in the atom list but only C1 and O1 become atoms, so O1 is in slot 2.
    EXPECT_EQ(st->Ph.Nat(1), 2);
    EXPECT_EQ(st->At.Atom_Label(2).trimmed(), "O1");
}

// A LATT that is no lattice type stops halvex at its line: no control file is written with the group of LATT 1.
TEST(HalvexSingleFile, ShelxLattThatIsNoLatticeTypeIsRefused) {
    Test_Support::Scratch_Folder_Current here("halvex_latt");
    // "-1.5" is not a whole number, and "2 7" has two numbers that are each valid alone. The
    // message quotes the full text after LATT, so both words of the second case must appear.
    for (const char* latt : {"-1.5", "2 7"}) {
        SCOPED_TRACE(latt);
        put("l.res", std::string("TITL l\nCELL 0.71073 7.0 8.0 9.0 90.0 100.0 90.0\nLATT ") + latt +
                         "\nSYMM -X, 0.5+Y, 0.5-Z\nSFAC C O\nUNIT 8 4\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.03\n"
                         "O1 2 0.3 0.1 0.4 11.0 0.02\nHKLF 4\nEND\n");
        const Outcome x = run({"l.res"});
        EXPECT_EQ(x.r.status, 1) << x.out;
        EXPECT_NE(x.out.find("Bad LATT instruction: one whole number from 1 to 7 or -1 to -7 is needed, not \"" +
                             std::string(latt) + "\""),
                  std::string::npos)
            << x.out;
        // LATT is the third line of the text written above. Adding a line before it changes the
        // number expected here.
        EXPECT_NE(x.out.find("l.res, line 3"), std::string::npos) << x.out;
        EXPECT_FALSE(fs::exists("l.pcr"));
    }
}

// The kind and the job come from the last path component: a folder named "my.buffers" or "v1.cif.d" is
// no buffer list and no CIF, and the control file is written beside the structure file.
TEST(HalvexCommandLine, TheKindAndTheJobFromTheLastPathComponent) {
    Test_Support::Scratch_Folder_Current here("halvex_paths");
    // The folder names contain ".buf" and ".cif", so a search for the extension anywhere in the
    // path would choose the wrong kind.
    for (const char* d : {"my.buffers", "v1.cif.d"}) {
        fs::create_directories(d);
        fs::copy_file(Data + "/quartz.cif", std::string(d) + "/quartz.cif");
        fs::copy_file(Data + "/rutile.tsl", std::string(d) + "/rutile.tsl");
        for (const char* f : {"quartz.cif", "rutile.tsl"}) {
            const std::string path = std::string(d) + "/" + f;
            const Outcome x = run({path});
            EXPECT_EQ(x.r.status, 0) << path << "\n" << x.out;
            // The cut is made at the last dot, so "my.buffers/quartz.cif" gives
            // "my.buffers/quartz". Cutting at the first dot would leave just "my".
            const std::string job = path.substr(0, path.rfind('.'));
            EXPECT_TRUE(fs::exists(job + ".pcr")) << path;
            auto st = read_back(job + ".pcr");
            EXPECT_EQ(st->Ctl.NPHASE, 1) << path;
        }
    }
}

// A SHELX file whose atoms go on in the next line after any field: after the sfac number, after z (three
// times), after the site factor, after U22 and after U13. Expected: tests/continued_iotbx.py (iotbx.shelx
// reads the file; occupancy column = site factor x multiplicity / 4, Biso = 8 pi^2 U, betas by cctbx
// adptbx.u_star_as_beta): every atom, none dropped, no U taken for another.
TEST(HalvexSingleFile, ShelxContinuationsAfterAnyField) {
    Test_Support::Scratch_Folder_Current here("halvex_continued");
    copy_data("continued.res");
    const Outcome x = run({"continued.res"});
    // ASSERT, because the read-back below has no use without a control file.
    ASSERT_EQ(x.r.status, 0) << x.out;
    auto st = read_back("continued.pcr");
    const auto& A = st->At;
    // For anisotropic atoms biso is a filler 0 that is not compared, and for isotropic atoms the
    // betas are left at zero and not compared either. The aniso flag decides which of the two is
    // checked.
    const struct {
        const char* label;
        double x, y, z, occ, biso;
        bool aniso;
        double beta[6];
    } expected[] = {
        {"CU1", 0.11, 0.21, 0.31, 1, 0, true,
         {0.00870149603, 0.0065184216, 0.00574202564, 0.00102805388, 0.00061699248, 0.000255134897}},
        {"O1", 0.31, 0.11, 0.41, 1, 0, true,
         {0.00621535431, 0.00481796379, 0.00436393948, 0.00102805388, -0.00061699248, 0.000255134897}},
        {"O2", 0.61, 0.22, 0.13, 0.6, 1.973921, false, {}},
        {"C1", 0.41, 0.35, 0.27, 1, 0, true,
         {0.00828713907, 0.00850228904, 0.00918724102, 0.00102805388, 0.00061699248, 0.000255134897}},
        {"N1", 0.27, 0.52, 0.08, 0.25, 2.763489, false, {}}};
    // The count is checked first and ends the test if it is wrong. A dropped atom would shift the
    // later slots and make each following comparison misleading.
    ASSERT_EQ(st->Ph.Nat(1), 5);
    for (int u = 1; u <= 5; ++u) {
        const auto& a = expected[u - 1];
        SCOPED_TRACE(a.label);
        EXPECT_EQ(A.Atom_Label(u).trimmed(), a.label);
        EXPECT_NEAR(A.Atom_Par(u, 1), a.x, 1e-5);
        EXPECT_NEAR(A.Atom_Par(u, 2), a.y, 1e-5);
        EXPECT_NEAR(A.Atom_Par(u, 3), a.z, 1e-5);
        EXPECT_NEAR(A.Atom_Par(u, 5), a.occ, 1e-5);
        EXPECT_EQ(A.N_t(u), a.aniso ? 2 : 0);
        // The isotropic values follow from 8 pi^2 U, with 8 pi^2 about 78.957: U 0.025 gives
        // 1.973921 and U 0.035 gives 2.763489. The betas are held to about half a unit of the
        // eighth decimal, a thousand times tighter than in the quartz test.
        if (!a.aniso) EXPECT_NEAR(A.Atom_Par(u, 4), a.biso, 1e-5);
        else
            for (int c = 0; c < 6; ++c) EXPECT_NEAR(A.Atom_Par(u, 13 + c), a.beta[c], 0.51e-8) << c;
    }
}

// A buffer file that lists the control file it would write (the list "pbso4.buf" naming "pbso4.pcr", by
// any path) is refused before anything is read or written: the listed file is the user's.
TEST(HalvexBuffer, AListedControlFileIsNeverTheOneWritten) {
    Test_Support::Scratch_Folder_Current here("halvex_own_output");
    // The original text is kept in memory, to be written into the scratch folder and compared
    // after each run.
    const std::string pbso4 = Test_Support::File_Text(Data + "/../../../../examples/pbso4/pbso4.pcr");
    put("pbso4.pcr", pbso4);
    // The folder is needed so that "./sub/../pbso4.pcr" leads to a real file.
    fs::create_directory("sub");
    // The second spelling differs from the output name as text but means the same file. In the
    // third list the clash is in the second record, and quartz.cif is not in the scratch folder,
    // yet the refusal must still be the one about the control file.
    for (const char* list : {"pbso4.pcr\n", "./sub/../pbso4.pcr\n", "quartz.cif\npbso4.pcr\n"}) {
        put("pbso4.buf", list);
        const Outcome x = run({"pbso4.buf"});
        EXPECT_EQ(x.r.status, 1) << list;
        EXPECT_NE(x.out.find("the control file it would write"), std::string::npos) << list << x.out;
        EXPECT_EQ(Test_Support::File_Text("pbso4.pcr"), pbso4) << list;
    }
    // Another job's name reads the same file and writes its own.
    put("other.buf", "pbso4.pcr\n");
    EXPECT_EQ(run({"other.buf"}).r.status, 0);
    EXPECT_EQ(Test_Support::File_Text("pbso4.pcr"), pbso4);
    // The Pb row shows that the atoms were really taken from the listed control file, not just
    // that some output was written.
    EXPECT_NE(Test_Support::File_Text("other.pcr").find("\nPb     Pb      0.18820  0.25000  0.16700  0.78957"),
              std::string::npos);
}
