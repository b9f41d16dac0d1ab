// The facility data root, the scratch directory, the instrument and geometry directories, the backward
// walk of reactor-cycle directories and the location of a numor file below the data root (unpacking a
// compressed one with Numor_Unpack of numor_unpacker.hpp).
// Error state: the three directory setters clear Err_Numors; Locate_Numor_File sets it only when an
// unpacking fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TSML_Numors {

// Directory texts end with "/" when not blank; both "/" and "\" are accepted on input.
inline std::string Data_Root;
inline std::string Work_Directory;
inline std::string Instrm_Directory;
inline std::string Geometry_Directory;
// Program and arguments that write an unpacked numor to standard output; "7z e -y -so" when blank at use.
inline std::string Unpack_Command;
// The facility's network share of numor data, used when QNFDATA is unset; empty here (not reachable).
inline std::string Facility_Share;
inline bool Data_Root_Exists = false;
inline bool Work_Directory_Exists = false;
inline bool Instrm_Directory_Exists = false;
inline bool Geometry_Directory_Exists = false;
inline int Cycle_Year = 0;
inline int Cycle_Number = 0;
// The calendar year that starts the cycle walk; 0 takes the system clock (tests set it).
inline int Current_Year_Override = 0;

// Every module variable of the numor module back to its initial value (for tests).
void Reset_Numor_State();

void Find_Data_Root();
void Set_Data_Root();
void Set_Work_Directory();
void Check_Facility_Directory(std::string_view directory);
void Set_Instrm_Directory(std::optional<std::string> working_directory = std::nullopt,
                          std::optional<std::string> instrument = std::nullopt, std::optional<int> year = std::nullopt,
                          std::optional<int> cycle = std::nullopt);
void Set_Geometry_Directory(std::optional<std::string> directory = std::nullopt);
void Set_Unpack_Command(std::string_view command);

// The cycle name of a year and cycle ("193" for 2019, 3); blank for a cycle outside 1..9.
std::string Cycle_Name(int year, int cycle);
// restart true: start at the current year's cycle 7; false: keep the cycle; absent: step back. Blank at 72.
void Next_Cycle_Name(std::string& name, std::optional<bool> restart = std::nullopt);

// The path of the numor's file (blank when not found); for a compressed numor unpacked into
// Work_Directory, second_path receives the ".Z" path. Numors outside 0..999999 and cycles outside 1..9
// are never found.
void Locate_Numor_File(int numor, std::string_view instrument, std::string& path, std::optional<int> year = std::nullopt,
                       std::optional<int> cycle = std::nullopt, std::string* second_path = nullptr);

} // namespace TSML_Numors
