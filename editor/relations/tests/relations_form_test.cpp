// The relations dialog on the PbSO4 job: limits, a linear restraint and soft distance and angle
// constraints go through OK, save and read back; operator codes map to their options and back; a
// faulty page stores nothing of any page.
#include <gtest/gtest.h>

#include <filesystem>

#include "orvex/job_files.hpp"
#include "orvex/relations_form.hpp"
#include "scratch_dir.hpp"

using namespace orvex;

// Options count from 1 and fall into two runs: codes 1 to 24 are options 3 to 26, and codes 25 to
// 36 are options 28 to 39. The cases sit at the ends of both runs, where a wrong offset would
// show.
TEST(Relations, Operator_Codes_And_Options) {
    struct Case {
        int code, option;
    };
    for (const Case c : {Case{1, 3}, Case{-14, 16}, Case{24, 26}, Case{25, 28}, Case{26, 29}, Case{36, 39}}) {
        // The sign does not affect the option: -14 and 14 both give 16, and the way back gives 14.
        // The form keeps the sign in a separate flag.
        EXPECT_EQ(Operator_Option(c.code), c.option) << c.code;
        EXPECT_EQ(Operator_Code(c.option), std::abs(c.code));
    }
    EXPECT_STREQ(Operator_Options[16 - 1], "(-y,-x,-z)");
    EXPECT_STREQ(Operator_Options[29 - 1], "(  -y, x-y, z)");
    // These options lie outside the two runs and stand for no operator code, so they give 0.
    for (int o : {0, 1, 2, 27, 40}) EXPECT_EQ(Operator_Code(o), 0) << o;
    EXPECT_EQ(Operator_Option(0), 0);
    EXPECT_EQ(Operator_Option(37), 0);
}

TEST(Relations, Every_Item_Round_Trips_Through_Save_And_Read) {
    Test_Support::Scratch_Dir d("orvex_relations");
    const std::string src = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";
    for (const char* f : {"pbso4.pcr", "pbso4.dat"})
        std::filesystem::copy_file(src + f, d.file(f), std::filesystem::copy_options::overwrite_existing);
    Editor_Session s;
    s.job = d.file("pbso4");
    ASSERT_TRUE(Load_Control_File(s).ok);
    Relations_Form f = Fill_Relations(*s.st);
    ASSERT_GT(f.choices.size(), 10u);
    EXPECT_EQ(f.choices[0], "");
    ASSERT_EQ(f.phases.size(), 1u);
    EXPECT_TRUE(f.phases[0].angles);
    EXPECT_FALSE(f.phases[0].moments);

    // The count call makes the rows, so it has to come before the code that indexes them; the same
    // holds for the other grids below.
    Relations_Count_Changed(f, 1214, 1);
    f.limits[0] = {"Biso_O1_ph1", 0.1f, 2.5f, 0.05f, true};
    Relations_Count_Changed(f, 1371, 1);
    f.linear[0].name = "sumB";
    // Only the first two coefficient and variable slots are in use: 1 * Biso_O1_ph1 + 1 *
    // Biso_O2_ph1, with value 1.5 and sigma 0.01.
    f.linear[0].terms = 2;
    f.linear[0].value = 1.5f;
    f.linear[0].sigma = 0.01f;
    f.linear[0].coef = {1.0f, 1.0f};
    f.linear[0].variable[0] = "Biso_O1_ph1";
    f.linear[0].variable[1] = "Biso_O2_ph1";
    Relations_Count_Changed(f, 1256, 2);
    // Option 16 with the flag set is stored as code -14. The next row has option 29 without the
    // flag, so it is stored as 26.
    f.phases[0].distances[0] = {"Pb", "O1", Operator_Option(-14), true, "", 2.61f, 0.02f};
    f.phases[0].distances[1] = {"S", "O3", Operator_Option(26), false, "0.5 0 -1", 1.47f, 0.01f};
    Relations_Count_Changed(f, 1257, 1);
    // The two operators are options 3 and 16, and only the second has its flag set, giving codes 1
    // and -14. The second translation fills components 4 to 6, so the 1 in "0 1 0" is component 5.
    f.phases[0].angle_rows[0] = {"O1", "S", "O2", 3, 16, false, true, "", "0 1 0", 109.5f, 0.5f};

    // A faulty page stores nothing of any page.
    Relations_Form bad = f;
    // The fault sits in the last distance row, behind valid limits and a valid linear restraint.
    // NRELL still being 0 shows that the earlier pages were not stored before the fault was found.
    bad.phases[0].distances[1].translation = "0.5 0";
    const Apply_Result r = Apply_Relations(bad, *s.st);
    ASSERT_TRUE(r.stay_open);
    EXPECT_NE(r.messages[0].find("Three reals are expected"), std::string::npos);
    EXPECT_EQ(s.st->Ctl.NRELL, 0);
    // Starting again from f removes the first fault, so the message can only be about the empty
    // variable name.
    bad = f;
    bad.limits[0].variable.clear();
    EXPECT_NE(Apply_Relations(bad, *s.st).messages[0].find("Range limits, row 1"), std::string::npos);

    // The faults were made in copies, so f is still complete and this is the first store that goes
    // through.
    ASSERT_FALSE(Apply_Relations(f, *s.st).stay_open);
    EXPECT_EQ(s.st->Ph.Ang(1), 1);
    EXPECT_EQ(s.st->Ph.Ang_Symop(2, 1, 1), -14);
    EXPECT_FLOAT_EQ(s.st->Ph.Ang_Trans(5, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(s.st->Ph.Ang_Value(1, 1), 109.5f);
    ASSERT_TRUE(Save_Control_File(s).ok);
    Editor_Session back;
    back.job = s.job;
    const File_Result rr = Load_Control_File(back);
    ASSERT_TRUE(rr.ok) << rr.message;
    const Relations_Form g = Fill_Relations(*back.st);
    ASSERT_EQ(g.limits.size(), 1u);
    EXPECT_EQ(g.limits[0].variable, "Biso_O1_ph1");
    EXPECT_FLOAT_EQ(g.limits[0].low, 0.1f);
    EXPECT_FLOAT_EQ(g.limits[0].high, 2.5f);
    // The boundary flag is a column of the annealing layout only: this job's file holds none.
    ASSERT_EQ(g.linear.size(), 1u);
    EXPECT_EQ(g.linear[0].name, "sumB");
    EXPECT_EQ(g.linear[0].terms, 2);
    EXPECT_EQ(g.linear[0].variable[1], "Biso_O2_ph1");
    EXPECT_FLOAT_EQ(g.linear[0].value, 1.5f);
    ASSERT_EQ(g.phases[0].distances.size(), 2u);
    EXPECT_EQ(back.st->Ph.Dis_Symop(1, 1), -14);
    EXPECT_EQ(g.phases[0].distances[0].option, 16);
    EXPECT_TRUE(g.phases[0].distances[0].c);
    // An empty translation comes back empty and not as three zeros.
    EXPECT_EQ(g.phases[0].distances[0].translation, "");
    // The last index picks the restraint, so this is the S-O3 row. Below, component 3 of its
    // translation is the -1 of "0.5 0 -1".
    EXPECT_EQ(back.st->Ph.Dis_Symop(1, 2), 26);
    EXPECT_FLOAT_EQ(back.st->Ph.Dis_Trans(3, 1, 2), -1.0f);
    EXPECT_FLOAT_EQ(g.phases[0].distances[1].distance, 1.47f);
    // the angle line reads back into the angle restraints, not the moment ones
    EXPECT_EQ(back.st->Ph.Ang(1), 1);
    EXPECT_EQ(back.st->Ph.Mom(1), 0);
    EXPECT_EQ(back.st->Ph.Ang_Symop(2, 1, 1), -14);
    EXPECT_FLOAT_EQ(back.st->Ph.Ang_Trans(5, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(back.st->Ph.Ang_Value(1, 1), 109.5f);
    ASSERT_EQ(g.phases[0].angle_rows.size(), 1u);
}
