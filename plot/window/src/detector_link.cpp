// What the 2D-detector and 3D model windows use of the main window.
#include "plot/detector/detector_window.hpp"
#include "plot/launch_commands.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/quintaro_window.hpp"

namespace quintaro::window {

void Link_Detector_Windows(Quintaro_State& s) {
    auto& l = detector::window::Main_Link();
    l.prefs = &s.prefs;
    l.plot_mode = &s.plot_mode;
    l.preferences = [&s] { Dialog_Preferences(s); };
    l.program_title = {s.config.program_name, s.config.version_text, s.config.build_date};
    // the 3D window's web-site item: the preferences' browser and the program's home page
    detector::window::Model3D().browser = s.prefs.web_navigator;
    detector::window::Model3D().web_site = s.launch.HomePage;
}

} // namespace quintaro::window
