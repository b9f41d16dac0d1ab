// The numbers of an instrumental resolution file's lines (.irf): one checked reading for every reader of
// such a file, so that a damaged value is refused naming the file, the line and the value, never dropped
// with its line or taken as some other number.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Resolution {

// The words of a line from column col (from 1) up to a '!' comment, split at blanks, tabs, commas and
// semicolons (the separators of a list-directed read).
std::vector<std::string_view> Irf_Words(std::string_view line, int col = 1);

// out.size() numbers from column col, each word read whole by the checked field reader. "" or why:
// `"2.52O0" is not a number`, `"1e39" is beyond single precision`, "2 of the 3 numbers", "a fourth number
// where 3 are read" (a number after those read: "2,52" gives two). Words of text after the numbers are a
// comment. out is changed only when the line reads.
std::string Irf_Numbers(std::string_view line, int col, std::span<float> out);
// One whole number (a count) from column col, as Irf_Numbers reads one value.
std::string Irf_Count(std::string_view line, int col, int& n);

// The values of a table read as one list-directed read over as many lines as it needs: count values, "r*v"
// repeating v r times. next gives the lines (false at the end of the file). "" or why; a number after the
// last value on its line is refused as in Irf_Numbers.
template <class Next> std::string Irf_Table_Values(Next next, std::size_t count, std::vector<float>& out);

// A table's value: finite and below 1E15 in size (beyond, the widths' squares overflow single precision),
// and above 0 when positive (the d-spacings of a time-of-flight table). "" or why, naming the value.
std::string Irf_Table_Value_Error(float v, bool positive);

// "<file>, line <n>: <why>"
std::string Irf_Line_Error(std::string_view file, int line, std::string_view why);

// The values of one word, for Irf_Table_Values: "" or why.
std::string Irf_Value_Word(std::string_view word, std::size_t room, std::vector<float>& out);

template <class Next> std::string Irf_Table_Values(Next next, std::size_t count, std::vector<float>& out) {
    out.clear();
    std::string l;
    while (out.size() < count) {
        if (!next(l)) return "the file ends after " + std::to_string(out.size()) + " of the table's " +
                             std::to_string(count) + " values";
        const std::vector<std::string_view> words = Irf_Words(l);
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (out.size() >= count) {
                std::vector<float> probe;
                if (Irf_Value_Word(words[i], 1, probe).empty())
                    return "a number (" + std::string(words[i]) + ") after the table's " + std::to_string(count) + " values";
                break;
            }
            if (std::string why = Irf_Value_Word(words[i], count - out.size(), out); !why.empty()) return why;
        }
    }
    return {};
}

} // namespace TSML_Resolution
