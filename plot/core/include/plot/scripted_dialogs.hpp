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

    void Install(Quintaro_State& s);
    std::vector<std::string> errors() const;
};

} // namespace quintaro
