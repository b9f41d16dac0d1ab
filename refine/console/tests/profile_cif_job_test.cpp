// The profile CIF of whole runs against the same run's listing and an outside root: examples/pbso4
// (Cu K-alpha1/2) lists each reflection once, its F^2 meas the Rietveld decomposition's (F^2 calc times
// Iobs / Icalc of the .out listing; it was 0 for every reflection, each listed twice); examples/tof
// gives each point the d-spacing that solves Zero + Dtt1 d + Dtt2 d^2 = TOF (numpy.roots of
// -1.5 d^2 + 5000 d + 3 - TOF: 0.639683 at the first point (TOF 3200.8), 3.901965 at the last, where (TOF - Zero)
// / Dtt1 gave 0.6396 and 3.8974).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "crvk_job.hpp"
#include "file_text.hpp"

namespace {

namespace fs = std::filesystem;

const std::string Cif_Examples = std::string(TESSERA_SOURCE_DIR) + "/examples/";

using Test_Support::Words;

// The rows of the loop whose last item is `last` (rows of at least `fields` words, until the first other line).
std::vector<std::vector<std::string>> loop_rows(const std::string& text, const std::string& last, std::size_t fields) {
    std::istringstream in(text);
    std::vector<std::vector<std::string>> rows;
    bool on = false;
    for (std::string l; std::getline(in, l);) {
        if (l.find(last) != std::string::npos) {
            on = true;
            continue;
        }
        if (!on) continue;
        auto f = Words(l);
        if (f.size() < fields) {
            if (!rows.empty()) break;
            continue;
        }
        rows.push_back(std::move(f));
    }
    return rows;
}

TEST(ProfileCifJob, EachReflectionOnceWithTheDecomposedIntensity) {
    std::string pcr = Test_Support::File_Text(Cif_Examples + "pbso4/pbso4.pcr");
    const std::string flags = "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   0   0";
    ASSERT_NE(pcr.find(flags), std::string::npos);
    pcr.replace(pcr.find(flags), flags.size(), "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0  -1   0   0");
    crvk_job::Job job("profcif", "pbso4", {{Cif_Examples + "pbso4/PBSO4.XRA", "PBSO4.XRA"}, {Cif_Examples + "pbso4/INST_XRY.PRM", "INST_XRY.PRM"}},
                      "", [&](const std::string& d) { std::ofstream(d + "/pbso4.pcr") << pcr; });
    ASSERT_EQ(job.status, 0);
    // h k l mult phase status F2meas F2calc phase d
    const auto rows = loop_rows(Test_Support::File_Text(job.dir.file("PBSO4_prof.cif")), "_refln_d_spacing", 10);
    ASSERT_GT(rows.size(), 300u);
    // The listing's reflections of the first wavelength (code 1): No Code h k l Mult Hw 2theta Icalc Iobs ...
    std::map<std::tuple<int, int, int>, std::pair<double, double>> listed;
    for (const auto& l : job.out) {
        const auto f = Words(l);
        if (f.size() < 11 || f[1] != "1" || f[0].find_first_not_of("0123456789") != std::string::npos) continue;
        try {
            listed.emplace(std::tuple{std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])}, std::pair{std::stod(f[8]), std::stod(f[9])});
        } catch (const std::exception&) {
        }
    }
    ASSERT_GT(listed.size(), 300u);
    std::map<std::tuple<int, int, int>, int> seen;
    int compared = 0;
    for (const auto& r : rows) {
        const std::tuple<int, int, int> hkl{std::stoi(r[0]), std::stoi(r[1]), std::stoi(r[2])};
        ++seen[hkl];
        const auto it = listed.find(hkl);
        if (it == listed.end()) continue;
        const auto [icalc, iobs] = it->second;
        if (icalc < 50.0) continue; // the listing's one decimal decides the ratio of weaker ones
        const double f2meas = std::stod(r[6]), f2calc = std::stod(r[7]);
        EXPECT_NEAR(f2meas, f2calc * iobs / icalc, f2calc * iobs / icalc * (0.06 / icalc + 0.06 / iobs) + 1e-3)
            << std::get<0>(hkl) << " " << std::get<1>(hkl) << " " << std::get<2>(hkl);
        ++compared;
    }
    EXPECT_GT(compared, 50);
    for (const auto& [hkl, n] : seen) EXPECT_EQ(n, 1) << std::get<0>(hkl) << " " << std::get<1>(hkl) << " " << std::get<2>(hkl);
}

TEST(ProfileCifJob, TofPointsTakeTheDtt2Root) {
    std::string pcr = Test_Support::File_Text(Cif_Examples + "tof/corundum.pcr");
    const std::string flags = "   0   0   1   0   1   0   4   0   0   3  10   0   0   0   0   0   0";
    ASSERT_NE(pcr.find(flags), std::string::npos);
    pcr.replace(pcr.find(flags), flags.size(), "   0   0   1   0   1   0   4   0   0   3  10  -1   0   0   0   0   0");
    // The data file named on the command line, as the example's README runs it.
    Test_Support::Scratch_Dir dir("refine_tofcif");
    fs::copy_file(Cif_Examples + "tof/corundum_tof.xys", dir.file("corundum_tof.xys"));
    std::ofstream(dir.file("corundum.pcr")) << pcr;
    const int rc = Test_Support::Run_Program({CRVK_PROGRAM, "corundum", "corundum_tof.xys"}, dir.file("screen.txt"),
                                             Test_Support::Program_Input::Closed(), dir.path().string());
    ASSERT_EQ(rc, 0);
    // id d-spacing Iobs(sigma) Icalc background
    const auto rows = loop_rows(Test_Support::File_Text(dir.file("corundum_tof_prof.cif")), "_pd_proc_intensity_bkg_calc", 4);
    ASSERT_GT(rows.size(), 1000u);
    EXPECT_NEAR(std::stod(rows.front()[1]), 0.639683, 1.5e-4);
    EXPECT_NEAR(std::stod(rows.back()[1]), 3.901965, 1.5e-4);
}

} // namespace
