// RL3 powder numors: the reader into a powder record, the full record that keeps every labelled header
// entry and the named value sets, and the readable listing of that record.
// Error state: both readers clear Err_Numors on entry; the listing reports nothing.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "numors/numor_blocks.hpp"
#include "numors/numor_records.hpp"

namespace TSML_Numors {

// One named value set; sets 5 and 8 hold integers (Ints), the others reals (Values).
struct RL3_Value_Set {
    int N_Values = 0;
    std::vector<FixedText<40>> Names;
    std::vector<float> Values;
    std::vector<int> Ints;
};

struct Numor_RL3_Type {
    int Numor = 0;
    FixedText<4> Instrument;
    FixedText<10> Header_1;
    FixedText<20> Header_2;
    FixedText<80> Title;
    int N_Info = 0;
    std::vector<FixedText<40>> Info_Labels;
    std::vector<FixedText<80>> Info_Values;
    std::array<RL3_Value_Set, 9> Value_Sets; // set k at index k - 1
};

void Read_RL3_Numor(const std::string& file_name, Numor_Powder_Type& numor);
void Read_RL3_Numor_Full(const std::string& file_name, Numor_RL3_Type& numor);
void Read_RL3_Numor_Full_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_RL3_Type& numor);

// The listing of the record on the stream (standard output by default) or on a unit of the registry.
void Write_Numor_Info(const Numor_RL3_Type& numor, std::ostream& out);
void Write_Numor_Info(const Numor_RL3_Type& numor);
void Write_Numor_Info(const Numor_RL3_Type& numor, int unit);

} // namespace TSML_Numors
