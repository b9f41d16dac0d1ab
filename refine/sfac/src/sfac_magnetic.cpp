// The magnetic kernels whose atoms turn through magnetic matrices: Fourier coefficients (components
// along the axes or spherical) with their fast twin for the global searches, and the multi-helical
// structures described in real space. Both sum K (A + iB) S over the atoms, with A and B the
// phase-weighted sums of an atom's magnetic matrices and S its Fourier coefficient, so one core serves
// the value and every derivative.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "magnetic_kernel_parts.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/sfac/sincos_turns.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using namespace mag_kernel;

enum class Model { Fourier, Helix };

// The moment vectors of one atom and their derivatives with respect to atom parameters 6 to 11, all
// in components along the crystal axes.
struct Atom_Moments {
    V3 R{}, I{};
    std::array<V3, 6> dR{}, dI{};
};

// The per-phase moment vectors, prepared once per cycle and shared by the refinement kernels and
// their fast twins (the state they were built for is kept, so a new state prepares again).
struct Prepared_Phase {
    const Engine_State* owner = nullptr;
    int offset = -1;
    std::vector<Atom_Moments> atoms;
};
thread_local std::vector<Prepared_Phase> Prepared;

// Work of one kernel instance, kept between calls so that a call allocates nothing once warm.
struct Work {
    Frame f;
    std::vector<std::vector<M3>> mats; // [set][operator]
    std::vector<Cx> e;                 // T_s exp(i phi_s), operator by operator, of each atom
};
thread_local Work Refine_Work, Fast_Work, Helix_Work;

V3 spherical(double m, double phi, double theta) {
    return {m * std::sin(theta) * std::cos(phi), m * std::sin(theta) * std::sin(phi), m * std::cos(theta)};
}

void prepare_atom(const Engine_State& st, int ph, const Frame& f, int i, Model model, Atom_Moments& am) {
    const auto& a = st.At.Atom_Par;
    am = Atom_Moments{};
    const auto cc = [&](const V3& v) { return Crystal_Components(st, ph, f, v); };
    if (model == Model::Helix) {
        const auto h = Helix_View(a, i);
        const double C = Deg * h[Helix::Chi], P = Deg * h[Helix::Phi], T = Deg * h[Helix::Theta];
        const double sC = std::sin(C), cC = std::cos(C), sP = std::sin(P), cP = std::cos(P), sT = std::sin(T),
                     cT = std::cos(T);
        const V3 u{cT * cP * cC - sP * sC, cT * sP * cC + cP * sC, -sT * cC};
        const V3 v{-cT * cP * sC - sP * cC, cP * cC - cT * sP * sC, sT * sC};
        const V3 du_T{-sT * cC * cP, -sT * cC * sP, -cT * cC}, dv_T{sT * sC * cP, sT * sC * sP, cT * sC};
        const V3 du_P{-u[1], u[0], 0.0}, dv_P{-v[1], v[0], 0.0};
        const V3 du_C = v, dv_C{-u[0], -u[1], -u[2]};
        const double Mr = h[Helix::Mr], Mi = h[Helix::Mi];
        const auto sc = [](double s, const V3& x) { return V3{s * x[0], s * x[1], s * x[2]}; };
        am.R = cc(sc(Mr, u));
        am.I = cc(sc(Mi, v));
        am.dR[0] = cc(u);
        am.dI[1] = cc(v);
        am.dR[2] = cc(sc(Deg * Mr, du_C));
        am.dI[2] = cc(sc(Deg * Mi, dv_C));
        am.dR[3] = cc(sc(Deg * Mr, du_P));
        am.dI[3] = cc(sc(Deg * Mi, dv_P));
        am.dR[4] = cc(sc(Deg * Mr, du_T));
        am.dI[4] = cc(sc(Deg * Mi, dv_T));
        return;
    }
    if (st.Ph.Jbt(ph) > 0) {
        const auto m = Moment_View(a, i);
        am.R = {m[Moment::Rx], m[Moment::Ry], m[Moment::Rz]};
        am.I = {m[Moment::Ix], m[Moment::Iy], m[Moment::Iz]};
        for (int k = 0; k < 3; ++k) {
            am.dR[std::size_t(k)][std::size_t(k)] = 1.0;
            am.dI[std::size_t(k + 3)][std::size_t(k)] = 1.0;
        }
        return;
    }
    // Spherical components: modulus, azimuth and polar angle from the Cartesian z axis.
    for (int part = 0; part < 2; ++part) {
        const int c0 = Moment::Rm + 3 * part;
        const double m = a(i, c0), phi = Deg * a(i, c0 + 1), th = Deg * a(i, c0 + 2);
        V3& X = part == 0 ? am.R : am.I;
        auto& dX = part == 0 ? am.dR : am.dI;
        X = cc(spherical(m, phi, th));
        dX[std::size_t(3 * part)] = cc(spherical(1.0, phi, th));
        dX[std::size_t(3 * part + 1)] =
            cc({-Deg * m * std::sin(th) * std::sin(phi), Deg * m * std::sin(th) * std::cos(phi), 0.0});
        dX[std::size_t(3 * part + 2)] = cc({Deg * m * std::cos(th) * std::cos(phi), Deg * m * std::cos(th) * std::sin(phi),
                                           -Deg * m * std::sin(th)});
    }
}

// Step 3 of the kernels: the refined magnetic phases reduced once per cycle, the moment vectors built.
const Prepared_Phase& prepare(Engine_State& st, const Sfac_Call& c, const Frame& f, Model model) {
    if (Prepared.size() < std::size_t(c.ph)) Prepared.resize(std::size_t(c.ph));
    Prepared_Phase& pp = Prepared[std::size_t(c.ph - 1)];
    const bool fresh = Prepare_Phase(st, c.ph, c.offset, c.nat, 12);
    if (fresh || pp.owner != &st || pp.offset != c.offset || int(pp.atoms.size()) != c.nat) {
        pp.owner = &st;
        pp.offset = c.offset;
        pp.atoms.resize(std::size_t(std::max(c.nat, 0)));
        for (int j = 1; j <= c.nat; ++j) prepare_atom(st, c.ph, f, c.offset + j, model, pp.atoms[std::size_t(j - 1)]);
    }
    return pp;
}

struct Conventions {
    int k = 0, eps = -1, cenp = 1, nsymp = 1;
    double g = 1.0;  // half factor
    double cI = 1.0; // S = R - i cI I
    double q = Q_Full;
};

Conventions conventions(const Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, Model model, bool fast) {
    Conventions v;
    const int ph = c.ph;
    v.k = Reflection_Vector(st, c, o);
    v.eps = Eps_Sign(st, ph, v.k);
    v.cenp = c.cen;
    v.nsymp = c.nsym;
    const bool tr = Time_Reversed_Centre(st, ph, c.nsym);
    if (model == Model::Helix) {
        if (tr) v.cenp = 1;
        v.g = 0.5;
        v.cI = o.opposite_chirality ? -v.eps : v.eps;
    } else {
        if (tr) {
            v.cenp = 1;
            if (!fast) {
                v.nsymp = 2 * c.nsym;
                v.g = 0.5;
            }
        }
        if (st.Ph.Nvk(ph) != 0 && (st.Ph.Hel(ph) == 1 || (v.k >= 1 && !K_Equivalent(st, ph, v.k)))) v.g = 0.5;
        const double sigma = o.opposite_chirality ? -1.0 : 1.0;
        v.cI = sigma * v.eps;
    }
    const int jbt = std::abs(st.Ph.Jbt(ph));
    v.q = (jbt == 10 || jbt == 15) && v.cenp == 2 ? Q_Half : Q_Full;
    return v;
}

// K g (A + iB) S with S = R - i cI I; for cen' 2 only the real K g A R.
CV3 contribution(const Conventions& v, double Kg, const M3& A, const M3& B, const V3& R, const V3& I) {
    CV3 out{};
    for (int r = 0; r < 3; ++r) {
        double re = 0.0, im = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double a = A[std::size_t(r)][std::size_t(k)], b = B[std::size_t(r)][std::size_t(k)];
            if (v.cenp == 2) {
                re += a * R[std::size_t(k)];
            } else {
                re += a * R[std::size_t(k)] + v.cI * b * I[std::size_t(k)];
                im += b * R[std::size_t(k)] - v.cI * a * I[std::size_t(k)];
            }
        }
        out[std::size_t(r)] = Kg * Cx(re, im);
    }
    return out;
}

// (A, B) of a complex operator sum Z: A = cen' Re Z, B = Im Z (0 for cen' 2).
void split(const CM3& Z, int cenp, M3& A, M3& B) {
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            A[std::size_t(r)][std::size_t(k)] = cenp * Z[std::size_t(r)][std::size_t(k)].real();
            B[std::size_t(r)][std::size_t(k)] = cenp == 1 ? Z[std::size_t(r)][std::size_t(k)].imag() : 0.0;
        }
}

// Sum over the operators of w_s e_s M_s.
CM3 weighted(const Cx* e, const std::vector<M3>& mats, int nsym, const auto& weight) {
    CM3 Z{};
    for (int s = 0; s < nsym; ++s) {
        const Cx ew = weight(s) * e[s];
        const M3& M = mats[std::size_t(s)];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) Z[std::size_t(r)][std::size_t(k)] += ew * M[std::size_t(r)][std::size_t(k)];
    }
    return Z;
}

// The kernel: value, Mhv and, when wanted, the derivatives of every refined atom parameter.
void matrix_kernel(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result, Model model,
                   bool fast, int ir0, Work& w, const char* name) {
    result = 0.0f;
    const Conventions v = conventions(st, c, o, model, fast);
    Build_Frame(st, c, o, v.nsymp, w.f);
    const Frame& f = w.f;
    if (!(c.s2 >= Null_S2)) {
        Store_Mhv(st, c.ir, CV3{}, 0.0);
        return;
    }
    const int ph = c.ph;
    const int nsym = int(f.ops.size());
    const Prepared_Phase& pp = prepare(st, c, f, model);

    // The magnetic matrices of every set and operator, after the domain product.
    const int nsets = std::clamp(st.Ph.MagMat(ph), 0, st.Ph.Mag_Rot.extent(2));
    w.mats.resize(std::size_t(nsets));
    for (int n = 1; n <= nsets; ++n) {
        auto& ms = w.mats[std::size_t(n - 1)];
        ms.resize(std::size_t(nsym));
        for (int s = 1; s <= nsym; ++s) ms[std::size_t(s - 1)] = Mag_Matrix(st, ph, n, s, f);
    }
    if (w.e.size() < std::size_t(std::max(c.nat, 0) * nsym)) w.e.resize(std::size_t(std::max(c.nat, 0) * nsym));

    const bool deriv = !fast && Derivatives_Wanted(st, ph, c.deriv);
    const bool shifted = o.domain && o.domain_shift;
    CV3 M{};
    // Per selected atom, its contribution and what its derivatives need.
    struct Term {
        int i, n;
        double K0, Kg;
        CM3 Z;
        const Cx* e;
    };
    thread_local std::vector<Term> terms;
    terms.clear();
    const auto& a = st.At.Atom_Par;
    for (int j = 1; j <= c.nat; ++j) {
        const int i = c.offset + j;
        if (!Atom_Selected(st, ph, i, v.k)) continue;
        const int n = st.At.Mag(i);
        if (n < 1 || n > nsets) continue;
        double ff = 0.0;
        if (fast) ff = Table_Form_Factor(st, name, ir0, c.ir, c.nat, j);
        else if (!Mag_Form_Factor(st, c.n, i, f.s2, ff)) continue;
        V3 x{a(i, Atom::X), a(i, Atom::Y), a(i, Atom::Z)};
        if (shifted) x = Domain_Position(*f.D, *o.domain_shift, x);
        Cx* e = &w.e[std::size_t((j - 1) * nsym)];
        const double b11 = a(i, Atom::B11), b22 = a(i, Atom::B22), b33 = a(i, Atom::B33),
                     b12 = a(i, Atom::B12), b13 = a(i, Atom::B13), b23 = a(i, Atom::B23);
        const bool aniso = b11 != 0.0 || b22 != 0.0 || b33 != 0.0 || b12 != 0.0 || b13 != 0.0 || b23 != 0.0;
        for (int s = 0; s < nsym; ++s) {
            const V3& h = f.ops[std::size_t(s)].Hs;
            const double turns = h[0] * x[0] + h[1] * x[1] + h[2] * x[2] + f.ops[std::size_t(s)].tau +
                                 v.eps * (st.Ph.Mag_Phase(ph, n, s + 1) + a(i, Moment::MagPh));
            const double T = aniso ? std::exp(-(b11 * h[0] * h[0] + b22 * h[1] * h[1] + b33 * h[2] * h[2] +
                                                2.0 * (b12 * h[0] * h[1] + b13 * h[0] * h[2] + b23 * h[1] * h[2])))
                                   : 1.0;
            double sn = 0.0, cs = 0.0;
            Sincos_Turns(turns, sn, cs);
            e[s] = Cx(T * cs, T * sn);
        }
        const double K0 = float(v.q * std::exp(-f.s2 * a(i, Atom::Biso)) * ff); // without the occupancy
        const double K = float(K0 * a(i, Atom::Occ));
        const auto& ms = w.mats[std::size_t(n - 1)];
        const CM3 Z = weighted(e, ms, nsym, [](int) { return 1.0; });
        M3 A{}, B{};
        split(Z, v.cenp, A, B);
        const Atom_Moments& am = pp.atoms[std::size_t(j - 1)];
        const CV3 dm = contribution(v, K * v.g, A, B, am.R, am.I);
        for (int r = 0; r < 3; ++r) M[std::size_t(r)] += dm[std::size_t(r)];
        if (deriv) terms.push_back({i, n, K0, K * v.g, Z, e});
    }

    Store_Mhv(st, c.ir, M, st.Ph.Sym_Mult(ph));
    V3 gr{}, gi{};
    const double Q2 = Perp_Square(f, M, v.cenp == 1, gr, gi);
    result = float(st.Ph.Sym_Mult_Sq(ph) * Q2);
    if (!deriv) return;

    const double Int = st.Ph.Sym_Mult_Sq(ph);
    for (const Term& t : terms) {
        const int i = t.i;
        const auto code = [&](int k) { return st.At.Atom_Code(i, k); };
        const auto add = [&](int k, const CV3& dM) { Add_Derivative(c.deriv, code(k), st.At.Atom_Mult(i, k) * Int, gr, gi, dM); };
        const Atom_Moments& am = pp.atoms[std::size_t(i - c.offset - 1)];
        const auto& ms = w.mats[std::size_t(t.n - 1)];
        M3 A{}, B{};
        split(t.Z, v.cenp, A, B);
        const CV3 dm = contribution(v, t.Kg, A, B, am.R, am.I);
        const auto from_sum = [&](const CM3& Zd) {
            M3 Ad{}, Bd{};
            split(Zd, v.cenp, Ad, Bd);
            return contribution(v, t.Kg, Ad, Bd, am.R, am.I);
        };
        if (code(Atom::X) || code(Atom::Y) || code(Atom::Z)) {
            std::array<CV3, 3> dpos{};
            for (int q = 0; q < 3; ++q)
                dpos[std::size_t(q)] =
                    from_sum(weighted(t.e, ms, nsym, [&](int s) { return Cx(0.0, Two_Pi * f.ops[std::size_t(s)].Hs[std::size_t(q)]); }));
            Chain_Domain(f, shifted, dpos);
            for (int q = 0; q < 3; ++q) add(q + 1, dpos[std::size_t(q)]);
        }
        if (code(Atom::Biso)) {
            CV3 d = dm;
            for (auto& z : d) z *= -f.s2;
            add(Atom::Biso, d);
        }
        if (code(Atom::Occ)) add(Atom::Occ, contribution(v, t.K0 * v.g, A, B, am.R, am.I));
        for (int k = 6; k <= 11; ++k)
            if (code(k)) add(k, contribution(v, t.Kg, A, B, am.dR[std::size_t(k - 6)], am.dI[std::size_t(k - 6)]));
        if (code(Moment::MagPh))
            add(Moment::MagPh,
                from_sum(weighted(t.e, ms, nsym, [&](int) { return Cx(0.0, Two_Pi * v.eps); })));
        // Betas enter the value of every atom (the moment lines of magnetic phases carry them too).
        {
            const auto mono = [&](int m, int s) {
                const V3& h = f.ops[std::size_t(s)].Hs;
                switch (m) {
                case 0: return h[0] * h[0];
                case 1: return h[1] * h[1];
                case 2: return h[2] * h[2];
                case 3: return 2.0 * h[0] * h[1];
                case 4: return 2.0 * h[0] * h[2];
                default: return 2.0 * h[1] * h[2];
                }
            };
            for (int m = 0; m < 6; ++m)
                if (code(Atom::Beta_First + m))
                    add(Atom::Beta_First + m,
                        from_sum(weighted(t.e, ms, nsym, [&](int s) { return Cx(-mono(m, s), 0.0); })));
        }
    }
}

} // namespace

void Sfac_Magnetic(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result) {
    matrix_kernel(st, c, o, result, Model::Fourier, false, 0, Refine_Work, "Sfac_Magnetic");
}

void Sfac_Magnetic_Fast(Engine_State& st, int ir0, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result) {
    Sfac_Mag_Options f = o;
    f.vector_index.reset();
    matrix_kernel(st, c, f, result, Model::Fourier, true, ir0, Fast_Work, "Sfac_Magnetic_Fast");
}

void Sfac_Mag_Helical(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result) {
    matrix_kernel(st, c, o, result, Model::Helix, false, 0, Helix_Work, "Sfac_Mag_Helical");
}

} // namespace refine
