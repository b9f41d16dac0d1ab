// Float-to-integer conversions with defined results for NaN, infinities and out-of-range values.
// Never convert a real to an integer with a bare cast: use these.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tessera {

namespace detail {
template <class I, class F> constexpr I saturate(F x) {
    if (std::isnan(x)) return 0;
    constexpr F lo = static_cast<F>(std::numeric_limits<I>::min());
    constexpr F hi = static_cast<F>(std::numeric_limits<I>::max());
    if (x <= lo) return std::numeric_limits<I>::min();
    if (x >= hi) return std::numeric_limits<I>::max();
    return static_cast<I>(x);
}
template <class I, class F> constexpr bool fits(F x) {
    return std::isfinite(x) && x > static_cast<F>(std::numeric_limits<I>::min()) - F(1) &&
           x < static_cast<F>(std::numeric_limits<I>::max()) + F(1);
}
} // namespace detail

// Fortran NINT: nearest integer, halves away from zero; saturates, NaN gives 0.
inline int nint32(double x) { return detail::saturate<int>(std::round(x)); }
inline int nint32(float x) { return nint32(static_cast<double>(x)); }
inline std::int64_t nint64(double x) { return detail::saturate<std::int64_t>(std::round(x)); }
// Fortran INT: truncation toward zero; saturates, NaN gives 0.
inline int trunc32(double x) { return detail::saturate<int>(std::trunc(x)); }
inline int trunc32(float x) { return trunc32(static_cast<double>(x)); }
inline std::int64_t trunc64(double x) { return detail::saturate<std::int64_t>(std::trunc(x)); }
// Fortran FLOOR and CEILING, saturating.
inline int floor32(double x) { return detail::saturate<int>(std::floor(x)); }
inline int ceil32(double x) { return detail::saturate<int>(std::ceil(x)); }

// Checked forms: false (and out untouched) when the result does not fit a 32-bit integer.
inline bool nint32_checked(double x, int& out) {
    double r = std::round(x);
    if (!detail::fits<int>(r)) return false;
    out = static_cast<int>(r);
    return true;
}
inline bool trunc32_checked(double x, int& out) {
    double r = std::trunc(x);
    if (!detail::fits<int>(r)) return false;
    out = static_cast<int>(r);
    return true;
}

} // namespace Tessera
