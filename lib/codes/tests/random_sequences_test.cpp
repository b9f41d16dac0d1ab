// Random VARY, FIX and EQUAL sequences on the magnetic, molecule and molecular-crystal readers (fixed
// seeds): afterwards every code names a registered parameter, every parameter is carried, and the vector
// applied in value mode gives every field multiplier x parameter, in shift mode old value plus
// multiplier x shift (coordinates are left out: the site-offset rule has its own tests).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;

// A checker over (value, multiplier, code) triples of one object, before and after the vector.
struct Field_Ref {
    // Value, multiplier and code are three views of the same field, held as raw addresses. The
    // object they point into must not be resized or moved until Vector_Holds has returned.
    float* value; // nullptr: a coordinate, counted as a carrier only
    const float* mult;
    const int* code;
};

::testing::AssertionResult Vector_Holds(Code_Parser_State& s, const std::vector<Field_Ref>& fields,
                                        const std::function<void(const char*)>& apply) {
    // One slot more than there are parameters, so that codes index it directly. Slot 0 collects
    // the fields without a code and is never examined.
    std::vector<char> carried(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
    for (const auto& f : fields) {
        // The range test has to come before the indexing below: a code above Refinable_Count would
        // write past the end of carried.
        if (*f.code < 0 || *f.code > s.Refinable_Count) return ::testing::AssertionFailure() << "code " << *f.code;
        carried[static_cast<std::size_t>(*f.code)] = 1;
    }
    // Codes count from 1. A parameter that no field names is an orphan: the vector would hold a
    // number that moves nothing.
    for (int p = 1; p <= s.Refinable_Count; ++p)
        if (!carried[static_cast<std::size_t>(p)]) return ::testing::AssertionFailure() << "orphan " << p;
    for (int p = 0; p < s.Refinable_Count; ++p) {
        // No two parameters share a value or a shift, so a field that reads its neighbour's entry
        // shows up. Code 3 with multiplier 0.5 gets 0.5 x 1.0 = 0.5 in value mode, then 0.5 + 0.5
        // x 0.03 = 0.515 in shift mode.
        s.Refinable_Values[static_cast<std::size_t>(p)] = 0.5f + 0.25f * static_cast<float>(p);
        s.Refinable_Shifts[static_cast<std::size_t>(p)] = 0.01f * static_cast<float>(p + 1);
    }
    // Holds the values after the value pass, which are the starting point of the shift pass, not
    // the values the object had on entry.
    std::vector<float> before;
    apply("V");
    for (const auto& f : fields) {
        if (!f.value) {
            // The placeholder keeps before[i] in step with fields[i]; without it, every later
            // field would be compared with the wrong old value.
            before.push_back(0.0f);
            continue;
        }
        // A field without a code is only recorded here; the shift pass below checks that it stays
        // as it was.
        if (*f.code > 0) {
            const float want = *f.mult * s.Refinable_Values[static_cast<std::size_t>(*f.code - 1)];
            // The comparison is exact, without a tolerance, so the expected value is formed in
            // float with one product, and the shift pass adds one sum.
            if (*f.value != want) return ::testing::AssertionFailure() << "value mode: " << *f.value << " vs " << want;
        }
        before.push_back(*f.value);
    }
    apply("S");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        if (!f.value) continue;
        const float want = *f.code > 0 ? before[i] + *f.mult * s.Refinable_Shifts[static_cast<std::size_t>(*f.code - 1)]
                                       : before[i];
        if (*f.value != want) return ::testing::AssertionFailure() << "shift mode: " << *f.value << " vs " << want;
    }
    return ::testing::AssertionSuccess();
}

// The generator is taken by reference so that each draw advances it. The list must not be empty,
// since size() - 1 would wrap round. How a draw maps to an index is left to the standard library,
// so one seed may give other lines on another platform.
std::string Pick(std::mt19937& r, const std::vector<std::string>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(r)];
}

TEST(RandomSequences, MagneticAtomsAndDomains) {
    const std::vector<std::string> names{"Rx_Fe1", "Ry_Fe1", "Iz_Fe2", "MagPh_Fe1", "C3_Fe2", "Rm_Fe2", "dom1", "dom2c", "dom3"};
    // VARY and FIX draw from this list, which mixes whole groups with single names; EQUAL draws
    // from the single names above.
    const std::vector<std::string> groups{"Rxyz Fe1", "Ixyz", "Mxyz Fe2", "Magd dom1 dom2 dom3c", "Rx_Fe2 0 1", "C1_Fe1"};
    int parameters = 0, ties = 0; // the sequences must reach the codes, not only the refusals
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 r(seed);
        Code_Parser_State s = Store(120);
        TSML_Atoms::Mag_Atom_List_Type atoms;
        TSML_Atoms::Allocate_Mag_Atom_List(2, atoms);
        atoms.Atoms[0].Label = "Fe1";
        atoms.Atoms[0].N_Vk = 1;
        atoms.Atoms[1].Label = "Fe2";
        // The two atoms differ in N_Vk so that the fields gathered below lie at index 0 for Fe1
        // and at index 2 for Fe2.
        atoms.Atoms[1].N_Vk = 3;
        TSML_Mag_Structures::Magnetic_Domain_Set_Type d;
        d.num_domains = 3;
        // With chirality on, both label columns are filled, and the lists above address either
        // one, as dom2 and dom2c do.
        d.chirality = true;
        for (int i = 0; i < 3; ++i) {
            d.labels[static_cast<std::size_t>(i)][0] = "dom" + std::to_string(i + 1);
            d.labels[static_cast<std::size_t>(i)][1] = "dom" + std::to_string(i + 1) + "c";
        }
        std::vector<std::string> lines;
        for (int k = 0; k < 12; ++k) {
            const int what = std::uniform_int_distribution<int>(0, 2)(r);
            if (what == 0) lines.push_back("VARY " + Pick(r, groups));
            else if (what == 1) lines.push_back("FIX " + Pick(r, groups));
            else lines.push_back("EQUAL " + Pick(r, names) + " " + Pick(r, names) + " 0.5 " + Pick(r, names));
        }
        File_Lines_Type f;
        f.Lines = lines;
        f.Line_Count = static_cast<int>(lines.size());
        // The error state is not examined afterwards: a random line may be refused, and codes and
        // store must agree whatever was accepted.
        Read_Mag_Refine_Codes(s, f, 1, f.Line_Count, atoms, d);
        std::vector<Field_Ref> fields;
        for (auto& a : atoms.Atoms) {
            // Only row N_Vk - 1 of each atom is gathered. A parameter whose code stood in another
            // row alone would be reported as an orphan.
            const std::size_t k = static_cast<std::size_t>(a.N_Vk - 1);
            for (std::size_t j = 0; j < 3; ++j) {
                fields.push_back({&a.SkR[k][j], &a.SkR_Mult[k][j], &a.SkR_Code[k][j]});
                fields.push_back({&a.SkI[k][j], &a.SkI_Mult[k][j], &a.SkI_Code[k][j]});
            }
            fields.push_back({&a.Mag_Phase[k], &a.Mag_Phase_Mult[k], &a.Mag_Phase_Code[k]});
            for (std::size_t j = 0; j < 12; ++j) fields.push_back({&a.Basis_Coef[k][j], &a.Basis_Coef_Mult[k][j], &a.Basis_Coef_Code[k][j]});
        }
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 2; ++j) fields.push_back({&d.populations[i][j], &d.pop_mult[i][j], &d.pop_codes[i][j]});
        TSML_Mag_Structures::Magnetic_Structure_Type crystal_frame;
        EXPECT_TRUE(Vector_Holds(s, fields, [&](const char* mode) { State_To_Mag_Atoms(s, atoms, mode, crystal_frame, d); }))
            << "seed " << seed;
        // Counts what is left at the end of a sequence, so parameters that a later FIX removed do
        // not help to reach the limits below.
        parameters += s.Refinable_Count;
        ties += s.Constraint_Count;
    }
    // Over 40 seeds this asks for more than 2.5 parameters and more than half a tie per sequence
    // on average.
    EXPECT_GT(parameters, 100);
    EXPECT_GT(ties, 20);
}

TEST(RandomSequences, MolecularCrystal) {
    const std::vector<std::string> names{"Occ_Fe1", "B_O1", "B11_O1", "Bns_O1", "B_C1", "Occ_N4", "Xc_MOL1", "Xc_MOL",
                                         "Theta_MOL2", "Phi_MOL1", "Occ_C2"};
    const std::vector<std::string> groups{"MOL CENT", "MOL1 ORIE", "MOL2 ALL", "ATOMS ALL", "ATOMS OCC O1 BISO", "MOL OCC",
                                          "MOL Theta_C1", "ATOMS B22_Fe1 B12_O1"};
    int parameters = 0, ties = 0; // the sequences must reach the codes, not only the refusals
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 r(seed);
        Code_Parser_State s = Store(200);
        TSML_Molecules::Molecular_Crystal_Type c;
        TSML_Molecules::Init_Molecular_Crystal(c, 2, 2);
        c.SpaceGroup = Hall("P 2 2 3");
        c.Free_Atoms = Atoms({{"Fe1", {0.2f, 0.2f, 0.2f}}, {"O1", {0.1f, 0.3f, 0.4f}}}).Atoms;
        // No label occurs twice among the molecules and the free atoms Fe1 and O1, so a name such
        // as Occ_C2 can mean one atom only.
        const char* labels[2][2] = {{"C1", "C2"}, {"N4", "C9"}};
        for (int i = 0; i < 2; ++i) {
            auto& m = c.Molecules[static_cast<std::size_t>(i)];
            TSML_Molecules::Init_Molecule(m, 2);
            // One molecule of each coordinate type, so every sequence runs on both.
            m.Coordinates_Type = i == 0 ? 'C' : 'F';
            for (int a = 0; a < 2; ++a) m.Atom_Label[static_cast<std::size_t>(a)] = labels[i][a];
        }
        std::vector<std::string> lines;
        for (int k = 0; k < 12; ++k) {
            const int what = std::uniform_int_distribution<int>(0, 2)(r);
            if (what == 0) lines.push_back("VARY " + Pick(r, groups));
            else if (what == 1) lines.push_back("FIX " + Pick(r, groups));
            else lines.push_back("EQUAL " + Pick(r, names) + " " + Pick(r, names) + " -1 " + Pick(r, names));
        }
        File_Lines_Type f;
        f.Lines = lines;
        f.Line_Count = static_cast<int>(lines.size());
        Read_MolCrys_Refine_Codes(s, f, 1, f.Line_Count, c);
        std::vector<Field_Ref> fields;
        for (auto& a : c.Free_Atoms) {
            fields.push_back({&a.Occ, &a.Occ_Mult, &a.Occ_Code});
            fields.push_back({&a.Biso, &a.Biso_Mult, &a.Biso_Code});
            for (std::size_t k = 0; k < 6; ++k) fields.push_back({&a.U[k], &a.U_Mult[k], &a.U_Code[k]});
            // Coordinates take part with their codes alone. Leaving them out would turn a
            // parameter carried only by a coordinate into a false orphan.
            for (std::size_t k = 0; k < 3; ++k) fields.push_back({nullptr, &a.X_Mult[k], &a.X_Code[k]});
        }
        for (auto& m : c.Molecules) {
            for (std::size_t k = 0; k < 3; ++k) {
                fields.push_back({&m.Centre[k], &m.Centre_Mult[k], &m.Centre_Code[k]});
                fields.push_back({&m.Orient_Angles[k], &m.Orient_Mult[k], &m.Orient_Code[k]});
            }
            for (std::size_t a = 0; a < 2; ++a) {
                fields.push_back({&m.Atom_Occ[a], &m.Atom_Occ_Mult[a], &m.Atom_Occ_Code[a]});
                fields.push_back({&m.Atom_Biso[a], &m.Atom_Biso_Mult[a], &m.Atom_Biso_Code[a]});
                for (std::size_t k = 0; k < 3; ++k)
                    fields.push_back({nullptr, &m.Atom_Coord_Mult[a][k], &m.Atom_Coord_Code[a][k]});
            }
        }
        // The lambda works on the same store that Vector_Holds fills, and is called twice: first
        // with "V", then with "S".
        EXPECT_TRUE(Vector_Holds(s, fields, [&](const char* mode) { State_To_Molecular_Crystal(s, c, mode); }))
            << "seed " << seed;
        parameters += s.Refinable_Count;
        ties += s.Constraint_Count;
    }
    EXPECT_GT(parameters, 100);
    EXPECT_GT(ties, 20);
}

} // namespace
