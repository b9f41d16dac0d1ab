#!/usr/bin/env python3
"""Exact transmission A(muR, 2theta) of a cylinder (radius 1, beam normal to the axis) by scipy's
adaptive double quadrature over the cross-section, for the tables of lib/math/tests and
refine/console/tests: A = (1/pi) * integral over the disk of exp(-muR (l_in + l_out)).
Run: python3 tools/absorption/cylinder_reference.py [fine]"""
import numpy as np
from scipy import integrate

def transmission(mu, tth):
    t = np.radians(tth)
    c, s = np.cos(t), np.sin(t)
    def f(x, y):
        l_in = x + np.sqrt(max(0.0, 1 - y * y))
        b = x * c + y * s
        l_out = -b + np.sqrt(max(0.0, b * b - (x * x + y * y - 1)))
        return np.exp(-mu * (l_in + l_out))
    v, err = integrate.dblquad(f, -1, 1, lambda y: -np.sqrt(1 - y * y), lambda y: np.sqrt(1 - y * y),
                               epsabs=1e-13, epsrel=1e-10)
    return v / np.pi

def coarse_table():
    """The 10-degree tables of lib/math/tests/cylinder_absorption_test.cpp."""
    for mu in (0.1, 0.5, 1.0, 2.0, 3.0, 5.0, 10.0):
        print("    {%.1f, {" % mu + ", ".join("%.9e" % transmission(mu, t) for t in range(0, 181, 10)) + "}},")

def fine_table():
    """The 2-degree tables of refine/console/tests/absorption_job_test.cpp."""
    for mu in (0.5, 3.0, 8.0):
        print("    {%.1f, {" % mu + ", ".join("%.9e" % transmission(mu, t) for t in range(0, 181, 2)) + "}},")


if __name__ == "__main__":
    import sys
    fine_table() if sys.argv[1:] == ["fine"] else coarse_table()
