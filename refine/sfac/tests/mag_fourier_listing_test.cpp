// The listing of the crystal-axis components of spherical Fourier coefficients: the lines, the atoms
// stored for the result files with standard deviations from the derivatives per degree (one factor of
// the degree), and atoms listed but not stored.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "magnetic_fixture.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "scratch_dir.hpp"

namespace {

std::string slurp(const std::string& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MagFourierListing, CubicCellLinesStoreAndSigmas) {
    auto st = mag_test::Magnetic_State("P 1", -1, 3);
    // A cubic cell of 4 A with the identity frame.
    for (int i = 0; i < 6; ++i) st->PP.Phase_Cell(1, i + 1, 1) = i < 3 ? 4.0f : 90.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) st->Ph.Phase_Orth_Cr(1 + r + 3 * c, 1) = r == c ? 0.25f : 0.0f;
    auto& a = st->At.Atom_Par;
    st->At.Atom_Label(1) = "Fe1";
    st->At.Atom_Label(2) = "Fe2";
    st->At.Atom_Label(3) = "Fe3";
    a(1, 6) = 2.0f, a(1, 7) = 0.0f, a(1, 8) = 90.0f;      // R = (2, 0, 0)
    a(2, 6) = 1.0f, a(2, 7) = 90.0f, a(2, 8) = 90.0f;     // R = (0, 1, 0), sigma of Rm and Rphi
    a(2, 12) = 0.125f;
    a(3, 6) = 3.0f, a(3, 8) = 0.0f;                       // listed, N_t 2: not stored
    st->At.N_t(3) = 2;
    st->At.Atom_Code(2, 6) = 1;
    st->At.Atom_Code(2, 7) = 2;
    st->Dyn.SVALX(1) = 0.05f;
    st->Dyn.SVALX(2) = 2.0f; // degrees
    Test_Support::Scratch_Dir dir{"mag_fourier"};
    Tessera::open_unit(refine::Run_Unit::Listing, dir.file("job.out"), Tessera::Unit_Action::Stream);
    refine::Write_Mag_Fourier_Coeffs(*st, 1, 1, 0);
    Tessera::close_unit(refine::Run_Unit::Listing);
    const std::string out = slurp(dir.file("job.out"));
    EXPECT_NE(out.find(" => Crystallographic components of Fourier Coefficients of Magnetic Moments"), std::string::npos);
    EXPECT_NE(out.find("     Fe1       2.0000    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000"), std::string::npos) << out;
    EXPECT_NE(out.find("     Fe2       0.0000    1.0000    0.0000    0.0000    0.0000    0.0000    0.1250"), std::string::npos) << out;
    EXPECT_NE(out.find("     Fe3"), std::string::npos) << out;
    const auto& M = st->Rec.Mag_Moment_Cryst;
    const auto& S = st->Rec.Mag_Moment_Sigma;
    EXPECT_NEAR(M(1, 1, 1), 2.0f, 1e-6);
    EXPECT_EQ(S(1, 1, 1), 0.0f); // nothing refined: zero sigmas
    EXPECT_NEAR(M(2, 2, 1), 1.0f, 1e-6);
    // Rm sigma along b; the phi sigma of 2 degrees turns b into a: 1 x 2 x pi/180.
    EXPECT_NEAR(S(2, 2, 1), 0.05f, 1e-6);
    EXPECT_NEAR(S(1, 2, 1), 2.0 * 0.017453292, 1e-6);
    EXPECT_EQ(M(1, 3, 1), 0.0f); // the third atom was not stored
}

} // namespace
