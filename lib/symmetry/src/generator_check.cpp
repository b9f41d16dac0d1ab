// The generator check: constants stripped textually, coefficients read as linear combinations.
#include "symmetry/generator_check.hpp"

#include <array>
#include <cmath>

#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/matrix_view.hpp"
#include "math/text_basics.hpp"
#include "math/text_readers.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/spacegroup.hpp"
#include "caller_text.hpp"

namespace TSML_Symmetry {

namespace {

bool has_variable(std::string_view s) { return s.find_first_of("xyz") != std::string_view::npos; }

// Drops one constant term, trailing or leading, of a blank-free lower-case component.
std::string strip_constant(std::string c) {
    const std::size_t L = c.size();
    const std::size_t last_plus = c.rfind('+');
    if (last_plus != std::string::npos) {
        if (!has_variable(std::string_view(c).substr(last_plus + 1))) {
            c = c.substr(0, last_plus);
        } else {
            const std::size_t first = c.find('+');
            if (first != 0 && !has_variable(std::string_view(c).substr(0, first))) c = c.substr(first + 1);
        }
    }
    if (c.size() != L) return c;
    const std::size_t last_minus = c.rfind('-');
    if (last_minus != std::string::npos) {
        if (!has_variable(std::string_view(c).substr(last_minus + 1))) {
            c = c.substr(0, last_minus);
        } else {
            const std::size_t first = c.find('-');
            if (first != 0 && !has_variable(std::string_view(c).substr(0, first))) c = c.substr(first);
        }
    }
    return c;
}

struct Kind_Row {
    int trace;
    const char* proper;   // determinant +1
    const char* improper; // determinant -1
};
constexpr std::array<Kind_Row, 7> Generator_Kinds{{
    {3, "1", ""},
    {2, "6 or 61,62,...", ""},
    {1, "4 or 41,42...", "m or g"},
    {0, "3 or 31/32", "-3"},
    {-1, "2 or 21", "-4"},
    {-2, "", "-6"},
    {-3, "", "-1"},
}};

const char* kind_name(int tr, int nd) {
    for (const Kind_Row& r : Generator_Kinds)
        if (r.trace == tr) {
            const char* name = nd == 1 ? r.proper : nd == -1 ? r.improper : "";
            return *name ? name : nullptr;
        }
    return nullptr;
}

// The rotation of a generator written in the plain form of operator lists: three components, each of
// terms +-x, +-y, +-z (each letter once) and at most one constant (whole number or fraction, first or
// last). Such a text is read the same by the full reader below; any other text is left to it.
bool plain_rotation(std::string_view text, TSML_Math3D::Mat3& M) {
    M = {};
    int row = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skip_blanks = [&] {
        while (i < n && text[i] == ' ') ++i;
    };
    for (;;) {
        int terms = 0, constant_at = -1;
        bool letters_seen[3] = {false, false, false};
        for (;;) {
            skip_blanks();
            bool signed_term = false;
            int sign = 1;
            if (i < n && (text[i] == '+' || text[i] == '-')) {
                sign = text[i] == '-' ? -1 : 1;
                signed_term = true;
                ++i;
                skip_blanks();
            }
            if ((terms > 0 && !signed_term) || i >= n) return false;
            const char c = char(text[i] | 0x20);
            if (c == 'x' || c == 'y' || c == 'z') {
                const int j = c - 'x';
                // A constant is the first or the last term, never between letters.
                if (letters_seen[j] || constant_at >= 1) return false;
                letters_seen[j] = true;
                M[std::size_t(row)][std::size_t(j)] = float(sign);
                ++i;
            } else if (text[i] >= '0' && text[i] <= '9') {
                if (constant_at >= 0) return false;
                while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
                if (i < n && text[i] == '/') {
                    ++i;
                    if (i >= n || text[i] < '1' || text[i] > '9') return false;
                    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
                }
                constant_at = terms;
            } else {
                return false;
            }
            ++terms;
            skip_blanks();
            if (i >= n || text[i] == ',') break;
        }
        if (letters_seen[0] + letters_seen[1] + letters_seen[2] == 0) return false;
        ++row;
        if (i >= n) return row == 3;
        if (row == 3) return false;
        ++i; // the comma
    }
}

} // namespace

void Check_Generator(std::string_view Text, bool& Valid, std::string* Kind_Text) {
    Reset_Symmetry_Error();
    Valid = false;
    // The plain form with a unit determinant is valid as the full reading finds it; the kind is named
    // by the full reading only.
    if (!Kind_Text) {
        TSML_Math3D::Mat3 P{};
        if (plain_rotation(Text, P) && std::fabs(std::fabs(TSML_Math3D::Determinant_R3(P)) - 1.0f) <= 0.0002f) {
            Valid = true;
            return;
        }
    }
    const int i1 = Tessera::index(Text, ",");
    const int i2 = Tessera::index(Text, ",", true);
    const int n = int(Text.size());
    const std::array<std::string_view, 3> parts{Tessera::substr(Text, 1, i1 - 1), Tessera::substr(Text, i1 + 1, i2 - 1),
                                                Tessera::substr(Text, i2 + 1, n)};
    TSML_Math3D::Mat3 M{};
    for (int k = 0; k < 3; ++k) {
        std::string c = TSML_Text_Tools::Lower_Case(TSML_Text_Tools::Remove_Blanks(parts[k]));
        c = strip_constant(c);
        std::array<float, 3> row{};
        TSML_Text_Tools::Read_Combination(c, row, "xyz");
        M[k] = row;
    }
    float deviation = 0.0f;
    for (const auto& row : M)
        for (float m : row) deviation += std::fabs(float(Tessera::nint32(m)) - m);
    const float d = TSML_Math3D::Determinant_R3(M);
    const int nd = Tessera::nint32(d);
    if (Kind_Text) {
        const int tr = Tessera::nint32(TSML_Maths::Matrix_Trace(Tessera::row_major(&M[0][0], 3, 3)));
        std::string kind = Tessera::trim(*Kind_Text);
        if (const char* name = kind_name(tr, nd)) kind = name;
        kind += "  [undet. loc.]";
        put_caller_text(*Kind_Text, kind);
    }
    if (!(deviation <= 0.0002f)) {
        Err_Symmetry.set("The matrix corresponding to a generator has non-integer values!");
        return;
    }
    if (std::fabs(std::fabs(d) - 1.0f) <= 0.0002f) Valid = true;
    else Err_Symmetry.set("The matrix corresponding to a generator has a determinant with absolute value different of 1.0");
}

} // namespace TSML_Symmetry
