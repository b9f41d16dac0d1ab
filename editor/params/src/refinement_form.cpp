// The refinement-parameter hub: fill, tab states, routes and apply.
#include "orvex/refinement_form.hpp"

#include <cstdlib>

#include "orvex/refinement_resources.hpp"

namespace orvex {

namespace {

// Entry k-1 is the dialog of pattern k, so the order matters. Raising the maximum without adding a
// dialog would fill the new entries with 0, the same value that Pattern_Page_Dialog returns for no
// page.
constexpr std::array<int, Max_Editor_Patterns> Pattern_Pages = {
    Page_Pattern_1, Page_Pattern_2, Page_Pattern_3, Page_Pattern_4,
    Page_Pattern_5, Page_Pattern_6, Page_Pattern_7};
// Same layout for phases: entry q-1 belongs to phase q.
constexpr std::array<int, Max_Editor_Phases> Phase_Pages = {
    Page_Phase_1,  Page_Phase_2,  Page_Phase_3,  Page_Phase_4,  Page_Phase_5,  Page_Phase_6,
    Page_Phase_7,  Page_Phase_8,  Page_Phase_9,  Page_Phase_10, Page_Phase_11, Page_Phase_12,
    Page_Phase_13, Page_Phase_14, Page_Phase_15, Page_Phase_16};

// Caps the engine's count at the number of tabs. Loops and range checks use this rather than
// Num_Patterns, which keeps indexes inside the form's arrays; patterns above the cap are not shown
// or changed.
int patterns_of(const refine::Engine_State& st) { return std::min(st.Ctl.Num_Patterns, Max_Editor_Patterns); }
int phases_of(const refine::Engine_State& st) { return std::min(st.Ctl.NPHASE, Max_Editor_Phases); }

// The sign of jbt is ignored, so 4 and -4 both open the rigid-body page. A value without a case
// gives None, which Route_Button turns into an empty route.
Param_Page atom_page(int jbt) {
    switch (std::abs(jbt)) {
    case 0:
    case 2: return Param_Page::Atoms_Crystal;
    case 1: return Param_Page::Atoms_Magnetic;
    case 4: return Param_Page::Atoms_Rigid_Body;
    case 5: return Param_Page::Atoms_User_Magnetic;
    case 6: return Param_Page::Atoms_Modes;
    case 10: return Param_Page::Atoms_Crystal_Magnetic;
    case 15: return Param_Page::Atoms_Modulated;
    default: return Param_Page::None;
    }
}

} // namespace

// Patterns count from 1; a number outside the range gives 0 instead of reading outside the table.
int Pattern_Page_Dialog(int pattern) {
    return pattern >= 1 && pattern <= Max_Editor_Patterns ? Pattern_Pages[std::size_t(pattern - 1)] : 0;
}
int Phase_Page_Dialog(int phase) {
    return phase >= 1 && phase <= Max_Editor_Phases ? Phase_Pages[std::size_t(phase - 1)] : 0;
}
// The reverse lookup. The 0 returned for a foreign dialog is never a valid pattern number, and
// Refinement_Tab_Changed uses it to go on and try the phase pages.
int Pattern_Of_Page(int dialog) {
    for (int k = 1; k <= Max_Editor_Patterns; ++k)
        if (Pattern_Pages[std::size_t(k - 1)] == dialog) return k;
    return 0;
}
// Works as Pattern_Of_Page does, over the phase table.
int Phase_Of_Page(int dialog) {
    for (int k = 1; k <= Max_Editor_Phases; ++k)
        if (Phase_Pages[std::size_t(k - 1)] == dialog) return k;
    return 0;
}

// Refills one pattern tab from the state. It can switch buttons off but never on again, so a
// button that has been disabled stays so until a new form is opened. A pattern number out of
// range, such as the 0 passed when there are no patterns, disables the first page instead.
void Pattern_Tab_State(Refinement_Form& f, const refine::Engine_State& st, int p) {
    if (patterns_of(st) == 0 || p < 1 || p > patterns_of(st)) {
        f.no_pattern_page = true;
        auto& g = f.patterns[0];
        g.background = g.instrumental = g.micro_absorption = g.weighting = false;
        return;
    }
    auto& g = f.patterns[std::size_t(p - 1)];
    // Read from the state on each call, so coming back to a tab replaces what the form held for
    // Ste and the weighting button.
    g.ste = st.Pat.Ste(p);
    const int iwg = st.Pat.Iwg(p);
    // The three radio buttons must have consecutive numbers: Iwg 1 selects the one after
    // Rad_Pat_Least_Squares. Any other Iwg gives 0, no button, and Apply_Refinement then leaves
    // Iwg alone.
    g.iwg_button = iwg >= 0 && iwg <= 2 ? Rad_Pat_Least_Squares + iwg : 0;
    const int nba = st.Pat.Nba(p); // the editor's signed form
    // -2 is the value for which Background_Page_Of has no page either.
    if (nba == -2) g.background = false;
    if (st.Ctl.ICRYG != 0) g.background = g.instrumental = g.micro_absorption = false;
    // Micro-absorption stays available only when Job is 0 or 2 and Ilo is 0 as well.
    if ((st.Pat.Job(p) != 0 && st.Pat.Job(p) != 2) || st.Pat.Ilo(p) != 0) g.micro_absorption = false;
}

// Like Pattern_Tab_State it only clears flags, so the caller must have set pattern_enabled to true
// beforehand. With no phases, the first page stands for the empty case.
void Phase_Tab_State(Refinement_Form& f, const refine::Engine_State& st, int q) {
    if (phases_of(st) == 0 || q < 1 || q > phases_of(st)) {
        f.no_phase_page = true;
        auto& h = f.phases[0];
        h.atoms = h.prop_vectors = h.profile = h.micro_structure = h.hkl_shifts = h.further = false;
        h.pattern_enabled.fill(false);
        return;
    }
    auto& h = f.phases[std::size_t(q - 1)];
    const int npat = patterns_of(st);
    for (int k = npat + 1; k <= Max_Editor_Patterns; ++k) h.pattern_enabled[std::size_t(k - 1)] = false;
    // Shared by the two cases that leave nothing to choose: no patterns at all, and patterns to
    // which this phase does not contribute.
    auto no_pattern_buttons = [&] { h.profile = h.micro_structure = h.hkl_shifts = h.further = false; };
    if (npat == 0) {
        no_pattern_buttons();
    } else {
        int first = 0;
        // Disables patterns the phase does not contribute to and remembers the first that it does.
        // Contributions 0, 1, 1 disable pattern 1 and give first = 2.
        for (int k = 1; k <= npat; ++k) {
            const bool contributes = st.PP.Contrib(q, k) != 0;
            if (!contributes) h.pattern_enabled[std::size_t(k - 1)] = false;
            if (contributes && first == 0) first = k;
        }
        if (first == 0) {
            no_pattern_buttons();
        } else {
            // Entering the page again also resets the chosen pattern to the first contributing
            // one.
            h.chosen_pattern = first;
            if (std::abs(st.PP.Irf(q, first)) == 4) {
                h.profile_text = "Intensities";
                h.micro_structure = false;
            }
        }
    }
    // Disables the atoms button by the size of Jbt, whatever its sign.
    const int jbt = std::abs(st.Ph.Jbt(q));
    if (jbt == 2 || jbt == 3) h.atoms = false;
}

// Takes the state by non-const reference because of the Contrib assignment below. The form starts
// fully enabled, then the tab functions take away what does not apply.
Refinement_Form Open_Refinement_Params(refine::Engine_State& st) {
    Refinement_Form f;
    const int npat = patterns_of(st), nph = phases_of(st);
    // 0 means that there is no current page; Refinement_Pattern_Chosen and Route_Button test for
    // it before indexing.
    f.current_pattern = npat >= 1 ? 1 : 0;
    f.current_phase = nph >= 1 ? 1 : 0;
    // With a single pattern and a single phase the contribution is forced on. This has to precede
    // the phase loop, since Phase_Tab_State reads Contrib to decide which buttons remain.
    if (npat == 1 && nph == 1) st.PP.Contrib(1, 1) = 1;
    for (int k = 1; k <= Max_Editor_Patterns; ++k) f.pattern_tab[std::size_t(k - 1)] = k <= npat;
    for (int k = 1; k <= Max_Editor_Phases; ++k) f.phase_tab[std::size_t(k - 1)] = k <= nph;
    for (int k = 1; k <= Max_Editor_Patterns; ++k) f.phases[0].pattern_enabled[std::size_t(k - 1)] = true;
    // Must run before Phase_Tab_State; later it would bring back patterns which that function had
    // disabled.
    for (auto& h : f.phases) h.pattern_enabled.fill(true);
    f.ncy = st.Ctl.NCY;
    f.eps = st.Ctl.EPS;
    // The order of these four factors must match the list that Apply_Refinement assigns to RELAX.
    f.r_at = st.Ctl.RELAX[0];
    f.r_an = st.Ctl.RELAX[1];
    f.r_pr = st.Ctl.RELAX[2];
    f.r_gl = st.Ctl.RELAX[3];
    // The form counts options from 1 and the engine from 0, so IDUM 1 is option 2. IDUM 3 is not
    // an option but the separate tick box, and other values leave the form's defaults.
    if (st.Ctl.IDUM >= 0 && st.Ctl.IDUM <= 2) f.dum_option = st.Ctl.IDUM + 1;
    if (st.Ctl.IDUM == 3) {
        f.dum_excluded = true;
        f.dum_combo_enabled = false;
    }
    f.ias_button = st.Ctl.IASG == 1 ? Rad_Ref_Order_Each : Rad_Ref_Order_First;
    for (int p = 1; p <= npat; ++p) Pattern_Tab_State(f, st, p);
    // The number 0 is out of range on purpose: it triggers the branch that disables the first
    // page.
    if (npat == 0) Pattern_Tab_State(f, st, 0);
    // Every phase page is filled once (the layer holds each page's controls), the current one last.
    for (int q = 1; q <= nph; ++q) Phase_Tab_State(f, st, q);
    if (nph == 0) Phase_Tab_State(f, st, 0);
    return f;
}

// Pattern and phase dialogs are looked up in turn. A page that belongs to neither table, or to a
// pattern or phase not in use, changes nothing.
void Refinement_Tab_Changed(Refinement_Form& f, const refine::Engine_State& st, int page_dialog) {
    if (const int p = Pattern_Of_Page(page_dialog); p >= 1 && p <= patterns_of(st)) {
        f.current_pattern = p;
        Pattern_Tab_State(f, st, p);
    } else if (const int q = Phase_Of_Page(page_dialog); q >= 1 && q <= phases_of(st)) {
        f.current_phase = q;
        Phase_Tab_State(f, st, q);
    }
}

// The chosen option is kept while the list is disabled, so clearing the tick brings it back.
void Refinement_Excluded_Changed(Refinement_Form& f, bool ticked) {
    f.dum_excluded = ticked;
    f.dum_combo_enabled = !ticked;
}

void Refinement_Pattern_Chosen(Refinement_Form& f, int radio_button) {
    if (f.current_phase < 1) return;
    // Buttons are numbered from Rad_Pha_Pattern_0, so the button 3 above it means pattern 3.
    // Offset 0 is rejected, as is a pattern the phase page has disabled; the earlier choice then
    // stays.
    const int k = radio_button - Rad_Pha_Pattern_0;
    auto& h = f.phases[std::size_t(f.current_phase - 1)];
    if (k >= 1 && k <= Max_Editor_Patterns && h.pattern_enabled[std::size_t(k - 1)]) h.chosen_pattern = k;
}

// Writes without checks of its own and has no refusal: the result is always the default one.
Apply_Result Apply_Refinement(const Refinement_Form& f, refine::Engine_State& st) {
    st.Ctl.NCY = f.ncy;
    st.Ctl.EPS = f.eps;
    st.Ctl.RELAX = {f.r_at, f.r_an, f.r_pr, f.r_gl};
    st.Ctl.IASG = f.ias_button == Rad_Ref_Order_Each ? 1 : 0;
    // The tick box wins over the option list. Otherwise the shift made on opening is undone:
    // option 2 becomes IDUM 1.
    st.Ctl.IDUM = f.dum_excluded ? 3 : f.dum_option - 1;
    for (int p = 1; p <= patterns_of(st); ++p) {
        const auto& g = f.patterns[std::size_t(p - 1)];
        st.Pat.Ste(p) = g.ste;
        // A button number outside the group, such as the 0 set for an unknown Iwg, keeps the
        // engine's value.
        if (g.iwg_button >= Rad_Pat_Least_Squares && g.iwg_button <= Rad_Pat_Unit_Weights)
            st.Pat.Iwg(p) = g.iwg_button - Rad_Pat_Least_Squares;
    }
    return {};
}

// There is no default case, so a compiler with switch warnings on can report a page added to the
// enum without a name. The final return covers values outside the enum.
const char* Param_Page_Name(Param_Page page) {
    switch (page) {
    case Param_Page::None: return "None";
    case Param_Page::Background_Points: return "Background_Points_Dialog";
    case Param_Page::Background_Coefficients: return "Background_Coefficients_Dialog";
    case Param_Page::Instrument_Parameters: return "Instrument_Parameters_Dialog";
    case Param_Page::Micro_Absorption: return "Micro_Absorption_Dialog";
    case Param_Page::Atoms_Crystal: return "Atoms_Page_Crystal";
    case Param_Page::Atoms_Magnetic: return "Atoms_Magnetic_Dialog";
    case Param_Page::Atoms_Rigid_Body: return "Atoms_Rigid_Body_Dialog";
    case Param_Page::Atoms_User_Magnetic: return "Atoms_User_Magnetic_Dialog";
    case Param_Page::Atoms_Modes: return "Atoms_Modes_Dialog";
    case Param_Page::Atoms_Crystal_Magnetic: return "Atoms_Crystal_Magnetic_Dialog";
    case Param_Page::Atoms_Modulated: return "Atoms_Modulated_Dialog";
    case Param_Page::Propagation_Vectors: return "Propagation_Vectors_Dialog";
    case Param_Page::Integrated_Intensities: return "Integrated_Intensities_Dialog";
    case Param_Page::Profile_Parameters: return "Profile_Parameters_Dialog";
    case Param_Page::Microstructure: return "Microstructure_Dialog";
    case Param_Page::Hkl_Shifts: return "Hkl_Shifts_Dialog";
    case Param_Page::Further_Parameters: return "Further_Parameters_Dialog";
    }
    return "None";
}

// Decides which page a button opens without opening it. A disabled button, an unknown button or a
// selection out of range gives a default-constructed route.
Page_Route Route_Button(const Refinement_Form& f, const refine::Engine_State& st, int button) {
    Page_Route r;
    if (button == Button_Pat_Background || button == Button_Pat_Micro_Absorption ||
        button == Button_Pat_Instrumental) {
        const int p = f.current_pattern;
        // Checked against the state as well as the form, because the index below needs a pattern
        // that exists.
        if (p < 1 || p > patterns_of(st)) return r;
        const auto& g = f.patterns[std::size_t(p - 1)];
        r.pattern = p;
        if (button == Button_Pat_Background && g.background) {
            const int nba = st.Pat.Nba(p);
            // Cubic splines need six points or more: -5 is the Chebyshev coefficient background.
            if (nba >= 2 || nba <= -6) r.page = Param_Page::Background_Points;
            else if (nba != -2) r.page = Param_Page::Background_Coefficients;
        }
        if (button == Button_Pat_Instrumental && g.instrumental) r.page = Param_Page::Instrument_Parameters;
        if (button == Button_Pat_Micro_Absorption && g.micro_absorption)
            r.page = Param_Page::Micro_Absorption;
        // The pattern was filled in early, so it is taken back when no page was found. A route
        // without a page thus never names a pattern.
        if (r.page == Param_Page::None) r.pattern = 0;
        return r;
    }
    // Buttons other than the three pattern buttons arrive here; those that are not phase buttons
    // either end in the default case.
    const int q = f.current_phase;
    if (q < 1 || q > phases_of(st)) return r;
    const auto& h = f.phases[std::size_t(q - 1)];
    r.phase = q;
    switch (button) {
    case Button_Pha_Atoms:
        if (h.atoms) r.page = atom_page(st.Ph.Jbt(q));
        break;
    case Button_Pha_Prop_Vectors:
        if (h.prop_vectors) r.page = Param_Page::Propagation_Vectors;
        break;
    case Button_Pha_Profile:
    case Button_Pha_Micro_Structure:
    case Button_Pha_Hkl_Shifts:
    case Button_Pha_Further: {
        // These four pages belong to a phase and pattern pair, so they need a chosen pattern.
        const int k = h.chosen_pattern;
        if (k < 1) break;
        const bool on = button == Button_Pha_Profile           ? h.profile
                        : button == Button_Pha_Micro_Structure ? h.micro_structure
                        : button == Button_Pha_Hkl_Shifts      ? h.hkl_shifts
                                                               : h.further;
        if (!on) break;
        r.pattern = k;
        // Irf is read for the chosen pattern, so the same button can lead to different pages for
        // two patterns of one phase.
        if (button == Button_Pha_Profile)
            r.page = std::abs(st.PP.Irf(q, k)) == 4 ? Param_Page::Integrated_Intensities : Param_Page::Profile_Parameters;
        else if (button == Button_Pha_Micro_Structure) r.page = Param_Page::Microstructure;
        else if (button == Button_Pha_Hkl_Shifts) r.page = Param_Page::Hkl_Shifts;
        else r.page = Param_Page::Further_Parameters;
        break;
    }
    default: break;
    }
    // Clears the phase number too, when nothing was selected.
    if (r.page == Param_Page::None) r = {};
    return r;
}

} // namespace orvex
