// The Laue intensity reader: where spots are stored and how they are coded, the d and wavelength
// limits, the systematic absences by Jbt and time reversal, the end of a set, the refused lines, the
// statistics with their guards and the capacity stop that comes before any store beyond the arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "laue_fixture.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

using laue_test::Laue_Job;
using laue_test::spot;
using laue_test::Unit_Capture;

std::string set_of(const std::vector<std::string>& lines) {
    std::string t = "title of the set\n";
    for (const auto& l : lines) t += l + "\n";
    return t;
}

TEST(Laue_Reader, Stores_Spots_Top_Down_With_Their_Terms) {
    Laue_Job j;
    Unit_Capture out(7, "reader");
    j.read_sets({set_of({"! a comment", spot(1, 2, 3, 500, 10, 2.0f, 1.5f, 60.0f), "# another",
                         spot(2, 0, 0, -1, 3, 2.5f, 1.2f), spot(0, 2, 0, 40, 2, 1.8f, 2.0f)})});
    auto& D = j.st->Dyn;
    const int top = j.st->Dims.MaxREFLX;
    EXPECT_EQ(j.st->PP.Nref_Total(1, 1), 3);
    EXPECT_EQ(j.hkl(top), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(j.hkl(top - 2), (std::array<int, 3>{0, 2, 0}));
    EXPECT_FLOAT_EQ(D.REFS(top, 3, 1), 4.0f * (2.0f / 1.5f) * (2.0f / 1.5f));
    EXPECT_FLOAT_EQ(D.REFS(top, 4, 1), 0.25f);
    EXPECT_FLOAT_EQ(D.REFS(top, 5, 1), 1.5f);
    EXPECT_FLOAT_EQ(D.BETI(top, 1), 60.0f);
    EXPECT_FLOAT_EQ(D.HALFL(top, 1), 2.0f);
    EXPECT_EQ(D.IWW(top, 1), 1);
    EXPECT_FLOAT_EQ(D.SIGM(top - 2, 1), 2.0f);
    EXPECT_EQ(D.ICOD(top, 1), 1);
    // Observed: 500 >= 3 x 10 and 40 >= 3 x 2; the harmonic member -1 is not.
    EXPECT_EQ(j.st->PP.Nobs_Int(1, 1), 2);
    EXPECT_FLOAT_EQ(j.st->PP.SumF2(1, 1), 540.0f);
    EXPECT_NEAR(j.st->PP.SumF(1, 1), std::sqrt(500.0f) + std::sqrt(40.0f), 1e-3);
    EXPECT_FLOAT_EQ(j.st->PP.Sig2_Mean(1, 1), (100.0f + 4.0f) / 2.0f);
    EXPECT_TRUE(out.has(" => Reading Laue (or monochromatic) raw intensity data:"));
    EXPECT_TRUE(out.has(" -> Nobserv (I>n*sigma):      2 -> Total Number of reflections:          3"));
    EXPECT_TRUE(out.has(" => Conventional weight: w(H)=1.0/Variance(GobsH)"));
}

TEST(Laue_Reader, Limits_Of_D_And_Wavelength) {
    Laue_Job j;
    Unit_Capture out(7, "limits");
    j.st->PP.Dlim(1, 1) = 1.5f;
    j.read_sets({set_of({spot(0, 2, 0, 100, 1, 1.5f, 3.2f), spot(2, 0, 0, 100, 1, 1.49f, 2.0f),
                         spot(1, 1, 1, 100, 1, 2.0f, 3.21f)})});
    const int top = j.st->Dims.MaxREFLX;
    EXPECT_EQ(j.st->PP.Nref_Total(1, 1), 2); // d equal to dmin kept, below it dropped silently
    EXPECT_EQ(j.st->Dyn.ICOD(top, 1), 1);     // lambda = Lambda_max accepted
    EXPECT_EQ(j.st->Dyn.ICOD(top - 1, 1), 0); // 3.21 outside
    EXPECT_TRUE(out.has(") with intensity:      100.00(        1.00)  of set  1 is excluded\n"
                        "    because it is outside then considered wavelength range. Observed Lambda = 3.21000"));
    EXPECT_TRUE(out.has(" => Only reflections with d > dmin:  1.5000 Angstroms are considered"));
}

TEST(Laue_Reader, Absences_By_Jbt_And_Time_Reversal) {
    struct Case {
        int jbt;
        bool time_reversal;
        int code;
    };
    for (const Case c : {Case{0, false, 0}, Case{1, false, 1}, Case{0, true, -1}, Case{4, false, 0}}) {
        Laue_Job j;
        Unit_Capture out(7, "absent");
        j.phase(1, "I m -3 m", {4, 4, 4, 90, 90, 90});
        j.st->Ph.Jbt(1) = c.jbt;
        j.st->Ph.Mag_Sym_Follows(1) = c.time_reversal ? 1 : 0;
        // 2 0 0 is allowed: a run refuses spots of which none is observed.
        j.read_sets({set_of({spot(1, 0, 0, 100, 1, 4.0f, 2.0f), spot(2, 0, 0, 100, 1, 2.0f, 2.0f)})});
        EXPECT_EQ(j.st->Dyn.ICOD(j.st->Dims.MaxREFLX, 1), c.code) << "Jbt " << c.jbt;
        EXPECT_EQ(out.has(" is forbidden (excluded)"), c.code == 0);
    }
}

TEST(Laue_Reader, Phase_Nine_Has_A_Negative_Code) {
    const auto c = refine::Laue_Observation_Code(0, 0, 1, 9);
    EXPECT_LT(c, 0);
    const auto f = refine::Unpack_Reflection_Code(c);
    EXPECT_EQ(f.h, 0);
    EXPECT_EQ(f.k, 0);
    EXPECT_EQ(f.l, 1);
    EXPECT_EQ(f.phase, 9);
    EXPECT_EQ(refine::Unpack_Reflection_Code(refine::Laue_Observation_Code(-3, 5, -128, 2)).h, -3);
}

TEST(Laue_Reader, End_Of_Set_Damaged_Lines_And_Zero_Reflections) {
    {
        // A set that ends at 0 0 0; the next set is still read, blank lines at its end included.
        Laue_Job j;
        j.read_sets({set_of({spot(0, 0, 0, 1, 1, 1, 1), spot(1, 0, 0, 100, 1, 2, 2)}),
                     set_of({spot(1, 1, 0, 100, 1, 2, 2), spot(2, 1, 0, 100, 1, 2, 2), "", "  "})});
        EXPECT_EQ(j.st->PP.Nref_Total(1, 1), 2);
        EXPECT_EQ(j.st->Dyn.IWW(j.st->Dims.MaxREFLX, 1), 2);
    }
    // A line that cannot be a spot stops the run naming its set and line: the spots after it would be
    // lost, a zero sigma of every spot would weight them all alike.
    struct Case {
        std::vector<std::string> lines;
        const char* what;
    };
    const std::string good = spot(1, 1, 0, 100, 1, 2, 2), later = spot(2, 1, 0, 100, 1, 2, 2);
    const Case cases[] = {
        {{good, "", later}, "Blank line among the reflections in set1.hkl, line 3"},
        {{good, "frame 12 lost", later}, "the line holds 3 of the 12 numbers h k l I sigma x3 d x5 phi lambda x8 x9 in set1.hkl, line 3"},
        {{good, "1 1 1 100 1 0 2", later}, "the line holds 7 of the 12 numbers h k l I sigma x3 d x5 phi lambda x8 x9 in set1.hkl, line 3"},
        {{good, "1 1 1 1x0 1 0 2 0 0 2 0 0", later}, "\"1x0\" is not a number (field 4 of h k l I sigma x3 d x5 phi lambda x8 x9) in set1.hkl, line 3"},
        {{good, "1 1 1 nan 1 0 2 0 0 2 0 0", later}, "\"nan\" is not a number (field 4 of h k l I sigma x3 d x5 phi lambda x8 x9) in set1.hkl, line 3"},
        {{good, "1 1 1 100 1 0 inf 0 0 2 0 0", later}, "\"inf\" is not a number (field 7 of h k l I sigma x3 d x5 phi lambda x8 x9) in set1.hkl, line 3"},
        {{good, spot(1, 1, 1, 100, -1, 2, 2)}, "Negative sigma in set1.hkl, line 3"},
        {{good, spot(200, 1, 1, 100, 1, 2, 2)}, "Index, propagation vector or phase out of range in set1.hkl, line 3"},
        {{spot(1, 1, 0, 100, 0, 2, 2), spot(2, 1, 0, 100, 0, 2, 2)}, "No sigma above zero in set1.hkl"},
        // A zero sigma among sigmas, a wavelength of zero or below: no spot has them.
        {{good, spot(1, 1, 1, 100, 0, 2, 2), later}, "Sigma of zero in set1.hkl, line 3"},
        {{good, spot(1, 1, 1, 100, 1, 2, 0), later}, "Wavelength of zero or below (  0.0000) in set1.hkl, line 3"},
        {{good, spot(1, 1, 1, 100, 1, 2, -1), later}, "Wavelength of zero or below ( -1.0000) in set1.hkl, line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Laue_Job j;
        EXPECT_THROW(j.read_sets({set_of(c.lines)}), refine::Fatal_Stop);
        EXPECT_TRUE(j.listed(c.what));
        EXPECT_TRUE(j.listed("Error in the Laue intensity file"));
    }
    {
        Laue_Job j;
        EXPECT_THROW(j.read_sets({set_of({spot(0, 0, 0, 1, 1, 1, 1), spot(1, 0, 0, 100, 1, 2, 2)})}), refine::Fatal_Stop);
        EXPECT_TRUE(j.listed("Zero reflections!!"));
    }
}

TEST(Laue_Reader, Capacity_Stops_Before_The_Store) {
    Laue_Job j(20, 40);
    std::vector<std::string> lines;
    for (int i = 0; i < 25; ++i) lines.push_back(spot(1 + i % 5, i % 3, i / 5, 100, 1, 2, 2));
    EXPECT_THROW(j.read_sets({set_of(lines)}), refine::Fatal_Stop);
    EXPECT_TRUE(j.listed("Too many reflections"));
    // Exactly the capacity fits.
    Laue_Job k(20, 40);
    lines.resize(20);
    k.read_sets({set_of(lines)});
    EXPECT_EQ(k.st->PP.Nref_Total(1, 1), 20);
}

TEST(Laue_Reader, Later_Phase_Gets_An_Empty_Block_And_Unit_Mean_Variance) {
    Laue_Job j(400, 500, 12, 2);
    j.st->Pat.Iwg(1) = 1;
    j.read_sets({set_of({spot(0, 2, 0, 100, 2, 2, 2), spot(2, 0, 0, 50, 4, 2, 2)})}, 1);
    EXPECT_FLOAT_EQ(j.st->PP.Sig2_Mean(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(j.st->PP.SumF2w(1, 1), (2500.0f + 156.25f) / 10.0f);
    j.read_sets({}, 2);
    EXPECT_EQ(j.st->PP.Nref_Total(2, 1), 0);
    EXPECT_EQ(j.st->PP.Nobs_Int(2, 1), 0);
    EXPECT_FLOAT_EQ(j.st->PP.Sig2_Mean(2, 1), 1.0f); // no observation: the guard, not 0/0
}

TEST(Laue_Reader, Absorption_Codewords_Are_Cleared) {
    Laue_Job j;
    j.st->Pat.Glb_Mult(17, 1) = 1.0f;
    j.st->Pat.Glb_Mult(41, 1) = 1.0f;
    j.phase(1, "P 1", {4, 4, 4, 90, 90, 90}); // a spot observed: a run refuses spots of which none is
    j.read_sets({set_of({spot(1, 0, 0, 100, 1, 2, 2)})});
    EXPECT_EQ(j.st->Pat.Glb_Mult(17, 1), 0.0f);
    EXPECT_EQ(j.st->Pat.Glb_Mult(41, 1), 1.0f);
    EXPECT_TRUE(j.listed(" => WARNING: absorption parameters of pattern   1 have no effect and are not refined"));
}

} // namespace
