// Which lines the profile block of a phase holds in a pattern. The reader and the writer ask the same
// predicates, so that a written block reads back line for line; the size, strain and TLS lines of a
// later build use them as well.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Most scale factors (or domains) the slots of a block carry, preferred-orientation axes of the
// multi-axial models, and hkl-dependent shift conditions.
inline constexpr int Max_Scale_Factors = 24;
inline constexpr int Max_Pref_Axes = 5;
inline constexpr int Max_Shift_Conditions = 10;

// The three forms of a block: integrated intensities (Irf +-4 or Cry 4), time of flight (Uni 1), or
// constant wavelength.
struct Profile_Form {
    bool integrated = false;
    bool tof = false;
};
Profile_Form Form_Of(const Engine_State& st, int p, int n);

// Scale factors (no domains) or domains of the integrated form: the lines after the first follow it.
int Scale_Count(const Engine_State& st, int p, int n);
// The Ur ... (Npr 11) or Gam ... (time of flight) half-width line.
bool Second_Width_Line(const Engine_State& st, int p, int n);
// ModS 101..114 and -102: the shift lines by Laue class follow the shift line.
bool Anisotropic_Shift_Model(int mods);
// The size-and-strain section holds at least one line for the phase's Str, Size-Model, Strain-Model
// and profile function.
bool Size_Strain_Lines(const Engine_State& st, int p, int n);
// The TLS lines of a rigid-body phase with further parameters.
bool TLS_Lines(const Engine_State& st, int p);
// Later lines of the block carry slots 18..20 (the strain lines by Laue class), or slot 51 (selective
// size, size harmonics, generalised size): the shape and half-width lines then write 0 there.
bool Strain_Lines_Carry_18_20(const Engine_State& st, int p);
bool Size_Lines_Carry_51(const Engine_State& st, int p);

} // namespace refine
