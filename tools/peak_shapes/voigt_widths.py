#!/usr/bin/python3
# The FWHM of the Voigt profile, from scipy.special.voigt_profile, for checking the pseudo-Voigt to
# Voigt width conversion: the Voigt FWHM is homogeneous in its two widths, so one column serves every
# pair, H(HG, HL) = (HG + HL) g(rho) with rho = HL/(HG + HL). Columns: rho, g(rho).
# Output: refine/cycle/tests/data/voigt_fwhm.txt.
import numpy as np
from scipy.special import voigt_profile
from scipy.optimize import brentq

LN2 = np.log(2.0)


def voigt_fwhm(hg, hl):
    if hg == 0.0:
        return hl
    sigma = hg / (2.0 * np.sqrt(2.0 * LN2))
    gamma = hl / 2.0
    peak = voigt_profile(0.0, sigma, gamma)
    return 2.0 * brentq(lambda x: voigt_profile(x, sigma, gamma) - peak / 2.0, 0.0, 10.0 * (hg + hl), xtol=1e-15)


print("# Voigt FWHM for HG + HL = 1 from scipy.special.voigt_profile (tools/peak_shapes/voigt_widths.py)")
print("# rho = HL/(HG + HL), g = FWHM/(HG + HL)")
for rho in np.linspace(0.0, 1.0, 101):
    print("%.4f %.12f" % (rho, voigt_fwhm(1.0 - rho, rho)))
