// The density map of the cell: the Fourier sum over the symmetry-expanded, Friedel-completed
// coefficients by one FFT, or a maximum-entropy map read from its file and completed by symmetry.
#pragma once

#include <string_view>

#include "fourier/fourier_state.hpp"

namespace Fourier {

// The listing names of the six kinds, 15 characters each (a seventh repeats the sixth).
std::string_view Synthesis_Name(int type);

void Set_Fourier_Coefficients(Fourier_State& st);
void Fourier_Synthesis(Fourier_State& st);

// Reads st.Mem_File.
void Read_Mem_Density(Fourier_State& st);
// The same from a stream (name used in the messages).
void Read_Mem_Density(Fourier_State& st, std::istream& in, std::string_view name);

inline int Wrap_Index(long long i, int n) { return int(((i % n) + n) % n); }

} // namespace Fourier
