// Fetchel: the RK3 image and vertical integration of 10 numors of 20 frames (beside a numpy implementation
// of the same steps, tools/fetchel/tests/rk3_numpy_peer.py, timed inside one python3 run), and the (h, k, l)
// grid of 20 single-crystal numors of 32 x 32 pixels and 100 frames on 100^3 cells.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fetchel/hkl_grid.hpp"
#include "fetchel/vertical_integration.hpp"
#include "maps/detector_geometry.hpp"
#include "numors/orientation.hpp"
#include "numors/sxtal_readers.hpp"

namespace {

using namespace Fetchel;
using TSML_Numors::Numor_Powder_Type;
using TSML_Numors::Numor_SXTAL_Type;

// Ten numors of 20 frames with 128 x 128 = 16384 cells each, all from index formulas, so the C++
// run and the numpy peer get identical input. Numors and frames count differently here: m from 0,
// f and c from 1.
std::vector<Numor_Powder_Type> rk3_numors() {
    std::vector<Numor_Powder_Type> list(10);
    for (int m = 0; m < 10; ++m) {
        auto& n = list[std::size_t(m)];
        n.Numor = 1000 + m;
        n.N_Frames = 20;
        n.N_Cells = 128 * 128;
        n.Point_Params.allocate(5, 20);
        n.Counts.allocate(n.N_Cells, 20);
        for (int f = 1; f <= 20; ++f) {
            n.Point_Params(2, f) = 1000.0f + float((7 * f + m) % 13);
            // Row 5 climbs by 0.06 per frame from 60 to 61.14, and each numor is shifted by 0.003.
            // The largest shift, 0.027, is less than one step, so the 200 values are all distinct.
            n.Point_Params(5, f) = 60.0f + 0.06f * float(f - 1) + 0.003f * float(m);
            // The remainder keeps the counts between 50 and 549, never zero; cell 1 of frame 1 in
            // numor 0 gets (37 + 11) % 500 + 50 = 98.
            for (int c = 1; c <= n.N_Cells; ++c) n.Counts(c, f) = float((c * 37 + f * 11 + m) % 500 + 50);
        }
    }
    return list;
}

void BM_Integrate_Vertical_Cells_10x20(benchmark::State& state) {
    const auto numors = rk3_numors();
    // A plain bool array, because std::vector<bool> packs its elements and cannot be viewed as a
    // span of bool.
    std::unique_ptr<bool[]> active(new bool[10]);
    std::fill(active.get(), active.get() + 10, true);
    // The empty braces set all 129 flags to false, so nothing is excluded.
    const std::array<bool, 129> excluded{};
    RK3_Detector_State det;
    Vertical_Integration_Options opt;
    opt.image_file = (std::filesystem::temp_directory_path() / "tessera_fetchel_bench_rk3.bin").string();
    TSML_Diffraction_Patterns::Diffraction_Pattern pat;
    std::ostringstream screen, log;
    for (auto _ : state) {
        Integrate_Vertical_Cells(numors, 10, std::span<const bool>(active.get(), 10), excluded, pat, det, opt, screen,
                                 log);
        benchmark::DoNotOptimize(pat.y.data());
    }
    // the largest allocation, the frames of every numor, beside the image of the grid
    state.counters["image_MB"] = 128.0 * 128 * 20 * 10 * 4 / 1e6;
    state.counters["points"] = pat.npts;
}
BENCHMARK(BM_Integrate_Vertical_Cells_10x20)->Unit(benchmark::kMillisecond);

void BM_Peer_Numpy_Vertical_Cells_10x20(benchmark::State& state) {
    const auto numors = rk3_numors();
    const auto dir = std::filesystem::temp_directory_path();
    const std::string cfile = (dir / "tessera_fetchel_bench_case.bin").string();
    {
        // The file has no tags or separators: the peer can only tell values apart by their
        // position, so the order and the 4-byte types written here must match what
        // rk3_numpy_peer.py reads. Closing the block flushes the file before the peer starts.
        std::ofstream out(cfile, std::ios::binary);
        const auto put_i = [&](std::int32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        const auto put_f = [&](float v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        put_i(10);
        put_i(0);
        for (int m = 0; m < 10; ++m) put_i(20);
        // Row 2 of the first frame of the first numor, 1000 + 7 % 13 = 1007.
        put_f(numors[0].Point_Params(2, 1));
        put_f(100.0f);
        for (int t = 0; t < 128; ++t) put_i(0);
        for (int i = 0; i < 128 * 128; ++i) put_f(1.0f);
        for (int i = 0; i < 128 * 128; ++i) put_i(1);
        for (int t = 0; t < 128; ++t) put_f(0.0f);
        for (const auto& n : numors) {
            for (int f = 1; f <= 20; ++f) put_f(n.Point_Params(2, f));
            for (int f = 1; f <= 20; ++f) put_f(n.Point_Params(5, f));
            // Writes the counts in their storage order, 16384 * 20 = 327680 floats for each numor,
            // after its 20 values of row 2 and 20 of row 5.
            for (float v : n.Counts.v) put_f(v);
        }
    }
    const double seconds = tessera_bench::First_Or(
        tessera_bench::Run_Python_Peer({std::string(TESSERA_SOURCE_DIR) + "/tools/fetchel/tests/rk3_numpy_peer.py", cfile,
                                        (dir / "tessera_fetchel_bench_out.bin").string(), "--time"}),
        -1);
    // Also true for a NaN, and for the -1 that stands for a peer without a result.
    if (!(seconds > 0)) {
        state.SkipWithError("no numpy under /usr/bin/python3");
        return;
    }
    // The peer timed itself, so its seconds are handed over as the time of the one iteration.
    for (auto _ : state) state.SetIterationTime(seconds);
}
BENCHMARK(BM_Peer_Numpy_Vertical_Cells_10x20)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// 20 copies of the generated RK7 numor, stretched to 100 frames with its own angle steps.
std::vector<Numor_SXTAL_Type> sxtal_numors() {
    Numor_SXTAL_Type base;
    TSML_Numors::Read_SXTAL_Numor(std::string(TESSERA_SOURCE_DIR) + "/tools/fetchel/tests/data/070101", "RK7", base);
    std::vector<Numor_SXTAL_Type> list;
    // An empty list tells the caller that the read failed. Two frames are the least that will do,
    // because the angle steps below come from the difference between frames 1 and 2.
    if (TSML_Numors::Err_Numors.Err_Flag || base.N_Frames < 2) return list;
    // Kept apart because allocate replaces the parameters of each copy, while frames 1 and 2 of
    // the original are needed for all 20.
    const auto first = base.Point_Params;
    for (int m = 0; m < 20; ++m) {
        Numor_SXTAL_Type n = base;
        n.Numor = 70101 + m;
        n.N_Frames = 100;
        n.Point_Params.allocate(first.rows, 100);
        n.Counts.allocate(32 * 32, 100);
        // Each frame advances by a hundredth of the difference between the original frames 1 and
        // 2. Numor m starts m * 100 steps on, so the numors follow one another without overlap:
        // frame 100 of numor 0 is at 0.99 differences, frame 1 of numor 1 at 1.00.
        for (int f = 1; f <= 100; ++f) {
            for (int r = 1; r <= first.rows; ++r)
                n.Point_Params(r, f) = first(r, 1) + float(f - 1 + m * 100) * 0.01f * (first(r, 2) - first(r, 1));
            for (int c = 1; c <= 32 * 32; ++c) n.Counts(c, f) = float((c * 13 + f * 7 + m) % 300);
        }
        list.push_back(std::move(n));
    }
    return list;
}

void BM_HKL_Grid_20x100_Frames_100_Cubed(benchmark::State& state) {
    const auto numors = sxtal_numors();
    if (numors.empty()) {
        state.SkipWithError("the RK7 numor 070101 did not read");
        return;
    }
    // One wavelength and UB serve for all numors, since they are copies of the same base. This and
    // the detector geometry are set before the range is asked for, as neither is passed to it.
    TSML_Numors::Set_Current_UB(numors[0].Wavelength, numors[0].UB);
    TSML_Diffractometer::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
    HKL_Grid g;
    HKL_Reachable_Range(numors, 20, g.hmin, g.hmax);
    g.divisions = {100, 100, 100};
    // The divisor must equal the divisions above, so that 100 cells span the reachable range
    // exactly; a range from -1 to 3 would give steps of 0.04.
    for (std::size_t j = 0; j < 3; ++j) g.step[j] = (g.hmax[j] - g.hmin[j]) / 100.0f;
    for (auto _ : state) {
        Accumulate_HKL_Grid(numors, 20, g);
        benchmark::DoNotOptimize(g.values.data());
    }
    // 20 numors of 100 frames and 1024 pixels make 2,048,000 pixels per iteration.
    state.counters["pixels"] = 20.0 * 100 * 32 * 32;
}
BENCHMARK(BM_HKL_Grid_20x100_Frames_100_Cubed)->Unit(benchmark::kMillisecond);

} // namespace
