// The module's MINPACK port behind the single-precision Fortran entry points LMDER1, LMDIF1, ENORM and
// SPMPAR, so that the MINPACK-1 test drivers run unchanged on it and their listings can be set beside
// those of the Fortran library.
#include <limits>
#include <span>

#include "lsq/minpack.hpp"
#include "math/vector_matrix.hpp"

namespace lsq = TSML_Optimization_LSQ;

using Fcn_Der = void (*)(int*, int*, float*, float*, float*, int*, int*);
using Fcn_Dif = void (*)(int*, int*, float*, float*, int*);

extern "C" {

void lmder1_(Fcn_Der fcn, int* m, int* n, float* x, float* fvec, float* fjac, int* ldfjac, float* tol, int* info,
             int* ipvt, float* /*wa*/, int* lwa) {
    *info = 0;
    if (*n <= 0 || *m < *n || *ldfjac < *m || *tol < 0.0f || *lwa < 5 * *n + *m) return;
    auto model = [&](int mm, int nn, std::span<const float> xx, std::span<float> f, Tessera::MatrixView<float> j,
                     int& iflag) {
        int ld = int(j.col_stride);
        fcn(&mm, &nn, const_cast<float*>(xx.data()), f.data(), j.data, &ld, &iflag);
    };
    lsq::lmder1<float>(model, *m, *n, std::span<float>(x, *n), std::span<float>(fvec, *m),
                       Tessera::col_major(fjac, *m, *n, *ldfjac), *tol, *info, std::span<int>(ipvt, *n));
}

void lmdif1_(Fcn_Dif fcn, int* m, int* n, float* x, float* fvec, float* tol, int* info, int* iwa, float* /*wa*/,
             int* lwa) {
    *info = 0;
    if (*n <= 0 || *m < *n || *tol < 0.0f || *lwa < *m * *n + 5 * *n + *m) return;
    auto model = [&](int mm, int nn, std::span<const float> xx, std::span<float> f, int& iflag) {
        fcn(&mm, &nn, const_cast<float*>(xx.data()), f.data(), &iflag);
    };
    lsq::lmdif1<float>(model, *m, *n, std::span<float>(x, *n), std::span<float>(fvec, *m), *tol, *info,
                       std::span<int>(iwa, *n));
}

float enorm_(int* n, float* x) { return TSML_Maths::Euclidean_Norm(*n, std::span<const float>(x, *n > 0 ? *n : 0)); }

float spmpar_(int* i) {
    switch (*i) {
    case 1: return std::numeric_limits<float>::epsilon();
    case 2: return std::numeric_limits<float>::min();
    default: return std::numeric_limits<float>::max();
    }
}
}
