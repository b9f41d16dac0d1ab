// A text file loaded whole into lines: read in large blocks and cut afterwards at any line end.
#include "structfiles/file_lines.hpp"

#include <cstdio>

#include "math/regular_file.hpp"
#include "structfile_text.hpp"
#include "structfiles/structfile_error.hpp"

namespace TSML_Structure_Files {

namespace {

// All lines of the file, a final line without its newline included.
bool load_lines(std::string_view filename, std::vector<std::string>& out) {
    out.clear();
    std::string text;
    if (!Tessera::read_regular_file(detail::strip(filename), text)) return false;
    // A byte-order mark dropped, CR LF and CR-only line ends alike, tabs read as blanks: every structure
    // format is free format.
    Tessera::normalize_text(text, true);
    std::size_t count = 1;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++count;
    out.reserve(count);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t e = rest.find('\n');
        std::string_view s = rest.substr(0, e);
        rest.remove_prefix(e == std::string_view::npos ? rest.size() : e + 1);
        out.emplace_back(s);
    }
    return !out.empty();
}

} // namespace

void Read_File_Lines(std::string_view filename, File_Lines_Type& lines) {
    Release_File_Lines(lines);
    std::vector<std::string> v;
    if (!load_lines(filename, v)) {
        const std::string name(detail::strip(filename));
        const std::string why = Tessera::input_file_problem(name); // missing, a named pipe, folder or device
        Set_Structfile_Error(why.empty() ? "The file " + name + " contains nothing" : why);
        Err_Structfile_Place.File = name;
        return;
    }
    lines.Line_Count = static_cast<int>(v.size());
    lines.Lines = std::move(v);
}

} // namespace TSML_Structure_Files
