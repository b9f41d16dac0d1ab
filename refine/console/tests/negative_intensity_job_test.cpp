// Negative F² of a single crystal (iPow 0): each line an observation of its own; with Rmub 0 a negative
// F² is left out ("Nobserv" one less for each), with Rmub -3 it is fitted.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace negative_intensity_job {

namespace fs = std::filesystem;

struct Counts {
    int nobserv = 0, total = 0, negative = 0; // the listing's two, and the negative F² of the file
};

// The single-crystal job of the integrated tests (78 of its simulated F² below 0) with the F² of
// reflection lines 10, 20 and 30 set to minus half their sigma too, and Rmub as given.
Counts Observations(const std::string& rmub) {
    Counts c;
    const std::string data = std::string(TESSERA_TEST_DATA) + "/integrated/";
    Test_Support::Scratch_Dir dir("negative_f2_rmub" + rmub);
    auto pcr = Test_Support::Text_Lines(Test_Support::File_Text(data + "ref.pcr"));
    auto lines = Test_Support::Text_Lines(Test_Support::File_Text(data + "pbso4_sx.int"));
    {
        std::ofstream f(dir.file("ref.pcr"));
        bool next = false;
        for (auto& l : pcr) {
            if (next) l = "  0.000  0.000  1.000  1.000  1.000 " + rmub + "  0.000", next = false;
            if (l.rfind("! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc", 0) == 0) next = true;
            f << l << '\n';
        }
    }
    {
        std::ofstream f(dir.file("ref.int"));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string l = lines[i];
            if (i == 14 || i == 24 || i == 34) { // the lines of the 10th, 20th and 30th reflection
                const double s = std::stod(l.substr(25, 13));
                char field[32];
                std::snprintf(field, sizeof field, "%13.4f", -0.5 * s);
                l.replace(12, 13, field);
            }
            if (i >= 5 && l.size() > 25 && std::stod(l.substr(12, 13)) < 0.0) ++c.negative;
            f << l << '\n';
        }
    }
    const int rc = Test_Support::Run_Program({CRVK_PROGRAM, "ref"}, dir.file("screen.txt"),
                                             Test_Support::Program_Input::Closed(), dir.path().string());
    EXPECT_EQ(rc, 0) << rmub;
    for (const auto& l : Test_Support::Text_Lines(Test_Support::File_Text(dir.file("ref.out"))))
        if (const auto at = l.find("Nobserv (I>n*sigma):"); at != std::string::npos) {
            c.nobserv = std::stoi(l.substr(at + 20, 7));
            c.total = std::stoi(l.substr(l.rfind(':') + 1));
            return c;
        }
    ADD_FAILURE() << "no Nobserv line";
    return c;
}

TEST(Negative_Intensity_Job, Single_Crystal_Lines_Stand_Alone) {
    const Counts kept = Observations("-3.000"), cut = Observations(" 0.000");
    ASSERT_EQ(cut.negative, 81);
    EXPECT_EQ(kept.total, cut.total);
    EXPECT_EQ(kept.nobserv, kept.total); // every line, the negative ones too
    EXPECT_EQ(cut.nobserv, cut.total - cut.negative); // the negative lines left out, one by one
}

} // namespace negative_intensity_job
