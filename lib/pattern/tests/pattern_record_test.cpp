// The record's defaults, allocation, trimming for a use and the shared checks of declared counts.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "pattern/facility_formats.hpp"
#include "pattern/free_format_files.hpp"
#include "pattern/instrument_files.hpp"
#include "pattern/pattern_record.hpp"
#include "pattern/pattern_sets.hpp"
#include "pattern/uxd_files.hpp"
#include "pattern/xysigma_files.hpp"

using namespace TSML_Diffraction_Patterns;

TEST(PatternRecord, FreshRecordHasOnlyTheVarianceFlagSet) {
    Diffraction_Pattern p;
    EXPECT_TRUE(p.sigma_is_variance);
    EXPECT_FALSE(p.constant_step || p.y_in_use || p.ycalc_in_use || p.bgr_in_use || p.sigma_in_use ||
                 p.x_allocated || p.y_allocated || p.ycalc_allocated || p.bgr_allocated || p.sigma_allocated ||
                 p.status_allocated);
    EXPECT_TRUE(p.title.blank());
    // The title has a fixed length of 180 characters and starts as blanks, so an unset title is
    // found with blank(), not by its size.
    EXPECT_EQ(p.title.size(), 180u);
    EXPECT_EQ(p.npts, 0);
    EXPECT_TRUE(p.x.empty());
}

TEST(PatternRecord, AllocationFillsAndRefusesZero) {
    // Err_Pattern is shared by the whole module and keeps its last error, so it is cleared before
    // a check that depends on the flag.
    Reset_Pattern_Error();
    Diffraction_Pattern p;
    Alloc_Pattern_Arrays(p, 0);
    EXPECT_TRUE(Err_Pattern.Err_Flag);
    EXPECT_EQ(Err_Pattern.Err_Text.trimmed(), " Attempt to allocate Diffraction_Pattern with 0-dimension");
    // A refused allocation leaves the record as it was: no points and no allocation flag raised.
    EXPECT_EQ(p.npts, 0);
    EXPECT_FALSE(p.y_allocated);

    Reset_Pattern_Error();
    p.npts = 5;
    // Without a size argument the arrays take their length from npts, which must be set
    // beforehand.
    Alloc_Pattern_Arrays(p);
    EXPECT_FALSE(Err_Pattern.Err_Flag);
    for (auto* v : {&p.x, &p.y, &p.sigma, &p.ycalc, &p.bgr}) {
        ASSERT_EQ(v->size(), 5u);
        for (float e : *v) EXPECT_EQ(e, 0.0f);
    }
    // Status starts at 1 and contributions at 0, unlike the zero fill of the float arrays.
    EXPECT_EQ(p.status, std::vector<int>(5, 1));
    EXPECT_EQ(p.contributions, std::vector<int>(5, 0));
    EXPECT_TRUE(p.y_in_use && p.y_allocated && p.sigma_allocated && p.status_allocated && p.x_allocated);

    p.y[2] = 7.0f;
    // Allocating again discards the old contents even where the new size would hold them: the 7 at
    // index 2 comes back as 0.
    Alloc_Pattern_Arrays(p, 3);
    EXPECT_EQ(p.y, std::vector<float>(3, 0.0f));
    EXPECT_EQ(p.status.size(), 3u);
}

TEST(PatternRecord, TrimmingByUse) {
    struct Case {
        const char* mode;
        bool ycalc, bgr, sigma, status;
    };
    // The mode is matched without regard to case or trailing blanks, but a leading blank or a
    // shortened word does not match. A mode that is not recognised drops nothing, as " DATA" and
    // "DAT" show.
    const Case cases[] = {
        {"DATA", false, false, false, false}, {"data  ", false, false, false, false},
        {"DATAS", false, false, true, false}, {"RIETV", true, true, true, false},
        {"GRAPH", false, false, true, true},  {" DATA", true, true, true, true},
        {"PRF", true, true, true, true},      {"DAT", true, true, true, true},
    };
    for (const auto& c : cases) {
        Diffraction_Pattern p;
        Alloc_Pattern_Arrays(p, 4);
        Trim_Pattern_Arrays(p, c.mode);
        SCOPED_TRACE(c.mode);
        // An array that is trimmed away must also have its flags cleared, since code that trusts a
        // flag would otherwise index an empty vector.
        EXPECT_EQ(!p.ycalc.empty(), c.ycalc);
        EXPECT_EQ(p.ycalc_allocated, c.ycalc);
        EXPECT_EQ(p.ycalc_in_use, c.ycalc);
        EXPECT_EQ(!p.bgr.empty(), c.bgr);
        EXPECT_EQ(p.bgr_allocated, c.bgr);
        EXPECT_EQ(!p.sigma.empty(), c.sigma);
        EXPECT_EQ(p.sigma_allocated, c.sigma);
        EXPECT_EQ(!p.status.empty(), c.status);
        // The abscissae, the intensities and the contributions survive in these modes, at full
        // length.
        EXPECT_EQ(p.x.size(), 4u);
        EXPECT_EQ(p.y.size(), 4u);
        EXPECT_EQ(p.contributions.size(), 4u);
    }
}

TEST(PatternRecord, DeclaredCountsAreCheckedBeforeAllocation) {
    struct Case {
        // The count is a double so that NaN and values beyond the limit can be judged before any
        // conversion to int. NaN compares false with everything, yet it must land in the negative
        // or zero refusal.
        double count;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        {1.0, true, ""},
        {0.0, false, " Error in Intensity file, Number of points negative or zero!"},
        {-3.0, false, " Error in Intensity file, Number of points negative or zero!"},
        {std::numeric_limits<double>::quiet_NaN(), false, " Error in Intensity file, Number of points negative or zero!"},
        {1.8e9, false, " Error in Intensity file, Number of points too large!"},
        {1.0e7, true, ""},
    };
    for (const auto& c : cases) {
        Reset_Pattern_Error();
        EXPECT_EQ(Checked_Point_Count(c.count, " Error in Intensity file, Number of points negative or zero!", 4),
                  c.ok);
        EXPECT_EQ(Err_Pattern.Err_Flag, !c.ok);
        EXPECT_EQ(Err_Pattern.message(), c.text);
    }
    Reset_Pattern_Error();
    EXPECT_FALSE(Checked_Step(1.0e-7, " step", 2));
    // This error replaces the one the step check has just set: the message and the line below are
    // those of the later failure.
    EXPECT_FALSE(Checked_Finite({1.0f, std::numeric_limits<float>::infinity()}, 12));
    EXPECT_EQ(Err_Pattern.message(), " Error in Intensity file: non-finite value at line 12");
    Err_Pattern_Place.file = "a.dat";
    // The report joins the file name, the line and the message. The message's leading blank is
    // absorbed, so one blank follows the colon.
    EXPECT_EQ(Pattern_Error_Report(), "a.dat, line 12: Error in Intensity file: non-finite value at line 12");
    // a text without the engine's leading blank is set off from its place all the same
    Set_Pattern_Error("Unreadable TSAMP value", 3);
    EXPECT_EQ(Pattern_Error_Report(), "a.dat, line 3: Unreadable TSAMP value");
    Reset_Pattern_Error();
    Set_Pattern_Error(" End of file *.dat");
    // After a reset, and with no line given, there is no place to name: the report is the text
    // alone without its leading blank.
    EXPECT_EQ(Pattern_Error_Report(), "End of file *.dat");
}

TEST(PatternRecord, LinesAreReadWholeThenCutOrPadded) {
    std::istringstream in(std::string(300, 'a') + "\r\nbc\n");
    std::string line;
    ASSERT_TRUE(Read_Pattern_Line(in, line, 180));
    EXPECT_EQ(line, std::string(180, 'a'));
    ASSERT_TRUE(Read_Pattern_Line(in, line, 180));
    // The first read consumed its long line to the end, though it kept 180 characters; otherwise
    // the remaining 120 would be returned here. The short line is padded with 178 blanks to the
    // same width.
    EXPECT_EQ(line, "bc" + std::string(178, ' '));
    // The newline that ends the text does not count as the start of another, empty line.
    EXPECT_FALSE(Read_Pattern_Line(in, line, 180));
}

// Every reader that takes the sample temperature from a heading line refuses a value after "TSAMP" that
// is no finite number at that line, where it once stood as 0 K; the same line with a number is read.
TEST(PatternRecord, EveryHeadingTsampReadsOrRefusesAtItsLine) {
    using Reader = std::function<void(std::istream&, Diffraction_Pattern&)>;
    // The lambdas bring the readers to one signature for the table. The ISIS reader also needs a
    // reading record, which is discarded here.
    const Reader free = [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Free(in, p); };
    const Reader xys = [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_XYSigma(in, p); };
    const Reader hrpt = [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Hrpt(in, p); };
    const Reader uxd = [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Socabim(in, p); };
    const Reader rk1 = [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_RK1(in, p); };
    const Reader isis = [](std::istream& in, Diffraction_Pattern& p) {
        Isis_Reading r;
        Read_Isis_Bank(in, p, r);
    };
    struct Case {
        const char* what;
        // Points at the named objects above, which outlive the table.
        const Reader* reader;
        std::string head; // {} stands for the word after TSAMP
        int line;
    };
    const Case cases[] = {
        {"free: a comment line", &free, "! sample\n# TSAMP {}\nt\n10 0.5 11\n1 2 3\n", 2},
        {"free: a title line", &free, "TSAMP {}\n10 0.5 11\n1 2 3\n", 1},
        {"free: the range line", &free, "t\n10 0.5 11 TSAMP {}\n1 2 3\n", 2},
        {"X,Y,sigma: a comment line", &xys, "first\nc\nTSAMP {}\nc\nc\nc\n10 1 1\n11 2 1\n", 3},
        {"HRPT: the title", &hrpt, "HRPT TSAMP {}\nsecond\n", 1},
        {"UXD: a comment line", &uxd, "; sample\n; TSAMP {}\n_START=10\n", 2},
        {"RK1: the title", &rk1, "RK1 TSAMP {}\n", 1},
        {"ISIS: a heading line", &isis, "title\nInstrument: HRPD\nTSAMP {}\nBANK 1\n", 3},
    };
    for (const Case& c : cases) {
        // The words cover digits followed by a letter, not a number, a value beyond the float
        // range (the largest is about 3.4e38), nothing at all, and an infinity.
        for (const char* word : {"29S", "nan", "1e39", "", "-inf"}) {
            SCOPED_TRACE(std::string(c.what) + ", TSAMP " + word);
            std::string text = c.head;
            text.replace(text.find("{}"), 2, word);
            std::istringstream in(text);
            Diffraction_Pattern p;
            (*c.reader)(in, p);
            ASSERT_TRUE(Err_Pattern.Err_Flag);
            EXPECT_EQ(Err_Pattern.message(), "Unreadable TSAMP value");
            EXPECT_EQ(Err_Pattern_Place.line, c.line);
        }
        SCOPED_TRACE(std::string(c.what) + ", TSAMP 4.25 K");
        std::string text = c.head;
        // The word after TSAMP is what gets judged, so a unit behind a blank does no harm.
        text.replace(text.find("{}"), 2, "4.25 K");
        std::istringstream in(text);
        Diffraction_Pattern p;
        (*c.reader)(in, p);
        // (the heading alone may be refused further on: the temperature read stays)
        EXPECT_NE(Err_Pattern.message(), "Unreadable TSAMP value");
        // The error state is not reset between runs in this test, so the message check above also
        // needs the reader to clear or replace the refusal left by the last bad word.
        EXPECT_FLOAT_EQ(p.t_sample, 4.25f);
    }
}
