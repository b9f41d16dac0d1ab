#!/usr/bin/python3
"""fourier's peak lists against numpy.

    check_fourier_peaks.py chain HALVEX CRVK FOURIER
        A cubic (pyrite, P a -3) and a hexagonal (beta-Si3N4, P 63/m) CIF -> halvex -> crvk calculating the
        X-ray pattern at 0.5 A with "Fou 4" -> `fourier job` on the job.inp crvk writes, without a grid line.
        Every atom's peak must lie within 0.01 A of the maximum of numpy's direct sum of the job.fou
        coefficients over all their equivalents (gemmi's operators), and the grid must be equal along the
        axes the symmetry makes equal. The same job named with a blank ("pyrite two") must run through
        crvk and fourier alike and give the same map, value for value.

    check_fourier_peaks.py anomalous HALVEX CRVK FOURIER
        Structures with Pb, Bi and Te in P n m a, R -3 m and P 21 21 21 -> halvex -> crvk calculating the
        X-ray pattern at Cu K-alpha1 (f' and f'' from its table) with "Fou 4" -> fourier. job.fou must
        carry cctbx's Friedel mean F(f0 + f') (phase and modulus) and every atom's peak lie within 0.02 A
        of the maximum of numpy's sum of cctbx's coefficients, each heavy atom within 0.02 A of its site.

    check_fourier_peaks.py patterson FOURIER
        Structures in P 1 21/c 1, P n a 21 and P 21 21 21: structure factors from numpy (the group's
        operators from gemmi, Gaussian form factors), written as the reflection file; fourier's
        Patterson ("four patt fcsq") with more peaks asked for than the map has. The peak list must be the
        maxima of numpy's direct sum of the same coefficients on the same grid (above zero and above their
        26 periodic neighbours, one of each set of Patterson-symmetry images), in order of height, every
        one of them, and the run must say that fewer were found than asked.
"""
import itertools, os, subprocess, sys, tempfile
import numpy as np
import gemmi
from scipy.optimize import minimize
from chain_jobs import cif_text, edit_control_file, expand, listed_dispersion


def ops_of(symbol):
    """Rotations (integer 3x3, acting on fractional x) and translations of the group, from gemmi."""
    out = []
    for op in gemmi.SpaceGroup(symbol).operations():
        out.append((np.array(op.rot) // gemmi.Op.DEN, np.array(op.tran, float) / gemmi.Op.DEN))
    return out


def metric(cell):
    a, b, c, al, be, ga = cell
    ca, cb, cg = (np.cos(np.radians(t)) for t in (al, be, ga))
    return np.array([[a * a, a * b * cg, a * c * cb], [a * b * cg, b * b, b * c * ca], [a * c * cb, b * c * ca, c * c]])


def volume(cell):
    return np.sqrt(np.linalg.det(metric(cell)))


def structure_factors(cell, symbol, atoms, dmin):
    """F(h) = sum over atoms and operators of f(s) exp(2 pi i h.(R x + t)), f = Z exp(-B s^2), s = 1/(2d)."""
    G = metric(cell)
    Gi = np.linalg.inv(G)
    ops = ops_of(symbol)
    hmax = [int(np.ceil(L / dmin)) + 1 for L in np.sqrt(np.diag(G))]
    H = np.array([h for h in itertools.product(*(range(-m, m + 1) for m in hmax)) if any(h)], float)
    s2 = np.einsum("ni,ij,nj->n", H, Gi, H) / 4.0
    H = H[s2 <= 0.25 / dmin ** 2]
    s2 = s2[s2 <= 0.25 / dmin ** 2]
    F = np.zeros(len(H), complex)
    for z, b, x in atoms:
        f = z * np.exp(-b * s2)
        for R, t in ops:
            F += f * np.exp(2j * np.pi * (H @ (R @ np.array(x) + t)))
    return H.astype(int), F, float(sum(z for z, _, _ in atoms) * len(ops))


def laue_images(h, ops):
    return {tuple(int(v) for v in s * (np.array(h) @ R)) for R, _ in ops for s in (1, -1)}


def unique_list(H, F, ops):
    """One reflection of each set of equivalents (the largest index tuple), as a crystallographer lists them."""
    seen, rows = set(), []
    for h, f in zip(map(tuple, H), F):
        if h in seen:
            continue
        imgs = laue_images(h, ops)
        seen |= imgs
        rows.append((max(imgs), f))
    return rows


def patterson_map(cell, H, F2, F000, n):
    V = volume(cell)
    g = [np.arange(m) / m for m in n]
    U = np.stack(np.meshgrid(*g, indexing="ij"), -1).reshape(-1, 3)
    P = np.zeros(len(U))
    for i in range(0, len(H), 256):
        P += (F2[i:i + 256, None] * np.cos(2 * np.pi * (H[i:i + 256] @ U.T))).sum(0)
    return ((P + F000 ** 2) / V).reshape(n)


def true_maximum(H, C, V, x0, cosine, reach):
    """The maximum of (1/V) sum C cos(2 pi h.x) (cosine) or (1/V) Re sum C exp(-2 pi i h.x) within reach
    (fractional, per axis) of x0."""
    def f(x):
        a = 2 * np.pi * (H @ x)
        if cosine:
            return -(C * np.cos(a)).sum() / V, (2 * np.pi / V) * ((C * np.sin(a)) @ H)
        e = C * np.exp(-1j * a)
        return -e.real.sum() / V, -(2 * np.pi / V) * (e.imag @ H)
    x0 = np.array(x0, float)
    return minimize(f, x0, jac=True, method="L-BFGS-B", bounds=list(zip(x0 - reach, x0 + reach)),
                    options={"gtol": 1e-10, "ftol": 1e-14}).x


def grid_maxima(rho):
    """Grid points above zero and above all 26 periodic neighbours."""
    top = rho > 0
    for d in itertools.product((-1, 0, 1), repeat=3):
        if any(d):
            top &= rho > np.roll(rho, d, axis=(0, 1, 2))
    return [tuple(p) for p in np.argwhere(top)]


def patterson_orbit(p, ops, n):
    """The images of grid point p under the Patterson group (the rotations with -1, no translation but the
    lattice's centring)."""
    cent = [t for R, t in ops if (R == np.eye(3, dtype=int)).all()]
    out = set()
    for R, _ in ops:
        for s in (1, -1):
            for t in cent:
                y = s * (R @ np.array(p)) + t * np.array(n)
                out.add(tuple(int(round(v)) % m for v, m in zip(y, n)))
    return out


def read_peaks(path):
    peaks = []
    for line in open(path):
        w = line.split()
        if w and w[0].startswith("Pk_"):
            peaks.append((np.array([float(v) for v in w[1:4]]), float(w[5])))
    return peaks


def distance_mod(x, y, ops, cell, patterson):
    """Shortest distance (A) from x to an image of y under the group (or its Patterson group)."""
    G = metric(cell)
    best = 1e9
    for R, t in ops:
        for s in ((1, -1) if patterson else (1,)):
            z = s * (R @ y) + (0 if patterson else t)
            d = x - z
            d -= np.round(d)
            best = min(best, float(np.sqrt(d @ G @ d)))
    return best


def run_fourier(fourier, work, job, text):
    open(os.path.join(work, job + ".inp"), "w").write(text)
    return subprocess.run([fourier, job], cwd=work, capture_output=True, text=True)


PATTERSON_CASES = [
    # symbol, cell, atoms (Z, B, x), grid
    ("P 1 21/c 1", (7.31, 8.42, 9.13, 90, 103.6, 90),
     [(26, 1.2, (0.121, 0.232, 0.343)), (14, 1.0, (0.412, 0.071, 0.184)), (8, 1.5, (0.291, 0.384, 0.612)),
      (8, 1.5, (0.052, 0.441, 0.271)), (7, 1.4, (0.338, 0.176, 0.452)), (6, 1.6, (0.203, 0.012, 0.087))],
     (32, 32, 32)),
    ("P n a 21", (9.87, 6.15, 5.46, 90, 90, 90),
     [(29, 1.1, (0.105, 0.213, 0.0)), (15, 0.9, (0.372, 0.138, 0.271)), (8, 1.3, (0.224, 0.427, 0.118)),
      (8, 1.3, (0.461, 0.309, 0.482)), (6, 1.5, (0.158, 0.061, 0.393))],
     (32, 32, 32)),
    ("P 21 21 21", (5.1, 6.2, 7.3, 90, 90, 90),
     [(26, 1.0, (0.12, 0.23, 0.34)), (14, 1.0, (0.41, 0.07, 0.18)), (8, 1.0, (0.29, 0.38, 0.61))],
     (32, 32, 32)),
]


def patterson(fourier):
    failures = 0
    for symbol, cell, atoms, n in PATTERSON_CASES:
        ops = ops_of(symbol)
        H, F, F000 = structure_factors(cell, symbol, atoms, 0.85)
        work = tempfile.mkdtemp(prefix="fourier_peaks")
        with open(os.path.join(work, "p.fou"), "w") as f:
            for h, c in unique_list(H, F, ops):
                f.write("%4d%4d%4d%12.4f%12.4f%10.3f\n" % (*h, abs(c), abs(c), np.degrees(np.angle(c)) % 360))
        # numpy's map from the file's own (rounded) moduli, all equivalents
        F2 = {}
        for line in open(os.path.join(work, "p.fou")):
            w = line.split()
            for img in laue_images(tuple(int(v) for v in w[:3]), ops):
                F2[img] = float(w[4]) ** 2
        Hs, F2s, V = np.array(list(F2), float), np.array(list(F2.values())), volume(cell)
        rho = patterson_map(cell, Hs, F2s, F000, n)
        maxima = sorted(grid_maxima(rho), key=lambda p: -rho[p])
        unique, taken = [], set()
        for p in maxima:
            if p in taken:
                continue
            taken |= patterson_orbit(p, ops, n)
            unique.append(p)
        asked = len(unique) + 40
        r = run_fourier(fourier, work, "p", "title %s\ncell %s\nspgr %s\nfour patt fcsq\ngrid %d %d %d\nf000 %.3f\n"
                        "file fou p.fou\nscan %d\nend\n" % (symbol, " ".join(map(str, cell)), symbol, *n, F000, asked))
        if r.returncode != 0:
            print(symbol, "fourier failed:", r.stdout[-400:])
            failures += 1
            continue
        got = read_peaks(os.path.join(work, "p.pks"))
        top = rho.max()
        bad, errors = [], []
        if len(got) != len(unique):
            bad.append("%d peaks listed, numpy finds %d maxima" % (len(got), len(unique)))
        grid_points = [np.array(q) / np.array(n) for q in unique]
        for i, (p, (x, v)) in enumerate(zip(unique, got)):
            want = rho[p]
            if abs(v - want) > 2e-4 * top:
                bad.append("peak %d: density %.3f, numpy's %d-th maximum %.3f" % (i + 1, v, i + 1, want))
            # the listed position belongs to that maximum: no other maximum of numpy's is nearer
            near = min(range(len(unique)), key=lambda j: distance_mod(x, grid_points[j], ops, cell, True))
            if abs(rho[unique[near]] - v) > 2e-4 * top:
                bad.append("peak %d at %s lies nearest numpy's maximum at %s (%.3f)" % (i + 1, x, grid_points[near],
                                                                                      rho[unique[near]]))
            at = true_maximum(Hs, F2s, V, np.array(p) / np.array(n), True, 1.0 / np.array(n))
            errors.append(distance_mod(x, at, ops, cell, True))
        said = "maxima above zero, all listed" in r.stdout and "%d peaks asked for" % asked in open(
            os.path.join(work, "p.fout")).read()
        if not said:
            bad.append("no word that fewer maxima than asked were found")
        print("%-11s %3d maxima (numpy), %3d listed; weakest %.2f (numpy %.2f); from numpy's maxima: median %.3f A,"
              " largest %.3f A%s" % (symbol, len(unique), len(got), got[-1][1] if got else 0, rho[unique[-1]],
                                     np.median(errors), max(errors), "" if not bad else ": WRONG"))
        for b in bad[:8]:
            print("   ", b)
        failures += bool(bad)
    return failures



CHAIN_CASES = [
    # name, symbol, a, c, gamma, atoms (label, type, x, y, z, B)
    ("pyrite", "P a -3", 5.4166, 5.4166, 90, [("Fe1", "Fe", 0, 0, 0, 0.1), ("S1", "S", 0.3851, 0.3851, 0.3851, 0.1)]),
    ("si3n4", "P 63/m", 7.6044, 2.9075, 120, [("Si1", "Si", 0.1733, 0.7694, 0.25, 0.3), ("N1", "N", 0.3323, 0.0314, 0.25, 0.4),
                                             ("N2", "N", 1 / 3, 2 / 3, 0.25, 0.4)]),
]


def crvk_job(halvex, crvk, work, name, cif, job="3", wavelength="0.500000"):
    """CIF -> halvex -> the control file made a calculation (Job 3 neutrons, 2 X-rays) at the wavelength to
    120 degrees with Fou 4 -> crvk."""
    open(os.path.join(work, name + ".cif"), "w").write(cif)
    subprocess.run([halvex, name + ".cif"], cwd=work, capture_output=True, check=True)
    path = os.path.join(work, name + ".pcr")
    text = open(path).read()
    open(path, "w").write(edit_control_file(text, job=job, fou="4", wavelength=wavelength,
                                            thmax="120.0000"))
    r = subprocess.run([crvk, name], cwd=work, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("crvk failed: " + r.stdout[-600:])


def fou_coefficients(path, ops):
    """F of every equivalent of the file's reflections: F(hR) = F(h) exp(-2 pi i h.t), F(-h) = F(h)*."""
    rows = []
    for line in open(path):
        w = line.split()
        if len(w) < 6:
            continue
        try:
            rows.append(([int(v) for v in w[:3]], float(w[3]) * np.exp(1j * np.radians(float(w[5])))))
        except ValueError:
            continue
    return expand(rows, ops)


def listed_grid(path):
    text = open(path).read()
    return [int(text.split(k + " =")[1].split()[0]) for k in ("Nx", "Ny", "Nz")]


def pgrid_map(path):
    """The map values of a .pgrid (the general grid layout: a 152-byte header, then float32)."""
    return np.fromfile(path, "<f4", offset=152)


def spaced_name_map(halvex, crvk, fourier, work, name, cif):
    """The same job under a name holding a blank: crvk's job.inp names its reflection file in quotes
    (the plain name's unquoted), and fourier on it gives the map of the plain name, value for value."""
    bad, spaced = [], name + " two"
    crvk_job(halvex, crvk, work, spaced, cif)
    lines = {n: [l.rstrip("\n") for l in open(os.path.join(work, n + ".inp")) if l.startswith("File  fou")]
             for n in (name, spaced)}
    if lines != {name: ["File  fou %s.fou" % name], spaced: ['File  fou "%s.fou"' % spaced]}:
        bad.append("job.inp file lines %s" % lines)
    r = subprocess.run([fourier, spaced], cwd=work, capture_output=True, text=True)
    if r.returncode != 0:
        return bad + ["fourier on '%s.inp' failed: %s" % (spaced, (r.stdout + r.stderr)[-300:])]
    plain, other = pgrid_map(os.path.join(work, name + ".pgrid")), pgrid_map(os.path.join(work, spaced + ".pgrid"))
    if plain.shape != other.shape or not np.array_equal(plain, other):
        bad.append("the map of '%s' is not the map of %s" % (spaced, name))
    return bad


def chain(halvex, crvk, fourier):
    failures = 0
    for name, symbol, a, c, gamma, atoms in CHAIN_CASES:
        work = tempfile.mkdtemp(prefix="fourier_chain")
        cif = cif_text(name, symbol, (a, a, c, 90, 90, gamma), atoms)
        crvk_job(halvex, crvk, work, name, cif)
        r = subprocess.run([fourier, name], cwd=work, capture_output=True, text=True)
        if r.returncode != 0:
            print(name, "fourier failed:", r.stdout[-400:])
            failures += 1
            continue
        cell = (a, a, c, 90, 90, gamma)
        ops = ops_of(symbol)
        H, F = fou_coefficients(os.path.join(work, name + ".fou"), ops)
        V = volume(cell)
        grid = listed_grid(os.path.join(work, name + ".fout"))
        peaks = read_peaks(os.path.join(work, name + ".pks"))
        bad = []
        reach = max(2 * np.abs(H).max(axis=0)) + 1
        if grid[0] != grid[1] or (symbol.startswith("P a") and grid[1] != grid[2]) or min(grid[:2]) < reach:
            bad.append("grid %s for indices up to %s" % (grid, np.abs(H).max(axis=0)))
        # each atom's peak: the listed peak nearest the atom
        shown = []
        for label, _, x, y, z, _ in atoms:
            site = np.array([x, y, z], float)
            x_peak, density = min(peaks, key=lambda p: distance_mod(p[0], site, ops, cell, False))
            at = true_maximum(H, F, V, x_peak, False, 2.0 / np.array(grid))
            d = distance_mod(x_peak, at, ops, cell, False)
            # the listed density is the map's at the grid point of the peak
            g = np.round(x_peak * np.array(grid)) / np.array(grid)
            want = (F * np.exp(-2j * np.pi * (H @ g))).real.sum() / V
            shown.append("%s %.4f A, density %.3f (numpy %.3f)" % (label, d, density, want))
            if d > 0.01:
                bad.append("%s: peak at %s, numpy's maximum at %s, %.4f A apart" % (label, x_peak, np.round(at, 5), d))
            if abs(density - want) > 0.002 * abs(peaks[0][1]):
                bad.append("%s: density %.3f at the grid point %s, numpy's %.3f" % (label, density, g, want))
        bad += spaced_name_map(halvex, crvk, fourier, work, name, cif)
        print("%-7s %-7s grid %s, %d reflections expanded; peak to numpy's maximum: %s%s" % (
            name, symbol, "x".join(map(str, grid)), len(H), ", ".join(shown), "" if not bad else ": WRONG"))
        for b in bad:
            print("   ", b)
        failures += bool(bad)
    return failures


# Anomalous scatterers at Cu K-alpha1: a centrosymmetric, a rhombohedral and an acentric structure.
ANOMALOUS_CASES = [
    ("cotunnite", "P n m a", (7.6222, 4.5348, 9.0448, 90, 90, 90),
     [("Pb1", "Pb", 0.2617, 0.25, 0.0950, 1.2), ("Cl1", "Cl", 0.8587, 0.25, 0.0745, 1.5),
      ("Cl2", "Cl", 0.4757, 0.25, 0.8384, 1.5)]),
    ("tetradymite", "R -3 m", (4.386, 4.386, 30.497, 90, 90, 120),
     [("Te1", "Te", 0.0, 0.0, 0.0, 0.8), ("Bi1", "Bi", 0.0, 0.0, 0.4001, 0.9), ("Te2", "Te", 0.0, 0.0, 0.7905, 0.8)]),
    ("acentric", "P 21 21 21", (5.1, 6.2, 7.3, 90, 90, 90),
     [("Pb1", "Pb", 0.12, 0.23, 0.34, 0.6), ("O1", "O", 0.41, 0.07, 0.18, 0.9), ("O2", "O", 0.29, 0.38, 0.61, 0.9)]),
]


def anomalous(halvex, crvk, fourier):
    """crvk (X-ray calculation at Cu K-alpha1, Fou 4) -> fourier: job.fou must carry cctbx's Friedel mean
    F(f0 + f') (its phase, 0 or 180 degrees in a centrosymmetric group, and modulus), and every atom's peak
    lie within 0.02 A of the maximum of numpy's sum of cctbx's coefficients over their equivalents (the
    same reflections, so the same series termination), a heavy atom within 0.02 A of its site."""
    from cctbx import crystal, miller, xray
    from cctbx.array_family import flex
    failures = 0
    for name, symbol, cell, atoms in ANOMALOUS_CASES:
        work = tempfile.mkdtemp(prefix="fourier_anomalous")
        cif = cif_text(name, symbol, cell, atoms)
        crvk_job(halvex, crvk, work, name, cif, job="2", wavelength="1.540560")
        r = subprocess.run([fourier, name], cwd=work, capture_output=True, text=True)
        if r.returncode != 0:
            print(name, "fourier failed:", r.stdout[-400:], r.stderr[-400:])
            failures += 1
            continue
        disp = listed_dispersion(os.path.join(work, name + ".out"))
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        sc = []
        for label, el, x, y, z, b in atoms:
            sc.append(xray.scatterer(label=label, site=(x, y, z), b=b, scattering_type=el, fp=disp[el][0], fdp=0.0))
        xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(sc))
        xs.scattering_type_registry(table="it1992")
        rows = []
        for line in open(os.path.join(work, name + ".fou")):
            w = line.split()
            try:
                rows.append(((int(w[0]), int(w[1]), int(w[2])), float(w[3]), float(w[4]), float(w[5])))
            except (ValueError, IndexError):
                continue
        ms = miller.set(cs, flex.miller_index([h for h, _, _, _ in rows]), anomalous_flag=False)
        Fr = np.array(ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data())
        fc = np.array([c for _, _, c, _ in rows])
        ph = np.array([p for _, _, _, p in rows])
        bad = []
        big = np.abs(Fr) > 0.02 * np.abs(Fr).max()
        dphi = (ph - np.degrees(np.angle(Fr)) + 180.0) % 360.0 - 180.0
        worst_phase = np.abs(dphi[big]).max()
        ratio = fc[big] / np.abs(Fr[big])
        ratio /= np.median(ratio)  # crvk's F of the occupancy-normalised cell, cctbx's of the cell
        if worst_phase > 1.0:
            bad.append("phases %.2f degrees from cctbx's Friedel mean" % worst_phase)
        if np.abs(ratio - 1).max() > 0.01:
            bad.append("moduli up to %.2f %% from cctbx's Friedel mean" % (100 * np.abs(ratio - 1).max()))
        if symbol in ("P n m a", "R -3 m") and np.abs(np.abs(dphi[big]) % 180).max() > 0.5:
            bad.append("a phase neither 0 nor 180 in a centrosymmetric group")
        # numpy's map of cctbx's coefficients, expanded: F(hR) = F(h) exp(-2 pi i h.t), F(-h) = F(h)*
        ops = ops_of(symbol)
        scale = np.median(fc[big] / np.abs(Fr[big]))
        H, C = expand([(h, f) for (h, _, _, _), f in zip(rows, Fr * scale)], ops)
        V = volume(cell)
        grid = listed_grid(os.path.join(work, name + ".fout"))
        peaks = read_peaks(os.path.join(work, name + ".pks"))
        shown = []
        for label, el, x, y, z, _ in atoms:
            site = np.array([x, y, z], float)
            x_peak, _ = min(peaks, key=lambda p: distance_mod(p[0], site, ops, cell, False))
            at = true_maximum(H, C, V, x_peak, False, 2.0 / np.array(grid))
            d = distance_mod(x_peak, at, ops, cell, False)
            d_site = distance_mod(x_peak, site, ops, cell, False)
            shown.append("%s %.4f A (site %.4f A)" % (label, d, d_site))
            if d > 0.02:
                bad.append("%s: peak at %s, numpy's maximum of cctbx's map at %s, %.4f A apart" % (label, x_peak, np.round(at, 5), d))
            if el in ("Pb", "Bi") and d_site > 0.02:
                bad.append("%s: peak %.4f A from its site" % (label, d_site))
        print("%-12s %-10s phases within %.3f deg of cctbx's Friedel mean, moduli within %.3f %%; peaks to numpy's"
              " maxima: %s%s" % (name, symbol, worst_phase, 100 * np.abs(ratio - 1).max(), ", ".join(shown),
                                 "" if not bad else ": WRONG"))
        for b in bad:
            print("   ", b)
        failures += bool(bad)
    return failures


if __name__ == "__main__":
    mode, programs = sys.argv[1], [os.path.abspath(a) for a in sys.argv[2:]]
    sys.exit(1 if {"patterson": patterson, "chain": chain, "anomalous": anomalous}[mode](*programs) else 0)
