// Fuzz target: the recent-files reader on any file, then the list written and read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "plot/recent_files.hpp"

// Reads arbitrary bytes as the list, then writes it back to the same folder and reads it into a
// second, fresh state, so nothing but the file can carry entries across.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        auto d = fuzz_support::Scratch_Path("fuzz_plot_recent");
        std::filesystem::create_directories(d);
        return d.string();
    }();
    const std::string file = dir + "/quintaro.mlf";
    // The temporary stream is closed when the statement ends, which puts the bytes on disk before
    // the read.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    quintaro::Quintaro_State s;
    s.config.settings_directory = dir;
    quintaro::Read_Recent_Files(s);
    for (const auto& e : s.recent_files)
        if (e.size() > 200) __builtin_trap();
    // A failed write leaves nothing to compare and does not count as a finding.
    if (!quintaro::Write_Recent_Files(s)) return 0;
    quintaro::Quintaro_State t;
    t.config.settings_directory = dir;
    quintaro::Read_Recent_Files(t);
    // Entries without newlines come back as they were.
    bool plain = true;
    // One empty entry, or one holding a carriage return or newline, is enough to skip the
    // comparison for the whole list.
    for (const auto& e : s.recent_files) plain = plain && e.find_first_of("\r\n") == std::string::npos && !e.empty();
    if (plain && t.recent_files != s.recent_files) __builtin_trap();
    return 0;
}
