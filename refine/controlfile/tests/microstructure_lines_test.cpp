// The strain and shift lines by Laue class and the size-and-strain section of the profile block: the
// class tables against the counts of the class table, every class code written and read back into the
// same slots, the short lines that read back with zeros, the selector cases and the written layout.
#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>
#include <string>

#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/microstructure_lines.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

using State_Setup = std::function<void(Engine_State&)>;

std::unique_ptr<Engine_State> Fresh(const State_Setup& setup) {
    Refinement_Dims d;
    d.NPATT = 2;
    d.NPHT = 1;
    d.MPAR = 130;
    d.NATS = 1;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    st->PP.Contrib(1, 1) = 1;
    st->PP.Npr(1, 1) = 7;
    st->Ph.LAUE_CLASS(1) = 3;
    st->Pat.Nor(1) = 1;
    for (int c = 1; c <= 3; ++c) st->PP.Phase_Cell(1, c, 1) = 5.0f + float(c);
    for (int c = 4; c <= 6; ++c) st->PP.Phase_Cell(1, c, 1) = 90.0f;
    st->PP.Prof_Par(1, 3, 1) = 0.01f;
    st->PP.Prof_Par(1, 12, 1) = 1.0f; // Pref1 0 reads as 1
    setup(*st);
    FindFMT_Status = {};
    return st;
}

bool Read_Text(Engine_State& st, const std::string& text) {
    auto src = Line_Source::From_Text(text, "micro.pcr");
    Pcr_Reader r(st, src);
    return Read_Profile_Block(r, 1);
}

std::string Write_Block(const Engine_State& st) {
    Pcr_Writer w(st);
    Write_Profile_Block(w, 1, 1);
    return w.out;
}

std::string Messages() {
    std::string m;
    for (int i = 0; i < FindFMT_Status.Mess_Count; ++i) m += FindFMT_Status.Mess_Lines[i].trimmed() + "\n";
    return m;
}

int Count(const Coefficient_Lines* l) {
    return l ? int(Coefficients_Of(*l).size()) : 0;
}

// A value and a codeword that F11.6, F12.5, F13.6 and F14.6 carry exactly: k/8 and 10 k + 1.
float Value(int k) {
    return float(k) / 8.0f;
}
float Code(int k) {
    return float(10 * k + 1);
}

// Lines of a block before the size-and-strain section: shape, half-widths (Size-Model given), cell,
// preferred orientation and asymmetry, and the shift line of a ModS other than 0.
std::string Head(int strain_model, int size_model, int mods = 0) {
    std::string t = " 1 0 0 0 0 0 " + std::to_string(strain_model) +
                    "\n 0 0 0 0 0 0\n 0.01 0 0.01 0 0 0 0.5 " + std::to_string(size_model) +
                    "\n 0 0 0 0 0 0 71\n 5 5 5 90 90 90\n 0 0 0 0 0 0\n 1 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";
    if (mods != 0) t += " 0 0 0 " + std::to_string(mods) + "\n 0 0 0\n";
    return t;
}

// The phase header's selectors of these lines: Str, a shift line for a ModS other than 0, Npr.
State_Setup Selectors(int str, int mods, int npr = 7) {
    return [=](Engine_State& s) {
        s.Ph.Str(1) = str;
        s.Ph.Sol(1) = mods != 0 ? 1 : 0;
        s.PP.Npr(1, 1) = npr;
    };
}

} // namespace

// The coefficient counts of every class code: quartic strain, harmonic strain, second- and fourth-order
// shifts (the class table of the strain and shift lines), and the size harmonics.
TEST(MicrostructureLines, ClassTablesHaveTheCountsOfTheClassTable) {
    struct Row {
        int code, quartic, harmonic, d2, d4;
    };
    const Row rows[] = {{-2, 9, 9, 4, 9}, {1, 15, 6, 6, 15}, {2, 9, 9, 4, 9},  {3, 6, 6, 3, 6},
                        {4, 4, 8, 2, 4},  {5, 4, 6, 2, 4},   {6, 4, 5, 2, 4},  {7, 4, 7, 2, 4},
                        {8, 3, 5, 2, 3},  {9, 3, 7, 2, 3},   {10, 3, 7, 2, 3}, {11, 3, 6, 2, 3},
                        {12, 3, 5, 2, 3}, {13, 2, 5, 1, 2},  {14, 2, 4, 1, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(Count(Laue_Strain_Lines(1, r.code)), r.quartic);
        EXPECT_EQ(Count(Laue_Strain_Lines(-1, r.code)), r.quartic);
        EXPECT_EQ(Count(Laue_Strain_Lines(4, r.code)), r.harmonic);
        const Coefficient_Lines* s = Laue_Shift_Lines(r.code == -2 ? -102 : 100 + r.code);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->line[0].written, r.d2);
        EXPECT_EQ(Count(s) - r.d2, r.d4);
        // Names match the comment line above them, word for word where the comment names them.
        for (int i = 0; i < s->count; ++i)
            for (int j = 0; j < s->line[std::size_t(i)].written; ++j)
                EXPECT_NE(s->line[std::size_t(i)].comment.find(s->line[std::size_t(i)].names[std::size_t(j)]),
                          std::string_view::npos);
    }
    for (int code : {-3, -1, 0, 15}) {
        EXPECT_EQ(Laue_Strain_Lines(1, code), nullptr) << code;
        EXPECT_EQ(Laue_Strain_Lines(4, code), nullptr) << code;
    }
    for (int str : {0, 2, 3}) EXPECT_EQ(Laue_Strain_Lines(str, 3), nullptr) << str;
    for (int mods : {0, 1, -1, 2, 100, 115, -101, -103}) EXPECT_EQ(Laue_Shift_Lines(mods), nullptr) << mods;

    const int size_counts[] = {9, 7, 5, 6, 6, 5, 8, 6};
    for (int m = 15; m <= 22; ++m) {
        EXPECT_EQ(Count(Size_Harmonic_Lines(m)), size_counts[m - 15]) << m;
        EXPECT_EQ(Count(Size_Harmonic_Lines(-m)), size_counts[m - 15]) << m;
    }
    EXPECT_EQ(Size_Harmonic_Lines(14), nullptr);
    EXPECT_EQ(Size_Harmonic_Lines(23), nullptr);
    // The calculation's order of the monoclinic harmonics.
    const auto mono = Coefficients_Of(*Size_Harmonic_Lines(15));
    EXPECT_EQ(mono[1].name, "Y20");
    EXPECT_EQ(mono[8].name, "Y44-");
    EXPECT_EQ(mono[8].slot, 59);
}

// Every class code of both families, written from distinct slot values and read back: the same slots,
// values and codewords, and the same text when written again.
TEST(MicrostructureLines, EveryClassCodeRoundTrips) {
    struct Case {
        int str, strain, mods;
    };
    std::vector<Case> cases;
    for (int code = -2; code <= 14; ++code) {
        if (code == -1 || code == 0) continue;
        cases.push_back({1, code, 0});
        cases.push_back({-1, code, 0});
        cases.push_back({4, code, 0});
        cases.push_back({2, 0, code == -2 ? -102 : 100 + code});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Str " << c.str << " Strain-Model " << c.strain << " ModS " << c.mods);
        const State_Setup setup = [&](Engine_State& s) {
            s.Ph.Str(1) = c.str;
            s.Ph.Strain_Model(1) = c.strain;
            s.Ph.Sol(1) = c.mods != 0 ? 1 : 0;
            s.Ph.ModS(1) = c.mods;
        };
        auto a = Fresh(setup);
        const Coefficient_Lines* lines =
            c.mods != 0 ? Laue_Shift_Lines(c.mods) : Laue_Strain_Lines(c.str, c.strain);
        ASSERT_NE(lines, nullptr);
        const auto coef = Coefficients_Of(*lines);
        for (const auto& k : coef) {
            a->PP.Prof_Par(1, k.slot, 1) = Value(k.slot);
            a->PP.Prof_Mult(1, k.slot, 1) = Code(k.slot);
        }
        const std::string first = Write_Block(*a);
        for (int i = 0; i < lines->count; ++i)
            EXPECT_NE(first.find(std::string(lines->line[std::size_t(i)].comment) + "\n"), std::string::npos);
        auto b = Fresh(setup);
        ASSERT_TRUE(Read_Text(*b, first)) << Messages() << first;
        for (const auto& k : coef) {
            EXPECT_EQ(b->PP.Prof_Par(1, k.slot, 1), Value(k.slot)) << k.name;
            EXPECT_EQ(b->PP.Prof_Mult(1, k.slot, 1), Code(k.slot)) << k.name;
        }
        EXPECT_EQ(Write_Block(*b), first);
    }
}

// A line shorter than the reader's template: its missing numbers read as zero, with their codewords.
TEST(MicrostructureLines, ShortLinesReadWithZerosAfterThem) {
    struct Case {
        const char* what;
        int str, strain, mods, size;
        std::string lines;
        std::vector<std::pair<int, float>> slots; // slot and the value read
    };
    const Case cases[] = {
        {"cubic quartic strain",
         1,
         14,
         0,
         0,
         " 0.5 0.25\n 11 21\n 0 0\n",
         {{18, 0.5f}, {19, 0.25f}, {20, 0.0f}, {21, 0.0f}, {22, 0.0f}}},
        {"hexagonal harmonics, one number on the second line",
         4,
         12,
         0,
         0,
         " 1 2 3 4\n 0 0 0 0\n 5\n 51\n 0 0\n",
         {{21, 4.0f}, {22, 5.0f}, {23, 0.0f}, {24, 0.0f}, {25, 0.0f}}},
        {"cubic shifts",
         0,
         0,
         114,
         0,
         " 0.75\n 641\n 0.5 0.25\n 701 0\n",
         {{64, 0.75f}, {70, 0.5f}, {71, 0.25f}}},
        {"cubic size harmonics", 0, 0, 0, 17, " 1 2 3 4 5\n 0 0 0 0 0\n", {{55, 5.0f}, {56, 0.0f}}},
        {"trigonal size harmonics, one number on the second line",
         0,
         0,
         0,
         16,
         " 1 2 3 4 5 6\n 0 0 0 0 0 0\n 7\n 0\n",
         {{57, 7.0f}, {58, 0.0f}, {59, 0.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = Fresh(Selectors(c.str, c.mods));
        const std::string text = Head(c.strain, c.size, c.mods);
        // Stale values the short lines must clear.
        for (const auto& [k, v] : c.slots) {
            st->PP.Prof_Par(1, k, 1) = 9.0f;
            st->PP.Prof_Mult(1, k, 1) = 9.0f;
        }
        ASSERT_TRUE(Read_Text(*st, text + c.lines)) << Messages();
        for (const auto& [k, v] : c.slots) {
            EXPECT_EQ(st->PP.Prof_Par(1, k, 1), v) << k;
            if (v == 0.0f) {
                EXPECT_EQ(st->PP.Prof_Mult(1, k, 1), 0.0f) << k;
            }
        }
    }
}

// Which lines the selectors give: the line after the section belongs to whatever follows, so a reader
// that takes one line too many or too few fails at the end of the text or leaves lines unread.
TEST(MicrostructureLines, SelectorsDecideTheLines) {
    struct Case {
        const char* what;
        int str, strain, size, mods, npr;
        std::string lines;
        std::function<void(const Engine_State&)> check;
    };
    const Case cases[] = {
        {"triclinic harmonics: two line pairs, then the Lorentzian strain line", 4, 1, 0, 0, 7,
         " 1 2 3 4 5\n 0 0 0 0 0\n 6\n 0\n 0.25 331\n",
         [](const Engine_State& s) {
             EXPECT_EQ(s.PP.Prof_Par(1, 23, 1), 6.0f);
             EXPECT_EQ(s.PP.Prof_Par(1, 33, 1), 0.25f);
             EXPECT_EQ(s.PP.Prof_Mult(1, 33, 1), 331.0f);
         }},
        {"ModS 115 with Sol 1: nothing after the shift line", 0, 0, 0, 115, 7, "", nullptr},
        {"ModS 100", 0, 0, 0, 100, 7, "", nullptr},
        {"Strain-Model 0 with Str 1: the twelve general strain parameters", 1, 0, 0, 0, 7,
         " 1 2 3 4 5 6\n 0 0 0 0 0 0\n 7 8 9 10 11 12\n 0 0 0 0 0 321\n",
         [](const Engine_State& s) {
             EXPECT_EQ(s.PP.Prof_Par(1, 21, 1), 1.0f);
             EXPECT_EQ(s.PP.Prof_Par(1, 32, 1), 12.0f);
             EXPECT_EQ(s.PP.Prof_Mult(1, 32, 1), 321.0f);
         }},
        {"Size-Model -3: three conditions, one all zero", 0, 0, -3, 0, 7,
         " 1 0 0  1 0 0 2 1  0.5  511\n 0 0 0  0 0 0 1 0  0.25 0\n 0 -1 1  0 1 1 2 0  0.125 531\n",
         [](const Engine_State& s) {
             EXPECT_EQ(s.Ph.N_Size_Cond(1), 1);
             EXPECT_EQ(s.PP.Prof_Par(1, 51, 1), 0.5f);
             EXPECT_EQ(s.PP.Prof_Par(1, 52, 1), 0.25f);
             EXPECT_EQ(s.PP.Prof_Par(1, 53, 1), 0.125f);
             EXPECT_EQ(s.PP.Prof_Mult(1, 53, 1), 531.0f);
             EXPECT_EQ(s.Ph.Size_Cond_Aux(2, 3, 1), -1);
             EXPECT_EQ(s.Ph.Size_Cond(4, 1, 1), 2.0f);
             EXPECT_EQ(s.Ph.Size_Cond(5, 1, 1), 1.0f);
         }},
        {"Size-Model 30 with Str 1: the generalised size before the strain lines", 1, 3, 30, 0, 6,
         " 1 2 3 4 5 6\n 0 0 0 0 0 0\n 7 8 9 10 11 12\n 0 0 0 0 0 0\n",
         [](const Engine_State& s) {
             EXPECT_EQ(s.PP.Prof_Par(1, 56, 1), 6.0f);
             EXPECT_EQ(s.PP.Prof_Par(1, 23, 1), 12.0f);
         }},
        {"Str 0, Strain-Model 8: only the Lorentzian strain line", 0, 8, 0, 0, 7, " 0.5 0\n",
         [](const Engine_State& s) { EXPECT_EQ(s.PP.Prof_Par(1, 33, 1), 0.5f); }},
        {"Npr 6: no Lorentzian line", 0, 8, 0, 0, 6, "", nullptr},
        {"Str 0: axial vector and five additional strain parameters", 0, 7, 1, 0, 6, " 0 0 1\n 1 1 0\n",
         [](const Engine_State& s) {
             EXPECT_EQ(s.Ph.Size_Axis(1, 3), 1.0f);
             EXPECT_EQ(s.Ph.Strain_Axis(1, 2), 1.0f);
         }},
        {"Str 0, Strain-Model 9", 0, 9, 0, 0, 6, " 1 2 3 4 5\n 0 0 0 0 251\n",
         [](const Engine_State& s) { EXPECT_EQ(s.PP.Prof_Mult(1, 25, 1), 251.0f); }},
        {"Str 3: generalised size and twelve additional strain parameters", 3, 0, 0, 0, 7,
         " 1 2 3 4 5 6\n 0 0 0 0 0 0\n 7 8 9 10 11 12\n 0 0 0 0 0 0\n 1 1 1 1 1 2\n 0 0 0 0 0 0\n",
         [](const Engine_State& s) {
             EXPECT_EQ(s.PP.Prof_Par(1, 51, 1), 1.0f);
             EXPECT_EQ(s.PP.Prof_Par(1, 32, 1), 2.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const State_Setup setup = Selectors(c.str, c.mods, c.npr);
        auto st = Fresh(setup);
        const std::string text = Head(c.strain, c.size, c.mods) + c.lines;
        auto src = Line_Source::From_Text(text + " 99 99 99 99 99\n", "micro.pcr");
        Pcr_Reader r(*st, src);
        ASSERT_TRUE(Read_Profile_Block(r, 1)) << Messages();
        // The section ends where it should: the sentinel line is the next one.
        std::string next;
        ASSERT_TRUE(r.text_line(next));
        EXPECT_EQ(next, " 99 99 99 99 99");
        if (c.check) c.check(*st);
        // And it is written back as read.
        const std::string first = Write_Block(*st);
        auto b = Fresh(setup);
        ASSERT_TRUE(Read_Text(*b, first)) << Messages() << first;
        EXPECT_EQ(Write_Block(*b), first);
        EXPECT_TRUE(Differing_Stores(*st, *b).empty()) << ::testing::PrintToString(Differing_Stores(*st, *b));
    }
}

// The section as written: comment lines byte for byte, the layouts of the platelet vector, the
// selective conditions, the harmonics, the generalised size and the Lorentzian strain line.
TEST(MicrostructureLines, WrittenLayout) {
    auto st = Fresh([](Engine_State& s) {
        s.Ph.Str(1) = -1;
        s.Ph.Strain_Model(1) = 13;
        s.Ph.Size_Model(1) = -2;
        s.Ph.Sol(1) = 1;
        s.Ph.ModS(1) = 113;
    });
    const std::string text = Head(13, -2, 113) +
                             " 0.5\n 641\n 0.25 -0.125\n 701 0\n"
                             " 1 0 0  1 0 0 2 1  0.5  511\n 0 0 0  0 1 0 2 0  0.25 0\n"
                             " 1 2 3 4 5 6\n 0 0 0 0 0 0\n 0.001 0.002\n 181 0\n 0.03 331\n";
    ASSERT_TRUE(Read_Text(*st, text)) << Messages();
    const std::string out = Write_Block(*st);
    const std::string expected =
        "!   D2_200     (Laue: m3)\n"
        "     0.50000\n"
        "      641.00\n"
        "!   D4_400      D4_220    \n"
        "     0.25000    -0.12500\n"
        "      701.00        0.00\n"
        "! Selective Size-Broadening:\n"
        "! hkl cond.      (n1.h + n2.k + n3.l=n n4 +/- n5)   Size-par      Code\n"
        // Str -1 reads the generalised size after the conditions: its slots 51, 52 hold.
        "  1  0  0       1.00   0.00   0.00   2.00   1.00     1.00000     0.000\n"
        "  0  0  0       0.00   1.00   0.00   2.00   0.00     2.00000     0.000\n"
        "! Generalised size parameters (quadratic form):\n"
        "   1.0000       2.0000       3.0000       4.0000       5.0000       6.0000    \n"
        "         0.00         0.00         0.00         0.00         0.00         0.00\n"
        "!       S_400         S_220\n"
        "      0.001000      0.002000\n"
        "        181.00          0.00\n"
        "!  Lorentzian strain coeff.+ code \n"
        "       0.03000     331.00000\n";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected) << out;
}

// Refusals name the file and the line: zero platelet, axial and shift axes; size models no line carries.
TEST(MicrostructureLines, RefusalsNameTheFileAndTheLine) {
    struct Case {
        const char* what;
        int str, strain, size, mods;
        std::string lines;
        int line;
        const char* first;
    };
    const Case cases[] = {
        {"zero needle vector", 0, 0, -1, 0, " 0 0 0\n", 9,
         " Zero platelet or needle vector (Size-Model -1) in phase 1"},
        {"zero axial vector", 0, 7, 0, 0, " 0.0 0 0\n", 9,
         " Zero axial vector for microstrains (Strain-Model 7) in phase 1"},
        {"zero shift axis", 0, 0, 0, 1, " 0 0 0\n", 11, " Zero shift axis (ModS 1) in phase 1"},
        {"Size-Model -30", 0, 0, -30, 0, "", 3, " Invalid Size-Model (-30) in phase 1"},
        {"Size-Model 23", 0, 0, 23, 0, "", 3, " Invalid Size-Model (23) in phase 1"},
        {"end of file inside the strain lines", 1, 1, 0, 0, " 1 2 3 4 5\n 0 0 0 0 0\n", 10, nullptr},
        // Both would fill slots 51 to 56: the harmonics, or the first generalised size, would be lost.
        {"Str -1 with Size-Model 15", -1, 3, 15, 0, " 1 2 3 4 5 6\n 0 0 0 0 0 0\n 7 8 9\n 0 0 0\n", 8,
         " Str -1 holds its generalised size where Size-Model 15 keeps its own in phase 1: give one of the two"},
        {"Str -1 with Size-Model 30", -1, 3, 30, 0, " 1 2 3 4 5 6\n 0 0 0 0 0 0\n", 8,
         " Str -1 holds its generalised size where Size-Model 30 keeps its own in phase 1: give one of the two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = Fresh(Selectors(c.str, c.mods));
        const std::string text = Head(c.strain, c.size, c.mods);
        EXPECT_FALSE(Read_Text(*st, text + c.lines));
        EXPECT_EQ(FindFMT_Status.Line_Count, c.line) << Messages();
        if (c.first) {
            EXPECT_EQ(FindFMT_Status.Err_Code, 100);
            EXPECT_EQ(FindFMT_Status.Mess_Lines[0].trimmed(), c.first);
        } else {
            EXPECT_EQ(FindFMT_Status.Err_Code, -1) << Messages();
        }
    }
    // The zero vectors of the size-and-strain section name the control file.
    auto st = Fresh([](Engine_State&) {});
    EXPECT_FALSE(Read_Text(*st, Head(0, 1) + " 0 0 0\n"));
    EXPECT_EQ(FindFMT_Status.Mess_Lines[1].trimmed(), " => Please check micro.pcr at line: 9");
}

// Str1..Str3 of the shape line stay where they are when no strain line by Laue class follows for the
// phase's code (Strain-Model -1 or 15 with Str 1 or 4): written back, not replaced by zeros.
TEST(MicrostructureLines, ShapeLineKeepsStrainSlotsNoLaterLineCarries) {
    for (int str : {1, 4})
        for (int code : {-1, 15}) {
            SCOPED_TRACE(::testing::Message() << "Str " << str << " Strain-Model " << code);
            const std::string text =
                " 1 0 0 0.25 0.5 0.75 " + std::to_string(code) +
                "\n 0 0 0 181 191 201\n 0.01 0 0.01 0 0 0 0 0\n 0 0 0 0 0 0 0\n"
                " 5 5 5 90 90 90\n 0 0 0 0 0 0\n 1 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n 0 0\n";
            auto a = Fresh(Selectors(str, 0));
            ASSERT_TRUE(Read_Text(*a, text)) << Messages();
            const std::string out = Write_Block(*a);
            auto b = Fresh(Selectors(str, 0));
            ASSERT_TRUE(Read_Text(*b, out)) << Messages() << out;
            for (int k = 18; k <= 20; ++k) {
                EXPECT_EQ(b->PP.Prof_Par(1, k, 1), 0.25f * float(k - 17)) << k;
                EXPECT_EQ(b->PP.Prof_Mult(1, k, 1), float(10 * k + 1)) << k;
            }
        }
}

// The selector grid: every Str, the size models with lines (and a few without), strain models with
// and without further lines, profile functions with and without the Lorentzian strain line. Written,
// read, written again: the same text, and the two states read are the same store for store.
TEST(MicrostructureLines, SelectorGridRoundTrips) {
    const int strs[] = {-1, 0, 1, 2, 3, 4, 5};
    const int sizes[] = {0, 1, -1, -2, -9, -12, 15, -15, 17, 18, 21, -22, 30};
    const int strains[] = {0, 3, 7, 9};
    for (int str : strs)
        for (int size : sizes)
            for (int strain : strains)
                for (int npr : {6, 7}) {
                    // Refused on reading: the generalised size of Str -1 and these size models share slots.
                    if (str == -1 && strain != 0 && ((std::abs(size) >= 15 && std::abs(size) <= 22) || size == 30))
                        continue;
                    SCOPED_TRACE(::testing::Message() << "Str " << str << " Size-Model " << size
                                                      << " Strain-Model " << strain << " Npr " << npr);
                    const State_Setup setup = Selectors(str, 0, npr);
                    auto a = Fresh(setup);
                    a->Ph.Size_Model(1) = size;
                    a->Ph.Strain_Model(1) = strain;
                    for (int k = 18; k <= 59; ++k) {
                        a->PP.Prof_Par(1, k, 1) = Value(k);
                        a->PP.Prof_Mult(1, k, 1) = Code(k);
                    }
                    for (int c = 1; c <= 3; ++c) {
                        a->Ph.Size_Axis(1, c) = float(c);
                        a->Ph.Strain_Axis(1, c) = float(4 - c);
                    }
                    for (int j = 1; j <= 9; ++j)
                        for (int i = 1; i <= 5; ++i) a->Ph.Size_Cond(i, j, 1) = float((i + j) % 3);
                    const std::string first = Write_Block(*a);
                    auto b = Fresh(setup);
                    ASSERT_TRUE(Read_Text(*b, first)) << Messages() << first;
                    const std::string second = Write_Block(*b);
                    EXPECT_EQ(second, first);
                    auto c = Fresh(setup);
                    ASSERT_TRUE(Read_Text(*c, second)) << Messages();
                    EXPECT_TRUE(Differing_Stores(*b, *c).empty())
                        << ::testing::PrintToString(Differing_Stores(*b, *c));
                }
}

// A phase in two patterns: the platelet vector is read in both blocks and the one read last holds;
// both blocks are written with it.
TEST(MicrostructureLines, PlateletVectorOfAPhaseInTwoPatterns) {
    const State_Setup two = [](Engine_State& s) {
        s.Ctl.Num_Patterns = 2;
        s.PP.Contrib(1, 2) = 1;
        s.PP.Npr(1, 2) = 7;
        s.Pat.Nor(2) = 1;
    };
    auto st = Fresh(two);
    ASSERT_TRUE(Read_Text(*st, Head(0, 1) + " 1 0 0\n" + Head(0, 1) + " 0 0 1\n")) << Messages();
    EXPECT_EQ(st->Ph.Size_Axis(1, 1), 0.0f);
    EXPECT_EQ(st->Ph.Size_Axis(1, 3), 1.0f);
    Pcr_Writer w(*st);
    Write_Profile_Block(w, 1, 1);
    Write_Profile_Block(w, 1, 2);
    const std::string line = "  0.0000  0.0000  1.0000             Platelet-Needle vector (Size)\n";
    const auto first = w.out.find(line);
    ASSERT_NE(first, std::string::npos) << w.out;
    EXPECT_NE(w.out.find(line, first + 1), std::string::npos) << w.out;
}
