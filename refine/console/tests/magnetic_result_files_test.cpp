// The magnetic result files of two runs of examples/magnetic as a user runs them: the antiferromagnet
// given by user operators (viewer file with its magnetic block, P1 magnetic CIF, phase reflection list)
// and the same structure as one phase with its own magnetic group (the joint nuclear and magnetic
// kernel: its purely magnetic (0 0 1) equals the separate magnetic phase's), given directly and by a
// magnetic symmetry mode, each file read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../final/tests/prx_reader.hpp"
#include "file_text.hpp"
#include "magnetic/magnetic_cif_reader.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

void run_crvk(const fs::path& dir, const std::string& code) {
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    std::ofstream(dir / (code + ".dat")) << "10.0 1.0 1.0\n";
    const int rc = Test_Support::Run_Program({CRVK_PROGRAM, code}, (dir / (code + ".log")).string(),
                                             Test_Support::Program_Input::Closed());
    fs::current_path(old);
    ASSERT_EQ(rc, 0) << code;
}

// The calculated intensity of reflection h k l in the listing's reflection table of phase block n.
double listed_intensity(const std::string& out, const char* hkl) {
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.find(hkl) != std::string::npos && l.size() > 90) {
            std::istringstream w(l);
            double v[11] = {};
            for (double& x : v) w >> x;
            return v[9];
        }
    return -1.0;
}

TEST(MagneticResultFiles, UserOperatorsAndOwnMagneticGroup) {
    Test_Support::Scratch_Dir dir("magfiles");
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
    for (const char* c : {"afm_k0", "nucmag", "nucmag_modes"}) {
        fs::copy_file(src / (std::string(c) + ".pcr"), dir.path() / (std::string(c) + ".pcr"));
        run_crvk(dir.path(), c);
    }
    // afm_k0: the magnetic phase's viewer file, P1 CIF and reflection list.
    const auto prx = prx_tests::Read_Prx(Test_Support::File_Text(dir.file("afm_k02.prx")));
    ASSERT_EQ(prx.magnetic.size(), 1u);
    ASSERT_EQ(prx.magnetic[0].atoms.size(), 2u);
    EXPECT_EQ(prx.magnetic[0].atoms[1].skp[0].re, (std::array<double, 3>{-3, 0, -2}));
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Mag_Structures::Magnetic_Space_Group_Type group;
    TSML_Atoms::Mag_Atom_List_Type atoms;
    TSML_Mag_Structures::Read_Magnetic_Cif(dir.file("afm_k02.mcif"), cell, group, atoms);
    ASSERT_FALSE(TSML_Mag_Structures::Err_Mag_Structures.Err_Flag) << TSML_Mag_Structures::Err_Mag_Structures.message();
    EXPECT_EQ(atoms.N_Atoms, 2);
    const std::string hkl = Test_Support::File_Text(dir.file("afm_k02.hkl"));
    EXPECT_EQ(hkl.rfind("! Phase No:   2 Magnetic", 0), 0u) << hkl.substr(0, 80);
    EXPECT_NE(hkl.find("   h   k   k  Mult       F2(obs)      F2(calc)     d-spacing"), std::string::npos);
    // A calculation: the observed values are the calculated ones.
    EXPECT_NE(hkl.find(" RF2 = Sum{|F2obs-F2cal|}/Sum{F2obs} =   0.00\n"), std::string::npos) << hkl.substr(0, 200);

    // nucmag: the joint kernel gives the magnetic (0 0 1) of the separate phases; the viewer file of
    // mode -10 carries the atoms and the magnetic block with the group's own operator.
    const double joint = listed_intensity(Test_Support::File_Text(dir.file("nucmag.out")), "   0   0   1     2");
    const double separate = listed_intensity(Test_Support::File_Text(dir.file("afm_k0.out")), "   0   0   1     2");
    ASSERT_GT(separate, 0.0);
    EXPECT_NEAR(joint, separate, 1e-3 * separate);
    // The listing's magnetic column: (0 0 1) is purely magnetic.
    const std::string nucmag_out = Test_Support::File_Text(dir.file("nucmag.out"));
    const auto at = nucmag_out.find("      1   1      0   0   1     2");
    ASSERT_NE(at, std::string::npos);
    std::istringstream line(nucmag_out.substr(at, nucmag_out.find('\n', at) - at));
    double v[11] = {};
    for (double& x : v) line >> x;
    EXPECT_NEAR(v[10], joint, 1e-3 * joint);
    // The mode phase: magnetic mode 1 puts (3, 0, 2) and (-3, 0, -2) on Mn1 and Mn2.
    const double modes = listed_intensity(Test_Support::File_Text(dir.file("nucmag_modes.out")), "   0   0   1     2");
    EXPECT_NEAR(modes, separate, 1e-3 * separate);
    const auto mm = prx_tests::Read_Prx(Test_Support::File_Text(dir.file("nucmag_modes1.prx")));
    ASSERT_EQ(mm.magnetic.size(), 1u);
    ASSERT_EQ(mm.magnetic[0].atoms.size(), 2u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mm.magnetic[0].atoms[1].skp.at(0).re[std::size_t(k)], (std::array<double, 3>{-3, 0, -2})[std::size_t(k)], 1e-4);
    const auto nm = prx_tests::Read_Prx(Test_Support::File_Text(dir.file("nucmag1.prx")));
    EXPECT_EQ(nm.atoms.size(), 2u);
    ASSERT_EQ(nm.magnetic.size(), 1u);
    EXPECT_EQ(nm.magnetic[0].lattice, "P");
    EXPECT_EQ(nm.magnetic[0].msym, std::vector<std::string>{"mx,my,mz,0.0"});
    EXPECT_EQ(nm.magnetic[0].atoms.size(), 2u);
}

// The antiferromagnet's magnetic phase asking for its structure-factor file and carrying two domains
// (the second its time-reversed inversion image): crvk writes the .mstf file and a viewer file per
// domain, each read back.
TEST(MagneticResultFiles, StructureFactorFileAndDomainFiles) {
    Test_Support::Scratch_Dir dir("magdomfiles");
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
    std::string pcr = Test_Support::File_Text((src / "afm_k0.pcr").string());
    const std::string name = "Magnetic\n";
    const auto at = pcr.find("!-------------------------------------------------------------------------------\n" + name);
    ASSERT_NE(at, std::string::npos);
    pcr.insert(pcr.find(name, at) + name.size(),
               "COMMANDS\nSAVE_MAG_STRF\nMAGDOM x,y,z,-1 : 0.6 0.0\nMAGDOM -x,-y,-z,-1 : 0.4 0.0\nEND COMMANDS\n");
    std::ofstream(dir.path() / "afmd.pcr") << pcr;
    std::ofstream(dir.path() / "afm_k0.dat") << "10.0 1.0 1.0\n"; // the data file the job names
    run_crvk(dir.path(), "afmd");

    std::istringstream mstf(Test_Support::File_Text(dir.file("afmd_ph2.mstf")));
    std::vector<std::string> lines;
    for (std::string l; std::getline(mstf, l);) lines.push_back(l);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[4].substr(0, 16), "   h   k   l   n");
    std::size_t checked = 0;
    for (std::size_t i = 5; i < lines.size(); ++i) {
        std::istringstream w(lines[i]);
        double v[20] = {};
        for (double& x : v) w >> x;
        ASSERT_FALSE(w.fail()) << lines[i];
        // The interaction vector is perpendicular to the scattering vector: for the axes of this
        // tetragonal cell its component along H vanishes.
        if (v[0] != 0 && v[1] == 0 && v[2] == 0) EXPECT_NEAR(v[13], 0.0, 1e-5) << lines[i];
        if (v[0] == 0 && v[1] == 0 && v[2] != 0) EXPECT_NEAR(v[15], 0.0, 1e-5) << lines[i];
        ++checked;
    }
    EXPECT_GT(checked, 10u);
    for (int d = 1; d <= 2; ++d) {
        const auto prx = prx_tests::Read_Prx(Test_Support::File_Text(dir.file("afmd_ph2_dom" + std::to_string(d) + ".prx")));
        ASSERT_EQ(prx.magnetic.size(), 1u) << d;
        ASSERT_EQ(prx.magnetic[0].atoms.size(), 2u) << d;
        const double s = d == 1 ? 1.0 : -1.0;
        EXPECT_EQ(prx.magnetic[0].atoms[0].skp.at(0).re, (std::array<double, 3>{3 * s, 0, 2 * s})) << d;
    }
}

} // namespace
