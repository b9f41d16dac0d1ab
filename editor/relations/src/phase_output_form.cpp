// The phase page of the output-options dialog.
#include "orvex/phase_output_form.hpp"

#include <algorithm>

#include "orvex/output_resources.hpp"

namespace orvex {

// Row order carries meaning: Fill_Phase_Output passes Jvi 1 or 2 straight in as the row, and
// Apply_Phase_Output stores the ticked row number back as Jvi.
const std::array<const char*, 2> Output_1523_Rows = {"SCHAKAL Format", "STRUPLO Format"};
const char* const Output_1513_Row = "Overlapped peaks";
// These rows stand for Jdi 1, -1 and 2 in this order; reordering them needs the same change in the
// fill and apply code.
const std::array<const char*, 3> Output_1522_Rows = {"Atoms within a primitive cell for magnetic phase",
                                                     "Magnetic phase information for MOMENT program",
                                                     "Atoms inside a conventional cell"};
// Distance_Cell_Editable counts these columns from 1, so "GC" is 1, "BVS" is 4 and "(%) Tolerance"
// is 7. The ion name columns follow from 8.
const std::array<const char*, 7> Output_1524_Columns = {"GC",         "Max. Distance", "Max. Distance (Angle)", "BVS",
                                                        "N. Cations", "N. Anions",     "(%) Tolerance"};

namespace {

// Gives the 1-based row ticked in column k, or 0 when no row or more than one is ticked, so
// callers can treat 0 as no choice.
template <std::size_t R> int single_row(const std::array<Phase_Ticks, R>& g, std::size_t k) {
    int row = 0;
    for (std::size_t r = 0; r < R; ++r)
        if (g[r][k]) {
            if (row != 0) return 0;
            row = int(r) + 1;
        }
    return row;
}

// Ticking clears the whole column first, which keeps at most one row on per phase. Unticking
// changes only its own row. A row outside 1..R is ignored.
template <std::size_t R> void tick(std::array<Phase_Ticks, R>& g, int row, std::size_t k, bool on) {
    if (row < 1 || row > int(R)) return;
    if (on)
        for (std::size_t r = 0; r < R; ++r) g[r][k] = false;
    g[std::size_t(row - 1)][k] = on;
}

// All phases share one set of name columns, so the widest phase decides: with 2 and 3 cations in
// two phases, f.cations is 3. The clamp keeps the widths within the name arrays even if a row
// holds a larger or negative count.
void ion_columns(Phase_Output_Form& f) {
    f.cations = f.anions = 0;
    for (int q = 0; q < f.phases; ++q) {
        f.cations = std::max(f.cations, std::clamp(f.rows[std::size_t(q)].cations, 0, Output_Max_Ions));
        f.anions = std::max(f.anions, std::clamp(f.rows[std::size_t(q)].anions, 0, Output_Max_Ions));
    }
}

} // namespace

Phase_Output_Form Fill_Phase_Output(const refine::Engine_State& st) {
    Phase_Output_Form f;
    const auto& ph = st.Ph;
    // Bounded by both the form's arrays and the engine's, so every later index by phase stays
    // inside them; a negative count gives no phases.
    f.phases = std::clamp(st.Ctl.NPHASE, 0, std::min(Output_Max_Phases, ph.Jvi.extent(1)));
    const int names = std::min(Output_Max_Ions, ph.Cation_Names.extent(1));
    for (int q = 1; q <= f.phases; ++q) {
        const std::size_t k = std::size_t(q - 1);
        f.any_atoms = f.any_atoms || ph.Nat(q) != 0;
        f.magnetic_profile[k] = ph.Jbt(q) == 2;
        f.tab250 = f.tab250 || f.magnetic_profile[k];
        if (ph.Jvi(q) == 1 || ph.Jvi(q) == 2) tick(f.g1523, ph.Jvi(q), k, true);
        f.g1513[k] = ph.Jvi(q) == 11;
        const int jdi = ph.Jdi(q);
        Distance_Output_Row& r = f.rows[k];
        // Either the keyword or Jdi 4 turns BVS on, so a phase whose Jdi holds an atom-list choice
        // can still show its BVS settings.
        const bool key = ph.BV_Calc(q).trimmed() == "BVS";
        r.gc = jdi == 3;
        r.bvs = jdi == 4 || key;
        r.dist = ph.Max_dst_Dist(q);
        r.ang = ph.Max_dst_Ang(q);
        r.cations = ph.N_cations(q);
        r.anions = ph.N_anions(q);
        r.tolerance = ph.BV_Tolerance(q);
        // All name slots are copied, not just the counted ones, so names beyond the current count
        // are there if the user raises it.
        for (int i = 1; i <= names; ++i) {
            r.cation_names[std::size_t(i - 1)] = ph.Cation_Names(i, q).trimmed();
            r.anion_names[std::size_t(i - 1)] = ph.Anion_Names(i, q).trimmed();
        }
        // Set only here, from the stored Jdi. Ticking GC or BVS later in the dialog does not
        // change it.
        f.g1522_enabled[k] = jdi != 3 && jdi != 4;
        if (jdi == 1) f.g1522[0][k] = true;
        if (jdi == -1) f.g1522[1][k] = true;
        if (jdi == 2) f.g1522[2][k] = true;
    }
    ion_columns(f);
    return f;
}

// Phase and row count from 1. The touched flags record which grid was edited per phase (0 Sch, 1
// Int, 2 distances, 3 Atm), and Apply_Phase_Output rewrites a phase's settings only for flagged
// grids.
void Phase_Output_Clicked(Phase_Output_Form& f, int grid, int row, int phase, bool ticked) {
    if (phase < 1 || phase > f.phases) return;
    const std::size_t k = std::size_t(phase - 1);
    switch (grid) {
    case Grid_Out_Sch:
        if (row < 1 || row > 2) return;
        tick(f.g1523, row, k, ticked);
        f.touched[0][k] = true;
        break;
    case Grid_Out_Int:
        if (row != 1) return;
        f.g1513[k] = ticked;
        f.touched[1][k] = true;
        break;
    case Grid_Out_Atm:
        if (row < 1 || row > 3 || !f.g1522_enabled[k] || !f.any_atoms) return;
        tick(f.g1522, row, k, ticked);
        f.touched[3][k] = true;
        break;
    default: break;
    }
}

void Distance_Row_Changed(Phase_Output_Form& f, int phase, const Distance_Output_Row& row) {
    if (phase < 1 || phase > f.phases || !f.any_atoms) return;
    const std::size_t k = std::size_t(phase - 1);
    f.rows[k] = row;
    f.touched[2][k] = true;
    // A changed ion count can widen or narrow the shared columns, which also moves where the anion
    // names start.
    ion_columns(f);
}

bool Distance_Cell_Editable(const Phase_Output_Form& f, int phase, int column) {
    if (phase < 1 || phase > f.phases) return false;
    const Distance_Output_Row& r = f.rows[std::size_t(phase - 1)];
    if (column == 1 || column == 4) return true;
    if (column == 2 || column == 3) return r.gc || r.bvs;
    if (column == 5 || column == 6) return r.bvs;
    if (column == 7) return r.bvs && f.cations + f.anions > 0;
    // With f.cations 3 and f.anions 2, cation names take columns 8 to 10 and anion names 11 and
    // 12. A phase with 2 cations can edit 8 and 9 but not 10, since 10 - 7 exceeds 2.
    if (column >= 8 && column < 8 + f.cations) return r.bvs && column - 7 <= r.cations;
    if (column >= 8 + f.cations && column < 8 + f.cations + f.anions) return r.bvs && column - 7 - f.cations <= r.anions;
    return false;
}

Apply_Result Apply_Phase_Output(const Phase_Output_Form& f, refine::Engine_State& st) {
    auto& ph = st.Ph;
    const int names = std::min(Output_Max_Ions, ph.Cation_Names.extent(1));
    // This pass runs before any store, so a refusal leaves the engine state as it was. It looks
    // only at edited rows with BVS on, the only ones whose ion names get written.
    if (f.any_atoms)
        for (int q = 1; q <= f.phases; ++q) {
            const Distance_Output_Row& r = f.rows[std::size_t(q - 1)];
            if (!f.touched[2][std::size_t(q - 1)] || !r.bvs) continue;
            if (r.cations > names || r.anions > names)
                return Apply_Result::refuse("Phase " + std::to_string(q) + ": at most " + std::to_string(names) +
                                            " cations and " + std::to_string(names) + " anions");
        }
    for (int q = 1; q <= f.phases; ++q) {
        const std::size_t k = std::size_t(q - 1);
        // An edit of the overlapped-peaks tick counts only for a phase with Jbt 2.
        const bool peaks = f.magnetic_profile[k] && f.touched[1][k];
        if (f.touched[0][k] || peaks) {
            int jvi = single_row(f.g1523, k);
            // Overlapped peaks takes priority over the format rows: with STRUPLO (2) also ticked,
            // Jvi becomes 11.
            if (f.magnetic_profile[k] && f.g1513[k]) jvi = 11;
            ph.Jvi(q) = jvi;
        }
        if (f.any_atoms) {
            const Distance_Output_Row& r = f.rows[k];
            const bool distances = f.touched[2][k];
            if (distances) {
                ph.BV_Calc(q) = r.bvs ? "BVS" : "   ";
                // With both GC and BVS off, the old distance limits stay in the engine.
                if (r.gc || r.bvs) {
                    ph.Max_dst_Dist(q) = std::max(0.0f, r.dist);
                    ph.Max_dst_Ang(q) = std::max(0.0f, r.ang);
                }
                if (r.bvs) {
                    ph.N_cations(q) = std::max(0, r.cations);
                    ph.N_anions(q) = std::max(0, r.anions);
                    ph.BV_Tolerance(q) = std::max(0.0f, r.tolerance);
                    // The count check at the top keeps this loop within the name slots.
                    for (int i = 1; i <= ph.N_cations(q); ++i) ph.Cation_Names(i, q) = r.cation_names[std::size_t(i - 1)];
                    for (int i = 1; i <= ph.N_anions(q); ++i) ph.Anion_Names(i, q) = r.anion_names[std::size_t(i - 1)];
                }
            }
            if (distances || f.touched[3][k]) {
                // Jdi serves both the distance row and the atom list, so an edit of either
                // recomputes it from both. GC gives 3 even if BVS is ticked too; with atom-list
                // row 2 on, the result is -1 instead.
                int jdi = r.gc ? 3 : r.bvs ? 4 : 0;
                // An atom-list choice does not combine with the distance calculation: it wins.
                if (f.g1522_enabled[k])
                    if (const int row = single_row(f.g1522, k); row != 0) jdi = row == 1 ? 1 : row == 2 ? -1 : 2;
                ph.Jdi(q) = jdi;
            }
        }
        // Runs for untouched phases as well, and only ever sets More; clearing the choices does
        // not put it back to 0.
        if (ph.Jvi(q) != 0 || ph.Jdi(q) != 0) ph.More(q) = 1;
    }
    return {};
}

} // namespace orvex
