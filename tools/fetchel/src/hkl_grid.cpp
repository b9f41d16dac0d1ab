// The (h, k, l) intensity grid of single-crystal numors.
#include "fetchel/hkl_grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "maps/detector_geometry.hpp"
#include "maps/ub_matrix_cell.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/output_file.hpp"
#include "numors/orientation.hpp"

namespace Fetchel {

namespace {

using TSML_Numors::Numor_SXTAL_Type;
using Vec3 = std::array<float, 3>;

// Multiplies the inverse orientation matrix by z, one row per index. The matrix is shared state of
// the numor module, so it must be current before any pixel is mapped.
Vec3 times_ub_inv(const TSML_Diffractometer::Vec3& z) {
    const auto& m = TSML_Numors::Current_UB_Inv;
    Vec3 h{};
    for (int i = 0; i < 3; ++i) h[std::size_t(i)] = m[std::size_t(i)][0] * z[0] + m[std::size_t(i)][1] * z[1] + m[std::size_t(i)][2] * z[2];
    return h;
}

// h of 1-based pixel (v, u) in frame f.
bool pixel_hkl(const Numor_SXTAL_Type& n, int v, int u, int f, Vec3& h) {
    TSML_Diffractometer::Vec3 z{};
    // Pixel_To_Zvec is given pixels counted from 0 but the frame as counted here, from 1. When it
    // fails h is left untouched, so callers must test the result before using h.
    if (!TSML_Diffractometer::Pixel_To_Zvec(v - 1, u - 1, f, n, z)) return false;
    h = times_ub_inv(z);
    return true;
}

std::string f83(const Vec3& v) {
    return Tessera::fmt_F(v[0], 8, 3) + Tessera::fmt_F(v[1], 8, 3) + Tessera::fmt_F(v[2], 8, 3);
}

// One line of three numbers; false at the end of input. A line that does not give three numbers is
// answered with a warning and the question is asked again: it never stands for the values of before.
template <class T> bool ask_three(std::istream& in, std::ostream& screen, const char* prompt, std::array<T, 3>& v) {
    for (;;) {
        // The flush makes the prompt visible before the program waits for the answer.
        screen << prompt << std::flush;
        std::string line;
        if (!std::getline(in, line)) return false;
        // The answer is read into a copy, so a line that fails at its third item leaves v
        // unchanged.
        std::array<T, 3> r = v;
        if (Tessera::read_list(line, {&r[0], &r[1], &r[2]}).ok()) {
            v = r;
            return true;
        }
        screen << " => Warning! Three " << (std::is_integral_v<T> ? "integers" : "numbers")
               << " are needed, not: " << Tessera::trim(line) << '\n';
    }
}

} // namespace

// With hmin 0, step 0.25 and 4 divisions, h = 0.3 gives x = 1.2 and cell 2, h = 0.25 falls in cell
// 2 as well, and h = -0.1 gives 0 and is outside. g.step must be set beforehand. On false, index
// may already hold the components tested before the one that failed.
bool HKL_Grid_Cell(const HKL_Grid& g, const std::array<float, 3>& h, std::array<int, 3>& index) {
    // Cell i spans hmin + (i - 1) step to hmin + i step: the D cells cover hmin to hmax, hmax in the last.
    for (std::size_t j = 0; j < 3; ++j) {
        const double x = double(h[j] - g.hmin[j]) / double(g.step[j]);
        // The upper limit itself needs the special case: with 4 divisions x = 4 would otherwise
        // give cell 5 and be rejected.
        const double i = x == double(g.divisions[j]) ? x : std::floor(x) + 1.0;
        // Written as a negation so that a NaN, which fails every comparison, is refused before the
        // conversion to int.
        if (!(i >= 1.0 && i <= double(g.divisions[j]))) return false;
        index[j] = int(i);
    }
    return true;
}

std::string HKL_Grid_File_Name(int first_numor, int last_numor) {
    return "Z_hkl_" + Tessera::fmt_I(first_numor, 6, 6) + "_" + Tessera::fmt_I(last_numor, 6, 6) + ".bin";
}

// Sums and pixel counts are gathered over all numors first and divided once at the end, so a
// cell's mean weighs each pixel equally, whichever numor or frame it came from. Divisions, limits
// and steps of g must be set, as well as the shared detector geometry.
void Accumulate_HKL_Grid(const std::vector<Numor_SXTAL_Type>& numors, int k, HKL_Grid& g) {
    const std::size_t dh = std::size_t(g.divisions[0]), dk = std::size_t(g.divisions[1]),
                      dl = std::size_t(g.divisions[2]);
    const std::size_t cells = dh * dk * dl;
    // The size limit counts one array, but up to three of this size exist together: the pixel
    // counts, the values, and the copy that Fill_Empty_HKL_Cells takes.
    std::vector<float> sum(cells, 0.0f), count(cells, 0.0f);
    const auto at = [&](int i1, int i2, int i3) {
        // Turns 1-based cell indices into an offset with h fastest. For 4 x 3 x 2 divisions, cell
        // (2,3,1) is at 1 + 4 * 2 = 9 and the last cell at 23.
        return std::size_t(i1 - 1) + dh * (std::size_t(i2 - 1) + dk * std::size_t(i3 - 1));
    };
    const int nv = TSML_Diffractometer::Detector_Geometry.Pixels_V, nh = TSML_Diffractometer::Detector_Geometry.Pixels_H;
    for (int m = 0; m < k && m < int(numors.size()); ++m) {
        const auto& n = numors[std::size_t(m)];
        // The smaller number wins, so a header that announces more frames than Counts has columns
        // causes no read past them.
        const int frames = std::min(n.N_Frames, n.Counts.cols);
        if (n.Counts.rows < nv * nh) continue;  // a numor of another detector holds no such pixels
        for (int f = 1; f <= frames; ++f)
            for (int u = 1; u <= nh; ++u)
                for (int v = 1; v <= nv; ++v) {
                    Vec3 h;
                    std::array<int, 3> i;
                    if (!pixel_hkl(n, v, u, f, h) || !HKL_Grid_Cell(g, h, i)) continue;
                    const std::size_t c = at(i[0], i[1], i[2]);
                    count[c] += 1.0f;
                    // Counts is addressed from 1 with the vertical pixel fastest: with nv = 64, v
                    // = 3 and u = 2 give row 67. A count of 7.9 adds 7.
                    sum[c] += std::trunc(n.Counts(v + nv * (u - 1), f));
                }
    }
    // Cells that no pixel reached keep 0, which avoids 0 / 0 and is the value the fill below looks
    // for.
    for (std::size_t c = 0; c < cells; ++c)
        if (count[c] != 0.0f) sum[c] /= count[c];
    g.values = std::move(sum);
    Fill_Empty_HKL_Cells(g);
}

void Fill_Empty_HKL_Cells(HKL_Grid& g) {
    const int dh = g.divisions[0], dk = g.divisions[1], dl = g.divisions[2];
    // A value array that does not match the divisions is left alone, since the offsets below would
    // reach outside it.
    if (g.values.size() != std::size_t(dh) * std::size_t(dk) * std::size_t(dl)) return;
    const auto at = [&](int i1, int i2, int i3) {
        return std::size_t(i1 - 1) + std::size_t(dh) * (std::size_t(i2 - 1) + std::size_t(dk) * std::size_t(i3 - 1));
    };
    // Neighbours are read from this copy; reading g.values would let a cell just filled spread
    // into the next one. Index 2 to size - 1 gives every cell both neighbours, and a direction
    // with fewer than three divisions has no interior to fill.
    const std::vector<float> t = g.values;
    for (int i3 = 2; i3 <= dl - 1; ++i3)
        for (int i2 = 2; i2 <= dk - 1; ++i2)
            for (int i1 = 2; i1 <= dh - 1; ++i1) {
                const std::size_t c = at(i1, i2, i3);
                // The test sees the mean only, so a cell that pixels did reach with a mean of 0 is
                // replaced too. Neighbours of 6, 0, 0, 0, 0 and 0 give it 1.
                if (!(t[c] < 0.001f)) continue;
                g.values[c] = (t[at(i1 - 1, i2, i3)] + t[at(i1 + 1, i2, i3)] + t[at(i1, i2 - 1, i3)] +
                               t[at(i1, i2 + 1, i3)] + t[at(i1, i2, i3 - 1)] + t[at(i1, i2, i3 + 1)]) /
                              6.0f;
            }
}

bool HKL_Grid_Too_Large(const std::array<int, 3>& d) {
    // Four bytes per float, multiplied as doubles because the int product could overflow. 500 x
    // 500 x 500 gives exactly 5.0E8 and is still allowed.
    return 4.0 * double(d[0]) * double(d[1]) * double(d[2]) > 5.0e8;
}

void HKL_Reachable_Range(const std::vector<Numor_SXTAL_Type>& numors, int k, Vec3& lo, Vec3& hi) {
    k = std::min(k, int(numors.size()));
    // Without a numor lo and hi keep what the caller put in them.
    if (k < 1) return;
    lo = numors[0].Hkl_Min;
    hi = numors[0].Hkl_Max;
    const int nv = TSML_Diffractometer::Detector_Geometry.Pixels_V, nh = TSML_Diffractometer::Detector_Geometry.Pixels_H;
    for (int m = 0; m < k; ++m) {
        const auto& n = numors[std::size_t(m)];
        // Eight pixels per numor: the four detector corners in the first and the last frame.
        // Corners that cannot be mapped are left out.
        for (int v : {1, nv})
            for (int u : {1, nh})
                for (int f : {1, n.N_Frames}) {
                    Vec3 h;
                    if (!pixel_hkl(n, v, u, f, h)) continue;
                    for (std::size_t j = 0; j < 3; ++j) {
                        lo[j] = std::min(lo[j], h[j]);
                        hi[j] = std::max(hi[j], h[j]);
                    }
                }
    }
}

bool Write_HKL_Grid_File(const std::string& file_name, const HKL_Grid& g, const std::array<float, 6>& rec_cell,
                         std::string& why) {
    std::string title = "Z_HKL Binary File";
    // The title fills exactly 80 bytes; with 20 bytes of head and 12 of divisions the values start
    // at byte 112. Readers depend on these offsets, and the numbers are in the byte order of the
    // machine.
    title.resize(80, ' ');
    const float head[5] = {100.0f * rec_cell[0], 100.0f * rec_cell[1], 100.0f * rec_cell[2], rec_cell[3], rec_cell[4]};
    const std::int32_t d[3] = {g.divisions[0], g.divisions[1], g.divisions[2]};
    std::string bytes;
    bytes.reserve(80 + sizeof head + sizeof d + g.values.size() * sizeof(float));
    bytes += title;
    bytes.append(reinterpret_cast<const char*>(head), sizeof head);
    bytes.append(reinterpret_cast<const char*>(d), sizeof d);
    bytes.append(reinterpret_cast<const char*>(g.values.data()), g.values.size() * sizeof(float));
    // through the temporary and rename: a full disk or a stop leaves the earlier grid file whole
    return Tessera::write_whole_file(file_name, bytes, why);
}

int Build_HKL_Grid(const std::vector<Numor_SXTAL_Type>& numors, int k, std::istream& in, std::ostream& screen) {
    using Tessera::fmt_F;
    // Keeps k within the list, so that numors[k - 1] is valid when the file is named below.
    k = std::min(k, int(numors.size()));
    if (k < 1) {
        screen << " => No single-crystal numor was read: grid not built\n";
        return 1;
    }
    TSML_Diffractometer::Cell_Parameters cell{}, rec{};
    // Besides reporting, this fills both cells from the orientation matrix; rec is needed later
    // for the steps in 1/angstrom and for the file header.
    TSML_Diffractometer::Report_UB_Matrix(TSML_Numors::Current_UB, &cell, &rec);
    screen << " => Cell parameters: " << fmt_F(cell[0], 10, 4) << fmt_F(cell[1], 10, 4) << fmt_F(cell[2], 10, 4)
           << fmt_F(cell[3], 8, 2) << fmt_F(cell[4], 8, 2) << fmt_F(cell[5], 8, 2) << '\n';

    Vec3 lo{}, hi{};
    HKL_Reachable_Range(numors, k, lo, hi);

    const auto no_answer = [&] {
        screen << " => No answer (end of input): grid not built\n";
        return 1;
    };
    HKL_Grid g;
    for (;;) {
        screen << "\n => HKL range, hmin=(" << f83(lo) << ")   hmax=(" << f83(hi) << ")\n";
        if (!ask_three(in, screen, " => Enter (h,k,l)min: ", g.hmin)) return no_answer();
        if (!ask_three(in, screen, " => Enter (h,k,l)max: ", g.hmax)) return no_answer();
        bool outside = false, unordered = false;
        for (std::size_t j = 0; j < 3; ++j) {
            outside = outside || g.hmin[j] < lo[j] || g.hmin[j] > hi[j] || g.hmax[j] < lo[j] || g.hmax[j] > hi[j];
            // Equal limits are refused too, which keeps every step above 0 for the division in
            // HKL_Grid_Cell. A NaN passes the range test but is caught by this negated comparison.
            unordered = unordered || !(g.hmin[j] < g.hmax[j]);
        }
        if (outside) {
            screen << " => Warning! given hmin,hmax out of range!\n";
            continue;
        }
        if (unordered) {
            screen << " => Warning! All hmin components have to be lower than hmax components!\n";
            continue;
        }
        break;
    }
    for (;;) {
        if (!ask_three(in, screen, " => Enter the number of divisions for h,k and l: ", g.divisions)) return no_answer();
        // Comes before the size test, where two negative divisions would give a positive product,
        // and keeps the step from being divided by 0.
        if (std::min({g.divisions[0], g.divisions[1], g.divisions[2]}) < 1) {
            screen << " => Warning! The number of divisions must be at least 1 for h, k and l\n";
            continue;
        }
        if (HKL_Grid_Too_Large(g.divisions)) {
            screen << " => Warning! More than 0.5 GigaBytes!, reduce the number of divisions ...\n";
            continue;
        }
        break;
    }
    // Has to be done before the accumulation, which finds its cells through the step: limits 0 and
    // 1 with 4 divisions give 0.25.
    for (std::size_t j = 0; j < 3; ++j) g.step[j] = (g.hmax[j] - g.hmin[j]) / float(g.divisions[j]);
    using Tessera::list_directed;
    // list-directed records: a leading blank, then the items
    screen << "     Number of divisions : " << list_directed(g.divisions[0]) << list_directed(g.divisions[1])
           << list_directed(g.divisions[2]) << '\n'
           << "         h-steps(r.l.u.) : " << list_directed(g.step[0]) << list_directed(g.step[1])
           << list_directed(g.step[2]) << '\n'
           << "       h-steps(1/angstr) : " << list_directed(g.step[0] * rec[0]) << list_directed(g.step[1] * rec[1])
           << list_directed(g.step[2] * rec[2]) << '\n';

    Accumulate_HKL_Grid(numors, k, g);
    // The name takes the first and last numor of the list as read, so another run over the same
    // two replaces the earlier grid.
    const std::string name = HKL_Grid_File_Name(numors[0].Numor, numors[std::size_t(k - 1)].Numor);
    if (std::string why; !Write_HKL_Grid_File(name, g, rec, why)) {
        screen << " => " << Tessera::output_error_message(name, why) << '\n';
        return 1;
    }
    return 0;
}

} // namespace Fetchel
