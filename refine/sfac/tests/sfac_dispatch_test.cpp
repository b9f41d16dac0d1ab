// The dispatchers: which kernel runs for each phase kind and item combination, how often, with which
// options, how the results combine (chiral mixing, domain populations and their derivatives, the
// magnetic store), the domain trace, and the engine's own table of kernels; a
// powder reflection of a joint phase in its crystal group always has its nuclear part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refine/sfac/sfac_dispatch.hpp"
#include "sfac_fixture.hpp"

namespace {

using refine::Sfac_Call;
using refine::Sfac_Mag_Options;

// Kernels that record their calls and return values that tell the calls apart: a magnetic kernel
// returns base + the domain rotation's (1,1) and (1,2) entries + 100 for the opposite chirality.
struct Recorder {
    // Filled in the order the kernels run. The tests compare the joined list, so a wrong order
    // fails just as a wrong kernel does.
    std::vector<std::string> calls;
    refine::Sfac_Kernels k;
    // The kernels stored in k capture this and append to this object's calls. A copied or moved
    // Recorder would hold kernels that still write into the first one, so the tests build it in
    // place and pass only rec.k.
    Recorder() {
        // A kernel with a fixed value. It overwrites r and leaves c.deriv alone, so whatever
        // appears in the derivative array comes from the dispatcher itself.
        auto a = [this](const char* name, float v) {
            return [this, name, v](refine::Engine_State&, const Sfac_Call&, float& r) {
                calls.push_back(name);
                r = v;
            };
        };
        // A magnetic kernel whose recorded name spells out its options: "-" for the opposite
        // chirality, " D" with the first two entries of the rotation's first row, " t" for a
        // translation, a letter other than N, and " v" with the vector index. "Magnetic D21 t T"
        // is thus a domain with first row (2, 1, 0), a translation and letter T.
        auto b = [this](const char* name, float base) {
            return [this, name, base](refine::Engine_State&, const Sfac_Call&, const Sfac_Mag_Options& o, float& r) {
                std::string s = name;
                if (o.opposite_chirality) s += "-";
                if (o.domain) s += " D" + std::to_string((*o.domain)[0][0]) + std::to_string((*o.domain)[0][1]);
                if (o.domain_shift) s += " t";
                if (o.letter != 'N') s += std::string(" ") + o.letter;
                if (o.vector_index) s += " v" + std::to_string(*o.vector_index);
                calls.push_back(s);
                // The second entry counts twice so that the domains of domain_set stay distinct:
                // first rows (2, 1) and (3, 0) give 14 and 13 on the base 10, where a plain sum
                // would give 13 for both.
                r = base + (o.domain ? float((*o.domain)[0][0] + 2 * (*o.domain)[0][1]) : 0.0f) +
                    (o.opposite_chirality ? 100.0f : 0.0f);
            };
        };
        // A joint kernel returns its nuclear and magnetic parts separately, and the dispatcher has
        // to combine them. The recorded name carries only the (1,1) entry of the rotation. The
        // opposite chirality is not recorded, though a second call for it would still lengthen the
        // list.
        auto d = [this](const char* name) {
            return [this, name](refine::Engine_State&, const Sfac_Call&, const Sfac_Mag_Options& o, float& N, float& M) {
                calls.push_back(std::string(name) + (o.domain ? " D" + std::to_string((*o.domain)[0][0]) : "") +
                                (o.domain_shift ? " t" : ""));
                // The nuclear part is the same for every domain, so a test can see whether it is
                // counted once or weighted with the populations: the domain cases expect 3 + 0.1 x
                // 5 + 0.2 x 6 = 4.7.
                N = 3.0f;
                M = 4.0f + (o.domain ? float((*o.domain)[0][0]) : 0.0f);
            };
        };
        // The base values differ so that a sum shows its terms: Crystal with Magnetic gives 5 + 10
        // = 15. The value 7 is ambiguous, being both Rigid and the joint kernels' 3 + 4, and there
        // the list of calls decides.
        k.Crystal = a("Crystal", 5.0f);
        k.Modes = a("Modes", 6.0f);
        k.Rigid_Groups_Deriv = a("Rigid", 7.0f);
        k.Modulated_Supercell = a("Modulated", 8.0f);
        k.Mag_FormFactors = a("MagFF", 9.0f);
        k.Magnetic = b("Magnetic", 10.0f);
        k.Mag_Basis = b("Basis", 20.0f);
        k.Mag_Helical = b("Helical", 30.0f);
        // The user kernel receives no options, only the optional propagation vector index, so it
        // has no domain or chirality to record.
        k.Mag_User = [this](refine::Engine_State&, const Sfac_Call&, std::optional<int> v, float& r) {
            calls.push_back("User" + (v ? " v" + std::to_string(*v) : std::string()));
            r = 11.0f;
        };
        k.Nuc_Mag = d("NucMag");
        k.Nuc_Mag_Modes = d("NucMagModes");
    }
};

// An empty list gives an empty string, which is how the tables below state that no kernel ran.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

// The switches a case sets; those it leaves out stay 0 or false. The cases use designated
// initializers, which must follow the declaration order, so moving a member here breaks the
// tables.
struct Phase_Kind {
    int jbt = 0, isy = 0, hel = 0, magmat = 0, nvk = 0, itype = 0, ihkl = 0, icod = 0, iww = 0;
    bool not_minus_k = false, mag_group = false, modul = false, mag_k = false;
};

// Writes every switch, defaults included, for the first phase, pattern and reflection. Calling it
// again on the same state therefore replaces the earlier kind instead of adding to it.
void apply(refine::Engine_State& st, const Phase_Kind& s) {
    auto& ph = st.Ph;
    ph.Jbt(1) = s.jbt;
    ph.Isy(1) = s.isy;
    ph.Hel(1) = s.hel;
    ph.MagMat(1) = s.magmat;
    ph.Nvk(1) = s.nvk;
    ph.K_Not_Equiv(1) = s.not_minus_k ? 1 : 0;
    ph.Mag_Sym_Follows(1) = s.mag_group ? 1 : 0;
    ph.PHASE_MODUL(1, 1) = s.modul ? 1 : 0;
    ph.PHASE_MAG_K(1, 1) = s.mag_k ? 1 : 0;
    st.PP.Itypdata(1, 1) = s.itype;
    st.Dyn.IHKL(1, 1) = s.ihkl;
    st.Dyn.ICOD(1, 1) = s.icod;
    st.Dyn.IWW(1, 1) = s.iww;
}

// One row of the table. The vector is passed only to the Laue dispatcher, and the expected calls
// are compared as one joined string.
struct Kind_Case {
    const char* what;
    Phase_Kind s;
    bool laue;
    int vector;
    const char* calls;
    // An expected 0 is not the same as -1: with 0 the dispatcher has written a zero intensity, as
    // for an extinct nuclear reflection, while with -1 it has left the variable untouched.
    float result;      // -1: the caller's value kept
    float store;       // -1: the magnetic store not written
    bool powder = false; // a powder reflection: ICOD and IWW are no nuclear switches there
};

TEST(SfacDispatch, KernelByKindAndItems) {
    const Kind_Case cases[] = {
        {"crystal", {.jbt = 0}, false, 0, "Crystal", 5, -1},
        {"rigid groups", {.jbt = 4}, false, 0, "Rigid", 7, -1},
        {"modes", {.jbt = 6}, false, 0, "Modes", 6, -1},
        {"magnetic", {.jbt = 1}, false, 0, "Magnetic", 10, 10},
        {"magnetic, negative kind", {.jbt = -1, .isy = -2}, false, 0, "Basis", 20, 20},
        {"helical before basis", {.jbt = 1, .isy = -2, .hel = 2}, false, 0, "Helical", 30, 30},
        {"profile matching 2", {.jbt = 2}, false, 0, "", -1, -1},
        {"profile matching -3", {.jbt = -3}, false, 0, "", -1, -1},
        {"kind -4", {.jbt = -4}, false, 0, "", -1, -1},
        {"kind 16", {.jbt = 16}, false, 0, "", -1, -1},
        {"user model", {.jbt = -5}, false, 0, "User", 11, 11},
        {"user model, Laue", {.jbt = 5}, true, 3, "User v3", 11, 11},
        {"nuclear and magnetic modes", {.jbt = -6}, false, 0, "NucMagModes", 7, 4},
        {"flipping ratios", {.jbt = 10, .isy = 2, .itype = 2, .ihkl = 1}, false, 0, "MagFF", 9, 0},  // |F_M|^2 I^2 of the kernel's amplitudes
        {"own magnetic operators", {.jbt = -10, .isy = 2}, false, 0, "NucMag", 7, 4},
        {"extinct nuclear, no k = 0 magnetism", {.jbt = 10}, false, 0, "", 0, -1},
        {"allowed nuclear (ICOD)", {.jbt = 10, .icod = 2}, false, 0, "Crystal", 5, -1},
        {"allowed nuclear (IWW)", {.jbt = 10, .iww = 1}, false, 0, "Crystal", 5, -1},
        {"k = 0 magnetism from irreps", {.jbt = 10, .magmat = 1, .icod = 1}, false, 0, "Crystal, Magnetic", 15, 10},
        {"k = 0 magnetism, basis", {.jbt = 10, .isy = -2, .magmat = 1}, false, 0, "Basis", 20, 20},
        {"irreps with vectors: no k = 0 part", {.jbt = 10, .magmat = 1, .nvk = 2, .icod = 1}, false, 0, "Crystal", 5, -1},
        {"magnetic group", {.jbt = 10, .hel = 2, .icod = 1, .mag_group = true}, false, 0, "Crystal, Magnetic", 15, 10},
        {"satellite", {.jbt = 10, .hel = 2, .ihkl = 1, .icod = 1}, false, 0, "Helical", 30, 30},
        {"modulated, fundamental", {.jbt = 15, .ihkl = 0}, false, 0, "Modulated", 8, -1},
        {"modulated, structural wave", {.jbt = -15, .ihkl = 1, .modul = true}, false, 0, "Modulated", 8, -1},
        {"modulated, magnetic wave", {.jbt = 15, .hel = 2, .magmat = 1, .ihkl = 1, .mag_k = true}, false, 0,
         "Magnetic", 10, 10},
        {"modulated, magnetic wave without irreps", {.jbt = 15, .ihkl = 1, .mag_k = true}, false, 0, "", 0, -1},
        {"modulated, neither wave", {.jbt = 15, .ihkl = 1}, false, 0, "", 0, -1},
        {"Laue: modulated computes nothing", {.jbt = 15}, true, 0, "", -1, -1},
        {"Laue: nuclear and magnetic modes", {.jbt = -6}, true, 0, "NucMagModes", 7, 4},
        {"Laue: fundamental without codes", {.jbt = 10, .itype = 2}, true, 0, "Crystal", 5, -1},
        // The moments of a magnetic-group phase live in the group: no flipping-ratio test on Laue data.
        {"Laue: own magnetic operators", {.jbt = -10, .isy = 2, .itype = 2}, true, 0, "NucMag", 7, 4},
        {"Laue: satellite", {.jbt = -10, .ihkl = 0}, true, 2, "Magnetic v2", 10, 10},
        {"Laue: magnetic", {.jbt = 1}, true, 1, "Magnetic v1", 10, 10},
        {"powder: nuclear without codes", {.jbt = 10, .icod = -1}, false, 0, "Crystal", 5, -1, true},
        {"powder: k = 0 magnetism", {.jbt = 10, .magmat = 1}, false, 0, "Crystal, Magnetic", 15, 10, true},
        {"powder: magnetic group", {.jbt = -10, .mag_group = true}, false, 0, "Crystal, Magnetic", 15, 10, true},
        {"powder: satellite", {.jbt = 10, .magmat = 1, .nvk = 1, .ihkl = 1}, false, 0, "Magnetic", 10, 10, true},
        {"powder: no flipping ratios", {.jbt = 10, .itype = 2}, false, 0, "Crystal", 5, -1, true},
        {"powder: own magnetic operators", {.jbt = 10, .isy = 2}, false, 0, "NucMag", 7, 4, true},
    };
    // Each case gets its own state and recorder, so neither switches nor recorded calls carry over
    // from the row before.
    for (const auto& kc : cases) {
        auto st = sfac_test::New_State();
        apply(*st, kc.s);
        // The magnetic part goes to the caller's store, never into the background column.
        for (int i = 1; i <= st->Dyn.BK.extent(1); ++i) st->Dyn.BK(i, 1) = 123.0f;
        Recorder rec;
        Sfac_Call c;
        c.powder = kc.powder;
        // No recording kernel returns a negative value, so a -1 that survives the call proves that
        // nothing was written.
        float result = -1.0f, store = -1.0f;
        // The empty braces stand for no trace, and rec.k takes the place of the engine's own
        // kernel table.
        if (kc.laue) refine::Sfac_Dispatch_Laue(*st, c, kc.vector, result, &store, {}, rec.k);
        else refine::Sfac_Dispatch_Intensity(*st, c, result, &store, {}, rec.k);
        EXPECT_EQ(joined(rec.calls), kc.calls) << kc.what;
        EXPECT_FLOAT_EQ(result, kc.result) << kc.what;
        EXPECT_FLOAT_EQ(store, kc.store) << kc.what;
        for (int i = 1; i <= st->Dyn.BK.extent(1); ++i) EXPECT_EQ(st->Dyn.BK(i, 1), 123.0f) << kc.what;
    }
}

TEST(SfacDispatch, ChiralMixAndItsDerivative) {
    auto st = sfac_test::New_State();
    apply(*st, {.jbt = 1, .not_minus_k = true});
    st->Ctl.MAXS = 9;
    // Profile parameter 39 is the chiral fraction f. Its code 7 makes it refined parameter 7, so
    // its derivative is expected in d[7], with the multiplier 1 leaving it unscaled.
    st->PP.Prof_Code(1, 39, 1) = 7;
    st->PP.Prof_Mult(1, 39, 1) = 1.0f;
    for (float f : {0.0f, 0.25f}) {
        st->PP.Prof_Par(1, 39, 1) = f;
        Recorder rec;
        // The array is indexed by parameter number from 1, so nine parameters need ten entries and
        // entry 0 is unused.
        std::vector<float> d(10, 0.0f);
        Sfac_Call c;
        c.deriv = d.data();
        float result = 0.0f;
        refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr, {}, rec.k);
        // Both chiralities must run even at f = 0. Skipping the one with zero weight would keep
        // the intensity right but lose the derivative I- - I+, and the fraction could then not be
        // refined away from zero.
        EXPECT_EQ(joined(rec.calls), "Magnetic, Magnetic-");
        // With f = 0.25 this is 0.75 x 10 + 0.25 x 110 = 35.
        EXPECT_FLOAT_EQ(result, (1 - f) * 10.0f + f * 110.0f);
        EXPECT_FLOAT_EQ(d[7], 100.0f); // I- - I+, also with a zero fraction
    }
}

// Builds n domains whose matrices are markers for the recording kernels, not real rotations: the
// first rows are (1, 0, 0), (2, 1, 0), (3, 0, 0) and so on. The populations are not normalised;
// the expected results use them as they stand.
refine::Magdom_Set_Type domain_set(int n, bool chiral, bool twin, bool translations) {
    refine::Magdom_Set_Type s;
    s.N_Dom = n;
    s.Chiral = chiral;
    s.Twin = twin;
    s.Crys_Op = translations;
    for (int j = 0; j < n; ++j) {
        auto& d = s.Dom[std::size_t(j)];
        d.Dom_Rot = {{{j + 1, j % 2, 0}, {0, 1, 0}, {0, 0, 1}}};
        d.Dom_Trans = {0.5f, 0.0f, 0.0f};
        // Two populations per domain, one for each chirality: domain 2 has 0.2 and 0.1. The second
        // one counts only in a chiral set.
        d.Dom_Pop = {0.1f * float(j + 1), 0.05f * float(j + 1)};
        // Parameter numbers run in pairs, 1 and 2 for the first domain, 3 and 4 for the second, so
        // three domains fill the numbers 1 to 6.
        d.Dom_Num = {float(2 * j + 1), float(2 * j + 2)};
        d.Dom_Code = {1.0f, 1.0f};
    }
    return s;
}

struct Domain_Case {
    const char* what;
    Phase_Kind s;
    refine::Magdom_Set_Type set;
    const char* calls;
    float result;
    // A population's derivative is its domain's intensity minus that of the last one, which has no
    // derivative of its own. Three domains without chirality give 11 - 13 and 14 - 13 at
    // parameters 1 and 3; a chiral pair subtracts 114, the opposite chirality of domain 2, from
    // the other three.
    std::vector<float> deriv; // parameters 1..6
};

TEST(SfacDispatch, DomainSets) {
    // Magnetic domain values: 10 + R11 + 2 R12 (+100 opposite chirality): j = 1: 11, j = 2: 14, j = 3: 13.
    const Domain_Case cases[] = {
        {"one domain", {.jbt = 1}, domain_set(1, false, false, false), "Magnetic D10", 0.1f * 11, {0, 0, 0, 0, 0, 0}},
        {"three domains, twin, translations", {.jbt = 1}, domain_set(3, false, true, true),
         "Magnetic D10 t T, Magnetic D21 t T, Magnetic D30 t T", 0.1f * 11 + 0.2f * 14 + 0.3f * 13,
         {11 - 13, 0, 14 - 13, 0, 0, 0}},
        {"basis functions take no translation", {.jbt = 1, .isy = -2}, domain_set(2, false, false, true),
         "Basis D10, Basis D21", 0.1f * 21 + 0.2f * 24, {21 - 24, 0, 0, 0, 0, 0}},
        {"chiral set", {.jbt = -1}, domain_set(2, true, false, false),
         "Magnetic D10, Magnetic- D10, Magnetic D21, Magnetic- D21",
         0.1f * 11 + 0.05f * 111 + 0.2f * 14 + 0.1f * 114, {11 - 114, 111 - 114, 14 - 114, 0, 0, 0}},
        {"k = 0 part of a crystal and magnetic phase: no chirality, no derivatives",
         {.jbt = 10, .magmat = 1, .icod = 1}, domain_set(2, true, false, false),
         "Crystal, Magnetic D10, Magnetic D21", 5 + 0.1f * 11 + 0.2f * 14, {0, 0, 0, 0, 0, 0}},
        {"nuclear and magnetic modes", {.jbt = -6}, domain_set(2, true, false, true), "NucMagModes D1 t, NucMagModes D2 t",
         3 + 0.1f * 5 + 0.2f * 6, {5 - 6, 0, 0, 0, 0, 0}},
        {"own magnetic operators: no derivatives", {.jbt = 10, .isy = 2}, domain_set(2, false, false, false),
         "NucMag D1, NucMag D2", 3 + 0.1f * 5 + 0.2f * 6, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& dc : cases) {
        auto st = sfac_test::New_State();
        apply(*st, dc.s);
        st->Rec.Magdom_Set = {dc.set};
        // The index counts from 1, and 0 means that the phase has no domain set.
        st->Ph.MAGDOM_INDEX(1) = 1;
        st->Ctl.MAXS = 6;
        Recorder rec;
        std::vector<float> d(7, 0.0f);
        Sfac_Call c;
        c.deriv = d.data();
        float result = 0.0f, store = -1.0f;
        refine::Sfac_Dispatch_Intensity(*st, c, result, &store, {}, rec.k);
        EXPECT_EQ(joined(rec.calls), dc.calls) << dc.what;
        EXPECT_NEAR(result, dc.result, 1e-4f) << dc.what;
        for (int p = 1; p <= 6; ++p) EXPECT_NEAR(d[std::size_t(p)], dc.deriv[std::size_t(p - 1)], 1e-4f) << dc.what << " " << p;
    }
}

// The kernels' own derivatives enter the result with the weight their value has: (1 - f) and f of the
// chiral mix, the populations of a domain set. A kernel that adds 1 (2 with the opposite chirality)
// to parameter 9 shows the weights.
TEST(SfacDispatch, KernelDerivativesCarryTheWeightOfTheirValue) {
    refine::Sfac_Kernels k;
    // Only this kernel is replaced, since both phases below are of kind 1 and reach no other. It
    // adds to the derivative, as the real kernels do, instead of assigning it.
    k.Magnetic = [](refine::Engine_State&, const Sfac_Call& c, const Sfac_Mag_Options& o, float& r) {
        r = 1.0f;
        if (c.deriv) c.deriv[9] += o.opposite_chirality ? 2.0f : 1.0f;
    };
    auto st = sfac_test::New_State();
    st->Ctl.MAXS = 9;
    apply(*st, {.jbt = 1, .not_minus_k = true});
    st->PP.Prof_Par(1, 39, 1) = 0.25f;
    std::vector<float> d(10, 0.0f);
    Sfac_Call c;
    c.deriv = d.data();
    float result = 0.0f;
    refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr, {}, k);
    // The weighted sum is 0.75 + 0.5 = 1.25. Unweighted kernel derivatives would give 3.
    EXPECT_FLOAT_EQ(d[9], 0.75f * 1.0f + 0.25f * 2.0f);

    auto sd = sfac_test::New_State();
    sd->Ctl.MAXS = 9;
    apply(*sd, {.jbt = 1});
    sd->Ph.MAGDOM_INDEX(1) = 1;
    sd->Rec.Magdom_Set.push_back(domain_set(3, true, false, false));
    // The array still holds 1.25 from the chiral mix, and the kernel adds to the same parameter.
    std::fill(d.begin(), d.end(), 0.0f);
    refine::Sfac_Dispatch_Intensity(*sd, c, result, nullptr, {}, k);
    float want = 0.0f;
    // Each domain contributes 0.1 j x 1 + 0.05 j x 2 = 0.2 j, so the three together give 1.2.
    for (int j = 1; j <= 3; ++j) want += 0.1f * float(j) * 1.0f + 0.05f * float(j) * 2.0f;
    EXPECT_NEAR(d[9], want, 1e-6f);
}

TEST(SfacDispatch, DomainTrace) {
    auto st = sfac_test::New_State();
    apply(*st, {.jbt = 1});
    st->Rec.Magdom_Set = {domain_set(2, true, false, false)};
    st->Ph.MAGDOM_INDEX(1) = 1;
    std::vector<std::string> lines;
    refine::Sfac_Trace trace = [&](std::string_view l) { lines.emplace_back(l); };
    Recorder rec;
    Sfac_Call c;
    c.H = {1.0f, -2.0f, 0.5f};
    float result = 0.0f;
    struct When {
        int hkl, cycle;
        std::size_t records;
    };
    // A record needs both Hkl equal to 10 and the first cycle; the other two rows each break one
    // of these conditions.
    for (const When w : {When{10, 1, 1}, When{10, 2, 0}, When{0, 1, 0}}) {
        lines.clear();
        st->Pat.Hkl(1) = w.hkl;
        st->Ctl.Cycle_Now = w.cycle;
        refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr, trace, rec.k);
        EXPECT_EQ(lines.size(), w.records) << w.hkl << " " << w.cycle;
    }
    st->Pat.Hkl(1) = 10;
    st->Ctl.Cycle_Now = 1;
    lines.clear();
    refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr, trace, rec.k);
    ASSERT_EQ(lines.size(), 1u);
    // H, M, I1(1..2), I2(1..2).
    EXPECT_FLOAT_EQ(result, 20.85f);
    // The three indices take 7 columns with two decimals, the values after them 10 columns with
    // four. The total is 0.1 x 11 + 0.05 x 111 + 0.2 x 14 + 0.1 x 114 = 20.85, and all values of
    // the first chirality come before those of the second.
    EXPECT_EQ(lines[0], "   1.00  -2.00   0.50   20.8500   11.0000   14.0000  111.0000  114.0000");
    // 24 chiral domains: 49 values, the last on a line of its own laid out from the start.
    st->Rec.Magdom_Set = {domain_set(24, true, false, false)};
    lines.clear();
    refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr, trace, rec.k);
    ASSERT_EQ(lines.size(), 2u);
    // The layout starts again on the new line, so the leftover value lands in the first index
    // field and is 7 wide, not 10.
    EXPECT_EQ(lines[1].size(), 7u);
    // A branch without a domain set writes no record.
    st->Ph.MAGDOM_INDEX(1) = 0;
    // The 24 domains are still stored in the state; clearing the index alone is enough to turn
    // them off.
    lines.clear();
    refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr, trace, rec.k);
    EXPECT_TRUE(lines.empty());
}

// The engine's table: every kernel runs, none stops.
TEST(SfacDispatch, EngineKernelsRun) {
    // Flipping ratios of a phase without atoms: the kernel runs and gives R = 1.
    {
        auto st = sfac_test::New_State();
        refine::Capture_Messages cap;
        st->Msg = cap.iface();
        apply(*st, {.jbt = 10, .itype = 2});
        Sfac_Call c;
        float result = 0.0f;
        // No kernel table is passed, so the engine's own one is used, here and in the calls below.
        EXPECT_NO_THROW(refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr));
        EXPECT_EQ(result, 1.0f);
    }

    // Jbt 0 reaches the crystal kernel with the call's arguments.
    auto st = sfac_test::New_State();
    // One atom with unit weight in P 1 gives |exp(i phi)|^2 = 1 at any position and any
    // reflection, so the expected value needs no reference data.
    ASSERT_TRUE(sfac_test::Load_Case(*st, {"one atom", " P 1", true, 1.54, {{"C", {0.1, 0.2, 0.3}, 0.0, 1.0, {}, {}, 0.0, 0.0}}, {}}, 1));
    st->PP.Atom_Scat(1, 1, 1) = 0; // f = 1
    Sfac_Call c;
    c.nsym = 1;
    // With no atoms the crystal kernel returns 0, so a result of 1 also shows that the atom count
    // reached it.
    c.nat = 1;
    c.H = {1, 2, 3};
    c.s2 = 0.1f;
    float result = 0.0f;
    refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr);
    EXPECT_FLOAT_EQ(result, 1.0f);
    // Jbt 4 reaches the rigid-group kernel: a free atom (no digit in its label) scatters the same.
    st->Ph.Jbt(1) = 4;
    st->At.Atom_Label(1) = "C";
    // Cleared because the crystal kernel has just left the same expected 1 here; a rigid-group
    // kernel that wrote nothing would otherwise pass.
    result = 0.0f;
    refine::Sfac_Dispatch_Intensity(*st, c, result, nullptr);
    EXPECT_FLOAT_EQ(result, 1.0f);
}

} // namespace
