// Multiplication table of the operators of a space group.
#include "symmetry/multiplication_table.hpp"

#include <algorithm>
#include <span>

#include "math/tolerance.hpp"
#include "symmetry/lattices.hpp"

namespace TSML_Symmetry {

namespace {

bool integral(const Vec3f& d) { return TSML_Maths::Is_Integral(std::span<const float>(d.data(), 3)); }

Vec3f minus(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

} // namespace

void Get_Multiplication_Table(const SpaceGroup_Type& Group, Multiplication_Table& Table, bool all_operators) {
    char letter = Group.Lattice_Letter[0];
    int n = Group.Centric_Code == 1 ? Group.Reduced_Op_Count : 2 * Group.Reduced_Op_Count;
    if (all_operators) {
        letter = 'P';
        n = Group.Multiplicity;
    }
    // Never read past the operators the record holds.
    n = std::min(n, static_cast<int>(Group.Ops.size()));
    if (n < 0) n = 0;
    Table.assign(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), 0));
    if (n < 1) return;

    // Centring vectors beyond the null vector: the letter's table, or the record's own for Z, so that
    // the table of one group never depends on the group built last.
    std::vector<Vec3f> centring;
    if (letter == 'Z' || letter == 'z') {
        for (std::size_t i = 1; i < Group.Centring_Vectors.size(); ++i) centring.push_back(Group.Centring_Vectors[i]);
    } else {
        const std::span<const Vec3f> table = Centring_Table_Of(letter);
        for (std::size_t i = 1; i < table.size(); ++i) centring.push_back(table[i]);
    }

    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const Sym_Oper_Type p = Operator_Product(Group.Ops[static_cast<std::size_t>(a)],
                                                     Group.Ops[static_cast<std::size_t>(b)]);
            int found = 0;
            for (int k = 0; k < n && found == 0; ++k) {
                const Sym_Oper_Type& op = Group.Ops[static_cast<std::size_t>(k)];
                const Vec3f d = minus(p.Translation, op.Translation);
                bool candidate = integral(d);
                for (std::size_t c = 0; !candidate && c < centring.size(); ++c)
                    candidate = integral(minus(d, centring[c]));
                if (candidate && op.Rotation == p.Rotation) found = k + 1;
            }
            if (found == 0) {
                Err_Symmetry.set(" Problems constructing the multiplication Table of the space group: " +
                                 Group.HM_Symbol.trimmed());
                return;
            }
            Table[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = found;
        }
    }
}

} // namespace TSML_Symmetry
