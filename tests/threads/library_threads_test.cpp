// Eight threads at once on different inputs, each result compared with the one the same call gives
// in a single thread: the profile functions, the table look-ups, the reflection generators, the
// k-vector group, the condition search, the tolerance tests, Set_SpaceGroup, the magnetic data base,
// the TSL magnetic block, the random deviates and the unit registry. Equality is exact: the same code
// on the same input must give the same bits whatever other threads do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "peer_skip.hpp"

#include "cell/crystal_cell.hpp"
#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "magnetic/magnetic_group_description.hpp"
#include "magnetic/magnetic_group_listings.hpp"
#include "magnetic/magnetic_tsl.hpp"
#include "magnetic/magsym_from_db.hpp"
#include "math/install_folder.hpp"
#include "math/random_continuous.hpp"
#include "math/random_discrete.hpp"
#include "math/random_source.hpp"
#include "math/tolerance.hpp"
#include "math/units.hpp"
#include "reflections/axial_divergence.hpp"
#include "reflections/hkl_conditions.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/kvector_group.hpp"
#include "reflections/peak_shapes.hpp"
#include "reflections/spherical_harmonics.hpp"
#include "reflections/tof_shapes.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/hall_from_generators.hpp"
#include "symtab/settings_table.hpp"
#include "tables/anomalous_table.hpp"
#include "tables/element_lookups.hpp"
#include "tables/element_table.hpp"
#include "tables/magnetic_form_tables.hpp"
#include "tables/xray_form_table.hpp"

namespace {

// The input tables of the jobs below (Groups, Generators, numbers, settings and the label arrays)
// hold eight entries indexed by k. A larger count would read past their ends, and a smaller one
// would leave the last inputs untested.
constexpr int Threads = 8;
#if defined(__SANITIZE_THREAD__)
// The race detector needs the overlap, not the volume.
constexpr int Rounds = 3;
constexpr int Profile_Calls = 2000;
#else
// Repeats per thread, not in total: with eight threads a job runs 160 times in the pool against 8
// times in the single-thread pass.
constexpr int Rounds = 20;
// A shared cache gave a few hundred wrong values in 200,000 calls: enough to fail every run.
constexpr int Profile_Calls = 100000;
#endif

// Everything one job returns, as bits: a float is kept by its bit pattern so that -0 and NaN compare.
using Trace = std::vector<std::uint64_t>;
void put(Trace& t, float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    t.push_back(b);
}
// The overloads take float, long long or string. An int, bool or enum passed as it is would be
// ambiguous between the first two, hence the casts to long long at the calls.
void put(Trace& t, long long v) { t.push_back(static_cast<std::uint64_t>(v)); }
// The length goes in first so that neighbouring strings cannot run together: "ab","c" gives
// 2,a,b,1,c while "a","bc" gives 1,a,2,b,c.
void put(Trace& t, const std::string& s) {
    put(t, static_cast<long long>(s.size()));
    for (char c : s) put(t, static_cast<long long>(c));
}

// Runs job(k) for k = 0..7 in one thread, then each k in its own thread Rounds times over, all at
// once, and compares every trace with the single-thread one.
void expect_same_in_threads(const std::function<Trace(int)>& job) {
    std::vector<Trace> single(Threads);
    // These runs share the calling thread, so job(k) starts with whatever thread-local state
    // job(k-1) left, while a worker starts fresh and then sees its own leftovers. A job must
    // therefore set every switch, seed or tolerance its results depend on, or it fails without any
    // race.
    for (int k = 0; k < Threads; ++k) single[k] = job(k);
    // Each worker writes only its own element, so no lock is needed. The element type must stay
    // one with separate storage for each entry; vector<bool> packs its bits and would itself race.
    std::vector<int> mismatches(Threads, 0);
    std::vector<std::thread> pool;
    // k is captured by value because the loop goes on changing it while the threads run. The rest
    // is captured by reference, which holds since all workers are joined before this function
    // returns.
    for (int k = 0; k < Threads; ++k)
        pool.emplace_back([&, k] {
            for (int r = 0; r < Rounds; ++r)
                if (job(k) != single[k]) ++mismatches[k];
        });
    // The join orders each worker's writes before the reads below. It also leaves the expectations
    // to the calling thread, which reports one count for each input.
    for (std::thread& t : pool) t.join();
    for (int k = 0; k < Threads; ++k) EXPECT_EQ(mismatches[k], 0) << "input " << k;
}

class LibraryThreads : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite and with no worker started, so this call is
    // not part of what the threads do at the same time.
    static void SetUpTestSuite() { TSML_Group_Tables::Init_Settings_Table(); }
};

// The geometry cache of one thread's peak must not be another thread's: two peaks far apart make
// every call of the other thread rebuild it.
TEST_F(LibraryThreads, AxialDivergenceProfileKeepsEachThreadsPeak) {
    const std::array<float, 2> tth0{10.0f, 150.0f};
    // The reference values are computed one after the other before any worker exists, with the
    // same arguments the threads use later: the points 9.95 and 149.95, each 0.05 below its peak.
    std::array<std::array<float, 6>, 2> expected{};
    for (int p = 0; p < 2; ++p) {
        auto& e = expected[p];
        TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(0.5f, 0.1f, 0.02f, 0.01f, tth0[p] - 0.05f, tth0[p], e[0], e[1], e[2],
                                                 e[3], e[4], e[5], true, false);
    }
    std::array<int, 2> wrong{};
    std::vector<std::thread> pool;
    for (int p = 0; p < 2; ++p)
        pool.emplace_back([&, p] {
            for (int i = 0; i < Profile_Calls; ++i) {
                std::array<float, 6> v{};
                TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(0.5f, 0.1f, 0.02f, 0.01f, tth0[p] - 0.05f, tth0[p], v[0],
                                                         v[1], v[2], v[3], v[4], v[5], true, false);
                // Compares with the floats' own ==, not by bits as a Trace does: a NaN would count
                // as wrong on every call, and -0 would equal 0.
                if (v != expected[p]) ++wrong[p];
            }
        });
    for (std::thread& t : pool) t.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

TEST_F(LibraryThreads, ProfileFunctions) {
    using namespace TSML_Peak_Shapes;
    expect_same_in_threads([](int k) {
        Trace t;
        // The peaks lie 19 apart, from 12 for k = 0 to 145 for k = 7, and S_L grows from 0.01 to
        // 0.024, so a value taken from another thread's peak or asymmetry belongs to different
        // arguments.
        const float tth0 = 12.0f + 19.0f * static_cast<float>(k);
        const float S_L = 0.01f + 0.002f * static_cast<float>(k), D_L = 0.008f;
        // Belongs to this one call of the job and is handed over explicitly. The overload without
        // it is called on the same points, so that both ways of keeping the geometry run side by
        // side.
        Asym_Cache_Type cache;
        std::vector<float> grid, points(40);
        // Forty points from tth0 - 1 to about tth0 + 0.56, so both sides of the peak are covered,
        // the lower side further out.
        for (int i = 0; i < 40; ++i) grid.push_back(tth0 - 1.0f + 0.04f * static_cast<float>(i));
        for (float x : grid) {
            std::array<float, 6> v{}, w{};
            Asym_Axial_PseudoVoigt(0.4f, 0.12f, S_L, D_L, x, tth0, v[0], v[1], v[2], v[3], v[4], v[5], true, false);
            Asym_Axial_PseudoVoigt(cache, 0.4f, 0.12f, S_L, D_L, x, tth0, w[0], w[1], w[2], w[3], w[4], w[5], true,
                                   true);
            for (float f : v) put(t, f);
            for (float f : w) put(t, f);
            float d1, d2, d3, pv;
            PseudoVoigt_Peak(x, tth0, 0.3f, 0.1f, d1, d2, d3, pv);
            put(t, pv);
        }
        // The cache goes in as the loop above left it, not fresh, so the whole-profile call is
        // also tried on a cache already in use.
        Asym_Axial_Profile_Points(cache, grid, points, tth0, 0.4f, 0.12f, S_L, D_L);
        for (float f : points) put(t, f);

        // The Lorentzian switch is the thread's own.
        TSML_Tof_Shapes::Tof_Lorentzian_Switch = k % 2 == 1;
        // The argument runs from -20 to 18 in steps of 2, on both sides of zero. The switch set
        // above stays in force on this thread until the next job sets it, which each job does
        // before these calls.
        for (int i = 0; i < 20; ++i) {
            float value = 0;
            TSML_Tof_Shapes::Tof_Shape_Deriv d;
            TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(-20.0f + 2.0f * static_cast<float>(i), 0.05f, 0.02f, 8.0f, 0.3f, value,
                                                 &d);
            put(t, value);
            put(t, d.d_alpha);
        }
        // So is the last harmonic direction (l = 0 leaves it as it was, so the loop starts at 1).
        const std::array<float, 3> u{1.0f + static_cast<float>(k), 0.5f, 2.0f};
        // Takes m from 0 to l for each l, 27 pairs in all. Last_Direction is read straight after
        // each call, so a direction written by another thread in between would show in the trace.
        for (int l = 1; l <= 6; ++l)
            for (int m = 0; m <= l; ++m) {
                put(t, TSML_Harmonics::Real_Harmonic_Norm(l, m, 1, u));
                for (float c : TSML_Harmonics::Last_Direction) put(t, c);
            }
        return t;
    });
}

TEST_F(LibraryThreads, TableLookUps) {
    using namespace TSML_Element_Tables;
    // Static, like the other tables here, so that the job can use them without a capture; the
    // lambda below has none. The labels mix upper and lower case on purpose of the look-up, and
    // each k asks for a different row.
    static const std::array<const char*, 8> xray{"fe+3", "o", "cu", "Si", "h-1", "U+6", "cv", "na+1"};
    static const std::array<const char*, 8> anomalous{"Fe", "o", "Cu", "si", "h", "u", "Mo", "na"};
    static const std::array<const char*, 8> magnetic{"MFE3", "mco2", "MNI2", "MMN2", "JHO2", "MCU2", "MCR3", "JDY3"};
    static const std::array<const char*, 8> element{"Fe", "O2-", "Cu", "Si4+", "H", "U", "Ba", "Na+"};
    expect_same_in_threads([](int k) {
        Trace t;
        if (const Xray_Form_Type* x = Find_Xray_Form(Xray_Form_Table_Rows(), xray[k])) {
            for (int i = 0; i <= 20; ++i) {
                const float s2 = 0.01f * static_cast<float>(i * i);
                // Sums four Gaussian terms on the constant C, with s2 from 0 to 4. At i = 0 each
                // exponential is 1, so the first value put is C plus the four A coefficients.
                float f = x->C;
                for (int j = 0; j < 4; ++j) f += x->A[j] * std::exp(-x->B[j] * s2);
                put(t, f);
            }
        } else {
            // A label that is not found leaves a mark of its own. The two look-ups below add
            // nothing in that case, which still shows, because traces of different length are
            // unequal.
            put(t, -1LL);
        }
        if (const Anomalous_Type* a = Find_Anomalous(Anomalous_Table_Rows(), anomalous[k]))
            for (int j = 0; j < 5; ++j) {
                put(t, a->Fp[j]);
                put(t, a->Fpp[j]);
            }
        if (const Magnetic_Form_Type* m = Find_Magnetic_Form(Magnetic_J0_Table_Rows(), magnetic[k]))
            for (float c : m->Coeff) put(t, c);
        const std::span<const Element_Type> rows(Element_Table_Rows());
        put(t, Elem_Atomic_Weight(rows, element[k]));
        put(t, Elem_Covalent_Radius(rows, element[k]));
        put(t, Elem_Ionic_Radius(rows, element[k], 2));
        // The forms that read the loaded table, while other threads load and release it.
        if (k % 4 == 0)
            for (int i = 0; i < 10; ++i) {
                // Threads 0 and 4 load and release the table ten times a round. The reads below
                // may thus meet it loaded or released, and must give the single-thread result in
                // either state.
                Load_Element_Table();
                Free_Element_Table();
            }
        put(t, Elem_Atomic_Weight(element[k]));
        put(t, Elem_Scattering_Length(element[k]));
        std::string symbol(2, ' ');
        int z = 0;
        Elem_Symbol_From_Label(element[k], symbol, z);
        put(t, symbol);
        put(t, static_cast<long long>(z));
        return t;
    });
}

// The order matters to the reflection test, which picks its cell by index: entries 2 and 4 get a
// hexagonal cell, 0 and 6 a monoclinic one. Moving an entry means changing the conditions there as
// well.
const std::array<const char*, 8> Groups{"P 1 21/c 1", "F d -3 m", "P 63/m m c", "I 41/a m d", "R -3 c", "P n m a",
                                       "C 1 2/c 1", "P 4/n b m"};

// Joins the fields without separators, since the text is only compared with another one made the
// same way. The operators enter in their stored order, so a changed order counts as a difference.
std::string group_summary(const TSML_Symmetry::SpaceGroup_Type& g) {
    std::string s = std::to_string(g.Number) + g.HM_Symbol.str() + g.Hall_Symbol.str() + g.Laue_Class.str() +
                    std::to_string(g.Multiplicity) + std::to_string(g.Centric_Code);
    for (const auto& op : g.Op_Texts) s += op.str();
    return s;
}

TEST_F(LibraryThreads, SetSpaceGroup) {
    expect_same_in_threads([](int k) {
        Trace t;
        TSML_Symmetry::SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(Groups[k], g);
        // The error state is read on the thread that made the call, before another library call
        // could change it, and is part of the trace: a failure in one run and a success in another
        // is a mismatch.
        put(t, static_cast<long long>(TSML_Symmetry::Err_Symmetry.Err_Flag));
        put(t, group_summary(g));
        return t;
    });
}

// Groups from generators: the closure, the Hall symbol derived for them and rebuilt for the check, the
// settings row found and its Wyckoff positions, and the same symbol derived again for the record.
TEST_F(LibraryThreads, SetSpaceGroupFromGenerators) {
    static const std::array<std::vector<std::string>, 8> Generators{{
        {"-x,y+1/2,-z+1/2", "-x,-y,-z"},
        {"x-y,x,z+1/6", "x-y,-y,-z"},
        {"-x+1/4,y,-z"},
        {"y,x,-z"},
        {"-y,x-y,z", "-x,-y,-z", "x+1/2,y+1/2,z"},
        {"z,x,y", "-x,-y,-z", "-y+1/4,x+1/4,z+1/4", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"},
        {"x+1/3,y+2/3,z", "-y,x-y,z"},
        {"-x,-y,z", "-x+1/2,y,-z+1/2", "-x,-y,-z", "x+1/2,y+1/2,z+1/2"},
    }};
    expect_same_in_threads([](int k) {
        Trace t;
        const std::vector<std::string>& gen = Generators[static_cast<std::size_t>(k)];
        TSML_Symmetry::SpaceGroup_Type g;
        // With an empty symbol and the mode "GEN" the group comes from the operator texts alone.
        // The count goes in beside the span and is taken from the same vector, one to five
        // generators here.
        TSML_Symmetry::Set_SpaceGroup("", g, std::span<const std::string>(gen), static_cast<int>(gen.size()),
                                      "GEN");
        put(t, static_cast<long long>(TSML_Symmetry::Err_Symmetry.Err_Flag));
        put(t, group_summary(g));
        put(t, g.Setting_Type.str());
        for (int i = 0; i < g.Wyckoff->Orbit_Count; ++i)
            for (const auto& p : g.Wyckoff->Orbits[static_cast<std::size_t>(i)].Positions) put(t, p);
        std::string hall;
        TSML_Symmetry::Hall_From_Generators(g, &hall);
        put(t, hall);
        return t;
    });
}

// A build leaves its Wyckoff positions to the first reader: eight threads reading copies of one record
// at once all get the block a record built alone gets.
TEST_F(LibraryThreads, WyckoffBlockOfOneRecordReadFirstInManyThreads) {
    for (const char* symbol : {"P m -3 m", "F d -3 m:2", "P 6/m m m", "I a -3 d"}) {
        TSML_Symmetry::SpaceGroup_Type named;
        TSML_Symmetry::Set_SpaceGroup(symbol, named);
        std::vector<std::string> texts;
        for (const auto& t : named.Op_Texts) texts.push_back(t.trimmed());
        std::reverse(texts.begin(), texts.end()); // another order than the row's: worked out when read
        // Makes a new record at each call whose Wyckoff block has not been read yet. The test
        // depends on this, since only the first read does the work.
        auto build = [&] {
            TSML_Symmetry::SpaceGroup_Type g;
            TSML_Symmetry::Set_SpaceGroup("", g, std::span<const std::string>(texts), static_cast<int>(texts.size()), "GEN");
            return g;
        };
        // Copied by value, because the record returned by build() ends with this statement and a
        // reference into it could dangle.
        const TSML_Symmetry::Wyckoff_Type alone = *build().Wyckoff;
        // Without orbits the comparisons below would only match one empty block with another, so
        // the test stops here instead of passing for nothing.
        ASSERT_GT(alone.Orbit_Count, 0) << symbol;
        for (int r = 0; r < Rounds; ++r) {
            // Built anew each round: once a record's block has been read, later rounds would find
            // it ready and no longer meet the first read.
            const TSML_Symmetry::SpaceGroup_Type shared = build();
            // Start gate: each thread counts itself in and waits until all eight have, so the
            // first reads fall close together rather than one after another as the threads start.
            std::atomic<int> ready{0};
            std::vector<int> wrong(Threads, 0);
            std::vector<std::thread> pool;
            for (int k = 0; k < Threads; ++k)
                pool.emplace_back([&, k] {
                    // Taken before the gate, so the copy is made while the block is still unread.
                    // Odd threads then read their copies and even ones the shared record, giving
                    // four readers of one object and four of its copies.
                    const TSML_Symmetry::SpaceGroup_Type copy = shared;
                    ready.fetch_add(1);
                    while (ready.load() < Threads) std::this_thread::yield();
                    if (!(*(k % 2 ? copy : shared).Wyckoff == alone)) ++wrong[static_cast<std::size_t>(k)];
                });
            for (std::thread& t : pool) t.join();
            for (int k = 0; k < Threads; ++k) EXPECT_EQ(wrong[static_cast<std::size_t>(k)], 0) << symbol << " thread " << k;
        }
    }
}

TEST_F(LibraryThreads, ReflectionGeneratorsAndGroupsOfK) {
    // The groups and cells are built once; the generators only read them.
    std::vector<TSML_Symmetry::SpaceGroup_Type> groups(Threads);
    std::vector<TSML_Crystal_Metrics::Cell_Type> cells(Threads);
    for (int k = 0; k < Threads; ++k) {
        TSML_Symmetry::Set_SpaceGroup(Groups[k], groups[k]);
        const float a = 5.0f + static_cast<float>(k);
        const bool hex = k == 2 || k == 4;
        const bool mono = k == 0 || k == 6;
        // For k = 2 this gives a = b = 7, c = 9.5 and a third angle of 120; for k = 0 it gives 5,
        // 6, 7.5 with a second angle of 104.
        TSML_Crystal_Metrics::Set_Cell({a, hex ? a : a + 1.0f, a + 2.5f}, {90.0f, mono ? 104.0f : 90.0f, hex ? 120.0f : 90.0f},
                                       cells[k]);
    }
    expect_same_in_threads([&](int k) {
        Trace t;
        std::vector<TSML_Hkl_Tools::Hkl_Type> refl(3000);
        int count = 0;
        TSML_Hkl_Tools::Refl_Unique_Sorted(cells[k], groups[k], true, 0.0f, 0.45f, "s", count, refl);
        put(t, static_cast<long long>(count));
        // The count is checked against the size of refl too, so that a count above the 3000 places
        // given cannot lead to a read past the end.
        for (int i = 0; i < count && i < static_cast<int>(refl.size()); ++i) {
            for (int h : refl[i].Hkl) put(t, static_cast<long long>(h));
            put(t, static_cast<long long>(refl[i].Mult));
            put(t, refl[i].S);
        }
        int lines = 0;
        std::vector<std::string> text;
        TSML_Hkl_Tools::Search_Extinctions(groups[k], lines, text);
        for (int i = 0; i < lines; ++i) put(t, text[i]);

        TSML_Kvectors::Group_K_Type gk;
        TSML_Kvectors::Build_Group_K({0.5f, 0.0f, 0.25f * static_cast<float>(k % 3)}, groups[k], gk);
        put(t, static_cast<long long>(gk.Little_Count));
        put(t, static_cast<long long>(gk.Star_Count));
        // The whole array is recorded, not just the first Star_Count entries. It lives outside gk,
        // so it has to be read on this thread before the next Build_Group_K call.
        for (int j = 0; j < TSML_Kvectors::Max_Arms; ++j) put(t, static_cast<long long>(TSML_Kvectors::Coset_Fill[j]));
        return t;
    });
}

TEST_F(LibraryThreads, TolerancesAreEachThreadsOwn) {
    expect_same_in_threads([](int k) {
        Trace t;
        // Neighbouring threads use tolerances a thousand times apart. The offset of x from 3 is
        // 0.0005 at i = 1, already beyond 1.0E-5, and reaches 0.01 only near i = 20, so a
        // tolerance leaking across changes many answers.
        TSML_Maths::Set_Tolerance(k % 2 == 0 ? 1.0E-5f : 0.01f);
        for (int i = 0; i < 50; ++i) {
            const float x = 3.0f + 0.0005f * static_cast<float>(i);
            put(t, static_cast<long long>(TSML_Maths::Is_Integral(x)));
            put(t, static_cast<long long>(TSML_Maths::Is_Integral(x, 0.002f)));
        }
        // The single-thread pass runs on the test's own thread, which goes on to later tests;
        // without this they would inherit the tolerance set here.
        TSML_Maths::Set_Default_Tolerance();
        return t;
    });
}

bool Installed_Data_Base_Present() {
    const std::string file = TSML_Host_System::Installed_File("magnetic_data.txt");
    return !file.empty() && std::filesystem::is_regular_file(file);
}

std::string magnetic_group_summary(const TSML_Mag_Structures::Magnetic_Space_Group_Type& g) {
    std::string s = std::to_string(g.shubnikov_number) + g.bns_symbol.str() + g.og_symbol.str() +
                    std::to_string(g.multiplicity) + std::to_string(g.num_reduced_ops) +
                    g.transform_from_standard.str() + g.parent_symbol.str();
    for (const auto& t : g.op_texts) s += t.str();
    for (const auto& t : g.mag_op_texts) s += t.str();
    return s;
}

// Groups built from the installed copy and listed from it, beside the forms without tables, which read
// the loaded copy while one thread loads and releases it (and Mxmymz_Op, one per thread).
TEST_F(LibraryThreads, MagneticDataBase) {
    // The macro contains a return, so it has to stand in the test body itself, and it comes before
    // any worker is started.
    if (!Installed_Data_Base_Present()) TESSERA_PEER_SKIP() << "generated magnetic_data.txt is absent";
    using namespace TSML_Mag_Database;
    // An assertion and not an expectation, because the jobs use group numbers up to 1651, which
    // need the full table.
    ASSERT_EQ(Installed_Magnetic_Database().Groups.size(), 1651u) << Err_Mag_Database.message();
    static const std::array<int, 8> numbers{3, 57, 300, 661, 1000, 1250, 1400, 1651};
    static const std::array<const char*, 8> settings{"", "a,b,c;1/4,0,0", "", "2a,b,c;0,0,0",
                                                     "", "a,b,c;0,0,1/2", "", "b,c,a;0,0,0"};
    expect_same_in_threads([](int k) {
        Trace t;
        const Magnetic_Database_Tables& db = Installed_Magnetic_Database();
        put(t, static_cast<long long>(Err_Mag_Db));
        TSML_Mag_Structures::Magnetic_Space_Group_Type g;
        TSML_Mag_Structures::Set_Magnetic_Space_Group(db, std::to_string(numbers[k]), settings[k], g, std::nullopt,
                                                      k % 2 == 1);
        put(t, static_cast<long long>(TSML_Mag_Structures::Err_Mag_Structures.Err_Flag));
        put(t, magnetic_group_summary(g));
        std::ostringstream unit, console, text, records;
        write_magnetic_data(db, numbers[k], console, &unit, nullptr, nullptr, std::nullopt, "OG", k % 2 == 1);
        Write_Magnetic_Group_Text(db, numbers[k], text, console);
        Write_Magnetic_Group_Records(db, numbers[k], records, console);
        put(t, unit.str());
        put(t, text.str());
        put(t, records.str());
        put(t, console.str());

        // The forms reading the module's copy give the same, loaded or not.
        if (k == 0) {
            // Only thread 0 loads and releases the module's copy, while the others call the forms
            // that read it. The error flag is recorded straight after the load, before the
            // release.
            Read_Magnetic_Database();
            put(t, static_cast<long long>(Err_Mag_Db));
            Free_Magnetic_Database();
        }
        // Matches the k % 2 == 1 passed as the last argument to write_magnetic_data above, so that
        // the form without tables is asked for the same listing.
        Mxmymz_Op = k % 2 == 1;
        std::ostringstream unit2, console2, text2;
        write_magnetic_data(numbers[k], console2, &unit2, nullptr, nullptr, std::nullopt, "OG");
        Write_Magnetic_Group_Text(numbers[k], text2, console2);
        // What enters the trace is whether the two listings agree, 1 or 0, and the test then
        // requires that answer to be the same as in the single-thread run.
        put(t, static_cast<long long>(unit2.str() == unit.str()));
        put(t, static_cast<long long>(text2.str() == text.str()));
        put(t, console2.str());
        (void)Mag_Db_Group_Ready(numbers[k]); // loaded or not by now: the call must only not race
        (void)Mag_Db_Hexagonal_Group(numbers[k]);
        Mxmymz_Op = false;
        TSML_Mag_Structures::Magnetic_Space_Group_Type g2;
        TSML_Mag_Structures::Set_Magnetic_Space_Group(std::to_string(numbers[k]), settings[k], g2, std::nullopt,
                                                      k % 2 == 1);
        put(t, static_cast<long long>(magnetic_group_summary(g2) == magnetic_group_summary(g)));
        return t;
    });
}

// The spherical components of a TSL magnetic block are converted with each call's own cell.
TEST_F(LibraryThreads, TslMagneticBlockKeepsItsCell) {
    expect_same_in_threads([](int k) {
        Trace t;
        TSML_Crystal_Metrics::Cell_Type cell;
        // The first edge runs from 4.0 to 4.7 and the last angle from 90 to 111, so each thread
        // converts the same moment in a different cell, and components worked out with another
        // thread's cell would differ.
        TSML_Crystal_Metrics::Set_Cell({4.0f + 0.1f * static_cast<float>(k), 5.0f, 7.0f},
                                       {90.0f, 90.0f, 90.0f + 3.0f * static_cast<float>(k)}, cell);
        TSML_Structure_Files::File_Lines_Type f;
        f.Lines = {"Title test", "mag_structure", "spherical", "matom Fe1 MFE3 0 0 0 0.5 1",
                   "skp 1 1 2.0 30.0 70.0 1.0 90.0 90.0 0.0", "end_mag"};
        f.Line_Count = static_cast<int>(f.Lines.size());
        auto S = std::make_unique<TSML_Mag_Structures::Magnetic_Structure_Type>();
        TSML_Atoms::Mag_Atom_List_Type A;
        std::ostringstream echo;
        int first = 0, last = 0;
        TSML_Mag_Structures::Read_Tsl_Magnetic_Structure(f, first, last, *S, A, nullptr, nullptr, &cell, echo);
        put(t, static_cast<long long>(TSML_Mag_Structures::Err_Mag_Structures.Err_Flag));
        // A failed read may leave no atom to index. The error flag is already in the trace, so the
        // skipped values do not hide the failure.
        if (!A.Atoms.empty()) {
            for (float c : A.Atoms[0].SkR[0]) put(t, c);
            for (float c : A.Atoms[0].SkI[0]) put(t, c);
            put(t, static_cast<long long>(TSML_Atoms::Mag_Form_Index(A.Atoms[0])));
        }
        return t;
    });
}

// Each thread draws its own sequence from the default seed, set-up values of First included.
TEST_F(LibraryThreads, RandomDeviatesAreEachThreadsOwn) {
    expect_same_in_threads([](int k) {
        Trace t;
        // Brings each round back to the same start; without it the second round would go on from
        // where the first one ended and never match.
        TSML_Random::Reset_Random_Seed();
        // Odd threads replace the default seed by their own, {3, 1003} for k = 3, while even ones
        // keep the default.
        if (k % 2 == 1) TSML_Random::Put_Random_Seed(std::array<int, 2>{k, 1000 + k});
        for (int i = 0; i < 200; ++i) put(t, TSML_Random::U());
        for (int i = 0; i < 50; ++i) {
            float x = 0;
            TSML_Random::random_Normal(x);
            put(t, x);
            // The flag is true only at i = 0, with later draws relying on values kept from that
            // call. The parameter depends on k, so kept values shared between threads would spoil
            // the draws that follow.
            TSML_Random::random_Gamma(0.5f + static_cast<float>(k), i == 0, x);
            put(t, x);
            TSML_Random::random_Beta(1.5f, 2.0f + static_cast<float>(k), i == 0, x);
            put(t, x);
            int n = 0;
            TSML_Random::random_Binomial_BTPE(40 + k, 0.3f, i == 0, n);
            put(t, static_cast<long long>(n));
        }
        // The final seed also shows how far the generator has moved, so an extra or missing draw
        // is caught even where the deviates agree.
        for (int v : TSML_Random::Get_Random_Seed()) put(t, static_cast<long long>(v));
        return t;
    });
}

// Each thread connects its own unit, writes, reads back and disconnects while the others do the same.
TEST_F(LibraryThreads, UnitRegistry) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessera_threads_units_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    expect_same_in_threads([&](int k) {
        Trace t;
        // Units 40 to 47, one for each thread, each with its own file: the threads share the
        // registry but no unit and no path.
        const int unit = 40 + k;
        const std::string path = (dir / ("unit" + std::to_string(k) + ".txt")).string();
        put(t, static_cast<long long>(Tessera::open_unit(unit, path, Tessera::Unit_Action::Stream)));
        for (int i = 0; i < 30; ++i) put(t, static_cast<long long>(Tessera::write_record(unit, std::to_string(k * i))));
        put(t, static_cast<long long>(Tessera::unit_connected(unit)));
        // Called by every thread while the others may be opening, writing or closing theirs, so it
        // crosses their work on the registry and not just this thread's unit.
        Tessera::flush_all_units();
        // Closed before the same unit is opened again for reading, so the 30 records are read back
        // from the file: all "0" for k = 0, and "0", "7" up to "203" for k = 7.
        put(t, static_cast<long long>(Tessera::close_unit(unit)));
        put(t, static_cast<long long>(Tessera::open_unit(unit, path, Tessera::Unit_Action::Read)));
        std::string record;
        while (Tessera::read_record(unit, record) == 0) put(t, record);
        put(t, static_cast<long long>(Tessera::close_unit(unit)));
        put(t, static_cast<long long>(Tessera::unit_connected(unit)));
        return t;
    });
    // With an error code a failed removal does not throw, so leftover files cannot fail the test.
    // All workers have been joined by now, and none still uses the folder.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
