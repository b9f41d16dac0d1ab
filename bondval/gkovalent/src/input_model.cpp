// The input model, the TSL input file, the CIF import and the outside programs' arguments.
#include "gkovalent/input_model.hpp"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <system_error>

#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/messages.hpp"
#include "math/text_basics.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "kovalent/instructions.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "structfiles/tsl_writers.hpp"

namespace gKovalent {

namespace fs = std::filesystem;
namespace SF = TSML_Structure_Files;

namespace {

// Turns a TSL job file into the form's text fields and back into lines. Read_Input_Tsl lets the
// libraries parse the file, walks the same lines again for the texts, and ends by storing the
// lines with a snapshot from model_records. Input_Tsl_Lines compares a fresh model_records with
// that snapshot to decide which stored lines to keep; without stored lines it composes a new file.
// Import_Cif_Structure only writes a .tsl file and renames the job, so Read_Input_Tsl must follow
// before the form's texts match it.
std::string left_adjusted(std::string_view s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

// Cuts blanks at the end only; leading ones stay, so "  3.00  " gives "  3.00". Tabs and carriage
// returns count as text here, as they do in left_adjusted.
std::string trimmed(std::string_view s) {
    const auto b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}

std::string cut(std::string s, std::size_t width) {
    if (s.size() > width) s.resize(width);
    return s;
}

// Columns from `from` (1-based) of a line, empty when the line is shorter.
std::string from_column(const std::string& line, std::size_t from, std::size_t to = std::string::npos) {
    // Both column numbers are inclusive: 5 to 140 takes at most 136 characters. A five-letter line
    // asked for column 6 gives an empty text, where substr further past the end would throw.
    if (line.size() < from) return {};
    return line.substr(from - 1, to == std::string::npos ? std::string::npos : to - from + 1);
}

// The line must already be left-adjusted, or its leading blank is taken as the end of the keyword
// and the keyword comes back with the rest. The limit cuts the line before the search, so text
// beyond it is lost.
std::string after_first_blank(const std::string& line, std::size_t limit = std::string::npos) {
    const std::string l = limit == std::string::npos ? line : line.substr(0, std::min(limit, line.size()));
    const auto b = l.find(' ');
    return b == std::string::npos ? std::string() : left_adjusted(l.substr(b + 1));
}

std::string model_error_text() {
    // Callers come here for a library error or for zero atoms. In the second case the library may
    // have left no message, and the fixed text stands in.
    const std::string t = trimmed(SF::Err_Structfile.message());
    return t.empty() ? "The number of atoms is zero!, Check the CIF file " : t;
}

bool starts(const std::string& up, std::string_view key) { return up.rfind(key, 0) == 0; }

// The kind of record a line is, tested in the order Kovalent and the structure reader take them; blank
// for comments and for what the form does not hold (those lines are kept as they are).
std::string record_kind(const std::string& raw) {
    const std::string up = TSML_Text_Tools::Upper_Case(left_adjusted(raw));
    if (up.empty() || up[0] == '!' || up[0] == '#') return {};
    if (starts(up, "TITL")) return "TITLE";
    if (starts(up, "CELL")) return "CELL";
    // Both spellings share one kind, so a form that goes from a space group symbol to operators,
    // or back, replaces the old lines instead of leaving both in the file.
    if (starts(up, "SPGR") || starts(up, "SYMM")) return "GROUP";
    if (starts(up, "ATOM")) return "ATOM";
    if (starts(up, "BVPAR")) return "BVPARM";
    if (starts(up, "PRX_CMD")) return "PRX_CMD";
    // Must stay ahead of the BVEL test below: these are prefix tests, and a BVELPAR line would
    // otherwise count as MAP and be replaced when the map changes.
    if (starts(up, "BVELPAR")) return {};
    if (starts(up, "DMAX")) return "DMAX";
    // RESTRAINTS, RESTR_FILE and RESTDA lines form one kind, matching the three lines
    // model_records gives under RESTR; a change in one rewrites them together.
    if (starts(up, "RESTDA") || starts(up, "RESTR")) return "RESTR";
    if (starts(up, "SOFTBVS")) return "SOFTBVS";
    if (starts(up, "TOL")) return "TOL";
    if (starts(up, "DISTAN")) return "DISTANCE";
    if (starts(up, "OUTMAP")) return "OUTMAP";
    if (starts(up, "PERCOLATION")) return "PERCOLATION";
    if (starts(up, "MAP ") || starts(up, "BVEL")) return "MAP";
    return {};
}

std::string padded130(std::string s) {
    s.resize(130, ' ');
    return s;
}

// The records the model gives, by kind, without the explaining comments of a new file.
std::map<std::string, std::vector<std::string>> model_records(const Input_Model& m) {
    // The keys must be the strings record_kind returns, since Input_Tsl_Lines matches file lines
    // to these records by kind. A missing key means the form asks for no such record, and a save
    // then removes the file's lines of that kind if the snapshot had one.
    std::map<std::string, std::vector<std::string>> r;
    r["TITLE"] = {"Title " + trimmed(m.Title)};
    r["CELL"] = {"Cell  " + trimmed(m.Cell)};
    auto& group = r["GROUP"];
    if (m.Operators_Given) {
        // The smaller of the two counts bounds the loop, so a multiplicity of 8 with 4 stored
        // texts gives 4 lines and no read past the vector.
        const int n = std::min<int>(m.Group.Multiplicity, int(m.Group.Op_Texts.size()));
        for (int i = 0; i < n; ++i) group.push_back("Symm  " + m.Group.Op_Texts[std::size_t(i)].trimmed());
    } else {
        group.push_back("Spgr  " + trimmed(m.Space_Group));
    }
    auto& atoms = r["ATOM"];
    for (int i = 0; i < m.Atom_Count && i < int(m.Atoms.size()); ++i)
        atoms.push_back("Atom " + trimmed(m.Atoms[std::size_t(i)]));
    if (m.Distances == 1) r["DISTANCE"] = {"DISTANCE "};
    if (m.Restraints == 1)
        r["RESTR"] = {"RESTRAINTS ", "RESTR_FILE   " + trimmed(m.Restraints_File),
                      "RESTDA   " + trimmed(m.Restraint_Limits)};
    // A bond-valence map brings SOFTBVS whatever the check box says; an energy map brings it only
    // when Soft_BVS is 1. If a file with a MAP line lacks SOFTBVS, the snapshot holds it too, so
    // an untouched form does not add it on saving.
    if (m.Map_Type == 1 || (m.Map_Type == 2 && m.Soft_BVS == 1)) r["SOFTBVS"] = {"SOFTBVS"};
    if (m.Map_Type == 1) r["MAP"] = {"MAP " + trimmed(m.Map_Text)};
    else if (m.Map_Type == 2) r["MAP"] = {"BVEL " + trimmed(m.Map_Text)};
    if (m.Map_Type == 2 && m.Percolation == 1) r["PERCOLATION"] = {"PERCOLATION   " + trimmed(m.Max_Energy)};
    if (m.Map_Output == 2) r["OUTMAP"] = {"OUTMAP"};
    else if (m.Map_Output == 3) r["OUTMAP"] = {"OUTMAP MIST"};
    for (const auto& p : m.BV_Parameters) r["BVPARM"].push_back("BVPARM " + trimmed(p));
    // DMAX and TOL are given in every case, defaults included. A file without them gains the line
    // only after the form's value has moved away from the one in the snapshot.
    r["DMAX"] = {"DMAX " + padded130(m.Distance_Limits)};
    r["TOL"] = {"TOL  " + padded130(m.Tolerance)};
    for (const auto& c : m.Viewer_Commands) r["PRX_CMD"].push_back("PRX_CMD " + trimmed(c));
    return r;
}

} // namespace

void Reset_Input_Model(Input_Model& m, Run_State& run) {
    Input_Model fresh;
    // What must survive is moved into the fresh model before that replaces m. Source_Lines and
    // Records_As_Read end up empty, so the next Input_Tsl_Lines composes a new file rather than
    // editing the previous job's lines.
    fresh.Map_Type = m.Map_Type;
    fresh.Map_Output = m.Map_Output;
    fresh.Cell_Record = std::move(m.Cell_Record);
    fresh.Group = std::move(m.Group);
    fresh.Atom_List = std::move(m.Atom_List);
    m = std::move(fresh);
    run.Input_Path.clear();
    run.Input_Code.clear();
}

void Set_Input_Name(Run_State& run, std::string_view file_name) {
    const std::string name = trimmed(file_name);
    // The separator's place in the full name also holds in Input_Path, because only the extension
    // after it is cut. "/data/run/job.tsl" has its last separator at index 9, giving the path
    // "/data/run/job" and the code "job".
    const auto sep = name.find_last_of("/\\");
    run.Input_Path = TSML_Text_Tools::Job_Name_Of(name);
    run.Input_Code = sep == std::string::npos ? run.Input_Path : run.Input_Path.substr(sep + 1);
}

std::string Operator_List_Text(const Input_Model& m, const Run_State& run) {
    const std::string eol = run.Os_Family == "WIND" ? "\r\n" : "\r ";
    std::string text;
    const int n = std::min<int>(m.Group.Multiplicity, int(m.Group.Op_Texts.size()));
    for (int i = 0; i < n; ++i) text += "Symm  " + m.Group.Op_Texts[std::size_t(i)].trimmed() + eol;
    return text;
}

bool Read_Input_Tsl(Input_Model& m, const Run_State& run, const Message_Sink& messages) {
    SF::Release_File_Lines(m.File_Lines);
    SF::Read_Structure_File(trimmed(run.Input_Code) + ".tsl", m.Cell_Record, m.Group, m.Atom_List, "TSL", std::nullopt,
                            nullptr, &m.File_Lines);
    // A refusal here leaves the form's texts and the stored source lines as they were, though the
    // structure records have already been handed to the reader.
    if (SF::Err_Structfile.Err_Flag || TSML_Atoms::Atom_Count(m.Atom_List) == 0) {
        messages.Error(model_error_text());
        return false;
    }
    const std::string hm = m.Group.HM_Symbol.trimmed();
    // Like Distances, Restraints and the other switches below, this is only ever switched on while
    // reading. Call Reset_Input_Model before reading another job, or its settings carry over;
    // Map_Type and Map_Output survive even that.
    if (hm.empty() || hm.find("unknown") != std::string::npos) m.Operators_Given = true;
    m.Atom_Count = TSML_Atoms::Atom_Count(m.Atom_List);
    m.Atoms.assign(std::size_t(m.Atom_Count), std::string());
    // The numbers of the keyword lines as Kovalent reads them: a line it would refuse is refused here, with
    // its file and line, where a value that did not read became the default in the form.
    kovalent::Run_Instructions instr;
    kovalent::Read_Instructions(m.File_Lines, instr);
    if (instr.Refused_Line_Number != 0) {
        messages.Error("ERROR: " + instr.Refused_Reason + " (file " + trimmed(run.Input_Code) + ".tsl, line " +
                       std::to_string(instr.Refused_Line_Number) + "): " + instr.Refused_Line);
        return false;
    }

    const auto first_word = [](const std::string& line) {
        // Looks at the first 140 characters and ends the word at a blank. A line of one word has
        // no blank, and substr with npos then returns it whole.
        const std::string up = TSML_Text_Tools::Upper_Case(left_adjusted(line.substr(0, std::min<std::size_t>(line.size(), 140))));
        return up.substr(0, up.find(' '));
    };
    // Counting comes first so that the lists have their final size and the second pass can fill
    // them by index. Comment lines need no test here: their first word begins with '!' or '#', so
    // neither keyword matches.
    std::size_t nbv = 0, nprx = 0;
    for (const auto& line : m.File_Lines.Lines) {
        const std::string w = first_word(left_adjusted(line));
        nbv += starts(w, "BVPAR");
        nprx += w == "PRX_CMD";
    }
    m.BV_Parameters.assign(nbv, std::string());
    m.Viewer_Commands.assign(nprx, std::string());

    std::size_t atom = 0, bv = 0, prx = 0;
    for (const auto& raw : m.File_Lines.Lines) {
        const std::string line = left_adjusted(raw);
        if (line.empty() || line[0] == '!' || line[0] == '#') continue;
        const std::string up = TSML_Text_Tools::Upper_Case(line);
        const std::string w = first_word(line);
        const std::string rest = after_first_blank(line);
        if (w == "TITLE") m.Title = cut(left_adjusted(from_column(line, 6)), 80);
        else if (w == "CELL") m.Cell = left_adjusted(from_column(up, 5, 140));
        else if (w == "SPGR") m.Space_Group = cut(left_adjusted(from_column(line, 6)), 80);
        else if (w == "ATOM") {
            // The slots number the atoms the structure reader counted. Each ATOM line beyond them
            // raises its own box and is dropped; with fewer lines the last slots stay blank.
            if (atom < m.Atoms.size()) m.Atoms[atom++] = cut(left_adjusted(from_column(line, 5)), 130);
            else messages.Info("Some atoms have not been read correctly! ... Check the TSL file!");
        } else if (starts(w, "BVPAR")) {
            if (bv < m.BV_Parameters.size()) m.BV_Parameters[bv++] = cut(after_first_blank(up, 140), 80);
        } else if (w == "PRX_CMD") {
            if (prx < m.Viewer_Commands.size()) m.Viewer_Commands[prx++] = cut(rest, 80);
        } else if (w == "DMAX") {
            // The text comes from the parsed numbers, not from the line: limits of 3.2 and 0 show
            // as " 3.200 0.000". TOL and RESTDA are handled the same way.
            m.Distance_Limits = Tessera::fmt_F(instr.Dmax, 6, 3) + Tessera::fmt_F(instr.Dangl, 6, 3);
        } else if (w == "TOL") {
            m.Tolerance = Tessera::fmt_F(instr.Tol, 8, 3);
        } else if (starts(w, "DISTAN")) m.Distances = 1;
        else if (starts(w, "RESTR_FILE")) {
            // Kovalent writes the restraints whenever a restraints file is named
            m.Restraints = 1;
            // The keyword is ten letters long, so the name starts at column 11 or later. This
            // branch must come before the plain RESTR one, whose prefix also matches and would
            // leave the file name unread.
            m.Restraints_File = cut(left_adjusted(from_column(line, 11)), 130);
        } else if (w == "RESTDA") {
            m.Restraint_Limits = Tessera::fmt_F(instr.Rdmax, 8, 3) + Tessera::fmt_F(instr.Ramin, 8, 3);
        } else if (starts(w, "RESTR")) m.Restraints = 1;
        else if (w == "SOFTBVS") m.Soft_BVS = 1;
        else if (w == "PERCOLATION") {
            m.Percolation = 1;
            m.Max_Energy = cut(rest, 130);
        } else if (w == "MAP") {
            m.Map_Type = 1;
            // MAP and BVEL share Map_Text and Map_Type, so when a file holds both, the later line
            // decides.
            m.Map_Text = cut(rest, 130);
        } else if (w == "OUTMAP") {
            // MIST counts anywhere in the line and in either case; any other OUTMAP line selects
            // output 2.
            m.Map_Output = up.find("MIST") != std::string::npos ? 3 : 2;
        } else if (w == "BVEL") {
            m.Map_Type = 2;
            m.Map_Text = cut(left_adjusted(from_column(line, 6)), 130);
        }
    }
    // Taken last, once all fields are filled. The snapshot goes through the same cutting,
    // upper-casing and number formatting as a later save, so an untouched form compares equal even
    // where the file spells a record differently, as "tol 30" against "TOL     30.000".
    m.Source_Lines = m.File_Lines.Lines;
    m.Records_As_Read = model_records(m);
    return true;
}

std::vector<std::string> Input_Tsl_Lines(const Input_Model& m) {
    if (!m.Source_Lines.empty()) {
        const auto now = model_records(m);
        // A kind is compared as a whole list, and a kind absent on one side counts as an empty
        // list. Editing one atom out of five therefore marks all five ATOM lines as changed.
        const auto changed = [&](const std::string& kind) {
            const auto a = now.find(kind);
            const auto b = m.Records_As_Read.find(kind);
            const std::vector<std::string> none;
            return (a == now.end() ? none : a->second) != (b == m.Records_As_Read.end() ? none : b->second);
        };
        std::vector<std::string> out;
        std::set<std::string> seen;
        for (const auto& line : m.Source_Lines) {
            const std::string kind = record_kind(line);
            if (kind.empty() || !changed(kind)) {
                out.push_back(line);
            } else if (seen.insert(kind).second) {
                // The first line of a changed kind gives its place to all the new records, and
                // later lines of that kind are dropped. With ATOM lines at 4, 5 and 6, the new
                // atoms all go in at 4, while comments between the old lines stay. A kind the form
                // no longer asks for is not in the map, so its lines vanish.
                const auto it = now.find(kind);
                if (it != now.end()) out.insert(out.end(), it->second.begin(), it->second.end());
            }
            seen.insert(kind);
        }
        // records the file lacked and the form now asks for: the title first, the instructions last
        std::vector<std::string> head, tail;
        for (const auto& [kind, lines] : now) {
            // Kinds met in the file were dealt with in the loop above. What is left are records
            // such as DISTANCE, ticked in the form for a file that had none.
            if (seen.count(kind) || !changed(kind)) continue;
            auto& to = (kind == "TITLE" || kind == "CELL" || kind == "GROUP") ? head : tail;
            to.insert(to.end(), lines.begin(), lines.end());
        }
        out.insert(out.begin(), head.begin(), head.end());
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }
    const auto padded = [](std::string s) {
        s.resize(130, ' ');
        return s;
    };
    // The record texts here must agree with model_records. An instruction added only here would
    // reach new files but not saves of a job that was read; it also needs a branch in record_kind
    // and in Read_Input_Tsl.
    std::vector<std::string> out;
    out.push_back("Title " + trimmed(m.Title));
    out.push_back("!   Unit cell parameters:  a, b, c, Alpha, Beta, Gamma");
    out.push_back("Cell  " + trimmed(m.Cell));
    if (m.Operators_Given) {
        out.push_back("!     Symmetry operators");
        const int n = std::min<int>(m.Group.Multiplicity, int(m.Group.Op_Texts.size()));
        for (int i = 0; i < n; ++i) out.push_back("Symm  " + m.Group.Op_Texts[std::size_t(i)].trimmed());
    } else {
        out.push_back("!     Space Group");
        out.push_back("Spgr  " + trimmed(m.Space_Group));
    }
    if (m.Atom_Count > 0) {
        out.push_back("!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
        for (int i = 0; i < m.Atom_Count && i < int(m.Atoms.size()); ++i)
            out.push_back("Atom " + trimmed(m.Atoms[std::size_t(i)]));
    }
    out.push_back("!   Kovalent instructions ");
    // Kovalent uses the distance and restraint outputs in map runs too: written in every mode.
    if (m.Distances == 1) out.push_back("DISTANCE ");
    if (m.Restraints == 1) {
        out.push_back("RESTRAINTS ");
        out.push_back("RESTR_FILE   " + trimmed(m.Restraints_File));
        out.push_back("RESTDA   " + trimmed(m.Restraint_Limits));
    }
    if (m.Map_Type == 1) {
        out.push_back("SOFTBVS");
        out.push_back("!   Nx, Ny, Nz, Species, Dmax, Delta(v.u.): Nominal+/-Delta values are output in the map and used "
                      "for fractional volume estimation");
        out.push_back("MAP " + trimmed(m.Map_Text));
    } else if (m.Map_Type == 2) {
        if (m.Soft_BVS == 1) out.push_back("SOFTBVS");
        out.push_back("!   Nx, Ny, Nz, Species, Dmax, Delta(eV): Values within Emin+delta are counted for fractional "
                      "volume estimation");
        out.push_back("BVEL " + trimmed(m.Map_Text));
        if (m.Percolation == 1) out.push_back("PERCOLATION   " + trimmed(m.Max_Energy));
    }
    if (m.Map_Output == 2) out.push_back("OUTMAP");
    else if (m.Map_Output == 3) out.push_back("OUTMAP MIST");
    for (const auto& p : m.BV_Parameters) out.push_back("BVPARM " + trimmed(p));
    out.push_back("DMAX " + padded(m.Distance_Limits));
    out.push_back("TOL  " + padded(m.Tolerance));
    for (const auto& c : m.Viewer_Commands) out.push_back("PRX_CMD " + trimmed(c));
    return out;
}

bool Write_Input_Tsl(const Input_Model& m, const Run_State& run, const Message_Sink& messages) {
    const std::string name = trimmed(run.Input_Code) + ".tsl";
    std::string text;
    // Every line gets its newline, the last one included, and the whole text is built before
    // anything is written.
    for (const auto& l : Input_Tsl_Lines(m)) text += l + '\n';
    if (std::string why; !Tessera::write_whole_file(name, text, why)) {
        messages.Error("The input file " + name + " could not be written");
        return false;
    }
    return true;
}

bool Import_Cif_Structure(Input_Model& m, Run_State& run, const Message_Sink& messages) {
    const std::string code = trimmed(run.Input_Code);
    SF::Read_Structure_File(code + ".cif", m.Cell_Record, m.Group, m.Atom_List, "CIF");
    if (SF::Err_Structfile.Err_Flag || TSML_Atoms::Atom_Count(m.Atom_List) == 0) {
        messages.Error(model_error_text());
        return false;
    }
    // Only the count and the structure records change here. The Atoms texts keep their old content
    // until the new file is read.
    m.Atom_Count = TSML_Atoms::Atom_Count(m.Atom_List);
    const std::string name = code + "_tsl.tsl";
    std::ostringstream out;
    out << "Title   TSL-file imported from CIF-file:" << code << ".cif\n";
    SF::Write_TSL(out, m.Cell_Record, m.Group, m.Atom_List);
    out << "DISTANCE\n" << "DMAX   3.200  0.000\n";
    std::string why;
    if (!Tessera::write_whole_file(name, out.str(), why)) {
        messages.Error("The input file " + name + " could not be written (" + why + ")");
        return false;
    }
    // The job is renamed only after the write has succeeded. "quartz" becomes "quartz_tsl" for
    // both code and path; the path carries no folder, so it holds only while the current folder is
    // the one written to.
    run.Input_Code = code + "_tsl";
    run.Input_Path = run.Input_Code;
    return true;
}

std::string Settings_File_Name() {
    const char* home = std::getenv("HOME");
    // An empty HOME is treated like a missing one, which gives a name relative to the current
    // folder.
    if (!home || !*home) return "tolvane.set";
    return (fs::path(home) / ".zevra" / "tolvane.set").string();
}

std::string Read_Vesta_Path(const std::string& settings_file) {
    // a folder, a named pipe or a device in the file's place names no viewer, and is never waited on
    std::string text, why;
    if (!Tessera::read_input_file(settings_file, text, why)) return {};
    for (std::string line : Tessera::text_lines(std::move(text))) {
        line = left_adjusted(line.substr(0, std::min<std::size_t>(line.size(), 150)));
        if (line.empty() || line[0] == '!') continue;
        // The key must be in capitals, and the first match ends the search even when its value is
        // blank. A line without "=" is returned whole. Quotes around the value stay in and are
        // removed by Vesta_Arguments.
        if (line.rfind("VESTA", 0) != 0) continue;
        const auto eq = line.find('=');
        return trimmed(eq == std::string::npos ? line : left_adjusted(line.substr(eq + 1)));
    }
    return {};
}

std::string Find_Kovalent(const std::string& own_folder, const std::string& install_dir) {
    std::error_code ec;
    for (const std::string& folder : {own_folder, install_dir}) {
        // An empty folder joined with the name would give plain "kovalent" and test the current
        // folder, so it is skipped. The error code passed below keeps an unreadable folder from
        // throwing.
        if (folder.empty()) continue;
        const fs::path p = fs::path(folder) / "kovalent";
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return "kovalent";  // the search path decides
}

std::vector<std::string> Vesta_Arguments(const Run_State& run) {
    std::string path = trimmed(run.Vesta_Path);
    // Removes every quote, not just an enclosing pair. The path is one element of the list, so
    // blanks inside it need no quoting, and a quote left in would count as part of the file name.
    std::erase(path, '"');
    return {path, trimmed(run.Input_Code) + "_str.vesta"};
}

} // namespace gKovalent
