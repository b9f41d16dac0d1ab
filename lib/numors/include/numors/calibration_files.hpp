// Detector calibration files of the powder instruments RK1, RK3, RK5 and RL3: detector positions, cell
// efficiencies and the cells in use, and the ascending cell order of the last RL3 calibration.
// Error state: every reader clears Err_Numors on entry and stops at the first bad section with its message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numors/numor_records.hpp"

namespace TSML_Numors {

struct Calibration_Type {
    FixedText<12> Name;
    int Num_Det = 0;
    int Cells_Per_Det = 0;
    std::vector<float> Positions;  // detector d at index d - 1
    Table2<float> Effic;           // (cell, detector)
    Table2<unsigned char> Active;  // (cell, detector), 1 = in use
};

// Cell numbers of the last RL3 calibration in ascending order of their positions (1-based values).
inline std::vector<int> Cal_Position_Order;

// Chooses the reader by code (trailing blanks removed, upper case): RK1, RK3, RK5 or RL3.
void Read_Calibration_File(const std::string& file_name, std::string_view instrument, Calibration_Type& cal);
void Read_Calibration_RK1(const std::string& file_name, Calibration_Type& cal);
void Read_Calibration_RK3(const std::string& file_name, Calibration_Type& cal);
void Read_Calibration_RK5(const std::string& file_name, Calibration_Type& cal);
void Read_Calibration_RL3(const std::string& file_name, Calibration_Type& cal);

// The same over the lines of a file already in memory (file_name names it in messages).
void Read_Calibration_Lines(const std::vector<std::string>& lines, const std::string& file_name,
                            std::string_view instrument, Calibration_Type& cal);

} // namespace TSML_Numors
