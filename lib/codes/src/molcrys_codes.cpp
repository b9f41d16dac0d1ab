// Codes of molecular crystals: the option operation over free atoms, molecule atoms and the molecules'
// centres and orientations, the option-group reader, the EQUAL ties, the removal and the command lines.
// Free atoms are coded by the atom family's own operation (the one-number and all-six paths of the
// anisotropic parameters included); removals and ties walk the whole crystal.
#include "codes/molcrys_codes.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "atom_fields.hpp"
#include "code_walks.hpp"
#include "code_words.hpp"
#include "molecule_fields.hpp"
#include "codes/atom_codes.hpp"
#include "codes/atom_lines.hpp"

namespace TSML_Code_Parser {

using namespace detail;
using TSML_Molecules::Molecule_Type;

namespace {

enum class Outcome { Done, Option_Error, Atom_Error };

bool Is_Fix(std::string_view mode) { return Tessera::trim(mode) == "fix"; }
bool Is_Var(std::string_view mode) { return Tessera::trim(mode) == "var"; }

int Free_Count(const Molecular_Crystal_Type& c) {
    return std::max(0, std::min(c.N_Free_Atoms, static_cast<int>(c.Free_Atoms.size())));
}
int Mol_Count(const Molecular_Crystal_Type& c) {
    return std::max(0, std::min(c.N_Molecules, static_cast<int>(c.Molecules.size())));
}
// Every coded field of the crystal.
template <class F> void For_Each_Code(Molecular_Crystal_Type& c, F&& f) {
    for (int i = 0; i < Free_Count(c); ++i)
        For_Each_Field(c.Free_Atoms[static_cast<std::size_t>(i)], [&](int, int& code, float& mult) { f(code, mult); });
    for (int i = 0; i < Mol_Count(c); ++i) For_Each_Molecule_Code(c.Molecules[static_cast<std::size_t>(i)], f);
}

bool Remove(Code_Parser_State& s, Molecular_Crystal_Type& c, int code) {
    return Remove_Code(s, code, [&c](auto&& f) { For_Each_Code(c, f); });
}
bool Tie(Code_Parser_State& s, Molecular_Crystal_Type& c, int& code, float& mult, int r, float factor) {
    return Tie_Code(s, code, mult, r, factor, [&c](auto&& f) { For_Each_Code(c, f); });
}

// Where crystal atom number n lives: molecule index (-1 for a free atom) and index within.
struct Place {
    int mol = -1;
    int index = 0;
};
bool Locate(const Molecular_Crystal_Type& c, int n, Place& p) {
    if (n < 1) return false;
    int rest = n - Free_Count(c);
    if (rest <= 0) {
        p = {-1, n - 1};
        return true;
    }
    for (int i = 0; i < Mol_Count(c); ++i) {
        const int na = Mol_Atoms(c.Molecules[static_cast<std::size_t>(i)]);
        if (rest <= na) {
            p = {i, rest - 1};
            return true;
        }
        rest -= na;
    }
    return false;
}

// The atom a label part names within a selection (free atoms, one molecule, or every molecule with a
// later molecule's match replacing an earlier one); 0 when none.
int Atom_In(const Molecular_Crystal_Type& c, std::string_view label, int selection) {
    if (selection == Select_Free_Atoms) {
        for (int i = 0; i < Free_Count(c); ++i)
            if (Label_Is(label, c.Free_Atoms[static_cast<std::size_t>(i)].Label.view())) return i + 1;
        return 0;
    }
    // A later molecule's match replaces an earlier one: look from the last molecule back.
    int first = MolCrys_Atom_Count(c);
    for (int i = Mol_Count(c) - 1; i >= 0; --i) {
        const auto& m = c.Molecules[static_cast<std::size_t>(i)];
        const int na = Mol_Atoms(m);
        first -= na;
        if (selection > 0 && i != selection - 1) continue;
        for (int a = 0; a < na; ++a)
            if (Label_Is(label, m.Atom_Label[static_cast<std::size_t>(a)].view())) return first + a + 1;
    }
    return 0;
}

// The free atoms seen as an atom list for the atom family's operation, and put back after it.
struct Free_List {
    Molecular_Crystal_Type& c;
    Atom_List_Type list;
    explicit Free_List(Molecular_Crystal_Type& crystal) : c(crystal) {
        list.Atoms.swap(c.Free_Atoms);
        list.N_Atoms = Free_Count_Of(list);
        list.allocated = true;
    }
    ~Free_List() { c.Free_Atoms.swap(list.Atoms); }
    int Free_Count_Of(const Atom_List_Type& l) const {
        return std::max(0, std::min(c.N_Free_Atoms, static_cast<int>(l.Atoms.size())));
    }
};

std::string Number_Text(int m) { return std::to_string(m); }

// Centre (kind 0) or orientation (kind 1) component k of molecule i (0-based): its code, multiplier and
// value; the name a new parameter gets is built only when one is registered.
struct Mol_Field {
    int* code;
    float* mult;
    float value;
};
Mol_Field Molecule_Field(Molecule_Type& m, int kind, int k) {
    if (kind == 0) return {&m.Centre_Code[k], &m.Centre_Mult[k], m.Centre[k]};
    return {&m.Orient_Code[k], &m.Orient_Mult[k], m.Orient_Angles[k]};
}
std::string Molecule_Field_Name(int i, int kind, int k, bool short_name) {
    const std::string number = Number_Text(i + 1);
    if (kind == 0)
        return Field_Name(Atom_Code_Names[static_cast<std::size_t>(13 + k)], (short_name ? "Mol" : "entre_Mol") + number);
    return Field_Name(Atom_Code_Names[static_cast<std::size_t>(16 + k)], "Orient_Mol" + number);
}

// known: the atom's place when the caller walks the atoms itself; molecules_done: the molecule fields
// were handled by an earlier call of the same walk (they do not depend on the atom).
Outcome Codes_By_Option(Code_Parser_State& s, int option, std::string_view mode, int atom, int cn,
                        const Code_Bounds& b, Molecular_Crystal_Type& c, int selection, const Place* known = nullptr,
                        bool molecules_done = false) {
    Reset_Code_Parser_Error();
    Place place;
    if (known) place = *known;
    if (atom < 1 || (!known && !Locate(c, atom, place))) {
        Code_Parser_Error.set("Number of atom no defined");
        return Outcome::Atom_Error;
    }
    if (selection < Select_Free_Atoms || selection > Mol_Count(c)) {
        Code_Parser_Error.set("Molecule number out of range: " + Number_Text(selection));
        return Outcome::Atom_Error;
    }
    const bool fix = Is_Fix(mode);
    if ((!fix && !Is_Var(mode)) || option < 0 || option > 8 || cn < 0 || cn > 21) return Outcome::Done;
    const auto refused = [] {
        Code_Parser_Error.set("Option Not defined");
        return Outcome::Option_Error;
    };
    const bool free_atom = place.mol < 0;

    // The atom's own fields: indices of the atom family (0-2 xyz, 3 Biso, 4 occupancy, 5-10 betas).
    std::vector<int> fields;
    int family_option = option, family_name = cn; // the same request for a free atom
    bool molecule_part = false;
    int kinds = 0; // bit 0 centre, bit 1 orientation (all components), or a single component below
    int single_kind = -1, single_k = 0;
    if (option == 0) {
        if (cn == 0) return refused();
        if (cn <= 3) fields = {cn - 1};
        else if (cn == 4) fields = {3};
        else if (cn == 5) fields = {4};
        else if (cn <= 11) {
            if (!free_atom) return refused();
            fields = {cn - 1};
        } else if (cn == 12) {
            if (!free_atom) return refused();
            fields = {5, 6, 7, 8, 9, 10};
        } else if (cn <= 18) {
            if (selection == Select_Free_Atoms) return refused();
            molecule_part = true;
            single_kind = cn <= 15 ? 0 : 1;
            single_k = cn <= 15 ? cn - 13 : cn - 16;
        } else {
            return Outcome::Done; // T, L and S take no code here
        }
    } else if (option == 1) {
        fields = {0, 1, 2};
    } else if (option == 2) {
        fields = {4};
    } else if (option == 3) {
        fields = {3};
    } else if (option == 4) {
        if (!free_atom) return refused();
        fields = {5, 6, 7, 8, 9, 10};
    } else if (option == 5) {
        fields = free_atom ? std::vector<int>{0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10} : std::vector<int>{0, 1, 2, 4, 3};
        molecule_part = selection != Select_Free_Atoms; // the free-atom selection codes its atoms only
        kinds = 3;
    } else if (option == 6 || option == 7) {
        if (selection == Select_Free_Atoms) return refused();
        molecule_part = true;
        kinds = option == 6 ? 1 : 2;
    } else {
        return Outcome::Done; // THER: no code
    }

    if (free_atom && !fields.empty()) {
        if (fix) {
            for (int f : fields) {
                const int code = *Atom_Field(c.Free_Atoms[static_cast<std::size_t>(place.index)], f).code;
                if (code != 0 && !Remove(s, c, code)) return Outcome::Atom_Error;
            }
        } else {
            Free_List free(c);
            Atom_Codes_By_Option(s, family_option, "var", atom, family_name, b, free.list, c.SpaceGroup);
            if (Code_Parser_Error.Err_Flag) return Outcome::Atom_Error;
        }
    } else if (!free_atom) {
        auto& m = c.Molecules[static_cast<std::size_t>(place.mol)];
        const auto j = static_cast<std::size_t>(place.index);
        for (int f : fields) {
            int* code = f < 3 ? &m.Atom_Coord_Code[j][f] : f == 3 ? &m.Atom_Biso_Code[j] : &m.Atom_Occ_Code[j];
            if (fix) {
                if (*code != 0 && !Remove(s, c, *code)) return Outcome::Atom_Error;
                continue;
            }
            bool ok = true;
            if (f < 3) {
                ok = Molecule_Coordinate(s, m, place.index, f, atom, c.SpaceGroup, b);
            } else {
                const std::string name = Field_Name(Atom_Code_Names[f == 3 ? 4u : 5u], m.Atom_Label[j].view());
                ok = f == 3 ? Register_Field(s, m.Atom_Biso_Code[j], m.Atom_Biso_Mult[j], m.Atom_Biso[j], name, b, atom)
                            : Register_Field(s, m.Atom_Occ_Code[j], m.Atom_Occ_Mult[j], m.Atom_Occ[j], name, b, atom);
            }
            if (!ok) return Outcome::Atom_Error;
        }
    }
    if (!molecule_part || molecules_done) return Outcome::Done;
    for (int i = 0; i < Mol_Count(c); ++i) {
        if (selection > 0 && i != selection - 1) continue;
        auto& m = c.Molecules[static_cast<std::size_t>(i)];
        const auto one = [&](int kind, int k, bool short_name) {
            const Mol_Field mf = Molecule_Field(m, kind, k);
            if (*mf.code != 0) return fix ? Remove(s, c, *mf.code) : true;
            if (fix) return true;
            return Register_Field(s, *mf.code, *mf.mult, mf.value, Molecule_Field_Name(i, kind, k, short_name), b, -(i + 1));
        };
        if (single_kind >= 0) {
            if (!one(single_kind, single_k, selection == Select_All_Molecules)) return Outcome::Atom_Error;
            continue;
        }
        for (int kind = 0; kind < 2; ++kind)
            if (kinds & (1 << kind))
                for (int k = 0; k < 3; ++k)
                    if (!one(kind, k, false)) return Outcome::Atom_Error;
    }
    return Outcome::Done;
}

// The atoms of a selection, ascending: number and place.
std::vector<std::pair<int, Place>> Atoms_Of_Selection(const Molecular_Crystal_Type& c, int selection) {
    std::vector<std::pair<int, Place>> r;
    if (selection == Select_Free_Atoms) {
        for (int i = 1; i <= Free_Count(c); ++i) r.push_back({i, Place{-1, i - 1}});
        return r;
    }
    int first = Free_Count(c);
    for (int i = 0; i < Mol_Count(c); ++i) {
        const int na = Mol_Atoms(c.Molecules[static_cast<std::size_t>(i)]);
        if (selection <= 0 || i == selection - 1)
            for (int a = 1; a <= na; ++a) r.push_back({first + a, Place{i, a - 1}});
        first += na;
    }
    return r;
}

// The molecule number of a centre or orientation name: the whole integer after its first "MOL" (any
// case), 0 for none. False for a text that does not read or lies outside 0..count.
bool Molecule_Number(std::string_view word, int count, int& number, bool& has_mol) {
    const std::string u = Upper(word);
    const auto at = u.find("MOL");
    has_mol = at != std::string::npos;
    number = 0;
    if (!has_mol) return true;
    const std::string rest = Tessera::trim_both(std::string_view(u).substr(at + 3));
    if (rest.empty()) return true;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    return ec == std::errc() && end == rest.data() + rest.size() && number >= 0 && number <= count;
}

void Equal_Relation(Code_Parser_State& s, std::string_view text, Molecular_Crystal_Type& c) {
    Reset_Code_Parser_Error();
    const auto fail = [](const std::string& m) { Code_Parser_Error.set(m); };
    const auto words = Words_Of(text);
    if (words.size() < 2) return fail("EQUAL keyword needs two labels: " + Tessera::trim_both(text));

    // The fields a name gives: atom fields of one atom, or one molecule component for each molecule.
    struct Named {
        int cn = 0;
        Place place;
        bool atom = false;
        std::vector<int> molecules; // 0-based
    };
    const auto read_name = [&](const std::string& w, bool reference, Named& n) -> bool {
        const auto u = w.find('_');
        n.cn = Code_Name_Number(w);
        if (const int rb = Rigid_Body_Name(w)) n.cn = rb;
        if (n.cn == 0) {
            fail((reference ? "Code-name not found for parameter name: " : "Code-name not found for ") + w);
            return false;
        }
        if (n.cn <= 12) {
            int a = Atom_In(c, std::string_view(w).substr(u + 1), Select_Free_Atoms);
            if (a == 0) a = Atom_In(c, std::string_view(w).substr(u + 1), Select_All_Molecules);
            if (a == 0 || !Locate(c, a, n.place)) {
                fail("Incompatible option for parameter name: " + w);
                return false;
            }
            n.atom = true;
            if (n.cn >= 6 && n.place.mol >= 0) {
                fail("Option no valid");
                return false;
            }
            return true;
        }
        if (n.cn >= 19) { // T, L and S tie nothing
            fail(reference ? "No refinable parameter was selected for " + w : std::string("Option no valid"));
            return false;
        }
        int number = 0;
        bool has_mol = false;
        if (!Molecule_Number(w, Mol_Count(c), number, has_mol)) {
            fail("Molecule number out of range: " + w);
            return false;
        }
        if (!has_mol) {
            fail("Option no valid");
            return false;
        }
        if (number == 0 && !reference) {
            for (int i = 0; i < Mol_Count(c); ++i) n.molecules.push_back(i);
        } else {
            if (Mol_Count(c) == 0) {
                fail("Molecule number out of range: " + w);
                return false;
            }
            n.molecules.push_back(std::max(number, 1) - 1);
        }
        return true;
    };
    // Code and multiplier of field k of a name (k: component for Bns_, else 0) in molecule index i.
    const auto field_of = [&](const Named& n, int k, int i) -> std::pair<int*, float*> {
        if (n.atom) {
            if (n.place.mol < 0) {
                auto& a = c.Free_Atoms[static_cast<std::size_t>(n.place.index)];
                const auto r = Atom_Field(a, n.cn == 12 ? 5 + k : n.cn - 1);
                return {r.code, r.mult};
            }
            auto& m = c.Molecules[static_cast<std::size_t>(n.place.mol)];
            const auto j = static_cast<std::size_t>(n.place.index);
            if (n.cn <= 3) return {&m.Atom_Coord_Code[j][n.cn - 1], &m.Atom_Coord_Mult[j][n.cn - 1]};
            if (n.cn == 4) return {&m.Atom_Biso_Code[j], &m.Atom_Biso_Mult[j]};
            return {&m.Atom_Occ_Code[j], &m.Atom_Occ_Mult[j]};
        }
        auto& m = c.Molecules[static_cast<std::size_t>(i)];
        if (n.cn <= 15) return {&m.Centre_Code[n.cn - 13], &m.Centre_Mult[n.cn - 13]};
        return {&m.Orient_Code[n.cn - 16], &m.Orient_Mult[n.cn - 16]};
    };

    const std::string& ref = words[0];
    if (ref.find('_') == std::string::npos)
        return fail("The name " + ref + " does not fit any known code-name of Tessera ");
    Named rn;
    if (!read_name(ref, true, rn)) return;
    const int ref_mol = rn.molecules.empty() ? 0 : rn.molecules[0];
    const auto ref_field = field_of(rn, 0, ref_mol);
    if (rn.cn == 12 || *ref_field.first == 0) return fail("No refinable parameter was selected for " + ref);

    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.find('_') == std::string::npos) return fail("No Tessera code-name was found for " + w);
        Named tn;
        if (!read_name(w, false, tn)) return;
        float factor = *ref_field.second;
        if (i + 1 < words.size() && One_Number(words[i + 1], &factor)) ++i;
        if (tn.cn == 12) {
            if (!rn.atom || rn.place.mol >= 0) return fail("Option no valid");
            Named betas = rn; // the same component of the reference atom for each of the six
            betas.cn = 12;
            for (int k = 0; k < 6; ++k) {
                const auto t = field_of(tn, k, 0);
                const int r = *field_of(betas, k, 0).first;
                // A parameter that already is the reference of another component stays in the store:
                // this component only leaves it.
                bool referenced = false;
                for (int q = 0; q < 6; ++q) referenced = referenced || (*t.first != r && *t.first != 0 && *field_of(betas, q, 0).first == *t.first);
                if (referenced) {
                    *t.first = r;
                    *t.second = factor;
                } else if (!Tie(s, c, *t.first, *t.second, r, factor)) {
                    return;
                }
            }
            s.Constraint_Count += 6;
        } else if (tn.atom) {
            const auto t = field_of(tn, 0, 0);
            if (!Tie(s, c, *t.first, *t.second, *ref_field.first, factor)) return;
            s.Constraint_Count += 1;
        } else {
            for (int m : tn.molecules) {
                const auto t = field_of(tn, 0, m);
                if (!Tie(s, c, *t.first, *t.second, *ref_field.first, factor)) return;
                s.Constraint_Count += 1;
            }
        }
    }
}

} // namespace

int MolCrys_Atom_Count(const Molecular_Crystal_Type& c) {
    int n = Free_Count(c);
    for (int i = 0; i < Mol_Count(c); ++i) n += Mol_Atoms(c.Molecules[static_cast<std::size_t>(i)]);
    return n;
}

void MolCrys_Codes_By_Option(Code_Parser_State& s, int option, std::string_view mode, int atom, int code_name,
                             const Code_Bounds& bounds, Molecular_Crystal_Type& crystal, int selection) {
    Codes_By_Option(s, option, mode, atom, code_name, bounds, crystal, selection);
}

void MolCrys_Codes_By_Names(Code_Parser_State& s, int option, std::string_view mode, std::string_view text,
                            Molecular_Crystal_Type& c, int selection) {
    Reset_Code_Parser_Error();
    if (selection < Select_Free_Atoms || selection > Mol_Count(c)) {
        Code_Parser_Error.set("Molecule number out of range: " + Number_Text(selection));
        return;
    }
    const auto every_atom = [&](const Code_Bounds& b) {
        bool molecules_done = false;
        for (const auto& [n, place] : Atoms_Of_Selection(c, selection)) {
            const Outcome o = Codes_By_Option(s, option, mode, n, 0, b, c, selection, &place, molecules_done);
            if (o == Outcome::Atom_Error) return;
            molecules_done = molecules_done || o == Outcome::Done;
        }
    };
    Group_By_Names(
        text, every_atom, [](std::string_view name) { return Code_Name_Number(name); },
        [&](std::string_view label) { return Atom_In(c, label, selection); },
        [&](int atom, int cn, const Code_Bounds& b) {
            return Codes_By_Option(s, option, mode, atom, cn, b, c, selection) == Outcome::Done &&
                   !Code_Parser_Error.Err_Flag;
        });
}

void MolCrys_Equal_Relation(Code_Parser_State& s, std::string_view text, Molecular_Crystal_Type& crystal) {
    Equal_Relation(s, text, crystal);
}

bool Delete_MolCrys_Code(Code_Parser_State& s, int code, Molecular_Crystal_Type& crystal) {
    return Remove(s, crystal, code);
}

void Read_MolCrys_Refine_Codes(Code_Parser_State& s, const TSML_Structure_Files::File_Lines_Type& lines, int first,
                               int last, Molecular_Crystal_Type& c) {
    Reset_Code_Parser_Error();
    For_Each_Command(lines, first, last, [&](std::string& line) {
        const Command command = Take_Command(line);
        if (command == Command::None) return true;
        if (command == Command::Equal) {
            Equal_Relation(s, line, c);
            return true;
        }
        // The selector word: MOL (every molecule), MOLn (molecule n) or any other word (free atoms).
        int selection = Select_Free_Atoms;
        const auto words = Words_Of(line);
        const std::string word = words.empty() ? std::string() : words[0];
        TSML_Text_Tools::Cut_First_Word(line);
        if (Upper(word.substr(0, std::min<std::size_t>(3, word.size()))) == "MOL") {
            selection = Select_All_Molecules;
            const std::string_view digits = std::string_view(word).substr(3);
            const Numbers v = Numbers_Of(digits);
            if (!digits.empty()) {
                // MOL10 typed MOL1O selects no molecule, never every one
                if (v.n != 1 || v.v[0] != static_cast<float>(v.i[0]) || v.i[0] < 0 || v.i[0] > Mol_Count(c)) {
                    Code_Parser_Error.set("Molecule number out of range: " + word);
                    return false;
                }
                selection = v.i[0];
            }
        }
        for (std::string g : Split_Code_Options(line)) {
            const int option = Take_Atom_Option(g);
            MolCrys_Codes_By_Names(s, option, command == Command::Fix ? "fix" : "var", g, c, selection);
            if (Code_Parser_Error.Err_Flag) return false;
        }
        return true;
    });
}

} // namespace TSML_Code_Parser
