// The walk shared by the bond-valence sum map and the energy-landscape map: the cell's atoms without
// the test ion, every point of an nx x ny x nz grid (first index fastest) and, at each point, every
// image of every atom within Drmax along the three axes.
#pragma once

#include <cstddef>
#include <vector>

#include "atoms/atom_records.hpp"
#include "atoms/geometry_points.hpp"
#include "bondvalence/bv_configuration.hpp"
#include "bondvalence/bvs_map.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Bond_Valence::Bv_Detail {

// work: the configuration's atoms with those of the test ion inactive; cell_list: work expanded to P1.
void Expand_Without_Test_Ion(const Bv_Conf_Type& conf, const TSML_Symmetry::SpaceGroup_Type& spg,
                             const std::vector<bool>& is_test, TSML_Atoms::Atom_List_Type& work,
                             TSML_Atoms::Atom_List_Type& cell_list);

// At each grid point p (index idx): visit.begin_point(idx); for every atom of cell_list a term
// visit.atom(atom) called with the distance of each image of the atom translated by whole cells within
// drmax/a, drmax/b, drmax/c of p (distances below 1E-4 count as 1E-4, those beyond drmax are left out);
// then visit.end_point(idx, p). progress, when set, after each plane along c.
template <class Visitor>
void Walk_Grid_Images(const TSML_Crystal_Metrics::Cell_Type& cell, const TSML_Atoms::Atom_List_Type& cell_list, int nx,
                      int ny, int nz, float drmax, Visitor& visit, const Map_Progress& progress = {}) {
    const int nl = TSML_Atoms::Atom_Count(cell_list);
    const float sx = 1.0f / static_cast<float>(nx), sy = 1.0f / static_cast<float>(ny), sz = 1.0f / static_cast<float>(nz);
    const float hx = drmax / cell.Lengths[0], hy = drmax / cell.Lengths[1], hz = drmax / cell.Lengths[2];
    std::size_t idx = 0;
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i, ++idx) {
                const TSML_Atoms::Vec3 p = {static_cast<float>(i) * sx, static_cast<float>(j) * sy, static_cast<float>(k) * sz};
                int lx, ux, ly, uy, lz, uz;
                Translation_Range(p[0], hx, lx, ux);
                Translation_Range(p[1], hy, ly, uy);
                Translation_Range(p[2], hz, lz, uz);
                visit.begin_point(idx);
                for (int n = 0; n < nl; ++n) {
                    const auto& at = cell_list.Atoms[n];
                    auto term = visit.atom(at);
                    for (int tz = lz; tz <= uz; ++tz)
                        for (int ty = ly; ty <= uy; ++ty)
                            for (int tx = lx; tx <= ux; ++tx) {
                                const TSML_Atoms::Vec3 q = {at.X[0] + static_cast<float>(tx), at.X[1] + static_cast<float>(ty),
                                                            at.X[2] + static_cast<float>(tz)};
                                float d = TSML_Geometry::Cell_Distance(p, q, cell);
                                if (d < 0.0001f) d = 0.0001f;
                                if (d > drmax) continue;
                                term(d);
                            }
                }
                visit.end_point(idx, p);
            }
        }
        if (progress) progress(k + 1, nz);
    }
}

} // namespace TSML_Bond_Valence::Bv_Detail
