// Smoothing, efficiency correction, shift and scaling, sum, average and difference of stored profiles.
#include "plot/profile_ops.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include "math/number_fields.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "plot/file_writing.hpp"
#include "plot/profile_store.hpp"
#include "plot/profile_tools.hpp"
#include "plot/window_calls.hpp"

namespace quintaro {

namespace TDP = TSML_Diffraction_Patterns;

namespace {

// Kinds are trimmed before use, so a padded kind still matches the literals it is compared with.
std::string kind_of(const Profile_Entry& e) { return Tessera::trim(e.info.kind); }
// Profiles of these two kinds are refused by the five-point smoothing and by the sum, average and
// difference.
bool prf_or_mono(const Profile_Entry& e) {
    const auto k = kind_of(e);
    return k == "PRF" || k == "MONO";
}
// Bounds the count by what y really holds, so that a loop up to it stays inside y even when npts
// is negative or larger than the vector.
int points(const Diffraction_Pattern& p) { return std::clamp<int>(p.npts, 0, static_cast<int>(p.y.size())); }

// If the working directory cannot be read, ec takes the error instead of a throw, the directory is
// empty and the bare relative name is returned.
std::string current_file(std::string_view name) {
    std::error_code ec;
    return (std::filesystem::current_path(ec) / std::string(name)).string();
}

// The variances of a profile, when it has one per point.
std::optional<std::vector<float>> variances(const Diffraction_Pattern& p) {
    // A sigma shorter than npts counts as none, because the callers index the result point by
    // point. A longer one is cut to npts below.
    if (!p.sigma_allocated || static_cast<int>(p.sigma.size()) < p.npts) return std::nullopt;
    std::vector<float> v(p.sigma.begin(), p.sigma.begin() + p.npts);
    // Standard deviations are squared here, so the callers can add and weight variances without
    // asking which form sigma holds: a deviation of 3 comes out as 9.
    if (!p.sigma_is_variance)
        for (auto& x : v) x *= x;
    return v;
}

// Stores one variance per point in the form sigma holds.
void set_variances(Diffraction_Pattern& p, const std::vector<double>& var) {
    // Stops at the shorter of the two, so points of sigma beyond var keep their old value. A
    // variance of 9 is stored as 9 or as 3, depending on sigma_is_variance.
    for (std::size_t i = 0; i < var.size() && i < p.sigma.size(); ++i)
        p.sigma[i] = static_cast<float>(p.sigma_is_variance ? var[i] : std::sqrt(var[i]));
}

// Swapping with an empty temporary releases the memory, which clear() need not do. With
// sigma_allocated off, variances() reports none for this pattern from then on.
void drop_sigma(Diffraction_Pattern& p) {
    std::vector<float>().swap(p.sigma);
    p.sigma_allocated = false;
    p.sigma_in_use = false;
}

// Divides (or multiplies) the uncertainty of point i by f, whichever form sigma holds.
void scale_sigma(Diffraction_Pattern& p, std::size_t i, float f) {
    if (!p.sigma_allocated || i >= p.sigma.size()) return;
    // A variance goes with the square of the factor, a deviation with its absolute value, so
    // neither turns negative: f = -2 multiplies a variance by 4 and a deviation by 2.
    p.sigma[i] *= p.sigma_is_variance ? f * f : std::fabs(f);
}

} // namespace

// ---------------------------------------------------------------------------------------------- transforms

namespace {

// The transforms in the precision of T: the profiles' values in single precision, the variances that a
// filter carries in double (their range is the square of the values').
template <class T> void complex_fft(std::span<T> data, int nn, int direction) {
    // data holds nn pairs of real and imaginary part. nn has to be a power of two, which is not
    // checked here; the reordering and the doubling of mmax both rely on it.
    if (nn < 1 || static_cast<std::size_t>(2 * nn) > data.size()) return;
    T* d = data.data() - 1; // 1-based as the butterflies are written
    const int n = 2 * nn;
    // Bit-reversal reordering, with j running as the reversed counter of i. For nn = 4 the one
    // exchange is d[3], d[4] with d[5], d[6], that is points 1 and 2 (binary 01 and 10). The test
    // j > i keeps a pair from being swapped back.
    int j = 1;
    for (int i = 1; i < n; i += 2) {
        if (j > i) {
            std::swap(d[j], d[i]);
            std::swap(d[j + 1], d[i + 1]);
        }
        int m = nn;
        while (m >= 2 && j > m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    // Each pass joins neighbouring transforms of mmax / 2 points into ones of mmax points, until
    // one transform spans the data. Nothing is divided by nn, so a forward and an inverse run
    // together multiply the data by nn.
    int mmax = 2;
    while (n > mmax) {
        const int istep = 2 * mmax;
        const double theta = 6.28318530717959 / (direction * mmax);
        // wpr is cos(theta) - 1 written through the half angle, which keeps its digits when theta
        // is small. The direction enters through the sign of theta and so of wpi.
        const double wtemp0 = std::sin(0.5 * theta);
        const double wpr = -2.0 * wtemp0 * wtemp0, wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (int m = 1; m < mmax; m += 2) {
            // The twiddle recurrence runs in double; each butterfly multiplies in the data's precision.
            const T fr = static_cast<T>(wr), fi = static_cast<T>(wi);
            for (int i = m; i <= n; i += istep) {
                const int k = i + mmax;
                const T tempr = fr * d[k] - fi * d[k + 1];
                const T tempi = fr * d[k + 1] + fi * d[k];
                d[k] = d[i] - tempr;
                d[k + 1] = d[i + 1] - tempi;
                d[i] += tempr;
                d[i + 1] += tempi;
            }
            // The update of wi needs the old wr, which the next line overwrites.
            const double wtemp = wr;
            wr = wtemp * wpr - wi * wpi + wr;
            wi = wi * wpr + wtemp * wpi + wi;
        }
        mmax = istep;
    }
}

// Transforms l real values as l / 2 complex ones and then separates the spectrum; l has to be a
// power of two. The packed result holds frequency 0 in data[0], frequency l / 2 in data[1], both
// real, and from data[2] on the real and imaginary parts of frequencies 1, 2 and so on.
template <class T> void real_fft(std::span<T> data, int l, int direction) {
    if (l < 2 || static_cast<std::size_t>(l) > data.size()) return;
    T* d = data.data() - 1;
    double theta = 3.141592653589793 / (l / 2);
    const T c1 = 0.5;
    T c2;
    // Forward, the half-length transform comes first and the separation after it. The inverse
    // undoes the separation first and transforms last, which is why its complex_fft call stands at
    // the end.
    if (direction == 1) {
        c2 = -0.5;
        complex_fft(data, l / 2, 1);
    } else {
        c2 = 0.5;
        theta = -theta;
    }
    const double wtemp0 = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp0 * wtemp0, wpi = std::sin(theta);
    // Starts at the factor of frequency 1, not at 1, because the loop begins with i = 2; frequency
    // 0 is handled after the loop.
    double wr = 1.0 + wpr, wi = wpi;
    // Treats frequency i - 1 together with its mirror l / 2 - (i - 1), since each needs the
    // other's old value. For l = 16, i = 2 takes d[3], d[4] with d[15], d[16], frequencies 1 and
    // 7. The middle one, frequency 4, needs no change.
    for (int i = 2; i <= l / 4; ++i) {
        const int i1 = 2 * i - 1, i2 = 2 * i, i3 = l + 3 - i2, i4 = i3 + 1;
        const T h1r = c1 * (d[i1] + d[i3]), h1i = c1 * (d[i2] - d[i4]);
        const T h2r = -c2 * (d[i2] + d[i4]), h2i = c2 * (d[i1] - d[i3]);
        d[i1] = static_cast<T>(h1r + wr * h2r - wi * h2i);
        d[i2] = static_cast<T>(h1i + wr * h2i + wi * h2r);
        d[i3] = static_cast<T>(h1r - wr * h2r + wi * h2i);
        d[i4] = static_cast<T>(-h1i + wr * h2i + wi * h2r);
        const double wtemp = wr;
        wr = wtemp * wpr - wi * wpi + wr;
        wi = wi * wpr + wtemp * wpi + wi;
    }
    // Keeps d[1], which is overwritten before d[2] is computed. For the values 1, 2, 3, 4 the
    // complex transform leaves 4 and 6 here; forward they become 10 (the sum) and -2 (the
    // alternating sum), and the inverse turns these back into 4 and 6.
    const T h1r = d[1];
    if (direction == 1) {
        d[1] = h1r + d[2];
        d[2] = h1r - d[2];
    } else {
        d[1] = c1 * (h1r + d[2]);
        d[2] = c1 * (h1r - d[2]);
        complex_fft(data, l / 2, -1);
    }
}

// The transform length of the low-pass filter of n values with window p: the data padded with at least
// p zeros; 0 when there is none.
int lowpass_length(int n, float p) {
    const float tf = 2.0f * p + static_cast<float>(2 * n);
    // Written as a negation so that NaN is refused too, and before the conversion to an integer,
    // which would be undefined for a value out of range.
    if (!(tf < 2.0e9f)) return 0;
    const long long t = tf > 0 ? static_cast<long long>(tf) : 0;
    // m is the first power of two not below 2n + 2p, and half of it is the length. n = 1000 and p
    // = 5 give 2010, m = 2048 and L = 1024; p = 30 gives 2060, m = 4096 and L = 2048.
    long long m = 2;
    while (m < t) m *= 2;
    const long long L = m / 2;
    return L < n || L > (1LL << 30) ? 0 : static_cast<int>(L); // L < n: only a negative window could do this
}

// The filter's factors on the packed spectrum of length L, the inverse transform's 1/L included (times 2
// after it): 1 at frequency 0, max(0, 1 - (p k / 2L)^2) up to the first zero and 0 beyond it, and
// max(0, 1 - p^2 / 4) at L/2.
template <class T> void lowpass_spectrum(std::span<T> w, int L, float p) {
    const float fl = static_cast<float>(L);
    w[0] /= static_cast<T>(fl);
    float f = 1.0f;
    const float m = 2.0f * fl;
    const float c = (p / m) * (p / m);
    // Entries 2k and 2k + 1 are the real and imaginary part of frequency k. With L = 1024 and p =
    // 5 the factor reaches 0 at k = 410, as 5 * 410 / 2048 is just above 1, and the frequencies
    // from there up to 511 are cleared.
    for (int k = 1; k <= L / 2 - 1; ++k) {
        const auto i = static_cast<std::size_t>(2 * k);
        if (std::fabs(f) > 1e-8f) {
            // The square is formed in long long, because k * k overflows an int once k passes
            // 46340.
            f = std::max(0.0f, (1.0f - c * static_cast<float>(static_cast<long long>(k) * k)) / fl);
            w[i] *= static_cast<T>(f);
            w[i + 1] *= static_cast<T>(f);
        } else {
            w[i] = 0;
            w[i + 1] = 0;
        }
    }
    // w[1] is the real value of frequency L / 2 in the packed layout, not the imaginary part of
    // frequency 0, so it gets a factor of its own outside the loop.
    w[1] *= static_cast<T>(std::max(0.0f, (1.0f - 0.25f * p * p) / fl));
}

} // namespace

void Complex_FFT(std::span<float> data, int nn, int direction) { complex_fft(data, nn, direction); }

// A forward and an inverse call give back the values multiplied by l / 2; the caller has to supply
// the factor 2 / l.
void Real_FFT(std::span<float> data, int l, int direction) { real_fft(data, l, direction); }

// Gathers n values lying stride apart, filters them in a zero-padded buffer and writes them back
// in place; elements between the strides are left alone. On a refused argument or when no length
// fits, v stays as it was.
void Fourier_Lowpass(float* v, int n, float p, int stride) {
    // A single point has no neighbour to take its end value from.
    if (!v || n < 2 || stride < 1 || !std::isfinite(p)) return;
    const int L = lowpass_length(n, p);
    if (L == 0) return;
    // The zeros behind the n values keep the filter, which works circularly, from mixing the end
    // of the profile straight into its beginning.
    std::vector<float> w(2 * static_cast<std::size_t>(L), 0.0f);
    for (int j = 0; j < n; ++j) w[static_cast<std::size_t>(j)] = v[static_cast<std::ptrdiff_t>(j) * stride];
    Real_FFT(w, L, 1);
    lowpass_spectrum(std::span<float>(w), L, p);
    Real_FFT(w, L, -1);
    // The spectrum already carries 1 / L and the two transforms multiply by L / 2, which leaves
    // half of each value; the factor 2 restores it.
    for (int j = 1; j < n - 1; ++j) v[static_cast<std::ptrdiff_t>(j) * stride] = 2.0f * w[static_cast<std::size_t>(j)];
    // The end points take their neighbours' filtered values, so this must follow the loop. With n
    // = 2 the loop writes nothing and both points end up with the second value: 3, 7 becomes 7, 7.
    v[0] = v[stride];
    v[static_cast<std::ptrdiff_t>(n - 1) * stride] = v[static_cast<std::ptrdiff_t>(n - 2) * stride];
}

std::vector<double> Fourier_Lowpass_Variances(std::span<const double> var, float p) {
    // Starting from a copy, the early returns hand back the variances unchanged, matching
    // Fourier_Lowpass, which leaves the values alone for the same n and p.
    std::vector<double> out(var.begin(), var.end());
    const int n = static_cast<int>(var.size());
    if (n < 2 || !std::isfinite(p)) return out;
    const int L = lowpass_length(n, p);
    if (L == 0) return out;
    // The filter is a circular convolution of the padded data with its kernel h: the variances are
    // convolved with h^2.
    const auto Ls = static_cast<std::size_t>(L);
    std::vector<double> h(Ls, 0.0), v(Ls, 0.0);
    // Filtering a unit impulse yields the kernel itself. As in Fourier_Lowpass the round trip
    // leaves half of it, so squaring the doubled values gives the 4 x^2 below.
    h[0] = 1.0;
    real_fft(std::span<double>(h), L, 1);
    lowpass_spectrum(std::span<double>(h), L, p);
    real_fft(std::span<double>(h), L, -1);
    for (double& x : h) x = 4.0 * x * x;
    std::copy(var.begin(), var.end(), v.begin());
    real_fft(std::span<double>(h), L, 1);
    real_fft(std::span<double>(v), L, 1);
    // The first two entries are separate real frequencies and are multiplied one by one; the pairs
    // after them are multiplied as complex numbers.
    v[0] *= h[0];
    v[1] *= h[1];
    for (std::size_t i = 2; i + 1 < Ls; i += 2) {
        const double re = v[i] * h[i] - v[i + 1] * h[i + 1], im = v[i] * h[i + 1] + v[i + 1] * h[i];
        v[i] = re;
        v[i + 1] = im;
    }
    real_fft(std::span<double>(v), L, -1);
    // No 1 / L was put into this product, so the factor is 2 / L here. Rounding in the transforms
    // can push a variance near zero slightly below it; the max keeps a later square root valid.
    for (int j = 1; j < n - 1; ++j) out[static_cast<std::size_t>(j)] = std::max(0.0, 2.0 * v[static_cast<std::size_t>(j)] / L);
    // The end points copy their neighbours' values in the filter, so they copy their variances as
    // well.
    out[0] = out[1];
    out[static_cast<std::size_t>(n - 1)] = out[static_cast<std::size_t>(n - 2)];
    return out;
}

// Weighted mean with weights -3, 12, 17, 12, -3 over 35. They add up to 35, so a constant stays as
// it is, while 0, 0, 35, 0, 0 gives 17 in the middle. The two points at either end lack neighbours
// and keep their values.
void Smooth_5Points(float* v, int n, int stride) {
    if (!v || n < 5 || stride < 1) return;
    auto at = [&](int k) -> float& { return v[static_cast<std::ptrdiff_t>(k) * stride]; };
    // Each value from the unchanged input: keep the two previous inputs while writing in place.
    float prev2 = at(0), prev1 = at(1);
    for (int k = 2; k <= n - 3; ++k) {
        const float cur = at(k);
        const float w = (12.0f * (prev1 + at(k + 1)) + (-3.0f * prev2 + 17.0f * cur - 3.0f * at(k + 2))) / 35.0f;
        prev2 = prev1;
        prev1 = cur;
        at(k) = w;
    }
}

// Uses the squared weights 9, 144, 289 over 35^2 = 1225. Five equal variances of 1 give 595 /
// 1225, about 0.49. The two points at either end keep theirs, and below five points the loop does
// not run, as in Smooth_5Points.
std::vector<double> Smooth_5Points_Variances(std::span<const double> var) {
    std::vector<double> out(var.begin(), var.end());
    const int n = static_cast<int>(var.size());
    const auto v = [&](int k) { return var[static_cast<std::size_t>(k)]; };
    for (int k = 2; k <= n - 3; ++k)
        out[static_cast<std::size_t>(k)] = (9.0 * (v(k - 2) + v(k + 2)) + 144.0 * (v(k - 1) + v(k + 1)) + 289.0 * v(k)) / 1225.0;
    return out;
}

// ---------------------------------------------------------------------------------------------- smoothing

void Smooth_Fourier(Quintaro_State& s) {
    if (!s.dialogs.smoothing) return;
    auto c = s.dialogs.smoothing(true, s.plot_mode == "single");
    if (!c) return;
    // In single mode one profile is treated, whatever the dialog returned for this flag.
    if (s.plot_mode == "single") c->all_profiles = false;
    Apply_Smoothing(s, true, *c);
}

void Smooth_Polynomial(Quintaro_State& s) {
    if (!s.dialogs.smoothing) return;
    auto c = s.dialogs.smoothing(false, s.plot_mode == "single");
    if (!c) return;
    if (s.plot_mode == "single") c->all_profiles = false;
    Apply_Smoothing(s, false, *c);
}

void Apply_Smoothing(Quintaro_State& s, bool fourier, const Smoothing_Choice& c) {
    auto& store = s.store;
    if (store.nperfiles() < 1) return Error_Message_Stop(s, "No profile loaded");
    // The limits apply to the Fourier window; the five-point filter has a fixed width and ignores
    // c.points.
    if (fourier && (c.points < 1 || c.points > 250)) return Error_Message_Stop(s, "Incorrect value of parameter ");
    const float p = static_cast<float>(c.points);
    auto smooth = [&](Diffraction_Pattern& d) {
        // each filter carries the variances through its weights: var' = sum w^2 var
        std::optional<std::vector<float>> var = variances(d);
        if (fourier) Fourier_Lowpass(d.y.data(), points(d), p);
        else Smooth_5Points(d.y.data(), points(d));
        if (!var) return;
        // Cut to the points that were really smoothed, so values and variances cover the same
        // range when y is shorter than npts.
        const std::vector<double> v(var->begin(), var->begin() + points(d));
        set_variances(d, fourier ? Fourier_Lowpass_Variances(v, p) : Smooth_5Points_Variances(v));
    };
    // The Fourier filter takes DATA and already smoothed SMOO profiles, so a SUMM or DIFF profile
    // is refused. The five-point filter takes every kind but PRF and MONO.
    auto accepted = [&](const Profile_Entry& e) {
        return fourier ? (kind_of(e) == "DATA" || kind_of(e) == "SMOO") : !prf_or_mono(e);
    };
    // Here the profiles are smoothed in place and c.new_profile is not looked at. A refused
    // profile is reported and the loop goes on with the next one.
    if (c.all_profiles) {
        for (int j = 1; j <= store.nperfiles(); ++j) {
            if (accepted(store[j])) {
                smooth(store[j].data);
                continue;
            }
            Error_Message_Stop(s, "Profile " + Tessera::trim(store[j].info.file_name) + CR +
                                      (fourier ? "is not of DATA type. It will be ignored"
                                               : "is of PRF type. It will be ignored"));
        }
        return;
    }
    if (!accepted(store[1])) return Error_Message_Stop(s, "Operation not permitted over this profile type");
    if (!c.new_profile) return smooth(store[1].data);

    std::string message;
    Profile_Entry* e = Append_Profile(store, message);
    if (!e) return Error_Message_Stop(s, message);
    // The copy is taken first and smoothed afterwards, so profile 1 keeps its raw values, which
    // the efficiency ratios below need.
    e->info = store[1].info;
    e->data = store[1].data;
    smooth(e->data);
    e->info.kind = "SMOO";
    // The title has to be built before the next line, while file_name still holds the name copied
    // from the source profile.
    e->data.title = "Smoothing Fourier of " + e->info.file_name;
    e->info.file_name = "<smoothing>";
    if (!(fourier && c.efficiency_file)) return;

    const auto& raw = store[1].data;
    const auto& smoothed = e->data;
    std::vector<std::string> lines;
    for (int i = 1; i <= points(raw); ++i) {
        const float sm = smoothed.y[static_cast<std::size_t>(i - 1)];
        // The efficiency is raw over smoothed: 90 against 100 gives 0.9, and dividing 90 by it in
        // Apply_Efficiency_File returns 100. Where the smoothed value is not positive, 1 is
        // written, which means no correction.
        lines.push_back(Efficiency_Line_Text(i, 0.0f, sm > 0.0f ? raw.y[static_cast<std::size_t>(i - 1)] / sm : 1.0f));
    }
    const std::string path = current_file(Efficiency_File_Name);
    // If the user declines, no file is written but the new smoothed profile stays in the store.
    if (!Confirm_Replace(s, path, "Over Write this file?")) return;
    if (!Write_Text_File(path, lines)) Error_Message_Stop(s, "Unable to write the efficiency file " + path);
}

// ------------------------------------------------------------------------------------ efficiency and scaling

std::string Efficiency_Line_Text(int index, float offset, float efficiency) {
    // Five decimals are kept, so an efficiency of 0.123456 reads back as 0.12346.
    return Tessera::format("(i5,2f14.5)", {index, offset, efficiency});
}

// Reads lines of index, offset and efficiency up to the first one that does not fit, a blank line
// included, and returns those before it. Fields after the third are ignored.
std::vector<Efficiency_Line> Parse_Efficiency_Text(std::string_view text, int max_lines) {
    std::vector<Efficiency_Line> out;
    std::size_t start = 0;
    while (static_cast<int>(out.size()) < max_lines && start < text.size()) {
        // Without a further newline, find returns npos and the min makes the rest of the text the
        // last line; start then passes the end and stops the loop.
        const auto end = std::min(text.find('\n', start), text.size());
        std::string line(text.substr(start, end - start));
        start = end + 1;
        for (auto& ch : line)
            if (ch == ',' || ch == '\t' || ch == '\r') ch = ' ';
        std::istringstream in(line);
        std::string a, b, c;
        if (!(in >> a >> b >> c)) break;
        Efficiency_Line e;
        auto [pa, ea] = std::from_chars(a.data(), a.data() + a.size(), e.index);
        // The whole field must be an integer: 12 is taken, while 12.5 leaves characters unread and
        // ends the parsing.
        if (ea != std::errc() || pa != a.data() + a.size()) break;
        if (!TSML_Text_Tools::Read_Number_Field(b, e.offset) || !TSML_Text_Tools::Read_Number_Field(c, e.efficiency)) break;
        out.push_back(e);
    }
    return out;
}

// lines is replaced only when the file could be read, and why may be null. A readable file without
// a single valid line still returns true, with lines empty.
bool Read_Efficiency_File(const std::string& file, int max_lines, std::vector<Efficiency_Line>& lines, std::string* why) {
    std::string text, reason;
    if (!Tessera::read_input_file(file, text, reason)) {
        if (why) *why = std::move(reason);
        return false;
    }
    lines = Parse_Efficiency_Text(text, max_lines);
    return true;
}

namespace {
// The longest profile sets the size of the per-point tables, so one efficiency file can serve
// profiles of different lengths. An empty store gives 0.
int max_points(const Quintaro_State& s) {
    int m = 0;
    for (const auto& e : s.store.entries) m = std::max(m, e.data.npts);
    return m;
}
} // namespace

void Efficiency_Correction(Quintaro_State& s, int& status, std::string& message) {
    if (max_points(s) == 0) {
        status = -1;
        message = "ERROR zero points in profiles!";
        return;
    }
    // Without a dialog, or when the choice is cancelled, status and message keep what the caller
    // had put in them.
    if (!s.dialogs.select_file) return;
    auto file = s.dialogs.select_file("Input Efficiency File |*.eff;*.xy|", "Select Eff files to open", "", false);
    if (!file || Tessera::trim(*file).empty()) return;
    Apply_Efficiency_File(s, Tessera::trim(*file), status, message);
}

void Apply_Efficiency_File(Quintaro_State& s, const std::string& file, int& status, std::string& message) {
    const int maxpts = max_points(s);
    if (maxpts == 0) {
        status = -1;
        message = "ERROR zero points in profiles!";
        return;
    }
    // Points that the file does not mention keep offset 0 and efficiency 1, and so stay unchanged.
    std::vector<float> offset(static_cast<std::size_t>(maxpts), 0.0f), eff(static_cast<std::size_t>(maxpts), 1.0f);
    std::vector<Efficiency_Line> lines;
    if (std::string why; !Read_Efficiency_File(file, maxpts, lines, &why)) {
        status = -1;
        message = "ERROR opening the file " + file;
        if (Tessera::file_kind(file) != Tessera::File_Kind::Missing) message += CR + why;
        return;
    }
    status = 0;
    std::string warnings;
    // Parsing stops at the first bad line, so k + 1 is also the line's number in the file. When an
    // index occurs twice, the later line wins.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto& l = lines[k];
        if (l.index < 1 || l.index > maxpts) {
            if (!warnings.empty()) warnings += CR;
            warnings += "Line " + std::to_string(k + 1) + " of " + file + ": point " + std::to_string(l.index) +
                        " is outside 1.." + std::to_string(maxpts) + ", skipped";
            continue;
        }
        offset[static_cast<std::size_t>(l.index - 1)] = l.offset;
        eff[static_cast<std::size_t>(l.index - 1)] = l.efficiency;
    }
    // Negated so that NaN is caught as well as zero, negative and tiny efficiencies; each becomes
    // 1, which keeps the division below from blowing up.
    for (auto& e : eff)
        if (!(e >= 0.0001f)) e = 1.0f;
    for (auto& entry : s.store.entries) {
        auto& p = entry.data;
        // Bounded by x and y as well as npts; the tables are long enough, since maxpts is the
        // largest npts in the store.
        const int n = std::min({p.npts, static_cast<int>(p.x.size()), static_cast<int>(p.y.size())});
        for (int i = 0; i < n; ++i) {
            p.x[static_cast<std::size_t>(i)] += offset[static_cast<std::size_t>(i)];
            p.y[static_cast<std::size_t>(i)] /= eff[static_cast<std::size_t>(i)];
            // The uncertainty follows the intensity: at efficiency 0.5 a value of 10 becomes 20, a
            // deviation of 1 becomes 2 and a variance of 1 becomes 4.
            scale_sigma(p, static_cast<std::size_t>(i), 1.0f / eff[static_cast<std::size_t>(i)]);
        }
        Set_Pattern_Ranges(p);
    }
    if (!warnings.empty()) Information_Box(s, warnings, "Efficiency file");
}

// rows[i - 1] belongs to store[i], whose index starts at 1. Rows beyond the number of profiles are
// ignored.
void Apply_Shift_Multiply(Quintaro_State& s, const std::vector<Shift_Row>& rows) {
    const int n = std::min<int>(static_cast<int>(rows.size()), s.store.nperfiles());
    for (int i = 1; i <= n; ++i) {
        const auto& r = rows[static_cast<std::size_t>(i - 1)];
        if (!r.selected) continue;
        auto& p = s.store[i].data;
        for (auto& x : p.x) x += r.shift;
        Scale_Y(p, r.mult);
        Set_Pattern_Ranges(p);
        // Running totals over repeated calls: shifts add and multipliers multiply, so 2 followed
        // by 3 leaves 6. Save_Shifts_File writes these totals.
        s.profile_xshift[static_cast<std::size_t>(i - 1)] += r.shift;
        s.profile_ymult[static_cast<std::size_t>(i - 1)] *= r.mult;
    }
}

// Fills in the multipliers without touching the profiles: a maximum of 50 and a target of 1000
// give 20. A maximum that is zero or not finite gets 1 and its file is named in the returned text,
// which is empty when there is none.
std::string Normalize_Multipliers(const Quintaro_State& s, std::vector<Shift_Row>& rows, float target) {
    std::string zero;
    const int n = std::min<int>(static_cast<int>(rows.size()), s.store.nperfiles());
    for (int i = 1; i <= n; ++i) {
        const float ymax = s.store[i].data.ymax;
        auto& r = rows[static_cast<std::size_t>(i - 1)];
        if (ymax == 0.0f || !std::isfinite(ymax)) {
            r.mult = 1.0f;
            zero += std::string(1, CR) + Tessera::trim(s.store[i].info.file_name);
            continue;
        }
        r.mult = target / ymax;
    }
    return zero.empty() ? zero : "Maximum 0: the multiplier stays 1 for" + zero;
}

bool Save_Shifts_File(Quintaro_State& s, const std::string& path, int n) {
    // One line per profile (a detector of a raw multi-detector file): shift and inverse multiplier.
    std::vector<std::string> lines;
    n = std::clamp(n, 0, Max_Profiles);
    for (int i = 1; i <= n; ++i) {
        const float m = s.profile_ymult[static_cast<std::size_t>(i - 1)];
        // The inverse is saved because the reader of this format divides by it: a multiplier of 2
        // is written as 0.5. A multiplier of 0 has no inverse and is written as 0.
        lines.push_back(Efficiency_Line_Text(i, s.profile_xshift[static_cast<std::size_t>(i - 1)], m != 0.0f ? 1.0f / m : 0.0f));
    }
    return Write_Text_File(path, lines);
}

void Multiply_Shift_Profiles(Quintaro_State& s, int& status, std::string& message) {
    const int n = s.store.nperfiles();
    std::vector<Shift_Row> rows(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) rows[static_cast<std::size_t>(i - 1)].file_name = s.store[i].info.file_name.substr(0, 250);
    status = 0;
    // The dialog is shown again after each action, with the rows as they now stand. The loop ends
    // on Close or on an Apply with nothing selected.
    while (true) {
        const Shift_Action a = s.dialogs.shift_dialog ? s.dialogs.shift_dialog(rows) : Shift_Action{};
        switch (a.kind) {
        case Shift_Action::Select_All:
        case Shift_Action::Deselect_All:
            for (auto& r : rows) r.selected = a.kind == Shift_Action::Select_All;
            break;
        case Shift_Action::Set_Shift:
            for (auto& r : rows) r.shift = a.value;
            break;
        case Shift_Action::Set_Mult:
            for (auto& r : rows) r.mult = a.value;
            break;
        case Shift_Action::Normalize:
            if (auto zero = Normalize_Multipliers(s, rows, a.value); !zero.empty()) Information_Box(s, zero, "Normalize maxima");
            break;
        case Shift_Action::Apply:
            status = 0;
            if (std::none_of(rows.begin(), rows.end(), [](const Shift_Row& r) { return r.selected; })) {
                message = "ERROR: No profile selected to multiply";
                status = -1;
                return;
            }
            // The rows keep their values, so a second Apply with unchanged rows acts on top of the
            // first: a shift of 0.1 applied twice moves the profile by 0.2.
            Apply_Shift_Multiply(s, rows);
            Plot_Redraw(s);
            break;
        case Shift_Action::Save: {
            const std::string path = current_file(Efficiency_File_Name);
            if (Confirm_Replace(s, path, "Over Write this file?") && !Save_Shifts_File(s, path, n))
                Error_Message_Stop(s, "Unable to write the efficiency file " + path);
            break;
        }
        // Closing reports Cancelled even after an Apply; changes already applied to the profiles
        // stay.
        case Shift_Action::Close:
            message = "Cancelled";
            status = -1;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------- sum, average, difference

void Set_Pattern_Ranges(Diffraction_Pattern& p) {
    const int n = std::clamp<int>(p.npts, 0, static_cast<int>(p.x.size()));
    p.xmin = TDP::Huge_Real;
    p.xmax = -TDP::Huge_Real;
    for (int i = 0; i < n; ++i) {
        p.xmin = std::min(p.xmin, p.x[static_cast<std::size_t>(i)]);
        p.xmax = std::max(p.xmax, p.x[static_cast<std::size_t>(i)]);
    }
    TDP::Set_Intensity_Limits(p);
}

void Sum_Average_Profiles(Quintaro_State& s, int mode, bool& failed, std::string& message) {
    std::vector<Profile_Row> rows;
    for (const auto& e : s.store.entries)
        rows.push_back({Tessera::trim(e.info.file_name), kind_of(e), e.data.npts, prf_or_mono(e)});
    auto ticked = s.dialogs.choose_profiles ? s.dialogs.choose_profiles(mode, rows) : std::nullopt;
    if (!ticked) {
        message = "Cancelled";
        failed = true;
        return;
    }
    Combine_Profiles(s, mode, *ticked, failed, message);
}

void Combine_Profiles(Quintaro_State& s, int mode, const std::vector<bool>& ticked, bool& failed, std::string& message) {
    auto& store = s.store;
    // Set before the checks, so each early return counts as a failure; it is cleared on the last
    // line.
    failed = true;
    // Holds store indices starting at 1. PRF and MONO profiles are dropped even when ticked, so
    // two ticks can still end in the message about a single profile.
    std::vector<int> list;
    for (int i = 1; i <= store.nperfiles() && i <= static_cast<int>(ticked.size()); ++i)
        if (ticked[static_cast<std::size_t>(i - 1)] && !prf_or_mono(store[i])) list.push_back(i);
    if (list.empty()) return void(message = "ERROR: No profile selected to make sum/average");
    if (list.size() == 1) return void(message = "ERROR: Only one profile selected to make sum/average");
    const auto& r = store[list[0]].data;
    for (std::size_t k = 1; k < list.size(); ++k)
        if (store[list[k]].data.npts != r.npts)
            return void(message = "ERROR: The X step size of selected profiles are not equal");
    const int n = std::min<int>({r.npts, static_cast<int>(r.x.size()), static_cast<int>(r.y.size())});
    for (std::size_t k = 1; k < list.size(); ++k) {
        const auto& p = store[list[k]].data;
        if (static_cast<int>(p.x.size()) < n || static_cast<int>(p.y.size()) < n)
            return void(message = "ERROR: The points of selected profiles are at different positions");
        // The positions must match exactly, as intensities are added point by point without
        // interpolation. The negated comparison also refuses NaN.
        for (int j = 0; j < n; ++j)
            if (!(p.x[static_cast<std::size_t>(j)] == r.x[static_cast<std::size_t>(j)]))
                return void(message = "ERROR: The points of selected profiles are at different positions");
    }
    // Appending comes after the checks, so a refused selection leaves no half-filled entry behind.
    Profile_Entry* e = Append_Profile(store, message);
    if (!e) return;
    const auto& first = store[list[0]];
    e->info = first.info;
    e->data = first.data;
    auto& d = e->data;
    auto var = variances(first.data);
    for (std::size_t k = 1; k < list.size(); ++k) {
        const auto& p = store[list[k]].data;
        for (int j = 0; j < n; ++j) d.y[static_cast<std::size_t>(j)] += p.y[static_cast<std::size_t>(j)];
        // The result has variances only if every selected profile has them; the first one without
        // them drops them for good.
        if (!var) continue;
        if (auto v = variances(p))
            for (int j = 0; j < n; ++j) (*var)[static_cast<std::size_t>(j)] += (*v)[static_cast<std::size_t>(j)];
        else
            var.reset();
    }
    const float nsel = static_cast<float>(list.size());
    // Mode 0 is the sum, any other the average. Dividing the values by n divides the variance by
    // n^2: two variances of 4 add up to 8 and average to 2.
    if (mode != 0) {
        for (int j = 0; j < n; ++j) d.y[static_cast<std::size_t>(j)] /= nsel;
        if (var)
            for (auto& v : *var) v /= nsel * nsel;
    }
    if (var) {
        // sigma was copied from the first profile and holds at least npts values, so the copy
        // fits. The flag is set because variances are written whatever form that profile used.
        std::copy(var->begin(), var->end(), d.sigma.begin());
        d.sigma_is_variance = true;
    } else {
        drop_sigma(d);
    }
    TDP::Set_Intensity_Limits(d);
    e->info.kind = mode == 0 ? "SUMM" : "AVER";
    d.title = mode == 0 ? "Summation of profiles" : "Average of profiles";
    e->info.file_name = mode == 0 ? "<summation>" : "<Average>";
    failed = false;
}

std::vector<std::string> Difference_Entries(const Quintaro_State& s) {
    std::vector<std::string> out;
    for (int i = 1; i <= s.store.nperfiles(); ++i) {
        std::string t = Tessera::fmt_I(i, 5) + ". " + Tessera::trim(s.store[i].info.file_name);
        // The cut counts the number and the dot too, so long file names lose their end.
        if (t.size() > 20) t.resize(20);
        out.push_back(t);
    }
    return out;
}

void Difference_Profiles(Quintaro_State& s, bool& failed, std::string& message) {
    auto choice = s.dialogs.choose_difference ? s.dialogs.choose_difference(Difference_Entries(s)) : std::nullopt;
    if (!choice) {
        message = "Cancelled";
        failed = true;
        return;
    }
    Subtract_Profiles(s, choice->first, choice->second, failed, message);
}

void Subtract_Profiles(Quintaro_State& s, int a, int b, bool& failed, std::string& message) {
    auto& store = s.store;
    failed = true;
    // Indices start at 1. The same profile may be given twice, which yields a difference of zero.
    if (a < 1 || b < 1 || a > store.nperfiles() || b > store.nperfiles())
        return void(message = "No profile loaded");
    if (prf_or_mono(store[a]) || prf_or_mono(store[b]))
        return void(message = "Difference operation in PRF file is not permitted");
    const auto& pa = store[a].data;
    const auto& pb = store[b].data;
    if (pa.npts != pb.npts) return void(message = "Size of selected profiles must be the same");
    const int n = std::min<int>({pa.npts, static_cast<int>(pa.x.size()), static_cast<int>(pa.y.size())});
    if (static_cast<int>(pb.x.size()) < n || static_cast<int>(pb.y.size()) < n)
        return void(message = "X arrays of each profiles are diferents");
    for (int j = 0; j < n; ++j)
        if (!(pa.x[static_cast<std::size_t>(j)] == pb.x[static_cast<std::size_t>(j)]))
            return void(message = "X arrays of each profiles are diferents");
    Profile_Entry* e = Append_Profile(store, message);
    if (!e) return;
    // The store's vector has its room reserved: the references above stay valid.
    e->info = store[a].info;
    e->data = pa;
    auto& d = e->data;
    for (int j = 0; j < n; ++j) d.y[static_cast<std::size_t>(j)] = pa.y[static_cast<std::size_t>(j)] - pb.y[static_cast<std::size_t>(j)];
    auto va = variances(pa), vb = variances(pb);
    // Variances add although the values are subtracted: 4 and 9 give 13. If either profile has
    // none, the result carries no uncertainty, and the sigma copied from the first one is removed.
    if (va && vb) {
        for (int j = 0; j < n; ++j) d.sigma[static_cast<std::size_t>(j)] = (*va)[static_cast<std::size_t>(j)] + (*vb)[static_cast<std::size_t>(j)];
        d.sigma_is_variance = true;
    } else {
        drop_sigma(d);
    }
    // x was copied unchanged, so only the intensity limits are renewed.
    TDP::Set_Intensity_Limits(d);
    e->info.kind = "DIFF";
    d.title = "Difference of profiles: " + Tessera::trim(store[a].info.file_name) + " - " + Tessera::trim(store[b].info.file_name);
    e->info.file_name = "<difference>";
    failed = false;
}

} // namespace quintaro
