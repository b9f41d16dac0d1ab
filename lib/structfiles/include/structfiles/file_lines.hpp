// A whole text file held in memory as lines, as every structure reader takes its input.
// Error state: Read_File_Lines sets the module's error when the file gives no lines and does not reset it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Structure_Files {

// Lines are held whole (no column limit): long CIF loop rows keep every column.
struct File_Lines_Type {
    int Line_Count = 0;
    std::vector<std::string> Lines;
};

inline void Release_File_Lines(File_Lines_Type& f) {
    f.Line_Count = 0;
    f.Lines.clear();
}

// Loads the file (carriage returns dropped, a last line without newline kept); a missing, unreadable
// or empty file gives "The file <name> contains nothing", names the file in the error place and leaves
// the default record. The error state is not cleared first.
void Read_File_Lines(std::string_view filename, File_Lines_Type& lines);

// The same lines as views of the whole file's text (its line ends and tabs rewritten as Read_File_Lines
// does), held in buffer when it fits there, else in text; false, with no error set, where
// Read_File_Lines fails.
bool Load_Line_Views(std::string_view filename, std::span<char> buffer, std::string& text,
                     std::vector<std::string_view>& lines);

} // namespace TSML_Structure_Files
