// The shared reading of a reflection line: what each line becomes, or why it is refused.
#include "reflections/reflection_lines.hpp"

#include "math/fortran_read.hpp"

#include <gtest/gtest.h>

using namespace TSML_Hkl_Tools;

TEST(ReflectionLines, ReadOrRefused) {
    struct Case {
        const char* line;
        // One letter per field: h an index, v a value, s the sigma, n a whole number checked but
        // not kept, i a whole number kept among the values, - a field passed over. At the end, *
        // ignores whatever follows and + allows further fields if they are numbers.
        const char* columns;
        const char* why; // "" when the line reads
        std::array<int, 3> hkl;
        // Values and sigma together, in the order of the line. Fields read by n or - leave no gap.
        std::vector<float> values;
    };
    // Text after ! is ignored, and a sigma of 0 reads while a negative one is refused. Fields in
    // the messages count from 1 over all columns, so in "2 1 1 80.25 0.9O" the sigma is field 5.
    const Case cases[] = {
        {"1 0 0 120.5 1.2", "hhhvs", "", {1, 0, 0}, {120.5f, 1.2f}},
        {"  -1\t2 3.0 80 0 ! a comment", "hhhvs", "", {-1, 2, 3}, {80.0f, 0.0f}},
        {"0.5 1 0 33 9 x y", "vvvs*", "", {0, 0, 0}, {0.5f, 1.0f, 0.0f, 33.0f}},
        {"0.1 10 11 1 7 2 0 -2 1 extra text", "vvvs-hhh*", "", {2, 0, -2}, {0.1f, 10.0f, 11.0f, 1.0f}},
        {"1 0 0 6 100 1 20 0.1 7 8", "hhhnvsvv+", "", {1, 0, 0}, {100.0f, 1.0f, 20.0f, 0.1f}},
        {"2 1 1 80.25 0.9O", "hhhvs", "\"0.9O\" is not a number (field 5 of h k l I sigma)", {}, {}},
        {"3 0 1 45.0", "hhhvs", "the line holds 4 of the 5 numbers h k l I sigma", {}, {}},
        {"3 0 1 45.0 2 7", "hhhvs", "the line holds 6 numbers where 5 are read (h k l I sigma)", {}, {}},
        {"3 0 1 45.0 2 weak", "hhhvs+", "\"weak\" is not a number (after the reflection's numbers)", {}, {}},
        {"1 2 2 30.0 -0.8", "hhhvs", "Negative sigma", {}, {}},
        {"0 2 1 12,5 0.3", "hhhvs", "\"12,5\" is not a number (field 4 of h k l I sigma)", {}, {}},
        {"2 2 0 33.0 1e39", "hhhvs", "\"1e39\" is beyond single precision (field 5 of h k l I sigma)", {}, {}},
        {"2 2 0 33.0 nan", "hhhvs", "\"nan\" is not a number (field 5 of h k l I sigma)", {}, {}},
        {"2 2 0 2e15 1", "hhhvs", "Value of 1E15 or more", {}, {}},
        {"2 2.5 0 20 1", "hhhvs", "\"2.5\" is not a whole number (field 2 of h k l I sigma)", {}, {}},
        {"2 1e6 0 20 1", "hhhvs", "\"1e6\" is not a whole number (field 2 of h k l I sigma)", {}, {}},
        {"1 0 0 1.5 100 1 20 0.1", "hhhnvsvv", "\"1.5\" is not a whole number (field 4 of h k l I sigma)", {}, {}},
        // 'i': a whole number kept among the values (a multiplicity, a vector number)
        {"1 0 1 2 4 10.0 x", "hhhiiv*", "", {1, 0, 1}, {2.0f, 4.0f, 10.0f}},
        {"1 0 1 2 3.5 10.0", "hhhiiv", "\"3.5\" is not a whole number (field 5 of h k l I sigma)", {}, {}},
    };
    for (const Case& c : cases) {
        Reflection_Line r;
        // A marker no case expects. It shows both that a refused line leaves the record alone and
        // that a line read without h columns sets the indices to 0, as "vvvs*" does.
        r.hkl = {9, 9, 9};
        const std::string why = Read_Reflection_Line(c.line, c.columns, "h k l I sigma", r);
        // The whole text is compared, so rewording a refusal means changing it here too.
        EXPECT_EQ(why, c.why) << c.line;
        if (why.empty()) {
            EXPECT_EQ(r.hkl, c.hkl) << c.line;
            EXPECT_EQ(r.values, c.values) << c.line;
        } else {
            EXPECT_EQ(r.hkl, (std::array<int, 3>{9, 9, 9})) << c.line; // a refused line changes nothing
        }
    }
}

TEST(ReflectionLines, ValuesFromFixedColumns) {
    const float ok[] = {10.0f, 0.0f, -3.0f};
    // The second argument is the position of the sigma among the values, counted from 0, and -1
    // means there is none. A sigma of 0 and a negative value elsewhere both pass.
    EXPECT_EQ(Reflection_Values_Refusal(ok, 1), "");
    const float neg[] = {10.0f, -0.1f};
    EXPECT_EQ(Reflection_Values_Refusal(neg, 1), "Negative sigma");
    EXPECT_EQ(Reflection_Values_Refusal(neg, -1), ""); // no sigma among them
    // The infinity stands after the sigma, so the check has to cover the whole array and not stop
    // at the sigma.
    const float inf[] = {10.0f, 1.0f, std::numeric_limits<float>::infinity()};
    EXPECT_EQ(Reflection_Values_Refusal(inf, 1), "Value that is not a finite number");
    // The limit itself is refused. The float nearest 1E15 is 999999986991104, a little below it,
    // so the limit must be compared in single precision: against a double 1E15 this value would
    // pass.
    const float huge[] = {1.0e15f, 1.0f};
    EXPECT_EQ(Reflection_Values_Refusal(huge, 1), "Value of 1E15 or more");
    // 1e-18/9.6 is far below 1E-15, while 1e-14/9.6 = 1.04e-15 is just above and passes. A purely
    // relative limit would accept any sigma beside an intensity of 0, and the third pair shows
    // that 1e-16 is still refused there.
    const float tiny[] = {9.6f, 1e-18f}, small[] = {9.6f, 1e-14f}, zero_intensity[] = {0.0f, 1e-16f};
    EXPECT_EQ(Reflection_Values_Refusal(tiny, 1), "Sigma below 1E-15 of its intensity (a weight 1/sigma^2 beyond single precision)");
    EXPECT_EQ(Reflection_Values_Refusal(small, 1), "");
    EXPECT_EQ(Reflection_Values_Refusal(zero_intensity, 1), "Sigma below 1E-15 of its intensity (a weight 1/sigma^2 beyond single precision)");
    EXPECT_TRUE(Reflection_Line_Blank("  \t"));
    // Leading blanks do not stop a # line from counting as blank.
    EXPECT_TRUE(Reflection_Line_Blank(" # heading"));
    EXPECT_FALSE(Reflection_Line_Blank(" 1 0 0"));
    EXPECT_EQ(Reflection_Line_Message("Negative sigma", "d.hkl", 4, "1 0 0 2 -1"),
              " => Negative sigma in d.hkl, line 4: 1 0 0 2 -1");
}

// A line of fixed columns, checked beside its read: the layout's columns say where a number ends, so
// numbers that touch read, and a tab, a number wider than its field or a line ending before its sigma's
// field are refused.
TEST(ReflectionLines, FixedColumns) {
    // Three index fields fill columns 1-12, the intensity 13-20 and the sigma 21-28.
    const Tessera::Read_Format_Plan plan("(3i4,2f8.2)");
    const struct {
        const char* line;
        // The field number of the sigma counted from 1, with 0 for a layout that has none. Only
        // with a sigma is a line that ends early refused.
        std::size_t sigma;
        // When true, nothing but a comment may follow the last field. When false, such text is
        // ignored.
        bool whole;
        const char* why;
    } cases[] = {
        {"   1   2   3  120.50    1.20", 5, false, ""},
        {"   1   2   312345.67    1.20", 5, false, ""}, // the intensity touching the index before it
        {"   1   2   3  120.50    1.20 ! weak", 5, true, ""},
        {"   1   2   3  120.50    1.20 extra", 5, false, ""},
        {"   1   2   3  120.50    1.20 extra", 5, true, "text after column 28, where the layout ends: \"extra\""},
        {"   1   2   3  120.50", 5, false, "the line ends before its sigma field (cut short)"},
        {"   1   2   3  120.50", 0, false, ""}, // a layout without a sigma
        {"   1   2   3\t120.50    1.20", 5, false, "a tab in a line of fixed columns"},
        {"   1   2   3  1200.505  1.20", 5, false, "columns 21-28: \"05  1.20\" is not a number"}, // 1200.505 typed one column too wide
    };
    // The columns alone divide the numbers: "312345.67" reads as index 3 and 12345.67. "1200.505"
    // typed one column too far right is cut to 1200.5, and its last two digits spoil the sigma
    // field.
    for (const auto& c : cases) EXPECT_EQ(Fixed_Reflection_Line_Refusal(c.line, plan, 5, c.sigma, c.whole), c.why) << c.line;
    // Counted from 0: 3*4 + 8 = 20, which the messages call column 21. A field past the end of the
    // layout gives npos.
    EXPECT_EQ(Fixed_Field_Column(plan, 5), 20u);
    EXPECT_EQ(Fixed_Field_Column(plan, 6), std::string::npos);
}
