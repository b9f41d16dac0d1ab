// The viewer files and the template from a CIF.
#include "stacking/program/lamellor_run.hpp"

namespace lamellor {

bool Write_Viewer_Files(Run& r) {
    *r.screen << " => The PRX and VESTA files are not written by this build\n";
    return false;
}

int Make_Cif_Template(Run& r, const std::vector<std::string>& args) {
    *r.screen << " => Cannot make a template from " << (args.empty() ? std::string() : args[0])
              << ": templates from a CIF are not made by this build\n";
    return 1;
}

} // namespace lamellor
