// The shared pieces of the magnetic kernels (see the header).
#include "magnetic_kernel_parts.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "refine/sfac/proper_rotation_table.hpp"
#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/sfac_crystal.hpp"

namespace refine::mag_kernel {

// Supplies the steps that magnetic structure-factor kernels share for one reflection. Build_Frame
// comes first: it fixes the vector, metric, cell lengths and operator terms that Mag_Matrix,
// Crystal_Components, Perp_Square and Chain_Domain then read. Other helpers choose the vectors and
// atoms that take part and supply form factors. Perp_Square returns the intensity term with its
// gradients, which Add_Derivative joins to the derivatives of the structure factor.
void Build_Frame(const Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o, int nsym, Frame& f) {
    f.H = {c.H[0], c.H[1], c.H[2]};
    f.s2 = c.s2;
    // The frame may be filled again for another reflection, so a domain matrix from an earlier
    // call must not survive.
    f.D.reset();
    f.rotate_moments = false;
    if (o.domain) {
        M3 D{};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) D[std::size_t(r)][std::size_t(k)] = (*o.domain)[std::size_t(r)][std::size_t(k)];
        f.D = D;
        // A domain acts in one of two ways, never both: letter T transforms the reflection vector
        // by the transpose of D, and any other letter leaves it and rotates the moments in
        // Mag_Matrix.
        if (o.letter == 'T') {
            // The copy is needed because f.H is overwritten one component at a time while all
            // three old ones are still in use.
            const V3 H = f.H;
            for (int k = 0; k < 3; ++k) f.H[std::size_t(k)] = D[0][std::size_t(k)] * H[0] + D[1][std::size_t(k)] * H[1] + D[2][std::size_t(k)] * H[2];
        } else {
            f.rotate_moments = true;
        }
    }
    const auto& cell = st.PP.Phase_Cell;
    f.a = cell(c.ph, 1, c.n);
    f.b = cell(c.ph, 2, c.n);
    f.c = cell(c.ph, 3, c.n);
    const double ca = std::cos(Deg * cell(c.ph, 4, c.n)), cb = std::cos(Deg * cell(c.ph, 5, c.n)),
                 cg = std::cos(Deg * cell(c.ph, 6, c.n));
    // Scalar products of the unit axes, so moments given along unit axes get their true length:
    // m^T G m.
    f.G = {V3{1.0, cg, cb}, V3{cg, 1.0, ca}, V3{cb, ca, 1.0}};
    // Dividing by the cell lengths lets u . m be the scalar product of the reflection vector with
    // a moment along the unit axes.
    f.u = {f.H[0] / f.a, f.H[1] / f.b, f.H[2] / f.c};
    const int m = std::clamp(nsym, 0, Sfac_Operator_Count(st, c.ph));
    f.ops.resize(std::size_t(m));
    for (int s = 1; s <= m; ++s) {
        TSML_Symmetry::Rot3 R{};
        std::array<float, 3> t{};
        Sfac_Operator(st, c.ph, s, R, t);
        Operator_Term& op = f.ops[std::size_t(s - 1)];
        // The vector times the rotation, so that Hs . x equals H . (R x) and atom positions need
        // not be rotated one by one.
        for (int k = 0; k < 3; ++k)
            op.Hs[std::size_t(k)] = f.H[0] * R[0][std::size_t(k)] + f.H[1] * R[1][std::size_t(k)] + f.H[2] * R[2][std::size_t(k)];
        // The phase of the translation in turns. The first operator is taken to have none.
        op.tau = s == 1 ? 0.0 : f.H[0] * t[0] + f.H[1] * t[1] + f.H[2] * t[2];
    }
}

int Reflection_Vector(const Engine_State& st, const Sfac_Call& c, const Sfac_Mag_Options& o) {
    // An index given by the caller wins over the reflection list. Outside that list the result is
    // 0.
    if (o.vector_index) return *o.vector_index;
    const auto& a = st.Dyn.IHKL;
    if (c.ir < 1 || c.ir > a.extent(1) || c.n < 1 || c.n > a.extent(2)) return 0;
    return a(c.ir, c.n);
}

bool K_Equivalent(const Engine_State& st, int ph, int k) {
    // Indices without an entry in the table count as equivalent to their negative.
    if (k <= 0 || k > st.Ph.K_Equiv.upper(2)) return true;
    return st.Ph.K_Equiv(ph, k) != 0;
}

int Eps_Sign(const Engine_State& st, int ph, int k) {
    // Only vectors in the upper half of the list that are not equivalent get +1. With Nvk = 4
    // these can be k = 3 and 4, while 1 and 2 always give -1.
    return k > st.Ph.Nvk(ph) / 2 && !K_Equivalent(st, ph, k) ? 1 : -1;
}

bool Time_Reversed_Centre(const Engine_State& st, int ph, int nsym) {
    const int jbt = std::abs(st.Ph.Jbt(ph));
    if (jbt != 10 && jbt != 15) return false;
    if (nsym + 1 < 1 || nsym + 1 > st.Ph.Time_Rev.extent(2)) return false;
    // The entry after the nsym operators belongs to the centre.
    return st.Ph.Time_Rev(ph, nsym + 1) == -1;
}

bool Atom_Selected(const Engine_State& st, int ph, int i, int k) {
    const int nt = st.At.N_t(i);
    if (nt == 0 || nt == 2) return false;
    const int v = st.At.Vek(i);
    // An atom with Vek 0 contributes to every vector; any other value names a pair of vectors, and
    // the atom counts for those two only.
    if (v == 0) return true;
    const auto kp = st.Ph.Atom_Vectors(ph, v);
    return k == kp[0] || k == kp[1];
}

bool Mag_Form_Factor(const Engine_State& st, int p, int i, double s2, double& f) {
    const int n = st.PP.Atom_Scat(i, 2, p);
    if (n < 1 || n > st.Pat.Scat_Coef.extent(2)) return false;
    const auto& P = st.Pat;
    // A negative Nsc marks the first -Nsc scatterers as possibly tabulated; those with points are
    // interpolated and the rest use the analytic form.
    if (P.Nsc(p) < 0 && n <= -P.Nsc(p) && P.Scat_Npts(n, p) > 0) {
        float y = 0.0f;
        // The table's abscissa is 1000 times 2 sin(theta)/lambda: s2 = 0.04 gives 400.
        Interpol_Form_Factor(P, p, float(2000.0 * std::sqrt(s2)), n, y);
        f = y;
        return true;
    }
    const auto c = [&](int m) { return double(P.Scat_Coef(m, n, p)); };
    f = c(1) * std::exp(-c(2) * s2) + c(3) * std::exp(-c(4) * s2) + c(5) * std::exp(-c(6) * s2) + c(7);
    return true;
}

bool Derivatives_Wanted(const Engine_State& st, int ph, const float* deriv) {
    return deriv != nullptr && st.Ctl.MAXS != 0 && std::abs(st.Ctl.ICRYG) < 2 && st.Ph.Fixed_Phase(ph) == 0;
}

bool Prepare_Phase(Engine_State& st, int ph, int offset, int nat, int slot) {
    if (st.Ph.Sfac_Ready(ph, 2) != 0) return false;
    for (int i = offset + 1; i <= offset + nat; ++i)
        if (st.At.Atom_Code(i, slot) != 0) st.At.Atom_Par(i, slot) -= std::trunc(st.At.Atom_Par(i, slot));
    st.Ph.Sfac_Ready(ph, 2) = 1;
    return true;
}

// The stored code is a signed index: -3 means the third table rotation with all elements negated.
// A code or index out of range returns a zero matrix, so that operator adds nothing.
M3 Mag_Matrix(const Engine_State& st, int ph, int n, int s, const Frame& f) {
    M3 M{};
    const auto& mr = st.Ph.Mag_Rot;
    if (n < 1 || n > mr.extent(2) || s < 1 || s > mr.extent(3)) return M;
    const int m = mr(ph, n, s);
    const int j = std::abs(m);
    if (j < 1 || j > int(Proper_Rotation_Table.size())) return M;
    const auto& T = Proper_Rotation_Table[std::size_t(j - 1)];
    const double sg = m < 0 ? -1.0 : 1.0;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) M[std::size_t(r)][std::size_t(k)] = sg * T[std::size_t(r)][std::size_t(k)];
    // The product is M D, so the domain matrix acts on the moment before the symmetry rotation
    // does.
    if (f.rotate_moments && f.D) {
        M3 P{};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                for (int q = 0; q < 3; ++q) P[std::size_t(r)][std::size_t(k)] += M[std::size_t(r)][std::size_t(q)] * (*f.D)[std::size_t(q)][std::size_t(k)];
        M = P;
    }
    return M;
}

// The lengths come from the frame, which must have been built for the same phase.
V3 Crystal_Components(const Engine_State& st, int ph, const Frame& f, const V3& cart) {
    V3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r[std::size_t(i)] += double(st.Ph.Phase_Orth_Cr(1 + i + 3 * k, ph)) * cart[std::size_t(k)];
    r[0] *= f.a;
    r[1] *= f.b;
    r[2] *= f.c;
    return r;
}

namespace {
// Squared length of m less the square of its part along H, where |H|^2 = 4 s2, so s2 must not be
// zero. For a = 5, H = (1, 0, 0) and m = (1, 0, 0): up = 0.2, s2 = 0.01 and q = 1 - 0.04/0.04 = 0,
// since a moment along H does not scatter. g is the gradient of q by m.
double part(const Frame& f, const V3& m, V3& g) {
    V3 Gm{};
    double up = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) Gm[std::size_t(i)] += f.G[std::size_t(i)][std::size_t(k)] * m[std::size_t(k)];
        up += f.u[std::size_t(i)] * m[std::size_t(i)];
    }
    const double q = m[0] * Gm[0] + m[1] * Gm[1] + m[2] * Gm[2] - up * up / (4.0 * f.s2);
    for (int i = 0; i < 3; ++i) g[std::size_t(i)] = 2.0 * (Gm[std::size_t(i)] - f.u[std::size_t(i)] * up / (4.0 * f.s2));
    return q;
}
} // namespace

double Perp_Square(const Frame& f, const CV3& M, bool imag, V3& gr, V3& gi) {
    const V3 re{M[0].real(), M[1].real(), M[2].real()}, im{M[0].imag(), M[1].imag(), M[2].imag()};
    double q = part(f, re, gr);
    // Without an imaginary part gi stays zero, so Add_Derivative can use both gradients
    // unconditionally.
    gi = {};
    if (imag) q += part(f, im, gi);
    return q;
}

void Add_Derivative(float* deriv, int nr, double mult_times_int, const V3& gr, const V3& gi, const CV3& dM) {
    if (deriv == nullptr || nr <= 0) return;
    double d = 0.0;
    for (int i = 0; i < 3; ++i) d += gr[std::size_t(i)] * dM[std::size_t(i)].real() + gi[std::size_t(i)] * dM[std::size_t(i)].imag();
    // Adds rather than assigns, because several atoms may share one parameter.
    deriv[nr] += float(mult_times_int * d);
}

// Since the vector was replaced by D^T H, derivatives by the coordinates mix through the same
// matrix. The result is built apart because each new row needs all three old ones.
void Chain_Domain(const Frame& f, bool shifted, std::array<CV3, 3>& dpos) {
    if (!shifted || !f.D) return;
    std::array<CV3, 3> out{};
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) out[std::size_t(j)][std::size_t(r)] += (*f.D)[std::size_t(c)][std::size_t(j)] * dpos[std::size_t(c)][std::size_t(r)];
    dpos = out;
}

CV3 Times(const CM3& Z, const CV3& v) {
    CV3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r[std::size_t(i)] += Z[std::size_t(i)][std::size_t(k)] * v[std::size_t(k)];
    return r;
}

CM3 Scaled(const M3& A, Cx s) {
    CM3 Z{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) Z[std::size_t(i)][std::size_t(k)] = s * A[std::size_t(i)][std::size_t(k)];
    return Z;
}

void Store_Mhv(Engine_State& st, int ir, const CV3& M, double amp) {
    auto& h = st.Dyn.Mhv;
    if (ir < 1 || ir > h.extent(2) || h.extent(1) < 3) return;
    for (int i = 0; i < 3; ++i) h(i + 1, ir) = std::complex<float>(amp * M[std::size_t(i)]);
}

double Table_Form_Factor(Engine_State& st, const char* kernel, int ir0, int ir, int nat, int j) {
    // The table runs backwards from ir0: with ir0 = 10, nat = 5, reflection 8 and atom 3 use row
    // 13.
    const long idx = long(ir0 - ir) * nat + j;
    const auto& V = st.Dyn.VAR;
    if (idx < 1 || idx > V.extent(1) || V.extent(2) < 2) {
        const std::string text = std::string(" => ") + kernel + ": the magnetic form-factor table holds no entry " +
                                 std::to_string(idx) + " (reflection " + std::to_string(ir) + ", atom " +
                                 std::to_string(j) + ")";
        Stop_Warning_Message(st.Msg, text, 1);
        // The message is issued first, then the exception ends the calculation, so no kernel
        // continues with a missing form factor.
        throw Fatal_Stop(text);
    }
    return V(int(idx), 2);
}

} // namespace refine::mag_kernel
