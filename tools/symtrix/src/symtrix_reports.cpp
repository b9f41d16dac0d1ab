// Symtrix's text reports.
#include "symtrix/symtrix_reports.hpp"

#include <array>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "operator_lines.hpp"
#include "reflections/hkl_conditions.hpp"
#include "report_text.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/symmetry_error.hpp"

namespace Symtrix {

// Turns a space group and the dialog's inputs into the text of the output field. Group_From_Entry
// builds the group from the symbol field, and the report functions then read it through a const
// reference. The three reports that return a bool first ask group_defined, then assemble their
// lines in a local Report_Text and move it into the caller's text as the last step.
// List_Operator_Symbols has no message to give: a count of zero simply leaves its text empty.
bool Group_From_Entry(std::string_view entry, SpaceGroup_Type& group, std::string& message) {
    const std::string e = Tessera::trim_both(entry);
    if (e.find_first_of("'\"") != std::string::npos) {
        message = "The space group \"" + e + "\" is written with quotes: give the symbol or number alone";
        return false;
    }
    // A number with its setting, a symbol or a Hall symbol, read as every program reads it.
    SpaceGroup_Type g;
    // Built into a local group, so that a refused entry leaves the caller's group as it was.
    TSML_Symmetry::Set_SpaceGroup(e, g);
    if (TSML_Symmetry::Err_Symmetry.Err_Flag) {
        message = Tessera::trim_both(TSML_Symmetry::Err_Symmetry.message());
        // The error state is shared beyond this function: the message is copied out first, then
        // the state is reset so that this refusal is not left standing for later code.
        TSML_Symmetry::Reset_Symmetry_Error();
        return false;
    }
    // A symbol read only in part ("C 1 2c 1") gives operators but no group of the tables.
    if (g.Multiplicity < 1 || g.Ops.empty() || g.Number < 1 || g.Number > 230) {
        message = "No space group is built from the symbol \"" + e + "\"";
        return false;
    }
    group = std::move(g);
    return true;
}

namespace {

using Tessera::trim;
using Tessera_Tools::Line_Break;
using Tessera_Tools::Report_Text;

bool group_defined(const SpaceGroup_Type& g) { return g.Multiplicity > 0 && !g.Ops.empty(); }

} // namespace

int Listed_Operator_Count(const SpaceGroup_Type& g, int choice) {
    switch (choice) {
    case Full_List: return g.Multiplicity;
    case Reduced_Set: return g.Reduced_Op_Count;
    // Centric_Code 1 means no inversion images to add; any other code doubles the reduced set. F m
    // -3 m has 24 reduced operators, so 48 here against 192 in the full list.
    case No_Centring: return g.Centric_Code == 1 ? g.Reduced_Op_Count : 2 * g.Reduced_Op_Count;
    default: return 0;
    }
}

std::string List_Operator_Symbols(const SpaceGroup_Type& g, int choice) {
    // The smaller of the two counts keeps Op_Texts[i - 1] in range; a count of 0 skips the loop
    // and returns an empty text.
    const int n = std::min(Listed_Operator_Count(g, choice), static_cast<int>(g.Op_Texts.size()));
    std::string text;
    for (int i = 1; i <= n; ++i) {
        const std::string_view t = g.Op_Texts[i - 1].view();
        const std::string line = Tessera_Tools::Operator_Listing_Line(i, t, Tessera_Tools::Operator_Element_Symbol(t));
        // The break goes in before a new line, not after the old one, so the last line ends
        // without it. Blanks at the end of the previous line are dropped first.
        if (!trim(text).empty()) {
            while (!text.empty() && text.back() == ' ') text.pop_back();
            text += Line_Break;
        }
        text += line;
    }
    return text;
}

bool List_Special_Positions(const SpaceGroup_Type& g, bool setting_changed, std::string& text, std::string& message) {
    if (!group_defined(g)) {
        message = No_Group_Message;
        return false;
    }
    text.clear();
    const int orbits = std::min<int>(g.Wyckoff->Orbit_Count, static_cast<int>(g.Wyckoff->Orbits.size()));
    // Success with an empty text, as for P 1, because text was cleared above.
    if (orbits <= 0) return true;
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    Report_Text r;
    r.text = "Special Wyckoff Positions for " + trim(g.HM_Symbol.view());
    // the coordinates are stored for the standard setting only: say so under a changed one
    if (setting_changed) r.text += " (coordinates in the standard setting)";
    r.text += Line_Break;
    r.add("    Multp    Site           Representative Coordinates (centring translations excluded)");
    // k - 1 picks both the orbit and its letter, so counting down from four orbits prints d, c, b,
    // a.
    for (int k = orbits; k >= 1; --k) {
        const auto& orbit = g.Wyckoff->Orbits[k - 1];
        std::string mult = Tessera::fmt_I(orbit.Multiplicity, 3);
        std::string site(1, letters[k - 1]);
        const int m = std::min<int>(orbit.Position_Count, static_cast<int>(orbit.Positions.size()));
        auto position = [&](int p) -> std::string_view {
            return p <= m ? std::string_view(orbit.Positions[p - 1]) : std::string_view();
        };
        // Three positions to a row, rounded up: m = 4 gives (4 + 2) / 3 = 2 rows, and the second
        // asks for positions 4, 5 and 6, of which the last two come back empty.
        for (int j = 1; j <= (m + 2) / 3; ++j) {
            r.add(Tessera_Tools::Tabbed_Line({{1, "    "}, {5, mult}, {15, site}, {30, position(3 * j - 2)}, {50, position(3 * j - 1)},
                          {70, position(3 * j)}}));
            // Only the first row of an orbit shows multiplicity and letter; continuation rows keep
            // the columns blank.
            mult = "   ";
            site = " ";
        }
    }
    text = std::move(r.text);
    return true;
}

bool Show_Atom_Orbit(const SpaceGroup_Type& g, std::string_view field, std::string& text, std::string& message) {
    if (!group_defined(g)) {
        message = No_Group_Message;
        return false;
    }
    TSML_Symmetry::Vec3f x{};
    std::array<Tessera::Read_Target, 3> targets{&x[0], &x[1], &x[2]};
    // All three targets must be filled: "0.1 0.2" is refused, while in "0.1,0.2,0.3 9" the fourth
    // number is ignored.
    if (!Tessera::read_list(field, targets).ok()) {
        message = "The coordinates in (x,y,z)-field are not correct!";
        return false;
    }
    int n = 0;
    std::vector<TSML_Symmetry::Vec3f> orbit;
    TSML_Symmetry::Orbit_Of_Point(x, g, n, orbit);
    Report_Text r;
    r.text = "  Equivalent positions of the atom provided in Orbit of an Atom";
    r.text += Line_Break;
    r.add("  =============================================================");
    // Leaves the third line blank, so the positions start on the fourth.
    r.breaks(1);
    for (int i = 0; i < n && i < static_cast<int>(orbit.size()); ++i) {
        std::string line = Tessera::fmt_I(i + 1, 3) + ": ";
        for (float v : orbit[i]) line += Tessera::fmt_F(v, 10, 6);
        r.add(line);
    }
    text = std::move(r.text);
    return true;
}

bool List_Extinctions(const SpaceGroup_Type& g, std::string& text, std::string& message) {
    if (!group_defined(g)) {
        message = No_Group_Message;
        return false;
    }
    int n = 0;
    std::vector<std::string> lines;
    TSML_Hkl_Tools::Search_Extinctions(g, n, lines);
    Report_Text r;
    for (int i = 0; i < n && i < static_cast<int>(lines.size()); ++i) r.add(lines[i]);
    text = std::move(r.text);
    return true;
}

} // namespace Symtrix
