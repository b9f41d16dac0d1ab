#!/usr/bin/python3
# Imaginary parts of the bound coherent neutron scattering lengths of Sears 1992 (absorbing nuclei), from
# python3-cctbx (cctbx.eltbx.neutron.neutron_news_1992_table), in 10^-12 cm with cctbx's sign
# (b = b' + i b'', b'' < 0 for absorption), for the rows of the element table whose element cctbx holds.
# Output: lib/tables/src/element_imaginary_lengths.inc
#   /usr/bin/python3 tools/neutron_lengths/sears_imaginary_cctbx.py > lib/tables/src/element_imaginary_lengths.inc
from sears_table import bound_coherent_lengths

print("// Imaginary parts (10^-12 cm, b = b' + i b'') of the bound coherent scattering lengths of Sears 1992 as")
print("// python3-cctbx holds them (cctbx.eltbx.neutron), by element-table symbol. Written by")
print("// tools/neutron_lengths/sears_imaginary_cctbx.py; do not edit by hand.")
for s, b in bound_coherent_lengths():
    if b.imag != 0.0:
        print('{"%s", %.5ff},' % (s.upper(), b.imag / 10))
