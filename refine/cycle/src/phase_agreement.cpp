#include "refine/cycle/phase_agreement.hpp"

namespace refine {

void Phase_R_Factors(Engine_State& st, int mode, int pass) { Phase_R_Factors(st, mode, pass, nullptr); }
void Phase_R_Factors(Engine_State&, int, int, const Profile_Work*) {}
void Cell_Covariance(const Engine_State&, int, Cell_Cov_Matrix&, std::array<float, 6>&, int) {}
void Cell_Sigmas(Cell_Cov_Matrix&, std::array<float, 6>&, float) {}

} // namespace refine
