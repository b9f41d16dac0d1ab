// The magnetic structure listing and the Shubnikov group listing: sections present or absent, the
// centring layout, the k = -k form, images that differ by a lattice vector, checked indices and the
// field-induced moments along the unit cell axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "magnetic/magnetic_structure_listing.hpp"
#include "magnetic/shubnikov_listing.hpp"
#include "symmetry/construction.hpp"

using namespace TSML_Mag_Structures;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
// Compares whole lines, so the widths and trailing blanks in the expected strings count.
bool has_line(const std::vector<std::string>& v, const std::string& l) {
    return std::find(v.begin(), v.end(), l) != v.end();
}
// rfind with position 0 can match at the start of the line alone, so it acts as a starts-with test
// and does not scan the rest. Used where the number of lines matters more than their contents.
int count_prefix(const std::vector<std::string>& v, const std::string& p) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const std::string& l) { return l.rfind(p, 0) == 0; }));
}

// P-1 with one moment matrix per operator, a C-type pair of centring vectors.
std::unique_ptr<Magnetic_Structure_Type> sample_structure() {
    auto s = std::make_unique<Magnetic_Structure_Type>();
    // Empties the operator arrays before they are filled, so the push_back calls below start at
    // index 0.
    Release_Magnetic_Structure(*s);
    s->model_name = "AFM test";
    s->num_mag_matrices = 1;
    s->num_kvectors = 1;
    // 2k = (1,0,0) is a reciprocal lattice vector, so k and -k are equivalent. Tests that need the
    // general case overwrite this vector.
    s->kvectors[0] = {0.5f, 0.0f, 0.0f};
    s->num_ops = 2;
    s->multiplicity = 2;
    const char* texts[2] = {"x,y,z", "-x,-y,-z"};
    const Rot3 rots[2] = {TSML_Symmetry::Identity_Rotation, TSML_Symmetry::Inversion_Rotation};
    // One pass per operator keeps the operators, their texts and the moment matrices at the same
    // index. num_ops is set by hand above and must match the number of passes, just as the single
    // entry in each inner list matches num_mag_matrices.
    for (int o = 0; o < 2; ++o) {
        s->op_texts.emplace_back(std::string_view(texts[o]));
        s->ops.push_back({rots[o], {}});
        Mag_Oper_Type m;
        // Identity for the inversion as well: the image of an atom carries the same moment as the
        // atom itself.
        m.moment_rot = TSML_Symmetry::Identity_Rotation;
        m.phase = 0.0f;
        s->mag_ops.push_back({m});
        s->mag_op_texts.push_back({FixedText<40>("u,v,w,0.0")});
    }
    return s;
}

TSML_Atoms::Mag_Atom_List_Type one_atom(TSML_Atoms::Vec3 x) {
    TSML_Atoms::Mag_Atom_List_Type list;
    list.N_Atoms = 1;
    list.Atoms.resize(1);
    auto& a = list.Atoms[0];
    a.Label = "Mn1";
    a.Sfac_Symbol = "MMN2";
    a.X = x;
    a.Occ = 1.0f;
    a.N_Vk = 1;
    // Matrix indices count from one, as in the printed MagMatrix # number, so 1 is the sole matrix
    // of sample_structure.
    a.Mat_Index[0] = 1;
    a.SkR[0] = {1.0f, 2.0f, 3.0f};
    return list;
}

TEST(MagneticStructureListing, SymmetryPartOnlyWithoutAtoms) {
    auto s = sample_structure();
    // The count includes the null vector in entry 0. With 3 stored, the listing announces 2 and
    // prints entry 1 as Latt( 1).
    s->num_centring = 3;
    s->centring_vectors[1] = {0.5f, 0.5f, 0.0f};
    s->centring_vectors[2] = {0.0f, 0.5f, 0.5f};
    std::ostringstream out;
    // An empty atom list leaves out the structure section altogether; the last two checks make
    // sure that neither its title nor its centring line appears.
    Magnetic_Structure_Listing(out, *s, TSML_Atoms::Mag_Atom_List_Type{});
    const auto lines = lines_of(out.str());
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], std::string(35, '='));
    EXPECT_EQ(lines[2], "== Magnetic Symmetry Information ==");
    EXPECT_TRUE(has_line(lines, " => Magnetic  model name: AFM test"));
    EXPECT_TRUE(has_line(lines, " => Number of Magnetic operators/Crystallographic operator:  1"));
    EXPECT_TRUE(has_line(lines, " => Propagation vectors # 1 = (  0.5000  0.0000  0.0000 )"));
    EXPECT_TRUE(has_line(lines, " => Centring vectors:  2"));
    // Two vectors share one 100-column line; a blank line follows.
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(" => Latt( 1): ", 0) == 0; });
    // Must be fatal: first is dereferenced below and would point past the end if no line matched.
    ASSERT_NE(first, lines.end());
    // The line is two slots of 50 columns, so the second vector starts at offset 50; its label "
    // => Latt( 2): " is 14 characters long.
    EXPECT_EQ(first->size(), 100u);
    EXPECT_EQ(first->substr(50, 14), " => Latt( 2): ");
    // Two vectors fill their line exactly and a blank one still follows. This fits n/2 + 1 lines
    // in integer division: 2 for two vectors, 2 for the three of the Shubnikov test and 1 when
    // there are none.
    EXPECT_EQ(*(first + 1), std::string(100, ' '));
    // The Symbol text starts at offset 49 whatever the operator length. The part up to -x,-y,-z
    // takes 23 characters, hence 49 - 23 blanks.
    EXPECT_TRUE(has_line(lines, " => SYMM(  2): -x,-y,-z" + std::string(49 - 23, ' ') + "Symbol: -1 0,0,0"));
    EXPECT_TRUE(has_line(lines, "    MSYMM( 2, 1): u,v,w,0.0"));
    EXPECT_EQ(count_prefix(lines, " => The crystallographic structure"), 0);
    EXPECT_EQ(out.str().find("Magnetic Structure Information"), std::string::npos);
}

TEST(MagneticStructureListing, AsymmetricUnitAndPrimitiveCell) {
    auto s = sample_structure();
    std::ostringstream out;
    // At the origin the inversion image differs from the atom by nothing: listed once.
    Magnetic_Structure_Listing(out, *s, one_atom({0.0f, 0.0f, 0.0f}));
    auto lines = lines_of(out.str());
    // The centring flags are not set in this test, and the listing must say acentric although the
    // second operator is an inversion.
    EXPECT_TRUE(has_line(lines, " => The crystallographic structure is acentric  "));
    EXPECT_TRUE(has_line(lines, " => The magnetic structure is acentric  "));
    EXPECT_TRUE(has_line(lines, "   Atom Mn1       MMN2   0.00000   0.00000   0.00000   0.00000   1.00000"));
    // k = (1/2,0,0) is equivalent to -k: no imaginary part and no phase.
    EXPECT_TRUE(has_line(lines, "     Sk( 1) =  (    1.00000    2.00000    3.00000)  -> MagMatrix #   1"));
    // The primitive cell part prints one such line per distinct image. Inversion maps the origin
    // onto itself, so the two operators leave one atom.
    EXPECT_EQ(count_prefix(lines, " =>  Atom Mn1       ("), 1);
    EXPECT_TRUE(has_line(lines, " =>  Atom Mn1       ( 1) : 0.00000 0.00000 0.00000"));
    // The primitive cell part uses the 1/2 {..} form even for this k, and its numbers are one
    // column narrower than those of the asymmetric unit: ten columns against eleven.
    EXPECT_TRUE(has_line(lines, "     Sk( 1) = 1/2 {(   1.00000   2.00000   3.00000) + i (   0.00000   0.00000   0.00000)}"));

    // A general k and a general position: two images, the 1/2 {..} form with the phase.
    s->kvectors[0] = {0.1f, 0.0f, 0.0f};
    // Inversion takes this position to (0.9,0.8,0.7) within the cell, which no lattice vector
    // brings back to the start, so both images are listed.
    auto atoms = one_atom({0.1f, 0.2f, 0.3f});
    atoms.Atoms[0].Mag_Phase[0] = 0.25f;
    std::ostringstream out2;
    Magnetic_Structure_Listing(out2, *s, atoms);
    lines = lines_of(out2.str());
    EXPECT_EQ(count_prefix(lines, " =>  Atom Mn1       ("), 2);
    EXPECT_TRUE(has_line(lines, "     Sk( 1) = 1/2 {(    1.00000    2.00000    3.00000) + i (    0.00000    0.00000    0.00000)}"
                                "  exp { -2pi i   0.25000}  -> MagMatrix #   1"));
    // exp(-2 pi i / 4) = -i: the real coefficients become imaginary.
    EXPECT_TRUE(has_line(lines, "     Sk( 1) = 1/2 {(  -0.00000  -0.00000  -0.00000) + i (  -1.00000  -2.00000  -3.00000)}"));

    // A matrix index beyond the structure's matrices is reported, not followed.
    atoms.Atoms[0].Mat_Index[0] = 5;
    std::ostringstream out3;
    Magnetic_Structure_Listing(out3, *s, atoms);
    EXPECT_EQ(count_prefix(lines_of(out3.str()), "  => Wrong matrix/irrep index of set 1"), 2);
}

// Lattice letter Z: images a centring vector of the structure apart are one atom of the primitive cell,
// whatever group the symmetry module built last.
TEST(MagneticStructureListing, ZLatticeUsesTheStructuresCentring) {
    auto s = sample_structure();
    s->lattice = "Z";
    // Counts the null vector plus (1/2,1/2,1/2). The number and the vector must be set together.
    s->num_centring = 2;
    s->centring_vectors[1] = {0.5f, 0.5f, 0.5f};
    // The second operator is the centring translation itself. It moves the atom from (0.1,0.2,0.3)
    // to (0.6,0.7,0.8), one centring vector away, so the primitive cell holds a single atom.
    s->ops[1] = {TSML_Symmetry::Identity_Rotation, {0.5f, 0.5f, 0.5f}};
    s->op_texts[1] = "x+1/2,y+1/2,z+1/2";
    TSML_Symmetry::SpaceGroup_Type p21c;
    // Builds a primitive group just before the listing. Its result is not used afterwards; if the
    // listing took its centring from that last group instead of from s, the two images would count
    // as separate atoms.
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", p21c);
    std::ostringstream out;
    Magnetic_Structure_Listing(out, *s, one_atom({0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(count_prefix(lines_of(out.str()), " =>  Atom Mn1       ("), 1) << out.str();
}

TEST(MagneticStructureListing, FieldInducedMomentsAlongTheCellAxes) {
    auto s = sample_structure();
    auto atoms = one_atom({0.1f, 0.2f, 0.3f});
    atoms.Field_Induced = true;
    atoms.Field_Tesla = 1.0f;
    atoms.Field_Dir = {1.0f, 1.0f, 0.0f};
    // The first three components are the diagonal, so this is an isotropic tensor of value 2 and
    // the moment must be parallel to the field.
    atoms.Atoms[0].Chi = {2.0f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    TSML_Crystal_Metrics::Cell_Type cell;
    cell.Lengths = {2.0f, 2.0f, 5.0f};
    // Must agree with the lengths: an orthogonal cell with edges 2, 2 and 5. The direction (1,1,0)
    // becomes (2,2,0) in Cartesian axes, which normalises to 0.70711 along a and b; times 2 that
    // is the expected 1.41421.
    cell.Cr_Orth_cel = {{{2.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 5.0f}}};
    std::ostringstream out;
    Magnetic_Structure_Listing(out, *s, atoms, nullptr, &cell);
    const auto lines = lines_of(out.str());
    EXPECT_TRUE(has_line(lines, "  The magnetic structure is induced by an applied magnetic field of    1.000 Tesla"));
    EXPECT_TRUE(has_line(lines, "     Chi-Tensor( Chi11,Chi22,Chi33,Chi12,Chi13,Chi23) =  (   2.00000   2.00000   2.00000   0.00000   0.00000   0.00000)"));
    // A field of 1 T along [110] has unit-axis components 1/sqrt(2).
    EXPECT_TRUE(has_line(lines, " =>  Atom Mn1       ( 1) :    0.10000    0.20000    0.30000   Induced moment: [    1.41421    1.41421    0.00000 ]"));
    // The inverted position is brought back into the cell, -0.1 to 0.9 and so on. The induced
    // moment is the same, because inversion leaves the susceptibility tensor unchanged.
    EXPECT_TRUE(has_line(lines, " =>  Atom Mn1       ( 2) :    0.90000    0.80000    0.70000   Induced moment: [    1.41421    1.41421    0.00000 ]"));
    EXPECT_EQ(count_prefix(lines, "             Local Susceptibility Tensor: "), 2);

    // A zero direction gives positions without induced moments.
    atoms.Field_Dir = {0.0f, 0.0f, 0.0f};
    std::ostringstream out2;
    Magnetic_Structure_Listing(out2, *s, atoms, nullptr, &cell);
    EXPECT_EQ(out2.str().find("Induced moment"), std::string::npos);
}

TEST(MagneticStructureListing, Domains) {
    auto s = sample_structure();
    Magnetic_Domain_Set_Type d;
    Reset_Magnetic_Domain_Set(d);
    d.num_domains = 2;
    // With chirality on, a domain has two populations, and both columns are expected in the
    // output.
    d.chirality = true;
    d.domain_matrices[1] = TSML_Symmetry::Inversion_Rotation;
    d.populations[0] = {0.4f, 0.6f};
    d.populations[1] = {0.3f, 0.7f};
    std::ostringstream out;
    // The atom list is empty, so the domain lines must not depend on the structure section.
    Magnetic_Structure_Listing(out, *s, TSML_Atoms::Mag_Atom_List_Type{}, &d);
    const auto lines = lines_of(out.str());
    EXPECT_TRUE(has_line(lines, " => Magnetic S-Domains are present"));
    // The printed number counts from one: domain 2 is entry 1, with populations 0.3 and 0.7 and
    // the inversion matrix, whose first row is checked next.
    EXPECT_TRUE(has_line(lines, "      Matrix of Magnetic Domain #: 2 -> Populations:       0.3000      0.7000"));
    EXPECT_TRUE(has_line(lines, "                      -1   0   0"));
}

TEST(ShubnikovListing, CentringLayoutAndCentre) {
    auto g = std::make_unique<Shubnikov_Group_Type>();
    Release_Shubnikov_Group(*g);
    g->shubnikov_symbol = "Fm'-3'm";
    auto& sg = g->space_group;
    sg.Number = 225;
    sg.HM_Symbol = "F m -3 m";
    sg.Lattice_Letter = "F";
    // Includes the null vector, like num_centring in the structure, so the listing gives three
    // vectors.
    sg.Lattice_Count = 4;
    sg.Centring_Vectors = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
    // With code 2 no centre line may appear. The second half of the test sets 0 and expects the
    // line with the position of the centre.
    sg.Centric_Code = 2;
    sg.Multiplicity = 1;
    sg.Op_Texts = {FixedText<50>("x,y,z")};
    std::ostringstream out;
    Shubnikov_Group_Listing(*g, out);
    auto lines = lines_of(out.str());
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], "        Information on Space Group: ");
    // The symbol sits in a field of 30 columns: 7 characters and 23 trailing blanks.
    EXPECT_TRUE(has_line(lines, " =>       Shubnikov Symbol: Fm'-3'm" + std::string(23, ' ')));
    EXPECT_TRUE(has_line(lines, " =>  Number of Space group: 225"));
    EXPECT_TRUE(has_line(lines, " => Centring vectors:  3"));
    EXPECT_EQ(count_prefix(lines, " =>              Centre at: "), 0);
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(" => Latt( 1): ", 0) == 0; });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(first->substr(50, 14), " => Latt( 2): ");
    // Three vectors take two lines. The half-filled second one is still padded to 100 columns.
    EXPECT_EQ((first + 1)->rfind(" => Latt( 3): ", 0), 0u);
    EXPECT_EQ((first + 1)->size(), 100u);
    EXPECT_TRUE(has_line(lines, " => SYMM(  1): x,y,z" + std::string(49 - 20, ' ') + "Symbol: 1"));

    // Primitive, centre off the origin: no centring vector (one blank line) and the centre line.
    sg.Lattice_Letter = "P";
    // The letter, the count and the vector list describe one lattice and are changed together; the
    // null vector stays as the one remaining entry.
    sg.Lattice_Count = 1;
    sg.Centring_Vectors.resize(1);
    sg.Centric_Code = 0;
    sg.Inversion_Centre = {0.25f, 0.0f, 0.0f};
    std::ostringstream out2;
    Shubnikov_Group_Listing(*g, out2);
    lines = lines_of(out2.str());
    EXPECT_TRUE(has_line(lines, " => Centring vectors:  0"));
    EXPECT_TRUE(has_line(lines, std::string(100, ' ')));
    // The centre (0.25,0,0) is printed as a fraction.
    EXPECT_EQ(count_prefix(lines, " =>              Centre at: (1/4,0,0)"), 1);
}

} // namespace
