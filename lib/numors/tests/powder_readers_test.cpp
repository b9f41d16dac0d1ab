// Generator-made numors of every powder instrument and layout read back to the values the generator was
// given (tools/numors/make_numor.py), with and without the header-only switch, and the readers' failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "numor_test_data.hpp"
#include "numors/powder_readers.hpp"
#include "numors/rl3_numors.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Numors;
using Numor_Test::data;

namespace {

// Reads one scan twice into a fresh record, first in full and then with the header-only switch.
// The checks before the branch hold for both reads, while the counts, the per-frame values and the
// summed time belong to the full read alone. The record is filled by reference and failures go
// into the shared Err_Numors, so the error flag has to be checked before any field is trusted.
TEST(PowderReaders, RK1ScanReadsBackEveryValue) {
    for (bool header_only : {false, true}) {
        Numor_Powder_Type n;
        // The instrument name is given in lower case with blanks around it, so the reader has to
        // trim it and ignore case to find RK1.
        Read_Powder_Numor(data("001234"), " rk1  ", n, header_only);
        ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
        // Header_Only is state outside the record. It must be false again even after a call that
        // passed true, or the next read would inherit the switch.
        EXPECT_FALSE(Header_Only);
        EXPECT_EQ(n.Numor, 1234);
        EXPECT_EQ(n.Instrument.trimmed(), "RK1");
        EXPECT_EQ(n.Header.trimmed(), "userlocal1   20-DEC-26 02:48:00");
        EXPECT_EQ(n.Title.trimmed(), "RK1 test scan of the generator");
        EXPECT_EQ(n.Scan_Type.trimmed(), "2theta");
        EXPECT_EQ(n.Principal_Angle, 1);
        EXPECT_EQ(n.N_Angles, 2);
        EXPECT_EQ(n.N_Frames, 10);
        EXPECT_EQ(n.N_Cells, 25);
        EXPECT_FLOAT_EQ(n.Wavelength, 2.52f);
        EXPECT_FLOAT_EQ(n.Temp_Setpoint, 10.0f);
        EXPECT_FLOAT_EQ(n.Temp_Regulation, 11.5f);
        EXPECT_FLOAT_EQ(n.Temp_Sample, 12.25f);
        EXPECT_FLOAT_EQ(n.Voltmeter, 13.0f);
        EXPECT_FLOAT_EQ(n.Magnetic_Field, 0.5f);
        // A header-only read allocates no Counts, so the loop must continue here; the element
        // checks below would index an empty table.
        if (header_only) {
            EXPECT_FALSE(n.Counts.allocated());
            EXPECT_EQ(n.Time, 0.0f);
            continue;
        }
        // The row counts are asserted before any element is read, because a wrong shape would make
        // the 1-based indexing below meaningless. Rows are cells and columns are frames.
        ASSERT_EQ(n.Counts.rows, 25);
        ASSERT_EQ(n.Point_Params.rows, 4);
        for (int f = 1; f <= 10; ++f) {
            EXPECT_FLOAT_EQ(n.Point_Params(1, f), 2.5f);
            EXPECT_FLOAT_EQ(n.Point_Params(2, f), 1000.0f + f);
            // The raw integer is scaled by 0.001: frame 1 gives 12345 * 0.001 = 12.345 and frame
            // 10 gives 13245 * 0.001 = 13.245.
            EXPECT_FLOAT_EQ(n.Point_Params(3, f), (12345 + 100 * (f - 1)) * 0.001f);
            EXPECT_EQ(n.Point_Params(4, f), 0.0f);
            // Each cell has its own value within a frame, so swapped or shifted indices show up:
            // cell 2 of frame 1 holds 21, cell 1 of frame 2 holds 12.
            for (int c = 1; c <= 25; ++c) EXPECT_EQ(n.Counts(c, f), 10.0f * c + f);
        }
        // Time is the sum over the frames, 10 * 2.5 = 25.
        EXPECT_FLOAT_EQ(n.Time, 25.0f);
        // Monitor is the mean over the frames, not the sum: the values 1001 to 1010 average to
        // 1005.5.
        EXPECT_FLOAT_EQ(n.Monitor, 1005.5f);
    }
}

TEST(PowderReaders, RK2LayoutsRK3AndRK5ReadBack) {
    // One record serves all the reads below, so each read must replace what the previous one left,
    // including the shapes of its tables.
    Numor_Powder_Type n;
    Read_Powder_Numor(data("rk2_layout1"), "RK2", n);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(n.Numor, 102577);
    EXPECT_FLOAT_EQ(n.Scan_Step, 0.1f);
    EXPECT_FLOAT_EQ(n.Scan_Start, 4.5f);
    EXPECT_EQ(n.N_Cells, 40);
    EXPECT_EQ(n.Point_Params.rows, 6);
    EXPECT_FLOAT_EQ(n.Time, 60.0f);
    EXPECT_FLOAT_EQ(n.Monitor, 250000.0f);
    EXPECT_FLOAT_EQ(n.Point_Params(3, 1), 98765.0f);
    EXPECT_FLOAT_EQ(n.Point_Params(5, 1), 4.6f);
    EXPECT_EQ(n.Point_Params(6, 1), 0.0f);
    EXPECT_EQ(n.Int_Codes[6], 131);
    EXPECT_EQ(n.Counts(40, 1), 620.0f);
    // Both layouts must end in the same record, so a single set of expectations covers them.
    for (const char* layout : {"rk2_layout2", "rk2_layout3"}) {
        Read_Powder_Numor(data(layout), "RK2", n);
        ASSERT_FALSE(Err_Numors.Err_Flag) << layout << Err_Numors.message();
        EXPECT_FLOAT_EQ(n.Scan_Step, 0.2f);
        EXPECT_EQ(n.N_Cells, 40) << layout;
        EXPECT_FLOAT_EQ(n.Monitor, 250000.0f);
        EXPECT_FLOAT_EQ(n.Time, 60.0f);
        EXPECT_FLOAT_EQ(n.Scan_Start, 4.5f);
        EXPECT_EQ(n.Int_Codes[0], 555);
        EXPECT_EQ(n.Counts(1, 1), 503.0f);
        // The first layout left six rows here. These layouts bring no per-point values, so the
        // read has to release the old table and not leave stale numbers behind.
        EXPECT_FALSE(n.Point_Params.allocated());
    }

    Read_Powder_Numor(data("000077"), "RK3", n);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(n.N_Frames, 3);
    EXPECT_EQ(n.Scan_Type.trimmed(), "2theta");
    EXPECT_FLOAT_EQ(n.Scan_Step, 0.05f);
    EXPECT_FLOAT_EQ(n.Time, 6.0f);          // 1 + 2 + 3 s
    EXPECT_FLOAT_EQ(n.Monitor, 202.0f);     // mean of 201, 202, 203
    EXPECT_FLOAT_EQ(n.Point_Params(4, 2), 3.02f);
    EXPECT_EQ(n.Counts(16, 3), 316.0f);
    Read_Powder_Numor(data("000077"), "RK3", n, true);
    // With the header alone there is no averaging: the monitor is the 201 of the first frame,
    // where the full read gave the mean, 202.
    EXPECT_FLOAT_EQ(n.Monitor, 201.0f);

    Read_Powder_Numor(data("rk5_a"), "RK5", n);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(n.Instrument.trimmed(), "RK5");
    EXPECT_EQ(n.Title.trimmed(), "RK5 pair");
    EXPECT_EQ(n.Scan_Type.trimmed(), "2Theta");
    EXPECT_FLOAT_EQ(n.Monitor, 100000.0f);
    EXPECT_FLOAT_EQ(n.Time, 120.0f);
    EXPECT_FLOAT_EQ(n.Wavelength, 1.54f);
    EXPECT_FLOAT_EQ(n.Point_Params(3, 1), 10.0f);
    EXPECT_FLOAT_EQ(n.Point_Params(1, 2), 37.0f);
    EXPECT_FLOAT_EQ(n.Temp_Setpoint, 297.0f);
    // Here the second index of Counts is the detector, 1 to 9, with 64 cells each. The first, a
    // middle and the last cell are compared with the generator's formula for the angle 10.0.
    for (int b = 1; b <= 9; ++b)
        for (int c : {1, 33, 64}) EXPECT_EQ(n.Counts(c, b), Numor_Test::rk5_counts(10.0, b, c));
}

TEST(PowderReaders, RL3ReadsBackWithTitleAndSteps) {
    for (bool header_only : {false, true}) {
        Numor_Powder_Type n;
        Read_Powder_Numor(data("rl3_1"), "RL3", n, header_only);
        ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
        EXPECT_EQ(n.Numor, 125001);
        EXPECT_EQ(n.Title.trimmed(), " NaCaAlF-- powder");  // the texts keep their leading blanks
        EXPECT_FLOAT_EQ(n.Wavelength, 2.41f);
        EXPECT_FLOAT_EQ(n.Monitor, 200000.0f);
        EXPECT_FLOAT_EQ(n.Time, 60.0f);
        EXPECT_FLOAT_EQ(n.Temp_Sample, 302.5f);
        EXPECT_FLOAT_EQ(n.Scan_Start, 4.0f);
        // The cell count and the step come only with the full read and stay zero after a
        // header-only one, while title, monitor, time and start angle are filled either way.
        EXPECT_EQ(n.N_Cells, header_only ? 0 : 1600);
        EXPECT_FLOAT_EQ(n.Scan_Step, header_only ? 0.0f : 0.1f);
        if (!header_only)
            for (int c : {1, 800, 1600}) EXPECT_EQ(n.Counts(c, 1), Numor_Test::rl3_counts(125001, c));
    }
}

TEST(PowderReaders, EntryRefusals) {
    struct Case {
        std::string file, instrument, text;
    };
    // Messages are compared whole, so the leading blank that some of them carry counts. The cases
    // also pin the matching: RK12 and RK1X must not pass as RK1, and ".Z" is refused anywhere in
    // the file name, as in "12.Z34".
    const std::vector<Case> cases = {
        {data("001234"), "RK12", " Not Implemented for the Powder Instrument name: RK12"},
        {data("001234"), "RK1X", " Not Implemented for the Powder Instrument name: RK1X"},
        {"/some/where/123456.Z", "RK1", " Numor file is compressed. Please uncompress the numor before to use this routine"},
        {"12.Z34", "RK1", " Numor file is compressed. Please uncompress the numor before to use this routine"},
        {"", "RK1", " Numor file name or instrument name is blank"},
        {data("001234"), "   ", " Numor file name or instrument name is blank"},
        {data("rk5_a"), "RK2", "This numor does not correspond with RK2 Format"},
        {data("rk2_layout1"), "RK1", "This numor does not correspond with RK1 Format"},
        {data("001234"), "RK5", "This numor does not correspond with RK5 Format"},
        {data("rk5_a"), "RK3", "This numor does not correspond to RK3 Format"},
        {"/nonexistent/000001", "RK1", " Problems trying to read the Numor for RK1 Instrument in file /nonexistent/000001"},
        {"/nonexistent/000001", "RL3", " Problems trying to read the numor for RL3 Instrument in file /nonexistent/000001"},
    };
    for (const Case& c : cases) {
        Numor_Powder_Type n;
        n.Numor = 99;
        Read_Powder_Numor(c.file, c.instrument, n);
        EXPECT_TRUE(Err_Numors.Err_Flag) << c.file;
        EXPECT_EQ(Err_Numors.message(), c.text);
    }
    Numor_Powder_Type n;
    Read_Powder_Numor("a/123456.z", "RK1", n);
    // The compression test is case-sensitive, so a lower-case ".z" gets past it. The read may
    // still fail for another reason, which is why only this one message is excluded.
    EXPECT_NE(Err_Numors.message(), " Numor file is compressed. Please uncompress the numor before to use this routine");
}

// Damaged copies of the generator's files: each is refused with the block's or reader's message, the
// line and the file, and no broken numor is reported as read.
TEST(PowderReaders, DamagedNumorsAreRefusedWithFileAndLine) {
    Test_Support::Scratch_Dir dir("numors_damaged");
    int serial = 0;
    // Applies an edit to the lines of a good numor and writes the result as a new file. The serial
    // number keeps several copies of one source apart, since all of them are written before the
    // first is read.
    auto damaged = [&](const std::string& src, auto edit) {
        Numor_Lines l = Numor_Lines_From_Text(Numor_Test::read_text(data(src)));
        edit(l);
        std::string path = dir.file(src + "_bad" + std::to_string(++serial));
        std::ofstream out(path);
        for (auto& x : l) out << x << "\n";
        return path;
    };
    struct Case {
        std::string path, instrument, starts;
    };
    std::vector<Case> cases;
    // RK1 frames one integer short (289 of 290): drop the last value of the last data line
    cases.push_back({damaged("001234", [](Numor_Lines& l) {
                         // A block is a marker line, a line starting with its value count in eight
                         // columns, then the data. The 290 is 10 frames * (4 parameters + 25
                         // cells). Blocks with another count, such as the header's, stay as they
                         // are, so the failure comes from the counts.
                         for (std::size_t i = 0; i < l.size(); ++i)
                             if (l[i].rfind("IIIIIIIIII", 0) == 0) {
                                 if (l[i + 1].find("     290") == 0) l[i + 1].replace(0, 8, "     289");
                             }
                     }),
                     "RK1", "Counts problems in Numor format for RK1 Instrument"});
    // a count value that is not a number
    cases.push_back({damaged("001234", [](Numor_Lines& l) { l.back() = ""; l[l.size() - 3].replace(0, 8, "   12x45"); }),
                     "RK1", " A value of this block is not a number (line "});
    // truncated in the middle of the counts
    cases.push_back({damaged("rk5_a", [](Numor_Lines& l) { l.resize(l.size() - 5); }), "RK5",
                     " The block holds "});
    // a header asking for a huge scan
    cases.push_back({damaged("000077", [](Numor_Lines& l) {
                         for (std::size_t i = 0; i + 1 < l.size(); ++i)
                             if (l[i].rfind("IIIIIIIIII", 0) == 0) {
                                 // Overwrites the fourth eight-column field of the line. The
                                 // replacement must be exactly eight characters wide, or the
                                 // fields after it would shift.
                                 l[i + 4].replace(24, 8, "99999999");
                                 break;
                             }
                     }),
                     "RK3", "This numor does not correspond to RK3 Format: the header declares"});
    // an RL3 F block cut short
    cases.push_back({damaged("rl3_1", [](Numor_Lines& l) {
                         for (std::size_t i = 0; i < l.size(); ++i)
                             if (l[i].rfind("FFFFFFFFFF", 0) == 0) {
                                 // Removes one line from inside the first F block and leaves its
                                 // declared count, so the block holds fewer values than it
                                 // promises. The loop must stop after the erase, as only one block
                                 // is to be damaged.
                                 l.erase(l.begin() + static_cast<long>(i) + 4);
                                 break;
                             }
                     }),
                     "RL3", " The block holds "});
    // RK5 detector 4 with 63 counts
    cases.push_back({damaged("rk5_a", [](Numor_Lines& l) {
                         int seen = 0;
                         for (std::size_t i = 0; i + 1 < l.size(); ++i)
                             if (l[i].rfind("IIIIIIIIII", 0) == 0 && ++seen == 4) l[i + 1].replace(0, 8, "      63");
                     }),
                     "RK5", "Problem reading Counts for Detector 4 for RK5 Instrument"});
    // RK1 header asking for 10^9 frames: refused before the arrays are allocated
    cases.push_back({damaged("001234", [](Numor_Lines& l) {
                         for (std::size_t i = 0; i + 1 < l.size(); ++i)
                             if (l[i].rfind("IIIIIIIIII", 0) == 0) {
                                 l[i + 2].replace(48, 8, "99999999");
                                 break;
                             }
                     }),
                     "RK1", "Counts problems in Numor format for RK1 Instrument"});
    for (const Case& c : cases) {
        Numor_Powder_Type n;
        Read_Powder_Numor(c.path, c.instrument, n);
        ASSERT_TRUE(Err_Numors.Err_Flag) << c.path;
        const std::string msg = Err_Numors.message();
        // Only the start of the message is compared, since the rest can hold a line number and the
        // scratch path, which differ between cases and runs.
        EXPECT_EQ(msg.rfind(c.starts, 0), 0u) << msg;
        // Messages about a block's contents must also name the file. This picks out three of the
        // seven cases: the bad number, the truncated counts and the shortened F block.
        if (c.starts.find("(line") != std::string::npos || c.starts.find("holds") != std::string::npos)
            EXPECT_NE(msg.find(" in file "), std::string::npos) << msg;
    }
}

TEST(PowderReaders, InitAndAllocationSizes) {
    Numor_Powder_Type n;
    // A negative size means that its table is not allocated. With no frames there are no Counts,
    // although 10 cells are asked for; the next call adds 2 frames and gets 10 rows, still without
    // Point_Params.
    Init_Powder_Numor(n, -1, 10, -1);
    EXPECT_FALSE(n.Counts.allocated());
    Init_Powder_Numor(n, -1, 10, 2);
    EXPECT_EQ(n.Counts.rows, 10);
    EXPECT_FALSE(n.Point_Params.allocated());
    std::vector<Numor_Powder_Type> list;
    Alloc_Powder_Numors(5, 25, 2, 10, list);
    // Index 4 is the last of the five records, so this shows that the allocation reaches the end
    // of the list.
    EXPECT_TRUE(list[4].Counts.allocated());
    // Reusing the list replaces its size instead of appending: five records become three, and zero
    // sizes leave their Counts unallocated.
    Alloc_Powder_Numors(3, 0, 0, 0, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(list[0].Counts.allocated());
    // A size of 100 alone is not enough; with the two sizes after it at zero no counts are
    // allocated.
    Alloc_Powder_Numors(2, 100, 0, 0, list);
    EXPECT_FALSE(list[1].Counts.allocated());
    std::vector<Numor_SXTAL_Type> sx;
    Alloc_SXTAL_Numors(1, 0, 0, 0, sx);
    EXPECT_TRUE(sx[0].Filename.empty());
}

} // namespace
