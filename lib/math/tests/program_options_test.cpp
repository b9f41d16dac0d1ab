/*
 * Runs the shared command-line helpers against fixed expectations. The first test feeds argument
 * lists to standard_options, with string streams standing in for the output and error streams, and
 * compares the status and the text written. The second builds a small install tree under the
 * temporary directory, asks installed_manual_line to resolve manual lines against its bin folder,
 * and then removes the tree.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "math/program_options.hpp"

namespace {

// Passed in the usage record, this makes "-temp" acceptable, so its row expects -1 while "-x"
// expects 1.
bool temp_only(std::string_view w) { return w == "-temp"; }

TEST(ProgramOptions, AnswersHelpVersionAndUnknownOptions) {
    const Tessera::Program_Usage u{"prog", "Usage: prog [job]\nExit status: 0, 1.\n", temp_only};
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // a text the standard output holds ("" for none)
        const char* err;  // a text the error stream holds ("" for none)
    };
    // Status -1 goes with two silent streams, 0 with text on the output and 1 with text on the
    // error stream.
    const Case cases[] = {
        {{}, -1, "", ""},
        {{"job"}, -1, "", ""},
        {{"--help"}, 0, "Usage: prog [job]", ""},
        {{"-h"}, 0, "Exit status: 0, 1.", ""},
        {{"job", "--help"}, 0, "Usage: prog [job]", ""},
        {{"--version"}, 0, "prog (Tessera suite) ", ""},
        {{"-x"}, 1, "", "prog: unknown option -x"},
        {{"job", "--verbose"}, 1, "", "Usage: prog [job]"},
        {{"seq", "job", "-temp", "t.txt"}, -1, "", ""},  // the program's own option
        {{"job", "-0.5", "-3"}, -1, "", ""},             // numbers are no options
        {{"-"}, -1, "", ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        const int s = Tessera::standard_options(c.args, u, out, err);
        const std::string what = c.args.empty() ? std::string("(none)") : c.args.front();
        EXPECT_EQ(s, c.status) << what;
        // An empty expectation demands silence; searching for "" would succeed on any output.
        if (*c.out == '\0') EXPECT_TRUE(out.str().empty()) << what;
        else EXPECT_NE(out.str().find(c.out), std::string::npos) << what << ": " << out.str();
        if (*c.err == '\0') EXPECT_TRUE(err.str().empty()) << what;
        else EXPECT_NE(err.str().find(c.err), std::string::npos) << what << ": " << err.str();
    }
    EXPECT_FALSE(Tessera::suite_version().empty());
    EXPECT_NE(Tessera::suite_version(), "unknown");
}

TEST(ProgramOptions, ManualLineNamesTheInstalledPage) {
    namespace fs = std::filesystem;
    const fs::path prefix = fs::temp_directory_path() / ("manual_line_" + std::to_string(::getpid()));
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/doc/tessera/programs");
    // The unnamed stream closes at the end of this statement, so the page exists before the
    // lookup.
    std::ofstream(prefix / "share/doc/tessera/programs/crvk.md") << "# crvk\n";
    const fs::path bin = prefix / "bin";
    EXPECT_EQ(Tessera::installed_manual_line("Manual: docs/programs/crvk.md", bin),
              "Manual: " + (prefix / "share/doc/tessera/programs/crvk.md").string());
    // Not installed (a build tree), another line, or no program folder: the line as it stands.
    EXPECT_EQ(Tessera::installed_manual_line("Manual: docs/programs/fourier.md", bin),
              "Manual: docs/programs/fourier.md");
    EXPECT_EQ(Tessera::installed_manual_line("Usage: crvk job", bin), "Usage: crvk job");
    EXPECT_EQ(Tessera::installed_manual_line("Manual: docs/programs/crvk.md", fs::path()),
              "Manual: docs/programs/crvk.md");
    // A failed EXPECT does not end the test, so the tree is still removed.
    fs::remove_all(prefix);
}

} // namespace
