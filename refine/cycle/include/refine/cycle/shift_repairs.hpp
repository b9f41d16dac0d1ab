// What the shift step does once every item moved, in the order the cycle is listed: the repairs of
// values the model cannot use (set to a usable value or back to the previous one and, for a profile
// slot, the multiplier of its code halved, in every cycle that needs it) and the values that follow the
// moved ones (the cell, the wavelengths and instrument constants, positions taken from a mode phase,
// helix moments). The messages and what the listing shows as it was go to the record, for the listing
// to put where it lists the item.
#pragma once

#include <array>
#include <vector>

#include "refine/cycle/shift_step.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Right after slot m of phase ph in pattern n moved (its listed shift and sigma in R): a negative X,
// Y or L_Aniso_Strain (Npr 4 or 7), time-of-flight absorption (Iabscor 4), Lorentzian gamma-1 or
// Gaussian sigma-1 (no resolution file). Only when the shift was added directly: no limits in the
// run, or a parameter beyond the refined ones. The listed sigma becomes 1 (or 0 for a value put back).
// Notes at Profile_Slots.
void Fix_Shifted_Profile_Slot(Engine_State& st, Shift_Record& R, int n, int ph, int m);

// Once per phase and pattern after the slot repairs, on the current values: a negative scale,
// extinction and absorption (time of flight), a preferred-orientation fraction outside 0..1, a
// negative March-Dollase G1; for an integrated-intensity phase (Irf 4 or -4) each of its 24 scale
// slots. Notes at Profile_Slots.
void Fix_Profile_Values(Engine_State& st, Shift_Record& R, int n, int ph);

// The cell step after the slots of phase ph in pattern n moved: direct cell and sigmas from the metric
// coefficients (angles within 2E-5 of 90 or 120 snapped), cell shifts against the previous cell
// (Phase_Cell), the recording of the cell in VALX/SVALX, the volume record, and Phase_Metrics rebuilt;
// the listed cell and what it replaced go to R. When the new cell cannot be built the phase keeps its
// previous cell and record, slots 6..11 go back to metric_before and a note at Phase_Cell names the
// phase and the pattern. scale_sigma: the sigma of the scale (slot 1) for the volume record. Returns
// false when the previous cell was kept.
bool Rebuild_Phase_Cell(Engine_State& st, Shift_Record& R, int n, int ph, const float (&metric_before)[6],
                        float scale_sigma);
// The same with the coefficients before the cycle's shift and the sigma of the scale from R.
bool Update_Phase_Cell(Engine_State& st, Shift_Record& R, int n, int ph);

// Nor 2 or 3: r, fraction and their sigmas of each direction (up to 5) as they stand, the last
// fraction derived from the others (so a negative one shows).
std::vector<Multiaxial_Direction> Multiaxial_Values(const Engine_State& st, const Shift_Record& R, int n, int ph);

// Multi-axial March-Dollase (Nor 2 or 3): the directions as listed kept in R (Multiaxial_Values), then
// each r(i) outside 0..3 and each copied w(i) outside 0..1 back to its previous value (multiplier
// halved); the last fraction is 1 minus the others as copied; when that is negative every fraction
// becomes 1/n. Notes at Multiaxial. Returns the repaired copies.
std::vector<Multiaxial_Direction> Fix_Multiaxial_Fractions(Engine_State& st, Shift_Record& R, int n, int ph);

// The further parameters of phase ph (slots 97 + j of pattern 1) inside the bounds given for the
// amplitudes of its symmetry modes (nuclear, then magnetic ones).
void Bound_Further_Parameters(Engine_State& st, int ph);

// The global values of powder pattern n that follow its moved parameters: the wavelengths and their
// ratio, the microabsorption parameters kept in range (notes at Microabsorption, phase 0), the
// transformation of a background file reset when it runs away, the effective instrument constants.
void Update_Global_Values(Engine_State& st, Shift_Record& R, int n);

// The cosines of the axis angles of phase ph as the cycle started (R): those of the cell of the first
// pattern that takes part and sees the phase, the record's own angles else.
std::array<double, 3> Phase_Axis_Cosines(const Engine_State& st, const Shift_Record& R, int ph);

// A magnetic phase named after an earlier symmetry-mode phase i ("magph" and i) takes the displaced
// positions of i for its atoms of the same labels; the first such phase i is used. The positions as
// they were go to R.Before_Repair: the atom section lists them.
void Take_Displaced_Positions(Engine_State& st, Shift_Record& R, int ph);

// A helix (Hel 1, not a basis-function phase) keeps its imaginary moment orthogonal to the real one:
// Iz from the other components (Jbt 1, Rz refined), or the imaginary angles from the real ones (Jbt -1,
// Rphi refined).
void Keep_Helix_Orthogonal(Engine_State& st, const Shift_Record& R, int ph);

// The rows of the moment store (the moments along a, b, c the result files read) of magnetic phase ph:
// those built from mode amplitudes, moments along the axes, and spherical moments when the cycle is
// listed in full.
void Store_Moment_Rows(Engine_State& st, const Shift_Record& R, int ph, bool listed_in_full);

// Every repair of the cycle, in the order the cycle is listed: per phase its displaced positions,
// helix moments and moment rows, per pattern it contributes
// to, its profile slots and values, its further parameters with the first of those patterns, its cell,
// its March-Dollase directions;
// then the global values of every powder pattern.
void Repair_Shifted_Values(Engine_State& st, Shift_Record& R, bool listed_in_full);

} // namespace refine
