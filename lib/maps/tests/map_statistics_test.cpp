// Map statistics and interpolation: the edge cases as a table, numpy's mean and standard
// deviation in double on random maps up to 256^3 (also with an offset of 1000), and scipy's periodic
// trilinear resampling (ndimage.map_coordinates, order 1, grid-wrap) for boxes inside and beyond the cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "maps/map_statistics.hpp"
#include "peer_python.hpp"
#include "peer_skip.hpp"

using namespace TSML_Density_Maps;

namespace {

// A reproducible map: smooth waves plus a hashed jitter, shifted by offset.
std::vector<float> make_map(int na, int nb, int nc, float offset) {
    std::vector<float> m(std::size_t(na) * nb * nc);
    std::uint32_t h = 12345u;
    for (int k = 0; k < nc; ++k)
        for (int j = 0; j < nb; ++j)
            for (int i = 0; i < na; ++i) {
                h = h * 1664525u + 1013904223u;
                // The shift keeps the upper 24 bits, a count that a float holds exactly, so the
                // quotient lies in [0, 1) and the jitter in [-0.5, 0.5).
                const float jitter = float(h >> 8) / float(1u << 24) - 0.5f;
                // The first index runs fastest, the order the scipy script undoes with its reshape
                // and transpose. Whole numbers of waves fit along the axes (one, two and three),
                // so they continue across the cell faces.
                m[std::size_t(i) + std::size_t(na) * (std::size_t(j) + std::size_t(nb) * k)] =
                    offset + 3.0f * std::sin(6.2831853f * i / na) * std::cos(6.2831853f * 2 * j / nb) +
                    std::sin(6.2831853f * 3 * k / nc) + jitter;
            }
    return m;
}

std::string python(const std::string& script, const std::string& args) { return Maps_Test::Run_Python(script, args); }

// Writes bare 4-byte floats with no header, as np.fromfile reads them. The stream is a temporary
// that closes at the end of its statement, so the data is written out before the path is returned.
// The caller removes the file.
std::filesystem::path write_floats(const std::vector<float>& v, const char* name) {
    const auto path = Maps_Test::Temp_File(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * 4));
    return path;
}

} // namespace

TEST(DensityMapStats, EdgeCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> values;
        Grid_Counts n;
        bool error;
        // Sigma divides by the number of values, not by one less: 1 and 3 have variance (1 + 1) /
        // 2 = 1. A small variance counts as zero: 1.0 and 1.01 in equal numbers give 0.005^2 =
        // 2.5E-5, and the expected sigma is 0, not 0.005.
        float max, min, mean, sigma;
    } cases[] = {
        {"constant", std::vector<float>(24, 2.5f), {2, 3, 4}, false, 2.5f, 2.5f, 2.5f, 0.0f},
        {"variance at most 1.0E-4", {1.0f, 1.01f, 1.0f, 1.01f}, {2, 2, 1}, false, 1.01f, 1.0f, 1.005f, 0.0f},
        {"single element", {-7.0f}, {1, 1, 1}, false, -7.0f, -7.0f, -7.0f, 0.0f},
        {"two values", {1.0f, 3.0f}, {2, 1, 1}, false, 3.0f, 1.0f, 2.0f, 1.0f},
        {"zero extent", {}, {4, 4, 0}, true, 0, 0, 0, 0},
        {"not a number", {1.0f, nan}, {2, 1, 1}, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float mx = 99, mn = 99, mean = 99, sigma = 99;
        // An old error is planted first, because a call that succeeds has to clear it, flag and
        // message alike.
        Err_Maps.set("old");
        Density_Map_Stats(Map_View<const float>(c.values.data(), c.n[0], c.n[1], c.n[2]), mx, mn, mean, sigma);
        EXPECT_EQ(Err_Maps.Err_Flag, c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(mx, 99.0f) << c.what; // nothing written
            continue;
        }
        EXPECT_EQ(Err_Maps.message(), "") << c.what;
        EXPECT_FLOAT_EQ(mx, c.max) << c.what;
        EXPECT_FLOAT_EQ(mn, c.min) << c.what;
        EXPECT_FLOAT_EQ(mean, c.mean) << c.what;
        EXPECT_FLOAT_EQ(sigma, c.sigma) << c.what;
    }
    float a, b, c, d;
    std::vector<float> none;
    // The four outputs go in uninitialised and are not read afterwards, since a call that ends in
    // an error leaves them unwritten.
    Density_Map_Stats(Map_View<const float>(none.data(), 0, 3, 3), a, b, c, d);
    EXPECT_EQ(Err_Maps.message(), "Some dimension on Rho is zero");
}

TEST(DensityMapStats, AgreesWithNumpyInDouble) {
    const char* script = R"(
import sys, numpy as np
a = np.fromfile(sys.argv[1], dtype=np.float32).astype(np.float64)
print(repr(a.mean()), repr(a.std()))
)";
    // The offset strains the summation: 256^3 values near 1000 add up to about 1.7E10, where
    // neighbouring floats lie 1024 apart, so a plain running sum in single precision could not
    // follow the waves and the jitter.
    struct Case {
        int n;
        float offset;
    } cases[] = {{32, 0.0f}, {64, 1000.0f}, {256, 0.0f}, {256, 1000.0f}};
    for (const Case& c : cases) {
#ifdef TESSERA_SANITIZED
        if (c.n > 64) continue; // the large maps only in the normal build
#endif
        const std::vector<float> m = make_map(c.n, c.n, c.n, c.offset);
        const auto file = write_floats(m, "tessera_maps_stats.bin");
        double mean = 0, sd = 0;
        const std::string out = python(script, file.string());
        std::filesystem::remove(file);
        if (std::sscanf(out.c_str(), "%lf %lf", &mean, &sd) != 2) {
            TESSERA_PEER_SKIP() << "numpy under /usr/bin/python3";
        }
        float mx, mn, fm, fs;
        Density_Map_Stats(Map_View<const float>(m.data(), c.n, c.n, c.n), mx, mn, fm, fs);
        // The bound is about 0.001 for a mean of 1000, and the added 1E-6 keeps it usable for a
        // mean near zero. Sigma does not depend on the offset: waves and jitter give about
        // sqrt(2.25 + 0.5 + 0.083) = 1.68.
        EXPECT_NEAR(fm, mean, 1e-6 * std::fabs(mean) + 1e-6) << c.n << " " << c.offset;
        EXPECT_NEAR(fs, sd, 1e-4 * sd) << c.n << " " << c.offset;
    }
}

TEST(Interpolation, CornersAndCentre) {
    const float f00 = 1, f01 = 2, f10 = 4, f11 = 8;
    // u goes with the first index and v with the second, so f10 is the value at u = 1, v = 0. The
    // centre is the mean, 15 / 4 = 3.75. The last row lies outside the square and shows that u is
    // not clamped: 1 + 2 * (4 - 1) = 7.
    struct Case {
        float u, v, expected;
    } cases[] = {{0, 0, f00}, {0, 1, f01}, {1, 0, f10}, {1, 1, f11}, {0.5f, 0.5f, 3.75f}, {2, 0, 7}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Bilinear_Interp(c.u, c.v, f00, f01, f10, f11), c.expected);
    EXPECT_FLOAT_EQ(Linear_Interp(0.25f, 4.0f, 8.0f), 5.0f);
    const float f[8] = {1, 2, 3, 4, 5, 6, 7, 8}; // f000 f001 f010 f011 f100 f101 f110 f111
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of the corner number are u, v and w: corner 6 is binary 110, so u = v = 1, w =
        // 0 and f110 = 7 is expected.
        const float u = float(corner >> 2), v = float((corner >> 1) & 1), w = float(corner & 1);
        EXPECT_FLOAT_EQ(Trilinear_Interp(u, v, w, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]), f[corner]);
    }
    EXPECT_FLOAT_EQ(Trilinear_Interp(0.5f, 0.5f, 0.5f, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]), 4.5f);
}

TEST(MapToBoxGrid, UnitCellShiftedAndOutsideBoxes) {
    const int na = 6, nb = 5, nc = 4;
    const std::vector<float> m = make_map(na, nb, nc, 0.0f);
    const Map_View<const float> rho(m.data(), na, nb, nc);
    std::vector<float> out(std::size_t(na + 1) * (nb + 1) * (nc + 1));
    auto at = [&](int i, int j, int k) { return out[std::size_t(i - 1) + (na + 1) * (std::size_t(j - 1) + (nb + 1) * std::size_t(k - 1))]; };
    Map_To_Box_Grid(rho, {na, nb, nc}, {0, 1, 0, 1, 0, 1}, out);
    EXPECT_EQ(at(1, 1, 1), rho(1, 1, 1));
    EXPECT_EQ(at(na + 1, 2, 3), rho(1, 2, 3));
    EXPECT_EQ(at(3, nb + 1, nc + 1), rho(3, 1, 1));
    // One grid step along every axis, and the same box moved by several periods.
    for (float period : {0.0f, 3.0f, -5.0f}) {
        // The third axis moves against the first, so one pass wraps in both directions. Starting
        // one grid step in makes box point i equal to map point i + 1; for i = 7 on the first axis
        // that is rho(8, ...), one period above rho(2, ...).
        const Box_Limits box{period + 1.0f / na, period + 1.0f + 1.0f / na, 1.0f / nb, 1.0f + 1.0f / nb,
                             -period + 1.0f / nc, -period + 1.0f + 1.0f / nc};
        Map_To_Box_Grid(rho, {na, nb, nc}, box, out);
        for (int i = 1; i <= na + 1; ++i)
            for (int j = 1; j <= nb + 1; ++j)
                for (int k = 1; k <= nc + 1; ++k)
                    EXPECT_NEAR(at(i, j, k), rho(i + 1, j + 1, k + 1), 2e-4f) << period << " " << i << j << k;
    }
    // Arrays that do not fit: a message and nothing written.
    std::vector<float> small(10, -1.0f);
    Reset_Map_Error();
    // The output size follows from the grid counts, not from the box: half a cell along each axis
    // still takes 7 x 6 x 5 = 210 values, and small holds 10.
    Map_To_Box_Grid(rho, {na, nb, nc}, {0, 0.5f, 0, 0.5f, 0, 0.5f}, small);
    EXPECT_TRUE(Err_Maps.Err_Flag);
    EXPECT_EQ(small[0], -1.0f);
    Reset_Map_Error();
    Map_To_Box_Grid(rho, {na + 1, nb, nc}, {0, 0.5f, 0, 0.5f, 0, 0.5f}, out);
    EXPECT_TRUE(Err_Maps.Err_Flag);
}

TEST(MapToBoxGrid, AgreesWithScipyPeriodicOrderOne) {
    // The result is transposed back before printing so that its first index runs fastest, as in
    // out. The grid-wrap mode repeats after na steps, as a crystal map does; scipy's plain wrap
    // mode would repeat after na - 1.
    const char* script = R"(
import sys, numpy as np
from scipy.ndimage import map_coordinates
na, nb, nc = 12, 10, 8
rho = np.fromfile(sys.argv[1], dtype=np.float32).reshape((nc, nb, na)).transpose(2, 1, 0).astype(np.float64)
box = [float(v) for v in sys.argv[2:8]]
ax = [box[0] + np.arange(na + 1) * abs(box[1] - box[0]) / na, box[2] + np.arange(nb + 1) * abs(box[3] - box[2]) / nb,
      box[4] + np.arange(nc + 1) * abs(box[5] - box[4]) / nc]
g = np.meshgrid(ax[0] * na, ax[1] * nb, ax[2] * nc, indexing="ij")
out = map_coordinates(rho, [g[0].ravel(), g[1].ravel(), g[2].ravel()], order=1, mode="grid-wrap")
sys.stdout.write(" ".join(repr(v) for v in out.reshape(na + 1, nb + 1, nc + 1).transpose(2, 1, 0).ravel()))
)";
    const int na = 12, nb = 10, nc = 8;
    const std::vector<float> m = make_map(na, nb, nc, 5.0f);
    const auto file = write_floats(m, "tessera_maps_grid.bin");
    // Starts outside the cell wrap: -0.35 on 12 points is grid coordinate -4.2, the same as 7.8.
    // The last box has its third pair reversed, 0.6 to 0.1; the step is the absolute difference
    // over 8, so that axis still runs upwards, from 0.6 to 1.1.
    const Box_Limits boxes[] = {{0.1f, 0.6f, 0.2f, 0.45f, 0.3f, 0.9f},
                                {-0.35f, 0.4f, 0.7f, 1.3f, 0.05f, 0.95f},
                                {2.15f, 3.05f, -1.8f, -1.25f, 0.6f, 0.1f}};
    std::vector<float> out(std::size_t(na + 1) * (nb + 1) * (nc + 1));
    for (const Box_Limits& b : boxes) {
        std::string args = file.string();
        for (float v : b) args += " " + std::to_string(v);
        const std::string text = python(script, args);
        std::vector<double> expected;
        for (const char* p = text.c_str(); *p;) {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            // strtod leaves end at p when no further number follows; without this exit the loop
            // would stay on the same character.
            if (end == p) break;
            expected.push_back(v);
            p = end;
        }
        if (expected.empty()) {
            std::filesystem::remove(file);
            TESSERA_PEER_SKIP() << "scipy under /usr/bin/python3";
        }
        ASSERT_EQ(expected.size(), out.size());
        Map_To_Box_Grid(Map_View<const float>(m.data(), na, nb, nc), {na, nb, nc}, b, out);
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-5 * std::fabs(expected[i])) << i;
    }
    std::filesystem::remove(file);
}
