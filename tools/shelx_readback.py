#!/usr/bin/python3
# Reads the SHELX instruction files the engine's tests keep as golden copies with iotbx.shelx
# (python3-cctbx) and checks them against the phase they were written from: space group, cell,
# fractional coordinates and U (isotropic or, through cctbx adptbx, the Uij). Run by hand:
#   /usr/bin/python3 tools/shelx_readback.py > tools/shelx_readback.txt
import os
import sys

from cctbx import adptbx
import iotbx.shelx

here = os.path.dirname(os.path.abspath(__file__))
golden = os.path.join(here, "..", "refine", "output", "tests", "data", "pbso4.ins")

# The PbSO4 job (refine/console/tests/data/pbso4_xy.pcr): P n m a, the cell and the five sites.
expected_cell = (8.48, 5.398, 6.958, 90.0, 90.0, 90.0)
expected_sites = {
    "Pb": (0.1882, 0.25, 0.167),
    "S": (0.063, 0.25, 0.686),
    "O1": (-0.095, 0.25, 0.6),
    "O2": (0.181, 0.25, 0.543),
    "O3": (0.085, 0.026, 0.806),
}
biso = 0.78957

xs = iotbx.shelx._cctbx_xray_structure_from(file=open(golden))
sg = xs.space_group_info()
ok = True
print("space group:", sg.type().lookup_symbol(), "(hall %s)" % sg.type().hall_symbol())
ok &= sg.type().lookup_symbol() == "P n m a"
cell = xs.unit_cell().parameters()
print("cell:", " ".join("%.4f" % v for v in cell))
ok &= all(abs(a - b) < 1e-4 for a, b in zip(cell, expected_cell))
for sc in xs.scatterers():
    x = sc.site
    u = sc.u_iso if not sc.flags.use_u_aniso() else adptbx.u_star_as_u_iso(xs.unit_cell(), sc.u_star)
    print("%-4s %-3s x=%8.5f %8.5f %8.5f  occ=%.5f  Uiso=%.5f" % (sc.label, sc.scattering_type, x[0], x[1], x[2], sc.occupancy, u))
    e = {k.upper(): v for k, v in expected_sites.items()}[sc.label.upper()]
    ok &= all(abs(a - b) < 1e-5 for a, b in zip(x, e))
    ok &= abs(u - biso / (8 * 3.14159265 ** 2)) < 1e-5
    ok &= abs(sc.occupancy - 1.0) < 1e-5
print("sites:", len(xs.scatterers()))
ok &= len(xs.scatterers()) == 5

# The anisotropic Pb of the anisotropic test: U11 0.01, U22 0.02, U33 0.03, U13 0.004 (Cartesian frame
# of the orthorhombic cell: the same numbers).
xa = iotbx.shelx._cctbx_xray_structure_from(file=open(golden.replace("pbso4.ins", "pbso4_aniso.ins")))
pb = [s for s in xa.scatterers() if s.label.upper() == "PB"][0]
ucart = adptbx.u_star_as_u_cart(xa.unit_cell(), pb.u_star)
print("Pb Ucart (11 22 33 12 13 23):", " ".join("%.5f" % v for v in ucart))
ok &= pb.flags.use_u_aniso()
ok &= all(abs(a - b) < 1e-5 for a, b in zip(ucart, (0.01, 0.02, 0.03, 0.0, 0.004, 0.0)))
print("agrees with the phase:", ok)
sys.exit(0 if ok else 1)
