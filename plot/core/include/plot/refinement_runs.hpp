// Refinement runs from the plotting program: the sequential run's argument text, vector and script
// (dialog 151's fields), and "Run Corvalin" on a control file, which scans the file for whether a data
// file is needed, runs the refinement program, waits for it and loads the profile it wrote.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/launch_commands.hpp"

namespace quintaro {

struct Quintaro_State;

// The fields of dialog 151.
struct Sequential_Fields {
    std::string control_file;      // 1326, without extension
    std::string data_code;         // 1407
    long long first = 1, last = 2; // 1401, 1402
    std::array<bool, 5> flags{};   // 1403 PRF, 1404 HKL, 1405 MIC/SIZ/STR, 1406 DIS, 1710 CALC
    std::string temperature_file;  // 1674
    bool script = false;           // 1736
};

// "seq", the control file, the data code, the numbers in six columns, Y or N per flag, and
// " -temp <file>" when a temperature file is named.
std::string Sequential_Argument_Text(const Sequential_Fields& f);
// The same as one element per field.
std::vector<std::string> Sequential_Arguments(const Sequential_Fields& f);
// The refinement program of slot 1 on those arguments, waited for.
Launch_Line Sequential_Run_Command(const Quintaro_State& s, const Sequential_Fields& f);
// The script's name: the control file's name with "_CVseq.bat" on Windows, "_CVseq.sh" elsewhere.
std::string Sequential_Script_Name(std::string_view control_file, std::string_view os_code);
// The script's line: "crvk " and the arguments, each quoted for the script's shell when it holds a
// blank or a shell character (single quotes for sh, double quotes for a .bat).
std::string Sequential_Script_Line(const Sequential_Fields& f, bool bat);
// Writes the script through a temporary beside it (a failed write leaves the old one); a .sh script is
// made executable. False with the reason in error.
bool Write_Sequential_Script(const std::string& name, const Sequential_Fields& f, std::string& error);

// Whether a control file needs a data file: no when one of its first four lines holds "NPATT", or when
// the line after a "!Job" line within its first six starts with the job code 2, 3, -2 or -3. Comment lines
// after the title (other than the "!Job" headings) do not count among them.
struct Control_Scan {
    bool needs_data = true;
    std::string error; // "Cannot open control file <name>: <reason>"
};
Control_Scan Scan_Control_Lines(const std::vector<std::string>& lines);
Control_Scan Scan_Control_File(const std::string& name);

// The command of a refinement run: a windowed program (name beginning with "w") directly, a console
// program behind the console prefix with " lprompt"; job code and data argument one element each, the
// data argument left out when blank (the console program gets the job code again, its form for a job
// without a data file). The program is named by the install folder when one is set.
Launch_Line Refinement_Command(const Quintaro_State& s, std::string_view job, std::string_view data);

// "Run Corvalin": 0 when a profile was loaded, -1 otherwise. run starts a command line and waits for it.
using Run_And_Wait = std::function<bool(const Launch_Line&)>;

// The profile a run leaves: made before the run, it keeps the time and size its candidate files had then,
// so that only a file the run wrote is taken for its result.
class Run_Profile {
public:
    explicit Run_Profile(std::vector<std::string> candidates);
    // The first candidate that exists, read and added to the store: 0, or -1 after the message ("PRF File
    // not found", "Unknown PRF Format", or that the file is an earlier run's).
    int load(Quintaro_State& s, char sep) const;

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp(const std::string& name);
    std::vector<std::string> names_;
    std::vector<Stamp> before_;
};
int Run_Refinement_Program(Quintaro_State& s, const Run_And_Wait& run);

} // namespace quintaro
