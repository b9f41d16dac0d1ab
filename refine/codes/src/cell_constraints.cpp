// Cell constraints by symmetry: the tied cell, its codewords and the reciprocal metric of slots 6-11.
#include "refine/codes/cell_constraints.hpp"

#include <cmath>
#include <string>

#include "cell/crystal_cell.hpp"
#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "math/trigonometry.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/state/profile_slots.hpp"
#include "symmetry/cell_ties.hpp"
#include "symmetry/point_groups.hpp"

namespace refine {

namespace {

// The monoclinic unique axis: the first letter of the setting choice after a leading "-".
char Unique_Axis(std::string_view setting) {
    std::size_t p = setting.find_first_not_of(' ');
    if (p == std::string_view::npos) return ' ';
    if (setting[p] == '-') ++p;
    return p < setting.size() ? setting[p] : ' ';
}

bool In_Tables(const Engine_State& st, int i, int k) { return i >= 1 && i <= st.Dims.NPHT && k >= 1 && k <= st.Dims.NPATT; }

} // namespace

TSML_Symmetry::Cell_Ties Phase_Cell_Ties(const Engine_State& st, int i) {
    // The group's own rotations hold in any setting it was given in (its operators on axes no symbol
    // letter names, say); the class by number is kept for a phase whose class was set apart from its
    // group's (a magnetic phase refined on hexagonal axes) and for a group that names no class.
    const int laue = st.Ph.LAUE_CLASS(i);
    const auto& g = st.Ph.Phase_SpaceGroup(i);
    if (laue >= 1 && !g.Ops.empty() && laue == TSML_Symmetry::Laue_Number_From_Symbol(g.Laue_Class.str()))
        return TSML_Symmetry::Cell_Ties_From_Operators(g.Ops);
    return TSML_Symmetry::Cell_Ties_Of_Laue_Class(laue, Unique_Axis(g.Setting_Choice.view()));
}

namespace {

// A cell whose freedom is no equalities of its parameters (a twofold axis along [110]: beta = 180 -
// alpha): the values follow the ties of the coefficients of 1/d^2 instead, so that the metric the
// shifts start from is one the group keeps. A cell that gives no metric is left as it is.
void Follow_Metric_Ties(const TSML_Symmetry::Cell_Ties& t, std::array<float, 6>& cell) {
    constexpr int Elem[6][2] = {{0, 0}, {1, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    const TSML_Math3D::Mat3d gr =
        TSML_Crystal_Metrics::Reciprocal_Metric({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]});
    if (!(gr[0][0] > 0.0)) return;
    std::array<double, 6> coef{}; // A B C D E F: the products of k l, h l, h k count twice
    for (int p = 0; p < 6; ++p) coef[p] = (p < 3 ? 1.0 : 2.0) * gr[Elem[p][0]][Elem[p][1]];
    for (int p = 0; p < 6; ++p)
        coef[p] = t.Metric_Lead[p] < 0 ? 0.0 : t.Metric_Factor[p] * coef[t.Metric_Lead[p]];
    TSML_Math3D::Mat3d g{};
    for (int p = 0; p < 6; ++p) g[Elem[p][0]][Elem[p][1]] = g[Elem[p][1]][Elem[p][0]] = coef[p] / (p < 3 ? 1.0 : 2.0);
    const TSML_Math3D::Mat3d gd = TSML_Math3D::Inverse_Matrix3(g);
    std::array<double, 3> len{};
    for (int i = 0; i < 3; ++i) {
        if (!(gd[i][i] > 0.0) || !std::isfinite(gd[i][i])) return;
        len[i] = std::sqrt(gd[i][i]);
    }
    std::array<double, 6> out{len[0], len[1], len[2], gd[1][2] / (len[1] * len[2]), gd[0][2] / (len[0] * len[2]),
                              gd[0][1] / (len[0] * len[1])};
    for (int p = 3; p < 6; ++p) {
        if (!(std::fabs(out[p]) < 1.0)) return;
        out[p] = TSML_Maths::Acos_Deg(out[p]);
    }
    for (int p = 0; p < 6; ++p) cell[p] = static_cast<float>(out[p]);
}

} // namespace

void Tie_Cell(const TSML_Symmetry::Cell_Ties& t, std::array<float, 6>& cell, std::array<float, 6>& codes) {
    // The values follow the cell's ties; the codewords refine the coefficients of 1/d^2, so they follow
    // the metric's (in hexagonal axes F = A: gamma's slot takes a's code).
    bool metric_ties = false;
    for (int j = 0; j < 6; ++j) metric_ties = metric_ties || t.Metric_Lead[j] != j;
    if (!t.Equalities && metric_ties) Follow_Metric_Ties(t, cell);
    for (int j = 0; j < 6; ++j) {
        if (t.Lead[j] < 0) cell[j] = static_cast<float>(t.Fixed[j]);
        else if (t.Lead[j] != j) cell[j] = cell[t.Lead[j]];
        if (t.Metric_Lead[j] < 0) codes[j] = 0.0f;
        else if (t.Metric_Lead[j] != j) {
            // The factor scales the lead's multiplier, never its parameter number (a factor of 2 must
            // not turn parameter 1 into 2); a factor of -1 or 1 is the codeword's sign.
            const float f = static_cast<float>(t.Metric_Factor[j]), lead = codes[t.Metric_Lead[j]];
            if (std::fabs(f) == 1.0f) {
                codes[j] = f * lead;
            } else {
                const Split_Codeword_Result c = Split_Codeword(lead);
                codes[j] = Join_Codeword(c.number, f * c.mult);
            }
        }
    }
}

void Number_Cell_Codes(const TSML_Symmetry::Cell_Ties& t, std::array<float, 6>& codes, int& counter) {
    auto number = [&](float& code) {
        const float m = std::fabs(code);
        if (Tessera::trunc32(m / 10.0f) == 0 && m >= 0.01f) {
            ++counter;
            code = 10.0f * static_cast<float>(counter) + 1.0f;
        }
    };
    for (int j = 0; j < 6; ++j) {
        bool leads = j == 0;
        for (int m = 0; m < 6 && !leads; ++m) leads = m != j && t.Metric_Lead[m] == j;
        if (leads) number(codes[j]);
    }
}

void Cell_Constraints_Laue(Engine_State& st, int i, int k, int& counter) {
    if (!In_Tables(st, i, k)) return;
    auto& pp = st.PP;
    std::array<float, 6> cell{}, codes{};
    for (int j = 0; j < 6; ++j) {
        cell[j] = pp.Phase_Cell(i, j + 1, k);
        codes[j] = pp.Prof_Mult(i, Prof::Metric_A + j, k);
    }
    const auto t = Phase_Cell_Ties(st, i);
    Number_Cell_Codes(t, codes, counter);
    Tie_Cell(t, cell, codes);
    for (int j = 0; j < 6; ++j) {
        pp.Phase_Cell(i, j + 1, k) = cell[j];
        pp.Prof_Mult(i, Prof::Metric_A + j, k) = codes[j];
    }
}

void Cell_Constraints_Laue(Engine_State& st, int i, int k) {
    if (!In_Tables(st, i, k)) return;
    auto& pp = st.PP;
    std::array<float, 6> cell{}, codes{};
    for (int j = 0; j < 6; ++j) {
        cell[j] = pp.Prof_Par(i, Prof::Metric_A + j, k);
        codes[j] = pp.Prof_Mult(i, Prof::Metric_A + j, k);
    }
    Tie_Cell(Phase_Cell_Ties(st, i), cell, codes);

    TSML_Crystal_Metrics::Cell_Type work;
    TSML_Crystal_Metrics::Set_Cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, work, "A");
    if (TSML_Crystal_Metrics::Err_Cell.Err_Flag) {
        Write_Message_Line(st.Msg, TSML_Crystal_Metrics::Err_Cell.message());
        Stop_Warning_Message(st.Msg,
                             " => Invalid cell parameters for phase " + std::to_string(i) + " in pattern " +
                                 std::to_string(k),
                             1);
        return;
    }
    for (int j = 0; j < 6; ++j) {
        pp.Phase_Cell(i, j + 1, k) = cell[j];
        pp.Prof_Mult(i, Prof::Metric_A + j, k) = codes[j];
    }
    const auto& g = work.GR;
    const std::array<float, 6> metric{g[0][0], g[1][1], g[2][2], 2.0f * g[1][2], 2.0f * g[0][2], 2.0f * g[0][1]};
    for (int j = 0; j < 6; ++j) pp.Prof_Par(i, Prof::Metric_A + j, k) = metric[j];

    // The phase keeps the cell of its first block in this read; the reset clears the record, and a
    // built cell always has a volume, so an empty volume marks a phase not yet kept.
    auto& kept = st.Ph.Phase_Metrics(i);
    if (kept.Volume == 0.0f) kept = work;
}

} // namespace refine
