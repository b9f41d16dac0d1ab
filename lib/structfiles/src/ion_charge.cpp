/*
 * Skips the leading letters of an atom type symbol and reads the rest as a signed whole charge,
 * with the sign before or after the digits; letters alone give charge 0 and true.
 */
#include "structfiles/ion_charge.hpp"

#include <cctype>

namespace TSML_Structure_Files {

bool Type_Symbol_Charge(std::string_view s, float& charge) {
    charge = 0.0f;
    std::size_t i = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    std::string_view rest = s.substr(i);
    if (rest.empty()) return true;
    int sign = 0;
    std::string_view digits;
    if (rest.front() == '+' || rest.front() == '-') { // Mg+2, O-
        sign = rest.front() == '+' ? 1 : -1;
        digits = rest.substr(1);
    } else if (rest.back() == '+' || rest.back() == '-') { // Mg2+, O2-
        sign = rest.back() == '+' ? 1 : -1;
        digits = rest.substr(0, rest.size() - 1);
    } else {
        return false;
    }
    int q = digits.empty() ? 1 : 0;
    for (char c : digits) {
        // Tested before the multiplication, so q ends at 10 * 100 + 9 = 1009 at the most and
        // cannot overflow.
        if (!std::isdigit(static_cast<unsigned char>(c)) || q > 100) return false;
        q = 10 * q + (c - '0');
    }
    if (q == 0) return false;
    charge = float(sign * q);
    return true;
}

} // namespace TSML_Structure_Files
