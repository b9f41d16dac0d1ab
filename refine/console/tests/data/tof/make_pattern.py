# The observed pattern of tof_cscl.pcr written out in numpy, without the engine: background 200, each
# reflection Scale * Mult * (1/2 * 2 sin(theta_bank) * d^4) * F^2 (cctbx) spread by a unit-area Gaussian of
# variance Sig-1 d^2 centred at Zero + Dtt1 d + Dtt2 d^2; sigma = sqrt(y). Arguments: data file, bank
# angle (degrees), scale, a. Exit 77 without cctbx.
import sys, math
import numpy as np
try:
    from nacl_cscl import structure_factors
except ImportError:
    sys.exit(77)
dat, bank, scale, a = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
F2, d, mult = structure_factors(a, d_min=0.45)
I = scale * mult * 0.5 * 2 * math.sin(math.radians(bank / 2)) * d ** 4 * F2
T = 5.0 + 7000.0 * d - 1.5 * d * d
sig = np.sqrt(40.0 * d * d)
t = np.arange(4000.0, 16000.0 + 1e-6, 2.0)
y = np.full_like(t, 200.0)
for Ik, Tk, sk in zip(I, T, sig):
    m = np.abs(t - Tk) < 12 * sk
    y[m] += Ik * np.exp(-0.5 * ((t[m] - Tk) / sk) ** 2) / (sk * math.sqrt(2 * math.pi))
with open(dat, 'w') as o:
    o.write('made in numpy: NaCl in P m -3 m, a = %.4f, scale %.1f\n' % (a, scale))
    for k in range(5):
        o.write('!\n')
    for x, v in zip(t, y):
        o.write('%10.2f %14.5f %12.5f\n' % (x, v, math.sqrt(v)))
