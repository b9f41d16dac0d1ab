// The general dialog's form: the title with the classic layout's "COMM " marker, the run mode, the
// Simulated-Annealing options button; and the annealing form's fill, handlers and OK.
#include <gtest/gtest.h>

#include "orvex/general_form.hpp"
#include "orvex/job_files.hpp"

using namespace orvex;

TEST(General_Form, TitleKeepsItsFullLengthAndTheClassicMarker) {
    Editor_Session s;
    auto& st = *s.st;
    st.Ctl.SINGLE_FORM = true;
    const std::string long_title(120, 'x');
    st.Ctl.TITLE = "COMM " + long_title;
    General_Form f = Fill_General(st);
    EXPECT_EQ(f.title, long_title);
    ASSERT_TRUE(Apply_General(f, st).messages.empty());
    EXPECT_EQ(st.Ctl.TITLE.trimmed(), "COMM " + long_title);
    // OK without edits leaves the title as it was, also when it starts with a blank.
    st.Ctl.TITLE = "COMM  word";
    f = Fill_General(st);
    Apply_General(f, st);
    EXPECT_EQ(st.Ctl.TITLE.trimmed(), "COMM  word");
    // A multi-pattern title that begins with COMM loses it.
    st.Ctl.SINGLE_FORM = false;
    st.Ctl.TITLE = "COMMENTS on the job";
    f = Fill_General(st);
    EXPECT_EQ(f.title, "ENTS on the job");
    Apply_General(f, st);
    EXPECT_EQ(st.Ctl.TITLE.trimmed(), "ENTS on the job");
    f.title = std::string(151, 'y');
    const Apply_Result r = Apply_General(f, st);
    EXPECT_TRUE(r.stay_open);
}

TEST(General_Form, RunModeAndOptions) {
    Editor_Session s;
    auto& st = *s.st;
    const struct {
        int cry;
        int button;
        bool sa;
        std::size_t infos;
    } cases[] = {{0, 1001, false, 0}, {1, 1002, false, 0}, {3, 1003, true, 0}, {2, 0, false, 1}, {4, 0, false, 0}};
    for (const auto& c : cases) {
        st.Ctl.ICRYG = c.cry;
        const General_Form f = Fill_General(st);
        EXPECT_EQ(f.cry_button, c.button) << c.cry;
        EXPECT_EQ(f.sa_enabled, c.sa) << c.cry;
        EXPECT_EQ(f.infos.size(), c.infos) << c.cry;
    }
    EXPECT_EQ(Fill_General(st).cry_button, 0);
    st.Ctl.ICRYG = 2;
    General_Form f = Fill_General(st);
    EXPECT_EQ(f.infos[0], "Option not available in Orvex");
    Apply_General(f, st); // no choice: Cry stays
    EXPECT_EQ(st.Ctl.ICRYG, 2);
    General_Radio_Changed(f, 1003);
    EXPECT_TRUE(f.sa_enabled);
    General_Radio_Changed(f, 1001);
    EXPECT_FALSE(f.sa_enabled);
    f.opt = true;
    Apply_General(f, st);
    EXPECT_EQ(st.Ctl.ICRYG, 0);
    EXPECT_TRUE(st.Ctl.OPT_FLAG);
}

TEST(Annealing_Form, FillHandlersAndApply) {
    Editor_Session s;
    auto& R = s.st->Rec;
    R.NAlgor = 0;
    R.InitConf = 0;
    R.ISwap = 7;
    R.Accept = 0.5f;
    R.Seed_Random.fill(-4);
    R.N_REIM_SWITCH = 0;
    Annealing_Form f = Fill_Annealing(*s.st);
    EXPECT_EQ(f.algorithm_option, 2);
    EXPECT_EQ(f.accept_label, Accept_Label_Step);
    EXPECT_EQ(f.initial_option, 2);
    EXPECT_TRUE(f.iswap_on);
    EXPECT_EQ(f.seed, 0); // a negative seed shows 0
    EXPECT_FALSE(f.grid_enabled);
    Annealing_Algorithm_Changed(f, 1);
    EXPECT_EQ(f.accept_label, Accept_Label_Percentage);
    Annealing_Swap_Changed(f, false); // ISwap 0 whatever 1229 shows
    Annealing_Coefficients_Changed(f, 11);
    EXPECT_TRUE(f.grid_enabled);
    EXPECT_EQ(Coefficient_Row_Label(10), "Coefficient #10");
    f.flags[9] = 1;
    ASSERT_TRUE(Apply_Annealing(f, *s.st).messages.empty());
    EXPECT_EQ(R.NAlgor, 2);
    EXPECT_EQ(R.ISwap, 0);
    EXPECT_EQ(R.Seed_Random[0], 0); // replaced by the field's 0
    EXPECT_EQ(R.N_REIM_SWITCH, 11);
    EXPECT_EQ(R.REIM_SWITCH[9], 1);
    EXPECT_EQ(R.REIM_SWITCH[0], 0);
    // A stored 0 stays 0; a count the file cannot hold is refused.
    f = Fill_Annealing(*s.st);
    Annealing_Coefficients_Changed(f, 0);
    Apply_Annealing(f, *s.st);
    EXPECT_EQ(R.N_REIM_SWITCH, 0);
    Annealing_Coefficients_Changed(f, 13);
    EXPECT_TRUE(Apply_Annealing(f, *s.st).stay_open);
    EXPECT_EQ(R.N_REIM_SWITCH, 0);
}
