// Comparison of two engine states through the registry.
#include "refine/state/engine_state.hpp"

namespace refine {

std::vector<std::string> Differing_Stores(Engine_State& a, Engine_State& b) {
    Registry ra = a.Build_Registry();
    Registry rb = b.Build_Registry();
    std::vector<std::string> out;
    const auto& ia = ra.items();
    const auto& ib = rb.items();
    for (std::size_t k = 0; k < ia.size() && k < ib.size(); ++k)
        if (!ia[k].equal(ia[k].object, ib[k].object)) out.push_back(ia[k].name);
    // Both states enrol the same stores in the same order; a longer list can only come from a build
    // mix-up, and its extra names count as differing.
    for (std::size_t k = ib.size(); k < ia.size(); ++k) out.push_back(ia[k].name);
    for (std::size_t k = ia.size(); k < ib.size(); ++k) out.push_back(ib[k].name);
    return out;
}

} // namespace refine
