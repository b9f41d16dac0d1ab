// The 3D model store: items go in through the current model transformation and are checked first, so a
// refused item leaves the store as it was; the DXF writer goes through a temporary file.
#include "gk/model3d.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>

#include "gk/application.hpp"
#include "stroke_font.hpp"
#include "math/output_file.hpp"

namespace gk::model3d {
namespace {

using Matrix = std::array<double, 16>;

// Builds a model of vertices and facets, places each new item with the current transformation, and
// writes the result as DXF text. Vertex, facet and material numbers start at 1, while the vectors
// behind them start at 0. Functions that can fail check their arguments before they change the
// store; on a refusal they pass through here, which records the text in Err_GK and returns false.
// Changes to vertices, facets or materials raise the revision, whereas changes to the view, the
// transformation or the text settings do not.
bool refuse(const std::string& text) {
    Err_GK.set(text);
    return false;
}

bool finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// r = a * b, column-major.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

// The matrix is column-major, with the shift in elements 12 to 14. The bottom row is not used,
// since the transformations built here keep it at 0, 0, 0, 1.
Vertex apply(const Matrix& m, double x, double y, double z) {
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// Callers ask for all they are about to add in one go, so an item is never left half stored.
bool room(const Model_Store& m, std::size_t vertices, std::size_t facets, const char* item) {
    if (m.vertices.size() + vertices > static_cast<std::size_t>(m.max_vertices))
        return refuse(std::string(item) + ": the model store holds at most " + std::to_string(m.max_vertices) +
                      " vertices");
    if (m.facets.size() + facets > static_cast<std::size_t>(m.max_facets))
        return refuse(std::string(item) + ": the model store holds at most " + std::to_string(m.max_facets) +
                      " facets");
    return true;
}

void put_number(std::string& out, int code, double v) {
    char buf[64];
    // to_chars writes the shortest text that reads back to the same double, with a point whatever
    // the locale. That is at most 24 characters, so the buffer suffices.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out += std::to_string(code);
    out += '\n';
    out.append(buf, r.ptr);
    out += '\n';
}

void put_face(std::string& out, const Model_Store& m, const std::array<int, 4>& corners) {
    out += "0\n3DFACE\n8\n0\n";
    for (int k = 0; k < 4; ++k) {
        // Corner numbers start at 1. The group codes go by corner: the third one (k = 2) gets 12,
        // 22 and 32 for x, y and z.
        const Vertex& v = m.vertices[static_cast<std::size_t>(corners[k] - 1)];
        put_number(out, 10 + k, v.x);
        put_number(out, 20 + k, v.y);
        put_number(out, 30 + k, v.z);
    }
}

} // namespace

bool init(Model_Store& m, int max_vertices, int max_facets, int max_materials) {
    if (max_vertices < 1 || max_facets < 1 || max_materials < 1)
        return refuse("model3d init: capacities must be at least 1 (vertices " + std::to_string(max_vertices) +
                      ", facets " + std::to_string(max_facets) + ", materials " + std::to_string(max_materials) + ")");
    // The view outlives the reset, and the revision goes on from its old value, so a reader that
    // compares revisions sees the emptied store as a change. The transformation, the font and the
    // current material go back to their defaults.
    const View view = m.view;
    const std::uint64_t revision = m.revision;
    m = Model_Store{};
    m.view = view;
    m.revision = revision + 1;
    m.max_vertices = max_vertices;
    m.max_facets = max_facets;
    m.materials.assign(static_cast<std::size_t>(max_materials), Material{});
    // The space reserved ahead is capped at 4194304 entries, so a very large limit does not claim
    // its memory at once; beyond that the vector grows as needed.
    m.vertices.reserve(static_cast<std::size_t>(std::min(max_vertices, 1 << 22)));
    m.facets.reserve(static_cast<std::size_t>(std::min(max_facets, 1 << 22)));
    return true;
}

bool add_vertices(Model_Store& m, std::span<const double> x, std::span<const double> y,
                  std::span<const double> z) {
    if (x.size() != y.size() || x.size() != z.size())
        return refuse("model3d vertices: the three coordinate lists differ in length");
    if (!room(m, x.size(), 0, "model3d vertices")) return false;
    // The whole list is checked before the first vertex is stored, so a bad value at the end does
    // not leave the earlier ones behind.
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!finite(x[i], y[i], z[i]))
            return refuse("model3d vertices: vertex " + std::to_string(i + 1) + " has a non-finite coordinate");
    for (std::size_t i = 0; i < x.size(); ++i) m.vertices.push_back(apply(m.transform, x[i], y[i], z[i]));
    ++m.revision;
    return true;
}

bool add_vertex(Model_Store& m, double x, double y, double z) {
    return add_vertices(m, std::span(&x, 1), std::span(&y, 1), std::span(&z, 1));
}

bool add_facet(Model_Store& m, std::span<const int> vertices) {
    std::vector<int> v(vertices.begin(), vertices.end());
    // A closed outline may repeat its first vertex at the end: 1, 2, 3, 1 is stored as 1, 2, 3.
    // The minimum of three is checked after this, so 1, 2, 1 is refused.
    if (v.size() > 1 && v.back() == v.front()) v.pop_back();
    if (v.size() < 3) return refuse("model3d facet: a facet needs at least three vertices");
    for (int n : v)
        if (n < 1 || n > static_cast<int>(m.vertices.size()))
            return refuse("model3d facet: vertex " + std::to_string(n) + " does not exist (the store holds " +
                          std::to_string(m.vertices.size()) + ")");
    if (!room(m, 0, 1, "model3d facet")) return false;
    // The facet keeps the number of the material current at this moment; later selections do not
    // change it.
    m.facets.push_back({std::move(v), m.current_material});
    ++m.revision;
    return true;
}

bool material(Model_Store& m, int number, int colour) {
    if (number < 1 || number > static_cast<int>(m.materials.size()))
        return refuse("model3d material: material " + std::to_string(number) + " is not defined (1 to " +
                      std::to_string(m.materials.size()) + ")");
    if (colour < 0 || colour > 0xFFFFFF)
        return refuse("model3d material: colour " + std::to_string(colour) + " is not a packed RGB colour");
    // Facets hold material numbers and not colours, so a redefinition also applies to facets
    // already stored. The current material is not changed.
    m.materials[static_cast<std::size_t>(number - 1)] = {colour, true};
    ++m.revision;
    return true;
}

// Takes the first undefined material, gives it the colour and makes it current. Asking for the
// same colour twice uses up two materials. A result of 0 means failure, which material numbers
// starting at 1 leave free.
int material_colour(Model_Store& m, int colour) {
    for (std::size_t i = 0; i < m.materials.size(); ++i)
        if (!m.materials[i].defined) {
            if (!material(m, static_cast<int>(i) + 1, colour)) return 0;
            m.current_material = static_cast<int>(i) + 1;
            return m.current_material;
        }
    refuse("model3d material: all " + std::to_string(m.materials.size()) + " materials are defined");
    return 0;
}

bool select_material(Model_Store& m, int number) {
    if (number < 1 || number > static_cast<int>(m.materials.size()))
        return refuse("model3d material: material " + std::to_string(number) + " is not defined (1 to " +
                      std::to_string(m.materials.size()) + ")");
    // Only facets added from now on use it, so nothing stored changes and the revision stays.
    m.current_material = number;
    return true;
}

// Turns a profile of radius and height about the y axis: each profile point becomes a ring of
// vertices, and neighbouring rings are joined by four-cornered facets. Three points and 8 segments
// give 24 vertices and 16 facets.
bool revolve(Model_Store& m, std::span<const double> r, std::span<const double> h, int segments) {
    if (r.size() != h.size()) return refuse("model3d revolve: the radius and height lists differ in length");
    if (r.size() < 2) return refuse("model3d revolve: a profile needs at least two points");
    if (segments < 1) return refuse("model3d revolve: the number of segments must be at least 1");
    for (std::size_t i = 0; i < r.size(); ++i)
        if (!std::isfinite(r[i]) || !std::isfinite(h[i]))
            return refuse("model3d revolve: profile point " + std::to_string(i + 1) + " is not finite");
    const std::size_t n = r.size(), s = static_cast<std::size_t>(segments);
    if (!room(m, n * s, (n - 1) * s, "model3d revolve")) return false;
    // The number of the first new vertex must be taken before the loop below makes the store grow.
    const int first = static_cast<int>(m.vertices.size()) + 1;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < s; ++k) {
            const double phi = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(s);
            m.vertices.push_back(apply(m.transform, r[i] * std::cos(phi), h[i], -r[i] * std::sin(phi)));
        }
    // The remainder closes the ring by leading back to its first vertex. With first = 1 and 8
    // segments, the last facet of the first band is 8, 1, 9, 16.
    auto at = [&](std::size_t i, std::size_t k) { return first + static_cast<int>(i * s + k % s); };
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t k = 0; k < s; ++k)
            m.facets.push_back({{at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i + 1, k)}, m.current_material});
    ++m.revision;
    return true;
}

// Vertices already stored do not move, because the transformation was applied when they were
// added.
void transform_reset(Model_Store& m) { m.transform = Model_Store{}.transform; }

bool rotate(Model_Store& m, int axis, double degrees) {
    if (axis < 1 || axis > 3) return refuse("model3d rotate: axis " + std::to_string(axis) + " is not 1, 2 or 3");
    if (!std::isfinite(degrees)) return refuse("model3d rotate: the angle is not finite");
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    Matrix r{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The positive sense turns the first axis of the pair towards the second: axis 3 by 90 degrees
    // takes (1, 0, 0) to (0, 1, 0).
    const int i = axis % 3, j = (axis + 1) % 3; // the plane turned: (y, z), (z, x) or (x, y)
    r[i * 4 + i] = c;
    r[i * 4 + j] = s;
    r[j * 4 + i] = -s;
    r[j * 4 + j] = c;
    m.transform = multiply(m.transform, r);
    return true;
}

bool translate(Model_Store& m, double x, double y, double z) {
    if (!finite(x, y, z)) return refuse("model3d translate: a component is not finite");
    Matrix t{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    // The new step is multiplied on the right, so the step called last acts on the points first.
    // After translate by 10 and then scale by 2, x = 1 becomes 2 and then 12.
    m.transform = multiply(m.transform, t);
    return true;
}

bool scale(Model_Store& m, double x, double y, double z) {
    if (!finite(x, y, z)) return refuse("model3d scale: a factor is not finite");
    // A zero factor would flatten whatever is added later. Negative factors pass and mirror it.
    if (x == 0 || y == 0 || z == 0) return refuse("model3d scale: a zero scale factor");
    Matrix t{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
    m.transform = multiply(m.transform, t);
    return true;
}

bool text_font(Model_Store& m, int code, double size) {
    if (!std::isfinite(size) || size <= 0) return refuse("model3d text font: the size must be positive");
    m.font = code;
    m.font_size = size;
    return true;
}

bool text_align(Model_Store& m, int alignment) {
    if (alignment < 0 || alignment > 2)
        return refuse("model3d text: alignment " + std::to_string(alignment) + " is not 0, 1 or 2");
    m.text_alignment = alignment;
    return true;
}

double text_width(const Model_Store& m, std::string_view text) {
    return detail::stroke_text_width(text, m.font_size);
}

bool text(Model_Store& m, std::string_view t) {
    // Alignment 0, 1 or 2 gives an offset of none, half or all of the text's width to the left:
    // for a width of 10, that is 0, -5 or -10.
    const auto quads = detail::stroke_quads(t, m.font_size, -0.5 * m.text_alignment * text_width(m, t));
    if (!room(m, 4 * quads.size(), quads.size(), "model3d text")) return false;
    for (const auto& q : quads) {
        const int first = static_cast<int>(m.vertices.size()) + 1;
        // Each quad holds four x, y pairs. The letters lie in the plane z = 0 until the
        // transformation places them, and no vertices are shared between quads.
        for (int k = 0; k < 4; ++k) m.vertices.push_back(apply(m.transform, q[2 * k], q[2 * k + 1], 0));
        m.facets.push_back({{first, first + 1, first + 2, first + 3}, m.current_material});
    }
    ++m.revision;
    return true;
}

int count(const Model_Store& m, int code) {
    switch (code) {
    case 1: return static_cast<int>(m.vertices.size());
    case 2: return static_cast<int>(m.facets.size());
    case 3: return m.max_vertices;
    case 4: return m.max_facets;
    default: return 0;
    }
}

bool eye(Model_Store& m, double x, double y, double z) {
    if (!finite(x, y, z)) return refuse("model3d eye: a coordinate is not finite");
    // The eye must stand clear of the y axis, or the direction to the origin would be parallel to
    // the up axis and leave the view's sideways direction undefined. The tolerance grows with
    // height: at y = 5000 the distance from the axis must exceed 0.000005.
    if (std::hypot(x, z) <= 1e-9 * std::max(1.0, std::abs(y)))
        return refuse("model3d eye: the eye lies at the origin or on the up axis (0, 1, 0)");
    m.view.eye = {x, y, z};
    return true;
}

bool light(Model_Store& m, double x, double y, double z, int colour) {
    if (!finite(x, y, z)) return refuse("model3d light: a coordinate is not finite");
    if (colour < 0 || colour > 0xFFFFFF) return refuse("model3d light: the colour is not a packed RGB colour");
    m.view.light = {x, y, z};
    m.view.light_colour = colour;
    return true;
}

// Higher bits are cut off here and not refused as in light(): 0x1FF0000 becomes 0xFF0000.
void edge_colour(Model_Store& m, int colour) { m.view.edge_colour = colour & 0xFFFFFF; }
void background(Model_Store& m, int colour) { m.view.background = colour & 0xFFFFFF; }

std::string dxf_text(const Model_Store& m) {
    std::string out = "0\nSECTION\n2\nENTITIES\n";
    for (const Facet& f : m.facets) {
        const auto& v = f.vertices;
        if (v.size() <= 4) {
            // A 3DFACE has four corners, so a triangle repeats its third one. Reading v[2] relies
            // on add_facet, which stores no facet with fewer than three vertices.
            put_face(out, m, {v[0], v[1], v[2], v.size() == 4 ? v[3] : v[2]});
        } else {
            // Larger facets become a fan of triangles from the first vertex: five vertices give
            // (0, 1, 2), (0, 2, 3) and (0, 3, 4).
            for (std::size_t k = 1; k + 1 < v.size(); ++k) put_face(out, m, {v[0], v[k], v[k + 1], v[k + 1]});
        }
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

bool save_dxf(const Model_Store& m, std::string_view path) {
    const std::string name(path);
    // An empty name, or one of spaces and tabs alone, is refused before the text is built.
    if (name.find_first_not_of(" \t") == std::string::npos) return refuse("model3d save: blank file name");
    if (std::string why; !Tessera::write_whole_file(name, dxf_text(m), why))
        return refuse("model3d save: cannot write " + name + ": " + why);
    return true;
}

} // namespace gk::model3d
