// The controls of the preferences dialog 115 and its eight pages, under the numbers of the resource
// tables (the dialog and pages are numbered beside the start page, in plot/profile_tools.hpp). The
// twelve rows of the profiles page have their numbers in a table by column: they follow no order.
#pragma once

#include <array>

#include "plot/profile_tools.hpp"

namespace quintaro::window {

enum Preferences_Dialog_Control : int {
    // Dialog 115
    Button_Pref_Apply = 1,
    Button_Pref_Exit = 2,
    Tab_Preferences = 1075,
    Button_Save_Global_Pref = 1076,
    Button_Save_Local_Pref = 1321,
    Button_Load_Local_Pref = 1393,
    // The pages' captions are numbered from here, apart from every field
    Lbl_Pref_First_Caption = 1950,

    // Page 118, the environment
    Grp_Suite_Context = 1530,
    Lbl_Suite_Path = 1531,
    Fld_Suite_Path = 1232,
    Button_Suite_Path = 1237,
    Lbl_Refinement_Exe = 1532,
    Fld_Refinement_Exe = 1563,
    Button_Refinement_Exe = 1564,
    Chk_Save_Context = 1235,
    Grp_Utilities = 1533,
    Lbl_Text_Editor = 1534,
    Fld_Text_Editor = 1233,
    Button_Text_Editor = 1238,
    Chk_Internal_Editor = 1236,
    Lbl_First_Tool = 1535, // the labels of the five tools and the console prefix follow in order
    Fld_Web_Navigator = 1234,
    Button_Web_Navigator = 1239,
    Fld_Pdf_Reader = 1387,
    Button_Pdf_Reader = 1388,
    Fld_Cif_Viewer = 1389,
    Button_Cif_Viewer = 1390,
    Fld_Ps_Viewer = 1391,
    Button_Ps_Viewer = 1392,
    Fld_Compression = 1645,
    Button_Compression = 1646,
    Fld_Console_Prefix = 1576,

    // Page 111, the 2D graphic: a swatch and its colour button, then position, font, style and size
    Fld_Title_Single = 1301,
    Fld_Title_Multi = 1283,
    Swt_G2D_Back = 1057,
    Button_G2D_Back = 1059, // the first colour button of the page
    Swt_G2D_Fore = 1058,
    Button_G2D_Fore = 1060,
    Swt_Title = 1077,
    Button_Title_Colour = 1078,
    Lst_Title_Position = 1080,
    Lst_Title_Font = 1079,
    Lst_Title_Style = 1081,
    Spn_Title_Size = 1088,
    Swt_Xlabel = 1083,
    Button_Xlabel_Colour = 1084,
    Lst_Xlabel_Position = 1085,
    Lst_Xlabel_Font = 1086,
    Lst_Xlabel_Style = 1087,
    Spn_Xlabel_Size = 1296,
    Swt_Ylabel = 1292,
    Button_Ylabel_Colour = 1090,
    Lst_Ylabel_Position = 1091,
    Lst_Ylabel_Font = 1092,
    Lst_Ylabel_Style = 1093,
    Spn_Ylabel_Size = 1298,
    Lst_Legend_Position = 1302,
    Lst_Legend_Font = 1303,
    Lst_Legend_Style = 1295,
    Spn_Legend_Size = 1297,
    Swt_Xscale = 1095,
    Button_Xscale_Colour = 1096,
    Lst_Xscale_Position = 1098, // greyed: the scales have no position
    Lst_Xscale_Font = 1294,
    Lst_Xscale_Style = 1099,
    Spn_Xscale_Size = 1100,
    Swt_Yscale = 1101,
    Button_Yscale_Colour = 1102, // the last colour button of the page
    Lst_Yscale_Position = 1103,
    Lst_Yscale_Font = 1104,
    Lst_Yscale_Style = 1105,
    Spn_Yscale_Size = 1304,

    // Page 112, the 3D graphic
    Fld_G3D_Title = 1284,
    Swt_G3D_Back = 1073,
    Button_G3D_Back = 1074,
    Lst_G3D_Type = 1223,

    // Page 114, the 3D surface
    Fld_Surf_Title = 1287,
    Lst_Surf_Type = 1222,
    Swt_Surf_Back = 1061,
    Swt_Surf_Lattice = 1062,
    Swt_Surf_Minz = 1063,
    Swt_Surf_Maxz = 1064,
    Button_Surf_Back = 1065,
    Button_Surf_Lattice = 1066,
    Button_Surf_Minz = 1067,
    Button_Surf_Maxz = 1068,

    // Page 116, the profiles: the row labels 1600.. and the line for all rows
    Lbl_Profile_Row = 1600,
    Lbl_All_Rows = 1612,
    Button_All_Line_Colour = 1188,
    Lst_All_Line_Style = 1189,
    Lst_All_Pitch = 1190,
    Button_All_Marker_Colour = 1192,
    Lst_All_Marker = 1193,

    // Page 117, the PRF profile
    Lbl_PRF_Number = 1261,
    Fld_PRF_Number = 1240,
    Lbl_PRF_File = 1262,
    Fld_PRF_File = 1241,
    Swt_Calc = 1251,
    Button_Calc_Colour = 1255,
    Lst_Calc_Style = 1243,
    Lst_Calc_Pitch = 1242,
    Lst_Calc_Marker = 1244,
    Spn_Calc_Size = 1194,
    Swt_Diff = 1250,
    Button_Diff_Colour = 1254, // the first colour button of the page
    Lst_Diff_Style = 1249,
    Lst_Diff_Pitch = 1248,
    Lst_Diff_Marker = 1247,
    Spn_Diff_Size = 1245,
    Swt_Refl = 1252,
    Button_Refl_Colour = 1256,
    Lst_Refl_Pitch = 1253,
    Chk_Live_Mode = 1260,
    Chk_Show_Excluded = 1394,
    Swt_Excluded = 1399,
    Button_Excluded_Colour = 1398, // the last colour button of the page
    Chk_Excluded_Match_Fore = 1396,
    Chk_Excluded_Ignore_Sides = 1395,
    Grp_Axis_Y = 1263,
    Chk_Hide_Negative = 1397,

    // Page 113, the quick view
    Swt_QV_Back = 1069,
    Swt_QV_Fore = 1070,
    Button_QV_Back = 1071,
    Button_QV_Fore = 1072,

    // Page 125, the 2D contour
    Fld_Cont_Title = 1286,
    Lst_Cont_Type = 1281,
    Swt_Cont_Back = 1273,
    Swt_Cont_Fore = 1274,
    Swt_Cont_Minz = 1275,
    Swt_Cont_Maxz = 1276,
    Button_Cont_Back = 1277,
    Button_Cont_Fore = 1278,
    Button_Cont_Minz = 1279,
    Button_Cont_Maxz = 1280,
    Grp_Cont_Custom = 1441,
    Lst_Cont_Granularity = 1442,
    Swt_Cont_Level_First = 1444,    // the twenty level swatches in order
    Button_Cont_Level_First = 1464, // and their colour buttons
    Button_Cont_Level_Last = 1483,
    Spn_Cont_Levels = 1484,
    Button_Palette_A = 1506,
};

// Page 116, one row per profile style: line swatch, line button, style, pitch, marker swatch, marker
// button, marker, size, match.
struct Profile_Row_Fields {
    int line_sw, line_bt, style, pitch, mark_sw, mark_bt, marker, size, match;
};
inline constexpr std::array<Profile_Row_Fields, 12> Profile_Rows = {
    {{1107, 1187, 1108, 1109, 1110, 1199, 1213, 1082, 1114},
     {1115, 1191, 1205, 1209, 1116, 1200, 1214, 1089, 1117},
     {1118, 1195, 1206, 1210, 1119, 1201, 1215, 1094, 1120},
     {1121, 1196, 1122, 1123, 1124, 1202, 1216, 1097, 1125},
     {1126, 1197, 1207, 1211, 1127, 1203, 1217, 1106, 1128},
     {1129, 1198, 1208, 1212, 1130, 1204, 1131, 1132, 1133},
     {1134, 1139, 1135, 1136, 1137, 1140, 1218, 1138, 1141},
     {1142, 1143, 1144, 1145, 1182, 1147, 1148, 1149, 1150},
     {1151, 1152, 1153, 1154, 1146, 1156, 1157, 1158, 1159},
     {1160, 1161, 1162, 1163, 1155, 1165, 1166, 1167, 1168},
     {1169, 1170, 1171, 1172, 1164, 1174, 1175, 1176, 1177},
     {1178, 1179, 1180, 1181, 1173, 1183, 1184, 1185, 1186}}};

} // namespace quintaro::window
