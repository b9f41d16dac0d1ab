// Percolation of the region of a periodic energy landscape below a level: the isosurface mesh of each
// level becomes a graph of nodes and bonds, split into components inside the cell, joined across the
// faces and unfolded; a bond that still spans more than half a cell joins a component to its own image.
// Nothing is written unless an output stream is given. A truncated mesh stops the search (the status says
// so); the levels already processed keep their results.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "maps/isosurface_mesh.hpp"
#include "maps/map_conventions.hpp"

namespace kovalent {

// What the last call left behind, for the listing and for tests.
struct Percol_Module_State {
    std::array<int, 3> Grid_Dims{0, 0, 0};
    std::array<bool, 3> Perc_Found{false, false, false};
    std::array<int, 4> Node_Kind_Count{0, 0, 0, 0}; // interior, face, edge, vertex nodes of the last level
    int N_Nodes = 0;
    int Interior_Bonds = 0;
    int Exterior_Bonds = 0;
    int Components_Inside = 0; // before the boundary conditions
    int Components_Joined = 0; // after them
    int Levels_Done = 0;
    std::array<float, 3> Merge_Tol{0, 0, 0};
    std::array<float, 3> Image_Shift{0, 0, 0};
    // Points of one level beyond which the mesh is cut and the search stops.
    int Mesh_Cap = 500000;
};
inline thread_local Percol_Module_State Percol_State;

struct Percol_Status {
    bool Truncated = false; // the mesh of a level was cut: the search stopped there
    std::string Message;    // the mesh's message when truncated
};

// Fills e_perc[i] with level - e_ref for the first level of this call at which axis i percolates; other
// entries keep their values. axis (1..3): stop once that axis percolates; otherwise once all three do.
// A step of 0 processes the first level only; a negative step goes down while the level is at least e_high.
Percol_Status PERCOL_ANALYSIS(TSML_Density_Maps::Map_View<const float> map, float e_ref, float e_low, float e_high,
                              float e_step, std::array<float, 3>& e_perc, std::optional<int> axis = std::nullopt,
                              std::ostream* unit = nullptr);

// Node numbers (1-based, in point order) of mesh points merged under a tolerance per axis: a point takes
// the node of the latest earlier point closer than the tolerance in each coordinate, strictly, or starts
// the next node. Returns the node of every point; node_count receives the number of nodes.
std::vector<int> Merge_Mesh_Points(const std::vector<TSML_Density_Maps::Mesh_Point>& points,
                                   const std::array<float, 3>& tol, int& node_count);

} // namespace kovalent
