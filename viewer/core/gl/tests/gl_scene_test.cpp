// The scene's OpenGL back end under a virtual X server: one atom, one bond and one polyhedron drawn
// through the viewer's own shape lists and hull, found by their colours at the expected pixels.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "gk/application.hpp"
#include "gk/gl.hpp"
#include "viewer/convex_hull.hpp"
#include "viewer/gl_scene.hpp"
#include "viewer/shapes.hpp"

using namespace viewer;

namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgb(std::uint32_t p) {
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

TEST(GL_Scene, AtomBondAndPolyhedronAtTheirPixels) {
    gk::init();
    ASSERT_TRUE(gk::gl::available());
    ASSERT_TRUE(gk::gl::select_bitmap(300, 300));
    GL_Scene scene;
    Shapes shapes;
    Build_Sphere_List(shapes, scene);
    Build_Cylinder_List(shapes, scene);
    ASSERT_TRUE(shapes.Sphere_List && *shapes.Sphere_List > 0);
    ASSERT_TRUE(shapes.Cylinder_List && *shapes.Cylinder_List > 0);

    glViewport(0, 0, 300, 300);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -1.5, 1.5, -10, 10); // 100 pixels a unit, the origin at pixel (150, 150)
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const GLfloat light[4] = {0, 0, 50, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);

    // The atom: the sphere list (radius 0.3) at (-0.8, 0.8), red.
    scene.push_matrix();
    scene.translate(-0.8f, 0.8f, 0);
    scene.material({0.9f, 0.1f, 0.1f, 1});
    scene.call_list(*shapes.Sphere_List);
    scene.pop_matrix();
    // The bond: the unit cylinder along x from (-1, -0.8) to (1, -0.8), radius 0.05 x 3, green.
    scene.push_matrix();
    scene.translate(-1, -0.8f, 0);
    scene.scale(2, 3, 3);
    scene.material({0.1f, 0.8f, 0.1f, 1});
    scene.call_list(*shapes.Cylinder_List);
    scene.pop_matrix();
    // The polyhedron: an octahedron of half-diagonal 0.4 about (0.8, 0.6), blue.
    const std::vector<Vec3> corners = {{1.2f, 0.6f, 0}, {0.4f, 0.6f, 0}, {0.8f, 1.0f, 0},
                                       {0.8f, 0.2f, 0}, {0.8f, 0.6f, 0.4f}, {0.8f, 0.6f, -0.4f}};
    Hull_Error error;
    chull3D(scene, corners, {0.1f, 0.1f, 0.9f, 1}, false, {0, 0, 0}, 1, error);
    ASSERT_FALSE(error.flag) << error.text;

    const auto img = gk::gl::frame_image();
    ASSERT_EQ(img.width, 300);
    auto at = [&](double x, double y) { return rgb(img.at(static_cast<int>(150 + 100 * x), static_cast<int>(150 - 100 * y))); };
    const Rgb atom = at(-0.8, 0.8), bond = at(0, -0.8), poly = at(0.8, 0.6), empty = at(0, 0);
    EXPECT_GT(atom.r, 150);
    EXPECT_LT(atom.g, 60);
    EXPECT_GT(bond.g, 120);
    EXPECT_LT(bond.r, 60);
    EXPECT_GT(poly.b, 120);
    EXPECT_LT(poly.r, 60);
    EXPECT_EQ(empty.r + empty.g + empty.b, 3 * 255);
    gk::gl::release();
    gk::shutdown();
}

} // namespace
