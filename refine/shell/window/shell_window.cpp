// wcrvk's window, menu and event loop, the message pane and boxes behind the engine's messages, the
// command line, Load and Run, the windowed sequential mode and the live plot with its rubber-band zoom.
// The program is single-threaded: while a run goes on the loop is not served, and only the pane and
// the plot are repainted between cycles.
#include "shell_window.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <system_error>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "gk/menus.hpp"
#include "gk/os.hpp"
#include "gk/panes.hpp"
#include "live_plot_model.hpp"
#include "live_plot_view.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/units.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/data/data_file.hpp"
#include "refine/host/host_services.hpp"
#include "refine/host/run_files.hpp"
#include "refine/run/sequential_series.hpp"
#include "shell_startup.hpp"

namespace refine {

namespace fs = std::filesystem;

namespace {

// A name of exactly 512 characters still passes check_name and 513 is refused. Series data codes
// get eight characters less, because a file number is still to be joined to them.
constexpr std::size_t Name_Limit = 512; // Job_Code and Dat_File fields
constexpr std::size_t Ext_Limit = 6;    // Dat_Ext field, dot included
constexpr int Plot_Pane = 2;
constexpr const char* Pcr_Filter = "PCR files|*.pcr;*.new|";

// The first three characters in lower case, so that command_line takes "SEQ", "Sequential" or
// "cyclic" alike; a shorter word comes back whole. The cast to unsigned char keeps tolower defined
// for bytes above 127.
std::string lower3(const std::string& s) {
    std::string t = s.substr(0, 3);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The error_code form makes a path that cannot be examined count as absent instead of throwing,
// and a folder is not a file. Relative names are looked up in the process's folder, so change_dir
// has to come first.
bool file_exists(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(name), ec);
}

gk::Menu_Item check_item(const char* text, int command, bool checked) {
    gk::Menu_Item i = gk::make_menu_item(text, command);
    i.checkable = true;
    i.checked = checked;
    return i;
}

// The callbacks given to the engine by install_messages hold this object's address, so it must
// stay in place and outlive every run made with st. Shell_Main keeps it in one scope for that
// purpose.
struct Shell {
    Shell_Program& p;
    std::unique_ptr<Engine_State> st = Make_Engine_State();
    // 6 stands for the message pane, and another number is the unit of an open log file. Change it
    // through set_unit only, which keeps the engine's own flag in step.
    int message_unit = 6;
    std::string current_dir;
    fs::path last_dir_file;
    std::string last_dir_note; // the settings went to the per-user folder instead of the install folder
    // False turns write_last_dir into a successful no-op, so a place that cannot be written does
    // not by itself change the exit status.
    bool last_dir_usable = false;
    float shorten = 0.7f;
    // The words after "seq" on the command line. sequential_mode empties it once the series is
    // about to start, so the next Run opens the dialog; a series refused earlier, as by the job's
    // lock, leaves it for another try.
    std::string series_request;
    Sequential_Series series; // save flags set by a request stay for later series
    bool no_data_file = false;
    // Opens Run, Edit PCR, the zoom and the redraw on resizing. It is set only after the command
    // line or Load has done its work.
    bool control_known = false;
    bool running = false; // a run holds the loop
    std::chrono::steady_clock::time_point last_pump{};

    // Live plot.
    bool plot_initialised = false, plot_reset = false, plot_drawn = false;
    // The limits in view, shared by the drawing, the rubber band and the mouse. They are taken
    // from the pattern at the first plot call after a reset and replaced by a zoom, and they hold
    // from one cycle to the next.
    Live_Plot_Ranges ranges;
    // The cycle last drawn, kept so that a zoom or a resize can draw the same picture again
    // without the engine.
    int plot_cycle = 0;
    // The picture's back bitmap, 0 while there is none. Shell has no destructor for it: draw_plot
    // frees the previous one and Shell_Main the last.
    int bitmap = 0;
    bool rubber = false;
    // The band's two corners in plot units: the first stays where the button went down, the second
    // follows the mouse.
    double rx0 = 0, ry0 = 0, rx1 = 0, ry1 = 0;

    explicit Shell(Shell_Program& program) : p(program) {}

    // ---- Messages ---------------------------------------------------------------------------------
    void pane(std::string_view line) {
        gk::text_window_append(0, line);
        pump(false);
    }
    // The pane and the plot are repainted now and then while a run holds the loop; a close of the
    // window then asks whether to stop the run.
    void pump(bool now) {
        // Unless `now` is set, calls within 150 ms of the last repaint return at once, so an
        // engine writing a line every millisecond costs about seven repaints a second and not a
        // thousand.
        const auto t = std::chrono::steady_clock::now();
        if (now || t - last_pump > std::chrono::milliseconds(150)) {
            last_pump = t;
            gk::process_pending();
            // Close requests are taken here only during a run; otherwise they reach loop() as
            // ordinary messages and end the program there.
            if (running && gk::take_close_request(0)) ask_stop();
        }
    }
    // Yes: the stop of SIGTERM, as crvk's (the run's temporaries removed, the files of the previous run
    // kept, status 143); the program ends with it.
    void ask_stop() {
        // Answer 1 is Yes, and any other answer lets the run go on. The raised signal meets the
        // handling that the program's main set up with stop_on_interrupt before the window
        // existed.
        if (gk::message_box(gk::Box_Buttons::Yes_No, gk::Box_Icon::Question, 2,
                            "The refinement is still running. Stop it?\rwcrvk then ends; the files of the "
                            "previous run are kept.",
                            "Stop the run") == 1)
            std::raise(SIGTERM);
    }
    // Both values change together: unit 6 clears to_file, a log unit sets it. Setting one alone
    // would leave the engine and line() with different ideas of where messages go.
    void set_unit(int u) {
        message_unit = u;
        st->Msg.to_file = u != 6;
    }
    void line(std::string_view s) {
        // With a log unit set, the line goes to the file, an empty one as two blanks. If the write
        // reports an error, control falls through to the pane, so the text is still seen.
        if (message_unit != 6 && Tessera::write_record(message_unit, s.empty() ? std::string_view("  ") : s) == 0) return;
        pane(s);
    }
    // Static because p.host belongs to the caller and outlives the Shell: a box bound to this
    // object would be left dangling there. Every icon other than Stop is shown as an exclamation
    // mark.
    static void box(std::string_view text, std::string_view title, Box_Icon icon) {
        gk::message_box(gk::Box_Buttons::Ok, icon == Box_Icon::Stop ? gk::Box_Icon::Stop : gk::Box_Icon::Exclamation, 1,
                        text, title);
    }
    // Only a Finish request is passed on as true. A Stop request is answered by the message
    // routine and not by the return value.
    bool stop_requested() {
        switch (Read_Stop_Request(Stop_Request_File(p.host.host.places))) {
        case Stop_Request::Stop: Stop_Warning_Message(st->Msg, p.host.host, "CORVALIN INTERRUPTED", 0); return false;
        case Stop_Request::Finish: return true;
        case Stop_Request::None: return false;
        }
        return false;
    }
    // Replaces the engine's whole message interface, so main calls it before anything that may
    // speak. The functions capture `this`, and the plot callback is what brings each cycle to
    // update_live_plot.
    void install_messages() {
        Message_Interface m;
        m.line = [this](std::string_view s) { line(s); };
        // There is no console to read from, so a question of the engine gets an empty answer at
        // once instead of blocking the window.
        m.read_answer = [] { return std::string(); };
        m.stop_requested = [this] { return stop_requested(); };
        m.live_plot = [this](int n) { update_live_plot(n); };
        m.to_file = false;
        m.ints_layout = Ints_Layout::Window;
        m.message_box = box;
        st->Msg = m;
        // The box is set a second time because some messages are given st->Msg alone and others go
        // with the host; both must end in the same window box.
        p.host.host.message_box = box;
        p.host.host.reads_stop_requests = true;
        p.host.host.ints_layout = Ints_Layout::Window;
    }
    void error_box(const std::string& text) { Show_Error_Box(st->Msg, p.host.host, text); }
    void say(std::string_view text) { Write_Message_Line(st->Msg, text); }

    // ---- Names ------------------------------------------------------------------------------------
    void check_name(const std::string& name) {
        if (name.size() > Name_Limit) Stop_Warning_Message(st->Msg, " => File name too long: " + name, 1);
    }
    // The field keeps the code as given, while the name shown by the window is trimmed: " lab "
    // shows lab.pcr. A blank code shows an empty name, not a bare ".pcr".
    void set_job(const std::string& code) {
        check_name(code);
        Job_Code(st->Pat) = code;
        const std::string name = Tessera::trim_both(code);
        if (gk::window_exists(0)) gk::window_file(0, name.empty() ? std::string() : name + ".pcr");
    }
    // Sets the data name and extension of the first pattern as a pair. Both lengths are checked
    // before either field is written.
    void set_data(const std::string& code, const std::string& ext) {
        check_name(code);
        // As the console: a longer extension cut to its field would run on another file.
        if (ext.size() > Ext_Limit) Stop_Warning_Message(st->Msg, " => Data-file extension too long: " + code + ext, 1);
        st->Pat.Dat_File(1) = code;
        st->Pat.Dat_Ext(1) = ext;
    }
    std::string job() const { return Job_Code(st->Pat).trimmed(); }
    void change_dir(const std::string& folder) {
        if (!folder.empty()) gk::os::change_folder(folder);
    }

    // The data file of the job by its extensions, else the "Select data file" dialog; false on Cancel.
    bool find_or_choose_data() {
        // A file found by the job's own name leaves Data_File_Named at 0; one picked in the dialog
        // sets it to 1. Callers set the job and the folder first, since the search goes by them.
        if (const auto ext = Find_Data_Extension(job())) {
            set_data(job(), *ext);
            st->Rec.Data_File_Named = 0;
            return true;
        }
        // The chooser takes the starting folder in this string and gives the chosen path back in
        // it, so current_dir itself is not touched by the dialog.
        std::string name = current_dir;
        if (gk::file_chooser(gk::Open_File, Data_File_Chooser_Filter, "Select data file", name) != 1) {
            // Cancel blanks both fields, so the data file of an earlier job cannot stay attached
            // to this one.
            set_data("", "");
            return false;
        }
        std::string folder, file;
        Split_Path(name, file, folder);
        // A data file of another folder keeps that folder in its name, so the control file stays found.
        const std::string keep = fs::path(folder) == fs::path(current_dir) || folder.empty() ? "" : folder;
        // The extension already in the field goes in as the default for a file name without one,
        // and the result lands in the same variable.
        std::string code, ext = st->Pat.Dat_Ext(1).trimmed();
        Split_Data_Name(file, ext, code, ext);
        // The folder is joined to the code without adding a separator, so it has to end with one:
        // "/data/" and "run1" give "/data/run1".
        set_data(keep + code, ext);
        st->Rec.Data_File_Named = 1;
        return true;
    }

    // Whole, through the checked writer; false after the failure's message (an older file stays whole).
    bool write_last_dir() {
        // An unusable place counts as success here: settings has already found that nothing can be
        // kept, and the exit status should tell only of a write that was expected to work.
        if (!last_dir_usable) return true;
        std::error_code ec;
        // The error code is not looked at, because a folder that could not be made shows itself as
        // the failure of the write below, with its message.
        if (!last_dir_file.parent_path().empty()) fs::create_directories(last_dir_file.parent_path(), ec);
        const std::string name = last_dir_file.string();
        // The file holds two lines, the folder and then the job: folder /work/ with job lab gives
        // "/work/" and "lab".
        if (std::string why; !Tessera::write_whole_file(name, current_dir + '\n' + job() + '\n', why, false)) {
            say(" => " + Tessera::output_error_message(name, why));
            return false;
        }
        return true;
    }

    // ---- Start-up ---------------------------------------------------------------------------------
    void settings(bool with_args) {
        // Runs before open_window, which needs the window fraction read here. There is no pane
        // yet, so the note about the settings' folder is stored and main says it once the window
        // is open.
        const Install_Places& places = p.host.host.places;
        shorten = Read_Window_Fraction(Settings_Read_File("corvalin.dim", places));
        // written where it can be, with a note when that is not the install folder
        const Settings_Target target = Settings_Write_File("corvalin.dir", places);
        last_dir_file = target.file;
        last_dir_note = target.note;
        std::error_code ec;
        // the program works in the folder it was started from, never in the last session's
        current_dir = With_Separator(gk::os::current_folder());
        // The folder must exist before the probe below, as opening a stream creates a file but no
        // folders.
        if (!last_dir_file.parent_path().empty()) fs::create_directories(last_dir_file.parent_path(), ec);
        // Append mode creates an absent file and leaves the content of an existing one alone. The
        // temporary stream is closed at the end of this statement, before the file may be
        // rewritten.
        last_dir_usable = static_cast<bool>(std::ofstream(last_dir_file, std::ios::app)); // a probe: no byte
        // With command-line words the stored session is emptied at once; if even that fails, the
        // place is treated as unusable for the rest of the program.
        if (std::string why; with_args && last_dir_usable && !Tessera::write_whole_file(last_dir_file.string(), "", why, false))
            last_dir_usable = false;
        change_dir(current_dir);
    }

    void open_window() {
        // The resources come first, because the window names its menu by number and the menu must
        // be known by then.
        gk::install_resources(Shell_Resources());
        gk::Window_Options w;
        w.title = "Corvalin Program";
        // A screen of 1920 by 1080 with the default fraction 0.7 gives a window of 1344 by 756,
        // rounded to whole units.
        w.width = static_cast<int>(std::lround(gk::screen_width() * shorten));
        w.height = static_cast<int>(std::lround(gk::screen_height() * shorten));
        w.menu = Shell_Menu;
        gk::window_open(w);
        gk::split_text_and_drawing(0, false);
        // The zoom needs both messages: without moves the rubber band would not follow, and
        // without the release no zoom would be made.
        gk::message_enable(gk::Mouse_Up, true);
        gk::message_enable(gk::Mouse_Move, true);
        // The layer repaints a pane from its back image by itself.
        gk::message_enable(gk::Expose, false);
        gk::process_pending();
        gk::graphics_select_window(0, Plot_Pane);
        gk::graphics_clear(Live_White);
    }

    // Sets both check marks explicitly on every call, so exactly one is on and they agree with the
    // engine's flag. The window must be open.
    void mode(bool sequential) {
        st->Run.Seq_Mode_Flag = sequential;
        gk::select_window(0);
        gk::menu_check(Cmd_Mode_Sequential, sequential);
        gk::menu_check(Cmd_Mode_Normal, !sequential);
    }

    // Needs at least one word, which main makes sure of. A first word beginning with seq or cyc
    // starts a series with the rest; otherwise it names the control file and a second word may
    // name the data. Either way the run is over when this returns.
    void command_line(const std::vector<std::string>& args) {
        const std::string& first = args.front();
        if (lower3(first) == "seq" || lower3(first) == "cyc") {
            std::string request;
            // The words are joined by single blanks without the first: "seq lab data 1 5" becomes
            // "lab data 1 5", which is split again by the request's parser.
            for (std::size_t i = 1; i < args.size(); ++i) request += (i > 1 ? " " : "") + args[i];
            series_request = Tessera::adjustl(request);
            mode(true);
            if (series_request.find("multi_pattern") != std::string::npos) no_data_file = true;
            sequential_mode(series_request);
            control_known = true;
            return;
        }
        const Control_Argument c = Read_Control_Argument(first, current_dir);
        // The folder split from the argument becomes the process's folder before the scan below,
        // which opens the control file by its bare job name.
        current_dir = c.folder;
        set_job(c.job_code);
        change_dir(current_dir);

        no_data_file = false;
        const Control_Scan scan = Scan_Command_Control_File(job() + ".pcr");
        if (!scan.opened) Show_Error_Box(st->Msg, p.host.host, "! Error opening the " + job() + ".pcr file !", "Error Message");
        no_data_file = scan.no_data_file;
        // A control file that names its own data files takes no other (a name of an earlier job stays out).
        if (no_data_file) st->Rec.Data_File_Named = 0;
        // A calculation has no measured file, so the data fields take the job's name and a blank
        // extension.
        if (scan.job_is_calculation) set_data(job(), "");
        if (!no_data_file) {
            bool found = false;
            if (args.size() >= 2) {
                std::string code, ext;
                Split_Data_Name(args[1], "", code, ext);
                // Taken before the default extension is put in, so the test sees the word as it
                // was typed.
                st->Rec.Data_File_Named = Data_Word_Names_A_File(job(), code, ext) ? 1 : 0;
                if (ext.empty()) ext = ".dat";
                set_data(code, ext);
                // A .int file beside the given name also counts as found, though the extension
                // field is left as it is. A word "run7" without an extension is accepted if
                // run7.dat or run7.int exists; otherwise the search by the job's name and then the
                // dialog follow.
                found = !code.empty() && (file_exists(code + ext) || file_exists(code + ".int"));
            }
            if (!found) find_or_choose_data();
        }
        mode(false);
        run_once();
        control_known = true;
    }

    // ---- Menu actions -----------------------------------------------------------------------------
    // The screen banner of a run (its last line names the platform) or of a series ("Sequential Mode").
    void banner(std::string_view last) {
        const std::string stars = "  " + std::string(58, '*');
        for (const std::string& l :
             {std::string(), stars, "  " + std::string(Program_Line), stars,
              std::string("                  M U L T I -- P A T T E R N                "),
              std::string("       Rietveld, Profile Matching & Integrated Intensity"),
              std::string("           Refinement of X-ray and/or Neutron Data"), std::string(last), std::string()})
            say(l);
    }

    // Holds the loop until the engine returns. `running` is true for just that time, which lets
    // pump ask about a close request.
    int run(int read_new, std::optional<int> plot) {
        gk::cursor_shape(gk::Cursor::Busy);
        // The destructor puts the arrow back and clears `running` on every way out, also when a
        // fatal stop is thrown through this function; otherwise a later repaint would still offer
        // to stop a finished run.
        struct Arrow {
            bool& running;
            ~Arrow() {
                running = false;
                gk::cursor_shape(gk::Cursor::Arrow);
            }
        } arrow{running};
        running = true;
        // A run function supplied in p takes the engine's place, with the same arguments.
        return p.run ? p.run(*st, p.host, read_new, plot) : Run_Refinement(*st, p.host, read_new, plot);
    }

    void run_once() {
        gk::graphics_select_window(0, Plot_Pane);
        gk::graphics_clear(Live_White);
        // In sequential mode Run repeats the series request still waiting, or with an empty one
        // opens the series dialog.
        if (st->Run.Seq_Mode_Flag) {
            if (series_request.find("multi_pattern") != std::string::npos) no_data_file = true;
            sequential_mode(series_request);
            return;
        }
        banner("              (Multi_Pattern:  Linux-version)");
        st->Run.Parval_Count = 0;
        run(0, 1);
        // Only marks the ranges as stale: the finished picture stays and can be zoomed, and the
        // next run's first plot call takes new limits.
        plot_reset = true;
        pump(true);
    }

    // Load: false when the user cancelled a dialog.
    bool load_control_file() {
        st->Run.Seq_Mode_Flag = false;
        // The name is blanked but the extension kept, since find_or_choose_data uses it as the
        // default for the file chosen next.
        set_data("", st->Pat.Dat_Ext(1).trimmed());
        std::string name = current_dir;
        if (gk::file_chooser(gk::Open_File, Pcr_Filter, "Select input PCR file", name) != 1) return false;
        std::string file;
        // The chosen file's folder becomes current_dir here, and the process moves there before
        // the bare file names below are used.
        Split_Path(name, file, current_dir);
        change_dir(current_dir);
        const std::size_t dot = file.find_last_of('.');
        const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
        // Choosing lab.new copies lab.pcr, if there is one, to lab.pcr.bak, then lab.new over
        // lab.pcr, and goes on with lab.pcr. The backup has to be made first, or it would hold the
        // new content.
        if (ext.find("new") != std::string::npos || ext.find("NEW") != std::string::npos) {
            // The .new file replaces the control file; the control file it replaces is kept as .pcr.bak.
            const std::string pcr = file.substr(0, dot) + ".pcr";
            if (file_exists(pcr)) gk::os::copy_file(pcr, pcr + ".bak");
            gk::os::copy_file(file, pcr);
            file = pcr;
        }
        no_data_file = false;
        const Load_Scan scan = Scan_Loaded_Control_File(file, file);
        if (!scan.error.empty()) error_box(scan.error);
        no_data_file = scan.no_data_file;
        const std::size_t cut = file.find_last_of('.');
        set_job(cut == std::string::npos ? file : file.substr(0, cut));
        // A file whose job type was not found counts as type 0 and so goes on to the search for a
        // data file.
        const int jt = scan.job.value_or(0);
        // These job types, like a control file that names its own data, need no search: the data
        // name follows the job, the extension is blank and no dialog appears.
        if (jt == 2 || jt == 3 || jt == -3 || no_data_file) {
            set_data(job(), "");
            st->Rec.Data_File_Named = 0;
            return true;
        }
        return find_or_choose_data();
    }

    // The editor is started without waiting, so the window stays usable beside it. The layer's own
    // error box is switched off because a failed start is told here, with the editor's name.
    void edit_control_file() {
        gk::Run_Options o;
        o.wait = false;
        o.error_box = false;
        const gk::Run_Result r = gk::run_program({p.editor, job() + ".pcr"}, o);
        if (!r.ok()) error_box("! The control-file editor " + p.editor + " could not be started: " + r.message + " !");
    }

    // ---- Sequential mode --------------------------------------------------------------------------
    bool ask_series_options(Sequential_Series& s) {
        // The dialog opens blank each time, whatever `s` holds from an earlier series. `s` is
        // written only after OK has passed all checks, so Cancel leaves it as it was.
        gk::dialog_load(Series_Dialog);
        for (int f : {Series_Job, Series_Data, Series_Ext}) gk::put_string(f, "");
        for (int f : {Series_First, Series_Last}) gk::put_integer(f, 0);
        for (int f : {Series_Save_Prf, Series_Save_Hkl, Series_Save_Mic, Series_Save_Dis, Series_Save_Calc})
            gk::put_check(f, 0);
        gk::dialog_show(Series_Dialog, gk::Show_Mode::Semi_Modeless);
        bool ok = false;
        while (true) {
            const gk::Message m = gk::wait_message();
            // This inner loop takes over from loop() while the dialog is open. Messages of other
            // windows are dropped, so a menu choice cannot start a run underneath it.
            if (m.dialog != Series_Dialog && m.win != Series_Dialog) continue;
            if (m.type == gk::Close_Request) break;
            if (m.type != gk::Push_Button) continue;
            // Button 2 is Cancel and button 1 is OK, by the numbers given in Shell_Resources.
            if (m.value1 == 2) break;
            if (m.value1 == Series_Browse) {
                std::string name = current_dir;
                if (gk::file_chooser(gk::Open_File, "Starting PCR File (*.pcr)|*.pcr|", "Select PCR file", name) == 1) {
                    const std::size_t dot = name.find_last_of('.');
                    const std::size_t slash = name.find_last_of('/');
                    // A dot counts as an extension only after the last slash: "/runs.d/lab.pcr"
                    // becomes "/runs.d/lab", while "/runs.d/lab" is left alone.
                    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
                    // The dialog is selected again after a chooser or a message box, so that the
                    // put and get calls address its fields.
                    gk::dialog_select(Series_Dialog);
                    gk::put_string(Series_Job, name);
                }
                continue;
            }
            if (m.value1 == 1) {
                gk::dialog_select(Series_Dialog);
                // The starting file is named with or without its extension; a name that cannot start the
                // series is said here, and the dialog stays for another.
                const std::string code = Window_Job_Code(Tessera::trim_both(gk::get_string(Series_Job)));
                gk::put_string(Series_Job, code);
                std::string ext = Tessera::trim_both(gk::get_string(Series_Ext));
                // The dot is added for the length test: "dat" counts as ".dat", four of the six
                // characters. The field itself is stored as typed, and sequential_mode adds the
                // dot again.
                if (!ext.empty() && ext.front() != '.') ext = "." + ext;
                const std::string data = Tessera::trim_both(gk::get_string(Series_Data));
                std::string problem;
                // The first problem found is the one told. The eight characters added to the data
                // name leave room for the file number, as in the check made when the series
                // starts.
                if (code.empty()) problem = "Give the starting PCR file.";
                else if (code.size() > Name_Limit || data.size() + 8 > Name_Limit)
                    problem = "The file name is too long: " + (code.size() > Name_Limit ? code : data);
                else if (!file_exists(code + ".pcr")) problem = "The starting PCR file " + code + ".pcr is not found.";
                else if (ext.size() > Ext_Limit) problem = "The data-file extension is too long: " + ext;
                if (!problem.empty()) {
                    gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, problem, "Corvalin Sequential Options");
                    gk::dialog_select(Series_Dialog);
                    continue;
                }
                s.job_code = code;
                s.data_code = Tessera::trim_both(gk::get_string(Series_Data));
                s.data_ext = Tessera::trim_both(gk::get_string(Series_Ext));
                s.first = static_cast<int>(gk::get_integer(Series_First));
                s.last = static_cast<int>(gk::get_integer(Series_Last));
                s.save_prf = gk::get_check(Series_Save_Prf) == 1;
                s.save_hkl = gk::get_check(Series_Save_Hkl) == 1;
                s.save_mic = gk::get_check(Series_Save_Mic) == 1;
                s.save_dis = gk::get_check(Series_Save_Dis) == 1;
                s.save_calc = gk::get_check(Series_Save_Calc) == 1;
                // The dialog has no field for the counter, so a start value left by an earlier
                // command-line request is cleared here.
                s.counter_start = 0;
                ok = true;
                break;
            }
        }
        gk::dialog_unload(Series_Dialog);
        return ok;
    }

    // A log line that cannot be written goes to the pane instead of being lost.
    void log(std::string_view l) {
        if (p.host.streams.log.write(l) != 0) pane(l);
    }

    void log_header(const Sequential_Series& s) {
        const std::string five(5, ' '), stars = "   " + std::string(58, '*');
        for (const std::string& l :
             {std::string(), std::string(), five + stars, five + "   " + std::string(Program_Line), five + stars,
              five + "      Rietveld, Profile Matching & Integrated Intensity",
              five + "           Refinement of X-ray and/or Neutron Data",
              five + "        (Multi_Pattern:  Linux-version - Sequential mode)", std::string(),
              std::string("                     L O G   F I L E"), std::string(), std::string()})
            log(l);
        log(" => Analysis of data files of code: " + Tessera::trim(s.data_code));
        // The numbers are set in four columns: 1 and 25 give "between  numbers    1 and   25".
        log("    between  numbers " + Tessera::fmt_I(s.first, 4) + " and " + Tessera::fmt_I(s.last, 4));
        log(" => The code of the starting *.pcr file is:" + Tessera::trim(s.job_code));
    }

    // A request with words is parsed, an empty one opens the dialog. Then come the checks, the
    // job's lock, the log, the probing of the file numbers and the series itself; each early
    // return leaves the later steps undone, and the lock is freed on leaving.
    void sequential_mode(std::string& request) {
        set_job("");
        st->Pat.Dat_Ext(1).clear();
        set_unit(6);
        st->Run.Parval_Count = 0;
        Sequential_Series& s = series;
        const std::string given = Tessera::trim_both(request);
        if (!given.empty()) {
            const std::string code = given.substr(0, std::min(given.find(' '), given.size()));
            std::error_code ec;
            // The starting control file is copied before the series can rewrite it: job lab gives
            // lab_init_save.pcr, over any earlier copy. A failed copy lands in `ec` and does not
            // hold up the series.
            if (file_exists(code + ".pcr"))
                fs::copy_file(code + ".pcr", code + "_init_save.pcr", fs::copy_options::overwrite_existing, ec);
            if (!Parse_Window_Series_Request(given, s)) {
                say("  ==> Error in command line! cmd_line=" + given);
                Stop_Warning_Message(st->Msg, p.host.host, "Corvalin stopped!", 1);
            }
        } else {
            if (!ask_series_options(s)) {
                say("  Sequential run of Corvalin cancelled! ");
                return;
            }
            if (s.data_code.find("multi_pattern") != std::string::npos) no_data_file = true;
            if (s.data_ext.empty()) s.data_ext = ".dat";
        }
        s.multi_pattern = no_data_file;
        if (Tessera::trim(s.job_code).empty()) return;
        check_name(s.job_code);
        // Eight zeros stand for the longest file number, so a data code may have 504 characters at
        // most.
        check_name(s.data_code + "00000000");
        if (!s.data_ext.empty() && s.data_ext.front() != '.') s.data_ext = "." + s.data_ext;
        if (s.data_ext.size() > Ext_Limit) Stop_Warning_Message(st->Msg, " => Data-file extension too long: " + s.data_ext, 1);
        set_job(s.job_code);
        st->Run.Parval_Count = s.counter_start;

        // The job's lock for the whole series, taken before its log is begun anew: no other run or
        // series of the job comes between two of its runs.
        const Job_Lock lock(Tessera::trim(s.job_code));
        // A refused lock returns before the log is opened, so the log of the series that holds the
        // lock is not wiped.
        if (!lock.held) {
            error_box(lock.refusal);
            return;
        }
        const std::string log_name = Tessera::trim(s.job_code) + ".log";
        const Run_Stream& log_file = p.host.streams.log;
        // The log unit belongs to the host and is used by every series, so it is closed before it
        // is opened under the new job's name.
        log_file.close();
        if (log_file.open(log_name, Tessera::Unit_Action::Stream) != 0) {
            error_box("! Error opening the log file " + log_name + " !");
            return;
        }
        log_header(s);
        banner("                           Sequential Mode  ");

        const Series_Numbering n = Probe_Series_Numbering(s);
        if (!n.found) {
            // The name shown in the message uses the smaller number without padding: code run,
            // numbers 7 to 3 and .dat give run3.dat.
            const std::string plain = s.data_code + std::to_string(std::min(s.first, s.last)) + s.data_ext;
            pane("  Command line: " + given);
            pane("  Initial file name: " + plain);
            error_box("Abnormal end... Illegal format of data files' names!: " + plain);
            log_file.close();
            return;
        }
        // These functions refer to locals of this call, which is sound because the series runs to
        // its end before the call returns.
        Series_Front f;
        f.screen = [this](std::string_view l) { pane(l); };
        f.log = [this](std::string_view l) { log(l); };
        f.run = [this, &log_file](Engine_State&) {
            // During each run the engine's messages go to the log, and the series' own lines go to
            // the pane between runs. `Back` restores the pane even if the run throws, so the
            // message of a failure is not sent to the log unit.
            set_unit(log_file.unit());
            struct Back {
                Shell& sh;
                ~Back() { sh.set_unit(6); }
            } back{*this};
            return run(0, std::nullopt);
        };
        // The request is captured by value and printed only for a series given in words; one from
        // the dialog has no command line to show.
        f.after_start = [this, given] {
            if (given.empty()) return;
            pane("  Command line: " + given);
            pane("");
        };
        // Emptied before the series starts, so the same request is not run again by a later Run,
        // even if a run ends in an exception.
        request.clear();
        Run_Sequential_Series(*st, s, n, f);
        set_unit(6);
        const int count = st->Run.Parval_Count;
        if (count == 0) {
            say(" WARNING!: No file processed! Check the input code for data files! ");
        } else {
            Write_Message_Ints(st->Msg, " Number of processed files: ", count, 0.0f, 1, Ints_Layout::Window);
            say(" => Normal end...Details in " + Tessera::trim(s.job_code) + ".log file");
        }
        log_file.close();
        plot_reset = true;
    }

    // ---- Live plot --------------------------------------------------------------------------------
    void clear_plot() {
        gk::graphics_select_window(0, Plot_Pane);
        gk::graphics_clear(Live_White);
        plot_frame(Plot_User_Units(ranges));
    }
    // The same area as in Draw_Live_Picture; the two must agree, because mouse positions are read
    // in these units. With x from 10 to 110, the position 0.15 reads 10, the middle 0.5 reads 60
    // and 0.85 reads 110.
    static void plot_frame(const Live_Plot_Units& u) {
        gk::graphics_area(0.15, 0.15, 0.85, 0.85);
        gk::graphics_units(u.x1, u.y1, u.x2, u.y2);
    }
    void draw_plot() {
        // The picture is built off screen and copied to the pane in one step. The bitmap is made
        // anew each time because the pane's size may have changed.
        const int pp = Live_Plot_Pattern(*st);
        const Live_Picture pic = Live_Plot_Picture(*st, pp, ranges, plot_cycle);
        if (bitmap != 0) gk::bitmap_destroy(bitmap);
        // A pane squeezed to nothing still gets a bitmap of one unit each way.
        bitmap = gk::bitmap_create(std::max(1, gk::pane_width(0, Plot_Pane)), std::max(1, gk::pane_height(0, Plot_Pane)));
        gk::graphics_select_bitmap(bitmap);
        Draw_Live_Picture(pic);
        gk::bitmap_put(bitmap, 0, 0, 0, Plot_Pane);
        // The pane gets the units the picture was drawn with, including the default ones for an
        // empty picture, so that later mouse positions match what is seen.
        plot_frame(pic.empty ? Live_Plot_Units{} : pic.units);
        gk::graphics_flush();
        plot_drawn = true;
    }
    void update_live_plot(int n) {
        // Only the first call, or the first after a finished run, takes the limits from the
        // pattern. Doing so in every cycle would make the axes jump during a run.
        if (!plot_initialised || plot_reset) {
            ranges = Plot_Ranges(*st, Live_Plot_Pattern(*st));
            clear_plot();
            plot_initialised = true;
            plot_reset = false;
        }
        // A call with 0 or less only prepares the pane; a positive number is the cycle to draw.
        if (n > 0) {
            plot_cycle = n;
            draw_plot();
        }
        pump(true);
    }
    void rubber_box() {
        gk::graphics_select_window(0, Plot_Pane);
        plot_frame(Plot_User_Units(ranges));
        // Drawing the same rectangle twice in this mode restores the picture, so each call shows
        // or removes the band. It must be called with unchanged corners to remove what the last
        // call drew.
        gk::xor_mode(true);
        gk::colour_name("Red");
        gk::fill_style(gk::Fill_Outline);
        gk::rectangle(rx0, ry0, rx1, ry1);
        gk::xor_mode(false);
        gk::graphics_flush();
    }
    void mouse(const gk::Message& m) {
        if (!control_known || !plot_drawn) return;
        // Button 3 goes back to the pattern's full limits and draws the last cycle again.
        if (m.type == gk::Mouse_Down && m.value1 == 3) {
            ranges = Plot_Ranges(*st, Live_Plot_Pattern(*st));
            clear_plot();
            draw_plot();
        } else if (m.type == gk::Mouse_Down && m.value1 == 1) {
            rubber = true;
            rx0 = rx1 = m.x;
            ry0 = ry1 = m.y;
            // Draws a box without extent, so that the first move has one to remove; the calls stay
            // in pairs from here to the release.
            rubber_box();
        } else if (m.type == gk::Mouse_Move && rubber) {
            // The old box is removed while the corners still hold its position; only then is the
            // moving corner changed and the new box drawn.
            rubber_box();
            rx1 = m.x;
            ry1 = m.y;
            rubber_box();
        } else if (m.type == gk::Mouse_Up && m.value1 == 1 && rubber) {
            rubber_box();
            rubber = false;
            rx1 = m.x;
            ry1 = m.y;
            // A release within 0.001 plot units of the press in both directions is a mere click
            // and leaves the limits alone.
            if (std::fabs(rx1 - rx0) <= 0.001 && std::fabs(ry1 - ry0) <= 0.001) return;
            // The corners are sorted, so the band may be drawn in any direction: from x 40 back to
            // 20 gives the limits 20 and 40.
            ranges.xmin = static_cast<float>(std::min(rx0, rx1));
            ranges.xmax = static_cast<float>(std::max(rx0, rx1));
            ranges.ymin = static_cast<float>(std::min(ry0, ry1));
            ranges.ymax = static_cast<float>(std::max(ry0, ry1));
            // The margin follows the new height: y from 100 to 600 gives 40.
            ranges.margin = 0.08f * (ranges.ymax - ranges.ymin);
            clear_plot();
            draw_plot();
        }
    }

    // ---- The program ------------------------------------------------------------------------------
    int loop() {
        while (true) {
            const gk::Message m = gk::wait_message();
            // Messages of dialogs are passed over, as ask_series_options serves its dialog in a
            // loop of its own.
            if (m.dialog != 0) continue;
            switch (m.type) {
            case gk::Menu_Select:
                switch (m.value1) {
                case Cmd_Load:
                    if (st->Run.Seq_Mode_Flag) {
                        // An empty local string makes the series ask by its dialog and leaves a
                        // waiting command-line request untouched.
                        std::string blank;
                        sequential_mode(blank);
                        control_known = true;
                    } else if (load_control_file()) {
                        control_known = true;
                        run_once();
                    }
                    break;
                case Cmd_Edit_Pcr:
                    if (control_known) edit_control_file();
                    break;
                case Cmd_Mode_Sequential: mode(true); break;
                case Cmd_Mode_Normal: mode(false); break;
                case Cmd_Run:
                    // nothing loaded: nothing to run, and the engine would end on the missing file
                    if (!control_known) {
                        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1,
                                        "Load a control file first (Load in the menu).", "Run");
                        break;
                    }
                    // A failure is told in the pane but does not keep the run from starting; the
                    // exit status depends on the write made at the end of main.
                    write_last_dir();
                    run_once();
                    break;
                case Cmd_Exit: return 0;
                default: break;
                }
                break;
            case gk::Mouse_Down:
            case gk::Mouse_Move:
            case gk::Mouse_Up: mouse(m); break;
            case gk::Resize:
                // The bitmap has the old pane's size, so the last cycle is drawn again to fit the
                // new one.
                if (control_known && plot_drawn) draw_plot();
                break;
            case gk::Close_Request:
                if (m.win == 0) return 0;
                break;
            default: break;
            }
        }
    }

    // The order matters: messages are installed before anything can report, the settings give the
    // window's size, the window is there before any line is shown, and the command line runs
    // before the loop is served.
    int main(const std::vector<std::string>& args) {
        set_unit(6);
        install_messages();
        st->Run.Op_System = "LIN";
        series_request.clear();
        // Extensions are cleared for every pattern, while set_data writes only the first.
        for (int k = 1; k <= st->Pat.Dat_Ext.upper(1); ++k) st->Pat.Dat_Ext(k).clear();
        settings(!args.empty());
        open_window();
        if (!last_dir_note.empty()) say(last_dir_note);
        set_data("", "");
        if (!args.empty()) command_line(args);
        const int status = loop();
        // the last folder not kept is a failure the exit status tells
        if (!write_last_dir() && status == 0) return 1;
        return status;
    }
};

} // namespace

gk::Resources Shell_Resources() {
    using K = gk::Control_Kind;
    gk::Resources r;
    gk::Menu_Resource m;
    m.number = Shell_Menu;
    m.items = {gk::make_menu_item("Load", Cmd_Load), gk::make_menu_item("Edit PCR", Cmd_Edit_Pcr),
               gk::make_popup("Mode", {check_item("Sequential", Cmd_Mode_Sequential, false),
                                       check_item("Normal", Cmd_Mode_Normal, true)}),
               gk::make_menu_item("Run", Cmd_Run), gk::make_menu_item("Exit", Cmd_Exit)};
    r.menus.push_back(m);

    gk::Dialog_Resource d;
    d.number = Series_Dialog;
    d.caption = "Corvalin Sequential Options";
    // Eight digits are the largest number the spinners take, as many as the length checks reserve
    // for it.
    auto spin = [](int n, int frame) {
        gk::Control c = gk::make_control(n, K::Spinner, {}, frame);
        c.imin = -99999999;
        c.imax = 99999999;
        return c;
    };
    d.controls = {gk::make_control(Series_Job_Group, K::Group_Box, "Starting PCR File"),
                  gk::make_control(Series_Job, K::Edit, {}, Series_Job_Group),
                  gk::make_control(Series_Browse, K::Push_Button, "Browse", Series_Job_Group),
                  gk::make_control(Series_Data_Group, K::Group_Box, "Data File Code"),
                  gk::make_control(Series_Data, K::Edit, {}, Series_Data_Group),
                  gk::make_control(Series_Ext_Label, K::Label, "Extension:", Series_Data_Group),
                  gk::make_control(Series_Ext, K::Edit, {}, Series_Data_Group),
                  gk::make_control(Series_First_Label, K::Label, "First:", Series_Data_Group),
                  spin(Series_First, Series_Data_Group),
                  gk::make_control(Series_Last_Label, K::Label, "Last:", Series_Data_Group),
                  spin(Series_Last, Series_Data_Group),
                  gk::make_control(Series_Save_Prf, K::Check_Box, "Save PRF files"),
                  gk::make_control(Series_Save_Hkl, K::Check_Box, "Save HKL files of each phase"),
                  gk::make_control(Series_Save_Mic, K::Check_Box, "Save MIC/STR/SIZ files of each phase"),
                  gk::make_control(Series_Save_Dis, K::Check_Box, "Save DIS files of each phase"),
                  gk::make_control(Series_Save_Calc, K::Check_Box, "Save CALC files"),
                  gk::make_control(1, K::Default_Button, "OK"),
                  gk::make_control(2, K::Push_Button, "Cancel")};
    r.dialogs.push_back(d);
    return r;
}

int Shell_Main(const std::vector<std::string>& args, Shell_Program& p) {
    // Starts as a failure, so only a normal return of Shell::main can bring 0.
    int status = 1;
    {
        // The inner scope destroys the engine state before the units are closed below.
        Shell s{p};
        // A fatal stop that carries status 0 still gives 1, so a run ended that way is not
        // reported as a success; other exceptions are shown in a box first.
        try {
            status = s.main(args);
        } catch (const Fatal_Stop& e) {
            // The box was shown by the stop itself.
            status = e.status != 0 ? e.status : 1;
        } catch (const std::exception& e) {
            gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, std::string("Run stopped: ") + e.what(),
                            "Stop/Warning Box");
            status = 1;
        }
        // Reached after a normal end and after a caught exception alike, so the last picture is
        // freed either way.
        if (s.bitmap != 0) gk::bitmap_destroy(s.bitmap);
    }
    Close_Program_Units();
    // The window may not exist if start-up failed before open_window, hence the question.
    if (gk::window_exists(0)) gk::window_close(0);
    return status;
}

} // namespace refine
