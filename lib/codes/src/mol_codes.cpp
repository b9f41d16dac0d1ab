// Codes of one rigid molecule: the option operation, the option-group reader, the EQUAL ties, the
// removal, the command lines and the parameter table.
#include "codes/mol_codes.hpp"

#include "code_walks.hpp"
#include "code_words.hpp"
#include "codes/atom_lines.hpp"
#include "listing_rows.hpp"
#include "molecule_fields.hpp"

namespace TSML_Code_Parser {

using namespace detail;

namespace {

// Done also covers requests that are ignored. The walk over all atoms stops on Atom_Error alone,
// while the reading of single names goes on only after Done.
enum class Outcome { Done, Option_Error, Atom_Error };

// Remove_Code gets a walker over all codes of the molecule, so the removal can reach every field
// and not just the one that asked. The code comes in by value because callers pass a field that
// this walk may itself change.
bool Remove(Code_Parser_State& s, Molecule_Type& m, int code) {
    return Remove_Code(s, code, [&m](auto&& f) { For_Each_Molecule_Code(m, f); });
}

// Centre (kind 0) or orientation (kind 1) component k, under the name of the code-name and suffix.
bool Molecule_Part(Code_Parser_State& s, Molecule_Type& m, bool fix, int kind, int k, std::string_view suffix,
                   Code_Bounds b) {
    // References, so that registering a parameter writes straight into the molecule.
    int& code = kind == 0 ? m.Centre_Code[k] : m.Orient_Code[k];
    float& mult = kind == 0 ? m.Centre_Mult[k] : m.Orient_Mult[k];
    // Fixing a field that has no code counts as success, and so does varying one that already has
    // a code. Codes_By_Option needs both, since a walk over the atoms reaches the same centre and
    // orientation once for each atom.
    if (fix) return code == 0 || Remove(s, m, code);
    if (code != 0) return true;
    // Kind 0 uses names 13 to 15 and kind 1 names 16 to 18; orientation component k = 1 gets 17.
    const std::string name = Field_Name(Atom_Code_Names[static_cast<std::size_t>((kind == 0 ? 13 : 16) + k)], suffix);
    return Register_Field(s, code, mult, kind == 0 ? m.Centre[k] : m.Orient_Angles[k], name, b, 0);
}

Outcome Codes_By_Option(Code_Parser_State& s, int option, std::string_view mode, int atom, int cn, const Code_Bounds& b,
                        Molecule_Type& m, const TSML_Symmetry::SpaceGroup_Type& group) {
    Reset_Code_Parser_Error();
    // The atom number is checked before the option, so even a request for the centre or
    // orientation alone must come with a valid atom.
    if (atom < 1 || atom > Mol_Atoms(m)) {
        Code_Parser_Error.set("Number of atom no defined");
        return Outcome::Atom_Error;
    }
    const bool fix = Tessera::trim(mode) == "fix";
    // An unknown mode or a number out of range changes nothing and sets no error.
    if ((!fix && Tessera::trim(mode) != "var") || option < 0 || option > 8 || cn < 0 || cn > 21) return Outcome::Done;
    // Option 0 works by code-name, so it needs one: cn = 0 is refused. So are names 6 to 12 and
    // option 4, for which a molecule's atoms have no code fields here.
    if ((option == 0 && (cn == 0 || (cn >= 6 && cn <= 12))) || option == 4) {
        Code_Parser_Error.set("Option not defined");
        return Outcome::Option_Error;
    }
    const int a = atom - 1;
    const auto j = static_cast<std::size_t>(a);
    const auto atom_field = [&](int f) { // 0-2 coordinates, 3 Biso, 4 occupancy
        int& code = f < 3 ? m.Atom_Coord_Code[j][f] : f == 3 ? m.Atom_Biso_Code[j] : m.Atom_Occ_Code[j];
        if (fix) return code == 0 || Remove(s, m, code);
        // Coordinates take their own path because they are registered with the space group at
        // hand; Biso and occupancy need only a name and a value.
        if (f < 3) return Molecule_Coordinate(s, m, a, f, atom, group, b);
        const std::string name = Field_Name(f == 3 ? "B_" : "Occ_", m.Atom_Label[j].view());
        return f == 3 ? Register_Field(s, m.Atom_Biso_Code[j], m.Atom_Biso_Mult[j], m.Atom_Biso[j], name, b, atom)
                      : Register_Field(s, m.Atom_Occ_Code[j], m.Atom_Occ_Mult[j], m.Atom_Occ[j], name, b, atom);
    };
    Code_Bounds no_bcond = b; // orientation angles by code-name or under ALL
    no_bcond.Bcond = 0;
    bool ok = true;
    // The loop ends at the first failure through ok. Components coded before it keep their codes.
    const auto part = [&](int kind, std::string_view suffix, const Code_Bounds& bb) {
        for (int k = 0; k < 3 && ok; ++k) ok = Molecule_Part(s, m, fix, kind, k, suffix, bb);
    };
    switch (option) {
    case 0:
        // Code-names count from 1 and fields from 0: cn = 2 becomes field 1, the second
        // coordinate. Names 4 and 5 become fields 3 and 4, Biso and occupancy.
        if (cn <= 3) ok = atom_field(cn - 1);
        else if (cn == 4) ok = atom_field(3);
        else if (cn == 5) ok = atom_field(4);
        else if (cn <= 15) ok = Molecule_Part(s, m, fix, 0, cn - 13, "Mol", b);
        else if (cn <= 18) ok = Molecule_Part(s, m, fix, 1, cn - 16, "Mol", no_bcond);
        break; // 19-21: no code
    case 1: ok = atom_field(0) && atom_field(1) && atom_field(2); break;
    case 2: ok = atom_field(4); break;
    case 3: ok = atom_field(3); break;
    case 5:
        // The chain stops at the first field that fails. Occupancy comes before Biso, as in the
        // rows of the parameter table.
        ok = atom_field(0) && atom_field(1) && atom_field(2) && atom_field(4) && atom_field(3);
        if (ok) part(0, "entre_Mol", b);
        if (ok) part(1, "Orient_Mol", no_bcond);
        break;
    case 6: part(0, "Mol", b); break;
    case 7: part(1, "Mol", b); break;
    default: break; // THER: no code
    }
    return ok ? Outcome::Done : Outcome::Atom_Error;
}

// The result counts from 1 so that 0 can mean no match; the first atom whose label fits wins.
int Atom_Of(const Molecule_Type& m, std::string_view label) {
    for (int a = 0; a < Mol_Atoms(m); ++a)
        if (Label_Is(label, m.Atom_Label[static_cast<std::size_t>(a)].view())) return a + 1;
    return 0;
}

// The first word names the reference, and each later word names a field to tie to it, optionally
// followed by a factor. A failure ends the line, but ties made before it stay.
void Equal_Relation(Code_Parser_State& s, std::string_view text, Molecule_Type& m) {
    Reset_Code_Parser_Error();
    const auto fail = [](const std::string& t) { Code_Parser_Error.set(t); };
    const auto words = Words_Of(text);
    if (words.size() < 2) return fail("EQUAL keyword needs two labels: " + Tessera::trim_both(text));
    // The code and multiplier a name gives, or false with the message of its kind.
    const auto field = [&](const std::string& w, bool reference, int*& code, float*& mult) {
        // Both callers make sure that the word has an underscore before they come here, so u + 1
        // below is a valid start of the label.
        const auto u = w.find('_');
        // Names of the rigid body are tried first; the general list of code-names is asked only
        // when that gives 0.
        int cn = Rigid_Body_Name(w);
        if (cn == 0) cn = Code_Name_Number(w);
        if (cn == 0) {
            fail((reference ? "Code-name not found for parameter name: " : "Code-name not found for ") + w);
            return false;
        }
        if (cn >= 6 && cn <= 12) {
            fail((reference ? "Incompatible Code-name for parameter name: " : "Incompatible Code-name for ") + w);
            return false;
        }
        if (cn >= 19) { // T, L and S tie nothing
            fail((reference ? "No refinable parameter was selected for " : "Incompatible Code-name for ") + w);
            return false;
        }
        if (cn >= 13) {
            code = cn <= 15 ? &m.Centre_Code[cn - 13] : &m.Orient_Code[cn - 16];
            mult = cn <= 15 ? &m.Centre_Mult[cn - 13] : &m.Orient_Mult[cn - 16];
            return true;
        }
        const int a = Atom_Of(m, std::string_view(w).substr(u + 1));
        if (a == 0) {
            fail("Incompatible relation: " + w);
            return false;
        }
        const auto j = static_cast<std::size_t>(a - 1);
        // The pointers lead into the molecule itself, so a tie made through them changes the
        // stored code and multiplier.
        code = cn <= 3 ? &m.Atom_Coord_Code[j][cn - 1] : cn == 4 ? &m.Atom_Biso_Code[j] : &m.Atom_Occ_Code[j];
        mult = cn <= 3 ? &m.Atom_Coord_Mult[j][cn - 1] : cn == 4 ? &m.Atom_Biso_Mult[j] : &m.Atom_Occ_Mult[j];
        return true;
    };
    const std::string& ref = words[0];
    if (ref.find('_') == std::string::npos)
        return fail("The name " + ref + " does not fit any known code-name of Tessera ");
    int* rc = nullptr;
    float* rm = nullptr;
    if (!field(ref, true, rc, rm)) return;
    // The reference must already have a parameter, because a tie hands on its code and never
    // creates a new one.
    if (*rc == 0) return fail("No refinable parameter was selected for " + ref);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.find('_') == std::string::npos) return fail("No Tessera code-name was found for " + w);
        int* tc = nullptr;
        float* tm = nullptr;
        if (!field(w, false, tc, tm)) return;
        // Every target starts again from the reference's own multiplier. A number after the name
        // replaces it and is skipped as a word: with a reference at 1.0, a target followed by 0.5
        // gets 0.5 and the next one without a number gets 1.0.
        float factor = *rm;
        if (i + 1 < words.size() && One_Number(words[i + 1], &factor)) ++i;
        // The reference's code is read through rc anew for each target, so a change made to it by
        // an earlier tie is seen.
        if (!Tie_Code(s, *tc, *tm, *rc, factor, [&m](auto&& f) { For_Each_Molecule_Code(m, f); })) return;
        s.Constraint_Count += 1;
    }
}

} // namespace

// The outcome is dropped here; a caller learns of a failure from Code_Parser_Error.
void Mol_Codes_By_Option(Code_Parser_State& s, int option, std::string_view mode, int atom, int code_name,
                         const Code_Bounds& bounds, Molecule_Type& m, const TSML_Symmetry::SpaceGroup_Type& group) {
    Codes_By_Option(s, option, mode, atom, code_name, bounds, m, group);
}

void Mol_Codes_By_Names(Code_Parser_State& s, int option, std::string_view mode, std::string_view text,
                        Molecule_Type& m, const TSML_Symmetry::SpaceGroup_Type& group) {
    Reset_Code_Parser_Error();
    const auto every_atom = [&](const Code_Bounds& b) {
        for (int a = 1; a <= Mol_Atoms(m); ++a)
            if (Codes_By_Option(s, option, mode, a, 0, b, m, group) == Outcome::Atom_Error) return;
    };
    // Group_By_Names gets the choice between all atoms and single names as callbacks. In the first
    // case cn is 0 and the option alone selects the fields; in the second the label is turned into
    // an atom number by Atom_Of.
    Group_By_Names(
        text, every_atom, [](std::string_view name) { return Code_Name_Number(name); },
        [&](std::string_view label) { return Atom_Of(m, label); },
        [&](int atom, int cn, const Code_Bounds& b) {
            return Codes_By_Option(s, option, mode, atom, cn, b, m, group) == Outcome::Done && !Code_Parser_Error.Err_Flag;
        });
}

void Mol_Equal_Relation(Code_Parser_State& s, std::string_view text, Molecule_Type& m) { Equal_Relation(s, text, m); }

bool Delete_Mol_Code(Code_Parser_State& s, int code, Molecule_Type& m) { return Remove(s, m, code); }

void Read_Mol_Refine_Codes(Code_Parser_State& s, const TSML_Structure_Files::File_Lines_Type& lines, int first,
                           int last, Molecule_Type& m, const TSML_Symmetry::SpaceGroup_Type& group) {
    Reset_Code_Parser_Error();
    For_Each_Command(lines, first, last, [&](std::string& line) {
        const Command command = Take_Command(line);
        if (command == Command::None) return true;
        if (command == Command::Equal) {
            Equal_Relation(s, line, m);
            return true;
        }
        // Each option group is handled on its own copy. The option has to be taken from g first,
        // because g is then read as the list of names. An error ends the line and leaves the
        // groups after it unread.
        for (std::string g : Split_Code_Options(line)) {
            const int option = Take_Atom_Option(g);
            Mol_Codes_By_Names(s, option, command == Command::Fix ? "fix" : "var", g, m, group);
            if (Code_Parser_Error.Err_Flag) return false;
        }
        return true;
    });
}

} // namespace TSML_Code_Parser
