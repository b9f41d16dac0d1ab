// Arbitrary texts to Set_SpaceGroup in each mode: the first byte picks the mode, the rest is the group
// text, or for GEN and FIX the operator texts separated by newlines. Nothing may crash, hang or overrun.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symmetry/construction.hpp"
#include "symmetry/hall_from_generators.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const modes[] = {nullptr, "HMS", "ITC", "HAL", "GEN", "FIX", "hal", " gen", "xyz", ""};
    const char* mode = modes[data[0] % 10];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    TSML_Symmetry::SpaceGroup_Type group;
    std::optional<std::string_view> m;
    if (mode) m = std::string_view(mode);
    if (mode && (std::string_view(mode).find("GEN") != std::string_view::npos ||
                 std::string_view(mode).find("gen") != std::string_view::npos ||
                 std::string_view(mode) == "FIX")) {
        // First line the group text (the lattice letter of FIX), then one operator per line.
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start <= rest.size() && lines.size() < 400) {
            const std::size_t end = rest.find('\n', start);
            lines.emplace_back(rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        const std::string text = lines.front();
        lines.erase(lines.begin());
        TSML_Symmetry::Set_SpaceGroup(text, group, std::span<const std::string>(lines), int(lines.size()), m);
    } else {
        TSML_Symmetry::Set_SpaceGroup(rest, group, std::nullopt, std::nullopt, m, (data[0] & 0x80) != 0);
    }
    // A built group can be named again from its operators.
    if (!TSML_Symmetry::Err_Symmetry.Err_Flag && group.Reduced_Op_Count > 0) {
        std::string hall;
        TSML_Symmetry::Hall_From_Generators(group, &hall);
    }
    return 0;
}
