/*
 * Turns a point list into discs in drawing order and cell axes into wire lines, and rotates and
 * zooms the stored geometry. Point_Discs takes the value scale from the whole list, walks the
 * points by ascending z and gives each kept one its projected centre and class. Turn and
 * Apply_Zoom overwrite the coordinates, so successive steps accumulate, while Project leaves its
 * input alone. Drag_Angles and Zoom_Factor turn a move into the angles and the factor for such
 * steps.
 */
#include "orbika/view_3d.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "cell/vector3.hpp"

namespace Orbika {

// Returns indices, not sorted points, by ascending z, so that drawing in this order puts larger z
// on top. The stable sort keeps points of equal z in list order.
std::vector<int> Depth_Order(const Point_List& list) {
    std::vector<int> idx(list.points.size());
    std::iota(idx.begin(), idx.end(), 0);
    // NaN depths go first so that the comparison stays a strict weak order
    auto key = [&](int i) {
        const float z = list.points[static_cast<std::size_t>(i)].z;
        return std::isnan(z) ? -INFINITY : z;
    };
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return key(a) < key(b); });
    return idx;
}

// Takes in points that Point_Discs skips as well, so hiding some points does not change the class
// of the rest.
Class_Scale Point_Class_Scale(const Point_List& list) {
    Class_Scale c;
    bool first = true;
    for (const Point_3D& p : list.points) {
        if (!std::isfinite(p.value)) continue;
        if (first) {
            c.lo = c.hi = p.value;
            first = false;
        }
        c.lo = std::min(c.lo, p.value);
        c.hi = std::max(c.hi, p.value);
    }
    c.step = std::fabs(c.hi - c.lo) / static_cast<float>(N_Point_Classes);
    return c;
}

// Maps a value to 1..N_Point_Classes. With lo 0 and step 10, 24 gives 2, 25 gives 3, and 4 rounds
// to 0 and is raised to 1. A zero step, as from equal values, and a non-finite value give 1.
int Point_Class(float value, const Class_Scale& scale) {
    if (!(scale.step > 0.0f)) return 1;
    const double q = (static_cast<double>(value) - scale.lo) / scale.step;
    if (!std::isfinite(q)) return 1;
    const double k = std::round(q); // halves away from zero
    if (k < 1.0) return 1;
    if (k > N_Point_Classes) return N_Point_Classes;
    return static_cast<int>(k);
}

// The shift is added before scaling and so is in point units: shift 2, x 3 and scale 10 give 50.
std::array<double, 2> Project(const Vec3& p, double shift_x, double shift_y, double scale) {
    return {(shift_x + p[0]) * scale, (shift_y + p[1]) * scale};
}

std::vector<Disc> Point_Discs(const Point_List& list, float d_min, double shift_x, double shift_y, double scale) {
    std::vector<Disc> out;
    const Class_Scale cs = Point_Class_Scale(list);
    out.reserve(list.points.size());
    for (int i : Depth_Order(list)) {
        const std::size_t u = static_cast<std::size_t>(i);
        const Point_3D& p = list.points[u];
        if (p.d < d_min) continue; // a NaN d compares false and is drawn
        if (u >= list.active.size() || !list.active[u]) continue;
        const auto xy = Project(Vec3{p.x, p.y, p.z}, shift_x, shift_y, scale);
        out.push_back(Disc{i, xy[0], xy[1], Point_Class(p.value, cs)});
    }
    return out;
}

// Draws one family of lines along each axis, tagged 0, 1 or 2. Ranges of 0..1 on all three give 4
// lines per family, the 12 edges of one cell. The clamp keeps huge ranges from flooding the
// output.
std::vector<Wire_Line> Wireframe_Lines(const std::array<Vec3, 4>& axes, const Cell_Ranges& ranges) {
    int lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::clamp(ranges[static_cast<std::size_t>(i)][0], -Wireframe_Index_Limit, Wireframe_Index_Limit);
        hi[i] = std::clamp(ranges[static_cast<std::size_t>(i)][1], -Wireframe_Index_Limit, Wireframe_Index_Limit);
    }
    const Vec3 &a = axes[1], &b = axes[2], &c = axes[3];
    auto node = [&](int h, int k, int l) {
        Vec3 r{};
        for (int i = 0; i < 3; ++i) r[i] = h * a[i] + k * b[i] + l * c[i];
        return r;
    };
    std::vector<Wire_Line> out;
    for (int l = lo[2]; l <= hi[2]; ++l)
        for (int k = lo[1]; k <= hi[1]; ++k) out.push_back({node(lo[0], k, l), node(hi[0], k, l), 0});
    for (int l = lo[2]; l <= hi[2]; ++l)
        for (int h = lo[0]; h <= hi[0]; ++h) out.push_back({node(h, lo[1], l), node(h, hi[1], l), 1});
    for (int h = lo[0]; h <= hi[0]; ++h)
        for (int k = lo[1]; k <= hi[1]; ++k) out.push_back({node(h, k, lo[2]), node(h, k, hi[2]), 2});
    return out;
}

// Multiplies the matrix whose columns are axes 1 to 3 by cart_to_hkl. If cart_to_hkl is the
// inverse of those axes before any turn, the product is the net rotation R, or f R for axes zoomed
// by f.
Mat3 Rotation_Of_Axes(const std::array<Vec3, 4>& axes, const Mat3& cart_to_hkl) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int m = 0; m < 3; ++m) sum += static_cast<double>(axes[static_cast<std::size_t>(m + 1)][i]) * cart_to_hkl[m][j];
            r[i][j] = static_cast<float>(sum);
        }
    return r;
}

Rotation_Targets Targets_Of_Key_State(int value2) {
    switch (value2) {
    case 4: return {true, true, true};
    case 5: return {false, false, true};
    case 6: return {true, true, false};
    default: return {};
    }
}

namespace {
Vec3 Turned(const Vec3& v, Turn_Axis axis, float angle) {
    switch (axis) {
    case Turn_Axis::X: return TSML_Math3D::Rotate_Vector_X(v, angle);
    case Turn_Axis::Y: return TSML_Math3D::Rotate_Vector_Y(v, angle);
    default: return TSML_Math3D::Rotate_Vector_Z(v, angle);
    }
}
} // namespace

void Turn(View_Geometry& g, Turn_Axis axis, float angle, const Rotation_Targets& t) {
    if (t.points && g.points)
        for (Point_3D& p : g.points->points) {
            const Vec3 r = Turned(Vec3{p.x, p.y, p.z}, axis, angle);
            p.x = r[0];
            p.y = r[1];
            p.z = r[2];
        }
    // The columns are turned, which puts the new turn to the left of those already held in the
    // matrix.
    if (t.axes && g.rotation)
        for (int j = 0; j < 3; ++j) {
            Mat3& m = *g.rotation;
            const Vec3 r = Turned(Vec3{m[0][j], m[1][j], m[2][j]}, axis, angle);
            for (int i = 0; i < 3; ++i) m[i][j] = r[i];
        }
    if (!g.axes) return;
    const int n = std::clamp(g.n_cells, 0, 3);
    for (int c = 0; c < n; ++c) {
        const std::size_t u = static_cast<std::size_t>(c);
        if (!g.cell_active[u]) continue;
        for (int j = 0; j < 4; ++j) {
            const std::size_t v = static_cast<std::size_t>(j);
            if (t.axes) g.axes->axes[u][v] = Turned(g.axes->axes[u][v], axis, angle);
            if (t.axes_rot) g.axes->axes_rot[u][v] = Turned(g.axes->axes_rot[u][v], axis, angle);
        }
    }
}

Step_Angles Drag_Angles(int dx, int dy, int width, int height) {
    Step_Angles a;
    if (width <= 0 || height <= 0) return a;
    // A move across the full width turns by 180 degrees: 200 of 800 gives 45.
    a.h = static_cast<float>(180.0 / width * dx);
    a.v = static_cast<float>(180.0 / height * dy);
    a.valid = true;
    return a;
}

// The sign of dy alone counts. One step each way gives 0.9 * 1.1 = 0.99, not 1.
float Zoom_Factor(int dy) { return dy > 0 ? 0.9f : dy < 0 ? 1.1f : 1.0f; }

// The d of the points and axes.axes stay unscaled, so the d_min cut in Point_Discs does not depend
// on the zoom.
void Apply_Zoom(Point_List& points, Cell_Axes& axes, float f) {
    for (Point_3D& p : points.points) {
        p.x *= f;
        p.y *= f;
        p.z *= f;
    }
    for (auto& cell : axes.axes_rot)
        for (Vec3& v : cell)
            for (float& x : v) x *= f;
}

} // namespace Orbika
