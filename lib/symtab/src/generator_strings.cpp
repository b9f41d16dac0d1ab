// Generator texts and Get_Generator_String: a number (read as a list-directed integer) or a short symbol
// (compared case-blind over the argument's own length, so a prefix finds the first text that starts with it).
#include "symtab/generator_strings.hpp"

#include <cstddef>

#include "table_data.hpp"

namespace TSML_Group_Tables {

namespace {
std::array<std::string_view, 230> generator_strings{};

constexpr std::string_view blank_text =
    "                                                                                                                        ";
static_assert(blank_text.size() == Generator_Text_Length);

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// One integer item read as a list-directed READ does: leading blanks skipped, the item ends at a blank,
// comma, slash or the end; an optional sign and digits only. Anything else (empty, "14.", a letter, a
// value beyond 32 bits, a null item) is not a number.
bool read_integer_item(std::string_view s, int& value) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != ',' && s[end] != '/') ++end;
    std::string_view item = s.substr(i, end - i);
    if (item.empty()) return false;
    bool negative = false;
    if (item[0] == '+' || item[0] == '-') {
        negative = item[0] == '-';
        item.remove_prefix(1);
    }
    if (item.empty()) return false;
    long long v = 0;
    for (char c : item) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    value = static_cast<int>(v);
    return true;
}

// Columns 12-120 of text k into gen, cut or blank-padded to gen's length.
void hand_back(std::size_t k, std::string& gen) {
    std::string_view part = generator_strings[k].substr(11);
    for (std::size_t i = 0; i < gen.size(); ++i) gen[i] = i < part.size() ? part[i] : ' ';
}

void fail() { Err_Symtab.set(" Error in the symbol or number of the space group"); }
} // namespace

void Init_Generator_Strings() {
    for (std::size_t k = 0; k < generator_strings.size(); ++k) generator_strings[k] = detail::Generator_Data[k];
    Generators_Built = true;
}

std::string_view generator_text(int n) {
    if (!Generators_Built) Init_Generator_Strings();
    if (n < 1 || n > 230) return blank_text;
    return generator_strings[static_cast<std::size_t>(n - 1)];
}

void Get_Generator_String(std::string_view spg, std::string& gen) {
    Err_Symtab.Err_Flag = false;
    if (!Generators_Built) Init_Generator_Strings();
    int n = 0;
    if (read_integer_item(spg, n)) {
        if (n < 1 || n > 230) return fail();
        return hand_back(static_cast<std::size_t>(n - 1), gen);
    }
    for (std::size_t k = 0; k < generator_strings.size(); ++k) {
        std::string_view symbol = generator_strings[k].substr(0, 10);
        bool equal = true;
        for (std::size_t i = 0; i < spg.size() && equal; ++i) {
            char t = i < symbol.size() ? upper(symbol[i]) : ' ';
            equal = t == upper(spg[i]);
        }
        if (equal) return hand_back(k, gen);
    }
    fail();
}

} // namespace TSML_Group_Tables
