// Benchmarks of the refinement codes: Set_Param_Codes with automatic numbering over full tables (every
// slot of 16 phases in 80 patterns and 830 atoms), the join back, and the reset of the state.
#include <benchmark/benchmark.h>

#include "refine/codes/param_codes.hpp"
#include "refine/codes/reset.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

using refine::Engine_State;

// Standard limits, every phase in every pattern, a few hundred coded items scattered over the tables
// with holes between their numbers and some bare multipliers to number.
std::unique_ptr<Engine_State> Full_Tables() {
    auto st = refine::Make_Engine_State();
    const auto& d = st->Dims;
    st->Dyn.VALX.allocate({d.MaxPARAM + 1}, {0});
    st->Ctl.Num_Patterns = d.NPATT;
    st->Ctl.NPHASE = d.NPHT;
    st->Ctl.AUT_FLAG = true;
    int atoms = 0;
    for (int i = 1; i <= d.NPHT; ++i) {
        st->Ph.Nat(i) = i < d.NPHT ? d.NATS / d.NPHT : d.NATS - atoms;
        atoms += st->Ph.Nat(i);
        st->Ph.Nvk(i) = 2;
        for (int k = 1; k <= d.NPATT; ++k) st->PP.Contrib(i, k) = 1;
    }
    for (int k = 1; k <= d.NPATT; ++k) st->Pat.Patt_Flag(k) = 1;
    int n = 0;
    auto next_code = [&]() {
        n = n % 450 + 3; // numbers 3, 6, ... with holes between them
        return 10.0f * static_cast<float>(n) + 1.0f;
    };
    for (int k = 1; k <= d.NPATT; ++k) {
        st->Pat.Glb_Par(1, k) = 0.01f;
        st->Pat.Glb_Mult(1, k) = next_code();
        for (int i = 1; i <= d.NPHT; i += 5) st->PP.Prof_Mult(i, 1, k) = next_code();
    }
    for (int a = 1; a <= d.NATS; a += 25) {
        st->At.Atom_Par(a, 1) = 0.1f;
        st->At.Atom_Mult(a, 1) = a % 50 == 1 ? 1.0f : next_code();
    }
    return st;
}

struct Codes_Copy {
    refine::Array<float, 3> prof;
    refine::Array<float, 2> glb, atom;
    refine::Array<float, 3> vec;
    explicit Codes_Copy(const Engine_State& st)
        : prof(st.PP.Prof_Mult), glb(st.Pat.Glb_Mult), atom(st.At.Atom_Mult), vec(st.Ph.Prop_Vec_Mult) {}
    void restore(Engine_State& st) const {
        st.PP.Prof_Mult = prof;
        st.Pat.Glb_Mult = glb;
        st.At.Atom_Mult = atom;
        st.Ph.Prop_Vec_Mult = vec;
        st.Dyn.VALX.clear();
        st.Ctl.AUT_FLAG = true;
        st.Ctl.MAXS = 0;
    }
};

void BM_Set_Param_Codes_Auto(benchmark::State& state) {
    auto st = Full_Tables();
    const Codes_Copy saved(*st);
    for (auto _ : state) {
        state.PauseTiming();
        saved.restore(*st);
        state.ResumeTiming();
        auto status = refine::Set_Param_Codes(*st);
        benchmark::DoNotOptimize(status);
    }
    state.counters["MAXS"] = st->Ctl.MAXS;
}
BENCHMARK(BM_Set_Param_Codes_Auto)->Unit(benchmark::kMillisecond);

void BM_Get_Codeword(benchmark::State& state) {
    auto st = Full_Tables();
    refine::Set_Param_Codes(*st);
    const Codes_Copy split(*st);
    for (auto _ : state) {
        state.PauseTiming();
        split.restore(*st);
        state.ResumeTiming();
        refine::Get_Codeword(*st);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Get_Codeword)->Unit(benchmark::kMillisecond);

void BM_Reset_One_Pattern(benchmark::State& state) {
    auto st = refine::Make_Engine_State();
    refine::Allocate_Refinement_Arrays(*st);
    for (auto _ : state) {
        refine::Reset_Refinement_State(*st);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Reset_One_Pattern)->Unit(benchmark::kMillisecond);

} // namespace
