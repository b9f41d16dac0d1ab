// Entry lines of the magnetic-group listings.
#include "magnetic_entry_lines.hpp"

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/moment_texts.hpp"

namespace Tessera_Tools {

// Builds the text of one group's listing entry from its database record, as labels and symbols
// between fixed-width numbers, and separately the text of its OG-BNS transformation. The
// transformation line is the general text built at 30 characters behind a fixed heading.
std::string Magnetic_Entry_Line(int count, std::string_view number_label, int group,
                                const TSML_Mag_Database::Mag_Db_Group& g, std::string_view type_label) {
    std::string s = "  #" + Tessera::fmt_I(count, 4) + std::string(number_label) + Tessera::fmt_I(group, 4);
    s += " BNS: " + std::string(g.Bns_Number_Text.view()) + " " + std::string(g.Bns_Symbol.view());
    s += "  OG: " + std::string(g.Og_Number_Text.view()) + " " + std::string(g.Og_Symbol.view());
    s += std::string(type_label) + Tessera::fmt_I(g.Mag_Type, 1);
    return s;
}

std::string Og_Bns_Transformation_Text(const TSML_Mag_Database::Mag_Db_Group& g, std::size_t length) {
    // The origin is stored as integers over a common denominator: 1, 0, 2 over 4 becomes 0.25, 0,
    // 0.5. A zero denominator counts as 1, which avoids a division by zero.
    const float den = g.Og_Bns_Origin_Den != 0 ? static_cast<float>(g.Og_Bns_Origin_Den) : 1.0f;
    const TSML_Symmetry::Vec3f origin{g.Og_Bns_Origin[0] / den, g.Og_Bns_Origin[1] / den, g.Og_Bns_Origin[2] / den};
    std::string text(length, ' ');
    TSML_Symmetry::Xyz_Text_From_Matrix(g.Og_Bns_Rot, origin, text);
    return Tessera::trim(text);
}

std::string Og_Bns_Transformation_Line(const TSML_Mag_Database::Mag_Db_Group& g) {
    return "           OG-BNS transformation: " + Og_Bns_Transformation_Text(g, 30);
}

} // namespace Tessera_Tools
