// SORT: median-of-three quicksort of an index array with insertion for short ranges and an
// explicit stack of 50 entries. Scans are bounded by the sub-range, so NaN keys cannot walk
// outside it.
#include "math/sorting.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "math/error_states.hpp"
#include "math/text_partition.hpp"

namespace TSML_Maths {

namespace {

// Sorts positions, not keys: index receives 1-based positions into keys in ascending key order,
// and keys is only read. Keys 30, 10, 20 with n = 3 give index 2, 3, 1. Entries of index past n
// keep their values, and a count of zero or less leaves the whole array alone. Equal keys may come
// out in either order once a range is long enough to be partitioned.
template <class K> void sort_index(std::span<const K> keys, int n, std::span<int> index) {
    Err_Maths.reset();
    if (n <= 0) return;
    if (std::size_t(n) > keys.size() || std::size_t(n) > index.size()) {
        Err_Maths.set(" SORT: the count is larger than the key or index array");
        return;
    }
    // Both helpers take 1-based places, so ix(1) is index[0]. key(i) reads through the index, so
    // it follows every swap of ix.
    auto ix = [&](int i) -> int& { return index[std::size_t(i) - 1]; };
    auto key = [&](int i) { return keys[std::size_t(ix(i)) - 1]; };
    // A pending range takes two entries, so 25 ranges fit; stack[0] stays unused and top == 0
    // means nothing is pending.
    constexpr int nstack = 50;
    int stack[nstack + 1] = {};
    for (int k = 1; k <= n; ++k) ix(k) = k;
    int top = 0, l = 1, r = n;
    while (true) {
        // Ranges of up to seven entries are finished by insertion.
        if (r - l < 7) {
            for (int j = l + 1; j <= r; ++j) {
                const int t = ix(j);
                const K v = keys[std::size_t(t) - 1];
                int i = j - 1;
                // The bound is tested before the key: with l = 1, key(0) would read in front of
                // index. The strict comparison stops at an equal key.
                while (i >= l && key(i) > v) {
                    ix(i + 1) = ix(i);
                    --i;
                }
                ix(i + 1) = t;
            }
            if (top == 0) return;
            r = stack[top];
            l = stack[top - 1];
            top -= 2;
        } else {
            // The middle entry moves to l + 1, then three exchanges leave key(l + 1) <= key(l) <=
            // key(r), with the median at l as pivot. First, middle and last keys 5, 9, 2 become 5
            // at l, 2 at l + 1 and 9 at r.
            const int k = (l + r) / 2;
            std::swap(ix(k), ix(l + 1));
            if (key(l + 1) > key(r)) std::swap(ix(l + 1), ix(r));
            if (key(l) > key(r)) std::swap(ix(l), ix(r));
            if (key(l + 1) > key(l)) std::swap(ix(l + 1), ix(l));
            int i = l + 1, j = r;
            const int p = ix(l);
            const K v = keys[std::size_t(p) - 1];
            while (true) {
                // Both scans step before they test, so they move past the pair just exchanged.
                // They also stop on keys equal to the pivot, which splits a run of duplicates
                // between the two sides.
                do ++i;
                while (i < r && key(i) < v);
                do --j;
                while (j > l && key(j) > v);
                if (j < i) break;
                std::swap(ix(i), ix(j));
            }
            // The pivot lands at j, its final place, and belongs to neither remaining range.
            ix(l) = ix(j);
            ix(j) = p;
            top += 2;
            // Checked before the writes below. On this return index is still a permutation of
            // 1..n, but only partly sorted.
            if (top > nstack) {
                Err_Maths.set(" NSTACK too small in SORT");
                return;
            }
            // The longer part waits on the stack and the shorter is sorted next, which keeps the
            // stack shallow. With l = 1, j = 6, i = 7, r = 20, the range 7..20 is pushed and 1..5
            // follows.
            if (r - i + 1 >= j - l) {
                stack[top] = r;
                stack[top - 1] = i;
                r = j - 1;
            } else {
                stack[top] = j - 1;
                stack[top - 1] = l;
                l = i;
            }
        }
    }
}

template <class T> void swap_vectors(std::span<T> a, std::span<T> b) {
    if (a.size() != b.size()) return;
    const std::vector<T> copy(a.begin(), a.end());
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = b[i];
    for (std::size_t i = 0; i < a.size(); ++i) b[i] = copy[i];
}

// Rows and columns must both agree: a 2 by 3 view against a 3 by 2 one changes nothing, and no
// error is set.
template <class T> void swap_matrices(Tessera::MatrixView<T> a, Tessera::MatrixView<T> b) {
    if (a.rows != b.rows || a.cols != b.cols) return;
    for (int j = 0; j < a.cols; ++j)
        for (int i = 0; i < a.rows; ++i) std::swap(a(i, j), b(i, j));
}

// The mask must be as long as the data; otherwise nothing is exchanged. It is copied before the
// first exchange, so the selection is fixed from the start.
template <class T> void swap_masked(std::span<T> a, std::span<T> b, std::span<const bool> mask) {
    if (a.size() != b.size() || a.size() != mask.size()) return;
    const std::vector<bool> m(mask.begin(), mask.end());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (m[i]) std::swap(a[i], b[i]);
}

template <class T>
void swap_masked(Tessera::MatrixView<T> a, Tessera::MatrixView<T> b, Tessera::MatrixView<const bool> mask) {
    if (a.rows != b.rows || a.cols != b.cols || a.rows != mask.rows || a.cols != mask.cols) return;
    for (int j = 0; j < a.cols; ++j)
        for (int i = 0; i < a.rows; ++i)
            if (mask(i, j)) std::swap(a(i, j), b(i, j));
}

} // namespace

void SORT(std::span<const int> keys, int n, std::span<int> index) { sort_index(keys, n, index); }
// Comparisons with a NaN are false, so NaN keys can leave the order around them unsorted, though
// index still holds each position once.
void SORT(std::span<const float> keys, int n, std::span<int> index) { sort_index(keys, n, index); }

// Unlike SORT, this moves the texts themselves and covers the whole span.
void Sort_Strings(std::span<std::string> texts) {
    // Texts of one declared length that compare equal are identical, so any correct sort gives
    // the quicksort's result; this one stays O(m log m) on input that is already ordered.
    std::sort(texts.begin(), texts.end(),
              [](const std::string& a, const std::string& b) { return detail::compare_padded(a, b) < 0; });
}

void Swap_Values(double& a, double& b) { std::swap(a, b); }
void Swap_Values(std::span<double> a, std::span<double> b) { swap_vectors(a, b); }
void Swap_Values(Tessera::MatrixView<double> a, Tessera::MatrixView<double> b) { swap_matrices(a, b); }
void Swap_Values(int& a, int& b) { std::swap(a, b); }
void Swap_Values(std::span<int> a, std::span<int> b) { swap_vectors(a, b); }
void Swap_Values(Tessera::MatrixView<int> a, Tessera::MatrixView<int> b) { swap_matrices(a, b); }
void Swap_Values(float& a, float& b) { std::swap(a, b); }
void Swap_Values(std::span<float> a, std::span<float> b) { swap_vectors(a, b); }
void Swap_Values(Tessera::MatrixView<float> a, Tessera::MatrixView<float> b) { swap_matrices(a, b); }
void Swap_Values(int& a, int& b, bool mask) {
    if (mask) std::swap(a, b);
}
void Swap_Values(float& a, float& b, bool mask) {
    if (mask) std::swap(a, b);
}
// A size mismatch is silent here too, so a caller that must know has to compare the sizes itself.
void Swap_Values(std::span<int> a, std::span<int> b, std::span<const bool> mask) { swap_masked(a, b, mask); }
void Swap_Values(std::span<float> a, std::span<float> b, std::span<const bool> mask) { swap_masked(a, b, mask); }
void Swap_Values(Tessera::MatrixView<int> a, Tessera::MatrixView<int> b, Tessera::MatrixView<const bool> mask) {
    swap_masked(a, b, mask);
}
void Swap_Values(Tessera::MatrixView<float> a, Tessera::MatrixView<float> b, Tessera::MatrixView<const bool> mask) {
    swap_masked(a, b, mask);
}

} // namespace TSML_Maths
