// The refinement analysis (Ana 1) of a run's .sum against the run's own reflection list: the sharpest
// reflection's Q is 2 pi / d of that reflection (d as the listing gives it) and its DQ is Q times the
// FWHM over the position, for constant wavelength and time of flight (which used to give 4 pi / d).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace analysis_job {

namespace fs = std::filesystem;

using Test_Support::Words;

// d of the listed reflection nearest to position T (the reflection list of the .out of a one-phase job;
// the listing puts the zero in its positions).
double Listed_D(const std::vector<std::string>& out, double T) {
    int pos = -1, dcol = -1;
    double best = 1.0e30, d = 0.0;
    for (const auto& l : out) {
        const auto w = Words(l);
        if (pos < 0) {
            for (std::size_t i = 0; i < w.size(); ++i) {
                if (w[i] == "2theta/TOF" || w[i] == "2theta") pos = int(i);
                if (w[i] == "d-hkl") dcol = int(i);
            }
            if (w.empty() || w[0] != "No.") pos = dcol = -1;
            continue;
        }
        if (w.empty()) continue;
        if (w[0] == "No.") continue; // the header again, every 60 lines
        if (int(w.size()) <= std::max(pos, dcol) || w[0].find_first_not_of("0123456789") != std::string::npos) continue;
        const double gap = std::fabs(std::stod(w[std::size_t(pos)]) - T);
        if (gap < best) best = gap, d = std::stod(w[std::size_t(dcol)]);
    }
    return d;
}

TEST(Analysis_Job, Sharpest_Reflection_Q_Is_Two_Pi_Over_d) {
    struct Kind {
        const char* code;
        std::string pcr, data;
        int ana; // the place of Ana on the output-flag line (0-based)
    };
    const std::string src = std::string(TESSERA_SOURCE_DIR) + "/examples/";
    for (const Kind& k : {Kind{"pbso4", src + "pbso4/pbso4.pcr", src + "pbso4/PBSO4.XRA", 10},
                          Kind{"corundum", src + "tof/corundum.pcr", src + "tof/corundum_tof.xys", 16}}) {
        SCOPED_TRACE(k.code);
        Test_Support::Scratch_Dir dir(std::string("analysis_") + k.code);
        auto lines = Test_Support::Text_Lines(Test_Support::File_Text(k.pcr));
        {
            // The output flags are the line under the comment that names them.
            std::ofstream f(dir.file(std::string(k.code) + ".pcr"));
            bool set = false;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (set || i == 0 || lines[i - 1].rfind("!Ipr Ppl Ioc", 0) != 0) {
                    f << lines[i] << '\n';
                    continue;
                }
                auto w = Words(lines[i]);
                ASSERT_GT(w.size(), std::size_t(k.ana)) << lines[i];
                set = true;
                w[std::size_t(k.ana)] = "1"; // Ana 1
                for (const auto& x : w) f << "   " << x;
                f << '\n';
            }
        }
        const std::string data = fs::path(k.data).filename().string();
        fs::copy_file(k.data, dir.file(data));
        const int rc = Test_Support::Run_Program({CRVK_PROGRAM, k.code, data}, dir.file("screen.txt"),
                                                 Test_Support::Program_Input::Closed(), dir.path().string());
        ASSERT_EQ(rc, 0);
        const auto sum = Test_Support::Text_Lines(Test_Support::File_Text(dir.file(std::string(k.code) + ".sum")));
        const auto out = Test_Support::Text_Lines(Test_Support::File_Text(dir.file(std::string(k.code) + ".out")));
        std::vector<std::string> row;
        for (std::size_t i = 0; i < sum.size(); ++i)
            if (sum[i].find("Phase  2Theta/TOF  FWHM     Q       DQ") != std::string::npos && i + 2 < sum.size())
                row = Words(sum[i + 2]);
        ASSERT_EQ(row.size(), 7u) << "no indicator line";
        const double T = std::stod(row[1]), H = std::stod(row[2]), Q = std::stod(row[3]), DQ = std::stod(row[4]);
        const double d = Listed_D(out, T);
        ASSERT_GT(d, 0.0) << "no listed reflection at " << T;
        EXPECT_NEAR(Q, 2.0 * M_PI / d, 2.0e-4 * Q);
        if (std::string(k.code) == "corundum") {
            EXPECT_NEAR(DQ, Q * H / T, 2.0e-5 + 2.0e-3 * DQ);
        }
    }
}

} // namespace analysis_job
