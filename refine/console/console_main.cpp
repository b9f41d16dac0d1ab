// crvk's command line, keyboard dialogue, banner, log file and end, around one driver run per problem.
#include "console_main.hpp"
#include "console_sequential.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/messages.hpp"
#include "math/regular_file.hpp"
#include "math/units.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/cycle/point_loop.hpp"

namespace refine {

namespace {

constexpr std::size_t Name_Limit = 512; // Job_Code and Dat_File fields
constexpr std::size_t Ext_Limit = 6;    // Dat_Ext field, dot included

std::string lower3(const std::string& s) {
    std::string t = s.substr(0, 3);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

bool sequential_word(const std::string& s) {
    const std::string w = lower3(s);
    return w == "seq" || w == "cyc";
}

std::string platform_line(const std::string& op) {
    if (op == "WIN") return "                 (Multi_Pattern: WindowsConsole-version)";
    if (op == "LIN") return "                     (Multi_Pattern: Linux-version)";
    if (op == "MAC") return "                     (Multi_Pattern: MacIntosh-version)";
    if (op == "SOL") return "                     (Multi_Pattern: Solaris-version)";
    return "                     (Multi_Pattern: generic-version)";
}

// Whether descriptors 1 and 2 are one file (a terminal, or `> log 2>&1`): the report is already there.
bool error_stream_is_screen() {
    struct stat o {}, e {};
    if (::fstat(1, &o) != 0 || ::fstat(2, &e) != 0) return true;
    return o.st_dev == e.st_dev && o.st_ino == e.st_ino;
}

// The stop's report on the error stream, line by line as the screen shows it.
void report_stop(const Console_Program& p, std::string_view text) {
    std::ostream* err = p.err;
    if (err == nullptr && p.out == nullptr && !error_stream_is_screen()) err = &std::cerr;
    if (err == nullptr) return;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (const std::string line = Route_Message_Text(text.substr(at, end - at)); !line.empty()) *err << line << '\n';
        at = end + 1;
    }
    err->flush();
}

// The last run's state when the program leaves it to the end of the process: still reachable, not a leak.
Engine_State* State_Left_To_Exit = nullptr;

struct Session {
    Console_Program& p;
    std::istream& in;
    std::ostream& out;
    std::unique_ptr<Engine_State> st = Make_Engine_State();

    // A question on the screen, never in the log; end of input answers blank and ends the prompt's
    // line, as Enter would.
    std::string ask(std::string_view prompt) {
        out << prompt << std::flush;
        std::string line;
        // the one answer reader: any line end, and a stream without line ends (/dev/zero) is none
        if (!Tessera::read_answer_line(in, line)) {
            out << '\n' << std::flush;
            return {};
        }
        return line;
    }

    void banner() {
        const std::string stars = "        " + std::string(58, '*');
        for (const std::string& l :
             {stars, "        " + std::string(Program_Line), stars,
              std::string("                       M U L T I -- P A T T E R N                "),
              std::string("            Rietveld, Profile Matching & Integrated Intensity"),
              std::string("                 Refinement of X-ray and/or Neutron Data"),
              platform_line(st->Run.Op_System.trimmed()), std::string(" ")})
            Write_Message_Line(st->Msg, l);
    }

    // A name that does not fit its field stops the program.
    void check_name(const std::string& name) {
        if (name.size() > Name_Limit) Stop_Warning_Message(st->Msg, " => File name too long: " + name, 1);
    }

    void set_names(const std::string& code, const std::string& data, const std::string& ext) {
        check_name(code);
        check_name(data);
        if (ext.size() > Ext_Limit)
            Stop_Warning_Message(st->Msg, " => Data-file extension too long: " + data + ext, 1);
        Job_Code(st->Pat) = code;
        st->Pat.Dat_File(1) = data;
        st->Pat.Dat_Ext(1) = ext;
    }

    // Sequential mode, then the end line into its log.
    int sequential(const std::string& request) {
        check_thread_request();
        st->Run.Seq_Mode_Flag = true;
        st->Run.Multi_Pattern_Flag = request.find("multi_pattern") != std::string::npos;
        auto run = [this](Engine_State& s) { return p.run ? p.run(s, p.host) : Run_Refinement(s, p.host, 0, 0); };
        const Run_Stream& log = p.host.streams.log;
        Sequential_Console c{*st, p.messages, in, out, run, [this](std::string_view q) { return ask(q); },
                             log};
        const int status = Run_Sequential_Mode(request, c);
        // A series request that stopped before the log was opened ends without further text.
        if (log.is_open()) Write_Message_Line(st->Msg, "END ");
        return status;
    }

    // A thread count that does not read is said, not passed over.
    void check_thread_request() {
        if (Thread_Request() >= 0) return;
        Write_Message_Line(st->Msg, std::string(" => CRVK_THREADS=") + std::getenv("CRVK_THREADS") +
                                        " is no number of threads from 1 on: the cores the process may use are taken");
    }

    void run_once() {
        check_thread_request();
        st->Run.Seq_Mode_Flag = false;
        if (p.run)
            p.run(*st, p.host);
        else
            Run_Refinement(*st, p.host, 0, 0);
        Write_Message_Line(st->Msg, " ");
        Write_Message_Line(st->Msg, " => Data Files : ");
        for (int k = 1; k <= st->Ctl.Num_Patterns && k <= st->Pat.Dat_File.upper(1); ++k)
            Write_Message_Line(st->Msg, "            - " + st->Pat.Dat_File(k).trimmed() + st->Pat.Dat_Ext(k).trimmed());
        Write_Message_Line(st->Msg, " => PCR  File  : " + Job_Code(st->Pat).trimmed());
    }

    int main(const std::vector<std::string>& args) {
        st->Msg = p.messages.iface();
        p.host.host = p.messages.host();
        st->Run.Op_System = "LIN";
        p.messages.Message_Unit = 6;
        bool prompt_at_end = false;

        const std::string text = Join_Arguments(args);
        bool with_args = !Tessera::trim(text).empty();
        if (with_args) {
            if (sequential_word(text)) return sequential(text.size() > 4 ? text.substr(4) : std::string());
            const Console_Names n = Split_Command_Line(text);
            set_names(n.job_code, n.data_file, n.data_ext);
            st->Rec.Data_File_Named = Data_Word_Names_A_File(n.job_code, n.data_file, n.data_ext) ? 1 : 0;
            const std::string word = Tessera::trim(n.rest);
            if (word == "lprompt") {
                prompt_at_end = true;
                banner();
            } else if (word.empty()) {
                banner();
            } else {
                std::string w = word;
                if (w.find('\n') != std::string::npos) {
                    w = Tessera::trim(w);
                    if (!w.empty()) w.pop_back();
                }
                const std::string log = Tessera::trim(w) + ".log";
                banner();
                Write_Message_Line(st->Msg, "                       PCR file: " + n.job_code + ".pcr");
                Write_Message_Line(st->Msg, "                       DAT file: " + n.data_file +
                                                (n.data_ext.empty() ? std::string(".dat") : n.data_ext));
                Write_Message_Line(st->Msg, "    Corvalin log-output in file: " + log);
                if (p.host.streams.log.open(log, Tessera::Unit_Action::Stream) != 0) {
                    out << " => Error opening the log file: " << log << '\n' << std::flush;
                    return 1;
                }
                p.messages.Message_Unit = p.host.streams.log.unit();
                banner();
            }
        }

        char answer = 's';
        for (bool ask_code = !with_args;;) {
            if (ask_code) {
                banner();
                const std::string code = Tessera::trim(ask("  ==> Give the code of the files (xx for xx.pcr): "));
                if (code.empty()) Stop_Warning_Message(st->Msg, "  No input file has been provided! ", 1);
                set_names(code, "", "");
                st->Rec.Data_File_Named = 0;
                ask_code = false;
            }
            if (sequential_word(Job_Code(st->Pat).trimmed())) return sequential(text);
            if (answer != 's' && answer != 'S') break;
            run_once();
            if (with_args) break;
            out << " => Do you want to continue (<cr>=N)? \n" << std::flush;
            const std::string a = ask("         (s:same, a:another problem): ");
            answer = a.empty() ? ' ' : a.front();
            if (answer == 'a' || answer == 'A') {
                answer = 's';
                ask_code = true;
            }
        }

        if (prompt_at_end) ask("  ==> Please press <Enter> to finish ...  ");
        Write_Message_Line(st->Msg, "END ");
        return 0;
    }
};

} // namespace

std::string Join_Arguments(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) {
        std::string w = Tessera::trim(a);
        // A word with a blank or a double quote goes between quotes, its own quotes doubled, so that the
        // split gives it back whole ('scan 2"b', 'cor "u m').
        if (w.find_first_of(" \"") != std::string::npos) {
            std::string q = "\"";
            for (char c : w) q += c == '"' ? std::string("\"\"") : std::string(1, c);
            w = q + "\"";
        }
        text = Tessera::trim(text) + " " + w;
        text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    }
    return text;
}

Console_Names Split_Command_Line(const std::string& text) {
    std::size_t at = 0;
    auto next_name = [&]() -> std::string {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) return {};
        if (text[at] == '"') {
            // Between quotes a doubled quote stands for one.
            std::size_t close = at + 1;
            for (;; close += 2) {
                close = text.find('"', close);
                if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != '"') break;
            }
            if (close == std::string::npos) {
                ++at; // an unclosed quote: an empty name, the rest follows it
                return {};
            }
            std::string name = text.substr(at + 1, close - at - 1);
            for (std::size_t q = name.find("\"\""); q != std::string::npos; q = name.find("\"\"", q + 1)) name.erase(q, 1);
            at = close + 1;
            name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
            return Tessera::trim(name);
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string name = text.substr(at, end - at);
        at = end;
        return name;
    };
    Console_Names n;
    // A job may hold dots (sample_1.5K): only ".pcr" is the control file's extension. The data file is
    // named whole, so its extension is whatever it has.
    n.job_code = TSML_Text_Tools::Job_Name_Of(next_name(), {".pcr"});
    const std::string data = next_name();
    if (data.empty()) {
        n.data_file = n.job_code;
    } else {
        n.data_ext = TSML_Text_Tools::Extension_Of_Path(data);
        n.data_file = TSML_Text_Tools::Job_Name_Of(data);
    }
    n.rest = at < text.size() ? text.substr(at) : std::string();
    n.rest.erase(0, std::min(n.rest.find_first_not_of(' '), n.rest.size()));
    return n;
}

int Console_Main(const std::vector<std::string>& args, Console_Program& p) {
    std::istream& in = p.in != nullptr ? *p.in : std::cin;
    std::ostream& out = p.out != nullptr ? *p.out : std::cout;
    TSML_Messages::Set_Console_Streams(&out, &in);
    struct Restore {
        ~Restore() { TSML_Messages::Set_Console_Streams(nullptr, nullptr); }
    } restore;
    int status = 1;
    try {
        Session s{p, in, out};
        status = s.main(args);
        if (p.state_left_to_exit) State_Left_To_Exit = s.st.release();
    } catch (const Fatal_Stop& e) {
        status = e.status != 0 ? e.status : 1;
        report_stop(p, e.report + e.what());
    } catch (const std::exception& e) {
        // Anything else that ends a run (an allocation the host refused) ends it the same way.
        const std::string text = std::string(" Run stopped: ") + e.what();
        Console_Line(p.messages.Message_Unit, Route_Message_Text(text));
        report_stop(p, text);
        status = 1;
    }
    Close_Program_Units();
    out << std::flush;
    return status;
}

} // namespace refine
