// The atom page of a rigid-body phase.
#include "orvex/rigid_body_form.hpp"

#include <algorithm>
#include <cmath>

#include "math/fixed_text.hpp"
#include "orvex/magnetic_atoms_form.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

// A row holding 0 differs from a default row, whose value is empty: Apply_Rigid_Body accepts the
// first and refuses the second.
Field_Row zero_row() {
    Field_Row r;
    r.value = 0.0f;
    return r;
}

// Empty rows are skipped here, so the refine and fix functions below can call it on all rows
// without testing.
void set_state(Field_Row& r, bool refine) {
    if (!r.value) return;
    r.ticked = refine;
    r.state = refine ? "refin" : "fixed";
}

// One atom of the phase as it was: every per-atom item the page does not edit comes back from it.
struct Atom_Copy {
    // The label is copied but not put back by restore. Apply_Rigid_Body uses it to tell whether an
    // atom used to be the first of its block.
    std::string label, text;
    int mag = 0, vek = 0, n_t = 0, spc = 0;
    // Entry k-1 of these three lists holds slot k of the atom.
    std::vector<float> par, mult;
    std::vector<std::int32_t> code;
};

// Makes owned copies of the texts and numbers, so they stay valid while Apply_Rigid_Body resizes
// and overwrites the atom tables they came from.
Atom_Copy copy_of(const refine::Engine_State& st, int u) {
    Atom_Copy c;
    const auto& at = st.At;
    c.label = std::string(at.Atom_Label(u).view());
    c.text = std::string(at.Atom_Text(u).view());
    c.mag = at.Mag(u);
    c.vek = at.Vek(u);
    c.n_t = at.N_t(u);
    c.spc = at.Spc(u);
    for (int k = 1; k <= at.Atom_Par.extent(2); ++k) {
        c.par.push_back(at.Atom_Par(u, k));
        c.mult.push_back(at.Atom_Mult(u, k));
        c.code.push_back(at.Atom_Code(u, k));
    }
    return c;
}

// Writes all slots, including those the page edits, so it must run before the page's own values
// are stored. Label and type are left to the caller, which takes them from the form.
void restore(refine::Engine_State& st, int u, const Atom_Copy& c) {
    auto& at = st.At;
    at.Atom_Text(u) = c.text;
    at.Mag(u) = c.mag;
    at.Vek(u) = c.vek;
    at.N_t(u) = c.n_t;
    at.Spc(u) = c.spc;
    for (int k = 1; k <= static_cast<int>(c.par.size()); ++k) {
        at.Atom_Par(u, k) = c.par[std::size_t(k - 1)];
        at.Atom_Mult(u, k) = c.mult[std::size_t(k - 1)];
        at.Atom_Code(u, k) = c.code[std::size_t(k - 1)];
    }
}

// Dereferences the value without a test; the readable checks in Apply_Rigid_Body must have passed
// first.
void put(refine::Engine_State& st, int u, int slot, const Field_Row& r) {
    st.At.Atom_Par(u, slot) = *r.value;
    st.At.Atom_Mult(u, slot) = Get_Refine_Check(r.ticked, r.code);
}

// True if each row in the array has a value. It serves both the five pairs of an atom and the six
// of a block record.
bool readable(const auto& pairs) {
    return std::all_of(pairs.begin(), pairs.end(), [](const Field_Row& r) { return r.value.has_value(); });
}

// Slot of each of a member's five pairs: three internal coordinates, then Biso, then occupancy.
// The refine functions depend on this order, as they address positions by index 0-2 and Biso by
// index 3.
constexpr int Member_Slots[5] = {refine::Molecule::Internal_1, refine::Molecule::Internal_2,
                                 refine::Molecule::Internal_3, refine::Atom::Biso, refine::Atom::Occ};
constexpr int Conn_Slots[3] = {refine::Molecule::Conn_1, refine::Molecule::Conn_2, refine::Molecule::Conn_3};

// Compares the rounded size, ignoring the sign: 4 and -4 both count as a molecule, 1 does not.
bool molecule_option(float p6) { return std::lround(std::fabs(p6)) == 4; }

// A new member of a molecule: a chain on the atoms before it.
std::array<int, 3> chain_conn(int member) {
    // Refers to the three atoms just before the member, with 0 where there is none. Member 5 gets
    // 4, 3, 2; member 2 gets 1, 0, 0; member 1 gets only zeros.
    std::array<int, 3> c{};
    for (int k = 0; k < 3; ++k) c[std::size_t(k)] = std::max(0, member - 1 - k);
    return c;
}

} // namespace

// Position k here is the slot of record[k]. Filling and applying both go through this table, so
// reordering it also changes which value each column of the record shows.
const std::array<int, 6> Rigid_Block_Slots = {12, 13, 14, 7, 8, 15};

// Gives 0 for a free atom, 1 for the first atom of a block and 2 for a later one: "AB" is 0, "AB1"
// is 1 and "AB2" is 2.
int Rigid_Label_Class(const std::string& label) {
    if (refine::Has_No_Digit(label)) return 0;
    return refine::Suffix_Is_One(label) ? 1 : 2;
}

// Cuts the label at its first 1, so "AB1" gives "AB". A label without a 1 comes back whole,
// because substr then runs to the end.
std::string Rigid_Block_Name(const std::string& label) {
    const std::string t = Tessera::trim_both(label);
    return t.substr(0, t.find('1'));
}

// The counterpart of Rigid_Block_Name: name "AB" and member 12 give "AB12".
std::string Rigid_Member_Label(const std::string& name, int m) { return Tessera::trim_both(name) + std::to_string(m); }

std::string Rigid_Block_Caption(int block) { return "#" + std::to_string(block); }

// Sorts the phase's atoms into free atoms and blocks by label, in their stored order. A class 1
// label opens a block and is also its first member; class 2 labels join the block opened last,
// even when free atoms lie between.
Rigid_Body_Form Fill_Rigid_Body(const refine::Engine_State& st, int q) {
    Rigid_Body_Form f;
    f.phase = q;
    f.offset = Phase_Atom_Offset(st, q);
    f.title = Atoms_Page_Title(q);
    const auto& at = st.At;
    for (int i = 1; i <= st.Ph.Nat(q); ++i) {
        const int u = f.offset + i;
        const std::string label = Tessera::trim_both(at.Atom_Label(u).view());
        int kind = Rigid_Label_Class(label);
        // Without this case the atom would be added to the last block of an empty list. It becomes
        // a free atom, and the user gets a warning.
        if (kind == 2 && f.blocks.empty()) {
            f.warnings.push_back("The atom " + label + " of phase " + std::to_string(q) +
                                 " is numbered as a block atom before any block: shown as a free atom");
            kind = 0;
        }
        if (kind == 0) {
            Rigid_Free_Atom a;
            a.label = label;
            a.typ = Tessera::trim_both(at.Atom_Typ(u).view());
            for (int k = 0; k < 5; ++k)
                a.pairs[std::size_t(k)] = Field_Row_Of(st, at.Atom_Par(u, refine::Atom::X + k),
                                                       at.Atom_Mult(u, refine::Atom::X + k));
            // The atom's number within the phase, counted from 1. Apply_Rigid_Body uses it to find
            // the data that the page does not show; 0 marks a row added on the page.
            a.source = i;
            f.free_atoms.push_back(a);
            continue;
        }
        if (kind == 1) {
            Rigid_Block b;
            b.name = Rigid_Block_Name(label);
            for (int k = 0; k < 6; ++k) {
                const int s = Rigid_Block_Slots[std::size_t(k)];
                b.record[std::size_t(k)] = Field_Row_Of(st, at.Atom_Par(u, s), at.Atom_Mult(u, s));
            }
            // The option is taken from the block's first atom and holds for the whole block.
            b.molecule = molecule_option(at.Atom_Par(u, refine::Molecule::P6));
            b.source = i;
            f.blocks.push_back(b);
        }
        // Reached by first atoms as well, so a block always has at least one member after filling.
        Rigid_Member m;
        m.typ = Tessera::trim_both(at.Atom_Typ(u).view());
        for (int k = 0; k < 5; ++k) {
            const int s = Member_Slots[k];
            m.pairs[std::size_t(k)] = Field_Row_Of(st, at.Atom_Par(u, s), at.Atom_Mult(u, s));
        }
        m.source = i;
        // Taken after the push above, because adding a block can move the list and leave an
        // earlier reference dangling.
        Rigid_Block& b = f.blocks.back();
        const int number = static_cast<int>(b.members.size()) + 1;
        m.conn = chain_conn(number);
        // Stored connections are read only from the second member of a molecule on. In other cases
        // the chain stays, so that switching on the Z-matrix later starts from connections which
        // Apply_Rigid_Body accepts.
        if (b.molecule && number > 1)
            for (int k = 0; k < 3; ++k) m.conn[std::size_t(k)] = static_cast<int>(std::lround(at.Atom_Par(u, Conn_Slots[k])));
        b.members.push_back(m);
    }
    f.z_matrix_enabled = !f.blocks.empty();
    // The test for blocks is needed since all_of is true for an empty list. One block that is no
    // molecule is enough to clear the tick.
    f.z_matrix = f.z_matrix_enabled && std::all_of(f.blocks.begin(), f.blocks.end(), [](const Rigid_Block& b) { return b.molecule; });
    return f;
}

// Limits the count to 0-500, drops atoms from the end and appends new ones. The loop then finds
// the new rows by their missing source, value and label, and gives them zeros.
void Rigid_Free_Count_Changed(Rigid_Body_Form& f, int count) {
    count = std::clamp(count, 0, 500);
    f.free_atoms.resize(std::size_t(count));
    for (auto& a : f.free_atoms)
        if (a.source == 0 && !a.pairs[0].value && a.label.empty()) a.pairs = {zero_row(), zero_row(), zero_row(), zero_row(), zero_row()};
}

// New blocks start with a record of zeros and no members or name, and take the current Z-matrix
// setting. Existing blocks are not altered.
void Rigid_Block_Count_Changed(Rigid_Body_Form& f, int count) {
    count = std::clamp(count, 0, 500);
    const std::size_t old = f.blocks.size();
    f.blocks.resize(std::size_t(count));
    for (std::size_t j = old; j < f.blocks.size(); ++j) {
        for (auto& r : f.blocks[j].record) r = zero_row();
        f.blocks[j].molecule = f.z_matrix;
    }
    f.z_matrix_enabled = !f.blocks.empty();
}

// The block number counts from 1, and an unknown one is ignored. Growing from 3 to 5 members gives
// member 4 the connections 3, 2, 1 and member 5 the connections 4, 3, 2, while the first three
// keep theirs.
void Rigid_Members_Changed(Rigid_Body_Form& f, int block, int count) {
    if (block < 1 || block > static_cast<int>(f.blocks.size())) return;
    auto& m = f.blocks[std::size_t(block - 1)].members;
    const std::size_t old = m.size();
    m.resize(std::size_t(std::clamp(count, 0, 500)));
    for (std::size_t k = old; k < m.size(); ++k) {
        for (auto& r : m[k].pairs) r = zero_row();
        m[k].conn = chain_conn(static_cast<int>(k) + 1);
    }
}

// Overrides each block's own option, so blocks that differed before become alike.
void Rigid_Z_Matrix_Changed(Rigid_Body_Form& f, bool ticked) {
    f.z_matrix = ticked;
    for (auto& b : f.blocks) b.molecule = ticked;
}

// Flattens the blocks into (block, member) pairs counted from 1. Blocks of 2 and 1 members give
// (1,1), (1,2), (2,1); a block without members gives no row.
std::vector<std::pair<int, int>> Rigid_Member_Rows(const Rigid_Body_Form& f) {
    std::vector<std::pair<int, int>> v;
    for (std::size_t j = 0; j < f.blocks.size(); ++j)
        for (std::size_t m = 0; m < f.blocks[j].members.size(); ++m) v.emplace_back(int(j) + 1, int(m) + 1);
    return v;
}

// Ticks the first three pairs of each atom and the whole block record. Biso and occupancy keep
// their state.
void Rigid_Refine_Positions(Rigid_Body_Form& f) {
    for (auto& a : f.free_atoms)
        for (int k = 0; k < 3; ++k) set_state(a.pairs[std::size_t(k)], true);
    for (auto& b : f.blocks) {
        for (auto& r : b.record) set_state(r, true);
        for (auto& m : b.members)
            for (int k = 0; k < 3; ++k) set_state(m.pairs[std::size_t(k)], true);
    }
}

// Index 3 is the Biso entry of Member_Slots; a free atom's pair 3 is the slot three after X.
void Rigid_Refine_Biso(Rigid_Body_Form& f) {
    for (auto& a : f.free_atoms) set_state(a.pairs[3], true);
    for (auto& b : f.blocks)
        for (auto& m : b.members) set_state(m.pairs[3], true);
}

// Clears all pairs, including the occupancies that neither of the two refine functions ticks.
void Rigid_Fix_All(Rigid_Body_Form& f) {
    for (auto& a : f.free_atoms)
        for (auto& r : a.pairs) set_state(r, false);
    for (auto& b : f.blocks) {
        for (auto& r : b.record) set_state(r, false);
        for (auto& m : b.members)
            for (auto& r : m.pairs) set_state(r, false);
    }
}

// Works in four stages: check the whole form, copy the present atoms, resize the phase, write the
// atoms. The refusals all lie in the first stage, so a refused form leaves the state unchanged.
Apply_Result Apply_Rigid_Body(const Rigid_Body_Form& f, refine::Engine_State& st) {
    const int q = f.phase;
    int n = static_cast<int>(f.free_atoms.size());
    for (const auto& b : f.blocks) n += static_cast<int>(b.members.size());
    if (auto why = Atom_Total_Refusal(st, q, n)) return Apply_Result::refuse(*why);
    for (std::size_t i = 0; i < f.free_atoms.size(); ++i) {
        const auto& a = f.free_atoms[i];
        const std::string row = " (free atom " + std::to_string(i + 1) + ")";
        if (Tessera::trim_both(a.label).empty() || Tessera::trim_both(a.typ).empty() || !readable(a.pairs))
            return Apply_Result::refuse(Rigid_Free_Message + row);
        // A free atom with a block-style label would be read back as part of a block by
        // Fill_Rigid_Body, so only class 0 labels without inner blanks pass.
        if (Rigid_Label_Class(a.label) != 0 || Tessera::trim_both(a.label).find(' ') != std::string::npos)
            return Apply_Result::refuse("The free atom " + Tessera::trim_both(a.label) + " of phase " + std::to_string(q) +
                                        " needs a label without the digits 1-9 (these mark block atoms)");
    }
    for (std::size_t j = 0; j < f.blocks.size(); ++j) {
        const auto& b = f.blocks[j];
        const std::string name = Tessera::trim_both(b.name);
        const std::string where = "Rigid block " + std::to_string(j + 1) + " of phase " + std::to_string(q);
        // The block atoms' labels must read back as this block: a name of one or two characters with no
        // digit that marks a block number.
        if (name.empty() || name.size() > 2 || name.find_first_of(" 123456789") != std::string::npos)
            return Apply_Result::refuse(where + ": the block name \"" + name +
                                        "\" must have 1 or 2 characters and no digit 1-9");
        // Tries the labels of members 1 and 2 to see that they come back as classes 1 and 2; a
        // name that breaks this would scatter the block on the next fill.
        if (Rigid_Label_Class(Rigid_Member_Label(name, 1)) != 1 || Rigid_Label_Class(Rigid_Member_Label(name, 2)) != 2)
            return Apply_Result::refuse(where + ": the labels of block \"" + name + "\" would not read back as a block");
        if (!readable(b.record)) return Apply_Result::refuse(std::string(Rigid_Block_Message) + " (block " + std::to_string(j + 1) + ")");
        // A name of two characters and a number of four digits make six characters, the length to
        // which free atom labels are cut too.
        if (static_cast<int>(b.members.size()) > 9999) return Apply_Result::refuse(where + ": at most 9999 atoms");
        // The index m counts from 0, so the messages add 1 to name the atom as the page does.
        for (std::size_t m = 0; m < b.members.size(); ++m)
            if (Tessera::trim_both(b.members[m].typ).empty() || !readable(b.members[m].pairs))
                return Apply_Result::refuse(std::string(Rigid_Block_Message) + " (block " + std::to_string(j + 1) +
                                            ", atom " + std::to_string(m + 1) + ")");
        // The engine builds a molecule atom after atom: each refers to earlier atoms only.
        if (b.molecule)
            for (std::size_t m = 1; m < b.members.size(); ++m)
                for (int e : b.members[m].conn)
                    if (e < 0 || e > static_cast<int>(m))
                        return Apply_Result::refuse(where + ": atom " + std::to_string(m + 1) + " refers to atom " +
                                                    std::to_string(e) + " (an earlier atom of the block or 0 expected)");
    }
    // What the page does not show comes from the atoms as they are now.
    std::vector<Atom_Copy> before;
    // Has to happen before the resize. It uses the offset stored when the form was filled, so the
    // phase must still start at the same place in the atom tables.
    for (int i = 1; i <= st.Ph.Nat(q); ++i) before.push_back(copy_of(st, f.offset + i));
    // Turns a source number into its copy, or null for a new row. The pointers stay valid because
    // the list does not change after this point.
    auto source = [&](int s) -> const Atom_Copy* {
        return s >= 1 && s <= static_cast<int>(before.size()) ? &before[std::size_t(s - 1)] : nullptr;
    };
    Resize_Phase_Atoms(st, q, n);
    // Asked for again after the resize, rather than trusting the offset in the form.
    const int offset = Phase_Atom_Offset(st, q);
    auto& at = st.At;
    // Starts one before the first atom and is advanced at the top of each loop. Free atoms are
    // written first and blocks after them, so the stored order can differ from the one before.
    int u = offset;
    for (const auto& a : f.free_atoms) {
        ++u;
        // Restoring comes first; the label, type and pairs from the page then overwrite their part
        // of it.
        if (const Atom_Copy* c = source(a.source)) restore(st, u, *c);
        at.Atom_Label(u) = Tessera::trim_both(a.label).substr(0, 6);
        at.Atom_Typ(u) = Tessera::trim_both(a.typ).substr(0, 4);
        for (int k = 0; k < 5; ++k) put(st, u, refine::Atom::X + k, a.pairs[std::size_t(k)]);
    }
    for (const auto& b : f.blocks) {
        // The copy of the atom that opened this block when the form was filled, or null for a
        // block added on the page.
        const Atom_Copy* first = source(b.source);
        for (std::size_t m = 0; m < b.members.size(); ++m) {
            ++u;
            const auto& mem = b.members[m];
            const Atom_Copy* c = source(mem.source);
            // In the other branch par[5] is slot 6, since the copies count from 0. A member of a
            // new block starts with 0 there.
            if (c) restore(st, u, *c);
            else {
                // A new member takes its block's coordinate kind and angle unit.
                at.Atom_Par(u, refine::Molecule::P6) = first ? first->par[5] : 0.0f;
            }
            // All members take over these two values from the block's original first atom,
            // replacing what was just restored.
            if (first) {
                at.Mag(u) = first->mag;
                at.Vek(u) = first->vek;
            }
            // Set to 0 for every block atom, whatever the restored copy held.
            at.N_t(u) = 0;
            // Members are numbered by their present place, so after a removal the labels run again
            // from 1 without gaps.
            at.Atom_Label(u) = Rigid_Member_Label(b.name, int(m) + 1);
            at.Atom_Typ(u) = Tessera::trim_both(mem.typ).substr(0, 4);
            for (int k = 0; k < 5; ++k) put(st, u, Member_Slots[k], mem.pairs[std::size_t(k)]);
            // Only a block's first atom line holds the block's position and orientation; on the other
            // lines those columns mean something else, and a former first atom leaves them clear.
            if (m == 0) {
                for (int k = 0; k < 6; ++k) put(st, u, Rigid_Block_Slots[std::size_t(k)], b.record[std::size_t(k)]);
                // The group's option; its sign (listing) stays.
                float& p6 = at.Atom_Par(u, refine::Molecule::P6);
                // Changes the number only if it disagrees with the block's option. Switching a
                // molecule on turns -1 into -4, switching it off turns 4 into 1; a value that
                // already agrees is kept as it is.
                if (b.molecule != molecule_option(p6)) p6 = (p6 < 0.0f ? -1.0f : 1.0f) * (b.molecule ? 4.0f : 1.0f);
            } else if (!c || Rigid_Label_Class(c->label) == 1) {
                // Runs for new members and for atoms that used to open a block. Other members keep
                // the values restored for these slots.
                for (int s : Rigid_Block_Slots) {
                    at.Atom_Par(u, s) = 0.0f;
                    at.Atom_Mult(u, s) = 0.0f;
                }
            }
            // Comes after the clearing above, so those zeros cannot wipe a connection if a slot is
            // in both lists. The first member is left out, as it has no earlier atom to refer to.
            if (m > 0 && b.molecule)
                for (int k = 0; k < 3; ++k) {
                    at.Atom_Par(u, Conn_Slots[k]) = static_cast<float>(mem.conn[std::size_t(k)]);
                    // A connection is an atom number, not something to refine, so its multiplier
                    // is 0.
                    at.Atom_Mult(u, Conn_Slots[k]) = 0.0f;
                }
        }
    }
    return {};
}

} // namespace orvex
