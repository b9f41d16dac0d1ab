// Data root, scratch and instrument directories, cycle names and numor location.
#include "numors/numor_directories.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "numors/numor_blocks.hpp"
#include "numors/numor_records.hpp"
#include "numors/numor_unpacker.hpp"

namespace TSML_Numors {

using Tessera::trim;
namespace fs = std::filesystem;

namespace {

// Works out where numor files lie and finds the file of a given numor, unpacking a compressed one
// into the scratch directory when needed. The paths, their existence flags and the cycle position
// are shared state that the setters fill and Locate_Numor_File uses, setting the data root and
// scratch directory itself if that has not been done. Set_Instrm_Directory builds on Data_Root as
// it stands, so the root must be set before it. This flag records that the scratch directory has
// been chosen, even if it turned out not to exist.
bool work_directory_set = false;

// An unset variable and a blank one both give an empty string, so callers can fall through to
// their next choice.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? trim(v) : std::string();
}

// An empty name stays empty; adding a slash would turn it into the root directory.
std::string with_separator(std::string d) {
    d = trim(d);
    if (!d.empty() && d.back() != '/' && d.back() != '\\') d += '/';
    return d;
}

// The error_code overload keeps an unreadable path from throwing; it counts as not existing.
bool dir_exists(const std::string& d) {
    if (Tessera::len_trim(d) == 0) return false;
    std::error_code ec;
    return fs::is_directory(fs::path(d), ec);
}

bool file_exists(const std::string& f) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(f), ec);
}

// A positive override replaces the clock, which is read as a UTC date.
int current_year() {
    if (Current_Year_Override > 0) return Current_Year_Override;
    auto now = std::chrono::system_clock::now();
    return static_cast<int>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year());
}

// The walk goes backwards in time from cycle 7 of the current two-digit year: 2025 starts at year
// 25, cycle 7.
void start_walk() {
    Cycle_Year = current_year() % 100;
    Cycle_Number = 7;
}
// Cycle 1 of year 25 is followed by cycle 7 of year 24, and year 0 by year 99.
void step_back() {
    if (Cycle_Number == 1) {
        Cycle_Number = 7;
        Cycle_Year = Cycle_Year == 0 ? 99 : Cycle_Year - 1;
    } else {
        --Cycle_Number;
    }
}
// Year 72 ends the walk with an empty name. Starting from year 25 it yields 53 years of 7 cycles,
// 371 names.
std::string walk_name() { return Cycle_Year == 72 ? std::string() : Cycle_Name(Cycle_Year, Cycle_Number); }

} // namespace

// Clearing Unpack_Command and work_directory_set makes the next Locate_Numor_File choose both
// again. Setting the year override to 0 returns to the system clock.
void Reset_Numor_State() {
    Data_Root.clear();
    Work_Directory.clear();
    Instrm_Directory.clear();
    Geometry_Directory.clear();
    Unpack_Command.clear();
    Facility_Share.clear();
    Data_Root_Exists = Work_Directory_Exists = Instrm_Directory_Exists = Geometry_Directory_Exists = false;
    Cycle_Year = Cycle_Number = 0;
    Current_Year_Override = 0;
    work_directory_set = false;
    Header_Only = false;
    Block_Counts.fill(0);
    Block_Table.clear();
    Block_Table_Width = 0;
    Block_Text.clear();
    Block_Reals.clear();
    Block_Ints.clear();
    N_Block_Text = N_Block_Reals = N_Block_Ints = 0;
    Reset_Numor_Error();
}

// QNFDATA takes precedence over Facility_Share. If both are blank, the root is empty and marked as
// not existing.
void Set_Data_Root() {
    Data_Root = env("QNFDATA");
    if (Data_Root.empty()) Data_Root = trim(Facility_Share);
    Data_Root = with_separator(Data_Root);
    Data_Root_Exists = dir_exists(Data_Root);
}

void Set_Work_Directory() {
    std::string d;
    // The first variable that is not blank wins, even if its directory does not exist.
    for (const char* name : {"TEMP", "TMP", "USERPROFILE", "TMPDIR"})
        if (d.empty()) d = env(name);
    if (d.empty()) {
        std::error_code ec;
        // On failure this overload returns an empty path, which leaves the scratch directory
        // marked as not existing and so turns unpacking off.
        d = fs::temp_directory_path(ec).string();
    }
    Work_Directory = with_separator(d);
    Work_Directory_Exists = dir_exists(Work_Directory);
    work_directory_set = true;
}

void Find_Data_Root() {
    Set_Data_Root();
    Set_Work_Directory();
}

// A blank name makes paths relative to the current directory, and the flag is set so that
// Locate_Numor_File keeps this choice. After a failure the flag is false, so the next search calls
// Set_Data_Root and replaces the name given here.
void Check_Facility_Directory(std::string_view directory) {
    Reset_Numor_Error();
    if (Tessera::len_trim(directory) == 0) {
        Data_Root.clear();
        Data_Root_Exists = true;
        return;
    }
    Data_Root = with_separator(std::string(directory));
    Data_Root_Exists = dir_exists(Data_Root);
    if (!Data_Root_Exists) Set_Numor_Error("The QNF directory: '" + trim(Data_Root) + "' doesn't exist");
}

// Two digits of the year and one of the cycle: year 2025 and cycle 7 give "20257", cut to "257".
// Year 25 gives "00257" and the same name.
std::string Cycle_Name(int year, int cycle) {
    if (cycle < 1 || cycle > 9 || year < 0) return std::string();
    std::string t = Tessera::fmt_I(year % 10000, 4, 4) + static_cast<char>('0' + cycle);
    return t.substr(t.size() - 3);
}

// A working directory overrides the instrument, year and cycle. Without both year and cycle, the
// "data" directory is used.
void Set_Instrm_Directory(std::optional<std::string> working_directory, std::optional<std::string> instrument,
                          std::optional<int> year, std::optional<int> cycle) {
    Reset_Numor_Error();
    if (working_directory) {
        Instrm_Directory = trim(*working_directory);
        if (Instrm_Directory.empty()) {
            Set_Numor_Error("Provided working directory string is empty");
            return;
        }
        Instrm_Directory = with_separator(Instrm_Directory);
    } else {
        if (!instrument) {
            Set_Numor_Error("A working directory or an instrument name must be at least provided.");
            return;
        }
        std::string name = Tessera::trim_both(*instrument);
        if (name.empty()) {
            Set_Numor_Error("An instrument name must be at least provided");
            return;
        }
        std::string middle = year && cycle ? Cycle_Name(*year, *cycle) : std::string("data");
        if (middle.empty()) middle = "?";  // a cycle outside 1..9 names no directory
        Instrm_Directory = Data_Root + middle + "/" + name + "/";
        // The lower-case spelling is tried second and taken only if it exists, so a failure
        // message shows the name as given.
        if (!dir_exists(Instrm_Directory)) {
            std::string lower = name;
            TSML_Text_Tools::Make_Lower(lower);
            std::string alt = Data_Root + middle + "/" + lower + "/";
            if (dir_exists(alt)) Instrm_Directory = alt;
        }
    }
    Instrm_Directory_Exists = dir_exists(Instrm_Directory);
    if (!Instrm_Directory_Exists) {
        Set_Numor_Error("The INSTRM directory: '" + trim(Instrm_Directory) + "' doesn't exist");
        Instrm_Directory.clear();
    }
}

// No argument stands for the current directory and leaves an earlier error in place; a blank
// argument means "/".
void Set_Geometry_Directory(std::optional<std::string> directory) {
    if (!directory) {
        Geometry_Directory.clear();
        Geometry_Directory_Exists = true;
        return;
    }
    Geometry_Directory = trim(*directory);
    Geometry_Directory = Geometry_Directory.empty() ? std::string("/") : with_separator(Geometry_Directory);
    Reset_Numor_Error();
    Geometry_Directory_Exists = dir_exists(Geometry_Directory);
    if (!Geometry_Directory_Exists) {
        Set_Numor_Error("The INSTRM Geometry directory doesn't exist, current directory assumed");
        Geometry_Directory.clear();
    }
}

void Set_Unpack_Command(std::string_view command) { Unpack_Command = trim(command); }

// Without restart it steps back one cycle, with true it starts again at the current year, and with
// false it repeats the present name. Locate_Numor_File moves the same position when it walks the
// cycles, so a search in between changes the sequence.
void Next_Cycle_Name(std::string& name, std::optional<bool> restart) {
    if (restart && *restart) start_walk();
    else if (!restart) step_back();
    name = walk_name();
}

// Looks in the given cycle first, then in data and data-1, then through the cycles backwards. An
// empty path means not found, and no error is set for it.
void Locate_Numor_File(int numor, std::string_view instrument, std::string& path, std::optional<int> year,
                       std::optional<int> cycle, std::string* second_path) {
    path.clear();
    if (second_path) second_path->clear();
    if (numor < 0 || numor > 999999) return;
    if (cycle && (*cycle < 1 || *cycle > 9)) return;
    if (!Data_Root_Exists) Set_Data_Root();
    if (!work_directory_set) Set_Work_Directory();
    if (!Data_Root_Exists) return;
    if (trim(Unpack_Command).empty()) Unpack_Command = "7z e -y -so";
    const std::string text = Numor_Text(numor);
    std::string inst = Tessera::trim_both(instrument).substr(0, 8);
    TSML_Text_Tools::Make_Lower(inst);
    std::string sub;
    // These instruments have subdirectories by the second digit of the six-digit numor: 123456 on
    // rk2 lies in "rk2_2/".
    for (const char* s : {"rk2", "rl3", "rk7", "rk9", "rl2", "rl1"})
        if (inst == s) sub = inst + "_" + text.substr(1, 1) + "/";
    // One directory: the plain file, then (when asked and a scratch directory exists) the compressed one.
    auto check = [&](const std::string& dir, bool compressed) {
        std::string candidate = dir + text;
        if (file_exists(candidate)) {
            path = candidate;
            if (second_path) *second_path = candidate;
            return true;
        }
        if (!compressed || !Work_Directory_Exists) return false;
        std::string packed = candidate + ".Z";
        if (!file_exists(packed)) return false;
        // path becomes the unpacked copy while second_path names the .Z file. If unpacking yields
        // an empty name, the search still ends here, with both empty.
        std::string out = Numor_Unpack(Split_Command_Words(Unpack_Command), packed, Work_Directory + text);
        path = out;
        if (second_path) *second_path = out.empty() ? std::string() : packed;
        return true;
    };
    auto in_cycle = [&](const std::string& name) { return Data_Root + name + "/" + inst + "/" + sub; };
    if (year && cycle && check(in_cycle(Cycle_Name(*year, *cycle)), true)) return;
    if (check(Data_Root + "data/" + inst + "/" + sub, false)) return;
    if (check(Data_Root + "data-1/" + inst + "/" + sub, false)) return;
    start_walk();
    for (std::string name = walk_name(); !name.empty(); step_back(), name = walk_name())
        if (check(in_cycle(name), true)) return;
}

} // namespace TSML_Numors
