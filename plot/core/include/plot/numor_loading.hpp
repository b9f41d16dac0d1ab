// Facility numors into the store: a numbered range of one instrument (dialog 182, which can also write
// the data-retrieval program's option file) or the numors picked in a file dialog, compressed ones
// unpacked by the numor module's unpacker into a private scratch directory; and the header viewer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// The numor's file name: six digits with leading zeros, more when the number needs them.
std::string Numor_File_Name(int numor);
// The instrument from a path: the component after "data", "data-1..." or a three-digit cycle number.
std::string Instrument_From_Path(std::string_view text, char path_sep);
// The unpacker's words from the compression preference ("gzip" alone decompresses to standard output).
std::vector<std::string> Unpack_Command_Words(std::string_view preference);

// The range command: dialog 182, then Load_Numor_Range.
void Load_Instrument_Numors(Quintaro_State& s);
// The OK step of dialog 182: the option file when asked, then the numors unless only the file was.
void Load_Numor_Range(Quintaro_State& s, Numor_Range_Choice c);
// The file command: the file dialog and, when the path names none, dialog 180; then Load_Numor_List.
void Open_Numor_Files(Quintaro_State& s);
void Load_Numor_List(Quintaro_State& s, const File_Selection& sel, std::string_view instrument);
// The header viewer: the blocks of the chosen numors in the internal viewer, nothing loaded.
void View_Numor_Header(Quintaro_State& s);
// The blocks written for the selection into the file; false (file removed) after a numor-module error.
bool Write_Numor_Headers(Quintaro_State& s, const File_Selection& sel, std::string_view instrument,
                         const std::string& file);

} // namespace quintaro
