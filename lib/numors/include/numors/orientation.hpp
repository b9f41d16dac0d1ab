// The current orientation: wavelength, the setting matrix times UB, its inverse and the setting matrix,
// read directly by the diffractometer geometry. Set_Current_UB is the only way in besides the instrument
// update of numors/instrument_files.hpp.
// Error state: Set_Current_UB sets Err_Numors on a singular matrix and never clears it.
#pragma once

#include "cell/vector3.hpp"

namespace TSML_Numors {

using TSML_Math3D::Mat3;

inline bool Current_UB_Set = false;
inline float Current_Wave = 0.0f;
inline Mat3 Current_UB{};
inline Mat3 Current_UB_Inv{};
inline Mat3 Current_Setting{};

// True when m cannot serve as an orientation: a zero column, or |det m| below 1.0e-5 times the product of
// its column lengths (a test of the shape alone, whatever the cell's size).
bool Orientation_Is_Singular(const Mat3& m);

// M = setting x UB (UB alone without a setting). A singular M sets "Singular UB or Setting Matrix" and
// changes nothing; otherwise wavelength, M, its inverse and the setting (identity when absent) replace the
// current orientation together.
void Set_Current_UB(float wave, const Mat3& ub);
void Set_Current_UB(float wave, const Mat3& ub, const Mat3& setting);

// Back to the state at program start (tests).
void Reset_Orientation_State();

} // namespace TSML_Numors
