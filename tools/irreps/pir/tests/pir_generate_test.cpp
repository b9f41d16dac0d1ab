// The generated data base: every group present in ascending runs, the zone-centre representations
// complete, every record through the multiplication-table test after reading, the copy writer's file
// reading back to the same tables, and the file the build installed equal to a fresh run.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "job_fixture.hpp"
#include "pir_blocks.hpp"
#include "pir_generate.hpp"
#include "reflections/kvector_group.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"

namespace {

using namespace pir;

Pir_Gen_Stats whole_stats;

const std::string& whole_base() {
    static const std::string text = [] {
        std::string t;
        const auto s = pir_generate_data_base(t, 1, 230, &whole_stats);
        EXPECT_TRUE(s.ok) << s.message;
        return t;
    }();
    return text;
}

// The largest deviation of D(a) D(b) from D(ab) over the operators of record r at the given parameters.
double worst_product_error(const Pir_Tables& tab, int r, const std::array<double, 3>& param) {
    constexpr int ld = 48;
    const auto u = static_cast<std::size_t>(r);
    const int nop = tab.Pir_Nop[u], dim = tab.Pir_Dim[u];
    std::vector<Op_Matrix> W(static_cast<std::size_t>(nop));
    std::vector<std::vector<double>> D(static_cast<std::size_t>(nop), std::vector<double>(ld * ld));
    for (int o = 0; o < nop; ++o) {
        if (!pir_data_unpack_operatormatrix(tab, r, o + 1, W[static_cast<std::size_t>(o)]).ok) return 1e9;
        if (!pir_data_get_irmatrix(tab, r, param, W[static_cast<std::size_t>(o)], D[static_cast<std::size_t>(o)], ld).ok) return 1e9;
    }
    std::vector<double> DC(ld * ld), DP(ld * ld);
    double worst = 0;
    for (int a = 0; a < nop; ++a)
        for (int b = 0; b < nop; ++b) {
            const Op_Matrix C = pir_data_operator_product(W[static_cast<std::size_t>(a)], W[static_cast<std::size_t>(b)]);
            if (!pir_data_get_irmatrix(tab, r, param, C, DC, ld).ok) return 1e9;
            pir_data_real_matmul(D[static_cast<std::size_t>(a)].data(), D[static_cast<std::size_t>(b)].data(), DP.data(), dim, dim, dim, ld,
                                 ld, ld);
            for (int j = 0; j < dim; ++j)
                for (int i = 0; i < dim; ++i)
                    worst = std::max(worst, std::fabs(DP[static_cast<std::size_t>(j * ld + i)] - DC[static_cast<std::size_t>(j * ld + i)]));
        }
    return worst;
}

TEST(PirGenerate, EveryGroupInAscendingRunsAndEveryRecordMultipliesLikeItsOperators) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    int last = 0;
    for (int g = 1; g <= 230; ++g) {
        const auto r = tab.Pir_Group_Range[static_cast<std::size_t>(g)];
        ASSERT_GE(r[0], 1) << "group " << g;
        EXPECT_EQ(r[0], last + 1) << "group " << g;
        last = r[1];
        const int nop = tab.Pir_Nop[static_cast<std::size_t>(r[0])];
        for (int n = r[0]; n <= r[1]; ++n) {
            EXPECT_EQ(tab.Pir_Sg_Number[static_cast<std::size_t>(n)], g);
            EXPECT_EQ(tab.Pir_Sg_Symbol[static_cast<std::size_t>(n)].substr(0, 10),
                      std::string(Pir_Group_Symbols[static_cast<std::size_t>(g - 1)]).append(10, ' ').substr(0, 10));
            EXPECT_EQ(tab.Pir_Nop[static_cast<std::size_t>(n)], nop) << "record " << n;
            const auto s = pir_data_test_multiplication_table(tab, n);
            EXPECT_TRUE(s.ok) << "record " << n << ": " << s.message;
        }
    }
    EXPECT_EQ(last, tab.Record_Limit());
}

// At k = 0 the representations are those of the point group: a real one counts dim^2, a record joining
// a complex representation with its conjugate counts twice (dim/2)^2; together they give the order.
TEST(PirGenerate, ZoneCentreRepresentationsCompleteThePointGroup) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    std::map<int, int> gm_records;
    for (int g = 1; g <= 230; ++g) {
        const auto r = tab.Pir_Group_Range[static_cast<std::size_t>(g)];
        int sum = 0;
        for (int n = r[0]; n >= 1 && n <= r[1]; ++n) {
            const auto u = static_cast<std::size_t>(n);
            if (tab.Pir_Irrep_Label[u].rfind("GM", 0) != 0) continue;
            ++gm_records[g];
            const int d = tab.Pir_Dim[u];
            sum += tab.Pir_Type[u] == 1 ? d * d : d * d / 2;
            EXPECT_TRUE(tab.Pir_K_Fixed[u]);
            EXPECT_EQ(tab.Pir_Nk[u], 1);
            EXPECT_EQ(tab.Pir_Star_Arms[u], 1);
        }
        EXPECT_EQ(sum, tab.Pir_Nop[static_cast<std::size_t>(r[0])]) << "group " << g;
    }
    // group: records at GM (real representations, complex pairs joined)
    const std::map<int, int> expected = {{1, 1},   {2, 2},   {3, 2},   {10, 4},  {47, 8},  {75, 3},  {123, 10},
                                         {147, 4}, {168, 4}, {183, 6}, {187, 6}, {191, 12}, {195, 3}, {200, 6},
                                         {207, 5}, {215, 5}, {221, 10}, {229, 10}};
    for (const auto& [g, c] : expected) EXPECT_EQ(gm_records[g], c) << "group " << g;
}

// The runs of the first six groups and of Im-3m: for P2 eight points with two representations, four lines
// with two, two planes with one and the general position; Im-3m the twelve positions of Fm-3m.
TEST(PirGenerate, RecordCountsOfTheKnownRuns) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    const std::map<int, int> runs = {{1, 9}, {2, 17}, {3, 27}, {4, 23}, {5, 16}, {6, 25}, {229, 58}};
    for (const auto& [g, c] : runs) {
        const auto r = tab.Pir_Group_Range[static_cast<std::size_t>(g)];
        EXPECT_EQ(r[1] - r[0] + 1, c) << "group " << g;
    }
    EXPECT_EQ(tab.Pir_Group_Range[1][0], 1);
    EXPECT_EQ(tab.Pir_Group_Range[6][1], 117);
}

// Star arms as the block writer matches them: the star the library builds at the record's first k-vector;
// Nk equals the arms, or half of them when the record joins the arms k and -k.
TEST(PirGenerate, StarArmsAreTheLibrarysStar) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    for (int g : {2, 4, 14, 62, 123, 166, 176, 194, 221, 225, 229}) {
        TSML_Symmetry::SpaceGroup_Type G;
        TSML_Symmetry::Set_SpaceGroup(std::to_string(g), G);
        const auto r = tab.Pir_Group_Range[static_cast<std::size_t>(g)];
        for (int n = r[0]; n >= 1 && n <= r[1]; ++n) {
            const auto u = static_cast<std::size_t>(n);
            const auto k = pir_data_first_kvector(tab, n, {0.11, 0.12, 0.13});
            TSML_Kvectors::Group_K_Type gk;
            TSML_Kvectors::Build_Group_K({float(k[0]), float(k[1]), float(k[2])}, G, gk);
            EXPECT_EQ(tab.Pir_Star_Arms[u], gk.Star_Count) << "group " << g << " record " << n;
            EXPECT_TRUE(tab.Pir_Nk[u] == tab.Pir_Star_Arms[u] || 2 * tab.Pir_Nk[u] == tab.Pir_Star_Arms[u]) << n;
            EXPECT_EQ(tab.Pir_Dim[u] % tab.Pir_Nk[u], 0) << n;
        }
    }
}

// Every k-type holds all its small representations: the squares of their dimensions add up to the order
// of the little co-group. A record of Type 1 is one representation of dimension Dim / arms; Types 2 and 3
// double it, and Type 3 joins two (the representation and its conjugate) when -k is in the star.
TEST(PirGenerate, EveryKTypeHoldsAllItsSmallRepresentations) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    std::map<std::pair<int, std::string>, std::vector<int>> types;
    for (int r = 1; r <= tab.Record_Limit(); ++r) {
        const auto u = static_cast<std::size_t>(r);
        const std::string& label = tab.Pir_Irrep_Label[u];
        const auto cut = label.find('_');
        types[{tab.Pir_Sg_Number[u], label.rfind("GM", 0) == 0 ? "GM" : label.substr(0, cut)}].push_back(r);
    }
    std::map<int, TSML_Symmetry::SpaceGroup_Type> groups;
    for (const auto& [key, recs] : types) {
        auto& G = groups[key.first];
        if (G.Ops.empty()) TSML_Symmetry::Set_SpaceGroup(std::to_string(key.first), G);
        const auto k = pir_data_first_kvector(tab, recs.front(), {0.11, 0.12, 0.13});
        TSML_Kvectors::Group_K_Type gk;
        TSML_Kvectors::Build_Group_K({float(k[0]), float(k[1]), float(k[2])}, G, gk);
        const auto u0 = static_cast<std::size_t>(recs.front());
        const int arms = tab.Pir_Star_Arms[u0], little = tab.Pir_Nop[u0] / arms;
        int sum = 0;
        for (int r : recs) {
            const auto u = static_cast<std::size_t>(r);
            const int type = tab.Pir_Type[u];
            const int d = tab.Pir_Dim[u] / (arms * (type == 1 ? 1 : 2));
            sum += (type == 3 && gk.Minus_K_In_Star ? 2 : 1) * d * d;
        }
        EXPECT_EQ(sum, little) << "group " << key.first << " " << key.second << " (record " << recs.front() << ")";
    }
    EXPECT_GT(types.size(), 3700u);
    // none is left out: the lines and planes of non-symmorphic groups whose factor system needs
    // two-dimensional small representations (Pca2_1 along (1/2, 0, g)) are there too
    EXPECT_EQ(whole_stats.k_types, whole_stats.written);
    for (const auto& l : whole_stats.left_out) ADD_FAILURE() << l;
}

// Blocks come out of the generated file at the zone centre, zone-boundary points of a symmorphic and a
// non-symmorphic group, a line and a general point.
TEST(PirGenerate, BlocksAtPointsLinesAndGeneralK) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    struct Case {
        const char* group;
        std::array<float, 3> k;
    };
    const Case cases[] = {{"P 21/c", {0, 0, 0}},          {"P m -3 m", {0.5f, 0.5f, 0.5f}}, {"P 21/c", {0.5f, 0, 0}},
                          {"P 4/m m m", {0, 0, 0.3f}},     {"F m -3 m", {0.11f, 0.23f, 0.37f}},
                          {"P 63/m m c", {1 / 3.0f, 1 / 3.0f, 0}}};
    for (const auto& c : cases) {
        bool loaded = true;
        std::ostringstream out;
        const auto r = Write_Irreps_Block(out, tab, "", c.group, c.k, loaded, false);
        EXPECT_TRUE(r.status.ok) << c.group << ": " << r.status.message;
        EXPECT_TRUE(r.written) << c.group << " k = " << c.k[0] << " " << c.k[1] << " " << c.k[2] << ": " << r.reason;
    }
}

// The stored point matrices are free of the parameters: the matrices multiply like the operators at
// parameter values other than those of the self-test too.
TEST(PirGenerate, ParameterRecordsMultiplyAtOtherParameters) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    int checked = 0;
    for (int r = 1; r <= tab.Record_Limit(); r += 13) {
        const auto u = static_cast<std::size_t>(r);
        if (tab.Pir_K_Fixed[u]) continue;
        ++checked;
        for (const std::array<double, 3> param : {std::array<double, 3>{0.31, 0.27, 0.19}, std::array<double, 3>{-0.4, 0.05, 0.45}})
            EXPECT_LT(worst_product_error(tab, r, param), 1e-6) << "record " << r << " group " << tab.Pir_Sg_Number[u] << " " << tab.Pir_Irrep_Label[u];
    }
    EXPECT_GT(checked, 100);
}

// Modalist reads the blocks of the generated file and runs the site analysis with them: the zone centre,
// zone-boundary points of symmorphic and non-symmorphic groups, a line and a general point.
TEST(PirGenerate, ModalistReadsTheBlocks) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    struct Case {
        const char* group;
        std::array<float, 3> k;
        const char* kvec;
    };
    const Case cases[] = {{"P 21/c", {0, 0, 0}, "KVEC 0 0 0 GM"},
                          {"P 21/c", {0.5f, 0, 0}, "KVEC 0.5 0 0 X"},
                          {"P m -3 m", {0.5f, 0.5f, 0.5f}, "KVEC 0.5 0.5 0.5 R"},
                          {"P 63/m m c", {1 / 3.0f, 1 / 3.0f, 0}, "KVEC 0.333333 0.333333 0 K"},
                          {"P 4/m m m", {0, 0, 0.3f}, "KVEC 0 0 0.3 DT"},
                          {"P 21/c", {0, 0.3f, 0}, "KVEC 0 0.3 0 LD"},
                          {"P -1", {0.11f, 0.23f, 0.37f}, "KVEC 0.11 0.23 0.37 GP"},
                          {"P c a 21", {0.5f, 0, 0.3f}, "KVEC 0.5 0 0.3 U"},
                          {"P 43 3 2", {0.3f, 0.5f, 0.5f}, "KVEC 0.3 0.5 0.5 S"}};
    for (const auto& c : cases) {
        bool loaded = true;
        std::ostringstream out;
        const auto r = Write_Irreps_Block(out, tab, "", c.group, c.k, loaded, false);
        ASSERT_TRUE(r.written) << c.group << " " << c.kvec << ": " << r.reason;
        std::vector<std::string> lines = {std::string("SPGR ") + c.group};
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);)
            if (!l.empty() && l[0] != '!') lines.push_back(l);
        for (const char* l : {c.kvec, "BASIR AXI", "ATOM Fe Fe 0.13 0.27 0.31"}) lines.emplace_back(l);
        const auto j = modalist::testing::run_lines(lines);
        EXPECT_EQ(j->status, 0) << c.group << " " << c.kvec << "\n" << j->screen.str();
        EXPECT_TRUE(j->st.Full_Group_Input) << c.group;
        EXPECT_NE(j->cv.str().find("BASR"), std::string::npos) << c.group << " " << c.kvec;
    }
}

// At the zone centre of groups whose representations are all of real type, the basis functions from the
// full-group block are as many as those of Modalist's own derivation, representation by representation
// dimension.
TEST(PirGenerate, ZoneCentreBlockGivesModalistsBasisFunctions) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    auto count = [](const std::string& text, const std::string& word) {
        std::size_t n = 0;
        for (std::size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
        return n;
    };
    for (const char* group : {"P 21/c", "P m m m", "P 4/m m m", "P m -3 m", "I a -3 d"}) {
        bool loaded = true;
        std::ostringstream out;
        ASSERT_TRUE(Write_Irreps_Block(out, tab, "", group, {0, 0, 0}, loaded, false).written) << group;
        const std::vector<std::string> tail = {"KVEC 0 0 0 GM", "BASIR AXI", "ATOM Fe Fe 0.13 0.27 0.31"};
        std::vector<std::string> with = {std::string("SPGR ") + group}, own = with;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);)
            if (!l.empty() && l[0] != '!') with.push_back(l);
        with.insert(with.end(), tail.begin(), tail.end());
        own.insert(own.end(), tail.begin(), tail.end());
        const auto a = modalist::testing::run_lines(with), b = modalist::testing::run_lines(own);
        ASSERT_EQ(a->status, 0) << group;
        ASSERT_EQ(b->status, 0) << group;
        EXPECT_EQ(count(a->cv.str(), "BASR"), count(b->cv.str(), "BASR")) << group;
        EXPECT_GT(count(a->cv.str(), "BASR"), 0u) << group;
    }
}

// Type, Nk and Star arms as the transformation matrix reads them: U T U^-1 is diagonal for every record's
// lattice translations (one phase per arm).
TEST(PirGenerate, TransformationMatrixDiagonalizesTheTranslations) {
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, whole_base(), "PIR_data.txt").ok);
    constexpr int ld = 48;
    using cd = std::complex<double>;
    for (int r = 1; r <= tab.Record_Limit(); r += 5) {
        const auto u = static_cast<std::size_t>(r);
        const int dim = tab.Pir_Dim[u];
        std::vector<cd> U(ld * ld), Ui(ld * ld);
        ASSERT_TRUE(pir_data_get_transformation_matrix(tab, r, U, Ui, ld).ok) << r;
        double worst = 0;
        for (const Rat_Vector& t : {Rat_Vector{1, 0, 0, 1}, Rat_Vector{0, 1, 0, 1}, Rat_Vector{0, 0, 1, 1}}) {
            std::vector<double> T(ld * ld);
            ASSERT_TRUE(pir_data_get_irmatrix_translation(tab, r, {0.11, 0.12, 0.13}, t, T, ld).ok);
            std::vector<cd> Tc(ld * ld), A(ld * ld), B(ld * ld);
            for (std::size_t e = 0; e < T.size(); ++e) Tc[e] = T[e];
            pir_data_complex_matmul(U.data(), Tc.data(), A.data(), dim, dim, dim, ld, ld, ld);
            pir_data_complex_matmul(A.data(), Ui.data(), B.data(), dim, dim, dim, ld, ld, ld);
            for (int j = 0; j < dim; ++j)
                for (int i = 0; i < dim; ++i)
                    if (i != j) worst = std::max(worst, std::abs(B[static_cast<std::size_t>(j * ld + i)]));
        }
        EXPECT_LT(worst, 1e-6) << "record " << r << " group " << tab.Pir_Sg_Number[u] << " " << tab.Pir_Irrep_Label[u]
                               << " type " << tab.Pir_Type[u] << " nk " << tab.Pir_Nk[u] << " arms " << tab.Pir_Star_Arms[u];
    }
}

TEST(PirGenerate, CopyWriterReadsBackToTheSameTables) {
    Test_Support::Scratch_Dir d("pir_generate_copy");
    Pir_Tables a, b;
    ASSERT_TRUE(pir_data_read_text(a, whole_base(), "PIR_data.txt").ok);
    const std::string copy = d.file("PIR_data2.txt");
    ASSERT_TRUE(pir_data_write_copy(a, copy).ok);
    ASSERT_TRUE(pir_data_read_file(b, copy).ok);
    EXPECT_EQ(a.Pir_Sg_Number, b.Pir_Sg_Number);
    EXPECT_EQ(a.Pir_Sg_Symbol, b.Pir_Sg_Symbol);
    EXPECT_EQ(a.Pir_Irrep_Label, b.Pir_Irrep_Label);
    EXPECT_EQ(a.Pir_Dim, b.Pir_Dim);
    EXPECT_EQ(a.Pir_Type, b.Pir_Type);
    EXPECT_EQ(a.Pir_Star_Arms, b.Pir_Star_Arms);
    EXPECT_EQ(a.Pir_Nk, b.Pir_Nk);
    EXPECT_EQ(a.Pir_Nop, b.Pir_Nop);
    EXPECT_EQ(a.Pir_K_Start, b.Pir_K_Start);
    EXPECT_EQ(a.Pir_K_Fixed, b.Pir_K_Fixed);
    EXPECT_EQ(a.Pir_K_Pool, b.Pir_K_Pool);
    EXPECT_EQ(a.Pir_Op_Start, b.Pir_Op_Start);
    EXPECT_EQ(a.Pir_Op_Pool, b.Pir_Op_Pool);
    EXPECT_EQ(a.Pir_Op_Shift, b.Pir_Op_Shift);
    EXPECT_EQ(a.Pir_Mat_Start, b.Pir_Mat_Start);
    EXPECT_EQ(a.Pir_Mat_Pool, b.Pir_Mat_Pool);
    EXPECT_EQ(a.Pir_Group_Range, b.Pir_Group_Range);
}

// The matrices of the cubic and hexagonal groups use the irrational constants; those of P4/mmm only 0, 1, -1.
TEST(PirGenerate, MatrixEntriesAreTheConstantsOfTheirSystem) {
    std::vector<Pir_Gen_Record> recs;
    ASSERT_TRUE(pir_generate_zone_centre(123, recs).ok);
    ASSERT_TRUE(pir_generate_zone_centre(191, recs).ok);
    for (const auto& r : recs)
        for (const auto& m : r.matrices)
            for (double x : m) {
                const int i = pir_data_constant_index(x);
                ASSERT_GE(i, 1);
                if (r.group == 123) {
                    EXPECT_LE(i, 3) << r.label;
                }
            }
    bool irrational = false;
    for (const auto& r : recs)
        for (const auto& m : r.matrices)
            for (double x : m) irrational = irrational || pir_data_constant_index(x) == 8;
    EXPECT_TRUE(irrational);
}

// I4_132 at its zone-corner point needs the grown constants (sin and cos of 2pi/24, sqrt2/4, sqrt6/4):
// its records are written with them, read back and multiply like their operators.
TEST(PirGenerate, RecordsWithTheGrownConstants) {
    std::string text;
    const auto s = pir_generate_data_base(text, 214, 214);
    ASSERT_TRUE(s.ok) << s.message;
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, text, "PIR_data.txt").ok);
    std::set<int> grown;
    for (int r = 1; r <= tab.Record_Limit(); ++r) {
        const auto u = static_cast<std::size_t>(r);
        const int dim = tab.Pir_Dim[u];
        for (int o = 0; o < tab.Pir_Nop[u]; ++o) {
            const auto m0 = static_cast<std::size_t>(tab.Pir_Mat_Start[u][static_cast<std::size_t>(o)] - 1);
            for (std::size_t e = 0; e < static_cast<std::size_t>(dim * dim); ++e)
                if (tab.Pir_Mat_Pool[m0 + e] > 17) grown.insert(r);
        }
    }
    ASSERT_FALSE(grown.empty());
    for (int r : grown) {
        EXPECT_TRUE(tab.Pir_K_Fixed[static_cast<std::size_t>(r)]);
        const auto t = pir_data_test_multiplication_table(tab, r);
        EXPECT_TRUE(t.ok) << "record " << r << ": " << t.message;
    }
    // the copy writer keeps the grown entries
    Test_Support::Scratch_Dir d("pir_grown");
    const std::string copy = d.file("PIR_data2.txt");
    ASSERT_TRUE(pir_data_write_copy(tab, copy).ok);
    Pir_Tables back;
    ASSERT_TRUE(pir_data_read_file(back, copy).ok);
    EXPECT_EQ(back.Pir_Mat_Pool, tab.Pir_Mat_Pool);
}

// Lines with a factor system (P4bm along (a, 1/2, 0)): the coset translations go into the basis of each
// arm, so the stored matrices are free of the parameter; they multiply like the operators at other values.
TEST(PirGenerate, FactorSystemLineRecordsMultiplyAtOtherParameters) {
    std::string text;
    const auto s = pir_generate_data_base(text, 100, 100);
    ASSERT_TRUE(s.ok) << s.message;
    Pir_Tables tab;
    ASSERT_TRUE(pir_data_read_text(tab, text, "PIR_data.txt").ok);
    int found = 0, dims = 0;
    for (int r = 1; r <= tab.Record_Limit(); ++r) {
        const auto u = static_cast<std::size_t>(r);
        if (tab.Pir_K_Fixed[u]) continue;
        const std::array<double, 3> p0 = {0.3, 0.2, 0.1};
        bool on_line = false;
        for (int m = 1; m <= tab.Pir_Nk[u]; ++m) {
            const auto k = pir_data_kvector(tab, r, m, p0);
            auto frac = [](double x) { return x - std::floor(x + 1e-9); };
            on_line = on_line || (std::fabs(frac(k[0]) - 0.3) < 1e-9 && std::fabs(frac(k[1]) - 0.5) < 1e-9 && std::fabs(frac(k[2])) < 1e-9);
        }
        if (!on_line) continue;
        ++found;
        dims += tab.Pir_Dim[u];
        for (const std::array<double, 3> param : {std::array<double, 3>{0.31, 0.27, 0.19}, std::array<double, 3>{-0.4, 0.05, 0.45}})
            EXPECT_LT(worst_product_error(tab, r, param), 1e-6) << "record " << r << " " << tab.Pir_Irrep_Label[u];
    }
    EXPECT_GE(found, 1);
    // four arms; each real record holds the four arms once or, joined with its conjugate, twice
    EXPECT_EQ(dims % 4, 0);
}

// Lines (0, b, 1/2) whose small representations carry a factor system: in P2_1/c the representations at
// k and -k are conjugate to each other (the glide squares to a translation of phase -1), so both join in
// one record of Type 3 and dimension 4, and the residue of the vanishing intertwiner must not pass for
// Type 1; in Pnnn, Pnma and P4_2/mbc the two-dimensional ones come from Modalist's single-precision code
// at the point (0, 0, 1/2), whose real basis must not take its phase from such a residue. Each record
// multiplies like its operators at other parameters.
TEST(PirGenerate, FactorSystemLinesFromSinglePrecisionRepresentations) {
    struct Case {
        int group;
        int records;  // on the line; 0: at least one
        int type;     // of each, 0: any
    };
    for (const Case c : {Case{14, 1, 3}, Case{48, 0, 0}, Case{62, 0, 0}, Case{135, 0, 0}}) {
        std::string text;
        const auto s = pir_generate_data_base(text, c.group, c.group);
        ASSERT_TRUE(s.ok) << s.message;
        Pir_Tables tab;
        ASSERT_TRUE(pir_data_read_text(tab, text, "PIR_data.txt").ok);
        std::vector<int> on_line;
        for (int r = 1; r <= tab.Record_Limit(); ++r) {
            const auto u = static_cast<std::size_t>(r);
            if (tab.Pir_K_Fixed[u]) continue;
            const auto k = pir_data_kvector(tab, r, 1, {0.3, 0.2, 0.1});
            auto frac = [](double x) { return x - std::floor(x + 1e-9); };
            const bool here = std::fabs(frac(k[0])) < 1e-9 && std::fabs(frac(k[2]) - 0.5) < 1e-9 &&
                              (std::fabs(frac(k[1]) - 0.2) < 1e-9 || std::fabs(frac(k[1]) - 0.8) < 1e-9);
            if (here) on_line.push_back(r);
        }
        if (c.records > 0)
            EXPECT_EQ(on_line.size(), static_cast<std::size_t>(c.records)) << "group " << c.group;
        else
            EXPECT_FALSE(on_line.empty()) << "group " << c.group;
        for (int r : on_line) {
            const auto u = static_cast<std::size_t>(r);
            if (c.type > 0) {
                EXPECT_EQ(tab.Pir_Type[u], c.type) << "group " << c.group;
                EXPECT_EQ(tab.Pir_Dim[u], 4) << "group " << c.group;
            }
            EXPECT_TRUE(pir_data_test_multiplication_table(tab, r).ok) << "group " << c.group;
            for (const std::array<double, 3> param : {std::array<double, 3>{0.31, 0.27, 0.19}, std::array<double, 3>{-0.4, 0.05, 0.45}})
                EXPECT_LT(worst_product_error(tab, r, param), 1e-6) << "group " << c.group << " " << tab.Pir_Irrep_Label[u];
        }
    }
}

#ifdef PIR_DATA_FILE
// The file the build step wrote is the generator's present output (it is rerun when the code changes).
TEST(PirGenerate, InstalledFileIsTheGeneratorsOutput) {
    std::ifstream in(PIR_DATA_FILE, std::ios::binary);
    if (!in) GTEST_SKIP() << PIR_DATA_FILE << " is not built";
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_TRUE(s.str() == whole_base());
}
#endif

}  // namespace
