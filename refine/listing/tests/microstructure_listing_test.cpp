// The micro-structure sections of the per-cycle listing: three phases line for line against a
// gfortran program with the same format texts (tools/cycle_listing/microstructure_golden.f90), and
// the choices of sections by Sol, ModS, Str, Strain-Model, Size-Model, Npr and Rpa.
#include <algorithm>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/microstructure_results.hpp"

namespace {

using listing_tests::Listing_Run;

struct Micro_Run : Listing_Run {
    refine::Cycle_Listing L;
    refine::Slot_Moves moves;
    Micro_Run() : Listing_Run(1), L(*st, 1) {
        auto& s = *st;
        s.Ctl.JCIL = 1;
        const int n = s.PP.Prof_Par.extent(2);
        // One element more than there are slots, so moves is indexed by the same 1-based slot
        // number as Prof_Par; element 0 only fills the gap.
        moves.assign(std::size_t(n) + 1, {});
        for (int k = 1; k <= n; ++k) {
            s.PP.Prof_Par(1, k, 1) = 0.01f * float(k);
            moves[std::size_t(k)] = {0.001f * float(k), 0.0001f * float(k)};
        }
        // The conditions vary with i so that a listed line shows which one it came from: shift
        // condition 10 is 10, 0, 1, 2, 9 and size condition 9 is 1, 0, 9, 2, 0.5.
        for (int i = 1; i <= 10; ++i) {
            const int sc[5] = {i, 0, 1, 2, i - 1};
            const float zc[5] = {1.0f, 0.0f, float(i), 2.0f, 0.5f};
            for (int c = 1; c <= 5; ++c) {
                s.Ph.Shift_Cond(c, i, 1) = sc[c - 1];
                s.Ph.Size_Cond(c, i, 1) = zc[c - 1];
            }
        }
        L.Full_Listing = L.Out_Listing = true;
    }
    // Sets phase 1, and for Npr also pattern 1. All six arguments are plain ints, so a swapped
    // pair still compiles; the order is that of the golden cases below.
    void models(int sol, int mods, int str, int strain, int size, int npr) {
        auto& P = st->Ph;
        P.Sol(1) = sol;
        P.ModS(1) = mods;
        P.Str(1) = str;
        P.Strain_Model(1) = strain;
        P.Size_Model(1) = size;
        st->PP.Npr(1, 1) = npr;
    }
    void write() { refine::Write_Microstructure_Results(*st, L, 1, 1, moves); }
};

std::vector<std::string> golden(const std::string& name) {
    return Listing_Run::lines_of(std::string(TESSERA_TEST_DATA) + "/" + name);
}

// Compares whole lines, blanks included, so a shifted column or a changed number of decimals fails
// the test.
bool has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

TEST(MicrostructureListing, SectionsLineForLineAgainstTheFormats) {
    struct Case {
        const char* name;
        int sol, mods, str, strain, size, npr;
    };
    // The values follow the field order of Case. Between them the rows take a positive and a
    // negative ModS, three values of Str, and a negative and two positive size models.
    const Case cases[] = {
        {"micro_a", 1, 101, 1, 1, -3, 7},
        {"micro_b", 1, -3, 3, 0, 30, 7},
        {"micro_c", 1, 1, 4, 3, 18, 7},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the text of one case out of the comparison for the
        // next.
        Micro_Run r;
        r.models(c.sol, c.mods, c.str, c.strain, c.size, c.npr);
        r.write();
        const std::string n = c.name;
        EXPECT_EQ(r.out(), golden(n + ".out")) << n;
        EXPECT_EQ(r.sum(), golden(n + ".sum")) << n;
        EXPECT_EQ(r.rpa(), golden(n + ".rpa")) << n;
    }
}

TEST(MicrostructureListing, ShiftSectionByModel) {
    const std::string head = " => Additional Shift Parameters";
    {
        Micro_Run r; // Sol 0: nothing, whatever ModS holds
        r.models(0, 104, 0, 0, 0, 5);
        r.write();
        EXPECT_TRUE(r.out().empty());
        EXPECT_TRUE(r.sum().empty());
    }
    // With Sol 1 the section header appears even when ModS selects no parameters: the exact
    // vectors show the heading and blank lines, with no condition line for -1.
    for (int mods : {0, -1}) {
        Micro_Run r;
        r.models(1, mods, 0, 0, 0, 5);
        r.write();
        EXPECT_EQ(r.out(), (std::vector<std::string>{"", "", head, "", "", "", ""})) << mods;
        EXPECT_EQ(r.sum(), (std::vector<std::string>{"", head, ""})) << mods;
    }
    {
        Micro_Run r; // ten conditions, the last for slot 73
        r.models(1, -10, 0, 0, 0, 5);
        r.write();
        const auto out = r.out();
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.find("Shift-param:") != std::string::npos; }), 10);
        // Condition 10 gives the 10 before H and the remainder 9, which is i - 1; 0.73000 is 0.01
        // times 73, which proves the slot.
        EXPECT_TRUE(has(out, "    10H +   0K +   1L =   2n +/-   9   Shift-param:     0.73000     0.07300     0.00730"));
    }
    // 108 and 112 list the same three fourth-order coefficients; a class model leaves .sum its header.
    std::vector<std::string> first;
    for (int mods : {108, 112}) {
        Micro_Run r;
        r.models(1, mods, 0, 0, 0, 5);
        r.write();
        const auto out = r.out();
        EXPECT_TRUE(has(out, " =>        D4_400                   D4_004                   D4_112"));
        // The pass for 108 stores its lines and the pass for 112 must repeat them exactly, so
        // first has to live outside the loop.
        if (first.empty()) first = out;
        else EXPECT_EQ(out, first);
        EXPECT_EQ(r.sum(), (std::vector<std::string>{"", head, ""}));
    }
}

TEST(MicrostructureListing, StrainAndSizeSectionsByModel) {
    // Counts lines that contain the text, not occurrences, and unlike has() it ignores the rest of
    // the line.
    const auto count = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    struct Case {
        int str, strain, size, npr;
        const char* text;
        int out_count, sum_count;
    };
    // Many rows stand on either side of a choice. Strain 8 and 9 differ at Str 0, strain 9 changes
    // its heading once Str is 1, and Mixing needs both Npr 7 and a strain model other than 0. Rows
    // expecting 0 guard against a section that appears too often.
    const std::vector<Case> cases = {
        {0, 8, 0, 5, "Additional strain", 0, 0},
        {0, 9, 0, 5, "Additional strain", 1, 1},
        {1, 9, 0, 5, "Additional strain", 0, 0},
        {1, 9, 0, 5, "S_HKL strain", 1, 1},
        {1, 15, 0, 5, "S_HKL strain", 1, 1},
        {1, -1, 0, 5, "S_HKL strain", 1, 1},
        {0, 0, 0, 5, "S_HKL strain", 0, 0},
        {2, 0, 0, 5, "Generalized strain", 0, 0},
        {4, 0, 0, 5, "Generalized strain", 0, 0},
        {3, 0, 0, 5, "Generalized strain", 1, 1},
        {3, 0, 0, 5, "Generalized size", 1, 1},
        {4, 7, 0, 5, "Spherical harmonics strain", 1, 1},
        {0, 3, 0, 6, "Mixing", 0, 0},
        {0, 0, 0, 7, "Mixing", 0, 0},
        {0, 3, 0, 7, "Mixing", 1, 1},
        {0, 0, -1, 5, "hkl-conditions", 0, 0},
        {0, 0, 14, 5, "Spherical Harmonics coeff.(size)", 0, 0},
        {0, 0, -10, 5, "hkl-conditions", 0, 0},
        {0, 0, 29, 5, "Spherical Harmonics coeff.(size)", 1, 1},
        {0, 0, 31, 5, "Spherical Harmonics coeff.(size)", 1, 1},
        {0, 0, 30, 5, "Quadratic form", 1, 1},
    };
    for (const Case& c : cases) {
        Micro_Run r;
        // Sol 0 keeps the shift section out, so the counts come from the strain and size sections
        // alone.
        r.models(0, 0, c.str, c.strain, c.size, c.npr);
        r.write();
        EXPECT_EQ(count(r.out(), c.text), c.out_count) << c.str << " " << c.strain << " " << c.size << " " << c.text;
        EXPECT_EQ(count(r.sum(), c.text), c.sum_count) << c.str << " " << c.strain << " " << c.size << " " << c.text;
    }
    // Only the two headers for a class outside the list; nine condition lines for -9, the last slot 59.
    {
        Micro_Run r;
        r.models(0, 0, 1, 15, -9, 5);
        r.write();
        const auto out = r.out();
        EXPECT_EQ(count(out, "Size-param:"), 9);
        EXPECT_TRUE(has(out, "     1.00 H +   0.00 K +   9.00 L =   2.00 n +/-   0.50   Size-param:     0.59000     0.05900     0.00590"));
        // The arrow with three blanks is how a row of coefficient names begins, as in the D4_400
        // row above; headings have one blank after the arrow and do not match.
        EXPECT_EQ(count(out, " =>   "), 0);
        EXPECT_TRUE(r.rpa().empty());
    }
}

TEST(MicrostructureListing, ListedCycleAndParameterFileSwitches) {
    {
        Micro_Run r; // a listed cycle that is not the last: .out only
        // Out_Listing stays on from the constructor, so this one switch decides whether .sum and
        // .rpa get text.
        r.L.Full_Listing = false;
        r.models(1, 1, 1, 3, 18, 7);
        r.write();
        EXPECT_FALSE(r.out().empty());
        EXPECT_TRUE(r.sum().empty());
        EXPECT_TRUE(r.rpa().empty());
    }
    {
        Micro_Run r; // Rpa 0: no GSTR lines, .sum complete, the generalized size pair once
        r.st->Ctl.JCIL = 0;
        r.models(0, 0, 3, 0, 0, 5);
        r.write();
        EXPECT_TRUE(r.rpa().empty());
        const auto sum = r.sum();
        EXPECT_TRUE(has(sum, " => Generalized strain parameters ==>"));
        // These are slots 51 to 56 at 0.01 per slot, which makes the line easy to find in .sum.
        const std::string pair = "    0.510000    0.520000    0.530000    0.540000    0.550000    0.560000";
        EXPECT_EQ(std::count(sum.begin(), sum.end(), pair), 1);
        // The same fixture is written again with JCIL 1 after the units are reopened, and the pair
        // is then expected twice in .sum.
        r.st->Ctl.JCIL = 1;
        r.open_units();
        r.write();
        const auto again = r.sum();
        EXPECT_EQ(std::count(again.begin(), again.end(), pair), 2);
    }
}

} // namespace
