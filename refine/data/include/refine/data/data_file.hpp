// The data file of the pattern being read, on the data unit: records handed out one by one with a
// one-record step back (the readers look ahead for their first data line), the count of records read
// for every message, and the listing and .rpa units the readers write to.
#pragma once

#include <string>
#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

// Fixed units of the run files the readers touch (opened by the run's file service).
inline constexpr int Rpa_Unit = 2;
inline constexpr int Data_Unit = 4;
inline constexpr int Listing_Unit = 7;

// The file chooser's filter of the programs that ask for a pattern's data file: the kinds the readers
// take (GSAS files as .xra, .gsa, .gss, .raw among them; the chooser matches any case), then every file.
inline constexpr const char* Data_File_Chooser_Filter =
    "Data files|*.dat;*.xys;*.uxd;*.int;*.acq;*.udf;*.csv;*.xrdml;*.xra;*.gsa;*.gss;*.raw;*.xy;*.prn|All files|*|";

// Open the file at path on the data unit for pattern k. false: Run_Error_Flag is -1 and
// Run_Error_Text says which file could not be opened (nothing is shown, nothing stops).
bool Open_Data_File(Engine_State& st, int k, const std::string& path);
// Close the data unit (a unit not open is no error) and forget the step back.
void Close_Data_File();
// The path of the file open on the data unit (empty when none is open).
const std::string& Data_File_Name();
// The record read last from the data file.
const std::string& Last_Data_Record();

// The layout being read is free format, a tab a blank in it: the stops no longer point at a tab of the
// line (they do for the fixed-column layouts, where a tab counts as one column).
void Data_File_Tabs_Are_Blanks();

// The next record of the data file, the step-back record first; Data_Line_Count counts it.
// false at the end of the file or when it cannot be read.
bool Read_Data_Record(Engine_State& st, std::string& record);
// The last record comes back at the next read, off the count.
void Unread_Data_Record(Engine_State& st);
// The records still to come, each ended by a newline, for a reader of the pattern library; lines gives
// how many (Data_Line_Count has counted them).
std::string Rest_Of_Data_File(Engine_State& st, int* lines = nullptr);

// One line of the listing (.out) and of the .rpa file; dropped while the unit is not open.
void Write_Listing(std::string_view text);
void Write_Rpa(std::string_view text);

// "<what> in data file <name>, line <n>" on the listing and the screen, then the readers' stop
// " Error on Intensity file, check your Ins parameter! ". A tab in that line of a fixed layout is
// named. Never returns.
[[noreturn]] void Data_File_Error(Engine_State& st, std::string_view what);
// The same naming the point (1-based) instead of the line, for a check made after the whole read.
[[noreturn]] void Data_Point_Error(Engine_State& st, std::string_view what, int point);
// The readers' stop for a line that FindFMT refused: its message lines, then " Program interrupted".
[[noreturn]] void Data_Line_Error(Engine_State& st);

// The shared check of a point count against MaxPOINT: above it, the two reports and the stop
// " Too many points ". A count equal to MaxPOINT passes.
void Check_Point_Count(Engine_State& st, long long count);

} // namespace refine
