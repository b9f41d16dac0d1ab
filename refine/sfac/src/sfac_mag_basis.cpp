// The magnetic kernel of phases described by basis functions of irreducible representations: per
// atom and operator the moment image sum_b c_b B_b,s built from the coefficients C1..C9, summed with
// the phase factors; its fast twin takes the form factors from the searches' prepared table.
#include <algorithm>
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

// Atom slot of coefficient b (1..9): C1..C6 in slots 6..11, C7..C9 in 13..15.
constexpr int coefficient_slot(int b) { return b <= 6 ? 5 + b : 6 + b; }
// Bounds the stack arrays cb and P in the kernel; nbas is clamped to it, so a phase that declares
// more functions uses only the first nine.
constexpr int Max_Coefficients = 9;

// Scratch storage kept between calls. e and S only grow, and B holds one representation at a time,
// tagged by B_irrep.
struct Work {
    Frame f;
    std::vector<Cx> e;   // exp(i phi_s) per atom and operator
    std::vector<CV3> S;  // moment image per atom and operator
    std::vector<CV3> B;  // rotated basis vectors of one representation: [function][operator]
    int B_irrep = -1;
    bool B_real = true;  // no imaginary part in B
};

// Real-arithmetic products (std::complex products carry the checks of C99 Annex G).
inline Cx mul(Cx a, Cx b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
// One buffer set per thread for each entry point, so a fast call leaves the refinement's buffers
// untouched.
thread_local Work Refine_Work, Fast_Work;

// The global representation number of representation r of phase ph.
int global_irrep(const Engine_State& st, int ph, int r) {
    // Representations are numbered consecutively through the phases, by the absolute value of
    // MagMat. With MagMat 2 and -3 in phases 1 and 2, representation 1 of phase 3 is number 6.
    int g = r;
    for (int p = 1; p < ph; ++p) g += std::abs(st.Ph.MagMat(p));
    return g;
}

CV3 rotate(const Frame& f, const CV3& v) {
    if (!f.rotate_moments || !f.D) return v;
    CV3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r[std::size_t(i)] += (*f.D)[std::size_t(i)][std::size_t(k)] * v[std::size_t(k)];
    return r;
}

// Builds the complex amplitude M atom by atom, then turns it into the intensity with Perp_Square.
// When derivatives are wanted, each contributing atom leaves a Term, and a second pass combines
// these with the gradients gr and gi, which are known only once M is complete.
void basis_kernel(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result, bool fast, int ir0,
                  Work& w, const char* name) {
    result = 0.0f;
    const int ph = c.ph;
    const int k = Reflection_Vector(st, c, o);
    const int eps = Eps_Sign(st, ph, k);
    // Opposite chirality flips only the sign applied to the imaginary basis part; the coefficients
    // and the MagPh phase keep eps.
    const double sigma = o.opposite_chirality ? -eps : eps;
    const double wgt = st.Ph.Nvk(ph) == 0 ? 1.0 : (st.Ph.Hel(ph) == 1 || !K_Equivalent(st, ph, k)) ? 0.5 : 1.0;
    const int cenmode = Time_Reversed_Centre(st, ph, c.nsym) ? 1 : c.cen;
    const int jbt = std::abs(st.Ph.Jbt(ph));
    const double q = (jbt == 10 || jbt == 15) && cenmode == 2 ? Q_Half : Q_Full;
    Build_Frame(st, c, o, c.nsym, w.f);
    const Frame& f = w.f;
    // Written as a negated comparison so that a NaN s2 also ends here. Mhv is stored as zero, so
    // the reflection keeps no value from an earlier call.
    if (!(c.s2 >= Null_S2)) {
        Store_Mhv(st, c.ir, CV3{}, 0.0);
        return;
    }
    Prepare_Phase(st, ph, c.offset, c.nat, 12);
    const int nsym = std::min(int(f.ops.size()), st.Rec.Basis_Real.extent(4));
    const int nbas = std::clamp(st.Ph.N_Bas(ph), 0, std::min(Max_Coefficients, st.Rec.Basis_Real.extent(2)));
    const std::size_t need = std::size_t(std::max(c.nat, 0) * std::max(nsym, 0));
    // Sized before the atom loop because the Terms keep pointers into e and S; resizing later
    // would leave them dangling.
    if (w.e.size() < need) {
        w.e.resize(need);
        w.S.resize(need);
    }
    const bool deriv = !fast && Derivatives_Wanted(st, ph, c.deriv);
    const bool shifted = o.domain && o.domain_shift;
    const auto& a = st.At.Atom_Par;
    const auto& BR = st.Rec.Basis_Real;
    const auto& BI = st.Rec.Basis_Imag;

    // What the derivative pass needs from one atom: K0 is the scale without occupancy, K the scale
    // with it, and e and S point to the atom's blocks in Work.
    struct Term {
        int i, g;
        double K0, K;
        const Cx* e;
        const CV3* S;
        CV3 sum; // sum_s e_s S_s
    };
    thread_local std::vector<Term> terms;
    terms.clear();
    CV3 M{};
    // The cached vectors depend on this call's sigma and frame, so the tag from the previous call
    // must not match.
    w.B_irrep = -1;
    // B_b,s = M_D (BASR - i sigma BASI) of representation g, for every function and operator.
    const auto basis_of = [&](int g) {
        // Consecutive atoms of the same representation reuse the vectors; a change of
        // representation overwrites them.
        if (w.B_irrep == g) return;
        w.B_irrep = g;
        w.B_real = true;
        w.B.resize(std::size_t(std::max(nbas, 0) * std::max(nsym, 0)));
        for (int b = 1; b <= nbas; ++b)
            for (int s = 0; s < nsym; ++s) {
                CV3 v{};
                for (int r = 0; r < 3; ++r) v[std::size_t(r)] = Cx(BR(r + 1, b, g, s + 1), -sigma * BI(r + 1, b, g, s + 1));
                w.B[std::size_t((b - 1) * nsym + s)] = rotate(f, v);
                for (const Cx& z : w.B[std::size_t((b - 1) * nsym + s)]) w.B_real = w.B_real && z.imag() == 0.0;
            }
    };
    for (int j = 1; j <= c.nat; ++j) {
        const int i = c.offset + j;
        if (!Atom_Selected(st, ph, i, k)) continue;
        const int g = global_irrep(st, ph, st.At.Mag(i));
        // Atoms without a representation, or with one beyond the stored basis, contribute nothing
        // and leave no Term.
        if (st.At.Mag(i) < 1 || g > BR.extent(3)) continue;
        basis_of(g);
        double ff = 0.0;
        if (fast) ff = Table_Form_Factor(st, name, ir0, c.ir, c.nat, j);
        else if (!Mag_Form_Factor(st, c.n, i, f.s2, ff)) continue;
        V3 x{a(i, Atom::X), a(i, Atom::Y), a(i, Atom::Z)};
        if (shifted) x = Domain_Position(*f.D, *o.domain_shift, x);
        // Coefficients c_b = w C_b ((1 - f_b) - i eps f_b).
        std::array<Cx, Max_Coefficients> cb{};
        for (int b = 1; b <= nbas; ++b) {
            const double fb = st.Ph.Ci_Imag(b, ph) != 0 ? 1.0 : 0.0;
            // Ci_Imag selects a real or an imaginary coefficient. With wgt 0.5, C_b 2 and eps 1,
            // c_b is 1 when the flag is zero and -i otherwise.
            cb[std::size_t(b - 1)] = wgt * a(i, coefficient_slot(b)) * Cx(1.0 - fb, -eps * fb);
        }
        Cx* e = &w.e[std::size_t((j - 1) * nsym)];
        CV3* S = &w.S[std::size_t((j - 1) * nsym)];
        // Both scales are rounded to single precision here, and the derivatives use the same
        // rounded values as M.
        const double K0 = float(q * std::exp(-f.s2 * a(i, Atom::Biso)) * ff);
        const double K = float(K0 * a(i, Atom::Occ));
        CV3 sum{};
        // Without derivatives: sum_b c_b (sum_s e_s B_b,s), the operator sums in real arithmetic when
        // the representation's basis vectors are real.
        std::array<CV3, Max_Coefficients> P{};
        for (int s = 0; s < nsym; ++s) {
            const V3& h = f.ops[std::size_t(s)].Hs;
            double sn = 0.0, cs = 0.0;
            // The phase is summed in turns, not radians, which is why the position and MagPh
            // derivatives carry a factor Two_Pi.
            Sincos_Turns(h[0] * x[0] + h[1] * x[1] + h[2] * x[2] + f.ops[std::size_t(s)].tau +
                             eps * a(i, Basis::MagPh),
                         sn, cs);
            e[s] = Cx(cs, sn);
            // This path accumulates one operator sum per function and leaves S unwritten, so S may
            // be read only when deriv is true.
            if (!deriv) {
                const double ec = e[s].real(), es = e[s].imag();
                for (int b = 0; b < nbas; ++b) {
                    const CV3& Bv = w.B[std::size_t(b * nsym + s)];
                    for (int r = 0; r < 3; ++r) {
                        const Cx z = Bv[std::size_t(r)];
                        P[std::size_t(b)][std::size_t(r)] +=
                            w.B_real ? Cx(ec * z.real(), es * z.real()) : Cx(ec * z.real() - es * z.imag(), ec * z.imag() + es * z.real());
                    }
                }
                continue;
            }
            // Position derivatives weight each operator by its own Hs, so the moment image has to
            // be kept per operator instead of summed over operators first.
            CV3 v{};
            for (int b = 1; b <= nbas; ++b) {
                const CV3& Bv = w.B[std::size_t((b - 1) * nsym + s)];
                for (int r = 0; r < 3; ++r) v[std::size_t(r)] += mul(cb[std::size_t(b - 1)], Bv[std::size_t(r)]);
            }
            S[s] = v;
            for (int r = 0; r < 3; ++r) sum[std::size_t(r)] += mul(e[s], S[s][std::size_t(r)]);
        }
        // The coefficients do not depend on the operator, so applying them after the operator sum
        // gives the same total with nsym times fewer coefficient products.
        if (!deriv)
            for (int b = 0; b < nbas; ++b)
                for (int r = 0; r < 3; ++r) sum[std::size_t(r)] += mul(cb[std::size_t(b)], P[std::size_t(b)][std::size_t(r)]);
        for (int r = 0; r < 3; ++r) M[std::size_t(r)] += K * sum[std::size_t(r)];
        if (deriv) terms.push_back({i, g, K0, K, e, S, sum});
    }

    Store_Mhv(st, c.ir, M, st.Ph.Sym_Mult(ph));
    V3 gr{}, gi{};
    // Perp_Square also fills gr and gi, which every derivative below uses; Int repeats the same
    // multiplicity factor.
    result = float(st.Ph.Sym_Mult_Sq(ph) * Perp_Square(f, M, cenmode == 1, gr, gi));
    if (!deriv) return;

    const double Int = st.Ph.Sym_Mult_Sq(ph);
    for (const Term& t : terms) {
        const int i = t.i;
        const auto code = [&](int s) { return st.At.Atom_Code(i, s); };
        // Each derivative is scaled by the parameter's own multiplier Atom_Mult as well as by Int.
        const auto add = [&](int s, const CV3& dM) { Add_Derivative(c.deriv, code(s), st.At.Atom_Mult(i, s) * Int, gr, gi, dM); };
        const auto scaled = [](const CV3& v, Cx z) { return CV3{z * v[0], z * v[1], z * v[2]}; };
        // One coded coordinate is enough to compute all three, because Chain_Domain works on the
        // three derivatives together.
        if (code(Atom::X) || code(Atom::Y) || code(Atom::Z)) {
            std::array<CV3, 3> dpos{};
            // Differentiating exp(2 pi i h.x) along axis qd brings down i 2 pi h[qd], which
            // differs between operators.
            for (int qd = 0; qd < 3; ++qd)
                for (int s = 0; s < nsym; ++s)
                    for (int r = 0; r < 3; ++r)
                        dpos[std::size_t(qd)][std::size_t(r)] +=
                            mul(Cx(0.0, Two_Pi * t.K * f.ops[std::size_t(s)].Hs[std::size_t(qd)]), mul(t.e[s], t.S[s][std::size_t(r)]));
            Chain_Domain(f, shifted, dpos);
            // Relies on X, Y and Z being atom slots 1, 2 and 3.
            for (int qd = 0; qd < 3; ++qd) add(qd + 1, dpos[std::size_t(qd)]);
        }
        // Biso enters only through exp(-s2 Biso), so its derivative is the atom's sum times -s2 K.
        if (code(Atom::Biso)) add(Atom::Biso, scaled(t.sum, -f.s2 * t.K));
        // Uses K0 instead of dividing K by the occupancy, so an atom with zero occupancy still
        // gets its derivative.
        if (code(Atom::Occ)) add(Atom::Occ, scaled(t.sum, t.K0));
        if (code(Basis::MagPh)) add(Basis::MagPh, scaled(t.sum, Cx(0.0, Two_Pi * eps * t.K)));
        for (int b = 1; b <= nbas; ++b) {
            const int slot = coefficient_slot(b);
            if (!code(slot)) continue;
            const double fb = st.Ph.Ci_Imag(b, ph) != 0 ? 1.0 : 0.0;
            // M is linear in C_b, so the derivative uses the unit factor without C_b and stays
            // valid when the coefficient is zero.
            const Cx ub(1.0 - fb, -eps * fb);
            CV3 dM{};
            // The atom loop left the vectors of its last representation in the buffer, so this
            // atom's must be restored before B is read.
            basis_of(t.g);
            for (int s = 0; s < nsym; ++s) {
                const CV3& rv = w.B[std::size_t((b - 1) * nsym + s)];
                const Cx ue = mul(wgt * t.K * ub, t.e[s]);
                for (int r = 0; r < 3; ++r) dM[std::size_t(r)] += mul(ue, rv[std::size_t(r)]);
            }
            add(slot, dM);
        }
    }
}

} // namespace

// Form factors are computed per atom here, so ir0 is passed as a plain 0 and not used.
void Sfac_Mag_Basis(Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result) {
    basis_kernel(st, c, o, result, false, 0, Refine_Work, "Sfac_Mag_Basis");
}

// Never adds derivatives, even when c.deriv is set. Any vector index in the options is dropped, on
// a copy, so the caller's options stay unchanged.
void Sfac_Mag_Basis_Fast(Engine_State& st, int ir0, const Sfac_Call& c, const Sfac_Mag_Options& o, float& result) {
    Sfac_Mag_Options f = o;
    f.vector_index.reset();
    basis_kernel(st, c, f, result, true, ir0, Fast_Work, "Sfac_Mag_Basis_Fast");
}

} // namespace refine
