// The benchmarks' twin of crvk: the same program, with its result files written straight over their
// targets (no temporaries, result set or job lock), to time what that discipline costs.
#include "math/output_file.hpp"

namespace {

const int in_place = (Tessera::write_results_in_place_for_timing(), 0);

} // namespace
