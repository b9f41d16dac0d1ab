// The parse of one run's option text and the instruction-file reader.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <vector>

#include "fetchel/retrieval_settings.hpp"
#include "math/file_names.hpp"
#include "text_words.hpp"
#include "math/fortran_format.hpp"
#include "math/host_system.hpp"
#include "math/error_states.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"

namespace Fetchel {

namespace {

// Drops leading blanks and tabs only; a text of nothing else gives an empty string.
std::string left_adjusted(std::string_view t) {
    const auto b = t.find_first_not_of(" \t");
    return b == std::string_view::npos ? std::string() : std::string(t.substr(b));
}

using detail::trimmed;

// The cast keeps bytes above 127 valid for std::tolower, whose result is undefined for a negative
// char.
std::string lower(std::string t) {
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

using detail::upper;

// The numbers of a text (at most 100); ok false when a word is not a number.
struct Numbers {
    // ok must be looked at before v and i, which may hold the numbers read ahead of a bad word.
    // count() and exactly() do this: count() is 0 and exactly() false whenever ok is false.
    bool ok = false;
    std::vector<float> v;
    std::vector<int> i;
    int count() const { return ok ? int(v.size()) : 0; }
    bool exactly(int n) const { return ok && int(v.size()) == n; }
};

// Each number comes back twice, as a float in v and as an integer in i at the same index, so that
// callers pick the kind they need.
Numbers numbers(std::string_view text) {
    Numbers n;
    std::array<float, 100> vet{};
    std::array<int, 100> ivet{};
    int iv = 0;
    TSML_Text_Tools::GETNUM(text, vet, ivet, iv);
    // GETNUM reports through the module's shared error state, so the flag is read right after the
    // call. A text without numbers is not ok either, because iv must be above 0.
    n.ok = !TSML_Text_Tools::Err_Text_Tools.Err_Flag && iv > 0; // NaN, Inf and 1e39 stop the scan
    n.v.assign(vet.begin(), vet.begin() + iv);
    n.i.assign(ivet.begin(), ivet.begin() + iv);
    return n;
}

// Only an opening quote makes the text quoted; a closing quote without one stays. The quotes are
// blanked and the text trimmed again, so blanks just inside them go too: '" data "' gives 'data',
// and a lone quote gives an empty text.
std::string unquoted(std::string t) {
    t = trimmed(t);
    if (!t.empty() && t.front() == '"') {
        t.front() = ' ';
        if (t.size() > 1 && t.back() == '"') t.back() = ' ';
        t = trimmed(t);
    }
    return t;
}

// Returns 1 so that the parser can print and stop in one statement. read_ub_file ignores the
// value, which makes its messages warnings that let the parse go on.
int fail(std::ostream& screen, std::string_view text) {
    screen << " => Message Error: " << text << '\n';
    return 1;
}

// Fields not listed here keep their value from the run before. A new setting that must not leak
// from one run of an instruction file into the next has to be added to this list as well as to the
// struct.
void reset_run_fields(Retrieval_Settings& s) {
    Retrieval_Settings d;
    s.instrument = d.instrument;
    s.powder = true;
    s.n_blocks = 0;
    s.first_numor = {};
    s.last_numor = {};
    s.step = 1;
    s.skip = false;
    s.skip_divisor = 0;
    s.data_directory.clear();
    s.calibration_file.clear();
    s.file_code.clear();
    s.information_only = false;
    s.add = false;
    s.dT = 0.0f;
    s.label = false;
    s.detector = 0;
    s.format_given = false;
    s.format = 1;
    s.norm_value = -1.0f;
    s.year = s.cycle = 0;
    s.year_cycle = false;
    s.verbose = false;
}

// Reads three rows of the matrix and an optional fourth line with the wavelength. Nothing here
// stops the run: each problem is printed and the function returns to the parser, which goes on
// with the next option.
void read_ub_file(Retrieval_Settings& s, std::ostream& screen) {
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(s.ub_file, in, why)) {
        fail(screen, "  The UB-matrix file does not exist!, Numor UB-matrix will be used ... ");
        return;
    }
    // Cleared before the rows are read because each good row is stored at once: a bad third row
    // leaves two new rows in s.ub, and ub_given still false marks the matrix as incomplete.
    s.ub_given = false;
    std::string line;
    for (int r = 0; r < 3; ++r) {
        std::string why;
        Numbers n;
        // The tests build on each other: a line must exist, then hold no bad word, then give three
        // numbers. n is filled in the last test, so it may be used below only when why is empty.
        // Numbers after the third are ignored.
        if (!std::getline(in, line)) why = TSML_Text_Tools::Field_Place(s.ub_file, r + 1) + "the file ends before the row";
        else if (const auto bad = TSML_Text_Tools::First_Non_Number(line); bad.place > 0)
            why = TSML_Text_Tools::Number_Field_Error(s.ub_file, r + 1, bad.text);
        else if ((n = numbers(line)).count() < 3)
            why = TSML_Text_Tools::Field_Place(s.ub_file, r + 1) + "a row of three numbers is needed";
        if (!why.empty()) {
            fail(screen, "  Error reading the UB-matrix: " + why + ", the numor's UB-matrix will be used ... ");
            return;
        }
        for (int c = 0; c < 3; ++c) s.ub[std::size_t(r)][std::size_t(c)] = n.v[std::size_t(c)];
    }
    s.ub_given = true;
    // A file that ends after the matrix is accepted without a message, and the wavelength fields
    // stay as they were.
    if (std::getline(in, line)) {
        const Numbers n = numbers(line);
        if (const auto bad = TSML_Text_Tools::First_Non_Number(line); bad.place == 1) {
            fail(screen, "  Error reading the wavelength: " + TSML_Text_Tools::Number_Field_Error(s.ub_file, 4, bad.text) +
                             ", the numor's wavelength will be used ... ");
        } else if (n.count() >= 1) {
            s.ub_lambda = n.v[0];
            s.ub_lambda_given = true;
        }
    }
}

} // namespace

// Cuts the text into pieces, one per option, and applies them from left to right, so a repeated
// option overwrites the earlier value where it holds a single one. The first bad piece ends the
// parse with s partly filled, so s must not be used for a run after a return of 1. What a run
// cannot do without is checked after the loop, which leaves the order of the options free.
int Read_Command_Options(std::string_view run_text, Retrieval_Settings& s, std::ostream& screen) {
    reset_run_fields(s);
    const std::string text(run_text);
    // An option begins with a "-" at the start of a word outside quotes: a folder such as /data/my-run/
    // is one argument (1-based positions, as the text tools give them).
    std::vector<int> pos;
    // For '-ins RK1 -ver' the positions are 1 and 10, and the first piece is the text between
    // them, trimmed to '-ins RK1'. A dash inside quotes or within a word starts no piece.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (text[i] == '-' && !quoted && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) pos.push_back(int(i + 1));
    }
    if (pos.empty()) return fail(screen, "Not valid arguments on the command line");
    if (pos.size() > 50) return fail(screen, "Too many options on the command line (at most 50)");
    for (std::size_t p = 0; p < pos.size(); ++p) {
        const std::size_t from = std::size_t(pos[p] - 1);
        const std::size_t to = p + 1 < pos.size() ? std::size_t(pos[p + 1] - 1) : text.size();
        const std::string piece = trimmed(text.substr(from, to - from));
        // In '-num 100 200 -3' the last piece is '-3'. It is passed over here, and the -num branch
        // has already looked ahead for it; without this line it would end the parse as an unknown
        // option.
        if (numbers(piece).ok) continue;  // a negative number belongs to the option before it
        const auto blank = piece.find_first_of(" \t");
        // Without a blank, find_first_of gives npos, the largest size, so min takes at most 10
        // characters. The option names have five at most, so the cut cannot turn a longer word
        // into a known one; the next line keeps a long word whole when an argument follows.
        std::string word = lower(piece.substr(0, std::min<std::size_t>(blank, 10)));
        if (blank != std::string::npos && blank > 10) word = lower(piece.substr(0, blank));
        const std::string arg = blank == std::string::npos ? std::string() : trimmed(piece.substr(blank));
        const Numbers n = numbers(arg);
        // An option of numbers refuses a damaged one by name, never reads the numbers before it alone.
        static const std::string_view numeric[] = {"-num",  "-zer",  "-fmt", "-yc", "-dex", "-cex",
                                                   "-nor",  "-tor",  "-xmin", "-xmax", "-per", "-det"};
        // -add is not in the list because its argument starts with a letter; its own branch checks
        // the number after it.
        if (std::find(std::begin(numeric), std::end(numeric), word) != std::end(numeric))
            if (const auto bad = TSML_Text_Tools::First_Non_Number(arg); bad.place > 0)
                return fail(screen, "Option " + word + ": " + TSML_Text_Tools::Number_Field_Error({}, 0, bad.text));
        if (word == "-ins") {
            if (arg.empty()) return fail(screen, "The correct format for 'ins' is: -ins name (RK1, RK7, ...)");
            // Kept as typed, cut to four characters; upper case serves the comparison only. A name
            // in neither list leaves powder at the true set by the reset.
            s.instrument = arg.substr(0, std::min<std::size_t>(4, arg.size()));
            const std::string u = upper(trimmed(s.instrument));
            if (u == "RK1" || u == "RK2" || u == "RK3" || u == "RK5" || u == "RL3") s.powder = true;
            else if (u == "RK7" || u == "RK8" || u == "RL2") s.powder = false;
        } else if (word == "-num") {
            const int k = n.count();
            if (k == 0) return fail(screen, "The correct format for 'num' is: -num first [last [step]]");
            if (k == 1) {
                s.n_blocks = 1;
                s.first_numor[0] = s.last_numor[0] = n.i[0];
                s.step = 1;
            } else if (k == 2 || k == 3) {
                // The two limits may come in either order: '-num 200 100' reads 100 to 200. The
                // third number, if there is one, is the step.
                s.n_blocks = 1;
                s.first_numor[0] = std::min(n.i[0], n.i[1]);
                s.last_numor[0] = std::max(n.i[0], n.i[1]);
                s.step = k == 3 ? n.i[2] : 1;
                // The negative number sets the skip divisor and not the step: '-num 100 200 -3'
                // keeps step 1 and sets skip with divisor 3. When the next piece is an ordinary
                // option such as '-ver', numbers() is not ok and nothing changes.
                if (k == 2 && p + 1 < pos.size()) {
                    // a negative step ("-3") is the next piece up to its first blank
                    std::string next = text.substr(std::size_t(pos[p + 1] - 1));
                    next = next.substr(0, next.find(' '));
                    const Numbers d = numbers(next);
                    if (d.exactly(1)) {
                        s.skip = true;
                        s.skip_divisor = std::abs(d.i[0]);
                    }
                }
                if (s.step < 1) return fail(screen, "Numors numbers are not valid!");
            } else if (k <= 10) {
                // Four to ten numbers are pairs, up to the five blocks the arrays hold. '-num 100
                // 110 220 200' gives the blocks 100 to 110 and 200 to 220, each pair put in order
                // on its own.
                if (k % 2 != 0) return fail(screen, "The number of blocks for Numors are wrong!");
                s.n_blocks = k / 2;
                for (int b = 0; b < s.n_blocks; ++b) {
                    s.first_numor[std::size_t(b)] = std::min(n.i[std::size_t(2 * b)], n.i[std::size_t(2 * b + 1)]);
                    s.last_numor[std::size_t(b)] = std::max(n.i[std::size_t(2 * b)], n.i[std::size_t(2 * b + 1)]);
                }
            }
            // Runs after every form of -num, so that zero and negative numors are refused
            // whichever way they were given.
            for (int b = 0; b < s.n_blocks; ++b)
                if (s.first_numor[std::size_t(b)] < 1 || s.last_numor[std::size_t(b)] < 1)
                    return fail(screen, "Numors numbers are not valid!");
        } else if (word == "-dir") {
            std::string d = unquoted(arg);
            // the platform separator, unless the text already ends in one of either kind
            if (d.empty() || (d.back() != '/' && d.back() != '\\')) d += '/';
            // The copy with forward slashes is used for the existence test alone, so a path typed
            // with backslashes passes when its slashed form exists. The directory is stored with
            // the separators the user typed.
            std::string slashed = d;
            std::replace(slashed.begin(), slashed.end(), '\\', '/');
            if (!TSML_Host_System::Directory_Exists(d) && !TSML_Host_System::Directory_Exists(slashed))
                return fail(screen, "  The Directory " + trimmed(d) + "  doesn't exist!");
            s.data_directory = d;
        } else if (word == "-mat") {
            // Without a name the file ubfrom.raf of the working directory is read; a given name is
            // cut to 80 characters.
            s.ub_file = arg.empty() ? std::string("ubfrom.raf") : arg.substr(0, std::min<std::size_t>(80, arg.size()));
            read_ub_file(s, screen);
        } else if (word == "-ver") {
            s.verbose = true;
        } else if (word == "-add") {
            s.add = true;
            // A bare -add sets the flag alone: dT is then 0 from the reset, while numors_per_file
            // keeps the value of an earlier run.
            if (!arg.empty()) {
                const auto b = arg.find_first_of(" \t");
                // Everything after the first word has to be the single number. Of the first word
                // only its first letter counts, in either case.
                const Numbers rest = numbers(b == std::string::npos ? std::string() : arg.substr(b));
                if (arg[0] == 't' || arg[0] == 'T') {
                    // A step of 0 (or less) would put every numor in one file, silently: refused.
                    if (!rest.exactly(1) || !(rest.v[0] > 0.0f))
                        return fail(screen, "The correct format for 'add' is: -add T dT (dT above 0)");
                    // Very small steps are raised to 0.01: 'T 0.001' groups by 0.01.
                    s.dT = std::max(rest.v[0], 0.01f);
                } else if (arg[0] == 'n' || arg[0] == 'N') {
                    // Comparing the float with its integer refuses fractions: 2.5 equals no whole
                    // number, whichever way it was converted.
                    if (!rest.exactly(1) || rest.i[0] < 1 || rest.v[0] != float(rest.i[0]))
                        return fail(screen, "The correct format for 'add' is: -add N n (n a whole number, 1 or more)");
                    s.numors_per_file = rest.i[0];
                } else {
                    return fail(screen, "The correct format for 'add' is: -add T dT  or -add N n");
                }
            }
        } else if (word == "-cal") {
            s.calibration_file = unquoted(arg);
            // an over-long or unreadable name is a missing file, not an exception
            std::error_code ec;
            if (!std::filesystem::exists(s.calibration_file, ec))
                return fail(screen, "  The calibration file is not found in " + s.calibration_file);
        } else if (word == "-zer") {
            // a negative number is read as belonging to the option before: the shift is 0 or more
            if (!n.exactly(1)) return fail(screen, "The correct format for 'zer' is: -zer shift (one number, 0 or more)");
            s.zero_shift = n.v[0];
        } else if (word == "-ang") {
            s.angular_positions = true;
        } else if (word == "-prm") {
            s.permutation = true;
        } else if (word == "-fmt") {
            // only the three formats that are written
            if (!n.exactly(1) || n.i[0] < 0 || n.i[0] > 2) return fail(screen, "Code not valid for Output Format!");
            // Format 1 is also the default, so this flag is what tells a chosen 1 from no choice.
            s.format_given = true;
            s.format = n.i[0];
        } else if (word == "-yc") {
            if (!n.exactly(2)) return fail(screen, "The correct format for 'yc' is: -yc year cycle");
            s.year = n.i[0];
            s.cycle = n.i[1];
            // Values outside these limits are stored without a message, but year_cycle stays
            // false: '-yc 2010 7' is parsed and gives no usable pair.
            s.year_cycle = s.year >= 1973 && s.cycle >= 1 && s.cycle <= 6;
        } else if (word == "-dex") {
            if (n.count() < 2) return fail(screen, "The correct format for 'dex' is: -dex d1 d2 ... (two detectors or more)");
            // The marks are indexed by the detector number itself, so slot 0 is unused. They add
            // up over the runs of an instruction file, since the reset leaves them alone, and
            // those set before a bad number stay set.
            for (int d : n.i) {
                if (d < 1 || d > 128) return fail(screen, "Detector numbers must lie between 1 and 128");
                s.excluded_detector[std::size_t(d)] = true;
            }
        } else if (word == "-cex") {
            if (n.count() < 1) return fail(screen, "The correct format for 'cex' is: -cex c1 c2 ... (one cell or more)");
            // Works as for -dex: the range test comes before the index is used, and the marks last
            // into later runs.
            for (int c : n.i) {
                if (c < 1 || c > 6400) return fail(screen, "Cell numbers must lie between 1 and 6400");
                s.excluded_cell[std::size_t(c)] = true;
            }
        } else if (word == "-cod") {
            // The cut to 40 comes before the quotes are removed, so the opening quote counts.
            // Losing the closing one to the cut does no harm, as unquoted() needs only the first.
            s.file_code = unquoted(arg.substr(0, std::min<std::size_t>(40, arg.size())));
            if (s.file_code.empty()) return fail(screen, "The Codefile is empty!");
        } else if (word == "-nor" || word == "-tor") {
            if (!n.exactly(1)) return fail(screen, "A value for Monitor normalization should be given!");
            s.norm_value = n.v[0];
            // The sign carries which option was used: '-nor 1000' stores 1000 and '-tor 1000'
            // stores -1000, while norm_value is 1000 for both. signed_norm outlasts the run;
            // norm_value goes back to -1.
            s.signed_norm = word == "-nor" ? n.v[0] : -n.v[0];
        } else if (word == "-xmin" || word == "-xmax") {
            if (!n.exactly(1)) return fail(screen, "A value for minimum two-theta should be given!");
            const bool lo = word == "-xmin";
            (lo ? s.xmin : s.xmax) = n.v[0];
            (lo ? s.xmin_given : s.xmax_given) = true;
            screen << (lo ? " => Minimum Twotheta output: " : " => Maximum Twotheta output: ")
                   << Tessera::fmt_F(n.v[0], 8, 3) << " degrees\n";
        } else if (word == "-per") {
            if (!n.exactly(1))
                return fail(screen, "The instruction -per needs a value for percentage of contributing vertical cells for RK3!");
            s.percentage = n.v[0];
        } else if (word == "-lab") {
            if (arg.empty() || (arg[0] != 't' && arg[0] != 'T')) return fail(screen, "At the moment the only option is -label T");
            s.label = true;
        } else if (word == "-det") {
            if (!n.exactly(1)) return fail(screen, "Need the number of detector!");
            s.detector = n.i[0];
        } else if (word == "-inf") {
            s.information_only = true;
        } else {
            // A misspelt option ends the parse instead of being skipped, and the whole piece is
            // shown with its argument.
            return fail(screen, " Command line: " + piece);
        }
    }
    if (trimmed(s.instrument).empty()) return fail(screen, "Instrument name was not provided!");
    if (s.n_blocks == 0) return fail(screen, "No numors were written!");
    if (s.data_directory.empty()) return fail(screen, "Directory Data for Numors for Windows System have to be written!");
    // Set last, so that a -cod anywhere in the text wins over the instrument name.
    if (s.file_code.empty()) s.file_code = trimmed(s.instrument);
    return 0;
}

// Collects lines until one does not continue. '-ins RK1 &' followed by '-num 5000' gives '-ins RK1
// -num 5000'. The reader holds the position in the file, so the caller repeats the call until
// nothing comes back.
std::optional<std::string> Next_Instruction_Run(Instruction_Reader& r) {
    std::string run;
    std::string line;
    while (true) {
        if (!r.in || !std::getline(*r.in, line)) {
            // failed needs both no earlier run and no text collected: a file that ends right after
            // a continued line still hands out what was joined so far.
            if (!r.any_run && trimmed(run).empty()) r.failed = true;
            break;
        }
        ++r.lines;
        // The cut comes before the search for '&', so a continuation mark beyond 1024 characters
        // is lost and the run ends with this line.
        if (line.size() > 1024) line.resize(1024);
        line = left_adjusted(line);
        if (!line.empty() && (line[0] == '!' || line[0] == '#')) {
            // The comment line is taken off the count again, and text joined from continued lines
            // before it is dropped, so nothing is returned.
            --r.lines;
            run.clear();
            break;
        }
        // The mark counts anywhere in the line, not just at its end; what follows it is ignored.
        const auto amp = line.find('&');
        if (amp != std::string::npos) {
            run = left_adjusted(trimmed(run) + " " + trimmed(line.substr(0, amp)));
            continue;
        }
        // A blank line adds nothing. After a continued line it therefore completes that run; with
        // nothing collected the text stays empty and the caller gets no run.
        run = left_adjusted(trimmed(run) + " " + trimmed(line));
        break;
    }
    if (trimmed(run).empty()) return std::nullopt;
    r.any_run = true;
    return trimmed(run);
}

} // namespace Fetchel
