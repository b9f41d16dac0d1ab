// Set-up of the list path and of the single-reflection path: allocation with the tables' own failure
// texts, the symmetry tables, the form factors by radiation and the record of what was built.
#include "sfac/sfac_tables.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <stdexcept>

#include "math/text_basics.hpp"
#include "sfac/form_factors.hpp"
#include "sfac/sfac_kernels.hpp"
#include "sfac_internal.hpp"

namespace TSML_SFac_Tables {

namespace {

// Prepares the tables that the summing kernels and the single-reflection entries read, and records
// what they were built for. On the list path, Init_SF_Tables sizes the arrays, has Fill_SF_Tables
// compute them and marks the record ready last; the thermal variant then adds the
// occupancy-temperature factors. The single path fills its own per-atom arrays and its own record.
// Errors travel through Err_SFac, which the entries reset at the start and test before marking
// anything ready. Signatures hash the inputs, so that a later call can tell whether the tables
// still belong to them.
template <class V>
bool allocate(V& v, std::size_t n, std::string_view message) {
    try {
        // The new array is built before the old one is released, so a failure leaves the old
        // contents in place. Until the swap both exist, which sets the peak memory.
        V fresh(n);
        v.swap(fresh);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Reached only after one of the two caught exceptions, whose handlers are empty on purpose of
    // control flow: both end in the same message.
    Err_SFac.set(message);
    return false;
}

// A word-at-a-time hash: cheap enough to run on every update of a 10,000-reflection list.
struct Hasher {
    std::uint64_t h = 0x243F6A8885A308D3ULL;
    void word(std::uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
        // Multiplication carries a changed bit only upwards; the shift brings high bits back down
        // so that they affect the next word.
        h ^= h >> 29;
    }
    // Hashes the bit pattern, so there is no tolerance: a change in the last bit gives another
    // word, and so do 0 and -0.
    void real(float x) { word(std::bit_cast<std::uint32_t>(x)); }
    void text(std::string_view s) {
        // The length goes first, so that "ab" followed by "c" does not feed the same words as "a"
        // followed by "bc".
        word(s.size());
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            w = (w << 8) | static_cast<unsigned char>(s[i]);
            // Eight characters fill a word; the remainder, or a zero word if there is none, goes
            // in after the loop.
            if (i % 8 == 7) word(w), w = 0;
        }
        word(w);
    }
};

// Only the two symbols count, with case folded, so "FE" and "Fe" hash alike. Coordinates,
// occupancy and B are left out because refinement changes them without touching the form factors.
void hash_atoms(Hasher& hs, const Atom_List_Type& Atm) {
    const int n = TSML_Atoms::Atom_Count(Atm);
    hs.word(static_cast<std::uint64_t>(n));
    for (int j = 0; j < n; ++j) {
        hs.text(TSML_Text_Tools::Lower_Case(Atm.Atoms[j].Sfac_Symbol.view()));
        hs.text(TSML_Text_Tools::Upper_Case(Atm.Atoms[j].Chem_Symbol.view()));
    }
}

} // namespace

// Counts elements in use, not reserved capacity, and leaves out the scratch arrays Work and
// Work_Index.
std::size_t SF_Tables::Memory_Bytes() const {
    auto b = [](const auto& v) { return v.size() * sizeof(v[0]); };
    return b(AF0) + b(AFP) + b(AFPP) + b(HR) + b(HTR) + b(OTF) + b(Ajh) + b(Bjh) + b(Centring) + b(Part_A) +
           b(Part_B) + b(Species_Of_Atom) + b(Coef_A) + b(Coef_B) + b(Coef_C) + b(Species_Z) + b(Single_AFP) +
           b(Single_AFPP);
}

int Reduced_Ops(const SpaceGroup_Type& Grp) {
    return std::clamp(Grp.Reduced_Op_Count, 0, static_cast<int>(Grp.Ops.size()));
}

// Sums cos(2 pi h.v) over the centring vectors; the sines cancel because the vectors form a group.
// For a body-centred lattice with 0 and (1/2, 1/2, 1/2), h = (1, 0, 0) gives 1 - 1 = 0 and (1, 1,
// 0) gives 1 + 1 = 2.
float Centring_Factor(const std::array<float, 3>& h, const SpaceGroup_Type& Grp) {
    const int n = std::min(Grp.Lattice_Count, static_cast<int>(Grp.Centring_Vectors.size()));
    if (n <= 1) return 1.0f;
    double sum = 0.0;
    for (int l = 0; l < n; ++l) {
        const auto& v = Grp.Centring_Vectors[l];
        const double arg = double(h[0]) * v[0] + double(h[1]) * v[1] + double(h[2]) * v[2];
        sum += std::cos(6.283185307179586 * arg);
    }
    // Vectors such as 1/3 are inexact in floating point, so a sum very near an integer is snapped
    // to it, and an absent reflection gets exactly 0. Adding 0.0 turns -0 into +0. Fractional
    // indices may give other sums, which are kept.
    const double r = std::round(sum);
    return static_cast<float>(std::abs(sum - r) < 1.0e-4 ? r + 0.0 : sum);
}

std::uint64_t Atom_Signature(const Atom_List_Type& Atm) {
    Hasher hs;
    hash_atoms(hs, Atm);
    return hs.h;
}

// Covers indices and S, operators, centring vectors and atom symbols, in list order, so reordering
// reflections changes the result as well. Each group is preceded by its count, which keeps the
// groups apart.
std::uint64_t List_Signature(const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp) {
    Hasher hs;
    const int nr = detail::Refl_Count(Reflex);
    hs.word(static_cast<std::uint64_t>(nr));
    for (int i = 0; i < nr; ++i) {
        const auto& r = Reflex.Reflections[i];
        // Two indices share a word. The cast to 32 unsigned bits comes first because a negative
        // index would otherwise extend its sign over the other half.
        hs.word((static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.Hkl[0])) << 32) |
                static_cast<std::uint32_t>(r.Hkl[1]));
        hs.word((static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.Hkl[2])) << 32) |
                std::bit_cast<std::uint32_t>(r.S));
    }
    const int nops = Reduced_Ops(Grp);
    hs.word(static_cast<std::uint64_t>(nops));
    hs.word(static_cast<std::uint64_t>(Grp.Centric_Code + 16));
    for (int k = 0; k < nops; ++k) {
        for (const auto& row : Grp.Ops[k].Rotation)
            for (int v : row) hs.word(static_cast<std::uint32_t>(v));
        for (float t : Grp.Ops[k].Translation) hs.real(t);
    }
    const int nl = std::min(Grp.Lattice_Count, static_cast<int>(Grp.Centring_Vectors.size()));
    hs.word(static_cast<std::uint64_t>(std::max(nl, 0)));
    for (int l = 0; l < nl; ++l)
        for (float t : Grp.Centring_Vectors[l]) hs.real(t);
    hash_atoms(hs, Atm);
    return hs.h;
}

namespace detail {

int Refl_Count(const Hkl_Sf_List_Type& Reflex) {
    return std::clamp(Reflex.Count, 0, static_cast<int>(Reflex.Reflections.size()));
}

// "nuclear" becomes "NUC", while "x" becomes "X" and two blanks, which matches no radiation.
std::string Radiation_Code(std::string_view mode) {
    std::string code(mode.substr(0, std::min<std::size_t>(3, mode.size())));
    code.resize(3, ' ');
    return TSML_Text_Tools::Upper_Case(code);
}

bool List_Tables_Fit(const SF_Tables& T, int n_atoms, int n_refl) {
    const std::size_t na = static_cast<std::size_t>(n_atoms), nr = static_cast<std::size_t>(n_refl);
    // Array sizes are checked as well as counts, since Init_SF_Tables sets the counts before it
    // allocates and a failure can leave the two out of step.
    return T.N_Atoms == n_atoms && T.N_Refl == n_refl && T.AF0.size() == na * nr && T.OTF.size() == na * nr &&
           T.Ajh.size() == na * nr && T.Bjh.size() == na * nr && T.AFP.size() == na && T.AFPP.size() == na &&
           T.HR.size() == static_cast<std::size_t>(T.N_Ops) * nr && T.HTR.size() == T.HR.size() &&
           T.Centring.size() == nr;
}

} // namespace detail

// Recomputes the tables in place and allocates none of them. It neither resets Err_SFac nor
// updates the set-up record; both are left to the caller, and OTF, Ajh and Bjh are not formed
// here.
void Fill_SF_Tables(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                    const SpaceGroup_Type& Grp, const Setup_Options& Opt) {
    const int n_atoms = TSML_Atoms::Atom_Count(Atm);
    const int n_refl = detail::Refl_Count(Reflex);
    if (!detail::List_Tables_Fit(T, n_atoms, n_refl) || T.N_Ops != Reduced_Ops(Grp)) {
        Err_SFac.set(Not_Set_Up_Text);
        return;
    }
    const std::string code = detail::Radiation_Code(Opt.Mode);
    Calc_Table_HR(T, Reflex, Grp);
    for (int i = 1; i <= n_refl; ++i) {
        const auto& h = Reflex.Reflections[i - 1].Hkl;
        // Depends on the reflection and not on the atom, so it is kept apart and applied to the
        // finished sums.
        T.Centring[i - 1] = Centring_Factor({float(h[0]), float(h[1]), float(h[2])}, Grp);
    }
    // Multiplied into the factors in place, so each scaling must follow a fresh fill; scaling
    // twice would apply q squared.
    const float q = Inversion_Factor(Grp);
    if (code == "XRA") {
        Set_Xray_Factors(T, Reflex, Atm, Opt.Lambda, Opt.Out);
        // AFP is not scaled for X-rays, because the sums read only AF0 and AFPP.
        for (float& v : T.AF0) v *= q;
        for (float& v : T.AFPP) v *= q;
    } else if (code == "ELE") {
        Set_Electron_Factors(T, Reflex, Atm, Opt.Out);
        for (float& v : T.AF0) v *= q;
        // Electrons share the X-ray kernel, which reads AFPP, so values from an earlier X-ray
        // set-up must not remain.
        std::fill(T.AFPP.begin(), T.AFPP.end(), 0.0f);
    } else if (code == "NUC" || code == "NEU") {
        Set_Fermi_Lengths(T.AFP, T.AFPP, Atm, Opt.Out);
        for (float& v : T.AFP) v *= q;
        for (float& v : T.AFPP) v *= q;
    } else {
        Err_SFac.set("Unknown radiation code: " + std::string(Opt.Mode));
    }
}

void Init_SF_Tables(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                    const SpaceGroup_Type& Grp, const Setup_Options& Opt) {
    Err_SFac.reset();
    const std::string code = detail::Radiation_Code(Opt.Mode);
    // Tested before anything is changed, so an unknown mode leaves earlier tables and their record
    // usable.
    if (code != "XRA" && code != "ELE" && code != "NUC" && code != "NEU") {
        Err_SFac.set("Unknown radiation code: " + std::string(Opt.Mode));
        return;
    }
    ++T.List_Setup_Count;
    // Cleared before the work starts, so that a failure further down leaves the record not ready.
    T.List_Setup = Setup_Record{};
    T.Sums_Ready = false;
    // The partial sums are about to be replaced; an empty kernel name makes Sum_SF_Changed fall
    // back to a full sum.
    T.Part_Kernel.clear();
    const int n_atoms = TSML_Atoms::Atom_Count(Atm);
    const int n_refl = detail::Refl_Count(Reflex);
    const int n_ops = Reduced_Ops(Grp);
    T.N_Atoms = n_atoms;
    T.N_Refl = n_refl;
    T.N_Ops = n_ops;
    // Widened before multiplying, as the product of two int counts could overflow.
    const std::size_t ar = static_cast<std::size_t>(n_atoms) * static_cast<std::size_t>(n_refl);
    const std::size_t orr = static_cast<std::size_t>(n_ops) * static_cast<std::size_t>(n_refl);
    // Rounds up, so a last, partly filled block is counted: with blocks of 8, 17 atoms need 3.
    T.N_Blocks = (n_atoms + SF_Tables::Block_Atoms - 1) / SF_Tables::Block_Atoms;
    const std::size_t br = static_cast<std::size_t>(T.N_Blocks) * static_cast<std::size_t>(n_refl);
    // Stops at the first array that fails, whose message stays in Err_SFac.
    if (!allocate(T.AF0, ar, "Error on memory for AF0") || !allocate(T.AFP, n_atoms, "Error on memory for AFP") ||
        !allocate(T.AFPP, n_atoms, "Error on memory for AFPP") || !allocate(T.HR, orr, "Error on memory for HR") ||
        !allocate(T.HTR, orr, "Error on memory for HTR") || !allocate(T.OTF, ar, "Error on memory for OTF") ||
        !allocate(T.Ajh, ar, "Error in Memory for Aj(h)") || !allocate(T.Bjh, ar, "Error in Memory for Bj(h)") ||
        !allocate(T.Centring, n_refl, "Error on memory for the centring factors") ||
        !allocate(T.Part_A, br, "Error on memory for the partial sums") ||
        !allocate(T.Part_B, br, "Error on memory for the partial sums"))
        return;
    Fill_SF_Tables(T, Reflex, Atm, Grp, Opt);
    if (Err_SFac.Err_Flag) return;
    T.List_Setup.Ready = true;
    T.List_Setup.N_Atoms = n_atoms;
    T.List_Setup.N_Refl = n_refl;
    T.List_Setup.N_Ops = n_ops;
    T.List_Setup.Radiation = code;
    T.List_Setup.Has_Lambda = Opt.Lambda.has_value();
    T.List_Setup.Lambda = Opt.Lambda.value_or(0.0f);
    T.List_Setup.Signature = List_Signature(Reflex, Atm, Grp);
    T.Tables_Ready = true;
}

void Init_SF_Tables_Thermal(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                            const SpaceGroup_Type& Grp, const Setup_Options& Opt) {
    Init_SF_Tables(T, Reflex, Atm, Grp, Opt);
    if (!Err_SFac.Err_Flag) Calc_Table_OTF(T, Reflex, Atm);
}

// Serves Calc_SF_Reflection and leaves the list tables alone. Form factors are not evaluated here,
// as they depend on the reflection; the neutron code must be "NUC".
void Init_Form_Factor_Tables(SF_Tables& T, const Atom_List_Type& Atm, const Setup_Options& Opt) {
    const std::string code = detail::Radiation_Code(Opt.Mode);
    Err_SFac.reset();
    if (code != "XRA" && code != "ELE" && code != "NUC") {
        Err_SFac.set("Unknown radiation code: " + std::string(Opt.Mode));
        return;
    }
    T.Single_Setup = Setup_Record{};
    const int n_atoms = TSML_Atoms::Atom_Count(Atm);
    if (!allocate(T.Single_AFP, n_atoms, "Error on memory for AFP") ||
        !allocate(T.Single_AFPP, n_atoms, "Error on memory for AFPP"))
        return;
    T.Single_N_Atoms = n_atoms;
    if (code == "XRA")
        Set_Species_Coefficients(T, Atm, Opt.Lambda, false, Opt.Out);
    else if (code == "ELE")
        Set_Species_Coefficients(T, Atm, std::nullopt, true, Opt.Out);
    else
        Set_Fermi_Lengths(T.Single_AFP, T.Single_AFPP, Atm, Opt.Out);
    if (Err_SFac.Err_Flag) return;
    T.Single_Setup.Ready = true;
    T.Single_Setup.N_Atoms = n_atoms;
    T.Single_Setup.Radiation = code;
    // The wavelength is recorded for X-rays only, since the other two branches do not use it.
    T.Single_Setup.Has_Lambda = Opt.Lambda.has_value() && code == "XRA";
    T.Single_Setup.Lambda = T.Single_Setup.Has_Lambda ? *Opt.Lambda : 0.0f;
    T.Single_Setup.Signature = Atom_Signature(Atm);
    T.Tables_Ready = true;
}

} // namespace TSML_SFac_Tables
