// Selected-area diffraction patterns.
#include "stacking/engine/sadp.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "stacking/engine/kernels.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/message_lines.hpp"
#include "stacking/engine/scattering_factors.hpp"
#include "math/output_file.hpp"

namespace stacking {

namespace {

std::string trim_right(std::string_view t) {
    const auto e = t.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

// Without a blank, find returns npos and substr keeps the whole text; a leading blank gives an
// empty word.
std::string first_word(std::string_view t) {
    const auto b = t.find(' ');
    return std::string(t.substr(0, b));
}

// (h, k) of row i and A = Q2 per unit row step.
bool plane_row(const Engine_State& s, int i, int& h, int& k, double& A) {
    switch (s.i_plane) {
    case 1: h = i, k = 0, A = s.a0; return true;
    case 2: h = 0, k = i, A = s.b0; return true;
    // With h = k = i the cross term h * k * d0 becomes i * i * d0, so d0 is added here and
    // subtracted for k = -i in the next case.
    case 3: h = i, k = i, A = s.a0 + s.b0 + s.d0; return true;
    case 4: h = i, k = -i, A = s.a0 + s.b0 - s.d0; return true;
    default: return false;
    }
}

} // namespace

// With replace set to true the name is base plus ext, whether or not that file exists. Otherwise
// the first unused number from 1 to 999 goes in between: run.dat with ext .sadp gives run1.sadp,
// then run2.sadp. If all are taken, ok stays false and out is left unchanged.
void Unique_Output_Name(Engine_State& s, std::string_view name, std::string& out, std::string_view ext, bool& ok,
                        std::optional<bool> replace) {
    ok = false;
    const auto dot = name.rfind('.');
    const std::string base = trim_right(dot == std::string_view::npos ? name : name.substr(0, dot));
    if (replace && *replace) {
        out = base + trim_right(ext);
        ok = true;
        return;
    }
    std::error_code ec;
    for (int n = 1; n <= 999; ++n) {
        const std::string candidate = base + std::to_string(n) + trim_right(ext);
        if (!std::filesystem::exists(candidate, ec)) {
            out = candidate;
            ok = true;
            return;
        }
    }
    say(s, " => No free output name for " + base + "n" + trim_right(ext) + " (1 to 999 in use)");
}

// Fills raw_spectrum row by row with integrated intensities, patches the origin, takes logarithms
// if asked and derives sad_scale. It also changes l_upper, hk_lim and sad_size in the state, and
// WRTSAD relies on those values, so it must run after this.
void GETSAD(Engine_State& s, Quadrature FN, bool& ok, std::string_view infile) {
    const double limit = 4.0 / (s.lambda1 * s.lambda1);
    // A negative limit is no limit: the test uses l_upper squared.
    if (!(s.l_upper > 0.0) || s.c0 * s.l_upper * s.l_upper <= 0.0) {
        say(s, format_line("(1x,a,g12.5)", {"ERROR: Illegal value in GETSAD: 1/d**2 = ", s.c0 * s.l_upper * s.l_upper}));
        ok = false;
        return;
    }
    if (s.c0 * s.l_upper * s.l_upper > limit) {
        say(s, " Upper bound exceeds 180 degrees!");
        // At this l, 1/d**2 on the 00l row just reaches 4 / lambda**2, the largest value that can
        // diffract; the small subtraction keeps it below that.
        s.l_upper = 2.0 / (s.lambda1 * std::sqrt(s.c0)) - 1.0e-10;
        say(s, format_line("(1x,a,g12.5)", {"Upper bound reduced to ", s.l_upper}));
    }
    int h = 0, k = 0;
    double A = 0.0;
    if (!plane_row(s, 0, h, k, A)) {
        say(s, format_line("(1x,a,i3)", {"ERROR: Illegal view value in GETSAD", s.i_plane}));
        ok = false;
        return;
    }
    // Row i is kept while i * sqrt(A) stays within l_upper * sqrt(c0). With l_upper = 10 and c0 /
    // A = 0.25 the last row is 5. The -1 for a useless A is caught by the hk_lim test below.
    s.hk_lim = A > 0.0 ? static_cast<int>(s.l_upper * std::sqrt(s.c0 / A)) : -1;
    const double dl = s.l_upper * 0.0078125;
    // The step is 1/128 of the range, and shifting the bounds by half a step centres the cells on
    // multiples of dl. An l_upper of 12.8 gives dl = 0.1 and a new l_upper of 12.75.
    s.l_upper -= dl / 2.0;
    const bool mirror = s.horizontal_mirror;
    s.sad_size = mirror ? 128 : 256;
    const double l_lower = mirror ? -dl / 2.0 : -s.l_upper;
    // Both caps stand for the same storage: 1562 rows of 128 and 781 rows of 256 are each 199936
    // bins.
    if (static_cast<long long>(s.hk_lim + 1) * s.sad_size > max_points) s.hk_lim = mirror ? 1561 : 780;
    // l_upper is now 127.5 steps, so the quotient is 6.375 and every sixth cell is printed.
    const int print_step = std::max(1, nint(s.l_upper / (20.0 * dl)));
    if (s.hk_lim < 0) {
        say(s, format_line("(1x,a,i3)", {"Error in GETSAD: loop counter is too small. cnt = ", 0}));
        ok = false;
        return;
    }
    auto& sp = s.raw_spectrum;
    int cnt = 0, origin = 0;
    const std::string name = first_word(infile);
    // Gives 128 cells with the mirror and 255 without. Subtracting 1e-10 keeps rounding from
    // adding one more cell.
    const int n_cells = static_cast<int>((s.l_upper - 1.0e-10 - l_lower) / dl + 1.0);
    for (int i = 0; i <= s.hk_lim; ++i) {
        plane_row(s, i, h, k, A);
        say(s, format_line("(1x,a,i3,a,i3,10x,a)", {"h = ", h, " k = ", k, "'" + name + "'"}));
        Set_HK_Phases(s, h, k);
        Set_HK_Matrix(s, h, k);
        // The 255 cells of a full row need one leading zero to fill the 256 bins that later
        // indexing by sad_size expects.
        if (!mirror) sp[static_cast<std::size_t>(++cnt)] = 0.0;
        for (int j = 0; j < n_cells; ++j) {
            const double l0 = l_lower + j * dl, l1 = l0 + dl;
            const double Q2 = Q2_At(s, h, k, l1);
            double x = 0.0;
            // Nothing is integrated here; the bin noted in origin is filled from its neighbours
            // after the loop. It is cnt + 1 because cnt is only advanced further down.
            if (i == 0 && std::abs(l1) <= dl + 1.0e-10) {
                origin = cnt + 1;
            } else if (Q2 > limit) {
                x = 0.0;
            } else {
                x = FN(s, h, k, l0, l1, ok);
                if (!ok) {
                    say(s, format_line("(1x,a,i3,a,i3,a,f10.5)", {"ERROR in GETSAD at h = ", h, ", k = ", k, ", l = ", l0}));
                    return;
                }
                if (s.radiation == xray) {
                    const double lm = l0 + dl / 2.0;
                    const double qm = Q2_At(s, h, k, lm);
                    const double th = std::asin(std::min(1.0, s.lambda1 / 2.0 * std::sqrt(qm)));
                    // Polarisation factor for X-rays, taken at the middle of the cell: 1 at 2
                    // theta = 0 and 0.5 at 90 degrees.
                    x *= 0.5 * (1.0 + std::pow(std::cos(2.0 * th), 2));
                }
            }
            if (++cnt > max_points) {
                say(s, format_line("(1x,a,i3,a,i3,a,f10.5)", {"ERROR in GETSAD: spectrum array overflow at h = ", h, ", k = ", k, ", l = ", l0}));
                ok = false;
                return;
            }
            sp[static_cast<std::size_t>(cnt)] = x;
            if (j % print_step == 0) {
                if (s.loglin == 0)
                    say(s, format_line("(1x,a,f10.5,a,g12.5)", {"l = ", l0, " log(intensity) = ", x + 1.0 > 0.0 ? std::log(x + 1.0) : 0.0}));
                else
                    say(s, format_line("(1x,a,f10.5,a,g12.5)", {"l = ", l0, " intensity = ", x}));
            }
        }
    }
    if (cnt < 2) {
        say(s, format_line("(1x,a,i3)", {"Error in GETSAD: loop counter is too small. cnt = ", cnt}));
        ok = false;
        return;
    }
    // This must come before the logarithms and the peak search, so that the filled bin goes
    // through both like any other.
    if (origin >= 1) {
        const std::size_t o = static_cast<std::size_t>(origin);
        if (mirror) sp[o] = 1.0001 * sp[o + 1];
        else sp[o] = 1.0001 * std::max(origin > 1 ? sp[o - 1] : 0.0, sp[o + 1]);
    }
    const int total = (s.hk_lim + 1) * s.sad_size;
    if (s.loglin == 0)
        for (int n = 1; n <= total; ++n) {
            double& v = sp[static_cast<std::size_t>(n)];
            // Adding 1 maps zero intensity to 0 instead of minus infinity.
            v = v + 1.0 > 0.0 ? std::log(v + 1.0) : 0.0;
        }
    double max1 = 0.0, max2 = 0.0;
    for (int i = 0; i <= s.hk_lim; ++i)
        for (int p = 1; p <= s.sad_size - 1; ++p) {
            const int n = i * s.sad_size + p;
            const double v = sp[static_cast<std::size_t>(n)];
            if (n == 1 && origin == 1) {
                max1 = v;
                continue;
            }
            // A peak must exceed its neighbours strictly. The first bin of a row has no left
            // neighbour, since n - 1 belongs to the row before, and the last bin is never tested
            // because n + 1 would be in the next row.
            const bool candidate = v > sp[static_cast<std::size_t>(n + 1)] && (p == 1 || v > sp[static_cast<std::size_t>(n - 1)]);
            if (!candidate) continue;
            if (v > max1) max2 = max1, max1 = v;
            else max2 = std::max(max2, v);
        }
    // On a linear scale the second highest peak sets the scale and the highest may saturate. With
    // peaks of 1000 and 400, brightness 1 and max_pixel 32767, the factor is 81.915, and WRTSAD
    // cuts the resulting 81915 to 32767.
    const double ref = s.loglin == 0 ? max1 : max2;
    if (ref <= 0.0) {
        say(s, format_line("(1x,a,g12.5)", {"ERROR in intensity scaling in GETSAD. 'SCALE FACTOR' = ", ref}));
        ok = false;
        return;
    }
    s.sad_scale = (s.max_pixel - 1) * s.brightness / ref;
}

void WRTSAD(Engine_State& s, std::ostream& out, std::string_view outname, bool& ok) {
    say(s, " Writing SADP data to file '" + first_word(outname) + "'. . .");
    int h = 0, k = 0;
    double A = 0.0;
    plane_row(s, 0, h, k, A);
    // Columns per row step, on the same scale as l. With l_upper = 10 and A / c0 = 4 this is 25.6,
    // so row 1 lands 26 columns either side of column 129.
    const double px = (128.0 / s.l_upper) * std::sqrt(A / s.c0);
    const auto& sp = s.raw_spectrum;
    const double top = s.max_pixel;
    std::vector<unsigned char> line(512);
    auto value = [&](int n) { return std::min(sp[static_cast<std::size_t>(n)] * s.sad_scale, top); };
    auto write_line = [&](int j, bool both_v) {
        std::vector<double> buf(257, 0.0);
        for (int i = 0; i <= s.hk_lim; ++i) {
            const int p = nint(i * px);
            const int u = 129 + p, w = 129 - p;
            // Rows beyond the right edge are skipped. The matching left column is then at least 2,
            // so one test covers both sides.
            if (u > 256) continue;
            const double v = value(i * s.sad_size + j + 1);
            buf[static_cast<std::size_t>(u)] = v;
            // With the mirror both sides share one value. Otherwise the left side reads the row
            // from its other end: line j = 255 takes bin 256 on the right and bin 1 on the left.
            buf[static_cast<std::size_t>(w)] = both_v ? v : value(i * s.sad_size + s.sad_size - j);
        }
        for (int c = 1; c <= 256; ++c) {
            const int v = std::clamp(nint(buf[static_cast<std::size_t>(c)]), 0, 65535);
            // High byte first: 300 is written as 1 and 44.
            line[static_cast<std::size_t>(2 * (c - 1))] = static_cast<unsigned char>(v >> 8);
            line[static_cast<std::size_t>(2 * (c - 1) + 1)] = static_cast<unsigned char>(v & 0xff);
        }
        out.write(reinterpret_cast<const char*>(line.data()), 512);
    };
    const bool mirror = s.horizontal_mirror;
    for (int j = s.sad_size - 1; j >= 0; --j) write_line(j, mirror);
    if (mirror) {
        // Starts at 1 because the centre line j = 0 was already written by the loop above.
        for (int j = 1; j <= s.sad_size - 1; ++j) write_line(j, true);
        const std::vector<char> zeros(1024, 0);
        out.write(zeros.data(), 1024);
    }
    out.flush();
    if (!out) {
        say(s, " ERROR: problems writing to binary SADP file.");
        ok = false;
        return;
    }
    say(s, format_line("(i4,a,i4,a,i2,a)", {256, " x ", 256, " pixels: ", s.bit_depth, " bits deep."}));
    say(s, " (Caution: Because of a compiler-dependent issue");
    say(s, "  the true image width in pixels is found by");
    say(s, "  dividing the file size in bytes by 512.");
    say(s, "  The byte-order is big-endian.)");
}

void Make_SADP_File(Engine_State& s, std::string_view infile, std::string& outname, bool& ok) {
    if (s.replace_files) Unique_Output_Name(s, infile, outname, ".sadp", ok, true);
    else outname = trim_right(s.out_base) + ".sadp";
    // Without replace_files nothing has set ok yet, so a false value from the caller ends the
    // routine here.
    if (!ok) return;
    // A missing folder is named before the calculation; the file goes whole at the end.
    if (!Tessera::output_folder_exists(outname)) {
        say(s, " => " + Tessera::output_error_message(outname, ""));
        ok = false;
        return;
    }
    say(s, "");
    say(s, " File will be saved in unsigned 16-bit format.");
    // Must be set before GETSAD, which derives sad_scale from it; WRTSAD uses it again as the cap.
    s.max_pixel = 32767;
    GETSAD(s, AGLQ16, ok, infile);
    if (!ok) return;
    // The image is built in memory, so an error in WRTSAD leaves the disk untouched.
    std::ostringstream out;
    WRTSAD(s, out, outname, ok);
    if (!ok) return;
    // through the checked writer: a failed write leaves an older file whole
    if (std::string why; !Tessera::write_whole_file(outname, out.str(), why, false)) {
        say(s, " ERROR: problems closing binary SADP file.");
        say(s, " => " + Tessera::output_error_message(outname, why));
        ok = false;
    }
}

} // namespace stacking
