// Frames, rotations and four-circle angles: 1,000 random reflections in each mode of Angles_From_Hkl put in
// diffraction position (checked here and by numpy with the matrices written out from the convention
// table), the bisecting and range rules, psi rotations that keep the laboratory vector, and the
// normal-beam, lifted-detector and Laue angles that give their vectors back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "maps/diffractometer_frames.hpp"
#include "maps/normal_beam.hpp"
#include "atoms/geometry_state.hpp"
#include "maps/psi_scans.hpp"
#include "numors/instrument_definition.hpp"
#include "peer_python.hpp"
#include "peer_skip.hpp"

using namespace TSML_Diffractometer;

namespace {

const Mat3 Default_UB{{{-0.0989455f, 0.0045075f, -0.1588914f},
                       {0.0671905f, -0.1487497f, -0.0460609f},
                       {-0.1005396f, -0.0642365f, 0.0607861f}}};

void expect_vec(const Vec3& a, const Vec3& b, float tol, const std::string& what = {}) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " component " << i;
}

// The laboratory vector of a reflection in diffraction position: |z| (cos theta, -sin theta, 0).
Vec3 diffraction_position(float zn, float theta) {
    const float r = 0.0174532925f;
    return {zn * std::cos(theta * r), -zn * std::sin(theta * r), 0.0f};
}

const char* numpy_check = R"(
import sys
import numpy as np
def P(a):
    a = np.radians(a); c, s = np.cos(a), np.sin(a)
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])
def X(a):
    a = np.radians(a); c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])
worst = 0.0
n = 0
for line in sys.stdin:
    v = [float(x) for x in line.split()]
    if len(v) != 16: continue
    ub = np.array(v[0:9]).reshape(3, 3); h = np.array(v[9:12]); tt, om, ch, ph = v[12:16]
    z = ub @ h
    lab = P(om) @ X(ch) @ P(ph) @ z
    t = np.radians(tt / 2)
    ref = np.linalg.norm(z) * np.array([np.cos(t), -np.sin(t), 0.0])
    worst = max(worst, float(np.max(np.abs(lab - ref))))
    n += 1
print(n, worst)
)";

TEST(DiffractometerFrames, AnglesFromHklInEveryMode) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> idx(-6.0f, 6.0f);
    std::ostringstream peer;
    peer.precision(9);
    int checked = 0;
    for (int mode = 1; mode <= 4; ++mode) {
        for (int k = 0; k < 1000; ++k) {
            const Vec3 h{idx(rng), idx(rng), idx(rng)};
            float tt = 0, om = 0, ch = 0, ph = 0;
            int status = -9;
            Angles_From_Hkl(h, tt, om, ch, ph, status, 1.1f, &Default_UB, mode);
            if (status != 0) continue;
            const Vec3 z = Mat_Vec(Default_UB, h);
            Vec3 lab;
            Phi_Frame_To_Lab(z, om, ch, ph, lab);
            expect_vec(lab, diffraction_position(Norm(z), tt / 2), 2e-5f, "mode " + std::to_string(mode));
            ++checked;
            for (const auto& row : Default_UB)
                for (float x : row) peer << x << ' ';
            peer << h[0] << ' ' << h[1] << ' ' << h[2] << ' ' << tt << ' ' << om << ' ' << ch << ' ' << ph << '\n';
        }
    }
    EXPECT_GT(checked, 3000);
    std::istringstream out(Maps_Test::Run_Python(numpy_check, "", peer.str()));
    int n = 0;
    double worst = 1;
    if (!(out >> n >> worst)) TESSERA_PEER_SKIP() << "numpy under /usr/bin/python3";
    EXPECT_EQ(n, checked);
    EXPECT_LT(worst, 2e-5);
}

TEST(DiffractometerFrames, BisectingAndRangeRules) {
    float tt, om, ch, ph;
    int status;
    Bisecting_Angles(1.0f, {0, 0, 0.2f}, tt, om, ch, ph, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(ch, 90.0f);
    EXPECT_FLOAT_EQ(ph, 0.0f);
    EXPECT_NEAR(om, std::asin(0.1) * 57.29578, 1e-5);
    EXPECT_FLOAT_EQ(tt, 2 * om);
    struct Case {
        Vec3 z;
        int status;
    };
    for (const Case& c : {Case{{0, 0, 0.00005f}, 1}, Case{{2.4f, 0, 0}, 2}}) {
        Bisecting_Angles(1.0f, c.z, tt, om, ch, ph, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(tt + om + ch + ph, 0.0f);
    }
    // Zvec_From_Angles at omega = theta and back
    Vec3 z;
    Zvec_From_Angles(1.3f, 50.0f, 25.0f, 33.0f, -120.0f, z);
    Bisecting_Angles(1.3f, z, tt, om, ch, ph, status);
    EXPECT_NEAR(tt, 50.0f, 1e-3f);
    EXPECT_NEAR(ch, 33.0f, 1e-3f);
    EXPECT_NEAR(ph, -120.0f, 1e-3f);
    // mode 2 is the other branch of mode 1
    float t1, o1, c1, p1, t2, o2, c2, p2;
    Angles_From_Hkl({1, 2, 1}, t1, o1, c1, p1, status, 1.0f, &Default_UB, 1);
    Angles_From_Hkl({1, 2, 1}, t2, o2, c2, p2, status, 1.0f, &Default_UB, 2);
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(o1, o2);
    EXPECT_NEAR(Angle_In_Range(p1 + 180.0f), p2, 1e-4f);
    // with the current instrument (2theta limits 2..130): a 2theta above the limit writes 2theta and omega only
    TSML_Numors::Set_Default_Diffractometer();
    bool seen = false;
    for (float k = 1; k < 40 && !seen; k += 1) {
        float keep_chi = 11.0f, keep_phi = 12.0f;
        Angles_From_Hkl({k, 0, 0}, tt, om, keep_chi, keep_phi, status);
        if (status == 1 && tt > 130.0f) {
            seen = true;
            EXPECT_FLOAT_EQ(om, tt / 2);
            EXPECT_EQ(keep_chi, 11.0f);
            EXPECT_EQ(keep_phi, 12.0f);
        }
    }
    EXPECT_TRUE(seen);
    struct Range {
        float in, angle_in_range, half_turn;
    };
    for (const Range& r : {Range{540, 180, -180}, Range{-190, 170, 170}, Range{180, 180, -180}, Range{-180, -180, 180},
                           Range{725, 5, 5}}) {
        EXPECT_FLOAT_EQ(Angle_In_Range(r.in), r.angle_in_range) << r.in;
        EXPECT_FLOAT_EQ(Half_Turn(r.in), r.half_turn) << r.in;
    }
    Vec3 a{1, 0, 0}, b{2, 0, 0};
    Mat3 m{{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}};
    Orthonormal_Triple(a, b, m, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(m[0][0], 9.0f);
}

TEST(PsiScans, RotationKeepsTheLaboratoryVector) {
    const Vec3 h{1, 2, 3};
    const Vec3 z = Mat_Vec(Default_UB, h);
    float tt, om0, ch0, ph0;
    int status;
    Bisecting_Angles(1.0f, z, tt, om0, ch0, ph0, status);
    ASSERT_EQ(status, 0);
    Vec3 lab0;
    Phi_Frame_To_Lab(z, om0, ch0, ph0, lab0);
    float first[3] = {};
    for (float psi : {0.0f, 45.0f, 130.0f, -75.0f, 360.0f}) {
        float om = om0, ch = ch0, ph = ph0, back = -999;
        Psi_Rotate_Setting(h, z, psi, Default_UB, om, ch, ph, status);
        ASSERT_EQ(status, 0);
        Vec3 lab;
        Phi_Frame_To_Lab(z, om, ch, ph, lab);
        expect_vec(lab, lab0, 2e-5f, "psi " + std::to_string(psi));
        Psi_From_Setting(h, z, om, ch, ph, Default_UB, back, status);
        EXPECT_NEAR(Half_Turn(back - psi + 0.0f) == -180.0f ? 180.0f : Half_Turn(back - psi), 0.0f, 1e-2f) << psi;
        if (psi == 0.0f) first[0] = om, first[1] = ch, first[2] = ph;
        if (psi == 360.0f) {
            EXPECT_NEAR(om, first[0], 1e-3f);
            EXPECT_NEAR(ch, first[1], 1e-3f);
            EXPECT_NEAR(ph, first[2], 1e-3f);
        }
    }
    Vec3 u1, u2;
    Psi_Reference_Vectors({0, 0, 2}, Default_UB, u1, u2, status);
    expect_vec(u1, Mat_Vec(Default_UB, {0, 1, 0}), 1e-7f);
    float om = 1, ch = 2, ph = 3;
    Psi_Rotate_Setting({0, 0, 0}, z, 10.0f, Default_UB, om, ch, ph, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(om + ch + ph, 6.0f);
}

TEST(PsiScans, VerticalVectorAndFlatCone) {
    // a setting that puts the vector vertical in the laboratory: no vertical plane to measure psi in
    const Vec3 z{0, 0, 0.3f};
    float om = 0, ch = 0, ph = 0;
    int status = 0;
    Psi_Rotate_Setting({0, 0, 1}, z, 20.0f, TSML_Math3D::Identity3, om, ch, ph, status);
    EXPECT_EQ(status, -1);
    // flat cone: an axis pointing away from z comes back with its sign changed
    Vec3 n{0, 0, -1};
    float psi, chi, phi, gamma, omega, nu;
    const Mat3 ub{{{0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.2f}}};
    Flat_Cone_Angles(1.0f, Mat_Vec(ub, {1, 0, 1}), ub, n, psi, chi, phi, gamma, omega, nu, status);
    EXPECT_EQ(n, (Vec3{0, 0, 1}));
    EXPECT_EQ(status, 0);
    // in the setting found the axis stays perpendicular to the scattered beam
    Vec3 nl, zl;
    Phi_Frame_To_Lab({0, 0, 1}, omega, chi, phi, nl);
    Phi_Frame_To_Lab(Mat_Vec(ub, {1, 0, 1}), omega, chi, phi, zl);
    const Vec3 beam{zl[0], zl[1] + 1.0f, zl[2]}; // k' = z + k, k = (0, 1/lambda, 0)
    EXPECT_NEAR(nl[0] * beam[0] + nl[1] * beam[1] + nl[2] * beam[2], 0.0f, 1e-4f);
}

TEST(PsiScans, ScanStepsAndLimits) {
    const Vec3 z{0.3f, 0.1f, 0.2f};
    float psi[4], om[4], ch[4], ph[4];
    bool in[4];
    const Angle_Limits wide{{{-180, 180}, {-180, 180}, {-180, 180}}};
    std::ostringstream msg;
    Psi_Scan_Settings(z, 30.0f, 0.0f, 90.0f, 4, wide, psi, om, ch, ph, in, nullptr, msg);
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(in[k]);
        EXPECT_NEAR(psi[k], 30.0f * k, 1e-4f);
    }
    EXPECT_TRUE(msg.str().empty());
    // along the scan the laboratory scattering vector stays where the first setting put it
    Vec3 lab0;
    Phi_Frame_To_Lab(z, om[0], ch[0], ph[0], lab0);
    for (int k = 1; k < 4; ++k) {
        Vec3 lab;
        Phi_Frame_To_Lab(z, om[k], ch[k], ph[k], lab);
        expect_vec(lab, lab0, 2e-5f, "psi step " + std::to_string(k));
    }
    // a flag left set by an earlier failure of the geometry module does not skip the steps
    TSML_Geometry::Err_Geometry.set("stale");
    Psi_Scan_Settings(z, 30.0f, 0.0f, 90.0f, 4, wide, psi, om, ch, ph, in, nullptr, msg);
    EXPECT_TRUE(in[3]);
    EXPECT_TRUE(msg.str().empty());
    // a single step gives the setting at psi1 instead of dividing by zero
    Psi_Scan_Settings(z, 30.0f, 15.0f, 90.0f, 1, wide, psi, om, ch, ph, in, nullptr, msg);
    EXPECT_TRUE(in[0]);
    EXPECT_FLOAT_EQ(psi[0], 15.0f);
    // limits that only the equivalent setting (omega + 180, -chi, phi + 180) meets
    const float o = om[0], c = ch[0], p = ph[0];
    const Angle_Limits eq{{{Angle_In_Range(o + 180) - 0.01f, Angle_In_Range(o + 180) + 0.01f},
                           {-c - 0.01f, -c + 0.01f},
                           {Angle_In_Range(p + 180) - 0.01f, Angle_In_Range(p + 180) + 0.01f}}};
    Psi_Scan_Settings(z, 30.0f, 15.0f, 90.0f, 1, eq, psi, om, ch, ph, in, nullptr, msg);
    EXPECT_TRUE(in[0]);
    EXPECT_NEAR(ch[0], -c, 1e-3f);
}

TEST(NormalBeam, AnglesGiveTheirVectorsBack) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-0.6f, 0.6f);
    int good = 0;
    for (int k = 0; k < 500; ++k) {
        const Vec3 z{u(rng), u(rng), u(rng)};
        float g, o, n;
        int status;
        Normal_Beam_Angles(1.0f, z, g, o, n, status);
        if (status != 0) {
            EXPECT_EQ(g + o + n, 0.0f);
            continue;
        }
        ++good;
        EXPECT_GE(g, 0.0f);
        Vec3 back;
        Normal_Beam_Zvec_Nu(1.0f, g, o, n, back);
        expect_vec(back, z, 2e-5f);
    }
    EXPECT_GT(good, 100);
    struct Case {
        Vec3 z;
        float wave;
        int status;
    };
    // vectors at the edge of reach (x = lambda |z|^2 / 2r near 1): a setting reported as found is a true one,
    // never angles clamped into range
    std::uniform_real_distribution<float> edge(-3e-7f, 3e-7f), dir(0.0f, 6.2831853f), elev(0.05f, 0.95f);
    for (int k = 0; k < 2000; ++k) {
        const float zn = 0.2f + elev(rng) * 1.7f, r = zn * zn / 2.0f * (1.0f + edge(rng)), a = dir(rng);
        const float z3 = std::sqrt(std::max(zn * zn - r * r, 0.0f));
        const Vec3 v{r * std::cos(a), r * std::sin(a), z3};
        float g, o, n;
        int status = 9;
        Normal_Beam_Angles(1.0f, v, g, o, n, status);
        if (status != 0) continue;
        Vec3 back;
        Normal_Beam_Zvec_Nu(1.0f, g, o, n, back);
        expect_vec(back, v, 1e-3f, "edge vector");
    }
    // vertical vector, beyond the sphere, too short
    for (const Case& c : {Case{{0, 0, 0.5f}, 1.0f, -1}, Case{{1.5f, 0, 0}, 1.5f, 2}, Case{{0.0001f, -0.0001f, 1.2f}, 1.5f, -2},
                          Case{{0, 0, 0.00001f}, 1.0f, 1}}) {
        float g = 5, o = 5, n = 5;
        int status = 0;
        Normal_Beam_Angles(c.wave, c.z, g, o, n, status);
        EXPECT_EQ(status, c.status) << c.z[0] << " " << c.z[2];
        EXPECT_EQ(g + o + n, 0.0f);
    }
    // from indices: the side 0 becomes 1, the other side changes the signs of gamma and theta
    int side = 0, status = 0;
    std::array<float, 4> a{}, b{};
    Normal_Beam_Angles_From_Hkl(1.0f, Default_UB, {1, 1, 0}, side, a, status);
    EXPECT_EQ(side, 1);
    ASSERT_EQ(status, 0);
    int other = -1;
    Normal_Beam_Angles_From_Hkl(1.0f, Default_UB, {1, 1, 0}, other, b, status);
    EXPECT_FLOAT_EQ(b[0], -a[0]);
    EXPECT_FLOAT_EQ(b[3], -a[3]);
    Vec3 zn;
    Normal_Beam_Zvec_Nu(1.0f, a[0], a[1], a[2], zn);
    expect_vec(zn, Mat_Vec(Default_UB, {1, 1, 0}), 2e-5f);
}

TEST(NormalBeam, ConversionsAndLaue) {
    float g, o, n;
    int status;
    Bisecting_To_Normal_Beam(40.0f, 0.0f, 0.0f, 25.0f, g, o, n, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(n, 0.0f, 1e-5f);
    EXPECT_NEAR(g, 40.0f, 1e-4f);
    EXPECT_NEAR(o, 45.0f, 1e-4f);
    float tt, th, ch, ph;
    Bisecting_To_Normal_Beam(50.0f, 0.0f, 20.0f, 10.0f, g, o, n, status);
    Normal_Beam_To_Bisecting(g, o, n, tt, th, ch, ph);
    EXPECT_NEAR(tt, 50.0f, 1e-3f);
    EXPECT_NEAR(ch, 20.0f, 1e-3f);
    EXPECT_NEAR(ph, 10.0f, 1e-3f);
    // a lifted detector at nu = 0 gives the bisecting angles
    const Vec3 z = Mat_Vec(Default_UB, {1, -1, 2});
    float bt, bo, bc, bp;
    Bisecting_Angles(1.2f, z, bt, bo, bc, bp, status);
    Angles_Fixed_Nu(1.2f, z, 0.0f, ch, ph, g, o, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(g, bt, 1e-3f);
    EXPECT_NEAR(o, bo, 1e-3f);
    EXPECT_NEAR(ch, bc, 1e-3f);
    const float s45 = std::sqrt(2.0f) / 1.0f; // |z| of theta = 45 at lambda 1
    Angles_Fixed_Nu(1.0f, {s45, 0, 0}, 90.0f, ch, ph, g, o, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g, 90.0f);
    EXPECT_EQ(o, 90.0f);
    Angles_Fixed_Nu(1.0f, {1.0f, 0, 0}, 90.0f, ch, ph, g, o, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(ch + ph + g + o, 0.0f);
    // Laue: the vector of (1.5, 30, 10) gives them back; success leaves the status alone
    Vec3 q;
    Lab_Zvec(1.5f, 30.0f, 10.0f, q);
    float w;
    status = 42;
    Laue_Angles_From_Zvec(q, w, g, n, status);
    EXPECT_EQ(status, 42);
    EXPECT_NEAR(w, 1.5f, 1e-5f);
    EXPECT_NEAR(g, 30.0f, 1e-3f);
    EXPECT_NEAR(n, 10.0f, 1e-3f);
    Laue_Angles_From_Zvec({0.1f, 0.2f, 0}, w, g, n, status);
    EXPECT_EQ(status, 1);
}

} // namespace
