// Comparison of two engine states through the registry.
#include "refine/state/engine_state.hpp"

namespace refine {

Engine_State::Engine_State(const Refinement_Dims& d) : Dims(d) {
    Pat.size_fixed(Dims);
    Ph.size_fixed(Dims);
    PP.size_fixed(Dims);
    At.size_fixed(Dims);
    Rec.size_fixed(Dims);
    Ctl.size_fixed(Dims);
    Run.size_fixed(Dims);
}

Engine_State::~Engine_State() = default;

Registry Engine_State::Build_Registry() {
    Registry r;
    Run.enrol(r);
    Ctl.enrol(r);
    Dyn.enrol(r);
    Pat.enrol(r);
    Ph.enrol(r);
    PP.enrol(r);
    At.enrol(r);
    Rec.enrol(r);
    return r;
}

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
