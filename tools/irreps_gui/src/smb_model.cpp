// gModalist's job model: names, the .smb reader and writer, and how Modalist is started.
#include "gmodalist/smb_model.hpp"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "basir_words.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/messages.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "pir_blocks.hpp"

namespace gModalist {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t Line_Length = 80; // the reader's record length: longer lines are cut
const char* const Block_Comment = "! Put the number of operators";
// Prefix of the keys in Lines_As_Read that hold comments; the kind of the record before them
// completes it. The bare prefix holds the comments that stand before the first kept record.
const std::string Comments_After = "COMMENTS_AFTER_";
// The reader knows this record by its first 30 characters and drops it, so repeated loads and
// saves do not pile up warnings.
const char* const Warning_Record = "! Warning! The writing of the Irreps from the database PIR_data failed! ";

std::string trimmed_right(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string left_adjusted(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string trimmed(std::string_view s) { return left_adjusted(trimmed_right(s)); }

std::string cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

// At least four characters: a longer symbol is kept whole, so that it reads back as written.
std::string pad4(std::string_view s) {
    std::string t(s);
    if (t.size() < 4) t.resize(4, ' ');
    return t;
}

// The line after its first word, left-adjusted.
std::string rest_of(const std::string& line) {
    std::string t = left_adjusted(line);
    TSML_Text_Tools::Cut_First_Word(t);
    return trimmed(t);
}

std::string first_word(std::string_view s) {
    const std::string t = left_adjusted(s);
    // Only a blank ends a word. Without one the search gives npos and the whole text is the word;
    // a blank line gives an empty word.
    return t.substr(0, t.find(' '));
}

// Every blank-separated word read as a number, as the library's scanner reads them.
int numbers_of(std::string_view text, std::array<float, 3>& out) {
    // The result counts all the numbers found, not just the three copied out. The callers test it
    // for exactly 3, so "0 0.5 0 1" gives 4 and is not used, even though out has been filled.
    std::array<float, 64> v{};
    std::array<int, 64> iv{};
    int n = 0;
    TSML_Text_Tools::GETNUM(text, v, iv, n);
    for (int i = 0; i < 3 && i < n; ++i) out[std::size_t(i)] = v[std::size_t(i)];
    return n;
}

// Three coordinates read free-format: the first three items must be numbers.
bool three_coordinates(std::string_view text, Smb_Atom& a) {
    std::istringstream in{std::string(text)};
    std::string w[3];
    float x[3];
    for (int i = 0; i < 3; ++i) {
        if (!(in >> w[i])) return false;
        const char* b = w[i].data();
        const char* e = b + w[i].size();
        // std::from_chars takes no leading plus sign, so it is stepped over here. The end check
        // below then refuses a word that is only partly a number, such as "0.5x".
        if (*b == '+') ++b;
        const auto r = std::from_chars(b, e, x[i]);
        if (r.ec != std::errc() || r.ptr != e) return false;
    }
    // The atom is touched only after all three words have passed; a failure leaves its coordinates
    // as they were. Words after the third are ignored.
    a.X = x[0];
    a.Y = x[1];
    a.Z = x[2];
    return true;
}

std::string sublattice_name(const std::string& symbol) {
    // Undoes the numbering the reader gives to sublattice atoms: "Fe_1" and "Fe_2" both become
    // "Fe". The cut is at the first underscore, so "Fe_a_2" is "Fe" too.
    const std::string s = trimmed(symbol);
    const auto u = s.find('_');
    // a symbol without "_" is its own sublattice, so that the file reads back
    return u == std::string::npos ? s : s.substr(0, u);
}

std::string separator_cut(const std::string& path) {
    const auto sep = path.find_last_of("/\\");
    return sep == std::string::npos ? trimmed(path) : path.substr(sep + 1);
}

// The records of the state by kind, the data-base block aside.
std::map<std::string, std::vector<std::string>> state_records(const Input_State& s) {
    using Tessera::fmt_F;
    // These records serve twice: as the text to write, and as the snapshot that shows whether a
    // kind has changed since reading. Any change to a format here therefore affects both sides of
    // that comparison.
    std::map<std::string, std::vector<std::string>> r;
    r["TITLE"] = {"TITLE " + trimmed_right(s.Smb_Title)};
    if (s.Smb_Short_Output == 1) r["SHORT"] = {"SHORT_OUTPUT"};
    const std::string group = trimmed_right(s.Smb_Group_Text);
    // A comma marks the text as generators, such as "x,y,z"; a group name or number without one
    // goes out as SPGR. The reader puts both into the same field.
    r["GROUP"] = {(group.find(',') != std::string::npos ? "GEN  " : "SPGR  ") + group};
    std::string kvec = "KVEC ";
    for (float k : s.Smb_Kvec) kvec += fmt_F(k, 8, 4);
    std::string label = s.Smb_Bz_Label;
    label.resize(2, ' ');
    r["KVEC"] = {kvec + " " + label.substr(0, 2)};
    // Modalist takes any line holding AXI for axial vectors
    r["BASIR"] = {std::string("BASIR") + (s.Smb_Polar == 0 ? " AXI" : "") + (s.Smb_Atoms_In_Cell == 1 ? " CEL" : "")};
    // Creates the ATOMS entry even when there are no atoms. An empty list then differs from the
    // one read, so deleting all atoms in the dialog also removes the file's atom lines on a save.
    auto& atoms = r["ATOMS"];
    // The count is held to the array size, since the loops below index Smb_Atoms with it.
    const int n = std::min(s.Smb_Num_Atoms, Max_Atoms);
    const auto xyz = [](const Smb_Atom& a) { return fmt_F(a.X, 9, 5) + fmt_F(a.Y, 9, 5) + fmt_F(a.Z, 9, 5); };
    if (n > 0 && s.Smb_Sublattices == 0) {
        for (int i = 0; i < n; ++i) {
            const Smb_Atom& a = s.Smb_Atoms[std::size_t(i)];
            const std::string species = trimmed(a.Species).empty() ? a.Symbol : trimmed(a.Species);
            atoms.push_back("ATOM " + pad4(a.Symbol) + " " + pad4(species) + xyz(a));
        }
    } else if (n > 0) {
        // Neighbouring atoms of one sublattice form a run under one SUBL record: Fe_1, Fe_2, O_1
        // give SUBL Fe with 2 and its two atoms, then SUBL O with 1. The same name further down
        // opens a new SUBL. Atom i matches itself, so j passes i and the loop moves on.
        for (int i = 0; i < n;) {
            const std::string name = sublattice_name(s.Smb_Atoms[std::size_t(i)].Symbol);
            int j = i;
            while (j < n && sublattice_name(s.Smb_Atoms[std::size_t(j)].Symbol) == name) ++j;
            atoms.push_back("SUBL " + pad4(name) + Tessera::fmt_I(j - i, 6));
            // The coordinates must start after the fourth character, because the reader skips that
            // many on such a line without looking at them.
            for (int k = i; k < j; ++k) atoms.push_back("At   " + xyz(s.Smb_Atoms[std::size_t(k)]));
            i = j;
        }
    }
    return r;
}

} // namespace

// Clears the job's names in run as well, so a caller that opens a file has to set the code after
// this call, not before it.
void Reset_Input_Data(Input_State& s, Run_State& run) {
    s.Input_Error = 0;
    s.Smb_Title.clear();
    s.Smb_Group_Text.clear();
    run.Code_Path.clear();
    run.Code_Of_Files.clear();
    run.Working_Dir.clear();
    s.Smb_Bz_Label = "  ";
    s.Smb_Polar = 1;
    s.Smb_Atoms_In_Cell = 0;
    s.Smb_Kvec = {0, 0, 0};
    s.Smb_Num_Atoms = 0;
    for (Smb_Atom& a : s.Smb_Atoms) a = Smb_Atom{"    ", 0, 0, 0, ""};
    // Without this a new job could write out lines and comments of the file read before it.
    s.Lines_As_Read.clear();
    s.Records_As_Read.clear();
}

void Get_Code_From_Command_Line(Run_State& run, std::string_view argument) {
    run.Code_Path.clear();
    const std::string arg = cut(trimmed(argument), 250);
    // the first "." of the file name, not of a folder on its path (../jobs/job.smb)
    const auto sep = arg.find_last_of("/\\");
    // Searching from behind the last separator turns "../jobs/job.v2.smb" into "../jobs/job"; a
    // search from the start would stop at the dots of "..".
    const auto p = arg.find('.', sep == std::string::npos ? 0 : sep + 1);
    if (p == std::string::npos) return;
    run.Code_Path = cut(arg.substr(0, p), 150);
    run.Code_Of_Files = separator_cut(run.Code_Path);
}

void Set_Code_From_Chosen_Name(Run_State& run, std::string_view name) {
    run.Code_Path = TSML_Text_Tools::Job_Name_Of(name);
    run.Code_Of_Files = separator_cut(run.Code_Path);
}

bool Read_Smb_Text(Input_State& state, std::string_view text, const std::string& file_name, const Message_Sink& messages) {
    // read into a copy: a refused file leaves the form as it was
    Input_State s = state;
    // Records can only add atoms and switch these options on, so they start from zero. Title,
    // group, k vector, label and the BASIR choices keep their former values when the file has no
    // such record; Reset_Input_Data beforehand gives a clean start.
    s.Smb_Num_Atoms = 0;
    s.Smb_Full_Pir = 0;
    s.Smb_Extended_Pir = 0;
    s.Smb_Short_Output = 0;
    std::vector<std::string> lines, raw;
    {
        std::istringstream in{std::string(text)};
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            // Two versions of each line are held: raw is whole and goes back into a saved file,
            // while the cut one is what gets interpreted. Text beyond column 80 thus survives a
            // save but has no effect on the state.
            raw.push_back(l);
            lines.push_back(cut(l, Line_Length));
        }
    }
    s.Lines_As_Read.clear();
    std::string last_kind;
    // Also moves the place where following comments belong. Comments are grouped by kind, so one
    // standing between two ATOM lines is written after the last of them.
    const auto keep = [&](const char* kind, std::size_t line) {
        s.Lines_As_Read[kind].push_back(raw[line]);
        last_kind = kind;
    };
    bool full_told = false;
    const auto append = [&](const Smb_Atom& a) {
        // Surplus atoms are reported once per file and not stored. Their lines have already been
        // kept, so a save with the atoms unchanged still writes them all.
        if (s.Smb_Num_Atoms >= Max_Atoms) {
            if (!full_told)
                messages.Info("The file " + file_name + " holds more than " + std::to_string(Max_Atoms) +
                              " atoms: only the first " + std::to_string(Max_Atoms) + " are read");
            full_told = true;
            return;
        }
        s.Smb_Atoms[std::size_t(s.Smb_Num_Atoms++)] = a;
    };
    // A line whose numbers hold a word that is no number is left out and said, naming the word and line,
    // never read as a line of fewer numbers.
    const auto no_number = [&](std::size_t line, std::string_view text) {
        const auto bad = TSML_Text_Tools::First_Non_Number(text);
        if (bad.place > 0)
            messages.Info(TSML_Text_Tools::Number_Field_Error(file_name, int(line) + 1, bad.text) + ": the line is left out");
        return bad.place > 0;
    };
    using namespace modalist;
    // modalist's keywords, as modalist takes them; the lines of a representation block that name none are
    // its data (the block is written again from the data base)
    bool in_block = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = left_adjusted(lines[i]);
        const std::string word = first_word(line);
        const int key = TSML_Text_Tools::Match_Keyword(word, Job_Keywords());
        const std::string rest = rest_of(line);
        // Only a line with a keyword opens or closes a block; data lines leave the flag alone, so
        // it holds until the next keyword.
        if (key >= 0) in_block = key == Key_Little_Group || key == Key_Full_Group_Ir || key == Key_Extended_Little_Group;
        // Comments are taken out before the keyword tests, so their words are never refused. Blank
        // lines and lines starting with '#' are skipped below without being kept, and a save does
        // not bring them back.
        if (line.starts_with('!')) {
            // the user's comments stay after the record they followed; the block of representations
            // writes its own
            if (!line.starts_with(Block_Comment) && !line.starts_with(std::string_view(Warning_Record).substr(0, 30)))
                s.Lines_As_Read[Comments_After + last_kind].push_back(raw[i]);
        } else if (word.empty() || line.starts_with('#')) {
        } else if (key < 0) {
            // Inside a block an unknown word counts as data unless it resembles a keyword.
            // Otherwise a mistyped keyword after the block would vanish silently as part of it.
            if (!in_block || !TSML_Text_Tools::Near_Keyword(word, Job_Keywords()).empty()) {
                messages.Error(TSML_Text_Tools::Unknown_Keyword_Text(word, int(i) + 1, file_name, Job_Keywords()) +
                               ": " + trimmed(line));
                return false;
            }
        } else if (key == Key_Short_Output) {
            s.Smb_Short_Output = 1;
            keep("SHORT", i);
        } else if (key == Key_Title) {
            s.Smb_Title = cut(rest, 80);
            keep("TITLE", i);
        } else if (key == Key_Spgr || key == Key_Gen) {
            s.Smb_Group_Text = cut(rest, 80);
            keep("GROUP", i);
        } else if (key == Key_Full_Group_Ir) {
            // Not passed to keep, because the block is generated anew on a save. Comments within
            // it therefore go with the last kept record before it.
            s.Smb_Full_Pir = 1;
        } else if (key == Key_Extended_Little_Group) {
            s.Smb_Extended_Pir = 1;
        } else if (key == Key_Kvec) {
            keep("KVEC", i);
            if (rest.empty()) {
                s.Smb_Bz_Label = "  ";
                continue;
            }
            // The last word is the label and the words before it are the numbers: "0 0.5 0 X"
            // gives the label "X " and the vector (0, 0.5, 0). Anything but three numbers leaves
            // the vector as it was.
            const auto last = rest.find_last_of(' ');
            const std::string word = last == std::string::npos ? rest : rest.substr(last + 1);
            s.Smb_Bz_Label = cut(word, 2);
            s.Smb_Bz_Label.resize(2, ' ');
            std::array<float, 3> k{};
            if (last != std::string::npos && !no_number(i, rest.substr(0, last)) && numbers_of(rest.substr(0, last), k) == 3)
                s.Smb_Kvec = k;
        } else if (key == Key_Basir) {
            // as Modalist reads it: its words AXIAL and CELL (cut to three letters or more, any case)
            const auto choice = modalist::Read_Basir_Words(rest);
            s.Smb_Polar = choice.axial ? 0 : 1;
            s.Smb_Atoms_In_Cell = choice.cell ? 1 : 0;
            keep("BASIR", i);
        } else if (key == Key_Atom) {
            // One flag covers the whole job, so the last ATOM or SUBL line read decides the form
            // in which all atoms are written.
            s.Smb_Sublattices = 0;
            // Kept before its numbers are checked: a line left out of the atoms still goes back
            // into the file as long as the atoms are unchanged.
            keep("ATOMS", i);
            std::string t = rest;
            std::string symbol(4, ' ');
            std::string species(40, ' ');
            TSML_Text_Tools::Cut_First_Word(t, nullptr, &symbol);
            TSML_Text_Tools::Cut_First_Word(t, nullptr, &species);
            std::array<float, 3> x{};
            if (!no_number(i, t) && numbers_of(t, x) == 3) append(Smb_Atom{symbol, x[0], x[1], x[2], trimmed(species)});
        } else if (key == Key_Subl) {
            s.Smb_Sublattices = 1;
            keep("ATOMS", i);
            std::string t = rest;
            std::string name(4, ' ');
            TSML_Text_Tools::Cut_First_Word(t, nullptr, &name);
            std::array<float, 64> v{};
            std::array<int, 64> iv{};
            int n = 0;
            if (no_number(i, first_word(t))) continue;
            TSML_Text_Tools::GETNUM(first_word(t), v, iv, n);
            // A SUBL line without a count announces no atoms, and the loop below does not run.
            const int count = n >= 1 ? iv[0] : 0;
            const std::string base = trimmed(name);
            for (int j = 1; j <= count; ++j) {
                if (i + 1 >= lines.size()) {
                    messages.Info("The sublattice " + base + " of the file " + file_name + " announces " +
                                  std::to_string(count) + " atoms; the file ends after " + std::to_string(j - 1));
                    break;
                }
                // Advancing the outer index consumes the atom line, so the main loop does not test
                // it for a keyword.
                const std::string& at = lines[++i];
                keep("ATOMS", i);
                Smb_Atom a;
                // Numbering starts at 1 for each SUBL line; sublattice_name takes the number off
                // again when the records are written.
                a.Symbol = base + "_" + std::to_string(j);
                if (!three_coordinates(at.size() > 4 ? std::string_view(at).substr(4) : std::string_view(), a)) {
                    messages.Info("Line " + std::to_string(i + 1) + " of the file " + file_name +
                                  ": the atom of sublattice " + base + " has no three coordinates");
                    break;
                }
                append(a);
            }
        }
    }
    // Taken after the last line, when the state is complete, and by the same function a save uses.
    // Equal records later mean that nothing visible in the file has changed.
    s.Records_As_Read = state_records(s);
    state = std::move(s);
    return true;
}

bool Load_Smb_File(Input_State& s, const Run_State& run, const Message_Sink& messages) {
    // A blank job path gives false without a box, unlike the failures below.
    if (trimmed(run.Code_Path).empty()) return false;
    const std::string name = trimmed(run.Code_Path) + ".smb";
    std::error_code ec;
    // With the error code given, a path that cannot be examined does not throw and is reported
    // like a missing file.
    if (!fs::exists(name, ec)) {
        messages.Error("File not exists");
        return false;
    }
    std::string text, why;
    if (!Tessera::read_input_file(name, text, why)) {
        // a folder, a named pipe or a device in its place is named as what it is
        messages.Error("The file " + name + " cannot be opened: " + why);
        return false;
    }
    return Read_Smb_Text(s, text, name, messages);
}

std::vector<std::string> Smb_File_Lines(const Input_State& s, Run_State& run, const Message_Sink& messages) {
    const auto records = state_records(s);
    std::vector<std::string> out;
    const auto comments = [&](const std::string& kind) {
        const auto c = s.Lines_As_Read.find(Comments_After + kind);
        if (c != s.Lines_As_Read.end()) out.insert(out.end(), c->second.begin(), c->second.end());
    };
    // the file's own lines of a kind the dialog left as read, else the state's records
    const auto put = [&](const std::string& kind) {
        const auto r = records.find(kind);
        const auto read = s.Records_As_Read.find(kind);
        const auto lines = s.Lines_As_Read.find(kind);
        if (r != records.end()) {
            // The comparison is between formatted records, not values. A k component of 0.33333 in
            // the file is formatted as 0.3333; if the dialog returns 0.3333, the records agree and
            // the file's more exact line is kept. A state that was never read has no snapshot and
            // is written from its records.
            if (read != s.Records_As_Read.end() && lines != s.Lines_As_Read.end() && read->second == r->second)
                out.insert(out.end(), lines->second.begin(), lines->second.end());
            else
                out.insert(out.end(), r->second.begin(), r->second.end());
        }
        comments(kind);
    };
    comments("");
    put("TITLE");
    put("SHORT");
    put("GROUP");
    if (s.Smb_Full_Pir == 1 || s.Smb_Extended_Pir == 1) {
        // Padded in a copy to the fixed 80 characters handed to the block writer; the state's own
        // text stays unpadded.
        std::string group80 = s.Smb_Group_Text;
        group80.resize(80, ' ');
        std::ostringstream block;
        // The last argument is true only when the extended block alone is chosen; with both
        // options set, the full one wins.
        const pir::Irreps_Block_Result r =
            pir::Write_Irreps_Block(block, run.Pir, trimmed_right(run.Install_Dir) + run.Dir_Sep, group80, s.Smb_Kvec,
                                    run.Pir_Loaded, s.Smb_Full_Pir != 1);
        std::istringstream lines(block.str());
        for (std::string l; std::getline(lines, l);) out.push_back(l);
        if (!r.status.ok) messages.Error(r.status.message);
        else if (!r.written) messages.Info("No block of representations was written: " + r.reason);
        // Depends on written alone, so it follows both kinds of box. Any lines the block produced
        // before it gave up stay in front of this record.
        if (!r.written) out.push_back(Warning_Record);
    }
    put("KVEC");
    put("BASIR");
    put("ATOMS");
    return out;
}

bool Write_Smb_File(const Input_State& s, Run_State& run, const std::string& name, const Message_Sink& messages) {
    const std::string file = trimmed(name) + ".smb";
    // All records are built before the file is touched. A failed data-base block does not stop the
    // save: the file is written with the warning record, and the result can still be true.
    const std::vector<std::string> lines = Smb_File_Lines(s, run, messages);
    std::string text, why;
    for (const std::string& l : lines) text += l + '\n';
    // a failed write leaves the old file as it was
    if (!Tessera::write_whole_file(file, text, why)) {
        messages.Error("The file " + file + " cannot be written (" + why + ")");
        return false;
    }
    return true;
}

std::string Find_Modalist(const std::string& own_folder) {
    std::error_code ec;
    const fs::path beside = fs::path(own_folder) / "modalist";
    // An empty folder would make the path a plain "modalist" in the current folder, so it is
    // excluded. The bare name returned below leaves the search on PATH to whatever starts the
    // program.
    if (!own_folder.empty() && fs::is_regular_file(beside, ec)) return beside.string();
    return "modalist";
}

std::vector<std::string> Modalist_Arguments(const std::string& program, const Run_State& run) {
    const std::string code = trimmed(run.Code_Of_Files);
    // The job code has no folder, so Modalist must be started in the folder of the .smb file. Only
    // when the code is blank is the path with its folder used instead.
    const std::string job = cut(code.empty() ? trimmed(run.Code_Path) : code, 80);
    return {program, job + ".smb"};
}

} // namespace gModalist
