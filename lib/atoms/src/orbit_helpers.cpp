// Orbit and stabiliser helpers of the atom lists (see orbit_helpers.hpp).
#include "orbit_helpers.hpp"

#include <cmath>
#include <span>

#include "math/tolerance.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Atoms_Detail {

// Adapts the symmetry module's orbit, stabiliser and lattice tests to the atom lists. The wrappers
// forward to TSML_Symmetry and then cut the output vectors to the count reported, so callers can
// rely on their size. Site_Multiplicity builds on Fold, Operators_To_Use and Orbit_Of_Point.
Vec3 Fold(const Vec3& x) {
    const std::vector<float> f = TSML_Maths::Fold_To_Cell(x);
    return {f[0], f[1], f[2]};
}

int Operators_To_Use(const TSML_Symmetry::SpaceGroup_Type& group, bool conventional) {
    int m = conventional ? group.Multiplicity
                         : (group.Centric_Code == 2 ? 2 * group.Reduced_Op_Count : group.Reduced_Op_Count);
    return std::max(0, std::min(m, static_cast<int>(group.Ops.size())));
}

bool Is_Lattice_Vector(const Vec3& v, char letter) {
    // Lower-case letters are raised first, so 'f' and 'F' test the same centring; other characters
    // pass unchanged.
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    return TSML_Symmetry::Is_Lattice_Vector(v, std::string_view(&upper, 1));
}

void Site_Stabilizer(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group, int& n, std::vector<int>& ops,
                     std::vector<Vec3>& translations) {
    TSML_Symmetry::Site_Stabilizer(x, group, n, ops, translations);
    // Both vectors are cut to n, so entry i of one belongs to entry i of the other.
    ops.resize(static_cast<std::size_t>(n));
    translations.resize(static_cast<std::size_t>(n));
}

int Orbit_Of_Point(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group, std::vector<Vec3>& orbit) {
    int count = 0;
    TSML_Symmetry::Orbit_Of_Point(x, group, count, orbit);
    orbit.resize(static_cast<std::size_t>(count));
    return count;
}

int Site_Multiplicity(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group) {
    std::vector<Vec3> orbit;
    // A group holding no usable operators counts as multiplicity 1 without an orbit being
    // computed.
    return Operators_To_Use(group, true) < 1 ? 1 : Orbit_Of_Point(Fold(x), group, orbit);
}

} // namespace TSML_Atoms_Detail
