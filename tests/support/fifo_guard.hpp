// A named pipe in the test's temporary folder, for the readers that must refuse one at once. A guard
// thread lets a reader that does block go after two seconds (it opens the pipe's other end), so the
// fault shows as a failed test rather than a hung one.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace Test_Support {

class Fifo_With_Guard {
public:
    explicit Fifo_With_Guard(const std::string& stem)
        : path_((std::filesystem::path(::testing::TempDir()) / (stem + "_" + std::to_string(::getpid()))).string()) {
        ::unlink(path_.c_str());
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        guard_ = std::thread([this] {
            const auto start = std::chrono::steady_clock::now();
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) continue;
                if (const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK); fd >= 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    ::close(fd);
                }
            }
        });
    }
    ~Fifo_With_Guard() {
        stop_ = true;
        guard_.join();
        ::unlink(path_.c_str());
    }
    Fifo_With_Guard(const Fifo_With_Guard&) = delete;
    Fifo_With_Guard& operator=(const Fifo_With_Guard&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::thread guard_;
};

// Wall-clock seconds that f takes.
template <class F> double Seconds_Of(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace Test_Support
