#!/usr/bin/python3
# Expected values for refine/cycle/tests/fourier_filter_test.cpp: the low-pass filter in closed form
# with numpy's FFT (weights 1, max(0, 1 - (w/m)^2 k^2) up to the first that is not above 1e-8 M, and
# max(0, 1 - w^2/4) at the Nyquist term; the routine returns half the filtered values).
import numpy as np


def data(N):
    i = np.arange(1, N + 1, dtype=np.float64)
    return (100 + 30 * np.sin(0.05 * i) + 5 * np.cos(1.3 * i) + ((i * 37) % 11 - 5)).astype(np.float32)


def filtered(x, n, w):
    lim = int(np.float32(n) + np.float32(2 * w))
    m = 2
    while m < lim:
        m *= 2
    M = m // 2
    y = np.zeros(m)
    y[:len(x)] = x
    cnst = (w / m) ** 2
    W = np.zeros(M)
    W[0] = 1
    for k in range(1, M // 2):
        g = max(0.0, 1 - cnst * k * k)
        W[k] = g
        if g / M <= 1e-8:
            break
    W[M // 2] = max(0.0, 1 - 0.25 * w * w)
    for k in range(1, M // 2):
        W[M - k] = W[k]
    s = np.fft.ifft(W * np.fft.fft(y[:M])).real
    return m, s / 2


for N, w in [(500, 10.0), (500, 60.0), (300, 0.0), (300, 1.5)]:
    x = data(N)
    m, r = filtered(x.astype(np.float64), 2 * N, w)
    idx = [0, 1, 7, 100, N // 2, N - 1, N, len(r) - 1]
    print("{%d, %.1ff, %d, {%s}, {%s}}," % (N, w, m, ", ".join(map(str, idx)),
                                          ", ".join("%.9g" % r[i] for i in idx)))
