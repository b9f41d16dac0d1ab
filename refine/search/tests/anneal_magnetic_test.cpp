// Annealing of magnetic phases and of phases described by symmetry modes: the cost's intensities
// against the engine's refinement kernels, the magnetic form-factor column of the table, moments and
// mode amplitudes found from a random start, and the real/imaginary switch moves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "math/random_source.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/search/search.hpp"
#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/run_context.hpp"
#include "scratch_dir.hpp"
#include "search_job.hpp"
#include "symmetry/construction.hpp"

namespace {

using namespace refine;

// <j0> of Fe3+.
constexpr float J0_Fe3[7] = {0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f};

// One phase of kind jbt in P 1 (orthorhombic cell) against integrated intensities of the reflections
// 0 <= h, k, l <= 3: nuclear species 1 of constant factor 10, magnetic species 2 with <j0> of Fe3+,
// every atom magnetic with the identity as its magnetic matrix.
struct Mag_Job : Search_Test::Integrated_Job {
    Mag_Job(int jbt, int nat) : Integrated_Job("P 1", nat, 12) {
        auto& S = *st;
        S.Ph.Jbt(1) = jbt;
        const float cell[6] = {5.1f, 6.3f, 7.2f, 90, 90, 90};
        for (int c = 0; c < 6; ++c) S.PP.Phase_Cell(1, c + 1, 1) = cell[c];
        S.Ph.Phase_Name(1) = "Magnetic phase";
        S.Ph.Nsym(1) = 1;
        S.Ph.Sym_Mult(1) = 1.0f;
        S.Ph.MagMat(1) = 1;
        S.Ph.Mag_Rot(1, 1, 1) = 1; // the identity
        for (int k = 0; k < 7; ++k) S.Pat.Scat_Coef(k + 1, 2, 1) = J0_Fe3[k];
        for (int a = 1; a <= nat; ++a) {
            S.PP.Atom_Scat(a, 2, 1) = 2;
            S.At.Atom_Par(a, 4) = 0.3f;
            S.At.Atom_Typ(a) = "FE";
            S.At.N_t(a) = 1;
            S.At.Mag(a) = 1;
        }
        Job_Code(S.Pat) = "mag";
        for (int i = 1; i <= S.Dims.MaxPOINT; ++i) S.Dyn.VAR(i, 2) = -99.0f; // what a variance column might hold
    }
    // Search parameter k on column c of atom a.
    void search_atom(int k, int a, int c, float lo, float hi) { Integrated_Job::search_atom(k, a, c, lo, hi, 0.5f); }
    // Search parameter k on slot s of the phase block.
    void search_slot(int k, int s, float lo, float hi) {
        st->PP.Prof_Code(1, s, 1) = k;
        st->PP.Prof_Mult(1, s, 1) = 1.0f;
        limits(k, lo, hi, 0.5f);
    }
    // Cartesian to crystal axes of the orthorhombic cell.
    void crystal_axes() {
        for (int r = 0; r < 3; ++r) st->Ph.Phase_Orth_Cr(1 + 4 * r, 1) = 1.0f / st->PP.Phase_Cell(1, r + 1, 1);
    }
    void schedule(int temps, int cycles, int therm) {
        Integrated_Job::schedule(temps, cycles, therm);
        auto& R = st->Rec;
        R.Nsolu = 2;
        R.Nscalef = 0; // the moments' size is part of the answer
        R.Seed_Random.fill(4711);
    }
};

using Search_Test::In_Scratch;

float Dispatched(Engine_State& S, int r, float& mag) {
    const auto code = Unpack_Reflection_Code(S.Dyn.IREFS(r, 1));
    Sfac_Call c;
    c.ir = r;
    c.nsym = S.Ph.Nsym(1);
    c.nat = S.Ph.Nat(1);
    c.ihkl = {code.h, code.k, code.l};
    c.H = {float(code.h), float(code.k), float(code.l)};
    c.s2 = S.Dyn.REFS(r, 4, 1) * S.Dyn.REFS(r, 4, 1);
    float I = 0.0f;
    mag = 0.0f;
    Sfac_Dispatch_Intensity(S, c, I, &mag);
    return I;
}

// The intensity and the magnetic part the search left for every step-th reflection against the
// refinement kernels (each magnetic part above 0 when asked); the sum of the magnetic parts.
double Expect_Kernel_Values(Mag_Job& j, int step, const std::string& what, bool each_magnetic = false) {
    auto& S = *j.st;
    const int bk0 = S.Dims.MaxPOINT - S.Dims.MaxREFLX;
    double total = 0.0;
    for (int r = j.first(); r <= j.last(); r += step) {
        const float got = S.Dyn.FF(r, 1), bk = S.Dyn.BK(bk0 + r, 1);
        float mag = 0.0f;
        S.Ph.Sfac_Ready(1, 1) = S.Ph.Sfac_Ready(1, 2) = 0;
        const float want = Dispatched(S, r, mag);
        EXPECT_NEAR(got, want, 1e-4f * std::max(1.0f, want)) << what << " reflection " << r;
        EXPECT_NEAR(bk, mag, 1e-4f * std::max(1.0f, mag)) << what << " reflection " << r;
        if (each_magnetic) {
            EXPECT_GT(mag, 0.0f) << what << " reflection " << r;
        }
        total += mag;
    }
    return total;
}

// ---------------------------------------------------------------- cost

// P 1 as the joint kernels read it: the identity with the identity as its moment matrix.
void joint_group(Engine_State& S) {
    auto& g = S.Ph.Msg_Phase(1);
    g.ops = {S.Ph.Phase_SpaceGroup(1).Ops[0]};
    decltype(g.mag_ops)::value_type m{};
    for (int i = 0; i < 3; ++i) m.moment_rot[std::size_t(i)][std::size_t(i)] = 1;
    g.mag_ops = {m};
    g.multiplicity = g.num_reduced_ops = 1;
    // Their reflections carry the flag of both parts.
    for (int r = 1; r <= S.Dims.MaxREFLX; ++r) S.Dyn.IHKL(r, 1) = 2;
}

Mode_Vector_Type mode(int nm, const char* atom, float coeff, std::array<float, 3> v) {
    Mode_Vector_Type m;
    m.Nm = nm;
    m.Atm = atom;
    m.Coeff = coeff;
    m.V = v;
    return m;
}

TEST(Magnetic_Cost, AgreesWithTheRefinementKernels) {
    struct Case {
        const char* what;
        int jbt;
        std::function<void(Engine_State&)> setup;
    };
    const auto domains = [](Engine_State& S) {
        S.Rec.Magdom_Set.resize(1);
        S.Ph.MAGDOM_INDEX(1) = 1;
        auto& set = S.Rec.Magdom_Set[0];
        set.N_Dom = 2;
        set.Dom[0].Dom_Rot = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        set.Dom[1].Dom_Rot = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
        set.Dom[0].Dom_Pop[0] = 0.7f;
        set.Dom[1].Dom_Pop[0] = 0.3f;
    };
    const Case cases[] = {
        {"moments", 1, {}},
        {"two domains", 1, domains},
        {"chiral fraction", 1,
         [](Engine_State& S) {
             S.Ph.K_Not_Equiv(1) = L_True;
             S.PP.Prof_Par(1, 39, 1) = 0.3f;
         }},
        {"spherical moments", -1,
         [](Engine_State& S) { S.At.Atom_Par(1, 7) = 30.0f, S.At.Atom_Par(2, 7) = 120.0f; }},
        {"helices", 1,
         [](Engine_State& S) {
             S.Ph.Hel(1) = 2;
             S.Ph.Isy(1) = -2; // the helices win
             S.At.Atom_Par(1, 9) = 25.0f, S.At.Atom_Par(1, 10) = 70.0f;
         }},
        {"basis functions", 1,
         [](Engine_State& S) {
             S.Ph.Isy(1) = -2;
             S.Ph.N_Bas(1) = 2;
             S.Rec.Basis_Real(1, 1, 1, 1) = 1.0f;
             S.Rec.Basis_Real(2, 2, 1, 1) = 1.0f;
             S.Rec.Basis_Real(3, 2, 1, 1) = 0.5f;
             S.Ph.Ci_Imag(2, 1) = 1;
         }},
        {"user model", 5,
         [](Engine_State& S) {
             S.At.Atom_Par(1, 8) = 0.1f, S.At.Atom_Par(1, 9) = 40.0f, S.At.Atom_Par(1, 10) = 60.0f;
         }},
        {"an atom without magnetic species", 1, [](Engine_State& S) { S.PP.Atom_Scat(2, 2, 1) = 0; }},
        {"nuclear and magnetic", 10, {}},
        {"nuclear and magnetic, domains", 10, domains},
        {"joint kernel", 10,
         [](Engine_State& S) {
             S.Ph.Isy(1) = 2;
             joint_group(S);
         }},
        {"structural and magnetic modes", -6,
         [](Engine_State& S) {
             joint_group(S);
             S.At.Atom_Par(1, 12) = S.At.Atom_Par(2, 12) = 0.0f; // moments by components
             S.Rec.Vector_Modes = {{mode(1, "A1", 0.5f, {0.03f, 0.0f, -0.04f})}};
             S.Rec.Mag_Vector_Modes = {{mode(1, "A2", 0.5f, {0.1f, 0.0f, -0.05f})}};
             S.Rec.N_amplitudes(1) = 1;
             S.Rec.N_mag_amplitudes(1) = 1;
             S.PP.Prof_Par(1, 98, 1) = 0.8f;
             S.PP.Prof_Par(1, 99, 1) = 2.0f;
         }},
    };
    for (const auto& cs : cases) {
        Mag_Job j(cs.jbt, 2);
        auto& S = *j.st;
        auto& A = S.At;
        A.Atom_Par(1, 1) = 0.1f, A.Atom_Par(1, 2) = 0.2f, A.Atom_Par(1, 3) = 0.3f;
        A.Atom_Par(2, 1) = 0.55f, A.Atom_Par(2, 2) = 0.45f, A.Atom_Par(2, 3) = 0.6f;
        A.Atom_Par(1, 6) = 2.0f, A.Atom_Par(1, 7) = 0.5f, A.Atom_Par(1, 8) = 1.0f;
        A.Atom_Par(2, 6) = -1.0f, A.Atom_Par(2, 7) = 1.5f, A.Atom_Par(2, 8) = 40.0f;
        j.crystal_axes();
        if (cs.setup) cs.setup(S);
        auto g = Annealing_Reflection_Tables(S, 1, 1);
        // Column 2 holds the magnetic form factor, never the variances that were there.
        EXPECT_NEAR(S.Dyn.VAR(1, 2), J0_Fe3[0] * std::exp(-J0_Fe3[1] * 0.25f * S.PP.Prof_Par(1, 8, 1)) +
                                         J0_Fe3[2] * std::exp(-J0_Fe3[3] * 0.25f * S.PP.Prof_Par(1, 8, 1)) +
                                         J0_Fe3[4] * std::exp(-J0_Fe3[5] * 0.25f * S.PP.Prof_Par(1, 8, 1)) + J0_Fe3[6],
                    1e-5f)
            << cs.what; // reflection 0 0 1, atom 1
        float cost = 0.0f;
        Annealing_Cost(S, 1, 1, 0, g.last, g.first, 1.0f, cost);
        EXPECT_GT(Expect_Kernel_Values(j, 1, cs.what), 0.1) << cs.what; // the magnetic part is there
    }
}

// A phase of symmetry modes: two atoms at their reference positions moved by the vectors of two
// amplitudes, 1.2 and -0.8.
void mode_phase(Mag_Job& j, std::vector<Mode_Vector_Type> vectors) {
    auto& S = *j.st;
    auto& A = S.At;
    A.Atom_Par(1, 1) = 0.1f, A.Atom_Par(1, 2) = 0.2f, A.Atom_Par(1, 3) = 0.3f;
    A.Atom_Par(2, 1) = 0.6f, A.Atom_Par(2, 2) = 0.4f, A.Atom_Par(2, 3) = 0.7f;
    S.Rec.N_amplitudes(1) = 2;
    S.Rec.Vector_Modes.resize(1);
    S.Rec.Vector_Modes[0] = std::move(vectors);
    S.PP.Prof_Par(1, 98, 1) = 1.2f;
    S.PP.Prof_Par(1, 99, 1) = -0.8f;
}

TEST(Magnetic_Cost, ModePositionsDisplacedForTheEvaluationOnly) {
    Mag_Job j(6, 2);
    mode_phase(j, {mode(1, "A2", 1.0f, {0.05f, 0.0f, 0.0f}), mode(1, "A1", -1.0f, {0.05f, 0.0f, 0.0f}),
                   mode(2, "A2", 0.5f, {0.0f, 0.02f, 0.06f})});
    auto& S = *j.st;
    auto& A = S.At;
    auto g = Annealing_Reflection_Tables(S, 1, 1);
    float cost = 0.0f;
    Annealing_Cost(S, 1, 1, 0, g.last, g.first, 1.0f, cost);
    EXPECT_FLOAT_EQ(A.Atom_Par(1, 1), 0.1f); // the reference positions stay
    EXPECT_FLOAT_EQ(A.Atom_Par(2, 3), 0.7f);
    for (int r = j.first(); r <= j.last(); r += 5) {
        const auto code = Unpack_Reflection_Code(S.Dyn.IREFS(r, 1));
        const std::array<float, 3> h{float(code.h), float(code.k), float(code.l)};
        const float s2 = S.Dyn.REFS(r, 4, 1) * S.Dyn.REFS(r, 4, 1);
        float want = 0.0f;
        S.Ph.Sfac_Ready(1, 1) = 0;
        Sfac_Modes(S, 1, r, 1, 1, 2, 0, 1, h, s2, want, nullptr);
        EXPECT_NEAR(S.Dyn.FF(r, 1), want, 2e-4f * std::max(1.0f, want)) << r;
    }
}

TEST(Magnetic_Cost, KindsSearchedAndKindsRefused) {
    struct Case {
        int jbt;
        bool annealed, monte_carlo;
    } cases[] = {{0, true, true},    {4, true, true},   {1, true, true},    {-1, true, true},  {5, true, true},
                 {-5, true, true},   {6, true, false},  {-6, true, false},  {10, true, true},  {-10, true, true},
                 {2, false, false},  {3, false, false}, {-4, false, false}, {15, false, false}};
    for (const auto& c : cases) {
        Mag_Job j(c.jbt, 1);
        const std::string why = Search_Phase_Refusal(*j.st, 1, 1, true);
        EXPECT_EQ(why.empty(), c.annealed) << c.jbt << why;
        if (!c.annealed) {
            EXPECT_NE(why.find("cannot be annealed"), std::string::npos) << why;
        }
        const std::string mc = Search_Phase_Refusal(*j.st, 1, 1, false);
        EXPECT_EQ(mc.empty(), c.monte_carlo) << c.jbt << mc;
        if (!c.monte_carlo) {
            EXPECT_NE(mc.find("cannot be searched"), std::string::npos) << mc;
        }
    }
}

// ---------------------------------------------------------------- annealing

using Magnetic_Anneal = In_Scratch;

TEST_F(Magnetic_Anneal, MomentsFoundFromARandomStart) {
    Mag_Job j(1, 2);
    auto& S = *j.st;
    auto& A = S.At;
    A.Atom_Par(2, 1) = 0.5f, A.Atom_Par(2, 2) = 0.5f, A.Atom_Par(2, 3) = 0.5f;
    const float want[2][3] = {{2.0f, 0.0f, 1.0f}, {-1.0f, 1.5f, 0.5f}};
    for (int a = 0; a < 2; ++a)
        for (int c = 0; c < 3; ++c) A.Atom_Par(a + 1, 6 + c) = want[a][c];
    j.observe();
    int k = 0;
    for (int a = 1; a <= 2; ++a)
        for (int c = 6; c <= 8; ++c) j.search_atom(++k, a, c, -3.0f, 3.0f);
    j.schedule(60, 30, 10);
    Simulated_Annealing_Run(S, 1, 6);
    EXPECT_LT(S.Rec.Best_Costs[0], 1.0f);
    EXPECT_LT(S.PP.R_Bragg(1, 1), 1.0f);
    // Even reflections see M1 + M2, odd ones M1 - M2, each up to its sign.
    for (int part = 0; part < 2; ++part) {
        const float s = part == 0 ? 1.0f : -1.0f;
        float got[3], ref[3];
        for (int c = 0; c < 3; ++c) {
            got[c] = A.Atom_Par(1, 6 + c) + s * A.Atom_Par(2, 6 + c);
            ref[c] = want[0][c] + s * want[1][c];
        }
        const float sign = got[0] * ref[0] + got[1] * ref[1] + got[2] * ref[2] >= 0.0f ? 1.0f : -1.0f;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(sign * got[c], ref[c], 0.05f) << "part " << part << " component " << c;
    }
}

TEST_F(Magnetic_Anneal, ModeAmplitudesFoundFromARandomStart) {
    Mag_Job j(6, 2);
    mode_phase(j, {mode(1, "A2", 1.0f, {0.05f, 0.0f, 0.02f}), mode(2, "A1", 1.0f, {0.0f, 0.06f, 0.0f})});
    auto& S = *j.st;
    auto& A = S.At;
    j.observe();
    S.PP.Prof_Par(1, 98, 1) = S.PP.Prof_Par(1, 99, 1) = 0.0f;
    j.search_slot(1, 98, -2.0f, 2.0f);
    j.search_slot(2, 99, -2.0f, 2.0f);
    j.schedule(40, 30, 10);
    Simulated_Annealing_Run(S, 1, 2);
    EXPECT_LT(S.Rec.Best_Costs[0], 1.0f);
    EXPECT_NEAR(S.PP.Prof_Par(1, 98, 1), 1.2f, 0.02f);
    EXPECT_NEAR(S.PP.Prof_Par(1, 99, 1), -0.8f, 0.02f);
    EXPECT_FLOAT_EQ(A.Atom_Par(2, 1), 0.6f);
    // The solution file carries the amplitudes with their codewords; the engine keeps its multipliers.
    std::ifstream in("mag.so1");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("A_MODES"), std::string::npos) << text;
    EXPECT_NE(text.find("11.000000"), std::string::npos) << text;
    EXPECT_NE(text.find("21.000000"), std::string::npos) << text;
    EXPECT_FLOAT_EQ(S.PP.Prof_Mult(1, 98, 1), 1.0f);
    EXPECT_FLOAT_EQ(S.At.Atom_Mult(1, 1), 0.0f);
}

// Flipping ratios of a phase of kind 10 or -10: an MPOL atom (moment by its <j0> weight) beside a
// nuclear one, the beam polarised, the field perpendicular to every scattering vector. The ratio holds
// the scale factor itself, so the search finds the weight whatever the scale and Nscalef.
TEST_F(Magnetic_Anneal, FlippingRatiosFindTheFormFactorWeight) {
    for (int jbt : {10, -10})
        for (int nscalef : {0, 1}) {
            Mag_Job j(jbt, 2);
            auto& S = *j.st;
            S.PP.Itypdata(1, 1) = 2;
            S.Pat.Polarp = 0.95f;
            S.Pat.Polarm = 0.9f;
            S.PP.Prof_Par(1, 1, 1) = 1.3f;
            S.Ph.Occ_Scale(1) = 1.0f;
            for (int r = j.first(); r <= j.last(); ++r) S.Dyn.GAM(r, 1) = 1.0f;
            auto& A = S.At;
            A.Atom_Typ(1) = "MPOL";
            S.PP.Atom_Scat(1, 1, 1) = -1; // a model atom
            A.Atom_Par(1, 1) = 0.1f, A.Atom_Par(1, 2) = 0.2f, A.Atom_Par(1, 3) = 0.3f;
            A.Atom_Par(1, 19) = 1.5f;
            S.PP.Atom_Scat(2, 2, 1) = 0;
            A.Atom_Par(2, 1) = 0.6f, A.Atom_Par(2, 2) = 0.45f, A.Atom_Par(2, 3) = 0.7f;
            A.Mag(2) = 0;
            j.observe();
            double off = 0.0, sum = 0.0;
            for (int r = j.first(); r <= j.last(); ++r) {
                off = std::max(off, std::fabs(double(S.Dyn.FOBS(r, 1)) - 1.0));
                sum += std::fabs(double(S.Dyn.FOBS(r, 1)) - 1.0);
            }
            ASSERT_GT(off, 0.05) << "the ratios see the moment";
            S.PP.SumF2(1, 1) = float(sum); // as the reader sums flipping ratios
            A.Atom_Par(1, 19) = 0.0f;
            j.search_atom(1, 1, 19, 0.0f, 3.0f);
            j.schedule(30, 20, 5);
            S.Rec.Nscalef = nscalef;
            Simulated_Annealing_Run(S, 1, 1);
            EXPECT_NEAR(A.Atom_Par(1, 19), 1.5f, 0.01f) << jbt << " " << nscalef;
            EXPECT_FLOAT_EQ(S.PP.Prof_Par(1, 1, 1), 1.3f) << jbt << " " << nscalef;
            EXPECT_LT(S.Rec.Best_Costs[0], 0.5f) << jbt << " " << nscalef;
            EXPECT_LT(S.PP.R_Bragg(1, 1), 0.5f) << jbt << " " << nscalef;
        }
}

// One atom whose moment is given by two basis functions along a and b; the second coefficient is
// imaginary in the observed structure and starts real.
void basis_job(Mag_Job& j) {
    auto& S = *j.st;
    S.Ph.Isy(1) = -2;
    S.Ph.N_Bas(1) = 2;
    S.Rec.Basis_Real(1, 1, 1, 1) = 1.0f;
    S.Rec.Basis_Real(2, 2, 1, 1) = 1.0f;
    S.At.Atom_Par(1, 6) = 2.0f;
    S.At.Atom_Par(1, 7) = 1.5f;
    S.Ph.Ci_Imag(2, 1) = 1;
    j.observe();
    S.Ph.Ci_Imag(2, 1) = 0;
    j.search_atom(1, 1, 6, -3.0f, 3.0f);
    j.search_atom(2, 1, 7, -3.0f, 3.0f);
    S.Rec.N_REIM_SWITCH = 1;
    S.Rec.REIM_SWITCH[0] = 2;
}

TEST_F(Magnetic_Anneal, SwitchMovesFindTheImaginaryCoefficient) {
    Mag_Job j(1, 1);
    basis_job(j);
    auto& S = *j.st;
    j.schedule(40, 30, 10);
    Simulated_Annealing_Run(S, 1, 2);
    EXPECT_EQ(S.Ph.Ci_Imag(2, 1), 1);
    EXPECT_LT(S.Rec.Best_Costs[0], 1.0f);
    EXPECT_LT(S.PP.R_Bragg(1, 1), 1.0f); // the final evaluation has the best one's choice
    EXPECT_NEAR(std::fabs(S.At.Atom_Par(1, 6)), 2.0f, 0.05f);
    EXPECT_NEAR(std::fabs(S.At.Atom_Par(1, 7)), 1.5f, 0.05f);
}

TEST_F(Magnetic_Anneal, SwitchMovesDrawOncePerCoefficientAndRefusals) {
    {
        Mag_Job j(1, 1);
        basis_job(j);
        auto& S = *j.st;
        // No occupancy: every move changes nothing, so only the moves' own draws are made.
        S.At.Atom_Par(1, 5) = 0.0f;
        j.schedule(2, 3, 1);
        S.Rec.InitConf = 1;
        S.Rec.Accept = 0.0f;
        int draws = 0;
        TSML_Random::Set_Uniform_Hook([&] { ++draws; return 0.25f; });
        Simulated_Annealing_Run(S, 1, 2);
        // Per cycle two parameter moves and one switch move, one draw each; the switch moves go on
        // in the second temperature, as 2 accepted switch moves of M = 4 make 50 %.
        EXPECT_EQ(draws, 2 * 3 * 3);
    }
    {
        // A search parameter that no value carries would move nothing.
        Mag_Job j(1, 1);
        basis_job(j);
        j.limits(3, 0.0f, 1.0f, 0.1f);
        j.st->Dyn.NAMPAR(3) = "Lost";
        j.schedule(2, 3, 1);
        try {
            Simulated_Annealing_Run(*j.st, 1, 3);
            ADD_FAILURE() << "parameter 3";
        } catch (const Fatal_Stop& e) {
            EXPECT_NE(std::string(e.what()).find("search parameter 3 (Lost) is the refinement code of no value"),
                      std::string::npos)
                << e.what();
        }
    }
    {
        Mag_Job j(1, 1);
        basis_job(j);
        j.st->Rec.REIM_SWITCH[0] = 3;
        j.schedule(2, 3, 1);
        try {
            Simulated_Annealing_Run(*j.st, 1, 2);
            ADD_FAILURE() << "coefficient 3 of 2";
        } catch (const Fatal_Stop& e) {
            EXPECT_NE(std::string(e.what()).find("switch names the coefficient 3 (the phase has 2)"), std::string::npos)
                << e.what();
        }
    }
}

// ---------------------------------------------------------------- Monte Carlo

using Magnetic_Monte = In_Scratch;

// A Monte Carlo search on a phase of the user's cones: the moment of the first atom and its cone axis
// searched, the second atom's moment at the angle theta2.
void cone_search(Mag_Job& j, float theta2, int cycles) {
    auto& S = *j.st;
    auto& A = S.At;
    A.Atom_Par(2, 1) = 0.5f, A.Atom_Par(2, 2) = 0.25f, A.Atom_Par(2, 3) = 0.4f;
    A.Atom_Par(1, 6) = 2.0f, A.Atom_Par(1, 7) = 30.0f, A.Atom_Par(1, 9) = 40.0f, A.Atom_Par(1, 10) = 60.0f;
    A.Atom_Par(2, 6) = 1.0f, A.Atom_Par(2, 7) = theta2;
    j.crystal_axes();
    j.observe();
    j.search_atom(1, 1, 6, 0.0f, 3.0f);
    j.search_atom(2, 1, 9, 0.0f, 90.0f);
    j.search_atom(3, 1, 10, 0.0f, 90.0f);
    j.schedule(1, 2, 1);
    S.Ctl.ICRYG = 2;
    S.Rec.NCyclM = cycles;
    S.Rec.Nsolu = 3;
}

TEST_F(Magnetic_Monte, RanksMomentsWithTheRefinementKernels) {
    for (int jbt : {1, 10}) {
        Mag_Job j(jbt, 1);
        auto& S = *j.st;
        if (jbt == 10) S.Ph.Isy(1) = 1; // the magnetic part of a phase of kind 10 needs Isy
        S.At.Atom_Par(1, 6) = 2.0f, S.At.Atom_Par(1, 7) = -1.0f, S.At.Atom_Par(1, 8) = 1.5f;
        j.observe();
        for (int c = 6; c <= 8; ++c) j.search_atom(c - 5, 1, c, -3.0f, 3.0f);
        j.schedule(1, 2, 1);
        S.Ctl.ICRYG = 2;
        S.Rec.NCyclM = 400;
        S.Rec.Nsolu = 3;
        MonteCarlo_Start_Search(S, 1);
        EXPECT_LE(S.Rec.Best_Costs[0], S.Rec.Best_Costs[1]) << jbt;
        EXPECT_LE(S.Rec.Best_Costs[1], S.Rec.Best_Costs[2]) << jbt;
        EXPECT_LT(S.Rec.Best_Costs[0], 30.0f) << jbt;
        // The final pass left the intensities of the best configuration and their magnetic parts.
        Expect_Kernel_Values(j, 3, std::to_string(jbt), jbt == 1);
    }
    // The user's cones (kinds 5 and -5): the moment of the first atom and the cone axis searched.
    for (int jbt : {5, -5}) {
        Mag_Job j(jbt, 2);
        cone_search(j, 20.0f, 600);
        auto& S = *j.st;
        auto& A = S.At;
        A.Atom_Par(1, 6) = A.Atom_Par(1, 9) = A.Atom_Par(1, 10) = 0.0f;
        MonteCarlo_Start_Search(S, 1);
        EXPECT_LE(S.Rec.Best_Costs[0], S.Rec.Best_Costs[1]) << jbt;
        EXPECT_LE(S.Rec.Best_Costs[1], S.Rec.Best_Costs[2]) << jbt;
        EXPECT_LT(S.Rec.Best_Costs[0], 30.0f) << jbt;
        EXPECT_FLOAT_EQ(S.PP.R_Bragg(1, 1), S.Rec.Best_Costs[0]) << jbt; // all reflections are the search's
        // The best configuration is the one left in place, with its intensities and their magnetic parts.
        EXPECT_GT(Expect_Kernel_Values(j, 3, std::to_string(jbt)), 0.1) << jbt;
        EXPECT_FLOAT_EQ(S.Dyn.SOLUC(1, 1), A.Atom_Par(1, 6)) << jbt;
        EXPECT_FLOAT_EQ(S.Dyn.SOLUC(3, 1), A.Atom_Par(1, 10)) << jbt;
    }
    // A search parameter that no value carries is refused before the search.
    Mag_Job j(1, 1);
    j.search_atom(1, 1, 6, -3.0f, 3.0f);
    j.limits(2, -3.0f, 3.0f, 0.5f);
    j.schedule(1, 2, 1);
    j.st->Ctl.ICRYG = 2;
    try {
        MonteCarlo_Start_Search(*j.st, 1);
        ADD_FAILURE() << "parameter 2";
    } catch (const Fatal_Stop& e) {
        EXPECT_NE(std::string(e.what()).find("search parameter 2 (P2)"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------- searches one after the other

// Two annealing runs and two Monte Carlo searches in one process, taken in turns, each on a new job
// with the same seed: the second of each kind writes what the first wrote (nothing of a run stays
// behind for the next one).
using Searches_In_Turn = In_Scratch;

TEST_F(Searches_In_Turn, SecondRunRepeatsTheFirst) {
    const auto slurp = [](const char* f) {
        std::ifstream in(f);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    struct Result {
        std::string so1, anl;
        std::array<float, 3> costs{};
        float rb = 0.0f;
    };
    const auto anneal = [&] {
        Mag_Job j(1, 2);
        auto& A = j.st->At;
        A.Atom_Par(2, 1) = 0.5f, A.Atom_Par(2, 2) = 0.5f, A.Atom_Par(2, 3) = 0.5f;
        A.Atom_Par(1, 6) = 2.0f, A.Atom_Par(1, 8) = 1.0f, A.Atom_Par(2, 7) = 1.5f;
        j.observe();
        int k = 0;
        for (int a = 1; a <= 2; ++a)
            for (int c = 6; c <= 8; ++c) j.search_atom(++k, a, c, -3.0f, 3.0f);
        j.schedule(20, 10, 5);
        j.st->Rec.Nsolu = 3;
        Simulated_Annealing_Run(*j.st, 1, 6);
        Result r{slurp("mag.so1"), slurp("mag.anl"), {}, j.st->PP.R_Bragg(1, 1)};
        for (int s = 0; s < 3; ++s) r.costs[std::size_t(s)] = j.st->Rec.Best_Costs[std::size_t(s)];
        return r;
    };
    const auto monte = [&] {
        Mag_Job j(5, 2);
        cone_search(j, 0.0f, 200);
        auto& S = *j.st;
        MonteCarlo_Start_Search(S, 1);
        Result r{slurp("mag.so1"), {}, {}, S.PP.R_Bragg(1, 1)};
        for (int s = 0; s < 3; ++s) r.costs[std::size_t(s)] = S.Rec.Best_Costs[std::size_t(s)];
        return r;
    };
    const Result a1 = anneal(), m1 = monte(), a2 = anneal(), m2 = monte();
    ASSERT_FALSE(a1.so1.empty());
    ASSERT_FALSE(m1.so1.empty());
    EXPECT_EQ(a1.so1, a2.so1);
    EXPECT_EQ(a1.anl, a2.anl);
    EXPECT_EQ(a1.costs, a2.costs);
    EXPECT_EQ(a1.rb, a2.rb);
    EXPECT_EQ(m1.so1, m2.so1);
    EXPECT_EQ(m1.costs, m2.costs);
    EXPECT_EQ(m1.rb, m2.rb);
    EXPECT_NE(a1.so1, m1.so1);
}

} // namespace
