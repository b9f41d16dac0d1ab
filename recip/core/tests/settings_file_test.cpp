// The settings file on a temporary HOME through the directory services: the written three lines, the
// keys of five characters, comments and blanks, values with blanks, no HOME, and a failed write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "not_regular_files.hpp"
#include "orbika/settings_file.hpp"

using namespace Orbika;
namespace fs = std::filesystem;

namespace {

struct Fake_Dirs {
    std::string home;
    std::string cwd = "/start";
    std::vector<std::string> changes;
    std::vector<std::string> existing{"/start", "/data/run 1", "/data/other"};
    Directory_Services services() {
        Directory_Services d;
        d.environment = [this](const std::string& n) -> std::optional<std::string> {
            if (n == "HOME" && !home.empty()) return home;
            return std::nullopt;
        };
        d.current = [this] { return cwd; };
        d.change = [this](const std::string& dir) {
            changes.push_back(dir);
            if (std::find(existing.begin(), existing.end(), dir) == existing.end()) return false;
            cwd = dir;
            return true;
        };
        d.exists = [](const std::string& dir) { return fs::is_directory(dir); };
        d.make = [](const std::string& dir) { return fs::create_directories(dir); };
        return d;
    }
};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Temp_Home {
    fs::path dir = fs::temp_directory_path() / ("orbika_home_" + std::to_string(::getpid()));
    Temp_Home() { fs::remove_all(dir); fs::create_directories(dir); }
    ~Temp_Home() { fs::remove_all(dir); }
};

} // namespace

TEST(SettingsFile, WrittenThenReadBack) {
    Temp_Home home;
    Fake_Dirs fake;
    fake.home = home.dir.string();
    Settings_State st;
    Load_Settings_Orbika(st, fake.services()); // no file yet
    EXPECT_EQ(st.start_dir, "/start");
    EXPECT_EQ(st.path_buffer, home.dir.string() + "/.zevra/orbika.set");
    EXPECT_TRUE(fake.changes.empty());
    fake.cwd = "/data/run 1";
    std::ostringstream out;
    Save_Settings_Orbika(st, fake.services(), out);
    EXPECT_EQ(read_all(home.dir / ".zevra" / "orbika.set"), "! Last Working Directory \n  LastDirectory = /data/run 1\n   \n");
    EXPECT_EQ(fake.cwd, "/start");
    EXPECT_TRUE(out.str().empty());
    Settings_State next;
    Load_Settings_Orbika(next, fake.services());
    EXPECT_EQ(fake.cwd, "/data/run 1");
    EXPECT_EQ(next.last_dir, "/data/run 1");
    // The file always holds the three lines afterwards.
    std::ofstream(home.dir / ".zevra" / "orbika.set") << "junk\nmore junk\nlastdirectory=/data/other\nx\n";
    Save_Settings_Orbika(next, fake.services(), out);
    EXPECT_EQ(read_all(home.dir / ".zevra" / "orbika.set"), "! Last Working Directory \n  LastDirectory = /data/run 1\n   \n");
}

// The file's lines as the start reads them: the last "lastd" line with a folder after its "=".
TEST(SettingsFile, LinesRead) {
    struct Case { std::string text; std::string dir; };
    const std::string long_dir = "/" + std::string(300, 'd');
    const Case cases[] = {
        {"  LastDirectory = /a/b\n", "/a/b"},
        {"LASTDIRECTORY=/x\nlastd=/y  \r\n", "/y"},
        {"! LastDirectory = /c\n\n   \n", ""},
        {"LastDir =    /with blanks/inside   \n", "/with blanks/inside"},
        {"lastdir /no/equals\n", ""},
        {"lastd=/x\nlastd=\n", "/x"},
        {"Other = /z\nlastd = " + long_dir, long_dir},
    };
    Temp_Home home;
    fs::create_directories(home.dir / ".zevra");
    for (const auto& c : cases) {
        Fake_Dirs fake;
        fake.home = home.dir.string();
        std::ofstream(home.dir / ".zevra" / "orbika.set", std::ios::binary) << c.text;
        Settings_State st;
        Load_Settings_Orbika(st, fake.services());
        EXPECT_EQ(st.last_dir, c.dir) << c.text;
        EXPECT_EQ(fake.changes, c.dir.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dir}) << c.text;
    }
}

// A folder, a named pipe or /dev/zero where orbika.set should be holds no last folder: the start goes
// on where it is, without waiting on the pipe or reading /dev/zero for ever.
TEST(SettingsFile, NoRegularFileIsNoSettings) {
    Temp_Home home;
    fs::create_directories(home.dir / ".zevra");
    for (const auto& c : Test_Support::No_Regular_Files) {
        ASSERT_TRUE(Test_Support::Put_In_Place(home.dir / ".zevra" / "orbika.set", c)) << c.kind;
        Fake_Dirs fake;
        fake.home = home.dir.string();
        Settings_State st;
        Load_Settings_Orbika(st, fake.services());
        EXPECT_EQ(st.last_dir, "") << c.kind;
        EXPECT_TRUE(fake.changes.empty()) << c.kind;
        EXPECT_EQ(st.start_dir, "/start") << c.kind;
    }
}

TEST(SettingsFile, NoHomeAndFailedWrite) {
    Fake_Dirs fake; // HOME unset
    Settings_State st;
    Load_Settings_Orbika(st, fake.services());
    EXPECT_TRUE(st.path_buffer.empty());
    fake.cwd = "/data/other";
    std::ostringstream out;
    Save_Settings_Orbika(st, fake.services(), out);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(fake.cwd, "/start");
    // A remembered directory that no longer exists leaves the start directory.
    Temp_Home home;
    fake.home = home.dir.string();
    fs::create_directories(home.dir / ".zevra");
    std::ofstream(home.dir / ".zevra" / "orbika.set") << "  LastDirectory = /gone\n";
    Load_Settings_Orbika(st, fake.services());
    EXPECT_EQ(fake.cwd, "/start");
    // The file's place is a folder: the write fails with one console line.
    fs::remove(home.dir / ".zevra" / "orbika.set");
    fs::create_directories(home.dir / ".zevra" / "orbika.set");
    Save_Settings_Orbika(st, fake.services(), out);
    EXPECT_NE(out.str().find("could not be written"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.dir / ".zevra" / "orbika.set.new"));
}
