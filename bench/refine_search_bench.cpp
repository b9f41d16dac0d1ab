// The global searches: one annealing cost evaluation (500 reflections, 20 atoms, 8 operators) and an
// annealing run of about 10^5 evaluations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "cell/crystal_cell.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/search/search.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/run_context.hpp"
#include "symmetry/construction.hpp"

// Every allocation of the program is counted, so that the cost evaluation can report its own.
namespace {
// Atomic because operator new may be called from several threads at once. It counts for the whole
// program, so users take the difference of two readings.
std::atomic<long long> Allocations{0};
}
// Replaces the global operator for the whole executable. A request for zero bytes becomes one
// byte, because malloc(0) may return null, which would be taken for a failure.
void* operator new(std::size_t n) {
    ++Allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace refine;

struct Job {
    std::unique_ptr<Engine_State> st;
    Capture_Messages cap;
    Anneal_Range g;

    // nat may be at most 30, the NATS limit set below; the two cases use 20 and 2.
    explicit Job(int nat) {
        Refinement_Dims d;
        d.MaxREFLX = 600;
        d.MaxPOINT = 20000;
        d.MaxPARAM = 80;
        d.MaxOVERL = 4;
        d.NPATT = 2;
        d.NATS = 30;
        st = Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        st->Ctl.NPHASE = 1;
        Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        auto& S = *st;
        S.Ph.Jbt(1) = 0;
        TSML_Symmetry::Set_SpaceGroup("P 4 2 2", S.Ph.Phase_SpaceGroup(1));
        TSML_Crystal_Metrics::Set_Cell({7.1f, 7.1f, 9.3f}, {90, 90, 90}, S.Ph.Phase_Metrics(1));
        S.Ph.Nsym(1) = int(S.Ph.Phase_SpaceGroup(1).Ops.size());
        S.Ph.Cen(1) = 1;
        S.Ph.Sym_Mult_Sq(1) = 1;
        S.PP.Irf(1, 1) = 4;
        S.PP.Prof_Par(1, 1, 1) = 1.0f;
        const auto& G = S.Ph.Phase_Metrics(1).GR;
        // The squares of the indices multiply the diagonal terms and the doubled off-diagonal
        // terms belong to the mixed products, which vanish for this right-angled cell. The same
        // six numbers go into Prof_Par 6 to 11.
        const float m[6] = {G[0][0], G[1][1], G[2][2], 2 * G[1][2], 2 * G[0][2], 2 * G[0][1]};
        for (int k = 0; k < 6; ++k) S.PP.Prof_Par(1, 6 + k, 1) = m[k];
        S.Ph.Nat(1) = nat;
        S.Pat.Scat_Coef(9, 1, 1) = 8.0f;
        for (int a = 1; a <= nat; ++a) {
            S.PP.Atom_Scat(a, 1, 1) = 1;
            S.At.Atom_Par(a, 5) = 1.0f;
            S.At.Atom_Par(a, 4) = 0.6f;
            for (int c = 1; c <= 3; ++c) S.At.Atom_Par(a, c) = std::fmod(0.137f * float(a * c) + 0.05f * c, 1.0f);
        }
        // The list is filled from the top of the table downwards. The index loops offer 512
        // triples but stop at 500, so entries 600 to 101 are used and 1 to 100 stay unused.
        // Starting l at 1 leaves out (0, 0, 0).
        int r = S.Dims.MaxREFLX, n = 0;
        for (int h = 0; h <= 7 && n < 500; ++h)
            for (int k = 0; k <= 7 && n < 500; ++k)
                for (int l = 1; l <= 8 && n < 500; ++l, --r, ++n) {
                    S.Dyn.IREFS(r, 1) = Reflection_Code(h, k, l, 1, 1);
                    // Half the reciprocal spacing, 1/(2d): for (0, 0, 1) with c = 9.3 it is about
                    // 0.0538.
                    S.Dyn.REFS(r, 4, 1) = 0.5f * std::sqrt(m[0] * h * h + m[1] * k * k + m[2] * l * l);
                    S.Dyn.ICOD(r, 1) = 1;
                    S.Dyn.CORR(r, 1) = 1.0f;
                    S.Dyn.SIGM(r, 1) = 1.0f;
                    S.Dyn.FOBS(r, 1) = 100.0f;
                }
        S.PP.Nref_Total(1, 1) = n;
        S.PP.Nobs_Int(1, 1) = n;
        S.PP.SumF2(1, 1) = 100.0f * n;
        // Comes last because it works from the reflections and counts stored above; the cost case
        // passes its range and sum to each evaluation.
        g = Annealing_Reflection_Tables(S, 1, 1);
    }
};

void BM_AnnealingCost(benchmark::State& state) {
    Job j(20);
    float cost = 0.0f;
    // One evaluation before the count starts, so that allocations made on first use are not
    // charged to the measured ones.
    Annealing_Cost(*j.st, 1, 1, 0, j.g.last, j.g.first, j.g.sum, cost);
    long long evaluations = 0;
    const long long before = Allocations;
    for (auto _ : state) {
        Annealing_Cost(*j.st, 1, 1, 0, j.g.last, j.g.first, j.g.sum, cost);
        benchmark::DoNotOptimize(cost);
        ++evaluations;
    }
    // The lower bound of 1 avoids a division by zero if the loop never ran.
    state.counters["allocations_per_evaluation"] = double(Allocations - before) / double(std::max(1LL, evaluations));
}
BENCHMARK(BM_AnnealingCost)->Unit(benchmark::kMicrosecond);

// 3 parameters x 300 cycles x 111 temperatures: about 10^5 evaluations of a 2-atom phase.
void BM_AnnealingRun(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "tessera_search_bench";
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (auto _ : state) {
        // The job is rebuilt in each pass, so an annealing run starts from untouched tables; its
        // set-up is part of the measured time.
        Job j(2);
        auto& S = *j.st;
        auto& D = S.Dyn;
        for (int k = 1; k <= 3; ++k) {
            // Parameters 1 to 3 are the x, y and z of atom 2; atom 1 receives no code.
            S.At.Atom_Code(2, k) = k;
            S.At.Atom_Mult(2, k) = 1.0f;
            D.ILI(k) = k;
            D.NUMPAR(k) = 1;
            D.VLM1(k) = 0.0f;
            D.VLM2(k) = 1.0f;
            D.DVX(k) = 0.1f;
            D.JPOUT(k) = 1;
            D.NAMPAR(k) = "P" + std::to_string(k);
        }
        S.Ctl.NRELL = S.Ctl.MAXS = 3;
        auto& R = S.Rec;
        R.T_ini = 5.0f, R.Anneal = 0.97f, R.Accept = 0.0f;
        // The product is 3 * 300 * 111 = 99,900 evaluations. NRELL and MAXS above must agree with
        // the three parameters filled in.
        R.NumTemps = 111, R.NCyclM = 300, R.NumThCyc = 50, R.InitConf = 0, R.Nsolu = 3, R.Nscalef = 1, R.NAlgor = 2;
        // A fixed seed makes the random sequence, and with it the work done, repeatable.
        R.Seed_Random.fill(4321);
        Job_Code(S.Pat) = "bench";
        Simulated_Annealing_Run(S, 1, 3);
        state.counters["evaluations"] = double(S.Ctl.Cycle_Now);
    }
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnnealingRun)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
