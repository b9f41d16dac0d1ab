// Console dialogue steps shared by the suite's console programs: clearing the screen, reading a typed
// line (the end of input ends the program cleanly), menu answers, free-format numbers and the wait.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Console {

// Called once before the program ends at the end of input (closes logs); may be empty.
void Set_End_Of_Input_Hook(std::function<void()> hook);

// Clears a terminal; a redirected standard output is left untouched so scripted runs stay plain text.
void Clear_Screen();

// Writes the text without a line end and flushes.
void Write_Prompt(std::string_view text);

// The status the program ends with when the input ends: 1 (the default) in the middle of a dialogue, 0
// where the program waits at its top menu.
void Set_End_Of_Input_Status(int status);

// One line of standard input, without its line end (a trailing carriage return is dropped). At the
// end of input writes " => End of input: the program stops." and ends the program with the status
// above.
std::string Read_Line();

// The first n characters of the line, blank-padded to n.
std::string Read_Fixed(std::size_t n);

// " OPTION: ", then the first two characters of the line, left-justified and blank-padded.
std::string Read_Option();

// The menu answer compared as a 2-character text with an item number ("1" equals "1 ").
bool Option_Is(const std::string& answer, std::string_view item);

// A line holding one blank, the prompt without a line end, then one line read and ignored.
void Prompt_And_Wait(std::string_view prompt = " => Press <enter> to continue ...");

// Numbers of a free-format answer: separated by blanks, tabs or commas; each token read whole by the
// checked field reader (a real may take a D exponent), a non-finite one refused.
std::vector<std::string> Split_Free(std::string_view line);
bool Parse_Int(std::string_view token, int& value);
bool Parse_Real(std::string_view token, float& value);

// Free-format read of n integers and then m reals from one line of standard input; blank lines are
// passed over. False when the line holds fewer numbers or a token is no number of its kind.
bool Read_Free_Numbers(int n_int, int n_real, std::vector<int>& ints, std::vector<float>& reals);

// What a read of n integers and m reals wanted, for the retry: " -> Expected 3 integers and 1 real
// number on one line ... retry!".
std::string Expected_Numbers(int n_int, int n_real);

} // namespace TSML_Console
