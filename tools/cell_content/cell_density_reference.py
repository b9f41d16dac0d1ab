#!/usr/bin/python3
"""Reference cell masses and densities of the cell-content test structures, from python3-pymatgen.

Run from the repository root: /usr/bin/python3 tools/cell_content/cell_density_reference.py
It rewrites refine/setup/tests/cell_density_reference.hpp (committed; the build never runs this).
"""
import pathlib
import warnings

from pymatgen.io.cif import CifParser

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "refine/setup/tests/data/cell_content"
FILES = ["PbSO4-Wyckoff.cif", "NaCl-halite.cif", "Al2O3-corundum.cif", "TiO2-rutile.cif"]

rows = []
for name in FILES:
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        s = CifParser(str(DATA / name)).get_structures(primitive=False)[0]
    rows.append((name, float(s.composition.weight), float(s.volume), float(s.density), len(s)))

out = [
    "// Cell mass (amu), volume (A^3), density (g/cm3) and number of sites of the conventional cell of each",
    "// test structure, from python3-pymatgen " + __import__("pymatgen.core").core.__version__ +
    " (tools/cell_content/cell_density_reference.py).",
    "#pragma once",
    "",
    "namespace cell_content_reference {",
    "",
    "struct Structure_Reference {",
    "    const char* file;",
    "    double mass, volume, density;",
    "    int sites;",
    "};",
    "",
    "inline constexpr Structure_Reference Structures[] = {",
]
for name, mass, vol, dens, n in rows:
    out.append(f'    {{"{name}", {mass:.6f}, {vol:.6f}, {dens:.6f}, {n}}},')
out += ["};", "", "} // namespace cell_content_reference", ""]
(ROOT / "refine/setup/tests/cell_density_reference.hpp").write_text("\n".join(out))
