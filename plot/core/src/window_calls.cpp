// The file side's part of the main window's calls, and the boxes shown through the installed dialogs.
#include "plot/window_calls.hpp"

#include <algorithm>

#include "plot/plot_modes.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/profile_store.hpp"

namespace quintaro {

namespace {
void run(Quintaro_State& s, const char* name, const std::function<void(Quintaro_State&)>& hook) {
    s.calls_made.emplace_back(name);
    if (hook) hook(s);
}
} // namespace

void Plot_ReMake(Quintaro_State& s) {
    static constexpr std::array<std::string_view, 10> modes = {
        "none", "single", "multi", "multi_log", "calculation", "graph2dcontour", "graph2dcontour_log",
        "graph3d", "graph3dsurf", "graph_2dcontour"};
    if (std::find(modes.begin(), modes.end(), s.plot_mode) == modes.end())
        throw Quintaro_Fault("Fault /lquin_graphics/Plot_ReMake/02 mode invalid por this subroutine");
    // Ordinary commands reach the rebuild from every mode: a calculation is closed first, the contour
    // and 3D modes rebuild as from "multi".
    const bool drawable = s.store.nperfiles() > 0 && Remake_Ranges(s);
    Remake_Mode(s);
    // Drawn from 0 to ln(Ymax): the log plot maps the data limits itself.
    if (s.plot_mode == "multi_log" && drawable) s.limits.Ymin = 1.0f;
    run(s, "Plot_ReMake", s.window.plot_remake);
}

void Plot_Redraw(Quintaro_State& s) { run(s, "Plot_Redraw", s.window.plot_redraw); }

void Clear_Profiles(Quintaro_State& s) {
    Empty_Store(s.store);
    s.RawEfficiencyCorrection = false;
    s.profile_tools.LastShiftX = s.profile_tools.LastShiftY = 0;
    s.ShowYcalc = s.ShowYdiff = s.ShowReflexions = true;
    s.DeletePeakOn = s.InsertPeakOn = s.DeleteBackOn = s.InsertBackOn = false;
    s.num_bkg_points = 0;
    s.limits.ViewTargetCentre = false;
    s.menu[menu_id::View_Target].checked = false;
    // The generator's list belonged to the profiles; the window side unloads its dialog.
    s.tools.hkl.HKLGenCount = 0;
    s.tools.hkl.HKLGenRefl.clear();
    s.tools.hkl.HKLGenOpen = false;
    run(s, "Clear_Profiles", s.window.clear_profiles);
}

void Update_Recent_Menu(Quintaro_State& s) { run(s, "Update_Recent_Menu", s.window.update_recent_menu); }

std::string Shown_Recent_Entry(std::string_view entry, char sep, std::size_t width) {
    if (entry.size() <= width || width < 40) return std::string(entry);
    const auto continuation = [&](std::size_t k) { return (static_cast<unsigned char>(entry[k]) & 0xC0) == 0x80; };
    // The tail: the name with its folder, else the name, else the name's end; the head fills up the width.
    const std::size_t most = width - 30;
    std::size_t tail = entry.size() - most;
    const auto name = entry.rfind(sep);
    if (name != std::string_view::npos && name > 0) {
        const auto folder = entry.rfind(sep, name - 1);
        if (folder != std::string_view::npos && entry.size() - folder <= most)
            tail = folder;
        else if (entry.size() - name <= most)
            tail = name;
    }
    while (tail < entry.size() && continuation(tail)) ++tail; // whole characters of UTF-8 text
    std::size_t head = width - 3 - (entry.size() - tail);
    while (head > 0 && continuation(head)) --head;
    return std::string(entry.substr(0, head)) + "..." + std::string(entry.substr(tail));
}

std::array<std::pair<std::string, bool>, 5> Recent_Menu_Items(const Quintaro_State& s) {
    std::array<std::pair<std::string, bool>, 5> items;
    for (int i = 0; i < 5; ++i) {
        const std::string number = std::to_string(i + 1) + ". ";
        if (s.recent_files[i] == "-")
            items[i] = {number + "<Empty>", false};
        else
            items[i] = {number + Shown_Recent_Entry(s.recent_files[i], s.config.path_sep), true};
    }
    return items;
}

void Error_Message_Stop(Quintaro_State& s, std::string_view text) {
    if (s.dialogs.error_message) s.dialogs.error_message(text);
}

void Information_Box(Quintaro_State& s, std::string_view text, std::string_view title) {
    if (s.dialogs.information) s.dialogs.information(text, title);
}

bool Ask_Yes_No(Quintaro_State& s, std::string_view text, std::string_view title) {
    return s.dialogs.ask_yes_no ? s.dialogs.ask_yes_no(text, title) : false;
}

} // namespace quintaro
