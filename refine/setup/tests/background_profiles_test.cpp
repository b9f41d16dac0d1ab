// Additional background profiles: the file names made from the data file or given by code (a tenth
// profile included), both file layouts, the stops at a point that does not read, the listing and the
// table that grows for a later pattern.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "refine/setup/background_curve.hpp"
#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

void two_profiles(Setup_Run_Dir& r, int npts) {
    auto& P = r.st->Pat;
    P.Glb_More(1) = 2;
    P.N_BGPROF(1) = 2;
    P.NPTS(1) = npts;
    P.Dat_File(1) = "scan12";
    P.Glb_Par(291, 1) = 1.5f;
    P.Glb_Par(292, 1) = -0.25f;
    P.Glb_Mult(291, 1) = 11.0f;
}

TEST(BackgroundProfiles, NamesLayoutsAndListing) {
    Setup_Run_Dir r;
    two_profiles(r, 4);
    r.write("empty1.bac", "XYDATA\nTITLE two\n\n\n\n\n 10 5\n 11 8\n 12 7\n 13 6\n");
    r.st->Pat.BGPROF_CODE(2, 1) = "empty1";
    r.st->Pat.Ins(1) = 10;
    // The X-Y layout is the pattern's (Ins 10): both files skip six lines.
    r.write("scan12_1.bac", "1\n2\n3\n4\n5\n6\n 10 1\n 11 2\n 12 3\n 13 4\n");
    refine::Read_Background_Profiles(*r.st, r.cx, 1);
    const auto& B = r.st->Pat.Bkg_Profiles;
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(B(i, 1, 1), float(i));
    // The XYDATA form of the file has its five heading lines.
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(B(i, 2, 1), float(std::vector<int>{5, 8, 7, 6}[i - 1]));
    const auto L = r.listing();
    const std::vector<std::string> want = {
        "",
        " => Additional background profiles read :  2",
        "    Coefficients of the linear combination and codes : ",
        "      1.5000     -0.2500",
        "     11.0000      0.0000",
        "",
        "    Background profile #1 read from file: scan12_1.bac",
        "    Background profile #2 read from file: empty1.bac",
        " "};
    EXPECT_EQ(L, want);
}

// A file that does not give every point of the pattern stops the run at the line that fails it, where a
// point of an X-Y file was set to 0 with a note and the run went on.
TEST(BackgroundProfiles, APointThatDoesNotReadStopsTheRun) {
    struct Case {
        int ins;
        const char* file;
        const char* what;
        int line;
    };
    const Case cases[] = {
        {10, "1\n2\n3\n4\n5\n6\n 10 7\n 11 8\n", "2 points where the pattern has 4", 8},
        {10, "1\n2\n3\n4\n5\n6\n 10 7\n 11 x\n 12 3\n 13 4\n", "", 8},
        {10, "1\n2\n3\n4\n5\n6\n 10 7\n 11 8\n 12 nan\n 13 4\n", "", 9},
        {10, "1\n2\n3\n4\n5\n6\n 10 7\n 11 8\n 12 1e39\n 13 4\n", "", 9},
        {0, "title\n 1 2\n 3 x\n", "Unreadable background points", 3},
        {0, "title\n 1 2\n 3 nan\n", "Value that is not a finite number among the background points", 3},
        {0, "title\n 1 2\n 3\n", "End of file reading background points", 3},
        {0, "title\n 1 2\n\n 3 1e39\n", "Value that is not a finite number among the background points", 4},
    };
    for (const auto& c : cases) {
        Setup_Run_Dir r;
        two_profiles(r, 4);
        r.st->Pat.N_BGPROF(1) = 1;
        r.st->Pat.Ins(1) = c.ins;
        r.write("scan12_1.bac", c.file);
        EXPECT_EQ(r.stop_of([&] { refine::Read_Background_Profiles(*r.st, r.cx, 1); }),
                  " Error reading the background file: scan12_1.bac")
            << c.file;
        const std::string at = " in background file scan12_1.bac, line " + std::to_string(c.line);
        const std::string line = std::string(" => ") + c.what + at;
        bool listed = false;
        for (const auto& l : r.listing())
            listed = listed || (l.find(" => " + std::string(c.what)) == 0 && l.size() >= at.size() &&
                                l.compare(l.size() - at.size(), at.size(), at) == 0);
        EXPECT_TRUE(listed) << c.file;
        EXPECT_TRUE(r.said_part(*c.what ? line : at)) << c.file;
    }
}

TEST(BackgroundProfiles, FreeFormatSpansLines) {
    Setup_Run_Dir f;
    two_profiles(f, 4);
    f.write("scan12_1.bac", "title\n 1 2\n 3\n 4\n");
    f.write("scan12_2.bac", "title\n 4*2.0\n");
    refine::Read_Background_Profiles(*f.st, f.cx, 1);
    EXPECT_FLOAT_EQ(f.st->Pat.Bkg_Profiles(3, 1, 1), 3.0f);
    EXPECT_FLOAT_EQ(f.st->Pat.Bkg_Profiles(4, 2, 1), 2.0f);
}

TEST(BackgroundProfiles, StopsAndTheTenthProfile) {
    {
        Setup_Run_Dir r;
        two_profiles(r, 3);
        EXPECT_EQ(r.stop_of([&] { refine::Read_Background_Profiles(*r.st, r.cx, 1); }),
                  " Error opening additional background file: scan12_1.bac");
        EXPECT_TRUE(r.said_part(" Error opening the file: scan12_1.bac"));
    }
    {
        // A named pipe in the file's place stops the run naming it (opened, it would wait for a writer).
        Setup_Run_Dir r;
        two_profiles(r, 3);
        ASSERT_EQ(mkfifo(r.dir.file("scan12_1.bac").c_str(), 0600), 0);
        EXPECT_EQ(r.stop_of([&] { refine::Read_Background_Profiles(*r.st, r.cx, 1); }),
                  " Error opening additional background file: scan12_1.bac (The file scan12_1.bac is a named pipe, not a "
                  "regular file)");
    }
    {
        Setup_Run_Dir r;
        two_profiles(r, 3);
        r.write("scan12_1.bac", "title\n 1 x 3\n");
        EXPECT_EQ(r.stop_of([&] { refine::Read_Background_Profiles(*r.st, r.cx, 1); }),
                  " Error reading the background file: scan12_1.bac");
        EXPECT_TRUE(r.said_part(" => Unreadable background points in background file scan12_1.bac, line 2"));
    }
    {
        // Ten profiles without codes: the tenth is scan12_10.bac.
        Setup_Run_Dir r;
        two_profiles(r, 2);
        r.st->Pat.N_BGPROF(1) = 10;
        for (int j = 1; j <= 10; ++j) r.write("scan12_" + std::to_string(j) + ".bac", "t\n " + std::to_string(j) + " 0\n");
        refine::Read_Background_Profiles(*r.st, r.cx, 1);
        EXPECT_FLOAT_EQ(r.st->Pat.Bkg_Profiles(1, 10, 1), 10.0f);
        // A later pattern with more points grows the table and keeps the first pattern's values.
        auto& P = r.st->Pat;
        P.Glb_More(2) = 3;
        P.N_BGPROF(2) = 1;
        P.NPTS(2) = 5;
        P.Dat_File(2) = "other";
        r.write("other_1.bac", "t\n 1 2 3 4 5\n");
        refine::Read_Background_Profiles(*r.st, r.cx, 2);
        EXPECT_FLOAT_EQ(P.Bkg_Profiles(5, 1, 2), 5.0f);
        EXPECT_FLOAT_EQ(P.Bkg_Profiles(1, 10, 1), 10.0f);
        // MORE 1 reads nothing.
        P.Glb_More(2) = 1;
        P.Dat_File(2) = "missing";
        EXPECT_EQ(r.stop_of([&] { refine::Read_Background_Profiles(*r.st, r.cx, 2); }), "");
    }
}

} // namespace
