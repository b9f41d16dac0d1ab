// The metric check of a cell against its group's rotations, in double precision.
#include "symmetry/metric_symmetry.hpp"

#include <algorithm>
#include <cmath>

namespace TSML_Symmetry {

int First_Operator_Breaking_Metric(const TSML_Math3D::Mat3& gd, std::span<const Sym_Oper_Type> ops,
                                   double tolerance) {
    const double scale = std::max({std::fabs(double(gd[0][0])), std::fabs(double(gd[1][1])), std::fabs(double(gd[2][2]))});
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const Rot3& r = ops[k].Rotation;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double g = 0.0; // (R^T G R)_ij
                for (int p = 0; p < 3; ++p)
                    for (int q = 0; q < 3; ++q) g += double(r[p][i]) * double(gd[p][q]) * double(r[q][j]);
                if (!(std::fabs(g - double(gd[i][j])) <= tolerance * scale)) return int(k);
            }
    }
    return -1;
}

} // namespace TSML_Symmetry
