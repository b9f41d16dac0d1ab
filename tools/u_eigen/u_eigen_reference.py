#!/usr/bin/python3
# Reference values of the displacement eigen analysis: eigenvalues (sorted, A**2), Uequiv and the
# |cosines| of each principal axis with a, b, c, from numpy.linalg.eigh/eigvalsh on U = C (B/2pi^2) C^T.
# The values are committed in refine/output/tests/u_eigen_test.cpp.
import numpy as np

def orth(a, b, c, al, be, ga):
    al, be, ga = np.radians([al, be, ga])
    cs = (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)
    return np.array([[a, b * np.cos(ga), c * np.cos(be)],
                     [0.0, b * np.sin(ga), c * cs],
                     [0.0, 0.0, c * np.sqrt(1.0 - np.cos(be) ** 2 - cs ** 2)]])

cases = [
    ((5.1, 7.3, 9.2, 90.0, 101.3, 90.0), (120.0, 60.0, 45.0, 10.0, 15.0, 0.0)),
    ((6.2, 6.9, 7.7, 84.0, 97.0, 112.0), (80.0, 70.0, 50.0, -12.0, 9.0, 7.0)),
]
for cell, beta in cases:
    C = orth(*cell)
    b11, b22, b33, b12, b13, b23 = beta
    B = np.array([[b11, b12, b13], [b12, b22, b23], [b13, b23, b33]]) * 0.5 / np.pi / np.pi
    U = C @ B @ C.T * 1.0e-4
    w, v = np.linalg.eigh(U)
    assert np.allclose(w, np.linalg.eigvalsh(U))
    cosines = [[abs(C[:, i] @ v[:, j]) / np.linalg.norm(C[:, i]) for i in range(3)] for j in range(3)]
    print(cell, beta)
    print("  eigen", ", ".join("%.9f" % x for x in w), " Uequiv %.9f" % (w.sum() / 3))
    for j in range(3):
        print("  |cos|", ", ".join("%.7f" % x for x in cosines[j]))
