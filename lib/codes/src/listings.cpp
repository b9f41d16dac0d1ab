// The parameter, constraint and restraint tables, and the non-atomic parameter table.
#include "codes/listings.hpp"

#include <algorithm>

#include "atom_fields.hpp"
#include "code_words.hpp"
#include "listing_rows.hpp"
#include "codes/atom_codes.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/site_codes.hpp"

namespace TSML_Code_Parser {

using namespace detail;
using Tessera::fmt_I;

namespace {

// Label and operator text of a restraint atom: "O1:" without a code, "O1: -x+1,y,z" with one; a code
// whose operator the group does not have is written as it stands.
std::string Atom_Text(std::string_view label, std::string_view code, const TSML_Symmetry::SpaceGroup_Type& g) {
    std::string op;
    if (Tessera::len_trim(code) > 0) {
        int k = 0;
        TSML_Symmetry::Vec3f t{};
        TSML_Symmetry::Read_Symmetry_Code(code, k, t);
        // Operator numbers count from 1, so k = 1 reads Ops[0]. A number below 1 or beyond the
        // group's operators goes to the else branch and never indexes Ops.
        if (k >= 1 && k <= static_cast<int>(g.Ops.size())) {
            const auto& o = g.Ops[static_cast<std::size_t>(k - 1)];
            // The cell shift t read from the code is added to the operator's own translation
            // before printing: an operator with 0.5 along x and a code shift of 1 shows 1.5 there.
            op = TSML_Symmetry::Op_to_Xyz(o.Rotation, {o.Translation[0] + t[0], o.Translation[1] + t[1],
                                                       o.Translation[2] + t[2]});
        } else {
            op = Tessera::trim(code);
        }
        op = Tessera::fixed(op, 25);
    }
    return Tessera::trim(label) + Tessera::trim(Tessera::fixed(": " + op, 25));
}

} // namespace

namespace detail {

// The walk goes over atoms and fields, not over parameters, so a parameter shared by several
// fields gets one row for each of them. If X has code 5 with multiplier 1.0 and Y has code 5 with
// 0.5, two rows show number 5 with the same value and bounds but different multipliers.
void Atom_Parameter_Rows(std::ostream& out, const Code_Parser_State& s, const TSML_Atoms::Atom_Type* atoms, int na) {
    // Field 4 is listed before field 3; the others keep their index order. Atom_Constraint_Rows
    // uses plain index order, so the two tables may show the fields of one atom in a different
    // sequence.
    constexpr std::array<int, 11> order{0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < na; ++i)
        for (int f : order) {
            const auto r = Atom_Field(atoms[i], f);
            // Only the lower limit is tested here. A code above Refinable_Count is dropped inside
            // Parameter_Row, which keeps its array reads in range.
            if (*r.code > 0)
                Parameter_Row(out, s, Field_Name(Atom_Code_Names[Field_Code_Name(f)], atoms[i].Label.view()), *r.code,
                              *r.mult);
        }
}

// Collects every coded field, groups the fields by parameter number and writes a row for each
// field that follows a parameter named after another field. The number passed in as r is the last
// one already used, so the first row written is r + 1; with no rows, r comes back unchanged.
int Atom_Constraint_Rows(std::ostream& out, const Code_Parser_State& s, const TSML_Atoms::Atom_Type* atoms, int na,
                         int r) {
    // The fields of each parameter in list order, gathered in one pass.
    struct Carrier {
        // p is a parameter number counted from 1, while atom and f are indices counted from 0.
        int p, atom, f;
    };
    std::vector<Carrier> carriers;
    for (int i = 0; i < na; ++i)
        for (int f = 0; f < Atom_Field_Count; ++f) {
            const int c = *Atom_Field(atoms[i], f).code;
            // This range check is what allows Refinable_Names to be indexed with p - 1 further
            // down.
            if (c >= 1 && c <= s.Refinable_Count) carriers.push_back({c, i, f});
        }
    // The sort must be stable: carriers of one parameter then keep the order of the gathering
    // pass, atom by atom and field by field.
    std::stable_sort(carriers.begin(), carriers.end(), [](const Carrier& a, const Carrier& b) { return a.p < b.p; });
    // Each round handles the run [b, e) of carriers with equal p. Sorted numbers 1,1,2,3,3,3 give
    // runs of two, one and three; the single carrier of parameter 2 has no relation and is
    // skipped.
    for (std::size_t b = 0; b < carriers.size();) {
        std::size_t e = b;
        while (e < carriers.size() && carriers[e].p == carriers[b].p) ++e;
        if (e - b >= 2) {
            const std::string father = s.Refinable_Names[static_cast<std::size_t>(carriers[b].p - 1)].trimmed();
            for (std::size_t k = b; k < e; ++k) {
                const auto& a = atoms[carriers[k].atom];
                const std::string name = Field_Name(Atom_Code_Names[Field_Code_Name(carriers[k].f)], a.Label.view());
                // The father is recognised by its name, not by its place in the run: the field
                // whose name equals the registered parameter name gets no row. If no field in the
                // run has that name, all of them are listed.
                if (name == father) continue;
                Relation_Row(out, ++r, name, father, *Atom_Field(a, carriers[k].f).mult);
            }
        }
        // e is at least b + 1, because the carrier at b matches itself, so the loop moves forward
        // in every round.
        b = e;
    }
    return r;
}

} // namespace detail

// Each section is written only if it has something to count, so an empty state leaves the stream
// untouched. The group is needed only to turn the symmetry codes of the restraint atoms into
// operator text.
void Write_Refinable_Table(const Code_Parser_State& s, const TSML_Atoms::Atom_List_Type& atoms,
                           const TSML_Symmetry::SpaceGroup_Type& group, std::ostream& out) {
    const int na = TSML_Atoms::Atom_Count(atoms);
    if (s.Refinable_Count >= 1) {
        Title(out, " => Refinable Parameters: ", s.Refinable_Count, Parameter_Header + "    N.Atom",
              " " + std::string(123, '='));
        Atom_Parameter_Rows(out, s, atoms.Atoms.data(), na);
    }
    // Constraint_Count decides whether the section appears and supplies the number in its title.
    // The rows themselves are worked out again from the atom codes, with their numbering starting
    // at 1.
    if (s.Constraint_Count >= 1) {
        Constraint_Title(out, s.Constraint_Count);
        Atom_Constraint_Rows(out, s, atoms.Atoms.data(), na, 0);
    }
    const auto& rs = s.Restraints;
    // A distance has one symmetry code, and it belongs to the second atom; the first is printed as
    // a bare label.
    if (!rs.Distances.empty()) {
        Title(out, " => Distance Restraints relations: ", static_cast<int>(rs.Distances.size()),
              "   N.Rest  Distance    Sigma    Atom1     Atom2: Symmetry_Op", " " + std::string(63, '='));
        int i = 0;
        for (const auto& d : rs.Distances)
            Records(out, Tessera::write_format("(i7,t11,f8.4,t23,f6.3,t34,a,t43,a)",
                                               {++i, d.Dobs, d.Sigma, d.Labels[0].trimmed(),
                                                Atom_Text(d.Labels[1].view(), d.Sym_Code.view(), group)}));
    }
    // There is one symmetry code fewer than there are labels, so Sym_Codes[0] goes with Labels[1]
    // and Sym_Codes[1] with Labels[2]. The first atom has none.
    if (!rs.Angles.empty()) {
        Title(out, " => Angle Restraints relations: ", static_cast<int>(rs.Angles.size()),
              "   N.Rest   Atom1        Atom2: Symmetry_Op      Atom3: Symmetry_Op              Angle   Sigma",
              " " + std::string(94, '='));
        int i = 0;
        for (const auto& a : rs.Angles)
            Records(out, Tessera::write_format("(i7,t13,a,t22,a,t50,a,t75,f12.4,t90,f7.4)",
                                               {++i, a.Labels[0].str(),
                                                Atom_Text(a.Labels[1].view(), a.Sym_Codes[0].view(), group),
                                                Atom_Text(a.Labels[2].view(), a.Sym_Codes[1].view(), group),
                                                a.Ang_obs, a.Sigma}));
    }
    // The offset is the same as for angles, now with three codes for atoms two to four.
    if (!rs.Torsions.empty()) {
        Title(out, " => Torsion Angle Restraints relations: ", static_cast<int>(rs.Torsions.size()),
              "   N.Rest   Atom1        Atom2: Symmetry_Op      Atom3: Symmetry_Op      Atom4: Symmetry_Op"
              "              Angle   Sigma",
              " " + std::string(118, '='));
        int i = 0;
        for (const auto& t : rs.Torsions)
            Records(out, Tessera::write_format("(i7,t13,a,t26,a,t34,a,t52,a,t75,f12.4,t90,f7.4)",
                                               {++i, t.Labels[0].trimmed(),
                                                Atom_Text(t.Labels[1].view(), t.Sym_Codes[0].view(), group),
                                                Atom_Text(t.Labels[2].view(), t.Sym_Codes[1].view(), group),
                                                Atom_Text(t.Labels[3].view(), t.Sym_Codes[2].view(), group),
                                                t.Tor_obs, t.Sigma}));
    }
}

// Rows follow the order of the list, not the parameter numbers, and entries without a positive
// code are left out. Parameter_Row fills the last column from Refinable_Owner, which this table's
// header calls the order in the model.
void Write_NonAtomic_Table(const Code_Parser_State& s, const NonAtomic_Param_List& list, std::ostream& out) {
    if (s.Refinable_Count < 1) return;
    Title(out, " => Non-atomic refinable Parameters: ", list.Count, Parameter_Header + "   Order in Model",
          " " + std::string(125, '='));
    const int n = NonAtomic_Count(list);
    for (int i = 0; i < n; ++i) {
        const auto& p = list.Params[static_cast<std::size_t>(i)];
        if (p.Code > 0) Parameter_Row(out, s, p.Name.trimmed(), p.Code, p.Multiplier);
    }
}

namespace {

// Joins the labels of one restraint into cells of width 14. codes must point to at least G - 1
// entries: for G = 3, codes[0] and codes[1] are read, for the second and third label.
template <std::size_t G> std::string Cells(const std::array<Tessera::FixedText<20>, G>& labels,
                                           const Tessera::FixedText<8>* codes) {
    std::string row = Tessera::fixed(labels[0].trimmed(), 14);
    for (std::size_t j = 1; j < G; ++j) row += Tessera::fixed(labels[j].trimmed() + codes[j - 1].str(), 14);
    return row;
}

// Shared body of the three observed/calculated tables. get turns a restraint into a cell text and
// three numbers, so the loop needs no knowledge of the restraint type. An empty list writes
// nothing, not even a zero cost line.
template <class R, class Get>
void ObsCalc_Table(std::ostream& out, const std::vector<R>& list, std::string_view rule, std::string_view title,
                   std::string_view header, std::string_view cost_text, Get get) {
    if (list.empty()) return;
    out << '\n' << rule << '\n' << title << '\n' << rule << "\n\n" << header << '\n';
    float cost = 0.0f;
    int i = 0;
    for (const R& r : list) {
        // The binding goes by position, so whatever get returns must hold cells, obs, calc and
        // sigma in this order. Swapping two of the floats would still compile.
        const auto [cells, obs, calc, sigma] = get(r);
        // Sigma is a divisor and must not be zero if the cost is to stay finite. With obs 1.5,
        // calc 1.4 and sigma 0.05 the deviation is 2, which adds 4 to the cost.
        const float dev = (obs - calc) / sigma;
        cost += dev * dev;
        Records(out, Tessera::write_format("(i6,4x,a,4f12.5)", {++i, cells, obs, calc, sigma, dev}));
    }
    out << '\n';
    Records(out, Tessera::write_format("(a,f12.5)", {std::string(cost_text), cost}));
}

} // namespace

// Nothing is calculated from the atoms here: Dcalc, Ang_calc and Tor_calc are printed as stored,
// so they must have been filled in before the call.
void Write_Restraints_ObsCalc(const Code_Parser_State& s, const TSML_Atoms::Atom_List_Type&, std::ostream& out) {
    struct Row {
        std::string cells;
        float obs, calc, sigma;
    };
    const auto& rs = s.Restraints;
    ObsCalc_Table(out, rs.Distances, " ============================================================",
                  "   Distance Restraints: Atoms, Dobs, Dcalc, Sigma, delt/Sigma",
                  " Rest#    Atom1         Atom2              Dobs        Dcalc       Sigma   (Do-Dc)/Sigma",
                  "   Distance Restraints Cost = Sum{[(dobs-dcalc)/Sigma]^2} = ", [](const Distance_Restraint& d) {
                      // The single code is passed by address as an array of one. Two labels make
                      // Cells read codes[0] only.
                      return Row{Cells(d.Labels, &d.Sym_Code), d.Dobs, d.Dcalc, d.Sigma};
                  });
    ObsCalc_Table(out, rs.Angles, " =============================================================",
                  "   Angle Restraints: Atoms, Angobs, Angcalc, Sigma, delt/Sigma",
                  " Rest#    Atom1         Atom2          Atom3            Ang_obs    Ang_calc      Sigma   (Ao-Ac)/Sigma",
                  "   Angle Restraints Cost = Sum{[(Ang_obs-Ang_calc)/Sigma]^2} = ", [](const Angle_Restraint& a) {
                      return Row{Cells(a.Labels, a.Sym_Codes.data()), a.Ang_obs, a.Ang_calc, a.Sigma};
                  });
    ObsCalc_Table(out, rs.Torsions, " =====================================================================",
                  "   Torsion Angle Restraints: Atoms, Angobs, Angcalc, Sigma, delt/Sigma",
                  " Rest#    Atom1         Atom2          Atom3          Atom4            Ang_obs    Ang_calc      Sigma   (Ao-Ac)/Sigma",
                  "   Torsion Angle Restraints Cost = Sum{[(Ang_obs-Ang_calc)/Sigma]^2} = ",
                  [](const Torsion_Restraint& t) {
                      return Row{Cells(t.Labels, t.Sym_Codes.data()), t.Tor_obs, t.Tor_calc, t.Sigma};
                  });
}

} // namespace TSML_Code_Parser
