// The .seq block: byte for byte against gfortran's output of the same formats
// (tools/seq_summary/seq_block.f90), the sigma rule, the names kept one word, the file's new and
// appended forms, and every block read back with the plotting program's rules.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "math/units.hpp"
#include "output_dims.hpp"
#include "refine/output/seq_summary_file.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"
#include "seq_reader.hpp"

namespace {

using refine::Engine_State;

refine::Refinement_Dims Dims() {
    return output_tests::Small_Dims(30, 2);
}

// Two patterns, one phase, four refined parameters.
std::unique_ptr<Engine_State> Run_State() {
    auto st = refine::Make_Engine_State(Dims());
    auto& C = st->Ctl;
    // Set before the allocation, which sizes the pattern arrays by this count; the per-pattern
    // values can be filled in only after it.
    C.Num_Patterns = 2;
    refine::Allocate_Refinement_Arrays(*st);
    C.NPHASE = 1;
    C.MAXS = 4;
    refine::Job_Code(st->Pat) = "job";
    st->Pat.Dat_File(1) = "yy_007";
    // Becomes the first number of the PARVAL record, which the reader takes as the block's order
    // in the file.
    st->Run.Parval_Count = 6;
    st->Pat.TSAMP(1) = 295.3f;
    // Only pattern 1 gets a run number, so the PARVAL record ends in 0 for pattern 2.
    st->Pat.Run_Number(1) = 1234;
    st->Pat.TSAMP(2) = 12.5f;
    st->Rec.Chi2_Global = 2.345678f;
    st->PP.Final_RBragg(1, 1) = 4.21f;
    st->PP.Final_Rf(1, 1) = 3.05f;
    st->PP.Cell_Volume(1, 1, 1) = 318.5559f;
    // This slot holds a variance: the block prints its square root, so 0.0004 comes out as
    // 0.20000000E-01.
    st->PP.Cell_Volume(2, 1, 1) = 0.0004f;
    auto& D = st->Dyn;
    // One name for each rule: an empty one turns into Par_ and its number (Par_2), inner blanks
    // become underscores and the trailing one is dropped (Biso_Pb_ph1), and twenty characters fill
    // the name field. A blank left inside a name would give the reader five words where it accepts
    // exactly four.
    const char* names[] = {"Scale_ph1_pat1", "", "Biso Pb ph1 ", "A_name_of_twenty_chr"};
    // The sizes fall on both sides of the switch in number form: 0.1 still prints as 0.10000000,
    // while 0.041006807 and 0.001 take an exponent.
    const float v[] = {1.5f, -0.041006807f, 0.25f, 1234567.0f}, s[] = {0.001f, 0.1f, 0.5f, 12.0f};
    for (int i = 1; i <= 4; ++i) {
        D.NAMPAR(i) = names[i - 1];
        D.VALX(i) = v[i - 1];
        D.SVALX(i) = s[i - 1];
    }
    return st;
}

const refine::Seq_Weight_Fractions One_Phase{{100.0f}, {0.0f}};

// gfortran's records of the block (the 20-character name with its one blank in front).
const std::vector<std::string> Block = {
    "NEW_REFINEMENT       yy_007",
    "NUMPAR     4",
    "N_PATT     2",
    "NPHASE     1",
    "PARVAL     6    295.3000     1234   12.5000        0",
    "GLOBAL_CHI_2       2.34568    ",
    "     1         R_Bragg(%):     4.2100000         3.0500000    ",
    "     1   Unit_Cell_Volume:     318.55591        0.20000000E-01",
    "     1    Weight_Fraction:     100.00000         0.0000000    ",
    "     1      Scale_ph1_pat1     1.5000000        0.10000000E-02",
    "     2               Par_2   -0.41006807E-01    0.10000000    ",
    "     3         Biso_Pb_ph1    0.25000000        0.50000000    ",
    "     4 A_name_of_twenty_chr     1234567.0         12.000000    ",
};

TEST(SeqSummary, BlockByteForByte) {
    auto st = Run_State();
    EXPECT_EQ(refine::Seq_Summary_Lines(*st, One_Phase), Block);
    // No refined parameters: the block ends after the phase lines.
    st->Ctl.MAXS = 0;
    const auto short_block = refine::Seq_Summary_Lines(*st, One_Phase);
    // Nine lines are the six header records and the three lines of the single phase.
    std::vector<std::string> expect(Block.begin(), Block.begin() + 9);
    expect[1] = "NUMPAR     0";
    EXPECT_EQ(short_block, expect);
}

TEST(SeqSummary, ManyPatternsStayOnOnePavalRecordAndTheFileReadsBack) {
    auto st = Run_State();
    st->Ctl.Num_Patterns = 26;
    const auto lines = refine::Seq_Summary_Lines(*st, One_Phase);
    ASSERT_EQ(lines.size(), Block.size());
    // Fourteen characters come before the first pattern, then each pattern adds a temperature of
    // 10 and a run number of 9; the two patterns of Block give 14 + 38 = 52.
    EXPECT_EQ(lines[4].size(), 14u + 26u * 19u);
    EXPECT_EQ(lines[5], Block[5]); // the chi-square stays at offset 5
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    const auto f = seq_tests::Read_Seq(text);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.blocks.size(), 1u);
    EXPECT_EQ(f.blocks[0].params.size(), 4u);
    EXPECT_EQ(f.blocks[0].params[3].name, "A_name_of_twenty_chr");
    // Exact against the double 295.3, because the value is parsed from the decimal text and not
    // widened from the float.
    EXPECT_DOUBLE_EQ(f.blocks[0].temperature, 295.3);
}

TEST(SeqSummary, NewFileForRpaMinusThreeThenAppended) {
    Test_Support::Scratch_Dir dir{"refine_seq_summary"};
    auto st = Run_State();
    refine::Job_Code(st->Pat) = dir.file("job");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the first call.
    std::ofstream(dir.file("job.seq")) << "older content\n";
    st->Ctl.JCIL = -3;
    EXPECT_TRUE(refine::Append_Seq_Summary(*st, One_Phase));
    // The first call moves the code from -3 to -2, which is what makes the second call append
    // instead of starting the file again.
    EXPECT_EQ(st->Ctl.JCIL, -2);
    // A different count tells the second block from the first when they are read back.
    st->Run.Parval_Count = 7;
    EXPECT_TRUE(refine::Append_Seq_Summary(*st, One_Phase));
    const std::string text = Test_Support::File_Text(dir.file("job.seq"));
    EXPECT_EQ(text.find("older"), std::string::npos);
    const auto f = seq_tests::Read_Seq(text);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.blocks.size(), 2u);
    EXPECT_DOUBLE_EQ(f.blocks[1].order, 7.0);
    EXPECT_FALSE(Tessera::unit_connected(35));
    st->Ctl.JCIL = -1; // no summary above -2
    EXPECT_FALSE(refine::Append_Seq_Summary(*st, One_Phase));
    EXPECT_EQ(Test_Support::File_Text(dir.file("job.seq")), text);
}

} // namespace
