#!/usr/bin/python3
"""Line tails of a fault-free fcc stacking (two layer types of Cu, a = 2.5, layer spacing 2.041241, every
layer shifted by 1/3 2/3 1) with finite layer widths, from the DIFFaX routines of the GSAS-II peer
(module pydiffax, GSASIIpwd's set-up functions; its widths are in micrometres), unbroadened, x-rays of
1.5406 A, 2theta 40 to 100 in steps of 0.01. For 111, 200 and 222 and widths of 500 and 5000 A: the share
of the line's area (within 0.995 degree of its centroid, less the lower of the mean levels 1.41 to 1.59
degrees from its maximum) 0.205 to 0.995 degree below and above the centroid, in per cent; each point
counts for the fraction of its step inside a window. Anchored at the centroid, not at the maximum, the
shares hold whatever convention puts a bin's integral on the grid (the peer's lines lie about 0.009
degree below their Bragg angles), and a one-sided line's maximum, which may fall on either point around
it, moves no window by a step.
Run: PYTHONPATH=/tmp/gsas2 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 tools/stacking_peers/fcc_width_tails.py
"""
import numpy as np
from GSASII import GSASIIpwd as G2pwd
from GSASII import pydiffax as pyx


def spectrum(width_um):
    volume = 2.5 * 2.5 * np.sin(np.radians(120)) * 2.041241
    layers = {'AtInfo': {'Cu': None}, 'Laue': '-3m', 'Stacking': ['recursive', 'infinite'],
              'Width': [[width_um, width_um], [False, False]],
              'Cell': [False, 2.5, 2.5, 2.041241, 90., 90., 120., volume],
              'Layers': [{'Name': 'A', 'SameAs': '', 'Symm': '-1', 'Atoms': [['Cu1', 'Cu', 0., 0., 0., 1.0, 0.5 / 78.9568]]},
                         {'Name': 'B', 'SameAs': 'A', 'Symm': '-1', 'Atoms': []}],
              'Transitions': [[[1.0, 1 / 3, 2 / 3, 1.0], [0.0, 2 / 3, 1 / 3, 1.0]],
                              [[0.0, 1 / 3, 2 / 3, 1.0], [1.0, 2 / 3, 1 / 3, 1.0]]]}
    G2pwd.SetStackingSF(layers, 0)
    _, controls = G2pwd.SetStackingClay(layers, 'PWDR')
    n = G2pwd.SetCellAtoms(layers)
    G2pwd.SetStackingTrans(layers, n)
    pyx.pygetinst(1.5406, 40.0, 100.0, 0.01)
    spectrum = np.zeros(20001)
    pyx.pygetspc(controls, 20001, spectrum)
    return 40.0 + 0.01 * np.arange(6001), spectrum[:6001]


def tails(x, y, two_theta):
    m = np.abs(x - two_theta) < 1.5
    top = np.flatnonzero(m)[np.argmax(y[m])]
    k = np.arange(len(y)) - top
    base = min(y[(k >= -159) & (k <= -141)].mean(), y[(k >= 141) & (k <= 159)].mean())
    yy = y - base
    step = x[1] - x[0]

    def inside(a, b):  # the fraction of each point's step within [a, b]
        return np.clip(np.minimum(x + step / 2, b) - np.maximum(x - step / 2, a), 0.0, None) / step

    c = x[top]
    for _ in range(3):
        w = inside(c - 0.995, c + 0.995)
        c = (x * yy * w).sum() / (yy * w).sum()
    total = (yy * inside(c - 0.995, c + 0.995)).sum()
    return (100 * (yy * inside(c - 0.995, c - 0.205)).sum() / total,
            100 * (yy * inside(c + 0.205, c + 0.995)).sum() / total)

for width in (500, 5000):
    x, y = spectrum(width / 1.0e4)
    for name, tt in (("111", 44.33), ("200", 51.66), ("222", 97.99)):
        lo, hi = tails(x, y, tt)
        print("width %5d A  %s  below %.2f %%  above %.2f %%" % (width, name, lo, hi))
