// Moving the control file between disk and the engine state: the read sequence (reset, read, signs,
// code conversion, automatic numbering on), the write sequence (signs and counts back, symmetry
// constraints, code conversion, the writer's text written beside the file and renamed over it), and the
// watch on the file that notices another program's rewrite. A failed read marks the model invalid, and
// nothing writes an invalid model.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace orvex {

// Size and last-write time (nanoseconds) of a file; exists false for a missing one.
struct File_Stamp {
    bool exists = false;
    long long size = -1;
    long long modified_ns = 0;
    bool operator==(const File_Stamp&) const = default;
};
File_Stamp Take_Stamp(const std::string& path);

// The editor's job: the engine state for the program's life and the job's file state.
struct Editor_Session {
    std::unique_ptr<refine::Engine_State> st;
    std::string job;            // Job_Code: control-file path without extension, "" no job
    bool File_Saved = false;
    bool New_File_Flag = false;
    bool Model_Valid = false;   // false after a failed read until a read or New succeeds
    File_Stamp File_Snapshot;   // when last read or written; exists false: not taken
    // The change watch's own record: the snapshot it started from and the stamp it last saw, so that
    // it asks once for a change while a Save still sees the file changed since it was read.
    File_Stamp Watch_Base, Watch_Seen;
    std::string baseline;       // the write sequence's text at the last read or write (changed mark)
    std::string file_form;      // the same at the file's own Aut: a save's base for the edits
    std::string file_text;      // the job's file as last read or written (its unedited lines)
    bool Aut_Switched_On = false; // the file read had Aut 0: the editor numbers the codes itself
    bool Codes_Renumbered = false; // ... and its numbers are not the file's
    std::vector<float> codes_read; // the codewords at the last read or write (did an edit touch one)

    Editor_Session();
    std::string control_file() const { return job + ".pcr"; }
};

// Outcome of a file operation: ok, or the messages of one error box.
struct File_Result {
    bool ok = true;
    std::string message;
};

// Writes text to path through a temporary beside it, so that a failed write leaves the old file whole.
File_Result Write_Text_File(const std::string& path, const std::string& text);

// The editor's engine state: the engine's editor build profile, arrays allocated, Num_Patterns and
// NPHASE 0 (the editor's empty job).
std::unique_ptr<refine::Engine_State> Make_Editor_State();

// New: empty job (title "COMM ", classic layout, Pcr 1, Aut on, no pattern and no phase).
void New_Control_File(Editor_Session& s);
// Load <job>.pcr (start-up, Open, after a run, the change watch): missing file gives "The required input
// file wasn't found" and clears the job; a read failure gives the engine's lines and marks the model
// invalid.
File_Result Load_Control_File(Editor_Session& s);
// Reload: the same read, the data-file name and the snapshot kept.
File_Result Reload_Control_File(Editor_Session& s);
// How the writer's codes stand to the file's for a save's merge: renumbered, the editor numbered the
// file's codes anew (a line of the file and the writer's may number them apart); edited, the edit
// changed a code since the last read or write.
struct Code_Numbering {
    bool renumbered = false;
    bool edited = false;
};
// The text to save: new_text (the writer's now) over baseline (the writer's text of the file as read),
// with the file's own text (old_text) wherever the user did not edit: an unedited line is the file's
// own, its digits and the values the reader or writer set by itself (a cell code tied by the Laue
// class, a count it derived) included, every comment of the file stays in place, and an edited line
// keeps the file's numbers the edit left alone. An unedited job is saved byte for byte. When the edit
// changed a code and the file's numbering is not the writer's (renumbered, or a code the reader
// numbered itself), the lines whose numbers differ from the writer's take the writer's, so that the
// file never holds both numberings. Texts of two forms (the one-pattern header and the NPATT one: an
// added pattern, the classic output format switched) share no line: the writer's text is the save.
std::string Keep_Unedited_Lines(std::string_view old_text, std::string_view baseline,
                                std::string_view new_text, Code_Numbering codes = {});
// The text is a control file of the one-pattern form: its first line after the title and the
// comments does not begin with NPATT (the reader's test).
bool One_Pattern_Form_Text(std::string_view text);
// Save into <job>.pcr (the job must be named; the caller asks for a name first).
File_Result Save_Control_File(Editor_Session& s);
// A save (Save or Save As, in save) that writes the file's Aut 0: the codes numbered first as the editor
// numbers them (an item ticked since the read takes the next free number, a fixed one leaves no gap),
// then written with Aut 0; the editor goes on numbering and the job counts as saved.
File_Result Save_Keeping_Aut_0(Editor_Session& s, const std::function<File_Result()>& save);
// Save As: path "" is a cancelled dialog and writes nothing; otherwise the job takes the path (its
// extension cut) and is written there.
File_Result Save_Control_File_As(Editor_Session& s, const std::string& path);
// Close: the job ends (the caller asked Save / Discard / Cancel when Model_Changed).
void Close_Control_File(Editor_Session& s);

// The text the write sequence gives now, without writing (the unsaved view and the changed mark).
// A job read from a file of the one-pattern form under a title without COMM keeps that form while it
// has one pattern (a run's writer would make it an NPATT file). Empty with the message when the model
// cannot be written.
File_Result Write_Sequence_Text(Editor_Session& s, std::string& text);
// The unsaved view: the text in a private temporary file (its path in message on success).
File_Result Write_Unsaved_View(Editor_Session& s);
// True when the model's text differs from the one at the last read or write.
bool Model_Changed(Editor_Session& s);

// The change watch after every event: true when <job>.pcr differs in size or time from what the watch
// last saw (the caller asks "Re-load PCR File?"), once for each change. The read snapshot stays: a
// declined reload leaves the file changed since it was read, which the save check asks about.
bool Check_External_Change(Editor_Session& s);

// The question of the change watch.
inline constexpr const char* External_Change_Question =
    "The PCR File was modified by external program\r\nRe-load PCR File?";
// Said after it while the job has edits not saved.
inline constexpr const char* Reload_Drops_Edits = "\r\n(The changes made here since it was read are lost.)";

} // namespace orvex
