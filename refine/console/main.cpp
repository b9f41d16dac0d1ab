// crvk: the console refinement program.
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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
    "Exit status: 0 after ' => END', 1 after any stop (its message on the terminal and in job.out).\n"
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

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"crvk", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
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
