// The profile contributions file of the refined PbSO4 pattern, read back by the annealing's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "../../listing/tests/listing_fixture.hpp"
#include "refine/controlfile/spr_file.hpp"
#include "refine/run/refinement_cycles.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

std::string Data(const char* name) { return std::string(TESSERA_SOURCE_DIR) + "/refine/" + name; }

TEST(SprContributions, PbSO4PointsReadBack) {
    listing_tests::Listing_Run r;
    r.load_job(Data("console/tests/data/pbso4_xy.pcr"), {Data("data/tests/data/pbso4_xy.dat")},
               {{"   0   1   0   0   0   0\n!Ipr", "   0   0   0   0   0   0\n!Ipr"}});
    auto& st = *r.st;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    st.Ph.Jbt(1) = 2; // the points of a profile-matching phase
    st.Pat.Spr_File(1) = "pbso4";
    refine::Write_Spr_Contributions(st, 1, st.Pat.NPTS(1));
    const auto res = refine::Read_Spr_Points("pbso4.spr", 0, st.Dims.MaxREFLX);
    ASSERT_TRUE(res.ok) << (res.message.empty() ? "" : res.message.back());
    // One point per first-wavelength reflection inside the range (two peaks may share a point), less
    // the last point of the list, which is not written.
    int inside = 0;
    const auto& D = st.Dyn;
    for (int k = 1; k <= st.PP.Phase_Nref(1, 1); ++k)
        if (refine::Unpack_Reflection_Code(D.IREFS(k, 1)).w == 1 && D.REFS(k, 2, 1) < st.Pat.THMAX(1)) ++inside;
    EXPECT_GT(res.npoi, inside / 2);
    EXPECT_LE(res.npoi, inside - 1);
    EXPECT_EQ(res.count, res.npoi);
    int with_share = 0;
    float prev = -1.0f;
    for (const auto& p : res.points) {
        EXPECT_GT(p.x, prev); // ascending positions, each point once
        prev = p.x;
        EXPECT_TRUE(std::isfinite(p.ycal)); // observed less the background as it is, below zero too
        if (p.nref > 0 && p.yobs > 0.0f) ++with_share;
        for (float c : p.contrib) EXPECT_GE(c, 0.0f);
    }
    EXPECT_GT(with_share, res.npoi / 2);
    // Neff is in the numbering of the point lines: the last reflection the last point names, so that an
    // annealing that takes Num_Ref from it keeps every point.
    int last_named = 0;
    for (const auto& p : res.points) last_named = std::max(last_named, st.Dims.MaxREFLX - p.pos_first + 1);
    EXPECT_EQ(res.neff, last_named);
    EXPECT_EQ(refine::Read_Spr_Points("pbso4.spr", res.neff, st.Dims.MaxREFLX).count, res.npoi);
    std::ifstream in("pbso4.spr");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, text.find('\n')), "! Npoi  Neff x-unit");
    EXPECT_NE(text.find("2theta     2theta1     2theta2"), std::string::npos);
}

} // namespace
