// The symmetry-basis input of one job: keywords, the representation block, the propagation vector and
// the atoms, read from the lines held in the state, with the head of the report and the set-up of the
// group and its representations.
#pragma once

#include "modalist_state.hpp"

namespace modalist {

// Reads st.lines (already left-adjusted); stops the run with Run_Stop on an input error.
void Read_Job_Input(Modalist_State& st);

// The message on the screen and in the report, then the stop of the job with status 1.
[[noreturn]] void Stop_Job(Modalist_State& st, const std::string& message);
// " => Error reading: " with the line i (0-based) of the input and its number, and why when given.
[[noreturn]] void Stop_At_Line(Modalist_State& st, std::size_t i, const std::string& why = "");

// Free-format reals from text (blanks or commas between them), each word read whole by the checked field
// reader; false when fewer than n read, and with whole when a word follows them (a matrix line holds its
// d*d elements only: a typo in a last element, or one element too many, is no line of that matrix).
// With su, a word may carry its uncertainty as structure files write it, 0.2345(12): the value is read.
enum class Su_Words { refused, read };
bool Read_Free_Reals(std::string_view text, int n, std::vector<float>& out, bool whole = false,
                     Su_Words su = Su_Words::refused);

// Operators and representations brought to standard form and listed (after either derivation).
void Standard_Form_Irreps(Modalist_State& st);

// "{rotation|translation}" of an operator text and its element text (symbol, " -> ", label), 15 characters:
// fractions of the translation as the letters p..z, axes of the rotation after "_".
std::string Seitz_Symbol_Of_Op(const std::string& xyz, const std::string& element);

// Fractional coordinates beyond this size describe no site of any cell: refused with their line.
inline constexpr float Max_Coordinate = 1000.0f;

// ATOM and SUBL lines (line index i of st.lines) read into st.Atom_Inputs, their input errors stopping
// the job at their line; the sites are built from them after the last line, with the group, the
// operators and the BASIR choices of the whole input.
void Read_Atom_Line(Modalist_State& st, std::size_t i);
// The SUBL line i and its position lines; the index of the last of them.
std::size_t Read_Subl_Lines(Modalist_State& st, std::size_t i);
void Build_Sites(Modalist_State& st);
void Write_Atoms_Section(Modalist_State& st);

} // namespace modalist
