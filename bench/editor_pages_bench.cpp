// The editor's crystal-and-magnetic atom page: filling and reading back the form of a phase of 500 atoms
// of mixed types (and the page shown offscreen), and the atom-list resize of phase 1 of 16 phases holding
// 830 atoms.
#include <benchmark/benchmark.h>

#include "orvex/job_files.hpp"
#include "orvex/magnetic_atoms_form.hpp"

#ifdef ORVEX_WINDOW_BENCH
#include "dialogs.hpp"
#include "editor_dialog_loop.hpp"
#endif

namespace {

// Phases of the given atom counts; the atoms of phase 1 cycle through the types 0 to 4.
void make_atoms(refine::Engine_State& st, const std::vector<int>& counts) {
    st.Ctl.NPHASE = static_cast<int>(counts.size());
    int u = 0;
    for (std::size_t q = 0; q < counts.size(); ++q) {
        const int p = static_cast<int>(q) + 1;
        st.Ph.Nat(p) = counts[q];
        st.Ph.Jbt(p) = 10;
        for (int i = 1; i <= counts[q]; ++i) {
            ++u;
            st.At.Atom_Label(u) = "A" + std::to_string(i);
            st.At.Atom_Typ(u) = "FE";
            st.At.N_t(u) = i % 5;
            for (int c = 1; c <= 32; ++c) st.At.Atom_Par(u, c) = 0.01f * static_cast<float>(c);
        }
    }
}

void BM_Fill_Crystal_Magnetic_500(benchmark::State& state) {
    orvex::Editor_Session s;
    make_atoms(*s.st, {500});
    for (auto _ : state) {
        orvex::Magnetic_Atoms_Form f = orvex::Fill_Magnetic_Atoms(*s.st, 1, orvex::Magnetic_Page::Crystal_Magnetic);
        benchmark::DoNotOptimize(f.atoms.data());
    }
}
BENCHMARK(BM_Fill_Crystal_Magnetic_500)->Unit(benchmark::kMillisecond);

void BM_Store_Crystal_Magnetic_500(benchmark::State& state) {
    orvex::Editor_Session s;
    make_atoms(*s.st, {500});
    const orvex::Magnetic_Atoms_Form f = orvex::Fill_Magnetic_Atoms(*s.st, 1, orvex::Magnetic_Page::Crystal_Magnetic);
    for (auto _ : state) {
        const orvex::Apply_Result r = orvex::Apply_Magnetic_Atoms(f, *s.st);
        benchmark::DoNotOptimize(r.stay_open);
    }
}
BENCHMARK(BM_Store_Crystal_Magnetic_500)->Unit(benchmark::kMillisecond);

// Phase 1 of 16 (830 atoms) grows by one and shrinks back: every later atom moves twice.
void BM_Resize_Phase_1_Of_16(benchmark::State& state) {
    std::vector<int> counts(16, 52);
    counts[14] = counts[15] = 51;
    counts[0] = 51; // 829, room for one more
    orvex::Editor_Session s;
    make_atoms(*s.st, counts);
    for (auto _ : state) {
        orvex::Resize_Phase_Atoms(*s.st, 1, 52);
        orvex::Resize_Phase_Atoms(*s.st, 1, 51);
        benchmark::DoNotOptimize(s.st->Ph.Nat(16));
    }
}
BENCHMARK(BM_Resize_Phase_1_Of_16)->Unit(benchmark::kMillisecond);

#ifdef ORVEX_WINDOW_BENCH
void BM_Crystal_Magnetic_Page_Shown(benchmark::State& state) {
    tessera_bench::Start_Offscreen_Editor();
    orvex::window::Editor e;
    make_atoms(*e.session.st, {500});
    tessera_bench::Run_Cancelled_Dialog(state, 185, [&] { orvex::window::Atoms_Crystal_Magnetic_Dialog(e, 1); });
}
BENCHMARK(BM_Crystal_Magnetic_Page_Shown)->Unit(benchmark::kMillisecond);
#endif

} // namespace
