// The A_MODES flags in both directions; the encoder takes the first form whose reading gives the
// flags back, so that a control file written and read again keeps which modes the final output lists.
#include "refine/controlfile/mode_flags.hpp"

#include <algorithm>
#include <cstdlib>

#include "refine/controlfile/pcr_io.hpp"

namespace refine {

namespace {

constexpr int Flags_Held = 100; // integers the line reads after its count
constexpr int List_Max = Flags_Held - 1;

} // namespace

bool Decode_Mode_Flags(int C, const std::vector<int>& entries, int held, std::vector<int>& flags, std::string& why) {
    flags.assign(std::size_t(std::max(C, 0)), 0);
    const auto entry = [&](int i) { return i < int(entries.size()) ? entries[std::size_t(i)] : 0; };
    const bool none = std::all_of(entries.begin(), entries.end(), [](int v) { return v == 0; });
    const int E = none ? -3 : entry(0);
    if (std::abs(E) <= 2) {
        for (int k = 0; k < std::min(C, Flags_Held); ++k) flags[std::size_t(k)] = entry(k);
        return true;
    }
    if (E == C) {
        std::fill(flags.begin(), flags.end(), 1);
        return true;
    }
    if (E == -C) return true;
    std::fill(flags.begin(), flags.end(), -1);
    if (E < 1) return true;
    if (E > List_Max || E > held - 1) {
        why = "the list announces " + std::to_string(E) + " amplitude numbers, the line holds " +
              std::to_string(std::max(std::min(held - 1, List_Max), 0));
        return false;
    }
    for (int i = 1; i <= E; ++i) {
        const int k = entry(i);
        if (k == 0) continue;
        if (std::abs(k) > C) {
            why = "amplitude number " + std::to_string(k) + " outside 1.." + std::to_string(C);
            return false;
        }
        flags[std::size_t(std::abs(k) - 1)] = k > 0 ? 1 : 0;
    }
    return true;
}

std::string Encode_Mode_Flags(const std::vector<int>& flags) {
    const int C = int(flags.size());
    const auto all = [&](int v) { return C > 0 && std::all_of(flags.begin(), flags.end(), [v](int f) { return f == v; }); };
    if (C >= 3 && all(1)) return Pcr_Field(C, "I5");
    if (C >= 3 && all(0)) return Pcr_Field(-C, "I5");
    if (C != 3 && all(-1)) return Pcr_Field(-3, "I2");
    const int shown = std::min(C, Flags_Held);
    const bool tail_zero = std::all_of(flags.begin() + shown, flags.end(), [](int f) { return f == 0; });
    if (C > 0 && tail_zero && !all(0) && std::abs(flags[0]) <= 2) {
        const bool bits = std::all_of(flags.begin(), flags.begin() + shown, [](int f) { return f == 0 || f == 1; });
        std::string s;
        for (int k = 0; k < shown; ++k) s += Pcr_Field(flags[std::size_t(k)], bits ? "I2" : "I5");
        return s;
    }
    // The list form: every flag that is not -1, padded with zeros to at least three entries; a length
    // equal to the count would read as "all 1", so one more zero goes in then.
    std::vector<int> list;
    for (int k = 1; k <= C && int(list.size()) < List_Max; ++k) {
        const int f = flags[std::size_t(k - 1)];
        if (f >= 0) list.push_back(f > 0 ? k : -k);
    }
    while (list.size() < 3) list.push_back(0);
    if (int(list.size()) == C) list.push_back(0);
    std::string s = Pcr_Field(int(list.size()), "I5");
    for (int v : list) s += Pcr_Field(v, "I5");
    return s;
}

} // namespace refine
