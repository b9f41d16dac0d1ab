// Small text helpers the readers of the Fourier program share: the numbers of a text read word by word,
// the first word and the rest, and the location line that follows a reader's message.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <string_view>

#include "fourier/fourier_state.hpp"

namespace Fourier::detail {

inline constexpr int Max_Numbers = 64;

struct Numbers {
    std::array<float, Max_Numbers> r{};
    std::array<int, Max_Numbers> i{};
    int n = 0;
    bool all = true; // every word of the text read
};

// The numbers of the text's blank-separated words up to the first that does not read whole as a finite
// number (the checked field reader); all is false when there is such a word (or more than Max_Numbers).
Numbers Scan_Numbers(std::string_view text);
// Leading blanks removed.
std::string Left_Adjust(std::string_view text);
// The first blank-delimited word of a left-adjusted text and the rest after it, left-adjusted.
std::string First_Word(std::string_view text);
std::string Rest_After_Word(std::string_view text);
// The text read whole as one finite number.
bool Reads_As_Number(std::string_view word);

// ": "5.2.0" is not a number" for word k (0-based) of text, the one Scan_Numbers stopped at; empty when
// text has no such word or it is a number.
std::string Unread_Word(std::string_view text, int k);
// One line of the file cut to 80 columns, its line end (and a carriage return before it) dropped;
// false at the end of the file or on a read error (bad set on the stream).
bool Read_Line_80(std::istream& in, std::string& line);
// " => In <file>, line <n>: <line>" after a reader's message.
void Location_Line(Fourier_State& st, std::string_view file, int line_no, std::string_view line);
// An atom of a command or atoms-file line: label, chemical symbol from it, active, x y z of the numbers
// and the fourth number as occupancy when exactly four were given (0 otherwise).
TSML_Atoms::Atom_Type Line_Atom(std::string_view label, const Numbers& nums);
// An existing regular file (devices and folders are refused).
bool Regular_File_Exists(const std::string& name);
// The input file name read whole into text (any line end, a byte-order mark dropped); false with the
// reason in why when it is missing, no regular file or unreadable.
bool Open_Input_Text(std::istringstream& text, const std::string& name, std::string& why);
// The reason of Open_Input_Text without its "The file <name> " head: "does not exist", "is a folder, ...".
std::string Problem_Tail(const std::string& why, const std::string& name);
// True when the first three blank-separated words of text are integers (the indices of a reflection).
bool Three_Integers_First(std::string_view text);
// False when one of the first n numbers is infinite or NaN.
bool Finite_Numbers(const Numbers& nums, int n);

} // namespace Fourier::detail
