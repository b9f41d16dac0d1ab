// The metric check: the cells a group allows pass, a cell that breaks one of its rotations is named by it.
#include <gtest/gtest.h>

#include <algorithm>

#include "cell/crystal_cell.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/metric_symmetry.hpp"
#include "symmetry/spacegroup_record.hpp"

using namespace TSML_Symmetry;

// Each case builds its group, turns the cell into a metric tensor and asks for the first operator
// whose rotation changes it. P 4/m m m shows the rule: the four-fold swaps a and b, so 4.0 against
// 1.23 fails, while P -1 holds just the identity and the inversion, which keep any cell.
TEST(MetricSymmetry, CellsThatBreakTheirGroup) {
    struct Case {
        const char* group;
        TSML_Crystal_Metrics::Vec3 lengths, angles;
        bool kept;
    } const cases[] = {
        {"P n m a", {10.33f, 6.01f, 4.69f}, {90, 90, 90}, true},
        {"P n m a", {10.33f, 6.01f, 4.69f}, {90, 1.23f, 90}, false}, // "1.2.3" once read as 1.23
        {"P 1 21/c 1", {5.1f, 7.3f, 8.2f}, {90, 104.3f, 90}, true},
        {"P 1 21/c 1", {5.1f, 7.3f, 8.2f}, {90, 104.3f, 91}, false},
        {"P 4/m m m", {4.0f, 4.0f, 7.0f}, {90, 90, 90}, true},
        {"P 4/m m m", {4.0f, 1.23f, 7.0f}, {90, 90, 90}, false},
        {"P 63/m m c", {2.46f, 2.46f, 6.7f}, {90, 90, 120}, true},
        {"P 63/m m c", {2.46f, 2.46f, 6.7f}, {90, 90, 90}, false},
        {"R -3 c", {5.523f, 5.523f, 13.36f}, {90, 90, 120}, true},
        {"F m -3 m", {5.4309f, 5.4310f, 5.4309f}, {90, 90, 90}, true}, // rounding of a written cell
        {"F m -3 m", {5.43f, 5.43f, 5.5f}, {90, 90, 90}, false},
        {"P -1", {5.1f, 1.23f, 8.2f}, {70, 80, 100}, true},
    };
    for (const Case& c : cases) {
        SpaceGroup_Type g;
        Set_SpaceGroup(c.group, g);
        // A group that failed to build must stop here, since a count below zero would wrap when
        // cast to std::size_t.
        ASSERT_GT(g.Multiplicity, 0) << c.group;
        const auto gd = TSML_Crystal_Metrics::Metric_From_Parameters(c.lengths, c.angles);
        // span::first needs a count within the span, so the multiplicity is capped by the
        // operators held.
        const std::size_t n = std::min(g.Ops.size(), std::size_t(g.Multiplicity));
        // A negative result means that no operator breaks the metric; otherwise it points at one.
        EXPECT_EQ(First_Operator_Breaking_Metric(gd, std::span(g.Ops).first(n)) < 0, c.kept)
            << c.group << " " << c.lengths[1] << " " << c.angles[1];
    }
}
