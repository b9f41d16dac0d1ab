#!/usr/bin/python3
"""Bond-valence sums of two partly occupied structures, for the atom-order test of the kovalent program:
the inverse spinel Mg0.8Al0.2(Al0.9Mg0.1)2O4 (F d -3 m, origin choice 2) and Li0.5CoO2 (R -3 m, hexagonal
axes). cctbx expands the sites into the cell, pymatgen holds it (disordered sites as partial species) and makes
its neighbour lists (get_neighbors within 3.2 A); each cation-anion bond is exp((d0 - d)/B0) weighted by the
neighbour's chemical occupancy, with d0 and B0 as kovalent lists them (Brown and Altermatt 1985, Brese and
O'Keeffe 1991: Mg-O 1.693, Al-O 1.620, Li-O 1.466, Co(3+)-O 1.700, B0 0.37). Prints label and sum.
Run: /usr/bin/python3 pymatgen_order_bvs.py"""
import math
from cctbx import sgtbx
from pymatgen.core import Lattice, Species, Structure

D0 = {'Mg': 1.693, 'Al': 1.620, 'Li': 1.466, 'Co': 1.700}
B0 = 0.37
# label, element, charge, site, chemical occupancy
SPINEL = ('F d -3 m :2', Lattice.cubic(8.0832),
          [('Mg1', 'Mg', 2, (0.125, 0.125, 0.125), 0.8), ('Al1', 'Al', 3, (0.125, 0.125, 0.125), 0.2),
           ('Al2', 'Al', 3, (0.5, 0.5, 0.5), 0.9), ('Mg2', 'Mg', 2, (0.5, 0.5, 0.5), 0.1),
           ('O1', 'O', -2, (0.2624, 0.2624, 0.2624), 1.0)])
LICOO2 = ('R -3 m :H', Lattice.hexagonal(2.8156, 14.0542),
          [('Li1', 'Li', 1, (0, 0, 0.5), 0.5), ('Co1', 'Co', 3, (0, 0, 0), 1.0), ('O1', 'O', -2, (0, 0, 0.2395), 1.0)])

for name, (group, lattice, atoms) in (('spinel', SPINEL), ('li05coo2', LICOO2)):
    sites = {}
    for lab, el, q, x, occ in atoms:
        sites.setdefault(x, {})[Species(el, q)] = occ
    g = sgtbx.space_group_info(group).group()
    species, coords = [], []
    for x, sp in sites.items():
        orbit = []
        for op in g.all_ops():
            p = [v % 1.0 for v in op * x]
            if not any(max(abs((a - b + 0.5) % 1 - 0.5) for a, b in zip(p, r)) < 1e-4 for r in orbit): orbit.append(p)
        species += [sp] * len(orbit)
        coords += orbit
    st = Structure(lattice, species, coords)
    for lab, el, q, x, occ in atoms:
        i = next(k for k, s in enumerate(st) if max(abs((a - b + 0.5) % 1 - 0.5) for a, b in zip(s.frac_coords, x)) < 1e-6)
        total = 0.0
        for nb in st.get_neighbors(st[i], 3.2):
            for sp, o in nb.species.items():
                if (sp.oxi_state > 0) == (q > 0): continue
                cation = el if q > 0 else sp.symbol
                total += o * math.exp((D0[cation] - nb.nn_distance) / B0)
        print('%-9s %-4s %.4f' % (name, lab, total))
