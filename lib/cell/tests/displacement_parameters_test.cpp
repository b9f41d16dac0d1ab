// Tests of the displacement-parameter conversions. The oblique-cell values come from cctbx
// (Debian python3-cctbx): adptbx.u_cif_as_u_star times 2 pi^2 for beta, adptbx.u_star_as_u_iso
// for Ueq, and (B/4) reciprocal_metrical_matrix for the isotropic tensor.
#include "cell/displacement_parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace TSML_Crystal_Metrics;

namespace {
// Checks the conversions between the U, B and beta forms, on a cubic cell whose values follow by
// hand and on an oblique one where the off-diagonal terms matter. Conversions to or from beta need
// the cell that make builds; U to B is a plain scale factor. Tensor components run 11, 22, 33, 12,
// 13, 23.
Cell_Type make(Vec3 l, Vec3 a, std::string_view frame = {}) {
    Cell_Type c;
    Set_Cell(l, a, c, frame);
    return c;
}
// The small absolute term keeps the tolerance above zero where the expected component is 0.
void expect_tensor(const Tensor6& a, const Tensor6& b, float rel) {
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[k], b[k], rel * std::abs(b[k]) + 1e-9f) << k;
}
} // namespace

TEST(DisplacementParameters, CubicCell) {
    const Cell_Type cub = make({10, 10, 10}, {90, 90, 90});
    // beta11 = B11 * a*^2 / 4 = 1 * 0.01 / 4 = 0.0025, with a* = 1/10.
    EXPECT_NEAR(Bij_to_Beta({1, 0, 0, 0, 0, 0}, cub)[0], 0.0025f, 1e-9f);
    EXPECT_FLOAT_EQ(Uij_to_Beta({0.01f, 0, 0, 0, 0, 0}, cub)[0], 0.0019739208f);
    EXPECT_NEAR(U_Equivalent(cub, {0.02f, 0.02f, 0.02f, 0, 0, 0}), 0.02f, 1e-8f);
    expect_tensor(Isotropic_to_Tensor(4.0f, cub), {0.01f, 0.01f, 0.01f, 0, 0, 0}, 1e-6f);
}

TEST(DisplacementParameters, ObliqueCellAgainstCctbx) {
    const Cell_Type cell = make({5.1f, 6.3f, 7.2f}, {75, 100, 112});
    const Tensor6 u{0.02f, 0.03f, 0.025f, 0.004f, -0.003f, 0.005f};
    const Tensor6 beta{0.01778623985092686f, 0.018173978864156757f, 0.010278119946899145f,
                       0.0029359688786886797f, -0.001813991157271333f, 0.0024952911298297643f};
    expect_tensor(Uij_to_Beta(u, cell), beta, 2e-6f);
    expect_tensor(Beta_to_Uij(beta, cell), u, 2e-6f);
    // Not the plain mean of the diagonal, 0.025, because the axes are oblique.
    EXPECT_NEAR(U_Equivalent(cell, u), 0.029177304035597082f, 1e-7f);
    expect_tensor(Isotropic_to_Tensor(2.0f, cell),
                  {0.022526535928030333f, 0.015345075416726603f, 0.010413912786377433f, 0.006443278015522892f,
                   0.0013115940913502918f, -0.002682619743287591f},
                  2e-5f);
    // B = 8 pi^2 U; round trips return the input.
    const Tensor6 b = Uij_to_Bij(u);
    EXPECT_NEAR(b[0], 0.02f * 78.95683f, 1e-6f);
    expect_tensor(Bij_to_Uij(b), u, 1e-6f);
    expect_tensor(Beta_to_Bij(Bij_to_Beta(b, cell), cell), b, 1e-6f);
    // Going through B must give the same beta as the direct route from U.
    expect_tensor(Bij_to_Beta(b, cell), beta, 3e-6f);
}
