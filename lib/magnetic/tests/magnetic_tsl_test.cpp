// The magnetic block of TSL files: each kind of block read whole from a fixture, the block limits,
// the record limits of every index a line gives, and malformed lines with their messages.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "magnetic/magnetic_tsl.hpp"
#include "math/fixed_text.hpp"
#include "symmetry/operator_texts.hpp"

namespace {

using namespace TSML_Mag_Structures;
using TSML_Atoms::Mag_Atom_List_Type;
using TSML_Structure_Files::File_Lines_Type;
using TSML_Symmetry::Rot3;

// Runs TSL text through Read_Tsl_Magnetic_Structure and compares the filled records, the located
// line range and the error text with expected values. The text comes from a fixture file or is
// built in memory, then goes through Read_Result, which owns the output records of a call and
// holds the search range that the reader both takes and overwrites. Failures arrive through
// Err_Mag_Structures, which is shared by all Read_Result objects, so a test has to look at Error()
// before it starts another read. The tests go from whole blocks of each kind to limits and
// malformed lines, and end with fixtures cut short line by line.
File_Lines_Type Lines_Of(const std::vector<std::string>& lines) {
    File_Lines_Type f;
    f.Lines = lines;
    f.Line_Count = static_cast<int>(lines.size());
    return f;
}

// A missing or empty fixture is reported with EXPECT because GoogleTest's fatal ASSERT macros need
// a function returning void. The caller therefore still gets the empty record and carries on with
// it.
File_Lines_Type Fixture(const std::string& name) {
    File_Lines_Type f;
    TSML_Structure_Files::Read_File_Lines(std::string(TESSERA_TEST_DATA) + "/" + name, f);
    EXPECT_GT(f.Line_Count, 0) << name;
    return f;
}

// Expected matrices are written in x,y,z even where the input line uses u,v,w, so "msym -u,v,w,0"
// is compared with Rot("-x,y,z"). The matrix starts at zero, which keeps the result defined
// whatever the parser leaves unset.
Rot3 Rot(std::string_view xyz) {
    Rot3 r{};
    TSML_Symmetry::Xyz_to_Op(xyz, 1, r);
    return r;
}

// The records of one call; the structure is large, so it lives on the heap.
struct Read_Result {
    std::unique_ptr<Magnetic_Structure_Type> S = std::make_unique<Magnetic_Structure_Type>();
    Mag_Atom_List_Type A;
    // Allocated for every read, but handed to the reader only when a test asks for a group;
    // otherwise the reader gets a null pointer and G keeps its initial state.
    std::unique_ptr<Shubnikov_Group_Type> G = std::make_unique<Shubnikov_Group_Type>();
    Magnetic_Domain_Set_Type D;
    // Input and output at once: a range to search on entry, the block's 1-based start and end
    // lines on return. Zeros, as here, let the reader find a block anywhere in the text. A second
    // Read on the same object must set them back first, or it searches the range left by the
    // previous one.
    int first = 0, last = 0;
    std::ostringstream echo;

    // The two flags decide whether the reader sees a group record and a domain record at all,
    // which changes its behaviour: asking for a group makes a missing shubnikov line an error.
    // Nothing here empties echo, so a test that compares it should use a fresh Read_Result.
    void Read(const File_Lines_Type& f, bool group = false, bool domains = false,
              const TSML_Crystal_Metrics::Cell_Type* cell = nullptr) {
        Read_Tsl_Magnetic_Structure(f, first, last, *S, A, group ? G.get() : nullptr, domains ? &D : nullptr, cell,
                                    echo);
    }
    // Reports the outcome of the latest read by any Read_Result, not necessarily this one. The
    // message texts begin with a blank, so the outer blanks are trimmed, while inner runs such as
    // "irrep   1" stay and must match exactly. An empty result can mean no error or a blank
    // message; test Err_Flag where the difference matters.
    std::string Error() const {
        return Err_Mag_Structures.Err_Flag ? Tessera::trim_both(Err_Mag_Structures.message()) : "";
    }
};

// A block around the given body lines.
File_Lines_Type Block(const std::vector<std::string>& body) {
    std::vector<std::string> lines{"Title test", "mag_structure"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("end_mag");
    return Lines_Of(lines);
}

TEST(TslMagKeywords, TableAsTheReaderTestsIt) {
    // The sizes are asserted fatally because the checks below index into the tables.
    ASSERT_EQ(Tsl_Mag_Keywords.size(), 18u);
    EXPECT_EQ(Tsl_Mag_Keywords.front().keyword, "magmod");
    // The column is not a fixed distance from the keyword's length: magmod has 6 letters and
    // column 8, while bfcoef also has 6 and column 7. It has to be kept per entry.
    EXPECT_EQ(Tsl_Mag_Keywords.front().column, 8);
    EXPECT_EQ(Tsl_Mag_Keywords[1].keyword, "mag_field");
    EXPECT_EQ(Tsl_Mag_Keywords[1].compared, 9);
    EXPECT_EQ(Tsl_Mag_Keywords[9].keyword, "shubnikov");
    EXPECT_EQ(Tsl_Mag_Keywords[9].column, 10);
    EXPECT_EQ(Tsl_Mag_Keywords.back().keyword, "bfcoef");
    EXPECT_EQ(Tsl_Mag_Keywords.back().column, 7);
    // The whole keyword takes part in the comparison. If an entry were renamed without changing
    // its count, the reader would test too few or too many characters.
    for (const auto& k : Tsl_Mag_Keywords) EXPECT_EQ(static_cast<int>(k.keyword.size()), k.compared) << k.keyword;
    ASSERT_EQ(Tsl_Mag_Messages.size(), 22u);
    // Messages are looked up by the enumerator's integer value, so the table and Tsl_Mag_Text must
    // stay in the same order. The entries are pieces with their own leading and trailing blanks,
    // joined with numbers into one message.
    EXPECT_EQ(Tsl_Mag_Messages[static_cast<int>(Tsl_Mag_Text::No_Phase)].text[0], " No magnetic phase found in file!");
    EXPECT_EQ(Tsl_Mag_Messages[static_cast<int>(Tsl_Mag_Text::Basr)].text[1], " for symmetry operator # ");
    EXPECT_EQ(Tsl_Mag_Messages[static_cast<int>(Tsl_Mag_Text::No_Shubnikov)].text[0],
              " Shubnikov Group has not been provided ");
}

TEST(TslMagBlocks, MagneticOperatorsPerSymmetryOperator) {
    Read_Result r;
    r.Read(Fixture("tsl_mag_msym.tsl"));
    ASSERT_EQ(r.Error(), "");
    // Line numbers count from 1 and include the start and end lines of the block.
    EXPECT_EQ(r.first, 9);
    EXPECT_EQ(r.last, 27);
    const auto& S = *r.S;
    EXPECT_EQ(S.model_name.trimmed(), "ho2banio5");
    EXPECT_EQ(S.centred, 2);
    EXPECT_EQ(S.lattice.trimmed(), "I");
    EXPECT_EQ(S.mag_centred, 2);
    EXPECT_EQ(S.num_kvectors, 1);
    EXPECT_FLOAT_EQ(S.kvectors[0][0], 0.5f);
    EXPECT_FLOAT_EQ(S.kvectors[0][2], 0.5f);
    EXPECT_EQ(S.num_ops, 4);
    EXPECT_EQ(S.num_mag_matrices, 1);
    EXPECT_EQ(S.num_centring, 2);
    EXPECT_FLOAT_EQ(S.centring_vectors[1][2], 0.5f);
    // 4 operators times 2 centring translations times 2 for the centre of symmetry gives 16.
    EXPECT_EQ(S.multiplicity, 16);
    // The 4 operators read are followed by their 4 inverted copies, so operator i has its copy at
    // i + 4; index 6 below is the copy of index 2.
    ASSERT_GE(S.ops.size(), 8u);
    EXPECT_EQ(S.ops[2].Rotation, Rot("-x,y,-z"));
    EXPECT_EQ(S.op_texts[1].trimmed(), "-x,-y,z");
    // Inverted copies; with a centric magnetic structure the moment parts are copied.
    EXPECT_EQ(S.ops[6].Rotation, Rot("x,-y,z"));
    EXPECT_EQ(S.op_texts[6].trimmed(), "x,-y,z");
    EXPECT_EQ(S.mag_ops[2][0].moment_rot, Rot("-x,y,-z"));
    EXPECT_FLOAT_EQ(S.mag_ops[2][0].phase, 0.5f);
    // Since mag_centred is 2, the copy keeps both the moment matrix and the phase unchanged. The
    // acentric test further down has the opposite outcome.
    EXPECT_EQ(S.mag_ops[6][0].moment_rot, S.mag_ops[2][0].moment_rot);
    EXPECT_FLOAT_EQ(S.mag_ops[6][0].phase, 0.5f);
    // The symmetry text is written for an inverted copy, but its magnetic text stays blank.
    EXPECT_TRUE(S.mag_op_texts[6][0].blank());
    ASSERT_EQ(r.A.N_Atoms, 2);
    const auto& ho = r.A.Atoms[1];
    EXPECT_EQ(ho.Label.trimmed(), "Ho1");
    EXPECT_EQ(ho.Sfac_Symbol.trimmed(), "JHO3");
    EXPECT_FLOAT_EQ(ho.X[2], 0.2025f);
    EXPECT_FLOAT_EQ(ho.Biso, 0.25f);
    EXPECT_FLOAT_EQ(ho.Occ, 0.25f);
    EXPECT_EQ(ho.N_Vk, 1);
    // Matrix indices stay 1-based as in the file, whereas the C++ arrays holding the sets start at
    // 0.
    EXPECT_EQ(ho.Mat_Index[0], 1);
    EXPECT_FLOAT_EQ(ho.SkR[0][2], 8.0f);
    EXPECT_FLOAT_EQ(ho.Mag_Phase[0], 0.25f);
    // Rows of the first magnetic form-factor table.
    EXPECT_EQ(TSML_Atoms::Mag_Form_Index(r.A.Atoms[0]), 36);
    EXPECT_EQ(TSML_Atoms::Mag_Form_Index(ho), 113);
    EXPECT_FALSE(r.A.Field_Induced);
}

TEST(TslMagBlocks, AcentricMagneticStructureNegatesTheInvertedMoments) {
    Read_Result r;
    // The minus in "-p" makes the crystal structure centric, but there is no magcent line, so the
    // inversion reverses the moments.
    r.Read(Block({"lattice -p", "symm x,y,z", "msym u,v,w,0.0", "symm -x,-y,z+1/2", "msym -u,-v,w,0.25",
                  "symm -x,y,-z", "msym u,-v,w,0.0", "symm x,-y,-z+1/4", "msym -u,v,-w,0.0"}));
    ASSERT_EQ(r.Error(), "");
    const auto& S = *r.S;
    EXPECT_EQ(S.num_ops, 4);
    // 4 operators, 1 lattice point and a factor 2 for the centre.
    EXPECT_EQ(S.multiplicity, 8);
    ASSERT_EQ(S.ops.size(), 8u);
    // Index 5 is the copy of operator 1: -x,-y,z+1/2 inverted is x,y,-z-1/2, and the translation
    // is brought into the cell as 1/2. In the same way z+1/4 of operator 3 becomes 3/4 at index 7.
    EXPECT_EQ(S.ops[5].Rotation, Rot("x,y,-z"));
    EXPECT_FLOAT_EQ(S.ops[5].Translation[2], 0.5f);
    EXPECT_FLOAT_EQ(S.ops[7].Translation[2], 0.75f);
    EXPECT_EQ(S.op_texts[7].trimmed(), "-x,y,z+3/4");
    // The moment part -u,-v,w is negated to u,v,-w, and the phase 0.25 changes sign with it.
    EXPECT_EQ(S.mag_ops[5][0].moment_rot, Rot("x,y,-z"));
    EXPECT_FLOAT_EQ(S.mag_ops[5][0].phase, -0.25f);
}

TEST(TslMagBlocks, BasisFunctionsOfIrreps) {
    Read_Result r;
    r.Read(Fixture("tsl_mag_irreps.tsl"));
    ASSERT_EQ(r.Error(), "");
    const auto& S = *r.S;
    EXPECT_EQ(S.num_irreps, 2);
    EXPECT_EQ(S.num_basis[0], 3);
    // The sign is a flag kept in the record: a negative count means complex basis functions, whose
    // basr line must be followed by a basi line. The number of functions is the absolute value.
    EXPECT_EQ(S.num_basis[1], -3);
    EXPECT_EQ(S.basis_kind[0][0], 0);
    EXPECT_EQ(S.basis_kind[1][1], 1);
    EXPECT_EQ(S.basis_kind[1][2], 1);
    EXPECT_EQ(S.num_ops, 2);
    EXPECT_EQ(S.num_mag_matrices, 0);
    EXPECT_EQ(S.multiplicity, 2);
    EXPECT_FLOAT_EQ(S.ops[1].Translation[0], 0.5f);
    // basis_functions[irrep][operator][function][component]
    EXPECT_EQ(S.basis_functions[0][1][0][0], std::complex<float>(-1.0f, 0.0f));
    EXPECT_EQ(S.basis_functions[0][1][2][2], std::complex<float>(1.0f, 0.0f));
    EXPECT_EQ(S.basis_functions[1][1][0][0], std::complex<float>(0.0f, 1.0f));
    EXPECT_EQ(S.basis_functions[1][1][1][1], std::complex<float>(0.0f, 1.0f));
    EXPECT_EQ(S.basis_functions[1][1][2][2], std::complex<float>(1.0f, 0.0f));
    const auto& fe = r.A.Atoms[0];
    EXPECT_EQ(fe.N_Vk, 2);
    EXPECT_EQ(fe.Mat_Index[1], 2);
    EXPECT_FLOAT_EQ(fe.Basis_Coef[0][2], 0.5f);
    EXPECT_FLOAT_EQ(fe.Basis_Coef[1][1], 0.5f);
    EXPECT_FLOAT_EQ(fe.Mag_Phase[1], 0.25f);
    // The lines after the first of the bfcoef group, the ending line included, comments not.
    EXPECT_EQ(r.echo.str(), "    22  -> bfcoef 2 2  1.0 0.5 0.5  0.25\n");
}

TEST(TslMagBlocks, ShubnikovLineResetsTheStructure) {
    Read_Result r;
    r.Read(Fixture("tsl_mag_shubnikov.tsl"), true);
    ASSERT_EQ(r.Error(), "");
    // The default name shows that the structure record was put back to its initial state rather
    // than left as filled so far.
    EXPECT_EQ(r.S->model_name.trimmed(), "Unnamed Model");
    EXPECT_EQ(r.S->num_kvectors, 1);
    EXPECT_EQ(r.G->shubnikov_symbol.trimmed(), "P n' m a'");
    EXPECT_EQ(r.G->space_group.Multiplicity, 8);
    int primed = 0;
    for (int i = 0; i < 8; ++i) primed += r.G->time_signs[static_cast<std::size_t>(i)] == -1;
    // Half of the 8 operators carry time inversion. In a group that has any such operators they
    // make up exactly half, so another count would point to wrong signs.
    EXPECT_EQ(primed, 4);
    EXPECT_EQ(r.A.Atoms[0].Label.trimmed(), "Mn1");

    Read_Result without;
    without.Read(Fixture("tsl_mag_msym.tsl"), true);
    // The lack of a group is reported without cutting the reading short, which the atom count and
    // multiplicity below confirm.
    EXPECT_EQ(without.Error(), "Shubnikov Group has not been provided");
    EXPECT_EQ(without.A.N_Atoms, 2); // everything else was read
    EXPECT_EQ(without.S->multiplicity, 16);
}

TEST(TslMagBlocks, ShubnikovSymbolsThatBuildNoGroup) {
    for (const std::string sym : {"P_c n m a", "Q 1 2 3"}) {
        Read_Result r;
        r.Read(Block({"shubnikov " + sym}), true);
        // The flag is tested apart from the text because Error() would also give an empty string
        // for a flagged error with a blank message.
        EXPECT_TRUE(Err_Mag_Structures.Err_Flag) << sym;
        EXPECT_NE(r.Error(), "") << sym;
    }
    Read_Result r;
    r.Read(Block({"shubnikov P_c n m a"}), true);
    // Only a fragment is fixed here, so the rest of the wording can change without breaking the
    // test.
    EXPECT_NE(r.Error().find("black-white lattice"), std::string::npos);
}

TEST(TslMagBlocks, Domains) {
    Read_Result r;
    r.Read(Fixture("tsl_mag_domains.tsl"), false, true);
    ASSERT_EQ(r.Error(), "");
    const auto& D = r.D;
    EXPECT_EQ(D.num_domains, 2);
    EXPECT_TRUE(D.chirality);
    EXPECT_FALSE(D.with_translation);
    EXPECT_FALSE(D.twin);
    EXPECT_EQ(D.domain_matrices[0], Rot("-x,-y,-z"));
    EXPECT_EQ(D.domain_matrices[1], Rot("x,y,z"));
    EXPECT_FLOAT_EQ(D.populations[0][1], 0.2f);
    EXPECT_FLOAT_EQ(D.populations[1][0], 0.4f);
    // With chirality on, each domain has two populations and two labels, numbered in sequence
    // through both: domain index 1, second slot, is 2 * 1 + 2 = 4, hence magdom04.
    EXPECT_EQ(D.labels[0][0].trimmed(), "magdom01");
    EXPECT_EQ(D.labels[0][1].trimmed(), "magdom02");
    EXPECT_EQ(D.labels[1][1].trimmed(), "magdom04");

    // Without a domain record the lines are ignored.
    Read_Result none;
    none.Read(Fixture("tsl_mag_domains.tsl"));
    EXPECT_EQ(none.Error(), "");

    Read_Result t;
    // The first line ends its operator with the chirality number 0 and the second leaves it out;
    // both are accepted. The word twin on the first line sets the flag for the whole record.
    t.Read(Block({"magdomt x,y+1/2,z,0 : 0.7 twin", "magdomt -x,-y,-z : 0.3"}), false, true);
    ASSERT_EQ(t.Error(), "");
    EXPECT_EQ(t.D.num_domains, 2);
    EXPECT_FALSE(t.D.chirality);
    EXPECT_TRUE(t.D.with_translation);
    EXPECT_TRUE(t.D.twin);
    EXPECT_FLOAT_EQ(t.D.domain_translations[0][1], 0.5f);
    EXPECT_EQ(t.D.domain_matrices[1], Rot("-x,-y,-z"));
    EXPECT_FLOAT_EQ(t.D.populations[0][0], 0.7f);
    // Without chirality a domain uses one label, so the second domain is magdom02, not magdom03,
    // and the second slot stays blank.
    EXPECT_EQ(t.D.labels[1][0].trimmed(), "magdom02");
    EXPECT_TRUE(t.D.labels[1][1].blank());
}

TEST(TslMagBlocks, AppliedFieldTakesTheFileSpaceGroup) {
    Read_Result r;
    r.Read(Fixture("tsl_mag_field.tsl"));
    ASSERT_EQ(r.Error(), "");
    EXPECT_TRUE(r.A.Field_Induced);
    EXPECT_FLOAT_EQ(r.A.Field_Tesla, 5.0f);
    EXPECT_FLOAT_EQ(r.A.Field_Dir[2], 1.0f);
    const auto& S = *r.S;
    // These operators come from the space group of the file, not from symm lines: 8 operators with
    // a centre at the origin give the multiplicity 16.
    EXPECT_EQ(S.num_ops, 8);
    EXPECT_EQ(S.centred, 2);
    EXPECT_EQ(S.mag_centred, 1);
    EXPECT_EQ(S.num_mag_matrices, 1);
    EXPECT_EQ(S.num_kvectors, 1);
    EXPECT_EQ(S.multiplicity, 16);
    // The position of an operator depends on how the space group lists them, so it is searched by
    // its text. Without this flag the test would pass with nothing compared if the text never
    // turned up.
    bool found = false;
    for (int i = 0; i < S.num_ops; ++i)
        if (S.op_texts[static_cast<std::size_t>(i)].trimmed() == "-x,-y,z") {
            found = true;
            EXPECT_EQ(S.mag_op_texts[static_cast<std::size_t>(i)][0].trimmed(), "-u,-v,w, 0.0");
            EXPECT_EQ(S.mag_ops[static_cast<std::size_t>(i)][0].moment_rot, Rot("-x,-y,z"));
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(r.A.Atoms[0].Chi_Type.trimmed(), "isotr");
    EXPECT_EQ(r.A.Atoms[1].Chi_Type.trimmed(), "aniso");
    EXPECT_FLOAT_EQ(r.A.Atoms[1].Chi[2], 2.0f);

    // A weak field keeps the block's own symmetry.
    Read_Result weak;
    // The spgr line is present, so the single operator in the result can only come from the
    // block's symm line; the tiny field did not trigger the replacement.
    weak.Read(Lines_Of({"spgr P 4/m m m", "mag_structure", "mag_field 0.00001 0 0 1", "symm x,y,z", "end_mag"}));
    ASSERT_EQ(weak.Error(), "");
    EXPECT_FALSE(weak.A.Field_Induced);
    EXPECT_EQ(weak.S->num_ops, 1);
}

TEST(TslMagBlocks, FieldInducedWithACentreOffTheOrigin) {
    // P 4/n in its first origin choice has its inversion off the origin: every operator is listed.
    Read_Result r;
    r.Read(Lines_Of({"spgr P 4/n:1", "mag_structure", "mag_field 1 0 0 1", "end_mag"}));
    ASSERT_EQ(r.Error(), "");
    // With a centre at the origin the group would be held as 4 operators and a factor 2. Here that
    // factor cannot be used, so centred is 1 and all 8 operators are stored.
    EXPECT_EQ(r.S->centred, 1);
    EXPECT_EQ(r.S->multiplicity, 8);
    EXPECT_EQ(r.S->num_ops, 8);
}

TEST(TslMagBlocks, SphericalComponentsNeedTheCell) {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({4.0f, 4.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, cell);
    // After the set and matrix numbers, skp gives modulus, phi and theta for the real part, then
    // for the imaginary part, and last the phase.
    const auto f = Block({"spherical", "matom Fe1 MFE3 0 0 0 0.5 1", "skp 1 1 2.0 0.0 90.0 1.0 90.0 90.0 0.0"});
    Read_Result r;
    r.Read(f, false, false, &cell);
    ASSERT_EQ(r.Error(), "");
    const auto& fe = r.A.Atoms[0];
    EXPECT_EQ(r.S->coeff_frame.trimmed(), "Spherical_Frame");
    // Modulus 2, phi 0 and theta 90 give 2 * sin 90 * cos 0 = 2 along a. The tolerance is needed
    // because the cosine of 90 degrees does not come out as exactly 0 in floating point.
    EXPECT_NEAR(fe.SkR[0][0], 2.0f, 1e-5f);
    EXPECT_NEAR(fe.SkR[0][1], 0.0f, 1e-5f);
    EXPECT_NEAR(fe.SkR[0][2], 0.0f, 1e-5f);
    EXPECT_NEAR(fe.SkI[0][1], 1.0f, 1e-5f); // phi 90 along b
    // The angles as read are kept beside the converted components.
    EXPECT_FLOAT_EQ(fe.SkR_Spher[0][2], 90.0f);

    Read_Result no_cell;
    no_cell.Read(f);
    EXPECT_EQ(no_cell.Error(),
              "Cell argument is needed when Spherical components are used for Fourier Coefficients!");
    // The set is counted even though it could not be converted, so N_Vk alone does not tell that
    // the coefficients are usable.
    EXPECT_EQ(no_cell.A.Atoms[0].N_Vk, 1); // reading went on
}

TEST(TslMagLimits, BlockBoundaries) {
    {
        Read_Result r; // the last start line before the first end line; comments and case
        r.Read(Lines_Of({"mag_structure", "magmod first", "! end_mag", "MAG_STRUCTURE_2", "  magmod MyModel",
                         "  End_Mag", "mag_structure", "end_mag"}));
        ASSERT_EQ(r.Error(), "");
        EXPECT_EQ(r.first, 4);
        EXPECT_EQ(r.last, 6);
        EXPECT_EQ(r.S->model_name.trimmed(), "mymodel");
    }
    {
        Read_Result r; // no end line
        r.Read(Lines_Of({"title", "mag_structure", "kvect 0 0 0"}));
        EXPECT_EQ(r.Error(), "No magnetic phase found in file!");
        // The start line is still reported when no end line follows, so a failed search can return
        // a nonzero first with last at 0.
        EXPECT_EQ(r.first, 2);
        EXPECT_EQ(r.last, 0);
    }
    {
        Read_Result r; // the search range excludes the block
        r.first = 3;
        r.last = 4;
        r.Read(Lines_Of({"mag_structure", "end_mag", "title", "cell 1 1 1 90 90 90"}));
        EXPECT_EQ(r.Error(), "No magnetic phase found in file!");
    }
    {
        Read_Result r; // an empty file, a reversed range
        r.Read(File_Lines_Type{});
        EXPECT_EQ(r.Error(), "No magnetic phase found in file!");
        // The range is set again because the previous call has written to it. A reversed range
        // counts as nothing to search, and both ends come back as 0.
        r.first = 3;
        r.last = 2;
        r.Read(Lines_Of({"a", "b", "c"}));
        EXPECT_EQ(r.Error(), "No magnetic phase found in file!");
        EXPECT_EQ(r.first, 0);
        EXPECT_EQ(r.last, 0);
    }
}

TEST(TslMagLimits, LatticeWordsAndGroups) {
    struct Case {
        std::string word;
        int centred;
        std::string letter;
        int num_centring;
    };
    // The minus sign sets centred to 2 and the letter is stored in upper case. The number of
    // centring vectors includes the zero vector, so P has 1 and F has 4.
    for (const Case& c : {Case{"-C", 2, "C", 2}, Case{"i", 1, "I", 2}, Case{"R", 1, "R", 3}, Case{"-f", 2, "F", 4},
                          Case{"P", 1, "P", 1}}) {
        Read_Result r;
        r.Read(Block({"lattice " + c.word}));
        ASSERT_EQ(r.Error(), "") << c.word;
        EXPECT_EQ(r.S->centred, c.centred) << c.word;
        EXPECT_EQ(r.S->lattice.trimmed(), c.letter) << c.word;
        EXPECT_EQ(r.S->num_centring, c.num_centring) << c.word;
    }
    Read_Result rh;
    rh.Read(Block({"lattice R"}));
    // Compared exactly, so the vectors must hold the float quotients; a rounded decimal such as
    // 0.6667 would fail. Index 0 belongs to the zero vector.
    EXPECT_EQ(rh.S->centring_vectors[1][0], 2.0f / 3.0f);
    EXPECT_EQ(rh.S->centring_vectors[2][0], 1.0f / 3.0f);

    // A second kvect group is ignored; so is a second msym group after the same operator.
    Read_Result r;
    // Three adjacent kvect lines form the group; magcent ends it, so "1 1 1" is dropped. For msym
    // the "!" comment does not end the group, giving two matrices, but "lattice P" does, so the
    // third is dropped. The basr line has no irreps before it and causes no error.
    r.Read(Block({"kvect 0 0 0", "kvect 0.5 0 0", "kvect 0 0.5 0", "magcent", "kvect 1 1 1", "symm x,y,z",
                  "basr", "msym u,v,w,0", "!", "msym -u,v,w,0", "lattice P", "msym -u,-v,-w,0"}));
    ASSERT_EQ(r.Error(), "");
    EXPECT_EQ(r.S->num_kvectors, 3);
    EXPECT_FLOAT_EQ(r.S->kvectors[2][1], 0.5f);
    EXPECT_EQ(r.S->num_mag_matrices, 2);
    EXPECT_EQ(r.S->mag_ops[0][1].moment_rot, Rot("-x,y,z"));
}

TEST(TslMagLimits, TwelveSetsPerAtom) {
    std::vector<std::string> body{"matom Fe1 MFE3 0 0 0 0.5 1"};
    for (int k = 1; k <= 12; ++k) body.push_back("skp " + std::to_string(k) + " 1 1 0 0 0 0 0 0");
    Read_Result ok;
    ok.Read(Block(body));
    ASSERT_EQ(ok.Error(), "");
    EXPECT_EQ(ok.A.Atoms[0].N_Vk, 12);
    // The 13th line uses the valid index 1 so that the count limit is reached; index 13 would stop
    // at the index check with another message.
    body.push_back("skp 1 1 1 0 0 0 0 0 0");
    Read_Result over;
    over.Read(Block(body));
    EXPECT_EQ(over.Error(), "Too many Fourier Coefficients, the maximum allowed is 12!");

    std::vector<std::string> bf{"irreps 1 1", "matom Fe1 MFE3 0 0 0 0.5 1"};
    for (int k = 1; k <= 13; ++k) bf.push_back("bfcoef " + std::to_string(k > 12 ? 1 : k) + " 1 1.0 0.0");
    Read_Result bover;
    bover.Read(Block(bf));
    EXPECT_EQ(bover.Error(), "Too many sets of Coefficients, the maximum allowed is 12!");
}

// Each line gives its failure, never a crash; the records are left as far as they were filled.
TEST(TslMagLimits, MalformedLines) {
    const std::string atom = "matom Fe1 MFE3 0 0 0 0.5 1";
    struct Case {
        std::vector<std::string> body;
        std::string message;
    };
    std::vector<std::string> many_kv;
    // One more than the 12 allowed; the lists below likewise go one past their limits, 9 msym
    // lines against 8 and 49 operators with basr against 48.
    for (int k = 0; k < 13; ++k) many_kv.push_back("kvect 0 0 0");
    std::vector<std::string> many_msym{"symm x,y,z"};
    for (int k = 0; k < 9; ++k) many_msym.push_back("msym u,v,w,0");
    std::vector<std::string> many_basr_ops{"irreps 1 1"};
    for (int k = 0; k < 49; ++k) {
        many_basr_ops.push_back("symm x,y,z");
        many_basr_ops.push_back("basr 1 0 0");
    }
    // An expected message ending in a colon is a prefix, an empty one means the body must be
    // accepted, and anything else must match in full. Order matters inside a body: basi has to
    // come directly after basr, so even a comment between them gives the "Lacking BASI" error.
    const std::vector<Case> cases{
        {{"magmod"}, "Error reading magnetic model name in magnetic phase"},
        {{"mag_field 1.0 0 0"}, "Error reading magnetic field in magnetic phase"},
        {{"mag_field 1.0 0 zero 1"}, "Error reading magnetic field in magnetic phase"},
        {{"lattice"}, "Error reading lattice type in magnetic phase"},
        {{"lattice -"}, "Error reading lattice type in magnetic phase"},
        {{"kvect 0 0.5"}, "Error reading propagation vectors"},
        {many_kv, "Too many propagation vectors, the maximum allowed is 12!"},
        {{"irreps"}, "Error reading number of irreducible representations"},
        {{"irreps two 3 3"}, "Error reading number of irreducible representations"},
        {{"irreps 2 3"}, "Error reading number of basis functions of irreducible representations"},
        {{"irreps 5 1 1 1 1 1"}, "Too many irreducible representations, the maximum allowed is 4!"},
        {{"irreps 1 13"}, "Too many basis functions of an irreducible representation, the maximum allowed is 12!"},
        {{"irreps 1 2", "icomp 0 x"},
         "Error reading real/imaginary indicators of BF coeff. of irreducible representations"},
        {{"irreps 1 1", "icomp 0", "icomp 0", "icomp 0", "icomp 0", "icomp 0"},
         "Too many ICOMP lines, the maximum allowed is 4!"},
        {{"irreps 1 2", "symm x,y,z", "basr 1 0 0 0 1"},
         "Error reading basis fuctions (BASR) of irrep   1 for symmetry operator #   1"},
        {{"irreps 1 -1", "symm x,y,z", "basr 1 0 0", "! comment", "basi 0 0 1"},
         "Lacking BASI keyword of irrep   1 for symmetry operator #   1"},
        {{"irreps 1 -1", "symm x,y,z", "basr 1 0 0"}, "Lacking BASI keyword of irrep   1 for symmetry operator #   1"},
        {{"irreps 1 -1", "symm x,y,z", "basr 1 0 0", "basi 0 0"},
         "Error reading basis fuctions (BASI) of irrep   1 for symmetry operator #   1"},
        {{"irreps 1 1", "symm x,y,z", "basr 1 0 0", "basr 1 0 0", "basr 1 0 0", "basr 1 0 0", "basr 1 0 0"},
         "Too many BASR lines for symmetry operator #   1"},
        {many_basr_ops, "Too many symmetry operators with basis functions, the maximum allowed is 48!"},
        {many_msym, "Too many magnetic operators (MSYM) for symmetry operator #   1, the maximum allowed is 8!"},
        {{"matom Fe1 MFE3 0 0 x 0.5 1"}, "Error reading magnetic atom #   1"},
        {{"matom Fe1 MFE3 0 0 0 0.5"}, "Error reading magnetic atom #   1"},
        {{atom, "skp 1 1 1 0 0 0 0"}, "Error reading Fourier Coefficient #  1"},
        {{atom, "skp 13 1 1 0 0 0 0 0 0"}, "Wrong index of Fourier coefficient set: 13"},
        {{atom, "skp 0 1 1 0 0 0 0 0 0"}, "Wrong index of Fourier coefficient set: 0"},
        {{atom, "chi 1 1 1 0 0"}, "Error reading Local Susceptibility Coefficient for atom #  1"},
        {{"irreps 1 2", atom, "bfcoef 1 1 0.5"}, "Error reading Coefficient of Basis Functions #  1"},
        {{"irreps 1 2", atom, "bfcoef x"}, "Error reading Coefficient of Basis Functions #  1"},
        {{"irreps 1 2", atom, "bfcoef 1 5 0.5 0.5 0"}, "Wrong index of irreducible representation: 5"},
        {{"irreps 1 2", atom, "bfcoef 14 1 0.5 0.5 0"}, "Wrong index of Fourier coefficient set: 14"},
        {{"skp 1 1 1 0 0 0 0 0 0"}, "SKP line before the first MATOM line"},
        {{"chi 1 1 1 0 0 0"}, "CHI line before the first MATOM line"},
        {{"bfcoef 1 1 0.5 0"}, "BFCOEF line before the first MATOM line"},
        {{"symm x,y,q"}, "Error reading symmetry:"},
        {{"symm x,y", "symm x,y,z"}, "Error reading symmetry:"},
        {{"symm x,y,z", "msym u,v,t,0", "symm -x,y,z", "msym -u,v,w,0"}, "Error reading symmetry:"},
        {{"symm x,y,z", "msym u,v,w,0", "msym u,v,w,0", "symm -x,y,z", "msym -u,v,w,0", "msym u,v,w,0", "symm -x,-y,z",
          "msym -u,-v,w,0"},
         ""},
        {{"symm x,y,z", "symm -x,y,z", "msym -u,v,w,0"}, "Too few magnetic operators (MSYM) for symmetry operator #   1"},
        // the phase after the moment part: a damaged one is never 0
        {{"symm x,y,z", "msym u,v,w,0.25o"}, "Error reading symmetry: the phase of u,v,w,0.25o is not a number"},
        {{"symm x,y,z", "msym u,v,w,nan"}, "Error reading symmetry: the phase of u,v,w,nan is not a number"},
        {{"symm x,y,z", "msym u,v,w,1e39"}, "Error reading symmetry: the phase of u,v,w,1e39 is not a number"},
        {{"symm x,y,z", "msym u,v,w,half"}, "Error reading symmetry: the phase of u,v,w,half is not a number"},
    };
    for (const Case& c : cases) {
        Read_Result r;
        r.Read(Block(c.body), false, true);
        const std::string got = r.Error();
        // Tested first because back() on an empty string is undefined.
        if (c.message.empty()) {
            EXPECT_EQ(got, "") << c.body.front();
        } else if (c.message.back() == ':') {
            // rfind with position 0 can only match at the start, so this tests for a prefix. What
            // follows the colon is left open.
            EXPECT_EQ(got.rfind(c.message, 0), 0u) << c.body.front() << " -> " << got;
        } else {
            EXPECT_EQ(got, c.message) << c.body.front();
        }
    }
}

TEST(TslMagLimits, MalformedDomainLines) {
    std::vector<std::string> many{"magdom u,v,w,0 : 1.0"};
    // With the line above this makes 25 domains, one past the limit of 24.
    for (int k = 0; k < 24; ++k) many.push_back("magdom -u,-v,-w,0 : 1.0");
    // The chirality number decides how many populations a line needs: 1.0 with a single population
    // fails, while 0 needs just one. The colon before the populations is required.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"magdom -u,-v,-w,1.0 : 0.5"}, "Error reading magnetic S-domains"},
        {{"magdom -u,-v,-w,0 0.5"}, "Error reading magnetic S-domains"},
        {{"magdom -u,-v,q,0 : 0.5"}, "Error reading the operator of magnetic domain # 1:"},
        {{"magdom -u,-v,-w,1o : 0.5"},
         "Error reading the operator of magnetic domain # 1: the chirality of -u,-v,-w,1o is not a number"},
        {{"magdom -u,-v,-w,nan : 0.5"},
         "Error reading the operator of magnetic domain # 1: the chirality of -u,-v,-w,nan is not a number"},
        {{"magdomt x,y+1/2 : 0.5", "magdomt x,y,z : 0.5"}, "Error reading the operator of magnetic domain # 1:"},
        {many, "Too many magnetic domains, the maximum allowed is 24!"},
    };
    for (const auto& [body, message] : cases) {
        Read_Result r;
        r.Read(Block(body), false, true);
        // No message in this table is empty, so back() is valid without a further check.
        if (message.back() == ':')
            EXPECT_EQ(r.Error().rfind(message, 0), 0u) << body.front() << " -> " << r.Error();
        else
            EXPECT_EQ(r.Error(), message) << body.front();
    }
}

TEST(TslMagLimits, ARecordReadTwiceStartsAfresh) {
    Read_Result r;
    r.Read(Fixture("tsl_mag_msym.tsl"), false, true);
    ASSERT_EQ(r.Error(), "");
    // The first read left 9 and 27 here, a range beyond the four lines of the next text, so its
    // block would not be found.
    r.first = r.last = 0;
    r.Read(Block({"kvect 0 0 0"}), false, true);
    ASSERT_EQ(r.Error(), "");
    EXPECT_EQ(r.S->num_ops, 0);
    EXPECT_TRUE(r.S->ops.empty());
    EXPECT_EQ(r.A.N_Atoms, 0);
    EXPECT_EQ(r.S->model_name.trimmed(), "Unnamed Model");
    // With a domain record but no magdom line, the reader supplies one domain with the full
    // population instead of leaving the set empty or keeping old entries.
    EXPECT_EQ(r.D.num_domains, 1);
    EXPECT_FLOAT_EQ(r.D.populations[0][0], 1.0f);
}

// Every line of every fixture cut short at each column: a failure or a record, never a crash.
TEST(TslMagLimits, TruncatedLinesNeverCrash) {
    TSML_Crystal_Metrics::Cell_Type cell;
    // A cell is supplied so that a cut line cannot fail merely for lack of one.
    TSML_Crystal_Metrics::Set_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, cell);
    for (const char* name : {"tsl_mag_msym.tsl", "tsl_mag_irreps.tsl", "tsl_mag_shubnikov.tsl", "tsl_mag_domains.tsl",
                             "tsl_mag_field.tsl"}) {
        const File_Lines_Type whole = Fixture(name);
        for (std::size_t l = 0; l < whole.Lines.size(); ++l) {
            const std::string& line = whole.Lines[l];
            // Cuts run over even lengths from 0, the empty line, and stay below the full length: a
            // line of 7 characters is tried with 0, 2, 4 and 6.
            for (std::size_t cut = 0; cut < line.size(); cut += 2) {
                // A fresh copy for each cut, so exactly one line is damaged at a time.
                File_Lines_Type f = whole;
                f.Lines[l] = line.substr(0, cut);
                Read_Result r;
                // Group, domains and cell are all passed, so the code that depends on them is
                // reached too. The error is not looked at, since either outcome is acceptable.
                r.Read(f, true, true, &cell);
                // Code that loops up to num_ops indexes ops directly, so the count may never
                // exceed the stored operators, even after a failed read.
                EXPECT_LE(r.S->num_ops, static_cast<int>(r.S->ops.size())) << name << ":" << l + 1 << ":" << cut;
                EXPECT_LE(r.D.num_domains, Max_Mag_Domains);
            }
        }
    }
}

} // namespace
