// The model G(r) against an independent numpy computation of the same sum, its window and envelope
// cases, and every Jacobian column against central differences of the model.
#include "pdf/model_pdf.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model_fixture.hpp"
#include "pdf/formula.hpp"
#include "pdf/refinement_setup.hpp"

namespace {

using namespace pdf_test;

// Runs Calc_Model_PDF on small structures built by the fixture and checks Gcal against stored
// numpy columns, or against a second run whose settings should or should not change the curve. The
// Jacobian tests go through Expect_Jacobian_Matches instead, which compares analytic columns with
// differences of the same model. Those tests depend on order: Finish completes the run,
// Start_Codes makes room for the codes, Build_PDF_Param_List creates the entries, and only then
// can entries and atoms take codes. The step list h must follow the order in which new codes are
// registered, since code c is column c and uses steps[c - 1].
TEST(PdfModel, AgreesWithNumpyReference) {
    auto run = Reference_Run();
    std::ifstream in(TESSERA_TEST_DATA "/gr_reference.txt");
    ASSERT_TRUE(in) << "gr_reference.txt";
    std::string line;
    // Drops the heading line; the rows after it hold r, G without the Qmax termination and G with
    // it.
    std::getline(in, line);
    std::vector<double> r, g0, g1;
    double a, b, c;
    while (in >> a >> b >> c) {
        r.push_back(a);
        g0.push_back(b);
        g1.push_back(c);
    }
    ASSERT_EQ(static_cast<int>(r.size()), run.Patterns[0].Points);
    double gmax = 0.0;
    // The tolerance is absolute, 1e-5 of the highest terminated value, because G crosses zero and
    // a relative error would blow up there. The same gmax serves both comparisons.
    for (double v : g1) gmax = std::max(gmax, std::fabs(v));
    // Without the termination first, so that a fault is placed.
    run.Patterns[0].Qmax_Termination = false;
    pdf::Calc_Model_PDF(run);
    for (std::size_t k = 0; k < r.size(); ++k)
        ASSERT_NEAR(run.Patterns[0].Gcal[k], g0[k], 1.0e-5 * gmax) << "r = " << r[k] << " before the Qmax termination";
    run.Patterns[0].Qmax_Termination = true;
    pdf::Calc_Model_PDF(run);
    for (std::size_t k = 0; k < r.size(); ++k)
        ASSERT_NEAR(run.Patterns[0].Gcal[k], g1[k], 1.0e-5 * gmax) << "r = " << r[k];
    EXPECT_GT(run.Gaussian_Count, 0);
    EXPECT_FLOAT_EQ(run.Phases[0].Atoms.Atoms[0].Occ_Mult, 1.0f); // site fraction 4/4
}

// An anisotropic Zn with an isotropic O (B 0.9) in P 1 21/c 1: each Zn-O peak is as wide as both atoms
// make it (the O's displacement was lost, its U being 0), against numpy (tools/pdf_mixed_reference.py);
// the same O given as its equivalent anisotropic U, U_ij = Uiso G*_ij / (a*_i a*_j), gives the same G.
TEST(PdfModel, MixedIsotropicAndAnisotropicPairsAgreeWithNumpy) {
    std::ifstream in(TESSERA_TEST_DATA "/gr_mixed_reference.txt");
    ASSERT_TRUE(in) << "gr_mixed_reference.txt";
    std::string line;
    // One heading line again, then rows of r and G. Both passes of the loop below are held to this
    // single column.
    std::getline(in, line);
    std::vector<double> r, g;
    for (double a, b; in >> a >> b;) r.push_back(a), g.push_back(b);
    double gmax = 0.0;
    for (double v : g) gmax = std::max(gmax, std::fabs(v));
    const float beta = 104.0f, Biso = 0.9f;
    for (bool o_aniso : {false, true}) {
        SCOPED_TRACE(o_aniso ? "O as its equivalent anisotropic U" : "O isotropic");
        pdf::PDF_Run run;
        auto p = Pattern(1.0f, 10.0f, 0.02f);
        p.Qdamp = 0.03f;
        run.Patterns.push_back(p);
        Atom_Spec zn{"Zn1", "Zn", {0.11f, 0.23f, 0.37f}, 0.0f, 1.0f, true, {0.008f, 0.005f, 0.006f, 0.001f, 0.002f, -0.001f}};
        Atom_Spec o{"O1", "O", {0.31f, 0.07f, 0.64f}, Biso};
        if (o_aniso) {
            // Monoclinic (b unique) reciprocal metric: G*_13 = -cos(beta) / (a c sin^2 beta).
            const double be = beta * 3.14159265358979 / 180.0, sb = std::sin(be);
            // For the diagonal terms G*_ii / a*_i^2 is 1, so U11, U22 and U33 are simply u. Only
            // the 13 term feels the angle: g13 / (as * cs) reduces to -cos(beta), which is 0.2419
            // for 104 degrees. With u = 0.9 / (8 pi^2) = 0.0114, U13 comes to about 0.00276.
            const double as = 1.0 / (5.1 * sb), cs = 1.0 / (6.7 * sb), g13 = -std::cos(be) / (5.1 * 6.7 * sb * sb);
            const float u = Biso / static_cast<float>(8.0 * 3.14159265358979 * 3.14159265358979);
            o.aniso = true;
            // The displacement is now stated by U alone, so the second pass cannot agree merely
            // because Biso was still there.
            o.biso = 0.0f;
            // The order is 11, 22, 33, 12, 13, 23, which puts the monoclinic term in the fifth
            // place.
            o.U = {u, u, u, 0.0f, static_cast<float>(u * g13 / (as * cs)), 0.0f};
        }
        run.Phases.push_back(Phase("P 1 21/c 1", {5.1f, 5.9f, 6.7f}, {90.0f, beta, 90.0f}, {zn, o}));
        Finish(run);
        pdf::Calc_Model_PDF(run);
        ASSERT_EQ(static_cast<int>(r.size()), run.Patterns[0].Points);
        for (std::size_t k = 0; k < r.size(); ++k)
            ASSERT_NEAR(run.Patterns[0].Gcal[k], g[k], 1.0e-5 * gmax) << "r = " << r[k];
    }
}

// One pair on a short grid, to look at the window rules.
pdf::PDF_Run Pair_Run(float distance, float rmin, float rmax) {
    // Atom B sits halfway along a cell edge of twice the distance, so A and B are exactly that
    // distance apart. For 2.0 the edge is 4.0, like atoms first meet at 4.0, and the 40 long b and
    // c axes keep other neighbours off the grids used here.
    pdf::PDF_Run run;
    run.Patterns.push_back(Pattern(rmin, rmax, 0.01f));
    auto ph = Phase("P 1", {2.0f * distance, 40.0f, 40.0f}, {90, 90, 90},
                    {{"A", "O", {0.0f, 0.0f, 0.0f}, 0.5f}, {"B", "O", {0.5f, 0.0f, 0.0f}, 0.5f}});
    run.Phases.push_back(ph);
    Finish(run);
    // Has to follow Finish, which computes a density from the supercell and would overwrite the
    // zero. Without a density the points that no peak reaches stay exactly 0, which the check of
    // g.front() relies on.
    run.Phases[0].Density = 0.0f;
    return run;
}

TEST(PdfModel, WindowsEnvelopesAndCounts) {
    // A peak entirely beyond the grid still puts its one edge point and is counted.
    auto run = Pair_Run(2.0f, 0.5f, 0.6f);
    run.Rmin_All = 0.5f;
    run.Rmax_All = 0.6f;
    pdf::Calc_Model_PDF(run);
    const auto& g = run.Patterns[0].Gcal;
    EXPECT_GT(run.Gaussian_Count, 0);
    // The pair lies at 2.0 and the grid ends at 0.6, so its contribution lands on the last point
    // while the first one keeps an exact zero.
    EXPECT_GT(g.back(), 0.0f);
    EXPECT_EQ(g.front(), 0.0f);
    // Qdamp 0 gives no damping; D <= 0.001 no envelope and D = 0.0011 one.
    auto base = Pair_Run(2.0f, 1.0f, 3.0f);
    pdf::Calc_Model_PDF(base);
    // A copy, not a reference as for g above, because the later calculations write into the same
    // Gcal. It also serves the cut and q runs, which are built from the same Pair_Run arguments.
    const auto ref = base.Patterns[0].Gcal;
    base.Phases[0].Size = 0.001f;
    pdf::Calc_Model_PDF(base);
    // Exact equality: at the limit the envelope must be left out altogether, since even a factor
    // very close to 1 would alter some floats.
    EXPECT_EQ(base.Patterns[0].Gcal, ref);
    base.Phases[0].Size = 0.0011f;
    pdf::Calc_Model_PDF(base);
    EXPECT_NE(base.Patterns[0].Gcal, ref);
    // RCUT: a pair at r = RCUT keeps its width, one just beyond it is narrowed.
    auto cut = Pair_Run(2.0f, 1.0f, 3.0f);
    cut.Phases[0].Sratio = 0.5f;
    cut.Phases[0].Rcut = 2.0f;
    pdf::Calc_Model_PDF(cut);
    EXPECT_EQ(cut.Patterns[0].Gcal, ref);
    cut.Phases[0].Rcut = 2.0001f;
    pdf::Calc_Model_PDF(cut);
    // Point 100 is r = 1.0 + 100 * 0.01 = 2.0, the top of the peak. Halving a width at constant
    // area doubles the height, so a factor of 1.5 tells a narrowed peak from an unchanged one with
    // room to spare.
    EXPECT_GT(cut.Patterns[0].Gcal[100], ref[100] * 1.5f);
    // Qmax of 3 or less is no termination; a flagged Qmax whose band is empty keeps every frequency.
    auto q = Pair_Run(2.0f, 1.0f, 3.0f);
    // A grid of step 0.01 carries frequencies up to pi / 0.01, about 314, so a Qmax of 10000 lies
    // far above anything there is to remove.
    q.Patterns[0].Qmax = 1.0e4f;
    q.Patterns[0].Qmax_Termination = true;
    pdf::Calc_Model_PDF(q);
    const float top = *std::max_element(ref.begin(), ref.end());
    // The termination is switched on here, so the curve is compared within a small fraction of the
    // peak height instead of bit by bit.
    for (std::size_t k = 0; k < ref.size(); ++k) EXPECT_NEAR(q.Patterns[0].Gcal[k], ref[k], 5.0e-5f * top);
}

TEST(PdfModel, SupercellAtomWithoutParentStops) {
    auto run = Pair_Run(2.0f, 1.0f, 3.0f);
    // The relabelling follows Finish, which builds the supercell and its labels. Taking off the 11
    // characters "_0001_00002" leaves "Nobody", which is neither A nor B.
    run.Phases[0].Supercell.Atoms[1].Label = "Nobody_0001_00002";
    std::ostringstream screen;
    std::istringstream none;
    run.Screen = &screen;
    run.Console = &none;
    EXPECT_THROW(pdf::Calc_Model_PDF(run), pdf::Program_Stop);
    EXPECT_NE(screen.str().find(" => Supercell atom Nobody_0001_00002 has no parent in phase 1"), std::string::npos);
}

TEST(PdfJacobian, OnePhaseIsotropicWithSizeAndTermination) {
    auto run = Reference_Run();
    Start_Codes(run);
    // Three entries for the one pattern and eleven for the one phase. Refine_Entry indexes this
    // list, so it must exist before the first code is given.
    pdf::Build_PDF_Param_List(run, 3 + 11);
    std::vector<float> h;
    using pdf::Pattern_Entry;
    // Registering the code and storing its step in one place keeps h aligned with the Jacobian
    // columns.
    auto entry = [&](int j, float step) { Refine_Entry(run, j); h.push_back(step); };
    entry(Pattern_Entry(1, pdf::E_Scale), 1e-3f);
    entry(Pattern_Entry(1, pdf::E_Qdamp), 1e-3f);
    entry(Pattern_Entry(1, pdf::E_Qbroad), 1e-3f);
    for (int j : {pdf::E_Delta1, pdf::E_Delta2}) entry(pdf::Phase_Entry(run, 1, j), 1e-2f);
    for (int j : {pdf::E_Cell_a, pdf::E_Cell_b, pdf::E_Cell_c}) entry(pdf::Phase_Entry(run, 1, j), 1e-3f);
    entry(pdf::Phase_Entry(run, 1, pdf::E_Size), 1e-2f);
    Refine_Atom(run, 1, 1, F_X); h.push_back(1e-4f);
    Refine_Atom(run, 1, 2, F_Z); h.push_back(1e-4f);
    Refine_Atom(run, 1, 1, F_Biso); h.push_back(1e-2f);
    Refine_Atom(run, 1, 2, F_Occ); h.push_back(1e-3f);
    // Thirteen codes and thirteen steps by now; the comparison stops at once if the two counts
    // differ.
    Expect_Jacobian_Matches(run, h, 1.0e-3f, "isotropic");
}

TEST(PdfJacobian, AnisotropicMonoclinicWithSharpening) {
    pdf::PDF_Run run;
    run.Patterns.push_back(Pattern(0.8f, 8.0f, 0.02f));
    run.Patterns[0].Qbroad = 0.01f;
    auto ph = Phase("P 1 21/c 1", {5.3f, 6.1f, 7.2f}, {90, 104.0f, 90},
                    {{"Ti1", "Ti", {0.13f, 0.27f, 0.41f}, 0.5f, 1.0f, true, {0.010f, 0.014f, 0.008f, 0.002f, -0.001f, 0.003f}},
                     {"O1", "O", {0.36f, 0.09f, 0.18f}, 0.7f, 1.0f, true, {0.012f, 0.009f, 0.015f, -0.002f, 0.001f, 0.0f}},
                     {"O2", "O", {0.71f, 0.42f, 0.83f}, 0.8f}});
    ph.Delta2 = 0.8f;
    ph.Sharpf = 0.6f;
    ph.Sharpf_Given = true;
    ph.Sharpf_Model = "EXPONENT";
    run.Phases.push_back(ph);
    Finish(run);
    // Ti1 and O1 of one cell form a molecule.
    auto& p0 = run.Phases[0];
    // One flag for each supercell atom j and listed atom i, stored at j * N_Atoms + i, so the
    // table can be sized only after Finish. With 3 atoms and 4 operators it has 36 places.
    // Operator 1 gives the copies j = 0 (Ti1), 4 (O1) and 8 (O2, left out), so places 0, 1, 12 and
    // 13 are set.
    p0.Intra_Pair_Flags.assign(static_cast<std::size_t>(p0.Supercell.N_Atoms * p0.Atoms.N_Atoms), 0);
    for (int j = 0; j < p0.Supercell.N_Atoms; ++j)
        for (int i = 0; i < 2; ++i)
            if (p0.Supercell_Op_Index[j] == 1 && p0.Supercell.Atoms[j].Label.trimmed().substr(0, 2) != "O2")
                p0.Intra_Pair_Flags[static_cast<std::size_t>(j * p0.Atoms.N_Atoms + i)] = 1;
    Start_Codes(run);
    pdf::Build_PDF_Param_List(run, 3 + 11);
    std::vector<float> h;
    for (int j : {pdf::E_Cell_a, pdf::E_Cell_c, pdf::E_Cell_beta}) {
        Refine_Entry(run, pdf::Phase_Entry(run, 1, j));
        // Beta is in degrees and the edges are lengths, hence a different step.
        h.push_back(j == pdf::E_Cell_beta ? 1e-2f : 1e-3f);
    }
    Refine_Entry(run, pdf::Phase_Entry(run, 1, pdf::E_Sharpf));
    h.push_back(1e-3f);
    Refine_Entry(run, pdf::Pattern_Entry(1, pdf::E_Qbroad));
    h.push_back(1e-3f);
    for (Atom_Field f : {F_X, F_Y, F_Z, F_U11, F_U22, F_U33, F_U12, F_U13, F_U23}) {
        Refine_Atom(run, 1, 1, f);
        h.push_back(f <= F_Z ? 1e-4f : 2e-4f);
    }
    for (Atom_Field f : {F_U11, F_U13}) {
        Refine_Atom(run, 1, 2, f);
        h.push_back(2e-4f);
    }
    Refine_Atom(run, 1, 3, F_Biso);
    h.push_back(1e-2f);
    // The registered value is the coordinate divided by the multiplier, 0.09 / -1 = -0.09. The
    // column must then be the y derivative with its sign reversed, so a multiplier left out of the
    // chain rule shows up here.
    Refine_Atom(run, 1, 2, F_Y, 0, -1.0f); // a multiplier of -1
    h.push_back(1e-4f);
    Expect_Jacobian_Matches(run, h, 1.0e-3f, "anisotropic");
    // The factor model of sharpening.
    run.Phases[0].Sharpf_Model = "FACTOR";
    // The same codes and steps can be used again, because the first comparison puts every
    // refinable value back and reapplies the state after its differences.
    Expect_Jacobian_Matches(run, h, 1.0e-3f, "factor sharpening");
}

TEST(PdfJacobian, TwoPhasesTwoPatternsSharedCodes) {
    pdf::PDF_Run run;
    auto p1 = Pattern(1.0f, 9.0f, 0.02f);
    p1.Qdamp = 0.03f;
    p1.Qbroad = 0.015f;
    p1.Qmax = 22.0f;
    p1.Qmax_Termination = true;
    auto p2 = Pattern(1.5f, 7.0f, 0.025f);
    p2.Scale = 1.2f;
    run.Patterns = {p1, p2};
    auto a = Phase("P 21 21 21", {5.1f, 5.9f, 6.7f}, {90, 90, 90},
                   {{"Zn1", "Zn", {0.11f, 0.23f, 0.37f}, 0.6f}, {"O1", "O", {0.31f, 0.07f, 0.64f}, 0.9f}});
    a.Fraction = 0.4f;
    a.Size = 3.0f;
    a.Delta2 = 1.0f;
    auto b = Phase("P 21 3", {7.0f, 7.0f, 7.0f}, {90, 90, 90},
                   {{"Ni1", "Ni", {0.82f, 0.75f, 0.59f}, 0.5f}, {"O1", "O", {0.15f, 0.40f, 0.19f}, 0.7f}});
    b.Fraction = 0.6f;
    b.Size = 9.0f;
    b.Size_Order = 3;
    b.Delta2 = 1.0f;
    run.Phases = {a, b};
    Finish(run);
    Start_Codes(run);
    pdf::Build_PDF_Param_List(run, 6 + 22);
    std::vector<float> h;
    // A step is stored only when a new code is made. An entry that joins an existing code adds no
    // column, and an extra step would break the count check.
    auto entry = [&](int j, float step, int code = 0) {
        const int c = Refine_Entry(run, j, code);
        if (code == 0) h.push_back(step);
        return c;
    };
    entry(pdf::Pattern_Entry(1, pdf::E_Scale), 1e-3f);
    // Rows of the two patterns are stacked, 401 and then 221, in the order All_G joins them. This
    // scale leaves the first 401 rows of its column at zero.
    entry(pdf::Pattern_Entry(2, pdf::E_Scale), 1e-3f);
    entry(pdf::Pattern_Entry(1, pdf::E_Qdamp), 1e-3f);
    entry(pdf::Pattern_Entry(1, pdf::E_Qbroad), 1e-3f);
    entry(pdf::Phase_Entry(run, 1, pdf::E_Fraction), 1e-3f);
    const int d2 = entry(pdf::Phase_Entry(run, 1, pdf::E_Delta2), 1e-2f);
    // Calls Refine_Entry directly because a multiplier is needed and no step may be added. The one
    // column collects the derivative of phase 1 plus 0.9 times that of phase 2.
    Refine_Entry(run, pdf::Phase_Entry(run, 2, pdf::E_Delta2), d2, 0.9f); // one code in both phases
    entry(pdf::Phase_Entry(run, 1, pdf::E_Size), 0.05f);
    // A particle size of 9 alters G far less per unit than one of 3, so a step ten times larger
    // keeps the difference above float rounding.
    entry(pdf::Phase_Entry(run, 2, pdf::E_Size), 0.5f);
    entry(pdf::Phase_Entry(run, 2, pdf::E_Cell_a), 1e-3f); // b and c follow a in the cubic phase
    Refine_Atom(run, 1, 1, F_Y);
    h.push_back(5e-4f);
    Refine_Atom(run, 2, 2, F_Biso);
    h.push_back(1e-2f);
    Expect_Jacobian_Matches(run, h, 1.0e-3f, "two phases");
}

TEST(PdfJacobian, NoParameterNoColumn) {
    auto run = Reference_Run();
    Start_Codes(run);
    pdf::Build_PDF_Param_List(run, 14);
    const int rows = pdf::PDF_Point_Count(run);
    std::vector<float> J(static_cast<std::size_t>(rows), 0.0f);
    // The view has zero columns, yet J holds one column of storage so that its data pointer is a
    // real one. The curve must come out bit for bit as in the call without a Jacobian.
    pdf::Calc_Model_PDF(run, Tessera::col_major(J.data(), rows, 0));
    const auto g = run.Patterns[0].Gcal;
    pdf::Calc_Model_PDF(run);
    EXPECT_EQ(run.Patterns[0].Gcal, g);
}

} // namespace
