/*
 * Copies a window of the pattern series into a rectangular intensity grid for surface and contour
 * plots, and prepares levels, labels and view angles for them. Prepare_Grid_Data requires the
 * loaded patterns to share one x axis, cuts out the x window and replaces the stored grid only
 * when it succeeds. The y axis is sample temperature if that rises or falls strictly through the
 * series, and otherwise the pattern number. Patterns are numbered from 1, while the arrays inside
 * them start at 0.
 */
#include "plot/intensity_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "math/fortran_format.hpp"

namespace quintaro {

namespace {
// Far below what the machine can hold for any series the store takes; a larger grid is refused by name.
constexpr std::size_t Max_Grid_Values = std::size_t(1) << 28;

std::string trim_copy(std::string_view t) {
    const auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = t.find_last_not_of(' ');
    return std::string(t.substr(b, e - b + 1));
}
// Number of points that can be indexed in both x and y, whatever npts declares.
int points(const Diffraction_Pattern& p) { return std::min<int>(p.npts, int(std::min(p.x.size(), p.y.size()))); }
} // namespace

// The first pair sets the direction and later pairs must follow it strictly: 300, 290, 280 returns
// true with increasing false, while 300, 310, 305 returns false. The direction is set even when
// the result is false, and Profile_At_Temperature uses it.
bool Temperatures_Monotonic(const Quintaro_State& s, bool& increasing) {
    const int n = s.store.nperfiles();
    increasing = true;
    if (n < 2) return false;
    auto T = [&](int i) { return s.store[i].data.t_sample; };
    increasing = T(2) > T(1);
    if (!increasing && !(T(2) < T(1))) return false; // equal neighbours: no temperature axis
    for (int i = 2; i <= n - 1; ++i)
        if (increasing ? !(T(i + 1) > T(i)) : !(T(i + 1) < T(i))) return false;
    return true;
}

int Profile_At_Temperature(const Quintaro_State& s, float t) {
    const int n = s.store.nperfiles();
    if (n < 1) return 0;
    bool up = true;
    Temperatures_Monotonic(s, up);
    auto T = [&](int i) { return s.store[i].data.t_sample; };
    // Below the series' start: 0; at or beyond its end: n.
    if (up ? t < T(1) : t > T(1)) return 0;
    if (up ? t >= T(n) : t <= T(n)) return n;
    // Bisection keeps t at or past T(lo) and before T(hi) in the direction of the series. For 10,
    // 20, 30, 40 and t = 25, lo moves to 2, then hi to 3, and 2 is returned.
    int lo = 1, hi = n;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (up ? T(mid) <= t : T(mid) >= t) lo = mid;
        else hi = mid;
    }
    return lo;
}

void Prepare_Grid_Data(Quintaro_State& s, float xlo, float xhi, int first, int last, bool& failed,
                       std::string& message, bool log) {
    failed = true;
    message.clear();
    const std::string xs = trim_copy(s.Xspace);
    if (xs != "2theta" && xs != "TOF" && xs != "mono" && xs != "Distance" && xs != "Lambda") {
        message = "Graphic type not permitted in present xspace";
        return;
    }
    const int n = s.store.nperfiles();
    // Comparing neighbours is enough to prove that the whole series agrees. This covers all loaded
    // patterns, not just first to last, and must precede the x comparison, which indexes both
    // arrays with one count.
    for (int j = 1; j <= n - 1; ++j)
        if (points(s.store[j].data) != points(s.store[j + 1].data)) {
            message = "X Size mismatch data";
            return;
        }
    for (int j = 1; j <= n - 1; ++j) {
        const auto& a = s.store[j].data.x;
        const auto& b = s.store[j + 1].data.x;
        const int m = points(s.store[j].data);
        for (int i = 0; i < m; ++i)
            if (a[std::size_t(i)] != b[std::size_t(i)]) {
                message = "X-values of different patterns are not equal ";
                return;
            }
    }
    if (n < 1 || first < 1 || last > n || first > last) {
        message = "Data points along Y < 4";
        return;
    }
    const Diffraction_Pattern& p1 = s.store[1].data;
    const int np = points(p1);
    // k is the first point above xlo and e the last below xhi, both counted from 1 and excluding
    // the limits themselves. With x = 1 to 20 and limits 4 and 16, k = 5, e = 15 and nx = 11. If
    // no point qualifies, the starting values give a width that the minimum test refuses.
    int k = np, e = 1;
    for (int i = 1; i <= np; ++i)
        if (p1.x[std::size_t(i - 1)] > xlo) {
            k = i;
            break;
        }
    for (int i = np; i >= 1; --i)
        if (p1.x[std::size_t(i - 1)] < xhi) {
            e = i;
            break;
        }
    const int nx = np < 1 ? 0 : e - k + 1, ny = last - first + 1;
    if (ny < 4) {
        message = "Data points along Y < 4";
        return;
    }
    if (nx < 10) {
        message = "Data points along X < 10";
        return;
    }
    // The minimum tests above ensure positive sizes before the casts; a negative nx would turn
    // into a huge unsigned number.
    if (std::size_t(nx) * std::size_t(ny) > Max_Grid_Values) {
        message = "Grid of nx = " + std::to_string(nx) + " by ny = " + std::to_string(ny) +
                  " points is larger than the memory available";
        return;
    }
    Intensity_Grid g;
    try {
        g.GridX.assign(p1.x.begin() + (k - 1), p1.x.begin() + e);
        g.GridY.resize(std::size_t(ny));
        g.GridZ.resize(std::size_t(nx) * std::size_t(ny));
    } catch (const std::bad_alloc&) {
        message = "Grid of nx = " + std::to_string(nx) + " by ny = " + std::to_string(ny) +
                  " points is larger than the memory available";
        return;
    }
    bool up = true;
    // Tests the whole series, not just the chosen patterns, so one repeated temperature anywhere
    // switches the axis to pattern numbers.
    const bool temps = Temperatures_Monotonic(s, up);
    for (int j = 1; j <= ny; ++j)
        g.GridY[std::size_t(j - 1)] = temps ? s.store[first + j - 1].data.t_sample : float(first + j - 1);
    g.GridYLabel = temps ? "Temperature" : "Pattern";
    for (int j = 1; j <= ny; ++j) {
        const auto& y = s.store[first + j - 1].data.y;
        // Each pattern fills one contiguous run of nx values, so point i of row j, both from 0, is
        // at i + nx * j.
        float* col = g.GridZ.data() + std::size_t(nx) * std::size_t(j - 1);
        std::copy(y.begin() + (k - 1), y.begin() + e, col);
    }
    // Intensities below 1 are raised to 1 first, so zero and negative values become 0 instead of
    // -infinity or NaN.
    if (log)
        for (float& z : g.GridZ) z = std::log(std::max(1.0f, z));
    s.tools.grid = std::move(g);
    failed = false;
}

// An empty vector returns lo greater than hi, which callers can test for. NaN values fail both
// comparisons and are skipped.
std::pair<float, float> Value_Range(const std::vector<float>& v) {
    float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (float x : v) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

// Writes the clamped settings back to the preferences. Granularity ends as a multiple of 4 from 4
// to 20, so 11 becomes 8.
Contour_Levels Custom_Contour_Levels(Preferences& p, float z1, float z2) {
    if (p.cont_levels < 4) p.cont_levels = 3;
    if (p.cont_levels > 50) p.cont_levels = 50;
    int g = p.cont_granularity;
    if (g < 5) g = 4;
    if (g > 20) g = 20;
    g -= g % 4;
    p.cont_granularity = g;
    Contour_Levels c;
    c.granularity = g;
    for (int k = 1; k <= g; ++k) {
        // Levels start one step above z1 and end at z2: for 0 to 100 with granularity 4 they are
        // 25, 50, 75 and 100, labelled "1 Min", "2", "3" and "4 Max".
        c.levels.push_back(z1 + float(k) * (z2 - z1) / float(g));
        std::string label = k == 1 ? "1 Min" : trim_copy(Tessera::fmt_I(k, 3));
        if (k == g && k != 1) label += " Max";
        c.labels.push_back(label);
    }
    return c;
}

// Shortest point count among the first n patterns, so one index range fits them all; n is cut to
// the number loaded, and 0 means there are none.
int Graph3d_Common_Points(const Quintaro_State& s, int n) {
    n = std::min(n, s.store.nperfiles());
    if (n < 1) return 0;
    int m = std::numeric_limits<int>::max();
    for (int j = 1; j <= n; ++j) m = std::min(m, points(s.store[j].data));
    return m;
}

int Surf3D_Style_Code(int type) {
    switch (type) {
    case 2: return 513;
    case 3: return 33;
    case 4: return 17;
    case 5: return 5;
    // Any type outside 2 to 5, including 1, gets this code.
    default: return 2065;
    }
}

// Adds a full turn to negative angles, so -30 becomes 330. Angles of a full turn or more in either
// direction are reset to 0, not wrapped, as are non-finite ones.
float Graph3d_Rotation(float r) {
    if (std::fabs(r) >= 360.0f || !std::isfinite(r)) return 0.0f;
    return r < 0.0f ? r + 360.0f : r;
}
// The finite test is needed because clamp would let NaN through.
float Graph3d_Elevation(float e) { return std::isfinite(e) ? std::clamp(e, 0.0f, 45.0f) : 0.0f; }

} // namespace quintaro
