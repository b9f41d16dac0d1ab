// The per-cycle listing driver: the order of its sections, which files get lines in which cycle, and
// the convergence and last-cycle lines.
#include "refine/listing/cycle_results.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "math/units.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/cycle/pattern_agreement.hpp"
#include "refine/listing/atom_results.hpp"
#include "refine/listing/displacement_results.hpp"
#include "refine/listing/formfactor_results.hpp"
#include "refine/listing/global_results.hpp"
#include "refine/listing/laue_global_results.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/listing/magnetic_results.hpp"
#include "refine/listing/profile_results.hpp"
#include "refine/listing/cycle_listing.hpp"
#include "refine/listing/restraints_listing.hpp"
#include "refine/listing/rigid_results.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Drives the listing of one refinement cycle from the shifts it is handed. Write_Cycle_Results
// wraps the shift record in a Cycle_Listing, settles there which files receive lines, and passes
// that object to the section writers, so they agree on shifts and destinations. Output runs from
// the cycle heading through the phases, with their sections and pattern profiles, to the pattern
// globals, restraints, limit warnings and agreement factors. The order of the calls is the order
// of the lines, so moving a call rearranges the listing.
bool takes_part(const Engine_State& st, int n) { return st.Pat.Patt_Flag(n) != 0; }
// INT_FLAG 0 marks the patterns that Write_Cycle_Results gives Durbin-Watson statistics and a
// global-parameter section.
bool powder(const Engine_State& st, int n) { return st.Pat.INT_FLAG(n) == 0; }

void cycle_header(const Engine_State& st, const Cycle_Listing& L, int marker) {
    if (L.Out_Listing) {
        Put_Line(Run_Unit::Listing, " " + std::string(120, '+'));
        Put_Line(Run_Unit::Listing, "");
        Put_Lines(Run_Unit::Listing, "(a,i4)", {" => CYCLE No.: ", L.Cycle});
    }
    // The value 123 signals convergence. The notice goes to the messages and to .out whatever
    // Out_Listing says, so a shortened listing still records the cycle in which the shifts were
    // set to zero.
    if (marker == 123) {
        Write_Message_Line(st.Msg, " ");
        const int c = L.Cycle;
        Write_Message_Ints(st.Msg, " Convergence reached at this CYCLE !!!!: CYCLE No.", std::span<const int>(&c, 1));
        Put_Lines(Run_Unit::Listing, "(a,/,a)",
                  {" =>  Convergence reached at this CYCLE !!!!", " =>  Parameter shifts set to zero"});
    }
    if (L.Full_Listing) {
        Put_Lines(Run_Unit::Summary, "(/,a,/)", {" ==> RESULTS OF REFINEMENT:"});
        Put_Lines(Run_Unit::Summary, "(/,a,i4,/)", {" => No. of fitted parameters: ", st.Ctl.MAXS});
    }
}

void global_chi2(const Engine_State& st, const Cycle_Listing& L) {
    const float chi2 = st.Rec.Chi2_Global;
    const char* text = " => Global user-weigthed Chi2 (Bragg contrib.): ";
    if (L.Out_Listing) Put_Lines(Run_Unit::Listing, "(/,a,g10.3)", {text, chi2});
    if (L.Full_Listing) Put_Lines(Run_Unit::Summary, "(/,a,g10.3)", {text, chi2});
    // The message is written whatever the listing flags are, and with more digits than the file
    // lines: g14.6 against g10.3.
    Write_Message_Line(st.Msg, Tessera::format("(a,g14.6)", {text, chi2}));
}

} // namespace

Cycle_Listing::Cycle_Listing(const Engine_State& st, int cycle) : Cycle_Listing(st, Shift_Record(st, cycle)) {}

// Cycle is copied out of shifts and the record is then moved into Shifts. Initialisation follows
// the order of declaration in the class, not the order written here.
Cycle_Listing::Cycle_Listing(const Engine_State& st, Shift_Record shifts) : Cycle(shifts.Cycle), Shifts(std::move(shifts)) {
    // Both tables get one entry more than their dimension, so pattern and phase numbers starting
    // at 1 index them directly. "L.S." is the default that Write_Cycle_Results replaces where Iwg
    // is 1.
    Fit_Label.assign(static_cast<std::size_t>(st.Dims.NPATT) + 1, "L.S.");
    Further_Listed.assign(static_cast<std::size_t>(st.Dims.NPHT) + 1, 0);
}

// Prints the notes held for one place, phase and pattern in the order they are stored; each note
// carries its own destination. A caller without a phase passes 0, as the microabsorption section
// does.
void Put_Shift_Notes(const Engine_State& st, const Shift_Record& R, Note_Place p, int ph, int n) {
    for (const Shift_Note& note : R.notes(p, ph, n)) {
        switch (note.to) {
        case Shift_Note::To::Screen: Write_Message_Line(st.Msg, note.text); break;
        case Shift_Note::To::Screen_Number:
            Write_Message_Ints(st.Msg, note.text, std::span<const int>(&note.number, 1));
            break;
        case Shift_Note::To::Listing: Put_Line(Run_Unit::Listing, note.text); break;
        }
    }
}

void Warn_Out_Of_Limits(const Engine_State& st, bool write_summary, int count) {
    const auto& D = st.Dyn;
    const char* head = " => WARNING!! the following parameters have gone out of limits!";
    Put_Lines(Run_Unit::Listing, "(/,a,/)", {head});
    if (write_summary) Put_Lines(Run_Unit::Summary, "(/,a,/)", {head});
    // The count can exceed what JPOUT holds, so the loop is cut at the array's extent.
    const int n = std::min(count, D.JPOUT.extent(1));
    for (int i = 1; i <= n; ++i) {
        // The sign of an entry tells which limit applies: 7 lists parameter 7 with VLM2(7), while
        // -7 lists the same parameter with VLM1(7).
        const int k = std::abs(D.JPOUT(i));
        const float limit = D.JPOUT(i) > 0 ? D.VLM2(k) : D.VLM1(k);
        // The named list keeps its backing array alive to the end of the loop body, so both print
        // calls can use it.
        const std::initializer_list<Tessera::Format_Value> items{"  -> Parameter no.: ", k, " Fixed to: ", limit};
        if (write_summary) Put_Lines(Run_Unit::Summary, "(a,i3,a,f10.4)", items);
        Put_Lines(Run_Unit::Listing, "(a,i3,a,f10.4)", items);
    }
    Put_Line(Run_Unit::Listing, " ");
    if (write_summary) Put_Line(Run_Unit::Summary, " ");
}

// The record is moved into L at once, so shifts must not be read after the first statement; later
// code goes through L.Shifts.
void Write_Cycle_Results(Engine_State& st, Shift_Record shifts, int marker) {
    Cycle_Listing L(st, std::move(shifts));
    const int cycle = L.Cycle;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (takes_part(st, n) && st.Pat.Iwg(n) == 1) L.Fit_Label[static_cast<std::size_t>(n)] = "M.L.";
    L.Full_Listing = Listed_In_Full(st, cycle, marker);
    // A full listing implies the .out lines, so a nonzero ISHOR shortens ordinary cycles but not a
    // full one.
    L.Out_Listing = L.Full_Listing || st.Ctl.ISHOR == 0;

    cycle_header(st, L, marker);
    if (st.Ctl.ICRYG == 0)
        for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
            if (takes_part(st, n) && powder(st, n)) Durbin_Watson_Stats(st, n);

    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (st.Ph.Phase_Excluded(ph) != 0) continue;
        // The sections before the phase's profile block list with the cell the cycle started from.
        const Phase_Listing_Setup s = Phase_Setup(st, ph, L.Shifts.metrics_before(st, ph));
        Write_Phase_Header(st, L, s, ph);
        Write_Atom_Results(st, L, s, ph);
        Write_Wave_Results(st, L, s, ph);
        Write_Aniso_Results(st, L, s, ph);
        Write_Rigid_Results(st, L, s, ph);
        Write_Form_Factor_Results(st, L, s, ph);
        Write_Restraint_Results(st, L, ph);
        if (Magnetic_Listing_Phase(st, ph))
            Write_Magnetic_Cycle_Results(st, L, st.Ph.Nat(ph), ph, s.Atom_Offset, Magnetic_Flag(st, ph, s.Atom_Offset));
        for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
            if (takes_part(st, n) && st.PP.Contrib(ph, n) != 0) Write_Profile_Cycle_Results(st, L, n, ph);
    }
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (takes_part(st, n) && powder(st, n)) Write_Global_Results(st, L, n);
    // Patterns with Uni 10 have a loop of their own, so their sections follow the powder globals
    // even where their numbers are lower.
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (takes_part(st, n) && st.Pat.Uni(n) == 10) Write_Laue_Global_Results(st, L, n);
    Write_Linear_Restraint_Results(st, L);

    // Without the count test, an empty warning heading would appear in a cycle where no parameter
    // left its limits.
    if (L.Out_Listing && st.Ctl.NRELL != 0 && L.Shifts.N_Out_Of_Limits > 0)
        Warn_Out_Of_Limits(st, L.Full_Listing, L.Shifts.N_Out_Of_Limits);
    global_chi2(st, L);
    // Skipped when OPT_FLAG is set and the cycle is listed in full; either condition alone does
    // not suppress it.
    if (!(st.Ctl.OPT_FLAG && L.Full_Listing)) Phase_R_Factors(st, L.Out_Listing ? 1 : 0, cycle);
}

} // namespace refine
