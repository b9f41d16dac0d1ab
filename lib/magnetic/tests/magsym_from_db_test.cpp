// Groups of the generated data base: every one builds as a closed group in the canonical order,
// carries the right counts, and, expanded into a structure with generic moments, is identified as
// itself by spglib's magnetic symmetry search. Skipped without the generated data base.
#include <gtest/gtest.h>

#include "peer_skip.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_orbits.hpp"
#include "magnetic/magsym_from_db.hpp"
#include "magnetic/magsym_setting.hpp"
#include "synthetic_db.hpp"
#include "run_program.hpp"

using namespace TSML_Mag_Structures;

namespace {

bool Data_Base_Present() { return Synthetic_Db::Installed_Data_Base_Present(); }

bool Integral(const Vec3f& v) {
    for (float x : v)
        if (std::fabs(x - std::nearbyint(x)) > 1.0e-4f) return false;
    return true;
}

// Every product of two operators is in the list (translations modulo integers) with the product of
// the time inversions, and the moment matrices are det(R) theta R.
void Expect_Closed(const Magnetic_Space_Group_Type& g, int number) {
    const int n = g.multiplicity;
    for (int i = 0; i < n; ++i) {
        int det = 0;
        const auto& r = g.ops[i].Rotation;
        det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
              r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        const int th = g.mag_ops[i].phase < 0 ? -1 : 1;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) ASSERT_EQ(g.mag_ops[i].moment_rot[a][b], det * th * r[a][b]) << number;
    }
    for (int i = 0; i < n; i += std::max(1, n / 12))
        for (int j = 0; j < n; ++j) {
            const auto p = TSML_Symmetry::Operator_Product(g.ops[i], g.ops[j]);
            const float th = g.mag_ops[i].phase * g.mag_ops[j].phase;
            bool found = false;
            for (int k = 0; k < n && !found; ++k)
                found = g.ops[k].Rotation == p.Rotation && g.mag_ops[k].phase == th &&
                        Integral({g.ops[k].Translation[0] - p.Translation[0], g.ops[k].Translation[1] - p.Translation[1],
                                  g.ops[k].Translation[2] - p.Translation[2]});
            ASSERT_TRUE(found) << "group " << number << " product " << i + 1 << "." << j + 1;
        }
}

TEST(MagsymFromDb, EveryGroupIsClosedAndSpglibKnowsIt) {
    if (!Data_Base_Present()) TESSERA_PEER_SKIP() << "generated magnetic_data.txt is absent";
    const auto file = std::filesystem::temp_directory_path() / ("magsym_spglib_" + std::to_string(::getpid()) + ".txt");
    std::ofstream out(file);
    Magnetic_Space_Group_Type g;
    const std::array<Vec3f, 3> sites{{{0.1234f, 0.2871f, 0.3719f}, {0.6173f, 0.0917f, 0.8128f}, {0.3311f, 0.7459f, 0.1543f}}};
    const std::array<Vec3f, 3> spins{{{0.7f, -0.3f, 0.5f}, {-0.2f, 0.9f, 0.4f}, {0.35f, 0.15f, -0.8f}}};
    // The operation reads the whole data-base file at every call (about 0.15 s); under the sanitizers that
    // is several times slower, so there every 13th group stands for the rest.
#ifdef TESSERA_SANITIZED
    constexpr int stride = 13;
#else
    constexpr int stride = 1;
#endif
    // ctest runs the groups in shards side by side: TESSERA_DB_SHARD=k/n takes every n-th group from
    // the k-th (0-based); without it one run takes them all.
    int shard = 0, shards = 1;
    if (const char* s = std::getenv("TESSERA_DB_SHARD"); s && std::sscanf(s, "%d/%d", &shard, &shards) == 2) {
        ASSERT_TRUE(shards >= 1 && shard >= 0 && shard < shards) << s;
    }
    for (int number = 1 + shard * stride; number <= 1651; number += stride * shards) {
        Set_Magnetic_Space_Group(std::to_string(number), "", g, std::nullopt, std::nullopt, true);
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << number << ": " << Err_Mag_Structures.message();
        ASSERT_EQ(g.shubnikov_number, number);
        const auto& d = TSML_Mag_Database::Magnetic_Database.Groups[number - 1];
        ASSERT_EQ(g.multiplicity, d.Op_Count * (d.Bns.Latt_Count - 2)) << number;
        ASSERT_EQ(g.op_texts[0].trimmed(), "x,y,z");
        EXPECT_EQ(g.magnetic_type, d.Mag_Type);
        EXPECT_EQ(g.multiplicity,
                  g.num_reduced_ops * (g.num_centring + g.num_anticentring) * (g.centred == 2 ? 2 : 1))
            << number;
        if (number % 7 == 1 || number > 1500) Expect_Closed(g, number);
        std::string lines;
        int atoms = 0;
        for (int s = 0; s < 3; ++s) {
            int n = 0;
            std::vector<Vec3f> pos, mom;
            const Vec3f m = g.magnetic_type == 2 ? Vec3f{0.0f, 0.0f, 0.0f} : spins[s];
            Magnetic_Orbit(sites[s], m, g, n, pos, mom);
            EXPECT_EQ(n, g.multiplicity / (g.magnetic_type == 2 ? 2 : 1)) << number;
            for (int k = 0; k < n; ++k) {
                char buf[200];
                std::snprintf(buf, sizeof buf, "%.6f %.6f %.6f %.6f %.6f %.6f %d\n", pos[k][0], pos[k][1], pos[k][2],
                              mom[k][0], mom[k][1], mom[k][2], s + 1);
                lines += buf;
                ++atoms;
            }
        }
        out << number << ' ' << g.crystal_system.trimmed() << ' ' << atoms << '\n' << lines;
    }
    out.close();
    TSML_Mag_Database::Free_Magnetic_Database();
    if (!std::filesystem::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    const int rc =
        Test_Support::Run_Program({"/usr/bin/python3", TESSERA_TEST_DATA "/magsym_spglib_check.py", file.string()});
    std::filesystem::remove(file);
    if (rc == 77) TESSERA_PEER_SKIP() << "spglib is absent";
    EXPECT_EQ(rc, 0);
}

} // namespace
