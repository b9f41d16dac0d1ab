#include "math/measured_variances.hpp"

#include <cstddef>

namespace TSML_Maths {

int Fill_Zero_Variances(std::span<float> var) {
    const std::size_t n = var.size();
    std::size_t first = 0;
    while (first < n && !(var[first] > 0.0f)) ++first;
    if (first == n) return n == 0 ? 0 : -1;
    int filled = 0;
    std::size_t left = first; // the last point before i with a variance above zero
    for (std::size_t i = 0; i < n; ++i) {
        if (var[i] > 0.0f) {
            left = i;
            continue;
        }
        std::size_t right = i + 1;
        while (right < n && !(var[right] > 0.0f)) ++right;
        const bool has_left = i > first, has_right = right < n;
        // The gap takes its two ends' mean; every point of it at once, so that it reads only measured values.
        const float v = has_left && has_right ? 0.5f * (var[left] + var[right])
                        : has_left            ? var[left]
                                              : var[right];
        for (std::size_t j = i; j < right; ++j) var[j] = v;
        filled += static_cast<int>(right - i);
        i = right - 1;
    }
    return filled;
}

} // namespace TSML_Maths
