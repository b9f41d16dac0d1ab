// Fuzz target: the generic data file reader on any lines; the graph it leaves must agree with its arrays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/generic_graph.hpp"

namespace {
// Cuts the input at newlines for Read_GDF_Lines. Empty lines inside the text are kept, but a final
// newline adds none: "a\n\nb" gives three lines and "a\n" gives one.
std::vector<std::string> lines_of(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string l;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(l);
            l.clear();
        } else {
            l.push_back(static_cast<char>(data[i]));
        }
    }
    if (!l.empty()) lines.push_back(l);
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quintaro::Generic_Graph g;
    int errors = 0;
    const int status = quintaro::Read_GDF_Lines(g, lines_of(data, size), "fuzz.gdf", [&](std::string_view) { ++errors; });
    // Traps when both sides agree: success with an error reported, or failure without one.
    if ((status == 0) == (errors > 0)) __builtin_trap();
    if (g.GenNPlots < 0 || g.GenNPlots > quintaro::Gen_Max_Plots) __builtin_trap();
    if (status == 0 && g.columns != g.GenNPlots) __builtin_trap();
    // Plots count from 1 but GenNPoints is indexed from 0; no curve may claim more points than
    // there are rows.
    for (int k = 1; k <= g.GenNPlots; ++k)
        if (g.GenNPoints[static_cast<std::size_t>(k - 1)] > g.rows) __builtin_trap();
    for (const auto& l : g.GenLegends)
        if (l.size() > quintaro::Gen_Legend_Width) __builtin_trap();
    // Holds after a failed read too. Each factor is widened first, so the product is not computed
    // in int.
    if (g.GenX.size() != static_cast<std::size_t>(g.rows) * static_cast<std::size_t>(g.columns)) __builtin_trap();
    return 0;
}
