// The working lattice is one per thread, and the forms that take a lattice or a record never read it:
// the Z-lattice test after a GEN group keeps its answer whatever is built later or elsewhere.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/sym_oper.hpp"

using namespace TSML_Symmetry;

namespace {

const Vec3f Third{1.0f / 3, 2.0f / 3, 0};

SpaceGroup_Type z_group() {
    SpaceGroup_Type g;
    const std::vector<std::string> gen{"x+1/3,y+2/3,z", "-y,x-y,z"};
    Set_SpaceGroup("", g, std::span<const std::string>(gen), 2, "GEN");
    return g;
}

} // namespace

TEST(WorkLattice, AGroupBuiltInAnotherThreadLeavesThisThreadsLatticeAlone) {
    const SpaceGroup_Type z = z_group();
    ASSERT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_TRUE(Is_Lattice_Vector(Third, "Z"));
    std::thread other([] {
        SpaceGroup_Type g;
        Set_SpaceGroup("P 21/c", g);
        EXPECT_FALSE(Is_Lattice_Vector(Third, "Z"));
    });
    other.join();
    EXPECT_TRUE(Is_Lattice_Vector(Third, "Z"));
    EXPECT_TRUE(Is_Lattice_Vector(Third, z));
}

TEST(WorkLattice, FormsTakingTheLatticeOrTheRecordKeepTheirAnswer) {
    const SpaceGroup_Type z = z_group();
    const Symmetry_Work_State lattice = Work_State;
    SpaceGroup_Type p21c;
    Set_SpaceGroup("P 21/c", p21c);
    // The old forms follow the group built last, the others the lattice or record they are given.
    EXPECT_FALSE(Is_Lattice_Vector(Third, "Z"));
    EXPECT_TRUE(Is_Lattice_Vector(Third, "Z", lattice));
    EXPECT_TRUE(Is_Lattice_Vector(Third, z));
    EXPECT_FALSE(Is_Lattice_Vector(Third, p21c));

    const Sym_Oper_Type a{Identity_Rotation, {0, 0, 0}};
    const Sym_Oper_Type b{Identity_Rotation, Third};
    EXPECT_FALSE(Equal_Operator_Lattice(a, b, "Z"));
    EXPECT_TRUE(Equal_Operator_Lattice(a, b, "Z", lattice));
    EXPECT_TRUE(Equal_Operator_Lattice(a, b, z.Centring_Vectors));
    EXPECT_FALSE(Equal_Operator_Lattice(a, b, p21c.Centring_Vectors));
    // Conventional letters need no lattice.
    const Sym_Oper_Type c{Identity_Rotation, {0.5f, 0.5f, 0.5f}};
    EXPECT_TRUE(Equal_Operator_Lattice(a, c, "I", lattice));
    EXPECT_FALSE(Equal_Operator_Lattice(a, c, "C", lattice));
}

TEST(WorkLattice, EightThreadsBuildTheSameGroupsAsOne) {
    const std::vector<std::string> symbols{"F d -3 m", "P 21/c", "R -3 c", "I 41/a m d", "P 63/m m c", "C m c m",
                                           "P n m a", "I a -3 d", "P 4/n m m", "F m -3 m", "P -1", "R 3 m :R", "GEN", "ITC"};
    const std::vector<Vec3f> sites{{0.125f, 0.125f, 0.125f}, {0.1f, 0.2f, 0.3f}, {0, 0, 0}, {0.25f, 0.25f, 0.25f}};
    struct Result {
        int multiplicity = 0;
        std::vector<std::string> texts, positions;
        std::vector<int> site_counts;
        bool z_answer = false;
    };
    auto run = [&](const std::string& symbol) {
        Result r;
        SpaceGroup_Type g;
        if (symbol == "GEN") {
            const std::vector<std::string> gen{"x+1/2,y,z+1/2", "-y,x,z", "-x,-y,-z"};
            Set_SpaceGroup("", g, std::span<const std::string>(gen), 3, "GEN");
        } else if (symbol == "ITC") {
            Set_SpaceGroup("62", g, "ITC");
        } else {
            Set_SpaceGroup(symbol, g);
        }
        r.multiplicity = g.Multiplicity;
        for (const auto& t : g.Op_Texts) r.texts.push_back(t.str());
        for (int i = 0; i < g.Wyckoff->Orbit_Count; ++i)
            for (const std::string& p : g.Wyckoff->Orbits[std::size_t(i)].Positions) r.positions.push_back(p);
        for (const Vec3f& x : sites) r.site_counts.push_back(Site_Multiplicity(x, g));
        r.z_answer = Is_Lattice_Vector(Third, "Z");
        return r;
    };
    std::vector<Result> single;
    for (const std::string& s : symbols) single.push_back(run(s));

    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (std::size_t k = 0; k < symbols.size(); ++k) {
                    const std::size_t i = (k + std::size_t(t)) % symbols.size();
                    const Result r = run(symbols[i]);
                    const Result& e = single[i];
                    if (r.multiplicity != e.multiplicity || r.texts != e.texts || r.positions != e.positions ||
                        r.site_counts != e.site_counts || r.z_answer != e.z_answer)
                        ++mismatches[std::size_t(t)];
                }
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[std::size_t(t)], 0) << "thread " << t;
}
