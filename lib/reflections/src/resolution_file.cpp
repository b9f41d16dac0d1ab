// The resolution files' grammar, read into a plain record. The keyword blocks are tables of keyword,
// value column and action, so that a file written by the refinement program reads back through the same
// code.
#include "reflections/resolution_file.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/regular_file.hpp"
#include "reflections/resolution_lines.hpp"

namespace TSML_Resolution {

namespace {

std::string left_adjusted(const std::string& l) {
    const auto i = l.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : l.substr(i);
}

bool comment(const std::string& l) { return !l.empty() && (l[0] == '!' || l[0] == '#'); }

// A keyword in any case ("wave" as "WAVE").
bool starts(std::string_view l, std::string_view key) {
    if (l.size() < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(l[i])) != key[i]) return false;
    return true;
}

// The text from column c (1-based) of the left-adjusted line.
std::string_view from_column(std::string_view l, int c) {
    return l.size() >= std::size_t(c) ? l.substr(std::size_t(c - 1)) : std::string_view();
}

// The first word of a text, at most six characters.
std::string first_word(std::string_view text) {
    const auto b = text.find_first_not_of(" \t,");
    if (b == std::string_view::npos) return {};
    const auto e = text.find_first_of(" \t,", b);
    std::string w(text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    return w.substr(0, 6);
}

// The number after the first occurrence of key in the line: right after it, or after the rest of
// the word it begins ("synchrotron 0.87"). No word there leaves the caller's default; a word meant as a
// number that does not read ("0.9O", "nan") is handed back in `damaged` for the caller to refuse.
bool number_after(std::string_view line, std::string_view key, float& v, std::string& damaged) {
    const auto i = line.find(key);
    if (i == std::string_view::npos) return false;
    std::string_view rest = line.substr(i + key.size());
    constexpr std::string_view sep = " \t,";
    // The word the key begins (its tail, "hrotron") is the number only when it reads as one.
    if (!rest.empty() && sep.find(rest.front()) == std::string_view::npos) {
        const std::string_view tail = rest.substr(0, rest.find_first_of(sep));
        float x = 0;
        if (Tessera::read_list(tail, {&x}).ok()) {
            v = x;
            return true;
        }
        if (Tessera::number_like_word(tail)) {
            damaged = std::string(tail);
            return false;
        }
        rest.remove_prefix(tail.size());
    }
    const auto b = rest.find_first_not_of(sep);
    if (b == std::string_view::npos) return false;
    const std::string_view word = rest.substr(b, rest.find_first_of(sep, b) - b);
    float x = 0;
    if (Tessera::read_list(word, {&x}).ok()) {
        v = x;
        return true;
    }
    if (Tessera::number_like_word(word)) damaged = std::string(word);
    return false;
}

bool number_after_either(std::string_view line, std::string_view lower, std::string_view upper, float& v,
                         std::string& damaged) {
    if (line.find(lower) != std::string_view::npos) return number_after(line, lower, v, damaged);
    return number_after(line, upper, v, damaged);
}

// A block that cannot be read: the message for the caller, which stops its run.
struct Irf_Stop {
    std::string text;
};

[[noreturn]] void fatal(const std::string& text) { throw Irf_Stop{text}; }

[[noreturn]] void read_error(const Irf_Lines& src) {
    fatal(" => Error reading the Instrumental Resolution File: " + src.name + " at line " + std::to_string(src.line));
}

// Where a table's refusal stands: the file and the line read last.
std::string place(const Irf_Lines& src) { return " (file " + src.name + ", line " + std::to_string(src.line) + ")"; }

void check_rows(const Irf_Lines& src, int n) {
    if (n > Irf_Max_Rows)
        fatal(" => Too many rows in a resolution-file table (maximum 400): " + std::to_string(n) + place(src));
}

// Column 1 may repeat a value but never decrease: the look-up brackets it by bisection.
void check_order(const Irf_Lines& src, const Irf_Values& R, int n) {
    for (int i = 2; i <= n; ++i)
        if (R.Irf_Table[std::size_t(i - 1)][0] < R.Irf_Table[std::size_t(i - 2)][0])
            fatal(" => Resolution-file table not in increasing order at row " + std::to_string(i) + place(src));
}
constexpr int No_Kind = 99;

struct Block {
    Irf_Lines& src;
    Irf_Values& R;

    // A line whose values do not read stops the run naming the file, the line and the value: a value
    // dropped with its line, or read as another number, would give the pattern other widths in silence.
    [[noreturn]] void refuse(std::string_view why) {
        fatal(" => Error reading the Instrumental Resolution File: " +
                      TSML_Resolution::Irf_Line_Error(src.name, src.line, why));
    }
    template <std::size_t N> void nums(std::string_view l, int col, std::array<float, N>& v) {
        if (const std::string why = TSML_Resolution::Irf_Numbers(l, col, v); !why.empty()) refuse(why);
    }
    int count(std::string_view l, int col) {
        int n = 0;
        if (const std::string why = TSML_Resolution::Irf_Count(l, col, n); !why.empty()) refuse(why);
        if (n < 0) refuse("a negative count of rows (" + std::to_string(n) + ")");
        return n;
    }
    // Table values already read: each finite, the d-spacings above 0.
    void check_values(const std::vector<float>& v, std::size_t ncol, bool d_column) {
        for (std::size_t j = 0; j < v.size(); ++j)
            if (const std::string why = TSML_Resolution::Irf_Table_Value_Error(v[j], d_column && j % ncol == 0);
                !why.empty())
                refuse(why + " (row " + std::to_string(j / ncol + 1) + ", column " + std::to_string(j % ncol + 1) + ")");
    }
    // A row of a line-per-row table: ncol values, checked, the rest 0.
    void row(std::string_view raw, int ncol, std::array<float, 6>& v) {
        std::vector<float> r(static_cast<std::size_t>(ncol));
        if (const std::string why = TSML_Resolution::Irf_Numbers(raw, 1, r); !why.empty()) refuse(why);
        check_values(r, std::size_t(ncol), true);
        v = {};
        std::copy(r.begin(), r.end(), v.begin());
    }
    std::vector<float> values(std::size_t n) {
        std::vector<float> v;
        const std::string why = TSML_Resolution::Irf_Table_Values([this](std::string& l) { return src.read(l); }, n, v);
        if (!why.empty()) refuse(why);
        return v;
    }

    void wave(std::string_view l) {
        std::array<float, 3> v{};
        nums(l, 5, v);
        R.Lambda1_2[0] = v[0];
        R.Lambda1_2[1] = v[1];
        R.Ratio[1] = v[2];
        R.Ratio[0] = 1.0f;
        R.Irf_Wave_Given = true;
    }
    void s2enrg(std::string_view l) {
        std::array<float, 3> v{};
        nums(l, 7, v);
        R.Dtt1_i = v[0];
        R.Dtt2_i = v[1];
        R.Zero_i = v[2];
    }
    void one(std::string_view l, int c, float& target) {
        std::array<float, 1> v{};
        nums(l, c, v);
        target = v[0];
    }

    // The kinds a JOBT word gives: a word in capitals keeps a kind of the same radiation with its own
    // corrections ("NEUT" keeps NEUC).
    static void analytic_kind(const std::string& w, int& job) {
        const std::string w4 = w.substr(0, 4), w3 = w.substr(0, 3), w2 = w.substr(0, 2);
        if (w4 == "neuc" || w4 == "NEUC") job = 3;
        if (w4 == "neut") job = 1;
        if (w4 == "NEUT" && job != 3) job = 1;
        if (w2 == "xr") job = 0;
        if (w2 == "XR" && job != 2) job = 0;
        if (w3 == "xrc" || w3 == "XRC") job = 2;
    }
    static void tof_kind(const std::string& w, int& job) {
        const std::string w4 = w.substr(0, 4), w3 = w.substr(0, 3);
        if (w3 == "tof") job = -1;
        if (w3 == "TOF" && job != -3) job = -1;
        if (w4 == "tofc" || w4 == "TOFC") job = -3;
    }
    // The pattern's kind, and the kind the file's own JOBT lines give, which the editors show.
    int file_job = No_Kind;
    void job_word(const std::string& w, void (*kind)(const std::string&, int&)) {
        kind(w, R.Job);
        kind(w, file_job);
        R.Jobt_Entry = file_job == 0 ? 1 : file_job == 2 ? 2 : file_job == 1 ? 3 : file_job == 3 ? 4 : file_job == -1 ? 5
                       : file_job == -3 ? 6 : 0;
    }

    void geometry(std::string_view l) {
        R.Irf_Geom_Given = true;
        const std::string w = first_word(from_column(l, 5));
        const std::string w4 = w.substr(0, 4), w3 = w.substr(0, 3);
        float x = 0;
        std::string damaged;
        if (w4 == "brag" || w4 == "BRAG") {
            R.Ilo = 0, R.Geom_Entry = 1;
        } else if (w4 == "deby" || w4 == "DEBY") {
            R.Ilo = -2, R.Geom_Entry = 2;
        } else if (w4 == "sync" || w4 == "SYNC") {
            R.Ilo = 3, R.Geom_Entry = 3;
            if (number_after_either(l, "sync", "SYNC", x, damaged)) {
                R.Rpolarz = x;
                R.Irf_Rpolarz_Given = true;
            }
        } else if (w3 == "psd" || w3 == "PSD") {
            R.Ilo = 1, R.Geom_Entry = 4;
            if (number_after_either(l, "psd", "PSD", x, damaged)) R.PSD = x;
        } else if (w4 == "trmb" || w4 == "TRMB") {
            R.Ilo = 2, R.Geom_Entry = 5;
        } else if (w4 == "trmf" || w4 == "TRMF") {
            R.Ilo = 4, R.Geom_Entry = 6;
            if (number_after_either(l, "trmf", "TRMF", x, damaged)) R.PSD = x;
        }
        if (!damaged.empty()) refuse(TSML_Text_Tools::Number_Field_Error({}, 0, damaged));
    }

    void profile(std::string_view l) {
        std::array<float, 4> v{};
        nums(l, 5, v);
        if (v[0] != std::trunc(v[0]) || std::fabs(v[0]) > 99.0f) refuse("\"" + Tessera::fmt_G(v[0], 0, 7) + "\" is no profile code");
        const int npr = int(v[0]);
        const float a = v[1], b = v[2], c = v[3];
        R.Npr_Patt = npr;
        if (npr == 7) return;
        R.Prof_Shapes = {a, b, c};
        R.Prof_Shapes_Given = true;
    }

    // Constant wavelength and energy-dispersive shapes: keywords, then one or two shape lines.
    void analytic() {
        std::string raw;
        for (;;) {
            if (!src.read(raw)) return; // no shape line: the sets stay as they were
            const std::string l = left_adjusted(raw);
            if (l.empty() || comment(l)) continue; // a blank line holds no value
            if (starts(l, "JOBT")) {
                R.Keywords.push_back("JOBT");
                job_word(first_word(from_column(l, 5)), analytic_kind);
            } else if (starts(l, "WAVE")) {
                R.Keywords.push_back("WAVE");
                wave(l);
            } else if (starts(l, "THRG") || starts(l, "ENRG")) {
                R.Keywords.push_back("THRG");
                std::array<float, 3> v{};
                nums(l, 5, v);
                R.THMIN = v[0], R.STEP = v[1], R.THMAX = v[2];
                R.Irf_Range_Given = true;
            } else if (starts(l, "S2ENRG")) {
                R.Keywords.push_back("S2ENRG");
                s2enrg(l);
            } else if (starts(l, "TWOTH")) {
                R.Keywords.push_back("TWOTH");
                one(l, 6, R.IRF_TWOTH);
            } else if (starts(l, "CTHM")) {
                R.Keywords.push_back("CTHM");
                std::array<float, 1> v{};
                nums(l, 5, v), R.Cthm = v[0], R.Irf_Cthm_Given = true;
            } else if (starts(l, "RKK")) {
                R.Keywords.push_back("RKK");
                std::array<float, 1> v{};
                nums(l, 4, v), R.Rpolarz = v[0], R.Irf_Rpolarz_Given = true;
            } else if (starts(l, "GEOM")) {
                R.Keywords.push_back("GEOM");
                geometry(l);
            } else if (starts(l, "PROF")) {
                R.Keywords.push_back("PROF");
                profile(l);
            } else if (starts(l, "ASYM")) {
                R.Keywords.push_back("ASYM");
                std::array<float, 2> v{};
                nums(l, 5, v);
                R.NPOINTS = 1;
                R.Irf_Table[0][3] = v[0];
                R.Irf_Table[0][4] = v[1];
                R.Irf_Asym_Given = true;
            } else {
                std::array<float, 6> s{};
                nums(l, 1, s);
                for (std::size_t p = 0; p < 6; ++p) R.Irf_Shape_Set[0][p] = R.Irf_Shape_Set[1][p] = s[p];
                R.Shape_Lines = 1;
                // The next line belongs to this block: a second set of shapes when it opens with a number
                // (then all six must read), else anything.
                if (src.read(raw)) {
                    const auto w = TSML_Resolution::Irf_Words(raw);
                    float first = 0.0f;
                    if (!w.empty() && TSML_Text_Tools::Read_Number_Field(w[0], first)) {
                        std::array<float, 6> s2{};
                        nums(raw, 1, s2);
                        R.Irf_Shape_Set[1] = s2;
                        R.Shape_Lines = 2;
                    }
                }
                return;
            }
        }
    }

    // A table of one row per line: d and ncol - 1 values; the shift column 0 when not given. The run's
    // own file gives the word NPOINTS for the count and closes the rows with "NPOINTS n"; true when the
    // line that ended such a table was the block's END.
    bool line_table(std::string_view l, int col, int ncol) {
        const std::string words = Tessera::trim_both(std::string(from_column(l, col)));
        if (words.rfind("NPOINTS", 0) == 0) return counted_table(ncol);
        const int n = count(l, col);
        check_rows(src, n);
        R.NPOINTS = n;
        if (src.echo) *src.echo << Tessera::trim(l) << '\n';
        std::string raw;
        for (int i = 1; i <= n; ++i) {
            if (!src.read(raw))
                fatal((ncol == 6 ? " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha, "
                                       "beta & Shift"
                                     : " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha "
                                       "& beta") +
                      place(src));
            std::array<float, 6> v{};
            row(raw, ncol, v);
            if (src.echo) *src.echo << Tessera::fmt_I(i, 8) << "  " << Tessera::trim(raw) << '\n';
            for (int c = 0; c < 6; ++c) R.Irf_Table[std::size_t(i - 1)][std::size_t(c)] = c < ncol ? v[std::size_t(c)] : 0.0f;
        }
        check_order(src, R, n);
        R.Irf_SigGam_Table = R.Irf_AlfBet_Table = true;
        if (ncol == 6) R.Irf_Shift_Table = true;
        return false;
    }

    // The rows up to the closing "NPOINTS n" line (or END), whose n must be the rows read.
    bool counted_table(int ncol) {
        std::string raw;
        int n = 0;
        for (;;) {
            if (!src.read(raw)) read_error(src);
            const std::string l = left_adjusted(raw);
            if (l.empty() || comment(l)) continue;
            const bool end = starts(l, "END");
            if (end || starts(l, "NPOINTS")) {
                int said = n;
                if (!end && (!TSML_Resolution::Irf_Count(l, 8, said).empty() || said != n))
                    fatal(" => The table of the resolution file " + src.name + " has " + std::to_string(n) +
                                  " rows where its line " + std::to_string(src.line) + " says " +
                                  Tessera::trim_both(std::string(from_column(l, 8))));
                R.NPOINTS = n;
                check_order(src, R, n);
                R.Irf_SigGam_Table = R.Irf_AlfBet_Table = true;
                if (ncol == 6) R.Irf_Shift_Table = true;
                return end;
            }
            std::array<float, 6> v{};
            row(raw, ncol, v);
            check_rows(src, n + 1);
            ++n;
            if (src.echo) *src.echo << Tessera::fmt_I(n, 8) << "  " << Tessera::trim(raw) << '\n';
            for (int c = 0; c < 6; ++c) R.Irf_Table[std::size_t(n - 1)][std::size_t(c)] = c < ncol ? v[std::size_t(c)] : 0.0f;
        }
    }

    // A free-format table of n groups d, values into the given columns.
    bool free_table(std::string_view l, std::initializer_list<int> columns) {
        const int n = count(l, 11);
        check_rows(src, n);
        R.NPOINTS = n;
        const std::vector<int> cols(columns);
        const std::vector<float> v = values(std::size_t(n) * cols.size());
        check_values(v, cols.size(), true);
        for (std::size_t j = 0; j < v.size(); ++j)
            R.Irf_Table[j / cols.size()][std::size_t(cols[j % cols.size()] - 1)] = v[j];
        check_order(src, R, n);
        return true;
    }

    void tof() {
        std::string raw;
        while (src.read(raw)) {
            const std::string l = left_adjusted(raw);
            if (l.empty() || comment(l)) continue;
            if (starts(l, "END")) return;
            const int res = R.Res;
            // The keywords of plain values: the values in their order from the keyword's column.
            struct Item {
                const char* key;
                int col;
                std::vector<float*> to;
            };
            const Item items[] = {
                {"D2TOT", 6, {&R.Dtt1t_i, &R.Dtt2t_i, &R.xcross_i, &R.wcross_i}},
                {"ZD2TOT", 7, {&R.Zerot_i, &R.Dtt1t_i, &R.Dtt2t_i, &R.xcross_i, &R.wcross_i}},
                {"TWOTH", 6, {&R.IRF_TWOTH}},
                {"SIGMA", 6, {&R.Sig2_i, &R.Sig1_i, &R.Sig0_i}},
                {"GAMMA", 6, {&R.Gamma2_i, &R.Gamma1_i, &R.Gamma0_i}},
                {"ALFBE", 6, {&R.Alpha0_i, &R.Beta0_i, &R.Alpha1_i, &R.Beta1_i}},
                {"ALFBT", 6, {&R.Alpha0t_i, &R.Beta0t_i, &R.Alpha1t_i, &R.Beta1t_i}},
            };
            const Item* item = nullptr;
            for (const Item& it : items)
                if (starts(l, it.key)) item = &it;
            if (item) {
                R.Keywords.push_back(item->key);
                std::vector<float> v(item->to.size());
                if (const std::string why = TSML_Resolution::Irf_Numbers(l, item->col, v); !why.empty()) refuse(why);
                for (std::size_t i = 0; i < v.size(); ++i) *item->to[i] = v[i];
                continue;
            }
            if (starts(l, "JOBT")) {
                R.Keywords.push_back("JOBT");
                job_word(first_word(from_column(l, 5)), tof_kind);
            } else if (starts(l, "NPROF") || starts(l, "PROF")) {
                R.Keywords.push_back("NPROF");
                R.Npr_Patt = count(l, 6);
            } else if (starts(l, "ZD2TOF")) {
                R.Keywords.push_back("ZD2TOF");
                if (res == 5) {
                    std::array<float, 3> v{};
                    nums(l, 7, v), R.Zero_i = v[0], R.Dtt1_i = v[1], R.Dtt2_i = v[2];
                } else if (res == 6) {
                    std::array<float, 2> v{};
                    nums(l, 7, v), R.Zero_i = v[0], R.Dtt1_i = v[1], R.Dtt2_i = 0.0f;
                }
            } else if (starts(l, "D2TOF")) {
                R.Keywords.push_back("D2TOF");
                const std::string_view rest = from_column(l, 6);
                if (res == 5) {
                    int fields = 0;
                    for (std::size_t p = 0; (p = rest.find_first_not_of(' ', p)) != std::string_view::npos; ++fields)
                        p = std::min(rest.size(), rest.find(' ', p));
                    std::array<float, 3> v{};
                    std::array<float, 2> w{};
                    if (fields == 3) nums(l, 6, v), R.Dtt1_i = v[0], R.Dtt2_i = v[1], R.Zero_i = v[2];
                    else nums(l, 6, w), R.Dtt1_i = w[0], R.Dtt2_i = w[1];
                } else if (res == 6) {
                    // the profile code only; its values are the editors' to show
                    R.Npr_Patt = 10;
                    const auto w = TSML_Resolution::Irf_Words(l, 6);
                    std::array<float, 2> d{};
                    for (std::size_t i = 0; i < w.size(); ++i) {
                        float x = 0.0f;
                        if (!TSML_Text_Tools::Read_Number_Field(w[i], x))
                            refuse(TSML_Text_Tools::Number_Field_Error({}, 0, w[i]));
                        if (i < 2) d[i] = x;
                    }
                    R.D2tof_Res6 = d;
                }
            } else if (starts(l, "TOFRG")) {
                R.Keywords.push_back("TOFRG");
                std::array<float, 3> v{};
                nums(l, 6, v);
                R.THMIN = v[0], R.STEP = v[1], R.THMAX = v[2];
                R.Irf_Tof_Low = v[0], R.Irf_Tof_High = v[2];
                R.Irf_Range_Given = true;
            } else if (starts(l, "LIST_SIG_GAM_ALF_BET_SHIFT")) {
                R.Keywords.push_back("LIST_SIG_GAM_ALF_BET_SHIFT");
                if (line_table(l, 27, 6)) return;
            } else if (starts(l, "LIST_SIG_GAM_ALF_BET")) {
                R.Keywords.push_back("LIST_SIG_GAM_ALF_BET");
                if (line_table(l, 21, 5)) return;
            } else if (starts(l, "LISTALFBET")) {
                R.Keywords.push_back("LISTALFBET");
                if (free_table(l, {1, 4, 5})) R.Irf_AlfBet_Table = true;
            } else if (starts(l, "LIST_SHIFT")) {
                R.Keywords.push_back("LIST_SHIFT");
                if (free_table(l, {1, 6})) R.Irf_Shift_Table = true;
            } else if (starts(l, "LISTSIGGAM")) {
                R.Keywords.push_back("LISTSIGGAM");
                if (free_table(l, {1, 2, 3})) R.Irf_SigGam_Table = true;
            }
        }
    }

    // Res 4 (abscissa, Gaussian and Lorentzian half-widths) and 8 (also S_L and D_L).
    void table() {
        const bool eight = R.Res == 8;
        std::string raw;
        for (;;) {
            if (!src.read(raw)) read_error(src);
            const std::string l = left_adjusted(raw);
            if (l.empty() || comment(l)) continue;
            if (starts(l, "WAVE")) {
                R.Keywords.push_back("WAVE");
                wave(l);
                continue;
            }
            if (!eight && starts(l, "S2ENRG")) {
                s2enrg(l);
                continue;
            }
            const int n = count(l, 1);
            check_rows(src, n);
            R.NPOINTS = n;
            const std::size_t ncol = eight ? 5 : 3;
            const std::vector<float> v = values(std::size_t(n) * ncol);
            check_values(v, ncol, false);
            for (std::size_t j = 0; j < v.size(); ++j) R.Irf_Table[j / ncol][j % ncol] = v[j];
            check_order(src, R, n);
            return;
        }
    }
};


} // namespace

bool Irf_Values::Said(const std::string& key) const {
    return std::find(Keywords.begin(), Keywords.end(), key) != Keywords.end();
}

float Irf_Values::Geom_Value() const { return Geom_Entry == 3 ? Rpolarz : Geom_Entry == 4 || Geom_Entry == 6 ? PSD : 0.0f; }

Irf_Lines Irf_Lines_Of(const std::vector<std::string>& lines, std::string name) {
    Irf_Lines s;
    s.name = std::move(name);
    s.next = [&lines, i = std::size_t(0)](std::string& l) mutable {
        if (i >= lines.size()) return false;
        l = lines[i++];
        return true;
    };
    return s;
}

std::string Read_Irf_Title(Irf_Lines& src, std::string& title) {
    std::string l;
    if (!src.read(l))
        return " => Error reading the Instrumental Resolution File: " + src.name + " at line " + std::to_string(src.line);
    title = l;
    return {};
}

std::string Irf_Ireso_Of_Title(std::string_view title, std::string_view file, int& ireso) {
    ireso = 0;
    const std::size_t p = title.find("ireso");
    if (p == std::string_view::npos) return {};
    const std::size_t e = title.find_first_of(" \t", p);
    if (e == std::string_view::npos) return {};
    const std::vector<std::string_view> w = Irf_Words(title.substr(e));
    if (w.empty()) return {};
    float v = 0.0f, next = 0.0f;
    // "ireso 2x" is a pair whose kind does not read, not a title without one
    if (!TSML_Text_Tools::Read_Number_Field(w[0], v))
        return TSML_Text_Tools::Number_Field_Error(file, 1, w[0], "the kind after ireso");
    if (w.size() > 1 && TSML_Text_Tools::Read_Number_Field(w[1], next)) return {};
    if (std::fabs(v) > 1.0e6f) return {};
    ireso = static_cast<int>(v);
    return {};
}

std::string Irf_File_Name(std::string_view name) {
    const std::string n = Tessera::trim_both(std::string(name));
    return n.empty() || !TSML_Text_Tools::Extension_Of_Path(n).empty() ? n : n + ".irf";
}

std::string Read_Irf_Block(Irf_Lines& src, Irf_Values& v) {
    for (bool* f : {&v.Irf_Wave_Given, &v.Irf_Range_Given, &v.Irf_Cthm_Given, &v.Irf_Rpolarz_Given, &v.Irf_Geom_Given,
                    &v.Irf_Asym_Given, &v.Irf_SigGam_Table, &v.Irf_AlfBet_Table, &v.Irf_Shift_Table, &v.Prof_Shapes_Given})
        *f = false;
    v.Keywords.clear();
    v.Shape_Lines = 0;
    v.Geom_Entry = 0;
    v.Jobt_Entry = 0;
    Block b{src, v};
    try {
        if (v.Res == 4 || v.Res == 8)
            b.table();
        else if (v.Uni == 1)
            b.tof();
        else
            b.analytic();
    } catch (const Irf_Stop& s) {
        return s.text;
    }
    return {};
}

} // namespace TSML_Resolution
