// The viewer's structure file (.prx), and the library's keyword files (.tsl) read by the same reader: a
// case-blind keyword scan that fills the model, and the writer whose files read back to the same model.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/view_state.hpp"

namespace viewer {

// Blanks from each "(" to the first ")" after it, as long as there is one: 5.4321(3) reads as 5.4321.
void Blank_Parenthesised(std::string& text);

struct Read_Options {
    Quaternion* orientation = nullptr; // the file's view cards; identity when it has none
    bool continuous = false;           // up to 10 open attempts 50 ms apart
};

// Replaces the model (and the background colour) by the file's content. A file that cannot be read
// changes nothing; false with "Cannot read <file>: <reason>" in message. A file with a number that is not
// finite, or a field that must read and does not, leaves the model empty; false with "<file>, line <n>:
// <reason>" (a number that is not finite ..., the time inversion ... is not an integer).
bool Read_Viewer_File(Viewer_Model& model, View_State& view, std::string_view file_name,
                      const Read_Options& options = {}, std::string* message = nullptr);
// The scan itself on a file's text (the model is emptied first). 0, or the first line (from 1) that held a
// number that is not finite or a field that does not read, which no card takes (Read_Viewer_File then
// refuses the file at it).
int Read_Viewer_Text(Viewer_Model& model, View_State& view, std::string_view text,
                     Quaternion* orientation = nullptr);

// Writes the model through a temporary file beside the target, renamed on success. false with the
// message (" Error opening the file <name>", or the write's reason) when it fails; the target is
// then untouched. comments: the "!" lines of the file read, written first.
bool Write_Viewer_File(const Viewer_Model& model, const View_State& view, std::string_view file_name,
                       const Quaternion& orientation, std::string* message = nullptr,
                       const std::vector<std::string>& comments = {});
// The "!" lines of a structure file's text, in their order.
std::vector<std::string> Comment_Lines(std::string_view text);
void Write_Viewer_Text(const Viewer_Model& model, const View_State& view, std::ostream& out,
                       const Quaternion& orientation);
// The magnetic block, "{" to "}", also without magnetic data.
void Write_Magnetic_Block(const Viewer_Model& model, std::ostream& out);

// True for a name the viewer reads: one with .prx or .tsl (any case) in its file name, or without any
// extension.
bool Is_Structure_File_Name(std::string_view name);
// The structure file named on the command line: quotes removed, ".prx" appended when the name holds
// neither ".PRX" nor ".TSL" in any case.
std::string Structure_File_Argument(std::string_view argument);

} // namespace viewer
