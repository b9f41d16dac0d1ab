// The structure file's reader on its cards and edge cases, the writer's read-back and round trip, and
// the orientation cards against an independent rotation library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "math/regular_file.hpp"
#include "viewer/element_colours.hpp"
#include "viewer/structure_file.hpp"

using namespace viewer;

namespace {

struct Fixture {
    Recording_Scene scene;
    Viewer_Model model{scene};
    View_State view;
    void read(std::string_view text, Quaternion* q = nullptr) { Read_Viewer_Text(model, view, text, q); }
    void read_file(const std::string& stem, Quaternion* q = nullptr) {
        std::string text;
        ASSERT_TRUE(Tessera::read_regular_file(std::string(TESSERA_TEST_DATA) + "/" + stem, text)) << stem;
        read(text, q);
    }
    std::string write(const Quaternion& q = {1, 0, 0, 0}) const {
        std::ostringstream out;
        Write_Viewer_Text(model, view, out, q);
        return out.str();
    }
};

std::filesystem::path Temp_Folder(const std::string& name) {
    const auto d = std::filesystem::temp_directory_path() / ("prismel_test_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

TEST(Structure_File, AtomCardsTheirCaseUncertaintiesAndModifiers) {
    Fixture f;
    f.read("CELL 5 6 7 90 90 90\n"
           "Atom Fe1 Fe 0.1 0.2 0.3\n"
           "ATOM O1 O 0.1234(5) 0.25 0.5(1)\n"
           "ATOM Fe2 Fe 0.5 0.5 0.5 RADIUS 0.8 COLOR 1 0 0 1 NODISPLAY\n"
           "ATOM Fe3 Fe 0.6 0.6 0.6\n"
           "ATOM X1 Xx 0.1 0.2 notanumber\n"
           "ATOM O2 O 0.2(3 0.3) 0.4\n");
    const auto& a = f.model.Atoms();
    ASSERT_EQ(a.size(), 4u) << "a z that does not read, and \"0.2(3 0.3)\" blanked to one number, add none";
    EXPECT_EQ(a[0].label, "Fe1");
    EXPECT_NEAR(a[0].position[1], 0.2f, 1e-6f);
    EXPECT_NEAR(a[1].position[0], 0.1234f, 1e-6f);
    EXPECT_NEAR(a[1].position[2], 0.5f, 1e-6f);
    EXPECT_TRUE(a[2].hidden);
    EXPECT_FLOAT_EQ(a[2].radius, 0.8f);
    EXPECT_EQ(a[2].colour, (Colour{1, 0, 0, 1}));
    EXPECT_FALSE(a[2].colour_from_table);
    // Without RADIUS the element radius, and no colour taken over from an earlier line.
    EXPECT_FLOAT_EQ(a[3].radius, Element_Radius("Fe"));
    EXPECT_TRUE(a[3].colour_from_table);
}

TEST(Structure_File, BlankParenthesisedInEveryOrderOfBrackets) {
    const std::pair<std::string, std::string> cases[] = {
        {"5.4321(3) 2.1(12)", "5.4321    2.1    "},
        {") 1.0 (", ") 1.0 ("},           // ")" before "(": nothing to blank, and no endless loop
        {"1.0) (2", "1.0) (2"},           // "(" with no ")" after it
        {"(a)(b)) x", "      ) x"},
        {"", ""},
    };
    for(const auto& [in, out] : cases) {
        std::string s = in;
        Blank_Parenthesised(s);
        EXPECT_EQ(s, out) << in;
    }
}

TEST(Structure_File, CellCardsTitleLinesAndAMissingCell) {
    Fixture f;
    f.read("TITLE Unit cell of something\n");
    ASSERT_TRUE(f.model.Cell());
    EXPECT_EQ(f.model.Cell()->lengths, (Vec3{10, 10, 10})) << "a TITLE holds CELL and no numbers";
    f.read("CELL 5.4321(3) 6 7 90 90 90 MULTIPLE NODISPLAY\n");
    EXPECT_NEAR(f.model.Cell()->lengths[0], 5.4321f, 1e-5f);
    EXPECT_TRUE(f.model.Cell()->multiple);
    EXPECT_TRUE(f.model.Cell()->hidden);
    // A file without CELL keeps the previous cell.
    f.read("ATOM Fe1 Fe 0 0 0\n");
    EXPECT_NEAR(f.model.Cell()->lengths[1], 6.0f, 1e-6f);
    // A title after the cell card is no second cell card.
    f.read("CELL 5 6 7 90 95 90\nTITLE Unit cell of something\nATOM Fe1 Fe 0.5 0 0\n");
    EXPECT_EQ(f.model.Cell()->lengths, (Vec3{5, 6, 7}));
    EXPECT_EQ(f.model.Cell()->angles, (Vec3{90, 95, 90}));
}

TEST(Structure_File, BoxBackgroundGroupsAndTheirFallbacks) {
    Fixture f;
    f.read("BOX 0 2 0 1 0 1\nBKG 0.1 0.2 0.3 1\nSPACEG P 21/c\n");
    EXPECT_EQ(*f.model.Box_Limits(), (Box{0, 2, 0, 1, 0, 1}));
    EXPECT_EQ(f.view.Clear_Colour, (Colour{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, 4);
    f.read("BOX 0 2 nonsense\n");
    EXPECT_EQ(*f.model.Box_Limits(), (Box{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}));
    EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, 1) << "every read starts from P 1";
    // A later SPACEG replaces the group built from generators.
    f.read("GENR -x,-y,z\nGENR -x,-y,-z\nSPACEG F m -3 m\n");
    EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, 192);
    f.read_file("genr.prx");
    EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, 8);
    EXPECT_EQ(f.model.Atoms()[0].multiplicity, 8);
}

TEST(Structure_File, BondConnAndPolyRules) {
    Fixture f;
    f.read("CELL 5 5 5 90 90 90\nATOM Fe1 Fe 0 0 0\nATOM O1 O 0.4 0 0\n"
           "CONN Fe O 0 2.2 RADIUS 0.3\nBOND Fe1 O1 0 3.1\nCONN Fe O 0 1.5\nPOLY Fe1 COLOR 0 0 1 0.5\n");
    ASSERT_EQ(f.model.Bond_Rules().size(), 3u);
    EXPECT_TRUE(f.model.Bond_Rules()[0].by_species);
    EXPECT_FLOAT_EQ(f.model.Bond_Rules()[0].radius, 0.3f);
    EXPECT_FALSE(f.model.Bond_Rules()[1].by_species);
    EXPECT_FLOAT_EQ(f.model.Bond_Rules()[1].radius, 1.0f) << "BOND without RADIUS: 1.0";
    EXPECT_FLOAT_EQ(f.model.Max_Bond_Distance, 2.2f) << "the largest CONN dmax";
    ASSERT_EQ(f.model.Poly_Rules().size(), 1u);
    EXPECT_FLOAT_EQ(f.model.Poly_Rules()[0].polyhedra[0].edge_width, 1.0f) << "the radius the BOND card before it set";
    Fixture g;
    g.read("CELL 5 5 5 90 90 90\nATOM Fe1 Fe 0 0 0\nATOM O1 O 0.4 0 0\nPOLY Fe1\nCONN Fe O 0 2.2\nPOLY Fe1\n"
           "{\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\nMATOM Fe1 Fe 0 0 0 ENVELOP EDGE\nSKP 1 1 0 0 1 0 0 0 0\n}\n");
    ASSERT_EQ(g.model.Poly_Rules().size(), 1u);
    EXPECT_FLOAT_EQ(g.model.Poly_Rules()[0].polyhedra[0].edge_width, 1.0f) << "no RADIUS before: 1.0";
    ASSERT_EQ(g.model.Magnetic_Atoms().size(), 1u);
    EXPECT_FLOAT_EQ(g.model.Magnetic_Atoms()[0].edge_width, 2.0f) << "no RADIUS before: 2.0";
}

TEST(Structure_File, MoleculeSetsTheBoxToTheAtomsExtents) {
    Fixture f;
    f.read_file("molecule.prx");
    EXPECT_TRUE(f.model.Molecule_Mode);
    EXPECT_EQ(*f.model.Box_Limits(), (Box{0.05f, 0.3f, 0.2f, 0.5f, 0.2f, 0.35f}));
    f.read("ATOM C1 C 0 0 0\n");
    EXPECT_FALSE(f.model.Molecule_Mode) << "reset by every read";
}

// A molecule is drawn once, so a wide box does not copy its bonds into every cell (a box of 90 cells a
// side once made 13 million bonds from one rule and ran out of memory).
TEST(Structure_File, MoleculeBondsAreDrawnOnceWhateverTheBox) {
    auto bond_commands = [](const char* box) {
        Fixture f;
        f.read(std::string("MOLECULE\n") + box + "\nATOM C1 C 0.1 0.2 0.3\nATOM C2 C 0.1 0.2 0.4\nCONN C C 0 1.6\n");
        EXPECT_EQ(f.model.Bond_Rules().size(), 1u);
        const auto* list = f.scene.list(f.model.Bond_Rules()[0].list_id);
        return list ? list->size() : std::size_t(0);
    };
    const std::size_t one_cell = bond_commands("BOX -0.15 1.15 -0.15 1.15 -0.15 1.15");
    EXPECT_GT(one_cell, 0u);
    EXPECT_EQ(bond_commands("BOX 0 90 0 90 0 90"), one_cell);
}

struct Orientation_Case {
    const char* card;
    Quaternion expected; // scipy.spatial.transform.Rotation, (w, x, y, z) with w >= 0
};

// Made once with scipy: VIEW and SPHER as from_rotvec of the shortest turn carrying z onto the
// direction, ROTXYZ as from_euler("xyz", degrees=True), ROTAX as from_rotvec; random angles, seed 57.
const Orientation_Case Orientation_Cases[] = {
    {"VIEW 0.737 -0.127 1.365", {0.9687616f, 0.0421136f, 0.2443918f, -0.0000000f}},
    {"VIEW -0.639 -0.425 -1.374", {0.2519420f, 0.5359335f, -0.8057918f, 0.0000000f}},
    {"VIEW -0.283 0.905 -0.837", {0.4112346f, -0.8699854f, -0.2720507f, 0.0000000f}},
    {"VIEW -0.652 -1.25 -0.07", {0.6893510f, 0.6423031f, -0.3350253f, 0.0000000f}},
    {"ROTXYZ 161.54 166.03 17.98", {0.1723604f, 0.0936823f, 0.1760087f, -0.9646432f}},
    {"ROTXYZ 52.21 -154.43 -89.53", {0.4432690f, -0.5475517f, -0.6903362f, 0.1647294f}},
    {"ROTXYZ 19.38 -2.49 -55.26", {0.8748106f, 0.1391547f, -0.0970156f, -0.4537955f}},
    {"ROTXYZ 106.77 165.39 32.02", {0.2924772f, -0.0650638f, 0.5967966f, -0.7443504f}},
    {"ROTAX 9.08 0.365 -0.526 0.8", {0.9968623f, 0.0281966f, -0.0406341f, 0.0618009f}},
    {"ROTAX 121.65 0.502 -0.86 0.542", {0.4874787f, 0.3866084f, -0.6623172f, 0.4174139f}},
    {"ROTAX 162.17 -0.012 -0.605 0.318", {0.1549690f, -0.0173424f, -0.8743438f, 0.4595724f}},
    {"ROTAX 40.54 -0.585 0.873 0.175", {0.9380705f, -0.1902373f, 0.2838926f, 0.0569086f}},
    {"SPHER 62.33 -125.86", {0.8556805f, 0.4194119f, -0.3031575f, 0.0000000f}},
    {"SPHER 123.72 -172.45", {0.4716276f, 0.1158606f, -0.8741531f, 0.0000000f}},
    {"SPHER 119.25 -120.95", {0.5056574f, 0.7398952f, -0.4436955f, 0.0000000f}},
    {"SPHER 110.54 -124.38", {0.5697099f, 0.6782781f, -0.4640791f, 0.0000000f}},
};

TEST(Structure_File, OrientationCardsAgreeWithAnIndependentRotationLibrary) {
    for(const Orientation_Case& c : Orientation_Cases) {
        Fixture f;
        Quaternion q{};
        f.read(std::string(c.card) + "\n", &q);
        const float sign = q[0] < 0 ? -1.0f : 1.0f;
        for(int i = 0; i < 4; ++i) EXPECT_NEAR(sign * q[i], c.expected[i], 2e-5f) << c.card << " component " << i;
    }
}

TEST(Structure_File, OrientationEdgeCases) {
    const std::pair<const char*, Quaternion> cases[] = {
        {"VIEW 0 0 1", {1, 0, 0, 0}},                        // an axis of zero length: identity
        {"ROTAX 90 0 0 1", {0.70710678f, 0, 0, 0.70710678f}},
        {"SVIEW 0 0 -1 ROTAX 90 0 0 1", {0.70710678f, 0, 0, 0.70710678f}}, // the last card wins
        {"ROTAX 90 0 0 0", {1, 0, 0, 0}},
        {"SVIEW 1 0 0", {0.70710678f, 0, 0.70710678f, 0}},  // SVIEW, as other programs write it, is VIEW
        {"VIEW 0 0 1e-7", {1, 0, 0, 0}},
    };
    for(const auto& [card, expected] : cases) {
        Fixture f;
        Quaternion q{0, 0, 0, 0};
        f.read(std::string(card) + "\n", &q);
        for(int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], expected[i], 1e-6f) << card;
    }
    // Without a request the view cards are passed over.
    Fixture f;
    f.read("ROTAX 90 0 0 1\n");
    SUCCEED();
}

TEST(Structure_File, MagneticBlockWithCentredLatticeAndComponents) {
    Fixture f;
    f.read_file("every_card.prx");
    const Magnetic_Structure& m = f.model.Magnetic();
    ASSERT_TRUE(m.lattice_letter);
    EXPECT_EQ(*m.lattice_letter, "P");
    ASSERT_EQ(m.kvec.size(), 2u);
    // LATTICE -P: the two operators and their products with the inversion, with the same columns.
    ASSERT_EQ(m.symm_text.size(), 4u);
    EXPECT_EQ(m.symm_text[2], "-x,-y,-z");
    EXPECT_EQ(m.symm_text[3], "x,y,-z-1/2");
    ASSERT_EQ(m.msym_text[3].size(), 2u);
    EXPECT_EQ(m.msym_text[3][0], m.msym_text[1][0]);
    const auto& atoms = f.model.Magnetic_Atoms();
    ASSERT_EQ(atoms.size(), 2u);
    const Magnetic_Atom& fe = atoms[0];
    EXPECT_FLOAT_EQ(fe.arrow_scale, 1.5f);
    EXPECT_TRUE(fe.group_flag);
    EXPECT_TRUE(fe.envelope);
    EXPECT_TRUE(fe.edge);
    EXPECT_EQ(fe.envelope_colour, (Colour{1, 0, 0, 0.4f}));
    ASSERT_EQ(fe.components.size(), 2u);
    EXPECT_EQ(fe.components[0].colour, (Colour{0, 0, 1, 1})) << "a COLOR line between MATOM and SKP";
    EXPECT_NEAR(fe.components[0].coeff[2].real(), 2.5f, 1e-6f) << "2.5(1) read as 2.5";
    EXPECT_EQ(fe.components[1].colour, (Colour{1, 0, 1, 1})) << "the COLOR of a continuation line";
    EXPECT_EQ(fe.components[1].k_index, 2);
    EXPECT_EQ(atoms[1].components[0].colour, (Colour{0, 1, 0, 1}));
    EXPECT_NEAR(fe.components[1].phase, 0.25f, 1e-6f);
    EXPECT_FALSE(atoms[0].hidden);
    EXPECT_TRUE(atoms[1].hidden) << "NODISPLAY of a MATOM line";
    EXPECT_FALSE(atoms[1].group_flag) << "GROUP is reset after each magnetic atom";
    // The atoms of the file are the ATOM cards; its MATOM cards show no second sphere.
    EXPECT_EQ(f.model.Atoms().size(), 4u);
}

TEST(Structure_File, OperatorTableInItsThreeForms) {
    struct Case {
        const char* file;
        std::vector<std::string> symm, msym;
    };
    const Case cases[] = {
        {"operator_table.prx", {"x,y,z", "-x,-y,z", "-x,y,-z"}, {"u,v,w,0.0", "u,v,-w,0.0", "-u,v,-w,0.0"}},
        {"operator_table_uvw.prx", {"x,y,z", "-x,-y,z"}, {"u,v,w,0.0", "-u,-v,w,0.0"}},
        {"operator_table_mxyz.prx", {"x,y,z", "-x,-y,z"}, {"u,v,w,0.0", "-u,-v,w,0.0"}},
    };
    for(const Case& c : cases) {
        Fixture f;
        f.read_file(c.file);
        const Magnetic_Structure& m = f.model.Magnetic();
        ASSERT_EQ(m.symm_text.size(), c.symm.size()) << c.file;
        for(std::size_t i = 0; i < c.symm.size(); ++i) {
            EXPECT_EQ(m.symm_text[i], c.symm[i]) << c.file;
            ASSERT_EQ(m.msym_text[i].size(), 1u);
            EXPECT_EQ(m.msym_text[i][0], c.msym[i]) << c.file << " row " << i + 1;
        }
        // No ATOM card: the table gives the crystal symmetry, and the magnetic atom shows as an atom.
        EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, int(c.symm.size())) << c.file;
        ASSERT_EQ(f.model.Atoms().size(), 1u);
        EXPECT_EQ(f.model.Magnetic_Atoms().size(), 1u) << c.file;
    }
}

TEST(Structure_File, SphericalComponentsBecomeComponentsAlongTheAxes) {
    Fixture f;
    f.read_file("spherical.prx");
    EXPECT_EQ(f.model.shapes.settings.arrow_offset, 0.0f);
    ASSERT_EQ(f.model.Magnetic_Atoms().size(), 1u);
    const auto& c = f.model.Magnetic_Atoms()[0].components;
    ASSERT_EQ(c.size(), 2u);
    const Vec3 first{c[0].coeff[0].real(), c[0].coeff[1].real(), c[0].coeff[2].real()};
    const Vec3 second{c[1].coeff[0].real(), c[1].coeff[1].real(), c[1].coeff[2].real()};
    for(int i = 0; i < 3; ++i) {
        EXPECT_NEAR(first[i], i == 0 ? 2.0f : 0.0f, 1e-5f);
        EXPECT_NEAR(second[i], i == 1 ? 3.0f : 0.0f, 1e-5f);
    }
}

TEST(Structure_File, KeywordsInsideTheBlockAndRunsEndingAtTheEnd) {
    Fixture f;
    // A potassium label followed by a blank is read as a k vector; a MATOM with no SKP stores nothing.
    f.read("{\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\nMATOM K  K 0 0 0\nMATOM Fe1 Fe 0 0 0\n}\n");
    EXPECT_EQ(f.model.Magnetic_Atoms().size(), 0u);
    // End of file inside the runs of GENR, MSYM and SKP.
    f.read("GENR -x,-y,z");
    EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, 2);
    f.read("{\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\nMATOM Fe1 Fe 0 0 0\nSKP 1 1 0 0 1 0 0 0 0");
    EXPECT_EQ(f.model.Magnetic_Atoms().size(), 1u);
    // A MATOM outside any block is an atom.
    f.read("MATOM Fe1 Fe 0.1 0.2 0.3\n");
    EXPECT_EQ(f.model.Atoms().size(), 1u);
    // A table trigger on the MATOM line itself starts no table (it would hold no row and never end).
    f.read("{\nK 0 0 0\nMATOM Co1 Co 0 0 0 u,v,w\nSKP 1 1 0 0 1 0 0 0 0\n}\n");
    EXPECT_EQ(f.model.Atoms().size(), 1u);
    // No LATTICE line: P.
    f.read("{\nK 0 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\nMATOM Fe1 Fe 0 0 0\nSKP 1 1 0 0 1 0 0 0 0\n}\n");
    EXPECT_EQ(f.model.Magnetic().lattice_letter.value_or("?"), "P");
}

TEST(Structure_File, ExcessiveCountsAndCardsWithoutNumbersNeverOverrun) {
    std::string text = "{\n";
    for(int i = 0; i < 30; ++i) text += "K 0 0 0." + std::to_string(i) + "\n";
    for(int i = 0; i < 400; ++i) text += "SYMM x,y,z\nMSYM u,v,w,0.0\n";
    text += "MATOM Fe1 Fe 0 0 0\n";
    for(int i = 0; i < 30; ++i) text += "SKP 30 1 0 0 1 0 0 0 0\n";
    text += "SKP 1 99 0 0 1 0 0 0 0\nSKP\nSKP 1 1 0 0 1 0 0 0 0\n}\nATOM\nBOND\nCONN Fe\nPOLY\nCELL\nBKG\nCOLOR\nRADIUS\n";
    text += std::string(5000, 'K') + " 1 2 3\n";
    Fixture f;
    f.read(text);
    EXPECT_EQ(f.model.Magnetic().kvec.size(), 30u);
    EXPECT_EQ(f.model.Magnetic().symm_text.size(), 400u);
    ASSERT_EQ(f.model.Magnetic_Atoms().size(), 1u);
    EXPECT_EQ(f.model.Magnetic_Atoms()[0].components.size(), 31u) << "components pointing outside are dropped";
}

TEST(Structure_File, WrittenFilesReadBackAndTheSecondWriteIsIdentical) {
    for(const char* stem : {"every_card.prx", "operator_table.prx", "molecule.prx", "spherical.prx", "genr.prx"}) {
        Fixture f;
        Quaternion q{1, 0, 0, 0};
        f.read_file(stem, &q);
        const std::string first = f.write(q);
        Fixture g;
        Quaternion q2{};
        g.read(first, &q2);
        const std::string second = g.write(q2);
        Fixture h;
        Quaternion q3{};
        h.read(second, &q3);
        EXPECT_EQ(h.write(q3), second) << stem;
        // The same model within the written precision.
        ASSERT_EQ(g.model.Atoms().size(), f.model.Atoms().size()) << stem;
        for(std::size_t i = 0; i < f.model.Atoms().size(); ++i) {
            const Viewer_Atom &a = f.model.Atoms()[i], &b = g.model.Atoms()[i];
            EXPECT_EQ(a.label, b.label);
            EXPECT_EQ(a.hidden, b.hidden);
            EXPECT_EQ(a.colour_from_table, b.colour_from_table);
            for(int k = 0; k < 3; ++k) EXPECT_NEAR(a.position[k], b.position[k], 1e-5f) << stem << " " << a.label;
        }
        ASSERT_EQ(g.model.Poly_Rules().size(), f.model.Poly_Rules().size());
        for(std::size_t i = 0; i < f.model.Poly_Rules().size(); ++i) {
            const Poly_Rule &a = f.model.Poly_Rules()[i], &b = g.model.Poly_Rules()[i];
            EXPECT_EQ(a.hidden, b.hidden);
            if(!a.polyhedra.empty() && !b.polyhedra.empty()) {
                EXPECT_EQ(a.polyhedra[0].show_edges, b.polyhedra[0].show_edges) << "edge settings are written";
                EXPECT_NEAR(a.polyhedra[0].edge_width, b.polyhedra[0].edge_width, 1e-3f);
            }
        }
        ASSERT_EQ(g.model.Magnetic_Atoms().size(), f.model.Magnetic_Atoms().size()) << stem;
        for(std::size_t i = 0; i < f.model.Magnetic_Atoms().size(); ++i)
            EXPECT_EQ(g.model.Magnetic_Atoms()[i].hidden, f.model.Magnetic_Atoms()[i].hidden);
        for(int k = 0; k < 4; ++k) EXPECT_NEAR(std::abs(q2[k]), std::abs(q[k]), 1e-4f) << stem;
        EXPECT_EQ(g.view.Clear_Colour, f.view.Clear_Colour);
    }
}

TEST(Structure_File, KVectorsWithoutMagneticAtomsReadBack) {
    Fixture f;
    f.read("CELL 5 5 5 90 90 90\n");
    f.model.Add_K_Vector({0.5f, 0, 0}); // as the k-vector dialog adds it
    const std::string first = f.write();
    Fixture g;
    g.read(first);
    ASSERT_EQ(g.model.Magnetic().kvec.size(), 1u);
    EXPECT_FLOAT_EQ(g.model.Magnetic().kvec[0][0], 0.5f);
    EXPECT_EQ(g.write(), first);
}

TEST(Structure_File, WriterLayoutKeepsFieldsApart) {
    Fixture f;
    f.read_file("every_card.prx");
    const std::string text = f.write();
    EXPECT_NE(text.find("\n{\n"), std::string::npos);
    EXPECT_NE(text.find("\n}\n"), std::string::npos);
    EXPECT_NE(text.find("ATOM Longlabel1 Mn   0.87655  0.50000  0.50000 RADIUS 1.390          \n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("SPACEG P 63/m m c"), std::string::npos);
    EXPECT_EQ(text.rfind("BKG  1.000  1.000  0.900  1.000\n", 0), 0u);
    // Unfolded (a molecule), a full label and a coordinate that fills its field still read back.
    Fixture m;
    m.read("MOLECULE\nATOM Longlabel C -10.12345 0 0\n");
    Fixture back;
    back.read(m.write());
    ASSERT_EQ(back.model.Atoms().size(), 1u);
    EXPECT_EQ(back.model.Atoms()[0].label, "Longlabel");
    EXPECT_NEAR(back.model.Atoms()[0].position[0], -10.12345f, 1e-5f);
    // An empty model still writes its magnetic block.
    Fixture e;
    EXPECT_NE(e.write().find("{\n}\n"), std::string::npos);
}

TEST(Structure_File, FailuresNameTheFileAndChangeNothing) {
    Fixture f;
    f.read_file("every_card.prx");
    const std::string before = f.write();
    std::string why;
    EXPECT_FALSE(Read_Viewer_File(f.model, f.view, "/nonexistent/none.prx", {}, &why));
    EXPECT_EQ(why, "Cannot read /nonexistent/none.prx: no such file");
    const auto dir = Temp_Folder("fail");
    EXPECT_FALSE(Read_Viewer_File(f.model, f.view, dir.string(), {}, &why));
    EXPECT_NE(why.find(dir.string()), std::string::npos);
    EXPECT_EQ(f.write(), before) << "a failed open changes nothing, not even the group";
    EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, 24);

    EXPECT_FALSE(Write_Viewer_File(f.model, f.view, "/nonexistent/out.prx", {1, 0, 0, 0}, &why));
    EXPECT_EQ(why, " Error opening the file /nonexistent/out.prx");
    // Written beside and renamed: the target is whole, and no temporary is left.
    const auto target = dir / "model.prx";
    ASSERT_TRUE(Write_Viewer_File(f.model, f.view, target.string(), {1, 0, 0, 0}, &why)) << why;
    int files = 0;
    for([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
    Fixture g;
    ASSERT_TRUE(Read_Viewer_File(g.model, g.view, target.string(), {}, &why));
    EXPECT_EQ(g.write(), before);
    std::filesystem::remove_all(dir);
}

TEST(Structure_File, TheEnginesFileAndALibraryKeywordFile) {
    Fixture f;
    std::string text;
    ASSERT_TRUE(Tessera::read_regular_file(std::string(TESSERA_SOURCE_DIR) + "/refine/final/tests/data/pbso4.prx", text));
    f.read(text);
    EXPECT_EQ(f.model.Atoms().size(), 5u);
    EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, 8);
    EXPECT_TRUE(f.model.Cell()->multiple);
    EXPECT_EQ(f.model.Bond_Rules().size(), 0u) << "its BOND names the label O, which no atom has";
    ASSERT_TRUE(Tessera::read_regular_file(std::string(TESSERA_SOURCE_DIR) + "/examples/quorrel/rutile.tsl", text));
    f.read(text);
    ASSERT_EQ(f.model.Atoms().size(), 2u);
    EXPECT_EQ(f.model.Atoms()[0].species, "Ti");
    EXPECT_EQ(f.model.Viewer_Space_Group()->Multiplicity, 16);
    EXPECT_NEAR(f.model.Cell()->lengths[2], 2.9587f, 1e-5f);
}

// A file the fuzz target found (first byte: the orientation asked for, then the file): what the writer
// makes of its model reads back as the same model, and is written the same again.
TEST(Structure_File, WrittenModelReadsBackAsWritten) {
    std::string bytes;
    ASSERT_TRUE(Tessera::read_regular_file(std::string(TESSERA_TEST_DATA) + "/roundtrip_atom_count.bin", bytes));
    ASSERT_FALSE(bytes.empty());
    Fixture f;
    Quaternion q{1, 0, 0, 0};
    f.read(std::string_view(bytes).substr(1), (bytes[0] & 1) ? &q : nullptr);
    const std::string first = f.write(q);
    Fixture g;
    Quaternion q2{1, 0, 0, 0};
    g.read(first, &q2);
    EXPECT_EQ(g.model.Atoms().size(), f.model.Atoms().size()) << first;
    EXPECT_EQ(g.model.Magnetic_Atoms().size(), f.model.Magnetic_Atoms().size()) << first;
    for(std::size_t i = 0; i < std::min(g.model.Atoms().size(), f.model.Atoms().size()); ++i)
        EXPECT_EQ(g.model.Atoms()[i].label, f.model.Atoms()[i].label) << i;
    EXPECT_EQ(g.write(q2), first);
}

TEST(Structure_File, CommandLineNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"my structure\"", "my structure.prx"},
        {"rutile.TSL", "rutile.TSL"},
        {"old.PRX.bak", "old.PRX.bak"},
        {"plain", "plain.prx"},
        {"PbSO4-Wyckoff.cif", "PbSO4-Wyckoff.cif"}, // another kind: kept, the window says what it reads
        {"../jobs.d/plain", "../jobs.d/plain.prx"},
        {"  \"spaced\"  ", "spaced.prx"},
        {"", ""},
    };
    for(const auto& [in, out] : cases) EXPECT_EQ(Structure_File_Argument(in), out) << in;
    for(const char* name : {"a.prx", "B.TSL", "old.PRX.bak", "../x.d/plain"}) EXPECT_TRUE(Is_Structure_File_Name(name)) << name;
    for(const char* name : {"PbSO4-Wyckoff.cif", "x.prx.d/y.cif", "pbso4.pcr"}) EXPECT_FALSE(Is_Structure_File_Name(name)) << name;
}

} // namespace

// NaN, an infinity or 1e39 (beyond single precision) in a numeric field of each kind of card is never
// taken: the file is refused naming the file and the line, where the card took it (a NaN colour, an
// infinite cell or box) or was passed over without a word.
TEST(Structure_File, NumbersThatAreNotFiniteRefuseTheFileAtTheirLine) {
    std::string text;
    ASSERT_TRUE(Tessera::read_regular_file(std::string(TESSERA_TEST_DATA) + "/every_card.prx", text));
    std::vector<std::string> lines;
    for(std::size_t a = 0; a < text.size();) {
        const std::size_t e = std::min(text.find('\n', a), text.size());
        lines.push_back(text.substr(a, e - a));
        a = e + 1;
    }
    struct Case {
        int line;
        const char* after; // the number replaced is the first word after this text
    };
    const Case cases[] = {{4, "BKG 1.0 1.0 "},      {5, "5.4321(3) 5.4321(3) "}, {5, "COLOR 0.2 "},
                          {6, "BOX -0.1 "},         {7, "ROTAX "},               {9, "Fe 0.33333 "},
                          {9, "RADIUS "},           {13, "O 0.5 "},              {14, "O1 0.0 "},
                          {15, "EDGECOL 0 "},       {19, "K "},                  {27, "SCALE "},
                          {27, "ENVELOPCOL 1 0 "},  {29, "SKP 1 1 0 0 "},        {30, "SKP 2 2 1 0 0 0 "}};
    const auto dir = Temp_Folder("finite");
    for(const Case& c : cases) {
        const std::string& l = lines[std::size_t(c.line - 1)];
        const std::size_t at = l.find(c.after);
        ASSERT_NE(at, std::string::npos) << c.after;
        const std::size_t b = at + std::string_view(c.after).size(), e = std::min(l.find(' ', b), l.size());
        for(const std::string word : {"NaN", "-Inf", "1e39"}) {
            std::vector<std::string> changed = lines;
            changed[std::size_t(c.line - 1)] = l.substr(0, b) + word + l.substr(e);
            std::string t;
            for(const auto& x : changed) t += x + "\n";
            const auto file = (dir / "bad.prx").string();
            std::ofstream(file) << t;
            Fixture f;
            std::string why;
            Quaternion q{1, 0, 0, 0};
            Read_Options o;
            o.orientation = &q; // the view cards are read with an orientation to set
            EXPECT_FALSE(Read_Viewer_File(f.model, f.view, file, o, &why)) << changed[std::size_t(c.line - 1)];
            EXPECT_EQ(why.rfind(file + ", line " + std::to_string(c.line) + ": ", 0), 0u)
                << changed[std::size_t(c.line - 1)] << " -> " << why;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(Structure_File, ATimeInversionThatDoesNotReadRefusesTheFileAtItsRow) {
    // Row 2 of the operator table (line 6) with its third word replaced: before, any such word drew the
    // operator with time inversion +1.
    const auto dir = Temp_Folder("theta");
    const auto file = (dir / "theta.prx").string();
    const struct {
        const char* word;
        const char* why;
    } cases[] = {
        {"-1O", "the time inversion \"-1o\" of the operator -x,-y,z is not an integer"},
        {"1.5", "the time inversion \"1.5\" of the operator -x,-y,z is not an integer"},
        {"minus", "the time inversion \"minus\" of the operator -x,-y,z is not an integer"},
        {"nan", "the time inversion \"nan\" of the operator -x,-y,z is not an integer"},
        {"-Inf", "the time inversion \"-inf\" of the operator -x,-y,z is not an integer"},
    };
    for(const auto& c : cases) {
        std::ofstream(file) << "MAG_STRUCTURE\nLATTICE C\nKVECT 0 0 0.5\nSHUB\n1 x,y,z +1\n2 -x,-y,z " << c.word
                            << " ! a comment\n3 -x,y,-z +1\nMATOM Co1 Co 0.1 0.2 0.3\nSKP 1 1 0 0 3 0 0 0 0\n"
                               "END_MAG_STRUCTURE\n";
        Fixture f;
        std::string why;
        EXPECT_FALSE(Read_Viewer_File(f.model, f.view, file, {}, &why)) << c.word;
        EXPECT_EQ(why, file + ", line 6: " + c.why) << c.word;
        EXPECT_TRUE(f.model.Atoms().empty()) << c.word;
    }
    // the same rows with -1 read, and give the operator's moment part with the determinant and the sign
    std::ofstream(file) << "MAG_STRUCTURE\nLATTICE C\nKVECT 0 0 0.5\nSHUB\n1 x,y,z +1\n2 -x,-y,z -1\n"
                           "3 -x,y,-z +1\nMATOM Co1 Co 0.1 0.2 0.3\nSKP 1 1 0 0 3 0 0 0 0\nEND_MAG_STRUCTURE\n";
    Fixture f;
    std::string why;
    ASSERT_TRUE(Read_Viewer_File(f.model, f.view, file, {}, &why)) << why;
    EXPECT_EQ(f.model.Magnetic().msym_text[1][0], "u,v,-w,0.0");
    std::filesystem::remove_all(dir);
}

// ---- The save over the file read: the file's lines where unedited ----

namespace {

// A viewer file as the refinement writes it, with a user's note and a line of a keyword the viewer does
// not know; O1's x lies outside the cell, and the title holds the word BOX that the reader takes too.
const std::string User_File = "!   FILE for Prismel: generated automatically\n"
                              "!Title: PbSO4 in a cubic BOX\n"
                              "SPACEG P n m a\n"
                              "CELL     8.479509    5.398029    6.959342  90.0000  90.0000  90.0000   DISPLAY MULTIPLE\n"
                              "BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15\n"
                              "ATOM Pb      Pb      0.18781  0.25000  0.16744\n"
                              "! a user note the viewer does not know\n"
                              "ATOM O1      O      -0.08750  0.25000  0.59352\n"
                              "MYKEY 1 2 3\n";

struct Saving {
    Fixture f;
    Source_File source;
    Quaternion q{1, 0, 0, 0};
    void read(std::string_view text) {
        Read_Viewer_Text(f.model, f.view, text, &q, &source);
        source.written = Viewer_Text(f.model, f.view, q);
    }
    std::string save() const { return Saved_Text(source, Viewer_Text(f.model, f.view, q)); }
    // The writer's line now of the card that begins so.
    std::string line_of(std::string_view start) const {
        std::istringstream in(Viewer_Text(f.model, f.view, q));
        for(std::string l; std::getline(in, l);)
            if(l.rfind(start, 0) == 0) return l;
        return "(no " + std::string(start) + " line)";
    }
};

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for(std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for(const std::string& l : lines) s += l + '\n';
    return s;
}

} // namespace

// Each edit changes the lines of the cards it touched and nothing else: the comments, the unknown line
// and every value nobody edited (O1's -0.08750, which the model holds folded as 0.91250) stay as written;
// a card the file lacked goes where the writer's order puts it. The text saved reads back to the model
// as edited.
TEST(Structure_File, SaveChangesTheEditedCardsOnly) {
    const Quaternion turned = Quaternion_From_Axis_Angle(30, {0, 0, 1});
    struct Case {
        const char* what;
        std::function<void(Saving&)> edit;
        // the file's lines with the edit: index, and the writer's card replacing (or inserted there)
        std::function<std::vector<std::string>(const Saving&, std::vector<std::string>)> expected;
    };
    const std::vector<Case> cases{
        {"nothing edited", [](Saving&) {}, [](const Saving&, std::vector<std::string> l) { return l; }},
        {"Pb's x: that word alone",
         [](Saving& s) { s.f.model.Set_Atom_Data(1, {.position = Vec3{0.2f, 0.25f, 0.16744f}}); },
         [](const Saving&, std::vector<std::string> l) {
             l[5] = "ATOM Pb      Pb      0.20000  0.25000  0.16744";
             return l;
         }},
        {"O1's y: its x stays out of the cell as written",
         [](Saving& s) {
             Vec3 p = s.f.model.Atoms()[1].position;
             p[1] = 0.3f;
             s.f.model.Set_Atom_Data(2, {.position = p});
         },
         [](const Saving&, std::vector<std::string> l) {
             l[7] = "ATOM O1      O      -0.08750  0.30000  0.59352";
             return l;
         }},
        {"the box (the title that also names one stays)",
         [](Saving& s) { s.f.model.Set_Box(0, 1, 0, 1, 0, 1); },
         [](const Saving&, std::vector<std::string> l) {
             l[4] = "BOX   0.000 1.000   0.000 1.000    0.000 1.000";
             return l;
         }},
        {"the view turned: ROTAX before the group, the first card of a later kind",
         [&](Saving& s) { s.q = turned; },
         [](const Saving& s, std::vector<std::string> l) {
             l.insert(l.begin() + 2, s.line_of("ROTAX"));
             return l;
         }},
        {"Pb deleted: its line alone goes, O1's stays as written",
         [](Saving& s) { s.f.model.Delete_Atom(1); },
         [](const Saving&, std::vector<std::string> l) {
             l.erase(l.begin() + 5);
             return l;
         }},
        {"O1 renamed: the writer's line in its place",
         [](Saving& s) { s.f.model.Set_Atom_Data(2, {.label = std::string("O9")}); },
         [](const Saving& s, std::vector<std::string> l) {
             l[7] = s.line_of("ATOM O9");
             return l;
         }},
        {"an atom added: after the last atom",
         [](Saving& s) { s.f.model.Add_Atom("S", "S", {0.06285f, 0.25f, 0.68377f}, 1.0f, false); },
         [](const Saving& s, std::vector<std::string> l) {
             l.insert(l.begin() + 8, s.line_of("ATOM S "));
             return l;
         }},
    };
    for(const Case& c : cases) {
        Saving s;
        s.read(User_File);
        c.edit(s);
        const std::string saved = s.save();
        EXPECT_EQ(saved, Joined(c.expected(s, Lines(User_File)))) << c.what;
        Saving back;
        back.read(saved);
        EXPECT_EQ(Viewer_Text(back.f.model, back.f.view, back.q), Viewer_Text(s.f.model, s.f.view, s.q)) << c.what;
    }
    // An edited x that the file gave outside the cell (1.1, the model's 0.1) is no word of the file's to
    // replace: the line is the writer's. A label longer than the model keeps stays in the file's line.
    {
        Saving s;
        s.read("CELL 5 5 5 90 90 90\nATOM Fe1 Fe 1.1 0.2 0.3\n");
        s.f.model.Set_Atom_Data(1, {.position = Vec3{0.4f, 0.2f, 0.3f}});
        EXPECT_EQ(s.save(), "CELL 5 5 5 90 90 90\n" + s.line_of("ATOM") + "\n");
    }
    // A title the reader takes for a BOX card, after the file's box (which it resets), stays: the box
    // edited is written after it.
    {
        Saving s;
        s.read("BOX 0 1 0 1 0 1\nTITLE Fe in a cubic box\nATOM Fe Fe 0 0 0\n");
        s.f.model.Set_Box(0, 2, 0, 2, 0, 2);
        const std::string saved = s.save();
        EXPECT_EQ(saved, "BOX 0 1 0 1 0 1\nTITLE Fe in a cubic box\n" + s.line_of("BOX") + "\nATOM Fe Fe 0 0 0\n");
        Saving back;
        back.read(saved);
        EXPECT_EQ(back.f.model.Box_Limits(), s.f.model.Box_Limits());
    }
    {
        Saving s;
        s.read("CELL 5 5 5 90 90 90\nATOM Longlabel10 Fe 0.1 0.2 0.3\n");
        s.f.model.Set_Atom_Data(1, {.position = Vec3{0.4f, 0.2f, 0.3f}});
        EXPECT_EQ(s.save(), "CELL 5 5 5 90 90 90\nATOM Longlabel10 Fe 0.40000 0.2 0.3\n");
    }
}

// Saves one after the other over the same file: each keeps the lines the one before it kept and wrote,
// whatever was deleted or added in between.
TEST(Structure_File, ASecondSaveKeepsTheFirstOnesLines) {
    const auto dir = Temp_Folder("second_save");
    const std::string target = (dir / "user.prx").string();
    Saving s;
    s.read(User_File);
    std::string why;
    s.f.model.Delete_Atom(1);
    ASSERT_TRUE(Write_Viewer_File(s.f.model, s.f.view, target, s.q, &why, &s.source)) << why;
    std::vector<std::string> l = Lines(User_File);
    l.erase(l.begin() + 5);
    std::string file;
    ASSERT_TRUE(Tessera::read_regular_file(target, file));
    EXPECT_EQ(file, Joined(l));
    s.f.model.Add_Atom("S", "S", {0.06285f, 0.25f, 0.68377f}, 1.0f, false);
    Vec3 p = s.f.model.Atoms()[0].position;
    p[2] = 0.5f;
    s.f.model.Set_Atom_Data(1, {.position = p});
    ASSERT_TRUE(Write_Viewer_File(s.f.model, s.f.view, target, s.q, &why, &s.source)) << why;
    l[6] = "ATOM O1      O      -0.08750  0.25000  0.50000";
    l.insert(l.begin() + 7, s.line_of("ATOM S "));
    ASSERT_TRUE(Tessera::read_regular_file(target, file));
    EXPECT_EQ(file, Joined(l));
    // and a third without an edit is that file again
    ASSERT_TRUE(Write_Viewer_File(s.f.model, s.f.view, target, s.q, &why, &s.source)) << why;
    std::string again;
    ASSERT_TRUE(Tessera::read_regular_file(target, again));
    EXPECT_EQ(again, file);
    std::filesystem::remove_all(dir);
}

// An unedited model saves the file byte for byte, its line ends and a last line without one included.
TEST(Structure_File, AnUneditedSaveIsTheFileItself) {
    for(const std::string text : {User_File, std::string("CELL 5 5 5 90 90 90\r\nATOM Fe Fe 1.5 0 0\r\nMYKEY"),
                                   std::string("ATOM Fe Fe 0 0 0\nFOO")}) {
        Saving s;
        s.read(text);
        EXPECT_EQ(s.save(), text);
    }
    // a card added after a last line without its end starts a line of its own; one added before it
    // leaves the file's end as it was
    Saving s;
    s.read("FOO\nCELL 5 5 5 90 90 90");
    s.f.model.Set_Box(0, 2, 0, 2, 0, 2);
    EXPECT_EQ(s.save(), "FOO\nCELL 5 5 5 90 90 90\n" + s.line_of("BOX") + "\n");
    Saving t;
    t.read("ATOM Fe Fe 0 0 0\nFOO");
    t.f.model.Set_Box(0, 2, 0, 2, 0, 2);
    EXPECT_EQ(t.save(), t.line_of("BOX") + "\nATOM Fe Fe 0 0 0\nFOO");
}

// The magnetic block: atoms given by it alone become ATOM cards before it once one is added (they would
// otherwise read twice), and an edited k vector rewrites the block where it stands; the lines around it
// stay.
TEST(Structure_File, SaveAroundTheMagneticBlock) {
    const std::string file = "CELL 5 5 5 90 90 90\n"
                             "NOTE kept\n"
                             "{\n"
                             "LATTICE P\n"
                             "K 0.5 0 0\n"
                             "SYMM x,y,z\n"
                             "MSYM u,v,w,0.0\n"
                             "MATOM Fe1 Fe 0 0 0 SCALE 1.0\n"
                             "SKP 1 1 1 0 0 0 0 0 0\n"
                             "}\n"
                             "TAIL kept\n";
    {
        Saving s;
        s.read(file);
        ASSERT_EQ(s.f.model.Atoms().size(), 1u);
        s.f.model.Add_Atom("O1", "O", {0.5f, 0.5f, 0.5f}, 1.0f, false);
        const std::string saved = s.save();
        std::vector<std::string> l = Lines(file);
        l.insert(l.begin() + 2, {s.line_of("ATOM Fe1"), s.line_of("ATOM O1")});
        EXPECT_EQ(saved, Joined(l));
        Saving back;
        back.read(saved);
        EXPECT_EQ(back.f.model.Atoms().size(), 2u);
        EXPECT_EQ(Viewer_Text(back.f.model, back.f.view, back.q), Viewer_Text(s.f.model, s.f.view, s.q));
    }
    {
        Saving s;
        s.read(file);
        s.f.model.Set_K_Vector(1, {0, 0, 0.5f});
        const std::string saved = s.save();
        const std::vector<std::string> l = Lines(saved);
        ASSERT_GE(l.size(), 4u);
        EXPECT_EQ(l[0], "CELL 5 5 5 90 90 90");
        EXPECT_EQ(l[1], "NOTE kept");
        EXPECT_EQ(l[2], "{");
        EXPECT_EQ(l.back(), "TAIL kept");
        EXPECT_NE(saved.find(s.line_of("K ")), std::string::npos);
        Saving back;
        back.read(saved);
        EXPECT_EQ(Viewer_Text(back.f.model, back.f.view, back.q), Viewer_Text(s.f.model, s.f.view, s.q));
    }
}

// Over every file of the tests (the magnetic forms, the operator tables, GENR, a molecule) and each kind
// of edit, the text saved reads back to the model as edited, or where the writer's own text does not (a
// molecule's box is its atoms' extent whatever the file says) to the model that text reads back to.
TEST(Structure_File, EverySavedFileReadsBackToTheEditedModel) {
    const Quaternion turned = Quaternion_From_Axis_Angle(40, {1, 1, 0});
    const std::vector<std::pair<const char*, std::function<void(Saving&)>>> edits{
        {"none", [](Saving&) {}},
        {"box", [](Saving& s) { s.f.model.Set_Box(-0.2f, 1.2f, 0, 1, 0, 1); }},
        {"view", [&](Saving& s) { s.q = turned; }},
        {"background", [](Saving& s) { s.f.view.Clear_Colour = {0.1f, 0.2f, 0.3f, 1}; }},
        {"first atom moved",
         [](Saving& s) {
             if(!s.f.model.Atoms().empty()) s.f.model.Set_Atom_Data(1, {.position = Vec3{0.3f, 0.35f, 0.4f}});
         }},
        // (an atom that the magnetic block alone gives cannot be deleted in the file: its MATOM gives it)
        {"first atom deleted",
         [](Saving& s) {
             for(const auto& c : s.source.cards)
                 if(std::find(c.begin(), c.end(), "ATOM 0") != c.end()) s.f.model.Delete_Atom(1);
         }},
        {"atom added", [](Saving& s) { s.f.model.Add_Atom("Zn9", "Zn", {0.45f, 0.1f, 0.2f}, 1.2f, false); }},
        {"k vector", [](Saving& s) {
             if(!s.f.model.Magnetic().kvec.empty()) s.f.model.Set_K_Vector(1, {0.25f, 0, 0});
         }},
    };
    for(const char* stem : {"every_card.prx", "genr.prx", "molecule.prx", "operator_table.prx", "operator_table_mxyz.prx",
                            "operator_table_uvw.prx", "spherical.prx", "pbso4_user_lines.prx"}) {
        std::string text;
        ASSERT_TRUE(Tessera::read_regular_file(std::string(TESSERA_TEST_DATA) + "/" + stem, text)) << stem;
        for(const auto& [what, edit] : edits) {
            Saving s;
            s.read(text);
            edit(s);
            const std::string saved = s.save();
            Saving back, plain;
            back.read(saved);
            plain.read(Viewer_Text(s.f.model, s.f.view, s.q));
            const std::string got = Viewer_Text(back.f.model, back.f.view, back.q);
            const std::string want = Viewer_Text(s.f.model, s.f.view, s.q);
            if(got != want) EXPECT_EQ(got, Viewer_Text(plain.f.model, plain.f.view, plain.q)) << stem << ", " << what << ":\n" << saved;
        }
    }
}
