// The nuclear kernel of a commensurately modulated phase (Jbt 15, -15): the displaced atoms summed
// over every cell of the smallest commensurate supercell and normalised by the number of cells, so
// one routine serves main reflections and satellites. The multipliers are kept per phase and
// recomputed only when the vectors change (k may be refined); derivatives are those of the value as
// computed, the result F2 of integrated data and the centric branch included.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "magnetic_kernel_parts.hpp"
#include "math/integer_arith.hpp"
#include "math/tolerance.hpp"
#include "refine/sfac/proper_rotation_table.hpp"
#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/modulated_supercell.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sincos_turns.hpp"
#include "refine/state/phase_angle.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using mag_kernel::M3;
using mag_kernel::V3;

// Turns a derivative per turn of phase into one per radian. The phases themselves stay in turns,
// as Sincos_Turns takes them.
constexpr double Two_Pi = 6.2831855;

// Caps the waves read per atom. The arrays of Atom_Work depend on it: with seven columns per wave
// from 19 on, six waves end at column 60, so raising it means enlarging those arrays too.
constexpr int Max_Waves = 6;

// Returns the denominator of the first fraction l/q within 0.001 of x, or 0 when none fits.
// Numerators rise in the outer loop, so the match has the smallest l and need not be the closest
// fraction. For 0.4, l = 1 passes over 1/2 and 1/3, then l = 2 matches 2/5 and gives 5.
int search(double x) {
    for (int l = 1; l <= 500; ++l)
        for (int q = 2; q <= 1000; ++q)
            if (std::abs(double(l) / q - x) < 0.001) return q;
    return 0;
}

// The vectors that enter the multipliers: the first half of an augmented list, at least slot 1.
int vector_count(const Engine_State& st, int ph) {
    int n = st.Ph.Nvk(ph);
    if (n == 0) return 1;
    // A list of 4 marked "Y" counts as 2 here. A wave may still point into the second half,
    // because wave_used checks against the full Nvk.
    if (st.Ph.Nvk_Minus(ph).view().starts_with("Y")) n /= 2;
    return n;
}

// The multipliers of a phase with the inputs they were made from.
struct Cached_Multipliers {
    // Compared by address to tell one engine state from another; it is never dereferenced and owns
    // nothing.
    const Engine_State* owner = nullptr;
    // The vector count, then for each vector its three components and its magnetic flag, all as
    // floats.
    std::vector<float> key;
    std::array<int, 3> m{1, 1, 1};
};
thread_local std::vector<Cached_Multipliers> Multiplier_Cache;

const std::array<int, 3>& cached_multipliers(const Engine_State& st, int ph) {
    // Phases count from 1, so ph must be at least 1. Growing the vector can move its entries,
    // which ends the life of references returned earlier.
    if (Multiplier_Cache.size() < std::size_t(ph)) Multiplier_Cache.resize(std::size_t(ph));
    Cached_Multipliers& c = Multiplier_Cache[std::size_t(ph - 1)];
    const int n = vector_count(st, ph);
    std::vector<float> key{float(n)};
    for (int v = 1; v <= std::min(n, st.Ph.Prop_Vec.extent(2)); ++v) {
        for (int k = 1; k <= 3; ++k) key.push_back(st.Ph.Prop_Vec(ph, v, k));
        // The flag belongs in the key because a magnetic vector contributes a denominator of 1:
        // switching it changes the multipliers even when the vector stays the same.
        key.push_back(v <= st.Ph.PHASE_MAG_K.extent(2) ? float(st.Ph.PHASE_MAG_K(ph, v)) : 0.0f);
    }
    // The comparison is exact, so the smallest shift of a refined component triggers a new search,
    // while the many reflections between two shifts reuse the stored result.
    if (c.owner != &st || c.key != key) {
        c.owner = &st;
        c.key = std::move(key);
        c.m = Supercell_Multipliers(st, ph, n);
    }
    return c.m;
}

// The stored index is signed: its size picks a table entry counted from 1 and its sign multiplies
// the matrix, so -3 gives minus the third entry. An index of 0 or one out of range gives the zero
// matrix, and the wave then moves nothing under that operator.
M3 displacement_matrix(const Engine_State& st, int ph, int m, int s) {
    M3 M{};
    const auto& d = st.Ph.Dep_Rot;
    if (m < 1 || m > d.extent(2) || s < 1 || s > d.extent(3)) return M;
    const int idx = d(ph, m, s), j = std::abs(idx);
    if (j < 1 || j > int(Proper_Rotation_Table.size())) return M;
    const double sg = idx < 0 ? -1.0 : 1.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) M[std::size_t(r)][std::size_t(c)] = sg * Proper_Rotation_Table[std::size_t(j - 1)][std::size_t(r)][std::size_t(c)];
    return M;
}

// Phase in turns that operator s adds to a wave of displacement set m; 0 where the table has no
// such entry.
double disp_phase(const Engine_State& st, int ph, int m, int s) {
    const auto& d = st.Ph.Dep_Phase;
    if (m < 1 || m > d.extent(2) || s < 1 || s > d.extent(3)) return 0.0;
    return d(ph, m, s);
}

// A wave of an atom that takes part: its vector and its displacement set exist.
bool wave_used(const Engine_State& st, int ph, int i, int w, int& v, int& m) {
    // Both outputs are written even when the answer is false, so a caller must not use them
    // without checking the result.
    v = st.At.Vek_List(i, w);
    m = st.At.Mag_List(i, w);
    return v >= 1 && v <= std::min<int>(st.Ph.Nvk(ph), st.Ph.Prop_Vec.extent(2)) && m >= 1 && m <= st.Ph.DepMat(ph);
}

// Per-atom sums and their derivatives by parameter column (1-3 positions, 13-18 betas, 19-60 waves).
struct Atom_Work {
    // Already divided by the cell count, but without form factor, isotropic factor and occupancy,
    // which are applied when the atoms are summed.
    double RC = 0, RS = 0;
    std::array<double, 61> dRC{}, dRS{};
};

struct Work {
    std::vector<Atom_Work> atoms;
    std::vector<std::array<double, 4>> ops; // h'_1..3, H t
};
// Scratch space kept between calls to save allocations, one per thread. Its contents are stale on
// entry, so the kernel resizes and refills the operators and resets the atoms.
thread_local Work Kernel_Work;

} // namespace

int Fraction_Denominator(float x) {
    if (TSML_Maths::Is_Integral(x)) return 1;
    const double a = std::abs(double(x));
    if (const int q = search(a)) return q;
    if (const int q = search(a - std::trunc(a))) return q;
    return 1; // within 0.001 of an integer from below
}

// Along each axis the multiplier is the least common multiple of the denominators of the first n
// vectors. For (1/2, 0, 0) and (1/3, 0, 1/4) that is 6, 1, 4, a supercell of 24 cells. With no
// vectors it stays a single cell.
std::array<int, 3> Supercell_Multipliers(const Engine_State& st, int ph, int n) {
    std::array<int, 3> m{1, 1, 1};
    const int nv = std::min(n, st.Ph.Prop_Vec.extent(2));
    for (int v = 1; v <= nv; ++v) {
        const bool magnetic = v <= st.Ph.PHASE_MAG_K.extent(2) && st.Ph.PHASE_MAG_K(ph, v) != 0;
        for (int c = 0; c < 3; ++c) {
            const int d = magnetic ? 1 : Fraction_Denominator(st.Ph.Prop_Vec(ph, v, c + 1));
            m[std::size_t(c)] = TSML_Maths::Least_Common_Multiple(m[std::size_t(c)], d);
        }
    }
    return m;
}

// Displacement, in fractions of the cell edges, of atom i made by operator s in cell L, summed
// over its waves. The kernel does not call this but expands the same expression as H . u, so a
// change to the wave model has to be made in both places. The cell lengths here are those of index
// 1, while the kernel takes those of its own c.n.
std::array<double, 3> Modulation_Displacement(const Engine_State& st, int ph, int i, int s, const std::array<int, 3>& L) {
    std::array<double, 3> u{};
    const auto& a = st.At.Atom_Par;
    const V3 len{st.PP.Phase_Cell(ph, 1, 1), st.PP.Phase_Cell(ph, 2, 1), st.PP.Phase_Cell(ph, 3, 1)};
    const int nw = std::clamp<int>(st.At.ATOM_NKI(i), 0, Max_Waves);
    for (int w = 1; w <= nw; ++w) {
        int v = 0, m = 0;
        if (!wave_used(st, ph, i, w, v, m)) continue;
        // Seven columns per wave: three cosine amplitudes, three sine amplitudes, then the phase
        // in turns.
        const int c0 = Atom::Wave_First + Atom::Wave_Slots * (w - 1);
        double t = a(i, c0 + 6) + disp_phase(st, ph, m, s);
        // With k = (1/2, 0, 0) the angle gains half a turn per cell along the first axis, so the
        // displacement changes sign from one cell to the next and repeats after two.
        for (int k = 0; k < 3; ++k) t += st.Ph.Prop_Vec(ph, v, k + 1) * L[std::size_t(k)];
        double sn = 0, cs = 0;
        Sincos_Turns(t, sn, cs);
        V3 uw{};
        for (int k = 0; k < 3; ++k) uw[std::size_t(k)] = (a(i, c0 + k) * cs + a(i, c0 + 3 + k) * sn) / len[std::size_t(k)];
        const M3 M = displacement_matrix(st, ph, m, s);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) u[std::size_t(r)] += M[std::size_t(r)][std::size_t(k)] * uw[std::size_t(k)];
    }
    return u;
}

// Sums T exp(2 pi i H . (R x + t + L + u)) per atom over operators and cells, where u is the wave
// displacement, then applies form factors and occupancies, and last passes the derivatives of the
// result to the refined parameters.
void Sfac_Modulated_Supercell(Engine_State& st, const Sfac_Call& c, float& result) {
    result = 0.0f;
    const int p = c.n, ph = c.ph, ir = c.ir;
    const bool want = mag_kernel::Derivatives_Wanted(st, ph, c.deriv);
    mag_kernel::Prepare_Phase(st, ph, c.offset, c.nat, 12);
    // Taken as a copy, since the returned reference points into a cache that can be reallocated.
    const std::array<int, 3> mult = cached_multipliers(st, ph);
    const int ncell = mult[0] * mult[1] * mult[2];
    const bool centric = c.cen == 2;
    // The mean of a phase phi and its image -phi is cos phi with no sine, so the centric case
    // divides by the cell count alone. Otherwise c.cen joins the divisor, raised to at least 1 so
    // that a zero cannot divide.
    const double norm = centric ? double(ncell) : double(ncell) * std::max(c.cen, 1);
    const V3 H{c.H[0], c.H[1], c.H[2]};
    const double s2 = c.s2;
    const V3 len{st.PP.Phase_Cell(ph, 1, p), st.PP.Phase_Cell(ph, 2, p), st.PP.Phase_Cell(ph, 3, p)};
    const int jtyp = st.PP.Jtyp(ph, p);

    Work& w = Kernel_Work;
    const int nops = std::clamp(c.nsym, 0, Sfac_Operator_Count(st, ph));
    w.ops.resize(std::size_t(nops));
    std::vector<M3> mats(std::size_t(nops) * std::size_t(std::max(st.Ph.DepMat(ph), 0)));
    const int ndep = std::max(st.Ph.DepMat(ph), 0);
    for (int s = 1; s <= nops; ++s) {
        TSML_Symmetry::Rot3 R{};
        std::array<float, 3> t{};
        Sfac_Operator(st, ph, s, R, t);
        auto& o = w.ops[std::size_t(s - 1)];
        // H' = H R as a row vector, so that H' . x equals H . (R x) and the atom itself need not
        // be transformed.
        for (int k = 0; k < 3; ++k) o[std::size_t(k)] = H[0] * R[0][std::size_t(k)] + H[1] * R[1][std::size_t(k)] + H[2] * R[2][std::size_t(k)];
        o[3] = H[0] * t[0] + H[1] * t[1] + H[2] * t[2];
        // One block of ndep matrices per operator: with ndep = 2, operator 3 and set 2 land at
        // index 5. The lookup in the atom loop must use the same layout.
        for (int m = 1; m <= ndep; ++m) mats[std::size_t(s - 1) * std::size_t(ndep) + std::size_t(m - 1)] = displacement_matrix(st, ph, m, s);
    }
    // Keeps offset + natoms within the rows of Atom_Par; a negative offset or count leaves no
    // atoms and a zero sum.
    const int natoms = c.offset < 0 ? 0 : std::clamp(c.nat, 0, std::max(0, st.At.Atom_Par.extent(1) - c.offset));
    w.atoms.assign(std::size_t(natoms), Atom_Work{});
    std::vector<double> ef(w.atoms.size(), 0.0), fpp(w.atoms.size(), 0.0);
    const auto& a = st.At.Atom_Par;

    struct Wave {
        int col = 0, v = 0, m = 0;
        double phi = 0;
        std::array<double, 6> amp{}; // Ax/a, Ay/b, Az/c, Bx/a, By/b, Bz/c
    };
    // The cells of the supercell with H . L and, per vector, cos and sin of 2 pi k . L, so that a wave's
    // angle in a cell needs no sine or cosine of its own.
    const int nvec = std::min<int>(st.Ph.Nvk(ph), st.Ph.Prop_Vec.extent(2));
    std::vector<double> hl(static_cast<std::size_t>(ncell), 0.0);
    // One row of nvec entries per cell. At least one entry is kept per cell, so the tables are not
    // empty for a phase without vectors.
    std::vector<double> kc(std::size_t(ncell) * std::size_t(std::max(nvec, 1))), ks(kc.size());
    {
        int ci = 0;
        for (int L1 = 0; L1 < mult[0]; ++L1)
            for (int L2 = 0; L2 < mult[1]; ++L2)
                for (int L3 = 0; L3 < mult[2]; ++L3, ++ci) {
                    // Uses H and not H', because the cell shift follows the operator. For H =
                    // (2.5, 0, 0) and two cells the terms are 0 and 1.25 times two, that is 0 and
                    // 2.5 turns, so an atom without displacement cancels and the satellite
                    // vanishes.
                    hl[std::size_t(ci)] = H[0] * L1 + H[1] * L2 + H[2] * L3;
                    for (int v = 1; v <= nvec; ++v) {
                        const double t = st.Ph.Prop_Vec(ph, v, 1) * L1 + st.Ph.Prop_Vec(ph, v, 2) * L2 + st.Ph.Prop_Vec(ph, v, 3) * L3;
                        double sn = 0, cs = 0;
                        Sincos_Turns(t, sn, cs);
                        kc[std::size_t(ci) * std::size_t(nvec) + std::size_t(v - 1)] = cs;
                        ks[std::size_t(ci) * std::size_t(nvec) + std::size_t(v - 1)] = sn;
                    }
                }
    }
    for (int j = 1; j <= natoms; ++j) {
        const int i = c.offset + j;
        Atom_Work& z = w.atoms[std::size_t(j - 1)];
        // The same for every operator and cell, so it stays outside the sums, and the Biso
        // derivative later is just -s2 times them.
        const double tiso = std::exp(-double(a(i, Atom::Biso)) * s2);
        const int species = st.PP.Atom_Scat(i, 1, p);
        const Scattering_Factor f = species < 0 ? Scattering_Factor{} : Species_Form_Factor(st.Pat, p, species, jtyp, c.s2);
        ef[std::size_t(j - 1)] = double(f.re) * tiso;
        fpp[std::size_t(j - 1)] = double(f.im) * tiso;
        const V3 x{a(i, Atom::X), a(i, Atom::Y), a(i, Atom::Z)};
        const double b11 = a(i, Atom::B11), b22 = a(i, Atom::B22), b33 = a(i, Atom::B33),
                     b12 = a(i, Atom::B12), b13 = a(i, Atom::B13), b23 = a(i, Atom::B23);
        std::array<Wave, Max_Waves> waves{};
        int nwv = 0;
        const int nw = std::clamp<int>(st.At.ATOM_NKI(i), 0, Max_Waves);
        for (int q = 1; q <= nw; ++q) {
            // The slot is claimed by the increment at the end, so a rejected wave is overwritten
            // by the next one. If waves 1 and 3 take part, they fill slots 0 and 1, and col still
            // leads to the columns of wave 3.
            Wave& wv = waves[std::size_t(nwv)];
            if (!wave_used(st, ph, i, q, wv.v, wv.m)) continue;
            wv.col = Atom::Wave_First + Atom::Wave_Slots * (q - 1);
            wv.phi = a(i, wv.col + 6);
            for (int k = 0; k < 3; ++k) {
                wv.amp[std::size_t(k)] = a(i, wv.col + k) / len[std::size_t(k)];
                wv.amp[std::size_t(3 + k)] = a(i, wv.col + 3 + k) / len[std::size_t(k)];
            }
            ++nwv;
        }
        for (int s = 1; s <= nops; ++s) {
            const auto& o = w.ops[std::size_t(s - 1)];
            const double h1 = o[0], h2 = o[1], h3 = o[2];
            const double T = std::exp(-(b11 * h1 * h1 + b22 * h2 * h2 + b33 * h3 * h3 +
                                        2.0 * (b12 * h1 * h2 + b13 * h1 * h3 + b23 * h2 * h3)));
            const double base = h1 * x[0] + h2 * x[1] + h3 * x[2] + o[3]; // turns
            // Per wave: g = H M of its displacement set; g . (A/L) and g . (B/L); the angle's own part.
            std::array<V3, Max_Waves> g{};
            std::array<double, Max_Waves> gA{}, gB{}, c0{}, s0{};
            for (int q = 0; q < nwv; ++q) {
                const Wave& wv = waves[std::size_t(q)];
                const M3& M = mats[std::size_t(s - 1) * std::size_t(ndep) + std::size_t(wv.m - 1)];
                // H and not H' again: the matrix of the set already belongs to this operator.
                for (int k = 0; k < 3; ++k) g[std::size_t(q)][std::size_t(k)] = H[0] * M[0][std::size_t(k)] + H[1] * M[1][std::size_t(k)] + H[2] * M[2][std::size_t(k)];
                for (int k = 0; k < 3; ++k) {
                    gA[std::size_t(q)] += g[std::size_t(q)][std::size_t(k)] * wv.amp[std::size_t(k)];
                    gB[std::size_t(q)] += g[std::size_t(q)][std::size_t(k)] * wv.amp[std::size_t(3 + k)];
                }
                Sincos_Turns(wv.phi + disp_phase(st, ph, wv.m, s), s0[std::size_t(q)], c0[std::size_t(q)]);
            }
            // In the order of the beta columns, 11, 22, 33, 12, 13, 23; the derivative loop pairs
            // them by position.
            const std::array<double, 6> qf{h1 * h1, h2 * h2, h3 * h3, h1 * h2, h1 * h3, h2 * h3};
            for (int ci = 0; ci < ncell; ++ci) {
                double turns = base + hl[std::size_t(ci)];
                std::array<std::array<double, 2>, Max_Waves> wc{}; // cos, sin of each wave's angle
                for (int q = 0; q < nwv; ++q) {
                    const std::size_t kv = std::size_t(ci) * std::size_t(nvec) + std::size_t(waves[std::size_t(q)].v - 1);
                    // Cosine and sine of the sum of two angles, k . L from the table and the
                    // wave's own phase, by the addition formulas.
                    const double cs = kc[kv] * c0[std::size_t(q)] - ks[kv] * s0[std::size_t(q)];
                    const double sn = ks[kv] * c0[std::size_t(q)] + kc[kv] * s0[std::size_t(q)];
                    wc[std::size_t(q)] = {cs, sn};
                    turns += gA[std::size_t(q)] * cs + gB[std::size_t(q)] * sn;
                }
                double sn = 0, cs = 0;
                Sincos_Turns(turns, sn, cs);
                // The centric image is the inverted supercell: its phase is -phi.
                const double TC = T * cs / norm, TS = centric ? 0.0 : T * sn / norm;
                z.RC += TC;
                z.RS += TS;
                if (!want) continue;
                // d(RC)/dq = -T sin phi dphi/dq, d(RS)/dq = T cos phi dphi/dq (dphi in radians).
                const double dC = -T * sn / norm * Two_Pi, dS = centric ? 0.0 : T * cs / norm * Two_Pi;
                const auto add = [&](int col, double dphi_turns) {
                    // dphi_turns is the slope of the phase in turns; dC and dS already hold the
                    // factor to radians.
                    z.dRC[std::size_t(col)] += dC * dphi_turns;
                    z.dRS[std::size_t(col)] += dS * dphi_turns;
                };
                add(Atom::X, h1);
                add(Atom::Y, h2);
                add(Atom::Z, h3);
                for (int m = 0; m < 6; ++m) {
                    // Off-diagonal betas enter the exponent twice, hence the factor 2 in their
                    // slope.
                    const double gm = m >= 3 ? 2.0 : 1.0;
                    z.dRC[std::size_t(Atom::Beta_First + m)] -= gm * qf[std::size_t(m)] * TC;
                    z.dRS[std::size_t(Atom::Beta_First + m)] -= gm * qf[std::size_t(m)] * TS;
                }
                for (int q = 0; q < nwv; ++q) {
                    const Wave& wv = waves[std::size_t(q)];
                    const double wcs = wc[std::size_t(q)][0], wsn = wc[std::size_t(q)][1];
                    for (int k = 0; k < 3; ++k) {
                        const double gl = g[std::size_t(q)][std::size_t(k)] / len[std::size_t(k)];
                        add(wv.col + k, gl * wcs);
                        add(wv.col + 3 + k, gl * wsn);
                    }
                    // The wave phase is itself in turns and sits inside a sine and cosine, so it
                    // needs a second 2 pi besides the one in dC and dS.
                    add(wv.col + 6, (-gA[std::size_t(q)] * wsn + gB[std::size_t(q)] * wcs) * Two_Pi);
                }
            }
        }
    }

    // The product (f' + i f'')(RC + i RS) split in four: a1 and b3 carry the real part of the form
    // factor, b1 and a3 the imaginary part, so F = (a1 - a3) + i (b1 + b3).
    double a1 = 0, a3 = 0, b1 = 0, b3 = 0;
    for (int j = 1; j <= natoms; ++j) {
        const Atom_Work& z = w.atoms[std::size_t(j - 1)];
        const double occ = a(c.offset + j, Atom::Occ);
        a1 += occ * ef[std::size_t(j - 1)] * z.RC;
        b3 += occ * ef[std::size_t(j - 1)] * z.RS;
        b1 += occ * fpp[std::size_t(j - 1)] * z.RC;
        a3 += occ * fpp[std::size_t(j - 1)] * z.RS;
    }
    const int irf = st.PP.Irf(ph, p);
    auto& dy = st.Dyn;
    const bool stored = ir >= 1 && ir <= dy.ASFA.extent(1) && p >= 1 && p <= dy.ASFA.extent(2);
    // Here the stored values are an input, a fixed part added to the real terms, and must not be
    // overwritten, or the next call would add this result again. In the other modes the arrays
    // receive the sum.
    if (stored && (irf == 3 || irf == -4)) {
        a1 += dy.ASFA(ir, p);
        b3 += dy.BSFA(ir, p);
    } else if (stored) {
        dy.ASFA(ir, p) = float(a1 - a3);
        dy.BSFA(ir, p) = float(b1 + b3);
    }
    const double A = a1 - a3, B = b1 + b3;
    const int jcil = st.Ctl.JCIL;
    if (stored && (st.Pat.Fou(p) != 0 || jcil == -1 || jcil == -4 || jcil == -5)) {
        dy.PHASEN(ir, p) = Phase_Angle(A, B);
        // The f'' terms, which the Friedel mean leaves out (a fixed part joins the real ones only).
        if (dy.Fpp_Part.allocated() && ir <= dy.Fpp_Part.extent(1) && p <= dy.Fpp_Part.extent(2))
            dy.Fpp_Part(ir, p) = {float(-a3), float(b1)};
    }
    // The plain form is |F|^2 of this reflection; the other is the mean over it and its Friedel
    // mate. With a1 = 3, a3 = 1, b1 = 1, b3 = 2 the plain value is 4 + 9 = 13, the mate gives 16 +
    // 1 = 17, and the sum of squares is their mean, 15.
    const bool plain = std::abs(irf) == 4 && std::abs(st.PP.iPow(ph, p)) < 2;
    result = float(plain ? A * A + B * B : a1 * a1 + a3 * a3 + b1 * b1 + b3 * b3);
    if (!want) return;

    // d result = 2 (w1 da1 + w3 da3 + v1 db1 + v3 db3) with the weights of the result's form.
    const double w1 = plain ? A : a1, w3 = plain ? -A : a3, v1 = plain ? B : b1, v3 = plain ? B : b3;
    for (int j = 1; j <= natoms; ++j) {
        const int i = c.offset + j;
        const Atom_Work& z = w.atoms[std::size_t(j - 1)];
        const double occ = a(i, Atom::Occ), e = ef[std::size_t(j - 1)], fp = fpp[std::size_t(j - 1)];
        const auto add = [&](int col, double dRC, double dRS, double ke, double kf) {
            // Code 0 marks a column that is not refined. Columns sharing a number add up in the
            // same entry of deriv, each with its own multiplier.
            const int n = st.At.Atom_Code(i, col);
            if (n == 0) return;
            // ke goes with the real part of the form factor and kf with the imaginary one,
            // matching the four sums above.
            const double d = 2.0 * (w1 * ke * dRC + w3 * kf * dRS + v1 * kf * dRC + v3 * ke * dRS);
            c.deriv[n] += float(st.At.Atom_Mult(i, col) * d);
        };
        for (int col : {1, 2, 3}) add(col, z.dRC[std::size_t(col)], z.dRS[std::size_t(col)], occ * e, occ * fp);
        add(Atom::Biso, -s2 * z.RC, -s2 * z.RS, occ * e, occ * fp);
        // The occupancy is left out of the factors instead of divided away, so the derivative also
        // holds at zero occupancy.
        add(Atom::Occ, z.RC, z.RS, e, fp);
        const int nt = st.At.N_t(i);
        if (nt == 2 || nt == 3 || nt == 5)
            for (int col = 13; col <= 18; ++col) add(col, z.dRC[std::size_t(col)], z.dRS[std::size_t(col)], occ * e, occ * fp);
        const int nw = std::clamp<int>(st.At.ATOM_NKI(i), 0, Max_Waves);
        // Runs over all waves of the atom, including those that took no part; their sums stayed
        // zero, so they add nothing.
        for (int col = 19; col < 19 + 7 * nw; ++col) add(col, z.dRC[std::size_t(col)], z.dRS[std::size_t(col)], occ * e, occ * fp);
    }
}

} // namespace refine
