// The unit registry: preconnected units, records ended by LF, CR LF or CR, end of file versus read errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "math/output_file.hpp"
#include "math/units.hpp"
#include "scratch_dir.hpp"

using namespace Tessera;

namespace {
std::string temp_path(const std::string& name) {
    return Test_Support::Scratch_File("units_" + name);
}
} // namespace

TEST(Units, StandardUnitsArePreconnected) {
    for (int u : {0, 5, 6}) {
        EXPECT_TRUE(unit_connected(u));
        EXPECT_NE(open_unit(u, temp_path("std.txt"), Unit_Action::Write), 0) << u;
        EXPECT_EQ(close_unit(u), 0);
        EXPECT_TRUE(unit_connected(u)); // closing only flushes them
    }
    EXPECT_NE(write_record(5, "x"), 0); // standard input is not written
    EXPECT_FALSE(unit_connected(1));
}

TEST(Units, WriteThenReadRecords) {
    const std::string path = temp_path("records.txt");
    ASSERT_EQ(open_unit(31, path, Unit_Action::Write), 0);
    EXPECT_NE(open_unit(31, path, Unit_Action::Write), 0); // already connected
    EXPECT_EQ(write_record(31, "first"), 0);
    EXPECT_EQ(write_record(31, ""), 0);
    std::string r;
    EXPECT_NE(read_record(31, r), 0); // opened for writing
    close_unit(31);
    { std::ofstream(path, std::ios::app | std::ios::binary) << "dos\r\n  last\r"; }

    ASSERT_EQ(open_unit(31, path, Unit_Action::Read), 0);
    EXPECT_EQ(read_record(31, r), 0);
    EXPECT_EQ(r, "first");
    EXPECT_EQ(read_record(31, r), 0);
    EXPECT_EQ(r, "");
    EXPECT_EQ(read_record(31, r), 0);
    EXPECT_EQ(r, "dos");
    EXPECT_EQ(read_record(31, r), 0); // a last record without a line end
    EXPECT_EQ(r, "  last");
    EXPECT_EQ(read_record(31, r), -1);
    EXPECT_EQ(read_record(31, r), -1);
    EXPECT_EQ(close_unit(31), 0);
    EXPECT_FALSE(unit_connected(31));
    EXPECT_EQ(close_unit(31), 0);

    ASSERT_EQ(open_unit(32, path, Unit_Action::Append), 0);
    write_record(32, "more");
    close_unit(32);
    open_unit(32, path, Unit_Action::Read);
    int count = 0;
    while (read_record(32, r) == 0) ++count;
    EXPECT_EQ(count, 5); // the lone CR after "  last" ends it: "more" is a record of its own
    EXPECT_EQ(r, "");
    close_unit(32);
}

// The record reader reuses one buffer: a long record after a short one, a NUL byte and a short record
// after the long one come back whole and alone.
TEST(Units, LongRecordsAndNulBytesComeBackWhole) {
    const std::string path = temp_path("long_records.txt");
    const std::string long_record(100000, 'x');
    const std::string with_nul("a\0b", 3);
    { std::ofstream(path, std::ios::binary) << "ab\n" << long_record << "\n" << with_nul << "\r\nz"; }
    ASSERT_EQ(open_unit(35, path, Unit_Action::Read), 0);
    std::string r;
    EXPECT_EQ(read_record(35, r), 0);
    EXPECT_EQ(r, "ab");
    EXPECT_EQ(read_record(35, r), 0);
    EXPECT_EQ(r, long_record);
    EXPECT_EQ(read_record(35, r), 0);
    EXPECT_EQ(r, with_nul);
    EXPECT_EQ(read_record(35, r), 0);
    EXPECT_EQ(r, "z");
    EXPECT_EQ(read_record(35, r), -1);
    EXPECT_EQ(r, "");
    close_unit(35);
}

TEST(Units, MissingFilesAndReadErrors) {
    EXPECT_NE(open_unit(33, temp_path("does_not_exist.txt"), Unit_Action::Read), 0);
    EXPECT_FALSE(unit_connected(33));
    std::string unused;
    EXPECT_NE(read_record(33, unused), 0); // never connected
    // A directory opens but cannot be read: an error, not an end of file.
    ASSERT_EQ(open_unit(34, ::testing::TempDir(), Unit_Action::Read), 0);
    std::string r;
    EXPECT_GT(read_record(34, r), 0);
    close_unit(34);
}

// A full disk (/dev/full takes the open and refuses every write): the failure shows at the latest in the
// close, and the registry names the file until it is cleared; a short write that fits the buffer too.
TEST(Units, FailedWritesAreReportedWithTheFileName) {
    clear_write_failures();
    EXPECT_EQ(first_write_failure(), "");
    ASSERT_EQ(open_unit(36, "/dev/full", Unit_Action::Write), 0);
    EXPECT_EQ(write_record(36, "one short record"), 0); // buffered: nothing has failed yet
    EXPECT_EQ(first_write_failure(), "/dev/full");     // the flush it makes fails
    EXPECT_EQ(close_unit(36), 1);
    EXPECT_EQ(first_write_failure(), "/dev/full");
    clear_write_failures();
    EXPECT_EQ(first_write_failure(), "");

    ASSERT_EQ(open_unit(36, "/dev/full", Unit_Action::Write), 0);
    EXPECT_EQ(write_record(36, "x"), 0);
    EXPECT_EQ(close_unit(36), 1); // the tail reaches the file only at the close
    EXPECT_EQ(first_write_failure(), "/dev/full");
    clear_write_failures();

    // A block of records larger than the stream's buffer fails in the write itself.
    ASSERT_EQ(open_unit(36, "/dev/full", Unit_Action::Stream), 0);
    EXPECT_EQ(write_records(36, std::string(1 << 17, '\n')), 1);
    EXPECT_EQ(close_unit(36), 1);
    EXPECT_EQ(first_write_failure(), "/dev/full");
    clear_write_failures();

    const std::string path = temp_path("fine.txt");
    ASSERT_EQ(open_unit(36, path, Unit_Action::Write), 0);
    EXPECT_EQ(write_record(36, "fine"), 0);
    EXPECT_EQ(close_unit(36), 0);
    EXPECT_EQ(first_write_failure(), "");

    // A file that cannot be made at all (a folder in its place, a folder that does not exist) is a
    // failed write too, with the system's reason; a file that cannot be read is not.
    const std::string folder = temp_path("a_folder.txt");
    std::filesystem::create_directories(folder);
    for (const auto& [name, reason] : {std::pair<std::string, std::string>{folder, "Is a directory"},
                                       {temp_path("no_such_folder/x.txt"), "No such file or directory"}}) {
        clear_write_failures();
        EXPECT_NE(open_unit(36, temp_path("not_there.txt"), Unit_Action::Read), 0);
        EXPECT_EQ(first_write_failure(), "");
        EXPECT_NE(open_unit(36, name, Unit_Action::Write), 0);
        std::string why;
        EXPECT_EQ(first_write_failure(&why), name);
        EXPECT_EQ(why, reason);
    }
    clear_write_failures();
    std::filesystem::remove(folder);
}

namespace {
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Written over (action) by a program that exits with the unit still connected: only its record is left.
void expect_unclosed_exit_keeps_only_its_record(const std::string& path, Unit_Action action) {
    { std::ofstream(path, std::ios::binary) << "Xold\n" << std::string(20000, 'o') << "\nold tail\n"; }
    EXPECT_EXIT(
        {
            if (open_unit(38, path, action) != 0) std::exit(3);
            write_record(38, "unclosed");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(file_text(path), "unclosed\n");
}

// A file that is not there yet is made.
void expect_missing_file_made(const std::string& path, Unit_Action action) {
    std::filesystem::remove(path);
    ASSERT_EQ(open_unit(37, path, action), 0);
    write_record(37, "made");
    EXPECT_EQ(close_unit(37), 0);
    EXPECT_EQ(file_text(path), "made\n");
}

} // namespace

namespace {
// The hidden temporaries beside path ("." + its name + ".<pid>.XXXXXX").
int temporaries_beside(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string pre = "." + p.filename().string() + ".";
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path()))
        if (e.path().filename().string().rfind(pre, 0) == 0) ++n;
    return n;
}
} // namespace

// A file written anew is the old file, whole, until the unit is closed (after a flush, after more than a
// buffer), then only the new records; an exit without a close puts it in place too; no temporary stays.
TEST(Units, WriteReplacesTheOldFileOnlyWhenComplete) {
    const std::string path = temp_path("write_anew.txt");
    const std::string old_text = "Xold\n" + std::string(20000, 'o') + "\nold tail\n";
    auto old = [&] { std::ofstream(path, std::ios::binary) << old_text; };
    old();
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_EQ(open_unit(39, path, Unit_Action::Write), 0);
    EXPECT_EQ(write_record(39, "new"), 0);
    flush_unit(39);
    const std::string big(70000, 'n');
    EXPECT_EQ(write_record(39, big), 0);
    EXPECT_EQ(file_text(path), old_text); // a stop here leaves the old file
    EXPECT_EQ(temporaries_beside(path), 1);
    EXPECT_EQ(write_records(39, "two\nlines\n"), 0);
    EXPECT_EQ(close_unit(39), 0);
    EXPECT_EQ(file_text(path), "new\n" + big + "\ntwo\nlines\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640)); // kept
    EXPECT_EQ(temporaries_beside(path), 0);

    old();
    ASSERT_EQ(open_unit(39, path, Unit_Action::Write), 0);
    EXPECT_EQ(close_unit(39), 0);
    EXPECT_EQ(file_text(path), ""); // no record: an empty file

    expect_unclosed_exit_keeps_only_its_record(path, Unit_Action::Write);
    EXPECT_EQ(temporaries_beside(path), 0);
    expect_missing_file_made(temp_path("write_new.txt"), Unit_Action::Write);

    // A link is followed and kept: the file it names is replaced.
    const std::string link = temp_path("write_link.txt");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(path, link);
    ASSERT_EQ(open_unit(39, link, Unit_Action::Write), 0);
    write_record(39, "through the link");
    EXPECT_EQ(close_unit(39), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(file_text(path), "through the link\n");
}

// A write that fails (a folder that takes no more: here the temporary's folder removed under it stands
// in for a full disk, whose failure the /dev/full cases show) leaves the old file whole and no temporary;
// the failure names the file and why.
TEST(Units, FailedWriteLeavesTheOldFileWhole) {
    const std::string path = temp_path("write_failed.txt");
    { std::ofstream(path, std::ios::binary) << "old\n"; }
    clear_write_failures();
    ASSERT_EQ(open_unit(39, path, Unit_Action::Write), 0);
    write_record(39, "new");
    // The temporary renamed away cannot be renamed over the file: the close fails.
    const std::filesystem::path p(path);
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path()))
        if (e.path().filename().string().rfind("." + p.filename().string() + ".", 0) == 0)
            std::filesystem::remove(e.path());
    EXPECT_EQ(close_unit(39), 1);
    EXPECT_EQ(file_text(path), "old\n");
    std::string why;
    EXPECT_EQ(first_write_failure(&why), path);
    EXPECT_EQ(why, "No such file or directory");
    clear_write_failures();

    ASSERT_EQ(open_unit(36, "/dev/full", Unit_Action::Write), 0);
    write_record(36, "x");
    EXPECT_EQ(close_unit(36), 1);
    EXPECT_EQ(first_write_failure(&why), "/dev/full");
    EXPECT_EQ(why, "No space left on device");
    clear_write_failures();
}

// A streamed listing is emptied at its open and shows its records as they go out; a device is written as
// it is; a named pipe (no reader) or a folder is refused at once for every write action, never waited on.
TEST(Units, StreamEmptiesAtOpenAndPipesAreRefused) {
    const std::string path = temp_path("stream.txt");
    { std::ofstream(path, std::ios::binary) << std::string(20000, 'o') << "\nold tail\n"; }
    ASSERT_EQ(open_unit(37, path, Unit_Action::Stream), 0);
    EXPECT_EQ(file_text(path), "");
    EXPECT_EQ(write_record(37, "new"), 0);
    flush_unit(37);
    EXPECT_EQ(file_text(path), "new\n");
    EXPECT_EQ(close_unit(37), 0);
    expect_missing_file_made(temp_path("stream_new.txt"), Unit_Action::Stream);

    for (const Unit_Action a : {Unit_Action::Write, Unit_Action::Stream, Unit_Action::Append}) {
        ASSERT_EQ(open_unit(37, "/dev/null", a), 0);
        EXPECT_EQ(write_record(37, "gone"), 0);
        EXPECT_EQ(close_unit(37), 0);
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    }

    const std::string fifo = temp_path("fifo");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Unit_Action a : {Unit_Action::Write, Unit_Action::Stream, Unit_Action::Append}) {
        EXPECT_NE(open_unit(37, fifo, a), 0);
        EXPECT_NE(open_unit(37, ::testing::TempDir(), a), 0);
        EXPECT_FALSE(unit_connected(37));
    }
    std::filesystem::remove(fifo);
}

// In a result set, a file written anew and closed waits beside the old one; appended to later in the
// same set it grows its new content, never the old file; all of it goes in place at the commit.
TEST(Units, AppendInAResultSetExtendsTheNewFile) {
    const std::string path = temp_path("set_append.txt");
    { std::ofstream(path, std::ios::binary) << "old\n"; }
    begin_results();
    ASSERT_EQ(open_unit(40, path, Unit_Action::Write), 0);
    write_record(40, "first phase");
    EXPECT_EQ(close_unit(40), 0);
    ASSERT_EQ(open_unit(40, path, Unit_Action::Append), 0);
    write_record(40, "second phase");
    EXPECT_EQ(close_unit(40), 0);
    EXPECT_EQ(file_text(path), "old\n");
    std::string failed, why;
    EXPECT_TRUE(commit_results(failed, why)) << failed << why;
    EXPECT_EQ(file_text(path), "first phase\nsecond phase\n");
    EXPECT_EQ(temporaries_beside(path), 0);
}

// One text in every form of line end an editor saves gives the same records: LF, CR LF, lone CR, the
// three mixed, CR CR LF (a CR LF file converted again), with and without a last line end, a blank line in
// each form; a file of CR lines longer
// than the record buffer keeps its records apart too.
TEST(Units, EveryFormOfLineEndGivesTheSameRecords) {
    const std::vector<std::string> want{"  10.0 0.05 20.0", "", "1.5D-3 +.5", "last"};
    const struct {
        const char* name;
        std::string text;
    } forms[] = {
        {"lf", "  10.0 0.05 20.0\n\n1.5D-3 +.5\nlast\n"},
        {"lf_open", "  10.0 0.05 20.0\n\n1.5D-3 +.5\nlast"},
        {"crlf", "  10.0 0.05 20.0\r\n\r\n1.5D-3 +.5\r\nlast\r\n"},
        {"cr", "  10.0 0.05 20.0\r\r1.5D-3 +.5\rlast\r"},
        {"cr_open", "  10.0 0.05 20.0\r\r1.5D-3 +.5\rlast"},
        {"cr_then_crlf", "  10.0 0.05 20.0\r\r1.5D-3 +.5\r\nlast"},
        {"cr_then_lf", "  10.0 0.05 20.0\r\n\n1.5D-3 +.5\rlast\n"},
        {"lf_then_cr", "  10.0 0.05 20.0\n\r1.5D-3 +.5\nlast\r"},
        {"crcrlf", "  10.0 0.05 20.0\r\r\n\r\r\n1.5D-3 +.5\r\r\nlast\r\r\n"},
    };
    int unit = 40;
    for (const auto& f : forms) {
        const std::string path = temp_path(std::string("ends_") + f.name + ".txt");
        { std::ofstream(path, std::ios::binary) << f.text; }
        ASSERT_EQ(open_unit(unit, path, Unit_Action::Read), 0) << f.name;
        std::vector<std::string> got;
        for (std::string r; read_record(unit, r) == 0;) got.push_back(r);
        EXPECT_EQ(got, want) << f.name;
        close_unit(unit++);
    }
    const std::string path = temp_path("ends_cr_long.txt");
    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i) + " " + std::string(i % 97, 'x') + "\r";
    { std::ofstream(path, std::ios::binary) << text; }
    ASSERT_EQ(open_unit(unit, path, Unit_Action::Read), 0);
    int i = 0;
    for (std::string r; read_record(unit, r) == 0; ++i)
        ASSERT_EQ(r, std::to_string(i) + " " + std::string(i % 97, 'x')) << i;
    EXPECT_EQ(i, 20000);
    close_unit(unit);
}
