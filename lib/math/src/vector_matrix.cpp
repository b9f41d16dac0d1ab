// Vector and matrix utilities, single precision throughout (double only in the double In_Limits).
#include "math/vector_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TSML_Maths {

namespace {
// Forces a caller's count into 0 to size, so loops and indexing built on the result stay inside
// the span: with size 3, a count of 5 becomes 3 and -2 becomes 0.
int limit(int n, std::size_t size) { return n < 0 ? 0 : (std::size_t(n) > size ? int(size) : n); }
} // namespace

float Fold_To_Cell(float v) {
    if (!std::isfinite(v)) return std::numeric_limits<float>::quiet_NaN();
    // With the offset, inputs down to -10 are non-negative and truncation acts as a floor. It also
    // costs low digits: 1e-8 + 10 rounds to 10 and folds to 0.
    const float y = v + 10.0f;
    float f = y - std::trunc(y);
    // Below -10 the truncation leaves a negative part; bring it into [0, 1) as well.
    if (f < 0.0f) f += 1.0f;
    // Keeps the upper end open: 1 is the same position as 0 and is reported as 0.
    if (f >= 1.0f) f = 0.0f;
    return f;
}

std::vector<float> Fold_To_Cell(std::span<const float> v) {
    std::vector<float> r(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) r[i] = Fold_To_Cell(v[i]);
    return r;
}

namespace {
// Binary search in ascending values with a 1-based result: the last position whose value is below
// x, held to 1 and n at the ends. For {1, 3, 5}, x = 4 gives 2. An exact interior hit belongs to
// the interval that ends there, so x = 3 gives 1.
template <class T> int bracket(std::span<const T> a, int n, T x) {
    n = limit(n, a.size());
    if (n < 1) return 1;
    if (x <= a[0]) return 1;
    if (x >= a[n - 1]) return n;
    // Both bounds start just outside 1..n, so mid stays a valid 1-based position and a[mid - 1] is
    // in range.
    int lo = 0, hi = n + 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (a[mid - 1] < x)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}
} // namespace

int Bracket_Index(std::span<const float> a, int n, float x) { return bracket(a, n, x); }
int Bracket_Index(std::span<const int> a, int n, int x) { return bracket(a, n, x); }
int Bracket_Index(std::span<const float> a, float x) { return bracket(a, int(a.size()), x); }
int Bracket_Index(std::span<const int> a, int x) { return bracket(a, int(a.size()), x); }

// The explicit template argument rules out this non-template overload, so the call goes to the
// template of the same name and does not recurse.
float Euclidean_Norm(int n, std::span<const float> x) { return Euclidean_Norm<float>(n, x); }
double Euclidean_Norm(int n, std::span<const double> x) { return Euclidean_Norm<double>(n, x); }

namespace {
// Gives a 1-based position. The comparisons passed in are strict, so the first of equal values
// wins ({2, 5, 5} has its maximum at 2) and a NaN is never chosen. An empty span, or one where
// nothing beats start, gives 1.
template <class T, class Better> int index_of(std::span<const T> a, T start, Better better) {
    int k = 1;
    T best = start;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (better(a[i], best)) {
            best = a[i];
            k = int(i) + 1;
        }
    return k;
}
} // namespace

int Index_Of_Max(std::span<const int> a) {
    return index_of(a, std::numeric_limits<int>::min(), [](int x, int b) { return x > b; });
}
int Index_Of_Max(std::span<const float> a) {
    // Starting from minus infinity, not the lowest finite value, lets any finite element win.
    return index_of(a, -std::numeric_limits<float>::infinity(), [](float x, float b) { return x > b; });
}
int Index_Of_Min(std::span<const int> a) {
    return index_of(a, std::numeric_limits<int>::max(), [](int x, int b) { return x < b; });
}
int Index_Of_Min(std::span<const float> a) {
    return index_of(a, std::numeric_limits<float>::infinity(), [](float x, float b) { return x < b; });
}

namespace {
// Row 0 of l holds the lower limits and row 1 the upper ones, one column per component; both ends
// are inside.
template <class T> bool in_limits(int n, Tessera::MatrixView<const T> l, std::span<const T> v) {
    if (n < 1) return true;
    if (l.rows < 2) return false; // no limits to compare with
    // Only components that have both a value and a column are compared: n = 5 with three columns
    // tests three.
    n = std::min(limit(n, v.size()), l.cols);
    // The test is a negated "inside", so a NaN value or limit counts as outside.
    for (int i = 0; i < n; ++i)
        if (!(l(0, i) <= v[i] && v[i] <= l(1, i))) return false;
    return true;
}
} // namespace

bool In_Limits(int n, Tessera::MatrixView<const int> l, std::span<const int> v) { return in_limits(n, l, v); }
bool In_Limits(int n, Tessera::MatrixView<const float> l, std::span<const float> v) { return in_limits(n, l, v); }
bool In_Limits(int n, Tessera::MatrixView<const double> l, std::span<const double> v) { return in_limits(n, l, v); }

namespace {
// Copies the chosen triangle, diagonal included, into a new n x n matrix. Other elements keep what
// the Matrix constructor gave them.
template <class T> Tessera::Matrix<T> triangle(Tessera::MatrixView<const T> a, int n, bool lower) {
    Tessera::Matrix<T> r(n, n);
    // A source smaller than n is allowed: n = 4 with a 3 x 2 source reads its leading 2 x 2 block.
    const int m = std::min({n, a.rows, a.cols});
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            if (lower ? j <= i : i <= j) r(i, j) = a(i, j);
    return r;
}
// For a matrix that is not square the diagonal stops at the shorter side.
template <class T> T trace(Tessera::MatrixView<const T> a) {
    T s{};
    const int m = std::min(a.rows, a.cols);
    for (int i = 0; i < m; ++i) s += a(i, i);
    return s;
}
} // namespace

Tessera::Matrix<int> Lower_Triangle(Tessera::MatrixView<const int> a, int n) { return triangle(a, n, true); }
Tessera::Matrix<float> Lower_Triangle(Tessera::MatrixView<const float> a, int n) { return triangle(a, n, true); }
Tessera::Matrix<int> Upper_Triangle(Tessera::MatrixView<const int> a, int n) { return triangle(a, n, false); }
Tessera::Matrix<float> Upper_Triangle(Tessera::MatrixView<const float> a, int n) { return triangle(a, n, false); }

int Matrix_Trace(Tessera::MatrixView<const int> a) { return trace(a); }
float Matrix_Trace(Tessera::MatrixView<const float> a) { return trace(a); }
std::complex<float> Matrix_Trace(Tessera::MatrixView<const std::complex<float>> a) { return trace(a); }

// Finds the median of the first n values by repeated partitioning, narrowing lo..hi around the
// middle without a full sort. The order of xs changes. An empty range gives 0.
void Median_In_Place(std::span<float> xs, int n, float& med) {
    n = limit(n, xs.size());
    if (n < 1) {
        med = 0.0f;
        return;
    }
    // 1-based access as in the algorithm.
    auto x = [&](int i) -> float& { return xs[std::size_t(i) - 1]; };
    if (n == 1) {
        med = x(1);
        return;
    }
    if (n == 2) {
        med = (x(1) + x(2)) / 2.0f;
        return;
    }
    // For odd n the median sits at h1 (n = 5: 3); for even n it is the mean of h and h1 (n = 6: 3
    // and 4).
    const int h = n / 2, h1 = h + 1;
    const bool odd = n % 2 == 1;
    int lo = 1, hi = n;
    while (true) {
        const int mid = (lo + hi) / 2;
        // The pivot is the median of the first, middle and last value of the range.
        const float p = std::clamp(x(mid), std::min(x(lo), x(hi)), std::max(x(lo), x(hi)));
        int i = lo, j = hi;
        while (true) {
            while (i < hi && x(i) < p) ++i;
            while (j > lo && x(j) > p) --j;
            if (i < j) {
                std::swap(x(i), x(j));
                ++i;
                --j;
                if (i <= j) continue;
            }
            break;
        }
        const int lo0 = lo, hi0 = hi;
        if (!odd) {
            // The split falls exactly between the two middles, so they are the largest value on
            // the left and the smallest on the right. {4, 1, 3, 2} becomes {2, 1, 3, 4} with pivot
            // 2, giving (2 + 3) / 2 = 2.5.
            if (j == h && i == h1) {
                // Values outside lo..hi were already split off, so x(1) and x(n) cannot displace
                // the right extremes.
                float below = x(1), above = x(n);
                for (int k = lo; k <= j; ++k) below = std::max(below, x(k));
                for (int k = i; k <= hi; ++k) above = std::min(above, x(k));
                med = (below + above) / 2.0f;
                return;
            }
            if (j < h) lo = i;
            if (i > h1) hi = j;
            // The pointers met on one element, which is then in its final place; if it is one of
            // the two middles it must stay in the range as an end.
            if (i == j) {
                if (i == h) lo = h;
                if (j == h1) hi = h1;
            }
        } else {
            if (j < h1) lo = i;
            if (i > h1) hi = j;
            if (i == j && i == h1) {
                med = p;
                return;
            }
        }
        if (!(lo < hi - 1)) break;
        if (lo == lo0 && hi == hi0) {
            // No progress (NaN keys or many equal keys): finish the remaining range by sorting.
            std::sort(xs.begin() + (lo - 1), xs.begin() + hi, [](float a, float b) { return a < b; });
            break;
        }
    }
    if (!odd) {
        med = (x(h) + x(h1)) / 2.0f;
    } else {
        // At most two elements remain and may be out of order, which matters for a single middle;
        // the even case only needs their sum.
        if (x(lo) > x(hi)) std::swap(x(lo), x(hi));
        med = x(h1);
    }
}

} // namespace TSML_Maths
