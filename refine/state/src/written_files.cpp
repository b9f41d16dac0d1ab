// The write check of a run over the unit registry's record of failed writes, and the run's results put
// in place together.
#include "refine/state/written_files.hpp"

#include "math/output_file.hpp"
#include "math/units.hpp"

namespace refine {

void Stop_On_Write_Failure(const Message_Interface& m) {
    std::string why;
    const std::string name = Tessera::first_write_failure(&why);
    if (name.empty()) return;
    Tessera::discard_results(); // none of the run's results replaces the old ones
    Stop_Warning_Message(m, " => " + Tessera::write_error_message(name, why), 1);
}

void Begin_Run_Results() { Tessera::begin_results(); }

bool Put_Run_Results_In_Place(std::string& failed, std::string& why) {
    failed.clear();
    why.clear();
    if (!Tessera::first_write_failure(&why).empty()) {
        Tessera::discard_results();
        return true; // the failure is the write check's to report
    }
    return Tessera::commit_results(failed, why);
}

void Put_Run_Results_In_Place(const Message_Interface& m) {
    std::string failed, why;
    if (!Put_Run_Results_In_Place(failed, why))
        Stop_Warning_Message(m, " => " + Tessera::write_error_message(failed, why), 1);
}

} // namespace refine
