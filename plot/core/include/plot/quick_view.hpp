// The Quick View's file side: the scan of a folder for refinement profiles, its own profile record and
// pattern outside the store, the index, count and temperature texts, the home view of a file, stepping
// and the hand-over into the store.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

inline constexpr int QV_Max_Files = 2000;

struct Quick_View_State {
    std::string QVDirectory;
    std::vector<std::string> QVFiles;     // readable files (names only): .prf first, then .drl, each by name
    std::vector<std::string> QVTempTexts; // one per file
    int QVFileCount = 0;
    int QVIndex = 0;
    std::array<float, 4> QVHome{}, QVView{}, QVDrawn{}; // xmin, xmax, ymin, ymax
    Plot_Profile_Type QVProfile;
    Diffraction_Pattern QVPattern;
    std::string unreadable; // CR before each name
    // The window's bitmap and rubber band (press point and current corner, window units).
    int bitmap = 0;
    bool dragging = false, in_plot = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The temperature text of a file: "   Temperature: " T " K -- " T - 273.16 " C" in F8.2, widened rather
// than starred.
std::string QV_Temperature_Text(float t);
// I3.3 of a count or an index (more digits when it needs them).
std::string QV_Number_Text(int n);

// The folder's "*.prf" then "*.drl" names (case-insensitive), each group sorted by name; false with the
// message when the folder cannot be listed.
bool QV_List_Folder(const std::string& dir, std::vector<std::string>& names, std::string& message);

// What a scan asks of the window: its progress (k of n) and the boxes. Unset members do nothing.
struct QV_Scan_Calls {
    std::function<void(int k, int n)> progress;
    std::function<void(std::string_view text)> error_message;
    std::function<void(std::string_view title, std::string_view text)> attention;
};

// Scans dir: true when file 1 is shown in its home view; after a scan without a readable file the count
// is 0. Unreadable files are named in one "Attention" box and left out.
bool QV_Scan(Quick_View_State& q, const std::string& dir, char path_sep, const QV_Scan_Calls& calls);

// Reads file index (1-based) into the Quick View's records; false with the reader's message, and the
// previous file, index and records kept.
bool QV_Show_File(Quick_View_State& q, int index, char path_sep, std::string& message);

// Status part 1 (folder, file, temperature) and part 2 ("( i / nnn )") of the shown file; first is the
// form right after a scan (the index without leading zeros).
std::string QV_File_Status(const Quick_View_State& q, char path_sep);
std::string QV_Position_Status(const Quick_View_State& q, bool first);

// The hand-over into the store: 0 done, -1 refused with the message (mode, x space, a full store), 1 when
// the user kept the present refinement profile. ask is the Yes/No question (true: overwrite).
int QV_Hand_Over(Quintaro_State& s, Quick_View_State& q, const std::function<bool(std::string_view)>& ask,
                 std::string& message);

} // namespace quintaro
