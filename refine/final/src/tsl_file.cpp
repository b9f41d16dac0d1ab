// A refined phase as a structure file of the library's keyword format (TSL), values with their standard
// deviations, and the library's distance, angle and bond-valence run on that file read back: the .dis
// listing, optionally a CIF of the geometry (_dis.cif) and a restraint file for the control file
// (.tpcr). Every failure is reported and the final output goes on with the next phase.
#include "math/suite_version.hpp"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "atoms/atoms_listing.hpp"
#include "atoms/distance_sigma_listing.hpp"
#include "atoms/geometry_state.hpp"
#include "bondvalence/bv_configuration.hpp"
#include "bondvalence/bv_parameters.hpp"
#include "bondvalence/bv_sums.hpp"
#include "cell/cell_listing.hpp"
#include "cell/crystal_cell.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/output_file.hpp"
#include "math/tolerance.hpp"
#include "math/units.hpp"
#include "refine/codes/item_covariance.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/host/run_files.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/spacegroup_listing.hpp"

namespace refine {

namespace {

// The su with two digits: kovalent and the other readers of the file propagate them.
std::string Value_Sigma(float v, float s) {
    std::string t(40, ' ');
    TSML_Text_Tools::Value_Sigma_Text(v, s, t, TSML_Text_Tools::Su_Layout::carried());
    return Rtrim_Text(t);
}

// The standard deviation of an atom parameter: the refined parameter's times the item's multiplier
// (formed back from the codeword once the control file has joined them), 0 when it is fixed.
float Atom_Sigma(const Engine_State& st, int a, int c) { return Atom_Parameter_Sigma(st, a, c); }

// The covariances of the distances and angles: the coordinates' through the refined parameters'
// correlations (their su as listed), the cell's from the metric coefficients'. Atoms of the file read
// back follow the phase's atoms, which the labels confirm; otherwise the listing keeps the su alone.
void Geometry_Covariances(const Engine_State& st, int ph, int offset, const TSML_Atoms::Atom_List_Type& atoms,
                          TSML_Geometry::Restraints_Options& opt) {
    const auto& R = st.Dyn.RJAC;
    const int lim = R.allocated() ? std::min(R.extent(1), R.extent(2)) : 0;
    if (lim == 0) return;
    const int nat = st.Ph.Nat(ph);
    if (TSML_Atoms::Atom_Count(atoms) != nat) return;
    for (int j = 0; j < nat; ++j)
        if (Rtrim_Text(atoms.Atoms[std::size_t(j)].Label.str()) != Rtrim_Text(st.At.Atom_Label(offset + j + 1).text)) return;
    // The coordinates' terms (their items, or a rigid group's parameters) with the listed covariance.
    opt.coordinate_covariance = [&st, offset](int a, int i, int b, int j) {
        return Tessera::First_Order_Covariance(Coordinate_Terms(st, offset + a + 1, i), Coordinate_Terms(st, offset + b + 1, j),
                                               Parameter_Covariances(st));
    };
    // The cell of the first pattern that refines it.
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        bool refined = false;
        for (int i = 0; i < 6; ++i) refined = refined || st.PP.Prof_Code(ph, Prof::Metric_A + i, n) > 0;
        if (!refined) continue;
        Cell_Cov_Matrix cov{};
        std::array<float, 6> cell{};
        Cell_Param_Covariance cc{};
        Cell_Covariance(st, n, cov, cell, ph, nullptr, &cc);
        opt.cell_covariance = cc;
        break;
    }
}

// The structure read back from the TSL text holds the values rounded to their su (a quarter of it at
// most); the geometry takes the engine's own cell and coordinates instead, so that a special position
// (x, 2x, z) stays exactly on its site and no value moves by its rounding. Only when the atoms read back
// are the phase's, as the labels confirm.
void Exact_Structure(const Engine_State& st, int ph, int offset, TSML_Crystal_Metrics::Cell_Type& cell,
                     TSML_Atoms::Atom_List_Type& atoms) {
    const int nat = st.Ph.Nat(ph);
    if (TSML_Atoms::Atom_Count(atoms) != nat) return;
    for (int j = 0; j < nat; ++j)
        if (Rtrim_Text(atoms.Atoms[std::size_t(j)].Label.str()) !=
            Rtrim_Text(st.At.Atom_Label(offset + j + 1).text))
            return;
    for (int j = 0; j < nat; ++j) {
        auto& at = atoms.Atoms[std::size_t(j)];
        for (int c = 0; c < 3; ++c) at.X[std::size_t(c)] = st.At.Atom_Par(offset + j + 1, Atom::X + c);
        // The occupancy's su as refined, not as its text rounded it (0.45(2) for 0.4522(242)).
        const float occ = st.At.Atom_Par(offset + j + 1, Atom::Occ);
        if (occ > 0.0f && at.Occ > 0.0f) at.Occ_Sigma = at.Occ * Atom_Sigma(st, offset + j + 1, Atom::Occ) / occ;
    }
    const auto& m = st.Ph.Phase_Metrics(ph);
    bool finite = true;
    for (int i = 0; i < 3; ++i)
        finite = finite && std::isfinite(m.Lengths[i]) && m.Lengths[i] > 0.0f && std::isfinite(m.Angles[i]);
    if (!finite) return;
    TSML_Crystal_Metrics::Cell_Type exact = cell;
    TSML_Crystal_Metrics::Set_Cell(m.Lengths, m.Angles, exact, std::string(1, cell.Frame), cell.Lengths_Sigma,
                                   cell.Angles_Sigma);
    if (!TSML_Crystal_Metrics::Err_Cell.Err_Flag) cell = exact;
}

// Places text at 1-based column col of line, or one blank after the text already there when that
// reaches the column; nothing is cut.
void Place(std::string& line, std::size_t col, const std::string& text) {
    if (line.size() + 1 <= col)
        line.resize(col - 1, ' ');
    else
        line += ' ';
    line += text;
}

std::string Element_Of(std::string_view s) {
    std::string e;
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c)))
            e += char(std::toupper(static_cast<unsigned char>(c)));
        else
            break;
    return e;
}

// The ion name of the distance items that goes with an atom type (same element), or the type itself.
std::string Ion_Name(const Engine_State& st, int ph, std::string_view type) {
    const std::string el = Element_Of(type);
    const auto& Ph = st.Ph;
    auto look = [&](const auto& names, int count) -> std::string {
        for (int i = 1; i <= std::min(count, names.extent(1)); ++i) {
            const std::string n = Rtrim_Text(names(i, ph).text);
            if (!n.empty() && Element_Of(n) == el) return n;
        }
        return {};
    };
    std::string n = look(Ph.Cation_Names, Ph.N_cations(ph));
    if (n.empty()) n = look(Ph.Anion_Names, Ph.N_anions(ph));
    return n.empty() ? Rtrim_Text(type) : n;
}

// Each line of a listing written to a stream goes to the unit.
void Put_Stream(int unit, const std::ostringstream& os) {
    const std::string t = os.str();
    std::size_t a = 0;
    while (a < t.size()) {
        const auto e = t.find('\n', a);
        Put_Line(unit, std::string_view(t).substr(a, (e == std::string::npos ? t.size() : e) - a));
        if (e == std::string::npos) break;
        a = e + 1;
    }
}

struct Tolerance_Scope {
    Tolerance_Scope() { TSML_Maths::Set_Tolerance(0.001f); }
    ~Tolerance_Scope() { TSML_Maths::Set_Default_Tolerance(); }
};

struct Unit_Scope {
    int unit = 0;
    ~Unit_Scope() {
        if (unit > 0) Tessera::close_unit(unit);
    }
};

int Free_Unit() {
    int u = -1;
    TSML_Text_Tools::Get_Free_Unit(u);
    return u;
}

// The lines written, which the distance calculation reads in place of the file: a result file is put in
// place only at the end of the run. written: false when the file could not be opened.
std::vector<std::string> Write_Tsl_Text(const Engine_State& st, int ph, int offset, const std::string& path,
                                        bool& written) {
    const auto& Ph = st.Ph;
    std::vector<std::string> L;
    L.push_back("!");
    L.push_back("Title " + Rtrim_Text(std::string("TSL-file generated from Corvalin for phase: ") + Ph.Phase_Name(ph).text));
    L.push_back("!");
    const auto& cell = Ph.Phase_Metrics(ph);
    std::string c = "Cell  ";
    for (int i = 0; i < 3; ++i) c += " " + Value_Sigma(cell.Lengths[std::size_t(i)], cell.Lengths_Sigma[std::size_t(i)]);
    for (int i = 0; i < 3; ++i) c += " " + Value_Sigma(cell.Angles[std::size_t(i)], cell.Angles_Sigma[std::size_t(i)]);
    L.push_back(c);
    L.push_back("!");
    const std::string spg = Rtrim_Text(Ph.Phase_SpG(ph).text);
    if (spg.empty() || spg.find("unknown") != std::string::npos) {
        const auto& g = Ph.Phase_SpaceGroup(ph);
        for (int i = 0; i < std::min<int>(g.Multiplicity, int(g.Op_Texts.size())); ++i)
            L.push_back("Symm  " + Rtrim_Text(g.Op_Texts[std::size_t(i)].text));
    } else {
        L.push_back("SpGR  " + spg);
    }
    L.push_back("!");
    const int nat = Ph.Nat(ph);
    const bool bvs = Rtrim_Text(Ph.BV_Calc(ph).text) == "BVS";
    if (nat > 0) {
        L.push_back("!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
        for (int j = 1; j <= nat; ++j) {
            const int a = offset + j;
            const std::string species = bvs ? Ion_Name(st, ph, st.At.Atom_Typ(a).text) : Rtrim_Text(st.At.Atom_Typ(a).text);
            std::string line = "Atom ";
            Place(line, 6, Rtrim_Text(st.At.Atom_Label(a).text));
            Place(line, 13, species);
            const std::size_t cols[] = {19, 33, 47, 61, 75};
            for (int k = 0; k < 5; ++k)
                Place(line, cols[k],
                      Value_Sigma(st.At.Atom_Par(a, Atom::X + k), Atom_Sigma(st, a, Atom::X + k)));
            L.push_back(Rtrim_Text(line));
        }
        L.push_back("!");
    }
    L.push_back("!   Kovalent instructions ");
    if (Ph.Jdi(ph) == 3) {
        L.push_back("DISTANCE ");
        L.push_back("RESTRAINTS ");
    }
    L.push_back(Tessera::format("(A,2F8.4)", {"DMAX ", Ph.Max_dst_Dist(ph), Ph.Max_dst_Ang(ph)}));
    L.push_back(Tessera::format("(A,F8.4)", {"TOL  ", Ph.BV_Tolerance(ph)}));
    Unit_Scope u{Free_Unit()};
    written = u.unit > 0 && Tessera::open_unit(u.unit, path, Tessera::Unit_Action::Write) == 0;
    if (!written) {
        u.unit = 0;
        return L;
    }
    for (const auto& l : L) Put_Line(u.unit, l);
    return L;
}

} // namespace

std::string Tsl_Value_Sigma(float v, float s) { return Value_Sigma(v, s); }
float Tsl_Atom_Sigma(const Engine_State& st, int a, int c) { return Atom_Sigma(st, a, c); }
void Tsl_Place(std::string& line, std::size_t col, const std::string& text) { Place(line, col, text); }
std::string Tsl_Ion_Name(const Engine_State& st, int ph, std::string_view type) { return Ion_Name(st, ph, type); }

std::string Tsl_Base_Name(const Engine_State& st, int ph) {
    return Rtrim_Text(Job_Code(st.Pat).text) + "_" + std::to_string(ph);
}

void Write_Tsl_Distances(Engine_State& st, int ph) {
    using namespace TSML_Bond_Valence;
    const Tolerance_Scope tolerance;
    const auto& Ph = st.Ph;
    const std::string B = Tsl_Base_Name(st, ph);
    const std::string R = "TSML_Restraints_" + std::to_string(ph);
    const int offset = Atom_Offset(Ph, ph);
    // A result file that cannot be written fails the run, named with the reason.
    auto cannot_write = [&st](const std::string& name) {
        Stop_Warning_Message(
            st.Msg, " => " + Tessera::write_error_message(name, Tessera::open_output_problem(name)), 1);
    };
    // The structure of this run, never a file an earlier run left: a symmetry-mode phase's lines are
    // those its final structure made (Write_Mode_Structures), the other phases' are written here.
    std::vector<std::string> written;
    if (std::abs(Ph.Jbt(ph)) != 6) {
        bool opened = false;
        written = Write_Tsl_Text(st, ph, offset, B + ".tsl", opened);
        if (!opened) cannot_write(B + ".tsl");
    } else if (ph >= 1 && std::size_t(ph) <= st.Run.Mode_Tsl_Lines.size()) {
        written = st.Run.Mode_Tsl_Lines[std::size_t(ph - 1)];
    }
    if (written.empty()) {
        Stop_Warning_Message(st.Msg,
                             " => No final structure of phase " + std::to_string(ph) +
                                 " for its distances (" + B + ".dis)",
                             1);
        return;
    }

    const int listing = Run_Unit::Listing;
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Symmetry::SpaceGroup_Type group;
    TSML_Atoms::Atom_List_Type atoms;
    TSML_Structure_Files::File_Lines_Type lines;
    lines.Lines = std::move(written);
    lines.Line_Count = int(lines.Lines.size());
    TSML_Structure_Files::Read_Structure_File(B + ".tsl", cell, group, atoms, "TSL", std::nullopt, nullptr, &lines);
    if (TSML_Structure_Files::Err_Structfile.Err_Flag) {
        const std::string m = TSML_Structure_Files::Err_Structfile.message();
        Write_Message_Line(st.Msg, m);
        Put_Lines(listing, "(/,A)", {" => " + m});
        Put_Lines(listing, "(A,/)", {" => PROGRAM KOVALENT finished in error!"});
        return;
    }
    Exact_Structure(st, ph, offset, cell, atoms);

    Unit_Scope dis{Free_Unit()};
    if (dis.unit <= 0 || Tessera::open_unit(dis.unit, B + ".dis", Tessera::Unit_Action::Write) != 0) {
        dis.unit = 0;
        cannot_write(B + ".dis");
    }
    const int rpa = st.Ctl.JCIL;
    Unit_Scope cif;
    if (rpa == -5 || rpa == -4 || rpa == -1) {
        cif.unit = Free_Unit();
        if (cif.unit <= 0 || Tessera::open_unit(cif.unit, B + "_dis.cif", Tessera::Unit_Action::Write) != 0) {
            cif.unit = 0;
            cannot_write(B + "_dis.cif");
        }
    }

    const int u = dis.unit;
    Put_Lines(u, "(/,/,6(A,/))",
              {"                      ==============================", "                      ====== PROGRAM KOVALENT ======",
               "                      ==============================",
               "    ***********************************************************************",
               "    * Distances, angles and Bond-Valence Sums from  *.tsl or *.cif files  *",
               "    ***********************************************************************"});
    Put_Line(u, "    Version: " TESSERA_SUITE_VERSION " (Corvalin.2k)");
    Put_Line(u, "");
    Put_Lines(u, "(/,A,/)", {" => Content of the Corvalin generated TSL file: "});
    for (const auto& l : lines.Lines) Put_Line(u, "         " + Rtrim_Text(l));
    Put_Lines(u, "(/,A,I9,F10.3,/)", {" => PARVAL (Numfile/Temperature): ", st.Run.Parval_Count + 1, st.Pat.TSAMP(1)});
    {
        std::ostringstream os;
        TSML_Crystal_Metrics::Write_Metric_Info(cell, os);
        TSML_Symmetry::Write_SpaceGroup_Info(group, os);
        TSML_Atoms::Write_Atoms_Info(atoms, os);
        Put_Stream(u, os);
    }

    const bool bvs = Rtrim_Text(Ph.BV_Calc(ph).text) == "BVS";
    Bv_Conf_Type conf;
    struct Conf_Scope {
        Bv_Conf_Type& c;
        ~Conf_Scope() { Free_Bv_Conf(c); }
    } conf_scope{conf};
    auto bv_failed = [&] {
        if (!Err_Bond_Valence.Err_Flag) return false;
        Put_Line(u, Err_Bond_Valence.message());
        Put_Lines(u, "(/,A)", {" => PROGRAM KOVALENT finished in error!"});
        return true;
    };
    if (bvs) {
        Reset_Bond_Valence_Error();
        Allocate_Bv_Conf(atoms.N_Atoms, conf);
        conf.Atom = atoms.Atoms;
        Bv_Species_Options o;
        o.Gen_Multiplicity = group.Multiplicity;
        o.Tolerance = Ph.BV_Tolerance(ph);
        Set_Bv_Species(conf, o);
        if (bv_failed()) return;
        Set_Bv_Table(conf);
        if (bv_failed()) return;
    }

    TSML_Geometry::Reset_Geometry_Error();
    TSML_Geometry::Restraints_Options opt;
    const std::string tpcr = R + ".tpcr";
    Unit_Scope restraints;
    if (Ph.Jdi(ph) == 3) {
        opt.listing_unit = u;
        restraints.unit = Free_Unit();
        if (restraints.unit > 0) {
            opt.restraints_unit = restraints.unit;
            opt.restraints_file = tpcr;
        }
        if (cif.unit > 0) opt.cif_unit = cif.unit;
    }
    const std::string block = std::filesystem::path(B).filename().string();
    opt.cif_block = block;
    // The bonds for the structure CIF's _geom_bond loop.
    if (ph >= 1 && std::size_t(ph) <= st.Run.Cif_Bond_Rows.size()) opt.cif_bond_rows = &st.Run.Cif_Bond_Rows[std::size_t(ph - 1)];
    Geometry_Covariances(st, ph, offset, atoms, opt);
    // The bond-valence sums take their bonds' covariance (bonds of one site move together).
    opt.distance_covariance = bvs;
    TSML_Geometry::Write_Distances_Restraints(Ph.Max_dst_Dist(ph), Ph.Max_dst_Ang(ph), cell, group, atoms, opt);
    if (TSML_Geometry::Err_Geometry.Err_Flag) {
        const std::string m = TSML_Geometry::Err_Geometry.message();
        Put_Line(u, m);
        if (m.find("Error opening the restraints file") != std::string::npos)
            Stop_Warning_Message(st.Msg, " => " + Tessera::trim(m), 1);
        Write_Message_Line(st.Msg, m);
    }
    if (bvs) {
        std::ostringstream os;
        const bool ok = Calc_BVS(conf, os, std::nullopt, {}, std::string_view(B));
        Put_Stream(u, os);
        if (Err_Bond_Valence.Err_Flag) {
            const std::string m = Err_Bond_Valence.message();
            Put_Line(u, m);
            // The summary file that could not be written, as the checked writer names it.
            const std::string sum = B + "_sum.bvs";
            if (!ok && (m.find("Error writing file: " + sum) != std::string::npos ||
                        m.find("Error opening the file: " + sum) != std::string::npos))
                Stop_Warning_Message(st.Msg, " => " + Tessera::trim(m), 1);
        }
    }
}

} // namespace refine
