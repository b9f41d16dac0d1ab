// The orientation matrix of a molecule from its orientation type and three angles.
#include "math/trigonometry.hpp"
#include "molecules/molecule_conversions.hpp"

namespace TSML_Molecules {

// Builds the product Rz(a) Ry(b) Rz(c) from angles in degrees, with its terms written out; the
// third column is the turned z axis.
Mat3 Molecule_Rotation_Matrix(char angles_type, float a1, float a2, float a3) {
    using TSML_Maths::Cos_Deg;
    using TSML_Maths::Sin_Deg;
    float a = a1, b = a2, c = a3;
    // Angles 0, b, 0 of type E become 90, b, -90, which keeps x fixed and turns by -b about it.
    if (angles_type == 'E') {
        a = a1 + 90.0f;
        c = a3 - 90.0f;
    }
    const float ca = Cos_Deg(a), sa = Sin_Deg(a), cb = Cos_Deg(b), sb = Sin_Deg(b), cc = Cos_Deg(c),
                sc = Sin_Deg(c);
    Mat3 m{};
    m[0][0] = ca * cb * cc - sa * sc;
    m[0][1] = -ca * cb * sc - sa * cc;
    m[0][2] = ca * sb;
    m[1][0] = sa * cb * cc + ca * sc;
    m[1][1] = ca * cc - sa * cb * sc;
    m[1][2] = sa * sb;
    m[2][0] = -sb * cc;
    m[2][1] = sb * sc;
    m[2][2] = cb;
    return m;
}

} // namespace TSML_Molecules
