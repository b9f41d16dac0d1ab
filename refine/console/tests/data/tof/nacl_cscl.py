# NaCl in the CsCl arrangement of tof_cscl.pcr (P m -3 m, Na 1a B 0.8, Cl 1b B 0.7, the file's
# occupancies) by cctbx with its neutron lengths: F^2 in the listing's unit (1e-12 cm)^2, d, multiplicity.
import math
import numpy as np
from cctbx import crystal, xray, miller
from cctbx.array_family import flex


def structure(a):
    cs = crystal.symmetry(unit_cell=(a, a, a, 90, 90, 90), space_group_symbol='P m -3 m')
    occ = 0.02083 * 48  # the control file's occupancy times the general multiplicity
    sc = flex.xray_scatterer()
    for label, x, b in (('Na', 0.0, 0.8), ('Cl', 0.5, 0.7)):
        sc.append(xray.scatterer(label, site=(x, x, x), u=b / (8 * math.pi ** 2), occupancy=occ, scattering_type=label))
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    xs.scattering_type_registry(table='neutron')
    return cs, xs


def structure_factors(a, indices=None, d_min=None):
    cs, xs = structure(a)
    if indices is None:
        ms = miller.build_set(cs, anomalous_flag=False, d_min=d_min)
    else:
        ms = miller.set(cs, flex.miller_index(indices), anomalous_flag=False)
    f = ms.structure_factors_from_scatterers(xs, algorithm='direct').f_calc()
    F2 = np.abs(np.array(f.data())) ** 2 / 100.0
    return F2, np.array(ms.d_spacings().data()), np.array(ms.multiplicities().data())
