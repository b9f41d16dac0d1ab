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

// The file a model was read from, as a save keeps it: its lines as written, the cards of the model each
// line gave ("ATOM 3", "CELL", "MAG", ...; none for a comment or a line the reader did not take), and the
// writer's text of the model as read, against which a save tells what was edited.
struct Source_File {
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> cards;
    bool final_newline = true;
    std::string written;
};

struct Read_Options {
    Quaternion* orientation = nullptr; // the file's view cards; identity when it has none
    bool continuous = false;           // up to 10 open attempts 50 ms apart
    Source_File* source = nullptr;     // filled with the file's lines and cards (written is the caller's)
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
                     Quaternion* orientation = nullptr, Source_File* source = nullptr);

// The text a save writes over the file the model was read from: every line of the file whose cards the
// model's edits left alone stays as written (comments, lines no card took, values as the file gives them,
// an out-of-cell coordinate included); a card that was edited takes the writer's line in the place of the
// file's (a card given on several lines, as BKG or CELL, in the place of the last one, which is the one
// the reader keeps); a card the file did not have goes before the file's first card of a kind the writer
// puts after it (after its last card when there is none). now: the writer's text of the model now. The
// cards of the text returned go to cards when given.
std::string Saved_Text(const Source_File& source, std::string_view now,
                       std::vector<std::vector<std::string>>* cards = nullptr);

// Writes the model through a temporary file beside the target, renamed on success. false with the
// message (" Error opening the file <name>", or the write's reason) when it fails; the target is
// then untouched. source: the file the model was read from (or last saved to), kept as Saved_Text
// says; after a write it is the file written. Without one (or with an empty one) the writer's text is
// the file.
bool Write_Viewer_File(const Viewer_Model& model, const View_State& view, std::string_view file_name,
                       const Quaternion& orientation, std::string* message = nullptr,
                       Source_File* source = nullptr);
// The writer's text of the model (Write_Viewer_Text into a string).
std::string Viewer_Text(const Viewer_Model& model, const View_State& view, const Quaternion& orientation);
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
