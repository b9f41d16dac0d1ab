// Numors to profiles and their headers to the viewer, through the facility numor module.
#include "plot/numor_loading.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "math/fixed_text.hpp"
#include "math/output_file.hpp"
#include "math/text_basics.hpp"
#include "numors/numor_directories.hpp"
#include "numors/numor_reports.hpp"
#include "numors/numor_unpacker.hpp"
#include "numors/numors_to_pattern.hpp"
#include "numors/powder_readers.hpp"
#include "numors/sxtal_readers.hpp"
#include "plot/file_writing.hpp"
#include "plot/profile_files.hpp"
#include "plot/profile_store.hpp"
#include "plot/recent_files.hpp"
#include "plot/window_calls.hpp"
#include "plot/xspace.hpp"

namespace quintaro {

namespace fs = std::filesystem;
namespace TN = TSML_Numors;
namespace TDP = TSML_Diffraction_Patterns;

namespace {

// A compressed numor unpacked into a scratch directory of its own, removed with the object.
struct Unpacked_Numor {
    // What the readers open is path; scratch is the directory the destructor deletes, and it stays
    // empty until one has been made.
    std::string path, scratch;
    Unpacked_Numor() = default;
    // Copying is ruled out because two objects holding the same scratch would both remove it, the
    // first while the other still needed the file.
    Unpacked_Numor(const Unpacked_Numor&) = delete;
    Unpacked_Numor& operator=(const Unpacked_Numor&) = delete;
    ~Unpacked_Numor() {
        std::error_code ec;
        // The error_code form of remove_all reports trouble through ec instead of throwing a
        // filesystem error out of the destructor.
        if (!scratch.empty()) fs::remove_all(scratch, ec);
    }
};

// Fills u and returns true once Numor_Unpack has given a path. A missing scratch directory is set
// as a numor error here, and the callers show Err_Numors on false.
bool unpack(const Quintaro_State& s, const std::string& compressed, Unpacked_Numor& u) {
    // Trailing slashes go, but a lone "/" is kept: "/tmp//" becomes "/tmp", so the pattern reads
    // "/tmp/quintaro-numor-XXXXXX".
    std::string base = TN::Work_Directory;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = base + "/quintaro-numor-XXXXXX";
    // mkdtemp replaces the six X in place, so from here on pattern holds the name of the directory
    // it made.
    if (!::mkdtemp(pattern.data())) {
        TN::Set_Numor_Error(" Unpacking failed for " + compressed + ": no scratch directory in " + TN::Work_Directory);
        return false;
    }
    // Scratch is recorded before the unpacking runs, so that a failed command still has its
    // directory removed when u is destroyed.
    u.scratch = pattern;
    std::string name = Base_Name(compressed);
    // The unpacked copy loses the suffix and whatever follows it: "012345.Z" is written as
    // "012345".
    if (const auto z = name.rfind(".Z"); z != std::string::npos) name.resize(z);
    u.path = TN::Numor_Unpack(Unpack_Command_Words(s.prefs.compression_program), compressed, u.scratch + "/" + name);
    return !u.path.empty();
}

// Adds the separator only where it is missing: "/d" and "/d/" with "012345" both give "/d/012345".
// An empty directory leaves the name bare, and an empty name leaves the directory ending in the
// separator.
std::string join(const std::string& dir, char sep, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == sep ? dir + name : dir + sep + name;
}

// One profile from one record; a refused one is given back with its message.
void make_profile(Quintaro_State& s, const TN::Numor_Powder_Type& rec, const std::string& path, const std::string& name,
                  const std::string& directory, const std::string& recent) {
    std::string message;
    // The entry is appended first and filled in place, so each refusal further down has to drop it
    // again or the list would keep a half-made profile.
    Profile_Entry* e = Append_Profile(s.store, message);
    if (!e) return Error_Message_Stop(s, message);
    // One flag per record in the span, which here holds the single record.
    const bool active[1] = {true};
    TN::Numors_To_Pattern(std::span<const TN::Numor_Powder_Type>(&rec, 1), 1, active, e->data);
    auto& p = e->data;
    const std::string opening = "ERROR Opening file: " + path + CR;
    // The checks run as one chain, so only the first failure is told. The npts test stands before
    // the x test, which indexes x[npts - 1] and needs at least one point; the size test in front
    // of it keeps that index inside the array.
    std::string fault;
    if (TN::Err_Numors.Err_Flag)
        fault = opening + TN::Err_Numors.message();
    else if (p.xmin >= p.xmax)
        fault = opening + "xmin value >= xmax value";
    else if (p.npts < 1)
        fault = "ERROR in file: " + path + CR + "npts<1";
    else if (static_cast<int>(p.x.size()) < p.npts || p.x[0] >= p.x[static_cast<std::size_t>(p.npts - 1)])
        fault = opening + "x(1)>=x(npts)";
    if (!fault.empty()) {
        // From here e and p refer to a dropped entry and must not be used; the message was put
        // together beforehand.
        Drop_Last_Profile(s.store);
        return Error_Message_Stop(s, fault);
    }
    // Fewer values than npts were refused above, so a difference here means that the arrays are
    // longer than the points in use.
    if (static_cast<int>(p.x.size()) != p.npts) Shrink_Profile_Arrays(p);
    // The entry is initialised before its fields are set, so that the values given below are the
    // ones that stay.
    Init_Profile(e->info);
    e->info.file_name = name;
    e->info.directory = directory;
    e->info.kind = "DATA";
    e->info.format = rec.Instrument.str();
    e->info.ref_code = std::vector<int>();
    e->info.ref_phase = std::vector<int>();
    e->info.ref_pos = std::vector<float>();
    e->info.ref_label = std::vector<std::string>();
    // Starts as a failure, so only a zero put there by Check_Load_Xspace lets the profile stay.
    int ierr = -1;
    Check_Load_Xspace(s, p, e->info, ierr, message);
    if (ierr != 0) {
        Drop_Last_Profile(s.store);
        return Error_Message_Stop(s, message);
    }
    // Reached only by a profile that has passed all checks, so refused files don't enter the
    // recent list. The path added is the chosen one, compressed or not.
    Add_Recent_File(s, recent);
    Update_Recent_Menu(s);
}

// One numor of a command read and stored. False when the command ends (module error, full store).
bool load_one(Quintaro_State& s, const std::string& path, std::string_view instrument, bool& cleared,
              bool range_command, const std::string& directory) {
    const std::string name = Base_Name(path);
    std::string read_path = path;
    // Declared outside the block that fills it: the scratch directory must last until the numor
    // has been read from read_path.
    Unpacked_Numor u;
    if (path.rfind(".Z") != std::string::npos) {
        if (Tessera::trim(TN::Work_Directory).empty()) {
            Information_Box(s, "No temporary directory was found in your system", "Numors");
            // True means that the command goes on: without a work directory this numor is skipped,
            // while an uncompressed one after it can still be read.
            return true;
        }
        if (!unpack(s, path, u)) {
            Error_Message_Stop(s, TN::Err_Numors.message());
            return false;
        }
        read_path = u.path;
    }
    TN::Numor_Powder_Type rec;
    TN::Read_Powder_Numor(read_path, instrument, rec);
    if (TN::Err_Numors.Err_Flag) {
        Error_Message_Stop(s, TN::Err_Numors.message());
        return false;
    }
    // The limit counts only after the old profiles have been cleared. Before that the store may be
    // full of profiles that are about to go anyway.
    if (cleared && s.store.nperfiles() >= Max_Profiles) {
        Information_Box(s, Store_Full_Message, "Numors");
        return false;
    }
    // The store is given up only once there is something to put in it.
    if (!cleared) {
        Clear_Profiles(s);
        // The flag belongs to the caller's loop, so the numors that follow are added to this one
        // instead of clearing it.
        cleared = true;
    }
    // The list names the file the user chose, not its unpacked copy (removed after reading).
    if (range_command)
        make_profile(s, rec, read_path, read_path, "", path);
    else
        make_profile(s, rec, read_path, name, directory, path);
    // Also true when make_profile refused the numor: its message has been shown and the next numor
    // gets its turn.
    return true;
}

// Ends a loading command. If no numor was read, cleared is still false and the earlier profiles
// stay as they were.
void finish(Quintaro_State& s, bool cleared) {
    if (!cleared) return;
    const int n = s.store.nperfiles();
    // The count can be zero here, when each numor read was refused after the clearing. Only the
    // last profile is trimmed, with "RIETV" up to 20 profiles and "DATA" from 21 on.
    if (n > 0) TDP::Trim_Pattern_Arrays(s.store[n].data, n <= 20 ? "RIETV" : "DATA");
    s.store.uniform_profiles = true;
}

} // namespace

// Pads to six digits: 1234 gives "001234". A negative number counts as 0 and gives "000000", and
// 1234567 keeps its seven digits.
std::string Numor_File_Name(int numor) {
    std::string t = std::to_string(numor < 0 ? 0 : numor);
    if (t.size() < 6) t.insert(0, 6 - t.size(), '0');
    return t;
}

// Finds a data directory in the path and returns up to four characters of the part after it:
// "/home/data/rk2/012345" gives "rk2". Without a match the result is empty, and pick_numors then
// asks the user.
std::string Instrument_From_Path(std::string_view text_in, char sep) {
    const std::string text = Tessera::trim(text_in);
    std::vector<std::string> parts;
    int separators = 0;
    // A part begins after a separator, so text in front of the first one is not looked at. No more
    // than 30 separators are followed.
    for (std::size_t p = text.find(sep); p != std::string::npos && separators < 30; p = text.find(sep, p + 1), ++separators) {
        const auto q = text.find(sep, p + 1);
        parts.push_back(text.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1));
    }
    // The last part has nothing after it and can't qualify. The first match from the left wins.
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        // Only six characters are compared, so "data-12" matches "data-1" as well.
        const std::string c = parts[k].substr(0, 6);
        if (c.empty()) continue;
        bool qualifies = c == "data" || c == "data-1";
        // Three digits from 001 to 999 qualify too: "/x/123/rl3/012345" gives "rl3", while "000"
        // does not.
        if (!qualifies && c.size() == 3 && c.find_first_not_of("0123456789") == std::string::npos) qualifies = std::atoi(c.c_str()) >= 1;
        if (qualifies) return parts[k + 1].substr(0, 4);
    }
    return "";
}

namespace {

// The numors the user picks and their instrument (from the path, else asked for); false when none.
bool pick_numors(Quintaro_State& s, File_Selection& sel, std::string& instrument) {
    TN::Find_Data_Root();
    if (!s.dialogs.select_files) return false;
    auto picked = s.dialogs.select_files("Numor Data File |*.*;*.Z|", "Select Numors to open");
    if (!picked || picked->names.empty()) return false;
    sel = std::move(*picked);
    // With one file its name is part of the searched path; with several only the directory is
    // used, ending in a separator.
    instrument = Instrument_From_Path(join(sel.directory, s.config.path_sep, sel.names.size() == 1 ? sel.names[0] : ""), s.config.path_sep);
    // The dialog is a fallback for a path that names no instrument. Its answer is cut to four
    // characters like the one from the path.
    if (Tessera::trim(instrument).empty() && s.dialogs.numor_instrument) instrument = s.dialogs.numor_instrument().substr(0, 4);
    return !Tessera::trim(instrument).empty();
}

} // namespace

std::vector<std::string> Unpack_Command_Words(std::string_view preference) {
    // Blanks are taken off both ends before the comparison, so " gzip " counts as the bare word,
    // while "gzip -d" is kept as the user wrote it.
    std::string p = Tessera::trim(preference);
    const auto a = p.find_first_not_of(" \t");
    p = a == std::string::npos ? std::string() : p.substr(a);
    // The bare word gzip would compress; asked for by name it is meant to decompress to standard output.
    if (p == "gzip") p = "gzip -dc";
    // An empty preference falls back to 7z, where -y answers its questions and -so sends the data
    // to standard output.
    if (p.empty()) p = "7z e -y -so";
    return TN::Split_Command_Words(p);
}

void Load_Instrument_Numors(Quintaro_State& s) {
    TN::Find_Data_Root();
    if (!s.dialogs.numor_range) return;
    auto c = s.dialogs.numor_range();
    if (!c || Tessera::trim(c->instrument).empty()) return;
    Load_Numor_Range(s, *c);
}

// The choice is taken by value because its flags are adjusted here. Loading stops at the first
// numor for which load_one returns false; those already stored stay.
void Load_Numor_Range(Quintaro_State& s, Numor_Range_Choice c) {
    if (c.last < c.first) return Information_Box(s, "No Numors for allocating are present!!!", "Numors");
    // Asking for the fetchel file alone implies writing it; the return two lines down then keeps
    // the profiles untouched.
    if (c.fetchel_only) c.fetchel_file = true;
    if (c.fetchel_file) Write_Fetchel_File(s, c);
    if (c.fetchel_only || Tessera::trim(c.instrument).empty()) return;
    bool cleared = false;
    // The counter is wider than int, so that stepping past the largest int can't overflow. A
    // compressed range from 98 to 100 asks for 000098.Z, 000099.Z and 000100.Z.
    for (long long i = c.first; i <= c.last; ++i) {
        const std::string name = Numor_File_Name(static_cast<int>(i)) + (c.compressed ? ".Z" : "");
        if (!load_one(s, join(Tessera::trim(c.directory), s.config.path_sep, name), c.instrument, cleared, true, "")) break;
    }
    finish(s, cleared);
}

void Open_Numor_Files(Quintaro_State& s) {
    File_Selection sel;
    std::string instrument;
    if (!pick_numors(s, sel, instrument)) return;
    Load_Numor_List(s, sel, instrument);
}

void Load_Numor_List(Quintaro_State& s, const File_Selection& sel, std::string_view instrument) {
    bool cleared = false;
    for (const auto& name : sel.names)
        if (!load_one(s, join(sel.directory, s.config.path_sep, name), instrument, cleared, false, sel.directory)) break;
    // Runs after a broken-off loop too, since the profiles loaded before the break remain.
    finish(s, cleared);
}

bool Write_Numor_Headers(Quintaro_State& s, const File_Selection& sel, std::string_view instrument_in, const std::string& file) {
    const std::string instrument = TSML_Text_Tools::Upper_Case(Tessera::trim(instrument_in));
    // The blocks gathered and written whole at the end: nothing half-written stays behind.
    std::ostringstream out;
    // Shared exit for unpacking and reading errors, both of which leave their text in Err_Numors.
    // It returns before the file is written.
    auto fail = [&] {
        Error_Message_Stop(s, TN::Err_Numors.message());
        return false;
    };
    // The instrument decides between the two record types and their readers; the names are
    // compared in upper case, so "rk2" is accepted.
    const bool powder = instrument == "RK2" || instrument == "RL3" || instrument == "RK5" || instrument == "RK1" || instrument == "RK3";
    const bool sxtal = instrument == "RK7" || instrument == "RL2";
    for (const auto& name : sel.names) {
        const std::string path = join(sel.directory, s.config.path_sep, name);
        std::string read_path = path;
        // One object per pass, so each scratch directory is removed before the next numor is
        // unpacked.
        Unpacked_Numor u;
        if (path.rfind(".Z") != std::string::npos) {
            if (Tessera::trim(TN::Work_Directory).empty()) {
                Information_Box(s, "No temporary directory was found in your system", "Numors");
                continue;
            }
            if (!unpack(s, path, u)) return fail();
            read_path = u.path;
        }
        if (powder) {
            TN::Numor_Powder_Type rec;
            TN::Read_Powder_Numor(read_path, instrument, rec, true);
            if (!TN::Err_Numors.Err_Flag) TN::Write_Powder_Numor_Info(rec, out);
        } else if (sxtal) {
            TN::Numor_SXTAL_Type rec;
            TN::Read_SXTAL_Numor(read_path, instrument, rec, true);
            if (!TN::Err_Numors.Err_Flag) TN::Write_SXTAL_Numor_Info(rec, out);
        } else {
            Information_Box(s, "Impossible to read Numor of Instrument " + instrument, "Numors");
            // The instrument is the same for the whole selection, so going on would only repeat
            // the message for each name.
            break;
        }
        if (TN::Err_Numors.Err_Flag) return fail();
    }
    if (std::string why; !Tessera::write_whole_file(file, out.str(), why, false)) {
        Error_Message_Stop(s, Tessera::output_error_message(file, why));
        return false;
    }
    return true;
}

void View_Numor_Header(Quintaro_State& s) {
    File_Selection sel;
    std::string instrument;
    if (!pick_numors(s, sel, instrument)) return;
    // The header file lives in a private directory of its own while the viewer shows it.
    std::error_code ec;
    std::string dir = (fs::temp_directory_path(ec) / "quintaro-header-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return Error_Message_Stop(s, "Unable to create a directory for the header file in " + fs::temp_directory_path(ec).string());
    const std::string file = dir + "/headerinfo.tmp";
    // The viewer opens only when the header file was written in full.
    if (Write_Numor_Headers(s, sel, instrument, file) && s.dialogs.view_text_file)
        s.dialogs.view_text_file("Internal Viewer Window", file);
    // Done on failure as well as after viewing. The file is gone once view_text_file has returned,
    // so the viewer must not need it later.
    fs::remove_all(dir, ec);
}

} // namespace quintaro
