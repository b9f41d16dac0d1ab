// Descending selection sort of eigenvalues (optionally carrying their vector columns) and the
// stable counting sort of an index list by integer keys.
// Error state: sets Err_Maths on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <span>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// mode 1 also exchanges the columns of vectors (rows 1..n); any other mode sorts the values only.
// Arrays smaller than n set the maths error and change nothing.
void Sort_Eigen_Descending(std::span<float> values, Tessera::MatrixView<float> vectors, int n, int mode);

// output(1..n) = input(1..n) ordered by ascending keys(input(i)), stable; positions 1-based.
// An index outside the key array, or lists shorter than n, set the maths error; nothing is written.
void Sort_Index_By_Counting(std::span<const int> keys, int n, std::span<const int> input, std::span<int> output);

} // namespace TSML_Maths
