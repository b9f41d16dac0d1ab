// Numors to a diffraction pattern: the dispatcher, the grid combination of RK1 and RK5 and the cell-wise
// sum of RK2 and RL3.
#include "numors/numors_to_pattern.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/fortran_format.hpp"
#include "math/splines.hpp"
#include "math/text_basics.hpp"
#include "math/vector_matrix.hpp"

namespace TSML_Numors {

using Tessera::trim;
namespace TDP = TSML_Diffraction_Patterns;

namespace {

// Turns the active numors of a list into one diffraction pattern of angles, counts and variances.
// Numors_To_Pattern picks the route by the instrument code of the first active numor. For RK1 and
// RK5 the counts become spline curves scaled to a common monitor, and the curves that cover a grid
// point are averaged there. For RK2 and RL3 Add_PSD_Numors sums the cells and PSD_Numor_To_Pattern
// converts and normalises the sum. Failures are reported through Err_Numors, so a caller has to
// look there before using the pattern.
constexpr float Huge = std::numeric_limits<float>::max();
// An efficiency below this is not divided by, as the quotient would swamp the other contributions.
constexpr float Min_Effic = 1.0e-6f;

// Positions (1-based) of the active numors among the first n flags.
std::vector<int> active_list(int n, std::span<const bool> flags) {
    std::vector<int> list;
    for (int i = 1; i <= n; ++i)
        if (flags[static_cast<std::size_t>(i - 1)]) list.push_back(i);
    return list;
}

// The two list checks of every builder; false after setting the message.
bool list_ok(std::span<const Numor_Powder_Type> numors, int n, std::span<const bool> flags, std::vector<int>& list) {
    if (n < 1) {
        Set_Numor_Error(" Number of Numors in the List was zero!");
        return false;
    }
    // The size tests come first because active_list indexes the flags up to n. The list is filled
    // inside the condition, so a true result means it is not empty and the builders can use
    // list[0].
    if (static_cast<int>(flags.size()) < n || static_cast<int>(numors.size()) < n || (list = active_list(n, flags)).empty()) {
        Set_Numor_Error(" Number of active Numors in the List was zero!");
        return false;
    }
    return true;
}

std::string mismatch(int numor) { return " Numor " + Numor_Text(numor) + " does not match the first numor of the list"; }

void header_rule(Diffraction_Pattern& p, const Numor_Powder_Type& n) {
    p.title = n.Title.trimmed() + ", Instr: " + n.Instrument.trimmed() + ", Header:" + n.Header.trimmed();
    p.radiation = "neutrons_cw";
    p.scattering_variable = "2theta";
    p.t_setting = n.Temp_Setpoint;
    p.t_sample = n.Temp_Sample;
    p.instrument_constants[0] = n.Wavelength;
}

// Allocation through the pattern module's checks; its failure is copied into Err_Numors unless a failure
// is already there.
bool allocate(Diffraction_Pattern& p, double n) {
    // Clears the pattern module's error, so that a message copied below stems from this check.
    TDP::Reset_Pattern_Error();
    if (!TDP::Checked_Point_Count(n, " Attempt to allocate Diffraction_Pattern with 0-dimension ")) {
        if (!Err_Numors.Err_Flag) Set_Numor_Error(TDP::Err_Pattern.message());
        return false;
    }
    // The count arrives as a double and is cast after the check, so that a huge quotient from the
    // grid builders is not forced into an int first.
    TDP::Alloc_Pattern_Arrays(p, static_cast<int>(n));
    p.sigma_is_variance = true;
    return true;
}

// One detector curve: ascending x, its values and second derivatives.
struct Curve {
    std::vector<float> x, y, d2;
    // The inverted limits make an empty curve fail the test lo <= xj <= hi for any xj, so a
    // detector without usable cells contributes nothing.
    float lo = Huge, hi = -Huge;
    // To be called once x and y are complete and x ascends: the end points become the covered
    // range and the spline is prepared. A single point gets no spline, and value then returns its
    // y.
    void finish() {
        if (x.empty()) return;
        lo = x.front();
        hi = x.back();
        d2.assign(x.size(), 0.0f);
        if (x.size() >= 2) TSML_Maths::Spline_Setup_Chord_Slopes(x, y, static_cast<int>(x.size()), d2);
    }
    // Needs at least one point and a t between lo and hi; the builders test the range before they
    // call it.
    float value(float t) const {
        if (x.size() == 1) return y[0];
        return TSML_Maths::Spline_Value(x, y, d2, static_cast<int>(x.size()), t);
    }
};

// Grid point j: the mean of the contributions and the variance of their weighted counts, or Y 0 and
// Variance 1 where no curve covers it.
void store_point(Diffraction_Pattern& pattern, int j, float xj, int count, double sy, double sv) {
    // Example: two contributions of 100 and 120 with sv 220 give y 110 and the variance 220 / 4 =
    // 55.
    const std::size_t p = static_cast<std::size_t>(j - 1);
    pattern.x[p] = xj;
    pattern.y[p] = count ? static_cast<float>(sy / count) : 0.0f;
    pattern.sigma[p] = count ? static_cast<float>(std::fabs(sv) / (static_cast<double>(count) * count)) : 1.0f;
    pattern.contributions[p] = count;
}

void limits_of_y(Diffraction_Pattern& p) {
    p.ymin = Huge;
    p.ymax = -Huge;
    for (int j = 0; j < p.npts; ++j) {
        p.ymin = std::min(p.ymin, p.y[static_cast<std::size_t>(j)]);
        p.ymax = std::max(p.ymax, p.y[static_cast<std::size_t>(j)]);
    }
}

// A normalisation value of 0 scales every count to 0, and a negative one (a counting time, which only
// the position-sensitive builder takes) makes them negative: neither is a normalisation.
bool norm_value_ok(const Pattern_Options& opt, bool time_allowed) {
    if (!opt.Norm_Value) return true;
    const float K = *opt.Norm_Value;
    // isfinite keeps out NaN and infinity, which would otherwise spread into the scaled counts.
    if (std::isfinite(K) && (K > 0.0f || (time_allowed && K < 0.0f))) return true;
    Set_Numor_Error(" Normalisation impossible: normalisation value " + Tessera::trim(Tessera::adjustl(Tessera::fmt_G(K, 14, 6))));
    return false;
}

} // namespace

// Builds the RK5 pattern in two passes: the first makes a curve from each bank of 64 cells and
// finds the angular range, the second averages, at each grid point, the curves that cover it. The
// numors are checked before the first pass, so an unfit one leaves the pattern empty.
void Banked_Numors_To_Pattern(std::span<const Numor_Powder_Type> numors, int n_numors,
                              std::span<const bool> active_flags, Diffraction_Pattern& pattern,
                              const Pattern_Options& opt) {
    pattern = Diffraction_Pattern{};
    Reset_Numor_Error();
    std::vector<int> list;
    if (!list_ok(numors, n_numors, active_flags, list) || !norm_value_ok(opt, false)) return;
    const Calibration_Type* cal = opt.Calib;
    if (cal && (cal->Positions.size() < 9 || cal->Effic.rows < 64 || cal->Effic.cols < 9 || cal->Active.rows < 64 ||
                cal->Active.cols < 9)) {
        Set_Numor_Error(mismatch(numors[static_cast<std::size_t>(list[0] - 1)].Numor));
        return;
    }
    for (int i : list) {
        const Numor_Powder_Type& n = numors[static_cast<std::size_t>(i - 1)];
        if (n.Counts.rows != 64 || n.Counts.cols != 9 || n.Point_Params.rows < 3 || n.Point_Params.cols < 1) {
            Set_Numor_Error(mismatch(n.Numor));
            return;
        }
        // Written as a negation so that NaN is refused too. The monitor divides the counts and the
        // variance weights further down.
        if (!(n.Monitor > 0.0f)) {
            Set_Numor_Error(" Numor " + Numor_Text(n.Numor) + ": monitor is zero or negative");
            return;
        }
    }
    const Numor_Powder_Type& first = numors[static_cast<std::size_t>(list[0] - 1)];
    // The common monitor. Numors counted to different monitors can be averaged once their counts
    // are scaled by g / Monitor.
    const float g = opt.Norm_Value ? *opt.Norm_Value : first.Monitor;
    double total_time = 0.0;
    // Without a calibration each cell counts; with one, a cell needs its active flag and an
    // efficiency that can be divided by.
    auto in_use = [&](int c, int b) {
        return !cal || (cal->Active(c, b) && std::fabs(cal->Effic(c, b)) >= Min_Effic);
    };
    const std::size_t K = list.size();
    std::vector<Curve> curves(K * 9);
    // Holds the angles of all 64 cells of a bank, also of those not in use, so that a bracket
    // index found in such a row is a cell number. The curves leave unused cells out, which shifts
    // their own indices.
    std::vector<float> angles(K * 9 * 64);
    // Inverted start values: if no cell is in use, xmax stays below xmin and allocate is given a
    // point count of 0.
    float xmin = 1.0e10f, xmax = -1.0e10f;
    for (std::size_t k = 0; k < K; ++k) {
        const Numor_Powder_Type& n = numors[static_cast<std::size_t>(list[k] - 1)];
        total_time += n.Time;
        const float theta = n.Point_Params(3, 1);
        for (int b = 1; b <= 9; ++b) {
            Curve& cv = curves[k * 9 + static_cast<std::size_t>(b - 1)];
            const float pb = cal ? cal->Positions[static_cast<std::size_t>(b - 1)] : 0.0f;
            for (int c = 1; c <= 64; ++c) {
                // Banks are 15 apart, while 64 cells span 63 x 0.125 = 7.875, so a single numor
                // leaves gaps between its banks. With theta 10 and pb 0, cell 9 of bank 2 lies at
                // 10 + 15 + 1 = 26.
                float a = theta + 15.0f * static_cast<float>(b - 1) + 0.125f * static_cast<float>(c - 1) + pb;
                angles[(k * 9 + static_cast<std::size_t>(b - 1)) * 64 + static_cast<std::size_t>(c - 1)] = a;
                if (!in_use(c, b)) continue;
                // Example: 200 counts on a monitor of 5000 with g 10000 give 400, and an
                // efficiency of 0.8 then raises this to 500.
                float v = n.Counts(c, b) * g / n.Monitor;
                if (cal) v /= std::fabs(cal->Effic(c, b));
                cv.x.push_back(a);
                cv.y.push_back(v);
                xmin = std::min(xmin, a);
                xmax = std::max(xmax, a);
            }
            cv.finish();
        }
    }
    // A step of 0.125 means 8 intervals per unit: from 10 to 137.875 there are 1023 intervals and
    // so 1024 points. Rounding absorbs the float error of the angles.
    const double npoints = std::round((static_cast<double>(xmax) - xmin) * 8.0) + 1.0;
    if (!allocate(pattern, xmax >= xmin ? npoints : 0.0)) return;
    header_rule(pattern, first);
    pattern.instrument = "RK5";
    pattern.monitor = g;
    pattern.count_time = static_cast<float>(total_time);
    pattern.xmin = xmin;
    pattern.xmax = xmax;
    pattern.step = 0.125f;
    for (int j = 1; j <= pattern.npts; ++j) {
        const float xj = xmin + static_cast<float>(j - 1) * 0.125f;
        int count = 0;
        double sy = 0.0, sv = 0.0;
        for (std::size_t k = 0; k < K; ++k) {
            const Numor_Powder_Type& n = numors[static_cast<std::size_t>(list[k] - 1)];
            for (int b = 1; b <= 9; ++b) {
                // Detector_No limits which bank contributes, but the grid still spans all banks;
                // points that the chosen bank does not cover get Y 0 and Variance 1.
                if (opt.Detector_No && *opt.Detector_No != b) continue;
                const Curve& cv = curves[k * 9 + static_cast<std::size_t>(b - 1)];
                if (!(cv.lo <= xj && xj <= cv.hi)) continue;
                std::span<const float> row(&angles[(k * 9 + static_cast<std::size_t>(b - 1)) * 64], 64);
                // The cell found here supplies the efficiency for the variance. If that cell is
                // not in use the curve is skipped, although its spline would bridge the hole.
                int bs = TSML_Maths::Bracket_Index(row, 64, xj);
                if (bs < 1 || bs > 64 || (cal && !in_use(bs, b))) continue;
                float v = cv.value(xj);
                float w = g / n.Monitor;
                if (cal) w /= std::fabs(cal->Effic(bs, b));
                ++count;
                sy += v;
                // At a cell with N raw counts v is N w, so its variance N w w equals w v: 200
                // counts with w 2 give v 400 and the variance 800.
                sv += static_cast<double>(w) * v;
            }
        }
        store_point(pattern, j, xj, count, sy, sv);
    }
    limits_of_y(pattern);
}

// Builds the RK1 pattern. The frames move each detector through the angles, which gives one curve
// per numor and detector, and the curves are averaged on a grid whose step is the frame spacing.
// In Point_Params row 2 is the monitor of a frame and row 3 its angle.
void Scanned_Numors_To_Pattern(std::span<const Numor_Powder_Type> numors, int n_numors,
                               std::span<const bool> active_flags, Diffraction_Pattern& pattern,
                               const Pattern_Options& opt) {
    pattern = Diffraction_Pattern{};
    Reset_Numor_Error();
    std::vector<int> list;
    if (!list_ok(numors, n_numors, active_flags, list) || !norm_value_ok(opt, false)) return;
    const Calibration_Type* cal = opt.Calib;
    const int D = numors[0].N_Cells;
    const Numor_Powder_Type& first = numors[static_cast<std::size_t>(list[0] - 1)];
    if (D < 0 || (cal && (static_cast<int>(cal->Positions.size()) < D || cal->Effic.cols < D || cal->Active.cols < D ||
                          cal->Effic.rows < 1 || cal->Active.rows < 1))) {
        Set_Numor_Error(mismatch(first.Numor));
        return;
    }
    for (int i : list) {
        const Numor_Powder_Type& n = numors[static_cast<std::size_t>(i - 1)];
        if (n.N_Frames < 0 || n.Counts.rows < D || n.Counts.cols != n.N_Frames || n.Point_Params.rows < 3 ||
            n.Point_Params.cols != n.N_Frames) {
            Set_Numor_Error(mismatch(n.Numor));
            return;
        }
        // The calibrated branch below divides by the frame's monitor without a further test.
        // Without a calibration, a numor that has a frame with no monitor is not refused but taken
        // with its raw counts.
        if (cal)
            for (int f = 1; f <= n.N_Frames; ++f)
                if (!(n.Point_Params(2, f) > 0.0f)) {
                    Set_Numor_Error(" Numor " + Numor_Text(n.Numor) + ": monitor is zero or negative");
                    return;
                }
    }
    // The grid step is the distance between the first two frames of the first active numor; the
    // absolute value admits downward scans. Zero and NaN are refused next, because the step
    // divides the angular range later.
    const float s = first.N_Frames >= 2 ? std::fabs(first.Point_Params(3, 1) - first.Point_Params(3, 2)) : 0.0f;
    if (!(s > 0.0f)) {
        Set_Numor_Error(" RK1 numor " + Numor_Text(first.Numor) + ": fewer than two distinct frame angles");
        return;
    }
    // Without a normalisation value the monitor of the first frame of the first active numor
    // serves as the common one.
    const float g = opt.Norm_Value ? *opt.Norm_Value : first.Point_Params(2, 1);
    // For RK1 the calibration is read in row 1, with one flag and one efficiency for a whole
    // detector.
    auto takes_part = [&](int i) { return !cal || (cal->Active(1, i) && std::fabs(cal->Effic(1, i)) >= Min_Effic); };
    const std::size_t K = list.size();
    std::vector<Curve> curves(K * static_cast<std::size_t>(D));
    float xmin = 1.0e10f, xmax = -1.0e10f;
    double total_time = 0.0;
    // Each frame's counts on the monitor g where every frame has one (numors counted to other monitors
    // are not averaged raw); the variance of such a count is the count times g over the monitor, taken
    // at the numor's mean monitor for the interpolated points.
    std::vector<float> variance_factor(K, 1.0f);
    std::vector<bool> monitored(K, false);
    for (std::size_t k = 0; k < K; ++k) {
        const Numor_Powder_Type& n = numors[static_cast<std::size_t>(list[k] - 1)];
        double sum = 0.0;
        // Starting from N_Frames > 0 keeps an empty numor away from the division by N_Frames
        // below.
        bool all = n.N_Frames > 0;
        for (int f = 1; f <= n.N_Frames; ++f) {
            all = all && n.Point_Params(2, f) > 0.0f;
            sum += n.Point_Params(2, f);
        }
        monitored[k] = all;
        // Example: g 2000 over a mean monitor of 500 gives the factor 4, so 100 raw counts become
        // 400 with the variance 4 x 400 = 1600.
        if (all) variance_factor[k] = static_cast<float>(g / (sum / n.N_Frames));
    }
    for (std::size_t k = 0; k < K; ++k) {
        const Numor_Powder_Type& n = numors[static_cast<std::size_t>(list[k] - 1)];
        total_time += n.Time;
        for (int i = 1; i <= D; ++i) {
            if (!takes_part(i)) continue;
            Curve& cv = curves[k * static_cast<std::size_t>(D) + static_cast<std::size_t>(i - 1)];
            for (int f = 1; f <= n.N_Frames; ++f) {
                const float phi = n.Point_Params(3, f);
                float a, v;
                if (!cal) {
                    // Without a calibration neighbouring detectors are taken to be 6 apart,
                    // towards lower angles: at phi 100 detector 3 lies at 88.
                    a = phi - 6.0f * static_cast<float>(i - 1);
                    v = monitored[k] ? n.Counts(i, f) * g / n.Point_Params(2, f) : n.Counts(i, f);
                } else {
                    // Positions[0] shifts all detectors, and from detector 2 on each adds its own
                    // entry. With Positions[0] = 0.1 and Positions[2] = -12, detector 3 lies at
                    // 88.1 when phi is 100.
                    a = phi + cal->Positions[0] + (i >= 2 ? cal->Positions[static_cast<std::size_t>(i - 1)] : 0.0f);
                    v = n.Counts(i, f) * g / (cal->Effic(1, i) * n.Point_Params(2, f));
                }
                cv.x.push_back(a);
                cv.y.push_back(v);
                xmin = std::min(xmin, a);
                xmax = std::max(xmax, a);
            }
            // A downward scan gives descending angles. Both arrays are turned together, so that
            // each value keeps its angle and the spline gets an ascending x.
            if (cv.x.size() >= 2 && cv.x.front() > cv.x.back()) {
                std::reverse(cv.x.begin(), cv.x.end());
                std::reverse(cv.y.begin(), cv.y.end());
            }
            // Equal neighbours would give the spline an interval of length zero, so a strict
            // ascent is required; a scan that changes direction is refused here as well. The
            // pattern is still empty at this point, since it is allocated after the curves.
            for (std::size_t q = 1; q < cv.x.size(); ++q)
                if (!(cv.x[q] > cv.x[q - 1])) {
                    Set_Numor_Error(" RK1 numor " + Numor_Text(n.Numor) + ": frame angles repeat or do not ascend");
                    return;
                }
            cv.finish();
        }
    }
    // Example: with s 0.05 the range from 2 to 152 has 3000 intervals and so 3001 points. Rounding
    // absorbs the float error in s.
    const double npoints = std::round((static_cast<double>(xmax) - xmin) / s) + 1.0;
    if (!allocate(pattern, xmax >= xmin ? npoints : 0.0)) return;
    header_rule(pattern, first);
    pattern.instrument = "RK1";
    pattern.monitor = g;
    pattern.count_time = static_cast<float>(total_time);
    pattern.xmin = xmin;
    pattern.xmax = xmax;
    pattern.step = s;
    for (int j = 1; j <= pattern.npts; ++j) {
        const float xj = xmin + static_cast<float>(j - 1) * s;
        int count = 0;
        double sy = 0.0, sv = 0.0;
        for (std::size_t k = 0; k < K; ++k)
            for (int i = 1; i <= D; ++i) {
                if (!takes_part(i)) continue;
                const Curve& cv = curves[k * static_cast<std::size_t>(D) + static_cast<std::size_t>(i - 1)];
                if (!(cv.lo <= xj && xj <= cv.hi)) continue;
                // The search runs in the curve's own angles, unlike for RK5: a detector takes part
                // with all its frames or with none, so its curve has no holes to detect.
                int bs = TSML_Maths::Bracket_Index(cv.x, static_cast<int>(cv.x.size()), xj);
                if (bs < 1 || bs > static_cast<int>(cv.x.size())) continue;
                float v = cv.value(xj);
                const float w = variance_factor[k] / (cal ? std::fabs(cal->Effic(1, i)) : 1.0f);
                ++count;
                sy += v;
                sv += static_cast<double>(w) * v;
            }
        store_point(pattern, j, xj, count, sy, sv);
    }
    limits_of_y(pattern);
}

// Adds the numors cell by cell after comparing them with the first active one. Counts are divided
// by the efficiency here, so PSD_Numor_To_Pattern must not correct them a second time. If a check
// fails, sum stays as Init_Powder_Numor left it.
void Add_PSD_Numors(std::span<const Numor_Powder_Type> numors, int n_numors, std::span<const bool> active_flags,
                    Numor_Powder_Type& sum, const Calibration_Type* calib) {
    Init_Powder_Numor(sum);
    Reset_Numor_Error();
    std::vector<int> list;
    if (!list_ok(numors, n_numors, active_flags, list)) return;
    const Numor_Powder_Type& first = numors[static_cast<std::size_t>(list[0] - 1)];
    // The tolerance of 0.1, here and for the start angle, is measured from the first active numor:
    // with a first start of 10.00, a start of 10.05 passes and 10.20 does not.
    for (int i : list)
        if (std::fabs(numors[static_cast<std::size_t>(i - 1)].Wavelength - first.Wavelength) > 0.1f) {
            Set_Numor_Error("Impossible to add the numors selected. Not all Numors have the same Wavelength!");
            return;
        }
    for (int i : list)
        if (std::fabs(numors[static_cast<std::size_t>(i - 1)].Scan_Start - first.Scan_Start) > 0.1f) {
            Set_Numor_Error("Impossible to add the numors selected. Not all Numors have the same initial Angle!");
            return;
        }
    const int cells = std::max(0, first.N_Cells);
    if (calib && (calib->Effic.cols < cells || calib->Effic.rows < 1 || calib->Active.cols < cells)) {
        Set_Numor_Error(mismatch(first.Numor));
        return;
    }
    for (int i : list) {
        const Numor_Powder_Type& n = numors[static_cast<std::size_t>(i - 1)];
        if (n.Counts.rows < cells || (cells > 0 && n.Counts.cols < 1)) {
            Set_Numor_Error(mismatch(n.Numor));
            return;
        }
    }
    // The copy supplies the header values and the geometry. Counts is allocated anew because the
    // loop below adds the first numor's counts as well.
    sum = first;
    sum.Counts.allocate(first.N_Cells, first.N_Frames);
    // If the first numor declares no frames, there would be no column 1 to add into.
    if (cells > 0 && sum.Counts.cols < 1) sum.Counts.allocate(cells, 1);
    double monitor = 0.0, time = 0.0;
    for (int i : list) {
        const Numor_Powder_Type& n = numors[static_cast<std::size_t>(i - 1)];
        monitor += n.Monitor;
        time += n.Time;
        for (int c = 1; c <= cells; ++c) {
            // Nothing is added for an excluded cell, but it keeps its place, so the cell numbers
            // and the angles derived from them do not shift.
            if (calib && (!calib->Active(1, c) || std::fabs(calib->Effic(1, c)) < Min_Effic)) continue;
            sum.Counts(c, 1) += calib ? n.Counts(c, 1) / calib->Effic(1, c) : n.Counts(c, 1);
        }
    }
    // Totals, not means: the counts are sums too, and the normalisation divides by these values.
    sum.Monitor = static_cast<float>(monitor);
    sum.Time = static_cast<float>(time);
}

// Converts a summed numor, one point per cell. It does not reset the error state: after a failed
// Add_PSD_Numors the dispatcher still comes here, and the tests of Err_Flag below and in allocate
// keep the earlier message.
void PSD_Numor_To_Pattern(const Numor_Powder_Type& sum, Diffraction_Pattern& pattern, const Pattern_Options& opt) {
    pattern = Diffraction_Pattern{};
    if (!norm_value_ok(opt, true)) return;
    const int N = sum.N_Cells;
    const Calibration_Type* cal = opt.Calib;
    // Cells are placed in one of three ways: at calibrated positions, permuted onto the regular
    // grid, or as stored. Calibrated_Positions wins when both options are set.
    const bool placed = cal && opt.Calibrated_Positions;
    const bool reordered = cal && !placed && opt.Reorder_Cells;
    if (N >= 1 && (sum.Counts.rows < N || sum.Counts.cols < 1 ||
                   ((placed || reordered) && static_cast<int>(Cal_Position_Order.size()) < N) ||
                   (placed && static_cast<int>(cal->Positions.size()) < N))) {
        if (!Err_Numors.Err_Flag) Set_Numor_Error(mismatch(sum.Numor));
        return;
    }
    if (placed || reordered)
        for (int i = 0; i < N; ++i) {
            // The entries are cell numbers from 1 that index Counts and Positions below, so they
            // are checked before the pattern is allocated.
            int o = Cal_Position_Order[static_cast<std::size_t>(i)];
            if (o < 1 || o > N || (placed && o > static_cast<int>(cal->Positions.size()))) {
                if (!Err_Numors.Err_Flag) Set_Numor_Error(mismatch(sum.Numor));
                return;
            }
        }
    if (!allocate(pattern, N)) return;
    const float a0 = sum.Scan_Start, h = sum.Scan_Step;
    // The efficiencies serve just for the variance here. A table too small for N cells is passed
    // over and 1 is used instead.
    const bool efficiencies = cal && cal->Effic.rows >= 1 && cal->Effic.cols >= N;
    for (int i = 1; i <= N; ++i) {
        const std::size_t p = static_cast<std::size_t>(i - 1);
        int cell = i;
        if (placed) {
            cell = Cal_Position_Order[p];
            pattern.x[p] = cal->Positions[static_cast<std::size_t>(cell - 1)] + a0;
        } else if (reordered) {
            // The angle follows the point number while the counts come from another cell: an order
            // entry of 7 at i = 3 puts Counts(7, 1) at a0 + 2 h.
            cell = Cal_Position_Order[p];
            pattern.x[p] = a0 + static_cast<float>(i - 1) * h;
        } else {
            pattern.x[p] = a0 + static_cast<float>(i - 1) * h;
        }
        pattern.y[p] = sum.Counts(cell, 1);
        // Counts divided by the efficiency e: the variance of N / e is (N / e) / e.
        const float e = efficiencies ? std::fabs(cal->Effic(1, cell)) : 1.0f;
        // Example: 500 corrected counts at efficiency 0.8 stem from 400 raw ones, and the variance
        // is 500 / 0.8 = 625. Below Min_Effic the count itself is used, which avoids a division by
        // nearly zero.
        pattern.sigma[p] = e >= Min_Effic ? pattern.y[p] / e : pattern.y[p];
        pattern.contributions[p] = 1;
    }
    header_rule(pattern, sum);
    pattern.instrument = sum.Instrument.view();
    pattern.monitor = sum.Monitor;
    pattern.count_time = sum.Time;
    pattern.xmin = a0;
    pattern.xmax = pattern.x[static_cast<std::size_t>(N - 1)];
    limits_of_y(pattern);
    pattern.step = h;
    if (!opt.Norm_Value) {
        pattern.norm_monitor = pattern.monitor;
        return;
    }
    const float K = *opt.Norm_Value;
    float f;
    // A negative value asks for a counting time: -3600 with a summed time of 1800 gives f 2, and
    // the monitor is scaled along with it. A positive value is the monitor to scale to.
    if (K < 0.0f) {
        if (!(sum.Time > 0.0f)) {
            // The pattern stays filled but unscaled, and norm_monitor repeats the measured monitor
            // to match.
            Set_Numor_Error(" Normalisation impossible: zero time or monitor");
            pattern.norm_monitor = pattern.monitor;
            return;
        }
        f = std::fabs(K) / sum.Time;
        pattern.norm_monitor = pattern.monitor * f;
    } else {
        if (!(sum.Monitor > 0.0f)) {
            Set_Numor_Error(" Normalisation impossible: zero time or monitor");
            pattern.norm_monitor = pattern.monitor;
            return;
        }
        pattern.norm_monitor = K;
        f = K / sum.Monitor;
    }
    for (int i = 0; i < N; ++i) {
        pattern.y[static_cast<std::size_t>(i)] *= f;
        // Variances scale with the square of the factor: f 2 turns a count of 500 with variance
        // 625 into 1000 with 2500.
        pattern.sigma[static_cast<std::size_t>(i)] *= f * f;
    }
}

void Numors_To_Pattern(std::span<const Numor_Powder_Type> numors, int n_numors, std::span<const bool> active_flags,
                       Diffraction_Pattern& pattern, const Pattern_Options& opt) {
    pattern = Diffraction_Pattern{};
    Reset_Numor_Error();
    std::vector<int> list;
    // The builders repeat this check because they can be called on their own; here it makes sure
    // that list[0] exists before the instrument is read.
    if (!list_ok(numors, n_numors, active_flags, list)) return;
    const Numor_Powder_Type& first = numors[static_cast<std::size_t>(list[0] - 1)];
    // Takes at most four characters, without outer blanks and in upper case, so that rk2 also
    // finds its builder.
    std::string code = trim(TSML_Text_Tools::Upper_Case(Tessera::adjustl(first.Instrument.view().substr(0, 4))));
    if (code.empty()) {
        Set_Numor_Error(" The Instrument name for the first active numor was empty!");
        return;
    }
    if (code == "RK2" || code == "RL3") {
        Numor_Powder_Type sum;
        Add_PSD_Numors(numors, n_numors, active_flags, sum, opt.Calib);
        PSD_Numor_To_Pattern(sum, pattern, opt);
    } else if (code == "RK1") {
        Scanned_Numors_To_Pattern(numors, n_numors, active_flags, pattern, opt);
    } else if (code == "RK5") {
        Banked_Numors_To_Pattern(numors, n_numors, active_flags, pattern, opt);
    } else {
        Set_Numor_Error(" No pattern builder for the instrument: " + code);
    }
    // Names the first and the last active numor, not a complete range. This runs after a failed
    // builder too, so a filled title is no sign of success; the error flag decides.
    const auto r = Tessera::write_format("(2(A,I7))", {" Numors added from ", first.Numor, " to ",
                                                      numors[static_cast<std::size_t>(list.back() - 1)].Numor});
    const std::string message = r.records.empty() ? std::string() : r.records[0];
    pattern.title = pattern.title.trimmed() + " " + trim(message);
}

} // namespace TSML_Numors
