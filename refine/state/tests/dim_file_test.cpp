// The dimensions file: where it is looked for, how a value is read from a line, the warning pairs,
// and the report of limits and memory against its golden listings.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "refine/state/dim_file.hpp"
#include "scratch_dir.hpp"

namespace {

using refine::Capture_Messages;
using refine::Dim_File_Places;
using refine::Refinement_Dims;

void write_file(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Read_Result {
    Refinement_Dims d;
    std::vector<std::string> lines;
};

// Read a file of the given text placed in the working directory of the places.
Read_Result read_text(const Test_Support::Scratch_Dir& dir, const std::string& text) {
    write_file(dir.path() / "work" / "corvalin.dim", text);
    Read_Result r;
    r.d.MaxPOINT = r.d.MaxREFLX = r.d.MaxPARAM = r.d.MaxOVERL = -7; // every limit is set by the read
    Capture_Messages cap;
    refine::Read_Dim_File(r.d, cap.iface(), "LIN", Dim_File_Places{dir.path() / "work", std::string()});
    r.lines = cap.lines;
    return r;
}

const std::vector<std::string> MaxPOINT_Warning = {
    "=>       WARNING: error reading MaxPOINT in file corvalin.dim",
    " =>                   Standard value MaxPOINT = 70000 adopted"};

} // namespace

TEST(DimFile, SearchOrderAndSeparators) {
    Test_Support::Scratch_Dir dir("dim_search");
    const auto work = dir.path() / "work";
    const auto inst = dir.path() / "inst";
    std::filesystem::create_directories(work);
    write_file(inst / "corvalin.dim", "MaxPOINT= 1000 !\n");

    // Not in the working directory: the install directory, with one separator whatever the folder ends in.
    EXPECT_EQ(refine::Find_Dim_File("LIN", {work, inst.string()}), inst / "corvalin.dim");
    EXPECT_EQ(refine::Find_Dim_File("MAC", {work, inst.string() + "/"}).string(), inst.string() + "/corvalin.dim");
    EXPECT_EQ(refine::Find_Dim_File("SOL", {work, inst.string() + "   "}).string(), inst.string() + "/corvalin.dim");
    // Another system word adds no separator: the folder must end in one itself.
    EXPECT_TRUE(refine::Find_Dim_File("XYZ", {work, inst.string()}).empty());
    EXPECT_EQ(refine::Find_Dim_File("XYZ", {work, inst.string() + "/"}).string(), inst.string() + "/corvalin.dim");
    // Windows adds a backslash, which names no folder here.
    EXPECT_TRUE(refine::Find_Dim_File("WIN", {work, inst.string()}).empty());
    // CORVALIN blank or empty: not found.
    EXPECT_TRUE(refine::Find_Dim_File("LIN", {work, std::string("   ")}).empty());
    EXPECT_TRUE(refine::Find_Dim_File("LIN", {work, std::string()}).empty());

    // The working directory wins over the install directory.
    write_file(work / "corvalin.dim", "MaxPOINT= 2000 !\n");
    EXPECT_EQ(refine::Find_Dim_File("LIN", {work, inst.string()}), work / "corvalin.dim");
    Refinement_Dims d;
    Capture_Messages cap;
    refine::Read_Dim_File(d, cap.iface(), "LIN", {work, inst.string()});
    EXPECT_EQ(d.MaxPOINT, 2000);
}

TEST(DimFile, NotFoundGivesStandardValuesSilently) {
    Test_Support::Scratch_Dir dir("dim_none");
    Refinement_Dims d;
    d.MaxPOINT = 5;
    d.MaxREFLX = 5;
    Capture_Messages cap;
    refine::Read_Dim_File(d, cap.iface(), "LIN", {dir.path(), std::string()});
    EXPECT_EQ(d, Refinement_Dims{});
    EXPECT_TRUE(cap.lines.empty());
}

TEST(DimFile, DirectoryOfThatNameCannotBeOpened) {
    Test_Support::Scratch_Dir dir("dim_dir");
    std::filesystem::create_directories(dir.path() / "corvalin.dim");
    Refinement_Dims d;
    d.MaxPARAM = 9;
    Capture_Messages cap;
    refine::Read_Dim_File(d, cap.iface(), "LIN", {dir.path(), std::string()});
    EXPECT_EQ(d, Refinement_Dims{});
    EXPECT_EQ(cap.lines, (std::vector<std::string>{"=>       WARNING: error opening file corvalin.dim",
                                                   " =>                   Standard dimensions are adopted"}));
}

// Whatever is no regular file at the fixed name, in the job folder or in the install folder: a named pipe
// (which would hold the reader for ever), a device that never ends (its own, made here when this user may)
// and a link to either are refused at once, with the standard dimensions.
TEST(DimFile, PipeOrDeviceOfThatNameIsRefusedAtOnce) {
    struct Row {
        const char* what;
        bool in_install;
    };
    for (const Row row : {Row{"pipe", false}, Row{"pipe", true}, Row{"device", false}, Row{"link to a device", true}}) {
        SCOPED_TRACE(std::string(row.what) + (row.in_install ? " in the install folder" : " in the job folder"));
        Test_Support::Scratch_Dir dir("dim_pipe");
        const std::filesystem::path job = dir.path() / "job", inst = dir.path() / "inst";
        std::filesystem::create_directories(job);
        std::filesystem::create_directories(inst);
        const std::filesystem::path at = (row.in_install ? inst : job) / "corvalin.dim";
        const std::string what = row.what;
        if (what == "pipe") {
            ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        } else {
            const std::filesystem::path dev = what == "device" ? at : dir.path() / "zero";
            if (::mknod(dev.c_str(), S_IFCHR | 0644, makedev(1, 5)) != 0) continue; // not this user's to make
            if (dev != at) std::filesystem::create_symlink(dev, at);
        }
        Refinement_Dims d;
        d.MaxPARAM = 9;
        Capture_Messages cap;
        refine::Read_Dim_File(d, cap.iface(), "LIN", {job, inst.string()});
        EXPECT_EQ(d, Refinement_Dims{});
        EXPECT_EQ(cap.lines, (std::vector<std::string>{"=>       WARNING: error opening file corvalin.dim",
                                                       " =>                   Standard dimensions are adopted"}));
    }
}

// A path longer than 256 characters is used whole.
TEST(DimFile, LongInstallPathIsNotCut) {
    Test_Support::Scratch_Dir dir("dim_long");
    std::filesystem::path inst = dir.path();
    for (int k = 0; k < 6; ++k) inst /= std::string(50, char('a' + k));
    write_file(inst / "corvalin.dim", "MaxPOINT= 1234 !\nMaxREFLX= 4321 !\n");
    std::filesystem::create_directories(dir.path() / "work");
    ASSERT_GT(inst.string().size(), 256u);
    Refinement_Dims d;
    Capture_Messages cap;
    refine::Read_Dim_File(d, cap.iface(), "LIN", {dir.path() / "work", inst.string()});
    EXPECT_EQ(d.MaxPOINT, 1234);
    EXPECT_EQ(d.MaxREFLX, 4321);
}

// One first line per case; the other three lines are standard and readable.
TEST(DimFile, ValueTextOfTheFirstLine) {
    Test_Support::Scratch_Dir dir("dim_values");
    const std::string rest = "MaxREFLX= 20000 !\nMaxPARAM= 500 !\nMaxOVERL= 2024 !\n";
    struct Case {
        std::string line;
        int value; // 0: unreadable
    };
    const std::string far_value = std::string(79, ' ') + "=12345 !";
    const std::vector<Case> cases = {
        {"MaxPOINT= 30000 ! points", 30000},
        {"MaxPOINT=30000!", 30000},
        {"MaxPOINT=  30000    comment text! c", 30000},
        {"MaxPOINT= 30,000 !", 30},
        {"MaxPOINT= 30/5 !", 30},
        {"MaxPOINT=\t30000 !", 30000},
        {"MaxPOINT= +30000 !", 30000},
        {"  30000 ! no equals sign", 30000},
        {"MaxPOINT= 30000", 0},       // no "!"
        {"! MaxPOINT= 30000", 0},     // "!" before the start
        {"MaxPOINT= !", 0},
        {"MaxPOINT=    !", 0},
        {"MaxPOINT= 30.0 !", 0},
        {"MaxPOINT= abc !", 0},
        {"MaxPOINT= 30abc !", 0},
        {"MaxPOINT= / !", 0},
        {"MaxPOINT= 2*5 !", 0},
        {"MaxPOINT= 99999999999 !", 0}, // does not fit int32
        {"MaxPOINT= 0 !", 0},           // below 1
        {"MaxPOINT= -5 !", 0},
        {"MaxPOINT= 2147483647 !", INT_MAX},
        {far_value, 0}, // the value lies past column 80
        {"MaxREFLX= 40000 ! by position, not by name", 40000},
    };
    for (const auto& c : cases) {
        const Read_Result r = read_text(dir, c.line + "\n" + rest);
        EXPECT_EQ(r.d.MaxPOINT, c.value ? c.value : 70000) << c.line;
        EXPECT_EQ(r.lines, c.value ? std::vector<std::string>{} : MaxPOINT_Warning) << c.line;
        EXPECT_EQ(r.d.MaxREFLX, 20000) << c.line;
    }
}

// Each limit has its own pair and its standard value; the others keep what they read. MaxREFLX above
// 46340 would overflow the packed reflection range of a point: a larger one is lowered to 46340 with
// its own pair; a file that ends early leaves its missing lines unreadable.
TEST(DimFile, WarningPairsPerLimit) {
    Test_Support::Scratch_Dir dir("dim_pairs");
    const std::vector<std::string> pair_reflx = {"=>       WARNING: error reading MaxREFLX  in file corvalin.dim",
                                                 " =>                   Standard value MaxREFLX = 20000 adopted"};
    const std::vector<std::string> pair_param = {"=>       WARNING: error reading MaxPARAM  in file corvalin.dim",
                                                 " =>                   Standard value MaxPARAM = 500 adopted"};
    const std::vector<std::string> pair_overl = {"=>       WARNING: error reading MaxOVERL  in file corvalin.dim",
                                                 " =>                   Standard value MaxOVERL = 2024 adopted"};
    auto cap_reflx = [](int asked) {
        return std::vector<std::string>{"=>       WARNING: MaxREFLX = " + std::to_string(asked) +
                                            " in file corvalin.dim is above 46340, the largest the program takes",
                                        " =>                   Value MaxREFLX = 46340 adopted"};
    };
    auto cat = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        std::string text;
        std::array<int, 4> limits;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a= 100 !\nb= x !\nc= 300 !\nd= 0 !\n", {100, 20000, 300, 2024}, cat({pair_reflx, pair_overl})},
        {"a= 100 !\nb= 46340 !\nc= 300 !\nd= 400 !\n", {100, 46340, 300, 400}, {}},
        {"a= 100 !\nb= 46341 !\nc= 300 !\nd= 400 !\n", {100, 46340, 300, 400}, cap_reflx(46341)},
        {"a= 100 !\nb= 60000 !\nc= 300 !\nd= 0 !\n", {100, 46340, 300, 2024}, cat({cap_reflx(60000), pair_overl})},
        {"MaxPOINT= 1000 !\nMaxREFLX= 2000 !", {1000, 2000, 500, 2024}, cat({pair_param, pair_overl})},
        {"", {70000, 20000, 500, 2024}, cat({MaxPOINT_Warning, pair_reflx, pair_param, pair_overl})},
    };
    for (const auto& c : cases) {
        const Read_Result r = read_text(dir, c.text);
        EXPECT_EQ((std::array<int, 4>{r.d.MaxPOINT, r.d.MaxREFLX, r.d.MaxPARAM, r.d.MaxOVERL}), c.limits) << c.text;
        EXPECT_EQ(r.lines, c.lines) << c.text;
    }
}

TEST(DimFile, EngineStateFormUsesItsSystemWord) {
    Test_Support::Scratch_Dir dir("dim_state");
    write_file(dir.path() / "inst" / "corvalin.dim", "a= 111 !\nb= 222 !\nc= 333 !\nd= 444 !\nshorten\n");
    std::filesystem::create_directories(dir.path() / "work");
    auto st = refine::Make_Engine_State();
    Capture_Messages cap;
    st->Msg = cap.iface();
    refine::Read_Dim_File(*st, {dir.path() / "work", (dir.path() / "inst").string()});
    EXPECT_EQ(st->Dims.MaxPOINT, 111);
    EXPECT_EQ(st->Dims.MaxOVERL, 444);
    EXPECT_TRUE(cap.lines.empty());
}

// The golden listings were made apart from this code, by a few lines of Python that lay out the
// report's records from their field widths.
TEST(DimReport, GoldenListings) {
    std::ostringstream standard;
    refine::Report_Array_Dimensions(standard, Refinement_Dims{}, 111128961);
    EXPECT_EQ(standard.str(), slurp(std::string(TESSERA_TEST_DATA) + "/dims_report_standard.txt"));

    // A ten-digit count (RJAC alone passes 2^31 bytes at MaxPARAM 23171) fills its field with asterisks.
    std::ostringstream wide;
    refine::Report_Array_Dimensions(wide, Refinement_Dims{}, 2147580964LL + 98302148LL);
    EXPECT_EQ(wide.str(), slurp(std::string(TESSERA_TEST_DATA) + "/dims_report_ten_digits.txt"));
}
