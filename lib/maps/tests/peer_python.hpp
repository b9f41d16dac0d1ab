// Runs a peer script under /usr/bin/python3 and returns what it writes (empty when it cannot run).
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace Maps_Test {

inline std::string Run_Python(const std::string& script, const std::string& args, const std::string& input = {}) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto path = dir / "tessera_maps_peer.py", in = dir / "tessera_maps_peer.in";
    std::ofstream(path) << script;
    std::ofstream(in) << input;
    std::string out;
    const std::string command = "/usr/bin/python3 " + path.string() + " " + args + " < " + in.string() + " 2>/dev/null";
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t k;
        while ((k = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, k);
        ::pclose(p);
    }
    return out;
}

} // namespace Maps_Test
