// Torvane's listings and group reports.
#include "torvane/torvane_reports.hpp"

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "report_text.hpp"
#include "magnetic/magnetic_orbits.hpp"
#include "magnetic/moment_constraints.hpp"
#include "magnetic_entry_lines.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/fraction_texts.hpp"
#include "operator_lines.hpp"

namespace Torvane {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;
using Tessera::trim;
using Tessera_Tools::Line_Break;
using TSML_Mag_Database::Mag_Db_Group;

using Output = Tessera_Tools::Report_Text;

// Turns the magnetic data base and a built group into the texts of the output field. The listings
// walk the tables by sequential group number and print one entry per match, with an extra
// transformation line for groups of type 4; the group reports read only the group they are given.
// Each report starts with a heading and adds its lines to a local text, so the calls share no
// changing state. Input is checked before it is used as an index, and a listing without complete
// tables ends after its heading.
bool read_integer(std::string_view entry, int& n) {
    Tessera::Read_Target target = &n;
    return Tessera::read_list(entry, {&target, 1}).ok();
}

// The listings index the table up to the last group number without further checks, so a table with
// fewer entries must be turned away here.
bool tables_ready(const Magnetic_Database_Tables& t) { return t.Groups.size() >= TSML_Mag_Database::Mag_Db_Groups; }

// First and last sequential number of each crystal system, both included and counted from 1. The
// ranges join without gaps: system 2 runs from 8 to 98, which is 91 groups, and system 3 starts at
// 99.
constexpr std::array<std::array<int, 2>, 7> System_Ranges{
    {{1, 7}, {8, 98}, {99, 660}, {661, 1230}, {1231, 1338}, {1339, 1502}, {1503, 1651}}};
// Seven names of exactly 12 characters each, cut out by position. System 3 starts at 12 * 2 = 24;
// a name of another length would shift all that follow it.
constexpr std::string_view System_Names =
    "Triclinic   Monoclinic  OrthorhombicTetragonal  Trigonal    Hexagonal   Cubic       ";

} // namespace

std::string Crystal_System_Name(int system) {
    if (system < 1 || system > 7) return "";
    return std::string(System_Names.substr(12 * (system - 1), 12));
}

// Finds the family number first and then lists the groups that carry it. An entry that matches
// nothing gives the heading alone.
std::string List_Magnetic_Family(const Magnetic_Database_Tables& t, std::string_view entry, bool og) {
    Output o;
    o.text = std::string(Line_Break) + (og ? " List of the OG Family of Magnetic Space Group: "
                                           : " List of the BNS Family of Magnetic Space Group: ") +
             trim(entry) + std::string(Line_Break);
    o.add(" ========================================================");
    o.breaks(1);
    if (!tables_ready(t)) return o.text;
    int family = 0;
    // An entry that reads as an integer is taken as the family number; the search by symbol is
    // made only when that fails.
    bool found = !trim(entry).empty() && read_integer(entry, family);
    if (!found) {
        const std::string e = trim(entry);
        for (const Mag_Db_Group& g : t.Groups) {
            if (trim((og ? g.Og_Symbol : g.Bns_Symbol).view()) == e) {
                // The first part of the group's number names the family, so one matching symbol is
                // enough to find all its members.
                family = og ? g.Og_Number[0] : g.Bns_Number[0];
                found = true;
                break;
            }
        }
    }
    if (!found) return o.text;
    int k = 0;
    // The whole table is scanned, so the members need not stand next to each other. In the lines,
    // k counts the members listed and i is the group's sequential number.
    for (int i = 1; i <= TSML_Mag_Database::Mag_Db_Groups; ++i) {
        const Mag_Db_Group& g = t.Groups[i - 1];
        if ((og ? g.Og_Number[0] : g.Bns_Number[0]) != family) continue;
        o.add(Tessera_Tools::Magnetic_Entry_Line(++k, " -> Group Number: ", i, g, "    Type:"));
        if (g.Mag_Type == 4) o.add(Tessera_Tools::Og_Bns_Transformation_Line(g));
    }
    return o.text;
}

// A system or type out of range gives an empty text, without even a heading; a valid choice has
// its heading also when no group matches.
std::string List_Magnetic_Groups(const Magnetic_Database_Tables& t, int system, int type) {
    if (system < 1 || system > 7 || type < 0 || type > 4) return "";
    Output o;
    const std::string name = Crystal_System_Name(system);
    if (type == 0)
        o.text = std::string(Line_Break) + " List of Magnetic Space Group of all types for Crystal System: " + name;
    else
        o.text = std::string(Line_Break) + " List of Magnetic Space Group of type: " + fmt_I(type, 1) +
                 " for Crystal System: " + name;
    o.text += Line_Break;
    o.text += " =======================================================================";
    o.breaks(2);
    if (!tables_ready(t)) return o.text;
    int k = 0;
    for (int i = System_Ranges[system - 1][0]; i <= System_Ranges[system - 1][1]; ++i) {
        const Mag_Db_Group& g = t.Groups[i - 1];
        if (type != 0 && g.Mag_Type != type) continue;
        o.add(Tessera_Tools::Magnetic_Entry_Line(++k, " -> Number: ", i, g, "  Type:"));
        if (g.Mag_Type == 4) o.add(Tessera_Tools::Og_Bns_Transformation_Line(g));
    }
    return o.text;
}

// The values are matched to the struct by position, so their order must stay that of its fields.
// The centrosymmetry text keeps its padding and is trimmed by the window.
General_Information Group_General_Information(const Magnetic_Space_Group_Type& g) {
    return {g.shubnikov_number, trim(g.bns_symbol.view()), trim(g.og_symbol.view()), trim(g.crystal_system.view()),
            trim(g.lattice_symbol.view()), g.multiplicity, std::string(g.centrosymmetry.view())};
}

std::string Show_Group_Setting(const Magnetic_Space_Group_Type& g) {
    Output o;
    o.text = std::string(Line_Break) + "Setting: " + trim(g.transform_from_standard.view());
    o.breaks(2);
    auto vectors = [&o](const std::vector<TSML_Symmetry::Vec3f>& v, std::size_t first, int count,
                        std::string_view label, int offset) {
        // Bounded by the stated count and by the vector's real size, so a count that is too large
        // cannot read past the end.
        for (int j = static_cast<int>(first); j < count && j < static_cast<int>(v.size()); ++j) {
            std::string fraction(90, ' ');
            TSML_Text_Tools::Vector_Fraction_Text(v[j], fraction);
            o.add(std::string(label) + fmt_I(j + offset, 3) + "   " + trim(fraction));
        }
    };
    // The centring list is printed from index 1, leaving out its first entry, so index and label
    // agree: a count of 2 prints only "# 1". The anti-centring list is printed from index 0 with 1
    // added to the label: a count of 2 prints "# 1" and "# 2".
    vectors(g.centring_vectors, 1, g.num_centring, "   Lattice centring vector # ", 0);
    vectors(g.anticentring_vectors, 0, g.num_anticentring, "   Anti-centring vector # ", 1);
    return o.text;
}

std::string List_Symmetry_Operators(const Magnetic_Space_Group_Type& g) {
    Output o;
    o.text = std::string(Line_Break) + " Full List of Symmetry Operators and Symbols of Group: " +
             trim(g.bns_symbol.view()) + std::string(Line_Break);
    o.text += " ==================================================================";
    o.breaks(2);
    // The multiplicity may exceed what the two lists hold, as each has its own length; the
    // smallest of the three keeps the indexing below in range.
    const int n = std::min<int>({g.multiplicity, static_cast<int>(g.op_texts.size()), static_cast<int>(g.mag_ops.size())});
    for (int i = 1; i <= n; ++i) {
        const std::string op = trim(g.op_texts[i - 1].view());
        std::string symbol = Tessera_Tools::Operator_Element_Symbol(op);
        const float phase = g.mag_ops[i - 1].phase;
        if (phase < 0) {
            // The prime goes behind the first word of the symbol: "2 0,0,z" becomes "2' 0,0,z". A
            // symbol without a blank stays unprimed.
            const std::size_t blank = symbol.find(' ');
            if (blank != std::string::npos) symbol = symbol.substr(0, blank) + "' " + symbol.substr(blank + 1);
        }
        // The sign is written two characters wide after the operator: "x,y,z" with phase -1 gives
        // "x,y,z,-1", and with phase 1 "x,y,z, 1".
        const std::string op_line = op + "," + fmt_I(std::lround(phase), 2);
        o.drop_blanks();
        o.text += Line_Break;
        o.text += Tessera_Tools::Operator_Listing_Line(i, op_line, symbol);
    }
    return o.text;
}

std::string Show_Full_Group_Info(const Magnetic_Database_Tables& t, int g, bool mxmymz,
                                 const TSML_Mag_Database::Setting_Matrix* setting,
                                 const TSML_Mag_Database::Origin_Shift* origin, std::optional<bool> direct,
                                 std::optional<std::string_view> selector) {
    // This check has to come first, since g - 1 is used as an index for the heading below.
    if (!TSML_Mag_Database::Mag_Db_Group_Ready(t, g)) return "";
    std::ostringstream unit, console;
    TSML_Mag_Database::write_magnetic_data(t, g, console, &unit, setting, origin, direct, selector, mxmymz);
    Output o;
    o.text = std::string(Line_Break) + " Full information on Magnetic Space Group: " +
             std::string(t.Groups[g - 1].Bns_Number_Text.view()) + std::string(Line_Break);
    o.add(" =================================================");
    o.breaks(1);
    // What the writer sent to its console stream is put ahead of the description itself. Both are
    // split into lines and added one by one, so that they get the line breaks of the report.
    for (const std::string& part : {console.str(), unit.str()}) {
        std::istringstream lines(part);
        for (std::string line; std::getline(lines, line);) o.add(line);
    }
    return o.text;
}

// Needs a group that has been built and six numbers in the field. The text is assigned only at the
// end, so a failure leaves the caller's text alone.
bool Show_Magnetic_Orbit(const Magnetic_Space_Group_Type& group, std::string_view field, std::string& text,
                         std::string& message) {
    if (group.multiplicity < 1 || group.ops.empty() || group.mag_ops.empty()) {
        message = "No magnetic space group defined: press Go! first";
        return false;
    }
    TSML_Symmetry::Vec3f x{}, m{};
    std::array<Tessera::Read_Target, 6> targets{&x[0], &x[1], &x[2], &m[0], &m[1], &m[2]};
    if (!Tessera::read_list(field, targets).ok()) {
        message = "The coordinates in (x,y,z)-field are not correct!";
        return false;
    }
    int last = 1;
    TSML_Symmetry::Vec3f codes{1, 2, 3};
    // Must run before the orbit is made: it fits the moment to the site symmetry at x, and the
    // orbit then carries that moment to the other positions.
    TSML_Mag_Structures::Magnetic_Moment_Codes(x, m, group, last, codes);
    int n = 0;
    std::vector<TSML_Symmetry::Vec3f> positions, moments;
    TSML_Mag_Structures::Magnetic_Orbit(x, m, group, n, positions, moments);
    Output o;
    o.text = std::string(Line_Break) + "  Equivalent positions and moments of the atom provided in Orbit of an Atom" +
             std::string(Line_Break);
    o.add("  =========================================================================");
    o.breaks(1);
    for (int i = 0; i < n && i < static_cast<int>(positions.size()) && i < static_cast<int>(moments.size()); ++i) {
        std::string line = fmt_I(i + 1, 3) + ": ";
        // Ten characters with six decimals for each component, so 0.25 is printed as "  0.250000"
        // and the columns line up.
        for (float v : positions[i]) line += fmt_F(v, 10, 6);
        line += "  M= ";
        for (float v : moments[i]) line += fmt_F(v, 10, 6);
        o.add(line);
    }
    text = std::move(o.text);
    return true;
}

} // namespace Torvane
