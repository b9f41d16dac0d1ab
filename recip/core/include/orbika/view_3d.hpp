// The arithmetic of the 3D view, without windows: the depth order and the intensity classes of the
// points, the projection, the lattice wireframe, the rotation read back from the turned axes, and what a
// mouse step turns, moves or zooms. The program feeds these from its state and draws what they return.
#pragma once

#include <array>
#include <vector>

#include "orbika/records.hpp"

namespace Orbika {

inline constexpr int N_Point_Classes = 20;
// Index ranges of a wireframe are bounded so that one redraw stays at 51 x 51 lines per family.
inline constexpr int Wireframe_Index_Limit = 25;

// Point numbers (0-based) from the smallest z to the largest; equal z keep their list order.
std::vector<int> Depth_Order(const Point_List& list);

// Smallest and largest value over the list (0, 0 when empty) and the class step |max - min| / 20.
struct Class_Scale {
    float lo = 0.0f, hi = 0.0f, step = 0.0f;
};
Class_Scale Point_Class_Scale(const Point_List& list);
// Class 1..20 of a value: nearest integer of (value - lo) / step, halves away from zero, clamped; a zero
// step or a quotient that is not a finite number gives class 1.
int Point_Class(float value, const Class_Scale& scale);

// A point drawn: its list number, graphics position and class.
struct Disc {
    int index = 0;
    double x = 0.0, y = 0.0;
    int cls = 1;
};
// The discs of the active points with d not below d_min (a NaN d is drawn), back to front.
std::vector<Disc> Point_Discs(const Point_List& list, float d_min, double shift_x, double shift_y, double scale);

// Graphics position of a point in inverse angstroms: ((shift + p) x scale) for x and y.
std::array<double, 2> Project(const Vec3& p, double shift_x, double shift_y, double scale);

// One wireframe line between two lattice nodes (inverse angstroms) and its family 0 (along a*), 1, 2.
struct Wire_Line {
    Vec3 from{}, to{};
    int family = 0;
};
using Cell_Ranges = std::array<std::array<int, 2>, 3>; // [axis][0] minimum, [axis][1] maximum
// The three families over the index box (each bound clamped to +-25), in drawing order.
std::vector<Wire_Line> Wireframe_Lines(const std::array<Vec3, 4>& axes, const Cell_Ranges& ranges);

// The matrix with columns a*, b*, c* of these axes times cart_to_hkl: the rotation (and zoom) since the
// axes were placed.
Mat3 Rotation_Of_Axes(const std::array<Vec3, 4>& axes, const Mat3& cart_to_hkl);

// What a rotation step turns, by the key state of a move (1 Ctrl, 2 Shift, 4 left button).
struct Rotation_Targets {
    bool points = false, axes = false, axes_rot = false;
};
Rotation_Targets Targets_Of_Key_State(int value2);

// The picture's geometry that the mouse changes.
struct View_Geometry {
    Point_List* points = nullptr;
    Cell_Axes* axes = nullptr;
    int n_cells = 0;
    std::array<bool, 3> cell_active{true, true, true};
    // The view rotation kept by hand when no cell carries it (a file without a cell), turned with the
    // reference axes; nullptr when the cells carry it.
    Mat3* rotation = nullptr;
};
enum class Turn_Axis { X, Y, Z };
// Turns the targets by angle degrees about one axis (cells 1..n_cells that follow the mouse).
void Turn(View_Geometry& g, Turn_Axis axis, float angle, const Rotation_Targets& t);

// A drag step in pixels and the drawing area's size: the angles of the step (180 degrees over the whole
// width or height); valid false when the area has no size.
struct Step_Angles {
    float h = 0.0f, v = 0.0f;
    bool valid = false;
};
Step_Angles Drag_Angles(int dx, int dy, int width, int height);

// 0.9 when the pointer moved down (dy > 0), 1.1 up, 1 for none.
float Zoom_Factor(int dy);
// Scales the point coordinates and every vector of the three drawn cell slots; the reference axes stay.
void Apply_Zoom(Point_List& points, Cell_Axes& axes, float f);

} // namespace Orbika
