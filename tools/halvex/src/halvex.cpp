// Halvex: structure files into one control file through the engine's model and writer.
#include "atoms/atom_records.hpp"
#include "halvex/halvex.hpp"

#include <algorithm>
#include <span>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "cell/displacement_parameters.hpp"
#include "math/file_names.hpp"
#include "math/output_file.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "refine/codes/reset.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/structure_file.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/run_context.hpp"
#include "structfiles/structure_files.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/metric_symmetry.hpp"
#include "symmetry/operator_sets.hpp"
#include "symmetry/operator_texts.hpp"

namespace Halvex {

namespace {

using refine::Engine_State;

std::string rtrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    return s;
}

const char* const Invocation =
    " => The program should be invoked with the name of a CIF file or a buffer file!";

// The space-group line for the group read, as the engine reads it back: the symbol when it builds the
// same group again, else the Hall symbol on a HALL line; false when neither does (a setting the tables
// lack, given by its operators alone), so that no control file names another group or none.
bool space_group_line(const TSML_Symmetry::SpaceGroup_Type& group, std::string& text, bool& hall) {
    auto builds = [&](const std::string& symbol, std::optional<std::string_view> mode, std::size_t width) {
        if (symbol.empty() || symbol.size() > width || TSML_Text_Tools::Lower_Case(symbol) == "unknown") return false;
        TSML_Symmetry::SpaceGroup_Type again;
        TSML_Symmetry::Set_SpaceGroup(symbol, again, std::nullopt, std::nullopt, mode);
        const bool same = !TSML_Symmetry::Err_Symmetry.Err_Flag && TSML_Symmetry::Same_Operator_Set(again, group);
        TSML_Symmetry::Reset_Symmetry_Error();
        return same;
    };
    text = Tessera::trim(group.HM_Symbol.view());
    hall = false;
    if (builds(text, std::nullopt, 20)) return true;
    text = Tessera::trim(group.Hall_Symbol.view());
    hall = true;
    return builds(text, std::string_view("HAL"), 15); // after "HALL " in the 20 columns of the line
}

// One integer, optionally signed, with blanks around it; anything else is refused.
bool read_irf(const std::string& text, int& value) {
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    std::size_t j = n;
    while (j > i && text[j - 1] == ' ') --j;
    if (i == j) return false;
    std::size_t k = i;
    if (text[k] == '+' || text[k] == '-') ++k;
    if (k == j) return false;
    for (std::size_t q = k; q < j; ++q)
        if (!std::isdigit(static_cast<unsigned char>(text[q]))) return false;
    if (j - k > 9) return false;
    value = std::stoi(text.substr(i, j - i));
    return true;
}


// The reader's message with the file it concerns, and the line only when the reader names one.
std::string reader_message(const std::string& file) {
    namespace SF = TSML_Structure_Files;
    std::string m = rtrim(SF::Err_Structfile.message());
    while (m.rfind(" => ", 0) == 0 || m.rfind(" ", 0) == 0) m.erase(0, m.rfind(" => ", 0) == 0 ? 4 : 1);
    if (m.size() > 150) m.resize(150);
    if (m.find(file) == std::string::npos) {
        m += " (" + file;
        if (SF::Err_Structfile_Place.Line > 0 && m.find("line") == std::string::npos)
            m += ", line " + std::to_string(SF::Err_Structfile_Place.Line);
        m += ")";
    }
    return m;
}

bool finite_values(const TSML_Crystal_Metrics::Cell_Type& cell, const TSML_Atoms::Atom_List_Type& atoms,
                   std::string& which) {
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(cell.Lengths[static_cast<std::size_t>(c)]) ||
            !std::isfinite(cell.Angles[static_cast<std::size_t>(c)])) {
            which = "the cell";
            return false;
        }
    for (int j = 0; j < TSML_Atoms::Atom_Count(atoms); ++j) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(j)];
        bool ok = std::isfinite(a.Occ) && std::isfinite(a.Biso);
        for (float x : a.X) ok = ok && std::isfinite(x);
        for (float u : a.U) ok = ok && std::isfinite(u);
        if (!ok) {
            which = "the atom " + rtrim(a.Label.str());
            return false;
        }
    }
    return true;
}

// The line of file that names the atom (its CIF row, TSL or SHELX line), or 0.
std::size_t atom_line(const std::string& file, const std::string& label) {
    std::string text, why;
    if (!Tessera::read_input_file(file, text, why)) return 0;
    return Tessera::first_line_naming(Tessera::text_lines(std::move(text), true), label);
}

// What no crystal has, refused before it reaches the columns of the control file: a coordinate far
// outside the cell (the F10.5 field ends at 9999.99999) and a negative occupancy. Empty when all is well.
// The occupancy is judged as written (chemical), not as the share of the cell it became: a CIF's 1000
// on a site of half the general multiplicity is 500 in the control file.
std::string impossible_atom_value(const TSML_Atoms::Atom_List_Type& atoms, int group_multiplicity,
                                  const std::string& file) {
    for (int j = 0; j < TSML_Atoms::Atom_Count(atoms); ++j) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(j)];
        const float chemical =
            a.Mult > 0 ? a.Occ * static_cast<float>(std::max(group_multiplicity, 1)) / static_cast<float>(a.Mult) : a.Occ;
        std::string what;
        for (int c = 0; c < 3 && what.empty(); ++c)
            if (std::abs(a.X[static_cast<std::size_t>(c)]) >= Max_Coordinate)
                what = std::string("the coordinate ") + "xyz"[c] + " = " +
                       Tessera::trim_both(Tessera::fmt_G(a.X[static_cast<std::size_t>(c)], 14, 6)) +
                       " is no fractional coordinate of a site";
        if (what.empty() && a.Occ < 0.0f)
            what = "the occupancy " + Tessera::trim_both(Tessera::fmt_G(a.Occ, 14, 6)) + " is negative";
        if (what.empty() && (std::abs(a.Occ) >= Max_Coordinate || std::abs(chemical) >= Max_Coordinate ||
                             std::abs(a.Biso) >= Max_Coordinate))
            what = "its occupancy or displacement parameter is too large for a site";
        if (what.empty()) continue;
        const std::string label = rtrim(a.Label.str());
        std::string m = "the atom " + label + " in " + file;
        if (const std::size_t line = atom_line(file, label)) m += ", line " + std::to_string(line);
        return m + ": " + what;
    }
    return {};
}

} // namespace

Phase_List Read_Phase_List(std::istream& in, int max_entries) {
    Phase_List list;
    // Any line end, a byte-order mark dropped.
    for (std::string line :
         Tessera::text_lines(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()))) {
        ++list.listed;
        if (static_cast<int>(list.entries.size()) >= max_entries) continue;
        if (line.size() > Max_Name_Length) line.resize(Max_Name_Length);
        list.entries.push_back(line);
    }
    return list;
}

std::unique_ptr<Engine_State> Make_Halvex_State() {
    auto st = refine::Make_Engine_State(refine::Refinement_Dims::For_Profile(refine::Build_Profile::Editor));
    refine::Allocate_Refinement_Arrays(*st);
    st->Arrays_Allocated = true;
    refine::Reset_Refinement_State(*st);
    return st;
}

refine::Message_Interface Halvex_Messages() {
    // The engine code Halvex carries never reaches its messages on Halvex's path (the reset and the
    // writer write none): lines are dropped, answers blank, stops never requested.
    refine::Message_Interface m;
    m.read_answer = [] { return std::string(); };
    m.ints_layout = refine::Ints_Layout::Console;
    return m;
}

void Set_File_Names(Engine_State& st, const std::string& input_name, const std::string& job_code,
                    const std::string& resolution_file) {
    auto& P = st.Pat;
    st.Ctl.TITLE = "COMM  Phases extracted from file: " + rtrim(input_name);
    refine::Job_Code(P) = job_code;
    for (int n = 1; n <= st.Dims.NPATT; ++n) {
        P.Dat_File(n) = job_code;
        P.Dat_Ext(n) = ".dat";
    }
    P.Irf_File(1) = resolution_file;
}

void Set_Fixed_Values(Engine_State& st, int nph, int irf) {
    auto& C = st.Ctl;
    auto& P = st.Pat;
    auto& Ph = st.Ph;
    auto& PP = st.PP;
    C.Num_Patterns = 1;
    C.SINGLE_FORM = true;
    C.CHI2_INI = 99999.0f;
    C.NPHASE = nph;
    C.IDUM = 0;
    C.OPT_FLAG = false;
    C.AUT_FLAG = true;
    C.NXT = 1;
    C.NLIN = 0;
    C.JCIL = 0;
    C.JSY = 0;
    C.ISHOR = 0;
    for (int n = 1; n <= st.Dims.NPATT; ++n) {
        P.Job(n) = 0;
        P.Npr_Patt(n) = 7;
        P.Nba(n) = 5; // -5: the sign is kept apart, as the reader stores it
        P.Nba_Sign(n) = -1;
        P.BKG_NOPTS(n) = refine::L_False;
        P.Nex(n) = 2;
        P.Nsc(n) = 0;
        P.Nor(n) = 1;
        P.Iwg(n) = 0;
        P.Res(n) = irf;
        P.Ls1(n) = 0, P.Ls2(n) = 0, P.Ls3(n) = 0;
        P.Prf(n) = 3;
        P.Ins(n) = 10;
        P.Hkl(n) = 0, P.Fou(n) = 0, P.Ana(n) = 0;
        P.Wdt(n) = 15.0f;
        // An X-ray job: the polarisation of an unpolarised tube without monochromator, 1 + cos^2 2theta.
        P.Cthm(n) = 1.0f;
        P.muR(1, n) = 0.0f;
        P.muR(2, n) = 0.0f;
        P.AsyLim(n) = 180.0f;
        P.Rpolarz(n) = 0.0f;
        P.THMIN(n) = 4.0f;
        P.STEP(n) = 0.02f;
        P.THMAX(n) = 120.0f;
        P.Glb_Par(14, n) = 100.0f;
    }
    const bool res = irf != 0;
    for (int p = 1; p <= st.Dims.NPHT; ++p) {
        Ph.Jbt(p) = 0;
        Ph.Nat(p) = 0;
        for (int n = 1; n <= st.Dims.NPATT; ++n) {
            PP.Irf(p, n) = 0;
            PP.Npr(p, n) = 7;
            PP.Contrib(p, n) = n == 1 ? 1 : 0;
            PP.Prof_Par(p, 1, n) = 0.001f;
            PP.Prof_Par(p, 12, n) = 1.0f;
            PP.Prof_Par(p, 3, n) = res ? 0.0f : 0.004133f;
            PP.Prof_Par(p, 4, n) = res ? 0.0f : -0.007618f;
            PP.Prof_Par(p, 5, n) = res ? 0.0f : 0.006255f;
            PP.Prof_Par(p, 15, n) = res ? 0.0f : 0.018961f;
        }
    }
}

bool Fill_Phase_From_File(Engine_State& st, int k, const std::string& file, int& next_slot, std::ostream& out,
                          std::ostream* errors) {
    namespace SF = TSML_Structure_Files;
    auto fail = [&](const std::string& message) {
        (errors != nullptr ? *errors : out) << " => ERROR: " << rtrim(message) << '\n';
        return false;
    };
    const std::string name = rtrim(file);
    const std::string ext = TSML_Text_Tools::Lower_Case(TSML_Text_Tools::Extension_Of_Path(name, false).substr(0, 3));
    if (ext.empty()) return fail("Impossible to detect the type of atoms data");
    std::string mode;
    if (ext == "tsl" || ext == "cif" || ext == "pcr") mode = ext;
    else if (ext == "ins" || ext == "res") mode = "shx";
    else return fail("Unknown type of structure file: " + name);

    // A NaN or infinity in place of a number is refused with its line before a reader takes it for 0.
    if (std::string text, why; Tessera::read_input_file(name, text, why))
        if (const std::size_t bad = Tessera::first_line_with_non_finite(Tessera::text_lines(std::move(text))))
            return fail("A number that is not finite (NaN or infinite) in line " + std::to_string(bad) + " of " + name);
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Atoms::Atom_List_Type atoms;
    std::vector<std::string> notes;
    refine::Read_Structure_File(name, cell, group, atoms, mode, std::nullopt, &notes);
    if (SF::Err_Structfile.Err_Flag) return fail(reader_message(name));
    for (const std::string& n : notes) out << n << " (" << name << ")\n";

    const int nat = TSML_Atoms::Atom_Count(atoms);
    if (nat <= 0) return fail("No atom read from " + name);
    {
        const std::size_t n = std::min(group.Ops.size(), static_cast<std::size_t>(std::max(group.Multiplicity, 0)));
        const int k = TSML_Symmetry::First_Operator_Breaking_Metric(cell.GD, std::span(group.Ops).first(n));
        if (k >= 0) {
            const auto& op = group.Ops[static_cast<std::size_t>(k)];
            return fail("The cell of " + name + " contradicts its space group " + rtrim(group.HM_Symbol.str()) +
                        ": the operator " + TSML_Symmetry::Op_to_Xyz(op.Rotation, op.Translation) +
                        " does not keep its metric");
        }
    }
    if (std::string which; !finite_values(cell, atoms, which))
        return fail("A number of " + which + " in " + name + " is not finite (NaN or infinite)");
    if (const std::string bad = impossible_atom_value(atoms, group.Multiplicity, name); !bad.empty()) return fail(bad);
    const int slots = st.Dims.NATS;
    if (next_slot + nat > slots)
        return fail("phase " + std::to_string(k) + " needs " + std::to_string(nat) + " atom slots, only " +
                    std::to_string(slots - next_slot) + " are left (" + std::to_string(slots) + " in all)");

    // Two labels that are one in the control file would give the CIF crvk writes one key for two sites.
    if (const std::string clash = TSML_Atoms::Control_File_Label_Clash(atoms, name); !clash.empty()) return fail(clash);
    auto& Ph = st.Ph;
    Ph.Phase_Name(k) = name.substr(0, 164);
    Ph.Nat(k) = nat;
    std::string symbol;
    bool hall = false;
    if (!space_group_line(group, symbol, hall))
        return fail("the space group of " + name + " is a setting with no symbol the control file can carry" +
                    (Tessera::trim(group.Hall_Symbol.view()).empty()
                         ? std::string()
                         : " (Hall symbol " + Tessera::trim(group.Hall_Symbol.view()) + ")"));
    Ph.Phase_SpG(k) = symbol;
    Ph.SpG_Kind(k) = hall ? 1 : 0;
    for (int c = 0; c < 3; ++c) {
        st.PP.Phase_Cell(k, c + 1, 1) = cell.Lengths[static_cast<std::size_t>(c)];
        st.PP.Phase_Cell(k, c + 4, 1) = cell.Angles[static_cast<std::size_t>(c)];
    }
    auto& At = st.At;
    for (int j = 0; j < nat; ++j) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(j)];
        const int u = next_slot + j + 1;
        At.Atom_Label(u) = TSML_Atoms::Control_File_Label(a.Label.str());
        At.Atom_Typ(u) = a.Chem_Symbol.str();
        for (int c = 0; c < 3; ++c) At.Atom_Par(u, c + 1) = a.X[static_cast<std::size_t>(c)];
        At.Atom_Par(u, 5) = a.Occ;
        if (a.Th_Type.trimmed() == "aniso") {
            // The reader says which convention its six values are in; betas come from the right one.
            TSML_Crystal_Metrics::Tensor6 beta;
            const std::string kind = a.U_Type.trimmed();
            if (kind == "beta") beta = a.U;
            else if (kind == "b_ij") beta = TSML_Crystal_Metrics::Bij_to_Beta(a.U, cell);
            else beta = TSML_Crystal_Metrics::Uij_to_Beta(a.U, cell);
            for (int c = 0; c < 6; ++c) At.Atom_Par(u, 13 + c) = beta[static_cast<std::size_t>(c)];
            At.N_t(u) = 2;
            At.Atom_Par(u, 4) = 0.0f;
        } else {
            At.N_t(u) = 0;
            At.Atom_Par(u, 4) = a.Biso < 0.005f ? 1.0f : a.Biso;
        }
    }
    next_slot += nat;
    return true;
}

Run_Outcome Run_Halvex(const std::vector<std::string>& args, std::ostream& out) { return Run_Halvex(args, out, out); }

Run_Outcome Run_Halvex(const std::vector<std::string>& args, std::ostream& out, std::ostream& errors) {
    if (args.empty()) {
        out << Invocation << '\n';
        return {1, true};
    }
    std::string input = args[0].substr(0, Max_Name_Length);
    std::vector<std::string> files;
    // The kind by the extension of the last path component: "my.buffers/quartz.cif" is a CIF.
    // (".cif" and ".buf" as written, the TSL and SHELX extensions in any case.)
    const std::string ext = TSML_Text_Tools::Extension_Of_Path(rtrim(input), false);
    const std::string lower_ext = TSML_Text_Tools::Lower_Case(ext);
    const std::size_t p = rtrim(input).size() - (ext.empty() ? 0 : ext.size() + 1);
    if (ext == "buf") {
        std::ifstream in;
        if (std::string why; !Tessera::open_input_file(rtrim(input), in, why)) {
            errors << " => The buffer file " << rtrim(input) << " cannot be opened: " << why << '\n';
            return {1, true};
        }
        Phase_List list = Read_Phase_List(in);
        files = list.entries;
        for (std::size_t k = 0; k < files.size(); ++k)
            out << " => Phase #" << Tessera::fmt_I(static_cast<long long>(k + 1), 3) << "  file: " << rtrim(files[k])
                << '\n';
        out << " => TOTAL number of phases: " << Tessera::fmt_I(static_cast<long long>(files.size()), 3) << '\n';
        if (list.listed > Max_Phases)
            out << " => Warning: only the first " << Max_Phases << " files of " << rtrim(input)
                << " are converted (" << list.listed << " listed)\n";
    } else if (ext == "cif" || lower_ext == "tsl" || lower_ext == "ins" || lower_ext == "res") {
        // A CIF, TSL or SHELX file named alone is one phase.
        files.push_back(input);
        input = input.substr(0, p);
    } else {
        out << Invocation << '\n';
        if (input.size() > 4 && input.compare(input.size() - 4, 4, ".pcr") == 0)
            errors << " => A control file's phase comes through a buffer file (a .buf list naming it): the control"
                   " file written would replace " << rtrim(input) << '\n';
        return {1, true};
    }
    const std::string job = args[0].substr(0, p);
    // A listed control file is the user's: the one written must not replace it.
    for (const std::string& f : files) {
        std::error_code ec;
        if (std::filesystem::equivalent(rtrim(f), job + ".pcr", ec)) {
            errors << " => The buffer file lists " << rtrim(f) << ", the control file it would write: give the list"
                   " another name\n";
            return {1, true};
        }
    }
    int irf = 0;
    std::string resolution;
    if (args.size() >= 2) {
        if (!read_irf(args[1], irf)) {
            errors << " => Bad number for the IRF file !\n"
                << " => The second word is the resolution-function number Res (for example: halvex "
                << rtrim(args[0]) << " 1 file.irf)\n";
            return {1, true};
        }
        if (args.size() >= 3) resolution = args[2];
    }

    // Through the job's result set: what a killed run of the job left is cleared first.
    Tessera::begin_job_results(job);
    const Tessera::Result_Set_Scope drop_staged;
    auto st = Make_Halvex_State();
    st->Msg = Halvex_Messages();
    Set_File_Names(*st, input, job, resolution);
    const int nph = static_cast<int>(files.size());
    Set_Fixed_Values(*st, nph, irf);
    int status = 0, slot = 0, read = 0;
    for (int k = 1; k <= nph; ++k) {
        if (Fill_Phase_From_File(*st, k, files[static_cast<std::size_t>(k - 1)], slot, out, &errors)) ++read;
        else status = 1;
    }
    // A control file of empty phases only would stand for work not done: none is written.
    if (read == 0) {
        errors << " => ERROR: no structure file was read: " << job << ".pcr is not written\n";
        return {1, false};
    }
    std::string failed, why;
    if (!refine::Write_Control_File(*st, job + ".pcr") || !Tessera::commit_results(failed, why)) {
        errors << " => ERROR: the control file " << job << ".pcr cannot be written" << (why.empty() ? "" : " (" + why + ")")
               << '\n';
        return {1, false};
    }
    for (const std::string& l : Tessera::read_only_results_kept()) out << l << '\n';
    return {status, false};
}

} // namespace Halvex
