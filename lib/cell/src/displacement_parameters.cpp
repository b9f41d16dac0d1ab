// Displacement-parameter conversions; single precision, with 2 pi^2 and 8 pi^2 as single constants.
#include "cell/displacement_parameters.hpp"

#include "trig_detail.hpp"

namespace TSML_Crystal_Metrics {

namespace {
// Four times this constant is Eight_Pi2, which keeps the U and B routes to beta consistent.
constexpr float Two_Pi2 = 19.739208f;
constexpr float Eight_Pi2 = 78.95683f;
// Tensor order 11, 22, 33, 12, 13, 23, shared by all loops below.
constexpr int Pair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};

// a*_i a*_j, the squares taken from GR.
float rec_product(const Cell_Type& cell, int k) {
    const int i = Pair[k][0], j = Pair[k][1];
    return i == j ? cell.GR[i][i] : cell.Rec_Lengths[i] * cell.Rec_Lengths[j];
}
} // namespace

// With B11 = 2 and a* = 0.1, beta11 = 0.25 * 2 * 0.01 = 0.005. Off-diagonal terms carry no extra
// factor of 2.
Tensor6 Bij_to_Beta(const Tensor6& b, const Cell_Type& cell) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = 0.25f * b[k] * rec_product(cell, k);
    return r;
}
// Divides by the reciprocal products, so the cell must already be filled with nonzero lengths.
Tensor6 Beta_to_Bij(const Tensor6& beta, const Cell_Type& cell) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = 4.0f * beta[k] / rec_product(cell, k);
    return r;
}
Tensor6 Uij_to_Beta(const Tensor6& u, const Cell_Type& cell) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = Two_Pi2 * u[k] * rec_product(cell, k);
    return r;
}
Tensor6 Beta_to_Uij(const Tensor6& beta, const Cell_Type& cell) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = beta[k] / (Two_Pi2 * rec_product(cell, k));
    return r;
}
// Needs no cell, since B and U refer to the same axes and differ only in scale.
Tensor6 Bij_to_Uij(const Tensor6& b) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = b[k] / Eight_Pi2;
    return r;
}
Tensor6 Uij_to_Bij(const Tensor6& u) {
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) r[k] = u[k] * Eight_Pi2;
    return r;
}

// The result is a beta tensor, not Bij: the row products of Orth_Cr_cel form the reciprocal
// metric, scaled by biso / 4. Off-diagonal terms therefore contain the cosines of the reciprocal
// angles, which rec_product leaves out.
Tensor6 Isotropic_to_Tensor(float biso, const Cell_Type& cell) {
    const Mat3& o = cell.Orth_Cr_cel;
    Tensor6 r{};
    for (int k = 0; k < 6; ++k) {
        const int i = Pair[k][0], j = Pair[k][1];
        r[k] = (biso / 4.0f) * (o[i][0] * o[j][0] + o[i][1] * o[j][1] + o[i][2] * o[j][2]);
    }
    return r;
}

// One third of the sum of U_ij a*_i a*_j (a_i . a_j). With right angles each a a* is 1 and the
// result is the mean of the diagonal: 0.02, 0.03, 0.04 give 0.03.
float U_Equivalent(const Cell_Type& cell, const Tensor6& u) {
    const float aa = cell.Lengths[0] * cell.Rec_Lengths[0];
    const float bb = cell.Lengths[1] * cell.Rec_Lengths[1];
    const float cc = cell.Lengths[2] * cell.Rec_Lengths[2];
    const float ca = TSML_Cell_Detail::Cos_Deg(cell.Angles[0]);
    const float cb = TSML_Cell_Detail::Cos_Deg(cell.Angles[1]);
    const float cg = TSML_Cell_Detail::Cos_Deg(cell.Angles[2]);
    return 0.33333334f * (u[0] * aa * aa + u[1] * bb * bb + u[2] * cc * cc + 2.0f * u[3] * aa * bb * cg +
                          2.0f * u[4] * aa * cc * cb + 2.0f * u[5] * bb * cc * ca);
}

} // namespace TSML_Crystal_Metrics
