// Eight threads at once on different inputs, each result compared with the one the same call gives
// in a single thread: the profile functions, the table look-ups, the reflection generators, the
// k-vector group, the condition search, the tolerance tests and Set_SpaceGroup. Equality is exact:
// the same code on the same input must give the same bits whatever other threads do.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "math/tolerance.hpp"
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

constexpr int Threads = 8;
#if defined(__SANITIZE_THREAD__)
// The race detector needs the overlap, not the volume.
constexpr int Rounds = 3;
constexpr int Profile_Calls = 2000;
#else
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
void put(Trace& t, long long v) { t.push_back(static_cast<std::uint64_t>(v)); }
void put(Trace& t, const std::string& s) {
    put(t, static_cast<long long>(s.size()));
    for (char c : s) put(t, static_cast<long long>(c));
}

// Runs job(k) for k = 0..7 in one thread, then each k in its own thread Rounds times over, all at
// once, and compares every trace with the single-thread one.
void expect_same_in_threads(const std::function<Trace(int)>& job) {
    std::vector<Trace> single(Threads);
    for (int k = 0; k < Threads; ++k) single[k] = job(k);
    std::vector<int> mismatches(Threads, 0);
    std::vector<std::thread> pool;
    for (int k = 0; k < Threads; ++k)
        pool.emplace_back([&, k] {
            for (int r = 0; r < Rounds; ++r)
                if (job(k) != single[k]) ++mismatches[k];
        });
    for (std::thread& t : pool) t.join();
    for (int k = 0; k < Threads; ++k) EXPECT_EQ(mismatches[k], 0) << "input " << k;
}

class LibraryThreads : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TSML_Group_Tables::Init_Settings_Table(); }
};

// The geometry cache of one thread's peak must not be another thread's: two peaks far apart make
// every call of the other thread rebuild it.
TEST_F(LibraryThreads, AxialDivergenceProfileKeepsEachThreadsPeak) {
    const std::array<float, 2> tth0{10.0f, 150.0f};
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
        const float tth0 = 12.0f + 19.0f * static_cast<float>(k);
        const float S_L = 0.01f + 0.002f * static_cast<float>(k), D_L = 0.008f;
        Asym_Cache_Type cache;
        std::vector<float> grid, points(40);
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
        Asym_Axial_Profile_Points(cache, grid, points, tth0, 0.4f, 0.12f, S_L, D_L);
        for (float f : points) put(t, f);

        // The Lorentzian switch is the thread's own.
        TSML_Tof_Shapes::Tof_Lorentzian_Switch = k % 2 == 1;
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
    static const std::array<const char*, 8> xray{"fe+3", "o", "cu", "Si", "h-1", "U+6", "cv", "na+1"};
    static const std::array<const char*, 8> anomalous{"Fe", "o", "Cu", "si", "h", "u", "Mo", "na"};
    static const std::array<const char*, 8> magnetic{"MFE3", "mco2", "MNI2", "MMN2", "JHO2", "MCU2", "MCR3", "JDY3"};
    static const std::array<const char*, 8> element{"Fe", "O2-", "Cu", "Si4+", "H", "U", "Ba", "Na+"};
    expect_same_in_threads([](int k) {
        Trace t;
        if (const Xray_Form_Type* x = Find_Xray_Form(Xray_Form_Table_Rows(), xray[k])) {
            for (int i = 0; i <= 20; ++i) {
                const float s2 = 0.01f * static_cast<float>(i * i);
                float f = x->C;
                for (int j = 0; j < 4; ++j) f += x->A[j] * std::exp(-x->B[j] * s2);
                put(t, f);
            }
        } else {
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

const std::array<const char*, 8> Groups{"P 1 21/c 1", "F d -3 m", "P 63/m m c", "I 41/a m d", "R -3 c", "P n m a",
                                       "C 1 2/c 1", "P 4/n b m"};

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
        TSML_Symmetry::Set_SpaceGroup("", g, std::span<const std::string>(gen), static_cast<int>(gen.size()),
                                      "GEN");
        put(t, static_cast<long long>(TSML_Symmetry::Err_Symmetry.Err_Flag));
        put(t, group_summary(g));
        put(t, g.Setting_Type.str());
        for (int i = 0; i < g.Wyckoff.Orbit_Count; ++i)
            for (const auto& p : g.Wyckoff.Orbits[static_cast<std::size_t>(i)].Positions) put(t, p);
        std::string hall;
        TSML_Symmetry::Hall_From_Generators(g, &hall);
        put(t, hall);
        return t;
    });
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
        TSML_Crystal_Metrics::Set_Cell({a, hex ? a : a + 1.0f, a + 2.5f}, {90.0f, mono ? 104.0f : 90.0f, hex ? 120.0f : 90.0f},
                                       cells[k]);
    }
    expect_same_in_threads([&](int k) {
        Trace t;
        std::vector<TSML_Hkl_Tools::Hkl_Type> refl(3000);
        int count = 0;
        TSML_Hkl_Tools::Refl_Unique_Sorted(cells[k], groups[k], true, 0.0f, 0.45f, "s", count, refl);
        put(t, static_cast<long long>(count));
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
        for (int j = 0; j < TSML_Kvectors::Max_Arms; ++j) put(t, static_cast<long long>(TSML_Kvectors::Coset_Fill[j]));
        return t;
    });
}

TEST_F(LibraryThreads, TolerancesAreEachThreadsOwn) {
    expect_same_in_threads([](int k) {
        Trace t;
        TSML_Maths::Set_Tolerance(k % 2 == 0 ? 1.0E-5f : 0.01f);
        for (int i = 0; i < 50; ++i) {
            const float x = 3.0f + 0.0005f * static_cast<float>(i);
            put(t, static_cast<long long>(TSML_Maths::Is_Integral(x)));
            put(t, static_cast<long long>(TSML_Maths::Is_Integral(x, 0.002f)));
        }
        TSML_Maths::Set_Default_Tolerance();
        return t;
    });
}

} // namespace
