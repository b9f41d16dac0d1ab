// Magnetic operator texts and Seitz symbols of data-base operators.
#include "symmetry/magnetic_op_texts.hpp"

#include <algorithm>

#include "cell/vector3.hpp"
#include "math/fixed_text.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "symmetry/operator_texts.hpp"
#include "caller_text.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

using Tessera::trim;

namespace {

// An empty first, last or (first) inner component becomes "0", then every blank goes.
std::string completed(std::string s) {
    // Trimming comes first so that the last character is the closing comma and not padding. After
    // both ends are filled, a three-component text can hold at most one empty inner field, so one
    // search is enough: ",," becomes "0,,", then "0,,0", then "0,0,0".
    s = trim(s);
    if (!s.empty() && s.front() == ',') s.insert(0, "0");
    if (!s.empty() && s.back() == ',') s += '0';
    if (const std::size_t p = s.find(",,"); p != std::string::npos) s.insert(p + 1, "0");
    return trim(TSML_Text_Tools::Remove_Blanks(s));
}

// The 25 blanks give Op_to_Xyz a text of that length to fill; the padding is kept here and removed
// later by completed.
std::string op_text25(const Rot3& rotation, const Vec3f& translation) {
    std::string t(25, ' ');
    Op_to_Xyz(rotation, translation, t);
    return t;
}

} // namespace

int Magnetic_Time_Inversion(const Rot3& rotation, const Rot3& moment) {
    // The sign is +1 only when the moment matrix equals the determinant times the rotation. For
    // the mirror diag(1,1,-1) the determinant is -1, so the moment matrix diag(-1,-1,1) gives +1.
    // A mismatch in a single element gives -1, whether or not the matrix is the exact negative.
    const int d = TSML_Math3D::Determinant_I3(rotation);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            if (moment[i][j] != d * rotation[i][j]) return -1;
    return 1;
}

std::string Magnetic_Position_Text(const Rot3& rotation, const Vec3f& translation) {
    return completed(op_text25(rotation, translation));
}

std::string Magnetic_Moment_Text(const Rot3& moment) {
    // A zero translation is passed so that the text shows the matrix alone, with x, y and z then
    // renamed to u, v and w.
    std::string t = op_text25(moment, Vec3f{});
    for (char& c : t) {
        if (c == 'x') c = 'u';
        else if (c == 'y') c = 'v';
        else if (c == 'z') c = 'w';
    }
    return completed(t);
}

std::string Magnetic_Op_Texts(const Rot3& rotation, const Rot3& moment, const Vec3f& translation, bool mxyz,
                              int* time_inversion) {
    const std::string position = Magnetic_Position_Text(rotation, translation);
    const std::string moment_text = Magnetic_Moment_Text(moment);
    const int sign = Magnetic_Time_Inversion(rotation, moment);
    // The sign is handed back in both text forms, although the bracketed form does not show it; a
    // null pointer means that the caller does not want it.
    if (time_inversion) *time_inversion = sign;
    if (!mxyz) return "(" + position + ";" + moment_text + ")";
    // Each letter grows to two characters, so the text is built anew instead of being changed in
    // place: "-u,v,-w" becomes "-mx,my,-mz".
    std::string m;
    for (const char c : moment_text) {
        if (c == 'u') m += "mx";
        else if (c == 'v') m += "my";
        else if (c == 'w') m += "mz";
        else m += c;
    }
    return position + " " + m + " " + (sign == 1 ? "+1" : "-1");
}

void Magnetic_Op_Texts(const Rot3& rotation, const Rot3& moment, const Vec3f& translation, std::string& text,
                       bool mxyz, int* time_inversion) {
    put_caller_text(text, Magnetic_Op_Texts(rotation, moment, translation, mxyz, time_inversion));
}

std::string Seitz_Symbol_Db_Op(int number, int time_inversion, const Vec3f& translation, bool hexagonal) {
    const int count = hexagonal ? static_cast<int>(Seitz_Labels_Hexagonal.size())
                                : static_cast<int>(Seitz_Labels_Cubic.size());
    // Operator numbers count from 1; one outside the label table gives an empty string and sets no
    // error.
    if (number < 1 || number > count) return {};
    const char* label = hexagonal ? Seitz_Labels_Hexagonal[static_cast<std::size_t>(number - 1)]
                                  : Seitz_Labels_Cubic[static_cast<std::size_t>(number - 1)];
    std::string shift;
    for (std::size_t k = 0; k < 3; ++k) {
        std::string f(6, ' ');
        TSML_Text_Tools::Fraction_Text(translation[k], f);
        if (k > 0) shift += ',';
        shift += f;
    }
    // Plus signs are blanked in the translation only, before the label is joined on, so a plus
    // sign in a label would survive. The blanks go with the rest in the next step, so "+1/2" reads
    // "1/2".
    std::replace(shift.begin(), shift.end(), '+', ' ');
    std::string symbol = trim(TSML_Text_Tools::Remove_Blanks("(" + std::string(label) + " | " + shift + ")"));
    // The prime is added after trimming and so stands directly behind the closing bracket.
    if (time_inversion == -1) symbol += '\'';
    return symbol;
}

std::string Seitz_Symbol_Db_Op(int number, int time_inversion, const Vec3f& translation) {
    // The label table follows the working state of the moment, not an argument.
    return Seitz_Symbol_Db_Op(number, time_inversion, translation, Work_State.Work_Hexagonal);
}

void Seitz_Symbol_Db_Op(int number, int time_inversion, const Vec3f& translation, std::string& text, bool hexagonal) {
    put_caller_text(text, Seitz_Symbol_Db_Op(number, time_inversion, translation, hexagonal));
}

void Seitz_Symbol_Db_Op(int number, int time_inversion, const Vec3f& translation, std::string& text) {
    put_caller_text(text, Seitz_Symbol_Db_Op(number, time_inversion, translation));
}

} // namespace TSML_Symmetry
