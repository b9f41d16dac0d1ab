// The symmetry-mode kernel. Each vector record of the phase moves the atom whose label equals its
// own (all six characters) by amplitude x coefficient x vector; records naming no atom move nothing.
#include "refine/sfac/sfac_modes.hpp"

#include <algorithm>
#include <cmath>

#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// Positions start from the atom parameters and gain one linear term per matching record. The
// derivative table is laid out by atom, then refined amplitude, then component, and both tables
// are rebuilt from scratch.
void Build_Mode_Positions(const Engine_State& st, int ph, int nat, int offset,
                          Engine_State::Sfac_Work_Type::Mode_Phase& mp, bool derivatives) {
    const int namp = st.Rec.N_amplitudes.extent(1) >= ph ? st.Rec.N_amplitudes(ph) : 0;
    // The width of Prof_Par limits the amplitudes; the limit can fall below zero, in which case no
    // amplitude is used.
    const int last = std::min(namp, st.PP.Prof_Par.upper(2) - 97);
    // Only the refined amplitudes keep derivative rows, so the table is cleared over those alone.
    std::vector<int> slot(std::size_t(std::max(last, 0)) + 1, -1);
    mp.amps.clear();
    for (int k = 1; k <= last; ++k)
        if (derivatives && st.PP.Prof_Code(ph, Prof::Further_Base + k, 1) != 0) {
            // Maps an amplitude to its derivative row: if only 2 and 5 are refined, slot[2] = 0,
            // slot[5] = 1 and amps holds {2, 5}.
            slot[std::size_t(k)] = int(mp.amps.size());
            mp.amps.push_back(k);
        }
    const std::size_t na = mp.amps.size();
    mp.pos.assign(std::size_t(std::max(nat, 0)), {});
    mp.dpos.assign(std::size_t(std::max(nat, 0)) * na * 3, 0.0f);
    const std::vector<Mode_Vector_Type>* vectors =
        std::size_t(ph) <= st.Rec.Vector_Modes.size() ? &st.Rec.Vector_Modes[std::size_t(ph - 1)] : nullptr;
    for (int j = 1; j <= nat; ++j) {
        const int i = offset + j;
        auto& p = mp.pos[std::size_t(j - 1)];
        // Copied before the test for records, so a phase without modes still gets its plain
        // positions.
        for (int c = 0; c < 3; ++c) p[std::size_t(c)] = st.At.Atom_Par(i, Atom::X + c);
        if (!vectors) continue;
        for (const auto& v : *vectors) {
            if (!(v.Atm == st.At.Atom_Label(i))) continue;
            if (v.Nm < 1 || v.Nm > last) continue; // the reader refuses these; nothing moves
            const float A = st.PP.Prof_Par(ph, Prof::Further_Base + v.Nm, 1);
            const int s = slot[std::size_t(v.Nm)];
            for (int c = 0; c < 3; ++c) {
                // The shift is linear in the amplitude, so d is also its derivative and does not
                // vanish at zero amplitude.
                const float d = v.Coeff * v.V[std::size_t(c)];
                p[std::size_t(c)] += A * d;
                // Accumulates because several records may pair the same atom and amplitude. With
                // na = 2, the third atom, row 1 and z fall at (2 * 2 + 1) * 3 + 2 = 17.
                if (s >= 0) mp.dpos[(std::size_t(j - 1) * na + std::size_t(s)) * 3 + std::size_t(c)] += d;
            }
        }
    }
}

// The returned reference points into Modes and is invalidated if a later call for a higher phase
// enlarges that vector.
const Engine_State::Sfac_Work_Type::Mode_Phase& Prepare_Mode_Positions(Engine_State& st, int ph, int nat, int offset) {
    auto& all = st.Sfac_Work.Modes;
    if (all.size() < std::size_t(ph)) all.resize(std::size_t(ph));
    auto& mp = all[std::size_t(ph - 1)];
    const bool ready = ph <= st.Ph.Sfac_Ready.extent(1) && st.Ph.Sfac_Ready(ph, 1) != 0;
    // While the flag is set and nat is unchanged the stored tables are reused, so new amplitudes
    // or coordinates take effect only once the flag is cleared. A phase beyond the flag array is
    // rebuilt at every call.
    if (ready && mp.pos.size() == std::size_t(std::max(nat, 0))) return mp;
    Build_Mode_Positions(st, ph, nat, offset, mp, true);
    if (ph <= st.Ph.Sfac_Ready.extent(1)) st.Ph.Sfac_Ready(ph, 1) = 1;
    return mp;
}

void Sfac_Modes(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                const std::array<float, 3>& hkl, float s2, float& result, float* deriv) {
    // The options below hold pointers into this record, which must stay in place until the core
    // returns.
    const auto& mp = Prepare_Mode_Positions(st, ph, nat, offset);
    Crystal_Core_Options o;
    o.positions = &mp.pos;
    o.modes = &mp;
    Sfac_Crystal_Core(st, n, ir, ph, nsym, nat, offset, cen, hkl, s2, result, deriv, o);
}

void Sfac_Modes(Engine_State& st, const Sfac_Call& c, float& result) {
    Sfac_Modes(st, c.n, c.ir, c.ph, c.nsym, c.nat, c.offset, c.cen, c.H, c.s2, result, c.deriv);
}

Mode_Moment_Type Mode_Moment(const Engine_State& st, int ph, int a) {
    return Mode_Moment(st, ph, a, [](const float& v) { return v; }, st.Ph.Phase_Metrics(ph));
}

// The amplitude function alters only the value entering the moment; the variances and terms depend
// on the records, cell lengths, multipliers and codes.
Mode_Moment_Type Mode_Moment(const Engine_State& st, int ph, int a, const std::function<float(const float&)>& amplitude,
                             const TSML_Crystal_Metrics::Cell_Type& cell) {
    const auto& p = st.At.Atom_Par;
    Mode_Moment_Type r;
    r.m = {p(a, Moment::Rx), p(a, Moment::Ry), p(a, Moment::Rz)};
    if (ph < 1 || std::size_t(ph) > st.Rec.Mag_Vector_Modes.size()) return r;
    const int first = ph <= st.Rec.N_amplitudes.extent(1) ? st.Rec.N_amplitudes(ph) : 0;
    const int count = ph <= st.Rec.N_mag_amplitudes.extent(1) ? st.Rec.N_mag_amplitudes(ph) : 0;
    for (const auto& v : st.Rec.Mag_Vector_Modes[std::size_t(ph - 1)]) {
        if (!(v.Atm == st.At.Atom_Label(a))) continue;
        // Magnetic amplitudes follow the phase's first ones in the same row: with first = 4,
        // record number 2 reads Further_Base + 6.
        const int slot = Prof::Further_Base + first + v.Nm;
        if (v.Nm < 1 || v.Nm > count || slot > st.PP.Prof_Par.upper(2)) continue;
        const double A = amplitude(st.PP.Prof_Par(ph, slot, 1));
        const int k = st.PP.Prof_Code(ph, slot, 1);
        const double mu = st.PP.Prof_Mult(ph, slot, 1);
        // The code must index the diagonal of RJAC before a variance can be read from it.
        const bool refined = k > 0 && k <= st.Dyn.RJAC.extent(1) && k <= st.Dyn.RJAC.extent(2);
        for (int c = 0; c < 3; ++c) {
            const double d = double(cell.Lengths[std::size_t(c)]) * double(v.Coeff) * double(v.V[std::size_t(c)]);
            // Records add up on the stored moment. For the variance, d = 3, mu = 0.5 and a
            // diagonal of 0.04 add 9 * 0.25 * 0.04 = 0.09.
            r.m[std::size_t(c)] += A * d;
            // The variance of an item with multiplier mu is mu^2 times that of its parameter.
            if (refined) r.var[std::size_t(c)] += d * d * mu * mu * std::fabs(st.Dyn.RJAC(k, k));
            // The signed coefficient is kept per parameter number, even when that number lies
            // outside RJAC.
            if (k > 0) r.terms[std::size_t(c)].add(k, d * mu);
        }
    }
    return r;
}

} // namespace refine
