// Geometry of the 3D model of the plotted profiles and of the surface of a detector block.
#include "plot/detector/model_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/vector_matrix.hpp"
#include "plot/profile_ops.hpp"

namespace quintaro::detector {

namespace {
constexpr double Deg = 3.14159265358979323846 / 180.0;

std::string label_value(float v) { return Tessera::trim_both(Tessera::fmt_F(v, 20, 1)); }
} // namespace

// Outline of a ruler of length L centred on 0, with a spine 0.005 wide and five marks reaching out
// to 0.025. The end and quarter marks grow 0.005 towards the centre and the middle one straddles
// it, so nothing sticks out beyond L. For L = 3 the marks sit at -1.5, -0.75, 0, 0.75 and 1.5.
std::array<std::array<float, 2>, 20> Ruler_Profile(float L) {
    const float h = L / 2, q = L / 4;
    return {{{0.0f, -h},         {0.025f, -h},        {0.025f, -h + 0.005f}, {0.005f, -h + 0.005f},
             {0.005f, -q},       {0.025f, -q},        {0.025f, -q + 0.005f}, {0.005f, -q + 0.005f},
             {0.005f, -0.0025f}, {0.025f, -0.0025f},  {0.025f, 0.0025f},     {0.005f, 0.0025f},
             {0.005f, q},        {0.025f, q},         {0.025f, q - 0.005f},  {0.005f, q - 0.005f},
             {0.005f, h},        {0.025f, h},         {0.025f, h - 0.005f},  {0.0f, h - 0.005f}}};
}

// Lays the points of a profile along X, the profiles along Z and the intensity along Y. Without at
// least two points and two profiles the result holds only the sizes and materials.
Model_Geometry Model3D_Geometry(const Profile_Map& map, float sx, float sy, float sz, int loaded_profiles,
                                int model_colour) {
    Model_Geometry g;
    g.Lx = 3.0f * sx;
    g.Lz = 2.0f * sz;
    g.H = 2.5f * sy;
    // The floor lies a third of the height below zero. With sy = 1 the height is 2.5 and the
    // surface spans -0.833 to 1.667.
    g.base = g.H / 3.0f;
    g.materials = {model_colour, Packed_Colour(30, 212, 192), Packed_Colour(192, 0, 0), Packed_Colour(0, 192, 0),
                   Packed_Colour(0, 0, 192), 0};
    const int np = map.np, nprof = map.nprof;
    // Two in each direction are needed because the spacing divides by np - 1 and nprof - 1.
    if (np < 2 || nprof < 2 || map.A.size() < static_cast<std::size_t>(np) * nprof) return g;
    const auto [lo, hi] = std::minmax_element(map.A.begin(), map.A.begin() + static_cast<long>(np) * nprof);
    const float amin = *lo, amax = *hi;
    const std::size_t n = static_cast<std::size_t>(np) * nprof;
    g.X.assign(n, 0.0f);
    g.Y.assign(n, 0.0f);
    g.Z.assign(n, 0.0f);
    for (int j = 1; j <= nprof; ++j)
        for (int i = 1; i <= np; ++i) {
            const std::size_t k = static_cast<std::size_t>(j - 1) * np + (i - 1);
            // The first and last points land on the edges: Lx = 3 with 4 points gives -1.5, -0.5,
            // 0.5 and 1.5.
            g.X[k] = -g.Lx / 2 + (i - 1) * g.Lx / (np - 1);
            g.Z[k] = -g.Lz / 2 + (j - 1) * g.Lz / (nprof - 1);
            // equal intensities: a flat floor rather than a division by zero
            g.Y[k] = amax > amin ? (map.A[k] - amin) * g.H / (amax - amin) - g.base : -g.base;
        }
    // These are upper limits above what is filled in here, which is np * nprof vertices and (np -
    // 1) * (nprof - 1) facets.
    g.max_vertices = 3 * np * nprof;
    g.max_facets = 9 * np * nprof;
    for (int j = 1; j < nprof; ++j)
        for (int i = 1; i < np; ++i) {
            const int a = (j - 1) * np + i;
            // Vertex numbers are 1-based and the first is repeated to close the facet. With np =
            // 10 the first facet is 1, 2, 12, 11, 1.
            g.facets.push_back({a, a + 1, a + np + 1, a + np, a});
        }
    g.x_ruler = Ruler_Profile(g.Lx);
    g.z_ruler = Ruler_Profile(g.Lz);
    // The surface ends at half its length, so 0.55 leaves a gap of 5 % between its edge and the
    // ruler.
    g.x_ruler_at = {0.0f, -g.base, 0.55f * g.Lz};
    g.z_ruler_at = {-0.55f * g.Lx, -g.base, 0.0f};

    const float f[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    const float x1 = map.x.empty() ? 0.0f : map.x.front(), xn = map.x.empty() ? 0.0f : map.x.back();
    for (int k = 0; k < 5; ++k) {
        // The last label takes the end value itself, so it does not depend on rounding in the sum.
        const float v = k == 4 ? xn : x1 + f[k] * (xn - x1);
        g.labels.push_back({label_value(v), {-g.Lx / 2 + f[k] * g.Lx, -g.base, 0.625f * g.Lz}, 1, false, false});
    }
    g.labels.push_back({Tessera::trim(map.x_title), {0.0f, -g.base, 0.7f * g.Lz}, 1, true, false});
    // The limits are needed for few profiles: nprof / 4 is 0 when nprof is 3. Without any values
    // the label reads as zero.
    auto pv = [&](int idx) {
        idx = std::clamp(idx, 1, std::max<int>(1, static_cast<int>(map.p.size())));
        return map.p.empty() ? 0.0f : map.p[static_cast<std::size_t>(idx - 1)];
    };
    // Starts with the last profile because Z grows with the profile number, so it belongs at +0.5
    // of Lz. For 20 profiles these are 20, 15, 10, 5 and 1.
    const int at[5] = {nprof, 3 * nprof / 4, nprof / 2, nprof / 4, 1};
    const float zf[5] = {0.5f, 0.25f, 0.0f, -0.25f, -0.5f};
    for (int k = 0; k < 5; ++k) {
        const bool middle = k >= 1 && k <= 3;
        // With fewer than five profiles the middle labels are emptied but still added, so the
        // number and order of labels do not change.
        std::string t = middle && loaded_profiles < 5 ? std::string() : label_value(pv(at[k]));
        g.labels.push_back({t, {-0.56f * g.Lx, -g.base, zf[k] * g.Lz}, 2, false, false});
    }
    g.labels.push_back({Tessera::trim(map.p_title), {-0.7f * g.Lx, -g.base, 0.0f}, 1, true, true});
    return g;
}

// Smooths along each profile first and then across the profiles, where a step of np reaches the
// same point of the next one. The data are changed in place, so calling it again smooths further.
void Model3D_LowPass(Profile_Map& map) {
    const int np = map.np, nprof = map.nprof;
    if (np < 1 || nprof < 1 || map.A.size() < static_cast<std::size_t>(np) * nprof) return;
    for (int j = 0; j < nprof; ++j) Smooth_5Points(map.A.data() + static_cast<std::size_t>(j) * np, np);
    for (int i = 0; i < np; ++i) Smooth_5Points(map.A.data() + i, nprof, np);
}

// Angles are in degrees and the result always lies at distance d from the origin: 0, 0 gives (0,
// 0, d), and an elevation of 90 gives (0, d, 0).
std::array<float, 3> Orbit_Position(float e, float r, float d) {
    return {static_cast<float>(d * std::cos(e * Deg) * std::sin(r * Deg)), static_cast<float>(d * std::sin(e * Deg)),
            static_cast<float>(d * std::cos(e * Deg) * std::cos(r * Deg))};
}

// Dragging across the full window turns the model by half a circle: 200 pixels to the left in a
// window 400 wide adds 90 degrees. A zero window size leaves that angle unchanged.
void Model_Drag(float& rotation, float& elevation, float x0, float y0, float x, float y, float w, float h) {
    if (w != 0.0f) rotation += 180.0f * (x0 - x) / w;
    if (h != 0.0f) elevation += 180.0f * (y0 - y) / h;
    if (!std::isfinite(rotation)) rotation = 0.0f;
    // Brings the angle to between -180 and 180, so 270 becomes -90. The non-finite case is handled
    // before, since the remainder of infinity is NaN.
    rotation = std::remainder(rotation, 360.0f);
    if (rotation > 180.0f) rotation -= 360.0f;
    if (rotation < -180.0f) rotation += 360.0f;
    // Stays just short of the poles, where the cosine in Orbit_Position vanishes and the rotation
    // would no longer move the viewpoint.
    if (elevation >= 90.0f) elevation = 89.9f;
    if (elevation <= -90.0f) elevation = -89.9f;
}

// Past the half circle it restarts one step from the other end and drops the excess: 179 plus 5
// gives -175, not -176. A negative step works the same way at -180.
float Animation_Step(float rotation, float step) {
    const float r = rotation + step;
    if (r > 180.0f) return -180.0f + step;
    if (r < -180.0f) return 180.0f + step;
    return r;
}

// Code 4 moves away up to 30 and code 5 moves closer down to 2, one unit at a time. Other codes
// return the distance unchanged.
float Wheel_Distance(float d, int code) {
    if (code == 4) return std::min(d + 1.0f, 30.0f);
    if (code == 5) return std::max(d - 1.0f, 2.0f);
    return d;
}

std::string W3D_File_Name(const std::string& chosen) {
    const std::string t = Tessera::trim(chosen);
    const auto slash = t.find_last_of("/\\");
    const auto dot = t.rfind('.');
    // A dot counts as an extension only after the last slash: a.dat becomes a.w3d, but run.1/model
    // becomes run.1/model.w3d.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return t.substr(0, dot + 1) + "w3d";
    return t + ".w3d";
}

// A message alone does not mean failure, as it may just report the sampling; built is set only at
// the very end and tells the two apart.
Frame_Surface Build_Frame_Surface(const Detector_State& s, const std::array<float, 4>& box) {
    Frame_Surface f;
    const int nx = s.Image_NX, ny = s.Image_NY;
    if (nx < 1 || ny < 1 || s.Image_Z.empty()) {
        f.message = "You need to increase the zone to PLOT";
        return f;
    }
    if (s.Recip_Space_Mode) {
        // the box is in r.l.u.: its columns and rows are found on the image axes
        f.c1 = TSML_Maths::Bracket_Index(std::span<const float>(s.Image_X), box[0]);
        f.c2 = TSML_Maths::Bracket_Index(std::span<const float>(s.Image_X), box[1]);
        f.r1 = TSML_Maths::Bracket_Index(std::span<const float>(s.Image_Y), box[2]);
        f.r2 = TSML_Maths::Bracket_Index(std::span<const float>(s.Image_Y), box[3]);
    } else {
        // A non-finite upper limit becomes 0 and so makes the block too small, which refuses it
        // below.
        auto nint = [](float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::lround(v), -1000000000L, 1000000000L)) : 0; };
        f.c1 = std::max(1, nint(box[0]));
        f.c2 = std::min(nint(box[1]), s.Detector_NX);
        f.r1 = std::max(1, nint(box[2]));
        f.r2 = std::min(nint(box[3]), s.Detector_NY);
    }
    f.c1 = std::max(f.c1, 1), f.r1 = std::max(f.r1, 1);
    f.c2 = std::min(f.c2, nx), f.r2 = std::min(f.r2, ny);
    f.target = {box[0] + (box[1] - box[0]) / 2, box[2] + (box[3] - box[2]) / 2, 0.0f};
    // a reversed block is as small as an empty one
    if (f.c2 - f.c1 < 3 || f.r2 - f.r1 < 3) {
        // A block needs at least four columns and four rows.
        f.message = "You need to increase the zone to PLOT";
        return f;
    }
    // The stride grows until the estimated vertex count fits the limit. For 640 by 256 pixels, a
    // limit of 50000 would stop at stride 2, where 163840 / 4 = 40960.
    const long long pixels = static_cast<long long>(f.c2 - f.c1 + 1) * (f.r2 - f.r1 + 1);
    while (pixels / (static_cast<long long>(f.stride) * f.stride) > Max_Surface_Vertices) ++f.stride;
    if (f.stride > 1)
        f.message = "Block sampled every " + std::to_string(f.stride) + " pixels";
    std::vector<int> cols, rows;
    // With a stride above 1 the last column may be left out: 1 to 10 in steps of 4 gives 1, 5 and
    // 9.
    for (int c = f.c1; c <= f.c2; c += f.stride) cols.push_back(c);
    for (int r = f.r1; r <= f.r2; r += f.stride) rows.push_back(r);
    const int nc = static_cast<int>(cols.size()), nr = static_cast<int>(rows.size());
    // Vertices go row by row, the order on which the facet numbers below depend.
    for (int r : rows)
        for (int c : cols) {
            f.X.push_back(static_cast<float>(c));
            f.Y.push_back(static_cast<float>(r));
            f.Z.push_back(s.image(c, r));
        }
    for (int j = 1; j < nr; ++j)
        for (int i = 1; i < nc; ++i) {
            // The numbering is 1-based and follows the sampled columns, not the image width. With
            // nc = 5 the first facet of the second strip is 6, 7, 12, 11.
            const int a = (j - 1) * nc + i;
            f.facets.push_back({a, a + 1, a + nc + 1, a + nc});
        }
    // The largest magnitude is taken over the whole image and not only the block, so E is the same
    // for any block of one image. It is at least 3, even for an all-zero image.
    float zmax = 0.0f;
    for (float v : s.Image_Z) zmax = std::max(zmax, std::fabs(v));
    f.E = 3.0f * std::max(zmax, 1.0f);
    f.built = true;
    return f;
}

} // namespace quintaro::detector
