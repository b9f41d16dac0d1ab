// (h, k, l) of the pointer read-out and of the grid, the grid's ranges, steps and divisions, and the
// cross section, against numpy and scipy values (tests/data/detector_reference.py).
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "maps/detector_geometry.hpp"
#include "numor_writer.hpp"
#include "numors/orientation.hpp"
#include "plot/detector/detector_state.hpp"

using namespace quintaro::detector;
using Detector_Test::Numor_Spec;

namespace {

// Most keys name one list of numbers, kept in rows. The hkl lines repeat their key, so each is
// kept as a row of its own.
struct Reference {
    std::map<std::string, std::vector<double>> rows;
    std::vector<std::vector<double>> hkl; // case (0 rk7new, 1 rl2), row, column, frame, h, k, l
};

// The file is read once, on the first call, and shared by the tests. A file that cannot be opened
// gives an empty reference, which the size checks and the at() lookups then report.
const Reference& reference() {
    static Reference r = [] {
        Reference x;
        std::ifstream in(std::string(TESSERA_TEST_DATA) + "/detector_reference.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ss(line);
            std::string key;
            ss >> key;
            if (key == "hkl") {
                std::string c;
                ss >> c;
                // The case word becomes a leading 1 or 0 so that the row is all numbers: index 0
                // is the case, 1 to 3 are row, column and frame, and 4 to 6 are h, k, l.
                std::vector<double> v{c == "rl2" ? 1.0 : 0.0};
                double d;
                while (ss >> d) v.push_back(d);
                x.hkl.push_back(v);
            } else {
                double d;
                while (ss >> d) x.rows[key].push_back(d);
            }
        }
        return x;
    }();
    return r;
}

// Not symmetric, for example -0.03 against 0.02 across the diagonal, so a transposed matrix gives
// different indices and fails the comparisons.
const std::array<std::array<float, 3>, 3> UB{{{0.12f, -0.03f, 0.01f}, {0.02f, 0.11f, -0.04f}, {-0.015f, 0.025f, 0.09f}}};

// One loaded numor of the selected detector, its geometry handed to the geometry module.
Detector_State loaded(int item, const std::string& scan, int frames, std::function<int(int, int)> counts = {}) {
    // Sets by hand what a read would leave in the state. The order matters: the instrument gives
    // the record its size, and Make_Current must come before the geometry, which needs a current
    // numor.
    Detector_State s;
    Select_Instrument(s, item);
    Numor_Spec sp;
    sp.nx = s.Detector_NX, sp.ny = s.Detector_NY, sp.frames = frames, sp.scan = scan, sp.ub = UB;
    if (counts) sp.counts = counts;
    s.Numor_List.push_back(Detector_Test::make_record(sp));
    s.Numor_Count = 1;
    s.Numor_From = s.Numor_To = 1;
    Make_Current(s, 1);
    s.Numors_Loaded = true;
    // The geometry and the matrix live in the shared modules, not in the returned state, so a
    // later call of loaded replaces them for earlier states too.
    EXPECT_TRUE(Apply_Numor_Geometry(s).ok);
    return s;
}

} // namespace

TEST(PointerHkl, EqualsNumpyForTheSquareAndTheNonSquareDetector) {
    // Without this check an empty reference would let the loop run zero times and the test pass.
    ASSERT_EQ(reference().hkl.size(), 8u);
    for (const auto& r : reference().hkl) {
        const bool rl2 = r[0] == 1.0;
        auto s = loaded(rl2 ? 6 : 4, rl2 ? "phi" : "omega", 3);
        s.Current_Frame = int(r[3]);
        const float col = float(r[2]), row = float(r[1]);
        // Both offsets are below half a pixel, so the pointer rounds to the same pixel and the
        // result is that pixel's value, with no interpolation between pixels.
        auto h = Point_Hkl(s, col + 0.3f, row - 0.4f); // the pixel under the pointer
        ASSERT_TRUE(h.has_value());
        // The tolerance is absolute for indices up to 1 and relative above that.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR((*h)[k], r[4 + k], 1e-5 * std::max(1.0, std::fabs(r[4 + k])))
                << (rl2 ? "rl2" : "rk7new") << " row " << row << " column " << col << " index " << k;
        const auto t = Readout_Texts(s, col, row);
        // Three fields of width 10 with three decimals, built from the reference and not from the
        // code's own result.
        char want[64];
        std::snprintf(want, sizeof want, "%10.3f%10.3f%10.3f", r[4], r[5], r[6]);
        std::string w(want);
        w.erase(0, w.find_first_not_of(' ') == std::string::npos ? 0 : 0);
        EXPECT_EQ(t[0], " Last (h,k,l)-real :" + std::string(want));
    }
}

TEST(PointerHkl, NeedsLoadedNumorsAndAPixelOfTheDetector) {
    auto s = loaded(3, "omega", 2);
    // The pointer is rounded to a pixel first: 0.4 becomes 0 and 33 is past the last column, so
    // both are refused, while 32.4 becomes 32 and is accepted.
    EXPECT_FALSE(Point_Hkl(s, 0.4f, 5.0f).has_value());
    EXPECT_FALSE(Point_Hkl(s, 33.0f, 5.0f).has_value());
    EXPECT_TRUE(Point_Hkl(s, 32.4f, 5.0f).has_value());
    s.Numors_Loaded = false;
    EXPECT_FALSE(Point_Hkl(s, 5.0f, 5.0f).has_value());
    EXPECT_EQ(Readout_Texts(s, 5.0f, 5.0f)[0], "");
}

TEST(BrightPixel, ShowsAtItsColumnAndRowInBothDetectors) {
    for (int item : {3, 6}) {
        const int bright_row = 9, bright_col = 23;
        // The counts function needs the row length before loaded has selected the instrument, so a
        // separate state supplies it.
        Detector_State probe;
        Select_Instrument(probe, item);
        const int nx = probe.Detector_NX;
        auto s = loaded(item, "omega", 2, [&](int p, int f) {
            return f == 2 && p == int(Pixel_Index(bright_row, bright_col, nx)) ? 1000 : 0;
        });
        s.Current_Frame = 2;
        ASSERT_TRUE(Build_Image(s));
        EXPECT_FLOAT_EQ(s.image(bright_col, bright_row), 1000.0f) << item;
        // A total equal to the one bright pixel shows that it appears exactly once and that
        // nothing else is lit.
        float sum = 0;
        for (float v : s.Image_Z) sum += v;
        EXPECT_FLOAT_EQ(sum, 1000.0f);
        const auto t = Readout_Texts(s, float(bright_col), float(bright_row));
        EXPECT_EQ(t[1], " Int=    1000.00");
        EXPECT_EQ(t[2], " X=    23.0000");
        EXPECT_EQ(t[3], " Y=     9.0000");
    }
}

TEST(RecipGrid, RangesStepsAndDivisionsEqualNumpy) {
    const auto& ref = reference().rows;
    auto s = loaded(3, "omega", 5, [](int p, int f) { return f == 4 && p == int(Pixel_Index(9, 23, 32)) ? 1000 : 0; });
    // Replaces the header range so that the start values are known; the corners of the stack can
    // widen 0 to 1 but not narrow it.
    s.Numor_List[0].Hkl_Min = {0, 0, 0};
    s.Numor_List[0].Hkl_Max = {1, 1, 1};
    std::ostringstream listing;
    ASSERT_TRUE(Build_Recip_Grid(s, listing));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.Grid_Min[k], ref.at("grid_min")[k], 1e-5);
        EXPECT_NEAR(s.Grid_Max[k], ref.at("grid_max")[k], 2e-5);
        // The factors multiply to 0.001 of the step, a relative tolerance of one in a thousand.
        EXPECT_NEAR(s.Grid_Step[k], ref.at("grid_step")[k], 2e-5 * ref.at("grid_step")[k] * 50);
        EXPECT_EQ(s.Grid_Divisions[k], int(ref.at("grid_divisions")[k]));
    }
    EXPECT_EQ(s.Grid_Axis_H.size(), std::size_t(s.Grid_Divisions[0]));
    // Index 3 is the fourth cell, three steps above the lower limit.
    EXPECT_FLOAT_EQ(s.Grid_Axis_K[3], s.Grid_Min[1] + 3 * s.Grid_Step[1]);
    const std::string l = listing.str();
    for (const char* label : {"       h-min(r.l.u.) : ", "       h-max(r.l.u.) : ", "     h-range(r.l.u.) : ",
                              "   Initial divisions : ", "     h-steps(r.l.u.) : ", "   h-steps(1/angstr) : "})
        EXPECT_NE(l.find(label), std::string::npos) << label;
    // The label is 23 characters long, so the stream starts at the numbers. These are the
    // divisions before the steps are fitted to the pixel count, whereas Grid_Divisions above holds
    // the final ones.
    std::istringstream init(l.substr(l.find("   Initial divisions : ") + 23));
    int n1, n2, n3;
    init >> n1 >> n2 >> n3;
    EXPECT_EQ(n1, int(ref.at("grid_initial_divisions")[0]));
    EXPECT_EQ(n2, int(ref.at("grid_initial_divisions")[1]));
    EXPECT_EQ(n3, int(ref.at("grid_initial_divisions")[2]));

    // the bright pixel's cell is the grid's largest, at the numpy cell
    const auto c = Cell_Of_Largest_Value(s);
    EXPECT_EQ(c[0], int(ref.at("bright_cell")[0]));
    EXPECT_EQ(c[1], int(ref.at("bright_cell")[1]));
    EXPECT_EQ(c[2], int(ref.at("bright_cell")[2]));
    // Cells count from 1 and the axis from 0. Rounding to the nearest centre leaves a pixel at
    // most half a step away.
    EXPECT_NEAR(s.Grid_Axis_H[c[0] - 1], ref.at("bright_hkl")[0], s.Grid_Step[0] / 2 + 1e-5);
    // "^" in reciprocal space goes to the slice of that cell along L
    s.Recip_Space_Mode = true;
    Step_Frame(s, Frame_Step::Largest);
    EXPECT_EQ(s.Current_Frame, c[2]);
}

TEST(RecipGrid, CornersInsideOneFrameAndRefusals) {
    auto s = loaded(3, "omega", 1);
    // The header range is small and lies off zero, so the checks show that it is widened where
    // needed and kept inside the grid in any case.
    s.Numor_List[0].Hkl_Min = {0.5f, 0.5f, 0.5f};
    s.Numor_List[0].Hkl_Max = {0.6f, 0.6f, 0.6f};
    std::ostringstream listing;
    ASSERT_TRUE(Build_Recip_Grid(s, listing)); // one frame: no frame step, no division by zero
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(s.Grid_Divisions[k], 1);
        EXPECT_GT(s.Grid_Step[k], 0.0f);
        EXPECT_LE(s.Grid_Min[k], 0.5f);
    }
    // Pixel (32, 32) is a corner of the detector, so its indices must lie within the grid's
    // limits; the margin of 1e-6 allows for rounding.
    const auto h = Point_Hkl(s, 32, 32);
    ASSERT_TRUE(h);
    for (int k = 0; k < 3; ++k) {
        EXPECT_LE(s.Grid_Min[k], (*h)[k] + 1e-6f);
        EXPECT_GE(s.Grid_Max[k], (*h)[k] - 1e-6f);
    }
    long long cells = 1;
    for (int k = 0; k < 3; ++k) cells *= s.Grid_Divisions[k];
    EXPECT_EQ(s.Recip_Grid.size(), std::size_t(cells));

    // With no current numor the build is refused, the divisions are zero, and extracting a map
    // from that state gives an image without points.
    Detector_State empty;
    EXPECT_FALSE(Build_Recip_Grid(empty, listing));
    EXPECT_EQ(empty.Grid_Divisions, (std::array<int, 3>{0, 0, 0}));
    Extract_Recip_Map(empty);
    EXPECT_EQ(empty.Image_Points, 0);
}

TEST(RecipGrid, CutsAndProjectionsAlongEachAxis) {
    Detector_State s;
    // Three different lengths, so an image with swapped axes has the wrong size.
    s.Grid_Divisions = {2, 3, 4};
    s.Grid_Min = {0, 0, 0};
    s.Grid_Step = {1, 1, 1};
    s.Grid_Axis_H = {0, 1};
    s.Grid_Axis_K = {0, 1, 2};
    s.Grid_Axis_L = {0, 1, 2, 3};
    s.Recip_Grid.resize(24);
    // Each value spells out its own cell: 232 is i = 2, j = 3, k = 2. The expected values below
    // can be read the same way.
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 2; ++i) s.Recip_Grid[s.grid_at(i, j, k)] = float(100 * i + 10 * j + k);
    s.Recip_Space_Mode = true;
    // Slice 2 along L, whose coordinate is Grid_Axis_L[1] = 1, the number in the title.
    s.Current_Frame = 2;
    s.View_L = true, s.View_K = s.View_H = false;
    Build_Image(s);
    EXPECT_EQ(s.Image_NX, 2);
    EXPECT_EQ(s.Image_NY, 3);
    EXPECT_FLOAT_EQ(s.image(2, 3), 232.0f);
    EXPECT_EQ(s.Image_Title, "Reciprocal Space contour plot cut at qL:   1.000");
    EXPECT_EQ(s.Image_Limits, (std::array<float, 4>{0, 1, 0, 2}));
    s.Projection_Mode = true;
    Build_Image(s);
    // The sum over the four L slices of 110 + k: 440 plus 1 + 2 + 3 + 4 gives 450.
    EXPECT_FLOAT_EQ(s.image(1, 1), 110.0f * 4 + 10.0f);
    EXPECT_EQ(s.Image_Title, "Reciprocal Space contour plot projection along L:");
    s.View_L = false, s.View_K = true;
    Build_Image(s);
    EXPECT_EQ(s.Image_NX, 2);
    EXPECT_EQ(s.Image_NY, 4);
    // Along K the image runs over H and L. The sum over j of 204 + 10j is 612 + 60 = 672.
    EXPECT_FLOAT_EQ(s.image(2, 4), 200.0f * 3 + 60.0f + 12.0f);
    s.View_K = false, s.View_H = true;
    s.Projection_Mode = false;
    s.Current_Frame = 1;
    Build_Image(s);
    EXPECT_EQ(s.Image_NX, 3);
    EXPECT_EQ(s.Image_NY, 4);
    // Along H the image runs over K and L, so point (3, 2) in slice 1 is the cell i = 1, j = 3, k
    // = 2.
    EXPECT_FLOAT_EQ(s.image(3, 2), 132.0f);
    EXPECT_EQ(s.Image_Title, "Reciprocal Space contour plot cut at qH:   0.000");
    // a projection along an axis of one slice equals the cut at slice 1
    Detector_State one = s;
    one.Grid_Divisions = {1, 3, 4};
    one.Grid_Axis_H = {0};
    one.Recip_Grid.assign(12, 0);
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 3; ++j) one.Recip_Grid[one.grid_at(1, j, k)] = float(j * k);
    Build_Image(one);
    auto cut = one.Image_Z;
    one.Projection_Mode = true;
    Build_Image(one);
    EXPECT_EQ(cut, one.Image_Z);
    // the pointer's index along the view axis is the slice's coordinate
    s.Numors_Loaded = true;
    // An empty record is enough: the numor only has to exist, since in reciprocal space the
    // indices come from the grid axes and the pointer.
    s.Numor_List.resize(1);
    s.Numor_Count = 1;
    s.Current_Numor_Index = 1;
    s.Current_Frame = 2;
    auto h = Point_Hkl(s, 1.5f, 2.5f);
    ASSERT_TRUE(h);
    // Slice 2 along H lies at 1, and the pointer's own coordinates are K and L.
    EXPECT_EQ(*h, (std::array<float, 3>{1.0f, 1.5f, 2.5f}));
}

TEST(CrossSection, EqualsScipyBilinearInterpolation) {
    Detector_State s;
    Select_Instrument(s, 3);
    // Bilinear interpolation gives the x * y term exactly but not the sine, so the values depend
    // on which four pixels are used and how they are weighted.
    for (int y = 1; y <= 32; ++y)
        for (int x = 1; x <= 32; ++x)
            s.image(x, y) = 100.0f + 50.0f * std::sin(0.3f * float(x)) + 0.5f * float(x) * float(y);
    ASSERT_TRUE(Set_Section_Line(s, 3.2f, 4.7f, 28.9f, 20.1f).ok);
    Compute_Section_Profile(s);
    const auto& want = reference().rows.at("section");
    // A profile has 50 points; the entries after them must remain 0, because the maximum below is
    // taken over the whole array.
    ASSERT_EQ(want.size(), 50u);
    for (int k = 0; k < 50; ++k) EXPECT_NEAR(s.Section_Values[k], want[k], 1e-5 * want[k]) << k;
    for (int k = 50; k < 59; ++k) EXPECT_EQ(s.Section_Values[k], 0.0f);
    const auto r = Section_Plot_Range(s);
    EXPECT_FLOAT_EQ(r[0], 3.2f);
    EXPECT_FLOAT_EQ(r[1], 28.9f);
    EXPECT_FLOAT_EQ(r[2], 0.0f);
    EXPECT_FLOAT_EQ(r[3], 1.1f * *std::max_element(s.Section_Values.begin(), s.Section_Values.end()));
}

TEST(CrossSection, IntegerEndsShortLinesAndEdges) {
    Detector_State s;
    Select_Instrument(s, 3);
    for (int y = 1; y <= 32; ++y)
        for (int x = 1; x <= 32; ++x) s.image(x, y) = float(x * 100 + y);
    // The line ends exactly on the last pixel, where there is no further column or row to
    // interpolate with; the value must still be 32 * 100 + 32 = 3232.
    ASSERT_TRUE(Set_Section_Line(s, 1, 1, 32, 32).ok);
    Compute_Section_Profile(s);
    EXPECT_FLOAT_EQ(s.Section_Values[0], 101.0f);
    EXPECT_FLOAT_EQ(s.Section_Values[49], 3232.0f);
    const auto before = s.Section_Points;
    // A line of about 0.00001 pixels is refused, and the end points of the previous line stay in
    // use.
    auto r = Set_Section_Line(s, 5, 5, 5.00001f, 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Section line too short");
    EXPECT_EQ(s.Section_Points, before);
    // a vertical line is widened, a profile of zeros scaled 0..1
    ASSERT_TRUE(Set_Section_Line(s, 7, 2, 7, 30).ok);
    std::fill(s.Image_Z.begin(), s.Image_Z.end(), 0.0f);
    Compute_Section_Profile(s);
    EXPECT_EQ(Section_Plot_Range(s), (std::array<float, 4>{6.5f, 7.5f, 0.0f, 1.0f}));
    // cross sections work on RL2 images too
    Detector_State w;
    Select_Instrument(w, 6);
    // One lit pixel on the line. The 50 points over 20 rows are about 0.41 apart, so at least one
    // falls within a row of it and picks up part of its value.
    w.image(600, 200) = 4;
    ASSERT_TRUE(Set_Section_Line(w, 600, 190, 600, 210).ok);
    Compute_Section_Profile(w);
    EXPECT_GT(*std::max_element(w.Section_Values.begin(), w.Section_Values.end()), 0.0f);
}

TEST(RecipGrid, EmptyInteriorCellsTakeTheirNeighboursMean) {
    Detector_State s;
    // The smallest grid with two interior cells side by side, (2, 2, 2) and (3, 2, 2). Each is a
    // neighbour of the other, which shows whether a filled value leaks into the next cell.
    s.Grid_Divisions = {4, 3, 3};
    s.Recip_Grid.assign(36, 6.0f);
    s.Recip_Grid[s.grid_at(2, 2, 2)] = 0.0f;    // isolated and empty
    s.Recip_Grid[s.grid_at(3, 2, 2)] = 0.0005f; // positive but below 0.001
    s.Recip_Grid[s.grid_at(1, 1, 1)] = 0.0f;    // on a face
    Fill_Empty_Cells(s);
    // Five neighbours of 6 and the old 0.0005 of the cell beside it, not the 5 that cell is filled
    // with.
    EXPECT_FLOAT_EQ(s.Recip_Grid[s.grid_at(2, 2, 2)], (5 * 6.0f + 0.0005f) / 6);
    EXPECT_FLOAT_EQ(s.Recip_Grid[s.grid_at(3, 2, 2)], 5 * 6.0f / 6); // the other filled cell counts as 0
    EXPECT_EQ(s.Recip_Grid[s.grid_at(1, 1, 1)], 0.0f);
}

TEST(BrightPixel, RL2GridCellHoldsThePixelsHkl) {
    const int row = 200, col = 37, frame = 2;
    // All other counts are 0, so the averaging can lower the bright cell but not let another
    // overtake it, and an empty neighbour is filled with at most a sixth of its value.
    auto s = loaded(6, "phi", 3, [&](int p, int f) { return f == frame && p == int(Pixel_Index(row, col, 640)) ? 5000 : 0; });
    std::ostringstream listing;
    ASSERT_TRUE(Build_Recip_Grid(s, listing));
    // The indices of a pixel depend on the frame, so the pointer must read the frame in which the
    // pixel was lit.
    s.Current_Frame = frame;
    const auto h = Point_Hkl(s, float(col), float(row));
    ASSERT_TRUE(h);
    const auto c = Cell_Of_Largest_Value(s);
    const std::array<const std::vector<float>*, 3> axes{&s.Grid_Axis_H, &s.Grid_Axis_K, &s.Grid_Axis_L};
    // The cell centre may differ from the pixel's own indices by the rounding of the binning, at
    // most half a step on each axis.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR((*axes[k])[c[k] - 1], (*h)[k], s.Grid_Step[k] / 2 + 1e-5) << k;
}
