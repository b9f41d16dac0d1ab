// Background from point lists and polynomials, and the background file that feeds them.
#include <gtest/gtest.h>

#include <fstream>

#include "pattern/background_file.hpp"
#include "pattern/background_points.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Diffraction_Patterns;

namespace {
const Test_Support::Scratch_Dir scratch("pattern_background");

// Needs n of at least 1, since xmin and xmax come from the first and last abscissa. The end is x0
// + (n - 1) * step, so grid(0, 10, 10) stops at 90, not 100.
Diffraction_Pattern grid(float x0, float step, int n, bool constant = true) {
    Diffraction_Pattern p;
    Alloc_Pattern_Arrays(p, n);
    for (int i = 0; i < n; ++i) p.x[i] = x0 + i * step;
    p.xmin = p.x[0];
    p.xmax = p.x[n - 1];
    p.step = step;
    p.constant_step = constant;
    return p;
}
std::string write(const std::string& name, const std::string& text) {
    const std::string f = scratch.file(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens the returned path. A name used twice is overwritten, so cases
    // need names of their own.
    std::ofstream(f) << text;
    return f;
}
} // namespace

TEST(BackgroundPoints, LinearBetweenPointsWithTheEndAppended) {
    for (bool constant : {true, false}) {
        auto p = grid(0.0f, 1.0f, 31, constant);
        // A marker value no interpolation here could give: finding it again at the end proves that
        // the last element was not written.
        p.bgr[30] = -7.0f;
        std::vector<float> px{10, 20}, py{100, 200};
        Set_Background_Linear(p, py, px, 2);
        ASSERT_EQ(px.size(), 3u);
        EXPECT_EQ(px[2], 30.0f);
        EXPECT_EQ(py[2], 200.0f);
        // With a constant step the first point is the nearest one; otherwise the bracketing point below it,
        // which the first interval's line then extrapolates.
        for (int i = 0; i <= 8; ++i) EXPECT_EQ(p.bgr[i], 100.0f) << i;
        EXPECT_EQ(p.bgr[9], constant ? 100.0f : 90.0f);
        EXPECT_EQ(p.bgr[10], 100.0f);
        EXPECT_FLOAT_EQ(p.bgr[15], 150.0f);
        for (int i = 20; i <= 29; ++i) EXPECT_EQ(p.bgr[i], 200.0f) << i;
        EXPECT_EQ(p.bgr[30], -7.0f); // no background point lies above the last abscissa
    }
}

TEST(BackgroundPoints, CloseNeighboursAndAPointListBeyondThePattern) {
    auto p = grid(0.0f, 0.00002f, 6);
    // The first two points lie 0.00005 apart. Their true slope of 80000 would give 5 + 80000 *
    // 0.00002 = 6.6 at p.x[1], so the 5 expected there shows the slope was dropped.
    std::vector<float> px{0.0f, 0.00005f, 1.0f}, py{5.0f, 9.0f, 9.0f};
    Set_Background_Linear(p, py, px, 3);
    EXPECT_EQ(p.bgr[1], 5.0f); // closer than 1.0E-4: slope 0
    EXPECT_EQ(px.size(), 3u);  // the last point lies beyond xmax: nothing appended

    auto q = grid(0.0f, 1.0f, 11);
    // Both points lie outside the grid. The line between them has slope 25 / 25 = 1 and is 5 at x
    // = 0, hence 5 + i.
    std::vector<float> qx{-5, 20}, qy{0, 25};
    Set_Background_Linear(q, qy, qx, 2);
    for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(q.bgr[i], 5.0f + i) << i;
}

TEST(BackgroundPoints, Polynomial) {
    auto p = grid(40.0f, 20.0f, 2);
    const std::vector<float> c{5, 2};
    // The variable is x / 40 - 1, which is 0 at x = 40 and 0.5 at x = 60, so the values are 5 and
    // 5 + 2 * 0.5 = 6. A count of 0 or a reference position of 0 gives zeros in place of the
    // earlier values.
    Set_Background_Polynomial(p, 40.0f, c, 2);
    EXPECT_EQ(p.bgr, (std::vector<float>{5.0f, 6.0f}));
    Set_Background_Polynomial(p, 40.0f, c, 0);
    EXPECT_EQ(p.bgr, (std::vector<float>{0.0f, 0.0f}));
    Set_Background_Polynomial(p, 0.0f, c, 2);
    EXPECT_EQ(p.bgr, (std::vector<float>{0.0f, 0.0f}));
    Set_Background_Polynomial(p, 40.0f, c, 9); // more coefficients asked for than given
    EXPECT_EQ(p.bgr[1], 6.0f);
}

TEST(BackgroundFile, InterpolatedPointsAfterAComment) {
    const std::string f = write("int.bgr", "! background of run 7\n\n0 10\n100, 30\n");
    for (const char* mode : {"INT", "int", "Interpolate"}) {
        // The grid ends at 90, short of the point at 100, so the last value is 10 + 0.2 * 90 = 28.
        auto p = grid(0.0f, 10.0f, 10);
        Read_Background_File(f, mode, p);
        ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
        EXPECT_FLOAT_EQ(p.bgr[0], 10.0f);
        EXPECT_FLOAT_EQ(p.bgr[9], 28.0f);
    }
    // Here the grid starts at 20, before the first point at 40, and the abscissae 20 and 30 must
    // still get a background.
    auto p = grid(20.0f, 10.0f, 5);
    Read_Background_File(write("late.bgr", "40 7\n100 7\n"), "INT", p);
    EXPECT_EQ(p.bgr[0], 7.0f);
    EXPECT_EQ(p.bgr[1], 7.0f);
}

TEST(BackgroundFile, PolynomialCoefficients) {
    auto p = grid(0.0f, 50.0f, 3);
    p.bgr_in_use = false;
    Read_Background_File(write("one.pol", "5 0\n"), "POL", p);
    EXPECT_EQ(p.bgr, (std::vector<float>{5, 5, 5}));
    EXPECT_FALSE(p.bgr_in_use);
    Read_Background_File(write("two.pol", "# c0 c1\n1 0\n2 0\n"), "polynomial", p);
    // The values fit 1 + 2 * (x / 50 - 1) at x = 0, 50 and 100: the reference position is 50, the
    // middle of the pattern's range.
    EXPECT_EQ(p.bgr, (std::vector<float>{-1, 1, 3}));
}

TEST(BackgroundFile, Failures) {
    struct Case {
        std::string file, text, mode, message;
        int line;
    };
    // Only the name is made; nothing is written under it, so the read must fail on a file that is
    // not there.
    const std::string missing = scratch.file("none.bgr");
    const Case cases[] = {
        {"one.bgr", "10 5\n20\n", "INT", " Error reading background file!", 2},
        {"word.bgr", "10 5\nten 5\n", "INT", " Error reading background file!", 2},
        {"inf.bgr", "10 5\n20 1e60\n", "INT", " Error reading background file!", 2},
        {"mode.bgr", "10 5\n", "SPL", " Not a valid mode", 0},
    };
    for (const auto& c : cases) {
        auto p = grid(0.0f, 10.0f, 4);
        // Filled beforehand so that a refused file can be seen to leave the old background whole,
        // even when its first line was good.
        p.bgr.assign(4, 3.0f);
        Read_Background_File(write(c.file, c.text), c.mode, p);
        EXPECT_EQ(Err_Pattern.message(), c.message) << c.file;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.file;
        EXPECT_EQ(p.bgr, std::vector<float>(4, 3.0f)) << c.file;
    }
    auto p = grid(0.0f, 10.0f, 4);
    Read_Background_File(missing, "INT", p);
    EXPECT_EQ(Err_Pattern.message(), " The file " + missing + " doesn't exist");
}
