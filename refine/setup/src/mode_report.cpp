// Symmetry modes, harmonic shells and orbital models in the atom report.
#include "refine/setup/mode_report.hpp"

#include <string>
#include <vector>

#include "phase_report_lines.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using namespace phase_report;

// Formats one mode vector as a table row. The coefficient is optional so that the same row can be
// repeated without it under a warning. The components in V count from 0, unlike the 1-based arrays
// of the state.
std::string vector_line(const Mode_Vector_Type& v, bool with_coeff) {
    std::string s = I(v.Nm, 8) + X(8) + v.Atm.text + X(8) + v.Irrep.text + X(2) + F(v.V[0], 10, 6) + F(v.V[1], 10, 6) +
                    F(v.V[2], 10, 6);
    if (with_coeff) s += F(v.Coeff, 12, 6);
    return s;
}

// Prints the table of mode vectors, then checks the atom label of each row against the atoms of
// phase p. The printed total comes from count, while the rows come from the list itself, so the
// caller must pass a matching pair.
void vectors(Engine_State& st, int p, const std::vector<Mode_Vector_Type>& list, int count, bool magnetic) {
    out7("");
    out7(magnetic ? " ==>  Basis Vectors of Magnetic Symmetry Modes for each atom "
                  : " ==>  Polarisation Vectors of Symmetry Modes for each atom ");
    out7(std::string(magnetic ? "      Number of magnetic vector modes: " : "      Number of vector modes: ") +
         I(count, 4));
    out7("");
    out7(std::string(" NumMode    Atom_Label    Mode_label              ") +
         (magnetic ? "Mx        My        Mz" : "Vx        Vy        Vz") + "       Coeff");
    for (const auto& v : list) out7(vector_line(v, true));
    // The atoms of phase p occupy a0+1 to a0+Nat(p) in the atom list, so a label that exists just
    // in another phase does not count as found.
    const int a0 = atom_offset(st, p);
    for (const auto& v : list) {
        bool found = false;
        // The search stops at the first match, because found is part of the loop condition.
        for (int j = 1; j <= st.Ph.Nat(p) && !found; ++j) found = v.Atm == st.At.Atom_Label(a0 + j);
        if (found) continue;
        out7("");
        out7(magnetic ? "  W A R N I N G! The following basis vector contribution not applied "
                      : "  W A R N I N G! The following polarisation vector contribution not applied ");
        out7(vector_line(v, false));
        out7("  The atom label " + v.Atm.text + " is not in the asymmetric unit! ");
        // The warning goes to the message output as well as the listing. Two vectors naming the
        // same absent atom give two warnings.
        Write_Message_Line(st.Msg, "  W A R N I N G! The atom label " + v.Atm.text + " is not in the asymmetric unit! ");
    }
}

// Lists the amplitudes numbered first to last inclusive. An empty set is passed as last = first -
// 1, which prints a count of 0 and no rows.
void amplitudes(const Engine_State& st, int p, int first, int last, bool magnetic) {
    out7("");
    out7(magnetic ? " ==>   Amplitudes of Magnetic Symmetry Modes  " : " ==>   Amplitudes of Symmetry Modes  ");
    out7("       Number of independent modes: " + I(last - first + 1, 4));
    out7("");
    out7("   Amplitude_Name         Amplitude_value      Refinement_code     ");
    // The second test keeps k inside the table of names when there are more amplitudes than it can
    // hold; the count above still shows the full number. Values and codewords are read from
    // pattern 1.
    for (int k = first; k <= last && k <= st.Ph.Mode_Amp_Name.extent(2); ++k)
        out7(X(6) + st.Ph.Mode_Amp_Name(p, k).text + X(3) +
             F(st.PP.Prof_Par(p, Prof::Further_Base + k, 1), 14, 6) + X(10) +
             F(st.PP.Prof_Mult(p, Prof::Further_Base + k, 1), 10, 4));
}

// Returns the vector list of phase p, counted from 1, or a shared empty list when no entry was
// stored for that phase. The empty list is static, so the returned reference stays valid.
const std::vector<Mode_Vector_Type>& list_of(const std::vector<std::vector<Mode_Vector_Type>>& all, int p) {
    static const std::vector<Mode_Vector_Type> none;
    return std::size_t(p) <= all.size() ? all[std::size_t(p - 1)] : none;
}

} // namespace

// Nuclear and magnetic amplitudes share one numbering, the magnetic ones following the others.
// With 3 nuclear and 2 magnetic amplitudes, the second table covers 4 and 5. The magnetic part is
// printed for Jbt = -6 alone.
void Report_Phase_Modes(Engine_State& st, int p) {
    const auto& rec = st.Rec;
    const int na = rec.N_amplitudes(p);
    vectors(st, p, list_of(rec.Vector_Modes, p), rec.N_vector_modes(p), false);
    amplitudes(st, p, 1, na, false);
    if (st.Ph.Jbt(p) != -6) return;
    vectors(st, p, list_of(rec.Mag_Vector_Modes, p), rec.N_mag_vector_modes(p), true);
    amplitudes(st, p, na + 1, na + rec.N_mag_amplitudes(p), true);
}

void Report_Sash_Object(const Engine_State& st, int a) {
    const int r = st.At.Spc(a);
    // Spc counts from 1, so 0 must be turned away before the subtraction below. An atom without a
    // stored object prints nothing.
    if (r < 1 || std::size_t(r) > st.Rec.Sash_Object.size()) return;
    const auto& o = st.Rec.Sash_Object[std::size_t(r - 1)];
    // Limits the index loops to twelve terms and turns a negative count into none. The heading
    // still prints N_Terms as stored.
    const int n = std::clamp(o.N_Terms, 0, 12);
    out7("  Symmetry Adapted Spherical Harmonics: " + o.Kind.text + "   Number of coefficients: " + I(o.N_Terms, 3));
    out7("  Transformation matrix to local cartesian axes: ");
    for (const auto& row : o.Rot) out7(X(15) + F(row[0], 10, 4) + F(row[1], 10, 4) + F(row[2], 10, 4));
    // A kind other than the two tested below gets the heading and the matrix but no line of
    // indices.
    const std::string kind = o.Kind.trimmed();
    if (kind == "ylmp") {
        std::string s = "  Indices of ylmp (l,m,p): ";
        for (int k = 0; k < n; ++k) {
            const auto& t = o.Terms[std::size_t(k)];
            s += I(t[0], 3) + I(t[1], 3) + I(t[2], 3) + "  ";
        }
        out7(s);
    } else if (kind == "klj") {
        std::string s = "  Indices of Klj (l,j): ";
        for (int k = 0; k < n; ++k) s += I(o.Terms[std::size_t(k)][0], 3) + I(o.Terms[std::size_t(k)][1], 3) + "  ";
        out7(s);
    }
}

// Collects the text for the atom's type first and prints afterwards, so an atom of another type
// leaves no partial block. Here Spc selects an orbital frame, whereas Report_Sash_Object uses the
// same field to select a harmonics object.
void Report_Orbital_Model(const Engine_State& st, int a) {
    const std::string typ = st.At.Atom_Typ(a).str();
    const int r = st.At.Spc(a);
    if (r < 1 || r > Max_Orbital_Frames) return;
    const auto& f = st.Rec.Orbital_Frame[std::size_t(r - 1)];
    std::vector<std::string> lines;
    std::string radial;
    if (typ == "MULT") {
        // The names follow the order of the coefficients as read: four lines of seven and one of
        // four make the 32.
        lines = {" Scattering density approximated by multipolar development ", " List of 32 coefficients read:",
                 "     A(00+), Zed(s1), B(00+), Zed(s2), A(11+), A(11-), A(10+)",
                 "     Zed(1),  A(22+), A(22-),  A(21+), A(21-), A(20+), Zed(2)",
                 "     A(33+),  A(33-), A(32+),  A(32-), A(31+), A(31-), A(30-)",
                 "     Zed(3),  A(44+), A(44-),  A(43+), A(43-), A(42+), A(42-)", "     A(41+),  A(41-), A(40+),  Zed(4)"};
        radial = " Exponents of Slater Functions (ns1,ns2,n1,n2,n3,n4):";
        for (int e : f.Exponents) radial += I(e, 3);
    } else if (typ == "DIPO") {
        // For a single orbital of order l the list holds Occ, 2l+1 amplitudes, 2l phases and Zeff.
        // The first amplitude has no phase of its own. With l=1 this is 1+3+2+1 = 7, with l=2 it
        // is 11 and with l=3 it is 15.
        lines = {" Scattering density from a p-orbital (l=1) ", " List of 6+1 coefficients read:",
                 "     Occ, A(11+), A(11-), Phi(11-), A(10+), Phi(10+), Zeff"};
        radial = " Radial Model (n):" + I(f.Exponents[0], 3);
    } else if (typ == "QUAD") {
        lines = {" Scattering density from a d-orbital (l=2) ", " List of 10+1 coefficients read:",
                 "          Occ, A(22+),   A(22-), Phi(22-), A(21+), Phi(21+), A(21-)",
                 "     Phi(21-), A(20+), Phi(20+), Zeff"};
        radial = " Radial Model (n):" + I(f.Exponents[0], 3);
    } else if (typ == "HXAP") {
        lines = {" Scattering density from a f-orbital (l=3) ", " List of 14+1 coefficients read:",
                 "     Occ,      A(33+),   A(33-), Phi(33-),   A(32+), Phi(32+),   A(32-)",
                 "     Phi(32-), A(31+), Phi(31+),   A(31-), Phi(31-),   A(30+), Phi(30+)", "     Zeff"};
        radial = " Radial Model (n):" + I(f.Exponents[0], 3);
    } else if (typ == "DISP") {
        lines = {" Scattering density from a hybrid sp-orbital ", " List of 8+1 coefficients read:",
                 "          Occ,  A(11+),   A(11-), Phi(11-),   A(10+), Phi(10+),   A(00+)",
                 "     Phi(00+), Zeff(p),  Zeff(s)"};
        // The hybrid needs two radial numbers, one for its p part and one for its s part, in that
        // order.
        radial = " Radial Model (np, ns):" + I(f.Exponents[0], 3) + I(f.Exponents[1], 3);
    } else {
        return;
    }
    for (const auto& l : lines) out7("  " + l);
    out7("  " + radial);
    // The local axes are described in one of two ways: by the text naming the atoms that define
    // them, or by a rotation angle and axis.
    if (f.Atoms_Given != 0) {
        out7("   Local cartesian axes obtained from the following info: ");
        out7("   -> V1 V2  Atoms 1->4 : " + f.Axes_Text.trimmed());
    } else {
        out7("   Rotation to local cartesian axes: ");
        out7("  " + X(15) + " -> Angle: " + F(f.Angle, 8, 4) + "    -> Axis: " + F(f.Axis[0], 8, 4) + F(f.Axis[1], 8, 4) +
             F(f.Axis[2], 8, 4));
    }
}

} // namespace refine
