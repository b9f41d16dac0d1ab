# Percolation energies of a Kovalent energy landscape by a voxel union-find of the sub-level set with
# periodic wrap (scipy.ndimage.label on the grid, components joined across the faces with their image
# offsets), compared with the refined energies of the listing. Usage: check_percolation.py code
import re
import struct
import sys

import numpy as np
from scipy import ndimage


def read_pgrid(name):
    b = open(name, 'rb').read()
    n = struct.unpack_from('<3i', b, 112)
    v = np.frombuffer(b, '<f4', offset=152, count=n[0] * n[1] * n[2])
    return v.reshape(n[2], n[1], n[0]).transpose(2, 1, 0)  # [i, j, k], i fastest in the file


def percolates(mask):
    lab, m = ndimage.label(mask)
    if m == 0:
        return [False] * 3
    parent = list(range(m + 1))
    off = [np.zeros(3, int) for _ in range(m + 1)]  # offset of a label from its root, in cells

    def find(x):
        o = np.zeros(3, int)
        while parent[x] != x:
            o += off[x]
            x = parent[x]
        return x, o

    found = [False] * 3
    for ax in range(3):
        a = np.take(lab, -1, axis=ax)
        b = np.take(lab, 0, axis=ax)
        for la, lb in set(zip(a.ravel(), b.ravel())):
            if la == 0 or lb == 0:
                continue
            # voxel of label lb in the next cell along ax touches la: lb + e_ax ~ la
            ra, oa = find(la)
            rb, ob = find(lb)
            e = np.zeros(3, int)
            e[ax] = 1
            if ra == rb:
                w = ob + e - oa
                for k in range(3):
                    if w[k] != 0:
                        found[k] = True
            else:
                parent[rb] = ra
                off[rb] = oa - ob - e
    return found


code = sys.argv[1]
grid = read_pgrid(code + '_bvel.pgrid')
grid = grid - grid.min()
ours = {}
for axis, e in re.findall(r'\n    ([abc])-axis\n(?:.*\n)*?\s+Percolation energy above Emin:\s+([0-9.]+) eV,',
                          open(code + '.bvs').read()):
    ours[axis] = float(e)
levels = np.arange(0.0, 3.0001, 0.01)
peer = {}
for L in levels:
    f = percolates(grid < L)
    for k, name in enumerate('abc'):
        if f[k] and name not in peer:
            peer[name] = float(L)
print('listing', ours, 'voxel union-find', peer)
bad = [a for a in ours if a not in peer or abs(ours[a] - peer[a]) > 0.05]
sys.exit(1 if bad or not ours else 0)
