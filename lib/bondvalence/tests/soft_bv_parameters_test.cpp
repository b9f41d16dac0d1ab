// Soft set-up: the oxide path copies the soft ion row, the derived path computes Rmin and D0
// (checked against the formulas evaluated by hand), user lines and failures.
#include "bondvalence/soft_bv_parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "bondvalence/bv_tables.hpp"
#include "bv_support.hpp"

using namespace TSML_Bond_Valence;
using bv_test::conf;

namespace {
// Clears the shared state before building the species, so pair values and errors of an earlier
// case do not carry over. The pair indices used in the tests follow the order of Species in the
// returned record.
Bv_Conf_Type species(const std::vector<bv_test::A>& atoms) {
    Bv_State.reset();
    auto c = conf(atoms);
    Set_Bv_Species(c);
    return c;
}
} // namespace

TEST(SoftBvTable, OxidePath) {
    auto c = species({{"Li", "Li", 1.0f}, {"O", "O", -2.0f}});
    Set_Soft_Bv_Table(c);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    const auto& s = Bv_State;
    // Exact comparison is possible because the values are copied, not computed. The mixed index
    // orders, (0, 1) and (1, 0), also check that a pair is stored both ways round.
    EXPECT_EQ(s.Pair_Nc(0, 1), 5.021f);
    EXPECT_EQ(s.Pair_R0(1, 0), 1.17096f);
    EXPECT_EQ(s.Pair_Rcut(0, 1), 5.5f);
    EXPECT_EQ(s.Pair_Morse_D0(0, 1), 0.98816f);
    EXPECT_EQ(s.Pair_Rmin(0, 1), 1.94001f);
    EXPECT_EQ(s.Pair_Alpha(0, 1), 1.937984f);
    EXPECT_EQ(s.Pair_Ref(0, 1), 33);
    EXPECT_EQ(s.Pair_Nc(0, 0), 0.0f);
    // The internal table must be released again once the pair values have been copied.
    EXPECT_FALSE(TSML_Bv_Tables::Soft_Ion_Table);

    auto f = species({{"Li", "Li", 1.0f}, {"O", "O", -2.0f}, {"F", "F", -1.0f}});
    Set_Soft_Bv_Table(f);
    EXPECT_EQ(Err_Bond_Valence.message(), " Anion not found on the internal list: F-1");
    // Resetting the state removes the F-1 error, while f keeps its own species list and can be
    // used again. The final true selects the derived path, which accepts F-1.
    Bv_State.reset();
    Set_Soft_Bv_Table(f, std::nullopt, {}, true);
    EXPECT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();

    // With no cation there is no pair to look up, and this counts as success, unlike the empty
    // species list below.
    auto anions = species({{"O", "O", -2.0f}});
    Set_Soft_Bv_Table(anions);
    EXPECT_FALSE(Err_Bond_Valence.Err_Flag);
    Bv_Conf_Type empty;
    Set_Soft_Bv_Table(empty);
    EXPECT_EQ(Err_Bond_Valence.message(), " The number of different species is zero, tables cannot be set");
}

TEST(SoftBvTable, DerivedPath) {
    auto c = species({{"Fe", "Fe", 3.0f}, {"Na", "Na", 1.0f}, {"O", "O", -2.0f}});
    Set_Soft_Bv_Table(c, std::nullopt, {}, true);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    EXPECT_FALSE(TSML_Bv_Tables::Ion_Table);
    EXPECT_FALSE(TSML_Bv_Tables::Soft_Bv_Param_Table);
    const auto& s = Bv_State;
    // FE+3 with O-2 (d block, P = 6): R0 1.7084, b 0.42, Nc 5.733; softness 0.08271, 0.14752; n 4, 2.
    const double rmin = (0.9185 + 0.2285 * std::fabs(0.08271 - 0.14752)) * 1.7084 - 0.42 * std::log(3 / 5.733);
    // The roots hold the products 3 * 2 of the charges and 4 * 2 of the n values. With rmin about
    // 1.866 this gives d0 about 1.179.
    const double d0 = 14.4 * 0.42 * 0.42 * std::sqrt(6.0) / (std::sqrt(8.0) * rmin);
    EXPECT_NEAR(s.Pair_Rmin(0, 2), rmin, 2e-6);
    EXPECT_NEAR(s.Pair_Morse_D0(2, 0), d0, 2e-6);
    EXPECT_FLOAT_EQ(s.Pair_Alpha(0, 2), 1.0f / 0.42f);
    EXPECT_EQ(s.Pair_Ref(0, 2), 33);
    // NA+1 (s block, P = 2, the first form) with the table's own R0, b and Nc.
    ASSERT_EQ(c.Species[1], "NA+1");
    // The call above left the table released, so it is loaded again here to read the expected
    // values. row refers into it, so it may not be used after the table is freed at the end of
    // this block.
    TSML_Bv_Tables::Load_Soft_Bv_Param_Table();
    const auto& row = (*TSML_Bv_Tables::Soft_Bv_Param_Table)[static_cast<std::size_t>(TSML_Bv_Tables::Find_Soft_Bv_Param("NA+1"))];
    // Element 0 is the O-2 entry of the row. A coordination number below 0.1 counts as absent and
    // is replaced by 6.0.
    const double r0 = row.R0[0], b = row.B[0], nc = row.Nc[0] < 0.1f ? 6.0 : row.Nc[0];
    const double rmin_na = (0.9185 + 0.2285 * std::fabs(0.04746 - 0.14752)) * r0 - b * std::log(1 / nc);
    // Here the charge product 2 enters directly and the divisor has an extra factor 2, whereas the
    // FE+3 form takes the root of the product and has no such factor.
    const double d0_na = 14.4 * b * b * 2 / (std::sqrt(6.0) * 2 * rmin_na);
    EXPECT_NEAR(s.Pair_Rmin(1, 2), rmin_na, 2e-6);
    EXPECT_NEAR(s.Pair_Morse_D0(1, 2), d0_na, 2e-6);
    EXPECT_GT(s.Pair_Morse_D0(1, 2), 0.0f);
    TSML_Bv_Tables::Free_Soft_Bv_Param_Table();

    // AG+1 with SE-2 has no coordination number: 6.0 is used.
    auto ag = species({{"Ag", "Ag", 1.0f}, {"Se", "Se", -2.0f}});
    Set_Soft_Bv_Table(ag, std::nullopt, {}, true);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag);
    EXPECT_EQ(Bv_State.Pair_Nc(0, 1), 6.0f);
    // AG+2 with CL-1 is empty: the pair message, user lines not tried.
    auto ag2 = species({{"Ag", "Ag", 2.0f}, {"Cl", "Cl", -1.0f}});
    const std::vector<std::string> none;
    Set_Soft_Bv_Table(ag2, 0, none, true);
    EXPECT_EQ(Err_Bond_Valence.message(), " Bond-Valence parameters not found for pair: AG+2-CL-1");
}

TEST(SoftBvTable, UserLines) {
    auto c = species({{"Ti", "Ti", 2.0f}, {"O", "O", -2.0f}});
    // Without user lines TI+2 has to come from the internal list, which does not hold it; this
    // makes it a suitable cation for the cases below.
    Set_Soft_Bv_Table(c);
    EXPECT_EQ(Err_Bond_Valence.message(), " Cation not found on the internal list: TI+2");
    struct Case { std::string line; std::string msg; };
    // The fields after the two ions are Nc, R0, cutoff, D0, Rmin and alpha. The first two cases
    // show that letter case and the order of the ions do not matter, and the third that a blank
    // line is no error.
    const Case cases[] = {{"ti+2 o-2 6 2.1 6.0 1.1 2.2 2.5", ""},
                          {"O-2 TI+2 6 2.1 6.0 1.1 2.2 2.5", ""},
                          {"", ""},
                          {"TI+2 O-2 6 2.1 6.0 1.1 2.2", "Cation-Anion {Nc,R0,D0,Rmin,alpha} parameters must be provided"},
                          {"TI+2 F-1 6 2.1 6.0 1.1 2.2 2.5", "The given Cation or Anion cannot be found in the atom list"},
                          {"O-2 O-2 6 2.1 6.0 1.1 2.2 2.5", "One of the given cations is not found in the atom list"},
                          {"TI+2 O-2 6 2.1 x 1.1 2.2 2.5", "Error reading the parameters of user pair line 1: TI+2 O-2 6 2.1 x 1.1 2.2 2.5"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        // Each case starts from a cleared state, otherwise the message or pair values of the
        // previous line could satisfy the checks. The species remain available in c.
        Bv_State.reset();
        const std::vector<std::string> lines = {k.line};
        Set_Soft_Bv_Table(c, 1, lines);
        EXPECT_EQ(Err_Bond_Valence.message(), k.msg);
        // The blank line succeeds but supplies no parameters, so its pair values are not compared.
        if (k.msg.empty() && !k.line.empty()) {
            EXPECT_EQ(Bv_State.Pair_Nc(0, 1), 6.0f);
            EXPECT_EQ(Bv_State.Pair_R0(1, 0), 2.1f);
            EXPECT_EQ(Bv_State.Pair_Rcut(0, 1), 6.0f);
            EXPECT_EQ(Bv_State.Pair_Morse_D0(0, 1), 1.1f);
            EXPECT_EQ(Bv_State.Pair_Rmin(0, 1), 2.2f);
            EXPECT_EQ(Bv_State.Pair_Alpha(0, 1), 2.5f);
            // Reference 0 distinguishes a user pair from the internal ones, which carry 33 in the
            // tests above.
            EXPECT_EQ(Bv_State.Pair_Ref(0, 1), 0);
        }
    }
}
