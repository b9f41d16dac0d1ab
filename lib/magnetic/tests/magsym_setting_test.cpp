// Data-base look-up (numbers, symbols, parent texts) and setting changes of real groups: origin
// shifts, doubled axes of primitive and C-centred groups (every lattice point of the larger cell),
// refused and unreadable settings. Skipped without the generated data base.
#include <gtest/gtest.h>

#include "peer_skip.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magsym_from_db.hpp"
#include "magnetic/magsym_from_lines.hpp"
#include "magnetic/magsym_setting.hpp"
#include "synthetic_db.hpp"

using namespace TSML_Mag_Structures;

namespace {

class MagsymDb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Synthetic_Db::Installed_Data_Base_Present()) TESSERA_PEER_SKIP() << "generated magnetic_data.txt is absent";
    }
    void TearDown() override { TSML_Mag_Database::Free_Magnetic_Database(); }
    Magnetic_Space_Group_Type g;
};

TEST_F(MagsymDb, LookUpByNumberAndSymbol) {
    struct Row {
        const char* symb;
        int number;
        const char* message;
    };
    const Row rows[] = {
        {"1", 1, nullptr},
        {"1651", 1651, nullptr},
        {"  5  ", 5, nullptr},
        {"0", 0, " => The number of the Shubnikov group:    0 is illegal!"},
        {"1652", 0, " => The number of the Shubnikov group: 1652 is illegal!"},
        {"62.441", 0, " => The BNS symbol: 62.441 is illegal!"},
        {" Pnma", 0, " => The BNS symbol:  Pnma is illegal!"},
        {"", 0, " => The BNS symbol:  is illegal!"},
    };
    for (const auto& r : rows) {
        Set_Magnetic_Space_Group(r.symb, "", g);
        if (r.message) {
            EXPECT_TRUE(Err_Mag_Structures.Err_Flag) << r.symb;
            EXPECT_EQ(Err_Mag_Structures.message(), r.message);
            EXPECT_EQ(g.multiplicity, 0);
        } else {
            ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << r.symb << Err_Mag_Structures.message();
            EXPECT_EQ(g.shubnikov_number, r.number);
        }
        EXPECT_FALSE(TSML_Mag_Database::Mag_Db_Loaded);
    }
    Set_Magnetic_Space_Group("1", "", g);
    EXPECT_EQ(g.crystal_system.trimmed(), "Triclinic");
    Set_Magnetic_Space_Group("1651", "a,b,c;0,0,0", g);
    EXPECT_EQ(g.crystal_system.trimmed(), "Cubic");
    EXPECT_TRUE(g.standard_setting);
    EXPECT_EQ(g.transform_to_standard.trimmed(), "a,b,c;0,0,0");

    Set_Magnetic_Space_Group("Pn'ma'", "", g, std::nullopt, true, true);
    EXPECT_TRUE(TSML_Mag_Database::Mag_Db_Loaded);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(g.bns_number.trimmed(), "62.448");
    EXPECT_EQ(g.magnetic_type, 3);
    EXPECT_EQ(g.parent_number, 62);
    EXPECT_EQ(g.parent_symbol.trimmed(), "Pnma");
    EXPECT_EQ(g.multiplicity, 8);
    EXPECT_EQ(g.num_reduced_ops, 4);
    EXPECT_EQ(g.centred, 2);
    EXPECT_TRUE(g.mxyz_notation);
    EXPECT_EQ(g.mag_op_texts[0].trimmed(), "mx,my,mz");
    // The reduced set holds no inversion: inverses follow the representatives.
    for (int i = 0; i < g.num_reduced_ops; ++i) EXPECT_NE(g.ops[i].Rotation, TSML_Symmetry::Inversion_Rotation);
}

TEST_F(MagsymDb, ParentTextsAndTypeFour) {
    Set_Magnetic_Space_Group("Pnma", "", g, std::string_view("Pnma 62 a,b,c;0,0,0"));
    EXPECT_EQ(g.parent_number, 62);
    EXPECT_EQ(g.parent_symbol.trimmed(), "Pnma");
    EXPECT_EQ(g.transform_from_parent.trimmed(), "a,b,c;0,0,0");
    Set_Magnetic_Space_Group("Pnma", "", g, std::string_view("  Pnma a,2b,c;0,0,0 more"));
    EXPECT_EQ(g.parent_number, 0);
    EXPECT_EQ(g.transform_from_parent.trimmed(), "a,2b,c;0,0,0");

    Set_Magnetic_Space_Group("P_S-1", "", g);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(g.shubnikov_number, 7);
    EXPECT_EQ(g.magnetic_type, 4);
    EXPECT_EQ(g.lattice_type.trimmed(), "P_S");
    EXPECT_EQ(g.num_anticentring, 1);
    EXPECT_FLOAT_EQ(g.anticentring_vectors[0][2], 0.5f);
    EXPECT_EQ(g.parent_symbol.trimmed(), "P-1");
    // Found by its OG symbol too.
    Magnetic_Space_Group_Type og;
    Set_Magnetic_Space_Group("P_2s-1", "", og);
    EXPECT_EQ(og.shubnikov_number, 7);

    Set_Magnetic_Space_Group("C2/m", "", g);
    EXPECT_EQ(g.num_centring, 2);
    EXPECT_EQ(g.multiplicity, 8);
    EXPECT_EQ(g.num_reduced_ops, 2);
}

TEST_F(MagsymDb, SettingChanges) {
    // Identity written with a blank: a change of det 1.
    Set_Magnetic_Space_Group("Pnma", "a, b, c;0,0,0", g);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_FALSE(g.standard_setting);
    EXPECT_EQ(g.multiplicity, 8);
    EXPECT_EQ(g.transform_from_standard.trimmed(), "a, b, c;0,0,0   -> det:   1.00");
    EXPECT_EQ(g.transform_to_standard.trimmed(), "a,b,c;0,0,0");

    // Origin shift: the inversion moves off the origin.
    Set_Magnetic_Space_Group("P-1", "a,b,c;1/4,0,0", g);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_EQ(g.multiplicity, 2);
    EXPECT_EQ(g.centred, 1);
    EXPECT_FLOAT_EQ(g.centre_at[0], 0.25f);
    EXPECT_EQ(g.transform_to_standard.trimmed(), "a,b,c;-1/4,0,0");

    // Doubled axis of a primitive group.
    Set_Magnetic_Space_Group("P-1", "2a,b,c;0,0,0", g);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_EQ(g.multiplicity, 4);
    EXPECT_EQ(g.num_centring, 2);
    EXPECT_FLOAT_EQ(g.centring_vectors[1][0], 0.5f);

    // A C-centred standard with c doubled keeps all four lattice points.
    Set_Magnetic_Space_Group("C2/m", "a,b,2c;0,0,0", g);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_EQ(g.num_centring, 4);
    EXPECT_EQ(g.multiplicity, 16);
    EXPECT_EQ(g.lattice_type.trimmed(), "Z"); // (1/2,1/2,0), (0,0,1/2), (1/2,1/2,1/2)

    // A type 4 group keeps its anti-translation in the new coordinates.
    Set_Magnetic_Space_Group("P_S-1", "a,b,c;0,0,1/8", g);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_EQ(g.num_anticentring, 1);
    EXPECT_FLOAT_EQ(g.anticentring_vectors[0][2], 0.5f);

    struct Bad {
        const char* setting;
        const char* message;
    };
    for (const Bad& b : {Bad{"a/2+b/2,-a/2+b/2,c;0,0,0", " => The transformation matrix should have a positive determinant!"},
                         Bad{"b,a,c;0,0,0", " => The transformation matrix should have a positive determinant!"},
                         Bad{"a,b,c+a;q,0,0", nullptr}}) {
        Set_Magnetic_Space_Group("C2/m", b.setting, g);
        EXPECT_TRUE(Err_Mag_Structures.Err_Flag) << b.setting;
        if (b.message) {
            EXPECT_EQ(Err_Mag_Structures.message(), b.message);
        }
    }
    Magnetic_Space_Group_Type std_group, out;
    Set_Magnetic_Space_Group("C2/m", "", std_group);
    Msg_Setting_Change("   ", std_group, out);
    EXPECT_EQ(Err_Mag_Structures.message(), " => The string containing the setting change is empty!");
    // A cell that drops a lattice point of the standard is refused by the count, not built short.
    Msg_Setting_Change("a,b,c;0,0,0", std_group, out);
    EXPECT_FALSE(Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(out.multiplicity, 8);
}

TEST_F(MagsymDb, ControlFileDataBaseForm) {
    // Key in column 1, the setting from column 26 up to the marker; parent lines give the parent.
    const std::vector<std::string> lines{
        "Pn'ma'     <--Magnetic Space group symbol",
        "Transform from standard: a,b,c;1/4,0,0   <-- setting",
        "Parent space group: Pnma  IT_number: 62  <--",
        "Transform from Parent: a,b,c;0,0,0  <--",
    };
    Reset_Mag_Structures_Error();
    Msg_From_Pcr_Lines(lines, 1, 4, g, "PCR");
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_EQ(g.bns_number.trimmed(), "62.448");
    EXPECT_FALSE(g.standard_setting);
    EXPECT_EQ(g.centred, 1);
    EXPECT_EQ(g.parent_number, 62);
    EXPECT_EQ(g.parent_symbol.trimmed(), "Pnma");
    // Without the marker the setting is the first word from column 26; no parent lines.
    const std::vector<std::string> plain{"Pnma <--Magnetic Space", "Transform from standard: a,b,c;0,0,0 trailing"};
    Msg_From_Pcr_Lines(plain, 1, 2, g, "database");
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_TRUE(g.standard_setting);
    EXPECT_EQ(g.parent_symbol.trimmed(), "Pnma"); // from the BNS symbol
}

} // namespace
