// Shubnikov symbols: every operator's sign against the data-base group of the same BNS symbol
// (skipped without the data base), inconsistent symbols, black-white lattices and the reset of
// the structure record.
#include <gtest/gtest.h>

#include "peer_skip.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magsym_from_db.hpp"
#include "magnetic/shubnikov_symbol.hpp"
#include "symmetry/spacegroup.hpp"
#include "synthetic_db.hpp"

using namespace TSML_Mag_Structures;

namespace {

// Checks the time-inversion signs that Set_Shubnikov_Group derives from a symbol. The first test
// compares them operator by operator with the data-base group of the same name, and is skipped
// when the installed file is absent. The second needs no data base: it covers refused symbols, the
// reset of the structure record and a symbol without primes. Errors arrive through global records,
// so these are reset before each call whose outcome is checked.
bool Data_Base_Present() { return Synthetic_Db::Installed_Data_Base_Present(); }

TEST(ShubnikovSymbol, SignsAgreeWithTheDataBase) {
    if (!Data_Base_Present()) TESSERA_PEER_SKIP() << "generated magnetic_data.txt is absent";
    // Each pair holds the spaced symbol to be parsed and the compact BNS symbol used for the
    // look-up.
    const std::pair<const char*, const char*> rows[] = {
        {"P n' m a'", "Pn'ma'"}, {"P -1'", "P-1'"},         {"P 4'/m m' m", "P4'/mm'm"}, {"P 2'/c", "P2'/c"},
        {"R -3' c'", "R-3'c'"},   {"P 6' 2 2'", "P6'22'"},   {"P m' -3' m'", "Pm'-3'm'"}, {"P m -3 m'", "Pm-3m'"},
        {"P n m a", "Pnma"},     {"I 4/m' m' m'", "I4/m'm'm'"}, {"F d' d' d", "Fd'd'd"}};
    for (const auto& [symbol, bns] : rows) {
        auto s = std::make_unique<Magnetic_Structure_Type>();
        Shubnikov_Group_Type g;
        Reset_Mag_Structures_Error();
        // The symmetry library keeps an error record of its own, and both are checked after the
        // call, so both must start clear.
        TSML_Symmetry::Reset_Symmetry_Error();
        Set_Shubnikov_Group(symbol, g, *s);
        // A failed ASSERT leaves the whole test, so the symbols after it are not tried; the sign
        // check at the end uses EXPECT and goes on.
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << symbol << ": " << Err_Mag_Structures.message();
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << symbol;
        Magnetic_Space_Group_Type db;
        Set_Magnetic_Space_Group(bns, "", db);
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << bns << ": " << Err_Mag_Structures.message();
        const auto& sg = g.space_group;
        // Equal counts come first, since the loop below only looks for each symbol operator in the
        // data base and would not notice extra ones there.
        ASSERT_EQ(sg.Multiplicity, db.multiplicity) << symbol;
        for (int k = 0; k < sg.Multiplicity; ++k) {
            // Zero means not found yet. It stops the search at the first match, and if none turns
            // up it makes the comparison with a +1 or -1 sign fail.
            int phase = 0;
            for (int j = 0; j < db.multiplicity && phase == 0; ++j) {
                // The two lists are matched by content, not by position. The rotation alone is not
                // enough: in a centred group such as I 4/m' m' m' several operators share it and
                // differ only in translation.
                if (db.ops[j].Rotation != sg.Ops[k].Rotation) continue;
                bool same = true;
                for (int i = 0; i < 3; ++i) {
                    const float d = db.ops[j].Translation[i] - sg.Ops[k].Translation[i];
                    // Translations may differ by whole cells: 0.75 against -0.25 gives d = 1, and
                    // nothing is left after rounding. The tolerance absorbs float error in
                    // fractions such as 1/3.
                    if (std::fabs(d - std::nearbyint(d)) > 1e-4f) same = false;
                }
                if (same) phase = db.mag_ops[j].phase < 0 ? -1 : 1;
            }
            EXPECT_EQ(g.time_signs[k], phase) << symbol << " operator " << k + 1 << " " << sg.Op_Texts[k].trimmed();
        }
    }
}

TEST(ShubnikovSymbol, RefusedSymbolsAndStructureReset) {
    struct Row {
        const char* symbol;
        const char* message;
    };
    // A null message means that only the reset of the record is checked for that symbol, not
    // whether it is refused.
    const Row rows[] = {
        {"P 4'/m m m", " Inconsistent Shubnikov symbol: P 4'/m m m"},
        {"P_c 2/m", " Shubnikov symbols with a black-white lattice are not supported: P_c 2/m"},
        {"P 2'' 2 2", nullptr},
        {"P 21111'/m", " Inconsistent Shubnikov symbol: P 21111'/m"},
    };
    for (const auto& r : rows) {
        auto s = std::make_unique<Magnetic_Structure_Type>();
        // A name of its own makes the reset visible: the default name must be back afterwards,
        // even when the symbol is refused.
        s->model_name = "Mine";
        Shubnikov_Group_Type g;
        Reset_Mag_Structures_Error();
        Set_Shubnikov_Group(r.symbol, g, *s);
        EXPECT_EQ(s->model_name.trimmed(), "Unnamed Model");
        if (r.message) {
            EXPECT_TRUE(Err_Mag_Structures.Err_Flag) << r.symbol;
            EXPECT_EQ(Err_Mag_Structures.message(), r.message);
        }
    }
    // No primes: all signs +1; the symbol keeps its lattice case, the rest lower case.
    auto s = std::make_unique<Magnetic_Structure_Type>();
    Shubnikov_Group_Type g;
    Reset_Mag_Structures_Error();
    Set_Shubnikov_Group("P N M A", g, *s);
    EXPECT_FALSE(Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(g.shubnikov_symbol.trimmed(), "P n m a");
    for (int k = 0; k < g.space_group.Multiplicity; ++k) EXPECT_EQ(g.time_signs[k], 1);
}

} // namespace
