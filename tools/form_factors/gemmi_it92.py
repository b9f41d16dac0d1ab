#!/usr/bin/python3
# Reference X-ray form factors (International Tables four-Gaussian fits) from python3-gemmi, for the
# analytic record of the engine's form-factor rule: f0 of Pb, S and O at (sin(theta)/lambda)^2 = s2.
# Output: the rows of the table in refine/sfac/tests/form_factor_test.cpp.
import gemmi

for el in ["Pb", "S", "O"]:
    it = gemmi.Element(el).it92
    for s2 in (0.0, 0.05, 0.25, 1.0, 2.5):
        print('        {"%s", %.2f, %.6f},' % (el.lower(), s2, it.calculate_sf(s2)))
