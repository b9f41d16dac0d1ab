// Distance listing with uncertainties: table uncertainties in the cell's own frame, the restraints
// help file (independent distances, rdmax, closing sections, unit closed on failure) and CIF loops
// with full labels.
#include "atoms/distance_sigma_listing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>
#include <fstream>
#include <regex>
#include <sstream>

#include "atoms/geometry_points.hpp"
#include "atoms/restraints_cif.hpp"
#include "geometry_test_support.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Geometry;

namespace {

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}
std::vector<std::string> tokens(const std::string& l) {
    std::istringstream s(l);
    std::vector<std::string> t;
    for (std::string w; s >> w;) t.push_back(w);
    return t;
}
int count_prefix(const std::vector<std::string>& lines, const std::string& p) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(p, 0) == 0;
    return n;
}

// Rutile (P 42/m n m) with positional and cell deviations (tetragonal: equal a and b deviations);
// Ti-O 1.949 (x4) and 1.980 (x2). A long titanium label.
geometry_test::Structure rutile(const char* frame) {
    geometry_test::Structure s;
    TSML_Crystal_Metrics::Set_Cell({4.594f, 4.594f, 2.959f}, {90, 90, 90}, s.cell, frame, Vec3{0.001f, 0.001f, 0.002f},
                                   Vec3{0.0f, 0.0f, 0.0f});
    TSML_Symmetry::Set_SpaceGroup("P 42/m n m", s.group);
    TSML_Atoms::Allocate_Atom_List(2, s.atoms);
    s.atoms.Atoms[0].Label = "Titanium1";
    s.atoms.Atoms[0].X = {0.0f, 0.0f, 0.0f};
    s.atoms.Atoms[1].Label = "O1";
    s.atoms.Atoms[1].X = {0.3053f, 0.3053f, 0.0f};
    s.atoms.Atoms[1].X_Sigma = {0.0004f, 0.0004f, 0.0f};
    return s;
}

} // namespace

TEST(DistanceSigmaListing, TableUncertaintiesInTheCellFrame) {
    for (const char* frame : {"C", "A"}) {
        const auto s = rutile(frame);
        Write_Distances_Restraints(2.0f, 0.0f, s.cell, s.group, s.atoms);
        EXPECT_FALSE(Err_Geometry.Err_Flag);
        Deriv_Orth_Type deriv{};
        TSML_Crystal_Metrics::Orth_Matrix_Derivatives(s.cell, deriv, frame);
        ASSERT_EQ(Coord_Table.Neighbour_Count[0], 6);
        ASSERT_EQ(Coord_Table.Neighbour_Count[1], 3);
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < Coord_Table.Neighbour_Count[i]; ++k) {
                const int a = Coord_Table.Neighbour_Atom[i][k], op = Coord_Table.Neighbour_Op[i][k];
                auto z = TSML_Symmetry::Transform_Point(s.group.Ops[op - 1], s.atoms.Atoms[a - 1].X);
                for (int c = 0; c < 3; ++c) z[c] += Coord_Table.Neighbour_Trans[i][k][c];
                float d = 0, sd = 0;
                Distance_Sigma(s.cell, deriv, s.atoms.Atoms[i].X, z, s.atoms.Atoms[i].X_Sigma, s.atoms.Atoms[a - 1].X_Sigma,
                               d, sd);
                EXPECT_FLOAT_EQ(Coord_Table.Neighbour_Dist[i][k], d);
                EXPECT_NEAR(Coord_Table.Neighbour_Dist_Sigma[i][k], sd, 1e-6f) << frame;
                EXPECT_GT(sd, 0.0f);
            }
    }
    // Frame-independent uncertainties.
    Write_Distances_Restraints(2.0f, 0.0f, rutile("C").cell, rutile("C").group, rutile("C").atoms);
    const auto c_frame = Coord_Table.Neighbour_Dist_Sigma;
    const auto s = rutile("A");
    Write_Distances_Restraints(2.0f, 0.0f, s.cell, s.group, s.atoms);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(Coord_Table.Neighbour_Dist_Sigma[0][k], c_frame[0][k], 1e-6f);
}

// The covariance of the coordinates when the caller gives it: Ti-O1 along (x, x, 0) (and its inversion
// image) is d = a sqrt(x^2 + y^2), so with sigma(x) = sigma(y) = s and correlation rho of x and y,
// sigma(d) = a s sqrt(1 + rho) to first order: sqrt(2) a s moving together, a s independent, 0 opposed.
TEST(DistanceSigmaListing, CoordinateCovarianceOfTheCaller) {
    auto s = rutile("C");
    TSML_Crystal_Metrics::Set_Cell({4.594f, 4.594f, 2.959f}, {90, 90, 90}, s.cell, "C", Vec3{0, 0, 0}, Vec3{0, 0, 0});
    const double sx = 0.0004, a = 4.594;
    for (double rho : {1.0, 0.0, -1.0, 0.5}) {
        Restraints_Options o;
        o.coordinate_covariance = [&](int p, int i, int q, int j) {
            if (p != 1 || q != 1 || i == 2 || j == 2) return 0.0;
            return (i == j ? 1.0 : rho) * sx * sx;
        };
        Write_Distances_Restraints(2.0f, 0.0f, s.cell, s.group, s.atoms, o);
        ASSERT_FALSE(Err_Geometry.Err_Flag);
        int found = 0;
        for (int k = 0; k < Coord_Table.Neighbour_Count[0]; ++k) {
            if (std::fabs(Coord_Table.Neighbour_Dist[0][k] - 1.9835f) > 2e-3f) continue;
            ++found;
            EXPECT_NEAR(Coord_Table.Neighbour_Dist_Sigma[0][k], a * sx * std::sqrt(1.0 + rho), 2e-6) << rho;
        }
        EXPECT_EQ(found, 2) << rho;
    }
}

TEST(DistanceSigmaListing, RestraintsFileAndCif) {
    const auto s = rutile("C");
    const std::string rfile = Test_Support::Scratch_File("geometry_restraints.tpcr"),
                      cfile = Test_Support::Scratch_File("geometry_geom.cif"),
                      lfile = Test_Support::Scratch_File("geometry_sigma.lis");
    const int ru = 72, cu = 73, lu = 74;
    ASSERT_EQ(Tessera::open_unit(cu, cfile, Tessera::Unit_Action::Stream), 0);
    ASSERT_EQ(Tessera::open_unit(lu, lfile, Tessera::Unit_Action::Stream), 0);
    Restraints_Options o;
    o.listing_unit = lu;
    o.restraints_unit = ru;
    o.cif_unit = cu;
    o.restraints_file = rfile;
    Write_Distances_Restraints(2.0f, 2.0f, s.cell, s.group, s.atoms, o);
    EXPECT_FALSE(Err_Geometry.Err_Flag);
    EXPECT_FALSE(Tessera::unit_connected(ru));
    EXPECT_TRUE(Tessera::unit_connected(cu));
    Tessera::close_unit(cu);
    Tessera::close_unit(lu);

    // Two independent Ti-O distances: the O side repeats them with the labels swapped.
    const auto r = read_lines(rfile);
    ASSERT_GT(r.size(), 11u);
    EXPECT_EQ(r[0], " FILE with lines for soft distance and angle constraints (restraints).");
    EXPECT_EQ(r[10], "");
    EXPECT_EQ(count_prefix(r, "=> Total number of independent distances:     2"), 1);
    EXPECT_EQ(count_prefix(r, "=> Total number of independent distance restraints:     2"), 1);
    EXPECT_EQ(count_prefix(r, "DFIX "), 2);
    EXPECT_EQ(count_prefix(r, "=> Help for possible angle restraints around atom Titanium1"), 1);
    const int dfix = static_cast<int>(std::find_if(r.begin(), r.end(), [](auto& l) { return l.rfind("DFIX", 0) == 0; }) - r.begin());
    const auto t = tokens(r[dfix]);
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[3], "Titanium1");
    EXPECT_EQ(t[4].substr(0, 2), "O1");
    EXPECT_GT(count_prefix(r, "AFIX "), 0);
    const int total_afix = count_prefix(r, "AFIX ");
    EXPECT_EQ(count_prefix(r, "=> Total number of possible angle restraints: " + Tessera::fmt_I(total_afix, 5)), 1);

    // CIF: a data block (its name given or "geometry"), full labels, one value token and symmetry codes
    // n_555-style.
    const auto c = read_lines(cfile);
    EXPECT_EQ(c[0], "data_geometry");
    EXPECT_EQ(c[5], "_symmetry_cell_setting                Tetragonal");
    EXPECT_EQ(c[6], "_symmetry_space_group_name_H-M       'P 42/m n m'");
    const std::regex code("[0-9]+_[0-9]{3}");
    int bonds = 0, angles = 0;
    bool in_bonds = false, in_angles = false;
    for (const auto& l : c) {
        if (l == "   _geom_bond_publ_flag") { in_bonds = true; continue; }
        if (l == "   _geom_angle_publ_flag") { in_angles = true; in_bonds = false; continue; }
        if (l.empty() || l == "loop_") { in_bonds = false; continue; }
        const auto tk = tokens(l);
        if (in_bonds) {
            ++bonds;
            ASSERT_EQ(tk.size(), 5u) << l;
            EXPECT_TRUE(tk[0] == "Titanium1" || tk[0] == "O1");
            EXPECT_TRUE(std::regex_match(tk[3], code)) << l;
            EXPECT_EQ(tk[4], "?");
        } else if (in_angles) {
            ++angles;
            ASSERT_EQ(tk.size(), 7u) << l;
            EXPECT_TRUE(std::regex_match(tk[4], code) && std::regex_match(tk[5], code)) << l;
            EXPECT_GT(std::stof(tk[3]), 45.0f);
        }
    }
    EXPECT_EQ(bonds, 9); // every distance within dmax, repeats included
    EXPECT_GT(angles, 0);

    // rdmax at the shorter distance: one restraint (a distance equal to rdmax counts), all bonds in the CIF.
    ASSERT_EQ(Tessera::open_unit(cu, cfile, Tessera::Unit_Action::Stream), 0);
    const float d_short = *std::min_element(Coord_Table.Neighbour_Dist[0].begin(),
                                            Coord_Table.Neighbour_Dist[0].begin() + Coord_Table.Neighbour_Count[0]);
    o.listing_unit.reset();
    o.rdmax = d_short;
    Write_Distances_Restraints(2.0f, 0.0f, s.cell, s.group, s.atoms, o);
    Tessera::close_unit(cu);
    EXPECT_EQ(count_prefix(read_lines(rfile), "DFIX "), 1);
    int nb = 0;
    for (const auto& l : read_lines(cfile)) nb += l.rfind("Titanium1  O1 ", 0) == 0 || l.rfind("O1  Titanium1 ", 0) == 0;
    EXPECT_EQ(nb, 9);
    std::remove(rfile.c_str());
    std::remove(cfile.c_str());
    std::remove(lfile.c_str());
}

TEST(DistanceSigmaListing, OverflowClosesTheRestraintsFile) {
    geometry_test::Structure s;
    geometry_test::build(s, {0.5f, 0.5f, 0.5f, 90, 90, 90}, "P 1", {{0, 0, 0}}, {"Cu"});
    const std::string rfile = Test_Support::Scratch_File("geometry_overflow.tpcr");
    Restraints_Options o;
    o.restraints_unit = 75;
    o.restraints_file = rfile;
    Write_Distances_Restraints(0.5f, 0.0f, s.cell, s.group, s.atoms, o);
    EXPECT_TRUE(Err_Geometry.Err_Flag);
    EXPECT_EQ(Err_Geometry.message(), " => Too many distances around atom:  Cu");
    EXPECT_FALSE(Tessera::unit_connected(75));
    const auto r = read_lines(rfile);
    EXPECT_EQ(count_prefix(r, "=> Total"), 0);
    EXPECT_EQ(Coord_Table.Neighbour_Count[0], 0);
    std::remove(rfile.c_str());
}

TEST(DistanceSigmaListing, DisplayNames) {
    EXPECT_EQ(Display_Name("O"), "  O   ");
    EXPECT_EQ(Display_Name("O1"), " O1   ");
    EXPECT_EQ(Display_Name("Fe12a"), " Fe12a");
    EXPECT_EQ(Display_Name("Silicon1"), "Silico");
}

namespace {

// n atoms of P 1 21/c 1 from an additive recurrence, every fifth moved a cell out, in a monoclinic
// cell: a structure with many contacts and none on a special position.
geometry_test::Structure recurrence_structure(int n) {
    geometry_test::Structure s;
    TSML_Crystal_Metrics::Set_Cell({10.0f, 11.0f, 12.0f}, {90, 100, 90}, s.cell);
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", s.group);
    TSML_Atoms::Allocate_Atom_List(n, s.atoms);
    const double alpha[3] = {std::sqrt(2.0) - 1.0, std::sqrt(3.0) - 1.0, (std::sqrt(5.0) - 1.0) / 2.0};
    for (int i = 0; i < n; ++i) {
        s.atoms.Atoms[i].Label = "C" + std::to_string(i + 1);
        for (int k = 0; k < 3; ++k) {
            const double v = 0.1 + (i + 1) * alpha[k];
            s.atoms.Atoms[i].X[k] = static_cast<float>(v - std::floor(v) + (i % 5 == 0 ? (k == 0 ? 1.0 : -1.0) : 0.0));
        }
    }
    return s;
}

} // namespace

// The listing's search bins the symmetry images; every contact it lists is one a plain scan over all
// atoms, operators and translations finds (written out here in double precision), in the scan's order.
TEST(DistanceSigmaListing, BinnedContactsEqualThePlainScan) {
    const auto s = recurrence_structure(160);
    const float dmax = 3.1f;
    Coordination_Type table;
    Write_Distances_Restraints(table, dmax, 0.0f, s.cell, s.group, s.atoms);
    ASSERT_FALSE(Err_Geometry.Err_Flag) << Err_Geometry.message();
    const auto& M = s.cell.Cr_Orth_cel;
    const int nops = s.group.Multiplicity;
    long long total = 0;
    for (int i = 0; i < s.atoms.N_Atoms; ++i) {
        const auto& xo = s.atoms.Atoms[i].X;
        std::vector<std::tuple<int, int, int, int, int>> plain; // k, j, t1, t2, t3 in the scan's order
        for (int k = 0; k < s.atoms.N_Atoms; ++k)
            for (int j = 0; j < nops; ++j) {
                const auto& op = s.group.Ops[j];
                std::array<double, 3> y{};
                for (int r = 0; r < 3; ++r) {
                    y[r] = op.Translation[r];
                    for (int c = 0; c < 3; ++c) y[r] += op.Rotation[r][c] * double(s.atoms.Atoms[k].X[c]);
                }
                for (int t1 = -4; t1 <= 4; ++t1)
                    for (int t2 = -4; t2 <= 4; ++t2)
                        for (int t3 = -4; t3 <= 4; ++t3) {
                            const double d0 = y[0] + t1 - xo[0], d1 = y[1] + t2 - xo[1], d2 = y[2] + t3 - xo[2];
                            double v2 = 0;
                            for (int r = 0; r < 3; ++r) {
                                const double c = M[r][0] * d0 + M[r][1] * d1 + M[r][2] * d2;
                                v2 += c * c;
                            }
                            const double d = std::sqrt(v2);
                            // a contact within float rounding of the limit may fall either side
                            if (std::abs(d - dmax) < 1e-4) continue;
                            if (d >= 0.001 && d <= dmax) plain.emplace_back(k + 1, j + 1, t1, t2, t3);
                        }
            }
        std::vector<std::tuple<int, int, int, int, int>> listed;
        for (int q = 0; q < table.Neighbour_Count[i]; ++q) {
            const auto& tn = table.Neighbour_Trans[i][q];
            if (std::abs(table.Neighbour_Dist[i][q] - dmax) < 1e-4f) continue;
            listed.emplace_back(table.Neighbour_Atom[i][q], table.Neighbour_Op[i][q], int(std::lround(tn[0])),
                                int(std::lround(tn[1])), int(std::lround(tn[2])));
        }
        EXPECT_EQ(listed, plain) << "atom " << i + 1;
        total += static_cast<long long>(plain.size());
    }
    EXPECT_GT(total, 1000);
}

// The same atom given twice, directly or as a symmetry image shifted by a cell, is found; distinct
// atoms, and an atom on a special position, are not.
TEST(DistanceSigmaListing, CoincidingAtomsFound) {
    auto s = recurrence_structure(6);
    s.atoms.Atoms[3].X = s.atoms.Atoms[0].X;
    const auto& op = s.group.Ops[1];
    for (int r = 0; r < 3; ++r) {
        float v = op.Translation[r] + 1.0f;
        for (int c = 0; c < 3; ++c) v += op.Rotation[r][c] * s.atoms.Atoms[1].X[c];
        s.atoms.Atoms[5].X[r] = v;
    }
    s.atoms.Atoms[4].X = {0.0f, 0.5f, 0.0f}; // on a centre of symmetry
    const auto pairs = Coinciding_Atoms(0.01f, s.cell, s.group, s.atoms);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 3}, {1, 5}}));
}
