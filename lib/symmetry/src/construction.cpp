// Set_SpaceGroup: finding the setting, choosing the builder (Hermann-Mauguin interpreter, Hall
// interpreter, closure of generators, lattice detection of a fixed list), then the completion every
// route shares: inversion images, centring copies, operator texts, classes and Wyckoff positions.
#include "symmetry/construction.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "math/fortran_read.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/closure.hpp"
#include "symmetry/generator_check.hpp"
#include "symmetry/hall_from_generators.hpp"
#include "symmetry/hall_symbols.hpp"
#include "symmetry/hm_symbols.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/operator_sets.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/symbol_forms.hpp"
#include "symtab/generator_strings.hpp"
#include "symtab/settings_table.hpp"
#include "symtab/symtab_error.hpp"
#include "symtab/wyckoff_table.hpp"
#include "operator_text_chars.hpp"
#include "real_matrix3.hpp"
#include "setting_entry.hpp"

namespace TSML_Symmetry {

namespace {

namespace GT = TSML_Group_Tables;

// Group numbers with two origin choices: by number, ITC takes their origin-2 row, as its generators are.
constexpr std::array<int, 24> Two_Origin_Numbers{48,  50,  59,  68,  70,  85,  86,  88,  125, 126, 129, 130,
                                                 133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};

int hm_generator_count(int number) {
    if (number <= 2) return 0;
    if (number <= 15 || (number >= 75 && number <= 88) || (number >= 143 && number <= 148) ||
        (number >= 168 && number <= 176))
        return 1;
    if (number <= 194) return 2;
    return 3;
}

int find_by_number(int n, bool second) {
    int found = 0;
    for (int row = 1; row <= GT::Num_Settings; ++row)
        if (GT::setting_row(row).number == n) {
            if (!second || found) return row;
            found = row;
        }
    return found;
}

// A group entry that begins as a number: a whole number from 1 to 230, alone or with its setting after a
// colon, blanks allowed around it ("227 :2", "148:R", "148 : r"). The setting is an origin choice 1 or 2
// of the groups that have two, or rhombohedral (R) or hexagonal (H) axes of the seven rhombohedral groups;
// the row is the settings row of that setting (the number's first row without one). A number with
// anything else, or a setting its group has not, is refused with the reason.
struct Number_Entry {
    bool number = false; // the text begins as a number
    int row = 0;
    std::string error;
};

Number_Entry number_entry(std::string_view text) {
    Number_Entry r;
    const std::string e = Tessera::trim_both(text);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const bool numeric = !e.empty() && (digit(e[0]) || ((e[0] == '+' || e[0] == '-' || e[0] == '.') && e.size() > 1 &&
                                                        (digit(e[1]) || (e[1] == '.' && e.size() > 2 && digit(e[2])))));
    if (!numeric) return r;
    r.number = true;
    const std::size_t colon = e.find(':');
    const std::string n = Tessera::trim_both(e.substr(0, colon));
    const bool whole = !n.empty() && n.size() <= 3 && n.find_first_not_of("0123456789") == std::string::npos;
    if (!whole) {
        r.error = " \"" + e + "\" is no space-group number: give a whole number from 1 to 230";
        return r;
    }
    const int number = std::stoi(n);
    if (number < 1 || number > 230) {
        r.error = " Number of Space Group out of limits";
        return r;
    }
    if (colon == std::string::npos) {
        r.row = find_by_number(number, false);
        return r;
    }
    const std::string setting = TSML_Text_Tools::Upper_Case(Tessera::trim_both(e.substr(colon + 1)));
    const bool axes = setting == "R" || setting == "H", origin = setting == "1" || setting == "2";
    if (!axes && !origin) {
        r.error = " \"" + e + "\": \"" + setting + "\" is no setting (1 or 2 for an origin choice, R or H for the axes)";
        return r;
    }
    for (int row = 1; row <= GT::Num_Settings && !r.row; ++row)
        if (GT::setting_row(row).number == number && Tessera::trim(GT::setting_row(row).setting_code) == setting)
            r.row = row;
    if (!r.row)
        r.error = " \"" + e + "\": space group " + n +
                  (axes ? std::string(" has no rhombohedral setting") : " has no origin choice " + setting);
    return r;
}

int find_by_hm(std::string_view work) {
    // The first row of each key, by hash; the keys are views of the table's records, which never move.
    static const std::unordered_map<std::string_view, int> rows = [] {
        std::unordered_map<std::string_view, int> m;
        m.reserve(std::size_t(GT::Num_Settings));
        for (int row = 1; row <= GT::Num_Settings; ++row) m.emplace(Tessera::trim_view(GT::setting_row(row).hm_symbol), row);
        return m;
    }();
    const std::string_view key = Tessera::trim_view(work.substr(0, std::min<std::size_t>(work.size(), 12)));
    const auto hit = rows.find(key);
    return hit == rows.end() ? 0 : hit->second;
}

// A key as stored, else the row the symbol names as users and files write it.
int find_hm_setting(std::string_view work, std::string_view written) {
    const int row = find_by_hm(work);
    return row ? row : HM_Settings_Row(written);
}

bool hms_exception(int entry) {
    return std::find(HMS_Exception_Settings.begin(), HMS_Exception_Settings.end(), entry) != HMS_Exception_Settings.end();
}

int find_by_hall(std::string_view work) {
    // The table is constant: its Hall symbols are turned to upper case once.
    static const std::vector<std::string> upper = [] {
        std::vector<std::string> u;
        for (int row = 1; row <= GT::Num_Settings; ++row)
            u.push_back(Tessera::trim(TSML_Text_Tools::Upper_Case(GT::setting_row(row).hall_symbol)));
        return u;
    }();
    // The first row of each symbol, by hash: a build looks its symbol up once.
    static const std::unordered_map<std::string_view, int> rows = [] {
        std::unordered_map<std::string_view, int> m;
        for (int row = 1; row <= GT::Num_Settings; ++row) m.emplace(upper[std::size_t(row - 1)], row);
        return m;
    }();
    const std::string_view key = Tessera::trim_view(work.substr(0, std::min<std::size_t>(work.size(), 16)));
    const auto hit = rows.find(key);
    return hit == rows.end() ? 0 : hit->second;
}

// The Wyckoff row of a symbol, compared case-blind (a stored symbol may carry ":r"); 0 when none.
int find_wyckoff(std::string_view hm) {
    // The table's symbols are views of its records, which never move; one with a small letter is kept
    // in capitals of its own.
    static std::vector<std::string> upper;
    static const std::unordered_map<std::string_view, int> rows = [] {
        std::unordered_map<std::string_view, int> m;
        m.reserve(std::size_t(GT::Num_Wyckoff_Rows));
        upper.reserve(std::size_t(GT::Num_Wyckoff_Rows));
        for (int i = 1; i <= GT::Num_Wyckoff_Rows; ++i) {
            const std::string_view key = Tessera::trim_view(GT::wyckoff_row(i).hm_symbol);
            if (std::any_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                m.emplace(upper.emplace_back(TSML_Text_Tools::Upper_Case(key)), i);
            else
                m.emplace(key, i);
        }
        return m;
    }();
    const std::string key = Tessera::trim(TSML_Text_Tools::Upper_Case(hm.substr(0, std::min<std::size_t>(hm.size(), 12))));
    const auto hit = rows.find(key);
    return hit == rows.end() ? 0 : hit->second;
}

// The Wyckoff row of a settings row: the row whose symbol names a setting of the same Hall symbol, hence
// of the same operators, so that a group typed by number, full symbol or Hall symbol finds the positions
// of its short symbol; 0 when none.
int wyckoff_of_setting(int entry) {
    static const std::vector<int> rows = [] {
        std::vector<std::string> hall(static_cast<std::size_t>(GT::Num_Settings));
        for (int row = 1; row <= GT::Num_Settings; ++row)
            hall[std::size_t(row - 1)] =
                Tessera::trim(TSML_Text_Tools::Upper_Case(GT::setting_row(row).hall_symbol));
        std::unordered_map<std::string, int> of_hall;
        for (int i = 1; i <= GT::Num_Wyckoff_Rows; ++i) {
            const std::string hm = Tessera::trim(TSML_Text_Tools::Upper_Case(GT::wyckoff_row(i).hm_symbol));
            for (int row = 1; row <= GT::Num_Settings; ++row)
                if (Tessera::trim(TSML_Text_Tools::Upper_Case(GT::setting_row(row).hm_symbol)) == hm) {
                    of_hall.emplace(hall[std::size_t(row - 1)], i);
                    break;
                }
        }
        std::vector<int> v(std::size_t(GT::Num_Settings), 0);
        for (int row = 1; row <= GT::Num_Settings; ++row) {
            const auto hit = of_hall.find(hall[std::size_t(row - 1)]);
            if (hit != of_hall.end()) v[std::size_t(row - 1)] = hit->second;
        }
        return v;
    }();
    return entry >= 1 && entry <= GT::Num_Settings ? rows[std::size_t(entry - 1)] : 0;
}

// Set while a row's own group is built, so that build works out its texts itself instead of waiting
// on the row's once-flag it runs under.
thread_local bool building_row_group = false;

void build_space_group(std::string_view Group_Text, SpaceGroup_Type& Group,
                       std::optional<std::span<const std::string_view>> Generator_Texts, std::optional<int> Generator_Total,
                       std::optional<std::string_view> Mode, bool Force_Hall,
                       std::span<const Sym_Oper_Type> Required, int* Missing,
                       std::span<const Sym_Oper_Type> Read_Texts = {}, bool Read_Checked = false);

Vec3f fold(const Vec3f& v) {
    return {real3::fold_to_cell(v[0]), real3::fold_to_cell(v[1]), real3::fold_to_cell(v[2])};
}


struct Builder_Output {
    int system = 0, centric = 1, lattice = 0, count = 0, generators = 0;
    Tessera::FixedText<2> symbol;
    Vec3f centre{};
    int deciding = 0; // FIX: 1-based index of the inversion that decided the centre
};

// A position x' = RA x + p of an orbit as one number: the entries of RA (in -8..7) as the digits of a
// signed number in base 16, and p in 48ths of a cell edge, the least such number over the lattice
// translations of p, so that two positions that differ by a lattice translation share it. None when the
// numbers are not that small or that exact. The digits of R A are R times those of A's rows: a key
// takes nine products, not twenty-seven.
struct Position_Keys {
    static constexpr std::uint64_t Unkeyed = ~std::uint64_t(0);
    std::vector<std::uint32_t> lattice48; // the lattice translations in 48ths, 8 bits each, the null vector first
    std::vector<Vec3i> translation48;     // the translations of the operators in 48ths
    std::vector<int> row_weight;          // the largest sum of |entries| of a row of each rotation
    int heaviest = 0;                     // the largest of them

    static int mod48(int v) {
        const int m = v % 48;
        return m < 0 ? m + 48 : m;
    }

    static bool in_48ths(float x, int& k) {
        if (!(std::fabs(x) <= 2.0f)) return false; // NaN and infinities too
        const float y = 48.0f * x;
        // A whole number of 48ths (every translation of a conventional setting): no rounding call.
        if (const int whole = int(y); float(whole) == y) {
            k = whole;
            return true;
        }
        k = int(std::floor(y + 0.5f));
        return std::fabs(y - float(k)) < 0.01f;
    }
    static std::uint32_t packed(const Vec3i& v) { return std::uint32_t(v[0]) << 16 | std::uint32_t(v[1]) << 8 | std::uint32_t(v[2]); }
    bool set_lattice(const SpaceGroup_Type& g, int L) {
        lattice48.assign(1, 0u);
        for (int j = 1; j < L; ++j) {
            Vec3i v{};
            for (int a = 0; a < 3; ++a) {
                if (!in_48ths(g.Centring_Vectors[std::size_t(j)][std::size_t(a)], v[std::size_t(a)])) return false;
                v[std::size_t(a)] = mod48(v[std::size_t(a)]);
            }
            lattice48.push_back(packed(v));
        }
        return true;
    }
    // The translations and row weights of the operators, once per group; false when a translation is
    // off the grid of 48ths.
    bool set_operators(const SpaceGroup_Type& g, int M) {
        translation48.assign(std::size_t(std::max(M, 0)), Vec3i{});
        row_weight.assign(std::size_t(std::max(M, 0)), 0);
        for (int k = 0; k < M && k < int(g.Ops.size()); ++k) {
            const Rot3& R = g.Ops[std::size_t(k)].Rotation;
            for (int a = 0; a < 3; ++a) {
                int& t = translation48[std::size_t(k)][std::size_t(a)];
                if (!in_48ths(g.Ops[std::size_t(k)].Translation[std::size_t(a)], t)) return false;
                t = mod48(t);
                const long long w = std::llabs(R[a][0]) + std::llabs(R[a][1]) + std::llabs(R[a][2]);
                row_weight[std::size_t(k)] = int(std::min<long long>(std::max<long long>(row_weight[std::size_t(k)], w), 1 << 20));
                heaviest = std::max(heaviest, row_weight[std::size_t(k)]);
            }
        }
        return true;
    }
    // The least packed tail of q (components in 0..47) over the lattice: three 8-bit fields added
    // at once, each brought back below 48.
    std::uint64_t least_tail(const Vec3i& q) const {
        const std::uint32_t base = packed(q);
        std::uint32_t least = ~0u;
        for (const std::uint32_t v : lattice48) {
            std::uint32_t s = base + v;                                     // fields below 96: no carry
            const std::uint32_t wrap = ((s + 0x505050u) >> 7) & 0x010101u; // fields of 48 or more
            s -= wrap * 48u;
            least = std::min(least, s);
        }
        return least;
    }
    static std::uint64_t key_of(long long head, std::uint64_t tail) { return std::uint64_t(head) << 24 | tail; }

    // An orbit's representative A x + b: the digits of A's rows, the largest |entry| and b in 48ths.
    struct Orbit {
        std::array<long long, 3> row{};
        int largest = 0;
        Vec3i b48{};
    };
    static Orbit orbit_of(const Rot3& A, const Vec3i& b48) {
        Orbit o;
        o.b48 = b48;
        for (int j = 0; j < 3; ++j) {
            o.row[std::size_t(j)] = (long long)A[j][0] * 256 + (long long)A[j][1] * 16 + A[j][2];
            for (int c = 0; c < 3; ++c) o.largest = int(std::min<long long>(std::max<long long>(o.largest, std::llabs(A[j][c])), 1 << 20));
        }
        return o;
    }
    static bool in_range(const Rot3& RA) {
        for (const auto& row : RA)
            for (int e : row)
                if (e < -8 || e > 7) return false;
        return true;
    }
    // The key of operator k applied to the position A x + b, in integers only; Unkeyed when an entry
    // of R A is out of range.
    std::uint64_t key(const Rot3& R, const Rot3& A, const Orbit& o, int k) const {
        if (std::int64_t(row_weight[std::size_t(k)]) * o.largest > 7) {
            Rot3 RA{};
            for (int a = 0; a < 3; ++a)
                for (int c = 0; c < 3; ++c) RA[a][c] = R[a][0] * A[0][c] + R[a][1] * A[1][c] + R[a][2] * A[2][c];
            if (!in_range(RA)) return Unkeyed;
        }
        long long head = 0;
#pragma GCC unroll 3
        for (int a = 0; a < 3; ++a) head = head * 4096 + R[a][0] * o.row[0] + R[a][1] * o.row[1] + R[a][2] * o.row[2];
        const Vec3i& t = translation48[std::size_t(k)];
        Vec3i q{};
#pragma GCC unroll 3
        for (int a = 0; a < 3; ++a) {
            const int v = (R[a][0] * o.b48[0] + R[a][1] * o.b48[1] + R[a][2] * o.b48[2] + t[std::size_t(a)]) % 48;
            q[std::size_t(a)] = v < 0 ? v + 48 : v;
        }
        return key_of(head, least_tail(q));
    }
    // The key of the representative itself, given by its real translation.
    std::uint64_t key(const Rot3& A, const Vec3f& p) const {
        if (!in_range(A)) return Unkeyed;
        Vec3i k{};
        for (int a = 0; a < 3; ++a) {
            if (!in_48ths(p[std::size_t(a)], k[std::size_t(a)])) return Unkeyed;
            k[std::size_t(a)] = mod48(k[std::size_t(a)]);
        }
        const Orbit o = orbit_of(A, {0, 0, 0});
        return key_of((o.row[0] * 4096 + o.row[1]) * 4096 + o.row[2], least_tail(k));
    }
};

// The representatives of a Wyckoff row read into numbers, once per row: the table is constant, and a
// build reads only what it needs. Reading sets no error of the caller's thread.
struct Read_Representative {
    Rot3 A{};
    Vec3f b{};
};

const std::vector<Read_Representative>& row_representatives(int row) {
    static std::array<std::once_flag, GT::Num_Wyckoff_Rows> once;
    static std::array<std::vector<Read_Representative>, GT::Num_Wyckoff_Rows> read;
    const std::size_t r = std::size_t(row - 1);
    std::call_once(once[r], [&] {
        const GT::Wyckoff_Table_Record& rec = GT::wyckoff_row(row);
        const int n = std::clamp(rec.num_orbits, 0, 26);
        std::vector<Read_Representative> v(static_cast<std::size_t>(n));
        const Tessera::Error_State kept = Err_Symmetry;
        for (int i = 0; i < n; ++i) {
            const std::string_view text = rec.orbit[std::size_t(i)];
            if (Tessera::len_trim(text) > 0) Xyz_to_Op(text, 1, v[std::size_t(i)].A, v[std::size_t(i)].b, false);
        }
        Err_Symmetry = kept;
        read[r] = std::move(v);
    });
    return read[r];
}

// A position text at its 40 characters, without the leading blanks of the source.
void put_position(std::string& position, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    text.remove_prefix(i);
    std::array<char, 40> full;
    full.fill(' ');
    std::copy_n(text.data(), std::min<std::size_t>(text.size(), 40), full.data());
    position.assign(full.data(), full.size());
}

// The Wyckoff row of a group: by its symbol, else by its settings row (entry, 0 when it has none); 0
// when none.
int wyckoff_row_of(const SpaceGroup_Type& g, int entry) {
    const int row = find_wyckoff(g.HM_Symbol.view());
    return row ? row : wyckoff_of_setting(entry);
}

// The numbers of the position R A x + R b + t (folded) of the operator (R, t) applied to A x + b.
void op_position(const Sym_Oper_Type& op, const Rot3& A, const Vec3f& b, Mat3f& RA, Vec3f& p) {
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c)
            RA[std::size_t(a)][std::size_t(c)] =
                float(op.Rotation[a][0] * A[0][c] + op.Rotation[a][1] * A[1][c] + op.Rotation[a][2] * A[2][c]);
    for (int a = 0; a < 3; ++a)
        p[std::size_t(a)] = real3::fold(float(op.Rotation[a][0]) * b[0] + float(op.Rotation[a][1]) * b[1] +
                                   float(op.Rotation[a][2]) * b[2] + op.Translation[std::size_t(a)]);
}

// The text of a position as the build writes it: at most 40 characters, and whether it was cut there.
struct Position_Text {
    std::string text;
    bool cut = false;
};

// The position texts of each orbit of a row under each operator of the row's own group (operator j
// of orbit i at i * ops + j). A position's text is a function of the operator's numbers and the orbit's
// representative only: a build of the same operators in another order takes an operator's text here
// when the row holds that operator with the very same numbers.
struct Position_Texts {
    int ops = 0;
    std::vector<Position_Text> texts;
    // The position keys of the same orbits and operators (Position_Keys::key, Unkeyed where it gives
    // none); empty when the row's lattice or translations have no keys. A key too is a function of the
    // operator's numbers and the orbit alone, the lattice being the group's.
    std::vector<std::uint64_t> keys;
};

// The work lists of wyckoff_positions; in_use while a call holds them.
struct Position_Scratch {
    Position_Keys keys;
    std::vector<std::pair<Mat3f, Vec3f>> numeric;
    std::vector<std::uint64_t> listed_keys;
    std::vector<std::pair<std::size_t, int>> pending;
    bool in_use = false;
};
struct Scratch_Use {
    Position_Scratch& s;
    explicit Scratch_Use(Position_Scratch& scratch) : s(scratch) { s.in_use = true; }
    ~Scratch_Use() { s.in_use = false; }
};

// The positions of the Wyckoff row's orbits under the group's operators, written into w (a reset block).
// With known texts, known_index gives for each of the group's first operators the row's operator of the
// same numbers (-1 when none): its text is copied, not written.
void wyckoff_positions(const SpaceGroup_Type& g, int row, Wyckoff_Type& w, const Position_Texts* known = nullptr,
                       std::span<const int> known_index = {}) {
    const GT::Wyckoff_Table_Record* rec = &GT::wyckoff_row(row);
    const std::vector<Read_Representative>& representatives = row_representatives(row);
    const int L = std::max(g.Lattice_Count, 1);
    const int M = g.Multiplicity / L;
    w.Orbit_Count = std::clamp(rec->num_orbits, 0, 26);
    // The work lists are the thread's, for their storage: the position texts of a record are its
    // allocations, these need none.
    thread_local Position_Scratch own;
    Position_Scratch local;
    Position_Scratch& scratch = own.in_use ? local : own;
    const Scratch_Use use(scratch);
    Position_Keys& keys = scratch.keys;
    keys.heaviest = 0;
    const bool lattice_keyed = L <= int(g.Centring_Vectors.size()) && keys.set_lattice(g, L) && keys.set_operators(g, M);
    std::vector<std::pair<Mat3f, Vec3f>>& numeric = scratch.numeric;
    std::vector<std::uint64_t>& listed_keys = scratch.listed_keys;
    numeric.reserve(48);
    // Positions copied from known texts whose numbers are worked out only if a comparison by number
    // needs them: (their place in numeric, the operator).
    std::vector<std::pair<std::size_t, int>>& pending = scratch.pending;
    pending.clear();
    listed_keys.reserve(48);
    Text_Chars chars;
    for (int i = 0; i < w.Orbit_Count; ++i) {
        Wyckoff_Orbit_Type& orbit = w.Orbits[std::size_t(i)];
        // The build reset the record: positions are written as listed, those past the count stay empty.
        orbit.Position_Count = 0;
        orbit.Multiplicity = 0;
        const std::string_view r = rec->orbit[std::size_t(i)];
        if (Tessera::len_trim(r) == 0) continue;
        orbit.Position_Count = 1;
        put_position(orbit.Positions[0], r);
        const Rot3& A = representatives[std::size_t(i)].A;
        const Vec3f& b = representatives[std::size_t(i)].b;
        auto listed = [&](std::string_view s) {
            for (int q = 0; q < orbit.Position_Count; ++q)
                if (Tessera::fixed_equal(orbit.Positions[std::size_t(q)], s)) return true;
            return false;
        };
        // The matrices and vectors of the positions listed from operators: the same numbers give the
        // same text, so a repeat is recognised without writing it.
        numeric.clear();
        pending.clear();
        auto listed_numeric = [&](const Mat3f& m, const Vec3f& v) {
            for (const auto& [nm, nv] : numeric)
                if (nv == v && nm == m) return true;
            return false;
        };
        // The same positions by their keys, while every number has one.
        listed_keys.clear();
        bool keyed = lattice_keyed;
        Vec3i b48{};
        Position_Keys::Orbit orbit_keys;
        int stabiliser = 1;     // the operators met that fix the representative, the identity first
        bool every_key = false; // no operator can give R A an entry out of the keys' range
        {
            // The representative as an operator would write it: when the texts agree, its numbers
            // recognise the operators that map it onto itself.
            Mat3f A1{};
            for (int a = 0; a < 3; ++a)
                for (int c = 0; c < 3; ++c) A1[std::size_t(a)][std::size_t(c)] = float(A[a][c]);
            const Vec3f b1{real3::fold(b[0]), real3::fold(b[1]), real3::fold(b[2])};
            const bool same = Matrix_Chars(A1, b1, chars) ? Tessera::fixed_equal(chars.view(), orbit.Positions[0])
                                                          : Tessera::fixed_equal(Matrix_To_Xyz_Text(A1, b1), orbit.Positions[0]);
            if (same) {
                numeric.emplace_back(A1, b1);
                const std::uint64_t k = keys.key(A, b1);
                if (k != Position_Keys::Unkeyed) listed_keys.push_back(k);
                else keyed = false;
                for (int a = 0; a < 3 && keyed; ++a) keyed = Position_Keys::in_48ths(b[std::size_t(a)], b48[std::size_t(a)]);
                if (keyed) {
                    orbit_keys = Position_Keys::orbit_of(A, b48);
                    every_key = std::int64_t(keys.heaviest) * orbit_keys.largest <= 7;
                }
            }
        }
        // When every listed position has its numbers and no listed text was cut, a text can equal a
        // listed one only for numbers within 1E-3 of it (fractions in 24ths, decimals with 4 places):
        // the texts of the far ones need not be written.
        bool exact = !numeric.empty();
        auto near_listed = [&](const Mat3f& m, const Vec3f& v) {
            for (const auto& [nm, nv] : numeric) {
                bool near = true;
                for (int a = 0; a < 3 && near; ++a) {
                    near = std::fabs(nv[std::size_t(a)] - v[std::size_t(a)]) < 1e-3f;
                    for (int c = 0; c < 3 && near; ++c)
                        near = std::fabs(nm[std::size_t(a)][std::size_t(c)] - m[std::size_t(a)][std::size_t(c)]) < 1e-3f;
                }
                if (near) return true;
            }
            return false;
        };
        // A text written at 40 characters, cut there and left-justified (a written text has no blank:
        // the writer drops them).
        auto add = [&](std::string_view full, const Mat3f& RA, const Vec3f& p) {
            put_position(orbit.Positions[std::size_t(orbit.Position_Count++)],
                         full.substr(0, std::min<std::size_t>(full.size(), 40)));
            numeric.emplace_back(RA, p);
            if (Tessera::len_trim(full) >= 40) exact = false;
        };
        for (int k = 1; k < M && k < int(g.Ops.size()); ++k) {
            const Sym_Oper_Type& op = g.Ops[std::size_t(k)];
            // Exact numbers with keys: a position is listed when its key is, modulo the lattice; only a
            // new position's numbers and text are worked out.
            std::uint64_t key = Position_Keys::Unkeyed;
            if (exact && keyed) {
                // The row's key of the operator with the same numbers, when the row has it.
                const int j = known && !known->keys.empty() && std::size_t(k) < known_index.size()
                                  ? known_index[std::size_t(k)]
                                  : -1;
                key = j > 0 && j < known->ops ? known->keys[std::size_t(i * known->ops + j)]
                                              : keys.key(op.Rotation, A, orbit_keys, k);
                if (key != Position_Keys::Unkeyed &&
                    std::find(listed_keys.begin(), listed_keys.end(), key) != listed_keys.end()) {
                    // The positions are the cosets of the stabiliser among the M operators: once the
                    // positions met times the stabiliser met make M, both are whole, and every later
                    // operator (each with a key) only meets a listed position again.
                    if (key == listed_keys.front()) ++stabiliser;
                    if (every_key && orbit.Position_Count * stabiliser == M) break;
                    continue;
                }
            }
            // The real numbers of the position, for its text and the comparisons by number.
            auto real_position = [&](Mat3f& RA, Vec3f& p) { op_position(op, A, b, RA, p); };
            Mat3f RA{};
            Vec3f p{};
            if (exact && keyed) {
                if (key != Position_Keys::Unkeyed) {
                    if (orbit.Position_Count == 48) break;
                    const int j = known && std::size_t(k) < known_index.size() ? known_index[std::size_t(k)] : -1;
                    if (j > 0 && j < known->ops) {
                        const Position_Text& t = known->texts[std::size_t(i * known->ops + j)];
                        orbit.Positions[std::size_t(orbit.Position_Count++)] = t.text;
                        pending.emplace_back(numeric.size(), k);
                        numeric.emplace_back();
                        if (t.cut) exact = false;
                        listed_keys.push_back(key);
                        continue;
                    }
                    real_position(RA, p);
                    if (Matrix_Chars(RA, p, chars)) add(chars.view(), RA, p);
                    else add(Matrix_To_Xyz_Text(RA, p), RA, p);
                    listed_keys.push_back(key);
                    continue;
                }
                keyed = false;
            }
            for (const auto& [slot, kk] : pending) op_position(g.Ops[std::size_t(kk)], A, b, numeric[slot].first, numeric[slot].second);
            pending.clear();
            real_position(RA, p);
            if (listed_numeric(RA, p)) continue;
            bool skip = false;
            for (int j = 1; j < L && !skip; ++j) {
                const Vec3f& v = g.Centring_Vectors[std::size_t(j)];
                skip = listed_numeric(RA, {real3::fold(p[0] + v[0]), real3::fold(p[1] + v[1]), real3::fold(p[2] + v[2])});
            }
            if (skip) continue;
            const std::string full = Matrix_To_Xyz_Text(RA, p);
            const std::string s = Tessera::fixed(full, 40);
            if ((!exact || near_listed(RA, p)) && listed(s)) continue;
            for (int j = 1; j < L && !skip; ++j) {
                const Vec3f& v = g.Centring_Vectors[std::size_t(j)];
                const Vec3f q{real3::fold(p[0] + v[0]), real3::fold(p[1] + v[1]), real3::fold(p[2] + v[2])};
                if (exact && !near_listed(RA, q)) continue;
                skip = listed(Tessera::fixed(Matrix_To_Xyz_Text(RA, q), 40));
            }
            if (skip) continue;
            if (orbit.Position_Count == 48) break;
            add(full, RA, p);
        }
        orbit.Multiplicity = L * orbit.Position_Count;
    }
}

// The texts of the operators, one each.
void write_op_texts(const std::vector<Sym_Oper_Type>& ops, std::vector<FixedText<50>>& texts) {
    texts.resize(ops.size());
    Text_Chars chars;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const Sym_Oper_Type& op = ops[k];
        if (Op_Chars(op.Rotation, op.Translation, chars)) texts[k] = chars.view();
        else texts[k] = Op_to_Xyz(op.Rotation, op.Translation);
    }
}

// The texts and Wyckoff positions of each Wyckoff row's own group: the group its symbol names, built
// from the library's tables once per row and never changed after, so they are the same whichever build
// asks first. A build whose operators, their order and its lattice are the row's copies them; any other
// works out its own. Texts and positions depend on those only.
struct Completed_Row {
    std::vector<Sym_Oper_Type> ops;
    std::vector<Vec3f> centring;
    int lattice_count = 0;
    int multiplicity = 0;
    bool usable = false; // false when the row's group could not be built cleanly
    std::vector<FixedText<50>> texts;
    std::shared_ptr<Wyckoff_State> wyckoff; // the row's own positions, written, shared by the builds that fit
    // Each operator by its digest, open-addressed (the first operator of a digest kept, as a map would).
    std::vector<std::pair<std::uint64_t, int>> op_slots;
    std::uint64_t op_mask = 0;
    void index_operators() {
        std::size_t size = 16;
        while (size < 2 * ops.size()) size *= 2;
        op_slots.assign(size, {0, -1});
        op_mask = size - 1;
        for (std::size_t k = 0; k < ops.size(); ++k) {
            const std::uint64_t d = digest(ops[k]);
            std::size_t at = std::size_t(d & op_mask);
            while (op_slots[at].second >= 0 && op_slots[at].first != d) at = (at + 1) & op_mask;
            if (op_slots[at].second < 0) op_slots[at] = {d, int(k)};
        }
    }
    // The index of the row's operator with the very same numbers, -1 when none.
    int index_of(const Sym_Oper_Type& op) const {
        if (op_slots.empty()) return -1;
        const std::uint64_t d = digest(op);
        for (std::size_t at = std::size_t(d & op_mask); op_slots[at].second >= 0; at = (at + 1) & op_mask)
            if (op_slots[at].first == d) return same_numbers(ops[std::size_t(op_slots[at].second)], op) ? op_slots[at].second : -1;
        return -1;
    }
    mutable std::once_flag positions_once;
    mutable Position_Texts by_operator;

    // An operator's text is a function of its numbers alone: the digest of its rotation and the bits
    // of its translation finds the row's operator to compare with.
    // The rotation by its code (each entry weighted on its own when it has none) and the bits of the
    // translation, summed and mixed once: no chain of twelve products (every operator of a build is
    // looked up).
    static std::uint64_t digest(const Sym_Oper_Type& op) {
        std::uint64_t h = 0;
        if (const int code = Rotation_Code(op.Rotation); code >= 0) {
            h = std::uint64_t(code + 1) * 0x9E3779B97F4A7C15ull;
        } else {
            static constexpr std::uint64_t weight[9] = {
                0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull,
                0xC4CEB9FE1A85EC53ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull, 0x9FB21C651E98DF25ull,
                0xA0761D6478BD642Full};
            for (int k = 0; k < 9; ++k)
                h += std::uint64_t(std::uint32_t(op.Rotation[std::size_t(k / 3)][std::size_t(k % 3)])) * weight[k];
        }
        h += std::uint64_t(std::bit_cast<std::uint32_t>(op.Translation[0])) * 0xBF58476D1CE4E5B9ull;
        h += std::uint64_t(std::bit_cast<std::uint32_t>(op.Translation[1])) * 0xD1B54A32D192ED03ull;
        h += std::uint64_t(std::bit_cast<std::uint32_t>(op.Translation[2])) * 0x8CB92BA72F3D8DD7ull;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    }
    // The very same numbers, compared in place.
    static bool same_numbers(const Sym_Oper_Type& a, const Sym_Oper_Type& b) {
        return Same_Rotation(a.Rotation, b.Rotation) && a.Translation[0] == b.Translation[0] &&
               a.Translation[1] == b.Translation[1] && a.Translation[2] == b.Translation[2];
    }
    // The texts of operators in any order: the row's text of each operator the row holds with the
    // very same numbers, a text written afresh for any other. same gets the row's index of each
    // operator (-1 when the row has none of its numbers).
    // The texts out holds already are written over; the others are made as copies (not made blank
    // first).
    void texts_of(const std::vector<Sym_Oper_Type>& g_ops, std::vector<FixedText<50>>& out, std::vector<int>& same) const {
        if (out.size() > g_ops.size()) out.resize(g_ops.size());
        out.reserve(g_ops.size());
        same.assign(g_ops.size(), -1);
        Text_Chars chars;
        for (std::size_t k = 0; k < g_ops.size(); ++k) {
            const Sym_Oper_Type& op = g_ops[k];
            const int j = index_of(op);
            if (j >= 0) {
                same[k] = j;
                if (k < out.size()) out[k] = texts[std::size_t(j)];
                else out.push_back(texts[std::size_t(j)]);
                continue;
            }
            const bool fits = Op_Chars(op.Rotation, op.Translation, chars);
            const std::string wide = fits ? std::string() : Op_to_Xyz(op.Rotation, op.Translation);
            const std::string_view t = fits ? chars.view() : std::string_view(wide);
            if (k < out.size()) out[k] = t;
            else out.emplace_back(t);
        }
    }

    // The row's position texts under each of its operators, worked out once, when a build of the same
    // operators in another order first asks.
    const Position_Texts& position_texts(int row) const {
        std::call_once(positions_once, [&] {
            const std::vector<Read_Representative>& representatives = row_representatives(row);
            const GT::Wyckoff_Table_Record& rec = GT::wyckoff_row(row);
            const int n = std::min(std::clamp(rec.num_orbits, 0, 26), int(representatives.size()));
            Position_Texts& p = by_operator;
            // Every operator, lattice copies included: a list may take any copy of a rotation first.
            p.ops = std::clamp(multiplicity, 0, int(ops.size()));
            p.texts.assign(std::size_t(n * p.ops), Position_Text{});
            Text_Chars chars;
            const Tessera::Error_State kept = Err_Symmetry;
            for (int i = 0; i < n; ++i)
                for (int j = 1; j < p.ops; ++j) {
                    Mat3f RA{};
                    Vec3f v{};
                    op_position(ops[std::size_t(j)], representatives[std::size_t(i)].A,
                                representatives[std::size_t(i)].b, RA, v);
                    Position_Text& t = p.texts[std::size_t(i * p.ops + j)];
                    const std::string written = Matrix_Chars(RA, v, chars) ? std::string(chars.view())
                                                                           : Matrix_To_Xyz_Text(RA, v);
                    put_position(t.text, std::string_view(written).substr(0, std::min<std::size_t>(written.size(), 40)));
                    t.cut = Tessera::len_trim(written) >= 40;
                }
            // The keys, as wyckoff_positions works them out for a group of these operators.
            SpaceGroup_Type g;
            g.Ops = ops;
            g.Centring_Vectors = centring;
            const int L = std::max(lattice_count, 1);
            Position_Keys rk;
            if (L <= int(g.Centring_Vectors.size()) && rk.set_lattice(g, L) && rk.set_operators(g, p.ops)) {
                p.keys.assign(std::size_t(n * p.ops), Position_Keys::Unkeyed);
                for (int i = 0; i < n; ++i) {
                    const Rot3& A = representatives[std::size_t(i)].A;
                    const Vec3f& b = representatives[std::size_t(i)].b;
                    Vec3i b48{};
                    bool on = true;
                    for (int a = 0; a < 3 && on; ++a) on = Position_Keys::in_48ths(b[std::size_t(a)], b48[std::size_t(a)]);
                    if (!on) continue; // such an orbit is never keyed
                    const Position_Keys::Orbit o = Position_Keys::orbit_of(A, b48);
                    for (int j = 1; j < p.ops; ++j)
                        p.keys[std::size_t(i * p.ops + j)] = rk.key(ops[std::size_t(j)].Rotation, A, o, j);
                }
            }
            Err_Symmetry = kept;
        });
        return by_operator;
    }
    bool fits(const SpaceGroup_Type& g) const {
        return usable && g.Lattice_Count == lattice_count && g.Multiplicity == multiplicity && g.Ops == ops &&
               g.Centring_Vectors == centring;
    }
};


const Completed_Row& completed_row(int row) {
    static std::array<std::once_flag, GT::Num_Wyckoff_Rows> once;
    static std::array<Completed_Row, GT::Num_Wyckoff_Rows> rows;
    const std::size_t r = std::size_t(row - 1);
    std::call_once(once[r], [&] {
        Completed_Row& c = rows[r];
        const Tessera::Error_State kept = Err_Symmetry;
        struct Row_Build {
            Row_Build() { building_row_group = true; }
            ~Row_Build() { building_row_group = false; }
        } row_build;
        SpaceGroup_Type g;
        build_space_group(GT::wyckoff_row(row).hm_symbol, g, std::nullopt, std::nullopt, std::nullopt, false, {},
                          nullptr);
        const bool clean = !Err_Symmetry.Err_Flag && g.Multiplicity > 0;
        Reset_Symmetry_Error();
        c.ops = g.Ops;
        c.centring = g.Centring_Vectors;
        c.lattice_count = g.Lattice_Count;
        c.multiplicity = g.Multiplicity;
        write_op_texts(c.ops, c.texts);
        c.index_operators();
        c.wyckoff = std::make_shared<Wyckoff_State>();
        c.wyckoff->block = std::make_unique<Wyckoff_Type>();
        wyckoff_positions(g, row, *c.wyckoff->block);
        c.usable = clean && !Err_Symmetry.Err_Flag;
        Err_Symmetry = kept;
    });
    return rows[r];
}

// The Wyckoff positions of a build, worked out when first read from what they depend on: the row, the
// group's first operators (one per coset of its lattice), its lattice, and the row whose texts are
// copied by the operators of the same numbers (same: the row's index of each operator).
Wyckoff_Block pending_positions(const SpaceGroup_Type& group, int row, const Completed_Row* known, std::vector<int> same) {
    SpaceGroup_Type g;
    g.Lattice_Count = group.Lattice_Count;
    g.Multiplicity = group.Multiplicity;
    g.Centring_Vectors = group.Centring_Vectors;
    const int M = group.Multiplicity / std::max(group.Lattice_Count, 1);
    g.Ops.assign(group.Ops.begin(), group.Ops.begin() + std::clamp<std::ptrdiff_t>(M, 0, std::ptrdiff_t(group.Ops.size())));
    auto state = std::make_shared<Wyckoff_State>();
    state->fill = [g = std::move(g), row, known, same = std::move(same)](Wyckoff_Type& w) {
        // As in the build: the work of the positions leaves the reader's error state as it was.
        const Tessera::Error_State kept = Err_Symmetry;
        if (known) wyckoff_positions(g, row, w, &known->position_texts(row), same);
        else wyckoff_positions(g, row, w);
        Err_Symmetry = kept;
    };
    return Wyckoff_Block(std::move(state));
}

} // namespace

namespace {

// The build of Set_SpaceGroup; with Missing given, a group that lacks one of the Required operators is
// left at its operators (no texts, no Wyckoff positions) with Missing its index.
void build_space_group(std::string_view Group_Text, SpaceGroup_Type& Group,
                       std::optional<std::span<const std::string_view>> Generator_Texts, std::optional<int> Generator_Total,
                       std::optional<std::string_view> Mode, bool Force_Hall,
                       std::span<const Sym_Oper_Type> Required, int* Missing,
                       std::span<const Sym_Oper_Type> Read_Texts, bool Read_Checked) {
    // The operator texts are rewritten in full below: their strings are kept for it, the record itself
    // is reset (and holds none, should the build stop first).
    std::vector<FixedText<50>> texts = std::move(Group.Op_Texts);
    Reset_SpaceGroup(Group);
    Reset_Symmetry_Error();
    for (auto& limits : Group.Asym_Unit) limits[1] = 1.0f;
    Group.Gen_Hall_Symbol.clear();
    // Loaded once: builds in other threads only read the flags.
    if (!GT::Settings_Table_Present()) GT::Init_Settings_Table();
    if (!GT::Wyckoff_Table_Present()) GT::Init_Wyckoff_Table();

    const std::string adjusted = Tessera::adjustl(Group_Text);
    const std::string text20 = Tessera::fixed(adjusted, 20); // left-justified, then cut: case kept
    std::string work = TSML_Text_Tools::Upper_Case(text20);
    std::string mode;
    int entry = 0;
    bool unknown_on_failure = false;

    if (!Mode) {
        if (const Number_Entry number = number_entry(adjusted); number.number) {
            if (!number.error.empty()) {
                Err_Symmetry.set(number.error);
                return;
            }
            entry = number.row;
            work = Tessera::fixed(GT::setting_row(entry).hall_symbol, 20);
            mode = "HAL";
        } else if ((entry = find_hm_setting(work, adjusted)) > 0) {
            mode = "HMS";
            if (Force_Hall || hms_exception(entry)) {
                mode = "HAL";
                work = Tessera::fixed(GT::setting_row(entry).hall_symbol, 20);
            }
        } else if ((entry = find_by_hall(work)) > 0) {
            mode = "HAL";
        } else if (!Generator_Texts && adjusted.find(':') != std::string::npos) {
            // A setting no row of the symbol's group has ("P 1 2 1:2"): no Hall symbol holds a colon.
            Err_Symmetry.set(" Unknown space-group symbol: " + Tessera::trim(adjusted));
            return;
        } else if (Generator_Texts) {
            mode = "GEN";
        } else {
            mode = "HAL";
            unknown_on_failure = true;
        }
    } else {
        mode = TSML_Text_Tools::Upper_Case(Tessera::adjustl(*Mode)).substr(0, 3);
        if (mode == "HMS") {
            entry = find_hm_setting(work, adjusted);
        } else if (mode == "ITC") {
            int n = 0;
            if (Tessera::read_list(work, {&n}).ok()) {
                if (n < 1 || n > 230) {
                    Err_Symmetry.set(" The number of the space group should be in the interval [1,230]");
                    return;
                }
                const bool two = std::find(Two_Origin_Numbers.begin(), Two_Origin_Numbers.end(), n) !=
                                 Two_Origin_Numbers.end();
                entry = find_by_number(n, two);
            } else {
                entry = find_by_hm(work);
            }
        } else if (mode == "HAL") {
            entry = find_by_hall(work);
        }
    }

    // A Hall symbol fills a table at most; the other builders take every work operator.
    const std::size_t work_size = std::size_t(mode == "HAL" ? Max_Closure_Table : Max_Work_Operators);
    std::vector<Rot3> rot(work_size);
    std::vector<Vec3f> tra(work_size);
    rot[0] = Identity_Rotation;
    // The Hall interpreter clears the arrays it is given: it is given the part a table can fill.
    const std::span<Rot3> hall_rot = std::span<Rot3>(rot).first(Max_Closure_Table);
    const std::span<Vec3f> hall_tra = std::span<Vec3f>(tra).first(Max_Closure_Table);
    Builder_Output out;
    Tessera::FixedText<1> fix_letter;

    auto texts_to_ops = [&](int n) {
        // Texts the caller has read already are not read again.
        const bool read = int(Read_Texts.size()) == n;
        for (int k = 0; k < n; ++k) {
            if (read) {
                rot[std::size_t(k)] = Read_Texts[std::size_t(k)].Rotation;
                tra[std::size_t(k)] = Read_Texts[std::size_t(k)].Translation;
            } else {
                Xyz_to_Op((*Generator_Texts)[std::size_t(k)], 1, rot[std::size_t(k)], tra[std::size_t(k)]);
                if (Err_Symmetry.Err_Flag) return false;
            }
            // The closure works in twelfths: another translation would build another group.
            if (!On_Twelfths_Grid(tra[std::size_t(k)])) {
                Err_Symmetry.set(Off_Grid_Message + Tessera::trim((*Generator_Texts)[std::size_t(k)]));
                return false;
            }
        }
        return true;
    };
    auto generator_total = [&](const char* missing) {
        if (!Generator_Texts || !Generator_Total) {
            Err_Symmetry.set(missing);
            return -1;
        }
        const int n = std::max(0, std::min<int>(*Generator_Total, int(Generator_Texts->size())));
        if (n > Max_Work_Operators) {
            Err_Symmetry.set(" Too many operator texts (more than 384)");
            return -1;
        }
        return n;
    };

    if (mode == "HMS") {
        // A tabulated symbol builds its row: the interpreter reads the key, or the Hall symbol builds the
        // rows with a suffix and those the interpreter misreads. An untabulated suffix names no group here.
        const std::string key = entry ? Tessera::trim(GT::setting_row(entry).hm_symbol) : std::string();
        const bool colon = entry ? key.find(':') != std::string::npos || hms_exception(entry)
                                 : Group_Text.find(':') != std::string_view::npos;
        if (entry == 0 && colon) {
            Err_Symmetry.set(" Wrong space-group symbol: " + Tessera::trim(adjusted));
            return;
        }
        if (!colon) {
            Interpret_HM_Symbol(out.system, out.centric, out.lattice, out.count, rot, tra, out.symbol,
                                entry ? Tessera::fixed(key, 20) : text20);
        } else {
            work = Tessera::fixed(GT::setting_row(entry).hall_symbol, 20);
            Interpret_Hall_Symbol(out.system, out.centric, out.lattice, out.count, hall_rot, hall_tra, out.symbol, out.centre,
                                  out.generators, work);
        }
        if (entry == 0) {
            Group.HM_Symbol = text20;
            Group.Generator_Count = 0;
        } else {
            fill_from_setting_entry(Group, entry);
        }
        if (!colon) {
            Group.Setting_Type = "IT (Generated from Hermann-Mauguin symbol)";
            if (entry) Group.Generator_Count = hm_generator_count(Group.Number);
        } else {
            Group.Setting_Type = "Generated from Hall symbol";
            Group.Generator_Count = std::max(out.generators, 0);
        }
    } else if (mode == "ITC") {
        std::string gen(109, ' ');
        GT::Reset_Symtab_Error();
        GT::Get_Generator_String(work, gen);
        if (GT::Err_Symtab.Err_Flag) {
            Err_Symmetry.set(" Problems in SpaceGroup: " + Tessera::trim(work) +
                             " => the HM symbol or the number is incorrect ");
            return;
        }
        const std::string list = Tessera::trim(gen);
        int n = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t semi = list.find(';', start);
            const std::string piece = Tessera::fixed(Tessera::adjustl(list.substr(start, semi - start)), 20);
            Xyz_to_Op(piece, 1, rot[std::size_t(n)], tra[std::size_t(n)]);
            ++n;
            if (Err_Symmetry.Err_Flag) return;
            if (semi == std::string::npos || n == Max_Work_Operators) break;
            start = semi + 1;
        }
        out.count = n;
        char letter = ' ';
        Group_Closure(out.system, out.centric, out.lattice, out.count, rot, tra, out.symbol, out.centre,
                      out.generators, letter);
        if (entry == 0) Group.HM_Symbol = text20;
        else fill_from_setting_entry(Group, entry);
        Group.Setting_Type = "Generated from explicit IT generators";
    } else if (mode == "HAL") {
        // A change-of-basis suffix may run past the 20 characters of a symbol: it is read whole.
        const bool suffix = entry == 0 && adjusted.size() > work.size() && adjusted.find('(') != std::string::npos;
        Interpret_Hall_Symbol(out.system, out.centric, out.lattice, out.count, hall_rot, hall_tra, out.symbol, out.centre,
                              out.generators, suffix ? TSML_Text_Tools::Upper_Case(adjusted) : work);
        if (Err_Symmetry.Err_Flag && unknown_on_failure) {
            Err_Symmetry.set(" Unknown space-group symbol: " + Tessera::trim(adjusted));
            return;
        }
        if (entry == 0) Group.Hall_Symbol = work.substr(0, 16);
        else fill_from_setting_entry(Group, entry);
        Group.Setting_Type = "Generated from Hall symbol";
    } else if (mode == "GEN") {
        const int n = generator_total(" Generators should be provided in GEN calling Set_SpaceGroup");
        if (n < 0) return;
        // Texts the caller read by Read_Plain_Generator are valid generators already.
        const bool checked = Read_Checked && int(Read_Texts.size()) == n;
        if (checked && n > 0) Reset_Symmetry_Error(); // as the last check leaves it
        for (int k = 0; k < n && !checked; ++k) {
            bool valid = false;
            Check_Generator((*Generator_Texts)[std::size_t(k)], valid);
            if (!valid) {
                if (!Err_Symmetry.Err_Flag) Err_Symmetry.set(" Wrong generator: " + Tessera::trim((*Generator_Texts)[std::size_t(k)]));
                return;
            }
        }
        if (!texts_to_ops(n)) return;
        out.count = n;
        char letter = ' ';
        Group_Closure(out.system, out.centric, out.lattice, out.count, rot, tra, out.symbol, out.centre,
                      out.generators, letter);
        Group.HM_Symbol = "unknown";
        Group.Setting_Type = "Non-Conventional (user-given operators)";
    } else if (mode == "FIX") {
        const int n = generator_total(" Generators should be provided if FIX option is Used");
        if (n < 0) return;
        if (!texts_to_ops(n)) return;
        const std::string_view given = Tessera::len_trim(Group_Text) > 0 ? Group_Text : std::string_view("Z");
        out.deciding = Lattice_Type_From_Ops(out.system, out.centric, out.lattice, n, rot, tra, out.symbol,
                                             out.centre, fix_letter, given);
        out.count = n;
        Group.HM_Symbol = "unknown";
        Group.Hall_Symbol = "unknown";
        Group.Laue_Class.clear();
        Group.Setting_Choice = "Fixed";
        Group.Setting_Type = "Non-Conventional (user-given operators)";
        Group.Generator_Count = std::max(n - 1, 0);
    } else {
        Err_Symmetry.set(" Problems in SpaceGroup");
        return;
    }

    // Fields from the builder.
    if (mode != "FIX" && out.system >= 1 && out.system <= 7)
        Group.Crystal_System = Crystal_System_Names[std::size_t(out.system - 1)];
    const auto& ws = Work_State;
    Group.Lattice_Letter = ws.Work_Lattice_Letter;
    Group.Lattice_Symbol = out.symbol;
    Group.Lattice_Count = std::clamp(ws.Work_Lattice_Count, 0, Max_Lattice_Points);
    Group.Centring_Vectors.assign(ws.Work_Centring_Vectors.begin(),
                                  ws.Work_Centring_Vectors.begin() + Group.Lattice_Count);
    if (out.lattice >= 1 && out.lattice <= 8) Group.Bravais_Text = Bravais_Texts[std::size_t(out.lattice - 1)];
    Group.Centric_Code = out.centric;
    if (out.centric >= 0 && out.centric <= 2) Group.Centre_Text = Centre_Texts[std::size_t(out.centric)];
    Group.Inversion_Centre = out.centre;
    Group.Reduced_Op_Count = out.count;
    if (mode == "HAL" || mode == "ITC" || mode == "GEN") Group.Generator_Count = std::max(out.generators, 0);

    if (Err_Symmetry.Err_Flag) return;
    const int N = std::clamp(Group.Reduced_Op_Count, 0, int(rot.size()));
    const int L = std::max(Group.Lattice_Count, 1);
    Group.Hexagonal = Has_Hexagonal_Columns(N, std::span<const Rot3>(rot).first(std::size_t(N)));
    Work_State.Work_Hexagonal = Group.Hexagonal;

    const bool fixed_list = mode == "FIX";
    if (fixed_list) Group.Multiplicity = N;
    else if (Group.Centric_Code == 0 || Group.Centric_Code == 2) Group.Multiplicity = N * L * 2;
    else if (Group.Centric_Code == 1) Group.Multiplicity = N * L;
    Group.Ops.assign(std::size_t(Group.Multiplicity), Sym_Oper_Type{});
    for (int k = 0; k < N && k < Group.Multiplicity; ++k) Group.Ops[std::size_t(k)] = {rot[std::size_t(k)], tra[std::size_t(k)]};
    if (!fixed_list && Group.Multiplicity > 0) {
        int M = N;
        if (Group.Centric_Code != 1) {
            const Vec3f& c = Group.Inversion_Centre;
            for (int k = 0; k < N; ++k) {
                const Sym_Oper_Type& op = Group.Ops[std::size_t(k)];
                Sym_Oper_Type& img = Group.Ops[std::size_t(N + k)];
                img.Rotation = Negated(op.Rotation);
                Vec3f t{};
                for (int i = 0; i < 3; ++i)
                    t[std::size_t(i)] = Group.Centric_Code == 0 ? 2.0f * c[std::size_t(i)] - op.Translation[std::size_t(i)]
                                                                : -op.Translation[std::size_t(i)];
                img.Translation = fold(t);
            }
            M = 2 * N;
        }
        int next = M;
        for (int j = 1; j < L; ++j) {
            const Vec3f& v = Group.Centring_Vectors[std::size_t(j)];
            for (int k = 0; k < M; ++k) {
                const Sym_Oper_Type& op = Group.Ops[std::size_t(k)];
                Sym_Oper_Type& cp = Group.Ops[std::size_t(next++)];
                cp.Rotation = op.Rotation;
                cp.Translation = fold({op.Translation[0] + v[0], op.Translation[1] + v[1], op.Translation[2] + v[2]});
            }
        }
    }
    // A Hall symbol spelled otherwise than the table's names the setting whose group it generates.
    if (mode == "HAL" && entry == 0 && Group.Multiplicity > 0) {
        Point_Group_From_Ops(Group, Group.Laue_Class, Group.Point_Group);
        entry = Tabulated_Setting(Group);
        if (entry) fill_from_setting_entry(Group, entry);
    }
    // A group that lacks a required operator is of no use to the caller: its texts and positions are
    // not written.
    if (Missing && !Holds_Operators(Group, Required, Missing)) return;
    if (entry == 0) {
        if (fixed_list) {
            // One operator per rotation, and one per +-pair when the list is centrosymmetric.
            std::vector<Sym_Oper_Type> reduced;
            for (const Sym_Oper_Type& op : Group.Ops) {
                bool seen = false;
                const Rot3 minus = Negated(op.Rotation);
                for (const Sym_Oper_Type& r : reduced)
                    if (r.Rotation == op.Rotation || (Group.Centric_Code != 1 && r.Rotation == minus)) {
                        seen = true;
                        break;
                    }
                if (!seen) reduced.push_back(op);
            }
            Point_Group_From_Ops(reduced, Group.Centric_Code, Group.Hexagonal, Group.Laue_Class, Group.Point_Group);
        } else {
            Point_Group_From_Ops(Group, Group.Laue_Class, Group.Point_Group);
        }
    }
    if (mode == "GEN") Hall_From_Generators(Group);
    // The texts and Wyckoff positions are written with the error state cleared; an error of the steps
    // before stays.
    const Tessera::Error_State kept = Err_Symmetry;
    // Generators the table names carry the Hall symbol of their row.
    if (mode == "GEN" && entry == 0 && !Group.Hall_Symbol.blank())
        entry = find_by_hall(TSML_Text_Tools::Upper_Case(Group.Hall_Symbol.view()));
    // A named group's texts and positions come from its row's table when its operators are the table's.
    const int row = Group.HM_Symbol.blank() ? 0 : wyckoff_row_of(Group, entry);
    const Completed_Row* own_row = row && !building_row_group ? &completed_row(row) : nullptr;
    const Completed_Row* completed = own_row && own_row->fits(Group) ? own_row : nullptr;
    std::vector<int> same_ops; // the row's index of each operator, when the row's texts are taken
    if (completed) texts = completed->texts;
    else if (own_row && own_row->usable) own_row->texts_of(Group.Ops, texts, same_ops);
    else write_op_texts(Group.Ops, texts);
    Group.Op_Texts = std::move(texts);
    if (Group.Centric_Code == 0) {
        const int k = fixed_list ? out.deciding : N + 1;
        if (k >= 1 && k <= Group.Multiplicity)
            Group.Centre_Text = Group.Centre_Text.trimmed() + "  Gen(-1):" + Group.Op_Texts[std::size_t(k - 1)].trimmed();
    }
    if (completed) Group.Wyckoff = Wyckoff_Block(completed->wyckoff);
    else if (row) Group.Wyckoff = pending_positions(Group, row, own_row && own_row->usable ? own_row : nullptr, std::move(same_ops));
    Err_Symmetry = kept;
    const std::string lower = TSML_Text_Tools::Lower_Case(Group.HM_Symbol.view().substr(1));
    Group.HM_Symbol = std::string(1, Group.HM_Symbol[0]) + lower;
}

} // namespace

void Set_SpaceGroup(std::string_view Group_Text, SpaceGroup_Type& Group,
                    std::optional<std::span<const std::string>> Generator_Texts, std::optional<int> Generator_Total,
                    std::optional<std::string_view> Mode, bool Force_Hall) {
    if (!Generator_Texts) {
        build_space_group(Group_Text, Group, std::nullopt, Generator_Total, Mode, Force_Hall, {}, nullptr);
        return;
    }
    const std::vector<std::string_view> views(Generator_Texts->begin(), Generator_Texts->end());
    build_space_group(Group_Text, Group, std::span<const std::string_view>(views), Generator_Total, Mode, Force_Hall,
                      {}, nullptr);
}

namespace {

// How a tabulated symbol is read: without a mode, by the table (HMS), or as a row's Hall symbol (HAL).
enum class Symbol_Form { plain = 0, hms = 1, hall = 2 };
constexpr std::size_t Symbol_Forms = 3;

// The settings row a symbol's build goes by, when the record it builds depends on that row alone (a
// tabulated symbol, read by the table or without a mode, or a row's Hall symbol as the table spells it,
// read as a Hall symbol); 0 otherwise, with the form it is read in.
int setting_of_symbol(std::string_view Group_Text, std::optional<std::string_view> Mode, Symbol_Form& form) {
    form = !Mode ? Symbol_Form::plain : *Mode == "HMS" ? Symbol_Form::hms : Symbol_Form::hall;
    if (Mode && *Mode != "HMS" && *Mode != "HAL") return 0;
    const std::string adjusted = Tessera::adjustl(Group_Text);
    const std::string work = TSML_Text_Tools::Upper_Case(Tessera::fixed(adjusted, 20));
    if (form == Symbol_Form::hall) {
        // Only the table's own spelling, whole: the build reads the text, which is then the row's.
        const int entry = find_by_hall(work);
        if (entry == 0 || TSML_Text_Tools::Upper_Case(Tessera::trim(adjusted)) !=
                              TSML_Text_Tools::Upper_Case(Tessera::trim(GT::setting_row(entry).hall_symbol)))
            return 0;
        return entry;
    }
    if (!Mode) {
        // A number (with its setting) is built from its row's Hall symbol, not from the row's key.
        if (number_entry(adjusted).number) return 0;
    }
    return find_hm_setting(work, adjusted);
}

// The record a settings row's symbol builds when it lacks a required operator (its operators, no texts
// nor positions) and the error state it leaves, built once per row from the row's own key, so that a
// build found lacking need not be made again. Unset when the row's key does not lead back to the row.
struct Lacking_Row {
    bool usable = false;
    SpaceGroup_Type group;
    Tessera::Error_State error;
    std::optional<std::vector<std::uint64_t>> keys; // the group's operator keys, sorted

    // Holds_Operators on the row's group, its keys looked up without building them again.
    bool holds(std::span<const Sym_Oper_Type> required, int& missing) const {
        if (!keys) return Holds_Operators(group, required, &missing);
        for (std::size_t i = 0; i < required.size(); ++i) {
            const std::optional<std::uint64_t> key = Operator_Key(required[i]);
            if (!key) return Holds_Operators(group, required, &missing);
            if (!std::binary_search(keys->begin(), keys->end(), *key)) {
                missing = int(i);
                return false;
            }
        }
        missing = -1;
        return true;
    }
};

// One Row per settings row and form, made by make(row, key, mode) from the row's own key (its H-M key,
// or its Hall symbol for the Hall form) when a build first asks for it, with the caller's error state
// kept. Each use (each Make) has its own rows.
template <class Row, class Make>
const Row& per_setting_row(int entry, Symbol_Form form, Make make) {
    static std::array<std::once_flag, Symbol_Forms * GT::Num_Settings> once;
    static std::array<std::unique_ptr<Row>, Symbol_Forms * GT::Num_Settings> rows;
    const std::size_t r = std::size_t(entry - 1) * Symbol_Forms + std::size_t(form);
    std::call_once(once[r], [&] {
        rows[r] = std::make_unique<Row>();
        const Tessera::Error_State kept = Err_Symmetry;
        const GT::Group_Setting_Record& setting = GT::setting_row(entry);
        const std::string key = Tessera::trim(form == Symbol_Form::hall ? setting.hall_symbol : setting.hm_symbol);
        const std::optional<std::string_view> mode = form == Symbol_Form::hms    ? std::optional<std::string_view>("HMS")
                                                     : form == Symbol_Form::hall ? std::optional<std::string_view>("HAL")
                                                                                 : std::nullopt;
        make(*rows[r], key, mode);
        Err_Symmetry = kept;
    });
    return *rows[r];
}

const Lacking_Row& lacking_row(int entry, Symbol_Form form) {
    return per_setting_row<Lacking_Row>(entry, form, [&](Lacking_Row& row, const std::string& key,
                                                         std::optional<std::string_view> mode) {
        Symbol_Form key_form = Symbol_Form::plain;
        if (setting_of_symbol(key, mode, key_form) != entry) return;
        // No operator has a null rotation: the build stops where a lacking one does.
        const Sym_Oper_Type none{};
        int missing = -1;
        build_space_group(key, row.group, std::nullopt, std::nullopt, mode, false, std::span<const Sym_Oper_Type>(&none, 1),
                          &missing);
        row.error = Err_Symmetry;
        row.usable = missing == 0;
        row.keys = Operator_Keys(row.group);
    });
}

// The record a settings row's symbol builds when it lacks none of the required operators, with the error
// state and working lattice it leaves, built from the row's own key: as with the lacking record, the
// record is the row's whatever the symbol's spelling. Asked only for a row whose lacking record is usable.
struct Holding_Row {
    SpaceGroup_Type group;
    Tessera::Error_State error;
    Symmetry_Work_State work;
};

const Holding_Row& holding_row(int entry, Symbol_Form form) {
    return per_setting_row<Holding_Row>(entry, form, [](Holding_Row& row, const std::string& key,
                                                       std::optional<std::string_view> mode) {
        build_space_group(key, row.group, std::nullopt, std::nullopt, mode, false, {}, nullptr);
        row.error = Err_Symmetry;
        row.work = Work_State;
    });
}

// A record's fields but the Wyckoff block, which a lacking build leaves as reset.
void copy_but_positions(const SpaceGroup_Type& from, SpaceGroup_Type& to) {
    to.Number = from.Number;
    to.HM_Symbol = from.HM_Symbol;
    to.Hall_Symbol = from.Hall_Symbol;
    to.Gen_Hall_Symbol = from.Gen_Hall_Symbol;
    to.Crystal_System = from.Crystal_System;
    to.Laue_Class = from.Laue_Class;
    to.Point_Group = from.Point_Group;
    to.Setting_Choice = from.Setting_Choice;
    to.Setting_Type = from.Setting_Type;
    to.Hexagonal = from.Hexagonal;
    to.Lattice_Letter = from.Lattice_Letter;
    to.Lattice_Symbol = from.Lattice_Symbol;
    to.Lattice_Count = from.Lattice_Count;
    to.Centring_Vectors = from.Centring_Vectors;
    to.Bravais_Text = from.Bravais_Text;
    to.Centre_Text = from.Centre_Text;
    to.Centric_Code = from.Centric_Code;
    to.Inversion_Centre = from.Inversion_Centre;
    to.Reduced_Op_Count = from.Reduced_Op_Count;
    to.Multiplicity = from.Multiplicity;
    to.Generator_Count = from.Generator_Count;
    to.Ops = from.Ops;
    to.Op_Texts = from.Op_Texts;
    to.Asym_Unit = from.Asym_Unit;
}

} // namespace

void Set_SpaceGroup_Holding(std::string_view Group_Text, SpaceGroup_Type& Group, std::optional<std::string_view> Mode,
                            std::span<const Sym_Oper_Type> Required, int& Missing) {
    Missing = -1;
    // A tabulated symbol builds its row's group whatever its spelling: a group that lacks a required
    // operator is found so on the row's record, and given as that build would leave it.
    if (!GT::Settings_Table_Present()) GT::Init_Settings_Table();
    if (!GT::Wyckoff_Table_Present()) GT::Init_Wyckoff_Table();
    // With none required the row's whole record is the build's (a named group read again and again).
    Symbol_Form form = Symbol_Form::plain;
    if (const int entry = setting_of_symbol(Group_Text, Mode, form); entry > 0 && entry <= GT::Num_Settings) {
        const Lacking_Row& row = lacking_row(entry, form);
        if (row.usable) {
            if (!Required.empty() && !row.holds(Required, Missing)) {
                Reset_SpaceGroup(Group);
                copy_but_positions(row.group, Group);
                Err_Symmetry = row.error;
                return;
            }
            // The row's group holds them all: so does this build's, which is the row's record.
            Missing = -1;
            const Holding_Row& held = holding_row(entry, form);
            Group = held.group;
            Err_Symmetry = held.error;
            Work_State = held.work;
            return;
        }
        Missing = -1;
    }
    build_space_group(Group_Text, Group, std::nullopt, std::nullopt, Mode, false, Required, &Missing);
}

void Set_SpaceGroup_From_Read_Generators(SpaceGroup_Type& Group, std::span<const std::string> Texts,
                                         std::span<const Sym_Oper_Type> Read, bool Checked) {
    const std::vector<std::string_view> views(Texts.begin(), Texts.end());
    Set_SpaceGroup_From_Read_Generators(Group, std::span<const std::string_view>(views), Read, Checked);
}

void Set_SpaceGroup_From_Read_Generators(SpaceGroup_Type& Group, std::span<const std::string_view> Texts,
                                         std::span<const Sym_Oper_Type> Read, bool Checked) {
    build_space_group("", Group, Texts, int(Texts.size()), std::string_view("GEN"), false, {}, nullptr, Read,
                      Checked);
}

} // namespace TSML_Symmetry
