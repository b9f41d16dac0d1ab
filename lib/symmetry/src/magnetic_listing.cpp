// Magnetic space-group listing and the reference-table line of one operator.
#include "symmetry/magnetic_listing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/units.hpp"
#include "symmetry/magnetic_op_texts.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/reference_tables.hpp"
#include "symmetry/spacegroup.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace TSML_Symmetry {

using Tessera::fixed;
using Tessera::fmt_I;
using Tessera::trim;
using TSML_Mag_Structures::Magnetic_Space_Group_Type;

namespace {

using Lines = std::vector<std::string>;

std::string triplet(const Vec3f& v) {
    std::string t(80, ' ');
    TSML_Text_Tools::Triplet_Fraction_Text(v, t);
    return trim(t);
}

// Two items to a line: odd items in columns 1-50, even ones in 51-100; the lines are written whole.
void two_columns(Lines& out, const char* item, const std::vector<Vec3f>& vectors, std::size_t first, int count) {
    // Each cell is exactly 50 characters, so an odd item opens a 100-character line and the even
    // one after it fills the right half. With a count of 3, items 1 and 2 share a line and item 3
    // stands alone beside 50 blanks.
    Lines work;
    for (int k = 1; k <= count; ++k) {
        // The printed number k counts from 1 while the vector index starts at first: the centring
        // list passes 1 to skip the null vector, the anti-centring list passes 0.
        const std::size_t v = first + static_cast<std::size_t>(k - 1);
        // An index past the stored vectors gives an empty text, so a count larger than the vector
        // list still prints its numbered cells without reading out of range.
        const std::string text = v < vectors.size() ? triplet(vectors[v]) : std::string();
        const std::string cell = fixed(std::string(item) + fmt_I(k, 2) + "): " + text, 50);
        if (k % 2 == 1)
            work.push_back(cell + std::string(50, ' '));
        else
            work.back().replace(50, 50, cell);
    }
    out.insert(out.end(), work.begin(), work.end());
}

// The element symbol, primed after its first word for an operator combined with time inversion.
std::string element_symbol(const std::string& op_text, float phase) {
    Rot3 r{};
    Vec3f t{};
    // The operator is rebuilt from its text, not taken from the stored matrices, so the symbol
    // matches op_text.
    Xyz_to_Op(op_text, 1, r, t);
    std::string symbol(100, ' ');
    Symmetry_Element_Symbol(r, t, symbol);
    if (phase < 0.0f) {
        // Left adjustment comes first because the prime goes at the first blank; a leading blank
        // would put it before the symbol. A symbol "2 x,0,0" becomes "2' x,0,0".
        symbol = Tessera::adjustl(symbol);
        const std::size_t p = symbol.find(' ');
        if (p != std::string::npos) symbol = fixed(symbol.substr(0, p) + "' " + symbol.substr(p + 1), 100);
    }
    return trim(symbol);
}

Lines info_lines(const Magnetic_Space_Group_Type& g, bool full) {
    Lines out{"", "", "        Information on Magnetic Space Group: ", "        ------------------------------------ ", ""};
    auto line = [&out](const char* label, const std::string& value) { out.push_back(std::string(label) + value); };
    line(" =>              Shubnikov Number: ", fmt_I(g.shubnikov_number, 4));
    line(" =>                    BNS Number: ", g.bns_number.trimmed());
    line(" =>                     OG Number: ", g.og_number.trimmed());
    line(" =>                    BNS Symbol: ", g.bns_symbol.trimmed());
    line(" =>                     OG Symbol: ", g.og_symbol.trimmed());
    line(" =>        Type of Magnetic group: ", fmt_I(g.magnetic_type, 3));
    line(" =>           Parent group number: ", fmt_I(g.parent_number, 3));
    line(" =>           Parent group Symbol: ", g.parent_symbol.trimmed());
    line(" =>   Magnetic point group Symbol: ", g.point_group_symbol.trimmed());
    line(" =>    Transformation from parent: ", g.transform_from_parent.trimmed());
    line(" =>    Transformation to standard: ", g.transform_to_standard.trimmed());
    line(" =>  Transformation from standard: ", g.transform_from_standard.trimmed());
    line(" =>                Crystal system: ", g.crystal_system.str());
    line(" =>                  Lattice type: ", g.lattice_type.str());
    line(" =>           Lattice type Symbol: ", g.lattice_symbol.str());
    // num_centring includes the null vector, hence the minus one; the lower bound of 0 keeps a
    // record with a zero count from printing -1.
    line(" =>    Number of centring vectors: ", fmt_I(std::max(g.num_centring - 1, 0), 3));
    line(" =>   Number of anti-translations: ", fmt_I(g.num_anticentring, 3));
    line(" => Number of reduced set of S.O.: ", fmt_I(g.num_reduced_ops, 3));
    line(" =>         General Multiplicitiy: ", fmt_I(g.multiplicity, 3));
    line(" =>                       Centred: ", fmt_I(g.centred, 3));
    // The centre is printed for the value 1 alone; with other values the line is left out, not
    // printed blank.
    if (g.centred == 1) line(" =>                     Centre at: ", triplet(g.centre_at));
    line(" =>                Centrosymmetry: ", g.centrosymmetry.str());
    line(" =>        Generators (exc. -1&L): ", fmt_I(g.num_generators, 3));

    if (g.num_centring > 1) {
        out.push_back(" => Centring vectors:" + fmt_I(g.num_centring - 1, 3));
        two_columns(out, " => Latt(", g.centring_vectors, 1, g.num_centring - 1);
    }
    if (g.num_anticentring > 0) {
        out.push_back("");
        out.push_back(" => Anti-Centring vectors:" + fmt_I(g.num_anticentring, 3));
        two_columns(out, " => aLatt(", g.anticentring_vectors, 0, g.num_anticentring);
    }

    // The reduced operators are the first num_reduced_ops entries of the same arrays, so the short
    // listing is a prefix of the full one.
    const int n = full ? g.multiplicity : g.num_reduced_ops;
    out.push_back("");
    // The heading follows the number listed and not the flag: a group whose reduced count equals
    // its multiplicity gets the "all" heading even when full is false.
    out.push_back(n == g.multiplicity ? " => List of all Symmetry Operators and Symmetry Symbols"
                                      : " => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols");
    out.push_back("");
    // Never beyond the operators the record holds.
    const int held = static_cast<int>(std::min({g.op_texts.size(), g.ops.size(), g.mag_ops.size()}));
    for (int i = 0; i < std::min(n, held); ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // A negative phase marks time inversion here, which is what adds the prime to the symbol.
        const std::string symbol = element_symbol(g.op_texts[k].str(), g.mag_ops[k].phase);
        const Rot3& mr = g.mag_ops[k].moment_rot;
        const std::string text = trim(fixed(Magnetic_Op_Texts(g.ops[k].Rotation, mr, g.ops[k].Translation, true), 80));
        // The prefix with its three-digit number fills 15 columns, so an operator text of up to 44
        // characters ends before the symbol, which t60 places at column 60.
        const Tessera::Format_Result r =
            Tessera::write_format("(a,i3,a,a,t60,a,a)", {" => SYMM(", i + 1, "): ", text, "Symbol: ", symbol});
        // The formatter returns a list of records, so they are appended as separate lines.
        out.insert(out.end(), r.records.begin(), r.records.end());
    }
    return out;
}

// Row of a reference number in the table in use.
int reference_row(int e, bool hexagonal) {
    // Zero means that no reference rotation matched, and it stays 0 so that the caller can tell it
    // from a table row, which counts from 1.
    if (e == 0) return 0;
    // Negative numbers take the second half of the table: in the cubic case 3 stays row 3 and -3
    // becomes row 27.
    if (!hexagonal) return e > 0 ? e : -e + 24;
    // Hexagonal numbers run from 25 to 36, so 25 becomes row 1, 36 row 12, -25 row 13 and -36 row
    // 24.
    return e > 0 ? e - 24 : -e - 12;
}

// Builds the table line of one operator and, on request, its moment line. The search range, the
// row conversion and the table must all follow the same hexagonal flag, since a row number means
// something different in each table.
Lines seitz_lines(int number, const Rot3& rotation, const Vec3f& translation, float phase, bool with_moment,
                  bool hexagonal) {
    // The shared error state is cleared first, so an error left by an earlier call is not mistaken
    // for one of this operator.
    Reset_Symmetry_Error();
    const int e = hexagonal ? Reference_Op_Number(rotation, 25, 36) : Reference_Op_Number(rotation, 1, 24);
    const int row = reference_row(e, hexagonal);
    const Reference_Row* ref = nullptr;
    // ref stays null for row 0, and the later uses of it test for that before reading the row.
    if (row >= 1) ref = hexagonal ? &Hexagonal_Reference_Table[static_cast<std::size_t>(row - 1)]
                                  : &Cubic_Reference_Table[static_cast<std::size_t>(row - 1)];

    std::string op_text(35, ' ');
    Op_to_Xyz(rotation, translation, op_text);
    std::string seitz(40, ' ');
    // Without a reference row the Seitz text stays blank and trims to nothing, yet the separators
    // are still written, so the line keeps its number of fields.
    if (ref) Seitz_Text_Of_Ref_Op(row, translation, seitz, hexagonal);

    Lines out;
    out.push_back(fmt_I(number, 4) + " :: " + (ref ? trim(ref->Symbol_Text) : "") + " :: " +
                  (ref ? trim(ref->Label) : "") + " :: " + trim(op_text) + " :: " + trim(seitz));
    if (with_moment) {
        // An unmatched operator gets blanks of the same width as a moment text, 19 or 13
        // characters, so the phase stays in its column.
        const std::string moment = ref ? fixed(ref->Moment_Text, hexagonal ? 19 : 13) : std::string(hexagonal ? 19 : 13, ' ');
        out.push_back("      (" + fmt_I(number, 2) + "): " + moment + " MPhas: " + Tessera::fmt_F(phase, 12, 4));
    }
    return out;
}

void write(const Lines& lines, std::ostream& unit) {
    for (const std::string& l : lines) unit << l << '\n';
}
// The numbered-unit form passes each line as one record and adds no newline of its own, unlike the
// stream form.
void write(const Lines& lines, int unit) {
    for (const std::string& l : lines) Tessera::write_record(unit, l);
}

} // namespace

void Write_Magnetic_SpaceGroup_Info(const Magnetic_Space_Group_Type& Group, std::ostream& unit, bool full) {
    write(info_lines(Group, full), unit);
}
void Write_Magnetic_SpaceGroup_Info(const Magnetic_Space_Group_Type& Group, int unit, bool full) {
    write(info_lines(Group, full), unit);
}

void Write_Seitz_Op_Line(std::ostream& unit, int number, const Rot3& rotation, const Vec3f& translation, float phase,
                         bool with_moment, bool hexagonal) {
    write(seitz_lines(number, rotation, translation, phase, with_moment, hexagonal), unit);
}
void Write_Seitz_Op_Line(std::ostream& unit, int number, const Rot3& rotation, const Vec3f& translation, float phase,
                         bool with_moment) {
    // Without an explicit flag the table is chosen from Work_State as it stands at the call, so
    // the same operator can print differently after the working state has changed.
    write(seitz_lines(number, rotation, translation, phase, with_moment, Work_State.Work_Hexagonal), unit);
}
void Write_Seitz_Op_Line(int unit, int number, const Rot3& rotation, const Vec3f& translation, float phase,
                         bool with_moment, bool hexagonal) {
    write(seitz_lines(number, rotation, translation, phase, with_moment, hexagonal), unit);
}
void Write_Seitz_Op_Line(int unit, int number, const Rot3& rotation, const Vec3f& translation, float phase,
                         bool with_moment) {
    // Takes the flag from the same working state as the stream form; callers that need a result
    // independent of earlier calls pass it explicitly.
    write(seitz_lines(number, rotation, translation, phase, with_moment, Work_State.Work_Hexagonal), unit);
}

} // namespace TSML_Symmetry
