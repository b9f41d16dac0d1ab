// The run's listing unit connected to a scratch file for one test, and its lines read back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "math/units.hpp"
#include "refine/host/run_files.hpp"

namespace cycle_test {

// Closes the run's listing unit and reopens it on a scratch file named from the tag and the
// process id. Reading back flushes the unit and then reads the file from its start, so the lines
// written so far are seen while the unit stays open. The destructor closes the unit before it
// removes the file.
struct Listing_Capture {
    std::filesystem::path path;
    explicit Listing_Capture(const std::string& tag) {
        path = std::filesystem::temp_directory_path() / ("cycle_listing_" + tag + "_" + std::to_string(::getpid()) + ".out");
        Tessera::close_unit(refine::Run_Unit::Listing);
        Tessera::open_unit(refine::Run_Unit::Listing, path.string(), Tessera::Unit_Action::Stream);
    }
    ~Listing_Capture() {
        Tessera::close_unit(refine::Run_Unit::Listing);
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    std::vector<std::string> lines() const {
        Tessera::flush_unit(refine::Run_Unit::Listing);
        std::ifstream f(path);
        std::vector<std::string> v;
        for (std::string l; std::getline(f, l);) v.push_back(l);
        return v;
    }
    bool has(const std::string& text) const {
        for (const auto& l : lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

inline bool Has_Line(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace cycle_test
