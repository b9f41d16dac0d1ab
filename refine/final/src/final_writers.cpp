// Empty bodies of the writers that later work builds (see final_writers.hpp).
#include "refine/final/final_writers.hpp"

namespace refine {

void Write_Domain_Structure_Files(Engine_State&, int) {}
void Write_Spr_Contributions(Engine_State&, int, int) {}
void Write_P1_Mcif(Engine_State&, int, int) {}
void Write_MEM_Prf_File(Engine_State&, int) {}
int Write_MEM_Data_File(Engine_State&, int, int) { return 0; }
void Laue_R_Factors(Engine_State&, int, int) {}
void Write_Pow_Cdr_Files(Engine_State&, int, int, int) {}
void Write_Spin_Density_File(Engine_State&, int, int, int, int) {}
void Write_Mstf_File(Engine_State&, int, int, int) {}

} // namespace refine
