// Only the benchmarks' twin of crvk compiles the writers with TESSERA_IN_PLACE_TWIN (bench/CMakeLists.txt):
// its files written anew go straight over their targets, with no temporary, result set or job lock, so
// that a benchmark times what that discipline costs. No program of the suite is built so.
#pragma once

namespace Tessera {
#ifdef TESSERA_IN_PLACE_TWIN
inline constexpr bool results_written_in_place = true;
#else
inline constexpr bool results_written_in_place = false;
#endif
} // namespace Tessera
