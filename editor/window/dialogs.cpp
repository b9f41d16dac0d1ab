// Bindings of the general, annealing and refinement-parameter dialogs and of the hub's pages.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "page_loop.hpp"

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "orvex/codewords.hpp"
#include "orvex/general_form.hpp"
#include "orvex/general_resources.hpp"
#include "orvex/param_pages.hpp"
#include "orvex/refinement_form.hpp"
#include "orvex/refinement_resources.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using namespace kit;

// The whole pair back; an unreadable value cell leaves the value empty (the form refuses it).
void get_pair(int grid, int col, int row, Field_Row& f) {
    // The error flag is cleared first so that the test after the read speaks of this cell alone;
    // an error left by an earlier read would empty a good value.
    gk::dialog_error_clear();
    const double v = gk::grid_get_real(grid, col, row);
    if (gk::dialog_error()) f.value.reset();
    else f.value = static_cast<float>(v);
    // The box sits one column right of its value, the layout put_pair writes, and is read even
    // when the value cell held no number.
    f.ticked = gk::grid_get_check(grid, col + 1, row) != 0;
}

// Pages the hub routes to whose own dialogs come with the later editor pages.
void page_not_built(const Page_Route& r) {
    // An index of 0 or below is left out of the text: phase 2 with pattern 1 gives " phase 2,
    // pattern 1", pattern 1 alone gives " pattern 1".
    std::string where;
    if (r.phase > 0) where += " phase " + std::to_string(r.phase);
    if (r.pattern > 0) where += (where.empty() ? " pattern " : ", pattern ") + std::to_string(r.pattern);
    W::Information_Message(std::string(Param_Page_Name(r.page)) + " for" + where +
                           ": Sorry! This option is under construction!");
}

} // namespace

// Edits the general settings through a form: Fill_General builds it from the state, the loop keeps
// it in step with the fields, and Apply_General is called on OK only. Cancel leaves the loop
// without that call. The annealing dialog opened from here has its own form and its own OK, so
// what was accepted there does not wait for this dialog's OK.
void General_Dialog(Editor& e) {
    auto& st = *e.session.st;
    General_Form f = Fill_General(st);
    for (const auto& m : f.infos) W::Information_Message(m);
    gk::dialog_load(Dlg_General);
    gk::put_string(Fld_General_Title, f.title);
    // When cry_button is 0 no button is ticked and the frame's title names the file's value
    // instead, so the number is taken from the state and not from the form.
    show_choice(f.cry_button, Rad_General_Profile, Grp_General_Calculations, "Cry " + std::to_string(st.Ctl.ICRYG));
    gk::put_check(Chk_General_Optimize, f.opt ? 1 : 0);
    state(Button_General_Annealing, f.sa_enabled);
    gk::dialog_show(Dlg_General, gk::Show_Mode::Semi_Modeless);
    // Created after the fields are filled and shown. Being a local of the function, it gives the
    // switches back after the dialog is unloaded, whichever way the loop ended.
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_General) continue;
        // The field calls name no dialog and act on the selected one, so the selection is made
        // before any field is read or written.
        gk::dialog_select(Dlg_General);
        // The range test counts on the identifiers of the group's buttons lying between those of
        // the first and the last one.
        if (m.type == gk::Field_Changed && m.value2 >= Rad_General_Profile &&
            m.value2 <= Rad_General_Annealing) {
            // choice_of turns the position in the group into a button: position 2 gives
            // Rad_General_Single_Crystal, no tick gives 0. The annealing button is then set again
            // because the form may have changed sa_enabled.
            General_Radio_Changed(f, choice_of(Rad_General_Profile, {Rad_General_Profile, Rad_General_Single_Crystal, Rad_General_Annealing}));
            state(Button_General_Annealing, f.sa_enabled);
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_General_Annealing) {
            Annealing_Options_Dialog(e);
            // The annealing dialog selected its own window, so this one is selected again on
            // return.
            gk::dialog_select(Dlg_General);
        } else if (m.value1 == Button_Help) {
            e.help("dialog_general.htm");
        } else if (m.value1 == Button_Cancel) {
            break;
        } else if (m.value1 == Button_OK) {
            // Blanks at the end are cut, so "Sample 1  " becomes "Sample 1" and a title of blanks
            // only becomes empty.
            f.title = gk::get_string(Fld_General_Title);
            while (!f.title.empty() && f.title.back() == ' ') f.title.pop_back();
            f.cry_button = choice_of(Rad_General_Profile, {Rad_General_Profile, Rad_General_Single_Crystal, Rad_General_Annealing});
            f.opt = gk::get_check(Chk_General_Optimize) != 0;
            // A result that asks to stay open shows its messages and leaves the loop running, with
            // the fields as the user typed them.
            if (closes(Apply_General(f, st))) break;
        }
    }
    gk::dialog_unload(Dlg_General);
}

// Edits the annealing options in the same way: fill the form, follow the few fields that affect
// others, read every field on OK. The ticks of the coefficient grid live in f.flags, where entry r
// - 1 belongs to grid row r.
void Annealing_Options_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Annealing_Form f = Fill_Annealing(st);
    gk::dialog_load(Dlg_Annealing);
    gk::field_colour(Spin_Sa_Coefficients, -1, 65535);
    gk::put_selection(Cmb_Sa_Algorithm, f.algorithm_option);
    gk::put_string(Lbl_Sa_Accept, f.accept_label);
    gk::put_selection(Cmb_Sa_Initial, f.initial_option);
    gk::put_check(Chk_Sa_Swap, f.iswap_on ? 1 : 0);
    gk::put_integer(Spin_Sa_Swap_Cycles, f.iswap);
    // The number of swap cycles can be edited only while the swap box is ticked; the Chk_Sa_Swap
    // branch below keeps this so.
    state(Spin_Sa_Swap_Cycles, f.iswap_on);
    gk::put_integer(Spin_Sa_Solutions, f.nsolu);
    gk::put_integer(Spin_Sa_Reflections, f.num_ref);
    gk::put_check(Chk_Sa_Auto_Scale, f.nscalef ? 1 : 0);
    gk::put_real(Fld_Sa_Start_Temperature, f.t_ini, "(f8.3)");
    gk::put_real(Fld_Sa_Cooling, f.anneal, "(f8.3)");
    gk::put_real(Fld_Sa_Accept, f.accept, "(f8.3)");
    gk::put_integer(Spin_Sa_Temperatures, f.num_temps);
    gk::put_integer(Spin_Sa_Cycles, f.ncycl_m);
    gk::put_integer(Spin_Sa_Excluded_Cycles, f.num_th_cyc);
    gk::put_integer(Spin_Sa_Seed, f.seed);
    gk::put_integer(Spin_Sa_Coefficients, f.coefficients);
    // Draws the grid from the form. f.flags must hold at least f.coefficients entries, since each
    // row reads its own flag without a bounds test. The form is captured by reference, so a later
    // call draws the changed count and ticks.
    auto show_grid = [&] {
        gk::grid_rows(Grid_Sa_Coefficients, f.coefficients);
        for (int r = 1; r <= f.coefficients; ++r) {
            gk::grid_row_label(Grid_Sa_Coefficients, r, Coefficient_Row_Label(r));
            gk::grid_put_check(Grid_Sa_Coefficients, 1, r, f.flags[std::size_t(r - 1)] != 0 ? 1 : 0);
        }
        state(Grid_Sa_Coefficients, f.grid_enabled);
    };
    show_grid();
    gk::dialog_show(Dlg_Annealing, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_Annealing) continue;
        gk::dialog_select(Dlg_Annealing);
        if (m.type == gk::Field_Changed) {
            if (m.value2 == Cmb_Sa_Algorithm) {
                // The label of the acceptance field depends on the algorithm, so it is written
                // again once the form has taken the new choice.
                Annealing_Algorithm_Changed(f, gk::get_selection(Cmb_Sa_Algorithm));
                gk::put_string(Lbl_Sa_Accept, f.accept_label);
            } else if (m.value2 == Chk_Sa_Swap) {
                Annealing_Swap_Changed(f, gk::get_check(Chk_Sa_Swap) != 0);
                state(Spin_Sa_Swap_Cycles, f.iswap_on);
            } else if (m.value2 == Spin_Sa_Coefficients) {
                // Ticks made since the last drawing exist only in the grid. They are copied to the
                // form first, or the question below would miss them and show_grid would draw the
                // old ones over them. The loop stops at the shorter of the grid and f.flags.
                for (int r = 1;
                     r <= gk::grid_row_count(Grid_Sa_Coefficients) && r <= static_cast<int>(f.flags.size());
                     ++r)
                    f.flags[std::size_t(r - 1)] = gk::grid_get_check(Grid_Sa_Coefficients, 1, r);
                // Example: lowering 5 to 3 looks at indexes 3 and 4, and if the first is ticked
                // the question names row 4. On No the spinner shows 5 again and the form keeps its
                // count. Raising the count gives an empty list of names.
                if (!may_lower_rows(Spin_Sa_Coefficients, f.coefficients, static_cast<int>(f.flags.size()),
                                    "coefficients", [&](int i) {
                                        return f.flags[std::size_t(i)] != 0 ? Coefficient_Row_Label(i + 1) : std::string();
                                    }))
                    continue;
                // Runs only after the ticks are saved and the lower count is accepted; the grid is
                // then drawn from the form's new count.
                Annealing_Coefficients_Changed(f, static_cast<int>(gk::get_integer(Spin_Sa_Coefficients)));
                show_grid();
            }
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Help) {
            e.help("dialog_simann.htm");
        } else if (m.value1 == Button_Cancel) {
            break;
        } else if (m.value1 == Button_OK) {
            // Everything is read again here, because most fields do not touch the form while they
            // are edited.
            f.algorithm_option = gk::get_selection(Cmb_Sa_Algorithm);
            f.initial_option = gk::get_selection(Cmb_Sa_Initial);
            f.iswap_on = gk::get_check(Chk_Sa_Swap) != 0;
            f.iswap = static_cast<int>(gk::get_integer(Spin_Sa_Swap_Cycles));
            f.num_ref = static_cast<int>(gk::get_integer(Spin_Sa_Reflections));
            f.nscalef = gk::get_check(Chk_Sa_Auto_Scale) != 0;
            f.nsolu = static_cast<int>(gk::get_integer(Spin_Sa_Solutions));
            f.t_ini = static_cast<float>(gk::get_real(Fld_Sa_Start_Temperature));
            f.anneal = static_cast<float>(gk::get_real(Fld_Sa_Cooling));
            f.num_temps = static_cast<int>(gk::get_integer(Spin_Sa_Temperatures));
            f.ncycl_m = static_cast<int>(gk::get_integer(Spin_Sa_Cycles));
            f.accept = static_cast<float>(gk::get_real(Fld_Sa_Accept));
            f.num_th_cyc = static_cast<int>(gk::get_integer(Spin_Sa_Excluded_Cycles));
            f.seed = static_cast<int>(gk::get_integer(Spin_Sa_Seed));
            f.coefficients = static_cast<int>(gk::get_integer(Spin_Sa_Coefficients));
            // Gives f.flags one entry per coefficient before the loop below writes by index. With
            // 4 flags and a count of 6 two zeros are added; a lower count cuts the tail, and a
            // negative one counts as 0.
            f.flags.resize(std::size_t(std::max(f.coefficients, 0)), 0);
            // Rows the grid does not have are skipped, and their flags keep what the resize left.
            for (int r = 1; r <= f.coefficients && r <= gk::grid_row_count(Grid_Sa_Coefficients); ++r)
                f.flags[std::size_t(r - 1)] = gk::grid_get_check(Grid_Sa_Coefficients, 1, r);
            if (closes(Apply_Annealing(f, st))) break;
        }
    }
    gk::dialog_unload(Dlg_Annealing);
}

namespace {

// Writes the form's entry for pattern p (1-based) to its tab page. It leaves that page selected,
// so callers must select the hub again before using the hub's fields.
void show_pattern_page(const Refinement_Form& f, const refine::Engine_State& st, int p) {
    const int page = Pattern_Page_Dialog(p);
    const auto& g = f.patterns[std::size_t(p - 1)];
    gk::dialog_select(page);
    gk::put_integer(Spin_Pat_Reduction, g.ste);
    // This can run again whenever the tab is chosen; show_choice looks for its note in the frame's
    // title first, so the note is not added twice.
    show_choice(g.iwg_button, Rad_Pat_Least_Squares, Grp_Pat_Weighting, "Iwg " + std::to_string(st.Pat.Iwg(p)));
    state(Button_Pat_Background, g.background);
    state(Button_Pat_Instrumental, g.instrumental);
    state(Button_Pat_Micro_Absorption, g.micro_absorption);
    // The weighting buttons and the reduction spinner share one flag and are enabled or disabled
    // together.
    for (int b : {Rad_Pat_Least_Squares, Rad_Pat_Max_Likelihood, Rad_Pat_Unit_Weights, Spin_Pat_Reduction})
        state(b, g.weighting);
}

// The counterpart for phase q (1-based), which also leaves the page selected. The form decides
// which buttons lead anywhere and what the profile button says.
void show_phase_page(const Refinement_Form& f, int q) {
    const auto& h = f.phases[std::size_t(q - 1)];
    gk::dialog_select(Phase_Page_Dialog(q));
    state(Button_Pha_Atoms, h.atoms);
    state(Button_Pha_Prop_Vectors, h.prop_vectors);
    state(Button_Pha_Profile, h.profile);
    gk::put_string(Button_Pha_Profile, h.profile_text);
    state(Button_Pha_Micro_Structure, h.micro_structure);
    state(Button_Pha_Hkl_Shifts, h.hkl_shifts);
    state(Button_Pha_Further, h.further);
    // The pattern buttons are numbered on from Rad_Pha_Pattern_0: pattern 3 is that identifier
    // plus 3, and its flag is entry 2.
    for (int k = 1; k <= 7; ++k) state(Rad_Pha_Pattern_0 + k, h.pattern_enabled[std::size_t(k - 1)]);
    // A chosen pattern of 0 means none, and the group is then left as it is.
    if (h.chosen_pattern != 0) gk::put_radio(Rad_Pha_Pattern_0 + h.chosen_pattern);
}

// Opens the page a route names, handing on only the indexes that page needs. None opens nothing,
// and a page without a case here gets the message of page_not_built.
void open_page(Editor& e, const Page_Route& r) {
    switch (r.page) {
    case Param_Page::None: break;
    case Param_Page::Micro_Absorption: Micro_Absorption_Dialog(e, r.pattern); break;
    case Param_Page::Instrument_Parameters: Instrument_Parameters_Dialog(e, r.pattern); break;
    case Param_Page::Background_Points: Background_Points_Dialog(e, r.pattern); break;
    case Param_Page::Background_Coefficients: Background_Coefficients_Dialog(e, r.pattern); break;
    case Param_Page::Atoms_Crystal: Atoms_Page_Crystal(e, r.phase); break;
    case Param_Page::Atoms_Crystal_Magnetic: Atoms_Crystal_Magnetic_Dialog(e, r.phase); break;
    case Param_Page::Atoms_Magnetic: Atoms_Magnetic_Dialog(e, r.phase); break;
    case Param_Page::Atoms_User_Magnetic: Atoms_User_Magnetic_Dialog(e, r.phase); break;
    case Param_Page::Atoms_Rigid_Body: Atoms_Rigid_Body_Dialog(e, r.phase); break;
    case Param_Page::Further_Parameters: Further_Parameters_Dialog(e, r.phase, r.pattern); break;
    case Param_Page::Atoms_Modes: Atoms_Modes_Dialog(e, r.phase); break;
    case Param_Page::Hkl_Shifts: Hkl_Shifts_Dialog(e, r.phase, r.pattern); break;
    case Param_Page::Microstructure: Microstructure_Dialog(e, r.phase, r.pattern); break;
    case Param_Page::Atoms_Modulated: Atoms_Modulated_Dialog(e, r.phase); break;
    case Param_Page::Propagation_Vectors: Propagation_Vectors_Dialog(e, r.phase); break;
    // Both kinds share one function, which picks its window by the form it fills, not by the
    // route.
    case Param_Page::Profile_Parameters:
    case Param_Page::Integrated_Intensities: Profile_Parameters_Dialog(e, r.phase, r.pattern); break;
    default: page_not_built(r); break;
    }
}

} // namespace

// Runs the hub of the refinement parameters. Its pattern and phase tabs are dialogs of their own,
// so a message's window tells which page it came from and the selection moves between them.
// Buttons on the tabs open parameter pages that work on the same state with their own forms; the
// hub's form is applied on OK only.
void Dialog_Refinement_Params(Editor& e) {
    auto& st = *e.session.st;
    Refinement_Form f = Open_Refinement_Params(st);
    gk::dialog_load(Dlg_Refinement);
    // Every tab the editor has gets a state, also those beyond the patterns and phases of the
    // file.
    for (int k = 1; k <= Max_Editor_Patterns; ++k)
        gk::tab_state(Tab_Ref_Patterns, Pattern_Page_Dialog(k), f.pattern_tab[std::size_t(k - 1)]);
    for (int k = 1; k <= Max_Editor_Phases; ++k)
        gk::tab_state(Tab_Ref_Phases, Phase_Page_Dialog(k), f.phase_tab[std::size_t(k - 1)]);
    gk::put_integer(Spin_Ref_Cycles, f.ncy);
    gk::put_real(Fld_Ref_Shift_Limit, f.eps, "(f5.2)");
    gk::put_real(Fld_Ref_Atomic, f.r_at, "(f5.2)");
    gk::put_real(Fld_Ref_Anisotropic, f.r_an, "(f5.2)");
    gk::put_real(Fld_Ref_Profile, f.r_pr, "(f5.2)");
    gk::put_real(Fld_Ref_Global, f.r_gl, "(f5.2)");
    gk::put_selection(Cmb_Ref_Others, f.dum_option);
    gk::put_check(Chk_Ref_Bragg_Excluded, f.dum_excluded ? 1 : 0);
    state(Cmb_Ref_Others, f.dum_combo_enabled);
    gk::put_radio(f.ias_button);
    // The counts are cut to the number of tabs, so patterns and phases beyond that are neither
    // shown nor read back here.
    const int npat = std::min(st.Ctl.Num_Patterns, Max_Editor_Patterns);
    const int nph = std::min(st.Ctl.NPHASE, Max_Editor_Phases);
    // The first page is filled even when the count is 0, so the form must hold at least one
    // pattern and one phase entry.
    for (int p = 1; p <= std::max(npat, 1); ++p) show_pattern_page(f, st, p);
    for (int q = 1; q <= std::max(nph, 1); ++q) show_phase_page(f, q);
    // The page functions left a tab page selected; the tab controls set next belong to the hub.
    gk::dialog_select(Dlg_Refinement);
    if (f.current_pattern > 0) gk::set_tab(Tab_Ref_Patterns, Pattern_Page_Dialog(f.current_pattern));
    if (f.current_phase > 0) gk::set_tab(Tab_Ref_Phases, Phase_Page_Dialog(f.current_phase));
    gk::dialog_show(Dlg_Refinement, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        // Messages are not filtered by window here, unlike in the dialogs above, because those of
        // the tab pages must get through too.
        const gk::Message m = gk::wait_message();
        if (m.type == gk::Tab_Changed && m.win == Dlg_Refinement) {
            // The form takes the change first, so the page is drawn from what the form then holds.
            // A tab outside 1 to npat or 1 to nph is not redrawn.
            Refinement_Tab_Changed(f, st, m.value2);
            if (const int p = Pattern_Of_Page(m.value2); p >= 1 && p <= npat) show_pattern_page(f, st, p);
            if (const int q = Phase_Of_Page(m.value2); q >= 1 && q <= nph) show_phase_page(f, q);
            gk::dialog_select(Dlg_Refinement);
            continue;
        }
        // Stands before the general field-change branch, which ends in continue and would swallow
        // this message.
        if (m.type == gk::Field_Changed && m.win == Dlg_Refinement && m.value2 == Chk_Ref_Bragg_Excluded) {
            gk::dialog_select(Dlg_Refinement);
            Refinement_Excluded_Changed(f, gk::get_check(Chk_Ref_Bragg_Excluded) != 0);
            state(Cmb_Ref_Others, f.dum_combo_enabled);
            continue;
        }
        if (m.type == gk::Field_Changed) {
            // A pattern button on a phase page. The page itself is selected, since the radio group
            // is read from there and not from the hub.
            if (const int q = Phase_Of_Page(m.win);
                q >= 1 && m.value2 >= Rad_Pha_Pattern_1 && m.value2 <= Rad_Pha_Pattern_7) {
                gk::dialog_select(m.win);
                const int pos = gk::get_radio(Rad_Pha_Pattern_1);
                // Set before the call below, which receives only the form and the button and so
                // learns the phase from the form.
                f.current_phase = q;
                // The position counts from 1: position 3 gives Rad_Pha_Pattern_3. Position 0 means
                // that no button is ticked, and the choice is then left alone.
                if (pos > 0) Refinement_Pattern_Chosen(f, Rad_Pha_Pattern_0 + pos);
            }
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (const int p = Pattern_Of_Page(m.win); p >= 1) {
            // Route_Button gets no page number, so the form must know the current pattern before
            // the button is routed; the phase branch does the same with its phase.
            f.current_pattern = p;
            open_page(e, Route_Button(f, st, m.value1));
        } else if (const int q = Phase_Of_Page(m.win); q >= 1) {
            f.current_phase = q;
            open_page(e, Route_Button(f, st, m.value1));
        } else if (m.win == Dlg_Refinement) {
            gk::dialog_select(Dlg_Refinement);
            if (m.value1 == Button_Help) {
                e.help("dialog_refinement.htm");
            } else if (m.value1 == Button_Cancel) {
                break;
            } else if (m.value1 == Button_OK) {
                f.ncy = static_cast<int>(gk::get_integer(Spin_Ref_Cycles));
                f.eps = static_cast<float>(gk::get_real(Fld_Ref_Shift_Limit));
                f.r_at = static_cast<float>(gk::get_real(Fld_Ref_Atomic));
                f.r_an = static_cast<float>(gk::get_real(Fld_Ref_Anisotropic));
                f.r_pr = static_cast<float>(gk::get_real(Fld_Ref_Profile));
                f.r_gl = static_cast<float>(gk::get_real(Fld_Ref_Global));
                // Position 2 is the second button of the group; any other answer, also none
                // ticked, counts as the first.
                f.ias_button =
                    gk::get_radio(Rad_Ref_Order_First) == 2 ? Rad_Ref_Order_Each : Rad_Ref_Order_First;
                f.dum_excluded = gk::get_check(Chk_Ref_Bragg_Excluded) != 0;
                // An empty selection, read as 0, becomes option 1.
                f.dum_option = std::max(1, gk::get_selection(Cmb_Ref_Others));
                // The pattern pages use the same field identifiers, so each page is selected
                // before it is read. Only real patterns are read: with npat 0 the filled first
                // page is passed over. Phase pages need no reading, as their pattern choice
                // reached the form when it was clicked.
                for (int p = 1; p <= npat; ++p) {
                    gk::dialog_select(Pattern_Page_Dialog(p));
                    auto& g = f.patterns[std::size_t(p - 1)];
                    g.ste = static_cast<int>(gk::get_integer(Spin_Pat_Reduction));
                    g.iwg_button =
                        choice_of(Rad_Pat_Least_Squares, {Rad_Pat_Least_Squares, Rad_Pat_Max_Likelihood, Rad_Pat_Unit_Weights});
                }
                gk::dialog_select(Dlg_Refinement);
                if (closes(Apply_Refinement(f, st))) break;
            }
        }
        // A page opened from a tab may have left another dialog selected, so each pass that
        // handled a button ends with the hub selected.
        gk::dialog_select(Dlg_Refinement);
    }
    gk::dialog_unload(Dlg_Refinement);
}

void Micro_Absorption_Dialog(Editor& e, int pattern) {
    auto& st = *e.session.st;
    // Taken before dialog_load, after which the new dialog is the current one, as the title call
    // that names no dialog relies on.
    const int parent = gk::current_dialog();
    Micro_Absorption_Form f = Fill_Micro_Absorption(st, pattern);
    gk::dialog_load(Dlg_Micro_Absorption);
    gk::dialog_title(f.title);
    gk::put_check(Chk_Mabs_Active, f.active ? 1 : 0);
    gk::grid_rows(Grid_Mabs, 1);
    gk::grid_row_label(Grid_Mabs, 1, "Coefficients");
    auto show = [&] {
        // Three pairs side by side: k = 0, 1, 2 puts the values in columns 1, 3, 5 and their boxes
        // in columns 2, 4, 6.
        for (int k = 0; k < 3; ++k) put_pair(Grid_Mabs, 2 * k + 1, 1, f.cells[std::size_t(k)], "(f10.5)");
        state(Grid_Mabs, f.active);
    };
    show();
    run_page(
        e, parent, Dlg_Micro_Absorption, "dialog_refpatmicroabs.htm",
        [&](const gk::Message& m) {
            if (m.value2 == Chk_Mabs_Active) {
                f.active = gk::get_check(Chk_Mabs_Active) != 0;
                state(Grid_Mabs, f.active);
            } else if (m.value2 == Grid_Mabs) {
                // Only the look of the cell changes here; the form learns of the tick when the
                // pairs are read for a button or for OK.
                refine_clicked(m, Grid_Mabs, "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            // The buttons do nothing while the correction is off. The cells are read first, or
            // drawing them again would replace numbers typed since the last drawing by the form's
            // older ones.
            if ((m.value1 == Button_Refine_All || m.value1 == Button_Fix_All) && f.active) {
                for (int k = 0; k < 3; ++k) get_pair(Grid_Mabs, 2 * k + 1, 1, f.cells[std::size_t(k)]);
                Refine_All(f.cells, m.value1 == Button_Refine_All);
                show();
            }
        },
        [&] {
            f.active = gk::get_check(Chk_Mabs_Active) != 0;
            for (int k = 0; k < 3; ++k) get_pair(Grid_Mabs, 2 * k + 1, 1, f.cells[std::size_t(k)]);
            return closes(Apply_Micro_Absorption(f, st));
        });
}

void Propagation_Vectors_Dialog(Editor& e, int phase) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Propagation_Vectors_Form f = Fill_Propagation_Vectors(st, phase);
    gk::dialog_load(Dlg_Prop_Vectors);
    gk::dialog_title(f.title);
    gk::field_colour(Spin_Kvec_Count, -1, 65535);
    // Draws the spinner together with the grid, so the count shown is the one the form holds, even
    // where it differs from the count asked for. f.vectors must have at least f.count rows.
    auto show = [&] {
        gk::put_integer(Spin_Kvec_Count, f.count);
        gk::grid_rows(Grid_Kvec, f.count);
        for (int v = 1; v <= f.count; ++v) {
            gk::grid_row_label(Grid_Kvec, v, "Vec #" + std::to_string(v));
            for (int c = 0; c < 3; ++c)
                put_pair(Grid_Kvec, 2 * c + 1, v, f.vectors[std::size_t(v - 1)][std::size_t(c)], "(f12.5)");
        }
    };
    // Brings the grid back into the form; rows beyond the form's count or the grid's are left as
    // they were.
    auto read = [&] {
        for (int v = 1; v <= f.count && v <= gk::grid_row_count(Grid_Kvec); ++v)
            for (int c = 0; c < 3; ++c)
                get_pair(Grid_Kvec, 2 * c + 1, v, f.vectors[std::size_t(v - 1)][std::size_t(c)]);
    };
    gk::put_check(Chk_Kvec_Minus_K, f.minus_k ? 1 : 0);
    show();
    run_page(
        e, parent, Dlg_Prop_Vectors, "dialog_refphapropvec.htm",
        [&](const gk::Message& m) {
            if (m.value2 == Spin_Kvec_Count) {
                // Read before the question, so that numbers and ticks entered since the last
                // drawing count as held and survive the redraw.
                read();
                if (!may_lower_rows(Spin_Kvec_Count, f.count, static_cast<int>(f.vectors.size()), "propagation vectors",
                                    [&](int i) {
                                        const auto& row = f.vectors[std::size_t(i)];
                                        // A vector is held when any component is ticked or not
                                        // zero, and an empty cell counts as 0: (0, 0, 0.5) is
                                        // held, (0, 0, 0) without ticks can go unasked.
                                        const bool held = std::any_of(row.begin(), row.end(), [](const Field_Row& c) {
                                            return c.ticked || c.value.value_or(0.0f) != 0.0f;
                                        });
                                        return held ? "Vec #" + std::to_string(i + 1) : std::string();
                                    }))
                    return;
                Propagation_Count_Changed(f, st, static_cast<int>(gk::get_integer(Spin_Kvec_Count)));
                show();
            } else if (m.value2 == Grid_Kvec) {
                refine_clicked(m, Grid_Kvec, "(f12.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Refine_All || m.value1 == Button_Fix_All) {
                read();
                // The state is set along with the tick because put_pair colours the cell by the
                // state, not by the box.
                for (auto& row : f.vectors)
                    for (auto& c : row) {
                        c.ticked = m.value1 == Button_Refine_All;
                        c.state = c.ticked ? "refin" : "fixed";
                    }
                show();
            }
        },
        [&] {
            read();
            f.minus_k = gk::get_check(Chk_Kvec_Minus_K) != 0;
            return closes(Apply_Propagation_Vectors(f, st));
        });
}

// Shows one row per parameter: label in column 1, value in column 2, refine box in column 3. The
// form decides between two windows, which share the grid's identifier, so the code below serves
// both.
void Profile_Parameters_Dialog(Editor& e, int phase, int pattern) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Profile_Page_Form f = Fill_Profile_Page(st, phase, pattern);
    const int d = f.integrated ? Dlg_Integrated_Params : Dlg_Profile_Params;
    gk::dialog_load(d);
    gk::dialog_title(f.title);
    const int rows = static_cast<int>(f.rows.size());
    gk::grid_rows(Grid_Profile_Params, rows);
    for (int r = 1; r <= rows; ++r) {
        const auto& row = f.rows[std::size_t(r - 1)];
        gk::grid_put_string(Grid_Profile_Params, 1, r, row.label);
        put_pair(Grid_Profile_Params, 2, r, row, "(f12.5)");
        // Such a value can be looked at but not typed over; its refine box is not locked by this.
        if (f.value_shown_only[std::size_t(r - 1)]) gk::grid_cell_state(Grid_Profile_Params, 2, r, gk::Read_Only_State);
    }
    run_page(
        e, parent, d, f.help_page,
        [&](const gk::Message& m) {
            // Counts as a click only when the cell left and the cell entered are the same box.
            // Unlike refine_clicked this changes the colour alone and does not write the value
            // again, so the cell keeps what was typed.
            if (m.value2 == Grid_Profile_Params && m.cell_entered_col == 3 && m.cell_left_col == 3 &&
                m.cell_left_row == m.cell_entered_row) {
                static float toggle_code = 0.0f;
                const std::string s = Toggle_State(
                    gk::grid_get_check(Grid_Profile_Params, 3, m.cell_entered_row) != 0, toggle_code);
                gk::grid_cell_colour(Grid_Profile_Params, 2, m.cell_entered_row, State_Colour(s), -1);
            }
        },
        no_buttons,
        [&] {
            // The number of rows was taken when the page opened and nothing here adds or removes
            // any, so each grid row still matches its form entry. Read-only rows are read back as
            // well.
            for (int r = 1; r <= rows; ++r) get_pair(Grid_Profile_Params, 2, r, f.rows[std::size_t(r - 1)]);
            return closes(Apply_Profile_Page(f, st));
        });
}

} // namespace orvex::window
