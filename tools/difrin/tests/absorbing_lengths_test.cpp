// Absorbing nuclei from a neutron input file to the reflection list of the report: F^2 against
// cctbx's direct sum with Sears' complex bound coherent lengths
// (tools/neutron_lengths/absorbers_cctbx.py, tests/examples/data/absorbers/absorbers_cctbx.txt; the
// same structure). With the real parts alone Gd and Sm scatter 5 times too weakly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "difrin/calculation_run.hpp"
#include "difrin/input_file.hpp"
#include "difrin_case.hpp"

namespace {

using namespace Difrin;
namespace fs = std::filesystem;

// P m -3 m: F^2 does not change under permutations and sign changes of h, k, l.
std::array<int, 3> key(int h, int k, int l) {
    std::array<int, 3> a{std::abs(h), std::abs(k), std::abs(l)};
    std::sort(a.begin(), a.end(), std::greater<>());
    return a;
}

TEST(Run_Pattern_Calculation, AbsorbingNucleiTakeTheirComplexLengths) {
    std::map<std::array<int, 3>, double> cctbx;
    std::ifstream ref(fs::path(TESSERA_SOURCE_DIR) / "tests/examples/data/absorbers/absorbers_cctbx.txt");
    for (std::string line; std::getline(ref, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        int h, k, l;
        double f2;
        in >> h >> k >> l >> f2;
        cctbx[key(h, k, l)] = f2;
    }
    ASSERT_GT(cctbx.size(), 60u);

    Difrin_State s = Difrin_Tests::read_copied_input("absorbers", "tools/difrin/tests/data/absorbers.tsl");
    const fs::path dir = s.work_directory;
    ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
    ASSERT_EQ(s.conditions.radiation, 1);
    Run_Pattern_Calculation(s);
    ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());

    // The report's list: H K L Mult SinTh/Lda dspc |Fc| Phase F-Real F-Imag |Fc|^2 Num.
    std::ifstream rep(dir / "absorbers.powder");
    std::string line;
    bool in_list = false;
    int compared = 0;
    while (std::getline(rep, line)) {
        if (line.find("LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)") != std::string::npos) in_list = true;
        std::istringstream in(line);
        int h, k, l, mult, num;
        double stl, d, f, phase, fr, fi, f2;
        if (!in_list || !(in >> h >> k >> l >> mult >> stl >> d >> f >> phase >> fr >> fi >> f2 >> num)) continue;
        const auto it = cctbx.find(key(h, k, l));
        ASSERT_NE(it, cctbx.end()) << h << ' ' << k << ' ' << l;
        EXPECT_NEAR(f2, it->second, 1e-3 * it->second + 2e-3) << h << ' ' << k << ' ' << l;
        ++compared;
    }
    EXPECT_GT(compared, 40);  // every reflection to sin(theta)/lambda = sin(60)/1.5
}

} // namespace
