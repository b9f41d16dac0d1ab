// Molecules of TSL files: blocks, XYZ_FRAME placement, counting and errors, molecular-crystal front end.
#include <gtest/gtest.h>

#include <cmath>

#include "molecules/molecule_records.hpp"
#include "structfiles/molecular_tsl.hpp"
#include "test_support.hpp"

using namespace sf_test;

namespace {
// The text goes in as lines the caller already holds, so "memory" is only a name and no file is
// opened. Line_Count is a separate field and has to match Lines. Failures are left in the global
// Err_Structfile, which each test checks after the call.
Molecular_Crystal_Type read_crystal(const std::string& text, const char* mode = "tsl") {
    Molecular_Crystal_Type c;
    File_Lines_Type fl;
    fl.Lines = split_lines(text);
    fl.Line_Count = static_cast<int>(fl.Lines.size());
    Read_Structure_File("memory", c, mode, 1, nullptr, &fl);
    return c;
}
// Ends with a newline so that blocks can be appended directly. It holds one free atom, Na1, and
// its title contains the word MOLECULE to show that a title opens no block.
const std::string Head = "TITLE a MOLECULE in the title\nCELL 10 10 10 90 90 90\nSPGR P 1\nATOM Na1 Na 0.5 0.5 0.5\n";
const std::string Water = "MOLE 1 water C\nO1 O 0 0 0\n";
} // namespace

TEST(MolecularTsl, BlocksFramesAndFreeAtoms) {
    // Only the first block has an XYZ_FRAME line, so the second shows that a frame does not carry
    // over to the next molecule.
    Molecular_Crystal_Type c =
        read_crystal(Head + Water + "XYZ_FRAME 0.1 0 0  0 0.1 0  0.2 0.3 0.4\n" + "MOLE 1 second C\nN1 N 0 0 0\n");
    ASSERT_FALSE(Err_Structfile.Err_Flag) << Err_Structfile.message();
    EXPECT_EQ(c.N_Free_Atoms, 1);
    ASSERT_EQ(c.N_Molecules, 2); // the title does not count
    EXPECT_EQ(c.Molecules[0].Molecule_Name.trimmed(), "water");
    // The centre is the last triple of the nine frame numbers, 0.2 0.3 0.4.
    EXPECT_FLOAT_EQ(c.Molecules[0].Centre[2], 0.4f);
    EXPECT_TRUE(c.Molecules[0].Orient_Matrix_Set);
    EXPECT_FALSE(c.Molecules[1].Orient_Matrix_Set);
    EXPECT_TRUE(c.Molecules[1].In_Crystal); // the cell is set
    EXPECT_EQ(c.Molecules[1].Molecule_Name.trimmed(), "second");
}

TEST(MolecularTsl, ErrorsStand) {
    // A failing second block: one molecule kept and the molecule reader's message.
    Molecular_Crystal_Type c = read_crystal(Head + Water + "MOLE 3 benzene\n" + "MOLE 1 third C\nC1 C 0 0 0\n");
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    // The second header lacks its coordinates type. Reading stops there, so the well-formed third
    // block is not counted either, and the free atom Na1 is not reported.
    EXPECT_EQ(c.N_Molecules, 1);
    EXPECT_EQ(c.N_Free_Atoms, 0);
    EXPECT_EQ(Err_Structfile.message(), "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found!");
    // A structure error is not cleared by a good block.
    Molecular_Crystal_Type d = read_crystal("CELL 10 10 10 90 90 90\n" + Water);
    // This text has no SPGR line, while its molecule block is the same one that reads without
    // error above.
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    EXPECT_EQ(Err_Structfile.message(), " Problems reading the Space Group symbol/number");
    EXPECT_EQ(d.N_Free_Atoms, 0);
    // Other modes read no molecules.
    Molecular_Crystal_Type e = read_crystal(Head + Water, "cif");
    EXPECT_EQ(e.N_Molecules, 0);
}

#include <sstream>

#include "structfiles/tsl_writers.hpp"

TEST(MolecularTsl, WrittenCrystalReadsBack) {
    // The six placement numbers all differ, so a value that is dropped or swapped in writing shows
    // up in the comparisons below.
    Molecular_Crystal_Type c = read_crystal(Head + "MOLEX 2 water C\n0.1 0.2 0.3 10 20 30 E T\n1 1 1 0 0 0\n"
                                                   "1 1 1 0 0 0\n0 0 0 0 0 0\nO1 O 0 0 0\nH1 H 0.96 0 0 1 0 0\n");
    ASSERT_FALSE(Err_Structfile.Err_Flag) << Err_Structfile.message();
    ASSERT_EQ(c.N_Molecules, 1);
    std::ostringstream out;
    Write_Tsl_Molcrys(out, c, "crystal");
    Molecular_Crystal_Type d = read_crystal(out.str());
    ASSERT_FALSE(Err_Structfile.Err_Flag) << Err_Structfile.message() << "\n" << out.str();
    EXPECT_EQ(d.N_Free_Atoms, 1);
    ASSERT_EQ(d.N_Molecules, 1);
    const auto& a = c.Molecules[0];
    const auto& b = d.Molecules[0];
    EXPECT_EQ(b.N_Atoms, 2);
    EXPECT_EQ(b.Molecule_Name.trimmed(), "water");
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(a.Centre[k], b.Centre[k]);
        EXPECT_FLOAT_EQ(a.Orient_Angles[k], b.Orient_Angles[k]);
        // Index 1 is H1, at 0.96 0 0. O1 sits at the origin and would match even if its
        // coordinates were lost.
        EXPECT_FLOAT_EQ(a.Atom_Coord[1][k], b.Atom_Coord[1][k]);
    }
    EXPECT_EQ(b.Atom_Conn[1], a.Atom_Conn[1]);
    // No free atoms, two molecules: header and two MOLEX blocks, no "No atoms" line.
    Molecular_Crystal_Type two = d;
    // Counts and vectors are separate fields and must be changed together. Pushing back an element
    // of the same vector is allowed by the standard, even when the storage grows.
    two.N_Free_Atoms = 0;
    two.Free_Atoms.clear();
    two.Molecules.push_back(two.Molecules[0]);
    two.N_Molecules = 2;
    std::ostringstream o2;
    Write_Tsl_Molcrys(o2, two);
    EXPECT_EQ(o2.str().find("No atoms"), std::string::npos);
    // The match includes the writer's exact column spacing and the blank-only line end before the
    // block, so a change of layout fails here.
    EXPECT_NE(o2.str().find(" \nMOLEX    2  water  C\n"), std::string::npos);
}
