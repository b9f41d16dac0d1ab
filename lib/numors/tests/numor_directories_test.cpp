// Locating numors below a data root made by the test and named by QNFDATA: cycle directories with
// instrument subdirectories, data, data-1, and compressed numors found by the backward cycle walk and
// unpacked by 7z into a scratch directory whose path holds a blank and a quote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "numor_test_data.hpp"
#include "numors/numor_directories.hpp"
#include "numors/numor_records.hpp"
#include "peer_skip.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Numors;
namespace fs = std::filesystem;

namespace {

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// disk when put returns. Binary mode keeps the bytes unchanged, which the byte-for-byte comparison
// relies on.
void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The shell's "command -v" exits with 0 only when it can resolve the name, so nothing is run.
bool have(const char* program) {
    std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

struct Root : ::testing::Test {
    // Must stay ahead of root and work, whose initialisers call dir.path(); members are
    // initialised in the order of declaration.
    Test_Support::Scratch_Dir dir{"numors_root"};
    fs::path root = dir.path() / "qnf";
    fs::path work = dir.path() / "work dir 'q\"";
    void SetUp() override {
        Reset_Numor_State();
        // Fixes the year from which the backward cycle walk starts, so the cycles reached do not
        // depend on the calendar.
        Current_Year_Override = 2026;
        fs::create_directories(root);
        fs::create_directories(work);
        setenv("QNFDATA", root.c_str(), 1);
        setenv("TEMP", work.c_str(), 1);
    }
    // The environment and the numor state belong to the process, so whatever is left here would
    // leak into the next test, including the one that expects no data root.
    void TearDown() override {
        unsetenv("QNFDATA");
        unsetenv("TEMP");
        Reset_Numor_State();
    }
};

TEST_F(Root, PlainNumorsInCycleDataAndData1) {
    // Files carry the numor padded to six digits below a lower-case instrument name. 2005 cycle 2
    // gives "052": two digits of the year, then the cycle.
    put(root / "052/rk1/000007", "cycle");
    // The number in rk2_2 equals the ten-thousands digit of 123456, as the 1 in rl2_1 does for
    // 010203.
    put(root / "data/rk2/rk2_2/123456", "data");
    put(root / "data-1/rk5/000099", "previous");
    put(root / "193/rl2/rl2_1/010203", "walk");
    struct Case {
        int numor;
        std::string inst;
        std::optional<int> year, cycle;
        std::string found;
    };
    // Instrument names are accepted in either case and with a leading blank. A numor that is
    // absent, negative or longer than six digits, or a cycle of 10, gives an empty path.
    const std::vector<Case> cases = {
        {7, "RK1", 2005, 2, (root / "052/rk1/000007").string()},
        {123456, " RK2", std::nullopt, std::nullopt, (root / "data/rk2/rk2_2/123456").string()},
        {99, "rk5", std::nullopt, std::nullopt, (root / "data-1/rk5/000099").string()},
        {10203, "RL2", std::nullopt, std::nullopt, (root / "193/rl2/rl2_1/010203").string()},
        {8, "RK1", std::nullopt, std::nullopt, ""},
        {1000000, "RK1", std::nullopt, std::nullopt, ""},
        {-1, "RK1", std::nullopt, std::nullopt, ""},
        {7, "RK1", 2005, 10, ""},
    };
    for (const Case& c : cases) {
        std::string path;
        Locate_Numor_File(c.numor, c.inst, path, c.year, c.cycle);
        EXPECT_EQ(path, c.found) << c.numor;
    }
    // a data root named alone still finds plain numors: the scratch directory is looked up on demand
    Reset_Numor_State();
    Check_Facility_Directory(root.string());
    std::string path;
    Locate_Numor_File(99, "RK5", path);
    EXPECT_EQ(path, (root / "data-1/rk5/000099").string());
}

TEST_F(Root, CycleNamesAndDirectorySetters) {
    EXPECT_EQ(Cycle_Name(2019, 3), "193");
    EXPECT_EQ(Cycle_Name(19, 3), "193");
    std::string name;
    // Stepping back from cycle 1 goes to cycle 7 of the year before, and year 0 wraps to 99, hence
    // "997".
    Cycle_Year = 0;
    Cycle_Number = 1;
    Next_Cycle_Name(name);
    EXPECT_EQ(name, "997");
    // Cycle 1 of year 73 is the end of the walk: the next name is empty.
    Cycle_Year = 73;
    Cycle_Number = 1;
    Next_Cycle_Name(name);
    EXPECT_EQ(name, "");
    // The flag restarts the walk at cycle 7 of the current year, which the fixture sets to 2026.
    Next_Cycle_Name(name, true);
    EXPECT_EQ(name, "267");
    Set_Instrm_Directory();
    EXPECT_EQ(Err_Numors.message(), "A working directory or an instrument name must be at least provided.");
    Set_Instrm_Directory(std::string("  "));
    EXPECT_EQ(Err_Numors.message(), "Provided working directory string is empty");
    Set_Instrm_Directory(std::nullopt, std::string(" "));
    EXPECT_EQ(Err_Numors.message(), "An instrument name must be at least provided");
    Find_Data_Root();
    fs::create_directories(root / "data/RK1");
    // With only an instrument name the directory is built from the data root found above. The name
    // keeps its case, and a slash is appended.
    Set_Instrm_Directory(std::nullopt, std::string("RK1"));
    EXPECT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(Instrm_Directory, (root / "data/RK1").string() + "/");
    Check_Facility_Directory((root / "missing").string());
    EXPECT_EQ(Err_Numors.message(), "The QNF directory: '" + (root / "missing").string() + "/' doesn't exist");
}

TEST_F(Root, CompressedNumorsAreUnpackedByteForByte) {
    if (!have("7z") || !have("compress")) TESSERA_PEER_SKIP() << "7z and compress are needed";
    const std::string original = Numor_Test::read_text(Numor_Test::data("001234"));
    // Packed outside the data root and then moved in, so that only the ".Z" form ever lies below
    // root.
    const fs::path plain = dir.path() / "000042";
    put(plain, original);
    const std::string cmd = "compress -f '" + plain.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    fs::create_directories(root / "253/rk1");
    fs::rename(dir.path() / "000042.Z", root / "253/rk1/000042.Z");
    std::string path, second;
    // Without year and cycle the walk has to come back from 2026 to cycle 253. path receives the
    // unpacked copy in the work directory, second the archive it came from.
    Locate_Numor_File(42, "RK1", path, std::nullopt, std::nullopt, &second);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(path, (work / "000042").string());
    EXPECT_EQ(second, (root / "253/rk1/000042.Z").string());
    EXPECT_EQ(Numor_Test::read_text(path), original);

    // a corrupt ".Z": the unpacking message and no file left behind
    put(root / "252/rk1/000043.Z", "this is not compressed data");
    // path and second still hold the results for numor 42, so a failure has to clear both.
    Locate_Numor_File(43, "RK1", path, std::nullopt, std::nullopt, &second);
    EXPECT_EQ(path, "");
    EXPECT_EQ(second, "");
    EXPECT_TRUE(Err_Numors.Err_Flag);
    // rfind with position 0 tests for a prefix; the text after the colon is left open.
    EXPECT_EQ(Err_Numors.message().rfind(" Unpacking failed for " + (root / "252/rk1/000043.Z").string() + ": ", 0), 0u)
        << Err_Numors.message();
    std::size_t files = 0;
    // Adds 1 for each entry other than the copy of numor 42 unpacked above, so a partial 000043
    // would be counted.
    for (const auto& e : fs::directory_iterator(work)) files += e.path().filename() != "000042";
    EXPECT_EQ(files, 0u);

    // a missing unpacker
    Set_Unpack_Command("no-such-unpacker-program e");
    // 2025 cycle 3 names directory 253, where the archive lies, so the lookup gets as far as
    // starting the unpacker. The copy unpacked earlier must not be returned in its place.
    Locate_Numor_File(42, "RK1", path, 2025, 3);
    EXPECT_EQ(path, "");
    EXPECT_NE(Err_Numors.message().find("cannot start no-such-unpacker-program"), std::string::npos) << Err_Numors.message();
}

} // namespace

namespace {

// Without QNFDATA (and with the facility share empty, as here) no data root exists and nothing is found.
TEST(NumorDirectories, NoDataRootFindsNothing) {
    Reset_Numor_State();
    unsetenv("QNFDATA");
    // Preset so that the check shows the path being cleared, not merely left untouched.
    std::string path = "stale";
    Locate_Numor_File(7, "RK1", path);
    EXPECT_EQ(path, "");
    EXPECT_FALSE(Data_Root_Exists);
    EXPECT_EQ(Data_Root, "");
    Set_Instrm_Directory(std::nullopt, std::string("RK1"), 2019, 12);
    EXPECT_TRUE(Err_Numors.Err_Flag);
    EXPECT_EQ(Instrm_Directory, "");
    // This test runs without the fixture, so it has to reset the shared state itself.
    Reset_Numor_State();
}

} // namespace
