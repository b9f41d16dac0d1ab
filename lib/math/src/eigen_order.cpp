// Eigenvalue ordering and the counting sort. A key range too wide for a count table is sorted
// by a stable comparison sort instead, which gives the same order.
#include "math/eigen_order.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "math/error_states.hpp"

namespace TSML_Maths {

// Both functions check their sizes before touching any data and, on a mismatch, set Err_Maths and
// leave the outputs as they were. Eigenvalues are put in descending order in place by selection,
// and with mode 1 each exchange also swaps the two vector columns. The index sort works on 1-based
// positions into keys and writes them to output in ascending key order, equal keys staying in
// input order.
void Sort_Eigen_Descending(std::span<float> values, Tessera::MatrixView<float> vectors, int n, int mode) {
    if (n <= 1) return;
    if (std::size_t(n) > values.size() || (mode == 1 && (vectors.rows < n || vectors.cols < n))) {
        Err_Maths.set(" Sort_Eigen_Descending: the arrays hold fewer than n eigenvalues or vectors");
        return;
    }
    for (int i = 0; i < n - 1; ++i) {
        int k = i;
        float p = values[i];
        // The >= picks the last of several equal values, so ties can change places: 5, 5 is
        // exchanged once, columns included with mode 1.
        for (int j = i + 1; j < n; ++j)
            if (values[j] >= p) {
                k = j;
                p = values[j];
            }
        if (k != i) {
            values[k] = values[i];
            values[i] = p;
            if (mode == 1)
                for (int r = 0; r < n; ++r) std::swap(vectors(r, i), vectors(r, k));
        }
    }
}

void Sort_Index_By_Counting(std::span<const int> keys, int n, std::span<const int> input, std::span<int> output) {
    if (n <= 0) return;
    if (std::size_t(n) > input.size() || std::size_t(n) > output.size()) {
        Err_Maths.set(" Sort_Index_By_Counting: the index lists hold fewer than n entries");
        return;
    }
    // All indices are checked before the first write. Passing with n > 0 also proves keys is not
    // empty, which the dereferences below need.
    for (int i = 0; i < n; ++i)
        if (input[i] < 1 || std::size_t(input[i]) > keys.size()) {
            Err_Maths.set(" Sort_Index_By_Counting: index outside the key array");
            return;
        }
    const auto [lo_it, hi_it] = std::minmax_element(keys.begin(), keys.end());
    const std::int64_t lo = *lo_it, range = std::int64_t(*hi_it) - lo + 1;
    auto key = [&](int m) { return keys[std::size_t(m) - 1]; };
    // With 1000 keys and n = 1000 the second bound is 8000, so the limit is 1048576 counters.
    if (range > std::max<std::int64_t>(1 << 20, 4 * std::int64_t(keys.size() + std::size_t(n)))) {
        std::vector<int> order(input.begin(), input.begin() + n);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        std::copy(order.begin(), order.end(), output.begin());
        return;
    }
    std::vector<int> count(std::size_t(range), 0);
    for (int i = 0; i < n; ++i) ++count[std::size_t(key(input[i]) - lo)];
    // Counts become first slots: 2, 0, 3 turns into 0, 2, 2.
    int total = 0;
    for (int& c : count) {
        const int old = c;
        c = total;
        total += old;
    }
    // Input must not overlap output here, since a slot may be written before that input entry is
    // read.
    for (int i = 0; i < n; ++i) {
        const int m = input[i];
        const int slot = count[std::size_t(key(m) - lo)]++;
        output[std::size_t(slot)] = m;
    }
}

} // namespace TSML_Maths
