#!/usr/bin/python3
"""The .xys exports quintaro must write for its esd tests (plot/window/tests/*_esd.gks.in), computed
with numpy from the input files by the textbook rules: y' = f y gives sigma' = |f| sigma; the five-point
smoothing (-3 12 17 12 -3)/35 and the Fourier low-pass filter (its kernel from numpy's inverse FFT of the
filter's response) give var' = sum w^2 var. Run from the repository root; writes plot/core/tests/data/
expected_*.xys and the Fourier case's input fourier_esd.xys."""
import numpy as np

D = "plot/core/tests/data/"


def xys(path, name, title, x, y, s):
    with open(D + path, "w") as f:
        f.write("XYDATA\nTITLE: : %s\n! File saved from Quintaro-2006\n! File name: %s\n"
                "! Scattering variable: 2theta\n! 2theta     Intensity\n" % (title, name))
        for a, b, c in zip(x, y, s):
            f.write("%14.4f%18.4f%16.4f\n" % (a, b, c))


raw = np.loadtxt(D + "counts_esd.xys", skiprows=6)
x, y, s = raw[:, 0], raw[:, 1], raw[:, 2]
# Scaling Y with reference 0, present 100, new 200: f = 2
xys("expected_scaled_esd.xys", "scaled.xys", "b", x, 2 * y, 2 * s)
# the five-point smoothing of the scaled profile: the inner points, ends kept
w = np.array([-3, 12, 17, 12, -3]) / 35.0
ys, ss = 2 * y, 2 * s
y5, s5 = ys.copy(), ss.copy()
for k in range(2, len(ys) - 2):
    y5[k] = w @ ys[k - 2:k + 3]
    s5[k] = np.sqrt((w ** 2) @ (ss[k - 2:k + 3] ** 2))
xys("expected_smoothed_esd.xys", "smoothed.xys", "b", x, y5, s5)


# The Fourier low-pass filter with window p = 5 over n points: the data padded to L (the power of two
# with 2L >= 2p + 2n), the response 1 at frequency 0, max(0, 1 - (p k / 2L)^2) at 0 < k < L/2 and
# max(0, 1 - p^2/4) at L/2; y' = M y and var' = M^2 var at the inner points, each end value its neighbour's.
def lowpass_matrix(n, p):
    t = int(2 * p + 2 * n)
    m = 2
    while m < t:
        m *= 2
    L = m // 2
    r = np.zeros(L)
    r[0] = 1
    for k in range(1, L // 2):
        r[k] = r[L - k] = max(0.0, 1 - (p * k / (2.0 * L)) ** 2)
    r[L // 2] = max(0.0, 1 - 0.25 * p * p)
    h = np.real(np.fft.ifft(r))
    return np.array([[h[(i - j) % L] for j in range(n)] for i in range(n)])


def fourier_case(seed):
    rng = np.random.default_rng(seed)
    n = 8
    x = 20.0 + 0.05 * np.arange(n)
    y = rng.integers(5, 20, n).astype(float)
    s = np.round(rng.uniform(0.5, 9.0, n), 4)  # esd unrelated to y: the variances are not the counts
    M = lowpass_matrix(n, 5)
    yf, vf = y.copy(), s ** 2
    yf[1:-1] = (M @ y)[1:-1]
    vf[1:-1] = ((M ** 2) @ (s ** 2))[1:-1]
    yf[0], yf[-1], vf[0], vf[-1] = yf[1], yf[-2], vf[1], vf[-2]
    return x, y, s, yf, np.sqrt(vf)


def clear_of_ties(v, margin):
    # the program's single-precision filter may move a value by ~1e-5: each written value (4 decimals)
    # lies at least margin units of the last decimal from a rounding tie
    f = np.abs(np.asarray(v) * 1e4 % 1.0 - 0.5)
    return bool(np.all(f > margin))


seed = 0
while True:
    x, y, s, yf, sf = fourier_case(seed)
    if clear_of_ties(yf, 0.2) and clear_of_ties(sf, 0.05):
        break
    seed += 1
with open(D + "fourier_esd.xys", "w") as f:
    f.write("XYDATA\nTITLE: f\n! File\n! File name: x\n! Scattering variable: 2theta\n! 2theta     Intensity\n")
    for a, b, c in zip(x, y, s):
        f.write("%.2f %.1f %.4f\n" % (a, b, c))
xys("expected_fourier_esd.xys", "fourier.xys", "f", x, yf, sf)
print("Fourier case from seed", seed)
