#!/usr/bin/python3
"""The plain kernels and the fused ones end at the same results to the stop tolerance:

    check_plain_kernels.py CRVK SOURCE

Each job runs twice, with the kernels the processor takes (AVX2 with FMA where it has them) and with
TESSERA_PLAIN_KERNELS=1 (the kernels of a processor without them, two roundings where FMA makes one).
The two may stop a cycle apart when a stop test sits on its threshold, so every refined value must agree
within Eps su of the first run (values and su from the .out's final list), every su within 0.1 %. On a
processor with AVX2 and FMA the two runs must differ somewhere in their output files: otherwise the
variable did not reach the kernels and the comparison says nothing.
"""
import os, re, shutil, subprocess, sys, tempfile

from final_list import refined

crvk, source = (os.path.abspath(a) for a in sys.argv[1:3])
from checks import check, failures


def run(work, code, args, plain):
    env = dict(os.environ, HOME=work, CRVK_THREADS='2',
               CORVALIN=os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin'))
    env.pop('TESSERA_PLAIN_KERNELS', None)
    if plain:
        env['TESSERA_PLAIN_KERNELS'] = '1'
    r = subprocess.run([crvk, code, *args], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env)
    if r.returncode != 0:
        raise SystemExit(f'{code}: exit {r.returncode}\n{r.stdout[-2000:]}')
    c = re.findall(r'Convergence reached at this CYCLE !!!!: CYCLE No\.\s+(\d+)', r.stdout)
    return int(c[-1]) if c else None


def eps(pcr):
    t = open(pcr).read().split('\n')
    i = next(i for i, l in enumerate(t) if l.startswith('!NCY')) + 1
    return float(t[i].split()[1])


cpu = open('/proc/cpuinfo').read() if os.path.exists('/proc/cpuinfo') else ''
fused = bool(re.search(r'^flags.*\bavx2\b', cpu, re.M) and re.search(r'^flags.*\bfma\b', cpu, re.M))

pbso4 = os.path.join(source, 'examples', 'pbso4')
synthetic = os.path.join(source, 'refine', 'console', 'tests', 'data', 'synthetic')
shipped = open(os.path.join(pbso4, 'pbso4.pcr')).read()
asym = '0.00100  0.00100'
assert shipped.count(asym) == 1, 'examples/pbso4/pbso4.pcr no longer holds S_L = D_L = 0.001'
# (name, files, control text or None, code, arguments): the axial-divergence kernels at the example's
# S_L/D_L and at an unequal pair, the time-of-flight shapes, profile matching.
jobs = [
    ('PbSO4 X-ray, S_L/D_L 0.001', [os.path.join(pbso4, f) for f in ('PBSO4.XRA', 'INST_XRY.PRM')], shipped, 'pbso4', []),
    ('PbSO4 X-ray, S_L/D_L 0.02/0.03', [os.path.join(pbso4, f) for f in ('PBSO4.XRA', 'INST_XRY.PRM')],
     shipped.replace(asym, '0.02000  0.03000'), 'pbso4', []),
    ('corundum TOF', [os.path.join(source, 'examples', 'tof', f) for f in ('corundum.pcr', 'corundum_tof.xys')], None,
     'corundum', ['corundum_tof.xys']),
    ('rutile X-ray, profile matching', [os.path.join(synthetic, f) for f in ('lebail_rutile.pcr', 'xray_rutile.dat')],
     None, 'lebail_rutile', []),
]
differ = []
for name, files, text, code, args in jobs:
    runs = []
    for plain in (False, True):
        work = tempfile.mkdtemp()
        for f in files:
            shutil.copy(f, work)
        if text is not None:
            open(os.path.join(work, code + '.pcr'), 'w').write(text)
        e = eps(os.path.join(work, code + '.pcr'))
        cycle = run(work, code, args, plain)
        outputs = {f: open(os.path.join(work, f), 'rb').read() for f in sorted(os.listdir(work))
                   if f.startswith(code) and not f.endswith('.pcr')}
        runs.append((cycle, refined(work, code), outputs))
        shutil.rmtree(work)
    (c1, p1, o1), (c2, p2, o2) = runs
    moved = max(((abs(p2[k][0] - v) / s, k) for k, (v, s) in p1.items() if s > 0 and k in p2), default=(0.0, ''))
    su = max(((abs(p2[k][1] - s) / s, k) for k, (v, s) in p1.items() if s > 0 and k in p2), default=(0.0, ''))
    check(c1 is not None and c2 is not None and set(p1) == set(p2) and moved[0] <= e and su[0] <= 1.0e-3,
          f'{name}: converged at cycles {c1} and {c2} (plain); largest move {moved[0]:.4f} su ({moved[1]}, Eps {e}), '
          f'su {100 * su[0]:.4f} % ({su[1]})')
    if o1 != o2:
        differ.append(name)
if fused:
    check(bool(differ), 'with AVX2 and FMA the plain kernels change the last digits of some output: ' + (', '.join(differ) or 'none'))

sys.exit(1 if failures else 0)
