// The install folder from the environment, read on every call so that a changed variable is seen.
#include "math/install_folder.hpp"

#include <cstdlib>

#include "math/fixed_text.hpp"

namespace TSML_Host_System {

namespace {

std::string variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? Tessera::trim_both(v) : std::string();
}

std::string joined(std::string folder, std::string_view name) {
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    folder += name;
    return folder;
}

} // namespace

std::string Install_Folder() {
    if (std::string c = variable("CORVALIN"); !c.empty()) return c;
    if (std::string h = variable("HOME"); !h.empty()) return joined(std::move(h), ".zevra");
    return {};
}

std::string Installed_File(std::string_view name) {
    std::string folder = Install_Folder();
    if (folder.empty()) return {};
    return joined(std::move(folder), "Docs/" + std::string(name));
}

} // namespace TSML_Host_System
