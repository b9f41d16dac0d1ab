// The three records in which reflections travel through the suite (one reflection, one with its
// structure-factor fields, a counted owned list of those) and the reflection module's error state.
// Error state: Reset_Refl_Error clears Err_Refl; nothing else here resets it.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "math/error_state.hpp"

namespace TSML_Hkl_Tools {

using Hkl3 = std::array<int, 3>;

struct Hkl_Type {
    Hkl3 Hkl{};
    int Mult = 0;
    float S = 0.0f;    // sin(theta)/lambda, 1/angstrom
    int Mag_Code = 0;  // 2 nuclear and magnetic, 1 magnetic only, 0 nuclear only
};

struct Hkl_Sf_Type {
    Hkl3 Hkl{};
    int Mult = 0;
    float F_Obs = 0.0f;
    float F_Calc = 0.0f;
    float Sigma_F_Obs = 0.0f;
    float S = 0.0f;
    float Aux_1 = 0.0f;
    float Phase = 0.0f; // degrees, [0, 360)
    float F_Real = 0.0f;
    float F_Imag = 0.0f;
    float Aux_2 = 0.0f;
    float Aux_3 = 0.0f;
};

// Reflections 1..Count are Reflections[0..Count-1]; an empty vector is the unallocated array
// (Count may then still be 0 or negative, as the list was built).
struct Hkl_Sf_List_Type {
    int Count = 0;
    std::vector<Hkl_Sf_Type> Reflections;

    bool allocated() const { return !Reflections.empty(); }
    // Reflection i, 1-based.
    Hkl_Sf_Type& at(int i) { return Reflections.at(static_cast<std::size_t>(i - 1)); }
    const Hkl_Sf_Type& at(int i) const { return Reflections.at(static_cast<std::size_t>(i - 1)); }
};

// Shared by every operation of the reflection module; only Write_Reciprocal_Asu sets it.
inline thread_local Tessera::Error_State Err_Refl;
void Reset_Refl_Error();

// Releases the list and, with n > 0, gives it n zeroed reflections. Without n it is the release.
void Allocate_Refl_Sf_List(Hkl_Sf_List_Type& list, std::optional<int> n = std::nullopt);

} // namespace TSML_Hkl_Tools
