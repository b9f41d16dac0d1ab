#include <gtest/gtest.h>

#include <vector>

#include "plot/mouse_2d.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/profile_readers.hpp"

namespace quintaro {
namespace {

// Pointer x, then the reflections (1-based, list order, at most 28) that the independent filter of
// tools/quintaro_tables/prf_pointer_filter.py finds in pbso4.prf's reflection list: positions strictly
// within 0.02 of the window width of the pointer.
struct Case { float x; std::vector<int> found; };
const std::vector<Case> Cases = {
#include "prf_pointer_filter.inc"
};

TEST(PrfReflectionSearch, PbSO4MatchesTheIndependentFilter) {
    Quintaro_State s;
    s.store.entries.emplace_back();
    int status = -1;
    std::string msg;
    Read_Prf_File(std::string(TESSERA_TEST_DATA) + "/pbso4.prf", s.store[1].data, s.store[1].info, status, msg);
    ASSERT_EQ(status, 0) << msg;
    s.store[1].info.kind = "PRF";
    s.store.prf_loaded = true;
    ASSERT_TRUE(Remake_Ranges(s));
    ASSERT_EQ(s.store.prf_active, 1);
    const auto& f = s.rietveld;
    const float y = f.TickBase + 0.5f * (f.TickTop[0] + f.TickBottom[std::size_t(f.NPhasesPRF - 1)]);
    for (const Case& c : Cases) {
        Reflection_Search saved;
        const auto r = Search_PRF_Refl(s, saved, c.x, y);
        std::vector<int> got(r.found.begin(), r.found.begin() + r.count);
        EXPECT_EQ(got, c.found) << c.x;
    }
}

} // namespace
} // namespace quintaro
