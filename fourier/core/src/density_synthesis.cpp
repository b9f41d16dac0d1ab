// The map of the cell by one FFT over the symmetry-expanded coefficients, each placed at h and its
// conjugate at -h, so that the map is the whole Fourier sum; and the maximum-entropy map read back.
#include "fourier/density_synthesis.hpp"

#include <climits>
#include <cmath>
#include <complex>
#include <new>

#include "fourier/reflection_data.hpp"
#include "fourier_text.hpp"
#include "maps/map_statistics.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/regular_file.hpp"
#include "math/trigonometry.hpp"
#include "reflections/fft_3d.hpp"
#include "symmetry/orbits.hpp"

namespace Fourier {

using namespace detail;

std::string_view Synthesis_Name(int type) {
    static constexpr std::string_view names[7] = {"Fourier Fo     ", "Fourier Fc     ", "Differ. (Fo-Fc)",
                                                  "Patterson (Fo) ", "Patterson (Fc) ", "Fourier (A,B)  ",
                                                  "Fourier (A,B)  "};
    // A type outside 1 to 7 gets the first name, which keeps the index inside the table.
    return names[(type >= 1 && type <= 7) ? type - 1 : 0];
}

// Turns each reflection into the real and imaginary part Cr and Ci that the synthesis places.
// Phase is in degrees and enters in types 1 to 3; type 6 takes A and B as they were read.
void Set_Fourier_Coefficients(Fourier_State& st) {
    for (auto& r : st.Refl) {
        const float c = TSML_Maths::Cos_Deg(r.Phase), s = TSML_Maths::Sin_Deg(r.Phase);
        switch (st.Synthesis_Type) {
        case 1: r.Cr = r.W * r.Fo * c, r.Ci = r.W * r.Fo * s; break;
        case 2: r.Cr = r.W * r.Fc * c, r.Ci = r.W * r.Fc * s; break;
        // The difference keeps its sign, which turns the coefficient round: Fo 10 and Fc 12 at
        // phase 0 give Cr = -2. The weight W is not applied here, unlike in types 1 and 2.
        case 3: r.Cr = (r.Fo - r.Fc) * c, r.Ci = (r.Fo - r.Fc) * s; break;
        // Patterson coefficients are squared amplitudes with no phase, hence the zero imaginary
        // part.
        case 4: r.Cr = r.Fo * r.Fo, r.Ci = 0.0f; break;
        case 5: r.Cr = r.Fc * r.Fc, r.Ci = 0.0f; break;
        default: r.Cr = r.A, r.Ci = r.B; break;
        }
    }
}

namespace {

// The view takes its extents from Grid, so Grid must already describe RHO when this is called;
// Read_Mem_Density stores its final grid first for that reason.
void set_statistics(Fourier_State& st) {
    TSML_Density_Maps::Density_Map_Stats(
        TSML_Density_Maps::Map_View<const float>(st.RHO.data(), st.Grid[0], st.Grid[1], st.Grid[2]), st.Rho_Max,
        st.Rho_Min, st.Rho_Mean, st.Rho_Sigma);
}

// Number of points of a grid, 0 when an axis is not positive; LLONG_MAX when beyond 2^62.
long long grid_points(const std::array<int, 3>& g) {
    if (g[0] <= 0 || g[1] <= 0 || g[2] <= 0) return 0;
    const long long ab = (long long)g[0] * g[1]; // below 2^62
    // Dividing the bound first shows whether the product would pass it, without computing a
    // product that could overflow. LLONG_MAX then fails the callers' comparison with the default
    // Map_Point_Limit.
    return ab > (1LL << 62) / g[2] ? LLONG_MAX : ab * g[2];
}

// An extent the FFT takes: 2^m with 3 <= m <= 20.
bool fft_extent(int n) { return n >= 8 && n <= (1 << 20) && (n & (n - 1)) == 0; }

} // namespace

void Fourier_Synthesis(Fourier_State& st) {
    st.Run_Failed = false;
    const auto& g = st.Grid;
    for (int a = 0; a < 3; ++a) {
        st.Map_Box[a] = {0.0f, 1.0f};
        st.Grid_Step[a] = g[a] > 0 ? 1.0f / float(g[a]) : 0.0f;
    }
    st.Refl_Used = st.Coef_Placed = 0;
    Set_Fourier_Coefficients(st);
    // The old map is given up before the coefficients are allocated, so that the two need not be
    // held together, and a failure further on does not leave an earlier map to be taken for this
    // one.
    st.RHO.clear();
    st.RHO.shrink_to_fit();
    const long long npts = grid_points(g);
    // This test comes before the allocation, so a grid with a zero axis or too many points never
    // reaches it.
    if (npts <= 0 || npts > st.Map_Point_Limit) return Fourier_Error(st, "Allocating memory for RHO array");
    if (!fft_extent(g[0]) || !fft_extent(g[1]) || !fft_extent(g[2]))
        return Fourier_Error(st, "FFT failed: grid dimensions must be powers of two from 8 to 1048576");
    std::vector<std::complex<float>> coef;
    try {
        coef.assign(std::size_t(npts), {0.0f, 0.0f});
    } catch (const std::bad_alloc&) {
        return Fourier_Error(st, "Allocating memory for Re[RHO]");
    }
    const double V = st.Cell.Volume;
    const auto& ops = st.SpaceGroup.Ops;
    const int nops = std::min<int>(st.SpaceGroup.Multiplicity, int(ops.size()));
    // The coefficient array has the layout of RHO, x fastest. Negative indices wrap to the far
    // end: -1 on 64 points is 63. Indices that differ by the extent share a cell, as 40 and -24 do
    // on 64 points, so the grid has to be wide enough for the index range.
    auto at = [&](long long h, long long k, long long l) -> std::complex<float>& {
        return coef[std::size_t(Wrap_Index(h, g[0])) +
                    std::size_t(g[0]) * (std::size_t(Wrap_Index(k, g[1])) + std::size_t(g[1]) * Wrap_Index(l, g[2]))];
    };
    const bool patterson = st.Synthesis_Type == 4 || st.Synthesis_Type == 5;
    for (const auto& r : st.Refl) {
        // The resolution limits are inclusive, and a reflection with Sigma * Sigma_Cut equal to Fo
        // is still used.
        if (r.S < st.S_Min || r.S > st.S_Max || r.Sigma * st.Sigma_Cut > r.Fo) continue;
        ++st.Refl_Used;
        const std::complex<float> c(float(r.Cr / V), float(r.Ci / V));
        for (int o = 0; o < nops; ++o) {
            const auto& R = ops[std::size_t(o)].Rotation;
            const auto& t = ops[std::size_t(o)].Translation;
            // The index is a row vector multiplied from the left, h' = hR, so the sums run down
            // the columns of R. The products are made in 64 bits to stay clear of int overflow
            // with large indices.
            const long long h = (long long)R[0][0] * r.H + (long long)R[1][0] * r.K + (long long)R[2][0] * r.L;
            const long long k = (long long)R[0][1] * r.H + (long long)R[1][1] * r.K + (long long)R[2][1] * r.L;
            const long long l = (long long)R[0][2] * r.H + (long long)R[1][2] * r.K + (long long)R[2][2] * r.L;
            // |F(hR)|^2 = |F(h)|^2: a Patterson coefficient takes no phase from the translation.
            const float phi =
                patterson ? 0.0f : float(-2.0 * M_PI * (double(t[0]) * r.H + double(t[1]) * r.K + double(t[2]) * r.L));
            // This applies F(hR) = F(h) exp(-2 pi i h.t). For H = 1, K = L = 0 and a translation
            // of 0.5 along x, phi is -pi and the coefficient changes its sign.
            const std::complex<float> cp = c * std::complex<float>(std::cos(phi), std::sin(phi));
            // The value is assigned, not added: several operations can carry a reflection to the
            // same index, and the list may hold equivalent ones, which a sum would count more than
            // once.
            at(h, k, l) = cp;
            // The conjugate at -h is what makes the synthesised density real, so that its real
            // part can be taken below.
            at(-h, -k, -l) = std::conj(cp);
            // Counts one placing per operation of each reflection used, so cells written twice are
            // counted twice and the conjugates are not counted.
            ++st.Coef_Placed;
        }
    }
    TSML_Fft::Err_Fft.reset();
    if (TSML_Fft::Fft_3D(coef, g[0], g[1], g[2], -1) != 0)
        return Fourier_Error(st, "FFT failed: grid dimensions must be powers of two from 8 to 1048576");
    try {
        st.RHO.assign(std::size_t(npts), 0.0f);
    } catch (const std::bad_alloc&) {
        return Fourier_Error(st, "Allocating memory for RHO array");
    }
    // When no reflection passed the limits the map stays at zero, without even the origin term.
    if (st.Refl_Used > 0) {
        // The origin term: F000/V in a density map, |F000|^2/V in a Patterson (its coefficients are |F|^2).
        const bool patterson_map = st.Synthesis_Type == 4 || st.Synthesis_Type == 5;
        // With F000 = 100 and V = 500 the constant is 0.2 in a density map and 10000 / 500 = 20 in
        // a Patterson. Scale multiplies the sum and this constant alike.
        const double F0 = st.F000_Value;
        const float n = float(npts), f0 = float((patterson_map ? F0 * F0 : F0) / V);
        for (std::size_t i = 0; i < std::size_t(npts); ++i) st.RHO[i] = st.Scale * (n * coef[i].real() + f0);
    }
    coef.clear();
    coef.shrink_to_fit();
    set_statistics(st);
}

namespace {

// Reads the file line by line and keeps the number and text of the last line read for the
// messages. fail points at that line, whereas end_of_file names the one after it, which was
// expected but not there.
struct Mem_Reader {
    Fourier_State& st;
    std::istream& in;
    std::string name;
    int line_no = 0;
    std::string line;
    bool next() {
        if (!Read_Line_80(in, line)) return false;
        ++line_no;
        return true;
    }
    void fail(std::string_view text) {
        Fourier_Error(st, text);
        Location_Line(st, name, line_no, line);
    }
    void end_of_file() { Fourier_Error(st, "End of file at line " + std::to_string(line_no + 1) + " of " + name); }
};

} // namespace

void Read_Mem_Density(Fourier_State& st) {
    const std::string name = Tessera::trim(st.Mem_File);
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(name, in, why)) {
        st.Run_Failed = true;
        return Fourier_Error(st, "Opening the Maximum Entropy Density File: " + name);
    }
    Read_Mem_Density(st, in, name);
}

void Read_Mem_Density(Fourier_State& st, std::istream& in, std::string_view name) {
    st.Run_Failed = false;
    Mem_Reader rd{st, in, std::string(name), 0, {}};
    if (!rd.next()) return rd.end_of_file(); // title
    if (!rd.next()) return rd.end_of_file();
    std::array<int, 3> K{};
    {
        Tessera::Read_Target t[3] = {&K[0], &K[1], &K[2]};
        const Tessera::Read_Format_Plan counts("(3i4)");
        if (!Tessera::read_format(rd.line, counts, t).ok() || !TSML_Text_Tools::Fixed_Columns_Error(rd.line, counts, 3, false).empty())
            return rd.fail("Invalid grid counts in maximum-entropy file");
    }
    for (int a = 0; a < 3; ++a)
        if (K[a] < 1) return rd.fail("Invalid grid counts in maximum-entropy file");
    const long long kpts = grid_points(K);
    // The block's size is checked before a value is read, so the claimed counts cannot drive the
    // reading loop past the limit.
    if (kpts > st.Map_Point_Limit) return rd.fail("Invalid grid counts in maximum-entropy file");
    std::array<std::array<float, 2>, 3> bounds{};
    std::array<std::array<float, 3>, 3> M{};
    const auto plan = Tessera::Prepare_Read_Format("(2f6.3,2x,3f6.3)");
    for (int i = 0; i < 3; ++i) {
        if (!rd.next()) return rd.end_of_file();
        Tessera::Read_Target t[5] = {&bounds[i][0], &bounds[i][1], &M[i][0], &M[i][1], &M[i][2]};
        if (!Tessera::read_format(rd.line, plan, t).ok() ||
            !TSML_Text_Tools::Fixed_Columns_Error(rd.line, plan, 5, false).empty())
            return rd.fail("Invalid axis line in maximum-entropy file " + rd.name);
    }
    // The nonzero pattern of M must be a permutation: file axis i is cell axis perm[i].
    std::array<int, 3> perm{};
    std::array<int, 3> used{};
    for (int i = 0; i < 3; ++i) {
        int nz = 0;
        for (int c = 0; c < 3; ++c)
            if (M[i][c] != 0.0f) ++nz, perm[i] = c;
        // The second test refuses two file axes on one cell axis; it runs only when the row has
        // exactly one nonzero entry. Rows (0 1 0), (1 0 0) and (0 0 1) give perm = {1, 0, 2}.
        if (nz != 1 || used[perm[i]]++) {
            st.Run_Failed = true;
            Fourier_Error(st, "Invalid axis matrix in maximum-entropy file " + rd.name + ", line " +
                                  std::to_string(rd.line_no - 2 + i));
            return;
        }
    }
    std::array<int, 3> G{};
    for (int i = 0; i < 3; ++i) {
        // Bounds and counts move from file order to cell order: with perm = {1, 0, 2}, counts of
        // 32, 64 and 16 become G = {64, 32, 16}.
        st.Map_Box[perm[i]] = bounds[i];
        G[perm[i]] = K[i];
    }
    std::array<int, 3> m{1, 1, 1};
    bool expand = false;
    for (int a = 0; a < 3; ++a)
        if (st.Map_Box[a][1] < 1.0f) expand = true;
    if (expand)
        for (int a = 0; a < 3; ++a) {
            const float u = st.Map_Box[a][1];
            // The number of blocks that fill the axis, rounded because the bounds have few
            // decimals: 0.333 gives 3.003 and so 3. A bound that is zero, negative or too small to
            // invert counts as 1.
            m[a] = (u > 0.0f && std::isfinite(1.0f / u)) ? std::max(1, int(std::lround(1.0f / u))) : 1;
            st.Map_Box[a][1] = 1.0f;
        }
    std::array<int, 3> N{};
    for (int a = 0; a < 3; ++a) {
        const long long n = (long long)G[a] * m[a];
        // Tested per axis before the narrowing to int, which a large multiple of the count could
        // overflow.
        if (n > st.Map_Point_Limit) return rd.fail("Invalid grid counts in maximum-entropy file");
        N[a] = int(n);
        st.Grid_Step[a] = 1.0f / float(N[a]);
    }
    const long long npts = grid_points(N);
    if (npts > st.Map_Point_Limit) return Fourier_Error(st, "Allocating memory for RHO array");
    // The values first, into a list that grows with the file: a short file never allocates the grid it claims.
    if (!rd.next()) return rd.end_of_file(); // the text line, read past as the title is
    std::vector<float> rhor;
    rhor.reserve(std::size_t(std::min<long long>(kpts, 1 << 20)));
    const auto vplan = Tessera::Prepare_Read_Format("(8f10.0)");
    while ((long long)rhor.size() < kpts) {
        if (!rd.next()) return rd.end_of_file();
        std::array<float, 8> v{};
        // The last line may be partly filled: 20 values are taken as 8, 8 and 4.
        const int take = int(std::min<long long>(8, kpts - (long long)rhor.size()));
        std::array<Tessera::Read_Target, 8> t;
        for (int q = 0; q < 8; ++q) t[std::size_t(q)] = &v[std::size_t(q)];
        // Every field taken holds a number: a short line is a missing value, not a zero.
        for (int q = 0; q < take; ++q) {
            // Field q covers the ten columns from 10q on. It is missing when the line ends before
            // it or when the next nonblank character lies beyond it; npos, for no such character
            // at all, passes the same comparison.
            const std::size_t from = std::size_t(10 * q);
            if (rd.line.size() <= from || rd.line.find_first_not_of(' ', from) >= from + 10)
                return rd.fail("Missing density values at line " + std::to_string(rd.line_no) + " of " + rd.name);
        }
        // a value wider than its ten columns shifts the rest into pieces: each field holds one number
        if (!Tessera::read_format(rd.line, vplan, std::span(t.data(), std::size_t(take))).ok() ||
            !TSML_Text_Tools::Fixed_Columns_Error(rd.line, vplan, std::size_t(take), false).empty())
            return rd.fail("Invalid density value in maximum-entropy file");
        try {
            rhor.insert(rhor.end(), v.begin(), v.begin() + take);
        } catch (const std::bad_alloc&) {
            return Fourier_Error(st, "Allocating memory for RHOr array");
        }
    }
    std::vector<char> mask;
    try {
        st.RHO.assign(std::size_t(npts), 0.0f);
        // The mask marks the points that already have a value, since a density of 0 cannot be told
        // from a point not yet filled.
        mask.assign(std::size_t(npts), 0);
    } catch (const std::bad_alloc&) {
        // If the mask fails after RHO was allocated, the zero-filled array must go, because an
        // empty RHO is the sign that no map exists.
        st.RHO.clear();
        return Fourier_Error(st, "Allocating memory for RHO array");
    }
    // The block of the file, each cell-axis index read through the permutation.
    auto idx = [](const std::array<int, 3>& n, long long i, long long j, long long k) {
        return std::size_t(i + n[0] * (j + n[1] * k));
    };
    for (int k = 0; k < G[2]; ++k)
        for (int j = 0; j < G[1]; ++j)
            for (int i = 0; i < G[0]; ++i) {
                const std::array<int, 3> cellidx{i, j, k};
                std::array<int, 3> f{};
                // With perm = {1, 0, 2} the cell point (5, 3, 0) is read from the file point (3,
                // 5, 0). The block occupies the low corner of the full grid N.
                for (int r = 0; r < 3; ++r) f[r] = cellidx[perm[r]];
                const std::size_t to = idx(N, i, j, k);
                st.RHO[to] = rhor[idx(K, f[0], f[1], f[2])];
                mask[to] = 1;
            }
    if (expand) {
        int count = 0;
        std::vector<TSML_Symmetry::Vec3f> orbit;
        for (int k = 0; k < G[2]; ++k)
            for (int j = 0; j < G[1]; ++j)
                for (int i = 0; i < G[0]; ++i) {
                    // Fractions are taken over the full grid N and not the block G, so that the
                    // symmetry operations act on true cell coordinates.
                    const TSML_Symmetry::Vec3f x{float(i) / N[0], float(j) / N[1], float(k) / N[2]};
                    TSML_Symmetry::Orbit_Of_Point(x, st.SpaceGroup, count, orbit);
                    const float value = st.RHO[idx(N, i, j, k)];
                    for (int o = 1; o < count; ++o) {
                        std::array<long long, 3> q{};
                        for (int a = 0; a < 3; ++a) {
                            float xf = orbit[std::size_t(o)][a];
                            // Brings the coordinate into one cell, also when an operation gave a
                            // negative one: -0.25 becomes 0.75.
                            xf -= std::floor(xf);
                            // Rounding can reach N itself, which the wrap turns into 0: on 64
                            // points 0.999 gives 63.936, then 64, then 0.
                            q[a] = Wrap_Index(std::llround(double(xf) * N[a]), N[a]);
                        }
                        const std::size_t to = idx(N, q[0], q[1], q[2]);
                        // The first value to arrive stays, so the points read from the file are
                        // not overwritten by symmetry images. Points that no image reaches keep 0.
                        if (!mask[to]) mask[to] = 1, st.RHO[to] = value;
                    }
                }
    }
    st.Grid = N;
    set_statistics(st);
}

} // namespace Fourier
