// The space group of a CIF as the file means it: a Hall symbol alone, as the peers' tables spell it, and a
// Hall symbol or operator list that fixes the origin an H-M symbol without suffix leaves open, against
// cctbx's groups and gemmi's expanded sites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "data_rows.hpp"
#include "symmetry/orbits.hpp"
#include "test_support.hpp"

using namespace sf_test;

namespace {

// An operator as the peer tables write it: rotation rows as - 0 +, translation twelfths in [0,1).
std::string token(const Op12& o) {
    std::string s;
    for (int i = 0; i < 9; ++i) s += o[std::size_t(i)] < 0 ? '-' : o[std::size_t(i)] > 0 ? '+' : '0';
    for (int i = 9; i < 12; ++i) s += "0123456789ab"[int(std::lround(12.0 * o[std::size_t(i)])) % 12];
    return s;
}

std::vector<std::string> tokens(const SpaceGroup_Type& g) {
    std::set<std::string> set;
    for (const Op12& o : full_ops(g)) set.insert(token(o));
    return {set.begin(), set.end()};
}

std::string one_atom_cif(const std::string& hall, int number) {
    const char* cell = number >= 143 && number <= 194 ? "5.1 5.1 13.3 90 90 120"
                       : number >= 195                ? "11.2 11.2 11.2 90 90 90"
                                                      : "7.1 8.3 9.6 90 90 90";
    std::stringstream c(cell);
    std::string v[6];
    for (auto& x : v) c >> x;
    return "data_t\n_cell_length_a " + v[0] + "\n_cell_length_b " + v[1] + "\n_cell_length_c " + v[2] +
           "\n_cell_angle_alpha " + v[3] + "\n_cell_angle_beta " + v[4] + "\n_cell_angle_gamma " + v[5] +
           "\n_space_group_name_Hall '" + hall +
           "'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nO1 O 0.1234 0.2345 0.3456 0.01\n";
}

std::string squeezed(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// Every Hall symbol of cctbx's 530-setting list (the symmetry tests' hall_symbols_peers.txt, from
// tools/hall_symbols_peers.py), alone in a one-atom CIF: cctbx's number and operators, and a symbol that
// names that setting (read back, it builds the same group), also where the Hall text reads as another
// group's H-M symbol ("P 4 2" is P 4 2 2, not P 42).
TEST(CifSymmetry, HallSymbolAloneGivesTheNumberSymbolAndOperatorsOfCctbx) {
    const std::string table = std::string(TESSERA_TEST_DATA) + "/../../../symmetry/tests/data/hall_symbols_peers.txt";
    int read = 0, spelled_as_cctbx = 0;
    for (const std::vector<std::string>& f : tessera_test::Table_Rows(table, '|')) {
        ASSERT_EQ(f.size(), 5u);
        if (f[2] == "-") continue; // gemmi's table only
        ++read;
        const std::string& hall = f[0];
        const int number = std::stoi(f[1]);
        std::vector<std::string> want;
        std::stringstream o(f[4]);
        for (std::string t; o >> t;) want.push_back(t);
        std::sort(want.begin(), want.end());
        Read_Result r = read_text(one_atom_cif(hall, number), "cif");
        ASSERT_FALSE(r.error) << hall << ": " << r.message;
        EXPECT_EQ(r.group.Number, number) << hall;
        EXPECT_EQ(tokens(r.group), want) << hall;
        const std::string symbol = r.group.HM_Symbol.trimmed();
        ASSERT_FALSE(symbol.empty()) << hall;
        SpaceGroup_Type again;
        TSML_Symmetry::Set_SpaceGroup(symbol, again);
        EXPECT_EQ(tokens(again), want) << hall << " as " << symbol;
        spelled_as_cctbx += squeezed(symbol) == squeezed(f[2]);
    }
    EXPECT_EQ(read, 527); // 530 settings, three pairs sharing a Hall symbol
    EXPECT_GT(spelled_as_cctbx, 400);
    for (const auto& [hall, symbol] : std::vector<std::pair<std::string, std::string>>{
             {"P 4 2", "P 4 2 2"}, {"P 3 2", "P 3 1 2"}, {"P 6 2", "P 6 2 2"}, {"P 2", "P 1 1 2"},
             {"-C 2ac 2", "C m c a"}, {"P 31 2 (0 0 4)", "P 31 1 2"}, {"-F 4a 2 3", "F m -3 c"}}) {
        Read_Result r = read_text(one_atom_cif(hall, 0), "cif");
        EXPECT_EQ(squeezed(r.group.HM_Symbol.trimmed()), squeezed(symbol)) << hall;
    }
}

// An H-M symbol without origin suffix (origin 2) beside the Hall symbol or the operators of origin 1:
// the setting read is origin 1, and every atom's images are where gemmi puts them
// (origin_sites_gemmi.txt, tools/cif_origin_peers.py).
TEST(CifSymmetry, HallSymbolOrOperatorsFixTheOriginTheHmSymbolLeavesOpen) {
    std::map<std::string, std::vector<std::vector<std::string>>> by_file;
    for (const std::vector<std::string>& f :
         tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/origin_sites_gemmi.txt", '|'))
        by_file[f[0]].push_back(f);
    ASSERT_EQ(by_file.size(), 8u);
    for (const auto& [file, rows] : by_file) {
        SCOPED_TRACE(file);
        Read_Result r = read_file(std::string(TESSERA_TEST_DATA) + "/" + file, "cif");
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(squeezed(r.group.HM_Symbol.trimmed()), squeezed(rows.front()[1]));
        ASSERT_EQ(r.atoms.Atoms.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& a = r.atoms.Atoms[i];
            ASSERT_EQ(a.Label.trimmed(), rows[i][2]);
            std::vector<std::array<double, 3>> want;
            std::stringstream w(rows[i][3]);
            for (std::array<double, 3> p; w >> p[0] >> p[1] >> p[2];) want.push_back(p);
            int count = 0;
            std::vector<TSML_Symmetry::Vec3f> orbit;
            TSML_Symmetry::Orbit_Of_Point(a.X, r.group, count, orbit);
            ASSERT_EQ(count, int(want.size())) << a.Label.trimmed();
            for (int k = 0; k < count; ++k) {
                bool found = false;
                for (const auto& p : want) {
                    double d = 0;
                    for (int j = 0; j < 3; ++j) {
                        const double e = double(orbit[std::size_t(k)][std::size_t(j)]) - p[std::size_t(j)];
                        d += std::fabs(e - std::round(e));
                    }
                    found = found || d < 1e-4;
                }
                EXPECT_TRUE(found) << a.Label.trimmed() << " image " << k + 1;
            }
        }
    }
}

// A Hall symbol that contradicts the H-M symbol (another group, another cell choice, or an origin the
// H-M symbol names otherwise) is refused, naming both, at the Hall symbol's line.
TEST(CifSymmetry, HallSymbolThatContradictsTheHmSymbolIsRefused) {
    struct Case {
        std::string hm, hall, message;
    };
    const std::vector<Case> cases{
        {"P m m m", "-P 4 2", " => The space group 'P m m m' of this file is not that of its Hall symbol '-P 4 2' (P 4/m m m)"},
        {"P 21/c", "-P 2yn", " => The space group 'P 21/c' of this file is not that of its Hall symbol '-P 2yn' (P 1 21/n 1)"},
        {"C c c a:2", "C 2 2 -1ac",
         " => The space group 'C c c a:2' of this file is not that of its Hall symbol 'C 2 2 -1ac' (C c c a:1)"},
    };
    auto cif = [](const std::string& hm, const std::string& hall) {
        return "data_t\n_cell_length_a 7.1\n_cell_length_b 8.3\n_cell_length_c 9.6\n_cell_angle_alpha 90\n"
               "_cell_angle_beta 90\n_cell_angle_gamma 90\n_space_group_name_H-M_alt '" + hm +
               "'\n_space_group_name_Hall '" + hall +
               "'\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
               "O1 0.1 0.2 0.3\n";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hm);
        Read_Result r = read_text(cif(c.hm, c.hall), "cif");
        EXPECT_TRUE(r.error);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, 9);
    }
    // The same setting spelled otherwise, and an origin the Hall symbol and the H-M symbol share, read.
    for (const auto& [hm, hall] : std::vector<std::pair<std::string, std::string>>{
             {"C m c a", "-C 2ac 2"}, {"P 21/c", "-P 2ybc"}, {"C c c a:1", "C 2 2 -1ac"}, {"F d -3 m", "-F 4vw 2vw 3"}}) {
        Read_Result r = read_text(cif(hm, hall), "cif");
        EXPECT_FALSE(r.error) << hm << " / " << hall << ": " << r.message;
    }
}
