// The fields of the calculators' "Metrics Data" command.
#include "cell_entries.hpp"

#include <array>
#include <cmath>

#include "cell/cell_transformations.hpp"
#include "math/error_states.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "math/text_readers.hpp"

namespace Tessera_Tools {

namespace {

// Turns the typed axes, angles and setting texts into a cell in two steps. Cell_From_Fields builds
// the cell from the first two, then Cell_In_Setting re-expresses it on the axes of a setting,
// whose text Setting_Text first brings to the compact form that Identity_Setting compares. Both
// steps work on a local cell and copy it to the caller's only on success, and both learn of a
// failed cell from the shared Err_Cell, read straight after the call that sets it.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool three(std::string_view text, TSML_Crystal_Metrics::Vec3& v) {
    return Tessera::read_list(text, {&v[0], &v[1], &v[2]}).ok();
}

} // namespace

Cell_Entry Cell_From_Fields(std::string_view axes, std::string_view angles, TSML_Crystal_Metrics::Cell_Type& cell,
                            std::string& message) {
    // The order of the tests decides the answer when several fields are wrong: "5 6" with blank
    // angles gives Bad_Axes, as the angles are not looked at yet.
    if (blank(axes)) return Cell_Entry::Blank_Axes;
    TSML_Crystal_Metrics::Vec3 lengths{}, ang{};
    if (!three(axes, lengths)) return Cell_Entry::Bad_Axes;
    if (blank(angles)) return Cell_Entry::Blank_Angles;
    if (!three(angles, ang)) return Cell_Entry::Bad_Angles;
    TSML_Crystal_Metrics::Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell(lengths, ang, c);
    if (TSML_Crystal_Metrics::Err_Cell.Err_Flag) {
        message = TSML_Crystal_Metrics::Err_Cell.message();
        return Cell_Entry::Bad_Cell;
    }
    cell = c;
    return Cell_Entry::Ready;
}

std::string Setting_Text(std::string_view field) {
    if (blank(field)) return "a,b,c;0,0,0";
    std::string s = TSML_Text_Tools::Remove_Blanks(field);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// substr stops at the end of a short text, so "a,b,c;0,0" compares unequal instead of throwing.
// Blanks are not skipped here, so a typed "a, b, c;0,0,0" matches only after Setting_Text.
bool Identity_Setting(std::string_view setting) { return setting.substr(0, 11) == "a,b,c;0,0,0"; }

void Cell_In_Setting(std::string_view setting, TSML_Crystal_Metrics::Cell_Type& cell, std::vector<std::string>& messages) {
    if (Identity_Setting(setting)) return;
    std::array<std::array<float, 3>, 3> m{};
    std::array<float, 3> origin{};
    TSML_Text_Tools::Read_Transform_Text(setting, m, origin);
    if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
        messages.push_back(TSML_Text_Tools::Err_Text_Tools.message());
        return;
    }
    // the cell module takes a singular matrix without a word and gives a flat cell
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The absolute value lets a setting that inverts the handedness (determinant -1) through.
    // "a,a,c" has two equal rows and gives 0, while "a-b,a+b,c" gives 2.
    if (std::fabs(det) < 1.0e-4) {
        messages.push_back("Singular transformation matrix: the cell keeps its setting");
        return;
    }
    TSML_Crystal_Metrics::Cell_Type changed;
    TSML_Crystal_Metrics::Cell_Setting_Change(cell, m, changed);
    if (TSML_Crystal_Metrics::Err_Cell.Err_Flag) {
        messages.push_back(TSML_Crystal_Metrics::Err_Cell.message());
        return;
    }
    cell = changed;
}

} // namespace Tessera_Tools
