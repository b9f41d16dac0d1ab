// The seed dialogue shared by the unit and the stream forms of Read_Random_Seed (private to the module):
// the prompt, the free-format read and the echo lines.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"

namespace TSML_Random::detail {

inline void prompt_seed(std::ostream& screen, int k) {
    screen << " Enter " << Tessera::fmt_I(k, 2) << " integers for random no. seeds: " << '\n' << std::flush;
}

// Free-format read of k integers, which may be spread over several records; next(record) gives the
// next record or false at the end. A failure is the module's error and gives no seed.
template <class Next> bool read_seed(int k, std::vector<int>& seed, Next&& next) {
    seed.assign(static_cast<std::size_t>(k), 0);
    std::vector<Tessera::Read_Target> targets;
    for (int& v : seed) targets.emplace_back(&v);
    std::vector<std::string> records;
    std::string record;
    bool ok = false;
    while (next(record)) {
        records.push_back(record);
        const auto status = Tessera::read_list(records, targets);
        if (status.iostat == 0) ok = true;
        if (status.iostat >= 0) break;
    }
    if (!ok) Err_Random.set("Error reading the random seeds");
    return ok;
}

// " Random no. seeds: " and the integers, seven to a line.
inline std::vector<std::string> seed_echo_lines(const std::vector<int>& seed) {
    std::vector<std::string> lines;
    std::string text = " Random no. seeds: ";
    for (std::size_t i = 0; i < seed.size(); ++i) {
        if (i > 0 && i % 7 == 0) {
            lines.push_back(text);
            text.clear();
        }
        text += Tessera::fmt_I(seed[i], 10);
    }
    lines.push_back(text);
    return lines;
}

} // namespace TSML_Random::detail
