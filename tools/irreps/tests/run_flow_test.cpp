// The run of one job from its code: choice of the input file, outputs beside it, the exit status of
// every end, and the skipped site whose results would be wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/tolerance.hpp"
#include "site_analysis.hpp"

namespace fs = std::filesystem;

namespace {

fs::path scratch(const std::string& name) {
    const fs::path d = fs::current_path() / "run_flow" / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* const Good_Job = "TITLE P -1\nSPGR P -1\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Fe Fe 0.1 0.2 0.3\n";

} // namespace

TEST(RunFlow, InputChoiceAndOutputsBesideIt) {
    const fs::path d = scratch("choice");
    write(d / "job.smb", "SPGR P 1\n");                    // no KVEC: nothing calculated, status 1
    write(d / "job.tsl", Good_Job);                         // read first for a bare code
    std::ostringstream screen;
    EXPECT_EQ(modalist::Run_Modalist((d / "job").string() + "!  a comment", screen), 0);
    EXPECT_NE(slurp(d / "job.mdl").find(" => Title:P -1"), std::string::npos);
    EXPECT_TRUE(fs::exists(d / "job.cv"));
    // A named file is read as it stands; a directory with a point keeps the outputs next to the input.
    const fs::path dotted = scratch("dir.with.point");
    write(dotted / "case", Good_Job);
    write(dotted / "case.smb", "SPGR P 1\n");
    std::ostringstream s2;
    EXPECT_EQ(modalist::Run_Modalist((dotted / "case.smb").string(), s2), 1);
    EXPECT_NE(slurp(dotted / "case.mdl").find(" => Calculation of IRreps omitted ... no KVEC keyword given! "), std::string::npos);
    EXPECT_FALSE(fs::exists(d.parent_path() / "dir.mdl"));
}

TEST(RunFlow, ExitStatusOfEachEnd) {
    struct Case { const char* what; std::string input; int status; std::string screen; };
    const std::vector<Case> cases{
        {"normal end", Good_Job, 0, " => Normal End ... Results in file: "},
        {"no KVEC (a file cut short)", "SPGR P 1\n", 1, " => ERROR: no KVEC line in "},
        {"no atoms", "SPGR P 1\nKVEC 0 0 0 GM\n", 0, " => Calculation of basis functions omitted ... no ATOM keywords given! "},
        {"mistake in KVEC", "SPGR P 1\nKVEC 0 0 GM\n", 1, " => Error reading: KVEC 0 0 GM   (line 2 of "},
        {"SUBL position lines without their label", "SPGR P -1\nKVEC 0 0 0 GM\nSUBL Fe 2\n0.1 0.2 0.3\n-0.1 -0.2 -0.3\n", 1,
         " => Error reading: 0.1 0.2 0.3   (line 4 of "},
        {"ATOM before KVEC", "SPGR P -1\nATOM Fe Fe 0.1 0.2 0.3\nKVEC 0 0 0 GM\n", 0, " => Normal End ... Results in file: "},
        {"site without returning vectors", "SPGR P -1\nKVEC 0 0 0 GM\nSUBL Fe 1\nAt   0.1 0.2 0.3\n", 2, " => Site 1 skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path d = scratch("status");
        write(d / "x.smb", c.input);
        std::ostringstream screen;
        EXPECT_EQ(modalist::Run_Modalist((d / "x").string(), screen), c.status);
        EXPECT_NE(screen.str().find(c.screen), std::string::npos) << screen.str();
    }
    // The skipped site leaves only its line in the block file.
    const std::string cv = slurp(fs::current_path() / "run_flow" / "status" / "x.cv");
    EXPECT_NE(cv.find(" => Site 1 skipped"), std::string::npos);
    EXPECT_EQ(cv.find("BASR"), std::string::npos);
    // A block file that cannot be put in place (a folder has its name) fails the run: no normal end is said.
    const fs::path blocked = scratch("blocked");
    write(blocked / "x.smb", Good_Job);
    fs::create_directories(blocked / "x.cv");
    std::ostringstream failed;
    EXPECT_EQ(modalist::Run_Modalist((blocked / "x").string(), failed), 1);
    EXPECT_NE(failed.str().find(" => ERROR: "), std::string::npos) << failed.str();
    EXPECT_EQ(failed.str().find("Normal End"), std::string::npos) << failed.str();
    std::ostringstream none;
    EXPECT_EQ(modalist::Run_Modalist((fs::current_path() / "run_flow" / "missing").string(), none), 1);
    EXPECT_NE(none.str().find("  => Error opening the input file of code: "), std::string::npos);
}

TEST(RunFlow, ToleranceIsPutBackAfterEachJob) {
    const fs::path d = scratch("tolerance");
    write(d / "t.smb", Good_Job);
    std::ostringstream s;
    ASSERT_EQ(modalist::Run_Modalist((d / "t").string(), s), 0);
    EXPECT_FLOAT_EQ(TSML_Maths::Global_Tolerance, 1.0E-5f);
}

// Tabs between the words, CR or CR LF line ends and a byte-order mark give the report of the plain file;
// a folder in the input's place is refused with its reason.
TEST(RunFlow, TabsLineEndsAndMarkReadAsBlanksAndNewlines) {
    const fs::path d = scratch("forms");
    write(d / "plain.smb", Good_Job);
    std::ostringstream s;
    ASSERT_EQ(modalist::Run_Modalist((d / "plain").string(), s), 0);
    const std::string plain = slurp(d / "plain.mdl");
    std::string tabs = Good_Job, cr = Good_Job, crlf;
    for (char& c : tabs)
        if (c == ' ') c = '\t';
    for (char& c : cr)
        if (c == '\n') c = '\r';
    for (char c : std::string(Good_Job)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const auto& [name, text] : {std::pair{"tabs", tabs}, {"cr", cr}, {"bom", "\xEF\xBB\xBF" + crlf}}) {
        SCOPED_TRACE(name);
        std::ofstream(d / (std::string(name) + ".smb"), std::ios::binary) << text;
        std::ostringstream screen;
        EXPECT_EQ(modalist::Run_Modalist((d / name).string(), screen), 0) << screen.str();
        EXPECT_EQ(slurp(d / (std::string(name) + ".mdl")), plain);
    }
    // An empty file and a NaN are refused as the other input errors are: the report holds the message,
    // the block file of an earlier run stays. A NaN in the title is a word.
    write(d / "empty.smb", "\n\n");
    write(d / "nan.smb", std::string("TITLE NaN\n") + "SPGR P -1\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Fe Fe 0.1 nan 0.3\n");
    struct Bad {
        const char* code;
        const char* said;
    } bad[] = {{"empty", "empty.smb contains nothing"}, {"nan", "(line 5 of "}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.code);
        const fs::path cv = d / (std::string(b.code) + ".cv");
        write(cv, "earlier run\n");
        std::ostringstream screen;
        EXPECT_EQ(modalist::Run_Modalist((d / b.code).string(), screen), 1);
        EXPECT_NE(screen.str().find(b.said), std::string::npos) << screen.str();
        EXPECT_NE(slurp(d / (std::string(b.code) + ".mdl")).find(b.said), std::string::npos);
        EXPECT_EQ(slurp(cv), "earlier run\n");
        EXPECT_EQ(screen.str().find("Normal End"), std::string::npos);
    }
    fs::create_directory(d / "folder.smb");
    std::ostringstream screen;
    EXPECT_EQ(modalist::Run_Modalist((d / "folder").string(), screen), 1);
    EXPECT_NE(screen.str().find("folder.smb is a folder, not a regular file"), std::string::npos) << screen.str();
}
