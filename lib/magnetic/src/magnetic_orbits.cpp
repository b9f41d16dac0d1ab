// Orbits of a site under a magnetic space group, magnetic form-factor keys, field-induced moments
// and the complex moment product.
#include "magnetic/magnetic_orbits.hpp"

#include <cmath>
#include <numbers>

#include "atoms/tensor_constraints.hpp"
#include "cell/vector3.hpp"
#include "magsym_support.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"

namespace TSML_Mag_Structures {

using namespace Support;

namespace {

// Generates the symmetry images of one site with their moments, builds the six-character key of a
// magnetic form factor, computes moments induced through a susceptibility tensor and applies a
// magnetic operator to a complex vector. Both public orbit functions hand over to Orbit, which
// stores the given point first as operator 1 and starts transforming at the second operator, so
// the group is expected to list the identity first. An image that differs from a stored one by
// whole cells is dropped together with its moment. A moment list needs a starting moment, because
// m is read for each new image.
void Orbit(const Vec3f& x, const Vec3f* m, const Magnetic_Space_Group_Type& G, int& n, std::vector<Vec3f>& pos,
           std::vector<Vec3f>* mom, std::vector<int>* ops) {
    pos.assign(1, x);
    if (mom) mom->assign(1, m ? *m : Vec3f{});
    if (ops) ops->assign(1, 1);
    n = 1;
    // The bound is the smallest of the multiplicity and the two list lengths, so a multiplicity
    // larger than either list cannot index past its end.
    const int count = std::min<int>(G.multiplicity, static_cast<int>(std::min(G.ops.size(), G.mag_ops.size())));
    for (int j = 1; j < count; ++j) {
        // The image is folded before it is compared and stored, while the starting point keeps the
        // coordinates it came with.
        const Vec3f y = Fold(TSML_Symmetry::Transform_Point(G.ops[j], x));
        bool known = false;
        for (const auto& p : pos)
            if (Is_Integral_Vector({y[0] - p[0], y[1] - p[1], y[2] - p[2]})) {
                known = true;
                break;
            }
        if (known) continue;
        pos.push_back(y);
        if (mom) {
            const Rot3& M = G.mag_ops[j].moment_rot;
            Vec3f r{};
            for (int i = 0; i < 3; ++i)
                r[i] = static_cast<float>(M[i][0]) * (*m)[0] + static_cast<float>(M[i][1]) * (*m)[1] +
                       static_cast<float>(M[i][2]) * (*m)[2];
            mom->push_back(r);
        }
        // Operator numbers count from 1, so loop index 1 is recorded as operator 2.
        if (ops) ops->push_back(j + 1);
        ++n;
    }
}

} // namespace

void Magnetic_Orbit(const Vec3f& x, const Vec3f& m, const Magnetic_Space_Group_Type& Group, int& n,
                    std::vector<Vec3f>& positions, std::vector<Vec3f>& moments, std::vector<int>* operators) {
    Orbit(x, &m, Group, n, positions, &moments, operators);
}

void Magnetic_Position_Orbit(const Vec3f& x, const Magnetic_Space_Group_Type& Group, int& n,
                             std::vector<Vec3f>& positions, std::vector<int>* operators) {
    Orbit(x, nullptr, Group, n, positions, nullptr, operators);
}

std::string Magnetic_Form_Key(std::string_view species) {
    // The fixed width of six keeps the substr calls below in range, even for a short or empty
    // species.
    std::string s = Tessera::fixed(TSML_Text_Tools::Lower_Case(species), 6);
    // Two-letter symbols in one string. The step of 2 in the loop keeps to the pair boundaries; a
    // step of 1 would also match pairs such as "ep".
    static constexpr std::string_view Rare_Earths = "ceprndsmeugdtbdyhoertmyb";
    bool rare = false;
    for (std::size_t i = 0; i < Rare_Earths.size(); i += 2)
        if (s.find(Rare_Earths.substr(i, 2)) != std::string::npos) rare = true;
    auto read_int = [](std::string_view t, int fallback) {
        const std::string w = Tessera::trim_both(t);
        if (w.empty()) return fallback;
        try {
            std::size_t used = 0;
            // stoi stops at the first character it cannot use, so the count of used characters is
            // compared with the length and a text like "3a" gives the fallback.
            const int v = std::stoi(w, &used);
            return used == w.size() ? v : fallback;
        } catch (...) {
            return fallback;
        }
    };
    int valence = 0;
    std::string key;
    if (rare) {
        // "Dy3+" leaves the tail "3+", the sign is blanked, the valence reads as 3 and the key
        // becomes "JDY3". Without a sign the valence is 3 as well.
        std::string tail = s.substr(2, 4);
        const auto p = tail.find('+');
        if (p != std::string::npos) {
            tail[p] = ' ';
            valence = read_int(tail, 3);
        } else {
            valence = 3;
        }
        key = "J" + s.substr(0, 2);
    } else {
        // For "Fe3+" the sign and the digit before it are blanked, which leaves "fe" with valence
        // 3 and the key "MFE3". "Cu+" gives "MCU1", and "Ni" without a sign gives "MNI2".
        const auto p = s.find('+');
        if (p != std::string::npos) {
            s[p] = ' ';
            // A "+" without a digit before it ("Cu+") is charge 1; the letter before it stays.
            const bool digit = p > 0 && s[p - 1] >= '0' && s[p - 1] <= '9';
            valence = digit ? read_int(s.substr(p - 1, 1), 3) : 1;
            if (digit) s[p - 1] = ' ';
        } else {
            valence = 2;
        }
        key = "M" + Tessera::trim(s);
    }
    return TSML_Text_Tools::Upper_Case(Tessera::fixed(key + Tessera::fmt_I(valence, 1), 6));
}

void Field_Induced_Moments(const TSML_Crystal_Metrics::Cell_Type& Cell, const TSML_Symmetry::SpaceGroup_Type& SpG,
                           float H, const Vec3f& d, TSML_Atoms::Mag_Atom_List_Type& Atoms, std::ostream* out) {
    // Moments are components along unit axes: the field is written in the same frame.
    const float len = TSML_Math3D::Cartesian_Length(Cell.Cr_Orth_cel, d);
    // The field stays zero for a direction of zero length, and the induced moments are then zero
    // too. Otherwise d = (1, 0, 0), an axis of 5 and H = 2 give 2 * 1 * 5 / 5 = 2 along the first
    // axis.
    Vec3f h{};
    if (len > 0.0f)
        for (int i = 0; i < 3; ++i) h[i] = H * d[i] * Cell.Lengths[i] / len;
    if (out)
        *out << " => Applied Magnetic Field: " << Tessera::fmt_F(h[0], 8, 4) << Tessera::fmt_F(h[1], 8, 4)
             << Tessera::fmt_F(h[2], 8, 4) << '\n';
    std::array<int, 6> codes{1, 2, 3, 4, 5, 6};
    TSML_Atoms::Tensor6 mult{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Declared outside the atom loop, so one counter is handed from atom to atom.
    int counter = 1;
    const int na = std::min<int>(Atoms.N_Atoms, static_cast<int>(Atoms.Atoms.size()));
    for (int i = 0; i < na; ++i) {
        auto& a = Atoms.Atoms[i];
        TSML_Atoms::Get_Tensor_Constraints(a.X, a.Chi, SpG, counter, codes, mult);
        // Chi is read after the constraints call that takes the same tensor, so the moment follows
        // the values the call leaves. The six values stand in the order 11, 22, 33, 12, 13, 23.
        const auto& c = a.Chi;
        const Vec3f m{c[0] * h[0] + c[3] * h[1] + c[4] * h[2], c[3] * h[0] + c[1] * h[1] + c[5] * h[2],
                      c[4] * h[0] + c[5] * h[1] + c[2] * h[2]};
        a.SkR[0] = m;
        a.SkI[0] = {0.0f, 0.0f, 0.0f};
        if (out) {
            *out << " Atom # " << Tessera::fmt_I(i + 1, 3) << " Chi      values: ";
            for (float v : c) *out << Tessera::fmt_F(v, 8, 4);
            *out << "\n            Chi constraints: ";
            for (int k : codes) *out << Tessera::fmt_I(k, 4);
            for (float v : mult) *out << Tessera::fmt_F(v, 6, 2);
            *out << "\n            Induced  Moment: ";
            for (float v : m) *out << Tessera::fmt_F(v, 8, 4);
            *out << '\n';
        }
    }
}

std::array<std::complex<float>, 3> Magnetic_Op_Complex_Product(const Mag_Oper_Type& op,
                                                               const std::array<std::complex<float>, 3>& v) {
    // The phase counts in turns: 0.5 gives the factor -1 and 0.25 gives i. The angle is computed
    // in double and narrowed once the cosine and sine are known.
    const double arg = 2.0 * std::numbers::pi * static_cast<double>(op.phase);
    const std::complex<float> f(static_cast<float>(std::cos(arg)), static_cast<float>(std::sin(arg)));
    std::array<std::complex<float>, 3> w{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) w[i] += static_cast<float>(op.moment_rot[i][j]) * v[j];
        // The factor is applied once the sum of the row is complete, so it multiplies the whole
        // component and not single terms.
        w[i] *= f;
    }
    return w;
}

} // namespace TSML_Mag_Structures
