// The checks after the command file, the atoms file, the reflections file with its column layout, the
// index and resolution ranges and the choice of the FFT grid.
#pragma once

#include "fourier/fourier_state.hpp"

namespace Fourier {

void Check_Input_Data(Fourier_State& st);
// The atoms file on st.Atoms_In (the atoms are replaced).
void Read_Atoms_File(Fourier_State& st);
// The reflections file on st.Refl_In into st.Refl.
void Read_Reflections(Fourier_State& st);
// The ranges, the resolution limits and the grid from the list read.
void Set_Ranges_And_Grid(Fourier_State& st);
// n rounded up to a power of two from 8 to 2^20 (values above 2^20 unchanged).
int Round_Up_Power_Of_Two(int n);

} // namespace Fourier
