// Peak shapes of the engine per point: Profile_Value for the symmetric codes and the axial-divergence
// code, beside the library's pseudo-Voigt with derivatives on the same points, and the TCH widths.
#include <benchmark/benchmark.h>

#include "python_peer.hpp"

#include <sstream>
#include <vector>

#include "refine/cycle/peak_profile.hpp"
#include "refine/data/tch_widths.hpp"
#include "reflections/peak_shapes.hpp"

namespace {

// Shared by the point lists, the TCH loop and the item counts, so the reported items per second
// are points per second.
constexpr int Points = 1000;

std::vector<float> deltas(float H) {
    std::vector<float> d(Points);
    for (int i = 0; i < Points; ++i) d[std::size_t(i)] = (float(i) / Points - 0.5f) * 10.0f * H;
    return d;
}

// The benchmark argument is the profile code npr. The peak's widths, shape and asymmetry are set
// once; in the loop only the offset and the position of the point change, so the time is the cost
// per point and not that of preparing a reflection.
void BM_Profile_Value(benchmark::State& state) {
    const int npr = int(state.range(0));
    refine::Capture_Messages cap;
    const auto msg = cap.iface();
    refine::Profile_Work w;
    w.size(1, 1);
    std::ostringstream out;
    refine::Peak_Profile_State ps;
    ps.Fwhm = ps.Fwhm_Right = 0.12f;
    // Code 6 gets a shape above 1, as suits a Pearson VII exponent; the other codes get a value
    // between 0 and 1, as for a mixing fraction.
    ps.Shape_Now = ps.Shape_Right_Now = npr == 6 ? 1.7f : 0.4f;
    ps.Peak_S_L = 0.02f;
    ps.Peak_D_L = 0.015f;
    ps.Peak_Pos = 25.0f;
    ps.Asym_On = true;
    // Needed for code 6 only, and run once before the timing because the widths and the shape stay
    // the same for the whole run. Its work goes through the same w and ps that Profile_Value
    // receives.
    if (npr == 6) refine::Pearson_VII(w, ps, 1, out, msg);
    const auto d = deltas(ps.Fwhm);
    for (auto _ : state) {
        float s = 0;
        for (float x : d) {
            ps.Delta = x;
            ps.Point_Pos = 25.0f + x;
            // The squared offset in units of the width: an offset of 0.06 with a width of 0.12
            // gives 0.25, and the far left point gives 25.
            const float q = (x / ps.Fwhm) * (x / ps.Fwhm);
            s += refine::Profile_Value(w, ps, 1, npr, q, 25.0f, msg) + ps.Slope_Term;
        }
        // Keeps the sum alive, so that the compiler cannot drop the loop that computes it.
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_Profile_Value)->Arg(0)->Arg(5)->Arg(6)->Arg(11)->Arg(7);

// The library's pseudo-Voigt with its derivatives on the same points.
void BM_Library_PseudoVoigt_Peak(benchmark::State& state) {
    // The 0.12 has to equal both the width passed to PseudoVoigt_Peak below and the Fwhm of
    // BM_Profile_Value; otherwise the two benchmarks no longer run over the same points.
    const auto d = deltas(0.12f);
    for (auto _ : state) {
        float s = 0;
        for (float x : d) {
            float a, b, c, p;
            TSML_Peak_Shapes::PseudoVoigt_Peak(x, 0.0f, 0.4f, 0.12f, a, b, c, p);
            s += p + a;
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_Library_PseudoVoigt_Peak);

void BM_TCH_Widths(benchmark::State& state) {
    for (auto _ : state) {
        float s = 0;
        // Starts at 1 so that g is never zero. It climbs from 0.001 to 1.0 while l stays at 0.05,
        // so the sweep passes from l larger than g to g larger than l near i = 50.
        for (int i = 1; i <= Points; ++i) {
            float H, eta, a, b, c, e;
            const float g = 0.001f * float(i), l = 0.05f;
            refine::TCH_Fwhm_Eta(g, l, H, eta);
            refine::TCH_Derivatives(g, l, H, a, b, c, e);
            s += H + eta + a + e;
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_TCH_Widths);

} // namespace

// The least-squares cycle: the accumulation of the normal matrix (20,000 points, 300 parameters) beside
// scipy.linalg.blas.ssyrk on the same matrix, the solution for 500 parameters beside numpy.linalg.inv,
// and whole cycles of a synthetic 50,000-point, 5,000-reflection, 500-parameter job (its own reflection
// and profile steps) at 1 and 8 threads. The peers run in the same process's run through /usr/bin/python3
// on one thread (OPENBLAS_NUM_THREADS=1); their CPU seconds (process_time) are reported as manual times,
// to be read beside the CPU column of ours on a loaded machine.
#include <cstdio>
#include <random>
#include <string>

#include "../refine/cycle/tests/synthetic_job.hpp"
#include "math/matrix_view.hpp"
#include "refine/cycle/normal_equations.hpp"
#include "refine/run/refinement_cycles.hpp"

namespace {

// The fixed seed gives the same values in every run, so timings of different builds are made on
// identical data. The result is a flat array; each caller decides how rows and columns lie in it.
std::vector<float> random_rows(int rows, int cols) {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> d(std::size_t(rows) * std::size_t(cols));
    for (auto& v : d) v = u(g);
    return d;
}

// Each point is a row of npar + 1 floats in D, so row i starts at i * (npar + 1): with 300
// parameters, row 2 starts at element 602. The random rows are made before the loop and cost
// nothing in the timing.
void BM_Normal_Accumulation(benchmark::State& state) {
    const int npts = 20000, npar = int(state.range(0));
    const auto D = random_rows(npts, npar + 1);
    refine::Normal_Accumulator acc;
    refine::Array2<float> RJAC({npar, npar});
    refine::Array1<float> VX({npar});
    for (auto _ : state) {
        // Each iteration begins a new accumulation, so the sums of the previous 20,000 points do
        // not carry over into this one.
        acc.reset(npar);
        for (int i = 0; i < npts; ++i) acc.add(&D[std::size_t(i) * std::size_t(npar + 1)], 0.5f, 1.0f);
        acc.add_to(RJAC, VX);
        benchmark::DoNotOptimize(RJAC(1, npar));
    }
    state.SetItemsProcessed(state.iterations() * npts);
}
BENCHMARK(BM_Normal_Accumulation)->Arg(300)->Unit(benchmark::kMillisecond);

// Seconds per call of a peer, the best of several calls, printed by a small python3 program.
double peer_seconds(const std::string& program) {
    // The fallback of -1 cannot be a real duration, which lets report_peer tell a peer that gave
    // no figure from one that ran.
    return tessera_bench::First_Or(tessera_bench::Run_Python_Peer({"-c", program}), -1.0);
}

// Runs the Python program once, before the loop, and hands its own measured time to the library as
// the iteration time. Callers must be registered with UseManualTime, or that time is not the one
// reported, and with Iterations(1), since a search for a suitable iteration count would start
// Python again at every attempt.
void report_peer(benchmark::State& state, const std::string& program) {
    const double s = peer_seconds(program);
    // A failed peer still passes through the loop, with 1 second as a filler. The error set
    // afterwards marks the result, so the filler is not reported as a measurement.
    for (auto _ : state) state.SetIterationTime(s > 0 ? s : 1.0);
    if (s <= 0) state.SkipWithError("peer not available");
}

void BM_Peer_Scipy_Ssyrk(benchmark::State& state) {
    // With trans=1, ssyrk forms 0.5 times the transpose of a times a, a 300 by 300 result from
    // 20,000 rows, with the same 0.5 as in BM_Normal_Accumulation. The Fortran order spares the
    // wrapper a copy of the array inside the timed call.
    report_peer(state, "import numpy as np, time\n"
                       "from scipy.linalg.blas import ssyrk\n"
                       "a = np.asfortranarray(np.random.default_rng(7).uniform(-1, 1, (20000, 300)).astype(np.float32))\n"
                       "best = 1e9\n"
                       "for i in range(5):\n"
                       "    t = time.process_time(); c = ssyrk(0.5, a, trans=1); best = min(best, time.process_time() - t)\n"
                       "print(best)\n");
}
BENCHMARK(BM_Peer_Scipy_Ssyrk)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Invert_Normal_Matrix(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto B = random_rows(n, n);
    std::vector<float> A0(std::size_t(n) * std::size_t(n));
    // Builds a symmetric matrix, stored by columns with element (i, j) at j * n + i. Each
    // off-diagonal term lies within 0.2 of zero, so for n = 500 the others in a row add up to at
    // most 499 * 0.2 = 99.8, well below a diagonal of at least 499.8. The matrix is therefore
    // positive definite and can be inverted whatever the random values are.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) A0[std::size_t(j) * n + i] = (i == j ? float(n) : 0.0f) + 0.1f * (B[std::size_t(i) * n + j] + B[std::size_t(j) * n + i]);
    std::vector<float> A, b(std::size_t(n), 1.0f);
    for (auto _ : state) {
        // A is handed over as a writable view, so it is filled again from A0 to give every
        // iteration the same matrix. The copy is kept out of the timing.
        state.PauseTiming();
        A = A0;
        state.ResumeTiming();
        float cond = 0.0f;
        refine::Invert_Normal_Matrix(Tessera::col_major(A.data(), n, n, n), b.data(), n, cond);
        benchmark::DoNotOptimize(cond);
    }
}
BENCHMARK(BM_Invert_Normal_Matrix)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Peer_Numpy_Inv(benchmark::State& state) {
    // Builds the matrix by the same formula as BM_Invert_Normal_Matrix, in double precision, and
    // converts it to float32 before the timing, so that numpy also inverts in single precision.
    report_peer(state, "import numpy as np, time\n"
                       "r = np.random.default_rng(7).uniform(-1, 1, (500, 500))\n"
                       "a = (500 * np.eye(500) + 0.1 * (r + r.T)).astype(np.float32)\n"
                       "best = 1e9\n"
                       "for i in range(10):\n"
                       "    t = time.process_time(); x = np.linalg.inv(a); best = min(best, time.process_time() - t)\n"
                       "print(best)\n");
}
BENCHMARK(BM_Peer_Numpy_Inv)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One whole cycle (ordering, background, both passes, chi2, solution) of the synthetic job.
void BM_Whole_Cycle(benchmark::State& state) {
    // Declared before st and opt, which are both set up from it, so it is destroyed after them.
    cycle_test::Synthetic_Job job;
    auto st = cycle_test::Make_Job(job, 50000, 5000, 0, 497);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    refine::Cycle_Options opt;
    opt.steps = job.steps();
    opt.threads = int(state.range(0));
    for (auto _ : state) {
        int status = 0;
        refine::Refinement_Cycles(*st, status, job.npar, opt);
        benchmark::DoNotOptimize(st->Dyn.VX(1));
        // Drops the messages captured in this cycle; otherwise the list could go on growing with
        // the number of iterations.
        cap.lines.clear();
    }
}
// The argument is the number of threads. Wall time is used because the CPU time measured by
// default is that of the calling thread and would miss the work of other threads.
BENCHMARK(BM_Whole_Cycle)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Soft restraints of one cycle: 1,000 distances and 1,000 angles among 200 refined atoms of a monoclinic
// cell, with their gradients and normal-matrix terms (target: 2 ms a cycle); and the automatic
// constraints after the control file is read over a 500-atom phase in P n m a (target: 20 ms).
#include "refine/codes/symmetry_constraints.hpp"
#include "refine/cycle/restraints.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

// Prepares one pattern with one phase, with room for the given atoms and restraints. Points and
// reflections get a token size of 10, because the callers fill in only atoms, cell and restraints.
std::unique_ptr<refine::Engine_State> Restraint_Bench_State(int atoms, int restraints) {
    refine::Refinement_Dims d;
    d.MaxPOINT = 10;
    d.MaxREFLX = 10;
    // Three coordinates per atom plus a margin: 200 atoms give 610, enough for the codes up to 600
    // that BM_Restraints_Cycle hands out.
    d.MaxPARAM = 3 * atoms + 10;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NPHT = 1;
    d.NATS = atoms;
    d.N_EQ = 4;
    d.NCONST = restraints;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    refine::Allocate_Refinement_Arrays(*st);
    st->Ph.Nat(1) = atoms;
    return st;
}

void BM_Restraints_Cycle(benchmark::State& state) {
    const int atoms = 200, n = 1000;
    auto st = Restraint_Bench_State(atoms, n);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    // Must equal the highest code given to a coordinate below: 3 * (200 - 1) + 3 = 600.
    st->Ctl.MAXS = 3 * atoms;
    st->PP.Contrib(1, 1) = 1;
    const float cell[6] = {10.2f, 7.9f, 12.4f, 90.0f, 104.5f, 90.0f};
    for (int j = 0; j < 6; ++j) st->PP.Phase_Cell(1, j + 1, 1) = cell[j];
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int a = 1; a <= atoms; ++a)
        for (int c = 1; c <= 3; ++c) {
            st->At.Atom_Par(a, c) = u(rng);
            // Every coordinate is a parameter of its own, numbered from 1 without gaps; y of atom
            // 2 gets 3 * 1 + 2 = 5. With a multiplier of 1 no coordinate is tied to another.
            st->At.Atom_Code(a, c) = 3 * (a - 1) + c;
            st->At.Atom_Mult(a, c) = 1.0f;
        }
    auto& ph = st->Ph;
    // Both counts must stay within the number of restraints given to Restraint_Bench_State, which
    // sized the arrays.
    ph.Dis(1) = ph.Ang(1) = n;
    for (int k = 1; k <= n; ++k) {
        // Scatters the restraints over the atoms without random numbers: k = 1 gives atoms 2, 11
        // and 19. Atoms a and b never coincide, because 6k + 3 is odd and so no multiple of 200;
        // the same holds for a and c with 12k + 5.
        const int a = 1 + k % atoms, b = 1 + (7 * k + 3) % atoms, c = 1 + (13 * k + 5) % atoms;
        ph.Dis_Atoms(1, 1, k) = a;
        ph.Dis_Atoms(2, 1, k) = b;
        // Runs through operator numbers 1 to 24: k = 23 gives 24 and k = 24 starts again at 1.
        ph.Dis_Symop(1, k) = 1 + k % 24;
        ph.Dis_Value(1, k) = 2.0f;
        ph.Dis_Sigma(1, k) = 0.01f;
        ph.Ang_Atoms(1, 1, k) = a;
        ph.Ang_Atoms(2, 1, k) = b;
        ph.Ang_Atoms(3, 1, k) = c;
        ph.Ang_Symop(1, 1, k) = 1;
        // Runs from -1 to -36, so the angles use negative operator numbers beside the positive
        // ones of the distances.
        ph.Ang_Symop(2, 1, k) = -(1 + k % 36);
        ph.Ang_Value(1, k) = 109.5f;
        ph.Ang_Sigma(1, k) = 0.5f;
    }
    const float chi2 = 2.0f;
    for (auto _ : state) {
        refine::Distance_Angle_Restraints(*st, chi2);
        benchmark::DoNotOptimize(st->Dyn.VX(1));
    }
}
BENCHMARK(BM_Restraints_Cycle)->Unit(benchmark::kMillisecond);

// The peer: python3-cctbx bond and angle residual sums with gradients (Cartesian sites, no operators and
// no normal-matrix terms) over the same 1,000 + 1,000 restraints of 200 sites.
void BM_Peer_Cctbx_Restraints(benchmark::State& state) {
    // Uses the index formulas of BM_Restraints_Cycle without the leading 1, because cctbx counts
    // sites from 0: k = 1 gives 1, 10 and 18. The weights are 1/sigma^2 of the same restraints,
    // 1e4 for 0.01 and 4 for 0.5. The gradient array is made afresh inside the timed part, since
    // both sums add to it.
    report_peer(state,
                       "import random, time\n"
                       "from cctbx import geometry_restraints, uctbx\n"
                       "from scitbx.array_family import flex\n"
                       "random.seed(5)\n"
                       "uc = uctbx.unit_cell((10.2, 7.9, 12.4, 90, 104.5, 90))\n"
                       "sites = uc.orthogonalize(flex.vec3_double([(random.random(), random.random(), random.random()) for i in range(200)]))\n"
                       "bonds = geometry_restraints.shared_bond_simple_proxy()\n"
                       "angles = geometry_restraints.shared_angle_proxy()\n"
                       "for k in range(1, 1001):\n"
                       "    a, b, c = k % 200, (7 * k + 3) % 200, (13 * k + 5) % 200\n"
                       "    bonds.append(geometry_restraints.bond_simple_proxy(i_seqs=(a, b), distance_ideal=2.0, weight=1e4))\n"
                       "    angles.append(geometry_restraints.angle_proxy(i_seqs=(a, b, c), angle_ideal=109.5, weight=4.0))\n"
                       "best = 1e9\n"
                       "for i in range(20):\n"
                       "    t = time.process_time()\n"
                       "    g = flex.vec3_double(200, (0, 0, 0))\n"
                       "    geometry_restraints.bond_residual_sum(sites_cart=sites, proxies=bonds, gradient_array=g)\n"
                       "    geometry_restraints.angle_residual_sum(sites_cart=sites, proxies=angles, gradient_array=g)\n"
                       "    best = min(best, time.process_time() - t)\n"
                       "print(best)\n");
}
BENCHMARK(BM_Peer_Cctbx_Restraints)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Apply_Symmetry_Constraints(benchmark::State& state) {
    const int atoms = 500;
    auto st = Restraint_Bench_State(atoms, 1);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    st->Ctl.AUT_FLAG = true;
    st->Ph.LAUE_CLASS(1) = 3;
    TSML_Symmetry::Set_SpaceGroup("P n m a", st->Ph.Phase_SpaceGroup(1));
    TSML_Crystal_Metrics::Set_Cell({8.48f, 5.40f, 6.96f}, {90, 90, 90}, st->Ph.Phase_Metrics(1), "A");
    for (int j = 0; j < 6; ++j) st->PP.Phase_Cell(1, j + 1, 1) = j < 3 ? 6.0f : 90.0f;
    st->Ph.Phase_Name(1) = "bench VARY xyz b";
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int a = 1; a <= atoms; ++a) {
        st->At.Atom_Par(a, 1) = u(rng);
        // At y = 1/4 the mirror fixes y, so these 166 atoms (3, 6, up to 498) are on a special
        // position, while the others fall on random ones.
        st->At.Atom_Par(a, 2) = a % 3 == 0 ? 0.25f : u(rng); // a third on the mirror
        st->At.Atom_Par(a, 3) = u(rng);
        // Alternates two values of N_t, 250 atoms each. The mirror atoms are split between them as
        // well: atom 3 gets 0 and atom 6 gets 2.
        st->At.N_t(a) = a % 2 == 0 ? 2 : 0;
    }
    for (auto _ : state) {
        // Clears all 18 multipliers of each atom outside the timing, so that every iteration
        // starts from the same state and not from the constraints set by the one before.
        state.PauseTiming();
        for (int a = 1; a <= atoms; ++a)
            for (int c = 1; c <= 18; ++c) st->At.Atom_Mult(a, c) = 0.0f;
        state.ResumeTiming();
        refine::Apply_Symmetry_Constraints(*st, false);
        benchmark::DoNotOptimize(st->At.Atom_Mult(1, 1));
    }
}
BENCHMARK(BM_Apply_Symmetry_Constraints)->Unit(benchmark::kMillisecond);

} // namespace

// The micro-structure models of one reflection with their derivatives: quartic strain with its 15
// coefficients (class -1), the cubic-harmonic size to order 8 and the 21-coefficient shift form,
// over 5,000 reflections (the time of one cycle's calls for a 5,000-reflection phase).
#include "../refine/cycle/tests/cycle_test_state.hpp"
#include "refine/intensities/microstructure_models.hpp"

namespace {

void BM_Microstructure_Models(benchmark::State& state) {
    // The room for 6,000 reflections has to stay above the largest index r + 1 used in the timed
    // loop.
    auto st = cycle_test::Small_State(10, 6000, 30, 10);
    st->Pat.Uni(1) = 0;
    st->Pat.Lambda1_2(1, 1) = st->Pat.Lambda1_2(2, 1) = 1.54056f;
    const float cell[6] = {5.2f, 6.1f, 7.3f, 90.0f, 104.0f, 90.0f};
    for (int i = 0; i < 6; ++i) st->PP.Phase_Cell(1, i + 1, 1) = cell[i];
    // These coefficients do not follow from the cell by code, so both must be changed together.
    // The second, for example, is 1/6.1^2 = 0.0269.
    const refine::Metric_Coefficients g{0.0394f, 0.0269f, 0.0200f, 0.0f, 0.0107f, 0.0f};
    // Gives 0.01 to 0.07 in turn, for example 0.05 for k = 18 and 0.01 for k = 21. No coefficient
    // in the range is zero, so no term of the models vanishes.
    for (int k = 18; k <= 84; ++k) st->PP.Prof_Par(1, k, 1) = 0.01f * float(k % 7 + 1);
    st->Ph.Str(1) = 1;
    st->Ph.Strain_Model(1) = 1;
    st->Ph.Size_Model(1) = 17;
    st->Ph.ModS(1) = 101;
    std::vector<refine::Micro_Vec3> hkl;
    // l starts at 1, which keeps 0 0 0, whose 1/d^2 is zero, out of the list.
    for (int h = -10; h <= 10 && hkl.size() < 5000; ++h)
        for (int k = 0; k <= 10 && hkl.size() < 5000; ++k)
            for (int l = 1; l <= 12 && hkl.size() < 5000; ++l) hkl.push_back({float(h), float(k), float(l)});
    refine::Micro_Derivatives gs, zs, rs;
    for (auto _ : state) {
        float sum = 0.0f;
        for (std::size_t r = 0; r < hkl.size(); ++r) {
            const auto& h = hkl[r];
            const float M = refine::Inverse_D2(g, h);
            // The engine counts reflections from 1, hence r + 1.
            sum += refine::STRAIN(*st, 1, int(r) + 1, h, 1, M, g, &gs);
            sum += refine::Size_Broadening(*st, 1, int(r) + 1, 1, h, 1, M, g, &zs);
            sum += refine::Hkl_Shift(*st, 1, int(r) + 1, 1, h, 1, 0.3f, M, g, &rs);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(gs);
    }
    // Counts the reflections really in the list, so the rate stays right when the index ranges
    // change.
    state.SetItemsProcessed(state.iterations() * std::int64_t(hkl.size()));
}
BENCHMARK(BM_Microstructure_Models)->Unit(benchmark::kMicrosecond);

} // namespace

// The real steps of each pattern kind on a pattern of the size of the whole-cycle job (50,000
// points, 5,000 reflections of a cubic profile-matching phase, eight refined profile parameters):
// the reflection pass, the point pass and the accumulation of one cycle, constant wavelength
// (profile 7, with asymmetry) beside time of flight (profile 9) in the same run.
#include <algorithm>
#include <cmath>

#include "refine/cycle/pattern_steps.hpp"
#include "refine/cycle/reflection_order.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

// Takes 1 for time of flight and 0 for constant wavelength. It first builds the reflection list,
// derives the pattern's range from its largest and smallest d, and then lays the points over that
// range, so a change of cell or reflection count moves the range with it.
std::unique_ptr<refine::Engine_State> Kind_Cycle_State(int uni) {
    constexpr int npts = 50000, nrefl = 5000, npar = 8;
    auto st = cycle_test::Small_State(npts + 2, nrefl + 2, npar + 2, nrefl + 1);
    auto& S = *st;
    auto& P = S.Pat;
    auto& D = S.Dyn;
    auto& pp = S.PP.Prof_Par;
    S.Ctl.NPHASE = 1;
    S.Ctl.MAXS = npar;
    S.Ph.Jbt(1) = 2;
    S.PP.Contrib(1, 1) = 1;
    S.PP.Npr(1, 1) = uni == 1 ? 9 : 7;
    P.Uni(1) = uni;
    P.Patt_Flag(1) = 1;
    P.NPTS(1) = npts;
    P.Const_Step(1) = 1;
    P.W_PAT(1) = 1.0f;
    P.Iwg(1) = 0;
    P.Job(1) = 0;
    P.Nba(1) = 2;
    // A cubic cell of 30 angstrom: 5000 distinct reflections by increasing 1/d^2.
    const float astar2 = 1.0f / 900.0f;
    for (int k = 6; k <= 8; ++k) pp(1, k, 1) = astar2;
    pp(1, 1, 1) = 1.0f;
    std::vector<std::array<int, 4>> hkl; // h^2 + k^2 + l^2, h, k, l
    for (int h = 0; h <= 60; ++h)
        for (int k = 0; k <= h; ++k)
            for (int l = 0; l <= k; ++l)
                if (h + k + l > 0) hkl.push_back({h * h + k * k + l * l, h, k, l});
    // The stable sort keeps reflections of equal sum in the order they were generated, and unique
    // then keeps the first. For the sum 9 that is 2 2 1, and 3 0 0 is dropped.
    std::stable_sort(hkl.begin(), hkl.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    hkl.erase(std::unique(hkl.begin(), hkl.end(), [](const auto& a, const auto& b) { return a[0] == b[0]; }), hkl.end());
    // Must only shorten the list. If nrefl grew beyond the distinct sums available, zero entries
    // would be appended and the division for dmin below would fail to give a finite d, so the
    // bound on h has to grow with nrefl.
    hkl.resize(nrefl);
    // The list is sorted by 1/d^2, so the last entry gives the smallest d and the first the
    // largest: the sum 1 gives 30 angstrom.
    const float dmin = 1.0f / std::sqrt(astar2 * float(hkl.back()[0])), dmax = 1.0f / std::sqrt(astar2 * float(hkl.front()[0]));
    float lo, hi;
    if (uni == 1) {
        P.Glb_Par(2, 1) = 5000.0f;
        P.Glb_Par(9, 1) = 1.9f;
        pp(1, 4, 1) = 40.0f;  // Sig-1
        pp(1, 5, 1) = 20.0f;  // Sig-0
        pp(1, 47, 1) = 2.0f;  // Gam-1
        pp(1, 14, 1) = 0.5f;  // alph0: rise and decay tails of a few widths, peaks
        pp(1, 36, 1) = 0.08f; // alph1  as many points wide as the constant-wavelength ones
        pp(1, 35, 1) = 0.2f;  // beta0
        // The factor 5000 must equal Glb_Par(2, 1) above. A d of 30 lies at 150,000, and the
        // margin of 1 percent puts the upper end at 151,500, so the outermost reflections stay
        // inside the pattern.
        lo = 5000.0f * dmin * 0.99f;
        hi = 5000.0f * dmax * 1.01f;
        // Entry j names the profile parameter that gets code j + 1, so parameter 47 gets code 4.
        // The closing 0 is not read, as the loop stops after seven; the eighth code goes to the
        // zero shift below.
        const int codes[8] = {1, 4, 5, 47, 36, 35, 6, 0};
        for (int j = 0; j < 7; ++j) S.PP.Prof_Code(1, codes[j], 1) = j + 1;
    } else {
        P.Lambda1_2(1, 1) = P.Lambda1_2(2, 1) = 0.7f;
        pp(1, 3, 1) = 0.002f;
        pp(1, 4, 1) = -0.001f;
        pp(1, 5, 1) = 0.001f;
        pp(1, 15, 1) = 0.005f;
        pp(1, 16, 1) = 0.002f;
        pp(1, 14, 1) = 0.02f; // Asy1
        P.AsyLim(1) = 40.0f;
        // Bragg's law in degrees with the wavelength 0.7 set above. The largest d gives the lowest
        // angle, the reverse of time of flight: 30 angstrom lies at about 1.34 degrees. 0.7 / (2
        // dmin) must not exceed 1, or asin gives no number.
        lo = 2.0f * std::asin(0.7f / (2.0f * dmax)) * 57.29578f * 0.99f;
        hi = 2.0f * std::asin(0.7f / (2.0f * dmin)) * 57.29578f * 1.01f;
        const int codes[8] = {1, 3, 4, 5, 15, 16, 6, 0};
        for (int j = 0; j < 7; ++j) S.PP.Prof_Code(1, codes[j], 1) = j + 1;
    }
    P.Glb_Code(1, 1) = 8; // Zero
    P.Wdt(1) = 8.0f;
    P.THMIN(1) = lo;
    P.THMAX(1) = hi;
    // npts points enclose npts - 1 steps, so the first point falls on lo and the last on hi.
    P.STEP(1) = (hi - lo) / float(npts - 1);
    S.PP.Phase_Nref(1, 1) = nrefl;
    for (int r = 1; r <= nrefl; ++r) {
        // Both kinds store reflections by increasing position. The angle falls with d, so constant
        // wavelength reads the list forwards; time of flight rises with d, so it reads backwards
        // and r = 1 takes the last entry.
        const auto& e = hkl[std::size_t(uni == 1 ? nrefl - r : r - 1)];
        D.IREFS(r, 1) = refine::Reflection_Code(e[1], e[2], e[3], 1, 1);
        D.FF(r, 1) = 100.0f + float(r % 13);
        D.REFS(r, 3, 1) = 1.0f;
    }
    for (int i = 1; i <= npts; ++i) {
        D.TXV(i, 1) = lo + P.STEP(1) * float(i - 1);
        D.Y(i, 1) = 100.0f;
        D.VAR(i, 1) = 100.0f;
        D.BK(i, 1) = 10.0f;
    }
    return st;
}

// The first argument is the pattern kind, the second the number of threads.
void BM_Kind_Cycle(benchmark::State& state) {
    const int uni = int(state.range(0));
    auto st = Kind_Cycle_State(uni);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    const refine::Point_Loop_Steps steps = refine::Pattern_Steps(*st, 1);
    refine::Cycle_Work work;
    int errG = 0, errL = 0;
    // Positions and widths for the ordering.
    work.Refl.size(st->Ctl.MAXS, st->PP.Phase_Nref(1, 1));
    for (int r = 1; r <= st->PP.Phase_Nref(1, 1); ++r) steps.reflection(*st, work.Refl, r, 1, errG, errL);
    // Done once, after the loop above has run the reflection step for every reflection. Nothing in
    // the timed loop solves for shifts and applies them, so the order stays valid for all
    // iterations.
    refine::Order_Reflections(*st, 1, st->Pat.NPTS(1));
    for (auto _ : state) {
        refine::Pattern_Point_Loop_CW(*st, work, 1, errG, errL, steps, int(state.range(1)));
        benchmark::DoNotOptimize(st->Dyn.VX(1));
    }
    state.SetLabel(uni == 1 ? "time of flight, profile 9" : "constant wavelength, profile 7");
}
BENCHMARK(BM_Kind_Cycle)->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Preferred orientation, March-Dollase model over 48 images (m-3m) for 20,000 reflections with their
// derivatives: the corrections of one constant-wavelength cycle.
#include "refine/intensities/preferred_orientation.hpp"

namespace {

void BM_Pref_Orient_48_Images(benchmark::State& state) {
    auto st = cycle_test::Small_State(8, 4, 8, 4);
    TSML_Symmetry::Set_SpaceGroup("F m -3 m", st->Ph.Phase_SpaceGroup(1));
    const refine::Metric_Coefficients g{0.0156f, 0.0156f, 0.0156f, 0.0f, 0.0f, 0.0f};
    st->Pat.Nor(1) = 1;
    st->PP.Prof_Par(1, 12, 1) = 0.8f;
    st->PP.Prof_Par(1, 13, 1) = 0.1f;
    // The three codes 1 to 3 must agree with MAXS below; the derivative array d with its four
    // entries has room for them.
    st->PP.Prof_Code(1, 12, 1) = 1;
    st->PP.Prof_Code(1, 13, 1) = 2;
    st->PP.Prof_Code(1, 2, 1) = 3;
    st->Ctl.MAXS = 3;
    for (int c = 1; c <= 3; ++c) st->PP.Pref_Dir(1, c, 1, 1) = c == 3 ? 1.0f : 0.0f;
    // Equals 1/d^2 of the direction 0 0 1 in the metric g, so it has to change with g or with the
    // direction.
    st->PP.Pref_Dir(1, 4, 1, 1) = 0.0156f;
    std::vector<refine::Po_Vec3> hkl;
    // With h >= k >= l, all triples up to h = 47 number 19,600 including 0 0 0, so the list
    // reaches 20,000 within h = 48 and the bound of 60 is never met. 0 0 0 is left out because its
    // 1/d^2 is zero.
    for (int h = 0; h <= 60 && hkl.size() < 20000; ++h)
        for (int k = 0; k <= h && hkl.size() < 20000; ++k)
            for (int l = 0; l <= k && hkl.size() < 20000; ++l)
                if (h + k + l > 0) hkl.push_back({float(h), float(k), float(l)});
    std::vector<float> d(4, 1.0f);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& h : hkl) {
            const float q = refine::Inverse_D2(g, h);
            // Starts again at 1 for each reflection, so that no correction is carried from one
            // reflection to the next.
            float I = 1.0f;
            // 0.25 q is (sin theta / lambda)^2, which equals 1/(4 d^2): 1 0 0 with q = 0.0156
            // gives 0.0039.
            refine::Pref_Orient_CW(*st, 1, 1, 1, 1, q, 0.25f * q, h, g, 0.3f, I, 1, d.data());
            sum += I;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(hkl.size()));
}
BENCHMARK(BM_Pref_Orient_48_Images)->Unit(benchmark::kMillisecond);

} // namespace
