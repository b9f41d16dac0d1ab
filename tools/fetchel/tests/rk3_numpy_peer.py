#!/usr/bin/env python3
"""numpy peer of Fetchel's RK3 image and vertical integration, written from the instrument's description
(tube order, monitor weights, efficiencies, two-theta of the tubes, the grid, binning with interpolation
between frames, normalisation, cone integration). Reads the case the test writes (int32 and float32
fields, see read_case) and writes the points' x, y and variance as float64 to the output file.
Run: rk3_numpy_peer.py case.bin out.bin [--time] (--time: also print the seconds of the calculation)
"""
import sys
import time

import numpy as np

T = C = 128


def read_case(path):
    raw = open(path, "rb").read()
    pos = 0

    def ints(n):
        nonlocal pos
        v = np.frombuffer(raw, dtype=np.int32, count=n, offset=pos)
        pos += 4 * n
        return v

    def reals(n):
        nonlocal pos
        v = np.frombuffer(raw, dtype=np.float32, count=n, offset=pos)
        pos += 4 * n
        return v.astype(np.float64)

    nnum, calibrated = ints(2)
    frames = ints(nnum)
    m0, percentage = reals(2)
    excluded = ints(T).astype(bool)
    effic = reals(C * T).reshape(T, C)      # [tube, cell]
    usable = ints(C * T).reshape(T, C).astype(bool)
    offsets = reals(T)
    numors = []
    for m in range(nnum):
        nf = frames[m]
        mon = reals(nf)
        tth = reals(nf)
        counts = reals(nf * T * C).reshape(nf, T, C)  # raw: tube by tube, cells of a tube in read order
        numors.append((mon, tth, counts))
    return bool(calibrated), m0, percentage, excluded, effic, usable, offsets, numors


def integrate(case):
    calibrated, m0, percentage, excluded, effic, usable, offsets, numors = case
    usable = usable & (effic > 0)
    nfmax = max(len(n[0]) for n in numors)
    tubes = np.arange(1, T + 1)
    A, B = [], []
    for mon, tth, counts in numors:
        nf = len(mon)
        a = np.zeros((nf, T, C))
        for t in range(T):
            raw = counts[:, t, :] if t % 2 == 0 else counts[:, t, ::-1]   # even tubes read from the far end
            safe = np.where(usable[t], effic[t], 1.0)
            a[:, t, :] = np.where(usable[t], raw * (m0 / mon)[:, None] / safe, 0.0)
        # single precision, as the program keeps the angles: a tube that lands exactly on a grid point
        # must fall on the same side of it
        t32, o32 = tth.astype(np.float32), offsets.astype(np.float32)
        b = (t32[:, None] + o32[None, :]) if calibrated else (t32[:, None] - np.float32(1.25) * (T - tubes).astype(np.float32)[None, :])
        b = b.astype(np.float64)
        A.append(a)
        B.append(b)
    tmax = max(b.max() for b in B)
    N = T * nfmax
    q = np.floor(1000.0 * tmax / (N - 1) + 0.5)
    s = q / 1000.0
    X = ((50.0 + np.arange(N) * q).astype(np.float32) / np.float32(1000.0)).astype(np.float64)
    img = np.zeros((N, C))
    cnt = np.zeros(N)
    for a, b in zip(A, B):
        nf = a.shape[0]
        for t in range(T):
            if excluded[t]:
                continue
            for f in range(nf):
                bf = b[f, t]
                i = int(np.clip(np.searchsorted(X, bf, side="right"), 1, N)) - 1
                p = max(f - 1, 0)
                d = bf - b[p, t]
                v = a[f, t] if abs(d) <= 0.1 else a[p, t] + (X[i] - b[p, t]) / d * (a[f, t] - a[p, t])
                v = np.where(usable[t], v, 0.0)
                img[i] += v
                cnt[i] += usable[t].sum()
    g = usable.sum() / np.maximum(cnt, 1)
    var = img * (g ** 2)[:, None]
    img = img * g[:, None]
    h = np.arange(C) * 300.0 / 127.0 - 150.0
    tc = np.cos(np.arctan(h / 1500.0))
    H = int(min(max(np.floor(percentage * 0.64 + 0.5), 1), 64))
    y = np.zeros(N)
    vy = np.zeros(N)
    ny = np.zeros(N)
    for i in range(N - 1):
        for c in range(64 - H, 64 + H):
            tp = np.degrees(np.arccos(np.clip(tc[c] * np.cos(np.radians(X[i])), -1, 1)))
            j = int(np.floor((tp - 0.05) / s + 0.5))
            if 0 <= j <= N - 2:
                y[j] += img[i, c]
                vy[j] += var[i, c]
                ny[j] += 1
    n = np.maximum(ny, 1)
    return X, y / n, vy / n ** 2


if __name__ == "__main__":
    case = read_case(sys.argv[1])
    t0 = time.perf_counter()
    X, y, v = integrate(case)
    seconds = time.perf_counter() - t0
    np.concatenate([X, y, v]).astype(np.float64).tofile(sys.argv[2])
    if "--time" in sys.argv[3:]:
        print(seconds)
