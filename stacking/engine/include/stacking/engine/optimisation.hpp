// The set-up that every calculation relies on, split so that a run can place the symmetry step between
// the threshold and the wedge: Optimz_Prepare (existing transitions, powers of the layer count, uniform
// factors, the explicit-sequence check, the width table), THRESH (the threshold from 25 sample points,
// after Coords_To_Phase), Optimz_Wedge (axial note, horizontal mirror, wedge and its angles). OPTIMZ
// runs the four in that order.
#pragma once

#include <string_view>

#include "stacking/engine/engine_state.hpp"

namespace stacking {

// Knuth's subtractive generator (ran3); a negative seed restarts it.
double ran3(Random_State& r, int& seed);

bool Factors_Equal(const Engine_State& s, double Transition::*factor, double& average);

bool Optimz_Prepare(Engine_State& s, bool& ok);
bool THRESH(Engine_State& s, bool& ok);
void Optimz_Wedge(Engine_State& s);
// Prepare, Coords_To_Phase, THRESH (lambda restored), wedge. The job name is not used.
bool OPTIMZ(Engine_State& s, std::string_view job_name, bool& ok);

} // namespace stacking
