// G_k, its generator chain (proper diagonal, three-fold, two-fold, other proper operations, then one
// improper generator) and the representations of the chain copied into the job state.
#include "little_group.hpp"

#include <cmath>

#include "cosets.hpp"
#include "job_input.hpp"
#include "math/text_basics.hpp"
#include "symmetry/operator_texts.hpp"
#include "text_out.hpp"
#include "zak_irreps.hpp"

namespace modalist {

namespace {

// What the passes of Choose_Little_Group_Chain ask about one operator. available is cleared once
// the chain contains the operator, so it is not picked as a generator again; the other flags stay
// as first set.
struct Op_Flags {
    bool diagonal = false, trace_zero = false, twofold = false, available = false, proper = false;
    // Passes 1 to 3 select a kind of operator; pass 4 takes whatever is still available.
    bool pass(int c) const { return c == 1 ? diagonal : c == 2 ? trace_zero : c == 3 ? twofold : available; }
};

// Expansion along the first row in integers, so the result is exact: 1 for a proper and -1 for an
// improper operation.
int det3(const Seitz_Matrix& s) {
    const auto& r = s.m;
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

std::string xyz_of(const Seitz_Matrix& s) { return rtrim(TSML_Symmetry::Op_to_Xyz(Seitz_Rotation(s), Seitz_Translation(s))); }

} // namespace

// Enlarges the group held in positions 1 to C-1 by operator u, coset by coset: each power of u
// followed by its products with the old elements. next enters as the first free position, equal to
// C in the calls here, and leaves as the new one. With an order-3 group in 1 to 3, a two-fold axis
// goes to 4, its products to 5 and 6, its square falls back into the group, and next is 7.
void Extend_Group_By_Generator(const std::vector<Seitz_Matrix>& ops, int u, std::array<Seitz_Matrix, 50>& el,
                               int& next, int C) {
    const int X0 = next;
    if (X0 > 48) return;
    el[static_cast<std::size_t>(X0)] = ops[static_cast<std::size_t>(u)];
    int p = X0;
    while (true) {
        const int a = ((p - 1) % 48) + 1;
        // The old group has C-1 elements, so p-C+1 is the head of the previous coset, and
        // multiplying it by the generator gives the next power.
        if (a != X0) el[static_cast<std::size_t>(a)] = Seitz_Product(el[static_cast<std::size_t>(X0)], el[static_cast<std::size_t>(p - C + 1)]);
        // Only the 3 by 3 block is compared, so a screw axis closes although its power carries a
        // translation. On return next has not moved past the trial element, which thus lies
        // outside the list and is overwritten by the next extension.
        for (int j = 1; j <= p - 1; ++j)
            if (j != a && Equal_Seitz_Block(3, el[static_cast<std::size_t>(a)], el[static_cast<std::size_t>(j)])) return;
        // a is 1 with p above 1 only at p = 49, when 48 positions are filled and nothing more can
        // be added.
        if (a == 1 && p > 1) return;
        ++p;
        // With C = 2 the old group is the identity alone and the power is already the whole coset.
        if (C > 2)
            for (int h = 2; h <= C - 1; ++h) {
                if (p > 49) return;
                el[static_cast<std::size_t>(((p - 1) % 48) + 1)] = Seitz_Product(el[static_cast<std::size_t>(a)], el[static_cast<std::size_t>(h)]);
                ++p;
            }
        // The cap at 49 marks a full list; a further call then returns at its first test.
        next = std::min(p, 49);
        if (p > 49) return;
    }
}

// Picks the operators that leave k unchanged up to a reciprocal-lattice vector, then orders them
// as a chain in which each generator extends the group before it. reps and all lists here count
// from 1, with the identity at 1.
Little_Group_Chain Choose_Little_Group_Chain(std::ostream* out, const std::string& Lattice_Symbol, const std::string& label,
                                             const Vec3f& k, int N, const std::array<Seitz_Matrix, 50>& reps) {
    Little_Group_Chain ch;
    // Padding to two characters makes sym[1] valid; that second character is the centring letter
    // tested below.
    const std::string sym = TSML_Text_Tools::Upper_Case(pad(Lattice_Symbol, 2));
    std::vector<Seitz_Matrix> gk(50);
    std::vector<Op_Flags> fl(50);
    gk[1] = Seitz_Matrix::identity();
    fl[1].diagonal = fl[1].proper = true;
    put(out, " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT " + pad(label, 2));
    put(out, "");
    int n_gk = 1;
    for (int j = 2; j <= N && j <= 48; ++j) {
        const auto& R = reps[static_cast<std::size_t>(j)].m;
        std::array<int, 3> H{};
        bool ok = true;
        for (int c = 0; c < 3; ++c) {
            const float d = k[0] * static_cast<float>(R[0][c]) + k[1] * static_cast<float>(R[1][c]) +
                            k[2] * static_cast<float>(R[2][c]) - k[static_cast<std::size_t>(c)];
            // H is kR - k, taken column by column, and must be integral within 1e-4. For k = (0.5,
            // 0, 0) and the two-fold axis along z it is (-1, 0, 0).
            H[static_cast<std::size_t>(c)] = nint(d);
            ok = ok && std::abs(d - static_cast<float>(H[static_cast<std::size_t>(c)])) < 1.0e-4f;
        }
        if (!ok) continue;
        const char L = sym[1];
        if (sym == "HR") ok = (-H[0] + H[1] + H[2]) % 3 == 0;
        else if (L == 'A') ok = (H[1] + H[2]) % 2 == 0;
        else if (L == 'B') ok = (H[0] + H[2]) % 2 == 0;
        else if (L == 'C') ok = (H[0] + H[1]) % 2 == 0;
        else if (L == 'F') ok = (H[0] + H[1]) % 2 == 0 && (H[1] + H[2]) % 2 == 0;
        else if (L == 'I') ok = (H[0] + H[1] + H[2]) % 2 == 0;
        if (!ok) continue;
        ++n_gk;
        gk[static_cast<std::size_t>(n_gk)] = reps[static_cast<std::size_t>(j)];
        auto& f = fl[static_cast<std::size_t>(n_gk)];
        f.diagonal = R[0][1] == 0 && R[0][2] == 0 && R[1][0] == 0 && R[1][2] == 0 && R[2][0] == 0 && R[2][1] == 0;
        const int tr = R[0][0] + R[1][1] + R[2][2];
        const int det = det3(reps[static_cast<std::size_t>(j)]);
        // Together with the proper test in the selection loop, trace 0 means a three-fold
        // rotation.
        f.trace_zero = tr == 0;
        f.twofold = tr == -1 && det == 1;
        f.available = true;
        f.proper = det >= 1;
        if (tr == -3 && det == -1) ch.inversion = n_gk;
    }
    ch.n_gk = n_gk;
    auto& el = ch.elements;
    el[1] = Seitz_Matrix::identity();
    ch.start.assign(8, 0);
    ch.start[0] = 1;
    // C is where the block of the next generator begins and X the first free position; both start
    // behind the identity.
    int C = 2, X = 2, ngen = 0;
    // The order keeps the steps small. For point group 4 the diagonal two-fold axis comes first
    // and the four-fold axis, in pass 4, then only doubles the group; taken first, the four-fold
    // axis would add its three powers in a single step of index 4.
    for (int pass = 1; pass <= 4; ++pass)
        for (int u = 2; u <= n_gk; ++u) {
            const auto& f = fl[static_cast<std::size_t>(u)];
            if (!(f.pass(pass) && f.available && f.proper)) continue;
            if (ngen >= 7) break;
            Extend_Group_By_Generator(gk, u, el, X, C);
            // Marks the operators whose rotation the chain now contains, products included, so
            // that later passes choose only operators that enlarge it.
            for (int e = C - 1; e <= X - 1; ++e)
                for (int v = 2; v <= n_gk; ++v)
                    if (e >= 1 && Equal_Seitz_Block(3, gk[static_cast<std::size_t>(v)], el[static_cast<std::size_t>(e)]))
                        fl[static_cast<std::size_t>(v)].available = false;
            ++ngen;
            ch.start[static_cast<std::size_t>(ngen)] = C;
            C = X;
        }
    // If the chain is still shorter than G_k, one further generator is added. The inversion is
    // preferred; without it the first operator still available is taken, in the same order of
    // passes.
    if (X - 1 != n_gk && ngen < 7) {
        int u = ch.inversion;
        for (int pass = 1; pass <= 4 && u == 0; ++pass)
            for (int v = 2; v <= n_gk && u == 0; ++v)
                if (fl[static_cast<std::size_t>(v)].pass(pass) && fl[static_cast<std::size_t>(v)].available) u = v;
        if (u != 0) {
            Extend_Group_By_Generator(gk, u, el, X, C);
            ++ngen;
            ch.start[static_cast<std::size_t>(ngen)] = C;
        }
    }
    ch.ngen_counted = ngen;
    // A little group of the identity alone has no generator, so the identity at position 1 stands
    // in for one. ngen_counted stays 0 and tells the two cases apart.
    if (ngen == 0) {
        ch.start[1] = 1;
        ch.ngen_used = 1;
    } else {
        ch.ngen_used = ngen;
    }
    if (ch.ngen_used >= 2)
        put(out, " The little group can be generated from the following " + I(ch.ngen_used, 1) + " elements:-");
    else
        put(out, " The little group can be generated from the following elements: ");
    put(out, "");
    for (int i = 1; i <= ch.ngen_used; ++i)
        put(out, "  => GENk(" + I(i, 1) + "): " + xyz_of(el[static_cast<std::size_t>(ch.start[static_cast<std::size_t>(i)])]));
    ch.start.resize(static_cast<std::size_t>(ch.ngen_used + 1));
    return ch;
}

void Calc_Little_Group_Irreps(Modalist_State& st, int Coset_Listing, const std::string& group_text, bool generator_list,
                              const std::optional<std::string>& symbol) {
    put(st.report, "  ");
    put(st.report, "  ");
    // This call also builds st.Space_Group, so the lattice symbol can be read only after it.
    Coset_List L = Get_Coset_Representatives(st, group_text, Coset_Listing, generator_list, symbol);
    if (!L.ok) Stop_Job(st, " => " + trim(L.message));
    const std::string lsym = st.Space_Group.Lattice_Symbol.str();
    put(st.report, "  ");
    put(st.report, " => The lattice symbol is " + lsym);
    put(st.report, "  ");
    put(st.report, "  ");
    put(st.report, "  The conventional k-vector is");
    put(st.report, "   " + F(st.K_Vector[0], 9, 5) + "   " + F(st.K_Vector[1], 9, 5) + "   " + F(st.K_Vector[2], 9, 5));
    put(st.report, "  ");
    const std::string label = pad(st.Bz_Label, 2);
    Little_Group_Chain ch = Choose_Little_Group_Chain(st.report, lsym, label, st.K_Vector, L.order, L.elements);
    if (ch.elements[1].m[3][3] == 0) ch.elements[1] = Seitz_Matrix::identity();
    const std::array<float, 3> k{st.K_Vector[0], st.K_Vector[1], st.K_Vector[2]};
    Zak_Result z = Get_Zak_Irreps(k, ch.start, ch.ngen_used, ch.n_gk, ch.ngen_counted, ch.elements);
    if (!z.ok) Stop_Job(st, z.message);
    const int n = z.order;
    // With order 0 the operators and representations in the state are left as they were.
    if (n == 0) return;
    put(st.report, "");
    put(st.report, " REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT " + label);
    put(st.report, "");
    for (int l = 1; l <= n; ++l)
        put(st.report, "  Operator of Gk Number(" + I(l, 2) + "): " + xyz_of(ch.elements[static_cast<std::size_t>(l)]));
    const Zak_Set& S = z.final_set();
    // Must come before the loops below, which write into these arrays by index. The chain counts
    // from 1 and the state from 0, hence the l - 1 throughout.
    st.resize_ops(n);
    st.Num_Irreps = S.count;
    st.Irreps.assign(static_cast<std::size_t>(S.count), {});
    for (int l = 1; l <= n; ++l) {
        const auto& e = ch.elements[static_cast<std::size_t>(l)];
        st.Op_Rot[static_cast<std::size_t>(l - 1)] = Seitz_Rotation(e);
        st.Op_Trans[static_cast<std::size_t>(l - 1)] = Seitz_Translation(e);
        st.Op_Label[static_cast<std::size_t>(l - 1)] = "SYMM_K(" + I(l, 2) + ")";
    }
    for (int ir = 0; ir < S.count; ++ir) {
        auto& M = st.Irreps[static_cast<std::size_t>(ir)];
        const int d = S.dim[static_cast<std::size_t>(ir)];
        M.dim = d;
        M.modulus.assign(static_cast<std::size_t>(n), std::vector<float>(static_cast<std::size_t>(d * d)));
        M.phase = M.modulus;
        for (int l = 1; l <= n; ++l)
            for (int a = 0; a < d; ++a)
                for (int b = 0; b < d; ++b) {
                    // The matrix is stored row by row: for d = 2 the element in row 1, column 0 is
                    // at index 2.
                    M.modulus[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(a * d + b)] = S.mat_mod[ir][l][a][b];
                    // The chain counts phases in 24ths, so a value of 6 is stored as 0.25.
                    M.phase[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(a * d + b)] = S.mat_phase[ir][l][a][b] / 24.0f;
                }
    }
}

} // namespace modalist
