// quintaro --export picture file.prf: the plot of a refinement profile (observed points, calculated and
// difference curves, reflection ticks) written through the layer's drivers without a window or a display.
#include "plot/picture_export.hpp"

#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "gk/application.hpp"
#include "gk/hardcopy.hpp"
#include "gk/os.hpp"
#include "math/file_names.hpp"
#include "math/regular_file.hpp"
#include "plot/graph2d.hpp"
#include "plot/profile_openers.hpp"
#include "plot/preferences.hpp"
#include "plot/startup.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int driver_of(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ends_with(name, ".ps")) return gk::Driver_PostScript;
    if (ends_with(name, ".svg")) return gk::Driver_SVG;
    if (ends_with(name, ".pdf")) return gk::Driver_Printer;
    for (const char* e : {".png", ".bmp", ".jpg", ".jpeg", ".pcx"})
        if (ends_with(name, e)) return gk::Driver_Bitmap;
    return -1;
}

} // namespace

int Export_Profile_Picture(int argc, char** argv, const std::string& picture_named, const std::string& profile_named,
                           std::ostream& err) {
    // Both names are the start folder's: the settings move the program to the last working folder.
    std::error_code ec;
    const std::string start = std::filesystem::current_path(ec).string();
    const std::string picture = TSML_Text_Tools::Command_Line_File_Of(picture_named, start).path;
    const std::string profile = TSML_Text_Tools::Command_Line_File_Of(profile_named, start).path;
    const int driver = driver_of(picture);
    if (driver < 0) {
        err << "quintaro: " << picture_named << ": the picture's name must end in .png, .jpg, .bmp, .svg, .ps or .pdf\n";
        return 1;
    }
    if (const std::string why = Tessera::input_file_problem(profile); !why.empty()) {
        // a missing file in the usage's words; a folder, a pipe or a device named as what it is
        if (Tessera::file_kind(profile) == Tessera::File_Kind::Missing)
            err << "quintaro: " << profile_named << ": no such profile file\n";
        else
            err << "quintaro: " << why << '\n';
        return 1;
    }
    std::string ext = std::filesystem::path(profile).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".prf") {
        err << "quintaro: " << profile_named << ": --export takes a refinement profile, a .prf file (crvk writes <job>.prf);"
            << " open other patterns in the window\n";
        return 1;
    }
    // No window is opened: the offscreen platform serves whether or not there is a display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gk::init(argc, argv);
    int status = 0;
    {
        Quintaro_State s;
        bool failed = false;
        // No window: a message goes to the terminal instead of a box, and a question is never asked.
        s.dialogs.error_message = [&](std::string_view t) {
            err << "quintaro: " << t << '\n';
            failed = true;
        };
        Init_Configure(s, "LINU");
        s.config.startup_directory = std::filesystem::current_path(ec).string();
        Init_Directories(s, Process_Environment());
        // The default preferences, not the user's file: the same picture on every machine.
        Set_Default_Preferences(s);
        Clear_Profiles(s);
        Set_Mode_None(s);
        Open_Prf_File(s, profile);
        if (!failed && s.store.nperfiles() == 0) {
            err << "quintaro: " << profile_named << ": no profile was read\n";
            failed = true;
        }
        if (!failed) {
            Plot_ReMake(s);
            if (!Export_Plot(s, driver, picture)) failed = true;
        }
        status = failed ? 1 : 0;
    }
    gk::shutdown();
    return status;
}

} // namespace quintaro::window
