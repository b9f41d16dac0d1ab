// Free units, path pieces and the columns of characters and texts in a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "math/file_names.hpp"
#include "math/units.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Text_Tools;

TEST(FreeUnit, SkipsOpenAndStandardUnits) {
    const std::string path = Test_Support::Scratch_File("free_unit.txt");
    int lun = 0;
    Get_Free_Unit(lun);
    EXPECT_EQ(lun, 1);
    ASSERT_EQ(Tessera::open_unit(1, path, Tessera::Unit_Action::Stream), 0);
    Get_Free_Unit(lun);
    EXPECT_EQ(lun, 2);
    for (int u = 2; u <= 499; ++u) {
        if (u != 5 && u != 6) {
            ASSERT_EQ(Tessera::open_unit(u, path, Tessera::Unit_Action::Append), 0) << u;
        }
    }
    Get_Free_Unit(lun);
    EXPECT_EQ(lun, -1);
    Tessera::close_unit(300);
    Tessera::close_unit(6); // a closed standard output is still not handed out
    Get_Free_Unit(lun);
    EXPECT_EQ(lun, 300);
    for (int u = 1; u <= 499; ++u)
        if (u != 5 && u != 6) Tessera::close_unit(u);
    Get_Free_Unit(lun);
    EXPECT_EQ(lun, 1);
}

TEST(PathPieces, AfterLastDirectoryExtension) {
    std::string r(12, '?');
    Text_After_Last("dir/sub/file.ext", "/", r);
    EXPECT_EQ(r, "file.ext    ");
    Text_After_Last("a::b::c", "::", r); // after the whole separator
    EXPECT_EQ(r, "c           ");
    Text_After_Last("abc", ";", r);
    EXPECT_EQ(r, "abc         ");

    Directory_Of_Path("c:\\data\\run1.dat", r);
    EXPECT_EQ(r, "c:\\data     ");
    Directory_Of_Path("run1.dat", r);
    EXPECT_EQ(r, "run1.dat    ");
    Directory_Of_Path("\\run1.dat", r);
    EXPECT_EQ(r, std::string(12, ' '));

    Extension_Of_Path("run1.dat", r);
    EXPECT_EQ(r, ".dat        ");
    Extension_Of_Path("run1.dat", r, false);
    EXPECT_EQ(r, "dat         ");
    Extension_Of_Path("archive.tar.gz", r);
    EXPECT_EQ(r, ".gz         ");
    Extension_Of_Path("README", r);
    EXPECT_EQ(r, std::string(12, ' '));
}

// Linux and Windows forms alike, whole results whatever the caller's variable held before.
TEST(PathPieces, BothSeparatorsAndWholeResults) {
    const struct {
        const char* path;
        const char* directory;
        const char* extension;
    } cases[] = {
        {"/data/my runs/pbso4.dat", "/data/my runs", ".dat"},
        {"../ex/abc", "../ex", ""},
        {"/data/run.1/abc", "/data/run.1", ""},
        {"/data/run.1/abc.tar.gz", "/data/run.1", ".gz"},
        {"/pbso4.dat", "/", ".dat"},
        {"runs/", "runs", ""},
        {"~/.zevra/Docs/.hidden", "~/.zevra/Docs", ""},
        {"/data/..", "/data", ""},
        {"name.", "name.", "."},
        {"/data/pbso4.dat   ", "/data", ".dat"}, // blank-padded
        {"c:\\data\\run1.dat", "c:\\data", ".dat"},
        {"c:\\run.1\\abc", "c:\\run.1", ""},
        {"c:\\data/mixed\\run1.dat", "c:\\data/mixed", ".dat"},
        {"\\run1.dat", "", ".dat"},
        {"run1.dat", "run1.dat", ".dat"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Directory_Of_Path(c.path), c.directory) << c.path;
        EXPECT_EQ(Extension_Of_Path(c.path), c.extension) << c.path;
        std::string d, e;
        Directory_Of_Path(c.path, d);
        Extension_Of_Path(c.path, e);
        EXPECT_EQ(d, c.directory) << c.path;
        EXPECT_EQ(e, c.extension) << c.path;
    }
    EXPECT_EQ(Extension_Of_Path("/data/run1.dat", false), "dat");
    std::string shorter(4, '?');
    Text_After_Last("/data/my runs/pbso4.dat", "/", shorter);
    EXPECT_EQ(shorter, "pbso4.dat");
    EXPECT_EQ(Text_After_Last("/data/my runs/pbso4.dat", "/"), "pbso4.dat");
}

TEST(Positions, CharacterOutsideQuotesAndTextOccurrences) {
    using V = std::vector<int>;
    EXPECT_EQ(Find_Char_Positions("a,\"b,c\",d", ','), (V{2, 8}));
    EXPECT_EQ(Find_Char_Positions("a,\"b,c", ','), (V{2}));
    EXPECT_EQ(Find_Char_Positions("a\"b\"c\"d\"", '"'), (V{4, 8})); // only closing quotes
    EXPECT_EQ(Find_Char_Positions("    ", ','), V{});
    EXPECT_EQ(Find_Char_Positions(",,,,,,,,,,", ',').size(), 10u);

    EXPECT_EQ(Find_Text_Positions("aaaa", "aa"), (V{1, 2, 3}));
    EXPECT_EQ(Find_Text_Positions("abc  ", "  "), (V{1, 2, 3}));
    EXPECT_EQ(Find_Text_Positions("ab", "abc"), V{});
    EXPECT_EQ(Find_Text_Positions("   ", "a"), V{});
}

// One job name for a file, however it was named: the last dot of the last path component.
TEST(PathPieces, JobNameOfAFile) {
    const struct { const char* name; const char* job; } cases[] = {
        {"a.b/c.d.tsl", "a.b/c.d"}, {"./x.tsl", "./x"},         {"../y/z", "../y/z"},
        {"my job.tsl", "my job"},   {"my runs/a b.c.tsl  ", "my runs/a b.c"}, {"run.d\\fcc", "run.d\\fcc"},
        {"fcc2_a0.1.lamr", "fcc2_a0.1"}, {".bashrc", ".bashrc"}, {"dir/.hidden", "dir/.hidden"},
        {"dir/..", "dir/.."},       {"x.", "x"},                {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Job_Name_Of(c.name), c.job) << c.name;
}

// A typed job name loses only the program's own extension: a job may hold dots, a folder's never count.
TEST(PathPieces, JobNameOfATypedNameKeepsForeignDots) {
    const struct { const char* name; const char* job; } pcr[] = {
        {"sample_1.5K", "sample_1.5K"}, {"sample_1.5K.pcr", "sample_1.5K"}, {"PBSO4.PCR", "PBSO4"},
        {"a.b/c", "a.b/c"},             {"run.pcr.d/x", "run.pcr.d/x"},     {"x.pcr  ", "x"},
        {".pcr", ".pcr"},               {"x.dat", "x.dat"},                 {"", ""},
    };
    for (const auto& c : pcr) EXPECT_EQ(Job_Name_Of(c.name, {".pcr"}), c.job) << c.name;
    const struct { const char* name; const char* job; } tsl_cif[] = {
        {"from.cif.d/rutile", "from.cif.d/rutile"}, {"from.cif.d/rutile.tsl", "from.cif.d/rutile"},
        {"r.tsl.cif", "r.tsl"}, {"r.cif.tsl", "r.cif"}, {"r.CIF", "r"}, {"r.v2", "r.v2"},
    };
    for (const auto& c : tsl_cif) EXPECT_EQ(Job_Name_Of(c.name, {".tsl", ".cif"}), c.job) << c.name;
}

// A name typed for a program that also takes its input file under any name: the file when it ends in the
// program's own extension, names a file, or no job's input is there; else a job with a dot of its own.
TEST(PathPieces, TypedJobOrInputFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tessera-typed-job";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"job.txt", "s_1.5K.inp", "both.v2", "both.v2.inp"}) std::ofstream(dir / f) << "x";
    const auto at = [&](const char* n) { return (dir / n).string(); };
    const struct { const char* name; const char* job; const char* file; } cases[] = {
        {"abc.inp", "abc", "abc.inp"},      {"job.txt", "job", "job.txt"},    {"s_1.5K", "s_1.5K", ""},
        {"s_1.5K.inp", "s_1.5K", "s_1.5K.inp"}, {"missing.txt", "missing", "missing.txt"}, {"plain", "plain", ""},
        {"both.v2", "both", "both.v2"},
    };
    for (const auto& c : cases) {
        const auto t = Typed_Job_Of(at(c.name), {".inp"});
        EXPECT_EQ(t.job, at(c.job)) << c.name;
        EXPECT_EQ(t.file, *c.file ? at(c.file) : std::string()) << c.name;
    }
    fs::remove_all(dir);
}

// A command-line name is the start folder's: relative names under it, absolute and bare ones (no start
// folder) as given; the folder and the name split at the last "/".
TEST(PathPieces, CommandLineFileOfTheStartFolder) {
    const struct { const char* arg; const char* start; const char* path; const char* folder; const char* name; } cases[] = {
        {"job.pcr", "/home/u/run", "/home/u/run/job.pcr", "/home/u/run", "job.pcr"},
        {"../data/x.prf", "/home/u/run/", "/home/u/run/../data/x.prf", "/home/u/run/../data", "x.prf"},
        {"sub dir/a b.smb  ", "/s", "/s/sub dir/a b.smb", "/s/sub dir", "a b.smb"},
        {"/abs/x.tsl", "/home/u", "/abs/x.tsl", "/abs", "x.tsl"},
        {"/x.tsl", "/home/u", "/x.tsl", "/", "x.tsl"},
        {"x.hkl", "", "x.hkl", "", "x.hkl"},
        {"d/x.hkl", "", "d/x.hkl", "d", "x.hkl"},
        {"", "/home/u", "", "", ""},
    };
    for (const auto& c : cases) {
        const Command_Line_File f = Command_Line_File_Of(c.arg, c.start);
        EXPECT_EQ(f.path, c.path) << c.arg;
        EXPECT_EQ(f.folder, c.folder) << c.arg;
        EXPECT_EQ(f.name, c.name) << c.arg;
    }
}

// The last working folder of a settings text, the rule of every window program's settings file.
TEST(PathPieces, LastFolderOfASettingsText) {
    const struct { const char* text; const char* folder; } cases[] = {
        {"! Last Working Directory \n  LastDirectory = /home/u/jobs\n   \n", "/home/u/jobs"},
        {"LASTD=/a\n", "/a"},
        {"lastdir = /a b/c  \r\n", "/a b/c"},
        {"\tLastDirectory\t= /t\n", "/t"},
        {"LastDirectory = /first\n  LastDirectory = /second\n", "/second"},
        {"LastDirectory = /kept\nLastDirectory =\n", "/kept"},
        {"! LastDirectory = /comment\n", ""},
        {"LastDirectory /no/equals\n", ""},
        {"Last = /x\n", ""},
        {"  Editor = vi\n  Corvalin = crvk\n", ""},
        {"LastDirectory = /x = y", "/x = y"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Last_Folder_Of(c.text), c.folder) << c.text;
}
