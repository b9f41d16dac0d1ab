#!/usr/bin/python3
"""Reads back the diagram files of a size or strain diagram with independent readers: the .bin map
container with struct and numpy, the .vts grid with VTK (python3-vtk9). Usage:
    check_micro_diagram.py BASE TITLE RADIUS
RADIUS is the radius of the ball the diagram stands for (an isotropic diagram: every value the same);
the grid is the 61^3 cube from -1 to 1, a point inside when its length is at most RADIUS.
Exit status 0 when every check holds; the failing check is printed otherwise."""
import struct
import sys

import numpy as np

N = 61


def fail(what):
    print("FAIL:", what)
    sys.exit(1)


def expected_ball(radius):
    i = np.arange(N, dtype=np.float32)
    x = np.float32(-1.0) + np.float32(2.0) * i / np.float32(60.0)
    X, Y, Z = np.meshgrid(x, x, x, indexing="ij")
    r = np.sqrt(X.astype(np.float64) ** 2 + Y ** 2 + Z ** 2)
    return np.where(r <= radius, 20.0, 0.0).astype(np.float32)  # indexed (i, j, k)


def check_bin(base, title, ball):
    data = open(base + ".bin", "rb").read()
    if data[:80] != title.ljust(80).encode():
        fail("title %r" % data[:80])
    if data[80:85] != b"04.06":
        fail("version %r" % data[80:85])
    cell = struct.unpack_from("<6f", data, 85)
    if cell != (5.0, 5.0, 5.0, 90.0, 90.0, 90.0):
        fail("cell lengths and angles %r" % (cell,))
    nmap = N ** 3
    map_at = len(data) - 4 * nmap
    grid = np.frombuffer(data[map_at:], dtype="<f4").reshape((N, N, N), order="F")
    if not np.array_equal(grid, ball):
        fail("map: %d points differ" % int(np.sum(grid != ball)))
    at = map_at - 8
    if struct.unpack_from("<2f", data, at) != (5.0, 0.0):
        fail("contour pair")
    at -= 56
    g = struct.unpack_from("<3i2f6f3f", data, at)
    steps = tuple(float(np.float32(1.0) / np.float32(60.0)) for _ in range(3))
    if g[:3] != (N, N, N) or g[3:5] != (0.0, 20.0) or g[5:11] != (0.0, 1.0) * 3 or g[11:] != steps:
        fail("grid group %r" % (g,))
    at -= 28
    if struct.unpack_from("<ffifffi", data, at) != (0.0, 0.0, 1, 0.0, 1.0, 2.0, 0):
        fail("variables group")
    at -= 652
    if data[at:at + 600] != b" " * 600:
        fail("file names")
    if struct.unpack_from("<10i3f", data, at + 600) != (0,) * 10 + (2.0, 2.0, 0.0):
        fail("file-name group numbers")
    atoms_at = at - 603
    if struct.unpack_from("<i", data, atoms_at)[0] != 1 or b"Fedum" not in data[atoms_at:at]:
        fail("atom list")
    if atoms_at - (85 + 297) <= 0:
        fail("space-group record missing")


def check_vts(base, ball):
    import vtk
    from vtk.util.numpy_support import vtk_to_numpy
    r = vtk.vtkXMLStructuredGridReader()
    r.SetFileName(base + ".vts")
    r.Update()
    out = r.GetOutput()
    if tuple(out.GetDimensions()) != (N, N, N):
        fail("vts dimensions %r" % (out.GetDimensions(),))
    arr = out.GetPointData().GetArray("density")
    if arr is None:
        fail("vts density array")
    v = vtk_to_numpy(arr).reshape((N, N, N), order="F")
    if not np.array_equal(v.astype(np.float32), ball):
        fail("vts values: %d points differ" % int(np.sum(v != ball)))
    p = vtk_to_numpy(out.GetPoints().GetData())
    if abs(float(p[:, 0].max()) - 5.0 * 60.0 / 61.0) > 1e-3:
        fail("vts node range %r" % float(p[:, 0].max()))


def main():
    base, title, radius = sys.argv[1], sys.argv[2], float(sys.argv[3])
    ball = expected_ball(radius)
    check_bin(base, title, ball)
    check_vts(base, ball)
    print("OK")


if __name__ == "__main__":
    main()
