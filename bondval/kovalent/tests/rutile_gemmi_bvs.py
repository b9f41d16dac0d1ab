# Bond-valence sums of rutile from python3-gemmi: the unit-cell sites of gemmi's symmetry expansion and
# every lattice image within Dmax 3.2 A (gemmi's own neighbour search keeps only the nearest image of a
# site, which loses the two apical O of Ti across c), with the pair parameters Kovalent lists for
# Ti+4-O-2 (d0 1.815, B0 0.37). Prints label, cation-anion neighbours and the sum.
import itertools
import math
import gemmi

st = gemmi.SmallStructure()
st.cell = gemmi.UnitCell(4.5937, 4.5937, 2.9587, 90, 90, 90)
st.spacegroup_hm = 'P 42/m n m'
for lab, el, xyz in [('Ti1', 'Ti', (0, 0, 0)), ('O1', 'O', (0.30478, 0.30478, 0))]:
    s = gemmi.SmallStructure.Site()
    s.label, s.type_symbol, s.element = lab, el, gemmi.Element(el)
    s.fract, s.occ = gemmi.Fractional(*xyz), 1.0
    st.add_site(s)
st.setup_cell_images()
cell_sites = st.get_all_unit_cell_sites()
for site in st.sites:
    pos = st.cell.orthogonalize(site.fract)
    bvs, n = 0.0, 0
    for other in cell_sites:
        if (site.element.name == 'Ti') != (other.element.name == 'O'):
            continue
        for t in itertools.product((-2, -1, 0, 1, 2), repeat=3):
            f = gemmi.Fractional(other.fract.x + t[0], other.fract.y + t[1], other.fract.z + t[2])
            d = pos.dist(st.cell.orthogonalize(f))
            if 0.1 < d <= 3.2:
                bvs += math.exp((1.815 - d) / 0.37)
                n += 1
    print(site.label, n, f'{bvs:.4f}')

# Pair counts within Dmax (the bond-distribution blocks) and the TiO6 octahedron volume by
# scipy.spatial.ConvexHull of the six O around Ti1.
from collections import Counter
import numpy as np
from scipy.spatial import ConvexHull

pairs = Counter()
octahedron = []
for site in st.sites:
    pos = st.cell.orthogonalize(site.fract)
    for other in cell_sites:
        for t in itertools.product((-2, -1, 0, 1, 2), repeat=3):
            f = gemmi.Fractional(other.fract.x + t[0], other.fract.y + t[1], other.fract.z + t[2])
            p = st.cell.orthogonalize(f)
            d = pos.dist(p)
            if 0.001 <= d <= 3.2:
                pairs[(site.element.name, other.element.name)] += 1
                if site.label == 'Ti1' and other.element.name == 'O' and d < 2.2:
                    octahedron.append((p.x, p.y, p.z))
for k in sorted(pairs):
    print('pair', *k, pairs[k])
print('TiO6 volume', f'{ConvexHull(np.array(octahedron)).volume:.4f}', 'vertices', len(octahedron))
