// The representations of point groups and little groups: characters at k = 0 against a numpy character
// table from spglib's operators, the generator chains of the cubic and tetragonal holohedries, the
// polar-form helpers, the multiplication rule of the small representations at zone-boundary points, and the
// cubic four-fold screw groups at k = (1/2,1/2,1/2) in the operator order of the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <sstream>

#include "job_fixture.hpp"
#include "symmetry/construction.hpp"
#include "cosets.hpp"
#include "little_group.hpp"
#include "zak_irreps.hpp"

using namespace modalist;
using modalist::testing::run_lines;

namespace {

// One GROUP record of the data file. The class number stored with a rotation is also the column of
// its character in the chi rows, so it runs from 0 to classes - 1.
struct Peer_Group {
    int number = 0, order = 0, classes = 0;
    std::vector<std::pair<Rot3, int>> rots;              // rotation and its class
    std::vector<std::vector<std::complex<double>>> chi;  // [irrep][class]
};

// tools/irreps_peers.py: python3-spglib operators, numpy character tables (Dixon's method).
std::map<int, Peer_Group> read_peer_tables() {
    // A file that cannot be opened gives an empty map, which the caller's check on the number of
    // groups catches.
    std::ifstream in(std::string(IRREPS_TEST_DATA) + "/k0_characters.txt");
    std::map<int, Peer_Group> out;
    // Points at the entry of the last GROUP line, to which the ROT and CHI lines after it are
    // added, so GROUP must come first. Entries of a std::map do not move, and the pointer outlives
    // later insertions.
    Peer_Group* g = nullptr;
    for (std::string l; std::getline(in, l);) {
        std::istringstream s(l);
        std::string kind;
        s >> kind;
        if (kind == "GROUP") {
            int n = 0;
            s >> n;
            g = &out[n];
            g->number = n;
            s >> g->order >> g->classes;
        } else if (kind == "ROT") {
            Rot3 r{};
            // The nine integers of the rotation row by row; the class number follows on the same
            // line.
            for (auto& row : r)
                for (auto& x : row) s >> x;
            int c = 0;
            s >> c;
            g->rots.emplace_back(r, c);
        } else if (kind == "CHI") {
            std::vector<std::complex<double>> row;
            // Pairs are taken until the line runs out, so the length of the row is the number of
            // complete pairs on it.
            double re = 0, im = 0;
            while (s >> re >> im) row.emplace_back(re, im);
            g->chi.push_back(row);
        }
    }
    return out;
}

} // namespace

// Neither the order of the operators nor that of the representations is assumed to agree with the
// peer: operators are matched through their rotations, representations by comparing whole
// character rows.
TEST(ZakIrreps, PointGroupCharactersAtGammaMatchPeerTables) {
    const auto peers = read_peer_tables();
    ASSERT_EQ(peers.size(), 11u);
    const std::map<int, std::string> symbols{{1, "P 1"},       {2, "P -1"},      {10, "P 2/m"},  {15, "C 2/c"},
                                             {47, "P m m m"},  {123, "P 4/m m m"}, {139, "I 4/m m m"},
                                             {166, "R -3 m"}, {191, "P 6/m m m"}, {221, "P m -3 m"}, {227, "F d -3 m"}};
    for (const auto& [number, peer] : peers) {
        SCOPED_TRACE(symbols.at(number));
        auto job = run_lines({"SPGR " + symbols.at(number), "KVEC 0 0 0 GM"});
        const auto& st = job->st;
        ASSERT_EQ(job->status, 0) << job->screen.str();
        // At k = 0 each operator keeps k, so the little group has the full order of the point
        // group and as many irreducible representations as classes.
        ASSERT_EQ(st.Num_Ops, peer.order);
        ASSERT_EQ(st.Num_Irreps, peer.classes);
        // Our characters, per class of the peer (through the rotation of each operator).
        std::vector<std::vector<std::complex<double>>> ours(static_cast<std::size_t>(st.Num_Irreps),
                                                            std::vector<std::complex<double>>(static_cast<std::size_t>(peer.classes)));
        // Characters are constant on a class at k = 0, so one value per class is enough; where
        // several operators share a class, the last one supplies it.
        for (int g = 0; g < st.Num_Ops; ++g) {
            int cls = -1;
            for (const auto& [r, c] : peer.rots)
                if (r == st.Op_Rot[static_cast<std::size_t>(g)]) cls = c;
            ASSERT_GE(cls, 0) << "operator " << g + 1 << " is not a rotation of the peer's group";
            for (int nu = 0; nu < st.Num_Irreps; ++nu) {
                const std::complex<double> z(st.Irrep_Char_Re[static_cast<std::size_t>(nu)][static_cast<std::size_t>(g)],
                                             st.Irrep_Char_Im[static_cast<std::size_t>(nu)][static_cast<std::size_t>(g)]);
                ours[static_cast<std::size_t>(nu)][static_cast<std::size_t>(cls)] = z;
            }
        }
        // Each peer row is met exactly once among ours (the order of the representations is free).
        std::vector<bool> used(ours.size(), false);
        // Taking the first free match is enough: rows of a character table are orthogonal, so two
        // different ones cannot both lie within 2e-3 of the same row. The used flags keep one of
        // our representations from standing for two peer rows.
        for (const auto& row : peer.chi) {
            int hit = -1;
            for (std::size_t nu = 0; nu < ours.size() && hit < 0; ++nu) {
                if (used[nu]) continue;
                bool same = true;
                for (std::size_t c = 0; c < row.size(); ++c) same = same && std::abs(row[c] - ours[nu][c]) < 2e-3;
                if (same) hit = static_cast<int>(nu);
            }
            ASSERT_GE(hit, 0) << "a representation of the peer's table is missing";
            used[static_cast<std::size_t>(hit)] = true;
        }
    }
}

// A start value is the slot of the first element a generator adds, one past the order of the
// subgroup before it. For m-3m the orders grow 1, 2, 4, 12, 24, 48, hence starts at 2, 3, 5, 13
// and 25; for 4/mmm they grow 1, 2, 4, 8, 16.
TEST(ZakIrreps, GeneratorChainsOfTheHolohedries) {
    // At k = 0 the chain of m-3m starts its generators at 2, 3, 5, 13, 25 and that of 4/mmm at 2, 3, 5, 9,
    // whatever the order of the coset representatives; the last power of m-3m folds onto slot 1.
    const std::vector<std::pair<std::string, std::vector<int>>> cases{{"P m -3 m", {1, 2, 3, 5, 13, 25}},
                                                                      {"P 4/m m m", {1, 2, 3, 5, 9}}};
    for (const auto& [sym, expected] : cases) {
        SCOPED_TRACE(sym);
        Modalist_State st;
        const Coset_List L = Get_Coset_Representatives(st, sym, 1, false, sym);
        ASSERT_TRUE(L.ok) << L.message;
        const Little_Group_Chain ch = Choose_Little_Group_Chain(nullptr, st.Space_Group.Lattice_Symbol.str(), "GM", {0, 0, 0},
                                                                L.order, L.elements);
        EXPECT_EQ(ch.start, expected);
        EXPECT_EQ(ch.n_gk, L.order);
        // Slots count from 1. Block size 4 takes in the translation column, so the first element
        // must be the identity with no translation left over.
        EXPECT_TRUE(Equal_Seitz_Block(4, ch.elements[1], Seitz_Matrix::identity()));
    }
}

// The smallest group has only the identity in slot 1 and no counted generator. Its single
// representation is one-dimensional at a general k as well.
TEST(ZakIrreps, TrivialGroupAndPolarHelpers) {
    std::array<Seitz_Matrix, 50> el{};
    el[1] = Seitz_Matrix::identity();
    const Zak_Result z = Get_Zak_Irreps({0.1f, 0.2f, 0.3f}, {1, 1}, 1, 1, 0, el);
    EXPECT_TRUE(z.ok);
    EXPECT_EQ(z.order, 1);
    EXPECT_EQ(z.set, 1);
    EXPECT_EQ(z.final_set().count, 1);
    EXPECT_EQ(z.final_set().dim[0], 1);

    struct Polar_Case { std::complex<float> z; float mod, phase; };
    // Phases are in 24ths of a turn: i is a quarter turn and gives 6, -1 gives 12, -i gives 18.
    // Zero has no phase of its own and must report 0.
    for (const auto& c : std::vector<Polar_Case>{{{1, 0}, 1, 0}, {{0, 1}, 1, 6}, {{-1, 0}, 1, 12}, {{0, -1}, 1, 18}, {{0, 0}, 0, 0}}) {
        float m = 0, p = 0;
        Modulus_And_Phase(c.z, m, p);
        EXPECT_NEAR(m, c.mod, 1e-6);
        EXPECT_NEAR(p, c.phase, 1e-4) << c.z;
    }
    // A remainder within 1e-4 below 24 is 0; a negative one is raised by 24.
    Seitz_Matrix a = Seitz_Matrix::identity(), b = Seitz_Matrix::identity();
    // Translations are in 24ths of a cell edge, so 24 is one whole lattice step. With k = 0.999998
    // the phase is about 23.99995, within 1e-4 of a full turn, and must come out as 0 and not as
    // nearly 24.
    a.m[0][3] = 24;
    EXPECT_FLOAT_EQ(Lattice_Phase({0.999998f, 0, 0}, a, b), 0.0f);
    // Here k times the translation is -6, and adding 24 gives 18, the same angle in the range from
    // 0 up to 24.
    a.m[0][3] = -6;
    EXPECT_FLOAT_EQ(Lattice_Phase({1.0f, 0, 0}, a, b), 18.0f);
}

TEST(ZakIrreps, BrokenChainIsReportedNotOverrun) {
    // An element list whose "generator" has index 4 over the subgroup before it.
    std::array<Seitz_Matrix, 50> el{};
    // The order passed is 8, but only slots 1 to 4 are filled, all with the identity. The call has
    // to come back with ok false and a message that names the generator.
    for (int i = 1; i <= 4; ++i) el[static_cast<std::size_t>(i)] = Seitz_Matrix::identity();
    const Zak_Result z = Get_Zak_Irreps({0, 0, 0}, {1, 2}, 1, 8, 1, el);
    EXPECT_FALSE(z.ok);
    EXPECT_NE(z.message.find("generator 1"), std::string::npos) << z.message;
}

namespace {

// Complex matrices of representation nu in operator order, each flattened row by row, so element
// (a, b) is at a * d + b. The phases of the state are fractions of a turn, unlike the 24ths used
// in Zak_Set.
std::vector<std::vector<std::complex<double>>> matrices(const Modalist_State& st, int nu) {
    const auto& M = st.Irreps[static_cast<std::size_t>(nu)];
    std::vector<std::vector<std::complex<double>>> out;
    for (int g = 0; g < st.Num_Ops; ++g) {
        std::vector<std::complex<double>> m;
        for (int e = 0; e < M.dim * M.dim; ++e)
            m.push_back(std::polar<double>(M.modulus[static_cast<std::size_t>(g)][static_cast<std::size_t>(e)],
                                           6.283185307179586 * M.phase[static_cast<std::size_t>(g)][static_cast<std::size_t>(e)]));
        out.push_back(m);
    }
    return out;
}

} // namespace

TEST(ZakIrreps, ZoneBoundaryMatricesMultiplyLikeTheOperators) {
    // Zone-boundary points of non-symmorphic groups and two lines: D(g)D(h) = exp(-2 pi i k.tau) D(l), l the
    // listed representative of gh and tau = t(l) - t(gh) the lattice translation between them.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"F d -3 m", "KVEC 1 0 0 X"}, {"P 42/m n m", "KVEC 0 0.5 0 X"}, {"P 4/m b m", "KVEC 0.5 0.5 0 M"}, {"P n m a", "KVEC 0.5 0 0 X"}, {"P 42/m n m", "KVEC 0 0.3 0 DT"}, {"P 61 2 2", "KVEC 0 0 0.2 DT"}};
    for (const auto& [sym, kline] : cases) {
        SCOPED_TRACE(sym);
        auto job = run_lines({"SPGR " + sym, kline});
        const auto& st = job->st;
        ASSERT_EQ(job->status, 0) << job->screen.str();
        int sumsq = 0;
        // The squares of the dimensions add up to the order of the little co-group only when the
        // set is complete, so a missing or repeated representation shows here before the products
        // are tried.
        for (const auto& M : st.Irreps) sumsq += M.dim * M.dim;
        EXPECT_EQ(sumsq, st.Num_Ops);
        for (int nu = 0; nu < st.Num_Irreps; ++nu) {
            const int d = st.Irreps[static_cast<std::size_t>(nu)].dim;
            const auto D = matrices(st, nu);
            for (int g = 0; g < st.Num_Ops; ++g)
                for (int h = 0; h < st.Num_Ops; ++h) {
                    const auto& Rg = st.Op_Rot[static_cast<std::size_t>(g)];
                    const auto& Rh = st.Op_Rot[static_cast<std::size_t>(h)];
                    Rot3 R{};
                    std::array<double, 3> t{};
                    // Product of two Seitz operators: the rotation is Rg Rh and the translation is
                    // t(g) + Rg t(h). The translation is left unreduced because its distance from
                    // the listed one gives the phase factor below.
                    for (int i = 0; i < 3; ++i) {
                        t[static_cast<std::size_t>(i)] = st.Op_Trans[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)];
                        for (int j = 0; j < 3; ++j) {
                            for (int l = 0; l < 3; ++l) R[i][j] += Rg[i][l] * Rh[l][j];
                            t[static_cast<std::size_t>(i)] += Rg[i][j] * st.Op_Trans[static_cast<std::size_t>(h)][static_cast<std::size_t>(j)];
                        }
                    }
                    // The rotations have to be closed under multiplication; a product that is not
                    // found would mean an operator is absent from the little group.
                    int l = -1;
                    for (int q = 0; q < st.Num_Ops && l < 0; ++q)
                        if (st.Op_Rot[static_cast<std::size_t>(q)] == R) l = q;
                    ASSERT_GE(l, 0);
                    // A lattice step between the product and its listed representative changes the
                    // matrix by a phase. For k = (1,0,0) and the centring step (1/2,1/2,0), kt is
                    // 1/2 and the factor is -1, so even an integral k can change a sign.
                    double kt = 0;
                    for (int i = 0; i < 3; ++i)
                        kt += st.K_Vector[static_cast<std::size_t>(i)] * (t[static_cast<std::size_t>(i)] - st.Op_Trans[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)]);
                    const std::complex<double> f = std::polar(1.0, 6.283185307179586 * kt);
                    for (int a = 0; a < d; ++a)
                        for (int b = 0; b < d; ++b) {
                            std::complex<double> s = 0;
                            for (int c = 0; c < d; ++c) s += D[static_cast<std::size_t>(g)][static_cast<std::size_t>(a * d + c)] * D[static_cast<std::size_t>(h)][static_cast<std::size_t>(c * d + b)];
                            ASSERT_LT(std::abs(s - f * D[static_cast<std::size_t>(l)][static_cast<std::size_t>(a * d + b)]), 2e-3)
                                << "irrep " << nu + 1 << " g " << g + 1 << " h " << h + 1;
                        }
                }
        }
    }
}

// Each k here makes d integral, so only the centring can refuse it. For k = (-1/2,0,0), d =
// (1,0,0): the odd index sum is refused by tI and the odd h + k by oC, while mP takes it. For hR
// -h + k + l must be divisible by 3: (1,1,0) gives 0 and (0,1,2) gives 3, but (1,0,0) gives -1. cF
// refuses (1,1,0) because its indices have mixed parity.
TEST(ZakIrreps, CentringRuleOfTheLittleGroupSelection) {
    // The inversion maps k to -k, so d = kR - k = -2k; the centring rule of the lattice symbol decides.
    struct Case { const char* lattice; Vec3f k; bool accepted; };
    const std::vector<Case> cases{{"tI", {-0.5f, 0, 0}, false},  {"tI", {-0.5f, -0.5f, 0}, true}, {"hR", {-0.5f, -0.5f, 0}, true},
                                  {"hR", {-0.5f, 0, 0}, false},  {"hR", {0, -0.5f, -1}, true},    {"oC", {-0.5f, 0, 0}, false},
                                  {"oC", {-0.5f, -0.5f, 0}, true}, {"cF", {-0.5f, -0.5f, 0}, false}, {"mP", {-0.5f, 0, 0}, true}};
    // Slot 0 stays unused. The two representatives are the identity and the inversion, both
    // without translation, so the outcome depends on k and the lattice symbol alone.
    std::array<Seitz_Matrix, 50> reps{};
    reps[1] = Seitz_Matrix::identity();
    reps[2] = Seitz_Matrix::identity();
    for (int i = 0; i < 3; ++i) reps[2].m[i][i] = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lattice) + " k " + std::to_string(c.k[0]) + " " + std::to_string(c.k[1]) + " " + std::to_string(c.k[2]));
        const Little_Group_Chain ch = Choose_Little_Group_Chain(nullptr, c.lattice, "XX", c.k, 2, reps);
        EXPECT_EQ(ch.n_gk, c.accepted ? 2 : 1);
        // A little group of the identity alone gets one generator, the identity, and no counted one.
        if (!c.accepted) {
            EXPECT_EQ(ch.ngen_counted, 0);
            EXPECT_EQ(ch.ngen_used, 1);
            EXPECT_EQ(ch.start[1], 1);
        }
    }
}

TEST(ZakIrreps, CubicPointsOfTheFourfoldScrewGroupsInTheLibrarySettings) {
    // P 43 3 2, P 41 3 2 (R) and I a -3 d (P) at k = (1/2,1/2,1/2), the operators in the library's order
    // for the group number: two 2-dimensional and one 4-dimensional small representation (4+4+16 = 24,
    // the order of the little co-group), the multiplication rule D(a)D(b) = exp(2 pi i k.(t(ab) - t(l))) D(l)
    // with l the listed element of the rotation of ab, and orthonormal characters.
    const std::array<float, 3> k{0.5f, 0.5f, 0.5f};
    for (int number : {213, 212, 230}) {
        SCOPED_TRACE("group " + std::to_string(number));
        TSML_Symmetry::SpaceGroup_Type G;
        TSML_Symmetry::Set_SpaceGroup(std::to_string(number), G);
        ASSERT_GT(G.Lattice_Count, 0);
        const int nop = G.Multiplicity / G.Lattice_Count;
        std::array<Seitz_Matrix, 50> reps{};
        for (int i = 0; i < nop; ++i) {
            const auto& o = G.Ops[static_cast<std::size_t>(i)];
            Seitz_Matrix& sm = reps[static_cast<std::size_t>(i + 1)];
            sm = Seitz_Matrix::identity();
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) sm.m[a][b] = o.Rotation[a][b];
                // Rounding to whole 24ths absorbs the float error of values such as 1/3. Since %
                // keeps the sign in C++, 24 is added before the second remainder: -1/4 gives -6
                // and ends as 18, the same as 3/4.
                sm.m[a][3] = static_cast<int>(((std::lround(static_cast<double>(o.Translation[a]) * 24.0) % 24) + 24) % 24);
            }
        }
        const Little_Group_Chain ch = Choose_Little_Group_Chain(nullptr, G.Lattice_Symbol.str(), "", {k[0], k[1], k[2]}, nop, reps);
        ASSERT_EQ(ch.n_gk, 24);
        const Zak_Result z = Get_Zak_Irreps(k, ch.start, ch.ngen_used, ch.n_gk, ch.ngen_counted, ch.elements);
        ASSERT_TRUE(z.ok) << z.message;
        ASSERT_EQ(z.order, 24);
        const Zak_Set& S = z.final_set();
        std::vector<int> dims(S.dim.begin(), S.dim.begin() + S.count);
        // The order in which the representations are produced is free, so the dimensions are
        // sorted before they are compared.
        std::sort(dims.begin(), dims.end());
        EXPECT_EQ(dims, (std::vector<int>{2, 2, 4}));
        const int n = z.order;
        // Representations and matrix indices count from 0, but elements from 1; phases are in
        // 24ths of a turn.
        auto D = [&](int r, int e, int i, int j) {
            return std::polar<double>(S.mat_mod[r][e][i][j], 6.283185307179586 * S.mat_phase[r][e][i][j] / 24.0);
        };
        for (int r = 0; r < S.count; ++r) {
            const int d = S.dim[static_cast<std::size_t>(r)];
            for (int a = 1; a <= n; ++a)
                for (int b = 1; b <= n; ++b) {
                    const Seitz_Matrix ab = Seitz_Product(ch.elements[static_cast<std::size_t>(a)], ch.elements[static_cast<std::size_t>(b)]);
                    int l = 0;
                    // Block size 3 compares the rotations only, and l = 0 means not found. The
                    // search runs over the elements of the chain, whose order is the one the
                    // matrices follow.
                    for (int q = 1; q <= n && l == 0; ++q)
                        if (Equal_Seitz_Block(3, ab, ch.elements[static_cast<std::size_t>(q)])) l = q;
                    ASSERT_GT(l, 0);
                    double kt = 0;
                    // Translations are in 24ths, so a difference of 24 along one axis is a whole
                    // lattice step; with k = 1/2 there, kt is 1/2 and the factor is -1.
                    for (int i = 0; i < 3; ++i) kt += k[static_cast<std::size_t>(i)] * (ab.m[i][3] - ch.elements[static_cast<std::size_t>(l)].m[i][3]) / 24.0;
                    const std::complex<double> f = std::polar(1.0, 6.283185307179586 * kt);
                    for (int i = 0; i < d; ++i)
                        for (int j = 0; j < d; ++j) {
                            std::complex<double> s = 0;
                            for (int c = 0; c < d; ++c) s += D(r, a, i, c) * D(r, b, c, j);
                            ASSERT_LT(std::abs(s - f * D(r, l, i, j)), 1e-4) << "representation " << r + 1 << " elements " << a << " " << b;
                        }
                }
            // The sum over the elements is 24 for a representation with itself and 0 for two
            // different ones. A reducible one would give more than 24 on the diagonal, and two
            // equivalent ones would not give 0 off it.
            for (int t = 0; t < S.count; ++t) {
                std::complex<double> s = 0;
                for (int e = 1; e <= n; ++e)
                    s += std::polar<double>(S.char_mod[r][e], 6.283185307179586 * S.char_phase[r][e] / 24.0) *
                         std::conj(std::polar<double>(S.char_mod[t][e], 6.283185307179586 * S.char_phase[t][e] / 24.0));
                EXPECT_NEAR(std::abs(s), r == t ? n : 0.0, 1e-3) << "representations " << r + 1 << " " << t + 1;
            }
        }
    }
}
