#!/usr/bin/python3
# Imaginary parts of the bound coherent neutron scattering lengths of Sears 1992 (absorbing nuclei), from
# python3-cctbx (cctbx.eltbx.neutron.neutron_news_1992_table), in 10^-12 cm with cctbx's sign
# (b = b' + i b'', b'' < 0 for absorption), for the rows of the element table whose element cctbx holds.
# Output: lib/tables/src/element_imaginary_lengths.inc
#   /usr/bin/python3 tools/neutron_lengths/sears_imaginary_cctbx.py > lib/tables/src/element_imaginary_lengths.inc
from cctbx.eltbx import neutron

SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr "
           "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu "
           "Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf").split()

print("// Imaginary parts (10^-12 cm, b = b' + i b'') of the bound coherent scattering lengths of Sears 1992 as")
print("// python3-cctbx holds them (cctbx.eltbx.neutron), by element-table symbol. Written by")
print("// tools/neutron_lengths/sears_imaginary_cctbx.py; do not edit by hand.")
for s in SYMBOLS:
    try:
        t = neutron.neutron_news_1992_table(s)
    except ValueError:
        continue
    if t.label() != s:
        continue
    b = t.bound_coh_scatt_length()
    if b.imag != 0.0:
        print('{"%s", %.5ff},' % (s.upper(), b.imag / 10))
