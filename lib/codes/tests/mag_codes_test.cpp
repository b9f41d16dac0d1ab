// Codes of magnetic atoms and domain populations through the command-line reader: options and
// code-names, EQUAL ties in the dependent's own coefficient set, removals renumbering atoms and
// populations together, and the refusals of words that index nothing.
#include <gtest/gtest.h>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;
using TSML_Atoms::Mag_Atom_List_Type;
using TSML_Mag_Structures::Magnetic_Domain_Set_Type;

// Three magnetic atoms and three domains with two populations each share one code store, so a
// parameter number may belong to an atom field or to a population. Each test builds fresh jobs,
// and successive read calls on one job continue from the codes the previous call left.
struct Mag_Job {
    Code_Parser_State s = Store(64);
    Mag_Atom_List_Type atoms;
    Magnetic_Domain_Set_Type domains;

    Mag_Job() {
        TSML_Atoms::Allocate_Mag_Atom_List(3, atoms);
        const char* labels[] = {"Fe1", "Fe2", "Mn1234567"};
        for (int i = 0; i < 3; ++i) {
            auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
            a.Label = labels[i];
            a.N_Vk = 1;
            // The first component differs from atom to atom, so a stored value tells which field
            // it came from: Rx is 1.0 for Fe1, and for Fe2 it is 2.0 in the first set but 7.0 in
            // the second.
            a.SkR[0] = {1.0f + i, 2.0f, 3.0f};
            a.SkR_Spher[0] = {4.0f + i, 90.0f, 45.0f};
            a.SkI[0] = {0.5f, 0.25f, 0.125f};
            a.Mag_Phase[0] = 0.1f;
        }
        atoms.Atoms[1].N_Vk = 2; // Fe2 addresses its second set
        atoms.Atoms[1].SkR[1] = {7.0f, 8.0f, 9.0f};
        domains.num_domains = 3;
        domains.chirality = true;
        const char* pops[3][2] = {{"dom1", "dom1c"}, {"dom2", "dom2c"}, {"dom3", "dom3c"}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) {
                domains.labels[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = pops[i][j];
                // Populations run 0.1, 0.2, 0.3 by domain, with 0.01 added in the second column:
                // dom2c holds 0.21.
                domains.populations[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 0.1f * (i + 1) + j * 0.01f;
            }
    }

    // Returns the parser's message, or an empty string on success. The error state is global
    // rather than part of the job, so it is copied out here before another parser call can replace
    // it.
    std::string read(std::initializer_list<std::string> l) {
        const auto f = Lines(l);
        Read_Mag_Refine_Codes(s, f, 1, f.Line_Count, atoms, domains);
        return Code_Parser_Error.Err_Flag ? Code_Parser_Error.message() : std::string();
    }
    TSML_Atoms::Mag_Atom_Type& at(int n) { return atoms.Atoms[static_cast<std::size_t>(n - 1)]; }
    // Both indices count from 1: pop(2, 2) is the code of dom2c.
    int& pop(int i, int j) { return domains.pop_codes[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]; }

    // Every code in 0..count and every parameter carried by some field.
    bool consistent() {
        // Slot 0 absorbs uncoded fields, hence the extra element and a final loop that starts at
        // 1. With 5 parameters and only codes 0, 1, 2, 4 and 5 seen, slot 3 stays empty and the
        // check fails.
        std::vector<int> carried(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
        bool ok = true;
        const auto see = [&](int c) {
            // An out-of-range code is noted but not used as an index, so a stale number fails the
            // test instead of writing outside the array.
            if (c < 0 || c > s.Refinable_Count) ok = false;
            else carried[static_cast<std::size_t>(c)] = 1;
        };
        // The scan covers Max_Mag_Sets sets, not just the first N_Vk, so a number left too high in
        // a set the atom does not use is found as well.
        for (const auto& a : atoms.Atoms)
            for (int k = 0; k < TSML_Atoms::Max_Mag_Sets; ++k) {
                for (int j = 0; j < 3; ++j) see(a.SkR_Code[k][j]), see(a.SkI_Code[k][j]);
                see(a.Mag_Phase_Code[k]);
                for (int c : a.Basis_Coef_Code[k]) see(c);
            }
        for (int i = 1; i <= 3; ++i) see(pop(i, 1)), see(pop(i, 2));
        for (int p = 1; p <= s.Refinable_Count; ++p) ok = ok && carried[static_cast<std::size_t>(p)];
        return ok;
    }
};

TEST(MagCodes, OptionsAndCodeNamesRegisterInTheLastSet) {
    Mag_Job j;
    // Numbers follow the order of the words: Rx_Fe1 is 1 with the bounds and condition written
    // after it, Rxyz Fe2 adds 2 to 4, Ixyz Fe1 adds 5 to 7, Rm_Fe1 adds none and MagPh_Fe2 becomes
    // 8.
    EXPECT_EQ(j.read({"VARY Rx_Fe1 0.0 5.0 0.1 1 Rxyz Fe2 Ixyz Fe1", "VARY Rm_Fe1 MagPh_Fe2"}), "");
    ASSERT_EQ(j.s.Refinable_Count, 8);
    const char* names[] = {"Rx_Fe1", "Rx_Fe2", "Ry_Fe2", "Rz_Fe2", "Ix_Fe1", "Iy_Fe1", "Iz_Fe1", "MagPh_Fe2"};
    for (int p = 1; p <= 8; ++p) EXPECT_EQ(Name(j.s, p), names[p - 1]) << p;
    EXPECT_EQ(j.s.Refinable_Bounds[0], (std::array<float, 3>{0.0f, 5.0f, 0.1f}));
    EXPECT_EQ(j.s.Refinable_Bcond[0], 1);
    // Per-parameter arrays start at 0, so index 1 is parameter 2, Rx_Fe2; its owner is the atom
    // number counted from 1.
    EXPECT_EQ(j.s.Refinable_Owner[1], 2);
    // Fe2 is coded in its own last set (N_Vk 2), with that set's values.
    EXPECT_EQ(j.at(2).SkR_Code[1][0], 2);
    // The first set must stay uncoded. Its x value is 2.0, so the 7.0 below shows that the value
    // was taken from the second set.
    EXPECT_EQ(j.at(2).SkR_Code[0][0], 0);
    EXPECT_FLOAT_EQ(j.s.Refinable_Values[1], 7.0f);
    EXPECT_EQ(j.at(2).Mag_Phase_Code[1], 8);
    // Rm_ shares the code of the first real component, already coded: nothing new.
    EXPECT_EQ(j.at(1).SkR_Code[0][0], 1);
    // Bounds with one number.
    Mag_Job k;
    EXPECT_EQ(k.read({"VARY Rphi_Fe1 2.0"}), "");
    EXPECT_EQ(Name(k.s, 1), "Rphi_Fe1");
    // Rphi reads the second spherical component, 90.0 in the fixture, not a Cartesian one.
    EXPECT_FLOAT_EQ(k.s.Refinable_Values[0], 90.0f);
    // A lone number fills the first two entries and leaves the third at 0.
    EXPECT_EQ(k.s.Refinable_Bounds[0], (std::array<float, 3>{2.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(j.consistent() && k.consistent());
}

// Each case runs on a fresh job and checks the exact message, the parameters that remain and the
// consistency of the codes, because a refusal must not leave a half-registered parameter behind.
TEST(MagCodes, RefusalsNameTheWord) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
        int count;
    };
    // Reading stops at the refused word, but words accepted before it keep their parameters.
    // Rx_Fe9 comes first in its line, so the valid Rx_Fe1 after it is not coded (count 0), while
    // Rx_Mn1234567 precedes the unknown label and stays (count 1). FIX on the uncoded C11_Fe1 is
    // accepted and removes nothing.
    const std::vector<Case> cases{
        {{"VARY C10_Fe1"}, "Option Not defined by this type of variables", 0},
        {{"VARY Rx_Fe1", "FIX C10_Fe1"}, "Option not defined for this type of variable", 1},
        {{"VARY Rx_Fe1", "FIX C11_Fe1"}, "", 1},
        {{"VARY Q_Fe1"}, "Code-name not found for Q_Fe1", 0},
        {{"VARY Rx_Fe9 Rx_Fe1"}, " Atom label not found for Rx_Fe9 Rx_Fe1", 0},
        {{"VARY Fe1"}, "Option not defined", 0},
        {{"VARY 1 2 3 4 5"}, "Only numbers in 1 2 3 4 5", 0},
        // Labels are compared whole: longer labels can be named, prefixes never match.
        {{"VARY Rx_Mn1234567 Rx_Mn123456"}, " Atom label not found for Rx_Mn1234567 Rx_Mn123456", 1},
        {{"VARY Rx_Fe1", "EQUAL Rx_Fe1 Rx_Fe12"}, " Atom label not found for Rx_Fe12", 1},
        {{"EQUAL Rx_Fe1 Rx_Fe2"}, "No refinable parameter was selected for Rx_Fe1", 0},
        {{"EQUAL C10_Fe1 Rx_Fe2"}, "Incompatible Code-name for parameter name: C10_Fe1", 0},
        {{"EQUAL Rx_Fe1"}, "EQUAL keyword needs two labels: Rx_Fe1", 0},
        {{"EQUAL Fe1 Fe2"}, "The name Fe1 does not fit any known code-name of Tessera", 0},
        {{"VARY Rx_Fe1", "EQUAL Rx_Fe1 Fe2"}, "No Tessera code-name was found for Fe2", 1},
    };
    for (const Case& c : cases) {
        Mag_Job j;
        // The read helper takes an initializer list, which cannot be made from a vector at run
        // time, so the line block is filled by hand.
        const auto f = [&] {
            File_Lines_Type l;
            l.Lines = c.lines;
            l.Line_Count = static_cast<int>(l.Lines.size());
            return l;
        }();
        Read_Mag_Refine_Codes(j.s, f, 1, f.Line_Count, j.atoms, j.domains);
        EXPECT_EQ(Code_Parser_Error.Err_Flag ? Code_Parser_Error.message() : "", c.message) << c.lines.back();
        EXPECT_EQ(j.s.Refinable_Count, c.count) << c.lines.back();
        EXPECT_TRUE(j.consistent());
    }
}

TEST(MagCodes, AtomsWithoutCoefficientSetsAreSkippedOrRefused) {
    Mag_Job j;
    j.at(2).N_Vk = 0;
    // A set count of 13 is expected to behave like 0: the atom has no set that can be coded.
    j.at(3).N_Vk = 13;
    // An option without labels passes over atoms that have no usable set, whereas naming such an
    // atom in a code-name is an error.
    EXPECT_EQ(j.read({"VARY Rxyz"}), "");
    EXPECT_EQ(j.s.Refinable_Count, 3); // Fe1 only
    EXPECT_EQ(j.read({"VARY Rx_Fe2"}), "No Fourier coefficient set for magnetic atom Fe2");
    // The reference Rx_Fe1 is coded, so the refusal comes from the target; the count below shows
    // that no parameter was lost.
    EXPECT_EQ(j.read({"EQUAL Rx_Fe1 Rx_Mn1234567"}), "No Fourier coefficient set for magnetic atom Mn1234567");
    EXPECT_EQ(j.s.Refinable_Count, 3);
    // The list holds three atoms, so atom 4 is one past the end and must be refused before it is
    // used as an index.
    Mag_Codes_By_Option(j.s, 1, "var", 4, 0, {}, j.atoms);
    EXPECT_EQ(Code_Parser_Error.message(), "Number of atom no defined");
    EXPECT_TRUE(j.consistent());
}

TEST(MagCodes, EqualTiesTheDependentsOwnSetAndTakesItsPartnersAlong) {
    Mag_Job j;
    // Fe2's set is its second one; the tie must land there, where application and listing look.
    EXPECT_EQ(j.read({"VARY Rx_Fe1 Rx_Fe2", "EQUAL Rx_Fe2 Rx_Fe1 0.5"}), "");
    // Rx_Fe1 and Rx_Fe2 start as 1 and 2. The tie drops the dependent's parameter 1, so the
    // reference moves down to 1 and both fields carry that number.
    EXPECT_EQ(j.s.Refinable_Count, 1);
    EXPECT_EQ(j.s.Constraint_Count, 1);
    EXPECT_EQ(j.at(2).SkR_Code[1][0], 1);
    EXPECT_EQ(j.at(1).SkR_Code[0][0], 1);
    EXPECT_FLOAT_EQ(j.at(1).SkR_Mult[0][0], 0.5f);
    EXPECT_EQ(Name(j.s, 1), "Rx_Fe2");
    // Ry_Fe1 tied to Rz_Fe1 earlier: tying Rz_Fe1 to Ix_Fe2 brings Ry_Fe1 along in proportion.
    Mag_Job k;
    EXPECT_EQ(k.read({"VARY Ix_Fe2 Rz_Fe1", "EQUAL Rz_Fe1 Ry_Fe1 2.0", "EQUAL Ix_Fe2 Rz_Fe1 3.0"}), "");
    EXPECT_EQ(k.s.Refinable_Count, 1);
    EXPECT_EQ(k.at(1).SkR_Code[0][2], 1);
    EXPECT_EQ(k.at(1).SkR_Code[0][1], 1);
    // Ry_Fe1 first follows Rz_Fe1 with 2.0; when Rz_Fe1 is tied with 3.0, the factors multiply to
    // 6.0.
    EXPECT_FLOAT_EQ(k.at(1).SkR_Mult[0][1], 6.0f);
    EXPECT_EQ(k.s.Constraint_Count, 2);
    // Same field: the store is unchanged, only the multiplier is set again.
    EXPECT_EQ(k.read({"EQUAL Ix_Fe2 Ix_Fe2 0.25"}), "");
    // An ordinary tie deletes the dependent's own parameter. Here that is also the reference's, so
    // deleting it would leave the count at 0.
    EXPECT_EQ(k.s.Refinable_Count, 1);
    EXPECT_FLOAT_EQ(k.at(2).SkI_Mult[1][0], 0.25f);
    EXPECT_TRUE(j.consistent() && k.consistent());
}

TEST(MagCodes, RemovalRenumbersAtomsAndPopulationsTogether) {
    Mag_Job j;
    EXPECT_EQ(j.read({"VARY Rxyz Fe1 Magd dom2", "VARY Rx_Fe2"}), "");
    // Codes after the read: Fe1 holds 1 to 3, dom2 holds 4 and Rx_Fe2 holds 5, so the population
    // sits between two atoms' parameters.
    ASSERT_EQ(j.s.Refinable_Count, 5);
    EXPECT_EQ(j.pop(2, 1), 4);
    EXPECT_EQ(Name(j.s, 4), "dom2");
    // A population belongs to no atom, which is recorded as owner 0.
    EXPECT_EQ(j.s.Refinable_Owner[3], 0);
    EXPECT_EQ(j.s.Refinable_Bounds[3], (std::array<float, 3>{0.0f, 1.0f, 0.01f}));
    EXPECT_EQ(j.read({"FIX Rx_Fe1"}), "");
    EXPECT_EQ(j.s.Refinable_Count, 4);
    EXPECT_EQ(j.pop(2, 1), 3); // was left at 4, a parameter that then named Rx_Fe2
    EXPECT_EQ(j.at(2).SkR_Code[1][0], 4);
    // Rx_Fe1 is already free and is passed over. Removing the remaining two lowers dom2 from 3 to
    // 1 and Rx_Fe2 from 4 to 2.
    EXPECT_EQ(j.read({"FIX Rxyz Fe1"}), "");
    EXPECT_EQ(j.pop(2, 1), 1);
    EXPECT_EQ(j.at(2).SkR_Code[1][0], 2);
    EXPECT_TRUE(j.consistent());
    // Given the atoms alone, a removal that would shift a population's parameter is refused whole.
    Mag_Job k;
    EXPECT_EQ(k.read({"VARY Rx_Fe1 Magd dom1"}), "");
    // Here dom1 holds code 2 and would have to become 1, but without the domains that field cannot
    // be reached. The call returns false before changing the count or the atom's own code.
    EXPECT_FALSE(Delete_Mag_Code(k.s, 1, k.atoms));
    EXPECT_EQ(Code_Parser_Error.message(),
              "Parameter cannot be removed, later parameters belong to another object: Rx_Fe1");
    EXPECT_EQ(k.s.Refinable_Count, 2);
    EXPECT_EQ(k.at(1).SkR_Code[0][0], 1);
    // A code no field carries removes nothing.
    EXPECT_TRUE(Delete_Mag_Code(k.s, 7, k.atoms, &k.domains));
    EXPECT_EQ(k.s.Refinable_Count, 2);
    EXPECT_TRUE(k.consistent());
}

TEST(MagDomainCodes, LabelsInStorageOrderAndChirality) {
    Mag_Job j;
    // Codes follow the order of the domain table, not of the words. VARY accepts DOM1 for dom1 and
    // passes over an unknown label silently; EQUAL does neither.
    EXPECT_EQ(j.read({"VARY Magd dom2c DOM1 nothing"}), "");
    ASSERT_EQ(j.s.Refinable_Count, 2);
    EXPECT_EQ(Name(j.s, 1), "dom1");
    EXPECT_EQ(Name(j.s, 2), "dom2c");
    EXPECT_EQ(j.pop(2, 2), 2);
    EXPECT_EQ(j.read({"VARY Magd"}), ""); // no label: nothing
    EXPECT_EQ(j.s.Refinable_Count, 2);
    Mag_Job k;
    k.domains.chirality = false;
    // With chirality off, only the first population of each domain is coded, giving 3 parameters
    // and leaving the second column at 0.
    MagDom_Codes_By_Labels(k.s, 4, "var", "", k.domains);
    EXPECT_EQ(k.s.Refinable_Count, 3);
    EXPECT_EQ(k.pop(3, 1), 3);
    EXPECT_EQ(k.pop(1, 2), 0);
    EXPECT_EQ(k.s.Refinable_Bounds[0], (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    struct Direct {
        int key, domain, population;
        std::string message;
    };
    // Domain numbers must lie in 1 to 3, and population 2 exists only with chirality. The last
    // row, with key 1, reports no error, yet the count after the loop shows that it removes
    // nothing.
    for (const Direct& d : std::vector<Direct>{{4, 0, 1, "Number of domains no defined"},
                                               {4, 4, 1, "Number of domains no defined"},
                                               {4, 25, 1, "Number of domains no defined"},
                                               {4, 1, 2, "Number of domains no defined"}, // no chirality
                                               {4, 1, 3, "Number of domains no defined"},
                                               {2, 1, 1, "Option not defined"},
                                               {1, 1, 1, ""}}) {
        Set_MagDom_Code(k.s, d.key, "fix", d.domain, d.population, {}, k.domains);
        EXPECT_EQ(Code_Parser_Error.Err_Flag ? Code_Parser_Error.message() : "", d.message) << d.domain;
    }
    EXPECT_EQ(k.s.Refinable_Count, 3);
    EXPECT_TRUE(j.consistent() && k.consistent());
}

TEST(MagDomainCodes, EqualRelations) {
    Mag_Job j;
    // dom1 and dom2 start as 1 and 2. Tying dom1 to dom2 drops parameter 1, so dom2 becomes 1 and
    // dom1 follows it with factor 0.5.
    EXPECT_EQ(j.read({"VARY Magd dom1 dom2", "EQUAL dom2 dom1 0.5"}), "");
    EXPECT_EQ(j.s.Refinable_Count, 1);
    EXPECT_EQ(j.pop(2, 1), 1);
    EXPECT_EQ(j.pop(1, 1), 1);
    EXPECT_FLOAT_EQ(j.domains.pop_mult[0][0], 0.5f);
    // A later call reads EQUAL lines as atom ties until it meets a Magd piece of its own.
    EXPECT_EQ(j.read({"EQUAL dom2 dom3 dom3c"}), "The name dom2 does not fit any known code-name of Tessera");
    // The bare Magd codes nothing, but it switches the EQUAL lines that follow to domain
    // relations.
    EXPECT_EQ(j.read({"VARY Magd", "EQUAL dom2 dom3 dom3c"}), "");
    EXPECT_EQ(j.pop(3, 1), 1);
    EXPECT_EQ(j.pop(3, 2), 1);
    // One relation from the first read plus one for each of the two targets here.
    EXPECT_EQ(j.s.Constraint_Count, 3);
    // An EQUAL after a Magd piece is a domain relation even when it names atom fields.
    EXPECT_EQ(j.read({"VARY Rx_Fe1 Magd dom1", "EQUAL Rx_Fe1 Rx_Fe2"}), "The name Rx_Fe1 does not fit any known code-name of Tessera");

    // A word that names no population fails before its own parameter goes.
    struct Case {
        std::string line, message;
    };
    for (const Case& c : std::vector<Case>{{"EQUAL dom9 dom1 dom2", " Domain label not found for dom9"},
                                           {"EQUAL dom1 dom2 domx", " Domain label not found for domx"},
                                           {"EQUAL dom1 dom22", " Domain label not found for dom22"},
                                           {"EQUAL DOM1 dom2", "The name DOM1 does not fit any known code-name of Tessera"},
                                           {"EQUAL dom1 DOM2", "No Tessera code-name was found for DOM2"}}) {
        Mag_Job k;
        EXPECT_EQ(k.read({"VARY Magd dom1 dom2", c.line}), c.message);
        // Targets are tied one by one. In the domx line dom2 is already tied to dom1 when domx
        // fails, so one parameter remains and dom2 carries code 1; the other lines fail before any
        // tie.
        EXPECT_EQ(k.s.Refinable_Count, c.line == "EQUAL dom1 dom2 domx" ? 1 : 2) << c.line;
        EXPECT_EQ(k.pop(2, 1), c.line == "EQUAL dom1 dom2 domx" ? 1 : 2) << c.line;
        EXPECT_TRUE(k.consistent());
    }
}

} // namespace
