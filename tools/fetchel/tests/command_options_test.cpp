// Fetchel's option parse (a table of the run texts of the edge cases) and the instruction-file runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fetchel/retrieval_settings.hpp"

namespace {

using namespace Fetchel;

// Checks how option texts become settings, which messages appear for bad input, and how an
// instruction file is split into runs. Most option tests go through one helper that parses a text
// into new settings and captures the return code and the screen output; the test of kept fields
// calls the parser directly, because it needs the same settings twice. Expected screen texts are
// compared in full, so a changed blank or an extra line fails. Directories and matrix files are
// created in the system's temporary folder, which must be writable.
const std::string Dir = std::filesystem::temp_directory_path().string();

// Everything one parse leaves behind, so that a test can look at code, settings and messages
// together.
struct Parse { int code; Retrieval_Settings s; std::string screen; };

// Each call begins with default settings, so no result depends on an earlier parse. The output
// stream is local and its text is copied out after the call.
Parse parse(const std::string& text) {
    Parse p;
    std::ostringstream out;
    p.code = Read_Command_Options(text, p.s, out);
    p.screen = out.str();
    return p;
}

// A code of 0 means the options were accepted and 1 that they were refused. An empty message means
// the screen text is not compared, which suits accepted lines.
TEST(Read_Command_Options, EdgeCases) {
    // The directory must exist, because the parser refuses one that doesn't. The blank at the end
    // lets each case append its own options.
    const std::string base = "-ins RK2 -dir " + Dir + " ";
    struct Case { std::string text; int code; std::string message; };
    // After -num, three numbers are first, last and step, while four are two pairs; five fit
    // neither form and are refused. Blanks at the start of some expected messages belong to the
    // text and must be kept.
    const Case cases[] = {
        {base + "-num 100 200 -3", 0, ""},
        {base + "-num 100 200 5", 0, ""},
        {base + "-num 1 10 20 30", 0, ""},
        {base + "-num 1 2 3 4 5", 1, "The number of blocks for Numors are wrong!"},
        {base + "-num 0 5", 1, "Numors numbers are not valid!"},
        {base + "-num 10 20 0", 1, "Numors numbers are not valid!"},        // a zero step
        // -0.5 is a piece of its own: -zer is left without its number, and says what it takes
        {base + "-num 5 -zer -0.5", 1, "The correct format for 'zer' is: -zer shift (one number, 0 or more)"},
        {base + "-num 5 -zer", 1, "The correct format for 'zer' is: -zer shift (one number, 0 or more)"},
        {base + "-ins -num 5", 1, "The correct format for 'ins' is: -ins name (RK1, RK7, ...)"},
        {base + "-num", 1, "The correct format for 'num' is: -num first [last [step]]"},
        {base + "-num 5 -yc 2014", 1, "The correct format for 'yc' is: -yc year cycle"},
        {base + "-num 5 -dex 3", 1, "The correct format for 'dex' is: -dex d1 d2 ... (two detectors or more)"},
        {base + "-num 5 -cex", 1, "The correct format for 'cex' is: -cex c1 c2 ... (one cell or more)"},
        {base + "-num 5 -zer 0.5", 0, ""},
        {base + "-num 5 -add T 0.001", 0, ""},
        {base + "-num 5 -add X", 1, "The correct format for 'add' is: -add T dT  or -add N n"},
        // no step, no group size: every numor would go to one file, or none
        {base + "-num 5 -add T 0", 1, "The correct format for 'add' is: -add T dT (dT above 0)"},
        {base + "-num 5 -add T -2", 1, "The correct format for 'add' is: -add T dT (dT above 0)"},
        {base + "-num 5 -add T 1e39", 1, "The correct format for 'add' is: -add T dT (dT above 0)"},
        {base + "-num 5 -add N 0", 1, "The correct format for 'add' is: -add N n (n a whole number, 1 or more)"},
        {base + "-num 5 -add N 2.5", 1, "The correct format for 'add' is: -add N n (n a whole number, 1 or more)"},
        {base + "-num 5 -fmt 7", 1, "Code not valid for Output Format!"},    // refused: nothing would be written
        {base + "-num 5 -fmt 2", 0, ""},
        {base + "-num 5 -dex 3 200", 1, "Detector numbers must lie between 1 and 128"},
        {base + "-num 5 -cex 0", 1, "Cell numbers must lie between 1 and 6400"},
        {base + "-num 5 -label T", 1, " Command line: -label T"},
        {base + "-num 5 -fil x", 1, " Command line: -fil x"},
        {base + "-num 5 -cod \"\"", 1, "The Codefile is empty!"},
        {"-ins RK2 -num 5", 1, "Directory Data for Numors for Windows System have to be written!"},
        {"-num 5 -dir " + Dir, 1, "Instrument name was not provided!"},
        {"-ins RK2 -dir " + Dir, 1, "No numors were written!"},
        {"ins RK2", 1, "Not valid arguments on the command line"},
        {base + "-num 5 -dir /no/such/dir", 1, "  The Directory /no/such/dir/  doesn't exist!"},
        {base + "-num 5" + [] { std::string t; for (int i = 0; i < 50; ++i) t += " -add"; return t; }(), 1,
         "Too many options on the command line (at most 50)"},
        // a damaged number in an option of numbers is refused by name, never read as the numbers before it
        {base + "-num 5 10O", 1, "Option -num: \"10O\" is not a number"},
        {base + "-num 5 -zer nan", 1, "Option -zer: \"nan\" is not a number"},
        {base + "-num 5 -xmin 1e39", 1, "Option -xmin: \"1e39\" is beyond single precision"},
        {base + "-num 5 -nor 1.5-2", 1, "Option -nor: \"1.5-2\" is not a number"},
        {base + "-num 5 -yc 2014 0.1882O", 1, "Option -yc: \"0.1882O\" is not a number"},
        {base + "-num 5 -dex 3 inf", 1, "Option -dex: \"inf\" is not a number"},
        // a calibration name longer than the system allows (found by the fuzz target: it threw)
        {base + "-num 5 -cal /" + std::string(5000, 'c'), 1,
         "  The calibration file is not found in /" + std::string(5000, 'c')},
    };
    for (const Case& k : cases) {
        const Parse p = parse(k.text);
        EXPECT_EQ(p.code, k.code) << k.text;
        // The whole screen text must be this one line, so a refused option may not print a second
        // message or an echo of accepted ones.
        if (!k.message.empty()) EXPECT_EQ(p.screen, " => Message Error: " + k.message + "\n") << k.text;
    }
}

// Dashes normally begin an option, so a folder name containing "-dash-x" must not be split there,
// with or without quotes.
TEST(Read_Command_Options, FolderWithDashesIsOneArgument) {
    const std::filesystem::path d = std::filesystem::temp_directory_path() / "tessera-fetchel-dash-x";
    // The folder has to exist before the parse, or the directory check would refuse the line and
    // hide what is tested.
    std::filesystem::create_directories(d);
    for (const std::string& dir : {d.string(), "\"" + d.string() + "\""}) {
        const Parse p = parse("-ins RK2 -dir " + dir + " -num 5");
        EXPECT_EQ(p.code, 0) << dir << p.screen;
        // The stored directory has lost its quotes and gained the closing separator, so both
        // spellings give the same value.
        EXPECT_EQ(p.s.data_directory, d.string() + "/") << dir;
    }
    std::filesystem::remove_all(d);
}

TEST(Read_Command_Options, SettingsOfTheEdgeCases) {
    const std::string base = "-ins RK2 -dir " + Dir + " ";
    // A negative step turns on skipping: -3 is stored as step 1 with divisor 3. One pair of numors
    // is one block, and without -cod the file code is the instrument name.
    Parse p = parse(base + "-num 100 200 -3");
    EXPECT_EQ(p.s.n_blocks, 1);
    EXPECT_EQ(p.s.first_numor[0], 100);
    EXPECT_EQ(p.s.last_numor[0], 200);
    EXPECT_EQ(p.s.step, 1);
    EXPECT_TRUE(p.s.skip);
    EXPECT_EQ(p.s.skip_divisor, 3);
    EXPECT_EQ(p.s.file_code, "RK2");
    // Bounds given in falling order are exchanged, so 200 100 starts at 100, while a positive step
    // is kept and skipping stays off.
    p = parse(base + "-num 200 100 5");
    EXPECT_EQ(p.s.step, 5);
    EXPECT_FALSE(p.s.skip);
    EXPECT_EQ(p.s.first_numor[0], 100);
    // Four numbers form the blocks 1 to 10 and 20 to 30; the second pair is given in reverse and
    // sorted on its own.
    p = parse(base + "-num 1 10 30 20");
    EXPECT_EQ(p.s.n_blocks, 2);
    EXPECT_EQ(p.s.first_numor[1], 20);
    EXPECT_EQ(p.s.last_numor[1], 30);

    // Instrument names are cut to four characters, and a name such as ABCD still counts as a
    // powder instrument.
    p = parse("-ins ABCDEFG -num 5 -dir " + Dir);
    EXPECT_EQ(p.s.instrument, "ABCD");
    EXPECT_TRUE(p.s.powder);
    // Option names and the instrument are accepted in either case; RK7 is not a powder instrument.
    p = parse("-INS rk7 -NUM 5 -dir " + Dir);
    EXPECT_EQ(p.code, 0);
    EXPECT_FALSE(p.s.powder);

    // Several options in one line. The temperature range of 0.001 is raised to 0.01, and cycle 5
    // is accepted.
    p = parse(base + "-num 5 -add T 0.001 -nor 1000 -yc 2014 5 -xmin 10.5 -lab T -per 31.25");
    EXPECT_FLOAT_EQ(p.s.dT, 0.01f);
    EXPECT_FLOAT_EQ(p.s.signed_norm, 1000.0f);
    EXPECT_TRUE(p.s.year_cycle);
    EXPECT_TRUE(p.s.xmin_given);
    // Of all these options, -xmin alone writes to the screen, with its value in three decimals.
    EXPECT_EQ(p.screen, " => Minimum Twotheta output:   10.500 degrees\n");
    EXPECT_TRUE(p.s.label);
    EXPECT_FLOAT_EQ(p.s.percentage, 31.25f);
    // Both normalizations share one field and the sign tells them apart: -nor 1000 gives 1000,
    // -tor 60 gives -60. The year 1972 leaves the year and cycle unset.
    p = parse(base + "-num 5 -add N 3 -tor 60 -yc 1972 1");
    EXPECT_EQ(p.s.numors_per_file, 3);
    EXPECT_FLOAT_EQ(p.s.signed_norm, -60.0f);
    EXPECT_FALSE(p.s.year_cycle);

    // a quoted directory with a dash inside: one piece, quotes removed, separator added
    const auto quoted = std::filesystem::temp_directory_path() / "tessera-fetchel dir";
    std::filesystem::create_directories(quoted);
    // The dash and the blank inside the quotes must not end the argument. The file code keeps its
    // inner blank and loses its quotes as well.
    p = parse("-ins RK2 -num 5 -dir \"" + quoted.string() + "\" -cod \"my code\"");
    EXPECT_EQ(p.code, 0) << p.screen;
    EXPECT_EQ(p.s.data_directory, quoted.string() + "/");
    EXPECT_EQ(p.s.file_code, "my code");
}

// The UB-matrix file: three rows, then the wavelength. A damaged wavelength is named with its file and
// line, and the numor's is used, as for a damaged row; it never silently reads as no wavelength.
TEST(Read_Command_Options, UbFileWavelength) {
    const auto file = std::filesystem::temp_directory_path() / "fetchel_ub_words.raf";
    // The second value has the letter O in place of a zero. It must be refused as a whole, not
    // read as 1.54.
    const struct {
        const char* lambda;
        bool given;
        float value;
        std::string message;
    } cases[] = {
        {"1.5406", true, 1.5406f, ""},
        {"1.54O6", false, 0.0f, "\"1.54O6\" is not a number"},
        {"nan", false, 0.0f, "\"nan\" is not a number"},
        {"1e39", false, 0.0f, "\"1e39\" is beyond single precision"},
    };
    for (const auto& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // the parser reads the complete text. A named stream would have to be closed first.
        std::ofstream(file) << "1 0 0\n0 1 0\n0 0 1\n" << c.lambda << "\n";
        const Parse p = parse("-ins RK2 -num 5 -dir " + Dir + " -mat " + file.string());
        EXPECT_EQ(p.code, 0) << c.lambda;
        // A bad wavelength does not discard the matrix read before it, and the run is still
        // accepted.
        EXPECT_TRUE(p.s.ub_given) << c.lambda;
        EXPECT_EQ(p.s.ub_lambda_given, c.given) << c.lambda;
        // Exact equality works here because the expected value is the same decimal number rounded
        // to single precision.
        if (c.given) EXPECT_EQ(p.s.ub_lambda, c.value);
        if (c.message.empty()) EXPECT_EQ(p.screen, "") << c.lambda;
        else EXPECT_EQ(p.screen, " => Message Error:   Error reading the wavelength: " + file.string() + ", line 4: " +
                                     c.message + ", the numor's wavelength will be used ... \n");
    }
    std::filesystem::remove(file);
}

// A damaged UB row is named with its file and line, as the wavelength is, and the numor's matrix is used.
TEST(Read_Command_Options, UbFileRows) {
    const auto file = std::filesystem::temp_directory_path() / "fetchel_ub_rows.raf";
    const struct {
        const char* text;
        std::string why; // after "<file>, line n: "
        int line;
    } cases[] = {
        {"1 0 0\n0 1O 0\n0 0 1\n", "\"1O\" is not a number", 2},
        {"1 0 0\n0 1 0\n0 0 nan\n", "\"nan\" is not a number", 3},
        {"1 0 1e39\n0 1 0\n0 0 1\n", "\"1e39\" is beyond single precision", 1},
        {"1 0 0\n0 1\n0 0 1\n", "a row of three numbers is needed", 2},
        {"1 0 0\n\n0 0 1\n", "a row of three numbers is needed", 2},
        {"1 0 0\n0 1 0\n", "the file ends before the row", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        const Parse p = parse("-ins RK2 -num 5 -dir " + Dir + " -mat " + file.string());
        EXPECT_EQ(p.code, 0);
        // One bad row rejects the whole matrix, yet the code stays 0, because the run goes on with
        // the numor's own matrix.
        EXPECT_FALSE(p.s.ub_given);
        EXPECT_EQ(p.screen, " => Message Error:   Error reading the UB-matrix: " + file.string() + ", line " +
                                std::to_string(c.line) + ": " + c.why + ", the numor's UB-matrix will be used ... \n");
    }
    // Three good rows without a fourth line are complete: the matrix is taken, no wavelength is
    // set and nothing is printed.
    std::ofstream(file) << "0.1 0.2 0.3\n0.4 0.5 0.6\n0.7 0.8 0.9\n";
    const Parse p = parse("-ins RK2 -num 5 -dir " + Dir + " -mat " + file.string());
    EXPECT_EQ(p.screen, "");
    ASSERT_TRUE(p.s.ub_given);
    // The first index is the row and both start at 0, so [1][2] is the third number of the second
    // line.
    EXPECT_FLOAT_EQ(p.s.ub[1][2], 0.6f);
    EXPECT_FALSE(p.s.ub_lambda_given);
    std::filesystem::remove(file);
}

// Fields marked as kept carry from run to run; the others are reset by every parse.
TEST(Read_Command_Options, KeptFieldsCarryOver) {
    // One settings object serves both parses; the helper above would start anew and show nothing
    // carried over.
    Retrieval_Settings s;
    std::ostringstream out;
    ASSERT_EQ(Read_Command_Options("-ins RK2 -num 5 -dir " + Dir + " -xmin 12 -cex 867 868 -fmt 0 -add", s, out), 0);
    // This line names neither -xmin nor -cex, so what is found of them afterwards comes from the
    // first run. Format, adding and the file code must not survive: the format returns to 1 and
    // the code follows the new instrument.
    ASSERT_EQ(Read_Command_Options("-ins RL3 -num 6 -dir " + Dir, s, out), 0);
    EXPECT_TRUE(s.xmin_given);
    // The array is indexed by the cell number itself, without subtracting 1.
    EXPECT_TRUE(s.excluded_cell[868]);
    EXPECT_EQ(s.format, 1);  // reset
    EXPECT_FALSE(s.add);
    EXPECT_EQ(s.file_code, "RL3");
}

TEST(Next_Instruction_Run, RunsCommentsAndEnds) {
    // Gives the runs expected in order, the number of lines the reader has counted at the end, and
    // whether it reports failure.
    struct Case { std::string text; std::vector<std::string> runs; int lines; bool failed; };
    // Continued lines are joined by a single blank, without the "&" and the leading blanks. A
    // first line starting with "!" ends the reading with no run and no failure, whereas an empty
    // file is a failure. The blank line that ends a file is still counted, hence 2 lines for one
    // run.
    const Case cases[] = {
        {"-ins RL3 -num 1 2 &\n  -fmt 1 &\n-add\n-ins RK2 -num 5\n", {"-ins RL3 -num 1 2 -fmt 1 -add", "-ins RK2 -num 5"}, 4, false},
        {"-ins RK2 &\n-num 5\n-ins RK2 -num 6\n", {"-ins RK2 -num 5", "-ins RK2 -num 6"}, 3, false},
        {"! nothing to do\n-ins RK2 -num 5\n", {}, 0, false},
        {"", {}, 0, true},
        {"-ins RK2 -num 5\n\n-ins RK2 -num 6\n", {"-ins RK2 -num 5"}, 2, false},   // a blank line ends the file
        {"-ins RK2 -num 5 &", {"-ins RK2 -num 5"}, 1, false},                     // "&" at the end of the file
        {std::string(3000, 'x') + "\n", {std::string(1024, 'x')}, 1, false},     // long line: its buffer
    };
    for (const Case& k : cases) {
        std::istringstream in(k.text);
        // The reader holds a pointer to the stream, so the stream must be declared first and
        // outlive it. Each case gets a new reader, since the line count and the failure flag build
        // up in it.
        Instruction_Reader r{&in};
        std::vector<std::string> runs;
        while (auto run = Next_Instruction_Run(r)) runs.push_back(*run);
        // The case is named by its first 40 characters, which keeps a failure of the
        // 3000-character line readable.
        EXPECT_EQ(runs, k.runs) << k.text.substr(0, 40);
        EXPECT_EQ(r.lines, k.lines) << k.text.substr(0, 40);
        EXPECT_EQ(r.failed, k.failed) << k.text.substr(0, 40);
    }
}

} // namespace
