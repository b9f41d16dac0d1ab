// Test-side group arithmetic, independent of the library: a small Hall-symbol interpreter, an operator-text
// reader for the tables' triplets, closure of generators into a group modulo lattice translations, and the
// same FNV-1a fingerprint of the sorted operations as the committed cctbx reference values.
#pragma once

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace symtab_test {

// Rotation entries row by row; translation in units of 1/24, reduced into [0,24).
struct Op {
    std::array<int, 9> r{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<int, 3> t{0, 0, 0};
    // Orders by rotation first and translation second, entry by entry. close_group returns its
    // operations in this order, and both the fingerprint and the direct comparison of two groups
    // depend on it.
    auto operator<=>(const Op&) const = default;
};

// The remainder of a negative int is negative in C++, hence the second step: -6 gives -6, then 18,
// while 30 gives 6, then 30, then 6.
inline int mod24(int v) { return ((v % 24) + 24) % 24; }

// The product applies b first and then a: x goes to Ra(Rb x + tb) + ta. Only the translation is
// reduced; rotation entries stay plain integers.
inline Op multiply(const Op& a, const Op& b) {
    Op c;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            int s = 0;
            for (int k = 0; k < 3; ++k) s += a.r[3 * i + k] * b.r[3 * k + j];
            c.r[3 * i + j] = s;
        }
        int s = a.t[i];
        for (int k = 0; k < 3; ++k) s += a.r[3 * i + k] * b.t[k];
        c.t[i] = mod24(s);
    }
    return c;
}

// Closure of the generators (identity added); empty when it exceeds 192 operations.
inline std::vector<Op> close_group(const std::vector<Op>& generators) {
    // Seeding with the identity makes an empty generator list give a group of one, so an empty
    // result can only mean that the size limit was passed.
    std::set<Op> group{Op{}};
    for (Op g : generators) {
        // Generators may arrive with negative or large translations; unreduced, one operation
        // could enter the set as two different members. `g` is a copy, so the caller's list is
        // unchanged.
        for (int& v : g.t) v = mod24(v);
        group.insert(g);
    }
    bool grown = true;
    while (grown) {
        grown = false;
        // Each pass multiplies all pairs of a snapshot, because the set grows meanwhile. A pass
        // that adds nothing proves closure, and a finite closed set of invertible operations also
        // holds its inverses.
        std::vector<Op> now(group.begin(), group.end());
        for (const Op& a : now)
            for (const Op& b : now)
                if (group.insert(multiply(a, b)).second) grown = true;
        // 192 is 48 point operations times 4 face-centring translations, the most a space group
        // has in its conventional cell. The check also ends the loop for generators whose products
        // would never close.
        if (group.size() > 192) return {};
    }
    return {group.begin(), group.end()};
}

inline std::uint64_t fingerprint(const std::vector<Op>& sorted_ops) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto mix = [&h](int v) {
        // Goes through one byte so that -1 enters as 255 and is not sign-extended over all 64
        // bits. Entries must therefore fit in a signed char, which -1..1 and 0..23 do.
        h ^= static_cast<std::uint64_t>(static_cast<unsigned char>(static_cast<signed char>(v)));
        h *= 0x100000001b3ULL;
    };
    for (const Op& o : sorted_ops) {
        for (int v : o.r) mix(v);
        for (int v : o.t) mix(v);
    }
    return h;
}

namespace detail {
inline Op rot(std::array<int, 9> r) { Op o; o.r = r; return o; }

// Proper rotation of order n about the principal axis ('x', 'y', 'z'), a face diagonal relative to the
// preceding axis (''' or '"') or the body diagonal ('*').
inline std::optional<std::array<int, 9>> rotation(int n, char axis, char preceding) {
    using M = std::array<int, 9>;
    if (n == 1) return M{1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (axis == 'z') {
        switch (n) {
        case 2: return M{-1, 0, 0, 0, -1, 0, 0, 0, 1};
        // Orders 3 and 6 use hexagonal axes: 3 maps x,y,z to -y,x-y,z and 6 maps it to x-y,x,z,
        // whose square is that same 3. The x and y tables below are these blocks moved cyclically.
        case 3: return M{0, -1, 0, 1, -1, 0, 0, 0, 1};
        case 4: return M{0, -1, 0, 1, 0, 0, 0, 0, 1};
        case 6: return M{1, -1, 0, 1, 0, 0, 0, 0, 1};
        }
    } else if (axis == 'x') {
        switch (n) {
        case 2: return M{1, 0, 0, 0, -1, 0, 0, 0, -1};
        case 3: return M{1, 0, 0, 0, 0, -1, 0, 1, -1};
        case 4: return M{1, 0, 0, 0, 0, -1, 0, 1, 0};
        case 6: return M{1, 0, 0, 0, 1, -1, 0, 1, 0};
        }
    } else if (axis == 'y') {
        switch (n) {
        case 2: return M{-1, 0, 0, 0, 1, 0, 0, 0, -1};
        case 3: return M{-1, 0, 1, 0, 1, 0, -1, 0, 0};
        case 4: return M{0, 0, 1, 0, 1, 0, -1, 0, 0};
        case 6: return M{0, 0, 1, 0, 1, 0, -1, 0, 1};
        }
    } else if (axis == '*' && n == 3) {
        return M{0, 0, 1, 1, 0, 0, 0, 1, 0};
    } else if ((axis == '\'' || axis == '"') && n == 2) {
        // After z, the single quote is the twofold axis along a-b (-y,-x,-z) and the double quote
        // the one along a+b (y,x,-z); the other two cases permute this cyclically.
        bool single = axis == '\'';
        switch (preceding) {
        case 'z': return single ? M{0, -1, 0, -1, 0, 0, 0, 0, -1} : M{0, 1, 0, 1, 0, 0, 0, 0, -1};
        case 'x': return single ? M{-1, 0, 0, 0, 0, -1, 0, -1, 0} : M{-1, 0, 0, 0, 0, 1, 0, 1, 0};
        case 'y': return single ? M{0, 0, -1, 0, -1, 0, -1, 0, 0} : M{0, 0, 1, 0, -1, 0, 1, 0, 0};
        }
    }
    return std::nullopt;
}
} // namespace detail

// Group of a Hall symbol (all operations, centring included); empty for a symbol it cannot read.
inline std::vector<Op> hall_group(std::string_view hall) {
    std::vector<std::string> tokens;
    std::string shift_text;
    {
        std::string_view s = hall;
        // The origin shift contains blanks itself, so it is cut off before the split into tokens.
        // An opening bracket without its partner makes the whole symbol unreadable.
        auto open = s.find('(');
        if (open != std::string_view::npos) {
            auto close = s.find(')', open);
            if (close == std::string_view::npos) return {};
            shift_text = std::string(s.substr(open + 1, close - open - 1));
            s = s.substr(0, open);
        }
        std::string cur;
        for (char c : s) {
            if (c == ' ') { if (!cur.empty()) tokens.push_back(cur); cur.clear(); }
            else cur += c;
        }
        if (!cur.empty()) tokens.push_back(cur);
    }
    if (tokens.empty()) return {};
    std::vector<Op> gens;
    std::string lat = tokens[0];
    bool centric = false;
    if (!lat.empty() && lat[0] == '-') { centric = true; lat.erase(0, 1); }
    if (lat.size() != 1) return {};
    auto translation = [](std::array<int, 3> t) { Op o; o.t = t; return o; };
    switch (lat[0]) {
    case 'P': break;
    case 'A': gens.push_back(translation({0, 12, 12})); break;
    case 'B': gens.push_back(translation({12, 0, 12})); break;
    case 'C': gens.push_back(translation({12, 12, 0})); break;
    case 'I': gens.push_back(translation({12, 12, 12})); break;
    // One vector is enough for R: twice (16,8,8) is (32,16,16), reduced to (8,16,16), and the
    // closure finds it. For F the two vectors given add up to the third, (12,12,0).
    case 'R': gens.push_back(translation({16, 8, 8})); break;
    case 'F': gens.push_back(translation({0, 12, 12})); gens.push_back(translation({12, 0, 12})); break;
    default: return {};
    }
    if (centric) gens.push_back(detail::rot({-1, 0, 0, 0, -1, 0, 0, 0, -1}));
    int prev_n = 0;
    char prev_axis = 'z';
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        std::string_view tk = tokens[i];
        bool improper = false;
        if (!tk.empty() && tk[0] == '-') { improper = true; tk.remove_prefix(1); }
        if (tk.empty() || tk[0] < '1' || tk[0] > '6') return {};
        int n = tk[0] - '0';
        tk.remove_prefix(1);
        int screw = 0;
        if (!tk.empty() && tk[0] >= '1' && tk[0] <= '5') { screw = tk[0] - '0'; tk.remove_prefix(1); }
        char axis = 0;
        if (!tk.empty() && (tk[0] == 'x' || tk[0] == 'y' || tk[0] == 'z' || tk[0] == '\'' || tk[0] == '"' || tk[0] == '*')) {
            axis = tk[0];
            tk.remove_prefix(1);
        }
        std::size_t pos = i - 1;
        // An omitted axis follows from the position: z for the first rotation, for a twofold in
        // second place x after 2 or 4 and otherwise the single-quote diagonal, and the body
        // diagonal for a 3 in third place. An order 1 gets z only as a placeholder.
        if (axis == 0) {
            if (pos == 0) axis = 'z';
            else if (pos == 1 && n == 2) axis = (prev_n == 2 || prev_n == 4) ? 'x' : '\'';
            else if (pos == 2 && n == 3) axis = '*';
            else if (n == 1) axis = 'z';
            else return {};
        }
        auto r = detail::rotation(n, axis, prev_axis);
        if (!r) return {};
        Op o = detail::rot(*r);
        if (improper) for (int& v : o.r) v = -v;
        if (screw) {
            // Order 3 with screw 2 gives 24 * 2 / 3 = 16, that is 2/3 of the axis. A screw is
            // accepted only along x, y or z.
            int k = 24 * screw / n;
            if (axis == 'x') o.t[0] += k; else if (axis == 'y') o.t[1] += k; else if (axis == 'z') o.t[2] += k;
            else return {};
        }
        // Letters add up: "4bd" gives (6,18,6), or 1/4,3/4,1/4. Sums of 24 and more are left for
        // close_group to reduce.
        for (char c : tk) {
            switch (c) {
            case 'a': o.t[0] += 12; break;
            case 'b': o.t[1] += 12; break;
            case 'c': o.t[2] += 12; break;
            case 'n': o.t[0] += 12; o.t[1] += 12; o.t[2] += 12; break;
            case 'u': o.t[0] += 6; break;
            case 'v': o.t[1] += 6; break;
            case 'w': o.t[2] += 6; break;
            case 'd': o.t[0] += 6; o.t[1] += 6; o.t[2] += 6; break;
            default: return {};
            }
        }
        gens.push_back(o);
        // Diagonal and body-diagonal axes leave prev_axis alone, since a later quote refers to the
        // last principal axis.
        if (axis == 'x' || axis == 'y' || axis == 'z') prev_axis = axis;
        prev_n = n;
    }
    if (!shift_text.empty()) {
        std::array<int, 3> v{};
        int k = 0;
        std::string cur;
        auto flush = [&]() -> bool {
            if (cur.empty()) return true;
            if (k > 2) return false;
            v[static_cast<std::size_t>(k++)] = 2 * std::stoi(cur); // twelfths to 1/24
            cur.clear();
            return true;
        };
        for (char c : shift_text) {
            if (c == ' ') { if (!flush()) return {}; }
            else cur += c;
        }
        if (!flush() || k != 3) return {};
        // Moves the origin by v: t becomes t + v - R v. For "P 32 2c (0 0 -1)" v is (0,0,-2); the
        // twofold reverses z, so its 12 becomes 12 - 2 - 2 = 8, while the threefold screw keeps
        // its 16. Pure centring vectors do not change.
        for (Op& o : gens)
            for (int i = 0; i < 3; ++i) {
                int rv = 0;
                for (int j = 0; j < 3; ++j) rv += o.r[3 * i + j] * v[j];
                o.t[i] += v[i] - rv;
            }
    }
    return close_group(gens);
}

// Affine form of a triplet: rows of coefficients of x, y, z and constants in 1/24. Accepts the tables'
// notations: terms "x", "-2y", "3z", constants "p/q" with q dividing 24, "+" and "-" signs, no blanks.
struct Affine {
    std::array<int, 9> m{};
    // Unlike the translation of an Op this is not reduced: "-15/8" is kept as -45, so a shift
    // keeps its sign and its whole cells.
    std::array<int, 3> c{};
};

inline std::optional<Affine> read_triplet(std::string_view text) {
    Affine a;
    int comp = 0;
    std::size_t i = 0;
    auto trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    text = trimmed;
    bool any = false;
    // Runs one step past the last character so that the end of the text closes the third component
    // in the same branch as a comma.
    while (i <= text.size()) {
        if (i == text.size() || text[i] == ',') {
            if (!any) return std::nullopt;
            ++comp;
            any = false;
            if (i == text.size()) break;
            if (comp > 2) return std::nullopt;
            ++i;
            continue;
        }
        int sign = 1;
        if (text[i] == '+' || text[i] == '-') { sign = text[i] == '-' ? -1 : 1; ++i; }
        int num = 0, digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') { num = num * 10 + (text[i] - '0'); ++i; ++digits; }
        if (i < text.size() && (text[i] == 'x' || text[i] == 'y' || text[i] == 'z')) {
            int col = text[i] - 'x';
            // Terms in the same variable add up. The digit count tells a bare "x", coefficient 1,
            // from a written "0x", coefficient 0.
            a.m[static_cast<std::size_t>(3 * comp + col)] += sign * (digits ? num : 1);
            ++i;
        } else if (i < text.size() && text[i] == '/' && digits) {
            ++i;
            int den = 0, dd = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') { den = den * 10 + (text[i] - '0'); ++i; ++dd; }
            // A denominator has to divide 24 for the constant to be exact: 5/8 becomes 5 * 3 = 15,
            // while 1/5 is refused.
            if (!dd || den == 0 || 24 % den != 0) return std::nullopt;
            a.c[static_cast<std::size_t>(comp)] += sign * num * (24 / den);
        } else if (digits) {
            a.c[static_cast<std::size_t>(comp)] += sign * num * 24;
        } else {
            return std::nullopt;
        }
        any = true;
    }
    if (comp != 3) return std::nullopt;
    return a;
}

// A triplet as an operation (constants reduced modulo 1).
inline std::optional<Op> triplet_op(std::string_view text) {
    auto a = read_triplet(text);
    if (!a) return std::nullopt;
    Op o;
    o.r = a->m;
    for (int i = 0; i < 3; ++i) o.t[static_cast<std::size_t>(i)] = mod24(a->c[static_cast<std::size_t>(i)]);
    return o;
}

// Number of distinct images, modulo lattice translations, of a generic point of the triplet's set.
inline int orbit_size(const Affine& a, const std::vector<Op>& group) {
    // Coordinates without a simple relation between them, so that images coincide because of the
    // triplet's own symmetry and not because of the chosen point.
    const double g[3] = {0.123311, 0.313477, 0.571113};
    double p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = a.c[static_cast<std::size_t>(i)] / 24.0;
        for (int j = 0; j < 3; ++j) p[i] += a.m[static_cast<std::size_t>(3 * i + j)] * g[j];
    }
    std::vector<std::array<double, 3>> seen;
    for (const Op& o : group) {
        std::array<double, 3> q;
        for (int i = 0; i < 3; ++i) {
            double s = o.t[static_cast<std::size_t>(i)] / 24.0;
            for (int j = 0; j < 3; ++j) s += o.r[static_cast<std::size_t>(3 * i + j)] * p[j];
            q[static_cast<std::size_t>(i)] = s - std::floor(s);
        }
        bool dup = false;
        for (const auto& s : seen) {
            bool same = true;
            for (int i = 0; i < 3 && same; ++i) {
                double d = std::fabs(s[static_cast<std::size_t>(i)] - q[static_cast<std::size_t>(i)]);
                // After wrapping, 0.0000001 and 0.9999999 are the same point, hence a difference
                // near 1 counts as equal too.
                same = d < 1e-6 || d > 1 - 1e-6;
            }
            if (same) { dup = true; break; }
        }
        if (!dup) seen.push_back(q);
    }
    return static_cast<int>(seen.size());
}

} // namespace symtab_test
