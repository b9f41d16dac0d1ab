// The run driver: the clock, the control file and the listings opened, their head, the control file
// read, the set-up, the cycles or a global search, the final output and the listings' tail.
#include "refine/run/run_driver.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "math/findfmt.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/units.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/controlfile/line_source.hpp"
#include "refine/run/refinement_cycles.hpp"
#include "refine/run/sequential_series.hpp"
#include "refine/search/search.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/setup/setup_run.hpp"
#include "refine/state/written_files.hpp"

namespace refine {

namespace {

void both_listings(const Run_Streams& io, std::string_view line) {
    io.out.write(line);
    io.sum.write(line);
}

void stop_on_run_error(Engine_State& st, const Run_Host& h) {
    if (st.Run.Run_Error_Flag != 0) Stop_Warning_Message(st.Msg, h.host, st.Run.Run_Error_Text.trimmed(), 1);
}

// The reader's or the set-up's report: the heading, the stored lines and the control file's name, on
// the screen and in the listing (a user who reads only the .out learns why the run stopped), then the
// stop.
void stop_on_reading_error(Engine_State& st, const Run_Host& h, std::string_view heading,
                           const std::vector<std::string>& message, const std::string& control_file) {
    std::vector<std::string> lines{std::string(heading)};
    lines.insert(lines.end(), message.begin(), message.end());
    lines.push_back(" => Control file: " + control_file);
    const bool listing = h.streams.out.is_open();
    for (const auto& l : lines) {
        Write_Message_Line(st.Msg, l);
        if (listing) h.streams.out.write(l.substr(0, l.find_last_not_of(' ') + 1));
    }
    // The stop carries the whole report, for the error stream of the console.
    try {
        Stop_Warning_Message(st.Msg, h.host, " Program interrupted", 1);
    } catch (const Fatal_Stop& e) {
        throw Fatal_Stop(e.what(), e.status, Stop_Report_Text(lines));
    }
}

// The set-up's faults in the number scanner's status.
std::vector<std::string> scanner_message() {
    const auto& f = TSML_Text_Tools::FindFMT_Status;
    std::vector<std::string> m;
    for (int i = 0; i < f.Mess_Count && i < static_cast<int>(f.Mess_Lines.size()); ++i)
        m.push_back(f.Mess_Lines[static_cast<std::size_t>(i)].text);
    return m;
}

std::string two(int v) { return Tessera::fmt_I(v, 2, 2); }

} // namespace

Job_Lock::Job_Lock(std::string_view job_code)
    : path(std::filesystem::path(std::string(job_code) + ".pcr").replace_extension(".lock").string()) {
    long holder = 0;
    std::string why;
    held = Tessera::lock_job_file(path, holder, why, &previous);
    if (!held)
        refusal = why.empty()
                      ? " => The job " + std::string(job_code) + " is being run in this folder by process " +
                            (holder > 0 ? std::to_string(holder) : std::string("(unknown)")) +
                            ": one run of a job at a time"
                      : " => Error opening file: " + path + " (" + why + ")";
}

Job_Lock::~Job_Lock() {
    if (held) Tessera::unlock_job_file(path);
}

std::string Listing_Head_Lines() {
    const std::string indent(8, ' ');
    const std::string stars(58, '*');
    return "\n\n" + indent + stars + "\n" + indent + std::string(Program_Line) + "\n" + indent + stars + "\n" +
           "                       M U L T I -- P A T T E R N                 \n"
           "            Rietveld, Profile Matching & Integrated Intensity     \n"
           "                 Refinement of X-ray and/or Neutron Data\n\n\n";
}

std::string Screen_Date_Line(std::string_view label, const Date_Time_Text& d) {
    const auto& v = d.values;
    return std::string(label) + "Date:" + two(v[2]) + "/" + two(v[1]) + "/" + Tessera::fmt_I(v[0], 4, 4) +
           "  Time => " + two(v[4]) + ":" + two(v[5]) + ":" + two(v[6]) + "." + Tessera::fmt_I(v[7], 3, 3);
}

int Run_Refinement(Engine_State& st, Run_Host& h, int read_new, std::optional<int> plot_request) {
    Report_CPU_Time(st.Msg, h.clock, 1);
    st.Run.Run_Error_Flag = 0;
    Tessera::clear_write_failures(); // a run answers for its own files only

    Open_Run_File(st, h.files, read_new == 1 ? -1 : 1, 1, 1);
    stop_on_run_error(st, h);
    const std::string control_file = h.files.Full_File_Name;
    // Before the listings open, and again once the data files' names are known.
    auto refuse_pipes = [&] {
        if (const std::string why = Job_Files_Problem(st); !why.empty()) {
            st.Run.Run_Error_Text = " => " + why + ": the files of a job must be regular files";
            st.Run.Run_Error_Flag = -1;
            stop_on_run_error(st, h);
        }
    };
    refuse_pipes();
    // One run of a job in its folder at a time: a second one would mix its listings with the first's. Let
    // go when the run ends, however it ends (a window runs one job after another in one process).
    const Job_Lock lock(Job_Code(st.Pat).trimmed());
    if (!lock.held) {
        st.Run.Run_Error_Text = lock.refusal;
        st.Run.Run_Error_Flag = -1;
        stop_on_run_error(st, h);
    }
    const Tessera::Job_Holder& previous = lock.previous;
    // A stop at any moment leaves the old results or the new ones: the new ones go in place together,
    // and only when the run did its job. A run that fails on the way leaves every old result as it was
    // and keeps its listing where its last line says.
    Begin_Run_Results(std::filesystem::path(control_file).replace_extension().string());
    const std::string listing = Job_Code(st.Pat).trimmed() + ".out";
    // The failed run's listing ends with the reason (when its writer did not list it) and where it is
    // kept.
    auto keep_listing = [&st, &h, listing](std::string_view reason) {
        for (const Run_Stream& s : {h.streams.out, h.streams.sum, h.streams.magdom}) s.close();
        Tessera::close_units_written_anew();
        const std::string where = Failed_Run_Listing_Name(listing);
        const std::string staged = Tessera::current_result_file(listing);
        std::vector<std::string> tail;
        const std::string said = Tessera::trim_both(std::string(reason));
        std::string text;
        if (staged != listing && Tessera::read_regular_file(staged, text)) {
            const std::size_t from = text.size() > 2000 ? text.size() - 2000 : 0;
            if (!said.empty() && said != "Program interrupted" && text.find(said, from) == std::string::npos)
                tail.push_back(" " + said);
            if (where != listing)
                tail.push_back(" => The previous results are left as they were; this listing: " + where);
        }
        if (!tail.empty() && h.streams.out.open(listing, Tessera::Unit_Action::Append) == 0) {
            for (const std::string& l : tail) h.streams.out.write(l);
            h.streams.out.close();
        }
        std::string lost;
        const std::string kept = Keep_Failed_Run_Listing(listing, &lost);
        if (!kept.empty() && kept != listing)
            Write_Message_Line(st.Msg,
                               " => The previous results are left as they were; this run's listing: " + kept);
        else if (!lost.empty())
            Write_Message_Line(st.Msg, " => The previous results are left as they were; this run's listing could not"
                                       " be kept as " + lost + ": its messages are the ones above");
    };
    auto body = [&]() -> int {
        Open_Run_File(st, h.files, 2, 1, 1);
        stop_on_run_error(st, h);

        const Run_Streams& io = h.streams;
        // The head, line by line on each listing (the text ends with its own line end).
        const std::string head = Listing_Head_Lines();
        for (std::size_t at = 0; at < head.size();) {
            const std::size_t end = head.find('\n', at);
            both_listings(io, std::string_view(head).substr(at, end - at));
            at = end + 1;
        }
        const Date_Time_Text start = Write_Date_Time(h.clock);
        st.Run.Run_Start_Date = start.text;
        both_listings(io, start.text);
        both_listings(io, "");
        std::vector<std::string> completed, kept;
        for (const std::string& name : Remove_Stale_Rewrites(control_file, previous, &completed, &kept))
            io.out.write(" => Removed the temporary file of an interrupted rewrite: " + name);
        for (const std::string& name : completed)
            io.out.write(" => Put in place the result of a run killed as it put its results in place: " +
                         name);
        for (const std::string& name : kept) {
            const std::string line = " => Kept as it stands, changed since a run was killed as it put its results in "
                                     "place (that run's results not put in place): " + name;
            io.out.write(line);
            Write_Message_Line(st.Msg, line);
        }
        Write_Message_Line(st.Msg, "");
        Write_Message_Line(st.Msg, Screen_Date_Line(" => START ", start));
        both_listings(io, " => PCR file code: " + Job_Code(st.Pat).trimmed());
        Write_Message_Line(st.Msg, " => Reading control file *.PCR ...");

        int status = 0;
        Control_File_Status read;
        st.Run.Control_File_Read.reset();
        // Read once, whole: its lines for the reader, its bytes for the check before the rewrite.
        if (std::string text; !Tessera::read_regular_file(control_file, text)) {
            st.Run.Run_Error_Text = " => Error opening file: " + control_file + " Unit: 1";
            st.Run.Run_Error_Flag = -1;
        } else {
            Line_Source src = Line_Source::From_Text(text, control_file);
            // The rewrite replaces the ".pcr" file only while it holds what was read here.
            if (read_new != 1) st.Run.Control_File_Read = std::move(text);
            read = Read_Control_File(st, src, plot_request.value_or(0));
        }
        stop_on_run_error(st, h);
        if (!read.ok())
            stop_on_reading_error(st, h, " Error reading the PCR file:", read.message, control_file);

        refuse_pipes();

        // A single-pattern run names its files without suffix whatever ran before it in this process.
        if (st.Ctl.Num_Patterns > 1)
            Open_Run_File(st, h.files, 1000, 1, 1);
        else
            st.Run.Multi_Pattern_Flag = false;

        Setup_Run(st, h.files);
        Tessera::test_stop_point("setup");
        stop_on_run_error(st, h);
        if (TSML_Text_Tools::FindFMT_Status.Err_Code > 0)
            stop_on_reading_error(st, h,
                                  " Error during treating the content of the PCR file:", scanner_message(),
                                  control_file);

        switch (std::abs(st.Ctl.ICRYG)) {
        case 3: Simulated_Annealing_Run(st, 1, st.Ctl.NRELL);
            break;
        case 2: MonteCarlo_Start_Search(st, 1);
            break;
        default:
            Refinement_Cycles(st, status, st.Ctl.MAXS);
            break;
        }
        if (status == 0) Write_Final_Output(st, io, h.files);

        Report_CPU_Time(st.Msg, h.clock, 2, io);
        const Date_Time_Text end = Write_Date_Time(h.clock);
        both_listings(io, "");
        both_listings(io, " => Run finished at: " + end.text);
        Write_Message_Line(st.Msg, "");
        Write_Message_Line(st.Msg, Screen_Date_Line(" => END   ", end));
        io.out.close();
        io.sum.close();
        io.magdom.close();                   // the domain file belongs to one run
        Tessera::close_units_written_anew(); // a result file left open goes in place with the others
        // Listings cut short at their end (a full disk) make the run fail, in a series too.
        Stop_On_Write_Failure(st.Msg);
        // A run whose cycles ended abnormally (divergence, singular parameter) has no result: a single run
        // exits non-zero; the sequential mode takes the status and stops.
        if (status != 0) {
            keep_listing({});
            if (!st.Run.Seq_Mode_Flag) throw Fatal_Stop(" Abnormal end of the cycles", status);
            return status;
        }
        // A series run's calculated patterns and numbered copies go in place with its results.
        if (st.Run.Seq_Mode_Flag)
            if (const std::string why = Stage_Series_Files(st); !why.empty()) Stop_Warning_Message(st.Msg, why, 1);
        Tessera::test_stop_point("final");
        Put_Run_Results_In_Place(st.Msg);
        return status;
    };
    try {
        return body();
    } catch (const Fatal_Stop& e) {
        keep_listing(e.what());
        throw;
    } catch (...) {
        keep_listing({});
        throw;
    }
}

} // namespace refine
