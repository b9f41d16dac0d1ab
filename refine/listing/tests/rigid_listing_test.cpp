// Rigid-group phases in the per-cycle listing: the internal coordinates, origin and chi of each atom
// moved with the anisotropic relaxation factor, angles listed in degrees by the atom's DEG and KIND,
// the origin scaled like the atom columns, and the cycle of such a phase running through.
#include <algorithm>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/cycle_results.hpp"
#include "refine/listing/rigid_results.hpp"

namespace {

using listing_tests::Phase_Run;
using listing_tests::stop_of;

// Ca1: DEG 1 and KIND 2 (rho, phi, z), so slot 10 and chi in degrees, slot 11 a length; O1 without
// DEG lists every slot as it is held. Slot 10 of Ca1 moves 0.01 rad (sigma 0.001), slot 12 of O1
// 0.02 (sigma 0.003) with R_an = 0.5.
void set_up(Phase_Run& r) {
    auto& st = *r.st;
    st.Ph.Jbt(1) = 4;
    st.Ph.Atom_Mode(1) = 1;
    st.Ctl.RELAX = {1.0f, 0.5f, 1.0f, 1.0f};
    const float ca[7] = {1.5f, 0.5f, 0.7f, 0.1f, 0.2f, 0.3f, 0.25f};
    const float o[7] = {1.2f, 1.0f, 2.0f, 0.4f, 0.5f, 0.6f, 0.0f};
    for (int c = 9; c <= 15; ++c) {
        st.At.Atom_Par(1, c) = ca[c - 9];
        st.At.Atom_Par(2, c) = o[c - 9];
    }
    st.At.Vek(1) = 1;
    st.At.Mag(1) = 2;
    r.refine_atom(1, 10, 1, 0.02f, 1.0e-6f);
    r.refine_atom(2, 12, 2, 0.04f, 9.0e-6f);
    r.refine_atom(2, 18, 3, 0.002f, 1.0e-8f); // a free atom's last beta moves too
}

TEST(RigidListing, InternalCoordinatesMoveAndListByDegAndKind) {
    Phase_Run r;
    set_up(r);
    auto& st = *r.st;
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Rigid_Results(st, r.L, refine::Phase_Setup(st, 1), 1);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 10), 0.51f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 12), 0.42f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 18), 0.001f);
    EXPECT_FLOAT_EQ(st.Dyn.VALX(1), 0.51f);
    EXPECT_FLOAT_EQ(st.Dyn.SVALX(2), 0.003f);
    const std::vector<std::string> want_out{
        "",
        " Atom        r9       dr9       sr9     the10      dt10      st10     phi11      dP11      sP11",
        "           Xo12      dX12      sX12      Yo13      dY13      sY13      Zo14      dZ14      sZ14",
        "          Chi15      dC15      sC15",
        "",
        " Ca1     1.500000  0.000000  0.000000    29.221     0.573     0.057     0.700     0.000     0.000",
        "         0.100000  0.000000  0.000000  0.200000  0.000000  0.000000  0.300000  0.000000  0.000000",
        "           14.324     0.000     0.000",
        " O1      1.200000  0.000000  0.000000  1.000000  0.000000  0.000000  2.000000  0.000000  0.000000",
        "         0.420000  0.020000  0.003000  0.500000  0.000000  0.000000  0.600000  0.000000  0.000000",
        "         0.000000  0.000000  0.000000",
    };
    EXPECT_EQ(r.out(), want_out);
    const std::vector<std::string> want_sum{
        "",
        " =>  Rigid Body parameters (internal coordinates, Xo,Yo,Zo and CHI_RGB):",
        "",
        " Name     r9     the10     phi11      Xo12      Yo13      Zo14     Chi15",
        "         sr9      sr10      sp11      sX12      sY13      sZ14      sC15",
        "",
        " Ca1      1.50000   0.00000    29.221     0.057     0.700     0.000",
        "          0.10000   0.00000   0.20000   0.00000   0.30000   0.00000    14.324     0.000",
        " O1       1.20000   1.00000   2.00000   0.42000   0.50000   0.60000",
        "          0.00000   0.00000   0.00000   0.00000   0.00300   0.00000   0.00000   0.00000",
    };
    EXPECT_EQ(r.sum(), want_sum);
}

TEST(RigidListing, CycleOfARigidGroupPhaseRunsThrough) {
    Phase_Run r;
    set_up(r);
    auto& st = *r.st;
    st.Ctl.NPHASE = 1;
    st.At.Atom_Label(1) = "Ca1";
    EXPECT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 1), 0); }), "");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 10), 0.51f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 12), 0.42f);
}

TEST(RigidListing, FreeAtomWithFormFactorsRunsThroughTheCycle) {
    // The group's S1 refines its origin; the free Pb (thermal type 5) refines a beta, which the
    // rigid-group section moves and both sections list, and a form-factor parameter.
    Phase_Run r;
    auto& st = *r.st;
    st.Ctl.NPHASE = 1;
    st.Ctl.RELAX = {1.0f, 0.5f, 1.0f, 1.0f};
    st.Ph.Jbt(1) = 4;
    st.Ph.Atom_Mode(1) = 3;
    st.At.Atom_Label(1) = "S1";
    st.At.Atom_Label(2) = "Pb";
    st.At.Atom_Typ(2) = "PB";
    st.At.N_t(2) = 5;
    st.At.Atom_Par(1, 12) = 0.6f;
    st.At.Atom_Par(2, 13) = 0.004f;
    st.At.Atom_Par(2, 20) = 0.2f;
    r.refine_atom(1, 12, 1, 0.02f, 1.0e-6f);
    r.refine_atom(2, 13, 2, 0.002f, 1.0e-8f);
    r.refine_atom(2, 20, 3, 0.1f, 4.0e-4f);
    EXPECT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 1), 0); }), "");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 12), 0.61f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 13), 0.005f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 20), 0.25f);
    EXPECT_FLOAT_EQ(st.Dyn.VALX(2), 0.005f);
    EXPECT_FLOAT_EQ(st.Dyn.SVALX(3), 0.02f);
    const auto out = r.out();
    const auto has = [&](const std::string& l) { return std::count(out.begin(), out.end(), l); };
    // The rigid-group layout (slot 13 where a group atom holds Y0), then the form-factor lines.
    EXPECT_EQ(has(" Pb      0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000"), 1);
    EXPECT_EQ(has("         0.000000  0.000000  0.000000  0.005000  0.001000  0.000100  0.000000  0.000000  0.000000"), 1);
    EXPECT_EQ(has(" Form-Factor Parameters and ADPs:"), 1);
    // The beta on the form-factor section's first line and on its own line (type 5), with its one move.
    EXPECT_EQ(has(" Pb        0.005000    0.001000    0.000100    0.000000    0.000000    0.000000"), 2);
    EXPECT_EQ(has("           0.000000    0.000000    0.000000    0.250000    0.050000    0.020000"), 1);
    // The group atom has no form-factor lines (their layout: the label, then F12.6 fields).
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind(" S1        ", 0) == 0; }), 0);
    EXPECT_EQ(has(" S1      0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000"), 1);
}

} // namespace
