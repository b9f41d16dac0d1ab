// The magnetic structure-factor kernels of purely magnetic phases and their fast twins for the
// global searches: Fourier coefficients (Sfac_Magnetic), basis functions (Sfac_Mag_Basis), helices in
// real space (Sfac_Mag_Helical) and the user's conical model (Sfac_Mag_User); the refinement
// kernels themselves are declared with the dispatcher that calls them.
#pragma once

#include "refine/sfac/sfac_dispatch.hpp"

namespace refine {

// The fast twins give the refinement kernel's value without derivatives, with the magnetic form
// factor of atom j read from the prepared table VAR((ir0 - ir) x nat + j, 2); an entry outside the
// table stops the run naming the kernel. The vector is always IHKL(ir, n).
void Sfac_Magnetic_Fast(Engine_State& st, int ir0, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result);
void Sfac_Mag_Basis_Fast(Engine_State& st, int ir0, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result);
// The joint nuclear and magnetic kernel's value without derivatives, with a working set of its own.
void Sfac_Nuc_Mag_Fast(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear,
                       float& magnetic);
// The same for a phase described by symmetry modes: no derivative tables, no phase angle.
void Sfac_Nuc_Mag_Modes_Fast(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear,
                             float& magnetic);

} // namespace refine

namespace refine {

// The squared magnetic structure factor of powder reflection ir of pattern n for a purely magnetic
// phase (Jbt 1, -1, 5, -5): the kernel by Hel and Isy through the dispatcher (chiral mix and magnetic
// domains included), its derivatives added to deriv (1-based, nullptr: none). For a joint phase
// (Jbt -6, +-10, +-15) the nuclear plus the magnetic value, the magnetic one kept for the listing.
float Powder_Magnetic_Structure_Factor(Engine_State& st, int n, int ir, int ph, const std::array<float, 3>& H,
                                       float s2, float* deriv);

} // namespace refine

namespace refine {

// The listing of the crystal-axis components of the Fourier coefficients of the moments of a phase
// given in spherical form (after a search): one line per atom on the listing unit, and the real
// parts with their standard deviations stored for the result files (atoms of N_t 1, or 3 in a phase
// of Jbt -1 or -10). The cell lengths are those of pattern p, as the kernels use them.
void Write_Mag_Fourier_Coeffs(Engine_State& st, int p, int ph, int offset);

// Row m of phase ph of the moment store (Mag_Moment_Cryst, Mag_Moment_Sigma): the store grows to
// hold every magnetic atom of a phase, its first rows kept.
void Store_Moment_Row(Engine_State& st, int ph, int m, const std::array<double, 3>& x, const std::array<double, 3>& s);

} // namespace refine
