// The reader of the command file. Each command is the first word of its line, its name or the name cut
// to four letters or more ("titl", "title"; never "scanx"); the first failing command ends the reading
// with the message of its table row. A command's choices are words read by the same matcher.
#include "fourier/command_file.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "cell/crystal_cell.hpp"
#include "fourier_text.hpp"
#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/keyword_match.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/symmetry_error.hpp"

namespace Fourier {

using namespace detail;

namespace {

// A relative file name of the command file stands for a file beside it, as the outputs do: the job runs
// from any folder ("fourier ../x/abc" with "file fou abc.fou").
std::string beside_command_file(const Fourier_State& st, const std::string& name) {
    // The folder comes from Input_File: with "../x/abc.inp" the name "abc.fou" becomes
    // "../x/abc.fou". An empty name, an absolute one, or a command file given without a folder
    // leaves the name unchanged.
    const std::filesystem::path p(name), folder = std::filesystem::path(Tessera::trim_both(st.Input_File)).parent_path();
    if (name.empty() || p.is_absolute() || folder.empty()) return name;
    return (folder / p).string();
}

// Past these no crystal goes: lengths in angstroms, F000 in electrons.
constexpr float Max_Cell_Length = 10000.0f;
constexpr float Max_F000 = 1.0e9f;

// A value as a message shows it: six significant digits, no padding.
std::string shown(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Two copies of one line: keywords are matched in the lower-cased copy, while atom labels and file
// names are taken from the written one, so that their case survives.
struct Command_Line {
    std::string written; // left-adjusted, case as written
    std::string lower;   // the same lower-cased
    std::string rest_written() const { return Rest_After_Word(written); }
    std::string rest_lower() const { return Rest_After_Word(lower); }
};

using TSML_Text_Tools::Keyword_Entry;

// run_command compares the matched entry by its word, so the order of this table carries no
// meaning.
constexpr Keyword_Entry Commands[] = {{"TITLE", 4}, {"CELL"},       {"F000"}, {"SPGR"},   {"ATOM", 4},
                                      {"FOURIER", 4}, {"TRANSFORM", 4}, {"REFLECTIONS", 4}, {"GRID", 4},
                                      {"FORMAT", 4}, {"FILE"},       {"SCAN"}, {"LIST"},  {"END"}};
// Unlike Commands, this table and the word tables below are used by position: run_command compares
// the index with 0, 1, 2 and so on. A word inserted in the middle shifts the meaning of those
// after it, so the tests there must change with the table.
constexpr Keyword_Entry Synthesis_Words[] = {{"FOBS"}, {"FCALC", 4}, {"DIFFERENCE", 4}, {"PATTERSON", 4},
                                             {"AABB"}, {"USER"}};
constexpr Keyword_Entry Fobs_Words[] = {{"MSF"}, {"SFLIST"}, {"MEM"}};
constexpr Keyword_Entry Patterson_Words[] = {{"FOSQ"}, {"FCSQ"}};
constexpr Keyword_Entry Matrix_Words[] = {{"MATRIX", 4}};
constexpr Keyword_Entry Limit_Words[] = {{"SRANGE", 4}, {"SMAX"}, {"SMIN"}, {"SIGMA", 4}};
// the reflection file's columns by their first two letters (h, k, l, a and b alone)
constexpr Keyword_Entry Column_Words[] = {{"H"},          {"K"},          {"L"},          {"FO", 2, true}, {"FC", 2, true},
                                          {"SF", 2, true}, {"PH", 2, true}, {"A"},          {"B"}};
constexpr Keyword_Entry File_Words[] = {{"BIN"}, {"FOU"}, {"ATOMS", 4}};
constexpr Keyword_Entry List_Words[] = {{"ATOMS", 4}, {"DISTANCES", 4}};

// The word's entry in a table, by the one matcher (-1 for none).
int word_in(std::string_view word, std::span<const Keyword_Entry> keys) { return TSML_Text_Tools::Match_Keyword(word, keys); }

// The stream pointer is set after a successful opening; on failure it keeps its former value and
// the caller builds its message from why. The pointer refers to text, so text must outlive its
// use, which holds for the members of the state.
bool open_input(std::istringstream& text, std::istream*& in, const std::string& name, std::string& why) {
    if (!Open_Input_Text(text, name, why)) return false;
    in = &text;
    return true;
}

// The vector is first cut or grown to the count that Atom_Count gives, so that the new atom
// directly follows the counted ones; N_Atoms is then taken from the new size to keep the two in
// step.
void append_atom(Fourier_State& st, std::string_view label, const Numbers& nums) {
    st.Atoms.Atoms.resize(std::size_t(TSML_Atoms::Atom_Count(st.Atoms)));
    st.Atoms.Atoms.push_back(Line_Atom(label, nums));
    st.Atoms.N_Atoms = int(st.Atoms.Atoms.size());
    st.Atoms.allocated = true;
}

// The three rows after "tran matr": from the line itself, or from the lines that follow.
bool read_matrix(Fourier_State& st, const Numbers& first, std::string& msg) {
    // Nine numbers on the command's line fill the matrix row by row, so the fifth (index 4) lands
    // in u[1][1]. Three numbers are the first row and two more lines are read; none means three
    // more lines. Another count is an error.
    auto& u = st.U_Matrix;
    int rows_done = 0;
    if (first.n == 9) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) u[r][c] = first.r[std::size_t(3 * r + c)];
        return true;
    }
    if (first.n == 3) {
        for (int c = 0; c < 3; ++c) u[0][c] = first.r[std::size_t(c)];
        rows_done = 1;
    } else if (first.n != 0) {
        msg = "In U transformation matrix";
        return false;
    }
    for (int r = rows_done; r < 3; ++r) {
        std::string line;
        // These lines come straight from the command stream, without the skipping of blank lines
        // and '!' comments done in Read_Command_File; a blank line between two rows therefore
        // fails with the invalid-format message.
        if (!Read_Line_80(*st.Command_In, line)) {
            msg = "Reading the Matrix...";
            return false;
        }
        // Rows count as lines too, or the line numbers in the messages of later commands would be
        // too small.
        ++st.Command_Line_No;
        const Numbers row = Scan_Numbers(Left_Adjust(line));
        if (row.n != 3) {
            msg = "Invalid format for transformation U matrix";
            return false;
        }
        for (int c = 0; c < 3; ++c) u[std::size_t(r)][std::size_t(c)] = row.r[std::size_t(c)];
    }
    return true;
}

// One command; an empty message means success. stop_now ends the reading without the completion step.
std::string run_command(Fourier_State& st, const Command_Line& cl, bool& end_reading, bool& stop_now) {
    const std::string rest = cl.rest_lower();
    const std::string word = First_Word(cl.lower);
    const int k = word_in(word, Commands);
    // An unknown word gives an empty key, which matches no branch below and so reaches the last
    // else with its "Unknown command name" message.
    const std::string_view key = k < 0 ? std::string_view() : Commands[std::size_t(k)].word;
    if (key == "TITLE") {
        st.Title = rest.empty() ? std::string(" !****  Fourier Maps Calculations Program ****!") : rest.substr(0, 80);
        st.Titl_Given = 1;
    } else if (key == "CELL") {
        const Numbers n = Scan_Numbers(rest);
        if (n.n != 6 || !n.all) return "Cell Parameters in Input File" + Unread_Word(rest, n.n);
        // No crystal has a negative or huge length, or an angle of 0 or 180 degrees.
        for (int k = 0; k < 3; ++k) {
            const float a = n.r[std::size_t(k)], w = n.r[std::size_t(k + 3)];
            // The test is written as a negated range so that a NaN, for which both comparisons are
            // false, is refused as well.
            if (!(a > 0.0f && a <= Max_Cell_Length))
                return "Cell length " + shown(a) + " must be above 0 and at most 10000 A";
            if (!(w > 0.0f && w < 180.0f))
                return "Cell angle " + shown(w) + " must lie between 0 and 180 degrees";
        }
        // Err_Cell is shared by the calls that use it, so it is cleared first; otherwise an
        // earlier failure would be taken for one of this cell.
        TSML_Crystal_Metrics::Err_Cell.reset();
        TSML_Crystal_Metrics::Set_Cell({n.r[0], n.r[1], n.r[2]}, {n.r[3], n.r[4], n.r[5]}, st.Cell);
        if (TSML_Crystal_Metrics::Err_Cell.Err_Flag) return TSML_Crystal_Metrics::Err_Cell.message();
        // Three angles can each lie between 0 and 180 degrees and still not close a cell: for 30,
        // 30 and 90 the squared volume factor 1 - 0.75 - 0.75 - 0 + 0 is -0.5.
        if (!(st.Cell.Volume > 0.0f) || !std::isfinite(st.Cell.Volume)) return "Cell angles that give no volume";
        st.Cell_Given = 1;
    } else if (key == "F000") {
        const Numbers n = Scan_Numbers(rest);
        if (n.n >= 3) return "F000 Parameters in Input File";
        if (const std::string bad = Unread_Word(rest, n.n); !bad.empty()) return "F000 Parameters in Input File" + bad;
        if (!Finite_Numbers(n, n.n) || (n.n >= 1 && !(std::fabs(n.r[0]) <= Max_F000)))
            return "F000 and the scale must be finite numbers, F000 at most 1e9 in size";
        // A bare "f000" puts the value back to 0. The scale changes when a second number is given
        // and otherwise keeps its earlier value, 1 at the start.
        st.F000_Value = n.n >= 1 ? n.r[0] : 0.0f;
        if (n.n == 2) st.Scale = n.r[1];
    } else if (key == "SPGR") {
        // The whole symbol: a Hall symbol with its change of basis ("P 64 2c (0 0 -1)") has more than 12
        // characters. A symbol has single blanks: two end it, and a text that does not build a group is
        // read by its first 12 characters, as files that follow a symbol with other words were read.
        std::string sym = TSML_Text_Tools::Upper_Case(Tessera::trim_both(rest));
        // "P 21/C  OTHER WORDS" is cut to "P 21/C"; without a double blank find returns npos and
        // the whole text stays.
        sym = sym.substr(0, sym.find("  "));
        TSML_Symmetry::Err_Symmetry.reset();
        TSML_Symmetry::Set_SpaceGroup(sym, st.SpaceGroup);
        // A text of 12 characters or fewer would be the same at the second try, so its first error
        // stands. Before the retry both the error record and the group are cleared, so that
        // nothing of the failed attempt is carried into the new one.
        if (TSML_Symmetry::Err_Symmetry.Err_Flag && sym.size() > 12) {
            sym = Tessera::trim(sym.substr(0, 12));
            TSML_Symmetry::Err_Symmetry.reset();
            st.SpaceGroup = {};
            TSML_Symmetry::Set_SpaceGroup(sym, st.SpaceGroup);
        }
        st.Spg_Symbol = sym.size() < 20 ? Tessera::FixedText<20>(sym).str() : sym;
        if (TSML_Symmetry::Err_Symmetry.Err_Flag) return TSML_Symmetry::Err_Symmetry.message();
        // The operations and the multiplicity are needed later: the multiplicity divides the site
        // fractions in Read_Command_File, and Fourier_Synthesis loops over the operations.
        if (st.SpaceGroup.Multiplicity <= 0 || st.SpaceGroup.Ops.empty())
            return "Space group symbol not recognised: " + Tessera::trim(sym);
        st.Spgr_Given = 1;
    } else if (key == "ATOM") {
        const std::string rw = cl.rest_written();
        const std::string label = First_Word(rw).substr(0, 4);
        // A label that reads as a number means the name was left out: in "atom 0.25 0.5 0.1" the
        // first coordinate would otherwise become the label and the others would shift.
        if (label.empty() || Reads_As_Number(label)) return "Name of the atom not found";
        const Numbers n = Scan_Numbers(Rest_After_Word(rw));
        if (n.n < 3) return "Coordinates of the atom are wrong" + Unread_Word(Rest_After_Word(rw), n.n);
        if (!Finite_Numbers(n, 4)) return "Coordinates of the atom are not finite numbers";
        append_atom(st, label, n);
        // From here on a "file atoms" command is refused, because reading an atoms file replaces
        // the atoms gathered by these commands.
        st.Atom_Given = 1;
    } else if (key == "FOURIER") {
        const int kind = word_in(First_Word(rest), Synthesis_Words);
        if (kind == 0) {
            st.Synthesis_Type = 1;
            // its data: msf, sflist, and mem followed by the density file (as written)
            std::string more = Rest_After_Word(rest), written = Rest_After_Word(cl.rest_written());
            // Both copies advance by one word per turn, so that written stays at the same place as
            // more. For "four fobs msf mem Map.den" the first turn sets Msf_Data and the second
            // finds "Map.den" in its own case.
            for (std::string w = First_Word(more); !w.empty(); w = First_Word(more)) {
                const int d = word_in(w, Fobs_Words);
                if (d < 0) return "Fourier Synthesis Type Wrong: \"" + w + "\" is none of msf, sflist, mem";
                more = Rest_After_Word(more);
                written = Rest_After_Word(written);
                if (d == 0) st.Msf_Data = true;
                if (d == 1) st.Sflist_Data = true;
                if (d == 2) {
                    st.Mem_Map = true;
                    // All the text after "mem" is the file name, which is why the loop ends here;
                    // msf and sflist have to stand before it.
                    st.Mem_File = Tessera::trim(Left_Adjust(written));
                    if (!Regular_File_Exists(st.Mem_File)) return "File with Maximum Entropy Density doesn't exist!";
                    break;
                }
            }
        } else if (kind == 1) {
            st.Synthesis_Type = 2;
        } else if (kind == 2) {
            st.Synthesis_Type = 3;
        } else if (kind == 3) {
            const int sq = word_in(First_Word(Rest_After_Word(rest)), Patterson_Words);
            if (sq == 0)
                st.Synthesis_Type = 4;
            else if (sq == 1)
                st.Synthesis_Type = 5;
            else
                return "Patterson type wrong: write patt fosq (F_obs squared) or patt fcsq (F_calc squared)";
        } else if (kind == 4 || kind == 5) {
            st.Synthesis_Type = 6;
        } else {
            return "Fourier Synthesis Type Wrong";
        }
        st.Four_Given = 1;
    } else if (key == "TRANSFORM") {
        st.Tran_Given = 1;
        // A bare "tran" sets the flag alone and leaves U_Matrix as it was; a second word has to be
        // the matrix keyword, after which read_matrix may take further lines from the command
        // file.
        const std::string w = First_Word(rest);
        if (!w.empty() && word_in(w, Matrix_Words) < 0) return "In U transformation matrix: \"" + w + "\" is not matr";
        if (!w.empty()) {
            std::string msg;
            if (!read_matrix(st, Scan_Numbers(Rest_After_Word(rest)), msg)) return msg;
        }
    } else if (key == "REFLECTIONS") {
        st.Refl_Given = 1;
        const int w = word_in(First_Word(rest), Limit_Words);
        const Numbers n = Scan_Numbers(Rest_After_Word(rest));
        // every word after the keyword a number: the one that is not is named
        const std::string bad = n.all ? std::string() : Unread_Word(Rest_After_Word(rest), n.n);
        if (w == 0) {
            if (n.n != 2 || !n.all) return "You must write the values for (Smax-Smin) range" + bad;
            // The two limits may come in either order: "refl sran 0.6 0.1" gives S_Min 0.1 and
            // S_Max 0.6.
            st.S_Max = std::max(n.r[0], n.r[1]);
            st.S_Min = std::min(n.r[0], n.r[1]);
        } else if (w == 1) {
            if (n.n != 1 || !n.all) return "Write the value for Smax" + bad;
            st.S_Max = n.r[0];
        } else if (w == 2) {
            if (n.n != 1 || !n.all) return "Write the value for Smin" + bad;
            st.S_Min = n.r[0];
        } else if (w == 3) {
            if (n.n != 1 || !n.all) return "Write the value for Sigma" + bad;
            // Fourier_Synthesis leaves a reflection out when Sigma times this value exceeds Fo:
            // with a cut of 3, Fo 10 and Sigma 4 give 12 > 10, so it is not used.
            st.Sigma_Cut = n.r[0];
        } else {
            return "In reflections limits";
        }
    } else if (key == "GRID") {
        const Numbers n = Scan_Numbers(rest);
        // 1e39 reads with the integer part 1: a grid given so is no grid
        if (n.n != 3 || !n.all || !Finite_Numbers(n, 3)) return "In Grid values" + Unread_Word(rest, n.n);
        // The integer parts are stored without a range test; Fourier_Synthesis is where an axis
        // that is not a power of two from 8 to 1048576 is refused.
        st.Grid = {n.i[0], n.i[1], n.i[2]};
        st.Grid_Given = 1;
    } else if (key == "FORMAT") {
        std::array<std::string, 15> words;
        for (auto& w : words) w.assign(5, ' ');
        int nw = 0;
        TSML_Text_Tools::Split_Words(rest, words, nw);
        nw = std::clamp(nw, 0, 15);
        if (nw == 0) return "You are using an incorrect format for reading data...";
        // Clearing all columns lets a second format command replace the first completely. Columns
        // count from 1 and 0 means not given: "form h k l fo sf" sets 1, 2, 3, 4 and 5 and leaves
        // the others at 0.
        st.Col_H = st.Col_K = st.Col_L = st.Col_Fo = st.Col_Fc = st.Col_Sf = st.Col_Ph = st.Col_A = st.Col_B = 0;
        for (int i = 0; i < nw; ++i) {
            // The pointers must stand in the order of Column_Words, since the index of the matched
            // word picks the column to set.
            int* const cols[] = {&st.Col_H, &st.Col_K, &st.Col_L, &st.Col_Fo, &st.Col_Fc,
                                 &st.Col_Sf, &st.Col_Ph, &st.Col_A, &st.Col_B};
            const int c = word_in(Tessera::trim(words[std::size_t(i)]), Column_Words);
            if (c < 0) {
                // Unlike the other failures, this one also makes Read_Command_File return before
                // it completes the multiplicities and occupancies of the atoms.
                stop_now = true;
                return "In the format instructions";
            }
            int* col = cols[c];
            *col = i + 1;
        }
        st.Form_Given = 1;
    } else if (key == "FILE") {
        const std::string rw = cl.rest_written();
        const int which = word_in(First_Word(rest), File_Words);
        // A name holding a blank comes in double quotes ("my struct.fou"), as crvk writes it.
        const std::string written_name = Rest_After_Word(rw);
        std::string_view after = written_name, item;
        if (!TSML_Text_Tools::Cut_Item(after, item)) return "In File command...: the file name's quote is not closed";
        std::string name = std::string(item.substr(0, 150));
        if (which == 0) {
            // A bare "file bin" asks for the map file without changing its name. A name without an
            // extension gets one: "map" becomes "map.bin", while "map.dat" stays.
            if (!name.empty())
                st.Bin_File = beside_command_file(st, TSML_Text_Tools::Extension_Of_Path(name).empty() ? name + ".bin" : name);
            st.Bin_Given = 1;
        } else if (which == 1) {
            // A bare "file fou" keeps the name already in Refl_File. The file is opened at once,
            // so a missing one is reported at the line of this command.
            if (!name.empty()) st.Refl_File = beside_command_file(st, name);
            st.Refl_File_Given = true;
            const std::string f = Tessera::trim(st.Refl_File);
            if (std::string why; !open_input(st.Refl_Text, st.Refl_In, f, why))
                return "Opening the HKL - F's Data File: " + f + " - " + Problem_Tail(why, f);
        } else if (which == 2) {
            if (name.empty()) return "In File command...: no atoms file name";
            if (st.Atom_Given) return "Atom command incompatible with atoms file";
            name = beside_command_file(st, name);
            st.Atoms_File = name;
            st.Atoms_File_Given = true;
            if (std::string why; !open_input(st.Atoms_Text, st.Atoms_In, name, why))
                return "Opening the ATM Data File: " + name + " - " + Problem_Tail(why, name);
        } else {
            return "In File command...";
        }
    } else if (key == "SCAN") {
        const Numbers n = Scan_Numbers(rest);
        if (n.n != 1 || !n.all || !Finite_Numbers(n, 1))
            return "You need indicate the number of peaks to found..." + Unread_Word(rest, n.n);
        st.Num_Peaks = n.i[0];
        st.Scan_Given = 1;
    } else if (key == "LIST") {
        const int w = word_in(First_Word(rest), List_Words);
        if (w == 0) {
            // The choices are bits that add up over several commands: "list atoms" and "list dist"
            // together give mode 3.
            st.List_Mode |= 1;
        } else if (w == 1) {
            st.List_Mode |= 2;
            const Numbers n = Scan_Numbers(Rest_After_Word(rest));
            // A single number is refused because it cannot tell which end of the distance range it
            // is; no number keeps the range as it stands, and two are sorted, so "3.0 1.5" gives
            // 1.5 to 3.0.
            if (n.n == 1) return "In List Dist values";
            if (n.n >= 2) {
                st.Dist_Min = std::min(n.r[0], n.r[1]);
                st.Dist_Max = std::max(n.r[0], n.r[1]);
            }
            if (n.n == 3) st.Angle_Dist = n.r[2];
        } else {
            return "In List command...";
        }
    } else if (key == "END") {
        end_reading = true;
    } else {
        std::string m = "Unknown command name: " + word;
        if (const auto near = TSML_Text_Tools::Near_Keyword(word, Commands); !near.empty())
            m += " (" + TSML_Text_Tools::Lower_Case(near) + " mistyped?)";
        return m;
    }
    return {};
}

} // namespace

// Runs the commands in file order until "end", the end of the file or the first failure, then
// completes the atoms, which has to wait because the space group may be given after them.
void Read_Command_File(Fourier_State& st) {
    st.Run_Failed = false;
    if (!st.Command_In) {
        Fourier_Error(st, "Reading instructions on Input File");
        return;
    }
    std::string line;
    bool stop_now = false;
    while (true) {
        if (!Read_Line_80(*st.Command_In, line)) {
            // The end of the file without "end" is a normal finish; an error is raised when the
            // stream itself has broken.
            if (st.Command_In->bad()) Fourier_Error(st, "Reading instructions on Input File");
            break;
        }
        ++st.Command_Line_No;
        Command_Line cl;
        cl.written = Left_Adjust(line);
        if (cl.written.empty() || cl.written[0] == '!') continue;
        cl.lower = TSML_Text_Tools::Lower_Case(cl.written);
        // The number is kept before the command runs, because read_matrix moves Command_Line_No
        // on; the message below then names the line that cl.written came from.
        const int line_no = st.Command_Line_No;
        bool end_reading = false;
        const std::string msg = run_command(st, cl, end_reading, stop_now);
        if (!msg.empty()) {
            Fourier_Error(st, msg);
            Location_Line(st, st.Input_File, line_no, cl.written);
            break;
        }
        if (end_reading) break;
    }
    if (stop_now) return;
    // Multiplicities, and occupancies left at 0 made the site fraction.
    const int m = st.SpaceGroup.Multiplicity;
    // Guards the division below when there is no group to count with.
    if (m <= 0) return;
    for (int i = 0; i < TSML_Atoms::Atom_Count(st.Atoms); ++i) {
        auto& a = st.Atoms.Atoms[std::size_t(i)];
        a.Mult = TSML_Symmetry::Site_Multiplicity(a.X, st.SpaceGroup);
        // An atom on a site of multiplicity 4 in a group of multiplicity 8 gets the occupancy 0.5;
        // an occupancy given above the threshold is kept.
        if (a.Occ <= 1.0e-7f) a.Occ = float(a.Mult) / float(m);
    }
}

} // namespace Fourier
