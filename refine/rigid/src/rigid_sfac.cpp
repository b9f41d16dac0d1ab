// Structure factors of rigid-group phases: free atoms as crystal atoms (betas, object form factors),
// group atoms at their generated positions, TLS atoms with the anisotropic factor of their group's
// tensors; the derivatives of every atom parameter, and of the group parameters through the
// position derivatives the set-up formed. The kernel without derivatives shares the sums.
#include <cmath>
#include <cstdlib>
#include <string>

#include "cell/vector3.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "refine/rigid/rigid_internal.hpp"
#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/object_form_factor.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sincos_turns.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

using namespace rigid_detail;

// Computes the intensity of one reflection from one phase, with its derivatives when asked. The
// two entry functions first bring the group positions up to date, once per phase and cycle under
// shared Done marks, and then call one kernel. The kernel sums the atoms over the symmetry
// operators into a per-thread list, folds the sums into the intensity and the stored amplitude,
// and in a second pass turns the same sums into parameter derivatives. Group atoms reach their
// parameters through Jacobian entries, so the set-up has to come first. The other functions give
// TLS betas, TLS and rotation derivatives, and a tensor listing.
Mat3r add_tls(const Mat3r& T, const Mat3r& L, const Mat3r& S, const Vec3r& r);

namespace {

constexpr double Two_Pi = 6.283185307179586;
constexpr double Two_Pi2 = 19.739208802178716;
// Rounded, while Two_Pi2 has full precision. The TLS derivatives and the exponent they belong to
// differ by about 4 parts in 10^8, which is below the relative spacing of the float derivatives.
constexpr double Pi2 = 9.869604; // as the TLS derivatives take it
// Parameter columns 19 to 64. The sums count them from 0, so column 19 is entry 0 of obj but entry
// 18 of the arrays Dre and Dim.
constexpr int Obj_First = 19, Obj_Count = 46;

// Per-atom sums: CF, CG, SF, SG (cosine and sine parts of the real and imaginary object factors).
struct Atom_Sums {
    // The sums leave out f, fpp, tiso and occ. The second pass can then take the derivative by Occ
    // from sums without the occupancy, with no division by a value that may be 0.
    double s[4]{};
    double pos[4][3]{};
    double beta[4][6]{};
    double tls[4][21]{};
    double r[4][3]{};
    double obj[4][Obj_Count]{};
    double f = 1, fpp = 0, tiso = 1, occ = 1;
    // The group whose tensors act on the atom, null without TLS. It points into rs.Groups, so that
    // vector must not grow between the two passes of the kernel.
    const Rigid_Group* tg = nullptr;
    bool object = false;
};

// One buffer per thread, so concurrent calls do not mix their sums. It is reset for each
// reflection and can reuse the memory of the call before.
thread_local std::vector<Atom_Sums> scratch;

// The symmetric 3x3 of 11 22 33 12 13 23.
Mat3r sym(const std::array<double, 6>& t) {
    return {{{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}}};
}
// S of S11 S22 S33 S12 S13 S23 S21 S31 S32.
Mat3r full_s(const std::array<double, 9>& s) {
    // S is not symmetric. Its rows go with w = r x s and its columns with s, as in w.(S s), so
    // exchanging S12 (entry 3) and S21 (entry 6) would change the exponent.
    return {{{s[0], s[3], s[4]}, {s[6], s[1], s[5]}, {s[7], s[8], s[2]}}};
}

// Drops the set-up marks of all phases once the cycle number has changed, because the parameters
// may have moved. Within a cycle the marks stay, and later reflections reuse the positions set up
// at the first one.
void prepare_cycle(Engine_State& st, Rigid_Group_State& rs) {
    if (rs.Done_Cycle != st.Ctl.Cycle_Now) {
        rs.Done.fill(0);
        rs.Done_Cycle = st.Ctl.Cycle_Now;
    }
}

struct Kernel_Options {
    bool full = true; // TLS, objects, phase angle, orientation listing
    float* deriv = nullptr;
};

// Atoms are first+1 to first+nat, cut to what the arrays hold. The kernel adds to deriv and does
// not set it, so the caller must zero it beforehand. Group positions, Cartesian vectors and
// Jacobian entries must already belong to the current parameters.
void kernel(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int first, int cen,
            const std::array<float, 3>& hkl, float s2, float& result, const Kernel_Options& opt) {
    Rigid_Group_State& rs = Rigid_State(st);
    auto& at = st.At;
    const bool want = opt.full && opt.deriv != nullptr && st.Ctl.MAXS != 0 && std::abs(st.Ctl.ICRYG) < 2 &&
                      st.Ph.Fixed_Phase(ph) == 0;
    // With any other cen the sum is centric: the sine parts of x and -x cancel, so they are held
    // at 0.
    const bool acentric = cen == 1;
    const int jtyp = st.PP.Jtyp(ph, n);
    const Mat3r F = phase_matrix(st, ph, false);
    // F takes Cartesian to fractional coordinates, so h.(F r) = (F^T h).r. The transpose therefore
    // turns indices into the Cartesian vector s that the TLS tensors need.
    Mat3r A{}; // s = A h
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) A[r][c] = F[c][r];

    const int nops = std::clamp(nsym, 0, Sfac_Operator_Count(st, ph));
    struct Op {
        double h[3], ht;
    };
    std::vector<Op> ops(static_cast<std::size_t>(nops));
    // The operators act on the indices and not on the atoms, since h.(R x + t) = (h R).x + h.t.
    // Each one is prepared once for the whole atom list. For -x, y+1/2, -z and h = (1, 2, 3) the
    // rotated indices are (-1, 2, -3) and ht = 1.
    for (int k = 1; k <= nops; ++k) {
        TSML_Symmetry::Rot3 R{};
        std::array<float, 3> t{};
        Sfac_Operator(st, ph, k, R, t);
        Op& o = ops[static_cast<std::size_t>(k - 1)];
        for (int c = 0; c < 3; ++c) o.h[c] = double(hkl[0]) * R[0][c] + double(hkl[1]) * R[1][c] + double(hkl[2]) * R[2][c];
        o.ht = double(hkl[0]) * t[0] + double(hkl[1]) * t[1] + double(hkl[2]) * t[2];
    }

    const int natoms = std::clamp(nat, 0, std::max(0, at.Atom_Par.extent(1) - first));
    scratch.assign(static_cast<std::size_t>(natoms), Atom_Sums{});
    const bool ort = opt.full && rs.Ort_Open && !rs.Ort_Closed;
    Object_Derivs Dre{}, Dim{};

    for (int j = 1; j <= natoms; ++j) {
        const int i = first + j;
        const std::size_t ui = static_cast<std::size_t>(i);
        Atom_Sums& a = scratch[static_cast<std::size_t>(j - 1)];
        const int flag = rs.Atom_Group_Flag[ui];
        a.tiso = std::exp(-double(at.Atom_Par(i, Atom::Biso)) * s2);
        a.occ = at.Atom_Par(i, Atom::Occ);
        const int species = st.PP.Atom_Scat(i, 1, n);
        // A negative species selects an object form factor, for free atoms in the full kernel.
        // Elsewhere ore stays 1 and oim 0, which leaves plain cosines and sines in the terms.
        a.object = opt.full && flag == 0 && species < 0;
        const Scattering_Factor f = Species_Form_Factor(st.Pat, n, species, jtyp, s2);
        a.f = f.re;
        a.fpp = f.im;
        const double x[3] = {at.Atom_Par(i, Atom::X), at.Atom_Par(i, Atom::Y), at.Atom_Par(i, Atom::Z)};
        double b[6] = {};
        bool aniso = false;
        // Betas are read for free atoms only. A group atom holds group parameters such as origin
        // and chi in the same columns, and taken as betas they would give a meaningless damping.
        if (flag == 0)
            for (int e = 0; e < 6; ++e) {
                b[e] = at.Atom_Par(i, Atom::Beta_First + e);
                aniso = aniso || b[e] != 0.0;
            }
        Vec3r r{};
        Mat3r T{}, L{}, S{};
        if (opt.full && flag != 0 && rs.Atom_Group[ui] >= 1) {
            const Rigid_Group& g = rs.Groups[static_cast<std::size_t>(rs.Atom_Group[ui] - 1)];
            const Rigid_Group* tg = nullptr;
            // A group with its own tensors uses them. A satellite without them moves with its main
            // group and takes the tensors found there.
            if (g.TLS_Flag == 1) tg = &g;
            else if (std::abs(g.Group_Option) == 2 && g.Main_Group >= 1 &&
                     rs.Groups[static_cast<std::size_t>(g.Main_Group - 1)].TLS_Flag == 1)
                tg = &rs.Groups[static_cast<std::size_t>(g.Main_Group - 1)];
            if (tg) {
                a.tg = tg;
                // Position relative to the TLS group's reference point (its centre of mass with IPG 1).
                r = rs.Atom_Cartesian[ui];
                // A satellite's vectors start at its own origin, which is the first reference
                // atom. Adding that atom's vector brings r into the frame of the main group before
                // the centre of mass is subtracted.
                if (tg != &g) r = add(r, rs.Atom_Cartesian[static_cast<std::size_t>(g.Ref_Atom_1)]);
                r = sub(r, tg->Centre_Of_Mass);
                T = sym(tg->T);
                L = sym(tg->L);
                S = full_s(tg->S);
            }
        }
        // The factor of an oriented object depends on the direction of the rotated indices and is
        // recomputed for each operator. The others need one evaluation per atom.
        const bool oriented = a.object && Object_Factor_Oriented(st, i);
        // Number of object columns in use, at most 46. A last parameter of 24 gives 6 terms; one
        // below 19 gives 0 or less, and the loop over the terms does not run.
        const int obj_terms = a.object ? std::min(Obj_Count, Object_Last_Parameter(st, i) - Obj_First + 1) : 0;
        float ore = 1.0f, oim = 0.0f;
        if (a.object && !oriented)
            Atom_Object_Factor(st, n, ph, species, i, s2, hkl, ore, oim, want ? &Dre : nullptr, want ? &Dim : nullptr);
        for (int k = 1; k <= nops; ++k) {
            const Op& o = ops[static_cast<std::size_t>(k - 1)];
            const double* h = o.h;
            double Q = 0.0;
            Vec3r s{}, w{};
            if (aniso)
                Q = b[0] * h[0] * h[0] + b[1] * h[1] * h[1] + b[2] * h[2] * h[2] +
                    2.0 * (b[3] * h[0] * h[1] + b[4] * h[0] * h[2] + b[5] * h[1] * h[2]);
            // The TLS exponent takes the place of the beta one. It equals 2 pi^2 s.(U s) with the
            // U of add_tls, reached through w without forming U for each operator.
            if (a.tg) {
                s = mul(A, Vec3r{h[0], h[1], h[2]});
                w = cross(r, s);
                Q = Two_Pi2 * (dot(s, mul(T, s)) + dot(w, mul(L, w)) + 2.0 * dot(w, mul(S, s)));
            }
            const double Ta = std::exp(-Q);
            double sn = 0.0, cs = 0.0;
            Sincos_Turns(h[0] * x[0] + h[1] * x[1] + h[2] * x[2] + o.ht, sn, cs);
            if (oriented) {
                const std::array<float, 3> hr{float(h[0]), float(h[1]), float(h[2])};
                Atom_Object_Factor(st, n, ph, species, i, s2, hr, ore, oim, want ? &Dre : nullptr, want ? &Dim : nullptr);
            }
            const double tc = Ta * cs, ts = acentric ? Ta * sn : 0.0;
            const double term[4] = {ore * tc, oim * tc, ore * ts, oim * ts};
            for (int m = 0; m < 4; ++m) a.s[m] += term[m];
            if (ort && k == 1 && (flag == 0 || a.tg)) {
                const std::string typ = at.Atom_Typ(i).str().substr(0, 2);
                double bb[6];
                if (a.tg) {
                    // U is Cartesian. F U F^T times 2 pi^2 gives betas for fractional indices, and
                    // rr and cc pick them in the order 11 22 33 12 13 23.
                    const Mat3r U = mul(mul(F, add_tls(T, L, S, r)), A);
                    const int rr[6] = {0, 1, 2, 0, 0, 1}, cc[6] = {0, 1, 2, 1, 2, 2};
                    for (int e = 0; e < 6; ++e) bb[e] = Two_Pi2 * U[rr[e]][cc[e]];
                } else {
                    for (int e = 0; e < 6; ++e) bb[e] = b[e];
                }
                for (const auto& rec : Tessera::write_format("(A,A2,I2,3F8.5,/,A,A2,I2,1X,6F8.5)",
                                                             {"ATOM      ", typ, j, float(x[0]), float(x[1]), float(x[2]),
                                                              "BETA      ", typ, j, float(bb[0]), float(bb[1]),
                                                              float(bb[2]), float(bb[3]), float(bb[4]), float(bb[5])})
                                           .records)
                    Tessera::write_record(rs.Ort_Unit, rec);
            }
            if (!want) continue;
            // d/dx of the cosine sums needs the sine even when the sine sums are not formed.
            const double tsr = Ta * sn;
            // Derivatives of the four terms by the phase angle in radians. The phase itself is
            // counted in turns, hence the factor 2 pi h below. In the centric case the sine sums
            // are constantly 0, and so are their derivatives.
            const double dp[4] = {-ore * tsr, -oim * tsr, acentric ? ore * tc : 0.0, acentric ? oim * tc : 0.0};
            for (int m = 0; m < 4; ++m)
                for (int c = 0; c < 3; ++c) a.pos[m][c] += Two_Pi * h[c] * dp[m];
            // The damping is exp(-Q), so the derivative by a beta is minus its index product times
            // the term. Off-diagonal products are doubled because Q holds each of them twice.
            if (flag == 0 && at.N_t(i) > 1) {
                const double q[6] = {h[0] * h[0], h[1] * h[1], h[2] * h[2], 2 * h[0] * h[1], 2 * h[0] * h[2], 2 * h[1] * h[2]};
                for (int m = 0; m < 4; ++m)
                    for (int e = 0; e < 6; ++e) a.beta[m][e] -= q[e] * term[m];
                if (a.object)
                    for (int c = 0; c < obj_terms; ++c) {
                        const double dr = Dre[static_cast<std::size_t>(Obj_First - 1 + c)];
                        const double di = Dim[static_cast<std::size_t>(Obj_First - 1 + c)];
                        if (std::abs(dr) <= 1e-6 && std::abs(di) <= 1e-6) continue;
                        a.obj[0][c] += dr * tc;
                        a.obj[1][c] += di * tc;
                        a.obj[2][c] += dr * ts;
                        a.obj[3][c] += di * ts;
                    }
            }
            if (a.tg) {
                std::array<double, 21> d{};
                // d is the gradient of -Q, so the derivative of a term is d times the term itself.
                TLS_Exponent_Derivs({h[0], h[1], h[2]}, A, r, d);
                // The exponent's gradient by r: -4 pi^2 s x (L w + S s).
                const Vec3r gE = cross(s, add(mul(L, w), mul(S, s)));
                for (int m = 0; m < 4; ++m) {
                    for (int t = 0; t < 21; ++t) a.tls[m][t] += d[t] * term[m];
                    for (int c = 0; c < 3; ++c) a.r[m][c] += -4.0 * Two_Pi2 / 2.0 * gE[c] * term[m];
                }
            }
        }
    }
    if (ort) {
        Tessera::close_unit(rs.Ort_Unit);
        rs.Ort_Open = false;
        rs.Ort_Closed = true;
    }

    // u1 = P2 - P3, u2 = P5 + P6, u3 = P1 + P4, u4 = P7 - P8; Re and Im of F(h).
    double u1 = 0, u2 = 0, u3 = 0, u4 = 0, Re = 0, Im = 0;
    // Re = u1 - u2 and Im = u3 + u4. For -h the sines change sign, giving u1 + u2 and u3 - u4, so
    // the sum of the four squares is the mean of |F(h)|^2 and |F(-h)|^2. With u = 3, 1, 0.5, 0.2
    // these are 4.49 and 16.09, and the mean and the sum of squares are both 10.29.
    for (const Atom_Sums& a : scratch) {
        const double w = a.occ * a.tiso, f = a.f * w, fp = a.fpp * w;
        const double CF = a.s[0], CG = a.s[1], SF = a.s[2], SG = a.s[3];
        u1 += f * CF - fp * CG;
        u2 += f * SG + fp * SF;
        u3 += fp * CF + f * CG;
        u4 += f * SF - fp * SG;
        Re += f * CF - f * SG - fp * CG - fp * SF;
        Im += f * CG + f * SF + fp * CF - fp * SG;
    }
    const float amp = st.Ph.Sym_Mult(ph);
    const double K = st.Ph.Sym_Mult_Sq(ph);
    const int irf = st.PP.Irf(ph, n);
    auto& dy = st.Dyn;
    const bool stored = ir >= 1 && ir <= dy.ASFA.extent(1) && n >= 1 && n <= dy.ASFA.extent(2);
    // For these irf values the stored amplitude is an input that is added to the sums; otherwise
    // it is an output. Stored values carry the factor amp and the sums do not, hence the division.
    // The input joins u1 and u3, the parts that keep their sign under -h.
    if ((irf == 3 || irf == -4) && stored && amp != 0.0f) {
        const double a0 = dy.ASFA(ir, n) / amp, b0 = dy.BSFA(ir, n) / amp;
        Re += a0;
        u1 += a0;
        Im += b0;
        u3 += b0;
    } else if (stored) {
        dy.ASFA(ir, n) = static_cast<float>(amp * Re);
        dy.BSFA(ir, n) = static_cast<float>(amp * Im);
    }
    const int jcil = st.Ctl.JCIL;
    if (opt.full && stored && (st.Pat.Fou(n) != 0 || jcil == -5 || jcil == -4 || jcil == -1)) {
        const double q = Re * Re + Im * Im;
        // asin covers -90 to 90 degrees, so a negative Re is reflected into the other half and a
        // negative angle is raised by a full turn. Re = Im = -1 gives -0.785, then 3.927, which is
        // 225 degrees. The clamp keeps a ratio rounded above 1 from becoming NaN, and a vanishing
        // amplitude gets phase 0.
        double ang = q < 1.0e-6 ? 0.0 : std::asin(std::clamp(Im / std::sqrt(q), -1.0, 1.0));
        if (Re < 0) ang = 3.141592653589793 - ang;
        if (ang < 0) ang += Two_Pi;
        dy.PHASEN(ir, n) = static_cast<float>(ang);
    }
    // Chooses |F(h)|^2 alone; otherwise the mean over h and -h is taken. The derivative pass has
    // to branch on the same flag, or value and derivatives would disagree.
    const bool plain = std::abs(irf) == 4 && std::abs(st.PP.iPow(ph, n)) < 2;
    result = static_cast<float>(K * (plain ? Re * Re + Im * Im : u1 * u1 + u2 * u2 + u3 * u3 + u4 * u4));
    if (!want) return;

    float* deriv = opt.deriv;
    // A code of 0 or below means not refined. Adding lets several columns share one parameter,
    // each with its own multiplier.
    auto add_at = [&](int atom, int c, double d) {
        const int p = at.Atom_Code(atom, c);
        if (p <= 0) return;
        deriv[p] += static_cast<float>(at.Atom_Mult(atom, c) * d);
    };
    for (int j = 1; j <= natoms; ++j) {
        const int i = first + j;
        const std::size_t ui = static_cast<std::size_t>(i);
        const Atom_Sums& a = scratch[static_cast<std::size_t>(j - 1)];
        // dV/d(CF, CG, SF, SG) without the weight w.
        double k[4];
        const double f = a.f, fp = a.fpp;
        // Chain rule through the quantities that contain each sum. CF, for example, enters Re with
        // f and Im with fp, so k[0] = Re f + Im fp. The common factor 2 K tiso follows below.
        if (plain) {
            k[0] = Re * f + Im * fp;
            k[1] = -Re * fp + Im * f;
            k[2] = -Re * fp + Im * f;
            k[3] = -Re * f - Im * fp;
        } else {
            k[0] = u1 * f + u3 * fp;
            k[1] = -u1 * fp + u3 * f;
            k[2] = u2 * fp + u4 * f;
            k[3] = u2 * f - u4 * fp;
        }
        for (double& e : k) e *= 2.0 * K * a.tiso;
        // This is the derivative by the occupancy, so it must be formed before occ is multiplied
        // into k. Biso acts through exp(-B s2), which brings down -s2, and needs occ put back.
        const double own = k[0] * a.s[0] + k[1] * a.s[1] + k[2] * a.s[2] + k[3] * a.s[3];
        add_at(i, Atom::Biso, -double(s2) * own * a.occ);
        add_at(i, Atom::Occ, own);
        for (double& e : k) e *= a.occ;
        Vec3r gfrac{};
        for (int c = 0; c < 3; ++c)
            for (int m = 0; m < 4; ++m) gfrac[c] += k[m] * a.pos[m][c];
        if (rs.Atom_Group_Flag[ui] == 0) {
            for (int c = 0; c < 3; ++c) add_at(i, Atom::X + c, gfrac[c]);
            if (at.N_t(i) > 1) {
                for (int e = 0; e < 6; ++e) {
                    double d = 0;
                    for (int m = 0; m < 4; ++m) d += k[m] * a.beta[m][e];
                    add_at(i, Atom::Beta_First + e, d);
                }
                if (a.object)
                    for (int c = 0; c < Obj_Count; ++c) {
                        double d = 0;
                        for (int m = 0; m < 4; ++m) d += k[m] * a.obj[m][c];
                        if (d != 0.0) add_at(i, Obj_First + c, d);
                    }
            }
            continue;
        }
        // The position of a group atom is generated, so its own coordinate columns receive
        // nothing. As x = F r, the Cartesian gradient is F^T times the fractional one.
        const Vec3r gcart = mul_t(F, gfrac);
        Vec3r gr{};
        if (a.tg) {
            for (int c = 0; c < 3; ++c)
                for (int m = 0; m < 4; ++m) gr[c] += k[m] * a.r[m][c];
            for (int t = 0; t < 21; ++t) {
                double d = 0;
                for (int m = 0; m < 4; ++m) d += k[m] * a.tls[m][t];
                const int slot = a.tg->TLS_Slot + 1 + t;
                const int p = st.PP.Prof_Code(ph, slot, n);
                if (p > 0) deriv[p] += static_cast<float>(st.PP.Prof_Mult(ph, slot, n) * d);
            }
        }
        // An entry ties this atom to column col of par_atom, which can be another atom. dpos acts
        // through the phase and dr through the r of the TLS exponent; without TLS gr is 0 and the
        // second product vanishes.
        for (const Rigid_Jacobian_Entry& e : rs.Atom_Jacobian[ui]) add_at(e.par_atom, e.col, dot(e.dpos, gcart) + dot(e.dr, gr));
    }
}

} // namespace

void Sfac_Rigid_Groups_Deriv(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int first, int cen,
                             const std::array<float, 3>& h, float s2, float& result, float* deriv) {
    Rigid_Group_State& rs = Rigid_State(st);
    prepare_cycle(st, rs);
    // A phase number outside 1 to 16 gets no set-up here. The molecule count is read after the
    // set-up because the set-up registers the molecules, and their atoms must be placed before the
    // kernel sums them.
    if (ph >= 1 && ph <= 16 && rs.Done[static_cast<std::size_t>(ph)] == 0) {
        Setup_Rigid_Groups(st, n, ph, nat, first);
        if (rs.Phase_Molecules[static_cast<std::size_t>(ph)] > 0) Update_Molecules(st, ph);
    }
    Kernel_Options o;
    o.deriv = deriv;
    kernel(st, n, ir, ph, nsym, nat, first, cen, h, s2, result, o);
}

void Sfac_Rigid_Groups(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int first, int cen,
                       const std::array<float, 3>& h, float s2, float& result) {
    Rigid_Group_State& rs = Rigid_State(st);
    prepare_cycle(st, rs);
    if (ph >= 1 && ph <= 16 && rs.Done[static_cast<std::size_t>(ph)] == 0) {
        // The quiet check lets an unknown option pass, where the full set-up stops. Both entry
        // functions share the Done marks, so whichever comes first in a cycle decides how the
        // phase is set up.
        Check_Rigid_Groups(st, ph, nat, first);
        if (rs.Phase_Molecules[static_cast<std::size_t>(ph)] > 0) Update_Molecules(st, ph);
    }
    Kernel_Options o;
    o.full = false;
    kernel(st, n, ir, ph, nsym, nat, first, cen, h, s2, result, o);
}

// U = T + A_r L A_r^T + A_r S + S^T A_r^T with A_r the antisymmetric matrix of r.
Mat3r add_tls(const Mat3r& T, const Mat3r& L, const Mat3r& S, const Vec3r& r) {
    // The transpose of Ar times s is r x s, the w of the kernel. L33 alone with r = (1, 0, 0)
    // gives U22 = L33: a turn about z moves an atom on x along y.
    const Mat3r Ar{{{0, r[2], -r[1]}, {-r[2], 0, r[0]}, {r[1], -r[0], 0}}};
    Mat3r ArT{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ArT[i][j] = Ar[j][i];
    // S^T Ar^T is the transpose of Ar S, so b[j][i] supplies it and no further product is needed.
    const Mat3r a = mul(mul(Ar, L), ArT), b = mul(Ar, S);
    Mat3r U{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) U[i][j] = T[i][j] + a[i][j] + b[i][j] + b[j][i];
    return U;
}

bool TLS_Atom_Beta(const Engine_State& st, int ph, int u, std::array<double, 6>& beta,
                   std::array<std::array<double, 6>, 21>& dbeta, int& first_slot) {
    const Rigid_Group_State* rs = st.Rigid.get();
    const std::size_t ui = static_cast<std::size_t>(u);
    // On false the output arguments are left as they were. This covers a missing group state, a
    // free atom and an index out of range; a group without tensors is turned away below.
    if (!rs || ui >= rs->Atom_Group_Flag.size() || rs->Atom_Group_Flag[ui] == 0 || rs->Atom_Group[ui] < 1 ||
        std::size_t(rs->Atom_Group[ui]) > rs->Groups.size())
        return false;
    const Rigid_Group& g = rs->Groups[static_cast<std::size_t>(rs->Atom_Group[ui] - 1)];
    const Rigid_Group* tg = nullptr;
    if (g.TLS_Flag == 1) tg = &g;
    else if (std::abs(g.Group_Option) == 2 && g.Main_Group >= 1 && std::size_t(g.Main_Group) <= rs->Groups.size() &&
             rs->Groups[static_cast<std::size_t>(g.Main_Group - 1)].TLS_Flag == 1)
        tg = &rs->Groups[static_cast<std::size_t>(g.Main_Group - 1)];
    if (!tg) return false;
    // As the structure factor takes it: the place relative to the group's reference point.
    Vec3r r = rs->Atom_Cartesian[ui];
    if (tg != &g) r = add(r, rs->Atom_Cartesian[static_cast<std::size_t>(g.Ref_Atom_1)]);
    r = sub(r, tg->Centre_Of_Mass);
    const Mat3r F = phase_matrix(st, ph, false);
    Mat3r A{};
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) A[a][c] = F[c][a];
    const auto beta_of = [&](const std::array<double, 21>& v) {
        std::array<double, 6> t{}, l{};
        std::array<double, 9> sv{};
        for (int k = 0; k < 6; ++k) t[std::size_t(k)] = v[std::size_t(k)], l[std::size_t(k)] = v[std::size_t(6 + k)];
        for (int k = 0; k < 9; ++k) sv[std::size_t(k)] = v[std::size_t(12 + k)];
        // The S22 handed in is ignored. The unit vector of S11 therefore also sets S22 to -1, and
        // the row of dbeta for S22 comes out as zero.
        sv[1] = -(sv[0] + sv[2]); // the trace of S is zero
        const Mat3r U = mul(mul(F, add_tls(sym(t), sym(l), full_s(sv), r)), A);
        const int rr[6] = {0, 1, 2, 0, 0, 1}, cc[6] = {0, 1, 2, 1, 2, 2};
        std::array<double, 6> b{};
        for (int e = 0; e < 6; ++e) b[std::size_t(e)] = Two_Pi2 * U[std::size_t(rr[e])][std::size_t(cc[e])];
        return b;
    };
    std::array<double, 21> v{};
    for (int k = 0; k < 6; ++k) v[std::size_t(k)] = tg->T[std::size_t(k)], v[std::size_t(6 + k)] = tg->L[std::size_t(k)];
    for (int k = 0; k < 9; ++k) v[std::size_t(12 + k)] = tg->S[std::size_t(k)];
    beta = beta_of(v);
    // beta is linear in the 21 values: its derivatives are the images of the unit vectors.
    const std::array<double, 6> zero = beta_of({});
    for (int t = 0; t < 21; ++t) {
        std::array<double, 21> e{};
        e[std::size_t(t)] = 1.0;
        const auto b = beta_of(e);
        for (int k = 0; k < 6; ++k) dbeta[std::size_t(t)][std::size_t(k)] = b[std::size_t(k)] - zero[std::size_t(k)];
    }
    // Row t of dbeta belongs to profile slot first_slot + t, the numbering by which the kernel
    // finds its codes.
    first_slot = tg->TLS_Slot + 1;
    return true;
}

void TLS_Exponent_Derivs(const std::array<double, 3>& h, const Mat3r& A, const Vec3r& r, std::array<double, 21>& d) {
    const Vec3r s = mul(A, Vec3r{h[0], h[1], h[2]});
    const Vec3r w = cross(r, s);
    const double c2 = -2.0 * Pi2, c4 = -4.0 * Pi2;
    // T from s, L from w: 11 22 33 12 13 23 each.
    auto products = [&](const Vec3r& v, std::size_t at) {
        // A diagonal entry occurs once in the quadratic form and an off-diagonal one twice, hence
        // -2 pi^2 against -4 pi^2.
        d[at] = c2 * v[0] * v[0];
        d[at + 1] = c2 * v[1] * v[1];
        d[at + 2] = c2 * v[2] * v[2];
        d[at + 3] = c4 * v[0] * v[1];
        d[at + 4] = c4 * v[0] * v[2];
        d[at + 5] = c4 * v[1] * v[2];
    };
    products(s, 0);
    products(w, 6);
    // S22 follows S11 and S33 (zero trace): S11 and S33 carry the difference to S22.
    d[12] = c4 * (w[0] * s[0] - w[1] * s[1]);
    d[14] = c4 * (w[2] * s[2] - w[1] * s[1]);
    d[13] = -(d[12] + d[14]);
    d[15] = c4 * w[0] * s[1];
    d[16] = c4 * w[0] * s[2];
    d[17] = c4 * w[1] * s[2];
    d[18] = c4 * w[1] * s[0];
    d[19] = c4 * w[2] * s[0];
    d[20] = c4 * w[2] * s[1];
}

void Rotated_Position_Derivs(double t1, double t2, double t3, double r, double t5, double t6,
                             std::array<std::array<double, 3>, 6>& d) {
    auto Rz = [](double a, bool deriv) {
        const double c = std::cos(a), s = std::sin(a);
        return deriv ? Mat3r{{{-s, -c, 0}, {c, -s, 0}, {0, 0, 0}}} : Mat3r{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    };
    auto Ry = [](double a, bool deriv) {
        const double c = std::cos(a), s = std::sin(a);
        return deriv ? Mat3r{{{-s, 0, c}, {0, 0, 0}, {-c, 0, -s}}} : Mat3r{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    };
    const Vec3r ez{0, 0, 1};
    // The position is r Rz(t2) Ry(t1) Rz(t3 + t6) Ry(t5) ez. By the product rule, replacing one
    // factor by its derivative gives the derivative by that angle.
    auto X = [&](int which) {
        // which: 0 none, 1 t1, 2 t2, 3 t3 (and t6), 5 t5
        const Mat3r m = mul(mul(mul(Rz(t2, which == 2), Ry(t1, which == 1)), Rz(t3 + t6, which == 3)), Ry(t5, which == 5));
        return mul(m, ez);
    };
    const Vec3r d1 = X(1), d2 = X(2), d3 = X(3), d0 = X(0), d5 = X(5);
    for (int c = 0; c < 3; ++c) {
        d[0][c] = r * d1[c];
        d[1][c] = r * d2[c];
        d[2][c] = r * d3[c];
        // The position is linear in r, so this row is the unit direction without a factor r.
        d[3][c] = d0[c];
        d[4][c] = r * d5[c];
        d[5][c] = r * d3[c];
    }
}

void Diagonalize_TLS_T(std::string_view symbol, const std::array<double, 6>& T, const std::array<double, 6>& L,
                       int group, int listing_unit, int summary_unit, int cycle, int cycles) {
    const bool last = cycle == cycles;
    auto out = [&](int unit, const std::string& line) {
        if (Tessera::unit_connected(unit)) Tessera::write_record(unit, line);
    };
    auto both = [&](const std::string& line) {
        out(listing_unit, line);
        if (last) out(summary_unit, line);
    };
    const std::string label(symbol);
    const std::string header = "    Eigen Value ---->    Eigen vector(Orth. syst.)";
    if (last) {
        out(summary_unit, "");
        out(summary_unit, " => TL-tensors of RBG defined for the refined phase(s) below:");
        out(summary_unit, "");
    }
    auto analyse = [&](const std::array<double, 6>& t, double factor, const std::string& title) {
        TSML_Math3D::Mat3 m{};
        const Mat3r s = sym(t);
        // The factor is applied before the diagonalisation and so shows in the eigenvalues: 0.02
        // in T prints as 2.0000. For L, 3282.8064 is (180/pi)^2, from rad^2 to degrees^2.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(factor * s[i][j]);
        TSML_Math3D::Vec3 e{};
        TSML_Math3D::Mat3 v{};
        TSML_Math3D::Jacobi_Eigen3(m, e, v);
        both(title + Tessera::fmt_I(group, 2) + "(" + label + ")");
        both(header);
        for (int k = 0; k < 3; ++k)
            both(Tessera::write_format("(3X,F10.4,'   ----',3(1X,F10.5))", {e[k], v[0][k], v[1][k], v[2][k]}).records[0]);
    };
    analyse(T, 100.0, " => Diagonalization of T-tensor(100xAngstroms**2) of RBG no.");
    analyse(L, 3282.8064, " => Diagonalization of L-tensor(degrees**2) of RBG no.");
    if (last) out(summary_unit, "");
}

} // namespace refine
