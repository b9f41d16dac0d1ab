// Nereval.txt as the check box drives it: the banner at the first tick, the reports while ticked,
// nothing while cleared, appending at a later tick, a file that cannot be opened and a report that
// does not reach the file.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "file_text.hpp"
#include "scratch_dir.hpp"
#include "torvane/torvane_output_file.hpp"

namespace {

TEST(TorvaneOutputFile, TicksAndReports) {
    Test_Support::Scratch_Dir dir("torvane_output_file");
    const std::string path = dir.file("Nereval.txt");
    std::string message;
    {
        // never ticked: an existing file stays as it is
        std::ofstream(path) << "kept\n";
        Torvane::Output_File f(path);
        EXPECT_TRUE(f.poll(false, message));
        f.append("a report\r\n", message);
        EXPECT_FALSE(f.on());
    }
    EXPECT_EQ(Test_Support::File_Text(path), "kept\n");

    Torvane::Output_File f(path);
    ASSERT_TRUE(f.poll(true, message));
    EXPECT_TRUE(f.on());
    EXPECT_EQ(Test_Support::File_Text(path), std::string(Torvane::Output_Banner));
    f.poll(true, message); // every message polls: no second banner
    f.append("\r\n first\r\nsecond   ", message);
    f.poll(false, message);
    EXPECT_FALSE(f.on());
    f.append("while cleared\r\n", message);
    f.poll(true, message);
    f.append("third\r\n", message);
    f.poll(false, message);
    EXPECT_EQ(Test_Support::File_Text(path), std::string(Torvane::Output_Banner) + "\r\n first\r\nsecond\nthird\r\n\n");
}

// An earlier run's file is emptied only after the window's question: would_replace says when to ask
// (a file there, not yet opened by this run), keep_earlier puts the new banner and reports after it.
TEST(TorvaneOutputFile, AnEarlierFileIsKeptWhenTheUserSaysSo) {
    Test_Support::Scratch_Dir dir("torvane_output_keep");
    const std::string path = dir.file("Nereval.txt");
    std::string message;
    for (const bool keep : {true, false}) {
        std::ofstream(path) << "yesterday\n";
        Torvane::Output_File f(path);
        EXPECT_TRUE(f.would_replace());
        if (keep) f.keep_earlier();
        EXPECT_NE(f.would_replace(), keep);
        ASSERT_TRUE(f.poll(true, message));
        EXPECT_FALSE(f.would_replace()) << "asked once per run";
        f.append("report", message);
        EXPECT_EQ(Test_Support::File_Text(path), (keep ? "yesterday\n" : "") + std::string(Torvane::Output_Banner) + "report\n") << keep;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(Torvane::Output_File(path).would_replace()) << "no file, no question";
}

TEST(TorvaneOutputFile, UnwritableFileIsReportedOnce) {
    Test_Support::Scratch_Dir dir("torvane_output_dir");
    Torvane::Output_File f(dir.path()); // a folder, not a file
    std::string message;
    EXPECT_FALSE(f.poll(true, message));
    EXPECT_NE(message.find("cannot be opened"), std::string::npos);
    message.clear();
    EXPECT_TRUE(f.poll(true, message)) << "no box at every message";
    EXPECT_FALSE(f.on());
    f.append("lost nowhere\r\n", message);
}

// A report the file does not take (here a file-size limit at the banner's end, which holds for root
// too) is named by its file and reason; file output then stops until the box is cleared.
TEST(TorvaneOutputFile, AFailedReportIsNamedAndStopsTheFileOutput) {
    Test_Support::Scratch_Dir dir("torvane_output_full");
    const std::string path = dir.file("Nereval.txt");
    std::string message;
    Torvane::Output_File f(path);
    ASSERT_TRUE(f.poll(true, message));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
    rlimit at_banner = before;
    at_banner.rlim_cur = Torvane::Output_Banner.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &at_banner), 0);
    const bool appended = f.append("a report", message);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signal_before);
    EXPECT_FALSE(appended);
    EXPECT_EQ(message.rfind("Error writing file: " + path + " (", 0), 0u) << message;
    EXPECT_FALSE(f.on());
    EXPECT_TRUE(f.poll(true, message)) << "no box at every message";
    EXPECT_FALSE(f.on());
    EXPECT_TRUE(f.poll(false, message));
    ASSERT_TRUE(f.poll(true, message)); // cleared and ticked again: the reports go on at the end
    EXPECT_TRUE(f.append("next", message)) << message;
    EXPECT_EQ(Test_Support::File_Text(path), std::string(Torvane::Output_Banner) + "next\n");
}

} // namespace
