#!/usr/bin/python3
# Distances and angles of restraint lines against python3-cctbx unit_cell.distance and unit_cell.angle:
# the second (and third) atom moved by the operator of the restraint's table number (a negative number
# adds the inversion) and its translation. Output rows:
#   cell(6) | x1 | x2 | itnum2 | t2 | x3 | itnum3 | t3 | distance | angle
# Run: /usr/bin/python3 tools/restraints/cctbx_restraint_geometry.py > refine/cycle/tests/data/restraint_geometry_cctbx.txt
from cctbx import uctbx, sgtbx

# The 36 operators of the restraint lines: proper rotations of m-3m then of 6/mmm, ITA order.
ops = ("x,y,z -x,-y,z -x,y,-z x,-y,-z z,x,y z,-x,-y -z,-x,y -z,x,-y y,z,x -y,z,-x y,-z,-x -y,-z,x "
       "y,x,-z -y,-x,-z y,-x,z -y,x,z x,z,-y -x,z,y -x,-z,-y x,-z,y z,y,-x z,-y,x -z,y,x -z,-y,-x "
       "x,y,z -y,x-y,z -x+y,-x,z -x,-y,z y,-x+y,z x-y,x,z y,x,-z x-y,-y,-z -x,-x+y,-z -y,-x,-z "
       "-x+y,y,-z x,x-y,-z").split()

def moved(x, itnum, t):
    r = sgtbx.rt_mx(ops[abs(itnum) - 1]).r().as_double()
    s = -1 if itnum < 0 else 1
    return tuple(s * (r[3 * i] * x[0] + r[3 * i + 1] * x[1] + r[3 * i + 2] * x[2]) + t[i] for i in range(3))

cases = [
    ((5.1, 6.2, 7.3, 81, 95, 103), (0.1, 0.2, 0.3), (0.15, 0.35, 0.25), -1, (0, 0, 0), (0.3, 0.1, 0.4), 5, (1, 0, 0)),
    ((5.1, 6.2, 7.3, 81, 95, 103), (0.4, 0.1, 0.2), (0.2, 0.3, 0.1), 14, (0, 1, -1), (0.25, 0.05, 0.35), -9, (1, 1, 0)),
    ((4.75, 4.75, 12.99, 90, 90, 120), (0.3333, 0.6667, 0.1), (0.2, 0.1, 0.15), 26, (0, 1, 0), (0.1, 0.3, 0.2), -30, (1, 1, 0)),
    ((4.75, 4.75, 12.99, 90, 90, 120), (0.0, 0.0, 0.35), (0.1, 0.2, 0.3), 33, (0, 0, 1), (0.4, 0.2, 0.1), 36, (0, 0, 0)),
    ((8.48, 5.40, 6.96, 90, 90, 90), (0.19, 0.25, 0.17), (0.09, 0.25, 0.04), 1, (0, 0, 0), (0.06, 0.03, 0.32), -2, (0, 0, 0)),
    ((8.48, 5.40, 6.96, 90, 90, 90), (0.18, 0.25, 0.17), (0.31, 0.75, 0.83), -3, (0.5, 1, 0.5), (0.25, 0.4, 0.9), 12, (0, 0, 1)),
]
print("# cell | x1 | x2 | itnum2 | t2 | x3 | itnum3 | t3 | distance x1-x2' | angle x1-x2'-x3' (python3-cctbx)")
for cell, x1, x2, n2, t2, x3, n3, t3 in cases:
    uc = uctbx.unit_cell(cell)
    y2, y3 = moved(x2, n2, t2), moved(x3, n3, t3)
    fmt = lambda v: " ".join("%.6f" % a for a in v)
    print("%s|%s|%s|%d|%s|%s|%d|%s|%.7f|%.6f" % (fmt(cell), fmt(x1), fmt(x2), n2, fmt(t2), fmt(x3), n3, fmt(t3),
                                                uc.distance(x1, y2), uc.angle(x1, y2, y3)))
