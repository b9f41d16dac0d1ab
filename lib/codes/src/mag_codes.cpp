// Codes of magnetic atoms and of magnetic-domain populations: the option operations, the option-piece
// reader, the EQUAL ties, the removal and the command lines. Atoms and populations share one walk over
// their codes, so a removal renumbers both whenever the caller hands both.
#include "codes/mag_codes.hpp"

#include <algorithm>

#include "code_walks.hpp"
#include "code_words.hpp"

namespace TSML_Code_Parser {

using namespace detail;

namespace {

using TSML_Atoms::Mag_Atom_Type;
using TSML_Atoms::Max_Mag_Sets;

constexpr std::array<std::string_view, 4> Mag_Option_Words{"RXYZ", "IXYZ", "MXYZ", "MAGD"};

// Done also covers requests that change nothing, such as an unknown mode. Option_Error means that
// the key or code name does not apply; Atom_Error covers a bad atom number, an atom without a
// slot, and a failed registration or removal.
enum class Outcome { Done, Option_Error, Atom_Error };

// The comparison is exact apart from trimmed blanks, so "FIX" in capitals is neither fix nor var,
// and the option functions then return without a change.
bool Is_Fix(std::string_view mode) { return Tessera::trim(mode) == "fix"; }
bool Is_Var(std::string_view mode) { return Tessera::trim(mode) == "var"; }

// Limits the stored count to 0..Max_Mag_Domains, so a negative or too large num_domains cannot
// lead a loop outside the domain arrays.
int Domain_Count(const Magnetic_Domain_Set_Type& d) {
    return std::max(0, std::min(d.num_domains, TSML_Mag_Structures::Max_Mag_Domains));
}
// Without chirality only the first population of a domain takes part; the second is neither coded,
// matched by label nor renumbered.
int Population_Count(const Magnetic_Domain_Set_Type& d) { return d.chirality ? 2 : 1; }

// N_Vk counts from 1 and selects the coefficient set that options act on, at index N_Vk - 1. This
// test must pass before Field_Of is called with that index.
bool Has_Slot(const Mag_Atom_Type& a) { return a.N_Vk >= 1 && a.N_Vk <= Max_Mag_Sets; }

// The objects one call renumbers: the atom list, the domain record, or both.
struct Mag_Objects {
    Code_Parser_State& s;
    // Either pointer may be null, and the walk then skips that object, so its codes are not
    // renumbered. The atom functions dereference atoms and the domain functions dereference
    // domains, so each needs its own object to be present.
    Mag_Atom_List_Type* atoms;
    Magnetic_Domain_Set_Type* domains;
};

// f(code, multiplier) for every coded field: all twelve coefficient sets of every atom, then the
// populations in storage order.
template <class F> void For_Each_Code(Mag_Objects& o, F&& f) {
    if (o.atoms)
        for (int i = 0; i < TSML_Atoms::Atom_Count(*o.atoms); ++i) {
            auto& a = o.atoms->Atoms[static_cast<std::size_t>(i)];
            // All sets are visited, not just the one N_Vk selects, since codes in the other sets
            // refer to the same parameter numbers. The spherical components need no visit of their
            // own because they use the SkR and SkI codes.
            for (int k = 0; k < Max_Mag_Sets; ++k) {
                for (int j = 0; j < 3; ++j) f(a.SkR_Code[k][j], a.SkR_Mult[k][j]);
                for (int j = 0; j < 3; ++j) f(a.SkI_Code[k][j], a.SkI_Mult[k][j]);
                f(a.Mag_Phase_Code[k], a.Mag_Phase_Mult[k]);
                for (int j = 0; j < 12; ++j) f(a.Basis_Coef_Code[k][j], a.Basis_Coef_Mult[k][j]);
            }
        }
    if (o.domains)
        for (int i = 0; i < Domain_Count(*o.domains); ++i)
            for (int j = 0; j < Population_Count(*o.domains); ++j)
                f(o.domains->pop_codes[i][j], o.domains->pop_mult[i][j]);
}

// c is taken by value on purpose: the walk hands out references to the codes, including the field
// the caller read c from, so a reference could change in the middle of the removal.
bool Remove(Mag_Objects& o, int c) {
    return Remove_Code(o.s, c, [&o](auto&& f) { For_Each_Code(o, f); });
}

// code and mult belong to the field being tied, r is the parameter it will follow. The walk is
// passed along so that numbers can be adjusted in every object at hand.
bool Tie(Mag_Objects& o, int& code, float& mult, int r, float factor) {
    return Tie_Code(o.s, code, mult, r, factor, [&o](auto&& f) { For_Each_Code(o, f); });
}

// Pointers into the atom itself, so writing through them changes the list. They hold only as long
// as the atom stays where it is in memory.
struct Mag_Field {
    float* value;
    float* mult;
    int* code;
};

// Field of code-name cn (1..22) in slot k (0-based).
Mag_Field Field_Of(Mag_Atom_Type& a, int cn, int k) {
    if (cn <= 3) return {&a.SkR[k][cn - 1], &a.SkR_Mult[k][cn - 1], &a.SkR_Code[k][cn - 1]};
    if (cn <= 6) return {&a.SkI[k][cn - 4], &a.SkI_Mult[k][cn - 4], &a.SkI_Code[k][cn - 4]};
    // A spherical component has its own value but shares code and multiplier with the Cartesian
    // component of the same index. Name 8 uses SkR_Spher[k][1] with SkR_Code[k][1], the code that
    // name 2 uses too, so once one of them is coded the other counts as coded as well.
    if (cn <= 9) return {&a.SkR_Spher[k][cn - 7], &a.SkR_Mult[k][cn - 7], &a.SkR_Code[k][cn - 7]};
    if (cn <= 12) return {&a.SkI_Spher[k][cn - 10], &a.SkI_Mult[k][cn - 10], &a.SkI_Code[k][cn - 10]};
    if (cn == 13) return {&a.Mag_Phase[k], &a.Mag_Phase_Mult[k], &a.Mag_Phase_Code[k]};
    // Names 14..22 map to coefficients 0..8. There is no upper check here; callers must turn away
    // names from 23 on.
    return {&a.Basis_Coef[k][cn - 14], &a.Basis_Coef_Mult[k][cn - 14], &a.Basis_Coef_Code[k][cn - 14]};
}

void No_Slot(const Mag_Atom_Type& a) {
    Code_Parser_Error.set("No Fourier coefficient set for magnetic atom " + a.Label.trimmed());
}

// Applies one option to atom n, counted from 1. A key for a group of components takes precedence
// and cn is then ignored; otherwise cn picks a single field. The checks run in the order atom
// number, mode, option, slot, and the first one that fails decides the message.
Outcome Atom_Option(Mag_Objects& o, int key, std::string_view mode, int n, int cn, const Code_Bounds& b) {
    Reset_Code_Parser_Error();
    if (n < 1 || n > TSML_Atoms::Atom_Count(*o.atoms)) {
        Code_Parser_Error.set("Number of atom no defined");
        return Outcome::Atom_Error;
    }
    const bool fix = Is_Fix(mode);
    if (!fix && !Is_Var(mode)) return Outcome::Done;
    const auto option_error = [](const char* m) {
        Code_Parser_Error.set(m);
        return Outcome::Option_Error;
    };
    std::vector<int> names;
    if (key == Mag_Opt_Rxyz) {
        names = {1, 2, 3};
    } else if (key == Mag_Opt_Ixyz) {
        names = {4, 5, 6};
    } else if (key == Mag_Opt_Mxyz) {
        names = {1, 2, 3, 4, 5, 6};
    } else if (key >= Mag_Opt_Magd) {
        return option_error(fix ? "Incompatible information for this type of variable "
                                : "Option Not defined by this type of variables");
    } else if (key < 0 || cn < 0) {
        return Outcome::Done;
    } else if (cn == 0) {
        // The key named no group of components, so cn alone has to pick the field, and 0 means
        // that no name was given.
        return option_error("Option not defined");
    } else if (cn >= 23) {
        // Field_Of covers names 1..22 only, so everything from 23 on has to leave the function in
        // this branch.
        if (!fix) return option_error("Option Not defined by this type of variables");
        if (cn == 23) return option_error("Option not defined for this type of variable ");
        return Outcome::Done;
    } else {
        names = {cn};
    }
    auto& a = o.atoms->Atoms[static_cast<std::size_t>(n - 1)];
    if (!Has_Slot(a)) {
        No_Slot(a);
        return Outcome::Atom_Error;
    }
    const int k = a.N_Vk - 1;
    for (int name : names) {
        const Mag_Field f = Field_Of(a, name, k);
        if (fix) {
            // The code is read afresh for each name because a removal can renumber the rest. If
            // codes 4, 5, 6 close up to 4, 5 once 4 is gone, the second name must remove 4 and not
            // 5. Fields with code 0 are already fixed.
            if (*f.code != 0 && !Remove(o, *f.code)) return Outcome::Atom_Error;
        } else if (*f.code == 0) {
            // Only uncoded fields come here, so repeating a var option adds no second parameter.
            // The new parameter starts from the field's present value, and multiplier 1 makes the
            // field follow it directly. When registration fails, fields coded earlier in this loop
            // keep their codes.
            const int p = Register_Refinable_Parameter(
                o.s, *f.value, Field_Name(Mag_Code_Names[static_cast<std::size_t>(name)], a.Label.view()), b, n);
            if (p == 0) return Outcome::Atom_Error;
            *f.code = p;
            *f.mult = 1.0f;
        }
    }
    return Outcome::Done;
}

void Atoms_By_Names(Mag_Objects& o, int key, std::string_view mode, std::string_view text) {
    Reset_Code_Parser_Error();
    auto& atoms = *o.atoms;
    // Atoms without a usable coefficient set are passed over silently here, whereas naming such an
    // atom explicitly gives an error from Atom_Option. Name 0 is passed, so the key itself must
    // stand for a group of components.
    const auto every_atom = [&](const Code_Bounds& b) {
        for (int i = 1; i <= TSML_Atoms::Atom_Count(atoms); ++i)
            if (Has_Slot(atoms.Atoms[static_cast<std::size_t>(i - 1)]) &&
                Atom_Option(o, key, mode, i, 0, b) != Outcome::Done)
                return;
    };
    Group_By_Names(
        text, every_atom, [](std::string_view name) { return Mag_Code_Name_Number(name); },
        [&](std::string_view label) { return Mag_Atom_Of_Label(label, atoms); },
        [&](int atom, int cn, const Code_Bounds& b) {
            // The result tells Group_By_Names whether this atom went through without an error.
            return Atom_Option(o, key, mode, atom, cn, b) == Outcome::Done && !Code_Parser_Error.Err_Flag;
        });
}

// Ties the fields named after the first word to the parameter of the first. Words are checked and
// tied one at a time, so when a later word fails, the ties made before it remain.
void Atoms_Equal(Mag_Objects& o, std::string_view text) {
    Reset_Code_Parser_Error();
    auto& atoms = *o.atoms;
    const auto fail = [](const std::string& m) { Code_Parser_Error.set(m); };
    const auto words = Words_Of(text);
    if (words.size() < 2) return fail("EQUAL keyword needs two labels: " + Tessera::trim_both(text));
    const std::string& ref = words[0];
    const auto u = ref.find('_');
    if (u == std::string::npos) return fail("The name " + ref + " does not fit any known code-name of Tessera ");
    // The label starts after the first underscore, so one that contains underscores itself stays
    // whole: from "A_Fe_1" the label is "Fe_1".
    const int ra = Mag_Atom_Of_Label(std::string_view(ref).substr(u + 1), atoms);
    if (ra == 0) return fail(" Atom label not found for " + Tessera::trim_both(text));
    const int rcn = Mag_Code_Name_Number(ref);
    if (rcn == 0) return fail("Code-name not found for parameter name: " + ref);
    if (rcn >= 23) return fail("Incompatible Code-name for parameter name: " + ref);
    auto& ref_atom = atoms.Atoms[static_cast<std::size_t>(ra - 1)];
    if (!Has_Slot(ref_atom)) {
        No_Slot(ref_atom);
        return;
    }
    const Mag_Field rf = Field_Of(ref_atom, rcn, ref_atom.N_Vk - 1);
    // A tie needs an existing parameter to follow, so the reference field must have been given a
    // code before the EQUAL line is handled.
    if (*rf.code == 0) return fail("No refinable parameter was selected for " + ref);

    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const auto uw = w.find('_');
        if (uw == std::string::npos) return fail("No Tessera code-name was found for " + w);
        const int atom = Mag_Atom_Of_Label(std::string_view(w).substr(uw + 1), atoms);
        if (atom == 0) return fail(" Atom label not found for " + w);
        const int cn = Mag_Code_Name_Number(w);
        if (cn == 0) return fail("Code-name not found for " + w);
        // Without a number of its own, a tied field takes the reference's multiplier. With a
        // reference multiplier of 0.5, the words "ref a 2.0 b" give a the factor 2.0 and b the
        // factor 0.5.
        float factor = *rf.mult;
        // A number is consumed together with the name before it; without the extra step the loop
        // would take it for the next name.
        if (i + 1 < words.size() && One_Number(words[i + 1], &factor)) ++i;
        if (cn <= 22) {
            auto& a = atoms.Atoms[static_cast<std::size_t>(atom - 1)];
            if (!Has_Slot(a)) {
                No_Slot(a);
                return;
            }
            const Mag_Field f = Field_Of(a, cn, a.N_Vk - 1);
            // *rf.code is read through the pointer in each round, so a renumbering caused by an
            // earlier tie is picked up.
            if (!Tie(o, *f.code, *f.mult, *rf.code, factor)) return;
        }
        o.s.Constraint_Count += 1;
    }
}

// Acts on population j of domain i, both counted from 1. True means that the caller may go on,
// also when nothing had to be done; false ends the walk in Domains_By_Labels.
bool Domain_Code(Mag_Objects& o, int key, std::string_view mode, int i, int j, const Code_Bounds& b) {
    Reset_Code_Parser_Error();
    auto& d = *o.domains;
    if (i < 1 || i > Domain_Count(d) || j < 1 || j > Population_Count(d)) {
        Code_Parser_Error.set("Number of domains no defined");
        return false;
    }
    const bool fix = Is_Fix(mode);
    if (!fix && !Is_Var(mode)) return true;
    if (key == 1 || key < 0) return true;
    if (key != Mag_Opt_Magd) {
        Code_Parser_Error.set("Option not defined");
        return false;
    }
    int& code = d.pop_codes[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    float& mult = d.pop_mult[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    // A population without a code is already fixed. Otherwise the parameter is removed for
    // everything tied to it, not for this population alone.
    if (fix) return code == 0 || Remove(o, code);
    // An existing code is kept, including one that came from a tie, so var never replaces a
    // relation.
    if (code != 0) return true;
    const auto& label = d.labels[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    // The last argument is the atom number in Atom_Option; a population has no atom, so 0 is
    // passed.
    const int p = Register_Refinable_Parameter(
        o.s, d.populations[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)],
        Field_Name("", label.view()), b, 0);
    if (p == 0) return false;
    code = p;
    mult = 1.0f;
    return true;
}

// Blank text addresses every population, otherwise only those whose label matches a word. Every
// match counts, so a label carried by two populations acts on both.
void Domains_By_Labels(Mag_Objects& o, int key, std::string_view mode, std::string_view text) {
    Reset_Code_Parser_Error();
    auto& d = *o.domains;
    const bool blank = Tessera::len_trim(text) == 0;
    const auto words = blank ? std::vector<std::string>{} : Words_Of(text);
    // The populations form the outer loops and the words the inner one, so new parameters are
    // numbered in storage order. If the text names the second domain before the first, the first
    // still gets the lower number.
    for (int i = 1; i <= Domain_Count(d); ++i)
        for (int j = 1; j <= Population_Count(d); ++j) {
            if (blank) {
                if (!Domain_Code(o, key, mode, i, j, {})) return;
                continue;
            }
            const auto& label = d.labels[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            for (const std::string& w : words)
                if (Label_Is(w, label.view()) && !Domain_Code(o, key, mode, i, j, {0.0f, 1.0f, 0.01f, 1})) return;
        }
}

// The population a whole word names: the last domain with a matching label, its first match.
bool Population_Of(const Magnetic_Domain_Set_Type& d, std::string_view word, int& i, int& j) {
    // i and j are written only on a match and count from 0, unlike the arguments of Domain_Code.
    bool found = false;
    for (int a = 0; a < Domain_Count(d); ++a)
        for (int b = 0; b < Population_Count(d); ++b)
            if (Label_Is(word, d.labels[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)].view())) {
                i = a;
                j = b;
                found = true;
                // This leaves only the loop over b, and the search goes on with the next domain.
                // If domains 0 and 2 both match, the result is i = 2.
                break;
            }
    return found;
}

// The population counterpart of Atoms_Equal, with the same word layout: a reference, then names
// that may each be followed by a factor.
void Domains_Equal(Mag_Objects& o, std::string_view text) {
    Reset_Code_Parser_Error();
    auto& d = *o.domains;
    const auto fail = [](const std::string& m) { Code_Parser_Error.set(m); };
    const auto words = Words_Of(text);
    if (words.size() < 2) return fail("EQUAL keyword needs two labels: " + Tessera::trim_both(text));
    const std::string& ref = words[0];
    // The test looks for a lowercase d anywhere in the word, so a population can take part in
    // EQUAL only if its name is written with one.
    if (ref.find('d') == std::string::npos)
        return fail("The name " + ref + " does not fit any known code-name of Tessera ");
    int ri = 0, rj = 0;
    if (!Population_Of(d, ref, ri, rj)) return fail(" Domain label not found for " + ref);
    // Kept as a reference so that each tie uses the present number. If tying one population drops
    // code 3, a reference code 5 may become 4, and a copy would still say 5 for the next word.
    const int& rc = d.pop_codes[static_cast<std::size_t>(ri)][static_cast<std::size_t>(rj)];
    const float rm = d.pop_mult[static_cast<std::size_t>(ri)][static_cast<std::size_t>(rj)];
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::string& w = words[k];
        if (w.find('d') == std::string::npos) return fail("No Tessera code-name was found for " + w);
        int i = 0, j = 0;
        if (!Population_Of(d, w, i, j)) return fail(" Domain label not found for " + w);
        float factor = rm;
        // The bound check comes first because the last name has no word after it. A number found
        // there replaces the default factor and is skipped as a name.
        if (k + 1 < words.size() && One_Number(words[k + 1], &factor)) ++k;
        if (!Tie(o, d.pop_codes[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                 d.pop_mult[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], rc, factor))
            return;
        o.s.Constraint_Count += 1;
    }
}

} // namespace

int Mag_Code_Name_Number(std::string_view name) {
    const auto u = name.find('_');
    if (u == std::string_view::npos) return 0;
    // The underscore stays in the compared part, so a table entry must end with one to match.
    // Comparing in upper case makes the case of the name irrelevant.
    const std::string head = Upper(name.substr(0, u + 1));
    // Entry 0 is left out because 0 is the answer for an unknown name.
    for (int i = 1; i < static_cast<int>(Mag_Code_Names.size()); ++i)
        if (head == Upper(Mag_Code_Names[static_cast<std::size_t>(i)])) return i;
    return 0;
}

// Returns the position counted from 1, with 0 for no match; if labels repeat, the first atom wins.
int Mag_Atom_Of_Label(std::string_view label_part, const Mag_Atom_List_Type& atoms) {
    for (int i = 0; i < TSML_Atoms::Atom_Count(atoms); ++i)
        if (Label_Is(label_part, atoms.Atoms[static_cast<std::size_t>(i)].Label.view())) return i + 1;
    return 0;
}

std::vector<std::string> Split_Mag_Options(std::string_view text) { return Split_Options(text, Mag_Option_Words); }

// domains is not searched for names; it is there so that a fix can renumber the population codes
// too. With a null pointer only the atom codes are adjusted.
void Mag_Codes_By_Names(Code_Parser_State& s, int key, std::string_view mode, std::string_view text,
                        Mag_Atom_List_Type& atoms, Magnetic_Domain_Set_Type* domains) {
    Mag_Objects o{s, &atoms, domains};
    Atoms_By_Names(o, key, mode, text);
}

// The outcome is not returned, so a caller learns of a failure through Code_Parser_Error. atom
// counts from 1.
void Mag_Codes_By_Option(Code_Parser_State& s, int key, std::string_view mode, int atom, int code_name,
                         const Code_Bounds& bounds, Mag_Atom_List_Type& atoms, Magnetic_Domain_Set_Type* domains) {
    Mag_Objects o{s, &atoms, domains};
    Atom_Option(o, key, mode, atom, code_name, bounds);
}

void Mag_Equal_Relation(Code_Parser_State& s, std::string_view text, Mag_Atom_List_Type& atoms,
                        Magnetic_Domain_Set_Type* domains) {
    Mag_Objects o{s, &atoms, domains};
    Atoms_Equal(o, text);
}

// code is a parameter number, not a field: every atom field and, if domains is given, every
// population is searched for it.
bool Delete_Mag_Code(Code_Parser_State& s, int code, Mag_Atom_List_Type& atoms, Magnetic_Domain_Set_Type* domains) {
    Mag_Objects o{s, &atoms, domains};
    return Remove(o, code);
}

// Mirror image of Mag_Codes_By_Names: the domains are required, and atoms may be null if no atom
// codes share the numbering.
void MagDom_Codes_By_Labels(Code_Parser_State& s, int key, std::string_view mode, std::string_view text,
                            Magnetic_Domain_Set_Type& domains, Mag_Atom_List_Type* atoms) {
    Mag_Objects o{s, atoms, &domains};
    Domains_By_Labels(o, key, mode, text);
}

void Set_MagDom_Code(Code_Parser_State& s, int key, std::string_view mode, int domain, int population,
                     const Code_Bounds& bounds, Magnetic_Domain_Set_Type& domains, Mag_Atom_List_Type* atoms) {
    Mag_Objects o{s, atoms, &domains};
    Domain_Code(o, key, mode, domain, population, bounds);
}

void MagDom_Equal_Relation(Code_Parser_State& s, std::string_view text, Magnetic_Domain_Set_Type& domains,
                           Mag_Atom_List_Type* atoms) {
    Mag_Objects o{s, atoms, &domains};
    Domains_Equal(o, text);
}

// Does the same removal as Delete_Mag_Code; the two differ only in which object must be present
// and which may be null.
bool Delete_MagDom_Code(Code_Parser_State& s, int code, Magnetic_Domain_Set_Type& domains, Mag_Atom_List_Type* atoms) {
    Mag_Objects o{s, atoms, &domains};
    return Remove(o, code);
}

// Handles the command lines with both objects at hand, so that a removal made for one adjusts the
// codes of the other.
void Read_Mag_Refine_Codes(Code_Parser_State& s, const TSML_Structure_Files::File_Lines_Type& lines, int first,
                           int last, Mag_Atom_List_Type& atoms, Magnetic_Domain_Set_Type& domains) {
    Reset_Code_Parser_Error();
    Mag_Objects o{s, &atoms, &domains};
    // Outlives the single line because an EQUAL line does not say what it ties. It follows the
    // last option piece read: after MAGD its words are population labels, after anything else or
    // at the very start they are atom parameter names.
    int last_key = -1; // none yet
    For_Each_Command(lines, first, last, [&](std::string& line) {
        const Command command = Take_Command(line);
        if (command == Command::None) return true;
        if (command == Command::Equal) {
            if (last_key == Mag_Opt_Magd) Domains_Equal(o, line);
            else Atoms_Equal(o, line);
            return true;
        }
        const std::string_view mode = command == Command::Fix ? "fix" : "var";
        // The piece is a copy because the option word may be cut off it below. One line can hold
        // several options, and they are carried out from left to right.
        for (std::string piece : Split_Mag_Options(line)) {
            const std::string word = Lower_Head(piece, 4);
            int key = Mag_Opt_None;
            if (word == "rxyz") key = Mag_Opt_Rxyz;
            else if (word == "ixyz") key = Mag_Opt_Ixyz;
            else if (word == "mxyz") key = Mag_Opt_Mxyz;
            else if (word == "magd") key = Mag_Opt_Magd;
            if (key == Mag_Opt_Magd) {
                Domains_By_Labels(o, key, mode, piece);
            } else {
                // Only a recognised option word is cut. In a piece without one, the first word is
                // already a parameter name or label and has to stay.
                if (key != Mag_Opt_None) TSML_Text_Tools::Cut_First_Word(piece);
                Atoms_By_Names(o, key, mode, piece);
            }
            // Set before the error check and for each piece, so after a line with several options
            // the last one governs a following EQUAL.
            last_key = key;
            if (Code_Parser_Error.Err_Flag) return false;
        }
        return true;
    });
}

} // namespace TSML_Code_Parser
