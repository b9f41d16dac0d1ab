// The powder profile CIF: head and block names, the template, points outside the excluded regions
// (limits included) and reflections inside the range, loops without rows left out, full fields kept
// apart, a second block appended while the file is still open; gemmi reads every form.
#include <gtest/gtest.h>

#include "math/units.hpp"
#include "refine/output/result_file_text.hpp"

#include <filesystem>

#include "refine/final/final_writers.hpp"
#include "refine/output/other_program_files.hpp"
#include "result_files_fixture.hpp"
#include "../../../tests/support/peer_skip.hpp"

namespace {

using result_files_tests::Count_Lines_Starting;
using result_files_tests::Has_Line;
using result_files_tests::Lines;

TEST(ProfileCif, BlockOfAnAngularPattern) {
    result_files_tests::Run r;
    const std::string t = refine::Profile_Cif_Text(*r.st, 1);
    const auto l = Lines(t);
    ASSERT_GT(l.size(), 120u);
    EXPECT_EQ(l[0], " ");
    EXPECT_EQ(l[1], "#" + std::string(46, '='));
    EXPECT_EQ(l[2], "# Powder diffraction pattern number   1");
    EXPECT_EQ(l[5], "data_data1");
    EXPECT_EQ(l[7], "_pd_block_id    data1");
    // The template: ninety lines of 92 characters, its tag and value kept apart.
    for (int i = 8; i < 98; ++i) EXPECT_EQ(l[static_cast<std::size_t>(i)].size(), 92u) << i;
    EXPECT_EQ(l[8].substr(0, 10), "#=========");
    EXPECT_EQ(l[37].substr(0, 33), "_diffrn_measurement_device_type ?");
    EXPECT_TRUE(Has_Line(t, "_diffrn_radiation_probe                x-rays "));
    EXPECT_TRUE(Has_Line(t, "_diffrn_radiation_wavelength            1.5405"));
    EXPECT_TRUE(Has_Line(t, "_pd_proc_ls_prof_wR_factor               7.2500"));
    EXPECT_TRUE(Has_Line(t, "_pd_proc_2theta_range_min       9.990000"));
    EXPECT_TRUE(Has_Line(t, "_pd_calc_method  \"   Rietveld Refinement\" "));

    // Points 6 to 11 lie in the region 10.5 .. 11.0, both limits included; rows keep their numbers.
    EXPECT_TRUE(Has_Line(t, "_pd_proc_number_of_points     14"));
    std::string row = "     1     9.9900   101(10)           100.5000           90.0000";
    row.resize(132, ' ');
    EXPECT_TRUE(Has_Line(t, row));
    for (const char* gone : {"     6", "    11"})
        for (const auto& x : l) EXPECT_NE(x.substr(0, 6), gone);
    EXPECT_EQ(Count_Lines_Starting(t, "    12    11.0900   112(11) "), 1);
    int rows = 0;
    for (const auto& x : l) rows += x.size() == 132;
    EXPECT_EQ(rows, 14);

    // Reflections: the one at 10.7 lies in the region and is left out.
    EXPECT_TRUE(Has_Line(t, "   1   0   1  2  1  o       1000.0000      990.0000  180.00   4.40000"));
    EXPECT_TRUE(Has_Line(t, "   1   1   1  6  1  o       3000.0000     2970.0000  180.00   4.20000"));
    EXPECT_EQ(Count_Lines_Starting(t, "   2   0   0"), 0);
    EXPECT_EQ(l.back(), "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
    EXPECT_EQ(l.back().size(), 35u);
}

TEST(ProfileCif, KindsOfPatternAndEdges) {
    result_files_tests::Run r;
    auto& st = *r.st;
    // Blank data code; a neutron time-of-flight pattern: no probe, no wavelength, no range lines.
    st.Pat.Dat_File(1) = "";
    st.Pat.Job(1) = -1;
    st.Pat.Uni(1) = 1;
    st.Pat.Dtt1_Eff(1) = 2.0f;
    st.Pat.Zero_i(1) = 0.01f;
    std::string t = refine::Profile_Cif_Text(st, 1);
    EXPECT_TRUE(Has_Line(t, "data_profile"));
    EXPECT_TRUE(Has_Line(t, "_pd_block_id      ?"));
    EXPECT_EQ(t.find("_diffrn_radiation_probe"), std::string::npos);
    EXPECT_EQ(t.find("_diffrn_radiation_wavelength"), std::string::npos);
    EXPECT_EQ(t.find("range_min"), std::string::npos);
    EXPECT_TRUE(Has_Line(t, "_pd_proc_d_spacing "));
    EXPECT_EQ(Count_Lines_Starting(t, "     1     4.9900   101(10)"), 1);

    // Energy-dispersive: the energy in F15.4 after one blank, five values a row, both zeros taken off.
    st.Pat.Uni(1) = 2;
    st.Pat.Job(1) = 1;
    t = refine::Profile_Cif_Text(st, 1);
    EXPECT_TRUE(Has_Line(t, "_diffrn_radiation_probe                neutrons "));
    EXPECT_EQ(Count_Lines_Starting(t, "     1       9980.0000 101(10) "), 1);

    // A code with a blank; every point excluded: no point loop, a count of 0; values that fill their
    // fields stay apart; no reflections inside the range: no reflection loop.
    st.Pat.Uni(1) = 0;
    st.Pat.Dat_File(1) = "my data";
    st.Pat.LowT(1, 1) = 0.0f;
    st.Pat.HighT(1, 1) = 100.0f;
    st.Dyn.FOBS(1, 1) = 1.0e8f;
    st.Dyn.BSFA(1, 1) = 1.0e8f;
    st.Dyn.FF(1, 1) = 1.0e8f;
    st.Dyn.MLT(1, 1) = 100;
    t = refine::Profile_Cif_Text(st, 1);
    EXPECT_TRUE(Has_Line(t, "data_my_data"));
    EXPECT_TRUE(Has_Line(t, "_pd_block_id    'my data'"));
    EXPECT_EQ(t.find("_pd_proc_point_id"), std::string::npos);
    EXPECT_TRUE(Has_Line(t, "_pd_proc_number_of_points      0"));
    EXPECT_EQ(t.find("_refln_index_h"), std::string::npos);
    st.Pat.Nex(1) = 0;
    t = refine::Profile_Cif_Text(st, 1);
    EXPECT_TRUE(Has_Line(t, "   1   0   1 100  1  o  100000000.0000 100000000.0000  180.00   4.40000"));
    EXPECT_TRUE(Has_Line(t, "_pd_proc_number_of_points     20"));
}

TEST(ProfileCif, AppendWhileOpenAndGemmiReadsIt) {
    result_files_tests::Run r(2);
    auto& st = *r.st;
    const std::string f = r.file("data_prof.cif");
    refine::Write_Profile_CIF(st, 1, f);
    refine::Write_Profile_CIF(st, 2, f); // still open: a second block after the first
    Tessera::close_unit(refine::Cif_Unit); // in place once closed
    const std::string two = result_files_tests::Slurp(f);
    EXPECT_EQ(two, refine::Profile_Cif_Text(st, 1) + refine::Profile_Cif_Text(st, 2));

    const int rc = result_files_tests::Gemmi_Check(
        "import gemmi,sys\n"
        "d=gemmi.cif.read(sys.argv[1])\n"
        "assert [b.name for b in d]==['data1','data2'],[b.name for b in d]\n"
        "b=d[0]\n"
        "ids=list(b.find_loop('_pd_proc_point_id'))\n"
        "assert ids==[str(i) for i in list(range(1,6))+list(range(12,21))],ids\n"
        "assert b.find_value('_pd_proc_number_of_points')=='14'\n"
        "t=b.find('_pd_proc_',['intensity_total','intensity_bkg_calc'])\n"
        "assert gemmi.cif.as_number(t[0][0])==101 and gemmi.cif.as_number(t[0][1])==90\n"
        "h=list(b.find_loop('_refln_index_h'))\n"
        "assert h==['1','1'],h\n"
        "assert gemmi.cif.as_number(b.find_value('_pd_proc_ls_prof_R_factor'))==5.5\n",
        {f});
    if (rc == -2) TESSERA_PEER_SKIP() << "no gemmi";
    EXPECT_EQ(rc, 0);

    // Once the structure CIF has taken the unit, the same name gives a new file.
    refine::Write_Structure_CIF(st, r.file("job.cif"), 1, 1);
    refine::Write_Profile_CIF(st, 1, f);
    Tessera::close_unit(refine::Cif_Unit);
    EXPECT_EQ(result_files_tests::Slurp(f), refine::Profile_Cif_Text(st, 1));
}

} // namespace
