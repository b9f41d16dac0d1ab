// The binned neighbour search against the plain scan it replaces: on random structures (atoms outside
// the cell, on the cell edges, cells smaller than the search distance, huge coordinates) every slot of
// the table is the one a scan over all images and all translations gives, in the same order. Also the
// table owned by the caller, filled from several threads at once.
#include "atoms/coordination.hpp"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "atoms/neighbours.hpp"
#include "geometry_test_support.hpp"
#include "symmetry/sym_oper.hpp"

using namespace TSML_Geometry;

namespace {

struct Slot {
    int atom = 0, op = 0;
    float dist = 0.0f;
    Vec3 trans{};
    bool operator==(const Slot&) const = default;
};

// Every operator image of every atom, every translation of the whole range, no pre-test and no grid.
std::vector<std::vector<Slot>> plain_scan(float dmax, const geometry_test::Structure& s) {
    static constexpr std::array<Vec3, 1> origin{Vec3{0.0f, 0.0f, 0.0f}};
    const Neighbour_Box box = Make_Neighbour_Box(dmax, s.cell.Rec_Lengths);
    const int nops = std::min<int>(s.group.Multiplicity, static_cast<int>(s.group.Ops.size()));
    std::vector<std::vector<Slot>> out(static_cast<std::size_t>(s.atoms.N_Atoms));
    std::vector<Vec3> accepted;
    for (int i = 0; i < s.atoms.N_Atoms; ++i) {
        const Vec3 xo = s.atoms.Atoms[i].X;
        for (int k = 0; k < s.atoms.N_Atoms; ++k) {
            accepted.assign(1, xo);
            for (int j = 0; j < nops; ++j) {
                const Vec3 y = TSML_Symmetry::Transform_Point(s.group.Ops[j], s.atoms.Atoms[k].X);
                Search_Images_Core(xo, y, box, origin, accepted, [&](const Vec3& z, const Vec3& tn) {
                    const float d = Orth_Length(s.cell.Cr_Orth_cel, {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
                    if (d > dmax || d < 0.001f) return Image_Verdict::Rejected;
                    out[i].push_back({k + 1, j + 1, d, tn});
                    return Image_Verdict::Accepted;
                });
            }
        }
    }
    return out;
}

std::vector<std::vector<Slot>> slots(const Coordination_Type& t, int natoms) {
    std::vector<std::vector<Slot>> out(static_cast<std::size_t>(natoms));
    for (int i = 0; i < natoms; ++i)
        for (int s = 0; s < t.Neighbour_Count[i]; ++s)
            out[i].push_back({t.Neighbour_Atom[i][s], t.Neighbour_Op[i][s], t.Neighbour_Dist[i][s],
                              t.Neighbour_Trans[i][s]});
    return out;
}

struct Random_Case {
    geometry_test::Structure s;
    float dmax = 0.0f;
};

Random_Case random_case(unsigned seed) {
    static const char* const groups[] = {"P 1",       "P -1",      "P 1 21/c 1", "C 1 2/c 1", "P n m a",
                                         "F m -3 m",  "I a -3 d",  "P 63/m m c", "R -3 c",    "P 43 21 2"};
    std::mt19937 rng(seed);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const char* symbol = groups[rng() % std::size(groups)];
    const bool small = rng() % 3 == 0; // the search distance exceeds the cell
    std::array<float, 6> p{};
    for (int k = 0; k < 3; ++k) p[k] = small ? uniform(1.5f, 3.5f) : uniform(4.0f, 14.0f);
    p[3] = p[4] = p[5] = 90.0f;
    const std::string sym(symbol);
    if (sym[0] == 'P' && (sym == "P 1" || sym == "P -1")) p = {p[0], p[1], p[2], uniform(70, 110), uniform(70, 110), uniform(70, 110)};
    else if (sym == "P 1 21/c 1" || sym == "C 1 2/c 1") p[4] = uniform(95.0f, 120.0f);
    else if (sym == "F m -3 m" || sym == "I a -3 d") p[1] = p[2] = p[0];
    else if (sym == "P 63/m m c" || sym == "R -3 c") { p[1] = p[0]; p[5] = 120.0f; }
    else if (sym == "P 43 21 2") p[1] = p[0];
    std::vector<std::array<float, 3>> xs;
    const int n = 1 + int(rng() % (small ? 4 : 10));
    static const float edges[] = {0.0f, -0.0f, 1.0f, 0.5f, 0.25f, -1.0e-8f, 1.0f - 6.0e-8f, 2.0f};
    const float far = rng() % 8 == 0 ? 1500.0f : 3.0f; // far from the cell, folds lose digits
    for (int a = 0; a < n; ++a) {
        std::array<float, 3> x{};
        for (float& v : x) v = rng() % 5 == 0 ? edges[rng() % std::size(edges)] : uniform(-far + 0.5f, far + 0.5f);
        xs.push_back(x);
    }
    Random_Case c;
    geometry_test::build(c.s, p, symbol, xs);
    c.dmax = small ? uniform(2.5f, 4.5f) : uniform(1.0f, 4.0f);
    return c;
}

} // namespace

TEST(CoordinationGrid, SameSlotsAsThePlainScan) {
    int contacts = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        const Random_Case c = random_case(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + c.s.group.HM_Symbol.trimmed());
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag);
        Coordination_Type t;
        int cap = 0;
        Allocate_Coordination(t, c.s.atoms.N_Atoms, c.s.group.Multiplicity, c.dmax, cap);
        Set_Coordination_All(t, cap, c.dmax, c.s.cell, c.s.group, c.s.atoms);
        const auto expected = plain_scan(c.dmax, c.s);
        const auto got = slots(t, c.s.atoms.N_Atoms);
        for (int i = 0; i < c.s.atoms.N_Atoms; ++i) {
            EXPECT_EQ(got[i].size(), expected[i].size()) << "atom " << i + 1;
            EXPECT_TRUE(got[i] == expected[i]) << "atom " << i + 1;
            contacts += static_cast<int>(got[i].size());
        }
    }
    EXPECT_GT(contacts, 10000); // the cases are not empty
}

// Huge and non-numbers positions cannot be binned: such images are tried from every atom, and an atom
// at such a position tries every image, as the plain scan does.
TEST(CoordinationGrid, PositionsTheGridCannotPlace) {
    geometry_test::Structure s;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    geometry_test::build(s, {5, 6, 7, 90, 100, 90}, "P 1 21/c 1",
                         {{0.1f, 0.2f, 0.3f}, {2.0e9f, 0.25f, 0.3f}, {0.15f, nan, 0.35f}, {0.3f, 0.1f, 0.9f},
                          {-3.0e9f, 0.5f, 0.5f}});
    for (float dmax : {2.5f, 4.0f}) {
        Coordination_Type t;
        int cap = 0;
        Allocate_Coordination(t, s.atoms.N_Atoms, s.group.Multiplicity, dmax, cap);
        Set_Coordination_All(t, cap, dmax, s.cell, s.group, s.atoms);
        const auto expected = plain_scan(dmax, s);
        const auto got = slots(t, s.atoms.N_Atoms);
        for (int i = 0; i < s.atoms.N_Atoms; ++i) EXPECT_TRUE(got[i] == expected[i]) << "atom " << i + 1;
    }
}

// The caller's tables, filled from eight threads at once, equal the thread's default table filled
// alone; the default table of one thread is not another's.
TEST(CoordinationGrid, CallerTablesFromEightThreads) {
    std::vector<Random_Case> cases;
    for (unsigned seed = 200; seed < 208; ++seed) cases.push_back(random_case(seed));
    std::vector<std::vector<std::vector<Slot>>> single;
    for (const auto& c : cases) {
        int cap = 0;
        Allocate_Coordination(c.s.atoms.N_Atoms, c.s.group.Multiplicity, c.dmax, cap);
        Set_Coordination_All(cap, c.dmax, c.s.cell, c.s.group, c.s.atoms);
        single.push_back(slots(Coord_Table, c.s.atoms.N_Atoms));
    }
    const auto mine = slots(Coord_Table, cases.back().s.atoms.N_Atoms);
    std::vector<std::vector<std::vector<Slot>>> threaded(cases.size());
    std::vector<std::thread> pool;
    for (std::size_t n = 0; n < cases.size(); ++n)
        pool.emplace_back([&, n] {
            const auto& c = cases[n];
            Coordination_Type t;
            int cap = 0;
            for (int round = 0; round < 20; ++round) {
                Allocate_Coordination(t, c.s.atoms.N_Atoms, c.s.group.Multiplicity, c.dmax, cap);
                Set_Coordination_All(t, cap, c.dmax, c.s.cell, c.s.group, c.s.atoms);
            }
            threaded[n] = slots(t, c.s.atoms.N_Atoms);
            Deallocate_Coordination(); // this thread's default table only
        });
    for (auto& th : pool) th.join();
    for (std::size_t n = 0; n < cases.size(); ++n) EXPECT_TRUE(threaded[n] == single[n]) << n;
    EXPECT_TRUE(slots(Coord_Table, cases.back().s.atoms.N_Atoms) == mine);
}
