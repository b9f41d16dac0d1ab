// The unit registry: preconnected units, records with CR stripped, end of file versus read errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
    EXPECT_EQ(count, 4); // "  last\r" had no line end, so "more" joined it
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
    ASSERT_EQ(open_unit(36, "/dev/full", Unit_Action::Rewrite), 0);
    EXPECT_EQ(write_records(36, std::string(1 << 17, '\n')), 1);
    EXPECT_EQ(close_unit(36), 1);
    EXPECT_EQ(first_write_failure(), "/dev/full");
    clear_write_failures();

    const std::string path = temp_path("fine.txt");
    ASSERT_EQ(open_unit(36, path, Unit_Action::Write), 0);
    EXPECT_EQ(write_record(36, "fine"), 0);
    EXPECT_EQ(close_unit(36), 0);
    EXPECT_EQ(first_write_failure(), "");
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

// A file written anew keeps its old content until its first bytes go out, then only the new records:
// after a write that fills the buffer, a flush, a close, an exit without one, or no record at all.
TEST(Units, WriteKeepsOnlyTheNewRecords) {
    const std::string path = temp_path("write_anew.txt");
    const std::string old_text = "Xold\n" + std::string(20000, 'o') + "\nold tail\n";
    auto old = [&] { std::ofstream(path, std::ios::binary) << old_text; };
    old();
    ASSERT_EQ(open_unit(39, path, Unit_Action::Write), 0);
    EXPECT_EQ(file_text(path), old_text); // nothing has gone out: a crash here leaves the old file
    EXPECT_EQ(write_record(39, "new"), 0);
    flush_unit(39);
    EXPECT_EQ(file_text(path), "new\n");
    EXPECT_EQ(write_records(39, "two\nlines\n"), 0);
    EXPECT_EQ(close_unit(39), 0);
    EXPECT_EQ(file_text(path), "new\ntwo\nlines\n");

    // More than a buffer, unflushed: the head is on disk, the old content gone.
    old();
    ASSERT_EQ(open_unit(39, path, Unit_Action::Write), 0);
    const std::string big(70000, 'n');
    EXPECT_EQ(write_record(39, big), 0);
    EXPECT_EQ(file_text(path), big.substr(0, file_text(path).size()));
    EXPECT_EQ(close_unit(39), 0);
    EXPECT_EQ(file_text(path), big + "\n");

    for (const bool flushed : {false, true}) {
        old();
        ASSERT_EQ(open_unit(39, path, Unit_Action::Write), 0);
        if (flushed) {
            flush_unit(39);
            EXPECT_EQ(file_text(path), "");
        }
        EXPECT_EQ(close_unit(39), 0);
        EXPECT_EQ(file_text(path), "");
    }

    expect_unclosed_exit_keeps_only_its_record(path, Unit_Action::Write);
    expect_missing_file_made(temp_path("write_new.txt"), Unit_Action::Write);
}

// A file written over in place keeps nothing of its old content: cut where the writing ended, when the
// unit is closed or, unclosed, when the process exits; a new file is made; a device is written as it is.
TEST(Units, RewriteLeavesOnlyTheNewRecords) {
    const std::string path = temp_path("rewrite.txt");
    { std::ofstream(path, std::ios::binary) << std::string(20000, 'o') << "\nold tail\n"; }
    ASSERT_EQ(open_unit(37, path, Unit_Action::Rewrite), 0);
    EXPECT_EQ(write_record(37, "new"), 0);
    EXPECT_EQ(write_records(37, "two\nlines\n"), 0); // records joined with their line ends
    EXPECT_EQ(close_unit(37), 0);
    EXPECT_EQ(file_text(path), "new\ntwo\nlines\n");
    EXPECT_NE(write_records(37, "x\n"), 0); // closed

    // Longer than the old content, and an empty one.
    ASSERT_EQ(open_unit(37, path, Unit_Action::Rewrite), 0);
    std::string longer;
    for (int i = 0; i < 3000; ++i) {
        write_record(37, "record " + std::to_string(i));
        longer += "record " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(close_unit(37), 0);
    EXPECT_EQ(file_text(path), longer);
    ASSERT_EQ(open_unit(37, path, Unit_Action::Rewrite), 0);
    EXPECT_EQ(close_unit(37), 0);
    EXPECT_EQ(file_text(path), "");

    expect_missing_file_made(temp_path("rewrite_new.txt"), Unit_Action::Rewrite);

    ASSERT_EQ(open_unit(37, "/dev/null", Unit_Action::Rewrite), 0);
    EXPECT_EQ(write_record(37, "gone"), 0);
    EXPECT_EQ(close_unit(37), 0);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

    expect_unclosed_exit_keeps_only_its_record(path, Unit_Action::Rewrite);
}
