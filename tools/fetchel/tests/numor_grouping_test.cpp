// Numor selection of a run and the four grouping rules, with the edge cases of each.
#include <gtest/gtest.h>

#include <sstream>

#include "fetchel/numor_grouping.hpp"

namespace {

using namespace Fetchel;

Retrieval_Settings blocks(std::vector<std::pair<int, int>> b, int step = 1, int skip = 0) {
    Retrieval_Settings s;
    s.n_blocks = int(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        s.first_numor[i] = b[i].first;
        s.last_numor[i] = b[i].second;
    }
    s.step = step;
    s.skip = skip > 0;
    s.skip_divisor = skip;
    return s;
}

TEST(Selected_Numors, BlocksStepsAndSkips) {
    struct Case { Retrieval_Settings s; std::vector<int> expect; };
    const Case cases[] = {
        {blocks({{10, 12}, {11, 20}}), {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},  // overlapping: once each
        {blocks({{1, 10}}, 3), {1, 4, 7, 10}},
        {blocks({{1, 3}, {8, 9}}), {1, 2, 3, 8, 9}},
        {blocks({{100, 110}}, 1, 3), {100, 101, 103, 104, 106, 107, 109, 110}},       // multiples of 3 left out
        {blocks({{5, 5}}), {5}},
    };
    for (const Case& k : cases) EXPECT_EQ(Selected_Numors(k.s), k.expect);
    EXPECT_EQ(Numor_File_Name("/data/rk2/", 1234), "/data/rk2/001234");
}

TEST(Group_Numors, Rules) {
    std::ostringstream log;
    Retrieval_Settings s;
    Numor_Groups g = Group_Numors(s, {1, 2, 3}, {1, 1, 1}, log);
    EXPECT_EQ(g.files, 3);
    EXPECT_EQ(g.group, (std::vector<int>{1, 2, 3}));

    s.add = true;
    s.numors_per_file = 3;
    g = Group_Numors(s, {1, 2, 3, 4, 5, 6, 7, 8}, std::vector<float>(8, 10.0f), log);
    // eight numors by three: the last two make a third file of their own
    EXPECT_EQ(g.files, 3);
    EXPECT_EQ(g.group[5], 2);
    EXPECT_EQ(g.group[7], 3);
    EXPECT_EQ(g.left_over, 2);
    EXPECT_NE(log.str().find(" => Warning: the last file adds only the last 2 numors"), std::string::npos);

    s.numors_per_file = 0;
    s.dT = 0.0f;
    g = Group_Numors(s, {1, 2}, {5, 50}, log);
    EXPECT_EQ(g.files, 1);
    EXPECT_EQ(g.group, (std::vector<int>{1, 1}));

    s.dT = 2.0f;
    std::ostringstream tlog;
    g = Group_Numors(s, {11, 12, 13, 14}, {10.0f, 10.5f, 13.9f, 30.0f}, tlog);
    EXPECT_EQ(g.files, 3);
    EXPECT_EQ(g.group, (std::vector<int>{1, 1, 2, 3}));
    EXPECT_FALSE(g.unassigned);
    EXPECT_NE(tlog.str().find("      Numor: 000013  Interval:     2 Temperature(K):   13.900"), std::string::npos) << tlog.str();

    // 11.0 lies on the boundary of the interval centred at 10, and no interval is centred at 12
    s.dT = 1.0f;
    g = Group_Numors(s, {1, 2}, {10.0f, 11.0f}, log);
    EXPECT_TRUE(g.unassigned);
    EXPECT_EQ(g.group, (std::vector<int>{1, 0}));
}

} // namespace
