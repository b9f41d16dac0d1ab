// Buffer files: a written list reads back, records are taken whole, limits cut and count, and files
// that cannot be opened give the module's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "pattern/buffer_files.hpp"
#include "pattern/pattern_record.hpp"

namespace {

using namespace TSML_Diffraction_Patterns;

TEST(Buffer_Files, WrittenListReadsBack) {
    const auto file = std::filesystem::temp_directory_path() / "tessera_buffer_files_test.buf";
    const std::vector<std::string> paths = {"ymn2_001234_10p0K.dat", "C:\\data\\with blanks\\b.xy", "/abs/c.dat"};
    ASSERT_TRUE(Write_Buffer_File(file.string(), paths));
    Buffer_File_Contents c;
    ASSERT_TRUE(Read_Buffer_File(file.string(), c));
    EXPECT_EQ(c.paths, paths);  // whole records: blanks and separators inside a path are kept
    std::filesystem::remove(file);
}

TEST(Buffer_Files, RecordsAndLimits) {
    struct Case { std::string text; Buffer_Read_Limits limits; std::vector<std::string> paths; int cut, left; };
    const Case cases[] = {
        {"a.dat\r\nb.dat\r\n", {}, {"a.dat", "b.dat"}, 0, 0},     // carriage returns dropped
        {"a.dat  \n\n   \nb.dat", {}, {"a.dat", "b.dat"}, 0, 0},  // blank records skipped, last line kept
        {"abcdef\nxy\n", {0, 4}, {"abcd", "xy"}, 1, 0},
        {"1\n2\n3\n4\n", {2, 0}, {"1", "2"}, 0, 2},
        {"", {}, {}, 0, 0},
    };
    for (const Case& k : cases) {
        std::istringstream in(k.text);
        const Buffer_File_Contents c = Read_Buffer_Lines(in, k.limits);
        EXPECT_EQ(c.paths, k.paths) << k.text;
        EXPECT_EQ(c.cut_records, k.cut) << k.text;
        EXPECT_EQ(c.left_records, k.left) << k.text;
    }
}

TEST(Buffer_Files, UnopenableFiles) {
    Buffer_File_Contents c;
    EXPECT_FALSE(Read_Buffer_File("/nonexistent/dir/list.buf", c));
    EXPECT_TRUE(Err_Pattern.Err_Flag);
    EXPECT_EQ(Err_Pattern.message(), " Error opening the file: /nonexistent/dir/list.buf");
    // A named pipe in the file's place is named, never opened (the open would wait for a writer).
    const std::filesystem::path pipe = std::filesystem::temp_directory_path() /
                                       ("buffer_pipe_" + std::to_string(::getpid()) + ".buf");
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(Read_Buffer_File(pipe.string(), c));
    EXPECT_EQ(Err_Pattern.message(), " The file " + pipe.string() + " is a named pipe, not a regular file");
    std::filesystem::remove(pipe);
    const std::vector<std::string> paths = {"a"};
    EXPECT_FALSE(Write_Buffer_File("/nonexistent/dir/list.buf", paths));
    EXPECT_EQ(Err_Pattern.message(), " Error opening the file: /nonexistent/dir/list.buf for writing!");
}

} // namespace
