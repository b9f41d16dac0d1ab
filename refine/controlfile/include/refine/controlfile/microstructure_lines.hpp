// The strain, peak-shift and size-harmonic lines of a profile block by class code: for each data line
// its first profile slot, the items its reader takes and its writer writes, the comment line written
// above it and the names of its coefficients. The reader, the writer, the set-up report, the models
// and their listings all take the coefficients of a class from these tables, in this order.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace refine {

struct Coefficient_Line {
    int slot = 0;    // profile slot of the first item
    int read = 0;    // items of the reader's template (missing trailing numbers read as zero)
    int written = 0; // items written and named
    std::string_view comment;
    std::array<std::string_view, 6> names{};
    std::string_view value_edit, code_edit;
};

struct Coefficient_Lines {
    int count = 0; // data lines, each a values line and a codewords line
    std::array<Coefficient_Line, 4> line{};
};

// One coefficient of a class: its name and profile slot.
struct Coefficient {
    std::string_view name;
    int slot = 0;
};

// The strain lines by Laue class for Str 1 or -1 (quartic form S_HKL) and Str 4 (harmonics), by
// Strain-Model -2, 1..14; null for any other code or Str.
const Coefficient_Lines* Laue_Strain_Lines(int str, int strain_model);
// The second- and fourth-order shift lines of ModS 101..114 and -102; null otherwise.
const Coefficient_Lines* Laue_Shift_Lines(int mods);
// The size-harmonic lines of |Size-Model| 15..22; null otherwise.
const Coefficient_Lines* Size_Harmonic_Lines(int size_model);

// Every named coefficient of the lines, in slot order.
std::vector<Coefficient> Coefficients_Of(const Coefficient_Lines& lines);

// The selective size conditions a phase can carry (Size-Model -2..-9).
inline constexpr int Max_Size_Conditions = 9;

} // namespace refine
