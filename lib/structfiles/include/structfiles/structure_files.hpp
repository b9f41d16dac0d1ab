// Umbrella of the structure-file front end: the module's error state, the file-lines type, the
// reader records and Read_Structure_File. Readers include the narrower headers, not this one.
// Error state: see each included header (Read_Structure_File resets it at entry).
#pragma once

#include "structfiles/file_lines.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "structfiles/structure_records.hpp"
