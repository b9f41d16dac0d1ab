// Repairs of unphysical profile values after the shifts of a cycle. Every repair halves the multiplier
// of the slot's code for the rest of the run, so that a parameter that keeps diverging slows down.
#include "refine/listing/profile_fixes.hpp"

#include <array>
#include <cstdlib>
#include <span>
#include <string>

#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr const char* Scale_Fix_Screen = " Program is fixing SCALE to 1.E-10 and dividing by 2 the multiplier of shifts";
constexpr const char* Scale_Fix_Out = " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2";

// The 24 scale slots of an integrated-intensity phase (scale factors or scale and twin fractions).

void say(Engine_State& st, const std::string& screen, const std::string& out) {
    Write_Message_Line(st.Msg, screen);
    Put_Line(Run_Unit::Listing, out);
}
void say(Engine_State& st, const std::string& text) { say(st, text, text); }

void say_number(Engine_State& st, const char* text, int number) {
    const int v[1] = {number};
    Write_Message_Ints(st.Msg, text, std::span<const int>(v));
}

// The repaired value is what the final output keeps for the parameter.
void record(Engine_State& st, int n, int ph, int m, const float* sigma) {
    const int k = st.PP.Prof_Code(ph, m, n);
    auto& D = st.Dyn;
    if (k < 1 || k > D.VALX.extent(1) - 1) return;
    D.VALX(k) = st.PP.Prof_Par(ph, m, n);
    if (sigma != nullptr) D.SVALX(k) = *sigma;
}

void set_halved(Engine_State& st, int n, int ph, int m, float value) {
    st.PP.Prof_Par(ph, m, n) = value;
    st.PP.Prof_Mult(ph, m, n) *= 0.5f;
    record(st, n, ph, m, nullptr);
}

} // namespace

void Fix_Shifted_Profile_Slot(Engine_State& st, int n, int ph, int m, Item_Shift& move) {
    auto& pp = st.PP;
    const int k = pp.Prof_Code(ph, m, n);
    if (k <= 0 || k > st.Dyn.VX.extent(1)) return; // not shifted
    if (st.Ctl.NRELL != 0 && k <= st.Ctl.MAXS) return; // moved inside its box, not added directly
    float& v = pp.Prof_Par(ph, m, n);
    if (!(v < 0.0f)) return;
    const int npr = pp.Npr(ph, n);
    const bool pv = npr == 4 || npr == 7;
    const bool tof = st.Pat.Uni(n) == 1;
    const bool no_irf = st.Pat.Res(n) == 0;
    float value = 0.0f, sigma = 1.0f;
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
        value = v - move.shift;
        sigma = 0.0f;
        text = " WARNING, Lorentzian gamma-1 < 0, fixed to previous value: Multiplier divided by 2";
        break;
    case 4:
        if (!tof || !no_irf) return;
        value = v - move.shift;
        sigma = 0.0f;
        text = " WARNING, Gaussian sigma-1 < 0, fixed to previous value: Multiplier divided by 2";
        break;
    default: return;
    }
    v = value;
    move.sigma = sigma;
    record(st, n, ph, m, &sigma);
    pp.Prof_Mult(ph, m, n) *= 0.5f;
    say(st, text);
}

void Fix_Profile_Values(Engine_State& st, int n, int ph) {
    auto& pp = st.PP;
    auto value = [&](int m) { return pp.Prof_Par(ph, m, n); };
    if (std::abs(pp.Irf(ph, n)) == 4) {
        for (int m : Prof::Scale_Slots) {
            if (!(value(m) < 0.0f)) continue;
            set_halved(st, n, ph, m, 1.0e-10f);
            say_number(st, " WARNING, Negative Scale factor number:", m == 12 ? 6 : m);
            Write_Message_Line(st.Msg, Scale_Fix_Screen);
            Put_Line(Run_Unit::Listing, Scale_Fix_Out);
        }
        return;
    }
    if (value(Prof::Scale) < 0.0f) {
        set_halved(st, n, ph, Prof::Scale, 1.0e-10f);
        say_number(st, " WARNING, Negative Scale factor for phase:", ph);
        Write_Message_Line(st.Msg, Scale_Fix_Screen);
        Put_Line(Run_Unit::Listing, Scale_Fix_Out);
    }
    if (st.Pat.Uni(n) == 1) {
        if (value(Prof::Extinc) < 0.0f) {
            set_halved(st, n, ph, Prof::Extinc, 0.0001f);
            say_number(st, " WARNING, Negative Extinction for phase:", ph);
            Write_Message_Line(st.Msg, " Program is fixing Extinction to 0.0001 and dividing by 2 the multiplier of shifts");
            Put_Line(Run_Unit::Listing, " WARNING, Extinction <0, fixed to 0.0001: Multiplier divided by 2");
        }
        if (st.Pat.Iabscor(n) == 4 && value(Prof::Tof_Abs1) < 0.0f) {
            set_halved(st, n, ph, Prof::Tof_Abs1, 0.0001f);
            say(st, " WARNING, Absorption parameter < 0, fixed to 0.0001: Multiplier divided by 2",
                " WARNING, Absorption <0, fixed to 0.0001: Multiplier divided by 2");
        }
    }
    if (value(Prof::Pref2) < 0.0f) {
        set_halved(st, n, ph, Prof::Pref2, 0.0f);
        say(st, " WARNING, Pref. Or. parameter < 0, fixed to 0.0: Multiplier divided by 2");
    }
    if (value(Prof::Pref2) > 1.0f) {
        set_halved(st, n, ph, Prof::Pref2, 1.0f);
        say(st, " WARNING, Fraction Pref. Or. parameter > 1, fixed to 1.0: Multiplier divided by 2");
    }
    if (st.Pat.Nor(n) == 1 && value(Prof::Pref1) < 0.0f) {
        set_halved(st, n, ph, Prof::Pref1, 1.0f);
        say(st, " WARNING, M-D Pref. Or. parameter < 0, fixed to 1.0: Multiplier divided by 2");
    }
}

std::vector<Multiaxial_Direction> Fix_Multiaxial_Fractions(Engine_State& st, int n, int ph, const Slot_Moves& moves) {
    std::vector<Multiaxial_Direction> copy;
    const int nor = st.Pat.Nor(n);
    if (nor != 2 && nor != 3) return copy;
    auto& pp = st.PP;
    // The directions' slots end below the further parameters (slot 98 on).
    const int naxes = std::min(pp.naxes(ph, n), (97 - 84) / 2);
    if (naxes <= 0) return copy;
    auto moved = [&](int m) { return static_cast<std::size_t>(m) < moves.size() ? moves[static_cast<std::size_t>(m)] : Item_Shift{}; };
    for (int i = 1; i <= naxes; ++i)
        copy.push_back({pp.Prof_Par(ph, 2 * i + Prof::MD_Base, n), moved(2 * i + Prof::MD_Base).sigma,
                        pp.Prof_Par(ph, 2 * i + Prof::MD_Base + 1, n),
                        moved(2 * i + Prof::MD_Base + 1).sigma});
    float others = 0.0f;
    for (int i = 1; i < naxes; ++i) others += copy[static_cast<std::size_t>(i - 1)].w;
    for (int i = 1; i <= naxes; ++i) {
        const int rs = 2 * i + Prof::MD_Base, ws = rs + 1;
        auto& c = copy[static_cast<std::size_t>(i - 1)];
        if (c.r < 0.0f || c.r > 3.0f) {
            c.r = pp.Prof_Par(ph, rs, n) - moved(rs).shift;
            set_halved(st, n, ph, rs, c.r);
            say(st, " WARNING, March-Dollase parameter diverging, fixed to previous value: Multiplier divided by 2");
        }
        if (c.w < 0.0f || c.w > 1.0f) {
            c.w = pp.Prof_Par(ph, ws, n) - moved(ws).shift;
            set_halved(st, n, ph, ws, c.w);
            say(st, " WARNING, Multi-axial MD fraction parameter diverging, fixed to previous value: Multiplier divided by 2");
        }
    }
    // The last fraction is not free.
    const float last = 1.0f - others;
    copy.back().w = last;
    pp.Prof_Par(ph, 2 * naxes + Prof::MD_Base + 1, n) = last;
    if (last < 0.0f) {
        for (int i = 1; i <= naxes; ++i) {
            copy[static_cast<std::size_t>(i - 1)].w = 1.0f / static_cast<float>(naxes);
            pp.Prof_Par(ph, 2 * i + Prof::MD_Base + 1, n) = 1.0f / static_cast<float>(naxes);
        }
        say(st, " WARNING, Inconsistent Multi-axial MD fraction parameters, fixing all to 1.0/naxes");
    }
    return copy;
}

} // namespace refine
