// The structure-file readers take regular files only: a named pipe or a folder given as the file is
// refused at once, with a message naming it, through the reader's error state.
#include <gtest/gtest.h>

#include <string>

#include "fifo_guard.hpp"
#include "structfiles/structure_files.hpp"

using namespace TSML_Structure_Files;

TEST(StructureFiles, NamedPipeAndFolderRefusedAtOnce) {
    Test_Support::Fifo_With_Guard fifo("tessera_structfile_fifo.cif");
    ASSERT_TRUE(fifo.made());
    Cell_Type cell;
    SpaceGroup_Type g;
    Atom_List_Type atoms;
    EXPECT_LT(Test_Support::Seconds_Of([&] { Read_Structure_File(fifo.path(), cell, g, atoms, "cif"); }), 1.0);
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    EXPECT_EQ(Err_Structfile.message(), "The file " + fifo.path() + " is a named pipe, not a regular file");
    EXPECT_EQ(Err_Structfile_Place.File, fifo.path());
    EXPECT_EQ(atoms.N_Atoms, 0);

    File_Lines_Type fl;
    EXPECT_LT(Test_Support::Seconds_Of([&] { Read_File_Lines(fifo.path(), fl); }), 1.0);
    EXPECT_EQ(Err_Structfile.message(), "The file " + fifo.path() + " is a named pipe, not a regular file");
    EXPECT_EQ(fl.Line_Count, 0);

    const std::string dir = ::testing::TempDir();
    Read_Structure_File(dir, cell, g, atoms, "cif");
    EXPECT_EQ(Err_Structfile.message(), "The file " + dir + " is a folder, not a regular file");
}
