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
    return out;
}

} // namespace refine
