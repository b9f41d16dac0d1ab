// The control-file editor's file paths on a large job (7 patterns, 16 phases, 800 atoms): the editor's
// read and write sequences beside the engine's own read and write of the same file, the change watch
// that runs after every event, and dialog 104 opened, filled and closed offscreen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "math/findfmt.hpp"
#include "orvex/job_files.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/editor_services.hpp"

#ifdef ORVEX_WINDOW_BENCH
#include "dialogs.hpp"
#include "editor_dialog_loop.hpp"
#endif

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The PbSO4 job with 50 atoms in its phase, grown to 16 phases and 7 patterns by the engine's own copy
// services, written once into a temporary folder.
const std::string& large_job() {
    static const std::string job = [] {
        std::string text = slurp(fs::path(TESSERA_SOURCE_DIR) / "examples/pbso4/pbso4.pcr");
        const std::string nat = "   5   0   0   0   0   0   0          0.0000   0   0";
        text.replace(text.find(nat), 4, "  50");
        std::string extra;
        for (int i = 4; i <= 48; ++i) {
            std::string label = "O" + std::to_string(i);
            label.resize(7, ' ');
            extra += label + "O       0.08500  0.02600  0.80600  0.78957   1.00000   0   0   0    0\n" +
                     "                  0.00     0.00     0.00     0.00      0.00\n";
        }
        const std::string after = "!-------> Profile Parameters for Pattern #  1";
        text.insert(text.find(after), extra);
        std::string tmpl = (fs::temp_directory_path() / "orvex-bench-XXXXXX").string();
        const fs::path folder = ::mkdtemp(tmpl.data());
        for (const char* f : {"pbso4.dat", "INST_XRY.PRM"}) {
            std::error_code ec;
            fs::copy_file(fs::path(TESSERA_SOURCE_DIR) / "examples/pbso4" / f, folder / f, ec);
        }
        std::ofstream(folder / "large.pcr") << text;
        orvex::Editor_Session s;
        s.job = (folder / "large").string();
        if (!orvex::Load_Control_File(s).ok) std::abort();
        auto& st = *s.st;
        for (int q = 2; q <= 16; ++q) {
            if (!refine::Copy_Phase(st, 1)) std::abort();
            ++st.Ctl.NPHASE;
        }
        for (int n = 2; n <= 7; ++n) {
            if (!refine::Copy_Pattern(st, 1)) std::abort();
            ++st.Ctl.Num_Patterns;
        }
        st.Ctl.SINGLE_FORM = false;
        if (!orvex::Save_Control_File(s).ok) std::abort();
        orvex::Editor_Session check;
        check.job = s.job;
        if (!orvex::Load_Control_File(check).ok || check.st->Ctl.Num_Patterns != 7 || check.st->Ctl.NPHASE != 16)
            std::abort();
        return s.job;
    }();
    return job;
}

} // namespace

static void BM_Editor_Read_Sequence(benchmark::State& state) {
    orvex::Editor_Session s;
    const std::string job = large_job(); // made once, outside the timing
    for (auto _ : state) {
        s.job = job;
        if (!orvex::Load_Control_File(s).ok) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_Editor_Read_Sequence)->Unit(benchmark::kMillisecond);

// The reference: the engine's reader alone on the same file.
static void BM_Engine_Read(benchmark::State& state) {
    auto st = orvex::Make_Editor_State();
    const std::string path = large_job() + ".pcr";
    for (auto _ : state) {
        refine::Line_Source src;
        refine::Line_Source::From_File(path, src);
        refine::Read_Control_File(*st, src, 0);
        if (TSML_Text_Tools::FindFMT_Status.Err_Code != 0) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_Engine_Read)->Unit(benchmark::kMillisecond);

static void BM_Editor_Write_Sequence(benchmark::State& state) {
    orvex::Editor_Session s;
    s.job = large_job();
    orvex::Load_Control_File(s);
    for (auto _ : state)
        if (!orvex::Save_Control_File(s).ok) state.SkipWithError("write failed");
}
BENCHMARK(BM_Editor_Write_Sequence)->Unit(benchmark::kMillisecond);

static void BM_Engine_Write(benchmark::State& state) {
    orvex::Editor_Session s;
    s.job = large_job();
    orvex::Load_Control_File(s);
    const std::string path = s.job + "_engine.pcr";
    s.st->Ctl.NXT = 1;
    for (auto _ : state)
        if (!refine::Write_Control_File(*s.st, path)) state.SkipWithError("write failed");
}
BENCHMARK(BM_Engine_Write)->Unit(benchmark::kMillisecond);

// One event's change watch: a stat of the control file and the comparison.
static void BM_Change_Watch(benchmark::State& state) {
    orvex::Editor_Session s;
    s.job = large_job();
    orvex::Load_Control_File(s);
    for (auto _ : state) benchmark::DoNotOptimize(orvex::Check_External_Change(s));
}
BENCHMARK(BM_Change_Watch)->Unit(benchmark::kMicrosecond);

#ifdef ORVEX_WINDOW_BENCH
// Dialog 104 on the large job: load, fill every pattern and phase page, show, Cancel, unload.
static void BM_Dialog_104(benchmark::State& state) {
    tessera_bench::Start_Offscreen_Editor();
    orvex::window::Editor e;
    e.session.job = large_job();
    orvex::Load_Control_File(e.session);
    tessera_bench::Run_Cancelled_Dialog(state, 104, [&] { orvex::window::Dialog_Refinement_Params(e); });
}
BENCHMARK(BM_Dialog_104)->Unit(benchmark::kMillisecond);
#endif
