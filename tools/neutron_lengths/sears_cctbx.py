#!/usr/bin/python3
# Bound coherent neutron scattering lengths (real part) of Sears 1992 from python3-cctbx
# (cctbx.eltbx.neutron.neutron_news_1992_table), in 10^-12 cm as the element table holds them. Elements
# that cctbx's table does not hold are left out (its look-up answers them with another element's row).
# Output: lib/tables/tests/sears_lengths.hpp.
#   /usr/bin/python3 tools/neutron_lengths/sears_cctbx.py > lib/tables/tests/sears_lengths.hpp
from cctbx.eltbx import neutron

SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr "
           "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu "
           "Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf D").split()

rows = []
for s in SYMBOLS:
    try:
        t = neutron.neutron_news_1992_table(s)
    except ValueError:
        continue
    if t.label() != s:
        continue
    rows.append('    {"%s", %.5ff},' % (s.upper(), t.bound_coh_scatt_length().real / 10))

print("// Bound coherent scattering lengths (10^-12 cm) of Sears 1992 as python3-cctbx holds them")
print("// (cctbx.eltbx.neutron). Written by tools/neutron_lengths/sears_cctbx.py; do not edit by hand.")
print("#pragma once\n\n#include <array>\n#include <string_view>\n\nnamespace tables_reference {\n")
print("struct Sears_Length { std::string_view symbol; float b; };")
print("inline constexpr std::array<Sears_Length, %d> Sears_Lengths = {{" % len(rows))
print("\n".join(rows))
print("}};\n\n} // namespace tables_reference")
