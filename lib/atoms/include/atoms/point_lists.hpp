// Named points with orbit numbers: the geometry module's working list for the change of setting and
// the record its point-list operations read and fill.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <vector>

#include "math/fixed_text.hpp"

namespace TSML_Geometry {

struct Point_List_Type {
    int Count = 0; // points in use; the filler keeps it within the capacity
    std::vector<Tessera::FixedText<12>> Name;
    std::vector<int> Orbit; // 0: not yet assigned
    std::vector<std::array<float, 3>> X;
};

inline int Point_Capacity(const Point_List_Type& list) {
    return static_cast<int>(std::min(list.Name.size(), std::min(list.Orbit.size(), list.X.size())));
}

// n < 1: status 1, list unchanged. Otherwise the three arrays get n blank or zero entries (a list
// allocated before with another size takes the new one), Count 0, status 0; nonzero when an array
// cannot be allocated.
void Allocate_Point_List(int n, Point_List_Type& list, int& status);

// Releases the arrays; Count is left as it was.
void Deallocate_Point_List(Point_List_Type& list);

} // namespace TSML_Geometry
