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
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "orvex/job_files.hpp"
#include "orvex/resolution_resources.hpp"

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
const std::array<int, 13> Irf_Profile_Codes = {1, 0, 2, 3, 8, 6, 5, 12, 11, 7, 4, 9, 10};
const std::array<const char*, 6> Irf_Jobt_Words = {"XR", "XRC", "NEUT", "NEUC", "TOF", "TOFC"};
const std::array<const char*, 6> Irf_Geom_Words = {"BRAG", "DEBY", "SYNC", "PSD", "TRMB", "TRMF"};

int Irf_Profile_Entry(int code) {
    for (std::size_t i = 0; i < Irf_Profile_Codes.size(); ++i)
        if (Irf_Profile_Codes[i] == code) return static_cast<int>(i) + 1;
    return 0;
}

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
    for (int k = d; k <= d + 8; ++k) {
        s = fmt_F(v, w, k);
        if (s.find('*') != std::string::npos) s = " " + fmt_F(v, 0, k);
        if (std::strtof(s.c_str(), nullptr) == v) return s;
    }
    return " " + Tessera::fmt_ES(v, 16, 8);
}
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
        if (e > p) w.emplace_back(s.substr(p, e - p));
        p = e;
    }
    return w;
}

// A number word as a free-format read takes it.
bool real_word(const std::string& w, float& x) {
    if (w.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(w.c_str(), &end);
    if (end != w.c_str() + w.size() || errno == ERANGE || !std::isfinite(v)) return false;
    x = v;
    return true;
}

// The title without any "ireso n" pair: the spinner's kind is the one written.
std::string title_without_ireso(const std::string& title) {
    const std::vector<std::string> w = words_of(title);
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i].rfind("ireso", 0) == 0) {
            float x = 0;
            if (i + 1 < w.size() && real_word(w[i + 1], x)) ++i;
            continue;
        }
        if (!out.empty()) out += ' ';
        out += w[i];
    }
    return title.find("ireso") == std::string::npos ? trim(title) : out;
}

} // namespace

Irf_Result Resolution_File_Text(const Irf_Form& f, std::string& text) {
    text.clear();
    const int page = Irf_Page(f.ireso);
    if (f.jobt && ((page == Page_Irf_Cw && f.jobt_entry >= 5) ||
                   (page == Page_Irf_Tof && f.jobt_entry >= 1 && f.jobt_entry <= 4)))
        return {false, "JOBT and IRESO are incompatibles!"};
    std::ostringstream o;
    o << title_without_ireso(f.title) << " ireso " << I(f.ireso, 4) << '\n';
    if (page != Page_Irf_Table && page != 0 && f.jobt && f.jobt_entry >= 1 && f.jobt_entry <= 6) {
        o << "!       JOBT\n";
        o << "JOBT " << Irf_Jobt_Words[std::size_t(f.jobt_entry - 1)] << '\n';
    }
    if (page == Page_Irf_Cw) {
        if (f.prof) {
            const int code = f.prof_entry >= 1 && f.prof_entry <= 13 ? Irf_Profile_Codes[std::size_t(f.prof_entry - 1)] : 0;
            const std::array<float, 3> shapes = f.prof_entry == 10 ? std::array<float, 3>{} : f.shapes;
            o << "!      Profile      Shape_1     Shape_2     Shape_3\n";
            o << "PROF " << I(code, 6) << "   " << Fs(shapes, 12, 4) << '\n';
        }
        if (f.wave) o << "!         Lambda_1    Lambda_2    Ratio\nWAVE " << Fs(f.wave_v, 12, 4) << '\n';
        if (f.geom) {
            o << "!   Geometry Type\n";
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
                if (r > 0 && !cells[0]) break;
                std::array<float, 6> v{};
                for (std::size_t c = 0; c < 6; ++c) {
                    if (!cells[c]) {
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
            const std::array<float, 3> p = k < static_cast<int>(f.table.size()) ? f.table[std::size_t(k)] : std::array<float, 3>{};
            o << F(p[0], 15, 4) << F(p[1], 15, 6) << F(p[2], 15, 6) << '\n';
        }
    } else if (page == Page_Irf_Tof) {
        if (f.twoth) o << "!     TwoThetaBank\nTWOTH " << F(f.twoth_v, 14, 5) << '\n';
        if (f.tofrg) o << "!         Tof_min       Step        Tof_max\nTOFRG " << Fs(f.range, 12, 4) << '\n';
        if (f.d2tof) {
            if (f.ireso == 5) o << "!      Dtt1_i         Dtt2_i\nD2TOF " << Fs(f.d2tof_v, 14, 5) << '\n';
            else o << "!      Dtt1_i\nD2TOF " << F(f.d2tof_v[0], 14, 5) << '\n';
        }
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
    if (Irf_Result r = Resolution_File_Text(f, text); !r.ok) return r;
    const File_Result w = Write_Text_File(name + ".irf", text);
    return {w.ok, w.message};
}

namespace {

// The numbers of a line as GETNUM finds them.
int count_numbers(const std::string& l, std::vector<float>& v) {
    v.assign(std::max<std::size_t>(8, l.size() / 2 + 2), 0.0f);
    std::vector<int> iv(v.size());
    int n = 0;
    TSML_Text_Tools::GETNUM(l, v, iv, n);
    n = std::clamp(n, 0, static_cast<int>(v.size()));
    v.resize(std::size_t(n));
    for (float x : v)
        if (!std::isfinite(x)) return -1;
    return n;
}

// The first n values of a free-format read; false when they cannot be read.
template <std::size_t N> bool read_reals(std::string_view s, std::array<float, N>& out, std::size_t n = N) {
    std::string t(s);
    for (char& c : t)
        if (c == ',') c = ' ';
    const std::vector<std::string> w = words_of(t);
    if (w.size() < n) return false;
    std::array<float, N> v{};
    for (std::size_t i = 0; i < n; ++i)
        if (!real_word(w[i], v[i])) return false;
    for (std::size_t i = 0; i < n; ++i) out[i] = v[i];
    return true;
}

} // namespace

int Irf_Ireso_Of_Line(std::string_view line) {
    const std::size_t p = line.find("ireso");
    if (p == std::string_view::npos) return 0;
    std::string rest(line.substr(p));
    const std::size_t e = rest.find_first_of(" \t");
    rest = e == std::string::npos ? std::string() : rest.substr(e);
    std::vector<float> v;
    if (count_numbers(rest, v) != 1) return 0;
    if (std::fabs(v[0]) > 1.0e6f) return 0;
    return static_cast<int>(v[0]);
}

int Read_Irf_Ireso(const std::string& path, std::string* message) {
    std::ifstream in(path, std::ios::binary);
    std::string l;
    if (!in || !std::getline(in, l)) {
        if (message) *message = "The resolution file " + path + " cannot be read";
        return 0;
    }
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (message) message->clear();
    return Irf_Ireso_Of_Line(l);
}

Irf_Result Parse_Resolution_Text(std::string_view text, const std::string& file, int ireso, Irf_Form& f) {
    std::vector<std::string> lines;
    {
        std::size_t p = 0;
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
    Irf_Form g; // every held value cleared
    // The spinner shows the kind: the title keeps the rest of the first line.
    g.title = title_without_ireso(lines[0]);
    g.ireso = ireso;
    int uvw_rows = 0;
    std::vector<float> nums;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string l = trim(lines[i]);
        if (l.empty() || l[0] == '!' || l[0] == '#') continue;
        const std::string line_name = file + ", line " + std::to_string(i + 1);
        std::string key = TSML_Text_Tools::Upper_Case(l.substr(0, std::min<std::size_t>(5, l.size())));
        if (const std::size_t b = key.find(' '); b != std::string::npos) key = key.substr(0, b);
        const std::string rest = l.size() > key.size() ? l.substr(key.size()) : std::string();
        const std::vector<std::string> w = words_of(rest);
        if (key == "JOBT") {
            g.jobt = true;
            g.jobt_entry = 0;
            if (!w.empty()) {
                const std::string u = TSML_Text_Tools::Upper_Case(w[0]).substr(0, 4);
                for (std::size_t k = 0; k < Irf_Jobt_Words.size(); ++k)
                    if (u == Irf_Jobt_Words[k]) g.jobt_entry = static_cast<int>(k) + 1;
            }
        } else if (key == "PROF") {
            std::array<float, 4> v{};
            if (read_reals(rest, v) && std::fabs(v[0]) < 1.0e6f && v[0] == std::floor(v[0])) {
                g.prof = true;
                const int code = static_cast<int>(v[0]);
                g.prof_entry = code >= 0 && code <= 12 ? Irf_Profile_Entry(code) : 0;
                g.shapes = code == 7 ? std::array<float, 3>{} : std::array<float, 3>{v[1], v[2], v[3]};
            }
        } else if (key == "THRG" || key == "TOFRG") {
            if (read_reals(rest, g.range)) (key == "THRG" ? g.thrg : g.tofrg) = true;
        } else if (key == "WAVE") {
            if (read_reals(rest, g.wave_v)) g.wave = true;
        } else if (key == "GEOM") {
            g.geom = true;
            g.geom_entry = 0;
            g.geom_par = 0.0f;
            if (!w.empty()) {
                const std::string u = TSML_Text_Tools::Upper_Case(w[0]);
                for (std::size_t k = 0; k < Irf_Geom_Words.size(); ++k)
                    if (u == Irf_Geom_Words[k]) g.geom_entry = static_cast<int>(k) + 1;
                std::array<float, 1> p{};
                if ((g.geom_entry == 3 || g.geom_entry == 4 || g.geom_entry == 6) && w.size() >= 2 && real_word(w[1], p[0]))
                    g.geom_par = p[0];
            }
        } else if (key == "CTHM") {
            std::array<float, 1> v{};
            if (read_reals(rest, v)) g.cthm = true, g.cthm_v = v[0];
        } else if (key == "RKK") {
            std::array<float, 1> v{};
            if (read_reals(rest, v)) g.rkk = true, g.rkk_v = v[0];
        } else if (key == "ASYM") {
            if (read_reals(rest, g.asym_v)) g.asym = true;
        } else if (key == "D2TOF") {
            if (read_reals(rest, g.d2tof_v, ireso == 5 ? 2 : 1)) {
                g.d2tof = true;
                if (ireso != 5) g.d2tof_v[1] = 0.0f;
            }
        } else if (key == "TWOTH") {
            std::array<float, 1> v{};
            if (read_reals(rest, v)) g.twoth = true, g.twoth_v = v[0];
        } else if (key == "D2TOT") {
            if (read_reals(rest, g.d2tot_v)) g.d2tot = true;
        } else if (key == "SIGMA") {
            if (read_reals(rest, g.sigma_v)) g.sigma = true;
        } else if (key == "GAMMA") {
            if (read_reals(rest, g.gamma_v)) g.gamma = true;
        } else if (key == "ALFBE") {
            if (read_reals(rest, g.alfbe_v)) g.alfbe = true;
        } else if (key == "ALFBT") {
            if (read_reals(rest, g.alfbt_v)) g.alfbt = true;
        } else {
            // Plain number lines are read as a free-format read rounds them; other text as GETNUM scans it.
            int n = count_numbers(l, nums);
            {
                std::string t = l;
                for (char& c : t)
                    if (c == ',') c = ' ';
                const std::vector<std::string> ws = words_of(t);
                std::vector<float> exact(ws.size());
                bool all = !ws.empty();
                for (std::size_t k = 0; k < ws.size() && all; ++k) all = real_word(ws[k], exact[k]);
                if (all) nums = exact, n = static_cast<int>(exact.size());
            }
            if (n == 1) {
                if (nums[0] < 0.0f || nums[0] > static_cast<float>(Irf_Max_Points))
                    return {false, "Error reading IRF File! (" + line_name + ": at most " +
                                       std::to_string(Irf_Max_Points) + " points)"};
                g.points = static_cast<int>(nums[0]);
            } else if (n == 3) {
                if (static_cast<int>(g.table.size()) >= Irf_Max_Points)
                    return {false, "Error reading IRF File! (" + line_name + ": more than " +
                                       std::to_string(Irf_Max_Points) + " points)"};
                g.table.push_back({nums[0], nums[1], nums[2]});
            } else if (n == 6) {
                if (uvw_rows >= Irf_Max_Uvw_Rows)
                    return {false, "Error reading IRF File! (" + line_name + ": more than " +
                                       std::to_string(Irf_Max_Uvw_Rows) + " U-V-W rows)"};
                for (std::size_t c = 0; c < 6; ++c) g.uvw_cells[std::size_t(uvw_rows)][c] = nums[c];
                ++uvw_rows;
                g.uvw = true;
            }
        }
    }
    // Only the page of IRESO takes the file's contents; the other pages keep what they show.
    Irf_Form out = f;
    out.title = g.title;
    out.ireso = ireso;
    switch (Irf_Page(ireso)) {
    case Page_Irf_Cw:
        out.jobt = g.jobt, out.jobt_entry = g.jobt_entry;
        out.prof = g.prof, out.prof_entry = g.prof_entry, out.shapes = g.shapes;
        out.thrg = g.thrg, out.range = g.range;
        out.wave = g.wave, out.wave_v = g.wave_v;
        out.geom = g.geom, out.geom_entry = g.geom_entry, out.geom_par = g.geom_par;
        out.cthm = g.cthm, out.cthm_v = g.cthm_v;
        out.rkk = g.rkk, out.rkk_v = g.rkk_v;
        out.asym = g.asym, out.asym_v = g.asym_v;
        out.uvw = g.uvw, out.uvw_cells = g.uvw_cells;
        if (!out.uvw) out.uvw_cells = {};
        break;
    case Page_Irf_Table:
        out.points = g.points;
        out.table = g.table;
        break;
    case Page_Irf_Tof:
        out.jobt = g.jobt, out.jobt_entry = g.jobt_entry;
        out.tofrg = g.tofrg, out.range = g.range;
        out.twoth = g.twoth, out.twoth_v = g.twoth_v;
        out.d2tof = g.d2tof, out.d2tof_v = g.d2tof_v;
        out.sigma = g.sigma, out.sigma_v = g.sigma_v;
        out.gamma = g.gamma, out.gamma_v = g.gamma_v;
        out.d2tot = g.d2tot, out.d2tot_v = g.d2tot_v;
        out.alfbe = g.alfbe, out.alfbe_v = g.alfbe_v;
        out.alfbt = g.alfbt, out.alfbt_v = g.alfbt_v;
        break;
    default: break;
    }
    f = std::move(out);
    return {};
}

Irf_Result Load_Resolution_File(const std::string& name, int ireso, Irf_Form& f) {
    const std::string path = name + ".irf";
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, "The resolution file " + path + " cannot be opened"};
    std::ostringstream s;
    s << in.rdbuf();
    return Parse_Resolution_Text(s.str(), path, ireso, f);
}

} // namespace orvex
