// Molecule blocks from held lines and from streams, and free-atom blocks.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "molecule_fixtures.hpp"
#include "molecules/molecule_conversions.hpp"
#include "molecules/molecule_readers.hpp"

using namespace molecule_test;

namespace {

struct Read_Result {
    bool ok;
    int first;
    Molecule_Type m;
};

Read_Result Read(const std::vector<std::string>& lines, int first = 1) {
    Read_Result r{false, first, {}};
    r.ok = Read_Molecule_Lines(lines, r.first, static_cast<int>(lines.size()), r.m);
    return r;
}

} // namespace

TEST(ReadMolecule, FailureTable) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
        int first;  // returned index
        int atoms;  // N_Atoms after the failure
    };
    const std::string pos = "Error reading the position and angles of the molecule: w";
    const std::string head = "MOLEX 1 w C";
    const std::string place = "0.5 0.5 0.5 10 20 30 E TLS";
    const std::string six = "0 0 0 0 0 0";
    const Case cases[] = {
        {{"nothing", "here"}, "Not found Molecule", 3, 0},
        {{"MOLE 3 benzene"}, "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! ", 1, 0},
        {{"  MOLE two b C  ! count"}, "Error reading the number of atoms in a molecule: MOLE two b C", 1, 0},
        {{"MOLE 0 b C"}, "Error reading the number of atoms in a molecule: MOLE 0 b C", 1, 0},
        {{"MOLE -2 b C"}, "Error reading the number of atoms in a molecule: MOLE -2 b C", 1, 0},
        {{"MOLE 2.5 b C"}, "Error reading the number of atoms in a molecule: MOLE 2.5 b C", 1, 0},
        {{"MOLE 1 benz xyz", "A1 C"}, "Coordinates Type for Molecule Unknown! ", 1, 1},
        {{"MOLE 5 benz xyz", "A1 C"}, "Coordinates Type for Molecule Unknown! ", 1, 0},
        {{"MOLE 2 w C", "O1 O 0 0 0", "! comment"}, "Error reading Molecule information! ", 4, 2},
        {{"MOLE 2 w C", "O1 O 0 0 0"}, "Error reading Molecule information! ", 1, 0},
        {{"MOLE 2000000000 w C", "O1 O"}, "Error reading Molecule information! ", 1, 0},
        {{head, "0.5 0.5 0.5 0 0 0 E"}, pos, 2, 1},
        {{head, "0.5 0.5 x 0 0 0 E TLS"}, pos, 2, 1},
        {{head, place, "0 0 0 0 0"}, pos, 3, 1},
        {{head, place, six, "1 2 3 4 5"}, "Error reading the tensor T of the molecule: w", 4, 1},
        {{head, place, six, six, "1 2 3 4 5 6 7"}, "Error reading the codes of tensor T of the molecule: w", 5, 1},
        {{head, place, six, six, six, "1"}, "Error reading the tensor L of the molecule: w", 6, 1},
        {{head, place, six, six, six, six, ""}, "Error reading the codes of the tensor L of the molecule: w", 7, 1},
        {{head, place, six, six, six, six, six, "1 2 3 4 5 6 7 8"}, "Error reading the tensor S of the molecule: w", 8, 1},
        {{head, place, six, six, six, six, six, "1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8 9 10"},
         "Error reading the code of tensor S of the molecule: w", 9, 1},
        {{"MOLE 1 w C", "C1 C VARY"}, "Error reading Molecule information (II)! ", 2, 1},
        {{"MOLE 1 w C", "C1 C 1 2 3 0 0 0 0.5 1 7"}, "Error reading the atoms in the molecule: w", 2, 1},
        {{"MOLE 1 w C", "C1 C 1 2 3 0 0 0 0.5 1 7 8 9 10 11 12 13 14"}, "Error reading the atoms in the molecule: w", 2, 1},
        {{"MOLE 1 w C", "C1 C a b c d e f g h i j k"}, "Error reading the atoms in the molecule: w", 2, 1},
        {{"MOLE 1 w Z", "C1 C 0 0 0 1 0 0  VARY ! first"}, "The Z-matrix connectivity is wrong: 0 0 0 1 0 0", 2, 1},
        {{"MOLE 1 w C", "C1 C 0 0 0 vary", "1 1 1 1"}, "Error reading the refinement codes of atoms in the molecule: w", 3, 1},
        {{"MOLE 1 w C", "C1 C 0 0 0 vary", "! only a comment"},
         "Error reading the refinement codes of atoms in the molecule: w", 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        Err_Molecule.reset();
        const Read_Result r = Read(c.lines);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(Err_Molecule.Err_Flag);
        EXPECT_EQ(Err_Molecule.Err_Text.str(), Tessera::fixed(c.message, 150));
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.m.N_Atoms, c.atoms);
        For_Each_Atom_Array(r.m, [&](const auto& a) { EXPECT_EQ(a.size(), static_cast<std::size_t>(c.atoms)); });
        if (c.atoms == 0) {
            EXPECT_EQ(r.m.Coordinates_Type, '\0');
        }
    }
    // The stream reader words two messages its own way.
    std::istringstream none("nothing\n"), bad("MOLE 1 w\n");
    Molecule_Type m;
    EXPECT_FALSE(Read_Molecule_File(none, m));
    EXPECT_EQ(Err_Molecule.message(), "Molecule not found in file!");
    EXPECT_FALSE(Read_Molecule_File(bad, m));
    EXPECT_EQ(Err_Molecule.message(), "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file!");
    std::istringstream huge("MOLE 2000000000 w C\nC1 C\n");
    EXPECT_FALSE(Read_Molecule_File(huge, m));
    EXPECT_EQ(Err_Molecule.message(), "Error reading Molecule information!");
}

TEST(ReadMolecule, ExtendedBlockWithTensorsAndCodes) {
    const std::vector<std::string> lines = {
        "title line",
        "! MOLEX 9 commented out",
        "   molex 3 \"my benzene ring\" cartesian   ! comment",
        "0.25 0.5 0.75  10 20 30  euler tls",
        "  ! a comment between block lines",
        "1 2 3 4 5 6",
        "0.1 0.2 0.3 0.01 0.02 0.03",
        "11 12 13 14 15 16",
        "0.11 0.12 0.13 0.14 0.15 0.16",
        "21 22 23 24 25 26",
        "1 2 3 4 5 6 7 8 9",
        "9 8 7 6 5 4 3 2 1",
        "C1   C  1.0 0.0 0.0",
        "C2 C 0 1.4 0 1 0 0 0.7 0.9 Vary ! trailing vary",
        "!",
        "  1 0 1 2 3 ",
        "H3 H 0 0 1 0 0 0 ! VARY in a comment",
        "next line, never taken"};
    const Read_Result r = Read(lines);
    ASSERT_TRUE(r.ok) << Err_Molecule.message();
    EXPECT_FALSE(Err_Molecule.Err_Flag);
    EXPECT_EQ(r.first, 17);
    const Molecule_Type& m = r.m;
    EXPECT_EQ(m.Molecule_Name.trimmed(), "my benzene ring");
    EXPECT_EQ(m.Coordinates_Type, 'C');
    EXPECT_EQ(m.Angles_Type, 'E');
    EXPECT_EQ(m.Thermal_Type.str(), "TLS");
    EXPECT_TRUE(m.In_Crystal);
    EXPECT_TRUE(m.Orient_Matrix_Set);
    EXPECT_EQ(m.Centre, (Vec3{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(m.Orient_Angles, (Vec3{10, 20, 30}));
    EXPECT_EQ(m.Centre_Mult, (Vec3{1, 2, 3}));
    EXPECT_EQ(m.Orient_Mult, (Vec3{4, 5, 6}));
    EXPECT_FLOAT_EQ(m.T_Tensor[5], 0.03f);
    EXPECT_EQ(m.T_Mult[0], 11.0f);
    EXPECT_FLOAT_EQ(m.L_Tensor[0], 0.11f);
    EXPECT_EQ(m.L_Mult[5], 26.0f);
    EXPECT_EQ(m.S_Tensor[1][0], 4.0f); // row by row
    EXPECT_EQ(m.S_Mult[2][2], 1.0f);
    const Mat3 want = Molecule_Rotation_Matrix('E', 10, 20, 30);
    EXPECT_EQ(m.Orient_Matrix, want);
    EXPECT_EQ(m.Atom_Label[1].trimmed(), "C2");
    EXPECT_EQ(m.Atom_Species[1].str(), "C   ");
    EXPECT_EQ(m.Atom_Conn[1], (Int3{1, 0, 0}));
    EXPECT_EQ(m.Atom_Biso[0], 0.5f);
    EXPECT_EQ(m.Atom_Occ[0], 1.0f);
    EXPECT_FLOAT_EQ(m.Atom_Biso[1], 0.7f);
    EXPECT_FLOAT_EQ(m.Atom_Occ[1], 0.9f);
    EXPECT_EQ(m.Atom_Coord_Mult[1], (Vec3{1, 0, 1}));
    EXPECT_EQ(m.Atom_Biso_Mult[1], 2.0f);
    EXPECT_EQ(m.Atom_Occ_Mult[1], 3.0f);
    EXPECT_EQ(m.Atom_Coord_Mult[2], (Vec3{0, 0, 0}));
    EXPECT_FALSE(m.Connectivity_Set); // atom 3 gives no references
    EXPECT_EQ(m.Atom_Coord_Code[1], (Int3{0, 0, 0}));
}

TEST(ReadMolecule, InstructionAndPositionWords) {
    struct Case {
        std::string head, place;
        char coord, angles;
        std::string thermal;
        bool extended;
    };
    const Case cases[] = {{"MOLECULE 1 benzene C", "", 'C', ' ', "   ", false},
                          {"Mole 1 b zmat", "", 'Z', ' ', "   ", false},
                          {"MOLEX 1 b F", "0 0 0 0 0 0 e T", 'F', 'E', "T  ", true},
                          {"MOLEX 1 b s", "0 0 0 0 0 0 polar LS", 'S', 'P', "LS ", true},
                          {"MOLEX 1 b c", "0 0 0 0 0 0 X none", 'C', 'P', "NON", true},
                          {"MOLEX 1 b c", "0 0 0 0 0 0 7 tl", 'C', 'P', "TL ", true}};
    for (const auto& c : cases) {
        std::vector<std::string> lines{c.head};
        if (c.extended) {
            lines.push_back(c.place);
            lines.push_back("0 0 0 0 0 0");
            if (c.thermal[0] == 'T') lines.insert(lines.end(), {"1 1 1 0 0 0", "0 0 0 0 0 0"});
            if (c.thermal[1] == 'L') lines.insert(lines.end(), {"1 1 1 0 0 0", "0 0 0 0 0 0"});
        }
        lines.push_back("A1 C 0 0 0");
        const Read_Result r = Read(lines);
        ASSERT_TRUE(r.ok) << c.head << ": " << Err_Molecule.message();
        EXPECT_EQ(r.m.Coordinates_Type, c.coord);
        EXPECT_EQ(r.m.Angles_Type, c.angles);
        EXPECT_EQ(r.m.Thermal_Type.str(), c.thermal);
        EXPECT_EQ(r.m.In_Crystal, c.extended);
        EXPECT_EQ(r.first, static_cast<int>(lines.size()));
    }
    // Names are cut to 20 characters.
    const Read_Result r = Read({"MOLE 1 \"a name of more than twenty\" C", "A1 C"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.m.Molecule_Name.trimmed(), "a name of more than");
}

TEST(ReadMolecule, AtomLines) {
    // A blank line is an atom; torsions are brought once into -180..180.
    const Read_Result r = Read({"MOLE 6 z Z", "A1 C", "A2 C 1.5 0 0 0 0 0", "A3 C 1.4 110 270 1 2",
                                "", "A5 C 1 100 -200 1 2 3", "A6 C 1 100 600 1 2 3"});
    ASSERT_FALSE(r.ok); // the blank fourth atom has no references
    EXPECT_EQ(Err_Molecule.message(), "The Z-matrix connectivity is wrong:");
    EXPECT_EQ(r.m.Atom_Conn[1], (Int3{1, 0, 0}));
    EXPECT_EQ(r.m.Atom_Coord[2][2], -90.0f);
    EXPECT_EQ(r.m.Atom_Label[3].str(), std::string(20, ' '));
    EXPECT_EQ(r.m.Atom_Biso[3], 0.5f);

    const Read_Result z = Read({"MOLE 6 z Z", "A1 C", "A2 C 1.5 0 0 0 0 0", "A3 C 1.4 110 270 1 2",
                                "A4 C 1 100 180 1 2 3", "A5 C 1 100 -200 1 2 3", "A6 C 1 100 600 1 2 3"});
    ASSERT_TRUE(z.ok) << Err_Molecule.message();
    EXPECT_EQ(z.m.Atom_Coord[3][2], 180.0f);
    EXPECT_EQ(z.m.Atom_Coord[4][2], 160.0f);
    EXPECT_EQ(z.m.Atom_Coord[5][2], 240.0f);
    EXPECT_TRUE(z.m.Connectivity_Set);

    const Read_Result bad4 = Read({"MOLE 4 z Z", "A1 C", "A2 C 1.5", "A3 C 1.4 110 0 1 2", "A4 C 1 100 60 1 2 0"});
    EXPECT_FALSE(bad4.ok);
    EXPECT_EQ(Err_Molecule.message(), "The Z-matrix connectivity is wrong: 1 100 60 1 2 0");

    // Cartesian molecules without references read, with the flag telling.
    for (int n : {1, 2, 3}) {
        std::vector<std::string> lines{"MOLE " + std::to_string(n) + " c C"};
        for (int i = 0; i < n; ++i) lines.push_back("C" + std::to_string(i) + " C " + std::to_string(i) + " 0 0");
        const Read_Result c = Read(lines);
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(c.m.Connectivity_Set, n < 3) << n;
    }
    // A line far beyond 150 characters is taken whole.
    const Read_Result wide = Read({"MOLE 1 w C", "C1 C" + std::string(200, ' ') + "1.5 2.5 3.5"});
    ASSERT_TRUE(wide.ok);
    EXPECT_EQ(wide.m.Atom_Coord[0], (Vec3{1.5f, 2.5f, 3.5f}));
}

TEST(ReadMolecule, IndicesAndStreams) {
    const std::vector<std::string> lines = {"x", "MOLE 1 a C", "A1 C 1 2 3", "MOLE 1 b C", "B1 C 4 5 6"};
    int first = 1;
    Molecule_Type m;
    ASSERT_TRUE(Read_Molecule_Lines(lines, first, 5, m));
    EXPECT_EQ(first, 3);
    first += 1;
    ASSERT_TRUE(Read_Molecule_Lines(lines, first, 5, m));
    EXPECT_EQ(m.Molecule_Name.trimmed(), "b");
    EXPECT_EQ(first, 5);
    first = 7;
    EXPECT_FALSE(Read_Molecule_Lines(lines, first, 5, m));
    EXPECT_EQ(first, 7);
    // The last index bounds the block.
    first = 2;
    EXPECT_FALSE(Read_Molecule_Lines(lines, first, 2, m));
    EXPECT_EQ(first, 2); // one atom announced, no line left: refused at once
    EXPECT_EQ(Err_Molecule.message(), "Error reading Molecule information!");

    std::istringstream in("MOLE 1 a C\r\nA1 C 1 2 3\r\nMOLE 1 b C\nB1 C 4 5 6");
    ASSERT_TRUE(Read_Molecule_File(in, m));
    EXPECT_EQ(m.Atom_Coord[0], (Vec3{1, 2, 3}));
    ASSERT_TRUE(Read_Molecule_File(in, m));
    EXPECT_EQ(m.Atom_Coord[0], (Vec3{4, 5, 6}));
    EXPECT_FALSE(Read_Molecule_File(in, m));
}

TEST(ReadFreeAtoms, CountLine) {
    struct Case {
        const char* text;
        bool ok;
        int count;
        const char* message;
    };
    const Case cases[] = {{"junk\n  ATOMS 1\nO1 O\n", true, 1, ""},
                          {"Atom 2.9\nO1 O\nO2 O\n", true, 2, ""},
                          {"ATOM 1 ! one atom\nO1 O\n", true, 1, ""},
                          {"ATOM 0\n", true, 0, ""},
                          {"ATOM -1\n", true, 0, ""},
                          {"ATOM 3 4\n", false, 0, "Number of Free atoms not found in file!"},
                          {"ATOM\n", false, 0, "Number of Free atoms not found in file!"},
                          {"no atoms\n", false, 0, "Atoms Information not found in file!"},
                          {"ATOM 3\nO1 O\n", false, 3, "Free atoms Information was incomplete"},
                          {"ATOM 2000000000\nO1 O\n", false, 2000000000, "Free atoms Information was incomplete"}};
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::vector<Atom_Type> atoms;
        int count = -5;
        EXPECT_EQ(Read_Free_Atoms(in, atoms, count), c.ok) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(Err_Molecule.message(), c.message);
        if (c.ok) {
            EXPECT_EQ(atoms.size(), static_cast<std::size_t>(c.count));
        }
    }
}

TEST(ReadFreeAtoms, AtomLinesAndCodes) {
    std::istringstream in("ATOM 7\n"
                          "O1 O 0.1 0.2\n"
                          "O2 O 0.1 0.2 0.3\n"
                          "Oxygen12 Fe3+ 0.1 0.2 0.3 1.5\n"
                          "O4 O 0.1 0.2 0.3 1.5 0.5 9 9\n"
                          "O5 O 0.1 0.2 0.3 vary\n"
                          "! skipped\n"
                          "1 1 0\n"
                          "O6 O 0.1 VARY 0.2 0.3\n"
                          "1 2 3 4 5\n"
                          "! a comment between atom lines\n"
                          "\n"
                          "O7 O 0.5 0.25 0.125\n"
                          "after\n");
    std::vector<Atom_Type> atoms(8);
    for (auto& a : atoms) {
        TSML_Atoms::Init_Atom(a);
        a.Biso_Mult = 7.0f;
    }
    int count = 0;
    ASSERT_TRUE(Read_Free_Atoms(in, atoms, count)) << Err_Molecule.message();
    ASSERT_EQ(count, 7);
    ASSERT_EQ(atoms.size(), 7u);
    EXPECT_EQ(atoms[0].X, (Vec3{0, 0, 0}));
    EXPECT_EQ(atoms[0].Biso, 0.0f);
    EXPECT_EQ(atoms[0].Occ, 1.0f);
    EXPECT_EQ(atoms[1].X, (Vec3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(atoms[2].Label.trimmed(), "Oxygen");
    EXPECT_EQ(atoms[2].Chem_Symbol.str(), "Fe");
    EXPECT_EQ(atoms[2].Biso, 1.5f);
    EXPECT_EQ(atoms[2].Occ, 1.0f);
    EXPECT_EQ(atoms[3].Occ, 0.5f);
    EXPECT_EQ(atoms[3].Biso_Mult, 7.0f); // no codes line: multipliers kept
    EXPECT_EQ(atoms[4].X_Mult, (Vec3{1, 1, 0}));
    EXPECT_EQ(atoms[5].X, (Vec3{0, 0, 0}));
    EXPECT_EQ(atoms[5].Occ_Mult, 5.0f);
    EXPECT_EQ(atoms[6].Label.trimmed(), "O7"); // the comment and the blank line are no atoms
    EXPECT_EQ(atoms[6].X, (Vec3{0.5f, 0.25f, 0.125f}));
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "after");

    for (const auto& [text, message] :
         {std::pair<const char*, const char*>{"ATOM 1\nO1 O 0 0 0 vary\n1 1 1 1\n",
                                              "Error reading the refinement codes of free atoms  "},
          {"ATOM 1\nO1 O 0 0 0 vary\n! end\n", "Error reading the refinement codes of free atoms "}}) {
        std::istringstream bad(text);
        EXPECT_FALSE(Read_Free_Atoms(bad, atoms, count));
        EXPECT_EQ(Err_Molecule.Err_Text.str(), Tessera::fixed(message, 150));
        EXPECT_EQ(count, 1);
    }
}
