// The image of the 2D-detector viewer (frame, projection, reciprocal-space cut and projection), its
// index window and contour levels, the pointer read-out, the drag box, the cross section and the omega
// scan.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "maps/detector_geometry.hpp"
#include "maps/map_statistics.hpp"
#include "math/fortran_format.hpp"
#include "math/segment_points.hpp"
#include "math/vector_matrix.hpp"
#include "numors/orientation.hpp"
#include "plot/detector/detector_state.hpp"

namespace quintaro::detector {

namespace {

// The projection and the omega scan run up to this count, so a declared frame without a stored
// column is left out.
int frames_of(const TSML_Numors::Numor_SXTAL_Type& n) { return std::min(n.N_Frames, n.Counts.cols); }

// Iw, widened when the value needs more columns.
std::string wide_I(long long v, int w) {
    // A Fortran field that is too narrow comes out as asterisks, so finding one is the sign to
    // format again with width 0, which takes the columns it needs. A numor of 12345678 does not
    // fit I7 and would otherwise vanish from the title.
    std::string t = Tessera::fmt_I(v, w);
    return t.find('*') == std::string::npos ? t : Tessera::fmt_I(v, 0);
}

// Widens in the same way as wide_I and keeps the d decimals.
std::string wide_F(double v, int w, int d) {
    std::string t = Tessera::fmt_F(v, w, d);
    return t.find('*') == std::string::npos ? t : Tessera::fmt_F(v, 0, d);
}

int bracket(const std::vector<float>& a, float x) { return TSML_Maths::Bracket_Index(std::span<const float>(a), x); }

} // namespace

std::string Detector_Title(int numor, int frame, bool projection) {
    if (projection) return "2D contour plot of projection for all frames";
    return "2D contour plot, Numor: " + wide_I(numor, 7) + "  Frame: " + wide_I(frame, 3);
}

// Scale 1 is the natural logarithm, 2 the square root, and any other value leaves the data linear.
// Under the logarithm values below 1 become 0, so the image never turns negative: 0.5 gives 0 and
// 100 gives 4.605. It works in place, so it must run once per image, after all summing.
void Apply_Intensity_Scale(std::vector<float>& z, int scale) {
    if (scale == 1) {
        for (auto& v : z) v = v >= 1.0f ? std::log(v) : 0.0f;
    } else if (scale == 2) {
        for (auto& v : z) v = v > 0.0f ? std::sqrt(v) : 0.0f;
    }
}

// Fills the image for the current mode, frame and intensity scale. It returns false only when the
// numor has fewer pixels than the detector, and the image is then all zero. Having no current
// numor also gives a zero image but counts as success.
bool Build_Image(Detector_State& s) {
    if (s.Recip_Space_Mode) {
        const char* axis = s.View_L ? "L" : s.View_K ? "K" : "H";
        if (s.Projection_Mode) {
            s.Image_Title = std::string("Reciprocal Space contour plot projection along ") + axis + ":";
        } else {
            // The title shows the coordinate on the axis across the cut, picked by slice number.
            // For a slice outside that axis the value is left off.
            const auto& a = s.View_L ? s.Grid_Axis_L : s.View_K ? s.Grid_Axis_K : s.Grid_Axis_H;
            s.Image_Title = std::string("Reciprocal Space contour plot cut at q") + axis + ":";
            if (s.Current_Frame >= 1 && s.Current_Frame <= static_cast<int>(a.size()))
                s.Image_Title += wide_F(a[static_cast<std::size_t>(s.Current_Frame - 1)], 8, 3);
        }
        Extract_Recip_Map(s);
        return true;
    }
    const auto* n = s.current();
    s.Image_Title = Detector_Title(n ? n->Numor : s.Current_Numor, s.Current_Frame, s.Projection_Mode);
    // The arrays may still have the size of a reciprocal-space map or of another detector. They
    // are set up again only on a mismatch, which spares the work on each frame step.
    if (s.Image_NX != s.Detector_NX || s.Image_NY != s.Detector_NY ||
        static_cast<long long>(s.Image_Z.size()) != static_cast<long long>(s.Detector_NX) * s.Detector_NY)
        Alloc_Detector_Image(s);
    // Frames are added into the image below, so the previous content has to go first.
    std::fill(s.Image_Z.begin(), s.Image_Z.end(), 0.0f);
    if (s.Image_Z.empty() || !n) return true;
    const int nx = s.Image_NX, ny = s.Image_NY;
    // The product is formed in long long so that a large detector cannot overflow the comparison.
    if (n->Counts.rows < static_cast<long long>(nx) * ny) return false;
    const int frames = frames_of(*n);
    int f1 = s.Current_Frame, f2 = s.Current_Frame;
    if (s.Projection_Mode) f1 = 1, f2 = frames;
    // Only the lower bound of f1 and the upper bound of f2 are limited, so a frame past the end
    // gives an empty loop: frame 7 of 5 runs from 7 to 5 and the image stays zero.
    f1 = std::max(f1, 1);
    f2 = std::min(f2, frames);
    for (int f = f1; f <= f2; ++f)
        for (int y = 1; y <= ny; ++y)
            for (int x = 1; x <= nx; ++x)
                s.image(x, y) += n->Counts(static_cast<int>(Pixel_Index(y, x, nx)), f);
    // Scaling comes after the sum, so a projection shows the logarithm or root of the total and
    // not a sum of logarithms or roots.
    Apply_Intensity_Scale(s.Image_Z, s.Intensity_Scale);
    return true;
}

// Cuts the grid at slice Current_Frame, or sums it along the view axis in projection mode. The L
// view puts H across and K up, the K view H across and L up, the H view K across and L up;
// View_Axes, Point_Hkl and Drag_Box depend on the same pairing.
void Extract_Recip_Map(Detector_State& s) {
    const auto& d = s.Grid_Divisions;
    // The grid must have exactly the size its divisions call for, since grid_at is used below
    // without further checks.
    const bool grid_ok = d[0] >= 1 && d[1] >= 1 && d[2] >= 1 &&
                         s.Recip_Grid.size() == static_cast<std::size_t>(d[0]) * d[1] * d[2];
    // a, b: the image axes; c: the axis along which the cut is taken or summed
    int ax = 1, bx = 2, cx = 0;
    const std::vector<float>*xa = &s.Grid_Axis_K, *ya = &s.Grid_Axis_L;
    if (s.View_L) ax = 0, bx = 1, cx = 2, xa = &s.Grid_Axis_H, ya = &s.Grid_Axis_K;
    else if (s.View_K) ax = 0, bx = 2, cx = 1, xa = &s.Grid_Axis_H, ya = &s.Grid_Axis_L;
    if (!grid_ok) {
        s.Image_X.clear();
        s.Image_Y.clear();
        s.Image_Z.clear();
        s.Image_NX = s.Image_NY = 0;
        s.Image_Points = 0;
        // Reversed limits, 1 to 0, mark an empty image; Whole_Image_Box returns the same values
        // for empty axes.
        s.Image_Limits = {1.0f, 0.0f, 1.0f, 0.0f};
        return;
    }
    s.Image_X = *xa;
    s.Image_Y = *ya;
    s.Image_NX = d[static_cast<std::size_t>(ax)];
    s.Image_NY = d[static_cast<std::size_t>(bx)];
    s.Image_Z.assign(static_cast<std::size_t>(s.Image_NX) * s.Image_NY, 0.0f);
    const int nc = d[static_cast<std::size_t>(cx)];
    int c1 = s.Current_Frame, c2 = s.Current_Frame;
    if (s.Projection_Mode) c1 = 1, c2 = nc;
    // A slice number beyond nc makes the range empty and the map zero, as in Build_Image.
    c1 = std::max(c1, 1);
    c2 = std::min(c2, nc);
    for (int b = 1; b <= s.Image_NY; ++b)
        for (int a = 1; a <= s.Image_NX; ++a) {
            float sum = 0.0f;
            for (int c = c1; c <= c2; ++c) {
                // Placing a, b and c by axis number lets one loop serve the three views. In the K
                // view a = 3, b = 5, c = 2 addresses grid cell 3, 2, 5.
                std::array<int, 3> ijk{};
                ijk[static_cast<std::size_t>(ax)] = a;
                ijk[static_cast<std::size_t>(bx)] = b;
                ijk[static_cast<std::size_t>(cx)] = c;
                sum += s.Recip_Grid[s.grid_at(ijk[0], ijk[1], ijk[2])];
            }
            s.image(a, b) = sum;
        }
    s.Image_Points = static_cast<long long>(s.Image_NX) * s.Image_NY;
    // Taking front and back relies on the grid axes being filled whenever the grid itself is.
    s.Image_Limits = {s.Image_X.front(), s.Image_X.back(), s.Image_Y.front(), s.Image_Y.back()};
    Apply_Intensity_Scale(s.Image_Z, s.Intensity_Scale);
}

// Returns the horizontal and then the vertical axis as pointers into the state, so they are good
// only while the state lives and its axes are not replaced.
std::pair<const std::vector<float>*, const std::vector<float>*> View_Axes(const Detector_State& s) {
    if (s.View_L) return {&s.Grid_Axis_H, &s.Grid_Axis_K};
    if (s.View_K) return {&s.Grid_Axis_H, &s.Grid_Axis_L};
    return {&s.Grid_Axis_K, &s.Grid_Axis_L};
}

// Turns a box in plot coordinates into 1-based, ordered index ranges that lie inside the image. In
// detector space x from 12.4 to 3.6 rounds to 12 and 4 and comes back as 4 to 12.
Index_Window Image_Index_Window(const Detector_State& s, float x_low, float x_high, float y_low, float y_high) {
    Index_Window w;
    // An empty image counts as one by one here, because std::clamp requires its lower bound not to
    // exceed the upper one.
    const int nx = std::max(1, s.Image_NX), ny = std::max(1, s.Image_NY);
    if (s.Recip_Space_Mode) {
        w.i1 = bracket(s.Image_X, x_low);
        w.i2 = bracket(s.Image_X, x_high);
        w.j1 = bracket(s.Image_Y, y_low);
        w.j2 = bracket(s.Image_Y, y_high);
    } else {
        // The value is limited before the cast because a far-off coordinate may not fit an int.
        // Infinite or NaN input becomes 1.
        auto nint = [](float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::lround(v), -1000000000L, 1000000000L)) : 1; };
        w.i1 = nint(x_low), w.i2 = nint(x_high), w.j1 = nint(y_low), w.j2 = nint(y_high);
    }
    w.i1 = std::clamp(w.i1, 1, nx), w.i2 = std::clamp(w.i2, 1, nx);
    w.j1 = std::clamp(w.j1, 1, ny), w.j2 = std::clamp(w.j2, 1, ny);
    if (w.i1 > w.i2) std::swap(w.i1, w.i2);
    if (w.j1 > w.j2) std::swap(w.j1, w.j2);
    return w;
}

// Limits first and then rounds down to a multiple of 4: 2 gives 4, 7 gives 4, 19 gives 16 and 50
// gives 20.
int Clamp_Level_Count(int n) { return std::clamp(n, 4, 20) / 4 * 4; }
int Clamp_Granularity(int g) { return std::clamp(g, 3, 50); }

// The index is 1-based; 3 gives C, and anything outside 1 to 4 falls back to N.
std::string Justify_Code(int index) {
    static constexpr std::string_view codes = "NLCR";
    return std::string(codes.substr(index >= 1 && index <= 4 ? std::size_t(index - 1) : 0, 1));
}

// Each entry takes two characters, so index 5 starts at offset 8 and gives CV. Indices outside 1
// to 10 give the first entry, the two dashes.
std::string Y_Title_Code(int index) {
    static constexpr std::string_view codes = "--TVTRT9CVCRC9BVBRB9";
    return std::string(codes.substr(index >= 1 && index <= 10 ? std::size_t(2 * (index - 1)) : 0, 2));
}

// The levels leave out z_low and end on z_high: 0 to 100 with n = 4 gives 25, 50, 75, 100. An
// empty or reversed range, a NaN limit or n below 1 gives the single level z_high, so the result
// is never empty.
std::vector<float> Custom_Levels(float z_low, float z_high, int n) {
    if (!(z_high > z_low) || n < 1) return {z_high};
    std::vector<float> l(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) l[static_cast<std::size_t>(k - 1)] = z_low + k * (z_high - z_low) / n;
    // Written directly so that rounding in the formula cannot leave the top level just beside
    // z_high.
    l.back() = z_high;
    return l;
}

// For n = 4 the texts are 1 Min, 2, 3 and 4 Max, padded with blanks to at least 8 characters. With
// n = 1 only the Min label appears, since that test comes first.
std::vector<std::string> Key_Labels(int n) {
    std::vector<std::string> l;
    for (int k = 1; k <= n; ++k) {
        std::string t = Tessera::trim_both(Tessera::fmt_I(k, 3));
        if (k == 1) t = "1 Min";
        else if (k == n) t += " Max";
        t.resize(std::max<std::size_t>(8, t.size()), ' ');
        l.push_back(t);
    }
    return l;
}

// In reciprocal space the pointer already gives two of the indices and the slice gives the third.
// In detector space the pixel is turned into a scattering vector for the current frame and then
// into indices. Nothing is returned without loaded data, off the detector or when the conversion
// fails.
std::optional<std::array<float, 3>> Point_Hkl(const Detector_State& s, float x, float y) {
    const auto* n = s.current();
    if (!s.Numors_Loaded || !n) return std::nullopt;
    if (s.Recip_Space_Mode) {
        const auto& a = s.View_L ? s.Grid_Axis_L : s.View_K ? s.Grid_Axis_K : s.Grid_Axis_H;
        if (s.Current_Frame < 1 || s.Current_Frame > static_cast<int>(a.size())) return std::nullopt;
        const float c = a[static_cast<std::size_t>(s.Current_Frame - 1)];
        // The result is always in h, k, l order whichever axes the image shows; in the K view x is
        // h and y is l.
        if (s.View_L) return std::array<float, 3>{x, y, c};
        if (s.View_K) return std::array<float, 3>{x, c, y};
        return std::array<float, 3>{c, x, y};
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    const long col = std::lround(x), row = std::lround(y);
    if (col < 1 || col > s.Detector_NX || row < 1 || row > s.Detector_NY) return std::nullopt;
    // Pixel_To_Zvec is given 0-based numbers with the row first: x = 10.4 and y = 20.6 are column
    // 10 and row 21, passed as 20 and 9.
    TSML_Diffractometer::Vec3 z{};
    if (!TSML_Diffractometer::Pixel_To_Zvec(static_cast<int>(row - 1), static_cast<int>(col - 1), s.Current_Frame, *n, z))
        return std::nullopt;
    // The inverse matrix is shared state and not part of the numor record, so it must belong to
    // the numor being shown.
    const auto& m = TSML_Numors::Current_UB_Inv;
    std::array<float, 3> h{};
    for (int i = 0; i < 3; ++i) h[static_cast<std::size_t>(i)] = m[i][0] * z[0] + m[i][1] * z[1] + m[i][2] * z[2];
    return h;
}

// Slots 2 and 3 hold the position, 1 the intensity and 0 the indices, which stays empty when
// Point_Hkl has no answer. The intensity is read from the image, so it follows the chosen
// logarithmic or square-root scale.
std::array<std::string, 4> Readout_Texts(const Detector_State& s, float x, float y) {
    std::array<std::string, 4> t;
    t[2] = " X= " + Tessera::fmt_F(x, 10, 4);
    t[3] = " Y= " + Tessera::fmt_F(y, 10, 4);
    float v = 0.0f;
    if (s.Image_NX >= 1 && s.Image_NY >= 1 && !s.Image_Z.empty()) {
        int col, row;
        if (s.Recip_Space_Mode) {
            col = bracket(s.Image_X, x), row = bracket(s.Image_Y, y);
        } else {
            // Limiting to the image means a pointer outside it reads the nearest edge pixel. The
            // long bounds match the result type of lround, which std::clamp requires.
            col = std::isfinite(x) ? static_cast<int>(std::clamp(std::lround(x), 1L, long(s.Image_NX))) : 1;
            row = std::isfinite(y) ? static_cast<int>(std::clamp(std::lround(y), 1L, long(s.Image_NY))) : 1;
        }
        col = std::clamp(col, 1, s.Image_NX), row = std::clamp(row, 1, s.Image_NY);
        v = s.image(col, row);
    }
    t[1] = " Int= " + Tessera::fmt_F(v, 10, 2);
    if (auto h = Point_Hkl(s, x, y))
        t[0] = " Last (h,k,l)-real :" + Tessera::trim(Tessera::fmt_F((*h)[0], 10, 3) + Tessera::fmt_F((*h)[1], 10, 3) +
                                                      Tessera::fmt_F((*h)[2], 10, 3));
    return t;
}

// The frame is the rounded x of the pointer and the intensity is its y, so the text follows the
// pointer and not the curve. The fourth slot stays empty.
std::array<std::string, 4> Omega_Readout_Texts(const Detector_State& s, float x, float y) {
    std::array<std::string, 4> t;
    t[0] = " Numor= " + Tessera::fmt_I(s.Current_Numor, 8);
    t[1] = " Frame= " + Tessera::fmt_I(std::isfinite(x) ? std::lround(x) : 0, 4);
    t[2] = " Int= " + Tessera::fmt_F(y, 10, 2);
    return t;
}

std::array<float, 4> Whole_Image_Box(const Detector_State& s) {
    if (!s.Recip_Space_Mode)
        return {1.0f, static_cast<float>(s.Detector_NX), 1.0f, static_cast<float>(s.Detector_NY)};
    auto [xa, ya] = View_Axes(s);
    if (xa->empty() || ya->empty()) return {1.0f, 0.0f, 1.0f, 0.0f};
    return {xa->front(), xa->back(), ya->front(), ya->back()};
}

// Turns a drag in either direction into an ordered box. x is limited by the present box pl and y
// by the full height of the image: with pl ending at 128, a drag from 100 to 140 gives 100 to 128.
std::array<float, 4> Drag_Box(const Detector_State& s, const std::array<float, 4>& pl, float x0, float y0, float x,
                              float y) {
    // Only the horizontal distance decides whether this was a drag; 0.02 or less returns the
    // present box. The negated test also catches NaN.
    if (!(std::fabs(x - x0) > 0.02f)) return pl;
    float a = 1.0f, b = static_cast<float>(s.Detector_NY);
    if (s.Recip_Space_Mode) {
        const auto& ax = s.View_L ? s.Grid_Axis_K : s.Grid_Axis_L;
        if (!ax.empty()) a = ax.front(), b = ax.back();
    }
    return {std::max(pl[0], std::min(x0, x)), std::min(pl[1], std::max(x0, x)), std::max(a, std::min(y0, y)),
            std::min(b, std::max(y0, y))};
}

Outcome Set_Section_Line(Detector_State& s, float x0, float y0, float x1, float y1) {
    std::array<TSML_Maths::Plane_Point, 50> p{};
    TSML_Maths::Segment_Points({x0, y0}, {x1, y1}, 50, p);
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    // The points are stored only after this test, so a refused line leaves the previous section in
    // place. A NaN coordinate fails it too.
    if (!(std::sqrt(dx * dx + dy * dy) >= 1.0e-4)) return {false, "Section line too short"};
    for (int k = 0; k < 50; ++k) s.Section_Points[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(k)];
    return {};
}

namespace {
// The first i (1-based) with a(i) <= v <= a(i + 1); 0 when none.
int cell_of(const std::vector<float>& a, float v) {
    // A cell needs two axis points, and the negated comparisons also turn away NaN.
    if (a.size() < 2 || !(v >= a.front()) || !(v <= a.back())) return 0;
    // With points 1, 2, 3 the value 2 first gives cell 2 and is stepped back to cell 1; the value
    // 3 gives 3, one past the last cell, and is pulled back to 2.
    auto it = std::upper_bound(a.begin(), a.end(), v);
    int i = static_cast<int>(it - a.begin()); // a(i) <= v < a(i + 1), 1-based
    if (i >= static_cast<int>(a.size())) i = static_cast<int>(a.size()) - 1;
    // the first cell holding v: step back over a point equal to v
    while (i > 1 && a[static_cast<std::size_t>(i - 1)] == v) --i;
    return i;
}
} // namespace

// Samples the image as it stands at the 50 stored points, so the line must be set and the image
// built beforehand, and the values carry the image's intensity scale. Points outside the image
// count as 0.
void Compute_Section_Profile(Detector_State& s) {
    for (int k = 0; k < 50; ++k) {
        const float px = s.Section_Points[static_cast<std::size_t>(k)][0];
        const float py = s.Section_Points[static_cast<std::size_t>(k)][1];
        float v = 0.0f;
        const int ix = cell_of(s.Image_X, px), iy = cell_of(s.Image_Y, py);
        // cell_of never returns the last axis point, so ix + 1 and iy + 1 below stay on the axes.
        if (ix >= 1 && iy >= 1 && !s.Image_Z.empty()) {
            const float x1 = s.Image_X[static_cast<std::size_t>(ix - 1)], x2 = s.Image_X[static_cast<std::size_t>(ix)];
            const float y1 = s.Image_Y[static_cast<std::size_t>(iy - 1)], y2 = s.Image_Y[static_cast<std::size_t>(iy)];
            // The position inside the cell runs from 0 to 1: 3.25 between 3 and 4 gives 0.25.
            // Coinciding axis points give 0 instead of a division by zero.
            const float u = x2 > x1 ? (px - x1) / (x2 - x1) : 0.0f;
            const float w = y2 > y1 ? (py - y1) / (y2 - y1) : 0.0f;
            // The corners are passed with y changing before x: low x with low y, low x with high
            // y, then the two for high x.
            v = TSML_Density_Maps::Bilinear_Interp(u, w, s.image(ix, iy), s.image(ix, iy + 1), s.image(ix + 1, iy),
                                           s.image(ix + 1, iy + 1));
        }
        s.Section_Values[static_cast<std::size_t>(k)] = v;
    }
}

// Takes row 3 of Point_Params for each frame, with 0 where the table has no entry. The logarithm
// applies to every positive value here, so 0.5 gives -0.69, whereas the image shows 0 below 1.
void Compute_Omega_Scan(Detector_State& s) {
    s.Omega_Values.clear();
    const auto* n = s.current();
    if (!n) return;
    const int frames = frames_of(*n);
    s.Omega_Values.resize(static_cast<std::size_t>(std::max(frames, 0)));
    for (int f = 1; f <= frames; ++f) {
        const float t = n->Point_Params.at_or(3, f, 0.0f);
        float v = t;
        if (s.Intensity_Scale == 1) v = t > 0.0f ? std::log(t) : 0.0f;
        else if (s.Intensity_Scale == 2) v = t > 0.0f ? std::sqrt(t) : 0.0f;
        s.Omega_Values[static_cast<std::size_t>(f - 1)] = v;
    }
}

namespace {
// 0.9 of the lowest and 1.1 of the highest value for positive values, a tenth of the magnitude outside
// for negative ones (so the curve stays inside); an empty range becomes 0..1 or +-10 %.
std::array<float, 2> value_range(float lo, float hi) {
    // 10 and 100 give 9 to 110, and -2 and 5 give -2.2 to 5.5. A constant 5 already opens to 4.5
    // to 5.5, whereas all-zero values stay at 0 to 0 and are handled by the next test.
    float a = lo - 0.1f * std::fabs(lo), b = hi + 0.1f * std::fabs(hi);
    if (!(b > a)) {
        if (a == 0.0f) return {0.0f, 1.0f};
        return {a - 0.5f * std::fabs(a), b + 0.5f * std::fabs(b)};
    }
    return {a, b};
}
} // namespace

std::array<float, 4> Section_Plot_Range(const Detector_State& s) {
    float x1 = s.Section_Points[0][0], x2 = x1;
    for (const auto& p : s.Section_Points) x1 = std::min(x1, p[0]), x2 = std::max(x2, p[0]);
    // A vertical section has one x for all points, so the axis is opened by half a unit on both
    // sides: 12 becomes 11.5 to 12.5.
    if (!(x2 > x1)) x1 -= 0.5f, x2 += 0.5f;
    const auto [lo, hi] = std::minmax_element(s.Section_Values.begin(), s.Section_Values.end());
    const auto r = value_range(*lo, *hi);
    return {x1, x2, r[0], r[1]};
}

// The horizontal axis is the frame number from 1 to n; a single frame gives 0.5 to 1.5.
std::array<float, 4> Omega_Plot_Range(const Detector_State& s) {
    const int n = static_cast<int>(s.Omega_Values.size());
    float x1 = 1.0f, x2 = static_cast<float>(std::max(n, 1));
    if (!(x2 > x1)) x1 -= 0.5f, x2 += 0.5f;
    // Must come before the search below, which would dereference the end of an empty vector.
    if (n == 0) return {x1, x2, 0.0f, 1.0f};
    const auto [lo, hi] = std::minmax_element(s.Omega_Values.begin(), s.Omega_Values.end());
    const auto r = value_range(*lo, *hi);
    return {x1, x2, r[0], r[1]};
}

} // namespace quintaro::detector
