// Chunks of independent work run on a few threads, taken as the threads come free. The caller keeps
// one result per chunk and combines them in chunk order, so that what it computes does not depend on
// the number of threads or on timing. The threads are those of the run's pool where there is one.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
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

// Threads made once and kept for a run, so that the chunks of every call are handed to threads that
// already wait instead of threads started for the call. Owned by the run (its cycles' working storage)
// and used only by the thread that owns it; a call made while the pool is busy (from inside one of its
// chunks) starts threads of its own.
class Chunk_Pool {
public:
    Chunk_Pool() = default;
    Chunk_Pool(const Chunk_Pool&) = delete;
    Chunk_Pool& operator=(const Chunk_Pool&) = delete;
    ~Chunk_Pool() {
        {
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }
    bool busy() const { return busy_; }
    // body(w) on w = 1 .. n-1 (the pool's threads) and w = 0 (the caller); returns when all are done.
    void run(int n, const std::function<void(int)>& body) {
        busy_ = true;
        while (int(workers_.size()) < n - 1) {
            const int w = int(workers_.size()) + 1;
            workers_.emplace_back([this, w, seen = generation_] { loop(w, seen); });
        }
        {
            std::lock_guard<std::mutex> l(m_);
            body_ = &body;
            wanted_ = n;
            pending_ = n - 1;
            ++generation_;
        }
        wake_.notify_all();
        body(0);
        std::unique_lock<std::mutex> l(m_);
        done_.wait(l, [this] { return pending_ == 0; });
        body_ = nullptr;
        busy_ = false;
    }

private:
    void loop(int w, std::uint64_t seen) {
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            wake_.wait(l, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (w >= wanted_) continue;
            const std::function<void(int)>* body = body_;
            l.unlock();
            (*body)(w);
            l.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }
    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* body_ = nullptr;
    std::uint64_t generation_ = 0;
    int wanted_ = 0, pending_ = 0;
    bool stop_ = false, busy_ = false;
};

// The pool of the run that the calling thread carries out (none outside a run): set for its scope by
// a Pool_Scope, read by Run_Chunks.
inline thread_local Chunk_Pool* Current_Chunk_Pool = nullptr;
struct Pool_Scope {
    Chunk_Pool* previous;
    explicit Pool_Scope(Chunk_Pool& p) : previous(Current_Chunk_Pool) { Current_Chunk_Pool = &p; }
    ~Pool_Scope() { Current_Chunk_Pool = previous; }
    Pool_Scope(const Pool_Scope&) = delete;
    Pool_Scope& operator=(const Pool_Scope&) = delete;
};

// run(c, w) for c = 0 .. chunks-1 on min(threads, chunks) threads (the calling one among them), w the
// number of the thread (0 the caller) for state kept per thread: the threads of the calling thread's
// run pool when it has one that is free, else threads started for the call. An exception of a chunk is
// rethrown after all have ended, the one of the lowest chunk first.
// Run_Chunks with lead() first on the calling thread (before it takes chunks) while the other threads
// take chunks already: a chunk that needs what lead makes waits for it itself. lead must not throw
// (it keeps its own failure for the caller).
template <class L, class F> void Run_Chunks_After(L&& lead, int chunks, int threads, F&& run) {
    if (chunks <= 0) {
        lead();
        return;
    }
    std::vector<std::exception_ptr> fail(static_cast<std::size_t>(chunks));
    std::atomic<int> next{0};
    auto take = [&](int w) {
        if (w == 0) lead();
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
    } else if (Chunk_Pool* run_pool = Current_Chunk_Pool; run_pool && !run_pool->busy()) {
        run_pool->run(T, std::function<void(int)>(take));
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

template <class F> void Run_Chunks(int chunks, int threads, F&& run) {
    if (chunks <= 0) return;
    Run_Chunks_After([] {}, chunks, threads, std::forward<F>(run));
}

} // namespace refine
