#!/usr/bin/python3
"""The points of a calculated pattern (no data read) against the range of its control file, read back
from the job's .prf in numpy:

    check_calculated_ranges.py CRVK SOURCE

- 2θ (rutile), energy-dispersive (rutile, bank 10°) and time-of-flight (corundum) patterns calculated
  from their range line span Thmin..Thmax by Step, whatever the kind;
- with a resolution file each range value is the larger of the line's and the file's; a file without
  a range line leaves the reset's 1, 0.02, 150 in the comparison, so an energy range 20..70 keV by 0.01
  is calculated 20..150 by 0.02. The run then warns, naming the range line and the values it used;
  a file whose range line gives the range keeps it, without a warning;
- no calculated pattern is said to have points left out of the fit (it has no observations).
"""
import os, subprocess, sys, tempfile
import numpy as np

crvk, source = (os.path.abspath(a) for a in sys.argv[1:3])
from checks import check, failures, swap

rutile = open(os.path.join(source, 'refine/setup/tests/data/golden/rutile_calc.pcr')).read()
corundum = open(os.path.join(source, 'examples/tof/corundum.pcr')).read()


def rutile_calc(kind, res):
    """Rutile calculated over 15..120 by 0.025 (2θ) or 20..70 keV by 0.01 (energy), Prf 3."""
    t = swap(rutile, [("!Mat Pcr NLI Rpa Sym Sho\n   0   1", "!Mat Pcr NLI Rpa Sym Sho\n   0   0"),
                      ("   0   0   1   0   4   0   1  10", "   0   0   1   0   4   0   3  10"),
                      ("xray_rutile\n!\n", "job\n!Resolution file\njob.irf\n!\n" if res else "job\n!\n")])
    if kind == 'energy':
        return swap(t, [("   2   7   0   0   0   0   0   0   0   0   0   0   0   0  !",
                         "   2   7   0   0   0   0   0   0 %3d   0   2   0   0   0  !" % res),
                        (" 1.540560 1.544390  0.50000   60.000 20.0000  0.8000  0.0000    0.00    0.0000  0.0000\n",
                         "   40.000  4.0000     0\n"),
                        ("    15.0000   0.025000   120.0000   0.000   0.000\n", "    20.0000   0.010000    70.0000\n"),
                        ("  0.00000   21.0  0.00000    0.0  0.00000    0.0 1.540560    0.00   0\n",
                         "    0.0000    0.00    71.000    0.00     0.000    0.00    10.000\n"),
                        ("   0.010500  -0.006300   0.004200", "   0.000000   0.000000   0.010000"),
                        ("      15.000     120.000       1", "      20.000      70.000       1")])
    return swap(t, [("   2   7   0   0   0   0   0   0   0   0   0   0   0   0  !",
                     "   2   7   0   0   0   0   0   0 %3d   0   0   0   0   0  !" % res)])


def corundum_calc(res):
    """examples/tof calculated (Job -3) over its range line 3202.4009..19489.9863 by 4.5093."""
    return swap(corundum, [("  -1   9   1  -5", "  -3   9   1  -5"),
                           ("   1   0   0   0   0   1   0   0   0\n!\n!Ipr",
                            "   1 %3d   0   0   0   1   0   0   0\n%s!\n!Ipr" % (res, "job.irf\n" if res else ""))])


def run(pcr, irf):
    d = tempfile.mkdtemp()
    files = {'job.pcr': pcr, 'job.dat': '! not read: the pattern is calculated\n'}
    if irf is not None:
        files['job.irf'] = irf
    for name, text in files.items():
        open(os.path.join(d, name), 'w').write(text)
    r = subprocess.run([crvk, 'job'], cwd=d, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    check(r.returncode == 0, 'crvk job runs in %s' % d)
    return d, r.stdout


def prf_x(path):
    """The abscissae of the points of a .prf with columns (Prf 3)."""
    return np.array([float(l.split('\t')[0]) for l in open(path).read().splitlines()[4:]
                     if len(l.split('\t')) == 5])


ed_irf = 'ED instrument\nS2ENRG   0.0   0.0   0.0\n0 0 0 0 0 0\n'
cw_irf = 'Diffractometer\n0.004133 -0.007618 0.006255 0.018961 0 0\n'
tof_irf = 'One bank\nTWOTH  90.0\nZD2TOF   0.0   0.0   0.0\nEND\n'
# (case, control file, resolution file, Thmin, Step, Thmax calculated, warned)
cases = [
    ('energy, no resolution file', rutile_calc('energy', 0), None, 20.0, 0.01, 70.0, False),
    ('energy, resolution file without ENRG', rutile_calc('energy', 1), ed_irf, 20.0, 0.02, 150.0, True),
    ('energy, resolution file with ENRG 20 0.01 70', rutile_calc('energy', 1),
     ed_irf.replace('S2ENRG', 'ENRG  20.0 0.01 70.0\nS2ENRG'), 20.0, 0.01, 70.0, False),
    ('energy, ENRG 25 0.005 60 against the line 20 0.01 70', rutile_calc('energy', 1),
     ed_irf.replace('S2ENRG', 'ENRG  25.0 0.005 60.0\nS2ENRG'), 25.0, 0.01, 70.0, True),
    ('2theta, no resolution file', rutile_calc('2theta', 0), None, 15.0, 0.025, 120.0, False),
    ('2theta, resolution file without THRG', rutile_calc('2theta', 1), cw_irf, 15.0, 0.025, 150.0, True),
    ('time of flight, no resolution file', corundum_calc(0), None, 3202.4009, 4.5093, 19489.9863, False),
    ('time of flight, resolution file without TOFRG', corundum_calc(5), tof_irf, 3202.4009, 4.5093, 19489.9863,
     False),
]
for name, pcr, irf, lo, step, hi, warned in cases:
    d, out = run(pcr, irf)
    x = prf_x(os.path.join(d, 'job.prf'))
    lo32, step32 = np.float32(lo), np.float32(step)
    n = int((np.float32(hi) - lo32) / step32 + 1.5)
    want = lo32 + np.arange(n, dtype=np.float32) * step32
    check(len(x) == n and np.allclose(x, want, rtol=0, atol=6e-5 * max(1.0, hi / 100)),
          '%s: the .prf spans %g..%g by %g, %d points (has %d: %s..%s, step %s)'
          % (name, lo, hi, step, n, len(x), x[:1], x[-1:], np.diff(x[:2])))
    said = [l for l in out.splitlines() if 'range line of pattern 1' in l]
    check(bool(said) == warned, '%s: %s' % (name, ('warns: ' + said[0].strip()) if said else
                                          'no warning' + (' (one expected)' if warned else '')))
    # nothing observed, so nothing of the pattern is left out of a fit
    left_out = [l for l in open(os.path.join(d, 'job.out')).read().splitlines() if 'non-positive variance' in l]
    check(not left_out, '%s: no point said to be left out of the fit%s' % (name, ': ' + left_out[0] if left_out else ''))

sys.exit(1 if failures else 0)
