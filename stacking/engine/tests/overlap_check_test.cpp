// The atom-overlap check: close pairs by occupancy, centrosymmetric images, folding, layers that
// reach into the one below, and the report limit.
#include <gtest/gtest.h>

#include "stacking/engine/overlap_check.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {

// Runs the overlap check on small hand-built layers and looks for phrases in its report. The
// helper check() puts the atoms into layer definition 1, sets a 5 x 5 x 10 cell, runs the check
// and returns the text it wrote. Fixture settings such as transitions and layer heights outlast a
// call, so a test sets them first and can call check() again on the same fixture.
std::string check(Fixture& f, std::vector<Layer_Atom> atoms, int symmetry = 0) {
    f.s.def(1).atoms = std::move(atoms);
    f.s.def(1).atom_numbers.clear();
    // The numbers follow the list from 1, so "number   2" in a report is the second atom passed
    // in.
    for (std::size_t a = 0; a < f.s.def(1).atoms.size(); ++a) f.s.def(1).atom_numbers.push_back(static_cast<int>(a + 1));
    f.s.def(1).layer_symmetry = symmetry;
    f.s.cell_a = f.s.cell_b = 5.0;
    f.s.cell_c = 10.0;
    // Reading the text also empties it; without this, a message left from an earlier step could
    // satisfy the next search.
    f.text();
    Check_Atom_Overlaps(f.s);
    return f.text();
}

} // namespace

TEST(OverlapCheck, PairsWithinALayer) {
    Fixture f(1);
    // Two atoms on one site may share it while their occupancies add up to no more than 1: 0.5 +
    // 0.5 passes.
    EXPECT_NE(check(f, {{"C", {0.2, 0.2, 0.1}, 0, 0.5}, {"C", {0.2, 0.2, 0.1}, 0, 0.5}}).find(" => No overlap of atoms has been detected"),
              std::string::npos);
    // The atoms lie 0.018 x 5 = 0.09 apart along a and along b, and 0.6 + 0.6 = 1.2 exceeds full
    // occupancy.
    const std::string t = check(f, {{"C", {0.2, 0.2, 0.1}, 0, 0.6}, {"O", {0.218, 0.218, 0.1}, 0, 0.6}});
    EXPECT_NE(t.find(" WARNING: Atom O (number   2) and atom C (number   1)"), std::string::npos) << t;
    EXPECT_NE(t.find("          are too close in layer  1"), std::string::npos);
    EXPECT_NE(t.find(" Their combined occupancy is   1.2000    "), std::string::npos);
    // An atom at the origin of a centrosymmetric layer meets its own image.
    const std::string c = check(f, {{"C", {0.0, 0.0, 0.0}, 0, 1.0}}, 1);
    EXPECT_NE(c.find("(inverted) are too close in layer  1"), std::string::npos) << c;
    // 0.999995 folds onto 0; 0.99 does not, and differences are not wrapped.
    EXPECT_NE(check(f, {{"C", {0.999995, 0.3, 0.1}, 0, 1}, {"C", {0.0, 0.3, 0.1}, 0, 1}}).find("WARNING"), std::string::npos);
    // Across the cell edge these atoms are only 0.01 apart, but they are compared as 0.99 x 5 =
    // 4.95.
    EXPECT_EQ(check(f, {{"C", {0.99, 0.3, 0.1}, 0, 1}, {"C", {0.0, 0.3, 0.1}, 0, 1}}).find("WARNING"), std::string::npos);
    // The report stops after 100 findings.
    std::vector<Layer_Atom> many(15, Layer_Atom{"C", {0.5, 0.5, 0.2}, 0, 1});
    // Fifteen coincident atoms make 15 x 14 / 2 = 105 pairs, just enough to pass the limit.
    const std::string m = check(f, many);
    EXPECT_NE(m.find(" => WARNING: Number of errors exceeds   100"), std::string::npos);
    EXPECT_EQ(m.find("No overlap"), std::string::npos);
}

TEST(OverlapCheck, LayersReachingBelow) {
    Fixture f(2);
    f.s.n_layer_defs = 1;
    f.s.layer_def(2) = 1;
    f.s.def(1).layer_top = 0.5;
    f.s.def(1).layer_bottom = 0.0;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            // A step of 0.4 in z is less than the layer height of 0.5, so neighbouring layers
            // interpenetrate by 0.1.
            f.transition(i, j, 0.5, 0, 0, 0.4);
            f.s.trans_exists(i, j) = true;
        }
    const std::string t = check(f, {{"C", {0.1, 0.1, 0.0}, 0, 1}, {"C", {0.6, 0.6, 0.5}, 0, 1}});
    EXPECT_NE(t.find(" WARNING: Atoms from layer  2 extend into layer  1"), std::string::npos) << t;
    f.s.trans_exists(1, 2) = f.s.trans_exists(2, 1) = false;
    EXPECT_NE(check(f, {{"C", {0.1, 0.1, 0.0}, 0, 1}}).find("No overlap"), std::string::npos);
}
