// The micro-structure files: the .mic lines and averages against the Scherrer and Stokes-Wilson
// relations of a pure Lorentzian broadening, the direction files (line counts, isotropic and cubic
// quartic cases, the size limit, other pattern kinds), the diagram grid and its files read back by
// independent readers (tools/check_micro_diagram.py: struct, numpy and VTK).
#include <gtest/gtest.h>

#include "math/units.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cell/crystal_cell.hpp"
#include "final_fixture.hpp"
#include "refine/final/microstructure_files.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "structfiles/bin_map_file.hpp"
#include "symmetry/construction.hpp"

namespace {

using Final_Test::Listing_Units;

constexpr double Pi = 3.14159265358979;
constexpr float Lambda = 1.5406f, A_cell = 4.0f;

// One cubic phase (a = 4 A, P m -3 m) in a constant-wavelength pattern with Res 1; the .mic unit open.
struct Micro_Job : Listing_Units {
    refine::Engine_State& s;
    Micro_Job() : Listing_Units(1), s(*st) {
        refine::Job_Code(s.Pat) = dir.file("job");
        s.Pat.Uni(1) = 0;
        s.Pat.Res(1) = 1;
        s.Pat.Lambda1_2(1, 1) = Lambda;
        TSML_Crystal_Metrics::Set_Cell({A_cell, A_cell, A_cell}, {90, 90, 90}, s.Ph.Phase_Metrics(1));
        TSML_Symmetry::Set_SpaceGroup("P m -3 m", s.Ph.Phase_SpaceGroup(1));
        for (int i = 1; i <= 3; ++i) s.PP.Phase_Cell(1, i, 1) = A_cell, s.PP.Phase_Cell(1, i + 3, 1) = 90.0f;
        for (int i = 6; i <= 8; ++i) s.PP.Prof_Par(1, i, 1) = 1.0f / (A_cell * A_cell);
        s.Ctl.TITLE = "PbSO4 like test job";
        s.Ctl.Codes_Split = true;
        Tessera::open_unit(refine::Run_Unit::Micro, dir.file("job1.mic"), Tessera::Unit_Action::Stream);
    }
    ~Micro_Job() { Tessera::close_unit(refine::Run_Unit::Micro); }
    float& pp(int slot) { return s.PP.Prof_Par(1, slot, 1); }
    std::vector<std::string> mic() {
        Tessera::close_unit(refine::Run_Unit::Micro);
        auto v = lines(Test_Support::File_Text(dir.file("job1.mic")));
        Tessera::open_unit(refine::Run_Unit::Micro, dir.file("job1.mic"), Tessera::Unit_Action::Append);
        if (!v.empty() && v.back().empty()) v.pop_back();
        return v;
    }
    std::vector<std::string> file(const std::string& name) {
        auto v = lines(Test_Support::File_Text(dir.file(name)));
        if (!v.empty() && v.back().empty()) v.pop_back();
        return v;
    }
    // Reflection k: indices, its Bragg angle at Lambda, and observed widths made of the sample's.
    void reflection(int k, int h, int kk, int l, float HG, float HL, float ggi = 0, float cci = 0, int ivk = 0) {
        auto& D = s.Dyn;
        D.IREFS(k, 1) = refine::Reflection_Code(h, kk, l, 1, 1);
        const float d = A_cell / std::sqrt(float(h * h + kk * kk + l * l));
        D.REFS(k, 4, 1) = d;
        D.REFS(k, 2, 1) = float(2.0 * std::asin(Lambda / (2.0 * d)) * 180.0 / Pi);
        D.HALFG(k, 1) = HG;
        D.HALFL(k, 1) = HL;
        D.REFS(k, 1, 1) = std::max(HG, HL);
        D.GAM(k, 1) = 0.5f;
        D.GGI(k, 1) = ggi;
        D.CCI(k, 1) = cci;
        D.IHKL(k, 1) = ivk;
    }
};

float field(const std::string& line, std::size_t at, std::size_t w) { return std::stof(line.substr(at, w)); }

// Scherrer: a Lorentzian FWHM Y / cos(theta) in degrees 2theta is an apparent size 360 lambda / (pi^2 Y);
// a Lorentzian X tan(theta) is a maximum strain (Stokes-Wilson / 4) of pi^2 X / 1440, x 10^4.
double scherrer_size(double Y) { return 360.0 * Lambda / (Pi * Pi * Y); }
double lorentz_strain(double X) { return Pi * Pi * X / 1440.0 * 1.0e4; }

TEST(Mic_File, HeaderByKindOfPattern) {
    {
        Micro_Job j;
        refine::Write_Mic_Header(j.s, 1, 1);
        auto v = j.mic();
        ASSERT_EQ(v.size(), 51u);
        EXPECT_EQ(v[2], "!  Pattern No:  1 Phase No:   1 Phase_1                       ");
        EXPECT_EQ(v[3].size(), 21u + 512u);
        EXPECT_EQ(v[15], "!  Strains are given in %% (x 10000) (Strain= e = 1/2 * beta * d)");
        EXPECT_EQ(v[18], "!  root-mean-square-strain (RMSS). In case of Gaussian distribution; e(RMS)=SQRT(2/pi) e ");
        EXPECT_EQ(v[50].substr(0, 30), "!    s=1/d     HGo       HGi  ");
        EXPECT_EQ(v[50].substr(v[50].size() - 10), "  Beta_TCH");
    }
    {
        Micro_Job t;
        t.s.Pat.Uni(1) = 1;
        refine::Write_Mic_Header(t.s, 1, 1);
        EXPECT_EQ(t.mic(), std::vector<std::string>{"!   Microstructural analysis not available at present for T.O.F."});
    }
    Micro_Job e;
    e.s.Pat.Uni(1) = 2;
    refine::Write_Mic_Header(e.s, 1, 1);
    EXPECT_TRUE(e.mic().empty());
}

TEST(Mic_File, LorentzianSizeAndStrainGiveScherrerAndStokesWilson) {
    Micro_Job j;
    const float Y = 0.1f, X = 0.05f;
    j.pp(16) = Y;
    j.pp(15) = X;
    refine::Final_Phase_Sums sums;
    const int hkl[3][3] = {{1, 0, 0}, {1, 1, 1}, {3, 2, 1}};
    for (int k = 1; k <= 3; ++k) {
        const auto& m = hkl[k - 1];
        j.reflection(k, m[0], m[1], m[2], 0.0f, 0.0f);
        const float th = j.s.Dyn.REFS(k, 2, 1) * 0.5f * float(Pi / 180.0);
        j.s.Dyn.HALFL(k, 1) = Y / std::cos(th) + X * std::tan(th);
        j.s.Dyn.HALFG(k, 1) = j.s.Dyn.HALFL(k, 1) * 0.01f; // betaG far below betaL
        refine::Add_Size_Strain(sums, j.s, 1, k, 100.0f * k, 90.0f * k);
    }
    const auto v = j.mic();
    ASSERT_EQ(v.size(), 3u);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto& line = v[i];
        // The Lorentzian integral breadth pi/2 HL in reciprocal units (x 1000); nearly all of beta.
        const double th = j.s.Dyn.REFS(int(i) + 1, 2, 1) * 0.5 * Pi / 180.0;
        const double betaL = 1000.0 * Pi / 2 * j.s.Dyn.HALFL(int(i) + 1, 1) * Pi / 180.0 * std::cos(th) / Lambda;
        EXPECT_NEAR(field(line, 60, 10), betaL, 2e-4) << line;
        EXPECT_NEAR(field(line, 70, 10), betaL, 0.02 * betaL) << line;
        EXPECT_NEAR(field(line, 90, 10), scherrer_size(Y), 0.05) << line;
        EXPECT_NEAR(field(line, 100, 10), lorentz_strain(X), 2e-4) << line;
    }
    EXPECT_EQ(v[1].substr(110, 18), "     1     1     1");
    EXPECT_EQ(sums.Size_Count, 3);
    EXPECT_EQ(sums.Strain_Count, 3);
    EXPECT_NEAR(sums.Largest_Size, 3.0 * scherrer_size(Y), 0.1);

    refine::Write_Mic_Averages(j.s, 1, 1, sums);
    const auto w = j.mic();
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[3], "");
    EXPECT_EQ(w[4].substr(0, 63), "  Average apparent size   and standard deviation (anisotropy): ");
    EXPECT_NEAR(field(w[4], 64, 9), scherrer_size(Y), 0.05);
    EXPECT_LT(field(w[4], 75, 9), 0.5f); // single-precision sums of equal sizes
    EXPECT_NEAR(field(w[5], 63, 9), lorentz_strain(X), 2e-4);
}

TEST(Mic_File, LargestSizeSumStaysBelow15000) {
    // One size already above 15000: the largest sum handed to the size file stays 0.
    Micro_Job j;
    j.pp(16) = 0.001f;
    refine::Final_Phase_Sums sums;
    j.reflection(1, 1, 1, 0, 0.01f, 0.01f);
    refine::Add_Size_Strain(sums, j.s, 1, 1, 1.0f, 1.0f);
    EXPECT_EQ(sums.Size_Count, 1);
    EXPECT_GT(sums.Size_Sum, 15000.0f);
    EXPECT_EQ(sums.Largest_Size, 0.0f);
}

TEST(Mic_File, ResolutionLimitedSatelliteAndNoBroadening) {
    Micro_Job j;
    j.s.Ph.Nvk(1) = 1;
    j.s.Ph.Prop_Vec(1, 1, 1) = 0.5f;
    refine::Final_Phase_Sums sums;
    j.reflection(1, 1, 1, 0, 0.05f, 0.02f, 0.0f, 0.03f, 1); // HL below the instrument's
    j.reflection(2, 2, 0, 0, 0.05f, 0.02f, 0.0025f, 0.0f, 1); // satellite, no model broadening
    j.reflection(3, 2, 1, 0, 0.05f, 0.02f, 0.0025f, 0.0f, 0);
    for (int k = 1; k <= 3; ++k) refine::Add_Size_Strain(sums, j.s, 1, k, 1.0f, 1.0f);
    const auto v = j.mic();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NE(v[0].find("     1     1     0     1 <- Resolution limited"), std::string::npos) << v[0];
    EXPECT_EQ(v[1].substr(90, 10), "  99999.00");
    EXPECT_EQ(v[1].substr(110, 18), "  2.50  0.00  0.00");
    EXPECT_EQ(v[2].substr(110, 18), "     2     1     0");
    // HGo = HGi: betaG 0 and beta = betaL.
    EXPECT_EQ(v[2].substr(50, 10), "    0.0000");
    EXPECT_EQ(v[2].substr(60, 10), v[2].substr(70, 10));
    EXPECT_EQ(sums.Size_Count, 0);
    EXPECT_EQ(sums.Strain_Count, 0);
    refine::Write_Mic_Averages(j.s, 1, 1, sums);
    const auto w = j.mic();
    ASSERT_EQ(w.size(), 3u + 10u);
    EXPECT_EQ(w[4], "  Average apparent size cannot be calculated (no size broadening)! ");
    EXPECT_EQ(w[6], "                    (2) No size parameter has been refined");
    EXPECT_EQ(w[9], "  Average apparent strain cannot be calculated! ");
    EXPECT_EQ(w[11], "                    (2) No strain parameter has been refined");
    EXPECT_EQ(w[12], "                    (3) The resolution function is not properly given");
}

TEST(Mic_File, TimeOfFlightListsOnlyResolutionLimitedReflections) {
    // HALFG holds the Gaussian variance; the instrument's from Sig-2, Sig-1, Sig-0 and Gam-2..0.
    Micro_Job j;
    j.s.Pat.Uni(1) = 1;
    j.s.Pat.Sig0_i(1) = 4.0f;      // HGi = 2.35482 x 2
    j.s.Pat.Gamma1_i(1) = 0.5f;    // HLi = 0.5 d
    refine::Final_Phase_Sums sums;
    j.reflection(1, 1, 0, 0, 1.0f, 5.0f); // sigma^2 1 < 4: resolution limited
    j.reflection(2, 1, 1, 0, 9.0f, 5.0f);
    for (int k = 1; k <= 2; ++k) refine::Add_Size_Strain(sums, j.s, 1, k, 1.0f, 1.0f);
    const auto v = j.mic();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].substr(0, 24), "  0.2500  2.3548  4.7096");
    EXPECT_NE(v[0].find("<- Resolution limited"), std::string::npos);
    EXPECT_EQ(sums.Size_Count, 1); // the second reflection counts, with no line
}

// ---------------------------------------------------------------------------------------------------

constexpr std::size_t Size_Header = 26, Strain_Header = 33, Directions = 91 * 361;

TEST(Direction_Files, IsotropicSizeAndStrainEverywhere) {
    Micro_Job j;
    j.pp(16) = 0.1f;
    j.pp(15) = 0.05f;
    j.s.Ph.Phase_Name(1) = "cubic";
    refine::Write_Size_File(j.s, 1, 1, 15000.0f);
    refine::Write_Strain_File(j.s, 1, 1);
    const auto siz = j.file("job_size_1.siz");
    const auto str = j.file("job_strain_1.str");
    ASSERT_EQ(siz.size(), Size_Header + Directions);
    ASSERT_EQ(str.size(), Strain_Header + Directions);
    EXPECT_EQ(siz[0], "  FILE containing size/correlation length (Angstroms) along any direction in space");
    EXPECT_EQ(siz[4], "    4.0000    4.0000    4.0000   90.0000   90.0000   90.0000");
    EXPECT_EQ(siz[20], "           4.000000      0.000000      0.000000");
    EXPECT_EQ(siz[22], "           0.000000      0.000000      4.000000");
    EXPECT_EQ(siz[Size_Header - 1], " " + std::string(92, '-'));
    EXPECT_EQ(str[Strain_Header - 2],
              "  Theta     Phi    Strain      Sigma     h       k       l            Hc       Kc       Lc");
    for (std::size_t i = Size_Header; i < siz.size(); i += 997) {
        EXPECT_NEAR(field(siz[i], 16, 10), scherrer_size(0.1), 0.05) << siz[i];
        EXPECT_NEAR(field(str[i - Size_Header + Strain_Header], 16, 10), lorentz_strain(0.05), 2e-4);
    }
    // theta = 0: every phi looks along c.
    EXPECT_EQ(siz[Size_Header + 200].substr(0, 16), "    0.00  200.00");
    EXPECT_EQ(siz[Size_Header + 200].substr(36), "   0.000   0.000   4.000       -0.00000 -0.00000  1.00000");
    EXPECT_TRUE(std::filesystem::exists(j.dir.file("job_size_1.bin")));
    EXPECT_TRUE(std::filesystem::exists(j.dir.file("job_strain_1.ggrid")));
    EXPECT_TRUE(j.cap.lines.empty());
}

TEST(Direction_Files, CubicQuarticStrainFollowsItsMonomials) {
    Micro_Job j;
    j.s.Ph.Str(1) = 1;
    j.s.Ph.Strain_Model(1) = 14; // m-3m: S_400 (h^4 + k^4 + l^4), S_220
    j.pp(18) = 0.02f;
    refine::Write_Strain_File(j.s, 1, 1);
    const auto str = j.file("job_strain_1.str");
    ASSERT_EQ(str.size(), Strain_Header + Directions);
    // A Gaussian strain width grows as the square root of the quartic form: along u it is
    // proportional to sqrt(ux^4 + uy^4 + uz^4) in a cubic cell.
    auto at = [&](int th, int ph) { return field(str[Strain_Header + std::size_t(361 * th + ph)], 16, 10); };
    auto quartic = [](double th, double ph) {
        const double t = th * Pi / 180, p = ph * Pi / 180;
        const double u[3] = {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
        return std::sqrt(std::pow(u[0], 4) + std::pow(u[1], 4) + std::pow(u[2], 4));
    };
    const float axis = at(0, 0);
    EXPECT_GT(axis, 0.1f);
    for (auto [th, ph] : {std::pair{55, 45}, {90, 0}, {90, 45}, {30, 10}, {70, 200}})
        EXPECT_NEAR(at(th, ph) / axis, quartic(th, ph), 2e-3) << th << " " << ph;
}

TEST(Direction_Files, SizeLimitTimeOfFlightAndNames) {
    {
        // A limit of 0 makes every size and deviation 0; the diagram then stays unscaled (only the centre).
        Micro_Job j;
        j.pp(16) = 0.1f;
        refine::Write_Size_File(j.s, 12, 1, 0.0f);
        const auto siz = j.file("job_size_12.siz");
        ASSERT_EQ(siz.size(), Size_Header + Directions);
        EXPECT_EQ(siz[Size_Header + 5000].substr(16, 20), "    0.0000    0.0000");
        TSML_Structure_Files::Bin_Map_File m;
        ASSERT_TRUE(TSML_Structure_Files::Read_Bin_Map_File(m, j.dir.file("job_size_12.bin")));
        int inside = 0;
        for (float x : m.Map) inside += x == 20.0f;
        EXPECT_EQ(inside, 1);
        EXPECT_EQ(m.Map[std::size_t(30 + 61 * 30 + 61 * 61 * 30)], 20.0f);
    }
    // Time of flight: f = 2.35482, Ks = 1250 on the V slot; a pure Gaussian has P = 1/K.
    Micro_Job t;
    t.s.Pat.Uni(1) = 1;
    t.pp(4) = 0.01f;
    refine::Write_Strain_File(t.s, 1, 1);
    const auto str = t.file("job_strain_1.str");
    ASSERT_EQ(str.size(), Strain_Header + Directions);
    EXPECT_NEAR(field(str[Strain_Header + 777], 16, 10), 1250.0 * 2.35482 * 0.1 * std::sqrt(Pi / std::log(2.0)), 0.01);
    // Sizes of other kinds of pattern have no meaning: the header and a notice, no scan, no diagram.
    refine::Write_Size_File(t.s, 1, 1, 15000.0f);
    const auto siz_tof = t.file("job_size_1.siz");
    ASSERT_EQ(siz_tof.size(), Size_Header + 1);
    EXPECT_EQ(siz_tof.back(), "  Size analysis not available for this kind of pattern");
    EXPECT_FALSE(std::filesystem::exists(t.dir.file("job_size_1.bin")));
}

// ---------------------------------------------------------------------------------------------------

std::vector<float> diagram(float v) { return std::vector<float>(std::size_t(refine::Diagram_Size), v); }
std::size_t node(int i, int j, int k) { return std::size_t((i - 1) + 61 * (j - 1) + 61 * 61 * (k - 1)); }

TEST(Micro_Diagram, GridMarksThePointsInside) {
    // Zero everywhere: only the centre (r = 0) is inside.
    auto g = refine::Micro_Diagram_Grid(diagram(0.0f));
    int inside = 0;
    for (float x : g) inside += x == 20.0f;
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(g[node(31, 31, 31)], 20.0f);

    // Only the last row (theta = 90) set: points on the xy plane inside, those just off it not.
    auto D = diagram(0.0f);
    for (int ip = 0; ip <= 360; ++ip) D[std::size_t(90 + 91 * ip)] = 0.9f;
    g = refine::Micro_Diagram_Grid(D);
    EXPECT_EQ(g[node(55, 31, 31)], 20.0f); // (0.8, 0, 0)
    EXPECT_EQ(g[node(31, 10, 31)], 20.0f); // (0, -0.7, 0): phi -90 -> 270
    EXPECT_EQ(g[node(61, 31, 31)], 0.0f);  // r = 1 beyond the diagram
    EXPECT_EQ(g[node(55, 31, 32)], 0.0f);  // theta 87.6 -> row 88
    EXPECT_EQ(g[node(55, 31, 30)], 0.0f);  // the mirror below the plane

    // Only phi = 0 set: the z axis (phi 0 at the poles) both ways, and the +x half-plane.
    D = diagram(0.0f);
    for (int it = 0; it <= 90; ++it) D[std::size_t(it)] = 0.9f;
    g = refine::Micro_Diagram_Grid(D);
    EXPECT_EQ(g[node(31, 31, 50)], 20.0f);
    EXPECT_EQ(g[node(31, 31, 12)], 20.0f);
    EXPECT_EQ(g[node(45, 31, 40)], 20.0f);
    EXPECT_EQ(g[node(17, 31, 40)], 0.0f); // phi 180
}

TEST(Micro_Diagram, FilesReadBackWithIndependentReaders) {
    Micro_Job j;
    const std::string base = j.dir.file("ball_size_1");
    refine::Write_Micro_Diagram_Bin(j.s, 1, diagram(1.0f / 1.05f), base + "   ", "size");
    refine::Write_Micro_Diagram_Bin(j.s, 1, diagram(1.0f / 1.05f), j.dir.file("ball_strain_1"), "strain");
    EXPECT_TRUE(j.cap.lines.empty());

    TSML_Structure_Files::Bin_Map_File m;
    ASSERT_TRUE(TSML_Structure_Files::Read_Bin_Map_File(m, j.dir.file("ball_strain_1.bin")));
    EXPECT_EQ(m.Title, std::string(" Micro-Strain Diagram").append(59, ' '));
    EXPECT_EQ(m.Group.HM_Symbol.trimmed(), "P m -3 m");
    EXPECT_EQ(m.Group.Multiplicity, 48);
    ASSERT_EQ(m.Atoms.N_Atoms, 1);
    EXPECT_EQ(m.Atoms.Atoms[0].Label.trimmed(), "Fedum");
    EXPECT_EQ(m.Map.size(), std::size_t(61 * 61 * 61));
    EXPECT_TRUE(std::filesystem::exists(base + ".ggrid"));

    const std::string tool = std::string(TESSERA_TEST_DATA) + "/../../../../tools/check_micro_diagram.py";
    if (!std::filesystem::exists("/usr/bin/python3") || std::system("/usr/bin/python3 -c 'import numpy, vtk' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 with numpy and vtk not available";
    const std::string cmd = "/usr/bin/python3 " + tool + " " + base + " 'Average-Size Diagram' " +
                            std::to_string(1.0 / 1.05) + " > " + j.dir.file("check.txt") + " 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << Test_Support::File_Text(j.dir.file("check.txt"));
}

TEST(Micro_Diagram, FailedWritesAreReported) {
    Micro_Job j;
    refine::Write_Micro_Diagram_Bin(j.s, 1, diagram(0.5f), j.dir.file("missing/dir/x_size_1"), "size");
    ASSERT_EQ(j.cap.lines.size(), 3u);
    for (const auto& l : j.cap.lines) EXPECT_NE(l.find("Error opening the file: "), std::string::npos) << l;
    EXPECT_NE(j.cap.lines[0].find("x_size_1.bin"), std::string::npos);

    // A direction file that cannot be opened: its message, no diagram, the run goes on.
    j.cap.lines.clear();
    refine::Job_Code(j.s.Pat) = j.dir.file("missing/job");
    refine::Write_Strain_File(j.s, 1, 1);
    ASSERT_EQ(j.cap.lines.size(), 1u);
    EXPECT_EQ(j.cap.lines[0], " => Error opening file: " + j.dir.file("missing/job_strain_1.str") + " Unit:29");
    // The file that could not be made fails the run at its end; the next test's run answers for its own.
    EXPECT_EQ(Tessera::first_write_failure(), j.dir.file("missing/job_strain_1.str"));
    Tessera::clear_write_failures();
}

} // namespace

namespace {

// The size file's isotropic Lorentzian size su is its parameter's times the item's multiplier: a
// parameter of su 0.02 coded -0.5 on Y lists 0.01, whether the codes are split (the cycles) or joined
// (the final output), and from SVALX when no matrix was inverted. SVALX holds the su of the parameter's
// first item (here 0.02, of an item coded 1).
TEST(Direction_Files, SizeSuTakesTheItemsMultiplier) {
    struct Case {
        const char* what;
        bool split;
        float mult;
        float variance;
        float listed;
    };
    const Case cases[] = {{"split, -0.5", true, -0.5f, 4.0e-4f, 0.01f},
                          {"joined, -(10 n + 0.5)", false, -30.5f, 4.0e-4f, 0.01f},
                          {"joined, 10 n + 2", false, 32.0f, 4.0e-4f, 0.04f},
                          {"joined, 10 n (multiplier 1)", false, 30.0f, 4.0e-4f, 0.02f},
                          {"no matrix, split 0.5", true, 0.5f, 0.0f, 0.01f}};
    for (const auto& c : cases) {
        Micro_Job j;
        j.pp(16) = 0.1f;
        j.s.Ctl.Codes_Split = c.split;
        j.s.PP.Prof_Code(1, 16, 1) = 3;
        j.s.PP.Prof_Mult(1, 16, 1) = c.mult;
        j.s.Dyn.SVALX(3) = 0.02f;
        j.s.Dyn.RJAC(3, 3) = c.variance;
        refine::Write_Size_File(j.s, 1, 1, 15000.0f);
        const auto siz = j.file("job_size_1.siz");
        std::string line;
        for (const auto& l : siz)
            if (l.find("Isotropic Lorentzian size parameter:") != std::string::npos) line = l;
        ASSERT_FALSE(line.empty()) << c.what;
        EXPECT_NEAR(std::stof(line.substr(line.find("+/-") + 3)), c.listed, 1e-6) << c.what << ": " << line;
    }
}

} // namespace
