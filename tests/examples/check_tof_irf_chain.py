#!/usr/bin/python3
"""A time-of-flight run's TOF_irf_file.irf used, as written, by a Res 5 job:

    check_tof_irf_chain.py CRVK SOURCE DATA

For corundum (examples/tof, one bank at 90 degrees) and spinel (DATA: GSAS-II peer data, one bank at
150 degrees), the first job refines with its own instrument and widths and writes TOF_irf_file.irf.
The second job is the same control file with Res 5 naming that file, its Zero, Dtt1, Dtt2, sigma,
gamma, alpha and beta terms set to 0 (the file holds them) and its codes numbered by the program: it
must refine every value the two jobs share to the first run's within 1 su, with the same chi2 within
2 %. The same job keeping the first one's Dtt1 (which the file's would be added to) is refused, and one
keeping alpha and beta is warned about.
"""
import os, re, shutil, subprocess, sys, tempfile

crvk, source, data = (os.path.abspath(a) for a in sys.argv[1:4])
from checks import check, failures


def run(work, code, data_file):
    env = dict(os.environ, HOME=work, CORVALIN=os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin'))
    return subprocess.run([crvk, code, data_file], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          env=env)


def refined(work, code):
    t = open(os.path.join(work, code + '.out'), errors='replace').read()
    t = t[t.index('FINAL VALUES AND SIGMA'):]
    return {m.group(1): (float(m.group(2)), float(m.group(3)))
            for m in re.finditer(r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\(\s*\+/-\s+(\S+)\s*\)', t)}


def chi2(stdout):
    return float(re.findall(r'Chi2:\s+([0-9.]+)', stdout)[-1])


def zero_numbers(l):
    return re.sub(r'-?\d+\.\d*', lambda m: ('%' + str(len(m.group(0))) + '.3f') % 0.0, l)


def res5(text, keep_dtt=False, keep_ab=False):
    """The control file as a Res 5 job on TOF_irf_file.irf."""
    t, out, i = text.split('\n'), [], 0
    while i < len(t):
        l = t[i]
        if l.startswith('!Job Npr'):
            names, w = l[1:].split(), t[i + 1].split()
            w[names.index('Res')], w[names.index('Aut')] = '5', '1'
            out += [l, ''.join('%4s' % x for x in w), '!  Resolution file for Pattern#   1', 'TOF_irf_file.irf']
            i += 2
        elif l.startswith('!    Zero    Code      Dtt1') and not keep_dtt:
            f = t[i + 1].split()
            out += [l, '%10.3f%8.2f%10.3f%8.2f%10.3f%8.2f%10.3f' % (0, 0, 0, 0, 0, 0, float(f[6]))]
            i += 2
        elif l.startswith('!     Sig-2') or l.startswith('!    Gam-2'):
            out += [l, zero_numbers(t[i + 1]), zero_numbers(t[i + 2])]
            i += 3
        elif 'alph0' in l and 'beta0' in l and not keep_ab:
            f = t[i + 1].split()
            out += [l, ''.join('%12.6f' % v for v in (float(f[0]), float(f[1]), 0, 0, 0, 0)), zero_numbers(t[i + 2])]
            i += 3
        else:
            out.append(l)
            i += 1
    return '\n'.join(out)


for name, pcr, xys in (('corundum', os.path.join(source, 'examples', 'tof', 'corundum.pcr'),
                        os.path.join(source, 'examples', 'tof', 'corundum_tof.xys')),
                       ('spinel', os.path.join(data, 'spinel.pcr'), os.path.join(data, 'spinel_tof.xys'))):
    work = tempfile.mkdtemp()
    shutil.copy(pcr, os.path.join(work, 'first.pcr'))
    shutil.copy(xys, work)
    d = os.path.basename(xys)
    r1 = run(work, 'first', d)
    check(r1.returncode == 0 and os.path.isfile(os.path.join(work, 'TOF_irf_file.irf')),
          f'{name}: first run, exit {r1.returncode}, TOF_irf_file.irf written')
    p1 = refined(work, 'first')
    text = open(os.path.join(work, 'first.pcr')).read()   # rewritten with the refined values
    open(os.path.join(work, 'second.pcr'), 'w').write(res5(text))
    r2 = run(work, 'second', d)
    p2 = refined(work, 'second') if r2.returncode == 0 else {}
    shared = [k for k in p1 if k in p2]
    worst = max(((abs(p2[k][0] - p1[k][0]) / p1[k][1], k) for k in shared if p1[k][1] > 0), default=(float('inf'), ''))
    c1, c2 = chi2(r1.stdout), chi2(r2.stdout) if r2.returncode == 0 else float('inf')
    check(r2.returncode == 0 and len(shared) >= 5 and worst[0] <= 1.0 and abs(c2 / c1 - 1) < 0.02,
          f'{name}: Res 5 from the written file, exit {r2.returncode}: {len(shared)} shared values, largest move '
          f'{worst[0]:.3f} su ({worst[1]}), chi2 {c1} -> {c2}')
    open(os.path.join(work, 'dtt.pcr'), 'w').write(res5(text, keep_dtt=True))
    r3 = run(work, 'dtt', d)
    check(r3.returncode == 1 and 'is added to the resolution file' in r3.stdout + r3.stderr,
          f'{name}: the first run\'s Dtt1 kept: exit {r3.returncode}, refused with the reason')
    open(os.path.join(work, 'ab.pcr'), 'w').write(res5(text, keep_ab=True))
    r4 = run(work, 'ab', d)
    said = 'the phase\'s alph0, beta0, alph1 and beta1 are added to them'
    check(said in r4.stdout and said in open(os.path.join(work, 'ab.out'), errors='replace').read(),
          f'{name}: alpha and beta kept: warned on the terminal and in the listing')

sys.exit(1 if failures else 0)
