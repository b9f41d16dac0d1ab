// The single-crystal grid: cell indices at the half-step edges, the size limit, the filling of empty
// cells, the dialogue's checks and end of input, the file, and a whole Fetchel run on the generated RK7
// numor 070101 against a numpy binning of the same pixels (hkl_grid_numpy_peer.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fetchel/hkl_grid.hpp"
#include "fetchel/program_run.hpp"
#include "maps/detector_geometry.hpp"
#include "numors/orientation.hpp"
#include "numors/sxtal_readers.hpp"
#include "peer_skip.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Fetchel;
using Vec3 = std::array<float, 3>;

// Root of the test data: the numors are read straight from it, and the numpy script is reached one
// folder above it.
const std::string Data = FETCHEL_TEST_DATA;

// An index is the whole number of steps from hmin plus one, and each axis is checked on its own.
// For k = -0.5 that is (-0.5 + 1) / 0.5 = 1 step, so cell 2.
TEST(HKL_Grid, CellIndicesSizeLimitAndName) {
    HKL_Grid g;
    g.hmin = {0.0f, -1.0f, 2.0f};
    g.divisions = {4, 4, 4};
    g.step = {0.5f, 0.5f, 0.5f};
    std::array<int, 3> i{};
    // The four cells of each axis span hmin to hmax = hmin + 4 steps: the first from hmin itself.
    EXPECT_TRUE(HKL_Grid_Cell(g, {0.0f, -1.0f, 2.0f}, i)); // hmin: cell 1
    EXPECT_EQ(i, (std::array<int, 3>{1, 1, 1}));
    EXPECT_TRUE(HKL_Grid_Cell(g, {0.245f, -0.5f, 2.5f}, i)); // 0.49 step into cell 1; a cell boundary: cell 2
    EXPECT_EQ(i, (std::array<int, 3>{1, 2, 2}));
    // Only h is out here; k and l are the values accepted just above, so the refusal can come from
    // h alone.
    EXPECT_FALSE(HKL_Grid_Cell(g, {-0.01f, -0.5f, 2.5f}, i)); // below hmin
    // h = 2.0 is exactly 4 steps from hmin, which would count as cell 5; the upper limit belongs
    // to cell 4 instead. k and l lie 3.8 and 3.2 steps in, so they reach cell 4 without that rule.
    EXPECT_TRUE(HKL_Grid_Cell(g, {2.0f, 0.9f, 3.6f}, i));      // hmax: the last cell
    EXPECT_EQ(i, (std::array<int, 3>{4, 4, 4}));
    // k and l sit exactly on their upper limits, which are allowed, so h at 4.2 steps is what
    // refuses the point.
    EXPECT_FALSE(HKL_Grid_Cell(g, {2.1f, 1.0f, 4.0f}, i));     // past hmax

    // 500 x 500 x 500 cells of 4 bytes each; the limit itself still passes, and one more division
    // on one axis does not.
    EXPECT_FALSE(HKL_Grid_Too_Large({500, 500, 500}));  // 5.0E8 bytes exactly
    EXPECT_TRUE(HKL_Grid_Too_Large({501, 500, 500}));
    EXPECT_TRUE(HKL_Grid_Too_Large({100000, 100000, 100000}));  // no integer overflow
    EXPECT_EQ(HKL_Grid_File_Name(77, 123456), "Z_hkl_000077_123456.bin");
}

TEST(HKL_Grid, EmptyCellsTakeTheirNeighboursMean) {
    HKL_Grid g;
    g.divisions = {3, 3, 3};
    g.values.assign(27, 0.0f);
    // Turns indices counted from 1 into a position in the flat array, first index fastest: at(2,
    // 2, 2) = 1 + 3 * (1 + 3 * 1) = 13, the middle of the 27.
    const auto at = [](int a, int b, int c) { return std::size_t(a - 1 + 3 * (b - 1 + 3 * (c - 1))); };
    g.values[at(1, 2, 2)] = 6.0f;
    g.values[at(3, 2, 2)] = 12.0f;
    g.values[at(2, 1, 2)] = 3.0f;
    Fill_Empty_HKL_Cells(g);
    // The mean is over all six face neighbours, empty ones included: (6 + 12 + 3) / 6 = 3.5, not
    // 21 / 3 = 7. In a 3 x 3 x 3 grid this is the only cell that is not on the border.
    EXPECT_FLOAT_EQ(g.values[at(2, 2, 2)], 21.0f / 6.0f);
    EXPECT_EQ(g.values[at(1, 1, 1)], 0.0f);  // a border cell stays empty
    EXPECT_EQ(g.values[at(1, 2, 2)], 6.0f);
}

// The geometry and orientation Fetchel sets for RK7, and the numor read.
struct RK7 {
    std::vector<TSML_Numors::Numor_SXTAL_Type> numors;
    Vec3 lo{}, hi{};
    // The orientation comes from the numor, so the read must be first, and the range is asked for
    // last, once orientation and detector are set. A failed read only raises Err_Numors, so a test
    // has to check that flag before it relies on lo and hi.
    RK7() {
        numors.resize(1);
        TSML_Numors::Read_SXTAL_Numor(Data + "/070101", "RK7", numors[0]);
        TSML_Numors::Set_Current_UB(numors[0].Wavelength, numors[0].UB);
        TSML_Diffractometer::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
        HKL_Reachable_Range(numors, 1, lo, hi);
    }
    // One typed answer line. Nine significant digits bring a float back unchanged, so a limit
    // typed from lo or hi is not rounded out of the reachable range. The mix of blank and comma
    // makes the dialogue accept both separators.
    static std::string three(const Vec3& v) {
        std::ostringstream o;
        o.precision(9);
        o << v[0] << ' ' << v[1] << ", " << v[2] << '\n';
        return o.str();
    }
    // A point at fraction t of the way from lo to hi on every axis: 0 gives lo, 0.5 the middle.
    Vec3 inside(float t) const {
        return {lo[0] + t * (hi[0] - lo[0]), lo[1] + t * (hi[1] - lo[1]), lo[2] + t * (hi[2] - lo[2])};
    }
};

TEST(HKL_Grid, DialogueChecksAndEndOfInput) {
    RK7 r;
    ASSERT_FALSE(TSML_Numors::Err_Numors.Err_Flag) << TSML_Numors::Err_Numors.message();
    // The cases below need a real width on every axis; with lo equal to hi even the plain
    // reachable range would be refused.
    for (int j = 0; j < 3; ++j) ASSERT_LT(r.lo[std::size_t(j)], r.hi[std::size_t(j)]);
    Test_Support::Scratch_Dir dir{"fetchel_grid_dialogue"};
    const fs::path before = fs::current_path();
    // The grid is written to the working directory. From here to the change back there are only
    // EXPECT checks, which do not leave the test early, so later tests start in the old directory.
    fs::current_path(dir.path());
    // The same point as mid, so this case has hmin equal to hmax on all three axes, not in h
    // alone.
    Vec3 equal_h = r.inside(0.5f);
    struct Case { const char* what; std::string answers; int status; std::vector<std::string> lines; };
    const Vec3 mid = r.inside(0.5f);
    Vec3 beyond = r.hi;
    // Only k leaves the range, and upwards, so hmin stays below hmax and the range check is the
    // one that answers.
    beyond[1] += 1.0f;
    // The answers must match the questions line by line. A refused range costs both limits, so two
    // lines are typed again; a damaged hmin or refused divisions cost only that one line. 1e39
    // counts as damaged because the largest float is about 3.4e38.
    const std::vector<Case> cases{
        {"the reachable range itself", RK7::three(r.lo) + RK7::three(r.hi) + "2 2 2\n", 0, {"Number of divisions"}},
        {"hmin = hmax in h", RK7::three(equal_h) + RK7::three(mid) + RK7::three(r.lo) + RK7::three(r.hi) + "2,2,2\n", 0,
         {" => Warning! All hmin components have to be lower than hmax components!"}},
        {"beyond the range", RK7::three(r.lo) + RK7::three(beyond) + RK7::three(r.lo) + RK7::three(r.hi) + "2 2 2\n", 0,
         {" => Warning! given hmin,hmax out of range!"}},
        {"too many divisions", RK7::three(r.lo) + RK7::three(r.hi) + "501 500 500\n3 3 3\n", 0,
         {" => Warning! More than 0.5 GigaBytes!, reduce the number of divisions ..."}},
        {"unreadable answer keeps the old values", RK7::three(r.lo) + RK7::three(r.hi) + "x y z\n2 2 2\n", 0, {}},
        // a damaged answer after a refused range never stands for the old hmin
        {"damaged hmin \"0.1O 0 0\" is asked again", RK7::three(r.lo) + RK7::three(beyond) + "0.1O 0 0\n" + RK7::three(r.lo) +
             RK7::three(r.hi) + "2 2 2\n", 0, {" => Warning! Three numbers are needed, not: 0.1O 0 0"}},
        {"damaged hmin \"nan 0 0\" is asked again", RK7::three(r.lo) + RK7::three(beyond) + "nan 0 0\n" + RK7::three(r.lo) +
             RK7::three(r.hi) + "2 2 2\n", 0, {" => Warning! Three numbers are needed, not: nan 0 0"}},
        {"damaged hmin \"0 1e39 0\" is asked again", RK7::three(r.lo) + RK7::three(beyond) + "0 1e39 0\n" + RK7::three(r.lo) +
             RK7::three(r.hi) + "2 2 2\n", 0, {" => Warning! Three numbers are needed, not: 0 1e39 0"}},
        {"damaged hmin \"0 0 1.5-2\" is asked again", RK7::three(r.lo) + RK7::three(beyond) + "0 0 1.5-2\n" + RK7::three(r.lo) +
             RK7::three(r.hi) + "2 2 2\n", 0, {" => Warning! Three numbers are needed, not: 0 0 1.5-2"}},
        {"damaged divisions \"2 2 2.5\" are asked again", RK7::three(r.lo) + RK7::three(r.hi) + "2 2 2.5\n3 3 3\n", 0,
         {" => Warning! Three integers are needed, not: 2 2 2.5", "Number of divisions :            3           3           3"}},
        {"damaged divisions \"2 2O 2\" are asked again", RK7::three(r.lo) + RK7::three(r.hi) + "2 2O 2\n3 3 3\n", 0,
         {" => Warning! Three integers are needed, not: 2 2O 2", "Number of divisions :            3           3           3"}},
        {"damaged divisions \"2 nan 2\" are asked again", RK7::three(r.lo) + RK7::three(r.hi) + "2 nan 2\n3 3 3\n", 0,
         {" => Warning! Three integers are needed, not: 2 nan 2", "Number of divisions :            3           3           3"}},
        {"end of input in the range", RK7::three(r.lo), 1, {" => No answer (end of input): grid not built"}},
        {"end of input in the divisions", RK7::three(r.lo) + RK7::three(r.hi) + "501 500 500\n", 1,
         {" => No answer (end of input): grid not built"}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.answers);
        std::ostringstream screen;
        // A file left by the case before would hide a grid that was not written, or look like one
        // written after the input ended.
        fs::remove("Z_hkl_070101_070101.bin");
        EXPECT_EQ(Build_HKL_Grid(r.numors, 1, in, screen), c.status) << c.what << '\n' << screen.str();
        for (const auto& l : c.lines) EXPECT_NE(screen.str().find(l), std::string::npos) << c.what << '\n' << screen.str();
        EXPECT_EQ(fs::exists("Z_hkl_070101_070101.bin"), c.status == 0) << c.what;
        EXPECT_NE(screen.str().find(" => Cell parameters: "), std::string::npos) << c.what;
    }
    fs::current_path(before);
}

TEST(HKL_Grid, FetchelRunEqualsNumpyBinning) {
    if (!fs::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    RK7 r;
    ASSERT_FALSE(TSML_Numors::Err_Numors.Err_Flag);
    Test_Support::Scratch_Dir dir{"fetchel_grid_run"};
    const Vec3 a = r.inside(0.1f), b = r.inside(0.9f);
    // Three different divisions, so that swapped axes cannot go unnoticed; they make 210 cells.
    const std::array<int, 3> d{7, 6, 5};
    std::istringstream keyboard(RK7::three(a) + RK7::three(b) + "7 6 5\n");
    std::ostringstream screen;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const int code = Run_Fetchel({"-ins", "RK7", "-dir", Data, "-num", "70101", "70101"}, screen, keyboard);
    // Back in the old directory before the first ASSERT, which would otherwise leave the test with
    // the working directory changed.
    fs::current_path(before);
    ASSERT_EQ(code, 0) << screen.str();
    EXPECT_NE(screen.str().find(" => Now we have to construct I(qh,qk,ql)"), std::string::npos);
    const fs::path grid = dir.path() / "Z_hkl_070101_070101.bin";
    ASSERT_TRUE(fs::exists(grid)) << screen.str();
    const std::size_t cells = std::size_t(d[0] * d[1] * d[2]);
    // Title, five floats, three 32-bit integers, then one float per cell with nothing in between:
    // 80 + 20 + 12 + 840 = 952 bytes.
    ASSERT_EQ(fs::file_size(grid), 80u + 20u + 12u + 4u * cells);
    std::ifstream in(grid, std::ios::binary);
    char title[80];
    in.read(title, 80);
    EXPECT_EQ(std::string(title, 17), "Z_HKL Binary File");
    float head[5];
    std::int32_t div[3];
    // These five floats are read to move on to the divisions; their values are not compared.
    in.read(reinterpret_cast<char*>(head), sizeof head);
    in.read(reinterpret_cast<char*>(div), sizeof div);
    EXPECT_EQ(div[0], 7);
    EXPECT_EQ(div[1], 6);
    EXPECT_EQ(div[2], 5);
    std::vector<float> values(cells);
    in.read(reinterpret_cast<char*>(values.data()), std::streamsize(cells * 4));

    // The pixels as the geometry maps them (the same orientation and detector as the run).
    TSML_Numors::Set_Current_UB(r.numors[0].Wavelength, r.numors[0].UB);
    // Orientation and detector are shared by the whole program, so both are set again after the
    // run and before any pixel is mapped.
    TSML_Diffractometer::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
    const std::string list = (dir.path() / "pixels.txt").string(), out = (dir.path() / "grid.bin").string();
    Vec3 bright{};
    // Starts below zero so that the first pixel inside the limits is taken even with no counts.
    float top = -1.0f;
    {
        // The block ends the stream's life, so the list is flushed and closed before the script
        // reads it. It holds the origin, the steps, the divisions, then h k l and the count of
        // each pixel, including pixels outside the limits.
        std::ofstream p(list);
        p.precision(9);
        p << a[0] << ' ' << a[1] << ' ' << a[2] << '\n';
        for (int j = 0; j < 3; ++j)
            p << (b[std::size_t(j)] - a[std::size_t(j)]) / float(d[std::size_t(j)]) << ' ';
        p << '\n' << d[0] << ' ' << d[1] << ' ' << d[2] << '\n';
        const auto& n = r.numors[0];
        const auto& m = TSML_Numors::Current_UB_Inv;
        for (int f = 1; f <= n.N_Frames; ++f)
            for (int u = 1; u <= 32; ++u)
                for (int v = 1; v <= 32; ++v) {
                    TSML_Diffractometer::Vec3 z{};
                    // Pixel numbers are passed from 0 and v comes first, while the frame number
                    // still counts from 1.
                    ASSERT_TRUE(TSML_Diffractometer::Pixel_To_Zvec(v - 1, u - 1, f, n, z));
                    Vec3 h{};
                    bool inside = true;
                    for (std::size_t i = 0; i < 3; ++i) {
                        h[i] = m[i][0] * z[0] + m[i][1] * z[1] + m[i][2] * z[2];
                        p << h[i] << ' ';
                        // Strict at both ends, so the brightest pixel gives an index from 0 to d -
                        // 1 on each axis in the lookup below.
                        inside = inside && h[i] > a[i] && h[i] < b[i];
                    }
                    // Counts run from 1 with v fastest: v = 32, u = 1 is number 32 and v = 1, u =
                    // 2 is number 33.
                    const float count = n.Counts(v + 32 * (u - 1), f);
                    p << count << '\n';
                    if (inside && count > top) top = count, bright = h;
                }
    }
    // The file holds no origin: a reader places cell i at hmin + (i - 1) step .. hmin + i step with the
    // hmin and hmax typed. The brightest pixel is the known point whose cell is looked up that way.
    ASSERT_GT(top, 0.0f);
    std::size_t bright_cell = 0, stride = 1;
    for (std::size_t j = 0; j < 3; ++j) {
        const double step = (double(b[j]) - a[j]) / d[j];
        // Indices count from 0 here and the strides are 1, 7 and 42, so the steps (2, 3, 1) give
        // cell 2 + 21 + 42 = 65.
        bright_cell += stride * std::size_t(std::floor((double(bright[j]) - a[j]) / step));
        stride *= std::size_t(d[j]);
    }
    ASSERT_EQ(Test_Support::Run_Program({"/usr/bin/python3", Data + "/../hkl_grid_numpy_peer.py", list, out}), 0);
    std::vector<double> peer(cells);
    // The script's grid is read as doubles, 8 bytes a cell, in the same cell order as the file's
    // floats.
    std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(peer.data()), std::streamsize(cells * 8));
    int filled = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        // Relative for large values and absolute below 1: a cell of 5000 may differ by 0.5, an
        // empty one by 0.0001.
        EXPECT_NEAR(values[c], peer[c], 1e-4 * std::max(1.0, std::fabs(peer[c]))) << "cell " << c;
        filled += values[c] > 0 ? 1 : 0;
    }
    // Two grids of nothing but zeros would agree in the loop above, so at least one cell must hold
    // something.
    EXPECT_GT(filled, 0);  // four frames of one detector trace a thin sheet through the grid
    EXPECT_GT(values[bright_cell], 0.0f);
    EXPECT_NEAR(values[bright_cell], peer[bright_cell], 1e-4 * std::max(1.0, std::fabs(peer[bright_cell])));
}

} // namespace
