// Site analysis (permutation of the atoms, returning vectors, phases, characters) and the reduction of
// the magnetic or mechanical and the permutation representations by the orthogonality of characters.
#include "site_analysis.hpp"

#include <cmath>
#include <complex>

#include "math/tolerance.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/reference_tables.hpp"
#include "text_out.hpp"

namespace modalist {

namespace {
// Phases are kept in turns throughout, so this factor is needed only where a phase enters a cosine
// or sine.
constexpr double Two_Pi = 6.283185307179586;
}

// Tries the atoms of the site in list order and stops at the first one that differs from y by a
// vector the lattice accepts, centring taken from the lattice letter. Both site and the returned
// atom count from 1. On false, atom and a still hold the last candidate tried, so only the return
// value tells whether they mean anything.
bool Find_Returning_Vector(const Modalist_State& st, int site, const Vec3f& y, int& atom, Vec3f& a) {
    const auto& atoms = st.Sites[static_cast<std::size_t>(site - 1)].atoms;
    const std::string l(1, st.Lattice_Letter);
    for (std::size_t j = 0; j < atoms.size(); ++j) {
        // The vector runs from the transformed position back to the listed atom. With y = (1.25,
        // 0, 0) and an atom at (0.25, 0, 0), a is (-1, 0, 0); the reverse difference would turn
        // the sign of every phase derived from it.
        a = {atoms[j].pos[0] - y[0], atoms[j].pos[1] - y[1], atoms[j].pos[2] - y[2]};
        atom = static_cast<int>(j + 1);
        if (TSML_Symmetry::Is_Lattice_Vector(a, l)) return true;
    }
    return false;
}

// Fills the per-site tables that Decompose_Representation reads, so it has to run first for each
// site. Every operator is applied to every atom; the atom reached gives the permutation, and the
// returning vector gives the phase k.a. Op_Rot, Op_Trans, Op_Det and the operator texts must
// already hold Num_Ops entries.
void Site_Analysis(Modalist_State& st, int site) {
    auto* R = st.report;
    const auto& atoms = st.Sites[static_cast<std::size_t>(site - 1)].atoms;
    const int n = static_cast<int>(atoms.size());
    const int nop = st.Num_Ops;
    // The state outlives a site, so the flag is cleared here; otherwise one bad site would make
    // the caller skip all later ones.
    st.Site_Broken = false;
    st.Perm_Atom.assign(static_cast<std::size_t>(nop), std::vector<int>(static_cast<std::size_t>(n)));
    st.Returning_Vec.assign(static_cast<std::size_t>(nop), std::vector<Vec3f>(static_cast<std::size_t>(n)));
    st.Phase_K.assign(static_cast<std::size_t>(nop), std::vector<float>(static_cast<std::size_t>(n)));
    st.Vec_Rep.assign(static_cast<std::size_t>(nop), {});
    st.Char_V.assign(static_cast<std::size_t>(nop), 0.0f);
    // Char_V is still all zeros at this point, which makes it a ready source for the two other
    // character arrays.
    st.Char_P_Re = st.Char_V;
    st.Char_P_Im = st.Char_V;
    std::vector<char> sign(static_cast<std::size_t>(n), '+');
    put(R, "  ");
    put(R, "  ");
    put(R, "     ========================== ");
    put(R, "     CALCULATIONS FOR SITE :" + I(site, 2));
    put(R, "     ========================== ");
    put(R, "  ");
    const std::string eq(80, '=');
    if (st.Long_Output) {
        put(R, eq);
        put(R, "       Sym.Op.     Atoms Numbers, phases and returning Vectors");
        put(R, "      Vector Rep.    Character(V)    Character(Perm)(r,i)  ChM ");
        put(R, eq);
    }
    for (int i = 0; i < nop; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        const auto& Rot = st.Op_Rot[ii];
        const std::string S = pad(TSML_Symmetry::Op_Symbol_And_Label(Rot), 30);
        // Axial vectors take the determinant as an extra factor, polar ones do not. For the
        // inversion, the rotation has trace -3 and determinant -1, so the character is +3 for
        // moments and -3 for displacements.
        const int f = st.Polar_Vectors ? 1 : st.Op_Det[ii];
        Rot3 V{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) V[r][c] = f * Rot[r][c];
        st.Vec_Rep[ii] = V;
        st.Char_V[ii] = static_cast<float>(V[0][0] + V[1][1] + V[2][2]);
        const std::string Vt = pad(TSML_Symmetry::Moment_Text_Of_Op(V), 19);
        for (int j = 0; j < n; ++j) {
            const auto& x = atoms[static_cast<std::size_t>(j)].pos;
            const auto& t = st.Op_Trans[ii];
            // The image R x + t is not folded back into the cell, because the cell offset is what
            // the returning vector has to carry.
            Vec3f y{};
            for (int r = 0; r < 3; ++r)
                y[static_cast<std::size_t>(r)] = static_cast<float>(Rot[r][0]) * x[0] + static_cast<float>(Rot[r][1]) * x[1] +
                                                 static_cast<float>(Rot[r][2]) * x[2] + t[static_cast<std::size_t>(r)];
            int l = 0;
            Vec3f a{};
            if (!Find_Returning_Vector(st, site, y, l, a)) {
                const std::string w = " => Warning! no returning vector found for atom at: " + F(y[0], 8, 4) + F(y[1], 8, 4) + F(y[2], 8, 4);
                put(st.screen, w);
                put(R, w);
                put(R, " subsequent calculations are wrong!!!");
                put(R, " => Check the list of atoms in your input file!");
                // The loops go on after a failure so that the report names each atom without a
                // partner; the caller tests the flag before it uses the tables.
                st.Site_Broken = true;
            }
            st.Perm_Atom[ii][static_cast<std::size_t>(j)] = l;
            st.Returning_Vec[ii][static_cast<std::size_t>(j)] = a;
            const float p = st.K_Vector[0] * a[0] + st.K_Vector[1] * a[1] + st.K_Vector[2] * a[2];
            st.Phase_K[ii][static_cast<std::size_t>(j)] = p;
            // Here the phase factor is taken as real and rounded to an integer: p = -0.5 gives -1,
            // p = 1 gives +1. Char_P_Im therefore stays zero for the whole site.
            if (st.K_Minus_K_Equiv) {
                const int c = nint(std::cos(Two_Pi * static_cast<double>(p)));
                if (c > 0) sign[static_cast<std::size_t>(j)] = '+';
                if (c < 0) sign[static_cast<std::size_t>(j)] = '-';
                // Only an atom mapped onto itself or its own translate lies on the diagonal of the
                // permutation matrix, so only such atoms add to the character.
                if (l == j + 1) st.Char_P_Re[ii] += static_cast<float>(c);
            } else if (l == j + 1) {
                // The factor is exp(-2 pi i p): p = 0.25 adds 0 to the real part and -1 to the
                // imaginary part. The sign must agree with the convention of the irrep characters,
                // or the reduction mixes k with -k.
                st.Char_P_Re[ii] += static_cast<float>(std::cos(-Two_Pi * static_cast<double>(p)));
                st.Char_P_Im[ii] += static_cast<float>(std::sin(-Two_Pi * static_cast<double>(p)));
            }
        }
        // Short output leaves only after the tables are filled, since the decomposition needs them
        // in both modes.
        if (!st.Long_Output) continue;
        put(R, " " + pad(st.Op_Label[ii], 10) + ": " + pad(st.Op_Xyz[ii], 30) + " : " + S);
        auto block = [&](int from, int to, bool first) {
            std::string al = first ? "       Atoms:" : std::string(11, ' ');
            std::string pl = "       Phase:";
            std::string vl = "      Vector:";
            for (int j = from; j <= to; ++j) {
                const auto jj = static_cast<std::size_t>(j - 1);
                // The first label is two characters longer than the blank one, so widths 11 and 13
                // end in the same column.
                al += I(st.Perm_Atom[ii][jj], j == from ? (first ? 11 : 13) : 16);
                if (st.K_Minus_K_Equiv) pl += (j == from ? std::string(10, ' ') : std::string(15, ' ')) + sign[jj];
                else pl += F(st.Phase_K[ii][jj], 13, 4) + "   ";
                const auto& a = st.Returning_Vec[ii][jj];
                vl += "    " + F(a[0], 4, 1) + F(a[1], 4, 1) + F(a[2], 4, 1);
            }
            put(R, al);
            put(R, pl);
            put(R, vl);
        };
        block(1, std::min(n, 4), true);
        // Counts the further rows of four after the first. The divisor just above 4 keeps exact
        // multiples from opening an empty row: n = 4 gives 0, n = 5 gives 1, n = 8 gives 1.
        const int q = static_cast<int>(static_cast<float>(n) / 4.0001f);
        for (int b = 1; b <= q; ++b) block(4 * b + 1, std::min(n, 4 * b + 4), false);
        put(R, "      Vector Representation: " + Vt);
        const float cv = st.Char_V[ii], cr = st.Char_P_Re[ii], ci = st.Char_P_Im[ii];
        if (st.K_Minus_K_Equiv)
            put(R, "      Ch(V): " + F(cv, 4, 1) + "  Chr(P): " + F(cr, 4, 1) + "  Chr(T): " + F(cv * cr, 4, 1));
        else
            put(R, "      Ch(V): " + F(cv, 6, 3) + " Chr(P): " + F(cr, 6, 3) + " Chi(P): " + F(ci, 6, 3) + " Chr(T): " +
                       F(cv * cr, 6, 3) + " Chi(T): " + F(cv * ci, 6, 3));
        put(R, std::string(80, '-'));
    }
}

namespace {

// Zero multiplicities are left out, so {1, 0, 2} names representations 1 and 3 only, and an
// all-zero list gives an empty string.
std::string decomposition_text(const std::vector<int>& M) {
    std::string t;
    for (std::size_t nu = 0; nu < M.size(); ++nu)
        if (M[nu] != 0) t += std::string(" +") + I(M[nu], 2) + " Irep_k(" + I(static_cast<int>(nu + 1), 2) + ")";
    // Blanks the plus sign ahead of the first term; the size test covers the empty list.
    if (t.size() >= 2) t[1] = ' ';
    return rtrim(t);
}

} // namespace

// Uses the orthogonality of characters: each multiplicity is the sum over operators of the
// reducible character times the conjugate irrep character, divided by the group order. Num_Ops
// must be positive, and the characters must be those of the site last analysed.
void Decompose_Representation(Modalist_State& st) {
    auto* R = st.report;
    const int nG = st.Num_Ops;
    const int nir = st.Num_Irreps;
    st.N_Nu.assign(static_cast<std::size_t>(nir), 0);
    st.N_Nu_Perm = st.N_Nu;
    auto chi = [&](int nu, int g) {
        return std::complex<double>(st.Irrep_Char_Re[static_cast<std::size_t>(nu)][static_cast<std::size_t>(g)],
                                    st.Irrep_Char_Im[static_cast<std::size_t>(nu)][static_cast<std::size_t>(g)]);
    };
    auto warn = [&](const std::string& what, double v) { put(st.screen, what + F(v, 8, 5)); };
    for (int nu = 0; nu < nir; ++nu) {
        std::complex<double> S = 0, P = 0;
        for (int g = 0; g < nG; ++g) {
            const auto gi = static_cast<std::size_t>(g);
            const std::complex<double> cp(st.Char_P_Re[gi], st.Char_P_Im[gi]);
            // The character of the full representation is the product of vector and permutation
            // characters. For one moment on an inversion centre at k = 0 with operators {1, -1},
            // it is 3, 3: the irrep (1, 1) occurs (3 + 3) / 2 = 3 times, the irrep (1, -1) not at
            // all.
            S += static_cast<double>(st.Char_V[gi]) * cp * std::conj(chi(nu, g));
            P += cp * std::conj(chi(nu, g));
        }
        const double N = S.real() / nG, Im = S.imag() / nG;
        // A multiplicity must be a real integer, so a miss points to inconsistent characters or
        // atoms. The warning goes to the screen only, and the rounded value is still stored.
        if (!TSML_Maths::Is_Integral(static_cast<float>(N))) warn(" => Warning! Non-integer N_nu! ->", N);
        if (std::abs(Im) > 2.0E-4) warn(" => Warning! Imaginary N_nu! ->", Im);
        st.N_Nu[static_cast<std::size_t>(nu)] = nint(N);
        const double Np = P.real() / nG, Ip = P.imag() / nG;
        if (!TSML_Maths::Is_Integral(static_cast<float>(Np))) warn(" => Warning! Non-integer N_nu(Perm)! ->", Np);
        if (std::abs(Ip) > 2.0E-4) warn(" => Warning! Imaginary N_nu(Perm)! ->", Ip);
        st.N_Nu_Perm[static_cast<std::size_t>(nu)] = nint(Np);
    }
    put(R, "  ");
    put(R, " => Decomposition of the Magnetic/Mechanic representation:");
    put(R, "  ");
    if (st.Long_Output) {
        put(R, " -> Characters of GAMMA and IRreps:");
        put(R, "  ");
        std::string heads;
        for (int g = 0; g < nG; ++g) heads += "    G(" + I(g + 1, 2) + ")";
        put(R, "  GAMMA   " + heads);
        std::string row(10, ' ');
        for (int g = 0; g < nG; ++g) {
            const auto gi = static_cast<std::size_t>(g);
            row += " " + F(st.Char_V[gi] * st.Char_P_Re[gi], 4, 1) + F(st.Char_V[gi] * st.Char_P_Im[gi], 4, 1);
        }
        put(R, row);
        for (int nu = 0; nu < nir; ++nu) {
            put(R, "  ");
            put(R, "Irep_k(" + I(nu + 1, 2) + ")" + heads);
            std::string r(10, ' ');
            for (int g = 0; g < nG; ++g) r += " " + F(chi(nu, g).real(), 4, 1) + F(chi(nu, g).imag(), 4, 1);
            put(R, r);
        }
    }
    put(R, "  ");
    put(R, std::string(st.Polar_Vectors ? " -> GAMMA(Mechanic):" : " -> GAMMA(Magnetic):") + decomposition_text(st.N_Nu));
    put(R, "  " + std::string(80, '-'));
    // Both multiplicity lists are already stored by now; short output drops only the text that
    // follows.
    if (!st.Long_Output) return;
    put(R, "  ");
    put(R, " => Decomposition of the Permutational Representation:");
    put(R, "  ");
    put(R, " -> GAMMA(Permutation):" + decomposition_text(st.N_Nu_Perm));
    if (!st.Polar_Vectors) {
        put(R, "  ");
        put(R, " => Exchange multiplets: ");
        bool any = false;
        for (int i = 0; i < nir; ++i) {
            // Only representations present in the permutation representation can start a
            // multiplet.
            if (st.N_Nu_Perm[static_cast<std::size_t>(i)] == 0) continue;
            std::vector<int> M(static_cast<std::size_t>(nir));
            for (int j = 0; j < nir; ++j) {
                std::complex<double> s = 0;
                // Reduces the product of irrep i with the axial vector representation. The site
                // enters only through the choice of i, since the permutation character is not part
                // of this sum.
                for (int g = 0; g < nG; ++g) s += static_cast<double>(st.Char_V[static_cast<std::size_t>(g)]) * chi(i, g) * std::conj(chi(j, g));
                s /= nG;
                if (!TSML_Maths::Is_Integral(static_cast<float>(s.real()))) warn(" => Warning! Non-integer N_nu! (In exchange Multiplets) ->", s.real());
                if (std::abs(s.imag()) > static_cast<double>(2.0E-4f)) warn(" => Warning! Imaginary N_nu! (In exchange Multiplets) ->", s.imag());
                M[static_cast<std::size_t>(j)] = nint(s.real());
            }
            const std::string t = decomposition_text(M);
            if (t.empty()) continue;
            any = true;
            put(R, "  ");
            put(R, "    Representation Irep_k(" + I(i + 1, 2) + ") x Axial:" + t);
        }
        if (!any) put(R, pad("    No mixing of representations allowed for isotropic exchange", 66));
    }
    put(R, "  " + std::string(80, '-'));
}

} // namespace modalist
