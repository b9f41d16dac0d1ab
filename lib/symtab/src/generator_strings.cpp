// Generator texts and Get_Generator_String: a number (read as a list-directed integer) or a short symbol
// (compared case-blind over the argument's own length, so a prefix finds the first text that starts with it).
#include "symtab/generator_strings.hpp"

#include <cstddef>
#include <limits>

#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"

#include "table_data.hpp"

namespace TSML_Group_Tables {

namespace {
// The texts are constants: nothing is built and nothing can race.
const std::array<std::string_view, 230>& generator_strings = detail::Generator_Data;

constexpr std::string_view blank_text =
    "                                                                                                                        ";
static_assert(blank_text.size() == Generator_Text_Length);

// spg read as one list-directed integer. A null item (",14", "/") assigns nothing and a read error or an
// empty text reads nothing; all of these make spg a symbol.
bool read_number(std::string_view spg, int& n) {
    constexpr int unset = std::numeric_limits<int>::min();
    int value = unset;
    Tessera::Read_Target target[] = {&value};
    if (!Tessera::read_list(spg, target).ok() || value == unset) return false;
    n = value;
    return true;
}

// Columns 12-120 of text k into gen, cut or blank-padded to gen's length.
void hand_back(std::size_t k, std::string& gen) {
    std::string_view part = generator_strings[k].substr(11);
    for (std::size_t i = 0; i < gen.size(); ++i) gen[i] = i < part.size() ? part[i] : ' ';
}

void fail() { Err_Symtab.set(" Error in the symbol or number of the space group"); }
} // namespace

void Init_Generator_Strings() { Generators_Built = true; }

std::string_view generator_text(int n) {
    if (!Generators_Built) Init_Generator_Strings();
    if (n < 1 || n > 230) return blank_text;
    return generator_strings[static_cast<std::size_t>(n - 1)];
}

void Get_Generator_String(std::string_view spg, std::string& gen) {
    Err_Symtab.Err_Flag = false;
    if (!Generators_Built) Init_Generator_Strings();
    int n = 0;
    if (read_number(spg, n)) {
        if (n < 1 || n > 230) return fail();
        return hand_back(static_cast<std::size_t>(n - 1), gen);
    }
    const std::string u = TSML_Text_Tools::Upper_Case(spg);
    for (std::size_t k = 0; k < generator_strings.size(); ++k) {
        std::string symbol = TSML_Text_Tools::Upper_Case(generator_strings[k].substr(0, 10));
        symbol.resize(u.size(), ' ');
        if (symbol == u) return hand_back(k, gen);
    }
    fail();
}

} // namespace TSML_Group_Tables
