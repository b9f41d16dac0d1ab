// Facility numors into the store (range, file list, compressed numors) and the header viewer, on the
// numor module's generated fixtures.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "numors/numor_directories.hpp"
#include "plot/file_writing.hpp"
#include "plot/numor_loading.hpp"
#include "plot/profile_store.hpp"
#include "plot/scripted_dialogs.hpp"
#include "test_support.hpp"

extern char** environ;

namespace quintaro {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) { return std::string(TESSERA_SOURCE_DIR) + "/lib/numors/tests/data/" + name; }

// Runs a program from an argument vector; its exit status.
int run(std::vector<std::string> argv) {
    std::vector<char*> a;
    for (auto& w : argv) a.push_back(w.data());
    a.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Numors : ::testing::Test {
    Quintaro_State s;
    Scripted_Dialogs d;
    testing::Scratch dir;
    std::string rl3; // .../data/rl3 with the numors 101 to 103
    Numors() {
        d.Install(s);
        TSML_Numors::Reset_Numor_State();
        rl3 = dir.path("data/rl3");
        fs::create_directories(rl3);
        for (int i = 1; i <= 3; ++i) fs::copy_file(fixture("rl3_" + std::to_string(i)), rl3 + "/00010" + std::to_string(i));
        std::string m;
        *Append_Profile(s.store, m) = testing::Make_Entry({1, 2, 3}, "2theta", "held.dat");
    }
    Numor_Range_Choice range(int first, int last) {
        Numor_Range_Choice c;
        c.instrument = "RL3";
        c.directory = rl3;
        c.first = first;
        c.last = last;
        return c;
    }
};

TEST(Numor_Names, FileNamesInstrumentRuleAndUnpacker) {
    EXPECT_EQ(Numor_File_Name(1234), "001234");
    EXPECT_EQ(Numor_File_Name(0), "000000");
    EXPECT_EQ(Numor_File_Name(1234567), "1234567");
    for (const auto& [path, inst] : std::vector<std::pair<std::string, std::string>>{
             {"/x/data/rk2/000077", "rk2"}, {"/x/data-1/RL3/f", "RL3"}, {"/x/data-12/RL3/f", "RL3"}, {"/x/Data/rk2/f", ""},
             {"/x/043/rk5x/f", "rk5x"}, {"/x/000/rk2/f", ""}, {"/a/data/instrument/f", "inst"}, {"/a/b/c", ""},
             {"/a//data/rk1", "rk1"}}) {
        EXPECT_EQ(Instrument_From_Path(path, '/'), inst) << path;
    }
    EXPECT_EQ(Unpack_Command_Words("gzip"), (std::vector<std::string>{"gzip", "-dc"}));
    EXPECT_EQ(Unpack_Command_Words("  "), (std::vector<std::string>{"7z", "e", "-y", "-so"}));
    EXPECT_EQ(Unpack_Command_Words("zcat -f"), (std::vector<std::string>{"zcat", "-f"}));
}

TEST_F(Numors, RangeReplacesTheStoreOnlyWithSomethingToPut) {
    // The first numor is missing: the command ends and the store stays.
    Load_Numor_Range(s, range(100, 103));
    ASSERT_EQ(d.errors().size(), 1u);
    EXPECT_EQ(s.store.nperfiles(), 1);
    EXPECT_EQ(s.store[1].info.file_name, "held.dat");
    Load_Numor_Range(s, range(104, 103));
    EXPECT_EQ(d.boxes.back().text, "No Numors for allocating are present!!!");
    EXPECT_EQ(s.store.nperfiles(), 1);

    s.store.prf_loaded = true;
    s.store.prf_active = 1;
    Load_Numor_Range(s, range(101, 103));
    ASSERT_EQ(d.errors().size(), 1u) << d.errors().back();
    ASSERT_EQ(s.store.nperfiles(), 3);
    EXPECT_FALSE(s.store.prf_loaded);
    EXPECT_EQ(s.store.prf_active, 0);
    EXPECT_EQ(s.store[1].info.file_name, rl3 + "/000101");
    EXPECT_EQ(s.store[3].info.kind, "DATA");
    EXPECT_EQ(Tessera::trim(s.store[3].info.format), "RL3");
    EXPECT_GT(s.store[3].data.npts, 1);
    EXPECT_TRUE(s.store.uniform_profiles);
    EXPECT_EQ(s.recent_files[0], rl3 + "/000103");

    // Only the option file: written, nothing loaded.
    Numor_Range_Choice only = range(101, 102);
    only.fetchel_only = true;
    only.fetchel_directory = dir.dir.string();
    Load_Numor_Range(s, only);
    EXPECT_EQ(dir.read("fetchel.inp"), "-ins RL3 -dir \"" + rl3 + "\" -num 101     102 -nor 10000.00 -fmt 1\n");
    EXPECT_EQ(s.store.nperfiles(), 3);
    // Cancel in dialog 182 changes nothing.
    Load_Instrument_Numors(s);
    EXPECT_EQ(s.store.nperfiles(), 3);
}

TEST_F(Numors, CompressedNumorsAndTheFileCommand) {
    fs::create_directories(dir.path("data/packed"));
    fs::copy_file(fixture("rl3_2"), dir.path("data/packed/000077"));
    ASSERT_EQ(run({"compress", "-f", dir.path("data/packed/000077")}), 0) << "compress is needed";
    ASSERT_TRUE(fs::exists(dir.path("data/packed/000077.Z")));
    TSML_Numors::Find_Data_Root();
    s.prefs.compression_program = "gzip";
    Numor_Range_Choice c;
    c.instrument = "RL3";
    c.directory = dir.path("data/packed");
    c.first = c.last = 77;
    c.compressed = true;
    Load_Numor_Range(s, c);
    ASSERT_TRUE(d.errors().empty()) << d.errors().front();
    ASSERT_EQ(s.store.nperfiles(), 1);
    EXPECT_EQ(Base_Name(s.store[1].info.file_name), "000077");
    // The unpacked copy and its scratch directory are gone; the list names the user's file.
    EXPECT_FALSE(fs::exists(s.store[1].info.file_name));
    EXPECT_EQ(s.recent_files[0], dir.path("data/packed/000077.Z"));
    // A ".Z" that is no compressed data ends the command with the unpacker's message.
    std::ofstream(dir.path("data/packed/000078.Z")) << "this is not compressed data";
    c.first = c.last = 78;
    Load_Numor_Range(s, c);
    ASSERT_EQ(d.errors().size(), 1u);
    EXPECT_NE(d.errors()[0].find("Unpacking failed for"), std::string::npos);
    EXPECT_EQ(s.store.nperfiles(), 1);

    // The file command finds the instrument in the path and names the profiles by their file names.
    d.selections.push_back(File_Selection{rl3, {"000101", "000102"}});
    Open_Numor_Files(s);
    ASSERT_EQ(s.store.nperfiles(), 2);
    EXPECT_EQ(s.store[2].info.file_name, "000102");
    EXPECT_EQ(s.store[2].info.directory, rl3);
    EXPECT_EQ(s.recent_files[0], rl3 + "/000102"); // by its whole path, so that it names it from any folder
    // No instrument in the path: dialog 180's choice, cut to four characters; Cancel loads nothing.
    fs::create_directories(dir.path("plain"));
    fs::copy_file(fixture("rl3_1"), dir.path("plain/000101"));
    d.selections.push_back(File_Selection{dir.path("plain"), {"000101"}});
    d.instruments.push_back("RL3 powder");
    Open_Numor_Files(s);
    EXPECT_EQ(s.store.nperfiles(), 1);
    d.selections.push_back(File_Selection{dir.path("plain"), {"000101"}});
    Open_Numor_Files(s);
    EXPECT_EQ(s.store.nperfiles(), 1);
}

TEST_F(Numors, HeaderViewer) {
    d.selections.push_back(File_Selection{rl3, {"000103", "000101", "000102"}});
    View_Numor_Header(s);
    ASSERT_EQ(d.viewed.size(), 1u);
    EXPECT_EQ(d.viewed[0].title, "Internal Viewer Window");
    const std::string& text = d.viewed[0].content;
    const auto a = text.find("NUMOR: 125003"), b = text.find("NUMOR: 125001"), c = text.find("NUMOR: 125002");
    std::size_t blocks = 0;
    for (auto p = text.find("Header Information about the NUMOR"); p != std::string::npos; p = text.find("Header Information about the NUMOR", p + 1)) ++blocks;
    EXPECT_EQ(blocks, 3u) << text;
    EXPECT_TRUE(a < b && b < c) << text;
    EXPECT_EQ(s.store.nperfiles(), 1);
    EXPECT_EQ(s.store[1].info.file_name, "held.dat");

    // An instrument chosen in lower case reads like its capitals; one without a reader shows nothing.
    fs::create_directories(dir.path("plain"));
    fs::copy_file(fixture("rl3_1"), dir.path("plain/000101"));
    d.selections.push_back(File_Selection{dir.path("plain"), {"000101"}});
    d.instruments.push_back("rl3");
    View_Numor_Header(s);
    ASSERT_EQ(d.viewed.size(), 2u);
    EXPECT_NE(d.viewed[1].content.find("Header Information"), std::string::npos);
    d.selections.push_back(File_Selection{dir.path("plain"), {"000101"}});
    d.instruments.push_back("XYZ");
    View_Numor_Header(s);
    EXPECT_EQ(d.boxes.back().text, "Impossible to read Numor of Instrument XYZ");
    ASSERT_EQ(d.viewed.size(), 3u);
    EXPECT_EQ(d.viewed[2].content, "");
    // A module error shows nothing.
    d.selections.push_back(File_Selection{rl3, {"000101", "missing"}});
    View_Numor_Header(s);
    EXPECT_EQ(d.viewed.size(), 3u);
    EXPECT_FALSE(d.errors().empty());
    // A single-crystal numor.
    fs::create_directories(dir.path("data/rk7"));
    fs::copy_file(fixture("rk7_omega"), dir.path("data/rk7/rk7_omega"));
    d.selections.push_back(File_Selection{dir.path("data/rk7"), {"rk7_omega"}});
    View_Numor_Header(s);
    ASSERT_EQ(d.viewed.size(), 4u);
    EXPECT_NE(d.viewed[3].content.find("Information about the NUMOR"), std::string::npos);
    // A header file that cannot be written (a folder in its place) is named in the error box.
    const std::string taken = dir.path("taken");
    fs::create_directories(taken);
    EXPECT_FALSE(Write_Numor_Headers(s, File_Selection{rl3, {"000101"}}, "RL3", taken));
    ASSERT_FALSE(d.errors().empty());
    EXPECT_EQ(d.errors().back().rfind("Error writing file: " + taken + " (", 0), 0u) << d.errors().back();
    EXPECT_TRUE(fs::is_directory(taken));
}

} // namespace
} // namespace quintaro
