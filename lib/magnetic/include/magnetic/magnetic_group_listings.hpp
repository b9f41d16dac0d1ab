// Two short descriptions of one group of the magnetic data base: a labelled text listing and
// the same content as unformatted sequential records (one value or text per record).
// Error state: nothing here resets an error state of the module; the forms without tables set
// Err_Mag_Database when no copy is loaded and the installed one could not be read.
#pragma once

#include <ostream>

namespace TSML_Mag_Database {

struct Magnetic_Database_Tables;

// Text listing of group g on unit. An unloaded base or g outside 1..1651 writes one message line on
// console and nothing on unit.
void Write_Magnetic_Group_Text(int g, std::ostream& unit, std::ostream& console);
// The records of group g on a binary unit, each framed by its length (4-byte little-endian) before
// and after, as sequential unformatted files are. Refusals as for the text listing.
void Write_Magnetic_Group_Records(int g, std::ostream& unit, std::ostream& console);
// These two forms read the loaded base, or the installed one when none is loaded; the forms below read
// the caller's tables and nothing else.
void Write_Magnetic_Group_Text(const Magnetic_Database_Tables& tables, int g, std::ostream& unit,
                               std::ostream& console);
void Write_Magnetic_Group_Records(const Magnetic_Database_Tables& tables, int g, std::ostream& unit,
                                  std::ostream& console);

} // namespace TSML_Mag_Database
