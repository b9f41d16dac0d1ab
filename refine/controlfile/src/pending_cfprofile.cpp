// Stand-in for the cell constraints by Laue class until the codes land: the tie rules of the classes,
// the cell built in frame A, the tied cell in Phase_Cell and the metric coefficients in slots 6..11.
#include <array>
#include <string>

#include "cell/crystal_cell.hpp"
#include "refine/codes/cell_constraints.hpp"

namespace refine {

// Ties the cell of phase i to its Laue class, builds the metric from the tied cell and stores
// both. Slots 6 to 11 of Prof_Par hold lengths and angles on entry and metric coefficients on
// return, so the cell has to be put back there before another call with the same indices.
void Cell_Constraints_Laue(Engine_State& st, int i, int k) {
    std::array<float, 6> c{}, m{};
    for (int j = 0; j < 6; ++j) {
        c[j] = st.PP.Prof_Par(i, 6 + j, k);
        m[j] = st.PP.Prof_Mult(i, 6 + j, k);
    }
    const int laue = st.Ph.LAUE_CLASS(i);
    auto right = [&](int from) {
        for (int j = from; j < 6; ++j) {
            c[j] = 90.0f;
            m[j] = 0.0f;
        }
    };
    switch (laue) {
    case 2: {
        // A leading minus is dropped, so "-b1" and "b1" both leave c[4] free; a setting that
        // starts with none of a, b, c ties nothing.
        std::string s = st.Ph.Phase_SpaceGroup(i).Setting_Choice.trimmed();
        if (!s.empty() && s[0] == '-') s.erase(0, 1);
        const char axis = s.empty() ? ' ' : s[0];
        if (axis == 'b') c[3] = c[5] = 90.0f, m[3] = m[5] = 0.0f;
        if (axis == 'c') c[3] = c[4] = 90.0f, m[3] = m[4] = 0.0f;
        if (axis == 'a') c[4] = c[5] = 90.0f, m[4] = m[5] = 0.0f;
        break;
    }
    case 3: right(3); break;
    case 4: case 5: c[1] = c[0]; m[1] = m[0]; right(3); break;
    case 6: case 7: c[1] = c[2] = c[0]; m[1] = m[2] = m[0]; c[4] = c[5] = c[3]; m[4] = m[5] = m[3]; break;
    case 8: case 9: case 10: case 11: case 12:
        // The angle is fixed, yet its slot takes the first multiplier: with a = b and 120 degrees
        // the last coefficient is proportional to the first and has to move with it.
        c[1] = c[0]; m[1] = m[0]; c[3] = c[4] = 90.0f; m[3] = m[4] = 0.0f; c[5] = 120.0f; m[5] = m[0]; break;
    case 13: case 14: c[1] = c[2] = c[0]; m[1] = m[2] = m[0]; right(3); break;
    default: break;
    }
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, cell, "A");
    if (TSML_Crystal_Metrics::Err_Cell.Err_Flag)
        Stop_Warning_Message(st.Msg, " " + TSML_Crystal_Metrics::Err_Cell.message(), 1);
    const auto& g = cell.GR;
    // The cross terms are doubled because each occurs twice in the quadratic form; their order 23,
    // 13, 12 matches that of the angles.
    const float abc[6] = {g[0][0], g[1][1], g[2][2], 2.0f * g[1][2], 2.0f * g[0][2], 2.0f * g[0][1]};
    for (int j = 0; j < 6; ++j) {
        st.PP.Phase_Cell(i, 1 + j, k) = c[j];
        st.PP.Prof_Par(i, 6 + j, k) = abc[j];
        st.PP.Prof_Mult(i, 6 + j, k) = m[j];
    }
    if (st.Ph.Phase_Metrics(i).Volume == 0.0f) st.Ph.Phase_Metrics(i) = cell;
}

} // namespace refine
