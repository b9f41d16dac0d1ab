# The listed Icalc of a time-of-flight job (.out) against Scale * Mult * (1/2 * 2 sin(theta_bank) * d^4) * F^2,
# with F, d and the multiplicities from cctbx and the neutron lengths of its table (fm; the listing's
# unit is 1e-12 cm). Arguments: listing, bank angle (degrees), scale, a. Exit 77 without cctbx.
import sys, math
import numpy as np
try:
    from nacl_cscl import structure_factors
except ImportError:
    sys.exit(77)
out, bank, scale, a = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
rows = []
lines = open(out).read().splitlines()
i = next(k for k, l in enumerate(lines) if 'Icalc' in l and 'd-hkl' in l)
for l in lines[i + 2:]:
    w = l.split()
    if len(w) < 15:
        break
    rows.append((int(w[2]), int(w[3]), int(w[4]), float(w[8]), float(w[14])))
F2, d, mult = structure_factors(a, [r[:3] for r in rows])
ref = scale * mult * 0.5 * 2 * math.sin(math.radians(bank / 2)) * d ** 4 * F2
got = np.array([r[3] for r in rows])
assert len(rows) > 40, len(rows)
assert np.allclose(np.array([r[4] for r in rows]), d, atol=2e-6)
bad = np.abs(got - ref) > 0.05 + 1e-4 * ref  # Icalc is printed with one decimal
assert not bad.any(), list(zip(np.array(rows)[bad][:5].tolist(), ref[bad][:5]))
print(len(rows), 'reflections; largest deviation', np.max(np.abs(got - ref)))
