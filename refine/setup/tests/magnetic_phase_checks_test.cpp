// The set-up's refusal of magnetic phases that would send a kernel outside its tables: a magnetic
// matrix that is not a reference rotation, an atom naming a matrix set the phase lacks, more
// operators than N_EQ once the time-reversed centre doubles them; flipping ratios of a phase whose
// moments they would leave out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "refine/setup/magnetic_phase_checks.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/atom_slots.hpp"

namespace {

std::unique_ptr<refine::Engine_State> phase(refine::Capture_Messages& cap) {
    refine::Refinement_Dims d;
    d.NPATT = 1;
    d.NPHT = 1;
    d.NATS = 4;
    d.N_EQ = 8;
    d.MPAR = 120;
    d.NCONST = 4;
    auto st = refine::Make_Engine_State(d);
    st->Msg = cap.iface();
    auto& P = st->Ph;
    P.Jbt(1) = 1;
    P.Isy(1) = -1;
    P.Nsym(1) = 4;
    P.Cen(1) = 1;
    P.MagMat(1) = 1;
    P.Nat(1) = 1;
    for (int s = 1; s <= 4; ++s) P.Mag_Rot(1, 1, s) = s;
    st->At.N_t(1) = 1;
    st->At.Mag(1) = 1;
    st->At.Atom_Label(1) = "Fe1";
    return st;
}

// A joint phase whose atom (N_type nt, moment mz along z) is seen as integrated data of kind itypd.
std::function<void(refine::Engine_State&)> flipping(int nt, int itypd, float mz) {
    return [=](refine::Engine_State& s) {
        s.Ph.Jbt(1) = 10;
        s.Ctl.Num_Patterns = 1;
        s.PP.Contrib(1, 1) = 1;
        s.PP.Irf(1, 1) = 4;
        s.PP.Itypdata(1, 1) = itypd;
        s.At.N_t(1) = nt;
        s.At.Atom_Par(1, refine::Moment::Rz) = mz;
    };
}

TEST(MagneticPhaseChecks, RefusalsNamePhaseAndOperatorOrAtom) {
    struct Case {
        const char* what;
        std::function<void(refine::Engine_State&)> edit;
        const char* text; // empty: accepted
    };
    const Case cases[] = {
        {"a sound phase", [](auto&) {}, ""},
        {"matrix 0", [](auto& s) { s.Ph.Mag_Rot(1, 1, 3) = 0; }, " => Magnetic matrix 1 of operator 3 of phase 1 is not one of the 36 reference rotations"},
        {"matrix -37", [](auto& s) { s.Ph.Mag_Rot(1, 1, 2) = -37; }, " => Magnetic matrix 1 of operator 2 of phase 1 is not one of the 36 reference rotations"},
        {"set 2 of 1", [](auto& s) { s.At.Mag(1) = 2; }, " => Atom Fe1 of phase 1 names the magnetic matrix set 2 (the phase has 1)"},
        {"set 2 on an atom without moment", [](auto& s) { s.At.Mag(1) = 2; s.At.N_t(1) = 2; }, ""},
        {"doubled beyond N_EQ",
         [](auto& s) { s.Ph.Jbt(1) = 10; s.Ph.Cen(1) = 2; s.Ph.Nsym(1) = 5; s.Ph.Time_Rev(1, 6) = -1; },
         " => Too many symmetry operators (10, with the time-reversed centre) of phase 1: maximum 8"},
        // Flipping ratios (Irf 4, itypd 2) take the magnetisation from form-factor model atoms alone.
        {"flipping ratios of a moment", flipping(1, 2, 0.6f),
         " => Flipping ratios of phase 1: the moment of atom Fe1 is not used: the magnetisation goes in form-factor "
         "model atoms (DIPO, QUAD, HXAP, OCTU, DISP, MULT or MPOL)"},
        {"flipping ratios of a model atom", flipping(4, 2, 0.6f), ""},
        {"flipping ratios of a zero moment", flipping(1, 2, 0.0f), ""},
        {"unpolarised intensities of a moment", flipping(1, 1, 0.6f), ""},
    };
    for (const Case& c : cases) {
        refine::Capture_Messages cap;
        auto st = phase(cap);
        c.edit(*st);
        if (*c.text == '\0') {
            EXPECT_NO_THROW(refine::Check_Magnetic_Phase(*st, 1)) << c.what;
            continue;
        }
        EXPECT_THROW(refine::Check_Magnetic_Phase(*st, 1), refine::Fatal_Stop) << c.what;
        ASSERT_FALSE(cap.lines.empty()) << c.what;
        EXPECT_NE(cap.lines.back().find(c.text), std::string::npos) << c.what << ": " << cap.lines.back();
    }
}

} // namespace
