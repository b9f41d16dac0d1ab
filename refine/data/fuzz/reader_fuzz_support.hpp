// What the data-reader fuzz targets share: a scratch folder of the process and a small engine state
// whose point columns end after 64 points, so that every limit is reached by short inputs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "fuzz_scratch.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"

namespace fuzz_support {

constexpr int Max_Point = 64;

struct Folder {
    explicit Folder(const std::string& stem)
        : p(fuzz_support::Scratch_Path(stem)) {
        std::filesystem::create_directories(p);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
    }
    std::filesystem::path p;
};

inline auto Small_Reader_State(int patterns) {
    refine::Refinement_Dims d;
    d.MaxPOINT = Max_Point;
    d.MaxREFLX = 4;
    d.MaxPARAM = 3;
    d.MaxOVERL = 4;
    auto s = refine::Make_Engine_State(d);
    s->Ctl.Num_Patterns = patterns;
    refine::Allocate_Refinement_Arrays(*s);
    return s;
}

} // namespace fuzz_support
