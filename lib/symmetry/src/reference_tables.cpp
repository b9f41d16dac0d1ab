// Look-ups in the m-3m and 6/mmm reference tables: reference numbers, symbol, moment and Seitz texts.
#include "symmetry/reference_tables.hpp"

#include <cmath>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

namespace {

Rot3 negated(const Rot3& r) {
    Rot3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = -r[i][j];
    return m;
}

// The search without touching the error state.
int find_reference(const Rot3& rotation, int first, int last) {
    // Clamping to 1..36 keeps the index j - 1 within 0..35. A range that is empty after the clamp
    // falls through both loops and gives 0.
    first = std::max(first, 1);
    last = std::min(last, 36);
    for (int j = first; j <= last; ++j)
        if (rotation == Reference_Rotations[j - 1]) return j;
    // The whole range is tried as it stands before any negated match, so a positive number wins
    // over a negative one, and within a pass the lowest number wins.
    const Rot3 minus = negated(rotation);
    for (int j = first; j <= last; ++j)
        if (minus == Reference_Rotations[j - 1]) return -j;
    return 0;
}

// The wording depends on the exact range searched: 1..24 names the cubic group, 25..36 the
// hexagonal one, and anything else, such as 1..36, names both.
void set_not_found(int first, int last) {
    std::string msg = " Try to re-write your S.O. using a rotational part";
    if (first == 1 && last == 24) msg += " identical to a S.O. of the space group P m -3 m";
    else if (first == 25 && last == 36) msg += " identical to a S.O. of the space group P 6/m m m";
    else msg += " identical to a S.O. of the space group P m -3 m or P 6/m m m";
    Err_Symmetry.set(msg);
}

int lookup(const Rot3& rotation, int first, int last) {
    // Each look-up wipes the previous error, so a caller making several must copy the text after
    // each one, as mapped_number does for Point_Group_From_Ops.
    Reset_Symmetry_Error();
    const int j = find_reference(rotation, first, last);
    if (j == 0) set_not_found(first, last);
    return j;
}

// Row (0-based) of a reference number in the table that holds it.
const Reference_Row& cubic_row(int j) { return Cubic_Reference_Table[j > 0 ? j - 1 : 23 - j]; }
// Direct matches fill the first half of the table and negated ones the second: 25 gives row 0, 36
// row 11, -25 row 12 and -36 row 23.
const Reference_Row& hexagonal_row(int j) { return Hexagonal_Reference_Table[j > 0 ? j - 25 : -j - 13]; }

// Needs a non-zero j: 0 would pick cubic row 23, which belongs to number 24. The callers therefore
// return their blank text before coming here.
const Reference_Row& row_of(int j) { return std::abs(j) <= 24 ? cubic_row(j) : hexagonal_row(j); }

} // namespace

int Reference_Op_Number(const Rot3& rotation, int first, int last) { return lookup(rotation, first, last); }
int Reference_Op_Number(const Sym_Oper_Type& op, int first, int last) { return lookup(op.Rotation, first, last); }
void Reference_Op_Number(const Rot3& rotation, int first, int last, int& number) {
    number = lookup(rotation, first, last);
}
void Reference_Op_Number(const Sym_Oper_Type& op, int first, int last, int& number) {
    number = lookup(op.Rotation, first, last);
}

Rot3 Reference_Rotation(int number) {
    const int j = std::abs(number);
    // Number 0 or one beyond the table gives the zero matrix, and the error state is left alone.
    if (j < 1 || j > static_cast<int>(Reference_Rotations.size())) return Rot3{};
    const Rot3& r = Reference_Rotations[static_cast<std::size_t>(j - 1)];
    return number < 0 ? negated(r) : r;
}

// Whatever the flag, a cubic number takes its cubic row and a hexagonal number its hexagonal row.
std::string Moment_Text_Of_Op(const Rot3& rotation, bool) {
    const int j = lookup(rotation, 1, 36);
    if (j == 0) return std::string(19, ' ');
    return row_of(j).Moment_Text;
}
std::string Moment_Text_Of_Op(const Rot3& rotation) { return Moment_Text_Of_Op(rotation, Work_State.Work_Hexagonal); }

std::string Reference_Symbol_Of_Op(const Rot3& rotation, bool hexagonal) {
    // Here the flag restricts the search, so a rotation found only in the other family gives
    // blanks and leaves the error set.
    const int j = hexagonal ? lookup(rotation, 25, 36) : lookup(rotation, 1, 24);
    if (j == 0) return std::string(14, ' ');
    return row_of(j).Symbol_Text;
}
std::string Reference_Symbol_Of_Op(const Rot3& rotation) {
    return Reference_Symbol_Of_Op(rotation, Work_State.Work_Hexagonal);
}

std::string Op_Symbol_And_Label(const Rot3& rotation, bool hexagonal) {
    const int j = hexagonal ? lookup(rotation, 25, 36) : lookup(rotation, 1, 24);
    if (j == 0) return std::string(21, ' ');
    const Reference_Row& r = row_of(j);
    return std::string(r.Symbol_Text) + " -> " + r.Label;
}
std::string Op_Symbol_And_Label(const Rot3& rotation) { return Op_Symbol_And_Label(rotation, Work_State.Work_Hexagonal); }

// The row is a 1-based table row, not a signed reference number: cubic row 25 is the negative of
// number 1, and hexagonal row 13 that of number 25.
void Seitz_Text_Of_Ref_Op(int row, const Vec3f& translation, std::string& text, bool hexagonal) {
    const int rows = hexagonal ? 24 : 48;
    if (row < 1 || row > rows) {
        // A bad row blanks the text at its present length and records no error.
        text.assign(text.size(), ' ');
        return;
    }
    const std::string op = hexagonal ? Hexagonal_Reference_Table[row - 1].Operator_Text
                                     : Cubic_Reference_Table[row - 1].Operator_Text;
    // The first and last characters of the table text are dropped before the braces and bar are
    // added.
    std::string s = "{" + op.substr(1, op.size() - 2) + "|";
    for (float t : translation) {
        // Magnitudes are compared and the sign is written apart. The tolerance lets 0.3333 pass
        // for 1/3, and the break stops a component from adding two fractions.
        for (const Seitz_Fraction& f : Seitz_Fractions)
            if (std::fabs(std::fabs(t) - f.Value) <= 2.0e-4f) {
                s += t < 0 ? '-' : ' ';
                s += f.Text;
                break;
            }
    }
    s += '}';
    if (text.empty()) {
        text = s;
        return;
    }
    // A text that is not empty keeps its length: a longer result is cut, and characters past a
    // shorter one stay as they were.
    text.replace(0, std::min(s.size(), text.size()), s, 0, std::min(s.size(), text.size()));
}
void Seitz_Text_Of_Ref_Op(int row, const Vec3f& translation, std::string& text) {
    // The work flag picks the table and with it the row limit, 24 or 48.
    Seitz_Text_Of_Ref_Op(row, translation, text, Work_State.Work_Hexagonal);
}

} // namespace TSML_Symmetry
