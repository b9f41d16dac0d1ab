// Two-fold axes of a lattice: directions [uvw] (indices -2..2) parallel, within an angle, to the normal
// of a lattice plane (hkl) with |uh + vk + wl| of 1 or 2. The count and geometry of the axes found are
// what the conventional-cell search works from.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

using TSML_Math3D::Vec3i;

inline constexpr int Max_Twofold_Axes = 12;

// Entry k (0-based) is axis k + 1; entries beyond Axis_Count keep their defaults. Sorted by length.
struct Twofold_Axes_Type {
    int Axis_Count = 0;
    float Angle_Tol = 3.0f; // degrees
    std::array<Vec3, Max_Twofold_Axes> Cart_Axes{};     // angstrom
    std::array<Vec3i, Max_Twofold_Axes> Direct_Axes{};  // [u v w]
    std::array<Vec3i, Max_Twofold_Axes> Recip_Normals{}; // (h k l)
    std::array<int, Max_Twofold_Axes> Index_Dot{};      // |uh + vk + wl|
    std::array<float, Max_Twofold_Axes> Deviation{};    // degrees between axis and normal
    std::array<float, Max_Twofold_Axes> Axis_Length{};
    Vec3 Cart_A{};
    Vec3 Cart_B{};
    Vec3 Cart_C{};
};

// A cell of zero volume gives no axes.
void Twofold_Axes_Search(const Cell_Type& cell, float tol, Twofold_Axes_Type& twofold);

} // namespace TSML_Crystal_Metrics
