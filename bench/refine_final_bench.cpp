// The final output of a plain run (no optional result files): two patterns of 40,000 points, five
// phases and 20,000 reflections per pattern (reflection listing, R-factor blocks, analysis, parameter
// listings); and the final reflection pass alone over 80,000 points and 20,000 reflections.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "math/units.hpp"
#include "refine/final/final_output.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/final/microstructure_files.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

namespace fs = std::filesystem;

// Builds a synthetic engine state in memory, so the final-output code can be timed without reading
// input files. The constructor enters a private temporary directory, sizes and fills the arrays,
// keeps a copy of the calculated profile and opens the output units there; the destructor undoes
// this. The full-output benchmark puts the profile back and reopens the units between iterations
// with the clock stopped. The reflection pass and the direction files use smaller runs, and the
// diagram grid needs none.
struct Run {
    fs::path dir, old;
    refine::Capture_Messages cap;
    std::unique_ptr<refine::Engine_State> st;
    std::vector<float> yc;

    Run(int patterns, int phases, int points, int reflections, int npar) {
        dir = fs::temp_directory_path() / ("refine_final_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
        refine::Refinement_Dims d;
        d.MaxPOINT = points;
        d.MaxREFLX = reflections;
        // The floor of 10 keeps the parameter arrays non-empty for the runs that pass npar = 0.
        d.MaxPARAM = std::max(npar, 10);
        d.MaxOVERL = 64;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = patterns;
        refine::Allocate_Refinement_Arrays(*st);
        // cap is declared before st, so it is destroyed after it and outlives the state that holds
        // its interface.
        st->Msg = cap.iface();
        refine::Job_Code(st->Pat) = "job";
        st->Run.Multi_Pattern_Flag = patterns > 1;
        st->Ctl.NPHASE = phases;
        st->Ctl.MAXS = npar;
        st->Ctl.MAT = 1;
        for (int k = 1; k <= npar; ++k) {
            st->Dyn.NAMPAR(k) = "Par_" + std::to_string(k);
            st->Dyn.RJAC(k, k) = 1.0f;
            st->Dyn.VALX(k) = 1.0f;
        }
        auto& P = st->Pat;
        auto& D = st->Dyn;
        // Needs at least two points. With 40,000 points the step is about 0.00375 degrees, and the
        // last point falls on THMAX.
        const float step = 150.0f / float(points - 1);
        for (int p = 1; p <= patterns; ++p) {
            P.Patt_Flag(p) = 1;
            P.NPTS(p) = points;
            P.THMIN(p) = 10.0f;
            P.STEP(p) = step;
            P.THMAX(p) = 160.0f;
            P.Const_Step(p) = 1;
            P.Wdt(p) = 8.0f;
            P.Ioc(p) = 1;
            P.Ana(p) = 1;
            P.Lambda1_2(1, p) = 1.5405f;
            P.Ymax(p) = 5000.0f;
            P.Dat_File(p) = "data" + std::to_string(p);
            for (int ph = 1; ph <= phases; ++ph) {
                auto& PP = st->PP;
                PP.Contrib(ph, p) = 1;
                PP.Npr(ph, p) = 5;
                PP.Prof_Par(ph, 1, p) = 0.01f;
                PP.Prof_Par(ph, 17, p) = 0.5f;
                PP.Cell_Volume(1, ph, p) = 300.0f + 10.0f * float(ph);
                PP.Brind(ph, p) = 1.0f;
                PP.Phase_Nref(ph, p) = reflections / phases;
                st->Ph.ATZ(ph) = 1000.0f;
                st->Ph.Phase_Name(ph) = "Phase " + std::to_string(ph);
                st->Ph.Jvi(ph) = 1; // no viewer file
            }
            // Reflections evenly spread over the range, the phases interleaved.
            const int nr = (reflections / phases) * phases;
            for (int k = 1; k <= nr; ++k) {
                const float t = 10.5f + 149.0f * float(k - 1) / float(nr);
                // Indices cycle with k and the phase number runs 1 to phases: with five phases, k
                // = 27 gives indices 7, 1, 6 and phase 2.
                D.IREFS(k, p) =
                    refine::Reflection_Code(k % 20, (k / 20) % 20, k % 7, 1, 1 + (k - 1) % phases);
                D.REFS(k, 1, p) = 0.05f + 0.0005f * t;
                D.REFS(k, 2, p) = t;
                D.REFS(k, 3, p) = 10.0f;
                // Bragg's law, d = lambda / (2 sin theta). Dividing by 114.59156 (360/pi) turns
                // two-theta in degrees into theta in radians; t = 60 gives d = 1.5405.
                D.REFS(k, 4, p) = 1.5405f / (2.0f * std::sin(t / 114.59156f));
                D.FF(k, p) = 100.0f;
                D.CORR(k, p) = 1.0f;
                D.MLT(k, p) = 4;
            }
            for (int i = 1; i <= points; ++i) {
                const float x = 10.0f + step * float(i - 1);
                D.TXV(i, p) = x;
                D.BK(i, p) = 100.0f;
                D.YC(i, p) = 50.0f + 5.0f * std::sin(x);
                // YC holds no background, so observed minus background minus calculated leaves a
                // small residual, sin(x).
                D.Y(i, p) = 150.0f + 6.0f * std::sin(x);
                D.VAR(i, p) = D.Y(i, p);
                // The reflections contributing to a point lie within about half a degree of it,
                // clamped to 1..nr. Near x = 85 with 20,000 reflections, k0 is 9932 (84.49
                // degrees) and k1 is 10069 (85.51 degrees).
                const int k0 = std::max(1, int(float(nr) * (x - 11.0f) / 149.0f));
                const int k1 = std::min(nr, int(float(nr) * (x - 10.0f) / 149.0f) + 2);
                // Both limits are packed into one int with the reflection count as base: 9932 and
                // 10069 give 201389932. The largest value here, about 4.0e8, fits 32 bits; the
                // product grows with the square of the count.
                D.KR(i, p) = k0 + reflections * k1;
            }
            P.SumYobs(p) = 150.0f * float(points);
            P.SumYnet(p) = 50.0f * float(points);
            P.Npts_Bragg(p) = points;
            P.Residual_B(p) = 2.0f * float(points);
        }
        // Taken once all patterns are filled, since restore() copies the whole array back.
        yc.assign(D.YC.span().begin(), D.YC.span().end());
        // The names are relative, so the directory change above must come first.
        for (int u : {2, 7, 8}) Tessera::open_unit(u, "u" + std::to_string(u), Tessera::Unit_Action::Write);
    }
    // Relies on YC keeping the size it had when the copy was taken.
    void restore() { std::copy(yc.begin(), yc.end(), st->Dyn.YC.span().begin()); }
    // The units are closed and the old directory re-entered before the temporary one is removed.
    ~Run() {
        for (int u : {2, 7, 8}) Tessera::close_unit(u);
        fs::current_path(old);
        fs::remove_all(dir);
    }
};

void BM_Final_Output_Two_Patterns_Five_Phases(benchmark::State& state) {
    Run r(2, 5, 40000, 20000, 50);
    refine::Run_Files files;
    for (auto _ : state) {
        refine::Write_Final_Output(*r.st, files);
        state.PauseTiming();
        r.restore();
        // Also runs after the last iteration, so the destructor finds the units open.
        for (int u : {2, 7, 8}) Tessera::open_unit(u, "u" + std::to_string(u), Tessera::Unit_Action::Write);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Final_Output_Two_Patterns_Five_Phases)->Unit(benchmark::kMillisecond);

void BM_Final_Reflection_Pass(benchmark::State& state) {
    Run r(1, 1, 80000, 20000, 0);
    // Replaces the 1 set by the constructor with the benchmark argument, 0 or 1.
    r.st->Pat.Ioc(1) = int(state.range(0));
    for (auto _ : state) {
        auto s = refine::Final_Reflection_Pass(*r.st, 1, 1);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Final_Reflection_Pass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The micro-structure direction files of a cubic phase (quartic m-3m strain, isotropic size): 32,851
// directions, each with the model and its derivatives, one line, then the diagram's three files.
void micro_phase(Run& r) {
    auto& st = *r.st;
    TSML_Crystal_Metrics::Set_Cell({4.0f, 4.0f, 4.0f}, {90, 90, 90}, st.Ph.Phase_Metrics(1));
    TSML_Symmetry::Set_SpaceGroup("P m -3 m", st.Ph.Phase_SpaceGroup(1));
    // 1/16 is 1/a² for the cell edge of 4 set above.
    for (int i = 6; i <= 8; ++i) st.PP.Prof_Par(1, i, 1) = 1.0f / 16.0f;
    st.Ph.Str(1) = 1;
    st.Ph.Strain_Model(1) = 14;
    st.PP.Prof_Par(1, 18, 1) = 0.02f;
    st.PP.Prof_Par(1, 19, 1) = 0.01f;
    st.PP.Prof_Par(1, 16, 1) = 0.1f;
}
void BM_Micro_Direction_File(benchmark::State& state) {
    Run r(1, 1, 100, 10, 0);
    micro_phase(r);
    for (auto _ : state) {
        // The argument picks the file: 0 for size, 1 for strain.
        if (state.range(0) == 0)
            refine::Write_Size_File(*r.st, 1, 1, 15000.0f);
        else
            refine::Write_Strain_File(*r.st, 1, 1);
    }
}
BENCHMARK(BM_Micro_Direction_File)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Micro_Diagram_Grid(benchmark::State& state) {
    const std::vector<float> D(std::size_t(refine::Diagram_Size), 0.9f);
    for (auto _ : state) benchmark::DoNotOptimize(refine::Micro_Diagram_Grid(D));
}
BENCHMARK(BM_Micro_Diagram_Grid)->Unit(benchmark::kMillisecond);

} // namespace
