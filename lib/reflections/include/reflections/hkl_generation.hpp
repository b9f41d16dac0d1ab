// Reflection lists of a cell and a space group between two sin(theta)/lambda (or d) limits: the
// unique family (one member of every class, in the reciprocal asymmetric unit), the complete family
// (every non-absent reflection of an index box) and the application of one operator with its phase.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "reflections/hkl_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Hkl_Tools {

using TSML_Crystal_Metrics::Cell_Type;
using TSML_Symmetry::SpaceGroup_Type;
using TSML_Symmetry::Sym_Oper_Type;
using TSML_Symmetry::Vec3f;

// Without Friedel's law a reflection and its mate are listed apart whenever the group does not make
// them equivalent; the multiplicities of a list then add up to the reflections of the full shell.
// s limits in either order; the capacity is the size of the array.
void Refl_Unique_Array(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                       float value2, int& count, std::span<Hkl_Type> reflections);
// The same reflections as a list of their own, at most capacity of them.
std::vector<Hkl_Type> Refl_Unique_List(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                                       float value2, std::int64_t capacity);
// A mode beginning with "r" or "R" gives d limits in angstrom. Sorted by s unless no_sort is true.
void Refl_Unique_Sorted(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                        float value2, std::string_view mode, int& count, std::span<Hkl_Type> reflections,
                        std::optional<bool> no_sort = std::nullopt);
// Writes only Hkl, Mult and S of elements 1..count.
void Refl_Unique_Sorted_Sf(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                           float value2, std::string_view mode, int& count, std::span<Hkl_Sf_Type> reflections,
                           std::optional<bool> no_sort = std::nullopt);
// The list is rebuilt with exactly Count reflections, at most max_count.
void Refl_Unique_Sf_List(const Cell_Type& cell, const SpaceGroup_Type& group, bool friedel, float value1,
                         float value2, std::string_view mode, int max_count, Hkl_Sf_List_Type& list,
                         std::optional<bool> no_sort = std::nullopt);

// Loop order: order[0] names the index (1 h, 2 k, 3 l) of the innermost loop, order[2] the outermost;
// default (3, 2, 1). Limits: hmin, kmin, lmin, hmax, kmax, lmax.
using Loop_Order = std::array<int, 3>;
using Index_Limits = std::array<int, 6>;
void Refl_Array_Limits(const Cell_Type& cell, const SpaceGroup_Type& group, float smin, float smax, int& count,
                       std::span<Hkl_Type> reflections, std::optional<Loop_Order> order = std::nullopt,
                       std::optional<Index_Limits> limits = std::nullopt);
void Refl_Sf_List_Limits(const Cell_Type& cell, const SpaceGroup_Type& group, float smin, float smax, int& count,
                         Hkl_Sf_List_Type& list, std::optional<Loop_Order> order = std::nullopt,
                         std::optional<Index_Limits> limits = std::nullopt);

// h R with the phase (degrees) carried along: mod(phase - 360 h.t + 3600, 360).
void Refl_Apply_Op(const Hkl3& h, float phase, const Sym_Oper_Type& op, Hkl3& new_h, float& new_phase);
void Refl_Apply_Op_Real(const Vec3f& h, float phase, const Sym_Oper_Type& op, Vec3f& new_h, float& new_phase);

// nint(2 a smax + 1) for each cell edge: every reflection up to smax lies within -H..H.
std::array<int, 3> Refl_Index_Maxima(const Cell_Type& cell, float smax);

} // namespace TSML_Hkl_Tools
