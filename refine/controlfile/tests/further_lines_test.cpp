// The lines that end a profile block: TLS parameters, special reflections (their slots after the
// further parameters and the earlier phases, the table that grows), the propagation vectors and the
// chirality decision with the chiral-fraction lines, each read and written back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/controlfile/phase_lattice.hpp"
#include "symmetry/construction.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

std::unique_ptr<Engine_State> Fresh(int patterns = 1) {
    Refinement_Dims d;
    d.NPATT = 2;
    d.NPHT = 2;
    d.MPAR = 1800;
    d.NATS = 1;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = patterns;
    st->Ctl.NPHASE = 2;
    for (int p = 1; p <= 2; ++p) {
        st->Ph.FURTH_LAST(p) = 97;
        st->Ph.Nvk_Minus(p) = "N";
        TSML_Symmetry::Set_SpaceGroup("P 1", st->Ph.Phase_SpaceGroup(p));
    }
    FindFMT_Status = {};
    return st;
}

std::string Messages() {
    std::string m;
    for (int i = 0; i < FindFMT_Status.Mess_Count; ++i) m += FindFMT_Status.Mess_Lines[i].trimmed() + "\n";
    return m;
}

template <class F> bool Read(Engine_State& st, const std::string& text, F f, int* rest = nullptr) {
    auto src = Line_Source::From_Text(text, "further.pcr");
    Pcr_Reader r(st, src);
    const bool ok = f(r);
    if (rest) {
        std::string l;
        *rest = r.text_line(l) ? std::stoi(l) : -1;
    }
    return ok;
}

TEST(FurtherLines, SpecialReflectionSlotsFollowTheEarlierPhases) {
    // Phases with 2 and 3 special reflections, no further parameters: slots 98..107 and 108..122.
    auto st = Fresh();
    st->PP.Nsp_Ref(1, 1) = 2;
    st->PP.Nsp_Ref(2, 1) = 3;
    auto line = [](int j) {
        return " 1 0 " + std::to_string(j) + " 0  " + std::to_string(j) + ".5 11 0.25 21 0.125 31 -0.5 41 2.0 51\n";
    };
    ASSERT_TRUE(Read(*st, line(1) + line(2), [](Pcr_Reader& r) { return Read_Special_Reflections(r, 1, 1); }));
    ASSERT_TRUE(Read(*st, line(3) + line(4) + line(5), [](Pcr_Reader& r) { return Read_Special_Reflections(r, 2, 1); }));
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 98, 1), 1.5f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Mult(1, 107, 1), 51.0f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(2, 108, 1), 3.5f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Mult(2, 122, 1), 51.0f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(2, 103, 1), 0.0f); // nothing of phase 2 below its first slot
    EXPECT_FLOAT_EQ(st->Rec.SPREF_HKL(3, 3, 2, 1), 5.0f);
    EXPECT_EQ(st->Rec.SPREF_HKL.extent(2), 200);

    // Written back (G13.5 leaves its four blanks), and the time-of-flight layout of the first value.
    Pcr_Writer w(*st);
    Write_Special_Reflections(w, 2, 1);
    EXPECT_EQ(w.out, "! Special reflections: \n"
                     "!  h   k   l  nvk       D-HG^2  Cod_D-HG^2      D-HL      Cod_D-HL      Shift    Cod_Shift    "
                     "Del_U/sig1      Code     Del_Y/gam2     Code\n"
                     "   1   0   3    0   3.5000          11.000     0.25000      21.000     0.12500      31.000    "
                     "-0.50000      41.000     2.00000      51.000\n"
                     "   1   0   4    0   4.5000          11.000     0.25000      21.000     0.12500      31.000    "
                     "-0.50000      41.000     2.00000      51.000\n"
                     "   1   0   5    0   5.5000          11.000     0.25000      21.000     0.12500      31.000    "
                     "-0.50000      41.000     2.00000      51.000\n");
    st->Pat.Uni(1) = 1;
    Pcr_Writer t(*st);
    Write_Special_Reflections(t, 1, 1);
    EXPECT_NE(t.out.find("   1   0   1    0       1.500      11.000     0.25000"), std::string::npos) << t.out;

    // The writer's lines read back into the same slots.
    auto back = Fresh();
    back->PP.Nsp_Ref(1, 1) = 2;
    ASSERT_TRUE(Read(*back, t.out, [](Pcr_Reader& r) { return Read_Special_Reflections(r, 1, 1); }));
    for (int k = 98; k <= 107; ++k) EXPECT_FLOAT_EQ(back->PP.Prof_Mult(1, k, 1), st->PP.Prof_Mult(1, k, 1)) << k;
}

TEST(FurtherLines, TlsParametersComeBeforeTheSpecialReflections) {
    auto st = Fresh();
    st->Ph.Furth(1) = 3;
    st->Ph.Jbt(1) = 4;
    st->PP.Nsp_Ref(1, 1) = 1;
    const std::string tls = "T11_long_name  0.012 81\nL22  0.5 0\nS33  -0.25 91\n";
    ASSERT_TRUE(Read(*st, tls, [](Pcr_Reader& r) { return Read_TLS_Lines(r, 1, 1); })) << Messages();
    EXPECT_EQ(st->Ph.FURTH_LAST(1), 100);
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 98, 1), 0.012f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Mult(1, 100, 1), 91.0f);
    EXPECT_EQ(st->Ph.Mode_Amp_Name(1, 1).trimmed(), "T11_long_name");
    ASSERT_TRUE(Read(*st, " 0 0 2 0 0.1 0 0.2 0 0.3 0 0.4 0 0.5 0\n",
                     [](Pcr_Reader& r) { return Read_Special_Reflections(r, 1, 1); }));
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 101, 1), 0.1f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 105, 1), 0.5f);

    Pcr_Writer w(*st);
    Write_TLS_Lines(w, 1, 1);
    EXPECT_EQ(w.out, "! TLS parameters: \n"
                     "T11_long_name       0.012000     81.000000\n"
                     "L22                 0.500000      0.000000\n"
                     "S33                -0.250000     91.000000\n");
    auto back = Fresh();
    back->Ph.Furth(1) = 3;
    ASSERT_TRUE(Read(*back, w.out, [](Pcr_Reader& r) { return Read_TLS_Lines(r, 1, 1); })) << Messages();
    EXPECT_EQ(back->Ph.Mode_Amp_Name(1, 1).trimmed(), "T11_long_name");
    EXPECT_FLOAT_EQ(back->PP.Prof_Par(1, 100, 1), -0.25f);
}

TEST(FurtherLines, SpecialReflectionTableGrowsForALargerCount) {
    auto st = Fresh();
    st->PP.Nsp_Ref(1, 1) = 1;
    ASSERT_TRUE(Read(*st, " 2 2 2 1 0 0 0 0 0 0 0 0 0 0\n", [](Pcr_Reader& r) { return Read_Special_Reflections(r, 1, 1); }));
    const auto before = st->Memory_Count;
    std::string many;
    for (int j = 1; j <= 250; ++j) many += " 1 1 " + std::to_string(j) + " 0 0 0 0 0 0 0 0 0 0 0\n";
    st->PP.Nsp_Ref(2, 1) = 250;
    ASSERT_TRUE(Read(*st, many, [](Pcr_Reader& r) { return Read_Special_Reflections(r, 2, 1); })) << Messages();
    EXPECT_EQ(st->Rec.SPREF_HKL.extent(2), 250);
    EXPECT_EQ(st->Memory_Count - before, 16LL * 2 * 1 * 50);
    EXPECT_FLOAT_EQ(st->Rec.SPREF_HKL(4, 1, 1, 1), 1.0f); // the first phase's entry survives
    EXPECT_FLOAT_EQ(st->Rec.SPREF_HKL(3, 250, 2, 1), 250.0f);
}

// The lattice of the k/-k test is the centring the phase sums over: the group's, or the centred letter of
// the symbol when the operators are given (their group holds only them). k = (0 0 1/2) is its own
// opposite in P and not in I, where a single vector is refused.
TEST(FurtherLines, PropagationVectorsInTheLatticeOfTheCentring) {
    const struct {
        int isy;
        const char* symbol;     // the symbol text of the phase
        const char* group;      // the group built (from the symbol, or from the given operators)
        const char* letter;
        bool ok;
    } cases[] = {{0, "I 4/m m m", "I 4/m m m", "I", false}, {0, "P 4/m m m", "P 4/m m m", "P", true},
                 {-1, "I -1", "P 1", "I", false}, {-1, "P -1", "P 1", "P", true}, {-1, "P -1", "I -1", "I", false},
                 {1, "C 1 2/m 1", "P 1", "C", true}};
    for (const auto& c : cases) {
        auto st = Fresh();
        st->Ph.Jbt(1) = -1;
        st->Ph.Nvk(1) = 1;
        st->Ph.Isy(1) = c.isy;
        st->Ph.Phase_SpG(1) = c.symbol;
        TSML_Symmetry::Set_SpaceGroup(c.group, st->Ph.Phase_SpaceGroup(1));
        EXPECT_EQ(Phase_Lattice_Letter(st->Ph, 1), c.letter) << c.symbol << " " << c.group;
        const bool ok = Read(*st, " 0 0 0.5\n 0 0 0\n7\n", [](Pcr_Reader& r) { return Read_Propagation_Vectors(r, 1); });
        EXPECT_EQ(ok, c.ok) << c.symbol << " " << c.group;
    }
}

TEST(FurtherLines, PropagationVectorsAndChirality) {
    struct Case {
        const char* what;
        float kx;
        const char* minus;
        int patterns;
        std::string after; // the lines after the vector and its codewords
        bool ok;
        bool chiral;
        int next; // first number of the line the next reader gets (-1: end of file)
        std::string message;
    };
    const std::vector<Case> cases = {
        {"k equivalent to -k: no chiral line is looked for", 0.5f, "N", 1, "7 ! Chiral\n", true, false, 7, ""},
        {"a single vector not equivalent to -k", 0.1f, "N", 1, "7\n", false, false, 0,
         "  K is not equivalent to -K and you have provided only a single vector: put Nvk=-1!\n"},
        {"Nvk -1 without chiral lines: the line is given back", 0.1f, "Y", 1, "8 0 0\n", true, false, 8, ""},
        {"Nvk -1 at the end of the file", 0.1f, "Y", 1, "", true, false, -1, ""},
        {"chiral fractions of two patterns", 0.1f, "Y", 2,
         "! Chiral fraction + code\n 0.75 61\n! Chiral fraction + code\n 0.25 71\n9\n", true, true, 9, ""},
    };
    for (const Case& c : cases) {
        auto st = Fresh(c.patterns);
        st->Ph.Jbt(1) = -1;
        st->Ph.Nvk(1) = 1;
        st->Ph.Nvk_Minus(1) = c.minus;
        st->PP.Irf(1, 1) = 0;
        st->PP.Irf(1, 2) = 2;
        const std::string text = " " + std::to_string(c.kx) + " 0 0.5\n 0 11 0\n" + c.after;
        int next = 0;
        const bool ok = Read(*st, text, [](Pcr_Reader& r) { return Read_Propagation_Vectors(r, 1); }, &next);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (!ok) {
            EXPECT_EQ(FindFMT_Status.Err_Code, -2) << c.what;
            EXPECT_EQ(Messages(), c.message) << c.what;
            continue;
        }
        EXPECT_EQ(FindFMT_Status.Err_Code, 0) << c.what;
        EXPECT_EQ(st->Ph.K_Not_Equiv(1) != 0, c.chiral) << c.what;
        EXPECT_EQ(next, c.next) << c.what;
        EXPECT_FLOAT_EQ(st->Ph.Prop_Vec_Mult(1, 1, 2), 11.0f) << c.what;
        EXPECT_EQ(st->PP.Irf(1, 1), -1) << c.what;
        EXPECT_EQ(st->PP.Irf(1, 2), 2) << c.what;
        if (c.chiral) {
            EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 39, 2), 0.25f);
            EXPECT_FLOAT_EQ(st->PP.Prof_Mult(1, 39, 1), 61.0f);
            // Written as read (the vectors of a -k phase after the doubling: half of them).
            st->Ph.Nvk(1) = 2;
            Pcr_Writer w(*st);
            Write_Propagation_Vectors(w, 1);
            EXPECT_EQ(w.out, "! Propagation vectors: \n"
                             "   0.1000000   0.0000000   0.5000000          Propagation Vector  1\n"
                             "    0.000000   11.000000    0.000000\n"
                             "! Chiral fraction + code\n"
                             "       0.75000      61.00000\n"
                             "! Chiral fraction + code\n"
                             "       0.25000      71.00000\n");
        }
    }
    // Slot 39 cannot hold Shift2 and the chiral fraction at once.
    auto st = Fresh();
    st->Ph.Jbt(1) = 1;
    st->Ph.Nvk(1) = 1;
    st->Ph.Nvk_Minus(1) = "Y";
    st->Ph.Sol(1) = 1;
    EXPECT_FALSE(Read(*st, " 0.1 0 0\n 0 0 0\n! Chiral fraction + code\n 0.5 0\n",
                      [](Pcr_Reader& r) { return Read_Propagation_Vectors(r, 1); }));
    EXPECT_EQ(Messages(), " Shift2 and the chiral fraction share profile slot 39: phase 1\n"
                          " => Please check further.pcr at line: 3\n");
}

} // namespace
