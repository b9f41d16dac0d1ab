// The propagation vectors of the set-up: the k / -k flags with the lattice, the not-used marks of an
// augmented list and the listing texts.
#include <gtest/gtest.h>

#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"
#include "symmetry/construction.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// Runs Report_Propagation_Vectors on phase 1 for a table of vector lists and compares both results
// it leaves: the marks in K_Equiv and the complete listing. A case gets its own Setup_Run_Dir, so
// its listing holds nothing from the case before. A last run on a fresh state, with no vectors
// entered, must leave the listing empty.
TEST(PropagationVectorsSetup, FlagsMarksAndListing) {
    struct Case {
        const char* what;
        const char* group;
        const char* flag;
        std::vector<std::array<float, 3>> k;
        // Expected K_Equiv, one entry per row of k. In P, (1/2 0 0) and (-1/2 0 0) differ by (1 0
        // 0), a reciprocal lattice vector, so both are marked 1. In I, twice (1/2 1/2 1/2) is (1 1
        // 1), whose index sum 3 is odd, so the mark stays 0.
        std::vector<int> equiv;
        std::vector<std::string> listing;
    };
    // The first and last cases share vectors and marks and differ in the flag: with "Y" the second
    // vector carries the "Not used" text, with "X" it is listed without it.
    const std::vector<Case> cases = {
        {"(1/2 0 0) and its opposite in P", "P 1", "Y", {{0.5f, 0, 0}, {-0.5f, 0, 0}}, {1, 1},
         {"", " => The list of [K] vectors has been augmented with [-K]", "",
          " => Number of propagation vectors [K]+[-K] =   2 -> The effective number may be lower if some Ks are equivalent to -K",
          " => Vector [K]:   1  0.5000  0.0000  0.0000", "          Code:   1    0.00    0.00    0.00",
          " => Vector [K]:   2 -0.5000  0.0000  0.0000 -> Not used (eq. to a previous k-vector)",
          "          Code:   2    0.00    0.00    0.00"}},
        {"(0.1 0 0): no mark cleared", "P 1", "Y", {{0.1f, 0, 0}, {-0.1f, 0, 0}}, {0, 0},
         {"", " => The list of [K] vectors has been augmented with [-K]", "",
          " => Number of propagation vectors [K]+[-K] =   2 -> The effective number may be lower if some Ks are equivalent to -K",
          " => Vector [K]:   1  0.1000  0.0000  0.0000", "          Code:   1    0.00    0.00    0.00",
          " => Vector [K]:   2 -0.1000  0.0000  0.0000", "          Code:   2    0.00    0.00    0.00"}},
        {"(1 1 1)/2 is not a vector of I's lattice twice over", "I m -3 m", "N", {{0.5f, 0.5f, 0.5f}}, {0},
         {"", " => Number of propagation vectors [K] =   1",
          " => Vector [K]:   1  0.5000  0.5000  0.5000", "          Code:   1    0.00    0.00    0.00"}},
        {"another flag: augmented texts, no mark cleared", "P 1", "X", {{0.5f, 0, 0}, {-0.5f, 0, 0}}, {1, 1},
         {"", " => The list of [K] vectors has been augmented with [-K]", "",
          " => Number of propagation vectors [K]+[-K] =   2 -> The effective number may be lower if some Ks are equivalent to -K",
          " => Vector [K]:   1  0.5000  0.0000  0.0000", "          Code:   1    0.00    0.00    0.00",
          " => Vector [K]:   2 -0.5000  0.0000  0.0000", "          Code:   2    0.00    0.00    0.00"}},
    };
    for (const Case& c : cases) {
        Setup_Run_Dir r;
        auto& ph = r.st->Ph;
        // The group comes before the report because the lattice centring decides the marks.
        TSML_Symmetry::Set_SpaceGroup(c.group, ph.Phase_SpaceGroup(1));
        // The count covers the list as entered, opposites included, so the two-row cases print 2
        // and not 4.
        ph.Nvk(1) = int(c.k.size());
        ph.Nvk_Minus(1) = c.flag;
        for (std::size_t i = 0; i < c.k.size(); ++i)
            for (int j = 0; j < 3; ++j) ph.Prop_Vec(1, int(i) + 1, j + 1) = c.k[i][std::size_t(j)];
        refine::Report_Propagation_Vectors(*r.st, r.cx, 1);
        for (std::size_t i = 0; i < c.equiv.size(); ++i) EXPECT_EQ(ph.K_Equiv(1, int(i) + 1), c.equiv[i]) << c.what;
        EXPECT_EQ(r.listing(), c.listing) << c.what;
    }
    // No vectors: nothing written.
    Setup_Run_Dir r;
    refine::Report_Propagation_Vectors(*r.st, r.cx, 1);
    EXPECT_TRUE(r.listing().empty());
}

} // namespace
