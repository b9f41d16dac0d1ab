#!/usr/bin/python3
"""Writes a tilt series of electron-diffraction planes of a known monoclinic cell (all planes share a*,
each turned about it) and prints cctbx's Niggli cell of that cell, for the planes dialog's test."""
import math
import sys

from cctbx import uctbx

cell = uctbx.unit_cell((5.1, 6.3, 7.2, 90, 101.5, 90))
rec = cell.reciprocal()
# Cartesian reciprocal vectors: columns of the reciprocal orthogonalisation matrix
O = rec.orthogonalization_matrix()
def vec(h, k, l):
    return (O[0] * h + O[1] * k + O[2] * l, O[3] * h + O[4] * k + O[5] * l, O[6] * h + O[7] * k + O[8] * l)
def dot(u, v):
    return sum(a * b for a, b in zip(u, v))
def norm(u):
    return math.sqrt(dot(u, u))
def cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])

a = vec(1, 0, 0)
ex = tuple(x / norm(a) for x in a)
first = None
rows = []
for k, l in [(1, 0), (0, 1), (1, 1), (1, -1), (2, 1), (1, 2), (2, -1), (1, -2)]:
    v = vec(0, k, l)
    perp = tuple(vi - dot(v, ex) * e for vi, e in zip(v, ex))
    if first is None:
        ey = tuple(x / norm(perp) for x in perp)
        ez = cross(ex, ey)
        first = True
    y, z = dot(perp, ey), dot(perp, ez)
    gamma = math.degrees(math.acos(dot(v, ex) / norm(v)))
    rows.append("%10.6f %10.6f %10.5f %10.5f P" % (norm(a), norm(v), gamma, math.degrees(math.atan2(z, y))))
out = sys.argv[1] if len(sys.argv) > 1 else "monoclinic_planes.txt"
with open(out, "w") as f:
    f.write("! tilt series about a* of the monoclinic cell 5.1 6.3 7.2 90 101.5 90\ncamera_constant 1.0\n")
    f.write("reciprocal_bases\n" + "\n".join(rows) + "\nend_reciprocal_bases\n")
print("niggli", cell.niggli_cell().parameters())
