// The PDF core's hot paths: Calc_Model_PDF for one phase of 32 atoms in P n m a (256 in the cell), r from
// 1 to 20 A in steps of 0.01, without and with a Jacobian of 30 columns; Lattice_Vectors_Shell of a 5 A
// cube to 30 A. tools/pdf_numpy_bench.py times numpy's vectorised sum of the same Gaussians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../pdf/tests/pdf_fixture.hpp"
#include "pdf/size_shell.hpp"

namespace {

// Atom k at the fractional parts of (0.137, 0.291, 0.053) + k (0.618034, 0.414214, 0.732051), Biso 0.5.
pdf::PDF_Run Bench_Run() {
    pdf::PDF_Run run;
    auto p = pdf_test::Pattern(1.0f, 20.0f, 0.01f);
    p.Qdamp = 0.03f;
    p.Qbroad = 0.01f;
    run.Patterns.push_back(p);
    std::vector<pdf_test::Atom_Spec> atoms;
    // Pointers from c_str() are taken below and hold only while these strings neither move nor
    // die. The vector is therefore static and completely filled before the first pointer is taken.
    static std::vector<std::string> labels;
    labels.clear();
    for (int k = 0; k < 32; ++k) labels.push_back("A" + std::to_string(k + 1));
    for (int k = 0; k < 32; ++k) {
        // Keeps the part after the whole number: k = 2 gives 0.137 + 1.236068 = 1.373068, so x =
        // 0.373068.
        auto frac = [](double v) { return static_cast<float>(v - std::floor(v)); };
        atoms.push_back({labels[k].c_str(), k % 2 ? "O" : "C",
                         {frac(0.137 + 0.618034 * k), frac(0.291 + 0.414214 * k), frac(0.053 + 0.732051 * k)}, 0.5f});
    }
    auto ph = pdf_test::Phase("P n m a", {14.2f, 11.6f, 19.4f}, {90, 90, 90}, atoms);
    ph.Delta2 = 1.0f;
    ph.Size = 30.0f;
    run.Phases.push_back(ph);
    pdf_test::Finish(run);
    return run;
}

void BM_Calc_Model_PDF(benchmark::State& state) {
    auto run = Bench_Run();
    for (auto _ : state) {
        pdf::Calc_Model_PDF(run);
        benchmark::DoNotOptimize(run.Patterns[0].Gcal.data());
    }
    state.counters["supercell_atoms"] = run.Phases[0].Supercell.N_Atoms;
    state.counters["gaussians"] = static_cast<double>(run.Gaussian_Count);
}
BENCHMARK(BM_Calc_Model_PDF)->Unit(benchmark::kMillisecond);

void BM_Calc_Model_PDF_Jacobian30(benchmark::State& state) {
    auto run = Bench_Run();
    // Room for 3 + 11 + 11 * 32 = 366 codes, far more than the 30 set below.
    TSML_Code_Parser::Alloc_Refinable_Vectors(run.Codes, 3 + 11 + 11 * 32);
    run.Params.Params.assign(14, {});
    run.Params.Count = 14;
    int code = 0;
    // The list holds 1-based parameter numbers, hence e - 1. Codes are also 1-based and run
    // without gaps, so these nine take 1 to 9.
    for (int e : {1, 2, 3, 5, 6, 7, 8, 9, 13}) {
        run.Params.Params[e - 1].Code = ++code;
        run.Params.Params[e - 1].Multiplier = 1.0f;
    }
    // Three coordinates of the first seven atoms add 21 codes, 10 to 30, which completes the 30
    // columns.
    for (int a = 0; a < 7; ++a)
        for (int q = 0; q < 3; ++q) {
            run.Phases[0].Atoms.Atoms[a].X_Code[q] = ++code;
            run.Phases[0].Atoms.Atoms[a].X_Mult[q] = 1.0f;
        }
    run.Codes.Refinable_Count = code; // 30
    const int rows = pdf::PDF_Point_Count(run);
    // One row per pattern point and one column per code; the cast comes first so that the product
    // is formed in std::size_t.
    std::vector<float> J(static_cast<std::size_t>(rows) * code);
    for (auto _ : state) {
        // Every pass starts from a zeroed matrix, and the clearing is included in the time.
        std::fill(J.begin(), J.end(), 0.0f);
        pdf::Calc_Model_PDF(run, Tessera::col_major(J.data(), rows, code));
        benchmark::DoNotOptimize(J.data());
    }
    state.counters["columns"] = code;
}
BENCHMARK(BM_Calc_Model_PDF_Jacobian30)->Unit(benchmark::kMillisecond);

void BM_Lattice_Vectors_Shell(benchmark::State& state) {
    TSML_Crystal_Metrics::Cell_Type cube;
    TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, cube);
    std::vector<std::array<float, 3>> t;
    int count = 0;
    for (auto _ : state) {
        // The limit of 30 A is six cell edges along each axis. count and t are reused between
        // passes, so the counter below shows the last call.
        pdf::Lattice_Vectors_Shell(cube, 0.0f, 30.0f, count, t);
        benchmark::DoNotOptimize(t.data());
    }
    state.counters["translations"] = count;
}
BENCHMARK(BM_Lattice_Vectors_Shell)->Unit(benchmark::kMicrosecond);

} // namespace
