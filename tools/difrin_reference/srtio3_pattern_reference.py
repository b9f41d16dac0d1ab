#!/usr/bin/python3
# The SrTiO3 template pattern computed independently: reflections, multiplicities and |F|^2 from
# python3-cctbx (neutron scattering lengths, it1992 X-ray form factors with xraylib's f', f'' at 1.56 A,
# stoichiometric SrTiO3 in
# P m -3 m), the peaks of the pattern summation (TCH pseudo-Voigt, powder Lorentz factor, for X-rays the
# polarisation (1 + cos^2 2theta)/2 of an unpolarised beam, scale 1/V, windows of 25-90 FWHM) summed by
# numpy in double precision. Prints the rows of
# tools/difrin/tests/template_pattern_test.cpp: every 20th point and the maximum, for both radiations.
import math
import numpy as np
from cctbx import crystal, miller, xray

lam, U, V, W, X, Ls, Gs = 1.56, 0.02, -0.02, 0.12, 0.0015, 4900.0, 4900.0
thmin, step, thmax = 1.0, 0.05, 140.0
stlmax = math.sin(math.radians(min((10 + thmax) / 2, 90))) / lam
cs = crystal.symmetry(unit_cell=(3.9, 3.9, 3.9, 90, 90, 90), space_group_symbol="P m -3 m")
atoms = [("Sr", (0.5, 0.5, 0.5), 0.44), ("Ti", (0.0, 0.0, 0.0), 0.34), ("O", (0.5, 0.0, 0.0), 0.53)]


def structure(neutron):
    # one scatterer per site, occupancy 1; cctbx expands the orbit itself
    from cctbx.array_family import flex
    sc = flex.xray_scatterer()
    import xraylib
    for l, x, b in atoms:
        t = xray.scatterer(label=l, site=x, b=b, scattering_type=l)
        if not neutron:
            # the anomalous terms at the wavelength itself (xraylib: f = f0 + Fi - i Fii)
            e = 12.398419843320026 / lam
            z = xraylib.SymbolToAtomicNumber(l)
            t.fp, t.fdp = xraylib.Fi(z, e), -xraylib.Fii(z, e)
        sc.append(t)
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    if neutron:
        xs.scattering_type_registry(table="neutron")
    else:
        xs.scattering_type_registry(table="it1992")
    return xs


def pattern(neutron):
    ms = miller.build_set(cs, anomalous_flag=False, d_min=1 / (2 * stlmax))
    f = ms.structure_factors_from_scatterers(structure(neutron), algorithm="direct").f_calc()
    n = int((thmax - thmin) / step + 1.02)
    x = thmin + step * np.arange(n)
    y = np.zeros(n)
    c = lam * 57.29577951308232
    ls, gs2 = c / Ls, (c / Gs) ** 2
    vol = cs.unit_cell().volume()
    for h, F, m, stl in zip(f.indices(), f.data(), ms.multiplicities().data(), ms.sin_theta_over_lambda_sq().data()):
        s = math.sqrt(stl) * lam
        th = math.asin(s)
        cos = math.cos(th)
        tan = s / cos
        HG = math.sqrt(gs2 / cos**2 + W + (U * tan + V) * tan)
        HL = ls / cos + X * tan
        H = (HG**5 + 2.69269 * HG**4 * HL + 2.42843 * HG**3 * HL**2 + 4.47163 * HG**2 * HL**3 +
             0.07842 * HG * HL**4 + HL**5) ** 0.2
        q = HL / H
        eta = max(1.36603 * q - 0.47719 * q**2 + 0.11116 * q**3, 1e-6)
        k = math.floor(10 * eta + 0.5)
        rng = 25 if k < 3 else 45 if k <= 5 else 60 if k <= 7 else 90
        tt = 2 * math.degrees(th)
        Ik = m * abs(F) ** 2 / vol * 0.5 / (cos * s * s)
        if not neutron:
            Ik *= (1 + math.cos(2 * th) ** 2) / 2
        sel = (x >= tt - rng * H) & (x <= tt + rng * H)
        d = x[sel] - tt
        g = 2 * math.sqrt(math.log(2) / math.pi) / H * np.exp(-4 * math.log(2) * d**2 / H**2)
        l = 2 / (math.pi * H) / (1 + 4 * d**2 / H**2)
        y[sel] += Ik * ((1 - eta) * g + eta * l)
    return y


for neutron in (True, False):
    y = pattern(neutron)
    print("// %s: max %.10g" % ("neutrons" if neutron else "X-rays", y.max()))
    print(", ".join("%.8g" % v for v in y[::20]))
