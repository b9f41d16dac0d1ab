// Chunks of independent work run on a few threads, taken as the threads come free. The caller keeps
// one result per chunk and combines them in chunk order, so that what it computes does not depend on
// the number of threads or on timing.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace refine {

// Work units (about one profile evaluation each) that pay for starting and joining one more thread.
inline constexpr double Min_Thread_Work = 6000.0;

// Threads for `work` units in `chunks` chunks: at most `threads`, at most one per chunk, and no more
// than the work pays for, so that a small job never runs slower on more threads.
inline int Work_Threads(double work, int chunks, int threads) {
    const int by_work = int(std::min(1.0e6, work / Min_Thread_Work));
    return std::clamp(std::min(threads, by_work), 1, std::max(1, chunks));
}

// run(c, w) for c = 0 .. chunks-1 on min(threads, chunks) threads (the calling one among them), w the
// number of the thread (0 the caller) for state kept per thread. An exception of a chunk is rethrown
// after all have ended, the one of the lowest chunk first.
template <class F> void Run_Chunks(int chunks, int threads, F&& run) {
    if (chunks <= 0) return;
    std::vector<std::exception_ptr> fail(static_cast<std::size_t>(chunks));
    std::atomic<int> next{0};
    auto take = [&](int w) {
        for (int c = next++; c < chunks; c = next++) {
            try {
                run(c, w);
            } catch (...) {
                fail[std::size_t(c)] = std::current_exception();
            }
        }
    };
    const int T = std::clamp(threads, 1, chunks);
    if (T == 1) {
        take(0);
    } else {
        std::vector<std::thread> pool;
        pool.reserve(std::size_t(T - 1));
        for (int t = 1; t < T; ++t) pool.emplace_back(take, t);
        take(0);
        for (auto& th : pool) th.join();
    }
    for (const auto& f : fail)
        if (f) std::rethrow_exception(f);
}

} // namespace refine
