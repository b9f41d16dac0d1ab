// Reading powder numors: the entry that chooses the reader by instrument name and the readers of RK1,
// RK2 (three block layouts), RK3 and RK5. Every reader checks each block it reads and the sizes a header
// declares against what the file can hold before anything is allocated.
// Error state: every reader clears Err_Numors on entry; a broken block stops it with the block's message,
// the line and " in file " + the file name.
#pragma once

#include <string>
#include <string_view>

#include "numors/numor_blocks.hpp"
#include "numors/numor_records.hpp"

namespace TSML_Numors {

// Resets the record and reads the numor of the named instrument (first four characters after leading
// blanks, upper case: RK1, RK2, RK3, RK5, RL3). A blank file or instrument name is an error; a file name
// holding ".Z" is refused as compressed. header_only skips the counts.
void Read_Powder_Numor(const std::string& file_name, std::string_view instrument, Numor_Powder_Type& numor,
                       bool header_only = false);
// The same over numor lines already in memory; file_name only names the file in messages.
void Read_Powder_Numor_Lines(const Numor_Lines& lines, const std::string& file_name, std::string_view instrument,
                             Numor_Powder_Type& numor, bool header_only = false);

void Read_RK1_Numor(const std::string& file_name, Numor_Powder_Type& numor);
void Read_RK2_Numor(const std::string& file_name, Numor_Powder_Type& numor);
void Read_RK3_Numor(const std::string& file_name, Numor_Powder_Type& numor);
void Read_RK5_Numor(const std::string& file_name, Numor_Powder_Type& numor);

namespace detail {
// Readers over lines (file_name for messages only); an empty list is a file without lines.
void Read_RK1_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor);
void Read_RK2_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor);
void Read_RK3_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor);
void Read_RK5_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor);
void Read_RL3_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor);

// Shared by the readers: one block read with its failure turned into the reader's message.
struct Block_Context {
    const Numor_Lines& lines;
    const std::string& file_name;
    std::string format_message;
    bool read(int kind, int occurrence);
    bool read_a(int occurrence, int& n, std::string& text, std::size_t length = 80);
    bool read_r(int& numor);
    // A value list shorter than need: the format message with the block and its count.
    bool at_least(int kind, int occurrence, int have, int need);
    void fail(std::string_view text);
};
// Instrument (characters 1-4) and Header (5-14, three blanks, 15-32) of a first A block text.
void Set_Header_Line(std::string_view text, FixedText<12>& instrument, FixedText<32>& header);
// The sizes a header declares: each in 0..Max_Numor_Extent and cells x frames at most ten values per line.
bool Sizes_Fit(long long cells, long long frames, long long angles, std::size_t n_lines);
} // namespace detail

} // namespace TSML_Numors
