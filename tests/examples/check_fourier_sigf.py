#!/usr/bin/python3
"""sigma(F) of the Fourier file against sigma(|F|) = |F| sigma(F^2) / (2 F^2) from the job's own data.

    check_fourier_sigf.py CRVK FOLDER INT

FOLDER/ref.pcr refines PbSO4 against the single-crystal F^2 data INT and writes the Fourier file
(Fou 2: h k l Fo sigma(F)). Each reflection's sigma(F) must be |Fo| sigma(F^2) / (2 F^2obs) from the
F^2 and sigma(F^2) of INT, worked out here in numpy (the file's two decimals allowed for), or, for F
near 0 where that is smaller, sqrt(sigma(F^2)) on the scale of Fo.
"""
import os, shutil, subprocess, sys, tempfile
import numpy as np

crvk, folder, source = (os.path.abspath(a) for a in sys.argv[1:4])
work = tempfile.mkdtemp()
shutil.copy(os.path.join(folder, 'ref.pcr'), work)
shutil.copy(source, os.path.join(work, 'ref.int'))
subprocess.run([crvk, 'ref'], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
obs = {}
for l in open(source).read().splitlines()[4:]:
    f = l.split()
    if len(f) >= 5 and not l.startswith('!'):
        obs[tuple(map(int, f[:3]))] = (float(f[3]), float(f[4]))
got, want, fo = [], [], []
for l in open(os.path.join(work, 'ref.fou')).read().splitlines()[1:]:
    f = l.split()
    if len(f) != 5:
        continue
    G, s = obs[tuple(map(int, f[:3]))]
    Fo, sF = float(f[3]), float(f[4])
    if G > 0 and Fo > 0:
        got.append(sF)
        fo.append(Fo)
        want.append(min(Fo * s / (2 * G), np.sqrt(s * Fo * Fo / G)))
got, want, fo = np.array(got), np.array(want), np.array(fo)
# Two decimals of sigma(F), and of Fo, which enters the numpy value.
bad = np.abs(got - want) > 0.006 + want * (0.01 + 0.005 / fo)
for i in np.nonzero(bad)[0][:5]:
    print('  Fo', fo[i], 'file sigma(F)', got[i], 'numpy', want[i])
print(f'{len(got)} reflections; median sigma(F) file / numpy {np.median(got[want > 0.05] / want[want > 0.05]):.4f}; '
      f'{bad.sum()} outside the file rounding')
sys.exit(1 if len(got) < 1000 or bad.any() else 0)
