// The face-edge operation, which no menu reaches, driven by answers on standard input: the cell is
// entered through the geometry menu, then the operation lists the directions of the plane (001).
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "quorrel.hpp"

namespace {

std::string Session(const std::string& answers, void (*operation)()) {
    std::istringstream in(answers);
    std::ostringstream out;
    auto* old_in = std::cin.rdbuf(in.rdbuf());
    auto* old_out = std::cout.rdbuf(out.rdbuf());
    operation();
    std::cin.rdbuf(old_in);
    std::cout.rdbuf(old_out);
    return out.str();
}

TEST(FaceEdgeChains, SquareFaceOfACubicCell) {
    // Geometry menu: cell sub-menu, frame C, a = 4, then back to the principal menu.
    Session("1\n1\nC\n4 4 4 90 90 90\n\n0\n0\n", Quorrel::Menu_Geometry);
    // Plane (001), four edges of 90 degrees, n_max 6, tolerance 0.2 (taken as 1), then leave.
    std::string out = Session("0 0 1\n4\n90\n90\n90\n90\n6\n0.2\n\n\n", Quorrel::Face_Edge_Chains);
    // The directions of the plane up to 6 angstrom: four of type [100] (4.000) and four of type [110].
    for (const char* line : {"      -1  -1   0         5.657", "      -1   0   0         4.000",
                             "       0   1   0         4.000", "       1   1   0         5.657"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // [1 0 0] and [0 1 0] are perpendicular: listed with both angles 90 and recorded as a pair.
    EXPECT_NE(out.find("      -1   0   0       0  -1   0         90.0000         90.0000  #"), std::string::npos);
    EXPECT_NE(out.find("    List of solutions:"), std::string::npos);
    EXPECT_NE(out.find("  a1:    1   0   0"), std::string::npos);
}

TEST(FaceEdgeChains, NoEdgesListsOnlyTheDirections) {
    std::string out = Session("0 0 1\n0\n6\n1\n\n\n", Quorrel::Face_Edge_Chains);
    EXPECT_EQ(out.find("  #"), std::string::npos);
    EXPECT_EQ(out.find("Solutions #"), std::string::npos);
    EXPECT_NE(out.find("       1   0   0         4.000"), std::string::npos);
}

std::string File_Text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Screen and log of a whole session on a hexagonal cell, compared to the letter with the recorded
// ones: each retry (indices, number of edges, an angle, n_max), a triangle face with its chains, a
// plane without a basis and the exit at n_max. Last in the file: it leaves the hexagonal cell behind.
TEST(FaceEdgeChainsSession, ScreenAndLogAsRecorded) {
    Session("1\n1\nC\n3 3 5 90 90 120\n\n0\n0\n", Quorrel::Menu_Geometry);
    Quorrel::Log_Unit.open("face_edge_chains.log", std::ios::trunc);
    std::string out = Session("1 x 0\n\n"
                              "0 0 1\nq\n\n"
                              "0 0 1\n3\n60\n60\n60\nz\n\n"
                              "0 0 1\n3\n60\nabc\n60\n60\n7\n1\n\n"
                              "0 0 0\n2\n90\n90\n6\n1\n"
                              "0 0 1\n2\n60\n120\n\n",
                              Quorrel::Face_Edge_Chains);
    Quorrel::Log_Unit.close();
    std::ofstream("face_edge_chains.screen", std::ios::binary) << out;
    const std::string data = QUORREL_TEST_DATA "/face_edge_chains/";
    EXPECT_EQ(out, File_Text(data + "screen.txt"));
    EXPECT_EQ(File_Text("face_edge_chains.log"), File_Text(data + "log.txt"));
}

} // namespace
