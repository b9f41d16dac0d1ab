// Global searches: the .spr file, the tabulated structure factor, the store, the annealing cost, the
// annealing and Monte Carlo runs and their files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "cell/crystal_cell.hpp"
#include "math/file_names.hpp"
#include "math/random_source.hpp"
#include "math/units.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/controlfile/line_source.hpp"
#include "refine/controlfile/spr_file.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/search/search.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_tabulated.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/run_context.hpp"
#include "scratch_dir.hpp"
#include "search_job.hpp"
#include "symmetry/construction.hpp"

namespace {

using namespace refine;

// Returns the whole file as one string. A file that cannot be opened gives an empty string, not an
// exception, so a search for expected text in it then fails at the check that follows.
std::string slurp(const std::string& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One phase of integrated data (atoms of one species of constant factor 10) with FOBS computed from
// the target positions.
struct Search_Job : Search_Test::Integrated_Job {
    // max_param becomes MaxPARAM of the engine state, so it must cover the highest parameter
    // number a test gives to search().
    Search_Job(const std::string& group, int nat, int max_param = 12) : Integrated_Job(group, nat, max_param) {}
    // Search parameter k on atom a, column c, limits lo..hi, periodic when per.
    void search(int k, int a, int c, float lo, float hi, float step, int per = 1) {
        // The one difference from search_atom is the default of per: 1 here, because these tests
        // mostly move fractional coordinates, where 0 and 1 are the same place.
        search_atom(k, a, c, lo, hi, step, per);
    }
};

using Search_Test::In_Scratch;

// ---------------------------------------------------------------- .spr file

using Spr = In_Scratch;

// Writes three points with the writer, checks the text itself, then reads the file twice: once
// whole and once cut short by a reflection count.
TEST_F(Spr, WrittenPointsReadBack) {
    int u = 0;
    TSML_Text_Tools::Get_Free_Unit(u);
    ASSERT_EQ(Tessera::open_unit(u, "run1.spr", Tessera::Unit_Action::Stream), 0);
    Write_Spr_Header(u, 3, 40, 0);
    // The third and fourth numbers are the first and last reflection of the point: 5 to 14 gives
    // the ten contributions added below. The list of values starts with yobs 100.5 and sigma2 4.0.
    Spr_Line a{1, 10, 5, 14, {100.5f, 4.0f, 90.0f, 1.5f, 20.0f, 19.9f, 20.1f}, {}};
    for (int j = 0; j < 10; ++j) a.contrib.push_back(0.125f * float(j + 1));
    Write_Spr_Line(u, a);
    Spr_Line b{2, 12, 15, 20, {50.0f, 2.0f, 45.0f, 1.0f, 21.0f, 20.9f, 21.1f}, {1, 2, 3, 4, 5, 6, 7, 8}};
    Write_Spr_Line(u, b);
    Spr_Line c{3, 14, 21, 27, {10.0f, 3.0f, 9.0f, 1.0f, 22.0f, 21.9f, 22.1f}, {1, 1, 1, 1, 1, 1, 1}};
    Write_Spr_Line(u, c);
    // The unit must be closed before slurp and the reader open the file, so that buffered output
    // is on disk.
    Tessera::close_unit(u);
    const std::string text = slurp("run1.spr");
    EXPECT_EQ(text.substr(0, text.find('\n')), "! Npoi  Neff x-unit");
    EXPECT_NE(text.find("     3    40     0\n"), std::string::npos);
    // The point of ten contributions has two lines, eight and two, after 24 blanks.
    EXPECT_NE(text.find("\n" + std::string(24, ' ') + "      1.1250      1.2500\n"), std::string::npos);

    // A reflection count of 0 sets no limit, so all three points come back. The 20000 is the top
    // position of the reflection arrays, from which the file's reflection numbers count downwards.
    auto all = Read_Spr_Points("run1.spr", 0, 20000);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(all.neff, 40);
    ASSERT_EQ(all.points[0].nref, 10);
    // Reflection n of the file sits at 20000 - n + 1. Numbers 5 to 14 therefore map to 19996 down
    // to 19987, and the highest number gives the lowest position, pos_first.
    EXPECT_EQ(all.points[0].pos_first, 19987);
    EXPECT_EQ(all.points[0].pos_last, 19996);
    EXPECT_FLOAT_EQ(all.points[0].contrib[9], 1.25f);
    EXPECT_FLOAT_EQ(all.points[0].yobs, 100.5f);
    EXPECT_FLOAT_EQ(all.sum_yobs, 160.5f);

    // Num_Ref 25: the third point (NRef2 27) stops the reading, its sigma2 is still in the mean.
    auto part = Read_Spr_Points("run1.spr", 25, 20000);
    ASSERT_TRUE(part.ok);
    EXPECT_EQ(part.count, 2);
    EXPECT_EQ(part.points.size(), 2u);
    EXPECT_FLOAT_EQ(part.mean_sigma2, 3.0f);
    // Only the two points kept are summed: 100.5 + 50.0. The 10.0 of the third point is left out.
    EXPECT_FLOAT_EQ(part.sum_yobs, 150.5f);
}

// Covers the file name rule, then files that cannot be opened, then malformed ones. The last group
// must report the line at which reading stopped.
TEST_F(Spr, BadFilesRefusedWithNameAndLine) {
    // The extension is added to a bare name; a name that has its own extension is returned as it
    // stands, also when its folder contains a dot.
    EXPECT_EQ(Spr_File_Name("run2"), "run2.spr");
    EXPECT_EQ(Spr_File_Name("dir.x/run1.dat"), "dir.x/run1.dat");
    auto missing = Read_Spr_Points("run2.spr", 0, 20000);
    EXPECT_FALSE(missing.ok);
    ASSERT_EQ(missing.message.size(), 1u);
    EXPECT_EQ(missing.message[0], " Error reading the profile intensity file: run2.spr");
    // /dev/zero in its place is named, never read (it has no end)
    const auto device = Read_Spr_Points("/dev/zero", 0, 20000);
    EXPECT_FALSE(device.ok);
    EXPECT_EQ(device.message, (std::vector<std::string>{" Error reading the profile intensity file: /dev/zero",
                                                         " => The file /dev/zero is a device, not a regular file"}));

    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"! Npoi\n     2    10     0\n!\n!\n     1     5     1     3   1.0   1.0   1.0   0.0  10.0  1 1\n"
         "                              1.0         1.0         1.0\n",
         6}, // ends before the second point
        {"! Npoi\n     1    10     0\n!\n!\n     1     5     1     3   1.0   x   1.0   0.0  10.0\n", 5},
        {"! Npoi\n     1    10     0\n!\n!\n     1     5     4     2   1.0   1.0   1.0   0.0  10.0\n", 5},
        {"! Npoi\n     0    10     0\n", 2},
        {"! Npoi\n     1    10     0\n!\n!\n     1     5     1   900   1.0   1.0   1.0   0.0  10.0\n", 5},
        // A sigma2 of zero or below, more points announced than held, a single point used.
        {"! Npoi\n     2    10     0\n!\n!\n     1     5     1     1   1.0   0.0   1.0   0.0  10.0\n", 5},
        {"! Npoi\n     2    10     0\n!\n!\n     1     5     1     1   1.0  -2.0   1.0   0.0  10.0\n", 5},
        {"! Npoi\n     9     1     0\n!\n!\n     1     5     1     1   1.0   1.0   1.0   0.0  10.0\n"
         "                            1.0\n     2     5     2     2   1.0   1.0   1.0   0.0  10.1\n",
         7},
        {"! Npoi\n     2     1     0\n!\n!\n     1     5     1     1   1.0   1.0   1.0   0.0  10.0\n"
         "                            1.0\n     2     5     2     2   1.0   1.0   1.0   0.0  10.1\n",
         7},
    };
    for (const auto& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Opening it again for the next case truncates the old
        // contents.
        std::ofstream("bad.spr") << c.text;
        // With 400 as the top position, the case whose last reflection is 900 points below the
        // start of the arrays and must be refused.
        auto r = Read_Spr_Points("bad.spr", 0, 400);
        EXPECT_FALSE(r.ok) << c.text;
        // An ASSERT, because the next check indexes the third message line and would read past the
        // end of a shorter list.
        ASSERT_EQ(r.message.size(), 3u);
        EXPECT_EQ(r.message[2], " => Please check the file bad.spr at line: " + std::to_string(c.line)) << c.text;
    }
}

// ---------------------------------------------------------------- structure factor

TEST(Tabulated, AgreesWithTheCrystalKernel) {
    // One group without symmetry, one whose operators carry translations, and one with an
    // inversion centre, which takes the Cen 2 path set up below.
    for (const char* group : {"P 1", "P 21 21 21", "P -1"}) {
        Search_Job j(group, 2);
        auto& S = *j.st;
        // The commas keep all three assignments under the if. Only the identity is summed and the
        // inversion is left to the factor: x and -x together give 2 cos, so the amplitude doubles
        // and the intensity is multiplied by 2 * 2 = 4.
        if (std::string(group) == "P -1") S.Ph.Cen(1) = 2, S.Ph.Nsym(1) = 1, S.Ph.Sym_Mult_Sq(1) = 4;
        S.At.Atom_Par(1, 1) = 0.11f, S.At.Atom_Par(1, 2) = 0.27f, S.At.Atom_Par(1, 3) = 0.34f;
        S.At.Atom_Par(2, 1) = 0.61f, S.At.Atom_Par(2, 2) = 0.05f, S.At.Atom_Par(2, 3) = 0.83f;
        // Columns 13 to 18 hold the anisotropic terms. Column 16 is the hk cross term, so atom 2
        // tests a mixed term as well as a square, while atom 1 stays isotropic.
        S.At.Atom_Par(2, 13) = 0.004f, S.At.Atom_Par(2, 16) = 0.001f;
        S.At.Atom_Par(2, 5) = 0.5f;
        // Fills the table of scattering factors that the tabulated kernel reads, so it has to come
        // before the first call of that kernel. The returned g gives the range of array positions.
        auto g = Annealing_Reflection_Tables(S, 1, 1);
        for (int r = g.first_all; r <= g.last; r += 7) {
            const auto c = Unpack_Reflection_Code(S.Dyn.IREFS(r, 1));
            const std::array<float, 3> h{float(c.h), float(c.k), float(c.l)};
            // REFS column 4 holds the square root of s2, as the job stored it, so squaring gives
            // back the value used in the temperature factor.
            const float s2 = S.Dyn.REFS(r, 4, 1) * S.Dyn.REFS(r, 4, 1);
            float tab = 0.0f, ref = 0.0f;
            Sfac_Atoms_Tabulated(S, 1, g.last, r, 1, S.Ph.Nsym(1), 2, 0, S.Ph.Cen(1), h, s2, tab);
            const float a = S.Dyn.ASFA(r, 1);
            Sfac_Crystal(S, 1, r, 1, S.Ph.Nsym(1), 2, 0, S.Ph.Cen(1), h, s2, ref, nullptr);
            // The tolerance is relative for strong reflections and absolute, 2e-4, for intensities
            // below 1. A purely relative one would fail on near-extinct reflections, where only
            // rounding noise remains.
            EXPECT_NEAR(tab, ref, 2e-4f * std::max(1.0f, ref)) << group << " " << c.h << c.k << c.l;
            // With an inversion centre at the origin the sine sums cancel. The expression turns
            // any non-zero BSFA into 1, so the imaginary part has to be exactly zero.
            if (S.Ph.Cen(1) == 2) EXPECT_FLOAT_EQ(S.Dyn.BSFA(r, 1) == 0.0f ? 0.0f : 1.0f, 0.0f);
            (void)a;
        }
    }
}

// The kernel forms several atoms at once; every value must be the one a plain loop over the atoms and
// the operators gives, bit for bit, so that a seeded search takes the same path.
void one_atom_at_a_time(Engine_State& st, int last, int r, int nat, const std::array<float, 3>& hkl, float s2, float& I) {
    // Cosine and sine of u given in turns, not radians. The nearest quarter turn q is taken off,
    // the remainder a lies within about pi/4 of zero, and short series give its sine and cosine.
    // For u = 0.3, v is 1.2, q is 1 and a is 2 pi * 0.05 = 0.314.
    auto cos_sin = [](float u, float& c, float& s) {
        const float v = 4.0f * u;
        // Rounds to the nearest integer with halves away from zero. The sign test is needed
        // because the cast truncates towards zero: -1.2 becomes -1.7 and then -1.
        const float q = float(static_cast<long>(v >= 0.0f ? v + 0.5f : v - 0.5f));
        const float a = 6.2831855f * (u - 0.25f * q);
        const float a2 = a * a;
        const float sa = a * (1.0f + a2 * (-1.0f / 6 + a2 * (1.0f / 120 + a2 * (-1.0f / 5040 + a2 * (1.0f / 362880)))));
        const float ca = 1.0f + a2 * (-0.5f + a2 * (1.0f / 24 + a2 * (-1.0f / 720 + a2 * (1.0f / 40320))));
        // The angle is q quarter turns plus a, so the two series swap places and signs. For u =
        // 0.3 case 1 gives c = -sin(0.314) = -0.309 and s = 0.951. Masking with 3 also serves
        // negative q: -1 becomes 3, the default case.
        switch (static_cast<int>(q) & 3) {
        case 0: c = ca, s = sa; break;
        case 1: c = -sa, s = ca; break;
        case 2: c = -ca, s = -sa; break;
        default: c = sa, s = -ca; break;
        }
    };
    const auto& A = st.At;
    // The smaller of the two counts is used, because a test may set Nsym below the number of
    // operators of the group: P -1 has two, but Nsym is set to 1 and the inversion enters through
    // Cen and Sym_Mult_Sq.
    const int nops = std::min(st.Ph.Nsym(1), Sfac_Operator_Count(st, 1)), cen = st.Ph.Cen(1);
    float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f, S4 = 0.0f;
    for (int i = 1; i <= nat; ++i) {
        const float x = A.Atom_Par(i, 1), y = A.Atom_Par(i, 2), z = A.Atom_Par(i, 3), occ = A.Atom_Par(i, 5);
        // An unoccupied atom is passed over, but it keeps its slot in the factor table, because
        // the index below counts all nat atoms.
        if (occ == 0.0f) continue;
        float b[6];
        bool aniso = false;
        // Both comma-separated steps run for each of the six columns. When all six are zero T
        // stays exactly 1 and no exponential is taken.
        for (int c = 0; c < 6; ++c) b[c] = A.Atom_Par(i, 13 + c), aniso = aniso || b[c] != 0.0f;
        // VAR holds nat factors per reflection, starting with the reflection at position last.
        // With last 400, r 398 and nat 5, atom 2 is at (400 - 398) * 5 + 2 = 12.
        const float tiso = std::exp(-A.Atom_Par(i, 4) * s2), f = st.Dyn.VAR((last - r) * nat + i, 1);
        float Ai = 0.0f, Bi = 0.0f;
        for (int j = 1; j <= nops; ++j) {
            TSML_Symmetry::Rot3 R;
            std::array<float, 3> t, h;
            Sfac_Operator(st, 1, j, R, t);
            // The indices are multiplied from the left as a row vector, hR, because hkl.(Rx + t)
            // equals (hR).x + hkl.t. Rotating the indices once per operator replaces rotating the
            // position and the anisotropic tensor.
            for (int c = 0; c < 3; ++c)
                h[std::size_t(c)] = hkl[0] * float(R[0][std::size_t(c)]) + hkl[1] * float(R[1][std::size_t(c)]) +
                                    hkl[2] * float(R[2][std::size_t(c)]);
            const float T = aniso ? std::exp(-(b[0] * h[0] * h[0] + b[1] * h[1] * h[1] + b[2] * h[2] * h[2] +
                                               2.0f * b[3] * h[0] * h[1] + 2.0f * b[4] * h[0] * h[2] +
                                               2.0f * b[5] * h[1] * h[2]))
                                  : 1.0f;
            float cs = 0.0f, sn = 0.0f;
            // The translation goes with the original hkl, not with the rotated h. The grouping of
            // the additions is part of the test: another order may round differently and break the
            // equality of bits.
            cos_sin(h[0] * x + h[1] * y + h[2] * z + (hkl[0] * t[0] + hkl[1] * t[1] + hkl[2] * t[2]), cs, sn);
            Ai += T * cs;
            // With cen 2 the sine sum stays zero, since the inverted atoms would cancel it.
            if (cen == 1) Bi += T * sn;
        }
        // Read for species 1 alone, because the job gives that species to every atom.
        const float fpp = st.Pat.Scat_Val2(1, 1);
        // The weights of the real and the imaginary part of the scattering factor. Occupancy and
        // isotropic temperature factor are common to both and are applied after the operator sum.
        const float w1 = f * occ * tiso, w2 = fpp * occ * tiso;
        S1 += w1 * Ai, S2 += w2 * Ai;
        if (cen == 1) S3 += w1 * Bi, S4 += w2 * Bi;
    }
    // This is (S1 - S4)^2 + (S2 + S3)^2, the squared modulus of the sum of (f + i f'')(A + i B),
    // written out. The expanded form rounds differently from the two squares, so it must be kept
    // as it is for the exact comparison.
    I = S1 * S1 + S2 * S2 + S3 * S3 + S4 * S4 + 2.0f * (S2 * S3 - S1 * S4);
    I *= float(st.Ph.Sym_Mult_Sq(1));
}

TEST(Tabulated, SameBitsAsOneAtomAtATime) {
    // P 21 21 21 brings translations, P 4 2 2 brings operators that exchange h and k, and P -1
    // takes the branch with cen 2.
    for (const char* group : {"P 21 21 21", "P 4 2 2", "P -1"}) {
        // Taken in blocks of four, these counts leave 1, 0, 1, 1 and 2 atoms over, so full blocks
        // and leftovers both occur. Ten is also the NATS limit of the job.
        for (int nat : {1, 4, 5, 9, 10}) {
            Search_Job j(group, nat);
            auto& S = *j.st;
            if (std::string(group) == "P -1") S.Ph.Cen(1) = 2, S.Ph.Nsym(1) = 1, S.Ph.Sym_Mult_Sq(1) = 4;
            // A non-zero imaginary part makes S2 and S4 count; with zero, the cross terms of the
            // intensity would go untested.
            S.Pat.Scat_Val2(1, 1) = 0.7f;
            for (int a = 1; a <= nat; ++a) {
                // fmod keeps the sign, so some coordinates are negative: a = 1, c = 1 gives 0.137
                // + 0.31 - 0.9 = -0.453. That reaches the negative branch of the rounding in the
                // reference.
                for (int c = 1; c <= 3; ++c) S.At.Atom_Par(a, c) = std::fmod(0.137f * float(a * c) + 0.31f * c - 0.9f, 1.0f);
                S.At.Atom_Par(a, 4) = 0.3f + 0.1f * float(a);
                // Every third atom is anisotropic, column 17 being the hl cross term, so isotropic
                // and anisotropic atoms stand side by side in one call from four atoms on.
                if (a % 3 == 0) S.At.Atom_Par(a, 13) = 0.004f, S.At.Atom_Par(a, 17) = -0.001f;
            }
            if (nat >= 5) S.At.Atom_Par(2, 5) = 0.0f; // left out
            auto g = Annealing_Reflection_Tables(S, 1, 1);
            for (int r = g.first_all; r <= g.last; ++r) {
                const auto c = Unpack_Reflection_Code(S.Dyn.IREFS(r, 1));
                const std::array<float, 3> h{float(c.h), float(c.k), float(c.l)};
                const float s2 = S.Dyn.REFS(r, 4, 1) * S.Dyn.REFS(r, 4, 1);
                float tab = 0.0f, ref = 0.0f;
                Sfac_Atoms_Tabulated(S, 1, g.last, r, 1, S.Ph.Nsym(1), nat, 0, S.Ph.Cen(1), h, s2, tab);
                one_atom_at_a_time(S, g.last, r, nat, h, s2, ref);
                // Exact equality is intended. A tolerance would hide a change in rounding, which
                // can turn one accept decision of a seeded run and with it the rest of the path.
                ASSERT_EQ(tab, ref) << group << " " << nat << " atoms, " << c.h << c.k << c.l;
            }
        }
    }
}

TEST(Tabulated, NoAtomsAndTheFixedPart) {
    Search_Job j("P 1", 0);
    auto& S = *j.st;
    const int r = j.last();
    // Starts at a value no intensity can have, so the check for 0 shows that the kernel wrote its
    // result even with no atoms.
    float I = -1.0f;
    Sfac_Atoms_Tabulated(S, 1, r, r, 1, 1, 0, 0, 1, {1, 0, 0}, 0.01f, I);
    EXPECT_EQ(I, 0.0f);
    // A negative Irf makes the kernel start from the ASFA and BSFA already stored. With no atoms
    // to add, the intensity is 3 * 3 + 4 * 4 = 25.
    S.PP.Irf(1, 1) = -4;
    S.Dyn.ASFA(r, 1) = 3.0f;
    S.Dyn.BSFA(r, 1) = 4.0f;
    Sfac_Atoms_Tabulated(S, 1, r, r, 1, 1, 0, 0, 1, {1, 0, 0}, 0.01f, I);
    EXPECT_FLOAT_EQ(I, 25.0f);
    EXPECT_EQ(S.Dyn.ASFA(r, 1), 3.0f); // the fixed part is kept
    // The fixed part is the whole structure factor, whatever the centring and inversion factor.
    S.Ph.Sym_Mult(1) = 8.0f;
    // If the multiplicity were applied to the stored part too, the result would be 25 * 64 = 1600.
    S.Ph.Sym_Mult_Sq(1) = 64;
    Sfac_Atoms_Tabulated(S, 1, r, r, 1, 1, 0, 0, 1, {1, 0, 0}, 0.01f, I);
    EXPECT_FLOAT_EQ(I, 25.0f);
}

// ---------------------------------------------------------------- places and store

TEST(Store, DrawStoreRestoreByFirstOccurrence) {
    // Parameter 1 has three places: x of atom 1, y of atom 2 with multiplier -1 and z of atom 3
    // with multiplier 0.5. The first place carries the parameter's value and the others follow its
    // shift.
    Search_Job j("P 1", 3);
    auto& S = *j.st;
    j.search(1, 1, 1, 0.0f, 1.0f, 0.1f);
    S.At.Atom_Par(1, 1) = 0.2f;
    S.At.Atom_Code(2, 2) = 1, S.At.Atom_Mult(2, 2) = -1.0f, S.At.Atom_Par(2, 2) = 0.5f;
    S.At.Atom_Code(3, 3) = 1, S.At.Atom_Mult(3, 3) = 0.5f, S.At.Atom_Par(3, 3) = 0.1f;
    S.Rec.Nsolu = 3;
    int draws = 0;
    // The hook replaces the generator, so each draw is 0.75 and can be counted.
    TSML_Random::Set_Uniform_Hook([&] { ++draws; return 0.75f; });
    Draw_Random_Configuration(S, 1, 1, 0, 3);
    // The hook refers to the local draws and this suite has no fixture to clear it, so it has to
    // go before the test ends.
    TSML_Random::Set_Uniform_Hook({});
    // One draw serves all three places. Within 0..1 it gives 0.75, a shift of 0.55 from 0.2, and
    // the shift reaches the others through their multipliers: -0.55 and +0.275.
    EXPECT_EQ(draws, 1);
    EXPECT_FLOAT_EQ(S.At.Atom_Par(1, 1), 0.75f);
    EXPECT_FLOAT_EQ(S.At.Atom_Par(2, 2), 0.5f - 0.55f);
    EXPECT_FLOAT_EQ(S.At.Atom_Par(3, 3), 0.1f + 0.275f);

    // Ranking: four improvements with Nsolu 3 keep the last three, best first; ties go behind.
    S.Rec.Best_Costs.fill(9.9999E24f);
    for (float cost : {40.0f, 30.0f, 20.0f, 10.0f}) {
        S.At.Atom_Par(1, 1) = cost / 100.0f;
        // Every cost is lower than those before it, so each enters at rank 1 and pushes the others
        // down; 40 drops out when 10 arrives. The coordinate is set to cost / 100 so that a stored
        // solution can be recognised by its value.
        const int p = Best_Position(S, cost);
        ASSERT_EQ(p, 1);
        Store_Best_Configuration(S, 1, p, 1, 1, 0, 3, cost, false);
    }
    EXPECT_EQ(S.Rec.Best_Costs[0], 10.0f);
    EXPECT_EQ(S.Rec.Best_Costs[1], 20.0f);
    EXPECT_EQ(S.Rec.Best_Costs[2], 30.0f);
    // SOLUC is indexed by parameter, then rank: rank 2 is the solution of cost 20, stored with x =
    // 0.2.
    EXPECT_FLOAT_EQ(S.Dyn.SOLUC(1, 2), 0.2f);
    // With 10, 20 and 30 in the store, a second 20 goes behind the first, to rank 3. A second 30
    // would be rank 4, beyond Nsolu, and 0 means that it is not stored. A cost that is not a
    // number also gets 0.
    EXPECT_EQ(Best_Position(S, 20.0f), 3);
    EXPECT_EQ(Best_Position(S, 30.0f), 0);
    EXPECT_EQ(Best_Position(S, std::nanf("")), 0);

    S.At.Atom_Par(1, 1) = 0.9f;
    Restore_Best_Configuration(S, 1, 1, 0, 3);
    EXPECT_FLOAT_EQ(S.At.Atom_Par(1, 1), 0.1f);
    // Restoring also leaves the applied shift in SHF: from 0.9 back to 0.1, that is -0.8.
    EXPECT_FLOAT_EQ(S.Dyn.SHF(1), 0.1f - 0.9f);

    const auto pl = Build_Param_Places(S, 1, 1, 3, 0, {1});
    EXPECT_EQ(pl.count[1], 3);
    // A place on an atom is packed as 65 * atom + column, giving 66, 132 and 198 here. Dividing by
    // 65 gives the atom and the remainder gives the column, so a column must stay below 65.
    EXPECT_EQ(pl.atom[1], 65 * 1 + 1);
    EXPECT_EQ(pl.atom[2], 65 * 2 + 2);
    EXPECT_EQ(pl.atom[3], 65 * 3 + 3);
}

TEST(Store, PhaseParameterPlacesAndShift) {
    Search_Job j("P 1", 1);
    auto& S = *j.st;
    // One parameter drives three phase slots, with multiplier 1 on each.
    for (int s : {2, 3, 4}) {
        S.PP.Prof_Code(1, s, 1) = 2;
        S.PP.Prof_Mult(1, s, 1) = 1.0f;
    }
    const auto pl = Build_Param_Places(S, 1, 1, 1, 0, {5, 2});
    EXPECT_EQ(pl.count[1], 0);
    // The sign of the count tells the kind of place: positive for atom columns, negative for slots
    // of the phase. Parameter 5 has no place, yet the entries of parameter 2 start at index 2, not
    // 1.
    EXPECT_EQ(pl.count[2], -3);
    EXPECT_EQ(pl.phase[2], 2);
    EXPECT_EQ(pl.phase[3], 3);
    EXPECT_EQ(pl.phase[4], 4);
    int R = 2;
    float d = 0.5f;
    bool reduced = true;
    // R comes in at the first entry of the parameter and leaves at its last, 2 + 3 - 1 = 4. The
    // flag is set to true beforehand to show that the call resets it when the shift is taken
    // whole.
    Apply_Search_Shift(S, 1, 1, 2, R, pl.count[2], pl, d, reduced);
    EXPECT_EQ(R, 4);
    EXPECT_FALSE(reduced);
    for (int s : {2, 3, 4}) EXPECT_FLOAT_EQ(S.PP.Prof_Par(1, s, 1), 0.5f);
}

TEST(Store, DomainShiftHalvingIsBounded) {
    Search_Job j("P 1", 1);
    auto& S = *j.st;
    Magdom_Set_Type set;
    set.N_Dom = 2;
    // Only the first domain is coded, with parameter number 1 in Dom_Num and multiplier 1 in
    // Dom_Code. The second has no code and depends on the first: what one gains, the other loses.
    set.Dom[0].Dom_Pop = {0.3f, 0.0f};
    set.Dom[0].Dom_Num = {1.0f, 0.0f};
    set.Dom[0].Dom_Code = {1.0f, 0.0f};
    set.Dom[1].Dom_Pop = {0.05f, 0.0f};
    S.Rec.Magdom_Set.push_back(set);
    S.Ph.MAGDOM_INDEX(1) = 1;
    const auto pl = Build_Param_Places(S, 1, 1, 1, 0, {1});
    ASSERT_EQ(pl.count[1], -1);
    ASSERT_EQ(pl.domain[1], 1);
    int R = 1;
    float d = 0.4f;
    bool reduced = false;
    Apply_Search_Shift(S, 1, 1, 1, R, pl.count[1], pl, d, reduced);
    EXPECT_TRUE(reduced);
    // The shortened shift is handed back through d, so the caller sees the move that was made and
    // not the one it asked for.
    EXPECT_FLOAT_EQ(d, 0.05f); // 0.4, 0.2, 0.1 push the last population below 0
    auto& D = S.Rec.Magdom_Set[0].Dom;
    EXPECT_NEAR(D[1].Dom_Pop[0], 0.0f, 1e-7f);
    // The two populations still add up to the starting 0.35, now all in the first domain.
    EXPECT_FLOAT_EQ(D[0].Dom_Pop[0], 0.35f);
    // A dependent population already outside [0, 1] cannot be helped: the move changes nothing.
    D[1].Dom_Pop[0] = -0.5f;
    // From -0.5 every positive shift leaves the second population below 0, so halving alone could
    // go on without end. The call has to give up and return a shift of zero.
    d = 0.1f;
    Apply_Search_Shift(S, 1, 1, 1, R, pl.count[1], pl, d, reduced);
    EXPECT_TRUE(reduced);
    EXPECT_EQ(d, 0.0f);
    EXPECT_FLOAT_EQ(D[0].Dom_Pop[0], 0.35f);
}

// ---------------------------------------------------------------- cost

TEST(Cost, RecomputedFromTheReflections) {
    Search_Job j("P 21 21 21", 2);
    auto& S = *j.st;
    S.At.Atom_Par(1, 1) = 0.1f, S.At.Atom_Par(1, 2) = 0.2f, S.At.Atom_Par(1, 3) = 0.3f;
    S.At.Atom_Par(2, 1) = 0.4f, S.At.Atom_Par(2, 2) = 0.15f, S.At.Atom_Par(2, 3) = 0.7f;
    // FOBS is taken from the current positions, so this must come before the atom is moved;
    // otherwise the cost would have nothing to measure.
    j.observe();
    // Move an atom, add a group of two (a negative FOBS joins the next observation), a reflection
    // left out by its code, and a second scale factor.
    S.At.Atom_Par(2, 1) = 0.45f;
    S.Dyn.FOBS(j.last() - 3, 1) = -1.0f;
    // Code 0 takes the reflection out of the calculated sums, and code 2 further down puts another
    // on the second scale factor, Prof_Par(1, 2, 1).
    S.Dyn.ICOD(j.last() - 5, 1) = 0;
    S.Dyn.ICOD(j.last() - 7, 1) = 2;
    S.PP.Prof_Par(1, 2, 1) = 0.5f;
    S.Rec.Nscalef = 0;
    // The tables are built after FOBS and the codes have been changed, because g.sum is formed
    // from them.
    auto g = Annealing_Reflection_Tables(S, 1, 1);
    float cost = 0.0f;
    Annealing_Cost(S, 1, 1, 0, g.last, g.first, g.sum, cost);
    double num = 0.0, sum = 0.0, total = 0.0;
    // Runs from the last position downwards, because a group is joined in that order: the -1 at
    // last - 3 is completed by the observation at last - 4.
    for (int r = g.last; r >= g.first; --r) {
        const float fo = S.Dyn.FOBS(r, 1);
        if (fo >= 0.0f && S.Dyn.ICOD(r, 1) != 0) sum += fo > 0.0f ? fo : 0.0f;
        if (S.Dyn.ICOD(r, 1) == 0) continue;
        float I = 0.0f;
        const auto c = Unpack_Reflection_Code(S.Dyn.IREFS(r, 1));
        Sfac_Crystal(S, 1, r, 1, 4, 2, 0, 1, {float(c.h), float(c.k), float(c.l)},
                     S.Dyn.REFS(r, 4, 1) * S.Dyn.REFS(r, 4, 1), I, nullptr);
        total += (S.Dyn.ICOD(r, 1) == 2 ? 0.5 : 1.0) * I;
        // A negative FOBS marks an overlapped reflection. Its intensity stays in total, and the
        // difference is taken at the next reflection with an observation of its own, after which
        // total starts again.
        if (fo < 0.0f) continue;
        num += std::fabs(fo - total);
        total = 0.0;
    }
    EXPECT_NEAR(g.sum, S.Dyn.FOBS(j.last() - 5, 1) + sum, 1e-3 * sum); // S counts the reflection left out too
    // The cost is a percentage of g.sum, not of the local sum: the divisor includes the reflection
    // of code 0, although that reflection adds nothing to num.
    EXPECT_NEAR(cost, 100.0 * num / g.sum, 1e-3);

    // Chi-square with unit weights (Iwg 0: sigma 1), dividing by the observations less the phase's parameters.
    S.Rec.ACCEPT_NEG = true;
    S.Ph.Phase_Npar(1) = 3;
    float chi = 0.0f;
    Annealing_Cost(S, 1, 1, 0, g.last, g.first, g.sum, chi);
    EXPECT_GT(chi, 0.0f);
}

TEST(Cost, ProfilePointsOfASprFile) {
    Search_Job j("P 21 21 21", 2);
    auto& S = *j.st;
    S.At.Atom_Par(2, 1) = 0.3f, S.At.Atom_Par(2, 2) = 0.1f, S.At.Atom_Par(2, 3) = 0.6f;
    // This value of Ipr makes the cost compare profile points instead of single reflections.
    S.Pat.Ipr(1) = -2;
    auto g = Annealing_Reflection_Tables(S, 1, 1);
    // Two points: one of three reflections, one with none.
    Spr_Point_Type p1, p2;
    // contrib runs from pos_last downwards: 0.5 belongs to last - 4, 1.0 to last - 5 and 0.25 to
    // last - 6, as the sum for yc below shows.
    p1.nref = 3, p1.pos_last = g.last - 4, p1.pos_first = g.last - 6, p1.contrib = {0.5f, 1.0f, 0.25f};
    p1.yobs = 1000.0f, p1.sigma2 = 10.0f;
    // With no reflections ycal is 0, so the full yobs of 20 counts as misfit and still belongs to
    // the divisor of 1020.
    p2.nref = 0, p2.pos_last = g.last, p2.pos_first = g.last, p2.yobs = 20.0f, p2.sigma2 = 4.0f;
    S.Rec.SPR_POINT = {p1, p2};
    S.Rec.SPR_COUNT = 2;
    // Set by hand because the points do not come from the reader, which would have summed yobs
    // itself. It is the divisor of the cost.
    S.Rec.SPR_SUM_YOBS = 1020.0f;
    S.Rec.Nscalef = 0;
    S.PP.Prof_Par(1, 1, 1) = 2.0f;
    float cost = 0.0f;
    // The last argument asks for the plot copy, checked through NPTS and YC below. With Nscalef 0
    // the scale of 2 set above is used unchanged.
    Annealing_Cost(S, 1, 1, 0, g.last, g.first, g.sum, cost, true);
    const auto& D = S.Dyn;
    const float yc = 2.0f * (0.5f * D.FF(g.last - 4, 1) + 1.0f * D.FF(g.last - 5, 1) + 0.25f * D.FF(g.last - 6, 1));
    EXPECT_FLOAT_EQ(S.Rec.SPR_POINT[0].ycal, yc);
    EXPECT_EQ(S.Rec.SPR_POINT[1].ycal, 0.0f);
    EXPECT_NEAR(cost, 100.0f * (std::fabs(1000.0f - yc) + 20.0f) / 1020.0f, 1e-3f);
    EXPECT_EQ(S.Pat.NPTS(1), 2); // the plot copy holds the points
    EXPECT_FLOAT_EQ(D.YC(1, 1), yc);
    // The closed-form scale makes the calculated sum the observed one.
    S.Rec.Nscalef = 1;
    Annealing_Cost(S, 1, 1, 0, g.last, g.first, g.sum, cost);
    // Point 2 cannot contribute, so the scale has to bring point 1 alone up to 1020.
    EXPECT_NEAR(S.Rec.SPR_POINT[0].ycal + S.Rec.SPR_POINT[1].ycal, 1020.0f, 1e-2f);
}

TEST(Cost, RefusalsBeforeTheRun) {
    {
        Search_Job j("P 1", 1);
        // The refusal text has to quote the offending code. The checks here look for part of the
        // message, so its remaining wording can change freely.
        j.st->Dyn.ICOD(j.last() - 2, 1) = 25;
        EXPECT_NE(Search_Phase_Refusal(*j.st, 1, 1, true).find("scale code 25"), std::string::npos);
    }
    {
        Search_Job j("P 1", 1);
        j.st->Ph.Jbt(1) = 2;
        EXPECT_NE(Search_Phase_Refusal(*j.st, 1, 1, true).find("cannot be annealed"), std::string::npos);
    }
    {
        Search_Job j("P 1", 1);
        j.st->Pat.Ipr(1) = -2;
        Spr_Point_Type p;
        p.nref = 2;
        // The job fills the top 63 of 400 positions, 338 to 400, so 10 and 11 hold no reflection.
        // The message must give the file name with its extension, although Spr_File holds just
        // run1.
        p.pos_first = 10, p.pos_last = 11;
        p.contrib = {1, 1};
        j.st->Rec.SPR_POINT = {p};
        j.st->Rec.SPR_COUNT = 1;
        j.st->Pat.Spr_File(1) = "run1";
        EXPECT_NE(Search_Phase_Refusal(*j.st, 1, 1, true).find("profile-intensity file run1.spr names reflections"),
                  std::string::npos);
    }
}

// ---------------------------------------------------------------- annealing

using Anneal = In_Scratch;

// Atom 1 stays at the origin and atom 2 is to be found. FOBS must be computed while atom 2 is at
// its target. The search then moves its three coordinates as parameters 1 to 3 over the whole
// cell.
void two_atom_job(Search_Job& j) {
    auto& S = *j.st;
    S.At.Atom_Par(2, 1) = 0.31f, S.At.Atom_Par(2, 2) = 0.22f, S.At.Atom_Par(2, 3) = 0.13f;
    j.observe();
    j.search(1, 2, 1, 0.0f, 1.0f, 0.1f);
    j.search(2, 2, 2, 0.0f, 1.0f, 0.1f);
    j.search(3, 2, 3, 0.0f, 1.0f, 0.1f);
    j.schedule(40, 30, 10);
}

TEST_F(Anneal, FindsTheAtomAndRepeatsWithTheSeed) {
    std::string anl[2], cfg[2];
    float best[2];
    // Both runs start from a new job with the same seed, so files and best costs depend on nothing
    // that the first run left behind.
    for (int run = 0; run < 2; ++run) {
        Search_Job j("P 1", 2);
        two_atom_job(j);
        Simulated_Annealing_Run(*j.st, 1, 3);
        anl[run] = slurp("job.anl");
        cfg[run] = slurp("job.cfg");
        best[run] = j.st->Rec.Best_Costs[0];
        EXPECT_LT(best[run], 1.0f);
        EXPECT_LT(j.st->PP.R_Bragg(1, 1), 1.0f);
        // The position found is the atom's or its Friedel image (P 1: -x).
        const auto& A = j.st->At;
        const float x = A.Atom_Par(2, 1), y = A.Atom_Par(2, 2), z = A.Atom_Par(2, 3);
        // Compares coordinates modulo 1: 0.695 against -0.31 differs by 1.005, whose remainder is
        // 0.005, so the two count as the same place.
        auto near = [](float a, float b) { return std::fabs(std::remainder(a - b, 1.0f)) < 0.01f; };
        EXPECT_TRUE((near(x, 0.31f) && near(y, 0.22f) && near(z, 0.13f)) ||
                    (near(x, -0.31f) && near(y, -0.22f) && near(z, -0.13f)))
            << x << " " << y << " " << z;
        // One solution file per stored solution, Nsolu being 3 in the schedule.
        for (int s = 1; s <= 3; ++s)
            EXPECT_TRUE(std::filesystem::exists("job.so" + std::to_string(s)));
    }
    // The complete files are compared, so one different draw or accept decision anywhere in the
    // run would show up.
    EXPECT_EQ(anl[0], anl[1]);
    EXPECT_EQ(cfg[0], cfg[1]);
    EXPECT_EQ(anl[0].substr(0, anl[0].find('\n')), "! Simulated Anneling Run from Corvalin 2000");
    EXPECT_NE(cfg[0].find("! NT    Temp   R-optimum  P1        P2        P3      "), std::string::npos);
}

TEST_F(Anneal, RandomDomainPopulationsAddUpToOne) {
    Search_Job j("P 1", 2);
    two_atom_job(j);
    auto& S = *j.st;
    S.Rec.Magdom_Set.resize(1);
    S.Ph.MAGDOM_INDEX(1) = 1;
    // Taken after the resize, because growing the vector would leave a reference into it dangling.
    // The run changes the same element, so the final populations are read through this reference.
    auto& set = S.Rec.Magdom_Set[0];
    set.N_Dom = 3;
    const float start[3] = {0.5f, 0.3f, 0.2f};
    for (int d = 0; d < 3; ++d) {
        set.Dom[std::size_t(d)].Dom_Pop[0] = start[d];
        // The first two domains follow parameters 4 and 5. The third has no code and must take up
        // the difference, which keeps the sum at 1.
        set.Dom[std::size_t(d)].Dom_Code[0] = d < 2 ? 1.0f : 0.0f;
        set.Dom[std::size_t(d)].Dom_Num[0] = d < 2 ? float(4 + d) : 0.0f;
    }
    // Two flagged population parameters with steps too small to move them in the run.
    for (int k = 4; k <= 5; ++k) {
        auto& D = S.Dyn;
        D.ILI(k) = k;
        D.NUMPAR(k) = 1;
        D.VLM1(k) = 0.0f;
        D.VLM2(k) = 1.0f;
        D.DVX(k) = 1e-7f;
        D.VX(k) = 1.0f;
        D.JPOUT(k) = 0;
        D.NAMPAR(k) = "Dom" + std::to_string(k);
        S.Ctl.NRELL = S.Ctl.MAXS = k;
    }
    // Replaces the longer schedule of two_atom_job with 2 temperatures of 4 cycles and sets
    // InitConf back to 0, so the run starts from a random configuration.
    j.schedule(2, 4, 2);
    Simulated_Annealing_Run(S, 1, 5);
    const float p1 = set.Dom[0].Dom_Pop[0], p2 = set.Dom[1].Dom_Pop[0], p3 = set.Dom[2].Dom_Pop[0];
    EXPECT_NEAR(p1 + p2 + p3, 1.0f, 1e-4f) << p1 << " " << p2 << " " << p3;
    // Steps of 1e-7 cannot add up to a change of 1e-3 in eight cycles, so the change must come
    // from the random starting draw. The sum is therefore checked on populations that were really
    // redrawn.
    EXPECT_GT(std::fabs(p1 - start[0]) + std::fabs(p2 - start[1]) + std::fabs(p3 - start[2]), 1e-3f);
}

TEST_F(Anneal, DrawsCountedThroughTheHook) {
    Search_Job j("P 1", 2);
    two_atom_job(j);
    auto& S = *j.st;
    // The moved atom has no occupancy: every move changes nothing and is accepted without a draw.
    S.At.Atom_Par(2, 5) = 0.0f;
    S.Rec.NumTemps = 2;
    S.Rec.NCyclM = 3;
    S.Rec.NumThCyc = 1;
    // InitConf 1 keeps the given start, so no draws are spent on a random configuration and the
    // count below covers the moves alone.
    S.Rec.InitConf = 1;
    S.Rec.Accept = 0.0f;
    int draws = 0;
    // Draws run through 0.50 to 0.56, so moves differ in size. The hook refers to the local draws;
    // the fixture clears it in TearDown.
    TSML_Random::Set_Uniform_Hook([&] { ++draws; return 0.5f + 0.01f * float(draws % 7); });
    Simulated_Annealing_Run(S, 1, 3);
    // Two temperatures, three cycles and three parameters with one draw per move give 18. A draw
    // for the accept decision of an unchanged cost would raise the count.
    EXPECT_EQ(draws, 2 * 3 * 3);
}

TEST_F(Anneal, MovieFramesAndNoTemperatures) {
    Search_Job j("P 21 21 21", 2);
    two_atom_job(j);
    auto& S = *j.st;
    // This setting turns on the movie file job.snl.
    S.Pat.Ls2(1) = 6;
    S.Ctl.TITLE = "COMM Two atoms";
    S.Rec.NumTemps = 0; // the best configuration is the starting one
    S.Rec.InitConf = 1;
    const float x0 = S.At.Atom_Par(2, 1);
    Simulated_Annealing_Run(S, 1, 3);
    EXPECT_FLOAT_EQ(S.At.Atom_Par(2, 1), x0);
    EXPECT_FLOAT_EQ(S.Dyn.SOLUC(1, 1), x0);
    const std::string snl = slurp("job.snl");
    EXPECT_EQ(snl.substr(0, snl.find('\n')), "   Corvalin Simulated Annealing for:  Two atoms");
    // Without temperatures the header is still complete and announces no frames.
    EXPECT_NE(snl.find("\nNFRAMES    0\nCELL "), std::string::npos) << snl;
    EXPECT_NE(snl.find("\nLATT P\nCrystal Structure \n"), std::string::npos) << snl;

    // One temperature of three cycles: three frames of 2 atoms x 4 images, labels in the first only.
    Search_Job k("P 21 21 21", 2);
    two_atom_job(k);
    k.st->Pat.Ls2(1) = 6;
    k.st->Rec.NumTemps = 1;
    k.st->Rec.NCyclM = 3;
    k.st->Rec.NumThCyc = 1;
    Simulated_Annealing_Run(*k.st, 1, 3);
    const auto text = slurp("job.snl");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Five header lines, then per frame one separator line and 2 * 4 atom lines, so 5 + 3 * 9 =
    // 32. Frame 1 begins at index 5 and frame 2 at index 14.
    ASSERT_EQ(lines.size(), 5u + 3u * 9u);
    EXPECT_EQ(lines[5], "   ");
    EXPECT_EQ(lines[6].substr(52), "X     A1        ");
    EXPECT_EQ(lines[14], "   ");
    // Later frames carry 16 blanks where the first has type and label, so the lines keep the same
    // width.
    EXPECT_EQ(lines[15].substr(52), std::string(16, ' '));
}

TEST_F(Anneal, RefusedSchedules) {
    struct Case {
        // Equal numbers of cycles and thermalisation cycles are already refused, since no cycle
        // would be left to average over. Eleven solutions is one more than the limit.
        int cycles, therm, nsolu;
        const char* text;
    } cases[] = {{10, 10, 3, "must exceed the thermalisation cycles"}, {10, 2, 11, "must lie in 1..10"}};
    for (const auto& c : cases) {
        Search_Job j("P 1", 2);
        two_atom_job(j);
        j.st->Rec.NCyclM = c.cycles;
        j.st->Rec.NumThCyc = c.therm;
        j.st->Rec.Nsolu = c.nsolu;
        try {
            Simulated_Annealing_Run(*j.st, 1, 3);
            // Reached only when the run returns normally, which means that the schedule was
            // accepted.
            ADD_FAILURE() << c.text;
        } catch (const Fatal_Stop& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
}

// ---------------------------------------------------------------- Monte Carlo

using Monte = In_Scratch;

TEST_F(Monte, RanksAndRestoresTheBest) {
    Search_Job j("P 1", 2);
    two_atom_job(j);
    auto& S = *j.st;
    // A positive 2 selects the Monte Carlo search; the next test uses -2 for the grid banner.
    S.Ctl.ICRYG = 2;
    S.Rec.NCyclM = 300;
    S.Rec.Nsolu = 3;
    MonteCarlo_Start_Search(S, 1);
    EXPECT_LE(S.Rec.Best_Costs[0], S.Rec.Best_Costs[1]);
    EXPECT_LE(S.Rec.Best_Costs[1], S.Rec.Best_Costs[2]);
    // The counter is left one past the 300 configurations tried, as after a finished loop.
    EXPECT_EQ(S.Ctl.Cycle_Now, 301);
    // After ranking, the atoms must hold solution 1 and not the last configuration drawn. The R
    // factor below is checked to belong to that solution as well.
    for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(S.At.Atom_Par(2, k), S.Dyn.SOLUC(k, 1));
    EXPECT_NEAR(S.PP.R_Bragg(1, 1), S.Rec.Best_Costs[0], 1e-3f);
    // The solution files hold the atoms of each solution, .so1 last (the engine keeps solution 1).
    const std::string so2 = slurp("job.so2");
    EXPECT_NE(so2.find("!  Data for PHASE number:   1  ==> Current R_Bragg:"), std::string::npos);
    char line[64];
    // The expected start of the atom line is built from the stored value of parameter 1 in
    // solution 2, which ties the file's contents to its rank.
    std::snprintf(line, sizeof line, "A2     X     %9.5f", double(S.Dyn.SOLUC(1, 2)));
    EXPECT_NE(so2.find(line), std::string::npos) << so2;
}

TEST_F(Monte, GridSearchGivesTheSameNumbers) {
    float costs[2][3];
    // Starts as false for both runs, so a run without the banner keeps false.
    bool grid_banner[2] = {};
    for (int run = 0; run < 2; ++run) {
        Search_Job j("P 1", 2);
        two_atom_job(j);
        j.st->Ctl.ICRYG = run == 0 ? 2 : -2;
        j.st->Rec.NCyclM = 50;
        MonteCarlo_Start_Search(*j.st, 1);
        for (int s = 0; s < 3; ++s) costs[run][s] = j.st->Rec.Best_Costs[std::size_t(s)];
        for (const auto& l : j.cap.lines)
            if (l.find("GRID SEARCH FOR STARTING CONFIGURATION") != std::string::npos) grid_banner[run] = true;
    }
    // Exact equality: with the same seed both settings must try the same configurations, so just
    // the banner may differ.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(costs[0][s], costs[1][s]);
    EXPECT_FALSE(grid_banner[0]);
    EXPECT_TRUE(grid_banner[1]);
}

} // namespace

// ---------------------------------------------------------------- solution files read back


namespace {

// Reads a control file given as text and sets up its parameter codes, as the start of a run would.
// The messages go into cap, which belongs to the caller and has to outlive the state.
std::unique_ptr<Engine_State> read_pcr(const std::string& text, Capture_Messages& cap) {
    Refinement_Dims d;
    d.MaxREFLX = 400;
    d.MaxPOINT = 2000;
    d.MaxPARAM = 40;
    d.MaxOVERL = 4;
    d.NPATT = 2;
    d.NATS = 10;
    auto st = Make_Engine_State(d);
    st->Msg = cap.iface();
    Job_Code(st->Pat) = "nac";
    Line_Source src = Line_Source::From_Text(text, "nac.pcr");
    Read_Control_File(*st, src);
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0);
    EXPECT_TRUE(Set_Param_Codes(*st).ok);
    return st;
}

using Solutions = In_Scratch;

TEST_F(Solutions, ReadBackByTheControlFileReader) {
    // The fixture has moved to a scratch folder, so the test data are found through the source
    // folder and not by a relative path.
    std::string pcr = slurp(std::string(TESSERA_SOURCE_DIR) + "/refine/controlfile/tests/data/single_neutron.pcr");
    // Cl's Biso tied to Na's with multiplier -0.5 (codeword -60.50).
    const std::string cl = "                  0.00     0.00     0.00    71.00      0.00";
    // Checked first, because replace would throw on a text that was not found. The new line has
    // the same width, so the columns keep their positions.
    ASSERT_NE(pcr.find(cl), std::string::npos);
    pcr.replace(pcr.find(cl), cl.size(), "                  0.00     0.00     0.00   -60.50      0.00");
    Capture_Messages cap;
    auto st = read_pcr(pcr, cap);
    auto& S = *st;
    // The parameter number is read from the state and not assumed. In the codeword, 60.50 is 10 *
    // 6 + 0.50, and the minus sign goes to the multiplier.
    const int q = S.At.Atom_Code(1, 4);
    ASSERT_GT(q, 0);
    ASSERT_EQ(S.At.Atom_Code(2, 4), q);
    ASSERT_FLOAT_EQ(S.At.Atom_Mult(2, 4), -0.5f);
    // Marks the parameter as searched, as limits() does. Costs and solutions are then filled in by
    // hand, so the writer is tested without running a search.
    S.Dyn.NUMPAR(q) = 1;
    S.Rec.Nsolu = 2;
    S.Rec.Best_Costs = {3.5f, 4.25f};
    S.Dyn.SOLUC(q, 1) = 1.75f;
    S.Dyn.SOLUC(q, 2) = 2.5f;
    Job_Code(S.Pat) = "job";
    Write_Phase_Block(S, 1);
    ASSERT_TRUE(std::filesystem::exists("job.so1"));
    const std::string so2 = slurp("job.so2");
    EXPECT_NE(so2.find("!  Data for PHASE number:   1  ==> Current R_Bragg:     4.25"), std::string::npos);
    EXPECT_NE(so2.find("   -60.50"), std::string::npos) << so2;
    // The engine keeps solution 1 (the last file written) and its multipliers.
    EXPECT_FLOAT_EQ(S.At.Atom_Par(1, 4), 1.75f);
    // The tied value follows each change of the first: 0.9 - 0.5 * (1.75 - 1.2) = 0.625. The last
    // two terms cancel; they stand for the way through solution 2 and back, and are kept so that
    // the rounding is similar.
    EXPECT_FLOAT_EQ(S.At.Atom_Par(2, 4), 0.9f - 0.5f * (1.75f - 1.2f) - 0.5f * (2.5f - 1.75f) + 0.5f * (2.5f - 1.75f));
    EXPECT_FLOAT_EQ(S.At.Atom_Mult(2, 4), -0.5f);

    // The phase block of solution 2 pasted in place of the control file's.
    const auto a = pcr.find("!-------------------------------------------------------------------------------\n!  Data for PHASE");
    // The phase block ends where the profile parameters begin, so the text from a to b is what a
    // solution file replaces.
    const auto b = pcr.find("!-------> Profile Parameters");
    ASSERT_NE(a, std::string::npos);
    std::string pasted = pcr.substr(0, a) + so2 + pcr.substr(b);
    Capture_Messages cap2;
    auto back = read_pcr(pasted, cap2);
    EXPECT_FLOAT_EQ(back->At.Atom_Par(1, 4), 2.5f);
    // 0.9 - 0.5 * 1.3 = 0.25. The tolerance allows for the limited number of decimals in the file.
    EXPECT_NEAR(back->At.Atom_Par(2, 4), 0.9f - 0.5f * (2.5f - 1.2f), 2e-5f);
    EXPECT_EQ(back->At.Atom_Code(2, 4), back->At.Atom_Code(1, 4));
    EXPECT_FLOAT_EQ(back->At.Atom_Mult(2, 4), -0.5f);
    EXPECT_EQ(back->At.Atom_Label(2).trimmed(), "Cl");
}

// A phase of structural and magnetic modes given by its magnetic space group (Jbt -6) in place of the
// rock-salt phase: the solution's amplitudes, the magnetic group, the mode vectors and the atoms'
// moments come back as stored.
TEST_F(Solutions, ModesAndMagneticGroupReadBack) {
    std::string pcr =
        slurp(std::string(TESSERA_SOURCE_DIR) + "/refine/controlfile/tests/data/single_neutron.pcr");
    // The two amplitudes carry the codewords 91 and 101, that is parameters 9 and 10 with
    // multiplier 1. They land in slots 98 and 99 of the profile parameters, structural amplitude
    // first, then the magnetic one.
    const std::string phase =
        "!-------------------------------------------------------------------------------\n"
        "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n"
        "!-------------------------------------------------------------------------------\n"
        "Nuclear and magnetic           FIX xyz\n"
        "!\n"
        "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
        "   2   0   0 0.0 0.0 1.0  -6   0   2   0   2        219.7520   0   5   0\n"
        "!\n"
        "PI1  number: 1.3     <--Magnetic Space group symbol (BNS symbol & number)\n"
        "Transform to standard: a,b,c;0,0,0     <--Basis transformation from current to standard\n"
        "Parent Space Group: P1  IT_number:    1    <--Non-magnetic Parent Group\n"
        "! Nsym   Cen  N_Clat N_Ant\n"
        "   1   1   0   1\n"
        "! Anti-Centring vectors\n"
        "  0.50000  0.50000  0.50000\n"
        "! Operators\n"
        "  1 x,y,z                  mx,my,mz   +1\n"
        "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype /Line "
        "below:Codes\n"
        "!       Rx       Ry        Rz        Ix        Iy        Iz      MagPh  / Line below:Codes\n"
        "!      beta11   beta22   beta33   beta12   beta13   beta23  / Line below:Codes\n"
        "Mn1    MMN2      1  0    0.00000   0.00000   0.00000   0.50000   1.00000    1    0\n"
        "                            0.00      0.00      0.00      0.00      0.00\n"
        "     0.50000  -0.25000   1.25000   0.00000   0.00000   0.00000   0.00000 <-MagPar\n"
        "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
        "Mn2    MMN2      1  0    0.31000   0.22000   0.13000   0.50000   1.00000    1    0\n"
        "                            0.00      0.00      0.00      0.00      0.00\n"
        "     0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000 <-MagPar\n"
        "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
        "! Polarisation Vectors of Symmetry Modes for each atom\n"
        "V_MODES    1\n"
        "! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff\n"
        "   1  Mn2     GM1             0.000000  0.000000  1.000000    1.000000\n"
        "! Basis Vectors of Magnetic Symmetry Modes for each atom\n"
        "M_MODES    2\n"
        "! Nm  Atm     Irrep               Mx        My        Mz         Coeff\n"
        "   1  Mn1     mGM1            0.750000  0.000000  0.333333    1.000000\n"
        "   1  Mn2     mGM1           -0.750000  0.000000 -0.333333    1.000000\n"
        "! Amplitudes of Symmetry Modes\n"
        "A_MODES    1     -3\n"
        "      GM1_1               0.600000     91.000000\n"
        "! Amplitudes of Magnetic Symmetry Modes\n"
        "MA_MODES    1\n"
        "Max_Amplitude    5.0000\n"
        "      mGM1_1              1.000000    101.000000\n";
    const auto a = pcr.find("!-------------------------------------------------------------------------------"
                            "\n!  Data for PHASE");
    const auto b = pcr.find("!-------> Profile Parameters");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    pcr = pcr.substr(0, a) + phase + pcr.substr(b);
    // The new block uses parameter numbers up to 10, so the announced count goes from 8 to 10.
    // Both texts are 41 characters long, which keeps the offset a valid for the second splice. If
    // the text were absent, replace would throw.
    pcr.replace(pcr.find("       8    !Number of refined parameters"), 41,
                "      10    !Number of refined parameters");
    Capture_Messages cap;
    auto st = read_pcr(pcr, cap);
    auto& S = *st;
    ASSERT_EQ(S.Ph.Jbt(1), -6);
    ASSERT_EQ(S.PP.Prof_Code(1, 98, 1), 9);
    ASSERT_EQ(S.PP.Prof_Code(1, 99, 1), 10);
    S.Dyn.NUMPAR(9) = S.Dyn.NUMPAR(10) = 1;
    S.Rec.Nsolu = 1;
    S.Rec.Best_Costs = {1.5f};
    // Both values are exact in binary and need just three decimals, so writing and reading lose
    // nothing. They differ from the starting 0.6 and 1.0, so an unchanged block would be noticed.
    S.Dyn.SOLUC(9, 1) = -0.375f;
    S.Dyn.SOLUC(10, 1) = 1.625f;
    Job_Code(S.Pat) = "job";
    Write_Phase_Block(S, 1);
    const std::string so1 = slurp("job.so1");
    // The symbol line has to be followed directly by the transformation line, the order in which
    // the control file had them.
    EXPECT_NE(
        so1.find("\nPI1  number: 1.3     <--Magnetic Space group symbol (BNS symbol & number)\nTransform"),
        std::string::npos)
        << so1;
    EXPECT_EQ(so1.find("Magnetic symmetry below"), std::string::npos) << so1;
    // The name line as the control-file writer has it: no padding to the field's width.
    EXPECT_NE(so1.find("\nNuclear and magnetic           FIX xyz\n!\n"), std::string::npos) << so1;
    EXPECT_FLOAT_EQ(S.PP.Prof_Mult(1, 98, 1), 1.0f); // the engine keeps its multipliers

    Capture_Messages cap2;
    // pcr now holds the inserted block, so the text after it starts at a + phase.size(). The
    // offset b belongs to the earlier text and no longer applies.
    auto back = read_pcr(pcr.substr(0, a) + so1 + pcr.substr(a + phase.size()), cap2);
    auto& B = *back;
    ASSERT_EQ(B.Ph.Jbt(1), -6) << so1;
    EXPECT_EQ(B.Ph.Isy(1), 2);
    EXPECT_EQ(B.Ph.Phase_Name(1).str(), S.Ph.Phase_Name(1).str());
    EXPECT_FLOAT_EQ(B.PP.Prof_Par(1, 98, 1), -0.375f);
    EXPECT_FLOAT_EQ(B.PP.Prof_Par(1, 99, 1), 1.625f);
    EXPECT_EQ(B.PP.Prof_Code(1, 98, 1), 9);
    EXPECT_EQ(B.PP.Prof_Code(1, 99, 1), 10);
    EXPECT_FLOAT_EQ(B.PP.Prof_Mult(1, 98, 1), 1.0f);
    EXPECT_EQ(B.Rec.N_amplitudes(1), 1);
    EXPECT_EQ(B.Rec.N_mag_amplitudes(1), 1);
    EXPECT_EQ(B.Rec.Max_Mag_Amplitude_Given(1), S.Rec.Max_Mag_Amplitude_Given(1));
    // Names are numbered through both kinds of mode: the one structural amplitude is first, so the
    // magnetic one is second.
    EXPECT_EQ(B.Ph.Mode_Amp_Name(1, 2).trimmed(), "mGM1_1");
    // An ASSERT on the sizes, since the loop below indexes both lists.
    ASSERT_EQ(B.Rec.Mag_Vector_Modes.size(), S.Rec.Mag_Vector_Modes.size());
    ASSERT_EQ(B.Rec.Mag_Vector_Modes[0].size(), 2u);
    for (std::size_t m = 0; m < 2; ++m)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(B.Rec.Mag_Vector_Modes[0][m].V[std::size_t(c)],
                            S.Rec.Mag_Vector_Modes[0][m].V[std::size_t(c)]);
    EXPECT_FLOAT_EQ(B.Rec.Vector_Modes[0][0].V[2], 1.0f);
    // The magnetic group: its operators and the anti-translation.
    const auto& g = B.Ph.Msg_Phase(1);
    const auto& g0 = S.Ph.Msg_Phase(1);
    EXPECT_EQ(g.ops.size(), g0.ops.size());
    EXPECT_EQ(g.mag_ops.size(), g0.mag_ops.size());
    EXPECT_EQ(g.multiplicity, g0.multiplicity);
    // The single anti-centring vector of the block, (1/2, 1/2, 1/2).
    EXPECT_EQ(g.num_anticentring, 1);
    EXPECT_EQ(B.Ph.N_Symm_Text(1), S.Ph.N_Symm_Text(1));
    for (int a2 = 1; a2 <= 2; ++a2) {
        EXPECT_EQ(B.At.Atom_Label(a2).trimmed(), S.At.Atom_Label(a2).trimmed());
        // Columns 1 to 5 are position, Biso and occupancy; 6 to 12 are the seven magnetic values,
        // from Rx to MagPh.
        for (int c = 1; c <= 12; ++c)
            EXPECT_FLOAT_EQ(B.At.Atom_Par(a2, c), S.At.Atom_Par(a2, c)) << a2 << " " << c;
    }
    // Checked against the numbers of the block itself, because the comparison above would also
    // pass if both states had lost the moments.
    EXPECT_FLOAT_EQ(B.At.Atom_Par(1, 6), 0.5f);
    EXPECT_FLOAT_EQ(B.At.Atom_Par(1, 8), 1.25f);
}

} // namespace
