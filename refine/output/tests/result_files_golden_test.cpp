// Golden copies of the files for other programs written from the small run of the fixture (two
// phases, an excluded region, a refined cell length and coordinate), so that a change of layout
// shows as a diff: structure CIF, profile CIF, VESTA, Superflip and EDMA files.
#include <gtest/gtest.h>

#include "golden_file.hpp"
#include "refine/output/other_program_files.hpp"
#include "result_files_fixture.hpp"

namespace {

TEST(ResultFilesGolden, FixtureFiles) {
    result_files_tests::Run r;
    auto& st = *r.st;
    st.Ctl.JCIL = -1;
    st.Pat.Fou(1) = 3;
    st.Ph.Cell_Info(1) = "# BOX -0.1 1.1 -0.1 1.1 -0.1 1.1";
    st.At.Atom_Text(2) = "# CONN S O 0.0 1.8 POLY S";
    result_tests::Expect_Golden(refine::Structure_Cif_Text(st, 1, 1), "fixture_structure.cif");
    result_tests::Expect_Golden(refine::Profile_Cif_Text(st, 1), "fixture_prof.cif");
    result_tests::Expect_Golden(refine::Vesta_File_Text(st, 0, ' '), "fixture.vesta");
    result_tests::Expect_Golden(refine::Superflip_Input_Text(st, 1), "fixture.spf");
    result_tests::Expect_Golden(refine::Edma_Input_Text(st, 1), "fixture_edma.input");
}

} // namespace
