// crvk's sequential mode around the series core: the series request, the dialogue, the log header, the
// console's copy table and the end. Only file operations of the program touch the files of a series.
#include "console_sequential.hpp"

#include <deque>
#include <filesystem>
#include <initializer_list>
#include <istream>
#include <optional>
#include <ostream>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/units.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/host/run_files.hpp"

namespace refine {

namespace {

constexpr std::size_t Name_Limit = 512; // Job_Code and Dat_File fields
constexpr std::size_t Ext_Limit = 6;    // Dat_Ext field, dot included
constexpr std::size_t Kept_Lines = 16;  // message lines of a run kept for the report of its stop

std::string left_adjusted(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : Tessera::trim(s.substr(a));
}

// The rest after the first blank of s, left-adjusted (empty when s has no blank).
std::string after_word(const std::string& s) {
    const std::size_t b = s.find(' ');
    return b == std::string::npos ? std::string() : left_adjusted(std::string_view(s).substr(b));
}

// A control-file word loses ".pcr" alone, as on crvk's plain command line.
std::string job_code_of(const std::string& w) { return TSML_Text_Tools::Job_Name_Of(w, {".pcr"}); }

bool read_int(const std::string& text, int& v) {
    int x = 0;
    if (!Tessera::read_list(text, {&x}).ok()) return false;
    v = x;
    return true;
}

std::string platform_log_line(const std::string& op) {
    if (op == "WIN") return "                (WindowsConsole-version - Sequential mode)";
    if (op == "LIN") return "                 (LinuxConsole-version - Sequential mode)";
    if (op == "MAC") return "                (MacOS Console-version - Sequential mode)";
    return "                     (Console-version - Sequential mode)";
}

struct Mode {
    Sequential_Console& c;
    Sequential_Series s;

    void screen(std::string_view line) { c.out << line << '\n' << std::flush; }
    void log(std::string_view line) {
        if (c.log.write(line) != 0) screen(line);
    }
    void enter() {
        screen(" => Press <Enter> to close this session ....");
        std::string line;
        std::getline(c.in, line);
    }
    int request_error(const std::string& rest) {
        screen("  ==> Error in command line! cmd_line=" + Tessera::trim(rest));
        return 1;
    }

    bool dialogue(std::string& error) {
        s.job_code =
            job_code_of(Tessera::trim_both(c.ask("  ==> Code of the starting *.pcr file (xx for xx.pcr): ")));
        screen("  ==> Give the code of data files (yy for yynnn.dat,uxd,acq)  ");
        std::string shown = s.job_code;
        if (shown.size() < 17) shown.resize(17, ' ');
        std::string data =
            Tessera::trim_both(c.ask("                               (<cr> =" + shown + "): "));
        if (data.empty()) data = s.job_code;
        Split_Series_Data_Name(data, s.data_code, s.data_ext);
        for (int* n : {&s.first, &s.last}) {
            const std::string a = c.ask(n == &s.first ? "  ==> Number of the starting *.dat file: "
                                                      : "  ==> Number of the     last *.dat file: ");
            if (!read_int(a, *n)) {
                error = a;
                return false;
            }
        }
        for (auto [flag, q] :
             {std::pair{&s.save_prf, "  ==> Do you want to save PRF files (<cr>=n)?: "},
              std::pair{&s.save_hkl, "  ==> Do you want to save HKL files of each phase (<cr>=n)?: "},
              std::pair{&s.save_mic, "  ==> Do you want to save MIC/STR/SIZ files of each phase (<cr>=n)?: "},
              std::pair{&s.save_dis, "  ==> Do you want to save DIS files of each phase (<cr>=n)?: "}}) {
            const std::string a = c.ask(q);
            *flag = !a.empty() && (a[0] == 'y' || a[0] == 'Y');
        }
        return true;
    }

    // The names must fit the run state's fields (a data name with room for an eight-digit number).
    bool names_fit() {
        if (s.job_code.size() > Name_Limit || s.data_code.size() + 8 > Name_Limit) {
            screen(" => File name too long: " + (s.job_code.size() > Name_Limit ? s.job_code : s.data_code));
            return false;
        }
        if (s.data_ext.size() > Ext_Limit) {
            screen(" => Data-file extension too long: " + s.data_code + s.data_ext);
            return false;
        }
        return true;
    }

    bool open_log() {
        const std::string name = Tessera::trim(s.job_code) + ".log";
        c.log.close();
        if (c.log.open(name, Tessera::Unit_Action::Stream) != 0) {
            screen(" => Error opening the log file: " + name);
            return false;
        }
        const std::string stars = "        " + std::string(58, '*');
        for (const std::string& l :
             {std::string(), std::string(), stars, "        " + std::string(Program_Line), stars,
              std::string("                       M U L T I -- P A T T E R N                "),
              std::string("            Rietveld, Profile Matching & Integrated Intensity"),
              std::string("                 Refinement of X-ray and/or Neutron Data"),
              platform_log_line(c.st.Run.Op_System.trimmed()), std::string(),
              std::string("                       L O G   F I L E"), std::string(), std::string()})
            log(l);
        log(" => Analysis of data files of code: " + Tessera::trim(s.data_code));
        log("    between  numbers " + Tessera::fmt_I(s.first, 4) + " and " + Tessera::fmt_I(s.last, 4));
        log(" => The code of the starting *.pcr file is:" + Tessera::trim(s.job_code));
        screen(" ");
        screen("");
        return true;
    }

    int run(const std::string& request) {
        auto& st = c.st;
        Job_Code(st.Pat).clear();
        st.Pat.Dat_Ext(1).clear();
        c.messages.Message_Unit = c.log.unit();
        st.Run.Parval_Count = 0;
        s.multi_pattern = st.Run.Multi_Pattern_Flag;

        if (!Tessera::trim(request).empty()) {
            std::string rest;
            const bool multi = s.multi_pattern;
            if (!Parse_Series_Request(request, s, &rest)) return request_error(rest);
            s.multi_pattern = multi;
        } else {
            std::string typed;
            if (!dialogue(typed)) return request_error(typed);
        }
        if (!names_fit()) return 1;
        // The job's lock for the whole series, taken before its log is begun anew: no other run or series
        // of the job comes between two of its runs.
        std::optional<Job_Lock> lock;
        lock.emplace(Tessera::trim(s.job_code));
        if (!lock->held) {
            screen(lock->refusal);
            return 1;
        }
        st.Run.Parval_Count = s.counter_start;
        if (!open_log()) return 1;

        const Series_Numbering n = Probe_Series_Numbering(s);
        if (!n.found) {
            screen(" => Abnormal end... Illegal format of names of data files! ");
            enter();
            return 1;
        }
        // The run's messages go to the log; the last of them are kept for the screen, should the run
        // stop the series.
        std::deque<std::string> recent;
        const auto line = st.Msg.line;
        struct Restore {
            Message_Interface& m;
            std::function<void(std::string_view)> line;
            ~Restore() { m.line = line; }
        } restore{st.Msg, line};
        st.Msg.line = [&recent, line](std::string_view l) {
            if (l.find_first_not_of(' ') != std::string_view::npos) {
                recent.emplace_back(l);
                if (recent.size() > Kept_Lines) recent.pop_front();
            }
            if (line) line(l);
        };
        Series_Front f;
        f.screen = [this](std::string_view l) { screen(l); };
        f.log = [this](std::string_view l) { log(l); };
        f.run = [this, &recent](Engine_State& e) {
            recent.clear();
            return c.run(e);
        };
        f.run_messages = [&recent] { return std::vector<std::string>(recent.begin(), recent.end()); };
        const int runs = Run_Sequential_Series(st, s, n, f);
        Series_End_Lines(st, s, f);
        lock.reset(); // not held while the session waits
        if (s.pause_at_end) enter();
        // A series whose runs need a look ends with its own status, so that a script does not take
        // its values on trust.
        if (runs == 0) return 1;
        return f.warnings.empty() ? 0 : 2;
    }
};

} // namespace

void Split_Series_Data_Name(const std::string& word, std::string& code, std::string& ext) {
    // the run number goes before the file name's first dot: yy.1.dat names yy1.1.dat, yy2.1.dat, ...
    const std::size_t cut = word.find_last_of('/');
    const std::size_t dot = word.find('.', cut == std::string::npos ? 0 : cut + 1);
    if (dot == std::string::npos) {
        code = word;
        ext = ".dat";
    } else {
        code = word.substr(0, dot);
        ext = word.substr(dot);
    }
}

bool Parse_Series_Request(const std::string& request, Sequential_Series& s, std::string* rest) {
    std::string r = left_adjusted(request);
    auto fail = [&] {
        if (rest) *rest = r;
        return false;
    };
    // A word runs to the first blank or to the end (the text is read as if blank-padded).
    auto word = [&r] {
        const std::size_t b = std::min(r.find(' '), r.size());
        std::string w = r.substr(0, b);
        r = left_adjusted(std::string_view(r).substr(b));
        return w;
    };
    s.job_code = job_code_of(word());
    const std::string data = word();
    int first = 0, last = 0;
    if (!Tessera::read_list(r, {&first, &last}).ok()) return fail();
    s.first = first;
    s.last = last;
    Split_Series_Data_Name(data, s.data_code, s.data_ext);

    r = after_word(r);
    if (r.find(' ') == std::string::npos) return true;
    r = after_word(r);
    for (bool* flag : {&s.save_prf, &s.save_hkl, &s.save_mic, &s.save_dis, &s.save_calc}) {
        const char ch = r.empty() ? ' ' : r[0];
        *flag = ch == 'y' || ch == 'Y';
        r = r.size() > 1 ? left_adjusted(std::string_view(r).substr(1)) : std::string();
    }
    if (const std::size_t at = r.find("-temp"); at != std::string::npos) {
        s.temperature_file = left_adjusted(std::string_view(r).substr(at + 5));
        s.temperature_flag = true;
    }
    if (!r.empty()) {
        if (r[0] == 'n' || r[0] == 'N') s.pause_at_end = false;
        r = left_adjusted(std::string_view(r).substr(1));
    }
    if (!r.empty() && !read_int(r, s.counter_start)) s.counter_start = 0;
    return true;
}

int Run_Sequential_Mode(const std::string& request, Sequential_Console& c) {
    Mode m{c, {}};
    return m.run(request);
}

} // namespace refine
