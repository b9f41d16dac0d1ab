// The pattern modes: an offset of 10 when every contributing phase has a pseudo-Voigt profile, plus 1
// or 5 when every contributing phase is a plain nuclear neutron or X-ray phase.
#include "refine/setup/calculation_modes.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"

namespace refine {

namespace {

// The position in this list is the mode number: 0 to 8 are the general modes and 10 to 18 their
// pseudo-Voigt counterparts, so adding 10 to a mode gives its counterpart. Entry 9 repeats
// CM_GENERAL to keep that spacing; removing it would shift each PV name by one.
constexpr std::array<std::string_view, Calc_Mode_Count> Mode_Names = {
    "CM_GENERAL",      "CM_NEUTRONS_N",   "CM_NEUTRONS_NM",  "CM_NEUTRONS_MIC", "CM_NEUTRONS_RB",
    "CM_XRAYS",        "CM_XRAYS_MIC",    "CM_XRAYS_RB",     "CM_PROFILEMATCH", "CM_GENERAL",
    "CM_PSEUDO_VOIGT", "PV_NEUTRONS_N",   "PV_NEUTRONS_NM",  "PV_NEUTRONS_MIC", "PV_NEUTRONS_RB",
    "PV_XRAYS",        "PV_XRAYS_MIC",    "PV_XRAYS_RB",     "PV_PROFILEMATCH"};

constexpr int Pseudo_Voigt = 7;

void listing(std::string_view text) { Tessera::write_record(Run_Unit::Listing, text); }

// No size or strain model and a profile the fast paths know (pseudo-Voigt only on a two-theta scale).
bool simple_profile(const Engine_State& st, int p, int k) {
    if (st.Ph.Size_Model(p) != 0 || st.Ph.Str(p) != 0 || st.Ph.Strain_Model(p) != 0) return false;
    const int npr = st.PP.Npr(p, k);
    return npr == 5 || npr == 12 || (npr == Pseudo_Voigt && st.Pat.Uni(k) == 0);
}

} // namespace

std::string Calc_Mode_Name(int m) {
    // A number outside the list takes the name of mode 0 instead of reading past the array.
    const std::string_view name = m >= 0 && m < Calc_Mode_Count ? Mode_Names[static_cast<std::size_t>(m)] : Mode_Names[0];
    std::string text(name);
    text.resize(15, ' '); // the name as a blank-filled 15-character item
    return text;
}

// The class joins the phase's Jbt with its Jtyp in this pattern. Classes 1 and 5 are the ones
// Set_Calculation_Modes acts on, and both need simple_profile; a phase that fails it gets 3 or 6.
// Negative jobs -1 and -3 are accepted for Jbt 4 alone, and an unlisted combination gives 0.
int Phase_Calc_Class_In(const Engine_State& st, int p, int k) {
    const int jbt = st.Ph.Jbt(p), job = st.PP.Jtyp(p, k);
    switch (jbt) {
    case 4:
        if (job == 0 || job == 2) return 7;
        if (job == 1 || job == 3 || job == -1 || job == -3) return 4;
        return 0;
    case 1:
    case -1: return 2;
    case 0:
    case 2:
    case -2:
    case 3:
    case -3:
        if (job == 0 || job == 2) return simple_profile(st, p, k) ? 5 : 6;
        if (job == 1 || job == 3) return simple_profile(st, p, k) ? 1 : 3;
        return 0;
    default: return 0;
    }
}

void Set_Calculation_Modes(Engine_State& st) {
    listing(" ");
    // Both arrays are cleared before the OPT_FLAG test, so a run without optimization leaves mode
    // 0 everywhere and no values from an earlier call.
    for (auto& c : st.Rec.Phase_Calc_Class.span()) c = 0;
    for (auto& m : st.Pat.Calc_Mode.span()) m = 0;
    if (!st.Ctl.OPT_FLAG) {
        listing(" => No optimization for routine tasks");
        return;
    }
    const int npatt = std::clamp(st.Ctl.Num_Patterns, 0, st.Dims.NPATT);
    const int nphase = std::clamp(st.Ctl.NPHASE, 0, st.Dims.NPHT);
    for (int k = 1; k <= npatt; ++k) {
        int contributing = 0;
        bool all_pv = true, all_neutron = true, all_xray = true;
        for (int p = 1; p <= nphase; ++p) {
            if (st.PP.Contrib(p, k) == 0) continue;
            ++contributing;
            if (st.PP.Npr(p, k) != Pseudo_Voigt) all_pv = false;
            const int c = Phase_Calc_Class_In(st, p, k);
            st.Rec.Phase_Calc_Class(p) = c;
            all_neutron = all_neutron && c == 1;
            all_xray = all_xray && c == 5;
        }
        // The flags start true and would stay so in a pattern without contributing phases, hence
        // the test on the count. Two phases of class 1, both with Npr 7, give 10 + 1 = 11,
        // PV_NEUTRONS_N; if one were of class 5 the base would be 0 and the mode 10.
        const int base = contributing == 0 ? 0 : all_neutron ? 1 : all_xray ? 5 : 0;
        st.Pat.Calc_Mode(k) = (all_pv ? 10 : 0) + base;
    }
    listing(" => Optimizations for routine tasks applied:");
    for (int k = 1; k <= npatt; ++k)
        listing(" => Calculation mode for patter#: " + Tessera::fmt_I(k, 3) + "  " + Calc_Mode_Name(st.Pat.Calc_Mode(k)));
    listing(" ");
}

} // namespace refine
