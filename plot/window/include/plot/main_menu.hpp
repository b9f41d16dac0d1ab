// Command numbers of menu 30001 and its toolbars that the main window's handler acts on; the numbers
// are those of the resource tables, which script tests and the dialog layer address.
#pragma once

namespace quintaro::window::cmd {

// File menu
inline constexpr int Open_Raw_Data = 40157, Open_Numor = 40212, Open_Instrument_Numors = 40211;
inline constexpr int View_Numor_Header = 40210, Export_Dat = 40208, Export_Xys = 40209;
inline constexpr int Save_Buffer = 40009, Save_Graphic = 40044, About = 40018;
// Plot menu
inline constexpr int Focus_Y_Range = 40021, Graph_2D = 40027, Graph_2D_Log = 40226;
// Toolbar 30104: moving and scaling the view
inline constexpr int All_Left = 40133, Left = 40106, Right = 40109, All_Right = 40116;
inline constexpr int Up = 40118, Down = 40119, Contract = 40136, Expand = 40137;
// Calculations menu
inline constexpr int Multiply_Shift_Normalize = 40162, Efficiency_Correction = 40163;
inline constexpr int Fourier_Filtering = 40020, Polynomial_Filtering = 40090;
// Profile fitting
inline constexpr int Fitting_Enable = 40095, Fitting_Disable = 40099, Load_Pik_File = 40224;
inline constexpr int Fitting_Clear_All = 40146, Start_Refinement = 40150;
// Peak detection
inline constexpr int Peaks_Enable = 40096, Peaks_Disable = 40097, Peaks_Auto_Detection = 40092;
inline constexpr int Satellites_Detection = 40180, Peaks_Clear_All = 40147, Insert_Peak = 40093, Delete_Peak = 40094;
inline constexpr int Peaks_Free_Format = 40010, Peaks_Dicvol_Format = 40098, Peaks_Ito_Format = 40160;
inline constexpr int Peaks_Lattrek_Format = 40177, Peaks_Treor_Format = 40191;
// Background
inline constexpr int Background_Enable = 40138, Background_Disable = 40139, Background_Auto_Detection = 40159;
inline constexpr int Background_Clear_All = 40148, Insert_Background_Point = 40144, Delete_Background_Point = 40145;
inline constexpr int Save_Background = 40002;
// The range of command numbers the handler's table covers.
inline constexpr int First_Command = 40002, Last_Command = 40227;

} // namespace quintaro::window::cmd
