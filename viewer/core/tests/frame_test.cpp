// Box, cell, axes and the element table.
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/element_colours.hpp"
#include "viewer/model.hpp"

using namespace viewer;

// The order matters: the size without a cell has to be read before the cell is set, which rescales
// it.
TEST(Frame, ViewCentreAndSizeFollowBoxAndCell) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    EXPECT_TRUE(m.Inside_Box({1.15f, 0, 0})); // the default box, made on first use, limits included
    EXPECT_FALSE(m.Inside_Box({1.16f, 0, 0}));
    EXPECT_DOUBLE_EQ(m.View_Size, 1.3f); // without a cell: the largest fractional extent
    ASSERT_TRUE(m.Set_Viewer_Cell({10, 10, 10}, {90, 90, 90}));
    EXPECT_TRUE(m.Cell_Changed);
    // The box spans 1.3 of a 10 unit edge, which gives 13, and its middle at 0.5 gives a centre of
    // 5 on each axis.
    EXPECT_NEAR(m.View_Size, 13.0, 1e-5);
    for(float c : m.View_Centre) EXPECT_NEAR(c, 5, 1e-5);
}

TEST(Frame, CellsThatCloseNoCellAreRefused) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    // A good cell goes in first, so that each refused call has something to leave unchanged.
    ASSERT_TRUE(m.Set_Viewer_Cell({4, 5, 6}, {90, 90, 120}));
    const struct {
        // Besides zero, negative and NaN values, two sets have angles that fit no cell. A gamma of
        // 180 flattens it to no volume. With 60, 60 and 150 the third angle exceeds the sum of the
        // other two, and the squared volume factor 1 - 0.25 - 0.25 - 0.75 - 0.433 is about -0.683,
        // whose root would be NaN.
        Vec3 lengths, angles;
    } bad[] = {{{0, 5, 6}, {90, 90, 90}}, {{4, -5, 6}, {90, 90, 90}}, {{4, 5, 6}, {90, 90, 180}},
               {{4, 5, 6}, {0, 90, 90}},  {{4, 5, 6}, {60, 60, 150}}, {{4, 5, 6}, {NAN, 90, 90}}};
    for(const auto& c : bad) {
        EXPECT_FALSE(m.Set_Viewer_Cell(c.lengths, c.angles));
        EXPECT_EQ(m.Cell()->lengths, (Vec3{4, 5, 6}));
        // A refused cell must not leave NaN or infinity in the matrix either, as lengths alone
        // could be intact while the matrix was already overwritten.
        for(const auto& row : m.Cell()->ortho_matrix)
            for(float x : row) EXPECT_TRUE(std::isfinite(x));
    }
}

TEST(Frame, HexagonalAxesAndCellEdges) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    ASSERT_TRUE(m.Set_Viewer_Cell({3, 3, 5}, {90, 90, 120}));
    // The b axis has length 3 at 120 degrees to a, so its tip is at (3 cos 120, 3 sin 120) =
    // (-1.5, 2.598).
    const Vec3 c = m.Frac_To_Cart({0, 1, 0});
    EXPECT_NEAR(c[0], -1.5f, 1e-5);
    EXPECT_NEAR(c[1], 2.598076f, 1e-5);
    // The b arrow points to (-1, 1.732, 0) and its label sits at that tip.
    std::vector<Vec3> labels;
    std::vector<Vec3> arrow_tips;
    scene.replay(m.Axes()->axes_list, [&](const Drawn& d) {
        if(d.command->op == Op::Text) labels.push_back(d.position());
    });
    // Labels come in the order a, b, c, so index 1 is b. Its tip lies 2 from the origin although
    // the b edge is 3 long: the arrow takes only its direction from the cell.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_NEAR(labels[1][0], -1, 1e-5);
    EXPECT_NEAR(labels[1][1], 1.7320508f, 1e-5);
    EXPECT_NEAR(labels[1][2], 0, 1e-5);
    // The b arrow's shaft starts at the axes' origin: the cylinder of the arrow at -0.5 of its unit.
    int k = 0;
    scene.replay(m.Axes()->axes_list, [&](const Drawn& d) {
        // The && keeps k counting cylinders alone. Each arrow draws two, shaft and head, so number
        // 2, counted from 0, is the shaft of b.
        if(d.command->op == Op::Cylinder && k++ == 2) arrow_tips.push_back(d.apply({0, 0, 0}));
    });
    ASSERT_EQ(arrow_tips.size(), 1u);
    for(float x : arrow_tips[0]) EXPECT_NEAR(x, 0, 1e-5);
    const auto* edges = scene.list(m.Cell()->cell_list);
    ASSERT_TRUE(edges);
    int vertices = 0;
    for(const Command& cmd : *edges) vertices += cmd.op == Op::Vertex;
    // Twelve cell edges, each drawn as its own segment of two vertices.
    EXPECT_EQ(vertices, 24);
}

TEST(Frame, MultipleCellsFollowTheTruncatedBox) {
    // Limits are cut towards zero and the upper one is left out: -0.15 to 1.15 becomes 0 to 1 and
    // gives cell 0, while -1.5 to 1.5 becomes -1 to 1 and gives cells -1 and 0. In y and z the
    // limits leave a single layer, so there is one translation for each x.
    const struct {
        float xmin, xmax;
        std::vector<float> xs;
    } cases[] = {{-0.15f, 1.15f, {0}}, {0, 2, {0, 1}}, {-1.5f, 1.5f, {-1, 0}}};
    for(const auto& c : cases) {
        Recording_Scene scene;
        Viewer_Model m(scene);
        m.Set_Viewer_Cell({2, 2, 2}, {90, 90, 90});
        m.Set_Box(c.xmin, c.xmax, -0.15f, 1.15f, -0.15f, 1.15f);
        m.Cell()->multiple = true;
        m.Draw_Cell();
        std::vector<float> xs;
        for(const Command& cmd : scene.immediate())
            if(cmd.op == Op::Translate) xs.push_back(cmd.v[0] / 2);
        EXPECT_EQ(xs, c.xs) << c.xmin << " " << c.xmax;
    }
}

TEST(ElementColours, TableCountsSumsAndMatchingRule) {
    // Jmol's colours and Cordero's covalent radii: in PbSO4 Pb is the largest sphere, S far smaller, O red.
    EXPECT_EQ(Element_Colour("Pb"), (Colour{0.341f, 0.349f, 0.380f, 1}));
    // One-letter symbols may be given with a trailing blank; the cases below show that "H " and
    // "H" find the same row.
    EXPECT_GT(Element_Radius("Pb"), Element_Radius("S ") + 0.3f);
    EXPECT_GT(Element_Radius("S "), Element_Radius("O "));
    EXPECT_EQ(Element_Colour("O "), (Colour{1.0f, 0.051f, 0.051f, 1}));
    const Element_Row* rows = Element_Table();
    double r = 0, g = 0, b = 0, rad = 0;
    int one_letter = 0;
    for(int i = 0; i < Element_Table_Rows; ++i) {
        r += rows[i].red;
        g += rows[i].green;
        b += rows[i].blue;
        rad += rows[i].radius;
        one_letter += rows[i].symbol[1] == '\0';
    }
    // The sums stand in for a listing of the whole table: a change to a single value by more than
    // the tolerance shows up here.
    EXPECT_NEAR(r, 44.65, 1e-3);
    EXPECT_NEAR(g, 56.798, 1e-3);
    EXPECT_NEAR(b, 49.378, 1e-3);
    EXPECT_NEAR(rad, 125.64, 1e-3);
    EXPECT_EQ(one_letter, 13);
    // Rows follow the atomic number from 0, so row 85 is element 86.
    EXPECT_STREQ(rows[85].symbol, "Rn");
    // The first letter must be a capital, while the case of the second is ignored: "FE" finds
    // iron, "fe" does not. A symbol that is not found, the empty one included, gets grey and
    // radius 1.
    const struct {
        const char* symbol;
        Colour colour;
        float radius;
    } cases[] = {{"Fe", {0.878f, 0.400f, 0.200f, 1}, 1.32f}, {"FE", {0.878f, 0.400f, 0.200f, 1}, 1.32f},
                 {"fe", {0.5f, 0.5f, 0.5f, 1}, 1.0f},      {"H ", {1.0f, 1.0f, 1.0f, 1}, 0.31f},
                 {"H", {1.0f, 1.0f, 1.0f, 1}, 0.31f},      {"D ", {0.5f, 0.5f, 0.5f, 1}, 1.0f},
                 {"U ", {0.5f, 0.5f, 0.5f, 1}, 1.0f},      {"RB", {0.439f, 0.180f, 0.690f, 1}, 2.20f},
                 {"Ne", {0.702f, 0.890f, 0.961f, 1}, 0.58f}, {"Te", {0.831f, 0.478f, 0.000f, 1}, 1.38f},
                 {"h ", {0.5f, 0.5f, 0.5f, 1}, 1.0f},      {"", {0.5f, 0.5f, 0.5f, 1}, 1.0f}};
    for(const auto& c : cases) {
        EXPECT_EQ(Element_Colour(c.symbol), c.colour) << c.symbol;
        EXPECT_FLOAT_EQ(Element_Radius(c.symbol), c.radius) << c.symbol;
    }
}

TEST(Frame, WildBoxLimitsNeitherHangNorChangeTheBox) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Box(0, 1, 0, 1, 0, 1);
    m.Set_Box(NAN, 1, 0, 1, 0, 1);
    m.Set_Box(0, INFINITY, 0, 1, 0, 1);
    // A single NaN or infinite limit rejects the whole call, so the earlier box stays complete.
    EXPECT_EQ(*m.Box_Limits(), (Box{0, 1, 0, 1, 0, 1}));
    // A box of a billion cells: the atom is drawn in the 131 cells of x that are searched, at once.
    m.Set_Box(-1e9f, 1e9f, 0.2f, 0.8f, 0.2f, 0.8f);
    m.Add_Atom("O1", "O", {0.5f, 0.5f, 0.5f}, 1, false);
    // The y and z limits let in only the atom at 0.5, so the number of spheres equals the number
    // of x cells searched.
    EXPECT_EQ(scene.sphere_centres(*m.Atoms_Master_List()).size(), 131u);
}
