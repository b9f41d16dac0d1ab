// The joint nuclear and magnetic kernel of a phase whose atoms carry a structure and real moments on
// one cell, with the phase's own magnetic group (Jbt 10 or -10 with Isy 2): one pass over the atoms
// and the whole operator list of Msg_Phase gives the nuclear sums and the magnetic vector. The
// derivative sums are formed per atom (no per-operator store), and every derivative is that of the
// value as computed: the magnetic terms go through L Cc L^-1 as the value does.
// The same pass serves a phase described by symmetry modes (Jbt -6): positions are the reference
// ones displaced by the structural modes, a moment given by components gets the magnetic modes
// (per unit cell length, so times L), and a coordinate or moment component that is not refined
// itself passes its derivative on to the refined amplitudes that move it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "magnetic_kernel_parts.hpp"
#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/sfac/sincos_turns.hpp"
#include "refine/state/phase_angle.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using namespace mag_kernel;


// The moment of an atom along the unit cell axes and, for spherical input, its derivatives with
// respect to Rm (the moment at Rm = 1), Rphi and Rtheta; for a mode phase the derivatives of the
// components with respect to each refined magnetic amplitude (its profile slot).
struct Atom_Moment {
    bool spherical = false;
    V3 m{}, d_rm{}, d_phi{}, d_theta{};
    std::vector<std::pair<int, V3>> d_amp;
};

// The per-phase moments, prepared once per cycle (and the positions of a mode phase, with their own
// flag); each instance (refinement, fast) keeps its own.
struct Prepared_Phase {
    const Engine_State* owner = nullptr;
    int offset = -1;
    std::vector<Atom_Moment> atoms;
    const Engine_State* pos_owner = nullptr;
    int pos_offset = -1;
    Engine_State::Sfac_Work_Type::Mode_Phase modes;
};

// One operator of the list as this reflection sees it.
struct Op {
    V3 h{};      // H R
    double ht = 0.0;
    M3 Rm{};     // magnetic matrix (times D for a domain that turns moments)
};

// Per-atom sums of one reflection.
struct Atom_Sums {
    double C = 0, S = 0;
    std::array<double, 3> X{}, Y{};   // sum T sin h'_c, sum T cos h'_c
    std::array<double, 6> U{}, V{};   // sum T cos q, sum T sin q
    M3 Cc{}, Cs{};
    std::array<M3, 3> dCc_x{}, dCs_x{};  // sum T sin h'_c Rm, sum T cos h'_c Rm
    std::array<M3, 6> dCc_b{}, dCs_b{};  // sum T cos q Rm, sum T sin q Rm
};

struct Instance {
    std::vector<Prepared_Phase> prepared;
    std::vector<Op> ops;
    std::vector<Atom_Sums> sums;
};
thread_local Instance Refine_Instance, Fast_Instance, Modes_Instance, Modes_Fast_Instance;

void add_scaled(M3& A, const M3& B, double s) {
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) A[std::size_t(r)][std::size_t(k)] += s * B[std::size_t(r)][std::size_t(k)];
}

// L W L^-1 v: the moment divided by the cell lengths, turned, multiplied back.
V3 turned(const M3& W, const V3& L, const V3& v) {
    V3 out{};
    for (int r = 0; r < 3; ++r) {
        double s = 0.0;
        for (int k = 0; k < 3; ++k) s += W[std::size_t(r)][std::size_t(k)] * v[std::size_t(k)] / L[std::size_t(k)];
        out[std::size_t(r)] = L[std::size_t(r)] * s;
    }
    return out;
}

// The magnetic modes of a component-form atom: each record naming the atom adds amplitude x L_c x
// coefficient x vector to the moment, and its unit move to the row of a refined amplitude.
void apply_magnetic_modes(const Engine_State& st, int ph, int i, const V3& L, Atom_Moment& am, bool derivatives) {
    if (std::size_t(ph) > st.Rec.Mag_Vector_Modes.size()) return;
    const int first = ph <= st.Rec.N_amplitudes.extent(1) ? st.Rec.N_amplitudes(ph) : 0;
    const int count = ph <= st.Rec.N_mag_amplitudes.extent(1) ? st.Rec.N_mag_amplitudes(ph) : 0;
    for (const auto& v : st.Rec.Mag_Vector_Modes[std::size_t(ph - 1)]) {
        if (!(v.Atm == st.At.Atom_Label(i))) continue;
        const int slot = Prof::Further_Base + first + v.Nm;
        if (v.Nm < 1 || v.Nm > count || slot > st.PP.Prof_Par.upper(2)) continue; // the reader refuses these
        const double A = st.PP.Prof_Par(ph, slot, 1);
        V3 d{};
        for (int k = 0; k < 3; ++k) {
            d[std::size_t(k)] = L[std::size_t(k)] * double(v.Coeff) * double(v.V[std::size_t(k)]);
            am.m[std::size_t(k)] += A * d[std::size_t(k)];
        }
        if (!derivatives || st.PP.Prof_Code(ph, slot, 1) == 0) continue;
        auto row = std::find_if(am.d_amp.begin(), am.d_amp.end(), [&](const auto& r) { return r.first == slot; });
        if (row == am.d_amp.end()) row = am.d_amp.insert(am.d_amp.end(), {slot, V3{}});
        for (int k = 0; k < 3; ++k) row->second[std::size_t(k)] += d[std::size_t(k)];
    }
}

const Prepared_Phase& prepare(Engine_State& st, const Sfac_Call& c, const Frame& f, Instance& w, bool modes, bool fast) {
    if (w.prepared.size() < std::size_t(c.ph)) w.prepared.resize(std::size_t(c.ph));
    Prepared_Phase& pp = w.prepared[std::size_t(c.ph - 1)];
    if (modes) {
        const bool fresh = st.Ph.Sfac_Ready(c.ph, 1) == 0;
        if (fresh) st.Ph.Sfac_Ready(c.ph, 1) = 1;
        if (fresh || pp.pos_owner != &st || pp.pos_offset != c.offset || int(pp.modes.pos.size()) != std::max(c.nat, 0)) {
            pp.pos_owner = &st;
            pp.pos_offset = c.offset;
            Build_Mode_Positions(st, c.ph, std::max(c.nat, 0), c.offset, pp.modes, !fast);
        }
    }
    const bool fresh = st.Ph.Sfac_Ready(c.ph, 2) == 0;
    if (fresh) st.Ph.Sfac_Ready(c.ph, 2) = 1;
    if (!fresh && pp.owner == &st && pp.offset == c.offset && int(pp.atoms.size()) == c.nat) return pp;
    pp.owner = &st;
    pp.offset = c.offset;
    pp.atoms.assign(std::size_t(std::max(c.nat, 0)), Atom_Moment{});
    const auto& a = st.At.Atom_Par;
    const V3 L{f.a, f.b, f.c};
    for (int j = 1; j <= c.nat; ++j) {
        const int i = c.offset + j;
        const int nt = st.At.N_t(i);
        if (nt != 1 && nt != 3) continue;
        Atom_Moment& am = pp.atoms[std::size_t(j - 1)];
        // A mode phase chooses the form per atom (column 12 above 1: spherical); the others by Jbt.
        am.spherical = modes ? a(i, Moment::MagPh) > 1.0f : st.Ph.Jbt(c.ph) < 1;
        if (am.spherical) {
            const double rm = a(i, Moment::Rm), phi = Deg * a(i, Moment::Rphi),
                         th = Deg * a(i, Moment::Rtheta);
            const V3 u{std::sin(th) * std::cos(phi), std::sin(th) * std::sin(phi), std::cos(th)};
            am.d_rm = Crystal_Components(st, c.ph, f, u);
            am.m = {rm * am.d_rm[0], rm * am.d_rm[1], rm * am.d_rm[2]};
            am.d_phi = Crystal_Components(st, c.ph, f, {-rm * Deg * std::sin(th) * std::sin(phi),
                                                       rm * Deg * std::sin(th) * std::cos(phi), 0.0});
            am.d_theta = Crystal_Components(st, c.ph, f, {rm * Deg * std::cos(th) * std::cos(phi),
                                                         rm * Deg * std::cos(th) * std::sin(phi), -rm * Deg * std::sin(th)});
        } else {
            am.m = {a(i, Moment::Rx), a(i, Moment::Ry), a(i, Moment::Rz)};
            if (modes) apply_magnetic_modes(st, c.ph, i, L, am, !fast);
        }
    }
    return pp;
}

// The operators of Msg_Phase with the reflection's rotated indices; the magnetic matrices turned by
// a domain that acts on the moments.
void build_operators(const Engine_State& st, int ph, const Frame& f, std::vector<Op>& ops) {
    const auto& g = st.Ph.Msg_Phase(ph);
    const std::size_t n = std::min(g.ops.size(), g.mag_ops.size());
    ops.resize(n);
    for (std::size_t s = 0; s < n; ++s) {
        const auto& R = g.ops[s].Rotation;
        const auto& t = g.ops[s].Translation;
        Op& o = ops[s];
        for (int c = 0; c < 3; ++c)
            o.h[std::size_t(c)] = f.H[0] * R[0][std::size_t(c)] + f.H[1] * R[1][std::size_t(c)] + f.H[2] * R[2][std::size_t(c)];
        o.ht = f.H[0] * t[0] + f.H[1] * t[1] + f.H[2] * t[2];
        const auto& Rm = g.mag_ops[s].moment_rot;
        M3 M{};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) M[std::size_t(r)][std::size_t(k)] = Rm[std::size_t(r)][std::size_t(k)];
        if (f.rotate_moments && f.D) {
            M3 P{};
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    for (int q = 0; q < 3; ++q) P[std::size_t(r)][std::size_t(k)] += M[std::size_t(r)][std::size_t(q)] * (*f.D)[std::size_t(q)][std::size_t(k)];
            M = P;
        }
        o.Rm = M;
    }
}

void kernel(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear, float& magnetic,
            bool fast, bool modes, Instance& w) {
    nuclear = 0.0f;
    magnetic = 0.0f;
    const int p = c.n, ph = c.ph, ir = c.ir;
    Frame f;
    Build_Frame(st, c, o, 0, f);
    const V3 L{f.a, f.b, f.c};
    const Prepared_Phase& pp = prepare(st, c, f, w, modes, fast);
    build_operators(st, ph, f, w.ops);

    const auto& dy = st.Dyn;
    const bool stored = ir >= 1 && ir <= dy.ASFA.extent(1) && p >= 1 && p <= dy.ASFA.extent(2);
    const int ihkl = stored && ir <= dy.IHKL.extent(1) ? dy.IHKL(ir, p) : 0;
    const bool nuc_on = (ihkl == 0 || ihkl == 2) && st.Ph.MAG_ONLY(ph) == 0;
    const bool mag_on = ihkl != 0;
    const bool want = !fast && Derivatives_Wanted(st, ph, c.deriv);
    const bool acentric = c.cen == 1;
    const int jtyp = st.PP.Jtyp(ph, p);
    const double s2 = f.s2;
    const bool shifted = o.domain && o.domain_shift;

    const int natoms = c.offset < 0 ? 0 : std::clamp(c.nat, 0, std::max(0, st.At.Atom_Par.extent(1) - c.offset));
    w.sums.assign(std::size_t(natoms), Atom_Sums{});
    const std::size_t na = std::size_t(natoms);
    std::vector<double> aj(na, 0.0), bj(na, 0.0), pj(na, 0.0), tiso(na, 0.0);
    std::vector<char> mag_atom(na, 0);
    double P = 0, Q = 0, R = 0, S = 0;
    V3 Mc{}, Ms{};
    const auto& a = st.At.Atom_Par;

    for (int j = 1; j <= natoms; ++j) {
        const int i = c.offset + j;
        const std::size_t J = std::size_t(j - 1);
        V3 x{a(i, Atom::X), a(i, Atom::Y), a(i, Atom::Z)};
        if (modes && J < pp.modes.pos.size())
            for (int k = 0; k < 3; ++k) x[std::size_t(k)] = pp.modes.pos[J][std::size_t(k)];
        if (shifted) x = Domain_Position(*f.D, *o.domain_shift, x);
        const double occ = a(i, Atom::Occ);
        tiso[J] = std::exp(-double(a(i, Atom::Biso)) * s2);
        Scattering_Factor sf{0.0f, 0.0f};
        if (nuc_on) sf = Species_Form_Factor(st.Pat, p, st.PP.Atom_Scat(i, 1, p), jtyp, float(s2));
        const int nt = st.At.N_t(i);
        double fm = 0.0;
        const bool magnetic_atom = (nt == 1 || (nt == 3 && mag_on)) && Mag_Form_Factor(st, p, i, s2, fm);
        mag_atom[J] = magnetic_atom ? 1 : 0;
        pj[J] = magnetic_atom ? Q_Full * tiso[J] * fm : 0.0; // without the occupancy
        aj[J] = double(sf.re) * tiso[J];
        bj[J] = double(sf.im) * tiso[J];

        const double b11 = a(i, Atom::B11), b22 = a(i, Atom::B22), b33 = a(i, Atom::B33),
                     b12 = a(i, Atom::B12), b13 = a(i, Atom::B13), b23 = a(i, Atom::B23);
        Atom_Sums& z = w.sums[J];
        const bool beta_sums = want && nt > 1;
        for (const Op& op : w.ops) {
            const double h1 = op.h[0], h2 = op.h[1], h3 = op.h[2];
            const double T = std::exp(-(b11 * h1 * h1 + b22 * h2 * h2 + b33 * h3 * h3 +
                                        2.0 * (b12 * h1 * h2 + b13 * h1 * h3 + b23 * h2 * h3)));
            double sn = 0.0, cs = 0.0;
            Sincos_Turns(op.ht + h1 * x[0] + h2 * x[1] + h3 * x[2], sn, cs);
            const double TC = T * cs, TS = T * sn;
            z.C += TC;
            if (acentric) z.S += TS;
            if (magnetic_atom) {
                add_scaled(z.Cc, op.Rm, TC);
                add_scaled(z.Cs, op.Rm, TS);
            }
            if (!want) continue;
            const std::array<double, 6> q{h1 * h1, h2 * h2, h3 * h3, h1 * h2, h1 * h3, h2 * h3};
            for (int k = 0; k < 3; ++k) {
                z.X[std::size_t(k)] += TS * op.h[std::size_t(k)];
                z.Y[std::size_t(k)] += TC * op.h[std::size_t(k)];
                if (magnetic_atom) {
                    add_scaled(z.dCc_x[std::size_t(k)], op.Rm, TS * op.h[std::size_t(k)]);
                    add_scaled(z.dCs_x[std::size_t(k)], op.Rm, TC * op.h[std::size_t(k)]);
                }
            }
            if (beta_sums)
                for (int m = 0; m < 6; ++m) {
                    z.U[std::size_t(m)] += TC * q[std::size_t(m)];
                    z.V[std::size_t(m)] += TS * q[std::size_t(m)];
                    if (magnetic_atom) {
                        add_scaled(z.dCc_b[std::size_t(m)], op.Rm, TC * q[std::size_t(m)]);
                        add_scaled(z.dCs_b[std::size_t(m)], op.Rm, TS * q[std::size_t(m)]);
                    }
                }
        }
        if (!acentric) { // cosine sums only: the sine sums of a centric phase are constants
            z.Y = {};
            z.V = {};
        }
        P += occ * aj[J] * z.C;
        R += occ * bj[J] * z.C;
        if (acentric) {
            Q += occ * bj[J] * z.S;
            S += occ * aj[J] * z.S;
        }
        if (magnetic_atom) {
            const V3& m = pp.atoms[J].m;
            const V3 vc = turned(z.Cc, L, m), vs = turned(z.Cs, L, m);
            for (int r = 0; r < 3; ++r) {
                Mc[std::size_t(r)] += occ * pj[J] * vc[std::size_t(r)];
                Ms[std::size_t(r)] += occ * pj[J] * vs[std::size_t(r)];
            }
        }
    }

    // Nuclear result.
    const double A = P - Q, B = R + S;
    const bool plain = std::abs(st.PP.Irf(ph, p)) == 4 && std::abs(st.PP.iPow(ph, p)) < 2;
    if (nuc_on) {
        if (stored) {
            st.Dyn.ASFA(ir, p) = float(A);
            st.Dyn.BSFA(ir, p) = float(B);
            const int jcil = st.Ctl.JCIL;
            const bool angle = st.Pat.Fou(p) != 0 || jcil == -1 || jcil == -4 || jcil == -5;
            if (angle && !(fast && modes)) st.Dyn.PHASEN(ir, p) = Phase_Angle(A, B);
        }
        nuclear = float(plain ? A * A + B * B : P * P + Q * Q + R * R + S * S);
    }

    // Magnetic result: the squared component of M perpendicular to the scattering vector.
    V3 Gc{}, Gs{};
    bool mag_value = false;
    if (!mag_on || !(s2 >= Null_S2)) {
        Store_Mhv(st, ir, CV3{}, 0.0);
    } else {
        CV3 M{};
        for (int r = 0; r < 3; ++r) M[std::size_t(r)] = Cx(Mc[std::size_t(r)], Ms[std::size_t(r)]);
        Store_Mhv(st, ir, M, 1.0);
        CV3 Mv = M;
        if (!acentric)
            for (auto& v : Mv) v = Cx(v.real(), 0.0);
        magnetic = float(Perp_Square(f, Mv, acentric, Gc, Gs));
        mag_value = true;
    }
    if (!want) return;

    float* deriv = c.deriv;
    const auto& code = st.At.Atom_Code;
    const auto& mult = st.At.Atom_Mult;
    // A derivative with respect to a moved quantity, passed to every refined amplitude that moves it
    // (times the amplitude's multiplier, as for nuclear parameters).
    const auto to_amplitude = [&](int slot, double e, double d) {
        const int n = st.PP.Prof_Code(ph, slot, 1);
        if (n <= 0 || e == 0.0) return;
        deriv[n] += float(st.PP.Prof_Mult(ph, slot, 1) * d * e);
    };
    const std::size_t n_amps = pp.modes.amps.size();
    const auto to_position_amplitudes = [&](std::size_t J, int k, double d) {
        if (!modes) return;
        for (std::size_t m = 0; m < n_amps; ++m)
            to_amplitude(Prof::Further_Base + pp.modes.amps[m],
                         pp.modes.dpos[(J * n_amps + m) * 3 + std::size_t(k)], d);
    };
    for (int j = 1; j <= natoms; ++j) {
        const int i = c.offset + j;
        const std::size_t J = std::size_t(j - 1);
        const Atom_Sums& z = w.sums[J];
        const double occ = a(i, Atom::Occ);
        const int nt = st.At.N_t(i);
        // Nuclear: dP, dQ, dR, dS of each parameter, times the multiplier.
        if (nuc_on) {
            const auto add = [&](int col, double dP, double dQ, double dR, double dS) {
                const int n = code(i, col);
                if (n == 0 && !(modes && col <= 3)) return;
                const double d = plain ? 2.0 * (A * (dP - dQ) + B * (dR + dS)) : 2.0 * (P * dP + Q * dQ + R * dR + S * dS);
                if (n != 0)
                    deriv[n] += float(mult(i, col) * d);
                else
                    to_position_amplitudes(J, col - 1, d);
            };
            const double an = occ * aj[J], bn = occ * bj[J];
            // Positions through a domain translation x' = D x + d: the sums are those of x', so
            // the gradient with respect to x is D^T times theirs.
            std::array<std::array<double, 4>, 3> dx{};
            for (int k = 0; k < 3; ++k) {
                const double X = Two_Pi * z.X[std::size_t(k)], Y = Two_Pi * z.Y[std::size_t(k)];
                dx[std::size_t(k)] = {-an * X, bn * Y, -bn * X, an * Y};
            }
            if (shifted) {
                const auto d0 = dx;
                for (int k = 0; k < 3; ++k)
                    for (int q = 0; q < 4; ++q) {
                        double v = 0.0;
                        for (int r = 0; r < 3; ++r) v += (*f.D)[std::size_t(r)][std::size_t(k)] * d0[std::size_t(r)][std::size_t(q)];
                        dx[std::size_t(k)][std::size_t(q)] = v;
                    }
            }
            for (int k = 0; k < 3; ++k) {
                const auto& g = dx[std::size_t(k)];
                add(k + 1, g[0], g[1], g[2], g[3]);
            }
            add(Atom::Biso, -s2 * an * z.C, -s2 * bn * z.S, -s2 * bn * z.C, -s2 * an * z.S);
            add(Atom::Occ, aj[J] * z.C, bj[J] * z.S, bj[J] * z.C, aj[J] * z.S);
            if (nt > 1)
                for (int m = 0; m < 6; ++m) {
                    const double g = m >= 3 ? 2.0 : 1.0, U = z.U[std::size_t(m)], V = z.V[std::size_t(m)];
                    add(Atom::Beta_First + m, -g * an * U, -g * bn * V, -g * bn * U, -g * an * V);
                }
        }
        if (!mag_value || !mag_atom[J]) continue;
        // Magnetic: G . dM with the multiplier itself.
        const Atom_Moment& am = pp.atoms[J];
        const double amp = occ * pj[J];
        const bool moment_modes = modes && !am.spherical && !am.d_amp.empty();
        const auto addm = [&](int col, const V3& dc, const V3& ds) {
            const int n = code(i, col);
            const bool passed = n == 0 && modes && (col <= 3 || (col >= 6 && col <= 8 && moment_modes));
            if (n == 0 && !passed) return;
            double d = 0.0;
            for (int r = 0; r < 3; ++r) d += Gc[std::size_t(r)] * dc[std::size_t(r)] + Gs[std::size_t(r)] * ds[std::size_t(r)];
            if (n != 0) {
                deriv[n] += float(double(mult(i, col)) * d);
            } else if (col <= 3) {
                to_position_amplitudes(J, col - 1, d);
            } else {
                for (const auto& [slot, e] : am.d_amp) to_amplitude(slot, e[std::size_t(col - 6)], d);
            }
        };
        const auto scaled = [](const V3& v, double s) { return V3{s * v[0], s * v[1], s * v[2]}; };
        std::array<CV3, 3> dpos{};
        for (int k = 0; k < 3; ++k) {
            const V3 dc = turned(z.dCc_x[std::size_t(k)], L, am.m), ds = turned(z.dCs_x[std::size_t(k)], L, am.m);
            for (int r = 0; r < 3; ++r)
                dpos[std::size_t(k)][std::size_t(r)] = Cx(-Two_Pi * amp * dc[std::size_t(r)], Two_Pi * amp * ds[std::size_t(r)]);
        }
        Chain_Domain(f, shifted, dpos);
        for (int k = 0; k < 3; ++k) {
            V3 dc{}, ds{};
            for (int r = 0; r < 3; ++r) {
                dc[std::size_t(r)] = dpos[std::size_t(k)][std::size_t(r)].real();
                ds[std::size_t(r)] = dpos[std::size_t(k)][std::size_t(r)].imag();
            }
            addm(k + 1, dc, ds);
        }
        const V3 vc = turned(z.Cc, L, am.m), vs = turned(z.Cs, L, am.m);
        addm(Atom::Biso, scaled(vc, -s2 * amp), scaled(vs, -s2 * amp));
        addm(Atom::Occ, scaled(vc, pj[J]), scaled(vs, pj[J]));
        if (!am.spherical) {
            for (int k = 0; k < 3; ++k) {
                V3 e{};
                e[std::size_t(k)] = 1.0;
                addm(Moment::Rx + k, scaled(turned(z.Cc, L, e), amp), scaled(turned(z.Cs, L, e), amp));
            }
        } else {
            const V3* dm[3] = {&am.d_rm, &am.d_phi, &am.d_theta};
            for (int k = 0; k < 3; ++k)
                addm(Moment::Rx + k, scaled(turned(z.Cc, L, *dm[k]), amp),
                     scaled(turned(z.Cs, L, *dm[k]), amp));
        }
        if (nt > 1)
            for (int m = 0; m < 6; ++m) {
                const double g = m >= 3 ? -2.0 : -1.0;
                addm(Atom::Beta_First + m, scaled(turned(z.dCc_b[std::size_t(m)], L, am.m), g * amp),
                     scaled(turned(z.dCs_b[std::size_t(m)], L, am.m), g * amp));
            }
    }
}

} // namespace

void Sfac_Nuc_Mag(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear, float& magnetic) {
    kernel(st, c, o, nuclear, magnetic, false, false, Refine_Instance);
}

void Sfac_Nuc_Mag_Fast(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear,
                       float& magnetic) {
    kernel(st, c, o, nuclear, magnetic, true, false, Fast_Instance);
}

void Sfac_Nuc_Mag_Modes(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear,
                        float& magnetic) {
    kernel(st, c, o, nuclear, magnetic, false, true, Modes_Instance);
}

void Sfac_Nuc_Mag_Modes_Fast(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& nuclear,
                             float& magnetic) {
    kernel(st, c, o, nuclear, magnetic, true, true, Modes_Fast_Instance);
}

} // namespace refine
