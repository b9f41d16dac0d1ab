// The reciprocal-space grid of the current numor: ranges from the header and the corners of the frame
// stack, steps from neighbouring pixels and frames, about one cell per measured pixel, then binning,
// averaging and the filling of empty interior cells.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "maps/detector_geometry.hpp"
#include "math/fortran_format.hpp"
#include "numors/orientation.hpp"
#include "plot/detector/detector_state.hpp"

namespace quintaro::detector {

namespace {

// Halves round away from zero: 2.5 gives 3 and -0.5 gives -1.
long long nint(double v) { return std::llround(v); }

// Leaves Grid_Min, Grid_Max and Grid_Step as they are; zero divisions and empty vectors are what
// mark the absence of a grid.
void clear_grid(Detector_State& s) {
    s.Grid_Divisions = {0, 0, 0};
    s.Grid_Axis_H.clear();
    s.Grid_Axis_K.clear();
    s.Grid_Axis_L.clear();
    s.Recip_Grid.clear();
}

// Divisions of an axis of range r and step st; an axis without a usable step or range gets one cell
// whose step covers the whole range.
int divisions(double r, float& st) {
    // The comparisons are negated so that a NaN step or range also ends up here.
    if (!(st > 0.0f) || !(r > 0.0) || !std::isfinite(r / st)) {
        // With four times the range as step, an offset inside the range is at most 0.25 steps and
        // rounds to 0, so it falls in the one cell. A range of 0.8 gets a step of 3.2.
        st = r > 0.0 ? static_cast<float>(4.0 * r) : 1.0f;
        return 1;
    }
    const long long n = nint(r / st);
    // A range of 1 with a step of 0.03 gives 33 cells. The lower limit keeps one cell when the
    // range is under half a step, the upper one keeps the result within int.
    return static_cast<int>(std::clamp<long long>(n, 1, 1LL << 30));
}

void list_line(std::ostream& o, const char* label, const std::array<float, 3>& v) {
    o << label;
    for (float x : v) o << Tessera::list_directed(x);
    o << '\n';
}

} // namespace

// The loops run from 2 to N-1 in 1-based indices, so all six neighbours exist and cells on the
// faces stay as they are. A grid with fewer than three cells along some axis has no interior and
// is left alone.
void Fill_Empty_Cells(Detector_State& s) {
    const auto& N = s.Grid_Divisions;
    if (!(N[0] > 2 && N[1] > 2 && N[2] > 2) || s.Recip_Grid.size() != std::size_t(N[0]) * N[1] * N[2]) return;
    // filled cells do not feed their neighbours in the same pass
    const std::vector<float> T = s.Recip_Grid;
    for (int k = 2; k < N[2]; ++k)
        for (int j = 2; j < N[1]; ++j)
            for (int i = 2; i < N[0]; ++i) {
                // Cells hit only by pixels of zero counts are below the limit too, so they are
                // filled just like cells that no pixel reached.
                if (!(T[s.grid_at(i, j, k)] < 0.001f)) continue;
                s.Recip_Grid[s.grid_at(i, j, k)] =
                    (T[s.grid_at(i - 1, j, k)] + T[s.grid_at(i + 1, j, k)] + T[s.grid_at(i, j - 1, k)] +
                     T[s.grid_at(i, j + 1, k)] + T[s.grid_at(i, j, k - 1)] + T[s.grid_at(i, j, k + 1)]) /
                    6.0f;
            }
}

// Expects Apply_Numor_Geometry to have set the detector geometry and the UB matrices for this
// numor. The old grid is cleared before any check, so a return of false leaves no grid behind.
bool Build_Recip_Grid(Detector_State& s, std::ostream& listing) {
    clear_grid(s);
    const auto* n = s.current();
    if (!n) return false;
    const auto& g = TSML_Diffractometer::Detector_Geometry;
    const int NX = g.Pixels_H, NY = g.Pixels_V;
    const int F = std::min(n->N_Frames, n->Counts.cols);
    // The product is taken in long long, and the row count must cover a full frame because the
    // binning loop below reads each pixel of it.
    if (NX < 1 || NY < 1 || F < 1 || n->Counts.rows < static_cast<long long>(NX) * NY) return false;
    const auto& M = TSML_Numors::Current_UB_Inv;
    bool ok = true;
    // Rows, columns and frames count from 1 here, while Pixel_To_Zvec gets row and column from 0.
    // The inverse UB then turns the z vector into h, k, l. The call stands left of && so that z is
    // still computed after an earlier failure.
    auto hkl_of = [&](int row, int col, int frame) {
        TSML_Diffractometer::Vec3 z{};
        ok = TSML_Diffractometer::Pixel_To_Zvec(row - 1, col - 1, frame, *n, z) && ok;
        std::array<float, 3> h{};
        for (int i = 0; i < 3; ++i) h[static_cast<std::size_t>(i)] = M[i][0] * z[0] + M[i][1] * z[1] + M[i][2] * z[2];
        return h;
    };

    // ranges: the header's, widened to the corners of the frame stack
    s.Grid_Min = n->Hkl_Min;
    s.Grid_Max = n->Hkl_Max;
    // Row, column and frame of each corner. With one frame the second four repeat the first.
    const int corners[8][3] = {{1, 1, 1}, {1, NX, 1}, {NY, 1, 1}, {NY, NX, 1},
                               {1, 1, F}, {1, NX, F}, {NY, 1, F}, {NY, NX, F}};
    for (const auto& c : corners) {
        const auto h = hkl_of(c[0], c[1], c[2]);
        for (int k = 0; k < 3; ++k) {
            s.Grid_Min[static_cast<std::size_t>(k)] = std::min(s.Grid_Min[static_cast<std::size_t>(k)], h[static_cast<std::size_t>(k)]);
            s.Grid_Max[static_cast<std::size_t>(k)] = std::max(s.Grid_Max[static_cast<std::size_t>(k)], h[static_cast<std::size_t>(k)]);
        }
    }

    // steps: the largest hkl change to the next row, column and frame from the centre
    const int r0 = std::max(1, NY / 2), c0 = std::max(1, NX / 2), f0 = std::max(1, F / 2);
    const auto h0 = hkl_of(r0, c0, f0);
    // The min calls keep the neighbour on the detector and in the stack. With a single frame the
    // frame neighbour is the centre itself and adds a change of 0.
    const std::array<std::array<float, 3>, 3> nb{hkl_of(std::min(NY, r0 + 1), c0, f0), hkl_of(r0, std::min(NX, c0 + 1), f0),
                                                 hkl_of(r0, c0, std::min(F, f0 + 1))};
    // Covers the corners, the centre and its neighbours together, before any cell is allocated.
    if (!ok) return false;
    for (int k = 0; k < 3; ++k) {
        float d = 0.0f;
        for (const auto& h : nb) d = std::max(d, std::fabs(h[static_cast<std::size_t>(k)] - h0[static_cast<std::size_t>(k)]));
        s.Grid_Step[static_cast<std::size_t>(k)] = d;
    }

    std::array<double, 3> r{};
    std::array<int, 3> N{};
    std::array<bool, 3> single{};
    // Copied now because divisions may overwrite a step of 0, and the listing shows the steps as
    // measured.
    std::array<float, 3> listed_step = s.Grid_Step;
    for (int k = 0; k < 3; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        r[kk] = double(s.Grid_Max[kk]) - s.Grid_Min[kk];
        // Has to be decided before the call to divisions, which gives such an axis a positive step
        // and so hides the condition.
        single[kk] = !(s.Grid_Step[kk] > 0.0f) || !(r[kk] > 0.0);
        N[kk] = divisions(r[kk], s.Grid_Step[kk]);
    }

    list_line(listing, "       h-min(r.l.u.) : ", s.Grid_Min);
    list_line(listing, "       h-max(r.l.u.) : ", s.Grid_Max);
    list_line(listing, "     h-range(r.l.u.) : ",
              {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])});
    listing << "   Initial divisions : " << Tessera::list_directed(N[0]) << Tessera::list_directed(N[1])
            << Tessera::list_directed(N[2]) << '\n';
    list_line(listing, "     h-steps(r.l.u.) : ", listed_step);
    // r.l.u. to reciprocal angstroms: the lengths of the columns of UB (a*, b*, c*)
    std::array<float, 3> inv_a{};
    const auto& U = TSML_Numors::Current_UB;
    for (int k = 0; k < 3; ++k)
        inv_a[static_cast<std::size_t>(k)] =
            listed_step[static_cast<std::size_t>(k)] * std::sqrt(U[0][k] * U[0][k] + U[1][k] * U[1][k] + U[2][k] * U[2][k]);
    list_line(listing, "   h-steps(1/angstr) : ", inv_a);

    // about one cell per measured pixel, and never more than Max_Grid_Cells
    const double pixels = double(F) * NX * NY;
    auto cells = [&] { return double(N[0]) * N[1] * N[2]; };
    const double q = cells() / pixels;
    // Eight times as many cells as pixels gives a factor of 2: each step doubles and each axis
    // keeps about half its divisions. Fewer cells than pixels gives a factor below 1 and finer
    // steps. Axes marked single keep their one wide cell.
    const double f = std::cbrt(q);
    for (int k = 0; k < 3; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (single[kk]) continue;
        s.Grid_Step[kk] = static_cast<float>(s.Grid_Step[kk] * f);
        N[kk] = divisions(r[kk], s.Grid_Step[kk]);
    }
    bool enlarged = false;
    // 1.26 is close to the cube root of 2, so a pass about halves the cells while three axes still
    // have several. The pass limit bounds the loop.
    for (int it = 0; it < 400 && cells() > double(Max_Grid_Cells); ++it) {
        enlarged = true;
        for (int k = 0; k < 3; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            if (N[kk] <= 1) continue;
            s.Grid_Step[kk] *= 1.26f;
            N[kk] = divisions(r[kk], s.Grid_Step[kk]);
        }
    }
    if (enlarged)
        listing << "   Steps enlarged so that the grid holds at most " << Max_Grid_Cells << " cells:"
                << Tessera::list_directed(s.Grid_Step[0]) << Tessera::list_directed(s.Grid_Step[1])
                << Tessera::list_directed(s.Grid_Step[2]) << '\n';

    s.Grid_Divisions = N;
    // The values are cell centres, since the binning rounds to the nearest one. Cell c, counted
    // from 1, has its coordinate at index c - 1.
    auto axis = [&](std::vector<float>& a, int k) {
        a.resize(static_cast<std::size_t>(N[static_cast<std::size_t>(k)]));
        for (int i = 0; i < N[static_cast<std::size_t>(k)]; ++i)
            a[static_cast<std::size_t>(i)] = s.Grid_Min[static_cast<std::size_t>(k)] + i * s.Grid_Step[static_cast<std::size_t>(k)];
    };
    axis(s.Grid_Axis_H, 0);
    axis(s.Grid_Axis_K, 1);
    axis(s.Grid_Axis_L, 2);
    const std::size_t total = static_cast<std::size_t>(N[0]) * N[1] * N[2];
    s.Recip_Grid.assign(total, 0.0f);
    std::vector<float> hits(total, 0.0f);

    for (int fr = 1; fr <= F; ++fr)
        for (int j = 1; j <= NX; ++j)
            for (int i = 1; i <= NY; ++i) {
                const float w = std::trunc(n->Counts(static_cast<int>(Pixel_Index(i, j, NX)), fr));
                const auto h = hkl_of(i, j, fr);
                std::array<int, 3> c{};
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    const auto kk = static_cast<std::size_t>(k);
                    // Offset from the lower limit in steps: with minimum 0 and step 0.25, h = 0.6
                    // gives t = 2.4 and cell 3, centred at 0.5.
                    const double t = (double(h[kk]) - s.Grid_Min[kk]) / s.Grid_Step[kk];
                    // Tested before the conversion to int, which a NaN or a huge value would make
                    // undefined.
                    if (!std::isfinite(t) || t < -1.0 || t > double(N[kk]) + 1.0) {
                        inside = false;
                        break;
                    }
                    c[kk] = 1 + static_cast<int>(nint(t));
                    // The test above is wider than the grid, so rounding can still give a cell
                    // outside it: t = -0.6 rounds to -1 and gives cell 0, which is dropped.
                    inside = inside && c[kk] >= 1 && c[kk] <= N[kk];
                }
                if (!inside) continue;
                const std::size_t at = s.grid_at(c[0], c[1], c[2]);
                hits[at] += 1.0f;
                s.Recip_Grid[at] += w;
            }
    // Turns sums into means, so a cell crossed by many pixels is not brighter for that reason.
    // Cells without hits keep 0, and this must be done before they are filled from their
    // neighbours.
    for (std::size_t k = 0; k < total; ++k)
        if (hits[k] != 0.0f) s.Recip_Grid[k] /= hits[k];
    // Gives the hit counts' memory back before Fill_Empty_Cells makes its own copy of the grid.
    hits.clear();
    hits.shrink_to_fit();

    Fill_Empty_Cells(s);
    return true;
}

} // namespace quintaro::detector
