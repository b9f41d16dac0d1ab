// The symmetry block of a phase: the group or the operators the control file gives, then one line per
// stored operator with its rotation, translation and, for magnetic and modulated phases, its basis
// vectors or its magnetic and displacement matrices.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/setup/symmetry_report.hpp"
#include "symmetry/group_texts.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/magnetic_listing.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/reference_tables.hpp"

namespace refine {

namespace {

using Tessera::Format_Value;
using TSML_Symmetry::Cubic_Reference_Table;
using TSML_Symmetry::Hexagonal_Reference_Table;
using TSML_Symmetry::Reference_Row;

// Literal lines and formatted ones both end in write_record, so they reach the unit in the order
// of the calls.
void put(int unit, std::string_view text) {
    Tessera::write_record(unit, text);
}

// One format can yield several records, as the slash edit in basis_records does, so the result is
// written record by record.
void put(int unit, std::string_view format, const std::vector<Format_Value>& values) {
    const auto r = Tessera::write_format(format, std::span<const Format_Value>(values.data(), values.size()));
    for (const auto& rec : r.records) Tessera::write_record(unit, rec);
}

// The sign of jbt is ignored, so -10 counts like 10. The answer selects the magnetic part of the
// listing and also decides which earlier phases count in the offset of basis_records, so a change
// here shifts which basis vectors are read.
bool magnetic_kind(int jbt) {
    const int a = std::abs(jbt);
    return a == 1 || a == 5 || a == 10 || a == 15;
}

// The reference row of a stored signed index: 1..24 the cubic rows, 25..36 the hexagonal ones, the
// negative the row of the rotation with the inversion. Null for any other value.
const Reference_Row* row_of(int r) {
    const int a = std::abs(r);
    // The tables are 0-based with the inverted rows behind the proper ones: r = 3 reads entry 2
    // and r = -3 entry 26. In the hexagonal table r = 30 reads entry 5 and r = -30 entry 17.
    if (a >= 1 && a <= 24) return &Cubic_Reference_Table[std::size_t(r > 0 ? a - 1 : a + 23)];
    if (a >= 25 && a <= 36) return &Hexagonal_Reference_Table[std::size_t(r > 0 ? a - 25 : a - 13)];
    return nullptr;
}

// The text goes to the report unit and to the message stream, so an operator or matrix dropped
// from the listing is also announced there. The run goes on: the callers just leave out the line.
void warn_unfound(Engine_State& st, int unit, int p, int n, int r, const char* what) {
    const std::string text = " => WARNING: " + std::string(what) + " of symmetry operator " +
                             Tessera::fmt_I(n, 0) + " of phase " + Tessera::fmt_I(p, 0) + " (stored index " +
                             Tessera::fmt_I(r, 0) + ") is not in the reference tables: not listed";
    put(unit, text);
    Write_Message_Line(st.Msg, text);
}

const char* const Op_Header = "  No.  IT   Symmetry symbol    Rotation part     Associated Translation";

// Head of a phase given by its symbol (an illegal symbol stops the run).
void group_head(Engine_State& st, int p, int unit, bool& hexagonal) {
    auto& ph = st.Ph;
    const auto& g = ph.Phase_SpaceGroup(p);
    // Laue and Cen are stored in the phase here, not just printed, so the listing has an effect on
    // the state of a phase given by its symbol.
    ph.Laue(p) = TSML_Symmetry::Laue_Number_From_Symbol(g.Laue_Class.str());
    // A centric code below 1 is stored as 1, the value that the other branch of the report prints
    // as non-centrosymmetric.
    ph.Cen(p) = std::max(1, g.Centric_Code);
    put(unit, "");
    put(unit, " => Symmetry information on space group: " + ph.Phase_SpG(p).str());
    // Number 0 marks a symbol that was not recognised; the test comes before any line that
    // describes the group.
    if (g.Number == 0)
        Stop_Warning_Message(st.Msg,
                             " Space Group Symbol " + ph.Phase_SpG(p).trimmed() +
                                 " is illegal: reflections cannot be generated!",
                             1);
    TSML_Symmetry::Lattice_Trans_From_Symbol(g.Lattice_Letter.str());
    put(unit, "(a,i4)", {" -> The multiplicity of the general position is:", g.Multiplicity});
    put(unit, "(a,a25)", {" -> The space group is ", g.Centre_Text.str()});
    const char* letters = TSML_Symmetry::Lattice_Code_Letters;
    const char letter = g.Lattice_Letter.str().empty() ? ' ' : g.Lattice_Letter.str()[0];
    // The position of the letter in the code string is also the index of its description, so the
    // two tables must keep the same order. A blank or unknown letter gives an empty description,
    // still padded to full width.
    const char* at = letter == ' ' ? nullptr : std::strchr(letters, letter);
    // The descriptions are 51-character texts: left-justified in their field.
    const std::string bravais =
        Tessera::fixed(at ? TSML_Symmetry::Bravais_Texts[std::size_t(at - letters)] : "", 51);
    put(unit, " -> Lattice type" + bravais);
    put(unit, " -> Reduced set of symmetry operators:");
    put(unit, "");
    put(unit, Op_Header);
    // Replaces the caller's guess, which came from the Laue number held before this function
    // stored the new one.
    hexagonal = g.Hexagonal;
}

// The form of a stored matrix index (moment or displacement) and its width in the listing.
void matrix_line(Engine_State& st, int unit, int p, int n, int i, int m, float phase, bool hexagonal,
                 bool moment) {
    const Reference_Row* row = row_of(m);
    // An index of 0 or beyond 36 has no row; it gives a warning in place of the matrix line, and
    // the caller goes on with the next matrix.
    if (!row) {
        warn_unfound(st, unit, p, n, m, moment ? "magnetic matrix" : "displacement matrix");
        return;
    }
    const std::string form = moment ? row->Moment_Text : row->Displacement_Text;
    // Hexagonal forms get 19 columns instead of 13. An index of 25 or more asks for the wide field
    // even when the phase itself is not listed as hexagonal.
    const bool wide = hexagonal || std::abs(m) >= 25;
    const std::string fmt = wide ? "(4x,a,i2,a,a19,a,f12.4)" : "(4x,a,i2,a,a13,a,f12.4)";
    put(unit, fmt, {"  (", i, "): ", form, moment ? " MPhas: " : " DPhas: ", phase});
}

// Lists the basis vectors of operator n, one set per matrix of the phase: the real part, then the
// imaginary part when the basis is complex.
void basis_records(Engine_State& st, int unit, int p, int n, bool complex_basis) {
    const auto& ph = st.Ph;
    int first = 0;
    // The matrices of all phases with basis functions share one index, so those of earlier phases
    // are skipped. With MagMat -2 and 3 in two such phases before p, first is 5 and the vectors of
    // p start at 6. The absolute value is needed because a negative MagMat only marks a complex
    // basis.
    for (int q = 1; q < p; ++q)
        if (ph.Isy(q) == -2 && magnetic_kind(ph.Jbt(q))) first += std::abs(ph.MagMat(q));
    // The format has room for two rows of six vectors, hence the limit of 12.
    const int nb = std::min(ph.N_Bas(p), 12);
    for (int k = 1; k <= std::abs(ph.MagMat(p)); ++k) {
        for (int part = 0; part < (complex_basis ? 2 : 1); ++part) {
            const auto& b = part == 0 ? st.Rec.Basis_Real : st.Rec.Basis_Imag;
            std::vector<Format_Value> v{part == 0 ? "  Basis Vectors (Real) : "
                                                  : "  Basis Vectors (Imag) : "};
            // Each vector supplies five values, an opening text, three components and a closing
            // text, matching one (a,3f8.4,a) group of the format.
            for (int f = 1; f <= nb; ++f) {
                v.emplace_back("(");
                for (int c = 1; c <= 3; ++c) v.emplace_back(b(c, f, first + k, n));
                v.emplace_back(") ");
            }
            put(unit, "(1x,a,6(a,3f8.4,a),/,26x,6(a,3f8.4,a))", v);
        }
    }
}

void operator_table(Engine_State& st, int p, int unit, bool hexagonal) {
    const auto& ph = st.Ph;
    const bool magnetic = magnetic_kind(ph.Jbt(p));
    const bool basis = magnetic && ph.Isy(p) == -2;
    const bool complex_basis = basis && ph.MagMat(p) < 0;
    // The count is held to the operator dimension so that the loop cannot index past the stored
    // operators.
    const int nsym = std::min(ph.Nsym(p), st.Dims.N_EQ);
    for (int n = 1; n <= nsym; ++n) {
        const int r = ph.Op_Rot(p, n);
        const Reference_Row* row = row_of(r);
        // A hexagonal listing leaves out the operators stored with a cubic index, as the kernels do.
        if (hexagonal && row && std::abs(r) <= 24) continue;
        // Reached by indices without a row, and by hexagonal indices in a phase not listed as
        // hexagonal. Unlike the cubic ones skipped above, these are reported.
        if (!row || (!hexagonal && std::abs(r) > 24)) {
            warn_unfound(st, unit, p, n, r, "rotation");
            continue;
        }
        // The printed number is the 1-based position in the reference table: in a cubic listing r
        // = 5 gives 5 and r = -5 gives 29; in a hexagonal one r = 25 gives 1 and r = -25 gives 13.
        // It must stay in step with row_of.
        const int j = hexagonal ? (r > 0 ? r - 24 : -r - 12) : (r > 0 ? r : -r + 24);
        put(unit, "(i4,a,i2,a,a14,a,a14,a,3f8.4,a)",
            {n, ": (", j, ") ", row->Symbol_Text, " --> ", row->Operator_Text, " + {", ph.Op_Trans(p, n, 1),
             ph.Op_Trans(p, n, 2), ph.Op_Trans(p, n, 3), "}"});
        // Basis vectors take the place of the matrices, so the matrix loops below are skipped for
        // such a phase.
        if (basis) {
            basis_records(st, unit, p, n, complex_basis);
            continue;
        }
        // Type 15 also passes magnetic_kind, so its operators show the displacement matrices first
        // and then the magnetic ones.
        if (std::abs(ph.Jbt(p)) == 15)
            for (int i = 1; i <= std::min(ph.DepMat(p), st.Dims.NMAGM); ++i)
                matrix_line(st, unit, p, n, i, ph.Dep_Rot(p, i, n), ph.Dep_Phase(p, i, n), hexagonal, false);
        if (magnetic)
            for (int i = 1; i <= std::min(ph.MagMat(p), st.Dims.NMAGM); ++i)
                matrix_line(st, unit, p, n, i, ph.Mag_Rot(p, i, n), ph.Mag_Phase(p, i, n), hexagonal, true);
    }
    // The indicators belong to the coefficients and not to an operator, so they are written once,
    // after the whole table.
    if (!basis) return;
    put(unit, "");
    put(unit, " => Real(0)-Imaginary(1) indicators of basis functions coefficients");
    std::vector<Format_Value> v;
    const char* sep = hexagonal ? "  " : ",";
    for (int i = 1; i <= std::min(ph.N_Bas(p), st.Dims.NBASIS); ++i) {
        v.emplace_back("  C");
        v.emplace_back(i);
        v.emplace_back(":");
        v.emplace_back(ph.Ci_Imag(i, p));
        v.emplace_back(sep);
    }
    put(unit, "(4x,9(a,i1,a,i1,a))", v);
}

void magnetic_centre(const Engine_State& st, int p, int unit) {
    // The flag sits in the slot just after the last operator: with 8 operators it is read from
    // slot 9. The clamp keeps that slot between 1 and N_EQ + 1.
    const int n = std::clamp(st.Ph.Nsym(p), 0, st.Dims.N_EQ) + 1;
    const int s = st.Ph.Time_Rev(p, n);
    // Any value other than 1 or -1 means that nothing is stated about the centre, and no line is
    // written.
    if (s != 1 && s != -1) return;
    put(unit, "");
    put(unit, s == 1 ? " => The magnetic structure is centrosymmetric"
                     : " => The magnetic structure is non-centrosymmetric");
    put(unit, "");
}

} // namespace

// Writes the head that suits the source of the symmetry, then the operator table and the magnetic
// centre. Isy 0 means a group symbol and 2 a Shubnikov group; all other values, including the -2
// of basis functions, take the last branch.
void Write_Phase_Symmetry(Engine_State& st, int p, int unit) {
    auto& ph = st.Ph;
    const int isy = ph.Isy(p);
    bool hexagonal = ph.Laue(p) >= 8 && ph.Laue(p) <= 12;
    if (isy == 0) {
        group_head(st, p, unit, hexagonal);
    } else if (isy == 2) {
        put(unit, "");
        put(unit, " => Symmetry operators read from file as a Shubnikov group");
        put(unit, "");
        // The count is limited by the extent of the text array as well as by the number of texts
        // recorded.
        const int lines = std::min(ph.N_Symm_Text(p), ph.Symm_Text.extent(2));
        for (int i = 1; i <= lines; ++i) put(unit, "      " + Tessera::trim(ph.Symm_Text(p, i).str()));
        put(unit, "      ");
        // The library writer lists the operators of this type itself, so the function returns
        // before operator_table would list them again.
        if (std::abs(ph.Jbt(p)) == 10) {
            TSML_Symmetry::Write_Magnetic_SpaceGroup_Info(ph.Msg_Phase(p), unit);
            magnetic_centre(st, p, unit);
            return;
        }
    } else {
        put(unit, "");
        put(unit, " => Symmetry operators read from file");
        put(unit, "");
        put(unit, "(a,i3,a,i3)", {"  => NUMSPG:", ph.Laue(p), " NMAGR:", ph.MagMat(p)});
        put(unit, "");
        put(unit, "(a,i4)", {" -> The multiplicity of the general position is:", ph.Nsym(p)});
        // The field of 20 fits the longer text exactly, and the shorter one is padded with blanks.
        put(unit, " -> The structure is treated as" +
                      Tessera::fixed(ph.Cen(p) == 1 ? " non-centrosymmetric" : " centrosymmetric", 20));
        put(unit, "");
        put(unit, Op_Header);
    }
    operator_table(st, p, unit, hexagonal);
    magnetic_centre(st, p, unit);
}

} // namespace refine
