// The refinement-parameter dialog (104), its pattern and phase tab pages and the dialogs they open
// (microabsorption 132, propagation vectors 170, profile parameters 200 and 194) under the numbers of
// their resource tables; script tests and the layer use the numbers.
#pragma once

namespace orvex {

enum Refinement_Resource : int {
    Dlg_Refinement = 104,
    Page_Pattern_1 = 124,
    Page_Pattern_2 = 125,
    Page_Pattern_3 = 151,
    Page_Pattern_4 = 272,
    Page_Pattern_5 = 273,
    Page_Pattern_6 = 274,
    Page_Pattern_7 = 275,
    // Phases 9 to 16 have pages of their own numbers after the eight of the resources.
    Page_Phase_1 = 263,
    Page_Phase_2 = 262,
    Page_Phase_3 = 264,
    Page_Phase_4 = 290,
    Page_Phase_5 = 298,
    Page_Phase_6 = 306,
    Page_Phase_7 = 314,
    Page_Phase_8 = 322,
    Page_Phase_9 = 330,
    Page_Phase_10 = 338,
    Page_Phase_11 = 346,
    Page_Phase_12 = 354,
    Page_Phase_13 = 362,
    Page_Phase_14 = 370,
    Page_Phase_15 = 378,
    Page_Phase_16 = 386,
    Dlg_Micro_Absorption = 132,
    Row_Micro_Absorption = 1132, // the columns of grid 1103
    Dlg_Prop_Vectors = 170,
    Row_Prop_Vectors = 1170, // the columns of grid 1349
    Dlg_Integrated_Params = 194,
    Dlg_Profile_Params = 200,
    Row_Profile_Params = 1200, // the columns of grid 1201
};

enum Refinement_Control : int {
    Grp_Ref_Stop = 1015,
    Grp_Ref_Ordering = 1017,
    Cmb_Ref_Others = 1041,
    Spin_Ref_Cycles = 1045,
    Fld_Ref_Shift_Limit = 1049,
    Grp_Ref_Relaxation = 1050,
    Tab_Ref_Patterns = 1051,
    Fld_Ref_Atomic = 1052,
    Fld_Ref_Profile = 1053,
    Fld_Ref_Anisotropic = 1054,
    Fld_Ref_Global = 1055,
    Chk_Ref_Bragg_Excluded = 1059,
    Tab_Ref_Phases = 1093,
    Rad_Ref_Order_First = 1212,
    Rad_Ref_Order_Each = 1213,

    // a pattern page
    Grp_Pat_Weighting = 1015,
    Spin_Pat_Reduction = 1094,
    Button_Pat_Background = 1125,
    Button_Pat_Micro_Absorption = 1126,
    Button_Pat_Instrumental = 1127,
    Rad_Pat_Least_Squares = 1209,
    Rad_Pat_Max_Likelihood = 1210,
    Rad_Pat_Unit_Weights = 1211,

    // a phase page: the radio button of pattern k is Rad_Pha_Pattern_0 + k
    Grp_Pha_Patterns = 1015,
    Button_Pha_Atoms = 1034,
    Rad_Pha_Pattern_0 = 1189,
    Rad_Pha_Pattern_1 = 1190,
    Rad_Pha_Pattern_7 = 1196,
    Button_Pha_Profile = 1271,
    Button_Pha_Prop_Vectors = 1273,
    Button_Pha_Micro_Structure = 1346,
    Button_Pha_Hkl_Shifts = 1383,
    Button_Pha_Further = 1396,

    Grid_Mabs = 1103,
    Chk_Mabs_Active = 1344,
    Spin_Kvec_Count = 1347,
    Chk_Kvec_Minus_K = 1348,
    Grid_Kvec = 1349,
    Lbl_Kvec_Count = 1350,
    Lbl_Profile_Params = 1001,
    Grid_Profile_Params = 1201,
};

} // namespace orvex
