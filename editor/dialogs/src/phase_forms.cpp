// The phases dialog and the pattern-contribution dialog.
#include "orvex/phase_forms.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "orvex/pattern_forms.hpp"
#include "refine/state/editor_services.hpp"
#include "refine/state/profile_slots.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

// Moves phase data and phase-to-pattern settings between the engine state and two dialog forms. In
// the phases dialog a button press first stores the visible phase, then changes the list, then
// reloads the form. In the contribution dialog one page is built per pattern, the change handlers
// touch the page alone, and OK checks the pages before writing them to the state. Phases and
// patterns count from 1, and current phase 0 means an empty list. Counts read from the state are
// clamped to 16 phases and 7 patterns before they bound a loop.
int phases_of(const refine::Engine_State& st) { return std::clamp(st.Ctl.NPHASE, 0, 16); }
int patterns_of(const refine::Engine_State& st) { return std::clamp(st.Ctl.Num_Patterns, 0, 7); }

// Only trailing blanks go: leading ones stay, and a name of blanks alone becomes empty.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Writes the visible fields back to the slot of the current phase. With an empty list, or a
// current number beyond the phase count, it writes nothing, so callers need no check of their own.
void store_shown(const Phases_Form& f, refine::Engine_State& st) {
    const int k = f.current;
    if (k < 1 || k > phases_of(st)) return;
    st.Ph.Phase_Name(k) = f.name;
    // Entry 0 stands for a stored code that the list does not hold. It fails this test, so such a
    // code survives a visit to the phase.
    if (f.entry >= 1 && f.entry <= 13) st.Ph.Jbt(k) = Calculation_Jbt[std::size_t(f.entry - 1)];
    // Zero is how automatic mode is stored; Open_Phases reads it back that way.
    st.Ph.ATZ(k) = f.automatic ? 0.0f : f.atz;
}

// Recomputes the whole form from the state and the current number. Buttons follow the position:
// phase 1 of 3 enables next and last but not first and previous, and add goes off at 16 phases.
void show_phase(Phases_Form& f, const refine::Engine_State& st) {
    const int n = phases_of(st);
    const int k = f.current;
    f.first = f.previous = k > 1;
    f.next = f.last = k >= 1 && k < n;
    f.remove = k >= 1;
    f.add = n < 16;
    f.phase_fields = n >= 1;
    f.contribution = n >= 1 && patterns_of(st) >= 1;
    // An empty list has no slot to read, so the fields are blanked and the function leaves before
    // any access by phase number.
    if (k < 1) {
        f.title = "Phases Information";
        f.name.clear();
        f.entry = 0;
        f.atz = 0.0f;
        f.atz_enabled = false;
        return;
    }
    f.title = "Phase Information: Phase " + std::to_string(k);
    f.name = trimmed(st.Ph.Phase_Name(k).str());
    f.entry = Calculation_Entry(st.Ph.Jbt(k));
    // Passes the form's own mode back in, which reloads the coefficient for the phase now shown
    // while the mode stays as it was.
    Phases_Coefficient_Mode(f, st, f.automatic);
}

} // namespace

// Position is the link to Calculation_Texts: entry k of the list is element k - 1 in both arrays,
// so they must be reordered together. Entry 5, for example, is code -2.
const std::array<int, 13> Calculation_Jbt = {0, 1, -1, 2, -2, 3, -3, 4, 5, 10, -10, 15, -15};
const std::array<const char*, 13> Calculation_Texts = {
    "Structural Model (Rietveld Method)",
    "Magnetic Phase (Rietveld Method)",
    "Magnetic Phase with magnetic moments in spherical mode (Rietveld Method)",
    "Profile Matching with constant scale factor",
    "Profile Matching with constant scale factor using CODFILn.HKL external file",
    "Profile Matching with constant relative intensities",
    "Profile Matching with constant relative intensities using CODFILn.HKL external file",
    "Intensities of nuclear reflections are calculated using Rigid Body",
    "Intensities of magnetic reflections are calculated using conical magnetic structures in real space",
    "Nuclear and Magnetic phase",
    "Nuclear and Magnetic phase using spherical components",
    "Commensurate modulated crystal structure",
    "Commensurate modulated structure with spherical components for magnetic contribution"};

int Calculation_Entry(int jbt) {
    for (std::size_t k = 0; k < Calculation_Jbt.size(); ++k)
        if (Calculation_Jbt[k] == jbt) return static_cast<int>(k) + 1;
    return 0;
}

Phases_Form Open_Phases(refine::Engine_State& st) {
    Phases_Form f;
    const int n = phases_of(st);
    f.current = n >= 1 ? 1 : 0;
    // The mode of the whole form is taken from phase 1. A coefficient within 0.001 of zero, of
    // either sign, counts as automatic.
    f.automatic = !(n >= 1 && std::fabs(st.Ph.ATZ(1)) > 0.001f);
    // One phase and one pattern leave no choice, so the link is set in the state as soon as the
    // dialog opens, without waiting for OK.
    if (n == 1 && patterns_of(st) == 1) st.PP.Contrib(1, 1) = 1;
    show_phase(f, st);
    return f;
}

// Changes the form only. Going to automatic shows 0, but the state keeps its coefficient until
// store_shown runs, so switching back before then brings the stored number up again.
void Phases_Coefficient_Mode(Phases_Form& f, const refine::Engine_State& st, bool automatic) {
    f.automatic = automatic;
    f.atz_enabled = !automatic && f.current >= 1;
    f.atz = automatic || f.current < 1 ? 0.0f : st.Ph.ATZ(f.current);
}

std::string Phases_Button(Phases_Form& f, refine::Engine_State& st, int button) {
    int n = phases_of(st);
    // Must come before the list changes: afterwards the current number may mean another phase, and
    // the edits would land in the wrong slot.
    store_shown(f, st);
    const std::string message = Slot_List_Button(
        f.current, n, button, 16, "The editor holds at most 16 phases",
        [&](int slot) {
            // The new slot is reset before the count grows to include it, so the added phase does
            // not start with leftovers.
            Reset_Phase_Slot(st, slot);
            st.Ctl.NPHASE = slot;
        },
        [&] {
            // Count and position change only if the deletion succeeds. Deleting phase 3 of 3 gives
            // count 2 and current 2; deleting the sole phase gives 0 and 0, which show_phase
            // treats as the empty list.
            if (refine::Delete_Phase(st, f.current)) {
                st.Ctl.NPHASE = --n;
                f.current = std::min(f.current, n);
            }
        });
    show_phase(f, st);
    // Runs after show_phase, which would otherwise overwrite it. An added phase is offered as
    // entry 1, and code 0 reaches the state at the next store_shown.
    if (button == Button_Nav_Add && f.current >= 1 && message.empty()) f.entry = 1;
    return message;
}

void Apply_Phases(const Phases_Form& f, refine::Engine_State& st) {
    store_shown(f, st);
    // Repeated from Open_Phases because phases may have been added or removed since, leaving one
    // phase only now.
    if (phases_of(st) == 1 && patterns_of(st) == 1) st.PP.Contrib(1, 1) = 1;
}

// Indexed by radio button offset: the third button, offset 2, means -1. Put_Contribution_Page
// searches this array and Apply_Contribution indexes it, so its order must follow the buttons.
const std::array<int, 6> Jtyp_Values = {0, 1, -1, 2, 3, -3};
const std::array<const char*, 14> Contribution_Peak_Texts = {
    "Cauchy (Lorentzian)",
    "Gaussian",
    "Modified 1 Lorentzian",
    "Modified 2 Lorentzian",
    "Numerical profile",
    "Pearson VII",
    "Pseudo-Voigt",
    "Pseudo-Voigt * Axial divergence asymmetry",
    "Split pseudo-Voigt",
    "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry",
    "Tripled pseudo-Voigt",
    "T.O.F. p-Voigt * B-t-B exponentials",
    "T.O.F. p-Voigt * B-t-B exponentials (TOF vs d-spacing)",
    "T.O.F. Ikeda-Carpenter * p-Voigt"};
const std::array<const char*, 6> Reflection_List_Texts = {
    "Automatically generated from the Space Group symbol",
    "Satellite reflections are generated automatically from Space group symbol",
    "H,K,L,Mult (read from CODFILn.HKL)",
    "H,K,L,Mult,Intensity (read from CODFILn.HKL)",
    "H,K,L,Mult, Freal, Fimag (read from CODFILn.HKL)",
    "Integrated Intensities"};

// Codes 4 and -4 share entry 6, so the entry alone cannot give the sign back; Apply_Contribution
// looks at the stored code for that. An unlisted code gives 0.
int Reflection_Entry(int irf) {
    switch (irf) {
    case 0: return 1;
    case -1: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4:
    case -4: return 6;
    default: return 0;
    }
}

namespace {
// Reverse of Reflection_Entry, indexed by entry - 1: entry 2 gives -1 and entry 6 gives 4.
constexpr std::array<int, 6> Irf_Of_Entry = {0, -1, 1, 2, 3, 4};

// The half-width slots the engine needs non-zero when the pattern has no resolution file
// (U, V, W, X, Y and the two size terms).
constexpr std::array<int, 7> Width_Slots = {refine::Prof::U,     refine::Prof::V, refine::Prof::W,
                                            refine::Prof::X,     refine::Prof::Y, refine::Prof::GauSiz,
                                            refine::Prof::LorSiz};

// A phase starting to contribute to a pattern takes the cell, and without a resolution file the
// half-widths, of its first other contributing pattern when that pattern's own are still zero: the
// reset slot holds zeros, which no run accepts. Codewords and every other item stay as reset.
void seed_new_contribution(refine::Engine_State& st, int q, int p, const std::vector<int>& was) {
    // The lowest-numbered pattern that contributed before this OK is the source. With earlier
    // flags 0, 1, 1 and p = 1, the source is pattern 2. If there is none, nothing is copied.
    int from = 0;
    for (int k = 1; k <= static_cast<int>(was.size()) && !from; ++k)
        if (k != p && was[std::size_t(k - 1)] != 0) from = k;
    if (!from) return;
    auto& pp = st.PP;
    // One non-zero item among the six is enough to keep the pattern's own cell, so a partly filled
    // cell is not overwritten.
    bool no_cell = true;
    for (int j = 1; j <= 6; ++j) no_cell = no_cell && pp.Phase_Cell(q, j, p) == 0.0f;
    if (no_cell)
        for (int j = 1; j <= 6; ++j) {
            pp.Phase_Cell(q, j, p) = pp.Phase_Cell(q, j, from);
            pp.Prof_Par(q, refine::Prof::Metric_A + j - 1, p) =
                pp.Prof_Par(q, refine::Prof::Metric_A + j - 1, from); // the metric of that cell
        }
    // Widths of another scattering variable (2-theta, time of flight, energy) mean nothing here.
    if (st.Pat.Res(p) != 0 || st.Pat.Uni(p) != st.Pat.Uni(from)) return;
    float width = 0.0f;
    // Absolute values are summed so that opposite signs cannot cancel: U = 0.02 with V = -0.02
    // counts as 0.04, not as empty.
    for (int k : Width_Slots) width += std::fabs(pp.Prof_Par(q, k, p));
    if (width < 1.0e-6f)
        for (int k : Width_Slots) pp.Prof_Par(q, k, p) = pp.Prof_Par(q, k, from);
}

void cluster_labels(Contribution_Page& g, const refine::Engine_State& st, int q) {
    if (st.Ph.Jvi(q) == 11 && std::abs(st.Ph.Jbt(q)) == 2) {
        g.label_1317 = " Reflections on same cluster: Condition I";
        g.label_1318 = " Reflections on same cluster: Condition II";
    }
}
} // namespace

Contribution_Page Put_Contribution_Page(const refine::Engine_State& st, int q, int p) {
    Contribution_Page g;
    g.contributes = st.PP.Contrib(q, p) != 0;
    g.more = st.Ph.More(q) != 0;
    g.brind = st.PP.Brind(q, p);
    g.rmua = st.PP.Rmua(q, p);
    g.rmub = st.PP.Rmub(q, p);
    g.rmuc = st.PP.Rmuc(q, p);
    // The raw code is kept beside the button. A code that is not in Jtyp_Values leaves the button
    // unset here, and Apply_Contribution then leaves the stored code alone.
    const int j = g.jtyp = st.PP.Jtyp(q, p);
    for (std::size_t k = 0; k < Jtyp_Values.size(); ++k)
        if (Jtyp_Values[k] == j) g.jtyp_button = Rad_Ctb_Jtyp_1 + static_cast<int>(k);
    g.peak_entry = Option_Of_Npr(st.PP.Npr(q, p));
    g.shp_enabled = g.contributes && st.PP.Npr(q, p) == 8;
    g.refl_entry = Reflection_Entry(st.PP.Irf(q, p));
    g.reals_enabled = g.contributes && g.more;
    g.rmua_enabled = g.reals_enabled && g.refl_entry == 6;
    if (g.reals_enabled && g.refl_entry != 6) cluster_labels(g, st, q);
    return g;
}

Contribution_Form Fill_Contribution(const refine::Engine_State& st, int q) {
    Contribution_Form f;
    f.phase = q;
    f.patterns = patterns_of(st);
    const std::string n = std::to_string(q);
    // Pads the phase number to three characters: phase 7 gets two blanks in front, phase 12 gets
    // one.
    f.title = "Pattern Contribution Information for Phase " + std::string(n.size() < 3 ? 3 - n.size() : 0, ' ') + n;
    for (int p = 1; p <= f.patterns; ++p) f.pages[std::size_t(p - 1)] = Put_Contribution_Page(st, q, p);
    return f;
}

void Contribution_Toggled(Contribution_Page& g, const refine::Engine_State& st, int q) {
    g.shp_enabled = g.contributes && g.peak_entry == 5;
    // Has to be set before the call below, which copies reals_enabled into rmua_enabled for entry
    // 6.
    g.reals_enabled = g.contributes && g.more;
    if (g.contributes) Contribution_Reflections_Changed(g, st, q, g.refl_entry);
    else g.rmua_enabled = false;
}

void Contribution_Peak_Changed(Contribution_Page& g, int entry) {
    g.peak_entry = entry;
    g.shp_enabled = entry == 5;
}

void Contribution_Reflections_Changed(Contribution_Page& g, const refine::Engine_State& st, int q, int entry) {
    g.refl_entry = entry;
    if (entry == 6) {
        g.rmua_enabled = g.reals_enabled;
        g.label_1317 = "Factor for excluding reflections [ < Factor * Sigma(I)]: ";
        g.label_1318 = "Weights are divide by reduced Chi**2 of precedent cycle: ";
    } else {
        g.rmua_enabled = false;
        // Replaces the labels only for a phase that meets the cluster conditions; for others the
        // labels stay as they are.
        cluster_labels(g, st, q);
    }
}

void Contribution_More_Changed(Contribution_Page& g) {
    g.reals_enabled = g.more && g.contributes;
    g.rmua_enabled = g.reals_enabled && g.refl_entry == 6;
}

Apply_Result Apply_Contribution(const Contribution_Form& f, refine::Engine_State& st) {
    const int q = f.phase;
    for (int p = 1; p <= f.patterns; ++p) {
        const auto& g = f.pages[std::size_t(p - 1)];
        // A page that does not contribute, or has no extra values, may hold undefined fields: they
        // are not read later.
        if (!g.contributes || !g.more) continue;
        if (!g.brind || !g.rmub || !g.rmuc || (g.refl_entry == 6 && !g.rmua))
            return Apply_Result::refuse("Some fields are undefined: Pattern " + std::to_string(p));
    }
    // The loop below overwrites the flags, so the old ones are copied first. Seeding needs them to
    // tell a new contribution from an old one and to avoid a source that was itself switched on by
    // this OK.
    std::vector<int> was(std::size_t(std::max(f.patterns, 0)));
    for (int p = 1; p <= f.patterns; ++p) was[std::size_t(p - 1)] = st.PP.Contrib(q, p);
    for (int p = 1; p <= f.patterns; ++p) {
        const auto& g = f.pages[std::size_t(p - 1)];
        if (!g.contributes) {
            // Only the flag is cleared. The other items of this phase and pattern stay in the
            // state.
            st.PP.Contrib(q, p) = 0;
            continue;
        }
        st.PP.Contrib(q, p) = 1;
        if (was[std::size_t(p - 1)] == 0) seed_new_contribution(st, q, p, was);
        if (g.jtyp_button >= Rad_Ctb_Jtyp_1 && g.jtyp_button <= Rad_Ctb_Jtyp_6)
            st.PP.Jtyp(q, p) = Jtyp_Values[std::size_t(g.jtyp_button - Rad_Ctb_Jtyp_1)];
        // Entry 14 is the Ikeda-Carpenter function: 13, as the profile-data dialog stores it.
        if (g.peak_entry >= 1 && g.peak_entry <= 14) st.PP.Npr(q, p) = Peak_Shape_Npr[std::size_t(g.peak_entry - 1)];
        // Entry 0, an unlisted code, skips the block and keeps what is stored.
        if (g.refl_entry >= 1 && g.refl_entry <= 6) {
            const int irf = Irf_Of_Entry[std::size_t(g.refl_entry - 1)];
            // -4 and 4 share the entry: an unchanged choice keeps the stored sign.
            if (!(irf == 4 && st.PP.Irf(q, p) == -4)) st.PP.Irf(q, p) = irf;
        }
        if (!g.more) {
            st.Ph.More(q) = 0;
            continue;
        }
        st.Ph.More(q) = 1;
        st.PP.Brind(q, p) = *g.brind;
        // This field is required only for entry 6, so it is dereferenced only there; for other
        // entries it may be undefined.
        if (g.refl_entry == 6) st.PP.Rmua(q, p) = *g.rmua;
        st.PP.Rmub(q, p) = *g.rmub;
        st.PP.Rmuc(q, p) = *g.rmuc;
    }
    return {};
}

} // namespace orvex
