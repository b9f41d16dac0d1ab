// Kovalent's percolation analysis: a smooth periodic 64^3 landscape over 25 levels, and node merging of
// mesh points by the spatial hash beside the quadratic backward scan it replaces.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "kovalent/kovalent_run.hpp"
#include "kovalent/percolation.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::vector<float> landscape(int n) {
    std::vector<float> v(std::size_t(n) * n * n);
    auto s = [](float t) { return 0.5f * (1.0f - std::cos(2.0f * float(M_PI) * t)); };
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float x = float(i) / n, y = float(j) / n, z = float(k) / n;
                v[i + std::size_t(n) * (j + std::size_t(n) * k)] =
                    0.3f * s(x) + 0.8f * s(y) + 1.7f * s(z) + 0.2f * s(2 * x) * s(3 * y) + 0.1f * s(x + z);
            }
    return v;
}

std::vector<TSML_Density_Maps::Mesh_Point> clustered_points(int n) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), j(-0.0001f, 0.0001f);
    std::vector<TSML_Density_Maps::Mesh_Point> seeds(static_cast<std::size_t>(n / 4));
    std::vector<TSML_Density_Maps::Mesh_Point> pts(static_cast<std::size_t>(n));
    for (auto& p : seeds) p = {u(rng), u(rng), u(rng), 1};
    for (auto& p : pts) {
        p = seeds[rng() % seeds.size()];
        for (int a = 0; a < 3; ++a) p[a] += j(rng);
    }
    return pts;
}

void BM_Percolation64_25Levels(benchmark::State& st) {
    const auto v = landscape(64);
    const TSML_Density_Maps::Map_View<const float> map(v.data(), 64, 64, 64);
    for (auto _ : st) {
        std::array<float, 3> e{-1, -1, -1};
        kovalent::PERCOL_ANALYSIS(map, 0.0f, 0.0f, 2.4f, 0.1f, e); // 25 levels: c is never found
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_Percolation64_25Levels)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_MergeHash(benchmark::State& st) {
    const auto pts = clustered_points(int(st.range(0)));
    const std::array<float, 3> tol{0.01f / 64, 0.01f / 64, 0.01f / 64};
    for (auto _ : st) {
        int n = 0;
        benchmark::DoNotOptimize(kovalent::Merge_Mesh_Points(pts, tol, n));
    }
}
BENCHMARK(BM_MergeHash)->Arg(20000)->Arg(500000)->Unit(benchmark::kMillisecond);

void BM_MergeBackwardScan(benchmark::State& st) {
    const auto pts = clustered_points(int(st.range(0)));
    const float t = 0.01f / 64;
    for (auto _ : st) {
        std::vector<int> node(pts.size());
        int count = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            node[i] = 0;
            for (std::size_t q = i; q-- > 0;)
                if (std::fabs(pts[i][0] - pts[q][0]) < t && std::fabs(pts[i][1] - pts[q][1]) < t &&
                    std::fabs(pts[i][2] - pts[q][2]) < t) {
                    node[i] = node[q];
                    break;
                }
            if (!node[i]) node[i] = ++count;
        }
        benchmark::DoNotOptimize(node);
    }
}
BENCHMARK(BM_MergeBackwardScan)->Arg(20000)->Unit(benchmark::kMillisecond);

// Rutile as an na x nb x nc cell in P 1 (6 atoms a cell) with the given instruction lines.
void write_rutile_cell(const std::filesystem::path& file, int na, int nb, int nc, const char* instructions) {
    std::ofstream f(file);
    f << "Title  Rutile " << na << 'x' << nb << 'x' << nc << " in P1\nSpgr  P 1\nCell  " << 4.5937 * na << ' '
      << 4.5937 * nb << ' ' << 2.9587 * nc << " 90 90 90\n";
    const struct {
        const char* el;
        float x, y, z;
    } base[6] = {{"Ti", 0, 0, 0},           {"Ti", 0.5f, 0.5f, 0.5f},       {"O", 0.30478f, 0.30478f, 0},
                 {"O", 0.69522f, 0.69522f, 0}, {"O", 0.80478f, 0.19522f, 0.5f}, {"O", 0.19522f, 0.80478f, 0.5f}};
    int n = 0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            for (int k = 0; k < nc; ++k)
                for (const auto& b : base) {
                    const bool ti = b.el[0] == 'T';
                    f << "Atom " << b.el << ++n << (ti ? " Ti+4 " : " O-2 ") << (b.x + i) / na << ' ' << (b.y + j) / nb
                      << ' ' << (b.z + k) / nc << " 0.5 1.0 " << (ti ? "4.0" : "-2.0") << '\n';
                }
    f << instructions;
}

// A whole run: rutile as a 3 x 3 x 2 cell in P 1 (108 atoms), a 64^3 lithium landscape and the
// percolation search, in a scratch folder.
void BM_WholeRun108Atoms(benchmark::State& st) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path(), dir = fs::temp_directory_path() / "kovalent_bench_run";
    fs::create_directories(dir);
    write_rutile_cell(dir / "big.tsl", 3, 3, 2, "BVEL 64 64 64 Li+1 6.0 0.5\nPERCOLATION 3.0\n");
    fs::current_path(dir);
    for (auto _ : st) {
        std::istringstream in;
        std::ostringstream screen;
        benchmark::DoNotOptimize(kovalent::Run_Kovalent({"big"}, in, screen));
    }
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeRun108Atoms)->Unit(benchmark::kSecond)->Iterations(1);

// Distances, sums and the restraints file of a large P 1 cell: 252 atoms (rutile 3 x 7 x 2) and 2016
// atoms (6 x 7 x 8). Each restraint is checked against those already listed by a hashed key, so the time
// grows about as the number of bonds, not as its square.
void BM_RestraintsFile(benchmark::State& st) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path(), dir = fs::temp_directory_path() / "kovalent_bench_restraints";
    fs::create_directories(dir);
    const bool large = st.range(0) > 1000;
    write_rutile_cell(dir / "restr.tsl", large ? 6 : 3, 7, large ? 8 : 2,
                      "DMAX 3.2 2.5\nRESTR_FILE r.tpcr\nRESTDA 2.2 60\n");
    fs::current_path(dir);
    for (auto _ : st) {
        std::istringstream in;
        std::ostringstream screen;
        benchmark::DoNotOptimize(kovalent::Run_Kovalent({"restr"}, in, screen));
    }
    st.counters["atoms"] = double(st.range(0));
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(BM_RestraintsFile)->Arg(252)->Arg(2016)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
