// The block format of numor files: separator lines of ten equal letters (R, A, S, F, I, J, V), a count
// line, text lines and fixed-column data lines; counting the blocks, the table of their lines and the
// seven block readers that fill the module's block buffers.
// Error state: the block readers clear Err_Numors on entry; Count_Numor_Blocks and Read_Numor_Header never
// touch it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Numors {

// Numor lines: each exactly 80 characters (cut or blank-padded), line 1 at index 0.
using Numor_Lines = std::vector<std::string>;
inline constexpr int Numor_Line_Length = 80;

// Kinds in the order of Block_Counts: R A S F I J V.
enum Block_Kind : int { Block_R = 1, Block_A, Block_S, Block_F, Block_I, Block_J, Block_V };

// Block buffers and counts of the numor being read (module state, overwritten by every reader).
inline std::array<int, 7> Block_Counts{};
// Block_Table(k, i, 1|2): first and last line of occurrence i of kind k, stored flat; Block_Table_Width is
// the largest count (0 when the table is unallocated).
inline std::vector<int> Block_Table;
inline int Block_Table_Width = 0;
inline std::vector<std::string> Block_Text;
inline int N_Block_Text = 0;
inline std::vector<float> Block_Reals;
inline int N_Block_Reals = 0;
inline std::vector<int> Block_Ints;
inline int N_Block_Ints = 0;

// Splits a whole file text into numor lines (a final carriage return dropped).
Numor_Lines Numor_Lines_From_Text(std::string_view text);
// Reads a file into numor lines; false when it cannot be opened.
bool Load_Numor_Lines(const std::string& file_name, Numor_Lines& lines);

// The kind (1..7) of a separator line, 0 for any other line.
int Separator_Kind(std::string_view line);

void Count_Numor_Blocks(const Numor_Lines& lines);
void Read_Numor_Header(const Numor_Lines& lines);
// First (which = 1) or last (which = 2) line of occurrence i of kind k; 0 when there is none.
int Block_Line(int kind, int occurrence, int which);

// Block readers over lines s..e (1-based, as Block_Line gives them). A failure sets Err_Numors with the
// reader's text followed by " (line n)".
void Block_Reader_R(const Numor_Lines& lines, int s, int e, int& numor, int& third);
// text_length 0 keeps the whole text.
void Block_Reader_A(const Numor_Lines& lines, int s, int e, int& n, std::string& text, std::size_t text_length = 80);
void Block_Reader_S(const Numor_Lines& lines, int s, int e, std::array<int, 6>& counts);
void Block_Reader_F(const Numor_Lines& lines, int s, int e);
void Block_Reader_I(const Numor_Lines& lines, int s, int e);
void Block_Reader_J(const Numor_Lines& lines, int s, int e);
void Block_Reader_V(const Numor_Lines& lines, int s, int e);

// Header lines before the first S block and the lines of one frame (its separator included).
void Count_Numor_Lines(const std::string& file_name, int& header_lines, int& frame_lines);

} // namespace TSML_Numors
