// Moment-operator, setting-change and translation texts.
#include "symmetry/moment_texts.hpp"

#include <algorithm>

#include "cell/vector3.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "symmetry/spacegroup.hpp"
#include "caller_text.hpp"

namespace TSML_Symmetry {

using Tessera::trim;

namespace {

// The Fraction_Text of a value as it fits a 6-character field, without its padding.
std::string fraction6(float value) {
    std::string f(6, ' ');
    TSML_Text_Tools::Fraction_Text(value, f);
    return trim(f);
}

// Cuts a longer text to 25 characters but does not pad a shorter one, so positions counted from
// the end stay meaningful.
std::string cut25(std::string s) {
    if (s.size() > 25) s.resize(25);
    return s;
}

std::string without_blanks(std::string_view s) { return trim(TSML_Text_Tools::Remove_Blanks(s)); }

} // namespace

// Reads three comma-separated rows in u, v, w and a time inversion after the last comma, such as
// "u,-v,-w,-1". Errors are reported through Err_Symmetry; after one, matrix holds the part read so
// far.
void Xyz_to_Magnetic_Op(std::string_view Text, Rot3& matrix, int& time_inversion, bool check) {
    Reset_Symmetry_Error();
    const std::string whole = trim(Text);

    const std::size_t last_comma = Text.rfind(',');
    // Zero stands for no readable time inversion: it stays when there is no comma or when the
    // number cannot be read.
    time_inversion = 0;
    if (last_comma != std::string_view::npos) {
        int value = 0;
        if (Tessera::read_list(Text.substr(last_comma + 1), {&value}).ok()) time_inversion = value;
    }

    matrix = Rot3{};
    // The copy is left-adjusted, so the limit moves with it: leading blanks must not let the rows run
    // into the time-inversion field.
    const std::size_t lead = std::min(Text.find_first_not_of(' '), Text.size());
    // Lower-casing lets the keyword and letter tests below accept capitals too. For a blank text
    // lead equals the length, so the copy is empty.
    std::string work = TSML_Text_Tools::Lower_Case(Text.substr(lead));
    // The limit is the last comma's place in the adjusted copy. Without a comma it is 0, so the
    // first row already fails as blank.
    const int limit = last_comma == std::string_view::npos ? 0 : static_cast<int>(last_comma - lead);
    // A leading "msym" or "dsym" is skipped together with the one character after it.
    int pos = (work.rfind("msym", 0) == 0 || work.rfind("dsym", 0) == 0) ? 5 : 0; // 0-based next character

    // Three fields before the time inversion: a text of two (u,v,+1, or u,v,w without its fourth
    // field) lacks a row, which is not made up by repeating the last one.
    for (int row = 0; row < 3; ++row) {
        if (pos >= limit) {
            Err_Symmetry.set(" Blank operator field " + whole);
            return;
        }
        int sign = 1;
        bool seen = false;
        for (; pos < limit; ++pos) {
            const char c = work[static_cast<std::size_t>(pos)];
            if (c == ' ') continue;
            if (c == ',' || c == '*') {
                // The separator is consumed here so that the next row starts behind it; the third
                // row ends at the limit instead.
                ++pos;
                break;
            }
            if (c == 'u' || c == 'v' || c == 'w') {
                // Coefficients can only be +1 or -1, since digits are refused as invalid
                // characters. The sign returns to plus after each letter, so "-u+v" fills the row
                // with -1, 1, 0.
                matrix[static_cast<std::size_t>(row)][static_cast<std::size_t>(c - 'u')] = sign;
                sign = 1;
                seen = true;
            } else if (c == '+' || c == '-') {
                sign = c == '+' ? 1 : -1;
                seen = true;
            } else {
                Err_Symmetry.set(std::string(" Invalid character... ") + c + " in Sym. Op.");
                return;
            }
        }
        if (!seen) {
            Err_Symmetry.set(" Blank operator field " + whole);
            return;
        }
    }

    // A singular matrix only sets the error; the matrix and the time inversion stay as read.
    if (check && TSML_Math3D::Determinant_I3(matrix) == 0) Err_Symmetry.set(" The above operator is wrong " + whole);
}

std::string Xyz_Text_From_Matrix(const Rot3& matrix, const Vec3f& origin, bool origin_last) {
    static constexpr char letters[] = "xyz";
    std::string basis;
    for (std::size_t i = 0; i < 3; ++i) {
        std::string row;
        for (std::size_t k = 0; k < 3; ++k) {
            const int g = matrix[i][k];
            if (g == 1)
                row += std::string("+") + letters[k];
            else if (g == -1)
                row += std::string("-") + letters[k];
            else if (g != 0)
                row += without_blanks((g > 0 ? "+" : "") + Tessera::fmt_I(g, 3) + letters[k]);
        }
        row = cut25(row);
        // Only the sign that opens a row is dropped, so the row 1, -1, 0 reads "x-y" and, after
        // the renaming below, "a-b".
        if (!row.empty() && row[0] == '+') row.erase(0, 1);
        if (i > 0) basis += ',';
        basis += row;
    }
    basis = cut25(basis);
    for (char& c : basis) {
        if (c == 'x') c = 'a';
        else if (c == 'y') c = 'b';
        else if (c == 'z') c = 'c';
    }

    std::string shift;
    for (std::size_t k = 0; k < 3; ++k) shift += fraction6(origin[k]) + ",";
    shift = cut25(shift);
    // The list ends in a comma, and turning that last one into a semicolon closes the origin part:
    // "0,0,0," becomes "0,0,0;".
    if (const std::size_t p = shift.rfind(','); p != std::string::npos) shift[p] = ';';
    std::replace(shift.begin(), shift.end(), '+', ' ');
    shift = without_blanks(shift);

    if (!origin_last) return "(" + shift + " " + basis + ")";
    // With the origin last, its closing semicolon is removed and one is written after the basis
    // instead, as in "(a,b,c; 0,0,0)".
    if (!shift.empty() && shift.back() == ';') shift.pop_back();
    return "(" + basis + "; " + shift + ")";
}

void Xyz_Text_From_Matrix(const Rot3& matrix, const Vec3f& origin, std::string& text, bool origin_last) {
    put_caller_text(text, Xyz_Text_From_Matrix(matrix, origin, origin_last));
}

std::string Translation_Text(const Vec3f& vector) {
    std::string work;
    for (std::size_t k = 0; k < 3; ++k) work += fraction6(vector[k]) + ",";
    work = cut25(work);
    // Blanks the comma left after the third component. Plus signs also turn into blanks, and those
    // inside the text stay, so "0,+1/2,0" reads "(0, 1/2,0)".
    if (const int last = Tessera::len_trim(work); last > 0) work[static_cast<std::size_t>(last - 1)] = ' ';
    std::replace(work.begin(), work.end(), '+', ' ');
    return "(" + trim(work) + ")";
}

void Translation_Text(const Vec3f& vector, std::string& text) { put_caller_text(text, Translation_Text(vector)); }

} // namespace TSML_Symmetry
