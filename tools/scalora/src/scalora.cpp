// Scalora: set-up, reflection-file readers, grouping, averaging and the intensity file.
#include "scalora/scalora.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <sstream>

#include "cell/cell_listing.hpp"
#include "cell/crystal_cell.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/keyword_match.hpp"
#include "math/number_fields.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/sorting.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "maps/normal_beam.hpp"
#include "math/trigonometry.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/int_file_head.hpp"
#include "reflections/reflection_lines.hpp"
#include "reflections/kvector_group.hpp"
#include "reflections/kvector_listing.hpp"
#include "reflections/reciprocal_asu.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_listing.hpp"
#include "symmetry/symmetry_error.hpp"
#include "math/suite_version.hpp"
#include "math/value_sigma.hpp"

namespace Scalora {

namespace {

using Vec3 = std::array<float, 3>;

std::string rtrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    return s;
}
std::string ltrim(const std::string& s) {
    const std::size_t p = s.find_first_not_of(" \t");
    return p == std::string::npos ? std::string() : s.substr(p);
}
std::string trim(const std::string& s) { return rtrim(ltrim(s)); }

void put(std::ostream& out, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    out << Tessera::format(format, values) << '\n';
}

// The control file's lines: a byte-order mark dropped, any line end, tabs read as blanks (free format).
std::vector<std::string> all_lines(std::istream& in) {
    return Tessera::text_lines(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), true);
}

// Why a reflection line did not read, without the record number of a one-line read.
std::string field_reason(const Tessera::Read_Status& st) {
    if (st.not_finite) return "a number that is not finite or not below 1.0E7"; // as all_finite says it
    std::string m = st.message;
    if (const auto p = m.rfind(" in record "); p != std::string::npos) m.resize(p);
    return m.empty() ? std::string("bad value") : m;
}

// The largest magnitude a reflection's number may have: what the listing's columns (F12.3) and the
// .int file's hold. A larger one (an F8.2 field holding "1e39" reads as 1e37) is no measurement, and
// written it would be stars.
constexpr float Max_Reflection_Value = 1.0e7f;

// A SHELX line beyond the five fields read: its batch number and direction cosines, checked as columns.

bool all_finite(std::initializer_list<float> v) {
    for (float x : v)
        if (!(std::fabs(x) < Max_Reflection_Value)) return false;
    return true;
}

const char* const Banner[5] = {"       ===============================", "       DATA REDUCTION PROGRAM: Scalora",
                               "       ===============================", "          Version " TESSERA_SUITE_VERSION,
                               "       "};

Vec3 times(const std::array<std::array<float, 3>, 3>& M, const Vec3& h) {
    Vec3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[static_cast<std::size_t>(i)] += M[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * h[static_cast<std::size_t>(j)];
    return r;
}

Vec3 rounded(const Vec3& h) {
    return {static_cast<float>(std::lround(h[0])), static_cast<float>(std::lround(h[1])),
            static_cast<float>(std::lround(h[2]))};
}
std::array<int, 3> rounded_int(const Vec3& h) {
    return {static_cast<int>(std::lround(h[0])), static_cast<int>(std::lround(h[1])), static_cast<int>(std::lround(h[2]))};
}

bool integral(const Vec3& h, float tol) { return TSML_Maths::Is_Integral(std::span<const float>(h.data(), 3), tol); }

// The format-code lines of the listing.
std::vector<std::string> format_lines(int code, const std::string& layout) {
    switch (code) {
    case 0: return {" Format of the reflections file =>  ShelX-like format h k l intens sigma (3i4,2f8.2)"};
    case 1: return {" Format of the reflections file =>  FREE format:  h k l intens sigma "};
    case 2:
        return {" Data from RM8 (two lines per reflection) *.fsq           ",
                " Format of the reflections file =>  (i6,3f7.3,2f10.2,3f8.2) ",
                " For reading the items: Numor, h k l Int Sigma gamma nu phi"};
    case 3:
        return {" Data in Corvalin *.int format           ", " Format of the reflections read in the file ",
                " For reading the items:  h k l Int Sigma angles(1:4)"};
    case 4:
        return {" Data from RM8 (1 line per reflection) *.col (hkl-integer)      ",
                " Format of the reflections file =>  (i6,3i4,2f10.2,4f8.2) ",
                " For reading the items: Numor, h k l Int Sigma theta omega chi phi"};
    case 5:
        return {" Data from RM8 (1 line per reflection) *.col (hkl-real)",
                " Format of the reflections file =>  (i6,3f6.2,f8.0,f4.0,4f8.2) ",
                " For reading the items: Numor, h k l Int Sigma theta omega chi phi"};
    case 6:
        return {" Data from RM8 (1 line per reflection) *.col (hkl-real) RM5-QLX",
                " Format of the reflections file =>  (i4,3f6.2,2f10.2,4f8.2) ",
                " For reading the items: Numor, h k l Int Sigma theta omega chi phi"};
    case 7: {
        std::vector<std::string> v{" Data from SXD in format adequate for Corvalin",
                                   " Format of the reflections file => " + layout};
        return v;
    }
    case 8:
        return {" Data from RK4 file (1 line per reflection) *.bpbres (hkl-real) RK4-QNF",
                " (Warning: if the orientation of the crytal is not in a  ",
                "  symmetry direction, use 'P 1' as space group)",
                " Format of the Flipping Ratio reflections file =>  (i8,6f8.3,2f10.2) ",
                " For reading the items: Numor, h k l omega gamma nu R Sigma(R) "};
    case 9:
        return {" Data from Modified RM8 (1 line per reflection) *.col (hkl-real)",
                " Format of the reflections file =>  (i6,3f10.4,2f10.2,4f8.2) ",
                " For reading the items: Numor, h k l Int Sigma theta omega chi phi"};
    default: (void)layout; return {};
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Set-up

namespace {
// The control file's keywords in its five keyword columns, any case: a five-letter keyword by those letters
// (STATISTICS is STATI), a four-letter one whole (WARNX is none), KVEC by its four letters whatever follows;
// the values start after the keyword columns, as the format writes them ("KVEC0.5 0 0").
constexpr TSML_Text_Tools::Keyword_Entry Scalora_Keys[] = {
    {"KVEC", 4, true},  {"TRANS", 5, true}, {"SCALE", 5, true}, {"STATI", 5, true}, {"SPGR"},
    {"EPSIL", 5, true}, {"NFRDL", 5, true}, {"CELL"},           {"WAVE"},           {"HKL_T", 5, true},
    {"WARN"},           {"POWDE", 5, true}, {"TWIN"},           {"DOMAI", 5, true}};
} // namespace

bool Read_Control_File(std::istream& in, const std::string& name, Reduction_Options& opt, std::ostream& screen) {
    const std::vector<std::string> lines = all_lines(in);
    // The title (line 1) is words; elsewhere a NaN or an infinity is no value of any keyword.
    for (std::size_t k = 1; k < lines.size(); ++k)
        if (Tessera::first_line_with_non_finite({lines[k]}) != 0) {
            screen << " => ERROR: a number that is not finite (NaN or infinite) in line " << k + 1 << " of " << name
                   << ": " << trim(lines[k]) << '\n';
            return false;
        }
    opt.control_mode = true;
    opt.format_code = 1;
    auto cut = [](std::string s) {
        if (s.size() > 132) s.resize(132);
        return s;
    };
    if (!lines.empty()) opt.title = cut(lines[0]);
    auto after6 = [&](std::size_t k) { return k < lines.size() && lines[k].size() > 6 ? trim(cut(lines[k]).substr(6)) : std::string(); };
    opt.input_file = after6(1);
    screen << " => Name of the input file: " << opt.input_file << '\n';
    opt.output_code = after6(2);
    screen << " => Code of the output file: " << opt.output_code << '\n';
    // Without these names the run would look for a file named "" and write ".out", ".int" and ".rej".
    if (opt.input_file.empty() || opt.output_code.empty()) {
        const bool input = opt.input_file.empty();
        screen << " => ERROR: " << (lines.empty() ? std::string("the control file ") + name + " is empty"
                                                  : std::string("no ") + (input ? "reflection file" : "output code") +
                                                        " in line " + (input ? "2" : "3") + " of " + name + " (" +
                                                        (input ? "INPUT file" : "OUTPUT code") + ")")
               << '\n';
        return false;
    }
    for (std::size_t k = 3; k < lines.size(); ++k) {
        const std::string l = ltrim(cut(lines[k]));
        opt.last_line = lines[k];
        if (l.empty() || l[0] == '!') continue;
        const std::string word = l.substr(0, std::min({l.find_first_of(" \t"), l.size(), std::size_t(5)}));
        const int which = TSML_Text_Tools::Match_Keyword(word, Scalora_Keys);
        if (which < 0) {
            // A mistyped keyword ("CEL 5.1 ...", "WAVL") would drop its values without a word.
            screen << " => ERROR: " << TSML_Text_Tools::Unknown_Keyword_Text(word, k + 1, name, Scalora_Keys) << '\n';
            return false;
        }
        const std::string key(Scalora_Keys[std::size_t(which)].word);
        const std::string args = l.size() > 5 ? l.substr(5) : std::string();
        auto bad = [&]() {
            screen << " => Error reading the value(s) of keyword " << rtrim(key) << " in line " << k + 1 << " of "
                   << name << '\n';
            return false;
        };
        auto bad_value = [&](const std::string& why) {
            screen << " => ERROR: impossible value(s) of keyword " << rtrim(key) << " in line " << k + 1 << " of "
                   << name << ": " << why << '\n';
            return false;
        };
        if (key == "KVEC") {
            auto& v = opt.kvec;
            if (!Tessera::read_list(args, {&v[0], &v[1], &v[2]}, Tessera::Reals::finite).ok()) {
                screen << " => Error reading the propagation vector in line " << k + 1 << " of " << name << '\n';
                return false;
            }
            opt.k_given = true;
        } else if (key == "TRANS") {
            auto& m = opt.M;
            if (!Tessera::read_list(args, {&m[0][0], &m[0][1], &m[0][2], &m[1][0], &m[1][1], &m[1][2], &m[2][0],
                                                &m[2][1], &m[2][2]}, Tessera::Reals::finite)
                     .ok())
                return bad();
            opt.M_given = true;
        } else if (key == "SCALE") {
            if (!Tessera::read_list(args, {&opt.scale}, Tessera::Reals::finite).ok()) return bad();
            opt.scale_given = true;
        } else if (key == "STATI") {
            opt.statistical_sigma = true;
        } else if (key == "SPGR") {
            std::string s = ltrim(args);
            if (s.size() > 20) s.resize(20);
            opt.spg_symbol = rtrim(s);
        } else if (key == "EPSIL") {
            if (!Tessera::read_list(args, {&opt.tolerance}, Tessera::Reals::finite).ok()) return bad();
            opt.tolerance_given = true;
        } else if (key == "NFRDL") {
            opt.friedel = false;
        } else if (key == "CELL") {
            auto& c = opt.cellv;
            if (!Tessera::read_list(args, {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]}, Tessera::Reals::finite).ok()) return bad();
            // What no crystal has: a length not above 0 (or past any cell), an angle outside 0 to 180.
            for (int q = 0; q < 3; ++q)
                if (!(c[q] >= Min_Cell_Length && c[q] < Max_Cell_Length) || !(c[q + 3] > 0.0f && c[q + 3] < 180.0f))
                    return bad_value("a cell length must lie between 0.1 and " + std::to_string(int(Max_Cell_Length)) +
                                     " angstroms, an angle between 0 and 180 degrees");
            TSML_Crystal_Metrics::Reset_Cell_Error();
            TSML_Crystal_Metrics::Set_Cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, opt.cell);
            if (TSML_Crystal_Metrics::Err_Cell.Err_Flag || !(opt.cell.Volume > 0.0f))
                return bad_value("these lengths and angles make no cell");
            opt.cell_given = true;
        } else if (key == "WAVE") {
            if (!Tessera::read_list(args, {&opt.wavelength}, Tessera::Reals::finite).ok()) return bad();
            if (!(opt.wavelength > 0.0f && opt.wavelength < Max_Wavelength))
                return bad_value("a wavelength lies between 0 and " + std::to_string(int(Max_Wavelength)) + " angstroms");
            opt.wave_given = true;
        } else if (key == "HKL_T") {
            if (!Tessera::read_list(args, {&opt.format_code}).ok()) return bad();
        } else if (key == "WARN") {
            if (!Tessera::read_list(args, {&opt.dubious_threshold}, Tessera::Reals::finite).ok()) return bad();
        } else if (key == "POWDE") {
            opt.powder = true;
        } else if (key == "TWIN") {
            opt.twin = true;
            std::size_t j = k + 1;
            if (!Read_Twin_Law(lines, j, name, opt.twin_law, screen)) return false;
            k = j;
            if (opt.twin_law.has_UB) {
                if (!opt.wave_given) {
                    screen << " => A twin law with a UB matrix needs the wavelength: give WAVE before TWIN in " << name
                           << '\n';
                    return false;
                }
                opt.twin_law.wavelength = opt.wavelength;
            }
        } else if (key == "DOMAI") {
            opt.domain_averaging = true;
        }
    }
    return true;
}

bool Ask_Run_Settings(std::istream& in, std::ostream& screen, Reduction_Options& opt) {
    std::string a;
    auto ask = [&](const char* q) {
        screen << q << '\n' << std::flush;
        if (!Tessera::read_answer_line(in, a)) return false;
        a = rtrim(a);
        return true;
    };
    if (!ask(" => Give the name of the input file: ")) return false;
    opt.input_file = trim(a);
    if (!ask(" => Give the code of the output file (xx for xx.out,xx.int): ")) return false;
    opt.output_code = trim(a);
    if (!ask(" => Is there a propagation vector?:")) return false;
    if (!trim(a).empty() && (trim(a)[0] == 'y' || trim(a)[0] == 'Y')) {
        for (;;) {
            if (!ask(" => Give the propagation vector: ")) return false;
            auto& v = opt.kvec;
            if (Tessera::read_list(a, {&v[0], &v[1], &v[2]}, Tessera::Reals::finite).ok()) break;
        }
        opt.k_given = true;
    }
    if (!ask(" => Do you want to change the indexation?:")) return false;
    if (!trim(a).empty() && (trim(a)[0] == 'y' || trim(a)[0] == 'Y')) {
        for (;;) {
            if (!ask(" => Give the transformation matrix (by rows):")) return false;
            auto& m = opt.M;
            if (Tessera::read_list(a, {&m[0][0], &m[0][1], &m[0][2], &m[1][0], &m[1][1], &m[1][2], &m[2][0],
                                              &m[2][1], &m[2][2]}, Tessera::Reals::finite)
                    .ok())
                break;
        }
        opt.M_given = true;
    }
    for (;;) {
        if (!ask(" => Raw data (hkl F2 sigma - 1) or angles also given ( hkl F2 sigma twotheta, .. -2): ")) return false;
        int code = -1;
        if (Tessera::read_list(a, {&code}).ok() && code >= 0 && code <= 9) {
            opt.format_code = code;
            return true;
        }
        screen << " => The format code must be an integer from 0 to 9\n";
    }
}

// ---------------------------------------------------------------------------------------------------
// Reflection files

std::string Code5_Layout(const std::string& first_line) {
    if (first_line.size() >= 10 && first_line[9] == '.') return "(i6,3f6.2,f8.0,f4.0,4f8.2)";
    const std::size_t p0 = first_line.find('.');
    if (p0 == std::string::npos) return {};
    const std::size_t p1 = first_line.find('.', p0 + 1);
    if (p1 == std::string::npos) return {};
    const long p = static_cast<long>(p0) + 1, w = static_cast<long>(p1 - p0);
    const long d = 6 + w - p;
    if (w > 99 || d < 0 || d > 9) return {};
    return "(i6,3f" + std::to_string(w) + "." + std::to_string(d) + ",2f10.2,4f8.2)";
}

bool Read_Reflection_File(std::istream& in, const std::string& name, Reduction_Options& opt, Reflection_Table& t,
                          std::ostream& screen) {
    const int code = opt.format_code;
    // The file once in memory and its lines as views of it (no string per line).
    std::string buffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Tessera::normalize_text(buffer); // a byte-order mark, CR LF or CR-only line ends
    std::vector<std::string_view> lines;
    for (std::size_t p = 0; p < buffer.size();) {
        std::size_t e = buffer.find('\n', p);
        if (e == std::string::npos) e = buffer.size();
        std::string_view l(buffer.data() + p, e - p);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        p = e + 1;
    }
    t = Reflection_Table{};
    // At most one row per line: no growth beyond it while the lines are held.
    for (auto* v : {&t.intensity, &t.sigma}) v->reserve(lines.size());
    t.numor.reserve(lines.size());
    t.h.reserve(lines.size());
    t.angles.reserve(lines.size());
    t.pass.reserve(lines.size());
    if (code == 7 && !opt.cell_given) {
        screen << "  => UNIT CELL not GIVEN! Modify your input file.\n";
        return false;
    }
    if (code == 0 || code == 1 || code == 2 || code == 8) {
        if (!opt.cell_given) {
            screen << "  => UNIT CELL not GIVEN! Modify your input file.\n";
            return false;
        }
        if (!opt.wave_given) {
            screen << "  => WAVELENGTH not GIVEN! Modify your input file.\n";
            return false;
        }
    }
    // A line that does not read, or holds a number that is not finite, stops the reading with its place:
    // a reduction of the lines before it would be taken for the whole file.
    auto bad_line = [&](std::size_t k, const std::string& why) {
        screen << " => ERROR: line " << k + 1 << " of the reflection file " << name << " does not read: " << why << '\n'
               << " => Line " << k + 1 << ": " << rtrim(std::string(lines[k])) << '\n';
        return false;
    };
    const std::string beyond_sphere = "a reflection outside the limiting sphere (sin theta/lambda above 1/lambda)";
    // A reflection's intensity and sigma go through the reflection lists' one value rule (a negative sigma,
    // one beyond 15 digits of its intensity, 1E15 or more); a sigma of 0 is one not given, taken from the
    // counts.
    std::string_view last_read; // the last line of the reflection file looked at, for the count check
    const float tol = opt.tolerance;
    float lambda = opt.wavelength;
    bool key_from_cell = code <= 2 || code == 8 || (opt.cell_given && opt.wave_given);
    std::array<float, 5> pass{};

    // One reflection after its reading: indices, key and floors. False for a reflection no wavelength
    // reaches (sin theta / lambda beyond 1 / lambda), whose angle would be a made-up 180 degrees.
    auto keep = [&](int numor, Vec3 h, float inten, float sig, std::array<float, 4> ang) -> bool {
        const bool real_layout = code == 1 || code == 2 || code == 5 || code == 6 || code == 8 || code == 9;
        if (!real_layout) {
            if (opt.M_given) h = times(opt.M, h);
        } else if (integral(h, tol)) {
            h = opt.M_given ? times(opt.M, h) : rounded(h);
        } else if (opt.k_given && code != 8) {
            if (opt.M_given) h = times(opt.M, h);
            t.real_indices = true;
        } else if (!opt.M_given) {
            put(screen, "(a,3f8.3)", {" => Removed reflection (non-integer): ", h[0], h[1], h[2]});
            return true;
        } else {
            h = times(opt.M, h);
            if (code == 1 && !integral(h, tol)) {
                put(screen, "(a,3f8.3)", {" => Removed reflection (non-integer): ", h[0], h[1], h[2]});
                return true;
            }
        }
        if (code == 7) {
            ang[0] = TSML_Hkl_Tools::Vec_Sin_Theta_Lambda(h, opt.cell);
        } else if (key_from_cell) {
            const float s = TSML_Hkl_Tools::Vec_Sin_Theta_Lambda(h, opt.cell);
            if (!(lambda * s <= 1.0f)) return false;
            ang[0] = 2.0f * TSML_Maths::Asin_Deg(lambda * s);
        }
        // Weak and negative intensities are kept as measured: lifting them would bias every mean upwards.
        if (code == 0 || code == 1 || code == 7) {
            // a sigma not given (0); any positive one is a measurement, however small its scale
            if (sig <= 0.0f) sig = std::sqrt(std::max(std::fabs(inten), 1.0e-4f));
        } else {
            if (code == 8 && inten <= 0.0f) inten = 0.001f;  // a flipping ratio is positive
            if (sig <= 0.0f) sig = 0.004f;
        }
        t.numor.push_back(numor);
        t.h.push_back(h);
        t.intensity.push_back(inten);
        t.sigma.push_back(sig);
        t.angles.push_back(ang);
        t.pass.push_back(pass);
        return true;
    };

    // A file cut short: its last line has no end and is shorter than the line before it, so the fields
    // it lacks would read as blanks (zeros).
    if (code != 1 && code != 7 && lines.size() >= 2 && !buffer.empty() && buffer.back() != '\n' &&
        rtrim(std::string(lines.back())).size() < rtrim(std::string(lines[lines.size() - 2])).size())
        return bad_line(lines.size() - 1, "the file ends within this line");
    std::string layout;
    std::size_t first = 0;
    if (code == 3) {
        // The refinement program's .int: title, format line, header line (comment lines it writes among
        // them passed over as it passes over them).
        TSML_Hkl_Tools::Int_File_Head head;
        if (!TSML_Hkl_Tools::Read_Int_File_Head(lines.size(), [&](std::size_t i) { return lines[i]; }, head)) {
            screen << " => The file " << name << " ends before its reflection lines (line " << lines.size() + 1 << ")\n";
            return false;
        }
        layout = head.format;
        int dummy = 0;
        std::array<float, 9> probe{};
        const auto st = Tessera::read_format(std::string(80, ' '), layout,
                                             {&dummy, &dummy, &dummy, &probe[0], &probe[1], &dummy, &probe[2],
                                              &probe[3], &probe[4], &probe[5]});
        if (layout.empty() || layout.front() != '(' || st.iostat > 0) {
            screen << " => The layout of the reflection lines in line 2 of " << name
                   << " is not a valid edit-descriptor list: " << layout << '\n';
            return false;
        }
        const auto items = TSML_Hkl_Tools::Reflection_Line_Words(head.header);
        if (items.empty() || !TSML_Text_Tools::Read_Number_Field(items[0], lambda) || !(lambda > 0.0f)) {
            screen << " => Cannot read the wavelength in line " << head.header_line + 1 << " of " << name << ": "
                   << rtrim(head.header) << '\n';
            return false;
        }
        opt.wavelength = lambda;
        opt.last_line = layout;
        first = head.header_line + 1;
    } else if (code == 0) {
        layout = "(3i4,2f8.2)";
    } else if (code == 2) {
        layout = "(i6,3f7.3,2f10.2,3f8.2)";
        opt.last_line = layout;
    } else if (code == 4) {
        layout = "(i6,3i4,2f10.2,4f8.2)";
    } else if (code == 5) {
        layout = Code5_Layout(lines.empty() ? std::string() : std::string(lines[0]));
        if (!lines.empty()) opt.last_line = lines[0];
        if (layout.empty()) {
            screen << " => Cannot find the layout of the reflection lines from the first line of " << name << '\n';
            return false;
        }
        screen << " " << "=> Will use format " << layout << '\n';
    } else if (code == 6) {
        layout = "(i4,3f6.2,2f10.2,4f8.2)";
    } else if (code == 8) {
        layout = "(i8,6f8.3,2f10.2)";
        opt.last_line = layout;
    } else if (code == 9) {
        layout = "(i6,3f10.4,2f10.2,4f8.2)";
    }

    if (code == 7) {
        opt.copied_header.clear();
        opt.file_kvecs.clear();
        auto copy = [&](std::string_view l) {
            std::string c(l.substr(0, 132));
            while (!c.empty() && c.back() == ' ') c.pop_back();
            opt.copied_header.push_back(c);
        };
        std::size_t k = 0;
        for (; k < lines.size() && (lines[k].empty() || lines[k][0] != '('); ++k) copy(lines[k]);
        if (k >= lines.size()) {
            screen << " => No layout line (beginning with \"(\") in " << name << '\n';
            return false;
        }
        copy(lines[k]);
        std::string fmt = rtrim(std::string(lines[k].substr(0, 50)));
        // probed with the items the reflection lines give it: with a propagation vector its index is a
        // fourth integer before the intensity
        int probe_i = 0;
        float probe_f = 0;
        const std::string blank(80, ' ');
        const auto st = opt.k_given
                            ? Tessera::read_format(blank, fmt, {&probe_i, &probe_i, &probe_i, &probe_i, &probe_f})
                            : Tessera::read_format(blank, fmt, {&probe_i, &probe_i, &probe_i, &probe_f});
        if (st.iostat > 0 || fmt.back() != ')') {
            screen << " => The layout of the reflection lines in line " << k + 1 << " of " << name
                   << " is not a valid edit-descriptor list: " << fmt << '\n';
            return false;
        }
        opt.sxd_layout = fmt;
        ++k;
        if (k < lines.size()) copy(lines[k++]); // the wavelength line
        if (opt.k_given && k < lines.size()) {
            copy(lines[k]);
            int nkf = 0;
            // the count is no optional field: one that does not read is no count of 0
            if (const auto sc = Tessera::read_list(lines[k], {&nkf}); !sc.ok())
                return bad_line(k, "the number of propagation vectors: " + field_reason(sc));
            if (nkf > 48) {
                screen << " => More than 48 propagation vectors (" << nkf << ") in line " << k + 1 << " of " << name
                       << '\n';
                return false;
            }
            ++k;
            for (int v = 0; v < nkf && k < lines.size(); ++v, ++k) {
                copy(lines[k]);
                float num = 0;
                std::array<float, 3> kv{};
                // a vector that does not read is none: a zero one in its place would index every satellite wrong
                const auto st = Tessera::read_list(lines[k], {&num, &kv[0], &kv[1], &kv[2]}, Tessera::Reals::finite);
                if (!st.ok()) return bad_line(k, field_reason(st));
                opt.file_kvecs.push_back(kv);
            }
        }
        const Tessera::Read_Format_Plan plan(fmt);
        for (; k < lines.size(); ++k) {
            const std::string_view l = lines[k];
            opt.last_line = l;
            last_read = l;
            if (!l.empty() && (l[0] == '#' || l[0] == '!')) {
                copy(l);
                continue;
            }
            int ih = 0, ik = 0, il = 0, iv = 0, cod = 0;
            float inten = 0, sig = 0, lam = 0, tt = 0, ab = 0, tb = 0;
            Tessera::Read_Status rs = opt.k_given ? Tessera::read_format(l, plan, {&ih, &ik, &il, &iv, &inten, &sig, &cod,
                                                                                   &lam, &tt, &ab, &tb})
                                                  : Tessera::read_format(l, plan, {&ih, &ik, &il, &inten, &sig, &cod,
                                                                                   &lam, &tt, &ab, &tb});
            if (rs.iostat < 0) break;
            if (l.find('\t') == std::string_view::npos && !rs.ok()) return bad_line(k, field_reason(rs));
            // (a line 0 0 0 that ends the list may stop before the sigma's field)
            if (const std::string why = TSML_Hkl_Tools::Fixed_Reflection_Line_Refusal(
                    l, plan, opt.k_given ? 11 : 10, ih == 0 && ik == 0 && il == 0 ? 0 : opt.k_given ? 6 : 5, false);
                !why.empty())
                return bad_line(k, why);
            if (!all_finite({inten, sig, lam, tt, ab, tb})) return bad_line(k, "a number that is not finite or not below 1.0E7");
            if (ih == 0 && ik == 0 && il == 0 && iv == 0) break;
            if (const std::string why = TSML_Hkl_Tools::Reflection_Values_Refusal(inten, sig); !why.empty()) return bad_line(k, why);
            Vec3 h{float(ih), float(ik), float(il)};
            if (opt.k_given && iv > 0) {
                if (iv > static_cast<int>(opt.file_kvecs.size())) {
                    screen << " => Propagation vector number " << iv << " is not in the list of " << name << " (line "
                           << k + 1 << ")\n";
                    return false;
                }
                const auto& kv = opt.file_kvecs[static_cast<std::size_t>(iv - 1)];
                h = {h[0] + kv[0], h[1] + kv[1], h[2] + kv[2]};
            }
            if (opt.M_given) h = times(opt.M, h);
            if (opt.k_given) t.real_indices = true;
            pass = {float(cod), lam, tt, ab, tb};
            // Code 7 stores its indices as computed: no rounding, no removal.
            const float s = TSML_Hkl_Tools::Vec_Sin_Theta_Lambda(h, opt.cell);
            if (sig <= 0.0f) sig = std::sqrt(std::max(std::fabs(inten), 1.0e-4f));
            t.numor.push_back(0);
            t.h.push_back(h);
            t.intensity.push_back(inten);
            t.sigma.push_back(sig);
            t.angles.push_back({s, 0.0f, 0.0f, 0.0f});
            t.pass.push_back(pass);
        }
    } else if (code == 1) {
        std::size_t k = 0;
        while (k < lines.size()) {
            Vec3 h{};
            float inten = 0, sig = 0;
            // One line at a time; a line with too few numbers continues on the following ones.
            last_read = lines[k];
            auto st = Tessera::read_list(lines[k], {&h[0], &h[1], &h[2], &inten, &sig});
            std::size_t used = 1;
            if (st.iostat < 0) {
                std::vector<std::string> rest;
                for (std::size_t q = k; q < lines.size() && rest.size() < 64; ++q) rest.emplace_back(lines[q]);
                st = Tessera::read_list(rest, {&h[0], &h[1], &h[2], &inten, &sig});
                used = static_cast<std::size_t>(std::max(1, st.records_used));
            }
            if (st.iostat < 0) break;
            if (!st.ok()) return bad_line(k, field_reason(st));
            if (!all_finite({h[0], h[1], h[2], inten, sig})) return bad_line(k, "a number that is not finite or not below 1.0E7");
            if (const std::string why = TSML_Hkl_Tools::Reflection_Values_Refusal(inten, sig); !why.empty()) return bad_line(k, why);
            if (!keep(0, h, inten, sig, {})) return bad_line(k, beyond_sphere);
            k += used;
        }
    } else if (code >= 0 && code <= 9) {
        const Tessera::Read_Format_Plan plan(layout);
        // Every field of a line in its columns: the layout of code 3 is the file's own and the engine's
        // .int carries text after it; the others are the whole line (SHELX's with its batch and cosines).
        const Tessera::Read_Format_Plan shelx(TSML_Hkl_Tools::Shelx_Hkl_Record);
        const Tessera::Read_Format_Plan& columns_plan = code == 0 ? shelx : plan;
        const bool whole_line = code != 3;
        for (std::size_t k = first; k < lines.size(); ++k) {
            const std::string_view l = lines[k];
            last_read = l;
            int numor = 0, ih = 0, ik = 0, il = 0, skip = 0;
            Vec3 h{};
            float inten = 0, sig = 0;
            std::array<float, 4> a{};
            Tessera::Read_Status st;
            std::string why;
            // A line that is not a reflection line stops the reading with its place; the end of the list
            // (three zero indices, a numor 0) ends it.
            auto refused = [&]() -> bool {
                if (st.iostat < 0) return false;
                const bool tab = l.find('\t') != std::string_view::npos; // the fixed-line check names it
                const auto columns = [&] {
                    return TSML_Hkl_Tools::Fixed_Reflection_Line_Refusal(
                        l, columns_plan, code == 0 ? TSML_Hkl_Tools::Shelx_Hkl_Record_Fields : 10, 0, whole_line);
                };
                // a field the read refuses may be a number wider than the one before it: the columns name it
                if (!tab && !st.ok() && (st.not_finite || (why = columns()).empty())) why = field_reason(st);
                else if (!tab && st.ok() && !all_finite({h[0], h[1], h[2], inten, sig, a[0], a[1], a[2], a[3]}))
                    why = "a number that is not finite or not below 1.0E7";
                else if (tab || st.ok())
                    why = columns();
                return !why.empty();
            };
            auto refusal = [&]() { return bad_line(k, why); };
            // A reflection line that ends before its sigma field was cut short (sigma_field: the field's
            // number in the layout).
            auto cut_short = [&](std::size_t sigma_field) {
                const std::size_t c = TSML_Hkl_Tools::Fixed_Field_Column(plan, sigma_field);
                return c != std::string::npos && l.size() <= c;
            };
            const char* const cut_reason = "the line ends before its sigma field (cut short)";
            if (code == 0) {
                st = Tessera::read_format(l, plan, {&ih, &ik, &il, &inten, &sig});
                if (refused()) return refusal();
                if (!st.ok() || (ih == 0 && ik == 0 && il == 0)) break;
                if (cut_short(5)) return bad_line(k, cut_reason);
                h = {float(ih), float(ik), float(il)};
            } else if (code == 2) {
                st = Tessera::read_format(l, plan, {&numor, &h[0], &h[1], &h[2], &inten, &sig, &a[1], &a[2], &a[3]});
                if (refused()) return refusal();
                if (!st.ok()) break;
                if (const std::string why = TSML_Hkl_Tools::Reflection_Values_Refusal(inten, sig); !why.empty()) return bad_line(k, why);
                if (!keep(numor, h, inten, sig, a)) return bad_line(k, beyond_sphere);
                if (++k >= lines.size()) break; // the second line of the pair
                continue;
            } else if (code == 3) {
                if (TSML_Hkl_Tools::Int_File_Comment(l)) continue;
                st = Tessera::read_format(l, plan, {&ih, &ik, &il, &inten, &sig, &skip, &a[0], &a[1], &a[2], &a[3]});
                if (refused()) return refusal();
                if (!st.ok()) break;
                if (cut_short(5)) return bad_line(k, cut_reason);
                h = {float(ih), float(ik), float(il)};
            } else if (code == 8) {
                // omega, gamma and nu go to angles 2, 4 and 3; R and its sigma are the intensity columns.
                st = Tessera::read_format(l, plan, {&numor, &h[0], &h[1], &h[2], &a[1], &a[3], &a[2], &inten, &sig});
                if (refused()) return refusal();
                if (!st.ok()) break;
                if (cut_short(9)) return bad_line(k, cut_reason);
            } else if (code == 4) {
                st = Tessera::read_format(l, plan, {&numor, &ih, &ik, &il, &inten, &sig, &a[0], &a[1], &a[2], &a[3]});
                if (refused()) return refusal();
                if (!st.ok() || numor == 0) break;
                if (cut_short(6)) return bad_line(k, cut_reason);
                h = {float(ih), float(ik), float(il)};
            } else {
                st = Tessera::read_format(l, plan, {&numor, &h[0], &h[1], &h[2], &inten, &sig, &a[0], &a[1], &a[2], &a[3]});
                if (refused()) return refusal();
                if (!st.ok()) break;
                if (cut_short(6)) return bad_line(k, cut_reason);
            }
            if (const std::string why = TSML_Hkl_Tools::Reflection_Values_Refusal(inten, sig); !why.empty()) return bad_line(k, why);
            if (!keep(numor, h, inten, sig, a)) return bad_line(k, beyond_sphere);
        }
    }
    put(screen, "(a,i6)", {" => Total number of reflections read: ", static_cast<int>(t.size())});
    if (t.size() <= 2) {
        screen << " => The number of reflections is TOO LOW! ... there is a problem!\n";
        screen << " => Last line read from " << name << ": " << rtrim(std::string(last_read)) << '\n';
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Averaging and grouping

void Average_Group(const std::vector<float>& I, const std::vector<float>& s, bool statistical, float threshold,
                   Equivalence_Group& g, Agreement_Sums& sums) {
    const std::size_t n = I.size();
    double S = 0.0;
    for (float x : s) S += 1.0 / (double(x) * x);
    double mean = 0.0;
    for (std::size_t j = 0; j < n; ++j) mean += (1.0 / (double(s[j]) * s[j])) / S * I[j];
    bool dubious = false;
    double E = 0.0, W2 = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        const double w = 1.0 / (double(s[j]) * s[j]);
        if (std::fabs(mean - I[j]) > threshold * std::fabs(mean)) dubious = true;
        E += w * (mean - I[j]) * (mean - I[j]);
        W2 += w * w;
    }
    // The sigma of the weighted mean, 1/sqrt(sum w); without the statistical rule the mean's own
    // scatter (the members' unbiased weighted variance over their number) where that is larger.
    const double sp = 1.0 / std::sqrt(S);
    const double sw = n > 1 && S * S > W2 ? std::sqrt(E / (S - W2 / S) / double(n)) : 0.0;
    g.neqv = static_cast<int>(n);
    g.weight_sum = S;
    g.mean = static_cast<float>(mean);
    g.sigma_prop = static_cast<float>(sp);
    g.sigma = static_cast<float>(statistical ? sp : std::max(sp, sw));
    g.dubious = dubious ? 1 : 0;
    sums.Z += g.sigma;
    sums.T += mean;
    if (n > 1)
        for (std::size_t j = 0; j < n; ++j) {
            sums.O += 1;
            const double q = double(I[j]) / s[j];
            sums.A += q * q / S;
            sums.B += (mean - I[j]) * (mean - I[j]) / (double(s[j]) * s[j]) / S;
            sums.D += std::fabs(mean - I[j]);
            sums.U += std::fabs(I[j]);
        }
}

namespace {
const char* dubious_text(int flag) { return flag ? " <- Dubious reflection" : "                      "; }
} // namespace

namespace {

// The width and decimals of Value_Field.
std::pair<int, int> value_digits(double smallest_sigma, double largest, int width, int decimals) {
    constexpr int max_decimals = 10;
    int d = decimals;
    // The smallest sigma shown as 1000 units or more of the last decimal.
    if (smallest_sigma > 0.0 && std::isfinite(smallest_sigma))
        d = std::clamp(TSML_Text_Tools::Su_Decimals(float(smallest_sigma), 1000.0f), decimals, std::max(decimals, max_decimals));
    int whole = 1;
    if (largest >= 1.0 && std::isfinite(largest)) whole = int(std::floor(std::log10(largest))) + 1;
    return {std::max(width, whole + d + 3), d};
}

} // namespace

std::string Value_Field(double smallest_sigma, double largest, int width, int decimals) {
    const auto [w, d] = value_digits(smallest_sigma, largest, width, decimals);
    return "F" + std::to_string(w) + "." + std::to_string(d);
}

void Group_Reflections(const Reduction_Options& opt, const TSML_Symmetry::SpaceGroup_Type& group,
                       const TSML_Kvectors::Group_K_Type* gk, Reflection_Table& t,
                       std::vector<Equivalence_Group>& groups, Reduction_Statistics& stats, std::ostream& out,
                       std::ostream& rej, std::ostream& screen) {
    const int n = static_cast<int>(t.size());
    std::vector<int> mark(static_cast<std::size_t>(n), 0);
    Agreement_Sums sums;
    // The listing's and the .rej's intensity columns: F12.3, with the digits a small scale needs.
    double small_sigma = 0.0, large = 0.0;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t.sigma[k] > 0.0f && (small_sigma == 0.0 || t.sigma[k] < small_sigma)) small_sigma = t.sigma[k];
        large = std::max({large, std::fabs(double(t.intensity[k])), double(t.sigma[k])});
    }
    // Not a structured binding: the lambdas below use them, which C++20 allows clang only from 16 on.
    const auto digits = value_digits(small_sigma, large, 12, 3);
    const int LW = digits.first, LD = digits.second;
    const std::string LF = "f" + std::to_string(LW) + "." + std::to_string(LD);
    // The first arm k_l of the star with h - k_l integral within the tolerance: its number and H, the
    // nearest integers to h - k_l; none: 0 and h rounded.
    auto star_arm = [&](const Vec3& h, int& kidx, std::array<int, 3>& H) {
        kidx = 0;
        H = rounded_int(h);
        if (gk == nullptr) return false;
        for (int l = 1; l <= gk->Star_Count; ++l) {
            const auto& k = gk->arm(l);
            const Vec3 d{h[0] - k[0], h[1] - k[1], h[2] - k[2]};
            if (!integral(d, opt.tolerance)) continue;
            kidx = l;
            H = rounded_int(d);
            return true;
        }
        return false;
    };
    // The indices the symmetry tests compare: H + k_l of a satellite, H of a main reflection, so that
    // indices measured within the tolerance compare as the exact ones do.
    std::vector<Vec3> hx(t.h);
    if (gk != nullptr)
        for (auto& h : hx) {
            int l = 0;
            std::array<int, 3> H{};
            if (star_arm(h, l, H)) {
                const auto& k = gk->arm(l);
                h = {static_cast<float>(H[0]) + k[0], static_cast<float>(H[1]) + k[1], static_cast<float>(H[2]) + k[2]};
            } else if (integral(h, opt.tolerance)) {
                h = rounded(h);
            }
        }
    // Equivalent reflections have the same length in the reciprocal metric: with a cell, rows whose
    // lengths differ clearly need no symmetry test (the window may hold thousands of rows).
    std::vector<float> q;
    std::vector<char> exact;
    auto length = [&](const Vec3& h) {
        const auto& G = opt.cell.GR;
        float v = 0.0f;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) v += h[static_cast<std::size_t>(a)] * G[a][b] * h[static_cast<std::size_t>(b)];
        return v;
    };
    if (opt.cell_given) {
        q.resize(static_cast<std::size_t>(n));
        exact.resize(static_cast<std::size_t>(n));
        for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
            q[j] = length(hx[j]);
            exact[j] = gk != nullptr || t.h[j] == rounded(t.h[j]);
        }
    }
    // Integral indices give lengths equal to rounding; real ones may differ by the index tolerance.
    auto far_apart = [&](float qi, std::size_t b) {
        if (q.empty()) return false;
        const float tol = exact[b] ? 1.0e-5f : 2.0e-3f;
        return std::fabs(qi - q[b]) > tol * std::max(qi, q[b]) + 1.0e-6f;
    };
    const int every = std::max(100, n / 60);
    for (int i = 1; i <= n; ++i) {
        const auto ui = static_cast<std::size_t>(i - 1);
        if (i % every == 0) put(screen, "(a,i10)", {"=> Reflection:", i});
        if (mark[ui] != 0) continue;
        const Vec3 Hf = rounded(t.h[ui]);
        auto Hi = rounded_int(t.h[ui]);
        int kidx = 0;
        if (gk != nullptr) {
            star_arm(t.h[ui], kidx, Hi);
        } else if (TSML_Hkl_Tools::Refl_Is_Absent_Real(Hf, group)) {
            ++stats.absences;
            const auto& a = t.angles[ui];
            put(rej, "(3i4,2" + LF + ",4f8.2,i12)",
                {Hi[0], Hi[1], Hi[2], t.intensity[ui], t.sigma[ui], a[0], a[1], a[2], a[3], t.numor[ui]});
            continue;
        }
        Equivalence_Group g;
        g.first = g.last = i;
        g.H = Hi;
        g.kindex = kidx;
        mark[ui] = i;
        std::vector<float> I{t.intensity[ui]}, s{t.sigma[ui]};
        auto member = [&](int r, const std::array<int, 3>& H, int kr) {
            const auto u = static_cast<std::size_t>(r - 1);
            if (gk != nullptr) {
                const auto& h = t.h[u];
                put(out, "(i8,3f8.4,a,2" + LF + ",a,3i4,i5,i12,f10.4)",
                    {r, h[0], h[1], h[2], std::string(18, ' '), t.intensity[u], t.sigma[u], "   ", H[0], H[1], H[2], kr,
                     t.numor[u], t.angles[u][0]});
                return;
            }
            const auto h = rounded_int(t.h[u]);
            // (i8,3i4,a,2f12.3,i12,f10.4), field by field: this line is written once per reflection.
            using Tessera::fmt_F;
            using Tessera::fmt_I;
            out << fmt_I(r, 8) << fmt_I(h[0], 4) << fmt_I(h[1], 4) << fmt_I(h[2], 4) << "                  "
                << fmt_F(t.intensity[u], LW, LD) << fmt_F(t.sigma[u], LW, LD) << fmt_I(t.numor[u], 12)
                << fmt_F(t.angles[u][0], 10, 4) << '\n';
        };
        member(i, Hi, kidx);
        // The first member enters the symmetry test rounded without a propagation vector, as read with one.
        const float qi = q.empty() ? 0.0f : length(gk != nullptr ? hx[ui] : Hf);
        for (int j = i + 1; j <= n; ++j) {
            const auto uj = static_cast<std::size_t>(j - 1);
            if (std::fabs(t.angles[ui][0] - t.angles[uj][0]) > 0.2f) break;
            if (far_apart(qi, uj)) continue;
            if (opt.format_code == 7 && std::fabs(t.pass[uj][1] - t.pass[ui][1]) > 0.1f) continue;
            std::array<int, 3> Hj = rounded_int(t.h[uj]);
            int kj = 0;
            if (gk != nullptr) {
                const bool fits = star_arm(t.h[uj], kj, Hj);
                if (fits) {
                    if (kj != kidx || !TSML_Kvectors::K_Equiv_In_Gk(hx[ui], hx[uj], *gk, opt.friedel)) continue;
                } else if (kidx != 0 || !TSML_Hkl_Tools::Refl_Equivalent_Real(hx[ui], hx[uj], group, opt.friedel)) {
                    continue;
                }
            } else if (!TSML_Hkl_Tools::Refl_Equivalent_Real(Hf, t.h[uj], group, opt.friedel)) {
                continue;
            }
            mark[uj] = i;
            g.last = j;
            I.push_back(t.intensity[uj]);
            s.push_back(t.sigma[uj]);
            member(j, Hj, kj);
        }
        Average_Group(I, s, opt.statistical_sigma, opt.dubious_threshold, g, sums);
        if (gk != nullptr)
            put(out, "(a,3f8.4,3i7,2" + LF + ",a)",
                {"   =>", t.h[ui][0], t.h[ui][1], t.h[ui][2], g.neqv, g.first, g.last, g.mean, g.sigma,
                 dubious_text(g.dubious)});
        else
        put(out, "(a,3i4,i4,2i7,2" + LF + ",a)",
            {"   =>   ", g.H[0], g.H[1], g.H[2], g.neqv, g.first, g.last, g.mean, g.sigma, dubious_text(g.dubious)});
        out << '\n';
        groups.push_back(g);
    }
    stats.n = n;
    stats.groups = static_cast<int>(groups.size());
    stats.with_equivalents = sums.O;
    // The sums themselves, whatever the unit of the intensities.
    stats.r_internal = sums.U > 0.0 ? 100.0 * sums.D / sums.U : 0.0;
    stats.r_weighted = sums.A > 0.0 ? 100.0 * std::sqrt(sums.B / sums.A) : 0.0;
    const double P = std::max(1, stats.groups);
    stats.average_intensity = sums.T / P;
    stats.average_sigma = sums.Z / P;
}

int Write_Domain_Averaged(const TSML_Kvectors::Group_K_Type& gk, const Reflection_Table& t,
                          const std::vector<Equivalence_Group>& groups, std::ostream& out, std::ostream& screen,
                          const std::string& layout7, const std::string& field) {
    const bool minus = gk.Minus_K_Equivalent;
    const int nd = minus ? gk.Star_Count : gk.Star_Count / 2;
    const auto& k1 = gk.arm(1);
    if (minus) {
        put(out, "(i6,a)", {1, "  ! Number of Propagation vectors (Domain averaged for all k in the star)"});
        put(out, "(i4,3f10.4)", {1, k1[0], k1[1], k1[2]});
    } else {
        put(out, "(i6,a)", {2, "  ! Number of Propagation vectors (Domain averaged: only k,-k)"});
        put(out, "(i4,3f10.4)", {1, k1[0], k1[1], k1[2]});
        put(out, "(i4,3f10.4)", {2, -k1[0], -k1[1], -k1[2]});
    }
    auto mapped = [&](int kidx) { return kidx == 0 ? 0 : (kidx > nd ? 2 : 1); };
    std::vector<char> taken(groups.size(), 0);
    int written = 0;
    for (std::size_t a = 0; a < groups.size(); ++a) {
        if (taken[a]) continue;
        const auto& ga = groups[a];
        const float key = t.angles[static_cast<std::size_t>(ga.first - 1)][0];
        int c = 1;
        // The domains' means are independent: their sigmas add in quadrature.
        double M = ga.mean, Q2 = double(ga.sigma) * ga.sigma, E = 0.0;
        for (std::size_t b = a + 1; b < groups.size(); ++b) {
            const auto& gb = groups[b];
            if (std::fabs(t.angles[static_cast<std::size_t>(gb.first - 1)][0] - key) > 0.4f) break;
            if (taken[b] || gb.H != ga.H || mapped(gb.kindex) != mapped(ga.kindex)) continue;
            taken[b] = 1;
            ++c;
            M += gb.mean;
            Q2 += double(gb.sigma) * gb.sigma;
            E += std::fabs(ga.mean - gb.mean);
        }
        taken[a] = 1;
        const double Q = std::sqrt(Q2);
        const auto& an = t.angles[static_cast<std::size_t>(ga.first - 1)];
        if (!layout7.empty()) {
            const auto& p = t.pass[static_cast<std::size_t>(ga.first - 1)];
            put(out, layout7,
                {ga.H[0], ga.H[1], ga.H[2], mapped(ga.kindex), static_cast<float>(M * nd / c),
                 static_cast<float>(Q * nd / c), static_cast<int>(std::lround(p[0])), p[1], p[2], p[3], p[4],
                 dubious_text(ga.dubious)});
            ++written;
            continue;
        }
        put(out, "(3i4,i5,2" + field + ",i5,4f8.2,a,f8.2,i5,a)",
            {ga.H[0], ga.H[1], ga.H[2], mapped(ga.kindex), static_cast<float>(M * nd / c), static_cast<float>(Q * nd / c),
             1, an[0], an[1], an[2], an[3], "     ", static_cast<float>(M > 0 ? 100.0 * E / M : 0.0), c,
             dubious_text(ga.dubious)});
        ++written;
    }
    put(screen, "(a,i6)", {" => Number of domain-averaged reflections    : ", written});
    return written;
}


namespace {

// The intensity field of a file of these groups, starting from the layout's (width, decimals); scale: the
// largest factor a written value carries (the domains summed by domain averaging).
std::string group_field(const std::vector<Equivalence_Group>& groups, int width, int decimals, double scale = 1.0) {
    double small = 0.0, large = 0.0;
    for (const auto& g : groups) {
        if (g.sigma > 0.0f && (small == 0.0 || g.sigma < small)) small = g.sigma;
        large = std::max({large, std::fabs(double(g.mean)), double(g.sigma)});
    }
    return Value_Field(small, large * scale, width, decimals);
}

} // namespace

void Write_Int_File(const Reduction_Options& opt, const TSML_Symmetry::SpaceGroup_Type& group,
                    const TSML_Kvectors::Group_K_Type* gk, const Reflection_Table& t,
                    const std::vector<Equivalence_Group>& groups, std::ostream& out, std::ostream& screen) {
    // The intensity and sigma columns with the digits the values need (F14.4 for counts).
    const std::string F =
        group_field(groups, 14, 4, gk != nullptr && opt.domain_averaging ? std::max(1, gk->Star_Count) : 1);
    std::string title = opt.title;
    if (title.size() > 132) title.resize(132);
    // Format code 7: the file's own header (copied while reading) and its layout with the text added.
    const bool sxd = opt.format_code == 7;
    std::string layout7 = opt.sxd_layout;
    if (sxd && !layout7.empty()) layout7 = layout7.substr(0, layout7.size() - 1) + ",a)";
    auto sxd_line = [&](const Equivalence_Group& g, std::optional<int> kidx, float mean, float sigma) {
        const auto& p = t.pass[static_cast<std::size_t>(g.first - 1)];
        const int cod = static_cast<int>(std::lround(p[0]));
        if (kidx)
            put(out, layout7, {g.H[0], g.H[1], g.H[2], *kidx, mean, sigma, cod, p[1], p[2], p[3], p[4], dubious_text(g.dubious)});
        else
            put(out, layout7, {g.H[0], g.H[1], g.H[2], mean, sigma, cod, p[1], p[2], p[3], p[4], dubious_text(g.dubious)});
    };
    if (sxd)
        for (const auto& l : opt.copied_header) out << l << '\n';
    else
        out << rtrim(title) << '\n';
    if (opt.powder) {
        out << "Intensities to be read from Corvalin JBT=-3, IRF=2\n";
        // F and its sigma, read as free-format numbers: with the digits a small scale needs.
        auto f_of = [](const Equivalence_Group& g) {
            const float F = std::sqrt(std::max(g.mean, 0.0f));
            return std::pair<float, float>(F, F > 0.0f ? 0.5f * g.sigma / F : 0.0f);
        };
        double small = 0.0, large = 0.0;
        for (const auto& g : groups) {
            const auto [F, sF] = f_of(g);
            if (sF > 0.0f && (small == 0.0 || sF < small)) small = sF;
            large = std::max({large, double(F), double(sF)});
        }
        const std::string field = Value_Field(small, large, 14, 4);
        for (const auto& g : groups) {
            const auto ha = TSML_Hkl_Tools::Refl_To_Asu(g.H, group);
            const int m = TSML_Hkl_Tools::Refl_Multiplicity(ha, group, opt.friedel);
            const auto [F, sF] = f_of(g);
            put(out, "(3i4,i6,2" + field + ")", {ha[0], ha[1], ha[2], m, F, sF});
        }
        return;
    }
    if (gk != nullptr) {
        if (!sxd) {
            out << "(3i4,i5,2" << F << ",i5,4f8.2)\n";
            put(out, "(f9.5,a)", {opt.wavelength, opt.format_code == 8 ? "   2   0" : "   0   0"});
        }
        if (opt.domain_averaging) {
            Write_Domain_Averaged(*gk, t, groups, out, screen, sxd ? layout7 : std::string(), F);
            return;
        }
        put(out, "(i6,a)", {gk->Star_Count, "  ! Number of Propagation vectors (star_k)"});
        for (int l = 1; l <= gk->Star_Count; ++l) {
            const auto& k = gk->arm(l);
            put(out, "(i4,3f10.4)", {l, k[0], k[1], k[2]});
        }
        for (const auto& g : groups) {
            if (sxd) {
                sxd_line(g, g.kindex, g.mean, g.sigma);
                continue;
            }
            const auto& a = t.angles[static_cast<std::size_t>(g.first - 1)];
            put(out, "(3i4,i5,2" + F + ",i5,4f8.2,a)",
                {g.H[0], g.H[1], g.H[2], g.kindex, g.mean, g.sigma, 1, a[0], a[1], a[2], a[3], dubious_text(g.dubious)});
        }
        return;
    }
    if (sxd) {
        for (const auto& g : groups) sxd_line(g, std::nullopt, g.mean, g.sigma);
        return;
    }
    if (opt.format_code == 8) {
        std::string F8 = group_field(groups, 10, 6);
        F8[0] = 'f';
        out << "(3i4,2" << F8 << ",i5,f8.5,3f8.2,a)\n";
        out << "! Lambda   itypd    ipow    Polarp    Polarm  UB_mat  Ext  read_strf\n";
        put(out, "(f9.5,a)", {opt.wavelength, "    2       0      0.9400    0.9400    0      0       0"});
        for (const auto& g : groups) {
            const auto& a = t.angles[static_cast<std::size_t>(g.first - 1)];
            TSML_Diffractometer::Vec3 z{};
            TSML_Diffractometer::Normal_Beam_Zvec_Nu(opt.wavelength, a[3], a[1], a[2], z);
            const float z2 = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
            const float s2 = z2 > 0.0f ? 1.0f - z[2] * z[2] / z2 : 0.0f;
            put(out, "(3i4,2" + F8 + ",i5,f8.5,3f8.2,a)",
                {g.H[0], g.H[1], g.H[2], g.mean, g.sigma, 1, s2, 0.0f, 0.0f, 0.0f, dubious_text(g.dubious)});
        }
        return;
    }
    out << "(3i4,2" << F << ",i5,4f8.2)\n";
    put(out, "(f9.5,a)", {opt.wavelength, opt.twin ? "   0   1" : "   0   0"});
    if (opt.twin) return; // the twinned lines follow
    for (const auto& g : groups) {
        auto ha = TSML_Hkl_Tools::Refl_To_Asu(g.H, group);
        // The unit holds one of h and -h (Friedel's law assumed): with the pairs kept apart (NFRDL), the
        // index written must stay an equivalent of the measured one, or both members would carry one index.
        if (!opt.friedel && !TSML_Hkl_Tools::Refl_Equivalent(g.H, ha, group)) ha = {-ha[0], -ha[1], -ha[2]};
        const auto& a = t.angles[static_cast<std::size_t>(g.first - 1)];
        put(out, "(3i4,2" + F + ",i5,4f8.2,a)",
            {ha[0], ha[1], ha[2], g.mean, g.sigma, 1, a[0], a[1], a[2], a[3], dubious_text(g.dubious)});
    }
}

Twin_Output Write_Twinned_Lines(const Twin_Law& tw, const TSML_Symmetry::SpaceGroup_Type* domain_group,
                                const Reflection_Table& t, const std::vector<Equivalence_Group>& groups,
                                std::ostream& out, std::ostream& rej, std::ostream& screen) {
    Twin_Output r;
    const int N = std::clamp(tw.ndom, 0, Max_Domains);
    const std::string F = group_field(groups, 14, 4); // the header's, from the same groups
    for (const auto& g : groups) {
        const auto u = static_cast<std::size_t>(g.first - 1);
        std::array<std::array<float, 3>, Max_Domains> hn{};
        std::array<int, Max_Domains> cn{};
        Twin_Domain_Contributions(tw, t.h[u], hn, cn, &t.angles[u], domain_group, screen);
        int v = 0;
        for (int n = 1; n <= N; ++n)
            if (cn[static_cast<std::size_t>(n - 1)] == 1) {
                v = n;
                break;
            }
        if (v > 0) {
            for (int n = N; n > v; --n)
                if (cn[static_cast<std::size_t>(n - 1)] == 1) {
                    const auto h = rounded_int(hn[static_cast<std::size_t>(n - 1)]);
                    put(out, "(3i4,2" + F + ",i5)", {h[0], h[1], h[2], -1.0f, 0.0f, n});
                }
            const auto h = rounded_int(hn[static_cast<std::size_t>(v - 1)]);
            const auto& a = t.angles[u];
            put(out, "(3i4,2" + F + ",i5,4f8.2,a)",
                {h[0], h[1], h[2], g.mean, g.sigma, v, a[0], a[1], a[2], a[3], dubious_text(g.dubious)});
            continue;
        }
        if (r.rejected == 0) rej << "\n => LIST OF REJECTED REFLECTIONS FOR DOMAIN CONTRIBUTION:\n\n";
        ++r.rejected;
        r.rejected_mean += g.mean;
        const auto& h = t.h[u];
        rej << '\n';
        put(rej, "(a,3f6.2,2f10.2,a)",
            {" => Reflection:", h[0], h[1], h[2], g.mean, g.sigma, " has been rejected for the present TWIN LAW"});
        for (int n = 1; n <= N; ++n) {
            const auto& d = hn[static_cast<std::size_t>(n - 1)];
            std::string l = Tessera::format("(a,i3,a,3f6.2)", {"                Domain:", n, "    -> ", d[0], d[1], d[2]});
            if (cn[static_cast<std::size_t>(n - 1)] != 0) l += " Forbidden in " + tw.group_symbol;
            rej << l << '\n';
        }
    }
    return r;
}

void Write_Statistics(const Reduction_Statistics& s, std::ostream& out) {
    out << '\n';
    put(out, "(a,i10)", {" => Number of reflections read               : ", s.n});
    put(out, "(a,i10)", {" => Number of valid independent   reflections: ", s.groups});
    put(out, "(a,i10)", {" => Number of obs. with equival.  reflections: ", s.with_equivalents});
    put(out, "(a,i10)", {" => Number of rejected (absences) reflections: ", s.absences});
    put(out, "(a,f10.2)", {" => R-internal for equivalent reflections (%): ", s.r_internal});
    put(out, "(a,f10.2)", {" => R-weighted for equivalent reflections (%): ", s.r_weighted});
    // with the digits a small scale needs (0.00132 is no 0.00)
    put(out, "(a," + Value_Field(std::fabs(s.average_intensity), std::fabs(s.average_intensity), 10, 2) + ")",
        {" => Average Intensity of reflections         : ", s.average_intensity});
    put(out, "(a," + Value_Field(s.average_sigma, s.average_sigma, 10, 2) + ")",
        {" => Average sigma for equivalent reflections : ", s.average_sigma});
}

void Sort_Reflections(Reflection_Table& t) {
    const int n = static_cast<int>(t.size());
    std::vector<float> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) keys[static_cast<std::size_t>(i)] = t.angles[static_cast<std::size_t>(i)][0];
    std::vector<int> index(static_cast<std::size_t>(n));
    TSML_Maths::SORT(keys, n, index);
    keys = {};
    // One column at a time, so that only one column is held twice.
    auto permute = [&](auto& column) {
        if (column.size() != static_cast<std::size_t>(n)) return;
        std::remove_reference_t<decltype(column)> sorted;
        sorted.reserve(column.size());
        for (int k = 0; k < n; ++k) sorted.push_back(column[static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1)]);
        column = std::move(sorted);
    };
    permute(t.numor);
    permute(t.h);
    permute(t.intensity);
    permute(t.sigma);
    permute(t.angles);
    permute(t.pass);
}

// ---------------------------------------------------------------------------------------------------
// The run

int Run_Scalora(const std::vector<std::string>& args, std::istream& in, std::ostream& screen) {
    Reduction_Options opt;
    std::ifstream control;
    if (!args.empty()) {
        // "run" and "run.scl" both read run.scl; a job may hold dots and blanks of its own
        opt.control_file = TSML_Text_Tools::Job_Name_Of(args[0], {".scl"}) + ".scl";
        std::string why;
        if (!Tessera::open_input_file(opt.control_file, control, why)) {
            if (Tessera::file_kind(opt.control_file) == Tessera::File_Kind::Missing)
                screen << " => (1)File: " << opt.control_file << " not found! (Err:" << Tessera::fmt_I(errno, 5) << ")\n";
            else
                screen << " => " << why << '\n';
            return 1;
        }
    }
    for (const char* b : Banner) screen << b << '\n';
    if (!args.empty()) {
        if (!Read_Control_File(control, opt.control_file, opt, screen)) return 1;
    } else if (!Ask_Run_Settings(in, screen, opt)) {
        screen << " => No answer (end of input): nothing done\n";
        return 1;
    }
    if (opt.domain_averaging && !opt.k_given) opt.domain_averaging = false; // it averages the arms of k
    if (opt.twin && (opt.format_code == 7 || opt.format_code == 8)) {
        screen << " => TWIN is not available for format code " << opt.format_code << '\n';
        return 1;
    }
    if (opt.tolerance_given) {
        put(screen, "(a,f8.4)", {" => Epsilon for integer/real comparisons set to: ", opt.tolerance});
    } else {
        opt.tolerance = 0.01f;
        put(screen, "(a,f8.4)", {" => Default value of Epsilon for integer/real comparisons : ", 0.01f});
    }
    TSML_Maths::Set_Tolerance(opt.tolerance);
    std::ifstream refl;
    if (std::string why; !Tessera::open_input_file(opt.input_file, refl, why)) {
        if (Tessera::file_kind(opt.input_file) == Tessera::File_Kind::Missing)
            screen << " => (2)File: " << opt.input_file << " not found! (err:" << Tessera::fmt_I(errno, 5) << ")\n";
        else
            screen << " => " << why << '\n';
        return 1;
    }
    if (trim(opt.output_code).empty()) {
        screen << " => ERROR: no code of the output files given: nothing written\n";
        return 1;
    }
    const std::string names[3] = {opt.output_code + ".out", opt.output_code + ".int", opt.output_code + ".rej"};
    // Replacing an output file must never destroy the reflection file being read.
    for (const auto& nm : names) {
        std::error_code ec;
        if (std::filesystem::exists(nm, ec) && std::filesystem::equivalent(nm, opt.input_file, ec)) {
            screen << " => The output file " << nm << " would replace the input file " << opt.input_file
                   << ": choose another output code\n";
            return 1;
        }
    }
    // The whole reflection file is read before any output is replaced: a file that stops the run leaves
    // the outputs of an earlier run as they were.
    Reflection_Table t;
    if (!Read_Reflection_File(refl, opt.input_file, opt, t, screen)) return 1;
    // The listing, the .int and the .rej are gathered and put in place together at the end: a run that
    // stops or fails on the way leaves the three files of an earlier run, never a new one beside old ones.
    std::ostringstream files[3];
    std::ostream& out = files[0];

    Sort_Reflections(t);
    const int n = static_cast<int>(t.size());
    screen << " => Reflections ordered by ascending two-theta O.K.!\n";
    if (!opt.control_mode) {
        screen << " => Give the symbol (H-M,Hall,number) of the space group: " << std::flush;
        std::string a;
        Tessera::read_answer_line(in, a);
        a = trim(a);
        if (a.size() > 20) a.resize(20);
        opt.spg_symbol = a;
    }
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Symmetry::Set_SpaceGroup(opt.spg_symbol, group);
    if (TSML_Symmetry::Err_Symmetry.Err_Flag || group.Ops.empty()) {
        screen << " => " << (TSML_Symmetry::Err_Symmetry.Err_Flag ? TSML_Symmetry::Err_Symmetry.message()
                                                                  : "No space group built from the symbol: " + opt.spg_symbol)
               << '\n';
        return 1;
    }

    // Head of the listing.
    for (const char* b : Banner) out << b << '\n';
    out << " Control file: " << (opt.control_mode ? opt.control_file : std::string("interactive")) << '\n';
    out << " Input   file: " << opt.input_file << '\n' << " Output  file: " << names[0] << '\n'
        << " Reflex  file: " << names[1] << '\n' << " Reject  file: " << names[2] << "\n\n\n";
    {
        auto fl = format_lines(opt.format_code, opt.sxd_layout);
        if (opt.format_code == 7)
            fl.push_back(opt.k_given ? " For reading:  h k l ivk Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar "
                                     : " For reading:  h k l Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar ");
        for (const auto& l : fl) out << l << '\n';
    }
    out << '\n';
    put(out, "(a,i6)", {" => Number of reflections read: ", n});
    if (opt.scale_given) {
        put(out, "(a,f8.4,a)", {" => A scale factor ", opt.scale, " has been applied to intensities and sigmas "});
        for (int k = 0; k < n; ++k) {
            t.intensity[static_cast<std::size_t>(k)] *= opt.scale;
            t.sigma[static_cast<std::size_t>(k)] *= opt.scale;
        }
    }
    if (t.real_indices) {
        screen << " => hkl indices will be treated as real numbers \n";
        out << " => hkl indices will be treated as real numbers \n";
    }
    if (opt.k_given) put(out, "(a,3f8.4)", {" => Input propagation vector: ", opt.kvec[0], opt.kvec[1], opt.kvec[2]});
    const char* stat = opt.statistical_sigma
                           ? " => Statistical errors are considered for sigmas of average intensisites (propagation error formula)"
                           : " => Statistics is NOT considered for sigmas of average intensities: exp. variance weighted with 1/sigmas^2";
    screen << stat << '\n';
    out << stat << '\n';
    if (opt.M_given) {
        out << " => Input indices trasformed with matrix: \n";
        const char* rows[3][2] = {{"         (Hnew)     (", " )   (Hold)"},
                                  {"         (Knew)  =  (", " )   (Kold)"},
                                  {"         (Lnew)     (", " )   (Lold)"}};
        for (int r = 0; r < 3; ++r) {
            const auto& m = opt.M[static_cast<std::size_t>(r)];
            put(out, "(a,3f7.2,a)", {rows[r][0], m[0], m[1], m[2], rows[r][1]});
        }
        if (opt.k_given) {
            opt.kvec = times(opt.M, opt.kvec);
            put(out, "(a,3f8.4)", {" => Transformed propagation vector: ", opt.kvec[0], opt.kvec[1], opt.kvec[2]});
        }
    }
    out << '\n' << " => Input Space Group Symbol: " << opt.spg_symbol << '\n';
    TSML_Symmetry::Write_SpaceGroup_Info(group, out);
    if (opt.cell_given) TSML_Crystal_Metrics::Write_Metric_Info(opt.cell, out);
    TSML_Symmetry::SpaceGroup_Type domain_group;
    if (opt.twin) {
        if (!Report_Twin_Law(opt.twin_law, opt.cell_given ? &opt.cell : nullptr, out, screen)) return 1;
        if (opt.twin_law.has_group) {
            TSML_Symmetry::Set_SpaceGroup(opt.twin_law.group_symbol, domain_group);
            if (TSML_Symmetry::Err_Symmetry.Err_Flag || domain_group.Ops.empty()) {
                screen << " => " << (TSML_Symmetry::Err_Symmetry.Err_Flag ? TSML_Symmetry::Err_Symmetry.message()
                                                                          : "No space group built from the symbol: " +
                                                                                opt.twin_law.group_symbol)
                       << '\n';
                return 1;
            }
            out << "\n     SPACE GROUP FOR DOMAINS OF A TWINNED CRYSTAL: USED FOR SYSTEMATIC ABSENCES\n"
                << "     ==========================================================================\n";
            TSML_Symmetry::Write_SpaceGroup_Info(domain_group, out);
        }
    }
    if (!opt.control_mode && group.Centric_Code == 1) {
        screen << " => Non-centrosymmetric group, is the Friedel law obeyed? (y/n): " << std::flush;
        std::string a;
        Tessera::read_answer_line(in, a);
        a = trim(a);
        if (!a.empty() && (a[0] == 'n' || a[0] == 'N')) opt.friedel = false;
    }
    TSML_Kvectors::Group_K_Type gk;
    if (opt.k_given) {
        TSML_Kvectors::Build_Group_K(opt.kvec, group, gk);
        TSML_Kvectors::Write_Group_K(gk, &out);
    }
    const TSML_Kvectors::Group_K_Type* gkp = opt.k_given ? &gk : nullptr;
    // With a propagation vector every row is a main reflection or a satellite within the tolerance:
    // another one would be merged under indices it does not have.
    if (gkp != nullptr)
        for (std::size_t i = 0; i < t.size(); ++i) {
            const auto& h = t.h[i];
            bool fits = integral(h, opt.tolerance);
            for (int l = 1; l <= gk.Star_Count && !fits; ++l) {
                const auto& k = gk.arm(l);
                fits = integral(Vec3{h[0] - k[0], h[1] - k[1], h[2] - k[2]}, opt.tolerance);
            }
            if (fits) continue;
            const std::string m = " => ERROR in " + opt.input_file + ": the reflection " +
                                  Tessera::format("(3f9.4)", {h[0], h[1], h[2]}) +
                                  " is neither a main reflection nor a satellite of the star of k within the tolerance " +
                                  Tessera::format("(f7.4)", {opt.tolerance}) + " (EPSIL)";
            screen << m << '\n';
            out << m << '\n';
            return 1;
        }
    out << '\n';
    if (opt.M_given)
        out << "    DETAILED TREATMENT OF REFLECTIONS USING TRANSFORMED INDICES AS GIVEN ABOVE\n"
            << "    ==========================================================================\n";
    else
        out << "    DETAILED TREATMENT OF REFLECTIONS USING INDICES AS IN DATA COLLECTION\n"
            << "    =====================================================================\n";
    out << '\n'
        << (gkp != nullptr ? "  No      hr      kr      lr    NEqv   Ini   Fin     <Inten>      Sigma      h   k   l   iv"
                             "       Numor    2Theta\n"
                           : "      No   h   k   l  NEqv   Ini   Fin     <Inten>       Sigma       Numor    2Theta\n");

    std::vector<Equivalence_Group> groups;
    Reduction_Statistics stats;
    Group_Reflections(opt, group, gkp, t, groups, stats, out, files[2], screen);
    if (!opt.wave_given && opt.format_code != 3 && opt.format_code != 7) {
        const char* w = " => Warning: no wavelength given (WAVE): 0.00000 written in the .int file";
        screen << w << '\n';
        out << w << '\n';
    }
    Write_Int_File(opt, group, gkp, t, groups, files[1], screen);
    Twin_Output tw_out;
    const bool twinned = opt.twin && !opt.powder && !opt.k_given;
    if (twinned) {
        out << "\n => Indices have been transformed according to TWIN commands \n";
        screen << "\n => Indices have been transformed according to TWIN commands \n";
        tw_out = Write_Twinned_Lines(opt.twin_law, opt.twin_law.has_group ? &domain_group : nullptr, t, groups,
                                     files[1], files[2], screen);
    }
    Write_Statistics(stats, out);
    Write_Statistics(stats, screen);
    if (twinned) {
        const double mean = tw_out.rejected > 0 ? tw_out.rejected_mean / tw_out.rejected : 0.0;
        for (std::ostream* o : {static_cast<std::ostream*>(&out), &screen}) {
            put(*o, "(a,i10)", {" => Number of domain rejected reflections    : ", tw_out.rejected});
            put(*o, "(a," + Value_Field(std::fabs(mean), std::fabs(mean), 10, 2) + ")",
                {" => Average intensity of domain rejected ref.: ", mean});
        }
    }
    bool written = true;
    Tessera::begin_job_results(opt.output_code);
    for (int k = 0; k < 3 && written; ++k) {
        std::string why;
        if (!Tessera::write_whole_file(names[k], files[k].str(), why, false)) {
            screen << " ==> Error: the output files of " << opt.output_code
                   << " could not be written completely: " << Tessera::output_error_message(names[k], why) << '\n';
            written = false;
        }
    }
    if (!written) {
        Tessera::discard_results();
        return 1;
    }
    if (std::string failed, why; !Tessera::commit_results(failed, why)) {
        screen << " ==> Error: the output files of " << opt.output_code
               << " could not be written completely: " << Tessera::write_error_message(failed, why) << '\n';
        return 1;
    }
    for (const std::string& l : Tessera::read_only_results_kept()) screen << l << '\n';
    screen << " => Program finished O.K.!, look in output files!\n"
           << "           Output  file: " << names[0] << '\n'
           << "           Reflex  file: " << names[1] << '\n'
           << "           Reject  file: " << names[2] << '\n'
           << " \n"
           << "  => Press <cr> to finish ....\n"
           << std::flush;
    return 0;
}

} // namespace Scalora
