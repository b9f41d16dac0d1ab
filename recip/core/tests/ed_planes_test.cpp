// The planes file: options, plane types, reference-angle defaults, sorting with labels, and the refusals
// (41st plane, unknown type, bad lengths and angles); then the nets as 3D points.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "orbika/ed_planes_file.hpp"
#include "orbika/file_access.hpp"
#include "orbika/point_producers.hpp"

using namespace Orbika;

namespace {

// Reads the text as if it were planes.txt, the name that the refusals quote. The console text is
// handed back only on request, and it is filled before the status is returned, so it is there for
// failures too.
Orbika_Status read(const std::string& text, ED_Plane_Set& set, std::string* console = nullptr) {
    std::ostringstream out;
    const auto lines = Split_Lines(text);
    Orbika_Status s = Read_Input_ED(lines, "planes.txt", set, out);
    if (console) *console = out.str();
    return s;
}

Xyz_Limits wide(float s) { return {{{-s, s}, {-s, s}, {-s, s}}}; }

} // namespace

// Lines that are no option at all are passed over in silence, which the empty console text
// confirms; the two tolerances therefore keep their defaults.
TEST(EDPlanesFile, OptionsAndTypes) {
    ED_Plane_Set set;
    std::string console;
    ASSERT_TRUE(read("! a comment\n"
                     "CAMERA_CONSTANT 2.0\n"
                     "max_unindexed 3\n"
                     " angular_tolerance 9\n"       // starts with a blank: ignored
                     "reciprocal_length_tolerance\t0.5\n" // tab: no keyword
                     "reciprocal_bases\n"
                     "0.5 0.4 90 12 C\n"
                     "0.25, 0.3, 80, 0, L ! second net\n"
                     "0.2 0.3 70\n"
                     "end_reciprocal_bases\n",
                     set, &console)
                    .ok);
    EXPECT_EQ(set.options.camera_constant, 2.0f);
    EXPECT_EQ(set.options.max_unindexed, 3);
    EXPECT_EQ(set.options.angular_tolerance, ED_Options{}.angular_tolerance); // the line with a blank first
    EXPECT_EQ(set.options.reciprocal_length_tolerance, 0.002f);
    EXPECT_EQ(console, "");
    ASSERT_EQ(set.count(), 3);
    // Sorted by u1_mod after scaling by 2: L (0.5), P (0.4), C (2.0).
    EXPECT_NEAR(set.planes[0].u1_mod, 0.4, 1e-6);
    // The L net has its first length doubled by the conversion to a primitive net, and the camera
    // constant doubles it again: 0.25, 0.5, 1.0.
    EXPECT_NEAR(set.planes[1].u1_mod, 1.0, 1e-6);
    EXPECT_NEAR(set.planes[2].u1_mod, 2.0, 1e-6);
    // The C net is replaced by the vectors 2 u1 and u1 + u2. For 0.5 and 0.4 at 90 degrees the sum
    // has length sqrt(0.25 + 0.16) = 0.640312 and lies atan(0.4 / 0.5) = 38.66 degrees from u1;
    // the factor 2 in front is the camera constant.
    EXPECT_NEAR(set.planes[2].u2_mod, 2 * 0.640312, 1e-5);
    EXPECT_NEAR(set.planes[2].angle_u1u2, 38.6598, 1e-3);
    // After the conversion the plane is described by a primitive net, so its type changes with its
    // lengths.
    EXPECT_EQ(set.planes[2].cent_type, 'P');
    EXPECT_EQ(set.planes[2].ref_angle, 12.0f);
    EXPECT_EQ(set.planes[1].ref_angle, 0.0f);
    EXPECT_EQ(set.planes[0].ref_angle, 10.0f); // three numbers: the previous angle plus 10
    // The text after the exclamation mark is the label, leading blank included, and it moves with
    // its plane when the set is sorted.
    EXPECT_EQ(set.labels[1], " second net");
    // Without a comment the label gives the position in the file, 3, not the position after
    // sorting.
    EXPECT_EQ(set.labels[0], " Input plane number:   3");
    for (const auto& p : set.planes) EXPECT_TRUE(p.active);
}

TEST(EDPlanesFile, DefaultsSortingAndBlockEnds) {
    ED_Plane_Set set;
    // Reference angles 0, 10, 20; three numbers and a letter read as three numbers, type P.
    ASSERT_TRUE(read("reciprocal_bases\n2 1 90\n1 3 90\n1 2 90 C\n1.000005 1 90\n", set).ok);
    ASSERT_EQ(set.count(), 4);
    // The order is not by u1 alone: 1.000005 counts as equal to 1, so its smaller u2 puts it in
    // front.
    const float want[4][2] = {{1.000005f, 1}, {1, 2}, {1, 3}, {2, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(set.planes[i].u1_mod, want[i][0]);
        EXPECT_FLOAT_EQ(set.planes[i].u2_mod, want[i][1]);
    }
    // This plane was the third in the file, so it carries 0 + 10 + 10 = 20: the default angles are
    // given in file order, before the sort.
    EXPECT_EQ(set.planes[1].ref_angle, 20.0f);
    EXPECT_EQ(set.planes[1].cent_type, 'P');
    EXPECT_EQ(set.labels[0], " Input plane number:   4");
    ASSERT_TRUE(read("reciprocal_bases\n1 1 90\n2 5 90\n2 3 90\n", set).ok);
    EXPECT_EQ(set.planes[1].u2_mod, 5.0f);
    // A block that ends at once; a file without a block has no planes.
    ASSERT_TRUE(read("reciprocal_bases\nend_reciprocal_bases\n1 1 90\n", set).ok);
    // The plane line after the end of the block is not read, and the three planes of the previous
    // call are gone, so a set can be used again.
    EXPECT_EQ(set.count(), 0);
    ASSERT_TRUE(read("camera_constant 3\n", set).ok);
    EXPECT_EQ(set.count(), 0);
}

TEST(EDPlanesFile, Refusals) {
    std::string forty = "reciprocal_bases\n";
    // Forty equal nets are the largest set that is accepted; equal planes are not merged.
    for (int i = 0; i < 40; ++i) forty += "0.3 0.4 90\n";
    ED_Plane_Set set;
    ASSERT_TRUE(read(forty, set).ok);
    EXPECT_EQ(set.count(), 40);
    // The message, already with file and line in its text, and the line number that the status
    // also holds on its own.
    struct Case { std::string text; std::string message; int line; };
    const Case cases[] = {
        {forty + "0.3 0.4 90\n", "More than 40 reciprocal planes in planes.txt, line 42", 42},
        {"reciprocal_bases\n0.3 0.4 90 0 X\n", "Unknown plane type X (P, C or L) in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3 -0.4 90\n", "Plane lengths must be positive in planes.txt, line 2", 2},
        {"reciprocal_bases\n0 0.4 90 0 C\n", "Plane lengths must be positive in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3 0.4 180\n", "The net angle must lie between 0 and 180 degrees in planes.txt, line 2", 2},
        // a damaged number in a plane line refuses the line; it never ends the block as a line of text does
        {"reciprocal_bases\n1 1 90\nnan 0.4 90\n1 2 90\n",
         "Error reading the first length: \"nan\" is not a number in planes.txt, line 3", 3},
        {"reciprocal_bases\n0.1882O 0.4 90\n", "Error reading the first length: \"0.1882O\" is not a number in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3 1e39 90\n", "Error reading the second length: \"1e39\" is beyond single precision in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3,-Inf,90\n", "Error reading the second length: \"-Inf\" is not a number in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3 0.4 1.5-2\n", "Error reading the net angle: \"1.5-2\" is not a number in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3 0.4 9O\n", "Error reading the net angle: \"9O\" is not a number in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3 0.4\n", "A plane line needs two lengths and the net angle in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3 0.4 90 1e39 C\n", "Error reading the reference angle: \"1e39\" is beyond single precision in planes.txt, line 2", 2},
        {"camera_constant -1\nreciprocal_bases\n1 1 90\n", "The camera constant must be positive in planes.txt, line 1", 1},
        // an option's value that does not read, where its default (or 0) took its place
        {"camera_constant 3\ncamera_constant abc\nreciprocal_bases\n1 1 90\n",
         "Error reading camera_constant: \"abc\" is not a number in planes.txt, line 2", 2},
        {"angular_tolerance x\n", "Error reading angular_tolerance: \"x\" is not a number in planes.txt, line 1", 1},
        {"max_unindexed 2.5\n", "Error reading max_unindexed: \"2.5\" is not a number in planes.txt, line 1", 1},
        {"! c\nreciprocal_length_tolerance\n", "Error reading reciprocal_length_tolerance: \"\" is not a number in planes.txt, line 2", 2},
        {"reciprocal_bases\n0.3 0.4 90 nan\n", "Error reading the reference angle: \"nan\" is not a number in planes.txt, line 2", 2},
    };
    // The same set goes through all cases, so a refusal must not depend on what an earlier one
    // left in it.
    for (const auto& c : cases) {
        const Orbika_Status s = read(c.text, set);
        EXPECT_FALSE(s.ok) << c.message;
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.line, c.line);
        EXPECT_EQ(s.file, "planes.txt");
    }
}

TEST(EDPlanesFile, Listing) {
    ED_Plane_Set set;
    // There is no camera constant here, so the listing shows the converted C net unscaled: 2 x 0.5
    // = 1 and 0.6403 at 38.66 degrees, type P.
    ASSERT_TRUE(read("reciprocal_bases\n0.5 0.4 90 12 C\n", set).ok);
    std::ostringstream out;
    Write_ED_Listing(set, out);
    // The whole text is compared, column widths and line ends included.
    EXPECT_EQ(out.str(),
              " => List of processed Electron Diffraction reciprocal experimental planes\n"
              "   u1-Module    u2-Module (u1^u2)Angle    Ref.Angle    Cent.Type\n"
              "       1.0000       0.6403      38.6598      12.0000          P\n");
}

TEST(EDPoints, WorkedExample) {
    ED_Plane_Set set;
    ED_Plane_Type p;
    // A square net of 0.25 in a sphere of radius 1 / 2 = 0.5 keeps the nodes with i x i + j x j <=
    // 4: four each for the sums 1, 2 and 4, which makes 12.
    p.u1_mod = p.u2_mod = 0.25f;
    p.angle_u1u2 = 90;
    p.active = true;
    set.planes = {p};
    Point_List pts;
    std::ostringstream out;
    ASSERT_TRUE(Gen_Cartesian_ED(set, 2.0f, wide(2), pts, out).ok);
    ASSERT_EQ(pts.count(), 12);
    // The nodes are listed with i in the outer loop and j in the inner one, without the origin:
    // (-2, 0), three nodes with i = -1, then (0, -2), (0, -1), (0, 1). So u2 = (0, 1) is number 7
    // and u1 = (1, 0) number 10, counted from 1.
    EXPECT_EQ(set.planes[0].i_u2, 7);
    EXPECT_EQ(set.planes[0].i_u1, 10);
    EXPECT_NEAR(pts.points[0].x, -0.5, 1e-6);
    for (const auto& q : pts.points) {
        EXPECT_EQ(q.z, 0.0f);
        EXPECT_EQ(q.value, 10.0f);
    }
    EXPECT_EQ(out.str(), " => D_min=   2.000   N_refobs=    12\n");
    // Reference angle 90: the net becomes x-z; limits make points inactive, the view turn does not.
    set.planes[0].ref_angle = 90;
    Xyz_Limits lim = wide(2);
    // The first node lies at x = -0.5, outside the new lower limit of -0.3.
    lim[0] = {-0.3f, 2.0f};
    // A quarter turn about z that takes x to y. The limits are applied to the unturned
    // coordinates, so both lists have the same flags.
    const Mat3 rot{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    Point_List turned;
    ASSERT_TRUE(Gen_Cartesian_ED(set, 2.0f, lim, pts, out).ok);
    ASSERT_TRUE(Gen_Cartesian_ED(set, 2.0f, lim, turned, out, &rot).ok);
    EXPECT_NEAR(pts.points[0].z, 0.0, 1e-6);
    EXPECT_NEAR(pts.points[1].z, 0.25 * -1, 1e-6); // (i, j) = (-1, -1)
    // A point outside the limits stays in the list with its flag off, so the numbers of the basis
    // points do not shift.
    EXPECT_FALSE(pts.active[0]);
    EXPECT_EQ(pts.active, turned.active);
    EXPECT_NEAR(turned.points[0].y, pts.points[0].x, 1e-6);
    // The d value depends on the length only, so the turn must leave it exactly as it was.
    for (int i = 0; i < pts.count(); ++i) EXPECT_EQ(pts.points[i].d, turned.points[i].d);
    // No active plane; a basis node beyond the sphere keeps i_u1 = 0.
    set.planes[0].active = false;
    // A set without active planes is no error; the list from the call before is emptied.
    ASSERT_TRUE(Gen_Cartesian_ED(set, 2.0f, lim, pts, out).ok);
    EXPECT_EQ(pts.count(), 0);
    set.planes[0].active = true;
    // The node (1, 0) now lies at 0.6, beyond the radius of 0.5, while u2 keeps its 0.25 and is
    // still found.
    set.planes[0].u1_mod = 0.6f;
    ASSERT_TRUE(Gen_Cartesian_ED(set, 2.0f, lim, pts, out).ok);
    EXPECT_EQ(set.planes[0].i_u1, 0);
    EXPECT_NE(set.planes[0].i_u2, 0);
}

// Oblique nets: every node inside the sphere, compared with a brute-force enumeration.
TEST(EDPoints, CompleteForObliqueNets) {
    // At 20 and 160 degrees the net is strongly sheared, and nodes with large indices of opposite
    // or equal sign come back into the sphere; loops bounded by radius / length would miss them.
    for (float angle : {20.0f, 90.0f, 160.0f}) {
        ED_Plane_Set set;
        ED_Plane_Type p;
        p.u1_mod = 0.31f;
        p.u2_mod = 0.23f;
        p.angle_u1u2 = angle;
        p.active = true;
        set.planes = {p};
        Point_List pts;
        std::ostringstream out;
        ASSERT_TRUE(Gen_Cartesian_ED(set, 0.5f, wide(5), pts, out).ok);
        int want = 0;
        const double g = angle * M_PI / 180;
        // The widest index needed is 2 / (0.23 x sin 20) = 25.4, so 200 leaves ample room.
        for (int i = -200; i <= 200; ++i)
            for (int j = -200; j <= 200; ++j) {
                if (!i && !j) continue;
                const double x = 0.31 * i + 0.23 * j * std::cos(g), y = 0.23 * j * std::sin(g);
                // The squared radius is (1 / 0.5) x (1 / 0.5) = 4, drawn in by a millionth so that
                // rounding does not decide about a node on the edge.
                want += x * x + y * y <= 4.0 * (1 - 1e-6) ? 1 : 0;
            }
        EXPECT_EQ(pts.count(), want) << angle;
    }
}

// NaN, an infinity and 1e39 (beyond single precision) in each numeric field of the planes file: refused at
// the field's line, never taken (a reference angle was taken as it came).
TEST(EDPlanesFile, NumbersThatAreNotFiniteAreRefused) {
    // The @ marks the place of the number under test, one field per text; the reference angle
    // comes twice, with and without a type letter after it.
    const std::string fields[] = {"camera_constant @\n", "max_unindexed @\n", "angular_tolerance @\n",
                                  "reciprocal_length_tolerance @\n", "reciprocal_bases\n@ 0.4 90\n",
                                  "reciprocal_bases\n0.3 @ 90\n", "reciprocal_bases\n0.3 0.4 @\n",
                                  "reciprocal_bases\n0.3 0.4 90 @ C\n", "reciprocal_bases\n0.3 0.4 90 @\n"};
    for (const std::string& f : fields) {
        ED_Plane_Set set;
        std::string fine = f;
        fine.replace(fine.find('@'), 1, "2");
        // The same text with a plain 2 must read, so that the refusals below are due to the word
        // put in and not to the rest of the line.
        EXPECT_TRUE(read("! head\n" + fine, set).ok) << fine;
        for (const std::string word : {"NaN", "-Inf", "1e39"}) {
            std::string t = f;
            t.replace(t.find('@'), 1, word);
            const Orbika_Status s = read("! head\n" + t, set);
            EXPECT_FALSE(s.ok) << t;
            EXPECT_EQ(s.line, f.find("reciprocal_bases") == 0 ? 3 : 2) << t;
            EXPECT_EQ(s.file, "planes.txt") << t;
        }
    }
}
