// Hall symbol from generators. The derivation keeps the axis-based choice of terms; each term's
// translation is tried modulo every centring vector, so the symbol found does not depend on which
// member of a coset the reduced operators happen to hold.
#include "symmetry/hall_from_generators.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "caller_text.hpp"
#include "setting_entry.hpp"
#include "symmetry/closure.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/hall_symbols.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/work_lattice.hpp"
#include "symtab/settings_table.hpp"
#include "whole_parts.hpp"

namespace TSML_Symmetry {

namespace {

struct Reference {
    int order;
    Rot3 R;
    char axis;
    char reference;
};

const std::array<Reference, 19> Hall_Reference_Matrices{{
    {2, {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, 'x', ' '},
    {2, {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 'y', ' '},
    {2, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 'z', ' '},
    {2, {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}, '\'', 'x'},
    {2, {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}, '\'', 'y'},
    {2, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}, '\'', 'z'},
    {2, {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, '"', 'x'},
    {2, {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}, '"', 'y'},
    {2, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, '"', 'z'},
    {3, {{{1, 0, 0}, {0, 0, 1}, {0, -1, -1}}}, 'x', ' '},
    {3, {{{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 'y', ' '},
    {3, {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, 'z', ' '},
    {3, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, '*', ' '},
    {4, {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}, 'x', ' '},
    {4, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 'y', ' '},
    {4, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 'z', ' '},
    {6, {{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}}, 'x', ' '},
    {6, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}, 'y', ' '},
    {6, {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 'z', ' '},
}};

constexpr std::array<char, 8> Letter_Names{'n', 'a', 'b', 'c', 'd', 'u', 'v', 'w'};
constexpr std::array<Vec3i, 8> Hall_Letter_Vectors{
    {{6, 6, 6}, {6, 0, 0}, {0, 6, 0}, {0, 0, 6}, {3, 3, 3}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}}};

struct Hall_Term {
    int Order = 0;
    char Axis = ' ';
    char Axis_Reference = ' ';
    std::vector<std::string> Shift_Variants; // the derived choice first
};

// The first reference matrix that is the rotation or its negative. Every reference has its entries in
// -1..1: a rotation is looked up by its code, in a table of the codes of the references and their
// negatives (the first reference of a code kept) worked out once.
const Reference* reference_of(const Rot3& r) {
    static const std::vector<std::int8_t> by_code = [] {
        std::vector<std::int8_t> t(19683, -1);
        for (std::size_t k = 0; k < Hall_Reference_Matrices.size(); ++k)
            for (const Rot3& m : {Hall_Reference_Matrices[k].R, Negated(Hall_Reference_Matrices[k].R)}) {
                const int code = Rotation_Code(m);
                if (code >= 0 && t[std::size_t(code)] < 0) t[std::size_t(code)] = std::int8_t(k);
            }
        return t;
    }();
    const int code = Rotation_Code(r);
    if (code < 0 || by_code[std::size_t(code)] < 0) return nullptr;
    return &Hall_Reference_Matrices[std::size_t(by_code[std::size_t(code)])];
}

int kind(const Rot3& r) { return Rotation_Kind(r); }

// Letters N A B C D U V W, up to three, subtracted while they leave no negative component.
std::string letter_rule(Vec3i v) {
    std::string s;
    for (int pass = 0; pass < 3 && v != Vec3i{0, 0, 0}; ++pass)
        for (std::size_t k = 0; k < Hall_Letter_Vectors.size(); ++k) {
            const Vec3i& l = Hall_Letter_Vectors[k];
            if (v[0] >= l[0] && v[1] >= l[1] && v[2] >= l[2]) {
                s += Letter_Names[k];
                for (int i = 0; i < 3; ++i) v[std::size_t(i)] -= l[std::size_t(i)];
                break;
            }
        }
    return s;
}

Vec3i lattice_reduction(const Vec3i& v, char letter) {
    Vec3i cur = v;
    int best = v[0] + v[1] + v[2];
    for (const Vec3i& c : Centring_Twelfths_Of(letter)) {
        const Vec3i w{Mod12(v[0] - c[0]), Mod12(v[1] - c[1]), Mod12(v[2] - c[2])};
        const int s = w[0] + w[1] + w[2];
        if (s < best) {
            best = s;
            cur = w;
        }
    }
    return cur;
}

// The translation symbols of v for an operator of an absolute order along an axis.
std::string shift_text(Vec3i v, int abs_order, char axis) {
    if ((abs_order == 3 || abs_order == 6) && (axis == 'x' || axis == 'y' || axis == 'z')) {
        const int a = axis - 'x';
        if (v[std::size_t((a + 1) % 3)] == 0 && v[std::size_t((a + 2) % 3)] == 0) {
            const int along = v[std::size_t(a)];
            char digit = 0;
            if (abs_order == 3) digit = along == 4 ? '1' : along == 8 ? '2' : 0;
            else digit = along == 2 ? '1' : along == 4 ? '2' : along == 8 ? '4' : along == 10 ? '5' : 0;
            if (digit) return std::string(1, digit);
        }
    }
    return letter_rule(v);
}

// The derived choice, then every (v - c) mod 12 for c the null vector and the centring vectors.
std::vector<std::string> variants(const Vec3i& v, int abs_order, char axis, char letter) {
    std::vector<std::string> out{shift_text(lattice_reduction(v, letter), abs_order, axis)};
    const auto centring = Centring_Twelfths_Of(letter);
    if (centring.empty()) return out;
    std::vector<Vec3i> cs{Vec3i{0, 0, 0}};
    cs.insert(cs.end(), centring.begin(), centring.end());
    for (const Vec3i& c : cs) {
        const std::string s =
            shift_text({Mod12(v[0] - c[0]), Mod12(v[1] - c[1]), Mod12(v[2] - c[2])}, abs_order, axis);
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;
}

int class_count(int number) {
    if (number <= 2) return 1;
    if (number <= 15) return 2;
    if (number <= 88) return 4;
    if (number <= 142) return 8;
    if (number <= 148) return 3;
    return 0;
}

int round24(float c) {
    if (!std::isfinite(c)) return 0;
    const double r = double(c) - Floor_Of(double(c));
    return int(Round_Of(24.0 * r));
}

// The operator set of a group, each operator as its rotation and its translation in 24ths modulo the
// cell, sorted: two groups are the same when these agree. Built from the reduced operators, the inversion
// and the centring vectors, so that a record holding only its reduced operators compares as its group.
// Rotation entries in -1..1 and translations in 0..23 pack into one number of the same order: such sets
// (every conventional setting) are kept and compared as numbers, any other set as whole keys.
struct Operator_Keys_24 {
    std::vector<std::uint32_t> packed;
    std::vector<std::array<int, 12>> wide;
    friend bool operator==(const Operator_Keys_24&, const Operator_Keys_24&) = default;
};

Operator_Keys_24 operator_keys(std::span<const Rot3> rot, std::span<const Vec3f> tra, int centric,
                               const Vec3f& centre, std::span<const Vec3f> lattice) {
    const Vec3f origin{0, 0, 0};
    const std::span<const Vec3f> centring = lattice.empty() ? std::span<const Vec3f>(&origin, 1) : lattice;
    Operator_Keys_24 keys;
    const std::size_t count = std::min(rot.size(), tra.size()) * centring.size() * (centric == 1 ? 1 : 2);
    auto each = [&](auto&& put) {
        auto add = [&](const Rot3& r, const Vec3f& t) {
            for (const Vec3f& c : centring) {
                std::array<int, 12> k{};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) k[std::size_t(3 * i + j)] = r[std::size_t(i)][std::size_t(j)];
                for (int i = 0; i < 3; ++i) k[std::size_t(9 + i)] = round24(t[std::size_t(i)] + c[std::size_t(i)]) % 24;
                if (!put(k)) return false;
            }
            return true;
        };
        for (std::size_t m = 0; m < rot.size() && m < tra.size(); ++m) {
            if (!add(rot[m], tra[m])) return false;
            if (centric == 1) continue;
            Vec3f t{};
            for (int i = 0; i < 3; ++i) {
                const float c = centric == 0 ? centre[std::size_t(i)] : 0.0f;
                t[std::size_t(i)] = 2.0f * c - tra[m][std::size_t(i)];
            }
            if (!add(Negated(rot[m]), t)) return false;
        }
        return true;
    };
    // Packed: the rotation's digits once per operator (those of -R are 2 - d), the translations per
    // centring vector.
    auto rotation_code = [](const Rot3& r, std::uint32_t& code) {
        const int c = Rotation_Code(r); // the same base-3 digits, row by row
        code = c < 0 ? 0u : std::uint32_t(c);
        return c >= 0;
    };
    // A component within 1E-3 of a 24th (and small) has its 24ths worked out alone: those of a sum of two
    // such components are the sum of theirs modulo 24, as round24 of the sum gives them.
    auto grid24 = [](float x, int& q) {
        if (!(std::fabs(x) < 16.0f)) return false;
        // A whole number of 24ths in single precision (within 1E-5 of 24 x: the test below passes).
        const float y24 = 24.0f * x;
        if (const int m = int(y24); float(m) == y24) {
            const int r = m % 24;
            q = r < 0 ? r + 24 : r;
            return true;
        }
        const double y = 24.0 * double(x);
        const int n = int(y >= 0.0 ? y + 0.5 : y - 0.5);
        if (std::fabs(y - double(n)) > 1e-3) return false;
        q = ((n % 24) + 24) % 24;
        return true;
    };
    std::vector<std::array<int, 3>> centring24(centring.size());
    std::vector<char> centring_on_grid(centring.size());
    for (std::size_t j = 0; j < centring.size(); ++j) {
        bool on = true;
        for (int i = 0; i < 3; ++i) on = grid24(centring[j][std::size_t(i)], centring24[j][std::size_t(i)]) && on;
        centring_on_grid[j] = on;
    }
    bool fits = true;
    keys.packed.reserve(count);
    for (std::size_t m = 0; m < rot.size() && m < tra.size() && fits; ++m) {
        std::uint32_t code = 0;
        fits = rotation_code(rot[m], code);
        if (!fits) break;
        auto add = [&](std::uint32_t rc, const Vec3f& t) {
            std::array<int, 3> t24{};
            bool on = true;
            for (int i = 0; i < 3; ++i) on = grid24(t[std::size_t(i)], t24[std::size_t(i)]) && on;
            for (std::size_t j = 0; j < centring.size(); ++j) {
                const Vec3f& c = centring[j];
                std::uint32_t k = rc;
                if (on && centring_on_grid[j]) {
                    for (int i = 0; i < 3; ++i) {
                        const int q = t24[std::size_t(i)] + centring24[j][std::size_t(i)];
                        k = 24 * k + std::uint32_t(q >= 24 ? q - 24 : q);
                    }
                } else {
                    for (int i = 0; i < 3; ++i)
                        k = 24 * k + std::uint32_t(round24(t[std::size_t(i)] + c[std::size_t(i)]) % 24);
                }
                keys.packed.push_back(k);
            }
        };
        add(code, tra[m]);
        if (centric == 1) continue;
        Vec3f t{};
        for (int i = 0; i < 3; ++i) {
            const float c = centric == 0 ? centre[std::size_t(i)] : 0.0f;
            t[std::size_t(i)] = 2.0f * c - tra[m][std::size_t(i)];
        }
        add(19682u - code, t);
    }
    if (fits) {
        std::sort(keys.packed.begin(), keys.packed.end());
        keys.packed.erase(std::unique(keys.packed.begin(), keys.packed.end()), keys.packed.end());
        return keys;
    }
    keys.packed.clear();
    keys.wide.reserve(count);
    each([&](const std::array<int, 12>& k) {
        keys.wide.push_back(k);
        return true;
    });
    std::sort(keys.wide.begin(), keys.wide.end());
    keys.wide.erase(std::unique(keys.wide.begin(), keys.wide.end()), keys.wide.end());
    return keys;
}

Operator_Keys_24 operator_keys(const SpaceGroup_Type& g) {
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(g.Reduced_Op_Count, 0)), g.Ops.size());
    std::vector<Rot3> rot(n);
    std::vector<Vec3f> tra(n);
    for (std::size_t m = 0; m < n; ++m) {
        rot[m] = g.Ops[m].Rotation;
        tra[m] = g.Ops[m].Translation;
    }
    const std::size_t L =
        std::min<std::size_t>(std::size_t(std::max(g.Lattice_Count, 0)), g.Centring_Vectors.size());
    return operator_keys(rot, tra, g.Centric_Code, g.Inversion_Centre,
                         std::span<const Vec3f>(g.Centring_Vectors).first(L));
}

// The operators a Hall symbol builds, as keys; none when it builds no group. The interpreter alone is
// run (no record, no texts, no Wyckoff positions); the working lattice and the error state are left as
// they were, since the caller is in the middle of a build of its own.
std::optional<Operator_Keys_24> hall_keys(std::string_view hall) {
    const Symmetry_Work_State work = Work_State;
    const Tessera::Error_State error = Err_Symmetry;
    std::array<Rot3, Max_Closure_Table> rot{};
    std::array<Vec3f, Max_Closure_Table> tra{};
    int system = 0, centric = 1, lattice = 0, count = 0, generators = 0;
    Tessera::FixedText<2> symbol;
    Vec3f centre{};
    Interpret_Hall_Symbol(system, centric, lattice, count, rot, tra, symbol, centre, generators, hall);
    std::optional<Operator_Keys_24> keys;
    if (!Err_Symmetry.Err_Flag && count > 0 && count <= Max_Closure_Table) {
        const int L = std::clamp(Work_State.Work_Lattice_Count, 0, Max_Lattice_Points);
        keys = operator_keys(std::span<const Rot3>(rot).first(std::size_t(count)),
                             std::span<const Vec3f>(tra).first(std::size_t(count)), centric, centre,
                             std::span<const Vec3f>(Work_State.Work_Centring_Vectors).first(std::size_t(L)));
    }
    Work_State = work;
    Err_Symmetry = error;
    return keys;
}

bool rebuilds(std::string_view hall, const Operator_Keys_24& keys) {
    const std::optional<Operator_Keys_24> built = hall_keys(hall);
    return built && *built == keys;
}

std::string_view row_hall(int row) {
    return Tessera::trim_view(TSML_Group_Tables::setting_row(row).hall_symbol);
}

// A 64-bit digest of a key set (never 0): rows whose digest differs are passed over without a build.
std::uint64_t digest(const Operator_Keys_24& keys) {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::uint32_t k : keys.packed) h = (h ^ std::uint64_t(k)) * 1099511628211ull;
    for (const auto& k : keys.wide)
        for (int v : k) h = (h ^ std::uint64_t(std::uint32_t(v))) * 1099511628211ull;
    return h ? h : 1;
}

// The operators of each settings row's group as keys, with their digest, worked out once the first
// time a search asks for them and never changed after: the table is constant, and a search compares
// against them without building the row's group again.
struct Row_Keys {
    std::optional<Operator_Keys_24> keys; // none when the row's symbol builds no group
    std::uint64_t digest = 1;
};

const Row_Keys& row_keys(int row) {
    static std::array<std::once_flag, TSML_Group_Tables::Num_Settings> once;
    static std::array<Row_Keys, TSML_Group_Tables::Num_Settings> rows;
    const std::size_t r = std::size_t(row - 1);
    std::call_once(once[r], [&] {
        rows[r].keys = hall_keys(row_hall(row));
        if (rows[r].keys) rows[r].digest = digest(*rows[r].keys);
    });
    return rows[r];
}

// True when the row's group has the operators of the keys, whose digest is d.
bool rebuilds_row(int row, const Operator_Keys_24& keys, std::uint64_t d) {
    const Row_Keys& r = row_keys(row);
    return r.keys && r.digest == d && *r.keys == keys;
}

// The first settings row whose Hall symbol is the text (trailing blanks aside); 0 when none. The table
// is constant: its symbols are gathered once.
int first_row_of_hall(std::string_view text) {
    auto right_trimmed = [](std::string_view t) {
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        return t;
    };
    static const std::unordered_map<std::string_view, int> rows = [&] {
        std::unordered_map<std::string_view, int> m;
        for (int row = 1; row <= TSML_Group_Tables::Num_Settings; ++row)
            m.emplace(right_trimmed(TSML_Group_Tables::setting_row(row).hall_symbol), row); // the first kept
        return m;
    }();
    const auto hit = rows.find(right_trimmed(text));
    return hit == rows.end() ? 0 : hit->second;
}

// The settings rows by centring letter and Laue class, in table order: a search compares the rows that
// can hold the group and nothing else. The Laue class, not the point group: a row keeps the point group
// of its standard cell, which a centred cell turned by 45 degrees does not have (C -4 2b is -42m, not
// -4m2). The table is constant: the index is made once.
const std::vector<int>& rows_of(char letter, std::string_view laue) {
    static const std::unordered_map<std::string, std::vector<int>> index = [] {
        std::unordered_map<std::string, std::vector<int>> m;
        std::string symbol(5, ' ');
        for (int row = 1; row <= TSML_Group_Tables::Num_Settings; ++row) {
            const auto& rec = TSML_Group_Tables::setting_row(row);
            const std::string_view hall = Tessera::trim_view(rec.hall_symbol);
            if (hall.empty()) continue;
            Laue_Symbol_From_Number(rec.laue_number, symbol);
            m[std::string(1, hall[hall[0] == '-' ? 1 : 0]) + Tessera::trim(symbol)].push_back(row);
        }
        return m;
    }();
    static const std::vector<int> none;
    const auto hit = index.find(std::string(1, letter) + std::string(laue));
    return hit == index.end() ? none : hit->second;
}

// The tabulated setting whose group has the operators of the keys, among the rows of the group's Laue
// class and centring letter; 0 when none.
int tabulated_setting(const SpaceGroup_Type& g, const Operator_Keys_24& keys) {
    const std::uint64_t d = digest(keys);
    for (const int row : rows_of(g.Lattice_Letter[0], Tessera::trim_view(g.Laue_Class.view())))
        if (rebuilds_row(row, keys, d)) return row;
    return 0;
}

} // namespace

int Tabulated_Setting(const SpaceGroup_Type& Group) {
    if (Group.Reduced_Op_Count > 24 || Group.Reduced_Op_Count > int(Group.Ops.size())) return 0;
    if (!TSML_Group_Tables::Settings_Table_Present()) TSML_Group_Tables::Init_Settings_Table();
    return tabulated_setting(Group, operator_keys(Group));
}

void Hall_From_Generators(SpaceGroup_Type& Group, std::string* Hall_Text) {
    const int N = Group.Reduced_Op_Count;
    if (N > 24 || N > int(Group.Ops.size())) {
        Err_Symmetry.set(" Error in generators");
        return;
    }
    std::vector<Sym_Oper_Type> work(Group.Ops.begin(), Group.Ops.begin() + std::max(N, 0));
    // In a centrosymmetric group each improper operator stands for its proper partner (-R, 2c - t): the
    // terms of a Hall symbol are proper there, whichever member of a pair the reduced list holds.
    if (Group.Centric_Code == 0 || Group.Centric_Code == 2)
        for (Sym_Oper_Type& op : work) {
            if (Rotation_Kind(op.Rotation) >= 0) continue;
            op.Rotation = Negated(op.Rotation);
            for (int i = 0; i < 3; ++i) {
                const float c = Group.Centric_Code == 0 ? Group.Inversion_Centre[std::size_t(i)] : 0.0f;
                const float t = 2.0f * c - op.Translation[std::size_t(i)];
                op.Translation[std::size_t(i)] = t - std::floor(t);
            }
        }
    const char letter = Group.Lattice_Letter[0];
    std::string head;
    if (Group.Centric_Code == 2) head += '-';
    head += letter;

    std::vector<Hall_Term> terms;
    auto add_term = [&](const Hall_Term& t) {
        if (terms.size() == 4) {
            Err_Symmetry.set(" Error in generators");
            return false;
        }
        terms.push_back(t);
        return true;
    };
    if (Group.Centric_Code == 0) {
        const Vec3i v{Mod12(round24(Group.Inversion_Centre[0])), Mod12(round24(Group.Inversion_Centre[1])),
                      Mod12(round24(Group.Inversion_Centre[2]))};
        Hall_Term t;
        t.Order = -1;
        t.Axis = 'z';
        t.Shift_Variants = variants(v, 1, 'z', letter);
        terms.push_back(t);
    }

    // Operators off the reference axes take no part; the rest sorted by decreasing absolute order.
    // The kind of each operator worked out once, kept beside it.
    std::vector<char> alive(work.size());
    std::vector<int> kinds(work.size());
    for (std::size_t k = 0; k < work.size(); ++k) {
        alive[k] = reference_of(work[k].Rotation) != nullptr;
        kinds[k] = kind(work[k].Rotation);
    }
    std::size_t front = 0;
    for (int n = 6; n >= 1; --n)
        for (std::size_t i = 0; i < work.size(); ++i)
            if (alive[i] && std::abs(kinds[i]) == n) {
                std::swap(work[i], work[front]);
                std::swap(alive[i], alive[front]);
                std::swap(kinds[i], kinds[front]);
                ++front;
            }
    const std::size_t K = front;
    if (K == 0) {
        Hall_Term t;
        t.Order = 1;
        t.Axis = 'z';
        t.Shift_Variants = {""};
        terms.push_back(t);
    }
    std::array<int, 7> count{};
    for (std::size_t m = 0; m < K; ++m) ++count[std::size_t(std::abs(kinds[m]))];
    if (count[6] > 0) count[3] = 0;
    for (std::size_t m = 0; m < K; ++m) {
        const int kd = kinds[m];
        const int ao = std::abs(kd);
        if (count[std::size_t(ao)] == 0) continue;
        const Reference& ref = *reference_of(work[m].Rotation);
        Hall_Term t;
        t.Order = kd;
        t.Axis = ref.axis;
        const bool diagonal = ref.axis == '\'' || ref.axis == '"';
        bool make = false;
        if (K == 1) {
            make = true;
        } else if (count[6] > 0) {
            make = (ao == 6 && ref.axis == 'z') || (ao == 2 && diagonal && ref.reference == 'z');
        } else if (count[4] > 0) {
            make = (ao == 4 && ref.axis == 'z') || (ao == 3 && ref.axis == '*') || (ao == 2 && ref.axis == 'x');
        } else if (count[3] > 0) {
            make = (ao == 3 && (ref.axis == 'z' || ref.axis == '*')) ||
                   (ao == 2 && (diagonal || ref.axis == 'x' || ref.axis == 'z'));
        } else if (count[2] > 0) {
            make = ao == 2 && (ref.axis == 'z' || ref.axis == 'x');
        }
        if (!make) continue;
        if (diagonal) t.Axis_Reference = ref.reference;
        t.Shift_Variants = variants(Twelfths_Of(work[m].Translation), ao, ref.axis, letter);
        if (!add_term(t)) return;
    }

    // One diagonal kind only: a prime term referred to z keeps it, otherwise the double prime stays.
    int prime = -1, dprime = -1;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (terms[k].Axis == '\'') prime = int(k);
        if (terms[k].Axis == '"') dprime = int(k);
    }
    if (prime >= 0 && dprime >= 0)
        terms.erase(terms.begin() + (terms[std::size_t(prime)].Axis_Reference == 'z' ? dprime : prime));

    auto ao = [&](std::size_t k) { return std::abs(terms[k].Order); };
    auto rule2 = [&]() {
        if (ao(0) < ao(1) || (ao(0) == ao(1) && terms[1].Axis == 'z')) std::swap(terms[0], terms[1]);
    };
    auto to_end = [&](std::size_t k) {
        const Hall_Term t = terms[k];
        terms.erase(terms.begin() + long(k));
        terms.push_back(t);
    };
    if (terms.size() == 2) {
        rule2();
    } else if (terms.size() == 3) {
        if (ao(0) == 1 || ao(0) == 3) to_end(0);
        if (ao(1) == 1 || ao(1) == 3) std::swap(terms[1], terms[2]);
        rule2();
    } else if (terms.size() == 4) {
        if (ao(0) == 1) to_end(0);
        if (ao(1) == 1) to_end(1);
        if (ao(2) == 1) std::swap(terms[2], terms[3]);
        if (ao(0) == 3) {
            const Hall_Term t = terms[0];
            terms.erase(terms.begin());
            terms.insert(terms.begin() + 2, t);
        }
        if (ao(1) == 3) std::swap(terms[1], terms[2]);
        rule2();
    }

    // Orders and axes once; the translation symbols per combination.
    std::vector<std::string> body(terms.size());
    for (std::size_t k = 0; k < terms.size(); ++k) {
        const Hall_Term& t = terms[k];
        std::string s = t.Order < 0 ? "-" : "";
        s += char('0' + std::abs(t.Order));
        bool axis = false;
        const int first = std::abs(terms[0].Order);
        if (k == 0) {
            axis = t.Axis != 'z';
        } else if (k == 1) {
            if (ao(k) == 2) {
                if (first == 2 || first == 4) axis = t.Axis != 'x';
                else if (first == 3 || first == 6) axis = t.Axis != '\'';
                else axis = false;
            } else {
                axis = ao(k) != 1;
            }
        } else if (k == 2) {
            axis = !(ao(k) == 1 || ao(k) == 3);
        }
        if (axis) s += t.Axis;
        body[k] = s;
    }
    auto compose = [&](const std::vector<std::size_t>& pick) {
        std::string s = head;
        for (std::size_t k = 0; k < terms.size(); ++k) s += " " + body[k] + terms[k].Shift_Variants[pick[k]];
        if (Group.Centric_Code == 2 && std::count(s.begin(), s.end(), '-') > 1) s.erase(s.rfind('-'), 1);
        return Tessera::fixed(s, 20);
    };

    const std::vector<std::size_t> own(terms.size(), 0);
    std::string found = compose(own);
    int entry = 0;
    // Loaded once: builds in other threads only read the flag.
    if (!TSML_Group_Tables::Settings_Table_Present()) TSML_Group_Tables::Init_Settings_Table();
    std::vector<std::size_t> pick(terms.size(), 0);
    for (bool more = true; more && entry == 0;) {
        const std::string s = compose(pick);
        const std::string_view key = std::string_view(s).substr(0, 16);
        if (const int row = first_row_of_hall(key); row > 0) {
            const int need = class_count(TSML_Group_Tables::setting_row(row).number);
            if (need == 0 || need == N) {
                entry = row;
                found = s;
            }
        }
        // Next combination, the last term fastest.
        more = false;
        for (std::size_t k = terms.size(); k-- > 0;) {
            if (++pick[k] < terms[k].Shift_Variants.size()) {
                more = true;
                break;
            }
            pick[k] = 0;
        }
    }
    // A symbol is offered only when it rebuilds these very operators: the derivation above can name a
    // group shifted from this one, or no Hall symbol at all (primed axes of rhombohedral settings).
    const Operator_Keys_24 keys = operator_keys(Group);
    if (entry > 0 && !rebuilds_row(entry, keys, digest(keys))) entry = 0;
    if (entry == 0) entry = tabulated_setting(Group, keys);
    if (entry > 0) found = Tessera::fixed(Tessera::trim(std::string(TSML_Group_Tables::setting_row(entry).hall_symbol)), 20);
    else if (!rebuilds(Tessera::trim(found), keys))
        found = std::string(20, ' ');
    if (found[0] != '-' && found[0] != ' ') found = Tessera::fixed(" " + found, 20);

    if (entry > 0) {
        fill_from_setting_entry(Group, entry);
        Group.Setting_Type = "Tabulated Setting";
    } else {
        Group.HM_Symbol = "Unknown";
        Group.Setting_Choice = "Gen.";
        Group.Setting_Type = "Non-standard Setting";
    }
    if (Hall_Text) put_caller_text(*Hall_Text, found);
}

} // namespace TSML_Symmetry
