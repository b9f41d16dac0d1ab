// The full RL3 record of a generator numor and the numor information listing against a golden listing
// written by hand from the listing's layout.
#include <gtest/gtest.h>

#include <sstream>

#include "numor_test_data.hpp"
#include "numors/rl3_numors.hpp"

using namespace TSML_Numors;

namespace {

// Checks that the full read keeps every label beside its value, with value sets stored from index
// 0. The F blocks do not map straight onto the sets: set 5 stays empty, so block 5 lands in set 6
// and block 6 in set 7, and the counts follow in set 8.
TEST(RL3Numors, FullRecordKeepsLabelsAndNamedSets) {
    Numor_RL3_Type r;
    Read_RL3_Numor_Full(Numor_Test::data("rl3_2"), r);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(r.Numor, 125002);
    // view() returns the full four-character field with its padding blank, whereas trimmed() would
    // drop it.
    EXPECT_EQ(std::string(r.Instrument.view()), "RL3 ");
    EXPECT_EQ(r.Header_1.trimmed(), "userlocal1");
    // five TAB-terminated items; the text after the last TAB is no entry
    ASSERT_EQ(r.N_Info, 5);
    EXPECT_EQ(r.Info_Labels[0].trimmed(), "SAMPLE");
    EXPECT_EQ(r.Info_Values[0].trimmed(), " NaCaAlF");
    EXPECT_EQ(r.Info_Labels[4].trimmed(), "Proposal");
    EXPECT_EQ(r.Info_Values[4].trimmed(), " 42");
    const RL3_Value_Set& s1 = r.Value_Sets[0];
    ASSERT_EQ(s1.N_Values, 10);
    EXPECT_EQ(s1.Names[0].trimmed(), "v1_1");
    EXPECT_EQ(s1.Names[9].trimmed(), "v1_10");
    EXPECT_FLOAT_EQ(s1.Values[3], 2.41f);
    EXPECT_EQ(r.Value_Sets[4].N_Values, 0);
    EXPECT_EQ(r.Value_Sets[5].N_Values, 52);   // F block 5 fills set 6
    EXPECT_FLOAT_EQ(r.Value_Sets[5].Values[50], 210000.0f);
    EXPECT_EQ(r.Value_Sets[6].Names[4].trimmed(), "v6_5");
    ASSERT_EQ(r.Value_Sets[7].N_Values, 1600);
    // The counts carry one label for the whole set, and its leading blank is kept. The values
    // themselves are in Ints, not in Values.
    EXPECT_EQ(std::string(r.Value_Sets[7].Names[0].trimmed()), " N. of Counts");
    EXPECT_EQ(r.Value_Sets[7].Ints[1599], Numor_Test::rl3_counts(125002, 1600));
    EXPECT_EQ(r.Value_Sets[8].N_Values, 0);
}

// Fills a record by hand, so the listing is tested without any reader, and compares the text
// exactly, including trailing blanks and the line with a single blank that closes each section.
TEST(RL3Numors, ListingMatchesGolden) {
    Numor_RL3_Type r;
    r.Numor = 4567;
    r.Instrument = "RL3";
    r.Header_1 = "userlocal1";
    r.Header_2 = "20-DEC-26 02:48:00";
    r.N_Info = 2;
    // The second label is blank on purpose. An information item without a label is still listed,
    // as ": loose".
    r.Info_Labels = {FixedText<40>("Name"), FixedText<40>("")};
    r.Info_Values = {FixedText<80>("abc"), FixedText<80>("loose")};
    r.Value_Sets[0].N_Values = 2;
    // In a value set a blank name drops the entry, unlike in the sample information: the 5.0
    // stored beside it does not appear in the golden text.
    r.Value_Sets[0].Names = {FixedText<40>("lambda"), FixedText<40>("")};
    r.Value_Sets[0].Values = {2.5f, 5.0f};
    r.Value_Sets[1].N_Values = 1;
    r.Value_Sets[1].Names = {FixedText<40>("big")};
    // Large enough to leave fixed notation. Both forms fill 16 columns with eight digits: 2.5 is
    // written as 2.5000000 with four blanks behind it, this value as 0.12345679E+09.
    r.Value_Sets[1].Values = {123456789.0f};
    r.Value_Sets[7].N_Values = 1600;
    r.Value_Sets[7].Names = {FixedText<40>(" N. of Counts")};
    r.Value_Sets[7].Ints.assign(1600, 1);
    const std::string golden =
        "#### Numor Information ####\n"
        "Numor: 004567\n"
        "Instrument: RL3                                  Date: 20-DEC-26 02:48:00\n"
        "Experimental Name: userlocal1\n"
        " \n"
        "#---- Sample Information ----#\n"
        "Name: abc\n"
        ": loose\n"
        " \n"
        "#---- Diffractometer Optics and Reactor Parameters ----#\n"
        "lambda:   2.5000000    \n"
        " \n"
        "#---- Monochromator Motor Parameters ----#\n"
        "big:  0.12345679E+09\n"
        " \n"
        "#---- Diffractometer Motor Parameters ----#\n"
        " \n"
        "#---- Detector and DAS Parameters ----#\n"
        " \n"
        "#---- Data Acquisition Parameters ----#\n"
        " \n"
        "#---- Sample Status ----#\n"
        " \n"
        "#---- Counts Information ----#\n"
        " N. of Counts:     1600\n"
        " \n";
    std::ostringstream out;
    Write_Numor_Info(r, out);
    EXPECT_EQ(out.str(), golden);

    r.Instrument = "RK7";
    r.N_Info = 0;
    std::ostringstream other;
    Write_Numor_Info(r, other);
    const std::string listed = other.str();
    // The value sets are still filled, yet none is listed for this instrument. Seven lines match
    // the golden text's five heading lines plus an empty sample section of two.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 7);
}

} // namespace

namespace {

// The RK2 branch: flags as I6, the counts lines scaled, and no line for a count entry the set lacks.
TEST(RL3Numors, RK2ListingScalesCountsAndWritesOnlyHeldEntries) {
    Numor_RL3_Type r;
    r.Instrument = "RK2";
    r.Value_Sets[4].N_Values = 2;
    // The second flag has no name, so its value 8 must not show up; the expected section goes from
    // the first flag straight to the closing blank line.
    r.Value_Sets[4].Names = {FixedText<40>("flag"), FixedText<40>("")};
    r.Value_Sets[4].Ints = {7, 8};
    r.Value_Sets[7].N_Values = 2;
    r.Value_Sets[7].Names = {FixedText<40>("counts"), FixedText<40>("time")};
    r.Value_Sets[7].Ints = {5, 120000};
    std::ostringstream out;
    Write_Numor_Info(r, out);
    const std::string s = out.str();
    EXPECT_NE(s.find("#---- Data Acquisition Flags ----#\nflag:      7\n \n"), std::string::npos) << s;
    // The first count is written unchanged and the second is divided by 60000, so 120000 becomes
    // 2.000. The blank line straight after it shows that nothing is written beyond the two entries
    // held.
    EXPECT_NE(s.find("#---- Counts Information ----#\ncounts:       5.000    \ntime:       2.000    \n \n"), std::string::npos) << s;
}

} // namespace
