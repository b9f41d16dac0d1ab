# Bond-valence sums of the CIFs in data/cif_charges by numpy: cctbx (iotbx.cif) reads each CIF and expands
# it to P 1, numpy sums exp((d0 - d)/0.37) over every cation-anion image within 3.0 A of each site, with
# the d0 that kovalent lists for the pairs (Brown and Altermatt 1985; Al-O 1.620 of its table). The charge
# signs are the ones the files give (type symbols or the _atom_type loop). Prints label and sum.
import itertools
import os

import numpy as np
import iotbx.cif

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'data', 'cif_charges')
D0 = {('Ca', 'O'): 1.967, ('Ti', 'O'): 1.815, ('Al', 'O'): 1.620, ('Zn', 'O'): 1.704}
for name in ('perovskite', 'corundum', 'zincite'):
    xs = list(iotbx.cif.reader(file_path=os.path.join(HERE, name + '.cif')).build_crystal_structures().values())[0]
    uc = xs.unit_cell()
    M = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    p1 = xs.expand_to_p1()
    sites = [(s.label, s.element_symbol(), np.array(s.site)) for s in p1.scatterers()]
    for sc in xs.scatterers():
        el, x = sc.element_symbol(), np.array(sc.site)
        cation = el != 'O'
        bvs = 0.0
        for lab, el2, y in sites:
            if (el2 != 'O') == cation:
                continue
            d0 = D0[(el, 'O')] if cation else D0[(el2, 'O')]
            for t in itertools.product((-1, 0, 1), repeat=3):
                d = np.linalg.norm(M @ (y + np.array(t) - x))
                if 0.1 < d <= 3.0:
                    bvs += np.exp((d0 - d) / 0.37)
        print(name, sc.label, '%.4f' % bvs)
