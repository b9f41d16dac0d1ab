// The scattering-factor file and the other set-up routines of a run.
#include "stacking/engine/scattering_factors.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "math/fortran_format.hpp"
#include "math/suite_version.hpp"
#include "math/trigonometry.hpp"
#include "math/regular_file.hpp"
#include "stacking/engine/form_factors.hpp"
#include "tables/element_table.hpp"
#include "tables/xray_form_table.hpp"

namespace stacking {

// Returns the text up to the first blank. The reader below uses it only to show the file name in
// messages; the file itself is opened with the full sfc_path.
std::string Name_Length_Text(std::string_view text) {
    std::size_t p = text.find(' ');
    std::string r(text.substr(0, p));
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

namespace {
// Builds the four-character key by which atom labels and file lines are compared: fe becomes FE
// followed by two blanks, and longer text is cut. Only a to z are changed, whatever the locale.
std::string upper4(std::string_view t) {
    std::string r(t.substr(0, std::min<std::size_t>(4, t.size())));
    r.resize(4, ' ');
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}
// An odd blank goes to the right: abc in width 6 gets one blank before and two after. Text longer
// than w is cut to w.
std::string centred(std::string_view t, std::size_t w) {
    std::string r((w - std::min(w, t.size())) / 2, ' ');
    r += t;
    r.resize(w, ' ');
    return r;
}
} // namespace

void Write_Lamellor_Banner(std::ostream& out) {
    // One blank and 54 underscores make 55 characters, the width to which the other lines are
    // padded.
    const std::string rule = " " + std::string(54, '_');
    const std::string blank(55, ' ');
    auto left = [](std::string t) {
        t.resize(55, ' ');
        return t;
    };
    const std::string lines[21] = {rule,
                                   blank,
                                   centred("_______ Lamellor 2026 _______", 55),
                                   rule,
                                   rule,
                                   blank,
                                   centred("A computer program based on Strativ for", 55),
                                   centred("refining faulted layered structures", 55),
                                   blank,
                                   left("     Authors of Strativ:"),
                                   centred("the Strativ authors", 55),
                                   blank,
                                   left("     Authors of Lamellor:"),
                                   centred("the contributors of this suite", 55),
                                   centred("(see the README)", 55),
                                   blank,
                                   blank,
                                   blank,
                                   blank,
                                   centred("[Version " TESSERA_SUITE_VERSION "]", 56),
                                   rule};
    for (const auto& l : lines) out << l << '\n';
    out << '\n' << '\n';
}

// Reads a number the way a fixed-column Fortran field is read: blanks anywhere are ignored and an
// empty field is 0. It collects the digits without the point and applies one power of ten at the
// end. On failure value may already hold 0 or a non-finite number, so the result must be checked
// before use.
bool Read_Sfc_Field(std::string_view field, double& value) {
    std::string t;
    for (char c : field)
        if (c != ' ') t += c;
    value = 0.0;
    if (t.empty()) return true;
    std::size_t p = 0;
    int sign = 1;
    if (t[p] == '+' || t[p] == '-') sign = t[p++] == '-' ? -1 : 1;
    std::string intpart, frac;
    bool point = false;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) intpart += t[p++];
    if (p < t.size() && t[p] == '.') {
        point = true;
        ++p;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) frac += t[p++];
    }
    // A lone sign or a lone point is no number.
    if (intpart.empty() && frac.empty()) return false;
    int expo = 0;
    if (p < t.size()) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[p])));
        // The exponent may start with E, D or just a sign, so 1.5-3 is read as 0.0015. A bare sign
        // is not skipped here, because the next step still has to read it.
        if (c == 'E' || c == 'D') ++p;
        else if (c != '+' && c != '-') return false;
        int es = 1;
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) es = t[p++] == '-' ? -1 : 1;
        std::string ed;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) ed += t[p++];
        // Four digits at most keep stoi within int; anything left over after the exponent makes
        // the field invalid.
        if (ed.empty() || p != t.size() || ed.size() > 4) return false;
        expo = es * std::stoi(ed);
    }
    std::string digits = intpart + frac;
    if (digits.size() > 30) return false;
    double v = std::stod(digits.empty() ? "0" : digits);
    // Without a point the last six digits count as decimals: 1234567 gives 1.234567, and 5E2 gives
    // 0.0005. With a point the scale follows the digits after it: 12.5 is 125 with scale -1.
    int scale = point ? -static_cast<int>(frac.size()) : -6;
    value = sign * v * std::pow(10.0, scale + expo);
    // A large exponent can overflow to infinity, which is refused here.
    return std::isfinite(value);
}

namespace {
// Integer counterpart of Read_Sfc_Field: blanks are ignored and an empty field is 0. At most three
// digits after an optional sign are accepted, and v stays 0 when the field is refused.
bool read_int_field(std::string_view field, int& v) {
    std::string t;
    for (char c : field)
        if (c != ' ') t += c;
    v = 0;
    if (t.empty()) return true;
    std::size_t p = 0;
    int sign = 1;
    if (t[0] == '+' || t[0] == '-') sign = t[p++] == '-' ? -1 : 1;
    if (p == t.size() || t.size() - p > 3) return false;
    int r = 0;
    for (; p < t.size(); ++p) {
        if (!std::isdigit(static_cast<unsigned char>(t[p]))) return false;
        r = r * 10 + (t[p] - '0');
    }
    v = sign * r;
    return true;
}
} // namespace

// Works in two passes. The first gathers the distinct atom types of all layers and stores each
// atom's type number; the second scans the file and fills the tables for those types alone. The
// result is true only if every type was found.
bool Read_Scatt_Factor_File(Engine_State& s, std::istream& in) {
    const std::string name = Name_Length_Text(s.sfc_path);
    say(s, " => Reading scattering factor datafile'" + name + "'. . .");
    // Results of an earlier read must be cleared, or a type marked as found would be skipped in
    // the new file.
    for (int t = 1; t <= max_atom_types; ++t) {
        s.type_found(t) = false;
        s.atom_types(t) = "    ";
    }
    s.n_atom_types = 0;
    if (s.n_layer_defs < 0 || s.n_layer_defs > max_layers) {
        say(s, " => ERROR: Number of layer definitions must be 0 to 20");
        return false;
    }
    for (int d = 1; d <= s.n_layer_defs; ++d) {
        const int na = s.layer_n_atoms(d);
        if (na > max_atoms) {
            say(s, " => ERROR: More than 200 atoms in layer " + std::to_string(d));
            return false;
        }
        for (int a = 1; a <= na; ++a) {
            // Labels are compared after upper4, so Fe and FE share one type.
            const std::string up = upper4(s.def(d).atoms[static_cast<std::size_t>(a - 1)].atom_label);
            int found = 0;
            for (int t = 1; t <= s.n_atom_types; ++t)
                if (s.atom_types(t) == up) found = t;
            if (found == 0) {
                // Checked before the increment below, so that a new type is never stored beyond
                // max_atom_types.
                if (s.n_atom_types >= max_atom_types) {
                    say(s, " => There are too many types of atoms in layer " + Tessera::fmt_I(d, 2));
                    say(s, " => Atoms recorded so far are:");
                    for (int n = 1; n <= max_atom_types; ++n)
                        say(s, "       Atom type " + Tessera::fmt_I(n, 2) + "   " + s.atom_types(n));
                    say(s, " => Maximum number of types allowed is " + Tessera::fmt_I(max_atom_types, 2));
                    return false;
                }
                s.atom_types(++s.n_atom_types) = up;
                found = s.n_atom_types;
            }
            s.type_of(d, a) = found;
        }
    }
    std::string line;
    int line_no = 0;
    // With no atom types the file is not read at all, and the routine still succeeds.
    while (s.n_atom_types > 0 && std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Padding to 120 lets the fixed-column substr calls below work on short lines; the last
        // column used is 116, counted from 0. A carriage return is removed first, so that it
        // cannot end up inside a field.
        line.resize(120, ' ');
        s.sfc_line = line;
        const std::string key = upper4(line);
        int t = 0;
        for (int q = 1; q <= s.n_atom_types && t == 0; ++q)
            if (s.atom_types(q) == key) t = q;
        // Once every type is found the rest of the file is ignored, so bad data further down does
        // no harm to the run.
        bool all_found = true;
        for (int q = 1; q <= s.n_atom_types; ++q) all_found = all_found && s.type_found(q);
        if (all_found) break;
        // The first line for a type wins; later lines with the same key are skipped unread, as are
        // lines of unused types.
        if (t == 0 || s.type_found(t)) continue;
        s.type_found(t) = true;
        bool ok = true;
        if (s.radiation == neutron) {
            ok = Read_Sfc_Field(std::string_view(line).substr(103, 11), s.n_sf(t));
        } else {
            // Nine fields of 11 characters follow the 4-character key, filling columns 4 to 102
            // counted from 0. The neutron length then starts at 103 and Z at 114.
            for (int c = 0; c < 9 && ok; ++c) ok = Read_Sfc_Field(std::string_view(line).substr(4 + 11 * static_cast<std::size_t>(c), 11), s.x_sf(t)[static_cast<std::size_t>(c)]);
            if (ok && s.radiation != xray) {
                double unused = 0.0;
                // The neutron field is not stored here but must still be readable, or the line is
                // refused.
                ok = Read_Sfc_Field(std::string_view(line).substr(103, 11), unused) &&
                     read_int_field(std::string_view(line).substr(114, 3), s.e_z(t));
            }
        }
        if (!ok) {
            say(s, " => ERROR reading scattering factor data. (file " + name + ", line " + std::to_string(line_no) + ")");
            return false;
        }
    }
    // The loop also ends at the normal end of the file; bad() singles out a real read error.
    if (in.bad()) {
        say(s, " => Scattering factor file '" + name + "' DEFECTIVE.");
        return false;
    }
    bool all = true;
    // All missing types are reported before the routine fails, not just the first.
    for (int t = 1; t <= s.n_atom_types; ++t) {
        if (s.type_found(t)) continue;
        all = false;
        say(s, " => ERROR: Data for atom '" + s.atom_types(t) + "' NOT FOUND IN FILE '" + name + "'");
        ATOMS(s, s.sfc_path);
    }
    if (all) say(s, " => Scattering factor data read in.");
    return all;
}

bool Read_Scatt_Factor_File(Engine_State& s) {
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(s.sfc_path, in, why)) {
        // A missing file gets its own message; for other failures the reason from open_input_file
        // is shown.
        say(s, Tessera::file_kind(s.sfc_path) == Tessera::File_Kind::Missing
                   ? " => Scattering factor file not found: " + s.sfc_path
                   : " => Scattering factor file not read: " + why);
        return false;
    }
    return Read_Scatt_Factor_File(s, in);
}

void Write_Data_Sfc(std::ostream& out) {
    using namespace TSML_Element_Tables;
    // The reader has no special rule for comments. It skips these lines because their first four
    // characters match no atom type.
    out << "! Scattering factors for the layer-stacking program, one line per atom or ion type.\n";
    out << "! Columns: type (1-4), X-ray a1 b1 a2 b2 a3 b3 a4 b4 c (9 x 11), neutron length in 10^-12 cm (11), Z (3).\n";
    out << "! X-ray: International Tables four-Gaussian coefficients of the library's table; neutron: bound\n";
    out << "! coherent lengths of the library's element table (ions take their element's value).\n";
    const auto& xr = Xray_Form_Table_Rows();
    const auto& el = Element_Table_Rows();
    for (const Xray_Form_Type& r : xr) {
        std::string key(r.Key.view());
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (key.empty()) continue;
        // "fe+3" -> "FE3+", "o-2" -> "O2-", "h-1" -> "H1-".
        std::string sym, charge;
        std::size_t p = 0;
        while (p < key.size() && std::isalpha(static_cast<unsigned char>(key[p]))) sym += static_cast<char>(std::toupper(static_cast<unsigned char>(key[p++])));
        if (p < key.size()) {
            // The sign moves behind the digits: for fe+3 the digits are 3 and the charge becomes
            // 3+. A suffix that does not start with a sign is kept as it stands, which is why
            // substr steps back by one.
            char sign = key[p++];
            std::string digits = key.substr(p);
            if (sign == '+' || sign == '-') charge = digits + sign;
            else charge = key.substr(p - 1);
        }
        std::string name = sym + charge;
        // Short names are padded and longer ones cut, because the numbers must start right after
        // four characters.
        name.resize(4, ' ');
        // Stays 0 when the element table has no entry equal to the upper-case symbol.
        float b = 0.0f;
        for (const Element_Type& e : el) {
            std::string es(e.Symbol.view());
            while (!es.empty() && es.back() == ' ') es.pop_back();
            if (es == sym) {
                b = e.Scattering_Length;
                break;
            }
        }
        // The widths 4, nine times 11, 11 and 3 match the columns that Read_Scatt_Factor_File cuts
        // out.
        std::string line = name.substr(0, 4);
        for (int i = 0; i < 4; ++i) {
            line += Tessera::fmt_F(r.A[static_cast<std::size_t>(i)], 11, 5);
            line += Tessera::fmt_F(r.B[static_cast<std::size_t>(i)], 11, 5);
        }
        line += Tessera::fmt_F(r.C, 11, 5);
        line += Tessera::fmt_F(b, 11, 5);
        line += Tessera::fmt_I(r.Z, 3);
        out << line << '\n';
    }
}

// Tries the CORVALIN folder, then .zevra under HOME, then the current folder, and returns the
// first regular file. If none exists the last candidate is returned, so the failure shows up when
// the file is opened.
std::string Locate_Scatt_Factor_File() {
    std::vector<std::string> candidates;
    // An unset variable and one holding only blanks both give an empty string, and that candidate
    // is left out.
    auto set = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        std::string r = v ? v : "";
        while (!r.empty() && r.back() == ' ') r.pop_back();
        while (!r.empty() && r.front() == ' ') r.erase(r.begin());
        return r;
    };
    auto join = [](std::string dir, const char* file) {
        // A slash is added only where needed: /data and /data/ give the same path. An empty folder
        // stays empty, so the path does not become absolute.
        if (!dir.empty() && dir.back() != '/') dir += '/';
        return dir + file;
    };
    if (std::string c = set("CORVALIN"); !c.empty()) candidates.push_back(join(c, "data.sfc"));
    if (std::string h = set("HOME"); !h.empty()) candidates.push_back(join(join(h, ".zevra"), "data.sfc"));
    candidates.push_back("data.sfc");
    for (const auto& p : candidates)
        if (std::filesystem::is_regular_file(p)) return p;
    return candidates.back();
}

// Prepares the constants of 1/d**2 = h*h*a0 + k*k*b0 + l*l*c0 + h*k*d0, which the rod and pattern
// routines use. It must run again after a change of the cell.
void Set_Recip_Constants(Engine_State& s) {
    // The layer cell: c normal to the layers, gamma kept in radians.
    const TSML_Math3D::Mat3d g = TSML_Crystal_Metrics::Reciprocal_Metric(
        {s.cell_a, s.cell_b, s.cell_c}, {90.0, 90.0, s.cell_gamma * TSML_Maths::Rad_To_Deg});
    s.a0 = g[0][0];
    s.b0 = g[1][1];
    s.c0 = g[2][2];
    // The metric is symmetric, so its two equal hk terms are joined in one factor. There are no hl
    // or kl terms because c is normal to the layers.
    s.d0 = 2.0 * g[0][1];
    s.ab0 = std::sqrt(s.a0 * s.b0);
    s.bc0 = std::sqrt(s.b0 * s.c0);
    s.ca0 = std::sqrt(s.c0 * s.a0);
}

// Stores each coordinate multiplied by two_pi, so a phase needs only the products with h, k and l:
// 0.25 becomes a quarter turn. These are copies, so a change of atom positions has no effect on
// them until this runs again.
void Coords_To_Phase(Engine_State& s) {
    // Both counts are capped at the table sizes, so excess layers or atoms are left out without a
    // message.
    for (int d = 1; d <= std::min(s.n_layer_defs, max_layers); ++d) {
        const int na = std::min(s.layer_n_atoms(d), max_atoms);
        for (int a = 1; a <= na; ++a)
            for (int c = 0; c < 3; ++c)
                s.phase_pos(d, a, c) = s.two_pi * s.def(d).atoms[static_cast<std::size_t>(a - 1)].pos[static_cast<std::size_t>(c)];
    }
}

} // namespace stacking
