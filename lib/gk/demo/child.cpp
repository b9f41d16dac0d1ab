// The demo's child program: records its working folder and argument vector (NUL-separated) in the
// file GK_DEMO_CHILD_RECORD names, then sleeps GK_DEMO_CHILD_SLEEP_MS, waits (a minute at most) until the
// file GK_DEMO_CHILD_WAIT_FILE names exists and exits with GK_DEMO_CHILD_EXIT.
// The command runner's tests and benchmark start it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (const char* record = std::getenv("GK_DEMO_CHILD_RECORD")) {
        if (std::FILE* f = std::fopen(record, "wb")) {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
            std::fputs(cwd, f);
            for (int i = 1; i < argc; ++i) {
                std::fputc('\0', f);
                std::fputs(argv[i], f);
            }
            std::fclose(f);
        }
    }
    if (const char* ms = std::getenv("GK_DEMO_CHILD_SLEEP_MS")) {
        const long v = std::strtol(ms, nullptr, 10);
        timespec t{v / 1000, (v % 1000) * 1000000L};
        nanosleep(&t, nullptr);
    }
    if (const char* go = std::getenv("GK_DEMO_CHILD_WAIT_FILE")) {
        const timespec t{0, 10000000L};
        for (int i = 0; i < 6000 && access(go, F_OK) != 0; ++i) nanosleep(&t, nullptr);
    }
    std::printf("gk_demo_child ran with %d arguments\n", argc - 1);
    const char* code = std::getenv("GK_DEMO_CHILD_EXIT");
    return code != nullptr ? std::atoi(code) : 0;
}
