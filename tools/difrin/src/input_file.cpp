// Reading and writing Difrin's input files.
#include "difrin/input_file.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/keyword_match.hpp"
#include "math/number_fields.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"

namespace Difrin {

using Tessera::fmt_F;
using Tessera::fmt_I;

namespace {

std::string upper(std::string t) {
    for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return t;
}

std::string left_adjusted(std::string_view t) {
    const auto b = t.find_first_not_of(" \t");
    return b == std::string_view::npos ? std::string() : std::string(t.substr(b));
}

std::string trimmed(std::string_view t) {
    std::string l = left_adjusted(t);
    const auto e = l.find_last_not_of(" \t\r");
    return e == std::string::npos ? std::string() : l.substr(0, e + 1);
}

// Difrin's own keywords, each read whole in any case, wherever the line stands (before or after the atoms).
constexpr TSML_Text_Tools::Keyword_Entry Difrin_Keys[] = {{"TITLE"},   {"JOBTYPE"}, {"LAMBDA"},  {"UVWX"},
                                                          {"PATTERN"}, {"BACKGD"},  {"SIZE_LG"}, {"POWFILE"},
                                                          {"REFLIST"}, {"SUPCEL"},  {"RANDOMB"}};

// The first word of a left-adjusted line (to a blank or a tab) and the text after it.
std::pair<std::string, std::string> first_word(const std::string& line) {
    const std::size_t e = std::min(line.find_first_of(" \t"), line.size());
    return {line.substr(0, e), e < line.size() ? line.substr(e + 1) : std::string()};
}

// The Difrin keyword a line starts with ("" for none).
std::string difrin_keyword(const std::string& line) {
    const int k = TSML_Text_Tools::Match_Keyword(first_word(left_adjusted(line)).first, Difrin_Keys);
    return k < 0 ? std::string() : std::string(Difrin_Keys[std::size_t(k)].word);
}

// List-directed reals (blank or comma separated), each word through the checked field reader. Fewer
// than n words: nothing (the keyword's default). A word that does not read: nothing, and `bad` holds it.
std::optional<std::vector<double>> reals(const std::string& text, std::size_t n, std::string* bad = nullptr) {
    std::vector<double> v;
    std::size_t i = 0;
    while (v.size() < n) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
        if (i >= text.size()) return std::nullopt;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
        const std::string_view word = std::string_view(text).substr(i, j - i);
        float x = 0.0f;
        if (!TSML_Text_Tools::Read_Number_Field(word, x)) {
            if (bad) *bad = std::string(word);
            return std::nullopt;
        }
        v.push_back(x);
        i = j;
    }
    return v;
}

std::filesystem::path in_work(const Difrin_State& s, const std::string& name) {
    return s.work_directory.empty() ? std::filesystem::path(name) : std::filesystem::path(s.work_directory) / name;
}

// The library's reader into temporaries, so that a refused file leaves the previous structure whole;
// then Difrin's keywords and the sin(theta)/lambda limit.
void read_structure(Difrin_State& s, const std::string& path, const std::string& mode,
                    TSML_Structure_Files::File_Lines_Type* held) {
    namespace SF = TSML_Structure_Files;
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Atoms::Atom_List_Type atoms;
    SF::File_Lines_Type own;
    SF::File_Lines_Type& lines = held ? *held : own;
    SF::Read_Structure_File(path, cell, group, atoms, mode, std::nullopt, nullptr, &lines);
    if (SF::Err_Structfile.Err_Flag) {
        std::string where = SF::Err_Structfile_Place.File.empty() ? path : SF::Err_Structfile_Place.File;
        if (SF::Err_Structfile_Place.Line > 0) where += ", line " + std::to_string(SF::Err_Structfile_Place.Line);
        Error_Message(s, where + ": " + SF::Err_Structfile.message());
        return;
    }
    s.cell = cell;
    s.group = group;
    s.atoms_read = atoms;
    if (mode == "TSL") Apply_Keyword_Lines(lines.Lines, s, path);
    Update_Max_Sin_Theta_Over_Lambda(s.conditions);
    s.source.reset();
}

// The keyword a line of a .tsl starts with, as Difrin's writer names it; "" for any other line.
std::string keyword_of(std::string_view raw) {
    const std::string u = upper(left_adjusted(raw));
    const std::string w = u.substr(0, u.find_first_of(" \t"));
    if (w.rfind("ATOM", 0) == 0) return "ATOM";
    if (w.rfind("CELL", 0) == 0) return "CELL";
    if (w.rfind("SPGR", 0) == 0 || w.rfind("SPACEG", 0) == 0) return "SPGR";
    return difrin_keyword(std::string(raw));
}

// The range as typed: a step of 0.0125 under the line's two decimals would come back as 0.01.
std::string pattern_line(const Powder_Pattern_Conditions& c) {
    return "Pattern " + Tessera::fmt_F_read_back(c.thmin, 12, 2, 6) + Tessera::fmt_F_read_back(c.step, 12, 2, 6) +
           Tessera::fmt_F_read_back(c.thmax, 12, 2, 6);
}

// Difrin's own lines for the state, each with its keyword, in the order Save writes them.
std::vector<std::pair<std::string, std::string>> keyword_lines(const Difrin_State& s) {
    const auto& c = s.conditions;
    std::vector<std::pair<std::string, std::string>> k;
    // two blanks, as the template writes it
    k.emplace_back("TITLE", "Title  " + trimmed(c.title));
    std::string cell = "Cell ";
    for (int i = 0; i < 3; ++i) cell += fmt_F(s.cell.Lengths[std::size_t(i)], 10, 4);
    for (int i = 0; i < 3; ++i) cell += fmt_F(s.cell.Angles[std::size_t(i)], 10, 2);
    k.emplace_back("CELL", cell);
    k.emplace_back("SPGR", "Spgr " + s.group.HM_Symbol.trimmed());
    k.emplace_back("JOBTYPE", c.radiation == 1 ? "Jobtype   Neutrons" : "Jobtype   X-rays");
    k.emplace_back("LAMBDA", "Lambda " + fmt_F(c.lambda, 12, 5));
    k.emplace_back("UVWX", "UVWX " + fmt_F(c.U, 15, 5) + fmt_F(c.V, 15, 5) + fmt_F(c.W, 15, 5) + fmt_F(c.X, 15, 5));
    k.emplace_back("PATTERN", pattern_line(c));
    k.emplace_back("BACKGD", "Backgd " + fmt_F(c.bkg, 12, 3));
    k.emplace_back("SIZE_LG", "Size_LG " + fmt_F(c.Ls, 10, 2) + fmt_F(c.Gs, 10, 2));
    // the output data file name, so that Save then Open keeps it
    if (!trimmed(s.output_data_file).empty()) k.emplace_back("POWFILE", "POWfile " + trimmed(s.output_data_file));
    if (s.reflection_list) k.emplace_back("REFLIST", "Reflist ");
    if (s.supercell) {
        k.emplace_back("SUPCEL", "SupCel " + fmt_I(s.N1, 4) + fmt_I(s.N2, 4) + fmt_I(s.N3, 4) + (s.save_atoms ? "    Y" : "    N"));
        k.emplace_back("RANDOMB", "RandomB " + fmt_F(s.box_side, 12, 3));
    }
    return k;
}

const std::string* line_of(const std::vector<std::pair<std::string, std::string>>& k, const std::string& key) {
    for (const auto& [w, l] : k)
        if (w == key) return &l;
    return nullptr;
}

// The five numbers of an atom that Difrin holds: x, y, z, Biso, Occ.
std::array<float, 5> atom_numbers(const TSML_Atoms::Atom_Type& a) { return {a.X[0], a.X[1], a.X[2], a.Biso, a.Occ}; }

std::string atom_line(const TSML_Atoms::Atom_Type& a) {
    std::string lab = a.Label.trimmed().substr(0, 8);
    lab.resize(8, ' ');
    const std::string sym = a.Chem_Symbol.trimmed();
    std::string l = "Atom " + lab + std::string(4 - std::min<std::size_t>(4, sym.size()), ' ') + sym;
    const auto v = atom_numbers(a);
    for (std::size_t k = 0; k < 4; ++k) l += fmt_F(v[k], 12, 5);
    l += fmt_F(v[4], 12, 7);  // a template's 1/48 must read back as a full site
    return l;
}

// An Atom line of the source with the edited values of its atom put in their columns: the words after
// Occ (moment, charge, ...), a species with its charge and every unchanged number stay as written.
std::string merged_atom_line(const std::string& line, const TSML_Atoms::Atom_Type& before, const TSML_Atoms::Atom_Type& now) {
    const std::size_t comment = line.find('!');
    const std::string body = line.substr(0, comment), tail = comment == std::string::npos ? "" : line.substr(comment);
    std::vector<std::pair<std::size_t, std::size_t>> words;  // start, length
    for (std::size_t i = 0; i < body.size();) {
        if (body[i] == ' ' || body[i] == '\t') { ++i; continue; }
        std::size_t j = i;
        while (j < body.size() && body[j] != ' ' && body[j] != '\t') ++j;
        words.emplace_back(i, j - i);
        i = j;
    }
    std::vector<std::string> text;
    for (const auto& [a, n] : words) text.push_back(body.substr(a, n));
    if (text.size() < 8) return atom_line(now) + (tail.empty() ? "" : " " + tail);  // a short line: Difrin's own
    if (before.Label.trimmed() != now.Label.trimmed()) text[1] = now.Label.trimmed();
    if (upper(before.Chem_Symbol.trimmed()) != upper(now.Chem_Symbol.trimmed())) text[2] = now.Chem_Symbol.trimmed();
    const auto b = atom_numbers(before), n = atom_numbers(now);
    for (std::size_t k = 0; k < 5; ++k)
        if (fmt_F(b[k], 16, 6) != fmt_F(n[k], 16, 6)) text[3 + k] = trimmed(fmt_F(n[k], 16, 5));
    // the blanks between the words as they were; a longer word pushes the rest to the right
    std::string out = body.substr(0, words[0].first);
    for (std::size_t w = 0; w < words.size(); ++w) {
        out += text[w];
        if (w + 1 < words.size()) {
            const std::size_t gap = words[w + 1].first - (words[w].first + words[w].second);
            out += body.substr(words[w].first + words[w].second, gap);
        }
    }
    out += body.substr(words.back().first + words.back().second);
    return out + tail;
}

std::string read_whole(const std::filesystem::path& path) {
    std::string text, why;
    Tessera::read_input_file(path.string(), text, why); // empty when it cannot be read
    return text;
}

} // namespace

void Apply_Keyword_Lines(const std::vector<std::string>& lines, Difrin_State& s, const std::string& file) {
    auto& c = s.conditions;
    int number = 0;
    // A value that is there but does not read is refused with its file, line and text, never taken
    // as the keyword's default.
    std::string bad;
    auto numbers = [&](const std::string& text, std::size_t n) {
        bad.clear();
        auto v = Difrin::reals(text, n, &bad);
        if (!bad.empty()) Error_Message(s, TSML_Text_Tools::Number_Field_Error(file, number, bad));
        return v;
    };
    for (const std::string& raw : lines) {
        ++number;
        // the keyword is the line's first word (to a blank or a tab), its values the words after it
        const std::string line = left_adjusted(raw);
        const auto [word, rest] = first_word(line);
        const std::string key = difrin_keyword(line);
        if (key.empty()) {
            // another program's instruction or a structure line passes; Difrin's own keyword mistyped does not
            if (!TSML_Text_Tools::Mistyped_Own_Keyword(word, Difrin_Keys).empty())
                Error_Message(s, TSML_Text_Tools::Unknown_Keyword_Text(word, number, file, Difrin_Keys));
            continue;
        }
        if (key == "TITLE") {
            // "Title" and the text after one blank or more, as the format page writes it
            c.title = trimmed(rest);
            if (c.title.size() > 140) c.title.resize(140);
        } else if (key == "JOBTYPE") {
            const std::string v = trimmed(rest);
            c.radiation = (!v.empty() && (v[0] == 'N' || v[0] == 'n')) ? 1 : 0;
        } else if (key == "LAMBDA") {
            const auto v = numbers(rest, 1);
            if (bad.empty()) c.lambda = v ? float((*v)[0]) : 1.56f;
        } else if (key == "UVWX") {
            const auto v = numbers(rest, 4);
            if (v) { c.U = float((*v)[0]); c.V = float((*v)[1]); c.W = float((*v)[2]); c.X = float((*v)[3]); }
            else if (bad.empty()) { c.U = 0.02f; c.V = -0.02f; c.W = 0.12f; c.X = 0.0015f; }
        } else if (key == "PATTERN") {
            const auto v = numbers(rest, 3);
            float a = 1.0f, st = 0.05f, b = 140.0f;
            if (v) { a = float((*v)[0]); st = float((*v)[1]); b = float((*v)[2]); }
            if (!bad.empty()) continue;
            if (Two_Theta_Range_Is_Valid(a, st, b)) { c.thmin = a; c.step = st; c.thmax = b; }
            else Error_Message(s, Bad_Range_Message);
        } else if (key == "BACKGD") {
            const auto v = numbers(rest, 1);
            if (bad.empty()) c.bkg = v ? float((*v)[0]) : 20.0f;
        } else if (key == "SIZE_LG") {
            const auto v = numbers(rest, 2);
            if (v) { c.Ls = float((*v)[0]); c.Gs = float((*v)[1]); }
            else if (bad.empty()) { c.Ls = 4900.0f; c.Gs = 4900.0f; }
        } else if (key == "POWFILE") {
            std::string v = trimmed(rest);
            if (v.size() > 80) v.resize(80);
            s.output_data_file = v.empty() ? trimmed(s.job_name) + "_difrin.dat" : v;
        } else if (key == "REFLIST") {
            s.reflection_list = true;
        } else if (key == "SUPCEL") {
            // three integers and one character; anything less changes nothing
            const std::string t = rest;
            const auto v = numbers(t, 3);
            if (!v) continue;
            bool integral = true;
            for (double d : *v) integral = integral && d == std::floor(d) && std::fabs(d) < 1e6;
            std::size_t i = 0;
            for (int w = 0; w < 3; ++w) {
                while (i < t.size() && (t[i] == ' ' || t[i] == ',')) ++i;
                while (i < t.size() && t[i] != ' ' && t[i] != ',') ++i;
            }
            while (i < t.size() && (t[i] == ' ' || t[i] == ',')) ++i;
            if (!integral || i >= t.size()) continue;
            s.supercell = true;
            s.N1 = int((*v)[0]);
            s.N2 = int((*v)[1]);
            s.N3 = int((*v)[2]);
            if (t[i] == 'Y' || t[i] == 'y') s.save_atoms = true;
        } else if (key == "RANDOMB") {
            const auto v = numbers(rest, 1);
            if (bad.empty()) s.box_side = v ? float((*v)[0]) : 0.5f;
        }
    }
}

void Read_Input_File(Difrin_State& s) {
    s.program_state = 0;
    const std::string name = trimmed(s.input_file);
    if (name.empty()) {
        s.program_state = -1;
        return;
    }
    std::string file = name, mode;
    // the extension of the file's own name: a dot of its folder is none
    const std::string ext = upper(TSML_Text_Tools::Extension_Of_Path(name, false).substr(0, 3));
    if (ext.empty()) {
        if (std::filesystem::exists(in_work(s, name + ".cif"))) {
            file = name + ".cif";
            mode = "CIF";
        } else {
            file = name + ".tsl";
            mode = "TSL";
            if (!std::filesystem::exists(in_work(s, file))) Error_Message(s, "Extention file unknown!");
        }
    } else {
        if (ext == "CIF") mode = "CIF";
        else {
            mode = "TSL";
            if (ext != "TSL") Error_Message(s, "Extention file unknown!");
        }
    }
    read_structure(s, in_work(s, file).string(), mode, nullptr);
    if (s.program_state == 0 && mode == "TSL") Keep_Source(s, read_whole(in_work(s, file)));
}

void Read_Input_Text(Difrin_State& s, std::string_view text, const std::string& name) {
    s.program_state = 0;
    TSML_Structure_Files::File_Lines_Type lines;
    std::size_t i = 0;
    while (i <= text.size()) {
        const auto e = text.find('\n', i);
        std::string line(text.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.Lines.push_back(std::move(line));
        if (e == std::string_view::npos) break;
        i = e + 1;
    }
    lines.Line_Count = int(lines.Lines.size());
    read_structure(s, name, "TSL", &lines);
    if (s.program_state == 0) Keep_Source(s, text);
}

void Keep_Source(Difrin_State& s, std::string_view text) {
    Difrin_State::Source_File f;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto e = text.find('\n', i);
        f.lines.emplace_back(text.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
        if (e == std::string_view::npos) break;
        i = e + 1;
    }
    f.final_line_end = text.empty() || text.back() == '\n';
    f.keyword_lines = keyword_lines(s);
    f.atoms = s.atoms_read;
    s.source = std::move(f);
}

std::string Input_File_Text(const Difrin_State& s) {
    if (!s.source) {
        std::ostringstream o;
        Write_Input_Lines(o, s);
        return o.str();
    }
    const auto& src = *s.source;
    const auto now = keyword_lines(s);
    const int n_now = TSML_Atoms::Atom_Count(s.atoms_read), n_before = TSML_Atoms::Atom_Count(src.atoms);
    int last_atom_line = -1;
    for (std::size_t l = 0; l < src.lines.size(); ++l)
        if (keyword_of(src.lines[l]) == "ATOM") last_atom_line = int(l);
    std::vector<std::string> out;
    // Difrin's keywords the file has, before or after its atoms: each stays where it is
    std::vector<std::string> seen;
    for (const std::string& line : src.lines)
        if (const std::string key = keyword_of(line); !key.empty() && key != "ATOM") seen.push_back(key);
    bool added = false;
    // Difrin's lines the file did not have, where the value differs from what was taken for it
    const auto add_missing = [&] {
        if (added) return;
        added = true;
        for (const auto& [key, line] : now) {
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            const std::string* before = line_of(src.keyword_lines, key);
            if (!before || *before != line) out.push_back(line);
        }
    };
    const auto add_atoms_from = [&](int first) {
        for (int a = first; a < n_now; ++a) out.push_back(atom_line(s.atoms_read.Atoms[std::size_t(a)]));
    };
    int atom = 0;
    for (std::size_t l = 0; l < src.lines.size(); ++l) {
        const std::string& line = src.lines[l];
        const std::string key = keyword_of(line);
        if (key == "ATOM") {
            add_missing();
            if (atom < n_now) {
                const auto& a = s.atoms_read.Atoms[std::size_t(atom)];
                out.push_back(atom < n_before ? merged_atom_line(line, src.atoms.Atoms[std::size_t(atom)], a) : atom_line(a));
            }
            ++atom;
            if (int(l) == last_atom_line) add_atoms_from(atom);
            continue;
        }
        if (!key.empty()) {
            const std::string* before = line_of(src.keyword_lines, key);
            const std::string* after = line_of(now, key);
            if ((!before && !after) || (before && after && *before == *after)) out.push_back(line);
            else if (after) out.push_back(*after);
            continue;  // a keyword dropped (Reflist unticked) goes
        }
        out.push_back(line);
    }
    add_missing();
    if (last_atom_line < 0) add_atoms_from(0);
    std::string text;
    for (std::size_t l = 0; l < out.size(); ++l) {
        text += out[l];
        if (l + 1 < out.size() || src.final_line_end) text += '\n';
    }
    return text;
}

void Write_Input_Lines(std::ostream& o, const Difrin_State& s) {
    for (const auto& kl : keyword_lines(s)) o << kl.second << '\n';
    for (int i = 0; i < TSML_Atoms::Atom_Count(s.atoms_read); ++i) o << atom_line(s.atoms_read.Atoms[std::size_t(i)]) << '\n';
}

bool Write_Input_File(Difrin_State& s, const std::optional<std::string>& chosen) {
    std::string file;
    if (!trimmed(s.job_name).empty()) {
        file = trimmed(s.job_name) + ".tsl";
    } else {
        if (!chosen || trimmed(*chosen).empty()) return false;  // the dialog was not confirmed
        file = std::filesystem::path(trimmed(*chosen)).filename().string();
        s.input_file = file;
        // the job name follows the chosen name, so that the report is not ".powder"
        s.job_name = TSML_Text_Tools::Job_Name_Of(file);
    }
    const std::string text = Input_File_Text(s);
    std::string why;
    if (!Tessera::write_whole_file(in_work(s, file).string(), text, why)) {
        Error_Message(s, Tessera::write_error_message(file, why));
        return false;
    }
    Keep_Source(s, text);
    return true;
}

void Write_Template_Lines(std::ostream& o, const Difrin_State& s) {
    const auto& c = s.conditions;
    o << "Title  Powder diffraction pattern calculation for SrTiO3\n"
      << "Cell     3.900   3.900  3.900   90.0  90.0  90.0\n"
      << "Spgr  P m -3 m\n"
      << "Jobtype   neutrons\n"
      << "Lambda " << fmt_F(c.lambda, 12, 5) << '\n'
      << "UVWX " << fmt_F(c.U, 15, 5) << fmt_F(c.V, 15, 5) << fmt_F(c.W, 15, 5) << fmt_F(c.X, 15, 5) << '\n'
      << pattern_line(c) << '\n'
      << "Backgd " << fmt_F(c.bkg, 12, 3) << '\n'
      << "Size_LG " << fmt_F(c.Ls, 10, 2) << fmt_F(c.Gs, 10, 2) << '\n'
      << "POWfile " << trimmed(s.output_data_file) << '\n'
      // Occupancies of the format: site over general multiplicity (48) for these full sites.
      << "Atom   Sr   Sr   0.5000  0.5000  0.5000  0.4400   0.0208333\n"
      << "Atom   Ti   Ti   0.0000  0.0000  0.0000  0.3400   0.0208333\n"
      << "Atom   O    O    0.5000  0.0000  0.0000  0.5300   0.0625000\n";
}

void Set_Template_Structure(Difrin_State& s) {
    TSML_Crystal_Metrics::Set_Cell({3.9f, 3.9f, 3.9f}, {90.0f, 90.0f, 90.0f}, s.cell);
    TSML_Symmetry::Set_SpaceGroup("P m -3 m", s.group);
    struct Row { const char* lab; float x, y, z, b, occ; };
    const Row rows[] = {{"Sr", 0.5f, 0.5f, 0.5f, 0.44f, 1.0f / 48.0f},
                        {"Ti", 0, 0, 0, 0.34f, 1.0f / 48.0f},
                        {"O", 0.5f, 0, 0, 0.53f, 3.0f / 48.0f}};
    TSML_Atoms::Allocate_Atom_List(3, s.atoms_read);
    for (int i = 0; i < 3; ++i) {
        auto& a = s.atoms_read.Atoms[std::size_t(i)];
        a.Label = rows[i].lab;
        a.Chem_Symbol = rows[i].lab;
        a.Sfac_Symbol = rows[i].lab;
        a.X = {rows[i].x, rows[i].y, rows[i].z};
        a.Biso = rows[i].b;
        a.Occ = rows[i].occ;
        a.Mult = TSML_Symmetry::Site_Multiplicity(a.X, s.group);
    }
}

bool Write_Template_File(Difrin_State& s, const std::string& name) {
    std::ostringstream out;
    Write_Template_Lines(out, s);
    std::string why;
    if (!Tessera::write_whole_file(in_work(s, name).string(), out.str(), why)) {
        Error_Message(s, Tessera::write_error_message(name, why));
        return false;
    }
    s.input_file = std::filesystem::path(name).filename().string();
    s.job_name = TSML_Text_Tools::Job_Name_Of(s.input_file);
    return true;
}

} // namespace Difrin
