// Rows, key lists and zero lists of the original tables that the tests check the built-in tables against.
// Generated once from the original table listings; do not edit by hand.
#pragma once

#include <array>
#include <string_view>

namespace tables_reference {

inline constexpr std::array<std::string_view, 108> Element_Symbols = {"H", "HE", "LI", "BE", "B", "C", "N", "O", "F", "NE", "NA", "MG", "AL", "SI", "P", "S", "CL", "AR", "K", "CA", "SC", "TI", "V", "CR", "MN", "FE", "CO", "NI", "CU", "ZN", "GA", "GE", "AS", "SE", "BR", "KR", "RB", "SR", "Y", "ZR", "NB", "MO", "TC", "RU", "RH", "PD", "AG", "CD", "IN", "SN", "SB", "TE", "I", "XE", "CS", "BA", "LA", "CE", "PR", "ND", "PM", "SM", "EU", "GD", "TB", "DY", "HO", "ER", "TM", "YB", "LU", "HF", "TA", "W", "RE", "OS", "IR", "PT", "AU", "HG", "TL", "PB", "BI", "PO", "AT", "RN", "FR", "RA", "AC", "TH", "PA", "U", "NP", "PU", "AM", "CM", "BK", "CF", "ES", "FM", "MD", "NO", "LR", "KU", "HA", "BS", "ZE", "D"};

struct Element_Case { int row; std::string_view symbol, name; int z; float weight, covalent, waals, volume;
    std::array<int, 5> states; std::array<float, 5> radii; float b, incoherent, absorption; };
inline const std::array<Element_Case, 17> Element_Rows = {{
    {1, "H ", "Hydrogen", 1, 1.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0}, {2.08f, 0.0f, 0.0f, 0.0f, 0.0f}, -0.3739f, 80.26f, 0.3326f},
    {6, "C ", "Carbon", 6, 12.011f, 0.77f, 1.7f, 5.3f, {2, -4, 4, 0, 0}, {0.0f, 2.6f, 0.15f, 0.0f, 0.0f}, 0.6646f, 0.001f, 0.0035f},
    {8, "O ", "Oxygen", 8, 15.9994f, 0.73f, 1.5f, 14.0f, {-2, 6, 0, 0, 0}, {1.4f, 0.09f, 0.0f, 0.0f, 0.0f}, 0.5803f, 0.0f, 0.00019f},
    {10, "NE", "Neon", 10, 20.179f, 0.71f, 1.5f, 16.8f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.4566f, 0.008f, 0.0039f},
    {23, "V ", "Vanadium", 23, 50.9414f, 1.32f, 2.43f, 8.3f, {2, 3, 4, 5, 0}, {0.0f, 0.74f, 0.0f, 0.59f, 0.0f}, -0.0382f, 5.08f, 5.08f},
    {24, "CR", "Chromium", 24, 51.996f, 1.18f, 2.45f, 7.2f, {2, 3, 6, 0, 0}, {0.0f, 0.69f, 0.52f, 0.0f, 0.0f}, 0.3635f, 1.837f, 3.05f},
    {26, "FE", "Iron", 26, 55.847f, 1.17f, 2.44f, 7.1f, {2, 3, 0, 0, 0}, {0.76f, 0.64f, 0.0f, 0.0f, 0.0f}, 0.945f, 0.4f, 2.56f},
    {32, "GE", "Germanium", 32, 72.59f, 1.22f, 2.27f, 13.6f, {2, 4, 0, 0, 0}, {0.93f, 0.53f, 0.0f, 0.0f, 0.0f}, 0.8185f, 0.17f, 2.2f},
    {62, "SM", "Samarium", 62, 150.4f, 1.62f, 2.9f, 19.9f, {2, 3, 0, 0, 0}, {0.0f, 1.04f, 0.0f, 0.0f, 0.0f}, 0.08f, 39.0f, 5922.0f}, // b as Sears 1992
    {64, "GD", "Gadolinium", 64, 157.25f, 1.61f, 2.89f, 19.9f, {3, 0, 0, 0, 0}, {1.02f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.65f, 0.0f, 49700.0f},
    {72, "HF", "Hafnium", 72, 178.49f, 1.44f, 2.67f, 13.6f, {4, 0, 0, 0, 0}, {0.81f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.777f, 2.6f, 74.0f},
    {92, "U ", "Uranium", 92, 238.029f, 1.42f, 2.68f, 12.5f, {3, 4, 5, 6, 0}, {1.11f, 0.97f, 0.0f, 0.0f, 0.0f}, 0.8417f, 0.005f, 7.57f},
    {104, "KU", "", 104, 261.0f, 0.0f, 0.0f, 0.0f, {4, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
    {105, "HA", "", 105, 262.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
    {106, "BS", "Boron-11", 5, 10.81f, 0.82f, 1.93f, 4.6f, {3, 0, 0, 0, 0}, {0.2f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.665f, 1.7f, 767.0f},
    {107, "ZE", "Zero-scatter", 1, 0.0f, 0.82f, 1.93f, 4.6f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
    {108, "D ", "Deuterium", 1, 2.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0}, {2.08f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.6671f, 0.0f, 0.0f},
}};

inline constexpr std::array<std::string_view, 20> Zero_Covalent_Radius = {"YB", "AT", "RN", "FR", "RA", "AC", "PA", "NP", "PU", "AM", "CM", "BK", "CF", "ES", "FM", "MD", "NO", "LR", "KU", "HA"};
inline constexpr std::array<std::string_view, 7> Zero_Waals_Radius = {"ES", "FM", "MD", "NO", "LR", "KU", "HA"};
inline constexpr std::array<std::string_view, 17> Zero_Atomic_Volume = {"TC", "PM", "AT", "RN", "FR", "AC", "PU", "CM", "BK", "CF", "ES", "FM", "MD", "NO", "LR", "KU", "HA"};
inline constexpr std::array<std::string_view, 15> Zero_Scattering_Length = {"PO", "AT", "RN", "FR", "AC", "BK", "CF", "ES", "FM", "MD", "NO", "LR", "KU", "HA", "ZE"};
inline constexpr std::array<std::string_view, 27> Zero_Incoherent_Cross_Section = {"HE", "O", "SB", "XE", "CE", "GD", "IR", "PO", "AT", "RN", "FR", "RA", "AC", "TH", "PU", "CM", "BK", "CF", "ES", "FM", "MD", "NO", "LR", "KU", "HA", "ZE", "D"};
inline constexpr std::array<std::string_view, 16> Zero_Absorption_Cross_Section = {"PO", "AT", "RN", "FR", "AC", "BK", "CF", "ES", "FM", "MD", "NO", "LR", "KU", "HA", "ZE", "D"};
inline constexpr std::array<std::string_view, 13> Zero_Oxidation_States = {"HE", "NE", "AR", "KR", "XE", "RN", "ES", "FM", "MD", "NO", "LR", "HA", "ZE"};

inline constexpr std::array<std::string_view, 214> Xray_Keys = {"h", "h-1", "he", "li", "li+1", "be", "be+2", "b", "c", "cv", "n", "o", "o-1", "f", "f-1", "ne", "na", "na+1", "mg", "mg+2", "al", "al+3", "si", "siv", "si+4", "p", "s", "cl", "cl-1", "ar", "k", "k+1", "ca", "ca+2", "sc", "sc+3", "ti", "ti+2", "ti+3", "ti+4", "v", "v+2", "v+3", "v+5", "cr", "cr+2", "cr+3", "mn", "mn+2", "mn+3", "mn+4", "fe", "fe+2", "fe+3", "co", "co+2", "co+3", "ni", "ni+2", "ni+3", "cu", "cu+1", "cu+2", "zn", "zn+2", "ga", "ga+3", "ge", "ge+4", "as", "se", "br", "br-1", "kr", "rb", "rb+1", "sr", "sr+2", "y", "y+3", "zr", "zr+4", "nb", "nb+3", "nb+5", "mo", "mo+3", "mo+5", "mo+6", "tc", "ru", "ru+3", "ru+4", "rh", "rh+3", "rh+4", "pd", "pd+2", "pd+4", "ag", "ag+1", "ag+2", "cd", "cd+2", "in", "in+3", "sn", "sn+2", "sn+4", "sb", "sb+3", "sb+5", "te", "i", "i-1", "xe", "cs", "cs+1", "ba", "ba+2", "la", "la+3", "ce", "ce+3", "ce+4", "pr", "pr+3", "pr+4", "nd", "nd+3", "pm", "pm+3", "sm", "sm+3", "eu", "eu+2", "eu+3", "gd", "gd+3", "tb", "tb+3", "dy", "dy+3", "ho", "ho+3", "er", "er+3", "tm", "tm+3", "yb", "yb+2", "yb+3", "lu", "lu+3", "hf", "hf+4", "ta", "ta+5", "w", "w+6", "re", "os", "os+4", "ir", "ir+3", "ir+4", "pt", "pt+2", "pt+4", "au", "au+1", "au+3", "hg", "hg+1", "hg+2", "tl", "tl+1", "tl+3", "pb", "pb+2", "pb+4", "bi", "bi+3", "bi+5", "po", "at", "rn", "fr", "ra", "ra+2", "ac", "ac+3", "th", "th+4", "pa", "u", "u+3", "u+4", "u+6", "np", "np+3", "np+4", "np+6", "pu", "pu+3", "pu+4", "pu+6", "am", "cm", "bk", "cf", "o-2", "ze", "d"};
struct Xray_Case { int row; std::string_view key; int z; std::array<float, 4> a, b; float c; };
inline const std::array<Xray_Case, 12> Xray_Rows = {{
    {1, "h   ", 1, {0.493002f, 0.322912f, 0.140191f, 0.04081f}, {10.5109f, 26.1257f, 3.14236f, 57.7997f}, 0.003038f},
    {2, "h-1 ", 1, {0.897661f, 0.565616f, 0.415815f, 0.116973f}, {53.1368f, 15.187f, 186.576f, 3.56709f}, 0.002389f},
    {5, "li+1", 3, {0.6968f, 0.7888f, 0.3414f, 0.1563f}, {4.6237f, 1.9557f, 0.6316f, 10.0953f}, 0.0167f},
    {9, "c   ", 6, {2.31f, 1.02f, 1.5886f, 0.865f}, {20.8439f, 10.2075f, 0.5687f, 51.6512f}, 0.2156f},
    {10, "cv  ", 6, {2.26069f, 1.56165f, 1.05075f, 0.839259f}, {22.6907f, 0.656665f, 9.75618f, 55.5949f}, 0.286977f},
    {13, "o-1 ", 8, {4.1916f, 1.63969f, 1.52673f, -20.307f}, {12.8573f, 4.17236f, 47.0179f, -0.01404f}, 21.9412f},
    {54, "fe+3", 26, {11.1764f, 7.3863f, 3.3948f, 0.0724f}, {4.6147f, 0.3005f, 11.6729f, 38.5566f}, 0.9707f},
    {102, "ag+2", 47, {19.1643f, 16.2456f, 4.3709f, 0.0f}, {0.645643f, 7.18544f, 21.4072f, 0.0f}, 5.21404f},
    {211, "cf  ", 98, {36.9185f, 25.1995f, 18.3317f, 4.24391f}, {0.437533f, 3.00775f, 12.4044f, 83.7881f}, 13.2674f},
    {212, "o-2 ", 8, {4.758f, 3.637f, 0.0f, 0.0f}, {7.831f, 30.05f, 0.0f, 0.0f}, 1.594f},
    {213, "ze  ", 1, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
    {214, "d   ", 1, {0.493002f, 0.322912f, 0.140191f, 0.04081f}, {10.5109f, 26.1257f, 3.14236f, 57.7997f}, 0.003038f},
}};

inline constexpr std::array<std::string_view, 119> Magnetic_J0_Keys = {"MSC0", "MSC1", "MSC2", "MTI0", "MTI1", "MTI2", "MTI3", "MV0", "MV1", "MV2", "MV3", "MV4", "MCR0", "MCR1", "MCR2", "MCR3", "MCR4", "MMN0", "MMN1", "MMN2", "MMN3", "MMN4", "MMN5", "MFE0", "MFE1", "MFE2", "MFE3", "MFE4", "MCO0", "MCO1", "MCO2", "MCO3", "MCO4", "MNI0", "MNI1", "MNI2", "MNI3", "MNI4", "MCU0", "MCU1", "MCU2", "MCU3", "MCU4", "MY0", "MZR0", "MZR1", "MNB0", "MNB1", "MMO0", "MMO1", "MTC0", "MTC1", "MRU0", "MRU1", "MRH0", "MRH1", "MPD0", "MPD1", "MCE2", "MND2", "MND3", "MSM2", "MSM3", "MEU2", "MEU3", "MGD2", "MGD3", "MTB2", "MTB3", "MDY2", "MDY3", "MHO2", "MHO3", "MER2", "MER3", "MTM2", "MTM3", "MYB2", "MYB3", "MU3", "MU4", "MU5", "MNP3", "MNP4", "MNP5", "MNP6", "MPU3", "MPU4", "MPU5", "MPU6", "MAM2", "MAM3", "MAM4", "MAM5", "MAM6", "MAM7", "MPR3", "MO1", "MXX1", "MXX2", "JCE2", "JCE3", "JPR3", "JND2", "JND3", "JGD3", "JTB2", "JTB3", "JDY2", "JDY3", "JHO2", "JHO2", "JHO3", "JER2", "JER3", "JTM2", "JTM3", "JYB3", "JO1"};
inline constexpr std::array<std::string_view, 39> Magnetic_J6_Keys = {"CE2", "ND2", "ND3", "SM2", "SM3", "EU2", "EU3", "GD2", "GD3", "TB2", "TB3", "DY2", "DY3", "HO2", "HO3", "ER2", "ER3", "TM2", "TM3", "YB2", "YB3", "U3", "U4", "U5", "NP3", "NP4", "NP5", "NP6", "PU3", "PU4", "PU5", "PU6", "AM2", "AM3", "AM4", "AM5", "AM6", "AM7", "PR3"};
struct Magnetic_Case { int order, row; std::string_view key; std::array<float, 7> coeff; };
inline const std::array<Magnetic_Case, 37> Magnetic_Rows = {{
    {0, 1, "MSC0", {0.2512f, 90.0296f, 0.329f, 39.4021f, 0.4235f, 14.3222f, -0.0043f}},
    {0, 23, "MMN5", {0.7405f, 5.07409f, 0.29237f, 11.66547f, -1.78834f, 0.00593f, 1.75568f}},
    {0, 27, "MFE3", {0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f}},
    {0, 67, "MGD3", {0.0186f, 25.3867f, 0.2895f, 11.1421f, 0.7135f, 3.752f, -0.0217f}},
    {0, 97, "MPR3", {0.0504f, 24.9989f, 0.2572f, 12.0377f, 0.7142f, 5.0039f, -0.0219f}},
    {2, 1, "SC0 ", {10.8172f, 54.327f, 4.7353f, 14.847f, 0.6071f, 4.218f, 0.0011f}},
    {2, 23, "MN5 ", {-0.11904f, 6.59893f, -0.23941f, 10.73086f, 0.35048f, 1.49116f, 0.00776f}},
    {2, 27, "FE3 ", {1.3602f, 11.998f, 1.5188f, 5.003f, 0.4705f, 1.991f, 0.0038f}},
    {2, 67, "GD3 ", {0.3347f, 18.476f, 1.2465f, 6.877f, 0.9537f, 2.318f, 0.0217f}},
    {2, 97, "PR3 ", {0.8734f, 18.9876f, 1.5594f, 6.0872f, 0.8142f, 2.415f, 0.0111f}},
    {4, 23, "MN5 ", {0.19236f, 0.32487f, 1.67062f, 6.65663f, -1.82036f, 6.19424f, -0.04334f}},
    {4, 27, "FE3 ", {-0.5507f, 11.493f, 0.2153f, 4.906f, 0.3468f, 1.523f, 0.0095f}},
    {4, 67, "GD3 ", {-0.3621f, 10.353f, 0.1016f, 5.31f, 0.2649f, 1.219f, 0.0147f}},
    {6, 9, "GD3 ", {-0.0662f, 6.031f, -0.085f, 2.154f, 0.1323f, 0.891f, 0.0048f}},
    {6, 39, "PR3 ", {-0.0224f, 7.9931f, -0.1202f, 3.9406f, 0.1299f, 0.8938f, 0.0051f}},
    {0, 98, "MO1 ", {0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f}},
    {0, 99, "MXX1", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {0, 100, "MXX2", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {0, 101, "JCE2", {0.031972f, 8.926222f, 0.265792f, 7.67851f, 0.682151f, 2.329783f, 0.020578f}},
    {0, 102, "JCE3", {0.051183f, 6.115375f, 0.277738f, 7.952485f, 0.654079f, 2.287f, 0.016355f}},
    {0, 103, "JPR3", {0.023288f, 0.582954f, 0.349391f, 5.601756f, 0.615363f, 1.932779f, 0.011454f}},
    {0, 104, "JND2", {0.089354f, 2.282004f, 0.206157f, 1.708607f, 0.669916f, 2.297662f, 0.04839f}},
    {0, 105, "JND3", {0.073287f, 4.412361f, 0.371485f, 4.019648f, 0.539459f, 1.557985f, 0.017335f}},
    {0, 106, "JGD3", {0.060537f, 10.775218f, 0.271475f, 13.097898f, 0.665241f, 3.162837f, 0.001566f}},
    {0, 107, "JTB2", {0.049801f, 18.73416f, 0.277437f, 10.08413f, 0.661194f, 2.745624f, 0.010774f}},
    {0, 108, "JTB3", {0.049792f, 15.11219f, 0.270644f, 9.158312f, 0.679388f, 2.88026f, -0.000131f}},
    {0, 109, "JDY2", {0.175586f, 5.938148f, 0.228867f, 11.464046f, 0.583298f, 2.167554f, 0.011186f}},
    {0, 110, "JDY3", {0.146536f, 12.639305f, 0.375822f, 5.511785f, 0.515731f, 2.090789f, 0.093576f}},
    {0, 111, "JHO2", {0.023234f, 0.70324f, 0.270745f, 9.993475f, 0.677581f, 2.521403f, 0.027101f}},
    {0, 112, "JHO2", {0.023234f, 0.70324f, 0.270745f, 9.993475f, 0.677581f, 2.521403f, 0.027101f}},
    {0, 113, "JHO3", {0.043204f, 0.910121f, 0.279392f, 8.683387f, 0.668537f, 2.417518f, 0.008207f}},
    {0, 114, "JER2", {0.037734f, 6.081446f, 0.256447f, 9.598846f, 0.679204f, 2.139296f, 0.025543f}},
    {0, 115, "JER3", {0.038871f, 5.311772f, 0.259781f, 8.173226f, 0.678414f, 2.082836f, 0.022169f}},
    {0, 116, "JTM2", {0.03767f, 4.455198f, 0.254184f, 9.151058f, 0.677308f, 2.021746f, 0.029718f}},
    {0, 117, "JTM3", {0.028279f, 2.291633f, 0.265583f, 7.7767f, 0.67572f, 2.018924f, 0.029883f}},
    {0, 118, "JYB3", {0.09238f, 2.046342f, 0.258408f, 7.471918f, 0.609716f, 1.913869f, 0.038824f}},
    {0, 119, "JO1 ", {0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f}},
}};

inline constexpr std::array<std::string_view, 98> Anomalous_Symbols = {"h", "he", "li", "be", "b", "c", "n", "o", "f", "ne", "na", "mg", "al", "si", "p", "s", "cl", "ar", "k", "ca", "sc", "ti", "v", "cr", "mn", "fe", "co", "ni", "cu", "zn", "ga", "ge", "as", "se", "br", "kr", "rb", "sr", "y", "zr", "nb", "mo", "tc", "ru", "rh", "pd", "ag", "cd", "in", "sn", "sb", "te", "i", "xe", "cs", "ba", "la", "ce", "pr", "nd", "pm", "sm", "eu", "gd", "tb", "dy", "ho", "er", "tm", "yb", "lu", "hf", "ta", "w", "re", "os", "ir", "pt", "au", "hg", "tl", "pb", "bi", "po", "at", "rn", "fr", "ra", "ac", "th", "pa", "u", "np", "pu", "am", "cm", "bk", "ze"};
struct Anomalous_Case { int row; std::string_view symbol; std::array<float, 5> fp, fpp; };
inline const std::array<Anomalous_Case, 11> Anomalous_Rows = {{
    {1, "h ", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {3, "li", {0.002f, 0.002f, 0.001f, 0.0f, 0.0f}, {0.001f, 0.001f, 0.0f, 0.0f, 0.0f}},
    {6, "c ", {0.035f, 0.026f, 0.017f, 0.002f, 0.0f}, {0.021f, 0.015f, 0.009f, 0.002f, 0.001f}},
    {8, "o ", {0.09f, 0.069f, 0.047f, 0.008f, 0.003f}, {0.073f, 0.052f, 0.032f, 0.006f, 0.004f}},
    {23, "v ", {-3.841f, -0.896f, 0.035f, 0.267f, 0.194f}, {0.459f, 3.07f, 2.11f, 0.53f, 0.338f}},
    {26, "fe", {-1.339f, -2.095f, -1.179f, 0.301f, 0.244f}, {0.764f, 0.566f, 3.204f, 0.845f, 0.545f}},
    {29, "cu", {-0.795f, -1.129f, -2.019f, 0.263f, 0.265f}, {1.196f, 0.888f, 0.589f, 1.266f, 0.826f}},
    {64, "gd", {-5.779f, -7.565f, -9.242f, -0.564f, -0.774f}, {5.773f, 4.427f, 11.946f, 3.904f, 2.595f}},
    {92, "u ", {-10.93f, -7.126f, -5.359f, -10.673f, -6.735f}, {23.121f, 18.879f, 13.409f, 9.654f, 10.637f}},
    {97, "bk", {-14.827f, -10.539f, -6.498f, -7.99f, -7.485f}, {26.801f, 21.942f, 16.317f, 4.908f, 7.931f}},
    {98, "ze", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
}};

struct Anode_Case { std::string_view symbol; float k_alpha1, k_alpha2, k_beta; };
inline const std::array<Anode_Case, 7> Anode_Rows = {{
    {"CR", 2.28988f, 2.29428f, 2.0848f},
    {"FE", 1.93631f, 1.94043f, 1.7565f},
    {"CU", 1.54059f, 1.54431f, 1.3922f},
    {"MO", 0.70932f, 0.7136f, 0.63225f},
    {"AG", 0.55942f, 0.5638f, 0.49708f},
    {"CO", 1.78919f, 1.79321f, 1.62083f},
    {"NI", 1.65805f, 1.66199f, 1.50017f},
}};

} // namespace tables_reference
