// The data block of a phase in the listing: counts, symmetry, the space group and the table of initial
// atom parameters in the layout of the kind of phase, with the site symmetry of every atom in the .sym
// file on request. It fills what the run reads later: site multiplicities (the final listing's
// multiplicity column), covalent radii, the occupations over m/M and the rigid-body angles in radians.
#include <cmath>
#include <string>
#include <vector>

#include "math/vector_matrix.hpp"
#include "phase_report_lines.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/setup/cell_content.hpp"
#include "refine/setup/mode_report.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/symmetry_report.hpp"
#include "refine/state/slot_names.hpp"
#include "symmetry/magnetic_listing.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/spacegroup_listing.hpp"
#include "symmetry/symmetry_elements.hpp"
#include "tables/element_lookups.hpp"

namespace refine {

namespace {

using namespace phase_report;

// Layouts of the atom table. table_of chooses one from the phase's settings and Report_Phase_Atoms
// dispatches on it.
enum class Table { Crystal, Rigid, Magnetic, Nuc_Mag, Modulated };

// Slots count from 1: x, y, z, B and occupation are 1 to 5, and the meaning of the higher ones
// depends on the kind of phase.
float par(const Engine_State& st, int a, int s) { return st.At.Atom_Par(a, s); }
// Atom_Mult holds the refinement codes printed on the "Codes:" lines, slot for slot with Atom_Par.
// The site multiplicity is a different field, Site_Mult.
float code(const Engine_State& st, int a, int s) { return st.At.Atom_Mult(a, s); }

// Values of slots first..last of an atom (par or code) in fields Fw.d.
template <class Get> std::string slots(Get get, int first, int last, int w, int d) {
    std::string s;
    for (int i = first; i <= last; ++i) s += F(get(i), w, d);
    return s;
}

// "Lab" and "Typ" as the atom lines begin: 1X, label, 1X, species.
std::string head(const Engine_State& st, int a) {
    return " " + st.At.Atom_Label(a).text + " " + st.At.Atom_Typ(a).text;
}

// A labelled line of 17 blanks: "Codes: ", "Betas: ", "Formf: ", ...
void labelled(std::string_view label, const std::string& values) { out7(X(17) + std::string(label) + values); }

// The order of the tests decides. Isy 2 gives the Crystal layout whatever Jbt is, so a phase with
// Jbt 4 and Isy 2 is not listed as Rigid. Magnetic takes what is left, such as Jbt 1 or 5, with
// either sign.
Table table_of(const Engine_State& st, int p) {
    const int jbt = st.Ph.Jbt(p), j = iabs(jbt);
    if (jbt == 0 || j == 2 || j == 6 || st.Ph.Isy(p) == 2) return Table::Crystal;
    if (j == 4) return Table::Rigid;
    if (j == 10) return Table::Nuc_Mag;
    if (j == 15) return Table::Modulated;
    return Table::Magnetic;
}

void counts(const Engine_State& st, int p) {
    const auto& Ph = st.Ph;
    out7("");
    out7(" =>-------> Data for PHASE:" + I(p, 2));
    out7(" => Number of atoms: " + I(Ph.Nat(p), 4));
    // These phases count magnetic moment constraints where the others count angle constraints, so
    // Mom is read here instead of Ang.
    if (iabs(Ph.Jbt(p)) == 1 || iabs(Ph.Jbt(p)) == 5) {
        out7(" => Number   of   distance    constraints: " + I(Ph.Dis(p), 4));
        out7(" => Number of magnetic moment constraints: " + I(Ph.Mom(p), 4));
    } else {
        out7(" => Number of distance  constraints: " + I(Ph.Dis(p), 4));
        out7(" => Number of angle     constraints: " + I(Ph.Ang(p), 4));
    }
}

// Jbt of 1 or -1 is tested first, so such a phase prints its generated space group even when
// SHUB_INPUT is set. Otherwise SHUB_INPUT selects the magnetic group in Msg_Phase.
void space_group(Engine_State& st, int p) {
    const auto& g = st.Ph.Phase_SpaceGroup(p);
    if (iabs(st.Ph.Jbt(p)) == 1) {
        const std::string rule = "  --------------------------------------------------------------";
        out7("");
        out7(rule);
        out7("  GENERATED SPACE GROUP WITH OPERATORS GIVEN IN A MAGNETIC PHASE");
        out7(rule);
        out7("");
        TSML_Symmetry::Write_SpaceGroup_Info(g, Run_Unit::Listing, true);
    } else if (st.Ph.SHUB_INPUT(p) != 0) {
        TSML_Symmetry::Write_Magnetic_SpaceGroup_Info(st.Ph.Msg_Phase(p), Run_Unit::Listing, true);
    } else {
        TSML_Symmetry::Write_SpaceGroup_Info(g, Run_Unit::Listing);
    }
}

// Writes the phase's heading in the .sym file. It must precede the table, because site_section
// appends the atoms under its last title.
void sym_file_head(Engine_State& st, int p) {
    const int u = Run_Unit::Sym;
    const std::string rule = "            --------------------------------";
    Tessera::write_record(u, "");
    Tessera::write_record(u, rule);
    Tessera::write_record(u, "            SYMMETRY INFORMATION ON PHASE:" + I(p, 2));
    Tessera::write_record(u, rule);
    Tessera::write_record(u, "");
    Write_Phase_Symmetry(st, p, u);
    TSML_Symmetry::Write_SpaceGroup_Info(st.Ph.Phase_SpaceGroup(p), u, true);
    const std::string rule2 = "       -------------------------------------------------";
    Tessera::write_record(u, "");
    Tessera::write_record(u, rule2);
    Tessera::write_record(u, "       INFORMATION ON SITE SYMMETRY OF ATOMS IN PHASE:" + I(p, 2));
    Tessera::write_record(u, rule2);
    Tessera::write_record(u, "");
}

// Sets the radius for phases with Jbt 0, 4 or 10, and for Jbt 6 when Jdi is 3 or 4, signs of Jbt
// ignored. For other phases Atom_Radius keeps its earlier value.
void covalent_radii(Engine_State& st, int p, int a0) {
    const int jbt = st.Ph.Jbt(p), j = iabs(jbt), jdi = st.Ph.Jdi(p);
    if (!(jbt == 0 || j == 4 || j == 10 || (j == 6 && (jdi == 3 || jdi == 4)))) return;
    for (int i = 1; i <= st.Ph.Nat(p); ++i) {
        const int a = a0 + i, n_t = st.At.N_t(a);
        // For these values of N_t the element is looked up from the atom's label, otherwise from
        // its species.
        const bool by_label = n_t == 1 || n_t == 4 || n_t == 5;
        st.At.Atom_Radius(a) = TSML_Element_Tables::Elem_Covalent_Radius(by_label ? st.At.Atom_Label(a).view()
                                                                                  : st.At.Atom_Typ(a).view());
    }
}

// The site-symmetry section of an atom in the .sym file.
void site_section(const Engine_State& st, int p, int a) {
    namespace S = TSML_Symmetry;
    const int u = Run_Unit::Sym;
    const auto& g = st.Ph.Phase_SpaceGroup(p);
    const S::Vec3f x{par(st, a, 1), par(st, a, 2), par(st, a, 3)};
    // The orbit and the stabilizer are worked out from the position folded into the cell, while
    // the heading line prints the coordinates as stored.
    const S::Vec3f f{TSML_Maths::Fold_To_Cell(x[0]), TSML_Maths::Fold_To_Cell(x[1]), TSML_Maths::Fold_To_Cell(x[2])};
    int count = 0, s = 0;
    std::vector<S::Vec3f> orbit, trans;
    std::vector<int> producers, stab;
    S::Orbit_Of_Point(f, g, count, orbit, &producers);
    S::Site_Stabilizer(f, g, s, stab, trans);
    const std::string lab = st.At.Atom_Label(a).trimmed();
    Tessera::write_record(u, "");
    Tessera::write_record(u, "  -> Information on Atom: " + st.At.Atom_Label(a).text + " at position: " +
                                 F(x[0], 10, 5) + F(x[1], 10, 5) + F(x[2], 10, 5) + "  Multiplicity: " +
                                 I(st.At.Site_Mult(a), 3));
    // The stabilizer count includes the identity, so a count of 1 is a general position.
    if (s < 2) {
        Tessera::write_record(u, "     The above atom is in a general position (no constraints in atom positions)");
    } else {
        Tessera::write_record(u, "     List of symmetry operators and symmetry elements of the site point group:");
        // Starts at 2 to leave out the identity. The second bound keeps the index inside the
        // returned list.
        for (int m = 2; m <= s && m <= int(stab.size()); ++m) {
            const int n = stab[std::size_t(m - 1)];
            if (n < 1 || n > int(g.Ops.size())) continue;
            const auto& op = g.Ops[std::size_t(n - 1)];
            S::Vec3f t = op.Translation;
            // Adds the cell translation that brings the image back onto the atom, so the printed
            // operator really fixes the site. For x = 0.5, the operator -x gives -0.5 and needs
            // +1, hence -x+1.
            if (std::size_t(m - 1) < trans.size())
                for (int c = 0; c < 3; ++c) t[std::size_t(c)] += trans[std::size_t(m - 1)][std::size_t(c)];
            std::string text(40, ' ');
            S::Op_to_Xyz(op.Rotation, t, text);
            std::string symbol;
            S::Xyz_Symmetry_Symbol(text, symbol);
            std::string l = "     Operator " + I(m, 2) + ": ";
            at_column(l, 20, text);
            at_column(l, 50, Tessera::trim(symbol));
            Tessera::write_record(u, l);
        }
        // Reached for special positions alone, where symmetry can tie the codes.
        if (st.Ctl.AUT_FLAG) {
            std::string c1 = "     Codes for atom coordinates  (Automatic Constraints):", c2 =
                "     Codes for anisotropic betas (Automatic Constraints):";
            for (int i = 1; i <= 3; ++i) c1 += F(code(st, a, i), 10, 4);
            // Relies on the six beta slots being consecutive from B11 to B23.
            for (int i = Atom::B11; i <= Atom::B23; ++i) c2 += F(code(st, a, i), 10, 4);
            Tessera::write_record(u, c1);
            Tessera::write_record(u, c2);
        }
    }
    Tessera::write_record(u, "");
    Tessera::write_record(u, "     --> Complete orbit of the atom: " + st.At.Atom_Label(a).text);
    Tessera::write_record(u, "");
    for (int m = 1; m <= count && m <= int(orbit.size()); ++m) {
        std::string l = X(9) + lab + "(" + I(m, 3) + ")";
        const auto& o = orbit[std::size_t(m - 1)];
        std::string pos = F(o[0], 9, 5) + F(o[1], 9, 5) + F(o[2], 9, 5) + X(4);
        // An orbit point without a known producing operator gets 0, and its line then ends after
        // the coordinates.
        const int n = std::size_t(m - 1) < producers.size() ? producers[std::size_t(m - 1)] : 0;
        if (n >= 1 && n <= int(g.Op_Texts.size())) pos += g.Op_Texts[std::size_t(n - 1)].trimmed();
        at_column(l, 20, pos);
        Tessera::write_record(u, l);
    }
}

void formf_lines(const Engine_State& st, int a, int sets) {
    for (int m = 1; m <= sets; ++m) {
        // Sets of seven slots follow one another from slot 19: the first is 19 to 25, the second
        // 26 to 32, and a fifth would be 47 to 53.
        const int s0 = 19 + 7 * (m - 1);
        labelled("Formf: ", slots([&](int i) { return par(st, a, i); }, s0, s0 + 6, 10, 5));
        labelled("Codes: ", slots([&](int i) { return code(st, a, i); }, s0, s0 + 6, 10, 5));
    }
}

// The betas sit in slots 13 to 18. The crystal table asks for five decimals in the codes, the
// other tables for two.
void betas_lines(const Engine_State& st, int a, int code_decimals) {
    labelled("Betas: ", slots([&](int i) { return par(st, a, i); }, 13, 18, 10, 5));
    labelled("Codes: ", slots([&](int i) { return code(st, a, i); }, 13, 18, 10, code_decimals));
}

// Prints the seven slots 6 to 12, which lie between the occupation and the betas.
void mag_par_lines(const Engine_State& st, int a) {
    out7(X(16) + "Mag Par " + slots([&](int i) { return par(st, a, i); }, 6, 12, 10, 5));
    labelled("Codes: ", slots([&](int i) { return code(st, a, i); }, 6, 12, 10, 2));
}

// Lists each atom with its codes and, when N_t calls for them, extra lines of betas or form-factor
// coefficients. With sym set, the atom's section goes to the .sym file in the same pass.
void crystal_table(const Engine_State& st, int p, int a0, bool sym) {
    out7("");
    out7(" => Initial parameters ==>");
    out7(" Atom    Ntyp                  X         Y         Z         B         occ.         in  fin  Spc  Mult");
    out7("                             B11       B22       B33       B12       B13       B23");
    for (int j = 1; j <= st.Ph.Nat(p); ++j) {
        // The sign of N_t is dropped here, so -2 also gets its beta lines.
        const int a = a0 + j, n_t = iabs(st.At.N_t(a));
        if (sym) site_section(st, p, a);
        out7(head(st, a) + X(12) + slots([&](int i) { return par(st, a, i); }, 1, 5, 10, 5) + X(7) +
             I(st.At.In_Fin(a, 1), 5) + I(st.At.In_Fin(a, 2), 5) + I(st.At.Spc(a), 5) + I(st.At.Site_Mult(a), 5));
        labelled("Codes: ", slots([&](int i) { return code(st, a, i); }, 1, 5, 10, 5));
        if (n_t == 2 || n_t == 5)
            betas_lines(st, a, 5);
        else if (n_t == 4)
            formf_lines(st, a, 2);
        if (st.At.Atom_Typ(a) == "SASH") Report_Sash_Object(st, a);
    }
}

// Lists the sixteen parameters of each atom and also converts the rigid-body angles in Atom_Par to
// radians. The lines of an atom must be written before its conversion, or the listing would show
// radians under headings meant for degrees.
void rigid_table(Engine_State& st, int p, int a0) {
    static const char* const lines[] = {
        "",
        " => Initial parameters ==>",
        "",
        " => The meaning of the following list of 15 (Pi,i=1,15) atomic parameters",
        "    is:=> x,y,z,Biso,occ, P6:indicator for RGB, Theta_RGB, Phi_RGB",
        "    (r/xc/rho),(theta/yc/phi),(phi/zc/zeta), Xo_RGB,Yo_RGB,Zo_RGB, Chi_RGB, P16:indicator   OR",
        "     dist,       Bond-Angle,  Torsion-angle, Xo_RGB,Yo_RGB,Zo_RGB, Chi_RGB, CONNECTIVITY",
        "",
        " Atom    Ntyp                  P1        P2        P3        P4        P5        P6        P7        P8     "
        "Spc   Mult ",
        "                               P9       P10       P11       P12       P13       P14       P15       P16",
        "",
    };
    for (const char* l : lines) out7(l);
    constexpr float rad = 0.017453292519943295f;
    for (int j = 1; j <= st.Ph.Nat(p); ++j) {
        const int a = a0 + j, g = st.At.Vek(a);
        auto v = [&](int i) { return par(st, a, i); };
        auto c = [&](int i) { return code(st, a, i); };
        const std::string tail = I(st.At.Spc(a), 5) + I(st.At.Site_Mult(a), 5);
        // Atoms in a rigid group print their angle slots with three decimals; atoms outside one
        // use five decimals throughout.
        if (g != 0) {
            out7(head(st, a) + X(12) + slots(v, 1, 6, 10, 5) + slots(v, 7, 8, 10, 3) + tail);
            labelled("Codes: ", slots(c, 1, 8, 10, 2));
            labelled(" P9--> ", slots(v, 9, 9, 10, 5) + slots(v, 10, 11, 10, 3) + slots(v, 12, 14, 10, 5) +
                                    slots(v, 15, 16, 10, 3));
        } else {
            out7(head(st, a) + X(12) + slots(v, 1, 8, 10, 5) + tail);
            labelled("Codes: ", slots(c, 1, 8, 10, 2));
            labelled(" P9--> ", slots(v, 9, 16, 10, 5));
        }
        // Stops at 15 because P16 is an indicator or connectivity and its code is not listed.
        labelled("Codes: ", slots(c, 9, 15, 10, 2));
        // The flag keeps a second report of the same phase from scaling the angles again. It is
        // set by Report_Phase_Atoms after the whole table, since setting it inside this loop would
        // leave the later atoms in degrees.
        if (g < 1 || st.At.Rigid_Angles_Radians(p) != L_False) continue;
        // Listed in degrees as read; the run works in radians from here on.
        if (Suffix_Is_One(st.At.Atom_Label(a).view()))
            for (int s : {Molecule::Theta, Molecule::Phi, Molecule::Chi}) st.At.Atom_Par(a, s) *= rad;
        // Mag tells how P9 to P11 are to be read. Kinds 0 and 3 have angles in both Internal_2 and
        // Internal_3, kind 2 in Internal_2 alone; for other kinds the values are left as they are,
        // since scaling lengths would corrupt the positions.
        const int kind = st.At.Mag(a);
        if (kind == 0 || kind == 3 || kind == 2) st.At.Atom_Par(a, Molecule::Internal_2) *= rad;
        if (kind == 0 || kind == 3) st.At.Atom_Par(a, Molecule::Internal_3) *= rad;
    }
}

// Picks column titles for the values magnetic_table prints. Jbt of 5 or -5 is tested first; after
// that Jbt is compared with its sign, so -1 does not get the titles of 1 but falls to the Hel
// test. Every branch must set both h2 and h3, which start as null.
void magnetic_header(const Engine_State& st, int p) {
    const int jbt = st.Ph.Jbt(p);
    const char* h1 = " => Initial parameters ==>";
    const char* h2 = nullptr;
    const char* h3 = nullptr;
    if (iabs(jbt) == 5) {
        h2 = " Atom   Ntyp   R-Mag          x         y         z         B      occ.       Mom     Theta     Phase  ";
        h3 = "                            THETA       PHI       P11       P13       P14       P15       P12";
    } else if (jbt == 1 && st.Ph.Isy(p) == -2) {
        h1 = " => Initial parameters (Ci-> Coefficients of basis vectors) ==>";
        h2 = " Atom    Ntyp   R-Mag          x         y         z         B      occ.       C1        C2        C3 ";
        h3 = "                              C4        C5        C6        C7        C8       C9     MagPhase";
    } else if (jbt == 1) {
        h2 = " Atom    Ntyp   R-Mag          x         y         z         B      occ.      Mxr       Myr       Mzr";
        h3 = "                             Mxi       Myi       Mzi       b11       b22      b33    Magnetic Phase";
    } else if (st.Ph.Hel(p) == 2) {
        h2 = " Atom    Ntyp   R-Mag          x         y         z         B      occ.       Mr        Mi        Chi";
        h3 = "                            Phi       Theta    unused       b11       b22      b33    Mag-Phase";
    } else {
        h2 = " Atom    Ntyp   R-Mag          x         y         z         B      occ.      Momr     Phir     Thetr";
        h3 = "                             Moi       Phi       Thi       b11       b22      b33    Magnetic Phase";
    }
    out7("");
    out7(h1);
    out7(h2);
    out7(h3);
}

std::string imag_ikv(const Engine_State& st, int a) {
    // Twelve columns in total, the width of the blanks that crystal_table puts in the same place,
    // so the coordinates start in the same column in both layouts.
    return X(3) + I(st.At.Mag(a), 4) + X(2) + I(st.At.Vek(a), 2) + X(1);
}

// Prints slots 1 to 8 on the first line and 9 to 15 on the second, each followed by its codes, and
// marks the propagation vectors the phase uses.
void magnetic_table(Engine_State& st, int p, int a0) {
    magnetic_header(st, p);
    const bool plain = st.Ph.Isy(p) == -2 || st.Ph.Hel(p) == 2;
    // The three labels are seven characters long, like "Codes: ", which keeps the values and their
    // codes aligned.
    const char* label = iabs(st.Ph.Jbt(p)) == 5 ? "P9-15->" : plain ? "       " : " Imm-> ";
    // Slot 12, the magnetic phase, is printed last to agree with the final column of the header.
    static const int order[] = {9, 10, 11, 13, 14, 15, 12};
    for (int j = 1; j <= st.Ph.Nat(p); ++j) {
        const int a = a0 + j;
        out7(head(st, a) + imag_ikv(st, a) + slots([&](int i) { return par(st, a, i); }, 1, 8, 10, 5));
        labelled("Codes: ", slots([&](int i) { return code(st, a, i); }, 1, 8, 10, 2));
        std::string v, c;
        for (int s : order) {
            v += F(par(st, a, s), 10, 5);
            c += F(code(st, a, s), 10, 5);
        }
        labelled(label, v);
        labelled("Codes: ", c);
        const int k = st.At.Vek(a);
        // Flags vector k as used by a magnetic atom of this phase. Zero, negative or too large
        // indices are passed over, as they would fall outside 1 to N_EQ. Flags are set here and
        // not cleared.
        if (st.At.Mag(a) != 0 && k >= 1 && k <= st.Dims.N_EQ) st.Ph.PHASE_MAG_K(p, k) = 1;
    }
}

// Layout for phases with both nuclear and magnetic scattering: a common line per atom, then blocks
// chosen by N_t.
void nuc_mag_table(const Engine_State& st, int p, int a0, bool sym) {
    out7("");
    out7(" => Initial parameters ==>");
    out7(" Atom    Ntyp  Imag  Ikv      x         y         z         B         occ.     Icod  Spc  Mult");
    for (int j = 1; j <= st.Ph.Nat(p); ++j) {
        const int a = a0 + j, n_t = st.At.N_t(a);
        if (sym) site_section(st, p, a);
        out7(head(st, a) + imag_ikv(st, a) + slots([&](int i) { return par(st, a, i); }, 1, 5, 10, 5) +
             I(n_t, 8) + I(st.At.Spc(a), 5) + I(st.At.Site_Mult(a), 5));
        labelled("Codes: ", slots([&](int i) { return code(st, a, i); }, 1, 5, 10, 2));
        // The tests are independent because the blocks combine: N_t 3 prints the magnetic
        // parameters and the betas, and 5 prints the betas and the form factor.
        if (n_t == 1 || n_t == 3) mag_par_lines(st, a);
        if (n_t == 2 || n_t == 3 || n_t == 5) betas_lines(st, a, 2);
        // The species MULT has five sets of coefficients, reaching slot 53, where the others have
        // two.
        if (n_t == 4 || n_t == 5) formf_lines(st, a, st.At.Atom_Typ(a) == "MULT" ? 5 : 2);
        Report_Orbital_Model(st, a);
    }
}

void modulated_table(const Engine_State& st, int p, int a0) {
    out7("");
    out7(" => Initial parameters ==>");
    out7(" Atom    Ntyp  Imag  Ikv      x         y         z         B         occ.     Icod   Mult ");
    // Number of whole seven-slot waves that fit after slot 18; the division drops a partial one.
    // With NAT_P = 53 it is 35 / 7 = 5, and the fifth wave ends exactly at slot 53.
    const int max_waves = (st.Dims.NAT_P - 18) / 7;
    for (int j = 1; j <= st.Ph.Nat(p); ++j) {
        const int a = a0 + j, n_t = st.At.N_t(a), waves = st.At.ATOM_NKI(a);
        out7(head(st, a) + imag_ikv(st, a) + slots([&](int i) { return par(st, a, i); }, 1, 5, 10, 5) + I(n_t, 4) +
             I(waves, 4) + I(st.At.Site_Mult(a), 5));
        labelled("Codes: ", slots([&](int i) { return code(st, a, i); }, 1, 5, 10, 2));
        // One block at most is printed per atom: form factor for 4, betas for 2, nothing for 0 and
        // magnetic parameters for any other value.
        if (n_t == 4)
            formf_lines(st, a, 2);
        else if (n_t != 0 && n_t != 2)
            mag_par_lines(st, a);
        else if (n_t == 2)
            betas_lines(st, a, 2);
        // The atom line shows the stored number of waves, but the loop is also bounded by
        // max_waves so that it does not read past the parameter slots.
        for (int w = 1; w <= waves && w <= max_waves; ++w) {
            const int s0 = 19 + 7 * (w - 1);
            std::string ints;
            // The index lists are read up to N_EQ; a wave beyond that prints its amplitudes
            // without the two integers.
            if (w <= st.Dims.N_EQ) ints = I(st.At.Mag_List(a, w), 4) + I(st.At.Vek_List(a, w), 4);
            labelled("depla: ", slots([&](int i) { return par(st, a, i); }, s0, s0 + 6, 10, 5) + ints);
            labelled("Codes: ", slots([&](int i) { return code(st, a, i); }, s0, s0 + 6, 10, 2));
        }
    }
}

} // namespace

// Writes the phase's data block and prepares values used later in the run. Counts and symmetry
// come out for every phase; the steps from the radii on need atoms. Site sections in the .sym file
// come from the Crystal and Nuc_Mag tables.
void Report_Phase_Atoms(Engine_State& st, Setup_Context&, int p) {
    const int a0 = atom_offset(st, p);
    const bool sym = st.Ctl.JSY == 1;
    counts(st, p);
    Write_Phase_Symmetry(st, p, Run_Unit::Listing);
    space_group(st, p);
    if (sym) sym_file_head(st, p);
    // A phase without atoms ends here, with its headings written and no radii, occupations or
    // table.
    if (!Phase_Has_Atoms(st, p)) return;
    covalent_radii(st, p, a0);
    // Not named again, but it stays alive until the function returns, so its scope takes in the
    // occupations and the site searches made by the tables. Keep it ahead of both.
    const Site_Tolerance tolerance;
    // Goes before the tables, which print the occupation slot and Site_Mult.
    Set_Site_Occupations(st, p);
    switch (table_of(st, p)) {
    case Table::Crystal:
        crystal_table(st, p, a0, sym);
        if (iabs(st.Ph.Jbt(p)) == 6) Report_Phase_Modes(st, p);
        break;
    case Table::Rigid:
        rigid_table(st, p, a0);
        // Set once the table has handled every atom, because rigid_table tests this flag for each
        // of them.
        st.At.Rigid_Angles_Radians(p) = L_True;
        break;
    case Table::Nuc_Mag: nuc_mag_table(st, p, a0, sym); break;
    case Table::Modulated: modulated_table(st, p, a0); break;
    case Table::Magnetic: magnetic_table(st, p, a0); break;
    }
}

} // namespace refine
