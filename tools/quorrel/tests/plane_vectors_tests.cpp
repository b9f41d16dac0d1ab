// Lattice vectors of a plane and its frame, on a cubic cell of 10 angstrom where every value is known.
#include <gtest/gtest.h>

#include "cell/crystal_cell.hpp"
#include "plane_vectors.hpp"

namespace {

TSML_Crystal_Metrics::Cell_Type Cubic10() {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, cell);
    return cell;
}

const std::vector<std::array<int, 3>> Eight{{-1, -1, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, -1, 0},
                                            {0, 1, 0},   {1, -1, 0}, {1, 0, 0},  {1, 1, 0}};

TEST(PlaneVectors, DirectSpaceListsThePrimitiveVectorsInLoopOrder) {
    Quorrel::Plane_Vector_List list;
    Quorrel::Plane_Lattice_Vectors({1, 0, 0}, {0, 1, 0}, 15.0f, Cubic10(), list, true);
    ASSERT_EQ(list.Nvec, 8); // [2 1 0] is too long, [2 0 0] not primitive
    EXPECT_EQ(list.Vidx, Eight);
    EXPECT_NEAR(list.Vcart[7][0], 10.0f, 1e-4f);
    EXPECT_NEAR(list.Vcart[7][1], 10.0f, 1e-4f);
    EXPECT_NEAR(list.Vcart[7][2], 0.0f, 1e-4f);
    EXPECT_NEAR(list.Vlen[7], 14.1421f, 1e-4f);
}

TEST(PlaneVectors, ReciprocalSpaceTakesTheLimitAsSmallestSpacing) {
    Quorrel::Plane_Vector_List list;
    Quorrel::Plane_Lattice_Vectors({1, 0, 0}, {0, 1, 0}, 7.0f, Cubic10(), list, false);
    ASSERT_EQ(list.Nvec, 8);
    EXPECT_EQ(list.Vidx, Eight);
    EXPECT_NEAR(list.Vlen[1], 0.1f, 1e-6f);
    EXPECT_NEAR(list.Vlen[0], 0.141421f, 1e-6f);
}

TEST(PlaneVectors, FrameMatrixAndLimits) {
    auto cell = Cubic10();
    auto d = Quorrel::Plane_Frame_Matrix({1, 0, 0}, {0, 1, 0}, cell, true);
    auto r = Quorrel::Plane_Frame_Matrix({1, 0, 0}, {0, 1, 0}, cell, false);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(d[i][j], i == j ? 10.0f : 0.0f, 1e-4f);
            EXPECT_NEAR(r[i][j], i == j ? 0.1f : 0.0f, 1e-6f);
        }
    Quorrel::Plane_Vector_List list;
    Quorrel::Plane_Lattice_Vectors({1, 0, 0}, {0, 1, 0}, 9.0f, cell, list, true);
    EXPECT_EQ(list.Nvec, 0); // below the shortest vector
    Quorrel::Plane_Lattice_Vectors({1, 0, 0}, {0, 1, 0}, 0.0f, cell, list, false);
    EXPECT_EQ(list.Nvec, 0);
}

TEST(PlaneVectors, VectorAngleClampsTheCosine) {
    EXPECT_NEAR(Quorrel::Vector_Angle({1, 0, 0}, 1.0f, {1, 1, 0}, 1.41421f), 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Quorrel::Vector_Angle({1, 0, 0}, 0.999999f, {1, 0, 0}, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Quorrel::Vector_Angle({1, 0, 0}, 1.0f, {-1, 0, 0}, 0.999999f), 180.0f);
}

} // namespace
