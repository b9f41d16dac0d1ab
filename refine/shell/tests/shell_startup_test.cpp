// The windowed program's settings file, control-file argument, control-file scans, data-file search,
// sequential request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <sys/stat.h>

#include "shell_startup.hpp"

namespace {

using namespace refine;
namespace fs = std::filesystem;

// Checks the start-up functions on small hand-written inputs: settings and control files,
// arguments, data-file names and the text of a series request. Tests that need files write them
// into a folder of their own, hand its paths to the function and compare what comes back. The
// folder's name carries the process id, so test programs running at once do not share it, and it
// is emptied on entry and removed on exit, even after a failed ASSERT. Writing a name again
// replaces the earlier text, and the stream is closed before the path is returned, so a write can
// stand directly inside the call that reads the file.
struct Scratch {
    fs::path dir;
    explicit Scratch(const std::string& name)
        : dir(fs::temp_directory_path() / ("shell_startup_" + name + "_" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST(ShellSettings, WindowFractionFromTheDimensionsFile) {
    Scratch s("dim");
    struct Case {
        const char* text;
        float fraction;
    } cases[] = {
        {"maxpoint = 80000\nshorten = 0.55  ! of the screen\n", 0.55f},
        {"shorten 0.9\nshorten = 0.5\n", 0.7f}, // a line without "=" ends the search
        {"shorten = lots\n", 0.7f},
        {"shorten = 0\n", 0.7f},
        {"nothing here\n", 0.7f},
    };
    // Each case overwrites the same file, so no line of the previous case is left to be found.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Read_Window_Fraction(s.write("corvalin.dim", c.text)), c.fraction) << c.text;
    EXPECT_FLOAT_EQ(Read_Window_Fraction(s.dir / "missing.dim"), 0.7f);
}

TEST(ShellSettings, ControlFileArgument) {
    struct Case {
        const char* arg;
        const char* folder;
        const char* code;
    } cases[] = {
        {"pbso4.pcr", "/w/", "pbso4"},
        {"pbso4.PCR", "/w/", "pbso4"},
        {"pbso4.PCr", "/w/", "pbso4"},
        {"pbso4.pCr", "/w/", "pbso4.pCr"}, // another mix of capitals is not cut
        {"jobs/pbso4", "/w/jobs/", "pbso4"},
        {"/data/runs/ni.pcr", "/data/runs/", "ni"}, // absolute paths are taken as they stand
        {"\"my job.pcr\"", "/w/", "my job"},
        {"a.b.pcr", "/w/", "a.b"},
    };
    for (const Case& c : cases) {
        // The current folder comes without its last "/", yet the expected folders have one:
        // "jobs/pbso4" in "/w" gives "/w/jobs/" and "pbso4".
        const Control_Argument a = Read_Control_Argument(c.arg, "/w");
        EXPECT_EQ(a.folder, c.folder) << c.arg;
        EXPECT_EQ(a.job_code, c.code) << c.arg;
    }
    std::string name, folder;
    // The name comes before the folder in the arguments; both are strings, so a swap would still
    // compile.
    Split_Path("  /a/b/c.dat ", name, folder);
    EXPECT_EQ(folder, "/a/b/");
    EXPECT_EQ(name, "c.dat");
    Split_Path("c.dat", name, folder);
    // folder still held "/a/b/" from the call before, so this also shows that a path without "/"
    // clears it.
    EXPECT_EQ(folder, "");
    EXPECT_EQ(With_Separator("/x"), "/x/");
    // A blank folder must stay blank: with a separator added it would name the root folder.
    EXPECT_EQ(With_Separator(""), "");
}

TEST(ShellSettings, ControlFileScans) {
    Scratch s("scan");
    EXPECT_TRUE(Scan_Command_Control_File(s.write("multi.pcr", "Title\nNPATT 2 1 1\n")).no_data_file);
    // The sign of the job type does not count: -2 has the absolute value 2, a calculation, which
    // needs no data file.
    const Control_Scan calc = Scan_Command_Control_File(s.write("calc.pcr", "Title\n!Job Npr\n  -2  5\n"));
    EXPECT_TRUE(calc.opened && calc.no_data_file && calc.job_is_calculation);
    const Control_Scan plain = Scan_Command_Control_File(s.write("plain.pcr", "Title\n!Job Npr\n   0  5\n"));
    EXPECT_TRUE(plain.opened);
    EXPECT_FALSE(plain.no_data_file);
    EXPECT_FALSE(Scan_Command_Control_File(s.dir / "none.pcr").opened);
    // A block of comments after the title, as in the shipped example, moves neither NPATT nor "!Job".
    std::string comments = "Title\n";
    for (int k = 0; k < 15; ++k) comments += "! line " + std::to_string(k) + "\n";
    EXPECT_TRUE(Scan_Command_Control_File(s.write("commented.pcr", comments + "NPATT 1 1\n")).no_data_file);
    EXPECT_TRUE(Scan_Command_Control_File(s.write("commented_calc.pcr", comments + "!Job Npr\n  -2  5\n")).job_is_calculation);
    EXPECT_TRUE(Scan_Command_Control_File(std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/pbso4.pcr").no_data_file);

    // Load's scan: comment and W_PAT lines skipped, the first other line's integer is the job type.
    Load_Scan l = Scan_Loaded_Control_File(s.write("l.pcr", "Title\n! comment\nW_PAT 1.0\n  -3  5 0\n"), "l.pcr");
    // 99 stands for "no job read", so a missing value fails the comparison instead of throwing.
    EXPECT_EQ(l.job.value_or(99), -3);
    EXPECT_TRUE(l.error.empty());
    l = Scan_Loaded_Control_File(s.write("n.pcr", "Title\nNPATT 2 1 1\n   0  5\n"), "n.pcr");
    EXPECT_TRUE(l.no_data_file);
    EXPECT_EQ(Scan_Loaded_Control_File(s.write("bad.pcr", "Title\nxyz\n"), "bad.pcr").error,
              "! Error reading the bad.pcr file !");
    EXPECT_EQ(Scan_Loaded_Control_File(s.dir / "gone.pcr", "gone.pcr").error, "! error opening the gone.pcr file !");
    // Neither scan opens what is no regular file: a named pipe would wait for a writer, /dev/zero never end.
    std::filesystem::create_directory(s.dir / "dir.pcr");
    // Asserted because without the pipe the name would merely be missing, and the checks below
    // would pass without testing anything.
    ASSERT_EQ(mkfifo((s.dir / "pipe.pcr").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", s.dir / "zero.pcr");
    for (const char* name : {"dir.pcr", "pipe.pcr", "zero.pcr"}) {
        // A scan that did open the pipe or the endless device would hang here rather than fail.
        EXPECT_FALSE(Scan_Command_Control_File(s.dir / name).opened) << name;
        EXPECT_EQ(Scan_Loaded_Control_File(s.dir / name, name).error, std::string("! error opening the ") + name + " file !");
    }
}

TEST(ShellSettings, DataFileByExtensionsInOrder) {
    Scratch s("data");
    // The code carries its folder but no extension; the search appends each ending to it, so
    // "1.int" finds job1.int.
    const std::string code = (s.dir / "job").string();
    EXPECT_FALSE(Find_Data_Extension(code));
    // The files are added from the last extension in the order towards the first and none is
    // removed, so each new answer must win over those already there.
    s.write("job.xys", "");
    EXPECT_EQ(Find_Data_Extension(code).value_or(""), ".xys");
    s.write("job1.int", "");
    EXPECT_EQ(Find_Data_Extension(code).value_or(""), ".int");
    s.write("job.uxd", "");
    EXPECT_EQ(Find_Data_Extension(code).value_or(""), ".uxd");

    std::string c, e;
    Split_Data_Name("run.v2.xrdml", ".dat", c, e);
    EXPECT_EQ(c, "run.v2");
    EXPECT_EQ(e, ".xrdml");
    Split_Data_Name("scan.xrdmlz", ".dat", c, e); // whole, for the caller to refuse
    EXPECT_EQ(e, ".xrdmlz");
    Split_Data_Name("../d.x/run", ".dat", c, e); // a folder's dot never counts
    EXPECT_EQ(c, "../d.x/run");
    EXPECT_EQ(e, ".dat");
}

TEST(ShellSequential, WindowRequestReading) {
    Sequential_Series s;
    s.save_hkl = true; // set by an earlier series: only "y" sets a flag
    // The flag characters are y, n, y, y, Y, whatever the blanks between them. All five flags end
    // up true, which holds only if the "n" falls on save_hkl, the one set beforehand. What is
    // left, "3 -temp temps.txt", gives the counter and the temperature file.
    ASSERT_TRUE(Parse_Window_Series_Request("  pbso4  run.v2.xy 5 12 y n   y  y Y 3 -temp temps.txt", s));
    EXPECT_EQ(s.job_code, "pbso4");
    EXPECT_EQ(s.data_code, "run.v2");
    EXPECT_EQ(s.data_ext, ".xy");
    EXPECT_EQ(s.first, 5);
    EXPECT_EQ(s.last, 12);
    EXPECT_TRUE(s.save_prf);
    EXPECT_TRUE(s.save_hkl);
    EXPECT_TRUE(s.save_mic && s.save_dis && s.save_calc);
    EXPECT_EQ(s.counter_start, 3);
    EXPECT_TRUE(s.temperature_flag);
    EXPECT_EQ(s.temperature_file, "temps.txt");

    // the job named with its control file's extension, as on the command line
    Sequential_Series named;
    ASSERT_TRUE(Parse_Window_Series_Request("pbso4.pcr run 1 2", named));
    EXPECT_EQ(named.job_code, "pbso4");

    Sequential_Series t;
    ASSERT_TRUE(Parse_Window_Series_Request("job run 10 1", t));
    EXPECT_EQ(t.data_ext, ".dat");
    // A descending series keeps its order: 10 and 1 are not swapped.
    EXPECT_EQ(t.first, 10);
    EXPECT_EQ(t.last, 1);
    EXPECT_FALSE(t.save_prf || t.save_hkl || t.save_mic || t.save_dis || t.save_calc);
    EXPECT_EQ(t.counter_start, 0);
    EXPECT_FALSE(t.temperature_flag);

    EXPECT_FALSE(Parse_Window_Series_Request("job run 10", t));
    EXPECT_FALSE(Parse_Window_Series_Request("job run", t));
    EXPECT_FALSE(Parse_Window_Series_Request("job run x y", t));

    // the counter: absent or a word leaves 0, a damaged number refuses the request
    const struct {
        const char* request;
        bool read;
        int counter;
        bool temperature;
    } counters[] = {
        {"job run 1 4 n n n n n 7", true, 7, false},
        {"job run 1 4 n n n n n -temp t.txt", true, 0, true},
        {"job run 1 4 n n n n n", true, 0, false},
        {"job run 1 4 n n n n n next", true, 0, false},
        {"job run 1 4 n n n n n 7O", false, 0, false},
        {"job run 1 4 n n n n n 1.5", false, 0, false},
        {"job run 1 4 n n n n n nan -temp t.txt", false, 0, false},
        {"job run 1 4 n n n n n 1e39", false, 0, false},
        {"job run 1 4 n n n n n -3x", false, 0, false},
    };
    for (const auto& c : counters) {
        // A new series for each case, since values kept from an earlier request could hide a wrong
        // result.
        Sequential_Series u;
        EXPECT_EQ(Parse_Window_Series_Request(c.request, u), c.read) << c.request;
        // After a refusal only the return value is checked; what the series then holds is left
        // open.
        if (!c.read) continue;
        EXPECT_EQ(u.counter_start, c.counter) << c.request;
        EXPECT_EQ(u.temperature_flag, c.temperature) << c.request;
    }
}

} // namespace
