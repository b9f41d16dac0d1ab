#!/usr/bin/python3
"""f' and f'' of Zn and O from xraylib (Fi, -Fii) at wavelengths around the Zn K edge (1.2837 A), the
wavelengths as given and the energy hc/lambda (CODATA 2018 hc), for the structure-factor module's test.

    /usr/bin/python3 tools/sfac_peers/xraylib_anomalous_edge.py > lib/sfac/tests/data/xraylib_zn_edge.txt
"""
import xraylib

HC = 12.398419843320026
print("# xraylib Fi, -Fii (tools/sfac_peers/xraylib_anomalous_edge.py): lambda  Zn f' f''  O f' f''")
for lam in (1.20, 1.25, 1.27, 1.28, 1.29, 1.30, 1.32, 1.35, 1.45):
    e = HC / lam
    print(f"{lam:.4f} {xraylib.Fi(30, e):.6f} {-xraylib.Fii(30, e):.6f} {xraylib.Fi(8, e):.6f} {-xraylib.Fii(8, e):.6f}")
