// The list entries: the full calculation (setting up again when the tables were built for other lists)
// and the update of some atoms that leaves every other atom's sums as they are.
#include "sfac/sf_list_entries.hpp"

#include "math/text_basics.hpp"
#include "sfac/sfac_kernels.hpp"
#include "sfac_internal.hpp"

namespace TSML_SFac_Tables {

namespace {

// Checks whether earlier tables still belong to the given lists and then runs the summation over
// them. On a mismatch Calc_SF_List sets the tables up again, while Update_SF_Atoms stops with an
// error. Sums_Ready records that a full calculation has been made since the last set-up, and an
// update of single atoms builds on those sums. Radiation codes must be exactly XRA, ELE or NUC, in
// upper case.
bool known_radiation(std::string_view code) { return code == "XRA" || code == "ELE" || code == "NUC"; }

// The list tables were built for these lists and a radiation whose kernel is code's.
bool list_matches(const SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                  const SpaceGroup_Type& Grp, std::string_view code) {
    const Setup_Record& s = T.List_Setup;
    if (!s.Ready) return false;
    // A set-up recorded as NEU also serves NUC.
    const bool radiation = s.Radiation == code || (code == "NUC" && s.Radiation == "NEU");
    // The counts are compared first, so the signature is worked out only when they all agree.
    return radiation && s.N_Atoms == TSML_Atoms::Atom_Count(Atm) && s.N_Refl == detail::Refl_Count(Reflex) &&
           s.N_Ops == Reduced_Ops(Grp) && detail::List_Tables_Fit(T, s.N_Atoms, s.N_Refl) &&
           s.Signature == List_Signature(Reflex, Atm, Grp);
}

// X-rays and electrons share a kernel because their difference already lies in the factors of AF0.
void run_kernel(SF_Tables& T, Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp,
                std::string_view code) {
    if (code == "NUC")
        Sum_SF_Neutron(T, Reflex, Atm, Grp.Centric_Code);
    else
        Sum_SF_Xray_Electron(T, Reflex, Atm, Grp.Centric_Code);
}

void full_calculation(SF_Tables& T, Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp,
                      std::string_view code) {
    Calc_Table_OTF(T, Reflex, Atm);
    Calc_Table_AB(T, T.N_Refl, Atm, Grp);
    T.Sums_Ready = true;
    run_kernel(T, Reflex, Atm, Grp, code);
}

} // namespace

void Calc_SF_List(SF_Tables& T, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp, Hkl_Sf_List_Type& Reflex,
                  std::string_view Mode, std::optional<float> Lambda) {
    Err_SFac.reset();
    if (!known_radiation(Mode)) {
        Err_SFac.set("Unknown radiation code: " + std::string(Mode));
        return;
    }
    // The wavelength counts for X-rays alone, since f' is built into AF0 at set-up. It is compared
    // exactly, so the smallest change causes a new set-up; two calls without a wavelength agree.
    const bool same_lambda = Mode != "XRA" || (T.List_Setup.Has_Lambda == Lambda.has_value() &&
                                               (!Lambda || T.List_Setup.Lambda == *Lambda));
    if (!same_lambda || !list_matches(T, Reflex, Atm, Grp, Mode)) {
        Init_SF_Tables(T, Reflex, Atm, Grp, Setup_Options(Mode, Lambda, nullptr));
        // A failed set-up ends here, before any sums are formed from its tables.
        if (Err_SFac.Err_Flag) return;
    }
    full_calculation(T, Reflex, Atm, Grp, Mode);
}

// Changed holds 1-based atom numbers. Mode says which kind of parameter moved and so which
// per-atom table is recalculated.
void Update_SF_Atoms(SF_Tables& T, Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp,
                     std::span<const int> Changed, std::string_view Mode, std::string_view Radiation) {
    Err_SFac.reset();
    if (!known_radiation(Radiation)) {
        Err_SFac.set("Unknown radiation code: " + std::string(Radiation));
        return;
    }
    if (!list_matches(T, Reflex, Atm, Grp, Radiation)) {
        Err_SFac.set(Not_Set_Up_Text);
        return;
    }
    // All numbers are checked before the first atom is recalculated, so a bad one leaves the
    // tables as they were.
    for (int j : Changed)
        if (j < 1 || j > T.N_Atoms) {
            Err_SFac.set(Not_Set_Up_Text);
            return;
        }
    if (!T.Sums_Ready) {
        // Nothing to update yet: the first calculation forms every atom's sums.
        full_calculation(T, Reflex, Atm, Grp, Radiation);
        return;
    }
    // The first two letters decide, in either case: "coordinates" becomes CO.
    const std::string mode = TSML_Text_Tools::Upper_Case(Mode.substr(0, std::min<std::size_t>(2, Mode.size())));
    // Stays empty for a mode other than CO or TH; no atom table is then recalculated, and the
    // kernel gets an empty span.
    std::span<const int> touched;
    if (mode == "CO") {
        for (int j : Changed) Calc_Atom_AB(T, j, Atm, Grp);
        touched = Changed;
    } else if (mode == "TH") {
        for (int j : Changed) Calc_Atom_OTF(T, j, Reflex, Atm);
        touched = Changed;
    }
    Sum_SF_Changed(T, Reflex, Radiation == "NUC", Grp.Centric_Code, touched);
}

} // namespace TSML_SFac_Tables
