// The checks the magnetic kernels rely on, made once at set-up so that no kernel indexes outside its
// tables: the operator count with the time-reversal doubling within N_EQ, every magnetic matrix a
// signed entry 1..36 of the rotation table, every atom's matrix set within 1..MagMat; and that no
// moment is left out of flipping ratios.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "refine/setup/magnetic_phase_checks.hpp"
#include "math/units.hpp"
#include "refine/host/run_streams.hpp"
#include "refine/state/atom_slots.hpp"
#include "refine/state/messages.hpp"

namespace refine {

namespace {

[[noreturn]] void refuse(const Engine_State& st, const std::string& text) {
    Tessera::write_record(Run_Unit::Listing, text);
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

// Flipping ratios take the magnetic amplitude from the form-factor models (the orbital and multipole
// atoms) alone: the moment of an ordinary magnetic atom would be left out of every ratio.
void refuse_plain_moments_in_flipping_ratios(const Engine_State& st, int p) {
    if (std::abs(st.Ph.Jbt(p)) != 10) return;
    bool ratios = false;
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k)
        ratios = ratios || (st.PP.Contrib(p, k) != 0 && std::abs(st.PP.Irf(p, k)) == 4 && st.PP.Itypdata(p, k) == 2);
    if (!ratios) return;
    const int off = Atom_Offset(st.Ph, p);
    for (int j = 1; j <= st.Ph.Nat(p); ++j) {
        const int u = off + j;
        if (st.At.N_t(u) != 1 && st.At.N_t(u) != 3) continue;
        bool moment = false;
        for (int c = Moment::Rx; c <= Moment::Iz; ++c) moment = moment || st.At.Atom_Par(u, c) != 0.0f;
        if (moment)
            refuse(st, " => Flipping ratios of phase " + std::to_string(p) + ": the moment of atom " +
                           std::string(st.At.Atom_Label(u).trimmed()) +
                           " is not used: the magnetisation goes in form-factor model atoms (DIPO, QUAD, HXAP, OCTU, DISP, MULT "
                           "or MPOL)");
    }
}

} // namespace

void Check_Magnetic_Phase(const Engine_State& st, int p) {
    refuse_plain_moments_in_flipping_ratios(st, p);
    const auto& P = st.Ph;
    const int jbt = std::abs(P.Jbt(p));
    const bool matrices = (jbt == 1 || jbt == 10 || jbt == 15) && P.Isy(p) != -2 && P.MagMat(p) > 0;
    if (!matrices) return;
    const std::string phase = " of phase " + std::to_string(p);
    const bool doubled = (jbt == 10 || jbt == 15) && P.Cen(p) == 2 && P.Nsym(p) + 1 <= P.Time_Rev.extent(2) &&
                         P.Time_Rev(p, P.Nsym(p) + 1) == -1;
    const int nops = P.Nsym(p) * (doubled ? 2 : 1);
    if (nops > st.Dims.N_EQ || nops > P.Mag_Rot.extent(3))
        refuse(st, " => Too many symmetry operators (" + std::to_string(nops) + ", with the time-reversed centre)" + phase +
                       ": maximum " + std::to_string(st.Dims.N_EQ));
    for (int s = 1; s <= nops; ++s)
        for (int n = 1; n <= P.MagMat(p); ++n) {
            const int m = P.Mag_Rot(p, n, s);
            if (m == 0 || std::abs(m) > 36)
                refuse(st, " => Magnetic matrix " + std::to_string(n) + " of operator " + std::to_string(s) + phase +
                               " is not one of the 36 reference rotations");
        }
    const int off = Atom_Offset(P, p);
    for (int j = 1; j <= P.Nat(p); ++j) {
        const int u = off + j;
        const int nt = st.At.N_t(u);
        if (nt == 0 || nt == 2) continue;
        const int m = st.At.Mag(u);
        if (m < 1 || m > P.MagMat(p))
            refuse(st, " => Atom " + std::string(st.At.Atom_Label(u).trimmed()) + phase + " names the magnetic matrix set " +
                           std::to_string(m) + " (the phase has " + std::to_string(P.MagMat(p)) + ")");
    }
}

} // namespace refine
