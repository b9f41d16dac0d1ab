// The recording, queue-answered dialogs of the tests.
#include "plot/scripted_dialogs.hpp"

#include "math/regular_file.hpp"

namespace quintaro {

namespace {
// Replaces each dialog with a callback that takes its answer from the front of a queue, so a
// program flow can run without a window. Install puts the callbacks into the state; many of them
// also record what they were shown, and errors() picks the error texts out of the recorded boxes.
// An empty queue gives the neutral answer, such as false, zero or an empty choice, and the helper
// that takes the front must therefore be called on a filled queue. The callbacks hold a pointer to
// this object, which has to stay alive and in place while the state can call them.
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
    // The question is recorded even when no answer is queued, in which case the reply is No.
    d.ask_yes_no = [this](std::string_view t, std::string_view title) {
        boxes.push_back({"question", std::string(title), std::string(t)});
        return yes_no.empty() ? false : take(yes_no);
    };
    d.select_data_files = [this]() -> std::optional<File_Selection> {
        return selections.empty() ? std::nullopt : take(selections);
    };
    d.choose_format = [this] {
        // Counted before the queue is looked at, so the count includes calls that found no answer.
        ++format_dialogs;
        return formats.empty() ? 0 : take(formats);
    };
    // A queued entry without a value is a cancel: it is used up, false is returned and the
    // caller's lambda stays unchanged. This lets a cancel stand between two real answers.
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
    // Both table dialogs share this one queue, so its steps are used in the order of the calls,
    // whichever dialog asks. A step is a function that may edit the rows, and its result is the
    // dialog's answer.
    auto grid = [this](std::vector<Constant_Row>& rows) { return grids.empty() ? false : take(grids)(rows); };
    d.change_lambda = grid;
    d.change_dtt = grid;
    d.select_file = [this](std::string_view filter, std::string_view title, std::string_view def, bool save) {
        file_requests.push_back({std::string(filter), std::string(title), std::string(def), save});
        return files.empty() ? std::optional<std::string>() : take(files);
    };
    d.smoothing = [this](bool, bool) { return smoothings.empty() ? std::optional<Smoothing_Choice>() : take(smoothings); };
    d.choose_profiles = [this](int, const std::vector<Profile_Row>& rows) {
        tick_rows.push_back(rows);
        return ticks.empty() ? std::optional<std::vector<bool>>() : take(ticks);
    };
    d.choose_difference = [this](const std::vector<std::string>& entries) {
        // Assigned rather than appended, so just the latest call's entries remain, unlike the tick
        // rows above.
        difference_entries = entries;
        return differences.empty() ? std::optional<std::pair<int, int>>() : take(differences);
    };
    d.xys_window = [this](const Xys_Window& preset) {
        xys_presets.push_back(preset);
        return xys_windows.empty() ? std::optional<Xys_Window>() : take(xys_windows);
    };
    d.raw_efficiency = [this] { return raw_corrections.empty() ? false : take(raw_corrections); };
    d.shift_dialog = [this](std::vector<Shift_Row>& rows) {
        return shift_steps.empty() ? Shift_Action{} : take(shift_steps)(rows);
    };
    d.lattrek = [this](Lattrek_Inputs& in) { return lattrek_steps.empty() ? false : take(lattrek_steps)(in); };
    d.dicvol = [this](Dicvol_Inputs& in) { return dicvol_steps.empty() ? false : take(dicvol_steps)(in); };
    d.ito = [this](Ito_Inputs& in) { return ito_steps.empty() ? false : take(ito_steps)(in); };
    d.treor = [this](Treor_Inputs& in) { return treor_steps.empty() ? false : take(treor_steps)(in); };
    d.numor_range = [this] { return numor_ranges.empty() ? std::optional<Numor_Range_Choice>() : take(numor_ranges); };
    // Draws on the same selections queue as select_data_files, so a test that reaches both must
    // queue the answers in call order.
    d.select_files = [this](std::string_view, std::string_view) -> std::optional<File_Selection> {
        return selections.empty() ? std::nullopt : take(selections);
    };
    d.numor_instrument = [this] { return instruments.empty() ? std::string() : take(instruments); };
    d.view_text_file = [this](std::string_view title, std::string_view file) {
        // as the viewer window: a file that is no regular file is named, never read
        std::string text, why;
        // On failure the reason takes the place of the text, so the recorded view shows what went
        // wrong instead of being empty.
        if (!Tessera::read_input_file(file, text, why)) text = why;
        viewed.push_back({std::string(title), std::move(text)});
    };
}

// Keeps the order in which the boxes appeared and leaves out information boxes and questions.
std::vector<std::string> Scripted_Dialogs::errors() const {
    std::vector<std::string> out;
    for (const auto& b : boxes)
        if (b.kind == "error") out.push_back(b.text);
    return out;
}

} // namespace quintaro
