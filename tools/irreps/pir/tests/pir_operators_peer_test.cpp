// The operators of the generated records against python3-spglib's operators of the first Hall setting of
// each number: with the centring translations added, the same rotations and translations modulo 1.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "peer_skip.hpp"
#include "pir_generate.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

using Op_Key = std::array<int, 12>;  // rotation row after row, translation in 24ths modulo 24

// Translations are in 24ths, so 12 is 1/2, 8 is 1/3 and 16 is 2/3. Each list includes the zero
// vector, which keeps the uncentred operators in the comparison; for a letter without a case, such
// as P, it is the sole entry.
std::vector<std::array<int, 3>> centring_24ths(char letter) {
    switch (letter) {
    case 'A': return {{0, 0, 0}, {0, 12, 12}};
    case 'B': return {{0, 0, 0}, {12, 0, 12}};
    case 'C': return {{0, 0, 0}, {12, 12, 0}};
    case 'I': return {{0, 0, 0}, {12, 12, 12}};
    case 'F': return {{0, 0, 0}, {0, 12, 12}, {12, 0, 12}, {12, 12, 0}};
    case 'R': return {{0, 0, 0}, {16, 8, 8}, {8, 16, 16}};
    default: return {{0, 0, 0}};
    }
}

TEST(PirOperatorsPeer, RecordOperatorsAreSpglibsCosetRepresentatives) {
    Test_Support::Scratch_Dir d("pir_ops_spglib");
    const std::string out = d.file("ops.txt");
    // Prints 13 integers per operator: group number, nine rotation entries row by row, three
    // translations. setdefault keeps the lowest Hall number of each group, and rounding before %
    // 24 turns 0.9999999 into 24 and then 0.
    const std::string script =
        "import spglib\n"
        "first = {}\n"
        "for h in range(1, 531):\n"
        "    t = spglib.get_spacegroup_type(h)\n"
        "    t = t if isinstance(t, dict) else vars(t)\n"
        "    first.setdefault(t['number'], h)\n"
        "for n in range(1, 231):\n"
        "    s = spglib.get_symmetry_from_database(first[n])\n"
        "    for r, t in zip(s['rotations'], s['translations']):\n"
        "        print(n, *r.flatten(), *[int(round(x * 24)) % 24 for x in t])\n";
    if (Test_Support::Run_Program({"/usr/bin/python3", "-c", script}, out, Test_Support::Program_Input::Closed()) != 0) {
        TESSERA_PEER_SKIP() << "python3 with spglib is not available";
    }
    std::map<int, std::set<Op_Key>> peer;
    std::ifstream in(out);
    for (int n; in >> n;) {
        Op_Key k{};
        for (int& v : k) in >> v;
        peer[n].insert(k);
    }
    // A truncated listing stops here, before peer[g] below could quietly create an empty set for
    // an absent group.
    ASSERT_EQ(peer.size(), 230u);
    for (int g = 1; g <= 230; ++g) {
        std::vector<pir::Pir_Gen_Record> recs;
        ASSERT_TRUE(pir::pir_generate_zone_centre(g, recs).ok) << g;
        ASSERT_FALSE(recs.empty());
        std::set<Op_Key> ours;
        for (const auto& W : recs.front().ops)
            for (const auto& c : centring_24ths(pir::Pir_Group_Symbols[static_cast<std::size_t>(g - 1)][0])) {
                Op_Key k{};
                for (std::size_t i = 0; i < 3; ++i) {
                    // W[3][3] is the common denominator of the operator's entries.
                    for (std::size_t j = 0; j < 3; ++j) k[i * 3 + j] = static_cast<int>(W[i][j] / W[3][3]);
                    // Multiplying by 24 before the integer division keeps the fraction: 1/4 gives
                    // 24 / 4 = 6. Adding 24 and reducing again brings negatives into 0..23: -1/4
                    // gives -6, then 18.
                    k[9 + i] = static_cast<int>(((W[i][3] * 24 / W[3][3] + c[i]) % 24 + 24) % 24);
                }
                ours.insert(k);
            }
        // Comparing sets ignores the order of the operators and any repeats.
        EXPECT_EQ(ours, peer[g]) << "group " << g;
    }
}

}  // namespace
