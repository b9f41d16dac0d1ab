// The driver's stages that later work builds (cycles, final output, global searches), in the forms a
// run can live with until then: no cycles, the control file rewritten, a search refused with a stop.
#include <string>

#include "math/findfmt.hpp"
#include "math/units.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/run/run_files.hpp"

namespace refine {

void Write_Final_Output(Engine_State& st, int nphase_slots) {
    (void)nphase_slots;
    if (st.Ctl.NXT != 0 && !Write_Control_File(st, Job_Code(st.Pat).trimmed() + ".pcr")) {
        const auto& f = TSML_Text_Tools::FindFMT_Status;
        Stop_Warning_Message(st.Msg, f.Mess_Count > 0 ? f.Mess_Lines[0].trimmed() : std::string(" Error writing the PCR file"), 1);
    }
    Tessera::close_unit(Run_Unit::Control);
}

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
