// Operations on point lists: the points re-expressed in a new cell (every copy inside it, named after
// its source point) and the numbering of the symmetry orbits of the points under a space group.
// Error state: nothing here resets an error state of the module.
#pragma once

#include "atoms/geometry_points.hpp"
#include "atoms/point_lists.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Geometry {

// Rows of t are the new axes on the old ones; origin is the new origin in old coordinates. status 0,
// or 1 for a singular t (target unchanged). The target's arrays grow to the points generated; Orbit
// of the points it already held is kept.
void Points_To_New_Cell(const Mat3& t, const Vec3& origin, const Point_List_Type& source, Point_List_Type& target,
                        int& status);

// Orbit numbers 1, 2, ... in the order of the first point of each orbit; the whole Orbit array is
// cleared first.
void Set_Point_Orbits(const TSML_Symmetry::SpaceGroup_Type& group, Point_List_Type& list);

} // namespace TSML_Geometry
