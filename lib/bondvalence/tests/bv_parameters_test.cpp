// Parameter set-up: table values into both orders of a pair, fill values, soft option, user lines and
// their failures.
#include "bondvalence/bv_parameters.hpp"

#include <gtest/gtest.h>

#include "bondvalence/bv_tables.hpp"
#include "bv_support.hpp"

using namespace TSML_Bond_Valence;
using bv_test::conf;

namespace {
// Set_Bv_Species has to run before any table is set, since the tables are laid out by its species
// list and cation count.
Bv_Conf_Type species(const std::vector<bv_test::A>& atoms) {
    auto c = conf(atoms);
    Set_Bv_Species(c);
    return c;
}
} // namespace

TEST(BvTable, FromTheTable) {
    Bv_State.reset();
    const auto c = species({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f}});
    Set_Bv_Table(c);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    const auto& st = Bv_State;
    EXPECT_EQ(st.Pair_D0(0, 1), 1.759f);
    // The pair is stored under both orders, so callers need not put the cation first.
    EXPECT_EQ(st.Pair_D0(1, 0), 1.759f);
    EXPECT_EQ(st.Pair_B0(0, 1), 0.37f);
    EXPECT_EQ(st.Pair_Ref(1, 0), 1);
    // A pair of equal ions is not looked up and keeps the fill values: D0 is 0 but B0 is 0.37.
    EXPECT_EQ(st.Pair_D0(0, 0), 0.0f);
    EXPECT_EQ(st.Pair_B0(0, 0), 0.37f);
    EXPECT_FALSE(TSML_Bv_Tables::Bv_Param_Table);

    // With no cation there is no pair to look up; that is no error, and the fill values remain.
    const auto an = species({{"O1", "O", -2.0f}, {"F1", "F", -1.0f}});
    Set_Bv_Table(an);
    EXPECT_FALSE(Err_Bond_Valence.Err_Flag);
    EXPECT_EQ(Bv_State.Pair_B0(0, 1), 0.37f);

    Bv_Conf_Type empty;
    Set_Bv_Table(empty);
    EXPECT_EQ(Err_Bond_Valence.message(), " The number of different species is zero, tables cannot be set");
}

TEST(BvTable, SoftOptionAndFailures) {
    Bv_State.reset();
    // AG+1 is in the soft table: its soft row serves the anions it holds.
    const auto c = species({{"Ag1", "Ag", 1.0f}, {"O1", "O", -2.0f}, {"S1", "S", -2.0f}});
    Set_Bv_Table(c, std::nullopt, {}, true);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    EXPECT_EQ(Bv_State.Pair_D0(0, 1), 1.78239f);
    EXPECT_EQ(Bv_State.Pair_B0(0, 1), 0.394f);
    EXPECT_EQ(Bv_State.Pair_Ref(0, 1), 33);
    EXPECT_EQ(Bv_State.Pair_D0(0, 2), 2.11006f);
    EXPECT_FALSE(TSML_Bv_Tables::Bv_Param_Table);
    EXPECT_FALSE(TSML_Bv_Tables::Soft_Bv_Param_Table);
    // An empty soft entry (d0 = B0 = 0: every such bond of valence 0, or a division by zero) takes the
    // ordinary table's pair (Al-H: 1.45, 0.37), and a pair neither table holds is refused.
    const auto alh = species({{"Al1", "Al", 3.0f}, {"H1", "H", -1.0f}});
    Set_Bv_Table(alh, std::nullopt, {}, true);
    ASSERT_FALSE(Err_Bond_Valence.Err_Flag) << Err_Bond_Valence.message();
    EXPECT_EQ(Bv_State.Pair_D0(0, 1), 1.45f);
    EXPECT_EQ(Bv_State.Pair_B0(0, 1), 0.37f);
    // Oxygen is present in the soft row but nitrogen is in neither table; one pair without
    // parameters is enough to fail the whole set-up.
    const auto agn = species({{"Ag1", "Ag", 1.0f}, {"O1", "O", -2.0f}, {"N1", "N", -3.0f}});
    Set_Bv_Table(agn, std::nullopt, {}, true);
    EXPECT_EQ(Err_Bond_Valence.message(), " No bond-valence parameters for the pair AG+1 - N-3");
    Bv_State.reset();
    Reset_Bond_Valence_Error();

    const auto carb = species({{"Fe1", "Fe", 3.0f}, {"C1", "C", -4.0f}});
    Set_Bv_Table(carb);
    EXPECT_EQ(Err_Bond_Valence.message(), " Anion not found on the internal list: C-4");

    Bv_State.reset();
    // TB+4 is not in the table, which lets the next calls show the three outcomes: an error
    // without a user count, fill values with a count of 0, and the user's values with one line.
    const auto miss = species({{"Tb1", "Tb", 4.0f}, {"O1", "O", -2.0f}});
    Set_Bv_Table(miss);
    EXPECT_EQ(Err_Bond_Valence.message(), " Cation not found on the internal list: TB+4");
    Bv_State.reset();
    // A count of 0 still counts as given, so the missing cation is accepted and its pair keeps D0
    // = 0 and B0 = 0.37.
    Set_Bv_Table(miss, 0, {});
    EXPECT_FALSE(Err_Bond_Valence.Err_Flag);
    EXPECT_EQ(Bv_State.Pair_D0(0, 1), 0.0f);
    EXPECT_EQ(Bv_State.Pair_B0(0, 1), 0.37f);
    const std::vector<std::string> line = {"tb+4 O-2 1.90 0.40"};
    Set_Bv_Table(miss, 1, line);
    EXPECT_EQ(Bv_State.Pair_D0(1, 0), 1.90f);
    EXPECT_EQ(Bv_State.Pair_B0(0, 1), 0.40f);
    // A pair from a user line carries reference 0, unlike the table pairs checked above.
    EXPECT_EQ(Bv_State.Pair_Ref(0, 1), 0);
}

TEST(BvTable, UserLines) {
    const auto c = species({{"Fe1", "Fe", 3.0f}, {"Mg1", "Mg", 2.0f}, {"O1", "O", -2.0f}, {"F1", "F", -1.0f}});
    struct Case { std::string line; bool ok; std::string msg; float d0, b0; };
    // The accepted lines show that case, the order of the two ions, a left-out B0 and a blank line
    // are all tolerated. "F-1 O-2" is refused because at least one of the two must be a cation.
    const Case cases[] = {
        {"fe+3 o-2 1.759 0.37", true, "", 1.759f, 0.37f},
        {"O-2 FE+3 1.7 0.36", true, "", 1.7f, 0.36f},
        {"FE+3 O-2 1.8", true, "", 1.8f, 0.37f}, // no B0: the fill value
        {"   ", true, "", 0.0f, 0.37f},
        {"FE+3 O-2", false, "Cation-Anion D0,b parameters must be provided", 0, 0},
        {"FE+3 CL-1 1.9 0.37", false, "The given Cation or Anion cannot be found in the atom list", 0, 0},
        {"F-1 O-2 1.9 0.37", false, "One of the given cations is not found in the atom list", 0, 0},
        {"FE+3 O-2 abc 0.37", false, "Error reading the parameters of user pair line 1: FE+3 O-2 abc 0.37", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        Bv_State.reset();
        // Set before the user lines are read: it allocates the pair tables and gives the 0.37 that
        // a line without B0 falls back on.
        Set_Bv_Table(c);
        const std::vector<std::string> lines = {k.line};
        EXPECT_EQ(Set_User_Bv_Pairs(c, 1, lines), k.ok);
        EXPECT_EQ(Err_Bond_Valence.message(), k.msg);
        // The blank line succeeds but sets nothing, and its d0 of 0 keeps it out of the value
        // checks.
        if (k.ok && k.d0 > 0) {
            // The species come out as FE+3, MG+2, F-1, O-2, so oxygen has index 3 although it was
            // entered before fluorine.
            const int fe = 0 + (c.Species[0] == "FE+3" ? 0 : 1), o = 3;
            EXPECT_EQ(Bv_State.Pair_D0(fe, o), k.d0);
            EXPECT_EQ(Bv_State.Pair_D0(o, fe), k.d0);
            EXPECT_EQ(Bv_State.Pair_B0(fe, o), k.b0);
        }
    }
    // Lines before a failing one stay applied; two cations are accepted.
    Bv_State.reset();
    Set_Bv_Table(c);
    // "X" is the line that fails. The fourth line would set FE+3 O-2 to 1.2, so finding 1.1 there
    // shows that reading stopped at the third.
    const std::vector<std::string> lines = {"FE+3 MG+2 2.5 0.3", "FE+3 O-2 1.1 0.3", "X", "FE+3 O-2 1.2 0.3"};
    EXPECT_FALSE(Set_User_Bv_Pairs(c, 4, lines));
    EXPECT_EQ(Bv_State.Pair_D0(0, 1), 2.5f);
    EXPECT_EQ(Bv_State.Pair_D0(0, 3), 1.1f);
    // A count beyond the array reads only what is there.
    Bv_State.reset();
    Set_Bv_Table(c);
    // The count says 9 but the span holds two lines; reading must end with the span and still
    // succeed.
    EXPECT_TRUE(Set_User_Bv_Pairs(c, 9, std::span<const std::string>(lines).first(2)));
}
