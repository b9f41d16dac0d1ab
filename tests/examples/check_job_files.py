#!/usr/bin/python3
"""The reflection rows of the files a job writes for other programs, read back here and compared with
the job's own listing (.out) and data file, in numpy:

    check_job_files.py CRVK SOURCE

- the maximum-entropy data set (Fou 6) of examples/pbso4 (X-ray, two wavelengths) and examples/tof:
  NREF1 rows, one per first-wavelength reflection of the listing whose peak lies on the measured
  points; |Fo|^2 Mult LP CORR / Iobs the same for every strong reflection (LP of the X-ray job with its
  monochromator term; d^4 for one TOF bank, d from the listing); sigma(F) = |Fo| sigma(I) / (2 Iobs);
- the Fourier files of Fou 1 to 4 (and -1, -4) of the X-ray job: one row per measured reflection;
- the TOF Fourier file (Fou 4): the same reflections, none outside the measured range, Fo^2/Fc^2 =
  Iobs/Icalc of the listing;
- the grouped-intensity lists of profile matching (examples/pbso4_anneal/lb.pcr, More 1, Jvi 11 and
  12): one row per first-wavelength reflection, each group's sum the sum of its members' listed Iobs
  (Jvi 11), every member of a group carrying that sum (Jvi 12);
- the maximum-entropy data set of a nuclear + magnetic neutron job (examples/magnetic mno_fit): the
  nuclear phase's reflections, not the magnetic phase's (which have no nuclear F); |Fo|^2 Mult LP / Iobs
  the same for each (LP 1 / (sin^2 theta cos theta)), the sign of Fo that of 4 (b_Mn -/+ b_O) (Sears'
  lengths, -3.73 and 5.803 fm).
"""
import os, re, shutil, subprocess, sys, tempfile
import numpy as np

crvk, source = (os.path.abspath(a) for a in sys.argv[1:3])
from checks import check, failures


def set_items(text, header, items):
    """The control file with the named items of the line under the header line (starting so) set."""
    t = text.split('\n')
    for i, l in enumerate(t):
        if l.startswith(header):
            names = l[1:].split()
            w = t[i + 1].split('!')[0].split()
            for k, v in items.items():
                w[names.index(k)] = v
            t[i + 1] = ''.join('%4s' % x for x in w)
            return '\n'.join(t)
    raise SystemExit('no line ' + header)


def run(files, code, text, *args):
    work = tempfile.mkdtemp()
    for f in files:
        shutil.copy(f, work)
    open(os.path.join(work, code + '.pcr'), 'w').write(text)
    env = dict(os.environ, HOME=work, CORVALIN=os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin'))
    r = subprocess.run([crvk, code, *args], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env)
    if r.returncode != 0:
        raise SystemExit(f'{code}: exit {r.returncode}\n{r.stdout[-2000:]}')
    return work


def listing(path):
    """The reflection table of the listing: per row a dict by column name (the first block's names)."""
    rows, names = [], None
    for l in open(path, errors='replace'):
        f = l.split()
        if l.startswith('   No.  Code'):
            names = f
            continue
        if names and len(f) == len(names) and f[0].isdigit():
            rows.append({n: (int(x) if n in ('No.', 'Code', 'H', 'K', 'L', 'Mult') else float(x)) for n, x in zip(names, f)})
    return rows


def hkl(r):
    return (r['H'], r['K'], r['L'])


def position(r):
    return r['2theta/TOF'] if '2theta/TOF' in r else r['2theta']


def data_range(kind, path, pcr=None):
    """The abscissae the job uses: the data file's, within the control file's limits when it gives them."""
    if pcr:
        t = pcr.split('\n')
        i = next(i for i, l in enumerate(t) if l.startswith('!NCY'))
        w = t[i + 1].split()
        if len(w) >= 9:
            a, b = data_range(kind, path)
            return max(a, float(w[6])), min(b, float(w[8]))
    if kind == 'xys':
        x = np.array([float(l.split()[0]) for l in open(path) if re.match(r'\s*[0-9.]+\s+[-0-9.]+', l)])
        return x.min(), x.max()
    f = open(path).read().split('\n')[0].split()   # CPD header: start, step, end
    return float(f[0]), float(f[2])


def mem_rows(path):
    lines = open(path).read().split('\n')
    nref = int(lines[lines.index('# NREF1') + 1])
    rows = [l.split() for l in lines[lines.index('# NREF1') + 3:] if l.strip()]
    return nref, {tuple(map(int, r[:3])): tuple(map(float, r[3:6])) for r in rows}, len(rows)


def measured(rows, lo, hi):
    return {hkl(r): r for r in rows if r['Code'] == 1 and lo <= position(r) <= hi}


def check_mem(name, work, code, rows, lo, hi, lp):
    nref, mem, n = mem_rows(os.path.join(work, code + '_dys.mem'))
    want = measured(rows, lo, hi)
    check(nref == n == len(mem) == len(want) and set(mem) == set(want),
          f'{name}: NREF1 {nref}, {n} rows, {len(want)} measured first-wavelength reflections in the listing')
    strong = [h for h, r in want.items() if h in mem and r['Iobs'] > 50 and lo + 0.05 * (hi - lo) < position(r) < hi - 0.05 * (hi - lo)]
    q = np.array([(mem[h][0] ** 2 + mem[h][1] ** 2) * want[h]['Mult'] * lp(want[h]) * want[h]['CORR'] / want[h]['Iobs']
                  for h in strong])
    spread = np.abs(q / np.median(q) - 1).max() if len(q) else np.inf
    check(len(q) > 20 and spread < 0.01, f'{name}: |Fo|^2 Mult LP CORR / Iobs of {len(q)} strong reflections within {spread:.4f}')
    s = np.array([mem[h][2] for h in strong])
    sw = np.array([np.hypot(mem[h][0], mem[h][1]) * want[h]['Sigma'] / (2 * want[h]['Iobs']) for h in strong])
    dev = np.abs(s / sw - 1).max() if len(s) else np.inf
    check(dev < 0.02, f'{name}: sigma(F) against |Fo| sigma(I) / (2 Iobs) within {dev:.4f}')


# Constant wavelength, X-rays with Kalpha1,2 and a monochromator.
pb = os.path.join(source, 'examples', 'pbso4')
text = open(os.path.join(pb, 'pbso4.pcr')).read()
work = run([os.path.join(pb, 'PBSO4.XRA'), os.path.join(pb, 'INST_XRY.PRM')], 'pbso4',
           set_items(text, '!Ipr Ppl Ioc', {'Fou': '6'}))
cthm = 0.4286


def lp_xray(r):
    th = np.radians(position(r) / 2)
    return (1 + cthm * np.cos(2 * th) ** 2) / (np.sin(th) ** 2 * np.cos(th))


lo, hi = data_range('cpd', os.path.join(pb, 'PBSO4.XRA'))
check_mem('X-ray Fou 6', work, 'pbso4', listing(os.path.join(work, 'pbso4.out')), lo, hi, lp_xray)

# The Fourier files of the other kinds: one row per measured first-wavelength reflection.
rows = listing(os.path.join(work, 'pbso4.out'))
want = measured(rows, lo, hi)
for fou, fields in (('1', 7), ('2', 5), ('3', 7), ('4', 6), ('-1', 7), ('-4', 6)):
    w = run([os.path.join(pb, 'PBSO4.XRA'), os.path.join(pb, 'INST_XRY.PRM')], 'pbso4',
            set_items(text, '!Ipr Ppl Ioc', {'Fou': fou}))
    got = [tuple(map(int, l.split()[:3])) for l in open(os.path.join(w, 'pbso4.fou'))
           if len(l.split()) == fields and re.match(r'\s*-?\d+\s+-?\d+\s+-?\d+\s', l)]
    check(len(got) == len(set(got)) == len(want) and set(got) == set(want),
          f'X-ray Fou {fou}: {len(got)} rows for {len(want)} measured first-wavelength reflections')

# Time of flight, one bank: the maximum-entropy set and the Fourier file.
tof = os.path.join(source, 'examples', 'tof')
text = open(os.path.join(tof, 'corundum.pcr')).read()
xys = os.path.join(tof, 'corundum_tof.xys')
# The run takes the range of a TOF X,Y,sigma file from its points; the control file's TOF-min and
# TOF-max are what the run wrote there last.
lo, hi = data_range('xys', xys)
work = run([xys], 'c6', set_items(text, '!Ipr Ppl Ioc', {'Fou': '6'}), 'corundum_tof.xys')
rows = listing(os.path.join(work, 'c6.out'))
check_mem('TOF Fou 6', work, 'c6', rows, lo, hi, lambda r: r['d-hkl'] ** 4)
work = run([xys], 'c4', set_items(text, '!Ipr Ppl Ioc', {'Fou': '4'}), 'corundum_tof.xys')
rows = listing(os.path.join(work, 'c4.out'))
want = measured(rows, lo, hi)
fou = {}
for l in open(os.path.join(work, 'c4.fou')):
    f = l.split()
    if len(f) == 6 and re.match(r'-?\d+$', f[0]):
        fou[tuple(map(int, f[:3]))] = (float(f[3]), float(f[4]))
outside = [h for h in fou if h not in want]
check(set(fou) == set(want) and not outside,
      f'TOF Fou 4: {len(fou)} rows, {len(want)} measured reflections, {len(outside)} rows off the measured range '
      f'(the listing has {sum(r["Code"] == 1 for r in rows)})')
strong = [h for h in want if want[h]['Iobs'] > 20 and h in fou]
ratio = np.array([(fou[h][0] / fou[h][1]) ** 2 / (want[h]['Iobs'] / want[h]['Icalc']) for h in strong])
dev = np.abs(ratio - 1).max() if len(ratio) else np.inf
check(len(ratio) > 20 and dev < 0.01, f'TOF Fou 4: (Fo/Fc)^2 against Iobs/Icalc of {len(ratio)} strong reflections within {dev:.4f}')

# Profile matching: the grouped-intensity lists.
lb = open(os.path.join(source, 'examples', 'pbso4_anneal', 'lb.pcr')).read()
lb = lb.replace('   0   0   0   2   0   0   0       1213.0945   0   0',
                '   0   0   0   2   0   0   0       1213.0945   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n  11   0   0   0   0   0   0')
assert 'Jvi' in lb
lo, hi = data_range('cpd', os.path.join(pb, 'PBSO4.XRA'))
for jvi, name in (('11', 'lb1_cltr.int'), ('12', 'lb.pow')):
    work = run([os.path.join(pb, 'PBSO4.XRA')], 'lb', lb.replace('\n  11   0   0   0', '\n  %s   0   0   0' % jvi))
    want = measured(listing(os.path.join(work, 'lb.out')), lo, hi)
    lines = open(os.path.join(work, name)).read().split('\n')
    data = [l.split() for l in lines if re.match(r'\s*-?\d+\s+-?\d+\s+-?\d+\s+-?[0-9.]+\s', l)]
    data = [d for d in data if len(d) == 9]
    keys = [tuple(map(int, d[:3])) for d in data]
    check(len(keys) == len(set(keys)) == len(want) and set(keys) == set(want),
          f'Jvi {jvi}: {len(keys)} rows ({len(set(keys))} distinct) for {len(want)} first-wavelength reflections')
    bad, groups = 0, 0
    if jvi == '11':
        # Members carry -1; the entry closing a group carries the group's sum.
        members = []
        for k, d in zip(keys, data):
            members.append(k)
            if float(d[3]) < 0:
                continue
            total = sum(max(want[m]['Iobs'], 1e-4) for m in members)
            bad += abs(float(d[3]) - total) > 0.2 + 0.002 * total
            groups += 1
            members = []
    else:
        # Every member carries the group's sum, the group's size and number.
        by_group = {}
        for k, d in zip(keys, data):
            by_group.setdefault(int(d[6]), []).append((k, float(d[3]), int(d[5])))
        for g in by_group.values():
            total = sum(max(want[m]['Iobs'], 1e-4) for m, _, _ in g)
            bad += sum(abs(o - total) > 0.2 + 0.002 * total or n != len(g) for _, o, n in g)
        groups = len(by_group)
    check(groups > 100 and bad == 0, f'Jvi {jvi}: {groups} groups, {bad} sums off the listing')

# A nuclear phase and a magnetic phase (moments only): the data set is the nuclear phase's.
mg = os.path.join(source, 'examples', 'magnetic')
sim_dir = tempfile.mkdtemp()
shutil.copy(os.path.join(mg, 'mno.pcr'), sim_dir)
open(os.path.join(sim_dir, 'mno.dat'), 'w').write('10.0 1.0 1.0\n')
subprocess.run([crvk, 'mno'], cwd=sim_dir, stdin=subprocess.DEVNULL, capture_output=True,
               env=dict(os.environ, HOME=sim_dir, CORVALIN=os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin')))
shutil.copy(os.path.join(sim_dir, 'mno.sim'), os.path.join(sim_dir, 'mno_obs.dat'))
work = run([os.path.join(sim_dir, 'mno_obs.dat')], 'mno_fit',
           set_items(open(os.path.join(mg, 'mno_fit.pcr')).read(), '!Ipr Ppl Ioc', {'Fou': '6'}))
out = open(os.path.join(work, 'mno_fit.out'), errors='replace').read()
nuclear = out[out.index('Phase No:   1'):out.index('Phase No:   2')]
open(os.path.join(work, 'ph1.out'), 'w').write(nuclear)
want = {hkl(r): r for r in listing(os.path.join(work, 'ph1.out')) if r['Code'] == 1}
nref, mem, n = mem_rows(os.path.join(work, 'mno_fit_dys.mem'))
check(nref == n == len(want) == 5 and set(mem) == set(want),
      f'MnO nuclear + magnetic: NREF1 {nref}, {n} rows, {len(want)} nuclear reflections in the listing')
q = []
for h, r in want.items():
    if h not in mem:
        continue
    th = np.radians(position(r) / 2)
    q.append((mem[h][0] ** 2 + mem[h][1] ** 2) * r['Mult'] / (np.sin(th) ** 2 * np.cos(th)) / r['Iobs'])
q = np.array(q)
spread = np.abs(q / np.median(q) - 1).max() if len(q) else np.inf
check(len(q) == 5 and spread < 0.01, f'MnO: |Fo|^2 Mult LP / Iobs within {spread:.4f}')
signs = all((mem[h][0] < 0) == (h[0] % 2 == 1) for h in mem)
check(signs and all(abs(v[0]) > 0.1 for v in mem.values()), 'MnO: Fo of the odd reflections negative, of the even positive, none 0')

sys.exit(1 if failures else 0)
