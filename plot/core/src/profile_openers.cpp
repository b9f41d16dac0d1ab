// Opening pattern files and refinement profiles into the store: every new profile goes through
// Append_Profile, the validity checks, the x-space check and the recent-files list.
#include "plot/profile_openers.hpp"

#include <array>
#include <filesystem>

#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "pattern/pattern_sets.hpp"
#include "pattern/read_by_mode.hpp"
#include "plot/profile_readers.hpp"
#include "plot/profile_store.hpp"
#include "plot/recent_files.hpp"
#include "plot/window_calls.hpp"
#include "plot/xspace.hpp"

namespace quintaro {

namespace TDP = TSML_Diffraction_Patterns;

namespace {

// The position matters: code n stands at index n - 1, and the literal codes elsewhere (8, 9, 12,
// 14) rely on this order. The strings go to the reader as they are, so a new format belongs at the
// end, together with the upper limit of 14 in the range checks.
constexpr std::array<std::string_view, 14> Format_Names = {
    "FreeFormat", "RK2",  "NLS",     "RM2",        "RK1",         "RK1OLD",       "DMC",
    "SOCABIM",    "XYSIGMA", "GSAS", "GSASTOF", "PANALYTICAL", "TIMEVARIABLE", "ISIS"};

// The reader's error, with the line where it was found when the reader knows it.
std::string pattern_error() {
    // The error text and line are shared state of the reading library, so this has to run before
    // another pattern is read.
    std::string text = TDP::Err_Pattern.Err_Text.trimmed();
    if (TDP::Err_Pattern_Place.line > 0) text += std::string(1, CR) + "Line: " + std::to_string(TDP::Err_Pattern_Place.line);
    return text;
}

// The checks of a pattern just read; the message of the first that fails.
std::optional<std::string> pattern_fault(const Diffraction_Pattern& p, std::string_view name, bool set_path) {
    const std::string opening = "ERROR Opening file: " + std::string(name) + CR;
    if (p.xmin >= p.xmax) return opening + "xmin value >= xmax value";
    if (p.npts < 1) return (set_path ? "ERROR in file: " + std::string(name) + CR : opening) + "npts<1";
    // The size test comes first and npts is at least 1 by now, so both indexed elements exist. A
    // single point is rejected here as well, since x[0] is then compared with itself.
    if (static_cast<int>(p.x.size()) < p.npts || p.x[0] >= p.x[static_cast<std::size_t>(p.npts - 1)])
        return opening + "x(1)>=x(npts)";
    return std::nullopt;
}

// Tells whether a pattern carries a calculated curve by summing ycalc over at most nine points,
// indices 1 to 9; the first point is skipped. With 5 points, indices 1 to 4 are summed. An empty
// ycalc gives a sum of 0 and so false.
bool calculated_curve(const Diffraction_Pattern& p) {
    double sum = 0.0;
    const int last = std::min<int>({10, p.npts, static_cast<int>(p.ycalc.size())});
    for (int i = 1; i < last; ++i) sum += p.ycalc[static_cast<std::size_t>(i)];
    return sum > 1.0e-4;
}

// Describes the slot just filled, runs the x-space check and, when it is kept, the recent list.
// False when the slot was given back.
bool keep_pattern(Quintaro_State& s, Profile_Entry& e, const std::string& dir, const std::string& name,
                  std::string_view format, bool multi) {
    auto& p = e.data;
    // The arrays may be longer than npts after a read; pattern_fault has already turned down
    // shorter ones.
    if (static_cast<int>(p.x.size()) != p.npts) Shrink_Profile_Arrays(p);
    Init_Profile(e.info);
    e.info.file_name = name;
    e.info.directory = dir;
    // The slot being filled is the last one, so the profile count is also its 1-based number. Both
    // the limit of 20 below and Drop_Last_Profile depend on that.
    const int index = s.store.nperfiles();
    if (!multi && index <= 20 && calculated_curve(p)) {
        e.info.kind = "RIETV";
        e.has_calc = true;
    } else {
        e.info.kind = "DATA";
    }
    e.info.format = format;
    e.info.ref_code = std::vector<int>();
    e.info.ref_phase = std::vector<int>();
    e.info.ref_pos = std::vector<float>();
    e.info.ref_label = std::vector<std::string>();
    // Starting from a nonzero value means that only an explicit 0 from the check counts as
    // success.
    int ierr = -1;
    std::string message;
    Check_Load_Xspace(s, p, e.info, ierr, message);
    if (ierr != 0) {
        Error_Message_Stop(s, message);
        Drop_Last_Profile(s.store);
        return false;
    }
    // Each profile keeps only the arrays its use needs, so that a full store stays near its data's size.
    TDP::Trim_Pattern_Arrays(p, index <= 20 ? "RIETV" : "DATA");
    Add_Recent_File(s, dir + s.config.path_sep + name);
    Update_Recent_Menu(s);
    return true;
}

} // namespace

void Left_Adjust_Variable(Diffraction_Pattern& p) {
    // A copy is taken because the field is overwritten from it below. Only leading blanks go; a
    // field of blanks alone becomes empty.
    const std::string v(p.scattering_variable.view());
    const auto a = v.find_first_not_of(' ');
    p.scattering_variable = a == std::string::npos ? std::string() : v.substr(a);
}

// The result tells the caller whether to go on with further files, not whether this one loaded. It
// is false only when the store gives no new slot; a read error is reported and still returns true.
bool Open_Bank_File(Quintaro_State& s, const std::string& dir, const std::string& name) {
    const std::string path = dir + s.config.path_sep + name;
    std::vector<Diffraction_Pattern> banks(64);
    // Goes in as the room available, 64 banks, and afterwards bounds the loop over the banks read.
    int count = static_cast<int>(banks.size());
    TDP::Read_Pattern_Set(path, banks, count, "ISIS");
    if (TDP::Err_Pattern.Err_Flag) {
        Error_Message_Stop(s, "ERROR in file: " + name + CR + pattern_error());
        return true;
    }
    for (int i = 0; i < count; ++i) {
        std::string message;
        Profile_Entry* e = Append_Profile(s.store, message);
        if (!e) {
            Error_Message_Stop(s, message);
            return false;
        }
        e->data = std::move(banks[static_cast<std::size_t>(i)]);
        Left_Adjust_Variable(e->data);
        e->data.file_name = name;
        // A faulty bank gives back only its own slot, and the remaining banks are still tried.
        if (auto fault = pattern_fault(e->data, name, true)) {
            Error_Message_Stop(s, *fault);
            Drop_Last_Profile(s.store);
            continue;
        }
        keep_pattern(s, *e, dir, name, "ISIS", true);
    }
    return true;
}

// Codes count from 1: 12 gives index 11, "PANALYTICAL". Codes outside 1 to 14, such as 0, give an
// empty view.
std::string_view Data_Format_Name(int code) {
    return code >= 1 && code <= 14 ? Format_Names[static_cast<std::size_t>(code - 1)] : std::string_view();
}

// Expects the extension without its dot, in either case: "xye" gives 9. A result of 0 means
// unknown and makes Open_Data_Files ask for the format.
int Format_From_Extension(std::string_view extension) {
    const std::string e = TSML_Text_Tools::Upper_Case(extension);
    if (e == "CSV" || e == "UDF" || e == "JCP" || e == "XRDML") return 12;
    if (e == "XY" || e == "XYS" || e == "XYE") return 9;
    if (e == "UXD") return 8;
    if (e == "SIM") return 1;
    return 0;
}

void Open_Data_Files(Quintaro_State& s, std::string_view name_in) {
    // Taken before anything is loaded, since the uniform flag set at the end depends on whether
    // the store started empty.
    const int old_count = s.store.nperfiles();
    std::string list(name_in);
    while (!list.empty() && list.back() == '\0') list.pop_back();
    File_Selection sel;
    if (Tessera::len_trim(list) == 0) {
        if (!s.dialogs.select_data_files) return;
        auto chosen = s.dialogs.select_data_files();
        if (!chosen || chosen->names.empty()) return;
        sel = std::move(*chosen);
    } else if (list.find('\0') != std::string::npos) {
        // A directory followed by names, each after a NUL.
        std::size_t start = 0;
        // "dir", NUL, "a.xy", NUL, "b.xy" gives three parts: the directory, then two names. On the
        // last pass no NUL is found, end becomes the list's size and start moves past it, which
        // ends the loop.
        std::vector<std::string> parts;
        while (start <= list.size()) {
            const auto end = std::min(list.find('\0', start), list.size());
            parts.push_back(Tessera::trim(list.substr(start, end - start)));
            start = end + 1;
        }
        sel.directory = parts.front();
        for (std::size_t i = 1; i < parts.size(); ++i)
            if (!parts[i].empty()) sel.names.push_back(parts[i]);
    } else {
        list = Tessera::trim(list);
        const auto sep = list.rfind(s.config.path_sep);
        if (sep == std::string::npos) {
            // With an error code the call reports failure instead of throwing, and the directory
            // is then empty.
            std::error_code ec;
            sel.directory = std::filesystem::current_path(ec).string();
            sel.names.push_back(list);
        } else {
            sel.directory = list.substr(0, sep);
            sel.names.push_back(list.substr(sep + 1));
        }
    }
    if (sel.names.empty()) return;
    // One format for the selection, from the extension of the last name that has one.
    std::string joined;
    // The NUL between names lets the extension be cut at the end of its own name. For "a.xye" and
    // "b" the last dot is in the first name, the text after it is "xye", NUL, "b", and the cut
    // leaves "xye", code 9.
    for (std::size_t i = 0; i < sel.names.size(); ++i) joined += (i ? std::string(1, '\0') : "") + sel.names[i];
    int code = 0;
    if (const auto dot = joined.rfind('.'); dot != std::string::npos) {
        std::string ext = joined.substr(dot + 1);
        ext = ext.substr(0, std::min(ext.find('\0'), std::size_t{10}));
        code = Format_From_Extension(ext);
    }
    if (code == 0) {
        code = s.dialogs.choose_format ? s.dialogs.choose_format() : 0;
        if (code == 0) return;
        if (code < 1 || code > 14) return Error_Message_Stop(s, "No data format chosen");
    }
    s.data_format_code = code;
    const std::string format(Data_Format_Name(code));

    // Files are loaded from the last name to the first, so the last one selected takes the first
    // new slot.
    for (auto it = sel.names.rbegin(); it != sel.names.rend(); ++it) {
        const std::string& name = *it;
        if (code == 14) {
            // Leaving the loop rather than the function keeps the final trim and the uniform flag
            // for banks already stored.
            if (!Open_Bank_File(s, sel.directory, name)) break;
            continue;
        }
        std::string message;
        Profile_Entry* e = Append_Profile(s.store, message);
        if (!e) {
            Error_Message_Stop(s, message);
            break;
        }
        const std::string path = sel.directory + s.config.path_sep + name;
        TDP::Read_Pattern_File(path, e->data, format);
        Left_Adjust_Variable(e->data);
        std::optional<std::string> fault;
        if (TDP::Err_Pattern.Err_Flag)
            fault = "ERROR in file: " + name + CR + pattern_error();
        else
            fault = pattern_fault(e->data, name, false);
        // One unreadable or faulty file ends the whole selection. Profiles loaded before it stay,
        // so the uniform flag is brought up to date here too.
        if (fault) {
            Error_Message_Stop(s, *fault);
            Drop_Last_Profile(s.store);
            s.store.uniform_profiles = old_count == 0 && s.store.nperfiles() >= 2;
            return;
        }
        // The result can be ignored: on failure the message has been shown and the slot given
        // back, and the next file is tried.
        keep_pattern(s, *e, sel.directory, name, format, false);
    }
    const int n = s.store.nperfiles();
    if (n > 0) TDP::Trim_Pattern_Arrays(s.store[n].data, n <= 20 ? "RIETV" : "DATA");
    // True only when the store was empty at the start and this call left at least two profiles in
    // it.
    s.store.uniform_profiles = old_count == 0 && n >= 2;
}

void Open_Prf_File(Quintaro_State& s, std::string_view name_in) {
    std::string name = Tessera::trim(name_in);
    if (name.size() > 250) name.resize(250);
    // A single name from a file dialog may end in a NUL and one more character.
    if (const auto a = name.find('\0'); a != std::string::npos && a + 2 == name.size()) name.resize(a);
    // A NUL still inside the name after the cut above means several names were passed.
    if (name.find('\0') != std::string::npos) return Error_Message_Stop(s, "Trying to select more than one file!");

    std::string message;
    Profile_Entry* e = Append_Profile(s.store, message);
    if (!e) return Error_Message_Stop(s, message);
    int status = -1, line = 0;
    Read_Prf_File(name, e->data, e->info, status, message, s.config.path_sep, &line);
    if (status != 0) {
        if (line > 0) message += std::string(1, CR) + "File: " + name + ", line " + std::to_string(line);
        Drop_Last_Profile(s.store);
        return Error_Message_Stop(s, message);
    }
    // A list without any line reads without error, but a profile without points has nothing to show.
    if (e->data.npts < 1) {
        Drop_Last_Profile(s.store);
        return Error_Message_Stop(s, "ERROR Opening file: " + e->info.file_name + CR + "npts<1");
    }
    // In a derived x-space the new profile is converted to it like any loaded profile.
    const bool derived = Is_Derived_Xspace(s.Xspace);
    // Also decides the titles: in a derived x-space axis_titles leaves the current labels alone.
    if (derived) {
        int ierr = -1;
        Check_Load_Xspace(s, e->data, e->info, ierr, message);
        if (ierr != 0) {
            Drop_Last_Profile(s.store);
            return Error_Message_Stop(s, message);
        }
    }
    auto axis_titles = [&](const Diffraction_Pattern& p) {
        if (derived) return;
        std::optional<std::string_view> xl, yl;
        // The file's y title is used only when it has an x title too; otherwise neither is passed
        // on.
        if (!p.legend_x.blank()) {
            xl = p.legend_x.view();
            if (!p.legend_y.blank()) yl = p.legend_y.view();
        }
        Set_Axis_Labels(s, p.scattering_variable.trimmed(), true, xl, yl);
    };
    auto& store = s.store;
    if (store.prf_loaded) {
        // The new profile already sits in the last slot, so the active one must lie before it:
        // with 3 profiles, only 1 and 2 are valid.
        if (store.prf_active < 1 || store.prf_active >= store.nperfiles())
            throw Quintaro_Fault("Fault /lquin_io_files/Open_Prf_File/37");
        std::string question = "The main window contain a PRF profile:" + std::string(2, CR) +
                               store[store.prf_active].info.file_name + std::string(2, CR) +
                               "Do you want overwrite this profile?";
        if (question.size() > 250) question.resize(250);
        // On yes the new contents move into the old profile's slot, so its number stays the same.
        // On either answer the temporary last slot is then removed, which on no discards the new
        // profile.
        if (Ask_Yes_No(s, question, "Warning")) {
            auto& kept = store[store.prf_active];
            auto& fresh = store[store.nperfiles()];
            kept.data = std::move(fresh.data);
            kept.info = std::move(fresh.info);
            axis_titles(kept.data);
        }
        const int active = store.prf_active;
        store.entries.pop_back();
        store.prf_active = active;
    } else {
        axis_titles(e->data);
        // The first PRF profile stays in the slot it was read into, and that last slot becomes the
        // active one.
        store.prf_active = store.nperfiles();
    }
    Add_Recent_File(s, name);
    Update_Recent_Menu(s);
    store.prf_loaded = true;
}

} // namespace quintaro
