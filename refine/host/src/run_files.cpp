// Names, units, statuses and search orders of the run's files.
#include "refine/host/run_files.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"
#include "math/units.hpp"
#include "refine/state/written_files.hpp"

namespace refine {

namespace {

enum class Status {
    Old,     // must exist; read
    Replace, // written anew, replacing an existing file once complete (Unit_Action::Write)
    Unknown, // opened or created; the writer writes it whole, so as Replace
    Append,  // an existing file extended at its end, or a new one
};

// Connects the unit to the file; a unit still connected to an earlier file is closed first, as a
// new open of a connected unit does.
bool open_file(Run_Files& f, int unit, const std::string& name, Status s) {
    f.Open_Unit = unit;
    f.Full_File_Name = name;
    f.Open_Problem.clear();
    Tessera::close_unit(unit);
    if (name.empty()) return false;
    std::error_code ec;
    if (s == Status::Old) {
        // A folder of that name is no file of the run. The message names the system's reason.
        if (!std::filesystem::exists(name, ec)) {
            f.Open_Problem = std::strerror(ENOENT);
            return false;
        }
        if (std::filesystem::is_directory(name, ec)) {
            f.Open_Problem = std::strerror(EISDIR);
            return false;
        }
        if (Tessera::open_unit(unit, name, Tessera::Unit_Action::Read) == 0) return true;
        f.Open_Problem = Tessera::input_file_problem(name);
        return false;
    }
    // A pipe, a socket or a folder in an output's place is refused before it is opened: a pipe without
    // a reader would hold the run for ever. A device takes the bytes where it is (/dev/null).
    if (const auto kind = Tessera::file_kind(name);
        kind == Tessera::File_Kind::Fifo || kind == Tessera::File_Kind::Socket || kind == Tessera::File_Kind::Directory) {
        f.Open_Problem = Tessera::not_regular_message(name);
        return false;
    }
    const auto action = s == Status::Append ? Tessera::Unit_Action::Append : Tessera::Unit_Action::Write;
    if (Tessera::open_unit(unit, name, action) == 0) return true;
    f.Open_Problem = std::strerror(errno);
    return false;
}

bool exists_file(const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

void fail(Engine_State& st, const std::string& text) {
    st.Run.Run_Error_Text = text;
    st.Run.Run_Error_Flag = -1;
}

std::string unit_text(int unit) { return " Unit:" + Tessera::fmt_I(unit, 2); }

// The texts of pattern k; a pattern outside the store has blank ones.
struct Pattern_Names {
    std::string data, ext, irf;
    bool integrated = false;
};

Pattern_Names pattern_names(const Engine_State& st, int k) {
    Pattern_Names n;
    const auto& P = st.Pat;
    if (P.Dat_File.allocated() && k >= P.Dat_File.lower(1) && k <= P.Dat_File.upper(1))
        n.data = Tessera::trim(P.Dat_File(k).text);
    if (k >= 1 && P.Dat_Ext.allocated() && k <= P.Dat_Ext.upper(1)) n.ext = Tessera::trim_both(P.Dat_Ext(k).text);
    if (k >= 1 && P.Irf_File.allocated() && k <= P.Irf_File.upper(1)) n.irf = Tessera::trim(P.Irf_File(k).text);
    if (k >= 1 && P.INT_FLAG.allocated() && k <= P.INT_FLAG.upper(1)) n.integrated = P.INT_FLAG(k) != 0;
    return n;
}

void set_ext(Engine_State& st, int k, const char* ext) {
    if (k >= 1 && st.Pat.Dat_Ext.allocated() && k <= st.Pat.Dat_Ext.upper(1)) st.Pat.Dat_Ext(k) = ext;
}

// Option 5: the data file, with its extension when one is known, else through the list.
void open_data_file(Engine_State& st, Run_Files& f, int k, const Pattern_Names& n) {
    constexpr int u = Run_Unit::Data;
    if (!n.ext.empty()) {
        if (open_file(f, u, n.data + n.ext, Status::Old)) return;
    } else {
        set_ext(st, k, ".dat");
        if (open_file(f, u, n.data + ".dat", Status::Old)) return;
    }
    for (const char* ext : {".uxd", ".acq", ".csv", ".udf", ".jcp", ".xrdml"}) {
        set_ext(st, k, ext);
        if (open_file(f, u, n.data + ext, Status::Old)) return;
    }
    const std::string shown = n.data.empty() ? std::string(" ") : n.data;
    fail(st, " ==> Error opening file CODEFIL.DAT(UXD,ACQ,CSV,UDF,JCP,XRDML) with CODEFIL=" + shown + unit_text(u));
}

// Option 6: the reflection or intensity file, then its three alternative names.
void open_hkl_file(Engine_State& st, Run_Files& f, const std::string& code, const std::string& ph,
                   const std::string& sfx, const Pattern_Names& n) {
    constexpr int u = Run_Unit::Hkl_In;
    f.Hkl_Alternative_Flag = false;
    const std::string first = n.integrated ? n.data + n.ext : code + ph + sfx + ".hkl";
    if (open_file(f, u, first, Status::Old)) return;
    for (const std::string& name : {n.data + sfx + ".int", "hkl" + ph + sfx + ".hkl", code + ph + sfx + ".int"}) {
        f.Hkl_Alternative_Flag = true;
        if (open_file(f, u, name, Status::Old)) return;
    }
    fail(st, " => Error opening a (hkl)-file: " + code + ph + ".hkl," + "hkl" + ph + ".hkl," + n.data + sfx + ".int" +
                 unit_text(u));
}

} // namespace

std::string Phase_Tag(int i) { return i >= 1 ? std::to_string(i) : std::string(); }

std::string Pattern_File_Suffix(const Engine_State& st, int k) {
    return st.Run.Multi_Pattern_Flag ? "_" + (k >= 1 ? std::to_string(k) : std::string()) : std::string();
}

void Report_Open_Error(Engine_State& st, const Run_Files& files, int unit) {
    const std::string why = files.Open_Problem.empty() ? std::string() : " (" + files.Open_Problem + ")";
    fail(st, " => Error opening file: " + Tessera::trim(files.Full_File_Name) + unit_text(unit) + why);
}

std::string Job_Files_Problem(const Engine_State& st) {
    const std::string code = Tessera::trim(Job_Code(st.Pat).text);
    if (code.empty()) return {};
    const std::filesystem::path job(code);
    const std::filesystem::path folder = job.has_parent_path() ? job.parent_path() : std::filesystem::path(".");
    // The names a run may write: the job's code and the data files' names (with anything after them:
    // "pbso41.prx", "pbso4_prof.cif"), and the few fixed names of the final output.
    std::vector<std::string> stems{job.filename().string()};
    const auto& P = st.Pat;
    if (P.Dat_File.allocated())
        for (int k = P.Dat_File.lower(1); k <= P.Dat_File.upper(1); ++k)
            if (std::string d = std::filesystem::path(Tessera::trim(P.Dat_File(k).text)).filename().string(); !d.empty())
                stems.push_back(d);
    static const char* const fixed[] = {"TOF_irf_file.irf", "simann.prx", "edma.input", "hkl_out"};
    auto written = [&](const std::string& name) {
        for (const std::string& s : stems)
            if (name.compare(0, s.size(), s) == 0) return true;
        for (const char* f : fixed)
            if (name.rfind(f, 0) == 0) return true;
        return false;
    };
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!written(name)) continue;
        const std::string path = (folder / name).string();
        const Tessera::File_Kind kind = Tessera::file_kind(path);
        if (kind == Tessera::File_Kind::Fifo || kind == Tessera::File_Kind::Socket)
            return Tessera::not_regular_message(job.has_parent_path() ? path : name);
    }
    return {};
}

void Open_Run_File(Engine_State& st, Run_Files& f, int nopf, int k, int i, bool variant) {
    if (nopf == 1000) {
        st.Run.Multi_Pattern_Flag = true;
        return;
    }
    f.Pattern_Suffix = Pattern_File_Suffix(st, k);
    const std::string code = Tessera::trim(Job_Code(st.Pat).text);
    const std::string& sfx = f.Pattern_Suffix;
    const std::string ph = Phase_Tag(i);
    const Pattern_Names n = pattern_names(st, k);

    // One file with the error routine on failure.
    auto one = [&](int unit, const std::string& name, Status s) {
        if (!open_file(f, unit, name, s)) Report_Open_Error(st, f, unit);
    };
    // A first name, then a second one; the error routine names the second.
    auto either = [&](int unit, const std::string& first, const std::string& second, Status s) {
        if (open_file(f, unit, first, s)) return;
        one(unit, second, s);
    };

    switch (nopf) {
    case 1: one(Run_Unit::Control, code + ".pcr", Status::Old); break;
    case -1: one(Run_Unit::Control, code + ".new", Status::Old); break;
    case 2:
        if (!open_file(f, Run_Unit::Listing, code + ".out", Status::Replace)) {
            Report_Open_Error(st, f, Run_Unit::Listing);
            break;
        }
        one(Run_Unit::Summary, code + ".sum", Status::Replace);
        break;
    case 3: one(Run_Unit::Sym, code + ".sym", Status::Replace); break;
    case 4: one(Run_Unit::Rpa, code + ".rpa", Status::Append); break;
    case 5: open_data_file(st, f, k, n); break;
    case 6: open_hkl_file(st, f, code, ph, sfx, n); break;
    case 7: one(Run_Unit::Fourier, code + sfx + (variant ? ".msf" : ".fou"), Status::Replace); break;
    case 8: one(Run_Unit::Hkl_Out, code + sfx + ".hkl", Status::Replace); break;
    case 9: one(Run_Unit::Save, code + ".sav", Status::Append); break;
    case 10:
        one(Run_Unit::Phase_Hkl, (f.Hkl_Alternative_Flag ? "hkl_out" + ph : code + ph) + sfx + ".hkl", Status::Replace);
        break;
    case 11: one(Run_Unit::Profile, code + sfx + (i <= -2 ? Phase_Tag(-i) : std::string()) + ".prf", Status::Replace); break;
    case 12: {
        const std::string own = code + sfx + ".bac", data = n.data + ".bac";
        const std::string& name = exists_file(own) ? own : data;
        if ((name == own || exists_file(data)) && open_file(f, Run_Unit::Background, name, Status::Old)) break;
        f.Open_Unit = Run_Unit::Background;
        fail(st, " => Error opening a BAC-file: " + code + sfx + ".bac   - or - " + data);
        break;
    }
    case -12:
        if (open_file(f, Run_Unit::Background, code + sfx + ".bac", Status::Unknown)) break;
        if (open_file(f, Run_Unit::Background, n.data + ".bac", Status::Unknown)) break;
        fail(st, " => Error opening a BAC-file: " + n.data + ".bac");
        break;
    case 13:
        if (!open_file(f, Run_Unit::Resolution, n.irf, Status::Old))
            fail(st, "Error opening Instrumental Resolution File: " + n.irf);
        break;
    case 14: one(Run_Unit::Sim, code + sfx + ".sim", Status::Replace); break; // one file per simulated pattern
    case 15: one(Run_Unit::Schakal, code + ph + ".sch", Status::Replace); break;
    case 16: one(Run_Unit::New_Pcr, code + ".new", Status::Replace); break;
    case 17: one(Run_Unit::Shelx, k == 0 ? code + ".ins" : code + sfx + ".inp", Status::Replace); break;
    case 18: one(Run_Unit::Atoms, code + ph + ".atm", Status::Replace); break;
    case 19: one(Run_Unit::Subcell, code + ph + sfx + ".sub", Status::Replace); break;
    case 20: either(Run_Unit::Num_Profile, code + ".shp", "global.shp", Status::Old); break;
    case 21: either(Run_Unit::Correction, code + sfx + ".cor", "cor" + sfx + ".cor", Status::Old); break;
    case 22: one(Run_Unit::Cluster_Int, code + ph + (k <= 1 ? std::string() : sfx) + "_cltr.int", Status::Replace); break;
    case 24: one(Run_Unit::Micro, code + ph + sfx + ".mic", Status::Replace); break;
    case 25: one(Run_Unit::Spf, code + ".spf", Status::Replace); break;
    case 26: one(Run_Unit::Edma, "edma.input", Status::Replace); break;
    default: fail(st, " => Illegal option nopf:" + std::to_string(nopf)); break;
    }
}

void Close_Program_Units() {
    Tessera::flush_all_units();
    for (int u : {Run_Unit::Listing, Run_Unit::Summary, Run_Unit::Rpa, Run_Unit::Sym, Run_Unit::Magdom,
                  Run_Unit::Control, Run_Unit::Data, Run_Unit::Seq_Log})
        if (Tessera::unit_connected(u)) Tessera::close_unit(u);
    // A run stopped on the way leaves what it wrote (its listing says why), unless a write failed.
    std::string failed, why;
    Put_Run_Results_In_Place(failed, why);
}

} // namespace refine
