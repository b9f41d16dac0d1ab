// The calculated-profile file: a small file byte for byte, both layouts read back, the scale
// and decimals rules, the head's count lines, ticks of phases above 8 and the non-finite guard.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "prf_reader.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/output/prf_file.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

using refine::Engine_State;

refine::Refinement_Dims Dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 40;
    d.MaxREFLX = 40;
    d.MaxPARAM = 10;
    d.MaxOVERL = 4;
    d.NPATT = 2;
    d.NPHT = 16;
    d.NATS = 4;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    return d;
}

// One constant-wavelength pattern of npts points from 10.0 in steps of 0.05, one phase.
std::unique_ptr<Engine_State> Pattern(int npts) {
    auto st = refine::Make_Engine_State(Dims());
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    auto& P = st->Pat;
    st->Ctl.NPHASE = 1;
    st->Ctl.TITLE = "Anglesite test";
    auto& cell = st->Ph.Phase_Metrics(1);
    cell.Lengths = {5.0f, 6.0f, 7.0f};
    cell.Angles = {90.0f, 90.0f, 90.0f};
    st->Ph.Phase_SpG(1) = "P n m a";
    P.TSAMP(1) = 295.0f;
    P.NPTS(1) = npts;
    P.Lambda1_2(1, 1) = 1.5405f;
    P.Lambda1_2(2, 1) = 1.5443f;
    P.Prf(1) = 3;
    for (int i = 1; i <= npts; ++i) st->Dyn.TXV(i, 1) = 10.0f + 0.05f * static_cast<float>(i - 1);
    return st;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(PrfFile, SmallFileByteForByte) {
    auto st = Pattern(2);
    auto& D = st->Dyn;
    D.TXV(1, 1) = 10.05f;
    D.Y(1, 1) = 1234.56f;
    D.YC(1, 1) = 1230.12f;
    D.BK(1, 1) = 120.0f;
    D.TXV(2, 1) = 10.10f;
    D.Y(2, 1) = 1000.0f;
    D.YC(2, 1) = 1000.0f;
    D.BK(2, 1) = 100.0f;
    st->PP.Phase_Nref(1, 1) = 1;
    D.IREFS(1, 1) = refine::Reflection_Code(1, 0, 1, 1, 1);
    D.REFS(1, 2, 1) = 20.0f;
    D.REFS(1, 4, 1) = 4.4f;
    const std::string expected =
        "Anglesite test    CELL:    5.00000   6.00000   7.00000   90.0000   90.0000   90.0000   SPGR: P n m a    "
        "            TEMP:    295.00\n"
        "  1      2     1.54050     1.54430     0.00000     0.00000     0.00000    0\n"
        "     1     0     0\n"
        " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n"
        "     10.0500\t 1234.56\t 1230.12\t -245.56\t   95.00\n"
        "     10.1000\t 1000.00\t 1000.00\t -250.00\t   75.00\n"
        "     20.0000\t        \t        \t        \t        \t       0\t(  1  0  1)\t  0  1\n";
    EXPECT_EQ(Joined(refine::Prf_File_Lines(*st, 1, 1, 0, 100.0f, 1000.0f)), expected);

    // Layout -3: reflection 1 on the line of point 1, the field widths of the counts I5.
    st->Pat.Prf(1) = -3;
    const std::string combined =
        "Anglesite test    CELL:    5.00000   6.00000   7.00000   90.0000   90.0000   90.0000   SPGR: P n m a    "
        "            TEMP:    295.00\n"
        "  1      2     1.54050     1.54430     0.00000     0.00000     0.00000    0\n"
        "    1    0    0\n"
        " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tBragg\tPosr\t(hkl)\tK\n"
        "     10.0500\t 1234.56\t 1230.12\t -245.56\t   95.00\t     20.0000\t       0\t(  1  0  1)\t  0  1\n"
        "     10.1000\t 1000.00\t 1000.00\t -250.00\t   75.00\n";
    EXPECT_EQ(Joined(refine::Prf_File_Lines(*st, 1, 1, 0, 100.0f, 1000.0f)), combined);
    const auto back = prf_test::Read_Prf(combined);
    EXPECT_TRUE(back.combined);
    ASSERT_EQ(back.refl.size(), 1u);
    EXPECT_EQ(back.refl[0].h, 1);
    EXPECT_EQ(back.refl[0].l, 1);
    EXPECT_DOUBLE_EQ(back.refl[0].pos, 20.0);
}

// Two phases, both wavelengths, an excluded region, zero and displacement terms of the pattern and of
// phase 2: read back, the columns give the pattern again (to the resolution of the fields).
TEST(PrfFile, TwoPhasesTwoWavelengthsReadBack) {
    for (int layout : {3, -3}) {
        SCOPED_TRACE(layout);
        const int npts = 30;
        auto st = Pattern(npts);
        auto& P = st->Pat;
        auto& D = st->Dyn;
        st->Ctl.NPHASE = 2;
        P.Prf(1) = layout;
        P.Glb_Par(1, 1) = 0.02f;  // zero
        P.Glb_Par(2, 1) = -0.03f; // SyCos
        P.Glb_Par(3, 1) = 0.01f;  // SySin
        st->PP.Prof_Par(2, 95, 1) = 0.005f;
        st->PP.Prof_Par(2, 96, 1) = 0.002f;
        st->PP.Ph_Shift(2, 1) = 1; // the cycle reads a phase's own shifts only so
        P.Nex(1) = 1;
        P.LowT(1, 1) = 10.5f;
        P.HighT(1, 1) = 10.75f; // holds points 11 to 16, limits included
        for (int i = 1; i <= npts; ++i) {
            D.Y(i, 1) = 5000.0f + 37.0f * static_cast<float>(i);
            D.BK(i, 1) = 300.0f + static_cast<float>(i);
            D.YC(i, 1) = 5010.0f + 36.0f * static_cast<float>(i) + D.BK(i, 1) - 300.0f;
        }
        struct R { int h, k, l, w, ph; float pos, d; };
        const std::vector<R> refl = {{1, 1, 0, 1, 1, 10.2f, 8.7f}, {1, 1, 0, 2, 1, 10.23f, 8.7f},
                                     {0, 2, 0, 1, 2, 10.8f, 8.2f}, {0, 2, 0, 2, 2, 10.83f, 8.2f},
                                     {-2, 1, 3, 1, 1, 11.1f, 8.0f}};
        for (std::size_t r = 0; r < refl.size(); ++r) {
            const int j = static_cast<int>(r) + 1;
            D.IREFS(j, 1) = refine::Reflection_Code(refl[r].h, refl[r].k, refl[r].l, refl[r].w, refl[r].ph);
            D.REFS(j, 2, 1) = refl[r].pos;
            D.REFS(j, 4, 1) = refl[r].d;
        }
        st->PP.Phase_Nref(1, 1) = 3;
        st->PP.Phase_Nref(2, 1) = 2;
        float ymax = 0.0f, bmin = 1.0e20f;
        for (int i = 1; i <= npts; ++i) {
            ymax = std::max({ymax, D.Y(i, 1), D.YC(i, 1)});
            bmin = std::min(bmin, D.BK(i, 1));
        }
        const auto text = Joined(refine::Prf_File_Lines(*st, 1, 5, 0, bmin, ymax));
        const auto back = prf_test::Read_Prf(text);
        EXPECT_EQ(back.combined, layout == -3);
        EXPECT_EQ(back.nph, 2);
        EXPECT_EQ(back.nref, (std::vector<int>{3, 2}));
        ASSERT_EQ(back.excluded.size(), 1u);
        EXPECT_DOUBLE_EQ(back.excluded[0].second, 10.75);
        ASSERT_EQ(back.x.size(), static_cast<std::size_t>(npts));
        // ymax below 10^4: N = 2 decimals, scale 1.
        const double M = ymax, q = M / 4.0;
        for (int i = 1; i <= npts; ++i) {
            const std::size_t k = static_cast<std::size_t>(i - 1);
            EXPECT_NEAR(back.x[k], D.TXV(i, 1), 5e-5);
            EXPECT_NEAR(back.yobs[k], D.Y(i, 1), 5e-3);
            EXPECT_NEAR(back.ycal[k], D.YC(i, 1), 5e-3);
            EXPECT_NEAR(back.bkg[k], D.BK(i, 1) - bmin / 4.0, 5e-3);
            const bool out = D.TXV(i, 1) >= 10.5f && D.TXV(i, 1) <= 10.75f;
            EXPECT_NEAR(back.diff[k], (out ? 0.0 : double(D.Y(i, 1)) - D.YC(i, 1)) - q, 5e-3) << i;
        }
        // Points on the region's limits count as excluded: the difference is -M/4 there.
        ASSERT_EQ(D.TXV(11, 1), 10.5f);
        ASSERT_EQ(D.TXV(16, 1), 10.75f);
        EXPECT_NEAR(back.diff[10], -q, 5e-3);
        EXPECT_NEAR(back.diff[15], -q, 5e-3);
        EXPECT_GT(std::abs(back.diff[16] + q), 1.0); // the next point is not excluded
        ASSERT_EQ(back.refl.size(), refl.size());
        const int T = static_cast<int>(ymax / 16.0f);
        for (std::size_t r = 0; r < refl.size(); ++r) {
            const double p = refl[r].pos, tth = p / 57.2958;
            const bool ph2 = refl[r].ph == 2;
            const double pos = p + (0.02 + (ph2 ? 0.005 : 0.0)) + (-0.03 + (ph2 ? 0.002 : 0.0)) * std::cos(tth / 2) +
                               0.01 * std::sin(tth);
            EXPECT_NEAR(back.refl[r].pos, pos, 6e-5) << r;
            EXPECT_EQ(back.refl[r].wave, refl[r].w);
            EXPECT_EQ(back.refl[r].h, refl[r].h);
            EXPECT_EQ(back.refl[r].l, refl[r].l);
            EXPECT_EQ(back.refl[r].tick, -(refl[r].ph - 1) * T);
        }
    }
}

// The values are written as they are (no power of ten taken off a large pattern); y_max decides the
// decimals an eight-column field holds, a sigma the decimals that resolve a hundredth of it, and a value
// wider than its field widens it (the fields are tab-separated).
TEST(PrfFile, ValuesAsTheyAreWithTheDecimalsTheirSigmaNeeds) {
    struct Case {
        float ymax, y, var;
        const char* yobs;
    };
    const Case cases[] = {
        {99.99f, 50.0f, 0.0f, " 50.0000"},      {100.0f, 50.0f, 0.0f, "  50.000"},
        {1000.0f, 50.0f, 0.0f, "   50.00"},      {10000.0f, 50.0f, 0.0f, "    50.0"},
        {100000.0f, 50.0f, 0.0f, "     50."},    {999999.0f, 50.0f, 0.0f, "     50."},
        {1.0e6f, 50.0f, 0.0f, "     50."},       {5.0e8f, 5.0e8f, 0.0f, "500000000."},
        {10000.0f, 50.0f, 49.0f, "   50.00"},    // sigma 7: 0.07 needs two decimals, as the field has
        {10000.0f, 50.001f, 0.01f, "  50.001"},  // sigma 0.1: three decimals
        {0.2f, 0.05f, 1.0e-8f, "0.050000"},      // a normalised pattern: sigma 1E-4, six decimals
        {0.2f, -0.05f, 1.0e-8f, "-.050000"},     // the leading zero gives way to the sign
    };
    for (const auto& c : cases) {
        auto st = Pattern(1);
        st->Dyn.Y(1, 1) = c.y;
        for (int i = 1; i <= st->Pat.NPTS(1); ++i) st->Dyn.VAR(i, 1) = c.var;
        const auto lines = refine::Prf_File_Lines(*st, 1, 0, 0, 0.0f, c.ymax);
        const auto f = prf_test::split_tabs(lines.at(4));
        EXPECT_EQ(f.at(1), c.yobs) << c.ymax << " " << c.var;
    }
}

TEST(PrfFile, HeadCountsVectorsAndTitle) {
    // Nph 8: one line of 17 fields; Nph 9: a line of 16 and one of 3.
    for (int nph : {8, 9}) {
        auto st = Pattern(1);
        st->Ctl.NPHASE = nph;
        for (int ph = 1; ph <= nph; ++ph) st->PP.Phase_Nref(ph, 1) = ph;
        const auto lines = refine::Prf_File_Lines(*st, 1, 0, 0, 0.0f, 10.0f);
        if (nph == 8) {
            EXPECT_EQ(lines.at(2).size(), 17u * 6);
            EXPECT_EQ(lines.at(3).substr(0, 7), " 2Theta");
        } else {
            EXPECT_EQ(lines.at(2).size(), 16u * 6);
            EXPECT_EQ(lines.at(3), "     9     0     0");
        }
    }
    // Vector lines only when the total is not 0.
    auto st = Pattern(1);
    st->Ph.Nvk(1) = 1;
    st->Ph.Prop_Vec(1, 1, 3) = 0.5f;
    auto lines = refine::Prf_File_Lines(*st, 1, 0, 0, 0.0f, 10.0f);
    EXPECT_EQ(lines.at(3).substr(0, 7), " 2Theta");
    lines = refine::Prf_File_Lines(*st, 1, 0, 1, 0.0f, 10.0f);
    EXPECT_EQ(lines.at(3), "   0.00000   0.00000   0.50000");
    // COMM is dropped in capitals only; trailing blanks of the title go, leading ones stay.
    for (auto [title, head] : {std::pair{"COMM PbSO4", " PbSO4  "}, std::pair{"comm PbSO4", "comm PbSO4  "},
                               std::pair{"", "  "}, std::pair{"  x   ", "  x  "}}) {
        st->Ctl.TITLE = title;
        lines = refine::Prf_File_Lines(*st, 1, 0, 0, 0.0f, 10.0f);
        EXPECT_EQ(lines.at(0).substr(0, std::string(head).size() + 6), std::string(head) + "  CELL") << title;
    }
}

TEST(PrfFile, LayoutFallbackAndTicks) {
    // More reflections than points: -3 gives layout +3 and the state keeps 3.
    auto st = Pattern(2);
    st->Pat.Prf(1) = -3;
    st->PP.Phase_Nref(1, 1) = 3;
    for (int r = 1; r <= 3; ++r) st->Dyn.IREFS(r, 1) = refine::Reflection_Code(r, 0, 0, 1, 1);
    auto lines = refine::Prf_File_Lines(*st, 1, 3, 0, 0.0f, 1600.0f);
    EXPECT_EQ(st->Pat.Prf(1), 3);
    EXPECT_EQ(prf_test::Read_Prf(Joined(lines)).refl.size(), 3u);
    EXPECT_FALSE(prf_test::Read_Prf(Joined(lines)).combined);

    // As many reflections as points less one: combined lines, then one plain point line. A reflection
    // of phase 10 (a negative code) is ticked -9 T.
    st = Pattern(3);
    st->Pat.Prf(1) = -3;
    st->Ctl.NPHASE = 10;
    st->PP.Phase_Nref(1, 1) = 1;
    st->PP.Phase_Nref(10, 1) = 1;
    st->Dyn.IREFS(1, 1) = refine::Reflection_Code(1, 1, 1, 1, 1);
    st->Dyn.IREFS(2, 1) = refine::Reflection_Code(2, 0, 0, 2, 10);
    ASSERT_LT(st->Dyn.IREFS(2, 1), 0);
    lines = refine::Prf_File_Lines(*st, 1, 2, 0, 0.0f, 1600.0f);
    const auto back = prf_test::Read_Prf(Joined(lines));
    EXPECT_TRUE(back.combined);
    ASSERT_EQ(back.refl.size(), 2u);
    EXPECT_EQ(back.refl[1].tick, -9 * 100);
    EXPECT_EQ(back.refl[1].wave, 2);
    EXPECT_EQ(back.x.size(), 3u);
    EXPECT_EQ(prf_test::split_tabs(lines.back()).size(), 5u);

    // As many reflections as points: combined lines only; no reflections: point lines only.
    for (int nref : {3, 0}) {
        st->Dyn.IREFS(3, 1) = refine::Reflection_Code(0, 0, 2, 1, 1);
        st->PP.Phase_Nref(1, 1) = nref == 3 ? 2 : 0;
        st->PP.Phase_Nref(10, 1) = nref == 3 ? 1 : 0;
        lines = refine::Prf_File_Lines(*st, 1, nref, 0, 0.0f, 1600.0f);
        const auto b = prf_test::Read_Prf(Joined(lines));
        EXPECT_EQ(b.x.size(), 3u);
        EXPECT_EQ(b.refl.size(), static_cast<std::size_t>(nref));
        EXPECT_EQ(prf_test::split_tabs(lines.back()).size(), nref == 3 ? 9u : 5u);
    }

    // Other Prf values write nothing.
    st->Pat.Prf(1) = 2;
    EXPECT_TRUE(refine::Prf_File_Lines(*st, 1, 2, 0, 0.0f, 1600.0f).empty());
}

TEST(PrfFile, OtherKindsOfPattern) {
    auto st = Pattern(1);
    auto& P = st->Pat;
    st->PP.Phase_Nref(1, 1) = 1;
    st->Dyn.IREFS(1, 1) = refine::Reflection_Code(1, 0, 0, 1, 1);
    st->Dyn.REFS(1, 2, 1) = 5000.0f;
    st->Dyn.REFS(1, 4, 1) = 2.0f;
    P.Glb_Par(1, 1) = 3.0f;
    P.Zero_i(1) = 1.0f;
    P.Glb_Par(3, 1) = 0.5f; // Dtt2
    struct Case { int uni, npr; const char* head; double pos; const char* tail; };
    const Case cases[] = {
        {1, 10, " T.O.F.", 5000.0, "    1"},          // stored positions
        {1, 7, " T.O.F.", 5000.0 + 3 + 1 + 2.0, "    1"},
        {2, 7, " Energy", 5000.0 + 3 + 1 + 0.125, "    2"}, // the instrumental zero too
        {10, 7, nullptr, 0.0, "   10"},              // constant-wavelength rule, no header
    };
    for (const auto& c : cases) {
        P.Uni(1) = c.uni;
        st->PP.Npr(1, 1) = c.npr;
        const auto lines = refine::Prf_File_Lines(*st, 1, 1, 0, 0.0f, 10.0f);
        EXPECT_EQ(lines.at(1).substr(lines.at(1).size() - 5), c.tail) << c.uni;
        if (c.head) {
            EXPECT_EQ(lines.at(3).substr(0, 7), c.head);
            EXPECT_NEAR(std::stod(lines.back().substr(0, 12)), c.pos, 1e-3) << c.uni;
        } else {
            EXPECT_EQ(lines.size(), 5u); // title, numbers, counts, point, reflection
        }
    }
}

TEST(PrfFile, NonFiniteValuesNeverReachTheFile) {
    auto st = Pattern(3);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    std::string why;
    st->Dyn.YC(2, 1) = std::nanf("");
    EXPECT_TRUE(refine::Prf_File_Lines(*st, 1, 0, 0, 0.0f, 10.0f, &why).empty());
    EXPECT_EQ(why, "the value of the Ycal at point 2 is not finite");
    st->Dyn.YC(2, 1) = 0.0f;
    EXPECT_TRUE(refine::Prf_File_Lines(*st, 1, 0, 0, 0.0f, INFINITY, &why).empty());
    EXPECT_EQ(why, "the value of the largest intensity is not finite");
    // A code without a phase (0) is refused as well.
    st->Dyn.IREFS(1, 1) = 128 + 256 * 128 + 65536 * 129 + (1 << 24);
    EXPECT_TRUE(refine::Prf_File_Lines(*st, 1, 1, 0, 0.0f, 10.0f, &why).empty());
    EXPECT_EQ(why, "reflection 1 names no phase of the run");
    // The largest and negative intensities still give a file (scale 1E-38 or 1, asterisks where a
    // value does not fit).
    for (float ymax : {3.4e38f, -5.0f}) EXPECT_EQ(refine::Prf_File_Lines(*st, 1, 0, 0, 0.0f, ymax).size(), 7u);
    refine::Write_Prf_File(*st, 1, 0, 0, 0.0f, INFINITY);
    ASSERT_FALSE(cap.lines.empty());
    EXPECT_EQ(cap.lines.back(), " => Profile file of pattern 1 not written: the value of the largest intensity is not finite");
}

} // namespace
