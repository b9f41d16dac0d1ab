#!/usr/bin/python3
"""Magnetic phases with one and two propagation vectors against a numpy supercell sum:

    check_multik.py CRVK DATA SOURCE

Each job simulates a neutron pattern (Job 3) of a tetragonal cell with Mn2+ moments. numpy builds the
real moments m(t) = R cos 2pi(k.t + MagPh) + I sin 2pi(k.t + MagPh) of every atom on its own vector
(every vector for Vek 0) over a supercell, their Fourier sum at each satellite Q = H + k of the listing,
the magnetic interaction vector (the part normal to Q), Brown's <j0> of Mn2+ (International Tables C,
4.4.5) and exp(-2 B s^2); Icalc / (Mult LP |M_perp|^2) must be one constant for all satellites, +k and
-k alike, whatever the Vek spelling. The P 1 magnetic CIF of the commensurate two-vector jobs, read
with gemmi's CIF parser, must give every site the numpy moment of its own atom and lattice translation.
"""
import math, os, re, shutil, subprocess, sys, tempfile
import numpy as np
import gemmi

crvk, data, source = (os.path.abspath(a) for a in sys.argv[1:4])
from checks import check, failures
J0 = (0.4220, 17.684, 0.5948, 6.005, 0.0043, -0.609, -0.0219)  # Mn2+, Brown, ITC Vol. C 4.4.5


def model(text):
    """The magnetic phase's atoms (x, Vek, R, I, MagPh, B), vectors, Nvk and cell from the control file."""
    t = text.split('\n')
    m = next(i for i, l in enumerate(t) if l.strip() == 'Magnetic')
    nvk = int(t[m + 3].split()[9])
    atoms, i = [], m
    while not t[i].startswith('! Propagation vectors'):
        f = t[i].split()
        if len(f) >= 12 and re.match(r'M[A-Z]+\d$', f[1]):
            g = t[i + 2].split()
            atoms.append(dict(x=np.array(list(map(float, f[4:7]))), vek=int(f[3]), B=float(f[7]),
                              R=np.array(list(map(float, f[9:12]))), I=np.array(list(map(float, g[0:3]))),
                              ph=float(g[6])))
        if '#Cell Info' in t[i]:
            cell = list(map(float, t[i + 1].split()[:3]))
        i += 1
    ks = []
    for l in t[i + 1:]:
        if 'Propagation Vector' in l:
            ks.append(np.array(list(map(float, l.split()[:3]))))
    return atoms, ks, nvk, np.array(cell)


def atom_vectors(a, ks):
    v = abs(a['vek'])
    return [ks[v - 1]] if 1 <= v <= len(ks) else ks


def moment(a, ks, t):
    return sum(a['R'] * math.cos(2 * math.pi * (k @ t + a['ph'])) + a['I'] * math.sin(2 * math.pi * (k @ t + a['ph']))
               for k in atom_vectors(a, ks))


def supercell(ks):
    n = []
    for c in range(3):
        n.append(next(m for m in range(1, 201) if all(abs(m * k[c] - round(m * k[c])) < 1e-4 for k in ks)))
    return n


def run(name, text):
    work = tempfile.mkdtemp()
    open(os.path.join(work, name + '.pcr'), 'w').write(text)
    t = text.split('\n')
    data_name = t[next(i for i, l in enumerate(t) if l.startswith('!File names of data')) + 1].strip()
    open(os.path.join(work, data_name + '.dat'), 'w').write('10.0 1.0 1.0\n')
    env = dict(os.environ, HOME=work, CORVALIN=os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin'))
    r = subprocess.run([crvk, name], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env)
    if r.returncode != 0:
        raise SystemExit(f'{name}: exit {r.returncode}\n{r.stdout[-2000:]}')
    return work


def satellites(path):
    rows, on = [], False
    for l in open(path, errors='replace'):
        if 'Phase name: Magnetic' in l:
            on = True
        f = l.split()
        if on and len(f) == 18 and f[0].isdigit():
            rows.append(dict(H=np.array(list(map(int, f[2:5]))), ivk=int(f[5]), mult=int(f[6]), tt=float(f[9]),
                             icalc=float(f[10])))
    return rows


def check_intensities(name, text):
    atoms, ks, nvk, cell = model(text)
    work = run(name, text)
    n = supercell(ks)
    T = np.array([(i, j, l) for i in range(n[0]) for j in range(n[1]) for l in range(n[2])], float)
    mt = {id(a): np.array([moment(a, ks, t) for t in T]) for a in atoms}
    q, per_ivk = [], {}
    for r in satellites(os.path.join(work, name + '.out')):
        iv = r['ivk']
        k = ks[iv - 1] if iv <= len(ks) else -ks[iv - 1 - len(ks)]
        Q = r['H'] + k
        Qc = Q / cell
        s = np.linalg.norm(Qc) / 2
        e = Qc / np.linalg.norm(Qc)
        F = np.zeros(3, complex)
        for a in atoms:
            f = J0[0] * math.exp(-J0[1] * s * s) + J0[2] * math.exp(-J0[3] * s * s) + J0[4] * math.exp(-J0[5] * s * s) + J0[6]
            ph = np.exp(2j * math.pi * ((T + a['x']) @ Q))
            F += f * math.exp(-a['B'] * s * s) * (mt[id(a)] * ph[:, None]).sum(0) / len(T)
        Mp = F - (F @ e) * e
        th = math.radians(r['tt'] / 2)
        want = r['mult'] * float(np.vdot(Mp, Mp).real) / (math.sin(th) ** 2 * math.cos(th))
        per_ivk.setdefault(iv, [0, 0.0, 0.0])
        per_ivk[iv][0] += 1
        per_ivk[iv][1] += r['icalc']
        per_ivk[iv][2] += want
        # The listing's one decimal allowed for.
        if r['icalc'] > 5:
            q.append((r['icalc'] / want, 0.05 / r['icalc']))
        elif want > 0 and r['icalc'] == 0:
            q.append((0.0, 0.0))
    q, rounding = np.array(q).T if q else (np.array([]), np.array([]))
    # One constant for all: the zero satellites numpy gives intensity to count as misses.
    dev = max(0.0, (np.abs(q / np.median(q[q > 0]) - 1) - rounding).max()) if (q > 0).any() else np.inf
    groups = ', '.join(f'IVK {iv} {c[0]} Icalc {c[1]:.0f}' for iv, c in sorted(per_ivk.items()))
    check(len(q) > 10 and dev < 0.003, f'{name}: Icalc / numpy of {len(q)} satellites within {dev:.4f} beyond the listing rounding ({groups})')
    return work, atoms, ks


def check_mcif(name, work, atoms, ks):
    doc = gemmi.cif.read(os.path.join(work, name + '2.mcif'))
    b = doc.sole_block()
    sup = np.array([gemmi.cif.as_number(b.find_value('_cell_length_' + c)) for c in 'abc']) / model_cell
    lab = list(b.find_loop('_atom_site_label'))
    xyz = np.array([[gemmi.cif.as_number(v) for v in b.find_loop('_atom_site_fract_' + c)] for c in 'xyz']).T
    mlab = list(b.find_loop('_atom_site_moment.label'))
    mom = np.array([[gemmi.cif.as_number(v) for v in b.find_loop('_atom_site_moment.crystalaxis_' + c)] for c in 'xyz']).T
    want_sites = int(round(np.prod(sup))) * len(atoms)
    bad = 0
    for l, x in zip(lab, xyz):
        a = atoms[int(re.match(r'Mn(\d+)_', l).group(1)) - 1]
        r = x * sup
        t = np.round(r - a['x'])
        if np.abs(r - a['x'] - t).max() > 1e-3:
            bad += 1
            continue
        m = mom[mlab.index(l)]
        bad += np.abs(m - moment(a, ks, t)).max() > 2e-4
    check(len(lab) == want_sites and bad == 0,
          f'{name}: {len(lab)} mCIF sites (supercell {sup.astype(int).tolist()}), {bad} off the numpy moment of their own vector')


def with_atom(text, label, vek=None, no_imag=False):
    t = text.split('\n')
    i = next(i for i, l in enumerate(t) if l.startswith(label + ' ') and re.search(r'\sM[A-Z]+\d\s', l))
    f = t[i].split()
    if vek is not None:
        t[i] = re.sub(r'^(\S+\s+\S+\s+\S+\s+)\S+', lambda m: m.group(1) + str(vek), t[i])
    if no_imag:
        g = t[i + 2].split()
        t[i + 2] = '  ' + '  '.join(['0.000'] * 3 + g[3:])
    return '\n'.join(t)


twok = open(os.path.join(data, 'twok.pcr')).read()
multik = open(os.path.join(data, 'multik.pcr')).read()
spiral = open(os.path.join(source, 'examples', 'magnetic', 'spiral.pcr')).read()
# Two helices with their -k (Nvk -2), each atom on its vector as 1, 2 or -1, -2; the same collinear.
check_intensities('twok', twok)
check_intensities('twokn', with_atom(with_atom(twok, 'Mn1', -1), 'Mn2', -2))
check_intensities('twokc', with_atom(with_atom(twok, 'Mn1', no_imag=True), 'Mn2', no_imag=True))
# One incommensurate spiral (Nvk -1), on every vector (Vek 0) or on vector 1.
check_intensities('sp0', spiral)
check_intensities('sp1', with_atom(spiral, 'Mn1', 1))
# Two commensurate vectors (Nvk 2): Mn2 on k2, then on both vectors (Vek 0); the P 1 mCIF of each.
model_cell = model(multik)[3]
for name, text in (('multik', multik), ('multik0', with_atom(multik, 'Mn2', 0))):
    work, atoms, ks = check_intensities(name, text)
    check_mcif(name, work, atoms, ks)

sys.exit(1 if failures else 0)
