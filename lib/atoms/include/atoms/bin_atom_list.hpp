// The atom-list block of the binary map and diagram files: a 32-bit count and 599 raw little-endian
// bytes per atom (33 items, no padding, no record markers; the Wyckoff letter is not stored).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>

#include "atoms/atom_records.hpp"

namespace TSML_Atoms {

inline constexpr std::size_t Bin_Atom_Size = 599;

// Writes the count of atoms actually held (Atom_Count) and their records. The stream's own state
// tells a write failure.
void Write_Bin_Atom_List(const Atom_List_Type& list, std::ostream& out);

// ok false on a short or failed read: of the count (list untouched), of an atom (the atoms before it
// are filled, it holds the items read whole, the rest keep their defaults, N_Atoms the full count).
// A negative count, or one above the bytes left in a seekable stream, gives ok false, N_Atoms 0 and a
// released array; so does a short stream of unknown size whose count exceeds 65536. A count of 0 gives
// ok true and leaves the array as it was.
void Read_Bin_Atom_List(Atom_List_Type& list, std::istream& in, bool& ok);

} // namespace TSML_Atoms
