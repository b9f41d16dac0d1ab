// The benchmarks' python3 peers: started from an argument vector (no shell), one thread each for BLAS and
// OpenMP so that the peer's figure is comparable with ours, standard error discarded.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace tessera_bench {

// The numbers the peer printed on standard output, in order; empty when python3 could not run or failed.
inline std::vector<double> Run_Python_Peer(const std::vector<std::string>& args) {
    std::vector<std::string> argv_text{"/usr/bin/python3"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_text{"OMP_NUM_THREADS=1", "OPENBLAS_NUM_THREADS=1", "MKL_NUM_THREADS=1"};
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("OMP_NUM_THREADS=", 0) != 0 && entry.rfind("OPENBLAS_NUM_THREADS=", 0) != 0 &&
            entry.rfind("MKL_NUM_THREADS=", 0) != 0)
            env_text.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (rc == 0) {
        char buf[4096];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    }
    ::close(out[0]);
    if (rc != 0) return {};
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::vector<double> values;
    std::istringstream in(text);
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// Writes the script to the temporary folder under the given name and runs it with the arguments.
inline std::vector<double> Run_Python_Script(const std::string& file_name, const char* script,
                                             std::vector<std::string> args = {}) {
    const auto path = std::filesystem::temp_directory_path() / file_name;
    std::ofstream(path) << script;
    args.insert(args.begin(), path.string());
    return Run_Python_Peer(args);
}

// The first number the peer printed, or the fallback.
inline double First_Or(const std::vector<double>& values, double fallback) {
    return values.empty() ? fallback : values.front();
}

// The peer's seconds as every iteration's manual time; without a positive figure the benchmark is
// skipped with `missing` and false is returned.
inline bool Report_Peer_Seconds(benchmark::State& state, double best, const char* missing) {
    if (!(best > 0)) {
        state.SkipWithError(missing);
        return false;
    }
    for (auto _ : state) state.SetIterationTime(best);
    return true;
}

}  // namespace tessera_bench
