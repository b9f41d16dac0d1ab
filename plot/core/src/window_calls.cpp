// The file side's part of the main window's calls, and the boxes shown through the installed dialogs.
#include "plot/window_calls.hpp"

#include "plot/profile_store.hpp"

namespace quintaro {

namespace {
void run(Quintaro_State& s, const char* name, const std::function<void(Quintaro_State&)>& hook) {
    s.calls_made.emplace_back(name);
    if (hook) hook(s);
}
} // namespace

void Plot_ReMake(Quintaro_State& s) {
    s.ScatVarMixed = false;
    const int n = s.store.nperfiles();
    if (n > 0) {
        const std::string first = s.store[1].data.scattering_variable.trimmed();
        for (int i = 2; i <= n && !s.ScatVarMixed; ++i)
            s.ScatVarMixed = s.store[i].data.scattering_variable.trimmed() != first;
    }
    // The profile operations need a profile; an empty store disables them (Set_Mode_None).
    if (n > 0)
        for (int id : {menu_id::Summation, menu_id::Difference, menu_id::Average}) s.menu[id].enabled = true;
    if (s.ScatVarMixed) {
        s.menu[menu_id::TwoTheta].enabled = false;
        s.menu[menu_id::Tof].enabled = false;
    }
    run(s, "Plot_ReMake", s.window.plot_remake);
}

void Plot_Redraw(Quintaro_State& s) { run(s, "Plot_Redraw", s.window.plot_redraw); }

void Set_Mode_None(Quintaro_State& s) {
    s.plot_mode = "none";
    s.Xspace = "----";
    for (int id : {menu_id::Summation, menu_id::Difference, menu_id::Average}) s.menu[id].enabled = false;
    run(s, "Set_Mode_None", s.window.set_mode_none);
}

void Clear_Profiles(Quintaro_State& s) {
    Empty_Store(s.store);
    s.RawEfficiencyCorrection = false;
    run(s, "Clear_Profiles", s.window.clear_profiles);
}

void Update_Recent_Menu(Quintaro_State& s) { run(s, "Update_Recent_Menu", s.window.update_recent_menu); }

std::array<std::pair<std::string, bool>, 5> Recent_Menu_Items(const Quintaro_State& s) {
    std::array<std::pair<std::string, bool>, 5> items;
    for (int i = 0; i < 5; ++i) {
        const std::string number = std::to_string(i + 1) + ". ";
        if (s.recent_files[i] == "-")
            items[i] = {number + "<Empty>", false};
        else
            items[i] = {number + s.recent_files[i], true};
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
