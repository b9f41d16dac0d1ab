// Difrin's input file: a TSL structure with Difrin's own keyword lines (or a CIF, structure only), the
// Save writer and the SrTiO3 template.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "difrin/difrin_state.hpp"

namespace Difrin {

// Reads the state's input file (in its work directory) into the structure and the conditions. A file
// the library refuses gives its message with file and line and leaves the previous state whole.
void Read_Input_File(Difrin_State& s);
// The same for a TSL text held in memory (name only labels the messages).
void Read_Input_Text(Difrin_State& s, std::string_view text, const std::string& name = "input.tsl");

// Applies Difrin's keyword lines of a TSL file (up to the first Atom line) to the state: values read
// from the left-adjusted line; a missing value takes the keyword's default; a value that does not read
// (text, NaN, 1e39, "1.2.3", a NUL inside) is refused naming file, line (1-based in lines) and text,
// and changes nothing; a bad 2theta range is refused.
void Apply_Keyword_Lines(const std::vector<std::string>& lines, Difrin_State& s, const std::string& file = {});

// Save: the file <job>.tsl, or, with a blank job name, the name chosen in the dialog (none: nothing is
// written, false). A chosen name becomes the input file and gives the job name (up to its last ".").
// Written through the checked writer: a failed write leaves the old file as it was and says why. A file
// read as TSL keeps its lines (Input_File_Text); the file written becomes the source of the next Save.
bool Write_Input_File(Difrin_State& s, const std::optional<std::string>& chosen = std::nullopt);
void Write_Input_Lines(std::ostream& out, const Difrin_State& s);
// What Save writes: the lines of the source file with only the edited values replaced (numbers that
// changed in the columns they had, every other column kept), Difrin's own lines added where the
// file had none and the value was changed, atoms past the count dropped; without a source,
// Write_Input_Lines.
std::string Input_File_Text(const Difrin_State& s);
// The state's source file: the text as read and what the state holds of it now.
void Keep_Source(Difrin_State& s, std::string_view text);

// The 13 template lines with the current conditions; the file becomes the current input file.
bool Write_Template_File(Difrin_State& s, const std::string& name);
void Write_Template_Lines(std::ostream& out, const Difrin_State& s);

// The template's structure (SrTiO3 in P m -3 m, occupancies as its lines give them) set directly.
void Set_Template_Structure(Difrin_State& s);

} // namespace Difrin
