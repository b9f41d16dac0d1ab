// The test back end of the file side's dialogs: every box is recorded, every question and dialog is
// answered from a queue filled beforehand (an empty queue answers No / Cancel). Tests, the benchmarks and
// the console tools install it on a state with Install().
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

struct Scripted_Dialogs {
    struct Box { std::string kind, title, text; };
    std::vector<Box> boxes; // errors ("error"), information ("info") and questions ("question") in order
    std::deque<bool> yes_no;
    std::deque<std::optional<File_Selection>> selections;
    std::deque<int> formats;
    std::deque<std::optional<float>> lambdas;                      // dialog 124: value and OK, or Cancel
    std::deque<std::optional<std::pair<float, float>>> dtts;       // dialog 134
    std::deque<std::function<bool(std::vector<Constant_Row>&)>> grids; // dialogs 129 and 135
    int format_dialogs = 0; // times dialog 104 was shown
    struct File_Request { std::string filter, title, default_name; bool save = false; };
    std::vector<File_Request> file_requests;
    std::deque<std::optional<std::string>> files;                  // the one-file dialogs
    std::deque<std::optional<Smoothing_Choice>> smoothings;        // dialog 140
    std::deque<std::optional<std::vector<bool>>> ticks;            // dialog 141
    std::vector<std::vector<Profile_Row>> tick_rows;               // the rows dialog 141 showed
    std::deque<std::optional<std::pair<int, int>>> differences;    // dialog 139
    std::vector<std::string> difference_entries;                   // the last list of dialog 139
    std::deque<std::optional<Xys_Window>> xys_windows;             // dialog 183 (nullopt: Cancel)
    std::vector<Xys_Window> xys_presets;
    std::deque<bool> raw_corrections;                              // dialog 158
    std::deque<std::function<Shift_Action(std::vector<Shift_Row>&)>> shift_steps; // dialog 159
    std::deque<std::function<bool(Lattrek_Inputs&)>> lattrek_steps;
    std::deque<std::function<bool(Dicvol_Inputs&)>> dicvol_steps;
    std::deque<std::function<bool(Ito_Inputs&)>> ito_steps;
    std::deque<std::function<bool(Treor_Inputs&)>> treor_steps;
    std::deque<std::optional<Numor_Range_Choice>> numor_ranges;    // dialog 182
    std::deque<std::string> instruments;                           // dialog 180
    struct Viewed { std::string title, content; };
    std::vector<Viewed> viewed;                                    // the viewer windows, with the file read

    void Install(Quintaro_State& s);
    std::vector<std::string> errors() const;
};

} // namespace quintaro
