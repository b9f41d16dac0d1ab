// The current instrument: its record, the keyword file that defines it and the two built-in instruments.
// Current_Instrm and Current_Instrm_Set are read directly by the frame images, the reports and the
// diffractometer geometry.
// Error state: neither operation clears Err_Numors; a failed reading sets it and changes nothing of the
// current instrument or orientation.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "cell/vector3.hpp"
#include "math/fixed_text.hpp"
#include "numors/numor_records.hpp"

namespace TSML_Numors {

inline constexpr int Max_Ang_Motors = 15;
inline constexpr int Max_Disp_Motors = 10;
// Largest pixel count along one side, and in all, of a detector an instrument file may declare.
inline constexpr long long Max_Pixels_Side = 16384;
inline constexpr long long Max_Pixels = 1LL << 26;

using TSML_Math3D::Mat3;

struct Instrm_Def_Type {
    FixedText<80> Info;
    FixedText<12> Name;
    FixedText<15> Geom; // contains "Laue" for a Laue instrument
    FixedText<6> BL_Frame;
    FixedText<4> Dist_Units;
    FixedText<4> Angl_Units;
    FixedText<30> Det_Type;
    float Dist_Det = 0.0f;
    float Wave_Min = 0.0f;
    float Wave_Max = 0.0f;
    float Vert_Size = 0.0f;
    float Horiz_Size = 0.0f;
    float Anode_Gap = 0.0f;
    float Cathode_Gap = 0.0f;
    int Vert_Pixels = 0;
    int Horiz_Pixels = 0;
    int Geom_Code = 0;
    int Ipsd = 0;
    Mat3 Setting{}; // columns e1, e2, e3
    int Num_Ang = 0;
    std::array<FixedText<12>, Max_Ang_Motors> Ang_Names{};
    std::array<std::array<float, 2>, Max_Ang_Motors> Ang_Limits{}; // [i][0] lower, [i][1] upper
    std::array<float, Max_Ang_Motors> Ang_Offsets{};
    int Num_Disp = 0;
    std::array<FixedText<12>, Max_Disp_Motors> Disp_Names{};
    std::array<std::array<float, 2>, Max_Disp_Motors> Disp_Limits{};
    std::array<float, Max_Disp_Motors> Disp_Offsets{};
    std::array<float, 3> Det_Offsets{};
    Table2<float> Alphas; // (Horiz_Pixels, Vert_Pixels): efficiency of each pixel
};

inline Instrm_Def_Type Current_Instrm;
inline bool Current_Instrm_Set = false;

// True when Geom holds "Laue" (this case, anywhere).
bool Is_Laue(const Instrm_Def_Type& instrument);

// Reads an instrument definition file into a copy of the current instrument; only a reading that reaches
// the end of the file replaces Current_Instrm (and the orientation, when the file has a UBMAT block) and
// sets Current_Instrm_Set. Failures: "Error opening the file: " name, or "Error in file: " name + the
// keyword's text.
void Read_Current_Instrm(const std::string& file_name);

// The built-in Laue (laue true) or four-circle instrument and the default orientation; wave_limits (lower,
// upper) only for the Laue one.
void Set_Default_Diffractometer(bool laue = false, std::optional<std::array<float, 2>> wave_limits = std::nullopt);

// Current_Instrm and Current_Instrm_Set back to their state at program start (tests).
void Reset_Instrument_State();

} // namespace TSML_Numors
