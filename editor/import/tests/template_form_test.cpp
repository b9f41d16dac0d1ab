// The simple-calculation template: the job kinds and resets, the resolution-file choice validated before
// anything changes, and the imported PbSO4 CIF saved as a pattern calculation that reads back.
#include <gtest/gtest.h>

#include <fstream>

#include "orvex/importers.hpp"
#include "orvex/template_form.hpp"
#include "scratch_dir.hpp"

using namespace orvex;

namespace {

const std::string PbSO4 = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/PbSO4-Wyckoff";

// Binary mode keeps each "\n" as one byte on every platform. The stream closes on return, so the
// text is on disk before the next Apply_Template call opens the file.
void spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

TEST(Template, Radiations_Give_Their_Job_Kind_On_A_Fresh_Model) {
    struct Case {
        int radiation, job, uni;
    };
    // Radiation 3 is the odd case: its job kind is negative, -3, and it alone expects Uni 1.
    for (const Case c : {Case{1, 2, 0}, Case{2, 3, 0}, Case{3, -3, 1}}) {
        SCOPED_TRACE(c.radiation);
        // A new session for each case keeps the job kind set by one radiation from showing up in
        // the next.
        Editor_Session s;
        s.st->Ctl.TITLE = "COMM kept";
        Template_Form f = Open_Template(*s.st, false);
        EXPECT_FALSE(f.keep_model);
        f.radiation = c.radiation;
        const Apply_Result r = Apply_Template(f, s);
        ASSERT_FALSE(r.stay_open);
        const auto& st = *s.st;
        EXPECT_EQ(st.Ctl.NPHASE, 1);
        EXPECT_EQ(st.Ctl.Num_Patterns, 1);
        EXPECT_EQ(st.Ctl.TITLE.trimmed(), "COMM kept");
        EXPECT_EQ(st.Pat.Job(1), c.job);
        EXPECT_EQ(st.Pat.Uni(1), c.uni);
        EXPECT_EQ(st.Pat.Ls2(1), 4);
        EXPECT_EQ(st.Pat.Prf(1), 3);
        EXPECT_EQ(st.Pat.Res(1), 0);
        EXPECT_EQ(st.Pat.Npr_Patt(1), 7);
        EXPECT_TRUE(s.New_File_Flag);
    }
}

// One form and one session pass through four applies in turn, two refused and two accepted, so
// each step relies on the state the step before it left.
TEST(Template, Resolution_File_Is_Checked_Before_Anything_Changes) {
    Test_Support::Scratch_Dir d("orvex_template");
    Editor_Session s;
    Adopt_Import(s, Import_Cif_File(PbSO4), d.file("PbSO4"));
    Template_Form f = Open_Template(*s.st, true);
    ASSERT_EQ(f.atoms.size(), 5u);
    EXPECT_EQ(f.atoms[0][0].substr(0, 2), "Pb");
    // Cell texts are 11 characters wide, padded on the left: lengths carry six decimals, angles
    // three.
    EXPECT_EQ(f.cell[0], "   8.480000");
    EXPECT_EQ(f.cell[3], "     90.000");
    f.instrument = 2;
    Apply_Result r = Apply_Template(f, s);
    ASSERT_TRUE(r.stay_open);
    EXPECT_EQ(r.messages[0], "Instrumental Resolution File is neccesary...");
    // An accepted apply gives Prf 3 in the test above, so the imported 1 still standing shows the
    // refusal came before any write.
    EXPECT_EQ(s.st->Pat.Prf(1), 1); // nothing applied
    f.irf_file = d.file("missing.irf");
    r = Apply_Template(f, s);
    ASSERT_TRUE(r.stay_open);
    EXPECT_NE(r.messages[0].find("missing.irf"), std::string::npos);
    EXPECT_EQ(s.st->Pat.Ls2(1), 0);

    // A time-of-flight file of kind 6: read, profile slots cleared, Npr 10; the model is kept.
    spit(d.file("bank.irf"), "Bank ireso    6\nTOFRG 1000 5 20000\nD2TOF 6500.5\nSIGMA 10 20 0.5\n");
    // Without a nonzero value here, the later check for 0 would pass even if the slot were never
    // cleared.
    s.st->PP.Prof_Par(1, 3, 1) = 0.25f;
    f.radiation = 3;
    f.irf_file = d.file("bank.irf");
    r = Apply_Template(f, s);
    // The streamed message is evaluated only when the assertion fails, so an empty list does no
    // harm on success.
    ASSERT_FALSE(r.stay_open) << r.messages[0];
    EXPECT_EQ(s.st->Ph.Nat(1), 5);
    EXPECT_EQ(s.st->Pat.Res(1), 6);
    EXPECT_EQ(s.st->PP.Npr(1, 1), 10);
    EXPECT_EQ(s.st->PP.Prof_Par(1, 3, 1), 0.0f);
    // The second number of the SIGMA line, 20 out of "10 20 0.5", lands here.
    EXPECT_EQ(s.st->Pat.Sig1_i(1), 20.0f);
    EXPECT_EQ(s.st->Pat.Irf_File(1).trimmed(), d.file("bank.irf"));
    // A file naming no kind stores the name and Res 0.
    spit(d.file("plain.irf"), "no kind here\n");
    f.irf_file = d.file("plain.irf");
    ASSERT_FALSE(Apply_Template(f, s).stay_open);
    // The apply before left 6, so 0 must come from this one.
    EXPECT_EQ(s.st->Pat.Res(1), 0);
}

TEST(Template, Imported_PbSO4_Saved_As_An_Xray_Calculation_Reads_Back) {
    Test_Support::Scratch_Dir d("orvex_template_save");
    Editor_Session s;
    Adopt_Import(s, Import_Cif_File(PbSO4), d.file("PbSO4-Wyckoff"));
    Template_Form f = Open_Template(*s.st, true);
    ASSERT_FALSE(Apply_Template(f, s).stay_open);
    const File_Result w = Save_Control_File(s);
    ASSERT_TRUE(w.ok) << w.message;
    Editor_Session back;
    // The path must match the one given to Adopt_Import, without extension, because control_file()
    // appends ".pcr". Loading into a second session makes the values below come from disk, not
    // from memory.
    back.job = d.file("PbSO4-Wyckoff");
    const File_Result r = Load_Control_File(back);
    ASSERT_TRUE(r.ok) << r.message;
    const auto& st = *back.st;
    EXPECT_EQ(st.Pat.Job(1), 2);
    EXPECT_EQ(st.Ph.Nat(1), 5);
    EXPECT_EQ(st.Ph.Phase_SpG(1).trimmed(), "P n m a");
    EXPECT_EQ(st.At.Atom_Label(5).trimmed(), "O3");
    EXPECT_NEAR(st.At.Atom_Par(1, 5), 0.5f, 1e-5f);
    // The tolerance absorbs the trip through decimal text; near 5.398 it spans about twenty float
    // steps.
    EXPECT_NEAR(st.PP.Phase_Cell(1, 2, 1), 5.398f, 1e-5f);
}

TEST(Template, Help_Pages_Of_The_Template_The_Constraints_And_The_Output_Are_Shipped) {
    const std::string folder = std::string(TESSERA_SOURCE_DIR) + "/editor/share/orvex_htman/";
    // EXPECT lets the loop go on after a missing page, so one run names them all.
    for (const char* page : {"dialog_template.htm", "dialog_constraints.htm", "dialog_output.htm", "dialog_restraints.htm"})
        EXPECT_TRUE(std::ifstream(folder + page).good()) << page;
}
