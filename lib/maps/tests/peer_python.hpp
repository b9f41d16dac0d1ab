// Runs a peer script under /usr/bin/python3 and returns what it writes (empty when it cannot run).
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace Maps_Test {

// A file in the temporary folder of this process alone (test programs of several builds run at once).
inline std::filesystem::path Temp_File(const std::string& name) {
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
}

inline std::string Run_Python(const std::string& script, const std::string& args, const std::string& input = {}) {
    const auto path = Temp_File("tessera_maps_peer.py"), in = Temp_File("tessera_maps_peer.in");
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
    std::filesystem::remove(path);
    std::filesystem::remove(in);
    return out;
}

} // namespace Maps_Test
