// The maximum-entropy map: its fixed-form file, the axis matrix, and the expansion of a part of the
// cell by the group's operators, checked against the map computed over the whole cell.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "fourier/command_file.hpp"
#include "fourier/density_synthesis.hpp"
#include "fourier/reflection_data.hpp"
#include "fourier/fourier_driver.hpp"
#include "math/fortran_format.hpp"

using namespace Fourier;

namespace {

Fourier_State group_state(const std::string& symbol, std::ostringstream& listing) {
    Fourier_State st;
    Init_Fourier_State(st);
    st.Screen = st.Listing = &listing;
    std::istringstream cmd("cell 8 9 10 90 90 90\nspgr " + symbol + "\n");
    st.Command_In = &cmd;
    Read_Command_File(st);
    st.Command_In = nullptr;
    return st;
}

// The file text: title, grid, three axis lines, a text line and the values eight to a line.
std::string mem_file(std::array<int, 3> k, std::array<float, 3> upper, const std::array<std::array<int, 3>, 3>& m,
                     const std::vector<float>& values) {
    std::string s = "maximum-entropy test\n" + Tessera::fmt_I(k[0], 4) + Tessera::fmt_I(k[1], 4) + Tessera::fmt_I(k[2], 4) + "\n";
    for (int i = 0; i < 3; ++i)
        s += Tessera::fmt_F(0.0, 6, 3) + Tessera::fmt_F(upper[i], 6, 3) + "  " + Tessera::fmt_F(m[i][0], 6, 3) +
             Tessera::fmt_F(m[i][1], 6, 3) + Tessera::fmt_F(m[i][2], 6, 3) + "\n";
    s += "densities\n";
    for (std::size_t p = 0; p < values.size(); ++p) {
        s += Tessera::fmt_F(values[p], 10, 5);
        if (p % 8 == 7 || p + 1 == values.size()) s += "\n";
    }
    return s;
}

const std::array<std::array<int, 3>, 3> Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// A 2 x 2 x 2 file whose first values line starts with the given text (ten columns a value).
std::string mem_values(const std::string& first) {
    std::string s = mem_file({2, 2, 2}, {1, 1, 1}, Identity, std::vector<float>(8, 1.0f));
    const std::size_t at = s.find("densities\n") + 10;
    return s.replace(at, first.size(), first);
}

// A smooth periodic function with the symmetry of P m m m (even in x, y and z).
float pmmm_value(int i, int j, int k, int n) {
    const double x = 2 * M_PI * i / n, y = 2 * M_PI * j / n, z = 2 * M_PI * k / n;
    return float(1.0 + std::cos(x) + 0.5 * std::cos(2 * y) * std::cos(z) + 0.25 * std::cos(3 * z));
}

} // namespace

TEST(MemDensity, IdentityAxesGiveTheFileMap) {
    std::ostringstream listing;
    Fourier_State st = group_state("P 1", listing);
    std::vector<float> v(4 * 3 * 2);
    for (std::size_t p = 0; p < v.size(); ++p) v[p] = float(p) * 0.5f - 3.0f;
    std::istringstream in(mem_file({4, 3, 2}, {1, 1, 1}, Identity, v));
    Read_Mem_Density(st, in, "t.mem");
    ASSERT_FALSE(st.Run_Failed) << listing.str();
    EXPECT_EQ(st.Grid, (std::array<int, 3>{4, 3, 2}));
    ASSERT_EQ(st.RHO.size(), v.size());
    for (std::size_t p = 0; p < v.size(); ++p) EXPECT_FLOAT_EQ(st.RHO[p], v[p]);
    EXPECT_FLOAT_EQ(st.Rho_Max, 8.5f);
    EXPECT_FLOAT_EQ(st.Rho_Min, -3.0f);
}

TEST(MemDensity, PermutedAxesPermuteTheGrid) {
    std::ostringstream listing;
    Fourier_State st = group_state("P 1", listing);
    // File axes (c, a, b): the file's first index runs along c.
    const std::array<std::array<int, 3>, 3> m{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    std::vector<float> v(2 * 4 * 3);
    for (std::size_t p = 0; p < v.size(); ++p) v[p] = float(p);
    std::istringstream in(mem_file({2, 4, 3}, {1, 1, 1}, m, v));
    Read_Mem_Density(st, in, "t.mem");
    ASSERT_FALSE(st.Run_Failed) << listing.str();
    EXPECT_EQ(st.Grid, (std::array<int, 3>{4, 3, 2}));
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(st.RHO[std::size_t(i + 4 * (j + 3 * k))], v[std::size_t(k + 2 * (i + 4 * j))]);
}

TEST(MemDensity, HalfAxesAreExpandedBySymmetry) {
    constexpr int n = 16, h = n / 2;
    std::ostringstream listing;
    Fourier_State st = group_state("P m m m", listing);
    std::vector<float> block;
    for (int k = 0; k < h; ++k)
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < h; ++i) block.push_back(pmmm_value(i, j, k, n));
    std::istringstream in(mem_file({h, h, h}, {0.5f, 0.5f, 0.5f}, Identity, block));
    Read_Mem_Density(st, in, "t.mem");
    ASSERT_FALSE(st.Run_Failed) << listing.str();
    ASSERT_EQ(st.Grid, (std::array<int, 3>{n, n, n}));
    EXPECT_FLOAT_EQ(st.Map_Box[0][1], 1.0f);
    EXPECT_FLOAT_EQ(st.Grid_Step[2], 1.0f / n);
    int compared = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float got = st.RHO[std::size_t(i + n * (j + n * k))];
                if (i == h || j == h || k == h) {
                    EXPECT_EQ(got, 0.0f); // the planes at 1/2 are reached by no image of the block
                } else {
                    EXPECT_NEAR(got, pmmm_value(i, j, k, n), 2e-5) << i << " " << j << " " << k;
                    ++compared;
                }
            }
    EXPECT_EQ(compared, (n - 1) * (n - 1) * (n - 1));
}

TEST(MemDensity, BadFilesGiveTheirMessages) {
    const std::array<std::array<int, 3>, 3> zero{};
    const std::array<std::array<int, 3>, 3> twice{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
    struct Case {
        std::string text, message;
    } cases[] = {
        {mem_file({2, 2, 2}, {1, 1, 1}, zero, std::vector<float>(8, 1.0f)), "Invalid axis matrix in maximum-entropy file t.mem, line 3"},
        {mem_file({2, 2, 2}, {1, 1, 1}, twice, std::vector<float>(8, 1.0f)), "Invalid axis matrix in maximum-entropy file t.mem, line 4"},
        {mem_file({0, 2, 2}, {1, 1, 1}, Identity, {}), "Invalid grid counts in maximum-entropy file"},
        {mem_file({2048, 2048, 2048}, {1, 1, 1}, Identity, {}), "Invalid grid counts in maximum-entropy file"},
        {mem_file({2, 2, 2}, {1, 1, 1}, Identity, std::vector<float>(7, 1.0f)), "Missing density values at line 7 of t.mem"},
        {mem_file({2, 2, 2}, {1, 1, 1}, Identity, std::vector<float>(8, 1.0f)).substr(0, 143), "End of file at line 7 of t.mem"},
        {"title\n   2   2   2\n", "End of file at line 3 of t.mem"},
        {"title\n   x   2   2\n", "Invalid grid counts in maximum-entropy file"},
        // a value beyond single precision, and a value in two pieces (blanks in a field are ignored: 12.0)
        {mem_values("   1.00000      1e39"), "Invalid density value in maximum-entropy file"},
        {mem_values("   1.00000   1 2.000"), "Invalid density value in maximum-entropy file"},
        {"title\n   2 1 2   2\n", "Invalid grid counts in maximum-entropy file"},
    };
    for (const auto& c : cases) {
        std::ostringstream listing;
        Fourier_State st = group_state("P 1", listing);
        std::istringstream in(c.text);
        Read_Mem_Density(st, in, "t.mem");
        EXPECT_TRUE(st.Run_Failed) << c.message;
        EXPECT_NE(listing.str().find(" => Message Error: " + c.message), std::string::npos) << listing.str();
    }
}
