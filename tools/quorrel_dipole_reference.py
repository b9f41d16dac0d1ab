#!/usr/bin/python3
# The ionic charges, charge centres and polarisation of one unit cell of the TSL files in
# tools/quorrel/tests/data/polarisation, computed independently of quorrel: the orbits and site
# multiplicities from python3-cctbx (expand_to_p1, sites folded into [0,1)), the chemical occupancy as the
# TSL occupancy times the general over the site multiplicity, an image within 1e-5 of a face shared over
# its copies on the closed cell (1/2, 1/4, 1/8), the sums in numpy. Prints the rows of
# tools/quorrel/tests/ionic_dipole_tests.cpp.
import os
import numpy as np
from cctbx import crystal, xray
from cctbx.array_family import flex

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "quorrel", "tests", "data", "polarisation")
for name in ("lsmo", "zno", "znmgo", "rutile", "batizro"):
    lines = [l.split() for l in open(os.path.join(here, name + ".tsl")) if l.strip()]
    sg = next(" ".join(l[1:]) for l in lines if l[0] == "Spgr")
    cell = [float(v) for v in next(l[1:7] for l in lines if l[0] == "Cell")]
    atoms = [l for l in lines if l[0] == "Atom"]
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=sg)
    M = cs.space_group().order_z()
    sc = flex.xray_scatterer()
    charges = []
    for a in atoms:
        site = tuple(float(v) for v in a[3:6])
        mult = cs.special_position_settings().site_symmetry(site).multiplicity()
        sc.append(xray.scatterer(label=a[1], site=site, occupancy=float(a[7]) * M / mult))
        # the charge column, or the species' charge (Zn+2)
        sp = a[2]; k = max(sp.find("+"), sp.find("-"))
        charges.append(float(a[9]) if len(a) > 9 else float(sp[k + 1:] or 1) * (1 if sp[k] == "+" else -1))
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    p1 = xs.expand_to_p1(sites_mod_positive=True)
    q_of = dict(zip((a[1] for a in atoms), charges))
    pos, neg = [], []
    for s in p1.scatterers():
        r = np.array(s.site) % 1.0
        r[(r < 1e-5) | (r > 1 - 1e-5)] = 0.0
        zero = np.flatnonzero(r == 0.0)
        share = 0.5 ** len(zero)
        q = q_of[s.label] * s.occupancy
        for mask in range(2 ** len(zero)):
            c = r.copy()
            for j, ax in enumerate(zero):
                if mask >> j & 1: c[ax] = 1.0
            (pos if q > 0 else neg).append((q * share, c))
    qp = sum(w for w, _ in pos); qn = sum(w for w, _ in neg)
    cp = sum(w * c for w, c in pos) / qp; cn = sum(w * c for w, c in neg) / qn
    m = qp * (cp - cn)
    mc = np.array(cs.unit_cell().orthogonalize(tuple(m)))
    pol = 1602.1765 * np.linalg.norm(mc) / cs.unit_cell().volume()
    print("    {\"%s\", %.6f, %.6f, {%.6f, %.6f, %.6f}, {%.6f, %.6f, %.6f}, %.5f}," % (
        name, qp, qn, *cp, *cn, pol))
