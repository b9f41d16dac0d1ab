// The refinement-parameter hub: tabs of the patterns and of every phase up to 16, the pattern and phase
// pages' enable rules, the routes of each button to its page with the right phase and pattern, the
// one opening edit, the Dum check box, and what OK stores; then the micro-absorption, propagation
// vector and provisional profile pages.
#include <gtest/gtest.h>

#include "orvex/job_files.hpp"
#include "orvex/param_pages.hpp"
#include "orvex/refinement_form.hpp"

using namespace orvex;

namespace {

// Gives each phase a contribution to each pattern, counting both from 1, so a test only zeroes the
// pairs it wants apart. With job(0, 0) the loops do not run and the model holds no contribution.
Editor_Session job(int patterns, int phases) {
    Editor_Session s;
    s.st->Ctl.Num_Patterns = patterns;
    s.st->Ctl.NPHASE = phases;
    for (int p = 1; p <= phases; ++p)
        for (int n = 1; n <= patterns; ++n) s.st->PP.Contrib(p, n) = 1;
    return s;
}

} // namespace

TEST(Refinement_Form, NoPatternsOrPhases) {
    Editor_Session s = job(0, 0);
    const Refinement_Form f = Open_Refinement_Params(*s.st);
    // Numbers start at 1, so 0 here stands for no current pattern or phase. The first page entries
    // still exist with their buttons off, which is why patterns[0] and phases[0] can be read.
    EXPECT_EQ(f.current_pattern, 0);
    EXPECT_EQ(f.current_phase, 0);
    EXPECT_TRUE(f.no_pattern_page);
    EXPECT_TRUE(f.no_phase_page);
    EXPECT_FALSE(f.patterns[0].background);
    EXPECT_FALSE(f.phases[0].atoms);
    for (bool on : f.pattern_tab) EXPECT_FALSE(on);
    EXPECT_EQ(Route_Button(f, *s.st, 1034).page, Param_Page::None);
}

TEST(Refinement_Form, SinglePatternAndPhaseContributes) {
    Editor_Session s = job(1, 1);
    // Zeroed before opening to show that Open_Refinement_Params edits the model as well as reading
    // it: with one pattern and one phase it sets the contribution back to 1. With three patterns,
    // as in PhasePageFollowsTheContributions, a missing contribution stays missing.
    s.st->PP.Contrib(1, 1) = 0;
    const Refinement_Form f = Open_Refinement_Params(*s.st);
    EXPECT_EQ(s.st->PP.Contrib(1, 1), 1);
    EXPECT_EQ(f.phases[0].chosen_pattern, 1);
}

TEST(Refinement_Form, EveryPhaseUpToSixteenHasATab) {
    Editor_Session s = job(2, 16);
    Refinement_Form f = Open_Refinement_Params(*s.st);
    for (bool on : f.phase_tab) EXPECT_TRUE(on);
    // pattern_tab is indexed from 0 while patterns are numbered from 1: with two patterns, index 1
    // is pattern 2 and is on, index 2 would be pattern 3 and is off.
    EXPECT_EQ(f.pattern_tab[1], true);
    EXPECT_EQ(f.pattern_tab[2], false);
    // The tab change takes the page's dialog id, not the phase number. It moves current_phase,
    // which the routes below then carry; their pattern is 0 because these pages depend on the
    // phase alone.
    Refinement_Tab_Changed(f, *s.st, Phase_Page_Dialog(12));
    EXPECT_EQ(f.current_phase, 12);
    EXPECT_EQ(Route_Button(f, *s.st, 1273), (Page_Route{Param_Page::Propagation_Vectors, 12, 0}));
    Refinement_Tab_Changed(f, *s.st, Phase_Page_Dialog(8));
    EXPECT_EQ(Route_Button(f, *s.st, 1034), (Page_Route{Param_Page::Atoms_Crystal, 8, 0}));
    // The page dialogs are distinct.
    for (int a = 1; a <= 16; ++a) {
        EXPECT_EQ(Phase_Of_Page(Phase_Page_Dialog(a)), a);
        for (int b = 1; b <= 7; ++b) EXPECT_NE(Phase_Page_Dialog(a), Pattern_Page_Dialog(b));
    }
    // The ids do not rise with the phase number (phase 1 is 263, phase 2 is 262), so convert
    // through Phase_Page_Dialog and Phase_Of_Page rather than by adding an offset.
    EXPECT_EQ(Phase_Page_Dialog(1), 263);
    EXPECT_EQ(Phase_Page_Dialog(2), 262);
}

// A phase contributing only to pattern 2 of three: radio 2 ticked, 1 and 3 disabled; Irf -4 there
// relabels Profile and disables Micro-Structure and routes Profile to the integrated page.
TEST(Refinement_Form, PhasePageFollowsTheContributions) {
    Editor_Session s = job(3, 1);
    auto& st = *s.st;
    st.PP.Contrib(1, 1) = 0;
    st.PP.Contrib(1, 3) = 0;
    st.PP.Irf(1, 2) = -4;
    Refinement_Form f = Open_Refinement_Params(st);
    const auto& h = f.phases[0];
    EXPECT_EQ(h.chosen_pattern, 2);
    // Entry i stands for pattern i + 1, so the single true at index 1 is pattern 2, the one pair
    // whose contribution was left at 1.
    EXPECT_EQ(h.pattern_enabled, (std::array<bool, 7>{false, true, false, false, false, false, false}));
    EXPECT_EQ(h.profile_text, "Intensities");
    EXPECT_FALSE(h.micro_structure);
    EXPECT_EQ(Route_Button(f, st, 1271), (Page_Route{Param_Page::Integrated_Intensities, 1, 2}));
    EXPECT_EQ(Route_Button(f, st, 1346).page, Param_Page::None);
    // Irf -4 takes away only the micro-structure page: the shifts and further-parameter buttons
    // still lead to their pages, with both the phase and the chosen pattern.
    EXPECT_EQ(Route_Button(f, st, 1383), (Page_Route{Param_Page::Hkl_Shifts, 1, 2}));
    EXPECT_EQ(Route_Button(f, st, 1396), (Page_Route{Param_Page::Further_Parameters, 1, 2}));
    Refinement_Pattern_Chosen(f, 1190); // disabled: ignored
    EXPECT_EQ(f.phases[0].chosen_pattern, 2);
    // No contribution at all: the pattern-dependent buttons are off.
    st.PP.Contrib(1, 2) = 0;
    // The form keeps the button states worked out when it was opened, so it is opened again after
    // the contribution changes.
    f = Open_Refinement_Params(st);
    EXPECT_FALSE(f.phases[0].profile);
    EXPECT_EQ(Route_Button(f, st, 1271).page, Param_Page::None);
}

TEST(Refinement_Form, AtomPageByJbt) {
    Editor_Session s = job(1, 1);
    // The sign does not matter for 1 and -1, which share the magnetic page. The form is reopened
    // for each case, since the button state is read from Jbt on opening.
    const struct {
        int jbt;
        Param_Page page;
    } cases[] = {{0, Param_Page::Atoms_Crystal},           {-2, Param_Page::None},
                 {3, Param_Page::None},                    {1, Param_Page::Atoms_Magnetic},
                 {-1, Param_Page::Atoms_Magnetic},         {4, Param_Page::Atoms_Rigid_Body},
                 {5, Param_Page::Atoms_User_Magnetic},     {6, Param_Page::Atoms_Modes},
                 {10, Param_Page::Atoms_Crystal_Magnetic}, {15, Param_Page::Atoms_Modulated},
                 {7, Param_Page::None},                    {16, Param_Page::None}};
    for (const auto& c : cases) {
        s.st->Ph.Jbt(1) = c.jbt;
        const Refinement_Form f = Open_Refinement_Params(*s.st);
        // An enabled button does not promise a page: Jbt 7 and 16 leave the atoms button on, yet
        // the route below is None. Only 2 and 3, of either sign, switch the button off.
        EXPECT_EQ(f.phases[0].atoms, std::abs(c.jbt) != 2 && std::abs(c.jbt) != 3) << c.jbt;
        EXPECT_EQ(Route_Button(f, *s.st, 1034).page, c.page) << c.jbt;
    }
}

TEST(Refinement_Form, PatternPageButtons) {
    Editor_Session s = job(2, 1);
    auto& st = *s.st;
    // Here the sign does matter: Nba 2 opens the points page while -2 opens none, and -5 and -4 go
    // to the coefficients although -6 and -8 go to the points.
    const struct {
        int nba;
        Param_Page page;
    } cases[] = {{2, Param_Page::Background_Points},        {8, Param_Page::Background_Points},
                 {-6, Param_Page::Background_Points},       {-8, Param_Page::Background_Points},
                 {-5, Param_Page::Background_Coefficients}, {1, Param_Page::Background_Coefficients},
                 {0, Param_Page::Background_Coefficients},  {-4, Param_Page::Background_Coefficients},
                 {-2, Param_Page::None}};
    for (const auto& c : cases) {
        st.Pat.Nba(1) = c.nba;
        const Refinement_Form f = Open_Refinement_Params(st);
        EXPECT_EQ(Route_Button(f, st, 1125).page, c.page) << c.nba;
    }
    // The loop left Nba(1) at -2, which has no background page, so it is put back to 0. Ilo is set
    // on pattern 2 alone, to show that it closes micro-absorption there and leaves pattern 1's
    // page reachable.
    st.Pat.Nba(1) = 0;
    st.Pat.Ilo(2) = 1;
    Refinement_Form f = Open_Refinement_Params(st);
    Refinement_Tab_Changed(f, st, Pattern_Page_Dialog(2));
    EXPECT_EQ(f.current_pattern, 2);
    EXPECT_EQ(Route_Button(f, st, 1126).page, Param_Page::None);
    EXPECT_EQ(Route_Button(f, st, 1127), (Page_Route{Param_Page::Instrument_Parameters, 0, 2}));
    Refinement_Tab_Changed(f, st, Pattern_Page_Dialog(1));
    EXPECT_EQ(Route_Button(f, st, 1126), (Page_Route{Param_Page::Micro_Absorption, 0, 1}));
    // ICRYG belongs to the whole job, so one value turns off these three buttons on both pattern
    // pages.
    st.Ctl.ICRYG = 1;
    f = Open_Refinement_Params(st);
    for (int p = 0; p < 2; ++p) {
        EXPECT_FALSE(f.patterns[std::size_t(p)].background);
        EXPECT_FALSE(f.patterns[std::size_t(p)].instrumental);
        EXPECT_FALSE(f.patterns[std::size_t(p)].micro_absorption);
    }
}

TEST(Refinement_Form, ApplyStoresTheDialogsItems) {
    Editor_Session s = job(2, 1);
    auto& st = *s.st;
    // IDUM 3 opens as the ticked exclusion box with the combo disabled; unticking the box frees
    // the combo. The option 3 chosen below is then stored as IDUM 2, so the option number and the
    // stored value differ.
    st.Ctl.IDUM = 3;
    // Pattern 2 gets values unlike those given to pattern 1, so that a store into the wrong
    // pattern would show.
    st.Pat.Ste(2) = 4;
    st.Pat.Iwg(2) = 2;
    Refinement_Form f = Open_Refinement_Params(st);
    EXPECT_TRUE(f.dum_excluded);
    EXPECT_FALSE(f.dum_combo_enabled);
    Refinement_Excluded_Changed(f, false);
    EXPECT_TRUE(f.dum_combo_enabled);
    f.dum_option = 3;
    f.ncy = 25;
    f.eps = 0.2f;
    f.r_at = 0.5f;
    f.r_gl = 0.9f;
    // Radio choices are held as control ids and turned into engine values on OK: 1213 gives IASG
    // 1, and 1210 below gives Iwg 1.
    f.ias_button = 1213;
    f.patterns[0].ste = 2;
    f.patterns[0].iwg_button = 1210;
    ASSERT_TRUE(Apply_Refinement(f, st).messages.empty());
    EXPECT_EQ(st.Ctl.NCY, 25);
    EXPECT_FLOAT_EQ(st.Ctl.EPS, 0.2f);
    EXPECT_FLOAT_EQ(st.Ctl.RELAX[0], 0.5f);
    EXPECT_FLOAT_EQ(st.Ctl.RELAX[3], 0.9f);
    EXPECT_EQ(st.Ctl.IDUM, 2);
    EXPECT_EQ(st.Ctl.IASG, 1);
    EXPECT_EQ(st.Pat.Ste(1), 2);
    EXPECT_EQ(st.Pat.Iwg(1), 1);
    EXPECT_EQ(st.Pat.Ste(2), 4); // pattern 2 never looked at: unchanged
    EXPECT_EQ(st.Pat.Iwg(2), 2);
}

TEST(Param_Pages, MicroAbsorption) {
    Editor_Session s = job(1, 1);
    auto& st = *s.st;
    st.Pat.Glb_Par(10, 1) = 0.5f;
    // Cell 0 belongs to slot 10 and cell 1 to slot 11. A multiplier already present must survive
    // OK, so 31 stays, while the newly ticked slot 11 starts at 1.
    st.Pat.Glb_Mult(10, 1) = 31.0f;
    Micro_Absorption_Form f = Fill_Micro_Absorption(st, 1);
    EXPECT_EQ(f.title, "Micro-absorption parameters: Pattern 1");
    EXPECT_FALSE(f.active);
    f.active = true;
    // An empty cell on an active page refuses OK, and Glb_More staying 0 shows that the refusal
    // comes before the page is marked as in use.
    f.cells[1].value.reset();
    EXPECT_TRUE(Apply_Micro_Absorption(f, st).stay_open);
    EXPECT_EQ(st.Pat.Glb_More(1), 0);
    f.cells[1].value = 2.0f;
    f.cells[1].ticked = true;
    ASSERT_FALSE(Apply_Micro_Absorption(f, st).stay_open);
    EXPECT_EQ(st.Pat.Glb_More(1), 1);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(10, 1), 31.0f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(11, 1), 1.0f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(11, 1), 2.0f);
    Refine_All(f.cells, false);
    f.active = false;
    Apply_Micro_Absorption(f, st);
    EXPECT_EQ(st.Pat.Glb_More(1), 0);
}

// Nvk held doubled with -k: shown halved, stored doubled with the -k vectors after the +k ones.
TEST(Param_Pages, PropagationVectors) {
    Editor_Session s = job(1, 1);
    auto& st = *s.st;
    // Two stored vectors with the -k flag set are one +k vector and its negative, so the page
    // counts 1.
    st.Ph.Nvk(1) = 2;
    st.Ph.Nvk_Minus(1) = "Y";
    st.Ph.Prop_Vec(1, 1, 1) = 0.25f;
    Propagation_Vectors_Form f = Fill_Propagation_Vectors(st, 1);
    EXPECT_EQ(f.title, "Propagation vectors: Phase 1");
    EXPECT_EQ(f.count, 1);
    EXPECT_TRUE(f.minus_k);
    Propagation_Count_Changed(f, st, 2);
    ASSERT_EQ(f.vectors.size(), 2u);
    // The form counts from 0 and the model from 1, so [1][2] is component 3 of vector 2.
    f.vectors[1][2].value = 0.5f;
    f.vectors[1][2].ticked = true;
    ASSERT_FALSE(Apply_Propagation_Vectors(f, st).stay_open);
    EXPECT_EQ(st.Ph.Nvk(1), 4);
    // With two vectors shown, the -k partner of vector 2 sits in slot 2 + 2 = 4 with its sign
    // reversed: 0.5 becomes -0.5.
    EXPECT_FLOAT_EQ(st.Ph.Prop_Vec(1, 4, 3), -0.5f);
    EXPECT_FLOAT_EQ(st.Ph.Prop_Vec_Mult(1, 2, 3), 1.0f);
    f.vectors[0][0].value.reset();
    EXPECT_TRUE(Apply_Propagation_Vectors(f, st).stay_open);
    f.vectors[0][0].value = 0.25f;
    // Without -k the count is stored undoubled, so the same two vectors now give Nvk 2.
    f.minus_k = false;
    Apply_Propagation_Vectors(f, st);
    EXPECT_EQ(st.Ph.Nvk(1), 2);
    EXPECT_EQ(st.Ph.Nvk_Minus(1).trimmed(), "N");
}

TEST(Param_Pages, ProvisionalProfilePage) {
    Editor_Session s = job(1, 1);
    auto& st = *s.st;
    Profile_Page_Form f = Fill_Profile_Page(st, 1, 1);
    EXPECT_EQ(f.title, "Profile Parameters: Phase 1  Pattern 1");
    EXPECT_EQ(f.help_page, "dialog_refphapatprofile.htm");
    ASSERT_FALSE(f.rows.empty());
    f.rows[0].value = 3.5f;
    f.rows[0].ticked = true;
    ASSERT_FALSE(Apply_Profile_Page(f, st).stay_open);
    // slots runs parallel to rows and gives the parameter index behind each row, so rows must not
    // be reordered without it.
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, f.slots[0], 1), 3.5f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Mult(1, f.slots[0], 1), 1.0f);
    // The empty cell is in the last row and the changed value in the first: storing row by row
    // while checking would already have written 9.0 before the refusal, so all rows have to be
    // checked first.
    f.rows.back().value.reset();
    f.rows[0].value = 9.0f;
    EXPECT_TRUE(Apply_Profile_Page(f, st).stay_open);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, f.slots[0], 1), 3.5f); // nothing stored
    st.PP.Irf(1, 1) = 4;
    // The help page is picked from Irf when the page is filled, so it takes a fresh fill to see
    // the change.
    EXPECT_EQ(Fill_Profile_Page(st, 1, 1).help_page, "dialog_refphapatintensities.htm");
}
