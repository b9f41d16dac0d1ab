// Number and word scanning of free text: GETNUM (every number as a real and an integer), word cutting
// and splitting with double-quoted items, and values with standard uncertainties in the v(s) notation.
// Failures go to TSML_Text_Tools::Err_Text_Tools; readers never store beyond the caller's arrays.
// Error state: GETNUM, Scan_Numbers_Sigma and Split_Words reset Err_Text_Tools at entry; the others leave it alone.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace TSML_Text_Tools {

// One number per blank-separated word. Both arrays are zeroed; capacity is the shorter of them, and a
// text with more numbers stops there with "Dimension of arrays exceeded in GETNUM" (iv = numbers stored).
void GETNUM(std::string_view line, std::span<float> vet, std::span<int> ivet, int& iv);

// Remove the first word of text (kept at its length, left-adjusted). Absent outputs are not written;
// the word is cut or blank-padded to word->size(), word_len gives its own length.
void Cut_First_Word(std::string& text, int* remaining_len = nullptr, std::string* word = nullptr,
                    int* word_len = nullptr);

// The words of line into dire (each cut or padded to its element's size); "..." is one item.
void Split_Words(std::string_view line, std::span<std::string> dire, int& ic);

// Values with optional uncertainties, 1.234(5) or 2.0; text after "!" (or else "#") is ignored.
// Capacity is the shorter array; more values stop with "Dimension of arrays exceeded in Scan_Numbers_Sigma".
void Scan_Numbers_Sigma(std::string_view line, std::span<float> value, std::span<float> sigma, int& ic);

// The common case of Scan_Numbers_Sigma for a caller reading one word at a time: a word that is only
// a plain decimal ([-]digits[.digits]) with an optional plain-decimal uncertainty in parentheses.
// True with the values Scan_Numbers_Sigma gives for it; false (nothing set) for any other text, which
// the caller then reads through Scan_Numbers_Sigma. The error state is left alone.
bool Plain_Value_Sigma(std::string_view word, float& value, float& sigma);

} // namespace TSML_Text_Tools
