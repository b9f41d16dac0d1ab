// The session log: appended after what the file held, written in whole lines while it grows, and a
// write the disk refused reported at its close, never dropped in silence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "file_text.hpp"
#include "quorrel.hpp"

namespace {

TEST(SessionLog, AppendedInWholeLinesAndFailuresReported) {
    const std::string name = "session_log_test.log";
    std::filesystem::remove(name);
    std::ofstream(name, std::ios::binary) << "an earlier session\n";
    Quorrel::Log_File log;
    log.open(name);
    ASSERT_TRUE(log.good());
    log << " first line\n second";
    log.flush();
    EXPECT_EQ(Test_Support::File_Text(name), "an earlier session\n first line\n second");
    // Past 8 KiB held, the whole lines go out and the part of a line waits for the rest.
    const std::string line(99, 'x');
    for (int i = 0; i < 100; ++i) log << line << '\n';
    log << "half";
    std::string all = "an earlier session\n first line\n second";
    for (int i = 0; i < 100; ++i) all += line + '\n';
    all += "half";
    const std::string grown = Test_Support::File_Text(name);
    EXPECT_GT(grown.size(), 8000u);
    EXPECT_LT(grown.size(), all.size() - 4);
    EXPECT_EQ(grown.back(), '\n');
    EXPECT_TRUE(all.starts_with(grown));
    std::string why;
    EXPECT_TRUE(log.close(why)) << why;
    EXPECT_TRUE(Test_Support::File_Text(name) == all);
    // A fresh log replaces the file.
    log.open(name, std::ios::trunc);
    log << "new\n";
    EXPECT_TRUE(log.close(why)) << why;
    EXPECT_EQ(Test_Support::File_Text(name), "new\n");

    // A device that takes no byte: the first flush fails, the stream goes bad and close gives the reason.
    log.open("/dev/full");
    ASSERT_TRUE(log.good());
    log << "lost\n";
    log.flush();
    EXPECT_FALSE(log.good());
    EXPECT_FALSE(log.close(why));
    EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
    // A log that cannot be made at all is known at its open.
    log.open("no_such_folder/Quorrel.log");
    EXPECT_TRUE(log.fail());
    EXPECT_FALSE(log.close(why));
    EXPECT_FALSE(why.empty());
    std::filesystem::remove(name);
}

} // namespace
