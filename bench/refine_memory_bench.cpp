// Resident memory of a crvk run: the PbSO4 example (6,001 points) with the default limits and with
// MaxPOINT raised to 10^8 in corvalin.dim. Raising a limit must cost nothing until a job uses it: the
// two peaks (the children's maximum resident set, counter rss_MB) should agree within 10 %.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A scratch folder holding the example's job; corvalin.dim beside it when a MaxPOINT is given.
fs::path job_folder(long max_point) {
    const fs::path dir = fs::temp_directory_path() / ("refine_memory_bench_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(max_point));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path ex = fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4";
    for (const char* f : {"pbso4.pcr", "PBSO4.XRA", "INST_XRY.PRM"}) fs::copy_file(ex / f, dir / f);
    if (max_point > 0)
        std::ofstream(dir / "corvalin.dim") << "MaxPOINT = " << max_point
                                            << " !\nMaxREFLX = 20000 !\nMaxPARAM = 500 !\nMaxOVERL = 2024 !\n";
    return dir;
}

// crvk on the job in its folder, output to /dev/null; the child's peak resident set in kB, or -1.
long run_crvk(const fs::path& dir) {
    const std::string program = CRVK_PROGRAM, job = "pbso4";
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(job.c_str()), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    fs::current_path(old);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    rusage ru{};
    if (::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return ru.ru_maxrss;
}

void BM_PbSO4_Resident_Memory(benchmark::State& state) {
    const long max_point = state.range(0);
    const fs::path dir = job_folder(max_point);
    long rss = 0;
    for (auto _ : state) {
        fs::copy_file(fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4" / "pbso4.pcr", dir / "pbso4.pcr",
                      fs::copy_options::overwrite_existing);
        rss = run_crvk(dir);
        if (rss < 0) {
            state.SkipWithError("crvk failed");
            break;
        }
    }
    state.counters["rss_MB"] = static_cast<double>(rss) / 1024.0;
    fs::remove_all(dir);
}

} // namespace

// 0: the default limits (no corvalin.dim); 10^8 points per pattern.
BENCHMARK(BM_PbSO4_Resident_Memory)->Arg(0)->Arg(100000000)->Unit(benchmark::kMillisecond)->Iterations(3);
