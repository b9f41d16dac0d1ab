// The common dialogs: file (open or save), folder and colour choosers. They are the layer's own
// non-native dialogs, so they run offscreen; under the test hooks a script answers them through
// answer_next_chooser. Each sets dialog_result(): 1 confirmed, 0 cancelled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gk/os.hpp"

namespace gk {

enum File_Chooser_Options : int {
    Open_File = 0,
    Save_File = 1,
    Multiple_Files = 2, // open several at once
    Change_Folder = 4,  // the current folder becomes that of the chosen file
    Ask_Replace = 8,    // save: asks before replacing an existing file
    Offer_Create = 16,  // open: offers to create a name that does not exist
};

struct File_Choice {
    std::string folder;              // the chosen files' folder
    std::vector<std::string> names;  // file names in it
    std::string path;                // the first chosen file with its folder
    std::string nul_form;            // the folder, then each name, separated by NUL characters
};

// filter: "Description|*.a;*.b|" pairs (several pairs); without a pair, all files. name: the starting
// name or folder on entry (a folder that does not exist starts in the current one), the chosen path
// (a multiple open: the NUL form) on return. A result longer than max_length (0: any length) is
// refused with a box naming its length and gives 0. Returns dialog_result().
int file_chooser(int options, std::string_view filter, std::string_view title, std::string& name,
                 File_Choice* choice = nullptr, std::size_t max_length = 0);
// Whether a window's Save may write path: Write when no file is there, or when it is the file the
// window read whole (read: its stamp then) and it is unchanged since, or changed on disk since and the
// user answers Yes to replacing it (No gives Cancel); Ask_Name when the window did not read it
// (read.exists false), so that the caller asks for a name.
enum class Save_Check { Write, Ask_Name, Cancel };
Save_Check save_check(std::string_view path, const os::File_Stamp& read, std::string_view title);
// save_check with the name asked in a save chooser (which asks before a replace): the file to write,
// "" when the user cancels.
std::string save_target(std::string_view path, const os::File_Stamp& read, std::string_view filter,
                        std::string_view title);
// folder: the start on entry, the chosen folder on return.
int folder_chooser(std::string_view title, std::string& folder, std::size_t max_length = 0);

struct Colour_Choice {
    int rgb = 0; // R + 256 G + 65536 B
    int red = 0, green = 0, blue = 0;
};
// start: the colour shown first (-1 black).
int colour_chooser(int start, Colour_Choice& choice);
Colour_Choice unpack_colour(int rgb);

// What the last chooser showed, for tests.
struct Chooser_Record {
    std::string title;
    std::vector<std::string> filters; // as shown, e.g. "Profiles (*.prf *.sub)"
    std::string start_folder;
    std::string start_name;
    int options = 0;
};
const Chooser_Record& last_chooser();

// A scripted answer to the next chooser: confirm with the paths (files or a folder) or the colour, or
// cancel. Answers queue in order; a chooser shown under the hooks with none queued is unexpected.
struct Chooser_Answer {
    bool confirm = true;
    std::vector<std::string> paths;
    int rgb = 0;
};
void answer_next_chooser(Chooser_Answer answer);
int pending_chooser_answers();

} // namespace gk
