#include "math/vector_kernels.hpp"

#include <cstdlib>
#include <string_view>

namespace Tessera {

namespace {

bool plain_asked() {
    const char* v = std::getenv("TESSERA_PLAIN_KERNELS");
    return v != nullptr && std::string_view(v) == "1";
}

} // namespace

bool Vector_Kernels() {
#if defined(__x86_64__) && defined(__GNUC__)
    // Called by the kernels' dispatch tables, which may be built before the library's own start-up.
    static const bool yes = [] {
        __builtin_cpu_init();
        return !plain_asked() && __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
#else
    return false;
#endif
}

bool Fused_Kernels() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool yes = [] {
        __builtin_cpu_init();
        return Vector_Kernels() && __builtin_cpu_supports("fma") != 0;
    }();
    return yes;
#else
    return false;
#endif
}

} // namespace Tessera
