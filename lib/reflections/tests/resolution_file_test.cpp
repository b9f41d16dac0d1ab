// What the editors take from a resolution file before its block: the kind its title names and the file a
// typed name stands for.
#include "reflections/resolution_file.hpp"

#include <gtest/gtest.h>

using namespace TSML_Resolution;

TEST(ResolutionFile, KindOfTheTitle) {
    struct Case {
        const char* title;
        int ireso;
        const char* why; // "" when the title reads
    };
    const Case cases[] = {
        {"Old file ireso    3", 3, ""},
        {"D1B ireso 2 old file", 2, ""}, // words of the title may follow the kind
        {"Bank ireso 5 ! comment", 5, ""},
        {"Old file ireso=3", 0, ""},
        {"y ireso 4 5", 0, ""}, // two numbers: which one is the kind is not said
        {"z ireso 3e9", 0, ""},
        {"IRESO 6", 0, ""},
        {"no kind", 0, ""},
        {"D1B ireso", 0, ""},
        {"D1B ireso 2x", 0, "t.irf, line 1"},
        {"D1B ireso O", 0, "\"O\""},
        {"D1B ireso 1e39", 0, "\"1e39\""},
    };
    for (const Case& c : cases) {
        int ireso = -7;
        const std::string why = Irf_Ireso_Of_Title(c.title, "t.irf", ireso);
        EXPECT_EQ(ireso, c.ireso) << c.title;
        if (*c.why == '\0') EXPECT_EQ(why, "") << c.title;
        else EXPECT_NE(why.find(c.why), std::string::npos) << c.title << ": " << why;
    }
}

TEST(ResolutionFile, FileOfAName) {
    const std::pair<const char*, const char*> cases[] = {
        {"inst", "inst.irf"},
        {"inst.irf", "inst.irf"},
        {"inst.dat", "inst.dat"},
        {"../x/inst", "../x/inst.irf"},  // a dot in a folder is no extension
        {"x.d/inst", "x.d/inst.irf"},
        {"x.d\\inst", "x.d\\inst.irf"},
        {"runs/.inst", "runs/.inst.irf"}, // nor is a leading one
        {"  bank1  ", "bank1.irf"},
        {"", ""},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(Irf_File_Name(name), file) << name;
}
