// The data unit with its step back, the listing and .rpa lines, and the stops every format shares.
#include "refine/data/data_file.hpp"

#include "math/findfmt.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"
#include "math/units.hpp"

namespace refine {

namespace {

// What the unit registry does not keep: the name, the last record and whether it was given back.
struct Data_File_Place {
    std::string name;
    std::string last;
    int last_line = 0;
    bool given_back = false;
    bool tabs_are_blanks = false; // the layout being read is free, where a tab is a blank
};

thread_local Data_File_Place place;

} // namespace

bool Open_Data_File(Engine_State& st, int k, const std::string& path) {
    Close_Data_File();
    // The stop names the file and why it cannot be read: missing, a folder, a named pipe, a device, or
    // no permission.
    std::string why = Tessera::input_file_problem(path);
    if (why.empty() && Tessera::open_unit(Data_Unit, path, Tessera::Unit_Action::Read) != 0)
        why = "The file " + path + " cannot be opened";
    if (!why.empty()) {
        st.Run.Run_Error_Flag = -1;
        st.Run.Run_Error_Text = " ==> Error opening the data file of pattern " + Tessera::fmt_I(k, 2) + ": " + why;
        return false;
    }
    place.name = path;
    return true;
}

void Close_Data_File() {
    Tessera::close_unit(Data_Unit);
    place = Data_File_Place{};
}

const std::string& Data_File_Name() { return place.name; }

void Data_File_Tabs_Are_Blanks() { place.tabs_are_blanks = true; }

bool Read_Data_Record(Engine_State& st, std::string& record) {
    if (place.given_back) {
        place.given_back = false;
        record = place.last;
    } else if (Tessera::read_record(Data_Unit, record) != 0) {
        return false;
    } else {
        // A byte-order mark that an editor put before the first line is no part of it.
        if (st.Pat.Data_Line_Count == 0 && record.compare(0, 3, "\xEF\xBB\xBF") == 0) record.erase(0, 3);
        place.last = record;
        place.last_line = st.Pat.Data_Line_Count + 1;
    }
    ++st.Pat.Data_Line_Count;
    return true;
}

void Unread_Data_Record(Engine_State& st) {
    if (place.given_back) return;
    place.given_back = true;
    --st.Pat.Data_Line_Count;
}

std::string Rest_Of_Data_File(Engine_State& st, int* lines) {
    std::string text, rec;
    int n = 0;
    while (Read_Data_Record(st, rec)) {
        text.append(rec).push_back('\n');
        ++n;
    }
    if (lines) *lines = n;
    return text;
}

void Write_Listing(std::string_view text) { Tessera::write_record(Listing_Unit, text); }
void Write_Rpa(std::string_view text) { Tessera::write_record(Rpa_Unit, text); }

const std::string& Last_Data_Record() { return place.last; }

void Data_File_Error(Engine_State& st, std::string_view what) {
    std::string line = " => " + std::string(what) + " in data file " + place.name + ", line " +
                       std::to_string(st.Pat.Data_Line_Count);
    // Columns of a fixed layout count a tab as one character, where the eye sees several.
    if (!place.tabs_are_blanks && st.Pat.Data_Line_Count == place.last_line && place.last.find('\t') != std::string::npos)
        line += " (the line holds a tab)";
    Write_Listing(line);
    Stop_With_Report(st.Msg, std::span(&line, 1), " Error on Intensity file, check your Ins parameter! ");
}

void Data_Point_Error(Engine_State& st, std::string_view what, int point) {
    const std::string line = " => " + std::string(what) + " in data file " + place.name + ", point " + std::to_string(point);
    Write_Listing(line);
    Stop_With_Report(st.Msg, std::span(&line, 1), " Error on Intensity file, check your Ins parameter! ");
}

void Data_Line_Error(Engine_State& st) {
    using TSML_Text_Tools::FindFMT_Status;
    std::vector<std::string> report{" Error reading a profile DATA file:",
                                    " => Data file: " + place.name + ", line " + std::to_string(st.Pat.Data_Line_Count)};
    Write_Listing(report[1]);
    for (int i = 0; i < FindFMT_Status.Mess_Count && i < 5; ++i)
        report.emplace_back(FindFMT_Status.Mess_Lines[static_cast<std::size_t>(i)].view());
    Stop_With_Report(st.Msg, report, " Program interrupted");
}

namespace {
// An I5 field that widens for a larger count and keeps a blank before it.
std::string count_field(long long v) {
    std::string t = std::to_string(v);
    return std::string(t.size() < 5 ? 5 - t.size() : 1, ' ') + t;
}
} // namespace

void Check_Point_Count(Engine_State& st, long long count) {
    const int max_point = st.Dims.MaxPOINT;
    if (count <= max_point) return;
    Write_Listing(" => Program can handle" + count_field(max_point) + " points, ");
    Write_Listing(std::string(22, ' ') + count_field(count) + " points were input");
    Write_Message_Line(st.Msg, " => Program can handle" + count_field(max_point) + " points, " + count_field(count) +
                                   " points were input");
    Stop_Warning_Message(st.Msg, " Too many points ", 1);
    throw Fatal_Stop("unreachable");
}

} // namespace refine
