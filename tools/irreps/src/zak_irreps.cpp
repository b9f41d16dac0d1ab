// Zak's chain: the representations of each subgroup from those of the one before, by extension or
// induction, with the preconditions of the fixed work sizes checked instead of overrun.
#include "zak_irreps.hpp"

#include <algorithm>
#include <cmath>

namespace modalist {

namespace {

// One 24th of a turn in radians (pi/12), so a stored phase of 6 is a quarter turn and 12 is a sign
// change.
constexpr float Pi12 = 0.2617994f;
// The matrices of the subgroup are products of single-precision polar forms, good to about 1e-6 after a
// few generators (more at cubic zone-boundary points); a pivot at that level is rounding, not rank, and
// taking it leaves the system without its null vector. The characters are compared at 1e-4 as well.
constexpr float Pivot_Tolerance = 1.0e-4f;
using cf = std::complex<float>;
using Mat = std::array<std::array<cf, Zak_Max_Dim>, Zak_Max_Dim>;

cf polar24(float mod, float ph) { return {mod * std::cos(ph * Pi12), mod * std::sin(ph * Pi12)}; }

// Slots count from 1, so 0 is free to mean "not found". Callers must test for it before using the
// result as an index, because slot 0 holds no group element.
int find_rotation(const std::array<Seitz_Matrix, 50>& el, int h, const Seitz_Matrix& s) {
    for (int l = 1; l <= h; ++l)
        if (Equal_Seitz_Block(3, el[static_cast<std::size_t>(l)], s)) return l;
    return 0;
}

// Brings a phase into 0 to 24. fmod keeps the sign of its argument, hence the added turn: -3
// becomes 21. A value just under a full turn, such as 23.99995, snaps to 0, so rounding cannot
// make two equal phases look a whole turn apart.
float reduce24(float x) {
    x = std::fmod(x, 24.0f);
    if (x < 0.0f) x += 24.0f;
    if (24.0f - x < 1.0e-4f) x = 0.0f;
    return x;
}

// Rebuilds the complex matrix from its polar form. extra_phase is added to every entry, which
// multiplies the whole matrix by one phase factor; this is how a lattice translation enters a
// conjugated matrix.
Mat matrix_of(const Zak_Set& s, int rep, int n, int d, float extra_phase = 0.0f) {
    Mat m{};
    for (int r = 0; r < d; ++r)
        for (int c = 0; c < d; ++c)
            m[r][c] = polar24(s.mat_mod[rep][n][r][c], s.mat_phase[rep][n][r][c] + extra_phase);
    return m;
}

// Writes a matrix and its character together, taking the trace from the complex values before
// conversion, so the two cannot drift apart.
void store(Zak_Set& s, int rep, int n, const Mat& m, int d) {
    cf tr = 0;
    for (int r = 0; r < d; ++r) {
        for (int c = 0; c < d; ++c) Modulus_And_Phase(m[r][c], s.mat_mod[rep][n][r][c], s.mat_phase[rep][n][r][c]);
        tr += m[r][r];
    }
    Modulus_And_Phase(tr, s.char_mod[rep][n], s.char_phase[rep][n]);
}

// One conjugation row: for each element l of H, the element with the rotation of the conjugate and the
// rounded phase of the translation between them.
struct Conj_Tables {
    // The first index is the power of the new generator plus one: row 1 is H itself, row 2
    // conjugation by g, row 3 by g squared (filled only for index 3). Row 0 and column 0 are
    // unused.
    std::array<std::array<int, 49>, 4> index{};
    std::array<std::array<int, 49>, 4> phase{};
};

struct Intertwiner {
    bool ok = true;
    Mat U{};
    // Position of the reference entry in U to the power p, counted from 1; 0 means none has been
    // chosen yet. ref_phase is the phase found there.
    int ref_r = 0, ref_c = 0;
    float ref_phase = 0.0f;
};

// U with D(h) U = U D^g(h) for the earlier generators, from the null space of the linear system.
Intertwiner intertwining_matrix(int K, int d, const Zak_Set& s, int X, const std::vector<int>& start,
                                const Conj_Tables& ct, int p) {
    // The d*d entries of the unknown matrix are flattened row by row, entry (a, c) being variable
    // a*d + c. Each earlier generator gives d*d equations, so d = 2 with 3 generators makes 12
    // equations in 4 unknowns.
    Intertwiner out;
    const int nv = d * d;
    const int ne = K * nv;
    std::vector<std::vector<cf>> A(static_cast<std::size_t>(ne), std::vector<cf>(static_cast<std::size_t>(nv)));
    // Cosines and sines of multiples of a quarter turn come out as tiny residues instead of 0.
    // Removing them keeps entries that ought to vanish from entering the equations.
    auto clean = [](cf z) {
        float re = std::abs(z.real()) < 1.0e-6f ? 0.0f : z.real();
        float im = std::abs(z.imag()) < 1.0e-6f ? 0.0f : z.imag();
        return cf(re, im);
    };
    for (int m = 1; m <= K; ++m) {
        const int hm = start[static_cast<std::size_t>(m)];
        Mat D = matrix_of(s, X, hm, d);
        Mat Dg = matrix_of(s, X, ct.index[2][hm], d, static_cast<float>(ct.phase[2][hm]));
        for (int r = 0; r < d; ++r)
            for (int c = 0; c < d; ++c) D[r][c] = clean(D[r][c]), Dg[r][c] = clean(Dg[r][c]);
        // Equation (a, b): sum_c M(a,c) Dg(c,b) - sum_r D(a,r) M(r,b) = 0.
        for (int a = 0; a < d; ++a)
            for (int b = 0; b < d; ++b) {
                auto& eq = A[static_cast<std::size_t>((m - 1) * nv + a * d + b)];
                for (int c = 0; c < d; ++c) eq[static_cast<std::size_t>(a * d + c)] += Dg[c][b];
                for (int r = 0; r < d; ++r) eq[static_cast<std::size_t>(r * d + b)] -= D[a][r];
            }
    }
    // Row reduction with scaled partial pivoting.
    std::vector<float> scale(static_cast<std::size_t>(ne), 1.0f);
    // Each row is weighed by its largest entry, so pivots are compared relative to their own row.
    // A row of zeros gets scale 1 to avoid dividing by zero.
    for (int e = 0; e < ne; ++e) {
        float big = 0.0f;
        for (const cf& z : A[static_cast<std::size_t>(e)]) big = std::max(big, std::abs(z));
        scale[static_cast<std::size_t>(e)] = big > 0.0f ? 1.0f / big : 1.0f;
    }
    auto zap = [](cf& z) {
        if (std::abs(z.real()) < 1.0e-6f) z.real(0.0f);
        if (std::abs(z.imag()) < 1.0e-6f) z.imag(0.0f);
    };
    std::vector<int> pivot_var;
    int rows = 0;
    for (int v = 0; v < nv && rows < ne; ++v) {
        int best = -1;
        float bestv = 0.0f;
        for (int e = rows; e < ne; ++e) {
            const float x = std::abs(A[static_cast<std::size_t>(e)][static_cast<std::size_t>(v)]) * scale[static_cast<std::size_t>(e)];
            if (x > bestv) bestv = x, best = e;
        }
        // No usable pivot: the column stays a free variable, and the row counter does not advance,
        // so the next column searches the same rows.
        if (best < 0 || bestv < Pivot_Tolerance) continue;
        std::swap(A[static_cast<std::size_t>(best)], A[static_cast<std::size_t>(rows)]);
        // The scale must travel with its row, or later pivot choices would weigh rows by the wrong
        // factor.
        std::swap(scale[static_cast<std::size_t>(best)], scale[static_cast<std::size_t>(rows)]);
        auto& pr = A[static_cast<std::size_t>(rows)];
        // Taken by value, because the division below also changes the pivot entry itself; a
        // reference would turn into 1 partway through the row. The multipliers f are copies for
        // the same reason.
        const cf piv = pr[static_cast<std::size_t>(v)];
        for (auto& z : pr) z /= piv;
        for (int e = rows + 1; e < ne; ++e) {
            auto& er = A[static_cast<std::size_t>(e)];
            const cf f = er[static_cast<std::size_t>(v)];
            if (f == cf(0)) continue;
            for (int c = 0; c < nv; ++c) er[static_cast<std::size_t>(c)] -= f * pr[static_cast<std::size_t>(c)], zap(er[static_cast<std::size_t>(c)]);
        }
        pivot_var.push_back(v);
        ++rows;
    }
    // Clears the entries above each pivot as well. After this each row holds its pivot variable
    // and free variables only, so the solution can be read off without substitution.
    for (int q = rows - 1; q >= 0; --q) {
        const int v = pivot_var[static_cast<std::size_t>(q)];
        for (int e = 0; e < q; ++e) {
            auto& er = A[static_cast<std::size_t>(e)];
            const cf f = er[static_cast<std::size_t>(v)];
            if (f == cf(0)) continue;
            for (int c = 0; c < nv; ++c)
                er[static_cast<std::size_t>(c)] -= f * A[static_cast<std::size_t>(q)][static_cast<std::size_t>(c)], zap(er[static_cast<std::size_t>(c)]);
        }
    }
    int free_var = -1;
    for (int v = 0; v < nv && free_var < 0; ++v) {
        bool is_pivot = false;
        for (int pv : pivot_var) is_pivot = is_pivot || pv == v;
        if (!is_pivot) free_var = v;
    }
    // With a pivot in every column the only solution is the zero matrix, so no intertwining matrix
    // exists.
    if (free_var < 0) {
        out.ok = false;
        return out;
    }
    std::vector<cf> M(static_cast<std::size_t>(nv));
    // A reduced row reads x_pivot + a * x_free = 0, so setting the free variable to -1 makes
    // x_pivot equal to a, the stored coefficient, with no sign change. Any further free variables
    // stay 0.
    M[static_cast<std::size_t>(free_var)] = -1.0f;
    for (int q = 0; q < rows; ++q)
        M[static_cast<std::size_t>(pivot_var[static_cast<std::size_t>(q)])] = A[static_cast<std::size_t>(q)][static_cast<std::size_t>(free_var)];
    // The solution is fixed only up to a factor. The first d entries are the first row of U;
    // scaling that row to length 1 makes U unitary, since an intertwiner of irreducible unitary
    // representations is a multiple of a unitary matrix. A first row of (3, 4i) would be divided
    // by 5.
    float norm = 0.0f;
    for (int c = 0; c < d; ++c) norm += std::norm(M[static_cast<std::size_t>(c)]);
    norm = std::sqrt(norm);
    if (norm >= 1.0e-6f)
        for (auto& z : M) z /= norm;
    for (int r = 0; r < d; ++r)
        for (int c = 0; c < d; ++c) out.U[r][c] = M[static_cast<std::size_t>(r * d + c)];
    // P starts at the first power and is multiplied p - 1 times, ending as U to the power p, whose
    // phase is later matched with that of the matrix for g to the power p.
    Mat P = out.U;
    for (int e = 2; e <= p; ++e) {
        Mat Q{};
        for (int r = 0; r < d; ++r)
            for (int c = 0; c < d; ++c)
                for (int l = 0; l < d; ++l) Q[r][c] += P[r][l] * out.U[l][c];
        P = Q;
    }
    for (int r = 0; r < d && out.ref_r == 0; ++r)
        for (int c = 0; c < d; ++c) {
            float mod = 0.0f, ph = 0.0f;
            Modulus_And_Phase(P[r][c], mod, ph);
            if (mod > 0.0f) {
                out.ref_r = r + 1, out.ref_c = c + 1, out.ref_phase = ph;
                break;
            }
        }
    // Keeps the position valid, since the caller subtracts 1 and uses it as an index.
    if (out.ref_r == 0) out.ref_r = out.ref_c = 1;
    return out;
}

} // namespace

// Phase of the translation by which a exceeds b. No scale is applied, so k times the translation
// entries must already be in 24ths of a turn: k = (0.5, 0, 0) with a first-entry difference of 24
// gives 12, a half turn.
float Lattice_Phase(const std::array<float, 3>& k, const Seitz_Matrix& a, const Seitz_Matrix& b) {
    float x = 0.0f;
    for (int i = 0; i < 3; ++i) x += k[static_cast<std::size_t>(i)] * static_cast<float>(a.m[i][3] - b.m[i][3]);
    return reduce24(x);
}

void Modulus_And_Phase(std::complex<float> z, float& modulus, float& phase) {
    const float x = z.real(), y = z.imag();
    modulus = std::sqrt(x * x + y * y);
    // Zero has no direction; phase 0 is the convention, and returning here also avoids dividing by
    // zero.
    if (modulus == 0.0f) {
        phase = 0.0f;
        return;
    }
    // Rounding can push the ratio slightly past 1 in size, where acos would return NaN.
    const float c = std::clamp(x / modulus, -1.0f, 1.0f);
    const float a = std::acos(c);
    phase = std::fmod(a / Pi12 + 24.0f, 24.0f);
    if (std::abs(modulus * std::sin(Pi12 * phase) - y) > 0.1f) phase = 24.0f - phase;
}

// Climbs the chain one generator at a time. Two sets alternate: C holds the finished
// representations of the subgroup H in slots 1 to h, and N receives those of the next subgroup.
// Each step tabulates the conjugates of H under the new generator g, then sends each orbit of
// conjugate representations either to extension (p results of the same dimension) or to induction
// (one result of p times the dimension). On failure ok is false, message gives the reason and set
// points to the last completed set.
Zak_Result Get_Zak_Irreps(const std::array<float, 3>& k, const std::vector<int>& start, int ngen, int order,
                          int Generator_Flag, const std::array<Seitz_Matrix, 50>& el) {
    Zak_Result res;
    int cur = 0, nw = 1;
    {
        // The chain starts from the identity group, whose single representation is the 1 by 1
        // matrix 1; its phase is already zero from construction.
        Zak_Set& s = res.sets[0];
        s.count = 1;
        s.dim[0] = 1;
        s.char_mod[0][1] = 1.0f;
        s.char_phase[0][1] = 0.0f;
        s.mat_mod[0][1][0][0] = 1.0f;
    }
    res.order = 1;
    res.set = 1;
    if (Generator_Flag == 0) return res;
    auto fail = [&](const std::string& why) {
        res.ok = false;
        res.message = why;
        res.set = cur + 1;
        return res;
    };
    // The start list needs ngen + 1 entries because entry 0 is the identity and generators are
    // read from entry 1.
    if (ngen > 7 || static_cast<int>(start.size()) <= ngen) return fail(" => Too many generators in the chain of the little group");
    for (int i = 1; i <= ngen; ++i) {
        const std::string gname = " generator " + std::to_string(i);
        const int gs = start[static_cast<std::size_t>(i)];
        // A generator sits directly behind the subgroup it extends, and that next subgroup ends
        // just before the following generator. With start = {1, 2, 3, 5} and order 8 the steps run
        // h = 1, 2, 4 to newo = 2, 4, 8, each with p = 2.
        const int h = gs - 1;
        const int newo = i < ngen ? start[static_cast<std::size_t>(i + 1)] - 1 : order;
        if (h < 1 || newo > Zak_Max_Elements || newo < h) return fail(" => Inconsistent element list at" + gname);
        const int p = newo / h;
        res.order = newo;
        if (p != 2 && p != 3)
            return fail(" => Index " + std::to_string(p) + " (not 2 or 3) of the subgroup at" + gname);
        if (i - 1 > 5 ) return fail(" => More than 5 earlier generators at" + gname);
        const Seitz_Matrix& g = el[static_cast<std::size_t>(gs)];
        const Seitz_Matrix ginv = Seitz_Inverse(g);
        Zak_Set& C = res.sets[static_cast<std::size_t>(cur)];
        Zak_Set& N = res.sets[static_cast<std::size_t>(nw)];
        // The set still holds results from two steps earlier and has to be emptied before reuse.
        N = Zak_Set{};
        N.count = 0;
        // Marks the representations of H not yet used. Members of an orbit are struck off
        // together, so that each orbit is processed once.
        std::array<bool, Zak_Max_Irreps> pending{};
        for (int x = 0; x < C.count; ++x) pending[static_cast<std::size_t>(x)] = true;

        Conj_Tables ct;
        for (int l = 1; l <= h; ++l) ct.index[1][l] = l, ct.phase[1][l] = 0;
        const Seitz_Matrix g2inv = Seitz_Product(ginv, ginv), g2 = Seitz_Product(g, g);
        for (int r = 2; r <= p; ++r)
            for (int l = 1; l <= h; ++l) {
                const Seitz_Matrix& hl = el[static_cast<std::size_t>(l)];
                // Row 2 takes g^-1 h g and row 3 takes g^-2 h g^2. The diagonal blocks of an
                // induced matrix depend on this direction and order.
                const Seitz_Matrix conj = r == 2 ? Seitz_Product(ginv, Seitz_Product(hl, g))
                                                 : Seitz_Product(Seitz_Product(g2inv, hl), g2);
                const int idx = find_rotation(el, h, conj);
                if (idx == 0) return fail(" => The subgroup before" + gname + " is not normal in the next one");
                ct.index[r][l] = idx;
                ct.phase[r][l] = static_cast<int>(std::lround(Lattice_Phase(k, conj, el[static_cast<std::size_t>(idx)])));
            }

        // g^p, the element of H with its rotation and the lattice phase between them.
        const Seitz_Matrix gp = p == 2 ? g2 : Seitz_Product(g, g2);
        // The quotient by H has p elements, so g to the power p must fall back into H. h0 is the
        // slot with its rotation, and cph the phase of the remaining translation; together they
        // fix how the matrix of g may be chosen.
        const int h0 = find_rotation(el, h, gp);
        if (h0 == 0) return fail(" => The power of" + gname + " is not in the subgroup before it");
        const float cph = Lattice_Phase(k, gp, el[static_cast<std::size_t>(h0)]);

        for (int X = 0; X < C.count; ++X) {
            if (!pending[static_cast<std::size_t>(X)]) continue;
            const std::string rname = gname + ", representation " + std::to_string(X + 1);
            const int d = C.dim[static_cast<std::size_t>(X)];
            std::array<int, 3> partner{-1, -1, -1};
            for (int r = 1; r <= p - 1; ++r)
                for (int Y = X; Y < C.count; ++Y) {
                    if (C.dim[static_cast<std::size_t>(Y)] != d) continue;
                    bool match = true;
                    auto test = [&](int hh) {
                        const int ci = ct.index[r + 1][hh];
                        const float mx = C.char_mod[X][ci], my = C.char_mod[Y][hh];
                        if (std::abs(mx - my) > 1.0e-4f) return false;
                        // The phase of a vanishing character carries no meaning, so it is compared
                        // only when the modulus is above the tolerance.
                        if (mx >= 1.0e-4f) {
                            const float ph = reduce24(C.char_phase[X][ci] + 24.0f + static_cast<float>(ct.phase[r + 1][hh]));
                            if (std::abs(ph - C.char_phase[Y][hh]) > 1.0e-4f) return false;
                        }
                        return true;
                    };
                    // One-dimensional characters multiply like the elements, so agreement on the
                    // identity and the earlier generators settles the rest. Traces of larger
                    // matrices do not multiply, so every element of H is compared.
                    if (d == 1) {
                        for (int e = 0; e <= i - 1 && match; ++e) match = test(start[static_cast<std::size_t>(e)]);
                    } else {
                        for (int hh = 1; hh <= h && match; ++hh) match = test(hh);
                    }
                    if (match) {
                        // A conjugate of X would lead to the same induced representation again, so
                        // it is not processed separately.
                        pending[static_cast<std::size_t>(Y)] = false;
                        if (partner[static_cast<std::size_t>(r)] < 0) partner[static_cast<std::size_t>(r)] = Y;
                    }
                }
            // Because p is prime, an orbit has either 1 or p members. If conjugation by g leaves X
            // unchanged, so does g squared, and testing the first power is enough.
            if (partner[1] == X) {
                // Extension into p representations of dimension d.
                if (d > 3) return fail(" => Extension of a representation of dimension above 3 at" + rname);
                if (N.count + p > Zak_Max_Irreps) return fail(" => More than 12 representations at" + rname);
                Intertwiner U;
                if (d == 1) {
                    // Numbers commute, so any nonzero number intertwines a one-dimensional
                    // representation with itself; 1 is the simplest, and all its powers have phase
                    // 0.
                    U.U[0][0] = 1.0f, U.ref_r = U.ref_c = 1, U.ref_phase = 0.0f;
                } else {
                    U = intertwining_matrix(i - 1, d, C, X, start, ct, p);
                    if (!U.ok) return fail(" => No intertwining matrix (no null vector) at" + rname);
                }
                // The same entry is read from the matrix of h0 as was read from U to the power p,
                // turning the 1-based position into indices.
                const float f = C.mat_phase[X][h0][U.ref_r - 1][U.ref_c - 1];
                const float e = U.ref_phase;
                for (int j = 1; j <= p; ++j) {
                    const int R = N.count++;
                    N.dim[static_cast<std::size_t>(R)] = d;
                    // On H the new representation is the old one unchanged; the p extensions
                    // differ only outside H.
                    for (int l = 1; l <= h; ++l) {
                        N.mat_mod[R][l] = C.mat_mod[X][l];
                        N.mat_phase[R][l] = C.mat_phase[X][l];
                        N.char_mod[R][l] = C.char_mod[X][l];
                        N.char_phase[R][l] = C.char_phase[X][l];
                    }
                    // The matrix of g is U times a phase s, and its p-th power must equal the
                    // matrix of h0 times the phase cph. At the reference entry this reads p*s + e
                    // = f + cph up to whole turns, which has p solutions. With p = 2 and e = f =
                    // cph = 0 the shifts are 0 and 12, giving +U and -U; with f = 12 they are 6
                    // and 18, giving iU and -iU.
                    const float shift = (24.0f * static_cast<float>(j - 1) + cph - e + f) / static_cast<float>(p);
                    Mat Dg{};
                    for (int r = 0; r < d; ++r)
                        for (int c = 0; c < d; ++c) {
                            float um = 0.0f, up = 0.0f;
                            Modulus_And_Phase(U.U[r][c], um, up);
                            Dg[r][c] = polar24(um, up + shift);
                        }
                    // Relies on slot m*h + l holding g times the element in slot (m - 1)*h + l.
                    // The loop over m has to run upwards, because the second coset is built from
                    // the first: with h = 4, slot 7 comes from slot 3 and slot 11 from slot 7.
                    for (int m = 1; m <= p - 1; ++m)
                        for (int l = 1; l <= h; ++l) {
                            const int n = m * h + l;
                            const Mat Dp = matrix_of(N, R, n - h, d);
                            Mat Dn{};
                            for (int r = 0; r < d; ++r)
                                for (int c = 0; c < d; ++c)
                                    for (int q = 0; q < d; ++q) Dn[r][c] += Dg[r][q] * Dp[q][c];
                            store(N, R, n, Dn, d);
                        }
                }
            } else {
                // Induction: one representation of dimension p d.
                const int D = p * d;
                if (D > Zak_Max_Dim) return fail(" => Induced dimension above 6 at" + rname);
                if (N.count + 1 > Zak_Max_Irreps) return fail(" => More than 12 representations at" + rname);
                const int R = N.count++;
                N.dim[static_cast<std::size_t>(R)] = D;
                Mat B = matrix_of(C, X, h0, d);
                // The translation left over between g to the power p and the listed element h0
                // acts as a plain phase factor on the matrix.
                const cf ec = polar24(1.0f, cph);
                for (int r = 0; r < d; ++r)
                    for (int c = 0; c < d; ++c) B[r][c] *= ec;
                for (int l = 1; l <= h; ++l) {
                    auto& mm = N.mat_mod[R][l];
                    auto& mp = N.mat_phase[R][l];
                    for (auto& row : mm) row.fill(0.0f);
                    for (auto& row : mp) row.fill(0.0f);
                    cf tr = 0;
                    // Diagonal block b is X taken at the element conjugated by the b-th power of
                    // g, read from row b + 1 of the tables.
                    for (int b = 0; b < p; ++b) {
                        const int src = ct.index[b + 1][l];
                        const float add = static_cast<float>(ct.phase[b + 1][l]);
                        for (int r = 0; r < d; ++r)
                            for (int c = 0; c < d; ++c) {
                                mm[b * d + r][b * d + c] = C.mat_mod[X][src][r][c];
                                // Keeps the sum below a full turn: 18 + 12 is stored as 6.
                                mp[b * d + r][b * d + c] = std::fmod(C.mat_phase[X][src][r][c] + add, 24.0f);
                            }
                        // The character on H is the sum over all conjugates. Two one-dimensional
                        // blocks with phases 8 and 16 add up to -1, stored as modulus 1 and phase
                        // 12.
                        for (int r = 0; r < d; ++r) tr += polar24(mm[b * d + r][b * d + r], mp[b * d + r][b * d + r]);
                    }
                    Modulus_And_Phase(tr, N.char_mod[R][l], N.char_phase[R][l]);
                }
                for (int m = 1; m <= p - 1; ++m)
                    for (int l = 1; l <= h; ++l) {
                        const int n = m * h + l;
                        // Outside H every element moves each block to a different one, so nothing
                        // is left on the diagonal and the character is exactly zero.
                        N.char_mod[R][n] = 0.0f, N.char_phase[R][n] = 0.0f;
                        auto& mm = N.mat_mod[R][n];
                        auto& mp = N.mat_phase[R][n];
                        const auto pm = N.mat_mod[R][n - h];
                        const auto pp = N.mat_phase[R][n - h];
                        for (auto& row : mm) row.fill(0.0f);
                        for (auto& row : mp) row.fill(0.0f);
                        // Multiplying by g from the left shifts the block rows down by one. These
                        // rows are copied in polar form, so they pick up no rounding.
                        for (int br = 0; br + 1 < p; ++br)
                            for (int r = 0; r < d; ++r)
                                for (int c = 0; c < D; ++c) {
                                    mm[(br + 1) * d + r][c] = pm[br * d + r][c];
                                    mp[(br + 1) * d + r][c] = pp[br * d + r][c];
                                }
                        for (int r = 0; r < d; ++r)
                            for (int c = 0; c < D; ++c) {
                                cf z = 0;
                                // The last block row wraps round to the top and is the only one
                                // multiplied by B; leaving B out would make the p-th power of g
                                // act as the identity.
                                for (int q = 0; q < d; ++q) z += B[r][q] * polar24(pm[(p - 1) * d + q][c], pp[(p - 1) * d + q][c]);
                                Modulus_And_Phase(z, mm[r][c], mp[r][c]);
                            }
                    }
            }
        }
        // The set just written becomes the input of the next step, and the old input is free to be
        // overwritten.
        cur = (cur + 1) % 2;
        nw = (nw + 1) % 2;
    }
    // cur now names the set written last, counted from 0, while the result counts from 1: three
    // generators end in set 2.
    res.set = cur + 1;
    return res;
}

} // namespace modalist
