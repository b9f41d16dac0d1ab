// The initial background curve. Models in their fixed order of precedence; the interpolations use a
// local copy of the points with the closing point, first-point indices are kept inside the pattern,
// and the polynomial's inverse terms never see an abscissa below 0.1.
#include "refine/setup/background_curve.hpp"
#include "refine/state/point_position.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/splines.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "reflections/reflection_lines.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr float Deg = std::numbers::pi_v<float> / 180.0f;

[[noreturn]] void stop(Engine_State& st, const std::string& text) {
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

// Coefficient B_n of the analytic models.
float coef(const Pattern_Store& P, int k, int n) {
    return P.Glb_Par(Glb::Background_First + n, k);
}

void polynomial(Engine_State& st, int k, bool debye) {
    const auto& P = st.Pat;
    auto& D = st.Dyn;
    const float bkpos = P.Bkpos(k), lambda = P.Lambda1_2(1, k);
    for (int i = 1; i <= P.NPTS(k); ++i) {
        const float x0 = D.TXV(i, k);
        const float x = std::max(0.1f, x0);
        // A zero origin would divide by zero: the powers then run on x itself.
        const float v = bkpos != 0.0f ? x / bkpos - 1.0f : x;
        float b = 0.0f, vn = 1.0f;
        for (int n = 0; n <= 8; ++n, vn *= v) b += coef(P, k, n) * vn;
        b += coef(P, k, 9) / x + coef(P, k, 10) / (x * x) + coef(P, k, 11) / (x * x * x);
        if (debye) {
            const float q = lambda != 0.0f ? 12.566371f * std::sin(0.5f * x0 * Deg) / lambda : 0.0f;
            for (int j = 1; j <= 6; ++j) {
                const float bc = P.Glb_Par(Glb::Bkg_Sinc_Amp_Base + j, k),
                            a = q * P.Glb_Par(Glb::Bkg_Sinc_Dist_Base + j, k);
                b += std::fabs(a) < 1.0e-4f ? bc : bc * std::sin(a) / a;
            }
        }
        D.BK(i, k) = b;
    }
}

// A series b = c_0 + sum of c_n cos(arg(n, t)), t = point(x), at every point. A zero coefficient times a
// cosine adds a zero, which leaves every sum but a zero one as it was: its cosine is taken only while the
// sum is still zero (where the zero's sign may count), so a series of 24 terms of which a job refines 6
// costs a quarter, and its points do not walk the terms left out.
template <int Last, class Point, class Arg> void cosine_terms(Engine_State& st, int k, Point point, Arg arg) {
    const auto& P = st.Pat;
    std::array<float, Last + 1> c;
    for (int n = 0; n <= Last; ++n) c[std::size_t(n)] = coef(P, k, n);
    std::array<int, Last + 1> used{};
    int m = 0;
    for (int n = 1; n <= Last; ++n)
        if (c[std::size_t(n)] != 0.0f) used[std::size_t(m++)] = n;
    used[std::size_t(m)] = Last + 1;
    for (int i = 1; i <= P.NPTS(k); ++i) {
        const float t = point(st.Dyn.TXV(i, k));
        float b = c[0];
        int n = 1;
        for (int j = 0; j <= m; ++j) {
            const int next = used[std::size_t(j)];
            for (; n < next && b == 0.0f; ++n) b += c[std::size_t(n)] * std::cos(arg(n, t));
            if (next > Last) break;
            b += c[std::size_t(next)] * std::cos(arg(next, t));
            n = next + 1;
        }
        st.Dyn.BK(i, k) = b;
    }
}

void cosine_series(Engine_State& st, int k) {
    const auto& P = st.Pat;
    const float f = P.Uni(k) == 1 && P.THMAX(k) != 0.0f ? 180.0f / P.THMAX(k) : 1.0f;
    cosine_terms<17>(st, k, [](float x) { return x; }, [&](int n, float x) { return float(n) * f * x * Deg; });
}

void chebychev(Engine_State& st, int k) {
    const auto& P = st.Pat;
    const float lo = P.THMIN(k), hi = P.THMAX(k);
    cosine_terms<23>(
        st, k,
        [&](float x) {
            const float v = hi != lo ? std::clamp((x - 0.5f * (hi + lo)) * 2.0f / (hi - lo), -1.0f, 1.0f) : 0.0f;
            return std::acos(v);
        },
        [](int n, float w) { return float(n) * w; });
}

// The words of a background-file line (blanks, tabs and commas between them), up to a '!' comment.
std::vector<std::string_view> bac_words(std::string_view l) { return TSML_Hkl_Tools::Line_Words(l, " \t\r,"); }

// A range line "Thmin Step Thmax": its first three words numbers, the step above 0 and the range rising.
bool range_of(std::string_view l, std::array<float, 3>& r, bool alone) {
    const auto w = bac_words(l);
    if (w.size() < 3 || (alone && w.size() != 3)) return false;
    for (int i = 0; i < 3; ++i)
        if (!TSML_Text_Tools::Read_Number_Field(w[std::size_t(i)], r[std::size_t(i)])) return false;
    return r[1] > 0.0f && r[2] > r[0];
}

void background_file(Engine_State& st, Setup_Context& cx, int k) {
    Open_Run_File(st, cx.files, 12, k, 0);
    if (st.Run.Run_Error_Flag != 0) stop(st, Tessera::trim(st.Run.Run_Error_Text.text));
    std::vector<std::string> recs;
    for (std::string r; Tessera::read_record(Run_Unit::Background, r) == 0;) recs.push_back(r);
    Tessera::close_unit(Run_Unit::Background);
    if (recs.empty()) stop(st, " End of file *.BAC: the background file " + cx.files.Full_File_Name + " holds no line ");
    const std::vector<float> v = Background_Curve_Points(st, k, recs, cx.files.Full_File_Name);
    for (int i = 1; i <= st.Pat.NPTS(k); ++i) st.Dyn.BK(i, k) = v[std::size_t(i - 1)];
}

// The point of the pattern at abscissa x (the first background position), kept inside 1..NPTS.
int point_of(const Engine_State& st, int k, float x) {
    const auto& P = st.Pat;
    const int npts = P.NPTS(k);
    int g = 1;
    if (P.Const_Step(k) == 1 && P.STEP(k) > 0.0f) {
        const double t = (double(x) - P.THMIN(k)) / P.STEP(k) + 1.5;
        g = t >= double(npts) ? npts : std::max(1, int(t));
    } else {
        const double t = Variable_Step_Position(std::span<const float>(&st.Dyn.TXV(1, k), std::size_t(npts)), npts, x) + 0.5;
        g = t >= double(npts) ? npts : std::max(1, int(t));
    }
    return std::clamp(g, 1, std::max(1, npts));
}

void linear(Engine_State& st, int k) {
    const auto& P = st.Pat;
    auto& D = st.Dyn;
    const Background_Points b = Closed_Background_Points(P, k, false);
    const int n = int(b.pos.size()), npts = P.NPTS(k);
    if (n < 1 || npts < 1) return;
    int g = 1;
    if (b.pos[0] >= P.THMIN(k)) {
        g = point_of(st, k, b.pos[0]);
        for (int i = 1; i <= g; ++i) D.BK(i, k) = b.height[0];
    }
    int j = 1; // 0-based index of the candidate point above x, starting at the second point
    for (int i = g; i <= npts; ++i) {
        const float x = D.TXV(i, k);
        while (j < n && !(b.pos[std::size_t(j)] > x)) ++j;
        if (j >= n) continue; // beyond the last point: left as it was
        const float p0 = b.pos[std::size_t(j - 1)], p1 = b.pos[std::size_t(j)];
        const float h0 = b.height[std::size_t(j - 1)], h1 = b.height[std::size_t(j)];
        const float s = std::fabs(p1 - p0) > 1.0e-4f ? (h1 - h0) / (p1 - p0) : 0.0f;
        D.BK(i, k) = h0 + s * (x - p0);
    }
    if (npts >= 2) D.BK(npts, k) = D.BK(npts - 1, k);
}

void spline(Engine_State& st, int k) {
    const auto& P = st.Pat;
    auto& D = st.Dyn;
    const Background_Points b = Closed_Background_Points(P, k, true);
    const int n = int(b.pos.size()), npts = P.NPTS(k);
    if (n < 2 || npts < 1) return;
    int h = 1;
    if (b.pos[0] > P.THMIN(k)) {
        h = point_of(st, k, b.pos[0]);
        for (int i = 1; i <= h; ++i) D.BK(i, k) = b.height[0];
    }
    std::vector<float> y2(static_cast<std::size_t>(n));
    TSML_Maths::Spline_Setup(b.pos, b.height, n, 9.9e32f, 9.9e32f, y2);
    for (int i = h; i <= npts; ++i)
        D.BK(i, k) = TSML_Maths::Spline_Value(b.pos, b.height, y2, n, D.TXV(i, k));
}

void add_profiles(Engine_State& st, int k) {
    const auto& P = st.Pat;
    if (!(P.Glb_More(k) == 2 || P.Glb_More(k) == 3) || !P.Bkg_Profiles.allocated()) return;
    const auto& B = P.Bkg_Profiles;
    if (k > B.extent(3)) return;
    const int nprof = std::min(P.N_BGPROF(k), B.extent(2)), npts = std::min(P.NPTS(k), B.extent(1));
    for (int j = 1; j <= nprof; ++j) {
        const float c = P.Glb_Par(Glb::Bkg_Profile_Base + j, k);
        for (int i = 1; i <= npts; ++i) st.Dyn.BK(i, k) += c * B(i, j, k);
    }
}

} // namespace

std::vector<float> Background_Curve_Points(Engine_State& st, int k, std::span<const std::string> recs,
                                           const std::string& name) {
    const int npts = std::max(st.Pat.NPTS(k), 0);
    auto g = [](float v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", double(v));
        return std::string(t);
    };
    auto refuse = [&](std::size_t line, const std::string& why) {
        const std::string text = " => Error reading the background file " + name +
                                 (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + why;
        Tessera::write_record(Run_Unit::Listing, text);
        stop(st, text);
    };
    auto comment = [](const std::string& l) {
        const std::string t = Tessera::trim_both(l);
        return t.empty() || t[0] == '#' || t[0] == '!';
    };
    if (recs.empty()) refuse(0, "the file is empty");
    std::array<float, 3> range{};
    bool ranged = range_of(recs[0], range, false);
    std::size_t first = 1;
    auto points_of = [](const std::array<float, 3>& r) {
        return std::size_t(std::floor((double(r[2]) - r[0]) / r[1] + 0.5)) + 1;
    };
    if (!ranged) {
        std::size_t r = 1;
        while (r < recs.size() && comment(recs[r])) ++r;
        if (r < recs.size() && range_of(recs[r], range, true)) {
            // A line of three numbers is a range line when the values after it are as many as it gives,
            // and they are not, with its own, one value a point of the pattern.
            std::size_t count = 0;
            for (std::size_t q = r + 1; q < recs.size(); ++q)
                if (!comment(recs[q])) count += bac_words(recs[q]).size();
            if (count == points_of(range) && count + 3 != std::size_t(npts)) ranged = true, first = r + 1;
        }
    }
    std::vector<float> x, y;
    bool pairs = !ranged;
    std::size_t lines = 0;
    for (std::size_t r = first; r < recs.size(); ++r) {
        if (comment(recs[r])) continue;
        const auto w = bac_words(recs[r]);
        ++lines;
        if (w.size() != 2) pairs = false;
        for (const auto word : w) {
            float v = 0.0f;
            if (!TSML_Text_Tools::Read_Number_Field(word, v))
                refuse(r + 1, TSML_Text_Tools::Number_Field_Error({}, 0, word));
            y.push_back(v);
        }
    }
    if (pairs && lines >= 2) {
        // position and value on each line
        std::vector<float> v;
        for (std::size_t i = 0; i + 1 < y.size(); i += 2) x.push_back(y[i]), v.push_back(y[i + 1]);
        y = std::move(v);
        for (std::size_t i = 1; i < x.size(); ++i)
            if (!(x[i] > x[i - 1])) refuse(0, "the positions do not rise at line " + std::to_string(i + 1) + " of the curve");
    } else if (ranged) {
        const std::size_t n = points_of(range);
        if (y.size() != n)
            refuse(0, std::to_string(y.size()) + " values where the range " + g(range[0]) + " " + g(range[1]) + " " +
                          g(range[2]) + " gives " + std::to_string(n) + " points");
        for (std::size_t i = 0; i < n; ++i) x.push_back(float(double(range[0]) + double(i) * range[1]));
    }
    // A value a point: the program's own files (their positions are the pattern's).
    if (y.size() == std::size_t(npts)) return y;
    if (x.empty() || npts < 1)
        refuse(0, std::to_string(y.size()) + " values for the pattern's " + std::to_string(npts) +
                      " points (give one value a point, or a range line or positions with them)");
    // Another grid: the curve interpolated linearly at the pattern's points, which it must cover.
    const auto& T = st.Dyn.TXV;
    const float lo = T(1, k), hi = T(npts, k);
    const float slack = x.size() >= 2 ? 0.5f * (x[1] - x[0]) : 0.0f;
    if (lo < x.front() - slack || hi > x.back() + slack)
        refuse(0, "the curve covers " + g(x.front()) + " to " + g(x.back()) + ", the pattern " + g(lo) + " to " + g(hi));
    std::vector<float> out(static_cast<std::size_t>(npts));
    std::size_t j = 1;
    for (int i = 1; i <= npts; ++i) {
        const float t = T(i, k);
        while (j + 1 < x.size() && x[j] < t) ++j;
        const std::size_t j1 = std::min(j, x.size() - 1);
        const float x0 = x[j - 1], x1 = x[j1];
        const float f = x1 > x0 ? std::clamp((t - x0) / (x1 - x0), 0.0f, 1.0f) : 0.0f;
        out[std::size_t(i - 1)] = y[j - 1] + f * (y[j1] - y[j - 1]);
    }
    return out;
}

Background_Points Closed_Background_Points(const Pattern_Store& P, int k, bool spline) {
    Background_Points b;
    const int n =
        std::clamp(P.Nba(k), 0, std::min(P.Bck_Pos.extent(1), P.Glb_Par.extent(1) - Glb::Background_Base));
    for (int j = 1; j <= n; ++j) {
        b.pos.push_back(P.Bck_Pos(j, k));
        b.height.push_back(P.Glb_Par(Glb::Background_Base + j, k));
    }
    if (n >= 1) {
        const float last = b.pos.back(), thmax = P.THMAX(k);
        if (spline ? thmax > last : last <= thmax) {
            b.pos.push_back(thmax);
            b.height.push_back(b.height.back());
            b.closing = true;
        }
    }
    return b;
}

void Initial_Background(Engine_State& st, Setup_Context& cx, int k) {
    const auto& P = st.Pat;
    const int nba = P.Nba(k);
    const bool minus = P.Nba_Sign(k) == -1;
    if (nba == 0 || (minus && (nba == 1 || nba == 3)))
        polynomial(st, k, minus && nba == 1);
    else if (minus && nba == 4)
        cosine_series(st, k);
    else if (minus && nba == 5)
        chebychev(st, k);
    else if ((nba == 1 && !minus) || (nba == 2 && minus))
        background_file(st, cx, k);
    else if (nba >= 2 && !minus)
        linear(st, k);
    else if (nba >= 6 && minus)
        spline(st, k);
    add_profiles(st, k);
}

} // namespace refine
