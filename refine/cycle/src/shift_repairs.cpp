// The repairs and derived values of the shift step. Every repair of a profile slot halves the
// multiplier of the slot's code for the rest of the run, so that a parameter that keeps diverging
// slows down.
#include "refine/cycle/shift_repairs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/listing/atom_results.hpp"
#include "refine/listing/magnetic_results.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using To = Shift_Note::To;

constexpr const char* Scale_Fix_Screen = " Program is fixing SCALE to 1.E-10 and dividing by 2 the multiplier of shifts";
constexpr const char* Scale_Fix_Out = " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2";

bool takes_part(const Engine_State& st, int n) { return st.Pat.Patt_Flag(n) != 0; }

// The messages of a profile repair of phase ph in pattern n.
struct Profile_Notes {
    Shift_Record& R;
    int ph, n;
    void screen(const std::string& text) const { R.note(Note_Place::Profile_Slots, ph, n, To::Screen, text); }
    void screen(const char* text, int number) const {
        R.note(Note_Place::Profile_Slots, ph, n, To::Screen_Number, text, number);
    }
    void out(const std::string& text) const { R.note(Note_Place::Profile_Slots, ph, n, To::Listing, text); }
    void say(const std::string& screen_text, const std::string& out_text) const {
        screen(screen_text);
        out(out_text);
    }
    void say(const std::string& text) const { say(text, text); }
};

// The repaired value is what the final output keeps for the parameter.
void record(Engine_State& st, int n, int ph, int m, const float* sigma) {
    // The code is the 1-based number of the refined parameter that drives the slot. A slot with
    // code 0 is not refined and leaves the output arrays alone, and the test below also keeps the
    // last element of VALX out of reach.
    const int k = st.PP.Prof_Code(ph, m, n);
    auto& D = st.Dyn;
    if (k < 1 || k > D.VALX.extent(1) - 1) return;
    // Reads the slot itself, so callers must store the repaired value there before they call this.
    D.VALX(k) = st.PP.Prof_Par(ph, m, n);
    // A null sigma leaves the SVALX entry that the shift step wrote.
    if (sigma != nullptr) D.SVALX(k) = *sigma;
}

// Puts an angle that is within 2e-5 degrees of 90 or 120 exactly on it, so rounding on the way
// through the metric coefficients does not tilt a right-angled or hexagonal cell. For instance
// 89.99999 becomes 90, while 90.001 is a real distortion and stays.
float snap_angle(float a) {
    if (std::fabs(a - 90.0f) < 2.0e-5f) return 90.0f;
    if (std::fabs(a - 120.0f) < 2.0e-5f) return 120.0f;
    return a;
}

// The smallest rise and decay coefficients of profile 9 over the phase's reflections in pattern n:
// alpha = alph0 + alph1 / d and beta = beta0 + beta1 / d^4, each with the reflection's own term.
std::array<float, 2> smallest_tof_shape(const Engine_State& st, int n, int ph) {
    const auto& pp = st.PP.Prof_Par;
    const auto& D = st.Dyn;
    // Starting from infinity means that a phase with no usable reflection in this pattern returns
    // infinity, which passes the caller's test for a value above 0 and triggers no repair.
    std::array<float, 2> low{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    int total = 0;
    // The reflections of all phases of a pattern share one list, so the scan has to run over the
    // sum of the phase counts and pick out this phase by its packed code. The sum is then capped
    // at the size of the list.
    for (int p = 1; p <= st.Ctl.NPHASE; ++p) total += st.PP.Phase_Nref(p, n);
    total = std::min(total, D.REFS.extent(1));
    for (int k = 1; k <= total; ++k) {
        if (Unpack_Reflection_Code(D.IREFS(k, n)).phase != ph) continue;
        const float d = D.REFS(k, Refs::Sin2_Or_D, n);
        // Written as a negated comparison so that a NaN spacing is skipped too, along with zero
        // and negative ones that would spoil the divisions below.
        if (!(d > 0.0f)) continue;
        low[0] = std::min(low[0], pp(ph, Prof::Alpha0, n) + D.ALFI(k, n) + pp(ph, Prof::Alpha1, n) / d);
        // With beta0 = 0.03, beta1 = -0.5, d = 2 and no own term, beta is 0.03 - 0.5 / 16 =
        // -0.00125. Because of the fourth power, a negative beta1 hurts most at small d.
        low[1] = std::min(low[1], pp(ph, Prof::Beta0, n) + D.BETI(k, n) + pp(ph, Prof::Beta1, n) / (d * d * d * d));
    }
    return low;
}

// Common ending of the simpler repairs: store the value, halve the multiplier, then copy the value
// to the output list. The new value arrives by copy, so callers may compute it from the slot being
// overwritten.
void set_halved(Engine_State& st, int n, int ph, int m, float value) {
    st.PP.Prof_Par(ph, m, n) = value;
    st.PP.Prof_Mult(ph, m, n) *= 0.5f;
    record(st, n, ph, m, nullptr);
}

} // namespace

// Repairs one slot that this cycle's shift drove below zero. The slot number picks the rule, and
// the profile function, the pattern type or its resolution flag decide whether the rule applies;
// in every other case the slot is left as it is. Where a rule applies, the item record, the output
// value and the multiplier are all brought in line with the new value.
void Fix_Shifted_Profile_Slot(Engine_State& st, Shift_Record& R, int n, int ph, int m) {
    auto& pp = st.PP;
    const int k = pp.Prof_Code(ph, m, n);
    if (k <= 0 || k > st.Dyn.VX.extent(1)) return; // not shifted
    // The same condition as in Shift_Item: such a parameter went through Apply_Shift_With_Limits.
    // Leaving it out here also means that subtracting the listed shift, as slots 47 and 4 do
    // below, gives back the old value.
    if (st.Ctl.NRELL != 0 && k <= st.Ctl.MAXS) return; // moved inside its box, not added directly
    float& v = pp.Prof_Par(ph, m, n);
    // A NaN would pass this test as not negative, but Shift_Item has already stopped the run on
    // one.
    if (!(v < 0.0f)) return;
    const int npr = pp.Npr(ph, n);
    const bool pv = npr == 4 || npr == 7;
    const bool tof = st.Pat.Uni(n) == 1;
    const bool no_irf = st.Pat.Res(n) == 0;
    // A value held at its limit keeps the su this cycle's equations gave it (no invented 1.0).
    float value = 0.0f, sigma = R.of(v).sigma;
    const char* text = nullptr;
    switch (m) {
    case 15:
        if (!pv) return;
        value = 0.0001f;
        text = " WARNING, parameter X < 0, fixed to 0.0001: Multiplier divided by 2";
        break;
    case 33:
        if (!pv) return;
        value = 0.00001f;
        text = " WARNING, parameter L_Aniso_Strain < 0, fixed to 0.00001: Multiplier divided by 2";
        break;
    case 16:
        if (!pv) return;
        value = 0.0001f;
        text = " WARNING, parameter Y < 0, fixed to 0.0001: Multiplier divided by 2";
        break;
    case 41:
        if (!tof || st.Pat.Iabscor(n) != 4) return;
        value = 0.0001f;
        text = " WARNING, Absorption parameter < 0, fixed to 0.0001: Multiplier divided by 2";
        break;
    case 47:
        if (!tof || !no_irf) return;
        // Taking the listed shift off again restores the value before this cycle. With -0.2 after
        // a shift of -0.5 the slot goes back to 0.3. Its sigma is set to 0 because the value no
        // longer comes from this cycle's equations.
        value = v - R.of(v).shift;
        sigma = 0.0f;
        text = " WARNING, Lorentzian gamma-1 < 0, fixed to previous value: Multiplier divided by 2";
        break;
    case 4:
        if (!tof || !no_irf) return;
        // Same rollback as for slot 47: there is no fixed floor, the last accepted value returns
        // with sigma 0.
        value = v - R.of(v).shift;
        sigma = 0.0f;
        text = " WARNING, Gaussian sigma-1 < 0, fixed to previous value: Multiplier divided by 2";
        break;
    default: return;
    }
    // The listed move keeps its shift and takes the new sigma.
    const float before = R.before(v);
    // The value before the shift was read ahead of the overwrite below, since for an item without
    // a record it is simply the current value. An existing record is kept as it is, so its shift
    // and its earlier value survive and the sigma alone changes.
    auto& move = R.Items.try_emplace(&v, Item_Move{{}, before}).first->second;
    move.listed.sigma = sigma;
    v = value;
    record(st, n, ph, m, &sigma);
    pp.Prof_Mult(ph, m, n) *= 0.5f;
    Profile_Notes{R, ph, n}.say(text);
}

void Fix_Profile_Values(Engine_State& st, Shift_Record& R, int n, int ph) {
    auto& pp = st.PP;
    const Profile_Notes say{R, ph, n};
    auto value = [&](int m) { return pp.Prof_Par(ph, m, n); };
    // These phases carry several scale factors in profile slots. Each one is checked by itself,
    // and the early return means that none of the extinction, absorption or preferred orientation
    // repairs further down run for them.
    if (std::abs(pp.Irf(ph, n)) == 4) {
        for (int m : Prof::Scale_Slots) {
            if (!(value(m) < 0.0f)) continue;
            set_halved(st, n, ph, m, 1.0e-10f);
            // Slot 12 is reported to the user as scale factor number 6; the other scale slots are
            // reported under their slot number.
            say.screen(" WARNING, Negative Scale factor number:", m == 12 ? 6 : m);
            say.screen(Scale_Fix_Screen);
            say.out(Scale_Fix_Out);
        }
        return;
    }
    if (value(Prof::Scale) < 0.0f) {
        // The scale restarts from a tiny positive number instead of zero, so it stays on the
        // allowed side and can grow again in later cycles with half the multiplier.
        set_halved(st, n, ph, Prof::Scale, 1.0e-10f);
        say.screen(" WARNING, Negative Scale factor for phase:", ph);
        say.screen(Scale_Fix_Screen);
        say.out(Scale_Fix_Out);
    }
    if (st.Pat.Uni(n) == 1) {
        if (value(Prof::Extinc) < 0.0f) {
            set_halved(st, n, ph, Prof::Extinc, 0.0001f);
            say.screen(" WARNING, Negative Extinction for phase:", ph);
            say.screen(" Program is fixing Extinction to 0.0001 and dividing by 2 the multiplier of shifts");
            say.out(" WARNING, Extinction <0, fixed to 0.0001: Multiplier divided by 2");
        }
        // A shift that would leave a reflection without a rise or a decay (alpha or beta at or below 0:
        // no peak at all) is cut: the pair keeps its previous values and the multipliers are halved.
        if (pp.Npr(ph, n) == 9) {
            // The test uses the whole phase, because each coefficient may be negative by itself as
            // long as the sum stays positive at every reflection. It therefore has to run after
            // the shifts of both coefficients of a pair.
            const std::array<float, 2> low = smallest_tof_shape(st, n, ph);
            const std::array<std::array<int, 2>, 2> pairs{{{Prof::Alpha0, Prof::Alpha1}, {Prof::Beta0, Prof::Beta1}}};
            const char* texts[2] = {
                " WARNING, a shift of alph0, alph1 makes alpha = alph0 + alph1/d <= 0 for a reflection: both kept "
                "at their previous values, multipliers divided by 2",
                " WARNING, a shift of beta0, beta1 makes beta = beta0 + beta1/d^4 <= 0 for a reflection: both kept "
                "at their previous values, multipliers divided by 2"};
            for (int q = 0; q < 2; ++q) {
                // Index 0 is the alpha pair and index 1 the beta pair. A minimum of exactly 0 also
                // counts as a failure.
                if (low[std::size_t(q)] > 0.0f) continue;
                bool cut = false;
                for (int m : pairs[std::size_t(q)]) {
                    float& v = pp.Prof_Par(ph, m, n);
                    const float shift = R.of(v).shift;
                    // Coefficients that are fixed or did not move this cycle stay untouched. If
                    // neither of the pair moved, nothing was cut and no warning is written, even
                    // though the minimum is at or below 0.
                    if (pp.Prof_Code(ph, m, n) <= 0 || shift == 0.0f) continue;
                    // Both moved coefficients go back, not just the one at fault, because the pair
                    // as it stood before the shift belongs together.
                    set_halved(st, n, ph, m, v - shift);
                    cut = true;
                }
                if (cut) say.say(texts[q]);
            }
        }
        if (st.Pat.Iabscor(n) == 4 && value(Prof::Tof_Abs1) < 0.0f) {
            set_halved(st, n, ph, Prof::Tof_Abs1, 0.0001f);
            say.say(" WARNING, Absorption parameter < 0, fixed to 0.0001: Multiplier divided by 2",
                    " WARNING, Absorption <0, fixed to 0.0001: Multiplier divided by 2");
        }
    }
    // Together with the next test this keeps the fraction within 0 to 1: -0.2 becomes 0 and 1.3
    // becomes 1, each time with half the multiplier.
    if (value(Prof::Pref2) < 0.0f) {
        set_halved(st, n, ph, Prof::Pref2, 0.0f);
        say.say(" WARNING, Pref. Or. parameter < 0, fixed to 0.0: Multiplier divided by 2");
    }
    if (value(Prof::Pref2) > 1.0f) {
        set_halved(st, n, ph, Prof::Pref2, 1.0f);
        say.say(" WARNING, Fraction Pref. Or. parameter > 1, fixed to 1.0: Multiplier divided by 2");
    }
    if (st.Pat.Nor(n) == 1 && value(Prof::Pref1) < 0.0f) {
        // In the March-Dollase function 1.0 means no preferred orientation, so a diverged
        // parameter restarts from the neutral value and not from a limit.
        set_halved(st, n, ph, Prof::Pref1, 1.0f);
        say.say(" WARNING, M-D Pref. Or. parameter < 0, fixed to 1.0: Multiplier divided by 2");
    }
}

// Collects the coefficient and the fraction of each direction with their sigmas, without changing
// the state. The result is empty unless the orientation model is 2 or 3. The last fraction is
// derived from the others and not read from its slot.
std::vector<Multiaxial_Direction> Multiaxial_Values(const Engine_State& st, const Shift_Record& R, int n, int ph) {
    std::vector<Multiaxial_Direction> v;
    const int nor = st.Pat.Nor(n);
    if (nor != 2 && nor != 3) return v;
    const auto& pp = st.PP;
    const int W = std::min(pp.naxes(ph, n), 5);
    // Slots past the end of the profile array report a sigma of 0 instead of being looked up.
    auto sigma = [&](int m) { return m <= pp.Prof_Par.extent(2) ? R.of(pp.Prof_Par(ph, m, n)).sigma : 0.0f; };
    float others = 0.0f;
    for (int x = 1; x <= W; ++x) {
        v.push_back({pp.Prof_Par(ph, 2 * x + Prof::MD_Base, n), sigma(2 * x + Prof::MD_Base),
                     pp.Prof_Par(ph, 2 * x + Prof::MD_Base + 1, n), sigma(2 * x + Prof::MD_Base + 1)});
        // The last direction is left out of the sum since its fraction is the remainder. With
        // three directions and fractions 0.5 and 0.3, the last becomes 0.2.
        if (x < W) others += v.back().w;
    }
    if (W >= 1) v.back().w = 1.0f - others;
    return v;
}

std::vector<Multiaxial_Direction> Fix_Multiaxial_Fractions(Engine_State& st, Shift_Record& R, int n, int ph) {
    std::vector<Multiaxial_Direction> copy;
    const int nor = st.Pat.Nor(n);
    if (nor != 2 && nor != 3) return copy;
    // Taken before the repairs below, so this record shows the values as the shifts left them,
    // while the returned copy follows the repairs.
    R.Multiaxial[{ph, n}] = Multiaxial_Values(st, R, n, ph);
    auto& pp = st.PP;
    // The directions' slots end below the further parameters (slot 98 on).
    const int naxes = std::min(pp.naxes(ph, n), (97 - 84) / 2);
    if (naxes <= 0) return copy;
    auto moved = [&](int m) { return m <= pp.Prof_Par.extent(2) ? R.of(pp.Prof_Par(ph, m, n)) : Item_Shift{}; };
    auto say = [&](const char* text) {
        R.note(Note_Place::Multiaxial, ph, n, To::Screen, text);
        R.note(Note_Place::Multiaxial, ph, n, To::Listing, text);
    };
    for (int i = 1; i <= naxes; ++i)
        copy.push_back({pp.Prof_Par(ph, 2 * i + Prof::MD_Base, n), moved(2 * i + Prof::MD_Base).sigma,
                        pp.Prof_Par(ph, 2 * i + Prof::MD_Base + 1, n),
                        moved(2 * i + Prof::MD_Base + 1).sigma});
    float others = 0.0f;
    for (int i = 1; i < naxes; ++i) others += copy[static_cast<std::size_t>(i - 1)].w;
    for (int i = 1; i <= naxes; ++i) {
        const int rs = 2 * i + Prof::MD_Base, ws = rs + 1;
        auto& c = copy[static_cast<std::size_t>(i - 1)];
        // The coefficient may lie anywhere from 0 to 3, limits included. A value of 3.4 reached by
        // a shift of 0.6 goes back to 2.8 with half the multiplier.
        if (c.r < 0.0f || c.r > 3.0f) {
            c.r = pp.Prof_Par(ph, rs, n) - moved(rs).shift;
            set_halved(st, n, ph, rs, c.r);
            say(" WARNING, March-Dollase parameter diverging, fixed to previous value: Multiplier divided by 2");
        }
        if (c.w < 0.0f || c.w > 1.0f) {
            c.w = pp.Prof_Par(ph, ws, n) - moved(ws).shift;
            set_halved(st, n, ph, ws, c.w);
            say(" WARNING, Multi-axial MD fraction parameter diverging, fixed to previous value: Multiplier divided by 2");
        }
    }
    // The last fraction is not free.
    const float last = 1.0f - others;
    copy.back().w = last;
    // Written back to the slot so that the state agrees with the returned copy. This is a derived
    // value, so its multiplier is not touched.
    pp.Prof_Par(ph, 2 * naxes + Prof::MD_Base + 1, n) = last;
    // A negative remainder means the other fractions add up to more than 1. With 0.7 and 0.6 out
    // of three directions the remainder is -0.3, and all three fractions restart from 1/3. The
    // multipliers are not halved here.
    if (last < 0.0f) {
        for (int i = 1; i <= naxes; ++i) {
            copy[static_cast<std::size_t>(i - 1)].w = 1.0f / static_cast<float>(naxes);
            pp.Prof_Par(ph, 2 * i + Prof::MD_Base + 1, n) = 1.0f / static_cast<float>(naxes);
        }
        say(" WARNING, Inconsistent Multi-axial MD fraction parameters, fixing all to 1.0/naxes");
    }
    return copy;
}

// Holds the further parameters of a phase within the symmetric amplitude limits that were given
// for it. Unlike the repairs above, this clamp writes no message, leaves the multipliers alone and
// does not update the output list.
void Bound_Further_Parameters(Engine_State& st, int ph) {
    auto& pp = st.PP;
    // The count is cut to what fits behind Further_Base in the profile array, so the index in the
    // loop stays inside it.
    const int K = std::min(st.Ph.Furth(ph), pp.Prof_Par.extent(2) - Prof::Further_Base);
    if (K < 1) return;
    const auto& Rec = st.Rec;
    // A phase beyond the end of one of these arrays reads as 0, which for the two flags means that
    // no limit was given.
    auto at = [&](const auto& a) { return ph <= a.extent(1) ? a(ph) : std::remove_cvref_t<decltype(a(1))>{}; };
    // Only symmetry-mode phases split their amplitudes into nuclear and magnetic ones.
    const int n1 = std::abs(st.Ph.Jbt(ph)) == 6 ? std::clamp(at(Rec.N_amplitudes), 0, K) : K;
    const bool bound1 = at(Rec.Max_Amplitude_Given) != 0, bound2 = at(Rec.Max_Mag_Amplitude_Given) != 0;
    const float a1 = at(Rec.Max_Amplitude), a2 = at(Rec.Max_Mag_Amplitude);
    for (int j = 1; j <= K; ++j) {
        // The further parameters are read and written in the slots of pattern 1, whichever pattern
        // the caller is working on.
        float& v = pp.Prof_Par(ph, Prof::Further_Base + j, 1);
        if (bound1 && j <= n1) v = std::clamp(v, -a1, a1);
        if (bound2 && j > n1) v = std::clamp(v, -a2, a2);
    }
}

void Update_Global_Values(Engine_State& st, Shift_Record& R, int n) {
    auto& P = st.Pat;
    auto& G = P.Glb_Par;
    // A refined wavelength scales the doublet as a whole, so that the second wavelength keeps its
    // ratio to the first.
    if (P.Glb_Code(Glb::Lambda, n) != 0 && G(Glb::Lambda, n) > 0.0f) {
        const float old = P.Lambda1_2(1, n);
        // If the first wavelength goes from 1.5 to 1.53, the factor is 1.02 and a second
        // wavelength of 1.6 becomes 1.632. An old value of 0 gives no usable ratio, so the second
        // wavelength then stays as it is.
        if (old > 0.0f) P.Lambda1_2(2, n) = P.Lambda1_2(2, n) * (G(Glb::Lambda, n) / old);
        P.Lambda1_2(1, n) = G(Glb::Lambda, n);
    }
    if (P.Glb_Code(Glb::Lambda_Rat, n) != 0 && G(Glb::Lambda_Rat, n) > 0.0f) P.Ratio(2, n) = G(Glb::Lambda_Rat, n);

    // A microabsorption parameter out of range goes back to its value before this cycle's shift, its
    // multiplier halved.
    if (P.Glb_More(n) == 1 || P.Glb_More(n) == 3) {
        // Must be called at most once per parameter in a cycle, as each call takes the listed
        // shift off again.
        auto back_one_shift = [&](int k) {
            G(k, n) -= R.of(G(k, n)).shift;
            P.Glb_Mult(k, n) *= 0.5f;
        };
        auto note = [&](To to, const char* text) { R.note(Note_Place::Microabsorption, 0, n, to, text); };
        if (G(Glb::P0, n) > 1.0f) {
            back_one_shift(Glb::P0);
            note(To::Screen, " Warning! Microabsorption parameter P0 > 1, fixed to previous value !");
            note(To::Listing, "");
            note(To::Listing, " ----> Warning! Microabsorption parameter P0 >1 !");
            note(To::Listing, "       Program is fixing P0 to previous value (s.d. unreliable)");
        }
        for (int k = Glb::P0; k <= Glb::Tau; ++k) {
            if (G(k, n) >= 0.0f) continue;
            back_one_shift(k);
            note(To::Screen, " Warning! Some microabsorption parameter < 0");
            note(To::Screen, " Program is fixing such parameters to previous values! ");
            note(To::Listing, "");
            note(To::Listing, " ----> Warning! Some microabsorption parameter is negative!");
            note(To::Listing, "    Program is fixing such parameters to previous values (s.d. unreliables)");
            break;
        }
    }

    // Runaway transformation coefficients of a background read from a file are reset to 0; the
    // listed sigma says the value is not a refined one.
    const int K = std::abs(P.Nba(n));
    // True just for a background type of 1 whose sign marker is not negative; the two file
    // coefficients have this meaning for no other type.
    if ((P.Nba_Sign(n) < 0 ? -K : K) == 1) {
        auto reset = [&](int k, float limit) {
            if (P.Glb_Code(k, n) == 0 || !(std::fabs(G(k, n)) > limit)) return;
            // The record is made or found before the coefficient is zeroed, because a new record
            // has to hold the value as it stood. Fixed coefficients never get here, whatever their
            // size.
            R.Items.try_emplace(&G(k, n), Item_Move{{}, G(k, n)}).first->second.listed.sigma = 0.9999f;
            G(k, n) = 0.0f;
        };
        // The two limits differ: the stretch may reach 0.1 in size and the shift 3.0 before they
        // count as runaway.
        reset(Glb::Bkg_File_Stretch, 0.1f);
        reset(Glb::Bkg_File_Shift, 3.0f);
    }

    // The effective instrument constants the next cycle reads.
    if (P.Uni(n) == 1 || P.Uni(n) == 2) {
        // Each effective constant is the refined value plus the pattern's own term, so these sums
        // have to be formed again after every change of the refined part.
        P.Dtt1_Eff(n) = G(Glb::Dtt1, n) + P.Dtt1_i(n);
        P.Dtt2_Eff(n) = G(Glb::Dtt2, n) + P.Dtt2_i(n);
    }
    if (P.Uni(n) == 1 && P.Npr_Patt(n) == 10) {
        P.Dtt1t_Eff(n) = G(Glb::Dtt1t, n) + P.Dtt1t_i(n);
        P.Dtt2t_Eff(n) = G(Glb::Dtt2t, n) + P.Dtt2t_i(n);
    }
}

// Returns the cosines of the three cell angles as they stood before this cycle's cell update. The
// phase's own metrics are the fallback; the first active pattern the phase contributes to takes
// precedence.
std::array<double, 3> Phase_Axis_Cosines(const Engine_State& st, const Shift_Record& R, int ph) {
    constexpr double Deg = 0.017453292519943295;
    std::array<double, 3> c{};
    const auto& m = R.metrics_before(st, ph);
    for (int i = 0; i < 3; ++i) c[std::size_t(i)] = std::cos(Deg * m.Angles[std::size_t(i)]);
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (takes_part(st, n) && st.PP.Contrib(ph, n) != 0) {
            // Items 4 to 6 of a phase cell are its angles in degrees. An angle of 120 gives a
            // cosine of -0.5.
            for (int i = 0; i < 3; ++i) c[std::size_t(i)] = std::cos(Deg * R.phase_cell_before(st, ph, 4 + i, n));
            break;
        }
    return c;
}

void Keep_Helix_Orthogonal(Engine_State& st, const Shift_Record& R, int ph) {
    const auto& P = st.Ph;
    if (P.Hel(ph) != 1 || std::abs(P.Isy(ph)) == 2 || std::abs(P.Jbt(ph)) == 5) return;
    if (!Magnetic_Listing_Phase(st, ph)) return;
    const int offset = Phase_Setup(st, ph).Atom_Offset;
    // Moments built from mode amplitudes are not free components, so changing them here would
    // break their link to the amplitudes.
    if (Moments_From_Modes(st, ph, Magnetic_Flag(st, ph, offset))) return;
    const std::array<double, 3> cos = Phase_Axis_Cosines(st, R, ph);
    const double ca = cos[0], cb = cos[1], cg = cos[2];
    constexpr double Deg = 0.017453292519943295;
    auto& X = st.At.Atom_Par;
    for (int j = 1; j <= P.Nat(ph); ++j) {
        const int u = offset + j;
        if (!Carries_Moment(st, ph, u)) continue;
        const auto x = [&](int s) { return X(u, s); };
        if (P.Jbt(ph) == 1 && st.At.Atom_Code(u, Moment::Rz) != 0) {
            const double div = x(Moment::Rz) + cb * x(Moment::Rx) + ca * x(Moment::Ry);
            // With a divisor this close to zero the quotient would explode, so the component keeps
            // its shifted value.
            if (std::fabs(div) >= 1.0e-6)
                X(u, Moment::Iz) = float(-(x(Moment::Rx) * x(Moment::Ix) + x(Moment::Ry) * x(Moment::Iy) +
                                           cg * (x(Moment::Rx) * x(Moment::Iy) + x(Moment::Ry) * x(Moment::Ix)) +
                                           x(Moment::Rz) * (cb * x(Moment::Ix))) /
                                         div);
        } else if (P.Jbt(ph) == -1 && st.At.Atom_Code(u, Moment::Rphi) != 0) {
            // Two directions whose polar angles differ by more than 90 degrees cannot be
            // perpendicular at any azimuth, so the polar angle itself has to move. With Rtheta =
            // 30 and Itheta = 130, Itheta becomes 120 at the same azimuth.
            if (std::fabs(x(Moment::Rtheta) - x(Moment::Itheta)) > 90.0f) {
                X(u, Moment::Itheta) = x(Moment::Rtheta) + 90.0f;
                X(u, Moment::Iphi) = x(Moment::Rphi);
            } else {
                // Two directions are perpendicular when the cosine of their azimuth difference is
                // -1 / (tan Rtheta * tan Itheta). For 60 and 60 degrees that is -1/3, a difference
                // of about 109.5 degrees. The clamp keeps acos defined when no azimuth satisfies
                // the condition.
                const double arg = std::clamp(-1.0 / std::tan(Deg * x(Moment::Rtheta)) / std::tan(Deg * x(Moment::Itheta)),
                                              -1.0, 1.0);
                X(u, Moment::Iphi) = float(x(Moment::Rphi) + std::acos(arg) / Deg);
            }
        }
    }
}

// Copies atom positions from an earlier symmetry-mode phase into this magnetic phase when the
// phase name carries a tag pointing to it. Atoms are paired by label, and the first phase that
// matches ends the search.
void Take_Displaced_Positions(Engine_State& st, Shift_Record& R, int ph) {
    if (!Magnetic_Listing_Phase(st, ph)) return;
    const int nat = st.Ph.Nat(ph), offset = Phase_Setup(st, ph).Atom_Offset;
    const std::string name(st.Ph.Phase_Name(ph).view());
    // Running start of phase i in the common atom list. It has to advance for each phase passed
    // over, or the labels below would be read from the wrong atoms.
    int off_i = 0;
    for (int i = 1; i < ph; ++i) {
        const int nat_i = st.Ph.Nat(i);
        // For numbers below 10 the trailing blank is part of the tag, so that magph1 does not
        // match inside magph12. The blank added to the name lets a tag at its very end match as
        // well.
        const std::string tag = "magph" + std::to_string(i) + (i < 10 ? " " : "");
        if (std::abs(st.Ph.Jbt(i)) == 6 && (name + " ").find(tag) != std::string::npos) {
            Engine_State::Sfac_Work_Type::Mode_Phase mp;
            Build_Mode_Positions(st, i, nat_i, off_i, mp, false);
            for (int j = 1; j <= nat; ++j) {
                const int u = offset + j;
                if (st.At.N_t(u) == 0 || st.At.N_t(u) == 2) continue;
                for (int a = 1; a <= nat_i; ++a)
                    if (st.At.Atom_Label(off_i + a) == st.At.Atom_Label(u)) {
                        for (int c = 0; c < 3; ++c) {
                            float& x = st.At.Atom_Par(u, Atom::X + c);
                            // Keeps the shifted coordinate for Shift_Record::unrepaired. An entry
                            // that is already there is not replaced, so the first value stored
                            // wins.
                            R.Before_Repair.try_emplace(&x, x);
                            x = mp.pos[std::size_t(a - 1)][std::size_t(c)];
                        }
                        break;
                    }
            }
            return;
        }
        off_i += nat_i;
    }
}

// Turns the shifted metric coefficients into cell parameters and passes them on to the phase cell,
// the output list, the volume and the orthogonalisation matrices. Returns false if no valid cell
// results; then the coefficients return to metric_before and the old cell and metrics stay in
// force.
bool Rebuild_Phase_Cell(Engine_State& st, Shift_Record& R, int n, int ph, const float (&metric_before)[6],
                        float scale_sigma) {
    auto& pp = st.PP;
    // Stored before anything is replaced, and not overwritten when a further pattern rebuilds the
    // same phase in this cycle, so metrics_before keeps giving the state before the first rebuild.
    R.Metrics_Before.try_emplace(ph, st.Ph.Phase_Metrics(ph));
    auto& before = R.Phase_Cell_Before[{ph, n}];
    for (int i = 0; i < 6; ++i) before[static_cast<std::size_t>(i)] = pp.Phase_Cell(ph, i + 1, n);
    Cycle_Cell& listed = R.Cells[{ph, n}];
    float (&cell6)[6] = listed.value;
    float (&sigma6)[6] = listed.sigma;
    float (&shift6)[6] = listed.shift;
    auto& D = st.Dyn;
    std::array<std::array<float, 6>, 6> cov{};
    std::array<float, 6> cell{};
    float volume_sigma = 0.0f;
    Cell_Covariance(st, n, cov, cell, ph, &volume_sigma);
    for (int i = 3; i < 6; ++i) cell[i] = snap_angle(cell[i]);
    float sig[6];
    for (int i = 0; i < 6; ++i) sig[i] = cov[i][i];
    // A fixed value that no refined coefficient moves keeps the value read: the way through the
    // metric coefficients and back changes its last digits, and only those.
    for (int i = 0; i < 6; ++i) {
        const float kept = pp.Phase_Cell(ph, i + 1, n);
        if (pp.Prof_Code(ph, Prof::Metric_A + i, n) == 0 && sig[i] == 0.0f &&
            std::fabs(cell[i] - kept) <= 1.0e-5f * std::fabs(kept))
            cell[i] = kept;
    }
    const int laue = st.Ph.LAUE_CLASS(ph);
    const bool hexagonal = laue >= 8 && laue <= 12;

    // The record is rebuilt first: a cell that cannot be built leaves the previous cell in force.
    using TSML_Crystal_Metrics::Vec3;
    // Works on a copy, so that a failed Set_Cell cannot damage the metrics in use.
    TSML_Crystal_Metrics::Cell_Type rebuilt = st.Ph.Phase_Metrics(ph);
    const Vec3 lsig{sig[0], sig[1], sig[2]};
    // The angles are fixed by symmetry on hexagonal axes, so they enter with zero uncertainty.
    const Vec3 asig = hexagonal ? Vec3{0.0f, 0.0f, 0.0f} : Vec3{sig[3], sig[4], sig[5]};
    bool finite = true;
    for (float c : cell) finite = finite && std::isfinite(c) && c > 0.0f;
    if (finite) TSML_Crystal_Metrics::Set_Cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, rebuilt, "A", lsig, asig);
    // The global error flag is consulted after Set_Cell has run; with a non-finite or non-positive
    // cell the call is skipped and the first condition decides alone.
    if (!finite || TSML_Crystal_Metrics::Err_Cell.Err_Flag) {
        for (int i = 0; i < 6; ++i) {
            // The shifted coefficients must go back too, otherwise the next cycle would start from
            // the ones that gave the bad cell.
            pp.Prof_Par(ph, Prof::Metric_A + i, n) = metric_before[i];
            cell6[i] = pp.Phase_Cell(ph, i + 1, n);
            sigma6[i] = 0.0f;
            shift6[i] = 0.0f;
        }
        const std::string text = " => Bad cell parameters for phase " + std::to_string(ph) + " in pattern " +
                                 std::to_string(n) + ": previous cell kept";
        R.note(Note_Place::Phase_Cell, ph, n, To::Screen, text);
        R.note(Note_Place::Phase_Cell, ph, n, To::Listing, text);
        return false;
    }

    for (int i = 0; i < 6; ++i) {
        // The shift is the difference from the cell still in force, so it has to be taken before
        // the next line replaces that cell.
        shift6[i] = cell[i] - pp.Phase_Cell(ph, i + 1, n);
        pp.Phase_Cell(ph, i + 1, n) = cell[i];
    }
    // Recorded whatever the multiplier: hexagonal axes record a and c only. A parameter that moves
    // several cell items (cells of two phases tied, a length tied to another) records the one that names
    // it, the first in pattern, phase and slot order, so that its listed value is that item's.
    auto names_parameter = [&](int slot, int k) {
        // Looks through the patterns, phases and slots that come before this one. If slot a of
        // phase 1 and slot a of phase 2 share code 7, phase 1 records parameter 7 and phase 2
        // finds it taken.
        for (int t = 1; t <= n; ++t)
            for (int q = 1; q <= (t < n ? st.Ctl.NPHASE : ph); ++q)
                for (int s = Prof::Metric_A; s <= Prof::Metric_A + 5; ++s) {
                    if (t == n && q == ph && s >= slot) break;
                    if (pp.Prof_Code(q, s, t) == k) return false;
                }
        return true;
    };
    auto record_cell = [&](int slot, float value, float sigma) {
        const int k = pp.Prof_Code(ph, slot, n);
        if (k <= 0 || k > D.VALX.extent(1) - 1 || !names_parameter(slot, k)) return;
        D.VALX(k) = value;
        D.SVALX(k) = sigma;
    };
    if (hexagonal) {
        record_cell(Prof::Metric_A, cell[0], sig[0]);
        record_cell(Prof::Metric_C, cell[2], sig[2]);
    } else {
        for (int i = 0; i < 6; ++i) record_cell(Prof::Metric_A + i, cell[i], sig[i]);
    }
    // The volume's variance from the full covariance of the refined metric coefficients.
    pp.Cell_Volume(1, ph, n) = rebuilt.Volume;
    // Elements 2 and 3 hold variances, hence the squares; element 1 is the volume itself.
    pp.Cell_Volume(2, ph, n) = volume_sigma * volume_sigma;
    pp.Cell_Volume(3, ph, n) = scale_sigma * scale_sigma;
    if (hexagonal) sig[3] = sig[4] = sig[5] = 0.0f;

    st.Ph.Phase_Metrics(ph) = rebuilt;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The 3 by 3 matrices are stored column by column from index 1: row 1 and column 2,
            // counted from 0, land in element 8. The second array takes the transpose of the same
            // matrix.
            st.Ph.Phase_Orth_Cr(1 + r + 3 * c, ph) = rebuilt.Orth_Cr_cel[r][c];
            st.Ph.Phase_Orth_Cr_T(1 + r + 3 * c, ph) = rebuilt.Orth_Cr_cel[c][r];
            st.Ph.Phase_Cr_Orth(1 + r + 3 * c, ph) = rebuilt.Cr_Orth_cel[r][c];
        }
    for (int i = 0; i < 6; ++i) {
        cell6[i] = cell[i];
        sigma6[i] = sig[i];
    }
    return true;
}

bool Update_Phase_Cell(Engine_State& st, Shift_Record& R, int n, int ph) {
    const auto& pp = st.PP;
    float metric_before[6];
    // The coefficients as they stood before the shifts, kept for the fallback. One that did not
    // move has no record and gives its current value.
    for (int i = 0; i < 6; ++i) metric_before[i] = R.before(pp.Prof_Par(ph, Prof::Metric_A + i, n));
    return Rebuild_Phase_Cell(st, R, n, ph, metric_before, R.of(pp.Prof_Par(ph, Prof::Scale, n)).sigma);
}

// Fills the table of moment rows of a magnetic phase, one row after another in atom order. The
// source depends on how the moments are described: mode amplitudes, spherical angles or components
// along the axes.
void Store_Moment_Rows(Engine_State& st, const Shift_Record& R, int ph, bool listed_in_full) {
    if (!Magnetic_Listing_Phase(st, ph)) return;
    const auto& P = st.Ph;
    const auto& X = st.At.Atom_Par;
    const int offset = Phase_Setup(st, ph).Atom_Offset;
    const int mag_flag = Magnetic_Flag(st, ph, offset);
    int row = 0;
    if (Moments_From_Modes(st, ph, mag_flag)) {
        // From the amplitudes as they stood before this cycle's shifts.
        const auto before = [&](const float& amplitude) { return R.before(amplitude); };
        for (int j = 1; j <= P.Nat(ph); ++j) {
            const int u = offset + j;
            if (st.At.N_t(u) != 1 && st.At.N_t(u) != 3) continue;
            const Mode_Moment_Type mm = Mode_Moment(st, ph, u, before, R.metrics_before(st, ph));
            std::array<double, 3> sigma{};
            // Mode_Moment returns variances, while the rows store standard deviations.
            for (int i = 0; i < 3; ++i) sigma[std::size_t(i)] = std::sqrt(mm.var[std::size_t(i)]);
            Store_Moment_Row(st, ph, ++row, mm.m, sigma);
        }
        return;
    }
    // Only moments along the axes or by spherical angles have rows; spherical ones are stored in a
    // cycle listed in full, their row counted in the others.
    const int jbt = std::abs(P.Jbt(ph));
    if (jbt == 5 || P.Hel(ph) == 2 || (jbt == 1 && P.Isy(ph) == -2)) return;
    const bool spherical = mag_flag == 1;
    for (int j = 1; j <= P.Nat(ph); ++j) {
        const int u = offset + j;
        if (!Carries_Moment(st, ph, u)) continue;
        const int nt = st.At.N_t(u);
        if (spherical) {
            if (listed_in_full) {
                const Spherical_Components sc = Spherical_To_Axes(st, ph, u, Moment::Rm, R);
                Store_Moment_Row(st, ph, ++row, sc.x, sc.sigma);
            } else if (nt == 1 || nt == 3) {
                ++row;
            }
            continue;
        }
        std::array<double, 3> x{}, sigma{};
        for (int i = 0; i < 3; ++i) {
            const int c = Moment::Rx + i;
            x[std::size_t(i)] = X(u, c);
            // A fixed component keeps a sigma of 0.
            if (st.At.Atom_Code(u, c) != 0) sigma[std::size_t(i)] = R.atom(u, c).sigma;
        }
        Store_Moment_Row(st, ph, ++row, x, sigma);
    }
}

// Runs all repairs once the shifts of a cycle are in. For each phase the displaced positions and
// the helix condition come first, then the moment rows, which read the repaired moments and need
// the cell from before the shifts. The profile and cell work follows for each pattern the phase
// contributes to.
void Repair_Shifted_Values(Engine_State& st, Shift_Record& R, bool listed_in_full) {
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (st.Ph.Phase_Excluded(ph) != 0) continue;
        Take_Displaced_Positions(st, R, ph);
        Keep_Helix_Orthogonal(st, R, ph);
        Store_Moment_Rows(st, R, ph, listed_in_full);
        bool further_bounded = false;
        for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
            if (!takes_part(st, n) || st.PP.Contrib(ph, n) == 0) continue;
            for (int m = 1; m <= st.PP.Prof_Par.extent(2); ++m) Fix_Shifted_Profile_Slot(st, R, n, ph, m);
            Fix_Profile_Values(st, R, n, ph);
            // Once per phase is enough, as these parameters live in the slots of pattern 1.
            if (!further_bounded) Bound_Further_Parameters(st, ph);
            further_bounded = true;
            // Comes after the scale repair, and replaces the phase metrics that the moment steps
            // above had to see unchanged.
            Update_Phase_Cell(st, R, n, ph);
            Fix_Multiaxial_Fractions(st, R, n, ph);
        }
    }
    // Pattern-wide values belong to no single phase, so they are handled once the phase loop is
    // done.
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (takes_part(st, n) && st.Pat.INT_FLAG(n) == 0) Update_Global_Values(st, R, n);
}

} // namespace refine
