// Listing of a propagation-vector group: the whole block for a one-arm star, arm labels and -k marks
// of a large star, coset lines.
#include <gtest/gtest.h>

#include <sstream>

#include "hkl_fixture.hpp"
#include "math/fortran_format.hpp"
#include "reflections/kvector_listing.hpp"

using namespace TSML_Kvectors;

namespace {
// The newline is dropped from each line, so the column positions and line lengths checked below
// count printed characters only.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
} // namespace

// Only the identity exists, so a general k has one arm and never reaches -k. This is the case that
// prints the closing note on adding k=-K, which a centrosymmetric group must not print.
TEST(Write_Group_K, OneArmAcentric) {
    const SpaceGroup_Type p1 = hkl_test::group("P 1");
    Group_K_Type gk;
    Build_Group_K({0.1f, 0.2f, 0.3f}, p1, gk);
    std::ostringstream out;
    Write_Group_K(gk, &out);
    // The operator text is taken from the group itself, so the expected block does not depend on
    // how the symmetry library spells the identity.
    const std::string id = p1.Op_Texts[0].trimmed();
    const std::string want =
        "\n      PROPAGATION VECTOR GROUP INFORMATION\n"
        "      ====================================\n\n"
        " => The input propagation vector is: K=(  0.1000  0.2000  0.3000 )\n"
        " => -K .. IS NOT .. in the star of k, the extended little group is G(k,-k)=G(k) \n"
        " => The operators following the k-vectors constitute the co-set decomposition G[Gk]\n"
        "    The list of equivalent k-vectors are also given on the right of operators.     \n"
        " => Numerals of the extended little group operators:  {  1}\n"
        " => The star of K is formed by the following   1 vectors:\n\n"
        "\n           k_1  = (  0.1000  0.2000  0.3000 )    Op: (  1) " + id + "\n"
        "\n => G_k has the following symmetry operators: \n\n"
        "      1 SYMM(  1) = " + id + "\n"
        "\n => The original space group is non-centrosymmetric and K is not equivalent to -K\n"
        "    If the vector k=-K does not appear within the arm of the K-vector, the propagation\n"
        "    vector k=-K should be included in applications where final vector components have \n"
        "    to be real values.   \n\n";
    EXPECT_EQ(out.str(), want);
}

TEST(Write_Group_K, LargeStarLabelsMarksAndCosets) {
    const SpaceGroup_Type g = hkl_test::group("P m -3 m");
    Group_K_Type gk;
    // This k has three different nonzero components, so only the identity keeps it and each of the
    // 48 operators makes its own arm.
    Build_Group_K({0.1f, 0.2f, 0.3f}, g, gk);
    ASSERT_EQ(gk.Star_Count, 48);
    std::ostringstream out;
    Write_Group_K(gk, &out);
    const auto lines = lines_of(out.str());
    int arms = 0, marked = 0;
    for (const std::string& l : lines) {
        // The mark "  Eqv. -K: " is 11 characters long and takes the place of the 11 leading
        // blanks, so labels start in column 11 on marked and unmarked lines alike.
        if (l.find("k_") == 11 && l.rfind("  Eqv. -K: ", 0) == 0) ++marked;
        if (l.find(" = (") == 15) {
            ++arms;
            // Labels are four characters wide: "k_1" is padded with a blank and "k_48" fills the
            // field. That keeps " = (" at column 15, which the search above uses to recognise an
            // arm line.
            const std::string label = l.substr(11, 4);
            EXPECT_EQ(label, Tessera::fixed("k_" + std::to_string(arms), 4));
        }
    }
    EXPECT_EQ(arms, 48);
    EXPECT_EQ(marked, 1); // only the arm -k itself
    EXPECT_NE(out.str().find(" =>  K .. IS NOT .. equivalent to -K, the extended little group is G(k,-k) "),
              std::string::npos);
    EXPECT_NE(out.str().find("{  1}"), std::string::npos);
    EXPECT_EQ(out.str().find("non-centrosymmetric"), std::string::npos);
    // k = 0: one arm marked, 47 coset lines of width W, the numerals of all 48 operators.
    Build_Group_K({0, 0, 0}, g, gk);
    std::ostringstream zero;
    Write_Group_K(gk, &zero);
    const auto z = lines_of(zero.str());
    int cosets = 0;
    std::size_t W = 0;
    // W is the longest trimmed operator text of the group. Shorter texts must be padded to it, or
    // the length check on the coset lines would fail.
    for (int i = 0; i < g.Multiplicity; ++i) W = std::max<std::size_t>(W, g.Op_Texts[size_t(i)].trimmed().size());
    for (const std::string& l : z)
        if (l.rfind(std::string(49, ' ') + "Op: (", 0) == 0) {
            ++cosets;
            // The sum is 49 blanks and "Op: (" = 54, the numeral 3, ") " 2, the text W, "  -> ( "
            // 7, three numbers of 8 = 24 and " )" 2.
            EXPECT_EQ(l.size(), 54 + 3 + 2 + W + 7 + 24 + 2);
            EXPECT_NE(l.find("  -> (   0.0000  0.0000  0.0000 )"), std::string::npos);
        }
    // All 48 operators keep k = 0. The first is printed on the arm line itself, which leaves 47
    // lines for the others.
    EXPECT_EQ(cosets, 47);
    // The zero vector is its own negative, so the single arm carries the mark.
    EXPECT_NE(zero.str().find("\n  Eqv. -K: k_1  = (  0.0000  0.0000  0.0000 )    Op: (  1) "), std::string::npos);
    std::string numerals = " => Numerals of the extended little group operators:  {";
    for (int i = 1; i < 48; ++i) numerals += Tessera::fmt_I(i, 3) + ",";
    // The last numeral has no comma, and a blank precedes the brace here, unlike the one-operator
    // form "{  1}". The search compares whole lines, so all 48 numerals must stand on one line
    // without wrapping.
    numerals += " 48 }";
    EXPECT_NE(std::find(z.begin(), z.end(), numerals), z.end());
}
