// Front end of the structure-file readers: the file is loaded once into whole lines and handed to the
// reader the mode names. Only this file knows every reader; the readers know only the error state.
#include "structfiles/read_structure_file.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "structfile_text.hpp"
#include "structfiles/cif_structure.hpp"
#include "structfiles/shelx_structure.hpp"
#include "structfiles/structfile_error.hpp"
#include "structfiles/tsl_structure.hpp"

namespace TSML_Structure_Files {

namespace {

// A NUL byte is no character of a text file: a damaged copy, whose values a reader would cut in silence.
bool refuse_nul_at(std::size_t line_index, std::string_view filename) {
    Set_Structfile_Error(" => A NUL byte: the file is damaged", static_cast<int>(line_index + 1));
    Err_Structfile_Place.File = std::string(detail::strip(filename));
    return true;
}

bool refuse_nul(std::span<const std::string> lines, std::string_view filename) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (std::memchr(lines[k].data(), 0, lines[k].size())) return refuse_nul_at(k, filename);
    return false;
}

// The views cut from one text, in order: the text is searched at once, the line only for a hit.
bool refuse_nul(std::span<const std::string_view> lines, std::string_view filename) {
    if (lines.empty()) return false;
    const char* from = lines.front().data();
    const char* to = lines.back().data() + lines.back().size();
    const void* hit = std::memchr(from, 0, static_cast<std::size_t>(to - from));
    if (!hit) return false;
    const char* at = static_cast<const char*>(hit);
    const auto line = std::upper_bound(lines.begin(), lines.end(), at,
                                       [](const char* p, std::string_view l) { return p < l.data(); });
    return refuse_nul_at(static_cast<std::size_t>(line - lines.begin()) - 1, filename);
}

} // namespace

const char* const Control_File_Refusal =
    " => A control file (.pcr) is read by the refinement engine's reader, not by this one";

void Read_Structure_File(std::string_view filename, Cell_Type& cell, SpaceGroup_Type& group, Atom_List_Type& atoms,
                         std::string_view mode, std::optional<int> phase, Job_Info_Type* job,
                         File_Lines_Type* file_lines, std::optional<std::string_view> frame,
                         std::vector<std::string>* notes) {
    if (job) Release_Job_Info(*job);
    Reset_Structfile_Error();
    std::string m = detail::lower(mode.substr(0, std::min<std::size_t>(3, mode.size())));
    // The CIF reader releases the record and the atoms itself: they are released here only for the
    // other ways (a record is large, a release is not free).
    if (m == "cif" && !file_lines) {
        // The CIF reader takes views of the file's text: one read, no string per line. A file that gives
        // no lines goes the usual way, for its message.
        std::array<char, 32768> buffer; // a file that fits is read without an allocation
        std::string text;
        std::vector<std::string_view> views;
        if (Load_Line_Views(filename, buffer, text, views)) {
            if (refuse_nul(std::span<const std::string_view>(views), filename)) return;
            Read_Cif_Structure(std::span<const std::string_view>(views), static_cast<int>(views.size()), cell, group,
                               atoms, frame, phase);
            if (Err_Structfile.Err_Flag) Err_Structfile_Place.File = std::string(detail::strip(filename));
            return;
        }
    }
    atoms = Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    File_Lines_Type own;
    std::span<const std::string> work;
    if (file_lines && file_lines->Line_Count > 0) {
        int n = std::min<int>(file_lines->Line_Count, static_cast<int>(file_lines->Lines.size()));
        work = std::span<const std::string>(file_lines->Lines).first(static_cast<std::size_t>(n));
    } else {
        File_Lines_Type& target = file_lines ? *file_lines : own;
        Read_File_Lines(filename, target);
        if (Err_Structfile.Err_Flag) return;
        work = target.Lines;
    }
    if (refuse_nul(work, filename)) return;
    int n = static_cast<int>(work.size());
    if (m == "cif") Read_Cif_Structure(work, n, cell, group, atoms, frame, phase);
    else if (m == "pcr") Set_Structfile_Error(Control_File_Refusal);
    else if (m == "shx") Read_Shx_Structure(work, n, cell, group, atoms, frame, notes);
    else Read_Tsl_Structure(work, n, cell, group, atoms, frame, phase, job);
    if (Err_Structfile.Err_Flag) Err_Structfile_Place.File = std::string(detail::strip(filename));
}

} // namespace TSML_Structure_Files
