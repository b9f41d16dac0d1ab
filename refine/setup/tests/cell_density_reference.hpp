// Cell mass (amu), volume (A^3), density (g/cm3) and number of sites of the conventional cell of each
// test structure, from python3-pymatgen 2022.11.7 (tools/cell_content/cell_density_reference.py).
#pragma once

namespace cell_content_reference {

struct Structure_Reference {
    const char* file;
    double mass, volume, density;
    int sites;
};

inline constexpr Structure_Reference Structures[] = {
    {"PbSO4-Wyckoff.cif", 1213.050400, 318.502728, 6.324334, 24},
    {"NaCl-halite.cif", 233.771077, 179.425230, 2.163497, 8},
    {"Al2O3-corundum.cif", 611.767663, 254.792343, 3.987028, 30},
    {"TiO2-rutile.cif", 159.731600, 62.434723, 4.248286, 6},
};

} // namespace cell_content_reference
