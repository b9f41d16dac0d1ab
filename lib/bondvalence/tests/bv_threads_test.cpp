// The bond-valence module from several threads: set-ups read the built tables while other threads load
// and free their copies, and a configuration state passed in is the only one a set-up touches.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bondvalence/bv_parameters.hpp"
#include "bondvalence/bv_tables.hpp"
#include "bondvalence/soft_bv_parameters.hpp"
#include "bv_support.hpp"

using namespace TSML_Bond_Valence;

namespace {
// Checks that bond-valence set-ups give the same numbers while other threads load and free the
// reference tables, and that a state passed in keeps both results and errors to itself. The
// expected arrays are computed in one thread before any other starts; workers then repeat the
// set-ups and count differences as loader threads keep cycling the tables. Configurations are
// shared and only read, whereas each worker round makes its own state.
Bv_Conf_Type species(const std::vector<bv_test::A>& atoms) {
    auto c = bv_test::conf(atoms);
    Set_Bv_Species(c);
    return c;
}

struct Pairs {
    std::vector<float> d0, b0, nc, r0, morse, rmin, alpha;
    std::vector<int> ref;
    bool failed = false;
    // Compares the float vectors exactly. That is right here, because repeating the same
    // arithmetic on the same table values must give the same bits.
    bool operator==(const Pairs&) const = default;
};

Pairs set_up(Bond_Valence_State& st, const Bv_Conf_Type& c) {
    Pairs p;
    Set_Bv_Table(st, c, std::nullopt, {}, true);
    // Copied before the soft set-up runs on the same state, so these hold what the first call
    // wrote.
    p.d0 = st.Pair_D0.V;
    p.b0 = st.Pair_B0.V;
    Set_Soft_Bv_Table(st, c, std::nullopt, {}, true);
    p.nc = st.Pair_Nc.V;
    p.r0 = st.Pair_R0.V;
    p.morse = st.Pair_Morse_D0.V;
    p.rmin = st.Pair_Rmin.V;
    p.alpha = st.Pair_Alpha.V;
    p.ref = st.Pair_Ref.V;
    p.failed = st.Err.Err_Flag;
    return p;
}
} // namespace

TEST(BvThreads, SetUpsNeverMeetAnotherThreadsLoadOrFree) {
    const std::vector<Bv_Conf_Type> confs = {
        species({{"Fe1", "Fe", 3.0f}, {"Na1", "Na", 1.0f}, {"O1", "O", -2.0f}}),
        species({{"Li1", "Li", 1.0f}, {"O1", "O", -2.0f}, {"F1", "F", -1.0f}}),
        species({{"Ti1", "Ti", 4.0f}, {"Ca1", "Ca", 2.0f}, {"O1", "O", -2.0f}}),
    };
    std::vector<Pairs> expected;
    std::vector<std::vector<float>> plain_d0; // without the soft option
    for (const auto& c : confs) {
        Bond_Valence_State st;
        expected.push_back(set_up(st, c));
        ASSERT_FALSE(expected.back().failed) << st.Err.message();
        Set_Bv_Table(st, c);
        plain_d0.push_back(st.Pair_D0.V);
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 2; ++t)
        loaders.emplace_back([&] {
            while (!stop) {
                TSML_Bv_Tables::Load_Ion_Table();
                TSML_Bv_Tables::Load_Bv_Param_Table();
                TSML_Bv_Tables::Load_Soft_Bv_Param_Table();
                TSML_Bv_Tables::Free_Ion_Table();
                TSML_Bv_Tables::Free_Bv_Param_Table();
                TSML_Bv_Tables::Free_Soft_Bv_Param_Table();
            }
        });
    // One counter for each worker, so no two threads write the same element and no lock is needed.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int k = 0; k < 150; ++k) {
                // The offset t makes the workers take different configurations in the same round:
                // at k = 0 they use 0, 1, 2 and 0.
                const std::size_t which = static_cast<std::size_t>(t + k) % confs.size();
                Bond_Valence_State st;
                if (!(set_up(st, confs[which]) == expected[which])) ++mismatches[static_cast<std::size_t>(t)];
                // The thread's own default state and the loaded copies behave as in one thread.
                Set_Bv_Table(confs[which]);
                // A worker never loads a table, so its own handle has to stay empty even though
                // the loaders fill theirs.
                if (TSML_Bv_Tables::Bv_Param_Table || Err_Bond_Valence.Err_Flag ||
                    Bv_State.Pair_D0.V != plain_d0[which])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    // Workers are joined first so that loading and freeing go on during all their rounds. Only
    // then is stop set; without it the loaders would never return.
    for (auto& w : workers) w.join();
    stop = true;
    for (auto& l : loaders) l.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(BvThreads, AStatePassedInIsTheOnlyOneTouched) {
    Bv_State.reset();
    const auto c = species({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f}});
    Bond_Valence_State mine;
    Set_Bv_Table(mine, c);
    EXPECT_EQ(mine.Pair_D0(0, 1), 1.759f);
    EXPECT_FALSE(Bv_State.Pair_D0.Allocated);
    Bv_Conf_Type empty;
    Set_Bv_Table(mine, empty);
    // A configuration without atoms is an error, recorded in the state that was passed and not in
    // the thread's own.
    EXPECT_TRUE(mine.Err.Err_Flag);
    EXPECT_FALSE(Err_Bond_Valence.Err_Flag);
    // The form without a state is the same operation on the thread's Bv_State.
    Set_Bv_Table(c);
    // mine has been through the failed call above, so equality also requires that a failed set-up
    // leaves the earlier pair arrays as they were.
    EXPECT_EQ(Bv_State.Pair_D0.V, mine.Pair_D0.V);
    EXPECT_EQ(Bv_State.Pair_Ref.V, mine.Pair_Ref.V);
}
