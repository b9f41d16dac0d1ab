// Fuzz target: the automatic detection on a random pattern and range in every mode. The bytes give the
// range, the mode, the settings and then the intensities (abscissae ascend by a byte-given step).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "fuzz_scratch.hpp"
#include "plot/fit/detection.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The detection writes its file into the current directory: a folder of its own for the call only
    // (libFuzzer reads the seed folders by relative name).
    static const std::filesystem::path dir = [] {
        auto d = fuzz_support::Scratch_Path("fuzz_detect");
        std::filesystem::create_directories(d);
        return d;
    }();
    if (size < 8) return 0;
    struct Back {
        std::filesystem::path old = std::filesystem::current_path();
        Back() { std::filesystem::current_path(dir); }
        ~Back() { std::filesystem::current_path(old); }
    } back;
    quintaro::fit::Detection_Settings set;
    set.peak_type = data[0] % 5;
    set.iterations = data[1] % 6;
    set.peak_threshold = data[2] / 255.0f;
    set.bkg_threshold = data[3] / 128.0f;
    const char* modes[3] = {" ", "satellites", "background"};
    const char* mode = modes[data[4] % 3];
    TSML_Diffraction_Patterns::Diffraction_Pattern p;
    float x = 5.0f;
    for (std::size_t i = 7; i + 1 < size; i += 2) {
        x += 0.01f + data[i] / 2550.0f;
        p.x.push_back(x);
        p.y.push_back(static_cast<float>(data[i + 1]) * (1 + (i % 13)));
        p.ycalc.push_back(static_cast<float>(data[i]));
        p.bgr.push_back(1.0f);
    }
    p.npts = static_cast<int>(p.x.size());
    float lo = 5.0f + data[5] / 25.5f, hi = lo + data[6] / 2.55f;
    quintaro::fit::Detection_Result r;
    std::string msg;
    if (quintaro::fit::Auto_Peak_Background(p, lo, hi, mode, set, r, msg)) {
        if (r.Count < 0 || static_cast<int>(r.Position.size()) != r.Count) __builtin_trap();
    } else if (msg.empty()) {
        __builtin_trap();
    }
    return 0;
}
