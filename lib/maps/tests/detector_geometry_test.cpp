// Detector geometry: the flat detector's worked example, pixel -> angles -> pixel for each kind, the
// scattering vectors of frames by scan type, the geometries Pixel_To_Zvec cannot serve, and the
// time-of-flight detector.
#include <gtest/gtest.h>

#include <cmath>

#include "maps/detector_geometry.hpp"
#include "maps/diffractometer_frames.hpp"
#include "numors/instrument_definition.hpp"
#include "numors/orientation.hpp"

using namespace TSML_Diffractometer;

namespace {

// Checks the detector routines mostly by round trips: mode 0 turns a pixel into angles, mode -1
// turns the angles back, and the result must match the start. Scattering vectors are compared with
// the laboratory formula after being rotated through the expected setting. The geometry,
// wavelength and instrument are globals shared by the tests, so each test sets what it needs
// before calling, and offsets are written after Set_Detector_Geometry. This constant is 180/pi,
// for degrees.
constexpr float Deg = 57.29577951f;

TEST(DetectorGeometry, FlatDetectorExample) {
    Set_Detector_Geometry(488.0f, 1.0f, 1.0f, 128, 128, 2);
    EXPECT_TRUE(Detector_Geometry.Geometry_Set);
    struct Case {
        float j, i, gamma, nu;
    };
    // With 128 pixels numbered from 0 the centre is 63.5, where both angles vanish. An edge lies
    // 63.5 from it at a distance of 488, which is atan(0.1301) = 7.41 degrees. Column 0 gives
    // positive gamma and row 127 positive nu.
    for (const Case& c : {Case{63.5f, 63.5f, 0.0f, 0.0f}, Case{0.0f, 63.5f, std::atan(63.5f / 488.0f) * Deg, 0.0f},
                          Case{63.5f, 127.0f, 0.0f, std::atan(63.5f / 488.0f) * Deg}}) {
        float g, n, x, z, j = c.j, i = c.i;
        // Starts at a value other than 0, so the check proves that the routine writes status.
        int status = 5;
        Detector_Pixel_Angles(0, 0.0f, g, n, x, z, j, i, status);
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(g, c.gamma, 1e-4f) << c.j << " " << c.i;
        EXPECT_NEAR(n, c.nu, 1e-4f) << c.j << " " << c.i;
    }
}

TEST(DetectorGeometry, PixelAnglesRoundTripEveryKind) {
    for (int kind = 1; kind <= 3; ++kind) {
        Set_Detector_Geometry(400.0f, 1.2f, 0.9f, 100, 80, kind);
        // Three different offsets, one of them negative, so that a swapped or dropped one would
        // break the round trip.
        Detector_Geometry.Det_Offset_X = 1.5f;
        Detector_Geometry.Det_Offset_Y = -2.0f;
        Detector_Geometry.Det_Offset_Z = 0.75f;
        for (auto [j0, i0] : {std::pair{10.0f, 20.0f}, std::pair{87.25f, 3.5f}, std::pair{50.0f, 70.0f}}) {
            float g, n, x, z, j = j0, i = i0;
            int status = 0;
            Detector_Pixel_Angles(0, 35.0f, g, n, x, z, j, i, status);
            // Both start outside the detector, so a pixel that was never written would show up in
            // the comparison.
            float jb = -1, ib = -1;
            Detector_Pixel_Angles(-1, 35.0f, g, n, x, z, jb, ib, status);
            EXPECT_EQ(status, 0) << "kind " << kind;
            EXPECT_NEAR(jb, j0, 2e-2f) << "kind " << kind;
            EXPECT_NEAR(ib, i0, 2e-2f) << "kind " << kind;
        }
        // a border pixel comes back outside (the curved kind within rounding of the border: just beyond it)
        Set_Detector_Geometry(400.0f, 1.2f, 0.9f, 100, 80, kind);
        // The 80 rows run from 0 to 79, so 79.01 is just beyond the last. Kinds 2 and 3 must
        // already refuse row 0 itself, while kind 1 is tried slightly outside it.
        for (float border : {kind == 1 ? -0.01f : 0.0f, 79.01f}) {
            float g, n, x, z, j = 40.0f, i = border;
            int status = 0;
            Detector_Pixel_Angles(0, 0.0f, g, n, x, z, j, i, status);
            // The same j and i serve as output here; only the status matters.
            Detector_Pixel_Angles(-1, 0.0f, g, n, x, z, j, i, status);
            EXPECT_EQ(status, -1) << "kind " << kind << " row " << border;
        }
    }
}

TEST(DetectorGeometry, CylinderPixelAngles) {
    Set_Detector_Geometry(400.0f, 1.0f, 1.0f, 101, 81, 2); // the kind-1 formulas whatever the kind
    Detector_Geometry.Det_Offset_X = 3.0f;
    // The centre column of 101 is 50, and an offset of 3 with a pixel size of 1 moves X = 0 to
    // column 53.
    float gamma = 10.0f, nu = 0, j = 50.0f + 3.0f, i = 20.0f;
    int status = 7;
    Cylinder_Pixel_Angles(0, gamma, nu, j, i, status);
    EXPECT_NEAR(gamma, 10.0f, 1e-5f); // the column where X = 0: nothing added to the gamma given
    // Height over radius is taken directly as an angle in radians: 20/400 = 0.05, or 2.865
    // degrees. An arctangent would give 2.862, outside the tolerance.
    EXPECT_NEAR(nu, (40.0f - 20.0f) / 400.0f * Deg, 1e-4f);
    float jb = 0, ib = 0;
    Cylinder_Pixel_Angles(-1, gamma, nu, jb, ib, status);
    EXPECT_EQ(status, 7); // left as the caller set it
    EXPECT_NEAR(jb, 53.0f, 1e-5f);
    EXPECT_NEAR(ib, 20.0f, 1e-3f);
    // The detector reaches 40/400 rad, about 5.7 degrees, above its centre, so 80 lies far outside
    // and this time status is written.
    nu = 80.0f;
    Cylinder_Pixel_Angles(-1, gamma, nu, jb, ib, status);
    EXPECT_EQ(status, -1);
}

TEST(DetectorGeometry, PixelToZvecByScanType) {
    // Sets the wavelength to 1.3, which the expected components below divide by.
    TSML_Numors::Set_Current_UB(1.3f, TSML_Math3D::Identity3);
    Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
    TSML_Numors::Numor_SXTAL_Type n;
    // Order as the cases read it: phi, chi, omega, gamma.
    n.Angles = {10.0f, 20.0f, 30.0f, 40.0f, 0.0f};
    n.Point_Params.allocate(7, 2);
    for (int f = 1; f <= 2; ++f)
        for (int r = 4; r <= 7; ++r) n.Point_Params(r, f) = 5.0f * r + f;
    struct Case {
        const char* scan;
        float gamma0, omega, chi, phi; // frame 2
    };
    for (int kind = 1; kind <= 3; ++kind)
    for (const Case& c : {Case{"omega", 40, 22, 20, 10}, Case{"phi", 40, 30, 20, 22}, Case{"q-scan", 22, 27, 32, 37},
                          Case{"2theta", 40, 30, 20, 10}}) {
        Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, kind);
        Detector_Geometry.Det_Offset_X = 1.0f;
        Detector_Geometry.Det_Offset_Z = -2.0f;
        n.Scan_Type = c.scan;
        Vec3 z;
        // Row comes before column in this call, so it matches i = 3 and j = 25 below.
        ASSERT_TRUE(Pixel_To_Zvec(3, 25, 2, n, z)) << c.scan;
        float g, nu, x, zz, j = 25, i = 3;
        int status;
        Detector_Pixel_Angles(0, c.gamma0, g, nu, x, zz, j, i, status);
        Vec3 lab;
        // Turning z through the setting must restore the laboratory vector, whatever the scan
        // type.
        Phi_Frame_To_Lab(z, c.omega, c.chi, c.phi, lab);
        const float cn = std::cos(nu / Deg);
        EXPECT_NEAR(lab[0], std::sin(g / Deg) * cn / 1.3f, 1e-5f) << c.scan;
        EXPECT_NEAR(lab[1], (std::cos(g / Deg) * cn - 1.0f) / 1.3f, 1e-5f) << c.scan;
        EXPECT_NEAR(lab[2], std::sin(nu / Deg) / 1.3f, 1e-5f) << c.scan;
    }
    Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
    // geometries that cannot serve report it and give z = 0
    Vec3 z{1, 1, 1};
    n.Scan_Type = "q-scan";
    // Only two frames were allocated.
    EXPECT_FALSE(Pixel_To_Zvec(0, 0, 3, n, z)); // no such frame
    n.Point_Params.allocate(4, 2);
    EXPECT_FALSE(Pixel_To_Zvec(0, 0, 1, n, z)); // a q-scan needs rows 4 to 7
    EXPECT_EQ(z, (Vec3{0, 0, 0}));
    // A default-constructed geometry, to be refused before any pixel is converted.
    Detector_Geometry = Detector_Geometry_Type{};
    n.Scan_Type = "omega";
    EXPECT_FALSE(Pixel_To_Zvec(0, 0, 1, n, z)); // zero geometry
    Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 1);
    // The geometry is valid again, so the zero wavelength is what must cause the refusal. It stays
    // 0 after this test.
    TSML_Numors::Current_Wave = 0.0f;
    EXPECT_FALSE(Pixel_To_Zvec(0, 0, 1, n, z));
}

TEST(DetectorGeometry, FromTheCurrentInstrumentAndTof) {
    TSML_Numors::Set_Default_Diffractometer();
    // Set before the next call, which copies the offsets from the instrument.
    TSML_Numors::Current_Instrm.Det_Offsets = {0.5f, 0.25f, -1.0f};
    // The sixth argument is left out, so the 300 and 64 given here are ignored in favour of the
    // instrument's 488 and 32.
    Set_Detector_Geometry(300.0f, 1.0f, 1.0f, 64, 64); // five of six: all from the instrument
    EXPECT_FLOAT_EQ(Detector_Geometry.Det_Distance, 488.0f);
    EXPECT_EQ(Detector_Geometry.Pixels_H, 32);
    EXPECT_EQ(Detector_Geometry.Det_Kind, 2);
    EXPECT_FLOAT_EQ(Detector_Geometry.Det_Offset_X, 0.5f);
    EXPECT_FLOAT_EQ(Detector_Geometry.Det_Offset_Y, 0.25f);
    EXPECT_FLOAT_EQ(Detector_Geometry.Det_Offset_Z, -1.0f);

    Set_Tof_Detector_Geometry(10000.0f, 500.0f, 400.0f, 300.0f, 2.0f, 1.0f, -3.0f, 5.0f, 3956.0f, 256, 128);
    float wave = 0, nu = 0, gamma = 0, x, z, j = 20.0f, time = 4000.0f, i = -15.0f;
    int status = 0;
    // Time takes part in the round trip through the wavelength, and must come back within 0.5 of
    // 4000.
    Tof_Pixel_Angles(0, 30.0f, wave, nu, gamma, x, z, j, time, i, status);
    EXPECT_EQ(status, 0);
    float jb, ib, tb;
    Tof_Pixel_Angles(-1, 30.0f, wave, nu, gamma, x, z, jb, tb, ib, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(jb, 20.0f, 1e-2f);
    EXPECT_NEAR(ib, -15.0f, 1e-2f);
    EXPECT_NEAR(tb, 4000.0f, 0.5f);
    // This is 95 degrees away from the detector setting of 30, so no pixel can be hit.
    gamma = 125.0f;
    Tof_Pixel_Angles(-1, 30.0f, wave, nu, gamma, x, z, jb, tb, ib, status);
    EXPECT_EQ(status, -1);
}

} // namespace
