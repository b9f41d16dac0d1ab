// Basis functions by projection operators: candidates in the order p, q, r, the independent ones kept,
// normalised, their non-integral values named; the report listing, the Fourier-coefficient expressions
// and the block of SYMM, BASR and BASI lines for the refinement control file.
#include <cmath>
#include <complex>

#include "math/error_states.hpp"
#include "math/linear_dependence.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "site_analysis.hpp"
#include "text_out.hpp"

namespace modalist {

namespace {

constexpr double Two_Pi = 6.283185307179586;
// No i appears among these letters and it must stay out: Fourier_Coefficient_Line takes the first
// i of a finished line as the imaginary unit. The string holds 36 letters, so function 35 is T and
// function 36 becomes C37.
constexpr std::string_view Coef_Letters = "uvwpqrabcdefglmnstUVWPQRABCDEFGLMNST";
constexpr std::string_view Const_Letters = "rpqstxyz";

std::string coef_letter(int u) { // 0-based function
    if (u < static_cast<int>(Coef_Letters.size())) return std::string(1, Coef_Letters[static_cast<std::size_t>(u)]);
    return "C" + std::to_string(u + 1);
}

// Below 80 a name is one letter and one digit: 0 gives r0, 10 gives p0 and 79 gives z9.
// Factor_Common_Constant and the phase form cut names out of the text as exactly two characters,
// so this shape cannot change on its own.
std::string const_name(int k) { // 0-based constant
    if (k < 80) return std::string(1, Const_Letters[static_cast<std::size_t>(k / 10)]) + std::to_string(k % 10);
    return "c" + std::to_string(k);
}

bool all_integral(const std::vector<float>& v) { return TSML_Maths::Is_Integral(std::span<const float>(v)); }

// Component expressions of one atom from the real (imag false) or imaginary parts.
int component_expressions(const Modalist_State& st, int j, bool imag, std::array<std::string, 3>& e) {
    // The caller passes the same array for the real and then the imaginary part, so old text has
    // to go first. T adds up the text lengths while they grow and is no exact width; callers ask
    // only whether it is at least 1, which means that this part has a term.
    e = {"", "", ""};
    int T = 0;
    for (std::size_t u = 0; u < st.Basis_Set.size(); ++u) {
        const std::string L = coef_letter(static_cast<int>(u));
        std::vector<float> v(3);
        for (int c = 0; c < 3; ++c) {
            const auto z = st.Basis_Set[u][static_cast<std::size_t>(3 * j + c)];
            v[static_cast<std::size_t>(c)] = imag ? z.imag() : z.real();
        }
        // The choice is made for this atom and this part alone, so one function may show integers
        // at one atom and named constants at another. With letter u, the vector (1,-2,0) adds "+u"
        // to the first component, "-2u" to the second and nothing to the third.
        if (all_integral(v)) {
            for (int c = 0; c < 3; ++c) {
                const int N = nint(v[static_cast<std::size_t>(c)]);
                if (N == 0) continue;
                auto& x = e[static_cast<std::size_t>(c)];
                x += N < 0 ? "-" : "+";
                // A factor of 1 is not written, and one of two digits or more shows as "*".
                if (std::abs(N) != 1) x += std::abs(N) < 10 ? std::to_string(std::abs(N)) : "*";
                x += L;
                T += static_cast<int>(rtrim(x).size());
            }
        } else {
            for (int c = 0; c < 3; ++c) {
                const float x = v[static_cast<std::size_t>(c)];
                if (!(std::abs(x) > 0.001f)) continue;
                auto& s = e[static_cast<std::size_t>(c)];
                s += x > 0 ? "+" : "-";
                if (TSML_Maths::Is_Integral(x)) {
                    const int N = nint(std::abs(x));
                    if (N != 1) s += N < 10 ? std::to_string(N) : "*";
                } else {
                    // Names stand for absolute values, the sign being written already.
                    // Site_Basis_Functions gathers the constants with the same 0.001 limit from
                    // the same normalised components, so that step has to come before any
                    // expression is built.
                    for (std::size_t k = 0; k < st.Real_Constants.size(); ++k)
                        if (std::abs(std::abs(x) - st.Real_Constants[k]) < 0.001f) {
                            s += const_name(static_cast<int>(k)) + ".";
                            break;
                        }
                }
                s += L;
                T += static_cast<int>(rtrim(s).size());
            }
        }
    }
    // The leading plus becomes a blank and is not erased. Factor_Common_Constant counts on this: a
    // component that does not begin with a sign starts with a positive term.
    for (auto& x : e)
        if (!x.empty() && x[0] == '+') x[0] = ' ';
    // Zeros are filled in only beside a real term. A part that is null in all three components
    // keeps empty strings and returns 0, and the caller then leaves the whole part out.
    if (T >= 1)
        for (auto& x : e)
            if (trim(x).empty()) x = "0";
    return T;
}

} // namespace

// Builds the line for atom j (0-based, printed from 1) from the current Basis_Set and
// Real_Constants, so it is valid only for the irrep just computed. Real and imaginary parts are
// written and factored apart, then joined as text; the later steps edit that text by character
// position, so a change in the spelling of any piece shifts their offsets.
std::string Fourier_Coefficient_Line(const Modalist_State& st, int j) {
    std::array<std::string, 3> e;
    std::string expr;
    const std::string head = "       Sk(" + I(j + 1, 2) + "): ";
    std::string Sk = head;
    if (component_expressions(st, j, false, e) >= 1) {
        Factor_Common_Constant(e, expr);
        Sk = head + rtrim(expr);
    }
    std::string Ski;
    if (component_expressions(st, j, true, e) >= 1) {
        Factor_Common_Constant(e, expr);
        // The bare head is 14 characters long once trimmed, so 16 or more means that a real part
        // was written and the imaginary one needs a plus before it.
        Ski = (rtrim(Sk).size() >= 16 ? "  + i  " : "    i  ") + rtrim(expr);
    }
    std::string s = squeeze(Sk) + squeeze(Ski);
    // Common vector of the real and imaginary parts.
    const auto P1 = s.find('.'), P2 = s.rfind('.'), Q = s.find('i');
    // P1 and P2 are the dots after the constants of the two parts and Q is the imaginary unit. A
    // single dot, or none, gives P1 equal to P2 and leaves the line as it is.
    if (P1 != std::string::npos && P2 != P1 && Q != std::string::npos && Q > P1 + 3 && s.size() > P2 + 2) {
        // The offsets read the text as r0.(A)+ir1.(B): A starts two characters after the first dot
        // and ends before the bracket that precedes "+i", and B runs from after the second dot to
        // before the last bracket.
        const std::string A = s.substr(P1 + 2, Q - 2 - (P1 + 2));
        const std::string B = s.substr(P2 + 2, s.size() - 1 - (P2 + 2));
        // Reverses the leading sign of the three components, from the last to the first, so that
        // an inserted minus does not move the positions still to be used. A zero stays unsigned:
        // "-u,v,0" becomes "u,-v,0".
        auto negate = [](std::string b) {
            auto flip = [&](std::size_t at) {
                if (at >= b.size()) return;
                if (b[at] == '-') b[at] = ' ';
                else if (b[at] != '0') b.insert(at, "-");
            };
            const auto lc = b.rfind(','), fc = b.find(',');
            if (lc != std::string::npos) flip(lc + 1);
            if (fc != std::string::npos) flip(fc + 1);
            flip(0);
            return squeeze(b);
        };
        const bool same = A == B, opposite = !same && A == negate(B);
        if (same || opposite) {
            std::string t = s;
            // Blanks both vectors but keeps the sign before i and the final bracket. For example
            // Sk(1):r0.(u,0,0)+ir1.(u,0,0) shrinks to Sk(1):r0+ir1) and ends as Sk(1):
            // (r0+i.r1).(u,0,0). When B is the negative of A, the sign before i is turned into a
            // minus, since A is the vector that is kept.
            for (std::size_t c = P1; c + 2 <= Q && c < t.size(); ++c) t[c] = ' ';
            for (std::size_t c = P2; c + 1 < t.size(); ++c) t[c] = ' ';
            if (opposite && Q >= 1) t[Q - 1] = '-';
            t = squeeze(t);
            const auto colon = t.find(':');
            if (colon != std::string::npos) t.insert(colon + 1, " (");
            const auto qi = t.find('i');
            if (qi != std::string::npos) t.insert(qi + 1, ".");
            s = t + ".(" + A + ")";
        }
    }
    const auto colon = s.find(':');
    if (colon != std::string::npos && colon + 1 < s.size() && s[colon + 1] != ' ') s.insert(colon + 1, " ");
    const auto qi = s.find('i');
    if (qi != std::string::npos && (qi + 1 >= s.size() || s[qi + 1] != '.')) s.insert(qi + 1, ".");
    // Phase form of a factor (cRe + i cIm).
    const auto P = s.find(").(");
    if (P != std::string::npos && P >= 7) {
        // Counted back from the bracket at P in (r0+i.r1).(...), the imaginary name is at P-2, the
        // sign at P-5 and the real name at P-7. This needs two-character names and the dot after
        // i, which is why that dot is put in before this step.
        const std::string im_name = s.substr(P - 2, 2), re_name = s.substr(P - 7, 2);
        const char sgn = s[P - 5];
        const std::string V = s.substr(P + 2, 40);
        auto value = [&](const std::string& name) {
            for (std::size_t k = 0; k < st.Real_Constants.size(); ++k)
                if (const_name(static_cast<int>(k)) == name) return st.Real_Constants[k];
            return 0.0f;
        };
        const float cIm = value(im_name), cRe = value(re_name);
        // Stored constants carry no sign, so the sign of the imaginary part comes from the text.
        // With r0 = 1.5, r1 = 2.598 and a minus, atan2 gives -60 degrees, f is -0.1666667, and the
        // line ends in exp{-2.pi.i. 0.1666667}.
        const float y = sgn == '-' ? -cIm : cIm;
        const float f = std::atan2(y, cRe) * 0.15915494f;
        s = rtrim(s) + " = " + rtrim(V) + (f >= 0 ? " . exp{ 2.pi.i." : " . exp{-2.pi.i.") + F(std::abs(f), 10, 7) + "}";
    }
    return "       " + rtrim(s);
}

// Writes one triple for each function of Basis_Set, in its order, for atom j (0-based). The real
// and the imaginary line therefore hold the same number of triples, and a null part is still
// written as zeros.
std::string Basis_Line(const Modalist_State& st, int j, bool imag) {
    std::string l = imag ? "BASI " : "BASR ";
    for (const auto& f : st.Basis_Set) {
        std::vector<float> v(3);
        for (int c = 0; c < 3; ++c) {
            const auto z = f[static_cast<std::size_t>(3 * j + c)];
            v[static_cast<std::size_t>(c)] = imag ? z.imag() : z.real();
        }
        // Integer or decimal form is chosen triple by triple, so both can stand on one line:
        // (1,0,-1) takes three columns a number, (1,0,-1.732) takes eight with four decimals.
        if (all_integral(v)) {
            for (float x : v) l += I(nint(x), 3);
        } else {
            for (float x : v) l += F(x, 8, 4);
        }
        l += " ";
    }
    return rtrim(l);
}

// Takes the first constant named in the vector and pulls it out if every term of every non-zero
// component has it. {" r0.u","-r0.v","0"} gives r0.(u,-v,0) and leaves the components in `a`
// without the constant. On any early return `a` is unchanged and `out` is the plain bracketed
// vector.
void Factor_Common_Constant(std::array<std::string, 3>& a, std::string& out) {
    out = "(" + rtrim(a[0]) + "," + rtrim(a[1]) + "," + rtrim(a[2]) + ")";
    const auto dot = out.find('.');
    if (dot == std::string::npos || dot < 2) return;
    const std::string name = out.substr(dot - 2, 2);
    for (const auto& comp : a) {
        const std::string c = rtrim(comp);
        // Without a sign the component is a single term, which must hold the name or be the lone 0
        // that stands for a null component.
        if (c.find_first_of("+-") == std::string::npos) {
            if (c.find(name) == std::string::npos && trim(c) != "0") return;
            continue;
        }
        std::vector<std::size_t> starts;
        // A first term that follows a blank has no sign to mark its start, so position 0 is added
        // by hand. For " r0.u-r0.v" the terms start at 0 and at the minus.
        if (c[0] != '+' && c[0] != '-') starts.push_back(0);
        for (std::size_t i = 0; i < c.size(); ++i)
            if (c[i] == '+' || c[i] == '-') starts.push_back(i);
        for (std::size_t t = 0; t < starts.size(); ++t) {
            const std::size_t e = t + 1 < starts.size() ? starts[t + 1] : c.size();
            const std::string term = c.substr(starts[t], e - starts[t]);
            if (trim(term).empty()) continue;
            if (term.find(name) == std::string::npos) return;
        }
    }
    for (auto& comp : a) {
        // The two characters of the name and the dot after them are overwritten with blanks, which
        // keeps the positions steady while the search goes on; squeeze closes the gaps afterwards.
        for (auto p = comp.find(name); p != std::string::npos; p = comp.find(name, p)) {
            comp[p] = comp[p + 1] = ' ';
            if (p + 2 < comp.size()) comp[p + 2] = ' ';
        }
        comp = squeeze(comp);
    }
    out = name + ".(" + rtrim(a[0]) + "," + rtrim(a[1]) + "," + rtrim(a[2]) + ")";
}

// Writes the explanatory text for one site, counted from 1. It computes no basis functions: the
// wording follows Polar_Vectors, and the closing lines follow the k vector and whether it is
// equivalent to -k.
void General_Information(Modalist_State& st, int site) {
    auto* R = st.report;
    const bool ax = !st.Polar_Vectors;
    const std::string dashes = " " + std::string(124, '-');
    const auto& atoms = st.Sites[static_cast<std::size_t>(site - 1)].atoms;
    put(R, "");
    put(R, dashes);
    put(R, ax ? "                     General information relating the calculated basis functions with the magnetic structure"
              : "                     General information relating the calculated basis functions with the displacement vectors");
    put(R, dashes);
    put(R, "");
    put(R, "       The fundamental hypothesis of the representational analysis is that the vectorial Fourier coefficients are ");
    put(R, "       LINEAR COMBINATIONS of Basis Functions, in a simplified form: Sk(j) = Sum{n}{C(n).BsV(n,j)}");
    std::string l = "       The index 'j' labels the sublatices (j=1,2,...na) of the current site: ";
    for (const auto& a : atoms) l += trim(a.label) + " ";
    put(R, l);
    put(R, "       The simplified notation for C(n) used below, is given by the symbols: u,v,w,p,q ....(may be complex!)");
    put(R, "       The Fourier coefficients are written as: Sk(j) = u BsV(1,j)+ v BsV(2,j)+ w BsV(3,j)+ p BsV(4,j)+ q BsV(5,j)+ ...");
    put(R, "       The atomic components of the basis functions BsV(n,j) are 3D constant vectors (may be complex) written as row matrices");
    put(R, "       BsV(n,j) represents the basis vector 'n' attached to the atom 'j' ");
    put(R, "       BsV(n,1:na) represents the basis vectors 'n' of the atoms 1 up to na (row of na 3D-vectors) ");
    put(R, ax ? "       The magnetic moments should be calculated from the Fourier coefficients using the general formula: "
              : "       The displacement vectors should be calculated from the Fourier coefficients using the general formula: ");
    const std::string m = ax ? "m" : "d";
    put(R, "       ");
    put(R, "                                 " + m + "(L,j) = Sum{k}{ Sk(j) exp[-2pi.i.k.R(L)] }");
    put(R, "       ");
    put(R, "       or for a single pair (k,-k)");
    put(R, "       ");
    put(R, "                                 " + m + "(L,j) = Sk(j) exp{-2pi.i.k.R(L)} +  Sk*(j) exp{2pi.i.k.R(L)}");
    put(R, "       ");
    put(R, "       Where R(L) is the LATTICE translation giving the vector position of the cell labelled 'L':  R(L) = L1 a + L2 b + L3 c ");
    put(R, "            ");
    put(R, "       If the lattice is CENTRED the expression of R(L) contains also fractional indices (L1,L2,L3) ");
    put(R, "       The components of " + m + "(L,j), Sk(j) and BsV(n,j) are given with respect to a frame with unit vectors along a,b,c");
    put(R, "       ");
    const auto& k = st.K_Vector;
    const std::string kt = F(k[0], 8, 5) + "," + F(k[1], 8, 5) + "," + F(k[2], 8, 5);
    if (st.K_Minus_K_Equiv) {
        // When k is equivalent to -k the phase factor over a lattice translation is 1 or -1, so it
        // can be written as a power of -1 with the exponents 2k. For k = (0.5,0,0.5) that gives
        // (-1)^{1 L1 + 0 L2 + 1 L3 }.
        put(R, "       In the present case k = (" + kt + ") is equivalent to -k and all Sk(j) should be real");
        if (k[0] * k[0] + k[1] * k[1] + k[2] * k[2] < 0.001f)
            put(R, "       The magnetic moments are equal to the Fourier coefficients Sk(j):  m(L,j) = Sk(j) for all L  ");
        else
            // A negative N takes the columns it needs, with its sign.
            put(R, "       Up to a sign, the magnetic moments are identified to the Fourier coefficients Sk(j):  m(L,j) = Sk(j)(-1)^{" +
                       std::to_string(nint(2 * k[0])) + " L1 + " + std::to_string(nint(2 * k[1])) + " L2 + " +
                       std::to_string(nint(2 * k[2])) + " L3 }");
    } else {
        put(R, "       We consider only the propagation vector pair (k,-k) with k = (" + kt + ")");
    }
}

// Handles one site, counted from 1, irrep by irrep: project, keep the independent functions, scale
// them, name their constants, then write the report and the block file. Basis_Set, Basis_Imag and
// Real_Constants are refilled for each irrep that occurs, and the line writers read them from st,
// so all output for an irrep has to come before the next one starts.
void Site_Basis_Functions(Modalist_State& st, int site) {
    auto* R = st.report;
    auto* C = st.cv;
    const auto& atoms = st.Sites[static_cast<std::size_t>(site - 1)].atoms;
    const int n = static_cast<int>(atoms.size());
    const int n3 = 3 * n;
    TSML_Maths::Set_Tolerance(0.002f);
    put(R, "");
    put(R, std::string(80, '-'));
    put(R, "");
    put(R, " => Atomic components of the BASIS FUNCTIONS using PROJECTION OPERATORS: ");
    put(R, "                    Calculation for SITE number: " + I(site, 2));
    put(R, "                (Only non-null functions are written) ");
    put(R, "");
    // The report shows four atoms side by side. This is n/4 rounded up, and at least 1: 4 atoms
    // give one group, 6 give two.
    const int ngroups = n / 4 + ((n % 4 != 0 || n / 4 == 0) ? 1 : 0);
    for (int v = 0; v < st.Num_Irreps; ++v) {
        const int Nnu = st.N_Nu[static_cast<std::size_t>(v)];
        if (Nnu == 0) continue;
        // An error left over from earlier work would otherwise be reported as a failure of this
        // irrep's dependence test.
        TSML_Maths::Reset_Math_Error();
        const auto& M = st.Irreps[static_cast<std::size_t>(v)];
        const int d = M.dim;
        st.Basis_Set.clear();
        st.Basis_Imag.clear();
        std::vector<std::complex<float>> store(static_cast<std::size_t>(n3) * static_cast<std::size_t>(n3));
        std::vector<std::vector<std::complex<double>>> ortho; // orthonormal basis of the accepted span
        for (int p = 0; p < d; ++p)
            for (int q = 0; q < d; ++q)
                for (int r = 0; r < 3; ++r) {
                    // One candidate is the sum over the operators of a displacement or moment
                    // along axis r of the site's first atom, carried to its image and weighted
                    // with element (p,q) of the irrep matrix. The sum is kept in double precision
                    // although the inputs are single.
                    std::vector<std::complex<double>> pf(static_cast<std::size_t>(n3));
                    for (int l = 0; l < st.Num_Ops; ++l) {
                        const auto li = static_cast<std::size_t>(l);
                        // Perm_Atom gives the image of the first atom, counted from 1, hence the t
                        // - 1 below. Several operators may lead to the same atom, so the
                        // contributions are added and not assigned.
                        const int t = st.Perm_Atom[li][0];
                        const auto e = static_cast<std::size_t>(p * d + q);
                        // Both phases are in fractions of a turn. The minus sign in the next step
                        // gives the complex conjugate of the matrix element times the phase
                        // factor, as a projection operator needs.
                        const float sum = st.Phase_K[li][0] + M.phase[li][e];
                        const double x = -Two_Pi * static_cast<double>(sum);
                        const float c = static_cast<float>(std::cos(x)), s = static_cast<float>(std::sin(x));
                        const float m = M.modulus[li][e];
                        for (int b = 0; b < 3; ++b) {
                            const float w = static_cast<float>(st.Vec_Rep[li][b][r]) * m;
                            pf[static_cast<std::size_t>(3 * (t - 1) + b)] += std::complex<double>(w * c, w * s);
                        }
                    }
                    double S1 = 0, S2 = 0;
                    // S1 measures the whole function and S2 its imaginary part alone. A candidate
                    // whose terms cancel is dropped here, before its length is used as a divisor;
                    // S2 later decides whether the function gets an imaginary row in the report.
                    for (const auto& z : pf) S1 += std::abs(z), S2 += std::abs(z.imag());
                    if (!(S1 > 0.002 || S2 > 0.002)) continue;
                    std::vector<std::complex<float>> cand(static_cast<std::size_t>(n3));
                    for (int k = 0; k < n3; ++k) cand[static_cast<std::size_t>(k)] = std::complex<float>(pf[static_cast<std::size_t>(k)]);
                    const int nb = static_cast<int>(st.Basis_Set.size());
                    // The dependence test sees the candidate scaled to unit length, and a candidate closer than
                    // 1e-4 to the accepted span is dependent: the matrices in single-precision polar form leave
                    // errors of a few 1e-6 in the projections, which the rank tolerance (1e-6) would take for new
                    // directions at sites whose stabiliser sends several operators onto one atom, accepting
                    // near-copies of a function and losing its partners.
                    double len = 0;
                    for (const auto& z : cand) len += std::norm(std::complex<double>(z));
                    len = std::sqrt(len);
                    std::vector<std::complex<float>> unit(cand);
                    if (len > 0)
                        for (auto& z : unit) z = std::complex<float>(std::complex<double>(z) / len);
                    // Distance of that unit candidate from the span accepted so far: far above 1e-4 the dependence
                    // test says "independent"; only up to 1e-3 is the test itself run.
                    std::vector<std::complex<double>> res(static_cast<std::size_t>(n3));
                    for (int k = 0; k < n3; ++k) res[static_cast<std::size_t>(k)] = unit[static_cast<std::size_t>(k)];
                    // Each accepted direction is removed from what is left of the candidate, so
                    // the length of the remainder is the distance from the span. It works because
                    // the vectors in ortho are orthonormal, and the conjugate belongs to the
                    // accepted vector. The name q hides the matrix column q inside this loop.
                    for (const auto& q : ortho) {
                        std::complex<double> dot = 0;
                        for (int k = 0; k < n3; ++k) dot += std::conj(q[static_cast<std::size_t>(k)]) * res[static_cast<std::size_t>(k)];
                        for (int k = 0; k < n3; ++k) res[static_cast<std::size_t>(k)] -= dot * q[static_cast<std::size_t>(k)];
                    }
                    double dist = 0;
                    for (const auto& z : res) dist += std::norm(z);
                    dist = std::sqrt(dist);
                    if (nb > 0) {
                        if (nb >= n3) continue; // 3n functions span the whole space
                        bool dependent = dist < 1.0e-4;
                        if (!dependent && dist < 1.0e-3) {
                            // The first nb columns of store hold the accepted functions at unit
                            // length, on the same scale as the candidate. A maths error is shown
                            // on the screen and then cleared, so that it is not reported again for
                            // the next candidate.
                            TSML_Maths::Linear_DependentC(unit, n3, Tessera::col_major(store.data(), n3, n3), n3, nb, dependent);
                            if (TSML_Maths::Err_Maths.Err_Flag) {
                                put(st.screen, TSML_Maths::Err_Maths.message());
                                TSML_Maths::Reset_Math_Error();
                            }
                        }
                        if (dependent) continue;
                    }
                    if (dist > 0)
                        for (auto& z : res) z /= dist;
                    // From here on ortho, the columns of store, Basis_Set and Basis_Imag must grow
                    // together, since nb is read from Basis_Set and used as the next column.
                    // Basis_Set takes the unscaled candidate, while the unit copies serve only the
                    // tests.
                    ortho.push_back(std::move(res));
                    for (int k = 0; k < n3; ++k) store[static_cast<std::size_t>(nb) * static_cast<std::size_t>(n3) + static_cast<std::size_t>(k)] = unit[static_cast<std::size_t>(k)];
                    st.Basis_Set.push_back(cand);
                    st.Basis_Imag.push_back(S2 > 0.002);
                }
        // Normalisation and the real constants.
        st.Real_Constants.clear();
        for (auto& f : st.Basis_Set) {
            float w0 = 0.0f;
            // The divisor is the smallest real or imaginary component above 0.01, and the largest
            // component is only its starting value. Components 2, -1 and 0.5 are divided by 0.5
            // and become 4, -2 and 1, which brings simple ratios to integers.
            for (const auto& z : f) w0 = std::max({w0, std::abs(z.real()), std::abs(z.imag())});
            float w = w0;
            for (const auto& z : f) {
                if (std::abs(z.real()) > 0.01f) w = std::min(w, std::abs(z.real()));
                if (std::abs(z.imag()) > 0.01f) w = std::min(w, std::abs(z.imag()));
            }
            if (w > 0.0f)
                for (auto& z : f) z = {z.real() / w, z.imag() / w};
            // Keeps one entry for values that agree within 0.001 apart from their sign. The list
            // is shared by all functions of the irrep, and its order fixes the names: real parts
            // come before imaginary ones within a function, and the first new value becomes r0.
            auto collect = [&](float x) {
                if (TSML_Maths::Is_Integral(x)) return;
                const float a = std::abs(x);
                for (float c : st.Real_Constants)
                    if (std::abs(a - c) < 0.001f) return;
                st.Real_Constants.push_back(a);
            };
            for (const auto& z : f) collect(z.real());
            for (const auto& z : f) collect(z.imag());
        }
        const int nbas = static_cast<int>(st.Basis_Set.size());
        // Report and block file.
        const std::string plus = "   " + std::string(87, '+');
        const std::string b7 = " => Basis functions of Representation IRrep(" + I(v + 1, 2) + ") of dimension " + I(d, 2) +
                               " contained" + I(Nnu, 2) + " times in GAMMA";
        put(R, "");
        put(R, plus);
        put(R, b7);
        put(R, plus);
        put(R, "");
        // An irrep of dimension d that occurs Nnu times spans d * Nnu functions, so dimension 2
        // contained 3 times should give 6. The count is not checked for full-group or
        // extended-little-group input, and a mismatch only warns.
        const int E = d * Nnu;
        std::string check_report, check_cv;
        if (!st.Full_Group_Input && !st.Elg_Input) {
            if (nbas > E) check_report = check_cv = " => Warning! more basis functions than allowed! Look for linear dependencies ...";
            else if (nbas < E) {
                check_report = " => Warning! less basis functions than expected ... continue ...";
                check_cv = " => Warning! less basis functions than allowed! ";
            }
        }
        if (!check_report.empty()) {
            put(st.screen, check_report);
            put(R, "");
            put(R, check_report);
        }
        for (int g = 0; g < ngroups; ++g) {
            const int a0 = 4 * g, a1 = std::min(n, 4 * g + 4);
            std::string sy = "              SYMM  ", at = "              Atoms:    ";
            for (int j = a0; j < a1; ++j) {
                sy += trim(atoms[static_cast<std::size_t>(j)].xyz) + "   ";
                at += "  " + pad(atoms[static_cast<std::size_t>(j)].label, 8) + std::string(8, ' ');
            }
            put(R, sy);
            put(R, at);
            for (int u = 0; u < nbas; ++u) {
                const auto& f = st.Basis_Set[static_cast<std::size_t>(u)];
                std::vector<float> re(static_cast<std::size_t>(n3)), im(static_cast<std::size_t>(n3));
                for (int k = 0; k < n3; ++k) re[static_cast<std::size_t>(k)] = f[static_cast<std::size_t>(k)].real(), im[static_cast<std::size_t>(k)] = f[static_cast<std::size_t>(k)].imag();
                // Unlike the expressions and the block lines, this choice covers all atoms of the
                // function, so its rows keep one format in every group of four. Both formats are
                // five columns wide, which keeps the atoms aligned.
                const bool ire = all_integral(re), iim = all_integral(im);
                auto comp = [&](const std::vector<float>& x, bool integral, int j) {
                    std::string s = "(";
                    for (int c = 0; c < 3; ++c) {
                        const float val = x[static_cast<std::size_t>(3 * j + c)];
                        s += integral ? I(nint(val), 5) : F(val, 5, 2);
                    }
                    return s + ") ";
                };
                std::string rl = " BsV(" + I(u + 1, 2) + "," + I(a0 + 1, 2) + ":" + I(a1, 2) + "):Re ";
                for (int j = a0; j < a1; ++j) rl += comp(re, ire, j);
                put(R, rl);
                if (st.Basis_Imag[static_cast<std::size_t>(u)]) {
                    std::string il = "               Im ";
                    for (int j = a0; j < a1; ++j) il += comp(im, iim, j);
                    put(R, il);
                }
            }
            put(R, " ");
        }
        put(R, "");
        put(R, " ----- The Fourier coefficients are LINEAR COMBINATIONS of Basis Functions: coefficients u,v,w,p,q ....(may be complex!)");
        put(R, "       ");
        put(R, "       The general expressions of the Fourier coefficients Sk(j) of the atoms non-related ");
        put(R, "       by lattice translations are the following:");
        // The block file.
        if (v == 0) {
            put(C, "                 X       Y       Z           for site: " + I(site, 2));
            for (const auto& a : atoms)
                put(C, " -> " + pad(a.label, 8) + ": " + F(a.pos[0], 8, 4) + F(a.pos[1], 8, 4) + F(a.pos[2], 8, 4) + "  : " + pad(a.ops, 60));
        }
        put(C, "");
        put(C, b7);
        put(C, "    Representation number    : " + I(v + 1, 2) + " for Site: " + I(site, 2));
        put(C, "    Number of basis functions: " + I(nbas, 2));
        if (!check_cv.empty()) put(C, check_cv);
        if (nbas > 12) put(C, " => Warning! more than 12 basis functions: the refinement program reads at most 12");
        put(C, "");
        put(C, " ----- Block-of-lines for PCR start just below this line");
        const std::string sym = trim(st.Spgr_Symbol);
        const char first = sym.empty() ? st.Lattice_Letter : sym[0];
        put(C, std::string(1, first) + " -1                           <--Space group symbol for hkl generation");
        put(C, "! Nsym   Cen  Laue Ireps N_Bas ");
        // The first and last numbers announce what follows: n SYMM lines, and nbas triples on each
        // BASR and BASI line.
        put(C, I(n, 6) + I(1, 6) + I(1, 6) + I(-1, 6) + I(nbas, 6));
        put(C, "! Real(0)-Imaginary(1) indicator for Ci");
        if (nbas == 0) put(C, "");
        // One zero for each function, nine to a row, so 12 functions give rows of 9 and 3. With no
        // functions the blank line above stands in for the row.
        for (int u = 0; u < nbas; u += 9) {
            std::string z;
            for (int w = u; w < std::min(nbas, u + 9); ++w) z += I(0, 3);
            put(C, z);
        }
        for (int j = 0; j < n; ++j) {
            // The width is never below the length of the operator, so one longer than 60
            // characters is written whole.
            put(C, "SYMM " + pad(atoms[static_cast<std::size_t>(j)].xyz, std::max<std::size_t>(60, atoms[static_cast<std::size_t>(j)].xyz.size())));
            put(C, Basis_Line(st, j, false));
            put(C, Basis_Line(st, j, true));
            put(R, "");
            put(R, "       SYMM " + pad(atoms[static_cast<std::size_t>(j)].xyz, 60) + "   Atom: " + pad(atoms[static_cast<std::size_t>(j)].label, 8) +
                       F(atoms[static_cast<std::size_t>(j)].pos[0], 8, 4) + F(atoms[static_cast<std::size_t>(j)].pos[1], 8, 4) +
                       F(atoms[static_cast<std::size_t>(j)].pos[2], 8, 4));
            put(R, Fourier_Coefficient_Line(st, j));
        }
        put(C, " ----- End-of-block of lines for PCR ");
        if (!st.Real_Constants.empty()) {
            put(R, "");
            put(R, "");
            put(R, "        Values of real constants r0,r1,...");
            std::string line(10, ' ');
            for (std::size_t k = 0; k < st.Real_Constants.size(); ++k) {
                line += "    " + const_name(static_cast<int>(k)) + " = " + F(st.Real_Constants[k], 10, 6);
                // Ten constants fill a line. Clearing it lets the check after the loop skip an
                // empty last line when the count is a multiple of ten.
                if ((k + 1) % 10 == 0) put(R, line), line.clear();
            }
            if (!line.empty()) put(R, line);
            if (st.Long_Output) {
                put(R, "");
                put(R, "        To simplify the expressions of the Fourier vector coefficients Sk(j), check combinations of values by pairs ");
                put(R, "        Usually these real constants are related to k-vector, they can constitute real and/or imaginary parts of exp{+/-2.pi.i.K.T },");
                put(R, "        being T the translation associated to a symmetry operator");
                put(R, "        In many simple cases r0=cos(2.pi.k.t) and r1=sin(2.pi.k.t), etc ...");
                put(R, "        Look for common factors and conjugation operations to further simplify the expressions ");
            }
        }
    }
    put(R, std::string(80, '-'));
}

} // namespace modalist
