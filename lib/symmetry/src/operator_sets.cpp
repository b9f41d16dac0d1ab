// Operator sets by key: sorted keys for set comparison and membership, and an incremental closure for
// the generators of a list.
#include "symmetry/operator_sets.hpp"

#include <algorithm>
#include <unordered_set>

#include "symmetry/seitz12.hpp"
#include "symmetry/work_lattice.hpp"

namespace TSML_Symmetry {

namespace {

// Packs nine rotation entries as 4-bit digits offset by 8 (-1, 0, 1 become 7, 8, 9), then 12 bits
// of translation, so a key uses the low 48 bits. Keys are unique as long as every t component is
// in 0..11.
std::optional<std::uint64_t> key_of(const Rot3& r, const Vec3i& t) {
    std::uint64_t k = 0;
    unsigned out = 0;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) {
            const int e = r[i][j];
            out |= unsigned(e + 8) & ~15u; // nonzero for e outside -8..7
            k = k << 4 | std::uint64_t(unsigned(e + 8) & 15u);
        }
    // Tested once after the loop; an entry such as 9 would otherwise wrap to digit 1 and share the
    // key of -7.
    if (out) return std::nullopt;
    // Base 12 digits: (6, 0, 6) gives 870, and the largest value, 1727, fits in 12 bits.
    return k << 12 | std::uint64_t(t[0] * 144 + t[1] * 12 + t[2]);
}

std::optional<Seitz12> seitz_of(const Sym_Oper_Type& op) {
    Seitz12 s{op.Rotation, {}};
    if (!Grid_Twelfths(op.Translation, s.t)) return std::nullopt;
    return s;
}

// A negative Multiplicity counts as 0, and one above the size of Ops stops at the entries that
// exist.
int op_count(const SpaceGroup_Type& g) { return std::max(0, std::min<int>(g.Multiplicity, int(g.Ops.size()))); }

} // namespace

std::optional<std::uint64_t> Operator_Key(const Sym_Oper_Type& op) {
    Vec3i t;
    if (!Grid_Twelfths(op.Translation, t)) return std::nullopt;
    return key_of(op.Rotation, t);
}

std::optional<std::vector<std::uint64_t>> Operator_Keys(const SpaceGroup_Type& group) {
    std::vector<std::uint64_t> keys;
    const int n = op_count(group);
    keys.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const std::optional<std::uint64_t> key = Operator_Key(group.Ops[std::size_t(k)]);
        // One operator without a key voids the whole list, since a partial list would compare as a
        // smaller set.
        if (!key) return std::nullopt;
        keys.push_back(*key);
    }
    // Sorting and dropping repeats makes the result independent of listing order, so equal sets
    // give equal vectors.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

namespace {

// The group's keys in an open-addressed table (no sort: each listed operator is one probe or two).
// Empty when an operator of the group has no key.
struct Key_Table {
    static constexpr std::uint64_t Empty = ~std::uint64_t(0); // no key has every bit set
    std::vector<std::uint64_t> slots;
    std::uint64_t mask = 0;

    // The low bits of a product depend only on the low bits of k, which hold the translation. The
    // shift brings down bits that the rotation also influences, so operators with equal
    // translations spread out.
    static std::size_t spread(std::uint64_t k) { return std::size_t((k * 0x9E3779B97F4A7C15ULL) >> 20); }
    bool build(const SpaceGroup_Type& g) {
        const int n = op_count(g);
        // The size stays a power of two for the mask and at least twice n, so free slots remain to
        // end a probe: 192 operators give 512 slots.
        std::size_t size = 16;
        while (size < 2 * std::size_t(n)) size *= 2;
        slots.assign(size, Empty);
        mask = size - 1;
        for (int k = 0; k < n; ++k) {
            const std::optional<std::uint64_t> key = Operator_Key(g.Ops[std::size_t(k)]);
            // The table is left partly filled here, so callers check the result before trusting a
            // failed look-up.
            if (!key) return false;
            std::size_t at = spread(*key) & mask;
            while (slots[at] != Empty && slots[at] != *key) at = (at + 1) & mask;
            slots[at] = *key;
        }
        return true;
    }
    // Needs an earlier build: the loop has no bound of its own and ends at the key or at an empty
    // slot.
    bool holds(std::uint64_t key) const {
        for (std::size_t at = spread(key) & mask;; at = (at + 1) & mask) {
            if (slots[at] == key) return true;
            if (slots[at] == Empty) return false;
        }
    }
};

} // namespace

bool Same_Operator_Set(const SpaceGroup_Type& a, const SpaceGroup_Type& b) {
    // Each set looked up in the other's table, the first operator one lacks ending it (two settings of a
    // group differ early); operators without a key are compared one by one.
    Key_Table tb;
    if (tb.build(b)) {
        bool keyed = true;
        for (int i = 0; i < op_count(a) && keyed; ++i) {
            const std::optional<std::uint64_t> key = Operator_Key(a.Ops[std::size_t(i)]);
            keyed = key.has_value();
            if (key && !tb.holds(*key)) return false;
        }
        Key_Table ta;
        if (keyed && ta.build(a)) {
            // Dereferencing is valid because tb.build(b) has already found a key for each of these
            // operators.
            for (int i = 0; i < op_count(b); ++i)
                if (!ta.holds(*Operator_Key(b.Ops[std::size_t(i)]))) return false;
            return true;
        }
    }
    auto covered = [](const SpaceGroup_Type& x, const SpaceGroup_Type& y) {
        for (int i = 0; i < op_count(x); ++i) {
            bool found = false;
            for (int j = 0; j < op_count(y) && !found; ++j)
                found = Equal_Operator_Lattice(x.Ops[std::size_t(i)], y.Ops[std::size_t(j)], std::span<const Vec3f>{});
            if (!found) return false;
        }
        return true;
    };
    // Both directions are needed: a list of 2 operators inside one of 4 passes the first test and
    // fails the second. Sizes are not compared, as lists may repeat operators.
    return covered(a, b) && covered(b, a);
}


// Missing may be null; otherwise it receives the 0-based index of the first operator not found, or
// -1.
bool Holds_Operators(const SpaceGroup_Type& group, std::span<const Sym_Oper_Type> ops, int* Missing) {
    if (Missing) *Missing = -1;
    Key_Table table;
    const bool keyed = table.build(group);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        bool found = false;
        const std::optional<std::uint64_t> key = Operator_Key(ops[i]);
        if (keyed && key) {
            found = table.holds(*key);
        } else {
            for (int j = 0; j < op_count(group) && !found; ++j)
                found = Equal_Operator_Lattice(ops[i], group.Ops[std::size_t(j)], std::span<const Vec3f>{});
        }
        if (!found) {
            if (Missing) *Missing = int(i);
            return false;
        }
    }
    return true;
}

// Greedy: an operator is chosen only when those chosen before it do not already generate it. An
// empty result means either failure or nothing beyond the identity.
std::vector<int> Generating_Subset(std::span<const Sym_Oper_Type> ops) {
    std::vector<int> chosen;
    std::vector<Seitz12> elements{Seitz12{Identity_Rotation, {0, 0, 0}}};
    std::unordered_set<std::uint64_t> seen{*key_of(Identity_Rotation, {0, 0, 0})};
    std::vector<Seitz12> generators;
    // Adds an element when new; false when the group grows past what a record holds.
    auto add = [&](const Seitz12& e) {
        const std::optional<std::uint64_t> key = key_of(e.R, e.t);
        if (!key) return false;
        if (seen.insert(*key).second) elements.push_back(e);
        return int(elements.size()) <= Max_Lattice_Points;
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const std::optional<Seitz12> g = seitz_of(ops[i]);
        if (!g) return {};
        const std::optional<std::uint64_t> key = key_of(g->R, g->t);
        if (!key) return {};
        if (seen.count(*key)) continue;
        chosen.push_back(int(i));
        generators.push_back(*g);
        const std::size_t old = elements.size();
        for (std::size_t h = 0; h < old; ++h)
            if (!add(Seitz_Product(*g, elements[h]))) return {};
        // The bound is read again each pass, so elements appended here are multiplied too. Older
        // elements needed only the new generator, being closed under the earlier ones. With
        // -x,-y,z first, the loop above adds it, and its square here is the identity, already
        // seen.
        for (std::size_t h = old; h < elements.size(); ++h)
            for (const Seitz12& s : generators)
                if (!add(Seitz_Product(s, elements[h]))) return {};
    }
    return chosen;
}

} // namespace TSML_Symmetry
