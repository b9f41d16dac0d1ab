// The local frame of an orbital-model atom from the atoms named in its frame line.
#include "refine/setup/local_frame.hpp"

#include <cmath>
#include <string>

#include "math/number_scanning.hpp"
#include "phase_report_lines.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using V = std::array<float, 3>;

V cross(const V& a, const V& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
float length(const V& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

Frame_Matrix identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

void warn(std::string_view line) {
    // Blanks are cut from both ends. For a line of blanks find_last_not_of returns npos, npos + 1
    // wraps to 0, and the text becomes empty.
    std::string t(line);
    t.erase(t.find_last_not_of(' ') + 1);
    t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
    phase_report::out7("");
    phase_report::out7("  => WARNING! The given atom information cannot be used for calculating the rotation matrix");
    phase_report::out7("     The input line is:" + t + " -> The rotation matrix is fixed to be the unit matrix");
    phase_report::out7("");
}

bool to_int(std::string w, int& v) {
    w.erase(w.find_last_not_of(' ') + 1);
    try {
        std::size_t used = 0;
        v = std::stoi(w, &used);
        // The whole word must be consumed, so "2" is accepted while "2x" and "1.5" are refused. An
        // empty or overflowing word makes stoi throw, which also counts as no number.
        return used == w.size();
    } catch (...) {
        return false;
    }
}

} // namespace

// Gram-Schmidt by cross products, in place: a keeps its direction, b is turned within the plane of
// a and b, and c is normal to both. From a = (2,0,0) and b = (1,3,0) come (1,0,0), (0,1,0) and
// (0,0,1). It returns false for a near-zero a, or for a b that is near zero or parallel to a; a
// may already be changed by then.
bool Orthonormal_Frame(V& a, V& b, V& c) {
    const float la = length(a);
    if (la < 1.0e-7f) return false;
    for (float& x : a) x /= la;
    c = cross(a, b);
    const float lc = length(c);
    if (lc < 1.0e-7f) return false;
    for (float& x : c) x /= lc;
    // No scaling is needed: c and a are perpendicular unit vectors, so their product has length 1.
    b = cross(c, a);
    return true;
}

Frame_Matrix Local_Frame_Matrix(const Engine_State& st, int first_atom, int p, std::string_view line) {
    std::array<std::string, 6> w;
    w.fill(std::string(6, ' ')); // words of six characters
    int nw = 0;
    TSML_Text_Tools::Split_Words(line, w, nw);
    int i = 0, j = 0;
    if (nw < 6 || !to_int(w[0], i) || !to_int(w[1], j) || i < 1 || i > 3 || j < 1 || j > 3 || i == j) {
        warn(line);
        return identity();
    }
    // The axis numbers 1, 2 and 3 add up to 6, so axes 1 and 3 leave 2. This relies on the test
    // above that i and j differ and lie in 1 to 3.
    const int m = 6 - i - j;
    std::array<V, 4> P{};
    for (int k = 0; k < 4; ++k) {
        const Tessera::FixedText<6> key(w[std::size_t(2 + k)]);
        bool found = false;
        for (int n = 1; n <= st.Ph.Nat(p); ++n) {
            // first_atom is the offset before the phase, so its atoms start at first_atom + 1.
            const int a = first_atom + n;
            if (st.At.Atom_Label(a) == key) {
                P[std::size_t(k)] = {st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y),
                                     st.At.Atom_Par(a, Atom::Z)};
                found = true; // the last atom of that label counts
            }
        }
        if (!found) {
            warn(line);
            return identity();
        }
    }
    const auto& C = st.Ph.Phase_Metrics(p).Cr_Orth_cel;
    // Differences of cell coordinates become Cartesian vectors, without which lengths and right
    // angles would be wrong in an oblique cell.
    const auto cart = [&](const V& x, const V& y) {
        V d{y[0] - x[0], y[1] - x[1], y[2] - x[2]}, r{};
        for (std::size_t r_ = 0; r_ < 3; ++r_) r[r_] = C[r_][0] * d[0] + C[r_][1] * d[1] + C[r_][2] * d[2];
        return r;
    };
    V e1 = cart(P[0], P[1]), e2 = cart(P[2], P[3]), e3{};
    if (!Orthonormal_Frame(e1, e2, e3)) {
        warn(line);
        return identity();
    }
    Frame_Matrix M{};
    for (std::size_t r = 0; r < 3; ++r) {
        // Columns are the frame axes and rows their Cartesian components.
        M[r][std::size_t(i - 1)] = e1[r];
        M[r][std::size_t(j - 1)] = e2[r];
        M[r][std::size_t(m - 1)] = e3[r];
    }
    return M;
}

} // namespace refine
