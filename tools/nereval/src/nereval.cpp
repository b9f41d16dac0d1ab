// Nereval's menu, look-ups and listings over the magnetic data base.
#include "nereval/nereval.hpp"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "cell/vector3.hpp"
#include "magnetic_entry_lines.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "magnetic/magnetic_group_description.hpp"
#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/install_folder.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/text_readers.hpp"

namespace Nereval {

namespace {

using TSML_Mag_Database::Mag_Db_Group;
using TSML_Mag_Database::Mag_Db_Groups;

std::string rtrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
    return std::string(s.substr(0, n));
}

// Makes the text exactly n characters long, cutting as well as filling: with n = 4, "2" gains
// three blanks and "12345" becomes "1234".
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

bool blank(std::string_view s) { return rtrim(s).empty(); }

// Bounds the walks over the tables by the rows present as well as by the nominal number of groups,
// so a shorter table is not read past its end.
std::size_t group_count(const Magnetic_Database_Tables& t) {
    return std::min<std::size_t>(t.Groups.size(), Mag_Db_Groups);
}

// Linear search in data-base order; the first match wins when several groups satisfy key. The
// result counts from 1 so that 0 can mean none, and a caller indexes Groups with it minus 1.
template <class Key> int first_group(const Magnetic_Database_Tables& t, Key key) {
    for (std::size_t i = 0; i < group_count(t); ++i)
        if (key(t.Groups[i])) return static_cast<int>(i) + 1;
    return 0;
}

// A list-directed integer read of the whole entry, as read(entry,*) n.
bool read_integer(std::string_view entry, int& n) {
    int value = 0;
    // The number is read into a local first, so n keeps its value when the entry is refused.
    Tessera::Read_Target target = &value;
    if (!Tessera::read_list(entry, {&target, 1}).ok()) return false;
    n = value;
    return true;
}

// One menu session: the streams, the choice of operator notation and the look-up state.
class Session {
public:
    Session(const Magnetic_Database_Tables& t, std::string_view notice, Session_Streams io)
        : t_(t), notice_(notice), io_(io) {}

    int run() {
        for (;;) {
            clear();
            for (const auto& line : Banner_Lines(notice_)) line_out(line);
            // The notation is asked once, on the first pass, and holds for the whole session. Only
            // the answer "2", with no blank before it, picks mxmymz; a blank or anything else
            // leaves uvw.
            if (!asked_) {
                prompt(" => Please entre the option: (1) use uvw-like operators (2) use mxmymz operators: ");
                mxmymz_ = rtrim(read(4)) == "2";
                asked_ = true;
            }
            for (const char* line : {" ", "     Main Menu ", " ======================", " ", " ", " [0] Exit", " ",
                                     " [1] Get Full Information from the Litvin final number",
                                     " [2] Get Full Information from the OG symbol",
                                     " [3] Get Full Information from the OG full number label",
                                     " [4] Get Full Information from the BNS symbol",
                                     " [5] Get Full Information from the BNS full number label",
                                     " [6] List of Shubnikov groups from the family of a Space Group (OG)",
                                     " [7] List of Shubnikov groups from the family of a Space Group (BNS)",
                                     " [8] List of OG-BNS transformations for Type 4 groups", " "})
                line_out(line);
            prompt(" OPTION: ");
            std::string option = read(4);
            // The end of input reads as blank too, so a script that runs out of lines leaves the
            // loop here instead of repeating the menu forever.
            if (blank(option)) break;
            option = rtrim(option.substr(option.find_first_not_of(' ')));
            if (option == "0") break;
            if (option.size() == 1 && option[0] >= '1' && option[0] <= '5') {
                const int digit = option[0] - '0';
                const int g = look_up(digit);
                // 0 stands for a blank entry or, in option 1, a text that is no number. Entries
                // that match no group are asked again inside look_up and do not come back here.
                if (g > 0) full_information(g, digit);
                else line_out(" => Error in the previous command ...");
                pause();
            } else if (option == "6" || option == "7") {
                // No pause is needed here: the listing's own prompt, repeated until a blank entry,
                // keeps the lines on the screen before the next clear.
                family_listing(option == "6");
            } else if (option == "8") {
                io_.out << Og_Bns_Transformations(t_);
                pause();
            } else {
                line_out(" => Error in the previous command ...");
                pause();
            }
        }
        io_.results.flush();
        return 0;
    }

private:
    void clear() {
        if (io_.terminal) io_.out << "\x1b[H\x1b[2J";
    }
    void line_out(std::string_view s) { io_.out << s << '\n'; }
    void prompt(std::string_view s) { io_.out << s << std::flush; }
    // One line cut at n characters and blank-padded; the end of input reads as a blank line.
    std::string read(std::size_t n) {
        std::string line;
        Tessera::read_answer_line(io_.in, line); // any line end, a byte-order mark dropped
        // Padding gives the caller exactly n characters, so the first one can be tested even after
        // an empty line. The rest of a longer line is dropped, not left for the next prompt.
        return pad(line, n);
    }
    void pause() {
        line_out(" ");
        // What is typed is thrown away, but a scripted run must supply a line for it, or its next
        // option is swallowed here.
        read(1);
    }

    // The group of options 1 to 5, 0 when the entry was blank (or not a number for option 1).
    int look_up(int option) {
        // Indexed by option - 1, so the order must follow options 1 to 5 of the menu.
        static constexpr const char* prompts[] = {
            " => Enter the number of the Shubnikov group (Litvin last number): ",
            " => Enter the symbol of the Shubnikov group (OG setting): ",
            " => Enter the full label number of the group (OG setting, eg: 55.4.444): ",
            " => Enter the symbol of the Shubnikov group (BNS setting): ",
            " => Enter the full label number of the group (BNS setting, eg: 45.237): "};
        for (;;) {
            io_.out << '\n';
            prompt(prompts[option - 1]);
            const std::string entry = read(14);
            if (blank(entry)) return 0;
            const std::string e = rtrim(entry);
            int g = 0;
            switch (option) {
            case 1: {
                int n = 0;
                if (!read_integer(entry, n)) return 0;
                // The range is tested before the search, so 0 or 1652 gets its own message. The
                // continue belongs to the enclosing for loop, not the switch, and asks again.
                if (n < 1 || n > Mag_Db_Groups) {
                    line_out(" => The number of the Shubnikov group should be between 1 and 1651!");
                    continue;
                }
                g = Find_Og_Serial(t_, n);
                if (g == 0)
                    line_out(" => The Shubnikov group number n_OG=" + Tessera::fmt_I(n, 4) + "    is outside the range: " +
                             Tessera::fmt_I(std::max(1, n - 180), 5) + Tessera::fmt_I(std::min(Mag_Db_Groups, n + 180), 5));
                break;
            }
            case 2:
                if ((g = Find_Og_Symbol(t_, entry)) == 0) line_out(" => The OG symbol: " + e + " is illegal! ");
                break;
            case 3:
                if ((g = Find_Og_Label(t_, entry)) == 0) line_out(" => The Litvin (OG) number: " + e + " is not correct! ");
                break;
            case 4:
                if ((g = Find_Bns_Symbol(t_, entry)) == 0) line_out(" => The BNS symbol: " + e + " is illegal! ");
                break;
            default:
                if ((g = Find_Bns_Label(t_, entry)) == 0) line_out(" => The BNS number: " + e + " is not correct! ");
                break;
            }
            if (g > 0) return g;
        }
    }

    // The description on the screen and in the results file, then optionally in a typed setting. The
    // hexagonal operator names follow the group's family inside the writer itself.
    void full_information(int g, int option) {
        using TSML_Mag_Database::write_magnetic_data;
        write_magnetic_data(t_, g, io_.out, nullptr, nullptr, nullptr, std::nullopt, std::nullopt, mxmymz_);
        write_magnetic_data(t_, g, io_.out, &io_.results, nullptr, nullptr, std::nullopt, std::nullopt, mxmymz_);
        line_out(" . . . ");
        // Options 2 and 3 named the group in OG terms and take a new OG setting; 1, 4 and 5 take a
        // BNS one. The same flag picks the selector given to the writer below.
        const bool og = option == 2 || option == 3;
        prompt(og ? " => Enter a new OG setting (e.g.: -b,c,a;0,0,1/2) (<cr>=none): "
                  : " => Enter a new BNS setting (e.g.: -b,c,a;0,0,1/2) (<cr>=none): ");
        const std::string setting = rtrim(read(80));
        // The shortest complete setting, such as a,b,c;0,0,0, has 11 characters, so a bare return
        // or a shorter text counts as none and goes back to the menu.
        if (setting.size() < 11) return;
        TSML_Mag_Database::Setting_Matrix m{};
        TSML_Mag_Database::Origin_Shift origin{};
        // Fills m and origin and reports trouble through the shared Err_Text_Tools, which has to
        // be looked at before either of them is used.
        TSML_Text_Tools::Read_Transform_Text(setting, m, origin);
        if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
            // a text the reader refuses leaves no matrix worth judging
            line_out(" => " + rtrim(TSML_Text_Tools::Err_Text_Tools.Err_Text.view()));
            return;
        }
        // Rounding forgives small floating-point errors: 0.9999 passes, while 2, 0 and -1 are
        // refused, the last being a change of handedness.
        if (std::lround(TSML_Math3D::Determinant_R3(m)) != 1) {
            line_out(" => The transformation matrix should have a determinant equal to ONE!");
            return;
        }
        prompt(" => Is this a direct transform (d) or the inverse (i)?: ");
        const std::string answer = read(80);
        // A blank answer, the end of input included, means direct, as does a small d in the first
        // column; any other first character means inverse.
        const bool direct = blank(answer) || answer[0] == 'd';
        const std::string_view selector = og ? "OG" : "BNS";
        write_magnetic_data(t_, g, io_.out, nullptr, &m, &origin, direct, selector, mxmymz_);
        write_magnetic_data(t_, g, io_.out, &io_.results, &m, &origin, direct, selector, mxmymz_);
    }

    void family_listing(bool og) {
        for (;;) {
            io_.out << '\n';
            prompt(" => Enter the symbol (or the number) of the crystallographic space group "
                   "(eg: P2_12_12_1,P6_3/mmc,...): ");
            const std::string entry = read(14);
            if (blank(entry)) return;
            int family = 0;
            // An entry that names no family prints nothing and the question comes again. So does a
            // number that no group carries, because its listing is empty.
            if (Family_From_Entry(t_, entry, family)) io_.out << Family_Listing(t_, family, og);
        }
    }

    // The tables and the streams are held by reference and must outlive the session; the notice is
    // copied, so its source need not.
    const Magnetic_Database_Tables& t_;
    std::string notice_;
    Session_Streams io_;
    bool asked_ = false;
    bool mxmymz_ = false;
};

} // namespace

int Find_Og_Serial(const Magnetic_Database_Tables& t, int n) {
    // The third part of the OG number is the serial: a group labelled 55.4.444 is found by 444.
    return first_group(t, [n](const Mag_Db_Group& g) { return g.Og_Number[2] == n; });
}

int Find_Og_Symbol(const Magnetic_Database_Tables& t, std::string_view entry) {
    const std::string e = rtrim(entry);
    // Without this a blank entry would match a group whose symbol field is empty.
    if (e.empty()) return 0;
    return first_group(t, [&](const Mag_Db_Group& g) { return rtrim(g.Og_Symbol.view()) == e; });
}

int Find_Bns_Symbol(const Magnetic_Database_Tables& t, std::string_view entry) {
    const std::string e = rtrim(entry);
    if (e.empty()) return 0;
    return first_group(t, [&](const Mag_Db_Group& g) { return rtrim(g.Bns_Symbol.view()) == e; });
}

int Find_Og_Label(const Magnetic_Database_Tables& t, std::string_view entry) {
    const std::string e = rtrim(entry);
    if (e.empty()) return 0;
    return first_group(t, [&](const Mag_Db_Group& g) {
        // The label is built from the three numbers and compared as text, so 55, 4 and 444 give
        // "55.4.444", and an entry of "55.04.444" finds nothing.
        return std::to_string(g.Og_Number[0]) + "." + std::to_string(g.Og_Number[1]) + "." +
                   std::to_string(g.Og_Number[2]) == e;
    });
}

int Find_Bns_Label(const Magnetic_Database_Tables& t, std::string_view entry) {
    const std::string e = rtrim(entry);
    if (e.empty()) return 0;
    return first_group(t, [&](const Mag_Db_Group& g) {
        return std::to_string(g.Bns_Number[0]) + "." + std::to_string(g.Bns_Number[1]) == e;
    });
}

bool Family_From_Entry(const Magnetic_Database_Tables& t, std::string_view entry, int& family) {
    if (blank(entry)) return false;
    // The number is tried first and is not checked against a range here. When both readings fail,
    // family keeps the value it had.
    if (read_integer(entry, family)) return true;
    const int g = Find_Bns_Symbol(t, entry);
    if (g == 0) return false;
    // Taken from the BNS number even when the caller goes on to list by OG number.
    family = t.Groups[g - 1].Bns_Number[0];
    return true;
}

std::string Family_Listing(const Magnetic_Database_Tables& t, int family, bool og) {
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < group_count(t); ++i) {
        const Mag_Db_Group& g = t.Groups[i];
        if ((og ? g.Og_Number[0] : g.Bns_Number[0]) != family) continue;
        // Two numbers meet in this line: count runs from 1 within the listing, while i + 1 is the
        // group's place in the whole data base.
        out += Tessera_Tools::Magnetic_Entry_Line(++count, " -> Group Number: ", static_cast<int>(i) + 1, g,
                                                  "     Magnetic Group type:") + "\n";
        if (g.Mag_Type == 4) out += Tessera_Tools::Og_Bns_Transformation_Line(g) + "\n";
    }
    return out;
}

std::string Og_Bns_Transformations(const Magnetic_Database_Tables& t) {
    std::string out;
    for (std::size_t i = 0; i < group_count(t); ++i) {
        const Mag_Db_Group& g = t.Groups[i];
        if (g.Mag_Type != 4) continue;
        // Both columns are filled or cut to 34 characters, so the transformations line up under
        // each other; anything longer loses its end.
        const std::string bns = pad("  BNS:" + std::string(g.Bns_Number_Text.view()) + " " + rtrim(g.Bns_Symbol.view()), 34);
        const std::string og = pad(" OG:" + std::string(g.Og_Number_Text.view()) + " " + rtrim(g.Og_Symbol.view()), 34);
        out += Tessera::fmt_I(static_cast<long long>(i) + 1, 5) + bns + og + "  " + Tessera_Tools::Og_Bns_Transformation_Text(g, 50) + "\n";
    }
    return out;
}

std::vector<std::string> Banner_Lines(std::string_view notice) {
    std::vector<std::string> lines{" --------------------------------------------",
                                   " ----  MAGNETIC SPACE GROUPS INFORMATION ----",
                                   " --------------------------------------------",
                                   "  Program to get information about magnetic groups ",
                                   "  The program uses following database:  ",
                                   "  Magnetic Space Groups"};
    // the compilers and the citations are the credit text of the data base's source, as shipped
    std::size_t sourced = 0;
    std::istringstream in{std::string(notice)};
    for (std::string line; std::getline(in, line);) {
        line = rtrim(line);
        if (line.empty()) continue;
        lines.push_back("  " + line);
        ++sourced;
    }
    // The separate count is needed because lines already holds the heading, so its size could not
    // tell that the credit text was empty or all blanks.
    if (sourced == 0) lines.emplace_back("  (the credit file magnetic_data.NOTICE was not found beside the data base)");
    lines.emplace_back(" ");
    lines.emplace_back("  Program written by XWV, QNF, November 2012");
    lines.emplace_back(" ");
    return lines;
}

int Run_Menu(const Magnetic_Database_Tables& tables, std::string_view notice, Session_Streams io) {
    return Session(tables, notice, io).run();
}

int Nereval_Main(std::istream& in, std::ostream& out, const std::string& results_file, bool terminal) {
    namespace db = TSML_Mag_Database;
    out << " ... Reading database ....\n";
    // Loads the shared tables of TSML_Mag_Database. Both flags are checked next, before anything
    // below uses Magnetic_Database.
    db::Read_Magnetic_Database();
    if (db::Err_Mag_Db || !db::Mag_Db_Loaded) {
        out << " ... Error reading the database ....\n" << rtrim(db::Err_Mag_Db_Mess.view()) << '\n'
            << " ... Press <cr> to finish" << std::flush;
        std::string line;
        Tessera::read_answer_line(in, line);
        return 1;
    }
    out << " ... done ....\n";
    // The results of this session replace the file at its end, and only when there are any: a session
    // left before a result keeps the file of an earlier one.
    std::ostringstream results;
    std::string notice;
    // A credit text that cannot be read does not stop the program: the cleared notice makes
    // Banner_Lines show its substitute line.
    if (!Tessera::read_regular_file(TSML_Host_System::Installed_File("magnetic_data.NOTICE"), notice)) notice.clear();
    const int status = Run_Menu(db::Magnetic_Database, notice, {in, out, results, terminal});
    // A failed write makes the exit status 1 even though the menu itself ended with 0.
    if (std::string why; !results.view().empty() && !Tessera::write_whole_file(results_file, results.view(), why)) {
        out << " => ERROR: " << Tessera::write_error_message(results_file, why) << '\n';
        return 1;
    }
    return status;
}

} // namespace Nereval
