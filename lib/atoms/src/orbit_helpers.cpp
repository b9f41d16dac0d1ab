// Orbit and stabiliser helpers of the atom lists (see orbit_helpers.hpp).
#include "orbit_helpers.hpp"

#include <cmath>
#include <span>

#include "math/tolerance.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/lattices.hpp"

namespace TSML_Atoms_Detail {

namespace {
int op_limit(const TSML_Symmetry::SpaceGroup_Type& g) {
    return std::max(0, std::min(g.Multiplicity, static_cast<int>(g.Ops.size())));
}
bool integral(const Vec3& v) { return TSML_Maths::Is_Integral(std::span<const float>(v)); }
} // namespace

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
    if (integral(v)) return true;
    std::span<const Vec3> centring;
    if (letter == 'Z' || letter == 'z') {
        const auto& w = TSML_Symmetry::Work_State;
        const int n = std::max(0, std::min(w.Work_Lattice_Count, TSML_Symmetry::Max_Lattice_Points));
        centring = std::span<const Vec3>(w.Work_Centring_Vectors.data(), static_cast<std::size_t>(n));
    } else {
        centring = TSML_Symmetry::Centring_Table_Of(letter);
    }
    for (const Vec3& c : centring) {
        const Vec3 d{v[0] - c[0], v[1] - c[1], v[2] - c[2]};
        if (integral(d)) return true;
    }
    return false;
}

void Site_Stabilizer(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group, int& n, std::vector<int>& ops,
                     std::vector<Vec3>& translations) {
    ops.assign(1, 1);
    translations.assign(1, Vec3{});
    n = 1;
    const int m = op_limit(group);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k) {
                const Vec3 l{float(i), float(j), float(k)};
                for (int op = 2; op <= m; ++op) {
                    const Vec3 y = TSML_Symmetry::Transform_Point(group.Ops[op - 1], x);
                    float s = 0.0f;
                    for (int c = 0; c < 3; ++c) s += std::abs(y[c] - x[c] + l[c]);
                    if (s <= 4.0E-4f) {
                        ops.push_back(op);
                        translations.push_back(l);
                        ++n;
                    }
                }
            }
}

int Orbit_Of_Point(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group, std::vector<Vec3>& orbit) {
    orbit.assign(1, x);
    const int m = op_limit(group);
    for (int op = 2; op <= m; ++op) {
        const Vec3 y = Fold(TSML_Symmetry::Transform_Point(group.Ops[op - 1], x));
        bool seen = false;
        for (const Vec3& p : orbit)
            if (integral(Vec3{y[0] - p[0], y[1] - p[1], y[2] - p[2]})) {
                seen = true;
                break;
            }
        if (!seen) orbit.push_back(y);
    }
    return static_cast<int>(orbit.size());
}

int Site_Multiplicity(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group) {
    std::vector<Vec3> orbit;
    return op_limit(group) < 1 ? 1 : Orbit_Of_Point(Fold(x), group, orbit);
}

} // namespace TSML_Atoms_Detail
