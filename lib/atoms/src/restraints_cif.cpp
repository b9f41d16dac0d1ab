// Restraints help file and CIF geometry loops.
#include "atoms/restraints_cif.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/geometry_state.hpp"
#include "distance_lines.hpp"
#include "math/checked.hpp"
#include "math/cif_writer.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/output_file.hpp"
#include "math/units.hpp"
#include "symmetry/reference_tables.hpp"
#include "symmetry/site_codes.hpp"
#include "math/value_sigma.hpp"

namespace TSML_Geometry {

namespace {

// A value and its su in two fields Fw.d through the one value(su) rule: a su that would show as 0 takes
// the decimals it needs (51.759 0.003, not 51.76 0.00: a restraint's sigma of 0 would make it a constraint).
std::string columns(float v, float s, int w, int d) {
    return TSML_Text_Tools::Value_Sigma(v, s, TSML_Text_Tools::Su_Layout::columns(w, d, w));
}

using Tessera::fixed;
using Tessera::fmt_F;
using Tessera::fmt_I;
using Tessera::trim;

using TSML_Geometry_Detail::put;
using TSML_Geometry_Detail::value_sigma;

std::string label(const TSML_Atoms::Atom_List_Type& atoms, int i) { return atoms.Atoms[i].Label.str(); }
std::string first(std::string_view s, std::size_t n) { return fixed(s, n); }

// C(o, t), without trailing blanks.
std::string sym_code(int o, const Vec3& t) { return trim(TSML_Symmetry::Get_Symmetry_Code(o, t)); }

// K(o, t): " ", o as I3, "_", the three digits t_k + 5; "?" when a digit does not exist.
std::string cif_code(int o, const Vec3& t) {
    // Operator 3 with translation (1, 0, -1) gives "3_654" after the leading blanks. The "?"
    // returned for a shift outside -5 to 4 still fills one field, so the loop row keeps its number
    // of values.
    std::string k = " " + fmt_I(o, 3) + "_";
    for (float c : t) {
        // Widened before the addition so that a rounded value at the top of the int range does not
        // overflow.
        const long long d = static_cast<long long>(Tessera::nint32(c)) + 5;
        if (d < 0 || d > 9) return " ?";
        k += fmt_I(d, 1);
    }
    return k;
}

// Adds the operator's own translation to the lattice shift, giving the full translation printed
// beside the operator number. An operator number out of range adds nothing.
Vec3 total_translation(const TSML_Symmetry::SpaceGroup_Type& group, int op, const Vec3& tn) {
    Vec3 t = tn;
    if (op >= 1 && op <= static_cast<int>(group.Ops.size()))
        for (int c = 0; c < 3; ++c) t[c] += group.Ops[op - 1].Translation[c];
    return t;
}

// Operator numbers are one-based; 0 is returned for one outside the table built by
// Restraints_Setup.
int rho_of(const Restraints_File_State& st, int op) {
    return op >= 1 && op <= static_cast<int>(st.rho.size()) ? st.rho[op - 1] : 0;
}

std::string three(const Vec3& v, int w, int d) { return fmt_F(v[0], w, d) + fmt_F(v[1], w, d) + fmt_F(v[2], w, d); }

float abs_sum(const Vec3& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

} // namespace

// Indents short names within a field of six: "O" becomes "  O   " and "Fe1" becomes " Fe1  ".
// Six-character names have no spare blank and stay as they are; for the others the cut back to six
// removes padding only.
std::string Display_Name(std::string_view lab) {
    const std::string six = fixed(lab, 6);
    const std::size_t n = trim(six).size();
    if (n == 1) return fixed("  " + six, 6);
    if (n >= 2 && n <= 5) return fixed(" " + six, 6);
    return six;
}

// Starts a fresh restraints file. The state is reset first, so when opening fails it stays closed
// and the later restraint calls return at once. A missing or blank name selects the default file
// name.
bool Restraints_Setup(Restraints_File_State& st, int unit, std::optional<std::string_view> name,
                      const TSML_Symmetry::SpaceGroup_Type& group) {
    st = Restraints_File_State{};
    std::string file = name ? trim(*name) : std::string();
    if (file.empty()) file = "TSML_Restraints.tpcr";
    // A unit still connected is closed first, since it is about to be used for another file.
    if (Tessera::unit_connected(unit)) Tessera::close_unit(unit);
    if (Tessera::open_unit(unit, file, Tessera::Unit_Action::Write) != 0) {
        Err_Geometry.set("Error opening the restraints file: " + file + " (" +
                         Tessera::open_output_problem(file) + ")");
        return false;
    }
    st.open = true;
    st.unit = unit;
    for (const char* line :
         {" FILE with lines for soft distance and angle constraints (restraints).",
          " It is intended to help editing PCR files with restraints by pasting, ",
          " after correcting the values as wished, to the appropriate lines.  ",
          " Lines with repeated identical distances have been excluded because symmetry ",
          " already force a hard constraint.",
          " Accidental coincidences have also been excluded, check that in list of distances! ", "", " Warning! ",
          " Symmetry constrained angles have not been eliminated,", " this has to be performed by hand!", ""})
        put(unit, line);
    const int m = std::min<int>(group.Multiplicity, static_cast<int>(group.Ops.size()));
    // One reference number per operator, looked up in 25 to 36 for hexagonal groups and in 1 to 24
    // otherwise. The printed tables use these numbers instead of the position in the group's own
    // list.
    st.rho.assign(std::size_t(std::max(m, 0)), 0);
    for (int j = 0; j < m; ++j)
        st.rho[j] = group.Hexagonal ? TSML_Symmetry::Reference_Op_Number(group.Ops[j], 25, 36)
                                    : TSML_Symmetry::Reference_Op_Number(group.Ops[j], 1, 24);
    return true;
}

// The order of these items must match the fields Cif_Bond writes, because CIF assigns loop values
// by position alone. Cif_Geometry_Close prints them as the loop header.
const std::vector<std::string>& Cif_Bond_Loop_Items() {
    static const std::vector<std::string> items{"_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2",
                                                "_geom_bond_distance", "_geom_bond_site_symmetry_2",
                                                "_geom_bond_publ_flag"};
    return items;
}

// Resets the state and writes the data block heading, cell setting, symbols and operators. The
// bonds and angles collected afterwards are written by Cif_Geometry_Close.
void Cif_Geometry_Setup(Cif_Geometry_State& cs, int unit, const TSML_Symmetry::SpaceGroup_Type& group,
                        std::string_view block) {
    cs = Cif_Geometry_State{};
    cs.active = true;
    cs.unit = unit;
    // Without a unit the state is still active: Cif_Bond and Cif_Angle go on collecting rows, but
    // nothing is written to a file.
    if (unit <= 0) return;
    const Tessera::Cif_Writer w(unit);
    std::string name = trim(block);
    // White space would end the block name in CIF, so "My phase" becomes data_My_phase.
    for (char& c : name)
        if (c == ' ' || c == '\t') c = '_';
    w.line("data_" + (name.empty() ? std::string("geometry") : name));
    const char* bar = "#=============================================================================#";
    w.lines(
        {" ", bar, "#                      UNIT CELL INFORMATION                                  #", bar});
    w.item("_symmetry_cell_setting", group.Crystal_System.trimmed(), 38);
    w.item_quoted("_symmetry_space_group_name_H-M", group.HM_Symbol.trimmed(), 37);
    w.item_quoted("_symmetry_space_group_name_Hall", group.Hall_Symbol.trimmed(), 37);
    w.line(" ");
    w.loop({"_symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'"}, "    ");
    const int m = std::min<int>(group.Multiplicity, static_cast<int>(group.Op_Texts.size()));
    for (int j = 0; j < m; ++j) w.line(Tessera::Cif_Quoted(group.Op_Texts[j].trimmed()));
    w.lines(
        {" ", bar, "#                       MOLECULAR GEOMETRY                                    #", bar});
}

// Builds the table row and the DFIX line for one distance together, so both lists have the same
// length, on which the single count in Restraints_Close relies.
void Restraints_Distance(Restraints_File_State& st, const TSML_Atoms::Atom_List_Type& atoms,
                         const TSML_Symmetry::SpaceGroup_Type& group, int i, int k, int j, const Vec3& tn, float d,
                         float sd) {
    if (!st.open) return;
    std::string w = first(label(atoms, i), 4) + "  " + first(label(atoms, k), 4) + fmt_I(rho_of(st, j), 5) +
                    three(total_translation(group, j, tn), 10, 5) + "     " + columns(d, sd, 7, 4);
    w = fixed(w, 132);
    // A pair already listed with the same distance fields, its labels in either order, is a repeat.
    const std::string_view wv(w);
    // Fixed columns: the labels occupy 0-3 and 6-9, the operator 10-14, the translations 15-44,
    // then five blanks, so the distance fields begin at 50. A change to any width above must be
    // carried into these offsets.
    const std::string_view l1 = wv.substr(0, 4), l2 = wv.substr(6, 4);
    // Sorting the two labels makes A-B and B-A the same key. Operator and translation are left
    // out, so symmetry copies with equal printed values merge; so do labels that agree in their
    // first four characters.
    std::string key = std::string(std::min(l1, l2)) + '|' + std::string(std::max(l1, l2)) + '|';
    key += wv.substr(50);
    if (!st.table_keys.insert(std::move(key)).second) return;
    st.table.push_back(w);
    st.dfix.push_back("DFIX " + columns(d, sd, 9, 5) + "  " + trim(label(atoms, i)) + "  " +
                      trim(label(atoms, k)) + sym_code(j, tn));
}

// Rows are stored in the order the calls arrive, and no repeats are removed. The closing "?" fills
// the publication flag.
void Cif_Bond(Cif_Geometry_State& cs, const TSML_Atoms::Atom_List_Type& atoms, int i, int k, int j, const Vec3& tn,
              float d, float sd) {
    if (!cs.active) return;
    // Full labels, so that they match _atom_site_label.
    cs.bonds.push_back(trim(label(atoms, i)) + "  " + trim(label(atoms, k)) + " " + value_sigma(d, sd, 12) +
                       cif_code(j, tn) + " ?");
}

// Written to the file at once, as are the help lines of Restraints_Angle, while the distance and
// AFIX lists wait for Restraints_Close. The angle help therefore comes before both lists.
void Restraints_Angle_Header(Restraints_File_State& st, const TSML_Atoms::Atom_List_Type& atoms, int i) {
    if (!st.open) return;
    put(st.unit, "=> Help for possible angle restraints around atom " + fixed(label(atoms, i), 20));
}

// Handles the three angles of one triangle: a1 at the central atom t.i, a2 at the second neighbour
// and a3 at the first. Angles below ramin are left out. Each accepted angle gives a help line
// written now and an AFIX line kept for Restraints_Close.
void Restraints_Angle(Restraints_File_State& st, const TSML_Atoms::Atom_List_Type& atoms,
                      const TSML_Symmetry::SpaceGroup_Type& group, const Angle_Triple& t, float ramin) {
    if (!st.open) return;
    const std::string li = label(atoms, t.i);
    const std::string li6 = first(li, 6);
    const int rp = rho_of(st, t.op_p), rq = rho_of(st, t.op_q);
    const Vec3 tau_p = total_translation(group, t.op_p, t.tn_p);
    const Vec3 tau_q = total_translation(group, t.op_q, t.tn_q);
    const bool rule_a = t.a3 >= ramin;
    const bool rule_b = t.a2 >= ramin;
    // The first atom of a restraint has no operator field, so a1 can start from a neighbour only
    // if that neighbour has operator number 1 and practically no translation. When both neighbours
    // qualify, the angle is listed from either end.
    const bool rule_c = t.a1 >= ramin && rp == 1 && abs_sum(tau_p) < 0.001f;
    const bool rule_d = t.a1 >= ramin && rq == 1 && abs_sum(tau_q) < 0.001f;
    // The operator numbers and translations belong to the second and third atoms; the first is
    // taken as given.
    auto help = [&](const std::string& n1, const std::string& n2, const std::string& n3, int i1, int i2,
                    const Vec3& v1, const Vec3& v2, float a, float s) {
        put(st.unit, fixed(n1, 6) + " " + fixed(n2, 6) + " " + fixed(n3, 6) + " " + fmt_I(i1, 3) + fmt_I(i2, 4) + " " +
                         three(v1, 8, 4) + " " + three(v2, 8, 4) + columns(a, s, 7, 2));
    };
    const std::string m1l = Tessera::adjustl(t.m_1), m2l = Tessera::adjustl(t.m_2);
    if (rule_a) help(li6, t.m_1, t.m_2, rp, rq, tau_p, tau_q, t.a3, t.s3);
    if (rule_b) help(li6, t.m_2, t.m_1, rq, rp, tau_q, tau_p, t.a2, t.s2);
    // The central atom now stands second, with operator 1. The tau_p passed for it is below 0.001
    // by rule_c and so prints as practically zero.
    if (rule_c) help(m1l, li6, t.m_2, 1, rq, tau_p, tau_q, t.a1, t.s1);
    if (rule_d) help(m2l, first(" " + li, 6), t.m_1, 1, rp, tau_q, tau_p, t.a1, t.s1);

    // code1 is joined to the last of the names and code2 to the third atom without a blank, so
    // each symmetry code stays attached to its label. The central atom has no code in the last two
    // forms.
    auto afix = [&](float a, float s, const std::string& names, const std::string& code1, const std::string& third,
                    const std::string& code2) {
        std::string line = trim("AFIX " + columns(a, s, 9, 3) + names);
        return line + trim(code1) + " " + trim(third) + trim(code2);
    };
    const std::string lit = trim(li);
    std::vector<std::string> lines;
    if (rule_a)
        lines.push_back(afix(t.a3, t.s3, "  " + lit + " " + trim(t.m_1), sym_code(t.op_p, t.tn_p), t.m_2,
                             sym_code(t.op_q, t.tn_q)));
    if (rule_b)
        lines.push_back(afix(t.a2, t.s2, "  " + lit + " " + trim(t.m_2), sym_code(t.op_q, t.tn_q), t.m_1,
                             sym_code(t.op_p, t.tn_p)));
    if (rule_c)
        lines.push_back(afix(t.a1, t.s1, " " + trim(t.m_1) + "  " + lit, "", t.m_2, sym_code(t.op_q, t.tn_q)));
    if (rule_d)
        lines.push_back(afix(t.a1, t.s1, " " + trim(t.m_2) + "  " + lit, "", t.m_1, sym_code(t.op_p, t.tn_p)));
    // Taken before the loop, so the lines of the first triple to give any are stored without a
    // comparison, even among themselves.
    const bool first_triple = st.afix.empty();
    for (const std::string& line : lines) {
        if (!first_triple) {
            const int u = Tessera::index(line, "_");
            const std::size_t l = u > 0 ? std::size_t(u) : trim(line).size();
            // The key covers the angle, its sigma and the names up to the cut, so lines that
            // differ only after that point count as the same restraint.
            const std::string key = fixed(line, l);
            // A stored line beginning with the key (up to its first "_", or the whole line) is a repeat.
            const auto at = st.afix_sorted.lower_bound(key);
            // In sorted order the strings that begin with the key stand together from lower_bound
            // onwards, so looking at one entry settles the question.
            if (at != st.afix_sorted.end() && at->starts_with(key)) continue;
        }
        // Two containers hold the same lines: the sorted one serves the prefix search, the other
        // keeps the order of arrival for printing.
        st.afix_sorted.insert(line);
        st.afix.push_back(line);
    }
}

void Cif_Angle(Cif_Geometry_State& cs, const TSML_Atoms::Atom_List_Type& atoms, const Angle_Triple& t) {
    // Angles of 45 degrees or less are left out; written as a negated comparison, the test drops a
    // NaN as well.
    if (!cs.active || !(t.a1 > 45.0f)) return;
    // Seven fields in the order of the angle loop header in Cif_Geometry_Close, with the central
    // atom in the middle. The last "?" fills the publication flag.
    cs.angles.push_back(trim(label(atoms, t.atom_p)) + " " + trim(label(atoms, t.i)) + " " +
                        trim(label(atoms, t.atom_q)) + " " + value_sigma(t.a1, t.s1, 12) + " " +
                        trim(cif_code(t.op_p, t.tn_p)) + " " + trim(cif_code(t.op_q, t.tn_q) + " ?"));
}

// Prints the collected distance table, DFIX and AFIX lists, then closes the unit. A second call
// returns at once because open is false by then, while the lists stay in the state until the next
// Restraints_Setup.
void Restraints_Close(Restraints_File_State& st) {
    if (!st.open) return;
    const int u = st.unit;
    const int nd = static_cast<int>(st.table.size());
    put(u, "");
    put(u, "=> Total number of independent distances: " + fmt_I(nd, 5));
    put(u, "   List of possible restraints: ");
    put(u, "");
    put(u, " At1   At2  ITnum     T1        T2        T3          DIST   SIGMA");
    for (const std::string& l : st.table) put(u, "  " + trim(l));
    put(u, "");
    put(u, "   ========================================= ");
    put(u, "   List of possible restraints in TSL format ");
    put(u, "   ========================================= ");
    put(u, "");
    put(u, "");
    put(u, "=> Total number of independent distance restraints: " + fmt_I(nd, 5));
    for (const std::string& l : st.dfix) put(u, trim(l));
    put(u, "");
    put(u, "=> Total number of possible angle restraints: " + fmt_I(static_cast<int>(st.afix.size()), 5));
    for (const std::string& l : st.afix) put(u, trim(l));
    Tessera::close_unit(u);
    st.open = false;
}

void Cif_Geometry_Close(Cif_Geometry_State& cs) {
    // With no output unit the collected rows are not printed, and the state is only marked
    // inactive.
    if (!cs.active || cs.unit <= 0) {
        cs.active = false;
        return;
    }
    const Tessera::Cif_Writer w(cs.unit);
    // A CIF loop header needs at least one row of values, so an empty list writes no loop at all.
    if (!cs.bonds.empty()) {
        w.line("loop_");
        for (const std::string& n : Cif_Bond_Loop_Items()) w.line("   " + n);
        for (const std::string& l : cs.bonds) w.line(trim(l));
    }
    if (!cs.angles.empty()) {
        w.line("");
        w.loop({"_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2",
                "_geom_angle_atom_site_label_3", "_geom_angle", "_geom_angle_site_symmetry_1",
                "_geom_angle_site_symmetry_3", "_geom_angle_publ_flag"},
               "   ");
        for (const std::string& l : cs.angles) w.line(trim(l));
    }
    cs.active = false;
}

} // namespace TSML_Geometry
