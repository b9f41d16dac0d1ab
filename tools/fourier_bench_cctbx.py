#!/usr/bin/python3
"""cctbx's side of bench/fourier_core_bench.cpp: miller.array.fft_map of the same 20,000 P 21/c
reflections (the bench writes them to the temporary folder) on 64^3 and 128^3 grids.
Run after the bench: /usr/bin/python3 tools/fourier_bench_cctbx.py"""
import cmath
import math
import os
import tempfile
import time

from cctbx import crystal, maptbx, miller
from cctbx.array_family import flex

path = os.path.join(tempfile.gettempdir(), "fourier_bench_20000.fou")
idx, f = flex.miller_index(), flex.complex_double()
for line in open(path):
    h, k, l, fo, fc, ph = line.split()
    idx.append((int(h), int(k), int(l)))
    f.append(cmath.rect(float(fo), math.radians(float(ph))))
sym = crystal.symmetry(unit_cell=(10, 12, 14, 90, 100, 90), space_group_symbol="P 1 21/c 1")
ma = miller.array(miller.set(sym, idx, anomalous_flag=False), data=f)
for n in (64, 128):
    g = maptbx.crystal_gridding(unit_cell=sym.unit_cell(), space_group_info=sym.space_group_info(),
                                pre_determined_n_real=(n, n, n))
    best = 1e9
    for _ in range(5):
        t = time.perf_counter()
        m = ma.fft_map(crystal_gridding=g)
        m.apply_volume_scaling()
        r = m.real_map_unpadded()
        best = min(best, time.perf_counter() - t)
    print("cctbx fft_map %d^3: %.1f ms (%d reflections)" % (n, best * 1000, ma.size()))
