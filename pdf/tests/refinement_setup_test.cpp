// The refinement set-up: conditions block, instruction lines, codes by block, free flags, the listing.
#include "pdf/refinement_setup.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model_fixture.hpp"
#include "pdf/formula.hpp"

namespace {

using namespace pdf_test;

// Feeds input lines to Setup_PDF_Refinement and checks what it leaves in the run: the conditions,
// the codes on entries and atoms, the free flags and the printed text. Lines wraps literal text as
// the input, and Run_Setup makes the call with string streams in place of the screen, console and
// listing. Most tests start from Reference_Run, whose single pattern and phase give a list of 14
// entries, three for the pattern followed by eleven for the phase. The tests of fatal input and of
// returned VARY lines call the set-up themselves.
TSML_Structure_Files::File_Lines_Type Lines(std::initializer_list<const char*> l) {
    TSML_Structure_Files::File_Lines_Type f;
    for (const char* s : l) f.Lines.push_back(s);
    f.Line_Count = static_cast<int>(f.Lines.size());
    return f;
}

struct Setup_Result {
    bool refine = false;
    std::string listing, screen;
};

// Without a listing the set-up receives a null stream and the listing text of the result stays
// empty.
Setup_Result Run_Setup(pdf::PDF_Run& run, bool with_listing = true) {
    Setup_Result r;
    std::ostringstream listing, screen;
    std::istringstream none;
    run.Screen = &screen;
    run.Console = &none;
    pdf::Setup_PDF_Refinement(run, r.refine, with_listing ? &listing : nullptr);
    r.listing = listing.str();
    r.screen = screen.str();
    return r;
}

TEST(PdfSetup, NoInstructions) {
    auto run = Reference_Run();
    run.Input_Lines = Lines({"TITLE nothing to refine"});
    const auto r = Run_Setup(run);
    EXPECT_FALSE(r.refine);
    EXPECT_EQ(run.Conditions.corrmax, 50);
    EXPECT_FLOAT_EQ(run.Conditions.tolerance, 1.0e-5f);
    EXPECT_EQ(run.Conditions.free_count, 0);
    // Five is what 5 (k + 1) gives with no free parameter.
    EXPECT_EQ(run.Conditions.max_evaluations, 5);
    EXPECT_NE(r.listing.find("      NO Box constraints applied \n"), std::string::npos);
    EXPECT_NE(r.listing.find(" => GVARY instructions read (Non-atomic parameters):   0\n"), std::string::npos);
    EXPECT_NE(r.listing.find(" => VARY instructions read (Atomic parameters):   0\n"), std::string::npos);
    ASSERT_EQ(run.Params.Count, 14);
    EXPECT_EQ(run.Params.Params[0].Name.trimmed(), "Scalef_01");
    // Skips the three pattern entries and seven phase entries; entry 3 is the first of the phase,
    // its fraction.
    EXPECT_EQ(run.Params.Params[3 + 7].Name.trimmed(), "Cell-beta_01");
    EXPECT_FLOAT_EQ(run.Params.Params[3].Value, 1.0f); // the only phase's fraction
}

// A conditions block alone is enough to ask for a refinement, as the check on r.refine shows for
// each case. The box is on for 20 percent but off for 0 and for 300, although the number itself is
// kept. In the second case "tol 0.5" and "corrmax 70" are the fifth and sixth lines after the
// heading and still count, while "tol 0.25" is the seventh and is ignored.
TEST(PdfSetup, ConditionsBlock) {
    struct Case { std::vector<const char*> lines; bool box; float boxp; int corr; int maxfun; float tol; };
    const Case cases[] = {
        {{"  Lsq_Conditions", "boxp 20", "corrmax 60", "maxfun 300", "tol 1.0e-4", "END"}, true, 20, 60, 300, 1e-4f},
        {{"LSQ_CONDITIONS", "boxp 300 maxfun 77", "maxcyc 12", "maxfun 40", " end", "tol 0.5", "corrmax 70", "tol 0.25"},
         false, 300, 70, 40, 0.5f}, // one keyword a line; an indented end does not close it, six lines do
        {{"LSQ_CONDITIONS", "boxp 0", "END", "tol 0.5"}, false, 0, 50, 0, 1e-5f},
    };
    for (const auto& c : cases) {
        auto run = Reference_Run();
        run.Input_Lines.Lines.assign(c.lines.begin(), c.lines.end());
        run.Input_Lines.Line_Count = static_cast<int>(c.lines.size());
        const auto r = Run_Setup(run);
        EXPECT_TRUE(r.refine) << c.lines[1];
        EXPECT_EQ(run.Conditions.box_constraints, c.box) << c.lines[1];
        EXPECT_FLOAT_EQ(run.Conditions.box_percent, c.boxp) << c.lines[1];
        EXPECT_EQ(run.Conditions.corrmax, c.corr) << c.lines[1];
        // With no free parameter the lower limit is 5: the missing maxfun of the third case
        // becomes 5, while 300 and 40 stand.
        EXPECT_EQ(run.Conditions.max_evaluations, std::max(c.maxfun, 5)) << c.lines[1];
        EXPECT_FLOAT_EQ(run.Conditions.tolerance, c.tol) << c.lines[1];
    }
}

TEST(PdfSetup, FatalInput) {
    struct Case { std::vector<std::string> lines; const char* message; };
    std::vector<Case> cases{{{"LSQ_CONDITIONS", "corrmax sixty", "END"}, " => Error reading corrmax in line 2 of the input"}};
    Case gvary{{}, " => ERROR! Too many (>50) GVARY lines!"}, vary{{}, " => ERROR! Too many (>50) VARY lines!"};
    // One more than the 50 allowed. The same instruction is repeated, so it is the number of lines
    // that is limited and not the number of different parameters.
    for (int i = 0; i < 51; ++i) {
        gvary.lines.push_back("GVARY Scalef");
        vary.lines.push_back("VARY X_Zn1");
    }
    cases.push_back(gvary);
    cases.push_back(vary);
    for (const auto& c : cases) {
        auto run = Reference_Run();
        run.Input_Lines.Lines = c.lines;
        run.Input_Lines.Line_Count = static_cast<int>(c.lines.size());
        std::ostringstream screen;
        std::istringstream none;
        run.Screen = &screen;
        run.Console = &none;
        bool refine = false;
        EXPECT_THROW(pdf::Setup_PDF_Refinement(run, refine), pdf::Program_Stop) << c.message;
        EXPECT_NE(screen.str().find(std::string(c.message) + "\n => Program terminated! "), std::string::npos) << screen.str();
    }
}

TEST(PdfSetup, CodesFlagsAndListing) {
    auto run = Reference_Run();
    run.Phases[0].Sharpening_Type = 4;
    run.Input_Lines = Lines({"TITLE listing", "GVARY Scalef", "gvary delta2", "VARY X_Zn1 Y_Zn1", "VARY B_O1",
                             "GVARY Qnothing"});
    const auto r = Run_Setup(run);
    EXPECT_TRUE(r.refine);
    // Scalef, delta2, x and y of Zn1, and B of O1. The unknown Qnothing only produces a message
    // and takes no code.
    EXPECT_EQ(run.Conditions.free_count, 5);
    EXPECT_EQ(run.Conditions.max_evaluations, 30); // 5 (k + 1), k the free parameters
    EXPECT_NE(r.screen.find(" =>  NonAtomic label not found for Qnothing"), std::string::npos) << r.screen;
    EXPECT_EQ(run.Params.Params[0].Code, 1);
    // Entry 5 is delta2: three pattern entries, then the fraction and delta1 come before it. Codes
    // are numbered in the order of the instructions, and keywords are accepted in either case.
    EXPECT_EQ(run.Params.Params[5].Code, 2);
    EXPECT_TRUE(run.Param_Free_Flags[0] && run.Param_Free_Flags[5] && !run.Param_Free_Flags[1]);
    // The layouts of the conditions, the instruction echo and the parameter listing (checked column by
    // column against the formats; the two tables between them are the code parser's).
    if (std::getenv("TESSERA_UPDATE_GOLDEN")) std::ofstream(TESSERA_TEST_DATA "/setup_listing.txt") << r.listing;
    // Opened only after the update stream above has closed, so with TESSERA_UPDATE_GOLDEN set the
    // comparison reads back the listing just written and cannot fail on its content.
    std::ifstream golden(TESSERA_TEST_DATA "/setup_listing.txt");
    ASSERT_TRUE(golden);
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(r.listing, expected.str());
    // A code shared by two entries or two coordinates: only the first holder is free.
    run.Params.Params[2].Code = 1;
    auto& zn = run.Phases[0].Atoms.Atoms[0];
    zn.X_Code[1] = zn.X_Code[0];
    // A null listing still recomputes the free flags, which is all that is needed after the codes
    // were changed by hand.
    pdf::List_PDF_Parameters(run, nullptr);
    EXPECT_TRUE(run.Param_Free_Flags[0]);
    EXPECT_FALSE(run.Param_Free_Flags[2]);
    // In the flags of an atom x, y and z sit at 2, 3 and 4. Now y shares the code of x and loses
    // its flag, and z never had a code.
    EXPECT_TRUE(run.Atom_Free_Flags[0][0][2]);
    EXPECT_FALSE(run.Atom_Free_Flags[0][0][3]);
    EXPECT_FALSE(run.Atom_Free_Flags[0][0][4]); // no code
}

TEST(PdfSetup, VaryLinesHandedToTheCaller) {
    auto run = Reference_Run();
    run.Input_Lines = Lines({"VARY X_Zn1", "  vary B_O1   "});
    // The caller's strings set the width. The two lines come back in lower case, without leading
    // blanks and padded to 12 characters, and the third string must keep its filling. The odd
    // starting values of count and refine make sure that both are really written.
    std::vector<std::string> lines{std::string(12, '#'), std::string(12, '#'), std::string(12, '#')};
    int count = -1;
    bool refine = true;
    std::ostringstream screen;
    run.Screen = &screen;
    pdf::Setup_PDF_Refinement(run, refine, nullptr, &count, lines);
    EXPECT_FALSE(refine); // VARY lines alone ask for no refinement
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines[0], "vary x_zn1  ");
    EXPECT_EQ(lines[1], "vary b_o1   ");
    EXPECT_EQ(lines[2], std::string(12, '#'));
    EXPECT_EQ(run.Conditions.free_count, 2);
}

TEST(PdfSetup, BlocksOfSeveralPhases) {
    pdf::PDF_Run run;
    run.Patterns = {Pattern(1.0f, 5.0f, 0.05f), Pattern(1.0f, 6.0f, 0.05f)};
    auto a = Phase("P 21 21 21", {5.1f, 5.9f, 6.7f}, {90, 90, 90}, {{"Zn1", "Zn", {0.11f, 0.23f, 0.37f}, 0.6f}});
    a.Fraction = 0.3f;
    auto b = Phase("P 21 3", {7.0f, 7.0f, 7.0f}, {90, 90, 90}, {{"Ni1", "Ni", {0.82f, 0.75f, 0.59f}, 0.5f}});
    // Differs on purpose from 1 - 0.3, so that the last check can tell a computed fraction from
    // the one entered.
    b.Fraction = 0.9f;
    run.Phases = {a, b};
    Finish(run);
    run.Input_Lines = Lines({"GVARY Scalef", "PATTERN_1", "GVARY Qdamp", "PATTERN_2", "GVARY Qdamp", "PHASE_1",
                             "GVARY delta2", "VARY X_Zn1", "PHASE_2", "GVARY Size", "VARY B_Ni1"});
    run.Pattern_Block_Start = {2, 4, 6};
    run.Phase_Block_Start = {6, 9, 12};
    const auto r = Run_Setup(run);
    EXPECT_TRUE(r.refine);
    auto code = [&](const char* name) {
        for (const auto& e : run.Params.Params)
            if (e.Name.trimmed() == name) return e.Code;
        // An unknown name gives -1 rather than 0, so a misspelt label cannot pass as an entry
        // without a code.
        return -1;
    };
    EXPECT_EQ(code("Scalef_01"), 0); // outside every block
    EXPECT_GT(code("Qdamp_01"), 0);
    EXPECT_GT(code("Qdamp_02"), 0);
    EXPECT_GT(code("delta2_01"), 0);
    EXPECT_EQ(code("delta2_02"), 0);
    EXPECT_GT(code("Size_02"), 0);
    EXPECT_GT(run.Phases[0].Atoms.Atoms[0].X_Code[0], 0);
    EXPECT_GT(run.Phases[1].Atoms.Atoms[0].Biso_Code, 0);
    // Two patterns of three entries and the eleven of phase 1 come first, which makes this the
    // first entry of phase 2.
    EXPECT_FLOAT_EQ(run.Params.Params[6 + 11].Value, 0.7f); // xfract_02 = 1 - 0.3
}

} // namespace
