#!/usr/bin/python3
# The reference point of the viewer's frame benchmark: VTK renders the 5,000 sites of
# bench/viewer_prismel_bench.cpp (17 x 17 x 17 in a 30 A cube and 87 more) as spheres of 20 x 20 facets
# into a 600 x 480 off-screen window, one frame per render call. Run under scripts/xvfb-test.sh.
import time
import vtk

points = vtk.vtkPoints()
for i in range(17):
    for j in range(17):
        for k in range(17):
            points.InsertNextPoint(30 * (i + 0.5) / 17, 30 * (j + 0.5) / 17, 30 * (k + 0.5) / 17)
for n in range(4913, 5000):
    points.InsertNextPoint(30 * (n - 4913 + 0.5) / 87, 29.7, 29.7)
poly = vtk.vtkPolyData()
poly.SetPoints(points)
sphere = vtk.vtkSphereSource()
sphere.SetThetaResolution(20)
sphere.SetPhiResolution(20)
sphere.SetRadius(0.5)
glyph = vtk.vtkGlyph3DMapper()
glyph.SetInputData(poly)
glyph.SetSourceConnection(sphere.GetOutputPort())
actor = vtk.vtkActor()
actor.SetMapper(glyph)
renderer = vtk.vtkRenderer()
renderer.AddActor(actor)
window = vtk.vtkRenderWindow()
window.SetOffScreenRendering(1)
window.SetSize(600, 480)
window.AddRenderer(renderer)
window.Render()
frames = 20
start = time.perf_counter()
for f in range(frames):
    renderer.GetActiveCamera().Azimuth(1)
    window.Render()
print("VTK: %.1f ms a frame (5000 spheres, 600 x 480)" % (1000 * (time.perf_counter() - start) / frames))
