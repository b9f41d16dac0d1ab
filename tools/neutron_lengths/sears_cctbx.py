#!/usr/bin/python3
# Bound coherent neutron scattering lengths (real part) of Sears 1992 from python3-cctbx
# (cctbx.eltbx.neutron.neutron_news_1992_table), in 10^-12 cm as the element table holds them. Elements
# that cctbx's table does not hold are left out (its look-up answers them with another element's row).
# Output: lib/tables/tests/sears_lengths.hpp.
#   /usr/bin/python3 tools/neutron_lengths/sears_cctbx.py > lib/tables/tests/sears_lengths.hpp
from sears_table import bound_coherent_lengths

rows = ['    {"%s", %.5ff},' % (s.upper(), b.real / 10) for s, b in bound_coherent_lengths()]

print("// Bound coherent scattering lengths (10^-12 cm) of Sears 1992 as python3-cctbx holds them")
print("// (cctbx.eltbx.neutron). Written by tools/neutron_lengths/sears_cctbx.py; do not edit by hand.")
print("#pragma once\n\n#include <array>\n#include <string_view>\n\nnamespace tables_reference {\n")
print("struct Sears_Length { std::string_view symbol; float b; };")
print("inline constexpr std::array<Sears_Length, %d> Sears_Lengths = {{" % len(rows))
print("\n".join(rows))
print("}};\n\n} // namespace tables_reference")
