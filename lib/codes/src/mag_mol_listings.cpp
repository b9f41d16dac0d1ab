// The parameter tables of molecular crystals and of magnetic atoms with their domains.
#include <algorithm>

#include "code_words.hpp"
#include "codes/atom_codes.hpp"
#include "codes/listings.hpp"
#include "codes/mag_codes.hpp"
#include "codes/mol_codes.hpp"
#include "listing_rows.hpp"
#include "molecule_fields.hpp"

namespace TSML_Code_Parser {

using namespace detail;

namespace {

// f(name, code, multiplier) for the 27 fields of the molecule itself, in the order of the rows.
template <class F> void Molecule_Fields(const TSML_Molecules::Molecule_Type& m, F&& f) {
    // Entry 13 + k names the component, so k = 2 reads entry 15, and the orientation loop below
    // goes on with entries 16 to 18. Molecule_Part uses the same indices when it names a new
    // parameter.
    for (int k = 0; k < 3; ++k)
        f(Tessera::trim(Atom_Code_Names[static_cast<std::size_t>(13 + k)]) + "entre", m.Centre_Code[k], m.Centre_Mult[k]);
    for (int k = 0; k < 3; ++k)
        f(Tessera::trim(Atom_Code_Names[static_cast<std::size_t>(16 + k)]) + "Orient", m.Orient_Code[k], m.Orient_Mult[k]);
    // The six T fields share one name, as do the six of L and the nine of S, so their rows carry
    // no component index. With the centre and orientation the calls add up to 3 + 3 + 6 + 6 + 9 =
    // 27.
    for (int k = 0; k < 6; ++k) f(std::string("Th_T_"), m.T_Code[k], m.T_Mult[k]);
    for (int k = 0; k < 6; ++k) f(std::string("Th_L_"), m.L_Code[k], m.L_Mult[k]);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) f(std::string("Th_S_"), m.S_Code[r][k], m.S_Mult[r][k]);
}

// Goes atom by atom through the coordinates, the occupancy and then Biso. A code of 0 means that
// the field belongs to no parameter, so an atom without codes leaves no row.
void Molecule_Atom_Rows(std::ostream& out, const Code_Parser_State& s, const TSML_Molecules::Molecule_Type& m) {
    for (int a = 0; a < Mol_Atoms(m); ++a) {
        const auto j = static_cast<std::size_t>(a);
        const auto label = m.Atom_Label[j].view();
        for (int k = 0; k < 3; ++k)
            if (m.Atom_Coord_Code[j][k] != 0)
                Parameter_Row(out, s, Field_Name(Atom_Code_Names[static_cast<std::size_t>(k + 1)], label),
                              m.Atom_Coord_Code[j][k], m.Atom_Coord_Mult[j][k]);
        if (m.Atom_Occ_Code[j] != 0) Parameter_Row(out, s, Field_Name("Occ_", label), m.Atom_Occ_Code[j], m.Atom_Occ_Mult[j]);
        if (m.Atom_Biso_Code[j] != 0) Parameter_Row(out, s, Field_Name("B_", label), m.Atom_Biso_Code[j], m.Atom_Biso_Mult[j]);
    }
}

// Relations among the fields of the molecule itself: a parameter carried by two or more of them lists
// every one whose row name differs from the parameter's name.
int Molecule_Relations(std::ostream& out, const Code_Parser_State& s, const TSML_Molecules::Molecule_Type& m, int p, int r) {
    // The first walk only counts the carriers of p. With fewer than two there is nothing to
    // relate, and r goes back unchanged so that the numbering has no gap.
    int count = 0;
    Molecule_Fields(m, [&](const std::string&, int c, float) { count += c == p ? 1 : 0; });
    if (count < 2) return r;
    // Codes count from 1 and the name store from 0, so parameter 3 has its name in entry 2.
    const std::string father = s.Refinable_Names[static_cast<std::size_t>(p - 1)].trimmed();
    // If three fields carry p and one of them bears the father's name, two rows come out and r
    // rises by 2.
    Molecule_Fields(m, [&](const std::string& name, int c, float mult) {
        if (c == p && name != father) Relation_Row(out, ++r, name, father, mult);
    });
    return r;
}

} // namespace

// The two parts depend on separate counts: parameters without constraints give the first table
// alone. The molecule fields are walked once for the rows and again for the relations.
void Write_MolCrys_Refinable_Table(const Code_Parser_State& s, const TSML_Molecules::Molecular_Crystal_Type& c,
                                   std::ostream& out) {
    // The declared count is held to what the vector really stores: 5 declared with 3 stored gives
    // 3, and a negative count gives 0. The loops below index without further checks and rely on
    // this.
    const int nf = std::max(0, std::min(c.N_Free_Atoms, static_cast<int>(c.Free_Atoms.size())));
    const int nm = std::max(0, std::min(c.N_Molecules, static_cast<int>(c.Molecules.size())));
    if (s.Refinable_Count >= 1) {
        Title(out, " =>  Refinable Parameters: ", s.Refinable_Count, Atom_Parameter_Header, Atom_Parameter_Rule);
        Atom_Parameter_Rows(out, s, c.Free_Atoms.data(), nf);
        for (int i = 0; i < nm; ++i) {
            const auto& m = c.Molecules[static_cast<std::size_t>(i)];
            Molecule_Atom_Rows(out, s, m);
            out << " \n";
            Molecule_Fields(m, [&](const std::string& name, int code, float mult) {
                if (code != 0) Parameter_Row(out, s, name, code, mult);
            });
        }
    }
    if (s.Constraint_Count >= 1) {
        Constraint_Title(out, s.Constraint_Count);
        // r is the running number of the relation rows. It passes from the free atoms through
        // every molecule, so each call must get the value the one before it returned.
        int r = Atom_Constraint_Rows(out, s, c.Free_Atoms.data(), nf, 0);
        // The parameter is the outer loop, so the molecule relations come out grouped by parameter
        // and, within one parameter, in molecule order.
        for (int p = 1; p <= s.Refinable_Count; ++p)
            for (int i = 0; i < nm; ++i) r = Molecule_Relations(out, s, c.Molecules[static_cast<std::size_t>(i)], p, r);
    }
}

void Write_Mol_Refinable_Table(const Code_Parser_State& s, const TSML_Molecules::Molecule_Type& m, std::ostream& out) {
    if (s.Refinable_Count >= 1) {
        Title(out, " => Refinable Parameters: ", s.Refinable_Count, Atom_Parameter_Header, Atom_Parameter_Rule, 2);
        Molecule_Atom_Rows(out, s, m);
        out << " \n";
        Molecule_Fields(m, [&](const std::string& name, int code, float mult) {
            if (code != 0) Parameter_Row(out, s, name, code, mult);
        });
    }
    if (s.Constraint_Count < 1) return;
    Constraint_Title(out, s.Constraint_Count);
    int r = 0;
    const int na = Mol_Atoms(m);
    // f(name, code, multiplier) for the atom fields in the order X, Y, Z, B, Occ.
    const auto atom_fields = [&](auto&& f) {
        // Fields with code 0 are passed on too, unlike in Molecule_Atom_Rows. The callers compare
        // with p, which starts at 1, so an uncoded field never matches.
        for (int a = 0; a < na; ++a) {
            const auto j = static_cast<std::size_t>(a);
            const auto label = m.Atom_Label[j].view();
            for (int k = 0; k < 3; ++k)
                f(Field_Name(Atom_Code_Names[static_cast<std::size_t>(k + 1)], label), m.Atom_Coord_Code[j][k],
                  m.Atom_Coord_Mult[j][k]);
            f(Field_Name("B_", label), m.Atom_Biso_Code[j], m.Atom_Biso_Mult[j]);
            f(Field_Name("Occ_", label), m.Atom_Occ_Code[j], m.Atom_Occ_Mult[j]);
        }
    };
    // Same two walks as in Molecule_Relations, here over the atom fields: count the carriers
    // first, then list those not named like the parameter.
    for (int p = 1; p <= s.Refinable_Count; ++p) {
        int count = 0;
        atom_fields([&](const std::string&, int c, float) { count += c == p ? 1 : 0; });
        if (count < 2) continue;
        const std::string father = s.Refinable_Names[static_cast<std::size_t>(p - 1)].trimmed();
        atom_fields([&](const std::string& name, int c, float mult) {
            if (c == p && name != father) Relation_Row(out, ++r, name, father, mult);
        });
    }
    // A separate loop puts the relations of the molecule's own fields after all atom relations,
    // with r counting on.
    for (int p = 1; p <= s.Refinable_Count; ++p) r = Molecule_Relations(out, s, m, p, r);
}

void Write_Mag_Refinable_Table(const Code_Parser_State& s, const TSML_Atoms::Mag_Atom_List_Type& atoms,
                               const TSML_Mag_Structures::Magnetic_Domain_Set_Type& d,
                               const TSML_Mag_Structures::Magnetic_Structure_Type& structure, std::ostream& out) {
    if (s.Refinable_Count < 1) return;
    Title(out, " => Refinable Parameters: ", s.Refinable_Count, Atom_Parameter_Header, Atom_Parameter_Rule);
    // The frame decides only which names the rows get; codes and multipliers are read from the
    // same arrays either way.
    const bool spherical = structure.coeff_frame.trimmed() == "Spherical_Frame";
    const int na = TSML_Atoms::Atom_Count(atoms);
    // N_Vk counts from 1 and the code arrays from 0, so N_Vk = 1 gives slot 0. A value outside 1
    // to Max_Mag_Sets gives -1, and both loops below skip that atom instead of indexing with it.
    const auto slot = [](const TSML_Atoms::Mag_Atom_Type& a) {
        return a.N_Vk >= 1 && a.N_Vk <= TSML_Atoms::Max_Mag_Sets ? a.N_Vk - 1 : -1;
    };
    const auto row = [&](int name, std::string_view label, int code, float mult) {
        if (code != 0) Parameter_Row(out, s, Field_Name(Mag_Code_Names[static_cast<std::size_t>(name)], label), code, mult);
    };
    for (int i = 0; i < na; ++i) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
        const int k = slot(a);
        if (k < 0) continue;
        // The names come in blocks of three: SkR takes 1 to 3, or 7 to 9 in the spherical frame,
        // and SkI takes 4 to 6 or 10 to 12. With j = 2 a spherical SkR row uses name 9.
        for (int j = 0; j < 3; ++j) row((spherical ? 7 : 1) + j, a.Label.view(), a.SkR_Code[k][j], a.SkR_Mult[k][j]);
        for (int j = 0; j < 3; ++j) row((spherical ? 10 : 4) + j, a.Label.view(), a.SkI_Code[k][j], a.SkI_Mult[k][j]);
        row(13, a.Label.view(), a.Mag_Phase_Code[k], a.Mag_Phase_Mult[k]);
    }
    // A second walk over the atoms keeps the basis coefficients, names 14 to 25, behind the SkR,
    // SkI and phase rows of the whole list.
    for (int i = 0; i < na; ++i) {
        const auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
        const int k = slot(a);
        if (k < 0) continue;
        for (int l = 0; l < 12; ++l) row(14 + l, a.Label.view(), a.Basis_Coef_Code[k][l], a.Basis_Coef_Mult[k][l]);
    }
    const int nd = std::max(0, std::min(d.num_domains, TSML_Mag_Structures::Max_Mag_Domains));
    // The second population of a domain is read only when chirality is set. Its row name is the
    // stored label as it stands, without a code-name in front.
    for (int i = 0; i < nd; ++i)
        for (int j = 0; j < (d.chirality ? 2 : 1); ++j) {
            const auto ii = static_cast<std::size_t>(i), jj = static_cast<std::size_t>(j);
            if (d.pop_codes[ii][jj] != 0) Parameter_Row(out, s, d.labels[ii][jj].trimmed(), d.pop_codes[ii][jj], d.pop_mult[ii][jj]);
        }
}

} // namespace TSML_Code_Parser
