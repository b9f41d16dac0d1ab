// Reflection generation of a powder phase: the lists of six groups and settings against cctbx's miller
// sets (orbits, multiplicities, sin^2 theta, 2 theta), the packed code, doublets, satellites, layers,
// the limit on the count, the report's range lines, and the guards of the intensity estimate.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/intensities/reflection_generation.hpp"
#include "refine/state/array_allocation.hpp"
#include "symmetry/construction.hpp"

namespace {

using refine::Engine_State;
using Hkl = std::array<int, 3>;

// The listing callback built in the constructor holds this object's address, so a Job has to stay
// where it was constructed. Tests that need several make separate variables and pass pointers or
// references to them.
struct Job {
    std::unique_ptr<Engine_State> st;
    refine::Capture_Messages cap;
    std::vector<std::string> listing;
    refine::Generation_Options opt;

    explicit Job(int max_reflx = 4000, int max_point = 50) {
        refine::Refinement_Dims d;
        d.MaxREFLX = max_reflx;
        d.MaxPOINT = max_point;
        d.MaxPARAM = 5;
        d.MaxOVERL = 4;
        d.NPATT = 2;
        d.NATS = 10;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = 1;
        st->Ctl.NPHASE = 1;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        opt.listing = [this](std::string_view t) { listing.emplace_back(t); };
        auto& p = st->Pat;
        p.Uni(1) = 0;
        p.THMIN(1) = 10.0f;
        p.STEP(1) = 0.02f;
        p.THMAX(1) = 100.0f;
        // Equal wavelengths make a single-wavelength pattern, whose entries carry w = 1. The
        // doublet test changes the second value to get entries for both.
        p.Lambda1_2(1, 1) = p.Lambda1_2(2, 1) = 1.5406f;
        p.Wdt(1) = 8.0f;
    }
    // Phase ph with a symbol and a cell; |Jbt| 2 keeps the range free of the width extension.
    void phase(int ph, const std::string& symbol, std::array<float, 6> cell, int jbt = 2) {
        st->Ph.Jbt(ph) = jbt;
        TSML_Symmetry::Set_SpaceGroup(symbol, st->Ph.Phase_SpaceGroup(ph));
        TSML_Crystal_Metrics::Set_Cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]},
                                       st->Ph.Phase_Metrics(ph));
        st->Ph.Phase_SpG(ph) = symbol;
        st->Ph.Nvk_Minus(ph) = "N";
        // The scale is nonzero here, so that the intensity estimate has a usable denominator; the
        // estimate test sets it back to zero on purpose.
        st->PP.Prof_Par(ph, 1, 1) = 1.0f;
        st->PP.Npr(ph, 1) = 7;
    }
    // A negative max_reflx stands for the full allocated size. A smaller value lets a test reach
    // the limit on the count without allocating smaller arrays.
    void run(int ph = 1, int max_reflx = -1) {
        refine::Generate_Reflections(*st, 1, max_reflx < 0 ? st->Dims.MaxREFLX : max_reflx, ph, opt);
    }
    int count(int ph = 1) const { return st->PP.Phase_Nref(ph, 1); }
    // Here n counts from 1 through the whole list of pattern 1, not within a phase: the entries of
    // a later phase start after the blocks before it.
    refine::Reflection_Code_Fields code(int n) const { return refine::Unpack_Reflection_Code(st->Dyn.IREFS(n, 1)); }
    bool listed(const std::string& text) const {
        for (const auto& l : listing)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// One group of the committed cctbx lists.
struct Reference {
    std::string symbol;
    std::array<float, 6> cell{};
    float lambda = 0, t1 = 0, t2 = 0;
    // One set of equivalent reflections. The whole orbit is kept because the generator may list a
    // different member of it than the reference does.
    struct Row {
        int mult;
        double sin2, tth;
        std::vector<Hkl> orbit;
    };
    std::vector<Row> rows;
};

// Reads the text list: a GROUP line opens a group, a RANGE line gives its wavelength and 2 theta
// limits, and other lines are rows of the latest group. Blank lines and those starting with # are
// skipped. If the file can't be opened the result is empty, which the caller's check for six
// groups catches.
std::vector<Reference> read_references() {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/cctbx_reflection_lists.txt");
    std::vector<Reference> refs;
    std::string line;
    int left = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("GROUP ", 0) == 0) {
            Reference r;
            // Symbols contain spaces, so the bar marks where the symbol ends. In "GROUP P n m
            // a|..." the bar is at position 13, and 13 - 6 = 7 characters give "P n m a".
            const auto bar = line.find('|');
            r.symbol = line.substr(6, bar - 6);
            std::istringstream c(line.substr(bar + 1));
            for (float& x : r.cell) c >> x;
            refs.push_back(r);
            continue;
        }
        std::istringstream s(line);
        if (line.rfind("RANGE ", 0) == 0) {
            std::string w;
            s >> w >> refs.back().lambda >> refs.back().t1 >> refs.back().t2 >> left;
            continue;
        }
        Reference::Row row;
        int norb = 0;
        // A row holds the multiplicity, sin^2 theta, 2 theta and the number of orbit members,
        // followed by that many index triples.
        s >> row.mult >> row.sin2 >> row.tth >> norb;
        for (int i = 0; i < norb; ++i) {
            Hkl h;
            s >> h[0] >> h[1] >> h[2];
            row.orbit.push_back(h);
        }
        refs.back().rows.push_back(row);
    }
    return refs;
}

TEST(ReflectionGeneration, ListsMatchCctbxMillerSets) {
    const auto refs = read_references();
    ASSERT_EQ(refs.size(), 6u);
    for (const auto& ref : refs) {
        SCOPED_TRACE(ref.symbol);
        Job j;
        j.st->Pat.THMIN(1) = ref.t1;
        j.st->Pat.THMAX(1) = ref.t2;
        j.st->Pat.Lambda1_2(1, 1) = j.st->Pat.Lambda1_2(2, 1) = ref.lambda;
        j.phase(1, ref.symbol, ref.cell);
        j.run();
        // Maps every member of every orbit to its row, so a generated reflection is found
        // whichever equivalent was chosen. Equal counts, a successful lookup for each entry and
        // one hit per row together show a one-to-one match.
        std::map<Hkl, std::size_t> where;
        for (std::size_t i = 0; i < ref.rows.size(); ++i)
            for (const Hkl& h : ref.rows[i].orbit) where[h] = i;
        std::vector<int> seen(ref.rows.size(), 0);
        ASSERT_EQ(j.count(), int(ref.rows.size()));
        for (int n = 1; n <= j.count(); ++n) {
            const auto f = j.code(n);
            const auto it = where.find({f.h, f.k, f.l});
            ASSERT_NE(it, where.end()) << f.h << " " << f.k << " " << f.l;
            const auto& row = ref.rows[it->second];
            ++seen[it->second];
            EXPECT_EQ(j.st->Dyn.MLT(n, 1), row.mult);
            // Column 4 holds sin^2 theta. The tolerance is relative with a small absolute floor:
            // at 0.25 it allows 5e-7 + 1e-8 = 5.1e-7.
            EXPECT_NEAR(j.st->Dyn.REFS(n, 4, 1), row.sin2, 2e-6 * row.sin2 + 1e-8);
            EXPECT_NEAR(j.st->Dyn.REFS(n, 2, 1), row.tth, 2e-3);
            EXPECT_EQ(f.w, 1);
            EXPECT_EQ(f.phase, 1);
            if (n > 1) {
                // Positions must not decrease; equality is allowed because different orbits can
                // share one 2 theta, as 3 3 3 and 5 1 1 do in a cubic cell.
                EXPECT_LE(j.st->Dyn.REFS(n - 1, 2, 1), j.st->Dyn.REFS(n, 2, 1));
            }
        }
        for (int s : seen) EXPECT_EQ(s, 1);
    }
}

TEST(ReflectionGeneration, CodePacksIndicesWavelengthAndPhase) {
    struct Case {
        int h, k, l, w, phase;
    };
    // The cases take the indices to both ends of the signed 8-bit range, -128 and 127, with both
    // wavelength numbers and with phases on either side of the step from 8 to 9.
    for (const Case c : {Case{0, 0, 0, 1, 1}, Case{-128, 127, -1, 2, 8}, Case{3, -4, 5, 1, 9}, Case{127, -128, 0, 2, 16}}) {
        const std::int32_t code = refine::Reflection_Code(c.h, c.k, c.l, c.w, c.phase);
        // Phases above 8 reach the sign bit of the 32-bit code, so a negative code is valid and
        // must not be taken for an empty or bad entry.
        EXPECT_EQ(code < 0, c.phase > 8);
        const auto f = refine::Unpack_Reflection_Code(code);
        EXPECT_EQ(f.h, c.h);
        EXPECT_EQ(f.k, c.k);
        EXPECT_EQ(f.l, c.l);
        EXPECT_EQ(f.w, c.w);
        EXPECT_EQ(f.phase, c.phase);
    }
    // A round trip would pass with any consistent layout, so this pins the place of the wavelength
    // number: going from 1 to 2 adds 2^24.
    EXPECT_EQ(refine::Reflection_Code(1, 2, 3, 2, 1) - refine::Reflection_Code(1, 2, 3, 1, 1), 1 << 24);
}

TEST(ReflectionGeneration, DoubletGivesEachEntryForBothWavelengths) {
    Job one, two;
    for (Job* j : {&one, &two}) {
        j->st->Pat.THMAX(1) = 60.0f;
        j->phase(1, "P 63/m m c", {3.21f, 3.21f, 5.21f, 90, 90, 120});
    }
    two.st->Pat.Lambda1_2(2, 1) = 1.5444f;
    one.run();
    two.run();
    std::map<Hkl, int> w1, w2;
    for (int n = 1; n <= two.count(); ++n) {
        const auto f = two.code(n);
        (f.w == 1 ? w1 : w2)[{f.h, f.k, f.l}]++;
    }
    // The first wavelength must give as many distinct index triples as the single-wavelength job
    // has entries, so adding the second one neither removes nor adds reflections of the first.
    EXPECT_EQ(int(w1.size()), one.count());
    EXPECT_EQ(w1, w2); // no Kalpha2 partner falls outside 10..60 here
}

TEST(ReflectionGeneration, PhaseNineHasNegativeCodesAndFollowsEarlierBlocks) {
    Job j;
    j.st->Ctl.NPHASE = 9;
    j.st->Pat.THMAX(1) = 60.0f;
    j.phase(1, "F d -3 m:2", {8.08f, 8.08f, 8.08f, 90, 90, 90});
    j.phase(9, "P n m a", {8.4803f, 5.3989f, 6.9600f, 90, 90, 90});
    j.run(1);
    const int n1 = j.count(1);
    j.run(9);
    ASSERT_GT(j.count(9), 0);
    // Generating phase 9 must leave the block of phase 1 as it was. Phases 2 to 8 are not
    // generated, so the new block starts directly at n1 + 1.
    for (int n = 1; n <= n1; ++n) EXPECT_EQ(j.code(n).phase, 1);
    for (int n = n1 + 1; n <= n1 + j.count(9); ++n) {
        EXPECT_LT(j.st->Dyn.IREFS(n, 1), 0);
        EXPECT_EQ(j.code(n).phase, 9);
    }
}

TEST(ReflectionGeneration, TooManyReflectionsStopsNamingPhaseAndPattern) {
    Job j;
    j.phase(1, "P n m a", {8.4803f, 5.3989f, 6.9600f, 90, 90, 90});
    // The limit of 50 is passed as an argument while the arrays hold 4000. The stop must show in
    // two places: the messages name phase and pattern, the listing gives the limit.
    EXPECT_THROW(j.run(1, 50), refine::Fatal_Stop);
    bool named = false;
    for (const auto& l : j.cap.lines) named = named || l.find("phase 1 in pattern 1") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(j.listed("  50  Too many reflections"));
    // Integrated blocks at the top of the list leave less room: the same list no longer fits.
    Job k;
    k.phase(1, "P n m a", {8.4803f, 5.3989f, 6.9600f, 90, 90, 90});
    k.run();
    const int need = k.count();
    Job m;
    m.phase(1, "P n m a", {8.4803f, 5.3989f, 6.9600f, 90, 90, 90});
    // Leaves one place too few: if the list needs 300 of 4000 entries, 3701 are taken and 299
    // remain.
    m.st->PP.Nref_Total(1, 1) = m.st->Dims.MaxREFLX - need + 1;
    EXPECT_THROW(m.run(), refine::Fatal_Stop);
}

TEST(ReflectionGeneration, SatellitesOfAPropagationVector) {
    Job j;
    j.st->Pat.THMAX(1) = 50.0f;
    j.phase(1, "P m m m", {4.0f, 4.5f, 5.0f, 90, 90, 90}, 0);
    j.st->Ph.Nvk(1) = 1;
    // The vector is (0, 0, 1/2). Its opposite differs from it by the lattice vector (0, 0, 1), so
    // k and -k give the same satellites and duplicates have to be removed.
    j.st->Ph.Prop_Vec(1, 1, 3) = 0.5f;
    j.run();
    ASSERT_GT(j.count(), 0);
    int pure = 0, fundamentals = 0;
    std::vector<std::array<float, 3>> vec;
    for (int n = 1; n <= j.count(); ++n) {
        const auto f = j.code(n);
        const int ivk = j.st->Dyn.IHKL(n, 1);
        if (f.h == 0 && f.k == 0 && f.l == 0) {
            ++pure;
            // Indices 0 0 0 are allowed just as the satellite of the origin, with vector number 1;
            // the direct beam itself must not be listed.
            EXPECT_EQ(ivk, 1);
            EXPECT_EQ(j.st->Dyn.MLT(n, 1), 2);
        }
        if (ivk == 0) ++fundamentals;
        // Rebuilds the true scattering vector, since the packed code holds only the integer part.
        // Vector number 0 marks a fundamental reflection, with nothing added.
        const float kz = ivk == 1 ? 0.5f : 0.0f;
        vec.push_back({float(f.h), float(f.k), float(f.l) + kz});
    }
    EXPECT_EQ(pure, 1);
    EXPECT_GT(fundamentals, 0);
    // No two entries stand for one scattering vector or its opposite.
    for (std::size_t a = 0; a < vec.size(); ++a)
        for (std::size_t b = a + 1; b < vec.size(); ++b) {
            bool same = true, opp = true;
            for (int i = 0; i < 3; ++i) {
                same = same && std::fabs(vec[a][i] - vec[b][i]) < 1e-4f;
                // Opposite vectors count as duplicates too: 0 0 0 plus k is (0, 0, 0.5) and 0 0 -1
                // plus k is (0, 0, -0.5), so just one of them may appear.
                opp = opp && std::fabs(vec[a][i] + vec[b][i]) < 1e-4f;
            }
            EXPECT_FALSE(same || opp) << a << " " << b;
        }
    // Irf -1: satellites only; with no vector, nothing at all.
    Job s;
    s.st->Pat.THMAX(1) = 50.0f;
    s.phase(1, "P m m m", {4.0f, 4.5f, 5.0f, 90, 90, 90}, 0);
    s.st->PP.Irf(1, 1) = -1;
    s.run();
    EXPECT_EQ(s.count(), 0);
}

TEST(ReflectionGeneration, LayerAlongCDropsOddAxialOrdersAndDoublesEvenOnes) {
    Job plain, layer;
    for (Job* j : {&plain, &layer}) {
        j->st->Pat.THMAX(1) = 80.0f;
        j->phase(1, "P 4/m m m", {3.0f, 3.0f, 6.0f, 90, 90, 90});
    }
    // Axis 3 with order 2 acts on the 0 0 l reflections: 0 0 1 must vanish and 0 0 2 must have
    // column 3 doubled, while 1 0 1 off the axis keeps its value.
    layer.st->Ph.LAYER_AXIS(1) = 3;
    layer.st->Ph.LAYER_ORDER(1) = 2;
    plain.run();
    layer.run();
    // Returns the entry number, or 0 when absent, which can't clash with an entry because they
    // count from 1. It compares exact indices, not equivalents.
    const auto find = [](Job& j, Hkl h) {
        for (int n = 1; n <= j.count(); ++n) {
            const auto f = j.code(n);
            if (f.h == h[0] && f.k == h[1] && f.l == h[2]) return n;
        }
        return 0;
    };
    EXPECT_NE(find(plain, {0, 0, 1}), 0);
    EXPECT_EQ(find(layer, {0, 0, 1}), 0);
    const int a = find(plain, {0, 0, 2}), b = find(layer, {0, 0, 2});
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_FLOAT_EQ(layer.st->Dyn.REFS(b, 3, 1), 2.0f * plain.st->Dyn.REFS(a, 3, 1));
    const int c = find(plain, {1, 0, 1}), d = find(layer, {1, 0, 1});
    ASSERT_NE(d, 0);
    EXPECT_FLOAT_EQ(layer.st->Dyn.REFS(d, 3, 1), plain.st->Dyn.REFS(c, 3, 1));
}

TEST(ReflectionGeneration, ReportLines) {
    // A user d-limit of 1 A at lambda 1.5: 2Theta(max) = 2 asin(0.75).
    Job j;
    j.st->Pat.Lambda1_2(1, 1) = j.st->Pat.Lambda1_2(2, 1) = 1.5f;
    j.st->Pat.THMAX(1) = 150.0f;
    // With d = 1 and lambda = 1.5, sin theta = 1.5 / 2 = 0.75, so 2 theta ends at 97.18 degrees.
    // That is below the pattern's 150, so the d-limit decides the range.
    j.st->PP.Dlim(1, 1) = 1.0f;
    j.phase(1, "P m -3 m", {3.0f, 3.0f, 3.0f, 90, 90, 90});
    j.run();
    EXPECT_TRUE(j.listed("2Theta(max) =      97.180756 degrees"));
    EXPECT_TRUE(j.listed(" => The effective number of generated reflections is: "));
    EXPECT_TRUE(j.listed(" => Laue symmetry m-3m  will be used to generate HKL for pattern#   1"));
    for (int n = 1; n <= j.count(); ++n) EXPECT_LE(j.st->Dyn.REFS(n, 2, 1), 97.1808f);
    // Q patterns report the S(1/d) range as numbers, not as an infinity.
    Job q;
    q.st->Pat.Uni(1) = 3;
    q.st->Pat.THMIN(1) = 1.0f;
    q.st->Pat.THMAX(1) = 6.0f;
    q.phase(1, "P m -3 m", {3.0f, 3.0f, 3.0f, 90, 90, 90});
    q.run();
    // S is Q / (2 pi): the limits 1 and 6 give 0.1592 and 0.9549.
    EXPECT_TRUE(q.listed(" => Reflections generated between S(1/d)min:  0.1592 A-1 and S(1/d)max:  0.9549 A-1"));
    EXPECT_GT(q.count(), 0);
}

TEST(ReflectionGeneration, BadSymbolOrEmptyCellGivesNoReflections) {
    Job j;
    j.phase(1, "P 1", {4.0f, 4.0f, 4.0f, 90, 90, 90});
    j.st->Ph.Isy(1) = 1;
    // Replaces the symbol text after phase() has set up a valid group. With Isy 1 the bad text
    // must lead to an empty list rather than to reflections of the group set earlier.
    j.st->Ph.Phase_SpG(1) = "Q 9 z";
    j.run();
    EXPECT_EQ(j.count(), 0);
    Job k;
    // This job skips phase() so that the cell is never set; the space group is valid, which leaves
    // the missing cell as the cause of the empty list.
    k.st->Ph.Jbt(1) = 2;
    k.st->Ph.Nvk_Minus(1) = "N";
    TSML_Symmetry::Set_SpaceGroup("P m m m", k.st->Ph.Phase_SpaceGroup(1));
    k.run();
    EXPECT_EQ(k.count(), 0);
}

TEST(ReflectionGeneration, TriclinicSymbolOfAMagneticPhaseBecomesCentric) {
    Job j;
    j.st->Pat.THMAX(1) = 40.0f;
    j.phase(1, "P 1", {4.0f, 4.5f, 5.0f, 80, 85, 95}, 1);
    j.st->Ph.Isy(1) = 1;
    j.run();
    // The stored symbol itself is rewritten, so code that reads it after generation sees the
    // centric group.
    EXPECT_EQ(j.st->Ph.Phase_SpG(1).trimmed(), "P -1");
    EXPECT_TRUE(j.listed(" => Laue symmetry -1    will be used"));
    // In -1 a reflection and its opposite are equivalent, which gives multiplicity 2 throughout.
    for (int n = 1; n <= j.count(); ++n) EXPECT_EQ(j.st->Dyn.MLT(n, 1), 2);
}

TEST(ReflectionGeneration, IntensityEstimateStaysInsideThePatternAndNeverDividesByZero) {
    // Satellites of a vector phase stay in the list outside the range; the estimate reads the nearest
    // point inside the pattern. A zero scale gives finite values and one warning.
    Job j(4000, 40);
    j.st->Pat.THMAX(1) = 40.0f;
    j.st->Pat.NPTS(1) = 40;
    j.st->Pat.Const_Step(1) = 1;
    j.st->Pat.STEP(1) = 0.75f;
    for (int i = 1; i <= 40; ++i) {
        // The 40 points run from 10.0 to 10 + 39 * 0.75 = 39.25, so even a reflection between
        // there and the upper limit of 40 has no point beyond it.
        j.st->Dyn.TXV(i, 1) = 10.0f + 0.75f * float(i - 1);
        j.st->Dyn.Y(i, 1) = 100.0f + float(i);
        j.st->Dyn.BK(i, 1) = 10.0f;
    }
    j.phase(1, "P m m m", {4.0f, 4.5f, 5.0f, 90, 90, 90});
    j.st->PP.Prof_Par(1, 1, 1) = 0.0f;
    j.st->Ph.Nvk(1) = 1;
    // The satellite of the origin has 1/d = 0.31 / 4 = 0.0775, which puts it near 6.8 degrees 2
    // theta, below the first point at 10.
    j.st->Ph.Prop_Vec(1, 1, 1) = 0.31f;
    j.run();
    ASSERT_GT(j.count(), 0);
    bool outside = false;
    for (int n = 1; n <= j.count(); ++n) {
        EXPECT_TRUE(std::isfinite(j.st->Dyn.FF(n, 1)));
        EXPECT_GE(j.st->Dyn.FF(n, 1), 0.001f); // the zero denominator is taken as 1
        outside = outside || j.st->Dyn.REFS(n, 2, 1) < 10.0f || j.st->Dyn.REFS(n, 2, 1) > 40.0f;
    }
    EXPECT_TRUE(outside);
    int warnings = 0;
    for (const auto& l : j.cap.lines) warnings += l.find("Zero scale or correction") != std::string::npos;
    // Every entry meets the zero scale, yet the warning must come once for the run and not once
    // per reflection.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(refine::Nearest_Point(*j.st, 1, -500.0f), 1);
    EXPECT_EQ(refine::Nearest_Point(*j.st, 1, 500.0f), 40);
    // (10.8 - 10) / 0.75 is about 1.07 steps, so the nearest point is the second, at 10.75.
    EXPECT_EQ(refine::Nearest_Point(*j.st, 1, 10.8f), 2);
    j.st->Pat.Const_Step(1) = 0;
    EXPECT_EQ(refine::Nearest_Point(*j.st, 1, 1.0e9f), 40);
    // NaN fails every ordered comparison, so a plain range clamp can let it through, and
    // converting it to an integer is undefined in C++. It must still give a valid point number,
    // here 1.
    EXPECT_EQ(refine::Nearest_Point(*j.st, 1, std::nanf("")), 1);
}

} // namespace

namespace {

// A phase of kind -6 with Isy 0 has only its space-group line (the magnetic group is never read): its
// reflections come from that space group, as for the same phase of kind 6.
TEST(ReflectionGeneration, MagneticGroupKindWithoutItsGroupUsesTheSpaceGroup) {
    const auto count = [](int jbt) {
        Job j;
        j.st->Pat.THMAX(1) = 60.0f;
        j.phase(1, "P m m m", {4.0f, 4.5f, 5.0f, 90, 90, 90}, jbt);
        j.st->Ph.Isy(1) = 0;
        // Only the kind -6 phase is flagged as having a magnetic group on input; with Isy 0 that
        // flag must not change the outcome.
        j.st->Ph.SHUB_INPUT(1) = jbt == -6 ? refine::L_True : refine::L_False;
        j.run();
        EXPECT_FALSE(j.listed("Shubnikov group")) << jbt;
        EXPECT_TRUE(j.listed(" => Laue symmetry mmm   will be used")) << jbt;
        std::vector<std::pair<Hkl, int>> r;
        for (int n = 1; n <= j.count(); ++n) {
            const auto c = j.code(n);
            r.push_back({{c.h, c.k, c.l}, j.st->Dyn.MLT(n, 1)});
        }
        return r;
    };
    const auto modes = count(6), joint = count(-6);
    // Keeps the comparison below from passing on two empty lists. That comparison covers indices,
    // multiplicities and the order of the entries.
    EXPECT_GT(modes.size(), 20u);
    EXPECT_EQ(joint, modes);
}

} // namespace
