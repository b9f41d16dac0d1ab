// The read and write sequences of the control file, the job's file state and the change watch.
#include "orvex/job_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "orvex/job_names.hpp"
#include "orvex/sign_conventions.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/codes/reset.hpp"
#include "refine/codes/symmetry_constraints.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/array_allocation.hpp"
#include "math/output_file.hpp"

namespace orvex {

namespace fs = std::filesystem;

namespace {

// The engine reads the dimensions file and the resolution files of a job from the working folder, as
// the refinement program does when it runs in the job's folder; the folder is restored afterwards.
class Folder_Guard {
public:
    explicit Folder_Guard(const std::string& folder) {
        std::error_code ec;
        saved_ = fs::current_path(ec);
        if (!folder.empty() && !ec) fs::current_path(folder, ec);
        moved_ = !folder.empty() && !ec;
    }
    ~Folder_Guard() {
        std::error_code ec;
        if (moved_) fs::current_path(saved_, ec);
    }
    Folder_Guard(const Folder_Guard&) = delete;
    Folder_Guard& operator=(const Folder_Guard&) = delete;

private:
    fs::path saved_;
    bool moved_ = false;
};

std::string reader_message(const refine::Control_File_Status& read) {
    std::string m;
    for (const auto& l : read.message) {
        const std::string line = Tessera::trim(l);
        if (line.empty()) continue;
        if (!m.empty()) m += '\r';
        m += line;
    }
    if (m.empty()) m = read.reason;
    if (m.empty()) m = " Error reading the PCR file";
    return m;
}

// The read sequence on <job>.pcr; clear_data clears the classic layout's data-file name first.
File_Result read_sequence(Editor_Session& s, bool clear_data) {
    auto& st = *s.st;
    refine::Line_Source src;
    if (!refine::Line_Source::From_File(s.control_file(), src)) {
        s.Model_Valid = false;
        return {false, " => Error opening file: " + s.control_file()};
    }
    Folder_Guard here(Folder_Of(s.control_file()));
    refine::Job_Code(st.Pat) = Name_Of(s.job);
    if (clear_data) st.Pat.Dat_File(1).clear();
    st.Run.Run_Error_Flag = 0;
    st.Run.Run_Error_Text.clear();
    refine::Control_File_Status read;
    try {
        read = refine::Read_Control_File(st, src, 0);
    } catch (const refine::Fatal_Stop& e) {
        s.Model_Valid = false;
        return {false, e.what()};
    }
    if (st.Run.Run_Error_Flag != 0) {
        s.Model_Valid = false;
        return {false, st.Run.Run_Error_Text.trimmed()};
    }
    if (!read.ok()) {
        s.Model_Valid = false;
        return {false, reader_message(read)};
    }
    Nba_To_Editor_Form(st);
    const auto codes = refine::Set_Param_Codes(st);
    if (!codes.ok) {
        s.Model_Valid = false;
        return {false, codes.lines[0] + '\r' + codes.lines[1]};
    }
    refine::Get_Codeword(st);
    s.Aut_Switched_On = !st.Ctl.AUT_FLAG;
    st.Ctl.AUT_FLAG = true;
    s.Model_Valid = true;
    return {};
}

} // namespace

File_Result Write_Text_File(const std::string& path, const std::string& text) {
    if (std::string why; !Tessera::write_whole_file(path, text, why))
        return {false, "The file " + path + " cannot be written (" + why + ")"};
    return {};
}

File_Stamp Take_Stamp(const std::string& path) {
    struct stat sb{};
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return {};
    File_Stamp f;
    f.exists = true;
    f.size = static_cast<long long>(sb.st_size);
    f.modified_ns = static_cast<long long>(sb.st_mtim.tv_sec) * 1000000000LL + sb.st_mtim.tv_nsec;
    return f;
}

std::unique_ptr<refine::Engine_State> Make_Editor_State() {
    auto st = refine::Make_Engine_State(refine::Refinement_Dims::For_Profile(refine::Build_Profile::Editor));
    refine::Allocate_Refinement_Arrays(*st);
    st->Arrays_Allocated = true;
    refine::Reset_Refinement_State(*st);
    st->Ctl.Num_Patterns = 0;
    st->Ctl.NPHASE = 0;
    st->Ctl.NXT = 1;
    st->Ctl.AUT_FLAG = true;
    return st;
}

Editor_Session::Editor_Session() : st(Make_Editor_State()) {}

void New_Control_File(Editor_Session& s) {
    s.File_Saved = false;
    s.New_File_Flag = true;
    s.job.clear();
    auto& st = *s.st;
    if (!st.Arrays_Allocated) {
        refine::Allocate_Refinement_Arrays(st);
        st.Arrays_Allocated = true;
    }
    refine::Reset_Refinement_State(st);
    st.Pat.Dat_File(1).clear();
    refine::Job_Code(st.Pat).clear();
    st.Ctl.TITLE = "COMM ";
    st.Ctl.SINGLE_FORM = true;
    st.Ctl.NXT = 1;
    st.Ctl.AUT_FLAG = true;
    st.Ctl.Num_Patterns = 0;
    st.Ctl.NPHASE = 0;
    s.Model_Valid = true;
    s.File_Snapshot = {};
    s.baseline.clear();
}

File_Result Load_Control_File(Editor_Session& s) {
    s.File_Saved = false;
    s.New_File_Flag = false;
    s.File_Snapshot = {};
    if (s.job.empty()) return {};
    const File_Stamp now = Take_Stamp(s.control_file());
    if (!now.exists) {
        s.job.clear();
        return {false, "The required input file wasn't found"};
    }
    s.File_Snapshot = now;
    File_Result r = read_sequence(s, true);
    if (r.ok) Write_Sequence_Text(s, s.baseline);
    return r;
}

File_Result Reload_Control_File(Editor_Session& s) {
    s.File_Saved = false;
    if (s.job.empty()) return {};
    File_Result r = read_sequence(s, false);
    if (r.ok) Write_Sequence_Text(s, s.baseline);
    return r;
}

File_Result Write_Sequence_Text(Editor_Session& s, std::string& text) {
    text.clear();
    auto& st = *s.st;
    if (!s.Model_Valid)
        return {false, "The model was not read completely: it cannot be saved (open or reload the file first)"};
    if (st.Ctl.Num_Patterns < 1 || st.Ctl.NPHASE < 1)
        return {false, "The job has no pattern or no phase: there is nothing to write"};
    Nba_To_Engine_Form(st);
    Halve_Minus_K_Vectors(st);
    refine::Apply_Symmetry_Constraints(st, false);
    const auto codes = refine::Set_Param_Codes(st);
    if (!codes.ok) {
        refine::Get_Codeword(st);
        Nba_To_Editor_Form(st);
        return {false, codes.lines[0] + '\r' + codes.lines[1]};
    }
    text = refine::Control_File_Text(st); // joins the codes back
    if (st.Ctl.Codes_Split) refine::Get_Codeword(st);
    Nba_To_Editor_Form(st);
    return {};
}

namespace {

// The write sequence's text into the job's file, with the user's title comments of the file it was
// read from (source; none for a new job) kept as the engine keeps them.
File_Result save_from(Editor_Session& s, const std::string& source) {
    if (s.job.empty()) return {false, "The job has no name"};
    std::string text;
    if (File_Result r = Write_Sequence_Text(s, text); !r.ok) return r;
    std::string written = text;
    std::error_code ec;
    if (!source.empty() && fs::is_regular_file(source, ec)) {
        if (std::ifstream in(source, std::ios::binary); in) {
            const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.bad()) written = refine::Keep_Title_Comments(old, text);
        }
    }
    if (File_Result r = Write_Text_File(s.control_file(), written); !r.ok) return r;
    s.File_Saved = true;
    s.New_File_Flag = false;
    s.File_Snapshot = Take_Stamp(s.control_file());
    s.baseline = std::move(text);
    return {};
}

} // namespace

File_Result Save_Control_File(Editor_Session& s) {
    return save_from(s, s.New_File_Flag || s.job.empty() ? std::string() : s.control_file());
}

File_Result Save_Control_File_As(Editor_Session& s, const std::string& path) {
    if (path.empty()) return {}; // cancelled: nothing is written
    const std::string old_job = s.job;
    const std::string source = s.New_File_Flag || old_job.empty() ? std::string() : s.control_file();
    s.job = Cut_Extension(path);
    refine::Job_Code(s.st->Pat) = Name_Of(s.job);
    File_Result r = save_from(s, source);
    if (!r.ok) {
        s.job = old_job;
        refine::Job_Code(s.st->Pat) = Name_Of(old_job);
    }
    return r;
}

void Close_Control_File(Editor_Session& s) {
    s.File_Saved = false;
    s.job.clear();
    auto& st = *s.st;
    refine::Reset_Refinement_State(st);
    st.Pat.Dat_File(1).clear();
    refine::Job_Code(st.Pat).clear();
    st.Ctl.Num_Patterns = 0;
    st.Ctl.NPHASE = 0;
    st.Ctl.NXT = 1;
    st.Ctl.AUT_FLAG = true;
    s.Model_Valid = true;
    s.File_Snapshot = {};
    s.baseline.clear();
}

File_Result Write_Unsaved_View(Editor_Session& s) {
    std::string text;
    if (File_Result r = Write_Sequence_Text(s, text); !r.ok) return r;
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "orvex-unsaved-XXXXXX.pcr").string();
    const int fd = ::mkstemps(tmpl.data(), 4);
    if (fd < 0) return {false, "No temporary file for the unsaved view"};
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w <= 0) {
            ::close(fd);
            ::unlink(tmpl.c_str());
            return {false, "The unsaved view could not be written"};
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    ::close(fd);
    return {true, tmpl};
}

bool Model_Changed(Editor_Session& s) {
    if (!s.Model_Valid) return false;
    if (s.st->Ctl.Num_Patterns < 1 && s.st->Ctl.NPHASE < 1 && s.baseline.empty()) return false;
    std::string text;
    if (!Write_Sequence_Text(s, text).ok) return !s.baseline.empty();
    return text != s.baseline;
}

bool Check_External_Change(Editor_Session& s) {
    if (s.job.empty() || !s.File_Snapshot.exists) return false;
    const File_Stamp now = Take_Stamp(s.control_file());
    if (!now.exists) return false;
    const bool changed = now != s.File_Snapshot;
    s.File_Snapshot = now;
    return changed;
}

} // namespace orvex
