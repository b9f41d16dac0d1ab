// The main sequence of a Fourier run and its messages.
#include "fourier/fourier_driver.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "atoms/export_files.hpp"
#include "fourier/command_file.hpp"
#include "fourier/density_synthesis.hpp"
#include "fourier/map_binary.hpp"
#include "fourier/peak_search.hpp"
#include "fourier/reflection_data.hpp"
#include "fourier/run_listing.hpp"
#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/messages.hpp"
#include "math/regular_file.hpp"
#include "math/output_file.hpp"
#include "fourier_text.hpp"

namespace Fourier {

std::ostream& Listing_Or_Screen(Fourier_State& st) { return st.Listing ? *st.Listing : *st.Screen; }

void Fourier_Error(Fourier_State& st, std::string_view text) {
    if (st.Listing != nullptr) TSML_Messages::Error_Message_Stop(text, st.Listing);
    // A stop is said on the terminal too, not only in the listing.
    std::ostream* terminal = st.Errors != nullptr ? st.Errors : st.Screen;
    if (terminal != nullptr && terminal != st.Listing) TSML_Messages::Error_Message_Stop(text, terminal);
    st.Run_Failed = true;
}

void Fourier_Screen_Error(Fourier_State& st, std::string_view text) {
    TSML_Messages::Error_Message_Stop(text, st.Errors != nullptr ? st.Errors : st.Screen);
    st.Run_Failed = true;
}

void Fourier_Warning(Fourier_State& st, std::string_view text) {
    TSML_Messages::Write_Arrow_Line(text, &Listing_Or_Screen(st));
}

void Init_Fourier_State(Fourier_State& st) {
    std::ostream* screen = st.Screen;
    std::istream* keyboard = st.Keyboard;
    std::ostream* errors = st.Errors;
    st = Fourier_State{};
    st.Screen = screen;
    st.Keyboard = keyboard;
    st.Errors = errors;
    st.Version_Text = Tessera::FixedText<32>(Fourier_Version).str();
    st.Atoms.allocated = true;
}

namespace {

float cpu_seconds() { return float(double(std::clock()) / CLOCKS_PER_SEC); }

// One typed line, without a carriage return before its end; empty at the end of input.
std::string read_answer(std::istream& in) {
    std::string line;
    if (!Tessera::read_answer_line(in, line)) return {}; // a stream without line ends (/dev/zero) answers nothing
    return line;
}

} // namespace

void Read_Command_Line(Fourier_State& st, std::span<const std::string> args) {
    st.Run_Failed = false;
    std::string output;
    bool output_given = false;
    if (args.empty()) {
        Write_Banner(st, *st.Screen);
        *st.Screen << " Input Data File (.inp): " << std::flush;
        std::string line = read_answer(*st.Keyboard);
        st.Input_File = Tessera::trim_both(line.substr(0, std::min<std::size_t>(line.size(), 150)));
        if (st.Input_File.empty()) {
            st.Run_Failed = true;
            return;
        }
        *st.Screen << " Output Data File (.out): " << std::flush;
        line = read_answer(*st.Keyboard);
        output = Tessera::trim_both(line.substr(0, std::min<std::size_t>(line.size(), 150)));
        if (output.empty()) {
            st.Run_Failed = true;
            return;
        }
        output_given = true;
    } else if (args.size() <= 2) {
        st.Input_File = args[0];
        if (Tessera::trim_both(st.Input_File).empty()) {
            st.Run_Failed = true;
            return;
        }
        if (args.size() == 2) {
            output = args[1];
            output_given = !Tessera::trim_both(output).empty();
            if (!output_given) {
                st.Run_Failed = true;
                return;
            }
        }
    } else {
        Fourier_Screen_Error(st, "Wrong arguments in command line");
        return;
    }
    st.Input_File = Tessera::trim_both(st.Input_File);
    // "v1.2/abc.inp" is the job "v1.2/abc" (every file of the job is written beside its command file); a
    // name of another extension is the command file when it exists (job.txt), else a job with dots of its
    // own (sample_1.5K, whose command file is sample_1.5K.inp).
    const auto typed = TSML_Text_Tools::Typed_Job_Of(st.Input_File, {".inp"});
    st.Job_Code = typed.job;
    if (typed.file.empty()) st.Input_File += ".inp";
    if (!output_given)
        st.Output_File = st.Job_Code + ".fout";
    else
        st.Output_File = TSML_Text_Tools::Extension_Of_Path(Tessera::trim_both(output)).empty()
                             ? Tessera::trim_both(output) + ".fout"
                             : Tessera::trim_both(output);
    st.Peaks_File = st.Job_Code + ".pks";
    st.Bin_File = st.Job_Code + ".bin";
    st.Refl_File = st.Job_Code + ".fou";
}

void Open_Run_Files(Fourier_State& st) {
    st.Run_Failed = false;
    const std::string name = Tessera::trim(st.Input_File);
    if (Tessera::file_kind(name) == Tessera::File_Kind::Missing) {
        Fourier_Screen_Error(st, "Input Control File does not exist: " + name);
        return;
    }
    if (std::string why; !detail::Open_Input_Text(st.Command_Text, name, why)) {
        Fourier_Screen_Error(st, "Opening the Input Control File: " + name + " - " + detail::Problem_Tail(why, name));
        return;
    }
    st.Command_In = &st.Command_Text;
    // Written at the end with the other results; a folder in its place is refused now.
    if (const std::string out = Tessera::trim(st.Output_File); Tessera::file_kind(out) == Tessera::File_Kind::Directory ||
                                                                !Tessera::output_folder_exists(out)) {
        errno = ENOENT;
        Fourier_Screen_Error(st, "Opening the Output File: " + out + " (" + Tessera::open_output_problem(out) + ")");
        return;
    }
    st.Listing_Stream.str({});
    st.Listing = &st.Listing_Stream;
    Write_Banner(st, *st.Listing);
}

namespace {

void write_exports(Fourier_State& st, std::vector<std::string>& written) {
    const std::string stem = Tessera::trim(st.Job_Code);
    if (stem.empty()) return;
    const auto& g = st.Grid;
    const bool have_map = !st.RHO.empty() && std::size_t(g[0]) * g[1] * g[2] == st.RHO.size();
    // A file the writer could not make fails the run by its name; the others are still written.
    auto said = [&st]() {
        if (TSML_Export::Err_Export.Err_Flag) Fourier_Error(st, TSML_Export::Err_Export.message());
    };
    if (have_map) {
        TSML_Export::Write_Vts_Grid(st.RHO, g[0], g[1], g[2], st.Cell, st.Map_Box[0][0], st.Map_Box[0][1],
                                    st.Map_Box[1][0], st.Map_Box[1][1], st.Map_Box[2][0], st.Map_Box[2][1], stem);
        if (!TSML_Export::Err_Export.Err_Flag) written.push_back(stem + ".vts");
        said();
    }
    if (st.Cell_Given && st.Spgr_Given && st.SpaceGroup.Multiplicity > 0) {
        TSML_Export::Write_PDB_File(st.Cell, st.SpaceGroup, st.Atoms, stem);
        if (!TSML_Export::Err_Export.Err_Flag) written.push_back(stem + ".pdb");
        said();
    }
    if (have_map) {
        TSML_Export::Write_Grid_File(st.RHO, g[0], g[1], g[2], st.Cell, st.Title, stem, "P");
        if (!TSML_Export::Err_Export.Err_Flag) written.push_back(stem + ".pgrid");
        said();
    }
}

} // namespace

int Run_Fourier(Fourier_State& st, std::span<const std::string> args) {
    Init_Fourier_State(st);
    Read_Command_Line(st, args);
    st.Cpu_Start = cpu_seconds();
    // The run's files go in place together at its end: a failed or stopped run leaves the old ones.
    if (!st.Run_Failed) Tessera::begin_job_results(Tessera::trim(st.Job_Code));
    const Tessera::Result_Set_Scope drop_staged;
    if (!st.Run_Failed) Open_Run_Files(st);
    if (!st.Run_Failed) Read_Command_File(st);
    if (!st.Run_Failed) Check_Input_Data(st);
    if (!st.Run_Failed) {
        if (st.Mem_Map)
            Read_Mem_Density(st);
        else
            Fourier_Synthesis(st);
    }
    if (!st.Run_Failed && st.Scan_Given == 1) Search_Peaks(st);
    if (!st.Run_Failed && st.Listing) Write_Fourier_Listing(st, *st.Listing);
    if (!st.Run_Failed && st.Bin_Given == 1) Write_Map_Binary(st);
    std::vector<std::string> written;
    if (!st.Run_Failed && st.Listing) written.push_back(Tessera::trim(st.Output_File));
    if (!st.Run_Failed && st.Scan_Given == 1) written.push_back(Tessera::trim(st.Peaks_File));
    if (!st.Run_Failed && st.Bin_Given == 1) written.push_back(Tessera::trim(st.Bin_File));
    write_exports(st, written);
    Release_Map_Arrays(st);
    st.Cpu_End = cpu_seconds();
    Write_Run_End(st, Listing_Or_Screen(st));
    // The listing with the results, all put in place together; a failed run's listing alone, its
    // results dropped (the old ones stay). A listing that did not reach the disk is a failed run.
    if (st.Listing == &st.Listing_Stream) {
        const std::string out = Tessera::trim(st.Output_File);
        if (st.Run_Failed) Tessera::discard_results();
        std::string why, failed_file;
        if (!Tessera::write_whole_file(out, st.Listing_Stream.view(), why, false))
            Fourier_Screen_Error(st, Tessera::output_error_message(out, why));
        else if (!st.Run_Failed && !Tessera::commit_results(failed_file, why))
            Fourier_Screen_Error(st, Tessera::write_error_message(failed_file, why));
        else if (!st.Run_Failed && st.Screen != nullptr)
            for (const std::string& l : Tessera::read_only_results_kept()) *st.Screen << l << '\n';
    }
    Tessera::discard_results();
    const bool failed = st.Run_Failed;
    // The terminal's one line of a run that did its job; a stop said its message there already.
    if (st.Screen != nullptr && st.Screen != st.Listing) {
        if (!failed) {
            std::string names;
            for (const auto& w : written) names += (names.empty() ? "" : ", ") + w;
            *st.Screen << " => Fourier Program finished OK, files written: " << names << '\n' << std::flush;
        } else if (st.Listing) {
            *st.Screen << " => Fourier Program finished in Error (see " << Tessera::trim(st.Output_File) << ")\n"
                       << std::flush;
        }
    }
    Close_Fourier_Units(st);
    return failed ? 1 : 0;
}

} // namespace Fourier
