// The map: the whole Fourier sum over the symmetry-expanded, Friedel-completed coefficients, checked
// against a direct double-precision summation and cctbx's map (tools/fourier_peer_maps.py); the
// Patterson and limit cases; peaks of an Fc map and of a difference map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fourier/command_file.hpp"
#include "fourier/density_synthesis.hpp"
#include "fourier/peak_search.hpp"
#include "fourier/reflection_data.hpp"
#include "fourier_fixture.hpp"
#include "symmetry/construction.hpp"

using namespace Fourier;
using fourier_test::Job;

namespace {

struct Coefficient {
    int h, k, l;
    double a, b;
};

std::vector<Coefficient> read_p1() {
    std::ifstream in(fourier_test::data_file("acentric_p1.txt"));
    std::vector<Coefficient> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Coefficient c{};
        s >> c.h >> c.k >> c.l >> c.a >> c.b;
        out.push_back(c);
    }
    return out;
}

// A run of the acentric structure; the state keeps its map (released only at the end of Run_Fourier,
// so the steps are called one by one here).
struct Map_Run {
    Fourier_State st;
    std::ostringstream listing;
    std::ifstream commands, refl;
    Map_Run(const std::string& cmd_text, const std::string& fou) {
        Init_Fourier_State(st);
        st.Screen = st.Listing = &listing;
        std::istringstream cmd(cmd_text);
        st.Command_In = &cmd;
        st.Input_File = "acentric.inp";
        st.Refl_File = fourier_test::data_file(fou);
        Read_Command_File(st);
        st.Refl_Stream.open(st.Refl_File);
        st.Refl_In = &st.Refl_Stream;
        st.Refl_File_Given = true;
        if (!st.Run_Failed) Check_Input_Data(st);
        if (!st.Run_Failed) Fourier_Synthesis(st);
    }
    float at(int i, int j, int k) const {
        return st.RHO[std::size_t(i + st.Grid[0] * (j + st.Grid[1] * k))];
    }
};

// Compares the map with the points of a reference file (i j k value); the number compared.
template <class Run> int compare_with_points(const Run& run, const std::string& file, double largest, double offset = 0) {
    std::ifstream in(fourier_test::data_file(file));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int i, j, k;
        double rho;
        s >> i >> j >> k >> rho;
        EXPECT_NEAR(run.at(i, j, k) + offset, rho, 1e-4 * largest) << file << ": " << i << " " << j << " " << k;
        ++n;
    }
    return n;
}

const std::string Acentric = "cell 5.1 6.2 7.3 90 90 90\nspgr P 21 21 21\n"
                             "atom Fe1 0.12 0.23 0.34\natom Si1 0.41 0.07 0.18\natom O1 0.29 0.38 0.61\n"
                             "grid 32 32 32\nf000 192\n";

} // namespace

TEST(DensitySynthesis, FcMapEqualsTheDirectSumAndCctbx) {
    Map_Run run(Acentric + "four fcal\n", "acentric.fou");
    ASSERT_FALSE(run.st.Run_Failed) << run.listing.str();
    ASSERT_EQ(run.st.Grid, (std::array<int, 3>{32, 32, 32}));
    const auto p1 = read_p1();
    const double V = run.st.Cell.Volume;
    double worst = 0, largest = 0;
    for (int k = 0; k < 32; ++k)
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i) {
                double rho = 192.0 / V;
                for (const auto& c : p1) {
                    const double arg = -2.0 * M_PI * (c.h * i / 32.0 + c.k * j / 32.0 + c.l * k / 32.0);
                    rho += (c.a * std::cos(arg) - c.b * std::sin(arg)) / V;
                }
                largest = std::max(largest, std::fabs(rho));
                worst = std::max(worst, std::fabs(rho - run.at(i, j, k)));
            }
    EXPECT_LT(worst, 1e-4 * largest) << "largest " << largest;

    EXPECT_GT(compare_with_points(run, "acentric_cctbx.txt", largest), 300);
}

// A Patterson coefficient |F|^2 takes no phase from the operators' translations: the map is cctbx's
// Patterson of the same moduli, also in a group with screw axes.
TEST(DensitySynthesis, PattersonMapEqualsCctbx) {
    Map_Run run(Acentric + "four patt fosq\n", "acentric.fou");
    ASSERT_FALSE(run.st.Run_Failed) << run.listing.str();
    // F000 = 192 enters the Patterson as its coefficient |F000|^2 does, 192^2/V at every point.
    const float largest = std::max(std::fabs(run.st.Rho_Max), std::fabs(run.st.Rho_Min));
    EXPECT_GT(compare_with_points(run, "acentric_patterson.txt", largest, -192.0 * 192.0 / run.st.Cell.Volume), 300);
    // The peaks are maxima of the map (above the mean of the 26 grid points around them), never its
    // minima; a Patterson lists no holes.
    run.st.Num_Peaks = 20;
    run.st.Peaks_File = (std::filesystem::temp_directory_path() / "fourier_test_patt_max.pks").string();
    Search_Peaks(run.st);
    std::filesystem::remove(run.st.Peaks_File);
    ASSERT_GT(run.st.Num_Peaks_Found, 5);
    auto wrap = [](long v) { return int(((v % 32) + 32) % 32); };
    for (int p = 0; p < run.st.Num_Peaks_Found; ++p) {
        const auto& q = run.st.PEAKS[std::size_t(p)];
        const long c[3] = {std::lround(q[0] * 32), std::lround(q[1] * 32), std::lround(q[2] * 32)};
        double around = 0;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b)
                for (int d = -1; d <= 1; ++d)
                    if (a || b || d) around += run.at(wrap(c[0] + a), wrap(c[1] + b), wrap(c[2] + d)) / 26.0;
        EXPECT_GT(run.at(wrap(c[0]), wrap(c[1]), wrap(c[2])), around) << "Pk_" << p + 1;
        EXPECT_GT(q[4], run.st.Rho_Min) << "Pk_" << p + 1;
    }
    EXPECT_EQ(run.st.Num_Holes_Found, 0);
}

TEST(DensitySynthesis, PeaksLieOnTheAtoms) {
    Map_Run run(Acentric + "four fcal\n", "acentric.fou");
    ASSERT_FALSE(run.st.Run_Failed);
    run.st.Num_Peaks = 3;
    run.st.Peaks_File = (std::filesystem::temp_directory_path() / "fourier_test_peaks.pks").string();
    Search_Peaks(run.st);
    std::filesystem::remove(run.st.Peaks_File);
    ASSERT_EQ(run.st.Num_Peaks_Found, 3);
    const float atoms[3][3] = {{0.12f, 0.23f, 0.34f}, {0.41f, 0.07f, 0.18f}, {0.29f, 0.38f, 0.61f}};
    const float cell[3] = {5.1f, 6.2f, 7.3f};
    for (int a = 0; a < 3; ++a) {
        double d2 = 0;
        for (int c = 0; c < 3; ++c) d2 += std::pow((run.st.PEAKS[std::size_t(a)][c] - atoms[a][c]) * cell[c], 2);
        EXPECT_LT(std::sqrt(d2), 0.05) << "atom " << a;
        EXPECT_FLOAT_EQ(run.st.PEAKS[std::size_t(a)][3], 1.0f);
    }
}

TEST(DensitySynthesis, DifferenceMapFindsTheMissingAtom) {
    Map_Run run(Acentric + "four diff\n", "acentric_diff.fou");
    ASSERT_FALSE(run.st.Run_Failed) << run.listing.str();
    run.st.Num_Peaks = 1;
    run.st.Peaks_File = (std::filesystem::temp_directory_path() / "fourier_test_diff.pks").string();
    Search_Peaks(run.st);
    std::filesystem::remove(run.st.Peaks_File);
    ASSERT_EQ(run.st.Num_Peaks_Found, 1);
    const auto& p = run.st.PEAKS[0];
    const double d = std::hypot((p[0] - 0.29) * 5.1, (p[1] - 0.38) * 6.2, (p[2] - 0.61) * 7.3);
    EXPECT_LT(d, 0.25) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_GT(p[4], 0.0f);
    // The holes of the signed map come apart, never among the peaks: the deepest is the map's minimum.
    ASSERT_EQ(run.st.Num_Holes_Found, 1);
    EXPECT_LT(run.st.HOLES[0][4], 0.0f);
    EXPECT_NEAR(run.st.HOLES[0][4], run.st.Rho_Min, 1e-4f * std::fabs(run.st.Rho_Min));
}

TEST(DensitySynthesis, SingleReflectionPatterson) {
    Job job("patterson");
    job.write("p.fou", "1 0 0 2 0 0\n");
    job.write("p.inp", "cell 10 10 1 90 90 90\nspgr P 1\nfour patt fosq\ngrid 8 8 8\nfile fou p.fou\nfile bin\n");
    ASSERT_EQ(job.run({"p"}), 0) << job.text("p.fout");
    // The map survives in the .bin file; its last 2048 bytes are the 8 x 8 x 8 map.
    const std::string bin = job.text("p.bin");
    ASSERT_GE(bin.size(), 2048u);
    std::vector<float> rho(512);
    std::memcpy(rho.data(), bin.data() + bin.size() - 2048, 2048);
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i)
                EXPECT_NEAR(rho[i + 8 * (j + 8 * k)], 0.08 * std::cos(2 * M_PI * i / 8.0), 1e-6);
}

TEST(DensitySynthesis, LimitsCentringAndEmptyMaps) {
    const std::string base = "cell 10 10 10 90 90 90\ngrid 8 8 8\nf000 50\nfour fobs\n";
    struct Case {
        std::string extra, fou;
        int used;
        float expected_max; // largest density
    } cases[] = {
        {"spgr P 1\nrefl smax 0.06\n", "1 0 0 10 0 0\n2 0 0 10 0 0\n", 1, float((50 + 20) / 1000.0)},
        {"spgr P 1\nrefl sigm 3\n", "form h k l fo fc ph sf\n", 0, 0.0f},
        // In P -1 the list holding h and -h gives the map of h alone: coefficients replace, never add.
        {"spgr P -1\n", "1 0 0 10 0 0\n-1 0 0 10 0 0\n", 2, float((50 + 20) / 1000.0)},
        {"spgr P 1\nrefl smax 0.01\n", "1 0 0 10 0 0\n", 0, 0.0f}, // no reflection used: a zero map
    };
    for (const auto& c : cases) {
        Fourier_State st;
        Init_Fourier_State(st);
        std::ostringstream listing;
        st.Screen = st.Listing = &listing;
        std::istringstream cmd(base + c.extra + (c.fou.starts_with("form") ? c.fou : ""));
        std::istringstream refl(c.fou.starts_with("form") ? "1 0 0 1 0 0 1\n" : c.fou);
        st.Command_In = &cmd;
        Read_Command_File(st);
        st.Refl_In = &refl;
        st.Refl_File_Given = true;
        Check_Input_Data(st);
        ASSERT_FALSE(st.Run_Failed) << listing.str();
        Fourier_Synthesis(st);
        ASSERT_FALSE(st.Run_Failed) << listing.str();
        EXPECT_EQ(st.Refl_Used, c.used) << c.extra;
        EXPECT_NEAR(st.Rho_Max, c.expected_max, 1e-6) << c.extra;
    }
}

TEST(DensitySynthesis, GridsTheFftCannotTakeAreRefused) {
    struct Case {
        std::array<int, 3> grid;
        std::string message;
    } cases[] = {
        {{(1 << 20) + 1, 8, 8}, "FFT failed: grid dimensions must be powers of two from 8 to 1048576"},
        {{1 << 20, 1 << 10, 8}, "Allocating memory for RHO array"},
    };
    for (const auto& c : cases) {
        Fourier_State st;
        Init_Fourier_State(st);
        std::ostringstream listing;
        st.Screen = st.Listing = &listing;
        std::istringstream cmd("cell 10 10 10 90 90 90\nspgr P 1\nfour fobs\n");
        st.Command_In = &cmd;
        Read_Command_File(st);
        st.Refl.push_back(Fourier_Refl{1, 0, 0, 1, 1, 1, 0, 0.05f});
        st.S_Max = 1;
        st.Grid = c.grid;
        Fourier_Synthesis(st);
        EXPECT_TRUE(st.Run_Failed);
        EXPECT_NE(listing.str().find(c.message), std::string::npos) << listing.str();
        EXPECT_TRUE(st.RHO.empty());
    }
}

// Both atoms of a P 63 structure lie on the threefold axis (tools/fourier_site_peaks.py, cctbx): on
// grids that do not hold 1/3, 2/3 their peaks are put on the axis, with cctbx's site occupancy 2/6.
TEST(DensitySynthesis, PeaksOnTheThreefoldAxisLieOnIt) {
    const std::string p63 = "cell 3.25 3.25 5.21 90 90 120\nspgr P 63\natom Zn1 0.33333 0.66667 0\natom O1 0.33333 0.66667 0.3826\n";
    for (const char* grid : {"grid 32 32 48\n", "grid 20 20 32\n", "grid 25 25 40\n"}) {
        SCOPED_TRACE(grid);
        Map_Run run(p63 + grid + "four fcal\n", "p63.fou");
        ASSERT_FALSE(run.st.Run_Failed) << run.listing.str();
        run.st.Num_Peaks = 2;
        run.st.Peaks_File = (std::filesystem::temp_directory_path() / "fourier_test_p63.pks").string();
        Search_Peaks(run.st);
        std::filesystem::remove(run.st.Peaks_File);
        ASSERT_EQ(run.st.Num_Peaks_Found, 2);
        const double z[2] = {0.0, 0.3826};
        for (int a = 0; a < 2; ++a) {
            const auto& p = run.st.PEAKS[std::size_t(a)];
            // on the axis: x, y one of the axis' points 1/3 2/3 or 2/3 1/3 (the 2b orbit), within rounding
            const double dx = std::min(std::abs(p[0] - 1.0 / 3), std::abs(p[0] - 2.0 / 3));
            EXPECT_LT(dx, 2e-6) << p[0];
            EXPECT_NEAR(p[0] + p[1], 1.0, 2e-6) << p[0] << " " << p[1];
            double dz = std::abs(p[2] - z[a]);
            dz = std::min({dz, std::abs(dz - 0.5), std::abs(dz - 1.0)}); // 6_3: z and z + 1/2
            EXPECT_LT(dz * 5.21, 0.05) << p[2];
            EXPECT_NEAR(p[3], 1.0 / 3.0, 1e-6);
        }
    }
}

// A Patterson is searched under its own group: P 21 21 21 gives P m m m, and no two listed peaks are
// images of each other under it (its operators written out here). The groups are cctbx's derived
// Patterson groups (tools/fourier_site_peaks.py).
TEST(DensitySynthesis, PattersonPeaksUnderThePattersonGroup) {
    const std::pair<const char*, int> groups[] = {{"P 21 21 21", 47}, {"P 63", 175}, {"C 1 2/c 1", 12}, {"I 41/a", 87},
                                                  {"F d -3 m", 225},  {"R -3 c", 166}, {"P 64 2 2", 191}, {"P 3", 147}};
    for (const auto& [symbol, number] : groups) {
        TSML_Symmetry::SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(symbol, g);
        EXPECT_EQ(Patterson_Group(g).Number, number) << symbol;
    }
    Map_Run run(Acentric + "four patt fosq\n", "acentric.fou");
    ASSERT_FALSE(run.st.Run_Failed) << run.listing.str();
    run.st.Num_Peaks = 12;
    run.st.Peaks_File = (std::filesystem::temp_directory_path() / "fourier_test_patt.pks").string();
    Search_Peaks(run.st);
    std::filesystem::remove(run.st.Peaks_File);
    ASSERT_GE(run.st.Num_Peaks_Found, 6);
    const double cell[3] = {5.1, 6.2, 7.3};
    for (int a = 0; a < run.st.Num_Peaks_Found; ++a)
        for (int b = a + 1; b < run.st.Num_Peaks_Found; ++b)
            for (int s = 0; s < 8; ++s) {
                double d2 = 0;
                for (int c = 0; c < 3; ++c) {
                    const double y = (s >> c & 1) ? -run.st.PEAKS[std::size_t(b)][c] : run.st.PEAKS[std::size_t(b)][c];
                    double d = run.st.PEAKS[std::size_t(a)][c] - y;
                    d -= std::round(d);
                    d2 += d * d * cell[c] * cell[c];
                }
                EXPECT_GT(std::sqrt(d2), 0.25) << "peaks " << a + 1 << " and " << b + 1 << " are images under P m m m";
            }
}
