// Small operations the magnetic-group builders and listings share: translation sizes and folding,
// operator texts in either notation and their element symbols, and the identity and inversion tests
// on integer rotations.
#pragma once

#include <cmath>
#include <span>
#include <string>

#include "magnetic/magnetic_records.hpp"
#include "math/fixed_text.hpp"
#include "math/tolerance.hpp"
#include "symmetry/magnetic_op_texts.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace TSML_Mag_Structures::Support {

inline float Abs_Sum(const Vec3f& t) { return std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]); }

inline float Fold1(float x) {
    float f = x - std::floor(x);
    if (f >= 1.0f) f -= 1.0f; // -1e-9 folds to 1.0 in single precision
    return f;
}

inline Vec3f Fold(const Vec3f& t) { return {Fold1(t[0]), Fold1(t[1]), Fold1(t[2])}; }

// The symmetry-element symbol of an operator text ("x,-y,z+1/2"), trimmed.
inline std::string Operator_Symbol(std::string_view op_text) {
    std::string symbol(100, ' ');
    TSML_Symmetry::Xyz_Symmetry_Symbol(op_text, symbol);
    return Tessera::trim(symbol);
}

inline bool Is_Integral_Vector(const Vec3f& v) {
    return TSML_Maths::Is_Integral(std::span<const float>(v.data(), 3));
}

inline Rot3 Negated(const Rot3& r) {
    Rot3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = -r[i][j];
    return m;
}

inline int Det(const Rot3& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// det(R) * theta * R
inline Rot3 Moment_Of(const Rot3& r, int theta) {
    Rot3 m{};
    const int f = Det(r) * theta;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = f * r[i][j];
    return m;
}

inline int Theta(const Mag_Oper_Type& m) { return m.phase < 0.0f ? -1 : 1; }

// Position and moment parts of operator i: "(xyz;uvw)" split, or the first two words of the mx,my,mz form.
inline void Set_Op_Texts(Magnetic_Space_Group_Type& g, std::size_t i, bool mxyz) {
    const std::string t =
        TSML_Symmetry::Magnetic_Op_Texts(g.ops[i].Rotation, g.mag_ops[i].moment_rot, g.ops[i].Translation, mxyz);
    if (mxyz) {
        const auto b1 = t.find(' ');
        const auto b2 = t.find(' ', b1 == std::string::npos ? t.size() : b1 + 1);
        g.op_texts[i] = t.substr(0, b1);
        g.mag_op_texts[i] = b1 == std::string::npos ? std::string() : t.substr(b1 + 1, b2 - b1 - 1);
    } else {
        const auto s = t.find(';');
        const auto e = t.rfind(')');
        g.op_texts[i] = t.substr(1, s - 1);
        g.mag_op_texts[i] = t.substr(s + 1, e - s - 1);
    }
}

inline void Resize_Ops(Magnetic_Space_Group_Type& g, std::size_t n) {
    g.ops.resize(n);
    g.mag_ops.resize(n);
    g.op_texts.resize(n);
    g.mag_op_texts.resize(n);
}

} // namespace TSML_Mag_Structures::Support
