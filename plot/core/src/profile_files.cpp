// Exports, the buffer file, the point-list files and the option files of outside programs.
#include "plot/profile_files.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"
#include "math/splines.hpp"
#include "pattern/buffer_files.hpp"
#include "pattern/read_by_mode.hpp"
#include "plot/file_writing.hpp"
#include "plot/profile_openers.hpp"
#include "plot/profile_store.hpp"
#include "plot/recent_files.hpp"
#include "plot/window_calls.hpp"
#include "plot/xspace.hpp"

namespace quintaro {

namespace TDP = TSML_Diffraction_Patterns;
using Tessera::fmt_F;
using Tessera::fmt_I;

namespace {

// Strips blanks but not tabs. The npos case is handled apart because substr would throw on it.
std::string ltrim(std::string_view t) {
    const auto a = t.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(t.substr(a));
}
std::string trim(std::string_view t) { return Tessera::trim(t); }
std::string fmt(std::string_view f, std::initializer_list<Tessera::Format_Value> v) { return Tessera::format(f, v); }

// A missing dialog, a cancelled one and a blank name all give nullopt, so callers handle them
// alike as a cancel.
std::optional<std::string> ask_file(Quintaro_State& s, std::string_view filter, std::string_view title,
                                    std::string_view default_name) {
    if (!s.dialogs.select_file) return std::nullopt;
    auto f = s.dialogs.select_file(filter, title, default_name, true);
    if (!f || trim(*f).empty()) return std::nullopt;
    return trim(*f);
}

// The name with the extension added when its file name has none (a folder's dot does not count).
std::string with_extension(std::string name, std::string_view ext) {
    if (TSML_Text_Tools::Extension_Of_Path(name).empty()) name += ext;
    return name;
}

// Header_Clock, when set, replaces the system clock, which makes the date in the written headers
// reproducible. localtime_r fills the local struct rather than a shared static one.
std::tm now() {
    if (Header_Clock) return Header_Clock();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Directory and name of profile 1 joined, its instrument text.
std::string data_file_text(const Quintaro_State& s) {
    // Reads profile 1 without a check, so a profile must be loaded; Save_Peaks_File and
    // Save_Background_File test this before they build any lines.
    const auto& i = s.store[1].info;
    return trim(i.directory) + s.config.path_sep + trim(i.file_name);
}

} // namespace

// Returns a 1-based number, with 0 for none shown. Callers must test for 0 before indexing the
// store.
int First_Shown_Profile(const Quintaro_State& s) {
    for (int i = 1; i <= s.store.nperfiles(); ++i)
        if (s.store[i].shown) return i;
    return 0;
}

// ---------------------------------------------------------------------------------------------- exports

std::optional<std::vector<std::string>> Dat_File_Lines(const Diffraction_Pattern& p, std::string& message) {
    // The stored count and both arrays may disagree, so the smallest bounds the reads. Fewer than
    // two points are refused because the step below divides by n - 1.
    const int n = std::min<int>({p.npts, static_cast<int>(p.x.size()), static_cast<int>(p.y.size())});
    if (n < 2) {
        message = "Number of Points to Save was Wrong!";
        return std::nullopt;
    }
    // The spline divides by differences of neighbouring x, so equal values cannot pass; the
    // negated test refuses NaN as well. The message counts from 1: for x of 1, 2, 2 it names point
    // 3.
    for (int j = 1; j < n; ++j)
        if (!(p.x[static_cast<std::size_t>(j)] > p.x[static_cast<std::size_t>(j - 1)])) {
            message = "Abscissae not strictly increasing at point " + std::to_string(j + 1);
            return std::nullopt;
        }
    // The file's header holds just start, step and end, so the intensities are resampled by spline
    // onto an even grid with the same number of points. From 10 to 20 with 101 points the step is
    // 0.1.
    const float step = (p.xmax - p.xmin) / static_cast<float>(n - 1);
    std::vector<float> y2(static_cast<std::size_t>(n), 0.0f), yi(static_cast<std::size_t>(n), 0.0f);
    TSML_Maths::Spline_Setup(p.x, p.y, n, 1.0e31f, 1.0e31f, y2);
    for (int l = 0; l < n; ++l)
        yi[static_cast<std::size_t>(l)] = TSML_Maths::Spline_Value(p.x, p.y, y2, n, p.xmin + static_cast<float>(l) * step);
    const float top = *std::max_element(yi.begin(), yi.end());
    // The rounded maximum picks the decimals, so that the largest value takes about seven of the
    // eight columns. A top of 99.4 gives four decimals, 99.6 rounds to 100 and gives three; a
    // negative top, or one that rounds above 9999, gives one.
    const double m = std::round(static_cast<double>(top));
    const int d = (m >= 0 && m <= 99) ? 4 : (m >= 100 && m <= 999) ? 3 : (m >= 1000 && m <= 9999) ? 2 : 1;
    // A value too wide for F8.d would be written as asterisks: then every value gets a wider field.
    bool fits = true;
    for (float v : yi)
        if (fmt_F(v, 8, d).find('*') != std::string::npos) fits = false;
    int width = 8;
    // Width 0 yields the bare text, and the added column keeps a blank between neighbours. A value
    // of 1234567.0 needs 9 characters, so 10 columns, which the next statement raises to 12.
    if (!fits)
        for (float v : yi) width = std::max<int>(width, static_cast<int>(fmt_F(v, 0, d).size()) + 1);
    width = std::max(width, fits ? 8 : 12);
    std::vector<std::string> lines;
    lines.push_back(fmt("(3(1x,f14.6),2x,a)", {p.xmin, step, p.xmax, p.title.trimmed()}));
    std::string line;
    for (int l = 0; l < n; ++l) {
        line += fmt_F(yi[static_cast<std::size_t>(l)], width, d);
        // Ten values fill a line and the last line takes the rest: 23 points give lines of 10, 10
        // and 3.
        if (l % 10 == 9 || l == n - 1) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

void Export_Dat_File(Quintaro_State& s) {
    auto name = ask_file(s, "Free Pattern File Format (Instrm=0) (*.dat)|*.dat|", "Export Pattern File", "");
    if (!name) return;
    // The extension is added before the overwrite question, so the question concerns the path that
    // will really be written.
    const std::string path = with_extension(*name, ".dat");
    if (!Confirm_Replace(s, path, "Overwrite DAT file?")) return;
    const int i = First_Shown_Profile(s);
    if (i == 0) return Error_Message_Stop(s, "No profile is shown: nothing to export");
    std::string message;
    // The lines are built in full before the file is written, so a pattern that Dat_File_Lines
    // refuses leaves an existing file untouched.
    auto lines = Dat_File_Lines(s.store[i].data, message);
    if (!lines) return Error_Message_Stop(s, message);
    if (!Write_Text_File(path, *lines)) Error_Message_Stop(s, "Unable to write Free Format Pattern File!" + std::string(1, CR) + path);
}

std::vector<std::string> Xys_File_Lines(const Diffraction_Pattern& p, const Xys_Window& w, std::string_view file_name) {
    std::vector<std::string> lines{"XYDATA", "TITLE: " + p.title.trimmed(), "! File saved from Quintaro-2006",
                                   "! File name: " + trim(file_name),
                                   "! Scattering variable: " + p.scattering_variable.trimmed()};
    const int n = std::min<int>({p.npts, static_cast<int>(p.x.size()), static_cast<int>(p.y.size())});
    // A sigma array shorter than the points is treated as absent. The errors then come from the
    // intensities, and the header gains a line saying so.
    const bool has_sigma = p.sigma_allocated && static_cast<int>(p.sigma.size()) >= n;
    if (!has_sigma) lines.push_back("! sigma: sqrt(counts)");
    lines.push_back("! " + p.scattering_variable.trimmed() + "     Intensity");
    for (int j = 0; j < n; ++j) {
        const float x = p.x[static_cast<std::size_t>(j)];
        // Both window limits are inclusive, and the negated test also skips a NaN abscissa.
        if (!(x >= w.xmin && x <= w.xmax)) continue;
        const float y = p.y[static_cast<std::size_t>(j)];
        float e;
        // Without sigma the error is the square root of the counts, held at 1 or more so that a
        // zero count gets no zero error: 100 gives 10, 0 gives 1. A stored variance of 25 gives 5,
        // and a negative one gives 0.
        if (!has_sigma)
            e = std::sqrt(std::max(y, 1.0f));
        else if (p.sigma_is_variance)
            e = std::sqrt(std::max(p.sigma[static_cast<std::size_t>(j)], 0.0f));
        else
            e = p.sigma[static_cast<std::size_t>(j)];
        // The line a*x + b is taken off the intensity, while the error stays that of the value
        // before subtraction. With a = 0.5, b = 2, x = 10 and y = 107 the written intensity is
        // 100.
        lines.push_back(fmt("(f14.4,2x,2f16.4)", {x, y - (w.a * x + w.b), e}));
    }
    return lines;
}

// The profile is found first because its x limits fill the window offered to the user. The line to
// subtract starts as zero, so accepting the window unchanged exports the data as they are.
void Export_Xys_File(Quintaro_State& s) {
    const int i = First_Shown_Profile(s);
    if (i == 0) return Error_Message_Stop(s, "No profile is shown: nothing to export");
    const auto& p = s.store[i].data;
    if (!s.dialogs.xys_window) return;
    auto w = s.dialogs.xys_window(Xys_Window{p.xmin, p.xmax, 0.0f, 0.0f});
    if (!w) return;
    auto name = ask_file(s, "XY Pattern File Format (*.xys)|*.xys|", "Export Pattern File", "");
    if (!name) return;
    const std::string path = with_extension(*name, ".xys");
    if (!Confirm_Replace(s, path, "Overwrite XY file?")) return;
    if (!Write_Text_File(path, Xys_File_Lines(p, *w, path)))
        Error_Message_Stop(s, "Unable to write XY Pattern File!" + std::string(1, CR) + path);
}

// ---------------------------------------------------------------------------------------------- buffer file

std::vector<std::string> Buffer_File_Lines(const Quintaro_State& s) {
    // Lists the DATA profiles in store order; calculated profiles and other kinds are left out.
    // Parse_Buffer_Text splits such paths again on the same separator.
    std::vector<std::string> paths;
    for (const auto& e : s.store.entries) {
        if (trim(e.info.kind) != "DATA") continue;
        const std::string name = trim(e.info.file_name), dir = trim(e.info.directory);
        // A name that is already a path (numors of a range), or one without directory, is written as it is.
        if (dir.empty() || (!name.empty() && name.front() == s.config.path_sep))
            paths.push_back(name);
        else
            paths.push_back(dir + s.config.path_sep + name);
    }
    return paths;
}

void Save_Buffer_File(Quintaro_State& s) {
    auto name = ask_file(s, "Buffer Data File (*.buf)|*.buf|", "Save Buffer Data File", "");
    if (!name) return;
    // The name is taken as the dialog gave it, with no extension added.
    if (!Confirm_Replace(s, *name, "Over Write BUF file?")) return;
    std::ostringstream text;
    const auto paths = Buffer_File_Lines(s);
    TDP::Write_Buffer_Lines(text, paths);
    if (!Write_Text_File(*name, std::string_view(text.str()))) Error_Message_Stop(s, "Unable to write buffer file!" + std::string(1, CR) + *name);
}

// Splits the text into lines, takes the title from the header, then hands the rest to the
// library's reader and splits the paths it returns. It touches no state, so Load_Buffer_File can
// still give up without a change to the store.
Buffer_List Parse_Buffer_Text(std::string_view text, char sep, const std::string& buffer_dir) {
    Buffer_List list;
    // The list ends at the first blank line; the header lines come first.
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // When no newline is left, find returns npos and the minimum turns it into the text's end,
        // so a last line without a newline is still read.
        const auto end = std::min(text.find('\n', start), text.size());
        std::string line(text.substr(start, end - start));
        start = end + 1;
        // Files with CR LF line ends leave a carriage return here, which would otherwise become
        // part of the file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 256) line.resize(256);
        if (line.find_first_not_of(" \t") == std::string::npos) break;
        lines.push_back(line);
    }
    std::size_t first_data = 0;
    for (; first_data < lines.size(); ++first_data) {
        // Stored lines hold at least one character that is neither blank nor tab, so l is not
        // empty and l[0] may be read.
        const std::string l = ltrim(lines[first_data]);
        if (l[0] == '!' || l[0] == '#') continue;
        if (l.rfind("COMMENT", 0) == 0) {
            // Column 8 lies past the keyword and one separator: "COMMENT My scan" gives "My scan".
            // A bare keyword sets an empty title, which differs from no title, since the caller
            // then replaces the plot title with the empty text. A later header title overrides an
            // earlier one.
            list.title = trim(l.size() > 8 ? l.substr(8, 50) : "");
            continue;
        }
        if (l.rfind("TITLE", 0) == 0) {
            list.title = trim(l.size() > 6 ? l.substr(6, 50) : "");
            continue;
        }
        // The first line that is neither a comment nor a title ends the header; it and the lines
        // after it go to the reader unfiltered.
        break;
    }
    // The records through the library's buffer-file reader.
    std::ostringstream data;
    for (std::size_t k = first_data; k < lines.size(); ++k) data << lines[k] << '\n';
    std::istringstream data_in(data.str());
    const auto contents = TDP::Read_Buffer_Lines(data_in, {0, 256});
    for (const std::string& entry : contents.paths) {
        // The last separator divides folder from file: "/data/a.dat" gives "/data" and "a.dat". A
        // bare "a.dat" gets the buffer file's own folder.
        const auto lsep = entry.rfind(sep);
        const std::string dir = lsep == std::string::npos ? std::string() : entry.substr(0, lsep);
        const std::string file = ltrim(lsep == std::string::npos ? entry : entry.substr(lsep + 1));
        const std::string read_dir = Tessera::trim(dir).empty() ? buffer_dir : dir;
        list.entries.push_back({read_dir, file, read_dir.empty() ? file : read_dir + sep + file});
    }
    return list;
}

// Chooses the file and the format, parses the list, then appends one profile after another. A full
// store or a file that cannot be read ends the load but keeps the profiles read before it, while a
// failed x-space check drops that profile alone and goes on.
void Load_Buffer_File(Quintaro_State& s, std::string_view name_in) {
    s.calls_made.emplace_back("Load_Buffer_File");
    std::string name = trim(name_in);
    if (name.empty()) {
        if (!s.dialogs.select_file) return;
        auto f = s.dialogs.select_file("Buffer Data File (*.buf)|*.buf|", "Load Buffer Data File", "", false);
        if (!f || trim(*f).empty()) return;
        name = trim(*f);
    }
    if (name.size() > 256) name.resize(256);
    std::error_code ec;
    if (!std::filesystem::exists(name, ec) && !Ask_Yes_No(s, "File doesn't exist...", "File doesn't exist")) return;
    Add_Recent_File(s, name);
    Update_Recent_Menu(s);
    // A missing chooser gives 0, which the range test below treats the same as a cancelled choice.
    const int code = s.dialogs.choose_format ? s.dialogs.choose_format() : 0;
    if (code < 1 || code > 14) return;
    s.data_format_code = code;
    const std::string format(Data_Format_Name(code));
    const auto sep = name.rfind(s.config.path_sep);
    std::string buffer_dir = sep == std::string::npos ? std::string() : name.substr(0, sep);
    // A name without a folder is resolved against the working directory, so that bare entries in
    // the list still get a full path.
    if (buffer_dir.empty() && sep == std::string::npos) buffer_dir = std::filesystem::current_path(ec).string();

    // A named pipe in the file's place would wait for a writer, /dev/zero never end: only a regular file is read.
    std::string whole, why;
    if (!Tessera::read_input_file(name, whole, why))
        return Error_Message_Stop(s, "Unable to read buffer file " + name +
                                         (Tessera::file_kind(name) != Tessera::File_Kind::Missing ? CR + why : std::string()));
    const Buffer_List list = Parse_Buffer_Text(whole, s.config.path_sep, buffer_dir);
    // Replaced just when the header held a title line; otherwise the title from the preferences
    // stays.
    if (list.title) s.prefs.g2d_title_multi = *list.title;

    // Kept for the test after the loop, which must know whether the store was empty before this
    // load.
    const int old_count = s.store.nperfiles();
    for (const auto& [read_dir, file, path] : list.entries) {
        // Bank files go through their own opener instead of Append_Profile, so the room in the
        // store is checked here before each one.
        if (code == 14) {
            if (s.store.nperfiles() >= Max_Profiles) return Error_Message_Stop(s, Store_Full_Message);
            Open_Bank_File(s, read_dir, file);
            continue;
        }
        std::string message;
        // The entry is added before its file is read, and the reader fills it in place. Every
        // failure from here on must therefore drop the last profile, or a half-filled entry would
        // stay in the store.
        Profile_Entry* e = Append_Profile(s.store, message);
        if (!e) return Error_Message_Stop(s, message);
        TDP::Read_Pattern_File(path, e->data, format);
        Left_Adjust_Variable(e->data);
        // The reader reports through a shared error flag, so it is tested here, before the entry's
        // data are used any further.
        if (TDP::Err_Pattern.Err_Flag) {
            Error_Message_Stop(s, "ERROR Opening file: " + file + CR + TDP::Pattern_Error_Report());
            // The profiles held before and those read so far stay.
            Drop_Last_Profile(s.store);
            s.store.uniform_profiles = false;
            return;
        }
        auto& p = e->data;
        // Whatever stands up to and including the marker is cut: "COMM LaB6 run" becomes "LaB6
        // run".
        if (const auto c = p.title.str().find("COMM"); c != std::string::npos) p.title = ltrim(p.title.str().substr(c + 4));
        TDP::Trim_Pattern_Arrays(p, "DATA");
        Init_Profile(e->info);
        e->info.file_name = file.substr(0, 250);
        e->info.directory = read_dir;
        e->info.kind = "DATA";
        // Measured data carry no reflections, so all four lists are emptied together and stay
        // equal in length.
        e->info.ref_code = std::vector<int>();
        e->info.ref_phase = std::vector<int>();
        e->info.ref_pos = std::vector<float>();
        e->info.ref_label = std::vector<std::string>();
        // Starts as a failure, so the profile is kept only if the check sets it to 0.
        int ierr = -1;
        Check_Load_Xspace(s, p, e->info, ierr, message);
        if (ierr != 0) {
            Error_Message_Stop(s, message);
            Drop_Last_Profile(s.store);
        }
    }
    // The flag holds only for a list of two or more profiles loaded into an empty store; adding to
    // profiles already there clears it.
    s.store.uniform_profiles = old_count == 0 && s.store.nperfiles() >= 2;
}

// ---------------------------------------------------------------------------------------------- point lists

std::string Date_Stamp(const std::tm& t) {
    // tm counts months from 0 and years from 1900, so tm_mon 2 is written as 3 and tm_year 100 as
    // 2000. The i2 fields pad with a blank, not a zero, so minute 7 appears as " 7".
    return fmt("(i2,a,i2,a,i4,a,3(i2,a))", {t.tm_mday, "/", t.tm_mon + 1, "/", t.tm_year + 1900, " at ", t.tm_hour, ":",
                                            t.tm_min, ":", t.tm_sec, " "});
}

std::vector<std::string> Free_Peaks_Lines(const Quintaro_State& s) {
    std::vector<std::string> l{"! Data file : " + data_file_text(s), "! Format    : " + s.store[1].data.instrument.trimmed(),
                               "! peak_position   peak_intensity    peak_background"};
    // The count is capped at the list's capacity so that the index stays inside peak_list.
    // Background_Lines and the other writers bound their loops the same way.
    for (int i = 0; i < std::min(s.num_peaks, Max_Points_List); ++i) {
        const auto& p = s.peak_list[static_cast<std::size_t>(i)];
        l.push_back(fmt("(3f15.5)", {p.x, p.intensity, p.background}));
    }
    return l;
}

std::vector<std::string> Background_Lines(const Quintaro_State& s) {
    std::vector<std::string> l{"! Data file : " + data_file_text(s), "! Format    : " + s.store[1].data.instrument.trimmed(),
                               "! Position      Background_value"};
    for (int i = 0; i < std::min(s.num_bkg_points, Max_Points_List); ++i) {
        const auto& p = s.bkg_points[static_cast<std::size_t>(i)];
        l.push_back(fmt("(2f15.5)", {p.x, p.y}));
    }
    return l;
}

// Fills the dialog's fields from markers in the title of profile 1. "LaB6 CELL: 4.15 SPGR: P"
// gives the title "LaB6 ", the cell " 4.15 " and the lattice " P". The blanks kept here are
// trimmed later by Lattrek_Lines.
Lattrek_Inputs Lattrek_Preset(const Quintaro_State& s) {
    Lattrek_Inputs in;
    const auto& p = s.store[1].data;
    Tessera::FixedText<200> buffer(p.title.view());
    const std::string t = buffer.str();
    const auto cell = t.find("CELL:"), spgr = t.find("SPGR:");
    in.title = cell == std::string::npos ? trim(t) : t.substr(0, cell);
    in.lattice = spgr == std::string::npos ? " P" : t.substr(spgr + 5, 80);
    // Without a cell marker a sample cell shows the expected layout of six numbers. When the space
    // group follows the cell, the cell text ends where that marker starts: with CELL: at 5 and
    // SPGR: at 20, ten characters are taken from position 10.
    if (cell == std::string::npos)
        in.cell = "   5.5000  5.5000  6.0000   90.0   90.0   90.0";
    else if (spgr != std::string::npos && spgr > cell)
        in.cell = t.substr(cell + 5, spgr - cell - 5);
    else if (spgr != std::string::npos)
        in.cell.clear();
    else
        in.cell = t.substr(cell + 5, 60);
    const std::string sv = p.scattering_variable.trimmed();
    // The tolerance follows the data's scattering variable. For anything but 2theta and TOF it
    // stays empty, and Lattrek_Lines then writes no tolerance line at all.
    in.tolerance = sv == "2theta" ? "  0.300 " : sv == "TOF" ? " 2000.00 " : "";
    in.k_range = "   0.0  0.5    0.0  0.5    0.0  0.5 ";
    in.k_divisions = "      100         100         100 ";
    // Held as text because the user may edit it in the dialog; Lattrek_Lines copies it back
    // without parsing it as a number.
    in.wavelength = fmt_F(p.instrument_constants[0], 14, 5);
    return in;
}

std::vector<std::string> Lattrek_Lines(const Quintaro_State& s, const Lattrek_Inputs& in, std::string_view date) {
    std::vector<std::string> l{"! Input file for LATTREK", "! created by Quintaro-2006:" + trim(date),
                               "! Data file : " + data_file_text(s), "TITLE " + trim(in.title),
                               "SPGR    " + trim(in.lattice), "CELL    " + trim(in.cell)};
    // An output choice outside 1 to 3 writes no keyword.
    if (in.output >= 1 && in.output <= 3)
        l.push_back(in.output == 1 ? "SHORT-OUTPUT" : in.output == 2 ? "LONG-OUTPUT" : "NO-OUTPUT");
    if (in.commensurate) l.push_back("K_COMMENSURATE");
    // The tolerance keyword depends on the variable the data were measured in, whereas the peak
    // list's keyword further down depends on Xspace, the unit of the listed positions. The two can
    // differ, for instance 2theta data with peaks listed in d-space.
    const std::string sv = s.store[1].data.scattering_variable.trimmed();
    if (sv == "2theta") l.push_back("CWTOL " + trim(in.wavelength) + "  " + trim(in.tolerance));
    if (sv == "TOF") l.push_back("TOFTOL " + trim(in.wavelength) + "  " + trim(in.tolerance));
    l.push_back("K_RANGE " + trim(in.k_range));
    l.push_back("K_DIV   " + trim(in.k_divisions));
    l.push_back("! peak_position  peak_intensity  peak_background");
    const std::string& x = s.Xspace;
    // The value "----" is treated as 2theta. An x space with no match gives a null key, and the
    // list's heading is then left out.
    const char* key = (x == "2theta" || x == "----") ? "2THETA_LIST  " : x == "TOF" ? "TOF_LIST  " : x == "d-space" ? "D_LIST  "
                      : x == "q-space" ? "Q_LIST  " : x == "s-space" ? "D*_LIST  " : nullptr;
    if (key) l.push_back(fmt("(a,i5)", {std::string(key), s.num_peaks}));
    for (int i = 0; i < std::min(s.num_peaks, Max_Points_List); ++i) {
        const auto& p = s.peak_list[static_cast<std::size_t>(i)];
        l.push_back(fmt("(3f15.5)", {p.x, p.intensity, p.background}));
    }
    return l;
}

// ---------------------------------------------------------------------------------------------- indexing

Indexing_Radiation Indexing_Wavelengths(int peak_type, float lambda1) {
    // Just type 1 uses the caller's wavelength, as a single line with ratio 1. Types 2 to 4 ignore
    // lambda1 and return a fixed doublet whose second line has half the weight.
    switch (peak_type) {
    case 1: return {lambda1, lambda1, lambda1, 1.0f};
    case 2: return {1.540599f, 1.540599f, 1.54439f, 0.5f};
    // The first line of the doublet for every program: its peak positions are those of that line.
    case 3: return {0.70926f, 0.70926f, 0.71354f, 0.5f};
    case 4: return {1.78892f, 1.78892f, 1.79285f, 0.5f};
    // Any other type still returns one wavelength but zeros for the rest, so the pair and ratio
    // that wave_line prints are not those of a doublet.
    default: return {1.540599f, 0.0f, 0.0f, 0.0f};
    }
}

// The codes are those of the ITYPE field in the DICVOL file, and Treor_Lines adds 1 to get its
// own. 0 marks a unit the indexing programs cannot take, which Save_Peaks_File refuses before it
// opens a dialog.
int Indexing_Spacing(std::string_view xspace) { return xspace == "2theta" ? 2 : xspace == "d-space" ? 3 : 0; }

std::string Indexing_Default_Name(const Quintaro_State& s, std::string_view extension) {
    const std::string f = trim(s.store[1].info.file_name);
    return TSML_Text_Tools::Job_Name_Of(f) + std::string(extension);
}

namespace {
// The leading exclamation mark makes this a remark line in the DICVOL and TREOR files. The
// wavelength the programs calculate with is written separately, from the dialog's value.
std::string wave_line(const Quintaro_State& s) {
    const auto r = Indexing_Wavelengths(s.peak_type, s.store[1].data.instrument_constants[0]);
    return "! WAVE: " + fmt("(3(1x,f8.5))", {r.first, r.second, r.ratio});
}
std::string title30(std::string_view t) {
    std::string r = trim(t);
    // The cut can fall just after a word and leave a blank at the end, hence the second trim.
    if (r.size() > 30) r.resize(30);
    return trim(r);
}
} // namespace

Dicvol_Inputs Dicvol_Preset(const Quintaro_State& s) {
    Dicvol_Inputs in;
    in.title = s.store[1].data.title.trimmed();
    // Proposes all the selected peaks; the user may lower the number in the dialog, and
    // Dicvol_Lines takes the smaller of the two.
    in.lines = s.num_peaks;
    in.itype = Indexing_Spacing(s.Xspace);
    in.wave = Indexing_Wavelengths(s.peak_type, s.store[1].data.instrument_constants[0]).dialog;
    return in;
}

Ito_Inputs Ito_Preset(const Quintaro_State& s) {
    return {s.store[1].data.title.trimmed(), Indexing_Wavelengths(s.peak_type, s.store[1].data.instrument_constants[0]).dialog, 0.0f};
}

Treor_Inputs Treor_Preset(const Quintaro_State& s) {
    Treor_Inputs in;
    in.title = s.store[1].data.title.trimmed();
    in.spacing = Indexing_Spacing(s.Xspace);
    in.wave = Indexing_Wavelengths(s.peak_type, s.store[1].data.instrument_constants[0]).dialog;
    return in;
}

// Builds the input as remark lines, a title, four parameter lines and the peaks. The parameter
// lines are read by position, so a value's place in each list matters; the remark that ends each
// line names the columns in order.
std::vector<std::string> Dicvol_Lines(const Quintaro_State& s, const Dicvol_Inputs& in, std::string_view date) {
    const auto& p1 = s.store[1];
    // N never exceeds the peaks at hand. With 30 peaks and 20 asked for, N is 20 while the rows
    // below still list all the peaks.
    const int n = std::min(s.num_peaks, in.lines);
    auto b = [](bool v) { return v ? 1 : 0; };
    std::vector<std::string> l{"# Input file for WDICVOL06", "# created by Quintaro-2006:" + trim(date),
                               "! DATA FILE: " + trim(p1.info.file_name), "! INSTRM: " + p1.data.instrument.trimmed(),
                               wave_line(s), " " + title30(in.title)};
    // The six flags must keep the order of the remark: systems[0] goes to JC and systems[5] to
    // JTR, each written as 0 or 1.
    l.push_back(fmt("(8(1x,i3),22x,a)", {n, in.itype, b(in.systems[0]), b(in.systems[1]), b(in.systems[2]), b(in.systems[3]),
                                        b(in.systems[4]), b(in.systems[5]), "! N,ITYPE,JC,JT,JH,JO,JM,JTR"}));
    l.push_back(fmt("(3f6.1,2f9.1,2f6.1,6x,a)", {in.amax, in.bmax, in.cmax, in.volmin, in.volmax, in.bemin, in.bemax,
                                                "! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX"}));
    l.push_back(fmt("(x,f8.5,3(1x,f8.3),18x,a)", {in.wave, in.poimol, in.dens, in.delden, "! WAVE,POIMOL,DENS,DELDEN"}));
    l.push_back(fmt("(2(x,f8.3),5i4,16x,a)", {in.eps, in.fom, in.n_imp, b(in.zero_search), b(in.zero_refinement),
                                             b(in.dicvol06_option), 2,
                                             "! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, DICVOL06_OPTION, ISUP"}));
    for (int i = 0; i < std::min(s.num_peaks, Max_Points_List); ++i) {
        const auto& p = s.peak_list[static_cast<std::size_t>(i)];
        l.push_back(fmt("(f14.5,2f16.3)", {p.x, p.intensity, p.background}));
    }
    return l;
}

std::vector<std::string> Ito_Lines(const Quintaro_State& s, const Ito_Inputs& in) {
    std::string title = title30(in.title);
    // The title has a line of its own at the top, so a blank one is replaced rather than left
    // empty. Treor_Lines does the same.
    if (title.empty()) title = "ITO input parameters";
    std::vector<std::string> l{title};
    // A wavelength below 0.001 counts as not given and writes a single "9" in place of the
    // parameter line. Otherwise the wavelength is the one value in that line that comes from the
    // user.
    if (in.wave < 0.001f)
        l.push_back("9");
    else
        l.push_back(fmt("(i1,2a1,i1,3i2,2f5.2,f10.5,i2,2i1,8i2,2f10.5,f8.4,i2)",
                        {0, "0", " ", 4, 0, 0, 0, 3.0f, 4.5f, in.wave, 0, 0, 0, 3, 6, 6, 6, 0}));
    l.push_back(fmt("(4f10.5)", {in.zero, 4.0f, 14.0f, 0.0f}));
    // Positions alone are written, one to a line; intensities and backgrounds have no place in
    // this format.
    for (int i = 0; i < std::min(s.num_peaks, Max_Points_List); ++i)
        l.push_back(fmt("(f10.5)", {s.peak_list[static_cast<std::size_t>(i)].x}));
    l.push_back("0.0 ");
    l.push_back("END");
    return l;
}

std::vector<std::string> Treor_Lines(const Quintaro_State& s, const Treor_Inputs& in) {
    const auto& p1 = s.store[1];
    std::string title = title30(in.title);
    if (title.empty()) title = "Treor input parameters";
    std::vector<std::string> l{"! DATA FILE: " + trim(p1.info.file_name), "! INSTRM: " + p1.data.instrument.trimmed(),
                               wave_line(s), title};
    for (int i = 0; i < std::min(s.num_peaks, Max_Points_List); ++i) {
        const auto& p = s.peak_list[static_cast<std::size_t>(i)];
        l.push_back(fmt("(3(2x,f12.5))", {p.x, p.intensity, p.background}));
    }
    // The blank line separates the peak list from the keywords and must stay between them.
    l.push_back(" ");
    // Turns the shared spacing code into this program's own: 2theta is 2 and becomes CHOICE=3,
    // d-space is 3 and becomes CHOICE=4.
    l.push_back(fmt("(2x,a,i1,a)", {"CHOICE=", in.spacing + 1, ","}));
    l.push_back("  WAVE=" + fmt_F(in.wave, 8, 5) + ",");
    // MONO and MERIT appear just when the user gave a positive value, so that the program's own
    // defaults apply otherwise. CEM is written in any case and falls back to 20 when it is not
    // set.
    if (in.beta_max > 0.0f) l.push_back("  MONO=" + fmt_F(in.beta_max, 6, 2) + ",");
    l.push_back("  VOL=" + fmt_F(in.vol_max, 7, 0) + ",");
    l.push_back("  CEM=" + fmt_F(in.cell_edge_max <= 0.001f ? 20.0f : in.cell_edge_max, 5, 0) + ",");
    if (in.fom > 0.001f) l.push_back("  MERIT=" + fmt_F(in.fom, 5, 0) + ",");
    l.push_back("  END*");
    return l;
}

// Checks that the request can be met, runs the dialogs for the chosen format, builds the lines and
// writes them once at the end. A cancel at any dialog therefore leaves the disk untouched, and
// message says why nothing was written.
void Save_Peaks_File(Quintaro_State& s, std::string_view format, int& status, std::string& message, std::string* file_name) {
    // Stays -1 until the file is written, so each early return below reports a failure. The form
    // "return void(message = ...)" sets the text and leaves in one statement.
    status = -1;
    if (file_name) file_name->clear();
    if (s.num_peaks <= 0) return void(message = "No peaks has been selected");
    const bool known = format == "FreeFormat" || format == "lattrekFormat" || format == "DicvolFormat" ||
                       format == "ItoFormat" || format == "TreorFormat";
    if (!known) return void(message = "File format unknow!");
    // The presets and line builders all read profile 1 without a check, so this test has to come
    // before them.
    if (s.store.nperfiles() < 1) return void(message = "No profile loaded");
    const std::string cancelled = "Cancelled";
    std::vector<std::string> lines;
    std::string filter, title, open_failure = "Unable to write peaks data file!";
    std::optional<std::string> chosen;
    // The indexing programs read 2theta or d-spacing only.
    const char* program = format == "DicvolFormat" ? "DICVOL06" : format == "ItoFormat" ? "ITO15" : format == "TreorFormat" ? "TREOR90" : nullptr;
    if (program && Indexing_Spacing(s.Xspace) == 0)
        return void(message = std::string("Peak positions must be in 2theta or d-spacing for ") + program);

    if (format == "FreeFormat") {
        // The proposed name is stored in the state before the dialog opens and stays there if the
        // user cancels; a chosen name replaces it further down.
        s.peak_file_name = "peak.aps";
        chosen = ask_file(s, "Peaks data file (*.*)|*.*|", "Save Peaks Data File", s.peak_file_name);
        if (!chosen) return void(message = cancelled);
        lines = Free_Peaks_Lines(s);
    } else if (format == "lattrekFormat") {
        Lattrek_Inputs in = Lattrek_Preset(s);
        // The dialog edits the inputs in place and returns false on cancel. A dialog that is not
        // installed counts as a cancel too, as in the other branches.
        if (!s.dialogs.lattrek || !s.dialogs.lattrek(in)) return void(message = cancelled);
        s.peak_file_name = "lattrek.sat";
        chosen = ask_file(s, "lattrek data file (*.sat)|*.sat|", "Save Satellites Data File", s.peak_file_name);
        if (!chosen) return void(message = cancelled);
        open_failure = "Unable to write Satellites data file!";
        // The date is taken after both dialogs, close to the moment of writing.
        lines = Lattrek_Lines(s, in, Date_Stamp(now()));
    } else if (format == "DicvolFormat") {
        Dicvol_Inputs in = Dicvol_Preset(s);
        if (!s.dialogs.dicvol || !s.dialogs.dicvol(in)) return void(message = cancelled);
        // Stored as soon as the parameters are accepted, so it remains set even if the file dialog
        // is then cancelled.
        s.indexing_title = title30(in.title);
        s.peak_file_name = Indexing_Default_Name(s, ".dic");
        chosen = ask_file(s, "DicVol06 data file (*.dic)|*.dic;*.dic04;*.dic06|", "DicVol06 Data File", s.peak_file_name);
        if (!chosen) return void(message = cancelled);
        lines = Dicvol_Lines(s, in, Date_Stamp(now()));
    } else if (format == "ItoFormat") {
        Ito_Inputs in = Ito_Preset(s);
        if (!s.dialogs.ito || !s.dialogs.ito(in)) return void(message = cancelled);
        s.indexing_title = title30(in.title);
        s.peak_file_name = Indexing_Default_Name(s, ".ito");
        chosen = ask_file(s, "Ito 15 data file (*.ito)|*.ito|", "Ito15 Data File", s.peak_file_name);
        if (!chosen) return void(message = cancelled);
        lines = Ito_Lines(s, in);
    } else {
        Treor_Inputs in = Treor_Preset(s);
        if (!s.dialogs.treor || !s.dialogs.treor(in)) return void(message = cancelled);
        s.indexing_title = title30(in.title);
        s.peak_file_name = Indexing_Default_Name(s, ".inp");
        chosen = ask_file(s, "Treor90 data file (*.inp)|*.inp|", "Treor90 Data File", s.peak_file_name);
        if (!chosen) return void(message = cancelled);
        lines = Treor_Lines(s, in);
    }
    s.peak_file_name = *chosen;
    if (!Confirm_Replace(s, *chosen, "Over Write this file?")) return void(message = cancelled);
    if (!Write_Text_File(*chosen, lines)) return void(message = open_failure + std::string(1, CR) + *chosen);
    status = 0;
    message = *chosen;
    // The name is handed back for the program input files alone. A free-format list leaves the
    // string empty, as cleared at the start, so the caller can tell the two apart.
    if (file_name && format != "FreeFormat") *file_name = *chosen;
}

// Follows the same contract as Save_Peaks_File: status is -1 with a reason, or 0 with the path in
// message.
void Save_Background_File(Quintaro_State& s, int& status, std::string& message) {
    status = -1;
    if (s.num_bkg_points <= 0) return void(message = "No background points has been selected");
    if (s.store.nperfiles() < 1) return void(message = "No profile loaded");
    auto chosen = ask_file(s, "Background points data file (*.bgr)|*.bgr|", "Save Background Points Data File", "background.bgr");
    // The short-circuit matters: the overwrite question needs a chosen name, and dereferencing an
    // empty one would be undefined.
    if (!chosen || !Confirm_Replace(s, *chosen, "Over Write this file?")) return void(message = "Cancelled");
    if (!Write_Text_File(*chosen, Background_Lines(s)))
        return void(message = "Unable to write background points data file!" + std::string(1, CR) + *chosen);
    status = 0;
    message = *chosen;
}

// ---------------------------------------------------------------------------------------------- Fetchel

std::string Fetchel_Option_Line(const Numor_Range_Choice& c) {
    std::string line = "-ins " + trim(c.instrument);
    line += " -dir \"" + trim(c.directory) + "\"";
    // Both numors are written in eight columns and just the left end is stripped, so the padding
    // of the second keeps them apart: 1234 and 1250 give "1234    1250".
    line += " -num " + ltrim(fmt_I(c.first, 8) + fmt_I(c.last, 8));
    // Normalisation is written for a monitor above 99 only; 100000 gives "-nor 100000.00", while 0
    // leaves the option out.
    if (c.monitor > 99.0f) line += " -nor " + ltrim(fmt_F(c.monitor, 12, 2));
    line += c.data_format == 2 ? " -fmt 2" : " -fmt 1";
    if (c.code_file_on) line += " -cod \"" + trim(c.code_file) + "\"";
    if (c.temperature_label) line += " -lab T";
    // Each way of adding has its own form: 2 with a block of 5 gives "-add N 5", 4 with a step of
    // 2.5 gives "-add T 2.500", and 3 gives a bare "-add". Other values write no such option.
    if (c.adding == 2) line += " -add N " + ltrim(fmt_I(c.block, 4));
    if (c.adding == 4) line += " -add T " + ltrim(fmt_F(c.delta_t, 8, 3));
    if (c.adding == 3) line += " -add ";
    return line;
}

// Returns true only once the file is written. A refused overwrite returns false without a message,
// since the user made that choice, while a failed write is reported.
bool Write_Fetchel_File(Quintaro_State& s, const Numor_Range_Choice& c) {
    const std::string name = trim(c.fetchel_name), dir = trim(c.fetchel_directory);
    // Without a folder the bare name is used, which the system resolves against the working
    // directory; joining would put a separator in front and point to the root.
    const std::string path = dir.empty() ? name : dir + s.config.path_sep + name;
    const std::string line = trim(Fetchel_Option_Line(c));
    if (!Confirm_Replace(s, path, "Over Write this file?")) return false;
    if (!Write_Text_File(path, std::vector<std::string>{line})) {
        Error_Message_Stop(s, "Unable to write the input file for Fetchel: " + path);
        return false;
    }
    std::string text = "Input File for Fetchel: " + name + " has been created " + CR;
    if (!dir.empty()) text += "The directory to store data files is: " + std::string(1, CR) + dir + CR;
    text += "The written command line is: " + std::string(1, CR) + line;
    Information_Box(s, text, "Fetchel");
    return true;
}

} // namespace quintaro
