// The PDF program's input file from a structure, its panel texts and the PDF run with a stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/pdf_input.hpp"
#include "plot/quintaro_state.hpp"
#include "plot/scripted_dialogs.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// PbSO4-Wyckoff.cif as gemmi 0.6 reads it (read_small_structure): label, x, y, z; every U_iso 0.010,
// so B = 8 pi^2 0.010 = 0.7895683520871487.
struct Site { const char* label; float x, y, z; };
// The round-trip loop compares by index, so the rows must stay in the order in which the reader
// returns the atoms.
constexpr Site Gemmi_Sites[] = {{"Pb", 0.1882f, 0.25f, 0.167f}, {"S", 0.063f, 0.25f, 0.686f}, {"O1", -0.095f, 0.25f, 0.6f},
                                {"O2", 0.181f, 0.25f, 0.543f},  {"O3", 0.085f, 0.026f, 0.806f}};
constexpr float Gemmi_B = 0.7895683520871487f;

const std::string Cif = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/PbSO4-Wyckoff.cif";

// One structure goes through the whole chain: CIF import, panel texts, panel read back, input
// file, and the file read again as TSL. The coordinates are compared only at the end, so digits
// lost on the way show up there.
TEST(PdfInput, CifImportPanelFileAndReadBack) {
    testing::Scratch dir;
    PDF_Input_State p;
    std::string message;
    ASSERT_TRUE(Import_PDF_Structure(Cif, "CIF", p.structure, message)) << message;
    p.PdfImportFile = Cif;
    Fill_PDF_Structure_Panel(p.structure, p.PdfStructCell, p.PdfStructSpaceGroup, p.PdfStructAtoms);
    EXPECT_EQ(p.PdfStructCell, "     8.48000     5.39800     6.95800   90.0000   90.0000   90.0000");
    EXPECT_EQ(p.PdfStructSpaceGroup, "P n m a");
    const auto lines = Split_Text_Lines(p.PdfStructAtoms);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 12), "Atom Pb  Pb ");
    // The panel read back, its last line without a line break.
    std::string atoms = p.PdfStructAtoms;
    // The two characters cut off are the line break after the last atom; the count of 5 below
    // shows that an unterminated last line is still read.
    atoms.resize(atoms.size() - 2);
    // This overwrites p.structure, so the file written next holds what the panel text could carry
    // and not the imported values.
    ASSERT_TRUE(Read_PDF_Structure_Panel(p.PdfStructCell, p.PdfStructSpaceGroup, atoms, p.structure, message)) << message;
    ASSERT_EQ(TSML_Atoms::Atom_Count(p.structure.atoms), 5);

    const std::string file = dir.path("pbso4_pdf.tsl");
    ASSERT_TRUE(Write_PDF_Input_File(file, p, true, message)) << message;
    const auto text = dir.read("pbso4_pdf.tsl");
    // The test sets no range, QMAX, DAMP or BROAD value, so these lines fix what an untouched
    // PDF_Input_State gives. The argument true of Write_PDF_Input_File puts PdfImportFile in the
    // title.
    const std::vector<std::string> head = {"PATTERN_1   1.00",
                                           "Title   TSL-file imported from file:" + Cif,
                                           "!           Rmin    Rstep     Rmax ",
                                           "PDF_RANGE    0.5000   0.0100  20.0000",
                                           "QMAX    30.0000",
                                           "DAMP     0.0120",
                                           "BROAD    0.0200",
                                           "JOBTYPE Neutrons",
                                           "PHASE_01   1.00"};
    const auto written = Split_Text_Lines(text);
    // At least 11 lines are needed: the 9 of head, the closing DELTAS line and something between
    // them.
    ASSERT_GT(written.size(), head.size() + 1);
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(written[i], head[i]);
    EXPECT_EQ(written.back(), "DELTAS   0.1000   0.2000");

    PDF_Structure back;
    TSML_Structure_Files::Read_Structure_File(file, back.cell, back.group, back.atoms, "TSL");
    ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag) << TSML_Structure_Files::Err_Structfile.message();
    EXPECT_FLOAT_EQ(back.cell.Lengths[0], 8.48f);
    EXPECT_FLOAT_EQ(back.cell.Lengths[1], 5.398f);
    EXPECT_FLOAT_EQ(back.cell.Lengths[2], 6.958f);
    EXPECT_EQ(std::string(back.group.HM_Symbol.trimmed()), "P n m a");
    ASSERT_EQ(TSML_Atoms::Atom_Count(back.atoms), 5);
    for (int k = 0; k < 5; ++k) {
        const auto& a = back.atoms.Atoms[static_cast<std::size_t>(k)];
        EXPECT_EQ(std::string(a.Label.trimmed()), Gemmi_Sites[k].label);
        EXPECT_NEAR(a.X[0], Gemmi_Sites[k].x, 1e-5);
        EXPECT_NEAR(a.X[1], Gemmi_Sites[k].y, 1e-5);
        EXPECT_NEAR(a.X[2], Gemmi_Sites[k].z, 1e-5);
        EXPECT_NEAR(a.Biso, Gemmi_B, 1e-4);
    }
    p.PdfRadiation = 2;
    // With false the title names no file although PdfImportFile is still set. Indexes 1 and 7 are
    // the Title and JOBTYPE places in head; radiation 2 turns the earlier Neutrons into X-rays.
    EXPECT_EQ(PDF_Input_Lines(p, false)[1], "Title   TSL-file created by Quintaro-2006:");
    EXPECT_EQ(PDF_Input_Lines(p, false)[7], "JOBTYPE X-rays");
}

TEST(PdfInput, PanelRefusalsAndLineCutting) {
    PDF_Structure st;
    std::string message;
    EXPECT_FALSE(Read_PDF_Structure_Panel("8.48 5.398", "P n m a", "Atom Pb Pb 0 0 0 1 1", st, message));
    EXPECT_NE(message.find("six numbers"), std::string::npos);
    EXPECT_FALSE(Read_PDF_Structure_Panel("5 5 5 90 90 90", "Q 9 x", "Atom Pb Pb 0 0 0 1 1", st, message));
    EXPECT_NE(message.find("space group"), std::string::npos);
    // A lower-case, indented atom line counts; blank lines and quoted line feeds do not cut.
    ASSERT_TRUE(Read_PDF_Structure_Panel("5 5 5 90 90 90", "P m -3 m", "  atom Cu Cu 0 0 0 0.5 1\r\n\r\nAtom O O 0.5 0.5 0.5 1 1",
                                         st, message))
        << message;
    EXPECT_EQ(TSML_Atoms::Atom_Count(st.atoms), 2);
    // The CR LF after a cuts, the line feed inside the quotes does not, the line of two blanks is
    // dropped, and d counts without a line break: three pieces.
    EXPECT_EQ(Split_Text_Lines("a\r\n\"b\nc\"\n  \nd"), (std::vector<std::string>{"a", "\"b\nc\"", "d"}));
    EXPECT_FALSE(Import_PDF_Structure("/no/such.cif", "CIF", st, message));
    EXPECT_FALSE(message.empty());
}

TEST(PdfRun, CommandWaitAndProfile) {
    testing::Scratch dir;
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.dir);
    Quintaro_State s;
    Scripted_Dialogs sd;
    sd.Install(s);
    s.prefs.suite_directory = "/opt/cv";
    s.prefs.console_prefix = "xterm -e";
    PDF_Input_State p;
    std::vector<Launch_Line> runs;
    auto stand_in = [&](const Launch_Line& l) {
        runs.push_back(l);
        fs::copy_file(std::string(TESSERA_TEST_DATA) + "/pbso4.prf", "my pdf.prf");
        return true;
    };
    EXPECT_EQ(Run_PDF_Calculation(s, p, dir.path("my pdf.tsl"), stand_in), 0) << (sd.errors().empty() ? "" : sd.errors()[0]);
    ASSERT_EQ(runs.size(), 1u);
    // The prefix is split at its blank into two arguments, while the blank in my pdf.tsl must not
    // split the name. The directory part is gone, so the name resolves against the current
    // directory.
    EXPECT_EQ(runs[0].argv, (std::vector<std::string>{"xterm", "-e", "/opt/cv/Vantor", "my pdf.tsl", "calcp"}));
    // The profile is looked for after the command returns, so the launch has to wait for its end.
    EXPECT_TRUE(runs[0].wait);
    EXPECT_EQ(s.store.nperfiles(), 1);
    // A run that writes nothing: the count stays.
    EXPECT_EQ(Run_PDF_Calculation(s, p, "other", [](const Launch_Line&) { return true; }), -1);
    EXPECT_EQ(sd.errors().back(), "PRF File not found");
    EXPECT_EQ(s.store.nperfiles(), 1);
    // A run that ends well but leaves the first run's profile as it was: that profile is not its result.
    EXPECT_EQ(Run_PDF_Calculation(s, p, dir.path("my pdf.tsl"), [](const Launch_Line&) { return true; }), -1);
    // my pdf.prf still exists from the first run, so finding the file is not enough; the count
    // below shows that the old profile is not loaded a second time.
    EXPECT_EQ(sd.errors().back(), "The run wrote no new profile: my pdf.prf is an earlier run's");
    EXPECT_EQ(s.store.nperfiles(), 1);
    // The current directory belongs to the whole process; without this line later tests would
    // start in the scratch directory.
    fs::current_path(cwd);
}

} // namespace
} // namespace quintaro
