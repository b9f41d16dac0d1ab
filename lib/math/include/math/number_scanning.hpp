// Number and word scanning of free text: GETNUM (every number as a real and an integer), word cutting
// and splitting with double-quoted items, and values with standard uncertainties in the v(s) notation.
// Failures go to TSML_Text_Tools::Err_Text_Tools; readers never store beyond the caller's arrays.
// Error state: GETNUM, Scan_Numbers_Sigma and Split_Words reset Err_Text_Tools at entry; the others leave it alone.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace TSML_Text_Tools {

// The one rule for a number word in a user's file, which every reader of numbers follows: [sign] digits
// [. digits] ("5." and ".5" too), then optionally an exponent letter E, e, D or d (Fortran's double
// precision mark, as the control file and console answers have it), an optional sign and the exponent's
// digits. A word cut after its exponent letter ("7.3e", "1.92E+") is no number. The value is the float
// nearest to the word (as strtof rounds, locale-free); a value below the smallest float reads as 0.
enum class Number_Word { number, not_a_number, beyond_single };
// The whole word by the rule; value untouched unless number.
Number_Word Read_Number_Word(std::string_view word, float& value);
// The same in double precision (beyond_single then means beyond the largest double).
Number_Word Read_Number_Word(std::string_view word, double& value);
// A whole word v or v(s) (1.234(5): the uncertainty in units of the value's last digit, 0 when absent),
// both by the rule; false, nothing set, otherwise.
bool Read_Value_Sigma_Word(std::string_view word, float& value, float& sigma);

// One number per blank-separated word, each by the rule above (the integer is its whole part, within
// int); a word that is no number, or one beyond single precision (1e39), stops the scan with "The
// variable cannot be computed as a number in GETNUM ". Both arrays are zeroed; capacity is the shorter of them, and a
// text with more numbers stops there with "Dimension of arrays exceeded in GETNUM" (iv = numbers stored).
void GETNUM(std::string_view line, std::span<float> vet, std::span<int> ivet, int& iv);
// The word of line at which GETNUM stops as no number (or beyond single precision): its place (from 1) and text, {0, ""} when every
// word is a number. A reader of a user's file refuses that line with it (Number_Field_Error), never reads
// it as a line of fewer numbers.
struct Non_Number_Word {
    int place = 0;
    std::string text;
};
Non_Number_Word First_Non_Number(std::string_view line);

// Remove the first word of text (kept at its length, left-adjusted). Absent outputs are not written;
// the word is cut or blank-padded to word->size(), word_len gives its own length.
void Cut_First_Word(std::string& text, int* remaining_len = nullptr, std::string* word = nullptr,
                    int* word_len = nullptr);

// The next item of rest, which advances past it: a blank-separated word, or a word that begins with a
// double quote whole to the closing quote, without the quotes and its trailing blanks ("my file.fou").
// Empty when rest holds no more; false, item empty, when the quote is not closed.
bool Cut_Item(std::string_view& rest, std::string_view& item);

// The words of line into dire (each cut or padded to its element's size), item by item as Cut_Item cuts them.
void Split_Words(std::string_view line, std::span<std::string> dire, int& ic);

// Values with optional uncertainties, 1.234(5) or 2.0, each word by the rule above; a word that is no
// number stops the scan with "Bad format", one beyond single precision (1e39, or its uncertainty) with
// "Number beyond single precision"; text after "!" (or else "#") is ignored.
// Capacity is the shorter array; more values stop with "Dimension of arrays exceeded in Scan_Numbers_Sigma".
void Scan_Numbers_Sigma(std::string_view line, std::span<float> value, std::span<float> sigma, int& ic);


} // namespace TSML_Text_Tools
