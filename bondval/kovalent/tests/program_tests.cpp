// Kovalent runs in a scratch folder: rutile from TSL and from CIF, an energy landscape with the
// percolation search, and the stops in error with their exit status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"

#include "run_fixture.hpp"

namespace fs = std::filesystem;
using kovalent_test::run;
using kovalent_test::Scratch;
using kovalent_test::slurp;

namespace {

// The values of the "Sums:" lines of the listing.
std::vector<double> sums_of(const std::string& listing) {
    std::vector<double> v;
    for (auto p = listing.find("Sums:"); p != std::string::npos; p = listing.find("Sums:", p + 5))
        v.push_back(std::stod(listing.substr(p + 5, 20)));
    return v;
}

const char* const Rutile_Cell = "Cell  4.5937 4.5937 2.9587 90 90 90\nSpgr  P 42/m n m\n";

} // namespace

TEST(KovalentProgram, RutileSumsAgainstGemmi) {
    Scratch s("rutile");
    s.copy("rutile.tsl");
    std::string screen;
    ASSERT_EQ(run({"rutile.tsl"}, screen), 0) << screen;
    const std::string lst = slurp("rutile.bvs");
    // Expected sums: tests/rutile_gemmi_bvs.py (python3-gemmi site expansion, every image within 3.2 A,
    // d0 1.815 and B0 0.37 as listed): Ti1 6 bonds 4.0684, O1 3 bonds 2.0342.
    EXPECT_NE(lst.find("d0= 1.815    B0= 0.370"), std::string::npos);
    const auto sums = sums_of(lst);
    ASSERT_EQ(sums.size(), 2u) << lst;
    EXPECT_NEAR(sums[0], 4.0684, 1e-3);
    EXPECT_NEAR(sums[1], 2.0342, 1e-3);
    EXPECT_NE(lst.find("Coordination number:     6"), std::string::npos);
    EXPECT_NE(lst.find(" => Electro-neutrality satisfied (q <= 0.1), total charge:     0.0000"), std::string::npos);
    EXPECT_NE(lst.find("    Distances less than  3.2000  to atom:  Ti1"), std::string::npos);
    EXPECT_NE(lst.find(" => Normal End of: PROGRAM KOVALENT \n => CPU-time: "), std::string::npos);
    EXPECT_TRUE(fs::exists("rutile_sum.bvs"));
    EXPECT_NE(screen.find(" => Summary of BVS in File: rutile_sum.bvs"), std::string::npos);
    EXPECT_NE(screen.find(" rut_restr.tpcr   => rdmax,ramin: "), std::string::npos);
    const std::string restr = slurp("rut_restr.tpcr");
    EXPECT_NE(restr.find("DFIX"), std::string::npos);
    EXPECT_NE(restr.find("AFIX"), std::string::npos);
    EXPECT_FALSE(fs::exists("rutile_str.vesta"));

    // The generated CIF reads back to the same cell and atoms (python3-gemmi reads it as well:
    // block RUTILE_TIO2, P 42/m n m, Ti1 0 0 0 and O1 0.30478 0.30478 0).
    TSML_Structure_Files::Cell_Type cell;
    TSML_Structure_Files::SpaceGroup_Type group;
    TSML_Structure_Files::Atom_List_Type atoms;
    TSML_Structure_Files::Read_Structure_File("rutile_gen.cif", cell, group, atoms, "CIF");
    ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag) << TSML_Structure_Files::Err_Structfile.message();
    EXPECT_NEAR(cell.Lengths[0], 4.5937f, 1e-4f);
    EXPECT_NEAR(cell.Lengths[2], 2.9587f, 1e-4f);
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_NEAR(atoms.Atoms[1].X[0], 0.30478f, 1e-5f);
    EXPECT_NE(slurp("rutile_gen.cif").find("data_RUTILE_TIO2"), std::string::npos);
}

// Partly occupied atoms in either order of the Atom lines: each occupation from the atom's own site, the
// sums alike. Expected: tests/pymatgen_order_bvs.py (cctbx orbits, pymatgen neighbour lists within 3.2 A,
// each bond weighted by the neighbour's chemical occupancy, the d0 and B0 that kovalent lists).
TEST(KovalentProgram, PartlyOccupiedSumsDoNotDependOnTheAtomOrder) {
    const std::map<std::string, double> spinel{{"Mg1", 2.1444}, {"Al1", 1.7604}, {"Al2", 2.6256}, {"Mg2", 3.1982},
                                               {"O1", 1.8583}};
    const std::map<std::string, double> li05coo2{{"Li1", 1.7541}, {"Co1", 2.0729}, {"O1", 1.4750}};
    const std::pair<const char*, const std::map<std::string, double>*> cases[] = {
        {"spinel_mg_first", &spinel}, {"spinel_o_first", &spinel},
        {"li05coo2_li_first", &li05coo2}, {"li05coo2_li_last", &li05coo2}};
    for (const auto& [name, expected] : cases) {
        Scratch s(name);
        s.copy(std::string(name) + ".tsl");
        std::string screen;
        ASSERT_EQ(run({name}, screen), 0) << screen;
        // "    Mg1       4.00  1.9237(   0) ...       2.144(  0)": label first, the sum before the last "("
        std::map<std::string, double> got;
        std::istringstream sum(slurp(std::string(name) + "_sum.bvs"));
        for (std::string line; std::getline(sum, line);) {
            std::istringstream w(line);
            std::string label, last;
            w >> label;
            if (!expected->count(label)) continue;
            for (std::string t; w >> t;)
                if (t.find('(') != std::string::npos) last = t;
            got[label] = std::stod(last.substr(0, last.find('(')));
        }
        ASSERT_EQ(got.size(), expected->size()) << name << '\n' << slurp(std::string(name) + "_sum.bvs");
        for (const auto& [label, v] : *expected) EXPECT_NEAR(got[label], v, 1.5e-3) << name << ' ' << label;
    }
}

TEST(KovalentProgram, CifInputWritesTslFile) {
    Scratch s("rutile_cif");
    s.copy("rutile.tsl");
    std::string screen;
    ASSERT_EQ(run({"rutile"}, screen), 0);
    fs::rename("rutile_gen.cif", "rut.cif");
    for (const char* f : {"rutile.tsl", "rutile.bvs", "rutile_sum.bvs"}) fs::remove(f);
    ASSERT_EQ(run({"rut.cif"}, screen), 0) << screen;
    EXPECT_NE(screen.find(" => A TSL-file has been generated from CIF -> TSL_file.tsl"), std::string::npos);
    EXPECT_FALSE(fs::exists("rut_gen.cif"));
    const std::string lst = slurp("rut.bvs");
    EXPECT_NE(lst.find(" => Data obtained from CIF file: rut.cif"), std::string::npos);
    EXPECT_NE(lst.find("    Distances less than"), std::string::npos); // always listed for a CIF
    EXPECT_EQ(slurp("TSL_file.tsl").rfind("Title  TSL-file generated from CIF file: rut.cif\n", 0), 0u);
    TSML_Structure_Files::Cell_Type cell;
    TSML_Structure_Files::SpaceGroup_Type group;
    TSML_Structure_Files::Atom_List_Type atoms;
    TSML_Structure_Files::Read_Structure_File("TSL_file.tsl", cell, group, atoms, "TSL");
    ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag) << TSML_Structure_Files::Err_Structfile.message();
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_NEAR(atoms.Atoms[1].X[1], 0.30478f, 1e-5f);
    EXPECT_NEAR(cell.Lengths[1], 4.5937f, 1e-4f);
}

TEST(KovalentProgram, EnergyLandscapeWithPercolation) {
    Scratch s("rutile_li");
    s.copy("rutile_li.tsl");
    std::string screen;
    ASSERT_EQ(run({"rutile_li"}, screen), 0) << screen;
    const std::string lst = slurp("rutile_li.bvs");
    for (const char* f : {"rutile_li_bvel.pgrid", "rutile_li.map", "rutile_li_gen.cif", "rutile_li_str.vesta"})
        EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_NE(lst.find("   Type  1: LI+1 with type  3: O-2 "), std::string::npos);
    EXPECT_NE(lst.find("    Percolation along c: Yes, Percolation energy: "), std::string::npos);
    EXPECT_NE(lst.find(" => Refining energies...."), std::string::npos);
    EXPECT_NE(lst.find("Isosurface for VESTA: "), std::string::npos);
    EXPECT_NE(screen.find(" => Bond Valence Energy Landscape in File: rutile_li.map"), std::string::npos);
    EXPECT_NE(screen.find(" => Bond Valence Energy Landscape in File: rutile_li_bvel.pgrid"), std::string::npos);
    EXPECT_EQ(screen.find("_bvel.map"), std::string::npos);
    const std::string vesta = slurp("rutile_li_str.vesta");
    EXPECT_NE(vesta.find("IMPORT_DENSITY 1\n+1.000000E+000 rutile_li_bvel.pgrid\n"), std::string::npos);
    EXPECT_NE(vesta.find("BOUND\n -0.2 1.2 -0.2 1.2 -0.2 1.2\n"), std::string::npos);
    EXPECT_NE(vesta.find("SBOND\n  1  Ti O 0.0 2.4  0  1  1  0  1\n  0 0 0 0\n"), std::string::npos);
    EXPECT_NE(vesta.find("POLYS  1\n"), std::string::npos);
}

TEST(KovalentProgram, StopsAndTheirExitStatus) {
    struct Case {
        const char* name;
        std::string input; // the TSL file written as <name>.tsl; empty: no file
        int rc;
        const char* screen_text;
        const char* listing_text; // nullptr: not checked
    } const cases[] = {
        // no input: no code to name a listing after
        {"missing", "", 1, " File: missing.tsl (or .cif) doesn't exist!", nullptr},
        {"no_charges", std::string(Rutile_Cell) + "Atom Ti1 Ti 0 0 0 0.4 0.125\nAtom O1 O 0.30478 0.30478 0 0.6 0.25\n",
         0, " => Global results in File: no_charges.bvs",
         " => Bond-Valence calculations imposible: ionic charges must be provided!"},
        {"map_no_charges",
         std::string(Rutile_Cell) + "Atom Ti1 Ti 0 0 0 0.4 0.125\nAtom O1 O 0.30478 0.30478 0 0.6 0.25\n"
                                    "BVEL 8 8 8 Li+1 4.0 0.5\n",
         1, "    Species on list: ", nullptr},
        {"grid", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                                            "BVEL 0 8 8 Li+1 4.0 0.5\n",
         1, " => Map grid too large or invalid: BVEL 0 8 8 Li+1 4.0 0.5", " => Map grid too large or invalid: "},
        {"no_sign", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                                               "BVEL 8 8 8 Li 4.0 0.5\n",
         1, "    Species on list: ", " => PROGRAM KOVALENT finished in error!"},
        // a restraints file that cannot be created ends the run, named
        {"restr", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                                             "RESTR_FILE   no_dir/r.tpcr\n",
         1, "Error opening the restraints file: no_dir/r.tpcr", "Error opening the restraints file: no_dir/r.tpcr"},
        // a mistyped keyword would lose its atom from every sum: refused, named with its line
        {"aton", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAton O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n",
         1, " => ERROR: Unknown keyword \"Aton\" (ATOM mistyped?) (file aton.tsl, line 4)",
         " => ERROR: Unknown keyword \"Aton\" (ATOM mistyped?) (file aton.tsl, line 4)"},
        {"bad_cell", "Cell 4.59 4.59\nSpgr P 42/m n m\nAtom Ti1 Ti+4 0 0 0 0.4 0.125 4\n", 1,
         " => PROGRAM KOVALENT finished in error!", " => ERROR: "},
        // stops found while the structure is read, before any instruction: their message in the listing too
        {"occupancy", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.25 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n",
         1, " => ERROR: the occupancy of Ti1 (occupancy.tsl, line 3) is more than its site holds: a chemical occupancy of 2",
         " => ERROR: the occupancy of Ti1 (occupancy.tsl, line 3) is more than its site holds"},
        // a number that is not finite, quoted with its line like any number that does not read
        {"dmax_nan", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                                               "DMAX NaN\n",
         1, " => ERROR: \"NaN\" is not a finite number (file dmax_nan.tsl, line 5): DMAX NaN",
         " => ERROR: \"NaN\" is not a finite number (file dmax_nan.tsl, line 5): DMAX NaN"},
        // the atom's own reader refuses it, named with its line
        {"x_inf", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 -Inf 0.30478 0 0.6 0.25 -2\n",
         1, " => ERROR: Error reading parameters of atom:O1: \"-Inf\" is not a number (file x_inf.tsl, line 4)",
         " => ERROR: Error reading parameters of atom:O1: \"-Inf\" is not a number (file x_inf.tsl, line 4)"},
        {"dmax_abc", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                                               "DMAX abc\n",
         1, " => ERROR: \"abc\" is not a number (file dmax_abc.tsl, line 5): DMAX abc", "\"abc\" is not a number"},
        // sizes past the program's limits: refused at reading, naming the line, before any long work
        {"dmax_1e9", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                                               "DMAX 1e9 2.5\n",
         1, " => ERROR: the distance cut-off (A) must be above 0 and at most 50 (file dmax_1e9.tsl, line 5): DMAX 1e9 2.5",
         " => ERROR: the distance cut-off (A)"},
        {"cutoff_1e6", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                                                 "BVEL 32 32 20 Li+1 1e6 0.5\n",
         1, " => ERROR: the map cut-off (A) must be above 0 and at most 20 (file cutoff_1e6.tsl, line 5): BVEL 32 32 20",
         nullptr},
        {"restda_angle", std::string(Rutile_Cell) + "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                                                   "RESTDA 2.2 400\n",
         1, "the smallest restraint angle (degrees) must be at least 0 and at most 180 (file restda_angle.tsl, line 5)",
         nullptr},
    };
    for (const auto& c : cases) {
        Scratch s(c.name);
        if (!c.input.empty()) s.write(std::string(c.name) + ".tsl", c.input);
        std::string screen;
        EXPECT_EQ(run({c.name}, screen), c.rc) << c.name << "\n" << screen;
        EXPECT_NE(screen.find(c.screen_text), std::string::npos) << c.name << "\n" << screen;
        if (c.listing_text) {
            const std::string lst = slurp(std::string(c.name) + ".bvs");
            EXPECT_NE(lst.find(c.listing_text), std::string::npos) << c.name;
            EXPECT_NE(lst.find("====== PROGRAM KOVALENT ======"), std::string::npos) << c.name;
        }
        EXPECT_FALSE(fs::exists(std::string(c.name) + "_str.vesta")) << c.name;
        if (c.input.empty()) EXPECT_FALSE(fs::exists(std::string(c.name) + ".bvs")) << c.name;
    }
}

// A stop while the structure is read drops the run's other files and keeps the earlier run's, its listing
// with the message replacing the earlier one.
TEST(KovalentProgram, StopAtReadingKeepsTheEarlierRunsFiles) {
    Scratch s("reading_stop");
    s.copy("rutile.tsl", "r.tsl");
    std::string screen;
    ASSERT_EQ(run({"r"}, screen), 0) << screen;
    const std::string sum = slurp("r_sum.bvs"), cif = slurp("r_gen.cif");
    std::string text = slurp("r.tsl");
    text.replace(text.find("Atom  O1"), 4, "Aton");
    s.write("r.tsl", text);
    EXPECT_EQ(run({"r"}, screen), 1) << screen;
    EXPECT_NE(slurp("r.bvs").find(" => ERROR: Unknown keyword \"Aton\""), std::string::npos);
    EXPECT_EQ(slurp("r.bvs").find("Sums:"), std::string::npos);
    EXPECT_EQ(slurp("r_sum.bvs"), sum);
    EXPECT_EQ(slurp("r_gen.cif"), cif);
}

// Every file the run writes, with a folder in its place or (where the machine has it) linked to the full
// device: the run fails naming the file, the summary is never read back from where it failed to go, and
// a file written through the checked writer is not left behind cut.
TEST(KovalentProgram, OutputsThatCannotBeWrittenFailTheRun) {
    const std::string job = std::string(Rutile_Cell) +
                            "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
                            "DISTANCE\nRESTR_FILE r_restr.tpcr\n";
    const char* outputs[] = {"r_sum.bvs", "r_gen.cif", "r_restr.tpcr", "r.bvs"};
    for (const bool device : {false, true}) {
        if (device && !fs::exists("/dev/full")) continue;
        for (const char* out : outputs) {
            Scratch s(std::string("out_") + (device ? "dev_" : "dir_") + out);
            s.write("r.tsl", job);
            if (device) fs::create_symlink("/dev/full", out);
            else fs::create_directory(out);
            std::string screen;
            EXPECT_EQ(run({"r"}, screen), 1) << out << (device ? " device\n" : " folder\n") << screen;
            EXPECT_NE(screen.find(out), std::string::npos) << out << "\n" << screen;
            EXPECT_EQ(screen.find(" => Normal End of: PROGRAM KOVALENT"), std::string::npos) << out;
            EXPECT_LT(screen.size(), 100000u) << out;  // nothing copied from a device
        }
    }
}

TEST(KovalentProgram, PromptedCode) {
    Scratch s("prompt");
    s.copy("rutile.tsl", "rut.tsl");
    std::string screen;
    EXPECT_EQ(run({}, screen, "   \n"), 0); // blank code: nothing written
    EXPECT_NE(screen.find(" => Code of the file xx.tsl(cif) (give xx): "), std::string::npos);
    EXPECT_FALSE(fs::exists("   .bvs"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    EXPECT_EQ(run({}, screen, "rut\n"), 0);
    EXPECT_TRUE(fs::exists("rut.bvs"));
}

TEST(KovalentProgram, MapChoices) {
    const std::string atoms = std::string(Rutile_Cell) +
                              "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n";
    {
        // Both maps asked: the sum map alone is computed, the landscape's table is still listed.
        Scratch s("both_maps");
        s.write("both.tsl", atoms + "MAP 12 12 8 Li+1 5.0 0.2\nBVEL 12 12 8 Li+1 5.0 0.5\n");
        std::string screen;
        ASSERT_EQ(run({"both"}, screen), 0) << screen;
        EXPECT_TRUE(fs::exists("both_bvs.pgrid"));
        EXPECT_FALSE(fs::exists("both_bvel.pgrid"));
        const std::string lst = slurp("both.bvs");
        EXPECT_NE(lst.find("       Calculation of Bond-Valence Energy Landscape Map\n"), std::string::npos);
        EXPECT_NE(lst.find("       Calculation of Bond-Valence Map with softBVS parameters\n"), std::string::npos);
        EXPECT_NE(lst.find(" => Delta (Output for valence +/- delta):    0.5000 valence units\n"), std::string::npos);
        EXPECT_NE(screen.find(" => Bond Valence Map in File: both.map"), std::string::npos);
        EXPECT_NE(slurp("both_str.vesta").find("+1.000000E+000 both_bvs.pgrid\n"), std::string::npos);
    }
    {
        // Delta not above 0.01: no volume lines and no percolation search, said in one line.
        Scratch s("small_delta");
        s.write("sd.tsl", atoms + "BVEL 12 12 8 Li+1 5.0 0.01\nPERCOLATION 2\n");
        std::string screen;
        ASSERT_EQ(run({"sd"}, screen), 0) << screen;
        const std::string lst = slurp("sd.bvs");
        EXPECT_NE(lst.find(" => PERCOLATION ignored: Delta <= 0.01\n"), std::string::npos);
        EXPECT_EQ(lst.find("Available volume"), std::string::npos);
        EXPECT_EQ(lst.find("rough estimation"), std::string::npos);
        EXPECT_FALSE(fs::exists("sd.map")); // no OUTMAP
        EXPECT_EQ(screen.find("sd.map"), std::string::npos);
        EXPECT_TRUE(fs::exists("sd_bvel.pgrid"));
    }
}

// Every atom given twice (once as its symmetry image a cell away) is warned about on the screen and in
// the listing, naming both atoms of each pair; the run itself goes on.
TEST(KovalentProgram, CoincidingAtomsAreNamed) {
    Scratch s("twice");
    s.write("twice.tsl", std::string("Title  Rutile given twice\n") + Rutile_Cell +
                             "Atom  Ti1    Ti+4     0.00000  0.00000  0.00000  0.4  0.125  4.0\n"
                             "Atom  O1     O-2      0.30478  0.30478  0.00000  0.6  0.250 -2.0\n"
                             "Atom  Ti2    Ti+4     1.00000  0.00000  0.00000  0.4  0.125  4.0\n"
                             "Atom  O2     O-2      0.69522  0.69522  1.00000  0.6  0.250 -2.0\n"
                             "DISTANCE\nDMAX 3.2 0\n");
    std::string screen;
    ASSERT_EQ(run({"twice.tsl"}, screen), 0) << screen;
    const std::string lst = slurp("twice.bvs");
    for (const std::string& text : {std::string(" => WARNING!! 2 pair(s) of atoms coincide"),
                                    std::string("    Ti1 (atom 1) and Ti2 (atom 3)"), std::string("    O1 (atom 2) and O2 (atom 4)")}) {
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
        EXPECT_NE(lst.find(text), std::string::npos) << text;
    }
    // the rutile file itself has none
    Scratch r("rutile_once");
    r.copy("rutile.tsl");
    ASSERT_EQ(run({"rutile.tsl"}, screen), 0);
    EXPECT_EQ(screen.find("coincide"), std::string::npos);
}

// A group written as its number and setting, in a TSL file and in a CIF: zircon on "141 :2" (origin
// choice 2 of I 41/a m d). Expected: tests/zircon_setting_distances.py (cctbx's sgtbx expands "141:2",
// numpy the distances within 2.5 A): multiplicities 4, 4, 16; Zr1-O 4 x 2.13039 and 4 x 2.26881,
// Si1-O 4 x 1.62230. A setting the group has not stops the run, naming the file and line.
TEST(KovalentProgram, GroupNumberWithSettingBuildsThatSetting) {
    const std::string atoms = "Atom Zr1 Zr+4 0 0.75 0.125 0.4 0.125\nAtom Si1 Si+4 0 0.25 0.375 0.4 0.125\n"
                              "Atom O1 O-2 0 0.0661 0.1953 0.5 0.5\n";
    const std::string cif = "data_zircon\n_cell_length_a 6.607\n_cell_length_b 6.607\n_cell_length_c 5.982\n"
                            "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                            "_symmetry_space_group_name_H-M '141 :2'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                            "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                            "Zr1 Zr4+ 0 0.75 0.125\nSi1 Si4+ 0 0.25 0.375\nO1 O2- 0 0.0661 0.1953\n";
    Scratch s("zircon");
    s.write("z.tsl", "Title Zircon\nSpgr 141 :2\nCell 6.607 6.607 5.982 90 90 90\n" + atoms + "DISTANCE\nDMAX 2.5 2.5\n");
    s.write("c.cif", cif);
    for (const char* job : {"z.tsl", "c.cif"}) {
        SCOPED_TRACE(job);
        std::string screen;
        ASSERT_EQ(run({job}, screen), 0) << screen;
        const std::string lst = slurp(std::string(job).substr(0, 1) + ".bvs");
        EXPECT_NE(lst.find("Hall Symbol: -I 4bd 2"), std::string::npos);
        for (const auto& [pair, distance, count] :
             {std::tuple{"( Zr1  )-( O1   ):", "2.13039", 4}, {"( Zr1  )-( O1   ):", "2.26881", 4},
              {"( Si1  )-( O1   ):", "1.62230", 4}}) {
            int n = 0;
            for (auto p = lst.find(pair); p != std::string::npos; p = lst.find(pair, p + 1))
                n += std::abs(std::stod(lst.substr(p + std::strlen(pair), 10)) - std::stod(distance)) < 2e-5;
            EXPECT_EQ(n, count) << pair << " " << distance;
        }
    }
    s.write("w.tsl", "Title Zircon\nSpgr 141 :3\nCell 6.607 6.607 5.982 90 90 90\n" + atoms);
    std::string screen;
    EXPECT_EQ(run({"w.tsl"}, screen), 1);
    EXPECT_NE(screen.find("\"141 :3\": \"3\" is no setting"), std::string::npos) << screen;
    EXPECT_NE(screen.find("(file w.tsl, line 2)"), std::string::npos) << screen;
}

// The species' charge, written with or without its digit, in a TSL file and as a CIF's type symbols:
// fluorite's sums alike. Expected (numpy, the d0 1.842 and B0 0.37 kovalent lists for Ca2+-F-): d =
// a sqrt(3)/4 = 2.36538 A, Ca 8 exp((d0 - d)/B0) = 1.9443, F 4 exp((d0 - d)/B0) = 0.9722.
TEST(KovalentProgram, SpeciesChargesWithOrWithoutDigit) {
    const std::string head = "Title Fluorite\nSpgr F m -3 m\nCell 5.4626 5.4626 5.4626 90 90 90\n";
    Scratch s("fluorite");
    s.write("a.tsl", head + "Atom Ca1 Ca2+ 0 0 0 0.5 0.020833\nAtom F1 F- 0.25 0.25 0.25 0.7 0.041667\nDISTANCE\nDMAX 3.0 2.5\n");
    s.write("b.tsl", head + "Atom Ca1 Ca+2 0 0 0 0.5 0.020833\nAtom F1 F-1 0.25 0.25 0.25 0.7 0.041667\nDISTANCE\nDMAX 3.0 2.5\n");
    s.write("c.cif", "data_f\n_cell_length_a 5.4626\n_cell_length_b 5.4626\n_cell_length_c 5.4626\n_cell_angle_alpha 90\n"
                     "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'F m -3 m'\nloop_\n"
                     "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                     "Ca1 Ca2+ 0 0 0\nF1 F- 0.25 0.25 0.25\n");
    for (const char* job : {"a.tsl", "b.tsl", "c.cif"}) {
        SCOPED_TRACE(job);
        std::string screen;
        ASSERT_EQ(run({job}, screen), 0) << screen;
        const std::string lst = slurp(std::string(job).substr(0, 1) + ".bvs");
        EXPECT_NE(lst.find("d0= 1.842    B0= 0.370"), std::string::npos);
        const auto sums = sums_of(lst);
        ASSERT_EQ(sums.size(), 2u) << lst;
        EXPECT_NEAR(sums[0], 1.9443, 1e-3);
        EXPECT_NEAR(sums[1], 0.9722, 1e-3);
    }
}
