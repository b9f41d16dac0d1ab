// Two-dimensional detector numors of RL2: the header is read once, then only the selected frames, each
// reached by seeking to its separator. The file stays open on the record between calls for the same file
// (RL2_Connection of numors/numor_records.hpp), so further frames need no second header read.
// Error state: Read_RL2_Numor clears Err_Numors on entry.
#pragma once

#include <span>
#include <string>

#include "numors/numor_records.hpp"

namespace TSML_Numors {

// Reads the header of file_name into numor unless the record already describes that file (Filename set
// only once the whole header was read), then the frames of the selection in its order (every frame when
// frames is null; numbers outside 1..N_Frames are dropped, none left is " Invalid frames selection.").
// With Header_Only raised only the header is read. A frame that does not start with its separator or ends
// before Lines_Per_Frame lines is " Frame f of <file> is incomplete".
void Read_RL2_Numor(const std::string& file_name, Numor_SXTAL_Type& numor, const std::span<const int>* frames = nullptr);

} // namespace TSML_Numors
