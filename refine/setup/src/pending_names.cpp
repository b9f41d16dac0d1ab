// Stand-in bodies until the reports are built.
#include "refine/setup/later_stages.hpp"

namespace refine {

void Setup_Limits_And_Search(Engine_State&, Setup_Context&) {}
void Report_Param_Names(Engine_State&, Setup_Context&) {}

} // namespace refine
