// The calculation modes for routine tasks: the class of each contributing phase, the pattern's mode
// from them, and the listing of the modes (or of their absence).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/calculation_modes.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// Two X-ray phases (Jbt 0, Jtyp 0, Npr 5, no microstructure) contributing to pattern 1 of a
// two-theta run with Opt.
struct Modes : Setup_Run_Dir {
    // Only the switches that differ from the base fixture are set here. OPT_FLAG has to be on,
    // since without it every mode comes out 0, and both phases get the same values so that a test
    // breaks the match by editing just one of them.
    explicit Modes(int patterns = 1) : Setup_Run_Dir(400, patterns) {
        auto& s = *st;
        s.Ctl.OPT_FLAG = true;
        s.Ctl.NPHASE = 2;
        for (int k = 1; k <= patterns; ++k)
            for (int p = 1; p <= 2; ++p) {
                s.PP.Contrib(p, k) = 1;
                s.PP.Npr(p, k) = 5;
            }
    }
    // Each call reruns the choice for the whole state and then returns pattern k's result, so
    // edits must be made before it.
    int mode(int k = 1) {
        refine::Set_Calculation_Modes(*st);
        return st->Pat.Calc_Mode(k);
    }
};

// Names are padded with blanks to a fixed width, which the listing lines below repeat. An unused
// number inside the range, such as 9, falls back to the general name just as -1 and
// Calc_Mode_Count do.
TEST(CalculationModes, NamesAreFifteenCharactersAndUnknownModesAreGeneral) {
    EXPECT_EQ(refine::Calc_Mode_Name(5), "CM_XRAYS       ");
    EXPECT_EQ(refine::Calc_Mode_Name(15), "PV_XRAYS       ");
    EXPECT_EQ(refine::Calc_Mode_Name(18), "PV_PROFILEMATCH");
    EXPECT_EQ(refine::Calc_Mode_Name(9), "CM_GENERAL     ");
    EXPECT_EQ(refine::Calc_Mode_Name(-1), "CM_GENERAL     ");
    EXPECT_EQ(refine::Calc_Mode_Name(refine::Calc_Mode_Count), "CM_GENERAL     ");
}

TEST(CalculationModes, WithoutOptEveryPatternKeepsTheGeneralPath) {
    Modes r(2);
    auto& s = *r.st;
    s.Ctl.OPT_FLAG = false;
    // Nonzero values are planted here and in the phase class so that the zeros expected below
    // prove a reset, not merely an untouched default.
    s.Pat.Calc_Mode(2) = 15; // left from an earlier choice
    s.Rec.Phase_Calc_Class(1) = 5;
    EXPECT_EQ(r.mode(1), 0);
    EXPECT_EQ(s.Pat.Calc_Mode(2), 0);
    EXPECT_EQ(s.Rec.Phase_Calc_Class(1), 0);
    EXPECT_EQ(r.listing(), (std::vector<std::string>{" ", " => No optimization for routine tasks"}));
}

TEST(CalculationModes, PatternModeFollowsItsContributingPhases) {
    struct Case {
        const char* what;
        // A plain function pointer, so the edits in the table must be lambdas without captures.
        void (*edit)(refine::Engine_State&);
        int mode;
    };
    using St = refine::Engine_State;
    // Contributing phases that share a class pass it to the pattern, and differing classes give 0.
    // When all of them are pseudo-Voigt (Npr 7), 10 is added: X-ray class 5 becomes 15. With no
    // contributing phase the result is 10.
    const Case cases[] = {
        {"two X-ray phases, Npr 5", [](St&) {}, 5},
        {"both pseudo-Voigt on two theta", [](St& s) { s.PP.Npr(1, 1) = s.PP.Npr(2, 1) = 7; }, 15},
        {"Npr 12 counts as simple", [](St& s) { s.PP.Npr(2, 1) = 12; }, 5},
        {"one magnetic phase", [](St& s) { s.Ph.Jbt(2) = 1; }, 0},
        {"one magnetic phase, all pseudo-Voigt",
         [](St& s) {
             // Phase 2 becomes class 2 while phase 1 stays 5, so the shared part is 0; the common
             // Npr 7 still adds 10.
             s.Ph.Jbt(2) = 1;
             s.PP.Npr(1, 1) = s.PP.Npr(2, 1) = 7;
         },
         10},
        {"a magnetic phase that does not contribute",
         [](St& s) {
             s.Ph.Jbt(2) = 1;
             s.PP.Contrib(2, 1) = 0;
         },
         5},
        {"two nuclear neutron phases",
         [](St& s) { s.PP.Jtyp(1, 1) = s.PP.Jtyp(2, 1) = 1; }, 1},
        {"neutron phases, pseudo-Voigt",
         [](St& s) {
             s.PP.Jtyp(1, 1) = s.PP.Jtyp(2, 1) = 1;
             s.PP.Npr(1, 1) = s.PP.Npr(2, 1) = 7;
         },
         11},
        {"one X-ray and one neutron phase", [](St& s) { s.PP.Jtyp(2, 1) = 1; }, 0},
        {"a neutron phase with a size model",
         [](St& s) {
             s.PP.Jtyp(1, 1) = s.PP.Jtyp(2, 1) = 1;
             // Only phase 1 gets the size model, so the two neutron phases no longer share a
             // class.
             s.Ph.Size_Model(1) = 1;
         },
         0},
        {"pseudo-Voigt on a time-of-flight scale",
         [](St& s) {
             // The same profiles on two theta give 15; here the class part is dropped and just the
             // 10 remains.
             s.Pat.Uni(1) = 1;
             s.PP.Npr(1, 1) = s.PP.Npr(2, 1) = 7;
         },
         10},
        {"an X-ray phase with Str 1", [](St& s) { s.Ph.Str(1) = 1; }, 0},
        {"profile matching phases", [](St& s) { s.Ph.Jbt(1) = 2, s.Ph.Jbt(2) = -3; }, 5},
        {"no phase contributes",
         [](St& s) { s.PP.Contrib(1, 1) = s.PP.Contrib(2, 1) = 0; }, 10},
    };
    for (const Case& c : cases) {
        Modes r;
        c.edit(*r.st);
        EXPECT_EQ(r.mode(), c.mode) << c.what;
    }
}

TEST(CalculationModes, PhaseClassByJobAndProfile) {
    struct Case {
        int jbt, jtyp;
        bool simple;
        int cls;
    };
    // Columns are jbt, jtyp, simple and the expected class. Jbt 0, 2 and 3 of either sign class
    // alike, and losing simplicity moves X-ray from 5 to 6, while a magnetic phase stays 2 either
    // way.
    const Case cases[] = {
        {4, 0, true, 7},   {4, 2, true, 7},  {4, -1, true, 4}, {4, 3, true, 4},  {4, -3, false, 4},
        {4, -2, true, 0},  {4, 4, true, 0},  {1, 0, true, 2},  {-1, 1, false, 2}, {0, 0, true, 5},
        {0, 2, false, 6},  {-2, 1, true, 1}, {3, 3, false, 3}, {0, -1, true, 0}, {-3, -3, true, 0},
        {0, 4, true, 0},   {10, 0, true, 0}, {-15, 1, true, 0}, {5, 0, true, 0},
    };
    for (const Case& c : cases) {
        Modes r;
        auto& s = *r.st;
        s.Ph.Jbt(1) = c.jbt;
        s.PP.Jtyp(1, 1) = c.jtyp;
        // A strain model on the phase is what makes it not simple.
        if (!c.simple) s.Ph.Strain_Model(1) = 2;
        EXPECT_EQ(refine::Phase_Calc_Class_In(s, 1, 1), c.cls) << c.jbt << " " << c.jtyp << " " << c.simple;
    }
}

TEST(CalculationModes, ListsTheModeOfEveryPattern) {
    Modes r(2);
    auto& s = *r.st;
    // Only pattern 2 turns pseudo-Voigt, so its mode is 15 against 5, yet the phase class stays 5
    // because the added 10 belongs to the pattern.
    s.PP.Npr(1, 2) = s.PP.Npr(2, 2) = 7;
    refine::Set_Calculation_Modes(s);
    EXPECT_EQ(s.Rec.Phase_Calc_Class(1), 5);
    EXPECT_EQ(r.listing(), (std::vector<std::string>{" ", " => Optimizations for routine tasks applied:",
                                                     " => Calculation mode for patter#:   1  CM_XRAYS       ",
                                                     " => Calculation mode for patter#:   2  PV_XRAYS       ", " "}));
}

TEST(CalculationModes, NoPatternsGiveTheHeadingAlone) {
    Modes r;
    r.st->Ctl.Num_Patterns = 0;
    // The planted mode lies beyond the pattern count of 0, so its reset shows that clearing is not
    // limited to the counted patterns.
    r.st->Pat.Calc_Mode(1) = 5;
    refine::Set_Calculation_Modes(*r.st);
    EXPECT_EQ(r.st->Pat.Calc_Mode(1), 0);
    EXPECT_EQ(r.listing(), (std::vector<std::string>{" ", " => Optimizations for routine tasks applied:", " "}));
}

} // namespace
