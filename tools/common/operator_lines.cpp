// Operator lines of the symmetry calculators.
#include "operator_lines.hpp"

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/generator_check.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace Tessera_Tools {

std::string Operator_Element_Symbol(std::string_view op_text) {
    bool valid = false;
    std::string symbol(80, ' ');
    TSML_Symmetry::Check_Generator(op_text, valid, &symbol);
    if (valid) {
        symbol.assign(80, ' ');
        TSML_Symmetry::Xyz_Symmetry_Symbol(op_text, symbol);
    }
    return symbol;
}

std::string Operator_Listing_Line(int i, std::string_view op_text, std::string_view symbol) {
    std::string line(260, ' ');
    auto place = [&line](std::size_t column, std::string_view piece) {
        const std::size_t n = std::min(piece.size(), line.size() - column);
        line.replace(column, n, piece.substr(0, n));
    };
    place(0, "SymmOp" + Tessera::fmt_I(i, 4) + ":");
    place(13, op_text);
    place(44, "Symbol: " + Tessera::trim(symbol));
    return Tessera::trim(line);
}

} // namespace Tessera_Tools
