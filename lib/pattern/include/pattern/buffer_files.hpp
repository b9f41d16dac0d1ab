// Buffer files: plain lists of file paths, one record per path, read whole. The data-retrieval program
// writes them, the structure converters and the plotting program read them.
// Error state: both functions clear Err_Pattern on entry and set it when the file cannot be opened.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Diffraction_Patterns {

// Limits a reader applies: at most max_records paths of at most max_length characters (0: no limit).
// Longer records are cut and counted; records beyond the limit are left and counted.
struct Buffer_Read_Limits {
    std::size_t max_records = 0;
    std::size_t max_length = 0;
};

struct Buffer_File_Contents {
    std::vector<std::string> paths;  // records as read, carriage returns and trailing blanks dropped
    int cut_records = 0;             // longer than max_length
    int left_records = 0;            // beyond max_records
};

// Records that are blank after trimming are skipped: a list never names an empty path.
Buffer_File_Contents Read_Buffer_Lines(std::istream& in, const Buffer_Read_Limits& limits = {});
// The same from a file; false with " Error opening the file: <name>" when it cannot be read.
bool Read_Buffer_File(std::string_view filename, Buffer_File_Contents& contents, const Buffer_Read_Limits& limits = {});

void Write_Buffer_Lines(std::ostream& out, std::span<const std::string> paths);
// Replaces the file; false with " Error opening the file: <name> for writing!" when it cannot be written.
bool Write_Buffer_File(std::string_view filename, std::span<const std::string> paths);

} // namespace TSML_Diffraction_Patterns
