// What the windowed refinement program decides before and around its window, without the window: the
// settings files, the control-file argument, the scans of a control file for the data file it needs,
// the search of the data file by extension, and the sequential-run request in the window's reading.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "refine/run/sequential_series.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The screen fraction of the main window: the value after the first "=" of the first line holding
// "shorten" in the dimensions file; 0.7 when the file, the line or a readable value is missing (a line
// without "=" ends the search). Values outside (0, 1] also give 0.7.
float Read_Window_Fraction(const std::filesystem::path& dim_file);

// The folder (up to and with the last "/", blank when none) and the name of a trimmed path.
void Split_Path(const std::string& path, std::string& name, std::string& folder);

// The folder, with its separator, that a settings line or the working folder names ("" stays "").
std::string With_Separator(std::string folder);

// The job of a control file's name, wherever the window takes one (its argument, a series request, the
// series dialog): the name without a ".pcr", ".PCR", ".Pcr" or ".PCr" ending (no other mix of capitals).
std::string Window_Job_Code(std::string_view name);

// A control file named on the command line: the text between the first and last double quotes when it
// holds any; a relative name is taken in the current folder, an absolute one as it is. folder ends
// with "/"; job_code is its Window_Job_Code.
struct Control_Argument {
    std::string folder, job_code;
};
Control_Argument Read_Control_Argument(const std::string& argument, const std::string& current_folder);

// The scan of the command line's control file: at most 10 lines; "NPATT" means no separate data
// file, "!Job" is followed by the job type, and |Job| 2 or 3 needs none either.
struct Control_Scan {
    bool opened = false;
    bool no_data_file = false;
    bool job_is_calculation = false; // |Job| 2 or 3: the data-file code is the job code
};
Control_Scan Scan_Command_Control_File(const std::filesystem::path& pcr);

// The scan of a loaded control file: the title line, then "!" and "W_PAT" lines skipped, "NPATT"
// noted, the first integer of the first other line the job type. error holds the box text of a file
// that does not open or read ("! error opening the NAME file !", "! Error reading the NAME file !").
struct Load_Scan {
    bool no_data_file = false;
    std::optional<int> job;
    std::string error;
};
Load_Scan Scan_Loaded_Control_File(const std::filesystem::path& pcr, const std::string& shown_name);

// The data file of a job code found by its extensions .dat, .uxd, .int, 1.int, .udf, .csv, .xrdml and
// .xys in this order: the extension to use (".int" for "1.int"), nothing when none exists.
std::optional<std::string> Find_Data_Extension(const std::string& job_code);

// A data-file name given as the second argument or chosen in the file dialog: the code before the last
// dot of its file-name part and the extension from that dot, whole; without a dot the whole name and
// the default extension.
void Split_Data_Name(const std::string& name, const std::string& default_ext, std::string& code, std::string& ext);

// The sequential request of the window: "code data first last [five flags] [counter] [-temp file]". The
// data file's extension runs from the last dot of its file-name part (".dat" without one); the five
// flag characters are the next non-blank ones, each "y" or "Y" setting its flag (any other leaves the
// flag as it was, so flags persist between series); the counter is read from what is left (0 when it
// does not read). False when the two numbers do not read.
bool Parse_Window_Series_Request(const std::string& request, Sequential_Series& s);

} // namespace refine
