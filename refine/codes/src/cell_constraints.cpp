// Cell constraints by Laue class: the tied cell, its codewords and the reciprocal metric of slots 6-11.
#include "refine/codes/cell_constraints.hpp"

#include <cmath>
#include <string>

#include "cell/crystal_cell.hpp"
#include "math/checked.hpp"
#include "refine/state/profile_slots.hpp"
#include "symmetry/cell_ties.hpp"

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

void Tie_Cell_By_Laue(int laue_class, std::string_view setting, std::array<float, 6>& cell,
                      std::array<float, 6>& codes) {
    // The values follow the cell's ties; the codewords refine the coefficients of 1/d^2, so they follow
    // the metric's (in hexagonal axes F = A: gamma's slot takes a's code).
    const auto t = TSML_Symmetry::Cell_Ties_Of_Laue_Class(laue_class, Unique_Axis(setting));
    for (int j = 0; j < 6; ++j) {
        if (t.Lead[j] < 0) cell[j] = static_cast<float>(t.Fixed[j]);
        else if (t.Lead[j] != j) cell[j] = cell[t.Lead[j]];
        if (t.Metric_Lead[j] < 0) codes[j] = 0.0f;
        else if (t.Metric_Lead[j] != j) codes[j] = static_cast<float>(t.Metric_Factor[j]) * codes[t.Metric_Lead[j]];
    }
}

void Number_Cell_Codes(int laue_class, std::array<float, 6>& codes, int& counter) {
    auto number = [&](float& code) {
        const float m = std::fabs(code);
        if (Tessera::trunc32(m / 10.0f) == 0 && m >= 0.01f) {
            ++counter;
            code = 10.0f * static_cast<float>(counter) + 1.0f;
        }
    };
    number(codes[0]);
    if (laue_class == 6 || laue_class == 7) number(codes[3]);
}

void Cell_Constraints_Laue(Engine_State& st, int i, int k, int& counter) {
    if (!In_Tables(st, i, k)) return;
    auto& pp = st.PP;
    std::array<float, 6> cell{}, codes{};
    for (int j = 0; j < 6; ++j) {
        cell[j] = pp.Phase_Cell(i, j + 1, k);
        codes[j] = pp.Prof_Mult(i, Prof::Metric_A + j, k);
    }
    const int laue = st.Ph.LAUE_CLASS(i);
    Number_Cell_Codes(laue, codes, counter);
    Tie_Cell_By_Laue(laue, st.Ph.Phase_SpaceGroup(i).Setting_Choice.view(), cell, codes);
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
    Tie_Cell_By_Laue(st.Ph.LAUE_CLASS(i), st.Ph.Phase_SpaceGroup(i).Setting_Choice.view(), cell, codes);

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
