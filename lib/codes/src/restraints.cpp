// The restraint lists: sizing from the command text and the readers of DFIX, AFIX and TFIX lines,
// one algorithm for the three with the group size and sigmas of each kind.
#include "codes/restraints.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "code_words.hpp"
#include "math/number_scanning.hpp"

namespace TSML_Code_Parser {

using namespace detail;
using TSML_Structure_Files::File_Lines_Type;

namespace {

// What differs between the three commands. group is the number of atoms in one restraint and also
// the step through the words; smallest_sigma is the floor for a sigma given on the line.
struct Kind {
    const char* word;
    int group;
    float default_sigma;
    float smallest_sigma;
    const char* first_atom;
    const char* not_found;
};

const Kind Dfix{"DFIX", 2, 0.02f, 0.0001f,
                " The first atom in DFIX command must belong to the asymmetric unit: ", "  Some atom names in"};
const Kind Afix{"AFIX", 3, 0.2f, 0.001f,
                " The first atom in AFIX command must belong to the asymmetric unit: ", "  Some atom names in "};
const Kind Tfix{"TFIX", 4, 0.5f, 0.02f, " The first atom in TFIX must belong to the asymmetric unit: ",
                "  Some atom names in"};

// The restraint kind of a line (0 none, 1 DFIX, 2 AFIX, 3 TFIX) and the number of words after its
// keyword.
int Restraint_Line(std::string_view line, int& words) {
    // words is set for a restraint line only, so callers start it at 0.
    std::string t = Command_Text(line);
    const std::string head = Upper(Tessera::fixed(std::string_view(t).substr(0, std::min<std::size_t>(4, t.size())), 4));
    const int kind = head == "DFIX" ? 1 : head == "AFIX" ? 2 : head == "TFIX" ? 3 : 0;
    if (kind == 0) return 0;
    TSML_Text_Tools::Cut_First_Word(t);
    words = static_cast<int>(Words_Of(t).size());
    return kind;
}

// Restraints expected from nw words, where the target and an optional sigma come before the atoms.
// DFIX with 3 or 4 words gives 1 and with 5 gives 2; AFIX with 4 or 5 gives 1; TFIX with 5 or 6
// gives 1. Without the test for 0 a bare DFIX would count as -1.
int Contribution(int kind, int nw) {
    if (kind == 1) return nw == 0 ? 0 : nw / 2 - (nw % 2 == 0 ? 1 : 0);
    return kind == 2 ? nw / 3 : nw / 4;
}

// One set of atoms, not yet stored. atoms holds 1-based positions with 0 for not found; codes[j -
// 1] belongs to atom j, counted from 0, as the first atom has no symmetry code.
struct Group {
    std::array<int, 4> atoms{};
    std::array<std::string, 3> codes;
    std::array<std::string, 4> labels;
};

// The destination sets the count, so four labels can fill the two of a distance; the source must
// be at least as long.
template <std::size_t N, std::size_t M, std::size_t L>
void Copy_Texts(const std::array<std::string, N>& from, std::array<Tessera::FixedText<L>, M>& to) {
    for (std::size_t j = 0; j < M; ++j) to[j] = from[j];
}

// Reads the text after the keyword: target, optional sigma, then atom names in groups. All groups
// are checked before the first is stored, so a line with an error adds nothing. Errors go to
// Code_Parser_Error, which is not cleared here.
void Read_Restraint(Code_Parser_State& s, std::string_view text, const TSML_Atoms::Atom_List_Type& atoms,
                    const Kind& k) {
    // Until the lists have been started, a line is skipped without an error.
    if (Tessera::len_trim(text) == 0 || !s.Restraints.In_Use) return;
    const std::string line = Tessera::trim(text);
    const auto fail = [&](const std::string& m) { Code_Parser_Error.set(m); };
    const auto words = Words_Of(line);
    const int nw = static_cast<int>(words.size());
    float target = 0.0f;
    if (nw < 1 || !One_Number(words[0], &target)) return fail(std::string("Error in ") + k.word + " line: " + line);
    float sigma = k.default_sigma;
    int first = 1;
    // A second word that is a number is the sigma, otherwise the atoms begin there. A DFIX sigma
    // of 0 is raised to 0.0001.
    if (nw > 1 && One_Number(words[1], &sigma)) {
        sigma = std::max(sigma, k.smallest_sigma);
        first = 2;
    }
    if (nw <= first) return fail(std::string("Illegal ") + k.word + " command  " + line);

    std::vector<Group> groups;
    const int n_atoms = TSML_Atoms::Atom_Count(atoms);
    for (int w = first; w < nw; w += k.group) {
        Group g;
        std::array<std::string, 4> names;
        for (int j = 0; j < k.group; ++j)
            names[static_cast<std::size_t>(j)] = w + j < nw ? words[static_cast<std::size_t>(w + j)] : std::string();
        if (names[0].find('_') != std::string::npos) return fail(k.first_atom + line);
        for (int j = 1; j < k.group; ++j) {
            std::string& name = names[static_cast<std::size_t>(j)];
            const auto u = name.find('_');
            if (u == std::string::npos) continue;
            // O1_3.545 is split into the label O1 and the code _3.545, so that the lookup below
            // compares the bare label.
            const std::string code = name.substr(u);
            if (!Valid_Symmetry_Code(code)) return fail(" Wrong symmetry code: " + name);
            g.codes[static_cast<std::size_t>(j - 1)] = code;
            name.resize(u);
        }
        for (int j = 0; j < k.group; ++j) {
            const std::size_t jj = static_cast<std::size_t>(j);
            // Stops at the first matching label, and a + 1 keeps 0 free for not found. The label
            // is stored as the atom list spells it.
            for (int a = 0; a < n_atoms && g.atoms[jj] == 0; ++a)
                if (Label_Is(names[jj], atoms.Atoms[static_cast<std::size_t>(a)].Label.view())) {
                    g.atoms[jj] = a + 1;
                    g.labels[jj] = atoms.Atoms[static_cast<std::size_t>(a)].Label.trimmed();
                }
            if (g.atoms[jj] == 0) return fail(k.not_found + line + " not found in the asymmetric unit");
        }
        groups.push_back(std::move(g));
    }
    for (const Group& g : groups) {
        if (k.group == 2) {
            Distance_Restraint r;
            r.Dobs = target;
            r.Sigma = sigma;
            r.Atoms = {g.atoms[0], g.atoms[1]};
            r.Sym_Code = g.codes[0];
            Copy_Texts(g.labels, r.Labels);
            s.Restraints.Distances.push_back(r);
        } else if (k.group == 3) {
            Angle_Restraint r;
            r.Ang_obs = target;
            r.Sigma = sigma;
            r.Atoms = {g.atoms[0], g.atoms[1], g.atoms[2]};
            Copy_Texts(g.codes, r.Sym_Codes);
            Copy_Texts(g.labels, r.Labels);
            s.Restraints.Angles.push_back(r);
        } else {
            Torsion_Restraint r;
            r.Tor_obs = target;
            r.Sigma = sigma;
            r.Atoms = g.atoms;
            Copy_Texts(g.codes, r.Sym_Codes);
            Copy_Texts(g.labels, r.Labels);
            s.Restraints.Torsions.push_back(r);
        }
    }
}

// Drops the restraints held so far and lets the readers store, so it must run before them.
void Start_Lists(Code_Parser_State& s) {
    s.Restraints = Restraint_Lists{};
    s.Restraints.In_Use = true;
}

// Adds to totals, so several blocks can share them, and counts lines in per_line when given. Both
// use the kind, 1 to 3, as index; slot 0 stays unused.
void Count_Block(const File_Lines_Type& lines, std::array<long, 4>& totals, std::array<int, 4>* per_line) {
    const int n = std::min<int>(lines.Line_Count, static_cast<int>(lines.Lines.size()));
    for (int i = 0; i < n; ++i) {
        int nw = 0;
        const int kind = Restraint_Line(lines.Lines[static_cast<std::size_t>(i)], nw);
        if (kind == 0) continue;
        totals[static_cast<std::size_t>(kind)] += Contribution(kind, nw);
        if (per_line) ++(*per_line)[static_cast<std::size_t>(kind)];
    }
}

void Reserve(Code_Parser_State& s, const std::array<long, 4>& totals) {
    // The counts only reserve: the lists grow with what the readers store.
    constexpr long cap = 1L << 20;
    // Contribution is never negative, which the cast relies on; the cap keeps a large text from
    // reserving more than 1048576 entries per list.
    s.Restraints.Distances.reserve(static_cast<std::size_t>(std::min(totals[1], cap)));
    s.Restraints.Angles.reserve(static_cast<std::size_t>(std::min(totals[2], cap)));
    s.Restraints.Torsions.reserve(static_cast<std::size_t>(std::min(totals[3], cap)));
}

} // namespace

// Accepts "_", a number of 1 or more, and optionally a point with exactly three digits: _3 and
// _12.555 pass, _0, _.555 and _3.55 do not. The limit of 8 characters leaves at most 7 digits, so
// number cannot overflow.
bool Valid_Symmetry_Code(std::string_view code) {
    if (code.size() < 2 || code.size() > 8 || code[0] != '_') return false;
    std::size_t i = 1;
    long number = 0;
    while (i < code.size() && std::isdigit(static_cast<unsigned char>(code[i]))) number = number * 10 + (code[i++] - '0');
    if (i == 1 || number < 1) return false;
    if (i == code.size()) return true;
    if (code[i] != '.' || code.size() != i + 4) return false;
    for (std::size_t j = i + 1; j < code.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(code[j]))) return false;
    return true;
}

void Alloc_Restraints(Code_Parser_State& s, const File_Lines_Type& lines) {
    Start_Lists(s);
    std::array<long, 4> totals{};
    Count_Block(lines, totals, nullptr);
    Reserve(s, totals);
}

// The restraints of the blocks share one set of lists, while the spans get the line counts block
// by block. The length of dfix_lines limits the blocks read; a shorter afix_lines or tfix_lines
// loses its own line counts but not the totals.
void Alloc_Restraints_Blocks(Code_Parser_State& s, std::span<const File_Lines_Type> blocks, std::span<int> dfix_lines,
                             std::span<int> afix_lines, std::span<int> tfix_lines) {
    Start_Lists(s);
    std::fill(dfix_lines.begin(), dfix_lines.end(), 0);
    std::fill(afix_lines.begin(), afix_lines.end(), 0);
    std::fill(tfix_lines.begin(), tfix_lines.end(), 0);
    std::array<long, 4> totals{};
    const std::size_t n = std::min(blocks.size(), dfix_lines.size());
    for (std::size_t b = 0; b < n; ++b) {
        std::array<int, 4> lines_of{};
        Count_Block(blocks[b], totals, &lines_of);
        dfix_lines[b] = lines_of[1];
        if (b < afix_lines.size()) afix_lines[b] = lines_of[2];
        if (b < tfix_lines.size()) tfix_lines[b] = lines_of[3];
    }
    Reserve(s, totals);
}

// text starts at the target distance, as in "1.54 0.02 C1 C2"; the keyword must be cut before the
// call.
void Read_Dfix_Line(Code_Parser_State& s, std::string_view text, const TSML_Atoms::Atom_List_Type& atoms) {
    Read_Restraint(s, text, atoms, Dfix);
}
void Read_Afix_Line(Code_Parser_State& s, std::string_view text, const TSML_Atoms::Atom_List_Type& atoms) {
    Read_Restraint(s, text, atoms, Afix);
}
void Read_Tfix_Line(Code_Parser_State& s, std::string_view text, const TSML_Atoms::Atom_List_Type& atoms) {
    Read_Restraint(s, text, atoms, Tfix);
}

} // namespace TSML_Code_Parser
