#include "kovalent/instructions.hpp"

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <vector>
#include <string>
#include <string_view>

#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/text_basics.hpp"
#include "structfiles/ion_charge.hpp"
#include "structfiles/tsl_structure.hpp"
#include "tables/element_lookups.hpp"

namespace kovalent {

namespace {

bool starts(std::string_view upper, std::string_view key) { return upper.substr(0, key.size()) == key; }

// Columns from (1-based) to the end; empty past the end.
std::string_view from_column(std::string_view line, std::size_t column) {
    return column - 1 < line.size() ? line.substr(column - 1) : std::string_view();
}

std::string trim_right(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// The rest of the line after its first blank, the whole line when it has none.
std::string after_first_blank(std::string_view line) {
    const auto b = line.find(' ');
    return trim_right(b == std::string_view::npos ? line : line.substr(b + 1));
}

std::string cut80(std::string s) {
    if (s.size() > 80) s.resize(80);
    return s;
}

void refuse(Run_Instructions& in, int number, const std::string& line, std::string reason) {
    if (in.Refused_Line_Number != 0) return;
    in.Refused_Line_Number = number;
    in.Refused_Line = trim_right(line);
    in.Refused_Reason = std::move(reason);
}

std::string limit_text(float v) {
    std::string t = std::to_string(v);
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// A value that read: finite and within [low, high] (above low when low_open).
bool within(float v, float low, float high, bool low_open) {
    return std::isfinite(v) && (low_open ? v > low : v >= low) && v <= high;
}

void check_range(Run_Instructions& in, int number, const std::string& line, const char* what, float v, float low,
                 float high, bool low_open) {
    if (within(v, low, high, low_open)) return;
    refuse(in, number, line,
           std::string(what) + " must be " + (low_open ? "above " : "at least ") + limit_text(low) + " and at most " +
               limit_text(high));
}

// The text of a keyword's values from column on, up to a comment "!" or the slash that ends a
// free-format record.
std::string_view value_text(const std::string& line, std::size_t column) {
    const std::string_view v = from_column(line, column);
    return v.substr(0, v.find_first_of("!/"));
}

// The first numbers of values into out, each word read whole by the checked field reader (blanks or
// commas between them, what follows the last target ignored): the count given, or -1 with the line
// refused when a word is no number, so that a mistyped value never becomes the default.
int read_fields(Run_Instructions& in, int number, const std::string& line, std::string_view rest,
                std::initializer_list<float*> out) {
    int n = 0;
    for (float* target : out) {
        const std::size_t b = rest.find_first_not_of(" ,\t");
        if (b == std::string_view::npos) break;
        std::size_t e = rest.find_first_of(" ,\t", b);
        if (e == std::string_view::npos) e = rest.size();
        const std::string_view word = rest.substr(b, e - b);
        if (!TSML_Text_Tools::Read_Number_Field(word, *target)) {
            refuse(in, number, line, TSML_Text_Tools::Number_Field_Error("", 0, word));
            return -1;
        }
        rest.remove_prefix(e);
        ++n;
    }
    return n;
}

void read_map_line(std::string_view upper, const std::string& line, Run_Instructions& in) {
    const std::string_view values = from_column(upper, 5);
    std::string species(4, ' ');
    auto& n = in.Ngrid;
    if (!Tessera::read_list(values, {&n[0], &n[1], &n[2], &species, &in.Drmax, &in.Delta}).ok()) {
        species.assign(4, ' ');
        if (!Tessera::read_list(values, {&n[0], &n[1], &n[2], &species, &in.Drmax}).ok()) {
            species.assign(4, ' ');
            in.Drmax = 4.0f;
            n = {32, 32, 32};
        }
    }
    in.Ion_Species = TSML_Text_Tools::Upper_Case(species);
    std::string symbol(2, ' ');
    TSML_Element_Tables::Elem_Symbol_From_Label(in.Ion_Species, symbol);
    in.Ion_Symbol = TSML_Text_Tools::Upper_Case(symbol);
    // A species without a charge that reads ("LI1", "LI+X") keeps 0: the species step stops the run.
    if (!TSML_Structure_Files::Type_Symbol_Charge(Tessera::trim(in.Ion_Species), in.Ion_Charge)) in.Ion_Charge = 0.0f;
    if (!Map_Grid_Valid(n) && !in.Map_Grid_Invalid) {
        in.Map_Grid_Invalid = true;
        in.Invalid_Map_Line = trim_right(line);
    }
}

// Kovalent's keywords as scan_line compares them, then those of the other programs that read a TSL file
// (orbika, difrin), whose lines it passes over, as it passes over a magnetic structure's block
// (mag_structure ... end_mag_structure). Any other word is refused: a mistyped "Aton" would drop its atom
// from every sum without a word.
constexpr TSML_Text_Tools::Keyword_Entry Keys[] = {
    {"BVPARM", 5, true},     {"PRX_CMD", 7, true}, {"BVELPAR", 7, true},  {"DMAX", 4, true},
    {"RESTDA", 6, true},     {"RESTR_FILE", 5, true}, {"RESTRAINTS", 5, true}, {"SOFTBVS", 7, true},
    {"TOL", 3, true},        {"DISTANCE", 6, true}, {"OUTMAP", 6, true},  {"PERCOLATION", 11, true},
    {"MAP", 0},         {"BVEL", 4},    {"VDIST", 5},     {"RADIATION", 0}, {"WAVE", 4},     {"D_MIN", 0},
    {"JOBTYPE", 0},     {"LAMBDA", 0},  {"UVWX", 0},      {"PATTERN", 0},  {"BACKGD", 0},   {"SIZE_LG", 0},
    {"POWFILE", 0},     {"REFLIST", 0}, {"SUPCEL", 0},    {"RANDOMB", 0},  {"DETSAMP", 0},  {"DIFGEOM", 0},
    {"DMIN", 0},        {"ANGFIL", 0},  {"ELDFIL", 0},    {"HKLFIL", 0},   {"LAUE", 0},     {"REFFIL", 0}};

// The first word of a line, upper case.
std::string first_word(std::string_view line) {
    const std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return TSML_Text_Tools::Upper_Case(line.substr(b, line.find_first_of(" \t", b) - b));
}

void scan_line(const std::string& line, int number, Run_Instructions& in) {
    if (std::string why; !TSML_Structure_Files::Tsl_Known_Keyword(line, Keys, why)) {
        refuse(in, number, line, why);
        return;
    }
    const std::string upper_text = TSML_Text_Tools::Upper_Case(line);
    const std::string_view up = upper_text;

    if (starts(up, "TITL")) {
        std::string title = trim_right(from_column(up, 6));
        in.Title = title.empty() ? std::string(1, ' ') : std::move(title);
        return;
    }
    if (starts(up, "BVPAR")) {
        in.User_Bvpar = true;
        in.Bvpar_Lines.push_back(cut80(after_first_blank(up)));
        return;
    }
    if (starts(up, "PRX_CMD")) {
        in.Prx_Cmd_Lines.push_back(cut80(after_first_blank(line)));
        // The numbers of the viewer's bond (CONN species species dmin dmax) and box (BOX six bounds) go to
        // the VESTA file as written: one that does not read would make that file unreadable.
        std::istringstream ws(in.Prx_Cmd_Lines.back());
        std::vector<std::string> w;
        for (std::string t; ws >> t;) w.push_back(t);
        const bool conn = !w.empty() && TSML_Text_Tools::Upper_Case(w[0]) == "CONN";
        const bool box = !w.empty() && TSML_Text_Tools::Upper_Case(w[0]) == "BOX";
        for (std::size_t k = conn ? 3 : 1; (conn || box) && k < w.size(); ++k)
            if (float x = 0.0f; !TSML_Text_Tools::Read_Number_Field(w[k], x)) {
                refuse(in, number, line, TSML_Text_Tools::Number_Field_Error("", 0, w[k]));
                break;
            }
        return;
    }
    if (starts(up, "BVELPAR")) {
        in.User_Bvelpar = true;
        in.Bvelpar_Lines.push_back(cut80(after_first_blank(up)));
        return;
    }
    if (starts(up, "DMAX")) {
        // One number is the distance cut-off, the angle cut-off keeping its default.
        if (read_fields(in, number, line, value_text(line, 5), {&in.Dmax, &in.Dangl}) < 0) return;
        in.Dmax_Line = number;
        in.Dmax_Text = trim_right(line);
        check_range(in, number, line, "the distance cut-off (A)", in.Dmax, 0.0f, Max_Distance, true);
        check_range(in, number, line, "the angle cut-off (A)", in.Dangl, 0.0f, Max_Distance, false);
        return;
    }
    if (starts(up, "RESTDA")) {
        if (read_fields(in, number, line, value_text(line, 7), {&in.Rdmax, &in.Ramin}) < 0) return;
        check_range(in, number, line, "the restraint distance (A)", in.Rdmax, 0.0f, Max_Distance, true);
        check_range(in, number, line, "the smallest restraint angle (degrees)", in.Ramin, 0.0f, 180.0f, false);
        return;
    }

    if (starts(up, "RESTR_FILE")) {
        in.Restr_File_Given = true;
        // gKovalent writes the name after three blanks.
        std::string name = after_first_blank(line);
        name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
        in.Restr_File = name;
        // Written in the job's folder (or a folder in it), as every file of the run: never outside it.
        const std::string n = Tessera::trim(name);
        bool outside = n.starts_with('/');
        for (const auto& part : std::filesystem::path(n)) outside = outside || part == "..";
        if (outside) refuse(in, number, line, "the restraints file " + n + " must be in the job's folder");
    }
    if (starts(up, "SOFTBVS")) {
        in.Soft_Bvs = true;
        return;
    }
    if (starts(up, "TOL")) {
        if (read_fields(in, number, line, value_text(line, 4), {&in.Tol}) < 0) return;
        if (in.Tol < 0.001f) in.Tol = 30.0f;
        return;
    }
    if (starts(up, "DISTAN")) in.Distance_Out = true;
    if (starts(up, "RESTR")) in.Restraints_Out = true;
    if (starts(up, "OUTMAP")) {
        in.Outmap = true;
        if (up.find("MIST") != std::string_view::npos) in.Mist = true;
    }
    if (starts(up, "PERCOLATION")) {
        if (read_fields(in, number, line, value_text(line, 12), {&in.Emax_Percol}) < 0) return;
        in.Percolation = true;
    }
    if (starts(up, "MAP ") || starts(up, "BVEL")) {
        // The grid, the species and two numbers: a number word that does not read refuses the line, where
        // the reader's fallback would put the default grid and cut-off in its place.
        std::string_view rest = value_text(line, 5);
        for (int k = 0;; ++k) {
            const std::size_t b = rest.find_first_not_of(" ,\t");
            if (b == std::string_view::npos || k > 5) break;
            std::size_t e = rest.find_first_of(" ,\t", b);
            if (e == std::string_view::npos) e = rest.size();
            const std::string_view word = rest.substr(b, e - b);
            if (float x = 0.0f; k != 3 && !TSML_Text_Tools::Read_Number_Field(word, x)) {
                refuse(in, number, line, TSML_Text_Tools::Number_Field_Error("", 0, word));
                return;
            }
            rest.remove_prefix(e);
        }
        read_map_line(up, line, in);
        check_range(in, number, line, "the map cut-off (A)", in.Drmax, 0.0f, Max_Map_Cutoff, true);
        if (!std::isfinite(in.Delta)) refuse(in, number, line, "the map's energy or valence window is not finite");
        if (starts(up, "MAP"))
            in.Bvs_Map = true;
        else
            in.Bvel_Map = true;
    } else if (starts(up, "VDIST")) {
        in.Vdist_Out = true;
    }
}

} // namespace

bool Map_Grid_Valid(const std::array<int, 3>& ngrid) {
    long long points = 1;
    for (const int n : ngrid) {
        if (n < 1) return false;
        points *= n;
        if (points > Max_Map_Points) return false;
    }
    return true;
}

void Read_Instructions(const std::vector<std::string>& lines, Run_Instructions& instr) {
    // A keyword indented by blanks is read as one at the start of its line.
    bool magnetic_block = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string w = first_word(lines[k]);
        if (w.rfind("MAG_STRUCTURE", 0) == 0) magnetic_block = true;
        if (magnetic_block) {
            if (w.rfind("END_MAG", 0) == 0) magnetic_block = false;
            continue;
        }
        const std::size_t b = lines[k].find_first_not_of(" \t");
        scan_line(b == std::string::npos || b == 0 ? lines[k] : lines[k].substr(b), int(k + 1), instr);
    }
}

void Read_Instructions(const TSML_Structure_Files::File_Lines_Type& lines, Run_Instructions& instr) {
    Read_Instructions(lines.Lines, instr);
}

} // namespace kovalent
