// The recording back end: every command is kept per display list, and replaying a list multiplies out
// the matrix stack so that tests can read where each shape lands.
#include "viewer/scene.hpp"

#include <cmath>

namespace viewer {

// Records drawing commands into display lists and replays them as transformed shapes. The drawing
// methods go through put, which appends to the list opened by new_list or, when none is open, to
// the immediate sequence that replay reads as id 0. Matrices and texts go to side arrays, and
// their commands hold only an index. A replay carries a matrix stack and a current material
// through nested lists and hands the shapes to a callback; sphere_centres and count are built on
// it.
Matrix4 Identity_Matrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Column-major: element (row, c) sits at c * 4 + row, and b acts on a point first. A translation
// by (1, 0, 0) times a scale by 2 sends (1, 0, 0) to (3, 0, 0).
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for(int c = 0; c < 4; ++c)
        for(int row = 0; row < 4; ++row) {
            float s = 0;
            for(int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

Matrix4 Translation_Matrix(float x, float y, float z) {
    Matrix4 m = Identity_Matrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 Scale_Matrix(float x, float y, float z) {
    Matrix4 m = Identity_Matrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

Matrix4 Rotation_Matrix(float degrees, float x, float y, float z) {
    const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // A zero axis gives no direction and would divide by zero below, so it means no rotation.
    if(n == 0) return Identity_Matrix();
    const double ux = x / n, uy = y / n, uz = z / n;
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    Matrix4 m = Identity_Matrix();
    m[0] = float(t * ux * ux + c);
    m[1] = float(t * ux * uy + s * uz);
    m[2] = float(t * ux * uz - s * uy);
    m[4] = float(t * ux * uy - s * uz);
    m[5] = float(t * uy * uy + c);
    m[6] = float(t * uy * uz + s * ux);
    m[8] = float(t * ux * uz + s * uy);
    m[9] = float(t * uy * uz - s * ux);
    m[10] = float(t * uz * uz + c);
    return m;
}

Vec3 Drawn::apply(const Vec3& v) const {
    Vec3 r{};
    for(int row = 0; row < 3; ++row)
        r[row] = matrix[row] * v[0] + matrix[4 + row] * v[1] + matrix[8 + row] * v[2] + matrix[12 + row];
    return r;
}

void Recording_Scene::put(Op op, std::initializer_list<float> v, int i) {
    Command c;
    c.op = op;
    int k = 0;
    for(float x : v)
        if(k < 4) c.v[k++] = x;
    c.i = i;
    if(open_ != 0)
        lists_[open_].push_back(c);
    else
        immediate_.push_back(c);
}

int Recording_Scene::gen_lists(int count) {
    const int first = next_;
    // A count of zero or less reserves nothing, so the next call returns the same number.
    next_ += count > 0 ? count : 0;
    return first;
}

void Recording_Scene::new_list(int id) {
    open_ = id;
    // Indexing creates the entry, so a list with no commands still exists, and a recompiled one
    // keeps its number for its callers.
    lists_[id].clear();
}

void Recording_Scene::end_list() { open_ = 0; }

void Recording_Scene::call_list(int id) { put(Op::Call, {}, id); }

void Recording_Scene::delete_lists(int id, int count) {
    for(int k = 0; k < count; ++k) deleted_ += int(lists_.erase(id + k));
}

void Recording_Scene::mult_matrix(const Matrix4& m) {
    matrices_.push_back(m);
    put(Op::Mult, {}, int(matrices_.size()) - 1);
}

// Both counts share one integer: 20 slices and 4 stacks become 20004.
void Recording_Scene::sphere(double r, int sl, int st) { put(Op::Sphere, {float(r)}, sl * 1000 + st); }
void Recording_Scene::cylinder(double b, double t, double h, int sl, int st) {
    put(Op::Cylinder, {float(b), float(t), float(h)}, sl * 1000 + st);
}
void Recording_Scene::disk(double in, double out, int sl, int loops, bool inside) {
    put(Op::Disk, {float(in), float(out), inside ? 1.f : 0.f}, sl * 1000 + loops);
}
void Recording_Scene::text(const std::string& s) {
    texts_.push_back(s);
    put(Op::Text, {}, int(texts_.size()) - 1);
}

const std::vector<Command>* Recording_Scene::list(int id) const {
    auto it = lists_.find(id);
    return it == lists_.end() ? nullptr : &it->second;
}

void Recording_Scene::replay_into(const std::vector<Command>& cmds, std::vector<Matrix4>& stack, Colour& mat,
                                  int depth, const std::function<void(const Drawn&)>& f) const {
    for(const Command& c : cmds) {
        // Fetched anew for each command, because a push or a nested call can move the stack's
        // storage.
        Matrix4& top = stack.back();
        switch(c.op) {
        case Op::Call:
            // The depth limit ends lists that call themselves; a call to an absent list is
            // skipped. Stack and material are shared, so a nested list's changes stay in force for
            // its caller.
            if(depth < 64)
                if(const auto* l = list(c.i)) replay_into(*l, stack, mat, depth + 1, f);
            break;
        case Op::Push: stack.push_back(top); break;
        case Op::Pop:
            // The bottom matrix stays, so back() is valid even after unbalanced pops.
            if(stack.size() > 1) stack.pop_back();
            break;
        case Op::Translate: top = Multiply(top, Translation_Matrix(c.v[0], c.v[1], c.v[2])); break;
        case Op::Rotate: top = Multiply(top, Rotation_Matrix(c.v[0], c.v[1], c.v[2], c.v[3])); break;
        case Op::Scale: top = Multiply(top, Scale_Matrix(c.v[0], c.v[1], c.v[2])); break;
        case Op::Mult: top = Multiply(top, matrices_[c.i]); break;
        case Op::Material: mat = {c.v[0], c.v[1], c.v[2], c.v[3]}; [[fallthrough]];
        default: f(Drawn{&c, top, mat});
        }
    }
}

void Recording_Scene::replay(int id, const std::function<void(const Drawn&)>& f) const {
    std::vector<Matrix4> stack{Identity_Matrix()};
    Colour mat{};
    if(id == 0)
        replay_into(immediate_, stack, mat, 0, f);
    else if(const auto* l = list(id))
        replay_into(*l, stack, mat, 0, f);
}

std::vector<Vec3> Recording_Scene::sphere_centres(int id) const {
    std::vector<Vec3> out;
    replay(id, [&](const Drawn& d) {
        if(d.command->op == Op::Sphere) out.push_back(d.position());
    });
    return out;
}

int Recording_Scene::count(int id, Op op) const {
    int n = 0;
    // A list called twice counts twice. Stack, transform and call commands are consumed by the
    // replay and count as 0.
    replay(id, [&](const Drawn& d) { n += d.command->op == op; });
    return n;
}

} // namespace viewer
