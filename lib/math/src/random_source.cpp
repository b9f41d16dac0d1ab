// Uniform source: a 64-bit splitmix generator whose state is the two seed integers. Small, fast and
// well mixed; the deviates need nothing more than independent 24-bit uniforms. The state and the hook
// are the calling thread's, every thread starting from the default seed.
#include "math/random_source.hpp"

#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "random_seed_io.hpp"

#include <cstdint>
#include <iostream>
#include <string>
#include <utility>

namespace TSML_Random {

namespace {

constexpr int Seed_Size = 2;
constexpr std::uint64_t Default_State = 0x2545F4914F6CDD1DULL;

thread_local std::uint64_t state = Default_State;
thread_local std::function<float()> hook;

std::uint64_t next64() {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

float U() {
    if (hook) return hook();
    return static_cast<float>(next64() >> 40) * 0x1.0p-24f;
}

int Random_Seed_Size() { return Seed_Size; }

std::vector<int> Get_Random_Seed() {
    return {static_cast<int>(static_cast<std::uint32_t>(state >> 32)),
            static_cast<int>(static_cast<std::uint32_t>(state & 0xFFFFFFFFULL))};
}

void Put_Random_Seed(std::span<const int> seed) {
    const std::uint32_t hi = seed.size() > 0 ? static_cast<std::uint32_t>(seed[0]) : 0u;
    const std::uint32_t lo = seed.size() > 1 ? static_cast<std::uint32_t>(seed[1]) : 0u;
    state = (static_cast<std::uint64_t>(hi) << 32) | lo;
}

void Reset_Random_Seed() { state = Default_State; }

void Read_Random_Seed(std::istream* in_unit, std::ostream* out_unit, std::ostream* console) {
    const int k = Random_Seed_Size();
    detail::prompt_seed(console != nullptr ? *console : std::cout, k);
    std::istream& in = in_unit != nullptr ? *in_unit : std::cin;
    std::vector<int> seed;
    auto next = [&in](std::string& line) {
        return Tessera::read_answer_line(in, line);
    };
    if (!detail::read_seed(k, seed, next)) return;
    std::ostream& echo = out_unit != nullptr ? *out_unit : std::cout;
    for (const std::string& line : detail::seed_echo_lines(seed)) echo << line << '\n';
    echo << std::flush;
    Put_Random_Seed(seed);
}

void Set_Uniform_Hook(std::function<float()> h) { hook = std::move(h); }

} // namespace TSML_Random
