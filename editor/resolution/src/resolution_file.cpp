// The resolution-file writer and loader of the resolution-file dialog.
#include "orvex/resolution_file.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/fortran_format.hpp"
#include "math/number_fields.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "orvex/job_files.hpp"
#include "orvex/resolution_resources.hpp"
#include "reflections/resolution_file.hpp"

namespace orvex {

const std::array<const char*, 13> Irf_Profile_Texts = {
    "Cauchy (Lorentzian)",
    "Gaussian",
    "Modified 1 Lorentzian",
    "Modified 2 Lorentzian",
    "Numerical profile",
    "Pearson VII",
    "Pseudo-Voigt",
    "Pseudo-Voigt * Axial divergence asymmetry",
    "Split pseudo-Voigt",
    "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry",
    "Tripled pseudo-Voigt",
    "T.O.F. pseudo-Voigt * Exponential function",
    "T.O.F. pseudo-Voigt * D-Spacing"};
// Parallel to the texts above: entry n uses index n - 1 in both arrays, so a change of order must
// be made in both. Entry 10, for example, is code 7. Each code from 0 to 12 occurs once, which
// lets the loader find an entry for any of them.
const std::array<int, 13> Irf_Profile_Codes = {1, 0, 2, 3, 8, 6, 5, 12, 11, 7, 4, 9, 10};
// The order matters to the writer's compatibility check: entries 1 to 4 belong to the
// constant-wavelength page and entries 5 and 6 to the time-of-flight page.
const std::array<const char*, 6> Irf_Jobt_Words = {"XR", "XRC", "NEUT", "NEUC", "TOF", "TOFC"};
// The writer's switch on geom_entry spells out the same words in the same order, so the two must
// change together.
const std::array<const char*, 6> Irf_Geom_Words = {"BRAG", "DEBY", "SYNC", "PSD", "TRMB", "TRMF"};

// Returns a position counted from 1, which keeps 0 free for "not found" although 0 is itself a
// profile code (entry 2).
int Irf_Profile_Entry(int code) {
    for (std::size_t i = 0; i < Irf_Profile_Codes.size(); ++i)
        if (Irf_Profile_Codes[i] == code) return static_cast<int>(i) + 1;
    return 0;
}

// Writer and loader both choose their keywords through this mapping. A kind with no page, such as
// 0, gets a title line and nothing else from the writer.
int Irf_Page(int ireso) {
    switch (ireso) {
    case -1: case 1: case 2: case 3: return Page_Irf_Cw;
    case 4: return Page_Irf_Table;
    case 5: case 6: return Page_Irf_Tof;
    default: return 0;
    }
}

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;

// Fw.d when the value fits and reads back as it is; more decimals when it needs them (a width of
// 1e-5 deg^2, a wavelength known to 1e-6 A), a wider field when it does not fit (the reader takes free
// format), never asterisks.
std::string F(float v, int w, int d) {
    std::string s;
    // Decimals are added until the text gives back exactly the same float. With d = 4, 1.54056
    // first becomes 1.5406, which reads back as another number; the next turn writes 1.54056 and
    // stops.
    for (int k = d; k <= d + 8; ++k) {
        s = fmt_F(v, w, k);
        // Asterisks mean the field is too narrow. Width 0 takes as many columns as needed, and the
        // blank in front keeps the number apart from the one before it.
        if (s.find('*') != std::string::npos) s = " " + fmt_F(v, 0, k);
        if (float back = 0.0f; TSML_Text_Tools::Read_Number_Field(Tessera::trim_both(s), back) && back == v) return s;
    }
    // Reached when even d + 8 decimals do not give the value back, as for 1e-20. Eight decimals in
    // exponent form are nine significant digits, enough to identify a float.
    return " " + Tessera::fmt_ES(v, 16, 8);
}
// The same widening for whole numbers: 12345 does not fit in width 4, so it is written in full
// after a blank.
std::string I(int v, int w) {
    std::string s = fmt_I(v, w);
    if (s.find('*') == std::string::npos) return s;
    return " " + fmt_I(v, 0);
}
template <std::size_t N> std::string Fs(const std::array<float, N>& v, int w, int d, std::size_t n = N) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += F(v[i], w, d);
    return s;
}

// Returns a copy, so the result does not depend on the viewed text staying alive. Input of blanks
// only gives an empty string.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> words_of(std::string_view s) {
    std::vector<std::string> w;
    std::size_t p = 0;
    while (p < s.size()) {
        while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
        std::size_t e = p;
        while (e < s.size() && !std::isspace(static_cast<unsigned char>(s[e]))) ++e;
        // Trailing blanks leave e equal to p, and this test keeps them from adding an empty word.
        if (e > p) w.emplace_back(s.substr(p, e - p));
        p = e;
    }
    return w;
}

// A number word as a free-format read takes it.
bool real_word(const std::string& w, float& x) {
    return TSML_Text_Tools::Read_Number_Field(w, x);
}

// The title without any "ireso n" pair: the spinner's kind is the one written.
std::string title_without_ireso(const std::string& title) {
    const std::vector<std::string> w = words_of(title);
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        // The word after it is dropped only when it is a number, so "LaB6 ireso 5 bank 1" becomes
        // "LaB6 bank 1" and a plain word after ireso is kept.
        if (w[i].rfind("ireso", 0) == 0) {
            float x = 0;
            if (i + 1 < w.size() && real_word(w[i + 1], x)) ++i;
            continue;
        }
        if (!out.empty()) out += ' ';
        out += w[i];
    }
    // Rebuilding from words turns each run of blanks into one. A title that has no ireso in it is
    // therefore only trimmed and keeps its inner spacing.
    return title.find("ireso") == std::string::npos ? trim(title) : out;
}

} // namespace

// The text is cleared first and assigned only at the end, so a refusal at any point leaves it
// empty and not half written. Each page writes its own keywords, and fields of the other pages are
// ignored even when they are ticked.
Irf_Result Resolution_File_Text(const Irf_Form& f, std::string& text) {
    text.clear();
    const int page = Irf_Page(f.ireso);
    // Only the two instrument pages are checked. The table page writes no JOBT line, so a leftover
    // entry there does no harm and is not refused.
    if (f.jobt && ((page == Page_Irf_Cw && f.jobt_entry >= 5) ||
                   (page == Page_Irf_Tof && f.jobt_entry >= 1 && f.jobt_entry <= 4)))
        return {false, "JOBT and IRESO are incompatibles!"};
    std::ostringstream o;
    // Any old ireso pair is stripped from the title first, so the line carries one kind, the
    // spinner's.
    o << title_without_ireso(f.title) << " ireso " << I(f.ireso, 4) << '\n';
    if (page != Page_Irf_Table && page != 0 && f.jobt && f.jobt_entry >= 1 && f.jobt_entry <= 6) {
        o << "!       JOBT\n";
        o << "JOBT " << Irf_Jobt_Words[std::size_t(f.jobt_entry - 1)] << '\n';
    }
    if (page == Page_Irf_Cw) {
        if (f.prof) {
            // With no menu entry chosen the code written is 0, the same code as entry 2.
            const int code = f.prof_entry >= 1 && f.prof_entry <= 13 ? Irf_Profile_Codes[std::size_t(f.prof_entry - 1)] : 0;
            // Entry 10 (code 7) is written with three zero shapes, whatever the grid holds.
            const std::array<float, 3> shapes = f.prof_entry == 10 ? std::array<float, 3>{} : f.shapes;
            o << "!      Profile      Shape_1     Shape_2     Shape_3\n";
            o << "PROF " << I(code, 6) << "   " << Fs(shapes, 12, 4) << '\n';
        }
        if (f.wave) o << "!         Lambda_1    Lambda_2    Ratio\nWAVE " << Fs(f.wave_v, 12, 4) << '\n';
        if (f.geom) {
            o << "!   Geometry Type\n";
            // Only SYNC, PSD and TRMF carry the parameter. With no entry chosen, just the comment
            // line above is written.
            switch (f.geom_entry) {
            case 1: o << "GEOM BRAG\n"; break;
            case 2: o << "GEOM DEBY\n"; break;
            case 3: o << "GEOM SYNC " << F(f.geom_par, 12, 4) << '\n'; break;
            case 4: o << "GEOM PSD " << F(f.geom_par, 12, 4) << '\n'; break;
            case 5: o << "GEOM TRMB\n"; break;
            case 6: o << "GEOM TRMF " << F(f.geom_par, 12, 4) << '\n'; break;
            default: break;
            }
        }
        if (f.thrg) o << "!         Th_min       Step        Th_max\nTHRG " << Fs(f.range, 12, 4) << '\n';
        if (f.cthm) o << "!       Cos(TwoThetaMonochromator)^2\nCTHM " << F(f.cthm_v, 12, 4) << '\n';
        if (f.rkk) o << "!     Polarization factor\nRKK " << F(f.rkk_v, 12, 4) << '\n';
        if (f.asym) o << "!         S_L         S_D\nASYM " << Fs(f.asym_v, 12, 4) << '\n';
        if (f.uvw) {
            o << (f.ireso == -1 ? "!    U-inst      V-inst      W-inst      Eta-inst   X-inst\n"
                                : "!    U-inst      V-inst      W-inst      X-inst     Y-inst     Z-inst\n");
            for (int r = 0; r < Irf_Max_Uvw_Rows; ++r) {
                const auto& cells = f.uvw_cells[std::size_t(r)];
                // An empty first cell means there is no second row. The first row is written even
                // when all its cells are empty, as six zeros.
                if (r > 0 && !cells[0]) break;
                std::array<float, 6> v{};
                for (std::size_t c = 0; c < 6; ++c) {
                    if (!cells[c]) {
                        // Cells 1, 2, empty, 4 give 1 2 0 0 0 0 in the second row, but 1 2 0 4 0 0
                        // in the first, where an empty cell is just a zero.
                        if (r > 0) break; // the second row ends at its first empty cell
                        continue;
                    }
                    v[c] = *cells[c];
                }
                o << Fs(v, 12, 5) << '\n';
            }
        }
    } else if (page == Page_Irf_Table) {
        if (f.points > Irf_Max_Points || f.points < 0)
            return {false, "The table holds at most " + std::to_string(Irf_Max_Points) + " points"};
        // The refinement program reads the rows straight after the count: the column line goes first.
        o << "!   Points\n";
        o << "!     2-Theta     Gaussian-HW   Lorentzian-HW\n";
        o << I(f.points, 4) << '\n';
        for (int k = 0; k < f.points; ++k) {
            // A table shorter than the count is filled up with zero rows, so the number of rows
            // written matches the count line above them.
            const std::array<float, 3> p = k < static_cast<int>(f.table.size()) ? f.table[std::size_t(k)] : std::array<float, 3>{};
            o << F(p[0], 15, 4) << F(p[1], 15, 6) << F(p[2], 15, 6) << '\n';
        }
    } else if (page == Page_Irf_Tof) {
        if (f.twoth) o << "!     TwoThetaBank\nTWOTH " << F(f.twoth_v, 14, 5) << '\n';
        // The same range array serves THRG on the other page. Only one page is written per file,
        // so the two never meet.
        if (f.tofrg) o << "!         Tof_min       Step        Tof_max\nTOFRG " << Fs(f.range, 12, 4) << '\n';
        if (f.d2tof) {
            // Kind 5 writes two coefficients and kind 6 only the first; the loader makes the same
            // distinction.
            if (f.ireso == 5) o << "!      Dtt1_i         Dtt2_i\nD2TOF " << Fs(f.d2tof_v, 14, 5) << '\n';
            else o << "!      Dtt1_i\nD2TOF " << F(f.d2tof_v[0], 14, 5) << '\n';
        }
        // Highest order first, here and for GAMMA. The loader fills the arrays in this order, so a
        // change on one side would swap coefficients on the next load and save.
        if (f.sigma) o << "!      Sig2_i        Sig1_i        Sig0_i\nSIGMA " << Fs(f.sigma_v, 14, 5) << '\n';
        if (f.gamma) o << "!      Gamma2_i      Gamma1_i      Gamma0_i\nGAMMA " << Fs(f.gamma_v, 14, 5) << '\n';
        if (f.d2tot)
            o << "!      Dtt1t_i       Dtt2t_i       Xcross_i      Wcross_i\nD2TOT " << Fs(f.d2tot_v, 14, 5) << '\n';
        if (f.alfbe)
            o << "!      Alpha0_i      Beta0_i       Alfa1_i       Beta1_i\nALFBE " << Fs(f.alfbe_v, 14, 5) << '\n';
        if (f.alfbt)
            o << "!      Alpha0t_i     Beta0t_i      Alfa1t_i      Beta1t_i\nALFBT " << Fs(f.alfbt_v, 14, 5) << '\n';
    }
    text = o.str();
    return {};
}

Irf_Result Write_Resolution_File(const Irf_Form& f, const std::string& name) {
    std::string text;
    // The text is built before the disk is touched, so a refused form leaves the existing file as
    // it was.
    if (Irf_Result r = Resolution_File_Text(f, text); !r.ok) return r;
    const File_Result w = Write_Text_File(name + ".irf", text);
    return {w.ok, w.message};
}

// A 0 alone does not say whether something went wrong, since a title may simply lead to kind 0;
// callers that need to know must look at the message.
int Read_Irf_Ireso(const std::string& path, std::string* message) {
    std::ifstream in;
    std::string l, problem;
    // An empty file opens but gives no first line, so it takes this branch with no problem text
    // and gets the plain message.
    if (!Tessera::open_input_file(path, in, problem) || !std::getline(in, l)) {
        if (message) {
            *message = "The resolution file " + path + " cannot be read";
            // a folder, a named pipe or a device in its place is named as what it is
            if (Tessera::file_kind(path) != Tessera::File_Kind::Missing && !problem.empty()) *message += ": " + problem;
        }
        return 0;
    }
    // getline leaves the carriage return of a Windows line ending in place, and it would otherwise
    // count as part of the title.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    int ireso = 0;
    const std::string why = TSML_Resolution::Irf_Ireso_Of_Title(l, path, ireso);
    // Set on success too, so a text left over from an earlier call does not look like a new error.
    if (message) *message = why;
    return ireso;
}

Irf_Result Parse_Resolution_Text(std::string_view text, const std::string& file, int ireso, Irf_Form& f) {
    std::vector<std::string> lines;
    {
        std::size_t p = 0;
        // Blank lines are kept so that line numbers in messages match the file. A final newline
        // adds no extra line: "a\n" gives one line.
        while (p < text.size()) {
            std::size_t e = text.find('\n', p);
            if (e == std::string_view::npos) e = text.size();
            std::string l(text.substr(p, e - p));
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(std::move(l));
            p = e + 1;
        }
    }
    if (lines.empty()) return {false, "Error reading IRF File! (" + file + " is empty)"};
    // The refinement program's reader: what the editor shows is what the run will read.
    TSML_Resolution::Irf_Lines src = TSML_Resolution::Irf_Lines_Of(lines, file);
    std::string title;
    (void)TSML_Resolution::Read_Irf_Title(src, title);
    TSML_Resolution::Irf_Values v;
    const int page = Irf_Page(ireso);
    // The kind comes from the caller and not from the title just read. It and Uni, which is 1 for
    // time of flight and 0 otherwise, have to be set before the block is read.
    v.Res = ireso;
    v.Uni = page == Page_Irf_Tof ? 1 : 0;
    // The reader's refusal without its arrow, and without its own heading where that only repeats ours.
    auto refused = [&](std::string why) {
        const std::string heading = "Error reading the Instrumental Resolution File: ";
        // A message made only of blanks and arrow characters gives npos; the min turns that into
        // the full length, so the whole text is erased.
        why.erase(0, std::min(why.find_first_not_of(" =>"), why.size()));
        if (why.rfind(heading, 0) == 0) why.erase(0, heading.size());
        return Irf_Result{false, "Error reading IRF File! (" + why + ")"};
    };
    // A title without its kind (ireso 0) is read as the refinement program reads a file of shapes: a file
    // of another kind is refused, not loaded as an empty page that a save would write over it.
    if (const std::string why = TSML_Resolution::Read_Irf_Block(src, v); !why.empty()) return refused(why);
    // One pattern's block: a line after it would be lost on the next save.
    for (std::string l; src.read(l);) {
        // Blank lines and lines starting with ! or # may follow the block, because they hold no
        // values.
        const std::string t = trim(l);
        if (!t.empty() && t[0] != '!' && t[0] != '#')
            return refused(file + ", line " + std::to_string(src.line) + ": a line after the resolution block: " + t);
    }
    // All changes go into this copy, so a refusal further down, such as too many points, still
    // leaves f untouched.
    Irf_Form out = f; // only the page of IRESO takes the file's contents; the other pages keep what they show
    out.title = title_without_ireso(title);
    out.ireso = ireso;
    switch (page) {
    case Page_Irf_Cw:
        out.jobt = v.Said("JOBT"), out.jobt_entry = v.Jobt_Entry;
        out.prof = v.Said("PROF");
        // A code outside 0 to 12 shows as no menu entry. Code 7, for example, shows as entry 10.
        out.prof_entry = out.prof && v.Npr_Patt >= 0 && v.Npr_Patt <= 12 ? Irf_Profile_Entry(v.Npr_Patt) : 0;
        out.shapes = v.Prof_Shapes_Given ? v.Prof_Shapes : std::array<float, 3>{};
        out.thrg = v.Irf_Range_Given, out.range = out.thrg ? std::array<float, 3>{v.THMIN, v.STEP, v.THMAX} : std::array<float, 3>{};
        out.wave = v.Irf_Wave_Given;
        out.wave_v = out.wave ? std::array<float, 3>{v.Lambda1_2[0], v.Lambda1_2[1], v.Ratio[1]} : std::array<float, 3>{};
        out.geom = v.Irf_Geom_Given, out.geom_entry = v.Geom_Entry;
        out.geom_par = v.Geom_Value();
        out.cthm = v.Irf_Cthm_Given, out.cthm_v = out.cthm ? v.Cthm : 0.0f;
        out.rkk = v.Said("RKK"), out.rkk_v = out.rkk ? v.Rpolarz : 0.0f;
        out.asym = v.Irf_Asym_Given;
        // The two asymmetry values sit in columns 3 and 4 of the first table row; columns 0 to 2
        // are the ones the half-width table uses.
        out.asym_v = out.asym ? std::array<float, 2>{v.Irf_Table[0][3], v.Irf_Table[0][4]} : std::array<float, 2>{};
        out.uvw = v.Shape_Lines > 0;
        // The copy still holds the old cells, so they are emptied first. A file with one shape
        // line then leaves the second row empty instead of showing earlier values.
        out.uvw_cells = {};
        for (int r = 0; r < v.Shape_Lines && r < Irf_Max_Uvw_Rows; ++r)
            for (std::size_t c = 0; c < 6; ++c) out.uvw_cells[std::size_t(r)][c] = v.Irf_Shape_Set[std::size_t(r)][c];
        break;
    case Page_Irf_Table:
        // Checked before the rows are copied, so a table the dialog cannot hold is refused whole
        // and not cut short.
        if (v.NPOINTS > Irf_Max_Points)
            return {false, "Error reading IRF File! (" + file + ": " + std::to_string(v.NPOINTS) + " points, at most " +
                               std::to_string(Irf_Max_Points) + ")"};
        out.points = v.NPOINTS;
        // The rows below are appended, so the old ones copied from f have to go first.
        out.table.clear();
        for (int k = 0; k < v.NPOINTS; ++k)
            out.table.push_back({v.Irf_Table[std::size_t(k)][0], v.Irf_Table[std::size_t(k)][1], v.Irf_Table[std::size_t(k)][2]});
        break;
    case Page_Irf_Tof:
        out.jobt = v.Said("JOBT"), out.jobt_entry = v.Jobt_Entry;
        out.tofrg = v.Irf_Range_Given, out.range = out.tofrg ? std::array<float, 3>{v.THMIN, v.STEP, v.THMAX} : std::array<float, 3>{};
        out.twoth = v.Said("TWOTH"), out.twoth_v = out.twoth ? v.IRF_TWOTH : 0.0f;
        out.d2tof = v.Said("D2TOF");
        // Kind 6 has one coefficient, kept in its own array by the reader; the second cell is set
        // to 0, as the writer does not use it.
        out.d2tof_v = !out.d2tof ? std::array<float, 2>{} : ireso == 5 ? std::array<float, 2>{v.Dtt1_i, v.Dtt2_i}
                                                                      : std::array<float, 2>{v.D2tof_Res6[0], 0.0f};
        out.sigma = v.Said("SIGMA"), out.sigma_v = {v.Sig2_i, v.Sig1_i, v.Sig0_i};
        out.gamma = v.Said("GAMMA"), out.gamma_v = {v.Gamma2_i, v.Gamma1_i, v.Gamma0_i};
        out.d2tot = v.Said("D2TOT"), out.d2tot_v = {v.Dtt1t_i, v.Dtt2t_i, v.xcross_i, v.wcross_i};
        out.alfbe = v.Said("ALFBE"), out.alfbe_v = {v.Alpha0_i, v.Beta0_i, v.Alpha1_i, v.Beta1_i};
        out.alfbt = v.Said("ALFBT"), out.alfbt_v = {v.Alpha0t_i, v.Beta0t_i, v.Alpha1t_i, v.Beta1t_i};
        break;
    // With no page for the kind, only the title and the spinner change.
    default: break;
    }
    // The one place where f changes, reached only after every check has passed.
    f = std::move(out);
    return {};
}

Irf_Result Load_Resolution_File(const std::string& name, int ireso, Irf_Form& f) {
    const std::string path = name + ".irf";
    std::string text, why;
    if (!Tessera::read_input_file(path, text, why)) {
        std::string m = "The resolution file " + path + " cannot be opened";
        // The reason is added only when something does exist at the path; for a missing file the
        // message above already says enough.
        if (Tessera::file_kind(path) != Tessera::File_Kind::Missing) m += ": " + why;
        return {false, m};
    }
    // The full path goes along as the file name, so messages about the contents name the same file
    // as the one above.
    return Parse_Resolution_Text(text, path, ireso, f);
}

} // namespace orvex
