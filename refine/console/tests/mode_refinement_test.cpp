// A symmetry-mode refinement run as a user runs it: crvk simulates the neutron pattern of the mode
// phase of examples/modes with Poisson counts, then refines the two amplitudes back from zero; they
// lie within 2 standard deviations of the true ones, and the final structure of the .sum file and of
// the phase's TSL file (read back by the library's reader) is the reference plus the refined modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "scratch_dir.hpp"
#include "structfiles/tsl_structure.hpp"
#include "structfiles/structfile_error.hpp"

namespace {

namespace fs = std::filesystem;

void run_crvk(const fs::path& dir, const std::string& code) { console_tests::Run_Crvk_Job(dir, code); }

std::vector<std::string> lines_of(const std::string& file) {
    std::ifstream f(file);
    std::vector<std::string> v;
    for (std::string l; std::getline(f, l);) v.push_back(l);
    return v;
}

// "->  Parameter number    k : NAME_ph1_pat1   value( +/-  sigma )" of the listing.
bool refined(const std::vector<std::string>& out, const std::string& name, double& v, double& s) {
    for (const auto& l : out) {
        const auto at = l.find(" : " + name + "_ph1_pat1");
        if (at == std::string::npos) continue;
        std::string t = l.substr(at + 3 + name.size() + 9);
        for (char& c : t)
            if (c == '(' || c == ')' || c == '+' || c == '/') c = ' ';
        std::istringstream in(t);
        std::string dash;
        in >> v >> dash >> s;
        return bool(in);
    }
    return false;
}

} // namespace

TEST(ModeRefinement, SimulatedPatternRefinesBackToItsAmplitudes) {
    Test_Support::Scratch_Dir dir("modefit");
    const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "modes";
    for (const char* f : {"modes_sim.pcr", "modes_fit.pcr"}) fs::copy_file(src / f, dir.path() / f);
    std::ofstream(dir.file("modes_sim.dat")) << "10.0 1.0 1.0\n";
    run_crvk(dir.path(), "modes_sim");
    fs::copy_file(dir.path() / "modes_sim.sim", dir.path() / "modes_obs.dat");
    run_crvk(dir.path(), "modes_fit");

    const auto out = lines_of(dir.file("modes_fit.out"));
    double a1 = 0, s1 = 0, a2 = 0, s2 = 0;
    ASSERT_TRUE(refined(out, "GM1_1", a1, s1));
    ASSERT_TRUE(refined(out, "GM2_2", a2, s2));
    EXPECT_GT(s1, 0.0);
    EXPECT_NEAR(a1, 0.08, 2.0 * s1);
    EXPECT_NEAR(a2, -0.12, 2.0 * s2);

    // The final structure: Ti1 z = 0.3 + 0.5 a1, O1 x = 0.4 + 0.25 a2, O2 z = 0.05 + 0.125 a2.
    const auto tsl = lines_of(dir.file("modes_fit_1.tsl"));
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type g;
    TSML_Atoms::Atom_List_Type atoms;
    TSML_Structure_Files::Err_Structfile.reset();
    TSML_Structure_Files::Read_Tsl_Structure(tsl, int(tsl.size()), cell, g, atoms);
    ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag) << TSML_Structure_Files::Err_Structfile.message();
    ASSERT_EQ(atoms.N_Atoms, 3);
    EXPECT_NEAR(atoms.Atoms[0].X[2], 0.3 + 0.5 * a1, 1e-3);
    EXPECT_NEAR(atoms.Atoms[1].X[0], 0.4 + 0.25 * a2, 1e-3);
    EXPECT_NEAR(atoms.Atoms[2].X[2], 0.05 + 0.125 * a2, 1e-3);
    EXPECT_NEAR(atoms.Atoms[0].X[0], 0.1, 1e-6);
    // The summary lists the same atom lines as the TSL file.
    const auto sum = lines_of(dir.file("modes_fit.sum"));
    for (std::size_t k = 7; k <= 9; ++k)
        EXPECT_NE(std::find(sum.begin(), sum.end(), "     " + tsl[k]), sum.end()) << tsl[k];
    // The rewritten control file keeps the reference positions and carries the refined amplitudes.
    const auto pcr = lines_of(dir.file("modes_fit.pcr"));
    EXPECT_NE(std::find_if(pcr.begin(), pcr.end(), [](const std::string& l) { return l.rfind("Ti1    TI      0.10000  0.20000  0.30000", 0) == 0; }), pcr.end());
}
