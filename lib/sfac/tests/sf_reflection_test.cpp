// Single-reflection structure factors: the same |F|^2 as the list path (powder and single crystal),
// derivatives of every parameter kind against central differences, and the rules of the derivative
// array (codes, shared codes, signs, accumulation, zero occupancy).
#include <gtest/gtest.h>

#include <functional>

#include "sfac_fixture.hpp"

using namespace Sfac_Test;

namespace {

// Compares |F|^2 from the single-reflection entries, one working from form-factor tables alone and
// one from list tables, with the list calculation, and tests the derivatives they return.
// Number_Codes gives the parameters their codes, Parameter and Step find the value and step behind
// a code, and Check_Derivatives shifts that value both ways to get central differences. The
// derivative for code n stands at index n - 1, and code 0 leaves a parameter out. The entries add
// to the array, so a caller must zero it first.
const std::array<float, 6> Beta{0.006f, 0.004f, 0.005f, 0.0007f, -0.0005f, 0.0004f};

// One anisotropic and two isotropic atoms of three elements, two of them partly occupied. The list
// is returned by value, so a test can set codes or occupancies in its copy without affecting later
// calls.
Atom_List_Type Three() {
    return Atoms({Atom("Pb1", "Pb", {0.121f, 0.237f, 0.352f}, 0.9f, 0.6f, Beta),
                  Atom("S1", "S", {0.413f, 0.088f, 0.671f}, 1.0f, 0.5f),
                  Atom("O1", "O", {0.702f, 0.551f, 0.149f}, 0.8f, 1.1f)});
}

// Every parameter of every atom its own code: x y z occ B (then six betas for the aniso atom).
int Number_Codes(Atom_List_Type& atoms) {
    // Codes run on from 1 through the atoms. The anisotropic first atom takes 1 to 11 (x y z 1-3,
    // occupancy 4, B 5, betas 6-11), the other two take 12-16 and 17-21, so Three() gives n = 21.
    int n = 0;
    for (auto& a : atoms.Atoms) {
        for (int m = 0; m < 3; ++m) a.X_Code[m] = ++n, a.X_Mult[m] = 1;
        a.Occ_Code = ++n, a.Occ_Mult = 1;
        a.Biso_Code = ++n, a.Biso_Mult = 1;
        if (a.Th_Type == "aniso")
            for (int p = 0; p < 6; ++p) a.U_Code[p] = ++n, a.U_Mult[p] = 1;
    }
    return n;
}

// The parameter of code n, for the differences.
float& Parameter(Atom_List_Type& atoms, int code) {
    // Returns a reference into the caller's list, so assigning to it shifts the atom itself. Beta
    // codes of isotropic atoms stay 0 and can't match, since codes start at 1.
    for (auto& a : atoms.Atoms) {
        for (int m = 0; m < 3; ++m)
            if (a.X_Code[m] == code) return a.X[m];
        if (a.Occ_Code == code) return a.Occ;
        if (a.Biso_Code == code) return a.Biso;
        for (int p = 0; p < 6; ++p)
            if (a.U_Code[p] == code) return a.U[p];
    }
    throw std::logic_error("no such code");
}

// Steps large enough that single-precision noise stays far below the differences: |F|^2 is quadratic
// in an occupancy and nearly exponential in B, so their steps can be large.
float Step(Atom_List_Type& atoms, int code) {
    for (auto& a : atoms.Atoms) {
        if (a.Occ_Code == code || a.Biso_Code == code) return 0.05f;
        for (int p = 0; p < 6; ++p)
            if (a.U_Code[p] == code) return 2e-3f;
    }
    // Whatever is neither an occupancy, a B nor a beta is taken for a coordinate; an unknown code
    // gets this step too and is caught by Parameter.
    return 1e-3f;
}

using Sf2_Function = std::function<float(const Atom_List_Type&, std::span<float>)>;

// Takes the atoms by value because it numbers their codes. The function passed in returns |F|^2
// and adds derivatives if its span is not empty.
void Check_Derivatives(Atom_List_Type atoms, const Sf2_Function& sf2) {
    const int n = Number_Codes(atoms);
    // One element more than there are codes: with n = 21, code 21 goes to index 20 and index 21
    // must still be 0 at the end, which shows a write past the last code.
    std::vector<float> d(n + 1, 0.0f);
    const float f = sf2(atoms, d);
    ASSERT_GT(f, 0.0f);
    std::vector<double> fd(n + 1, 0.0), noise(n + 1, 0.0);
    for (int c = 1; c <= n; ++c) {
        // A new copy for each code keeps the shifts apart. The codes are copied with it, so
        // Parameter still finds the value.
        Atom_List_Type p = atoms;
        const float h = Step(p, c);
        const float v = Parameter(p, c);
        Parameter(p, c) = v + h;
        // The empty span asks for the value alone; the array d keeps the derivatives from the
        // first call.
        const double up = sf2(p, {});
        Parameter(p, c) = v - h;
        const double down = sf2(p, {});
        fd[c] = (up - down) / (2.0 * h);
        // Allowance for single-precision rounding: an error of about 3e-6 of f is divided by the
        // step, giving 3e-3 f for a coordinate step of 1e-3 but only 6e-5 f for an occupancy step
        // of 0.05.
        noise[c] = 3e-6 * f / h;
    }
    for (int c = 1; c <= n; ++c)
        EXPECT_NEAR(d[c - 1], fd[c], 1e-3 * std::abs(fd[c]) + noise[c]) << "code " << c;
    EXPECT_EQ(d[n], 0.0f);
}

struct Setting {
    const char* group;
    float lambda;
};

} // namespace

TEST(SfReflection, SameSquaredModulusAsTheListPath) {
    const auto cell = Cell({6.3f, 7.7f, 8.9f, 90, 97.0f, 90});
    for (const Setting& s : {Setting{"P 21 21 21", 1.54059f}, Setting{"P 1 21/c 1", 1.54059f}, Setting{"C 1 c 1", 0.70932f}}) {
        SCOPED_TRACE(s.group);
        const SpaceGroup_Type g = Group(s.group);
        const Atom_List_Type atoms = Three();
        Hkl_Sf_List_Type r = Reflections(cell, 2);
        SF_Tables T;
        Calc_SF_List(T, atoms, g, r, "XRA", s.lambda);
        SF_Tables S;
        Init_Form_Factor_Tables(S, atoms, {"XRA", s.lambda});
        ASSERT_FALSE(Err_SFac.Err_Flag);
        float largest = 0;
        // The tolerance below is taken from the strongest reflection, because rounding in the sums
        // does not shrink with a weak |F|^2.
        for (const auto& x : r.Reflections) largest = std::max(largest, x.F_Calc * x.F_Calc);
        for (int i = 1; i <= r.Count; ++i) {
            const auto& x = r.at(i);
            // -h sits at the mirrored place of the list.
            const auto& minus = r.at(r.Count + 1 - i);
            ASSERT_EQ(minus.Hkl, (Hkl3{-x.Hkl[0], -x.Hkl[1], -x.Hkl[2]}));
            const float s2 = x.S * x.S;
            float single = 0, powder = 0, table = 0, table_p = 0;
            // The mode letter works in either case. S gives |F|^2 of h itself, P the mean over h
            // and -h.
            Calc_SF_Reflection(S, 'S', 'X', x.Hkl, s2, atoms, g, single);
            Calc_SF_Reflection(S, 'p', 'X', x.Hkl, s2, atoms, g, powder);
            Calc_SF_Reflection_Table(T, 's', 'X', i, s2, atoms, g, table);
            Calc_SF_Reflection_Table(T, 'P', 'X', i, s2, atoms, g, table_p);
            const float tol = 2e-5f * largest;
            EXPECT_NEAR(single, x.F_Calc * x.F_Calc, tol);
            EXPECT_NEAR(table, x.F_Calc * x.F_Calc, tol);
            // With anomalous terms in an acentric group the two mates differ, so a powder value
            // matches neither: 100 and 104 would give 102.
            const float mean = 0.5f * (x.F_Calc * x.F_Calc + minus.F_Calc * minus.F_Calc);
            EXPECT_NEAR(powder, mean, tol);
            EXPECT_NEAR(table_p, mean, tol);
            // With the centre at the origin F(h) equals F(-h) even with anomalous terms, so the
            // mean is the single value.
            if (g.Centric_Code == 2) {
                EXPECT_NEAR(powder, single, tol);
            }
        }
    }
}

TEST(SfReflection, WithoutAnomalousTermsPowderEqualsSingleCrystal) {
    const auto cell = Cell({6.3f, 7.7f, 8.9f, 90, 90, 90});
    const SpaceGroup_Type g = Group("P 21 21 21");
    SF_Tables S;
    // No wavelength is given, so f' and f'' are 0 and |F(h)| = |F(-h)| holds in this acentric
    // group as well.
    Init_Form_Factor_Tables(S, Three(), {"XRA"});
    for (Hkl3 h : {Hkl3{1, 2, 3}, Hkl3{2, -1, 1}, Hkl3{-3, 1, 2}}) {
        const float sv = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda(h, cell);
        float p = 0, s = 0;
        Calc_SF_Reflection(S, 'P', 'X', h, sv * sv, Three(), g, p);
        Calc_SF_Reflection(S, 'S', 'X', h, sv * sv, Three(), g, s);
        EXPECT_NEAR(p, s, 1e-5f * s);
    }
}

TEST(SfReflection, DerivativesAgreeWithCentralDifferences) {
    const auto cell = Cell({6.3f, 7.7f, 8.9f, 90, 97.0f, 90});
    for (const Setting& s : {Setting{"P 21 21 21", 1.54059f}, Setting{"P 1 21/c 1", 1.54059f}}) {
        const SpaceGroup_Type g = Group(s.group);
        for (char mode : {'P', 'S'})
            for (char rad : {'X', 'N', 'E'})
                for (Hkl3 h : {Hkl3{1, 2, 3}, Hkl3{2, -1, 1}, Hkl3{-3, 1, 2}}) {
                    SCOPED_TRACE(std::string(s.group) + " " + mode + rad + " " + std::to_string(h[0]) +
                                 std::to_string(h[1]) + std::to_string(h[2]));
                    const float sv = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda(h, cell);
                    const char* code = rad == 'X' ? "XRA" : rad == 'N' ? "NUC" : "ELE";
                    SF_Tables S;
                    // Built once from the unshifted atoms: these tables depend on the elements,
                    // not on positions, occupancies or B, so they serve every shifted copy.
                    Init_Form_Factor_Tables(S, Three(), {code, s.lambda});
                    Check_Derivatives(Three(), [&](const Atom_List_Type& a, std::span<float> d) {
                        float v = 0;
                        Calc_SF_Reflection(S, mode, rad, h, sv * sv, a, g, v, d);
                        return v;
                    });
                    // The list-table entry: tables built for the perturbed atoms each time.
                    Hkl_Sf_List_Type one;
                    // A list of one reflection made by hand, which is why the table entry below is
                    // asked for number 1. Its S must belong to the same indices, since the calls
                    // take the square of the same sv.
                    one.Reflections.resize(1);
                    one.Reflections[0].Hkl = h;
                    one.Reflections[0].S = sv;
                    one.Count = 1;
                    Check_Derivatives(Three(), [&](const Atom_List_Type& a, std::span<float> d) {
                        SF_Tables T;
                        Hkl_Sf_List_Type r = one;
                        Calc_SF_List(T, a, g, r, code, s.lambda);
                        float v = 0;
                        Calc_SF_Reflection_Table(T, mode, rad, 1, sv * sv, a, g, v, d);
                        return v;
                    });
                }
    }
}

TEST(SfReflection, RulesOfTheDerivativeArray) {
    const SpaceGroup_Type g = Group("P 21 21 21");
    const Hkl3 h{1, 2, 3};
    // The entry takes s^2 as given, so no cell is needed here and any fixed value will do.
    const float s2 = 0.05f;
    SF_Tables S;
    Init_Form_Factor_Tables(S, Three(), {"XRA", 1.54059f});
    auto deriv = [&](const Atom_List_Type& a, int times = 1) {
        std::vector<float> d(4, 0.0f);
        float v;
        // The array is zeroed once, before the loop, so times = 2 shows whether a second call adds
        // to the first.
        for (int t = 0; t < times; ++t) Calc_SF_Reflection(S, 'S', 'X', h, s2, a, g, v, d);
        return d;
    };
    Atom_List_Type none = Three();
    EXPECT_EQ(deriv(none), std::vector<float>(4, 0.0f)); // every code 0
    Atom_List_Type first = Three(), second = Three(), both = Three(), negative = Three();
    first.Atoms[0].X_Code[0] = 1, first.Atoms[0].X_Mult[0] = 1;
    second.Atoms[1].X_Code[0] = 1, second.Atoms[1].X_Mult[0] = 1;
    // Two atoms share code 1, and their derivatives must add up in the one element.
    both.Atoms[0].X_Code[0] = 1, both.Atoms[1].X_Code[0] = 1;
    both.Atoms[0].X_Mult[0] = both.Atoms[1].X_Mult[0] = 1;
    negative.Atoms[0].X_Code[0] = 1, negative.Atoms[0].X_Mult[0] = -0.5f;
    const float d1 = deriv(first)[0], d2 = deriv(second)[0];
    ASSERT_NE(d1, 0.0f);
    EXPECT_FLOAT_EQ(deriv(both)[0], d1 + d2);
    EXPECT_FLOAT_EQ(deriv(negative)[0], -0.5f * d1); // the multiplier whole, not its sign alone
    Atom_List_Type doubled = first;
    doubled.Atoms[0].X_Mult[0] = 2.0f;
    EXPECT_FLOAT_EQ(deriv(doubled)[0], 2.0f * d1);
    EXPECT_FLOAT_EQ(deriv(first, 2)[0], 2 * d1);
    // A code beyond the array is reported, the others still accumulate.
    Atom_List_Type far = first;
    // Code 9 would go to index 8 of an array of four. It has to raise the error without disturbing
    // the derivative of code 1.
    far.Atoms[2].Occ_Code = 9;
    const auto d = deriv(far);
    EXPECT_TRUE(Err_SFac.Err_Flag);
    EXPECT_FLOAT_EQ(d[0], d1);
}

TEST(SfReflection, ZeroOccupancyHasAFiniteOccupancyDerivative) {
    const SpaceGroup_Type g = Group("P 21 21 21");
    const auto cell = Cell({6.3f, 7.7f, 8.9f, 90, 90, 90});
    const Hkl3 h{2, 1, 1};
    const float sv = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda(h, cell);
    SF_Tables S;
    Atom_List_Type atoms = Three();
    // Getting the derivative by dividing the atom's contribution by its occupancy would be 0 / 0
    // here.
    atoms.Atoms[2].Occ = 0.0f;
    Init_Form_Factor_Tables(S, atoms, {"NUC"});
    atoms.Atoms[2].Occ_Code = 1, atoms.Atoms[2].Occ_Mult = 1;
    std::vector<float> d(1, 0.0f);
    float v0, v1, v2;
    Calc_SF_Reflection(S, 'S', 'N', h, sv * sv, atoms, g, v0, d);
    atoms.Atoms[2].Occ = 1e-3f;
    Calc_SF_Reflection(S, 'S', 'N', h, sv * sv, atoms, g, v1);
    // The difference is centred on 0, so one side needs a negative occupancy. |F|^2 is quadratic
    // in it, which makes the central difference exact apart from rounding.
    atoms.Atoms[2].Occ = -1e-3f;
    Calc_SF_Reflection(S, 'S', 'N', h, sv * sv, atoms, g, v2);
    ASSERT_TRUE(std::isfinite(d[0]));
    EXPECT_NEAR(d[0], (v1 - v2) / 2e-3f, 1e-3f * std::abs(d[0]) + 1e-3f);
}

TEST(SfReflection, RadiationLettersAndTablesThatDoNotFitAreRefused) {
    const SpaceGroup_Type g = Group("P 21 21 21");
    SF_Tables S;
    const Atom_List_Type atoms = Three();
    Init_Form_Factor_Tables(S, atoms, {"XRA"});
    struct Case {
        char radiation;
        const char* text;
    };
    // Radiation letters must be upper case, unlike the mode letters. N and E are known letters,
    // but S was set up for X-rays, so they get the message about the tables instead.
    for (const Case& c : {Case{'x', "Unknown radiation code: x"}, Case{'Q', "Unknown radiation code: Q"},
                          Case{'N', "Structure-factor tables not set up for this list"},
                          Case{'E', "Structure-factor tables not set up for this list"}}) {
        float v = -3.0f;
        Calc_SF_Reflection(S, 'S', c.radiation, {1, 1, 1}, 0.04f, atoms, g, v);
        EXPECT_EQ(Err_SFac.message(), c.text);
        EXPECT_EQ(v, -3.0f);
    }
    Atom_List_Type two = atoms;
    // The vector still has three atoms; the lower count alone makes the tables unfit.
    two.N_Atoms = 2;
    float v = -3.0f;
    Calc_SF_Reflection(S, 'S', 'X', {1, 1, 1}, 0.04f, two, g, v);
    EXPECT_EQ(Err_SFac.message(), "Structure-factor tables not set up for this list");
    // The list-table entry: no list set up, then a reflection number outside the list.
    Calc_SF_Reflection_Table(S, 'S', 'X', 1, 0.04f, atoms, g, v);
    EXPECT_EQ(Err_SFac.message(), "Structure-factor tables not set up for this list");
    Hkl_Sf_List_Type r = Reflections(Cell({5, 5, 5, 90, 90, 90}), 1);
    // This call gives S a reflection list, so the refusals below come from the reflection number
    // alone. Valid numbers are 1 to r.Count, and 0 and r.Count + 1 are the nearest on either side.
    Calc_SF_List(S, atoms, g, r);
    for (int n : {0, r.Count + 1}) {
        Calc_SF_Reflection_Table(S, 'S', 'X', n, 0.04f, atoms, g, v);
        EXPECT_EQ(Err_SFac.message(), "Structure-factor tables not set up for this list") << n;
        EXPECT_EQ(v, -3.0f);
    }
}
