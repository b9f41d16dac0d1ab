// The current instrument and orientation: a file using every keyword, the built-in instruments, the
// keyword form read back, the update of a file beside a byte-copy backup, the reading's failures (which
// change nothing), the singular-matrix test, and frame images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "numor_test_data.hpp"
#include "numors/frame_images.hpp"
#include "numors/instrument_definition.hpp"
#include "numors/instrument_files.hpp"
#include "numors/numor_blocks.hpp"
#include "numors/orientation.hpp"
#include "scratch_dir.hpp"

#include <sys/stat.h>

using namespace TSML_Numors;
using Numor_Test::data;
using Numor_Test::read_text;

namespace {

// Serves both as the expected orientation of the built-in four-circle and as an ordinary regular
// matrix to pass in. The outer braces hold rows, so Default_UB[1] is the second row.
const Mat3 Default_UB{{{-0.0989455f, 0.0045075f, -0.1588914f},
                       {0.0671905f, -0.1487497f, -0.0460609f},
                       {-0.1005396f, -0.0642365f, 0.0607861f}}};

// The instrument, the orientation and the error are global state shared by the tests. Constructing
// one of these first makes a test independent of what ran before it; nothing is put back when it
// goes out of scope.
struct Fresh {
    Fresh() {
        Reset_Instrument_State();
        Reset_Orientation_State();
        Reset_Numor_Error();
    }
};

// The local static is created on first use and then shared, so a file written twice under the same
// name replaces the earlier one.
Test_Support::Scratch_Dir& dir() {
    static Test_Support::Scratch_Dir d("instrument");
    return d;
}
std::string write_file(const std::string& name, const std::string& text) {
    std::string p = dir().file(name);
    // Binary mode writes the line ends exactly as given, which the byte comparisons of the update
    // test need. The temporary stream closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

TEST(Instrument, FileUsingEveryKeyword) {
    Fresh f;
    Read_Current_Instrm(data("instrument_all.ins"));
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    const auto& r = Current_Instrm;
    EXPECT_TRUE(Current_Instrm_Set);
    EXPECT_EQ(r.Info.trimmed(), "Test four-circle with a flat detector");
    EXPECT_EQ(r.Name.trimmed(), "RL2-Test");
    EXPECT_EQ(r.Geom_Code, 2);
    EXPECT_EQ(r.Geom.trimmed(), "Eulerian cradle"); // the text after the code, whole
    EXPECT_EQ(r.Det_Type.trimmed(), "Flat_rect ipsd 2");
    EXPECT_EQ(r.Ipsd, 2);
    EXPECT_FLOAT_EQ(r.Dist_Det, 488.5f);
    EXPECT_FLOAT_EQ(r.Wave_Min, 1.54f); // WAVE after WAVE_LIMITS: the later line wins
    EXPECT_FLOAT_EQ(r.Horiz_Size, 64.0f);
    EXPECT_EQ(r.Horiz_Pixels, 4);
    EXPECT_EQ(r.Vert_Pixels, 2);
    EXPECT_FLOAT_EQ(r.Cathode_Gap, 1.5f);
    EXPECT_EQ(r.Num_Ang, 4);
    // Motor arrays count from 0, so [2] is the third motor, and in the limits [1] is the second of
    // its pair. Alphas below counts from 1.
    EXPECT_EQ(r.Ang_Names[2].trimmed(), "Chi");
    EXPECT_FLOAT_EQ(r.Ang_Limits[2][1], 202.0f);
    EXPECT_FLOAT_EQ(r.Ang_Offsets[2], -0.25f); // a motor line continued on the next line
    EXPECT_FLOAT_EQ(r.Disp_Limits[1][0], -5.0f);
    EXPECT_FLOAT_EQ(r.Disp_Offsets[1], 0.2f);
    // Exact comparison works here because 0.5, -0.25 and 1.0 are all exact in binary.
    EXPECT_EQ(r.Det_Offsets, (std::array<float, 3>{0.5f, -0.25f, 1.0f}));
    // DET_ALPHAS of a 4 x 2 detector: the values in order fill the table with its second index fastest
    ASSERT_EQ(r.Alphas.rows, 4);
    ASSERT_EQ(r.Alphas.cols, 2);
    EXPECT_FLOAT_EQ(r.Alphas(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(r.Alphas(1, 2), 1.1f);
    EXPECT_FLOAT_EQ(r.Alphas(2, 1), 1.2f);
    EXPECT_FLOAT_EQ(r.Alphas(4, 2), 1.7f);
    // the orientation: setting (x and y swapped) times the file's UB, at the WAVE value
    EXPECT_TRUE(Current_UB_Set);
    EXPECT_FLOAT_EQ(Current_Wave, 1.54f);
    for (int j = 0; j < 3; ++j) {
        // Multiplying from the left by a setting that swaps x and y exchanges the first two rows
        // of UB and leaves the third. Multiplying from the right would exchange columns.
        EXPECT_FLOAT_EQ(Current_UB[0][j], Default_UB[1][j]);
        EXPECT_FLOAT_EQ(Current_UB[1][j], Default_UB[0][j]);
        EXPECT_FLOAT_EQ(Current_UB[2][j], Default_UB[2][j]);
    }
}

TEST(Instrument, FailedReadingChangesNothing) {
    Fresh f;
    // A known instrument and orientation must be in place first; from a reset state, a reading
    // that wrongly cleared them could go unnoticed.
    Set_Default_Diffractometer();
    // These are copies, not references, so they keep the values from before the failing readings.
    const Instrm_Def_Type before = Current_Instrm;
    const Mat3 ub = Current_UB;
    // The tail is the part of the message that follows the file name.
    struct Case {
        std::string text, tail;
    };
    // Each text fails in a different keyword. Some values are short by one, such as 8 of 9 setting
    // components or 2 of 3 UB rows. The detector size is refused both for one side of 20000 and
    // for 16384 x 16384, where each side is smaller but the product is 268435456 pixels. Motor
    // counts are refused just above their limits of 15 and 10.
    const std::vector<Case> cases = {
        {"NAME other\nDIST_DET abc\n", ", reading the distance sample-detector"},
        {"WAVE\n", ", reading the wavelength"},
        {"DIM_XY 1 1 20000 2\n", ", reading the dimensions of the detector"},
        {"DIM_XY 1 1 16384 16384\n", ", reading the dimensions of the detector"},
        {"UBMAT\n1 0 0\n0 1 0\n", ", reading the UB-matrix"},
        {"SETTING 1 0 0 0 1 0 0 0\n", ", reading the setting vectors"},
        {"DET_TYPE Flat_rect ipsd\n", ", reading the type of detector (ipsd)"},
        {"ANG_LIMITS\n a 1 2 3\nNUM_ANG 1\n", ", Number of angular motors missing!"},
        {"NUM_ANG 16\n", ", Number of angular motors above 15!"},
        {"NUM_DISP 11\n", ", Number of displacement motors above 10!"},
        // a count that does not read or is negative would leave the limit lines unread
        {"NUM_ANG two\nANG_LIMITS\n a 1 2 3\n b 1 2 3\n", ", reading the number of angular motors"},
        {"NUM_ANG -2\nANG_LIMITS\n a 1 2 3\n b 1 2 3\n", ", reading the number of angular motors"},
        {"NUM_DISP\nDISP_LIMITS\n x 1 2 3\n", ", reading the number of displacement motors"},
        {"NUM_DISP 1\nDISP_LIMITS\n x 1 two 3\n", ", reading the displacement limits"},
        {"GEOM Eulerian\n", ", reading the geometry code"},
        {"DET_OFF 1 2\n", ", reading the detector offsets"},
        {"DIM_XY 1 1 2 2\nDET_ALPHAS\n1 1\n1\n", ", reading the efficiency of 2D-detector"},
    };
    for (const Case& c : cases) {
        // The added NAME line reads without error before the bad one, so a reader that wrote
        // straight into the current instrument would leave "changed" behind.
        std::string p = write_file("bad.ins", "NAME changed\n" + c.text);
        // Clears the message of the previous case, so the one compared below comes from this
        // reading.
        Reset_Numor_Error();
        Read_Current_Instrm(p);
        EXPECT_EQ(Err_Numors.message(), "Error in file: " + p + c.tail) << c.text;
        EXPECT_EQ(Current_Instrm.Name.trimmed(), "4C-Diff");
        // The whole table is compared, which also shows a reallocation or refill made before the
        // failure.
        EXPECT_EQ(Current_Instrm.Alphas.v, before.Alphas.v);
        EXPECT_EQ(Current_UB, ub);
    }
    Reset_Numor_Error();
    Read_Current_Instrm(dir().file("none.ins"));
    EXPECT_EQ(Err_Numors.message(), "Error opening the file: " + dir().file("none.ins"));
}

TEST(NumorFiles, WhatIsNoRegularFileIsNamedNotRead) {
    // A named pipe would keep the open waiting for a writer and /dev/zero would never end.
    std::filesystem::create_directory(dir().file("dir.ins"));
    // Must succeed before the loop: without the pipe, the reading would report a missing file
    // instead of the kind.
    ASSERT_EQ(mkfifo(dir().file("pipe.ins").c_str(), 0600), 0);
    // The link itself is no device; the expected "a device" shows that the kind is taken from the
    // target of the link.
    std::filesystem::create_symlink("/dev/zero", dir().file("zero.ins"));
    for (const auto& [name, what] : {std::pair{"dir.ins", "a folder"}, std::pair{"pipe.ins", "a named pipe"},
                                     std::pair{"zero.ins", "a device"}}) {
        const std::string f = dir().file(name), kind = "The file " + f + " is " + what + ", not a regular file";
        Reset_Numor_Error();
        Read_Current_Instrm(f);
        EXPECT_EQ(Err_Numors.message(), kind);
        Numor_Lines lines;
        // For this loader only the false result is checked. The two calls around it are also held
        // to their message.
        EXPECT_FALSE(Load_Numor_Lines(f, lines)) << name;
        int header = 0, frame = 0;
        Reset_Numor_Error();
        Count_Numor_Lines(f, header, frame);
        // The line counter reports the same sentence with a blank in front, while the instrument
        // reader gives it without one.
        EXPECT_EQ(Err_Numors.message(), " " + kind);
    }
}

TEST(Instrument, EmptyFileAndBuiltIns) {
    Fresh f;
    // Only a comment and an empty line: this is a successful reading that leaves the reset values
    // in place, including a table of 32 rows, and sets no orientation.
    Read_Current_Instrm(write_file("empty.ins", "! only a comment\n\n"));
    EXPECT_FALSE(Err_Numors.Err_Flag);
    EXPECT_TRUE(Current_Instrm_Set);
    EXPECT_FLOAT_EQ(Current_Instrm.Wave_Max, 0.5f);
    EXPECT_EQ(Current_Instrm.Alphas.rows, 32);
    EXPECT_FALSE(Current_UB_Set);

    Set_Default_Diffractometer(true, std::array<float, 2>{0.8f, 3.2f});
    EXPECT_EQ(Current_Instrm.Name.trimmed(), "LaueDiff");
    EXPECT_TRUE(Is_Laue(Current_Instrm));
    EXPECT_FLOAT_EQ(Current_Instrm.Wave_Max, 3.2f);
    EXPECT_EQ(Current_Instrm.Alphas.rows, 2560);
    // The wavelength agrees with the middle of the band, (0.8 + 3.2) / 2 = 2.0; half the band
    // width would be 1.2.
    EXPECT_FLOAT_EQ(Current_Wave, 2.0f);
    // Called on top of the Laue instrument, so the geometry, the wavelength and the matrix all
    // have to be replaced.
    Set_Default_Diffractometer();
    EXPECT_EQ(Current_Instrm.Geom.str(), "4C-Diff High-Ch");
    EXPECT_FLOAT_EQ(Current_Wave, 0.71f);
    EXPECT_EQ(Current_UB, Default_UB);
}

TEST(Orientation, SingularTestAndSetting) {
    Fresh f;
    // Sets a matrix without a setting first, so that the swapped rows seen below can only come
    // from the second call.
    Set_Current_UB(1.0f, Default_UB);
    const Mat3 swap{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    Set_Current_UB(0.0f, Default_UB, swap); // a zero wavelength is accepted
    EXPECT_FALSE(Err_Numors.Err_Flag);
    // The product with a permutation only multiplies by 1 and adds zeros, so the exchanged row can
    // be compared exactly.
    EXPECT_EQ(Current_UB[0], Default_UB[1]);
    EXPECT_EQ(Current_Setting, swap);
    // a cell of 2e5 A^3 (det 5e-6) is no reason to refuse the matrix
    const Mat3 big{{{0.017f, 0, 0}, {0, 0.017f, 0}, {0, 0, 0.0173f}}};
    Set_Current_UB(1.5f, big);
    EXPECT_FALSE(Err_Numors.Err_Flag);
    EXPECT_EQ(Current_UB, big);
    // nearly coplanar columns are: the previous orientation and its setting stay
    const Mat3 flat{{{0.1f, 0.0f, 0.1f}, {0.0f, 0.1f, 0.1f}, {0.0f, 0.0f, 1e-7f}}};
    Set_Current_UB(2.0f, flat, swap);
    EXPECT_EQ(Err_Numors.message(), "Singular UB or Setting Matrix");
    EXPECT_EQ(Current_UB, big);
    EXPECT_FLOAT_EQ(Current_Wave, 1.5f);
    // The call that stored big gave no setting and so put the identity in place of the earlier
    // swap. The refused call brought swap along, and it must not be stored.
    EXPECT_EQ(Current_Setting, TSML_Math3D::Identity3);
}

TEST(InstrumentFiles, KeywordFormReadsBack) {
    for (int source : {0, 1, 2}) { // the file using every keyword, the four-circle (32 x 32 pixels), Laue
        const bool laue = source == 2;
        Fresh f;
        // The two sources without a file differ only in the flag: false builds the four-circle and
        // true the Laue instrument.
        if (source == 0) Read_Current_Instrm(data("instrument_all.ins"));
        else Set_Default_Diffractometer(laue);
        // One value that differs from its neighbours shows whether the table comes back in the
        // right order. Cell (3,2) exists even in the 4 x 2 table of the first source.
        Current_Instrm.Alphas(3, 2) = 0.875f;
        // Copied after the change above, so the marked value is part of what must come back.
        const Instrm_Def_Type before = Current_Instrm;
        const Mat3 ub = Current_UB;
        const float wave = Current_Wave;
        std::ostringstream out;
        // The flag selects the keyword form, which the reader understands; without it the report
        // form is written, as in ReportFormLines.
        Write_Current_Instrm(out, true);
        const std::string path = write_file("keyword.ins", out.str());
        // Both states are cleared before the file is read back, so a value missing from the
        // written text cannot pass by being left over in memory.
        Reset_Instrument_State();
        Reset_Orientation_State();
        Read_Current_Instrm(path);
        ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
        const auto& r = Current_Instrm;
        EXPECT_EQ(r.Info, before.Info);
        EXPECT_EQ(r.Geom, before.Geom);
        EXPECT_EQ(r.Geom_Code, before.Geom_Code);
        EXPECT_EQ(r.Det_Type, before.Det_Type);
        EXPECT_EQ(r.Ipsd, before.Ipsd);
        EXPECT_EQ(r.Setting, before.Setting);
        if (source != 1) { // the built-in four-circle leaves its limits at 0; WAVE gives both the wavelength
            EXPECT_FLOAT_EQ(r.Wave_Min, before.Wave_Min);
            EXPECT_FLOAT_EQ(r.Wave_Max, before.Wave_Max);
        }
        EXPECT_EQ(r.Ang_Names, before.Ang_Names);
        EXPECT_EQ(r.Ang_Limits, before.Ang_Limits);
        EXPECT_EQ(r.Disp_Offsets, before.Disp_Offsets);
        EXPECT_EQ(r.Det_Offsets, before.Det_Offsets);
        if (!laue) { // a Laue detector's table is neither written nor re-created
            EXPECT_EQ(r.Alphas.v, before.Alphas.v);
            EXPECT_EQ(Current_UB, ub);
            EXPECT_FLOAT_EQ(Current_Wave, wave);
        } else {
            // The output has no UBMAT block for a Laue instrument, so reading it back sets no
            // orientation.
            EXPECT_FALSE(Current_UB_Set);
            EXPECT_EQ(out.str().find("UBMAT"), std::string::npos);
        }
    }
}

TEST(InstrumentFiles, UpdateChangesOnlyWaveAndUbRows) {
    Fresh f;
    // The text carries what a rewrite could easily damage: a CRLF line end, a comment after the
    // wavelength, double blanks, words after UBMAT and a line of 130 characters.
    const std::string text = "! header line kept\r\nWAVE 1.5400 ! neutrons\nNAME  x\nUBMAT  (rows)\n1 0 0\n0 1 0\n0 0 1\n" +
                             std::string(130, 'x') + "\nDIST_DET 500\n";
    const std::string p = write_file("update.ins", text);
    // No instrument is current yet, so the call is refused and the file has to stay byte for byte
    // the same.
    Update_Current_Instrm(p, Default_UB, 0.8f);
    EXPECT_EQ(Err_Numors.message(), " Current Instrument not set! (call subroutine: Read_Current_Instrm)");
    EXPECT_EQ(read_text(p), text);
    Read_Current_Instrm(p);
    // The message from the refused call is cleared, so that the assertion below judges the second
    // update.
    Reset_Numor_Error();
    Update_Current_Instrm(p, Default_UB, 0.8f);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    // The backup holds the bytes from before the change, the CRLF line end included.
    EXPECT_EQ(read_text(p + ".bak"), text);
    // The WAVE line is replaced as a whole, so its comment goes too. Below UBMAT only the three
    // rows change; the keyword line keeps its extra text and the other lines keep their bytes.
    EXPECT_EQ(read_text(p), "! header line kept\r\nWAVE    0.80000\nNAME  x\nUBMAT  (rows)\n"
                            "  -0.0989455   0.0045075  -0.1588914\n   0.0671905  -0.1487497  -0.0460609\n"
                            "  -0.1005396  -0.0642365   0.0607861\n" +
                                std::string(130, 'x') + "\nDIST_DET 500\n");
    // The update also makes the new wavelength and matrix the current ones, not only those in the
    // file.
    EXPECT_FLOAT_EQ(Current_Wave, 0.8f);
    EXPECT_EQ(Current_UB, Default_UB);
    // files the update cannot serve are refused before anything is written
    for (auto [body, tail] : {std::pair{"NAME a\nUBMAT\n1 0 0\n0 1 0\n0 0 1\n", ", no WAVE line"},
                              std::pair{"WAVE 1\nUBMAT\n1 0 0\n0 1 0\n", ", no UB-matrix block"}}) {
        const std::string q = write_file("refused.ins", body);
        Reset_Numor_Error();
        Update_Current_Instrm(q, Default_UB, 0.8f);
        EXPECT_EQ(Err_Numors.message(), "Error updating the file: " + q + tail);
        EXPECT_EQ(read_text(q), body);
        // The test for the WAVE line and the UB block comes before the backup, so a refused file
        // leaves none beside it.
        EXPECT_FALSE(std::filesystem::exists(q + ".bak"));
    }
}

TEST(FrameImages, FourModesAndEfficiencies) {
    Fresh f;
    // The detector has 2 x 2 pixels, matching the four cells allocated below. Its efficiencies are
    // all different, so a mix-up of indices shows.
    Read_Current_Instrm(write_file("det.ins", "DIM_XY 2 2 2 2\nDET_ALPHAS\n1 2\n3 4\n"));
    Numor_SXTAL_Type n;
    n.Counts.allocate(4, 1);
    n.Counts.v = {1, 2, 3, 4};
    Table2<float> img;
    // Filled with -1, which is no count used here, so a cell that was not written stands out.
    img.allocate(2, 2, -1.0f);
    struct Case {
        int mode;
        std::vector<float> expect; // (1,1), (2,1), (1,2), (2,2)
    };
    // With the counts laid out as (1,1)=1, (2,1)=2, (1,2)=3, (2,2)=4, mode 3 is a quarter turn:
    // (1,1) receives the count from (1,2) and (2,1) the one from (1,1). Mode 4 is a half turn,
    // which reverses the list. Here mode 2 gives the same image as mode 1, and mode 5 the same as
    // mode 4.
    for (const Case& c : {Case{1, {1, 2, 3, 4}}, Case{2, {1, 2, 3, 4}}, Case{3, {3, 1, 4, 2}}, Case{4, {4, 3, 2, 1}},
                          Case{5, {4, 3, 2, 1}}}) {
        ASSERT_TRUE(Copy_Frame_Image(1, c.mode, n, img));
        EXPECT_EQ(img.v, c.expect) << "mode " << c.mode;
    }
    ASSERT_TRUE(Copy_Frame_Image(1, 1, n, img, true));
    // Counts are multiplied by the efficiency of the same cell. In storage order, first index
    // fastest, the efficiencies are 1, 3, 2, 4, which gives 1x1, 2x3, 3x2 and 4x4.
    EXPECT_EQ(img.v, (std::vector<float>{1, 6, 6, 16})); // Alphas (1,1)=1, (1,2)=2, (2,1)=3, (2,2)=4
    // an image, frame or count table of the wrong shape is left alone
    Table2<float> wrong;
    // The value 7 appears in no count, so the comparison at the end shows that not one cell was
    // written.
    wrong.allocate(3, 2, 7.0f);
    EXPECT_FALSE(Copy_Frame_Image(1, 1, n, wrong));
    // The counts hold a single frame, so frame 2 is refused although the image has the right
    // shape.
    EXPECT_FALSE(Copy_Frame_Image(2, 1, n, img));
    EXPECT_EQ(wrong.v, std::vector<float>(6, 7.0f));
}

} // namespace

namespace {

// Lines of the report form of the built-in four-circle instrument, written by hand from the layout table.
TEST(InstrumentFiles, ReportFormLines) {
    Fresh f;
    Set_Default_Diffractometer();
    std::ostringstream out;
    Write_Current_Instrm(out);
    std::vector<std::string> l;
    std::istringstream in(out.str());
    // getline removes only the line end, so trailing blanks count in the comparisons below. The
    // indices into l start at 0: l[5] is the sixth line.
    for (std::string s; std::getline(in, s);) l.push_back(s);
    const std::vector<std::string> expect_at = {
        " ---------------------------------------------------------------------------",
        " ---   INFORMATION ABOUT THE CURRENT INSTRUMENT AND ORIENTATION MATRIX   ---",
    };
    EXPECT_EQ(l[0], expect_at[0]);
    EXPECT_EQ(l[1], expect_at[1]);
    EXPECT_EQ(l[5], "        NAME: 4C-Diff     ");
    EXPECT_EQ(l[11], "  DIST_SDETR:  488.000 mm  ");
    EXPECT_EQ(l[16], "  HORIZ_PXEL:    32");
    EXPECT_EQ(l[18], "  NUMBER_ANG:     4");
    EXPECT_EQ(l[20], "         2Theta          2.000  130.000    0.000");
    EXPECT_EQ(l[24], "  DET_OFFSET:     0.00    0.00    0.00");
    EXPECT_EQ(l[25], "   e1_COMPNT:    1.000   0.000   0.000");
    EXPECT_EQ(l[29], "       ORIENTATION MATRIX  UB                       INVERSE OF UB-MATRIX");
    EXPECT_EQ(l[32].substr(0, 35), "    -0.098945   0.004508  -0.158891"); // -0.0989455f lies below the half
    // Taken from the end, so this also requires that nothing follows the wavelength line.
    EXPECT_EQ(l.back(), "  WAVELENGTH:  0.7100 angstroms");
}

} // namespace

namespace {

TEST(Instrument, KeywordEdgeCases) {
    struct Case {
        std::string text;
        float wave;        // orientation wavelength, or -1 when no orientation is set
        int alpha_rows;    // rows of Alphas after the reading
        int ipsd;
        std::string error; // "" when the reading has no message
    };
    // A regular diagonal matrix, put after other keywords or used alone, for cases that only ask
    // which wavelength goes with it.
    const std::string ub = "UBMAT\n0.1 0 0\n0 0.1 0\n0 0 0.1\n";
    // The limits 0.8 and 4.8 give (4.8 - 0.8) / 2 = 2.0. The "alphas" entry is only a marker: its
    // text, row count and wavelength are not used, since the loop builds another file for it. The
    // singular matrix has its second row twice the first; there the instrument is still accepted
    // and only the orientation is refused. An ipsd of 3 in the file is expected to come back as 2.
    const std::vector<Case> cases = {
        {"WAVE_LIMITS 0.8 4.8\n" + ub, 2.0f, 32, 0, ""}, // half the band width, as the format defines it
        {"DET_ALPHAS\n" + std::string(32, ' ') + "\n", -1.0f, 0, 0, "alphas"},
        {"det_type Flat_rect ipsd 1\n  ! indented comment\n", -1.0f, 32, 1, ""},
        {"DET_TYPE Flat_rect IPSD 3\n", -1.0f, 32, 2, ""},
        {"WAVE 1.1\nUBMAT\n0.1 0 0\n0.2 0 0\n0 0 0.1\n", -1.0f, 32, 0, "Singular UB or Setting Matrix"},
        {ub, 0.5f, 32, 0, ""}, // no WAVE line: the lower limit after the reset
    };
    for (const Case& c : cases) {
        // Constructed anew in each pass, so an orientation set by one case cannot satisfy or spoil
        // the check of the next.
        Fresh f;
        std::string alphas;
        if (c.error == "alphas") { // 32 lines of 32 values without a DIM_XY line
            alphas = "DET_ALPHAS\n";
            for (int j = 0; j < 32; ++j) {
                // Each value is its own place in the file, counted from 0: line j, place k holds
                // 32 j + k.
                for (int k = 0; k < 32; ++k) alphas += (k ? " " : "") + std::to_string(j * 32 + k);
                alphas += "\n";
            }
        }
        Read_Current_Instrm(write_file("edge.ins", alphas.empty() ? c.text : alphas));
        if (c.error == "alphas") {
            ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
            // Element (2,1) is the first value of the second line, 1 x 32 + 0 = 32. With the
            // indices exchanged it would be 1.
            EXPECT_FLOAT_EQ(Current_Instrm.Alphas(2, 1), 32.0f);
            continue;
        }
        EXPECT_EQ(Err_Numors.message(), c.error) << c.text;
        // Holds for the singular matrix as well: the message concerns the orientation, while the
        // instrument has been stored.
        EXPECT_TRUE(Current_Instrm_Set);
        EXPECT_EQ(Current_Instrm.Alphas.rows, c.alpha_rows);
        // A 0 in the table means that the case makes no statement about Ipsd, not that 0 is
        // expected.
        if (c.ipsd) EXPECT_EQ(Current_Instrm.Ipsd, c.ipsd) << c.text;
        if (c.wave < 0) EXPECT_FALSE(Current_UB_Set) << c.text;
        else EXPECT_FLOAT_EQ(Current_Wave, c.wave) << c.text;
    }
}

} // namespace
