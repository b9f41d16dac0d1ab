// Chunks of independent work run on a few threads, taken as the threads come free. The caller keeps
// one result per chunk and combines them in chunk order, so that what it computes does not depend on
// the number of threads or on timing. The threads are those of the run's pool where there is one.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace refine {

// Work units (about one profile evaluation each, 0.1 to 0.15 us) that pay for one more thread: about
// 0.25 ms of work, where a call wakes the run pool's threads in some 50 us.
inline constexpr double Min_Thread_Work = 2000.0;

// Threads for `work` units in `chunks` chunks of about equal work: at most `threads`, no more than the
// work pays for, and no more than shorten the rounds of chunks (32 chunks take 3 rounds on 11 threads
// as on 15: the 4 more only add wake-ups), so that a small job never runs slower on more threads.
inline int Work_Threads(double work, int chunks, int threads) {
    const int by_work = int(std::min(1.0e6, work / Min_Thread_Work));
    const int K = std::max(1, chunks);
    const int T = std::clamp(std::min(threads, by_work), 1, K);
    const int rounds = (K + T - 1) / T;
    return (K + rounds - 1) / rounds;
}

// The threads that make a short call repeated every cycle fastest, found by timing it: the first
// call (that warms the pool and the pages) on the most threads its work allows, the second on as
// many, the third on half as many, and every eighth on twice or half the count kept (in turn); a trial
// that is faster per unit of work is kept. A call of more than 20 ms, where waking threads costs
// nothing, keeps its count. The chunks, and so the results, do not depend on the count.
class Thread_Tuner {
public:
    int pick(int most) {
        if (most != most_) {
            *this = Thread_Tuner();
            most_ = most;
            chosen_ = std::max(1, most);
        }
        ++calls_;
        trial_ = 0;
        if (calls_ >= 3 && !large_ && (calls_ == 3 || calls_ % 8 == 0)) {
            const int down = std::max(1, chosen_ / 2), up = std::min(most_, 2 * chosen_);
            trial_ = (up_next_ && up != chosen_) || down == chosen_ ? up : down;
            up_next_ = !up_next_;
            if (trial_ == chosen_) trial_ = 0;
        }
        return trial_ ? trial_ : chosen_;
    }
    // The call that pick counted took seconds for work units.
    void done(double seconds, double work) {
        if (!(work > 0.0) || !(seconds >= 0.0) || calls_ <= 1) return;
        const double rate = seconds / work;
        if (trial_) {
            if (rate < rate_) {
                chosen_ = trial_;
                rate_ = rate;
            }
            trial_ = 0;
            return;
        }
        rate_ = rate;
        if (seconds > 0.02) large_ = true;
    }

private:
    int most_ = -1, chosen_ = 1, trial_ = 0, calls_ = 0;
    bool large_ = false, up_next_ = false;
    double rate_ = 0.0;
};

// Threads made once and kept for a run, so that the chunks of every call are handed to threads that
// already wait instead of threads started for the call. Owned by the run (its cycles' working storage)
// and used only by the thread that owns it; a call made while the pool is busy (from inside one of its
// chunks) starts threads of its own. Each thread waits on a word of its own, so that a call wakes only
// the threads it uses, without a lock that the woken threads would take in turn.
class Chunk_Pool {
public:
    Chunk_Pool() = default;
    Chunk_Pool(const Chunk_Pool&) = delete;
    Chunk_Pool& operator=(const Chunk_Pool&) = delete;
    ~Chunk_Pool() {
        stop_.store(true, std::memory_order_relaxed);
        for (auto& s : slots_) {
            s->go.fetch_add(1, std::memory_order_release);
            s->go.notify_one();
        }
        for (auto& t : workers_) t.join();
    }
    bool busy() const { return busy_; }
    // body(w) on w = 1 .. n-1 (the pool's threads) and w = 0 (the caller); returns when all are done.
    template <class F> void run(int n, F& body) {
        busy_ = true;
        while (int(workers_.size()) < n - 1) {
            slots_.push_back(std::make_unique<Slot>());
            Slot* s = slots_.back().get();
            const int w = int(workers_.size()) + 1;
            workers_.emplace_back([this, w, s] { loop(w, *s); });
        }
        ctx_ = &body;
        call_ = [](void* c, int w) { (*static_cast<F*>(c))(w); };
        pending_.store(n - 1, std::memory_order_relaxed);
        for (int w = 1; w < n; ++w) {
            Slot& s = *slots_[std::size_t(w - 1)];
            s.go.fetch_add(1, std::memory_order_release);
            s.go.notify_one();
        }
        body(0);
        for (int p = pending_.load(std::memory_order_acquire); p != 0; p = pending_.load(std::memory_order_acquire))
            pending_.wait(p, std::memory_order_acquire);
        busy_ = false;
    }

private:
    struct alignas(64) Slot {
        std::atomic<std::uint32_t> go{0};
    };
    void loop(int w, Slot& s) {
        std::uint32_t seen = 0;
        for (;;) {
            s.go.wait(seen, std::memory_order_acquire);
            seen = s.go.load(std::memory_order_acquire);
            if (stop_.load(std::memory_order_relaxed)) return;
            call_(ctx_, w);
            if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_one();
        }
    }
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::thread> workers_;
    void (*call_)(void*, int) = nullptr;
    void* ctx_ = nullptr;
    alignas(64) std::atomic<int> pending_{0};
    std::atomic<bool> stop_{false};
    bool busy_ = false;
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
        run_pool->run(T, take);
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
