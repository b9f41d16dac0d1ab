// Benchmarks of sequential mode: the series handling of a three-file series (numbering probe, the
// existence tests, summary lines, the listings removed, a copy of a 300 kB profile file and the log
// line per file) around a run that only leaves the files a run leaves; and the three-file PbSO4 series
// of examples/pbso4_series (3 cycles a run) beside the same three runs made one by one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "math/units.hpp"
#include "refine/run/console_messages.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/run/sequential_series.hpp"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("refine_sequential_bench_" + std::to_string(::getpid()));
    fs::path old = fs::current_path();
    Folder() {
        fs::create_directories(path);
        fs::current_path(path);
    }
    ~Folder() {
        fs::current_path(old);
        fs::remove_all(path);
    }
};

const std::string Profile(300000, 'p');

void write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

refine::Sequential_Series Series(const std::string& job) {
    refine::Sequential_Series s;
    s.job_code = job;
    s.data_code = "pbso4_";
    s.data_ext = ".dat";
    s.first = 1;
    s.last = 3;
    s.save_prf = true;
    return s;
}

void BM_Series_Handling_Three_Files(benchmark::State& state) {
    Folder f;
    for (int n = 1; n <= 3; ++n) write("pbso4_" + std::to_string(n) + ".dat", "x\n");
    auto st = refine::Make_Engine_State();
    Tessera::open_unit(refine::Run_Unit::Seq_Log, "job.log", Tessera::Unit_Action::Write);
    refine::Series_Front front;
    front.screen = [](std::string_view) {};
    front.log = [](std::string_view l) { Tessera::write_record(refine::Run_Unit::Seq_Log, l); };
    const auto series = Series("job");
    for (auto _ : state) {
        // The files a run leaves are made outside the timing.
        state.PauseTiming();
        st->Run.Parval_Count = 0;
        state.ResumeTiming();
        front.run = [&state](refine::Engine_State& s) {
            state.PauseTiming();
            for (const char* e : {".out", ".sum"}) write(std::string("job") + e, "listing\n");
            write("job.prf", Profile);
            s.Ctl.Num_Patterns = 1;
            s.Ctl.NPHASE = 1;
            state.ResumeTiming();
            // The copy a run makes at its end.
            benchmark::DoNotOptimize(refine::Stage_Series_Files(s));
            return 0;
        };
        const auto n = refine::Probe_Series_Numbering(series);
        benchmark::DoNotOptimize(refine::Run_Sequential_Series(*st, series, n, front));
    }
    Tessera::close_unit(refine::Run_Unit::Seq_Log);
}
BENCHMARK(BM_Series_Handling_Three_Files)->Unit(benchmark::kMillisecond);

// The PbSO4 job of the series in a folder of its own.
struct PbSO4_Folder : Folder {
    PbSO4_Folder() {
        const std::string ex = std::string(TESSERA_SOURCE_DIR) + "/examples/";
        for (const char* f : {"pbso4_1.dat", "pbso4_2.dat", "pbso4_3.dat"})
            fs::copy_file(ex + "pbso4_series/" + f, f, fs::copy_options::overwrite_existing);
        std::ifstream in(ex + "pbso4_series/pbso4.pcr", std::ios::binary);
        pcr.assign(std::istreambuf_iterator<char>(in), {});
        pcr.replace(pcr.find("\n 40  0.10"), 10, "\n  3  0.10");
    }
    std::string pcr;
};

// The engine state and host of real runs, their messages into the series log.
struct Real_Runs {
    refine::Console_Messages m;
    refine::Run_Host host;
    std::unique_ptr<refine::Engine_State> st = refine::Make_Engine_State();
    Real_Runs() {
        m.Message_Unit = refine::Run_Unit::Seq_Log;
        Tessera::open_unit(refine::Run_Unit::Seq_Log, "pbso4.log", Tessera::Unit_Action::Write);
        st->Msg = m.iface();
        host.host = m.host();
    }
    ~Real_Runs() { Tessera::close_unit(refine::Run_Unit::Seq_Log); }
};

void BM_PbSO4_Series(benchmark::State& state) {
    PbSO4_Folder f;
    Real_Runs r;
    auto& st = r.st;
    auto& host = r.host;
    refine::Series_Front front;
    front.screen = [](std::string_view) {};
    front.log = [](std::string_view l) { Tessera::write_record(refine::Run_Unit::Seq_Log, l); };
    front.run = [&host](refine::Engine_State& s) { return refine::Run_Refinement(s, host, 0, 0); };
    const auto series = Series("pbso4");
    for (auto _ : state) {
        write("pbso4.pcr", f.pcr);
        st->Run.Parval_Count = 0;
        benchmark::DoNotOptimize(
            refine::Run_Sequential_Series(*st, series, refine::Probe_Series_Numbering(series), front));
    }
}
BENCHMARK(BM_PbSO4_Series)->Unit(benchmark::kMillisecond);

// The same three runs without the series around them (the control file chained by hand).
void BM_PbSO4_Three_Runs(benchmark::State& state) {
    PbSO4_Folder f;
    Real_Runs r;
    auto& st = r.st;
    auto& host = r.host;
    const auto series = Series("pbso4");
    for (auto _ : state) {
        write("pbso4.pcr", f.pcr);
        for (int n = 1; n <= 3; ++n) {
            refine::Set_Series_Run_State(*st, series, "pbso4_" + std::to_string(n));
            benchmark::DoNotOptimize(refine::Run_Refinement(*st, host, 0, 0));
        }
    }
}
BENCHMARK(BM_PbSO4_Three_Runs)->Unit(benchmark::kMillisecond);

} // namespace
