// Host services: whether a directory exists, and the date-and-time stamp of listings and file headers.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace TSML_Host_System {

// True when the name (trailing blanks and any trailing "/" or "\" removed) is an existing directory;
// a blank name is false without asking the file system.
bool Directory_Exists(std::string_view name);

struct Local_Date_Time {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
Local_Date_Time Current_Date_Time();

// With a unit: an empty line, then " => Date: dd/mm/yyyy  Time: hh:mm:ss.sss". With a text: the text
// becomes "#   Date: dd/mm/yyyy  Time: hh:mm:ss.sss" (40 characters) cut or padded to its length.
// Both come from one reading of the clock; with neither nothing happens.
void Date_Time_Line(std::ostream* unit = nullptr, std::string* text = nullptr);
// The same for a given moment.
void Date_Time_Line(const Local_Date_Time& when, std::ostream* unit, std::string* text);
// The same on an integer unit of the unit registry (6: standard output); a unit not connected for
// writing gets the lines on unit 6 instead.
void Date_Time_Line(int unit, std::string* text = nullptr);
void Date_Time_Line(const Local_Date_Time& when, int unit, std::string* text);

} // namespace TSML_Host_System
