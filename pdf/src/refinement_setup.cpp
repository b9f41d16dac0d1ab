// Setup_PDF_Refinement, the parameter list and its listing.
#include "pdf/refinement_setup.hpp"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "codes/atom_lines.hpp"
#include "codes/clear_codes.hpp"
#include "codes/listings.hpp"
#include "codes/nonatomic_codes.hpp"
#include "codes/restraints.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "pdf/apply_state.hpp"
#include "pdf/formula.hpp"
#include "pdf/model_pdf.hpp"

namespace pdf {

namespace {

using Tessera::Format_Value;

// A format can yield several records, for instance when it reverts or contains a slash; each one
// goes out as its own line, so callers never add the newline themselves.
void write_line(std::ostream& out, std::string_view format, std::initializer_list<Format_Value> values) {
    const auto res = Tessera::write_format(format, values);
    for (const auto& r : res.records) out << r << '\n';
}

// Changes ASCII letters only and keeps the length, so column positions found in the lowered copy
// also hold for the input line.
std::string lower(std::string_view s) {
    std::string t(s);
    for (auto& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return t;
}

// A line shorter than n comes back whole, and an empty one stays empty.
std::string first_columns(const std::string& line, std::size_t n) { return line.substr(0, std::min(line.size(), n)); }

// The crystal system and setting choice, joined by one blank, form the symmetry argument that
// Read_NonAtomic_Codes takes for a phase.
std::string symmetry_text(const PDF_Phase& ph) {
    return ph.Group.Crystal_System.trimmed() + " " + ph.Group.Setting_Choice.trimmed();
}

// Only prints the message: the setup goes on with the next block after a parser error, unlike the
// stop in read_after.
void report_parser_error(PDF_Run& run) {
    if (TSML_Code_Parser::Code_Parser_Error.Err_Flag)
        *run.Screen << " => " << TSML_Code_Parser::Code_Parser_Error.message() << '\n';
}

// One number after the keyword of a conditions line (up to column 132); an unreadable one stops the run.
template <class T> void read_after(PDF_Run& run, const std::string& line, std::size_t at, std::string_view key, int line_no, T& v) {
    // When the keyword ends the line there is nothing after it, and the bound check gives an empty
    // text instead of calling substr past the end.
    const std::string rest = at + key.size() < line.size() ? line.substr(at + key.size()) : std::string();
    T x{};
    if (!Tessera::read_list(rest, {&x}).ok())
        Stop_Program_Message("Error reading " + std::string(key) + " in line " + std::to_string(line_no) + " of the input",
                             *run.Screen, *run.Console);
    // The number is read into x first, so the caller's setting changes only here, once the read
    // has been checked.
    v = x;
}

// Takes at most one setting from a line. The keywords are tried in the order of keys, not in the
// order they stand in the line, so "tol 0.001 corrmax 60" sets corrmax and ignores tol. A line
// without a keyword is skipped silently.
void read_conditions_line(PDF_Run& run, const std::string& line, int line_no) {
    static constexpr std::array<std::string_view, 5> keys{"boxp", "corrmax", "maxfun", "maxcyc", "tol"};
    auto& c = run.Conditions;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // The keyword may stand anywhere in the line, and the caller must have lowered the text
        // because the keys are lower case.
        const std::size_t at = line.find(keys[k]);
        if (at == std::string::npos) continue;
        switch (k) {
        case 0:
            read_after(run, line, at, keys[k], line_no, c.box_percent);
            // Both ends are exclusive: 10 switches the box on, while 0, a negative value or 300
            // switches it off. The percentage itself is stored either way.
            c.box_constraints = c.box_percent > 0.0f && c.box_percent < 300.0f;
            break;
        case 1: read_after(run, line, at, keys[k], line_no, c.corrmax); break;
        case 2:
        // maxfun and maxcyc share one field, so the later of the two lines in a block wins.
        case 3: read_after(run, line, at, keys[k], line_no, c.max_evaluations); break;
        default: read_after(run, line, at, keys[k], line_no, c.tolerance); break;
        }
        return;
    }
}

} // namespace

const char* Sharpening_Type_Name(int type) {
    switch (type) {
    case 1: return "Restr_Dist";
    case 2: return "Intra_Dist";
    case 3: return "All_Dist";
    default: return "Unknown";
    }
}

// Rebuilds the flat list from the current model: three entries per pattern, then eleven per phase
// (fraction, two deltas, six cell values, size and sharpening factor). The values are copies, so a
// later change in a phase or pattern does not reach the list by itself.
void Build_PDF_Param_List(PDF_Run& run, int n) {
    const int P = static_cast<int>(run.Patterns.size());
    const int K = static_cast<int>(run.Phases.size());
    const int used = 3 * P + 11 * K;
    // assign replaces each old entry, codes included, so this must run before any refinement code
    // is read. A larger n only adds blank entries at the end; Count still gives the filled part.
    run.Params.Params.assign(static_cast<std::size_t>(std::max(n, used)), {});
    run.Params.Count = used;
    // Entry numbers are 1-based, as Pattern_Entry and Phase_Entry give them, and the owner's
    // number completes the name: pattern 2 gets "Scalef_2".
    auto set = [&](int index, std::string_view name, int owner, float value) {
        auto& e = run.Params.Params[static_cast<std::size_t>(index - 1)];
        e.Name = std::string(name) + TSML_Code_Parser::Number_Text(owner);
        e.Value = value;
    };
    for (int p = 1; p <= P; ++p) {
        const auto& pat = run.Patterns[static_cast<std::size_t>(p - 1)];
        set(Pattern_Entry(p, E_Scale), "Scalef_", p, pat.Scale);
        set(Pattern_Entry(p, E_Qdamp), "Qdamp_", p, pat.Qdamp);
        set(Pattern_Entry(p, E_Qbroad), "Qbroad_", p, pat.Qbroad);
    }
    float sum = 0.0f;
    static constexpr std::array<std::string_view, 6> cell_names{"Cell-a_", "Cell-b_", "Cell-c_",
                                                                "Cell-alpha_", "Cell-beta_", "Cell-gamma_"};
    for (int k = 1; k <= K; ++k) {
        auto& ph = run.Phases[static_cast<std::size_t>(k - 1)];
        // The last phase takes what the others leave, so the listed fractions add up to one.
        // Stored fractions of 0.3, 0.5 and 0.4 are listed as 0.3, 0.5 and 0.2, and a single phase
        // gets 1. The phase's own Fraction is not changed.
        const float fraction = k == K ? 1.0f - sum : ph.Fraction;
        sum += ph.Fraction;
        set(Phase_Entry(run, k, E_Fraction), "xfract_", k, fraction);
        set(Phase_Entry(run, k, E_Delta1), "delta1_", k, ph.Delta1);
        set(Phase_Entry(run, k, E_Delta2), "delta2_", k, ph.Delta2);
        for (int q = 0; q < 3; ++q) {
            set(Phase_Entry(run, k, E_Cell_a + q), cell_names[q], k, ph.Cell.Lengths[q]);
            set(Phase_Entry(run, k, E_Cell_alpha + q), cell_names[q + 3], k, ph.Cell.Angles[q]);
        }
        set(Phase_Entry(run, k, E_Size), "Size_", k, ph.Size);
        set(Phase_Entry(run, k, E_Sharpf), "Sharpf_", k, ph.Sharpf);
        Set_Cell_Angle_Functions(ph);
    }
}

// Prepares a refinement in a fixed order: defaults, code vectors and parameter list, scan of the
// input, restraint lists, codes, then limits and listing. Patterns, phases and Input_Lines must be
// filled beforehand. The results land in run, while refine tells the caller whether the input asks
// for a refinement.
void Setup_PDF_Refinement(PDF_Run& run, bool& refine, std::ostream* listing, int* vary_count,
                          std::span<std::string> vary_lines) {
    refine = false;
    // nprint is the one setting that survives the reset of the conditions, so it is saved before
    // the block is cleared.
    const int nprint = run.Conditions.nprint;
    run.Conditions = {};
    run.Conditions.corrmax = 50;
    run.Conditions.tolerance = 1.0e-5f;
    run.Conditions.nprint = nprint;
    const int P = static_cast<int>(run.Patterns.size());
    const int K = static_cast<int>(run.Phases.size());
    int atom_total = 0;
    for (const auto& ph : run.Phases) atom_total += ph.Atoms.N_Atoms;
    // Room for the case where every parameter is refined: eleven per atom are occupancy, B iso,
    // three coordinates and six U values. One pattern, one phase and 4 atoms give 3 + 11 + 44 =
    // 58.
    TSML_Code_Parser::Alloc_Refinable_Vectors(run.Codes, 3 * P + 11 * K + 11 * atom_total);
    Build_PDF_Param_List(run, 3 * P + 11 * K);

    // The scan of the input: conditions block, GVARY and VARY lines.
    run.Gvary_Lines.clear();
    // Cleared so that a second setup of the same run does not add to the lines of the first.
    run.Vary_Lines.clear();
    bool conditions_seen = false;
    const auto& lines = run.Input_Lines.Lines;
    // Line_Count may differ from the size of the vector, and the smaller one keeps lines[i - 1] in
    // range.
    const int nlines = std::min<int>(run.Input_Lines.Line_Count, static_cast<int>(lines.size()));
    for (int i = 1; i <= nlines; ++i) {
        // Leading blanks are dropped so that an indented keyword is still found at the start,
        // where the comparisons below look for it.
        const std::string line = Tessera::adjustl(lower(first_columns(lines[i - 1], 132)));
        if (line.compare(0, 14, "lsq_conditions") == 0) {
            conditions_seen = true;
            // The block has at most six lines after its header and may end earlier. The outer loop
            // does not jump over them, so they are also tested for GVARY and VARY.
            for (int b = i + 1; b <= std::min(i + 6, nlines); ++b) {
                const std::string block = lower(first_columns(lines[b - 1], 132));
                // These lines are not shifted left, so "end" closes the block only when it starts
                // in the first column.
                if (block.compare(0, 3, "end") == 0) break;
                read_conditions_line(run, block, b);
            }
        }
        if (line.compare(0, 5, "gvary") == 0) {
            // Tested before the line is added, so a list that is exactly full is accepted and the
            // next line stops the run.
            if (static_cast<int>(run.Gvary_Lines.size()) >= Max_Instruction_Lines)
                Stop_Program_Message("ERROR! Too many (>50) GVARY lines! ", *run.Screen, *run.Console);
            // The stored copy is lowered and trimmed. It serves the listing and the refine flag;
            // the codes themselves are read from run.Input_Lines further down.
            run.Gvary_Lines.push_back(Tessera::trim(line));
        }
        if (line.compare(0, 4, "vary") == 0) {
            if (static_cast<int>(run.Vary_Lines.size()) >= Max_Instruction_Lines)
                Stop_Program_Message("ERROR! Too many (>50) VARY lines! ", *run.Screen, *run.Console);
            run.Vary_Lines.push_back(Tessera::trim(line));
        }
    }

    // Restraint lists, sized and counted per phase.
    bool any_restraints = false;
    for (const auto& ph : run.Phases) any_restraints = any_restraints || ph.Has_Restraints;
    if (any_restraints) {
        std::vector<TSML_Structure_Files::File_Lines_Type> blocks;
        // Phases without restraints are put in as well, so that position k in blocks, nd, na and
        // nt is phase k of the run.
        for (const auto& ph : run.Phases) blocks.push_back(ph.Restraint_Lines);
        std::vector<int> nd(static_cast<std::size_t>(K)), na(static_cast<std::size_t>(K)), nt(static_cast<std::size_t>(K));
        TSML_Code_Parser::Alloc_Restraints_Blocks(run.Codes, blocks, nd, na, nt);
        for (int k = 0; k < K; ++k) {
            auto& ph = run.Phases[static_cast<std::size_t>(k)];
            // The count and the number read start out equal for distances and angles; torsions
            // have a count only.
            ph.Dist_Count = ph.Dist_Read = nd[static_cast<std::size_t>(k)];
            ph.Angle_Count = ph.Angle_Read = na[static_cast<std::size_t>(k)];
            ph.Torsion_Count = nt[static_cast<std::size_t>(k)];
        }
    }

    // Refinement codes, block by block.
    auto restraint_codes = [&](PDF_Phase& ph) {
        if (!ph.Has_Restraints) return;
        TSML_Code_Parser::Read_Atom_Refine_Codes(run.Codes, ph.Restraint_Lines, 1, ph.Restraint_Lines.Line_Count,
                                                 ph.Atoms, ph.Group);
        report_parser_error(run);
    };
    auto block_start = [](const std::vector<int>& starts, int b, int fallback) {
        return b - 1 < static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(b - 1)] : fallback;
    };
    // With one pattern and one phase no block limits are needed: the whole input is read once, and
    // no block number is passed to Read_NonAtomic_Codes.
    if (P == 1 && K == 1) {
        auto& ph = run.Phases[0];
        // The clearing has to come before the reads, or it would wipe the codes they assign.
        TSML_Code_Parser::Clear_Refine_Codes(ph.Atoms);
        TSML_Code_Parser::Read_NonAtomic_Codes(run.Codes, run.Input_Lines, 1, nlines, run.Params, symmetry_text(ph));
        report_parser_error(run);
        TSML_Code_Parser::Read_Atom_Refine_Codes(run.Codes, run.Input_Lines, 1, nlines, ph.Atoms, ph.Group);
        report_parser_error(run);
        restraint_codes(ph);
    } else {
        // Patterns come first and contribute non-atomic codes only. The symmetry text is that of
        // the first phase, or empty when there is none, which avoids indexing an empty list. The
        // pattern number goes along as the last argument.
        for (int p = 1; p <= P; ++p) {
            const int first = block_start(run.Pattern_Block_Start, p, 1);
            const int last = block_start(run.Pattern_Block_Start, p + 1, nlines);
            TSML_Code_Parser::Read_NonAtomic_Codes(run.Codes, run.Input_Lines, first, last, run.Params,
                                                   K > 0 ? symmetry_text(run.Phases[0]) : std::string(), p);
            report_parser_error(run);
        }
        for (int k = 1; k <= K; ++k) {
            auto& ph = run.Phases[static_cast<std::size_t>(k - 1)];
            const int first = block_start(run.Phase_Block_Start, k, 1);
            const int last = block_start(run.Phase_Block_Start, k + 1, nlines);
            TSML_Code_Parser::Clear_Refine_Codes(ph.Atoms);
            // The same reader as for the patterns, now with the phase's own symmetry and its
            // number k.
            TSML_Code_Parser::Read_NonAtomic_Codes(run.Codes, run.Input_Lines, first, last, run.Params, symmetry_text(ph), k);
            report_parser_error(run);
            TSML_Code_Parser::Read_Atom_Refine_Codes(run.Codes, run.Input_Lines, first, last, ph.Atoms, ph.Group);
            report_parser_error(run);
            restraint_codes(ph);
        }
    }

    auto& c = run.Conditions;
    // Valid only now, after the last code has been read; the evaluation limit below depends on it.
    c.free_count = run.Codes.Refinable_Count;
    // A floor that grows with the problem: 10 free parameters need at least 5 * 11 = 55
    // evaluations, so a requested 20 becomes 55 and a requested 400 stays.
    c.max_evaluations = std::max(c.max_evaluations, 5 * (c.free_count + 1));
    // A conditions block or a GVARY line sets this; VARY lines alone leave it false.
    refine = conditions_seen || !run.Gvary_Lines.empty();

    if (listing) {
        std::ostream& out = *listing;
        out << "\n => CONDITIONS of refinement:\n";
        write_line(out, "(a,i4)", {"      Number of free parameters:", c.free_count});
        write_line(out, "(a,i4,a)", {"      Output correlations higher than ", c.corrmax, "%"});
        write_line(out, "(a,g12.5)", {"      Tolerance for convergence: ", c.tolerance});
        write_line(out, "(a,i6)", {"      Number of cycles/function evaluations: ", c.max_evaluations});
        if (c.box_constraints)
            write_line(out, "(a,f6.1,a)", {"      Box constraints applied for a percentage +/-", c.box_percent,
                                           " of the initial values"});
        else
            out << "      NO Box constraints applied \n";
        out << '\n';
        write_line(out, "(a,i3)", {" => GVARY instructions read (Non-atomic parameters): ",
                                   static_cast<int>(run.Gvary_Lines.size())});
        if (!run.Gvary_Lines.empty()) {
            for (const auto& l : run.Gvary_Lines) out << "       " << Tessera::trim(l) << '\n';
            TSML_Code_Parser::Write_NonAtomic_Table(run.Codes, run.Params, out);
        }
        out << '\n';
        write_line(out, "(a,i3)", {" => VARY instructions read (Atomic parameters): ",
                                   static_cast<int>(run.Vary_Lines.size())});
        if (!run.Vary_Lines.empty()) {
            for (const auto& l : run.Vary_Lines) out << "       " << Tessera::trim(l) << '\n';
            for (const auto& ph : run.Phases) TSML_Code_Parser::Write_Refinable_Table(run.Codes, ph.Atoms, ph.Group, out);
        }
    }
    // The count is the full number of VARY lines, even when fewer fit: 5 lines into 3 slots give a
    // count of 5 and 3 copies. With an empty span the count is not written.
    if (vary_count && !vary_lines.empty()) {
        *vary_count = static_cast<int>(run.Vary_Lines.size());
        for (std::size_t i = 0; i < run.Vary_Lines.size() && i < vary_lines.size(); ++i) {
            // An empty slot takes the whole line, while a slot with text keeps its own length as a
            // fixed-width field.
            if (vary_lines[i].empty()) vary_lines[i] = run.Vary_Lines[i];
            else vary_lines[i] = Tessera::fixed(run.Vary_Lines[i], vary_lines[i].size());
        }
    }
    // Called without a listing as well, because it also sets the free flags of the run.
    List_PDF_Parameters(run, listing);
}

// Sets Param_Free_Flags and Atom_Free_Flags and prints the tables. Without a listing the text goes
// to a discarded stream, so the flags come out the same in both cases.
void List_PDF_Parameters(PDF_Run& run, std::ostream* listing) {
    std::ostringstream discard;
    std::ostream& out = listing ? *listing : discard;
    const int n = TSML_Code_Parser::NonAtomic_Count(run.Params);
    auto& params = run.Params.Params;
    // Everything starts as free. Code 0 clears a flag, and so does a code that an earlier entry
    // holds: codes 3, 0, 3, 5 give flags 1, 0, 0, 1.
    run.Param_Free_Flags.assign(static_cast<std::size_t>(n), 1);
    for (int i = 0; i < n; ++i) {
        if (!run.Param_Free_Flags[i]) continue;
        if (params[i].Code == 0) {
            run.Param_Free_Flags[i] = 0;
            continue;
        }
        for (int j = i + 1; j < n; ++j)
            if (params[j].Code == params[i].Code) run.Param_Free_Flags[j] = 0;
    }
    run.Atom_Free_Flags.assign(run.Phases.size(), {});
    for (std::size_t k = 0; k < run.Phases.size(); ++k) {
        // Eleven slots per atom: 0 occupancy, 1 B iso, 2 to 4 the coordinates, 5 to 10 the U
        // values. The groups and the last table below rely on this layout.
        std::array<char, 11> all{};
        all.fill(1);
        run.Atom_Free_Flags[k].assign(static_cast<std::size_t>(run.Phases[k].Atoms.N_Atoms), all);
    }
    const std::string dashes(71, '-');
    out << "\n " << dashes << "\n LIST OF ALL PARAMETERS OF THE MODEL TOGETHER WITH CODES AND FREE STATUS\n " << dashes
        << "\n\n    N   Parameter Name          Value      L-code Multiplier   Free\n";
    for (int i = 0; i < n; ++i)
        write_line(out, "(i5,3x,a20,g14.5,i5,f10.4,L7)",
                   {i + 1, params[i].Name.str(), params[i].Value, params[i].Code, params[i].Multiplier,
                    run.Param_Free_Flags[i] != 0});

    for (std::size_t k = 0; k < run.Phases.size(); ++k) {
        auto& ph = run.Phases[k];
        out << "\n => Model and type of Sharpening: " << ph.Sharpf_Model.trimmed() << "  "
            << Sharpening_Type_Name(ph.Sharpening_Type) << "\n\n";
        auto& flags = run.Atom_Free_Flags[k];
        const int na = ph.Atoms.N_Atoms;
        // A group is a sequence of (atom, flag slot, code); a later holder of a code is not free.
        auto group = [&](const std::vector<std::array<int, 3>>& seq) {
            for (std::size_t s = 0; s < seq.size(); ++s) {
                char& f = flags[static_cast<std::size_t>(seq[s][0])][static_cast<std::size_t>(seq[s][1])];
                // Already cleared by an earlier holder of the same code, which has dealt with the
                // later ones too.
                if (!f) continue;
                if (seq[s][2] == 0) {
                    f = 0;
                    continue;
                }
                for (std::size_t t = s + 1; t < seq.size(); ++t)
                    if (seq[t][2] == seq[s][2]) flags[static_cast<std::size_t>(seq[t][0])][static_cast<std::size_t>(seq[t][1])] = 0;
            }
        };
        // Each sequence runs atom by atom, so the first atom holding a code keeps it free.
        // Position codes 7, 7, 0 and then 7, 8, 0 give flags 1, 0, 0 and 0, 1, 0.
        std::vector<std::array<int, 3>> occ, biso, pos, dis;
        for (int a = 0; a < na; ++a) {
            const auto& at = ph.Atoms.Atoms[static_cast<std::size_t>(a)];
            occ.push_back({a, 0, at.Occ_Code});
            biso.push_back({a, 1, at.Biso_Code});
            for (int q = 0; q < 3; ++q) pos.push_back({a, 2 + q, at.X_Code[q]});
            for (int q = 0; q < 6; ++q) dis.push_back({a, 5 + q, at.U_Code[q]});
        }
        // The groups are compared only within themselves and within one phase, so a code shared by
        // an occupancy and a B iso leaves both marked free.
        group(occ);
        group(biso);
        group(pos);
        group(dis);
    }

    // A second loop over the phases, because it prints the flags that the one above has to finish
    // first.
    for (std::size_t k = 0; k < run.Phases.size(); ++k) {
        const auto& ph = run.Phases[k];
        out << '\n';
        write_line(out, "(a,i3.3,a,a)", {" => PHASE #", static_cast<int>(k + 1), "  ", Tessera::trim(ph.Name)});
        out << "\n       Label        ScattFact          X           Y           Z         Biso         Occ  "
               "       U(11)       U(22)       U(33)       U(12)       U(13)       U(23)\n";
        for (int a = 0; a < ph.Atoms.N_Atoms; ++a) {
            const auto& at = ph.Atoms.Atoms[static_cast<std::size_t>(a)];
            const auto& fl = run.Atom_Free_Flags[k][static_cast<std::size_t>(a)];
            write_line(out, "(i5,2x,a20,a4,4f12.6,7f12.5)",
                       {a + 1, at.Label.str(), at.Sfac_Symbol.str(), at.X[0], at.X[1], at.X[2], at.Biso, at.Occ,
                        at.U[0], at.U[1], at.U[2], at.U[3], at.U[4], at.U[5]});
            // Codes follow the column order of the values above: x, y, z, B iso, occupancy, then
            // U.
            write_line(out, "(30x,11i12)",
                       {at.X_Code[0], at.X_Code[1], at.X_Code[2], at.Biso_Code, at.Occ_Code, at.U_Code[0], at.U_Code[1],
                        at.U_Code[2], at.U_Code[3], at.U_Code[4], at.U_Code[5]});
            // The slots are picked out of order (2, 3, 4, 1, 0, then 5 to 10) to match those
            // columns.
            write_line(out, "(30x,11L12)",
                       {fl[2] != 0, fl[3] != 0, fl[4] != 0, fl[1] != 0, fl[0] != 0, fl[5] != 0, fl[6] != 0, fl[7] != 0,
                        fl[8] != 0, fl[9] != 0, fl[10] != 0});
        }
    }
}

} // namespace pdf
