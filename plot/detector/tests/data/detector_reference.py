#!/usr/bin/env python3
"""Reference values of the 2D-detector viewer's tests, recomputed with numpy and scipy from the
geometry module's formulas (pixel scattering vectors of a flat detector and of a horizontally curved
one) and from the grid rules of the viewer: (h, k, l) = M z with M the inverse of UB; the grid's ranges,
steps and divisions; the cross section as bilinear interpolation (scipy RegularGridInterpolator).
Run: python3 detector_reference.py > detector_reference.txt
"""
import numpy as np
from scipy.interpolate import RegularGridInterpolator

f32 = np.float32
UB = np.array([[0.12, -0.03, 0.01], [0.02, 0.11, -0.04], [-0.015, 0.025, 0.09]], dtype=f32).astype(float)
M = np.linalg.inv(UB)
WAVE = float(f32(1.2))


def rphi(a):
    c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1.0]])


def rchi(a):
    c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
    return np.array([[c, 0, s], [0, 1.0, 0], [-s, 0, c]])


def zvec(row, col, det, ang):
    """det: (distance, pitch_h, pitch_v, nh, nv, kind); ang: (phi, chi, omega, gamma) of the frame."""
    D, ph, pv, nh, nv, kind = det
    phi, chi, om, g0 = ang
    m = rphi(phi).T @ rchi(chi).T @ rphi(om).T
    i, j = row - 1, col - 1
    cH, cV = (nh - 1) / 2.0, (nv - 1) / 2.0
    X = (cH - j) * ph
    s0, c0 = np.sin(np.radians(g0)), np.cos(np.radians(g0))
    if kind == 3:
        y = D
        Z = (cV - i) * pv
        d = X / y
        R = np.hypot(y, Z)
        sg = (s0 * np.cos(d) + c0 * np.sin(d)) * y / R
        cg = (c0 * np.cos(d) - s0 * np.sin(d)) * y / R
    else:
        y = D
        Z = (i - cV) * pv
        R = np.sqrt(X * X + y * y + Z * Z)
        sg = (s0 * y + c0 * X) / R
        cg = (c0 * y - s0 * X) / R
    lab = np.array([sg, cg - 1.0, Z / R]) / WAVE
    return m @ lab


def frame_angle(f):
    return float(f32(30.0) + f32(0.1) * f32(f))


def hkl(row, col, frame, det, scan):
    phi, chi, om, g0 = 10.0, 20.0, 30.0, 40.0
    if scan == "omega":
        om = frame_angle(frame)
    else:
        phi = frame_angle(frame)
    return M @ zvec(row, col, det, (phi, chi, om, g0))


RK7NEW = (488.0, 1.0, 1.0, 128, 128, 2)
RL2 = (760.0, 2.5, float(f32(1.56)), 640, 256, 3)
RK7 = (488.0, 2.0, 2.0, 32, 32, 2)

print("# hkl: case row column frame h k l")
for case, det, scan, pix in (("rk7new", RK7NEW, "omega", [(1, 1, 1), (64, 100, 2), (128, 128, 3), (17, 5, 2)]),
                             ("rl2", RL2, "phi", [(1, 1, 1), (256, 640, 2), (100, 500, 3), (200, 37, 1)])):
    for r, c, f in pix:
        h = hkl(r, c, f, det, scan)
        print("hkl", case, r, c, f, "%.9g %.9g %.9g" % tuple(h))

# grid of an RK7 omega scan of 5 frames, header hkl limits (0,0,0)..(1,1,1)
F, NX, NY = 5, 32, 32
lo = np.array([0.0, 0.0, 0.0]); hi = np.array([1.0, 1.0, 1.0])
for r, c, f in [(1, 1, 1), (1, NX, 1), (NY, 1, 1), (NY, NX, 1), (1, 1, F), (1, NX, F), (NY, 1, F), (NY, NX, F)]:
    h = hkl(r, c, f, RK7, "omega")
    lo = np.minimum(lo, h); hi = np.maximum(hi, h)
r0, c0, f0 = NY // 2, NX // 2, F // 2
h0 = hkl(r0, c0, f0, RK7, "omega")
d = np.max(np.abs(np.array([hkl(r0 + 1, c0, f0, RK7, "omega"), hkl(r0, c0 + 1, f0, RK7, "omega"),
                            hkl(r0, c0, f0 + 1, RK7, "omega")]) - h0), axis=0)
rng = hi - lo
nint = lambda v: np.sign(v) * np.floor(np.abs(v) + 0.5)
N0 = nint(rng / d)
q = np.prod(N0) / (F * NX * NY)
step = d * np.cbrt(q)
N = nint(rng / step)
print("grid_min %.9g %.9g %.9g" % tuple(lo))
print("grid_max %.9g %.9g %.9g" % tuple(hi))
print("grid_initial_divisions %d %d %d" % tuple(N0))
print("grid_step %.9g %.9g %.9g" % tuple(step))
print("grid_divisions %d %d %d" % tuple(N))
# the cell of a bright pixel (row 9, column 23, frame 4)
hb = hkl(9, 23, 4, RK7, "omega")
cell = 1 + nint((hb - lo) / step)
print("bright_hkl %.9g %.9g %.9g" % tuple(hb))
print("bright_cell %d %d %d" % tuple(cell))

# cross section of the image z(x, y) = 100 + 50 sin(0.3 x) + 0.5 x y on 32 x 32 pixels
xs = np.arange(1, 33, dtype=float); ys = np.arange(1, 33, dtype=float)
Z = 100 + 50 * np.sin(0.3 * xs[:, None].astype(f32)).astype(f32) + f32(0.5) * xs[:, None] * ys[None, :]
interp = RegularGridInterpolator((xs, ys), Z, method="linear")
p0 = np.array([3.2, 4.7], dtype=f32).astype(float); p1 = np.array([28.9, 20.1], dtype=f32).astype(float)
pts = np.array([p0 + (p1 - p0) * k / 49.0 for k in range(50)])
print("section " + " ".join("%.9g" % v for v in interp(pts)))
