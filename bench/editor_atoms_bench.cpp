// The crystal atom page of the editor: filling and reading back the form of a phase of 500 atoms, 250
// of them anisotropic (the form, and the page shown offscreen), and deleting phase 1 of 16 phases holding
// 830 atoms through the phases dialog.
#include <benchmark/benchmark.h>

#include "orvex/atoms_form.hpp"
#include "orvex/job_files.hpp"
#include "orvex/phase_forms.hpp"

#ifdef ORVEX_WINDOW_BENCH
#include "dialogs.hpp"
#include "editor_dialog_loop.hpp"
#endif

namespace {

// Phases of the given atom counts, each atom with a label and a type, every second one anisotropic.
void make_atoms(refine::Engine_State& st, const std::vector<int>& counts) {
    st.Ctl.NPHASE = static_cast<int>(counts.size());
    int u = 0;
    for (std::size_t q = 0; q < counts.size(); ++q) {
        st.Ph.Nat(static_cast<int>(q) + 1) = counts[q];
        st.Ph.Phase_Name(static_cast<int>(q) + 1) = "Phase " + std::to_string(q + 1);
        for (int i = 1; i <= counts[q]; ++i) {
            ++u;
            st.At.Atom_Label(u) = "A" + std::to_string(i);
            st.At.Atom_Typ(u) = "O";
            st.At.N_t(u) = i % 2 == 0 ? 2 : 0;
            for (int c = 1; c <= 18; ++c) st.At.Atom_Par(u, c) = 0.01f * static_cast<float>(c);
        }
    }
}

void BM_Fill_500_Atoms(benchmark::State& state) {
    orvex::Editor_Session s;
    make_atoms(*s.st, {500});
    for (auto _ : state) {
        orvex::Crystal_Atoms_Form f = orvex::Fill_Crystal_Atoms(*s.st, 1);
        benchmark::DoNotOptimize(f.atoms.data());
    }
}
BENCHMARK(BM_Fill_500_Atoms)->Unit(benchmark::kMillisecond);

void BM_Store_500_Atoms(benchmark::State& state) {
    orvex::Editor_Session s;
    make_atoms(*s.st, {500});
    const orvex::Crystal_Atoms_Form f = orvex::Fill_Crystal_Atoms(*s.st, 1);
    for (auto _ : state) {
        const orvex::Apply_Result r = orvex::Apply_Crystal_Atoms(f, *s.st);
        benchmark::DoNotOptimize(r.stay_open);
    }
}
BENCHMARK(BM_Store_500_Atoms)->Unit(benchmark::kMillisecond);

void BM_Delete_Phase_1_Of_16(benchmark::State& state) {
    std::vector<int> counts(16, 52);
    counts[14] = counts[15] = 51; // 830 atoms
    for (auto _ : state) {
        state.PauseTiming();
        orvex::Editor_Session s;
        make_atoms(*s.st, counts);
        orvex::Phases_Form f = orvex::Open_Phases(*s.st);
        state.ResumeTiming();
        orvex::Phases_Button(f, *s.st, 1139);
        benchmark::DoNotOptimize(s.st->Ph.Nat(1));
    }
}
BENCHMARK(BM_Delete_Phase_1_Of_16)->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef ORVEX_WINDOW_BENCH
// The page of the 500-atom phase offscreen: load, fill, show, Cancel, unload.
void BM_Atoms_Page_Shown(benchmark::State& state) {
    tessera_bench::Start_Offscreen_Editor();
    orvex::window::Editor e;
    make_atoms(*e.session.st, {500});
    tessera_bench::Run_Cancelled_Dialog(state, 174, [&] { orvex::window::Atoms_Page_Crystal(e, 1); });
}
BENCHMARK(BM_Atoms_Page_Shown)->Unit(benchmark::kMillisecond);
#endif

} // namespace
