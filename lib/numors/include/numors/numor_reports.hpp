// Fixed-layout reports of one numor record: short and full forms for powder and single-crystal numors.
// The single-crystal forms print the angle unit of Current_Instrm.
// Error state: the writers report nothing and leave Err_Numors alone.
#pragma once

#include <iostream>

#include "numors/numor_records.hpp"

namespace TSML_Numors {

void Write_Powder_Numor_Info(const Numor_Powder_Type& numor, std::ostream& out = std::cout);
void Write_Powder_Numor_Full_Info(const Numor_Powder_Type& numor, std::ostream& out = std::cout);
void Write_SXTAL_Numor_Info(const Numor_SXTAL_Type& numor, std::ostream& out = std::cout);
// Rows of Point_Params that the record lacks print as 0.00.
void Write_SXTAL_Numor_Full_Info(const Numor_SXTAL_Type& numor, std::ostream& out = std::cout);

// The same on a unit of the unit registry (6 is standard output).
void Write_Powder_Numor_Info(const Numor_Powder_Type& numor, int unit);
void Write_Powder_Numor_Full_Info(const Numor_Powder_Type& numor, int unit);
void Write_SXTAL_Numor_Info(const Numor_SXTAL_Type& numor, int unit);
void Write_SXTAL_Numor_Full_Info(const Numor_SXTAL_Type& numor, int unit);

} // namespace TSML_Numors
