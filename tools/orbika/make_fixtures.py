#!/usr/bin/python3
"""Fixtures of Orbika's core tests, made with numpy and cctbx only (run by hand: /usr/bin/python3).

Writes into recip/core/tests/data:
- geometry_*.dat: diffractometer angle files of a known UB (four-circle angles with the detector in the
  equatorial plane, the bisecting case, the normal-beam case) and geometry_hkl.txt with UB and the indices;
- finder_<cell>_angles.dat (4C+0D angles) and finder_<cell>_planes.txt (a tilt series of nets about a common
  reciprocal vector) of four real cells, and finder_expected.txt with cctbx's Niggli cells;
- lattice_counts.txt: cctbx's P1 anomalous set sizes for cells of every crystal system;
- sfac_p21c.tsl and sfac_p21c_fc.txt: a structure and cctbx's neutron |F| of its P1-expanded set.
"""
import math
import os

import numpy as np
from cctbx import crystal, miller, uctbx, xray
from cctbx.array_family import flex

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "recip", "core", "tests", "data")
rng = np.random.default_rng(84)


def Rz(a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


def Ry(a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def ub_of(cell, u_angles):
    # Columns a*, b*, c* in a frame turned by U; B is the reciprocal basis of cctbx's orthogonalisation.
    uc = uctbx.unit_cell(cell)
    B = np.array(uc.fractionalization_matrix()).reshape(3, 3).T  # columns a*, b*, c*
    U = Rz(u_angles[0]) @ Ry(u_angles[1]) @ Rz(u_angles[2])
    return U @ B


def four_circle(x, lam):
    # Angles (gamma, omega, chi, phi) with x = Rz(phi) Ry(-chi) Rz(omega) (sin g, cos g - 1, 0) / lam.
    phi = rng.uniform(-180, 180)
    u = Rz(-phi) @ x
    chi = math.degrees(math.atan2(u[2], u[0]))
    y = Ry(chi) @ u
    g = 2 * math.degrees(math.asin(lam * np.linalg.norm(x) / 2))
    z0 = np.array([math.sin(math.radians(g)), math.cos(math.radians(g)) - 1, 0]) / lam
    om = math.degrees(math.atan2(y[1], y[0]) - math.atan2(z0[1], z0[0]))
    assert np.allclose(Rz(phi) @ Ry(-chi) @ Rz(om) @ z0, x, atol=1e-9)
    return g, om, chi, phi


def bisecting(x, lam):
    # omega = gamma / 2: x = Rz(phi) Ry(-chi) (|x|, 0, 0).
    r = np.linalg.norm(x)
    g = 2 * math.degrees(math.asin(lam * r / 2))
    chi = math.degrees(math.asin(x[2] / r))
    phi = math.degrees(math.atan2(x[1], x[0]))
    return g / 2, chi, phi


def normal_beam(x, lam):
    # x = Rz(omega) (sin g cos nu, cos g cos nu - 1, sin nu) / lam.
    nu = math.degrees(math.asin(lam * x[2]))
    cn = math.cos(math.radians(nu))
    cg = (cn * cn + 1 - lam * lam * (x[0] ** 2 + x[1] ** 2)) / (2 * cn)
    g = math.degrees(math.acos(cg))
    z0 = np.array([math.sin(math.radians(g)) * cn, cg * cn - 1, math.sin(math.radians(nu))]) / lam
    om = math.degrees(math.atan2(x[1], x[0]) - math.atan2(z0[1], z0[0]))
    assert np.allclose(Rz(om) @ z0, x, atol=1e-9)
    return g, nu, om


def indices(cell, dmin, hmax):
    uc = uctbx.unit_cell(cell)
    out = []
    for h in range(-hmax, hmax + 1):
        for k in range(-hmax, hmax + 1):
            for l in range(-hmax, hmax + 1):
                if (h, k, l) != (0, 0, 0) and uc.d((h, k, l)) >= dmin:
                    out.append((h, k, l))
    return out


def write(name, lines):
    with open(os.path.join(OUT, name), "w") as f:
        f.write("".join(l + "\n" for l in lines))


def geometry_files():
    lam = 1.2
    cell = (5.2, 6.1, 7.3, 90, 104, 90)
    ub = ub_of(cell, (25, 40, -70))
    hkl = [h for h in indices(cell, 1.3, 3)][::7]
    head = ["UB " + " ".join("%.9f" % v for v in ub.flatten()), "LAMBDA %.4f" % lam]
    write("geometry_hkl.txt", head + ["%d %d %d" % h for h in hkl])
    fc, bis, nb, ad = [], [], [], []
    for h in hkl:
        x = ub @ np.array(h, float)
        g, om, chi, phi = four_circle(x, lam)
        fc.append("%.6f %.6f %.6f %.6f" % (g, om, chi, phi))
        ad.append("%.6f %.6f %.6f %.6f 0 0" % (g, om, chi, phi))
        o, c, p = bisecting(x, lam)
        bis.append("%.6f %.6f %.6f" % (o, c, p))
        g3, nu, om3 = normal_beam(x, lam)
        nb.append("%.6f %.6f %.6f" % (g3, nu, om3))
    write("geometry_0.dat", bis)
    write("geometry_1.dat", fc)
    write("geometry_2.dat", ad)
    write("geometry_3.dat", nb)


FINDER_CELLS = {
    "orthorhombic": (4.1, 5.3, 6.7, 90, 90, 90),
    "monoclinic": (5.2, 6.1, 7.3, 90, 104, 90),
    "triclinic": (4.4, 5.6, 6.2, 78, 95, 106),
    # The F-centred cubic a = 5.43 through its primitive vectors.
    "fcubic": (5.43 / math.sqrt(2),) * 3 + (60, 60, 60),
}


def ed_planes(cell, ub):
    # A tilt series about the shortest reciprocal vector g1: nets (g1, g2) with g1 x g2 primitive.
    g1 = None
    vecs = indices(cell, 0.1, 2)
    vecs.sort(key=lambda h: np.linalg.norm(ub @ np.array(h, float)))
    g1 = np.array(vecs[0])
    x1 = ub @ g1
    xh = x1 / np.linalg.norm(x1)
    planes, seen = [], []
    for h in vecs:
        h = np.array(h)
        z = np.cross(g1, h)
        if not z.any() or math.gcd(math.gcd(abs(z[0]), abs(z[1])), abs(z[2])) != 1:
            continue
        # The shortest second basis vector of this net: reduce h against g1.
        x2 = ub @ h
        t = round(np.dot(x2, xh) / np.linalg.norm(x1))
        h2 = h - t * g1
        x2 = ub @ h2
        p = x2 - np.dot(x2, xh) * xh
        d = p / np.linalg.norm(p)
        if any(abs(np.dot(d, s)) > 0.999 for s in seen):
            continue
        seen.append(d)
        planes.append((x2, p))
        if len(planes) == 8:
            break
    y0 = planes[0][1] / np.linalg.norm(planes[0][1])
    z0 = np.cross(xh, y0)
    lines = ["! tilt series about one reciprocal vector", "camera_constant 1.0", "reciprocal_bases"]
    for x2, p in planes:
        ref = math.degrees(math.atan2(np.dot(p, z0), np.dot(p, y0)))
        ang = math.degrees(math.acos(np.dot(x1, x2) / np.linalg.norm(x1) / np.linalg.norm(x2)))
        lines.append("%.6f %.6f %.5f %.5f P" % (np.linalg.norm(x1), np.linalg.norm(x2), ang, ref))
    lines.append("end_reciprocal_bases")
    return lines


def finder_files():
    lam = 1.0
    expected = []
    for name, cell in FINDER_CELLS.items():
        ub = ub_of(cell, tuple(rng.uniform(-90, 90, 3)))
        lines = []
        for h in indices(cell, 1.0, 4):
            g, om, chi, phi = four_circle(ub @ np.array(h, float), lam)
            lines.append("%.6f %.6f %.6f %.6f" % (g, om, chi, phi))
        write("finder_%s_angles.dat" % name, lines)
        write("finder_%s_planes.txt" % name, ed_planes(cell, ub))
        nig = uctbx.unit_cell(cell).niggli_cell().parameters()
        expected.append(name + " " + " ".join("%.5f" % v for v in nig))
    write("finder_expected.txt", expected)


LATTICE_CELLS = [
    ("cubic", (5.0, 5.0, 5.0, 90, 90, 90), 0.9),
    ("tetragonal", (4.2, 4.2, 6.1, 90, 90, 90), 0.8),
    ("orthorhombic", (4.1, 5.3, 6.7, 90, 90, 90), 0.8),
    ("hexagonal", (3.9, 3.9, 6.3, 90, 90, 120), 0.8),
    ("rhombohedral", (5.1, 5.1, 5.1, 70, 70, 70), 0.8),
    ("monoclinic", (5.2, 6.1, 7.3, 90, 104, 90), 0.8),
    ("monoclinic140", (5.0, 6.0, 7.0, 90, 140, 90), 0.8),
    ("triclinic", (4.0, 5.0, 6.0, 75, 95, 105), 0.7),
]


def lattice_counts():
    lines = []
    for name, cell, dmin in LATTICE_CELLS:
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol="P1")
        ms = miller.build_set(cs, anomalous_flag=True, d_min=dmin)
        lines.append("%s %s %.3f %d" % (name, " ".join("%g" % v for v in cell), dmin, ms.size()))
    write("lattice_counts.txt", lines)


def sfac_files():
    cell = (10.0, 10.0, 10.0, 90, 90, 90)
    sites = [("O1", "O", (0.11, 0.23, 0.37), 0.5), ("Fe1", "Fe", (0.31, 0.07, 0.19), 0.3),
             ("C1", "C", (0.42, 0.61, 0.13), 0.8)]
    tsl = ["TITLE three atoms in P 21/c", "CELL 10 10 10 90 90 90", "SPGR P 1 21/c 1", "RADIATION neutrons",
           "D_MIN 2.5"]
    for lab, el, xyz, b in sites:
        tsl.append("ATOM %s %s %.5f %.5f %.5f %.3f 1.0" % (lab, el, xyz[0], xyz[1], xyz[2], b))
    write("sfac_p21c.tsl", tsl)
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol="P 1 21/c 1")
    scat = [xray.scatterer(label=lab, site=xyz, b=b, scattering_type=el) for lab, el, xyz, b in sites]
    xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(scat))
    xs.scattering_type_registry(table="neutron")
    # Every reflection with d >= d_min that P 21/c does not extinguish, h, k, l ascending.
    # d = 2.5 itself is in the list (sin(theta)/lambda <= 1/(2 d_min)), so the limit is taken just below.
    ms = miller.build_set(cs.cell_equivalent_p1(), anomalous_flag=True, d_min=2.5 * (1 - 1e-7))
    keep = flex.bool([not cs.space_group().is_sys_absent(h) for h in ms.indices()])
    ms = ms.select(keep)
    fc = ms.structure_factors_from_scatterers(xs.expand_to_p1(), algorithm="direct").f_calc()
    rows = sorted(zip(list(fc.indices()), list(flex.abs(fc.data()))))
    write("sfac_p21c_fc.txt", ["%d %d %d %.6f" % (h[0], h[1], h[2], f) for h, f in rows])


if __name__ == "__main__":
    geometry_files()
    finder_files()
    lattice_counts()
    sfac_files()
