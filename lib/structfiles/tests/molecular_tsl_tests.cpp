// Molecules of TSL files: blocks, XYZ_FRAME placement, counting and errors, molecular-crystal front end.
#include <gtest/gtest.h>

#include <cmath>

#include "molecules/molecule_records.hpp"
#include "structfiles/molecular_tsl.hpp"
#include "test_support.hpp"

using namespace sf_test;

namespace {
Molecular_Crystal_Type read_crystal(const std::string& text, const char* mode = "tsl") {
    Molecular_Crystal_Type c;
    File_Lines_Type fl;
    fl.Lines = split_lines(text);
    fl.Line_Count = static_cast<int>(fl.Lines.size());
    Read_Structure_File("memory", c, mode, 1, nullptr, &fl);
    return c;
}
const std::string Head = "TITLE a MOLECULE in the title\nCELL 10 10 10 90 90 90\nSPGR P 1\nATOM Na1 Na 0.5 0.5 0.5\n";
const std::string Water = "MOLE 1 water C\nO1 O 0 0 0\n";
} // namespace

TEST(MolecularTsl, BlocksFramesAndFreeAtoms) {
    Molecular_Crystal_Type c =
        read_crystal(Head + Water + "XYZ_FRAME 0.1 0 0  0 0.1 0  0.2 0.3 0.4\n" + "MOLE 1 second C\nN1 N 0 0 0\n");
    ASSERT_FALSE(Err_Structfile.Err_Flag) << Err_Structfile.message();
    EXPECT_EQ(c.N_Free_Atoms, 1);
    ASSERT_EQ(c.N_Molecules, 2); // the title does not count
    EXPECT_EQ(c.Molecules[0].Molecule_Name.trimmed(), "water");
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
    EXPECT_EQ(c.N_Molecules, 1);
    EXPECT_EQ(c.N_Free_Atoms, 0);
    EXPECT_EQ(Err_Structfile.message(), "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found!");
    // A structure error is not cleared by a good block.
    Molecular_Crystal_Type d = read_crystal("CELL 10 10 10 90 90 90\n" + Water);
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    EXPECT_EQ(Err_Structfile.message(), " Problems reading the Space Group symbol/number");
    EXPECT_EQ(d.N_Free_Atoms, 0);
    // Other modes read no molecules.
    Molecular_Crystal_Type e = read_crystal(Head + Water, "cif");
    EXPECT_EQ(e.N_Molecules, 0);
}
