// Synthetic magnetic refinements run as a user runs them: crvk simulates the neutron pattern of a
// control file of examples/magnetic (a k = 0 antiferromagnet as a separate magnetic phase, as one
// phase with its own magnetic group and by a magnetic symmetry mode; an incommensurate spiral) with
// Poisson counts, then refines the moments back from displaced values against that pattern; the
// refined moments lie within 2 standard deviations of the true ones.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Moment_Line {
    double m[3] = {}, s[3] = {};
};

// The moment rows of the summary: "label  Mx( s)  My( s)  Mz( s) ..." with sigmas in units of 0.001,
// or, for moments built from modes, "label  Mx sMx  My sMy  Mz sMz  M sM".
std::vector<Moment_Line> summary_moments(const std::string& file) {
    std::ifstream f(file);
    std::vector<Moment_Line> rows;
    bool in = false;
    for (std::string l; std::getline(f, l);) {
        if (l.find("==> MAGNETIC MOMENT PARAMETERS:") != std::string::npos) {
            in = true;
            continue;
        }
        if (!in) continue;
        // The magnetisation of the cell follows the last moment.
        if (l.find("==> PROFILE PARAMETERS") != std::string::npos || l.find("(sMa)") != std::string::npos) break;
        if (l.find("Name") != std::string::npos || l.find_first_not_of(' ') == std::string::npos) continue;
        const bool decimal = l.find('(') == std::string::npos;
        std::string t = l;
        for (char& c : t)
            if (c == '(' || c == ')') c = ' ';
        std::istringstream in_line(t);
        std::string word;
        Moment_Line r;
        if (l.find("Imag") == std::string::npos) in_line >> word;
        for (int k = 0; k < 3; ++k) {
            double sig = 0.0;
            in_line >> r.m[k] >> sig;
            r.s[k] = decimal ? sig : sig / 1000.0;
        }
        rows.push_back(r);
    }
    return rows;
}

void run_crvk(const fs::path& dir, const std::string& code) { console_tests::Run_Crvk_Job(dir, code); }

struct Job {
    const char* sim;
    const char* fit;
    std::vector<std::array<double, 3>> truth; // real parts, then imaginary parts where listed
};

TEST(MagneticRefinement, SimulatedPatternsRefineBackToTheirMoments) {
    const std::vector<Job> jobs = {
        {"afm_k0", "afm_k0_fit", {{3.0, 0.0, 2.0}, {-3.0, 0.0, -2.0}}},
        {"nucmag", "nucmag_fit", {{3.0, 0.0, 2.0}, {-3.0, 0.0, -2.0}}},
        {"nucmag_modes", "nucmag_modes_fit", {{3.0, 0.0, 2.0}, {-3.0, 0.0, -2.0}}},
        {"spiral", "spiral_fit", {{3.0, 0.0, 0.0}, {0.0, 3.0, 0.0}}},
    };
    for (const Job& j : jobs) {
        Test_Support::Scratch_Dir dir(std::string("magfit_") + j.sim);
        const fs::path src = fs::path(TESSERA_SOURCE_DIR) / "examples" / "magnetic";
        fs::copy_file(src / (std::string(j.sim) + ".pcr"), dir.path() / (std::string(j.sim) + ".pcr"));
        fs::copy_file(src / (std::string(j.fit) + ".pcr"), dir.path() / (std::string(j.fit) + ".pcr"));
        // A calculation still names a data file; its points are never read.
        std::ofstream(dir.file(std::string(j.sim) + ".dat")) << "10.0 1.0 1.0\n";
        run_crvk(dir.path(), j.sim);
        fs::copy_file(dir.path() / (std::string(j.sim) + ".sim"), dir.path() / (std::string(j.sim) + "_obs.dat"));
        run_crvk(dir.path(), j.fit);
        const auto rows = summary_moments(dir.file(std::string(j.fit) + ".sum"));
        ASSERT_EQ(rows.size(), j.truth.size()) << j.fit;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int k = 0; k < 3; ++k) {
                const double tol = std::max(2.0 * rows[r].s[k], 1e-3);
                EXPECT_NEAR(rows[r].m[k], j.truth[r][std::size_t(k)], tol) << j.fit << " row " << r << " component " << k;
            }
    }
}

} // namespace
