// Box, cell, axes and group: the frame every drawing asks for Cartesian coordinates and box membership.
#include <cmath>
#include <limits>

#include "symmetry/construction.hpp"
#include "viewer/model.hpp"
#include "model_support.hpp"

namespace viewer {

// Only trailing blanks go: "Fe  " becomes "Fe", leading blanks stay, and an all-blank text becomes
// empty.
std::string Trimmed(std::string_view s) {
    while(!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

Viewer_Model::Viewer_Model(Scene& scene) : scene_(scene) {}

// Needs box_ to hold a value, since it is dereferenced unchecked: Set_Box and Reset_Box fill it
// first, and Set_Viewer_Cell calls Ensure_Box. Must run again after a change of box or cell,
// because centre and size depend on both.
void Viewer_Model::Update_View() {
    const Box& b = *box_;
    View_Centre = Frac_To_Cart({(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2});
    float size = -std::numeric_limits<float>::infinity();
    for(int i = 0; i < 3; ++i) {
        const float extent = b[2 * i + 1] - b[2 * i];
        // Each fractional extent is scaled by its own cell edge and the largest wins. A box from
        // -0.15 to 1.15 with edges 4, 5 and 10 gives 5.2, 6.5 and 13, so the size is 13. Cell
        // angles do not enter.
        size = std::max(size, cell_ ? extent * cell_->lengths[i] : extent);
    }
    View_Size = size;
}

void Viewer_Model::Set_Box(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
    for(float x : {xmin, xmax, ymin, ymax, zmin, zmax})
        if(!std::isfinite(x)) return; // a limit that does not read leaves the box as it was
    box_ = Box{xmin, xmax, ymin, ymax, zmin, zmax};
    // Draw_Magnetic_Atoms and Draw_Polyhedra read this flag to recompile the lists that depend on
    // which copies lie in the box.
    Box_Changed = true;
    Update_View();
}

void Viewer_Model::Reset_Box() {
    box_ = Box{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f};
    Update_View();
}

// Takes fractional coordinates. Both limits count as inside, so a box from 0 to 1 keeps an atom at
// 0 and its copy at 1.
bool Viewer_Model::Inside_Box(const Vec3& p) {
    Ensure_Box();
    const Box& b = *box_;
    return b[0] <= p[0] && p[0] <= b[1] && b[2] <= p[1] && p[1] <= b[3] && b[4] <= p[2] && p[2] <= b[5];
}

Vec3 Viewer_Model::Frac_To_Cart(const Vec3& v) const {
    // Without a cell the coordinates are taken as Cartesian already, so callers need no special
    // case.
    if(!cell_) return v;
    Vec3 r{};
    for(int i = 0; i < 3; ++i)
        for(int j = 0; j < 3; ++j) r[i] += cell_->ortho_matrix[i][j] * v[j];
    return r;
}

std::vector<Vec3> Viewer_Model::Frac_To_Cart_List(std::span<const Vec3> points) const {
    std::vector<Vec3> out;
    out.reserve(points.size());
    for(const Vec3& p : points) out.push_back(Frac_To_Cart(p));
    return out;
}

bool Viewer_Model::Set_Viewer_Cell(const Vec3& lengths, const Vec3& angles) {
    Ensure_Box();
    // Written as "not greater than zero" so that NaN is refused too. Every refusal comes before
    // cell_ is touched, which leaves the previous cell in force.
    for(int i = 0; i < 3; ++i)
        if(!(lengths[i] > 0) || !(angles[i] > 0)) return false;
    constexpr float rad = 0.017453292f;
    const float ca = std::cos(angles[0] * rad), cb = std::cos(angles[1] * rad), cg = std::cos(angles[2] * rad);
    const float sg = std::sin(angles[2] * rad);
    // The squared volume of a cell with unit edges: 1 when all angles are 90, and 1 - 0.25 = 0.75
    // when gamma is 120.
    const float term = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    // Angles that close no cell (gamma = 180 and the like) are refused like a zero length.
    if(!(term > 0) || !(std::fabs(sg) > 0)) return false;
    // List numbers are taken once, with the first accepted cell. Later calls recompile into the
    // same numbers and keep the other settings held in cell_ and axes_, such as hidden or
    // line_width.
    const bool first = !cell_;
    if(first) {
        cell_.emplace();
        axes_.emplace();
        cell_->cell_list = scene_.gen_lists(1);
        axes_->axes_list = scene_.gen_lists(1);
    }
    Viewer_Cell& c = *cell_;
    c.lengths = lengths;
    c.angles = angles;
    const float a = lengths[0], b = lengths[1], cc = lengths[2];
    c.volume = a * b * cc * std::sqrt(term);
    // The frame puts a along x and b in the xy plane; c takes what remains. For edges 4, 4, 10 and
    // gamma 120 the matrix columns are (4, 0, 0), (-2, 3.464, 0) and (0, 0, 10).
    const float c2 = (ca - cb * cg) / sg, c3 = c.volume / (a * b * sg);
    c.ortho_matrix = Mat3{{{a, b * cg, cc * cb}, {0, b * sg, cc * c2}, {0, 0, c3}}};
    // The columns are unit vectors along a, b and c. The magnetic code uses them to turn moment
    // components along the cell axes into Cartesian ones.
    c.axis_directions = Mat3{{{1, cg, cb}, {0, sg, c2}, {0, 0, c.volume / (a * b * cc * sg)}}};
    // Has to follow both matrices, which the list building reads.
    Build_Cell_Lists();
    Cell_Changed = true;
    Update_View();
    return true;
}

void Viewer_Model::Build_Cell_Lists() {
    const Vec3 O = Frac_To_Cart({0, 0, 0}), A = Frac_To_Cart({1, 0, 0}), B = Frac_To_Cart({0, 1, 0}),
               C = Frac_To_Cart({0, 0, 1}), AB = Frac_To_Cart({1, 1, 0}), AC = Frac_To_Cart({1, 0, 1}),
               BC = Frac_To_Cart({0, 1, 1}), ABC = Frac_To_Cart({1, 1, 1});
    scene_.new_list(cell_->cell_list);
    scene_.begin(Primitive::Lines);
    const std::array<std::array<Vec3, 2>, 12> edges{{{O, A}, {O, B}, {O, C}, {A, AB}, {A, AC}, {B, AB}, {B, BC},
                                                     {C, AC}, {C, BC}, {AB, ABC}, {AC, ABC}, {BC, ABC}}};
    for(const auto& e : edges) {
        scene_.vertex(e[0]);
        scene_.vertex(e[1]);
    }
    scene_.end();
    scene_.end_list();

    // The shared arrow is compiled before the axes list is opened, so that one list definition
    // does not start inside another.
    if(!shapes.Axis_Arrow_List) Build_Axis_Arrow_List(shapes, scene_);
    static const std::array<Colour, 3> axis_colour{{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}};
    static const std::array<const char*, 3> names{"a", "b", "c"};
    scene_.new_list(axes_->axes_list);
    for(int i = 0; i < 3; ++i) {
        const Mat3& U = cell_->axis_directions;
        // Column i of the directions times one common length, so the three arrows are equally long
        // whatever the cell edges are.
        const Vec3 v{U[0][i] * axes_->length, U[1][i] * axes_->length, U[2][i] * axes_->length};
        const Orientation o = Bond_Orientation(v);
        scene_.push_matrix();
        scene_.rotate(o.azimuth, 0, 0, 1);
        scene_.rotate(-o.elevation, 0, 1, 0);
        scene_.scale(o.length, 0.7f, 0.7f);
        // Issued after the scale, so the half unit is measured in scaled units: half the arrow's
        // length along its own axis.
        scene_.translate(0.5f, 0, 0);
        scene_.material(axis_colour[i]);
        scene_.call_list(*shapes.Axis_Arrow_List);
        scene_.pop_matrix();
        scene_.push_matrix();
        scene_.translate(v[0], v[1], v[2]);
        scene_.colour(axis_colour[i]);
        // The a axis lies along x in this frame, so its label needs no turning.
        if(i > 0) {
            scene_.rotate(o.azimuth, 0, 0, 1);
            scene_.rotate(-o.elevation, 0, 1, 0);
        }
        scene_.scale(1.5f, 1.5f, 1.5f);
        scene_.text(names[i]);
        scene_.pop_matrix();
    }
    scene_.end_list();
}

void Viewer_Model::Set_Viewer_Space_Group(std::string_view symbol) {
    group_.emplace();
    TSML_Symmetry::Set_SpaceGroup(symbol, *group_);
    Symmetry_Changed = true;
}

void Viewer_Model::Set_Viewer_Space_Group(std::string_view symbol, std::span<const std::string> generators,
                                          bool fix) {
    group_.emplace();
    TSML_Symmetry::Set_SpaceGroup(symbol, *group_, generators, int(generators.size()),
                                  std::string_view(fix ? "FIX" : "GEN"));
    Symmetry_Changed = true;
}

void Viewer_Model::Set_Default_Space_Group() { Set_Viewer_Space_Group("P 1"); }

void Viewer_Model::Draw_Cell() {
    if(!cell_ || cell_->hidden || Molecule_Mode) return;
    Ensure_Box();
    scene_.lighting(false);
    scene_.line_width(cell_->line_width);
    scene_.colour(cell_->colour);
    if(!cell_->multiple) {
        scene_.call_list(cell_->cell_list);
    } else {
        const Box& b = *box_;
        // Only whole cells are outlined. The default box truncates to 0 and 1, which leaves the
        // single index 0; limits of 0 and 2.5 give indices 0 and 1.
        for(int i = Trunc(b[0]); i <= Trunc(b[1]) - 1; ++i)
            for(int j = Trunc(b[2]); j <= Trunc(b[3]) - 1; ++j)
                for(int k = Trunc(b[4]); k <= Trunc(b[5]) - 1; ++k) {
                    scene_.push_matrix();
                    const Vec3 t = Frac_To_Cart({float(i), float(j), float(k)});
                    scene_.translate(t[0], t[1], t[2]);
                    scene_.call_list(cell_->cell_list);
                    scene_.pop_matrix();
                }
    }
    scene_.lighting(true);
}

void Viewer_Model::Draw_Axes() {
    if(!axes_ || axes_->hidden || Molecule_Mode) return;
    scene_.push_matrix();
    const Vec3 t = Frac_To_Cart(axes_->position);
    scene_.translate(t[0], t[1], t[2]);
    scene_.call_list(axes_->axes_list);
    scene_.pop_matrix();
}

} // namespace viewer
