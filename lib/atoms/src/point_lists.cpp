// Allocation and release of point lists.
#include "atoms/point_lists.hpp"

#include <new>
#include <stdexcept>

namespace TSML_Geometry {

// Sizes the three parallel arrays of a point list to n default entries and sets Count to zero.
// Each array has its own try block, so one that fails is emptied while the others are still
// attempted, and a single failure is enough for status 1. An n below 1 leaves the list untouched.
void Allocate_Point_List(int n, Point_List_Type& list, int& status) {
    if (n < 1) {
        status = 1;
        return;
    }
    status = 0;
    const auto size = static_cast<std::size_t>(n);
    try {
        list.Name.assign(size, Tessera::FixedText<12>{});
    } catch (const std::exception&) {
        list.Name.clear();
        status = 1;
    }
    try {
        list.Orbit.assign(size, 0);
    } catch (const std::exception&) {
        list.Orbit.clear();
        status = 1;
    }
    try {
        list.X.assign(size, std::array<float, 3>{});
    } catch (const std::exception&) {
        list.X.clear();
        status = 1;
    }
    list.Count = 0;
}

void Deallocate_Point_List(Point_List_Type& list) {
    list.Name = {};
    list.Orbit = {};
    list.X = {};
}

} // namespace TSML_Geometry
