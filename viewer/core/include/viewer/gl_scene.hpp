// The scene's OpenGL back end: each operation straight into the fixed pipeline of the GUI layer's GL
// target (field, window or bitmap), quadrics through GLU, texts through the layer's 3D font.
#pragma once

#include "viewer/scene.hpp"

struct GLUquadric;

namespace viewer {

class GL_Scene final : public Scene {
public:
    // Lists and quadrics pass the layer's frame guard: without a selected target gen_lists gives 0
    // and the quadrics draw nothing.
    int gen_lists(int count) override;
    void new_list(int id) override;
    void end_list() override;
    void call_list(int id) override;
    void delete_lists(int id, int count) override;
    void push_matrix() override;
    void pop_matrix() override;
    void translate(float x, float y, float z) override;
    void rotate(float degrees, float x, float y, float z) override;
    void scale(float x, float y, float z) override;
    void mult_matrix(const Matrix4& m) override;
    void material(const Colour& c) override;
    void colour(const Colour& c) override;
    void lighting(bool on) override;
    void push_attrib() override;
    void pop_attrib() override;
    void line_width(float w) override;
    void begin(Primitive p) override;
    void end() override;
    void normal(const Vec3& n) override;
    void vertex(const Vec3& v) override;
    void sphere(double radius, int slices, int stacks) override;
    void cylinder(double base, double top, double height, int slices, int stacks) override;
    void disk(double inner, double outer, int slices, int loops, bool inside) override;
    void text(const std::string& s) override;

private:
    GLUquadric* quadric(bool inside);
    GLUquadric* quadric_ = nullptr; // owned by the GUI layer
};

} // namespace viewer
