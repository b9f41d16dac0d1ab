#!/usr/bin/python3
# The viewer's default colour and sphere radius of each element, H to Rn: Jmol's colours as pymatgen
# ships them (pymatgen.vis.structure_vtk.EL_COLORS["Jmol"]) and the covalent radii of Cordero et al.,
# Dalton Trans. (2008) 2832, as gemmi holds them (gemmi.Element.covalent_r). Prints the rows of
# viewer/core/src/element_colours.cpp.
#   /usr/bin/python3 tools/element_colours/make_table.py
import gemmi
from pymatgen.vis.structure_vtk import EL_COLORS

jmol = EL_COLORS["Jmol"]
for z in range(1, 87):
    el = gemmi.Element(z)
    sym = el.name
    r, g, b = (c / 255.0 for c in jmol[sym])
    print(f'    {{"{sym}", {r:.3f}f, {g:.3f}f, {b:.3f}f, {el.covalent_r:.2f}f}},')
