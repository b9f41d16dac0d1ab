// The main window's application commands, dispatched ahead of its other commands.
#include <string>

#include "gk/application.hpp"
#include "plot/generic_window.hpp"
#include "plot/launch_window.hpp"
#include "plot/profile_files.hpp"
#include "plot/profile_ops.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

struct Indexing_Row { int command; const char* format; const char* question; const char* title; };
constexpr Indexing_Row Indexing_Rows[] = {
    {40098, "DicvolFormat", "Do you want to run DICVOL06?", "Running DICVOL06"},
    {40160, "ItoFormat", "Do you want to run ITO15?", "Running ITO15"},
    {40177, "lattrekFormat", "Do you want to run Lattrek?", "Running Lattrek"},
    {40191, "TreorFormat", "Do you want to run TREOR90?", "Running TREOR90"},
};

// The error rule: a failure is shown unless it was a cancel.
bool failed(Quintaro_State& s, int status, const std::string& message) {
    if (status == 0) return false;
    if (!message.empty() && message != "Cancelled") Error_Message_Stop(s, message);
    return true;
}

// The Calculations rows whose operations are the file side's.
bool Calculation_Commands(Quintaro_State& s, int command) {
    int status = 0;
    std::string message;
    switch (command) {
    case 40162:
        Multiply_Shift_Profiles(s, status, message);
        if (!failed(s, status, message)) Plot_Redraw(s);
        return true;
    case 40163:
        Efficiency_Correction(s, status, message);
        if (!failed(s, status, message)) Plot_Redraw(s);
        return true;
    case 40020:
    case 40090:
        // Smoothing into a new profile may make the store hold several: the rebuild picks the mode.
        if (command == 40020) Smooth_Fourier(s);
        else Smooth_Polynomial(s);
        Plot_ReMake(s);
        return true;
    case 40010:
        Save_Peaks_File(s, "FreeFormat", status, message);
        failed(s, status, message);
        return true;
    case 40002:
        Save_Background_File(s, status, message);
        failed(s, status, message);
        return true;
    default:
        return false;
    }
}

} // namespace

bool Application_Commands(Quintaro_State& s, int command) {
    if (Launch_Commands(s, command) || Refinement_Commands(s, command) || Calculation_Commands(s, command)) return true;
    if (command == gen_cmd::Generic_Graphs || command == gen_cmd::View_Sequential) {
        Generic_Graphics_Main(s, command == gen_cmd::View_Sequential);
        if (command == gen_cmd::Generic_Graphs) Plot_ReMake(s);
        return true;
    }
    if (command == 40213 || command == 40207) {
        auto& p = PDF_State();
        std::string file;
        if (command == 40213) {
            bool run = false;
            file = Dialog_PDF_Input_File(s, p, run);
            if (!run) return true;
        } else {
            if (!s.dialogs.select_file) return true;
            const auto f = s.dialogs.select_file("Select a TSL file (*.tsl)|*.tsl|", "Run Nubrest program", "", false);
            if (!f || f->empty()) return true;
            file = *f;
        }
        Set_Mode_None(s);
        Clear_Profiles(s);
        if (Run_PDF_Calculation(s, p, file, [&s](const Launch_Line& l) { return Start_Launch_Line(s, l); }) == 0)
            Plot_ReMake(s);
        return true;
    }
    for (const auto& row : Indexing_Rows) {
        if (row.command != command) continue;
        int status = 0;
        std::string message, file;
        Save_Peaks_File(s, row.format, status, message, &file);
        if (status != 0) {
            if (message != "Cancelled" && !message.empty()) Error_Message_Stop(s, message);
            return true;
        }
        if (s.dialogs.ask_yes_no && s.dialogs.ask_yes_no(row.question, row.title)) Run_Indexing_Program(s, row.format, file);
        return true;
    }
    return false;
}

} // namespace quintaro::window
