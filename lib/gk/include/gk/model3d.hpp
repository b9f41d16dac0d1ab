// The 3D model store: vertices, facets, materials, solids of revolution and flat 3D texts gathered under
// a model transformation, with its counts and its DXF (.w3d) file. Plain data, no Qt or GL type, so a
// model is built, counted and saved without a display; gk/gl.hpp draws it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gk::model3d {

struct Vertex {
    double x = 0, y = 0, z = 0;
};

// A facet: 1-based vertex numbers of a convex polygon (at least three distinct corners) and its material.
struct Facet {
    std::vector<int> vertices;
    int material = 1;
};

// A material: a colour packed as R + 256 G + 65536 B.
struct Material {
    int colour = 0xC0C0C0;
    bool defined = false;
};

// The view the store is drawn with: the eye looks at the origin with the up vector (0, 1, 0); one light.
struct View {
    Vertex eye{0, 0, 20};
    Vertex light{0, 0, 20};
    int light_colour = 0xFFFFFF;
    int edge_colour = 0x000000;   // lines of the wireframe methods
    int background = 0xC0C0C0;
};

struct Model_Store {
    std::vector<Vertex> vertices;
    std::vector<Facet> facets;
    std::vector<Material> materials; // numbers 1 .. max_materials
    int max_vertices = 0, max_facets = 0;
    int current_material = 1;
    std::array<double, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major
    int font = 102;
    double font_size = 1.0;       // height of a capital in model units before the transformation
    int text_alignment = 0;       // 0 starts at the origin, 1 centres on it, 2 ends there
    View view;
    std::uint64_t revision = 0;   // raised by every change of the geometry or the materials
};

// Every refusal sets gk::Err_GK with a text naming the item and leaves the store as it was.

// Empties the store and gives it room for the vertices, facets and materials named (each at least 1).
bool init(Model_Store& m, int max_vertices, int max_facets, int max_materials = 30);
// Adds vertices through the current transformation; all or none (capacity, non-finite coordinates).
bool add_vertices(Model_Store& m, std::span<const double> x, std::span<const double> y,
                  std::span<const double> z);
bool add_vertex(Model_Store& m, double x, double y, double z);
// A facet of the current material. A last number equal to the first closes the polygon and is dropped.
bool add_facet(Model_Store& m, std::span<const int> vertices);
// Defines material n (1 .. max) with a packed colour; material_colour defines the next free number
// and makes it current, returning it (0 when none is free).
bool material(Model_Store& m, int number, int colour);
int material_colour(Model_Store& m, int colour);
// Makes material n (1 .. max) current; it may be defined later, before the model is drawn.
bool select_material(Model_Store& m, int number);
// A solid of revolution about the local y axis: profile points (r, h) turned in the given number of
// segments; n points give n x segments vertices and (n - 1) x segments quadrilaterals.
bool revolve(Model_Store& m, std::span<const double> r, std::span<const double> h, int segments);
// The model transformation, composed as OpenGL composes: each call acts first on what is added next.
void transform_reset(Model_Store& m);
bool rotate(Model_Store& m, int axis, double degrees); // axis 1 x, 2 y, 3 z
bool translate(Model_Store& m, double x, double y, double z);
bool scale(Model_Store& m, double x, double y, double z);
// Text in the store: font by code and capital height; alignment 0, 1, 2; the text in the local xy plane
// reading along +x, each stroke a thin quadrilateral of the current material.
bool text_font(Model_Store& m, int code, double size = 1.0);
bool text_align(Model_Store& m, int alignment);
bool text(Model_Store& m, std::string_view text);
double text_width(const Model_Store& m, std::string_view text);
// Counts by code: 1 vertices, 2 facets, 3 maximum vertices, 4 maximum facets; 0 for other codes.
int count(const Model_Store& m, int code);
// The view: refusals keep the old values (eye at the origin or on the up axis, non-finite values).
bool eye(Model_Store& m, double x, double y, double z);
bool light(Model_Store& m, double x, double y, double z, int colour = 0xFFFFFF);
void edge_colour(Model_Store& m, int colour);
void background(Model_Store& m, int colour);
// The model as ASCII DXF: one 3DFACE per facet of three or four corners (larger facets as a fan of
// triangles), layer "0", corners in the group codes 10-13, 20-23, 30-33. Written whole or not at all.
std::string dxf_text(const Model_Store& m);
bool save_dxf(const Model_Store& m, std::string_view path);

} // namespace gk::model3d
