// The Wyckoff block of a space-group record: the special orbits of the group with their site symbols
// and the coordinate texts of their positions, as the Wyckoff table and the construction fill them.
// Records only: nothing here touches the module's error state.
#pragma once

#include <array>
#include <string>

namespace TSML_Symmetry {

// Texts of an orbit start empty (not blank); whoever fills them writes them at their widths
// (Site_Symbol 8, Representative and Positions 40 characters). A build writes the first Position_Count
// positions; those past it stay empty.
struct Wyckoff_Orbit_Type {
    int Multiplicity = 0;
    std::string Site_Symbol;
    int Position_Count = 0;
    std::string Representative;
    std::array<std::string, 48> Positions{};
    friend bool operator==(const Wyckoff_Orbit_Type&, const Wyckoff_Orbit_Type&) = default;
};

struct Wyckoff_Type {
    int Orbit_Count = 0;
    std::array<Wyckoff_Orbit_Type, 26> Orbits{};
    friend bool operator==(const Wyckoff_Type&, const Wyckoff_Type&) = default;
};

} // namespace TSML_Symmetry
