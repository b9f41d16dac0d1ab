// The generated data base (tools/magnetic_db/make_magnetic_data.py, from the BNS/OG tables that
// python3-pymatgen ships) loads completely. Found through CORVALIN, or HOME/.zevra when CORVALIN
// is not set; skipped when the set-up has not generated it.
#include <gtest/gtest.h>

#include "peer_skip.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_database_cache.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "symmetry/magnetic_op_texts.hpp"
#include "synthetic_db.hpp"

using namespace TSML_Mag_Database;

namespace {

std::filesystem::path install_dir() { return Synthetic_Db::Installed_Dir(); }

TEST(MagDbGenerated, LoadsAll1651Groups) {
    const std::filesystem::path file = install_dir() / "Docs" / "magnetic_data.txt";
    if (!std::filesystem::is_regular_file(file))
        TESSERA_PEER_SKIP() << file << " is absent: run /usr/bin/python3 tools/magnetic_db/make_magnetic_data.py";
    Free_Magnetic_Database();
    Read_Magnetic_Database();
    ASSERT_FALSE(Err_Mag_Db) << Err_Mag_Db_Mess.trimmed();
    ASSERT_TRUE(Mag_Db_Loaded);
    const auto& db = Magnetic_Database;
    std::array<int, 4> types{};
    int previous = 0;
    for (int g = 1; g <= Mag_Db_Groups; ++g) {
        const Mag_Db_Group& grp = db.Groups[g - 1];
        ASSERT_GE(grp.Mag_Type, 1);
        ++types[grp.Mag_Type - 1];
        // BNS order: the first number never decreases.
        EXPECT_GE(grp.Bns_Number[0], previous) << g;
        previous = grp.Bns_Number[0];
        const int limit = Mag_Db_Hexagonal_Group(g) ? Mag_Db_Hex_Ops : Mag_Db_Nonhex_Ops;
        for (int k = 0; k < grp.Op_Count; ++k) {
            ASSERT_GE(grp.Bns.Op_Point[k], 1) << g;
            ASSERT_LE(grp.Bns.Op_Point[k], limit) << g;
            EXPECT_TRUE(grp.Bns.Op_Time[k] == 1 || grp.Bns.Op_Time[k] == -1) << g;
        }
        ASSERT_GE(grp.Bns.Latt_Count, 3) << g;
        EXPECT_GE(grp.Wyck_Site_Count, 1) << g;
        int general = grp.Mag_Type == 2 ? grp.Op_Count / 2 : grp.Op_Count;
        EXPECT_EQ(grp.Wyck_Pos_Count[0], general) << g;
    }
    EXPECT_EQ(types, (std::array<int, 4>{230, 230, 674, 517}));
    // Crystal systems by position in the base, as the group builder assigns them: the BNS space-group
    // number of every group lies in its system's range.
    const struct {
        int first_g, last_g, first_sg, last_sg;
    } systems[] = {{1, 7, 1, 2},         {8, 98, 3, 15},        {99, 660, 16, 74},     {661, 1230, 75, 142},
                   {1231, 1338, 143, 167}, {1339, 1502, 168, 194}, {1503, 1651, 195, 230}};
    for (const auto& sys : systems)
        for (int g = sys.first_g; g <= sys.last_g; ++g) {
            const int sg = db.Groups[g - 1].Bns_Number[0];
            EXPECT_TRUE(sg >= sys.first_sg && sg <= sys.last_sg) << "group " << g << " BNS " << sg;
        }
    // First, last and a type 4 group: numbers and symbols from the published tables.
    EXPECT_EQ(db.Groups[0].Bns_Number_Text.trimmed(), "1.1");
    EXPECT_EQ(db.Groups[0].Bns_Symbol.trimmed(), "P1");
    EXPECT_EQ(db.Groups[1650].Bns_Number_Text.trimmed(), "230.149");
    EXPECT_EQ(db.Groups[1650].Og_Number_Text.trimmed(), "230.5.1651");
    EXPECT_EQ(db.Nonhex_Op_Label[24].trimmed(), "-1");
    // The file's point-operator labels are the Seitz labels the listings use.
    for (int n = 0; n < Mag_Db_Nonhex_Ops; ++n)
        EXPECT_EQ(db.Nonhex_Op_Label[n].trimmed(), TSML_Symmetry::Seitz_Labels_Cubic[n]) << n + 1;
    for (int n = 0; n < Mag_Db_Hex_Ops; ++n) EXPECT_EQ(db.Hex_Op_Label[n].trimmed(), TSML_Symmetry::Seitz_Labels_Hexagonal[n]) << n + 1;

    // The cache of the whole base reads back into fresh tables and writes the same bytes again.
    const auto dir = std::filesystem::temp_directory_path();
    const auto first = dir / ("tessera_magdb_real_" + std::to_string(::getpid()) + "_1.bin");
    const auto second = dir / ("tessera_magdb_real_" + std::to_string(::getpid()) + "_2.bin");
    ASSERT_TRUE(Write_Magnetic_Database_Bin(first));
    Free_Magnetic_Database();
    Alloc_Magnetic_Database();
    ASSERT_TRUE(Read_Magnetic_Database_Bin(first));
    ASSERT_TRUE(Write_Magnetic_Database_Bin(second));
    EXPECT_EQ(std::filesystem::file_size(first), std::filesystem::file_size(second));
    std::ifstream a(first, std::ios::binary), b(second, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {}));
    EXPECT_EQ(Magnetic_Database.Groups[1650].Og_Number_Text.trimmed(), "230.5.1651");
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    Free_Magnetic_Database();
}

} // namespace
