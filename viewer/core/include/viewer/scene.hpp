// The fixed-function drawing operations the viewer issues, as one interface with two back ends: OpenGL
// (through the GUI layer's GL field) and a recorder that keeps every display list's commands, so that
// tests read what a frame would draw without a window.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace viewer {

using Vec3 = std::array<float, 3>;
using Colour = std::array<float, 4>;
using Matrix4 = std::array<float, 16>; // column-major, as glMultMatrixf takes it

enum class Primitive { Lines, Line_Strip, Triangles, Triangle_Fan };

class Scene {
public:
    virtual ~Scene() = default;
    virtual int gen_lists(int count) = 0;
    virtual void new_list(int id) = 0; // GL_COMPILE
    virtual void end_list() = 0;
    virtual void call_list(int id) = 0;
    virtual void delete_lists(int id, int count) = 0;
    virtual void push_matrix() = 0;
    virtual void pop_matrix() = 0;
    virtual void translate(float x, float y, float z) = 0;
    virtual void rotate(float degrees, float x, float y, float z) = 0;
    virtual void scale(float x, float y, float z) = 0;
    virtual void mult_matrix(const Matrix4& m) = 0;
    // Ambient and diffuse of front and back faces.
    virtual void material(const Colour& c) = 0;
    virtual void colour(const Colour& c) = 0;
    virtual void lighting(bool on) = 0;
    virtual void push_attrib() = 0; // the lighting state included
    virtual void pop_attrib() = 0;
    virtual void line_width(float w) = 0;
    virtual void begin(Primitive p) = 0;
    virtual void end() = 0;
    virtual void normal(const Vec3& n) = 0;
    virtual void vertex(const Vec3& v) = 0;
    virtual void sphere(double radius, int slices, int stacks) = 0;
    virtual void cylinder(double base, double top, double height, int slices, int stacks) = 0;
    virtual void disk(double inner, double outer, int slices, int loops, bool inside) = 0;
    virtual void text(const std::string& s) = 0;
};

enum class Op {
    Call, Push, Pop, Translate, Rotate, Scale, Mult, Material, Colour, Lighting, Push_Attrib, Pop_Attrib,
    Line_Width, Begin, End, Normal, Vertex, Sphere, Cylinder, Disk, Text
};

// Small and trivially copyable, so that recording stays cheap: a matrix or a text is stored aside and
// the command holds its index in i.
struct Command {
    Op op{};
    int i = 0;               // list id, primitive, slices..., or the index of a matrix or text
    std::array<float, 4> v{}; // the operation's numbers in argument order
};

// What a replayed list draws: the operation, the model matrix in force and its command.
struct Drawn {
    const Command* command = nullptr;
    Matrix4 matrix{};
    Colour material{};
    Vec3 position() const { return {matrix[12], matrix[13], matrix[14]}; }
    Vec3 apply(const Vec3& v) const;
};

class Recording_Scene final : public Scene {
public:
    int gen_lists(int count) override;
    void new_list(int id) override;
    void end_list() override;
    void call_list(int id) override;
    void delete_lists(int id, int count) override;
    void push_matrix() override { put(Op::Push); }
    void pop_matrix() override { put(Op::Pop); }
    void translate(float x, float y, float z) override { put(Op::Translate, {x, y, z}); }
    void rotate(float a, float x, float y, float z) override { put(Op::Rotate, {a, x, y, z}); }
    void scale(float x, float y, float z) override { put(Op::Scale, {x, y, z}); }
    void mult_matrix(const Matrix4& m) override;
    void material(const Colour& c) override { put(Op::Material, {c[0], c[1], c[2], c[3]}); }
    void colour(const Colour& c) override { put(Op::Colour, {c[0], c[1], c[2], c[3]}); }
    void lighting(bool on) override { put(Op::Lighting, {}, on ? 1 : 0); }
    void push_attrib() override { put(Op::Push_Attrib); }
    void pop_attrib() override { put(Op::Pop_Attrib); }
    void line_width(float w) override { put(Op::Line_Width, {w}); }
    void begin(Primitive p) override { put(Op::Begin, {}, static_cast<int>(p)); }
    void end() override { put(Op::End); }
    void normal(const Vec3& n) override { put(Op::Normal, {n[0], n[1], n[2]}); }
    void vertex(const Vec3& v) override { put(Op::Vertex, {v[0], v[1], v[2]}); }
    void sphere(double r, int sl, int st) override;
    void cylinder(double b, double t, double h, int sl, int st) override;
    void disk(double in, double out, int sl, int loops, bool inside) override;
    void text(const std::string& s) override;

    // Commands issued outside any list (the frame itself) and inside each list.
    const std::vector<Command>& immediate() const { return immediate_; }
    const std::vector<Command>* list(int id) const;
    bool exists(int id) const { return lists_.count(id) != 0; }
    int open_list() const { return open_; }
    int deleted_count() const { return deleted_; }
    // Replays the list (or, with id 0, the immediate commands) through every call under the matrix
    // stack and hands each drawing command to f. A list calling itself is cut at depth 64.
    void replay(int id, const std::function<void(const Drawn&)>& f) const;
    // The Cartesian centres of every sphere a list draws.
    std::vector<Vec3> sphere_centres(int id) const;
    // Counts of each drawing command a list replays (spheres, cylinders, triangles as vertex triples...).
    int count(int id, Op op) const;
    void clear_immediate() { immediate_.clear(); }
    // The matrix of a Mult command and the string of a Text command.
    const Matrix4& matrix_of(const Command& c) const { return matrices_[c.i]; }
    const std::string& text_of(const Command& c) const { return texts_[c.i]; }

private:
    void put(Op op, std::initializer_list<float> v = {}, int i = 0);
    void replay_into(const std::vector<Command>& cmds, std::vector<Matrix4>& stack, Colour& mat, int depth,
                     const std::function<void(const Drawn&)>& f) const;
    std::map<int, std::vector<Command>> lists_;
    std::vector<Command> immediate_;
    std::vector<Matrix4> matrices_;
    std::vector<std::string> texts_;
    int next_ = 1;
    int open_ = 0;
    int deleted_ = 0;
};

// 4x4 products in the fixed-function convention: the new transform is applied first to the vertices.
Matrix4 Identity_Matrix();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
Matrix4 Translation_Matrix(float x, float y, float z);
Matrix4 Rotation_Matrix(float degrees, float x, float y, float z);
Matrix4 Scale_Matrix(float x, float y, float z);

} // namespace viewer
