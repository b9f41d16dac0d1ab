// The recording, queue-answered dialogs of the tests.
#include "plot/scripted_dialogs.hpp"

namespace quintaro {

namespace {
template <class Q> auto take(Q& q) {
    auto v = std::move(q.front());
    q.pop_front();
    return v;
}
} // namespace

void Scripted_Dialogs::Install(Quintaro_State& s) {
    auto& d = s.dialogs;
    d.error_message = [this](std::string_view t) { boxes.push_back({"error", "Error Message", std::string(t)}); };
    d.information = [this](std::string_view t, std::string_view title) {
        boxes.push_back({"info", std::string(title), std::string(t)});
    };
    d.ask_yes_no = [this](std::string_view t, std::string_view title) {
        boxes.push_back({"question", std::string(title), std::string(t)});
        return yes_no.empty() ? false : take(yes_no);
    };
    d.select_data_files = [this]() -> std::optional<File_Selection> {
        return selections.empty() ? std::nullopt : take(selections);
    };
    d.choose_format = [this] {
        ++format_dialogs;
        return formats.empty() ? 0 : take(formats);
    };
    d.set_lambda = [this](std::string_view, float& lambda) {
        if (lambdas.empty()) return false;
        auto v = take(lambdas);
        if (!v) return false;
        lambda = *v;
        return true;
    };
    d.set_dtt = [this](std::string_view, float& dtt1, float& dtt2) {
        if (dtts.empty()) return false;
        auto v = take(dtts);
        if (!v) return false;
        dtt1 = v->first, dtt2 = v->second;
        return true;
    };
    auto grid = [this](std::vector<Constant_Row>& rows) { return grids.empty() ? false : take(grids)(rows); };
    d.change_lambda = grid;
    d.change_dtt = grid;
}

std::vector<std::string> Scripted_Dialogs::errors() const {
    std::vector<std::string> out;
    for (const auto& b : boxes)
        if (b.kind == "error") out.push_back(b.text);
    return out;
}

} // namespace quintaro
