#!/usr/bin/python3
# Moments of a two-operator cycloid by numpy, for the viewer's magnetic test: generated positions,
# the whole lattice translation T of each image, and the real moment at every translation n in -1..1.
import itertools
import numpy as np

ops = [(np.eye(3), np.zeros(3)), (np.diag([-1.0, -1.0, 1.0]), np.array([0.0, 0.0, 0.5]))]
mops = [(np.eye(3), 0.0), (np.diag([-1.0, -1.0, 1.0]), 0.25)]
x = np.array([0.1, 0.2, 0.3])
k = np.array([0.15, 0.0, 0.25])
coeff = np.array([1.0, 0.5j, 0.3 + 0.2j])
phase = 0.1
for m, ((R, t), (Rm, phi)) in enumerate(zip(ops, mops)):
    p = R @ x + t
    g = p % 1.0
    T = g - p
    mom = (Rm @ coeff) * np.exp(-2j * np.pi * k @ T) * np.exp(-2j * np.pi * phi)
    for n in itertools.product((-1, 0, 1), repeat=3):
        s = (mom * np.exp(-2j * np.pi * (k @ np.array(n) + phase))).real
        print(f"    {{{m}, {{{n[0]}, {n[1]}, {n[2]}}}, {{{s[0]:.6f}f, {s[1]:.6f}f, {s[2]:.6f}f}}}},")
