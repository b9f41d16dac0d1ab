// The job from the command line and from chosen paths: the folder kept, the extension cut at the last
// "." of the file-name part only; a folder, an empty name or an unreadable file gives no job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "orvex/job_names.hpp"

using namespace orvex;
namespace fs = std::filesystem;

TEST(Job_Names, CutExtension) {
    const struct {
        const char* path;
        const char* job;
    } cases[] = {{"my.job.pcr", "my.job"}, {"/data/my.job.pcr", "/data/my.job"}, {"a.b", "a"},
                 {"plain", "plain"},         {"/x.y/plain", "/x.y/plain"},     {"/x.y/.hidden", "/x.y/.hidden"},
                 {"rel/a b.pcr", "rel/a b"}};
    for (const auto& c : cases) EXPECT_EQ(Cut_Extension(c.path), c.job) << c.path;
    EXPECT_EQ(Folder_Of("/data/x.pcr"), "/data");
    EXPECT_EQ(Folder_Of("x.pcr"), "");
    EXPECT_EQ(Name_Of("/data/x"), "x");
}

TEST(Job_Names, CommandLine) {
    const fs::path dir = fs::temp_directory_path() / "orvex-names-test";
    fs::create_directories(dir / "sub.folder");
    std::ofstream(dir / "my.job.pcr") << "x";
    auto job = [&](const char* arg) {
        const char* args[] = {arg};
        return Read_Command_Line(1, args, dir.string());
    };
    EXPECT_EQ(job("my.job.pcr").job, (dir / "my.job").string());
    EXPECT_EQ(job((dir / "my.job.pcr").c_str()).job, (dir / "my.job").string());
    EXPECT_EQ(job("sub.folder/../my.job.pcr").job, (dir / "my.job").string());
    EXPECT_EQ(job("missing.pcr").job, (dir / "missing").string()); // the load reports it
    // a typed name loses only ".pcr": sample_1.5K is its own job, not sample_1
    EXPECT_EQ(job("sample_1.5K").job, (dir / "sample_1.5K").string());
    EXPECT_EQ(job("sample_1.5K.PCR").job, (dir / "sample_1.5K").string());
    for (const char* bad : {"", "   ", "sub.folder"}) {
        const auto r = job(bad);
        EXPECT_TRUE(r.job.empty()) << bad;
        EXPECT_FALSE(r.message.empty()) << bad;
    }
    EXPECT_TRUE(Read_Command_Line(0, nullptr, dir.string()).job.empty());
    EXPECT_TRUE(Read_Command_Line(0, nullptr, dir.string()).message.empty());
    fs::remove_all(dir);
}
