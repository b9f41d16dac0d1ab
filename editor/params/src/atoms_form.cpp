// The atom page of a crystal-structure phase.
#include "orvex/atoms_form.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "orvex/magnetic_atoms_form.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/cubic_harmonics.hpp"

namespace orvex {

namespace {

// Only the box and its text change here; the codeword in the row stays as filled, and
// Apply_Crystal_Atoms later combines it with the tick through Get_Refine_Check.
void set_state(Field_Row& r, bool refine) {
    if (!r.value) return; // cells without a number are skipped
    r.ticked = refine;
    r.state = refine ? "refin" : "fixed";
}

// Strips spaces at both ends but not tabs. A string of blanks is emptied by the first loop, so the
// result is empty and the callers' empty() tests also catch blank cells.
std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

// Despite the name nothing is cut to four characters: " sash " gives "SASH", but "Sash1" gives
// "SASH1" and does not match.
std::string upper4(const std::string& s) {
    std::string t = trim(s);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (auto& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

// Maps the engine's atom kind to the 1-based position in Thermal_Options, so 4 becomes 3
// (SpecFormFactor) and -2 becomes 4. Kinds outside the list give 0, which Apply_Crystal_Atoms
// takes as "leave N_t alone". The switch there is the inverse and must change together with this
// one.
int option_of(int n_type) {
    switch (n_type) {
    case 0: return 1;
    case 2: return 2;
    case -2: return 4;
    case 4: return 3;
    default: return 0;
    }
}

// Decides whether an atom has a row in the lower grid. Filled rows with option 0 always have a
// nonzero n_type, since option_of turns 0 into 1; the extra test matters for rows that did not
// come from the model.
bool lower_row(const Atom_Row& a) { return a.option == 2 || a.option == 3 || (a.option == 0 && a.n_type != 0); }

} // namespace

// The order is fixed by option_of: entry k belongs to option k + 1.
const std::array<const char*, 4> Thermal_Options = {"Isotropic", "Anisotropic", "SpecFormFactor", "BIso -> BAniso"};

// Pads the number to three characters, so atom 7 gives "Atom #  7". The size test keeps the
// unsigned subtraction from wrapping for numbers of four digits, which are shown in full.
std::string Atom_Row_Caption(int atom) {
    std::string n = std::to_string(atom);
    return "Atom #" + std::string(n.size() < 3 ? 3 - n.size() : 0, ' ') + n;
}

Crystal_Atoms_Form Fill_Crystal_Atoms(const refine::Engine_State& st, int q) {
    Crystal_Atoms_Form f;
    f.phase = q;
    // The atoms of all phases lie in one list, phase after phase. With 3 and 5 atoms in phases 1
    // and 2, phase 3 has offset 8 and its first atom is number 9.
    for (int k = 1; k < q; ++k) f.offset += st.Ph.Nat(k);
    std::string n = std::to_string(q);
    f.title = "Atoms Information: Phase " + std::string(n.size() < 2 ? 2 - n.size() : 0, ' ') + n + "  ";
    f.species_editable = (st.Ph.Jdi(q) == 3 || st.Ph.Jdi(q) == 4) && trim(st.Ph.BV_Calc(q).str()) == "BVS";
    f.count = st.Ph.Nat(q);
    const auto& at = st.At;
    for (int i = 1; i <= f.count; ++i) {
        const int u = f.offset + i;
        Atom_Row a;
        a.label = trim(at.Atom_Label(u).str());
        a.typ = trim(at.Atom_Typ(u).str());
        // The type as read is kept beside the editable one, so that OK can tell an atom that was
        // SASH from one renamed to it.
        a.old_typ = a.typ;
        for (int c = 0; c < 5; ++c)
            a.pairs[std::size_t(c)] =
                Field_Row_Of(st, at.Atom_Par(u, refine::Atom::X + c), at.Atom_Mult(u, refine::Atom::X + c));
        a.n_type = at.N_t(u);
        a.option = option_of(a.n_type);
        a.spc = at.Spc(u);
        for (int c = 0; c < 6; ++c)
            a.betas[std::size_t(c)] = Field_Row_Of(st, at.Atom_Par(u, refine::Atom::Beta_First + c),
                                                   at.Atom_Mult(u, refine::Atom::Beta_First + c));
        for (int c = 0; c < 14; ++c)
            a.factors[std::size_t(c)] = Field_Row_Of(st, at.Atom_Par(u, refine::Atom::Form_First + c),
                                                     at.Atom_Mult(u, refine::Atom::Form_First + c));
        const int rec = a.spc;
        // Spc is a 1-based record number here. When it is out of range, sash is not set and the
        // atom still appears, but OK refuses it while it remains a SASH atom.
        if (a.option == 3 && upper4(a.typ) == "SASH" && rec >= 1 && rec <= static_cast<int>(st.Rec.Sash_Object.size())) {
            const auto& o = st.Rec.Sash_Object[std::size_t(rec - 1)];
            a.sash = true;
            // Any kind other than "klj" becomes 1, which OK stores as "ylmp".
            a.sash_kind = o.Kind.trimmed() == "klj" ? 2 : 1;
            // The record is indexed the other way round from the page: row r, column j of the grid
            // is Rot[j][r]. The write on OK swaps the indices back, and the terms below follow the
            // same pattern.
            for (int r = 0; r < 3; ++r)
                for (int j = 0; j < 3; ++j) a.sash_rot[std::size_t(r)][std::size_t(j)] = o.Rot[std::size_t(j)][std::size_t(r)];
            a.sash_terms = o.N_Terms;
            // The clamp keeps the copy within twelve terms, while sash_terms holds the count as
            // read; OK refuses a count outside 0 to 12.
            for (int r = 0; r < 3; ++r)
                for (int t = 0; t < std::clamp(o.N_Terms, 0, 12); ++t)
                    a.sash_index[std::size_t(r)][std::size_t(t)] = o.Terms[std::size_t(t)][std::size_t(r)];
        }
        f.atoms.push_back(a);
    }
    return f;
}

// Rows are added but not removed: going from 5 atoms to 3 and back to 5 brings the former rows 4
// and 5 back with their contents. New rows get zeros so that their value cells count as readable.
void Crystal_Atoms_Count_Changed(Crystal_Atoms_Form& f, int count) {
    f.count = std::clamp(count, 0, 500);
    while (static_cast<int>(f.atoms.size()) < f.count) {
        Atom_Row a;
        for (auto& p : a.pairs) p.value = 0.0f;
        for (auto& p : a.betas) p.value = 0.0f;
        for (auto& p : a.factors) p.value = 0.0f;
        f.atoms.push_back(a);
    }
    // Rows beyond the count stay in the form (shown, not read), as the grid keeps them.
}

// Returns 1-based atom numbers. These atoms are in Lower_Grid_Atoms as well, since option 3
// qualifies for both. Like the other loops over count, it relies on there being at least count
// rows, which the fill and the count change ensure.
std::vector<int> Sash_Grid_Atoms(const Crystal_Atoms_Form& f) {
    std::vector<int> v;
    for (int i = 1; i <= f.count; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        if (a.option == 3 && upper4(a.typ) == "SASH") v.push_back(i);
    }
    return v;
}

std::vector<int> Lower_Grid_Atoms(const Crystal_Atoms_Form& f) {
    std::vector<int> v;
    for (int i = 1; i <= f.count; ++i)
        if (lower_row(f.atoms[std::size_t(i - 1)])) v.push_back(i);
    return v;
}

void Crystal_Refine_Positions(Crystal_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i)
        for (int c = 0; c < 3; ++c) set_state(f.atoms[std::size_t(i)].pairs[std::size_t(c)], true);
}

void Crystal_Refine_Biso(Crystal_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i) {
        auto& a = f.atoms[std::size_t(i)];
        // Index 3 of the pairs is Biso. Atoms with options 2 and 3, and kinds without an option,
        // are passed over.
        if (a.option == 1 || a.option == 4) set_state(a.pairs[3], true);
    }
}

// Betas follow for option 2 and form factors for option 3; values held in the row for an option
// not chosen keep their state.
void Crystal_Refine_Aniso(Crystal_Atoms_Form& f, bool refine) {
    for (int i = 0; i < f.count; ++i) {
        auto& a = f.atoms[std::size_t(i)];
        if (a.option == 2)
            for (auto& p : a.betas) set_state(p, refine);
        if (a.option == 3)
            for (auto& p : a.factors) set_state(p, refine);
    }
}

// The five pairs are fixed whatever the option, the lower values just for options 2 and 3.
void Crystal_Fix_All(Crystal_Atoms_Form& f) {
    for (int i = 0; i < f.count; ++i)
        for (auto& p : f.atoms[std::size_t(i)].pairs) set_state(p, false);
    Crystal_Refine_Aniso(f, false);
}

// Names the cells that stop an atom from being stored, or returns an empty string. A blank label
// and an unreadable Y give "cells Label Y". Betas and factors are tested only under the option
// that stores them, so an unreadable beta does not block an isotropic atom. Apply_Crystal_Atoms
// dereferences values on the strength of this test, so a cell newly stored there must be tested
// here too.
std::string Atom_Empty_Cells(const Atom_Row& a) {
    std::vector<std::string> names;
    if (trim(a.label).empty()) names.emplace_back("Label");
    if (trim(a.typ).empty()) names.emplace_back("Type");
    static const char* const pair_names[] = {"X", "Y", "Z", "Biso", "Occ"};
    static const char* const beta_names[] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    for (std::size_t k = 0; k < a.pairs.size(); ++k)
        if (!a.pairs[k].value) names.emplace_back(pair_names[k]);
    if (a.option == 2)
        for (std::size_t k = 0; k < a.betas.size(); ++k)
            if (!a.betas[k].value) names.emplace_back(beta_names[k]);
    if (a.option == 3)
        for (std::size_t k = 0; k < a.factors.size(); ++k)
            if (!a.factors[k].value) names.push_back("F" + std::to_string(k + 1));
    std::string out;
    for (const auto& s : names) out += (out.empty() ? "" : " ") + s;
    return out.empty() ? out : "cells " + out;
}

// Works in two passes: all refusals come before the first write, so a refused page leaves the
// engine state as it was. Any new check belongs above the call of Resize_Phase_Atoms.
Apply_Result Apply_Crystal_Atoms(const Crystal_Atoms_Form& f, refine::Engine_State& st) {
    const int q = f.phase;
    const int n = std::max(f.count, 0);
    int total = 0;
    // This phase counts with its new number and the others with their stored one: phases of 10 and
    // 20 atoms, the second raised to 25, make 35 against NATS.
    for (int k = 1; k <= st.Ctl.NPHASE; ++k) total += k == q ? n : st.Ph.Nat(k);
    if (total > st.Dims.NATS)
        return Apply_Result::refuse("Too many atoms: " + std::to_string(total) + " in all phases, at most " +
                                    std::to_string(st.Dims.NATS));
    if (static_cast<int>(f.atoms.size()) < n)
        return Apply_Result::refuse(std::string(Atom_Cells_Message) + ": atoms " + std::to_string(f.atoms.size() + 1) +
                                    " to " + std::to_string(n) + " have no row");
    for (int i = 0; i < n; ++i) {
        const auto& a = f.atoms[std::size_t(i)];
        // The file's atom line cannot be read back without a label, a type and every value shown.
        if (const std::string empty = Atom_Empty_Cells(a); !empty.empty())
            return Apply_Result::refuse(std::string(Atom_Cells_Message) + ": " + Atom_Row_Caption(i + 1) +
                                        (trim(a.label).empty() ? std::string() : " (" + trim(a.label) + ")") + ", " +
                                        empty);
        // A SASH atom's special form factor is a record the page does not edit: a new one would be written
        // without it and not read back.
        const int rec = a.spc;
        // The atom must have been read as SASH with kind 4 and must still point to an existing
        // record; the write at the end indexes Sash_Object by that number.
        if (a.option == 3 && upper4(a.typ) == "SASH" &&
            (a.n_type != 4 || upper4(a.old_typ) != "SASH" || rec < 1 || rec > static_cast<int>(st.Rec.Sash_Object.size())))
            return Apply_Result::refuse("The atom " + a.label + " of type SASH needs its special form factor in the file");
        if (a.option == 3 && a.sash) {
            if (!a.sash_terms || *a.sash_terms < 0 || *a.sash_terms > 12) return Apply_Result::refuse(Sash_Cells_Message);
            for (const auto& row : a.sash_rot)
                for (const auto& v : row)
                    if (!v) return Apply_Result::refuse(Sash_Cells_Message);
            // The "klj" kind has two indices per term, so its third row is neither required nor
            // stored.
            const int rows = a.sash_kind == 2 ? 2 : 3;
            for (int r = 0; r < rows; ++r)
                for (int t = 0; t < *a.sash_terms; ++t)
                    if (!a.sash_index[std::size_t(r)][std::size_t(t)]) return Apply_Result::refuse(Sash_Cells_Message);
            // Terms without a harmonic of the tables would not read back.
            for (int t = 0; t < *a.sash_terms; ++t) {
                const int l = *a.sash_index[0][std::size_t(t)], m = *a.sash_index[1][std::size_t(t)];
                // For kind 1 the degree l runs to 20 and m from 0 to l: l = 4, m = 4 passes, l =
                // 4, m = 5 is refused.
                const bool ok = a.sash_kind == 1 ? (l >= 0 && l <= 20 && m >= 0 && m <= l)
                                                 : TSML_Harmonics::Cubic_Harmonic_Defined(l, m);
                if (!ok)
                    return Apply_Result::refuse("The SASH term " + std::to_string(t + 1) + " of atom " + a.label +
                                                " has no harmonic in the tables");
            }
        }
    }
    // The later phases' atoms move by the change of this phase's count.
    int offset = 0;
    for (int k = 1; k < q; ++k) offset += st.Ph.Nat(k);
    // The old count and the old end of the whole list are taken before the resize, because the
    // clearing at the end needs both.
    const int old_n = st.Ph.Nat(q);
    int last = 0;
    for (int k = 1; k <= st.Ctl.NPHASE; ++k) last += st.Ph.Nat(k);
    // Has to precede the writes below: in a phase that grew, atoms beyond the old count would
    // otherwise land on those of the next phase.
    Resize_Phase_Atoms(st, q, n);
    auto& at = st.At;
    for (int i = 1; i <= n; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        const int u = offset + i;
        at.Atom_Label(u) = a.label;
        at.Atom_Typ(u) = a.typ;
        for (int c = 0; c < 5; ++c) {
            const auto& p = a.pairs[std::size_t(c)];
            at.Atom_Par(u, refine::Atom::X + c) = *p.value;
            at.Atom_Mult(u, refine::Atom::X + c) = Get_Refine_Check(p.ticked, p.code);
        }
        // A SASH atom's Spc numbers its harmonic record: kept.
        if (f.species_editable && upper4(a.typ) != "SASH") at.Spc(u) = a.spc;
        switch (a.option) {
        // Only the kind is written for options 1 and 4; the beta and form factor slots are not
        // touched by this switch.
        case 1: at.N_t(u) = 0; break;
        case 2:
            at.N_t(u) = 2;
            for (int c = 0; c < 6; ++c) {
                at.Atom_Par(u, refine::Atom::Beta_First + c) = *a.betas[std::size_t(c)].value;
                at.Atom_Mult(u, refine::Atom::Beta_First + c) =
                    Get_Refine_Check(a.betas[std::size_t(c)].ticked, a.betas[std::size_t(c)].code);
            }
            break;
        case 3:
            at.N_t(u) = 4;
            for (int c = 0; c < 14; ++c) {
                at.Atom_Par(u, refine::Atom::Form_First + c) = *a.factors[std::size_t(c)].value;
                at.Atom_Mult(u, refine::Atom::Form_First + c) =
                    Get_Refine_Check(a.factors[std::size_t(c)].ticked, a.factors[std::size_t(c)].code);
            }
            break;
        case 4: at.N_t(u) = -2; break;
        default: break; // a kind without an option is kept
        }
        if (a.option == 3 && a.sash) {
            // Atoms with the same Spc share this record, so the last of them in the list
            // determines its contents.
            auto& o = st.Rec.Sash_Object[std::size_t(a.spc - 1)];
            o.Kind = a.sash_kind == 2 ? "klj" : "ylmp";
            for (int r = 0; r < 3; ++r)
                for (int j = 0; j < 3; ++j) o.Rot[std::size_t(j)][std::size_t(r)] = *a.sash_rot[std::size_t(r)][std::size_t(j)];
            o.N_Terms = *a.sash_terms;
            // Emptied first, so that terms beyond the new count and the unused third index of
            // "klj" do not keep old numbers.
            o.Terms = {};
            const int rows = a.sash_kind == 2 ? 2 : 3;
            for (int r = 0; r < rows; ++r)
                for (int t = 0; t < o.N_Terms; ++t) o.Terms[std::size_t(t)][std::size_t(r)] = *a.sash_index[std::size_t(r)][std::size_t(t)];
        }
    }
    // Slots a shrunk phase left behind the last atom are cleared.
    if (n < old_n) {
        // With 30 atoms in all and this phase going from 10 to 7, new_last is 27 and atoms 28 to
        // 30 are cleared.
        const int new_last = last + (n - old_n);
        for (int u = new_last + 1; u <= last; ++u) {
            at.Atom_Label(u).clear();
            at.Atom_Typ(u).clear();
            at.N_t(u) = 0;
        }
    }
    st.Ph.Nat(q) = n;
    return {};
}

} // namespace orvex
