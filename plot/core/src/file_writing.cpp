// Replacing files safely: a temporary file beside the target, flushed and checked, then renamed.
#include "plot/file_writing.hpp"

#include <filesystem>
#include <fstream>
#include <random>

#include "plot/window_calls.hpp"
#include "math/output_file.hpp"

namespace quintaro {

namespace fs = std::filesystem;

// True means go ahead. A path that isn't there needs no question, and a query that fails also
// counts as absent, because exists() with an error code returns false then.
bool Confirm_Replace(Quintaro_State& s, const std::string& path, std::string_view title) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    return Ask_Yes_No(s, std::string("The file exist,") + CR + "Do you want overwrite it?", title);
}

// The last line gets its newline too, and an empty list becomes empty content.
bool Write_Text_File(const std::string& path, const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& l : lines) content += l + '\n';
    return Write_Text_File(path, std::string_view(content));
}

bool Write_Text_File(const std::string& path, std::string_view content) {
    if (path.empty()) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    std::string why;
    return Tessera::write_whole_file(path, content, why);
}

// Only '/' separates: "a/b.dat" gives "b.dat", and a path ending in '/' gives an empty name.
std::string Base_Name(std::string_view path) {
    const auto sep = path.rfind('/');
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

} // namespace quintaro
