// Tests of the orthogonalisation-matrix derivatives against central differences of Set_Orth_Matrix.
#include "cell/orth_derivatives.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace TSML_Crystal_Metrics;

namespace {
// Moves one cell parameter at a time by plus and minus a step and compares the slope with the
// analytic slice. Slices 0 to 2 belong to the lengths, 3 to 5 to the angles. The cell has no right
// or equal angles, so terms that vanish in special cells are tested too.
void check_against_differences(const char* frame) {
    const Vec3 L{5.1f, 6.3f, 7.2f}, A{75.0f, 100.0f, 112.0f};
    Cell_Type cell;
    Set_Cell(L, A, cell, frame);
    Deriv_Orth_Type d{};
    Orth_Matrix_Derivatives(cell, d, frame);
    for (int p = 0; p < 6; ++p) {
        // Steps of 0.01 angstrom and 0.05 degree; angle slices are per radian.
        const float step = p < 3 ? 0.01f : 0.05f;
        // Set_Orth_Matrix takes degrees but the angle slices are per radian, so a slope per degree
        // is multiplied by 180/pi.
        const float per = p < 3 ? 1.0f : 57.29578f;
        // Fresh copies for each p keep earlier steps from adding up.
        Vec3 lp = L, lm = L, ap = A, am = A;
        if (p < 3) {
            lp[p] += step;
            lm[p] -= step;
        } else {
            ap[p - 3] += step;
            am[p - 3] -= step;
        }
        Mat3 mp, mm;
        Set_Orth_Matrix(lp, ap, mp, frame);
        Set_Orth_Matrix(lm, am, mm, frame);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const float numeric = (mp[i][j] - mm[i][j]) / (2.0f * step) * per;
                EXPECT_NEAR(d[p][i][j], numeric, 2e-3f) << "frame " << frame << " slice " << p + 1 << " (" << i + 1
                                                        << "," << j + 1 << ")";
            }
    }
}
} // namespace

TEST(OrthDerivatives, MatchCentralDifferencesInBothFrames) {
    check_against_differences("A");
    check_against_differences("C");
}

TEST(OrthDerivatives, OrthogonalCellFrameA) {
    Cell_Type cell;
    Set_Cell({4, 5, 6}, {90, 90, 90}, cell, "A");
    Deriv_Orth_Type d{};
    Orth_Matrix_Derivatives(cell, d, "A");
    struct Entry {
        // At right angles the angle terms reduce to minus a length. The x component of b is b
        // cos(gamma), whose derivative at 90 degrees is -5; c gives -6 for beta in x and for alpha
        // in y.
        int p, i, j;
        float v;
    } nonzero[] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {2, 2, 2, 1}, {4, 0, 2, -6}, {5, 0, 1, -5}, {3, 1, 2, -6}};
    // All 54 entries are visited, so a stray non-zero value fails as well as a wrong one.
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                float expected = 0.0f;
                for (const auto& e : nonzero)
                    if (e.p == p && e.i == i && e.j == j) expected = e.v;
                EXPECT_NEAR(d[p][i][j], expected, 1e-6f) << p + 1 << " (" << i + 1 << "," << j + 1 << ")";
            }
}

TEST(OrthDerivatives, FrameSelectionAndDegenerateCell) {
    Cell_Type cell;
    Set_Cell({5.1f, 6.3f, 7.2f}, {75, 100, 112}, cell);
    // An unknown frame letter behaves like no frame at all, and the letter's case does not matter.
    // The last comparison proves that "A" really selects something different from the default.
    Deriv_Orth_Type absent{}, other{}, lower{}, upper{};
    Orth_Matrix_Derivatives(cell, absent);
    Orth_Matrix_Derivatives(cell, other, "X");
    Orth_Matrix_Derivatives(cell, lower, "a");
    Orth_Matrix_Derivatives(cell, upper, "A");
    EXPECT_EQ(absent, other);
    EXPECT_EQ(lower, upper);
    EXPECT_NE(absent, upper);
    // Angles that cannot close a cell: no square root, an all-zero table rather than NaN.
    Cell_Type bad;
    bad.Lengths = {4, 5, 6};
    // 150 is larger than 20 + 100, so the squared volume factor is about -0.38 and its root would
    // be NaN. The members are set directly, bypassing Set_Cell.
    bad.Angles = {150, 20, 100};
    Deriv_Orth_Type d{};
    // A non-zero entry beforehand shows that the table is actively cleared.
    d[0][0][0] = 7;
    Orth_Matrix_Derivatives(bad, d, "A");
    EXPECT_EQ(d, Deriv_Orth_Type{});
    Orth_Matrix_Derivatives(bad, d, "C");
    EXPECT_EQ(d, Deriv_Orth_Type{});
}
