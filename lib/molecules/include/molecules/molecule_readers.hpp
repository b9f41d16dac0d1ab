// Readers of the molecule blocks (MOLE, MOLEX) and free-atom blocks (ATOM) of structure files, from
// an open stream or from lines held in memory. Lines are taken whole; failures go to Err_Molecule,
// which each reader clears on entry.
// Error state: every function here resets Err_Molecule at entry.
#pragma once

#include <istream>
#include <span>
#include <string>
#include <vector>

#include "atoms/atom_records.hpp"
#include "molecules/molecule_records.hpp"

namespace TSML_Molecules {

// Reads one block from the stream's current position; the stream is left after the last line taken.
bool Read_Molecule_File(std::istream& file, Molecule_Type& molecule);

// Reads one block from lines(first..last), 1-based. On return first is the last line taken (after a
// failure the failing line, or last + 1 when the lines ran out).
bool Read_Molecule_Lines(std::span<const std::string> lines, int& first, int last, Molecule_Type& molecule);

// Reads a free-atom block; atoms is resized to the count (new entries by Init_Atom, existing entries
// keep the fields the block does not set). A count below 1 gives count 0 and no atoms read.
bool Read_Free_Atoms(std::istream& file, std::vector<TSML_Atoms::Atom_Type>& atoms, int& count);

} // namespace TSML_Molecules
