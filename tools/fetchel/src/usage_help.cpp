// The help text, built from the option table so that the colons line up.
#include "math/suite_version.hpp"
#include "fetchel/usage_help.hpp"

#include <utility>

namespace Fetchel {

namespace {

// Builds Fetchel's help text once and writes it, and separately writes the opening lines of a run.
// Each option is a small record that one helper turns into text lines with the colon in a fixed
// column; the free text around the options is kept as ready-made lines. The builder joins these
// pieces in reading order, the public accessor keeps the result, and the help writer sends it to
// the stream it is given. The opening lines don't depend on the help text, so the two can be
// written in either order.
constexpr std::size_t Colon_Column = 30;  // 0-based column of every option line's colon

// One option with its argument pattern and the lines that explain it. The pointers are not owned:
// they must point to string literals, as in the tables below, or to text that outlives the call to
// add_option.
struct Option_Help {
    const char* pattern;
    std::vector<const char*> lines;
};

// Appends one output line for each explanation line. The pattern appears on the first and later
// lines start with blanks, so a three-line option shows its name once above two continuation
// lines. An option without explanation lines would add nothing, not even its pattern.
void add_option(std::vector<std::string>& out, const Option_Help& o) {
    for (std::size_t i = 0; i < o.lines.size(); ++i) {
        std::string head = i == 0 ? std::string("  ") + o.pattern : std::string();
        // resize pads a short head and also cuts a long one. With two leading blanks, a pattern
        // may have at most 28 characters before its end is lost; "-num num1 num2 [nstep]" has 22,
        // so six blanks follow it.
        head.resize(Colon_Column, ' ');
        out.push_back(head + ": " + o.lines[i]);
    }
}

// Lines are appended from top to bottom, so the order of the statements here is the order on the
// screen: introduction, mandatory options, optional ones, examples.
std::vector<std::string> build() {
    const std::string blank = "  ";
    std::vector<std::string> h = {
        "  FETCHEL PROGRAM",
        "  ================",
        blank,
        "  The program FETCHEL can be used for retrieving information on the QNF DataBase or for",
        "  creating corrected files from powder diffraction instruments (RK1, RK2, RK3,...)",
        blank,
        "  The invocation of the program without arguments produces this information.",
        "  The minimum information to be given is the instrument name and the numors,",
        "  together with the directory holding the data.",
        blank,
        "  List of possible arguments",
        blank,
        "  The arguments may be given on the command line or in a file named after -fil.",
        "  In that file a line ending with the character '&' is continued on the next line;",
        "  the arguments of one run end at the first line without '&', and each such",
        "  group of lines is one run of the program, processed in order.",
        blank,
        "  Mandatory arguments",
        blank,
    };
    add_option(h, {"-ins instrm", {"Instrument name (RK2, RK1,...)"}});
    add_option(h, {"-num num1 num2 [nstep]",
                   {"Numors from num1 to num2 every step numors. ", "If step < 0 the multiples of |nstep| are skipped",
                    "Up to 5 blocks of range in Numors (2 blocks is the minimum)"}});
    add_option(h, {"-dir pathdir", {"The program search the data in directory 'pathdir' "}});
    h.push_back(blank);
    h.push_back("  (Optionals):");
    h.push_back(blank);
    const Option_Help optional[] = {
        {"-add [N n | T dT]",
         {"Adds all Numors", "Adds blocks of n Numors between num1 and num2",
          "Adds Numors with temperatures within a range of +/- dT "}},
        {"-cal calfile", {"File name of calibration data for the instrument (including path)"}},
        {"-zer zero", {"Zero-shift to be applied before writing the data"}},
        {"-xmin 2thmin", {"Minimum 2theta angle for output"}},
        {"-xmax 2thmax", {"Maximum 2theta angle for output"}},
        {"-ang", {"Angular positions of calibration file are used for a banana detector"}},
        {"-prm", {"Permutation of alphas according to angular positions is used for a banana detector"}},
        {"-cod codefiles",
         {"Prepends the content of 'codefiles' to the name of the files ",
          "If not given, the instrument name is used for naming the files"}},
        {"-det n", {"Create a file with the scan measured by detector n"}},
        {"-fil filename", {"File containing the directives for run fetchel program"}},
        {"-fmt code",
         {"0 Convert the Numors to INSTR=0 ", "1 Convert the Numors to XYSigma Format (this is the default value)",
          "2 Convert the Numors to INSTR=5 Format (appropriate for RK2/RL3)"}},
        {"-inf",
         {"The program reads only the headers and produces a file called ",
          "'info_data_inst.inf', listing relevant info on the given numors"}},
        {"-lab T", {"Appends the Temperature(in 0.01K) to the name of the files "}},
        {"-nor value", {"Normalization value for Monitor normalization"}},
        {"-tor value", {"Normalization value for Time normalization"}},
        {"-dex n1 n2 ...", {"Identification numbers of detectors to be excluded "}},
        {"-cex n1 n2 ...", {"Identification numbers of cells to be excluded (banana detector)"}},
        {"-per value",
         {"Percentage of vertical cells to add for integration (RK3)",
          "(if not given, Value=100, then all the 128 cells contribute)",
          "Example: -per 31.25 means 128*0.3125=40 central cells contribute"}},
        {"-yc year cycle", {"Year (4 digits) and cycle(1-4) integer numbers (needs QNF DataBase)"}},
        {"-mat [file_name]",
         {"The UB matrix (SXtals) is read from file file_name instead of using",
          "that of the NUMOR. If file_name is not given, 'ubfrom.raf' is assumed"}},
    };
    // The table order is the printed order, so a new option goes where it should appear in the
    // help.
    for (const Option_Help& o : optional) add_option(h, o);
    const std::vector<std::string> tail = {
        blank,
        "  Examples of use of this program:",
        blank,
        "  fetchel  -ins RK2 -dir C:\\QNFDATA\\rk2\\ -num 1234 1240 -cod ymn2 -add -fmt 0",
        "  fetchel  -ins RK3 -dir \\\\server\\data\\rk3\\ -num 5000 5010 -cod test -add -fmt 1",
        "  fetchel  -fil run_rl3",
        blank,
        "  The content of the file 'run_rl3' in the last example is formed by the four lines below:",
        blank,
        "  -ins RL3 -dir \"C:\\Data\\rl3\\\" -num 1234 1250 -add &",
        "  -fmt 1 -cod \"ymn2\" -tor 60.0 -zer 2.53 &",
        "  -cal \"C:\\Data\\calibration\\calib_rl3.cal\" &",
        "  -cex 867 868 869 870 871 872 2543 2544 2545 2546 2547 2548 2549 2550 2551 2552",
        blank,
        blank,
    };
    h.insert(h.end(), tail.begin(), tail.end());
    return h;
}

} // namespace

// The static local is built on the first call and kept until the program ends, so the returned
// reference stays valid and later calls cost nothing. Its initialization is thread-safe by the
// language rules.
const std::vector<std::string>& Usage_Help_Lines() {
    static const std::vector<std::string> lines = build();
    return lines;
}

void Write_Usage_Help(std::ostream& screen) {
    for (const std::string& l : Usage_Help_Lines()) screen << l << '\n';
}

// The screen gets just the short running message; the banner, the version and the command line go
// to the log. The command line is written as received, after three blanks.
void Write_Opening_Lines(std::ostream& screen, std::ostream& log, std::string_view command_line) {
    screen << "\n => PROGRAM  Fetchel running ... \n\n";
    // One blank and 45 dashes, used above and below the title. The version macro between the two
    // rules must expand to a string literal, because it is joined to its neighbours at compile
    // time.
    const std::string dashes = " " + std::string(45, '-');
    log << '\n'
        << dashes << '\n'
        << "               PROGRAM  Fetchel               \n"
        << "     Data retrival for QNF diffractometers     \n"
        << "     (Version " TESSERA_SUITE_VERSION ")     \n"
        << dashes << "\n\n"
        << " => Provided arguments in the command line: \n"
        << "   " << command_line << '\n';
}

} // namespace Fetchel
