// The reader of Orbika's input file (.tsl): the structure through the library's structure reader, then
// the visualiser's keywords, the detector block, the data files and the planes file it names, resolved
// against the input file's folder. The console banner and the planes listing go to the caller's stream.
#pragma once

#include <ostream>
#include <string>

#include "orbika/file_access.hpp"
#include "orbika/records.hpp"

namespace Orbika {

// Fills in from scratch (whatever it held is dropped). On failure in still holds what the steps before the
// failing one read, and the status carries the message with the file and line. On success, a file with a
// psd_data block also sets TSML_Diffractometer::Detector_Geometry.
Orbika_Status Read_Input_File(const std::string& path, Orbika_Input& in, std::ostream& out,
                              const File_Access& files = Disk_Files());

} // namespace Orbika
