// Per-phase-and-pattern state: the profile block of each phase in each pattern, the phase's items of the
// pattern (contribution, profile function, reflection mode, job type), its cell as written, and the
// agreement sums of its integrated data. Phase index first, pattern index last.
#pragma once

#include <array>
#include <cstdint>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

struct Phase_Pattern_Store {
    using I2 = Array<std::int32_t, 2>;
    using R2 = Array<float, 2>;

    // Items of the phase in the pattern (phase header lines), (phase, pattern).
    I2 Contrib;   // 1 when the phase contributes to the pattern
    I2 Npr;       // profile function of the phase in the pattern
    I2 Irf;       // reflection mode (0 generate; 1..3 lists; +-4 integrated data)
    I2 Jtyp;      // job type of the phase in the pattern
    I2 Nsp_Ref;   // special reflections of the phase in the pattern
    I2 Ph_Shift;  // nonzero: the profile block carries Zero_ph, SyCos_ph, SySin_ph (slots 95..97)
    R2 Rmua, Rmub, Rmuc;
    R2 Brind;     // Brindley coefficient
    R2 Dlim;      // lower d-spacing limit of the DLIM command

    // Preferred orientation: (phase, component, axis, pattern); components h, k, l and v.G*.v; axis 1 is
    // Pr1, Pr2, Pr3 of the phase header.
    Array<float, 4> Pref_Dir;
    I2 naxes;       // axes of the multi-axial March-Dollase model
    I2 N_Int_steps; // integration steps of the March-Dollase-Wright model

    // Reflections, agreement and peak-shape working values.
    I2 Phase_Nref;
    R2 R_Bragg;
    R2 Shape_Eta, Shape_Eta2;
    R2 Shape_Work_1, Shape_Work_2, Shape_Work_3, Shape_Work_4, Shape_Work_5, Shape_Work_6, Shape_Work_7;

    // Cell a, b, c, alpha, beta, gamma after the Laue constraints, as written on the cell line:
    // (phase, c, pattern). Slots 6..11 of Prof_Par hold the metric coefficients A..F instead.
    Array<float, 3> Phase_Cell;
    Array<float, 3> Cell_Volume; // (3, phase, pattern): volume, its variance, a third value

    // Integrated intensities of the phase in the pattern.
    I2 iPow, Itypdata;
    I2 Nobs_Int, Nref_Total, Nref_Fund, Nref_Sat;
    I2 Num_ScaleFact; // scale factors of the integrated form without domains
    R2 SumF2, SumF, SumF2w;
    R2 SumF2_Fund, SumF_Fund, SumF2w_Fund;
    R2 SumF2_Sat, SumF_Sat, SumF2w_Sat;
    R2 SumFlip, SumFlipw;
    R2 Sig2_Mean;
    R2 Int_Lambda;
    R2 Chi2_Intens;

    // Profile slots (phase, slot, pattern): value; codeword while the file is read or written and
    // multiplier during a run; parameter number (0 fixed).
    Array<float, 3> Prof_Par;
    Array<float, 3> Prof_Mult;
    Array<std::int32_t, 3> Prof_Code;

    // Scattering entries of each atom in the pattern: (atom, 1 nuclear/X-ray or 2 magnetic, pattern).
    Array<std::int32_t, 3> Atom_Scat;

    // Tables of the final output (phase, pattern): Bragg R, Rf, sum of observed integrated intensities
    // and their chi-square sum, cleared and filled once per run by the final reflection pass.
    R2 Final_RBragg, Final_Rf, Final_SumIobs, Final_ChiI;

    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) {
        const int ph = d.NPHT, pa = d.NPATT;
        for (I2* a : int_tables()) a->allocate({ph, pa});
        for (R2* a : real_tables()) a->allocate({ph, pa});
        Pref_Dir.allocate({ph, 4, 5, pa});
        Phase_Cell.allocate({ph, 6, pa});
        Cell_Volume.allocate({3, ph, pa});
        Prof_Par.allocate({ph, d.MPAR, pa});
        Prof_Mult.allocate({ph, d.MPAR, pa});
        Prof_Code.allocate({ph, d.MPAR, pa});
        Atom_Scat.allocate({d.NATS, 2, pa});
        for (R2* a : {&Final_RBragg, &Final_Rf, &Final_SumIobs, &Final_ChiI}) a->allocate({ph, pa});
    }

    // Enrol every store in the registry: (phase, pattern) tables have the phase in dimension 1 and the
    // pattern in dimension 2; items outside the pattern slab still move with both (dagger).
    void enrol(Registry& r) {
        const Store_Axes pp{2, 1, 0};
        const auto both = Store_Table::Both, dagger = Store_Table::Dagger;
        r.add("Contrib", Contrib, pp, both);
        r.add("Npr", Npr, pp, both);
        r.add("Irf", Irf, pp, both);
        r.add("Jtyp", Jtyp, pp, both);
        r.add("Nsp_Ref", Nsp_Ref, pp, both);
        r.add("Ph_Shift", Ph_Shift, pp, dagger);
        r.add("Pref_Dir", Pref_Dir, {4, 1, 0}, both);
        r.add("Rmua", Rmua, pp, both);
        r.add("Rmub", Rmub, pp, both);
        r.add("Rmuc", Rmuc, pp, both);
        r.add("Brind", Brind, pp, both);
        r.add("Dlim", Dlim, pp, dagger);
        r.add("naxes", naxes, pp, dagger);
        r.add("N_Int_steps", N_Int_steps, pp, dagger);
        r.add("Phase_Nref", Phase_Nref, pp, both);
        r.add("R_Bragg", R_Bragg, pp, both);
        r.add("Shape_Eta", Shape_Eta, pp, both);
        r.add("Shape_Eta2", Shape_Eta2, pp, both);
        r.add("Shape_Work_1", Shape_Work_1, pp, both);
        r.add("Shape_Work_2", Shape_Work_2, pp, both);
        r.add("Shape_Work_3", Shape_Work_3, pp, both);
        r.add("Shape_Work_4", Shape_Work_4, pp, both);
        r.add("Shape_Work_5", Shape_Work_5, pp, both);
        r.add("Shape_Work_6", Shape_Work_6, pp, both);
        r.add("Shape_Work_7", Shape_Work_7, pp, both);
        r.add("Phase_Cell", Phase_Cell, {3, 1, 0}, both);
        r.add("Cell_Volume", Cell_Volume, {3, 2, 0}, both);
        r.add("iPow", iPow, pp, dagger);
        r.add("Itypdata", Itypdata, pp, dagger);
        r.add("Nobs_Int", Nobs_Int, pp, dagger);
        r.add("Nref_Total", Nref_Total, pp, dagger);
        r.add("Nref_Fund", Nref_Fund, pp, dagger);
        r.add("Nref_Sat", Nref_Sat, pp, dagger);
        r.add("Num_ScaleFact", Num_ScaleFact, pp, dagger);
        r.add("SumF2", SumF2, pp, dagger);
        r.add("SumF", SumF, pp, dagger);
        r.add("SumF2_Fund", SumF2_Fund, pp, dagger);
        r.add("SumF_Fund", SumF_Fund, pp, dagger);
        r.add("SumF2w_Fund", SumF2w_Fund, pp, dagger);
        r.add("SumF2_Sat", SumF2_Sat, pp, dagger);
        r.add("SumF_Sat", SumF_Sat, pp, dagger);
        r.add("SumF2w_Sat", SumF2w_Sat, pp, dagger);
        r.add("SumFlip", SumFlip, pp, dagger);
        r.add("SumFlipw", SumFlipw, pp, dagger);
        r.add("SumF2w", SumF2w, pp, dagger);
        r.add("Sig2_Mean", Sig2_Mean, pp, dagger);
        r.add("Int_Lambda", Int_Lambda, pp, dagger);
        // Moves with its phase only (the phase registry shifts all of its pattern columns).
        r.add("Chi2_Intens", Chi2_Intens, pp, Store_Table::Phase_Items);
        r.add("Prof_Par", Prof_Par, {3, 1, 0}, both);
        r.add("Prof_Mult", Prof_Mult, {3, 1, 0}, both);
        r.add("Prof_Code", Prof_Code, {3, 1, 0}, both);
        r.add("Atom_Scat", Atom_Scat, {3, 0, 1}, both);
        r.add("Final_RBragg", Final_RBragg, pp, dagger);
        r.add("Final_Rf", Final_Rf, pp, dagger);
        r.add("Final_SumIobs", Final_SumIobs, pp, dagger);
        r.add("Final_ChiI", Final_ChiI, pp, dagger);
    }

private:
    std::array<I2*, 16> int_tables() {
        return {&Contrib, &Npr, &Irf, &Jtyp, &Nsp_Ref, &Ph_Shift, &naxes, &N_Int_steps, &Phase_Nref, &iPow,
                &Itypdata, &Nobs_Int, &Nref_Total, &Nref_Fund, &Nref_Sat, &Num_ScaleFact};
    }
    std::array<R2*, 29> real_tables() {
        return {&Rmua,        &Rmub,         &Rmuc,         &Brind,        &Dlim,         &R_Bragg,
                &Shape_Eta,   &Shape_Eta2,   &Shape_Work_1, &Shape_Work_2, &Shape_Work_3, &Shape_Work_4,
                &Shape_Work_5, &Shape_Work_6, &Shape_Work_7, &SumF2,       &SumF,         &SumF2w,
                &SumF2_Fund,  &SumF_Fund,    &SumF2w_Fund,  &SumF2_Sat,    &SumF_Sat,     &SumF2w_Sat,
                &SumFlip,     &SumFlipw,     &Sig2_Mean,    &Int_Lambda,   &Chi2_Intens};
    }
};

} // namespace refine
