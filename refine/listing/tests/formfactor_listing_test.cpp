// Form-factor parameters of the per-cycle listing: the runaway guard at its bound, the lines of an
// orbital-model atom with its moment, and betas listed by two sections that move once.
#include <gtest/gtest.h>

#include <algorithm>

#include "listing_fixture.hpp"
#include "refine/listing/displacement_results.hpp"
#include "refine/listing/formfactor_results.hpp"

namespace {

using listing_tests::Phase_Run;

// Counts lines equal to the text in full, blanks included. Where only part of a line is known the
// tests search with find instead.
int count_of(const std::vector<std::string>& lines, const std::string& text) {
    return int(std::count(lines.begin(), lines.end(), text));
}

TEST(FormFactorListing, ShiftsAboveTenAreRefusedAndTheMomentFollowsTheModel) {
    struct Case {
        const char* model;
        float vx; // shift of slot 19 (parameter 1)
        bool applied;
        const char* moment; // the .sum moment line, "" for none
    };
    // The bound itself is allowed: 10 is applied, while 10.000001f, which rounds to the next float
    // above 10, is refused. The -10.5 case shows that the size of the shift counts, not its sign.
    // For MULT the moment is 0.8 + 0.25 + 0.3 = 1.35 with sigma 0.02 + 0.03 = 0.05; the DIPO and
    // QUAD moments leave slot 21 out.
    const Case cases[] = {
        {"DIPO", 10.0f, true, "        Magnetic Moment:    10.8000 (+/-     0.0200) Bohr magnetons"},
        {"DIPO", 10.000001f, false, "        Magnetic Moment:     0.8000 (+/-     0.0000) Bohr magnetons"},
        {"QUAD", -10.5f, false, "        Magnetic Moment:     0.8000 (+/-     0.0000) Bohr magnetons"},
        // MULT: the moment of both radial populations, their sigmas added.
        {"MULT", 0.25f, true, "        Magnetic Moment:     1.3500 (+/-     0.0500) Bohr magnetons"},
        {"MPOL", 0.25f, true, ""},
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Atom_Mode(1) = 3;
        st.Ph.Nat(1) = 1;
        st.At.Atom_Typ(1) = c.model;
        st.At.N_t(1) = 4;
        st.At.Atom_Par(1, 19) = 0.8f;
        st.At.Atom_Par(1, 21) = 0.3f;
        // A value in the last slot makes the final MULT line, slots 47 to 50, recognisable among
        // lines of zeros.
        st.At.Atom_Par(1, 50) = 7.0f;
        r.refine_atom(1, 19, 1, c.vx, 4.0e-4f); // sigma 0.02
        r.refine_atom(1, 21, 2, 0.0f, 9.0e-4f); // sigma 0.03
        // A value no sigma can have, so the 0 expected after a refused shift proves that the entry
        // was written and not just left alone.
        st.Dyn.SVALX(1) = -1.0f;
        const auto s = refine::Phase_Setup(st, 1);
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Form_Factor_Results(st, r.L, s, 1);
        // A refused shift leaves the value as it was, and its shift and sigma are recorded as
        // zero.
        const float want = c.applied ? 0.8f + c.vx : 0.8f;
        EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 19), want) << c.model << c.vx;
        EXPECT_FLOAT_EQ(st.Dyn.VALX(1), want) << c.model << c.vx;
        EXPECT_FLOAT_EQ(st.Dyn.SVALX(1), c.applied ? 0.02f : 0.0f) << c.model << c.vx;
        EXPECT_FLOAT_EQ(st.Dyn.DVX(1), c.applied ? c.vx : 0.0f) << c.model << c.vx;
        const auto out = r.out(), sum = r.sum();
        const int warned = count_of(out, " ----> Warning! Some form-factor parameter is undergoing a crazy variation!");
        EXPECT_EQ(warned, c.applied ? 0 : 1) << c.model << c.vx;
        int screen = 0;
        // The screen line is matched by part of its text, and must appear once for a refused shift
        // and not at all otherwise.
        for (const auto& l : r.cap.lines)
            screen += l.find("Warning! A form-factor parameter is undergoing a crazy variation!") != std::string::npos;
        EXPECT_EQ(screen, c.applied ? 0 : 1) << c.model << c.vx;
        int moments = 0;
        for (const auto& l : sum) moments += l.find("Magnetic Moment:") != std::string::npos;
        EXPECT_EQ(moments, std::string(c.moment).empty() ? 0 : 1) << c.model << c.vx;
        // Compared only when a moment line exists: for MPOL the expected text is empty, and
        // count_of would count blank lines.
        if (moments == 1) EXPECT_EQ(count_of(sum, c.moment), 1) << c.model << c.vx;
        if (std::string(c.model) == "MULT") {
            // Slots 33..50 follow on both files: the last two .sum lines hold 47..50 and their sigmas.
            EXPECT_NE(std::find(sum.begin(), sum.end(),
                                "        0.00000   0.00000   0.00000   7.00000"),
                      sum.end()) << [&] {
                // Runs only when the check fails, and puts the whole .sum text into the message.
                std::string t;
                for (const auto& l : sum) t += l + "\n";
                return t;
            }();
        }
    }
}

// Atom level 3 opens both sections, and both writers work from the one record in r.L.Shifts. That
// keeps beta11 at 0.004 + 0.001 = 0.005; a second move would give 0.006.
TEST(FormFactorListing, LinesOfAnAtomAndBetasMovedOnce) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Atom_Mode(1) = 3;
    st.Ph.Nat(1) = 1;
    st.At.Atom_Typ(1) = "DIPO";
    st.At.N_t(1) = 5;
    for (int c = 19; c <= 25; ++c) st.At.Atom_Par(1, c) = 0.1f * float(c - 18);
    st.At.Atom_Par(1, 13) = 0.004f;
    r.refine_atom(1, 13, 1, 0.001f, 1.0e-8f); // beta11: both sections list it
    r.refine_atom(1, 20, 2, 0.05f, 1.0e-4f);
    const auto s = refine::Phase_Setup(st, 1);
    ASSERT_TRUE(refine::Aniso_Section_Listed(st, s, 1));
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Aniso_Results(st, r.L, s, 1);
    r.out(); // the beta section's lines
    // r.out() returns the listing from its start at each call, so the line count taken here marks
    // where the form-factor section begins.
    const std::size_t before = r.out().size();
    refine::Write_Form_Factor_Results(st, r.L, s, 1);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 13), 0.005f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 20), 0.25f);
    const auto all = r.out();
    const std::vector<std::string> out(all.begin() + std::ptrdiff_t(before), all.end());
    const std::vector<std::string> want_head{
        "",
        " =>",
        "",
        "",
        " Form-Factor Parameters and ADPs:",
        "",
        "",
        " Atom      f1,3..     df1,3..     sf1,3..      f2,4..     df2,4..     sf2,4..",
        "",
        " Atom      beta11    dbeta11    sbeta11   .... beta23    dbeta23      sbeta23",
        "",
        " Ca1       0.005000    0.001000    0.000100    0.000000    0.000000    0.000000",
    };
    // Guards the range below, which would run past the end of a shorter listing.
    ASSERT_GE(out.size(), want_head.size());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + std::ptrdiff_t(want_head.size())), want_head);
    // Slots 19 and 20 on the third line of values.
    EXPECT_NE(std::find(out.begin(), out.end(),
                        "           0.100000    0.000000    0.000000    0.250000    0.050000    0.010000"),
              out.end());
    // N_t 5: the betas again after the form factors, with the shift of their one move.
    EXPECT_GE(count_of(out, " Ca1       0.005000    0.001000    0.000100    0.000000    0.000000    0.000000"), 2);
    // The moment of this model is slot 19 alone, 0.1, and its sigma is 0 because that slot is not
    // refined.
    EXPECT_EQ(count_of(out, "        Magnetic Moment:     0.1000 (+/-     0.0000) Bohr magnetons"), 1);
    const auto sum = r.sum();
    // The beta section has already written to .sum, so the block is found by its heading and the
    // later lines are counted from there.
    const auto at = std::find(sum.begin(), sum.end(), " =>Form-Factor Parameters and ADPs:");
    ASSERT_NE(at, sum.end());
    ASSERT_GE(sum.end() - at, 12);
    EXPECT_EQ(*(at + 6), "         bet11     bet22     bet33     bet12     bet13     bet23");
    // Slots 19 to 25 in order, with slot 20 at 0.2 + 0.05 = 0.25; the next line has their sigmas,
    // 0.01 being the square root of 1.0e-4.
    EXPECT_EQ(*(at + 8), " Ca1      0.10000   0.25000   0.30000   0.40000   0.50000   0.60000   0.70000");
    EXPECT_EQ(*(at + 9), "          0.00000   0.01000   0.00000   0.00000   0.00000   0.00000   0.00000");
    // Here the betas are printed unscaled, 0.00500, unlike the beta section, which multiplies them
    // by 1E4 on this file.
    EXPECT_NE(std::find(sum.begin(), sum.end(), " Ca1      0.00500   0.00000   0.00000   0.00000   0.00000   0.00000"), sum.end());
}

} // namespace
