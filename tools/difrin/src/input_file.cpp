// Reading and writing Difrin's input files.
#include "difrin/input_file.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "math/fortran_format.hpp"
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

// Columns from..80 (1-based) of a line, as a substring.
std::string columns(const std::string& line, std::size_t from) {
    if (line.size() < from) return {};
    return line.substr(from - 1, 80 - (from - 1));
}

// List-directed reals (blank or comma separated): exactly n of them or nothing.
std::optional<std::vector<double>> reals(const std::string& text, std::size_t n) {
    std::vector<double> v;
    std::size_t i = 0;
    while (v.size() < n) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
        if (i >= text.size()) return std::nullopt;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
        const std::string word = text.substr(i, j - i);
        char* end = nullptr;
        const double x = std::strtod(word.c_str(), &end);
        if (end != word.c_str() + word.size() || !std::isfinite(x)) return std::nullopt;
        v.push_back(x);
        i = j;
    }
    return v;
}

std::string job_of(const std::string& name, bool last_dot) {
    const auto p = last_dot ? name.rfind('.') : name.find('.');
    return p == std::string::npos ? name : name.substr(0, p);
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
    if (mode == "TSL") Apply_Keyword_Lines(lines.Lines, s);
    Update_Max_Sin_Theta_Over_Lambda(s.conditions);
}

} // namespace

void Apply_Keyword_Lines(const std::vector<std::string>& lines, Difrin_State& s) {
    auto& c = s.conditions;
    for (const std::string& raw : lines) {
        // the values are read from the left-adjusted line, where the keyword was recognised
        const std::string line = left_adjusted(raw);
        std::string key = upper(line.substr(0, std::min<std::size_t>(7, line.size())));
        key.resize(7, ' ');
        if (key.rfind("ATOM", 0) == 0) break;
        if (key == "TITLE  ") {
            c.title = trimmed(line.size() > 5 ? line.substr(5) : std::string());
            if (c.title.size() > 140) c.title.resize(140);
        } else if (key == "JOBTYPE") {
            const std::string v = trimmed(line.size() > 7 ? line.substr(7) : std::string());
            c.radiation = (!v.empty() && (v[0] == 'N' || v[0] == 'n')) ? 1 : 0;
        } else if (key == "LAMBDA ") {
            const auto v = reals(columns(line, 7), 1);
            c.lambda = v ? float((*v)[0]) : 1.56f;
        } else if (key == "UVWX   ") {
            const auto v = reals(columns(line, 7), 4);
            if (v) { c.U = float((*v)[0]); c.V = float((*v)[1]); c.W = float((*v)[2]); c.X = float((*v)[3]); }
            else { c.U = 0.02f; c.V = -0.02f; c.W = 0.12f; c.X = 0.0015f; }
        } else if (key == "PATTERN") {
            const auto v = reals(columns(line, 8), 3);
            float a = 1.0f, st = 0.05f, b = 140.0f;
            if (v) { a = float((*v)[0]); st = float((*v)[1]); b = float((*v)[2]); }
            if (Two_Theta_Range_Is_Valid(a, st, b)) { c.thmin = a; c.step = st; c.thmax = b; }
            else Error_Message(s, Bad_Range_Message);
        } else if (key == "BACKGD ") {
            const auto v = reals(columns(line, 7), 1);
            c.bkg = v ? float((*v)[0]) : 20.0f;
        } else if (key == "SIZE_LG") {
            const auto v = reals(columns(line, 8), 2);
            if (v) { c.Ls = float((*v)[0]); c.Gs = float((*v)[1]); }
            else { c.Ls = 4900.0f; c.Gs = 4900.0f; }
        } else if (key == "POWFILE") {
            std::string v = trimmed(line.size() > 7 ? line.substr(7) : std::string());
            if (v.size() > 80) v.resize(80);
            s.output_data_file = v.empty() ? trimmed(s.job_name) + "_difrin.dat" : v;
        } else if (key == "REFLIST") {
            s.reflection_list = true;
        } else if (key == "SUPCEL ") {
            // three integers and one character; anything less changes nothing
            const std::string t = columns(line, 7);
            const auto v = reals(t, 3);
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
            const auto v = reals(columns(line, 8), 1);
            s.box_side = v ? float((*v)[0]) : 0.5f;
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
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        if (std::filesystem::exists(in_work(s, name + ".cif"))) {
            file = name + ".cif";
            mode = "CIF";
        } else {
            file = name + ".tsl";
            mode = "TSL";
            if (!std::filesystem::exists(in_work(s, file))) Error_Message(s, "Extention file unknown!");
        }
    } else {
        const std::string ext = upper(name.substr(dot + 1, 3));
        if (ext == "CIF") mode = "CIF";
        else {
            mode = "TSL";
            if (ext != "TSL") Error_Message(s, "Extention file unknown!");
        }
    }
    read_structure(s, in_work(s, file).string(), mode, nullptr);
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
}

void Write_Input_Lines(std::ostream& o, const Difrin_State& s) {
    const auto& c = s.conditions;
    // two blanks: the reader recognises TITLE only when two follow it, and Save then Open keeps the title
    o << "Title  " << trimmed(c.title) << '\n';
    o << "Cell ";
    for (int i = 0; i < 3; ++i) o << fmt_F(s.cell.Lengths[std::size_t(i)], 10, 4);
    for (int i = 0; i < 3; ++i) o << fmt_F(s.cell.Angles[std::size_t(i)], 10, 2);
    o << '\n';
    o << "Spgr " << s.group.HM_Symbol.trimmed() << '\n';
    o << (c.radiation == 1 ? "Jobtype   Neutrons" : "Jobtype   X-rays") << '\n';
    o << "Lambda " << fmt_F(c.lambda, 12, 5) << '\n';
    o << "UVWX " << fmt_F(c.U, 15, 5) << fmt_F(c.V, 15, 5) << fmt_F(c.W, 15, 5) << fmt_F(c.X, 15, 5) << '\n';
    o << "Pattern " << fmt_F(c.thmin, 12, 2) << fmt_F(c.step, 12, 2) << fmt_F(c.thmax, 12, 2) << '\n';
    o << "Backgd " << fmt_F(c.bkg, 12, 3) << '\n';
    o << "Size_LG " << fmt_F(c.Ls, 10, 2) << fmt_F(c.Gs, 10, 2) << '\n';
    // the output data file name, so that Save then Open keeps it
    if (!trimmed(s.output_data_file).empty()) o << "POWfile " << trimmed(s.output_data_file) << '\n';
    if (s.reflection_list) o << "Reflist " << '\n';
    if (s.supercell) {
        o << "SupCel " << fmt_I(s.N1, 4) << fmt_I(s.N2, 4) << fmt_I(s.N3, 4) << (s.save_atoms ? "    Y" : "    N") << '\n';
        o << "RandomB " << fmt_F(s.box_side, 12, 3) << '\n';
    }
    for (int i = 0; i < TSML_Atoms::Atom_Count(s.atoms_read); ++i) {
        const auto& a = s.atoms_read.Atoms[std::size_t(i)];
        std::string lab = a.Label.trimmed().substr(0, 8);
        lab.resize(8, ' ');
        std::string sym = a.Chem_Symbol.trimmed();
        o << "Atom " << lab << std::string(4 - std::min<std::size_t>(4, sym.size()), ' ') << sym;
        for (int k = 0; k < 3; ++k) o << fmt_F(a.X[std::size_t(k)], 14, 4);
        o << fmt_F(a.Biso, 12, 4) << fmt_F(a.Occ, 12, 7) << '\n';
    }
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
        s.job_name = job_of(file, true);
    }
    std::ofstream out(in_work(s, file), std::ios::trunc);
    if (!out) {
        Error_Message(s, "Error opening the file: " + file);
        return false;
    }
    Write_Input_Lines(out, s);
    return bool(out);
}

void Write_Template_Lines(std::ostream& o, const Difrin_State& s) {
    const auto& c = s.conditions;
    o << "Title  Powder diffraction pattern calculation for SrTiO3\n"
      << "Cell     3.900   3.900  3.900   90.0  90.0  90.0\n"
      << "Spgr  P m -3 m\n"
      << "Jobtype   neutrons\n"
      << "Lambda " << fmt_F(c.lambda, 12, 5) << '\n'
      << "UVWX " << fmt_F(c.U, 15, 5) << fmt_F(c.V, 15, 5) << fmt_F(c.W, 15, 5) << fmt_F(c.X, 15, 5) << '\n'
      << "Pattern " << fmt_F(c.thmin, 12, 2) << fmt_F(c.step, 12, 2) << fmt_F(c.thmax, 12, 2) << '\n'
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
    std::ofstream out(in_work(s, name), std::ios::trunc);
    if (!out) {
        Error_Message(s, "Error opening the file: " + name);
        return false;
    }
    Write_Template_Lines(out, s);
    out.flush();
    s.input_file = std::filesystem::path(name).filename().string();
    s.job_name = job_of(s.input_file, false);
    return bool(out);
}

} // namespace Difrin
