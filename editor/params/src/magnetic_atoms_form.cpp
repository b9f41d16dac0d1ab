// The atom pages of crystal-and-magnetic, magnetic and user-model phases, and the one routine that
// resizes a phase's slice of the atom list.
#include "orvex/magnetic_atoms_form.hpp"

#include <algorithm>
#include <cctype>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "stored_atom.hpp"

namespace orvex {

namespace {

void set_state(Field_Row& r, bool refine) {
    if (!r.value) return; // a cell without a number stays as it is
    r.ticked = refine;
    r.state = refine ? "refin" : "fixed";
}

// Both ends are included, and the numbers are slot numbers counted from 1; users of the list
// subtract 1 to index Slot_Atom::slots.
void range(std::vector<int>& v, int first, int last) {
    for (int k = first; k <= last; ++k) v.push_back(k);
}

// The types whose form factor is a record of its own (harmonic object or orbital frame): a new atom of
// such a type has none to write.
bool record_type(const std::string& typ) {
    // Trimmed and upper-cased first, so " sash" counts as SASH.
    const std::string t = TSML_Text_Tools::Upper_Case(Tessera::trim_both(typ));
    return t == "SASH" || t == "MULT" || t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "DISP";
}

// Atoms first..last of a store indexed (atom, column) moved by delta: column by column, or in one block
// where an atom's columns lie side by side.
template <class T> void move_atom_rows(refine::Array<T, 2>& a, int first, int last, int delta) {
    // Does nothing if the store is not allocated, the range is empty, or the source or target
    // range leaves the atom bounds.
    if (!a.allocated() || first > last || first + delta < a.lower(1) || last + delta > a.upper(1) || first < a.lower(1) ||
        last > a.upper(1))
        return;
    // With the atom index slowest, an atom's columns are adjacent and the whole range is one run.
    // Otherwise each column is a run of its own and the loop starts at the next column each time.
    const bool rows = a.layout() == refine::Array_Layout::First_Slowest;
    const std::size_t atom = static_cast<std::size_t>(a.stride(1)), column = static_cast<std::size_t>(a.stride(2));
    const int runs = rows ? 1 : a.extent(2);
    for (int c = 0; c < runs; ++c) {
        T* base = a.data() + static_cast<std::size_t>(c) * column;
        T* from = base + static_cast<std::size_t>(first - a.lower(1)) * atom;
        // One past the last atom, as the copy algorithms expect.
        T* to = base + static_cast<std::size_t>(last - a.lower(1) + 1) * atom;
        // The distance in elements, not atoms: delta 2 with an atom stride of 40 is 80 elements.
        // It is signed because a shrinking list moves towards the front.
        const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(delta) * static_cast<std::ptrdiff_t>(atom);
        // The ranges may overlap, so a move towards the back must start at the end, and a move
        // towards the front at the beginning.
        if (delta > 0) std::copy_backward(from, to, to + shift);
        else std::copy(from, to, from + shift);
    }
}

} // namespace

// The order matches n_type as the slot functions below test it: 1 and 3 have magnetic slots, 2 and
// 3 six anisotropic ones, 4 and 5 fourteen.
const std::array<const char*, 6> Crystal_Magnetic_Options = {"Isotropic",   "Magnetic",    "Anisotropic",
                                                             "Mag + Aniso", "Form Factor", "Biso -> BAniso"};

// All phases share one atom list, in phase order. With Nat 3, 5 and 2 the offset of phase 3 is 8,
// and its atoms are entries 9 and 10. The result changes as soon as the Nat of an earlier phase
// does.
int Phase_Atom_Offset(const refine::Engine_State& st, int q) {
    int b = 0;
    for (int k = 1; k < q; ++k) b += st.Ph.Nat(k);
    return b;
}

std::string Atoms_Page_Title(int q) {
    std::string n = std::to_string(q);
    // The size is unsigned, so it is compared before subtracting; a number of three digits would
    // otherwise wrap to a huge pad length.
    return "Atoms Information: Phase " + std::string(n.size() < 2 ? 2 - n.size() : 0, ' ') + n;
}

// Sums the atoms of all phases as if phase q already had n, and gives a message only if the sum
// exceeds the capacity. It changes nothing, so it can be asked before a resize.
std::optional<std::string> Atom_Total_Refusal(const refine::Engine_State& st, int q, int n) {
    int total = 0;
    for (int k = 1; k <= st.Ctl.NPHASE; ++k) total += k == q ? n : st.Ph.Nat(k);
    if (total <= st.Dims.NATS) return std::nullopt;
    return "Too many atoms: " + std::to_string(total) + " in all phases, at most " + std::to_string(st.Dims.NATS);
}

// Returns a message if the index names no vector of the phase, and nothing if it is acceptable.
// For a phase without vectors, any Atom_Vek index is accepted.
std::optional<std::string> Vector_Index_Refusal(const refine::Engine_State& st, int q, int atom, int index,
                                                refine::Vector_Index kind, const std::string& item) {
    // The job's vectors as written: a negative Nvk was completed by the -k vectors on loading.
    const bool completed = st.Ph.Nvk_Minus(q).view().starts_with("Y");
    // The completed list holds each vector and its negative, so half of it was given. A stored Nvk
    // of 4 is tested as 2 and appears in the message as -2.
    const int given = completed ? st.Ph.Nvk(q) / 2 : st.Ph.Nvk(q);
    if ((kind == refine::Vector_Index::Atom_Vek && given == 0) ||
        refine::Vector_Index_Names_Vectors(index, given, completed, kind))
        return std::nullopt;
    return "Atom " + std::to_string(atom) + " of phase " + std::to_string(q) + ": " + item + " " + std::to_string(index) +
           " names no propagation vector of the phase (Nvk " + std::to_string(completed ? -given : given) + ")";
}

// Gives phase q room for n atoms by shifting the atoms of all later phases, then clears the freed
// or new slots. The capacity is not tested here: callers ask Atom_Total_Refusal first. With Nat 3,
// 5 and 2, resizing phase 2 to 7 moves atoms 9 and 10 to 11 and 12 and clears 9 and 10; resizing
// it to 4 moves them to 8 and 9 and clears 10.
void Resize_Phase_Atoms(refine::Engine_State& st, int q, int n) {
    const int offset = Phase_Atom_Offset(st, q);
    const int old_n = st.Ph.Nat(q);
    int last = 0;
    for (int k = 1; k <= st.Ctl.NPHASE; ++k) last += st.Ph.Nat(k);
    const int delta = n - old_n;
    // Nothing has to move when no atoms follow the phase's own.
    if (delta != 0 && offset + old_n < last) {
        // The large two-dimensional atom stores move by block copies; every other store the registry
        // knows moves atom by atom.
        auto& at = st.At;
        const int first = offset + old_n + 1;
        move_atom_rows(at.Atom_Par, first, last, delta);
        move_atom_rows(at.Atom_Mult, first, last, delta);
        move_atom_rows(at.Atom_Code, first, last, delta);
        move_atom_rows(at.Mag_List, first, last, delta);
        move_atom_rows(at.Vek_List, first, last, delta);
        // The addresses of the stores moved above. The registry loop skips them, since a second
        // move would shift their atoms twice.
        const void* done[] = {&at.Atom_Par, &at.Atom_Mult, &at.Atom_Code, &at.Mag_List, &at.Vek_List};
        const refine::Registry r = st.Build_Registry();
        for (const auto& it : r.items()) {
            const int dim = it.axes.atom;
            // Stores without an atom axis, or without a way to copy one index, take no part in the
            // move.
            if (dim == 0 || !it.copy_index) continue;
            if (std::find(std::begin(done), std::end(done), it.object) != std::end(done)) continue;
            // As with the block copies, the order keeps an atom from being overwritten before it
            // is copied.
            if (delta > 0)
                for (int u = last; u > offset + old_n; --u) it.copy_index(it.object, dim, u, u + delta);
            else
                for (int u = offset + old_n + 1; u <= last; ++u) it.copy_index(it.object, dim, u, u + delta);
        }
    }
    auto& at = st.At;
    auto clear = [&](int u) {
        at.Atom_Label(u).clear();
        at.Atom_Typ(u).clear();
        at.Atom_Text(u).clear();
        at.N_t(u) = 0;
        at.Mag(u) = 0;
        at.Vek(u) = 0;
        at.Spc(u) = 0;
        for (int k = 1; k <= at.Atom_Par.extent(2); ++k) {
            at.Atom_Par(u, k) = 0.0f;
            at.Atom_Mult(u, k) = 0.0f;
            at.Atom_Code(u, k) = 0;
        }
    };
    // New atoms of the phase start clear, and so do the slots a shrunk list left behind.
    for (int u = offset + old_n + 1; u <= offset + n; ++u) clear(u);
    for (int u = last + delta + 1; u <= last; ++u) clear(u);
    // Set last, because the offset and the total above are computed from the old counts.
    st.Ph.Nat(q) = n;
}

// Copies the phase's atoms into the form and picks the captions for the page. The form's atoms
// count from 0, the state's from offset + 1.
Magnetic_Atoms_Form Fill_Magnetic_Atoms(const refine::Engine_State& st, int q, Magnetic_Page page) {
    Magnetic_Atoms_Form f;
    f.page = page;
    f.phase = q;
    f.offset = Phase_Atom_Offset(st, q);
    f.jbt = st.Ph.Jbt(q);
    f.isy = st.Ph.Isy(q);
    f.basis_functions = f.isy == -2;
    f.title = Atoms_Page_Title(q);
    f.help_page = page == Magnetic_Page::Crystal_Magnetic ? "dialog_refphaatm5.htm"
                  : page == Magnetic_Page::Magnetic       ? "dialog_refphaatm2.htm"
                                                          : "dialog_refphaatm4.htm";
    if (page == Magnetic_Page::Crystal_Magnetic) {
        // Phases described by basis functions show coefficients C1 to C6 instead of moment
        // components, but only when Jbt is below 1.
        if (f.jbt < 1 && f.basis_functions) f.magnetic_captions = {"C1", "C2", "C3", "C4", "C5", "C6"};
        else f.magnetic_captions = stored_atom::Moment_Captions(f.jbt);
    } else if (page == Magnetic_Page::Magnetic) {
        if (f.jbt == -1 && !f.basis_functions)
            f.magnetic_captions = {"Re[M]", "Re[Phi]", "Re[Thet]", "Im[M]", "Im[Phi]", "Im[The]"};
        else f.magnetic_captions = {"Rx", "Ry", "Rz", "Ix", "Iy", "Iz"};
    } else {
        f.magnetic_captions = {"Moment", "Beta", "Phase", "Cone (Phi)", "Cone (Theta)", ""};
    }
    f.count = st.Ph.Nat(q);
    const auto& at = st.At;
    for (int i = 1; i <= f.count; ++i) {
        const int u = f.offset + i;
        Slot_Atom a;
        stored_atom::Read_Identity(at, u, a);
        a.spc = at.Spc(u);
        // All slots are read, not just the shown ones, so changing an atom's type on the page
        // reveals its stored numbers.
        for (int k = 1; k <= Atom_Slots; ++k)
            a.slots[std::size_t(k - 1)] = Field_Row_Of(st, at.Atom_Par(u, k), at.Atom_Mult(u, k));
        f.atoms.push_back(a);
    }
    return f;
}

// The list only grows: rows beyond a lowered count stay and return when it is raised. This keeps
// at least f.count entries in f.atoms, which the grid and refine functions below rely on when they
// index it.
void Magnetic_Atoms_Count_Changed(Magnetic_Atoms_Form& f, int count) {
    f.count = std::clamp(count, 0, 500);
    while (static_cast<int>(f.atoms.size()) < f.count) {
        // A new row is an atom never stored: zeros, fixed; the purely magnetic pages' atoms are type 1
        // as their reader makes them.
        Slot_Atom a;
        // Both types start equal, so Apply_Magnetic_Atoms can tell an atom switched to type 4 or 5
        // on the page from one that already had it.
        a.n_type = a.old_n_type = f.page == Magnetic_Page::Crystal_Magnetic ? 0 : 1;
        for (auto& s : a.slots) s.value = 0.0f;
        f.atoms.push_back(a);
    }
}

// Slots 13 to 18 hold the six betas of types 2 and 3, slots 19 to 32 the fourteen form-factor
// numbers of types 4 and 5. Other types give an empty list, which Aniso_Grid_Atoms uses to leave
// the atom out.
std::vector<int> Aniso_Row_Slots(const Slot_Atom& a) {
    std::vector<int> v;
    if (a.n_type == 2 || a.n_type == 3) range(v, 13, 18);
    if (a.n_type == 4 || a.n_type == 5) range(v, 19, 32);
    return v;
}

// The slots that count for an atom on this page. Fixing, checking and storing all use this list,
// so a slot missing here is neither required nor written. On the crystal-and-magnetic page a type
// 3 atom has slots 1 to 18, a type 0 atom only 1 to 5.
std::vector<int> Shown_Slots(const Magnetic_Atoms_Form& f, const Slot_Atom& a) {
    std::vector<int> v;
    range(v, 1, 5);
    switch (f.page) {
    case Magnetic_Page::Magnetic: range(v, 6, 15); break;
    case Magnetic_Page::User_Magnetic: range(v, 6, 10); break;
    case Magnetic_Page::Crystal_Magnetic:
        if (a.n_type == 1 || a.n_type == 3) range(v, 6, 12);
        for (int k : Aniso_Row_Slots(a)) v.push_back(k);
        break;
    }
    return v;
}

// Returns atom numbers counted from 1, as Lower_Row_Caption prints them, not indices into f.atoms.
std::vector<int> Magnetic_Grid_Atoms(const Magnetic_Atoms_Form& f) {
    std::vector<int> v;
    for (int i = 1; i <= f.count; ++i) {
        const int t = f.atoms[std::size_t(i - 1)].n_type;
        if (t == 1 || t == 3) v.push_back(i);
    }
    return v;
}

std::vector<int> Aniso_Grid_Atoms(const Magnetic_Atoms_Form& f) {
    std::vector<int> v;
    for (int i = 1; i <= f.count; ++i)
        if (!Aniso_Row_Slots(f.atoms[std::size_t(i - 1)]).empty()) v.push_back(i);
    return v;
}

// Chooses one heading row for a grid whose atoms may differ in type. Each caption spans two
// columns: 7 captions for 14 columns, 14 for 28.
Aniso_Layout Aniso_Grid_Layout(const Magnetic_Atoms_Form& f) {
    Aniso_Layout l;
    const auto rows = Aniso_Grid_Atoms(f);
    int form = 0;
    // The rows hold types 2 to 5 only, so this counts the form-factor atoms.
    for (int i : rows) form += f.atoms[std::size_t(i - 1)].n_type >= 4 ? 1 : 0;
    const char* betas[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    // Betas only, or no rows at all: six captions and a blank one, whose pair is read-only because
    // there is no seventh beta.
    if (form == 0) {
        l.columns = 14;
        for (const char* b : betas) l.captions.push_back(b);
        l.captions.push_back(" ");
        l.last_pair_read_only = true;
        return l;
    }
    l.columns = 28;
    for (int k = 1; k <= 14; ++k) {
        // If both kinds are present, the first six columns serve both and read "B11/F1" to
        // "B23/F6"; F7 onwards belongs to the form-factor atoms. With form-factor atoms alone the
        // captions are F1 to F14.
        if (form < static_cast<int>(rows.size()) && k <= 6) l.captions.push_back(std::string(betas[k - 1]) + "/F" + std::to_string(k));
        else l.captions.push_back("F" + std::to_string(k));
    }
    return l;
}

std::string Lower_Row_Caption(int atom) { return "Atom #" + std::to_string(atom); }

void Magnetic_Refine_Positions(Magnetic_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i)
        for (int k = 0; k < 3; ++k) set_state(f.atoms[std::size_t(i)].slots[std::size_t(k)], true);
}

// Index 3 is slot 4.
void Magnetic_Refine_Biso(Magnetic_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i) set_state(f.atoms[std::size_t(i)].slots[3], true);
}

// Each atom's own type decides what is ticked: six slots, fourteen or none.
void Magnetic_Refine_Aniso(Magnetic_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i) {
        auto& a = f.atoms[std::size_t(i)];
        for (int k : Aniso_Row_Slots(a)) set_state(a.slots[std::size_t(k - 1)], true);
    }
}

// Covers the shown slots only; hidden ones keep their ticks and are not stored on apply.
void Magnetic_Fix_All(Magnetic_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i) {
        auto& a = f.atoms[std::size_t(i)];
        for (int k : Shown_Slots(f, a)) set_state(a.slots[std::size_t(k - 1)], false);
    }
}

// Checks the whole page first, then resizes the phase's slice and writes the atoms. No refusal
// follows the resize, so a refused page leaves the atom list as it was.
Apply_Result Apply_Magnetic_Atoms(const Magnetic_Atoms_Form& f, refine::Engine_State& st) {
    const int q = f.phase;
    const int n = std::max(f.count, 0);
    if (auto why = Atom_Total_Refusal(st, q, n)) return Apply_Result::refuse(*why);
    if (static_cast<int>(f.atoms.size()) < n) return Apply_Result::refuse(Atom_Page_Cells_Message);
    for (int i = 1; i <= n; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        const std::string where = std::string(Atom_Page_Cells_Message) + " (atom " + std::to_string(i) + ")";
        // The atom line cannot be read back without a label and a type.
        if (Tessera::trim_both(a.label).empty() || Tessera::trim_both(a.typ).empty()) return Apply_Result::refuse(where);
        // Empty cells in hidden slots do not matter, since they are not written either.
        for (int k : Shown_Slots(f, a))
            if (!a.slots[std::size_t(k - 1)].value) return Apply_Result::refuse(where);
        // Only an atom newly switched to type 4 or 5 is refused; one that came with such a type
        // passes.
        if (f.page == Magnetic_Page::Crystal_Magnetic && (a.n_type == 4 || a.n_type == 5) &&
            a.old_n_type != 4 && a.old_n_type != 5 && record_type(a.typ))
            return Apply_Result::refuse("The atom " + Tessera::trim_both(a.label) + " of type " + Tessera::trim_both(a.typ) +
                                        " needs its form-factor record in the file");
        // The user-model page is exempt because it does not store Vek either.
        if (f.page != Magnetic_Page::User_Magnetic)
            if (auto why = Vector_Index_Refusal(st, q, i, a.vek, refine::Vector_Index::Atom_Vek, "Vek"))
                return Apply_Result::refuse(*why);
    }
    // Must come before the writes: atoms added beyond the old end would otherwise land on those of
    // the next phase.
    Resize_Phase_Atoms(st, q, n);
    const int offset = Phase_Atom_Offset(st, q);
    auto& at = st.At;
    for (int i = 1; i <= n; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        const int u = offset + i;
        // Label and type are cut to 6 and 4 characters.
        at.Atom_Label(u) = Tessera::trim_both(a.label).substr(0, 6);
        at.Atom_Typ(u) = Tessera::trim_both(a.typ).substr(0, 4);
        if (f.page != Magnetic_Page::User_Magnetic) {
            at.Mag(u) = a.mag;
            at.Vek(u) = a.vek;
        }
        at.N_t(u) = a.n_type;
        if (f.page == Magnetic_Page::Crystal_Magnetic) at.Spc(u) = a.spc;
        // Slots not shown for the atom's type keep what the state holds. The dereference relies on
        // the same list having been checked above.
        for (int k : Shown_Slots(f, a)) {
            const auto& s = a.slots[std::size_t(k - 1)];
            at.Atom_Par(u, k) = *s.value;
            at.Atom_Mult(u, k) = Get_Refine_Check(s.ticked, s.code);
        }
    }
    return {};
}

} // namespace orvex
