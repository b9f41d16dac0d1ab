// The main window's launch commands through the layer's runner: the file dialog a command asks first,
// the ITO15 input copy, then the argument vector in the command's start mode.
#pragma once

#include "gk/command.hpp"

#include <optional>
#include <string_view>

#include "gk/resources.hpp"
#include "plot/dialog_buttons.hpp"
#include "plot/refinement_runs.hpp"

#include "plot/quintaro_state.hpp"

namespace quintaro::window {

// Carries out a launch command (see Is_Launch_Command); false for any other command, which the caller
// then handles. The text editor with the internal editor on is left to the caller.
bool Launch_Commands(Quintaro_State& s, int command);
// The indexing program after a peak list was saved in format to file.
void Run_Indexing_Program(Quintaro_State& s, std::string_view format, std::string_view file);
// "Run Corvalin" (40135: the window emptied, the run, the profile shown) and the sequential run (40161,
// dialog 151, the script, the run waited for); false for other commands.
bool Refinement_Commands(Quintaro_State& s, int command);
// Dialog 151 on the layer: the fields on OK, nullopt on Cancel. A chosen control file sets the
// script's name.
std::optional<Sequential_Fields> Sequential_Dialog(Quintaro_State& s);
// Dialog 151's resources.
void Add_Run_Dialogs(gk::Resources& r);
// The one-file chooser of the file side through the layer, when no other one is installed.
void Install_Launch_Dialogs(Quintaro_State& s);

// Starts a built command line in its mode; a line that cannot start says why in the error box.
bool Start_Launch_Line(Quintaro_State& s, const Launch_Line& line);
// The same, with the run's outcome (status Not_Started after the box of a line that could not start).
gk::Run_Result Run_Launch_Line(Quintaro_State& s, const Launch_Line& line);
// A run waited for that ended with status 0; false after a box naming the failure otherwise.
bool Run_To_Success(Quintaro_State& s, const Launch_Line& line);

} // namespace quintaro::window

namespace quintaro::window {

// The main window's commands of this file: the launches and help documents, the refinement runs, the
// generic graphics window (40179 empty, 40155 asking for a file) and the peak files saved for the
// indexing programs with the question whether to run them. False for any other command.
bool Application_Commands(Quintaro_State& s, int command);

} // namespace quintaro::window

#include "plot/pdf_input.hpp"

namespace quintaro::window {

// Dialog 151 (the sequential refinement's set-up) and its controls, under the numbers of its resource table.
enum Sequential_Dialog_Number : int { Dlg_Sequential = 151 };
enum Sequential_Dialog_Control : int {
    Fld_Seq_Control_File = 1326,
    Button_Seq_Select_Pcr = 1400,
    Spin_Seq_First = 1401,
    Spin_Seq_Last = 1402,
    Chk_Seq_Save_Prf = 1403,
    Chk_Seq_Save_Hkl = 1404,
    Chk_Seq_Save_Mic = 1405,
    Chk_Seq_Save_Dis = 1406,
    Fld_Seq_Data_Code = 1407,
    Lbl_Seq_Control_File = 1408,
    Lbl_Seq_Data_Code = 1409,
    Lbl_Seq_First = 1410,
    Lbl_Seq_Last = 1411,
    Lbl_Seq_Temperatures = 1412,
    Fld_Seq_Temperatures = 1674,
    Chk_Seq_Calc_Files = 1710,
    Button_Seq_Select_Temperatures = 1711,
    Chk_Seq_Script = 1736,
};

// Dialog 184 and its controls, under the numbers of its resource table.
enum PDF_Dialog_Number : int { Dlg_PDF_Input = 184 };
enum PDF_Dialog_Control : int {
    Button_PDF_Cancel = 2,
    Fld_PDF_Space_Group = 1373,
    Button_Import_Cif = 1452,
    Button_Import_Tsl = 1681,
    Button_Import_Pcr = 1685,
    Button_Import_Shelx = 1686,
    Fld_PDF_Atoms = 1687,
    Lbl_Rmin = 1688,
    Fld_Rmin = 1689,
    Lbl_Rmax = 1690,
    Fld_Rmax = 1691,
    Lbl_Rstep = 1692,
    Fld_Rstep = 1693,
    Lbl_Qmax = 1694,
    Fld_Qmax = 1695,
    Lbl_Qdamp = 1696,
    Fld_Qdamp = 1697,
    Lbl_Qbroad = 1698,
    Fld_Qbroad = 1699,
    Rad_PDF_Neutrons = 1700,
    Rad_PDF_Xrays = 1701,
    Lbl_Sharpening_Linear = 1702,
    Fld_Sharpening_Linear = 1703,
    Lbl_Sharpening_Quadratic = 1704,
    Fld_Sharpening_Quadratic = 1705,
    Button_Save_Tsl = 1706,
    Fld_PDF_Output = 1707,
    Button_Run_Nubrest = 1708,
    Fld_PDF_Cell = 1709,
    Lbl_PDF_Cell = 1720,
    Lbl_PDF_Space_Group = 1721,
    Lbl_PDF_Atoms = 1722,
    Lbl_PDF_Output = 1723,
};

// Dialog 184 "Preparation of a TSL file appropriate for Nubrest": the file written (blank when
// cancelled); run true after "Run Nubrest". The state keeps the structure, parameters and name.
std::string Dialog_PDF_Input_File(Quintaro_State& s, PDF_Input_State& p, bool& run);
void Add_PDF_Dialog(gk::Resources& r);
// The dialog's state between openings.
PDF_Input_State& PDF_State();

} // namespace quintaro::window
