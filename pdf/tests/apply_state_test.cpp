// Carrying refined values into the model: fractions, absolute damping, crystal-system ties, the rebuilt
// cell (or the kept one), shift mode.
#include "pdf/apply_state.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "math/trigonometry.hpp"
#include "model_fixture.hpp"
#include "pdf/refinement_setup.hpp"

namespace {

using namespace pdf_test;

// Each array holds three lengths and then three angles. The phases share the same single oxygen
// atom, so they differ only in group and cell. The list size allows 3 entries for the one pattern
// and 11 for each phase: 14 with one phase, 36 with three.
pdf::PDF_Run Phases_Run(std::vector<std::pair<const char*, std::array<float, 6>>> groups) {
    pdf::PDF_Run run;
    run.Patterns.push_back(Pattern(1.0f, 4.0f, 0.1f));
    for (const auto& [g, c] : groups)
        run.Phases.push_back(Phase(g, {c[0], c[1], c[2]}, {c[3], c[4], c[5]}, {{"A1", "O", {0.1f, 0.2f, 0.3f}, 0.5f}}));
    Finish(run);
    Start_Codes(run);
    pdf::Build_PDF_Param_List(run, 3 + 11 * static_cast<int>(groups.size()));
    return run;
}

TEST(PdfApply, FractionsAndDamping) {
    auto one = Phases_Run({{"P 1", {5, 6, 7, 90, 90, 90}}});
    const int f = Refine_Entry(one, pdf::Phase_Entry(one, 1, pdf::E_Fraction));
    // Codes count from 1, the value list from 0.
    one.Codes.Refinable_Values[f - 1] = 0.3f;
    const int q = Refine_Entry(one, pdf::Pattern_Entry(1, pdf::E_Qdamp));
    one.Codes.Refinable_Values[q - 1] = -0.05f;
    pdf::Apply_PDF_State(one, "v");
    // A single phase ends at 1 in spite of its refined value of 0.3. The pattern takes the
    // magnitude of Qdamp, while the parameter list keeps the sign.
    EXPECT_FLOAT_EQ(one.Phases[0].Fraction, 1.0f);
    EXPECT_FLOAT_EQ(one.Patterns[0].Qdamp, 0.05f);
    EXPECT_FLOAT_EQ(one.Params.Params[1].Value, -0.05f);

    auto three = Phases_Run({{"P 1", {5, 6, 7, 90, 90, 90}}, {"P 1", {5, 6, 7, 90, 90, 90}}, {"P 1", {5, 6, 7, 90, 90, 90}}});
    const int f1 = Refine_Entry(three, pdf::Phase_Entry(three, 1, pdf::E_Fraction));
    const int f2 = Refine_Entry(three, pdf::Phase_Entry(three, 2, pdf::E_Fraction));
    three.Codes.Refinable_Values[f1 - 1] = 0.2f;
    three.Codes.Refinable_Values[f2 - 1] = 0.3f;
    pdf::Apply_PDF_State(three, "V");
    // The last phase takes what the others leave: 1 - 0.2 - 0.3 = 0.5.
    EXPECT_FLOAT_EQ(three.Phases[2].Fraction, 0.5f);
    // Shift mode twice without a new shift moves the value twice.
    three.Codes.Refinable_Shifts[f1 - 1] = 0.01f;
    pdf::Apply_PDF_State(three);
    pdf::Apply_PDF_State(three, "s");
    // Applying does not clear the shift, so both calls add it: 0.2 + 2 * 0.01 = 0.22.
    EXPECT_NEAR(three.Phases[0].Fraction, 0.22f, 1e-6f);
}

TEST(PdfApply, CellTiesByCrystalSystem) {
    // expect lists lengths and then angles, as start does. One parameter is refined per case, and
    // starting values that break the symmetry show what the ties overwrite: P 4 refines a alone,
    // yet b follows to 5.5 and the angles 91, 92, 93 become 90.
    struct Case { const char* group; std::array<float, 6> start; int refined; float value; std::array<float, 6> expect; };
    const Case cases[] = {
        {"P 1 21 1", {5, 6, 7, 91, 100, 92}, pdf::E_Cell_beta, 104, {5, 6, 7, 90, 104, 90}},
        {"P 1", {5, 6, 7, 91, 100, 92}, pdf::E_Cell_beta, 104, {5, 6, 7, 91, 104, 92}},
        {"P 3", {5, 6, 7, 91, 92, 93}, pdf::E_Cell_c, 8, {5, 5, 8, 90, 90, 120}},
        {"R -3 m", {5, 6, 7, 91, 92, 93}, pdf::E_Cell_c, 13, {5, 5, 13, 90, 90, 120}},
        // On rhombohedral axes the cell stays rhombohedral: a = b = c, alpha = beta = gamma.
        {"R -3 m:R", {5.6f, 5.7f, 5.8f, 57, 58, 59}, pdf::E_Cell_alpha, 55.5f, {5.6f, 5.6f, 5.6f, 55.5f, 55.5f, 55.5f}},
        {"R -3 c:R", {6.4f, 6.4f, 6.4f, 46, 46, 46}, pdf::E_Cell_a, 6.3f, {6.3f, 6.3f, 6.3f, 46, 46, 46}},
        {"P 4", {5, 6, 7, 91, 92, 93}, pdf::E_Cell_a, 5.5f, {5.5f, 5.5f, 7, 90, 90, 90}},
        {"P 2 3", {5, 6, 7, 90, 90, 90}, pdf::E_Cell_a, 4.5f, {4.5f, 4.5f, 4.5f, 90, 90, 90}},
    };
    for (const auto& c : cases) {
        auto run = Phases_Run({{c.group, c.start}});
        const int code = Refine_Entry(run, pdf::Phase_Entry(run, 1, c.refined));
        run.Codes.Refinable_Values[code - 1] = c.value;
        pdf::Apply_PDF_State(run, "v");
        const auto& cell = run.Phases[0].Cell;
        for (int q = 0; q < 3; ++q) {
            EXPECT_FLOAT_EQ(cell.Lengths[q], c.expect[q]) << c.group << " length " << q;
            EXPECT_FLOAT_EQ(cell.Angles[q], c.expect[q + 3]) << c.group << " angle " << q;
        }
        // The stored cosines have to follow the rebuilt cell; index 1 is beta, which is expect[4].
        EXPECT_FLOAT_EQ(run.Phases[0].Cell_Angle_Cos[1], TSML_Maths::Cos_Deg(c.expect[4])) << c.group;
    }
    // A monoclinic group without a table setting gets no tie.
    auto blank = Phases_Run({{"P 1 21 1", {5, 6, 7, 91, 100, 92}}});
    blank.Phases[0].Group.Setting_Choice = "";
    Refine_Entry(blank, pdf::Phase_Entry(blank, 1, pdf::E_Cell_a));
    pdf::Apply_PDF_State(blank, "v");
    // With the tie, as in the first case of the table, alpha would have become 90.
    EXPECT_FLOAT_EQ(blank.Phases[0].Cell.Angles[0], 91.0f);
    // No refined cell parameter: the cell is not rebuilt, whatever the list holds.
    auto fixed = Phases_Run({{"P 1", {5, 6, 7, 90, 90, 90}}});
    // Written into the list itself with no refined code behind it, so the 9 must not reach the
    // cell.
    fixed.Params.Params[3 + 3].Value = 9.0f;
    pdf::Apply_PDF_State(fixed, "v");
    EXPECT_FLOAT_EQ(fixed.Phases[0].Cell.Lengths[0], 5.0f);
}

TEST(PdfApply, RejectedCellKeepsThePreviousOne) {
    auto run = Phases_Run({{"P 1", {5, 6, 7, 90, 90, 90}}});
    std::ostringstream screen;
    run.Screen = &screen;
    // A copy, not a reference, or the check below would compare the cell with itself.
    const auto before = run.Phases[0].Cell;
    for (int j : {pdf::E_Cell_alpha, pdf::E_Cell_beta, pdf::E_Cell_gamma}) {
        const int code = Refine_Entry(run, pdf::Phase_Entry(run, 1, j));
        // Angles of 20, 20 and 170 cannot form a cell: each angle must be smaller than the sum of
        // the other two, and here 170 stands against 40. P 1 ties no angle, so the three values
        // arrive as they are.
        run.Codes.Refinable_Values[code - 1] = j == pdf::E_Cell_gamma ? 170.0f : 20.0f;
    }
    pdf::Apply_PDF_State(run, "v");
    EXPECT_EQ(run.Phases[0].Cell, before);
    EXPECT_EQ(screen.str(), " => Bad cell parameters for phase 1: cell not changed\n");
    EXPECT_NEAR(run.Phases[0].Cell_Angle_Cos[2], 0.0f, 1e-7f); // cos 90, the previous gamma
}

} // namespace
