// Sizing and enrolment of the run-wide records.
#include "refine/state/records.hpp"

namespace refine {

// Sizes the run-wide records whose extents follow from the dimension set and lists the records of
// the run in the registry. The Engine_State constructor calls size_fixed, and Build_Registry calls
// enrol before the other groups, so differences in these records come first in the output of
// Differing_Stores. Only part of what enrol lists is allocated here: single values need no sizing,
// and stores such as SPREF_HKL and NumProf_Y are not sized in size_fixed. The axes in enrol must
// agree with the extent order used here.
void Run_Records::size_fixed(const Refinement_Dims& d) {
    const int P = d.NPHT;
    for (auto* a : {&N_vector_modes, &N_mag_vector_modes, &N_amplitudes, &N_mag_amplitudes, &Phase_Calc_Class})
        a->allocate({P});
    // These two stand apart from the loops because a braced list of pointers needs one common
    // type.
    Max_Amplitude.allocate({P});
    Max_Mag_Amplitude.allocate({P});
    for (auto* a : {&Max_Amplitude_Given, &Max_Mag_Amplitude_Given, &Mag_Modes_Refined}) a->allocate({P});
    Mode_Flags.allocate({d.NATS, P});
    // The basis functions have no phase extent; all phases share them, and enrol therefore gives
    // them no axis.
    Basis_Real.allocate({3, d.NBASIS, d.NIREPS, d.N_EQ});
    Basis_Imag.allocate({3, d.NBASIS, d.NIREPS, d.N_EQ});
    Mag_Moment_Cryst.allocate({3, 48, P});
    Mag_Moment_Sigma.allocate({3, 48, P});
    Cell_Limit_Store.allocate({12, P});
    // One entry per refinable parameter up to MaxPARAM, so the extent depends on neither phases
    // nor patterns.
    Prev_Shift.allocate({d.MaxPARAM});
    // The pattern comes first and there is no phase extent, which enrol states as {1, 0, 0}.
    Rexp_Conv.allocate({d.NPATT, 2});
    Weight_Fraction.allocate({P});
    Weight_Fraction_Sigma.allocate({P});
}

// Array stores go in through add, flag arrays through add_logical and other members through
// add_value. The names are typed by hand here, so a renamed member needs its string changed as
// well. Keep the entries free of conditions, since Differing_Stores matches two states by position
// in the list.
void Run_Records::enrol(Registry& r) {
    // The default axes mean that no extent belongs to a pattern or a phase. The other three give
    // the position of the phase extent: 1 for N_amplitudes, 2 for Mode_Flags with {NATS, P}, 3 for
    // Mag_Moment_Cryst with {3, 48, P}.
    constexpr Store_Axes none{};
    constexpr Store_Axes first{0, 1, 0};
    constexpr Store_Axes second{0, 2, 0};
    constexpr Store_Axes third{0, 3, 0};
    constexpr auto D = Store_Table::Dagger;
    // The two tables follow the axes: entries without an axis go to Run_Wide and those with a
    // phase or pattern axis to Dagger. SPREF_HKL, in the Dynamic table, is the exception.
    constexpr auto W = Store_Table::Run_Wide;
    // The domain sets, basis functions, objects and frames are shared stores spliced on phase edits.
    r.add_value("Magdom_Set", Magdom_Set, none, W);
    r.add_value("Vector_Modes", Vector_Modes, first, D);
    r.add_value("Mag_Vector_Modes", Mag_Vector_Modes, first, D);
    r.add("N_vector_modes", N_vector_modes, first, D);
    r.add("N_mag_vector_modes", N_mag_vector_modes, first, D);
    r.add("N_amplitudes", N_amplitudes, first, D);
    r.add("N_mag_amplitudes", N_mag_amplitudes, first, D);
    r.add("Max_Amplitude", Max_Amplitude, first, D);
    r.add("Max_Mag_Amplitude", Max_Mag_Amplitude, first, D);
    r.add_logical("Max_Amplitude_Given", Max_Amplitude_Given, first, D);
    r.add_logical("Max_Mag_Amplitude_Given", Max_Mag_Amplitude_Given, first, D);
    r.add_logical("Mag_Modes_Refined", Mag_Modes_Refined, first, D);
    r.add("Mode_Flags", Mode_Flags, second, D);
    r.add_value("Modes_Read", Modes_Read, none, W);
    r.add("Basis_Real", Basis_Real, none, W);
    r.add("Basis_Imag", Basis_Imag, none, W);
    r.add_value("N_IREPS_TOTAL", N_IREPS_TOTAL, none, W);
    // The pattern is axis 4 and the phase axis 3. The extents are set elsewhere, so whatever
    // allocates this store has to keep that order.
    r.add("SPREF_HKL", SPREF_HKL, {4, 3, 0}, Store_Table::Dynamic);
    r.add_value("Sash_Object", Sash_Object, none, W);
    r.add_value("NSASH", NSASH, none, W);
    r.add_value("Orbital_Frame", Orbital_Frame, none, W);
    r.add_value("NORB_FRAME", NORB_FRAME, none, W);
    r.add_value("N_CONTENT", N_CONTENT, none, W);
    r.add_value("CONTENT_SYMBOL", CONTENT_SYMBOL, none, W);
    r.add_value("CONTENT_COUNT", CONTENT_COUNT, none, W);
    r.add_value("CONTENT_ELEMENT", CONTENT_ELEMENT, none, W);
    r.add_value("RESTRAINTS_FLAG", RESTRAINTS_FLAG, none, W);
    r.add_value("INT_CALC_FLAG", INT_CALC_FLAG, none, W);
    r.add_value("DOMAINS_FLAG", DOMAINS_FLAG, none, W);
    r.add("Mag_Moment_Cryst", Mag_Moment_Cryst, third, D);
    r.add("Mag_Moment_Sigma", Mag_Moment_Sigma, third, D);
    r.add("Cell_Limit_Store", Cell_Limit_Store, second, D);
    r.add("Phase_Calc_Class", Phase_Calc_Class, first, D);
    r.add_value("Linear_Restraint", Linear_Restraint, none, W);
    r.add_value("NCyclM", NCyclM, none, W);
    r.add_value("Nsolu", Nsolu, none, W);
    r.add_value("Num_Ref", Num_Ref, none, W);
    r.add_value("SPR_COUNT", SPR_COUNT, none, W);
    r.add_value("SPR_POINT", SPR_POINT, none, W);
    r.add_value("SPR_SUM_YOBS", SPR_SUM_YOBS, none, W);
    r.add_value("SPR_MEAN_SIGMA2", SPR_MEAN_SIGMA2, none, W);
    r.add_value("Chi2_Global", Chi2_Global, none, W);
    r.add_value("Chi2_Fit", Chi2_Fit, none, W);
    r.add_value("Fit_Mean_Weight", Fit_Mean_Weight, none, W);
    r.add("Prev_Shift", Prev_Shift, none, W);
    // This is the one entry here with a pattern axis and no phase axis, so it belongs to Dagger
    // although it holds nothing per phase.
    r.add("Rexp_Conv", Rexp_Conv, {1, 0, 0}, D);
    r.add_value("Seq_Save_Calc", Seq_Save_Calc, none, W);
    r.add_value("Seq_Save_Prf", Seq_Save_Prf, none, W);
    r.add_value("Seq_Save_Hkl", Seq_Save_Hkl, none, W);
    r.add_value("Seq_Save_Mic", Seq_Save_Mic, none, W);
    r.add_value("Seq_Save_Dis", Seq_Save_Dis, none, W);
    r.add_value("Data_File_Named", Data_File_Named, none, W);
    r.add_value("Control_File_Data_Line", Control_File_Data_Line, none, W);
    r.add_value("Temperature_File", Temperature_File, none, W);
    r.add_value("Temperature_File_Flag", Temperature_File_Flag, none, W);
    r.add_value("Chi2_Initial", Chi2_Initial, none, W);
    r.add_value("WSS_Total", WSS_Total, none, W);
    r.add_value("Cond_Number", Cond_Number, none, W);
    r.add_value("Sum_Linear_Restraints", Sum_Linear_Restraints, none, W);
    r.add_value("Anom_Present", Anom_Present, none, W);
    r.add_value("Anom_Ref", Anom_Ref, none, W);
    r.add_value("NumProf_Read", NumProf_Read, none, W);
    r.add_value("NumProf_Points", NumProf_Points, none, W);
    r.add_value("NumProf_Count", NumProf_Count, none, W);
    r.add_value("NumProf_Index", NumProf_Index, none, W);
    r.add_value("NumProf_X", NumProf_X, none, W);
    r.add("NumProf_Y", NumProf_Y, none, W);
    r.add("NumProf_Y2", NumProf_Y2, none, W);
    r.add_value("T_ini", T_ini, none, W);
    r.add_value("Anneal", Anneal, none, W);
    r.add_value("Accept", Accept, none, W);
    r.add_value("NumTemps", NumTemps, none, W);
    r.add_value("NumThCyc", NumThCyc, none, W);
    r.add_value("InitConf", InitConf, none, W);
    r.add_value("Nscalef", Nscalef, none, W);
    r.add_value("NAlgor", NAlgor, none, W);
    r.add_value("ISwap", ISwap, none, W);
    // These two are per phase, unlike the single values around them, and so need the phase axis
    // and the Dagger table.
    r.add("Weight_Fraction", Weight_Fraction, first, D);
    r.add("Weight_Fraction_Sigma", Weight_Fraction_Sigma, first, D);
    r.add_value("Random_Seed", Random_Seed, none, W);
    r.add_value("ACCEPT_NEG", ACCEPT_NEG, none, W);
    r.add_value("Seed_Random", Seed_Random, none, W);
    r.add_value("N_REIM_SWITCH", N_REIM_SWITCH, none, W);
    r.add_value("REIM_SWITCH", REIM_SWITCH, none, W);
    r.add_value("Limit_Step", Limit_Step, none, W);
    r.add_value("Limit_Bound", Limit_Bound, none, W);
}

} // namespace refine
