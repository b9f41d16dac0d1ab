// Absencer without windows: the settings of a run, the reflection files (SHELX, free format, CIF, the
// refinement program's integrated powder intensities), the keyword file, the space-group selection from
// systematic absences with its ranking, and the report (the .spg file and the Info Window lines).
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "symmetry/spacegroup_record.hpp"

namespace Absencer {

struct Run_Settings {
    std::string Reflection_File;   // 256
    std::string Keyword_File;      // 256
    std::string Job_Code;          // 40
    std::string Title;             // 80
    char System = 'M';             // M O T R H C (blank: none chosen)
    char Centred_Option = 'y';
    bool Centred = true;
    int Format = 0;                // 0 SHELX, 1 free format, 2 CIF
    bool Powder = false;
    bool Cif = false;
    float Nsig = 3.0f;
    float Threshold = 3.0f;        // % of the maximum intensity
    float Max_Angle = 40.0f;       // powder, 2-theta
    float Dfw = 1.5f;              // powder, in mean FWHMs
    float Wavelength = 0.0f;
    float Cell_Lengths[3] = {0, 0, 0};
    float Cell_Angles[3] = {0, 0, 0};
    int Error = 0;
};

struct Reflection {
    int h = 0, k = 0, l = 0;
    float Intensity = 0, Sigma = 0, Two_Theta = 0, Fwhm = 0;
    short Good = 0;
};

struct Read_Reflections {
    std::vector<Reflection> List;
    float Max_Intensity = 0.0f;
};

struct Candidate_Group {
    int Entry = 0;       // row of the settings table, 1-based
    int Absences = 0;
    int Positions = 0;   // powder: distinct peak positions
    float Merit = 0.0f;
};

struct Crystal_System {
    char Letter;
    const char* Name;  // as reported, 12 characters
    int First, Last;   // rows of the settings table
};
// The system of a letter (either case), nullptr for another letter.
const Crystal_System* Find_Crystal_System(char letter);

// Where boxes and Info Window lines go: captured in tests, the GUI layer's boxes in the program.
struct Message_Sink {
    std::function<void(const std::string&)> error, warning, stop, info_line;
};

// ---- input files ----

// Reads the reflections of the open file by the settings' kind. False when a powder file gives no
// readable count or fewer than 5 reflections (its box already shown, through messages).
bool Read_Reflection_File(std::istream& in, Run_Settings& s, Read_Reflections& r, const Message_Sink& messages);
// True when the reflection loop declares Nonius direction cosines; leaves in before the loop's first
// data line (at the end of the file without a "_refln_F_squared_sigma" line).
bool Find_Cif_Reflection_Loop(std::istream& in);
bool Read_Cif_Value(std::istream& in, std::string_view key, std::string& value);
// selector "wave" or "symmetry"; blank when not found.
std::string Read_Cif_Item(std::istream& in, std::string_view selector, std::string value = {});
// Presets the settings from a keyword file; Error 1 after its box on a failure.
void Read_Keyword_File(const std::string& file_name, Run_Settings& s, const Message_Sink& messages);

// ---- selection ----

// The group a row of the settings table is tested as, built from its whole Hall symbol.
void Build_Setting_Group(int entry, TSML_Symmetry::SpaceGroup_Type& group);
// Sets the good flags; the count of good reflections.
int Decide_Good_Reflections(Read_Reflections& r, const Run_Settings& s);
// False when the group rejects the data; else the absence count.
bool Test_Setting(const TSML_Symmetry::SpaceGroup_Type& group, const Read_Reflections& r, bool powder, float threshold,
                  int& absences);
// The candidates of the settings' crystal system, in acceptance order.
std::vector<Candidate_Group> Test_Settings(const Run_Settings& s, const Read_Reflections& r, float threshold);
// The order of listing (indices into the candidates); powder candidates get Positions and Merit.
std::vector<int> Rank_Candidates(const Run_Settings& s, std::vector<Candidate_Group>& candidates);

// The Hermann-Mauguin text of a settings row: the first character as stored, the rest lower-cased.
std::string Report_Symbol(int entry);

enum class Run_End { Done, Refused, Too_Few_Good };
// One run: reads the file, writes <code>.spg and the Info Window lines. Too_Few_Good: the stop box was
// shown and the program must end (status 1).
Run_End Select_Space_Groups(Run_Settings& s, const Message_Sink& messages);

} // namespace Absencer
