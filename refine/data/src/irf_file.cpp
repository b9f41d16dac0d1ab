// Resolution files. One reader for every grammar: the keyword blocks are tables of keyword, value
// column and action, so that a file written by the final output reads back through the same code.
#include "refine/data/irf_file.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/units.hpp"
#include "math/number_fields.hpp"
#include "reflections/resolution_lines.hpp"
#include "refine/data/data_file.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr int Resolution_Unit = 13;

std::string left_adjusted(const std::string& l) {
    const auto i = l.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : l.substr(i);
}

bool comment(const std::string& l) { return !l.empty() && (l[0] == '!' || l[0] == '#'); }

bool starts(std::string_view l, std::string_view key) { return l.substr(0, key.size()) == key; }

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
// the word it begins ("synchrotron 0.87").
bool number_after(std::string_view line, std::string_view key, float& v) {
    const auto i = line.find(key);
    if (i == std::string_view::npos) return false;
    std::string_view rest = line.substr(i + key.size());
    float x = 0;
    if (Tessera::read_list(rest, {&x}).ok()) {
        v = x;
        return true;
    }
    const auto e = rest.find_first_of(" \t,");
    if (e == std::string_view::npos) return false;
    if (!Tessera::read_list(rest.substr(e), {&x}).ok()) return false;
    v = x;
    return true;
}

bool number_after_either(std::string_view line, std::string_view lower, std::string_view upper, float& v) {
    if (line.find(lower) != std::string_view::npos) return number_after(line, lower, v);
    return number_after(line, upper, v);
}

[[noreturn]] void fatal(Engine_State& st, const std::string& text) {
    Write_Listing(text);
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text); // Stop_Warning_Message with a flag always throws
}

[[noreturn]] void read_error(Engine_State& st, const Irf_Line_Source& src) {
    fatal(st, " => Error reading the Instrumental Resolution File: " + src.name + " at line " +
                  std::to_string(src.line));
}

void check_rows(Engine_State& st, int n) {
    if (n > Irf_Max_Rows)
        fatal(st, " => Too many rows in a resolution-file table (maximum 400): " + std::to_string(n));
}

// Column 1 may repeat a value but never decrease: the look-up brackets it by bisection.
void check_order(Engine_State& st, int k, int n) {
    const auto& T = st.Pat.Irf_Table;
    for (int i = 2; i <= n; ++i)
        if (T(i, 1, k) < T(i - 1, 1, k))
            fatal(st, " => Resolution-file table not in increasing order at row " + std::to_string(i));
}

struct Block {
    Engine_State& st;
    int k;
    Irf_Line_Source& src;
    Pattern_Store& P;

    // A line whose values do not read stops the run naming the file, the line and the value: a value
    // dropped with its line, or read as another number, would give the pattern other widths in silence.
    [[noreturn]] void refuse(std::string_view why) {
        fatal(st, " => Error reading the Instrumental Resolution File: " +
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
        const std::string why = TSML_Resolution::Irf_Values([this](std::string& l) { return src.read(l); }, n, v);
        if (!why.empty()) refuse(why);
        return v;
    }

    void wave(std::string_view l) {
        std::array<float, 3> v{};
        nums(l, 5, v);
        P.Lambda1_2(1, k) = v[0];
        P.Lambda1_2(2, k) = v[1];
        P.Ratio(2, k) = v[2];
        P.Ratio(1, k) = 1.0f;
        P.Irf_Wave_Given(k) = L_True;
    }
    void s2enrg(std::string_view l) {
        std::array<float, 3> v{};
        nums(l, 7, v);
        P.Dtt1_i(k) = v[0];
        P.Dtt2_i(k) = v[1];
        P.Zero_i(k) = v[2];
    }
    void one(std::string_view l, int c, float& target) {
        std::array<float, 1> v{};
        nums(l, c, v);
        target = v[0];
    }

    void analytic_job(const std::string& w) {
        int& job = P.Job(k);
        const std::string w4 = w.substr(0, 4), w3 = w.substr(0, 3), w2 = w.substr(0, 2);
        if (w4 == "neuc" || w4 == "NEUC") job = 3;
        if (w4 == "neut") job = 1;
        if (w4 == "NEUT" && job != 3) job = 1;
        if (w2 == "xr") job = 0;
        if (w2 == "XR" && job != 2) job = 0;
        if (w3 == "xrc" || w3 == "XRC") job = 2;
    }

    void geometry(std::string_view l) {
        P.Irf_Geom_Given(k) = L_True;
        const std::string w = first_word(from_column(l, 5));
        const std::string w4 = w.substr(0, 4), w3 = w.substr(0, 3);
        float x = 0;
        if (w4 == "brag" || w4 == "BRAG") {
            P.Ilo(k) = 0;
        } else if (w4 == "deby" || w4 == "DEBY") {
            P.Ilo(k) = -2;
        } else if (w4 == "sync" || w4 == "SYNC") {
            P.Ilo(k) = 3;
            if (number_after_either(l, "sync", "SYNC", x)) {
                P.Rpolarz(k) = x;
                P.Irf_Rpolarz_Given(k) = L_True;
            }
        } else if (w3 == "psd" || w3 == "PSD") {
            P.Ilo(k) = 1;
            if (number_after_either(l, "psd", "PSD", x)) P.PSD(k) = x;
        } else if (w4 == "trmb" || w4 == "TRMB") {
            P.Ilo(k) = 2;
        } else if (w4 == "trmf" || w4 == "TRMF") {
            P.Ilo(k) = 4;
            if (number_after_either(l, "trmf", "TRMF", x)) P.PSD(k) = x;
        }
    }

    void profile(std::string_view l) {
        std::array<float, 4> v{};
        nums(l, 5, v);
        if (v[0] != std::trunc(v[0]) || std::fabs(v[0]) > 99.0f) refuse("\"" + Tessera::fmt_G(v[0], 0, 7) + "\" is no profile code");
        const int npr = int(v[0]);
        const float a = v[1], b = v[2], c = v[3];
        P.Npr_Patt(k) = npr;
        if (npr == 7) return;
        for (int ph = 1; ph <= st.Ctl.NPHASE && ph <= st.PP.Prof_Par.extent(1); ++ph) {
            st.PP.Prof_Par(ph, Prof::Shape1, k) = a;
            st.PP.Prof_Par(ph, Prof::X, k) = b;
            st.PP.Prof_Par(ph, Prof::Y, k) = c;
        }
    }

    // Constant wavelength and energy-dispersive shapes: keywords, then one or two shape lines.
    void analytic() {
        std::string raw;
        for (;;) {
            if (!src.read(raw)) return; // no shape line: the sets stay as they were
            const std::string l = left_adjusted(raw);
            if (comment(l)) continue;
            if (starts(l, "JOBT")) {
                analytic_job(first_word(from_column(l, 5)));
            } else if (starts(l, "WAVE")) {
                wave(l);
            } else if (starts(l, "THRG") || starts(l, "ENRG")) {
                std::array<float, 3> v{};
                nums(l, 5, v);
                P.THMIN(k) = v[0], P.STEP(k) = v[1], P.THMAX(k) = v[2];
                P.Irf_Range_Given(k) = L_True;
            } else if (starts(l, "S2ENRG")) {
                s2enrg(l);
            } else if (starts(l, "TWOTH")) {
                one(l, 6, P.IRF_TWOTH(k));
            } else if (starts(l, "CTHM")) {
                std::array<float, 1> v{};
                nums(l, 5, v), P.Cthm(k) = v[0], P.Irf_Cthm_Given(k) = L_True;
            } else if (starts(l, "RKK")) {
                std::array<float, 1> v{};
                nums(l, 4, v), P.Rpolarz(k) = v[0], P.Irf_Rpolarz_Given(k) = L_True;
            } else if (starts(l, "GEOM")) {
                geometry(l);
            } else if (starts(l, "PROF")) {
                profile(l);
            } else if (starts(l, "ASYM")) {
                std::array<float, 2> v{};
                nums(l, 5, v);
                P.NPOINTS(k) = 1;
                P.Irf_Table(1, 4, k) = v[0];
                P.Irf_Table(1, 5, k) = v[1];
                P.Irf_Asym_Given(k) = L_True;
            } else {
                std::array<float, 6> s{};
                nums(l, 1, s);
                for (int p = 0; p < 6; ++p) P.Irf_Shape_Set(p + 1, 1, k) = P.Irf_Shape_Set(p + 1, 2, k) = s[p];
                // The next line belongs to this block: a second set of shapes when it opens with a number
                // (then all six must read), else anything.
                if (src.read(raw)) {
                    const auto w = TSML_Resolution::Irf_Words(raw);
                    float first = 0.0f;
                    if (!w.empty() && TSML_Text_Tools::Read_Number_Field(w[0], first)) {
                        std::array<float, 6> s2{};
                        nums(raw, 1, s2);
                        for (int p = 0; p < 6; ++p) P.Irf_Shape_Set(p + 1, 2, k) = s2[p];
                    }
                }
                return;
            }
        }
    }

    void tof_job(const std::string& w) {
        int& job = P.Job(k);
        const std::string w4 = w.substr(0, 4), w3 = w.substr(0, 3);
        if (w3 == "tof") job = -1;
        if (w3 == "TOF" && job != -3) job = -1;
        if (w4 == "tofc" || w4 == "TOFC") job = -3;
    }

    // A table of one row per line: d and ncol - 1 values; the shift column 0 when not given. The run's
    // own file gives the word NPOINTS for the count and closes the rows with "NPOINTS n"; true when the
    // line that ended such a table was the block's END.
    bool line_table(std::string_view l, int col, int ncol) {
        const std::string words = Tessera::trim_both(std::string(from_column(l, col)));
        if (words.rfind("NPOINTS", 0) == 0) return counted_table(ncol);
        const int n = count(l, col);
        check_rows(st, n);
        P.NPOINTS(k) = n;
        if (src.echo) *src.echo << Tessera::trim(l) << '\n';
        std::string raw;
        for (int i = 1; i <= n; ++i) {
            if (!src.read(raw))
                fatal(st, ncol == 6 ? " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha, "
                                      "beta & Shift"
                                    : " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha "
                                      "& beta");
            std::array<float, 6> v{};
            row(raw, ncol, v);
            if (src.echo) *src.echo << Tessera::fmt_I(i, 8) << "  " << Tessera::trim(raw) << '\n';
            for (int c = 0; c < 6; ++c) P.Irf_Table(i, c + 1, k) = c < ncol ? v[std::size_t(c)] : 0.0f;
        }
        check_order(st, k, n);
        P.Irf_SigGam_Table(k) = P.Irf_AlfBet_Table(k) = L_True;
        if (ncol == 6) P.Irf_Shift_Table(k) = L_True;
        return false;
    }

    // The rows up to the closing "NPOINTS n" line (or END), whose n must be the rows read.
    bool counted_table(int ncol) {
        std::string raw;
        int n = 0;
        for (;;) {
            if (!src.read(raw)) read_error(st, src);
            const std::string l = left_adjusted(raw);
            if (l.empty() || comment(l)) continue;
            const bool end = starts(l, "END");
            if (end || starts(l, "NPOINTS")) {
                int said = n;
                if (!end && (!TSML_Resolution::Irf_Count(l, 8, said).empty() || said != n))
                    fatal(st, " => The table of the resolution file " + src.name + " has " + std::to_string(n) +
                                  " rows where its line " + std::to_string(src.line) + " says " +
                                  Tessera::trim_both(std::string(from_column(l, 8))));
                P.NPOINTS(k) = n;
                check_order(st, k, n);
                P.Irf_SigGam_Table(k) = P.Irf_AlfBet_Table(k) = L_True;
                if (ncol == 6) P.Irf_Shift_Table(k) = L_True;
                return end;
            }
            std::array<float, 6> v{};
            row(raw, ncol, v);
            check_rows(st, n + 1);
            ++n;
            if (src.echo) *src.echo << Tessera::fmt_I(n, 8) << "  " << Tessera::trim(raw) << '\n';
            for (int c = 0; c < 6; ++c) P.Irf_Table(n, c + 1, k) = c < ncol ? v[std::size_t(c)] : 0.0f;
        }
    }

    // A free-format table of n groups d, values into the given columns.
    bool free_table(std::string_view l, std::initializer_list<int> columns) {
        const int n = count(l, 11);
        check_rows(st, n);
        P.NPOINTS(k) = n;
        const std::vector<int> cols(columns);
        const std::vector<float> v = values(std::size_t(n) * cols.size());
        check_values(v, cols.size(), true);
        for (std::size_t j = 0; j < v.size(); ++j)
            P.Irf_Table(int(j / cols.size()) + 1, cols[j % cols.size()], k) = v[j];
        check_order(st, k, n);
        return true;
    }

    void tof() {
        std::string raw;
        while (src.read(raw)) {
            const std::string l = left_adjusted(raw);
            if (l.empty() || comment(l)) continue;
            if (starts(l, "END")) return;
            const int res = P.Res(k);
            if (starts(l, "JOBT")) {
                tof_job(first_word(from_column(l, 5)));
            } else if (starts(l, "NPROF") || starts(l, "PROF")) {
                P.Npr_Patt(k) = count(l, 6);
            } else if (starts(l, "ZD2TOF")) {
                if (res == 5) {
                    std::array<float, 3> v{};
                    nums(l, 7, v), P.Zero_i(k) = v[0], P.Dtt1_i(k) = v[1], P.Dtt2_i(k) = v[2];
                } else if (res == 6) {
                    std::array<float, 2> v{};
                    nums(l, 7, v), P.Zero_i(k) = v[0], P.Dtt1_i(k) = v[1], P.Dtt2_i(k) = 0.0f;
                }
            } else if (starts(l, "D2TOF")) {
                const std::string_view rest = from_column(l, 6);
                if (res == 5) {
                    int fields = 0;
                    for (std::size_t p = 0; (p = rest.find_first_not_of(' ', p)) != std::string_view::npos; ++fields)
                        p = std::min(rest.size(), rest.find(' ', p));
                    std::array<float, 3> v{};
                    std::array<float, 2> w{};
                    if (fields == 3) nums(l, 6, v), P.Dtt1_i(k) = v[0], P.Dtt2_i(k) = v[1], P.Zero_i(k) = v[2];
                    else nums(l, 6, w), P.Dtt1_i(k) = w[0], P.Dtt2_i(k) = w[1];
                } else if (res == 6) {
                    P.Npr_Patt(k) = 10;
                }
            } else if (starts(l, "TOFRG")) {
                std::array<float, 3> v{};
                nums(l, 6, v);
                P.THMIN(k) = v[0], P.STEP(k) = v[1], P.THMAX(k) = v[2];
                P.Irf_Tof_Low(k) = v[0], P.Irf_Tof_High(k) = v[2];
                P.Irf_Range_Given(k) = L_True;
            } else if (starts(l, "D2TOT")) {
                std::array<float, 4> v{};
                nums(l, 6, v);
                P.Dtt1t_i(k) = v[0], P.Dtt2t_i(k) = v[1], P.xcross_i(k) = v[2], P.wcross_i(k) = v[3];
            } else if (starts(l, "ZD2TOT")) {
                std::array<float, 5> v{};
                nums(l, 7, v);
                P.Zerot_i(k) = v[0], P.Dtt1t_i(k) = v[1], P.Dtt2t_i(k) = v[2], P.xcross_i(k) = v[3],
                P.wcross_i(k) = v[4];
            } else if (starts(l, "TWOTH")) {
                one(l, 6, P.IRF_TWOTH(k));
            } else if (starts(l, "SIGMA")) {
                std::array<float, 3> v{};
                nums(l, 6, v), P.Sig2_i(k) = v[0], P.Sig1_i(k) = v[1], P.Sig0_i(k) = v[2];
            } else if (starts(l, "GAMMA")) {
                std::array<float, 3> v{};
                nums(l, 6, v);
                P.Gamma2_i(k) = v[0], P.Gamma1_i(k) = v[1], P.Gamma0_i(k) = v[2];
            } else if (starts(l, "ALFBE")) {
                std::array<float, 4> v{};
                nums(l, 6, v);
                P.Alpha0_i(k) = v[0], P.Beta0_i(k) = v[1], P.Alpha1_i(k) = v[2], P.Beta1_i(k) = v[3];
            } else if (starts(l, "ALFBT")) {
                std::array<float, 4> v{};
                nums(l, 6, v);
                P.Alpha0t_i(k) = v[0], P.Beta0t_i(k) = v[1], P.Alpha1t_i(k) = v[2], P.Beta1t_i(k) = v[3];
            } else if (starts(l, "LIST_SIG_GAM_ALF_BET_SHIFT")) {
                if (line_table(l, 27, 6)) return;
            } else if (starts(l, "LIST_SIG_GAM_ALF_BET")) {
                if (line_table(l, 21, 5)) return;
            } else if (starts(l, "LISTALFBET")) {
                if (free_table(l, {1, 4, 5})) P.Irf_AlfBet_Table(k) = L_True;
            } else if (starts(l, "LIST_SHIFT")) {
                if (free_table(l, {1, 6})) P.Irf_Shift_Table(k) = L_True;
            } else if (starts(l, "LISTSIGGAM")) {
                if (free_table(l, {1, 2, 3})) P.Irf_SigGam_Table(k) = L_True;
            }
        }
    }

    // Res 4 (abscissa, Gaussian and Lorentzian half-widths) and 8 (also S_L and D_L).
    void table() {
        const bool eight = P.Res(k) == 8;
        std::string raw;
        for (;;) {
            if (!src.read(raw)) read_error(st, src);
            const std::string l = left_adjusted(raw);
            if (l.empty() || comment(l)) continue;
            if (starts(l, "WAVE")) {
                wave(l);
                continue;
            }
            if (!eight && starts(l, "S2ENRG")) {
                s2enrg(l);
                continue;
            }
            const int n = count(l, 1);
            check_rows(st, n);
            P.NPOINTS(k) = n;
            const std::size_t ncol = eight ? 5 : 3;
            const std::vector<float> v = values(std::size_t(n) * ncol);
            check_values(v, ncol, false);
            for (std::size_t j = 0; j < v.size(); ++j) P.Irf_Table(int(j / ncol) + 1, int(j % ncol) + 1, k) = v[j];
            check_order(st, k, n);
            return;
        }
    }
};

} // namespace

Irf_Line_Source Irf_Lines_Of(const std::vector<std::string>& lines, std::string name) {
    Irf_Line_Source s;
    s.name = std::move(name);
    s.next = [&lines, i = std::size_t(0)](std::string& l) mutable {
        if (i >= lines.size()) return false;
        l = lines[i++];
        return true;
    };
    return s;
}

void Read_Irf_Title(Engine_State& st, Irf_Line_Source& src) {
    std::string l;
    if (!src.read(l)) read_error(st, src);
    st.Pat.Irf_Title = l;
}

void Read_Irf_Block(Engine_State& st, int k, Irf_Line_Source& src) {
    auto& P = st.Pat;
    for (auto* f : {&P.Irf_Wave_Given, &P.Irf_Range_Given, &P.Irf_Cthm_Given, &P.Irf_Rpolarz_Given, &P.Irf_Geom_Given,
                    &P.Irf_Asym_Given, &P.Irf_SigGam_Table, &P.Irf_AlfBet_Table, &P.Irf_Shift_Table})
        (*f)(k) = L_False;
    Block b{st, k, src, P};
    if (P.Res(k) == 4 || P.Res(k) == 8)
        b.table();
    else if (P.Uni(k) == 1)
        b.tof();
    else
        b.analytic();
    const int job = P.Job(k);
    if (job == 1 || job == -1 || job == 3 || job == -3) P.Cthm(k) = 0.0f;
}

bool Read_Irf_File(Engine_State& st, int k) { return Read_Irf_File(st, k, nullptr); }

bool Read_Irf_File(Engine_State& st, int k, std::ostream* echo) {
    auto& P = st.Pat;
    if (k < 1 || k > st.Dims.NPATT || k > P.Irf_File.extent(1)) {
        st.Run.Run_Error_Text = "The external instrumental function can be given only for " +
                                Tessera::fmt_I(st.Dims.NPATT, 3) + " patterns!";
        st.Run.Run_Error_Flag = -1;
        return false;
    }
    const std::string name = P.Irf_File(k).trimmed();
    // The file stays open only from the block of the pattern before, which names the same file.
    const bool continued = P.Irf_File_Open && k > 1 && P.Irf_File(k - 1).trimmed() == name &&
                           Tessera::unit_connected(Resolution_Unit);
    // However the read ends, a file not handed on to the next pattern is closed.
    struct Closer {
        Pattern_Store& P;
        bool keep = false;
        ~Closer() {
            if (keep) return;
            Tessera::close_unit(Resolution_Unit);
            P.Irf_File_Open = false;
        }
    } closer{P};
    if (!continued) {
        Tessera::close_unit(Resolution_Unit);
        P.Irf_File_Open = false;
        if (name.empty() || Tessera::open_unit(Resolution_Unit, name, Tessera::Unit_Action::Read) != 0) {
            st.Run.Run_Error_Text = "Error opening Instrumental Resolution File: " + name;
            st.Run.Run_Error_Flag = -1;
            return false;
        }
    }
    Irf_Line_Source src;
    src.name = name;
    src.echo = echo;
    src.next = [](std::string& l) { return Tessera::read_record(Resolution_Unit, l) == 0; };
    if (!continued) Read_Irf_Title(st, src);
    Read_Irf_Block(st, k, src);
    const int np = st.Ctl.Num_Patterns;
    if (np > 1 && k < np && k + 1 <= P.Irf_File.extent(1) && P.Res(k + 1) != 0 &&
        P.Irf_File(k + 1).trimmed() == name) {
        closer.keep = true;
        P.Irf_File_Open = true;
    }
    return true;
}

} // namespace refine
