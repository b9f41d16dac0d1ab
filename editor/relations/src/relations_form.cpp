// The relations dialog's pages.
#include "orvex/relations_form.hpp"

#include "orvex/built_param_names.hpp"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "math/fortran_format.hpp"
#include "math/number_fields.hpp"
#include "orvex/codewords.hpp"
#include "orvex/relations_resources.hpp"
#include "refine/controlfile/param_lookup.hpp"
#include "refine/controlfile/param_names.hpp"

namespace orvex {

// Options are 1-based positions in this list. Position 1 is the blank and 2 and 27 are headings,
// so the operators sit at 3 to 26 and 28 to 39; the two functions below depend on that layout.
const std::array<const char*, 39> Operator_Options = {
    " ", "Non-Hexagonal Frames", "( x, y, z)", "(-x,-y, z)", "(-x, y,-z)", "( x,-y,-z)", "( z, x, y)",
    "( z,-x,-y)", "(-z,-x, y)", "(-z, x,-y)", "( y, z, x)", "(-y, z,-x)", "( y,-z,-x)", "(-y,-z, x)",
    "( y, x,-z)", "(-y,-x,-z)", "( y,-x, z)", "(-y, x, z)", "( x, z,-y)", "(-x, z, y)", "(-x,-z,-y)",
    "( x,-z, y)", "( z, y,-x)", "( z,-y, x)", "(-z, y, x)", "(-z,-y,-x)", "Hexagonal Frames", "( x,    y, z)",
    "(  -y, x-y, z)", "(-x+y,-x  , z)", "(-x   ,   -y, z)", "(   y,-x+y, z)", "( x-y, x  , z)", "(    y, x  ,-z)",
    "( x-y,   -y,-z)", "(-x   ,-x+y,-z)", "(   -y,-x   ,-z)", "(-x+y,   y,-z)", "( x   , x-y,-z)"};

// The sign is dropped here because the form keeps it as a separate flag. Code -5 gives option 7,
// "( z, x, y)"; code 25 gives 28, one step more because of the second heading. An unknown code
// gives 0.
int Operator_Option(int code) {
    const int a = std::abs(code);
    if (a >= 1 && a <= 24) return a + 2;
    if (a >= 25 && a <= 36) return a + 3;
    return 0;
}

// Inverse of Operator_Option for positive codes. The blank, the headings and anything out of range
// give 0, which Apply_Relations refuses as an invalid option.
int Operator_Code(int option) {
    if (option >= 3 && option <= 26) return option - 2;
    if (option >= 28 && option <= 39) return option - 3;
    return 0;
}

namespace {

// Strips blanks only; tabs and other white space stay. A text of nothing but blanks becomes empty.
std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

std::string translation_text(float a, float b, float c) {
    // Zero translations show as an empty cell, which three_reals turns back into 0 0 0. Other
    // values carry four decimals, and that text is what Apply_Relations reads back.
    if (a == 0 && b == 0 && c == 0) return {};
    return trim(Tessera::fmt_F(a, 8, 4)) + " " + trim(Tessera::fmt_F(b, 8, 4)) + " " + trim(Tessera::fmt_F(c, 8, 4));
}

// Three reals of a translation text; a blank text is 0 0 0.
bool three_reals(const std::string& t, std::array<float, 3>& v) {
    v = {};
    std::string s = t;
    // Commas and tabs become blanks so that "0.5,0,1" splits into three words.
    for (char& c : s)
        if (c == ',') c = ' ';
    for (char& c : s)
        if (c == '\t') c = ' ';
    // each word whole by the one number-word rule ("1.5-2" is no pair of numbers)
    std::istringstream words(s);
    int n = 0;
    for (std::string w; words >> w;) {
        // A fourth word is refused before it could be written past the end of v.
        if (n == 3) return false;
        float x = 0.0f;
        if (!TSML_Text_Tools::Read_Number_Field(w, x)) return false;
        v[std::size_t(n++)] = x;
    }
    // One or two numbers are refused; only a blank text or a full triple passes.
    return n == 0 || n == 3;
}

// The parameter number behind a chosen name; 0 when it has none.
int number_of(const refine::Engine_State& st, const std::string& name) {
    refine::Param_Location loc;
    // Goes from name to table position, then to the codeword stored there, and from that to the
    // number. A blank or unknown name stops here with 0.
    if (trim(name).empty() || refine::Param_Name_Lookup(st, trim(name), loc) != refine::Lookup_Found) return 0;
    float c = 0;
    // The kind tells which codeword table holds the parameter, and each table takes its indices in
    // its own order.
    switch (loc.kind) {
    case 1: c = st.Pat.Glb_Mult(loc.slot, loc.pattern); break;
    case 2: c = st.At.Atom_Mult(loc.atom, loc.slot); break;
    case 3: c = st.PP.Prof_Mult(loc.phase, loc.slot, loc.pattern); break;
    case 4: c = st.Ph.Prop_Vec_Mult(loc.phase, loc.vector, loc.slot); break;
    default: return 0;
    }
    int n = 0;
    float m = 0;
    // Only the number is wanted; the multiplier in m is dropped. Parameters tied by a shared
    // codeword number therefore give the same result.
    Split_Codeword(c, n, m);
    return n;
}

// The choice entry of parameter n: the one equal to its engine name.
std::string choice_of(const refine::Engine_State& st, const Relations_Form& f, int n) {
    // The number comes from engine data, so it is checked before it indexes NAMPAR. A name missing
    // from the choices also comes back blank, so a row never shows a variable the list does not
    // offer.
    if (n < 1 || n > st.Dyn.NAMPAR.extent(1)) return {};
    const std::string name = trim(st.Dyn.NAMPAR(n).str());
    // Starts at 1 because entry 0 is the blank one.
    for (std::size_t k = 1; k < f.choices.size(); ++k)
        if (f.choices[k] == name) return name;
    return {};
}

std::string row_name(const char* page, int row) { return std::string(page) + ", row " + std::to_string(row); }

} // namespace

// Builds the form as a copy of the engine's data. The choices must be complete before any row is
// read, since choice_of searches them for each limit and linear term.
Relations_Form Fill_Relations(refine::Engine_State& st) {
    Relations_Form f;
    const Built_Param_Names names(st, st.Ctl.MAXS);
    Group_Names g;
    for (const char* k : {"glb", "xl", "par", "nvk"}) Scan_Group_Codes(st, k, g);
    f.choices.push_back("");
    for (const auto* list : {&g.Glb_Names, &g.Xl_Names, &g.Par_Names, &g.Nvk_Names})
        for (const auto& n : *list) f.choices.push_back(trim(n));
    f.max_limits = st.Dyn.ILI.extent(1);
    const int nre = std::clamp(st.Ctl.NRELL, 0, f.max_limits);
    for (int r = 1; r <= nre; ++r) {
        Limit_Row l;
        const int n = st.Dyn.ILI(r);
        l.variable = choice_of(st, f, n);
        // Low and high limits are stored by parameter number, while the step and the bp flag are
        // stored by row. A number outside the table leaves the row's limits at their defaults.
        if (n >= 1 && n <= st.Dyn.VLM1.extent(1)) l.low = st.Dyn.VLM1(n), l.high = st.Dyn.VLM2(n);
        if (r <= st.Dyn.DERIV.extent(1)) l.step = st.Dyn.DERIV(r);
        l.bp = r <= st.Dyn.JPOUT.extent(1) && st.Dyn.JPOUT(r) == 1;
        f.limits.push_back(l);
    }
    const auto& lr = st.Rec.Linear_Restraint;
    const int nli = std::clamp(st.Ctl.NLIN, 0, static_cast<int>(lr.size()));
    for (int r = 0; r < nli; ++r) {
        Linear_Row l;
        const auto& x = lr[std::size_t(r)];
        l.name = trim(x.LR_NAME.str());
        // Clamped because the form row has room for 10 terms.
        l.terms = std::clamp(x.LR_NCOEF, 0, 10);
        l.value = x.LR_VALUE;
        l.sigma = x.LR_SIGMA;
        for (int k = 0; k < l.terms; ++k) {
            l.coef[std::size_t(k)] = x.LR_COEF[std::size_t(k)];
            l.variable[std::size_t(k)] = choice_of(st, f, x.LR_PAR[std::size_t(k)]);
        }
        f.linear.push_back(l);
    }
    const auto& P = st.Ph;
    for (int q = 1; q <= st.Ctl.NPHASE; ++q) {
        Phase_Relations p;
        p.name = trim(P.Phase_Name(q).str());
        // Only the size of Jbt counts: 1, -1, 5 and -5 give a moments page, any other value an
        // angles page. A phase has exactly one of the two.
        const int jbt = std::abs(P.Jbt(q));
        p.moments = jbt == 1 || jbt == 5;
        p.angles = !p.moments;
        for (int i = 1; i <= std::clamp(P.Dis(q), 0, P.Dis_Value.extent(2)); ++i) {
            Distance_Row d;
            d.atom1 = trim(P.Dis_Labels(1, q, i).str());
            d.atom2 = trim(P.Dis_Labels(2, q, i).str());
            d.option = Operator_Option(P.Dis_Symop(q, i));
            // A negative code sets the flag beside the operator; Apply_Relations turns it back
            // into the sign.
            d.c = P.Dis_Symop(q, i) < 0;
            d.translation = translation_text(P.Dis_Trans(1, q, i), P.Dis_Trans(2, q, i), P.Dis_Trans(3, q, i));
            d.distance = P.Dis_Value(q, i);
            d.sigma = P.Dis_Sigma(q, i);
            p.distances.push_back(d);
        }
        if (p.angles)
            for (int i = 1; i <= std::clamp(P.Ang(q), 0, P.Ang_Value.extent(2)); ++i) {
                Angle_Row a;
                a.atom1 = trim(P.Ang_Labels(1, q, i).str());
                a.atom2 = trim(P.Ang_Labels(2, q, i).str());
                a.atom3 = trim(P.Ang_Labels(3, q, i).str());
                // The first atom has no operator, so the engine's operator slots 1 and 2 belong to
                // atoms 2 and 3. Translation slots 1 to 3 go with atom 2, and 4 to 6 with atom 3.
                a.option2 = Operator_Option(P.Ang_Symop(1, q, i));
                a.c2 = P.Ang_Symop(1, q, i) < 0;
                a.option3 = Operator_Option(P.Ang_Symop(2, q, i));
                a.c3 = P.Ang_Symop(2, q, i) < 0;
                a.translation2 = translation_text(P.Ang_Trans(1, q, i), P.Ang_Trans(2, q, i), P.Ang_Trans(3, q, i));
                a.translation3 = translation_text(P.Ang_Trans(4, q, i), P.Ang_Trans(5, q, i), P.Ang_Trans(6, q, i));
                a.angle = P.Ang_Value(q, i);
                a.sigma = P.Ang_Sigma(q, i);
                p.angle_rows.push_back(a);
            }
        if (p.moments)
            for (int i = 1; i <= std::clamp(P.Mom(q), 0, P.Mom_Value.extent(2)); ++i)
                p.moment_rows.push_back({trim(P.Mom_Labels(q, i).str()), P.Mom_Value(q, i), P.Mom_Sigma(q, i)});
        f.phases.push_back(std::move(p));
    }
    return f;
}

void Relations_Count_Changed(Relations_Form& f, int spinner, int count) {
    count = std::max(count, 0);
    // Growing adds default rows at the end and keeps the existing ones; shrinking drops rows from
    // the end. A count over the limit is cut to it without a message.
    auto resize = [&](auto& v, int limit) { v.resize(std::size_t(std::min(count, limit))); };
    // f.phase counts from 1. With no valid current phase p is null, and the three per-phase
    // spinners then do nothing.
    Phase_Relations* p = f.phase >= 1 && f.phase <= static_cast<int>(f.phases.size()) ? &f.phases[std::size_t(f.phase - 1)] : nullptr;
    switch (spinner) {
    case Spin_Range_Count:
        // A new count puts every row's Variable back on the blank entry.
        resize(f.limits, f.max_limits);
        for (auto& l : f.limits) l.variable.clear();
        break;
    case Spin_Linear_Count:
        resize(f.linear, Max_Linear_Restraints);
        // Clears all the variable names of every row but keeps its coefficients, value and sigma.
        // Each used term must be chosen again before Apply_Relations accepts the form.
        for (auto& l : f.linear) l.variable = {};
        break;
    case Spin_Distance_Count:
        if (p) resize(p->distances, Max_Soft_Constraints);
        break;
    case Spin_Angle_Count:
        // A phase without this page ignores the count, so it never gains rows it cannot show.
        if (p && p->angles) resize(p->angle_rows, Max_Soft_Constraints);
        break;
    case Spin_Moment_Count:
        if (p && p->moments) resize(p->moment_rows, Max_Soft_Constraints);
        break;
    default: break;
    }
}

// Works in two passes: the first checks every page and resolves names to parameter numbers, the
// second writes. Any new check belongs in the first pass, or a refusal could leave the engine half
// updated.
Apply_Result Apply_Relations(const Relations_Form& f, refine::Engine_State& st) {
    auto& D = st.Dyn;
    auto& P = st.Ph;
    // Checks first: nothing is stored while a page holds a fault.
    std::vector<int> limit_numbers;
    if (static_cast<int>(f.limits.size()) > f.max_limits)
        return Apply_Result::refuse("Range limits: at most " + std::to_string(f.max_limits) + " rows");
    for (std::size_t r = 0; r < f.limits.size(); ++r) {
        const int n = number_of(st, f.limits[r].variable);
        // The number later indexes the limit tables, so it must fit them as well as exist. A row
        // left on the blank variable gives 0 and is refused here.
        if (n < 1 || n > D.VLM1.extent(1))
            return Apply_Result::refuse("Range limits, row " + std::to_string(r + 1) + ": choose a refined parameter");
        limit_numbers.push_back(n);
    }
    if (static_cast<int>(f.linear.size()) > Max_Linear_Restraints)
        return Apply_Result::refuse("Linear restraints: at most " + std::to_string(Max_Linear_Restraints));
    // Holds one array per restraint, in form order, so the store pass can pair them by index.
    // Terms beyond l.terms stay 0.
    std::vector<std::array<int, 10>> linear_numbers;
    for (std::size_t r = 0; r < f.linear.size(); ++r) {
        const Linear_Row& l = f.linear[r];
        if (l.terms < 0 || l.terms > 10) return Apply_Result::refuse(row_name("Linear restraints", int(r) + 1) + ": 0 to 10 terms");
        std::array<int, 10> nums{};
        for (int k = 0; k < l.terms; ++k) {
            nums[std::size_t(k)] = number_of(st, l.variable[std::size_t(k)]);
            if (nums[std::size_t(k)] < 1)
                return Apply_Result::refuse(row_name("Linear restraints", int(r) + 1) + ": choose the parameter of term " +
                                            std::to_string(k + 1));
        }
        linear_numbers.push_back(nums);
    }
    // The form may have been filled with another phase count; the smaller one keeps both sides in
    // range.
    const int nph = std::min<int>(st.Ctl.NPHASE, static_cast<int>(f.phases.size()));
    for (int q = 1; q <= nph; ++q) {
        const auto& p = f.phases[std::size_t(q - 1)];
        const std::string ph = " of phase " + std::to_string(q);
        // Checked against the engine's own table size as well as the dialog's limit, because the
        // store pass writes rows up to these counts.
        if (static_cast<int>(p.distances.size()) > std::min(Max_Soft_Constraints, P.Dis_Value.extent(2)) ||
            static_cast<int>(p.angle_rows.size()) > std::min(Max_Soft_Constraints, P.Ang_Value.extent(2)) ||
            static_cast<int>(p.moment_rows.size()) > std::min(Max_Soft_Constraints, P.Mom_Value.extent(2)))
            return Apply_Result::refuse("Too many soft constraints" + ph);
        std::array<float, 3> t{};
        for (std::size_t i = 0; i < p.distances.size(); ++i) {
            const auto& d = p.distances[i];
            // A row just added by the spinner is refused here for as long as its option is blank
            // or a heading.
            if (Operator_Code(d.option) == 0) return Apply_Result::refuse("Option no valid (distances" + ph + ", row " + std::to_string(i + 1) + ")");
            if (!three_reals(d.translation, t))
                return Apply_Result::refuse("Three reals are expected (distances" + ph + ", row " + std::to_string(i + 1) + ")");
        }
        for (std::size_t i = 0; i < p.angle_rows.size(); ++i) {
            const auto& a = p.angle_rows[i];
            if (Operator_Code(a.option2) == 0 || Operator_Code(a.option3) == 0)
                return Apply_Result::refuse("Option no valid (angles" + ph + ", row " + std::to_string(i + 1) + ")");
            if (!three_reals(a.translation2, t) || !three_reals(a.translation3, t))
                return Apply_Result::refuse("Three reals are expected (angles" + ph + ", row " + std::to_string(i + 1) + ")");
        }
    }
    // Store.
    st.Ctl.NRELL = static_cast<int>(f.limits.size());
    for (std::size_t r = 0; r < f.limits.size(); ++r) {
        const int row = int(r) + 1, n = limit_numbers[r];
        D.ILI(row) = n;
        // Indexed by parameter number, so if two rows name the same parameter, the limits of the
        // later row remain.
        D.VLM1(n) = f.limits[r].low;
        D.VLM2(n) = f.limits[r].high;
        if (row <= D.DERIV.extent(1)) D.DERIV(row) = f.limits[r].step;
        D.JPOUT(row) = f.limits[r].bp ? 1 : 0;
    }
    auto& lr = st.Rec.Linear_Restraint;
    // The list only grows. After rows are removed the old entries stay behind, and NLIN alone
    // tells how many are in use.
    if (lr.size() < f.linear.size()) lr.resize(f.linear.size());
    st.Ctl.NLIN = static_cast<int>(f.linear.size());
    for (std::size_t r = 0; r < f.linear.size(); ++r) {
        auto& x = lr[r];
        const auto& l = f.linear[r];
        x.LR_NAME = l.name;
        x.LR_NCOEF = l.terms;
        x.LR_VALUE = l.value;
        x.LR_SIGMA = l.sigma;
        // Coefficients and parameters are cleared first, so a restraint cut from 5 terms to 3
        // keeps nothing in its last two.
        x.LR_COEF = {};
        x.LR_PAR = {};
        for (int k = 0; k < l.terms; ++k) {
            x.LR_COEF[std::size_t(k)] = l.coef[std::size_t(k)];
            x.LR_PAR[std::size_t(k)] = linear_numbers[r][std::size_t(k)];
        }
    }
    for (int q = 1; q <= nph; ++q) {
        const auto& p = f.phases[std::size_t(q - 1)];
        P.Dis(q) = static_cast<int>(p.distances.size());
        for (std::size_t k = 0; k < p.distances.size(); ++k) {
            const int i = int(k) + 1;
            const auto& d = p.distances[k];
            // Labels are cut to four characters; a shorter or empty name is stored as it is.
            P.Dis_Labels(1, q, i) = d.atom1.substr(0, 4);
            P.Dis_Labels(2, q, i) = d.atom2.substr(0, 4);
            const int code = Operator_Code(d.option);
            // Restores the sign that Fill_Relations split off: option 7 with the flag set is
            // stored as -5.
            P.Dis_Symop(q, i) = d.c ? -code : code;
            std::array<float, 3> t{};
            // The result can be ignored because the first pass has already accepted this same
            // text.
            three_reals(d.translation, t);
            for (int c = 1; c <= 3; ++c) P.Dis_Trans(c, q, i) = t[std::size_t(c - 1)];
            P.Dis_Value(q, i) = d.distance;
            P.Dis_Sigma(q, i) = d.sigma;
        }
        // A page the phase does not have keeps its items.
        if (p.angles) {
            P.Ang(q) = static_cast<int>(p.angle_rows.size());
            for (std::size_t k = 0; k < p.angle_rows.size(); ++k) {
                const int i = int(k) + 1;
                const auto& a = p.angle_rows[k];
                P.Ang_Labels(1, q, i) = a.atom1.substr(0, 4);
                P.Ang_Labels(2, q, i) = a.atom2.substr(0, 4);
                P.Ang_Labels(3, q, i) = a.atom3.substr(0, 4);
                const int c2 = Operator_Code(a.option2), c3 = Operator_Code(a.option3);
                P.Ang_Symop(1, q, i) = a.c2 ? -c2 : c2;
                P.Ang_Symop(2, q, i) = a.c3 ? -c3 : c3;
                std::array<float, 3> t2{}, t3{};
                three_reals(a.translation2, t2);
                three_reals(a.translation3, t3);
                for (int c = 1; c <= 3; ++c) {
                    // Mirrors the fill order: atom 2 goes into slots 1 to 3 and atom 3 into slots
                    // 4 to 6.
                    P.Ang_Trans(c, q, i) = t2[std::size_t(c - 1)];
                    P.Ang_Trans(c + 3, q, i) = t3[std::size_t(c - 1)];
                }
                P.Ang_Value(q, i) = a.angle;
                P.Ang_Sigma(q, i) = a.sigma;
            }
        }
        if (p.moments) {
            P.Mom(q) = static_cast<int>(p.moment_rows.size());
            for (std::size_t k = 0; k < p.moment_rows.size(); ++k) {
                const int i = int(k) + 1;
                // Moment labels keep two characters, unlike the four of the distance and angle
                // labels.
                P.Mom_Labels(q, i) = p.moment_rows[k].atom.substr(0, 2);
                P.Mom_Value(q, i) = p.moment_rows[k].moment;
                P.Mom_Sigma(q, i) = p.moment_rows[k].sigma;
            }
        }
    }
    return {};
}

} // namespace orvex
