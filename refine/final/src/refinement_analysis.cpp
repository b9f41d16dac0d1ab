// The closing analysis of a powder pattern in the .sum: how far the refinement can be trusted, from the
// range and widths of the reflections, the residuals by quarter of the pattern, the agreement that
// counting statistics alone would give (a Poisson draw per point from the run's seed, so a run repeats),
// the effective number of resolved reflections against the intensity parameters, the classes of the
// refined parameters and the advice that follows. Every ratio without a defined value prints 0.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/random_discrete.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/host_services.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/point_position.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr double Pi = 3.14159265358979;
constexpr float Rad = 57.29578f;
// The fractions p of the FWHM used as half-windows for overlap. Index 0 is p=1.00, 1 is p=0.50 and
// 2 is p=0.25, and E, ephase, Rsolv, CS and the printed columns all rely on that order.
constexpr std::array<float, 3> Levels{1.0f, 0.5f, 0.25f};

// The finite test comes after the division, so a NaN operand or an overflowing quotient also gives
// 0 and cannot spread into the listing.
double Ratio(double a, double b) {
    if (b == 0.0) return 0.0;
    const double q = a / b;
    return std::isfinite(q) ? q : 0.0;
}
double Root(double x) {
    return x > 0.0 && std::isfinite(x) ? std::sqrt(x) : 0.0;
}

// A slash in the format ends a record, so one call can yield several; each goes to the unit as a
// line of its own.
void Put(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    for (const auto& rec : Tessera::write_format(format, values).records) Tessera::write_record(unit, rec);
}

// The per-phase work of the analysis (index 1..Nph).
struct Phase_Work {
    // hmin starts high so that the first narrower reflection replaces it. It means a real width
    // only once a reflection has been counted, which is why the listing tests nref first.
    double x = 0, hmin = 1000.0, tmin = 0;
    int nint = 0, nprof = 0, nref = 0;
    std::array<double, 3> ephase{};
};

// One object serves one pattern and one call of run(). run() sizes ph_ and fills the phase
// fractions, the reflection loop weights its overlaps with them, and classify() adds the parameter
// counts to the same ph_ entries. The counters are not reset by classify(), so a second call on
// the same object would double them.
class Analysis {
  public:
    Analysis(Engine_State& st, int n, int nph, int npar) : st_(st), n_(n), nph_(nph), npar_(npar) {}
    void run();

  private:
    // Capped by the extent of TXV, so that an index taken from point_index stays inside the
    // abscissa table.
    int npts() const { return std::min(st_.Pat.NPTS(n_), st_.Dyn.TXV.extent(1)); }
    int point_index(float v) const;
    bool irf4(int f) const { return std::abs(st_.PP.Irf(f, n_)) == 4; }
    float observed_position(int k, int f) const;
    void classify();

    Engine_State& st_;
    int n_, nph_, npar_;
    std::vector<Phase_Work> ph_;
    // Classification of the refined parameters.
    std::vector<int> cls_, cls_phase_, appear_, distinct_;
    bool pref_ = false;
    int nglob_ = 0, nprof_ = 0, nint_ = 0;
};

// Turns an abscissa into the number of the nearest measured point, from 1, and holds it to 1..np,
// so values outside the pattern land on its first or last point.
int Analysis::point_index(float v) const {
    const auto& P = st_.Pat;
    const int np = npts();
    if (np < 1) return 1;
    if (P.Const_Step(n_) != 0 && P.STEP(n_) != 0.0f) {
        // Of the 1.5 added, 1 makes the index start at 1 and 0.5 rounds to the nearest point. With
        // THMIN 10, STEP 0.5 and v 11.2 this is 2.4 + 1.5 = 3.9, cut to 3, the point at 11.0.
        const double i = std::trunc(double(v - P.THMIN(n_)) / P.STEP(n_) + 1.5);
        // Written as a negation so that NaN also takes this exit. Both limits are tested while i
        // is still a double, because converting an out-of-range value to int is undefined.
        if (!(i >= 1.0)) return 1;
        return i > np ? np : int(i);
    }
    const double i = std::trunc(Variable_Step_Position(std::span<const float>(&st_.Dyn.TXV(1, n_), std::size_t(np)), np, v) + 0.5);
    if (!(i >= 1.0)) return 1;
    return i > np ? np : int(i);
}

// The phase number comes from an unpacked reflection code, so it is clamped to the phase table
// before it is used as an index.
float Analysis::observed_position(int k, int f) const {
    return Peak_Position(st_, n_, std::clamp(f, 1, st_.Dims.NPHT), k);
}

// Each refined parameter takes its class from the first item that carries it: global codes, then phase
// by phase its profile slots, propagation-vector components and atom codes.
void Analysis::classify() {
    const auto& P = st_.Pat;
    const auto& PP = st_.PP;
    const auto& Ph = st_.Ph;
    const auto& At = st_.At;
    cls_.assign(std::size_t(npar_ + 1), 0);
    cls_phase_.assign(std::size_t(npar_ + 1), 0);
    appear_.assign(std::size_t(npar_ + 1), 0);
    distinct_.assign(std::size_t(npar_ + 1), 0);
    std::vector<bool> from_pref(std::size_t(npar_ + 1), false);
    // Every item with its class, in the search order: f(code, item class, phase, preferred orientation).
    auto walk = [&](auto&& f) {
        const int ngl = P.Glb_Code.extent(1);
        for (int j = 1; j <= ngl; ++j) f(P.Glb_Code(j, n_), 1, 0, false);
        // The atom number runs on through the phases and is not reset, since the atoms of all
        // phases share one table in phase order.
        int atom = 0;
        const int nslots = PP.Prof_Code.extent(2);
        const int nap = At.Atom_Code.allocated() ? At.Atom_Code.extent(2) : 0;
        for (int ph = 1; ph <= nph_; ++ph) {
            for (int s = 1; s <= nslots; ++s) {
                // Slots 12 and 13 hold the preferred orientation. They sit among the profile slots
                // but change intensities, so their codes count in class 4.
                const bool po = s == 12 || s == 13;
                f(PP.Prof_Code(ph, s, n_), po ? 4 : 2, ph, po);
            }
            const int nvk = std::min<int>(Ph.Nvk(ph), Ph.Prop_Vec_Code.extent(2));
            for (int v = 1; v <= nvk; ++v)
                for (int c = 1; c <= 3; ++c) f(Ph.Prop_Vec_Code(ph, v, c), 3, ph, false);
            for (int a = 1; a <= Ph.Nat(ph); ++a) {
                ++atom;
                if (atom > At.Atom_Code.extent(1)) break;
                for (int c = 1; c <= nap; ++c) f(At.Atom_Code(atom, c), 4, ph, false);
            }
        }
    };
    walk([&](int k, int c, int ph, bool po) {
        // Codes below 1 or above npar_ belong to no refined parameter. A class already set is
        // kept, which makes the walk order decide: a parameter carried by a global code and by an
        // atom code is global.
        if (k < 1 || k > npar_ || cls_[std::size_t(k)] != 0) return;
        cls_[std::size_t(k)] = c;
        cls_phase_[std::size_t(k)] = ph;
        from_pref[std::size_t(k)] = po;
    });
    // The second pass counts the carriers. A parameter on one global code and one atom code ends
    // with appear 2 and distinct 1. Classes 2 and 3 differ here, although both are tallied as
    // profile parameters below.
    walk([&](int k, int c, int, bool) {
        if (k < 1 || k > npar_) return;
        ++appear_[std::size_t(k)];
        if (c != cls_[std::size_t(k)]) ++distinct_[std::size_t(k)];
    });
    // Each parameter is counted once, for the phase of its first carrier, so one shared by two
    // phases raises the count of the lower phase only. Global parameters have phase 0 and so no
    // phase entry.
    for (int k = 1; k <= npar_; ++k) {
        const int c = cls_[std::size_t(k)], f = cls_phase_[std::size_t(k)];
        Phase_Work* w = f >= 1 && f <= nph_ ? &ph_[std::size_t(f)] : nullptr;
        if (c == 1) {
            ++nglob_;
        } else if (c == 2 || c == 3) {
            ++nprof_;
            if (w) ++w->nprof;
        } else if (c == 4) {
            ++nint_;
            if (w) ++w->nint;
            if (from_pref[std::size_t(k)]) pref_ = true;
        }
    }
}

// The order of the steps matters: the fractions x must exist before the overlap sums, and
// classify() must run before the solvability ratios and Scott's values, which use nint_. The
// advice comes last because it reads the ratios and the correlation counts.
void Analysis::run() {
    auto& PP = st_.PP;
    const auto& P = st_.Pat;
    const auto& D = st_.Dyn;
    const int n = n_;
    const int u8 = Run_Unit::Summary, u2 = Run_Unit::Rpa;
    const bool rpa = st_.Ctl.JCIL > 0;
    const int uni = P.Uni(n);
    const int np = npts();
    const int maxr = st_.Dims.MaxREFLX;
    // Fresh entries with index 0 unused; this has to precede classify(), which writes through ph_.
    ph_.assign(std::size_t(nph_ + 1), Phase_Work{});

    // 1. Fractions of the integrated intensity; phases of integrated data count 0.
    double sum = 0;
    for (int f = 1; f <= nph_; ++f)
        if (!irf4(f)) sum += PP.Final_SumIobs(f, n);
    double rbavg = 0, rfavg = 0;
    for (int f = 1; f <= nph_; ++f) {
        if (irf4(f)) continue;
        // Sums of 300 and 100 give fractions 0.75 and 0.25; with R-Bragg values 4 and 8 the
        // weighted average is then 3 + 2 = 5.
        const double x = Ratio(PP.Final_SumIobs(f, n), sum);
        ph_[std::size_t(f)].x = x;
        // The stored sum is overwritten by its fraction, so whatever reads Final_SumIobs after
        // this call gets a share of 1 and not an intensity. Phases of integrated data keep their
        // stored value.
        PP.Final_SumIobs(f, n) = float(x);
        rbavg += x * PP.Final_RBragg(f, n);
        rfavg += x * PP.Final_Rf(f, n);
    }

    // 2. Residuals by quarter and the counting-statistics simulation.
    const int nex = std::min(P.Nex(n), P.LowT.extent(1));
    std::vector<std::pair<int, int>> excl;
    // The limits become point numbers and both ends count as excluded in the loop below.
    for (int r = 1; r <= nex; ++r) excl.emplace_back(point_index(P.LowT(r, n)), point_index(P.HighT(r, n)));
    std::array<double, 4> region{};
    double dsum = 0;
    const int q = np / 4;
    // Seeding just before the loop ties the draws to the included points in order. Another draw
    // from this generator inside the loop, or a changed set of points, shifts the simulated values
    // that follow.
    Set_Random_Seed(st_.Rec.Random_Seed.Value);
    for (int i = 1; i <= np; ++i) {
        const int kr = D.KR(i, n);
        // Skipped points add nothing to the residuals and use no random number.
        if (kr == maxr || kr == 0) continue; // no all-points statistics in this engine
        bool skip = false;
        for (const auto& [lo, hi] : excl) skip = skip || (lo <= i && i <= hi);
        if (skip) continue;
        const double y = D.Y(i, n), var = D.VAR(i, n);
        // Integer division leaves the remainder to the last quarter: 1003 points give q = 250, so
        // the last region runs from 751 to 1003.
        const int g = i <= q ? 0 : i <= 2 * q ? 1 : i <= 3 * q ? 2 : 3;
        region[std::size_t(g)] += y - D.YC(i, n);
        // For data scaled from counts, y / var recovers the factor back to counts. With y = 200
        // and var = 50, r is 4 and the mean is 800 counts; a draw of 780 scales back to 195 and
        // adds 5 to dsum.
        double r = var > 0.0 ? y / var : 1.0;
        // A tiny, negative, NaN or infinite factor would spoil the division by r, so the intensity
        // is then taken as counts. The negated comparison is what catches NaN.
        if (!(r >= 1.0e-4) || !std::isfinite(r)) r = 1.0;
        // A negative intensity has no Poisson mean, so it is drawn with mean 0.
        const float mu = float(std::max(0.0, r * y));
        int m = 0;
        TSML_Random::random_Poisson(mu, m);
        dsum += std::fabs(y - m / r);
    }
    const double total = region[0] + region[1] + region[2] + region[3];
    // Both expected values share one simulated sum; only the denominator differs, observed total
    // or net of background.
    const double exp_rp = 100.0 * Ratio(dsum, P.SumYobs(n));
    const double exp_crp = 100.0 * Ratio(dsum, P.SumYnet(n));

    // 3, 4. Reflections: counting, sharpest per phase, effective numbers.
    int nr = 0;
    // The sum runs over all NPHASE phases, not nph_, because the reflection table holds them
    // together.
    for (int f = 1; f <= st_.Ctl.NPHASE; ++f) nr += PP.Phase_Nref(f, n);
    nr = std::min(nr, D.IREFS.extent(1));
    std::vector<float> pos(std::size_t(nr + 1));
    std::vector<int> phase(std::size_t(nr + 1)), kind(std::size_t(nr + 1));
    // Phase, kind and position are unpacked for the whole table first, since the overlap search
    // below also looks at reflections after the current one.
    for (int k = 1; k <= nr; ++k) {
        const auto rc = Unpack_Reflection_Code(D.IREFS(k, n));
        phase[std::size_t(k)] = rc.phase;
        kind[std::size_t(k)] = rc.w;
        pos[std::size_t(k)] = observed_position(k, rc.phase);
    }
    auto frac = [&](int f) { return f >= 1 && f <= nph_ ? ph_[std::size_t(f)].x : 0.0; };
    // Excluded regions are widened by Wdt times the FWHM only when IDUM is 3; otherwise w is 0 and
    // the bare limits apply.
    const float widen = st_.Ctl.IDUM == 3 ? 1.0f : 0.0f;
    int nc = 0, kfirst = 0, klast = 0;
    double hsum = 0;
    std::array<double, 3> E{};
    for (int k = 1; k <= nr; ++k) {
        const int f = phase[std::size_t(k)];
        const float H = D.REFS(k, Refs::Fwhm, n), Pk = pos[std::size_t(k)];
        const float w = P.Wdt(n) * widen * H;
        bool out = false;
        for (int r = 1; r <= nex && !out; ++r) out = P.LowT(r, n) - w <= Pk && Pk <= P.HighT(r, n) + w;
        // Only kind 1, the first wavelength, is counted: the second-wavelength line of the same
        // reflection brings no independent intensity.
        if (out || kind[std::size_t(k)] != 1) continue;
        ++nc;
        // These are the first and last counted reflections in table order. Both stay 0 when none
        // is counted, which the later code tests before indexing.
        if (nc == 1) kfirst = k;
        klast = k;
        hsum += H;
        Phase_Work* pw = f >= 1 && f <= nph_ ? &ph_[std::size_t(f)] : nullptr;
        if (pw && !irf4(f) && H < pw->hmin) {
            pw->hmin = H;
            pw->tmin = D.REFS(k, Refs::Position, n);
        }
        // KR at the nearest point packs the range of reflections contributing there as first +
        // maxr * last. With maxr 1000, a value of 57042 means 42 to 57, so only those neighbours
        // need testing.
        const int kr = D.KR(std::max(1, std::min(np, point_index(Pk))), n);
        const int lo = std::max(1, kr % maxr), hi = std::min({(kr / maxr) % maxr, maxr, nr});
        std::array<double, 3> A{}, B{};
        for (int j = lo; j <= hi; ++j) {
            if (kind[std::size_t(j)] != 1) continue;
            const int g = phase[std::size_t(j)];
            const float Pj = pos[std::size_t(j)];
            for (std::size_t l = 0; l < 3; ++l) {
                const float half = Levels[l] * H;
                if (Pk - half <= Pj && Pj <= Pk + half) {
                    // A collects the fractions of every phase inside the window, B only those of
                    // the reflection's own phase. The reflection itself lies in its window and is
                    // included when the range covers it.
                    A[l] += frac(g);
                    if (g == f) B[l] += frac(f);
                }
            }
        }
        for (std::size_t l = 0; l < 3; ++l) {
            // Two overlapping reflections from phases of 0.75 and 0.25 give A = 1 and add 0.75 +
            // 0.25, one effective reflection together. In a single phase, three within the window
            // add 1/3 each. The floor of 1 keeps an isolated reflection of a minor phase at its
            // fraction x instead of raising it to 1.
            E[l] += frac(f) / std::max(1.0, A[l]);
            if (pw) pw->ephase[l] += frac(f) / std::max(1.0, B[l]);
        }
        if (pw) ++pw->nref;
    }
    const double havg = Ratio(hsum, nc);

    // 5. Classes of the refined parameters.
    if (npar_ > 0) classify();

    // 6. Derived values.
    const float lambda = P.Lambda1_2(1, n), dtt1 = P.Dtt1_Eff(n);
    // Gives s = 1/d from the listed position, by the pattern's unit: time of flight, energy, or
    // 2theta in degrees. For 2theta = 60 and lambda = 1.5 it is 2 * 0.5 / 1.5 = 0.667. Index 0,
    // meaning no reflection, gives 0.
    auto s_of = [&](int k) -> double {
        if (k < 1) return 0.0;
        const double T = D.REFS(k, Refs::Position, n);
        if (uni == 1) return Ratio(dtt1, T);
        if (uni == 2) return Ratio(T, dtt1);
        return Ratio(2.0 * std::sin(T / (2.0 * Rad)), lambda);
    };
    const double s1 = s_of(kfirst), s2 = s_of(klast);
    // With a variable step the mean spacing stands in, the full range over its np - 1 intervals.
    const double step = P.Const_Step(n) != 0 ? double(P.STEP(n))
                        : np > 1             ? Ratio(double(D.TXV(np, n)) - D.TXV(1, n), np - 1)
                                             : double(P.STEP(n));
    const double h_step = Ratio(havg, step);
    const double rp = P.Rp(n), crp = P.cRp(n);
    std::array<double, 3> Rsolv{};
    // The floor of 1 covers a run with no intensity parameter; the ratio is then the effective
    // number itself.
    for (std::size_t l = 0; l < 3; ++l) Rsolv[l] = E[l] / std::max(1, nint_);
    const double nb = P.Npts_Bragg(n);
    const double sb = P.Residual_B(n);
    // The parameters are shared evenly between the patterns by integer division: 25 over 2
    // patterns counts 12. With 1012 points and a residual of 2000 the result is 2000 / 1000 = 2.
    const double chi2r = Ratio(sb, std::fabs(nb - double(npar_ / std::max(1, st_.Ctl.Num_Patterns))));
    const double X = std::trunc(sb - nb + nglob_ + nprof_);
    std::array<double, 3> CS{};
    // With X = 300, an effective number of 40 and 10 intensity parameters this is 1 + 300 / 30 =
    // 11. Equal numbers would divide by zero, so that case is 0.
    for (std::size_t l = 0; l < 3; ++l)
        CS[l] = std::fabs(E[l] - nint_) > 0.0 ? std::fabs(1.0 + X / (E[l] - nint_)) : 0.0;

    // 9. The listing.
    const std::string dash = "       ----------------------------------------------------";
    Put(u8, "(/,/,A)", {dash});
    Put(u8, "(A,I2,A)", {"       -    ANALYSIS OF THE REFINEMENT FOR PATTERN # ", n, "   -"});
    Put(u8, "(A,/,/)", {dash});
    Put(u8, "(A,/)", {" => GLOBAL INDICATORS:"});
    Put(u8, "(A)", {"    The first and last reflections appears at:"});
    const float t1 = kfirst ? D.REFS(kfirst, Refs::Position, n) : 0.0f,
                t2 = klast ? D.REFS(klast, Refs::Position, n) : 0.0f;
    Put(u8, "(A,2F14.3)", {"    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => ", t1, t2});
    Put(u8, "(A,2F10.4)", {"    s (angstroms-1) => ", float(s1), float(s2)});
    Put(u8, "(A,2F10.4)", {"    D (angstroms  ) => ", float(Ratio(1.0, s1)), float(Ratio(1.0, s2))});
    // With s = 1/d = 2 sin(theta)/lambda, half of s is sin(theta)/lambda and 2 pi s is Q.
    Put(u8, "(A,2F10.4)", {"    sin(theta/lamb) => ", float(0.5 * s1), float(0.5 * s2)});
    Put(u8, "(A,2F10.4,/)", {"    Q (angstroms-1) => ", float(2.0 * Pi * s1), float(2.0 * Pi * s2)});
    Put(u8, "(2(A,F8.4))", {"    The average FWHM is: ", float(havg), "  Fwhm(av)/step = ", float(h_step)});
    Put(u8, "(/,A,4F11.2,A,/,A,F11.2,/)",
        {" => Sum(Yiobs-Yical): ", float(region[0]), float(region[1]), float(region[2]), float(region[3]),
         " <- Four regions", "            Total ->  ", float(total)});
    Put(u8, "(A,F8.2,A,F8.2)",
        {"  Expected Rp (background uncorrected): ", float(exp_rp), " Observed-> ", float(rp)});
    Put(u8, "(A,F8.2,A,F8.2)",
        {"  Expected cRp(background   corrected): ", float(exp_crp), " Observed-> ", float(crp)});
    Put(u8, "(A,F8.2)", {"  -> Ratio Rp/Exp=cRp/cExp: ", float(Ratio(rp, exp_rp))});
    Put(u8, "(A,F8.2)", {"  Weighted Average Bragg R-factor: ", float(rbavg)});
    Put(u8, "(A,F8.2)", {"  Weighted Average      RF-factor: ", float(rfavg)});
    Put(u8, "(A,F8.2,/)", {"  Reduced Chi-square : ", float(chi2r)});
    Put(u8, "(A,I6)", {" => Total number of \"independent\" reflections: ", nc});
    Put(u8, "(A,/,3(A,F6.1,/))",
        {"    Effective number (account for resolution) of reflections: ",
         "                      at level p=1.00  :", float(E[0]), "                      at level p=0.50  :",
         float(E[1]), "                      at level p=0.25  :", float(E[2])});
    Put(u8, "(A,/,A,/,A,/,/,A,/,/,A,/)",
        {"    A reflection contributes as x/(x+nearest), where \"x\"  ",
         "    is the fraction of the total area of the current phase and ",
         "   \"nearest\" is the number of adjacent reflections verifying the formula:",
         "    Postn-p*FWHM <= Postn(adjacent) <= Postn+p*FWHM ",
         "   \"nearest\" is weighted by the corresponding \"x(s)\" "});
    Put(u8, "(3(A,I6,/),A)",
        {" =>             Number of global  refined parameters: ", nglob_,
         "                Number of profile refined parameters: ", nprof_,
         "    Number of intensity-affecting refined parameters: ", nint_,
         "      (Preferred orientation belongs to this class)   "});
    // The lines are printed in the order p = 0.25, 1.00, 0.50, hence the indices 2, 0, 1.
    Put(u8, "(/,A,3(/,A,F6.1))",
        {" => (Effective Number of reflections)/(Number of intensity parameters)= refni",
         "      Ratio ( Optimistic view,p=0.25): ", float(Rsolv[2]),
         "      Ratio (Pessimistic view,p=1.00): ", float(Rsolv[0]),
         "      Ratio (   Eclectic view,p=0.50): ", float(Rsolv[1])});
    if (rpa) {
        Put(u2, "(A,2F8.3)", {"EXRP ", float(exp_rp), float(Ratio(rp, exp_rp))});
        Put(u2, "(A,I5,3F8.2)", {"REFL ", nc, float(E[0]), float(E[1]), float(E[2])});
        Put(u2, "(A,3I5)", {"REFP ", nglob_, nprof_, nint_});
        Put(u2, "(A,3F8.2)", {"SOLV ", float(Rsolv[0]), float(Rsolv[1]), float(Rsolv[2])});
    }

    // Phase indicators.
    auto listed = [&](int f) { return PP.Contrib(f, n) == 1 && !irf4(f); };
    Put(u8, "(/,A,/)", {" => PHASE DEPENDENT INDICATORS:"});
    Put(u8, "(A)", {" => Positions and FWHM of the sharpest reflection"});
    Put(u8, "(/,A,/)", {"     Phase  2Theta/TOF  FWHM     Q       DQ      Delta   Dd/d(%)"});
    for (int f = 1; f <= nph_; ++f) {
        if (!listed(f)) continue;
        const Phase_Work& w = ph_[std::size_t(f)];
        double T = 0, H = 0, Q = 0, DQ = 0, dd = 0, delta = 0;
        // A phase without counted reflections prints zeros, and the starting value of hmin stays
        // out of the table.
        if (w.nref > 0) {
            T = w.tmin;
            H = w.hmin;
            if (uni == 1) {
                Q = 2.0 * Pi * Ratio(dtt1, T); // 2 pi / d, T = Dtt1 d
                // Q is proportional to T or to 1/T in these two units, so the relative width of Q
                // equals H / T.
                DQ = Ratio(H * Q, T);
                dd = 100.0 * Ratio(H, T);
            } else if (uni == 2) {
                Q = 2.0 * Pi * Ratio(T, dtt1); // 2 pi / d, E = Dtt1 / d
                DQ = Ratio(H * Q, T);
                dd = 100.0 * Ratio(H, T);
            } else {
                Q = 4.0 * Pi * Ratio(std::sin(T / (2.0 * Rad)), lambda);
                // The derivative of Q = 4 pi sin(theta)/lambda. H is in degrees of 2theta, so
                // d(theta) = H/2 * pi/180, and 4 pi * pi/360 gives the factor pi^2/90.
                DQ = Ratio(Pi * Pi / 90.0 * H * std::cos(T / (2.0 * Rad)), lambda);
                dd = 100.0 * Ratio(DQ, Q);
            }
            const double nred = st_.Ph.Phase_SpaceGroup(f).Reduced_Op_Count;
            // A shell of radius Q and thickness delta holds V Q^2 delta / (2 pi^2) reciprocal
            // lattice points. Setting this equal to nred, the number of operators taken as
            // equivalent points, gives the spacing of distinct reflections.
            delta = Ratio(2.0 * Pi * Pi * nred, double(PP.Cell_Volume(1, f, n)) * Q * Q);
        }
        Put(u8, "(I8,2X,F9.2,F9.4,F9.4,2F9.5,F7.3)",
            {f, float(T), float(H), float(Q), float(DQ), float(delta), float(dd)});
    }
    Put(u8, "(/,A,/,A,/)",
        {"   Q ,DQ(FWHM in Q-space) and Delta are given in 1/angstroms",
         " Delta is the expected step between consecutive reflections at Q"});
    Put(u8, "(A)", {" Phase    %Cont  Nintdp  Nprofp   Nref      Enref(Effective)"});
    Put(u8, "(A)", {"                                         R:p=1  R:p=1/2  R:p=1/4"});
    for (int f = 1; f <= nph_; ++f) {
        if (!listed(f)) continue;
        const Phase_Work& w = ph_[std::size_t(f)];
        Put(u8, "(1X,I5,F8.2,3I8,3F8.2)",
            {f, float(100.0 * w.x), w.nint, w.nprof, w.nref, float(w.ephase[0]), float(w.ephase[1]),
             float(w.ephase[2])});
        const double div = std::max(1, w.nint);
        Put(u8, "(38X,3F8.2)",
            {float(w.ephase[0] / div), float(w.ephase[1] / div), float(w.ephase[2] / div)});
    }
    Put(u8, "(7(A,/))",
        {"  Where:", "  %Cont: percentage of the total integrated intensity (100x)",
         " Nintdp: Number of intensity-affecting refined parameters",
         " Nprofp: Number of profile refined parameters",
         "   Nref: Number \"independent\" contributing reflections",
         "  Enref: Effective Number of reflections for each p-value",
         "R:p=1/n: Ratio Enref(Effective)/Nintdp <- \"Solvability Index\" "});

    // Standard deviations.
    auto ci = [&](int f, std::size_t l) {
        const Phase_Work& w = ph_[std::size_t(f)];
        // An effective number of 35.5 with 10 parameters leaves 25.5 degrees of freedom; 6 with 10
        // would be negative and is held at 1.
        const double dof = std::max(1.0, w.ephase[l] - w.nint);
        return Ratio(PP.Final_ChiI(f, n), dof);
    };
    Put(u8, "(/,A,/)", {" => ANALYSIS OF STANDARD DEVIATIONS"});
    for (int f = 1; f <= nph_; ++f) {
        if (!listed(f)) continue;
        const Phase_Work& w = ph_[std::size_t(f)];
        std::array<float, 3> dof{};
        // This must keep the same floor as ci(), so that the printed degrees of freedom are the
        // ones the Chi2 line was divided by.
        for (std::size_t l = 0; l < 3; ++l) dof[l] = float(std::max(1.0, w.ephase[l] - w.nint));
        Put(u8, "(A,I2,A,3F8.2)",
            {"    Phase: ", f, " Degrees of freedom for p=1, 1/2, 1/4: ", dof[0], dof[1], dof[2]});
        Put(u8, "(A,A,3F8.2)",
            {std::string(13, ' '), " Chi2 based on integrated intensities: ", float(ci(f, 0)),
             float(ci(f, 1)), float(ci(f, 2))});
    }
    Put(u8, "(A,A,3F8.2)",
        {std::string(13, ' '), " Calculated with Scott'S FORMULA     : ", float(CS[0]), float(CS[1]),
         float(CS[2])});
    Put(u8, "(/,A,/,A,/,A,/,A)",
        {" => Standard deviations concern the PRECISION of parameters and",
         "    represent ACCURACY only if there is no systematic errors",
         "    A better estimate of the accuracy of structural parameters",
         "    is obtained multiplying sigmas by the parameter SCOR"});
    Put(u8, "(A,F8.4,A)", {" -> SCOR = ", P.SCOR(n), " { Berar'S FORMULA}"});
    Put(u8, "(A,F8.4,A)", {" -> SCOR = ", float(Root(h_step)), " {Pawley'S FORMULA}"});
    if (rpa) Put(u2, "(A,F10.4)", {"SCOR ", P.SCOR(n)});
    Put(u8, "(A)", {" -> Application of modified Scott'S FORMULA"});
    for (int f = 1; f <= nph_; ++f) {
        // Unlike the tables above, this loop does not test Contrib, so it can print phases they
        // leave out.
        if (irf4(f)) continue;
        std::array<float, 3> sc{};
        // The factor is the root of the ratio of the two Chi2 values: 9 against a reduced
        // Chi-square of 4 gives 1.5. A zero reduced Chi-square gives 0.
        for (std::size_t l = 0; l < 3; ++l) sc[l] = float(Root(Ratio(ci(f, l), chi2r)));
        Put(u8, "(A,3F8.4)", {"    SCOR(p=1,1/2,1/4) = ", sc[0], sc[1], sc[2]});
        // The phase number in as many digits as it has.
        if (rpa) Put(u2, f < 10 ? "(A,I1,2X,3F8.2)" : "(A,I2,2X,3F8.2)", {"SCOR", f, sc[0], sc[1], sc[2]});
    }
    Put(u8, "(A,3F8.4)",
        {"    SCOR(expected Si) = ", float(Root(Ratio(CS[0], chi2r))), float(Root(Ratio(CS[1], chi2r))),
         float(Root(Ratio(CS[2], chi2r)))});
    Put(u8, "(A,/,A)",
        {"   Warning! Do not take into account Scott'S SCOR",
         "            These indicators are under test...."});

    // 7. Correlated parameters.
    int score = 0, ncorr = 0;
    Put(u8, "(/,A,/)", {" => ANALYSIS OF CORRELATED PARAMETERS "});
    // With no refined parameter classify() did not run and the vector is empty.
    for (int k = 1; k <= npar_ && !appear_.empty(); ++k)
        if (appear_[std::size_t(k)] > 1) {
            Put(u8, "(A,I4,A,I4,A)",
                {"  -> The parameter: ", k, " appears", appear_[std::size_t(k)], " times"});
            ++ncorr;
        }
    Put(u8, "(A,I4,/)", {"  -> The number of correlated parameters is :", ncorr});
    for (int k = 1; k <= npar_ && !distinct_.empty(); ++k)
        if (distinct_[std::size_t(k)] > 0) {
            Put(u8, "(A,I4,A)", {" => WARNING!!!  Parameter: ", k, " -> correlation of distinct kind"});
            // One such parameter alone reaches the threshold of 4 for the "check carefully" line
            // and rules out every favourable verdict; the other warnings add at most 1 each.
            score += 4;
        }

    // 8. Advice.
    const auto warn = [&](std::initializer_list<const char*> lines) {
        Tessera::write_record(u8, " => WARNING!:");
        for (const char* l : lines) Tessera::write_record(u8, l);
    };
    if (chi2r < 0.9) {
        warn({"  Reduced Chi-square  TOO LOW, probably the standard deviations",
              "  of the data are not correct and/or you are using an excessive", "  number of parameters"});
        ++score;
    }
    if (pref_ && std::abs(P.Job(n)) == 1) {
        warn({"  Are you really dealing with a preferred orientation problem?"});
        ++score;
    }
    // G grades a low R-Bragg (1, 5 or 10), and L marks a high one with an acceptable Chi-square (1
    // or 5). Both stay 0 when Chi-square is above 10, so no verdict follows the warning.
    int G = 0, L = 0;
    if (chi2r > 10.0) {
        if (rbavg < 8.0) {
            warn({"  Reduced Chi-square  TOO HIGH, the model is probably good but",
                  "  the residuals are dominated by systematic errors in profile."});
            if (rbavg > 5.0) Tessera::write_record(u8, "  Try to improve the peak shape model!");
        } else {
            warn({"  Reduced Chi-square and average R-Bragg are TOO HIGH",
                  "  the model should be improved  "});
            ++score;
        }
    } else {
        if (rbavg < 8.0) {
            G = 1;
            if (rbavg < 5.0) {
                // A value of exactly 3 meets neither test and leaves G at 1.
                if (chi2r > 3.0)
                    G = 5;
                else if (chi2r < 3.0)
                    G = 10;
            }
        } else {
            L = rbavg < 15.0 && chi2r < 3.0 ? 5 : 1;
        }
    }
    if (Rsolv[1] < 4.0) {
        warn({"  Eclectic-view-ratio is TOO LOW (<4), if there is no constraint",
              "  your intensity-affecting parameters could be rather inaccurate !"});
        ++score;
    }
    // A score of 2 or 3 prints neither this line nor a verdict. The best verdict needs a score of
    // 0, so G = 10 with a single warning prints none.
    if (score >= 4) Tessera::write_record(u8, " => Please, check carefully what are you doing!");
    if (score < 2 && G == 1) Tessera::write_record(u8, " => Your refinement could still be improved!");
    if (score < 2 && G == 5) Tessera::write_record(u8, " => Your refinement seems to be rather good!");
    if (score == 0 && G == 10) Tessera::write_record(u8, " => Your refinement seems to be very good!");
    if (score < 2 && L == 1) {
        Tessera::write_record(u8, " => Your Chi-square is NOT HIGH but the model could be improved");
        Tessera::write_record(u8, "    if the statistic is good enough!");
    }
    if (score < 2 && L == 5) {
        Tessera::write_record(u8, " => Chi-square is LOW but the HIGH R-Bragg factor can be due to");
        Tessera::write_record(u8, "    a bad structural model and/or a rather poor statistic");
    }
}

} // namespace

// The phase count is held to the extent of the per-phase results, and a negative parameter count
// is taken as none, which also skips the classification.
void Write_Refinement_Analysis(Engine_State& st, int p, int nphase, int npar) {
    Analysis(st, p, std::min(nphase, st.PP.Final_SumIobs.extent(1)), std::max(0, npar)).run();
}

} // namespace refine
