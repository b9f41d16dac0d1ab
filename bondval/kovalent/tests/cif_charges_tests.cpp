// Bond-valence sums from a CIF: the charges of its type symbols (Ca2+, and the TSL form Zn+2) or of its
// _atom_type loop, against numpy (tests/cif_charges_numpy.py: cctbx reads and expands each CIF, numpy sums
// every cation-anion image within 3 A with the d0 kovalent lists); a CIF without charges says how to give
// them, one with some atoms' only is refused naming the others.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "kovalent/cif_charges.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"

#include "run_fixture.hpp"

namespace fs = std::filesystem;
using kovalent_test::run;
using kovalent_test::Scratch;
using kovalent_test::slurp;

namespace {

// Label -> sum of the summary file ("    Mg1       4.00  1.9237(   0) ...       2.144(  0)").
std::map<std::string, double> summary_sums(const std::string& file) {
    std::map<std::string, double> got;
    std::istringstream sum(slurp(file));
    for (std::string line; std::getline(sum, line);) {
        std::istringstream w(line);
        std::string label, last;
        w >> label;
        int parts = 0;
        for (std::string t; w >> t; ++parts)
            if (t.find('(') != std::string::npos) last = t;
        if (last.empty() || parts < 4) continue;
        try {
            got[label] = std::stod(last.substr(0, last.find('(')));
        } catch (const std::exception&) {
        }
    }
    return got;
}

const char* const Spinel_Head =
    "data_s\n_cell_length_a 8.0832\n_cell_length_b 8.0832\n_cell_length_c 8.0832\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'F d -3 m'\n";

std::string spinel_sites(const char* mg, const char* al, const char* o) {
    return std::string(
               "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
               "_atom_site_fract_z\nMg1 ") +
           mg + " 0.125 0.125 0.125\nAl1 " + al + " 0.5 0.5 0.5\nO1 " + o + " 0.2624 0.2624 0.2624\n";
}

} // namespace

TEST(KovalentCifCharges, SumsAgainstNumpy) {
    const std::map<std::string, std::map<std::string, double>> expected{
        {"perovskite", {{"Ca1", 1.4296}, {"Ti1", 4.1940}, {"O1", 1.8745}}},
        {"corundum", {{"Al1", 2.7525}, {"O1", 1.8350}}},
        {"zincite", {{"Zn1", 1.9080}, {"O1", 1.9080}}}};
    for (const auto& [name, sums] : expected) {
        Scratch s("cif_" + name);
        s.copy("cif_charges/" + name + ".cif", name + ".cif");
        std::string screen;
        ASSERT_EQ(run({name + ".cif"}, screen), 0) << name << '\n' << screen;
        const auto got = summary_sums(name + "_sum.bvs");
        for (const auto& [label, v] : sums) {
            ASSERT_TRUE(got.count(label)) << name << ' ' << label << '\n' << slurp(name + "_sum.bvs");
            EXPECT_NEAR(got.at(label), v, 1.5e-3) << name << ' ' << label;
        }
        EXPECT_EQ(slurp(name + ".bvs").find("imposible"), std::string::npos) << name;
        // the TSL file written from the CIF carries the charges, so that its instructions can be added
        EXPECT_NE(slurp("TSL_file.tsl").find("-2.00"), std::string::npos) << name;
    }
}

TEST(KovalentCifCharges, MissingChargesSayHowToGiveThem) {
    const struct {
        const char* name;
        std::string cif;
        int rc;
        const char* said;
    } cases[] = {
        // none: the distances, and the ways to give charges
        {"none", std::string(Spinel_Head) + spinel_sites("Mg", "Al", "O"), 0,
         "    No charge in none.cif: give every site's charge by its type symbol (_atom_site_type_symbol "
         "Mg2+, O2-)"},
        // some: a file to mend, each atom without one named
        {"some", std::string(Spinel_Head) + spinel_sites("Mg2+", "Al", "O2-"), 1,
         " => ERROR in some.cif: no ionic charge for Al1: give every site's charge"},
        // an _atom_type loop that leaves a type out
        {"loop",
         std::string(Spinel_Head) + "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nMg 2\nO -2\n" +
             spinel_sites("Mg", "Al", "O"),
         1, " => ERROR in loop.cif: no ionic charge for Al1"},
        {"bad_symbol", std::string(Spinel_Head) + spinel_sites("Mg2x", "Al3+", "O2-"), 1,
         " => ERROR in bad_symbol.cif: the type symbol Mg2x of Mg1 (line 15) carries no charge that reads"},
        {"bad_number",
         std::string(Spinel_Head) +
             "loop_\n_atom_type_symbol\n_atom_type_oxidation_number\nMg 2\nAl three\nO -2\n" +
             spinel_sites("Mg", "Al", "O"),
         1, " => ERROR in bad_number.cif: the oxidation number three of Al (line 13) is no charge"},
    };
    for (const auto& c : cases) {
        Scratch s(std::string("cifq_") + c.name);
        s.write(std::string(c.name) + ".cif", c.cif);
        std::string screen;
        EXPECT_EQ(run({c.name}, screen), c.rc) << c.name << '\n' << screen;
        EXPECT_NE(screen.find(c.said), std::string::npos) << c.name << '\n' << screen;
        // every stop, and the run without charges, says it in the listing as well
        EXPECT_NE(slurp(std::string(c.name) + ".bvs").find(c.said), std::string::npos) << c.name;
    }
}

// The charges come from the block the structure was read from: the _atom_type loop of a global block
// before it (Ti 3, O -1) is no part of it; the structure's block gives Ti 4, O -2.
TEST(KovalentCifCharges, ChargesOfTheStructuresBlock) {
    const std::string path = std::string(KOVALENT_TEST_DATA) + "/../../../../lib/structfiles/tests/data/global_block_first.cif";
    TSML_Structure_Files::Cell_Type cell;
    TSML_Structure_Files::SpaceGroup_Type group;
    TSML_Structure_Files::Atom_List_Type atoms;
    TSML_Structure_Files::File_Lines_Type lines;
    TSML_Structure_Files::Read_Structure_File(path, cell, group, atoms, "CIF", std::nullopt, nullptr, &lines);
    ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag) << TSML_Structure_Files::Err_Structfile.message();
    const kovalent::Cif_Charges q = kovalent::Set_Cif_Charges(lines.Lines, atoms);
    EXPECT_TRUE(q.error.empty()) << q.error;
    EXPECT_EQ(q.given, 2);
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_FLOAT_EQ(atoms.Atoms[0].Charge, 4.0f);
    EXPECT_FLOAT_EQ(atoms.Atoms[1].Charge, -2.0f);
}
