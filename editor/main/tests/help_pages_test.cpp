// Every help page a dialog of the editor opens is shipped in the share folder.
#include <gtest/gtest.h>

#include <filesystem>

TEST(Help_Pages, EveryPageNamedByTheDialogsExists) {
    const std::filesystem::path folder = std::filesystem::path(TESSERA_SOURCE_DIR) / "editor/share/orvex_htman";
    for (const char* page : {"index.htm", "dialog_main.htm", "dialog_general.htm", "dialog_simann.htm",
                             "dialog_refinement.htm", "dialog_refpatmicroabs.htm", "dialog_refphapropvec.htm",
                             "dialog_refphapatprofile.htm", "dialog_refphapatprofiletof.htm",
                             "dialog_refphapatintensities.htm"})
        EXPECT_TRUE(std::filesystem::exists(folder / page)) << page;
}
