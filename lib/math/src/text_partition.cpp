// Hoare partition of a text array; the pivot is a copy of the first element and is not moved
// to a final place.
#include "math/text_partition.hpp"

#include <utility>

namespace TSML_Maths {

namespace detail {
int compare_padded(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned char ca = k < a.size() ? static_cast<unsigned char>(a[k]) : ' ';
        const unsigned char cb = k < b.size() ? static_cast<unsigned char>(b[k]) : ' ';
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}
} // namespace detail

void Partition_Strings(std::span<std::string> a, int& split) {
    const int n = int(a.size());
    if (n < 1) {
        split = 1;
        return;
    }
    auto at = [&](int k) -> std::string& { return a[std::size_t(k) - 1]; };
    const std::string x = at(1);
    int i = 0, j = n + 1;
    while (true) {
        do --j;
        while (j > 1 && detail::compare_padded(at(j), x) > 0);
        do ++i;
        while (i < n && detail::compare_padded(at(i), x) < 0);
        if (i < j) {
            std::swap(at(i), at(j));
        } else {
            split = i == j ? i + 1 : i;
            return;
        }
    }
}

} // namespace TSML_Maths
