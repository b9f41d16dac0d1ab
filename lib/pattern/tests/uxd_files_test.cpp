// Socabim UXD files: the four data-block layouts, the count room when _STEPCOUNT is missing, surplus
// counts, refusals, and agreement with xylib's reader on the same files.
#include <gtest/gtest.h>

#include "pattern/uxd_files.hpp"
#include "peer_skip.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {
void read_uxd(std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Socabim(in, p); }
} // namespace

TEST(Uxd, DataBlockLayouts) {
    struct Case {
        std::string text;
        int npts;
        float y_last, sigma_last;
    } cases[] = {
        // angle column and counts, tab-separated
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=3\n_2THETACOUNTS\n10.00\t5\n10.02\t6\n10.04\t7\n", 3, 7.0f, 7.0f},
        // eight blank-separated counts to a line, then three
        {"_START = 10.0\n_STEPSIZE=0.02\n_STEPCOUNT=11\n_COUNTS\n1 2 3 4 5 6 7 8\n9 10 11\n", 11, 11.0f, 11.0f},
        // count rates over a step time of 2 s, turned into counts; the heading line after "=" passed over
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_STEPTIME=2.0\n_STEPCOUNT=3\n_CPS=3\n heading = x\n8;10;12\n", 0, 0, 0},
        // semicolons: two separators, three values a line
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=6\n_COUNTS\n1;2;3\n4;5;6\n", 6, 6.0f, 6.0f},
        // forty counts on one line (more words than a short word table holds)
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=40\n_COUNTS\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40\n", 40, 40.0f, 40.0f},
        // the next heading ends the data
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=3\n_COUNTS\n1 2\n3\n_END\n4 5\n", 3, 3.0f, 3.0f},
    };
    for (const auto& c : cases) {
        const auto p = read_text(read_uxd, c.text);
        ASSERT_FALSE(failed()) << error_text() << "\n" << c.text;
        if (c.npts == 0) { // the _CPS case: "heading = x" is the one line after "_CPS=3" that is not data
            ASSERT_EQ(p.npts, 3) << c.text;
            EXPECT_FLOAT_EQ(p.y[2], 24.0f);
            EXPECT_FLOAT_EQ(p.sigma[2], 24.0f);
            continue;
        }
        ASSERT_EQ(p.npts, c.npts) << c.text;
        EXPECT_FLOAT_EQ(p.y[static_cast<std::size_t>(c.npts - 1)], c.y_last) << c.text;
        EXPECT_FLOAT_EQ(p.sigma[static_cast<std::size_t>(c.npts - 1)], c.sigma_last) << c.text;
        EXPECT_FLOAT_EQ(p.x[static_cast<std::size_t>(c.npts - 1)], 10.0f + (c.npts - 1) * 0.02f) << c.text;
        EXPECT_FLOAT_EQ(p.xmax, p.x[static_cast<std::size_t>(c.npts - 1)]);
    }
}

TEST(Uxd, WavelengthsRoomAndSurplus) {
    auto p = read_text(read_uxd,
                       "_WL1=1.5406\n_WL2=1.5444\n_WLRATIO=0.5\n_STEPTIME=\n_2THETA=10.0\n_STEPSIZE=0.02\n_COUNTS\n"
                       "1 2 3 4\n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.instrument_constants[0], 1.5406f);
    EXPECT_FLOAT_EQ(p.instrument_constants[1], 1.5444f);
    EXPECT_FLOAT_EQ(p.instrument_constants[2], 0.5f);
    EXPECT_EQ(p.npts, 4);
    EXPECT_EQ(p.y.size(), 4u);

    // More counts than _STEPCOUNT: refused, never cut.
    p = read_text(read_uxd, "_2THETA=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=3\n_COUNTS\n1 2 3 4 5\n");
    EXPECT_EQ(error_text(), " The heading announces 3 points (_STEPCOUNT), the data hold 5");

    // Without _STEPCOUNT the arrays grow past the 160-degree room.
    std::string many = "_2THETA=150.0\n_STEPSIZE=1.0\n_COUNTS\n";
    for (int i = 0; i < 40; ++i) many += "7\n";
    p = read_text(read_uxd, many);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 40);
}

// The value of a heading line as every reader of the format takes it.
TEST(Uxd, HeadingValues) {
    const struct {
        const char* line;
        Uxd_Heading kind;
        float value;
    } cases[] = {{"_START=10.000", Uxd_Heading::value, 10.0f},  {"_START = 10.000 deg", Uxd_Heading::value, 10.0f},
                 {"_STEPSIZE=2.5D-2", Uxd_Heading::value, 0.025f}, {"_STEPTIME=", Uxd_Heading::blank, -1.0f},
                 {"_STEPTIME=  \r", Uxd_Heading::blank, -1.0f},    {"_START 10.000", Uxd_Heading::unreadable, -1.0f},
                 {"_START=1O.0", Uxd_Heading::unreadable, -1.0f},  {"_START=nan", Uxd_Heading::unreadable, -1.0f},
                 {"_START=7.3e", Uxd_Heading::unreadable, -1.0f}};
    for (const auto& c : cases) {
        float v = -1.0f;
        EXPECT_EQ(Uxd_Heading_Value(c.line, v), c.kind) << c.line;
        EXPECT_EQ(v, c.value) << c.line;
    }
}

// The one set of refusals, the engine's and the library's, each naming its line.
TEST(Uxd, RefusedFiles) {
    struct Case {
        std::string text, message;
        int line;
    } cases[] = {
        {"_2THETA=10.0\n_STEPSIZE=0.02\n", " End of file before the data section", 2},
        {"_2THETA=10.0\n_COUNTS=5\n", " End of file before the data section", 2},
        {"_2THETA=10.0\n_COUNTS\n", " End of file before the first data line", 2},
        {"_2THETA=10.0\n_STEPSIZE=0\n_COUNTS\n1 2\n", " Zero step of a UXD file", 4},
        {"_2THETA=10.0\n_COUNTS\n1 2\n", " Zero step of a UXD file", 3},
        {"_2THETA=10.0\n_STEPSIZE=0.01\n_COUNTS\n\n\n", " Fewer than two intensities in the data section", 5},
        {"_2THETA=10.0\n_STEPSIZE=0.01\n_COUNTS\n7\n", " Fewer than two intensities in the data section", 4},
        {"_2THETA=ten\n_STEPSIZE=0.01\n_COUNTS\n1\n", " Unreadable value of a heading line", 1},
        {"_STEPCOUNT=2500000\n_STEPSIZE=0.01\n_COUNTS\n1 2\n", " The heading announces 2500000 points (_STEPCOUNT), the data hold 2", 4},
        // a heading of a known keyword without "=", or its number cut short: never passed over
        {"_START 10.0\n_STEPSIZE=0.01\n_COUNTS\n1 2\n", " Unreadable value of a heading line", 1},
        {"_START=10.0\n_STEPSIZE=1.0E\n_COUNTS\n1 2\n", " Unreadable value of a heading line", 2},
        // a line among the counts that does not read, a blank line among them, a count below zero, counts
        // short of _STEPCOUNT: never the end of the data
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=5\n_COUNTS\n1 2\n3\nend of data\n4 5\n", " Unreadable intensity", 7},
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=5\n_COUNTS\n1 2\n3 1.5e\n", " Unreadable intensity", 6},
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_COUNTS\n1 2\n\n3 4\n", " Blank line among the intensities", 5},
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_COUNTS\n1 -2\n3 4\n", " Negative count", 4},
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_2THETACOUNTS\n10.00 1\n10.O2 2\n", " Unreadable angle", 5},
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_2THETACOUNTS\n10.00 1\n10.02\n", " Line without its intensity", 5},
        {"_2THETA=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=5\n_COUNTS\n1 2\n3\n", " The heading announces 5 points (_STEPCOUNT), the data hold 3", 6},
    };
    for (const auto& c : cases) {
        (void)read_text(read_uxd, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(TSML_Diffraction_Patterns::Err_Pattern_Place.line, c.line) << c.text;
    }
}

TEST(Uxd, AgreesWithXylib) {
    if (!have_xyconv()) TESSERA_PEER_SKIP() << "xyconv (libxy-bin) not installed";
    const std::string head = "; synthetic scan\n_FILEVERSION=1\n_DRIVE=COUPLED\n_START=12.5\n_STEPSIZE=0.025\n";
    std::string counts = head + "_STEPCOUNT=23\n_COUNTS\n";
    std::string pairs = head + "_STEPCOUNT=23\n_2THETACOUNTS\n";
    for (int i = 0; i < 23; ++i) {
        counts += fmt("%d%s", 1000 + 37 * i * (i % 5), (i % 8 == 7 || i == 22) ? "\n" : " ");
        pairs += fmt("%.3f\t%d\n", 12.5 + 0.025 * i, 500 + 11 * i);
    }
    for (const std::string& text : {counts, pairs}) {
        Scratch_File f("peer.uxd", text);
        const auto ref = xyconv_points("uxd", f.path);
        const auto p = read_text(read_uxd, text);
        ASSERT_FALSE(failed()) << error_text();
        ASSERT_EQ(static_cast<std::size_t>(p.npts), ref.size());
        for (std::size_t i = 0; i < ref.size(); ++i) {
            EXPECT_NEAR(p.x[i], ref[i].first, 1e-4) << i;
            EXPECT_NEAR(p.y[i], ref[i].second, 1e-3) << i;
        }
    }
}
