// Reading single-crystal and two-dimensional-detector numors: the entry that chooses the reader by
// instrument name and the readers of RK7, RK8 and RL1, which load the whole file and take one F and one I
// block per frame. RL2 numors are read frame by frame (numors/rl2_numors.hpp).
// Error state: Read_SXTAL_Numor and every reader clear Err_Numors on entry; a broken block stops the
// reader with the block's message, the line and " in file " + the file name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "numors/numor_blocks.hpp"
#include "numors/numor_records.hpp"

namespace TSML_Numors {

// Reads the numor of the named instrument (first four characters, upper case: RK7, RK8, RL1, RL2). A blank
// file or instrument name is an error and resets the record; a file name holding ".Z" is refused as
// compressed. header_only reads the header blocks alone; frames (RL2 only) selects the frames to read.
void Read_SXTAL_Numor(const std::string& file_name, std::string_view instrument, Numor_SXTAL_Type& numor,
                      bool header_only = false);
void Read_SXTAL_Numor(const std::string& file_name, std::string_view instrument, Numor_SXTAL_Type& numor,
                      bool header_only, std::span<const int> frames);

void Read_RK7_Numor(const std::string& file_name, Numor_SXTAL_Type& numor);
void Read_RK8_Numor(const std::string& file_name, Numor_SXTAL_Type& numor);
void Read_RL1_Numor(const std::string& file_name, Numor_SXTAL_Type& numor);

namespace detail {
enum class SXTAL_Code { RK7, RK8, RL1 };
// The reader of one instrument over lines already in memory (file_name names the file in messages).
void Read_SXTAL_Lines(SXTAL_Code code, const Numor_Lines& lines, const std::string& file_name,
                      Numor_SXTAL_Type& numor);
struct Block_Context;
// The header fields of R1, A1, A2, I1 and F1 (positions past a block leave their fields initial). Returns
// false on a block failure; a2_chars is the character count of A2.
bool Fill_SXTAL_Header(Block_Context& b, Numor_SXTAL_Type& numor, int& a2_chars);
// The first I and F blocks of a header; with a point-detector message, I1(2) must be 2.
bool Fill_SXTAL_Codes(Block_Context& b, Numor_SXTAL_Type& numor, const char* point_detector_message);
// "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: " f ", Numor:" numor.
std::string Frame_Values_Message(int frame, int numor);
} // namespace detail

} // namespace TSML_Numors
