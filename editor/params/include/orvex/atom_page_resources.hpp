// The atom pages of crystal-and-magnetic (185), magnetic (178), user-model (183), rigid-body (167),
// modulated (189) and symmetry-mode phases (115), the further-parameters page (172), the hkl shifts
// (199) and the size and strain page (198), with their tab pages, grids and row templates, under the
// numbers of their resource tables; script tests and the layer use the numbers. The atom count and
// the atom list's frame are those of the crystal atom page.
#pragma once

#include "orvex/pattern_phase_resources.hpp"

namespace orvex {

enum Atom_Page_Resource : int {
    Dlg_Atoms_Modes = 115,
    Dlg_Atoms_Rigid = 167,
    Dlg_Further = 172,
    Dlg_Atoms_Magnetic = 178,
    Dlg_Atoms_User_Magnetic = 183,
    Dlg_Atoms_Crystal_Magnetic = 185,
    Dlg_Atoms_Modulated = 189,
    Dlg_Microstructure = 198,
    Dlg_Hkl_Shifts = 199,
    // the hkl shifts' pages
    Page_Hkl_Axis = 130,
    Page_Hkl_Rules = 207,
    Page_Hkl_General = 261,
    // the size and strain pages and their own pages
    Page_Strain = 210,
    Page_Size = 134,
    Page_Strain_Axial = 169,
    Page_Strain_General = 244,
    Page_Strain_Quartic = 269,
    Page_Size_Platelet = 205,
    Page_Size_Rules = 265,
    Page_Size_Harmonic = 280,
    Page_Size_General = 286,
    // row templates
    Row_Modes_Atoms = 2028,
    Row_Modes_Aniso = 2064,
    Row_Modes_Vectors = 2065,
    Row_Modes_Amplitudes = 2066,
    Row_Strain_Axial = 2247,
    Row_Hkl_Shifts = 2259,
    Row_Hkl_Axis = 2260,
    Row_Mag_Other = 2272,
    Row_Hkl_Rules = 2277,
    Row_Size_Platelet = 2294,
    Row_Further = 2350,
    Row_Mag_Atoms = 2357,
    Row_Mag_Moments = 2358,
    Row_User_Atoms = 2360,
    Row_Rigid_Free = 2361,
    Row_Cm_Atoms = 2362,
    Row_Cm_Magnetic = 2363,
    Row_Cm_Aniso = 2364,
    Row_Modul_Atoms = 2365,
    Row_Modul_Magnetic = 2366,
    Row_Modul_Aniso = 2367,
    Row_Modul_Waves = 2368,
    Row_Strain_Str = 2385,
    Row_Size_Rules = 2387,
    Row_Size_Harmonic = 2391,
    Row_Size_General = 2394,
    Row_Strain_General = 2398,
    Row_Strain_Quartic = 2402,
    Row_Rigid_Blocks = 2407,
    Row_Rigid_Members = 2408,
    Row_Hkl_General = 2412,
    Row_Strain_Xi = 2414,
    Row_User_Model = 2440,
};

enum Atom_Page_Control : int {
    // crystal and magnetic 185
    Grid_Cm_Atoms = 1362,
    Grid_Cm_Magnetic = 1363,
    Grid_Cm_Aniso = 1364,
    // magnetic 178
    Grid_Mag_Other = 1272,
    Grid_Mag_Atoms = 1357,
    Grid_Mag_Moments = 1358,
    Lbl_Mag_Other = 1397,
    Lbl_Mag_Moments = 1406,
    // user magnetic model 183
    Grid_User_Atoms = 1360,
    Grid_User_Model = 1440,
    // rigid bodies 167
    Grp_Rigid_Free = 1015,
    Grp_Rigid_Blocks = 1050,
    Chk_Rigid_Z_Matrix = 1311,
    Grid_Rigid_Free = 1361,
    Grid_Rigid_Blocks = 1407,
    Grid_Rigid_Members = 1408,
    Spin_Rigid_Blocks = 1409,
    Spin_Rigid_Free = 1411,
    // modulated structures 189
    Grid_Modul_Atoms = 1365,
    Grid_Modul_Magnetic = 1366,
    Grid_Modul_Aniso = 1367,
    Grid_Modul_Waves = 1368,
    // further parameters 172
    Spin_Further_Count = 1274,
    Grid_Further = 1350,
    // symmetry modes 115
    Grid_Modes_Atoms = 1028,
    Button_Modes_Refine_Amplitudes = 1060,
    Spin_Modes_Amplitudes = 1061,
    Spin_Modes_Vectors = 1062,
    Button_Modes_Fix_Amplitudes = 1063,
    Grid_Modes_Aniso = 1064,
    Grid_Modes_Vectors = 1065,
    Grid_Modes_Amplitudes = 1066,
    Grp_Modes_Information = 1079,
    // hkl shifts 199 and its pages
    Grp_Hkl_Shifts = 1015,
    Tab_Hkl = 1204,
    Grid_Hkl_Shifts = 1259,
    Grid_Hkl_Axis = 1260,
    Grid_Hkl_Rules = 1277,
    Cmb_Hkl_Laue = 1284,
    Chk_Hkl_In_Use = 1386,
    Grid_Hkl_General = 1412,
    // size and strain 198 and its pages
    Tab_Micro = 1208,
    Cmb_Micro_Model = 1413,
    Grid_Strain_Axial = 1247,
    Cmb_Strain_Model = 1310,
    Grid_Strain_Str = 1385,
    Cmb_Strain_Quartic = 1392,
    Grid_Strain_General = 1398,
    Grid_Strain_Quartic = 1402,
    Tab_Strain = 1410,
    Grid_Strain_Xi = 1414,
    Cmb_Size_Model = 1255,
    Tab_Size = 1290,
    Grid_Size_Platelet = 1294,
    Grid_Size_Rules = 1387,
    Grid_Size_Harmonic = 1391,
    Cmb_Size_Harmonic = 1393,
    Grid_Size_General = 1394,
};

} // namespace orvex
