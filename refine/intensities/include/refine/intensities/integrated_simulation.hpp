// Simulation of integrated data (values without derivatives or normal equations) and the per-cycle
// pass of a pattern of integrated data: the calculation or simulation, then the cycle-mode agreement
// of each phase with its contribution to the global chi-square.
#pragma once

#include <vector>

#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// FF and CORR of every reflection of the phases of pattern n taking part; with Cry 4 the calculated
// flipping ratios become FOBS. ratios[ph] (NPHASE + 1 entries) = observed sum / calculated sum.
void Simulate_Flipping_Ratios(Engine_State& st, int n, std::vector<float>& ratios, const Sfac_Kernels& kernels);
void Simulate_Flipping_Ratios(Engine_State& st, int n, std::vector<float>& ratios);
// FF, CORR and the magnetic parts of every reflection of the phases of pattern n taking part.
void Simulate_SX_Intensities(Engine_State& st, int n, const Sfac_Kernels& kernels = Engine_Sfac_Kernels());

// True for an active pattern of integrated data that is not Laue data.
bool Integrated_Pattern(const Engine_State& st, int n);
// The calculation (or the simulation of a Cry 4 run) of pattern n in a cycle.
void Integrated_Cycle_Pass(Engine_State& st, int n, int npar);
// Phase ph's share c (W_PAT x Chi2_Intens) of pattern n in the global sums: the weighted sum of squares
// (c over the same divisor as Fit_Reduced_Chi2) and its observations. A non-finite c stops the run
// naming the phase and pattern (listed: also in the listing).
void Add_Phase_Chi2(Engine_State& st, int n, int ph, float c, bool listed, Fit_Sum* fit);
// The cycle-mode agreement of every contributing phase of pattern n: the sum of W_PAT x Chi2 of its
// integrated phases (by Add_Phase_Chi2). fit (when given) gains the
// weighted sum of squares (with W_PAT) and the number of the observations behind that sum.
float Integrated_Cycle_Chi2(Engine_State& st, int n, int cycle, bool listed, Fit_Sum* fit = nullptr);

} // namespace refine

namespace refine {

// The scattering factor (column 1) and magnetic form factor (column 2) of every (reflection, atom)
// pair of phase ph (nat atoms after offset) for the slots j_top down to j_first of pattern n, in the
// run's own table (Integrated_Work::Atom_Refl_Table), row (j_top - j) * nat + a. More pairs than
// MaxPOINT stop the run with the two messages of the table's size.
void Atom_Reflection_Tables(Engine_State& st, int n, int ph, int offset, int j_top, int j_first);
// The |F|^2 (times the phase's intensity factor) of slot j of a symmetry-mode phase (Jbt +-6) for
// scattering vector h and s2, from the atom table of the block whose top slot is j_top; the atom
// positions are the base positions moved by the mode amplitudes (built on the first call of the
// run). ASFA, BSFA of the slot are written unless the phase supplies them (Irf 3 or -4).
float Sfac_Atoms_Direct(Engine_State& st, int n, int j_top, int j, int ph, int offset, const std::array<float, 3>& h,
                        float s2);
// Column c (1 or 2) of row r of that table.
inline float Atom_Table_Value(const Engine_State& st, int r, int c) {
    return st.Rec.Int_Work.Atom_Refl_Table[std::size_t(2 * (r - 1) + (c - 1))];
}

} // namespace refine
