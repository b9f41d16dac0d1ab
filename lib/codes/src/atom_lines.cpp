// The atom command lines: the keyword dispatch of VARY, FIX, EQUAL and the restraint lines, the option
// groups of a VARY or FIX text, and the EQUAL ties.
#include "codes/atom_lines.hpp"

#include <algorithm>
#include <optional>

#include "atom_fields.hpp"
#include "code_walks.hpp"
#include "code_words.hpp"
#include "codes/restraints.hpp"
#include "math/number_scanning.hpp"

namespace TSML_Code_Parser {

using namespace detail;

namespace {

constexpr std::array<std::string_view, 8> Option_Words{"XYZ", "OCC", "BISO", "BANI", "ALL", "CENT", "ORIE", "THER"};
constexpr std::array<std::string_view, 8> Option_Heads{"xyz ", "occ ", "biso", "bani", "all ", "cent", "orie", "ther"};

// Ties field (atom i, field f) of the list onto parameter r with multiplier factor. A parameter of its
// own goes, and every other field that carried it follows onto r in proportion.
// The highest parameter the list does not carry, found once per reading: while only the list's own
// parameters are added and removed, a removal above it shifts nothing of another object.
struct Foreign_Parameters {
    int highest = -1; // -1: not looked at yet
};

bool Tie_Field(Code_Parser_State& s, Atom_List_Type& atoms, int i, int f, int r, float factor,
               Foreign_Parameters& foreign) {
    const int n = TSML_Atoms::Atom_Count(atoms);
    auto target = Atom_Field(atoms.Atoms[static_cast<std::size_t>(i - 1)], f);
    const int t = *target.code;
    if (t == 0 || t == r || t > s.Refinable_Count || t < 0) {
        *target.code = r;
        *target.mult = factor;
        return true;
    }
    if (foreign.highest < 0) {
        const auto held = Held_Parameters(atoms, n, s.Refinable_Count);
        foreign.highest = 0;
        for (int p = s.Refinable_Count; p >= 1 && foreign.highest == 0; --p)
            if (!held[static_cast<std::size_t>(p)]) foreign.highest = p;
    }
    if (foreign.highest > t) {
        Code_Parser_Error.set("Parameter cannot be removed, later parameters belong to another object: " +
                              s.Refinable_Names[static_cast<std::size_t>(t - 1)].trimmed());
        return false;
    }
    return Tie_Code(
        s, *target.code, *target.mult, r, factor,
        [&](auto&& visit) {
            for (int a = 0; a < n; ++a)
                For_Each_Field(atoms.Atoms[static_cast<std::size_t>(a)], [&visit](int, int& c, float& m) { visit(c, m); });
        },
        true);
}

} // namespace

std::vector<std::string> Split_Code_Options(std::string_view text) { return Split_Options(text, Option_Words); }

namespace {

void Equal_Relation(Code_Parser_State& s, std::string_view text, Atom_List_Type& atoms, Foreign_Parameters& foreign) {
    Reset_Code_Parser_Error();
    const auto fail = [](const std::string& m) { Code_Parser_Error.set(m); };
    const auto words = Words_Of(text);
    if (words.size() < 2) return fail("EQUAL keyword needs two labels: " + Tessera::trim_both(text));
    const std::string& ref = words[0];
    if (ref.find('_') == std::string::npos)
        return fail("The name " + ref + " does not fit any known code-name of Tessera ");
    const int ref_atom = Atom_Of_Label(Label_Part(ref), atoms);
    if (ref_atom == 0) return fail(" Atom label not found for " + Tessera::trim_both(text));
    const int ref_name = Code_Name_Number(ref);
    if (ref_name == 0) return fail("Code-name not found for parameter name: " + ref);
    if (ref_name >= 13) return fail("Incompatible Code-name for parameter name: " + ref);
    const auto ref_field = [&](int f) { return Atom_Field(atoms.Atoms[static_cast<std::size_t>(ref_atom - 1)], f); };
    if (ref_name == 12 || *ref_field(ref_name - 1).code == 0)
        return fail("No refinable parameter was selected for " + ref);

    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.find('_') == std::string::npos) return fail("No Tessera code-name was found for " + w);
        const int atom = Atom_Of_Label(Label_Part(w), atoms);
        if (atom == 0) return fail(" Atom label not found for " + w);
        const int name = Code_Name_Number(w);
        if (name == 0) return fail("Code-name not found for " + w);
        if (name >= 13) return fail("Incompatible Code-name for parameter name: " + w);
        float factor = *ref_field(ref_name - 1).mult;
        if (i + 1 < words.size() && One_Number(words[i + 1], &factor)) ++i;
        if (name <= 11) {
            if (!Tie_Field(s, atoms, atom, name - 1, *ref_field(ref_name - 1).code, factor, foreign)) return;
            s.Constraint_Count += 1;
        } else {
            for (int f = 5; f < Atom_Field_Count; ++f)
                if (!Tie_Field(s, atoms, atom, f, *ref_field(f).code, factor, foreign)) return;
            s.Constraint_Count += 6;
        }
    }
}

} // namespace

void Atom_Equal_Relation(Code_Parser_State& s, std::string_view text, Atom_List_Type& atoms) {
    Foreign_Parameters foreign;
    Equal_Relation(s, text, atoms, foreign);
}

void Read_Atom_Refine_Codes(Code_Parser_State& s, const File_Lines_Type& lines, int first, int last,
                            Atom_List_Type& atoms, const SpaceGroup_Type& group) {
    Reset_Code_Parser_Error();
    Foreign_Parameters foreign;
    // An EQUAL or restraint line that fails ends only itself, and a later line resets the error state:
    // its failure is kept here and is the reading's when no later one stands.
    std::optional<decltype(Code_Parser_Error)> line_failure;
    auto keep_failure = [&] {
        if (Code_Parser_Error.Err_Flag && !line_failure) line_failure = Code_Parser_Error;
    };
    For_Each_Command(lines, first, last, [&](std::string& line) {
        const std::string key = Lower_Head(line, 4);
        const bool fix = key == "fix " || key == "fixe";
        const bool vary = key == "vary";
        const bool equal = key == "equa";
        const int restraint = key == "dfix" ? 1 : key == "afix" ? 2 : key == "tfix" ? 3 : 0;
        if (!fix && !vary && !equal && restraint == 0) return true;
        TSML_Text_Tools::Cut_First_Word(line);
        if (fix || vary) {
            for (std::string g : Split_Code_Options(line)) {
                const std::string head = Lower_Head(g, 4);
                int option = 0;
                for (std::size_t k = 0; k < Option_Heads.size(); ++k)
                    if (head == Option_Heads[k]) option = static_cast<int>(k) + 1;
                if (option != 0) TSML_Text_Tools::Cut_First_Word(g);
                Atom_Codes_By_Names(s, option, fix ? "fix" : "var", g, atoms, group);
                if (Code_Parser_Error.Err_Flag) return false;
            }
        } else if (equal) {
            Equal_Relation(s, line, atoms, foreign);
        } else if (restraint == 1) {
            Read_Dfix_Line(s, line, atoms);
        } else if (restraint == 2) {
            Read_Afix_Line(s, line, atoms);
        } else {
            Read_Tfix_Line(s, line, atoms);
        }
        keep_failure();
        return true;
    });
    if (!Code_Parser_Error.Err_Flag && line_failure) Code_Parser_Error = *line_failure;
}

} // namespace TSML_Code_Parser
