// The partition step of the text quicksort (Hoare, about the first element), on fixed-length
// blank-padded texts compared as unsigned bytes.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace TSML_Maths {

namespace detail {
// <0, 0, >0 as a is below, equal to or above b; the shorter text counts as blank-extended.
int compare_padded(std::string_view a, std::string_view b);
} // namespace detail

// On return a(1..split-1) <= pivot <= a(split..n), split 1-based; an empty array gives split 1.
void Partition_Strings(std::span<std::string> a, int& split);

} // namespace TSML_Maths
