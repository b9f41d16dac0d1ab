/*
 * Chains the set-up steps in a fixed order, each working on the state the earlier ones left in s,
 * and returns false at the first failure; the Laue code is settled before Optimz_Wedge runs.
 */
#include "stacking/engine/calculation_setup.hpp"

#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/scattering_factors.hpp"
#include "stacking/engine/symmetry_analysis.hpp"

namespace stacking {

bool Prepare_Calculation(Engine_State& s) {
    if (!Check_Engine_Counts(s)) return false;
    if (!GET_G(s)) return false;
    if (s.stacking_explicit && s.random_sequence && !GETLAY(s)) return false;
    Set_Recip_Constants(s);
    Damp_Transitions(s);
    bool ok = true;
    if (!Optimz_Prepare(s, ok) || !ok) return false;
    Coords_To_Phase(s);
    // THRESH may change lambda1, so it is saved here and put back before ok is tested, which
    // covers a failure too.
    const double lambda = s.lambda1;
    s.n_sym_trials = 25;
    THRESH(s, ok);
    s.lambda1 = lambda;
    if (!ok) return false;
    if (s.laue_code == 0) {
        say(s, " => WARNING: Unknown Laue symmetry " + s.symm_name + ": -1 is used");
        s.laue_code = 1;
    }
    if (s.laue_code == -1) {
        s.laue_code = GET_SYM(s, ok);
        if (!ok) return false;
    } else {
        CHK_SYM(s, ok);
        if (!ok) return false;
    }
    if (s.laue_code < 1 || s.laue_code > 11) s.laue_code = 1;
    s.point_group_name = Point_Group_Symbol(s.laue_code);
    Optimz_Wedge(s);
    return true;
}

} // namespace stacking
