// The install-directory rule of the engine's settings files.
#include "refine/host/install_dir.hpp"

#include <cstdlib>
#include <fstream>

#include "math/fixed_text.hpp"

namespace refine {

namespace {
// Decides where settings files are read and written, from three environment values gathered in
// Install_Places. Install_Dir picks one folder by precedence and Install_File puts a name in it.
// The Settings functions add a per-user folder: an existing user copy wins for both reading and
// writing, and a new file goes there when the install folder refuses it.
std::optional<std::string> env(const char* name) {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
}

// A variable counts when it is set and holds more than blanks.
std::optional<std::string> given(const std::optional<std::string>& v) {
    if (!v) return std::nullopt;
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

// CORVALIN is taken as it stands, while a home folder gets ".zevra" appended: /home/u gives
// /home/u/.zevra. USERPROFILE counts only on Windows and only without a usable HOME. An empty path
// means that no place is known.
std::filesystem::path Install_Dir(const Install_Places& places) {
    if (auto c = given(places.corvalin)) return std::filesystem::path(*c);
    auto home = given(places.home);
    if (!home && places.windows) home = given(places.userprofile);
    if (home) return std::filesystem::path(*home) / ".zevra";
    return {};
}

std::filesystem::path Install_Dir() { return Install_Dir(Install_Places::from_environment()); }

std::filesystem::path Install_File(std::string_view name, const Install_Places& places) {
    const std::filesystem::path dir = Install_Dir(places);
    // Without a folder the bare name remains, which resolves against the current directory.
    return dir.empty() ? std::filesystem::path(name) : dir / name;
}

std::filesystem::path Install_File(std::string_view name) {
    return Install_File(name, Install_Places::from_environment());
}

namespace {
// Unlike Install_Dir this skips CORVALIN, so the two folders differ when that variable points
// elsewhere.
std::filesystem::path user_folder(const Install_Places& places) {
    auto home = given(places.home);
    if (!home && places.windows) home = given(places.userprofile);
    return home ? std::filesystem::path(*home) / ".zevra" : std::filesystem::path();
}

// The folder exists (or is made) and takes a file: opening for appending creates nothing new that
// the caller would not write anyway.
bool writable(const std::filesystem::path& file) {
    std::error_code ec;
    // An error here is not examined, because the open below settles the answer.
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    // Must be asked before the open, which creates a missing file; only a file made by this probe
    // is removed again.
    const bool existed = std::filesystem::exists(file, ec);
    const bool ok = static_cast<bool>(std::ofstream(file, std::ios::app));
    if (ok && !existed) std::filesystem::remove(file, ec);
    return ok;
}
} // namespace

std::filesystem::path Settings_Read_File(std::string_view name, const Install_Places& places) {
    const std::filesystem::path user = user_folder(places);
    std::error_code ec;
    if (!user.empty() && std::filesystem::is_regular_file(user / name, ec)) return user / name;
    return Install_File(name, places);
}

Settings_Target Settings_Write_File(std::string_view name, const Install_Places& places) {
    const std::filesystem::path user = user_folder(places);
    std::error_code ec;
    if (!user.empty() && std::filesystem::is_regular_file(user / name, ec)) return {user / name, {}};
    const std::filesystem::path install = Install_File(name, places);
    // The order matters: a writable install folder comes first. The install path is also returned,
    // without a message, when there is no user folder or both paths are the same.
    if (writable(install) || user.empty() || install == user / name) return {install, {}};
    std::filesystem::create_directories(user, ec);
    // Settings_Read_File looks in this folder first, so the next read finds the file once it is
    // written.
    return {user / name, " => The install folder " + install.parent_path().string() + " is not writable: " +
                             std::string(name) + " is kept in " + user.string()};
}

} // namespace refine
