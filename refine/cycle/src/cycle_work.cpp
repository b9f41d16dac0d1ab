#include "refine/cycle/cycle_work.hpp"

#include <algorithm>

namespace refine {

void Reflection_Work::size(int npar, int nrefl) {
    npar = std::max(npar, 1);
    nrefl = std::max(nrefl, 1);
    Npar = npar;
    if (Deriv.extent(1) < npar || Deriv.extent(2) < nrefl) Deriv.allocate({npar, nrefl});
    if (Tan_Theta.extent(1) < nrefl) {
        Tan_Theta.allocate({nrefl});
        Tan_2Theta.allocate({nrefl});
        Strain_Fwhm.allocate({nrefl});
        Peak_Pos.allocate({nrefl});
    }
}

void Normal_Accumulator::reset(int npar) {
    Npar_ = npar;
    M_.assign(static_cast<std::size_t>(npar) * static_cast<std::size_t>(npar), 0.0f);
    V_.assign(static_cast<std::size_t>(npar), 0.0f);
}

void Normal_Accumulator::add(const float* d, float w, float r) {
    const std::size_t n = static_cast<std::size_t>(Npar_);
    for (std::size_t j = 0; j < n; ++j) {
        const float dj = d[j + 1] * w;
        V_[j] += r * dj;
        float* col = &M_[j * n];
        for (std::size_t k = 0; k <= j; ++k) col[k] += dj * d[k + 1];
    }
}

void Normal_Accumulator::flush() {}

void Normal_Accumulator::add_to(Array2<float>& RJAC, Array1<float>& VX) {
    flush();
    for (int j = 1; j <= Npar_; ++j) {
        VX(j) += V_[static_cast<std::size_t>(j - 1)];
        for (int k = 1; k <= j; ++k) RJAC(k, j) += M_[static_cast<std::size_t>(j - 1) * Npar_ + (k - 1)];
    }
}

float Normal_Accumulator::matrix(int k, int j) {
    flush();
    if (k > j) std::swap(k, j);
    return M_[static_cast<std::size_t>(j - 1) * Npar_ + (k - 1)];
}

float Normal_Accumulator::vector(int k) {
    flush();
    return V_[static_cast<std::size_t>(k - 1)];
}

} // namespace refine
