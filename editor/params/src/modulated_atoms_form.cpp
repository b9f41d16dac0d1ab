// The atom page of a modulated-structure phase.
#include "orvex/modulated_atoms_form.hpp"

#include <algorithm>

#include "math/fixed_text.hpp"
#include "orvex/magnetic_atoms_form.hpp"
#include "stored_atom.hpp"

namespace orvex {

namespace {

// Moves the atoms of a modulated-structure phase between the engine state and a form, with ticks
// to refine or fix groups of parameters. The atom type and the number of displacement waves decide
// which parameter slots of an atom are active, and that one list drives fixing, checking and
// storing alike. Slots are numbered from 1 and held in arrays from 0. Applying validates every
// atom before the phase is resized, and then writes only active slots.
void set_state(Field_Row& r, bool refine) {
    if (!r.value) return;
    r.ticked = refine;
    r.state = refine ? "refin" : "fixed";
}

// A missing wave count is taken as 0, and one out of range is limited, so loops over the waves
// stay within the per-atom arrays even while the user is typing.
int waves(const Modulated_Atom& a) { return a.nki ? std::clamp(*a.nki, 0, Max_Displacement_Waves) : 0; }

// The slots the page shows and stores for an atom.
std::vector<int> shown(const Modulated_Atom& a) {
    // Slots 1 to 5 belong to every atom type.
    std::vector<int> v = {1, 2, 3, 4, 5};
    if (Modulated_Has_Moments(a.n_type))
        for (int k = 6; k <= 12; ++k) v.push_back(k);
    if (Modulated_Has_Betas(a.n_type))
        for (int k = 13; k <= 18; ++k) v.push_back(k);
    // Each wave takes seven slots behind the first 18: wave 1 uses 19 to 25 and wave 2 uses 26 to
    // 32.
    for (int w = 1; w <= waves(a); ++w)
        for (int k = 7 * w + 12; k <= 7 * w + 18; ++k) v.push_back(k);
    return v;
}

} // namespace

// Types 0 and 4 have neither moments nor betas, types 2 and 5 have betas only, and every other
// type has moments only, so no atom has both.
bool Modulated_Has_Moments(int t) { return t != 0 && t != 2 && t != 4 && t != 5; }
bool Modulated_Has_Betas(int t) { return t == 2 || t == 5; }

Modulated_Atoms_Form Fill_Modulated_Atoms(const refine::Engine_State& st, int q) {
    Modulated_Atoms_Form f;
    f.phase = q;
    f.offset = Phase_Atom_Offset(st, q);
    f.jbt = st.Ph.Jbt(q);
    f.nvk = st.Ph.Nvk(q);
    f.title = Atoms_Page_Title(q);
    f.magnetic_captions = stored_atom::Moment_Captions(f.jbt);
    f.count = st.Ph.Nat(q);
    const auto& at = st.At;
    for (int i = 1; i <= f.count; ++i) {
        // Atoms of all phases share one numbering. With an offset of 10, the first atom of this
        // phase is number 11.
        const int u = f.offset + i;
        Modulated_Atom a;
        stored_atom::Read_Identity(at, u, a);
        a.nki = at.ATOM_NKI(u);
        // Loads the slots whatever the atom type, so that changing the type on the page brings up
        // stored values. The second bound covers a state whose parameter array is narrower than
        // the form.
        for (int k = 1; k <= Modulated_Slots && k <= at.Atom_Par.extent(2); ++k)
            a.slots[std::size_t(k - 1)] = Field_Row_Of(st, at.Atom_Par(u, k), at.Atom_Mult(u, k));
        // Reads waves beyond the atom's own count too, as far as the table reaches, so that
        // raising the count shows what is stored.
        for (int w = 1; w <= Max_Displacement_Waves && w <= at.Mag_List.extent(2); ++w) {
            a.dep[std::size_t(w - 1)] = at.Mag_List(u, w);
            a.dvek[std::size_t(w - 1)] = at.Vek_List(u, w);
        }
        f.atoms.push_back(a);
    }
    return f;
}

// Lowering the count keeps the surplus rows in the list. Added atoms start with zeros in all slots
// and wave entries but without a label, which Apply_Modulated_Atoms refuses.
void Modulated_Count_Changed(Modulated_Atoms_Form& f, int count) {
    f.count = std::clamp(count, 0, 500);
    while (static_cast<int>(f.atoms.size()) < f.count) {
        Modulated_Atom a;
        for (auto& s : a.slots) s.value = 0.0f;
        a.dep.fill(0);
        a.dvek.fill(0);
        f.atoms.push_back(a);
    }
}

// Returns atom numbers starting at 1, so subtract one before indexing f.atoms.
std::vector<int> Modulated_Magnetic_Atoms(const Modulated_Atoms_Form& f) {
    std::vector<int> v;
    for (int i = 1; i <= f.count; ++i)
        if (Modulated_Has_Moments(f.atoms[std::size_t(i - 1)].n_type)) v.push_back(i);
    return v;
}

std::vector<int> Modulated_Aniso_Atoms(const Modulated_Atoms_Form& f) {
    std::vector<int> v;
    for (int i = 1; i <= f.count; ++i)
        if (Modulated_Has_Betas(f.atoms[std::size_t(i - 1)].n_type)) v.push_back(i);
    return v;
}

// Lists one pair of atom and wave number per row, both from 1. Wave counts of 2, 0 and 1 give
// (1,1), (1,2) and (3,1).
std::vector<std::pair<int, int>> Modulated_Wave_Rows(const Modulated_Atoms_Form& f) {
    std::vector<std::pair<int, int>> v;
    for (int i = 1; i <= f.count; ++i)
        for (int w = 1; w <= waves(f.atoms[std::size_t(i - 1)]); ++w) v.emplace_back(i, w);
    return v;
}

void Modulated_Refine_Positions(Modulated_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i)
        for (int k = 0; k < 3; ++k) set_state(f.atoms[std::size_t(i)].slots[std::size_t(k)], true);
}

void Modulated_Refine_Biso(Modulated_Atoms_Form& f) {
    // Index 3 is slot 4, directly behind the three position slots.
    for (int i = 0; i < f.count; ++i) set_state(f.atoms[std::size_t(i)].slots[3], true);
}

void Modulated_Refine_Aniso(Modulated_Atoms_Form& f) {
    for (int i : Modulated_Aniso_Atoms(f))
        for (int k = 13; k <= 18; ++k) set_state(f.atoms[std::size_t(i - 1)].slots[std::size_t(k - 1)], true);
}

// Touches only the active slots, so the code of a parameter hidden by the atom type is kept.
void Modulated_Fix_All(Modulated_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i) {
        auto& a = f.atoms[std::size_t(i)];
        for (int k : shown(a)) set_state(a.slots[std::size_t(k - 1)], false);
    }
}

Apply_Result Apply_Modulated_Atoms(const Modulated_Atoms_Form& f, refine::Engine_State& st) {
    const int q = f.phase;
    const int n = std::max(f.count, 0);
    if (auto why = Atom_Total_Refusal(st, q, n)) return Apply_Result::refuse(*why);
    // Must precede the loop, which indexes the atom list up to the count.
    if (static_cast<int>(f.atoms.size()) < n) return Apply_Result::refuse(Atom_Page_Cells_Message);
    for (int i = 1; i <= n; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        const std::string where = std::string(Atom_Page_Cells_Message) + " (atom " + std::to_string(i) + ")";
        if (Tessera::trim_both(a.label).empty() || Tessera::trim_both(a.typ).empty() || !a.nki) return Apply_Result::refuse(where);
        // Tests the typed number itself. The helper waves() would quietly limit it, and the wave
        // loop below would then index past the end of the wave arrays.
        if (*a.nki < 0 || *a.nki > Max_Displacement_Waves)
            return Apply_Result::refuse("Atom " + std::to_string(i) + " of phase " + std::to_string(q) + ": at most " +
                                        std::to_string(Max_Displacement_Waves) + " displacement waves (Ndvk " +
                                        std::to_string(*a.nki) + ")");
        for (int k : shown(a))
            if (!a.slots[std::size_t(k - 1)].value) return Apply_Result::refuse(where);
        // The message is empty when the index is acceptable; otherwise its text becomes the
        // refusal.
        if (auto why = Vector_Index_Refusal(st, q, i, a.vek, refine::Vector_Index::Atom_Vek, "Vek"))
            return Apply_Result::refuse(*why);
        for (int w = 1; w <= *a.nki; ++w) {
            // Both entries have to be filled for a counted wave, but the vector index is checked
            // only when the first one is not zero.
            const auto& dep = a.dep[std::size_t(w - 1)];
            const auto& dvek = a.dvek[std::size_t(w - 1)];
            if (!dep || !dvek) return Apply_Result::refuse(where);
            // A modulating wave names one of the phase's propagation vectors.
            if (*dep != 0)
                if (auto why = Vector_Index_Refusal(st, q, i, *dvek, refine::Vector_Index::Fourier_Term,
                                                    "wave " + std::to_string(w) + ", Dvek"))
                    return Apply_Result::refuse(*why);
        }
    }
    // Comes after the last refusal, so a rejected page leaves the number of atoms as it was.
    Resize_Phase_Atoms(st, q, n);
    auto& at = st.At;
    const int offset = Phase_Atom_Offset(st, q);
    for (int i = 1; i <= n; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        const int u = offset + i;
        // Labels are cut to 6 characters and type names to 4.
        at.Atom_Label(u) = Tessera::trim_both(a.label).substr(0, 6);
        at.Atom_Typ(u) = Tessera::trim_both(a.typ).substr(0, 4);
        at.Mag(u) = a.mag;
        at.Vek(u) = a.vek;
        at.N_t(u) = a.n_type;
        at.ATOM_NKI(u) = *a.nki;
        // Slots that the type or wave count makes inactive are not written here. The values exist
        // because the check above went through the same list.
        for (int k : shown(a)) {
            const auto& s = a.slots[std::size_t(k - 1)];
            at.Atom_Par(u, k) = *s.value;
            at.Atom_Mult(u, k) = Get_Refine_Check(s.ticked, s.code);
        }
        // Writes only the counted waves; entries of higher waves are left alone.
        for (int w = 1; w <= *a.nki; ++w) {
            at.Mag_List(u, w) = *a.dep[std::size_t(w - 1)];
            at.Vek_List(u, w) = *a.dvek[std::size_t(w - 1)];
        }
    }
    return {};
}

} // namespace orvex
