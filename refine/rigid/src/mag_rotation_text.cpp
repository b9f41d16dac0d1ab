// The moment part of a symmetry operator as text (see the header).
#include "refine/rigid/mag_rotation_text.hpp"

#include "cell/vector3.hpp"
#include "symmetry/operator_texts.hpp"

namespace refine {

// Turns the signed rotation det(R) x tr x R into text with the ordinary x, y, z operator writer,
// then renames the letters.
std::string Mag_Rotation_Text(const TSML_Symmetry::Sym_Oper_Type& op, int tr) {
    TSML_Math3D::Mat3i R{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[std::size_t(i)][std::size_t(j)] = op.Rotation[std::size_t(i)][std::size_t(j)];
    // For -x,-y,-z the determinant is -1, so tr = 1 gives a = -1 and the text u,v,w: inversion
    // leaves a moment unchanged.
    const int a = TSML_Math3D::Determinant_I3(R) < 0 ? -tr : tr;
    TSML_Symmetry::Rot3 M{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M[std::size_t(i)][std::size_t(j)] = a * op.Rotation[std::size_t(i)][std::size_t(j)];
    std::string text = TSML_Symmetry::Op_to_Xyz(M, {0.0f, 0.0f, 0.0f});
    for (char& ch : text) {
        if (ch == 'x') ch = 'u';
        else if (ch == 'y') ch = 'v';
        else if (ch == 'z') ch = 'w';
    }
    return text;
}

} // namespace refine
