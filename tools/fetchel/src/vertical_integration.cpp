// Image and vertical integration of the RK3 detector.
#include "fetchel/vertical_integration.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <limits>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"

namespace Fetchel {

namespace {

using TSML_Numors::Numor_Powder_Type;
using TSML_Numors::Set_Numor_Error;
namespace TDP = TSML_Diffraction_Patterns;

// Turns the frames of several RK3 numors into a detector image, writes that image to a file, and
// sums it over the cell height into a powder pattern. Counts are first scaled to a common monitor
// and divided by the cell efficiency, then sorted into two-theta columns, then moved to their true
// scattering angle and averaged. Efficiencies and usable flags live in a detector state owned by
// the caller, so they carry over from one call to the next. Cells, tubes and frames are numbered
// from 1, and the index helpers convert them to array offsets. A separate function writes the
// calibration as an integer table.
constexpr int Tubes = RK3_Tubes, Cells = RK3_Cells;
constexpr double Deg = 3.14159265358979323846 / 180.0;

// Cells run fastest: with 128 cells, cell 1 of tube 2 has offset 128. The state arrays are filled
// and read through this formula, so both sides must keep the same order.
std::size_t cell_index(int c, int t) { return std::size_t(c - 1) + std::size_t(Cells) * std::size_t(t - 1); }

// Nearest integer, halves away from zero.
long long nint(double v) { return std::llround(v); }

// The integers as the file's bytes, through the checked writer (a temporary renamed over the old file).
bool write_ints(const std::string& file_name, std::span<const std::int32_t> v, std::string& why) {
    // The bytes go out in the machine's own order, four for each integer and without conversion,
    // so a reader must expect the same byte order.
    const std::string_view bytes(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(std::int32_t));
    return Tessera::write_whole_file(file_name, bytes, why);
}

} // namespace

// Row 2 of the point parameters holds the monitor. The fallback of 0 makes a missing value fail
// the monitor check in the integration instead of passing as a number.
float RK3_Frame_Monitor(const Numor_Powder_Type& n, int frame) { return n.Point_Params.at_or(2, frame, 0.0f); }

// The angle is taken from row 5 when the table has at least five rows, otherwise from row 4.
float RK3_Frame_Two_Theta(const Numor_Powder_Type& n, int frame) {
    return n.Point_Params.at_or(n.Point_Params.rows >= 5 ? 5 : 4, frame, 0.0f);
}

// Writes the cell and tube counts, then one integer for each cell, tube by tube. The efficiency is
// stored in thousandths, so 0.987 becomes 987, and 0 marks a cell that is not active.
bool Write_RK3_Calibration_Table(const std::string& file_name, const TSML_Numors::Calibration_Type& cal,
                                 std::string& why) {
    std::vector<std::int32_t> v{Cells, Tubes};
    v.reserve(2 + std::size_t(Cells) * Tubes);
    for (int t = 1; t <= Tubes; ++t)
        for (int c = 1; c <= Cells; ++c) {
            const bool usable = cal.Active.at_or(c, t, 0) != 0;
            v.push_back(usable ? std::int32_t(nint(double(cal.Effic.at_or(c, t, 0.0f)) * 1000.0)) : 0);
        }
    return write_ints(file_name, v, why);
}

// Failures are reported through the numor error state, which is cleared at the start, so callers
// must test it after the call. A check that fails returns with the pattern empty, but the detector
// state may already have been updated by then.
void Integrate_Vertical_Cells(const std::vector<Numor_Powder_Type>& numors, int k, std::span<const bool> active,
                              const std::array<bool, 129>& excluded_tubes, TDP::Diffraction_Pattern& pattern,
                              RK3_Detector_State& state, const Vertical_Integration_Options& options,
                              std::ostream& screen, std::ostream& log) {
    pattern = TDP::Diffraction_Pattern{};
    TSML_Numors::Reset_Numor_Error();
    const std::clock_t start = std::clock();

    // The count is cut to the shorter of the two lists, so the loops below can index both without
    // further tests.
    k = std::min({k, int(numors.size()), int(active.size())});
    if (k < 1) return Set_Numor_Error(" Number of Numors in the List is zero!");
    std::vector<int> used;  // list positions of the active numors, in order
    for (int i = 0; i < k; ++i)
        if (active[std::size_t(i)]) used.push_back(i);
    if (used.empty()) return Set_Numor_Error(" Number of active Numors in the List was zero!");

    // A calibration replaces the whole state; without one, the values left by the caller or an
    // earlier call are used. Cells the calibration lacks get efficiency 1 and count as usable.
    if (const auto* cal = options.calibration) {
        for (int t = 1; t <= Tubes; ++t)
            for (int c = 1; c <= Cells; ++c) {
                state.effic[cell_index(c, t)] = cal->Effic.at_or(c, t, 1.0f);
                state.usable[cell_index(c, t)] = cal->Active.at_or(c, t, 1) != 0;
            }
    }

    // Checks before anything is allocated: sizes, frames, monitors.
    int nfmax = 0;
    // Inactive numors are not checked. The monitor test is written as a negation so that NaN is
    // refused too, because each monitor is a divisor later.
    for (int m : used) {
        const auto& n = numors[std::size_t(m)];
        if (n.N_Frames < 1 || n.Counts.cols < n.N_Frames || n.Point_Params.cols < n.N_Frames)
            return Set_Numor_Error(" Numor " + TSML_Numors::Numor_Text(n.Numor) + " holds no frame");
        if (n.Counts.rows != Tubes * Cells)
            return Set_Numor_Error(" Numor " + TSML_Numors::Numor_Text(n.Numor) +
                                   " does not hold 128 x 128 cells per frame");
        for (int f = 1; f <= n.N_Frames; ++f)
            if (!(RK3_Frame_Monitor(n, f) > 0.0f))
                return Set_Numor_Error(" Numor " + TSML_Numors::Numor_Text(n.Numor) +
                                       " has a frame with a monitor of zero or less: frame " +
                                       TSML_Numors::Frame_Text(f));
        nfmax = std::max(nfmax, n.N_Frames);
    }
    // The reference is the given monitor or that of the first active numor's first frame. Counts
    // are scaled to it: with a reference of 1000, a frame measured to 2000 has its counts halved.
    const float m0 = options.monitor ? *options.monitor : RK3_Frame_Monitor(numors[std::size_t(used[0])], 1);
    if (!(m0 > 0.0f)) return Set_Numor_Error(" The reference monitor is zero or less");
    for (int m : used) {
        const auto& n = numors[std::size_t(m)];
        // Sums the absolute steps between neighbouring frames. The limit equals the tube spacing
        // used without calibration: 25 frames of 0.05 degrees cover 1.2 and pass, 27 cover 1.3 and
        // are refused. A single frame gives 0.
        double span = 0.0;
        for (int f = 1; f < n.N_Frames; ++f) span += std::fabs(RK3_Frame_Two_Theta(n, f + 1) - RK3_Frame_Two_Theta(n, f));
        if (span > 1.25)
            return Set_Numor_Error(" The number of frames and step for each frame are incompatible with this routine!");
    }

    // Cells with an efficiency of zero or less cannot be corrected: they count as unusable.
    int unusable_effic = 0;
    // This must come before the corrections, which divide by the efficiency. The changed flags
    // stay in the caller's state.
    for (std::size_t i = 0; i < state.effic.size(); ++i)
        if (state.usable[i] && !(state.effic[i] > 0.0f)) {
            state.usable[i] = 0;
            ++unusable_effic;
        }
    if (unusable_effic > 0)
        log << " => Detector cells with an efficiency of zero or less, left out: " << unusable_effic << '\n';

    // A(f, c', t, m) with f fastest; B(f, t, m).
    const std::size_t na = used.size(), nf = std::size_t(nfmax);
    // Both arrays are sized for the longest numor. Shorter ones leave zeros at the end of their
    // frames, which the binning does not visit because it stops at each numor's own frame count.
    std::vector<float> A(nf * Cells * Tubes * na, 0.0f), B(nf * Tubes * na, 0.0f);
    const auto a_at = [&](std::size_t f, int c, int t, std::size_t m) -> float& {
        return A[f + nf * (std::size_t(c - 1) + std::size_t(Cells) * (std::size_t(t - 1) + std::size_t(Tubes) * m))];
    };
    const auto b_at = [&](std::size_t f, int t, std::size_t m) -> float& {
        return B[f + nf * (std::size_t(t - 1) + std::size_t(Tubes) * m)];
    };
    float tmax = -std::numeric_limits<float>::max();
    for (std::size_t m = 0; m < na; ++m) {
        const auto& n = numors[std::size_t(used[m])];
        for (int f = 1; f <= n.N_Frames; ++f) {
            const float w = m0 / RK3_Frame_Monitor(n, f);
            const float theta0 = RK3_Frame_Two_Theta(n, f);
            for (int t = 1; t <= Tubes; ++t) {
                for (int c = 1; c <= Cells; ++c) {
                    const int image_c = t % 2 == 1 ? c : Cells + 1 - c;  // every second tube reads from the far end
                    // The efficiency belongs to the position in the image, while the raw count
                    // below is read in stored order. In tube 2, stored cell 1 is image cell 128
                    // and uses the efficiency of cell 128.
                    const std::size_t e = cell_index(image_c, t);
                    const float raw = n.Counts((t - 1) * Cells + c, f);
                    a_at(std::size_t(f - 1), image_c, t, m) = state.usable[e] ? raw * w / state.effic[e] : 0.0f;
                }
                // With a calibration each tube adds its own offset to the frame angle. Without one
                // the frame angle belongs to the last tube and the others lie 1.25 degrees apart
                // below it, so tube 1 of 128 is 158.75 degrees lower.
                const float b = options.calibration
                                    ? theta0 + (std::size_t(t - 1) < options.calibration->Positions.size()
                                                    ? options.calibration->Positions[std::size_t(t - 1)]
                                                    : 0.0f)
                                    : theta0 - 1.25f * float(Tubes - t);
                b_at(std::size_t(f - 1), t, m) = b;
                tmax = std::max(tmax, b);
            }
        }
    }

    // The two-theta grid in thousandths of a degree.
    const int npt = Tubes * nfmax;
    // The step is a whole number of thousandths. For 25 frames there are 3200 points; with a
    // largest angle of 120 degrees, 120000 / 3199 is 37.5 and rounds to 38, a step of 0.038.
    const long long q = nint(1000.0 * double(tmax) / double(npt - 1));
    if (q < 1) return Set_Numor_Error(" The two-theta values of the numors give no step for the image");
    const float s = float(q) / 1000.0f;
    std::vector<float> X(static_cast<std::size_t>(npt));
    // Each point is computed from integers, so rounding errors do not add up along the grid. With
    // a step of 38 it starts 0.050, 0.088, 0.126.
    for (int i = 1; i <= npt; ++i) X[std::size_t(i - 1)] = float(50 + (i - 1) * q) / 1000.0f;
    // Gives the 1-based number of the last grid point not above v: on that same grid, 0.1 gives 2.
    // Angles below the grid go to column 1 and those beyond it to the last column.
    const auto bracket = [&](float v) {
        const auto it = std::upper_bound(X.begin(), X.end(), v);  // first X > v
        return std::clamp(int(it - X.begin()), 1, npt);
    };

    // Binning: Img(c, i) with c fastest.
    std::vector<float> img(std::size_t(npt) * Cells, 0.0f), var(img.size(), 0.0f);
    std::vector<int> cnt(std::size_t(npt), 0);
    for (std::size_t m = 0; m < na; ++m) {
        const int frames = numors[std::size_t(used[m])].N_Frames;
        for (int t = 1; t <= Tubes; ++t) {
            if (excluded_tubes[std::size_t(t)]) continue;
            for (int c = 1; c <= Cells; ++c) {
                if (!state.usable[cell_index(c, t)]) continue;
                for (int f = 1; f <= frames; ++f) {
                    const float bf = b_at(std::size_t(f - 1), t, m);
                    const int i = bracket(bf);
                    // The first frame has no predecessor and is paired with itself, which makes
                    // the difference zero and selects its own count below.
                    const int p = f == 1 ? 1 : f - 1;
                    const float bp = b_at(std::size_t(p - 1), t, m);
                    const float d = bf - bp;
                    const float af = a_at(std::size_t(f - 1), c, t, m), ap = a_at(std::size_t(p - 1), c, t, m);
                    // For steps above 0.1 degrees the count is interpolated to the grid point.
                    // With 100 counts at 10.0, 120 at 10.2 and the point at 10.15, the result is
                    // 115. Smaller steps take the frame's count as it is, which also avoids
                    // dividing by zero.
                    const float v = std::fabs(d) <= 0.1f ? af : ap + (X[std::size_t(i - 1)] - bp) / d * (af - ap);
                    img[std::size_t(c - 1) + std::size_t(Cells) * std::size_t(i - 1)] += v;
                    cnt[std::size_t(i - 1)] += 1;
                }
            }
        }
    }
    int n_act = 0;
    for (unsigned char u : state.usable) n_act += u ? 1 : 0;
    for (int i = 1; i <= npt; ++i) {
        // The contributions are counted for a whole column, not per cell. With 16000 usable cells
        // and 32000 contributions the factor is 0.5. The lower limit of 1 keeps an empty column at
        // zero instead of dividing by zero.
        const float g = float(n_act) / float(std::max(cnt[std::size_t(i - 1)], 1));
        for (int c = 1; c <= Cells; ++c) {
            const std::size_t j = std::size_t(c - 1) + std::size_t(Cells) * std::size_t(i - 1);
            // The variance must be taken before the next line scales the image, since it is the
            // unscaled sum times the factor squared.
            var[j] = img[j] * g * g;
            img[j] *= g;
        }
    }

    {
        std::vector<std::int32_t> out{Cells, npt};
        out.reserve(2 + img.size());
        // Values are limited to the 32-bit range before the cast, which could not represent larger
        // ones. A failed write below sets the error but does not return, so the pattern is still
        // computed.
        for (float v : img) out.push_back(std::int32_t(std::clamp<long long>(nint(v), INT32_MIN, INT32_MAX)));
        if (std::string why; !write_ints(options.image_file, out, why))
            Set_Numor_Error(" " + Tessera::output_error_message(options.image_file, why));
    }

    // Title, wavelength and temperatures come from the first numor in the list, whether or not it
    // is active.
    const auto& first = numors[0];
    TDP::Alloc_Pattern_Arrays(pattern, npt);
    pattern.radiation = "neutron";
    pattern.scattering_variable = "2theta";
    pattern.instrument = "RK3";
    pattern.xmin = 0.05f;
    pattern.xmax = tmax;
    pattern.step = s;
    pattern.monitor = RK3_Frame_Monitor(first, 1);
    // One point fewer than was allocated: the last column also collects angles beyond the grid, so
    // it appears in the image but is left out of the pattern.
    pattern.npts = npt - 1;
    pattern.title = first.Title.trimmed();
    pattern.instrument_constants[0] = first.Wavelength;
    pattern.t_setting = first.Temp_Setpoint;
    pattern.t_sample = first.Temp_Sample;
    pattern.x = X;

    // Cell factors across the tube: 300 mm tall, 1500 mm from the sample.
    std::array<double, Cells> tc{};
    for (int c = 1; c <= Cells; ++c) {
        // Cell 1 lies at -150 mm and cell 128 at +150 mm. At either end the cosine of the
        // elevation angle is about 0.995.
        const double h = double(c - 1) * 300.0 / 127.0 - 150.0;
        tc[std::size_t(c - 1)] = std::cos(std::atan(h / 1500.0));
    }
    const float percentage = options.percentage ? *options.percentage : 100.0f;
    // Half the number of cells used, counted from the middle. 31.25 percent gives 20, that is
    // cells 45 to 84, and 100 percent gives 1 to 128. The limits keep at least cells 64 and 65 and
    // stop the range from leaving the tube.
    const int H = int(std::clamp<long long>(nint(double(percentage) * 0.64), 1, 64));
    screen << " => Vertical Integration between cells: " << Tessera::fmt_I(65 - H, 4) << Tessera::fmt_I(64 + H, 4)
           << '\n';
    auto& y = pattern.y;
    auto& variance = pattern.sigma;
    auto& count = pattern.contributions;
    for (int i = 1; i <= npt - 1; ++i) {
        const double cos_x = std::cos(double(X[std::size_t(i - 1)]) * Deg);
        for (int c = 65 - H; c <= 64 + H; ++c) {
            // The cosine of the true angle is the cosine of the elevation times that of the column
            // angle. At 20 degrees an end cell really sees about 20.77, so its counts move to a
            // higher point of the pattern.
            const double tp = std::acos(std::clamp(tc[std::size_t(c - 1)] * cos_x, -1.0, 1.0)) / Deg;
            const long long j = nint((tp - 0.05) / double(s)) + 1;
            if (j < 1 || j > npt - 1) continue;
            const std::size_t src = std::size_t(c - 1) + std::size_t(Cells) * std::size_t(i - 1);
            y[std::size_t(j - 1)] += img[src];
            variance[std::size_t(j - 1)] += var[src];
            count[std::size_t(j - 1)] += 1;
        }
    }
    // Sums become means, so the variance is divided by the square of the count. The sigma array
    // therefore holds variances, not standard deviations. Points that received nothing stay zero.
    for (int j = 1; j <= npt; ++j) {
        const float n = float(std::max(count[std::size_t(j - 1)], 1));
        y[std::size_t(j - 1)] /= n;
        variance[std::size_t(j - 1)] /= n * n;
    }
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    screen << " => CPU-time for calculating and writing image and diff-pat: " << Tessera::fmt_F(cpu, 8, 2)
           << " seconds\n";
}

} // namespace Fetchel
