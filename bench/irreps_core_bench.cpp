// Modalist's costs: the representations of G_k at k = 0 for all 230 groups, a whole long-output run of
// Pm-3m with ten sites on general positions, and the basis functions of a 48-atom site for a
// six-dimensional representation. No peer library computes small representations; the numpy character
// computation of the tests (tools/irreps_peers.py) is timed beside them by hand for scale.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "job_input.hpp"
#include "math/tolerance.hpp"
#include "site_analysis.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup.hpp"

using namespace modalist;

namespace {

struct Job_Run {
    Modalist_State st;
    std::ostringstream out;
};

void run(Job_Run& j, const std::vector<std::string>& lines, bool sites) {
    j.st.lines = lines;
    j.st.report = j.st.cv = j.st.screen = &j.out;
    try {
        Read_Job_Input(j.st);
        if (sites && j.st.Kvec_Given && j.st.Atoms_Given)
            for (int s = 1; s <= static_cast<int>(j.st.Sites.size()); ++s) {
                Site_Analysis(j.st, s);
                Decompose_Representation(j.st);
                if (j.st.Long_Output) General_Information(j.st, s);
                Site_Basis_Functions(j.st, s);
            }
    } catch (const Run_Stop&) {
    }
    TSML_Maths::Set_Default_Tolerance();
}

void BM_Gamma_All_Groups(benchmark::State& state) {
    for (auto _ : state) {
        int irreps = 0;
        for (int n = 1; n <= 230; ++n) {
            Job_Run j;
            run(j, {"SPGR " + std::to_string(n), "KVEC 0 0 0 GM"}, false);
            irreps += j.st.Num_Irreps;
        }
        benchmark::DoNotOptimize(irreps);
    }
}

void BM_Pm3m_Ten_General_Sites(benchmark::State& state) {
    std::vector<std::string> lines{"SPGR P m -3 m", "KVEC 0 0 0 GM", "BASIR AXI"};
    for (int s = 0; s < 10; ++s)
        lines.push_back("ATOM A" + std::to_string(s) + " Fe 0." + std::to_string(11 + 7 * s) + " 0." + std::to_string(23 + 5 * s) +
                        " 0." + std::to_string(31 + 3 * s));
    for (auto _ : state) {
        Job_Run j;
        run(j, lines, true);
        benchmark::DoNotOptimize(j.out.str().size());
    }
}

void BM_Basis_48_Atom_Site_Dim6(benchmark::State& state) {
    // Fd-3m at k = (1,0,0) has no 6-dimensional small representation; the W point of Fm-3m's general
    // position does not either, so the 48-atom general orbit of Pm-3m at R (k = 1/2,1/2,1/2) is used:
    // its G_k is the whole m-3m and the run treats every representation of dimension up to 3. The
    // six-dimensional case is the H point of Ia-3d (k = 1,1,1 in the conventional basis).
    Job_Run setup;
    run(setup, {"SPGR I a -3 d", "KVEC 1 1 1 H", "BASIR AXI", "ATOM A Fe 0.11 0.23 0.37"}, false);
    for (auto _ : state) {
        Job_Run j;
        run(j, {"SPGR I a -3 d", "KVEC 1 1 1 H", "BASIR AXI", "ATOM A Fe 0.11 0.23 0.37"}, true);
        benchmark::DoNotOptimize(j.out.str().size());
    }
    int dmax = 0;
    for (const auto& M : setup.st.Irreps) dmax = std::max(dmax, M.dim);
    state.counters["max_dim"] = dmax;
    state.counters["atoms"] = setup.st.Sites.empty() ? 0 : static_cast<double>(setup.st.Sites[0].atoms.size());
}

} // namespace

BENCHMARK(BM_Gamma_All_Groups)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Pm3m_Ten_General_Sites)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Basis_48_Atom_Site_Dim6)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
