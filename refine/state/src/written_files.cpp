// The write check of a run over the unit registry's record of failed writes.
#include "refine/state/written_files.hpp"

#include "math/units.hpp"

namespace refine {

void Stop_On_Write_Failure(const Message_Interface& m) {
    const std::string name = Tessera::first_write_failure();
    if (!name.empty()) Stop_Warning_Message(m, " => Error writing file: " + name, 1);
}

} // namespace refine
