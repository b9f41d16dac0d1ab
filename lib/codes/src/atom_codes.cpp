// Codes of the refinable fields of atoms: the option group reader, the per-atom option operation with
// the site ties of coordinates and anisotropic parameters, and the removal of one parameter.
#include "codes/atom_codes.hpp"

#include <sstream>
#include <vector>

#include "atom_fields.hpp"
#include "atoms/position_constraints.hpp"
#include "atoms/tensor_constraints.hpp"
#include "code_walks.hpp"
#include "code_words.hpp"

namespace TSML_Code_Parser {

using namespace detail;

namespace {

// Gives the refinable fields of atoms their parameter codes and takes them away. A text group
// enters through Atom_Codes_By_Names and a single atom through Atom_Codes_By_Option; both lead to
// Codes_By_Option, which checks atom and option, then uses an Atom_Coder to register parameters or
// to remove them through Delete_Atom_Code. Coordinates and anisotropic components first pass
// through the constraint wrappers at the end, which number new parameters provisionally from a
// local count. Those numbers become real only through Register_Refinable_Parameter, so codes and
// store must be kept in step on every failure.
const std::string Site_Message = "Site-symmetry constraints cannot be expressed by codes for ";

// How one per-atom call ended: errors of the option and mode are the same for every atom; the others
// (a full store, a site the codes cannot express, a refused removal) stop the loops over atoms.
enum class Outcome { Done, Option_Error, Atom_Error };

// Case counts: only lower-case fix and var are recognised after trimming. For any other word
// Codes_By_Option leaves an existing atom unchanged and reports no error.
bool Is_Fix(std::string_view mode) { return Tessera::trim(mode) == "fix"; }
bool Is_Var(std::string_view mode) { return Tessera::trim(mode) == "var"; }

// Made afresh for each Codes_By_Option call, which has already checked n, so atom() indexes
// without a test. In simple, coordinate and aniso_one a field that already has a code counts as
// done, so repeating a request adds no parameter.
struct Atom_Coder {
    Code_Parser_State& s;
    Atom_List_Type& atoms;
    const SpaceGroup_Type& group;
    int n; // atom number
    const Code_Bounds& bounds;

    std::vector<int> ops; // the site's stabiliser, found once per call

    TSML_Atoms::Atom_Type& atom() { return atoms.Atoms[static_cast<std::size_t>(n - 1)]; }
    // The atom does not move while one call runs, so the operators found for the first coordinate
    // also serve the others and the tensor. An empty vector means they are still to be found.
    std::span<const int> stabiliser() {
        if (ops.empty()) ops = TSML_Atoms::Folded_Site_Stabiliser(atom().X, group);
        return ops;
    }
    std::string name(int code_name) { return Field_Name(Atom_Code_Names[code_name], atom().Label.view()); }

    // Serves Biso and occupancy, which need no site ties. The code is written only after
    // registration succeeds, so a full store leaves the field as it was.
    bool simple(int f) {
        auto r = Atom_Field(atom(), f);
        if (*r.code != 0) return true;
        const int p = Register_Refinable_Parameter(s, *r.value, name(Field_Code_Name(f)), bounds, n);
        if (p == 0) return false;
        *r.code = p;
        *r.mult = 1.0f;
        return true;
    }

    // Asks for one parameter for coordinate k and lets the site ties spread it. With 7 parameters
    // stored and ties that return codes 8, 8, 0, the call for k 0 registers number 8 once, and the
    // later call for k 1 returns at once.
    bool coordinate(int k) {
        auto& a = atom();
        if (a.X_Code[k] != 0) return true;
        const auto codes0 = a.X_Code;
        const auto mult0 = a.X_Mult;
        // Only k asks for a number; an uncoded coordinate never carries a request.
        for (int j = 0; j < 3; ++j)
            if (a.X_Code[j] == 0) a.X_Mult[j] = 0.0f;
        a.X_Mult[k] = 1.0f;
        // A copy, because the constraint routine may advance the number it is given, while the
        // store's own count must change only by registration.
        int count = s.Refinable_Count;
        if (!Get_atompos_ctr(a.X, group, count, a.X_Code, a.X_Mult, stabiliser())) {
            a.X_Code = codes0;
            a.X_Mult = mult0;
            Code_Parser_Error.set(Site_Message + name(k + 1));
            return false;
        }
        // Only a number one past the store is new and needs registering. Code 0 here leaves the
        // coordinate fixed and still counts as success; a lower number belongs to a parameter that
        // already exists.
        if (a.X_Code[k] == s.Refinable_Count + 1 &&
            Register_Refinable_Parameter(s, a.X[k], name(k + 1), bounds, n) == 0) {
            a.X_Code = codes0;
            a.X_Mult = mult0;
            return false;
        }
        // Keeps the rule that an uncoded coordinate has multiplier 0, also when k itself asked for
        // a number and got none.
        for (int j = 0; j < 3; ++j)
            if (a.X_Code[j] == 0) a.X_Mult[j] = 0.0f;
        return true;
    }

    // One anisotropic component: the others keep their codes and ask for nothing, so at most one new
    // number is made and the components tied to m follow its parameter.
    bool aniso_one(int m) {
        auto& a = atom();
        if (a.U_Code[m] != 0) return true;
        const auto codes0 = a.U_Code;
        const auto mult0 = a.U_Mult;
        // The constraint routine takes the values by reference and may change them, so they are
        // saved along with codes and multipliers and put back when the store is full.
        const auto values0 = a.U;
        for (int j = 0; j < 6; ++j)
            if (a.U_Code[j] == 0) a.U_Mult[j] = 0.0f;
        a.U_Mult[m] = 1.0f;
        int count = s.Refinable_Count;
        get_atombet_ctr(a.X, a.U, group, count, a.U_Code, a.U_Mult, stabiliser());
        if (a.U_Code[m] == s.Refinable_Count + 1 &&
            Register_Refinable_Parameter(s, a.U[m], name(6 + m), bounds, n) == 0) {
            a.U_Code = codes0;
            a.U_Mult = mult0;
            a.U = values0;
            return false;
        }
        for (int j = 0; j < 6; ++j)
            if (a.U_Code[j] == 0) a.U_Mult[j] = 0.0f;
        return true;
    }

    // All six: provisional numbers from the site ties, then one parameter per distinct number in the
    // order 11, 22, 33, 12, 13, 23, registered under the code-name of the first field that carries it.
    bool aniso_all() {
        auto& a = atom();
        // The border between old and provisional numbers: any code above it came from this call.
        const int before = s.Refinable_Count;
        a.U_Mult = {1, 1, 1, 1, 1, 1};
        int count = before;
        get_atombet_ctr(a.X, a.U, group, count, a.U_Code, a.U_Mult, stabiliser());
        // Maps a provisional number to the registered one; slot 0 is unused. With before 10 and
        // provisional codes 12, 11, 12, 0, 0, 0, the first field registers as 11, the second as
        // 12, and the third takes 11 again.
        std::array<int, 7> given{};
        bool ok = true;
        for (int j = 0; j < 6; ++j) {
            const int c = a.U_Code[j];
            // Passes over fields without a code and those that are on an older parameter.
            if (c <= before) continue;
            const int slot = c - before;
            // After a refused registration the remaining provisional numbers are cleared, because
            // no parameter stands behind them. Parameters registered earlier in the loop stay.
            if (!ok || slot > 6) {
                a.U_Code[j] = 0;
                continue;
            }
            if (given[slot] == 0) {
                given[slot] = Register_Refinable_Parameter(s, a.U[j], name(6 + j), bounds, n);
                if (given[slot] == 0) {
                    ok = false;
                    a.U_Code[j] = 0;
                    continue;
                }
            }
            a.U_Code[j] = given[slot];
        }
        for (int j = 0; j < 6; ++j)
            if (a.U_Code[j] == 0) a.U_Mult[j] = 0.0f;
        return ok;
    }

    // Reads the code at the moment of removal, because Delete_Atom_Code works on the whole list
    // and an earlier step may already have cleared this field. Fixing one field therefore also
    // frees those tied to it, on other atoms too.
    bool remove(int f) {
        const int c = *Atom_Field(atom(), f).code;
        return c == 0 || Delete_Atom_Code(s, c, atoms);
    }
};

// Fields 0 to 2 are the coordinates, 3 is Biso, 4 the occupancy and 5 to 10 the components 11, 22,
// 33, 12, 13, 23. Code-names 1 to 11 are these numbers plus one, and 12 stands for all six
// components.
constexpr std::array<int, 6> Aniso_Fields{5, 6, 7, 8, 9, 10};

// The error is reset at each call, so a loop that goes on after a failure loses the message unless
// the next atom fails in the same way.
Outcome Codes_By_Option(Code_Parser_State& s, int option, std::string_view mode, int atom, int code_name,
                        const Code_Bounds& bounds, Atom_List_Type& atoms, const SpaceGroup_Type& group) {
    Reset_Code_Parser_Error();
    if (atom < 1 || atom > TSML_Atoms::Atom_Count(atoms)) {
        Code_Parser_Error.set("Number of atom no defined");
        return Outcome::Atom_Error;
    }
    Atom_Coder c{s, atoms, group, atom, bounds, {}};
    const auto atom_error = [] { return Outcome::Atom_Error; };

    if (Is_Fix(mode)) {
        // The fields are collected first, so an unknown option or name is refused before anything
        // is removed.
        std::vector<int> fields;
        if (option == Opt_None) {
            if (code_name >= 1 && code_name <= 11) {
                fields = {code_name - 1};
            } else if (code_name == 12) {
                fields.assign(Aniso_Fields.begin(), Aniso_Fields.end());
            } else if (code_name >= 13 && code_name <= 21) {
                Code_Parser_Error.set("Option not defined for this type of variable ");
                return Outcome::Option_Error;
            } else {
                Code_Parser_Error.set("Option not defined");
                return Outcome::Option_Error;
            }
        } else if (option == Opt_XYZ) {
            fields = {0, 1, 2};
        } else if (option == Opt_Occ) {
            fields = {4};
        } else if (option == Opt_Biso) {
            fields = {3};
        } else if (option == Opt_Bani) {
            fields.assign(Aniso_Fields.begin(), Aniso_Fields.end());
        } else if (option == Opt_All) {
            fields = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
        } else if (option >= Opt_Cent && option <= Opt_Ther) {
            Code_Parser_Error.set("Incompatible information for this type of variable ");
            return Outcome::Option_Error;
        } else {
            Code_Parser_Error.set("Option not defined");
            return Outcome::Option_Error;
        }
        // A refused removal ends the loop; fields removed before it stay removed.
        for (int f : fields)
            if (!c.remove(f)) return atom_error();
        return Outcome::Done;
    }
    if (!Is_Var(mode)) return Outcome::Done;

    const auto refused = [] {
        Code_Parser_Error.set("Option Not defined by this type of variables");
        return Outcome::Option_Error;
    };
    // Stops at the first coordinate that fails, and the ones before it keep their codes.
    const auto xyz = [&] { return c.coordinate(0) && c.coordinate(1) && c.coordinate(2); };
    switch (option) {
    case Opt_None:
        if (code_name == 0) {
            Code_Parser_Error.set("Option not defined");
            return Outcome::Option_Error;
        }
        if (code_name >= 1 && code_name <= 3) return c.coordinate(code_name - 1) ? Outcome::Done : atom_error();
        if (code_name == 4) return c.simple(3) ? Outcome::Done : atom_error();
        if (code_name == 5) return c.simple(4) ? Outcome::Done : atom_error();
        if (code_name >= 6 && code_name <= 11) return c.aniso_one(code_name - 6) ? Outcome::Done : atom_error();
        if (code_name == 12) return c.aniso_all() ? Outcome::Done : atom_error();
        return refused();
    case Opt_XYZ: return xyz() ? Outcome::Done : atom_error();
    case Opt_Occ: return c.simple(4) ? Outcome::Done : atom_error();
    case Opt_Biso: return c.simple(3) ? Outcome::Done : atom_error();
    case Opt_Bani: return c.aniso_all() ? Outcome::Done : atom_error();
    // The order sets the numbering: in an empty store, an atom without site ties gets 1 to 3 for
    // the coordinates, 4 for the occupancy, 5 for Biso and 6 to 11 for the tensor.
    case Opt_All: return xyz() && c.simple(4) && c.simple(3) && c.aniso_all() ? Outcome::Done : atom_error();
    default: return refused();
    }
}

} // namespace

// Compares everything up to and including the first underscore, ignoring case, so Xc_ cannot be
// taken for X_. The result 0 means no underscore or an unknown name, so the search starts at entry
// 1.
int Code_Name_Number(std::string_view name) {
    const auto u = name.find('_');
    if (u == std::string_view::npos) return 0;
    const std::string head = Upper(name.substr(0, u + 1));
    for (int i = 1; i < static_cast<int>(Atom_Code_Names.size()); ++i)
        if (head == Upper(Atom_Code_Names[static_cast<std::size_t>(i)])) return i;
    return 0;
}

// Cuts at the first underscore only: Bns_Fe_1 gives the label Fe_1. A text without an underscore
// is taken whole as a label.
std::string_view Label_Part(std::string_view name) {
    const auto u = name.find('_');
    return u == std::string_view::npos ? name : name.substr(u + 1);
}

// Returns a 1-based atom number, or 0 when nothing matches; among duplicate labels the first atom
// wins.
int Atom_Of_Label(std::string_view label_part, const Atom_List_Type& atoms) {
    const int n = TSML_Atoms::Atom_Count(atoms);
    for (int i = 0; i < n; ++i)
        if (Label_Is(label_part, atoms.Atoms[static_cast<std::size_t>(i)].Label.view())) return i + 1;
    return 0;
}

// The outcome is dropped, so a caller learns of a failure from Code_Parser_Error.
void Atom_Codes_By_Option(Code_Parser_State& s, int option, std::string_view mode, int atom, int code_name,
                          const Code_Bounds& bounds, Atom_List_Type& atoms, const SpaceGroup_Type& group) {
    Codes_By_Option(s, option, mode, atom, code_name, bounds, atoms, group);
}

void Atom_Codes_By_Names(Code_Parser_State& s, int option, std::string_view mode, std::string_view text,
                         Atom_List_Type& atoms, const SpaceGroup_Type& group) {
    Reset_Code_Parser_Error();
    const int n_atoms = TSML_Atoms::Atom_Count(atoms);
    // The loop must stop at an atom error, since the next call would reset it. An option error
    // comes back for every atom, so the last call leaves it set.
    const auto every_atom = [&](const Code_Bounds& b) {
        for (int i = 1; i <= n_atoms; ++i)
            if (Codes_By_Option(s, option, mode, i, 0, b, atoms, group) == Outcome::Atom_Error) return;
    };
    Group_By_Names(
        text, every_atom, [](std::string_view name) { return Code_Name_Number(name); },
        [&](std::string_view label) { return Atom_Of_Label(label, atoms); },
        [&](int atom, int code_name, const Code_Bounds& b) {
            return Codes_By_Option(s, option, mode, atom, code_name, b, atoms, group) == Outcome::Done &&
                   !Code_Parser_Error.Err_Flag;
        });
}

// Gives Remove_Code a walk over the code and multiplier of every field in the list, so a parameter
// shared by several atoms is found wherever it occurs.
bool Delete_Atom_Code(Code_Parser_State& s, int c, Atom_List_Type& atoms) {
    const int n = TSML_Atoms::Atom_Count(atoms);
    return Remove_Code(s, c, [&](auto&& f) {
        for (int i = 0; i < n; ++i)
            For_Each_Field(atoms.Atoms[static_cast<std::size_t>(i)], [&f](int, int& code, float& mult) { f(code, mult); });
    });
}

bool Get_atompos_ctr(const Vec3& position, const SpaceGroup_Type& group, int& count, std::array<int, 3>& codes,
                     Vec3& multipliers, std::optional<std::span<const int>> stabiliser) {
    // The flag is cleared so that it reports this call alone. Success puts the earlier error state
    // back; failure leaves the new error in Err_Atoms and returns codes, multipliers and count to
    // what they were.
    const Tessera::Error_State saved = TSML_Atoms::Err_Atoms;
    TSML_Atoms::Reset_Atoms_Error();
    const auto codes0 = codes;
    const auto mult0 = multipliers;
    const int count0 = count;
    TSML_Atoms::Get_Position_Constraints(position, group, count, codes, multipliers, stabiliser);
    if (TSML_Atoms::Err_Atoms.Err_Flag) {
        codes = codes0;
        multipliers = mult0;
        count = count0;
        return false;
    }
    TSML_Atoms::Err_Atoms = saved;
    return true;
}

void get_atombet_ctr(const Vec3& position, Tensor6& values, const SpaceGroup_Type& group, int& count,
                     std::array<int, 6>& codes, Tensor6& multipliers, std::optional<std::span<const int>> stabiliser,
                     std::ostream* out) {
    if (!out) {
        TSML_Atoms::Get_Tensor_Constraints(position, values, group, count, codes, multipliers, stabiliser);
        return;
    }
    // The report is caught as text first, because its headings have to be changed before it
    // reaches the caller's stream.
    std::ostringstream report;
    TSML_Atoms::Get_Tensor_Constraints(position, values, group, count, codes, multipliers, stabiliser, &report);
    // The library's report names the tensor generically; these lines name the betas.
    std::string text = report.str();
    // Replaces the first match only and leaves the report as it is when the heading is not found,
    // so the searched texts must equal the library's lines, blanks included.
    const auto swap = [&text](std::string_view from, std::string_view to) {
        const auto at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    swap("     Codes on TensVal       :  ", "     Codes on Betas       :  ");
    swap("     Tensor_TOT matrix:  ", "     Beta_TOT matrix:  ");
    *out << text;
}

} // namespace TSML_Code_Parser
