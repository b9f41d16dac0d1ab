// Command numbers of menu 30001 and its toolbars, under the numbers of the resource tables, which script
// tests and the dialog layer address. The switches and entries the file side changes keep their names in
// menu_id (plot_modes.hpp, plot_ranges.hpp, window_calls.hpp).
#pragma once

namespace quintaro::cmd {

inline constexpr int Menu_Main = 30001;

// File menu
inline constexpr int Open_Pattern = 40014, Open_Buffer = 40015, Open_Profile = 40016, Reset = 40019,
                     Exit = 40005, Print = 40122;
inline constexpr int Open_Raw_Data = 40157, Numors = 40006, Open_Numor = 40212,
                     Open_Instrument_Numors = 40211;
inline constexpr int View_Numor_Header = 40210, Export_Dat = 40208, Export_Xys = 40209;
inline constexpr int Save_Buffer = 40009, Save_Graphic = 40044, About = 40018;
inline constexpr int Quick_View = 40030;
// Profiles menu
inline constexpr int Shift = 40141, Offset_Align = 40149, Scaling_X = 40124, Scaling_Y = 40115, Focus = 40036,
                     Normalize = 40026, Copy_Profile = 40102, Show = 40023, Sorting = 40025, Delete = 40037;
// Plot menu
inline constexpr int Focus_Y_Range = 40021, Graph_2D = 40027, Graph_2D_Log = 40226;
inline constexpr int Graph_3D = 40028, Graph_Contour = 40031, Graph_Contour_Log = 40227,
                     Graph_3D_Surface = 40125;
// The 3D model window of the plotted profiles.
inline constexpr int OpenGL_Model = 40022;
// Options menu
inline constexpr int Select_Excluded = 40110, Insert_Excluded = 40151, Admin_Excluded = 40034,
                     Playing = 40158, Preferences = 40033;
// Toolbar 30104: moving and scaling the view
inline constexpr int All_Left = 40133, Left = 40106, Right = 40109, All_Right = 40116;
inline constexpr int Up = 40118, Down = 40119, Contract = 40136, Expand = 40137;
// Calculations menu
inline constexpr int Multiply_Shift_Normalize = 40162, Efficiency_Correction = 40163;
inline constexpr int Smoothing = 40035, Fourier_Filtering = 40020, Polynomial_Filtering = 40090;
// Profile fitting
inline constexpr int Fitting_Enable = 40095, Fitting_Disable = 40099, Edit_Pik_File = 40225,
                     Load_Pik_File = 40224;
inline constexpr int Fitting_Clear_All = 40146, Start_Refinement = 40150;
// Peak detection
inline constexpr int Peaks_Enable = 40096, Peaks_Disable = 40097, Peaks_Auto_Detection = 40092;
inline constexpr int Satellites_Detection = 40180, Peaks_Clear_All = 40147, Insert_Peak = 40093,
                     Delete_Peak = 40094;
inline constexpr int Save_Peaks = 40008, Peaks_Free_Format = 40010, Peaks_Dicvol_Format = 40098,
                     Peaks_Ito_Format = 40160, Peaks_Lattrek_Format = 40177, Peaks_Treor_Format = 40191;
// Background
inline constexpr int Background_Enable = 40138, Background_Disable = 40139, Background_Auto_Detection = 40159;
inline constexpr int Background_Clear_All = 40148, Insert_Background_Point = 40144,
                     Delete_Background_Point = 40145;
inline constexpr int Save_Background = 40002;
// Tools menu
inline constexpr int Crystal_Calc = 40140, HKL_Gen = 40154;
inline constexpr int Spectral_Enable = 40220, Spectral_Disable = 40221, K_Alpha1 = 40216, K_Alpha2 = 40217,
                     K_Beta = 40218, L_Alpha1 = 40219, Spectral_Settings = 40222;
// Ext. Applications menu and the toolbars' launchers
inline constexpr int Console_Window = 40128, Explorer = 40132, Text_Editor = 40107;
inline constexpr int Prepare_Nubrest_Tsl = 40213, Run_Nubrest = 40207, Run_Corvalin = 40135,
                     Run_Orvex = 40117, Run_Gkovalent = 40129, Run_Modalist = 40142, Run_Mistrale = 40134,
                     Run_Prismel = 40108;
inline constexpr int Run_Dicvol = 40188, Run_Ito = 40192, Run_Lattrek = 40178, Run_Treor = 40193,
                     Run_Fetchel = 40197;
inline constexpr int Edit_Pcr = 40104, Run_Orbika = 40112, Run_Calculator = 40143, View_Cif = 40153,
                     Run_Sequential = 40161;
// Help menu
inline constexpr int Corvalin_Guide_Text = 40082, Corvalin_Manual_Pdf = 40085, Corvalin_Manual_Html = 40084,
                     Prismel_Guide = 40086, Quintaro_News = 40076, Corvalin_News_Text = 40121,
                     Corvalin_News_Html = 40156, Web_Site = 40130, Download_Quintaro = 40080,
                     Download_Suite = 40079;
// Toolbar 30105 of the quick view
inline constexpr int Toolbar_Quick_View = 30105;
inline constexpr int QV_Directory = 40127, QV_Previous = 40103, QV_Next = 40131, QV_Hand_Over = 40126,
                     QV_Close = 40114;
// The range of command numbers the main window's handler covers.
inline constexpr int First_Command = 40002, Last_Command = 40227;

} // namespace quintaro::cmd
