// Point lists in a new cell and their orbits.
#include "atoms/point_list_ops.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "group_operators.hpp"
#include "symmetry/sym_oper.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Geometry {

// Re-expresses points given in one cell in the cell whose axes are the rows of t and whose origin
// is moved, keeping one copy of each point modulo whole new-cell translations. Source points are
// shifted through enough old cells to fill the new one, then transformed, folded and compared with
// those already kept. Results gather in local vectors before target is touched, and a t that
// cannot be inverted gives status 1 with target unchanged. Orbit numbers are not computed here;
// Set_Point_Orbits does that afterwards.
void Points_To_New_Cell(const Mat3& t, const Vec3& origin, const Point_List_Type& source, Point_List_Type& target,
                        int& status) {
    status = 0;
    Mat3 ti{};
    int ifail = 0;
    TSML_Math3D::Invert_Matrix3(t, ti, ifail);
    if (ifail != 0) {
        status = 1;
        return;
    }
    std::array<int, 3> lo{}, hi{};
    for (int j = 0; j < 3; ++j) {
        // The seven non-zero corners of the new cell along old axis j; the eighth, the origin,
        // enters through the 0 in the minimum. For t = diag(2, 1, 1) the first axis gives lo = 0
        // and hi = 2.
        const float c[7] = {t[0][j],           t[1][j],           t[2][j],          t[0][j] + t[1][j],
                            t[0][j] + t[2][j], t[1][j] + t[2][j], t[0][j] + t[1][j] + t[2][j]};
        lo[j] = Tessera::nint32(std::min(0.0f, *std::min_element(c, c + 7)));
        hi[j] = Tessera::nint32(std::max(1.0f, *std::max_element(c, c + 7)));
    }
    std::vector<Vec3> xs;
    std::vector<Tessera::FixedText<12>> names;
    const int n_source = std::min(source.Count, Point_Capacity(source));
    for (int p = 0; p < n_source; ++p) {
        for (int t1 = lo[0]; t1 <= hi[0]; ++t1)
            for (int t2 = lo[1]; t2 <= hi[1]; ++t2)
                for (int t3 = lo[2]; t3 <= hi[2]; ++t3) {
                    const Vec3 v{source.X[p][0] + float(t1) - origin[0], source.X[p][1] + float(t2) - origin[1],
                                 source.X[p][2] + float(t3) - origin[2]};
                    Vec3 w{};
                    // The rows of t are the new axes, so old coordinates are the transpose of t
                    // times the new ones, and the inverse is applied transposed too. With t =
                    // diag(2, 1, 1) and a zero origin, x = 0.25 shifted by 0, 1 and 2 gives 0.125,
                    // 0.625 and 1.125; the last is a whole cell from the first and is dropped.
                    for (int i = 0; i < 3; ++i) w[i] = ti[0][i] * v[0] + ti[1][i] * v[1] + ti[2][i] * v[2];
                    w = TSML_Atoms_Detail::Fold(w);
                    bool copy = false;
                    for (std::size_t n = xs.size(); n-- > 0;) {
                        const Vec3 d{xs[n][0] - w[0], xs[n][1] - w[1], xs[n][2] - w[2]};
                        // Only whole translations count as copies here. The test also runs across
                        // source points, so two that coincide in the new cell leave one entry,
                        // named after the earlier.
                        if (TSML_Symmetry::Is_Lattice_Vector(d, "P")) {
                            copy = true;
                            break;
                        }
                    }
                    if (copy) continue;
                    xs.push_back(w);
                    // The running count, at least one digit; names keep 12 characters.
                    names.emplace_back(std::string(source.Name[p].trimmed()) + "_" + std::to_string(xs.size()));
                }
    }
    const std::size_t n = xs.size();
    // The arrays grow but do not shrink; entries from Count onwards may be left from earlier use.
    if (target.X.size() < n) target.X.resize(n);
    if (target.Name.size() < n) target.Name.resize(n);
    if (target.Orbit.size() < n) target.Orbit.resize(n, 0);
    std::copy(xs.begin(), xs.end(), target.X.begin());
    std::copy(names.begin(), names.end(), target.Name.begin());
    target.Count = static_cast<int>(n);
}

// Numbers the orbits from 1 in the order their first points appear. Zero marks a point not yet
// assigned, which is why the array is cleared first. For points at 0.1, 0.9 and 0.5 on all three
// axes and a group of identity and inversion, the numbers are 1, 1 and 2.
void Set_Point_Orbits(const TSML_Symmetry::SpaceGroup_Type& group, Point_List_Type& list) {
    std::fill(list.Orbit.begin(), list.Orbit.end(), 0);
    const int count = std::min(list.Count, Point_Capacity(list));
    const int nops = std::min<int>(group.Multiplicity, static_cast<int>(group.Ops.size()));
    int k = 0;
    for (int j = 0; j < count; ++j) {
        if (list.Orbit[j] != 0) continue;
        list.Orbit[j] = ++k;
        // One pass from the first point is enough, because the operators of a group carry it to
        // each member of its orbit.
        for (int s = 0; s < nops; ++s) {
            const Vec3 y = TSML_Atoms_Detail::Fold(TSML_Symmetry::Transform_Point(group.Ops[s], list.X[j]));
            for (int l = 0; l < count; ++l) {
                if (list.Orbit[l] != 0) continue;
                const Vec3 d{list.X[l][0] - y[0], list.X[l][1] - y[1], list.X[l][2] - y[2]};
                // Centring translations of the group count here as well, unlike the copy test in
                // Points_To_New_Cell.
                if (TSML_Symmetry::Is_Lattice_Vector(d, group)) list.Orbit[l] = k;
            }
        }
    }
}

} // namespace TSML_Geometry
