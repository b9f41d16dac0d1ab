// Absencer's input files: the four reflection layouts, the CIF items the dialog reads, the keyword file.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "absencer/absencer.hpp"
#include "math/fortran_read.hpp"
#include "math/keyword_match.hpp"
#include "math/number_fields.hpp"
#include "math/text_basics.hpp"
#include "reflections/reflection_lines.hpp"

namespace Absencer {

namespace {

std::string left(std::string_view s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

std::string trim(std::string_view s) {
    const auto b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}

bool next_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The whole text with its line ends made LF (CR LF and a lone CR alike), a byte-order mark dropped and
// tabs made blanks, so that these read as the plain file would.
struct Plain_Text {
    std::string text;
    bool had_tabs = false;
};

Plain_Text normalised_text(std::istream& in) {
    std::ostringstream o;
    o << in.rdbuf();
    const std::string t = o.str();
    Plain_Text r;
    r.text.reserve(t.size());
    std::size_t i = t.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\r') {
            r.text += '\n';
            if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else if (c == '\t') {
            r.text += ' ';
            r.had_tabs = true;
        } else {
            r.text += c;
        }
    }
    return r;
}

// Reading a reflection file line by line: the line number, and whether the file ended without a newline
// after its last line (a file cut short).
struct Line_Reader {
    std::istream& in;
    int number = 0;
    bool Next(std::string& line) {
        if (!next_line(in, line)) return false;
        ++number;
        return true;
    }
    bool Last_Line_Unterminated() const { return in.eof(); }  // getline met the end before a newline
};

// The next line that holds more than blanks; false at the file's end.
bool next_data_line(Line_Reader& in, std::string& line) {
    while (in.Next(line))
        if (line.find_first_not_of(' ') != std::string::npos) return true;
    return false;
}

// One free-format reflection line through the reflection lists' one reading: h k l (and a multiplicity)
// whole numbers, then the reals; numbers may follow them. "" or why the line is refused.
std::string read_words(const std::string& line, Reflection& x, bool powder) {
    TSML_Hkl_Tools::Reflection_Line r;
    const std::string why = powder ? TSML_Hkl_Tools::Read_Reflection_Line(line, "hhhnvsvv+", "h k l mult I sigma 2theta FWHM", r)
                                   : TSML_Hkl_Tools::Read_Reflection_Line(line, "hhhvs+", "h k l I sigma", r);
    if (!why.empty()) return why;
    x.h = r.hkl[0], x.k = r.hkl[1], x.l = r.hkl[2];
    x.Intensity = r.values[0], x.Sigma = r.values[1];
    if (powder) x.Two_Theta = r.values[2], x.Fwhm = r.values[3];
    return {};
}

// A reflection's numbers below what the listing writes (F12.4): a larger intensity (an F8.2 field holding
// "1e39" reads as 1e37) is no measurement, and as the maximum it would push every reflection below the
// threshold.
constexpr float Max_Reflection_Value = 1.0e7f;

bool finite(const Reflection& x) {
    for (float v : {x.Intensity, x.Sigma, x.Two_Theta, x.Fwhm})
        if (!(std::fabs(v) < Max_Reflection_Value)) return false;
    return true;
}

// The reason for a reflection line the read refused: a value that is not finite, then the columns that
// do not hold one number each (plan given), then the layout's own.
std::string line_refusal(const Tessera::Read_Status& st, const std::string& layout, const std::string& line = {},
                         const Tessera::Read_Format_Plan* plan = nullptr, std::size_t n_items = 0, bool whole = false) {
    if (st.not_finite) return "a number is not finite or not below 1.0E7";
    if (plan)
        if (std::string why = TSML_Text_Tools::Fixed_Columns_Error(line, *plan, n_items, whole); !why.empty()) return why;
    return layout;
}

// A SHELX line beyond the five fields read: its batch number and direction cosines, checked as columns.
const Tessera::Read_Format_Plan& Shelx_Record() {
    static const Tessera::Read_Format_Plan plan(TSML_Hkl_Tools::Shelx_Hkl_Record);
    return plan;
}

void keep(Read_Reflections& r, const Reflection& x) {
    r.List.push_back(x);
    r.Max_Intensity = std::max(r.Max_Intensity, x.Intensity);
}

} // namespace

const Crystal_System* Find_Crystal_System(char letter) {
    static const Crystal_System systems[] = {{'M', "Monoclinic  ", 15, 162},  {'O', "Orthorhombic", 163, 409},
                                             {'T', "Tetragonal  ", 410, 494}, {'R', "Trigonal    ", 495, 526},
                                             {'H', "Hexagonal   ", 527, 553}, {'C', "Cubic       ", 554, 612}};
    const char u = char(std::toupper(static_cast<unsigned char>(letter)));
    for (const auto& s : systems)
        if (s.Letter == u) return &s;
    return nullptr;
}

bool Find_Cif_Reflection_Loop(std::istream& in) {
    in.clear();
    in.seekg(0);
    long long c = 0;
    bool nonius = false, found = false;
    std::string line;
    while (next_line(in, line)) {
        ++c;
        if (line.substr(0, std::min<std::size_t>(line.size(), 128)).rfind("_refln_F_squared_sigma", 0) == 0) {
            found = true;
            break;
        }
    }
    if (found) {
        while (next_line(in, line) && !line.empty() && line[0] == '_') {
            ++c;
            const std::string t = trim(line);
            if (t == "_refln_nonius_diffracted_cos_cstar" || t == "_nonius_refln_diffracted_cos_cstar") nonius = true;
        }
    }
    in.clear();
    in.seekg(0);
    for (long long i = 0; i < c && next_line(in, line); ++i) {
    }
    return nonius;
}

bool Read_Cif_Value(std::istream& in, std::string_view key, std::string& value) {
    in.clear();
    in.seekg(0);
    const std::string k = trim(key);
    std::string line;
    while (next_line(in, line)) {
        line = left(line.substr(0, std::min<std::size_t>(line.size(), 256)));
        if (line.compare(0, k.size(), k) != 0) continue;
        std::string v = left(line.substr(k.size()));
        if (v.size() > 64) v.resize(64);
        v = trim(v);
        if (v.empty() || v[0] == '?') return false;
        if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
        value = v;
        return true;
    }
    return false;
}

std::string Read_Cif_Item(std::istream& in, std::string_view selector, std::string value) {
    const std::string sel = TSML_Text_Tools::Lower_Case(trim(left(selector)));
    if (sel == "wave") {
        std::string v;
        if (Read_Cif_Value(in, "_diffrn_radiation_wavelength", v)) return v;
        // a looped wavelength: the two item names, then the value
        std::string line;
        if (!next_line(in, line)) return value;
        line = TSML_Text_Tools::Lower_Case(left(line.substr(0, std::min<std::size_t>(line.size(), 64))));
        if (line.rfind("_diffrn_radiation_wavelength_id", 0) == 0) {
            if (!next_line(in, line)) return value;
            std::string item;
            if (Tessera::read_list(line, {&item}).ok()) return item;
        }
        return {};
    }
    if (sel == "symmetry") {
        std::string v;
        return Read_Cif_Value(in, "_symmetry_cell_setting", v) ? v : std::string();
    }
    return value;
}

bool Read_Reflection_File(std::istream& file, Run_Settings& s, Read_Reflections& r, const Message_Sink& messages) {
    r = Read_Reflections{};
    const Plain_Text plain = normalised_text(file);
    std::istringstream in(plain.text);
    Line_Reader lines{in};
    const std::string name = trim(s.Reflection_File).empty() ? std::string("the reflection file") : trim(s.Reflection_File);
    // A line that does not read as a reflection stops the run, named with its file and number.
    auto refuse = [&](int number, const std::string& text, const std::string& why) {
        std::string m = "Error in the reflection file " + name;
        if (number > 0) m += ", line " + std::to_string(number);
        m += ": " + why;
        if (!trim(text).empty()) m += ": \"" + trim(left(text.substr(0, std::min<std::size_t>(text.size(), 80)))) + "\"";
        if (messages.error) messages.error(m);
        return false;
    };
    std::string line;
    if (s.Powder) {
        if (lines.Next(line)) s.Title = trim(line.substr(0, std::min<std::size_t>(line.size(), 80)));
        int n = 0;
        std::string count_line;
        if (!lines.Next(count_line) || !Tessera::read_list(count_line, {&n}).ok()) {
            if (messages.error) messages.error("Error reading the number of reflections in file " + trim(s.Reflection_File));
            return false;
        }
        if (n < 5) {
            if (messages.error)
                messages.error("The number of reflections read " + std::string(n >= 0 && n < 10 ? " " : "") +
                               std::to_string(n) + " is too low!");
            return false;
        }
        // A magnetic phase's file gives its propagation vectors next and lists satellites, no reflections
        // of a space group.
        {
            const auto back = in.tellg();
            const int number = lines.number;
            std::string third;
            if (lines.Next(third) && third.find("propagation vectors") != std::string::npos)
                return refuse(lines.number, third,
                              "the file lists the satellites of propagation vectors; the absences of a space group "
                              "are read from the reflections of a phase without them");
            in.clear();
            in.seekg(back);
            lines.number = number;
        }
        // An older crvk declared every reflection of the phase, both wavelengths, and wrote those of the
        // first; its line says so ("may be lower") and the reflections it lists are read.
        const bool count_at_most = count_line.find("may be lower") != std::string::npos;
        for (int i = 0; i < n; ++i) {
            Reflection x;
            if (!next_data_line(lines, line)) {
                if (count_at_most && i > 0) {
                    if (messages.warning)
                        messages.warning("The reflection file " + name + " lists " + std::to_string(i) + " of the " +
                                         std::to_string(n) + " reflections its line 2 declares: the " +
                                         std::to_string(i) + " are used");
                    break;
                }
                return refuse(lines.number, "", "the file ends after " + std::to_string(i) + " of its " +
                                                    std::to_string(n) + " reflections");
            }
            if (const std::string why = read_words(line, x, true); !why.empty())
                return refuse(lines.number, line, why);
            if (!finite(x)) return refuse(lines.number, line, "a number is not finite or not below 1.0E7");
            r.Max_Intensity = std::max(r.Max_Intensity, x.Intensity);
            if (x.Two_Theta > s.Max_Angle + s.Dfw * x.Fwhm) break;
            r.List.push_back(x);
        }
        return true;
    }
    if (s.Format == 1) {
        // one reflection a line; blank lines are passed over
        while (next_data_line(lines, line)) {
            Reflection x;
            if (const std::string why = read_words(line, x, false); !why.empty())
                return refuse(lines.number, line, why);
            if (!finite(x)) return refuse(lines.number, line, "a number is not finite or not below 1.0E7");
            keep(r, x);
        }
        return true;
    }
    if (s.Format == 2) {
        const bool nonius = Find_Cif_Reflection_Loop(in);
        const Tessera::Read_Format_Plan plan(nonius ? "(i4,2i5,2f9.5)" : "(i4,2i5,2f9.2)");
        while (next_line(in, line)) {
            Reflection x;
            if (const auto st = Tessera::read_format(line, plan, {&x.h, &x.k, &x.l, &x.Intensity, &x.Sigma}); !st.ok()) {
                // the loop ends at the next item or block; a line that begins as a number is a broken reflection
                const auto a = line.find_first_not_of(' ');
                if (a != std::string::npos && std::string_view("0123456789+-.").find(line[a]) != std::string_view::npos)
                    return refuse(0, line, line_refusal(st, "the line does not read as h k l I sigma", line, &plan, 5));
                break;
            }
            if (!finite(x)) return refuse(0, line, "a number is not finite or not below 1.0E7");
            if (const std::string why = TSML_Hkl_Tools::Reflection_Values_Refusal(x.Intensity, x.Sigma); !why.empty()) return refuse(0, line, why);
            // the loop's other items may follow in any columns; the five read must be numbers whole
            if (const std::string why = TSML_Text_Tools::Fixed_Columns_Error(line, plan, 5, false); !why.empty())
                return refuse(0, line, why);
            if (x.h == 0 && x.k == 0 && x.l == 0) break;
            keep(r, x);
            if (nonius) {
                std::string second;
                if (!next_line(in, second)) break;
            }
        }
        return true;
    }
    // SHELX, (3i4,2f8.2): every line a reflection up to the closing 0 0 0 line; a line of tabs was made
    // blanks above and is read by its words instead of its columns.
    while (lines.Next(line)) {
        Reflection x;
        const Tessera::Read_Status st = plain.had_tabs
                                            ? Tessera::read_list(line, {&x.h, &x.k, &x.l, &x.Intensity, &x.Sigma})
                                            : Tessera::read_format(line, "(3i4,2f8.2)", {&x.h, &x.k, &x.l, &x.Intensity, &x.Sigma});
        if (!st.ok())
            return refuse(lines.number, line,
                          line_refusal(st, "the line does not read as h k l I sigma (3i4,2f8.2)", line,
                                       plain.had_tabs ? nullptr : &Shelx_Record(), TSML_Hkl_Tools::Shelx_Hkl_Record_Fields, true));
        if (!finite(x)) return refuse(lines.number, line, "a number is not finite or not below 1.0E7");
        if (const std::string why = TSML_Hkl_Tools::Reflection_Values_Refusal(x.Intensity, x.Sigma); !why.empty()) return refuse(lines.number, line, why);
        if (!plain.had_tabs)
            if (const std::string why = TSML_Text_Tools::Fixed_Columns_Error(line, Shelx_Record(), TSML_Hkl_Tools::Shelx_Hkl_Record_Fields, true); !why.empty())
                return refuse(lines.number, line, why);
        const bool closing = x.h == 0 && x.k == 0 && x.l == 0;
        // a last line shorter than its 28 columns, without a newline: the file was cut in it
        if (!closing && !plain.had_tabs && lines.Last_Line_Unterminated() && trim(line).size() < 28)
            return refuse(lines.number, line, "the file ends inside this line");
        keep(r, x);
        if (closing) break;
    }
    return true;
}

namespace {
// The keyword file's keywords, each its first four letters in any case.
constexpr TSML_Text_Tools::Keyword_Entry Absencer_Keys[] = {
    {"TITL", 4, true}, {"FILE", 4, true}, {"HKL_", 4, true}, {"SYST", 4, true}, {"CENT", 4, true},
    {"THRE", 4, true}, {"NSIG", 4, true}, {"LAMB", 4, true}, {"WAVE", 4, true}, {"CELL", 4, true},
    {"POWD", 4, true}, {"ANGM", 4, true}, {"DFWH", 4, true}};
} // namespace

void Read_Keyword_File(const std::string& file_name, Run_Settings& s, const Message_Sink& messages) {
    // a named pipe or a device would block the opening or never end: only a regular file is read
    std::error_code ec;
    std::ifstream file;
    if (std::filesystem::is_regular_file(file_name, ec)) file.open(file_name);
    if (!file.is_open() || !file) {
        if (messages.error) messages.error("Error opening the file: " + trim(file_name));
        s.Error = 1;
        return;
    }
    std::istringstream in(normalised_text(file).text);
    const auto from = [](const std::string& l, std::size_t col) { return l.size() >= col ? l.substr(col - 1) : std::string(); };
    const auto first_char = [&](const std::string& l, std::size_t past) {
        const std::string t = left(from(l, past + 5));
        return t.empty() ? ' ' : t[0];
    };
    int number = 0;
    std::string line;
    // A value that does not read, or is not a finite number, stops with the file, line and text.
    bool refused = false;
    const auto refuse = [&](const std::string& what) {
        if (messages.error)
            messages.error("Error in the keyword file " + trim(file_name) + ", line " + std::to_string(number) + ": " + what +
                           ": \"" + trim(line) + "\"");
        s.Error = 1;
        refused = true;
    };
    const auto real = [&](const std::string& l, std::size_t col, float& v) {
        float x = 0;
        if (const auto st = Tessera::read_list(from(l, col), {&x}); !st.ok())
            return refuse(st.not_finite ? "the value is not a finite number" : "the value does not read as a number");
        v = x;
    };
    while (!refused && next_line(in, line)) {
        ++number;
        if (line.size() > 132) line.resize(132);
        // the keyword is the line's first four letters, whatever letters follow them ("TITLE", "LAMBDA")
        std::size_t letters = 0;
        while (letters < line.size() && (std::isalpha(static_cast<unsigned char>(line[letters])) || line[letters] == '_')) ++letters;
        const std::string word = line.substr(0, letters);
        const int k = TSML_Text_Tools::Match_Keyword(word, Absencer_Keys);
        if (k < 0) {
            // another program's line of the file passes; one of absencer's own mistyped does not
            if (const auto near = TSML_Text_Tools::Mistyped_Own_Keyword(word, Absencer_Keys); !near.empty())
                refuse(TSML_Text_Tools::Unknown_Keyword_Text(word, 0, {}, Absencer_Keys));
            continue;
        }
        const std::string_view key = Absencer_Keys[std::size_t(k)].word;
        // the values from the fifth column (the sixth for the title, file and format) as the page has
        // them, and after a keyword written out ("SYSTEM O", "LAMBDA 0.71") after its word
        const std::size_t past = word.size() > 4 ? word.size() - 4 : 0;
        if (key == "TITL") s.Title = trim(left(from(line, past + 6))).substr(0, 80);
        else if (key == "FILE") s.Reflection_File = trim(left(from(line, past + 6)));
        else if (key == "SYST") s.System = first_char(line, past);
        else if (key == "CENT") s.Centred_Option = first_char(line, past);
        else if (key == "THRE") {
            real(line, past + 5, s.Threshold);
            // a percentage of the strongest intensity: above 100 every reflection would count as absent
            if (!refused && !(s.Threshold >= 0.0f && s.Threshold <= 100.0f))
                refuse("the threshold is a percentage of the maximum intensity, from 0 to 100");
        }
        else if (key == "NSIG") real(line, past + 5, s.Nsig);
        else if (key == "HKL_") {
            int f = 0;
            if (Tessera::read_list(from(line, past + 6), {&f}).ok()) s.Format = f;
            else refuse("the format does not read as a whole number");
        } else if (key == "LAMB" || key == "WAVE") real(line, past + 5, s.Wavelength);
        else if (key == "CELL") {
            float v[6] = {};
            if (const auto st = Tessera::read_list(from(line, past + 5), {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}); !st.ok())
                refuse(st.not_finite ? "the cell holds a number that is not finite" : "six numbers expected, a b c alpha beta gamma");
            else
                for (int i = 0; i < 3; ++i) s.Cell_Lengths[i] = v[i], s.Cell_Angles[i] = v[i + 3];
        } else if (key == "POWD") s.Powder = true;
        else if (key == "ANGM") real(line, past + 5, s.Max_Angle);
        else if (key == "DFWH") real(line, past + 5, s.Dfw);
    }
    if (refused) return;
    if (s.System == ' ') {
        if (messages.stop) messages.stop("Crystallographic system was undefined!");
        s.Error = 1;
        return;
    }
    s.System = char(std::toupper(static_cast<unsigned char>(s.System)));
    if (!Find_Crystal_System(s.System)) {
        if (messages.stop) messages.stop(std::string("Illegal crystal system: ") + s.System);
        s.Error = 1;
        return;
    }
    if (s.Centred_Option == ' ') s.Centred_Option = 'Y';
    s.Centred_Option = char(std::toupper(static_cast<unsigned char>(s.Centred_Option)));
    if (s.Centred_Option == 'N') s.Centred = false;
    else s.Centred_Option = 'Y';
    const auto sep = s.Reflection_File.find_last_of("/\\");
    if (sep != std::string::npos) s.Reflection_File = s.Reflection_File.substr(sep + 1);
}

} // namespace Absencer
