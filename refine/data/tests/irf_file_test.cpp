// Resolution files: the analytic keywords and shape lines, the time-of-flight keywords and tables,
// the Res 4 and 8 tables, files shared by consecutive patterns, and the refusals (cut-short tables
// with a non-zero status, too many rows, a decreasing abscissa, unreadable lines, missing files).
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "irf_fixture.hpp"
#include "math/fortran_format.hpp"

namespace {

using data_tests::Irf_Run;

// One shape line holds six numbers and ends its own line, so adding it twice to a text gives both
// shape sets.
const std::string shape = "0.01 -0.02 0.03 0.04 0.05 0.06\n";

TEST(IrfAnalytic, KeywordsSetThePatternAndTheShapeSets) {
    // One pattern and two phases. The second phase is there to show that the profile keyword
    // reaches both.
    Irf_Run r(1, 2);
    auto& P = r.st->Pat;
    // The first line is the title whatever it holds. After it, lines starting with ! or # are
    // passed over, and blanks in front of a keyword do no harm. The last argument is the Res code
    // of the pattern.
    r.irf(1, "cw.irf",
          "Title of the file\n! comment\n# comment\n   WAVE 1.5406 1.5444 0.5\nTHRG 10 0.02 120\nCTHM 0.8\n"
          "RKK 0.9\nPROF 5 0.3 0.1 0.2\nASYM 0.02 0.03\nTWOTH 90.0\n" + shape + "1 2 3 4 5 6\n",
          1);
    ASSERT_EQ(r.read(1), "");
    EXPECT_EQ(P.Irf_Title.trimmed(), "Title of the file");
    EXPECT_FLOAT_EQ(P.Lambda1_2(1, 1), 1.5406f);
    EXPECT_FLOAT_EQ(P.Lambda1_2(2, 1), 1.5444f);
    EXPECT_FLOAT_EQ(P.Ratio(2, 1), 0.5f);
    // The file gives a ratio for the second wavelength only; the first one has to stand at 1.
    EXPECT_FLOAT_EQ(P.Ratio(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(P.THMIN(1), 10.0f);
    EXPECT_FLOAT_EQ(P.THMAX(1), 120.0f);
    EXPECT_FLOAT_EQ(P.Cthm(1), 0.8f); // an X-ray pattern keeps its monochromator
    EXPECT_FLOAT_EQ(P.Rpolarz(1), 0.9f);
    EXPECT_EQ(P.Npr_Patt(1), 5);
    for (int ph = 1; ph <= 2; ++ph) {
        // After the profile code the three numbers go to parameters 17, 15 and 16 in that order,
        // so 0.3 lands in 17 and 0.1 in 15.
        EXPECT_FLOAT_EQ(r.st->PP.Prof_Par(ph, 17, 1), 0.3f);
        EXPECT_FLOAT_EQ(r.st->PP.Prof_Par(ph, 15, 1), 0.1f);
        EXPECT_FLOAT_EQ(r.st->PP.Prof_Par(ph, 16, 1), 0.2f);
    }
    // The ASYM pair is kept as a table of one row, in columns 4 and 5, which is why NPOINTS is 1
    // without any table in the file.
    EXPECT_EQ(P.NPOINTS(1), 1);
    EXPECT_FLOAT_EQ(r.table(1, 4), 0.02f);
    EXPECT_FLOAT_EQ(r.table(1, 5), 0.03f);
    EXPECT_FLOAT_EQ(P.IRF_TWOTH(1), 90.0f);
    // These flags tell a value given by the file from a default. The file has no GEOM line, so the
    // geometry flag must stay 0.
    for (auto* f : {&P.Irf_Wave_Given, &P.Irf_Range_Given, &P.Irf_Cthm_Given, &P.Irf_Rpolarz_Given,
                    &P.Irf_Asym_Given})
        EXPECT_NE((*f)(1), 0);
    EXPECT_EQ(P.Irf_Geom_Given(1), 0);
    EXPECT_FLOAT_EQ(r.shape(1, 1), 0.01f);
    EXPECT_FLOAT_EQ(r.shape(6, 1), 0.06f);
    EXPECT_FLOAT_EQ(r.shape(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(r.shape(6, 2), 6.0f);
    EXPECT_FALSE(P.Irf_File_Open);
    // Nothing else shares the file, so the unit has to be free again once the pattern is read.
    EXPECT_FALSE(Tessera::unit_connected(13));
}

// The case of the letters matters: "xr" turns Job 2 into 0 where "XR" leaves it at 2, and "neut"
// turns 3 into 1 where "NEUT" leaves it at 3.
TEST(IrfAnalytic, JobAndGeometryWords) {
    struct Case {
        const char* line;
        int job_before, job, ilo;
        float rpolarz, psd;
    };
    const Case cases[] = {
        {"JOBT XRC", 2, 2, 9, 0, 0},       {"JOBT XR", 2, 2, 9, 0, 0},
        {"JOBT xr", 2, 0, 9, 0, 0},        {"JOBT neut", 3, 1, 9, 0, 0},
        {"JOBT NEUT", 3, 3, 9, 0, 0},      {"JOBT NEUTRON", 0, 1, 9, 0, 0},
        {"JOBT neuc", 0, 3, 9, 0, 0},      {"JOBT xrc", 0, 2, 9, 0, 0},
        {"GEOM synchrotron 0.87", 0, 0, 3, 0.87f, 0}, {"GEOM SYNC 0.5", 0, 0, 3, 0.5f, 0},
        {"GEOM Bragg", 0, 0, 9, 0, 0},    {"GEOM bragg", 0, 0, 0, 0, 0},
        {"GEOM debye", 0, 0, -2, 0, 0},    {"GEOM psd 12.5", 0, 0, 1, 0, 12.5f},
        {"GEOM trmb", 0, 0, 2, 0, 0},      {"GEOM TRMF 7", 0, 0, 4, 0, 7.0f},
    };
    for (const auto& c : cases) {
        Irf_Run r;
        auto& P = r.st->Pat;
        P.Job(1) = c.job_before;
        // No geometry in the table gives 9, so a 9 afterwards means that Ilo was not touched. That
        // tells "GEOM Bragg", which leaves it, from "GEOM bragg", which sets 0.
        P.Ilo(1) = 9;
        // Both shape lines follow the keyword so that the block is complete and the line under
        // test is the only difference between the cases.
        r.irf(1, "w.irf", std::string("t\n") + c.line + "\n" + shape + shape, 1);
        ASSERT_EQ(r.read(1), "") << c.line;
        EXPECT_EQ(P.Job(1), c.job) << c.line;
        EXPECT_EQ(P.Ilo(1), c.ilo) << c.line;
        EXPECT_FLOAT_EQ(P.Rpolarz(1), c.rpolarz) << c.line;
        EXPECT_FLOAT_EQ(P.PSD(1), c.psd) << c.line;
        // The flag follows the keyword and not its effect: "GEOM Bragg" sets it although Ilo keeps
        // its old value.
        EXPECT_EQ(P.Irf_Geom_Given(1) != 0, std::string(c.line).rfind("GEOM", 0) == 0) << c.line;
    }
}

// A geometry's number that is there but does not read stops the run at its line; a word that is no
// number, or none, leaves the default as the rows above show.
TEST(IrfAnalytic, DamagedGeometryNumbersAreRefused) {
    // The numbers fail in different ways: a letter O for a zero, a trailing letter, nan and an
    // infinity, 1e39 beyond single precision, and 1.5-2, which Fortran input would take as 1.5E-2.
    // SYNC0.5x shows that the number is found without a blank before it.
    const std::pair<const char*, const char*> cases[] = {
        {"GEOM synchrotron 0.8O", "\"0.8O\""}, {"GEOM SYNC nan", "\"nan\""},
        {"GEOM SYNC0.5x", "\"0.5x\""},        {"GEOM psd 1e39", "\"1e39\""},
        {"GEOM TRMF -Inf", "\"-Inf\""},       {"GEOM psd 1.5-2", "\"1.5-2\""},
    };
    for (const auto& [line, word] : cases) {
        Irf_Run r;
        r.st->Pat.Ilo(1) = 9;
        r.irf(1, "w.irf", std::string("t\n") + line + "\n" + shape + shape, 1);
        const std::string why = r.read(1);
        EXPECT_NE(why.find(r.dir.file("w.irf") + ", line 2"), std::string::npos) << line << ": " << why;
        EXPECT_NE(why.find(word), std::string::npos) << line << ": " << why;
    }
}

TEST(IrfAnalytic, ProfileSevenNeutronMonochromatorAndOneShapeLine) {
    Irf_Run r;
    auto& P = r.st->Pat;
    P.Job(1) = 1;
    // A value that differs from the 0.3 of the PROF line, so that a stored shape would show.
    r.st->PP.Prof_Par(1, 17, 1) = 0.7f;
    r.irf(1, "n.irf", "t\nPROF 7 0.3 0.1 0.2\nCTHM 0.8\nKEYWORD_THAT_IS_NOT\n", 1);
    // The first line that is no keyword is the shape line: it must hold six numbers.
    EXPECT_EQ(r.read(1), " => Error reading the Instrumental Resolution File: " + r.dir.file("n.irf") +
                             ", line 4: \"KEYWORD_THAT_IS_NOT\" is not a number");
    // Writes the same file again with a valid shape line in place of the unknown word. The state
    // is reused, so the values set above still hold.
    r.irf(1, "n.irf", "t\nPROF 7 0.3 0.1 0.2\nCTHM 0.8\n" + shape, 1);
    ASSERT_EQ(r.read(1), "");
    EXPECT_EQ(P.Npr_Patt(1), 7);
    EXPECT_FLOAT_EQ(r.st->PP.Prof_Par(1, 17, 1), 0.7f); // Npr 7 sets no shape
    EXPECT_FLOAT_EQ(P.Cthm(1), 0.0f);                   // neutrons: no monochromator correction
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(r.shape(p, 2), r.shape(p, 1)); // the second set copies the first
    // No shape line at all: the sets stay as they were.
    P.Irf_Shape_Set(1, 1, 1) = 5.0f;
    r.irf(1, "e.irf", "t\nWAVE 1 1 0\n", 1);
    ASSERT_EQ(r.read(1), "");
    EXPECT_FLOAT_EQ(r.shape(1, 1), 5.0f);
}

TEST(IrfShared, ConsecutivePatternsReadOneFileAndDifferentNamesTheirOwn) {
    {
        Irf_Run r(2);
        // Pattern 1 takes the title, its shape line and the line after it. Pattern 2 starts at
        // JOBT without a title of its own; if a title were read again, the JOBT line would be lost
        // and Job(2) would not become 1.
        r.irf(1, "s.irf", "shared title\n" + shape + "! the line after the first shape line is the first block's\n" +
                              "JOBT neut\n1 1 1 1 1 1\n", 1);
        // An empty text writes no file, so the second pattern refers to the one written just above
        // and does not overwrite it.
        r.irf(2, "s.irf", "", 1);
        ASSERT_EQ(r.read(1), "");
        // The file is held open between the two reads, since its position is what leads pattern 2
        // to its own block. The last pattern to share it closes it.
        EXPECT_TRUE(r.st->Pat.Irf_File_Open);
        ASSERT_EQ(r.read(2), "");
        EXPECT_FALSE(r.st->Pat.Irf_File_Open);
        EXPECT_FALSE(Tessera::unit_connected(13));
        EXPECT_EQ(r.st->Pat.Job(2), 1);
        EXPECT_FLOAT_EQ(r.shape(1, 1, 2), 1.0f);
        EXPECT_EQ(r.st->Pat.Irf_Title.trimmed(), "shared title");
    }
    {
        // In a time-of-flight file END separates the blocks: 150 belongs to pattern 1 and 90 to
        // pattern 2, whose block is ended by the end of the file.
        Irf_Run r(2);
        r.irf(1, "tof.irf", "tof title\nTWOTH 150\nEND\nTWOTH 90\n", 5, 1);
        r.irf(2, "tof.irf", "", 5, 1);
        ASSERT_EQ(r.read(1), "");
        ASSERT_EQ(r.read(2), "");
        EXPECT_FLOAT_EQ(r.st->Pat.IRF_TWOTH(1), 150.0f);
        EXPECT_FLOAT_EQ(r.st->Pat.IRF_TWOTH(2), 90.0f);
    }
    {
        Irf_Run r(2);
        r.irf(1, "a.irf", "title a\n" + shape, 1);
        r.irf(2, "b.irf", "title b\n" + shape, 1);
        ASSERT_EQ(r.read(1), "");
        // The next pattern names another file, so this one is closed at once and b.irf is read
        // from its title on.
        EXPECT_FALSE(r.st->Pat.Irf_File_Open);
        ASSERT_EQ(r.read(2), "");
        EXPECT_EQ(r.st->Pat.Irf_Title.trimmed(), "title b");
    }
}

// Has no END line, so a test can add further keywords or a table before it closes the block.
const std::string tof_head = "tof file\nJOBT TOF\nNPROF 9\nTOFRG 1000 5 20000\nSIGMA 1 2 3\nGAMMA 4 5 6\n"
                             "ALFBE 0.1 0.2 0.3 0.4\nALFBT 0.5 0.6 0.7 0.8\nZD2TOT 1 2 3 4 5\nD2TOT 6 7 8 9\n";

TEST(IrfTof, KeywordsAndLineTables) {
    Irf_Run r;
    auto& P = r.st->Pat;
    r.irf(1, "t.irf",
          tof_head + "D2TOF 10000 -1.5\nLIST_SIG_GAM_ALF_BET_SHIFT 3\n0.5 1 2 3 4 5\n1.0 2 3 4 5 6\n2.0 3 4 5 6 7\n"
                     "END\nSIGMA 9 9 9\n",
          5, 1);
    // Set before the read, to show that D2TOF with two numbers does not reset it.
    P.Zero_i(1) = 3.0f;
    ASSERT_EQ(r.read(1), "");
    EXPECT_EQ(P.Job(1), -1);
    EXPECT_EQ(P.Npr_Patt(1), 9);
    EXPECT_FLOAT_EQ(P.Irf_Tof_Low(1), 1000.0f);
    EXPECT_FLOAT_EQ(P.Irf_Tof_High(1), 20000.0f);
    // The step is the middle number of TOFRG, between the low and the high limit.
    EXPECT_FLOAT_EQ(P.STEP(1), 5.0f);
    // The coefficients of a line come in different orders: Sig0_i is the last number of SIGMA,
    // Gamma2_i the first of GAMMA. The SIGMA 9 9 9 behind END must not reach the pattern.
    EXPECT_FLOAT_EQ(P.Sig0_i(1), 3.0f); // END ends the block
    EXPECT_FLOAT_EQ(P.Gamma2_i(1), 4.0f);
    EXPECT_FLOAT_EQ(P.Beta1_i(1), 0.4f);
    EXPECT_FLOAT_EQ(P.Beta1t_i(1), 0.8f);
    // Zerot_i is still the first number of ZD2TOT, while Dtt1t_i and wcross_i hold the first and
    // the last number of the D2TOT line that follows it.
    EXPECT_FLOAT_EQ(P.Zerot_i(1), 1.0f);
    EXPECT_FLOAT_EQ(P.Dtt1t_i(1), 6.0f);
    EXPECT_FLOAT_EQ(P.wcross_i(1), 9.0f);
    EXPECT_FLOAT_EQ(P.Dtt1_i(1), 10000.0f);
    EXPECT_FLOAT_EQ(P.Dtt2_i(1), -1.5f);
    EXPECT_FLOAT_EQ(P.Zero_i(1), 3.0f); // two numbers leave the zero
    EXPECT_EQ(P.NPOINTS(1), 3);
    EXPECT_FLOAT_EQ(r.table(3, 6), 7.0f);
    // The bitwise and is non-zero only if the three flags have a bit in common, so a single flag
    // left at 0 fails the check.
    EXPECT_NE(P.Irf_SigGam_Table(1) & P.Irf_AlfBet_Table(1) & P.Irf_Shift_Table(1), 0);

    // Five columns: the shift column 0 and the shift flag as the earlier keywords left it; three
    // numbers after D2TOF give the zero too.
    r.irf(1, "t5.irf", "t\nD2TOF 9000 -1 7\nLIST_SIG_GAM_ALF_BET 3\n0.5 1 2 3 4\n1.0 2 3 4 5\n2.0 3 4 5 6\n", 5, 1);
    ASSERT_EQ(r.read(1), "");
    EXPECT_FLOAT_EQ(P.Zero_i(1), 7.0f);
    EXPECT_FLOAT_EQ(r.table(2, 5), 5.0f);
    // This cell held 6 from the file before. A table without a shift column has to write the 0, or
    // the old shift would go on being used.
    EXPECT_FLOAT_EQ(r.table(2, 6), 0.0f);
    EXPECT_NE(P.Irf_SigGam_Table(1), 0);
    EXPECT_EQ(P.Irf_Shift_Table(1), 0); // cleared at the start of the block, not set by this table
}

TEST(IrfTof, FreeTablesAndCountsThatAreNoNumber) {
    Irf_Run r;
    auto& P = r.st->Pat;
    // A free table runs over line ends and takes commas as well as blanks. The nine values make
    // three rows of three, stored in columns 1, 4 and 5; LIST_SHIFT then fills columns 1 and 6
    // with two rows of its own.
    r.irf(1, "f.irf",
          "t\nLISTALFBET 3\n0.5 0.1 0.2 1.0 0.2\n0.3, 2.0 0.3 0.4\nLIST_SHIFT 2\n0.5 1 1.5 2\nEND\n",
          5, 1);
    ASSERT_EQ(r.read(1), "");
    EXPECT_NE(P.Irf_AlfBet_Table(1), 0);
    EXPECT_NE(P.Irf_Shift_Table(1), 0);
    EXPECT_EQ(P.Irf_SigGam_Table(1), 0);
    // The second table has only two rows, so row 3 still shows what the first one stored, while
    // NPOINTS gives the count of the table read last.
    EXPECT_FLOAT_EQ(r.table(3, 1), 2.0f);
    EXPECT_FLOAT_EQ(r.table(3, 5), 0.4f);
    EXPECT_FLOAT_EQ(r.table(2, 6), 2.0f);
    EXPECT_EQ(P.NPOINTS(1), 2);
    // A count or a value that is no number, a table cut short, a value beyond the table's range: the
    // run stops naming the file, the line and the value (no table passed over, no width taken from it).
    struct Bad { const char* name; const char* text; const char* why; };
    // The expected value counts follow from rows times columns: 11 rows of LIST_SHIFT need 22
    // values, 2 rows of LISTSIGGAM need 6. In the latter the fourth number opens row 2, which is
    // why -1.0 is reported at row 2, column 1. 1e20 fits single precision and is refused by the
    // limit of the table, 1e39 already by the number format.
    const Bad bad[] = {
        {"c.irf", "t\nLISTSIGGAM NPOINTS\nNPOINTS\n1 2 3\nEND\n", ", line 2: \"NPOINTS\" is not a count"},
        {"g.irf", "t\nLISTSIGGAM 2\n0.5 1 2 x 3 4\nTWOTH 45\n", ", line 3: \"x\" is not a number"},
        {"h.irf", "t\nLISTALFBET 2\n0.5 1 2 1.0 2 3\nLIST_SHIFT 11\n0.1 1\n",
         ", line 5: the file ends after 2 of the table's 22 values"},
        {"n.irf", "t\nLISTSIGGAM 2\n0.5 1 2 1.0 nan 4\n", ", line 3: \"nan\" is not a number"},
        {"i.irf", "t\nLISTSIGGAM 2\n0.5 1 2 1.0 1e39 4\n", ", line 3: \"1e39\" is beyond single precision"},
        {"j.irf", "t\nLISTSIGGAM 2\n0.5 1 2 1.0 1e20 4\n",
         ", line 3: the value 1e+20 is of 1E15 or more (row 2, column 2)"},
        {"d.irf", "t\nLISTSIGGAM 2\n0.5 1 2 -1.0 1 4\n",
         ", line 3: the value -1 of the table's first column is not above 0 (row 2, column 1)"},
        {"k.irf", "t\nLISTSIGGAM 2\n0.5 1 2 1.0 1 4 5\n", ", line 3: a number (5) after the table's 6 values"},
        {"w.irf", "t\nSIGMA 1 2O 3\n", ", line 2: \"2O\" is not a number"},
        {"v.irf", "t\nD2TOT 1 2 3\n", ", line 2: 3 of the 4 numbers"},
    };
    for (const Bad& b : bad) {
        r.irf(1, b.name, b.text, 5, 1);
        EXPECT_EQ(r.read(1), " => Error reading the Instrumental Resolution File: " + r.dir.file(b.name) + b.why) << b.text;
        // A non-zero status lets a calling script see that the run failed.
        EXPECT_EQ(r.stop_status, 1) << b.text;
    }
    // Res 6: ZD2TOF gives zero and Dtt1 (Dtt2 0), D2TOF only the profile code 10.
    r.irf(1, "six.irf", "t\nZD2TOF 4 5000\nD2TOF 1 2 3\n", 6, 1);
    // Set to 2 first, so that the 0 checked below must come from ZD2TOF. The D2TOF line after it
    // changes none of the three constants.
    P.Dtt2_i(1) = 2.0f;
    ASSERT_EQ(r.read(1), "");
    EXPECT_FLOAT_EQ(P.Zero_i(1), 4.0f);
    EXPECT_FLOAT_EQ(P.Dtt1_i(1), 5000.0f);
    EXPECT_FLOAT_EQ(P.Dtt2_i(1), 0.0f);
    EXPECT_EQ(P.Npr_Patt(1), 10);
}

// The table as the run's own TOF_irf_file.irf gives it: NPOINTS for the count, the rows, a closing
// "NPOINTS n" line (or END); a closing count other than the rows read is refused with the file's line.
TEST(IrfTof, TableWithTheWordNpointsForItsCount) {
    Irf_Run r;
    auto& P = r.st->Pat;
    const std::string head = "t\nZD2TOF -4 9000 -2.5\nLIST_SIG_GAM_ALF_BET_SHIFT    NPOINTS <- Put here the number\n";
    // The comment line between the rows is not a row, yet it counts as a line of the file.
    const std::string rows = "0.5 1 2 3 4 0\n! a comment\n1.0 2 3 4 5 0\n2.0 3 4 5 6 0\n";
    r.irf(1, "w.irf", head + rows + "NPOINTS     3   <- Remove this line\nEND\n", 5, 1);
    ASSERT_EQ(r.read(1), "");
    EXPECT_EQ(P.NPOINTS(1), 3);
    EXPECT_NE(P.Irf_SigGam_Table(1), 0);
    EXPECT_NE(P.Irf_Shift_Table(1), 0);
    EXPECT_FLOAT_EQ(r.table(3, 5), 6.0f);
    EXPECT_FLOAT_EQ(P.Dtt1_i(1), 9000.0f);
    // Without a closing count END finishes the table, and NPOINTS is the number of rows found.
    r.irf(1, "e.irf", head + rows + "END\n", 5, 1);
    ASSERT_EQ(r.read(1), "");
    EXPECT_EQ(P.NPOINTS(1), 3);
    r.irf(1, "n.irf", head + rows + "NPOINTS     4\nEND\n", 5, 1);
    EXPECT_EQ(r.read(1), " => The table of the resolution file " + r.dir.file("n.irf") + " has 3 rows where its line 8 says 4");
    // NPOINTS is the only word taken in place of a count; "many" is refused instead of starting a
    // table of open length.
    r.irf(1, "x.irf", "t\nLIST_SIG_GAM_ALF_BET_SHIFT    many\n0.5 1 2 3 4 0\n", 5, 1);
    EXPECT_EQ(r.read(1), " => Error reading the Instrumental Resolution File: " + r.dir.file("x.irf") +
                             ", line 2: \"many\" is not a count");
}

TEST(IrfRefusals, CutShortTooLongDecreasingAndMissing) {
    Irf_Run r;
    r.irf(1, "cut.irf", "t\nLIST_SIG_GAM_ALF_BET_SHIFT 3\n0.5 1 2 3 4 5\n", 5, 1);
    EXPECT_EQ(r.read(1), " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha, beta & Shift (file " +
                             r.dir.file("cut.irf") + ", line 3)");
    EXPECT_EQ(r.stop_status, 1);
    EXPECT_FALSE(Tessera::unit_connected(13)); // closed however the read ends
    EXPECT_FALSE(r.st->Pat.Irf_File_Open);
    r.irf(1, "cut5.irf", "t\nLIST_SIG_GAM_ALF_BET 2\n0.5 1 2 3 4\n", 5, 1);
    EXPECT_EQ(r.read(1), " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha & beta (file " +
                             r.dir.file("cut5.irf") + ", line 3)");
    // A row that is present but short gets a message with its own line and the numbers found, not
    // the one for a table that ends early.
    r.irf(1, "short.irf", "t\nLIST_SIG_GAM_ALF_BET 2\n0.5 1 2 3 4\n0.7 1 2\n", 5, 1);
    EXPECT_EQ(r.read(1), " => Error reading the Instrumental Resolution File: " + r.dir.file("short.irf") +
                             ", line 4: 3 of the 5 numbers");
    // No rows follow, so the count itself has to be refused before the table is read. For Res 4
    // below, the count stands alone on its line without a keyword.
    r.irf(1, "big.irf", "t\nLIST_SIG_GAM_ALF_BET 401\n", 5, 1);
    EXPECT_EQ(r.read(1), " => Too many rows in a resolution-file table (maximum 400): 401 (file " + r.dir.file("big.irf") + ", line 2)");
    r.irf(1, "big4.irf", "t\n401\n", 4);
    EXPECT_EQ(r.read(1), " => Too many rows in a resolution-file table (maximum 400): 401 (file " + r.dir.file("big4.irf") + ", line 2)");
    r.irf(1, "dec.irf", "t\n3\n10 0.1 0.1\n20 0.1 0.1\n15 0.1 0.1\n", 4);
    EXPECT_EQ(r.read(1), " => Resolution-file table not in increasing order at row 3 (file " + r.dir.file("dec.irf") + ", line 5)");
    r.irf(1, "dect.irf", "t\nLISTSIGGAM 2\n2.0 1 1 1.0 1 1\n", 5, 1);
    EXPECT_EQ(r.read(1), " => Resolution-file table not in increasing order at row 2 (file " + r.dir.file("dect.irf") + ", line 3)");
    r.irf(1, "t4.irf", "t\n3\n10 0.1 0.1\n20 0.1 0.1\n", 4);
    EXPECT_EQ(r.read(1), " => Error reading the Instrumental Resolution File: " + r.dir.file("t4.irf") +
                             ", line 4: the file ends after 6 of the table's 9 values");
    r.irf(1, "empty.irf", "", 1);
    // The call above writes nothing for an empty text, so the file of length 0 has to be created
    // here. Nothing can be read from it and the line stays 0.
    std::ofstream(r.dir.file("empty.irf")).close();
    EXPECT_EQ(r.read(1), " => Error reading the Instrumental Resolution File: " + r.dir.file("empty.irf") +
                             " at line 0");
    // Here the file is left missing on purpose. This is reported as an error with Run_Error_Flag
    // at -1, not as a stop text.
    r.irf(1, "none.irf", "", 1);
    EXPECT_EQ(r.read(1), "error: Error opening Instrumental Resolution File: " + r.dir.file("none.irf"));
    EXPECT_EQ(r.st->Run.Run_Error_Flag, -1);
    // The flag is taken back so that the next check starts from a state without an error.
    r.st->Run.Run_Error_Flag = 0;
    // One pattern beyond the dimension, to show that the pattern number is checked before it is
    // used.
    EXPECT_EQ(r.read(r.st->Dims.NPATT + 1),
              "error: The external instrumental function can be given only for " +
                  Tessera::fmt_I(r.st->Dims.NPATT, 3) + " patterns!");
}

TEST(IrfTables, ResFourAndEightWithWavelengthAndEnergyConstants) {
    Irf_Run r;
    auto& P = r.st->Pat;
    // Keywords may stand before the count, a word after the count is passed over, and two rows may
    // share a line: nine values are read as three rows of three.
    r.irf(1, "r4.irf", "t\n! c\nWAVE 1.2 1.2 0\nS2ENRG 0.5 0.001 0.2\n3 extra\n10 0.1 0.01\n20 0.2 0.02 30 0.3 0.03\n",
          4);
    ASSERT_EQ(r.read(1), "");
    EXPECT_EQ(P.NPOINTS(1), 3);
    EXPECT_FLOAT_EQ(r.table(3, 3), 0.03f);
    EXPECT_FLOAT_EQ(P.Dtt1_i(1), 0.5f);
    EXPECT_FLOAT_EQ(P.Zero_i(1), 0.2f);
    EXPECT_NE(P.Irf_Wave_Given(1), 0);
    // Res 8 has five columns a row, the abscissa and four more, where Res 4 has three.
    r.irf(1, "r8.irf", "t\n2\n10 0.1 0.01 0.02 0.03\n20 0.2 0.02 0.04 0.06\n", 8);
    ASSERT_EQ(r.read(1), "");
    EXPECT_FLOAT_EQ(r.table(2, 5), 0.06f);
}

TEST(IrfLines, LinesAreReadWholeAndTheTitleKeepsItsColumns) {
    Irf_Run r;
    const std::string pad(140, ' ');
    // The blanks push the numbers beyond column 140, so a reader with lines of fixed length would
    // lose them. Only the title is limited: 132 of its 150 characters are kept.
    r.irf(1, "long.irf", std::string(150, 'T') + "\nWAVE" + pad + "1.1 1.2 0.3\n" + pad + shape, 1);
    ASSERT_EQ(r.read(1), "");
    EXPECT_FLOAT_EQ(r.st->Pat.Lambda1_2(2, 1), 1.2f);
    EXPECT_FLOAT_EQ(r.shape(6, 1), 0.06f);
    EXPECT_EQ(r.st->Pat.Irf_Title.trimmed(), std::string(132, 'T'));
}

TEST(IrfLines, DebugListingEchoesTheLinePerRowTables) {
    Irf_Run r;
    r.irf(1, "e.irf", "t\nSIGMA 1 2 3\nLIST_SIG_GAM_ALF_BET 2   \n 0.5 1 2 3 4  \n1.0 2 3 4 5\nEND\n", 5, 1);
    std::ostringstream echo;
    // Calls the reader directly, because the stream for the echo is passed as its last argument.
    ASSERT_TRUE(refine::Read_Irf_File(*r.st, 1, &echo));
    // SIGMA is not echoed, only the table's keyword line and its rows, numbered in 8 columns.
    // Blanks at the end of a line are dropped, but the one in front of 0.5 stays and gives row 1
    // an extra blank.
    EXPECT_EQ(echo.str(), "LIST_SIG_GAM_ALF_BET 2\n       1   0.5 1 2 3 4\n       2  1.0 2 3 4 5\n");
}

TEST(IrfLines, TheBlockReadsFromLinesInMemory) {
    Irf_Run r;
    // Without a file there is no call of irf to set these two codes, and the block reader needs
    // them to choose the time-of-flight keywords.
    r.st->Pat.Res(1) = 5;
    r.st->Pat.Uni(1) = 1;
    const std::vector<std::string> lines = {"title", "LIST_SHIFT 2", "0.5 1", "1.5 2", "END"};
    auto src = refine::Irf_Lines_Of(lines, "memory");
    // Title and block take their lines from the same source, so the title has to be read first;
    // otherwise the block would begin with the word "title".
    refine::Read_Irf_Title(*r.st, src);
    refine::Read_Irf_Block(*r.st, 1, src);
    EXPECT_EQ(r.st->Pat.Irf_Title.trimmed(), "title");
    EXPECT_NE(r.st->Pat.Irf_Shift_Table(1), 0);
    // The count includes the title and the END line, which shows that the block was read up to its
    // end and no further.
    EXPECT_EQ(src.line, 5);
}

} // namespace
