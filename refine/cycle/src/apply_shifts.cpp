// The shift step of a cycle: every refinable item moved once, in the order the cycle is listed, before
// the listing reads the moves. Families that two passes reach (betas of form-factor atoms, moments of
// slots another family refines) move once, by the first pass.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "refine/cycle/shift_repairs.hpp"
#include "refine/cycle/shift_step.hpp"
#include "refine/listing/atom_results.hpp"
#include "refine/listing/displacement_results.hpp"
#include "refine/listing/magnetic_results.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Applies the solution of one least-squares cycle to the engine state and returns a record of what
// moved. Apply_Shifts goes phase by phase through the atom, magnetic and profile families, then
// through the global parameters of the patterns. Most helpers only choose slots and a factor
// (R_at, R_an, R_pr or R_gl) and pass them to Shift_Atom_Slot or Shift_Item; guarded_shift does
// the arithmetic itself. All share one Shift_Record, whose marks let a later pass leave alone a
// slot that an earlier one moved. The order of the calls therefore decides which factor and which
// guard a shared slot gets.
bool takes_part(const Engine_State& st, int n) { return st.Pat.Patt_Flag(n) != 0; }
bool powder(const Engine_State& st, int n) { return st.Pat.INT_FLAG(n) == 0; }

constexpr int Wave_Slots = 7;
constexpr int First_Wave_Slot = 19;
constexpr float Runaway_Shift = 10.0f;

void move_atoms(Engine_State& st, Shift_Record& R, const Phase_Listing_Setup& s, int ph) {
    // Outside a nuclear phase the pass stops at slot 5, because move_moment_slots starts at slot 6
    // and must clean each value up after its move.
    const int last_slot = s.Nuclear_Phase ? 8 : 5;
    for (int j = 1; j <= st.Ph.Nat(ph); ++j)
        for (int c = 1; c <= last_slot; ++c) Shift_Atom_Slot(st, R, s.Atom_Offset + j, c, R_at(st));
}

void move_waves(Engine_State& st, Shift_Record& R, const Phase_Listing_Setup& s, int ph) {
    if (!s.Atoms_Listed || !s.Waves_Listed) return;
    const auto& A = st.At;
    const int last_slot = A.Atom_Par.extent(2);
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = s.Atom_Offset + j;
        // The wave count is cut to the whole waves that fit the array: with 33 slots, (33 - 19 +
        // 1) / 7 = 2, so an atom with ATOM_NKI 3 moves slots 19 to 32 only. A negative count gives
        // none.
        const int waves = std::max(0, std::min(A.ATOM_NKI(a), (last_slot - First_Wave_Slot + 1) / Wave_Slots));
        for (int i = 0; i < waves * Wave_Slots; ++i) Shift_Atom_Slot(st, R, a, First_Wave_Slot + i, R_at(st));
    }
}

void move_betas(Engine_State& st, Shift_Record& R, const Phase_Listing_Setup& s, int ph) {
    // The Jbt test is the opposite of the one in move_rigid, so a phase goes through one of the
    // two passes at most.
    if (!Aniso_Section_Listed(st, s, ph) || std::abs(st.Ph.Jbt(ph)) == 4) return;
    for (int j = 1; j <= st.Ph.Nat(ph); ++j)
        for (int c = Atom::B11; c <= Atom::B23; ++c) Shift_Atom_Slot(st, R, s.Atom_Offset + j, c, R_an(st));
}

void move_rigid(Engine_State& st, Shift_Record& R, const Phase_Listing_Setup& s, int ph) {
    if (!Aniso_Section_Listed(st, s, ph) || std::abs(st.Ph.Jbt(ph)) != 4) return;
    // Slot 18 is the last before the wave slots, which start at 19.
    const int last_slot = std::min(18, st.At.Atom_Par.extent(2));
    for (int j = 1; j <= st.Ph.Nat(ph); ++j)
        for (int c = 9; c <= last_slot; ++c) Shift_Atom_Slot(st, R, s.Atom_Offset + j, c, R_an(st));
}

// A form-factor slot with the runaway guard: a shift above 10 is refused (the slot keeps its value and
// the listing warns). A slot another family moved in this cycle keeps that move.
void guarded_shift(Engine_State& st, Shift_Record& R, int a, int c) {
    auto& A = st.At;
    auto& D = st.Dyn;
    // The upper limit on c is the array's; the caller also keeps c between 13 and 64, which the
    // one-bit-per-slot mask below needs.
    if (a < 1 || a >= static_cast<int>(R.Atom_Moved.size()) || c > A.Atom_Par.extent(2)) return;
    const auto ia = static_cast<std::size_t>(a);
    const std::uint64_t bit = std::uint64_t{1} << (c - 1);
    auto& moved = R.atom_moves(a)[static_cast<std::size_t>(c)];
    if ((R.Atom_Moved[ia] & bit) != 0) return;
    // The mark is set before the code is examined, so an unrefined slot counts as visited too.
    R.Atom_Moved[ia] |= bit;
    const int k = A.Atom_Code(a, c);
    if (k <= 0 || k > D.VX.extent(1)) {
        moved = {};
        return;
    }
    const float m = A.Atom_Mult(a, c);
    Item_Shift r;
    // Sigma is made positive whatever the sign of the multiplier, while the shift keeps it: m =
    // -0.5, RJAC 0.04, VX 0.6 and a factor of 1 give sigma 0.1 and shift -0.3.
    r.sigma = std::fabs(m * std::sqrt(std::fabs(D.RJAC(k, k))));
    r.shift = m * R_an(st) * D.VX(k);
    // The test is on the final shift, multiplier and factor included; exactly 10 still passes.
    // Clearing r drops the sigma as well.
    if (std::fabs(r.shift) > Runaway_Shift) {
        r = {};
        R.Atom_Runaway[ia] |= bit;
    }
    float v = A.Atom_Par(a, c);
    // The record takes the value before the move and is keyed by the slot's address, so Atom_Par
    // must stay in place while the record is in use.
    R.Items[&A.Atom_Par(a, c)] = Item_Move{r, v};
    if (st.Ctl.NRELL != 0 && k <= st.Ctl.MAXS)
        Apply_Shift_With_Limits(st, v, r.shift, m, k, R.N_Out_Of_Limits);
    else
        v += r.shift;
    A.Atom_Par(a, c) = v;
    // Several slots can share parameter k. The first one with a positive multiplier supplies its
    // recorded value: with multipliers -1, 1 and 0.5 it is the second slot.
    if (R.Param_Recorded[static_cast<std::size_t>(k)] == 0 && m > 0.0f) {
        D.VALX(k) = v;
        D.SVALX(k) = r.sigma;
        D.DVX(k) = r.shift;
        R.Param_Recorded[static_cast<std::size_t>(k)] = 1;
    }
    moved = r;
}

void move_form_factors(Engine_State& st, Shift_Record& R, const Phase_Listing_Setup& s, int ph) {
    if (!s.Atoms_Listed || st.Ph.Atom_Mode(ph) != 3) return;
    const auto& A = st.At;
    const bool rigid = std::abs(st.Ph.Jbt(ph)) == 4;
    // Atom_Moved and Atom_Runaway hold one bit per slot in 64 bits, hence the cap.
    const int last = std::min(64, A.Atom_Par.extent(2));
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = s.Atom_Offset + j;
        if (rigid && A.N_t(a) < 4) continue;
        for (int c = 13; c <= last; ++c) guarded_shift(st, R, a, c);
    }
}

// The populations of the phase's magnetic domains; the last one (or the last chiral one) completes
// the sum to 1. The listed sigma keeps the sign of the multiplier.
void move_domains(Engine_State& st, Shift_Record& R, int ph) {
    // The index is 1-based; a value outside the stored sets means there are no domains to move.
    const int idx = st.Ph.MAGDOM_INDEX(ph);
    if (idx < 1 || idx > int(st.Rec.Magdom_Set.size())) return;
    Magdom_Set_Type& s = st.Rec.Magdom_Set[std::size_t(idx - 1)];
    const int N = std::min(s.N_Dom, Max_Domains);
    if (N < 1) return;
    for (int d = 0; d < N; ++d)
        for (int p = 0; p < 2; ++p) {
            auto& dom = s.Dom[std::size_t(d)];
            const int k = int(dom.Dom_Num[std::size_t(p)]);
            if (k == 0) continue;
            const float m = dom.Dom_Code[std::size_t(p)];
            float& pop = dom.Dom_Pop[std::size_t(p)];
            Shift_Item(st, R, pop, k, m, R_pr(st), false);
            // Shift_Item may have left no entry for this population, so the signed sigma is
            // written only where one is found.
            const auto i = R.Items.find(&pop);
            if (i != R.Items.end()) i->second.listed.sigma = m * std::sqrt(std::fabs(st.Dyn.RJAC(k, k)));
        }
    // The sum uses the populations after their moves, and the completing one is overwritten
    // whatever shift it received. Not chiral: 0.5 and 0.3 leave 0.2 for the third domain. Chiral
    // with two domains: 0.4, 0.3 and 0.2 leave 0.1 for the second member of the last.
    float sum = 0.0f;
    if (!s.Chiral) {
        for (int d = 0; d < N - 1; ++d) sum += s.Dom[std::size_t(d)].Dom_Pop[0];
        s.Dom[std::size_t(N - 1)].Dom_Pop[0] = 1.0f - sum;
    } else {
        for (int d = 0; d < N; ++d) sum += s.Dom[std::size_t(d)].Dom_Pop[0];
        for (int d = 0; d < N - 1; ++d) sum += s.Dom[std::size_t(d)].Dom_Pop[1];
        s.Dom[std::size_t(N - 1)].Dom_Pop[1] = 1.0f - sum;
    }
}

// fmod keeps the sign: 370 becomes 10 and -370 becomes -10.
double fold360(double x) { return std::fmod(x, 360.0); }

// The moment slots 6..last of atom u, each folded or bounded as its kind asks after its move; the
// record of a parameter holds the value after that clean-up.
void move_moment_slots(Engine_State& st, Shift_Record& R, int ph, int u, int last, int mag_flag) {
    auto& X = st.At.Atom_Par;
    const int jbt = st.Ph.Jbt(ph);
    for (int j = 6; j <= last; ++j) {
        const int k = st.At.Atom_Code(u, j);
        if (k == 0) continue;
        // Noted before the move, so that the end of the loop can tell whether this very slot
        // recorded the parameter.
        const bool recorded = k > 0 && k < int(R.Param_Recorded.size()) && R.Param_Recorded[std::size_t(k)] != 0;
        Shift_Atom_Slot(st, R, u, j, R_at(st));
        float& x = X(u, j);
        if (st.Ph.Hel(ph) == 2) {
            // Both components are kept off zero; a tiny negative value also becomes +0.0001.
            if (std::fabs(X(u, Helix::Mr)) < 1.0e-4f) X(u, Helix::Mr) = 1.0e-4f;
            if (std::fabs(X(u, Helix::Mi)) < 1.0e-4f) X(u, Helix::Mi) = 1.0e-4f;
            if (j >= 8 && j <= 10) x = float(fold360(x));
        } else {
            // Up to slot 15 this folds 7, 8, 10, 11, 13, 14 and 15.
            if (mag_flag == 1 && j >= 7 && j != 9 && j != 12) x = float(fold360(x));
            if (jbt < 0 && std::fabs(X(u, Moment::Rm)) < 0.001f) X(u, Moment::Rm) = 0.001f;
            if (jbt == 5 && (j == 7 || j >= 9)) {
                x = float(fold360(x));
            } else if (j == 12) {
                // Only the fraction stays, with its sign: 1.25 becomes 0.25. With jbt 5 slot 12 is
                // folded at 360 instead.
                x -= std::trunc(x);
            }
        }
        // VALX was set before the fold, so it is renewed here: 350 moved by 15 is stored as 5, not
        // 365. A parameter recorded by an earlier slot keeps that slot's value.
        if (!recorded && k > 0 && k < int(R.Param_Recorded.size()) && R.Param_Recorded[std::size_t(k)] != 0 &&
            st.At.Atom_Mult(u, j) > 0.0f)
            st.Dyn.VALX(k) = x;
    }
}

void move_magnetic(Engine_State& st, Shift_Record& R, int nat, int ph, int offset) {
    // The domains come before the early return below, so they move even when the moments are
    // derived from modes.
    move_domains(st, R, ph);
    const auto& P = st.Ph;
    const int mag_flag = Magnetic_Flag(st, ph, offset);
    const int last = (std::abs(P.Jbt(ph)) == 5 || P.Isy(ph) == -2) ? 15 : 12;
    if (Moments_From_Modes(st, ph, mag_flag)) return;
    for (int j = 1; j <= nat; ++j) {
        const int u = offset + j;
        if (Carries_Moment(st, ph, u)) move_moment_slots(st, R, ph, u, last, mag_flag);
    }
}

// Profile slots of the phase in pattern n; the further parameters (slots 97 + j of pattern 1) in the
// first pattern the phase contributes to; the propagation vectors once per cycle.
void move_profile(Engine_State& st, Shift_Record& R, int n, int ph, std::vector<unsigned char>& further_moved,
                  std::vector<unsigned char>& vectors_moved) {
    auto& pp = st.PP;
    const int nslots = pp.Prof_Par.extent(2);
    for (int m = 1; m <= nslots; ++m)
        Shift_Item(st, R, pp.Prof_Par(ph, m, n), pp.Prof_Code(ph, m, n), pp.Prof_Mult(ph, m, n), R_pr(st));
    // The count is cut to the slots that exist: with 120 slots and Furth 30, K is 23.
    const int K = std::min(st.Ph.Furth(ph), nslots - 97);
    if (K >= 1 && further_moved[static_cast<std::size_t>(ph)] == 0) {
        further_moved[static_cast<std::size_t>(ph)] = 1;
        // For pattern 1 the loop over all slots above has already covered these, so only the flag
        // is needed.
        if (n != 1)
            for (int j = 1; j <= K; ++j)
                Shift_Item(st, R, pp.Prof_Par(ph, Prof::Further_Base + j, 1),
                           pp.Prof_Code(ph, Prof::Further_Base + j, 1),
                           pp.Prof_Mult(ph, Prof::Further_Base + j, 1), R_pr(st));
    }
    if (vectors_moved[static_cast<std::size_t>(ph)] == 0) {
        auto& P = st.Ph;
        const int nvk = std::min(P.Nvk(ph), P.Prop_Vec.extent(2));
        for (int v = 1; v <= nvk; ++v)
            for (int j = 1; j <= 3; ++j)
                Shift_Item(st, R, P.Prop_Vec(ph, v, j), P.Prop_Vec_Code(ph, v, j), P.Prop_Vec_Mult(ph, v, j), R_pr(st));
        vectors_moved[static_cast<std::size_t>(ph)] = 1;
    }
}

void move_globals(Engine_State& st, Shift_Record& R, int n) {
    auto& P = st.Pat;
    for (int k = 1; k <= P.Glb_Par.extent(1); ++k)
        Shift_Item(st, R, P.Glb_Par(k, n), P.Glb_Code(k, n), P.Glb_Mult(k, n), R_gl(st));
}

} // namespace

Shift_Record Apply_Shifts(Engine_State& st, int cycle, int marker) {
    // The solution is checked before the first value changes.
    Check_Finite_Solution(st, cycle);
    Shift_Record R(st, cycle);
    // IANA restarts from zero each cycle, before any move that applies limits.
    if (st.Ctl.NRELL != 0)
        for (int k = 1; k <= std::min(st.Ctl.MAXS, st.Dyn.IANA.extent(1)); ++k) st.Dyn.IANA(k) = 0;
    // One entry more than NPHT, because phases are numbered from 1.
    std::vector<unsigned char> further_moved(static_cast<std::size_t>(st.Dims.NPHT) + 1, 0);
    std::vector<unsigned char> vectors_moved(further_moved);
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (st.Ph.Phase_Excluded(ph) != 0) continue;
        const Phase_Listing_Setup s = Phase_Setup(st, ph);
        move_atoms(st, R, s, ph);
        move_waves(st, R, s, ph);
        move_betas(st, R, s, ph);
        move_rigid(st, R, s, ph);
        move_form_factors(st, R, s, ph);
        if (Magnetic_Listing_Phase(st, ph)) move_magnetic(st, R, st.Ph.Nat(ph), ph, s.Atom_Offset);
        for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
            if (takes_part(st, n) && st.PP.Contrib(ph, n) != 0) move_profile(st, R, n, ph, further_moved, vectors_moved);
    }
    // Globals belong to a pattern, not a phase, so they move outside the phase loop.
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (takes_part(st, n) && powder(st, n)) move_globals(st, R, n);
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (takes_part(st, n) && st.Pat.Uni(n) == 10) move_globals(st, R, n);
    // The repairs need every family in its new position, so they come last.
    Repair_Shifted_Values(st, R, Listed_In_Full(st, cycle, marker));
    return R;
}

} // namespace refine
