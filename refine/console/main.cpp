// crvk: the console refinement program.
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <iostream>

#include "console_main.hpp"
#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: crvk [job [data] [lprompt | log]]\n"
    "       crvk seq job data first last [Y|N x5] [n] [counter] [-temp file]\n"
    "Refines the phases of job.pcr against its data file (job.dat, or data with its extension); without an\n"
    "argument it asks for the code. 'seq' refines job.pcr against data<first>..data<last> in turn.\n"
    "Reads job.pcr and the data files it names; writes job.out, job.sum and the files its output flags ask\n"
    "for (job.prf, ...), and rewrites job.pcr with the refined values.\n"
    "Exit status: 0 after ' => END', 1 after any stop (its message on the terminal and in the listing;\n"
    "the previous results are left as they were, and a listing beside an older job.out goes to\n"
    "job.failed.out); 'seq': 0 when every run was refined, 2 when every run was but some are named to\n"
    "look at (SERIES_WARNING in job.seq), 1 when the series stopped; 128 + the signal when stopped by\n"
    "SIGINT, SIGTERM, SIGHUP, SIGPIPE or SIGQUIT (130, 143, 129, 141, 131), the old results kept.\n"
    "Manual: docs/programs/crvk.md\n";

bool own_option(std::string_view w) { return w == "-temp"; }

// A build that checks for leaks at exit takes the state down as usual: the leak checker does not look
// into the state's mapped stores, so what they point to would count as lost.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Leak_Checked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool Leak_Checked = true;
#else
constexpr bool Leak_Checked = false;
#endif
#else
constexpr bool Leak_Checked = false;
#endif

// A short run spends a good part of its time in the first touch of each heap page (some microseconds
// a page where the machine is virtual). The heap is grown once, from a 2 MB boundary, and that part
// is advised for large pages, one fault for 2 MB. The C library keeps what is freed for reuse, and
// takes blocks up to its own largest mapping threshold from the heap, so the part stays the heap's.
// Where large pages are off, nothing changes but the thresholds.
void heap_on_large_pages() {
#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    constexpr std::uintptr_t Large = std::uintptr_t(2) << 20;
    constexpr std::size_t Grown = std::size_t(32) << 20;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // The block taken from the top of the heap next starts where the top starts. One that ends just
    // below the boundary, larger than the top, grows the heap by Grown: the new top's head is then
    // the last thing written below the boundary, and nothing at or above it is touched before the
    // advice.
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::size_t top_size = mallinfo2().keepcost;
    const std::uintptr_t top = end - top_size, head = 2 * sizeof(std::size_t);
    std::uintptr_t from = (top + Large - 1) & ~(Large - 1);
    if (from - head - top <= top_size + 64) from += Large;
    mallopt(M_TOP_PAD, static_cast<int>(Grown));
    void* filler = std::malloc(from - head - top - sizeof(std::size_t));
    asm volatile("" : : "r"(filler) : "memory"); // kept, or the call would be left out
    mallopt(M_TOP_PAD, 128 << 10);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(Large - 1);
    if (reinterpret_cast<std::uintptr_t>(filler) == top + head && last > from)
        madvise(reinterpret_cast<void*>(from), last - from, MADV_HUGEPAGE);
    // The filler stays: its pages are never touched.
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"crvk", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    heap_on_large_pages();
#ifndef _WIN32
    // A closed standard input reads as end of input; without this the first file the run opens would
    // take descriptor 0 and its lines would be read as answers.
    if (fcntl(0, F_GETFD) == -1) {
        const int fd = open("/dev/null", O_RDONLY);
        if (fd > 0) {
            dup2(fd, 0);
            close(fd);
        }
    }
#endif
    return Tessera::guarded_main(std::cout, " Run stopped: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        refine::Console_Program program;
        program.state_left_to_exit = !Leak_Checked;
        return refine::Console_Main(args, program);
    });
}
