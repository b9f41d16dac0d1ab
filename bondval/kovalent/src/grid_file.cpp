/*
 * Loads a periodic grid file into a vector of floats after checking that its header agrees with
 * itself and with the file's length. Numbers are put together byte by byte, so the result does not
 * depend on the machine's byte order. Each refusal passes through one helper that empties the grid
 * and sets the shared error state.
 */
#include "kovalent/grid_file.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "math/regular_file.hpp"

namespace kovalent {

namespace {

// 152 bytes: kind at 96, counts at 112, number of values at 124, lengths at 128, angles at 140.
constexpr std::size_t Header_Bytes = 16 + 80 + 8 * 4 + 6 * 4;

std::int32_t i32_at(const char* p) {
    std::uint32_t u = 0;
    // The unsigned cast stops bytes above 127 from spreading their sign: 01 02 00 00 gives 513.
    for (int b = 3; b >= 0; --b) u = (u << 8) | static_cast<unsigned char>(p[b]);
    return static_cast<std::int32_t>(u);
}

float f32_at(const char* p) { return std::bit_cast<float>(static_cast<std::uint32_t>(i32_at(p))); }

bool fail(std::string_view what, std::string_view file_name, std::vector<float>& grid) {
    grid.clear();
    grid.shrink_to_fit();
    Err_Kovalent.set(std::string(what) + std::string(file_name));
    return false;
}

} // namespace

bool Read_Grid_File(std::string_view file_name, std::vector<float>& grid) {
    Err_Kovalent.reset();
    grid.clear();
    grid.shrink_to_fit();
    std::ifstream f;
    std::string why;
    if (!Tessera::open_input_file(file_name, f, why)) {
        const std::string kind = Tessera::present_file_problem(file_name);
        return kind.empty() ? fail(" Error opening the grid file: ", file_name, grid) : fail(" ", kind, grid);
    }
    f.seekg(0, std::ios::end);
    // A failed tellg gives -1, which the next test refuses as too short.
    const auto length = static_cast<long long>(f.tellg());
    if (length < static_cast<long long>(Header_Bytes))
        return fail(" Grid file shorter than its header: ", file_name, grid);
    f.seekg(0);
    char h[Header_Bytes];
    if (!f.read(h, sizeof h)) return fail(" Error reading the grid file: ", file_name, grid);
    Grid_File_Header g;
    g.Header.assign(h, 16);
    g.Title.assign(h + 16, 79);
    g.Title_End = h[95];
    g.Kind = i32_at(h + 96);
    long long points = 1;
    for (int a = 0; a < 3; ++a) {
        g.Counts[a] = i32_at(h + 112 + 4 * a);
        // Must come before the division below, which a count of 0 would break.
        if (g.Counts[a] < 1) return fail(" Invalid grid counts in the grid file: ", file_name, grid);
        // The number of values is a 32-bit integer of the file: no larger product can be right.
        if (points > 0x7FFFFFFFLL / g.Counts[a])
            return fail(" Grid counts too large in the grid file: ", file_name, grid);
        points *= g.Counts[a];
    }
    const long long total = i32_at(h + 124);
    if (total != points) return fail(" Grid counts and number of values disagree in the grid file: ", file_name, grid);
    // An exact match: 32 x 32 x 32 values need 152 + 131072 = 131224 bytes.
    if (length != static_cast<long long>(Header_Bytes) + 4 * points)
        return fail(" Grid file length does not match its counts: ", file_name, grid);
    for (int a = 0; a < 3; ++a) {
        g.Lengths[a] = f32_at(h + 128 + 4 * a);
        g.Angles[a] = f32_at(h + 140 + 4 * a);
    }
    std::vector<char> body(static_cast<std::size_t>(4 * points));
    if (!f.read(body.data(), static_cast<std::streamsize>(body.size())))
        return fail(" Error reading the grid file: ", file_name, grid);
    grid.resize(static_cast<std::size_t>(points));
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = f32_at(body.data() + 4 * i);
    // Set on success alone, so after a failure the header of the last good file remains.
    Grid_File_Read = g;
    return true;
}

} // namespace kovalent
