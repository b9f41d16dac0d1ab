// The background-point file (*.bgr) the background page imports: lines of position, height and
// optionally the height's codeword. It needs nothing of the engine (the fuzz target links it alone).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

inline constexpr int Max_Background_Points = 277;

// Blank lines, lines beginning with "!" and lines of another shape (one or four numbers, a word that is
// not a number, a NUL byte) are skipped; more than 277 points or none refuse the file with a message
// naming it.
struct Bgr_Import {
    bool ok = false;
    std::string message;  // why nothing was imported
    bool three_columns = false;
    std::vector<std::array<float, 3>> points;
};
Bgr_Import Parse_Background_File(std::string_view text, const std::string& name);
Bgr_Import Read_Background_File(const std::string& path);

} // namespace orvex
