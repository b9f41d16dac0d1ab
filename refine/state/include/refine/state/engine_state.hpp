// The engine state: one heap record made of sub-records by axis and lifetime. One instance per program
// (or per test, with small limits), passed by reference; engine functions take the narrowest piece.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "refine/state/atom_store.hpp"
#include "refine/state/dynamic_arrays.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/pattern_store.hpp"
#include "refine/state/phase_pattern_store.hpp"
#include "refine/state/phase_store.hpp"
#include "refine/state/records.hpp"
#include "refine/state/registry.hpp"
#include "refine/state/run_context.hpp"
#include "refine/state/run_control.hpp"

namespace refine {

struct Rigid_Group_State;

struct Engine_State {
    Refinement_Dims Dims;
    Run_Context Run;
    Run_Control Ctl;
    Dynamic_Arrays Dyn;
    Pattern_Store Pat;
    Phase_Store Ph;
    Phase_Pattern_Store PP;
    Atom_Store At;
    Run_Records Rec;
    Message_Interface Msg;

    // Work tables of the kernels that live through a cycle: the orientation and parameter copies of
    // each shaped object (by atom row, rebuilt when the cycle number changes), and per phase the
    // displaced positions of a symmetry-mode phase with their derivatives by refined amplitude.
    struct Sfac_Work_Type {
        struct Object_Row {
            bool built = false;
            std::array<std::array<double, 3>, 3> rot{};
            std::array<float, 13> par{}; // parameters 19..31 as they were when the row was built
        };
        int Obj_Cycle = -2147483647;
        // The species factor of the last object call, kept while its species, pattern, job type, s2
        // and record are the same.
        struct Species_Cache {
            bool valid = false;
            int p = 0, m = 0, jtyp = 0;
            float s2 = 0.0f, fp = 0.0f, fpp = 0.0f, f = 0.0f;
            std::array<float, 11> rec{};
        } Obj_Species;
        // The spherical Bessel functions of the last harmonic-shell call (the same argument R Q for
        // every operator of a reflection).
        struct Bessel_Cache {
            bool valid = false;
            double x = 0.0;
            int lmax = -1;
            std::array<double, 22> sj{}, dj{};
        } Sash_Bessel;
        std::vector<Object_Row> Obj_Cache;
        struct Mode_Phase {
            std::vector<std::array<float, 3>> pos; // by atom of the phase
            std::vector<int> amps;                 // the refined amplitudes in use
            std::vector<float> dpos;               // (3, amps, atom of the phase)
        };
        std::vector<Mode_Phase> Modes; // by phase
    } Sfac_Work;

    // The axial-divergence profiles the agreement walk made after a cycle's shifts, by pattern and
    // reflection, with what made them: the final pass, which needs the same profiles at the same
    // positions, takes a reflection's from here when its peak and points are the very same.
    struct Walk_Profile_Work {
        struct Peak { // kept when count > 0
            float pos = 0, fwhm = 0, s_l = 0, d_l = 0, eta = 0, bragg = 0;
            bool hps = false;
            std::array<float, 4> asym{}; // the Gaussian asymmetry coefficients
            std::size_t first = 0, count = 0;
        };
        struct Pattern {
            std::vector<Peak> peaks; // by reflection, 1-based
            // The peaks' points (1-based), abscissae and profile values, one after the other; room made
            // once for the walk's windows, so that no peak's values are copied again as it grows.
            std::unique_ptr<int[]> at;
            std::unique_ptr<float[]> x, omega;
            std::size_t capacity = 0, used = 0;
        };
        std::vector<Pattern> patterns; // by pattern, 1-based
    } Walk_Profiles;

    // The rigid groups and molecules of the run (refine/rigid); made on first use.
    std::shared_ptr<Rigid_Group_State> Rigid;

    // Report figure of array bytes (static part plus the dynamic arrays), never the real footprint.
    std::int64_t Memory_Count = 0;
    bool Arrays_Allocated = false;

    // Out of line: the stores' constructors and destructors are large, and every file that made or
    // destroyed a state would compile its own copy of them.
    explicit Engine_State(const Refinement_Dims& d = Refinement_Dims{});
    ~Engine_State();
    Engine_State(const Engine_State&) = delete;
    Engine_State& operator=(const Engine_State&) = delete;

    // Every store of the state, in a fixed order (the same for every instance).
    Registry Build_Registry();
};

// The state lives on the heap (the fixed stores alone are about 100 MB at the standard limits).
inline std::unique_ptr<Engine_State> Make_Engine_State(const Refinement_Dims& d = Refinement_Dims{}) {
    return std::make_unique<Engine_State>(d);
}

// Names of the stores whose values differ between two states (empty when they are the same).
std::vector<std::string> Differing_Stores(Engine_State& a, Engine_State& b);

} // namespace refine
