// Geometry of the two 3D pictures, without a display: the model of the plotted profiles (surface over
// points x profiles, two rulers, labels and titles, materials) and its smoothing, the observer and light
// positions of the 3D model window, and the surface of a block of a detector image.
// Error state: none; the surface block carries its message.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "plot/detector/detector_state.hpp"

namespace quintaro::detector {

// The main window's contour map as the model reads it: A(i, j) = A[(i - 1) + np (j - 1)], point i of
// profile j.
struct Profile_Map {
    int np = 0, nprof = 0;
    std::vector<float> A;
    std::vector<float> x;        // np values
    std::vector<float> p;        // nprof values
    std::string x_title, p_title;
};

struct Model_Label {
    std::string text;
    std::array<float, 3> position{};
    int alignment = 1;           // 1 centred on the position, 2 ending there
    bool title = false;          // titles are scaled (0.08, 0.15, 0.10), labels (0.05, 0.12, 0.08)
    bool along_z = false;        // the profile title reads along +Z
};

struct Model_Geometry {
    float Lx = 0, Lz = 0, H = 0, base = 0;
    std::vector<float> X, Y, Z;                       // np x nprof surface vertices, k = (j - 1) np + i
    std::vector<std::array<int, 5>> facets;           // (a, a + 1, a + np + 1, a + np, a)
    std::array<std::array<float, 2>, 20> x_ruler{};   // (r, h) of the revolved profile
    std::array<std::array<float, 2>, 20> z_ruler{};
    std::array<float, 3> x_ruler_at{}, z_ruler_at{};  // translations after the ruler's rotation
    std::vector<Model_Label> labels;
    int max_vertices = 0, max_facets = 0;
    std::array<int, 6> materials{};                    // packed colours of materials 1..6
};

// Packed colour red + 256 green + 65536 blue.
inline constexpr int Packed_Colour(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// The model of a map (np >= 2, nprof >= 2; smaller maps give an empty model). Equal intensities give a
// flat surface at y = -base. loaded_profiles < 5 leaves the three middle profile labels blank.
Model_Geometry Model3D_Geometry(const Profile_Map& map, float sx, float sy, float sz, int loaded_profiles,
                                int model_colour);
// The 5-point smoothing along every profile, then across the profiles at every point, in place.
void Model3D_LowPass(Profile_Map& map);
// x = d cos(e) sin(r), y = d sin(e), z = d cos(e) cos(r), angles in degrees.
std::array<float, 3> Orbit_Position(float elevation, float rotation, float distance);
// The ruler profile of an axis of length L (20 points of radius and height).
std::array<std::array<float, 2>, 20> Ruler_Profile(float L);

// A left-button drag step of the model window: rotation and elevation after moving from x0, y0 to x, y
// in graphics units of width w and height h.
void Model_Drag(float& rotation, float& elevation, float x0, float y0, float x, float y, float w, float h);
// An animation tick: the rotation after adding step, wrapped as the window does.
float Animation_Step(float rotation, float step);
// The wheel: code 4 away from the user (farther, at most 30), 5 towards (nearer, at least 2).
float Wheel_Distance(float distance, int code);
// The .w3d name of a chosen file name.
std::string W3D_File_Name(const std::string& chosen);

// The surface of a block of the displayed image: columns c1..c2, rows r1..r2.
struct Frame_Surface {
    bool built = false;
    std::string message;
    int c1 = 0, c2 = 0, r1 = 0, r2 = 0, stride = 1;
    std::vector<float> X, Y, Z;                       // vertex k = (r - r1) nc + (c - c1) + 1
    std::vector<std::array<int, 4>> facets;
    float E = 0;                                      // first observer distance
    std::array<float, 3> target{};
};
inline constexpr long long Max_Surface_Vertices = 250000;
// box: x low, x high, y low, y high in plot units (r.l.u. in reciprocal space, converted on the axes).
Frame_Surface Build_Frame_Surface(const Detector_State& s, const std::array<float, 4>& box);

} // namespace quintaro::detector
