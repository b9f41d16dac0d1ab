#!/usr/bin/python3
"""Reference |F|^2 of a P 1 21 1 structure displaced by symmetry-mode amplitudes: the positions are
the reference positions plus amplitude x coefficient x vector of every mode record of the atom, and
cctbx computes the direct structure factors with neutron scattering lengths.
Prints C++ table rows for refine/sfac/tests/sfac_modes_test.cpp."""
from cctbx import crystal, miller, xray
from cctbx.array_family import flex

sym = crystal.symmetry(unit_cell=(5.1, 6.2, 7.3, 90, 101, 90), space_group_symbol="P 1 21 1")
atoms = [("Ti1", "Ti", (0.1, 0.2, 0.3), 0.5), ("O1", "O", (0.4, 0.15, 0.8), 0.8), ("O2", "O", (0.7, 0.6, 0.05), 1.1)]
# mode, atom, vector, coefficient
modes = [(1, "Ti1", (0, 0, 1), 0.5), (2, "O1", (1, 0, 0), 0.25), (2, "O2", (0, 1, 0), 0.125),
         (2, "O1", (0, 0, 1), 0.2), (1, "Zn9", (1, 1, 1), 1.0)]
amps = {1: 0.04, 2: -0.06}
indices = [(1, 0, 0), (1, 1, 1), (2, 1, -1), (0, 3, 2), (1, 2, 3), (3, 1, -2)]

for label, amp_set in (("zero", {1: 0.0, 2: 0.0}), ("displaced", amps)):
    scat = []
    for name, typ, xyz, B in atoms:
        p = list(xyz)
        for m, a, v, c in modes:
            if a == name:
                for k in range(3):
                    p[k] += amp_set[m] * c * v[k]
        scat.append(xray.scatterer(label=name, site=tuple(p), u=B / (8 * 3.141592653589793 ** 2), scattering_type=typ))
    xs = xray.structure(crystal_symmetry=sym, scatterers=flex.xray_scatterer(scat))
    xs.scattering_type_registry(table="neutron")
    ms = miller.set(sym, flex.miller_index(indices), anomalous_flag=False)
    f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    b = {t: xs.scattering_type_registry().gaussian(t).c() for t in ("Ti", "O")}
    print(f"// {label}: b(Ti) = {b['Ti']:.6f}, b(O) = {b['O']:.6f}")
    for h, v in zip(f.indices(), f.data()):
        print(f"    {{{{{h[0]}, {h[1]}, {h[2]}}}, {abs(v) ** 2:.9g}}},")
