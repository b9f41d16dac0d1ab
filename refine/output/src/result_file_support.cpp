// Shared pieces of the result-file writers (result_file_support.hpp).
#include "refine/output/result_file_support.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "cell/displacement_parameters.hpp"
#include "math/units.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"
#include "symmetry/orbits.hpp"
#include "refine/codes/item_covariance.hpp"

namespace refine {

// Supplies the small jobs that the result-file writers share: trimming and cutting text, naming
// CIF blocks, describing a lattice, and turning refined parameters into values with standard
// uncertainties (su). The su path runs from an atom's codeword and multiplier through
// Atom_Parameter_Sigma to Coded_Item_Sigma, which reads the matrix RJAC or else the list SVALX;
// U_Equivalent_Sigma combines six such items. Apart from Open_Run_File_Or_Stop, which sets the
// run's error flag and may stop the run, the functions take the engine state as const. Atom, phase
// and parameter numbers start at 1.
std::string Rtrim_Text(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Upper_Text(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Takes the 0-based half-open range from a to b, so "ABCDEF" with 2 and 4 gives "CD". A start past
// the end gives an empty string instead of the exception substr would throw; an end past the text
// is cut to it.
std::string Text_Range(std::string_view s, std::size_t a, std::size_t b) {
    if (a >= s.size() || b <= a) return {};
    return std::string(s.substr(a, b == std::string::npos ? std::string_view::npos : b - a));
}

std::string Title_Without_Comm(const Engine_State& st) {
    std::string t = Rtrim_Text(st.Ctl.TITLE.text);
    if (t.rfind("COMM", 0) == 0) t.erase(0, 4);
    return t;
}

void Open_Run_File_Or_Stop(Engine_State& st, int nopf, int k, int i, bool variant) {
    Run_Files files;
    // Cleared first, so that an error left by an earlier step is not taken for a failure of this
    // open.
    st.Run.Run_Error_Flag = 0;
    Open_Run_File(st, files, nopf, k, i, variant);
    if (st.Run.Run_Error_Flag != 0) Stop_Warning_Message(st.Msg, st.Run.Run_Error_Text.trimmed(), 1);
}

std::string Cif_Block_Name(const Engine_State& st) {
    std::string code = Job_Code(st.Pat).trimmed();
    // Drops the directory part; the loop below then keeps printable non-blank characters, since a
    // blank would end a CIF block name: "data/my run" gives "myrun".
    if (const auto slash = code.find_last_of("/\\"); slash != std::string::npos) code.erase(0, slash + 1);
    std::string name;
    for (const char c : code)
        if (std::isgraph(static_cast<unsigned char>(c))) name += c;
    return name.empty() ? std::string("run") : name;
}

// Gives the centring letter, the number of lattice points per cell and their vectors, or nothing
// for a letter outside PABCIRF.
std::optional<Phase_Lattice> Lattice_Of(const TSML_Symmetry::SpaceGroup_Type& group) {
    Phase_Lattice l;
    char c = group.Lattice_Letter.text.empty() ? ' ' : group.Lattice_Letter.text[0];
    if (c == ' ') {
        // A group record without its letter: the first character of the symbol that is not "-" or blank.
        for (char s : group.HM_Symbol.text)
            if (s != ' ' && s != '-') {
                c = s;
                break;
            }
    }
    c = char(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::string_view letters = "PABCIRF";
    if (letters.find(c) == std::string_view::npos) return std::nullopt;
    l.Letter = c;
    static constexpr int counts[] = {1, 2, 2, 2, 2, 3, 4};
    l.Count = counts[letters.find(c)];
    // The group's own vectors are taken when their number fits the letter. Otherwise the standard
    // set is built below, zero vector first; R then means the obverse setting on hexagonal axes.
    if (!group.Centring_Vectors.empty() && int(group.Centring_Vectors.size()) == l.Count) {
        for (const auto& v : group.Centring_Vectors) l.Centring.push_back({v[0], v[1], v[2]});
        return l;
    }
    l.Centring.push_back({0.0f, 0.0f, 0.0f});
    const float h = 0.5f, t = 1.0f / 3.0f, tt = 2.0f / 3.0f;
    switch (c) {
    case 'A': l.Centring.push_back({0, h, h}); break;
    case 'B': l.Centring.push_back({h, 0, h}); break;
    case 'C': l.Centring.push_back({h, h, 0}); break;
    case 'I': l.Centring.push_back({h, h, h}); break;
    case 'R':
        l.Centring.push_back({tt, t, t});
        l.Centring.push_back({t, tt, tt});
        break;
    case 'F':
        l.Centring.push_back({h, h, 0});
        l.Centring.push_back({h, 0, h});
        l.Centring.push_back({0, h, h});
        break;
    default: break;
    }
    return l;
}

float Atom_Parameter_Sigma(const Engine_State& st, int a, int c) {
    // A coordinate that a rigid group sets has the su of the group's parameters.
    if (c >= Atom::X && c <= Atom::Z && st.At.Atom_Code(a, c) <= 0) return Coordinate_Sigma(st, a, c - Atom::X);
    return Coded_Item_Sigma(st, st.At.Atom_Code(a, c), st.At.Atom_Mult(a, c));
}

float Coded_Item_Sigma(const Engine_State& st, int n, float mult) {
    // The parameter's su from its variance times the item's multiplier: SVALX holds the su of the
    // parameter's first item, its multiplier included. Without a variance (a run that inverted no
    // matrix: annealing) SVALX is the parameter's own su.
    if (n <= 0) return 0.0f;
    // The sign of a multiplier has no meaning for an su, hence fabs. With a multiplier of -0.5 and
    // a variance of 0.0004 the su is 0.5 * 0.02 = 0.01.
    const float m = std::fabs(Item_Multiplier(mult, n, st.Ctl.Codes_Split));
    const auto& R = st.Dyn.RJAC;
    if (R.allocated() && n <= std::min(R.extent(1), R.extent(2)) && R(n, n) > 0.0f) {
        const float s = m * std::sqrt(R(n, n));
        return std::isfinite(s) ? s : 0.0f;
    }
    if (!st.Dyn.SVALX.allocated() || n >= st.Dyn.SVALX.extent(1)) return 0.0f;
    return m * st.Dyn.SVALX(n);
}

std::array<std::pair<float, float>, 6> Listed_Cell_Items(const Engine_State& st, int ph, int n, bool refined) {
    const auto& PP = st.PP;
    const auto& D = st.Dyn;
    auto code = [&](int i) { return PP.Prof_Code(ph, Prof::Metric_A + i, n); };
    // Whether parameter c also moves a cell item, of any phase and pattern, whose value is not v.
    auto moves_other_value = [&](int c, float v) {
        // The tolerance is relative: 5.00004 counts as equal to 5.0 (difference 0.00004, limit
        // 0.00005). Equal axes of a cubic cell that share one parameter therefore do not count as
        // other values.
        for (int q = 1; q <= st.Ctl.NPHASE; ++q)
            for (int p = 1; p <= st.Ctl.Num_Patterns; ++p)
                for (int i = 0; i < 6; ++i)
                    if (PP.Prof_Code(q, Prof::Metric_A + i, p) == c &&
                        std::fabs(PP.Phase_Cell(q, i + 1, p) - v) > 1.0e-5f * std::fabs(v))
                        return true;
        return false;
    };
    const int laue = st.Ph.Laue(ph);
    const bool hexagonal = laue >= 8 && laue <= 12;
    bool own_cell = false;
    // One parameter that moves cells of different size cannot supply a single value from VALX for
    // them, so such a cell is read from Phase_Cell instead.
    for (int i = 0; i < 6 && refined; ++i)
        own_cell = own_cell || (code(i) > 0 && moves_other_value(code(i), PP.Phase_Cell(ph, i + 1, n)));
    Cell_Cov_Matrix cov{};
    std::array<float, 6> coef{};
    if (own_cell) Cell_Covariance(st, n, cov, coef, ph);
    std::array<std::pair<float, float>, 6> r{};
    for (int i = 0; i < 6; ++i) {
        const int c = code(i);
        const bool listed = refined && c != 0 && (!hexagonal || i == 0 || i == 2);
        const bool record = c >= 1 && D.VALX.allocated() && c <= D.VALX.upper(1) && D.SVALX.allocated() && c <= D.SVALX.upper(1);
        if (listed && own_cell)
            r[std::size_t(i)] = {PP.Phase_Cell(ph, i + 1, n), cov[std::size_t(i)][std::size_t(i)]};
        else if (listed)
            r[std::size_t(i)] = {record ? D.VALX(c) : 0.0f, record ? D.SVALX(c) : 0.0f};
        else
            r[std::size_t(i)] = {PP.Phase_Cell(ph, i + 1, n), 0.0f};
    }
    // For these Laue numbers b is not listed on its own and takes a's pair, so both print the same
    // value and su.
    if (hexagonal) r[1] = r[0];
    return r;
}

float U_Equivalent_Sigma(const Engine_State& st, int a, const TSML_Crystal_Metrics::Cell_Type& cell) {
    // The weight of each beta in U_eq, from the tensor of that beta alone.
    std::array<double, 6> w{}, m{};
    std::array<int, 6> k{};
    // U_eq is linear in the betas, so a tensor with a single 1 sent through the conversion gives
    // the derivative for that beta directly. Fixed betas (code 0 or less) drop out of the sums
    // below.
    for (std::size_t i = 0; i < 6; ++i) {
        TSML_Crystal_Metrics::Tensor6 e{};
        e[i] = 1.0f;
        w[i] = TSML_Crystal_Metrics::U_Equivalent(cell, TSML_Crystal_Metrics::Beta_to_Uij(e, cell));
        const int c = Atom::Beta_First + int(i);
        k[i] = st.At.Atom_Code(a, c);
        m[i] = k[i] > 0 ? Item_Multiplier(st.At.Atom_Mult(a, c), k[i], st.Ctl.Codes_Split) : 0.0;
    }
    const auto& R = st.Dyn.RJAC;
    const int lim = R.allocated() ? std::min(R.extent(1), R.extent(2)) : 0;
    bool covariance = lim > 0;
    // One refined beta without a usable variance turns off the covariance sum as a whole; the su
    // values are then added in squares, as if independent.
    for (std::size_t i = 0; i < 6; ++i)
        if (k[i] > 0 && (k[i] > lim || !(R(k[i], k[i]) > 0.0f))) covariance = false;
    double v = 0.0;
    for (std::size_t i = 0; i < 6; ++i) {
        if (k[i] <= 0) continue;
        if (!covariance) {
            const double s = w[i] * Atom_Parameter_Sigma(st, a, Atom::Beta_First + int(i));
            v += s * s;
            continue;
        }
        // Betas tied to one parameter add up before squaring: with w * m of 2 and 1 and a variance
        // v the sum is 9v, not 5v. min and max keep the read in the upper triangle of RJAC.
        for (std::size_t j = 0; j < 6; ++j)
            if (k[j] > 0)
                v += w[i] * m[i] * w[j] * m[j] * double(R(std::min(k[i], k[j]), std::max(k[i], k[j])));
    }
    const double s = std::sqrt(std::max(0.0, v));
    return std::isfinite(s) ? float(s) : 0.0f;
}

double D_Spacing_Of_Tof(const Engine_State& st, int n, double tof) {
    const auto& P = st.Pat;
    const double a = P.Dtt2_Eff(n), b = P.Dtt1_Eff(n);
    const double t = tof - double(Pattern_Zero(P, n));
    // 2 t / (b + sqrt(b^2 + 4 a t)): the root that is t / b for a = 0, without the cancellation of the
    // textbook form when a is small.
    const double disc = b * b + 4 * a * t;
    // The negated test also catches NaN. Without a real root the quadratic term is dropped and t /
    // b is used.
    if (!(disc >= 0)) return b != 0 ? t / b : 0.0;
    // copysign gives the square root the sign of b, so the two terms cannot cancel. For a = 1, b =
    // 3, t = 4: disc = 25, q = 3 + 5 = 8 and d = 8 / 8 = 1, which satisfies a d^2 + b d = t.
    const double q = b + std::copysign(std::sqrt(disc), b);
    return q != 0 ? 2 * t / q : 0.0;
}

std::vector<float> True_Occupancies(const Engine_State& st, int ph, int offset, int nat) {
    std::vector<float> t(std::size_t(std::max(nat, 0)), 0.0f);
    const auto& g = st.Ph.Phase_SpaceGroup(ph);
    const float M = float(std::max(g.Multiplicity, 1));
    for (int j = 1; j <= nat; ++j) {
        const int a = offset + j;
        const TSML_Symmetry::Vec3f x{st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y),
                                     st.At.Atom_Par(a, Atom::Z)};
        const float m = float(TSML_Symmetry::Site_Multiplicity(x, g));
        // Occ carries the factor m / M, which is divided out: Occ 0.25 on a site of m = 4 in a
        // group of M = 8 gives 0.5. A multiplicity of 0 gives 0 instead of a division by zero.
        t[std::size_t(j - 1)] = m > 0.0f ? st.At.Atom_Par(a, Atom::Occ) / (m / M) : 0.0f;
    }
    return t;
}

// Returns four characters, of which the last two are blank, read from the 0-based position first.
// A digit or sign in the second place is no part of the element, so "O-2" gives "O" and "FE+3"
// gives "Fe", padded with blanks.
std::string Species_Symbol(std::string_view type, int first) {
    std::string s = "    ";
    for (int i = 0; i < 2; ++i)
        if (std::size_t(first + i) < type.size()) s[std::size_t(i)] = type[std::size_t(first + i)];
    if (std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '+' || s[1] == '-') s[1] = ' ';
    s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    s[1] = char(std::tolower(static_cast<unsigned char>(s[1])));
    return s;
}

} // namespace refine
