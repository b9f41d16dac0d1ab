/*
 * Checks the quick view in a scratch folder, without a window: a scan fills a Quick_View_State
 * with the readable profiles, a step changes the shown one, and a hand-over puts it into the main
 * store. The scan reports through callbacks, which the tests record and compare with the exact
 * texts. A scan has to succeed before a step or a hand-over, since both work on the state it
 * leaves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plot/quick_view.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

// Binary mode keeps the bytes unchanged for the scratch copies; a file that does not open gives an
// empty string.
std::string pbso4_text() {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/pbso4.prf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The callbacks capture this, so a Boxes must stay in place and outlive the calls it hands out.
struct Boxes {
    std::vector<std::string> errors, attention;
    int progress = 0;
    QV_Scan_Calls calls() {
        QV_Scan_Calls c;
        c.error_message = [this](std::string_view t) { errors.emplace_back(t); };
        c.attention = [this](std::string_view, std::string_view t) { attention.emplace_back(t); };
        c.progress = [this](int, int) { ++progress; };
        return c;
    }
};

TEST(QuickView, ScanListsReadableFilesAndNamesTheOthers) {
    testing::Scratch dir;
    const std::string text = pbso4_text();
    dir.write("b.prf", text);
    dir.write("A.PRF", text);
    dir.write("c.drl", "");                       // empty
    // The length 11 is needed because of the embedded NUL: without it the string would end after
    // three bytes.
    dir.write("d.prf", std::string("\x01\x02\xff\x00garbage", 11)); // binary
    dir.write("notes.txt", "not a profile");
    Quick_View_State q;
    Boxes b;
    ASSERT_TRUE(QV_Scan(q, dir.dir.string(), '/', b.calls()));
    // Four of the five files have a PRF or DRL extension, in either case; notes.txt is not
    // counted.
    EXPECT_EQ(b.progress, 4);
    EXPECT_EQ(q.QVFileCount, 2);
    EXPECT_EQ(q.QVFiles, (std::vector<std::string>{"A.PRF", "b.prf"}));
    ASSERT_EQ(b.attention.size(), 1u);
    // d.prf comes before c.drl, so the names are not in one alphabetical order.
    EXPECT_EQ(b.attention[0], "Unkown format files:\r\rd.prf\rc.drl");
    EXPECT_TRUE(b.errors.empty());
    EXPECT_EQ(q.QVIndex, 1);
    // The flag drops the zero padding of the index only, never of the count.
    EXPECT_EQ(QV_Position_Status(q, true), "( 1 / 002 )");
    EXPECT_EQ(QV_Position_Status(q, false), "( 001 / 002 )");
    EXPECT_NE(QV_File_Status(q, '/').find("A.PRF   Temperature:"), std::string::npos) << QV_File_Status(q, '/');
    EXPECT_EQ(q.QVView, q.QVHome);
    EXPECT_GT(q.QVHome[1], q.QVHome[0]);
    EXPECT_LT(q.QVHome[2], q.QVHome[3]);

    // Stepping keeps the previous file when the next one no longer reads.
    std::string msg;
    // File numbers start at 1, so 2 is b.prf, which was readable during the scan.
    dir.write("b.prf", "rewritten");
    EXPECT_FALSE(QV_Show_File(q, 2, '/', msg));
    EXPECT_FALSE(msg.empty());
    EXPECT_EQ(q.QVIndex, 1);
    EXPECT_EQ(q.QVProfile.file_name, "A.PRF");
}

TEST(QuickView, FoldersWithoutFiles) {
    testing::Scratch dir;
    Quick_View_State q;
    Boxes b;
    EXPECT_FALSE(QV_Scan(q, dir.dir.string(), '/', b.calls()));
    EXPECT_EQ(b.errors.back(), "No PRF/DRL file in the selected directory ");
    // A candidate that does not read gives another message than a folder without candidates.
    dir.write("x.prf", "nothing");
    EXPECT_FALSE(QV_Scan(q, dir.dir.string(), '/', b.calls()));
    EXPECT_EQ(b.errors.back(), "No valid PRF file in the selected directory");
    EXPECT_EQ(q.QVFileCount, 0);
    EXPECT_FALSE(QV_Scan(q, dir.path("missing"), '/', b.calls()));
    EXPECT_NE(b.errors.back().find("missing"), std::string::npos);
}

TEST(QuickView, TextsOfTemperaturesAndNumbers) {
    EXPECT_EQ(QV_Temperature_Text(300.0f), "   Temperature:   300.00 K --    26.84 C");
    // Number fields are eight wide and grow when needed: 123456.00 takes nine characters.
    EXPECT_EQ(QV_Temperature_Text(123456.0f), "   Temperature: 123456.00 K -- 123182.84 C");
    EXPECT_EQ(QV_Number_Text(7), "007");
    EXPECT_EQ(QV_Number_Text(2000), "2000");
}

TEST(QuickView, HandOverByMode) {
    testing::Scratch dir;
    dir.write("a.prf", pbso4_text());
    Quick_View_State q;
    Boxes b;
    ASSERT_TRUE(QV_Scan(q, dir.dir.string(), '/', b.calls()));
    Quintaro_State s;
    std::string msg;
    for (const char* mode : {"calculation", "graph3d", "graph2dcontour"}) {
        s.plot_mode = mode;
        EXPECT_EQ(QV_Hand_Over(s, q, nullptr, msg), -1) << mode;
        EXPECT_EQ(msg, "Unable to add profile to main\rwindow in mode 2D contour, 3D, 3D Surf\ror fitting");
        EXPECT_EQ(s.store.nperfiles(), 0);
    }
    s.plot_mode = "none";
    // No question callback is needed here, as the store holds nothing to overwrite.
    ASSERT_EQ(QV_Hand_Over(s, q, nullptr, msg), 0) << msg;
    EXPECT_EQ(s.store.nperfiles(), 1);
    EXPECT_TRUE(s.store.prf_loaded);
    EXPECT_EQ(s.store[1].data.npts, q.QVPattern.npts);
    s.store.prf_active = 1;
    // A refinement profile is shown: No keeps it, Yes replaces it in its slot.
    s.plot_mode = "multi_log";
    int asked = 0;
    // Results: 1 when the user declines, 0 when the profile is stored, -1 when it is refused.
    EXPECT_EQ(QV_Hand_Over(s, q, [&](std::string_view t) {
                  ++asked;
                  EXPECT_NE(t.find("Do you want overwrite this profile?"), std::string_view::npos);
                  return false;
              }, msg), 1);
    // Counts the question and answers Yes, since the incremented value is above 0.
    EXPECT_EQ(QV_Hand_Over(s, q, [&](std::string_view) { return ++asked > 0; }, msg), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(s.store.nperfiles(), 1);
    // A full store refuses with the loaders' message.
    s.store.prf_loaded = false;
    while (s.store.nperfiles() < Max_Profiles) s.store.entries.push_back(s.store[1]);
    // With prf_loaded cleared there is no overwrite to ask about, so the full store decides.
    s.plot_mode = "multi";
    EXPECT_EQ(QV_Hand_Over(s, q, nullptr, msg), -1);
    EXPECT_EQ(msg, "The maximum number of profiles has been attained!");
    EXPECT_EQ(s.store.nperfiles(), Max_Profiles);
}

} // namespace
} // namespace quintaro
