// The PDF program's input file and its run.
#include "plot/pdf_input.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "plot/file_writing.hpp"
#include "plot/profile_openers.hpp"
#include "plot/profile_readers.hpp"
#include "plot/quintaro_state.hpp"
#include "plot/window_calls.hpp"
#include "refine/setup/structure_file.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "structfiles/tsl_structure.hpp"
#include "structfiles/tsl_writers.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Clears both ends: adjustl moves leading blanks to the end, where trim drops them.
std::string trim(std::string_view s) { return Tessera::trim(Tessera::adjustl(std::string(s))); }
// Nine wide with four decimals: 1.5 becomes three blanks and "1.5000".
std::string f94(float v) { return Tessera::fmt_F(v, 9, 4); }

} // namespace

// Writes the structure as the three texts that Read_PDF_Structure_Panel takes back, so a change of
// layout here has to suit the reading there.
void Fill_PDF_Structure_Panel(const PDF_Structure& st, std::string& cell, std::string& group, std::string& atoms) {
    cell.clear();
    // Lengths come first and angles after them, the order in which the six numbers are read back
    // into c[0] to c[5].
    for (int i = 0; i < 3; ++i) cell += Tessera::fmt_F(st.cell.Lengths[static_cast<std::size_t>(i)], 12, 5);
    for (int i = 0; i < 3; ++i) cell += Tessera::fmt_F(st.cell.Angles[static_cast<std::size_t>(i)], 10, 4);
    group = trim(st.group.HM_Symbol.view());
    atoms.clear();
    const int n = TSML_Atoms::Atom_Count(st.atoms);
    for (int k = 0; k < n; ++k) {
        const auto& a = st.atoms.Atoms[static_cast<std::size_t>(k)];
        std::string l = "Atom " + trim(a.Label.view()) + "  " + Tessera::fmt_A(a.Chem_Symbol.view(), 2) + "  ";
        for (float v : {a.X[0], a.X[1], a.X[2], a.Biso, a.Occ}) l += Tessera::fmt_F(v, 9, 5);
        atoms += Tessera::trim(l) + "\r\n";
        // An anisotropic atom takes a second line, which opens with its U_Type and must follow
        // directly after its own atom line.
        if (trim(a.Th_Type.view()) == "aniso") {
            std::string u = Tessera::fmt_A(a.U_Type.view(), 4) + "    ";
            for (float v : a.U) u += Tessera::fmt_F(v, 12, 6);
            atoms += Tessera::trim(u) + "\r\n";
        }
    }
}

// Cuts the text at line breaks outside double quotes and drops blank lines. With a quoted text
// running over two lines, both come out as one piece with the break still inside.
std::vector<std::string> Split_Text_Lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    bool quoted = false;
    auto take = [&](std::size_t end) {
        std::string piece(text.substr(start, end - start));
        // The panels end their lines with "\r\n"; the cut is made at "\n", so the "\r" is still on
        // the piece.
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        if (piece.find_first_not_of(" \t\r") != std::string::npos) out.push_back(piece);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each quote mark flips the state, so an unclosed one joins all the text after it into a
        // single last piece.
        if (text[i] == '"') quoted = !quoted;
        if (text[i] != '\n' || quoted) continue;
        take(i);
        start = i + 1;
    }
    // The last line is kept also without a line break after it.
    if (start < text.size()) take(text.size());
    return out;
}

bool Read_PDF_Structure_Panel(std::string_view cell, std::string_view group, std::string_view atoms, PDF_Structure& st,
                              std::string& message) {
    float c[6] = {};
    if (!Tessera::read_list(std::string(cell), {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]}).ok()) {
        message = "The cell parameters need six numbers: " + trim(cell);
        return false;
    }
    // The work is done on a local structure, and st is replaced only at the end: after any error
    // the caller still has the old one.
    PDF_Structure s;
    TSML_Crystal_Metrics::Set_Cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, s.cell);
    if (TSML_Crystal_Metrics::Err_Cell.Err_Flag) {
        message = TSML_Crystal_Metrics::Err_Cell.message();
        return false;
    }
    TSML_Symmetry::Set_SpaceGroup(trim(group), s.group);
    // A symbol also counts as wrong when no error was raised but the group came out without a
    // crystal system.
    if (TSML_Symmetry::Err_Symmetry.Err_Flag || trim(s.group.Crystal_System.view()).empty()) {
        message = "Wrong space group symbol: " + trim(group);
        return false;
    }
    // Atom lines are known by their first word in any case, also when indented.
    auto lines = Split_Text_Lines(atoms);
    for (auto& l : lines) l = Tessera::trim(Tessera::adjustl(l));
    // Clears what an earlier read may have left, since the flag tested below would otherwise blame
    // this panel for it.
    TSML_Structure_Files::Reset_Structfile_Error();
    TSML_Structure_Files::Tsl_Get_Atoms(lines, 1, static_cast<int>(lines.size()), s.atoms);
    if (TSML_Structure_Files::Err_Structfile.Err_Flag) {
        message = "Error reading the atoms panel!";
        return false;
    }
    st = std::move(s);
    return true;
}

bool Import_PDF_Structure(const std::string& file, std::string_view mode, PDF_Structure& st, std::string& message) {
    PDF_Structure s;
    refine::Read_Structure_File(file, s.cell, s.group, s.atoms, mode);
    const auto& err = TSML_Structure_Files::Err_Structfile;
    // A file that reads without error but holds no atoms is refused too, and st keeps its old
    // value.
    if (err.Err_Flag || TSML_Atoms::Atom_Count(s.atoms) < 1) {
        // Used only in the text for a missing atom; a mode other than the three named is reported
        // as TSL.
        const std::string kind = mode == "CIF" ? "CIF" : mode == "PCR" ? "PCR" : mode == "SHX" ? "SHELX" : "TSL";
        message = err.Err_Flag && !err.message().empty() ? err.message()
                                                        : "The number of atoms is zero!, Check the " + kind + " file " + file;
        return false;
    }
    st = std::move(s);
    return true;
}

std::vector<std::string> PDF_Input_Lines(const PDF_Input_State& p, bool imported) {
    const auto& q = p.PdfParams;
    // The parameters are not stored in the order written: the range line takes q[0], q[2], q[1],
    // to match the heading Rmin, Rstep, Rmax. With 0.5, 20 and 0.02 in q[0] to q[2] it shows
    // 0.5000, 0.0200, 20.0000. DAMP likewise takes q[5] and BROAD q[4].
    std::vector<std::string> out = {"PATTERN_1   1.00",
                                    imported ? "Title   TSL-file imported from file:" + trim(p.PdfImportFile)
                                             : "Title   TSL-file created by Quintaro-2006:",
                                    "!           Rmin    Rstep     Rmax ",
                                    "PDF_RANGE " + f94(q[0]) + f94(q[2]) + f94(q[1]),
                                    "QMAX  " + f94(q[3]),
                                    "DAMP  " + f94(q[5]),
                                    "BROAD " + f94(q[4]),
                                    std::string("JOBTYPE ") + (p.PdfRadiation == 2 ? "X-rays" : "Neutrons"),
                                    "PHASE_01   1.00"};
    // Write_TSL writes to a stream, so its text is caught in memory and split, to stand between
    // the PHASE_01 line and the DELTAS line.
    std::ostringstream tsl;
    TSML_Structure_Files::Write_TSL(tsl, p.structure.cell, p.structure.group, p.structure.atoms);
    std::istringstream in(tsl.str());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    out.push_back("DELTAS" + f94(q[6]) + f94(q[7]));
    return out;
}

bool Write_PDF_Input_File(const std::string& name, const PDF_Input_State& p, bool imported, std::string& message) {
    if (Write_Text_File(name, PDF_Input_Lines(p, imported))) return true;
    message = "Cannot write " + name + ": " + std::strerror(errno);
    return false;
}

// Builds the same command twice: argv as separate words and display as one readable text. A
// console prefix, when set, goes in front of both.
Launch_Line PDF_Run_Command(const Quintaro_State& s, const PDF_Input_State& p, std::string_view file) {
    Launch_Line c;
    if (!trim(s.prefs.console_prefix).empty()) {
        const auto words = Split_Command_Text(trim(s.prefs.console_prefix));
        if (!words) {
            // An unclosed quote gives back a line with only its error set and an empty argv.
            c.error = "Unmatched quote in the console prefix: " + trim(s.prefs.console_prefix);
            return c;
        }
        c.argv = *words;
        c.display = trim(s.prefs.console_prefix) + " ";
    }
    const std::string program = trim(s.prefs.suite_directory) + s.config.path_sep + trim(p.PdfProgName);
    // The whole path is one argument, so blanks in the suite directory don't split it.
    c.argv.push_back(program);
    c.argv.emplace_back(file);
    c.argv.push_back("calcp");
    c.display += program + " " + std::string(file) + " calcp";
    c.wait = true;
    return c;
}

int Run_PDF_Calculation(Quintaro_State& s, const PDF_Input_State& p, std::string file, const Run_And_Wait& run) {
    const char sep = s.config.path_sep;
    // The program is given the bare file name, so "/work/ni.tsl" is passed as "ni.tsl", and the
    // profile name is derived from that bare name as well.
    if (const auto k = file.find_last_of(sep); k != std::string::npos) file = file.substr(k + 1);
    // A full store is refused before the program starts, because the calculated profile could not
    // be added afterwards.
    if (s.store.nperfiles() >= Max_Profiles) {
        Error_Message_Stop(s, "The maximum number of profiles has been attained!");
        return -1;
    }
    const Run_Profile result({TSML_Text_Tools::Job_Name_Of(file) + ".prf"});
    // Nothing is loaded when the run fails; -1 is the same answer as for a full store.
    if (!run(PDF_Run_Command(s, p, file))) return -1;
    return result.load(s, sep);
}

} // namespace quintaro
