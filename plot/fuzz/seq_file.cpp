// Fuzz target: the sequential-result reader on any lines, then the curves of every quantity as x and y.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/generic_graph.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') lines.emplace_back();
        else lines.back().push_back(static_cast<char>(data[i]));
    }
    if (lines.back().empty()) lines.pop_back();
    quintaro::Generic_Graph g;
    auto drop = [](std::string_view) {};
    if (quintaro::Read_SEQ_Tables(g, lines, "fuzz.seq", drop) != 0) return 0;
    auto& t = g.seq;
    if (static_cast<int>(t.SeqNames.size()) != t.SeqNParam || static_cast<int>(t.SeqYSel.size()) != t.SeqNParam)
        __builtin_trap();
    // The last quantity as x, up to 40 others as y.
    std::fill(t.SeqXSel.begin(), t.SeqXSel.end(), 0);
    t.SeqXSel.back() = 1;
    std::fill(t.SeqYSel.begin(), t.SeqYSel.end(), 1);
    if (quintaro::Build_SEQ_Curves(g, "fuzz.seq", drop) == 0) {
        if (g.GenNPlots != std::min(t.SeqNParam, quintaro::Gen_Max_Plots) || g.rows != t.SeqNBlocks) __builtin_trap();
    } else if (g.GenNPlots != 0) {
        __builtin_trap();
    }
    return 0;
}
