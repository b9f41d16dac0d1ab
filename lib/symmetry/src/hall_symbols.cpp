// Hall symbol interpreter. The symbol is parsed by a strict grammar (lattice, up to four rotation terms,
// an optional "-1" term with its translation letters, an optional change of origin), then the group is
// generated exactly in twelfths: powers of the generators, then products until nothing new appears.
#include "symmetry/hall_symbols.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/text_basics.hpp"
#include "symmetry/closure.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

namespace {

constexpr std::string_view Lattice_Letters = "PABCIRF";
constexpr std::string_view Order_Symbols = "12346";
constexpr std::array<int, 5> Orders{1, 2, 3, 4, 6};
constexpr std::string_view Translation_Letters = "ABCNUVWD";
constexpr std::array<Vec3i, 8> Letter_Vectors{
    {{6, 0, 0}, {0, 6, 0}, {0, 0, 6}, {6, 6, 6}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {3, 3, 3}}};

// Axis codes: 1 X, 2 Y, 3 Z, 4 apostrophe, 5 double quote, 6 asterisk.
int axis_code(char c) {
    switch (c) {
    case 'X': return 1;
    case 'Y': return 2;
    case 'Z': return 3;
    case '\'': return 4;
    case '"': return 5;
    case '*': return 6;
    default: return 0;
    }
}

// Rotation of an order along a principal axis or the body diagonal; false when the pair is rejected.
bool principal_matrix(int order, int axis, Rot3& r) {
    static const std::array<std::array<Rot3, 3>, 5> table{{
        {{Identity_Rotation, Identity_Rotation, Identity_Rotation}},
        {{Rot3{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, Rot3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
          Rot3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}}},
        {{Rot3{{{1, 0, 0}, {0, 0, -1}, {0, 1, -1}}}, Rot3{{{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
          Rot3{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}}},
        {{Rot3{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}, Rot3{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
          Rot3{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}}},
        {{Rot3{{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}}, Rot3{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}},
          Rot3{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}}},
    }};
    const int o = int(Order_Symbols.find(char('0' + order)));
    if (axis >= 1 && axis <= 3) {
        r = table[std::size_t(o)][std::size_t(axis - 1)];
        return true;
    }
    if (axis == 6 && order == 3) {
        r = Rot3{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
        return true;
    }
    return false;
}

// Face-diagonal two-fold axes, by the axis of the first term.
bool diagonal_matrix(int first_axis, int axis, Rot3& r) {
    if (axis == 4) {
        switch (first_axis) {
        case 1: r = Rot3{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}; return true;
        case 2: r = Rot3{{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}; return true;
        case 3:
        case 6: r = Rot3{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}; return true;
        default: return false;
        }
    }
    switch (first_axis) {
    case 1: r = Rot3{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}; return true;
    case 2: r = Rot3{{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}; return true;
    case 3: r = Rot3{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}; return true;
    default: return false;
    }
}

struct Term {
    int order = 1;
    int axis = 0;
    Seitz12 g;
};

enum class Fail { None, Blank, Wrong };

bool is_lattice_vector(const Vec3i& v, char letter) {
    if (v == Vec3i{0, 0, 0}) return true;
    for (const Vec3i& c : Centring_Twelfths_Of(letter))
        if (c == v) return true;
    return false;
}

// Reductions and equivalence patterns of the lattice letters, as the table generation applies them.
// Phase 1 may drop a power (returns false).
bool reduce_phase1(char L, Vec3i& t) {
    int &x = t[0], &y = t[1], &z = t[2];
    switch (L) {
    case 'A':
        if (y >= 6 && z >= 6) { if (y == 6 && z == 6) return false; y %= 6; z %= 6; }
        break;
    case 'B':
        if (x >= 6 && z >= 6) { if (x == 6 && z == 6) return false; x %= 6; z %= 6; }
        break;
    case 'C':
        if (x >= 6 && y >= 6) { if (x == 6 && y == 6) return false; x %= 6; y %= 6; }
        break;
    case 'I':
        if (x >= 6 && y >= 6 && z >= 6) {
            if (x == 6 && y == 6 && z == 6) return false;
            x %= 6; y %= 6; z %= 6;
        }
        break;
    case 'R':
        if (x >= 4 && x <= 7 && y >= 8 && z >= 8) {
            if (t == Vec3i{4, 8, 8}) return false;
            x -= 4; y -= 8; z -= 8;
        } else if (x >= 8 && y >= 4 && z >= 4) {
            if (t == Vec3i{8, 4, 4}) return false;
            x -= 8; y -= 4; z -= 4;
        }
        break;
    case 'F':
        if (y < 6 && x >= 6 && z >= 6) {
            if (x % 6 == 0 && y == 0 && z % 6 == 0) return false;
            x %= 6; z %= 6;
        } else if (y >= 6 && z < 6 && x >= 6) {
            if (x % 6 == 0 && y % 6 == 0 && z == 0) return false;
            x %= 6; y %= 6;
        } else if (y >= 6 && z >= 6) {
            if (x == 0 && y % 6 == 0 && z % 6 == 0) return false;
            y %= 6; z %= 6;
        }
        break;
    default: break;
    }
    return true;
}

void reduce_phase2(char L, Vec3i& t) {
    int &x = t[0], &y = t[1], &z = t[2];
    switch (L) {
    case 'A': if (y >= 6 && z >= 6) { y %= 6; z %= 6; } break;
    case 'B': if (x >= 6 && z >= 6) { x %= 6; z %= 6; } break;
    case 'C': if (x >= 6 && y >= 6) { x %= 6; y %= 6; } break;
    case 'I': if (x >= 6 && y >= 6 && z >= 6) { x %= 6; y %= 6; z %= 6; } break;
    case 'R':
        if (x >= 4 && x <= 7 && y >= 8 && z >= 8) { x -= 4; y -= 8; z -= 8; }
        else if (x >= 8 && y >= 4 && z >= 4) { x -= 8; y -= 4; z -= 4; }
        break;
    case 'F':
        if (y >= 6 && z >= 6) { y %= 6; z %= 6; }
        else if (y >= 6 && x >= 6) { x %= 6; y %= 6; }
        else if (x >= 6 && z >= 6) { x %= 6; z %= 6; }
        break;
    default: break;
    }
}

bool pattern(char L, const Vec3i& v) {
    auto pair = [&](int i, int j) { return (v[i] == 0 && v[j] == 0) || (v[i] == 6 && v[j] == 6); };
    switch (L) {
    case 'A': return pair(1, 2);
    case 'B': return pair(0, 2);
    case 'C': return pair(0, 1);
    case 'I': return v == Vec3i{0, 0, 0} || v == Vec3i{6, 6, 6};
    case 'R': return v == Vec3i{0, 0, 0} || v == Vec3i{8, 4, 4} || v == Vec3i{4, 8, 8};
    case 'F': return pair(1, 2) || pair(0, 2) || pair(0, 1);
    default: return false;
    }
}

enum class Insert { Added, Duplicate, Foreign, Full };

// Matrices with entries -1, 0, 1 of finite order (R^4 = I or R^6 = I): the only rotations of a group.
constexpr int Finite_Rotations = 1584;

// The place of each rotation code among those of finite order, -1 for the others. Built once: a table of
// a build then clears one slot per such rotation, not one per code.
const std::array<std::int16_t, 19683>& finite_rotation_index() {
    static const std::array<std::int16_t, 19683> index = [] {
        auto product = [](const Rot3& a, const Rot3& b) {
            return Seitz_Product(Seitz12{a, {}}, Seitz12{b, {}}).R;
        };
        std::array<std::int16_t, 19683> a{};
        int next = 0;
        for (int code = 0; code < 19683; ++code) {
            Rot3 r{};
            for (int k = 8, c = code; k >= 0; --k, c /= 3) r[k / 3][k % 3] = c % 3 - 1;
            const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                            r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                            r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
            const int proper_trace = det * (r[0][0] + r[1][1] + r[2][2]); // -1..3 for a proper rotation
            bool finite = false;
            if ((det == 1 || det == -1) && proper_trace >= -1) {
                const Rot3 r2 = product(r, r);
                finite = product(r2, r2) == Identity_Rotation ||
                         product(product(r2, r), product(r2, r)) == Identity_Rotation;
            }
            a[std::size_t(code)] = std::int16_t(finite && next < Finite_Rotations ? next++ : -1);
        }
        return a;
    }();
    return index;
}

// A rotation with entries -1, 0, 1 of finite order as its place among those; -1 for any other matrix.
int rotation_code(const Rot3& r) {
    int code = 0;
    unsigned out = 0;
#pragma GCC unroll 3
    for (const auto& row : r)
#pragma GCC unroll 3
        for (int v : row) {
            out |= unsigned(v + 1) > 2u;
            code = 3 * code + v + 1;
        }
    return out ? -1 : finite_rotation_index()[std::size_t(code)];
}

struct Table {
    char L;
    std::vector<Seitz12> e;
    std::vector<int> codes;                         // finite-rotation index of each entry, -1 when none
    std::array<std::int8_t, Finite_Rotations> slot; // entry of each finite rotation, -1 when none

    explicit Table(char letter) : L(letter) {
        slot.fill(-1);
        e.reserve(Max_Closure_Table);
        codes.reserve(Max_Closure_Table);
    }

    void push(const Seitz12& p) {
        const int code = rotation_code(p.R);
        if (code >= 0) slot[std::size_t(code)] = std::int8_t(e.size());
        e.push_back(p);
        codes.push_back(code);
    }

    // The entry with the rotation of p, -1 when there is none.
    int find(const Seitz12& p) const {
        const int code = rotation_code(p.R);
        if (code >= 0) return slot[std::size_t(code)];
        for (std::size_t k = 0; k < e.size(); ++k)
            if (codes[k] < 0 && Same_Rotation(e[k].R, p.R)) return int(k);
        return -1;
    }

    // Equal, or the same rotation with a sum or difference of translations in the lattice pattern.
    // A rotation already present with a translation outside it means the terms generate translations
    // the lattice does not have.
    Insert insert(const Seitz12& p, bool check_pattern, const char* overflow) {
        const int k = find(p);
        if (k >= 0) {
            const Seitz12& q = e[std::size_t(k)];
            if (q.t[0] == p.t[0] && q.t[1] == p.t[1] && q.t[2] == p.t[2]) return Insert::Duplicate;
            if (check_pattern) {
                Vec3i s{}, d{};
                for (int i = 0; i < 3; ++i) {
                    s[i] = Mod12(q.t[i] + p.t[i]);
                    d[i] = Mod12(p.t[i] - q.t[i]);
                }
                if (pattern(L, s) || pattern(L, d)) return Insert::Duplicate;
            }
            Vec3i d{};
            for (int i = 0; i < 3; ++i) d[i] = Mod12(p.t[i] - q.t[i]);
            return is_lattice_vector(d, L) ? Insert::Duplicate : Insert::Foreign;
        }
        if (int(e.size()) >= Max_Closure_Table) {
            Err_Symmetry.set(overflow);
            return Insert::Full;
        }
        push(p);
        return Insert::Added;
    }
};

constexpr const char* Not_A_Group = " Generators do not form a crystallographic space group";

// A change of basis x' = M x + v written as an operator text ("Z,X,Y", "X-1/4,Y+1/4,Z"): integral M,
// v in 24ths (origin shifts of 1/8 occur). False for any other text.
struct Basis_Change {
    Rot3 M{};
    Vec3i v24{};
};

bool read_basis_change(std::string_view text, Basis_Change& cb) {
    cb = Basis_Change{};
    std::size_t k = 0;
    auto number = [&](int& value) {
        if (k >= text.size() || text[k] < '0' || text[k] > '9') return false;
        value = 0;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9' && value < 1000) value = 10 * value + (text[k++] - '0');
        return true;
    };
    for (int row = 0; row < 3; ++row) {
        if (row > 0) {
            if (k >= text.size() || text[k] != ',') return false;
            ++k;
        }
        bool term = false;
        while (k < text.size() && text[k] != ',') {
            if (text[k] == ' ') {
                ++k;
                continue;
            }
            int sign = 1;
            if (text[k] == '+' || text[k] == '-') sign = text[k++] == '-' ? -1 : 1;
            int num = 1, den = 1;
            const bool has_number = number(num);
            if (has_number && k < text.size() && text[k] == '/') {
                ++k;
                if (!number(den) || den == 0) return false;
            }
            if (k < text.size() && text[k] == '*') ++k;
            const std::size_t axis = k < text.size() ? std::string_view("XYZ").find(text[k]) : std::string_view::npos;
            if (axis != std::string_view::npos) {
                ++k;
                if (num % den != 0) return false;
                cb.M[row][axis] += sign * (num / den);
            } else {
                if (!has_number || (24 * num) % den != 0) return false;
                cb.v24[row] += sign * (24 * num / den);
            }
            term = true;
        }
        if (!term) return false;
    }
    return k == text.size();
}

int determinant(const Rot3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The group of the operators e (the centring of letter and, when given, the inversion at inv_t added)
// in the basis of cb: R' = M R M^-1, t' = M t + v - R' v. The new lattice letter is the one whose
// centring the pure translations form; false when the result is no group of such a lattice.
bool change_basis(std::vector<Seitz12>& e, char& letter, const Vec3i* inv_t, const Basis_Change& cb) {
    const int det = determinant(cb.M);
    if (det == 0) return false;
    Rot3 adj{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = (i + 1) % 3, b = (i + 2) % 3, c = (j + 1) % 3, d = (j + 2) % 3;
            adj[j][i] = cb.M[a][c] * cb.M[b][d] - cb.M[a][d] * cb.M[b][c];
        }
    std::vector<Vec3i> centring{{0, 0, 0}};
    for (const Vec3i& c : Centring_Twelfths_Of(letter)) centring.push_back(c);
    std::vector<Seitz12> old = e;
    if (inv_t)
        for (const Seitz12& q : e) {
            Seitz12 m{Negated(q.R), {}};
            for (int i = 0; i < 3; ++i) m.t[i] = Mod12((*inv_t)[i] - q.t[i]);
            old.push_back(m);
        }
    std::vector<Seitz12> all;
    for (const Seitz12& q : old)
        for (const Vec3i& c : centring) {
            Seitz12 n{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    int sum = 0;
                    for (int k = 0; k < 3; ++k)
                        for (int l = 0; l < 3; ++l) sum += cb.M[i][k] * q.R[k][l] * adj[l][j];
                    if (sum % det != 0) return false;
                    n.R[i][j] = sum / det;
                }
            for (int i = 0; i < 3; ++i) {
                int t = cb.v24[i];
                for (int j = 0; j < 3; ++j) t += cb.M[i][j] * 2 * (q.t[j] + c[j]) - n.R[i][j] * cb.v24[j];
                t = ((t % 24) + 24) % 24;
                if (t % 2 != 0) return false;
                n.t[i] = t / 2;
            }
            if (std::find(all.begin(), all.end(), n) == all.end()) all.push_back(n);
        }
    std::vector<Vec3i> pure;
    for (const Seitz12& n : all)
        if (n.R == Identity_Rotation) pure.push_back(n.t);
    char found = ' ';
    for (char L : Lattice_Letters) {
        std::vector<Vec3i> want{{0, 0, 0}};
        for (const Vec3i& c : Centring_Twelfths_Of(L)) want.push_back(c);
        if (want.size() == pure.size() &&
            std::all_of(want.begin(), want.end(), [&](const Vec3i& w) { return std::find(pure.begin(), pure.end(), w) != pure.end(); }))
            found = L;
        if (found != ' ') break;
    }
    if (found == ' ' || std::abs(det) * pure.size() != centring.size()) return false;
    e.clear();
    for (const Seitz12& n : all) {
        const bool seen = std::any_of(e.begin(), e.end(), [&](const Seitz12& q) { return q.R == n.R; });
        if (!seen) e.push_back(n);
    }
    if (e.size() * pure.size() != all.size()) return false;
    letter = found;
    return true;
}

} // namespace

void Interpret_Hall_Symbol(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int& Operator_Count,
                           std::span<Rot3> Rotations, std::span<Vec3f> Translations,
                           Tessera::FixedText<2>& Lattice_Symbol, Vec3f& Centre, int& Generator_Count,
                           std::string_view Symbol) {
    Crystal_System = 0;
    Centric_Code = 1;
    Lattice_Code = 0;
    Operator_Count = 0;
    for (Rot3& r : Rotations) r = Rot3{};
    for (Vec3f& t : Translations) t = Vec3f{};
    Lattice_Symbol.clear();
    Centre = {0, 0, 0};
    Generator_Count = 1;
    Reset_Symmetry_Error();

    const std::string s = Tessera::trim(TSML_Text_Tools::Upper_Case(Tessera::adjustl(Symbol)));
    // The message is written only when needed: most symbols read.
    const auto wrong = [&] { return " Wrong Hall symbol: " + Tessera::trim_both(Symbol); };
    if (int(Tessera::trim(s.substr(0, s.find('('))).size()) > Max_Hall_Length) {
        Err_Symmetry.set(wrong());
        return;
    }
    std::size_t pos = 0;
    bool inversion = false; // an inversion announced by "-" or by a "-1" term
    if (!s.empty() && s[0] == '-') {
        inversion = true;
        pos = 1;
    }
    char letter = pos < s.size() ? s[pos] : ' ';
    std::size_t lat = Lattice_Letters.find(letter);
    if (letter == ' ' || lat == std::string_view::npos) {
        Err_Symmetry.set(" IBRAVL is Equal Zero");
        return;
    }
    ++pos;

    std::vector<Term> terms;
    bool minus_one = false;
    Vec3i inv_t{};
    Vec3i shift{};
    bool shifted = false;
    std::optional<Basis_Change> basis; // a change of basis written as an operator text
    auto fail_blank = [&]() { Err_Symmetry.set(""); Err_Symmetry.Err_Flag = true; };

    if (pos < s.size()) {
        if (s[pos] != ' ') {
            Err_Symmetry.set(wrong());
            return;
        }
        ++pos;
    }
    while (pos < s.size()) {
        if (s[pos] == ' ') {
            fail_blank();
            return;
        }
        if (s[pos] == '(') {
            // Change of origin: the rest of the symbol, closed by ")".
            if (s.back() != ')') {
                Err_Symmetry.set(wrong());
                return;
            }
            const std::string_view inside(s.data() + pos + 1, s.size() - pos - 2);
            if (inside.find(',') != std::string_view::npos) {
                Basis_Change cb;
                if (!read_basis_change(inside, cb)) {
                    Err_Symmetry.set(wrong());
                    return;
                }
                basis = cb;
                break;
            }
            int n = 0, sign = 1;
            for (std::size_t k = pos + 1; k + 1 < s.size(); ++k) {
                const char c = s[k];
                if (c == ' ') continue;
                if (c == '-') { sign = -1; continue; }
                if (c < '0' || c > '9' || n == 3) {
                    Err_Symmetry.set(wrong());
                    return;
                }
                shift[std::size_t(n++)] = sign * (c - '0');
                sign = 1;
            }
            shifted = true;
            break;
        }
        std::size_t end = s.find(' ', pos);
        if (end == std::string::npos) end = s.size();
        const std::string_view term(s.data() + pos, end - pos);
        pos = end < s.size() ? end + 1 : end;

        const bool is_minus_one =
            term.size() >= 2 && term[0] == '-' && term[1] == '1' &&
            term.substr(2).find_first_not_of(Translation_Letters) == std::string_view::npos;
        if (minus_one) { // only an origin change may follow the "-1" term
            Err_Symmetry.set(wrong());
            return;
        }
        if (is_minus_one) {
            for (char c : term.substr(2)) {
                const Vec3i& v = Letter_Vectors[Translation_Letters.find(c)];
                for (int i = 0; i < 3; ++i) inv_t[i] = Mod12(inv_t[i] + v[i]);
            }
            if (inversion && !is_lattice_vector(inv_t, letter)) {
                Err_Symmetry.set(wrong());
                return;
            }
            minus_one = true;
            inversion = true;
            continue;
        }
        if (terms.size() == 4) {
            Err_Symmetry.set(wrong());
            return;
        }
        Term tm;
        std::size_t k = 0;
        const bool negative = term[0] == '-';
        if (negative) k = 1;
        const std::size_t oc = k < term.size() ? Order_Symbols.find(term[k]) : std::string_view::npos;
        if (oc == std::string_view::npos) {
            fail_blank();
            return;
        }
        tm.order = Orders[oc];
        const int index = int(terms.size());
        int default_axis = 1;
        if (index == 0) default_axis = 3;
        else if (index == 1) default_axis = (tm.order == 2 && (terms[0].order == 3 || terms[0].order == 6)) ? 4 : 1;
        else if (index == 2) default_axis = tm.order == 3 ? 6 : 1;
        Vec3i t{};
        for (++k; k < term.size(); ++k) {
            const char c = term[k];
            if (const int a = axis_code(c)) {
                tm.axis = a;
                continue;
            }
            if (tm.axis == 0) tm.axis = default_axis;
            const std::size_t lt = Translation_Letters.find(c);
            if (lt != std::string_view::npos) {
                for (int i = 0; i < 3; ++i) t[i] += Letter_Vectors[lt][i];
            } else if (c >= '1' && c <= '5') {
                if (tm.order < 3) {
                    fail_blank();
                    return;
                }
                if (tm.axis > 3) {
                    Err_Symmetry.set(wrong());
                    return;
                }
                t = {0, 0, 0};
                t[std::size_t(tm.axis - 1)] = 12 * (c - '0') / tm.order;
            } else {
                Err_Symmetry.set(wrong());
                return;
            }
        }
        if (tm.axis == 0) tm.axis = default_axis;
        bool ok;
        // A face-diagonal axis refers to the axis of the first term; a first term itself refers to c
        // (P 2" is y,x,-z).
        if (tm.axis == 4 || tm.axis == 5)
            ok = tm.order == 2 && diagonal_matrix(index > 0 ? terms[0].axis : 3, tm.axis, tm.g.R);
        else
            ok = principal_matrix(tm.order, tm.axis, tm.g.R);
        if (!ok) {
            fail_blank();
            return;
        }
        if (negative) tm.g.R = Negated(tm.g.R);
        for (int i = 0; i < 3; ++i) tm.g.t[i] = Mod12(t[i]);
        terms.push_back(tm);
    }
    Generator_Count = int(terms.size());

    // The change of origin moves every generator and the inversion: t -> t + s - R s.
    if (shifted) {
        for (Term& tm : terms)
            for (int i = 0; i < 3; ++i) {
                int rs = 0;
                for (int j = 0; j < 3; ++j) rs += tm.g.R[i][j] * shift[j];
                tm.g.t[i] = Mod12(tm.g.t[i] + shift[i] - rs);
            }
        for (int i = 0; i < 3; ++i) inv_t[i] = Mod12(inv_t[i] + 2 * shift[i]);
    }
    if (inversion) {
        if (is_lattice_vector(inv_t, letter)) {
            Centric_Code = 2;
        } else {
            Centric_Code = 0;
            for (int i = 0; i < 3; ++i) Centre[i] = float(inv_t[i]) / 24.0f;
        }
    }

    Table table(letter);
    table.push(Seitz12{Identity_Rotation, {0, 0, 0}});
    const bool only_identity = terms.size() == 1 && terms[0].order == 1;
    for (const Term& tm : terms) {
        if (only_identity && tm.g.t == Vec3i{0, 0, 0}) break;
        const Insert r = table.insert(tm.g, true, " Dimension of Table exceeded (I)");
        if (r == Insert::Foreign) { Err_Symmetry.set(Not_A_Group); return; }
        if (r == Insert::Full) return;
    }
    const std::size_t generators = table.e.size();
    for (std::size_t k = 1; k < generators; ++k) {
        const Seitz12 g = table.e[k];
        const int n = Rotation_Order(g.R);
        Seitz12 p = g;
        for (int m = 2; m < n; ++m) {
            p = Seitz_Product(g, p);
            const int same = table.find(p);
            if (same >= 0 && Same_Rotation(table.e[std::size_t(same)].R, p.R) && table.e[std::size_t(same)].t == p.t)
                continue;
            Seitz12 red = p;
            if (!reduce_phase1(letter, red.t)) continue;
            const Insert r = table.insert(red, true, " Dimension of Table exceeded (I)");
            if (r == Insert::Foreign) { Err_Symmetry.set(Not_A_Group); return; }
            if (r == Insert::Full) return;
        }
    }
    // Products in passes over a <= b; a last pass over b < a makes sure the table is closed. A product
    // met in an earlier pass of the same kind is met again as a duplicate (entries never change), so
    // each pass takes only the pairs that hold an entry added since.
    std::size_t upper_done = 0, lower_done = 0;
    for (bool lower = false;;) {
        bool added = false;
        const std::size_t N = table.e.size();
        for (std::size_t a = lower ? lower_done : 0; a < N; ++a)
            for (std::size_t b = lower ? 0 : std::max(a, upper_done); b < (lower ? a : N); ++b) {
                Seitz12 p = Seitz_Product(table.e[a], table.e[b]);
                reduce_phase2(letter, p.t);
                const Insert r = table.insert(p, true, " Dimension of Table exceeded (II)");
                if (r == Insert::Foreign) { Err_Symmetry.set(Not_A_Group); return; }
                if (r == Insert::Full) return;
                added = added || r == Insert::Added;
            }
        (lower ? lower_done : upper_done) = N;
        if (added) { lower = false; continue; }
        if (lower) break;
        lower = true;
    }

    // A change of basis carries the whole group over; its inversion is then found as a product is.
    if (basis) {
        if (!change_basis(table.e, letter, inversion ? &inv_t : nullptr, *basis)) {
            Err_Symmetry.set(wrong());
            return;
        }
        lat = Lattice_Letters.find(letter);
        inversion = false;
        Centric_Code = 1;
        Centre = {0, 0, 0};
    }

    // An inversion that arose as a product: the code comes from the first one, and each pair g, -g
    // keeps only the member met first.
    std::vector<Seitz12> chosen;
    std::vector<int> chosen_codes; // rotation codes of the chosen, compared as numbers
    chosen.reserve(table.e.size());
    chosen_codes.reserve(table.e.size());
    for (const Seitz12& q : table.e) {
        if (!inversion && Same_Rotation(q.R, Inversion_Rotation)) {
            inversion = true;
            if (is_lattice_vector(q.t, letter)) {
                Centric_Code = 2;
            } else {
                Centric_Code = 0;
                for (int i = 0; i < 3; ++i) Centre[i] = float(q.t[i]) / 24.0f;
            }
        }
    }
    for (const Seitz12& q : table.e) {
        const Rot3 minus = Negated(q.R);
        const int minus_code = rotation_code(minus);
        bool skip = false;
        for (std::size_t c = 0; c < chosen.size() && !skip; ++c)
            skip = minus_code >= 0 ? chosen_codes[c] == minus_code : Same_Rotation(chosen[c].R, minus);
        if (!skip) {
            chosen.push_back(q);
            chosen_codes.push_back(rotation_code(q.R));
        }
    }

    const std::size_t n = std::min(chosen.size(), std::min(Rotations.size(), Translations.size()));
    for (std::size_t k = 0; k < n; ++k) {
        Rotations[k] = chosen[k].R;
        for (int i = 0; i < 3; ++i) Translations[k][std::size_t(i)] = float(chosen[k].t[i]) / 12.0f;
    }
    Operator_Count = int(n);
    Lattice_Code = int(lat) + 1;
    Centring_Vectors_From_Letter(std::string_view(&letter, 1));
    int code = 0;
    char family = ' ';
    Crystal_System_Of_Rotations(Operator_Count, Rotations, code, family);
    if (Err_Symmetry.Err_Flag) return;
    Crystal_System = code;
    const char sym[2] = {family, letter};
    Lattice_Symbol = std::string_view(sym, 2);
}

} // namespace TSML_Symmetry
