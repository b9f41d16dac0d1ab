// Time-of-flight intensities of crvk jobs against a calculation outside the engine (cctbx structure
// factors, the Lorentz factor 1/2 * 2 sin(theta_bank) * d^4 written out in numpy): the listed Icalc at two
// bank angles, and the scale refined from a wrong starting cell on a pattern made in numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "crvk_job.hpp"
#include "file_text.hpp"
#include "peer_skip.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

const std::string Data = std::string(TESSERA_TEST_DATA) + "/tof/";

// tof_cscl.pcr with its place-holders filled in, written as <code>.pcr reading <code>.dat.
void write_job(const fs::path& dir, const std::string& code, const std::map<std::string, std::string>& fill) {
    std::string t = Test_Support::File_Text(Data + "tof_cscl.pcr");
    for (const auto& [key, value] : fill)
        for (std::size_t at; (at = t.find(key)) != std::string::npos;) t.replace(at, key.size(), value);
    for (std::size_t at; (at = t.find("tof_cscl.dat")) != std::string::npos;) t.replace(at, 12, code + ".dat");
    std::ofstream(dir / (code + ".pcr")) << t;
}

int python(const std::vector<std::string>& args) {
    std::vector<std::string> a{"/usr/bin/python3"};
    a.insert(a.end(), args.begin(), args.end());
    return Test_Support::Run_Program(a, "/dev/null");
}

// Icalc at banks 145 and 90 degrees equals Scale * Mult * (1/2 * 2 sin(theta) * d^4) * F^2: the
// banks' ratio is sin 72.5 / sin 45, not 145 / 90.
TEST(TofIntensityJob, ListedIntensityHasTheLorentzFactorOfTheBank) {
    if (!fs::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    Test_Support::Scratch_Dir dir{"tof_lorentz"};
    for (const std::string bank : {"145.000", "90.000"}) {
        const std::string code = "bank" + bank.substr(0, bank.find('.'));
        write_job(dir.path(), code,
                  {{"@JOB", "3"}, {"@NCY", "  1"}, {"@NPAR", "0"}, {"@BANK", bank}, {"@SCALE", "1000.00"},
                   {"@SCODE", "0.00000"}, {"@CELL", "4.000000"}, {"@ACODE", "0.00000"}});
        std::ofstream(dir.file(code + ".dat")) << "10 1 1\n";
        console_tests::Run_Crvk_Job(dir.path(), code);
        const int rc = python({Data + "check_lorentz.py", dir.file(code + ".out"), bank, "1000", "4.0"});
        if (rc == 77) TESSERA_PEER_SKIP() << "no python3-cctbx";
        EXPECT_EQ(rc, 0) << code;
    }
}

// A pattern made in numpy from a = 4.0 and scale 1000, refined from a = 4.008: the scale comes back at
// 1000, not at 1000 (4 / 4.008)^4 = 992 as with the intensity factor of the starting cell.
TEST(TofIntensityJob, ScaleRefinedFromAWrongCellComesBackRight) {
    if (!fs::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    Test_Support::Scratch_Dir dir{"tof_frozen"};
    const int rc = python({Data + "make_pattern.py", dir.file("cell.dat"), "145", "1000", "4.0"});
    if (rc == 77) TESSERA_PEER_SKIP() << "no python3-cctbx";
    ASSERT_EQ(rc, 0);
    write_job(dir.path(), "cell",
              {{"@JOB", "1"}, {"@NCY", " 15"}, {"@NPAR", "2"}, {"@BANK", "145.000"}, {"@SCALE", "900.000"},
               {"@SCODE", "11.00000"}, {"@CELL", "4.008000"}, {"@ACODE", "21.00000"}});
    console_tests::Run_Crvk_Job(dir.path(), "cell");
    const auto r = crvk_job::Refined(Test_Support::Text_Lines(Test_Support::File_Text(dir.file("cell.out"))));
    ASSERT_TRUE(r.count("Scale_ph1_pat1") && r.count("Cell_A_ph1_pat1"));
    EXPECT_NEAR(r.at("Cell_A_ph1_pat1").first, 4.0, 2e-5);
    EXPECT_NEAR(r.at("Scale_ph1_pat1").first, 1000.0, 0.2);
}

} // namespace
