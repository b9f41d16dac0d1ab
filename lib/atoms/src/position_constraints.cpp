// Site-symmetry constraints on the coordinates: the fixed subspace of the stabiliser's rotations,
// solved in rational-safe floating point (the matrices are small integers), with x, y, z preferred as
// free coordinates in that order.
#include "atoms/position_constraints.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Atoms {

namespace {

// One coordinate's relation: free, fixed at its value, or factor times a free coordinate.
struct Relation {
    // Free is the default, so resetting the array with {} makes all three coordinates independent.
    enum Kind { Free, Fixed, Tied } kind = Free;
    int on = -1;        // the free coordinate (0, 1, 2) of a tied one
    double factor = 0.0; // coordinate = factor * that one (plus a constant)
};

// A list supplied by the caller is used as it stands, without a check against the position.
// Operator numbers are one-based in both cases.
std::vector<int> stabiliser_ops(const Vec3& position, const TSML_Symmetry::SpaceGroup_Type& group,
                                std::optional<std::span<const int>> stabiliser) {
    if (stabiliser) return std::vector<int>(stabiliser->begin(), stabiliser->end());
    return Folded_Site_Stabiliser(position, group);
}

// Relations of x, y, z; false when one coordinate depends on two free ones or by another factor.
bool relations(const TSML_Symmetry::SpaceGroup_Type& group, const std::vector<int>& ops,
               std::array<Relation, 3>& rel) {
    // Rows of R - I, columns in the order z, y, x so that the elimination binds z first and leaves x free.
    std::vector<std::array<double, 3>> m;
    for (std::size_t s = 1; s < ops.size(); ++s) {
        const int op = ops[s];
        if (op < 1 || op > static_cast<int>(group.Ops.size())) continue;
        const auto& r = group.Ops[std::size_t(op - 1)].Rotation;
        for (int i = 0; i < 3; ++i) {
            std::array<double, 3> row{};
            for (int c = 0; c < 3; ++c) row[std::size_t(c)] = double(r[std::size_t(i)][std::size_t(2 - c)]) - (i == 2 - c ? 1.0 : 0.0);
            m.push_back(row);
        }
    }
    constexpr double eps = 1.0e-6;
    std::array<int, 3> pivot_row{-1, -1, -1}; // by column
    std::size_t r = 0;
    // Full elimination: each pivot column is cleared above and below its row, so a finished row
    // holds its own coordinate and free ones only. Taking the largest entry as pivot avoids
    // dividing by rounding residue.
    for (int c = 0; c < 3 && r < m.size(); ++c) {
        std::size_t best = r;
        for (std::size_t k = r + 1; k < m.size(); ++k)
            if (std::abs(m[k][std::size_t(c)]) > std::abs(m[best][std::size_t(c)])) best = k;
        // A column without a pivot leaves its coordinate free, and r stays put so that the next
        // column can use the same row.
        if (std::abs(m[best][std::size_t(c)]) < eps) continue;
        std::swap(m[r], m[best]);
        const double p = m[r][std::size_t(c)];
        for (double& v : m[r]) v /= p;
        for (std::size_t k = 0; k < m.size(); ++k) {
            if (k == r) continue;
            const double f = m[k][std::size_t(c)];
            if (std::abs(f) < eps) continue;
            for (int j = 0; j < 3; ++j) m[k][std::size_t(j)] -= f * m[r][std::size_t(j)];
        }
        pivot_row[std::size_t(c)] = int(r);
        ++r;
    }
    rel = {};
    for (int c = 0; c < 3; ++c) {
        const int coord = 2 - c;
        if (pivot_row[std::size_t(c)] < 0) continue; // free
        const auto& row = m[std::size_t(pivot_row[std::size_t(c)])];
        int terms = 0;
        Relation& x = rel[std::size_t(coord)];
        // Fixed until a free column with a non-zero entry turns up. Only the linear part is
        // solved, so a coordinate held at 1/4 is as fixed as one held at 0.
        x.kind = Relation::Fixed;
        for (int f = 0; f < 3; ++f) {
            if (pivot_row[std::size_t(f)] >= 0 || std::abs(row[std::size_t(f)]) < eps) continue;
            ++terms;
            x.kind = Relation::Tied;
            x.on = 2 - f;
            // The row reads coordinate + entry * free = constant, hence the minus sign. The row
            // (0, 1, -2) gives y = 2x, so y is tied to coordinate 0 with factor 2.
            x.factor = -row[std::size_t(f)];
        }
        if (terms > 1) return false;
        if (x.kind == Relation::Tied) {
            const double a = std::abs(x.factor);
            // Only the factors 1, 2 and 1/2 of either sign can be written by texts_of. On a false
            // return rel may be partly filled, and callers must not use it as it is.
            if (std::abs(a - 1.0) > eps && std::abs(a - 2.0) > eps && std::abs(a - 0.5) > eps) return false;
        }
    }
    return true;
}

std::array<std::string, 3> texts_of(const std::array<Relation, 3>& rel) {
    static constexpr char letter[3] = {'a', 'b', 'c'};
    std::array<std::string, 3> t;
    for (int i = 0; i < 3; ++i) {
        const Relation& x = rel[std::size_t(i)];
        if (x.kind == Relation::Free) t[std::size_t(i)] = std::string("  ") + letter[i];
        else if (x.kind == Relation::Fixed) t[std::size_t(i)] = "  0";
    }
    // Tied coordinates need a second pass, since a factor of 1/2 rewrites the text of the free
    // coordinate and the first pass would overwrite that.
    for (int i = 0; i < 3; ++i) {
        const Relation& x = rel[std::size_t(i)];
        if (x.kind != Relation::Tied) continue;
        const char l = letter[x.on];
        const double a = std::abs(x.factor);
        const bool minus = x.factor < 0.0;
        if (std::abs(a - 0.5) < 1.0e-6) {
            // Halves are avoided by doubling the free letter: y = x/2 is shown as " 2a" for x and
            // "  a" for y.
            t[std::size_t(x.on)] = std::string(" 2") + l;
            t[std::size_t(i)] = std::string(minus ? " -" : "  ") + l;
        } else if (std::abs(a - 2.0) < 1.0e-6) {
            t[std::size_t(i)] = std::string(minus ? "-2" : " 2") + l;
        } else {
            t[std::size_t(i)] = std::string(minus ? " -" : "  ") + l;
        }
    }
    return t;
}

} // namespace

// The position is brought into [0, 1) before the operators are tested, so the same site given in
// another cell is handled from equivalent coordinates. The returned list is cut to the number of
// operators found.
std::vector<int> Folded_Site_Stabiliser(const Vec3& position, const TSML_Symmetry::SpaceGroup_Type& group) {
    Vec3 in_cell{};
    for (int i = 0; i < 3; ++i) {
        in_cell[i] = position[i] - std::floor(position[i]);
        // For a tiny negative coordinate, subtracting floor gives 1 minus almost nothing, which
        // rounds to 1.0f and would leave the half-open range.
        if (in_cell[i] >= 1.0f) in_cell[i] = 0.0f;
    }
    int n = 0;
    std::vector<int> ops;
    std::vector<Vec3> trans;
    TSML_Symmetry::Site_Stabilizer(in_cell, group, n, ops, trans);
    ops.resize(static_cast<std::size_t>(std::max(n, 0)));
    return ops;
}

// Codes and multipliers are both input and output: existing codes are kept where the symmetry
// allows, and tied or fixed coordinates are overwritten. If the relations cannot be expressed,
// Err_Atoms is set and the call returns without applying them, but codes assigned by the first
// loop and the advanced counter remain.
void Get_Position_Constraints(const Vec3& position, const TSML_Symmetry::SpaceGroup_Type& group, int& counter,
                              std::array<int, 3>& codes, Vec3& multipliers,
                              std::optional<std::span<const int>> stabiliser, std::ostream* out) {
    // Numbers are handed out before the constraints apply. With counter 10 and three uncoded
    // coordinates they are 11, 12 and 13; if y is tied to x, both end with 11 and 12 goes unused,
    // while counter stays at 13.
    for (int i = 0; i < 3; ++i)
        if (codes[std::size_t(i)] < 1 && std::abs(multipliers[std::size_t(i)]) > 0.001f) codes[std::size_t(i)] = ++counter;

    const std::vector<int> ops = stabiliser_ops(position, group, stabiliser);
    std::array<Relation, 3> rel{};
    if (!relations(group, ops, rel)) {
        Err_Atoms.set("Site-symmetry constraints cannot be expressed by codes for the position " +
                      Tessera::fmt_F(position[0], 9, 5) + Tessera::fmt_F(position[1], 9, 5) +
                      Tessera::fmt_F(position[2], 9, 5));
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const Relation& x = rel[std::size_t(i)];
        if (x.kind == Relation::Fixed) {
            codes[std::size_t(i)] = 0;
            multipliers[std::size_t(i)] = 0.0f;
        } else if (x.kind == Relation::Tied) {
            // The coordinate tied to is itself free, so this loop does not alter its code, and the
            // order of x, y and z does not matter. For y = 2x and a multiplier of 0.5 on x, y
            // receives the code of x and the multiplier 1.0.
            codes[std::size_t(i)] = codes[std::size_t(x.on)];
            multipliers[std::size_t(i)] = float(x.factor) * multipliers[std::size_t(x.on)];
        }
    }
    // This runs after the ties, so a coordinate tied to one with a zero multiplier loses its code
    // too.
    for (int i = 0; i < 3; ++i)
        if (std::abs(multipliers[std::size_t(i)]) < 0.001f) codes[std::size_t(i)] = 0;

    if (!out) return;
    const auto t = texts_of(rel);
    *out << "     Codes positions: ";
    for (int c : codes) *out << Tessera::fmt_I(c, 5);
    *out << "\n     Multipliers    : ";
    for (float m : multipliers) *out << Tessera::fmt_F(m, 8, 3);
    *out << "\n     Codes   string : ( " << t[0] << t[1] << t[2] << " )\n";
}

// Gives the relations as texts without touching codes or the counter. When they cannot be
// expressed the result is false and the texts fall back to three free coordinates.
bool Position_Constraint_Texts(const Vec3& position, const TSML_Symmetry::SpaceGroup_Type& group,
                               std::array<std::string, 3>& texts, std::optional<std::span<const int>> stabiliser) {
    std::array<Relation, 3> rel{};
    const bool ok = relations(group, stabiliser_ops(position, group, stabiliser), rel);
    if (!ok) rel = {};
    texts = texts_of(rel);
    return ok;
}

} // namespace TSML_Atoms
