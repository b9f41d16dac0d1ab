// Reading and writing buffer files (plain lists of file paths).
#include "pattern/buffer_files.hpp"

#include <fstream>
#include <sstream>

#include "math/regular_file.hpp"
#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// Reads and writes plain lists of paths, one per line. The stream functions hold the format, and
// the file functions wrap them, clearing the pattern error state first and returning false with it
// set on failure. Trailing blanks, tabs and carriage returns are dropped on reading, while leading
// ones stay.
Buffer_File_Contents Read_Buffer_Lines(std::istream& in, const Buffer_Read_Limits& limits) {
    Buffer_File_Contents c;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // Reading goes on past the limit just to count: five paths with max_records 2 give
        // left_records 3. A limit of 0 means none.
        if (limits.max_records > 0 && c.paths.size() >= limits.max_records) {
            ++c.left_records;
            continue;
        }
        if (limits.max_length > 0 && line.size() > limits.max_length) {
            line.resize(limits.max_length);
            ++c.cut_records;
        }
        c.paths.push_back(line);
    }
    return c;
}

bool Read_Buffer_File(std::string_view filename, Buffer_File_Contents& contents, const Buffer_Read_Limits& limits) {
    Reset_Pattern_Error();
    std::ifstream in;
    // On failure contents keeps what the caller had in it.
    if (std::string why; !Tessera::open_input_file(filename, in, why)) {
        const std::string kind = Tessera::present_file_problem(filename);
        Set_Pattern_Error(kind.empty() ? " Error opening the file: " + std::string(filename) : " " + kind);
        return false;
    }
    contents = Read_Buffer_Lines(in, limits);
    return true;
}

void Write_Buffer_Lines(std::ostream& out, std::span<const std::string> paths) {
    for (const std::string& p : paths) out << p << '\n';
}

bool Write_Buffer_File(std::string_view filename, std::span<const std::string> paths) {
    Reset_Pattern_Error();
    // The whole text is built in memory because Write_Pattern_Output takes it in one piece.
    std::ostringstream out;
    Write_Buffer_Lines(out, paths);
    return Write_Pattern_Output(std::string(filename), out.str());
}

} // namespace TSML_Diffraction_Patterns
