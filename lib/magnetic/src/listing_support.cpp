// Services shared by the magnetic structure and Shubnikov group listings.
#include "listing_support.hpp"

#include <cmath>

#include "math/fixed_text.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace TSML_Mag_Structures::Listing_Support {

void write(std::ostream& out, std::string_view format, const std::vector<Tessera::Format_Value>& values) {
    const Tessera::Format_Result r = Tessera::write_format(format, values);
    for (const std::string& rec : r.records) out << rec << '\n';
}

std::vector<Vec3f> Centring_Of_Letter(char letter) {
    const float h = 0.5f, t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
    switch (letter) {
    case 'A': case 'a': return {{0, 0, 0}, {0, h, h}};
    case 'B': case 'b': return {{0, 0, 0}, {h, 0, h}};
    case 'C': case 'c': return {{0, 0, 0}, {h, h, 0}};
    case 'I': case 'i': return {{0, 0, 0}, {h, h, h}};
    case 'R': case 'r': return {{0, 0, 0}, {t2, t1, t1}, {t1, t2, t2}};
    case 'F': case 'f': return {{0, 0, 0}, {0, h, h}, {h, 0, h}, {h, h, 0}};
    default: return {{0, 0, 0}};
    }
}

namespace {
bool near_integer(float x) { return std::fabs(x - std::round(x)) <= 0.001f; }
} // namespace

bool Is_Lattice_Vector(const Vec3f& v, char letter) {
    for (const Vec3f& c : Centring_Of_Letter(letter))
        if (near_integer(v[0] - c[0]) && near_integer(v[1] - c[1]) && near_integer(v[2] - c[2])) return true;
    return false;
}

bool K_Equiv_Minus_K(const Vec3f& k, char letter) {
    const Vec3f h{2.0f * k[0], 2.0f * k[1], 2.0f * k[2]};
    for (float x : h)
        if (!near_integer(x)) return false;
    for (const Vec3f& c : Centring_Of_Letter(letter))
        if (!near_integer(h[0] * c[0] + h[1] * c[1] + h[2] * c[2])) return false;
    return true;
}

std::string Operator_Symbol(std::string_view op_text) {
    std::string symbol(100, ' ');
    TSML_Symmetry::Xyz_Symmetry_Symbol(op_text, symbol);
    return Tessera::trim(symbol);
}

} // namespace TSML_Mag_Structures::Listing_Support
