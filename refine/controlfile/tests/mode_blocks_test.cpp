// The symmetry-mode blocks: vectors, amplitudes and their flags read and written back, the
// max_amplitude look-ahead, the refusals (mode numbers outside the phase's amplitudes, counts, the
// amplitude limit) with the file's line, and per-phase vectors.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/mode_flags.hpp"
#include "refine/controlfile/pcr_io.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

// Every call clears the global FindFMT_Status along with building a new two-phase state.
// Messages() therefore reports on nothing older than the last Fresh(), and a test that still needs
// earlier messages must read them before it calls this again. The sign of jbt matters to the
// reader: the magnetic test passes -6.
std::unique_ptr<Engine_State> Fresh(int jbt = 6) {
    Refinement_Dims d;
    d.NPATT = 1;
    d.NPHT = 2;
    d.MPAR = 1800;
    d.NATS = 4;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 2;
    for (int p = 1; p <= 2; ++p) st->Ph.Jbt(p) = jbt;
    FindFMT_Status = {};
    return st;
}

// Joins the lines held in the global status, not in a state, so it shows what the latest reads
// left there, whichever Engine_State they filled.
std::string Messages() {
    std::string m;
    for (int i = 0; i < FindFMT_Status.Mess_Count; ++i) m += FindFMT_Status.Mess_Lines[i].trimmed() + "\n";
    return m;
}

bool Read(Engine_State& st, const std::string& text, int p, std::string* next = nullptr) {
    auto src = Line_Source::From_Text(text, "modes.pcr");
    Pcr_Reader r(st, src);
    const bool ok = Read_Symmetry_Modes(r, p);
    if (next) {
        std::string l;
        *next = r.text_line(l) ? l : std::string("<eof>");
    }
    return ok;
}

// The highest mode number here is 2, which is why this text goes with an A_MODES count of 2. A
// lower count would have the vectors refused.
const std::string Vectors = "V_MODES   3\n"
                            "! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff\n"
                            "   1  Ti1     GM4-          0.000000  0.000000  1.000000    0.500000\n"
                            "   2  O1      GM4-          0.000000  0.000000 -1.000000    0.250000\n"
                            "   2  O2      GM5-          1.000000  0.000000  0.000000    0.125000\n";

// max_line goes in front of the first amplitude and must bring its own line end, or be empty. The
// closing NEXT belongs to no block and serves as the marker for where the reader stopped.
std::string Amplitudes(const std::string& flags, const std::string& max_line = "") {
    return "A_MODES   2 " + flags + "\n" + max_line + "  GM4-_1   0.015 11.0\n  GM5-_2  -0.020 21.0\nNEXT\n";
}

} // namespace

TEST(ModeBlocks, ReadWriteReadKeepsEveryItem) {
    auto st = Fresh();
    std::string next;
    ASSERT_TRUE(Read(*st, Vectors + Amplitudes("1 0", "MAX_AMPLITUDE  0.5\n"), 1, &next)) << Messages();
    EXPECT_EQ(next, "NEXT"); // the block ends after the last amplitude
    const auto& rec = st->Rec;
    // Vector_Modes is indexed from 0 by phase, while accessors such as N_amplitudes(1) take the
    // phase number from 1.
    ASSERT_EQ(rec.Vector_Modes.size(), 1u);
    const auto& v = rec.Vector_Modes[0];
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].Nm, 2);
    EXPECT_EQ(v[2].Atm.trimmed(), "O2");
    EXPECT_EQ(v[2].Irrep.trimmed(), "GM5-");
    EXPECT_FLOAT_EQ(v[2].V[0], 1.0f);
    EXPECT_FLOAT_EQ(v[2].Coeff, 0.125f);
    EXPECT_EQ(rec.N_amplitudes(1), 2);
    EXPECT_EQ(st->Ph.Furth(1), 2);
    // Amplitude k is stored in profile slot 97 + k, so two amplitudes occupy slots 98 and 99 and
    // the last one is 99. The value and multiplier checks below use the same slots.
    EXPECT_EQ(st->Ph.FURTH_LAST(1), 99);
    EXPECT_EQ(rec.Max_Amplitude_Given(1), L_True);
    EXPECT_FLOAT_EQ(rec.Max_Amplitude(1), 0.5f);
    EXPECT_EQ(st->Ph.Mode_Amp_Name(1, 2).trimmed(), "GM5-_2");
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 99, 1), -0.020f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Mult(1, 98, 1), 11.0f);
    EXPECT_EQ(rec.Mode_Flags(1, 1), 1);
    EXPECT_EQ(rec.Mode_Flags(2, 1), 0);
    EXPECT_TRUE(rec.Modes_Read);

    Pcr_Writer w(*st);
    Write_Symmetry_Modes(w, 1);
    // The whole text is compared, so a change of column width or heading in the writer shows up
    // here even when the reader would still accept the result.
    EXPECT_EQ(w.out, "! Polarisation Vectors of Symmetry Modes for each atom \n"
                     "V_MODES    3\n"
                     "! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff\n"
                     "   1  Ti1     GM4-            0.000000  0.000000  1.000000    0.500000\n"
                     "   2  O1      GM4-            0.000000  0.000000 -1.000000    0.250000\n"
                     "   2  O2      GM5-            1.000000  0.000000  0.000000    0.125000\n"
                     "! Amplitudes of Symmetry Modes  \n"
                     "A_MODES    2     1 0\n"
                     "Max_Amplitude    0.5000\n"
                     "      GM4-_1              0.015000     11.000000\n"
                     "      GM5-_2             -0.020000     21.000000\n");
    // The written text has no NEXT line, so this second read also covers a block that ends
    // together with its file. Fresh() has cleared the status by then, and the messages shown on
    // failure belong to this read alone.
    auto back = Fresh();
    ASSERT_TRUE(Read(*back, w.out, 1)) << Messages();
    EXPECT_EQ(back->Rec.Vector_Modes, st->Rec.Vector_Modes);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(back->Rec.Mode_Flags(k, 1), st->Rec.Mode_Flags(k, 1));
        // Exact equality holds because the written decimals carry these values in full: -0.020
        // comes back from -0.020000 as the same float.
        EXPECT_EQ(back->PP.Prof_Par(1, 97 + k, 1), st->PP.Prof_Par(1, 97 + k, 1));
        EXPECT_EQ(back->PP.Prof_Mult(1, 97 + k, 1), st->PP.Prof_Mult(1, 97 + k, 1));
    }
    EXPECT_FLOAT_EQ(back->Rec.Max_Amplitude(1), 0.5f);
}

// The reader must look at the line after A_MODES to learn whether it is the optional limit. Each
// case therefore checks the name of the first amplitude as well: if the look-ahead swallowed that
// line, GM4-_1 would no longer be amplitude 1.
TEST(ModeBlocks, MaxAmplitudeLookAhead) {
    struct Case {
        std::string line;
        bool given;
        float value;
    } cases[] = {{"MAX_AMPLITUDE  0.5\n", true, 0.5f},
                 {"max_amplitude\n", true, 2.0f}, // no value: the default
                 {"Max_Amplitude 2.5D-1\n", true, 0.25f},
                 {"", false, 0.0f}}; // no such line: the first amplitude line is read again
    for (const auto& c : cases) {
        auto st = Fresh();
        ASSERT_TRUE(Read(*st, Vectors + Amplitudes("", c.line), 1)) << c.line << Messages();
        EXPECT_EQ(st->Rec.Max_Amplitude_Given(1) != 0, c.given) << c.line;
        // Without the line the stored limit is left unchecked, and the 0.0f in that case is only a
        // filler.
        if (c.given) {
            EXPECT_FLOAT_EQ(st->Rec.Max_Amplitude(1), c.value);
        }
        EXPECT_EQ(st->Ph.Mode_Amp_Name(1, 1).trimmed(), "GM4-_1");
    }
    // A value that is no number is refused on its line, not taken as the default.
    for (const char* line : {"max_amplitude  abc\n", "max_amplitude  0.5e\n"}) {
        // In 0.5e the leading 0.5 would read as a number by itself. The refusal shows that the
        // whole word has to be a number.
        auto st = Fresh();
        EXPECT_FALSE(Read(*st, Vectors + Amplitudes("", line), 1)) << line;
        EXPECT_NE(Messages().find("Unreadable value of max_amplitude"), std::string::npos) << line << Messages();
    }
}

TEST(ModeBlocks, RefusalsNameTheLine) {
    struct Case {
        std::string text;
        std::string message;
        int line;
    } cases[] = {
        {"V_MODES 0\n", "Number of vector modes equal to ZERO !", 1},
        // Mode 3 of a phase with two amplitudes: refused at the vector's own line.
        {"V_MODES 1\n   3  Ti1  GM4-  0 0 1 1\nA_MODES 2\n a 0 0\n b 0 0\n", "Mode number 3 of polarisation vector 1", 2},
        {"V_MODES 1\n   0  Ti1  GM4-  0 0 1 1\nA_MODES 2\n a 0 0\n b 0 0\n", "Mode number 0", 2},
        {"V_MODES 1\n   1  Ti1  GM4-  0 0 1 1\nA_MODES 0\n", "Invalid number of amplitudes (0), minimum 1", 3},
        {"V_MODES 1\n   1  Ti1  GM4-  0 0 1 1\nA_MODES 1704\n", "Too many amplitudes (1704), maximum 1703", 3},
        // A list naming amplitude 7 of 4, and a list longer than the line.
        {"V_MODES 1\n   1  Ti1  GM4-  0 0 1 1\nA_MODES 4 3 1 -7 2\n", "amplitude number -7 outside 1..4", 3},
        {"V_MODES 1\n   1  Ti1  GM4-  0 0 1 1\nA_MODES 4 5 1 2\n", "announces 5 amplitude numbers", 3},
    };
    for (const auto& c : cases) {
        auto st = Fresh();
        EXPECT_FALSE(Read(*st, c.text, 1)) << c.text;
        const std::string m = Messages();
        EXPECT_NE(m.find(c.message), std::string::npos) << m;
        EXPECT_NE(m.find("at line: " + std::to_string(c.line)), std::string::npos) << m;
    }
    // A vector count far beyond the file: refused at the file's end, without room for the count.
    {
        auto st = Fresh();
        // The message names vector 2, the first one that could not be read. Reserving memory from
        // the announced count before reading would break this case.
        EXPECT_FALSE(Read(*st, "V_MODES 100000000\n   1  Ti1  GM4-  0 0 1 1\n", 1));
        EXPECT_NE(Messages().find("Is the number of given polarisation vectors correct? Reading pol.vec. #      2"),
                  std::string::npos)
            << Messages();
    }
    // A missing amplitude line: FindFMT's lines and the amplitude number.
    auto st = Fresh();
    EXPECT_FALSE(Read(*st, "V_MODES 1\n   1  Ti1  GM4-  0 0 1 1\nA_MODES 2\n a 0 0\n", 1));
    EXPECT_NE(Messages().find("Is the number of given amplitudes correct? Reading amplitude #      2"),
              std::string::npos)
        << Messages();
}

TEST(ModeBlocks, EachPhaseKeepsItsOwnVectors) {
    // The second phase has more vectors than the first: accepted, and the first keeps its own.
    auto st = Fresh();
    // Both reads go into one state, with no Fresh() between them, since the point is what the
    // second leaves of the first. Each has its own text, so the phases' blocks need not follow
    // each other in one file.
    ASSERT_TRUE(Read(*st, "V_MODES 1\n 1 Ti1 GM1 0 0 1 1\nA_MODES 1\n a 0.1 0\n", 1)) << Messages();
    ASSERT_TRUE(Read(*st, Vectors + Amplitudes(""), 2)) << Messages();
    ASSERT_EQ(st->Rec.Vector_Modes.size(), 2u);
    EXPECT_EQ(st->Rec.Vector_Modes[0].size(), 1u);
    EXPECT_EQ(st->Rec.Vector_Modes[1].size(), 3u);
    EXPECT_EQ(st->Rec.N_vector_modes(2), 3);
}

TEST(ModeBlocks, MagneticBlocksFollowTheStructuralOnes) {
    auto st = Fresh(-6);
    // The order is both vector blocks first, then both amplitude blocks. Max_amplitude after
    // MA_MODES sets the magnetic limit, apart from the structural one.
    const std::string text = Vectors + "M_MODES 1\n 1 Ti1 mGM4 0 0 1 1\n" + "A_MODES 2\n  a1 0.1 0\n  a2 0.2 0\n" +
                             "MA_MODES 1\nMax_amplitude 3.0\n  m1 1.5 31\n";
    ASSERT_TRUE(Read(*st, text, 1)) << Messages();
    // Magnetic amplitudes continue the numbering of the structural ones: 2 + 1 = 3 in all, the
    // last in slot 97 + 3 = 100. That is why m1 is found as name 3 of the phase further down.
    EXPECT_EQ(st->Ph.Furth(1), 3);
    EXPECT_EQ(st->Ph.FURTH_LAST(1), 100);
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 100, 1), 1.5f);
    EXPECT_EQ(st->Rec.Mag_Modes_Refined(1), L_True);
    EXPECT_FLOAT_EQ(st->Rec.Max_Mag_Amplitude(1), 3.0f);
    EXPECT_EQ(st->Rec.Mag_Vector_Modes[0].size(), 1u);
    Pcr_Writer w(*st);
    Write_Symmetry_Modes(w, 1);
    auto back = Fresh(-6);
    ASSERT_TRUE(Read(*back, w.out, 1)) << Messages() << w.out;
    EXPECT_EQ(back->Rec.Mag_Vector_Modes, st->Rec.Mag_Vector_Modes);
    EXPECT_EQ(back->Ph.Mode_Amp_Name(1, 3).trimmed(), "m1");
    // A magnetic vector naming magnetic amplitude 2 of 1 is refused.
    auto bad = Fresh(-6);
    // Mode 2 would be valid among the two structural amplitudes or the three in total. It is
    // refused because a magnetic vector is checked against the MA_MODES count, here 1.
    const std::string wrong = Vectors + "M_MODES 1\n 2 Ti1 mGM4 0 0 1 1\n" + "A_MODES 2\n  a1 0.1 0\n  a2 0.2 0\n" +
                              "MA_MODES 1\n  m1 1.5 31\n";
    EXPECT_FALSE(Read(*bad, wrong, 1));
    EXPECT_NE(Messages().find("magnetic basis vector 1"), std::string::npos) << Messages();
}

// One entry equal to C sets all flags to 1, and -C sets all to 0. An empty line counts as -3,
// giving all -1 for C = 12. Exactly C entries of 0 and 1 are the flags themselves. Otherwise the
// first entry announces how many signed numbers follow: with C = 10, "4 2 -5 7 -9" sets flags 2
// and 7 to 1, flags 5 and 9 to 0, and leaves the rest at -1.
TEST(ModeFlags, StatedDecodings) {
    struct Case {
        int C;
        std::vector<int> entries;
        std::vector<int> flags;
    } cases[] = {
        {12, {12}, std::vector<int>(12, 1)},
        {12, {-12}, std::vector<int>(12, 0)},
        {12, {-3}, std::vector<int>(12, -1)},
        {12, {}, std::vector<int>(12, -1)},
        {6, {1, 0, 1, 1, 0, 0}, {1, 0, 1, 1, 0, 0}},
        {10, {4, 2, -5, 7, -9}, {-1, 1, -1, -1, 0, -1, 1, -1, 0, -1}},
        {3, {}, {0, 0, 0}}, // -3 is -C before it is "all -1"
    };
    for (const auto& c : cases) {
        std::vector<int> e = c.entries;
        // The number of entries has to be taken before the padding to 100, because a padded zero
        // looks the same as a flag 0 that was on the line.
        const int held = int(e.size());
        e.resize(100, 0);
        std::vector<int> f;
        std::string why;
        ASSERT_TRUE(Decode_Mode_Flags(c.C, e, held, f, why)) << why;
        EXPECT_EQ(f, c.flags) << c.C;
    }
}

namespace {

// Stops at the first word that is not an integer, so a writer that put text among the flags would
// lose whatever follows it.
std::vector<int> Parse(const std::string& s) {
    std::istringstream in(s);
    std::vector<int> v;
    int x;
    while (in >> x) v.push_back(x);
    return v;
}

// The flags an A_MODES line gives, and whether the writer's line gives them back.
void Round_Trip(int C, std::vector<int> e) {
    const int held = int(e.size());
    e.resize(100, 0);
    std::vector<int> f, g;
    std::string why;
    if (!Decode_Mode_Flags(C, e, held, f, why)) return; // refused lines have no flags
    const std::string line = Encode_Mode_Flags(f);
    std::vector<int> back = Parse(line);
    const int h = int(back.size());
    back.resize(100, 0);
    ASSERT_TRUE(Decode_Mode_Flags(C, back, h, g, why)) << line << " " << why;
    ASSERT_EQ(f, g) << "C " << C << " written as" << line;
}

} // namespace

TEST(ModeFlags, EveryReadableLineWritesBackToItsFlags) {
    // Every line of count 1..6 with up to four entries in -7..7.
    for (int C = 1; C <= 6; ++C)
        for (int n = 0; n <= 4; ++n) {
            int total = 1;
            for (int i = 0; i < n; ++i) total *= 15;
            // code is read as n digits in base 15, each shifted by -7. For n = 2, code 17 has the
            // digits 2 and 1 and gives the entries -5 and -6. As C stops at 6, the values 7 and -7
            // lie outside every count, so refused lines come up too.
            for (int code = 0; code < total; ++code) {
                std::vector<int> e;
                for (int i = 0, c = code; i < n; ++i, c /= 15) e.push_back(c % 15 - 7);
                Round_Trip(C, e);
            }
        }
    // Larger counts: random lists and flag vectors beyond the 100 the line can hold.
    std::mt19937 rng(7);
    for (int t = 0; t < 2000; ++t) {
        const int C = 1 + int(rng() % 300);
        std::vector<int> e;
        const int n = int(rng() % 30);
        // About half the lines announce their true length n. The others start with a value from -2
        // to 2, which seldom matches what follows.
        e.push_back(rng() % 2 ? n : int(rng() % 5) - 2);
        // Gives values from -C to C, zero and repeats included: for C = 2 the remainder 0..4
        // becomes -2..2.
        for (int i = 0; i < n; ++i) e.push_back(int(rng() % (2 * C + 1)) - C);
        Round_Trip(C, e);
    }
}
