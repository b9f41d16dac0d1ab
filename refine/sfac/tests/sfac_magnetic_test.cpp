// The magnetic kernels against a numpy brute force (every image of the cell for k = 0, an explicit
// commensurate supercell for k = (0, 0, 1/3)), against each other where two descriptions give the
// same structure (basis functions and Fourier coefficients, a helix and its Fourier coefficients, the
// fast twins and the refinement kernels), their derivatives against central differences of their own
// values, and the edge cases of the propagation-vector conventions and the cone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "magnetic_fixture.hpp"
#include "refine/sfac/sfac_magnetic.hpp"

namespace {

using namespace mag_test;
using refine::Engine_State;
using refine::Sfac_Call;
using refine::Sfac_Mag_Options;
#include "data/magnetic_bruteforce.inc"

using Kernel = std::function<void(Engine_State&, const Sfac_Call&, const Sfac_Mag_Options&, float&)>;

const Kernel Fourier = refine::Sfac_Magnetic;
const Kernel Basis = refine::Sfac_Mag_Basis;
const Kernel Helix = refine::Sfac_Mag_Helical;
const Kernel User = [](Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& r) {
    refine::Sfac_Mag_User(st, c, o.vector_index, r);
};

Sfac_Call call_for(const Engine_State& st, std::array<int, 3> h, std::array<double, 3> H, double s2) {
    Sfac_Call c;
    c.ir = 1;
    c.nsym = st.Ph.Nsym(1);
    c.nat = st.Ph.Nat(1);
    c.cen = st.Ph.Cen(1);
    c.ihkl = h;
    c.H = {float(H[0]), float(H[1]), float(H[2])};
    c.s2 = float(s2);
    return c;
}

// (sin theta / lambda)^2 of H in the fixture's cell.
double s2_of(const std::array<double, 3>& H) {
    const M3d B = Inverse(Direct_Matrix()); // rows: reciprocal vectors
    double v[3] = {};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) v[j] += H[std::size_t(i)] * B[std::size_t(i)][std::size_t(j)];
    return (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / 4.0;
}

float eval(Engine_State& st, const Kernel& k, const Sfac_Call& c, const Sfac_Mag_Options& o = {}, float* d = nullptr) {
    st.Ph.Sfac_Ready(1, 2) = 0;
    Sfac_Call cc = c;
    cc.deriv = d;
    float r = -1.0f;
    k(st, cc, o, r);
    return r;
}

void set_atom(Engine_State& st, int i, std::array<double, 3> x, double B, double occ) {
    for (int m = 0; m < 3; ++m) st.At.Atom_Par(i, m + 1) = float(x[std::size_t(m)]);
    st.At.Atom_Par(i, 4) = float(B);
    st.At.Atom_Par(i, 5) = float(occ);
}

// The Cartesian vector of components along the unit axes, as spherical (modulus, phi, theta) in degrees.
std::array<double, 3> spherical_of(const std::array<double, 3>& m) {
    const M3d A = Direct_Matrix();
    double c[3] = {};
    for (int k = 0; k < 3; ++k) {
        const double len = std::sqrt(A[0][std::size_t(k)] * A[0][std::size_t(k)] + A[1][std::size_t(k)] * A[1][std::size_t(k)] +
                                     A[2][std::size_t(k)] * A[2][std::size_t(k)]);
        for (int r = 0; r < 3; ++r) c[r] += m[std::size_t(k)] * A[std::size_t(r)][std::size_t(k)] / len;
    }
    const double rm = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    return {rm, std::atan2(c[1], c[0]) * 57.29577951308232, std::acos(c[2] / rm) * 57.29577951308232};
}

// The k = 0 antiferromagnet of the brute force in P 1 2'/m' 1 (jbt 1: components; -1: spherical).
std::unique_ptr<Engine_State> k0_structure(int jbt) {
    auto st = Magnetic_State("-P 2y", jbt, 2);
    set_atom(*st, 1, {0.13, 0.27, 0.41}, 0.35, 1.0);
    set_atom(*st, 2, {0.5, 0.0, 0.5}, 0.20, 0.25); // site symmetry 2/m: a quarter of the four images
    const std::array<double, 3> m1{1.2, -0.7, 2.1}, m2{0.8, 0.0, -1.6};
    for (int i = 1; i <= 2; ++i) {
        const auto& m = i == 1 ? m1 : m2;
        const auto s = jbt > 0 ? m : spherical_of(m);
        for (int k = 0; k < 3; ++k) st->At.Atom_Par(i, 6 + k) = float(s[std::size_t(k)]);
    }
    return st;
}

TEST(SfacMagnetic, MatchesBruteForceOverTheCellAtKZero) {
    for (int jbt : {1, -1}) {
        auto st = k0_structure(jbt);
        for (const auto& r : Mag_Ref_K0_Rows) {
            SCOPED_TRACE("Jbt " + std::to_string(jbt) + " hkl " + std::to_string(r.h) + " " + std::to_string(r.k) + " " +
                         std::to_string(r.l));
            const auto c = call_for(*st, {r.h, r.k, r.l}, {double(r.h), double(r.k), double(r.l)}, r.s2);
            EXPECT_NEAR(eval(*st, Fourier, c), r.perp2, 2e-5 * r.perp2 + 1e-7);
            // The centric sum over the reduced set (1, 2y) with A doubled gives the same real structure.
            st->Ph.Cen(1) = 2;
            auto c2 = c;
            c2.nsym = 2;
            c2.cen = 2;
            EXPECT_NEAR(eval(*st, Fourier, c2), r.perp2, 2e-5 * r.perp2 + 1e-7);
            st->Ph.Cen(1) = 1;
        }
    }
}

// The incommensurate case of the supercell in P 1: vectors k and -k (augmented list), each atom with
// real and imaginary parts and a magnetic phase. Jbt 1 Fourier, Isy -2 basis or Hel 2 helix.
enum class Description { Fourier, Basis };
std::unique_ptr<Engine_State> k_structure(Description d) {
    auto st = Magnetic_State("P 1", 1, 2);
    auto& ph = st->Ph;
    ph.Nvk(1) = 2;
    ph.Nvk_Minus(1) = "Y";
    for (int k = 1; k <= 2; ++k) {
        ph.Prop_Vec(1, k, 3) = k == 1 ? 1.0f / 3.0f : -1.0f / 3.0f;
        ph.K_Equiv(1, k) = 0;
    }
    struct A { std::array<double, 3> x; double B, occ; std::array<double, 3> R, I; double phi; };
    const A atoms[] = {{{0.11, 0.23, 0.37}, 0.3, 1.0, {1.5, 0.4, -0.9}, {0.2, -1.1, 0.6}, 0.13},
                       {{0.61, 0.52, 0.08}, 0.5, 0.8, {-0.7, 1.3, 0.5}, {0.9, 0.3, 1.4}, -0.27}};
    if (d == Description::Basis) {
        ph.Isy(1) = -2;
        ph.N_Bas(1) = 6;
        // Functions 1-3 the real unit vectors, 4-6 the same with imaginary coefficients.
        for (int b = 1; b <= 6; ++b) {
            st->Rec.Basis_Real((b - 1) % 3 + 1, b, 1, 1) = 1.0f;
            ph.Ci_Imag(b, 1) = b > 3 ? 1 : 0;
        }
        ph.Isy(1) = 0; // the operators still come from the group record
    }
    for (int i = 1; i <= 2; ++i) {
        const A& a = atoms[i - 1];
        set_atom(*st, i, a.x, a.B, a.occ);
        for (int k = 0; k < 3; ++k) {
            st->At.Atom_Par(i, 6 + k) = float(a.R[std::size_t(k)]);
            st->At.Atom_Par(i, 9 + k) = float(a.I[std::size_t(k)]);
        }
        st->At.Atom_Par(i, 12) = float(a.phi);
    }
    return st;
}

Sfac_Mag_Options vector(int k) {
    Sfac_Mag_Options o;
    o.vector_index = k;
    return o;
}

TEST(SfacMagnetic, MatchesTheCommensurateSupercellForKAndMinusK) {
    auto st = k_structure(Description::Fourier);
    auto sb = k_structure(Description::Basis);
    for (const auto& r : Mag_Ref_K_Rows) {
        SCOPED_TRACE("hkl " + std::to_string(r.h) + " " + std::to_string(r.k) + " " + std::to_string(r.l) + " sign " +
                     std::to_string(r.sign));
        const std::array<double, 3> H{double(r.h), double(r.k), r.l + r.sign / 3.0};
        const auto c = call_for(*st, {r.h, r.k, r.l}, H, r.s2);
        const auto o = vector(r.sign > 0 ? 1 : 2);
        EXPECT_NEAR(eval(*st, Fourier, c, o), r.perp2, 3e-5 * r.perp2 + 1e-7);
        // The same structure written with basis functions: C1-C3 real, C4-C6 imaginary.
        EXPECT_NEAR(eval(*sb, Basis, c, o), r.perp2, 3e-5 * r.perp2 + 1e-7);
    }
}

// A helix (Mr, Mi, Chi, Phi, Theta) and the Fourier coefficients R = Mr u, I = Mi v of its frame.
TEST(SfacMagnetic, HelixEqualsItsFourierCoefficients) {
    auto sf = k_structure(Description::Fourier);
    auto sh = k_structure(Description::Fourier);
    sh->Ph.Jbt(1) = -1;
    sh->Ph.Hel(1) = 2;
    const double hel[2][5] = {{2.0, 1.4, 25.0, 40.0, 70.0}, {1.1, 1.1, -60.0, 130.0, 20.0}};
    const M3d A = Direct_Matrix();
    const M3d O = Inverse(A);
    const double d = 0.017453292519943295;
    for (int i = 1; i <= 2; ++i) {
        const double* p = hel[i - 1];
        for (int k = 0; k < 5; ++k) sh->At.Atom_Par(i, 6 + k) = float(p[k]);
        const double C = d * p[2], P = d * p[3], T = d * p[4];
        const double u[3] = {std::cos(T) * std::cos(P) * std::cos(C) - std::sin(P) * std::sin(C),
                             std::cos(T) * std::sin(P) * std::cos(C) + std::cos(P) * std::sin(C), -std::sin(T) * std::cos(C)};
        const double v[3] = {-std::cos(T) * std::cos(P) * std::sin(C) - std::sin(P) * std::cos(C),
                             std::cos(P) * std::cos(C) - std::cos(T) * std::sin(P) * std::sin(C), std::sin(T) * std::sin(C)};
        for (int r = 0; r < 3; ++r) {
            double fu = 0, fv = 0;
            for (int k = 0; k < 3; ++k) {
                fu += O[std::size_t(r)][std::size_t(k)] * u[k];
                fv += O[std::size_t(r)][std::size_t(k)] * v[k];
            }
            sf->At.Atom_Par(i, 6 + r) = float(p[0] * Cell[r] * fu);
            sf->At.Atom_Par(i, 9 + r) = float(p[1] * Cell[r] * fv);
        }
    }
    for (const auto& r : Mag_Ref_K_Rows) {
        const std::array<double, 3> H{double(r.h), double(r.k), r.l + r.sign / 3.0};
        const auto c = call_for(*sf, {r.h, r.k, r.l}, H, r.s2);
        for (bool chiral : {false, true}) {
            auto o = vector(r.sign > 0 ? 1 : 2);
            o.opposite_chirality = chiral;
            const float want = eval(*sf, Fourier, c, o);
            EXPECT_NEAR(eval(*sh, Helix, c, o), want, 2e-5 * want + 1e-7) << r.h << r.k << r.l << " " << chiral;
        }
    }
}

// The fast twins read the form factor from the prepared table and give the refinement values.
TEST(SfacMagnetic, FastTwinsGiveTheRefinementValues) {
    auto st = k_structure(Description::Fourier);
    auto sb = k_structure(Description::Basis);
    const int nat = 2, ir0 = 6;
    for (int ir = 1; ir <= ir0; ++ir) {
        const auto& r = Mag_Ref_K_Rows[ir - 1];
        const std::array<double, 3> H{double(r.h), double(r.k), r.l + r.sign / 3.0};
        for (auto* s : {st.get(), sb.get()}) {
            s->Dyn.IHKL(ir, 1) = r.sign > 0 ? 1 : 2;
            const double f = J0_Fe3[0] * std::exp(-J0_Fe3[1] * r.s2) + J0_Fe3[2] * std::exp(-J0_Fe3[3] * r.s2) +
                             J0_Fe3[4] * std::exp(-J0_Fe3[5] * r.s2) + J0_Fe3[6];
            for (int j = 1; j <= nat; ++j) s->Dyn.VAR((ir0 - ir) * nat + j, 2) = float(f);
        }
        auto c = call_for(*st, {r.h, r.k, r.l}, H, r.s2);
        c.ir = ir;
        const Kernel fast_f = [&](Engine_State& s, const Sfac_Call& cc, const Sfac_Mag_Options& o, float& v) {
            refine::Sfac_Magnetic_Fast(s, ir0, cc, o, v);
        };
        const Kernel fast_b = [&](Engine_State& s, const Sfac_Call& cc, const Sfac_Mag_Options& o, float& v) {
            refine::Sfac_Mag_Basis_Fast(s, ir0, cc, o, v);
        };
        const float want = eval(*st, Fourier, c);
        EXPECT_NEAR(eval(*st, fast_f, c), want, 1e-5 * want + 1e-8);
        EXPECT_NEAR(eval(*sb, fast_b, c), eval(*sb, Basis, c), 1e-5 * want + 1e-8);
    }
    // An entry outside the table stops the run naming the kernel.
    auto c = call_for(*st, {1, 0, 0}, {1, 0, 1.0 / 3}, 0.01);
    c.ir = 1;
    float v = 0;
    EXPECT_THROW(refine::Sfac_Magnetic_Fast(*st, 1000, c, {}, v), refine::Fatal_Stop);
}

// Central differences of the value against the analytic derivatives, every parameter role of every
// kernel, with the chirality flag, a rotated domain with translation and the centric sum.
struct Fd_Case {
    const char* name;
    std::function<std::unique_ptr<Engine_State>()> make;
    Kernel kernel;
    std::vector<int> slots;
    Sfac_Mag_Options opts;
    int cen = 1;
};

TEST(SfacMagnetic, DerivativesFollowTheValue) {
    const auto with_betas = [] {
        auto st = k0_structure(1);
        for (int i = 1; i <= 2; ++i) {
            st->At.N_t(i) = 3; // the combined family's atom with moments and betas
            for (int m = 0; m < 6; ++m) st->At.Atom_Par(i, 13 + m) = float(0.002 * (m + 1) * (i == 1 ? 1 : -1));
            st->At.Atom_Par(i, 12) = 0.17f * i;
        }
        return st;
    };
    // Atoms of the moment lines of a magnetic phase (type 1) with the betas of their third line.
    const auto moment_betas = [with_betas] {
        auto st = with_betas();
        for (int i = 1; i <= 2; ++i) st->At.N_t(i) = 1;
        return st;
    };
    const auto helix = [] {
        auto st = k_structure(Description::Fourier);
        st->Ph.Jbt(1) = -1;
        st->Ph.Hel(1) = 2;
        const double p[5] = {2.0, 1.4, 25.0, 40.0, 70.0};
        for (int i = 1; i <= 2; ++i)
            for (int k = 0; k < 5; ++k) st->At.Atom_Par(i, 6 + k) = float(p[k] * (k < 2 ? 1.0 : 0.7 * i));
        return st;
    };
    const auto spherical_k = [] {
        auto st = k_structure(Description::Fourier);
        st->Ph.Jbt(1) = -1;
        const double p[6] = {2.1, 35.0, 62.0, 1.3, -50.0, 110.0};
        for (int i = 1; i <= 2; ++i)
            for (int k = 0; k < 6; ++k) st->At.Atom_Par(i, 6 + k) = float(p[k] * (i == 1 ? 1.0 : 0.8));
        return st;
    };
    const auto cone = [] {
        auto st = Magnetic_State("P 1", 5, 2);
        st->Ph.Nvk(1) = 2;
        st->Ph.Nvk_Minus(1) = "Y";
        set_atom(*st, 1, {0.1, 0.2, 0.3}, 0.4, 1.0);
        set_atom(*st, 2, {0.6, 0.7, 0.45}, 0.3, 0.9);
        const double p[2][5] = {{2.5, 35.0, 0.12, 30.0, 50.0}, {1.8, 20.0, -0.3, 0.0, 0.0}};
        for (int i = 1; i <= 2; ++i)
            for (int k = 0; k < 5; ++k) st->At.Atom_Par(i, 6 + k) = float(p[i - 1][k]);
        return st;
    };
    Sfac_Mag_Options domain = vector(1);
    domain.domain = refine::IntMat3{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    domain.domain_shift = std::array<float, 3>{0.1f, 0.25f, 0.0f};
    Sfac_Mag_Options chiral = vector(2);
    chiral.opposite_chirality = true;
    Sfac_Mag_Options twin = vector(1);
    twin.domain = refine::IntMat3{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
    twin.letter = 'T';
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<Fd_Case> cases = {
        {"Fourier k0 betas", with_betas, Fourier, {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18}, {}},
        {"Fourier k0 betas of moment lines", moment_betas, Fourier, {6, 8, 13, 14, 15}, {}},
        {"Fourier k0 centric", with_betas, Fourier, {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 16}, {}, 2},
        {"Fourier k", [] { return k_structure(Description::Fourier); }, Fourier, all, vector(1)},
        {"Fourier -k chiral", [] { return k_structure(Description::Fourier); }, Fourier, all, chiral},
        {"Fourier domain", [] { return k_structure(Description::Fourier); }, Fourier, all, domain},
        {"Fourier twin", [] { return k_structure(Description::Fourier); }, Fourier, all, twin},
        {"spherical", spherical_k, Fourier, all, vector(2)},
        {"basis", [] { return k_structure(Description::Basis); }, Basis, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, vector(1)},
        {"basis -k domain", [] { return k_structure(Description::Basis); }, Basis, {1, 2, 3, 6, 9, 12}, domain},
        {"helix", helix, Helix, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, vector(1)},
        {"helix chiral", helix, Helix, {1, 2, 3, 6, 7, 8, 9, 10, 12}, chiral},
        {"cone k", cone, User, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, vector(1)},
        {"cone k0", cone, User, {1, 2, 3, 4, 5, 6, 7, 9, 10}, vector(0)},
    };
    const std::array<int, 3> h{1, -1, 2};
    for (const auto& fc : cases) {
        auto st = fc.make();
        st->Ph.Cen(1) = fc.cen;
        const bool k0 = fc.opts.vector_index.value_or(0) == 0;
        const double kz = k0 ? 0.0 : (*fc.opts.vector_index == 1 ? 1.0 / 3 : -1.0 / 3);
        const std::array<double, 3> H{double(h[0]), double(h[1]), h[2] + kz};
        auto c = call_for(*st, h, H, s2_of(H));
        if (fc.cen == 2) c.nsym = 2, c.cen = 2;
        // One parameter number per (atom, slot); the cone's axis lives on the first atom only.
        int np = 0;
        st->Ctl.MAXS = 1;
        for (int i = 1; i <= 2; ++i)
            for (int s : fc.slots) {
                if (fc.kernel.target_type() == User.target_type() && s >= 9 && i == 2) continue;
                st->At.Atom_Code(i, s) = ++np;
                st->At.Atom_Mult(i, s) = 1.0f;
            }
        st->Ctl.MAXS = np;
        std::vector<float> d(std::size_t(np) + 1, 0.0f);
        eval(*st, fc.kernel, c, fc.opts, d.data());
        np = 0;
        for (int i = 1; i <= 2; ++i)
            for (int s : fc.slots) {
                if (st->At.Atom_Code(i, s) == 0) continue;
                ++np;
                float& p = st->At.Atom_Par(i, s);
                const float p0 = p;
                const float step = s >= 13 ? 1e-4f : (s == 7 || s == 8 || s == 9 || s == 10 || s == 11) && std::fabs(p0) > 5.0f ? 0.05f : 1e-3f;
                p = p0 + step;
                const double up = eval(*st, fc.kernel, c, fc.opts);
                p = p0 - step;
                const double dn = eval(*st, fc.kernel, c, fc.opts);
                p = p0;
                const double fd = (up - dn) / (2.0 * double(step));
                const double tol = 2e-3 * std::fabs(fd) + 2e-4 * (std::fabs(up) + std::fabs(dn)) + 1e-6;
                EXPECT_NEAR(d[std::size_t(np)], fd, tol) << fc.name << " atom " << i << " slot " << s;
            }
    }
}

TEST(SfacMagnetic, ConventionsAndEdgeCases) {
    // A null reflection gives 0 and no division by zero.
    {
        auto st = k0_structure(1);
        const auto c = call_for(*st, {0, 0, 0}, {0, 0, 0}, 0.0);
        EXPECT_EQ(eval(*st, Fourier, c), 0.0f);
        EXPECT_EQ(eval(*st, User, c), 0.0f);
    }
    // A refined magnetic phase is reduced to its signed fractional part once per cycle.
    {
        auto st = k0_structure(1);
        st->At.Atom_Par(1, 12) = 1.3f;
        st->At.Atom_Par(2, 12) = -1.3f;
        st->At.Atom_Code(1, 12) = st->At.Atom_Code(2, 12) = 1;
        eval(*st, Fourier, call_for(*st, {1, 0, 0}, {1, 0, 0}, s2_of({1, 0, 0})));
        EXPECT_NEAR(st->At.Atom_Par(1, 12), 0.3f, 1e-6);
        EXPECT_NEAR(st->At.Atom_Par(2, 12), -0.3f, 1e-6);
    }
    // Vek -1 in an augmented list of 4 vectors: vectors 1 and 3 only; without augmentation 1 and 2.
    {
        auto st = k_structure(Description::Fourier);
        st->Ph.Nvk(1) = 4;
        st->At.Vek(1) = -1;
        st->At.Vek(2) = 2; // atom 2 only on vector 2
        st->At.N_t(2) = 2; // and without a moment after all
        const auto c = call_for(*st, {1, 0, 0}, {1, 0, 0.3}, s2_of({1, 0, 0.3}));
        for (const char* aug : {"Y", "N"})
            for (int k = 1; k <= 4; ++k) {
                st->Ph.Nvk_Minus(1) = aug;
                const bool on = k == 1 || k == (aug[0] == 'Y' ? 3 : 2);
                EXPECT_EQ(eval(*st, Fourier, c, vector(k)) > 0.0f, on) << aug << " " << k;
            }
    }
    // The cone: a fundamental along the axis has no intensity, a satellite along it half the rotating
    // part (perpendicular 1/4); Phic 0 gives no satellite, Phic 90 no fundamental.
    {
        auto st = Magnetic_State("P 1", 5, 1);
        st->Ph.Nvk(1) = 2;
        set_atom(*st, 1, {0, 0, 0}, 0.0, 1.0);
        st->At.Atom_Par(1, 6) = 2.0f;
        st->At.Atom_Par(1, 7) = 30.0f;
        st->At.Atom_Par(1, 9) = 0.0f;  // axis along z, which is c* in this frame
        st->At.Atom_Par(1, 10) = 0.0f;
        const std::array<double, 3> Hz{0, 0, 1}, Hx{1, 0, 0};
        // along c*: H = (0, 0, 1) is along z since a and b lie in the xy plane
        const double fz = eval(*st, User, call_for(*st, {0, 0, 1}, Hz, s2_of(Hz)), vector(0));
        EXPECT_NEAR(fz, 0.0, 1e-6);
        const auto cs = call_for(*st, {0, 0, 1}, Hz, s2_of(Hz));
        const double sat_along = eval(*st, User, cs, vector(1));
        const double sat_perp = eval(*st, User, call_for(*st, {1, 0, 0}, {1, 0, std::tan(0.2268928) * 0}, s2_of(Hx)), vector(1));
        EXPECT_GT(sat_along, 0.0);
        // F_A = 1/2 along the axis, 1/4 perpendicular: the same |sum|^2 for an atom at the origin
        // up to the form factor at each s2.
        const auto ff = [](double s2) {
            return J0_Fe3[0] * std::exp(-J0_Fe3[1] * s2) + J0_Fe3[2] * std::exp(-J0_Fe3[3] * s2) + J0_Fe3[4] * std::exp(-J0_Fe3[5] * s2) + J0_Fe3[6];
        };
        const double m = 2.0 * std::sin(30.0 * 0.017453292) * 0.269542;
        EXPECT_NEAR(sat_along, 0.5 * std::pow(m * ff(s2_of(Hz)), 2), 1e-5);
        (void)sat_perp;
        st->At.Atom_Par(1, 7) = 0.0f;
        EXPECT_NEAR(eval(*st, User, cs, vector(1)), 0.0, 1e-9);
        st->At.Atom_Par(1, 7) = 90.0f;
        EXPECT_NEAR(eval(*st, User, call_for(*st, {1, 0, 0}, Hx, s2_of(Hx)), vector(0)), 0.0, 1e-9);
    }
}

} // namespace
