# CPU seconds per least-squares cycle of the GSAS-II peer on a multi-phase timing job of bench/data: the
# three-phase job (corundum, rutile and a C 2/c silicate) or the ten-phase one (100,001 points), both Cu
# K-alpha1/2 with axial divergence SH/L = S_L + D_L held. The observed pattern crvk refines (the job's free-format
# PREFIX_obs.dat) becomes an .xye, the first phase's widths are converted to the peer's units, and a CIF of each
# phase is written from the fit control file's (PREFIX_fit.pcr) start. After an untimed start (scale and
# background, then phase scales and cells) scale, background, zero, U, V, W, X, Y, the cells and the coordinates
# and Uiso of every atom are refined for n1 and for n2 cycles from copies of the same start (convergence never
# reached, so every cycle runs); the set-up of a refine call cancels in the difference.
# What differs by job (JOBS below): the ten-phase job holds the coordinates crvk holds (zincite's origin), takes
# the peer's sample broadening off (size 10 um, its ceiling, and no microstrain) so that its peaks have crvk's
# instrumental widths, and keeps its start in SCRATCH (start.gpx) so that later sittings only time the two
# refinements; the three-phase job keeps the peer's defaults, its recorded baseline.
# Usage: python3 phases_gsas2_peer.py JOB GSAS2_DIR JOB_DIR SCRATCH [n1 n2], JOB three_phase or ten_phase;
# prints the seconds per cycle, t(n1), t(n2), the final Rwp and the number of refined parameters. Run by
# bench/gsas2_ratio.py and bench/refine_threads_bench.cpp.
import contextlib
import io
import math
import os
import shutil
import sys
import time

JOBS = {
    'three_phase': dict(prefix='tri', start_cycles=6, hold_fixed=False, sample_off=False, keep_start=False),
    'ten_phase': dict(prefix='ten', start_cycles=4, hold_fixed=True, sample_off=True, keep_start=True),
}
kind, gsas, job, scratch = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
opt = JOBS[kind]
n1 = int(sys.argv[5]) if len(sys.argv) > 5 else 1
n2 = int(sys.argv[6]) if len(sys.argv) > 6 else 2
sys.path.insert(0, gsas)
with contextlib.redirect_stdout(io.StringIO()):
    from GSASII import GSASIIscriptable as G2sc
G2sc.SetPrintLevel('none')
os.makedirs(scratch, exist_ok=True)


def peer_inputs():
    obs = open(os.path.join(job, opt['prefix'] + '_obs.dat')).read().split('\n')
    t0, step, t1 = (float(x) for x in obs[0].split()[:3])
    y = [float(v) for line in obs[1:] for v in line.split()]
    n = int(round((t1 - t0) / step)) + 1
    with open(os.path.join(scratch, 'data.xye'), 'w') as f:
        for i in range(n):
            f.write(f'{t0 + i * step:.5f} {y[i]:.1f} {math.sqrt(max(y[i], 1.0)):.3f}\n')
    fit = open(os.path.join(job, opt['prefix'] + '_fit.pcr')).read().split('\n')
    widths = next([float(v) for v in fit[i + 1].split()[:5]] for i, l in enumerate(fit) if l.startswith('!       U         V'))
    sl, dl = next((float(v) for v in fit[i + 1].split()[6:8]) for i, l in enumerate(fit) if l.startswith('!  Pref1'))
    # crvk's U, V, W are of the FWHM squared in deg^2, the peer's of the Gaussian variance in centideg^2;
    # crvk's X (tan) and Y (1/cos) are the peer's Y and X, in centidegrees.
    k = 1e4 / (8 * math.log(2))
    U, V, W, X, Y = widths
    with open(os.path.join(scratch, 'inst.instprm'), 'w') as f:
        f.write('#GSAS-II instrument parameter file; do not add/delete items!\nType:PXC\nBank:1.0\nLam1:1.540560\n'
                'Lam2:1.544390\nZero:0.0\nPolariz.:0.7\nAzimuth:0.0\nI(L2)/I(L1):0.5\n'
                f'U:{U * k:.4f}\nV:{V * k:.4f}\nW:{W * k:.4f}\nX:{Y * 100:.4f}\nY:{X * 100:.4f}\nZ:0.0\nSH/L:{sl + dl:.4f}\n')
    phases = []
    for i, line in enumerate(fit):
        if not line.startswith('!Nat Dis'):
            continue
        nat = int(fit[i + 1].split()[0])
        j = i
        while not fit[j].rstrip().endswith('<--Space group symbol'):
            j += 1
        group = fit[j].split('<--')[0].strip().replace(' 1 2/c 1', ' 2/c')
        atoms = [fit[j + 2 + 2 * a].split() for a in range(nat)]
        # an atom whose three coordinate codes are 0 is held by crvk
        held = [all(float(c) == 0.0 for c in fit[j + 3 + 2 * a].split()[:3]) for a in range(nat)]
        while not fit[j].startswith('!     a          b         c'):
            j += 1
        cell = [float(v) for v in fit[j + 1].split()]
        names = ['length_a', 'length_b', 'length_c', 'angle_alpha', 'angle_beta', 'angle_gamma']
        text = [f'data_ph{len(phases) + 1}'] + [f'_cell_{t} {v:.6f}' for t, v in zip(names, cell)]
        text += [f"_symmetry_space_group_name_H-M '{group}'", 'loop_', '_atom_site_label', '_atom_site_type_symbol',
                 '_atom_site_fract_x', '_atom_site_fract_y', '_atom_site_fract_z', '_atom_site_U_iso_or_equiv',
                 '_atom_site_occupancy']
        for p in atoms:
            text.append(f'{p[0]} {p[1].capitalize()} {float(p[2]):.5f} {float(p[3]):.5f} {float(p[4]):.5f} '
                        f'{float(p[5]) / (8 * math.pi ** 2):.5f} 1.0')
        cif = os.path.join(scratch, f'ph{len(phases) + 1}.cif')
        open(cif, 'w').write('\n'.join(text) + '\n')
        phases.append((cif, held))
    return [t0, t1], sl + dl, phases


def start():
    limits, shl, cifs = peer_inputs()
    with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
        gpx = G2sc.G2Project(newgpx=os.path.join(scratch, 'start.gpx'))
        h = gpx.add_powder_histogram(os.path.join(scratch, 'data.xye'), os.path.join(scratch, 'inst.instprm'),
                                     fmthint='Topas xye')
        phases = [gpx.add_phase(c, phasename=f'ph{k}', histograms=[h]) for k, (c, _) in enumerate(cifs)]
        if opt['sample_off']:
            # the peer's default crystallite size (1 um) and microstrain (1000e-6) widen every peak beyond the
            # instrument's widths that crvk simulated; 10 um (the peer's ceiling, a Lorentzian of under 0.001 deg)
            # and no strain leave only those
            for p in phases:
                for hap in p.data['Histograms'].values():
                    hap['Size'][1][0] = hap['Size'][1][1] = 10.0
                    hap['Mustrain'][1][0] = hap['Mustrain'][1][1] = 0.0
        h.set_refinements({'Limits': limits, 'Background': {'no. coeffs': 3, 'refine': True}})
        inst = h.data['Instrument Parameters'][0]
        inst['SH/L'][0] = inst['SH/L'][1] = shl
        h.set_refinements({'Sample Parameters': ['Scale']})
        gpx.data['Controls']['data']['max cyc'] = opt['start_cycles']
        gpx.refine()
        h.clear_refinements({'Sample Parameters': ['Scale']})
        for p in phases:
            p.set_HAP_refinements({'Scale': True})
            p.set_refinements({'Cell': True})
        gpx.refine()
        h.set_refinements({'Instrument Parameters': ['U', 'V', 'W', 'X', 'Y', 'Zero']})
        for p, (_, held) in zip(phases, cifs):
            p.set_refinements({'Atoms': {'all': 'XU'}})
            if opt['hold_fixed']:
                for atom, h_xyz in zip(p.atoms(), held):
                    if h_xyz:
                        atom.refinement_flags = 'U'
        gpx.data['Controls']['data']['min dM/M'] = 1e-12
        gpx.save()
    return gpx.filename


def timed(base, cycles):
    fn = os.path.join(scratch, f'c{cycles}.gpx')
    shutil.copy(base, fn)
    with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
        gpx = G2sc.G2Project(gpxfile=fn)
        gpx.data['Controls']['data']['max cyc'] = cycles
        gpx.data['Controls']['data']['min dM/M'] = 1e-12
        t = time.process_time()
        gpx.refine()
        dt = time.process_time() - t
    return dt, gpx


base = os.path.join(scratch, 'start.gpx')
if not (opt['keep_start'] and os.path.exists(base)):
    base = start()
ta, _ = timed(base, n1)
tb, gpx = timed(base, n2)
print((tb - ta) / (n2 - n1))
print(ta)
print(tb)
print(gpx.histograms()[0].residuals.get('wR', 0.0))
print(len(gpx['Covariance']['data'].get('varyList', [])))
