// Small models and list builders shared by the fitting module's tests.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "lsq/fit_records.hpp"

namespace Lsq_Test {

using namespace TSML_Optimization_LSQ;

// A list of free parameters with sequential codes, named p1, p2, ...
inline Fit_Parameters_Type Free_List(const std::vector<float>& values) {
    Fit_Parameters_Type p(int(values.size()));
    for (std::size_t j = 0; j < values.size(); ++j) {
        p.values[j] = values[j];
        p.codes[j] = std::int16_t(j + 1);
        p.names[j] = "p" + std::to_string(j + 1);
    }
    return p;
}

inline Fit_Conditions_Type Conditions(int free, int maxfev = 200, float tol = 1.0E-5f) {
    Fit_Conditions_Type c;
    c.free_count = free;
    c.max_evaluations = maxfev;
    c.tolerance = tol;
    c.corrmax = 50;
    return c;
}

// Straight line a + b t at t = 0..m-1 with a small alternating offset, sigma 0.1.
struct Line {
    int m = 12;
    float a = 1.2f, b = -0.4f;
    float t(int i) const { return float(i); }
    float y(int i) const { return a + b * t(i) + ((i % 2) ? 0.01f : -0.01f); }
    void operator()(int, int, std::span<const float> x, std::span<float> f, Tessera::MatrixView<float> j,
                    int& iflag) const {
        for (int i = 0; i < m; ++i) {
            if (iflag == 1) f[i] = (y(i) - x[0] - x[1] * t(i)) / 0.1f;
            if (iflag == 2) {
                j(i, 0) = -1.0f / 0.1f;
                j(i, 1) = -t(i) / 0.1f;
            }
        }
    }
};

// A Gaussian peak on a flat background: height, centre, fwhm, background.
inline float Gauss(float t, std::span<const float> p) {
    const float u = (t - p[1]) / p[2];
    return p[0] * std::exp(-2.7725887f * u * u) + p[3];
}

} // namespace Lsq_Test
