// What the 2D-detector and 3D model windows use of the main window.
#include "plot/detector/detector_window.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/quintaro_window.hpp"

namespace quintaro::window {

void Link_Detector_Windows(Quintaro_State& s) {
    auto& l = detector::window::Main_Link();
    l.prefs = &s.prefs;
    l.plot_mode = &s.plot_mode;
    l.preferences = [&s] { Dialog_Preferences(s); };
    l.program_title = {s.config.program_name, s.config.version_text, s.config.build_date};
}

} // namespace quintaro::window
