// The install folder follows the README and the data-base generator: $CORVALIN when set and not blank,
// else $HOME/.zevra; installed files lie in its Docs subfolder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "math/install_folder.hpp"

using namespace TSML_Host_System;

namespace {

// Sets (or, for nullopt, unsets) a variable for one test and puts the old value back.
class Scoped_Variable {
public:
    Scoped_Variable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~Scoped_Variable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(InstallFolder, CorvalinFirstThenHomeZevra) {
    const std::optional<std::string> unset;
    const struct {
        std::optional<std::string> corvalin, home;
        const char* folder;
        const char* file;
    } cases[] = {
        {"/opt/corvalin", "/home/user", "/opt/corvalin", "/opt/corvalin/Docs/magnetic_data.txt"},
        {"/opt/corvalin/", "/home/user", "/opt/corvalin/", "/opt/corvalin/Docs/magnetic_data.txt"},
        {"C:\\Corvalin\\", unset, "C:\\Corvalin\\", "C:\\Corvalin\\Docs/magnetic_data.txt"},
        {"  /opt/my install  ", unset, "/opt/my install", "/opt/my install/Docs/magnetic_data.txt"},
        {unset, "/home/user", "/home/user/.zevra", "/home/user/.zevra/Docs/magnetic_data.txt"},
        {"   ", "/home/user/", "/home/user/.zevra", "/home/user/.zevra/Docs/magnetic_data.txt"},
        {"", "/home/user", "/home/user/.zevra", "/home/user/.zevra/Docs/magnetic_data.txt"},
        {unset, unset, "", ""},
        {unset, "  ", "", ""},
    };
    for (const auto& c : cases) {
        Scoped_Variable corvalin("CORVALIN", c.corvalin);
        Scoped_Variable home("HOME", c.home);
        const std::string label = c.corvalin.value_or("(unset)") + " | " + c.home.value_or("(unset)");
        EXPECT_EQ(Install_Folder(), c.folder) << label;
        EXPECT_EQ(Installed_File("magnetic_data.txt"), c.file) << label;
    }
}
