// The cost function: the row layout with inactive patterns and switched-off restraints, Chi2 and the best
// state, the improvement lines, restraint rows against differences, and a whole refinement.
#include "pdf/cost_function.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "model_fixture.hpp"
#include "pdf/refinement_setup.hpp"

namespace {

using namespace pdf_test;

TSML_Structure_Files::File_Lines_Type Lines(std::vector<std::string> l) {
    TSML_Structure_Files::File_Lines_Type f;
    f.Lines = std::move(l);
    f.Line_Count = static_cast<int>(f.Lines.size());
    return f;
}

// The reference structure observed as its own model plus 0.01 with sigma 0.01: every residual is 1.
struct Observed {
    pdf::PDF_Run run = Reference_Run();
    std::ostringstream screen, listing;
    std::istringstream none;
    explicit Observed(std::vector<std::string> input, std::vector<std::string> restraints = {}) {
        auto& p = run.Patterns[0];
        p.Qmax_Termination = false;
        pdf::Calc_Model_PDF(run);
        for (int k = 0; k < p.Points; ++k) {
            p.Gobs[k] = p.Gcal[k] + 0.01f;
            p.Sigma[k] = 0.01f;
        }
        // Worked back from the ratio to be printed: 451 points differ by 4.51 in total, and 4.51
        // over 36.08 is 12.5 percent.
        p.Sum_Abs_Gobs = 100.0f * 0.01f * static_cast<float>(p.Points) / 12.5f; // R-F 12.5
        run.Input_Lines = Lines(std::move(input));
        if (!restraints.empty()) {
            run.Phases[0].Has_Restraints = true;
            run.Phases[0].Restraint_Lines = Lines(std::move(restraints));
        }
        // run keeps pointers to this object's own streams, so the object has to stay where it was
        // built.
        run.Screen = &screen;
        run.Listing = &listing;
        run.Console = &none;
        bool refine = false;
        pdf::Setup_PDF_Refinement(run, refine, nullptr);
        // Drops what the setup wrote, so that the listing can be compared with the iteration lines
        // alone.
        listing.str("");
    }
    // Evaluates at the values now stored in the codes. The fill of -7 exposes a row the cost
    // function leaves unwritten. The tests set iflag to 1 for residuals and to 2 for the Jacobian.
    std::vector<float> residuals(int& iflag) {
        const int m = pdf::PDF_Residual_Count(run), n = run.Codes.Refinable_Count;
        std::vector<float> fvec(static_cast<std::size_t>(m), -7.0f), x(run.Codes.Refinable_Values.begin(),
                                                                        run.Codes.Refinable_Values.begin() + n);
        pdf::PDF_Cost_Function(run, m, n, x, fvec, {}, iflag);
        return fvec;
    }
};

TEST(PdfCost, ResidualsChi2AndImprovementLines) {
    Observed o({"GVARY Scalef"});
    int iflag = 1;
    const auto fvec = o.residuals(iflag);
    ASSERT_EQ(fvec.size(), 451u);
    for (float f : fvec) ASSERT_NEAR(f, 1.0f, 2e-4f);
    // 451 residuals of 1 over 451 points less one parameter: 451 / 450 = 1.0022, printed as 1.002.
    EXPECT_NEAR(o.run.Best_Chi2, 451.0f / 450.0f, 1e-3f);
    EXPECT_EQ(o.run.Conditions.function_calls, 1);
    EXPECT_EQ(o.screen.str(), "    Iteration:   1  R-F(Sum(|Gobs-Gcal|)/Sum|Gobs|):   12.500  Chi2=  1.002    \n");
    EXPECT_EQ(o.listing.str(), " => Iteration:   1  R-F(Sum(|Gobs-Gcal|)/Sum|Gobs|):   12.500  Chi2=  1.002    \n");
    // The same point again is no improvement: nothing printed, the shifts cleared.
    o.run.Codes.Refinable_Shifts[0] = 5.0f;
    o.residuals(iflag);
    // The counter follows improvements, not evaluations: this second call leaves it at 1.
    EXPECT_EQ(o.run.Conditions.function_calls, 1);
    EXPECT_EQ(o.run.Codes.Refinable_Shifts[0], 0.0f);
    // The first line has the word at offset 4, so a search from 10 could only find a second line.
    EXPECT_EQ(o.screen.str().find("Iteration", 10), std::string::npos);
    // A worse trial point returns the model and the values to the best state.
    const float best = o.run.Codes.Refinable_Values[0];
    const int m = pdf::PDF_Residual_Count(o.run);
    std::vector<float> fv(static_cast<std::size_t>(m)), x{best * 1.5f};
    pdf::PDF_Cost_Function(o.run, m, 1, x, fv, {}, iflag);
    EXPECT_FLOAT_EQ(o.run.Codes.Refinable_Values[0], best);
    EXPECT_FLOAT_EQ(o.run.Patterns[0].Scale, best);
    // fvec keeps the trial's residuals (Gcal is the trial's until the next calculation).
    EXPECT_NEAR(fv[200], 1.0f - 0.5f * (o.run.Patterns[0].Gcal[200] / 1.5f) / 0.01f, 1e-2f);
}

TEST(PdfCost, LayoutWithInactivePatternAndRestraints) {
    Observed o({"GVARY Scalef", "VARY X_Zn1 Z_O1"},
               {"DFIX 2.10 0.01 Zn1 O1", "DFIX 3.2 0.02 Zn1 O1_2.555", "AFIX 100.0 1.0 Zn1 O1 Zn1_3"});
    o.run.Patterns.push_back(Pattern(2.0f, 3.0f, 0.1f)); // an inactive second pattern
    o.run.Patterns[1].Active = false;
    o.run.Patterns[1].Gobs.assign(11, 5.0f);
    for (auto& ph : o.run.Phases) ph.Weights.push_back(ph.Weights[0]);
    const int m = pdf::PDF_Residual_Count(o.run);
    // Row order, counted from 0: the first pattern's 451 points (0 to 450), the second's 11 from
    // 2.0 to 3.0 in steps of 0.1 (451 to 461), two distances (462 and 463) and one angle (464).
    ASSERT_EQ(m, 451 + 11 + 3);
    int iflag = 1;
    const auto fvec = o.residuals(iflag);
    for (int r = 451; r < 462; ++r) EXPECT_EQ(fvec[r], 0.0f) << "inactive row " << r;
    const auto& d = o.run.Codes.Restraints.Distances;
    ASSERT_EQ(d.size(), 2u);
    // A restraint row is (target - calculated) / sigma, with target and sigma from its input line.
    EXPECT_NEAR(fvec[462], (2.10f - d[0].Dcalc) / 0.01f, 1e-3f);
    EXPECT_NEAR(fvec[463], (3.2f - d[1].Dcalc) / 0.02f, 1e-3f);
    EXPECT_GT(d[0].Dcalc, 0.5f);
    const auto& a = o.run.Codes.Restraints.Angles;
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NEAR(fvec[464], (100.0f - a[0].Ang_calc) / 1.0f, 1e-3f);
    const std::string line = o.screen.str();
    EXPECT_NE(line.find("    Iteration:  1  R-F(Sum(|Gobs-Gcal|)/Sum|Gobs|):  12.500  Chi2="), std::string::npos) << line;
    EXPECT_NE(line.find("  Rest_dist:"), std::string::npos);
    EXPECT_NE(line.find("  Rest_ang:"), std::string::npos);

    // The Jacobian: inactive rows 0, restraint rows against differences of the restraint residuals.
    const int n = o.run.Codes.Refinable_Count;
    ASSERT_EQ(n, 3);
    // J is stored column by column: row r of parameter c sits at c * m + r, and the fill of -3
    // exposes unwritten elements. The call passes no x and no fvec, so the derivatives belong to
    // the state left by the residual call.
    std::vector<float> J(static_cast<std::size_t>(m * n), -3.0f);
    iflag = 2;
    pdf::PDF_Cost_Function(o.run, m, n, {}, {}, Tessera::col_major(J.data(), m, n), iflag);
    EXPECT_EQ(o.run.Conditions.jacobian_calls, 1);
    for (int c = 0; c < n; ++c)
        for (int r = 451; r < 462; ++r) EXPECT_EQ(J[c * m + r], 0.0f);
    auto& ph = o.run.Phases[0];
    // Column 0 is the scale, on which no distance or angle depends, so the check starts at 1. Each
    // slope is a central difference, (f(v0 + h) - f(v0 - h)) / 2h.
    for (int c = 1; c < n; ++c) {
        std::vector<std::vector<float>> f(2, std::vector<float>(static_cast<std::size_t>(m)));
        const float h = 1e-4f, v0 = o.run.Codes.Refinable_Values[c];
        for (int s = 0; s < 2; ++s) {
            o.run.Codes.Refinable_Values[c] = v0 + (s == 0 ? h : -h);
            // The restraint terms read cell and atoms through ph, a reference into run, so the
            // changed value has to be applied to the model before they are computed.
            pdf::Apply_PDF_State(o.run, "v");
            pdf::Distance_Restraint_Terms(o.run, 1, 2, 462, ph.Cell, ph.Atoms, ph.Group, f[s], nullptr, std::nullopt);
            pdf::Angle_Restraint_Terms(o.run, 1, 1, 464, ph.Cell, ph.Atoms, ph.Group, f[s], nullptr, std::nullopt);
        }
        // Put back and applied again, or the next column would be differenced around a shifted
        // structure.
        o.run.Codes.Refinable_Values[c] = v0;
        pdf::Apply_PDF_State(o.run, "v");
        for (int r = 462; r < 465; ++r) {
            const float fd = (f[0][r] - f[1][r]) / (2 * h);
            const float tol = r < 464 ? 1e-3f : 5e-2f; // the angle rows are forward differences of 0.01 A
            // The tolerance is relative for slopes above 1 and absolute below, so that slopes near
            // 0 are not held to an impossible match.
            EXPECT_NEAR(J[c * m + r], fd, tol * std::max(1.0f, std::fabs(fd))) << "column " << c << " row " << r;
        }
    }
    // Switched-off distance restraints keep their rows, as zeros, and the angle row its place.
    ph.Dist_Count = 0;
    iflag = 1;
    const auto off = o.residuals(iflag);
    EXPECT_EQ(off[462], 0.0f);
    EXPECT_EQ(off[463], 0.0f);
    EXPECT_NEAR(off[464], fvec[464], 1e-3f);
}

// A sigma of zero or below weighs its point 1 (the row stays, as the Jacobian's does), and the point still
// counts in the divisor: 451 points, one parameter, two of the residuals 0.01 / 1.
TEST(PdfCost, SigmaNotPositiveWeighsOne) {
    Observed o({"GVARY Scalef"});
    auto& p = o.run.Patterns[0];
    p.Sigma[3] = 0.0f;
    p.Sigma[7] = -0.01f;
    int iflag = 1;
    const auto fvec = o.residuals(iflag);
    ASSERT_EQ(fvec.size(), 451u);
    EXPECT_NEAR(fvec[3], 0.01f, 2e-6f);
    EXPECT_NEAR(fvec[7], 0.01f, 2e-6f);
    // 449 residuals of 1 and two of 0.01 have squares summing to 449.0002, which over 450 is
    // 0.9978. Leaving the two points out altogether would give 449 / 448 = 1.0022, outside the
    // tolerance.
    EXPECT_NEAR(o.run.Best_Chi2, (449.0 + 2.0e-4) / 450.0, 1e-3);
}

TEST(PdfCost, OnlyRestraints) {
    Observed o({"VARY X_Zn1"}, {"DFIX 2.10 0.01 Zn1 O1"});
    // The rows of a switched-off pattern are 0, so the single restraint makes up the whole sum,
    // and the printed R-F is 0.000.
    o.run.Patterns[0].Active = false;
    o.screen.str("");
    int iflag = 1;
    const auto fvec = o.residuals(iflag);
    const auto& d = o.run.Codes.Restraints.Distances[0];
    EXPECT_NEAR(o.run.Best_Chi2, std::pow((2.10f - d.Dcalc) / 0.01f, 2.0f), 1e-2f); // denominator max(1, 1 - 1)
    EXPECT_NE(o.screen.str().find("    Iteration:   1  R-F(Sum(|Gobs-Gcal|)/Sum|Gobs|):   0.000  Chi2="), std::string::npos)
        << o.screen.str();
}

TEST(PdfRefinement, RecoversPerturbedParameters) {
    // Observations from known values; the refinement starts from perturbed ones.
    pdf::PDF_Run truth = Reference_Run();
    truth.Patterns[0].Qmax_Termination = false;
    pdf::Calc_Model_PDF(truth);
    pdf::PDF_Run run = Reference_Run();
    auto& p = run.Patterns[0];
    p.Qmax_Termination = false;
    p.Gobs = truth.Patterns[0].Gcal;
    p.Sigma.assign(p.Gobs.size(), 0.01f);
    p.Sum_Abs_Gobs = 0.0f;
    for (float g : p.Gobs) p.Sum_Abs_Gobs += std::fabs(g);
    p.Scale = 0.8f;
    p.Qdamp = 0.05f;
    run.Phases[0].Delta2 = 1.0f;
    TSML_Crystal_Metrics::Set_Cell({5.12f, 5.9f, 6.7f}, {90, 90, 90}, run.Phases[0].Cell);
    run.Phases[0].Atoms.Atoms[0].X[0] = 0.113f;
    // Called after the cell and the atom have been changed, so that what it builds starts from the
    // perturbed structure.
    Build_By_Operators(run, 1);
    // The lines up to END set the conditions of the fit; the five after them free one parameter
    // each, hence the free_count of 5.
    run.Input_Lines = Lines({"LSQ_CONDITIONS", "maxfun 200", "tol 1.0e-6", "END", "GVARY Scalef", "GVARY Qdamp",
                             "GVARY delta2", "GVARY Cell-a", "VARY X_Zn1"});
    std::ostringstream screen, listing;
    run.Screen = &screen;
    run.Listing = &listing;
    bool refine = false;
    pdf::Setup_PDF_Refinement(run, refine, &listing);
    ASSERT_TRUE(refine);
    ASSERT_EQ(run.Conditions.free_count, 5);
    std::string message;
    pdf::Run_PDF_Refinement(run, refine, message);
    // Data without noise and equal sigmas put the minimum at the true values, so each is expected
    // back within 0.1 percent: the scale goes from 0.8 to 0.9, give or take 0.0009.
    EXPECT_NEAR(run.Patterns[0].Scale, 0.9f, 1e-3f * 0.9f) << message;
    EXPECT_NEAR(run.Patterns[0].Qdamp, 0.04f, 1e-3f * 0.04f);
    EXPECT_NEAR(run.Phases[0].Delta2, 1.2f, 1e-3f * 1.2f);
    EXPECT_NEAR(run.Phases[0].Cell.Lengths[0], 5.1f, 1e-3f * 5.1f);
    EXPECT_NEAR(run.Phases[0].Atoms.Atoms[0].X[0], 0.11f, 1e-3f * 0.11f);
    EXPECT_GT(run.Conditions.jacobian_calls, 0);
    EXPECT_NE(listing.str().find(" => Iteration:   1"), std::string::npos);
}

} // namespace
