// The build-and-release protocol of the tables: absent until built, repeatable builds that keep the
// records in place, releases that touch nothing else, and generator texts filled on first look-up.
#include <gtest/gtest.h>

#include <string>

#include "symtab/group_tables.hpp"

using namespace TSML_Group_Tables;

namespace {

struct Saved {
    bool settings = Settings_Table_Present();
    bool transform = Transform_Table_Present();
    bool wyckoff = Wyckoff_Table_Present();
    ~Saved() {
        settings ? Init_Settings_Table() : Free_Settings_Table();
        transform ? Init_Transform_Table() : Free_Transform_Table();
        wyckoff ? Init_Wyckoff_Table() : Free_Wyckoff_Table();
    }
};

TEST(TableStore, BuildReleaseAndRebuild) {
    Saved saved;
    Free_Settings_Table();
    Free_Settings_Table(); // releasing an absent table does nothing
    EXPECT_FALSE(Settings_Table_Present());
    Init_Settings_Table();
    ASSERT_TRUE(Settings_Table_Present());
    const Group_Setting_Record* first = &setting_row(1);
    const Group_Setting_Record copy = setting_row(284);
    Init_Settings_Table(); // a second build keeps the storage and the content
    EXPECT_EQ(&setting_row(1), first);
    EXPECT_EQ(setting_row(284).hall_symbol, copy.hall_symbol);
    EXPECT_EQ(setting_row(284).asu_limits, copy.asu_limits);
    // The Fourier dialog confirmed twice: release, build, release, build; each build is complete.
    for (int round = 0; round < 2; ++round) {
        Free_Settings_Table();
        EXPECT_FALSE(Settings_Table_Present());
        Init_Settings_Table();
        EXPECT_EQ(Settings_Table().size(), 612u);
        EXPECT_EQ(setting_row(612).number, 230);
        EXPECT_EQ(setting_row(284).hm_symbol, copy.hm_symbol);
    }
}

TEST(TableStore, ReleasingOneTableLeavesTheOthers) {
    Saved saved;
    Init_Settings_Table();
    Init_Transform_Table();
    Init_Wyckoff_Table();
    std::string gen(120, ' ');
    Get_Generator_String("14", gen);
    Err_Symtab.set(" earlier message");
    Err_Symtab.Err_Flag = false;

    Free_Settings_Table();
    EXPECT_TRUE(Transform_Table_Present());
    EXPECT_TRUE(Wyckoff_Table_Present());
    Free_Transform_Table();
    EXPECT_TRUE(Wyckoff_Table_Present());
    EXPECT_FALSE(Settings_Table_Present());
    Free_Wyckoff_Table();
    EXPECT_FALSE(Wyckoff_Table_Present());
    EXPECT_TRUE(Generators_Built);
    EXPECT_EQ(generator_text(14).substr(0, 12), "P 21/c    : ");
    EXPECT_FALSE(Err_Symtab.Err_Flag);
    EXPECT_EQ(Err_Symtab.message(), " earlier message");

    Init_Transform_Table();
    Init_Transform_Table();
    EXPECT_EQ(transform_record(1).Schoenflies_Symbol(), "C1_1  ");
    Init_Wyckoff_Table();
    EXPECT_EQ(wyckoff_row(1).hm_symbol, "P 1         ");
    EXPECT_EQ(wyckoff_row(273).hm_symbol, "I A -3 D    ");
    Reset_Symtab_Error();
}

TEST(TableStore, GeneratorLookupFillsTheTextsItself) {
    std::string gen(130, ' ');
    Get_Generator_String("P 1", gen);
    EXPECT_TRUE(Generators_Built);
    EXPECT_FALSE(Err_Symtab.Err_Flag);
    EXPECT_EQ(gen.substr(0, 7), " x,y,z ");
}

} // namespace
