// The main flow of Fetchel: runs, numors, output and the end of the program.
#include "fetchel/program_run.hpp"

#include <cstring>
#include <ctime>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <cstdlib>
#include <unistd.h>

#include "fetchel/hkl_grid.hpp"
#include "fetchel/numor_grouping.hpp"
#include "fetchel/numor_reading.hpp"
#include "fetchel/output_files.hpp"
#include "fetchel/retrieval_settings.hpp"
#include "fetchel/usage_help.hpp"
#include "math/fortran_format.hpp"
#include "text_words.hpp"
#include "math/messages.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "maps/detector_geometry.hpp"
#include "numors/orientation.hpp"

namespace Fetchel {

namespace fs = std::filesystem;
using Tessera::fmt_F;
using Tessera::fmt_I;
using detail::trimmed;
using detail::upper;

namespace {

double cpu_seconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// A scratch directory of this process for unpacked numors, made private (mkdtemp: a new folder of mode
// 0700, never one another user made in its place) and removed at the end of the program. Empty when it
// could not be made: an unpacking then fails with its message.
struct Scratch {
    std::string path = make();
    static std::string make() {
        std::error_code ec;
        const fs::path t = fs::temp_directory_path(ec);
        std::string tmpl = (ec ? std::string("/tmp") : t.string()) + "/fetchel-XXXXXX";
        return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The single-crystal instruments: orientation from the -mat file or the first numor, the instrument's
// detector, then the grid of all numors read. 1 when the grid was not built.
int Single_Crystal_Output(const Retrieval_Settings& s, const Run_Numors& numors, std::istream& keyboard,
                          std::ostream& screen) {
    const int k = int(numors.sxtal.size());
    if (k < 1) return 0;
    const auto& first = numors.sxtal[0];
    screen << " => Now we have to construct I(qh,qk,ql)\n";
    TSML_Numors::Reset_Numor_Error();
    if (s.ub_given) TSML_Numors::Set_Current_UB(s.ub_lambda_given ? s.ub_lambda : first.Wavelength, s.ub);
    else TSML_Numors::Set_Current_UB(first.Wavelength, first.UB);
    if (TSML_Numors::Err_Numors.Err_Flag) {
        screen << TSML_Numors::Err_Numors.message() << '\n';
        return 1;
    }
    if (upper(trimmed(s.instrument)) == "RL2") TSML_Diffractometer::Set_Detector_Geometry(760.0f, 2.5f, 1.56f, 640, 256, 3);
    else TSML_Diffractometer::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
    return Build_HKL_Grid(numors.sxtal, k, keyboard, screen);
}

// The program's files, the log last, put in place together when it ends: a program stopped on the way
// leaves every file of an earlier one as it was. An end in error leaves the earlier files but the log;
// a run in which numors were missing keeps the ones it converted.
struct Whole_Log {
    static constexpr const char* Name = "fetchel.log";
    std::ostringstream text;
    bool written = false;
    Whole_Log() { Tessera::begin_job_results("fetchel"); }
    // keep: the program's files put in place with the log; else only the log. False with the file
    // that could not be put in place (failed) and why.
    bool write(bool keep, std::string& failed, std::string& why) {
        written = true;
        failed = Name;
        if (!keep) Tessera::discard_results();
        if (!Tessera::write_whole_file(Name, text.view(), why, false)) {
            Tessera::discard_results();
            return false;
        }
        return Tessera::commit_results(failed, why);
    }
    ~Whole_Log() {
        if (std::string failed, why; !written) write(false, failed, why);
        Tessera::discard_results();
    }
};

} // namespace

int Run_Fetchel(const std::vector<std::string>& args, std::ostream& screen) { return Run_Fetchel(args, screen, std::cin); }

int Run_Fetchel(const std::vector<std::string>& args, std::ostream& screen, std::istream& keyboard) {
    const double start = cpu_seconds();
    std::string text;
    for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
    text = trimmed(text);
    if (text.empty()) {
        Write_Usage_Help(screen);
        return 0;
    }
    if (const auto gt = text.find('>'); gt != std::string::npos) text = trimmed(text.substr(0, gt));

    std::istringstream instructions;
    Instruction_Reader reader;
    std::string instruction_name;
    const bool from_file = text.find("-fil") != std::string::npos;
    if (from_file) {
        instruction_name = args.size() > 1 ? trimmed(args[1]) : std::string();
        if (instruction_name.empty()) {
            screen << " Need the name of the file for Instructions!!\n";
            return 1;
        }
        std::error_code ec;
        if (!fs::exists(instruction_name, ec)) {
            screen << " File with instructions to run the program not found: " << instruction_name << '\n';
            return 1;
        }
        std::string text, why;
        if (!Tessera::read_input_file(instruction_name, text, why)) {
            screen << " Problems when try to open the file with instructions to run the program!\n => " << why << '\n';
            return 1;
        }
        // Any line end, a byte-order mark dropped, tabs between the words as blanks.
        Tessera::normalize_text(text, true);
        instructions.str(std::move(text));
        reader.in = &instructions;
    }

    // From here on every file of the program waits for its end (Whole_Log).
    Whole_Log log_file;
    std::ostringstream& log = log_file.text;
    Write_Opening_Lines(screen, log, text);

    Scratch scratch;
    RK3_Detector_State rk3;  // the detector's calibration stays from group to group and run to run
    Retrieval_Settings s;
    std::unique_ptr<std::ostringstream> info;
    std::string info_name;
    bool first_run = true;
    int not_read = 0; // numors asked for that were missing or did not read, over every run
    std::vector<std::string> not_written; // output files that could not be written, over every run
    // A run that could not read every numor asked for converts the rest and ends in error.
    auto finish = [&](int status) {
        if (status == 0 && not_read > 0) {
            const std::string m = " => ERROR: " + std::to_string(not_read) +
                                  (not_read == 1 ? " numor asked for could not be read" : " numors asked for could not be read") +
                                  " (missing or unreadable, named above)";
            screen << '\n' << m << '\n';
            log << '\n' << m << '\n';
            status = 1;
        }
        if (std::string failed, why; !log_file.write(true, failed, why)) {
            screen << "\n => ERROR: " << Tessera::output_error_message(failed, why) << '\n';
            return 1;
        }
        for (const std::string& l : Tessera::read_only_results_kept()) screen << l << '\n';
        return status;
    };
    for (;;) {
        std::string run;
        if (from_file) {
            const std::optional<std::string> next = Next_Instruction_Run(reader);
            if (!next) {
                if (reader.failed) {
                    screen << " Problems reading the instructions to run the program!\n";
                    return 1;
                }
                screen << " => Number of processed lines: " << fmt_I(reader.lines, 2) << '\n'
                       << " => No more lines in " << instruction_name << " to process\n";
                break;
            }
            run = trimmed(*next);
        } else {
            if (!first_run) break;
            run = text;
        }
        log << " => Final command line: \n   " << run << '\n';
        const double run_start = cpu_seconds();
        if (Read_Command_Options(run, s, screen) != 0) {
            Write_Usage_Help(screen);
            screen << " => The input cmdline was: " << run << '\n';
            return 1;
        }

        if (s.information_only && !info) {
            // opened by the first run that asks for it
            info_name = "info_data_" + trimmed(s.instrument) + ".inf";
            info = std::make_unique<std::ostringstream>();
            log << " => Information file: " << info_name << '\n';
            int lo = s.first_numor[0], hi = s.last_numor[0];
            for (int b = 1; b < s.n_blocks; ++b) {
                lo = std::min(lo, s.first_numor[std::size_t(b)]);
                hi = std::max(hi, s.last_numor[std::size_t(b)]);
            }
            Write_Information_Heading(s, lo, hi, *info, screen);
        }
        const Run_Numors numors =
            Read_Run_Numors(s, screen, s.information_only ? info.get() : nullptr, scratch.path);
        not_read += numors.missing + numors.unreadable;
        if (s.information_only) {
            // the information file, gathered as the numors are read, written whole once they all are
            if (std::string why; !Tessera::write_whole_file(info_name, info->view(), why, false)) {
                screen << " => ERROR: " << Tessera::output_error_message(info_name, why) << '\n';
                return 1;
            }
            screen << " => The information about read Numors are in file: " << info_name << '\n';
            return finish(0);
        }
        if (!s.powder) {
            const double read_time = cpu_seconds() - run_start;
            screen << " => CPU-time for copying-reading data: " << fmt_F(read_time, 8, 2) << " seconds\n";
            log << "\n => CPU-time for copying-reading data: " << fmt_F(read_time, 8, 2) << " seconds\n\n";
            if (Single_Crystal_Output(s, numors, keyboard, screen) != 0) return 1;
            first_run = false;
            continue;
        }
        const int k = int(numors.powder.size());
        log << " => Allocated arrays for: " << fmt_I(k, 6) << " numors\n";
        const Numor_Groups groups = Group_Numors(s, Numor_Numbers(numors), Sample_Temperatures(numors), log);
        if (groups.left_over > 0)
            screen << " => Warning: the last file adds only the last " << groups.left_over << " numors\n";
        if (groups.unassigned) {
            TSML_Messages::Error_Message_Stop("Some Numors weren't selected to be added in a particular range", &screen);
            log << "\n => WARNING! Some Numors weren't selected to be added in a particular range (check the "
                   "following list!)\n";
            for (int i = 0; i < k; ++i) {
                const std::string line = "    Numor: " + fmt_I(numors.powder[std::size_t(i)].Numor, 6, 6) +
                                         "  Interval: " + fmt_I(groups.group[std::size_t(i)], 5);
                screen << line << '\n';
                log << line << '\n';
            }
            return 1;
        }
        const double read_time = cpu_seconds() - run_start;
        screen << " => CPU-time for copying-reading data: " << fmt_F(read_time, 8, 2) << " seconds\n";
        log << "\n => CPU-time for copying-reading data: " << fmt_F(read_time, 8, 2) << " seconds\n\n";
        const Run_Output written = Write_Run_Outputs(s, numors, groups, screen, log, &rk3);
        not_written.insert(not_written.end(), written.failed.begin(), written.failed.end());
        first_run = false;
    }
    if (!not_written.empty()) {
        const std::string m = " => ERROR: " + std::to_string(not_written.size()) +
                              (not_written.size() == 1 ? " output file" : " output files") +
                              " could not be written: " + not_written.front() + (not_written.size() > 1 ? " ..." : "");
        screen << '\n' << m << '\n';
        log << '\n' << m << '\n';
        // the files of a run that could not write them all are dropped, the log says why
        if (std::string failed, why; !log_file.write(false, failed, why))
            screen << " => ERROR: " << Tessera::output_error_message(failed, why) << '\n';
        return 1;
    }
    if (not_read > 0) return finish(0);
    const double total = cpu_seconds() - start;
    log << "\n => Program Fetchel finished normally\n => Total CPU-time: " << fmt_F(total, 8, 2) << " seconds\n";
    if (finish(0) != 0) return 1;
    screen << "\n => Program Fetchel finished normally, look at the file: fetchel.log for details\n"
           << " => Total CPU-time: " << fmt_F(total, 8, 2) << " seconds\n";
    return 0;
}

} // namespace Fetchel
