// The checks before the synthesis, the atoms and reflections files and the choice of the grid.
#include <gtest/gtest.h>

#include <sstream>

#include "cell/crystal_cell.hpp"
#include "fourier/command_file.hpp"
#include "fourier/fourier_driver.hpp"
#include "fourier/reflection_data.hpp"
#include "symmetry/construction.hpp"

using namespace Fourier;

namespace {

// Runs the commands and the input checks at construction, so a test only has to look at st and
// listing afterwards. The streams are members because st keeps plain pointers to them: they must
// live as long as st, and a moved Data would leave st pointing into the old object.
struct Data {
    Fourier_State st;
    std::istringstream commands, refl, atoms;
    std::ostringstream listing;
    Data(const std::string& cmd, const std::string& fou, const std::string& atm = "") : commands(cmd), refl(fou), atoms(atm) {
        Init_Fourier_State(st);
        st.Screen = st.Listing = &listing;
        st.Command_In = &commands;
        st.Input_File = "job.inp";
        // The text comes from refl, not from disk; this name only has to match the one expected in
        // the messages.
        st.Refl_File = "job.fou";
        Read_Command_File(st);
        st.Refl_In = &refl;
        st.Refl_File_Given = true;
        // An empty atm stands for no atoms file, so the atoms then come from the commands alone.
        if (!atm.empty()) st.Atoms_In = &atoms, st.Atoms_File_Given = true, st.Atoms_File = "job.atm";
        // Skipped once the commands have failed, so the listing ends with the command error and
        // not with later ones caused by it.
        if (!st.Run_Failed) Check_Input_Data(st);
    }
};

const std::string Cmd = "cell 10 10 10 90 90 90\nspgr P 1\nfour fobs\n";

} // namespace

TEST(ReflectionData, LinesHeadingsAndEnd) {
    // Comment lines and three headings, one of them between reflections, are passed over. The 0 0
    // 0 line ends the list, so 2 0 0 is not read and three reflections remain.
    Data d(Cmd,
           "# comment\n"
           "heading one\n"
           "h k l 1 2\n"
           "1 0 0 10 9 -90\n"
           "0 1 0 12 11 725\n"
           "! another comment\n"
           "third heading 3\n"
           "0 0 1 8 7 0\n"
           "0 0 0 1 1 1\n"
           "2 0 0 5 5 5\n");
    ASSERT_FALSE(d.st.Run_Failed) << d.listing.str();
    ASSERT_EQ(d.st.Refl.size(), 3u);
    // Phases are brought into 0 to 360: -90 + 360 = 270, and 725 - 2 * 360 = 5.
    EXPECT_FLOAT_EQ(d.st.Refl[0].Phase, 270.0f);
    EXPECT_FLOAT_EQ(d.st.Refl[1].Phase, 5.0f);
    EXPECT_FLOAT_EQ(d.st.Refl[0].S, 0.05f);
    EXPECT_EQ(d.st.Refl[0].Mult, 1);

    // A file of several phases yields the first: "Phase" ends the list from the sixth counted line on.
    Data phases(Cmd, " Phase no.:   1 A\n1 0 0 1 1 0\n2 0 0 1 1 0\n3 0 0 1 1 0\n4 0 0 1 1 0\n"
                     " Phase no.:   2 B\n5 0 0 1 1 0\n");
    ASSERT_FALSE(phases.st.Run_Failed) << phases.listing.str();
    EXPECT_EQ(phases.st.Refl.size(), 4u);

    // Three headings are accepted; d would be the fourth and is refused, with its line number and
    // text in the message.
    Data four(Cmd, "a\nb\nc\n1 0 0 1 1 1\nd\n");
    EXPECT_TRUE(four.st.Run_Failed);
    EXPECT_NE(four.listing.str().find(" => Message Error: In the Reflections File..."), std::string::npos);
    EXPECT_NE(four.listing.str().find("In job.fou, line 5: d"), std::string::npos);

    // An F with two points is no number (not 116.1093): the line is refused with its text.
    Data points(Cmd, "a\nb\nc\n1 0 0 1 1 1\n0 0 2 116.1.1093 116.1.1093 0\n");
    EXPECT_TRUE(points.st.Run_Failed);
    EXPECT_NE(points.listing.str().find(" => Message Error: In the Reflections File...: \"116.1.1093\" is not a number"),
              std::string::npos)
        << points.listing.str();
    EXPECT_NE(points.listing.str().find("In job.fou, line 5: 0 0 2 116.1.1093"), std::string::npos);
    // An index that does not read is no heading either: the reflection is not dropped.
    Data index(Cmd, "1 0 0 1 1 1\n1.2.3 0 1 1 1 1\n0 0 1 1 1 1\n");
    EXPECT_TRUE(index.st.Run_Failed);
    EXPECT_NE(index.listing.str().find("In job.fou, line 2: 1.2.3 0 1"), std::string::npos) << index.listing.str();
    // A word in place of h, followed by five numbers, is a damaged reflection and not a heading,
    // both on the first line and between good reflections.
    for (const char* first : {"abc 0 2 59.5 59.5 180\n1 0 0 1 1 1\n", "1 0 0 1 1 1\nabc 0 2 59.5 59.5 180\n0 0 1 1 1 1\n"}) {
        Data word(Cmd, first);
        EXPECT_TRUE(word.st.Run_Failed) << first;
        EXPECT_NE(word.listing.str().find("\"abc\" is not a number"), std::string::npos) << word.listing.str();
    }
}

// Every word of a reflection line reads whole as a finite number: a typo in any field, the last too, or a
// value beyond single precision refuses the line with its file and number.
TEST(ReflectionData, DamagedLinesAreRefusedAndGoodOnesReadAsNumpy) {
    {
        // numpy.loadtxt(good.fou, dtype=float32) of this text; the phase taken modulo 360
        Data good(Cmd, "  1  0  0   12.5     11.75   -90\n -2  1  3   1.5e2    149.0    45.5\n"
                       "  0  0  4   +3.125   3.0E0    180\n  3 -1 -2   0.25     0.5      359.75\n");
        ASSERT_FALSE(good.st.Run_Failed) << good.listing.str();
        // Each of these decimals has an exact binary value, so the comparisons below can ask for
        // equality instead of a tolerance.
        const struct { int h, k, l; float fo, fc, ph; } numpy[] = {
            {1, 0, 0, 12.5f, 11.75f, 270.0f}, {-2, 1, 3, 150.0f, 149.0f, 45.5f}, {0, 0, 4, 3.125f, 3.0f, 180.0f},
            {3, -1, -2, 0.25f, 0.5f, 359.75f}};
        // Must stop the test on a mismatch, because the loop indexes Refl by the position in the
        // expected table.
        ASSERT_EQ(good.st.Refl.size(), std::size(numpy));
        for (std::size_t i = 0; i < std::size(numpy); ++i) {
            const auto& r = good.st.Refl[i];
            EXPECT_EQ(r.H, numpy[i].h) << i;
            EXPECT_EQ(r.K, numpy[i].k) << i;
            EXPECT_EQ(r.L, numpy[i].l) << i;
            EXPECT_EQ(r.Fo, numpy[i].fo) << i;
            EXPECT_EQ(r.Fc, numpy[i].fc) << i;
            EXPECT_EQ(r.Phase, numpy[i].ph) << i;
        }
    }
    const std::string first = "1 0 0 10 9 0\n";
    // 18O ends in a letter O and 1l in a letter l. The value 1e39 is a valid number but exceeds
    // the largest float, about 3.4e38, while NaN and -inf do read as numbers and so get a message
    // of their own.
    const struct { std::string cmd, line, message; } cases[] = {
        {Cmd, "0 1 0 12 11\n", "line 2 of job.fou: the line holds 5 of the 6 numbers h k l fo fc ph"}, // no phase
        {Cmd, "0 1 0 12 11 18O\n", "\"18O\" is not a number"},              // a typo in the last field
        {Cmd, "0 1 0 12 1l 180\n", "\"1l\" is not a number"},
        {Cmd + "form h k l fo fc\n", "0 1 0 12 11 18O\n", "\"18O\" is not a number"}, // beyond the layout's columns
        {Cmd, "0 1 0 1e39 11 180\n", "\"1e39\" is beyond single precision"},
        {Cmd, "0 1 0 12 11 NaN\n", "holds a number that is not finite"},
        {Cmd, "0 1 0 12 11 -inf\n", "holds a number that is not finite"},
    };
    for (const auto& c : cases) {
        Data d(c.cmd, first + c.line + "0 0 1 8 7 0\n");
        EXPECT_TRUE(d.st.Run_Failed) << c.line;
        EXPECT_NE(d.listing.str().find(c.message), std::string::npos) << c.line << d.listing.str();
        // The message quotes the line without its newline, hence the substr.
        EXPECT_NE(d.listing.str().find("In job.fou, line 2: " + c.line.substr(0, c.line.size() - 1)), std::string::npos)
            << d.listing.str();
    }
}

TEST(ReflectionData, ColumnLayouts) {
    // With msf the fourth column is a signed F: -12.5 becomes amplitude 12.5 with phase 180, for
    // Fo and Fc alike, and the zeros after it do not replace them. A = 12.5 cos 180 = -12.5, and B
    // is zero only to rounding, so both are compared with a tolerance.
    Data msf(Cmd + "four fobs msf\n", "1 0 0 -12.5 0 0\n");
    ASSERT_EQ(msf.st.Refl.size(), 1u);
    const auto& r = msf.st.Refl[0];
    EXPECT_FLOAT_EQ(r.Fo, 12.5f);
    EXPECT_FLOAT_EQ(r.Fc, 12.5f);
    EXPECT_FLOAT_EQ(r.Phase, 180.0f);
    EXPECT_NEAR(r.A, -12.5f, 1e-5);
    EXPECT_NEAR(r.B, 0.0f, 1e-5);

    // Fc and the phase are derived from the two parts: sqrt(0 + 25) = 5 and atan2(5, 0) = 90
    // degrees. Fo is taken from the sixth column, as the form line orders it.
    Data ab(Cmd + "form h k l a b fo\n", "1 0 0 0 5 7\n");
    ASSERT_EQ(ab.st.Refl.size(), 1u);
    EXPECT_FLOAT_EQ(ab.st.Refl[0].Fc, 5.0f);
    EXPECT_FLOAT_EQ(ab.st.Refl[0].Phase, 90.0f);
    EXPECT_FLOAT_EQ(ab.st.Refl[0].Fo, 7.0f);

    // A line with fewer numbers than the layout needs is an error, never a silent 0.
    Data short_line(Cmd + "form h k l fo fc ph sf\n", "1 0 0 5 5 0 1\n1 1 0 5 5 0\n");
    EXPECT_TRUE(short_line.st.Run_Failed);
    EXPECT_NE(short_line.listing.str().find("line 2 of job.fou: the line holds 6 of the 7 numbers h k l fo fc ph sf"),
              std::string::npos);

    // The numbers on the line are good; the layout itself is refused because it names no h.
    Data no_h(Cmd + "form k l fo\n", "1 0 0 5 5\n");
    EXPECT_TRUE(no_h.st.Run_Failed);
    EXPECT_NE(no_h.listing.str().find("No defined HKL-index"), std::string::npos);
}

// Each case leaves out one of cell, spgr and four, and the message must name the one left out.
TEST(ReflectionData, ChecksInOrder) {
    struct Case {
        std::string cmd, message;
    } cases[] = {
        {"spgr P 1\nfour fobs\n", "You must provide cell parameters"},
        {"cell 10 10 10 90 90 90\nfour fobs\n", "You must provide the symbol of the Space Group"},
        {"cell 10 10 10 90 90 90\nspgr P 1\n", "You need give the type of Fourier synthesis"},
    };
    for (const auto& c : cases) {
        Data d(c.cmd, "1 0 0 1 1 0\n");
        EXPECT_TRUE(d.st.Run_Failed);
        EXPECT_NE(d.listing.str().find(" => Message Error: " + c.message), std::string::npos) << d.listing.str();
    }
    // The 0 0 0 line comes before the first reflection and ends the list at once, so nothing is
    // read, and an empty list is an error.
    Data empty(Cmd, "heading\n0 0 0 1 1 1\n1 0 0 1 1 1\n");
    EXPECT_TRUE(empty.st.Run_Failed);
    EXPECT_NE(empty.listing.str().find(" => Message Error: No reflections read from job.fou"), std::string::npos);
}

TEST(ReflectionData, AtomsFileReplacesAtomLines) {
    // The added spgr line makes the group P 2. O1 is in a general position and keeps occupancy 1;
    // C2 at the origin lies on the axis, where two operators give the same point, so its occupancy
    // is halved.
    Data d(Cmd + "spgr P 2\n", "1 0 0 1 1 0\n", "O1 0.1 0.2 0.3\nC2 0 0 0 0.3\n");
    ASSERT_FALSE(d.st.Run_Failed) << d.listing.str();
    ASSERT_EQ(d.st.Atoms.N_Atoms, 2);
    EXPECT_FLOAT_EQ(d.st.Atoms.Atoms[0].Occ, 1.0f);
    EXPECT_FLOAT_EQ(d.st.Atoms.Atoms[1].Occ, 0.5f); // on the twofold axis of P 2
    // A blank line in the atoms file is not skipped but refused as an atom without coordinates.
    Data blank(Cmd, "1 0 0 1 1 0\n", "O1 0.1 0.2 0.3\n\n");
    EXPECT_TRUE(blank.st.Run_Failed);
    EXPECT_NE(blank.listing.str().find("In coordinates of the atom"), std::string::npos);
}

TEST(ReflectionData, GridChoice) {
    // The result is at least 8, a power of two stays as it is, and a value just above 2^20 comes
    // back unchanged instead of being doubled to 2^21.
    EXPECT_EQ(Round_Up_Power_Of_Two(3), 8);
    EXPECT_EQ(Round_Up_Power_Of_Two(40), 64);
    EXPECT_EQ(Round_Up_Power_Of_Two(1 << 20), 1 << 20);
    EXPECT_EQ(Round_Up_Power_Of_Two((1 << 20) + 1), (1 << 20) + 1);
    // Without a grid line, n is the larger of 4 a and 2 hmax + 1: 40 against 19, 40 against 51, 12
    // against 5. The axes b = c = 2 give 8. A typed grid is kept, rounded up, only if it exceeds 2
    // hmax.
    struct Case {
        float a;
        int hmax;
        std::string grid;
        std::array<int, 3> expected;
        bool warning;
    } cases[] = {
        {10.0f, 9, "", {64, 8, 8}, false},          // n = 40 -> 64
        {10.0f, 25, "", {64, 8, 8}, false},         // n = 51 -> 64
        {3.0f, 2, "", {16, 8, 8}, false},           // n = 12 -> 16
        {10.0f, 2, "grid 10 20 30\n", {16, 32, 32}, false},
        {10.0f, 9, "grid 16 20 30\n", {64, 8, 8}, true}, // 16 <= 2 * 9: the rule of the cell on every axis
    };
    for (const auto& c : cases) {
        const std::string cmd = "cell " + std::to_string(c.a) + " 2 2 90 90 90\nspgr P 1\nfour fobs\n" + c.grid;
        Data d(cmd, "-1 0 0 1 1 0\n" + std::to_string(c.hmax) + " 0 0 1 1 0\n");
        ASSERT_FALSE(d.st.Run_Failed) << d.listing.str();
        EXPECT_EQ(d.st.Grid, c.expected) << c.a << " " << c.hmax << " " << c.grid;
        EXPECT_EQ(d.listing.str().find("Modifying your Grid dimensions: Grid > 2 H max") != std::string::npos, c.warning);
        // Still -1 when hmax is 9 or 25: the Friedel mates of the listed reflections do not widen
        // the index limits.
        EXPECT_EQ(d.st.H_Min[0], -1);
    }
    // The map holds the equivalents of the listed reflections: a list with h >= k >= l sizes b and c as a,
    // hexagonal a and b alike; a typed grid rounded up is said.
    struct Sym_Case {
        std::string cmd, refl;
        std::array<int, 3> expected;
        std::string said;
    } sym_cases[] = {
        {"cell 5 5 5 90 90 90\nspgr P m -3 m\nfour fobs\n", "17 1 1 1 1 0\n3 2 1 1 1 0\n", {64, 64, 64}, ""},
        {"cell 5 5 5 90 90 120\nspgr P 6/m m m\nfour fobs\n", "17 0 0 1 1 0\n3 2 1 1 1 0\n", {64, 64, 32}, ""},
        {"cell 5 5 5 90 90 90\nspgr P m -3 m\nfour fobs\ngrid 48 48 48\n", "17 1 1 1 1 0\n", {64, 64, 64},
         "Grid 48 48 48 rounded up to powers of two: 64 64 64"},
        {Cmd + "grid 10 20 30\n", "2 0 0 1 1 0\n", {16, 32, 32}, "Grid 10 20 30 rounded up to powers of two: 16 32 32"},
        {Cmd + "grid 16 32 32\n", "2 0 0 1 1 0\n", {16, 32, 32}, ""},
    };
    for (const auto& c : sym_cases) {
        Data d(c.cmd, c.refl);
        ASSERT_FALSE(d.st.Run_Failed) << d.listing.str();
        EXPECT_EQ(d.st.Grid, c.expected) << c.cmd;
        // An empty said means that no rounding may be reported at all, as for a typed grid that
        // already holds powers of two.
        EXPECT_EQ(d.listing.str().find("rounded up") != std::string::npos, !c.said.empty()) << d.listing.str();
        if (!c.said.empty()) EXPECT_NE(d.listing.str().find(c.said), std::string::npos) << d.listing.str();
    }
}

TEST(ReflectionData, ResolutionLimits) {
    // No S limit is typed here, so both come from the reflections read: 1 / 20 and 3 / 20.
    Data sigm(Cmd + "refl sigm 2\n", "1 0 0 1 1 0\n3 0 0 1 1 0\n");
    EXPECT_FLOAT_EQ(sigm.st.S_Min, 0.05f);
    EXPECT_FLOAT_EQ(sigm.st.S_Max, 0.15f);
    // The typed lower limit holds although a reflection lies below it at 0.05; the upper one still
    // comes from the data.
    Data smin(Cmd + "refl smin 0.1\n", "1 0 0 1 1 0\n3 0 0 1 1 0\n");
    EXPECT_FLOAT_EQ(smin.st.S_Min, 0.1f);
    EXPECT_FLOAT_EQ(smin.st.S_Max, 0.15f);
}
