// The size and strain page on PbSO4: the coefficient counts of every class against the engine's lines,
// the quartic form and the size harmonics chosen, saved and read back with their options, the class
// change that keeps each coefficient with its name, the broadening rules and the refused choices.
#include <gtest/gtest.h>

#include "orvex/microstructure_form.hpp"
#include "page_job.hpp"

using namespace orvex;
using page_test::Page_Job;

TEST(Microstructure_Form, ClassCountsAreTheEngines) {
    const int quartic[15] = {15, 9, 9, 6, 4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2};
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(Strain_Quartic_Columns(Quartic_Strain_Models[std::size_t(k)]).size(), std::size_t(quartic[k]))
            << Quartic_Strain_Classes[std::size_t(k)];
    const int harmonic[11] = {6, 9, 7, 5, 5, 6, 6, 6, 5, 8, 8};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(Size_Harmonic_Columns(Harmonic_Size_Models[std::size_t(k)]).size(), std::size_t(harmonic[k]))
            << Harmonic_Size_Classes[std::size_t(k)];
    // Quartic coefficients from slot 18 on, harmonics from 51 on, as the engine's lines place them.
    EXPECT_EQ(Strain_Quartic_Columns(1).front().slot, 18);
    EXPECT_EQ(Size_Harmonic_Columns(17).front().slot, 51);
    EXPECT_TRUE(Strain_Quartic_Columns(0).empty());
}

TEST(Microstructure_Form, QuarticAndHarmonicRoundTrip) {
    Page_Job j("pbso4", "pbso4");
    auto& st = j.st();
    st.PP.Npr(1, 1) = 7;
    j.reload();
    Microstructure_Form f = Fill_Microstructure(st, 1, 1);
    EXPECT_EQ(f.title, "Size / Strain Information: Phase 1 Pattern 1");
    EXPECT_EQ(f.str_option, 1);
    EXPECT_EQ(f.strain_option, 1);
    EXPECT_FALSE(f.xi_enabled);
    Microstructure_Str_Chosen(f, 2); // General Strain formulation
    f.strain_option = 4;
    Microstructure_Quartic_Chosen(f, st, 14); // m3
    auto cols = Quartic_Columns(f);
    ASSERT_EQ(cols.size(), 2u);
    f.quartic[cols[0].name].value = 0.25f;
    f.quartic[cols[0].name].ticked = true;
    f.quartic[cols[1].name].value = -0.5f;
    f.size_option = 4;
    Microstructure_Harmonic_Chosen(f, st, 5); // m3m stands with m3 as model 17
    const auto h = Harmonic_Columns(f);
    f.harmonic[h[1].name].value = 0.125f;
    ASSERT_FALSE(Apply_Microstructure(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Ph.Str(1), 1);
    EXPECT_EQ(st.Ph.Strain_Model(1), 13);
    EXPECT_EQ(st.Ph.Size_Model(1), 17);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, cols[0].slot, 1), 0.25f);
    EXPECT_NE(st.PP.Prof_Mult(1, cols[0].slot, 1), 0.0f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, h[1].slot, 1), 0.125f);
    f = Fill_Microstructure(st, 1, 1);
    EXPECT_EQ(f.quartic_option, 14);
    EXPECT_EQ(f.harmonic_option, 4); // 17 shows "m3"
    EXPECT_TRUE(f.xi_enabled);       // a strain model and Npr 7
    // m3m: the shared coefficient keeps its value under its name; stored as 14, shown as option 15.
    Microstructure_Quartic_Chosen(f, st, 15);
    const auto cols15 = Quartic_Columns(f);
    for (const auto& c : cols15)
        if (c.name == cols[0].name) EXPECT_FLOAT_EQ(*f.quartic[c.name].value, 0.25f);
    ASSERT_FALSE(Apply_Microstructure(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Ph.Strain_Model(1), 14);
    EXPECT_EQ(Fill_Microstructure(st, 1, 1).quartic_option, 15);
    // Fix All on the strain tab clears the quartic boxes (the model on OK only).
    f = Fill_Microstructure(st, 1, 1);
    Microstructure_All(f, true, false);
    EXPECT_FALSE(f.quartic[cols[0].name].ticked);
    EXPECT_NE(st.PP.Prof_Mult(1, cols[0].slot, 1), 0.0f);
}

TEST(Microstructure_Form, RulesAxesAndRefusals) {
    Page_Job j("pbso4", "pbso4");
    auto& st = j.st();
    const std::string before = j.text();
    Microstructure_Form f = Fill_Microstructure(st, 1, 1);
    f.size_option = 3;
    for (int r = 0; r < 3; ++r) {
        auto& rule = f.rules[std::size_t(r)];
        rule.n = {r == 0 ? 1 : 0, r == 1 ? 1 : 0, r == 2 ? 1 : 0, 2, 0};
        rule.size.value = 0.1f * float(r + 1);
    }
    // One filled row is too few.
    auto one = f;
    one.rules[1].n[0].reset();
    EXPECT_EQ(Apply_Microstructure(one, st).messages.at(0), "Incorrect number of rules");
    EXPECT_EQ(j.text(), before);
    // The axial vector under the general strain formulation would not be written.
    auto axial = f;
    Microstructure_Str_Chosen(axial, 2);
    axial.strain_option = 2;
    axial.axial = {0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(Apply_Microstructure(axial, st).stay_open);
    // A size model under Str 2 has no lines of its own.
    auto size2 = f;
    Microstructure_Str_Chosen(size2, 3);
    EXPECT_TRUE(Apply_Microstructure(size2, st).stay_open);
    f.strain_option = 2;
    f.axial = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(Apply_Microstructure(f, st).stay_open); // a zero vector would not read back
    f.axial = {0.0f, 0.0f, 1.0f};
    f.xi.value.reset(); // Npr 5: the page does not read it
    ASSERT_FALSE(Apply_Microstructure(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Ph.Size_Model(1), -3);
    EXPECT_EQ(st.Ph.Strain_Model(1), 7);
    EXPECT_FLOAT_EQ(st.Ph.Strain_Axis(1, 3), 1.0f);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 50 + r, 1), 0.1f * float(r)) << r;
        EXPECT_FLOAT_EQ(st.Ph.Size_Cond(r, r, 1), 1.0f) << r;
        EXPECT_FLOAT_EQ(st.Ph.Size_Cond(4, r, 1), 2.0f) << r;
    }
    f = Fill_Microstructure(st, 1, 1);
    EXPECT_EQ(f.size_option, 3);
    EXPECT_EQ(f.strain_option, 2);
    EXPECT_EQ(*f.rules[2].n[2], 1);
    EXPECT_FALSE(f.rules[3].size.value.has_value());
    // "None" keeps the axial vector as it was.
    f.strain_option = 1;
    ASSERT_FALSE(Apply_Microstructure(f, st).stay_open);
    EXPECT_EQ(st.Ph.Strain_Model(1), 0);
    EXPECT_FLOAT_EQ(st.Ph.Strain_Axis(1, 3), 1.0f);
}
