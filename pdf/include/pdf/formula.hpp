// The PDF program's fatal exit and its chemical-formula parser (element symbols with counts, brackets
// followed by a multiplier, no nesting).
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pdf {

// What Stop_Program_Message throws once its lines are written: the program's main catches it and ends
// with Status (always 1: the run failed).
struct Program_Stop : std::runtime_error {
    int Status = 1;
    explicit Program_Stop(const std::string& message) : std::runtime_error(message) {}
};

// Writes the message block on out, waits for one line of in (returns at once at its end) and throws
// Program_Stop.
[[noreturn]] void Stop_Program_Message(std::string_view message, std::ostream& out, std::istream& in);

enum class Formula_Status { Ok, Too_Long, Invalid };

// Entries 1..n of symbols (2 characters, blank-padded) and counts; symbols.size() is the capacity and
// counts must be at least as long. Too many words or elements: the too-long line, nothing changed.
// A non-number multiplier or count, or a word starting with a count: " Invalid chemical formula: ",
// the arrays unchanged, n and n_distinct 0.
Formula_Status Parse_Formula(std::string_view formula, std::span<std::string> symbols, std::span<float> counts,
                             std::ostream& out, int* n = nullptr, int* n_distinct = nullptr);

// The bracket-free form on text, which is consumed (blank on return unless the capacity stopped it).
Formula_Status Parse_Element_Sequence(std::string& text, std::span<std::string> symbols, std::span<float> counts,
                                      int& n, std::ostream& out);

} // namespace pdf
