// TSL reader: phases, keyword search, ATOM and displacement lines, group forms and errors.
#include <gtest/gtest.h>

#include "cell/displacement_parameters.hpp"
#include "structfiles/ion_charge.hpp"
#include "structfiles/tsl_structure.hpp"
#include "test_support.hpp"

using namespace sf_test;

namespace {
const char* Spinel = R"(TITLE  a cell of spinel
CELL 8.0833(3) 8.0833(3) 8.0833(3) 90 90 90
SPGR F d -3 m
ATOM Mg1 Mg 0.125 0.125 0.125 0.52
ATOM Fe1 Fe3+ 0.5 0.5 0.5 0.52 0.5 0 0 # octahedral
ATOM Oxygen1 O2- 0.2624 0.2624 0.2624
U_IJ 0.01 0.01 0.01 0 0 0
)";
}

TEST(TslStructure, ReadsCellGroupAndAtoms) {
    Read_Result r = read_text(Spinel, "tsl");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 8.0833f);
    EXPECT_NEAR(r.cell.Lengths_Sigma[0], 0.0003f, 1e-7);
    EXPECT_EQ(r.cell.Frame, 'A');
    EXPECT_EQ(r.group.Multiplicity, 192);
    ASSERT_EQ(r.atoms.N_Atoms, 3);
    const auto& mg = r.atoms.Atoms[0];
    EXPECT_EQ(mg.Mult, 8);
    EXPECT_FLOAT_EQ(mg.Occ, 8.0f / 192.0f); // absent occupancy: site fraction
    const auto& fe = r.atoms.Atoms[1];
    EXPECT_EQ(fe.Label.trimmed(), "Fe1");
    EXPECT_EQ(fe.Chem_Symbol.trimmed(), "Fe");
    EXPECT_EQ(fe.Sfac_Symbol.trimmed(), "Fe3+");
    EXPECT_FLOAT_EQ(fe.Charge, 3.0f);
    EXPECT_FLOAT_EQ(fe.Occ, 0.5f);
    EXPECT_EQ(fe.Info.trimmed(), " octahedral");
    const auto& o = r.atoms.Atoms[2];
    EXPECT_EQ(o.Label.trimmed(), "Oxygen1"); // labels keep their length
    EXPECT_FLOAT_EQ(o.Charge, -2.0f);
    EXPECT_EQ(o.Th_Type.trimmed(), "aniso");
    EXPECT_EQ(o.U_Type.trimmed(), "beta");
    auto beta = TSML_Crystal_Metrics::Uij_to_Beta({0.01f, 0.01f, 0.01f, 0, 0, 0}, r.cell);
    EXPECT_FLOAT_EQ(o.U[0], beta[0]);
}

TEST(TslStructure, KeywordSearchAndGroupForms) {
    struct Case {
        std::string name, text;
        bool error;
        int multiplicity;
    };
    const std::string atom = "ATOM Si1 Si 0.1 0.2 0.3\n";
    const std::vector<Case> cases = {
        {"title mentioning cell before CELL", "TITLE unit cell of quartz\nCELL 5 5 5 90 90 90\nSPGR P 1\n" + atom, false, 1},
        {"indented CELL is not found", " CELL 5 5 5 90 90 90\nSPGR P 1\n" + atom, true, 0},
        {"SPACEG without SPGR", "CELL 5 5 5 90 90 90\nSPACEG P -1\n" + atom, false, 2},
        {"group by number", "CELL 5 5 5 90 90 90\nSPGR 227\n" + atom, false, 192},
        {"GEN lines win over SYMM", "CELL 5 5 5 90 90 90\nGEN -x,-y,-z\nGENERATOR x,-y,z\nSYMM x,y,z\nSYMM -x,-y,-z\n" + atom,
         false, 4},
        {"SYMM lines as the full list", "CELL 5 5 5 90 90 90\nSYMM x,y,z\nSYMM -x,-y,-z\n" + atom, false, 2},
        {"no group at all", "CELL 5 5 5 90 90 90\n" + atom, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read_Result r = read_text(c.text, "tsl");
        EXPECT_EQ(r.error, c.error) << r.message;
        if (!c.error) {
            EXPECT_EQ(r.group.Multiplicity, c.multiplicity);
        }
    }
}

TEST(TslStructure, PhasesSelectTheirLines) {
    std::string text = "! two phases\nphase_1 first\nCELL 4 4 4 90 90 90\nSPGR P 1\nATOM A1 C 0 0 0\n"
                       "phase_2 second\nCELL 6 6 6 90 90 90\nSPGR P -1\nATOM B1 N 0.1 0.1 0.1\nATOM B2 N 0.2 0.2 0.2\n";
    Read_Result p1 = read_text(text, "", 1);
    Read_Result p2 = read_text(text, "xyz", 2);
    ASSERT_FALSE(p1.error);
    ASSERT_FALSE(p2.error);
    EXPECT_FLOAT_EQ(p1.cell.Lengths[0], 4.0f);
    EXPECT_EQ(p1.atoms.N_Atoms, 1);
    EXPECT_FLOAT_EQ(p2.cell.Lengths[0], 6.0f);
    EXPECT_EQ(p2.atoms.N_Atoms, 2);
    Read_Result p3 = read_text(text, "tsl", 3); // last line alone
    EXPECT_TRUE(p3.error);
    EXPECT_EQ(p3.message, " Bad Cell Parameters...");
    EXPECT_EQ(read_text(text, "tsl", 0).message, " Phase number out of range");
}

TEST(TslStructure, BadAtomLines) {
    const std::string head = "CELL 5 5 5 90 90 90\nSPGR P 1\n";
    struct Case {
        std::string name, atoms, message;
        int stored, line;
    };
    const std::vector<Case> cases = {
        {"no numbers", "ATOM A1 C\n", "Error reading parameters of atom:A1", 0, 3},
        {"two coordinates", "ATOM A1 C 0.1 0.2\n", "Error reading Coordinates of atom:A1", 0, 3},
        {"five U values drop the atom", "ATOM A1 C 0 0 0\nU_IJ 1 1 1 0 0\n",
         "  Error reading the anisotropic thermal parameters of atom:A1", 0, 4},
        // The first failing line stands: a good atom after it, or a later failure, does not hide it.
        {"later good atom keeps the error", "ATOM A1 C 0.1\nATOM A2 C 0 0 0\n", "Error reading Coordinates of atom:A1", 1, 3},
        {"first of two failures", "ATOM A1 C 0.1\nATOM A2 C 0 0 0\nATOM A3 C\n", "Error reading Coordinates of atom:A1", 1, 3},
        {"negative occupancy", "ATOM A2 C 0 0 0\nATOM A1 C 0.1 0.2 0.3 0.5 -1\n", "Negative occupancy of atom:A1", 1, 4},
        // A field that is no number refuses the line with its text: the fields after it would take
        // their defaults (the full site, the species' charge).
        {"occupancy abc", "ATOM A1 C 0.1 0.2 0.3 0.5 abc\n", "Error reading parameters of atom:A1: \"abc\" is not a number", 0, 3},
        {"occupancy 1e39", "ATOM A1 C 0.1 0.2 0.3 0.5 1e39\n",
         "Error reading parameters of atom:A1: \"1e39\" is beyond single precision", 0, 3},
        {"charge abc", "ATOM A1 C+4 0.1 0.2 0.3 0.5 1 0 abc\n", "Error reading parameters of atom:A1: \"abc\" is not a number", 0, 3},
        {"two points", "ATOM A1 C 0.1 0.2.5 0.3\n", "Error reading parameters of atom:A1: \"0.2.5\" is not a number", 0, 3},
        {"NUL in a field", std::string("ATOM A1 C 0.1 0.2 0.3 0.5 0.2\0" "5\n", 32),
         " => A NUL byte: the file is damaged", 0, 3}, // refused for every reader, naming the line
        {"U_ij abc", "ATOM A1 C 0 0 0\nU_IJ 1 1 1 0 0 abc\n",
         "  Error reading the anisotropic thermal parameters of atom:A1: \"abc\" is not a number", 0, 4},
        // Earlier atoms keep their multiplicity and conversion when the last one fails.
        {"last atom fails", "ATOM A2 C 0.1 0.2 0.3\nATOM A1 C 0.1\n", "Error reading Coordinates of atom:A1", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read_Result r = read_text(head + c.atoms, "tsl");
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, c.line);
        ASSERT_EQ(r.atoms.N_Atoms, c.stored);
        if (c.stored) {
            EXPECT_EQ(r.atoms.Atoms[0].Mult, 1);
        }
    }
}

TEST(TslStructure, FamilyReaders) {
    auto lines = split_lines("TITLE x\nCELL 1 2 3 90 91 92\nWAVE 1.5 1.6\nRNGSL 0.7\nSUBG P -1\nSPGR P 1\n"
                             "#TRANS skipped\nTRANS a,b,2c;1/2,0,0\nATOM A1 C 0.1 0.2 0.3\nATOM Longer_label_name N 0.4 0.5 0.6\n");
    int n = static_cast<int>(lines.size());
    std::array<float, 6> c{};
    Tsl_Get_Cell_Values(lines, 1, n, c);
    EXPECT_EQ(c, (std::array<float, 6>{1, 2, 3, 90, 91, 92}));
    Tsl_Cell_Line("CELL 1 2 3 90 90", c);
    EXPECT_EQ(Err_Structfile.message(), " Error reading the Cell Parameters");
    Tsl_Cell_Line("CEL 1 2 3 90 90 90", c);
    EXPECT_EQ(Err_Structfile.message(), " Error reading the CELL keyword");
    float l1 = 0, l2 = 0, r = 0;
    Tsl_Get_Wave(lines, 1, n, l1, l2, r);
    EXPECT_FLOAT_EQ(l2, 1.6f);
    EXPECT_FLOAT_EQ(r, 0.5f);
    Tsl_Get_Wave(lines, 1, 1, l1, l2, r);
    EXPECT_FLOAT_EQ(l1, 1.54056f);
    EXPECT_FLOAT_EQ(l2, 1.54056f);
    float s1 = 5, s2 = 5;
    Tsl_Get_Rngsl(lines, 1, n, s1, s2);
    EXPECT_FLOAT_EQ(s1, 0.0f);
    EXPECT_FLOAT_EQ(s2, 0.7f);
    // A damaged word is refused at its line, never read as the default wavelength or range.
    for (const auto& [line, message] : std::vector<std::pair<std::string, std::string>>{
             {"WAVE 1.54O6", " Bad WAVE line: \"1.54O6\" is not a number"},
             {"WAVE 1.5406 nan 0.5", " Bad WAVE line: \"nan\" is not a number"},
             {"WAVE 1e39 ! x", " Bad WAVE line: \"1e39\" is beyond single precision"},
             {"RNGSL 0.1 1.5-2", " Bad RNGSL line: \"1.5-2\" is not a number"}}) {
        const auto bad = split_lines("TITLE x\n" + line + "\n");
        if (line[0] == 'W') Tsl_Get_Wave(bad, 1, 2, l1, l2, r);
        else Tsl_Get_Rngsl(bad, 1, 2, s1, s2);
        EXPECT_TRUE(Err_Structfile.Err_Flag) << line;
        EXPECT_EQ(Err_Structfile.message(), message);
        EXPECT_EQ(Err_Structfile_Place.Line, 2) << line;
    }
    std::string spg;
    Tsl_Get_Spgr(lines, 1, n, spg, true);
    EXPECT_EQ(spg, "P -1");
    Tsl_Get_Spgr(lines, 1, n, spg);
    EXPECT_EQ(spg, "P 1");
    std::array<std::array<float, 3>, 3> m{};
    std::array<float, 3> o{};
    Tsl_Get_Trans(lines, 1, n, m, o);
    EXPECT_FALSE(Err_Structfile.Err_Flag) << Err_Structfile.message();
    EXPECT_FLOAT_EQ(m[2][2], 2.0f);
    EXPECT_FLOAT_EQ(o[0], 0.5f);
    Atom_List_Type atoms;
    Tsl_Get_Atoms(lines, 0, n, atoms);
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_EQ(atoms.Atoms[1].Mult, 0); // no multiplicity here
    TSML_Geometry::Point_List_Type pts;
    Tsl_Get_Atom_Points(lines, 1, n, pts);
    ASSERT_EQ(pts.Count, 2);
    EXPECT_EQ(pts.Name[1].trimmed(), "Longer_label");
    EXPECT_FLOAT_EQ(pts.X[1][2], 0.6f);
}

// A structure keyword mistyped or cut short is refused with its line before anything is read (the line it
// would have dropped is named, not what goes missing); other programs' instruction words and magnetic
// atoms stand.
TEST(TslStructure, MistypedStructureKeywordsAreRefusedByName) {
    const struct {
        const char* from;
        const char* to;
        int line;
        const char* text;
    } refused[] = {
        {"CELL", "Cll", 2, "Unknown keyword \"Cll\" (CELL mistyped?)"},
        {"CELL", "Cel", 2, "Unknown keyword \"Cel\" (CELL mistyped?)"},
        {"SPGR", "Sgpr", 3, "Unknown keyword \"Sgpr\" (SPGR mistyped?)"},
        {"SPGR", "Spg", 3, "Unknown keyword \"Spg\" (SPGR mistyped?)"},
        {"ATOM Mg1", "Atm Mg1", 4, "Unknown keyword \"Atm\" (ATOM mistyped?)"},
        {"ATOM Mg1", "Aton Mg1", 4, "Unknown keyword \"Aton\" (ATOM mistyped?)"},
        {"ATOM Mg1", "ATMO Mg1", 4, "Unknown keyword \"ATMO\" (ATOM mistyped?)"},
        {"TITLE", "TILTE", 1, "Unknown keyword \"TILTE\" (TITLE mistyped?)"},
        // a word that runs on a keyword is no keyword (these were read as CELL, SPGR and TITLE)
        {"CELL", "Cells", 2, "Unknown keyword \"Cells\" (CELL mistyped?)"},
        {"SPGR", "SPGRX", 3, "Unknown keyword \"SPGRX\" (SPGR mistyped?)"},
        {"TITLE", "Titles", 1, "Unknown keyword \"Titles\" (TITLE mistyped?)"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.to);
        std::string text = Spinel;
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        Read_Result r = read_text(text, "tsl");
        ASSERT_TRUE(r.error);
        EXPECT_NE(r.message.find(c.text), std::string::npos) << r.message;
        EXPECT_EQ(r.line, c.line) << r.message;
    }
    // The keyword is a line's first word: without a CELL line, the cell is not taken from a title or a
    // comment-less line that mentions it ("TITLE cell ..." used to give a = 8.08).
    for (const char* line : {"TITLE cell 8.08 8.08 8.08 90 90 90", "TITLE spinel, a cell of 8.08 8.08 8.08 90 90 90"}) {
        std::string text = Spinel;
        text.replace(0, text.find('\n'), line);
        text.erase(text.find("CELL"), text.find('\n', text.find("CELL")) - text.find("CELL") + 1);
        Read_Result r = read_text(text, "tsl");
        EXPECT_TRUE(r.error) << line;
    }
    std::string standing = Spinel;
    standing += "MATOM Fe1 Fe 0 0 0\nDISTANCE\nDMAX 3.2 2.5\nTITL kovalent's title\nBVPAR\n";
    Read_Result r = read_text(standing, "tsl");
    EXPECT_FALSE(r.error) << r.message;
}

// One species word, one charge: the rule itself, and a TSL atom line without a charge column, which takes
// the species' charge ("Na+" and "Cl-" gave 0 here while a CIF's type symbol gave +-1). A word whose tail
// is no charge (a form-factor name "MMN2", "O2-x") reads as 0 in a TSL file.
TEST(TslStructure, SpeciesChargeOneRule) {
    const struct {
        const char* species;
        bool reads;
        float charge;
    } cases[] = {{"Mg2+", true, 2},   {"Mg+2", true, 2},  {"O2-", true, -2},  {"O-2", true, -2},   {"O-", true, -1},
                 {"Na+", true, 1},    {"Cl-", true, -1},  {"Na1+", true, 1},  {"Na+1", true, 1},   {"Fe3+", true, 3},
                 {"Mg", true, 0},     {"Mg2", false, 0},  {"O2-x", false, 0}, {"Fe+0", false, 0},  {"MMN2", false, 0},
                 {"Ca2+", true, 2}};
    for (const auto& c : cases) {
        float q = 99.0f;
        EXPECT_EQ(Type_Symbol_Charge(c.species, q), c.reads) << c.species;
        EXPECT_EQ(q, c.charge) << c.species;
        Atom_Type a;
        Tsl_Atom_Line(std::string("ATOM X1 ") + c.species + " 0.1 0.2 0.3 0.5 1.0", a);
        ASSERT_FALSE(Err_Structfile.Err_Flag) << c.species << ": " << Err_Structfile.message();
        EXPECT_EQ(a.Charge, c.charge) << c.species;
    }
    // A charge column wins over the species'.
    Atom_Type a;
    Tsl_Atom_Line("ATOM X1 Na+ 0.1 0.2 0.3 0.5 1.0 0 2.5", a);
    EXPECT_FLOAT_EQ(a.Charge, 2.5f);
}
