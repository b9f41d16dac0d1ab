// The space-group listing against expected files laid out by hand from the listing's column rules
// (tests/data/svc1_listing_*.txt, svc1_wyckoff_sorted.txt), its centring and operator blocks, and the
// texts of a position's orbit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "math/fortran_format.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_listing.hpp"

namespace {

using namespace TSML_Symmetry;

// Checks the printed form of a space-group record, partly against whole expected files and partly
// by picking single blocks out of the output. Records come from the hand-filled fixture or from
// Set_SpaceGroup; listing prints one and splits it into lines, and after cuts out the block that
// starts with a given label. The last test covers Orbit_Texts_Of_Position, which returns the
// distinct texts of a position's orbit.
std::string read_file(const std::string& name) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Empty lines inside the text are kept as empty strings, but the newline at the very end adds no
// extra entry, so line counts can be compared directly.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string l;
    while (std::getline(ss, l)) out.push_back(l);
    return out;
}

// A C-centred record filled by hand, centre off the origin, three operators and two orbits.
SpaceGroup_Type fixture() {
    SpaceGroup_Type g;
    g.Number = 15;
    g.HM_Symbol = "C 1 2/c 1";
    g.Hall_Symbol = "-C 2yc";
    g.Setting_Choice = "b1";
    g.Setting_Type = "IT";
    g.Crystal_System = "Monoclinic";
    g.Laue_Class = "2/m";
    g.Point_Group = "2/m";
    g.Lattice_Letter = "C";
    g.Lattice_Symbol = "mC";
    g.Lattice_Count = 2;
    g.Centring_Vectors = {{0, 0, 0}, {0.5f, 0.5f, 0}};
    g.Centre_Text = "Centric (-1 not at origin)";
    // A centre off the origin goes with code 0 and a position in Inversion_Centre. The operator
    // test later sets the code to 2 and expects the line with the centre to vanish.
    g.Centric_Code = 0;
    g.Inversion_Centre = {0.25f, 0.25f, 0};
    g.Reduced_Op_Count = 3;
    g.Multiplicity = 12;
    g.Generator_Count = 1;
    g.Op_Texts = {"x,y,z", "-x,y,-z+1/2", "x+1/2,y,z"};
    g.Asym_Unit = {{{0, 0.5f}, {0, 0.5f}, {0, 1}}};
    // Wyckoff data is changed through edit() and read through the pointer-like operators.
    g.Wyckoff.edit().Orbit_Count = 2;
    g.Wyckoff.edit().Orbits[0].Multiplicity = 4;
    g.Wyckoff.edit().Orbits[0].Position_Count = 4;
    g.Wyckoff.edit().Orbits[0].Positions = {"0,0,0", "0.123456789,0.25,0.750000", "1/2,1/2,0", "1/2,0,1/2"};
    g.Wyckoff.edit().Orbits[1].Multiplicity = 2;
    g.Wyckoff.edit().Orbits[1].Position_Count = 2;
    g.Wyckoff.edit().Orbits[1].Positions = {"0,y,1/4", "0,-y,3/4"};
    return g;
}

TEST(SpaceGroupListing, ShortAndFullFormsMatchExpectedFiles) {
    SpaceGroup_Type g = fixture();
    std::ostringstream s;
    Write_SpaceGroup_Info(g, s);
    EXPECT_EQ(s.str(), read_file("svc1_listing_short.txt"));
    // Brings the multiplicity down from 12 to the three operator texts that the fixture really
    // holds before the full form is printed.
    g.Multiplicity = 3;
    std::ostringstream f;
    Write_SpaceGroup_Info(g, f, true);
    EXPECT_EQ(f.str(), read_file("svc1_listing_full.txt"));
    std::ostringstream w;
    Write_Wyckoff(*g.Wyckoff, "C 1 2/c 1   ", w, true);
    EXPECT_EQ(w.str(), read_file("svc1_wyckoff_sorted.txt"));
    std::ostringstream none;
    // A record without orbits prints nothing at all, not even a heading.
    Write_Wyckoff(Wyckoff_Type{}, "P 1", none);
    EXPECT_EQ(none.str(), "");
}

std::vector<std::string> listing(const SpaceGroup_Type& g, bool full) {
    std::ostringstream s;
    Write_SpaceGroup_Info(g, s, full);
    return lines_of(s.str());
}

// Returns up to n lines beginning with the first one that starts with the label, fewer at the end
// of the listing. An empty result means that the label is absent, which several tests rely on.
std::vector<std::string> after(const std::vector<std::string>& lines, std::string_view label, int n) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(label, 0) == 0)
            return {lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(std::min(lines.size(), i + n))};
    return {};
}

TEST(SpaceGroupListing, CentringBlocks) {
    const std::string blank100(100, ' ');
    SpaceGroup_Type g;
    Set_SpaceGroup("P 1", g);
    // The short form leaves out this block for a primitive lattice, while the full form prints it
    // with a count of 0.
    EXPECT_TRUE(after(listing(g, false), " => Centring vectors:", 1).empty());
    auto b = after(listing(g, true), " => Centring vectors:", 2);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], " => Centring vectors:  0");
    EXPECT_EQ(b[1], blank100);

    Set_SpaceGroup("F m -3 m", g);
    b = after(listing(g, true), " => Centring vectors:", 4);
    // The count leaves out the null vector: F has four lattice points but lists three vectors.
    EXPECT_EQ(b[0], " => Centring vectors:  3");
    EXPECT_EQ(b[1].size(), 100u);
    EXPECT_EQ(b[1].substr(0, 9), " => Latt(");
    // Two vectors share a line of 100 columns, 50 each. The third therefore stands alone on the
    // next line, and an empty line follows it.
    EXPECT_EQ(b[1].substr(50, 13), " => Latt( 2):");
    EXPECT_EQ(b[2].substr(0, 13), " => Latt( 3):");
    EXPECT_EQ(b[3], "");

    Set_SpaceGroup("R 3", g);
    b = after(listing(g, true), " => Centring vectors:", 3);
    // The two vectors of R fill one line, and a line of 100 blanks follows. The same happens with
    // no vectors for P 1, but not with the odd count of F.
    EXPECT_EQ(b[2], blank100);

    // A Z lattice always shows its vectors, counted with the null vector.
    const std::vector<std::string> gens{"x+1/2,y+1/2,z+1/2", "x+1/2,y+1/2,z", "-x,-y,z"};
    // The two translations differ by (0,0,1/2), so the lattice also holds that vector and matches
    // no conventional letter.
    Set_SpaceGroup("", g, gens, 3, "GEN");
    ASSERT_EQ(g.Lattice_Letter.view(), "Z");
    b = after(listing(g, false), " => Non-conventional Centring vectors:", 1);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], " => Non-conventional Centring vectors:" + Tessera::fmt_I(g.Lattice_Count, 3));
}

TEST(SpaceGroupListing, ShortOperatorListLines) {
    SpaceGroup_Type g = fixture();
    g.Centric_Code = 2;
    // Operators are printed two to a line, n/2+1 lines in all. For 7 the fourth line holds the
    // last one alone; for 8 a fifth, empty line follows; for 0 only the empty line remains.
    for (int n : {7, 8, 0}) {
        g.Reduced_Op_Count = n;
        g.Op_Texts.assign(static_cast<std::size_t>(std::max(n, 1)), "x,y,z");
        auto l = after(listing(g, false), " => List of S.O.", 10);
        // Drops the label line, so that index 0 is the first line of operators.
        l.erase(l.begin());
        const std::size_t expected = n == 0 ? 1 : static_cast<std::size_t>(n / 2 + 1);
        ASSERT_GE(l.size(), expected) << n;
        if (n == 7) {
            EXPECT_EQ(l[3], " => SYMM(  7): x,y,z");
        }
        if (n % 2 == 0) {
            EXPECT_EQ(l[expected - 1], "") << n;
        }
    }
    EXPECT_TRUE(after(listing(g, false), " =>               Centre at:", 1).empty());
    // More operators than the 192 work lines hold: line 192 says so and the rest is left out.
    g.Reduced_Op_Count = 400;
    g.Op_Texts.assign(400, "x,y,z");
    auto l = after(listing(g, false), " => List of S.O.", 200);
    ASSERT_EQ(l.size(), 193u);
    EXPECT_EQ(l[192], "   <= Maximum number of lines exhausted!");
    EXPECT_NE(l[191].find("SYMM(382)"), std::string::npos);
}

TEST(SpaceGroupListing, SettingChoiceShownOnlyWhenLong) {
    SpaceGroup_Type g = fixture();
    // One-character codes are not printed; only the longer -cba brings the line out.
    for (const char* code : {"1", "H", "-cba"}) {
        g.Setting_Choice = code;
        const bool shown = !after(listing(g, false), " =>    Table Setting Choice: ", 1).empty();
        EXPECT_EQ(shown, std::string(code).size() > 1) << code;
    }
}

TEST(SpaceGroupListing, OrbitTextsOfPosition) {
    SpaceGroup_Type g;
    Set_SpaceGroup("P 1 2/m 1", g);
    int n = 0;
    std::vector<std::string> t;
    // The position lies on the mirror plane at y=1/2, where -1/2 and 1/2 are the same point of the
    // cell. The four operators therefore give only two texts.
    Orbit_Texts_Of_Position(g, "x,1/2,z", n, t);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(Tessera::trim(t[0]), "x,1/2,z");
    EXPECT_EQ(Tessera::trim(t[1]), "-x,1/2,-z");
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    Orbit_Texts_Of_Position(g, "   ", n, t);
    EXPECT_EQ(n, 0);

    // C 2: four operators, two lattice points; the centred image of x,y,z is not a new text.
    Set_SpaceGroup("C 1 2 1", g);
    ASSERT_EQ(g.Multiplicity, 4);
    Orbit_Texts_Of_Position(g, "x,y,z", n, t);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(t.size(), 2u);
    // On the twofold axis -x,y,-z leaves 0,y,0 unchanged, so a single text remains.
    Orbit_Texts_Of_Position(g, "0,y,0", n, t);
    EXPECT_EQ(n, 1);
}

} // namespace
