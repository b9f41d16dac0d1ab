// Front end of the structure-file readers: the file is loaded once into whole lines and handed to the
// reader the mode names.
#include "structfiles/structure_files.hpp"

#include <cstdio>

#include "math/regular_file.hpp"
#include "structfile_text.hpp"
#include "structfiles/cif_structure.hpp"
#include "structfiles/pcr_structure.hpp"
#include "structfiles/shelx_structure.hpp"
#include "structfiles/tsl_structure.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Structure_Files {

namespace {

// All lines of the file, a final line without its newline included; carriage returns dropped. The
// file is read in large blocks and cut into lines afterwards.
bool load_lines(std::string_view filename, std::vector<std::string>& out) {
    out.clear();
    std::FILE* f = Tessera::open_regular_file(detail::strip(filename));
    if (!f) return false;
    std::string text;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, got);
    std::fclose(f);
    // Counts newlines plus one, so the lines are stored without regrowing the vector. "a\nb" gives
    // 2, which is exact; "a\n" also gives 2 although only one line follows, so this is an upper
    // bound.
    std::size_t count = 1;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++count;
    out.reserve(count);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t e = rest.find('\n');
        std::string_view s = rest.substr(0, e);
        rest.remove_prefix(e == std::string_view::npos ? rest.size() : e + 1);
        // Only the one carriage return directly before the line end goes; any other stays in the
        // line and counts as a blank in the word splitting.
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        out.emplace_back(s);
    }
    // An empty file counts as a failure just as one that cannot be opened does, but a file holding
    // a single newline gives one empty line and succeeds.
    return !out.empty();
}

// A file that gave no lines: a named pipe, folder or device is named as such.
void set_unread_error(const std::string& name) {
    const std::string why = Tessera::not_regular_message(name);
    Set_Structfile_Error(why.empty() ? "The file " + name + " contains nothing" : why);
    Err_Structfile_Place.File = name;
}

} // namespace

void Read_File_Lines(std::string_view filename, File_Lines_Type& lines) {
    Release_File_Lines(lines);
    std::vector<std::string> v;
    if (!load_lines(filename, v)) {
        set_unread_error(std::string(detail::strip(filename)));
        return;
    }
    // Taken before the move below, which leaves v without its lines.
    lines.Line_Count = static_cast<int>(v.size());
    lines.Lines = std::move(v);
}

// Lines already held in file_lines are used without opening the file, and filename then serves
// only to name errors. An empty file_lines is filled on the way, so that a later call, for another
// phase say, can reuse it.
void Read_Structure_File(std::string_view filename, Cell_Type& cell, SpaceGroup_Type& group, Atom_List_Type& atoms,
                         std::string_view mode, std::optional<int> phase, Job_Info_Type* job,
                         File_Lines_Type* file_lines, std::optional<std::string_view> frame) {
    if (job) Release_Job_Info(*job);
    atoms = Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    Reset_Structfile_Error();
    std::vector<std::string> own;
    std::span<const std::string> work;
    std::string name(detail::strip(filename));
    if (file_lines && file_lines->Line_Count > 0) {
        // Line_Count may disagree with the vector; the smaller wins, so a count of 50 over 40
        // strings reads 40.
        int n = std::min<int>(file_lines->Line_Count, static_cast<int>(file_lines->Lines.size()));
        work = std::span<const std::string>(file_lines->Lines).first(static_cast<std::size_t>(n));
    } else {
        if (!load_lines(filename, own)) {
            set_unread_error(name);
            return;
        }
        if (file_lines) {
            file_lines->Lines = std::move(own);
            file_lines->Line_Count = static_cast<int>(file_lines->Lines.size());
            // The span is taken after the move, from the caller's vector, since own no longer
            // holds the lines.
            work = file_lines->Lines;
        } else {
            work = own;
        }
    }
    // Three letters decide, in any case: "CIF" and "cifx" both give "cif". Anything else, an empty
    // mode or "shelx" (cut to "she") included, goes to the TSL reader, the only one that is handed
    // job.
    std::string m = detail::lower(mode.substr(0, std::min<std::size_t>(3, mode.size())));
    int n = static_cast<int>(work.size());
    if (m == "cif") Read_Cif_Structure(work, n, cell, group, atoms, frame, phase);
    else if (m == "pcr") Read_Pcr_Structure(work, n, cell, group, atoms, frame, phase);
    else if (m == "shx") Read_Shx_Structure(work, n, cell, group, atoms, frame);
    else Read_Tsl_Structure(work, n, cell, group, atoms, frame, phase, job);
    // The readers receive lines without a file name, so an error they raise gets it here.
    if (Err_Structfile.Err_Flag) Err_Structfile_Place.File = name;
}

} // namespace TSML_Structure_Files
