// Calibration files of RK1, RK3, RK5 and RL3 read to the generator's values, and each section's failure.
#include <gtest/gtest.h>

#include <cmath>

#include "numor_test_data.hpp"
#include "numors/calibration_files.hpp"

using namespace TSML_Numors;
using Numor_Test::data;

namespace {

// Fixes the element type, so that a braced list of one or two literals in the case table is taken
// as lines and not as the arguments of some other constructor.
std::vector<std::string> L(std::initializer_list<std::string> l) { return l; }

// A complete RK3 angles section (128 values) and RK5 angles section (9 lines) before the given lines.
std::vector<std::string> rk3_with(std::initializer_list<std::string> rest) {
    std::vector<std::string> v = {"angles"};
    // 21 lines of 6 values and the closing pair make 126 + 2 = 128 angles. With the keyword this
    // is 23 lines, which the line numbers in expected messages depend on.
    for (int i = 0; i < 21; ++i) v.push_back("1 2 3 4 5 6");
    v.push_back("7 8");
    v.insert(v.end(), rest);
    return v;
}
// A zones section of 64 lines whose first line is given.
std::vector<std::string> rk3_zones(const std::string& first, std::initializer_list<std::string> rest) {
    std::vector<std::string> v = rk3_with({"zones", first});
    // One line serves a pair of detectors, so 64 lines cover all 128. The 63 added here switch on
    // every cell of their pairs: 1 to 128 directly, and 257 - 256 = 1 to 257 - 129 = 128 for the
    // even detector.
    for (int i = 1; i < 64; ++i) v.push_back("1 128 129 256");
    v.insert(v.end(), rest);
    return v;
}
std::vector<std::string> rk5_with(std::initializer_list<std::string> rest) {
    std::vector<std::string> v = {"angles"};
    for (int i = 1; i <= 9; ++i) v.push_back(std::to_string(i) + " 0.5");
    v.insert(v.end(), rest);
    return v;
}

TEST(CalibrationFiles, GeneratorFilesReadBack) {
    // One object serves all four files, so each reading must also replace the sizes and tables
    // left by the instrument before it.
    Calibration_Type c;
    Read_Calibration_File(data("cal_rk1.cal"), "RK1", c);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(c.Num_Det, 25);
    // Positions is a plain vector counted from 0, while Effic and Active take a cell and a
    // detector counted from 1. Element 24 is therefore detector 25, expected at 144.24.
    EXPECT_NEAR(c.Positions[24], 6.0 * 24 + 0.24, 1e-4);
    EXPECT_NEAR(c.Effic(1, 3), 1.02, 1e-6);
    // An efficiency of -1 stays in the table and switches the detector off; its neighbour 9 shows
    // that only this one is affected.
    EXPECT_FLOAT_EQ(c.Effic(1, 8), -1.0f);
    EXPECT_FALSE(c.Active(1, 8));
    EXPECT_TRUE(c.Active(1, 9));

    // The lower-case code with a trailing blank must still be recognised as RK3.
    Read_Calibration_File(data("cal_rk3.cal"), "rk3 ", c);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_NEAR(c.Positions[127], 63.5, 1e-5);
    // pair p (0-based) switches on cells 1 + p % 3 .. 128 of detector 2p+1 and 257 - (256 - p % 5) .. 128 of 2p+2
    EXPECT_FALSE(c.Active(1, 3));  // pair 1: a = 2
    EXPECT_TRUE(c.Active(2, 3));
    EXPECT_FALSE(c.Active(1, 4));  // pair 1: d = 255 switches on cells 257 - 255 = 2 .. 128
    EXPECT_TRUE(c.Active(2, 4));
    // odd detectors in order, even detectors reversed
    EXPECT_NEAR(c.Effic(1, 1), 1.001, 1e-5);
    // The expected values rise by 0.0001 from cell to cell, so 127 steps add 0.0127. For detector
    // 2 the higher end must turn up at cell 1.
    EXPECT_NEAR(c.Effic(128, 1), 1.001 + 0.0127, 1e-5);
    EXPECT_NEAR(c.Effic(1, 2), 1.002 + 0.0127, 1e-5);
    EXPECT_NEAR(c.Effic(128, 2), 1.002, 1e-5);

    Read_Calibration_File(data("cal_rk5.cal"), "RK5", c);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_NEAR(c.Positions[8], 0.09, 1e-6);
    // Cell and detector add different amounts, 17 x 0.0001 and 4 x 0.001, giving 0.9057. Exchanged
    // indices would not give this value.
    EXPECT_NEAR(c.Effic(17, 4), 0.9 + 0.004 + 0.0017, 1e-6);
    EXPECT_FLOAT_EQ(c.Effic(2, 4), 1.0f);

    Read_Calibration_File(data("cal_rl3.cal"), "RL3", c);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(c.Num_Det, 1600);
    EXPECT_FALSE(c.Active(1, 6));       // efficiency 0
    EXPECT_FLOAT_EQ(c.Effic(1, 7), 0.5f); // 2.0 stored as its reciprocal
    auto order = Numor_Test::read_rows(data("rl3_order_expected.txt"));  // numpy argsort + 1
    ASSERT_EQ(order.size(), 1600u);
    // The loop below indexes both lists up to 1600, so a wrong size has to end the test here.
    ASSERT_EQ(Cal_Position_Order.size(), 1600u);
    // The order holds cell numbers counted from 1, which is why the expected file has 1 added to
    // the argsort result.
    for (std::size_t i = 0; i < 1600; ++i) EXPECT_EQ(Cal_Position_Order[i], static_cast<int>(order[i][0])) << i;
}

TEST(CalibrationFiles, SectionFailures) {
    // 25 values, one for each RK1 detector. Adding " 1" makes a line of 26, which is refused just
    // as a line that is too short is.
    const std::string n25(" 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    // The text is the complete expected message, including its leading blank.
    struct Case {
        std::vector<std::string> lines;
        std::string code, text;
    };
    const std::vector<Case> cases = {
        {{}, "RK1", " Problems reading Calibration File for RK1 Instrument"},
        {L({"t"}), "RK1", " Problems reading Positions of Detectors for RK1 Instrument"},
        {L({"t", n25}), "RK1", " Problems reading Efficiency values for Detectors of RK1 Instrument"},
        {L({"t", n25 + " 1", n25}), "RK1", " Problems reading Positions of Detectors for RK1 Instrument"},
        {L({"t", " 1 1 1", n25}), "RK1", " Problems reading Positions of Detectors for RK1 Instrument"},
        {L({"t", n25}), "RK2", " Problems reading Calibration File for RK2 Instrument"},
        {L({"no keyword"}), "RK3", " Problems reading Angles positions for Detectors in RK3 Instrument"},
        // a section cut short runs into the next one's keyword, which is named: no number
        {L({"angles", "1 2", "zones"}), "RK3",
         " f, line 3: \"zones\" is not a number: Problems reading Angles positions for Detectors in RK3 Instrument"},
        {L({"angles", "1 2 3 4 5 6 7"}), "RK3", " Problems reading Angles positions for Detectors in RK3 Instrument"},
        {L({"angles", "1"}), "RK3", " Problems reading Zones values for Detectors in RK3 Instrument"},
        {rk3_with({"zones", "0 128 129 256"}), "RK3", " Problems reading active zones for Detectors in RK3 Instrument"},
        {rk3_with({"zones", "1 128 129 256 5"}), "RK3", " Problems reading active zones for Detectors in RK3 Instrument"},
        {rk3_with({"zones", "1 128 129 256", "", "efficiencies"}), "RK3",
         " Problems reading active zones for Detectors in RK3 Instrument"},
        {rk3_with({"zones", "1 128 129 256"}), "RK3", " Problems reading Efficiencies values for Detectors in RK3 Instrument"},
        {rk3_zones("1 128 129 256", {"efficiencies", "1 2 3"}), "RK3",
         " Problems reading Efficiencies values for Detectors in RK3 Instrument"},
        {L({"angles", "1 0.5 3"}), "RK5", " Problems reading Angles positions for Detectors in RK5 Instrument"},
        {L({"effic", "1 1 0.9", "angles", "1 0.5"}), "RK5",
         " f, line 3: \"angles\" is not a number: Problems reading Efficiencies values for Detectors in RK5 Instrument"},
        // a word that is no number is refused with its line, never read as the line's end
        {L({"t", n25 + " word 5", n25}), "RK1",
         " f, line 2: \"word\" is not a number: Problems reading Positions of Detectors for RK1 Instrument"},
        {L({"t", n25, " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0.9O 1"}), "RK1",
         " f, line 3: \"0.9O\" is not a number: Problems reading Efficiency values for Detectors of RK1 Instrument"},
        {rk3_with({"zones", "1 128 l29 256"}), "RK3",
         " f, line 25: \"l29\" is not a number: Problems reading active zones for Detectors in RK3 Instrument"},
        {rk5_with({"effic", "1 1 0,9"}), "RK5",
         " f, line 12: \"0,9\" is not a number: Problems reading Efficiencies values for Detectors in RK5 Instrument"},
        {rk5_with({"effic", "10 1 0.9"}), "RK5", " Problems reading Efficiencies values for Detectors in RK5 Instrument"},
        {rk5_with({"effic", "1 65 0.9"}), "RK5", " Problems reading Efficiencies values for Detectors in RK5 Instrument"},
        {{}, "RL3", " Problem reading the number of points of the RL3 detector in calibration file: f"},
        {L({"cells (3"}), "RL3", " Problem reading the number of points of the RL3 detector in calibration file: f"},
        {L({"cells (0)"}), "RL3", " Problem reading the number of points of the RL3 detector in calibration file: f"},
        {L({"cells (2000000)"}), "RL3", " Problem reading the number of points of the RL3 detector in calibration file: f"},
        {L({"cells (3)", "1 2"}), "RL3", " Problem reading cell positions of RL3 detector in calibration file: f"},
        {L({"cells (3)", "1 2 3", "1 x"}), "RL3", " Problem reading efficiencies of RL3 detector in calibration file: f"},
    };
    for (const Case& c : cases) {
        Calibration_Type cal;
        // The lines are handed over directly and "f" only appears in messages. The error state is
        // not reset between cases, so each reading has to put its own message in place of the
        // previous one.
        Read_Calibration_Lines(c.lines, "f", c.code, cal);
        EXPECT_TRUE(Err_Numors.Err_Flag) << c.text;
        EXPECT_EQ(Err_Numors.message(), c.text);
    }
}

TEST(CalibrationFiles, EdgeCasesOfTheFormats) {
    Calibration_Type c;
    // (a word after the numbers, once passed over here, is refused: SectionFailures)
    Read_Calibration_Lines({"t", " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
                            " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0"},
                           "f", "RK1", c);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_TRUE(c.Active(1, 25));  // zero efficiency stays active
    // The first range runs from 10 to 5 and so switches on nothing, not even cell 10 of detector
    // 1. The second, 129 to 256, gives cells 1 to 128 of detector 2.
    std::vector<std::string> rk3 = rk3_zones("10 5 129 256", {"efficiencies"});
    // 126 values and the closing pair fill detector 1 completely, so its cell 128 gets the last
    // value, 8.
    for (int i = 0; i < 21; ++i) rk3.push_back("1 2 3 4 5 6");
    rk3.push_back("7 8");
    // Only 20 x 6 + 2 = 122 values for detector 2. Places 123 to 128 of the buffer are not
    // written, and reversal puts place 129 - i into cell i: cell 1 shows place 128, still 1.0, and
    // cell 7 shows place 122, the last 2.
    for (int i = 0; i < 20; ++i) rk3.push_back("1 1 1 1 1 1");
    rk3.push_back("2 2");
    Read_Calibration_Lines(rk3, "f", "RK3", c);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_FALSE(c.Active(10, 1));
    EXPECT_TRUE(c.Active(1, 2));
    EXPECT_FLOAT_EQ(c.Effic(128, 1), 8.0f);
    EXPECT_FLOAT_EQ(c.Effic(1, 2), 1.0f);   // reversed: the last six cells of the buffer kept 1.0
    EXPECT_FLOAT_EQ(c.Effic(7, 2), 2.0f);
    // The three positions are spread over two lines, so values are gathered up to the announced
    // count. Sorted, 1.0 belongs to cell 2, 2.0 to cell 3 and 3.0 to cell 1.
    Read_Calibration_Lines({"cells (3)", "3.0", "1.0 2.0", "1 1 1"}, "f", "RL3", c);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_EQ(Cal_Position_Order, (std::vector<int>{2, 3, 1}));
}

} // namespace
