// Site-symmetry constraints on a second-order tensor: the test tensor (17 7 3 / 7 13 5 / 3 5 11) summed
// over the stabiliser, and the decision table on the pattern of its integer components.
#include "atoms/tensor_constraints.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "atoms/position_constraints.hpp"
#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Atoms {

namespace {

using Mat3 = std::array<std::array<float, 3>, 3>;

// Six distinct, nonzero components, none of them half of another that the table compares it with,
// so an equality, a zero or a half in the sum has to come from the operators. With the identity
// alone the sum is 17, 13, 11, 7, 3, 5 and no row of the table matches.
constexpr Mat3 T0{{{17.0f, 7.0f, 3.0f}, {7.0f, 13.0f, 5.0f}, {3.0f, 5.0f, 11.0f}}};

// One row of the decision: letters, multipliers, and the tensor and code relations it applies.
struct Outcome {
    // Components sharing a letter are tied to each other, and '0' marks one that must vanish. The
    // defaults stand for six free components and survive when no row of the table matches.
    std::string letters = "abcdef";
    Tensor6 mult{1, 1, 1, 1, 1, 1};
};

} // namespace

// Arrays run in the order 11, 22, 33, 12, 13, 23. The incoming multipliers only decide which
// components get a code and are overwritten at the end, while tensor and codes are changed in
// place by the matching row.
void Get_Tensor_Constraints(const Vec3& position, Tensor6& tensor, const TSML_Symmetry::SpaceGroup_Type& group,
                            int& counter, std::array<int, 6>& codes, Tensor6& multipliers,
                            std::optional<std::span<const int>> stabiliser, std::ostream* out) {
    // Numbers are handed out before the relations are known, so tied or vanishing components use
    // some up. With counter 0, codes 0 and multipliers 1, the codes become 1 to 6; a row "aaa000"
    // then leaves 1 1 1 0 0 0 with counter at 6.
    for (int i = 0; i < 6; ++i)
        if (codes[i] < 1 && std::abs(multipliers[i]) > 0.01f) codes[i] = ++counter;

    std::vector<int> ops;
    if (stabiliser) {
        ops.assign(stabiliser->begin(), stabiliser->end());
    } else {
        // Without a list from the caller the stabiliser is worked out from the position. Either
        // way the entries are operator numbers counted from 1.
        ops = Folded_Site_Stabiliser(position, group);
    }

    // Starting from T0 accounts for the identity, which is taken to be the first entry. That is
    // why the loop starts at 1 and never reads ops[0]; an empty list acts like the identity alone.
    Mat3 tot = T0;
    for (std::size_t s = 1; s < ops.size(); ++s) {
        const int op = ops[s];
        // Operator numbers outside the group's list are passed over, which keeps the op - 1 index
        // below within bounds.
        if (op < 1 || op > static_cast<int>(group.Ops.size())) continue;
        const auto& r = group.Ops[op - 1].Rotation;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Each operator adds R T0 R^T. A two-fold axis along the second axis, diag(-1, 1,
                // -1), adds 17, 13, 11, -7, 3, -5, so the total is 34, 26, 22, 0, 6, 0 and the
                // pattern "abc0e0".
                float sum = 0.0f;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l)
                        sum += static_cast<float>(r[i][k]) * T0[k][l] * static_cast<float>(r[j][l]);
                tot[i][j] += sum;
            }
    }
    // Rounding to whole thousandths lets the table compare with == and take halves by integer
    // division, free of float noise in the sums.
    const long long t11 = Tessera::nint32(1000.0f * tot[0][0]), t22 = Tessera::nint32(1000.0f * tot[1][1]),
                    t33 = Tessera::nint32(1000.0f * tot[2][2]), t12 = Tessera::nint32(1000.0f * tot[0][1]),
                    t13 = Tessera::nint32(1000.0f * tot[0][2]), t23 = Tessera::nint32(1000.0f * tot[1][2]);

    Tensor6& T = tensor;
    // Codes travel through the table as floats and are rounded back to integers at the end.
    std::array<float, 6> c{};
    for (int i = 0; i < 6; ++i) c[i] = static_cast<float>(codes[i]);
    Outcome o;
    // Records only letters and multipliers. Each row must also write the same relation into T and
    // c by hand, so a changed row needs all three kept in step.
    auto set = [&](const char* letters, Tensor6 m) {
        o.letters = letters;
        o.mult = m;
    };
    // Indices: 0 = 11, 1 = 22, 2 = 33, 3 = 12, 4 = 13, 5 = 23.
    if (t11 == t22 && t22 == t33) {
        if (t12 == t13 && t13 == t23 && t12 != 0) {
            set("aaaddd", {1, 1, 1, 1, 1, 1});
            // A three-fold axis that permutes the axes cyclically lands here: each diagonal sums
            // to 17 + 13 + 11 = 41 and each off-diagonal to 7 + 3 + 5 = 15.
            T[1] = T[2] = T[0];
            T[4] = T[5] = T[3];
            c[1] = c[2] = c[0];
            c[4] = c[5] = c[3];
        } else if (t12 == 0 && t13 == 0 && t23 == 0) {
            set("aaa000", {1, 1, 1, 0, 0, 0});
            T[1] = T[2] = T[0];
            T[3] = T[4] = T[5] = 0.0f;
            c[1] = c[2] = c[0];
            c[3] = c[4] = c[5] = 0.0f;
        } else if (t13 == -t12 && t12 != 0 && t23 == -t12) {
            set("aaaddd", {1, 1, 1, 1, -1, -1});
            T[1] = T[2] = T[0];
            T[4] = T[5] = -T[3];
            c[1] = c[2] = c[0];
            // A sign goes into the value and the multiplier, never into the code: tied components
            // share one positive code.
            c[4] = c[5] = c[3];
        } else if (t13 == t12 && t23 == -t12 && t12 != 0) {
            set("aaaddd", {1, 1, 1, 1, 1, -1});
            T[1] = T[2] = T[0];
            T[4] = T[3];
            T[5] = -T[3];
            c[1] = c[2] = c[0];
            c[4] = c[5] = c[3];
        } else if (t13 == -t12 && t12 != 0 && t23 == t12) {
            set("aaaddd", {1, 1, 1, 1, -1, 1});
            T[1] = T[2] = T[0];
            T[4] = -T[3];
            T[5] = T[3];
            c[1] = c[2] = c[0];
            c[4] = c[5] = c[3];
        }
    } else if (t11 == t22) {
        if (t12 == 0 && t13 == 0 && t23 == 0) {
            set("aac000", {1, 1, 1, 0, 0, 0});
            // A four-fold axis along the third axis gives 60, 60, 44 with zero off-diagonals,
            // hence this row.
            T[1] = T[0];
            T[3] = T[4] = T[5] = 0.0f;
            c[1] = c[0];
            c[3] = c[4] = c[5] = 0.0f;
        } else if (t13 == t23 && t13 != 0) {
            set("aacdee", {1, 1, 1, 1, 1, 1});
            T[1] = T[0];
            T[5] = T[4];
            c[1] = c[0];
            c[5] = c[4];
        } else if (t13 == 0 && t23 == 0 && t12 == t11 / 2) {
            set("aaca00", {1, 1, 1, 0.5f, 0, 0});
            T[1] = T[0];
            // Hexagonal axes give this half: a three-fold axis along the third axis sums to 46,
            // 46, 33, 23, 0, 0, and 23000 is 46000 / 2. The test has to stay ahead of the "aacd00"
            // row, which would accept the same sums and leave 12 free.
            T[3] = 0.5f * T[0];
            T[4] = T[5] = 0.0f;
            c[1] = c[3] = c[0];
            c[4] = c[5] = 0.0f;
        } else if (t13 == 0 && t23 == 0) {
            set("aacd00", {1, 1, 1, 1, 0, 0});
            T[1] = T[0];
            T[4] = T[5] = 0.0f;
            c[1] = c[0];
            c[4] = c[5] = 0.0f;
        } else if (t23 == -t13 && t13 != 0) {
            set("aacdee", {1, 1, 1, 1, 1, -1});
            T[1] = T[0];
            T[5] = -T[4];
            c[1] = c[0];
            c[5] = c[4];
        }
    } else if (t11 == t33) {
        // Reached only when 11 and 22 differ, so the unique axis is the second one and the
        // possible partners are 12 and 23.
        if (t23 == t12 && t12 != 0) {
            set("abaded", {1, 1, 1, 1, 1, 1});
            T[2] = T[0];
            T[5] = T[3];
            c[2] = c[0];
            c[5] = c[3];
        } else if (t23 == 0 && t12 == 0 && t13 != 0) {
            set("aba0e0", {1, 1, 1, 0, 1, 0});
            T[2] = T[0];
            T[3] = T[5] = 0.0f;
            c[2] = c[0];
            c[3] = c[5] = 0.0f;
        } else if (t23 == 0 && t12 == 0 && t13 == 0) {
            set("aba000", {1, 1, 1, 0, 0, 0});
            T[2] = T[0];
            T[3] = T[4] = T[5] = 0.0f;
            c[2] = c[0];
            c[3] = c[4] = c[5] = 0.0f;
        } else if (t23 == -t12 && t12 != 0) {
            set("abaded", {1, 1, 1, 1, 1, -1});
            T[2] = T[0];
            // A two-fold axis taking (x, y, z) to (z, -y, x) gives 28, 26, 28, 2, 6, -2: 23 is the
            // negative of 12, and 13 stays free.
            T[5] = -T[3];
            c[2] = c[0];
            c[5] = c[3];
        }
    } else if (t22 == t33) {
        // Here 11 stands alone, and the pair that may be tied is 12 with 13.
        if (t13 == t12 && t12 != 0) {
            set("abbddf", {1, 1, 1, 1, 1, 1});
            T[2] = T[1];
            T[4] = T[3];
            c[2] = c[1];
            c[4] = c[3];
        } else if (t13 == 0 && t12 == 0 && t23 == 0) {
            set("abb000", {1, 1, 1, 0, 0, 0});
            T[2] = T[1];
            T[3] = T[4] = T[5] = 0.0f;
            c[2] = c[1];
            c[3] = c[4] = c[5] = 0.0f;
        } else if (t13 == 0 && t12 == 0) {
            set("abb00f", {1, 1, 1, 0, 0, 1});
            // The all-zero row was tested before, so 23 is nonzero here and remains a free
            // component.
            T[2] = T[1];
            T[3] = T[4] = 0.0f;
            c[2] = c[1];
            c[3] = c[4] = 0.0f;
        } else if (t13 == -t12 && t12 != 0) {
            set("abbddf", {1, 1, 1, 1, -1, 1});
            T[2] = T[1];
            T[4] = -T[3];
            c[2] = c[1];
            c[4] = c[3];
        }
    } else {
        // All three diagonals differ here. Rows with a half relation come before the general
        // "abcd00" row, since the first match wins.
        if (t12 == 0 && t13 == 0 && t23 != 0) {
            set("abc00f", {1, 1, 1, 0, 0, 1});
            T[3] = T[4] = 0.0f;
            c[3] = c[4] = 0.0f;
        } else if (t12 == 0 && t13 == 0 && t23 == 0) {
            set("abc000", {1, 1, 1, 0, 0, 0});
            T[3] = T[4] = T[5] = 0.0f;
            c[3] = c[4] = c[5] = 0.0f;
        } else if (t13 == 0 && t23 == 0 && t12 != 0 && t12 == t11 / 2) {
            set("abca00", {1, 1, 1, 0.5f, 0, 0});
            T[3] = 0.5f * T[0];
            T[4] = T[5] = 0.0f;
            c[3] = c[0];
            c[4] = c[5] = 0.0f;
        } else if (t13 == 0 && t23 == 0 && t12 != 0 && t12 == t22 / 2) {
            set("abcb00", {1, 1, 1, 0.5f, 0, 0});
            T[3] = 0.5f * T[1];
            T[4] = T[5] = 0.0f;
            c[3] = c[1];
            c[4] = c[5] = 0.0f;
        } else if (t13 == 0 && t23 == 0 && t12 != 0) {
            set("abcd00", {1, 1, 1, 1, 0, 0});
            // A two-fold axis along the third axis gives 34, 26, 22, 14, 0, 0. As 14 is neither 17
            // nor 13, the half rows fail and 12 stays free.
            T[4] = T[5] = 0.0f;
            c[4] = c[5] = 0.0f;
        } else if (t12 == 0 && t23 == 0 && t13 != 0) {
            set("abc0e0", {1, 1, 1, 0, 1, 0});
            T[3] = T[5] = 0.0f;
            c[3] = c[5] = 0.0f;
        } else if (t12 == t11 / 2 && t13 == 0) {
            set("abca0f", {1, 1, 1, 0.5f, 0, 1});
            // The operator (x, x-y, -z) gives 34, 29, 22, 17, 0, 7: 12 is half of 11, 13 vanishes
            // and 23 is free.
            T[3] = 0.5f * T[0];
            T[4] = 0.0f;
            c[3] = c[0];
            c[4] = 0.0f;
        } else if (t12 == t22 / 2 && t23 == 0) {
            set("abcbe0", {1, 1, 1, 0.5f, 1, 0});
            T[3] = 0.5f * T[1];
            T[5] = 0.0f;
            c[3] = c[1];
            c[5] = 0.0f;
        } else if (t12 == t22 / 2 && t23 != 0 && t13 == t23 / 2) {
            set("abcbff", {1, 1, 1, 0.5f, 0.5f, 1});
            T[3] = 0.5f * T[1];
            T[4] = 0.5f * T[5];
            c[3] = c[1];
            c[4] = c[5];
        } else if (t12 == t11 / 2 && t23 == t13 / 2) {
            set("abcaee", {1, 1, 1, 0.5f, 1, 0.5f});
            // The operator (x, x-y, z) gives 34, 29, 22, 17, 6, 3, so both 12 = 11 / 2 and 23 = 13
            // / 2 hold.
            T[3] = 0.5f * T[0];
            T[5] = 0.5f * T[4];
            c[3] = c[0];
            c[5] = c[4];
        }
    }
    multipliers = o.mult;
    // A vanishing component loses its code even if it was numbered at the top, so it is not left
    // as a free parameter.
    for (int i = 0; i < 6; ++i)
        codes[i] = (std::abs(multipliers[i]) < 0.01f || o.letters[i] == '0') ? 0 : Tessera::nint32(c[i]);

    // All results are set by now; the stream only adds a listing.
    if (!out) return;
    using Tessera::fmt_F;
    *out << "     Codes on TensVal       :  ";
    for (int v : codes) *out << Tessera::fmt_I(v, 5);
    *out << "\n     Codes and multipliers:  ";
    for (char l : o.letters) *out << l << ' ';
    for (float v : multipliers) *out << fmt_F(v, 7, 3);
    *out << "\n     Tensor_TOT matrix:  \n";
    // Prints the summed test tensor itself, without the factor 1000, and not the caller's tensor.
    for (const auto& row : tot) *out << "                      " << fmt_F(row[0], 12, 4) << fmt_F(row[1], 12, 4)
                                     << fmt_F(row[2], 12, 4) << '\n';
}

} // namespace TSML_Atoms
