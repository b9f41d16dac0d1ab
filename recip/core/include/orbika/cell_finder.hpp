// The cell finder: candidate reciprocal vectors from the active points and their differences, grouped by
// direction, triples of short directions tried as reciprocal bases, kept when they index every direction
// nearly integrally, reduced to the Niggli and conventional cell, ranked; the best is adopted and indexes
// the points and the electron-diffraction planes. And the cell of three indexed reflections.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "orbika/records.hpp"

namespace Orbika {

inline constexpr int Max_Finder_Points = 5000;

// One kept cell: conventional parameters (with the angles and equal lengths of its lattice), indexing
// matrix (Cartesian vector -> conventional indices), R', delta and the lattice description.
struct Finder_Cell {
    std::array<float, 6> parameters{};
    Mat3 indexing{};
    float r_factor = 0.0f;
    float delta = 0.0f; // degrees: the largest angle between a two-fold axis and its plane normal
    std::string cell_type;
};

struct Finder_Result {
    bool ok = false;
    std::string message;          // why not ok, when the finder refuses its input
    Cell_Type cell;               // the adopted cell (Set_Cell of the first ranked)
    std::vector<Finder_Cell> ranking;
    int candidates = 0;           // line A
    int groups = 0;               // line B
    int accepted = 0;             // line D
};

// planes: the electron-diffraction planes in ED mode (their u2_mod fix the upper length, their basis
// points are indexed), nullptr otherwise. On success points.hkl holds the indices of every point and each
// plane whose basis points exist and whose point i_u2 is active gets u1_hkl, u2_hkl and its zone axis.
// Report lines A to H go to out. More than 5000 active points are refused.
Finder_Result Search_Shortest_Vectors(Point_List& points, ED_Plane_Set* planes, float d_min, std::ostream& out);

// The conventional cell of three reflections of known indices given by their lengths and the angles
// ax3, ay3 (reflection 3 with x and y) and ang12. valid false with a text for dependent indices, angles
// that place reflection 3 nowhere or a failed reduction.
void Get_Cell_From_3Reflections(float len1, float len2, float len3, float ax3, float ay3, float ang12,
                                const Vec3i& h1, const Vec3i& h2, const Vec3i& h3, Cell_Type& cell, Mat3& trans,
                                bool& valid, std::string& cell_type);

} // namespace Orbika
