// A profile-matching job (the synthetic rutile of tests/data/synthetic, 12 refined parameters) with
// bad refinement codes or an unreadable count, run by crvk as a user runs it: each stops with status 1
// and says why, on the screen and at the end of the listing, and the control file is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::File_Text;
using Test_Support::Text_Lines;

const std::string Synthetic_Data = std::string(TESSERA_TEST_DATA) + "/synthetic/";

TEST(BadCodesJob, ProfileMatchingJobStopsWithTheReasonOnScreenAndInTheListing) {
    // One edit of the control file: the first occurrence of from becomes to. Both have the same
    // width in each case, so the fields that follow keep their columns.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        std::vector<std::string> listed; // the last lines of the listing, in order
    };
    // The parameter number is what stands before the last digit of a code's whole part: 41.000 is
    // parameter 4, 131.000 is 13 and 99991.00 is 9999.
    const char* uvw_codes = "     41.000     51.000     61.000";
    // In the last case the caret line is part of what is checked: its eight dashes put the caret
    // right under the x of 1x in the quoted line above it.
    const Case cases[] = {
        {"a code numbering parameter 13 of 12", uvw_codes, "    131.000     51.000     61.000",
         {" => The codes number parameters up to 13, above the number of refined parameters (12): raise that "
          "number or set Aut=1"}},
        {"a count of 0 with codes present (it would refine nothing)", "      12    !Number of refined parameters",
         "       0    !Number of refined parameters",
         {" => The codes number parameters up to 12, above the number of refined parameters (0): raise that "
          "number or set Aut=1"}},
        {"a code numbering parameter 9999, beyond the program's 500", uvw_codes, "   99991.00     51.000     61.000",
         {" Error during treating the content of the PCR file:", "                        Error in a code:     99991.00",
          "    The maximum number of parameters is:  500"}},
        {"a count that is not a number", "      12    !Number of refined parameters",
         "      1x    !Number of refined parameters",
         {" Error reading the PCR file:", " FindFMT: invalid character in a numeric field !",
          " '      1x    !Number of refined parameters'", " --------^",
          " => Please check your input file at line:     26 !", " => Control file: lebail_rutile.pcr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Test_Support::Scratch_Dir dir("refine_bad_codes");
        fs::copy_file(Synthetic_Data + "xray_rutile.dat", dir.file("xray_rutile.dat"));
        std::string pcr = File_Text(Synthetic_Data + "lebail_rutile.pcr");
        const auto at = pcr.find(c.from);
        // Stops the test if the sample file no longer holds the text to edit; otherwise the job
        // would run with good codes.
        ASSERT_NE(at, std::string::npos);
        pcr.replace(at, std::string(c.from).size(), c.to);
        // Binary mode keeps the bytes as they are in memory, which the comparison with the file
        // after the run relies on.
        std::ofstream(dir.file("lebail_rutile.pcr"), std::ios::binary) << pcr;
        const fs::path old = fs::current_path();
        // The job is named without a folder, so the program has to start inside the scratch
        // folder. The old folder is restored before the checks, because a failing ASSERT returns
        // from the test at once.
        fs::current_path(dir.path());
        const int status = Test_Support::Run_Program({CRVK_PROGRAM, "lebail_rutile"}, dir.file("screen.txt"),
                                                     Test_Support::Program_Input::Closed());
        fs::current_path(old);
        EXPECT_EQ(status, 1);
        const std::string screen = File_Text(dir.file("screen.txt"));
        // Leading blanks are dropped, so the screen may indent a message differently from the
        // listing.
        for (const auto& l : c.listed)
            EXPECT_NE(screen.find(l.substr(l.find_first_not_of(' '))), std::string::npos) << l;
        const auto out = Text_Lines(File_Text(dir.file("lebail_rutile.out")));
        // Guards the step back from out.end() below, which would leave the vector if the listing
        // were shorter than the expected lines.
        ASSERT_GE(out.size(), c.listed.size());
        // The listing must end with exactly these lines, indentation included, with nothing after
        // them.
        EXPECT_EQ(std::vector<std::string>(out.end() - long(c.listed.size()), out.end()), c.listed);
        EXPECT_EQ(File_Text(dir.file("lebail_rutile.pcr")), pcr);
        EXPECT_EQ(screen.find("=> END"), std::string::npos);
    }
}

} // namespace
