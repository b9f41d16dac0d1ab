// Prints the text every writer's path gives a table of values with their su, one line each:
//   path<TAB>value<TAB>su<TAB>text
// for a reader that shares no code with them to check (check_value_su.py).
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "math/fortran_format.hpp"
#include "math/profile_lines.hpp"
#include "math/value_sigma.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/listing/listing_lines.hpp"
#include "scalora/scalora.hpp"

namespace {

using TSML_Text_Tools::Su_Layout;

void put(const char* path, float v, float s, const std::string& text) {
    std::printf("%s\t%.9g\t%.9g\t%s\n", path, double(v), double(s), text.c_str());
}

} // namespace

int main() {
    struct Case {
        float v, s;
    };
    const Case cases[] = {
        {1.90233f, 0.02156f},  {12.3456f, 3.0e-7f},   {1234.5f, 0.9f},       {0.5f, 0.0023f},
        {254.7923f, 0.0003f},  {-0.0878f, 0.0012f},   {123456.78f, 0.01f},   {0.0125f, 1.2e-4f},
        {1.0e6f, 25.0f},       {5.4321f, 0.0999f},    {0.0f, 2.0e-6f},       {98765.43f, 0.05f},
        {3.0e-5f, 2.0e-7f},    {-12345.678f, 0.004f}, {5.39809f, 0.00020f},  {0.4522f, 0.0242f},
        {7.50044f, 0.00003f},  {-3.25f, 1.5f},        {87654321.0f, 40.0f},  {0.19020f, 0.00200f},
        // fixed values (su 0): the column's decimals, the field widened where the value needs it
        {0.25f, 0.0f},         {123456.5f, 0.0f},
        // values at and past the listing's F8.5 columns (asterisks there once)
        {99.99999f, 0.00002f}, {100.0f, 0.0004f},     {12345.6f, 0.3f},      {-250.0f, 0.002f},
        {-99.99999f, 0.00001f}, {12.34567f, 0.00001f},
    };
    struct Field {
        const char* path;
        Su_Layout layout;
    };
    const Field fields[] = {
        {"text", Su_Layout{}},                            // CIF, magnetic CIF, peak fits
        {"carried", Su_Layout::carried()},                // TSL files
        {"field-8-5-4", Su_Layout::field(8, 5, 4)},       // .sum coordinates, displacement lines
        {"field-6-3-3", Su_Layout::field(6, 3, 3)},       // .sum B and occupancy, bond valences
        {"columns-10-5-10", Su_Layout::columns(10, 5, 10)}, // .sum cell lines
        {"columns-7-2-6", Su_Layout::columns(7, 2, 6)},   // restraint file, .sum global pairs
    };
    for (const Case& c : cases) {
        for (const Field& f : fields) put(f.path, c.v, c.s, TSML_Text_Tools::Value_Sigma(c.v, c.s, f.layout));
        for (const int n : {10, 20}) {
            // A text of fixed length (distance lines, kovalent's radii): the fewer decimals it holds.
            std::string t(static_cast<std::size_t>(n), ' ');
            TSML_Text_Tools::Value_Sigma_Text(c.v, c.s, t);
            put(n == 10 ? "text-10" : "text-20", c.v, c.s, t);
        }
        // The listing's value, shift, su triple (of atom parameters in F8.5 columns, widened for a
        // value they cannot hold), and one of the .sum pairs.
        const Tessera::Format_Value triple[] = {c.v, 0.0f, c.s};
        put("listing-3f8.5", c.v, c.s, Tessera::write_format(refine::Su_Block_Format("(3f8.5)", c.s, triple), triple).records.at(0));
        const Tessera::Format_Value pair[] = {c.v, c.s};
        put("sum-2f10.5", c.v, c.s, Tessera::write_format(refine::Su_Block_Format("(2f10.5)", c.s, pair), pair).records.at(0));
        // The rewritten control file's field.
        put("pcr", c.v, c.s, Tessera::format("(" + refine::Pcr_Value_Edit(c.v, 10, 5, c.s) + ")", {c.v}));
        // A profile file's point (its smallest sigma c.s) and scalora's intensity column.
        std::string line;
        Tessera::Append_Profile_Point(line, 10.0f, {c.v, c.v, 0.0f, 0.0f},
                                      Tessera::Profile_Decimals(std::fabs(c.v), c.s * c.s));
        put("prf", c.v, c.s, line);
        put("scalora", c.v, c.s, Tessera::format("(" + Scalora::Value_Field(c.s, std::fabs(c.v), 12, 3) + ")", {c.v}));
    }
    return 0;
}
