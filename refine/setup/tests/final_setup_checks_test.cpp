// The closing checks of the set-up: the normal-matrix holes with the per-phase atom counts, the
// zero-variance repair, the capacity stop, the single-crystal scale estimate, the releases and the
// calculation jobs that skip it all.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "math/findfmt.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/setup/final_setup_checks.hpp"
#include "refine/setup/setup_run.hpp"
#include "setup_fixture.hpp"
#include "tables/anomalous_table.hpp"
#include "tables/element_table.hpp"
#include "tables/magnetic_form_tables.hpp"
#include "tables/xray_form_table.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// Two phases of three atoms each on one pattern of ten points with unit variances.
struct Closing : Setup_Run_Dir {
    Closing() : Setup_Run_Dir(40) {
        auto& s = *st;
        s.Ctl.NPHASE = 2;
        s.Ph.Nat(1) = 3;
        s.Ph.Nat(2) = 3;
        equal_steps(1, 10.0f, 1.0f, 19.0f);
        for (int i = 1; i <= 10; ++i) {
            s.Dyn.Y(i, 1) = 100.0f;
            s.Dyn.VAR(i, 1) = 100.0f;
        }
    }
    std::string run() {
        return stop_of([&] { refine::Final_Setup_Checks(*st, cx); });
    }
    std::vector<std::string> said_lines() const { return cap.lines; }
};

const std::string Hole_Stop = " Hole(s) in the Normal Matrix";
const std::string Capacity_Stop = " Too many reflections or too many points!";

TEST(FinalSetupChecks, EveryFamilyOfItemsHoldsItsNumbers) {
    // Numbers 1..5 held by a global slot, a profile slot of phase 2, an atom of phase 2, a vector
    // component of phase 1 and a domain population of phase 2 (a real): no hole, no stop.
    Closing r;
    auto& s = *r.st;
    s.Ctl.MAXS = 5;
    s.Pat.Glb_Code(1, 1) = 1;
    s.PP.Prof_Code(2, 7, 1) = 2;
    s.At.Atom_Code(5, 2) = 3; // the second atom of phase 2
    s.Ph.Nvk(1) = 1;
    s.Ph.Prop_Vec_Code(1, 1, 3) = 4;
    s.Rec.Magdom_Set.resize(1);
    s.Rec.Magdom_Set[0].N_Dom = 2;
    s.Rec.Magdom_Set[0].Dom[1].Dom_Num[1] = 5.0f;
    s.Ph.MAGDOM_INDEX(2) = 1;
    s.PP.Contrib(1, 1) = s.PP.Contrib(2, 1) = 1;
    EXPECT_EQ(r.run(), "");
    // Each phase's refined parameters, the divisor of its chi-square: the pattern's global and its
    // vector for phase 1; the global, its profile slot, atom and domain for phase 2.
    EXPECT_EQ(s.Ph.Phase_Npar(1), 2);
    EXPECT_EQ(s.Ph.Phase_Npar(2), 4);
}

TEST(FinalSetupChecks, MissingNumbersAreListedThenTheRunStops) {
    struct Case {
        const char* what;
        int maxs;
        float domain_number; // the one domain population's number, held as a real
        std::vector<int> holes;
    };
    for (const Case& c : {Case{"parameter 2 used by no item", 3, 0.0f, {2}},
                          Case{"a number that is no whole real", 3, 2.5f, {2}},
                          Case{"the domain's real number fills the hole", 3, 2.0f, {}},
                          Case{"every number past those used", 5, 2.0f, {4, 5}}}) {
        Closing r;
        auto& s = *r.st;
        s.Ctl.MAXS = c.maxs;
        s.Pat.Glb_Code(300, 1) = 1; // the last global slot
        s.At.Atom_Code(6, 64) = 3;  // the last slot of the last atom
        s.Rec.Magdom_Set.resize(1);
        s.Rec.Magdom_Set[0].N_Dom = 1;
        s.Rec.Magdom_Set[0].Dom[0].Dom_Num[0] = c.domain_number;
        s.Ph.MAGDOM_INDEX(1) = 1;
        const std::string stop = r.run();
        std::vector<std::string> said, listed;
        for (int j : c.holes) {
            said.push_back("    => Hole in the matrix!, missing element:" + std::string(8 - std::to_string(j).size(), ' ') +
                           std::to_string(j));
            listed.push_back(" => Hole in the matrix!, element   " + std::to_string(j) + "in the Normal matrix is missing");
        }
        if (c.holes.empty()) {
            EXPECT_EQ(stop, "") << c.what;
            continue;
        }
        EXPECT_EQ(stop, Hole_Stop) << c.what;
        said.push_back(" =>  Hole(s) in the Normal Matrix");
        EXPECT_EQ(r.said_lines(), said) << c.what;
        EXPECT_EQ(r.listing(), listed) << c.what;
        EXPECT_EQ(s.Ph.Phase_Npar(2), 1) << c.what;
    }
}

TEST(FinalSetupChecks, APhaseCountsEachNumberItsItemsHoldOnce) {
    {
        Closing r;
        auto& s = *r.st;
        s.Ctl.MAXS = 3;
        s.PP.Contrib(1, 1) = s.PP.Contrib(2, 1) = 1;
        s.PP.Prof_Code(1, 1, 1) = 1;
        s.At.Atom_Code(1, 2) = 1; // also phase 1's profile number: counted once
        s.At.Atom_Code(2, 2) = 2; // phase 1
        s.At.Atom_Code(4, 2) = 2; // the same number in phase 2: counted for both, each set depends on it
        s.At.Atom_Code(5, 3) = 3; // phase 2
        s.Ph.Phase_Npar(1) = 7;   // a count left from before starts again at 0
        ASSERT_EQ(r.run(), "");
        EXPECT_EQ(s.Ph.Phase_Npar(1), 2);
        EXPECT_EQ(s.Ph.Phase_Npar(2), 2);
    }

    // The atoms of a profile-matching phase are never refined: a number left on one is a hole.
    for (int jbt : {2, -2, 3, -3}) {
        Closing q;
        q.st->Ctl.MAXS = 1;
        q.st->Ph.Jbt(1) = jbt;
        q.st->At.Atom_Code(1, 2) = 1;
        EXPECT_EQ(q.run(), Hole_Stop) << jbt;
        EXPECT_EQ(q.st->Ph.Phase_Npar(1), 0) << jbt;
    }
}

TEST(FinalSetupChecks, ZeroVariancesAreRepairedInPowderRunsOnly) {
    for (int cry : {0, 1}) {
        Closing r;
        auto& s = *r.st;
        s.Ctl.ICRYG = cry;
        s.Ctl.MAXS = 1; // a hole too: Cry 1 still checks them
        s.Dyn.VAR(3, 1) = 0.0f;
        s.Dyn.VAR(7, 1) = 1.0e-6f;
        s.Dyn.VAR(8, 1) = 2.0e-6f;
        const std::string stop = r.run();
        EXPECT_EQ(stop, Hole_Stop) << cry;
    }
    {
        Closing cry1;
        cry1.st->Ctl.ICRYG = 1;
        cry1.st->Dyn.VAR(3, 1) = 0.0f;
        ASSERT_EQ(cry1.run(), "");
        EXPECT_EQ(cry1.st->Dyn.VAR(3, 1), 0.0f);
    }
    // A normalised pattern: every variance small, none replaced; the points of variance 0 (the
    // first, a run of two, the last) take their nearest measured neighbours', the counts stay as read.
    {
        Closing r;
        auto& s = *r.st;
        const float var[10] = {0.0f, 2.0e-7f, 1.0e-6f, 0.0f, 0.0f, 3.0e-6f, 4.0e-9f, 5.0e-9f, 1.0e-8f, 0.0f};
        for (int i = 1; i <= 10; ++i) {
            s.Dyn.Y(i, 1) = 1.0e-3f * float(i);
            s.Dyn.VAR(i, 1) = var[i - 1];
        }
        ASSERT_EQ(r.run(), "");
        const float want[10] = {2.0e-7f, 2.0e-7f, 1.0e-6f, 2.0e-6f, 2.0e-6f, 3.0e-6f, 4.0e-9f, 5.0e-9f, 1.0e-8f, 1.0e-8f};
        for (int i = 1; i <= 10; ++i) {
            EXPECT_FLOAT_EQ(s.Dyn.VAR(i, 1), want[i - 1]) << i;
            EXPECT_FLOAT_EQ(s.Dyn.Y(i, 1), 1.0e-3f * float(i)) << i;
        }
        const std::string note = " => 4 of the 10 points of pattern 1 have variance 0: each takes the variance of "
                                 "its nearest neighbours";
        const auto out = r.listing();
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], note);
        EXPECT_TRUE(r.said(note));
    }
    // No variance above zero anywhere: nothing to weigh the points by.
    Closing z;
    for (int i = 1; i <= 10; ++i) z.st->Dyn.VAR(i, 1) = 0.0f;
    EXPECT_EQ(z.run(), " No point of pattern 1 has a variance above zero");
}

TEST(FinalSetupChecks, PointsAndReflectionsMustLeaveRoomInThePatternArrays) {
    // MaxPOINT 40, ten points: the stop comes once points + reflections + observations reach 40.
    struct Case {
        int nref1, nref2, nobs;
        bool stops;
    };
    for (const Case& c : {Case{20, 9, 0, false}, Case{20, 10, 0, true}, Case{10, 10, 9, false}, Case{10, 10, 10, true}}) {
        Closing r;
        auto& s = *r.st;
        s.PP.Phase_Nref(1, 1) = c.nref1;
        s.PP.Phase_Nref(2, 1) = c.nref2;
        s.PP.Nobs_Int(2, 1) = c.nobs;
        const std::string stop = r.run();
        EXPECT_EQ(stop, c.stops ? Capacity_Stop : "") << c.nref1 << " " << c.nref2 << " " << c.nobs;
        if (c.stops) {
            EXPECT_TRUE(r.said(" =>  Too many reflections or too many points!"));
        }
    }
}

TEST(FinalSetupChecks, ProfileMatchingPhasesTakeTheirReflectionsFromAList) {
    Closing r;
    auto& s = *r.st;
    s.Ph.Jbt(1) = -2;
    s.Ph.Jbt(2) = 3;
    ASSERT_EQ(r.run(), "");
    EXPECT_EQ(s.PP.Irf(1, 1), 2);
    EXPECT_EQ(s.PP.Irf(2, 1), 0);
}

TEST(FinalSetupChecks, OnlyCalculationJobsSkipTheChecks) {
    // An electron refinement (Job 4) is checked like any other; |Job| 2 or 3 and Job -4 compute a
    // pattern without refining it and skip the stage, tables and listing untouched.
    for (int job : {0, 1, 4, -1, 2, 3, -2, -3, -4}) {
        Closing r;
        auto& s = *r.st;
        s.Ctl.MAXS = 1;
        s.Pat.Job(1) = job;
        TSML_Element_Tables::Load_Element_Table();
        const bool calculation = std::abs(job) == 2 || std::abs(job) == 3 || job == -4;
        EXPECT_EQ(r.run(), calculation ? "" : Hole_Stop) << job;
        if (calculation) {
            EXPECT_TRUE(r.listing().empty()) << job;
            EXPECT_TRUE(TSML_Element_Tables::Element_Table.loaded()) << job;
        }
    }
}

TEST(FinalSetupChecks, ReleasesTheSymmetryFileAndTheTablesThenListsTheModes) {
    Closing r;
    auto& s = *r.st;
    s.Ctl.JSY = 1;
    Tessera::open_unit(refine::Run_Unit::Sym, r.dir.file("job.sym"), Tessera::Unit_Action::Stream);
    using namespace TSML_Element_Tables;
    Load_Element_Table();
    Load_Anomalous_Table();
    Load_Xray_Form_Table();
    Load_Magnetic_Form_Tables();
    ASSERT_EQ(r.run(), "");
    EXPECT_FALSE(Tessera::unit_connected(refine::Run_Unit::Sym));
    EXPECT_FALSE(Element_Table.loaded());
    EXPECT_FALSE(Anomalous_Table.loaded());
    EXPECT_FALSE(Xray_Form_Table.loaded());
    EXPECT_EQ(r.listing(), (std::vector<std::string>{" ", " => No optimization for routine tasks"}));
}

TEST(FinalSetupChecks, SymmetryFileOfOtherSymOptionsStaysOpen) {
    Closing r;
    r.st->Ctl.JSY = 2;
    Tessera::open_unit(refine::Run_Unit::Sym, r.dir.file("job.sym"), Tessera::Unit_Action::Stream);
    ASSERT_EQ(r.run(), "");
    EXPECT_TRUE(Tessera::unit_connected(refine::Run_Unit::Sym));
    Tessera::close_unit(refine::Run_Unit::Sym);
}

// A single-crystal phase 1 with integrated data in pattern 1 and its scale refined.
struct Scaled : Closing {
    Scaled() {
        auto& s = *st;
        s.PP.Irf(1, 1) = 4;
        s.PP.Prof_Code(1, 1, 1) = 1;
        s.PP.Prof_Code(1, 20, 1) = 2;
        s.PP.Prof_Code(1, 35, 1) = 3; // not a scale slot
        for (int slot : {1, 20, 35, 38}) s.PP.Prof_Par(1, slot, 1) = 2.0f;
        for (int a = 1; a <= 3; ++a)
            for (int slot = 5; slot <= 12; ++slot) {
                s.At.Atom_Par(a, slot) = 4.0f;
                s.At.Atom_Code(a, slot) = slot;
            }
        s.At.N_t(1) = 1;
        s.At.N_t(2) = 2; // no moments on this line form
        s.At.N_t(3) = 3;
    }
};

TEST(FinalSetupChecks, FarOffScalesOfSingleCrystalPhasesAreCorrected) {
    {
        Scaled r;
        auto& s = *r.st;
        refine::Apply_Scale_Estimate(s, 1, {0.0f, 1.6f, 1.6f});
        EXPECT_FLOAT_EQ(s.PP.Prof_Par(1, 1, 1), 3.2f);
        EXPECT_FLOAT_EQ(s.PP.Prof_Par(1, 20, 1), 3.2f);
        EXPECT_FLOAT_EQ(s.PP.Prof_Par(1, 35, 1), 2.0f); // refined, but no scale factor
        EXPECT_FLOAT_EQ(s.PP.Prof_Par(1, 38, 1), 2.0f); // a scale factor, but fixed
        EXPECT_FLOAT_EQ(s.At.Atom_Par(1, 6), 4.0f);     // not a moment phase
    }

    for (float ratio : {1.4f, 0.6f, 0.0f, -3.0f, NAN}) {
        Scaled q;
        refine::Apply_Scale_Estimate(*q.st, 1, {0.0f, ratio});
        EXPECT_FLOAT_EQ(q.st->PP.Prof_Par(1, 1, 1), 2.0f) << ratio;
    }
    Scaled unrefined;
    unrefined.st->PP.Prof_Code(1, 1, 1) = 0;
    refine::Apply_Scale_Estimate(*unrefined.st, 1, {0.0f, 1.6f});
    EXPECT_FLOAT_EQ(unrefined.st->PP.Prof_Par(1, 20, 1), 2.0f);
}

TEST(FinalSetupChecks, MagneticPhasesHaveTheirRefinedMomentsCorrected) {
    const float f = std::sqrt(2.25f);
    for (int jbt : {1, -1}) {
        Scaled r;
        auto& s = *r.st;
        s.Ph.Jbt(1) = jbt;
        refine::Apply_Scale_Estimate(s, 1, {0.0f, 2.25f});
        EXPECT_FLOAT_EQ(s.PP.Prof_Par(1, 1, 1), 2.0f) << jbt;
        for (int a : {1, 3})
            for (int slot = 5; slot <= 12; ++slot) {
                const bool moment = slot >= 6 && slot <= 11 && (jbt == 1 || slot == 6 || slot == 9);
                EXPECT_FLOAT_EQ(s.At.Atom_Par(a, slot), moment ? 4.0f * f : 4.0f) << jbt << " " << a << " " << slot;
            }
        EXPECT_FLOAT_EQ(s.At.Atom_Par(2, 6), 4.0f) << jbt;
    }
}

TEST(FinalSetupChecks, ScalesAreEstimatedOnlyForOneIntegratedNonLauePattern) {
    struct Case {
        const char* what;
        void (*edit)(refine::Engine_State&);
        bool applies;
    };
    const Case cases[] = {
        {"a phase with Irf 4", [](refine::Engine_State&) {}, true},
        {"Irf -4 only", [](refine::Engine_State& s) { s.PP.Irf(1, 1) = -4; }, false},
        {"a simulation run", [](refine::Engine_State& s) { s.Ctl.ICRYG = 4; }, false},
        {"a phase with domains", [](refine::Engine_State& s) { s.Ph.N_Domains(2) = 2; }, false},
        {"two patterns", [](refine::Engine_State& s) { s.Ctl.Num_Patterns = 2; }, false},
        {"Laue data", [](refine::Engine_State& s) { s.Pat.Uni(1) = 10; }, false},
    };
    for (const Case& c : cases) {
        Scaled r;
        c.edit(*r.st);
        EXPECT_EQ(refine::Scale_Estimate_Applies(*r.st, 1), c.applies) << c.what;
    }
    // Through the stage: the ratios of this fixture are 1, so the scale is kept.
    Scaled r;
    r.st->Ctl.MAXS = 0;
    ASSERT_EQ(r.run(), "");
    EXPECT_FLOAT_EQ(r.st->PP.Prof_Par(1, 1, 1), 2.0f);
}

using Edits = std::vector<std::pair<std::string, std::string>>;

// The PbSO4 job of X, Y, sigma points, its control file edited, read and set up as a run does.
struct Pbso4_Job : Setup_Run_Dir {
    explicit Pbso4_Job(const Edits& edits) {
        const std::string src_dir = std::string(TESSERA_SOURCE_DIR) + "/refine/";
        std::filesystem::copy_file(src_dir + "data/tests/data/pbso4_xy.dat", dir.file("pbso4_xy.dat"));
        std::ifstream f(src_dir + "console/tests/data/pbso4_xy.pcr", std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        std::string pcr = text.str();
        EXPECT_TRUE(Test_Support::Replace_First(pcr, edits).empty());
        refine::Line_Source src = refine::Line_Source::From_Text(pcr, "pbso4_xy.pcr");
        st = refine::Make_Engine_State(setup_tests::Small_Dims(7000));
        st->Msg = cap.iface();
        refine::Job_Code(st->Pat) = "pbso4_xy";
        refine::Read_Control_File(*st, src);
        EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0);
    }
    std::string set_up() {
        return stop_of([&] { refine::Setup_Run(*st, cx); });
    }
    std::vector<std::string> listing_tail(std::size_t n) {
        const auto all = listing();
        return {all.end() - long(std::min(n, all.size())), all.end()};
    }
};

const std::pair<std::string, std::string> Header_With_Opt{"Aut\n   1   0   0   0   0   0   0",
                                                          "Aut\n   1   0   0   0   0   1   0"};

TEST(FinalSetupChecks, JobWhoseLastParameterIsUsedNowhereStopsAfterTheEndLine) {
    Pbso4_Job r(Edits{{"      18    !Number of refined parameters", "      19    !Number of refined parameters"}});
    EXPECT_EQ(r.set_up(), Hole_Stop);
    EXPECT_TRUE(r.said(" => End of preliminary calculations !"));
    EXPECT_TRUE(r.said("    => Hole in the matrix!, missing element:      19"));
    EXPECT_EQ(r.listing_tail(1),
              std::vector<std::string>{" => Hole in the matrix!, element  19in the Normal matrix is missing"});
}

TEST(FinalSetupChecks, JobSetUpEndsWithItsCalculationModes) {
    {
        Pbso4_Job r(Edits{Header_With_Opt});
        ASSERT_EQ(r.set_up(), "");
        EXPECT_EQ(r.st->Pat.Calc_Mode(1), 15); // one X-ray phase, pseudo-Voigt on two theta
        EXPECT_EQ(r.st->Ph.Phase_Npar(1), 18); // one phase: every refined parameter is its set's
        EXPECT_EQ(r.listing_tail(4), (std::vector<std::string>{" ", " => Optimizations for routine tasks applied:",
                                                               " => Calculation mode for patter#:   1  PV_XRAYS       ",
                                                               " "}));
    }
    // A calculation job has no closing stage at all.
    Pbso4_Job r(Edits{Header_With_Opt, {"   0   7   6   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
                                   "   2   7   6   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1"}});
    ASSERT_EQ(r.set_up(), "");
    EXPECT_EQ(r.st->Pat.Calc_Mode(1), 0);
    for (const auto& l : r.listing()) EXPECT_EQ(l.find("routine tasks"), std::string::npos) << l;
}

} // namespace
