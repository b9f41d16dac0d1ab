// The working lattice: the lattice letter, centring vectors and axes of the group built last in this
// thread. The lattice routines and Set_SpaceGroup write it; the forms of the module's functions that
// take a lattice or a record never read it. Nothing here touches the error state.
#pragma once

#include <array>

#include "math/fixed_text.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry {

// Lattice points a record or the working lattice can hold, the null vector included.
inline constexpr int Max_Lattice_Points = 192;

struct Symmetry_Work_State {
    Tessera::FixedText<1> Work_Lattice_Letter;
    int Work_Lattice_Code = 0;
    int Work_Lattice_Count = 0;
    std::array<Vec3f, Max_Lattice_Points> Work_Centring_Vectors{};
    bool Work_Hexagonal = false;
};

// One per thread: a build in one thread never changes what the old forms answer in another.
inline thread_local Symmetry_Work_State Work_State;

} // namespace TSML_Symmetry
