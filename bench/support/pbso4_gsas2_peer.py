# CPU seconds per least-squares cycle of the GSAS-II peer on the PbSO4 benchmark model (scale, 6-term
# Chebyshev background, zero, cell, free coordinates and Uiso of the five atoms, U, V, W, X, Y: 32
# parameters; axial divergence SH/L = 0.015 held), from runs of 1 and 1 + n cycles after the same
# untimed start.
# Usage: python3 pbso4_gsas2_peer.py GSAS2_DIR DATA_DIR SCRATCH [extra_cycles]; prints the seconds per
# cycle, the final Rwp and the number of refined parameters. Run by bench/refine_threads_bench.cpp.
import os, sys, time
gsas, data, scratch = sys.argv[1], sys.argv[2], sys.argv[3]
extra = int(sys.argv[4]) if len(sys.argv) > 4 else 3
sys.path.insert(0, gsas)
import io, contextlib
with contextlib.redirect_stdout(io.StringIO()):
    from GSASII import GSASIIscriptable as G2sc
G2sc.SetPrintLevel('none')

def project(name):
    with contextlib.redirect_stdout(io.StringIO()):
        gpx = G2sc.G2Project(newgpx=os.path.join(scratch, name + '.gpx'))
        hist = gpx.add_powder_histogram(os.path.join(data, 'PBSO4.XRA'), os.path.join(data, 'INST_XRY.PRM'),
                                        fmthint='GSAS powder')
        phase = gpx.add_phase(os.path.join(data, 'PbSO4-Wyckoff.cif'), phasename='PbSO4', histograms=[hist])
        hist.set_refinements({'Limits': [16.0, 158.4]})
        hist.set_refinements({'Background': {'no. coeffs': 6, 'refine': True}})
        inst = hist.data['Instrument Parameters'][0]
        inst['SH/L'][0] = inst['SH/L'][1] = 0.015
        # A start the full model converges from (not timed): scale, background and cell first.
        hist.set_refinements({'Sample Parameters': ['Scale']})
        phase.set_refinements({'Cell': True})
        gpx.data['Controls']['data']['max cyc'] = 5
        gpx.refine()
        hist.set_refinements({'Instrument Parameters': ['U', 'V', 'W', 'X', 'Y', 'Zero']})
        phase.set_refinements({'Atoms': {'all': 'XU'}})
        gpx.data['Controls']['data']['min dM/M'] = 1e-12
    return gpx

def timed(cycles):
    gpx = project('pbso4_%d' % cycles)
    gpx.data['Controls']['data']['max cyc'] = cycles
    t = time.process_time()
    with contextlib.redirect_stdout(io.StringIO()):
        gpx.refine()
    return time.process_time() - t, gpx

t1, _ = timed(1)
tn, gpx = timed(1 + extra)
h = gpx.histograms()[0]
print((tn - t1) / extra)
print(h.residuals.get('wR', 0.0))
print(len(gpx['Covariance']['data'].get('varyList', [])))
