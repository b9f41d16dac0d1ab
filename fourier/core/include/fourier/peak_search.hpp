// The highest peaks (and deepest holes) of the map, with their site fractions, and the peak list (.pks).
#pragma once

#include <ostream>

#include "atoms/atom_records.hpp"
#include "fourier/fourier_state.hpp"

namespace Fourier {

void Search_Peaks(Fourier_State& st);
void Write_Peak_List(const Fourier_State& st, std::ostream& out);
// The atoms and the peaks merged (Peaks_to_Atom_List over the peaks found).
void Peak_Atom_List(const Fourier_State& st, Atom_List_Type& result);

} // namespace Fourier
