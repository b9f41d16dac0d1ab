// The ionic charges and dipole of one unit cell from the orbits of the asymmetric unit.
#include "ionic_dipole.hpp"

#include <algorithm>
#include <cmath>

#include "symmetry/orbits.hpp"

namespace Quorrel {

namespace {

// A coordinate in [0,1), a hair below 1 or above 0 taken as 0 (on the face).
float into_cell(float v) {
    v -= std::floor(v);
    if (v >= 1.0f - Face_Tolerance || v < Face_Tolerance) v = 0.0f;
    return v;
}

} // namespace

float Atoms_Per_Cell(const TSML_Atoms::Atom_Type& atom, const TSML_Symmetry::SpaceGroup_Type& group) {
    return atom.Occ * static_cast<float>(std::max(group.Multiplicity, 1));
}

Ionic_Dipole Cell_Ionic_Dipole(const TSML_Atoms::Atom_List_Type& atoms, const TSML_Symmetry::SpaceGroup_Type& group) {
    Ionic_Dipole d;
    std::array<double, 3> sp{}, sn{};
    double qp = 0.0, qn = 0.0;
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    for (int ia = 0; ia < natoms; ++ia) {
        const TSML_Atoms::Atom_Type& atom = atoms.Atoms[static_cast<std::size_t>(ia)];
        int n = 0;
        std::vector<TSML_Symmetry::Vec3f> orbit;
        TSML_Symmetry::Orbit_Of_Point(atom.X, group, n, orbit);
        Charged_Images images;
        images.orbit = n;
        // The atoms of the line spread evenly over its images, whatever multiplicity the site was given.
        const double per_image = n > 0 ? double(atom.Charge) * Atoms_Per_Cell(atom, group) / n : 0.0;
        const bool positive = atom.Charge > 0.0f;
        for (int k = 0; k < n; ++k) {
            std::array<float, 3> r{};
            int on_faces = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                r[c] = into_cell(orbit[static_cast<std::size_t>(k)][c]);
                if (r[c] == 0.0f) ++on_faces;
            }
            // The copies on the far faces: every combination of the zero coordinates moved to 1.
            const double share = per_image / double(1 << on_faces);
            for (int mask = 0; mask < 8; ++mask) {
                std::array<float, 3> s = r;
                bool fits = true;
                for (std::size_t c = 0; c < 3; ++c)
                    if (mask & (1 << c)) {
                        if (r[c] != 0.0f) fits = false;
                        s[c] = 1.0f;
                    }
                if (!fits) continue;
                images.positions.push_back(s);
                images.charges.push_back(static_cast<float>(share));
                auto& sum = positive ? sp : sn;
                for (std::size_t c = 0; c < 3; ++c) sum[c] += share * s[c];
                (positive ? qp : qn) += share;
            }
        }
        d.atoms.push_back(std::move(images));
    }
    d.positive = static_cast<float>(qp);
    d.negative = static_cast<float>(qn);
    for (std::size_t c = 0; c < 3; ++c) {
        const double cp = qp != 0.0 ? sp[c] / qp : 0.0, cn = qn != 0.0 ? sn[c] / qn : 0.0;
        d.centre_positive[c] = static_cast<float>(cp);
        d.centre_negative[c] = static_cast<float>(cn);
        d.moment[c] = static_cast<float>(qp * (cp - cn));
    }
    return d;
}

} // namespace Quorrel
