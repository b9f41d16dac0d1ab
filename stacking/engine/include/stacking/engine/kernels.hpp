// The recursive kernels at one reciprocal point: the h-k preparation of a row, the transition matrix at
// (h, k, l), the infinite-crystal solve GET_S, the finite-crystal solve GET_S2 and the matrix powers it
// is built from. All work lives in the engine state; nothing is allocated per point.
#pragma once

#include "stacking/engine/engine_state.hpp"

namespace stacking {

// h x + k y of every atom (positions already phases).
void Set_HK_Phases(Engine_State& s, int h, int k);
// hk_phase, hk_trans and hk_fw of row (h, k) (no atom phases).
void Set_HK_Matrix(Engine_State& s, int h, int k);
// trans_mat at (h, k, l) from the last Set_HK_Matrix.
void Build_Transition_Matrix(Engine_State& s, int h, int k, double l);
// Solves (trans_mat - I) x = sv in place; destroys trans_mat. False on a singular matrix (messages).
bool GET_S(Engine_State& s, const Vec1<cplx, max_layers>& f, Vec1<cplx, max_layers>& sv, int h, int k, double l);
// The finite crystal of l_cnt layers (needs pow_bits from BINPOW); destroys trans_mat.
bool GET_S2(Engine_State& s, const Vec1<cplx, max_layers>& f, Vec1<cplx, max_layers>& sv, int h, int k, double l);
// A = trans_mat^N by the binary digits pow_bits / n_pow_bits.
bool Stack_Matrix_Power(Engine_State& s, CMat20& A);
// B = C C over the leading n x n blocks.
void Square_Complex_Matrix(CMat20& B, const CMat20& C, int n);

} // namespace stacking
