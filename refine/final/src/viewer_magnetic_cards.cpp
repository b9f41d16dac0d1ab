// The MATOM and SKP cards and the atom texts of the magnetic viewer cards (see the header).
#include "viewer_magnetic_cards.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "math/fortran_format.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/output_routines.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/slot_names.hpp"

namespace refine::viewer_cards {

std::string Matom_Card(const std::string& label, const std::string& species, const V3f& x, const std::string& envelope) {
    // The final trim also acts when the envelope is empty: the card then ends in GROUP without a
    // trailing blank.
    return Rtrim_Text(Tessera::format("(A,A,2X,A,2X,3F9.5,A)", {"MATOM ", label, species, x[0], x[1], x[2],
                                                                 "  SCALE 1.0 GROUP " + Rtrim_Text(envelope)}));
}

std::string Skp_Card(int vector, int second, const V3f& re, const V3f& im, float phase,
                     const std::optional<std::string>& colour) {
    std::string s = Tessera::format("(A,2I3,3F9.5,2X,3F9.5,2X,F9.5)",
                                    {"SKP         ", vector, second, re[0], re[1], re[2], im[0], im[1], im[2], phase});
    // An empty colour text gives the same card as none at all, because the two added blanks are
    // trimmed again.
    if (colour) s += "  " + Rtrim_Text(*colour);
    return Rtrim_Text(s);
}

// The keywords are searched in an upper-case copy and the pieces cut from the original, so the
// user's spelling survives. Call it for the atoms in their order with one Atom_Texts object: the
// envelope set by one atom holds for the following ones.
void Update_Atom_Texts(std::string_view atom_text, Atom_Texts& t) {
    std::string text(atom_text);
    text.resize(std::max<std::size_t>(text.size(), 80), ' ');
    const std::string up = Upper_Text(text);
    // Positions count from 1, which leaves 0 free to mean that the keyword is absent.
    const auto pos = [&](std::string_view k) {
        const auto p = up.find(k);
        return p == std::string::npos ? std::size_t(0) : p + 1;
    };
    const std::size_t b = pos("BOND"), c = pos("CONN"), h = pos("#"), e = pos("ENVELOP");
    if (e > 0) {
        t.envelope = Rtrim_Text(text.substr(e - 1));
        t.colour.clear();
        return;
    }
    // BOND is tried first and ends the colour text even when CONN stands before it; with neither,
    // the text runs to its end.
    const std::size_t end = b > 0 ? b - 1 : c > 0 ? c - 1 : text.size();
    // As h counts from 1, it is also the index just after "#". In "# COLOR RED CONN FE O", h = 1
    // and end = 12 leave " COLOR RED " before trimming. Without "#" the text is taken from its
    // start, and a keyword standing before "#" gives an empty colour.
    t.colour = end > h ? text.substr(h, end - h) : std::string();
    // Everything from the position of the colour name onwards gives way to the value, including
    // words after the name. An unknown name leaves the text as typed.
    if (Upper_Text(t.colour).find("COLOR") != std::string::npos)
        if (const auto m = Find_Viewer_Colour(Upper_Text(t.colour))) t.colour = t.colour.substr(0, m->position) + m->value;
    t.colour = Rtrim_Text(t.colour);
}

V3f Crystal_Of_Cartesian(const Engine_State& st, int ph, const V3f& u) {
    const auto& cell = st.Ph.Phase_Metrics(ph);
    V3f r{};
    for (int k = 0; k < 3; ++k) {
        float s = 0.0f;
        for (int j = 0; j < 3; ++j) s += cell.Orth_Cr_cel[std::size_t(k)][std::size_t(j)] * u[std::size_t(j)];
        // The matrix gives fractional components; the axis length turns them into moment values.
        // In an orthogonal cell with a = 5, a moment of 3 along x is 0.6 as a fraction and 3 again
        // here.
        r[std::size_t(k)] = s * cell.Lengths[std::size_t(k)];
    }
    return r;
}

void Fourier_Component(const Engine_State& st, int ph, int a, V3f& re, V3f& im) {
    const auto& p = st.At.Atom_Par;
    const auto m = [&](int k) { return p(a, Moment::Rx - 1 + k); }; // MagPar k
    const auto& cell = st.Ph.Phase_Metrics(ph);
    const int jbt = st.Ph.Jbt(ph);
    // Tested before Jbt, so a helix is read as one even in a phase whose Jbt would select
    // spherical components.
    if (st.Ph.Hel(ph) == 2) {
        const double d = 0.017453292519943295;
        // For a helix the slots hold the real and imaginary amplitudes, the angle C within the
        // plane, and the angles P and T of the plane's normal. The vectors u and v are
        // perpendicular to each other and to that normal; with all three angles 0, Re is Mr along
        // x and Im is Mi along y.
        const double C = d * m(3), P = d * m(4), T = d * m(5);
        const double Mr = m(1), Mi = m(2);
        const V3f u{float(Mr * (std::cos(P) * std::cos(T) * std::cos(C) - std::sin(P) * std::sin(C))),
                    float(Mr * (std::sin(P) * std::cos(T) * std::cos(C) + std::cos(P) * std::sin(C))),
                    float(-Mr * std::sin(T) * std::cos(C))};
        const V3f v{float(Mi * (-std::cos(P) * std::cos(T) * std::sin(C) - std::sin(P) * std::cos(C))),
                    float(Mi * (std::cos(P) * std::cos(C) - std::sin(P) * std::cos(T) * std::sin(C))),
                    float(Mi * std::sin(T) * std::sin(C))};
        re = Crystal_Of_Cartesian(st, ph, u);
        im = Crystal_Of_Cartesian(st, ph, v);
        return;
    }
    if (jbt == -1 || jbt == -10 || jbt == -15) {
        const V3f L{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2]};
        // The six slots are read as two triples of modulus, phi and theta, one for each part.
        re = Spherical_Moment_To_Crystal(m(1), m(2), m(3), cell.Orth_Cr_cel, L);
        im = Spherical_Moment_To_Crystal(m(4), m(5), m(6), cell.Orth_Cr_cel, L);
        return;
    }
    re = {m(1), m(2), m(3)};
    im = {m(4), m(5), m(6)};
}

void Basis_Component(const Engine_State& st, int ph, int a, int s, V3f& re, V3f& im) {
    const auto& Ph = st.Ph;
    const auto& R = st.Rec;
    re = {};
    im = {};
    int r0 = 0;
    // The representations of all phases share one table, so those of the earlier phases are
    // skipped. With MagMat 2 and 3 for phases 1 and 2, Mag 1 in phase 3 is entry 6; the absolute
    // value is needed because the stored count may be negative.
    for (int k = 1; k < ph; ++k) r0 += std::abs(Ph.MagMat(k));
    const int r = r0 + st.At.Mag(a);
    // An index outside the tables leaves both parts at the zeros set above.
    if (r < 1 || r > R.Basis_Real.extent(3) || s < 1 || s > R.Basis_Real.extent(4)) return;
    const int nbas = std::min({std::max(Ph.N_Bas(ph), 0), 9, R.Basis_Real.extent(2)});
    for (int n = 1; n <= nbas; ++n) {
        // C1..C6 in parameters 6..11, C7..C9 in 13..15.
        const float c = st.At.Atom_Par(a, n <= 6 ? Basis::C1 - 1 + n : Basis::C7 + (n - 7));
        const float f = n <= Ph.Ci_Imag.extent(1) && Ph.Ci_Imag(n, ph) != 0 ? 1.0f : 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float br = R.Basis_Real(k + 1, n, r, s), bi = R.Basis_Imag(k + 1, n, r, s);
            // f is 1 for an imaginary coefficient and 0 for a real one, so the two lines add c(br
            // + i bi) or i c(br + i bi). With c = 2, br = 1 and bi = 0, an imaginary coefficient
            // adds 0 to re and 2 to im.
            re[std::size_t(k)] += c * (1 - f) * br - c * f * bi;
            im[std::size_t(k)] += c * f * br + c * (1 - f) * bi;
        }
    }
}

V3f Operator_Image(const Engine_State& st, int ph, int s, const V3f& x) {
    const auto& g = st.Ph.Phase_SpaceGroup(ph);
    // Operators count from 1; a number outside the group returns the position unchanged.
    if (s < 1 || s > int(g.Ops.size())) return x;
    const auto& op = g.Ops[std::size_t(s - 1)];
    V3f p{};
    for (int k = 0; k < 3; ++k)
        p[std::size_t(k)] = op.Rotation[std::size_t(k)][0] * x[0] + op.Rotation[std::size_t(k)][1] * x[1] +
                            op.Rotation[std::size_t(k)][2] * x[2] + op.Translation[std::size_t(k)];
    return p;
}

} // namespace refine::viewer_cards
