// User reflection lists of a powder phase: the header (ATZ, propagation vectors), the record kinds of
// Irf 1, 2 and 3, entries kept inside the pattern's range and sorted, and the refusals that name the
// file line (a record that does not read, indices beyond the packing, a vector number out of range).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "integrated_fixture.hpp"
#include "refine/intensities/user_reflection_lists.hpp"

namespace {

struct Powder : int_test::Job {
    Powder() : Job(200, 400, 4) {
        auto& P = st->Pat;
        P.INT_FLAG(1) = refine::L_False;
        P.Uni(1) = 0;
        P.THMIN(1) = 10.0f;
        P.STEP(1) = 0.05f;
        P.THMAX(1) = 60.0f;
        P.Lambda1_2(1, 1) = P.Lambda1_2(2, 1) = 1.5406f;
        P.Wdt(1) = 8.0f;
        st->PP.Npr(1, 1) = 7;
        st->PP.Prof_Par(1, 5, 1) = 0.01f; // W
    }
    void list(const std::string& text, int irf) {
        st->PP.Irf(1, 1) = irf;
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        refine::Read_Reflections_File(*st, 1, st->Dims.MaxREFLX, 1, lines, "list.hkl");
    }
};

TEST(User_Reflection_Lists, Record_Kinds) {
    {   // Irf 2 with Jbt 0: the intensity factor becomes F x L; the reflection beyond the range is left out.
        Powder j;
        j.list("title\n! comment\nATZ: 1234.5\n 1 0 1 2 10.0\n 2 0 0 2 20.0\n 9 9 9 8 5.0\n", 2);
        EXPECT_FLOAT_EQ(j.st->Ph.ATZ(1), 1234.5f);
        ASSERT_EQ(j.st->PP.Phase_Nref(1, 1), 2);
        // Sorted by position: (1 0 1) before (2 0 0).
        EXPECT_LE(j.st->Dyn.REFS(1, 2, 1), j.st->Dyn.REFS(2, 2, 1));
    }
    {   // Irf 3: the structure-factor parts are kept per reflection.
        Powder j;
        j.list("title\nsecond\n 1 0 1 2 3.5 -1.25\n", 3);
        ASSERT_EQ(j.st->PP.Phase_Nref(1, 1), 1);
        EXPECT_FLOAT_EQ(j.st->Dyn.ASFA(1, 1), 3.5f);
        EXPECT_FLOAT_EQ(j.st->Dyn.BSFA(1, 1), -1.25f);
    }
    {   // An empty list: count 0.
        Powder j;
        j.list("title\nsecond\n", 1);
        EXPECT_EQ(j.st->PP.Phase_Nref(1, 1), 0);
    }
    {   // Irf 2 gives F x L against the Irf 1 intensity factor of the same reflection.
        Powder a, b;
        a.list("t\ns\n 1 0 1 2\n", 1);
        b.list("t\ns\n 1 0 1 2 10.0\n", 2);
        EXPECT_NEAR(b.st->Dyn.REFS(1, 3, 1), 10.0f * a.st->Dyn.REFS(1, 3, 1), 1e-4f * b.st->Dyn.REFS(1, 3, 1));
    }
}

TEST(User_Reflection_Lists, Refusals_Name_The_Line) {
    struct Case {
        std::string text, said;
        int nvk = 0;
    };
    const Case cases[] = {
        {"t\ns\n 1 0 1 2\n 1 x 1 2\n", " => Error in the reflection file, line 4:  1 x 1 2"},
        {"t\ns\n 200 0 1 2\n", " => Error in the reflection file, line 3:  200 0 1 2"},
        {"t\ns\n" + std::string(31, ' ') + "  1\n 0.0 0.0 0.5\n 1 0 1 3 2\n", " => Error in the reflection file, line 5:", 1},
        {"t\ns\n 1 0 1 0 2\n", " Wrong number of k-vectors!!", 2},
    };
    for (const auto& c : cases) {
        Powder j;
        j.st->Ph.Nvk(1) = c.nvk;
        if (c.nvk) j.st->Ph.Prop_Vec(1, 1, 3) = 0.5f;
        EXPECT_THROW(j.list(c.text, 1), refine::Fatal_Stop) << c.text;
        EXPECT_TRUE(j.said(c.said)) << c.text;
    }
}

// The damaged lines of the reflection lists' one table, as an Irf 2 record (h k l mult F): the same
// refusals as every other reflection list (the file and the line named), and a comment or tabs read as
// the plain record.
TEST(User_Reflection_Lists, Damaged_Records_As_Every_List) {
    const struct {
        const char* record;
        const char* why; // "" when it reads as " 1 0 1 2 10.0"
    } cases[] = {
        {" 1 0 1 2", "the line holds 4 of the 5 numbers h k l mult F"},
        {" 1 0 1 2 0.9O", "\"0.9O\" is not a number (field 5 of h k l mult F)"},
        {" 1 0 1 2 12,5", "\"12,5\" is not a number (field 5 of h k l mult F)"},
        {" 1 0 1 2 1e39", "\"1e39\" is beyond single precision (field 5 of h k l mult F)"},
        {" 1 0 1 2 nan", "\"nan\" is not a number (field 5 of h k l mult F)"},
        {" 1 0 1 2 2e15", "Value of 1E15 or more"},
        {" 1.5 0 1 2 10.0", "\"1.5\" is not a whole number (field 1 of h k l mult F)"},
        {" 1 0 1 2.5 10.0", "\"2.5\" is not a whole number (field 4 of h k l mult F)"},
        {" 1 0 1 2 10.0 ! weak", ""},
        {"1\t0\t1\t2\t10.0", ""},
    };
    Powder plain;
    plain.list("t\ns\n 1 0 1 2 10.0\n", 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Powder j;
        const std::string text = std::string("t\ns\n") + c.record + "\n";
        if (*c.why) {
            EXPECT_THROW(j.list(text, 2), refine::Fatal_Stop);
            EXPECT_TRUE(j.said(std::string(" => ") + c.why + " in list.hkl, line 3: " + c.record));
            EXPECT_TRUE(j.said(std::string(" => Error in the reflection file, line 3: ") + c.record));
        } else {
            j.list(text, 2);
            ASSERT_EQ(j.st->PP.Phase_Nref(1, 1), 1);
            EXPECT_EQ(j.st->Dyn.REFS(1, 3, 1), plain.st->Dyn.REFS(1, 3, 1));
            EXPECT_EQ(j.st->Dyn.MLT(1, 1), 2);
        }
    }
}

} // namespace
