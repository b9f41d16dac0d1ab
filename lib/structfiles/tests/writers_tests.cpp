// Writers: layout of the TSL atom block and round trips of written files through the readers.
#include <gtest/gtest.h>

#include <sstream>

#include "structfiles/tsl_writers.hpp"
#include "test_support.hpp"

using namespace sf_test;

TEST(TslWriters, LabelFieldAndAnisotropicLines) {
    Read_Result r = read_text("CELL 5 6 7 90 100 90\nSPGR P 1 21/c 1\nATOM Ab C 0.1 0.2 0.3 1.0 1.0\n"
                              "ATOM Abcd N 0.4 0.2 0.3\nBETA 0.001 0.002 0.003 0 0 0\n",
                              "tsl");
    ASSERT_FALSE(r.error) << r.message;
    std::ostringstream out;
    Write_TSL(out, r.cell, r.group, r.atoms);
    auto lines = split_lines(out.str());
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "!  Automatically generated TSL file (Write_TSL)");
    EXPECT_EQ(lines[2].substr(0, 21), "Cell  5.00000        ");
    EXPECT_EQ(lines[3], "!     Space Group #  14");
    EXPECT_EQ(lines[5].substr(0, 11), "!      Atom");
    EXPECT_EQ(lines[6].substr(0, 16), "Atom      Ab  C ");
    EXPECT_EQ(lines[7].substr(0, 16), "Atom    Abcd  N ");
    EXPECT_EQ(lines[8].substr(0, 7), "Beta   ");
    EXPECT_EQ(lines[9].substr(0, 7), "!U_ij  ");
}

TEST(TslWriters, WrittenFilesReadBack) {
    // A CIF with uncertainties and anisotropic atoms, written as TSL and read again.
    Read_Result a = read_file(std::string(TESSERA_TEST_DATA) + "/cu3182sup1.cif", "cif");
    ASSERT_FALSE(a.error) << a.message;
    std::ostringstream out;
    Write_TSL(out, a.cell, a.group, a.atoms, "round trip");
    Read_Result b = read_text(out.str(), "tsl");
    ASSERT_FALSE(b.error) << b.message;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.cell.Lengths[i], b.cell.Lengths[i], 1e-4);
        EXPECT_NEAR(a.cell.Lengths_Sigma[i], b.cell.Lengths_Sigma[i], 1e-6);
    }
    EXPECT_TRUE(same_op_set(full_ops(a.group), full_ops(b.group)));
    ASSERT_EQ(a.atoms.N_Atoms, b.atoms.N_Atoms);
    for (std::size_t i = 0; i < a.atoms.Atoms.size(); ++i) {
        const auto& x = a.atoms.Atoms[i];
        const auto& y = b.atoms.Atoms[i];
        EXPECT_EQ(x.Label.trimmed(), y.Label.trimmed());
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(x.X[k], y.X[k], 2e-4);
        EXPECT_NEAR(x.Occ, y.Occ, 1e-4);
        EXPECT_EQ(x.Th_Type.trimmed(), y.Th_Type.trimmed());
        // v(s) texts round to the uncertainty: what is lost stays within half of it.
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(x.U[k], y.U[k], 0.5 * x.U_Sigma[k] + 1e-7);
    }
}
