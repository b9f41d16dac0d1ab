// Intensity corrections of powder reflections: the four preferred-orientation models against a numpy
// transcription averaged over python3-cctbx's point-group rotations, every derivative against finite
// differences, the time-of-flight absorption and extinction branches, and the refused models.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "refine/intensities/preferred_orientation.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

using namespace refine;

// Checks the intensity corrections of single reflections. A Job holds an engine state with one
// phase, one pattern and two preferred axes, and its cw, tof and ed methods each correct an
// intensity of 1, so that the number returned is the correction itself. Tests set model parameters
// through the prof and glb references, then compare the result with tabulated values, closed forms
// or a central difference. Parameter codes and MAXS must be set before derivatives are asked for,
// and a model that a method does not support ends in a Fatal_Stop.
struct Job {
    std::unique_ptr<Engine_State> st;
    Capture_Messages cap;
    Metric_Coefficients m;
    Job(const char* group, const Metric_Coefficients& g) : m(g) {
        Refinement_Dims d;
        d.MaxREFLX = 4;
        d.MaxPOINT = 4;
        d.MaxPARAM = 30;
        d.MaxOVERL = 4;
        d.NPATT = 1;
        d.NATS = 2;
        st = Make_Engine_State(d);
        Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        st->Ctl.NPHASE = 1;
        TSML_Symmetry::Set_SpaceGroup(group, st->Ph.Phase_SpaceGroup(1));
        axis(1, {0, 0, 1});
        axis(2, {1, 1, 0});
    }
    // Stores the three components of the axis and, in slot 4, its squared reciprocal length. The
    // two belong together: a direction changed without slot 4 would give wrong angles between
    // reflection and axis.
    void axis(int a, const Po_Vec3& p) {
        for (int i = 0; i < 3; ++i) st->PP.Pref_Dir(1, i + 1, a, 1) = p[std::size_t(i)];
        st->PP.Pref_Dir(1, 4, a, 1) = Inverse_D2(m, p);
    }
    // Returns a reference, so tests can assign through it, and the derivative check can take the
    // address of a slot and shift its value in place.
    float& prof(int k) { return st->PP.Prof_Par(1, k, 1); }
    float& glb(int k) { return st->Pat.Glb_Par(k, 1); }
    // The models of the reference: G1 0.7, G2 0.1; axes (0 0 1) r 1.3 fraction 0.6, (1 1 0) r 0.8.
    void models(int nor) {
        // Sets the parameters of all models at once; Nor decides which are used. Slots 12 and 13
        // serve models 0 and 1, slots 85 onward hold pairs of r and fraction for the axes.
        st->Pat.Nor(1) = nor;
        prof(12) = 0.7f;
        prof(13) = 0.1f;
        st->PP.naxes(1, 1) = 2;
        st->PP.N_Int_steps(1, 1) = 7;
        prof(85) = 1.3f;
        // The second axis gets the remainder 1 - 0.6 = 0.4. For (0 0 2) of P n m a, model 2 then
        // gives 0.6 * 1.3^-3 + 0.4 * (1 / 0.8)^-1.5 = 0.2731 + 0.2862 = 0.5593, as in the table.
        prof(86) = 0.6f;
        prof(87) = 0.8f;
        prof(88) = 0.25f; // the last fraction is never read
    }
    // q is 1/d^2, and 0.25 q is (sin theta / lambda)^2. sin2 is passed separately and need not
    // agree with q. Without a vector d the derivative count is 0 and the intensity alone is
    // computed.
    float cw(const Po_Vec3& h, float sin2, int w = 1, std::vector<float>* d = nullptr) {
        float I = 1.0f;
        const float q = Inverse_D2(m, h);
        Pref_Orient_CW(*st, 1, w, 1, 1, q, 0.25f * q, h, m, sin2, I, d ? 1 : 0, d ? d->data() : nullptr);
        return I;
    }
    float tof(const Po_Vec3& h, std::vector<float>* d = nullptr) {
        float I = 1.0f;
        const float q = Inverse_D2(m, h);
        // Column 4 of REFS must hold the d spacing of this reflection before the call; h must not
        // be (0 0 0), for which q is 0.
        st->Dyn.REFS(1, 4, 1) = 1.0f / std::sqrt(q);
        Pref_Orient_TOF(*st, 1, 1, 1, q, 0.25f * q, h, m, I, d ? 1 : 0, d ? d->data() : nullptr);
        return I;
    }
    float ed(const Po_Vec3& h, std::vector<float>* d = nullptr) {
        float I = 1.0f;
        const float q = Inverse_D2(m, h);
        Pref_Orient_Factor(*st, 1, 1, 1, q, 0.25f * q, h, m, I, d ? 1 : 0, d ? d->data() : nullptr);
        return I;
    }
};

// One space group with its cell and the expected factors p0 to p3, one for each value of Nor. The
// metric lists the terms in h^2, k^2 and l^2 first, then the cross terms; for P -3 m 1 the last
// one, in hk, equals the h^2 term because the reciprocal angle is 60 degrees.
struct Group_Case {
    const char* symbol;
    Metric_Coefficients m;
    struct Row {
        int h, k, l;
        double p0, p1, p2, p3;
    };
    std::vector<Row> rows;
};

// tools/pref_orient_reference.py (numpy with python3-cctbx rotations), sin^2 theta 0.3, 7 azimuth steps.
const std::vector<Group_Case> groups = {
    {"P n m a",
     {0.0139061944f, 0.0342935528f, 0.0206434139f, 0, 0, 0},
     {{1, 0, 0, 5.1622966, 0.627095817, 1.24871263, 0.955053615},
      {1, 1, 1, 1.89055059, 0.832526871, 0.986619683, 0.938153656},
      {2, 1, 3, 1.26562113, 1.36704016, 0.689635535, 0.942729505},
      {0, 0, 2, 1, 2.72390671, 0.559316383, 0.956085498},
      {3, -1, 2, 1.78611666, 0.871308182, 0.892412822, 0.94272208}}},
    {"P 21 21 21",
     {0.0198373339f, 0.0115620303f, 0.00797193878f, 0, 0, 0},
     {{1, 0, 0, 5.1622966, 0.627095817, 1.38687243, 0.94386001},
      {1, 1, 1, 2.21254888, 0.752955302, 1.09112446, 0.942159708},
      {2, 1, 3, 1.58260254, 0.980675728, 0.852547364, 0.936665754},
      {0, 0, 2, 1, 2.72390671, 0.559316383, 0.956085498},
      {3, -1, 2, 2.49347016, 0.711600859, 1.16259844, 0.939676264}}},
    {"P -3 m 1",
     {0.055532417f, 0.055532417f, 0.0342935528f, 0, 0, 0.055532417f},
     {{1, 0, 0, 5.1622966, 0.627095817, 1.36272327, 0.949950488},
      {1, 1, 1, 2.35273103, 0.730062568, 1.1045222, 0.942914103},
      {2, 1, 3, 1.57997954, 0.982498468, 0.835243757, 0.938908026},
      {0, 0, 2, 1, 2.72390671, 0.559316383, 0.956085498},
      {3, -1, 2, 2.00440067, 0.798792543, 0.996737209, 0.940695385}}},
    {"P 1 21/c 1",
     {0.0394557343f, 0.0168662506f, 0.0128835051f, 0, 0.0112902022f, 0},
     {{1, 0, 0, 3.1347113, 0.661421433, 1.33393343, 0.938410368},
      {1, 1, 1, 1.81042587, 0.861476964, 1.02123141, 0.934481062},
      {2, 1, 3, 1.42757128, 1.1172782, 0.851931845, 0.930601503},
      {0, 0, 2, 1, 2.72390671, 0.56877024, 0.953880487},
      {3, -1, 2, 1.92307578, 0.822095739, 1.07192568, 0.931142056}}},
};

TEST(PreferredOrientation, FourModelsAgainstTheNumpyTranscription) {
    for (const Group_Case& g : groups) {
        for (const auto& r : g.rows) {
            const Po_Vec3 h{float(r.h), float(r.k), float(r.l)};
            const double want[4] = {r.p0, r.p1, r.p2, r.p3};
            for (int nor = 0; nor <= 3; ++nor) {
                // A new Job for each model keeps CORR and the parameters of one case out of the
                // next.
                Job j(g.symbol, g.m);
                j.models(nor);
                const float P = j.cw(h, 0.3f);
                EXPECT_NEAR(P, want[nor], 2e-5 * want[nor]) << g.symbol << " " << r.h << r.k << r.l << " model " << nor;
                // CORR equals the returned factor because the intensity starts at 1 and the
                // displacement parameter in slot 2 is still 0.
                EXPECT_EQ(j.st->Dyn.CORR(1, 1), P);
                // Models 0 to 2 depend on the angles to the axes and not on sin2, so the same
                // reference values hold for time of flight. Model 3 is refused there.
                if (nor <= 2) EXPECT_NEAR(j.tof(h), want[nor], 2e-5 * want[nor]) << "TOF " << g.symbol;
            }
        }
    }
}

TEST(PreferredOrientation, EnergyDispersiveUsesTheReflectionAlone) {
    // Without images the March-Dollase factor is that of h itself: (0 0 2) along the axis gives G1^-3.
    Job j("P n m a", groups[0].m);
    j.models(1);
    // G2 is the part of the intensity that is not oriented; at 0 the bare power remains, 0.7^-3 =
    // 2.915 along the axis and (1 / 0.7)^-1.5 = 0.586 across it.
    j.prof(13) = 0.0f;
    EXPECT_NEAR(j.ed({0, 0, 2}), std::pow(0.7, -3.0), 1e-5);
    EXPECT_NEAR(j.ed({1, 0, 0}), std::pow(1.0 / 0.7, -1.5), 1e-5);
}

TEST(PreferredOrientation, EdgeCases) {
    const Metric_Coefficients m = groups[0].m;
    {   // No model asked for: P = 1 and CORR holds the displacement factor alone.
        Job j("P n m a", m);
        j.st->Pat.Nor(1) = 1;
        // models is not called in this block, so G1 and G2 are left unset. For (2 1 3) q is
        // 0.2757, and the expected value is exp(-0.0689) = 0.933.
        j.prof(2) = 0.5f;
        const float q = Inverse_D2(m, {2, 1, 3});
        EXPECT_FLOAT_EQ(j.cw({2, 1, 3}, 0.3f), std::exp(-2.0f * 0.5f * 0.25f * q));
    }
    {   // Model 1 with G1 = 1: t = 1 for every direction, whatever G2.
        Job j("P n m a", m);
        j.models(1);
        j.prof(12) = 1.0f;
        // The factor is G2 + (1 - G2) t, here 0.4 + 0.6 * 1 = 1.
        j.prof(13) = 0.4f;
        EXPECT_NEAR(j.cw({2, 1, 3}, 0.3f), 1.0f, 1e-6);
    }
    {   // Model 0: parallel to the axis gives 1; perpendicular uses (pi/2)^2.
        Job j("P n m a", m);
        j.models(0);
        EXPECT_NEAR(j.cw({0, 0, 2}, 0.3f), 1.0f, 1e-6);
        // 2.4674013 is (pi/2)^2 and the result 5.1623 is the table's p0 for (1 0 0). The cell is
        // orthogonal, so every image of (1 0 0) stays perpendicular to the axis.
        EXPECT_NEAR(j.cw({1, 0, 0}, 0.3f), 0.1 + 0.9 * std::exp(0.7 * 2.4674013), 1e-4);
    }
    {   // Model 2 with one axis: fraction 1 whatever is stored.
        Job j("P n m a", m);
        j.models(2);
        // This must follow models, which sets two axes. With a single axis model 2 reduces to
        // model 1 with G1 = 1.3 and G2 = 0, which k computes for comparison.
        j.st->PP.naxes(1, 1) = 1;
        j.prof(86) = 0.3f;
        Job k("P n m a", m);
        k.models(1);
        k.prof(12) = 1.3f;
        k.prof(13) = 0.0f;
        EXPECT_NEAR(j.cw({2, 1, 3}, 0.3f), k.cw({2, 1, 3}, 0.3f), 1e-6);
    }
    {   // A zero or negative March-Dollase parameter stays finite.
        Job j("P n m a", m);
        j.models(2);
        // The March-Dollase expression divides by r and raises the result to -1.5: r = 0 would
        // divide by zero, and a negative base would give NaN.
        j.prof(85) = 0.0f;
        j.prof(87) = -0.5f;
        EXPECT_TRUE(std::isfinite(j.cw({2, 1, 3}, 0.3f)));
        j.models(1);
        j.prof(12) = 0.0f;
        EXPECT_TRUE(std::isfinite(j.cw({2, 1, 3}, 0.3f)));
    }
    {   // A reflection of the second wavelength carries the ratio, the first weight 1.
        Job j("P n m a", m);
        j.st->Pat.Ratio(2, 1) = 0.5f;
        EXPECT_FLOAT_EQ(j.cw({1, 1, 1}, 0.3f, 1), 1.0f);
        EXPECT_FLOAT_EQ(j.cw({1, 1, 1}, 0.3f, 2), 0.5f);
    }
}

// The code of profile slot k, its multiplier 1.
int& code_of(Job& j, int k) {
    // A multiplier of 1 keeps the derivative by the parameter equal to the derivative by the
    // slot's own value, which is what the finite difference measures.
    j.st->PP.Prof_Mult(1, k, 1) = 1.0f;
    return j.st->PP.Prof_Code(1, k, 1);
}

// The routine's term of parameter code against the central difference of the corrected intensity by
// *p. The vector comes in as ones, so the structure-factor part is the factor itself.
void expect_derivative(const std::function<float(std::vector<float>*)>& run, float* p, int code, int npar,
                       double tol, const std::string& what) {
    std::vector<float> d(std::size_t(npar) + 1, 1.0f);
    const float I = run(&d);
    // The step follows the size of the parameter but has a floor: 0.7 moves by 7e-4, while a
    // parameter at 0 still moves by 5e-5.
    const float x = *p, step = std::max(std::fabs(x), 0.05f) * 1e-3f;
    *p = x + step;
    const double up = run(nullptr);
    *p = x - step;
    const double dn = run(nullptr);
    *p = x;
    const double fd = (up - dn) / (2.0 * step);
    // The tolerance is relative for slopes above 1 in size and absolute below, where single
    // precision noise would spoil a relative test.
    EXPECT_NEAR(d[std::size_t(code)] - I, fd, tol * std::max(1.0, std::fabs(fd))) << what << " parameter " << code;
}

TEST(PreferredOrientation, DerivativesAgainstFiniteDifferences) {
    const Po_Vec3 h{2, 1, 3};
    for (int nor = 0; nor <= 3; ++nor) {
        Job j("P 1 21/c 1", groups[3].m);
        j.models(nor);
        j.prof(2) = 0.3f;
        j.st->Pat.Glb_More(1) = 1;
        j.glb(10) = 0.05f;
        j.glb(11) = 0.3f;
        j.glb(12) = 0.2f;
        // The runs below use the second wavelength, so the intensity is proportional to this ratio
        // and its derivative is not trivially 0.
        j.st->Pat.Ratio(2, 1) = 0.5f;
        std::vector<std::pair<float*, int>> ps = {{&j.prof(2), 0}, {&j.glb(10), 0}, {&j.glb(11), 0},
                                                  {&j.glb(12), 0}, {&j.st->Pat.Ratio(2, 1), 0}};
        // Only parameters the model reads are tested. Slot 88 is left out for models 2 and 3
        // because the last fraction has no effect.
        if (nor <= 1) {
            ps.push_back({&j.prof(12), 0});
            ps.push_back({&j.prof(13), 0});
        } else {
            ps.push_back({&j.prof(85), 0});
            ps.push_back({&j.prof(86), 0});
            ps.push_back({&j.prof(87), 0});
        }
        // Parameter numbers: profile slots through Prof_Code, globals through Glb_Code.
        const int slots_cw[] = {2, 12, 13, 85, 86, 87};
        int c = 0;
        // Numbers the parameters from 1 and finds the code slot of each by comparing addresses.
        // Models 0 and 1 end with 7 parameters, models 2 and 3 with 8.
        for (auto& [p, pc] : ps) {
            pc = ++c;
            for (int k : slots_cw)
                if (p == &j.prof(k)) code_of(j, k) = c;
            for (int k = 10; k <= 12; ++k)
                if (p == &j.glb(k)) j.st->Pat.Glb_Code(k, 1) = c, j.st->Pat.Glb_Mult(k, 1) = 1.0f;
            // The ratio lives in its own array, but its code and multiplier are those of global
            // slot 13.
            if (p == &j.st->Pat.Ratio(2, 1)) j.st->Pat.Glb_Code(13, 1) = c, j.st->Pat.Glb_Mult(13, 1) = 1.0f;
        }
        j.st->Ctl.MAXS = c;
        for (auto [p, pc] : ps)
            expect_derivative([&](std::vector<float>* d) { return j.cw(h, 0.3f, 2, d); }, p, pc, c, 2e-3,
                              "CW model " + std::to_string(nor));
    }
}

TEST(PreferredOrientation, TimeOfFlightAbsorptionAndExtinction) {
    const Metric_Coefficients m = groups[0].m;
    const Po_Vec3 h{1, 1, 1};
    // Absorption kinds 1 to 4 (kind 4 on both sides of x = 3), extinction on both sides of y = 1.
    struct Case {
        int iab;
        float a1, a2, ext;
    };
    const Case cases[] = {{1, 0.3f, 0.05f, 0.0f}, {1, 0.0001f, 0.0002f, 0.0f}, {2, 0.4f, 0.0f, 0.0f},
                          {3, 0.2f, 0.0f, 0.0f},   {4, 0.3f, 0.0f, 0.0f},       {4, 2.0f, 0.0f, 0.0f},
                          {0, 0.0f, 0.0f, 0.2f},   {0, 0.0f, 0.0f, 40.0f},      {1, 0.3f, 0.05f, 3.0f}};
    for (const Case& cs : cases) {
        Job j("P n m a", m);
        j.models(1);
        j.st->Pat.Iabscor(1) = cs.iab;
        // This is 2 sin(theta) for a detector at 150 degrees, 2 sin(75) = 1.932; multiplied by d
        // it gives the wavelength by Bragg's law.
        j.glb(9) = 2.0f * std::sin(0.5f * 150.0f / 57.29578f);
        j.st->PP.Cell_Volume(1, 1, 1) = 318.7f;
        j.st->Dyn.FF(1, 1) = 2.5e4f;
        j.prof(2) = 0.2f;
        j.prof(41) = cs.a1;
        j.prof(42) = cs.a2;
        j.prof(17) = cs.ext;
        // The position in this list fixes the code: slots 2, 12, 13, 17, 41 and 42 become
        // parameters 1 to 6, so the extinction term is entry 4.
        const int slots[] = {2, 12, 13, 17, 41, 42};
        int c = 0;
        for (int k : slots) code_of(j, k) = ++c;
        j.st->Ctl.MAXS = c;
        for (int i = 0; i < c; ++i) {
            const int k = slots[i];
            // Skips parameters that the case does not use: extinction when it is off, the first
            // absorption coefficient when no kind is chosen, and the second one for kinds other
            // than 1.
            if ((k == 17 && cs.ext <= 0.0f) || (k == 41 && cs.iab == 0) || (k == 42 && cs.iab != 1)) continue;
            expect_derivative([&](std::vector<float>* d) { return j.tof(h, d); }, &j.prof(k), i + 1, c, 3e-3,
                              "Iabscor " + std::to_string(cs.iab) + " ext " + std::to_string(cs.ext));
        }
        if (cs.ext <= 0.0f) {
            // Without extinction there is no Extinc term at all.
            std::vector<float> d(std::size_t(c) + 1, 0.0f);
            // The vector starts from zeros here, not ones, so scaling leaves entry 4 at exactly 0
            // and any added extinction term would show.
            j.tof(h, &d);
            EXPECT_EQ(d[4], 0.0f);
        }
    }
    // The series and the closed form of kind 1 meet at x = 0.001.
    const Tof_Absorption lo = Tof_Absorption_Factor(1, 0.0f, 0.001f, 1.0f, 0.5f);
    // At x = 0.001 the factor is about 0.9990. Rounding exp(-0.002) to single precision can be off
    // by 3e-8, which is 1.5e-5 of the 0.002 it is divided by, so the tolerance cannot be much
    // tighter.
    const Tof_Absorption hi = Tof_Absorption_Factor(1, 0.0f, 0.0010001f, 1.0f, 0.5f);
    EXPECT_NEAR(lo.A, (1.0 - std::exp(-0.002)) / 0.002, 1e-6);
    EXPECT_NEAR(hi.A, lo.A, 2e-5); // the closed form loses digits to 1 - exp(-2x) in single precision
}

TEST(PreferredOrientation, RefusedModelsStopWithTheirTexts) {
    struct Case {
        int kind, nor;
        const char* text;
    };
    // Kind 0 runs cw, 1 tof and 2 ed. The highest model accepted is 3, 2 and 1 in that order, and
    // each method is tried just above its limit; two further rows go past 3 or below 0.
    const Case cases[] = {{2, 2, " P.Orient. Model not available"}, {2, 3, " Illegal value of NORI"},
                          {1, 3, " Illegal value of NORI for TOF"}, {1, 4, " Illegal value of NORI"},
                          {0, 4, " Illegal value of NORI"},         {0, -1, " Illegal value of NORI"}};
    for (const Case& c : cases) {
        Job j("P n m a", groups[0].m);
        j.models(c.nor);
        // If nothing is thrown the string stays empty and the comparison fails, so a model
        // accepted by mistake is reported as well.
        std::string got;
        try {
            if (c.kind == 0) j.cw({1, 1, 1}, 0.3f);
            else if (c.kind == 1) j.tof({1, 1, 1});
            else j.ed({1, 1, 1});
        } catch (const Fatal_Stop& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.text) << c.kind << " " << c.nor;
    }
}

} // namespace
