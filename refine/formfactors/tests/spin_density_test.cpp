// The engine's form-factor selectors, the spin-density structure factors and the spin-density map
// file read back against a direct Fourier sum.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <memory>

#include "refine/final/final_writers.hpp"
#include "refine/formfactors/orbital_selectors.hpp"
#include "refine/formfactors/spin_density.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/messages.hpp"
#include "engine_phase.hpp"
#include "peer_skip.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"
#include "reflections/hkl_generation.hpp"

namespace refine {
namespace {

constexpr double Pi = 3.141592653589793;

TEST(FormFactorSelectors, ScaleUncodedColumnsZeroNormAndStops) {
    Engine_Phase e;
    e.atom(1, "DISP", {0, 0, 0}, -1, {{19, 1.0f}, {20, 0.5f}, {21, 0.2f}, {23, 0.6f}, {25, 0.4f}, {26, 30.0f}, {27, 4.0f}, {28, 3.0f}});
    e.frame(1, {3, 2, -1, 0, 0, 0});
    e.st->At.Atom_Code(1, 20) = 5;
    const Dir3 d{0.6f, 0.0f, 0.8f};
    std::array<float, 28> sp{};
    Orbital_Atom a = Read_Orbital_Atom(*e.st, 1, 1, sp);
    Column_Derivs mr{}, mi{};
    const Orbital_Result m = Orbital_FF_DISP(a, 0.05f, d, &mr, &mi);
    float re = 0, im = 0;
    Column_Derivs dr{}, di{};
    Orbital_Form_Factor_Deriv(*e.st, 1, 1, 0.05f, d, re, im, &dr, &di);
    EXPECT_FLOAT_EQ(re, 0.269542f * m.re);
    EXPECT_FLOAT_EQ(im, 0.269542f * m.im);
    EXPECT_EQ(dr[19], 0.0f);
    EXPECT_EQ(di[19], 0.0f);
    EXPECT_FLOAT_EQ(dr[20], 0.269542f * mr[20]);
    EXPECT_FLOAT_EQ(di[20], 0.269542f * mi[20]);
    EXPECT_EQ(dr[27], 0.0f);
    // No model: the values passed in, scaled; zero derivatives.
    e.atom(2, "OCTU", {0, 0, 0}, -1);
    float r2 = 2.0f, i2 = 0.0f;
    Column_Derivs z{};
    z[19] = 3.0f;
    Orbital_Form_Factor_Deriv(*e.st, 1, 2, 0.05f, d, r2, i2, &z, nullptr);
    EXPECT_FLOAT_EQ(r2, 2.0f * 0.269542f);
    EXPECT_EQ(z[19], 0.0f);

    // A zero norm is shown once per atom however often the atom is evaluated.
    e.atom(3, "DIPO", {0, 0, 0}, -1, {{19, 1.0f}, {25, 3.0f}});
    e.frame(3, {0, -2, 0, 0, 0, 0});
    Reset_Orbital_Warnings();
    for (int k = 0; k < 5; ++k) Orbital_Form_Factor(*e.st, 1, 3, 0.05f, d, re, im);
    EXPECT_EQ(re, 0.0f);
    EXPECT_EQ(Orbital_Zero_Norm_Count(*e.st, 3), 5);
    EXPECT_EQ(std::count_if(e.cap.lines.begin(), e.cap.lines.end(),
                            [](const std::string& l) { return l.find("Zero norm of an orbital, nothing is calculated") != std::string::npos; }),
              1);
    // A hydrogen-like function with a non-positive charge stops the run with the model's text.
    e.st->At.Atom_Par(3, 23) = 1.0f;
    e.st->At.Atom_Par(3, 25) = 0.0f;
    e.st->Rec.Orbital_Frame[1].Exponents = {0, 3, 0, 0, 0, 0};
    EXPECT_THROW(Orbital_Form_Factor(*e.st, 1, 3, 0.05f, d, re, im), Fatal_Stop);
    EXPECT_NE(e.cap.lines.back().find("Zeff smaller or equal zero in hydrogen-like radial function"), std::string::npos);
    // Phases reduced in the model are stored back into the tables.
    e.st->At.Atom_Par(1, 26) = -370.0f;
    Orbital_Form_Factor(*e.st, 1, 1, 0.05f, d, re, im);
    EXPECT_EQ(e.st->At.Atom_Par(1, 26), -10.0f);
}

TEST(FormFactorSelectors, SphericalExpansionWeights) {
    Engine_Phase e;
    e.atom(1, "MPOL", {0, 0, 0}, -1, {{19, 2.0f}, {20, 0.5f}, {21, -0.3f}});
    float re = 0, im = 1;
    Column_Derivs d{};
    Jn_Magnetic_Form_Factor(*e.st, 1, 1, 1, 0.0f, re, im, &d, nullptr);
    EXPECT_FLOAT_EQ(re, 0.269542f * 2.0f * (0.4f + 0.5f + 0.1f));
    EXPECT_EQ(im, 0.0f);
    for (float v : d) EXPECT_EQ(v, 0.0f); // no weight refined
    e.st->At.Atom_Code(1, 21) = 4;
    const float s2 = 0.1f;
    Jn_Magnetic_Form_Factor(*e.st, 1, 1, 1, s2, re, im, &d, nullptr);
    const double j4 = s2 * (0.9 * std::exp(-7.0 * s2) + 0.3 * std::exp(-2.5 * s2) + 0.05 * std::exp(-1.0 * s2));
    EXPECT_NEAR(d[21], 0.269542 * j4, 1e-7);
    EXPECT_EQ(d[19], 0.0f);
}

TEST(SpinDensitySfac, ModelledAtomsOnly) {
    Engine_Phase e("P 1");
    e.atom(1, "MPOL", {0.1f, 0.2f, 0.3f}, -1, {{19, 2.0f}, {4, 0.5f}});
    e.atom(2, "MPOL", {0.4f, 0.1f, 0.7f}, 0, {{19, 1.0f}});
    e.atom(3, "DIPO", {0.3f, 0.3f, 0.3f}, 0, {{19, 1.0f}, {23, 1.0f}, {25, 4.0f}}); // index 0: not evaluated
    e.frame(3, {0, -2, 0, 0, 0, 0});
    e.atom(4, "Fe", {0.5f, 0.5f, 0.5f}, 2, {{19, 1.0f}});
    std::array<float, 2> fm{}, f{};
    // At the null reflection: G n_ops sum K / divisor.
    Spin_Density_Sfac(*e.st, 1, 1, 1, 4, 0, 1, {0, 0, 0}, 0.0f, fm, &f);
    EXPECT_NEAR(f[0], 0.269542 * 3.0, 1e-6);
    EXPECT_NEAR(f[1], 0.0, 1e-7);
    // A general reflection: (K) sum exp(2 pi i h.x) with K = f DW occ.
    const std::array<float, 3> h{1, -2, 1};
    const float s2 = 0.08f;
    Spin_Density_Sfac(*e.st, 1, 1, 1, 4, 0, 1, h, s2, fm, &f);
    std::complex<double> F;
    for (int i : {1, 2}) {
        float k = 0, l = 0;
        Mpol_Form_Factor(*e.st, 1, 1, i, s2, k, l);
        const auto& P = e.st->At.Atom_Par;
        const double ph = 2 * Pi * (h[0] * P(i, 1) + h[1] * P(i, 2) + h[2] * P(i, 3));
        F += double(k) * std::exp(-double(P(i, 4)) * s2) * std::polar(1.0, ph);
    }
    EXPECT_NEAR(f[0], F.real(), 1e-6);
    EXPECT_NEAR(f[1], F.imag(), 1e-6);
    EXPECT_NEAR(fm[0], std::abs(F), 1e-6);
    EXPECT_NEAR(fm[1], std::fmod(std::arg(F) + 2 * Pi, 2 * Pi), 1e-5);
    // centric 2 doubles the cosine sums and drops the sines.
    Spin_Density_Sfac(*e.st, 1, 1, 1, 4, 0, 2, h, s2, fm, &f);
    EXPECT_NEAR(f[0], 2 * F.real(), 1e-6);
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_EQ(fm[1], F.real() < 0 ? 3.1415927f : 0.0f);
    // A divisor of zero is taken as 1.
    e.st->Ph.Occ_Scale(1) = 0.0f;
    Spin_Density_Sfac(*e.st, 1, 1, 1, 4, 0, 2, h, s2, fm, &f);
    EXPECT_NEAR(f[0], 2 * F.real(), 1e-6);
}

TEST(SpinDensitySfac, OrbitalAtomAlongTheRotatedScatteringVector) {
    Engine_Phase e("P 1");
    e.atom(1, "DIPO", {0.1f, 0.2f, 0.3f}, -1, {{19, 1.0f}, {23, 1.0f}, {25, 4.0f}});
    e.frame(1, {0, -2, 0, 0, 0, 0});
    // The local z axis along crystal x: the operator to local components has local z as its third row.
    e.st->Rec.Orbital_Frame[0].Rot = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
    const std::array<float, 3> h{2, 0, 0};
    const float s2 = 0.0625f; // h = 2 along a = 4: sin(theta)/lambda = 0.25
    std::array<float, 2> fm{}, f{};
    Spin_Density_Sfac(*e.st, 1, 1, 1, 1, 0, 1, h, s2, fm, &f);
    float re = 0, im = 0;
    Orbital_Form_Factor(*e.st, 1, 1, s2, {0, 0, 1}, re, im);
    const auto F = double(re) * std::polar(1.0, 2 * Pi * 0.2);
    EXPECT_NEAR(f[0], F.real(), 1e-6);
    EXPECT_NEAR(f[1], F.imag(), 1e-6);
    // The null reflection gives Occ <j0>(0) = 1.
    Spin_Density_Sfac(*e.st, 1, 1, 1, 1, 0, 1, {0, 0, 0}, 0.0f, fm, &f);
    EXPECT_NEAR(f[0], 0.269542, 1e-6);
}

// The .pgrid file: 16 bytes, the title (79 + line feed), 8 integers, 6 reals, then the grid.
struct Grid_File {
    int n[3]{};
    std::vector<float> v;
    bool read(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        if (!f) return false;
        std::vector<char> b((std::istreambuf_iterator<char>(f)), {});
        if (b.size() < 152) return false;
        std::int32_t h[8];
        std::memcpy(h, b.data() + 96, 32);
        n[0] = h[4];
        n[1] = h[5];
        n[2] = h[6];
        v.resize(std::size_t(h[7]));
        std::memcpy(v.data(), b.data() + 152, v.size() * 4);
        return b.size() == 152 + v.size() * 4;
    }
};

TEST(SpinDensityMap, FileAgreesWithTheDirectFourierSum) {
    Test_Support::Scratch_Dir dir("spin_density_map");
    Engine_Phase e("P -1", 4.0f);
    e.atom(1, "MPOL", {0.1f, 0.2f, 0.3f}, -1, {{19, 2.0f}, {20, 0.5f}});
    Job_Code(e.st->Pat) = dir.file("job");
    Write_Spin_Density_File(*e.st, 1, 1, 0, 1);
    Grid_File g;
    ASSERT_TRUE(g.read(dir.file("job_dens.pgrid")));
    // a = 4, b = 5, c = 6 with the default step 0.2: 20, 25, 30 points, raised to powers of two.
    EXPECT_EQ(g.n[0], 32);
    EXPECT_EQ(g.n[1], 32);
    EXPECT_EQ(g.n[2], 32);
    // rho(r) = (1/V) sum over all h with s <= 1, the null reflection included, of F(h) exp(-2 pi i h.r).
    const auto& cell = e.st->Ph.Phase_Metrics(1);
    std::vector<std::pair<std::array<int, 3>, std::complex<double>>> F;
    for (int h = -8; h <= 8; ++h)
        for (int k = -10; k <= 10; ++k)
            for (int l = -12; l <= 12; ++l) {
                const double s2 = (h / 4.0) * (h / 4.0) / 4 + (k / 5.0) * (k / 5.0) / 4 + (l / 6.0) * (l / 6.0) / 4;
                if (s2 > 1.0) continue;
                std::array<float, 2> fm{}, f{};
                Spin_Density_Sfac(*e.st, 1, 1, e.st->Ph.Nsym(1), 1, 0, e.st->Ph.Cen(1), {float(h), float(k), float(l)}, float(s2), fm, &f);
                F.push_back({{h, k, l}, {f[0], f[1]}});
            }
    double worst = 0.0, peak = 0.0;
    for (int t = 0; t < 40; ++t) {
        const int i = (t * 7) % 32, j = (t * 11 + 3) % 32, k = (t * 13 + 5) % 32;
        std::complex<double> rho;
        for (const auto& [hkl, f] : F)
            rho += f * std::polar(1.0, -2 * Pi * (hkl[0] * i / 32.0 + hkl[1] * j / 32.0 + hkl[2] * k / 32.0));
        rho /= cell.Volume;
        const float got = g.v[std::size_t(i + 32 * (j + 32 * k))];
        worst = std::max(worst, std::fabs(got - rho.real()));
        peak = std::max(peak, std::fabs(rho.real()));
    }
    EXPECT_LT(worst, 1e-4 * std::max(1.0, peak));
    EXPECT_GT(peak, 1e-3);
}

// The same map from numpy: the full coefficient grid (every reflection with s <= 1 and its Friedel
// mate, F / V) transformed by numpy.fft.fftn, whose kernel exp(-2 pi i h.r) is the synthesis's.
TEST(SpinDensityMap, AgreesWithNumpyOnTheSameCoefficients) {
    if (!std::filesystem::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    Test_Support::Scratch_Dir dir("spin_density_numpy");
    Engine_Phase e("P 1", 4.0f);
    e.atom(1, "MPOL", {0.1f, 0.2f, 0.3f}, -1, {{19, 2.0f}, {20, 0.5f}});
    e.atom(2, "MPOL", {0.6f, 0.45f, 0.8f}, -1, {{19, -0.7f}});
    Job_Code(e.st->Pat) = dir.file("job");
    Write_Spin_Density_File(*e.st, 1, 1, 0, 2);
    Grid_File g;
    ASSERT_TRUE(g.read(dir.file("job_dens.pgrid")));
    const int n = 32;
    ASSERT_EQ(g.n[0], n);
    std::vector<float> C(std::size_t(2 * n * n * n), 0.0f); // (re, im), i fastest
    const double V = e.st->Ph.Phase_Metrics(1).Volume;
    for (int h = -8; h <= 8; ++h)
        for (int k = -10; k <= 10; ++k)
            for (int l = -12; l <= 12; ++l) {
                const double s2 = (h / 4.0) * (h / 4.0) / 4 + (k / 5.0) * (k / 5.0) / 4 + (l / 6.0) * (l / 6.0) / 4;
                if (s2 > 1.0) continue;
                std::array<float, 2> fm{}, f{};
                Spin_Density_Sfac(*e.st, 1, 1, 1, 2, 0, 1, {float(h), float(k), float(l)}, float(s2), fm, &f);
                const std::size_t at = std::size_t(((h + n) % n) + n * (((k + n) % n) + n * ((l + n) % n)));
                C[2 * at] = float(f[0] / V);
                C[2 * at + 1] = float(f[1] / V);
            }
    const std::string cin = dir.file("c.bin"), rout = dir.file("rho.bin"), script = dir.file("fft.py");
    std::ofstream(cin, std::ios::binary).write(reinterpret_cast<const char*>(C.data()), std::streamsize(C.size() * 4));
    std::ofstream(script) << R"(import sys
try:
    import numpy as np
except ImportError:
    sys.exit(77)
n = 32
c = np.fromfile(sys.argv[1], dtype=np.float32).view(np.complex64).reshape((n, n, n), order='F')
rho = np.real(np.fft.fftn(c.astype(np.complex128)))
rho.astype(np.float32).flatten(order='F').tofile(sys.argv[2])
)";
    const int rc = Test_Support::Run_Program({"/usr/bin/python3", script, cin, rout}, "/dev/null");
    if (rc == 77) TESSERA_PEER_SKIP() << "python3-numpy is absent";
    ASSERT_EQ(rc, 0);
    std::vector<float> rho(g.v.size());
    std::ifstream(rout, std::ios::binary).read(reinterpret_cast<char*>(rho.data()), std::streamsize(rho.size() * 4));
    double worst = 0.0, peak = 0.0;
    for (std::size_t i = 0; i < rho.size(); ++i) {
        worst = std::max(worst, double(std::fabs(rho[i] - g.v[i])));
        peak = std::max(peak, double(std::fabs(rho[i])));
    }
    EXPECT_GT(peak, 1e-2);
    EXPECT_LT(worst, 1e-5 * std::max(1.0, peak)) << "peak " << peak;
}

TEST(SpinDensityMap, GridStepAndRefusals) {
    Test_Support::Scratch_Dir dir("spin_density_grid");
    {
        Engine_Phase e("P 1", 4.0f); // 4 x 5 x 6
        e.atom(1, "MPOL", {0, 0, 0}, -1, {{19, 1.0f}});
        e.st->Ph.NN_GRID(1, 1) = 32;
        e.st->Ph.NN_GRID(2, 1) = 32;
        e.st->Ph.NN_GRID(3, 1) = 32;
        Job_Code(e.st->Pat) = dir.file("a");
        Write_Spin_Density_File(*e.st, 1, 1, 0, 1);
        Grid_File g;
        ASSERT_TRUE(g.read(dir.file("a_dens.pgrid")));
        // step 4/32: 32, 40 -> 64, 48 -> 64
        EXPECT_EQ(g.n[0], 32);
        EXPECT_EQ(g.n[1], 64);
        EXPECT_EQ(g.n[2], 64);
    }
    {
        // A grid beyond the limit is refused before anything is allocated, and no file is left.
        Engine_Phase e("P 1", 4.0f);
        e.atom(1, "MPOL", {0, 0, 0}, -1, {{19, 1.0f}});
        e.st->Ph.NN_GRID(1, 1) = 1 << 22;
        Job_Code(e.st->Pat) = dir.file("b");
        Write_Spin_Density_File(*e.st, 1, 1, 0, 1);
        EXPECT_FALSE(std::filesystem::exists(dir.file("b_dens.pgrid")));
        EXPECT_NE(std::find(e.cap.lines.begin(), e.cap.lines.end(), " => Error Allocating memory for RHO array"), e.cap.lines.end());
    }
    {
        // A file that cannot be opened is reported, not announced as written.
        Engine_Phase e("P 1", 4.0f);
        e.atom(1, "MPOL", {0, 0, 0}, -1, {{19, 1.0f}});
        Job_Code(e.st->Pat) = dir.file("no_such_folder/c");
        Write_Spin_Density_File(*e.st, 1, 1, 0, 1);
        EXPECT_NE(std::find(e.cap.lines.begin(), e.cap.lines.end(), " => The spin-density file is not written"), e.cap.lines.end());
    }
}

} // namespace
} // namespace refine
