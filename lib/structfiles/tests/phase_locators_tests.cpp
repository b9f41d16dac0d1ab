// Phase locators of CIF and control files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "scratch_dir.hpp"
#include "structfiles/phase_locators.hpp"
#include "test_support.hpp"

using namespace sf_test;

namespace {
// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before a locator opens it. The caller removes the file.
std::string write_temp(const std::string& name, const std::string& text) {
    std::string path = Test_Support::Scratch_File(name);
    std::ofstream(path) << text;
    return path;
}
} // namespace

TEST(PhaseLocators, CifBlocks) {
    std::string text = "# head\n";
    for (int i = 2; i <= 120; ++i) {
        if (i == 40) text += "data_first\n";
        else if (i == 60) text += "data_global\n";
        else if (i == 70) text += "DATA_upper\n";
        else if (i == 95) text += "  data_second  \n";
        else text += "_x 1\n";
    }
    std::string path = write_temp("sf_loc.Cif", text);
    int n = 0;
    std::vector<std::string> names;
    std::vector<Line_Range> r;
    Locate_Phases(path, n, names, r);
    ASSERT_FALSE(Err_Structfile.Err_Flag) << Err_Structfile.message();
    // CIF reserved words are case-blind: DATA_upper opens a block, as the structure reader reads it.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "upper", "second"}));
    EXPECT_EQ(r[0], (Line_Range{40, 69}));
    EXPECT_EQ(r[1], (Line_Range{70, 94}));
    EXPECT_EQ(r[2], (Line_Range{95, 120}));
    std::remove(path.c_str());
}

TEST(PhaseLocators, ExtensionsAndPcr) {
    int n = 0;
    std::vector<std::string> names;
    std::vector<Line_Range> r;
    // Neither this file nor x.txt is there to read, yet the message is about the extension: the
    // name is judged before any line is read.
    Locate_Phases("noextension", n, names, r);
    EXPECT_EQ(Err_Structfile.message(), "No extension was found in the name of the file!");
    Locate_Phases("x.txt", n, names, r);
    EXPECT_EQ(Err_Structfile.message(), "Extension for this file not valid!");
    Locate_Phases("missing.cif", n, names, r);
    EXPECT_EQ(Err_Structfile.message(), "No lines were readen for missing.cif !!");
    std::string pcr = "COMM x\n! c\n   0   7   2   0   0\n!  Data for PHASE number:   1\n!---\nAlpha\nline\n"
                      "!  Data for PHASE number:   2\n\nmore\nend\n";
    std::string path = write_temp("sf_loc.pcr", pcr);
    Locate_Phases(path, n, names, r);
    // The calls above left an error set, so this also requires a successful call to clear it.
    ASSERT_FALSE(Err_Structfile.Err_Flag) << Err_Structfile.message();
    ASSERT_EQ(n, 2);
    EXPECT_EQ(names[0], "Alpha");
    EXPECT_EQ(names[1], ""); // a blank line after the mark is the phase's first line
    EXPECT_EQ(r[0], (Line_Range{6, 8}));
    EXPECT_EQ(r[1], (Line_Range{9, 11}));
    std::string three = pcr;
    // Declares three phases while the text still has two marks, and the mismatch must be an error.
    three.replace(three.find("   0   7   2"), 12, "   0   7   3");
    std::string p3 = write_temp("sf_loc3.pcr", three);
    Locate_Phases_Pcr(p3, n, names, r);
    EXPECT_EQ(Err_Structfile.message(), " Locating Phases failed in this PCR. Please, check it!");
    std::remove(path.c_str());
    std::remove(p3.c_str());
}
