// The displacement texts of the 72 reference rows: each names the displacement R d of its row's
// rotation R (a polar vector: no determinant factor) in the column layout of the moment texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "symmetry/operator_texts.hpp"
#include "symmetry/reference_tables.hpp"
#include "symmetry/symmetry_error.hpp"

using namespace TSML_Symmetry;

namespace {

// The rotation a text in x, y, z names, after the letter of its vector and the brackets are dropped.
Rot3 rotation_of(std::string s, char letter) {
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return c == '(' || c == ')' || c == letter; }),
            s.end());
    Rot3 r{};
    Xyz_to_Op(s, 1, r);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << s;
    return r;
}

Rot3 matrix_of(int number) {
    Rot3 m = Reference_Rotations[std::size_t(std::abs(number) - 1)];
    if (number < 0)
        for (auto& row : m)
            for (int& e : row) e = -e;
    return m;
}

template <std::size_t N> void check_rows(const std::array<Reference_Row, N>& table, int first_entry) {
    for (std::size_t k = 0; k < N; ++k) {
        const Reference_Row& row = table[k];
        const std::string d = row.Displacement_Text;
        const int entry = first_entry + int(k);
        ASSERT_EQ(d.size(), 19u) << entry;
        EXPECT_EQ(rotation_of(d, 'D'), matrix_of(row.Number)) << entry << " " << d;
        std::string from_moment = row.Moment_Text;
        std::replace(from_moment.begin(), from_moment.end(), 'M', 'D');
        EXPECT_EQ(d, from_moment) << entry; // the same columns as the moment text
    }
}

} // namespace

TEST(DisplacementTexts, AllSeventyTwoEntries) {
    check_rows(Cubic_Reference_Table, 1);
    check_rows(Hexagonal_Reference_Table, 49);
    // Entries as the listings print them: the first of each table, and a few further ones.
    EXPECT_STREQ(Cubic_Reference_Table[0].Displacement_Text, "( Dx, Dy, Dz)      ");
    EXPECT_STREQ(Cubic_Reference_Table[15].Displacement_Text, "(-Dy, Dx, Dz)      ");
    EXPECT_STREQ(Cubic_Reference_Table[47].Displacement_Text, "( Dz, Dy, Dx)      ");
    EXPECT_STREQ(Hexagonal_Reference_Table[0].Displacement_Text, "( Dx   ,    Dy, Dz)");
    EXPECT_STREQ(Hexagonal_Reference_Table[1].Displacement_Text, "(   -Dy, Dx-Dy, Dz)");
    EXPECT_STREQ(Hexagonal_Reference_Table[23].Displacement_Text, "(-Dx   ,-Dx+Dy, Dz)");
}
