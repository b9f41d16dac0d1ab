// The driver's stages that later work builds (the global searches), in the form a run can live with
// until then: a search refused with a stop.
#include <string>

#include "math/findfmt.hpp"
#include "math/units.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/run/run_files.hpp"

namespace refine {

void Simulated_Annealing_Run(Engine_State& st, int mode, int nre) {
    (void)mode;
    (void)nre;
    Stop_Warning_Message(st.Msg, " => Global search not available in this build", 1);
}

void MonteCarlo_Start_Search(Engine_State& st, int mode) {
    (void)mode;
    Stop_Warning_Message(st.Msg, " => Global search not available in this build", 1);
}

} // namespace refine
