#!/usr/bin/python3
"""Where a reflection's peak lies, with the zero split between the control file and the resolution file
(the instrumental zero), read back from the files of the job in numpy:

    check_peak_positions.py CRVK SOURCE

- for 2θ (rutile calculated from its range, one wavelength), time of flight (examples/tof, one cycle,
  resolution file Res 5) and energy-dispersive patterns (rutile calculated at a bank of 10°, Dtt1 71
  keV·Å), a zero of Z_pcr + Z_irf gives the .prf of the job with the whole zero in the control file:
  the same calculated profile (the points each reflection reaches) and the same ticks;
- the .prf ticks of the energy-dispersive and 2θ jobs lie on the maxima of the calculated column (a
  parabola through the highest point and its neighbours, isolated reflections only), and their Grace
  files (Prf 7) put the Bragg ticks at the same places;
- on the three kinds, the ticks of the .pl2 (Prf 5) and IGOR (Prf 2) files lie at the .prf ticks, and
  those files, the profile and structure CIFs (Rpa -1) and the phase contributions (.sub, Ipr 2) of the
  split zero are those of the whole zero.
"""
import os, shutil, subprocess, sys, tempfile
import numpy as np

crvk, source = (os.path.abspath(a) for a in sys.argv[1:3])
from checks import check, failures, swap

rutile = open(os.path.join(source, 'refine/setup/tests/data/golden/rutile_calc.pcr')).read()
corundum = open(os.path.join(source, 'examples/tof/corundum.pcr')).read()


def rutile_job(kind, zero, irf_zero, prf):
    """A rutile job calculated from the range, the zero zero + irf_zero (the second from the resolution file)."""
    t = swap(rutile, [("!Mat Pcr NLI Rpa Sym Sho\n   0   1", "!Mat Pcr NLI Rpa Sym Sho\n   0   0"),
                      ("   0   0   1   0   4   0   1  10   0   0   0  !", "   0   0   1   0   4   0 %3d  10   0   0   0  !" % prf),
                      ("xray_rutile\n!\n", "job\n!Resolution file\njob.irf\n!\n")])
    if kind == 'ed':
        t = swap(t, [("   2   7   0   0   0   0   0   0   0   0   0   0   0   0  !", "   2   7   0   0   0   0   0   0   1   0   2   0   0   0  !"),
                     ("! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n"
                      " 1.540560 1.544390  0.50000   60.000 20.0000  0.8000  0.0000    0.00    0.0000  0.0000\n",
                      "!  Bkpos    Wdt   Iabscor -> Patt# 1\n   40.000  4.0000     0\n"),
                     ("!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1\n    15.0000   0.025000   120.0000   0.000   0.000\n",
                      "!      Emin      <Step>       Emax    -> Patt#: 1\n    20.0000   0.010000    70.0000\n"),
                     ("!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1\n"
                      "  0.00000   21.0  0.00000    0.0  0.00000    0.0 1.540560    0.00   0\n",
                      "!    Zero    Code      Dtt1    Code      Dtt2    Code   2ThetaBank  -> Patt# 1\n"
                      "  %8.4f    0.00    71.000    0.00     0.000    0.00    10.000\n" % zero),
                     ("   0.010500  -0.006300   0.004200   0.016000   0.008000   0.000000   0.000000    0\n",
                      "   0.000000   0.000000   0.010000   0.000000   0.000000   0.000000   0.000000    0\n"),
                     ("      15.000     120.000       1", "      20.000      70.000       1")])
        x = np.arange(20, 70.0001, 0.01)
    else:
        t = swap(t, [("   2   7   0   0   0   0   0   0   0   0   0   0   0   0  !", "   2   7   0   0   0   0   0   0   1   0   0   0   0   0  !"),
                     (" 1.540560 1.544390  0.50000   60.000 20.0000", " 1.540560 1.540560  0.00000   60.000  4.0000"),
                     ("  0.00000   21.0  0.00000    0.0  0.00000    0.0 1.540560", "  %7.5f   0.00  0.00000    0.0  0.00000    0.0 1.540560" % zero)])
        x = np.arange(15, 120.0001, 0.025)
    data = '\n'.join('%.4f 10 3' % v for v in x) + '\n'
    return {'job.pcr': t, 'job.irf': 'Instrument\nS2ENRG   0.0   0.0   %.4f\n' % irf_zero, 'job.dat': data}, ['job']


def tof_job(zero, irf_zero):
    """examples/tof for one cycle, Res 5: the file's zero irf_zero, the control file's zero."""
    t = swap(corundum, [("   1   0   0   0   0   1   0   0   0\n!\n!Ipr", "   1   5   0   0   0   1   0   0   0\ncorundum.irf\n!\n!Ipr"),
                        ("     3.000    0.00  5000.000", "  %8.3f    0.00  5000.000" % zero),
                        ("\n 20  0.10", "\n  1  0.10")])
    irf = 'One bank\nTWOTH  90.0\nZD2TOF   %.3f   0.0   0.0\nEND\n' % irf_zero
    xys = open(os.path.join(source, 'examples/tof/corundum_tof.xys')).read()
    return {'corundum.pcr': t, 'corundum.irf': irf, 'corundum_tof.xys': xys}, ['corundum', 'corundum_tof.xys']


def set_flags(files, **flags):
    """The control file with the named items of its flag lines (the lines under "!Ipr" or "!Mat") set."""
    name = next(n for n in files if n.endswith('.pcr'))
    lines = files[name].split('\n')
    for i, l in enumerate(lines[:-1]):
        if l.startswith('!Ipr') or l.startswith('!Mat'):
            names = l[1:].split()
            body, _, rest = lines[i + 1].partition('!')
            values = body.split()
            for k, v in flags.items():
                if k in names:
                    values[names.index(k)] = str(v)
            lines[i + 1] = ''.join('%4s' % v for v in values) + ('  !' + rest if _ else '')
    return dict(files, **{name: '\n'.join(lines)})


def run(files, args):
    d = tempfile.mkdtemp()
    for name, text in files.items():
        open(os.path.join(d, name), 'w').write(text)
    r = subprocess.run([crvk] + args, cwd=d, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if not check(r.returncode == 0, 'crvk %s runs in %s' % (' '.join(args), d)):
        print(r.stdout[-2000:])
    return d


def prf_columns(path):
    """The points (x, calculated) and the ticks (x, hkl) of a .prf with columns (Prf 3)."""
    x, yc, ticks = [], [], []
    for l in open(path).read().splitlines()[4:]:
        f = l.split('\t')
        if len(f) >= 7:
            ticks.append((float(f[0]), f[6].strip()))
        elif len(f) == 5:
            x.append(float(f[0]))
            yc.append(float(f[2]))
    return np.array(x), np.array(yc), ticks


def maxima(x, yc, ticks, sep):
    """(tick, maximum) of each reflection with no other tick within sep, away from the ends."""
    t = np.array([p for p, _ in ticks])
    out = []
    for p, _ in ticks:
        if np.sum(np.abs(t - p) < sep) > 1 or p < x[0] + sep or p > x[-1] - sep:
            continue
        near = np.flatnonzero(np.abs(x - p) < sep / 2)
        i = near[np.argmax(yc[near])]
        a, b, c = yc[i - 1], yc[i], yc[i + 1]
        if not a - 2 * b + c < -1e-3 * b:  # a flat top or a cut peak: no parabola
            continue
        out.append((p, x[i] + 0.5 * (a - c) / (a - 2 * b + c) * (x[i + 1] - x[i])))
    return np.array(out)


def grace_ticks(path):
    """The x of the Bragg-position set (the last xy set) of a Grace file."""
    lines = open(path).read().splitlines()
    start = max(i for i, l in enumerate(lines) if l.startswith('@target'))
    xs = []
    for l in lines[start + 2:]:
        if l.startswith('&'):
            break
        xs.append(float(l.split()[0]))
    return np.array(xs)


# The zero in two places against the whole zero in the control file.
cases = [('2theta', lambda z, zi: rutile_job('cw', z, zi, 3), 0.10, 0.35, 'job.prf'),
         ('energy', lambda z, zi: rutile_job('ed', z, zi, 3), 0.10, 0.35, 'job.prf'),
         ('time of flight', tof_job, 1.0, 2.0, 'corundum.prf')]
for name, make, z, zi, prf in cases:
    split = run(*make(z, zi))
    whole = run(*make(z + zi, 0.0))
    a, b = (open(os.path.join(d, prf)).read().splitlines()[2:] for d in (split, whole))
    differ = [i for i in range(min(len(a), len(b))) if a[i] != b[i]]
    check(len(a) == len(b) and not differ,
          '%s: zero %g + instrumental %g gives the profile and ticks of zero %g (%d lines differ%s)'
          % (name, z, zi, z + zi, len(differ), ', first: %r against %r' % (a[differ[0]], b[differ[0]]) if differ else ''))
    if name == 'time of flight':
        continue  # back-to-back exponential peaks have their maximum off the position
    x, yc, ticks = prf_columns(os.path.join(split, prf))
    m = maxima(x, yc, ticks, 1.0)
    dev = np.abs(m[:, 1] - m[:, 0]).max() if len(m) else np.inf
    check(len(m) >= 5 and dev < 0.25 * (x[1] - x[0]),
          '%s: the ticks of %d isolated reflections lie on the calculated maxima (largest distance %.4f)'
          % (name, len(m), dev))
    files, args = make(z, zi)
    files['job.pcr'] = files['job.pcr'].replace('   0   0   1   0   4   0   3  10', '   0   0   1   0   4   0   7  10')
    g = grace_ticks(os.path.join(run(files, args), 'job.agr'))
    gdev = max(np.abs(g - v).min() for v in m[:, 1]) if len(m) and len(g) else np.inf
    check(len(g) == len(ticks) and gdev < 0.25 * (x[1] - x[0]),
          '%s: the Grace file puts its ticks on the same maxima (largest distance %.4f)' % (name, gdev))


def tick_column(path, start, stop=None):
    """The first number of the lines of a file from the line beginning with start, past its BEGIN, to stop."""
    lines = open(path).read().splitlines()
    i = next(j for j, l in enumerate(lines) if l.startswith(start)) + 2
    out = []
    for l in lines[i:]:
        if stop and l.startswith(stop) or not l.strip():
            break
        out.append(float(l.split()[0]))
    return np.array(out)


def body(path, skip=('_audit_creation_date', '# Date', 'X | Date', 'Date of fit', 'X TextBox')):
    """The lines of a file without those that carry the clock."""
    return [l for l in open(path).read().splitlines() if not any(s in l for s in skip)]


# The other writers of positions and zero-corrected axes, on the same jobs.
for name, make, z, zi, prf in cases:
    stem = prf[:-4]
    _, _, ticks = prf_columns(os.path.join(run(*make(z, zi)), prf))
    posr = np.array([p for p, _ in ticks])
    outputs = {'pl2': (dict(Prf=5), [stem + '.pl2']), 'igor': (dict(Prf=2), [prf]),
               'cif': (dict(Rpa=-1), None), 'sub': (dict(Ipr=2), None)}
    for what, (flags, names) in outputs.items():
        dirs = []
        for zz, zzi in ((z, zi), (z + zi, 0.0)):
            files, args = make(zz, zzi)
            dirs.append(run(set_flags(files, **flags), args))
        found = names or sorted(f for f in os.listdir(dirs[0])
                                if f.endswith('.cif' if what == 'cif' else '.sub'))
        check(len(found) > 0, '%s: the job writes its %s files' % (name, what))
        for f in found:
            a, b = (body(os.path.join(d, f)) for d in dirs)
            differ = [i for i in range(min(len(a), len(b))) if a[i] != b[i]]
            check(len(a) == len(b) and not differ,
                  '%s: %s of zero %g + instrumental %g is that of zero %g (%d lines differ%s)'
                  % (name, f, z, zi, z + zi, len(differ),
                     ', first: %r against %r' % (a[differ[0]], b[differ[0]]) if differ else ''))
        if what in ('pl2', 'igor'):
            t = (np.loadtxt(os.path.join(dirs[0], found[0]), usecols=0, ndmin=1) if what == 'pl2'
                 else tick_column(os.path.join(dirs[0], found[0]), 'WAVES     Phase1', 'END'))
            dev = np.abs(t - posr).max() if len(t) == len(posr) else np.inf
            check(dev < (2e-4 if what == 'pl2' else 2e-3),
                  '%s: the %s ticks (%d) lie at the .prf ticks (%d; largest distance %.4f)'
                  % (name, what, len(t), len(posr), dev))

sys.exit(1 if failures else 0)
