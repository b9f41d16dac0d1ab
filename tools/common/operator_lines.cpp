// Operator lines of the symmetry calculators.
#include "operator_lines.hpp"

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/generator_check.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace Tessera_Tools {

// Finds the symbol of a symmetry operator and places it with the operator's number and text in a
// listing line of fixed columns. The symbol comes back padded to 80 characters, and
// Operator_Listing_Line trims it before Tabbed_Line sets it in place.
std::string Operator_Element_Symbol(std::string_view op_text) {
    bool valid = false;
    std::string symbol(80, ' ');
    TSML_Symmetry::Check_Generator(op_text, valid, &symbol);
    if (valid) {
        // The checker was given this same buffer, so it is blanked before the symbol is written.
        symbol.assign(80, ' ');
        TSML_Symmetry::Xyz_Symmetry_Symbol(op_text, symbol);
    }
    return symbol;
}

std::string Tabbed_Line(std::initializer_list<std::pair<std::size_t, std::string_view>> fields) {
    std::string line(260, ' ');
    for (auto [column, field] : fields) {
        if (column < 1 || column > line.size()) continue;
        // Column 14 is index 13. A field that would run past column 260 is cut there, so the line
        // keeps its length.
        const std::size_t at = column - 1, n = std::min(field.size(), line.size() - at);
        line.replace(at, n, field.substr(0, n));
    }
    return line;
}

std::string Operator_Listing_Line(int i, std::string_view op_text, std::string_view symbol) {
    const std::string number = "SymmOp" + Tessera::fmt_I(i, 4) + ":", sym = "Symbol: " + Tessera::trim(symbol);
    // The order matters: an operator longer than 31 characters reaches column 45 and is
    // overwritten from there by the symbol.
    return Tessera::trim(Tabbed_Line({{1, number}, {14, op_text}, {45, sym}}));
}

} // namespace Tessera_Tools
