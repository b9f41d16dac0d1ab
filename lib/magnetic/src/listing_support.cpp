// Services shared by the magnetic structure and Shubnikov group listings.
#include "listing_support.hpp"

#include "math/fixed_text.hpp"
#include "reflections/kvector_group.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace TSML_Mag_Structures::Listing_Support {

// A format that yields several records gives as many lines, in order.
void write(std::ostream& out, std::string_view format, const std::vector<Tessera::Format_Value>& values) {
    const Tessera::Format_Result r = Tessera::write_format(format, values);
    for (const std::string& rec : r.records) out << rec << '\n';
}

// The view covers the by-value parameter itself, without a terminating null, and is valid only
// during this call.
bool Is_Lattice_Vector(const Vec3f& v, char letter) {
    return TSML_Symmetry::Is_Lattice_Vector(v, std::string_view(&letter, 1));
}

bool K_Equiv_Minus_K(const Vec3f& k, char letter) {
    return TSML_Kvectors::K_Equiv_Minus_K(k, std::string_view(&letter, 1));
}

// The text is written into a field of 100 blanks supplied here; trimming removes the unused rest.
std::string Operator_Symbol(std::string_view op_text) {
    std::string symbol(100, ' ');
    TSML_Symmetry::Xyz_Symmetry_Symbol(op_text, symbol);
    return Tessera::trim(symbol);
}

} // namespace TSML_Mag_Structures::Listing_Support
