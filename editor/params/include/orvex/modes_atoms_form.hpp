// The atom page of a phase described by symmetry modes (115) as a form model: the atoms as on the
// crystal atom page, the polarisation vectors of the modes and the mode amplitudes (the phase's further
// parameters, so Furth is their number). The magnetic modes of a Jbt -6 phase are kept as read.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "orvex/atoms_form.hpp"

namespace orvex {

struct Mode_Vector_Row {
    std::optional<int> nm;
    std::string atm, irrep;
    std::array<Cell_Value, 3> v;
    Cell_Value coeff;
};

struct Mode_Amplitude_Row {
    std::string label;
    Field_Row value;        // profile slot 97 + k of pattern 1
    std::optional<int> flag; // "PRX Output", 0 to 2; -1 as the reader leaves a line without flags
};

struct Modes_Atoms_Form {
    Crystal_Atoms_Form atoms;
    std::string title;
    int vector_count = 0, amplitude_count = 0; // spinners 1062 and 1061
    std::vector<Mode_Vector_Row> vectors;       // rows beyond the counts stay
    std::vector<Mode_Amplitude_Row> amplitudes;
};

std::string Vector_Row_Caption(int row); // "Vector #" and the number in three characters
std::string Mode_Row_Caption(int row);   // "Mode #" and the number in three characters
Modes_Atoms_Form Fill_Modes_Atoms(const refine::Engine_State& st, int phase);
void Modes_Vector_Count_Changed(Modes_Atoms_Form& f, int count);
void Modes_Amplitude_Count_Changed(Modes_Atoms_Form& f, int count);
void Modes_Amplitudes_All(Modes_Atoms_Form& f, bool refine);
// Messages (II) atoms, (III) vectors, (IV) amplitudes; nothing is stored when one is given.
Apply_Result Apply_Modes_Atoms(const Modes_Atoms_Form& f, refine::Engine_State& st);

} // namespace orvex
