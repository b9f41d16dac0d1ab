// Structure factor of one reflection at a time, with the derivatives of |F|^2 by refinement code:
// from the single-reflection set-up (indices and s^2 given) or from reflection n of the list tables.
// Error state: both entries clear Err_SFac on entry; tables that do not fit set it and change nothing.
#pragma once

#include <complex>
#include <span>

#include "sfac/sfac_tables.hpp"

namespace TSML_SFac_Tables {

// Mode 'P' (either case) averages over h and -h (powder); any other letter gives the single-crystal
// |F|^2. Radiation exactly 'N', 'X' or 'E', matching the set-up. Deriv[n - 1] accumulates the
// derivative for refinement code n (never cleared here); Fc receives (A, B).
void Calc_SF_Reflection(const SF_Tables& T, char Mode, char Radiation, const Hkl3& Hkl, float S2,
                        const Atom_List_Type& Atm, const SpaceGroup_Type& Grp, float& Sf2,
                        std::span<float> Deriv = {}, std::complex<float>* Fc = nullptr);
void Calc_SF_Reflection_Table(const SF_Tables& T, char Mode, char Radiation, int N_Ref, float S2,
                              const Atom_List_Type& Atm, const SpaceGroup_Type& Grp, float& Sf2,
                              std::span<float> Deriv = {}, std::complex<float>* Fc = nullptr);

} // namespace TSML_SFac_Tables
