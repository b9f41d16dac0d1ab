// Free file units, pieces of paths and file names, and the columns where a character or a text
// occurs in a line: small services of the text-tools module.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Text_Tools {

// The first unit from 1 to 499 that no file uses, or -1; the preconnected 5 and 6 are never given.
void Get_Free_Unit(int& lun);

// Both "/" and the backslash separate folders, so Linux and Windows paths are cut alike; trailing
// blanks of a blank-padded path are not part of it. The value forms return the whole piece, trimmed.
// The text after the last occurrence of the trimmed separator (the whole text when there is none).
std::string Text_After_Last(std::string_view text, std::string_view sep);
// The part before the last separator: "/" for a name in the root folder ("/run1.dat"), empty for
// "\run1.dat", the whole path when there is no separator.
std::string Directory_Of_Path(std::string_view path);
// From the last "." of the last path component on (dot kept unless keep_dot is false); empty when that
// component has no dot, or only leading ones (".bashrc", "..").
std::string Extension_Of_Path(std::string_view name, bool keep_dot = true);
// The job of a file name: the trimmed name without the extension of its last path component, so one
// file has one job whether it was opened or saved: "a.b/c.d.tsl" is "a.b/c.d", "./x.tsl" "./x", "../y/z"
// and ".bashrc" stay whole.
std::string Job_Name_Of(std::string_view name);
// The job a name the user typed stands for, when the program's files have extensions of their own
// (".pcr", ".tsl" and ".cif", ...): the trimmed name without its last component's extension only when
// that is one of them (in any case), else the whole name, since a job may hold dots of its own:
// "sample_1.5K" and "sample_1.5K.pcr" are both the job "sample_1.5K", "from.cif.d/rutile" stays whole.
std::string Job_Name_Of(std::string_view name, std::initializer_list<std::string_view> own);
// A typed name of a program that also takes its input file under any name: the name is that file when it
// ends in one of the own extensions, or has another and names a regular file ("job.txt") or no job's file
// is there; the job is then the name without its extension. Otherwise (no extension, or the job's input
// file there) the name is the whole job and `file` is empty: the caller adds its own extension
// ("sample_1.5K" reads sample_1.5K.inp).
struct Typed_Job {
    std::string job;
    std::string file;
};
Typed_Job Typed_Job_Of(std::string_view name, std::initializer_list<std::string_view> own);

// A file named on a window program's command line. A relative name is the folder's the program was
// started in (start_folder), whatever folder it moves to later (the last working folder its settings
// name, a job's folder); an absolute name, or an empty start folder, stays as it is. `path` is that
// name, `folder` the text before its last "/" ("/" for a file of the root, empty for a bare name) and
// `name` the text after it. Surrounding blanks of the argument are not part of it.
struct Command_Line_File {
    std::string path, folder, name;
};
Command_Line_File Command_Line_File_Of(std::string_view argument, std::string_view start_folder);

// The last working folder a settings file remembers: a line whose first five characters after its leading
// blanks are "LastD" in any case ("  LastDirectory = /home/me/jobs"), the text after its first "=",
// without surrounding blanks. The last such line with a folder wins; comment lines ("!") and a line without
// "=" name none. Empty when the text names none.
std::string Last_Folder_Of(std::string_view settings_text);
// The same for one line: empty unless it is such a line.
std::string Last_Folder_Line(std::string_view line);

// The same into the caller's variable: the whole piece, blank-padded to the variable's former size when
// the piece is shorter, never cut.
void Text_After_Last(std::string_view text, std::string_view sep, std::string& after);
void Directory_Of_Path(std::string_view path, std::string& directory);
void Extension_Of_Path(std::string_view name, std::string& extension, bool keep_dot = true);

// 1-based columns of ch outside double-quoted parts (all of them; the count is the size).
std::vector<int> Find_Char_Positions(std::string_view text, char ch);
// 1-based starting columns of the trimmed pattern, overlaps included; a blank pattern gives every
// column of the trimmed text.
std::vector<int> Find_Text_Positions(std::string_view text, std::string_view pattern);

} // namespace TSML_Text_Tools
