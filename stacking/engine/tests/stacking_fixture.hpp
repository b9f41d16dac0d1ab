// Small engine states for the tests: layer types with their own definitions, atom types given by their
// coefficients (no file), transitions set pair by pair.
#pragma once

#include <memory>
#include <sstream>

#include "stacking/engine/engine_state.hpp"
#include "stacking/engine/scattering_factors.hpp"

namespace stacking_test {

using namespace stacking;

struct Fixture {
    std::unique_ptr<Engine_State> state = make_engine_state();
    std::ostringstream out;
    Engine_State& s = *state;

    // n layer types, each with its own definition holding one atom of type 1 at the origin.
    explicit Fixture(int n = 1) {
        s.out = &out;
        s.n_layers = n;
        s.n_layer_defs = n;
        for (int i = 1; i <= n; ++i) {
            s.layer_def(i) = i;
            s.def(i).atoms = {Layer_Atom{"C", {0.0, 0.0, 0.0}, 0.0, 1.0}};
        }
        s.n_atom_types = 1;
        s.atom_types(1) = "C   ";
        s.x_sf(1) = {2.31, 20.8439, 1.02, 10.2075, 1.5886, 0.5687, 0.865, 51.6512, 0.2156};
        s.e_z(1) = 6;
        s.n_sf(1) = 0.6646;
        for (int d = 1; d <= n; ++d) s.type_of(d, 1) = 1;
        s.cell_a = 2.46;
        s.cell_b = 2.46;
        s.cell_c = 3.35;
        s.cell_gamma = 2.0943951023931953;
        s.lambda1 = 1.5406;
        Set_Recip_Constants(s);
    }
    void transition(int i, int j, double alpha, double rx = 0, double ry = 0, double rz = 1) {
        Transition& t = s.t(i, j);
        t.alpha = alpha;
        t.Rx = rx;
        t.Ry = ry;
        t.Rz = rz;
    }
    // Two layer types stacking at random without damping, neutrons: (T - I) is singular at l = 0.
    // Leaves the state prepared for row (0, 0).
    void singular_pair();
    std::string text() {
        std::string r = out.str();
        out.str("");
        return r;
    }
};

} // namespace stacking_test

#include "stacking/engine/kernels.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"

inline void stacking_test::Fixture::singular_pair() {
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) transition(i, j, 0.5, 0, 0, 1);
    s.stacking_recursive = true;
    s.infinite_thickness = true;
    s.radiation = neutron;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) s.trans_damp(i, j) = 1.0;
    GET_G(s);
    bool ok = true;
    Optimz_Prepare(s, ok);
    Coords_To_Phase(s);
    Set_HK_Phases(s, 0, 0);
    Set_HK_Matrix(s, 0, 0);
}
