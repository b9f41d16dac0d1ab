// The help pages of the magnetic, rigid-body and further-parameter pages are shipped.
#include <gtest/gtest.h>

#include <filesystem>

TEST(Phase_Pages_Help, PagesExist) {
    const std::filesystem::path folder = std::filesystem::path(TESSERA_SOURCE_DIR) / "editor/share/orvex_htman";
    for (const char* page : {"dialog_refphaatm5.htm", "dialog_refphaatm2.htm", "dialog_refphaatm4.htm",
                             "dialog_refphaatm3.htm", "dialog_refphapatfurther.htm", "dialog_refphaatm6.htm",
                             "dialog_refphapatshifts.htm", "dialog_refphapatmicrostruct.htm"})
        EXPECT_TRUE(std::filesystem::exists(folder / page)) << page;
}
