// The install-directory rule of the engine's settings files.
#include "refine/run/install_dir.hpp"

#include <cstdlib>

#include "math/fixed_text.hpp"

namespace refine {

namespace {
// Unset and empty stay distinct here: an unset name gives nullopt, a set but empty one gives an
// empty string, which given() turns away later. The copy keeps the value independent of later
// changes to the environment.
std::optional<std::string> env(const char* name) {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
}

// A variable counts when it is set and holds more than blanks.
std::optional<std::string> given(const std::optional<std::string>& v) {
    if (!v) return std::nullopt;
    // The trimmed text is also what the caller gets, so blanks around a folder name never reach
    // the path.
    std::string t = Tessera::trim_both(*v);
    if (t.empty()) return std::nullopt;
    return t;
}
} // namespace

Install_Places Install_Places::from_environment() {
    Install_Places p;
    p.corvalin = env("CORVALIN");
    p.home = env("HOME");
    p.userprofile = env("USERPROFILE");
#ifdef _WIN32
    p.windows = true;
#endif
    return p;
}

std::filesystem::path Install_Dir(const Install_Places& places) {
    if (auto c = given(places.corvalin)) return std::filesystem::path(*c);
    auto home = given(places.home);
    // A blank HOME counts as unset here too, and CORVALIN, taken above, gets no ".zevra" below it.
    if (!home && places.windows) home = given(places.userprofile);
    if (home) return std::filesystem::path(*home) / ".zevra";
    return {};
}

std::filesystem::path Install_Dir() { return Install_Dir(Install_Places::from_environment()); }

std::filesystem::path Install_File(std::string_view name, const Install_Places& places) {
    const std::filesystem::path dir = Install_Dir(places);
    // An absolute name would replace dir under the path operator, so names are expected to be
    // relative.
    return dir.empty() ? std::filesystem::path(name) : dir / name;
}

std::filesystem::path Install_File(std::string_view name) {
    return Install_File(name, Install_Places::from_environment());
}

} // namespace refine
