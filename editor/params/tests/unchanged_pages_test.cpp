// Every page of a phase opened on a corpus job of its kind and confirmed without a change writes the
// file it read, byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "orvex/atoms_form.hpp"
#include "orvex/further_form.hpp"
#include "orvex/hkl_shift_form.hpp"
#include "orvex/magnetic_atoms_form.hpp"
#include "orvex/microstructure_form.hpp"
#include "orvex/modes_atoms_form.hpp"
#include "orvex/modulated_atoms_form.hpp"
#include "orvex/param_pages.hpp"
#include "orvex/pattern_forms.hpp"
#include "orvex/rigid_body_form.hpp"
#include "orvex/symmetry_form.hpp"
#include "page_job.hpp"

using namespace orvex;
using page_test::Page_Job;

TEST(Unchanged_Pages, WriteTheSameFile) {
    struct Case {
        const char* example;
        const char* job;
        int jbt; // given to phase 2 first (0: as read)
        std::function<Apply_Result(refine::Engine_State&)> ok;
    };
    const Case cases[] = {
        {"magnetic", "nucmag", 0,
         [](auto& st) { return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic), st); }},
        {"magnetic", "afm_k0", 0,
         [](auto& st) { return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, 2, Magnetic_Page::Magnetic), st); }},
        {"magnetic", "afm_k0", 5,
         [](auto& st) { return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, 2, Magnetic_Page::User_Magnetic), st); }},
        {"magnetic", "spiral", 15, [](auto& st) { return Apply_Modulated_Atoms(Fill_Modulated_Atoms(st, 2), st); }},
        {"magnetic", "flipping", 0,
         [](auto& st) { return Apply_Magnetic_Atoms(Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic), st); }},
        {"rigid", "tls", 0, [](auto& st) { return Apply_Rigid_Body(Fill_Rigid_Body(st, 1), st); }},
        {"rigid", "tls", 0, [](auto& st) { return Apply_Further_Parameters(Fill_Further_Parameters(st, 1, 1), st); }},
        {"modes", "modes_fit", 0, [](auto& st) { return Apply_Modes_Atoms(Fill_Modes_Atoms(st, 1), st); }},
        {"pbso4", "pbso4", 0, [](auto& st) { return Apply_Hkl_Shifts(Fill_Hkl_Shifts(st, 1, 1), st); }},
        {"pbso4", "pbso4", 0, [](auto& st) { return Apply_Microstructure(Fill_Microstructure(st, 1, 1), st); }},
    };
    for (const auto& c : cases) {
        Page_Job j(c.example, c.job);
        if (c.jbt != 0) {
            j.st().Ph.Jbt(2) = c.jbt;
            j.reload();
        }
        const std::string before = j.text();
        const Apply_Result r = c.ok(j.st());
        EXPECT_FALSE(r.stay_open) << c.job << (r.messages.empty() ? "" : ": " + r.messages[0]);
        EXPECT_EQ(j.text(), before) << c.job << " " << c.jbt;
    }
}

// The rows Cell_A..Cell_F of the profile page show the metric coefficients of 1/d^2 that the cell gives
// (PbSO4: a = 8.48, so Cell_A = 1/8.48^2 = 0.0139062): their values are shown only, so a value put into
// one is not stored and the written job keeps its cell, while their Ref boxes are the cell's codes.
TEST(Unchanged_Pages, ProfilePageCellRowsShowTheMetricOnly) {
    Page_Job j("pbso4", "pbso4");
    auto& st = j.st();
    const std::string before = j.text();
    Profile_Page_Form f = Fill_Profile_Page(st, 1, 1);
    ASSERT_EQ(f.value_shown_only.size(), f.rows.size());
    int metric_rows = 0;
    std::size_t a = f.rows.size(), c = f.rows.size();
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        const bool metric = f.slots[i] >= 6 && f.slots[i] <= 11;
        EXPECT_EQ(f.value_shown_only[i], metric) << f.rows[i].label;
        if (!metric) continue;
        ++metric_rows;
        EXPECT_NE(f.rows[i].label.find("(1/A^2, from the cell)"), std::string::npos) << f.rows[i].label;
        if (f.slots[i] == 6) a = i;
        if (f.slots[i] == 8) c = i;
    }
    EXPECT_EQ(metric_rows, 6);
    ASSERT_LT(a, f.rows.size());
    ASSERT_LT(c, f.rows.size());
    EXPECT_NEAR(*f.rows[a].value, 1.0 / (8.48 * 8.48), 2e-7);
    f.rows[a].value = 0.014f;
    ASSERT_FALSE(Apply_Profile_Page(f, st).stay_open);
    EXPECT_EQ(j.text(), before);
    // c's code 51.00 in the cell's code line becomes 0.00 when its box is unticked
    f.rows[c].ticked = false;
    ASSERT_FALSE(Apply_Profile_Page(f, st).stay_open);
    const std::string after = j.text();
    EXPECT_NE(after, before);
    EXPECT_NE(before.find("51.00"), std::string::npos);
}

// Values a page holds but does not show, in a job made for them: the X-ray pattern's tabulated set of
// kind 1 with a point of six decimals, the neutron pattern's kind-1 set with nine coefficients (the page
// shows seven) and its scattering length with a second value, the phase's operators given as matrix
// lines (Isy 1), and the Biso of its anisotropic atom. OK on each page unchanged writes the same file.
TEST(Unchanged_Pages, KeepWhatTheyDoNotShow) {
    const std::string dir = TESSERA_SOURCE_DIR "/editor/params/tests/data/hidden_values";
    struct Case {
        const char* page;
        std::function<Apply_Result(refine::Engine_State&)> ok;
    };
    const Case cases[] = {
        {"scattering sets of pattern 1", [](auto& st) { return Apply_Scattering_Sets(Fill_Scattering_Sets(st, 1), st); }},
        {"scattering sets of pattern 2", [](auto& st) { return Apply_Scattering_Sets(Fill_Scattering_Sets(st, 2), st); }},
        {"symmetry", [](auto& st) { return Apply_Symmetry(Fill_Symmetry(st, 1, st.Ph.Jbt(1)), st); }},
        {"crystal atoms", [](auto& st) { return Apply_Crystal_Atoms(Fill_Crystal_Atoms(st, 1), st); }},
    };
    for (const auto& c : cases) {
        Page_Job j(dir, "hidden");
        const std::string before = j.text();
        const Apply_Result r = c.ok(j.st());
        EXPECT_FALSE(r.stay_open) << c.page << (r.messages.empty() ? "" : ": " + r.messages[0]);
        EXPECT_EQ(j.text(), before) << c.page;
    }
}

// The anisotropic atom's Biso is shown as read, and the operators read as matrices as their texts; an
// operator edited on the page is written as a text line and read back.
TEST(Unchanged_Pages, ShownAsRead) {
    Page_Job j(TESSERA_SOURCE_DIR "/editor/params/tests/data/hidden_values", "hidden");
    auto& st = j.st();
    const Crystal_Atoms_Form a = Fill_Crystal_Atoms(st, 1);
    ASSERT_EQ(a.atoms.size(), 2u);
    EXPECT_EQ(a.atoms[0].option, 2);
    EXPECT_FLOAT_EQ(*a.atoms[0].pairs[3].value, 0.8f);
    Symmetry_Form f = Fill_Symmetry(st, 1, st.Ph.Jbt(1));
    EXPECT_EQ(f.mode, 2);
    EXPECT_EQ(f.operators, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2"}));
    f.operators[1] = "-x,y+1/2,-z";
    ASSERT_FALSE(Apply_Symmetry(f, st).stay_open);
    const std::string written = j.text();
    EXPECT_NE(written.find("SYMM -x,y+1/2,-z\n"), std::string::npos) << written;
    j.reload();
    EXPECT_EQ(st.Ph.Isy(1), -1);
    EXPECT_EQ(Fill_Symmetry(st, 1, st.Ph.Jbt(1)).operators, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z"}));
}
