// The temperature file of a sequential series: the data file must be a whole word of a line (or its
// file part), the last matching line decides, and a value that does not read or a file without the
// data file's line is reported with the file and the line.
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "refine/setup/temperature_file.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

struct Temperature_Run : Setup_Run_Dir {
    Temperature_Run() {
        st->Pat.Dat_File(1) = "run5";
        st->Pat.Dat_Ext(1) = ".dat";
        st->Pat.TSAMP(1) = 10.0f;
    }
    bool read(const std::string& text) {
        write("t.txt", text);
        cap.lines.clear();
        return refine::Read_Sample_Temperature(*st, dir.file("t.txt"), 1);
    }
};

TEST(TemperatureFile, WholeWordKeyAndTheLastMatchingLineDecides) {
    struct Case {
        const char* text;
        bool found;
        float t;
    };
    const Case cases[] = {
        {"run5.dat TSAMP 295.3\n", true, 295.3f},
        {"run5.dat 280.0\n", false, 10.0f},                         // no keyword
        {"run5.dat TSAMP 100\nrun5.dat TSAMP 300\n", true, 300.0f}, // the later line wins
        {"xrun5.dat TSAMP 100\n", false, 10.0f},                    // a longer name that ends in the key
        {"/data/series/run5.dat TSAMP 77.5\n", true, 77.5f},        // a folder before the name
        {"C:\\data\\run5.dat TSAMP 4.2\n", true, 4.2f},
        {"run5.dat TSAMP 250\nrun5.dat TSAMP x\n", true, 250.0f}, // an unreadable later value changes nothing
        {"run5.dat\r\nTSAMP 9\r\nrun5.dat  TSAMP  12.5\r\n", true, 12.5f},
        // lone CR line ends and a byte-order mark: the lines of the LF file (the whole CR file was one
        // line, and its first TSAMP stood for every data file of the series)
        {"run4.dat TSAMP 100\rrun5.dat TSAMP 200\rrun6.dat TSAMP 300\r", true, 200.0f},
        {"\xEF\xBB\xBFrun5.dat TSAMP 150\n", true, 150.0f},
        // no temperature is not finite: each is a value that does not read
        {"run5.dat TSAMP nan\n", false, 10.0f},
        {"run5.dat TSAMP -Inf\n", false, 10.0f},
        {"run5.dat TSAMP 1e39\n", false, 10.0f},
    };
    for (const Case& c : cases) {
        Temperature_Run r;
        SCOPED_TRACE(c.text);
        EXPECT_EQ(r.read(c.text), c.found);
        EXPECT_FLOAT_EQ(r.st->Pat.TSAMP(1), c.t);
    }
    Temperature_Run r;
    EXPECT_TRUE(r.read("run5.dat TSAMP 295.3\n"));
    EXPECT_EQ(r.cap.lines, (std::vector<std::string>{" => Trying to read temperature in the external file: " +
                                                         r.dir.file("t.txt"),
                                                     " => The temperature of pattern   1 is   295.30"}));
}

TEST(TemperatureFile, FailuresNameTheFileAndTheLine) {
    Temperature_Run r;
    const std::string f = r.dir.file("t.txt");
    EXPECT_FALSE(r.read("run4.dat TSAMP 100\nrun5.dat TSAMP 29x\n"));
    EXPECT_EQ(r.cap.lines.at(1), " => Unreadable temperature in " + f + ", line 2: run5.dat TSAMP 29x");
    EXPECT_EQ(r.cap.lines.at(2), " => Unable to read the temperature of pattern   1:  " + f);
    // A file with fewer lines than the series: no line for this data file.
    EXPECT_FALSE(r.read("run3.dat TSAMP 100\nrun4.dat TSAMP 200\n"));
    EXPECT_EQ(r.cap.lines.at(1), " => No line of " + f + " names run5.dat with TSAMP (2 lines read)");
    EXPECT_FALSE(r.read(""));
    EXPECT_EQ(r.cap.lines.at(1), " => No line of " + f + " names run5.dat with TSAMP (0 lines read)");
    r.cap.lines.clear();
    EXPECT_FALSE(refine::Read_Sample_Temperature(*r.st, r.dir.file("missing.txt"), 1));
    EXPECT_EQ(r.cap.lines.at(1), " => Cannot open the temperature file: " + r.dir.file("missing.txt"));
    EXPECT_FLOAT_EQ(r.st->Pat.TSAMP(1), 10.0f);
    // What is no regular file is named, not read: a named pipe would wait for a writer, /dev/zero never end.
    std::filesystem::create_directory(r.dir.file("dir.txt"));
    ASSERT_EQ(mkfifo(r.dir.file("pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", r.dir.file("zero.txt"));
    for (const auto& [name, what] : {std::pair{"dir.txt", "a folder"}, std::pair{"pipe.txt", "a named pipe"},
                                     std::pair{"zero.txt", "a device"}}) {
        r.cap.lines.clear();
        EXPECT_FALSE(refine::Read_Sample_Temperature(*r.st, r.dir.file(name), 1)) << name;
        EXPECT_EQ(r.cap.lines.at(1), " => Cannot open the temperature file: " + r.dir.file(name) + " (The file " +
                                         r.dir.file(name) + " is " + what + ", not a regular file)");
    }
    // A pattern without an extension looks for its name with ".dat".
    r.st->Pat.Dat_Ext(1).clear();
    EXPECT_EQ(refine::Temperature_Key(*r.st, 1), "run5.dat");
}

// The set-up reads it for every profile pattern when the run's flag is set.
TEST(TemperatureFile, RunStateNamesTheFile) {
    Temperature_Run r;
    r.write("t.txt", "run5.dat TSAMP 123.0\n");
    r.st->Rec.Temperature_File = r.dir.file("t.txt");
    r.st->Rec.Temperature_File_Flag = true;
    EXPECT_TRUE(refine::Read_Sample_Temperature(*r.st, 1));
    EXPECT_FLOAT_EQ(r.st->Pat.TSAMP(1), 123.0f);
}

} // namespace
