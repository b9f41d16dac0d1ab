// TSL reader. A searched keyword is a line's first word, whole, in any case (by Match_Keyword): a word that
// runs on ("Cells") or the keyword inside a line (a title mentioning "cell") is not it. Labels keep their 20 characters, so that written files read back with distinct labels.
#include "structfiles/tsl_structure.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "cell/displacement_parameters.hpp"
#include "math/error_states.hpp"
#include "math/keyword_match.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/text_readers.hpp"
#include "structfile_common.hpp"
#include "structfile_text.hpp"
#include "structfiles/ion_charge.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Structure_Files {

using namespace detail;

namespace {

// The words the line walkers take by their first letters (a word beginning with one is read as it: ATOM
// lines, GEN or GENERATOR, the PHASE_ markers, the anisotropic lines after an atom).
constexpr std::string_view Tsl_Line_Prefixes[] = {"atom", "b_ij", "beta", "gen", "phase_", "symm", "u_ij", "xyz_frame"};
struct Key_Hit {
    int line = 0;      // 1-based, 0 when not found
    std::string rest;  // the line after the word holding the keyword
};

// A line that may hold a searched keyword: not blank, not "!" first, not the comment character first.
bool searchable(std::string_view s, char comment) {
    return !s.empty() && s[0] != '!' && s[0] != comment && !strip(s).empty();
}

Key_Hit find_key(std::span<const std::string> lines, int first, int last, std::string_view key, char comment = ' ') {
    Key_Hit h;
    last = std::min<int>(last, static_cast<int>(lines.size()));
    const TSML_Text_Tools::Keyword_Entry entry{key};
    for (int l = std::max(first, 1); l <= last; ++l) {
        std::string_view s = lines[static_cast<std::size_t>(l - 1)];
        if (!searchable(s, comment)) continue;
        const std::size_t at = s.find_first_not_of(" \t");
        std::size_t end = at;
        while (end < s.size() && !is_blank_char(s[end])) ++end;
        if (TSML_Text_Tools::Match_Keyword(s.substr(at, end - at), {&entry, 1}) < 0) continue;
        h.line = l;
        h.rest = std::string(strip(s.substr(end)));
        break;
    }
    return h;
}

// Values with uncertainties, text after "!" (or else "#") ignored, each word read whole by the checked
// field reader: the count of words read before the first that is no number, which goes to bad (left
// empty when every word reads).
int scan_values(std::string_view text, std::vector<float>& v, std::vector<float>& s, std::string* bad = nullptr) {
    std::size_t cut = text.find('!');
    if (cut == std::string_view::npos) cut = text.find('#');
    const std::vector<std::string> w = words(text.substr(0, cut));
    v.assign(w.size() + 1, 0.0f);
    s.assign(w.size() + 1, 0.0f);
    if (bad) bad->clear();
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (!TSML_Text_Tools::Read_Value_Sigma_Field(w[i], v[i], s[i])) {
            v[i] = s[i] = 0.0f;
            if (bad) *bad = w[i];
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(w.size());
}

// The message tail for a word that is no number.
std::string not_a_number(const std::string& bad) {
    return bad.empty() ? std::string() : ": " + TSML_Text_Tools::Number_Field_Error("", 0, bad);
}

// Numbers without uncertainties (GETNUM), text after "!" ignored; the count, or -1 when a word is not a number.
int plain_numbers(std::string_view text, std::vector<float>& v) {
    std::size_t bang = text.find('!');
    if (bang != std::string_view::npos) text = text.substr(0, bang);
    Numbers_Read r = read_numbers(text);
    const bool ok = r.complete;
    v = std::move(r.values);
    return ok ? static_cast<int>(v.size()) : -1;
}

// The word at which plain_numbers stops, "" when every word is a number.
std::string first_non_number(std::string_view text) {
    return TSML_Text_Tools::First_Non_Number(text.substr(0, text.find('!'))).text;
}

std::string first_chars(std::string_view s, std::size_t n) { return std::string(s.substr(0, std::min(n, s.size()))); }

// The ATOM walk: atoms stored in order; the first ATOM line that fails stays as the error, so a good
// line after it does not hide it.
void atom_walk(std::span<const std::string> lines, int first, int last, std::vector<Atom_Type>& work, int& err_line,
               std::string& err_text) {
    last = std::min<int>(last, static_cast<int>(lines.size()));
    for (int l = std::max(first, 1); l <= last; ++l) {
        const std::string& s = lines[static_cast<std::size_t>(l - 1)];
        if (!starts_with_ci(s, "atom")) continue;
        Atom_Type a;
        Tsl_Atom_Line(s, a);
        bool ok = !Err_Structfile.Err_Flag;
        if (!ok && err_text.empty()) {
            err_line = l;
            err_text = Err_Structfile.message();
        }
        if (l < static_cast<int>(lines.size())) {
            const std::string& nx = lines[static_cast<std::size_t>(l)];
            const char* kind = starts_with_ci(nx, "u_ij") ? "u_ij"
                               : starts_with_ci(nx, "b_ij") ? "b_ij"
                               : starts_with_ci(nx, "beta") ? "beta" : nullptr;
            if (kind) {
                if (ok) {
                    Tsl_Adp_Line(nx, a, kind);
                    if (Err_Structfile.Err_Flag) {
                        ok = false;
                        if (err_text.empty()) {
                            err_line = l + 1;
                            err_text = Err_Structfile.message();
                        }
                    }
                }
                ++l;
            }
        }
        if (ok) work.push_back(a);
    }
}

} // namespace

void Tsl_Get_Cell(std::span<const std::string> lines, int first, int last, Cell_Type& cell) {
    Tsl_Get_Cell_Frame(lines, first, last, cell, std::string_view("A"));
}

void Tsl_Get_Cell_Frame(std::span<const std::string> lines, int first, int last, Cell_Type& cell,
                        std::optional<std::string_view> frame) {
    Reset_Structfile_Error();
    Key_Hit h = find_key(lines, first, last, "cell");
    std::vector<float> v, s;
    std::string bad;
    if (!h.line || scan_values(h.rest, v, s, &bad) != 6 || !bad.empty()) {
        Set_Structfile_Error(bad.empty() ? std::string(" Bad Cell Parameters...")
                                         : " Bad Cell Parameters" + not_a_number(bad),
                             h.line);
        return;
    }
    const std::array<float, 6> values{v[0], v[1], v[2], v[3], v[4], v[5]}, sigmas{s[0], s[1], s[2], s[3], s[4], s[5]};
    set_file_cell("", h.line, values, cell, frame && !frame->empty() ? *frame : std::string_view("A"), &sigmas);
}

void Tsl_Atom_Line(std::string_view line, Atom_Type& atom) {
    Reset_Structfile_Error();
    TSML_Atoms::Init_Atom(atom);
    std::string_view body = line;
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        atom.Info = line.substr(hash + 1);
        body = line.substr(0, hash);
    }
    auto w = words(body);
    if (w.empty() || !starts_with_ci(w[0], "atom")) {
        Set_Structfile_Error(" Error reading the ATOM keyword");
        return;
    }
    std::string label = w.size() > 1 ? w[1] : std::string();
    std::string species = w.size() > 2 ? first_chars(w[2], 5) : std::string();
    atom.Label = label;
    atom.Sfac_Symbol = first_chars(species, 4);
    atom.Chem_Symbol = chemical_symbol_of(species);
    std::string rest;
    for (std::size_t i = 3; i < w.size(); ++i) rest += w[i] + " ";
    std::vector<float> v, s;
    std::string bad;
    int n = rest.empty() ? 0 : scan_values(rest, v, s, &bad);
    // A word that is no number would leave the fields after it at their defaults (a full site, the
    // species' charge): the line is refused.
    if (n == 0 || !bad.empty()) {
        Set_Structfile_Error(bad.empty() ? "Error reading parameters of atom:" + atom.Label.str()
                                         : "Error reading parameters of atom:" + atom.Label.trimmed() + not_a_number(bad));
        return;
    }
    if (n < 3) {
        Set_Structfile_Error("Error reading Coordinates of atom:" + atom.Label.str());
        return;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        atom.X[i] = v[i];
        atom.X_Sigma[i] = s[i];
    }
    if (n > 3) {
        atom.Biso = v[3];
        atom.Biso_Sigma = s[3];
    }
    if (n > 4) {
        // A negative occupancy is a mistype; zero keeps its meaning of the site's full occupancy.
        if (v[4] < 0.0f) {
            Set_Structfile_Error("Negative occupancy of atom:" + atom.Label.str());
            return;
        }
        atom.Occ = v[4];
        atom.Occ_Sigma = s[4];
    }
    if (n > 5) atom.Moment = v[5];
    if (n > 6) atom.Charge = v[6];
    // No charge column: the species' own ("Na+", "O2-", "Fe+3"); a form-factor name ("MMN2") carries none.
    if (std::fabs(atom.Charge) < 1.0e-5f && !Type_Symbol_Charge(species, atom.Charge)) atom.Charge = 0.0f;
}

void Tsl_Adp_Line(std::string_view line, Atom_Type& atom, std::string_view kind) {
    Reset_Structfile_Error();
    atom.U_Type = kind;
    auto w = words(line);
    std::string rest;
    for (std::size_t i = 1; i < w.size(); ++i) rest += w[i] + " ";
    std::vector<float> v, s;
    std::string bad;
    int n = rest.empty() ? 0 : scan_values(rest, v, s, &bad);
    if (n != 6 || !bad.empty()) {
        Set_Structfile_Error(bad.empty() ? "  Error reading the anisotropic thermal parameters of atom:" + atom.Label.str()
                                         : "  Error reading the anisotropic thermal parameters of atom:" +
                                               atom.Label.trimmed() + not_a_number(bad));
        return;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        atom.U[i] = v[i];
        atom.U_Sigma[i] = s[i];
    }
    atom.Th_Type = "aniso";
}

namespace {

// Refuses the first line whose keyword is a structure keyword mistyped; false then.
bool no_mistyped_keyword(std::span<const std::string> lines, int first, int last) {
    // A structure keyword mistyped or cut short ("Aton", "Cll", "Sgpr", "Ato") would drop its line without
    // a word: refused, named, and so is one that runs on ("Cells", "Titles"). The other programs'
    // instruction words stand, and so does a word the line walkers read by its first letters (it is read
    // as that keyword).
    for (int l = first; l <= last; ++l) {
        const std::string_view s = strip_left(lines[static_cast<std::size_t>(l - 1)]);
        const std::string_view w = s.substr(0, std::min(s.find_first_of(" \t"), s.size()));
        if (w.size() < 3 || w[0] == '!' || w[0] == '#') continue;
        if (TSML_Text_Tools::Near_Keyword(w, TSML_Text_Tools::Tsl_Structure_Keywords()).empty()) continue;
        bool read_as_keyword = false;
        for (std::string_view key : Tsl_Line_Prefixes) read_as_keyword = read_as_keyword || starts_with_ci(w, key);
        if (read_as_keyword || TSML_Text_Tools::Tsl_Instruction_Word(w)) continue;
        Set_Structfile_Error(" " + TSML_Text_Tools::Unknown_Keyword_Text(w, 0, "", TSML_Text_Tools::Tsl_Structure_Keywords()), l);
        return false;
    }
    return true;
}

} // namespace

void Read_Tsl_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int> phase,
                        Job_Info_Type* job) {
    Reset_Structfile_Error();
    if (job) Release_Job_Info(*job);
    atoms = Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    int n = std::min<int>(line_count, static_cast<int>(lines.size()));
    lines = lines.first(static_cast<std::size_t>(std::max(n, 0)));
    // Phase table: entry 1 is line 1, every other entry the last line, until markers replace them.
    std::vector<int> markers;
    for (int l = 1; l <= n; ++l)
        if (starts_with_ci(lines[static_cast<std::size_t>(l - 1)], "phase_")) markers.push_back(l);
    int p = phase.value_or(1);
    if (p < 1) {
        Set_Structfile_Error(" Phase number out of range");
        return;
    }
    auto entry = [&](int k) {
        if (k <= static_cast<int>(markers.size())) return markers[static_cast<std::size_t>(k - 1)];
        return k == 1 ? 1 : n;
    };
    int first = entry(p), last = entry(p + 1);
    // Before anything is read, so that a line lost to a mistyped keyword is named, not what it leaves missing.
    if (!no_mistyped_keyword(lines, first, std::min(last, n))) return;
    if (job) {
        Read_Job_Info(lines, first, last, *job);
        if (Err_Structfile.Err_Flag) return;
    }

    Tsl_Get_Cell_Frame(lines, first, last, cell, frame);
    if (Err_Structfile.Err_Flag) return;

    // Space group.
    Reset_Structfile_Error();
    Key_Hit h = find_key(lines, first, last, "spgr");
    if (h.rest.empty()) h = find_key(lines, first, last, "spaceg");
    std::string symbol = first_chars(h.rest, 20);
    if (!strip(symbol).empty()) {
        TSML_Symmetry::Reset_Symmetry_Error();
        TSML_Symmetry::Set_SpaceGroup(strip(symbol), group);
        if (TSML_Symmetry::Err_Symmetry.Err_Flag) {
            Set_Structfile_Error(" Problems reading the Space Group symbol/number: " + TSML_Symmetry::Err_Symmetry.message(), h.line);
            TSML_Symmetry::Reset_Symmetry_Error();
            return;
        }
    } else {
        std::vector<std::string> gen, symm;
        for (int l = first; l <= last; ++l) {
            const std::string& s = lines[static_cast<std::size_t>(l - 1)];
            // The operator follows the keyword (column 5 or 6, or after a longer first word such as GENERATOR).
            auto op_text = [&](std::size_t column) {
                std::size_t word_end = s.find_first_of(" \t");
                std::size_t from = word_end == std::string::npos ? s.size() : std::max(word_end, column);
                return std::string(strip(first_chars(std::string_view(s).substr(std::min(from, s.size())), 40)));
            };
            if (starts_with_ci(s, "symm")) symm.push_back(op_text(5));
            else if (starts_with_ci(s, "gen")) gen.push_back(op_text(4));
        }
        if (gen.empty() && symm.empty()) {
            Set_Structfile_Error(" Problems reading the Space Group symbol/number", first);
            return;
        }
        const auto& ops = gen.empty() ? symm : gen;
        TSML_Symmetry::Reset_Symmetry_Error();
        TSML_Symmetry::Set_SpaceGroup("", group, std::span<const std::string>(ops), static_cast<int>(ops.size()),
                                      std::string_view(gen.empty() ? "FIX" : "GEN"));
        if (TSML_Symmetry::Err_Symmetry.Err_Flag || group.Multiplicity < 1) {
            Set_Structfile_Error(" Problems reading the Space Group symbol/number: " + TSML_Symmetry::Err_Symmetry.message(), first);
            TSML_Symmetry::Reset_Symmetry_Error();
            return;
        }
    }

    // Atoms, each ATOM line with an optional displacement line after it.
    std::vector<Atom_Type> work;
    int err_line = 0;
    std::string err_text;
    atom_walk(lines, first, last, work, err_line, err_text);
    Reset_Structfile_Error();
    if (!work.empty()) {
        TSML_Atoms::Allocate_Atom_List(static_cast<int>(work.size()), atoms);
        std::copy(work.begin(), work.end(), atoms.Atoms.begin());
        float M = static_cast<float>(std::max(group.Multiplicity, 1));
        for (auto& a : atoms.Atoms) {
            a.Mult = TSML_Symmetry::Site_Multiplicity(a.X, group);
            if (a.Occ < 1.0e-5f) a.Occ = static_cast<float>(a.Mult) / M;
            if (a.Th_Type == "aniso") aniso_to_beta(a, cell);
        }
    }
    if (!err_text.empty()) Set_Structfile_Error(err_text, err_line);
}

namespace {

// The structure and job lines the readers of a TSL file take, by their first letters.
constexpr TSML_Text_Tools::Keyword_Entry Structure_Keys[] = {
    {"TITLE", 4, true},      {"SPGR", 4, true},      {"SPACEGROUP", 6, true}, {"CELL", 4, true},  {"ATOM", 4, true},
    {"SYMM", 4, true},       {"GENERATOR", 3, true}, {"U_IJ", 4, true},       {"B_IJ", 4, true},  {"BETA", 4, true},
    {"PHASE_", 6, true},     {"PATT_", 5, true},     {"CMDL", 4, true},       {"NEUT_SXTA", 9, true},
    {"XRAY_SXTA", 9, true}};

} // namespace

bool Tsl_Known_Keyword(std::string_view line, std::span<const TSML_Text_Tools::Keyword_Entry> program_keys, std::string& why) {
    why.clear();
    const std::string_view s = strip_left(line);
    if (s.empty() || s[0] == '!' || s[0] == '#') return true;
    const std::string_view w = s.substr(0, std::min(s.find_first_of(" \t"), s.size()));
    const char c = w[0];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return true;
    std::vector<TSML_Text_Tools::Keyword_Entry> keys(std::begin(Structure_Keys), std::end(Structure_Keys));
    keys.insert(keys.end(), program_keys.begin(), program_keys.end());
    if (TSML_Text_Tools::Match_Keyword(w, keys) >= 0) return true;
    why = TSML_Text_Tools::Unknown_Keyword_Text(w, 0, {}, keys);
    return false;
}

void Tsl_Cell_Line(std::string_view line, std::array<float, 6>& values) {
    Reset_Structfile_Error();
    values = {};
    auto w = words(line);
    if (w.empty() || lower(w[0]) != "cell") {
        Set_Structfile_Error(" Error reading the CELL keyword");
        return;
    }
    std::vector<float> v;
    std::string rest;
    for (std::size_t i = 1; i < w.size(); ++i) rest += w[i] + " ";
    if (plain_numbers(rest, v) != 6) {
        Set_Structfile_Error(" Error reading the Cell Parameters");
        return;
    }
    std::copy(v.begin(), v.begin() + 6, values.begin());
}

void Tsl_Get_Cell_Values(std::span<const std::string> lines, int first, int last, std::array<float, 6>& values) {
    Reset_Structfile_Error();
    values = {};
    Key_Hit h = find_key(lines, first, last, "cell");
    std::vector<float> v;
    if (!h.line || plain_numbers(h.rest, v) != 6) {
        Set_Structfile_Error(" Bad Cell Parameters...", h.line);
        return;
    }
    std::copy(v.begin(), v.begin() + 6, values.begin());
}

void Tsl_Get_Wave(std::span<const std::string> lines, int first, int last, float& lambda1, float& lambda2,
                  float& ratio) {
    Reset_Structfile_Error();
    lambda1 = 1.54056f;
    ratio = 0.0f;
    Key_Hit h = find_key(lines, first, last, "wave");
    std::vector<float> v;
    int n = h.line ? plain_numbers(h.rest, v) : 0;
    if (n < 0) { // a damaged wavelength is no reason for the default one
        lambda2 = lambda1;
        Set_Structfile_Error(" Bad WAVE line" + not_a_number(first_non_number(h.rest)), h.line);
        return;
    }
    if (!h.line) lambda2 = 1.54056f;
    else if (n == 1) lambda1 = lambda2 = v[0];
    else if (n == 2) {
        lambda1 = v[0];
        lambda2 = v[1];
        ratio = 0.5f;
    } else if (n >= 3) {
        lambda1 = v[0];
        lambda2 = v[1];
        ratio = v[2];
    } else {
        lambda2 = lambda1;
    }
}

void Tsl_Get_Rngsl(std::span<const std::string> lines, int first, int last, float& stl_min, float& stl_max) {
    Reset_Structfile_Error();
    Key_Hit h = find_key(lines, first, last, "rngsl");
    std::vector<float> v;
    if (!h.line) {
        stl_min = 0.0f;
        stl_max = 1.0f;
        return;
    }
    int n = plain_numbers(h.rest, v);
    if (n < 0) {
        Set_Structfile_Error(" Bad RNGSL line" + not_a_number(first_non_number(h.rest)), h.line);
        return;
    }
    if (n == 1) {
        stl_min = 0.0f;
        stl_max = v[0];
    } else if (n == 2) {
        stl_min = v[0];
        stl_max = v[1];
    }
}

void Tsl_Get_Spgr(std::span<const std::string> lines, int first, int last, std::string& symbol, bool subgroup) {
    Reset_Structfile_Error();
    Key_Hit h = find_key(lines, first, last, subgroup ? "subg" : "spgr");
    if (h.rest.empty()) h = find_key(lines, first, last, "spaceg");
    symbol = h.rest;
    if (symbol.empty()) Set_Structfile_Error(" Problems reading the Space Group symbol/number");
}

void Tsl_Get_Trans(std::span<const std::string> lines, int first, int last, std::array<std::array<float, 3>, 3>& matrix,
                   std::array<float, 3>& origin) {
    Reset_Structfile_Error();
    matrix = {};
    origin = {};
    Key_Hit h = find_key(lines, first, last, "trans", '#');
    if (h.rest.empty()) {
        Set_Structfile_Error(" Bad matrix/origin setting...", h.line);
        return;
    }
    std::vector<float> v;
    if (plain_numbers(h.rest, v) == 12) {
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) matrix[i][j] = v[3 * i + j];
        for (std::size_t i = 0; i < 3; ++i) origin[i] = v[9 + i];
        return;
    }
    std::string text = h.rest.substr(0, std::min<std::size_t>(80, h.rest.size()));
    TSML_Text_Tools::Err_Text_Tools.reset();
    TSML_Text_Tools::Read_Transform_Text(text, matrix, origin);
    if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
        Set_Structfile_Error(" Bad matrix/origin setting in string: " + std::string(strip(text)) + " -> " +
                                 TSML_Text_Tools::Err_Text_Tools.message(),
                             h.line);
        TSML_Text_Tools::Err_Text_Tools.reset();
    }
}

void Tsl_Get_Atoms(std::span<const std::string> lines, int first, int last, Atom_List_Type& atoms) {
    std::vector<Atom_Type> work;
    int err_line = 0;
    std::string err_text;
    atom_walk(lines, first, last, work, err_line, err_text);
    Reset_Structfile_Error();
    atoms.Atoms = work;
    atoms.N_Atoms = static_cast<int>(work.size());
    atoms.allocated = true;
    if (!err_text.empty()) Set_Structfile_Error(err_text, err_line);
}

void Tsl_Get_Atom_Points(std::span<const std::string> lines, int first, int last, TSML_Geometry::Point_List_Type& points) {
    Reset_Structfile_Error();
    points.Name.clear();
    points.Orbit.clear();
    points.X.clear();
    last = std::min<int>(last, static_cast<int>(lines.size()));
    for (int l = std::max(first, 1); l <= last; ++l) {
        const std::string& s = lines[static_cast<std::size_t>(l - 1)];
        if (!starts_with_ci(s, "atom")) continue;
        Atom_Type a;
        Tsl_Atom_Line(s, a);
        if (Err_Structfile.Err_Flag) continue;
        points.Name.emplace_back(a.Label.trimmed().substr(0, 12));
        points.Orbit.push_back(0);
        points.X.push_back(a.X);
    }
    points.Count = static_cast<int>(points.X.size());
}

} // namespace TSML_Structure_Files
