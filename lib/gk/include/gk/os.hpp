// Operating-system services as the programs query them: environment, folders, folder listings by
// pattern, file copies, deletions and stamps, the system kind and path separator, the command line.
// Patterns match case-insensitively and listings come sorted by name, whatever the file system does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gk::os {

// The system kinds the programs test for: 6 is Windows, which this layer never answers.
enum : int { System_Windows = 6, System_Linux = 4 };
int system_kind();     // System_Linux here
char path_separator(); // '/'

// "" when unset.
std::string variable(std::string_view name);
bool variable_set(std::string_view name);

std::string current_folder();
bool change_folder(std::string_view folder);
// Makes the folder and any missing parents; true when it exists afterwards.
bool make_folder(std::string_view folder);

enum class Entry_Kind { Files, Folders, Both };
// Names (not paths) in folder ("" the current one) matching pattern ("*" any run, "?" one character).
std::vector<std::string> list_folder(std::string_view folder, std::string_view pattern,
                                     Entry_Kind kind = Entry_Kind::Files);
int count_folder(std::string_view folder, std::string_view pattern, Entry_Kind kind = Entry_Kind::Files);
bool pattern_match(std::string_view pattern, std::string_view name);

bool copy_file(std::string_view from, std::string_view to); // replaces to
bool delete_file(std::string_view path);
bool file_exists(std::string_view path);
long long file_size(std::string_view path); // -1 when missing

// A file's size and last-write time, to notice outside changes between two looks.
struct File_Stamp {
    bool exists = false;
    long long size = -1;
    long long modified_ns = 0; // since the epoch
    bool operator==(const File_Stamp&) const = default;
};
File_Stamp file_stamp(std::string_view path);
enum class File_Change { Unchanged, Changed, Missing };
// Compares with the stamp taken before and stores the new one.
File_Change file_changed(std::string_view path, File_Stamp& last);

// The command line: set once by gk::init's argc/argv or by set_arguments; argument 0 is the program.
void set_arguments(int argc, char** argv);
int argument_count(); // without the program name
std::string argument(int index); // 0 the program, "" outside
// The running program's own folder ("" when unknown).
std::string program_folder();

} // namespace gk::os
